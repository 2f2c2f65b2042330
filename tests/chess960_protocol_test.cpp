// Chess960 as a GUI plays it, through the real binary: xboard's variant
// fischerandom with setboard and castling as O-O / O-O-O, and UCI's
// UCI_Chess960 with castling as the king's move onto its own rook.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "book_fixture.h"
#include "chess960_perft_table.h"
#include "engine_process.h"

// Inside a namespace of its own: the unity build puts test files together.
namespace chess960_protocols {

// King g1 with rooks b1 and h1, the same for Black: both castlings are legal
// for both sides. X-FEN writes the outer rooks as KQkq.
const std::string kRooksBesideKings = "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1";
// O-O mates: the king stays on g1 and the rook comes to f1.
const std::string kWhiteMatesByOO = "4rkr1/4p1p1/8/8/8/8/8/6KR w K - 0 1";
// O-O-O mates: the king goes from b8 to c8 and the rook to d8.
const std::string kBlackMatesByOOO = "rk6/8/8/8/8/8/2P1P3/2RKR3 b q - 0 1";

const std::string kChess960Game = "xboard\nprotover 2\nnew\nvariant fischerandom\n";

// The position text of the first eval after `input`; empty when none came.
std::string EvalFen(const std::string& output) {
  const std::string key = "static evaluation of ";
  const size_t at = output.find(key);
  if (at == std::string::npos) return "";
  const size_t end = output.find(" = ", at);
  return output.substr(at + key.size(), end - at - key.size());
}

Transcript RunQuick(const std::string& input) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  return RunEngine(folder.Path(), input);
}

// ---- xboard: castling read, refused, taken back and the position written ----------------

struct XboardCase {
  const char* name;
  const char* fen;
  const char* moves;     // one a line
  const char* fenAfter;  // what eval writes afterwards
  const char* refused;   // the move refused on the way, or empty
};

void PrintTo(const XboardCase& c, std::ostream* os) { *os << c.name; }

const XboardCase kXboardCases[] = {
    {"WhiteKingSide", kRooksBesideKings.c_str(), "O-O\n", "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R3RK1 b kq - 0 0", ""},
    {"BothSidesBothWays", kRooksBesideKings.c_str(), "O-O\nO-O-O\n", "2kr3r/pppppppp/8/8/8/8/PPPPPPPP/1R3RK1 w - - 0 0", ""},
    {"DigitsAndQueenSideFirst", kRooksBesideKings.c_str(), "0-0-0\n0-0\n",
     "1r3rk1/pppppppp/8/8/8/8/PPPPPPPP/2KR3R w - - 0 0", ""},
    {"KingOntoItsRook", kRooksBesideKings.c_str(), "g1h1\ng8b8\n", "2kr3r/pppppppp/8/8/8/8/PPPPPPPP/1R3RK1 w - - 0 0", ""},
    {"UndoOfACastling", kRooksBesideKings.c_str(), "O-O\nundo\n", "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w KQkq - 0 0", ""},
    {"InnerRooksWrittenByFile", "rr2k1rr/pppppppp/8/8/8/8/PPPPPPPP/RR2K1RR w GBgb - 0 1", "O-O\n",
     "rr2k1rr/pppppppp/8/8/8/8/PPPPPPPP/RR3RKR b gb - 0 0", ""},
    // The rook b1 would leave the king on c1 to the queen on a1.
    {"RefusedWhenTheRookShieldsTheKing", "1r1k3r/8/8/8/8/8/8/qRK4R w HBhb - 0 1", "O-O-O\n",
     "1r1k3r/8/8/8/8/8/8/qRK4R w KQkq - 0 0", "O-O-O"},
    // The bishop on a6 watches f1, which the king crosses.
    {"RefusedThroughAnAttackedSquare", "1k5r/8/b7/8/8/8/8/1K5R w Hh - 0 1", "O-O\n",
     "1k5r/8/b7/8/8/8/8/1K5R w Kk - 0 0", "O-O"},
    // The king's squares name no castling in Chess960.
    {"RefusedByTheKingsSquares", kRooksBesideKings.c_str(), "g1c1\n", "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w KQkq - 0 0",
     "g1c1"},
};

class Chess960Xboard : public testing::TestWithParam<XboardCase> {};

TEST_P(Chess960Xboard, CastlingTranscript) {
  const XboardCase& c = GetParam();
  const Transcript t = RunQuick(kChess960Game + "setboard " + c.fen + "\nforce\n" + c.moves + "eval\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(EvalFen(t.output), c.fenAfter) << t.output;
  if (*c.refused) {
    EXPECT_NE(t.output.find(std::string("Illegal move: ") + c.refused + "\n"), std::string::npos) << t.output;
  } else {
    EXPECT_EQ(t.output.find("Illegal move"), std::string::npos) << t.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Transcripts, Chess960Xboard, testing::ValuesIn(kXboardCases),
                         [](const testing::TestParamInfo<XboardCase>& info) { return std::string(info.param.name); });

// An engine in a fresh folder, talking xboard, in a Chess960 game.
struct XboardEngine {
  explicit XboardEngine(const std::string& fen) {
    folder.Write("Tharlen.ini", QuickIni());
    process = std::make_unique<EngineProcess>(folder.Path());
    process->Send("xboard");
    process->Send("protover 2");
    EXPECT_TRUE(process->WaitFor("feature done=1\n"));
    process->Send("new");
    process->Send("variant fischerandom");
    process->Send("setboard " + fen);
    process->Send("level 0 1 0");
    process->Send("time 300");
  }
  ~XboardEngine() {
    process->Send("quit");
    EXPECT_EQ(process->WaitExit(), 0);
  }
  // The move the engine sends next.
  std::string NextMove() {
    if (!process->WaitFor("\nmove ", 30000)) return "";
    const size_t start = process->Mark();
    if (!process->WaitFor("\n", 5000)) return "";
    return process->Output().substr(start, process->Mark() - 1 - start);
  }
  TempFolder folder;
  std::unique_ptr<EngineProcess> process;
};

// The engine castles to mate and says so in its own notation, in its search
// lines as in its move.
TEST(Chess960Xboard, EngineCastlesKingSide) {
  XboardEngine engine(kWhiteMatesByOO);
  engine.process->Send("go");
  EXPECT_EQ(engine.NextMove(), "O-O");
  EXPECT_NE(engine.process->Output().find(" O-O \n"), std::string::npos) << engine.process->Output();
}

TEST(Chess960Xboard, EngineCastlesQueenSide) {
  XboardEngine engine(kBlackMatesByOOO);
  engine.process->Send("go");
  EXPECT_EQ(engine.NextMove(), "O-O-O");
}

// new alone is normal chess again: the same text is read with normal chess's
// castling field, where file letters mean nothing.
TEST(Chess960Xboard, NewGoesBackToNormalChess) {
  const Transcript t = RunQuick(kChess960Game + "setboard " + kRooksBesideKings + "\neval\nnew\nsetboard " + kRooksBesideKings + "\neval\n");
  const size_t second = t.output.find("static evaluation of", t.output.find("static evaluation of") + 1);
  ASSERT_NE(second, std::string::npos) << t.output;
  EXPECT_EQ(EvalFen(t.output), "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w KQkq - 0 0");
  EXPECT_EQ(EvalFen(t.output.substr(second)), "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w - - 0 0");
}

TEST(Chess960Xboard, OtherVariantsAreRefused) {
  const Transcript t = RunQuick("xboard\nnew\nvariant crazyhouse\nvariant\nsetboard " + kRooksBesideKings + "\neval\n");
  EXPECT_NE(t.output.find("Error (unsupported variant): crazyhouse\n"), std::string::npos) << t.output;
  EXPECT_NE(t.output.find("Error (variant needs a name): variant\n"), std::string::npos) << t.output;
  EXPECT_EQ(EvalFen(t.output), "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w - - 0 0");
}

// perft through the protocol, against Stockfish's count.
TEST(Chess960Xboard, PerftCountsChess960Castling) {
  for (const chess960_perft::Count& c : chess960_perft::kCastlingPositions) {
    if (std::string(c.szName) != "RookShieldsKingFromQueen") continue;
    const Transcript t = RunQuick(kChess960Game + "setboard " + c.szFen + "\nperft " + std::to_string(c.nDepth) + "\n");
    EXPECT_NE(t.output.find("perft " + std::to_string(c.nDepth) + " = " + std::to_string(c.nNodes) + " in time "),
              std::string::npos)
        << t.output;
  }
}

// ---- UCI: UCI_Chess960 ------------------------------------------------------------------

// An engine in a fresh folder that has answered uci and plays Chess960.
struct UciEngine {
  UciEngine() {
    folder.Write("Tharlen.ini", QuickIni());
    process = std::make_unique<EngineProcess>(folder.Path());
    process->Send("uci");
    EXPECT_TRUE(process->WaitFor("uciok\n"));
    process->Send("setoption name UCI_Chess960 value true");
  }
  ~UciEngine() {
    process->Send("quit");
    EXPECT_EQ(process->WaitExit(), 0);
  }
  void Send(const std::string& line) { process->Send(line); }
  // The words after "bestmove" of the next bestmove line.
  std::string BestMove() {
    if (!process->WaitFor("bestmove ", 30000)) return "";
    const size_t start = process->Mark();
    if (!process->WaitFor("\n", 5000)) return "";
    return process->Output().substr(start, process->Mark() - 1 - start);
  }
  // Everything the engine printed from `at` on, once it answered isready.
  std::string SyncedSince(size_t at) {
    Send("isready");
    EXPECT_TRUE(process->WaitFor("readyok\n"));
    return process->Output().substr(at);
  }
  TempFolder folder;
  std::unique_ptr<EngineProcess> process;
};

TEST(Chess960Uci, EngineCastlesByTakingItsRook) {
  UciEngine engine;
  engine.Send("position fen " + kWhiteMatesByOO);
  const size_t at = engine.process->Output().size();
  engine.Send("go depth 3");
  EXPECT_EQ(engine.BestMove(), "g1h1");
  const std::string out = engine.process->Output().substr(at);
  EXPECT_NE(out.find("score mate 1 "), std::string::npos) << out;
  EXPECT_NE(out.find(" pv g1h1\n"), std::string::npos) << out;
  engine.Send("position fen " + kBlackMatesByOOO);
  engine.Send("go depth 3");
  EXPECT_EQ(engine.BestMove(), "b8a8");
}

// Every move after a castling is legal only where the castling put king and
// rook: f1e1 needs White's rook on f1, d8e8 Black's on d8.
TEST(Chess960Uci, CastlingInTheMoveList) {
  UciEngine engine;
  const size_t at = engine.process->Output().size();
  engine.Send("position fen " + kRooksBesideKings + " moves g1h1 g8b8 f1e1 d8e8");
  engine.Send("go depth 2");
  EXPECT_FALSE(engine.BestMove().empty());
  EXPECT_EQ(engine.SyncedSince(at).find("info string"), std::string::npos);
}

// The GUI takes a castling back by sending the position without it.
TEST(Chess960Uci, CastlingTakenBack) {
  UciEngine engine;
  engine.Send("position fen " + kWhiteMatesByOO + " moves g1h1");
  engine.Send("go depth 2");
  EXPECT_EQ(engine.BestMove(), "0000");  // mated
  engine.Send("position fen " + kWhiteMatesByOO);
  engine.Send("go depth 2");
  EXPECT_EQ(engine.BestMove(), "g1h1");
}

struct RefusedCase {
  const char* name;
  bool chess960;
  const char* position;
  const char* refused;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const RefusedCase kRefused[] = {
    {"ThroughAnAttackedSquare", true, "fen 1k5r/8/b7/8/8/8/8/1K5R w Hh - 0 1 moves b1h1", "b1h1"},
    {"OutOfCheck", true, "fen r1k4r/8/8/8/8/3n4/8/R1K4R w HAha - 0 1 moves c1h1", "c1h1"},
    {"KingsSquaresInChess960", true, "startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1", "e1g1"},
    {"KingOntoRookInNormalChess", false, "startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1", "e1h1"},
    {"WordsAreNoUciMoves", true, "startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 O-O", "O-O"},
};

class Chess960UciRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(Chess960UciRefused, MoveListStopsThere) {
  const RefusedCase& c = GetParam();
  UciEngine engine;
  if (!c.chess960) engine.Send("setoption name UCI_Chess960 value false");
  const size_t at = engine.process->Output().size();
  engine.Send(std::string("position ") + c.position);
  EXPECT_NE(engine.SyncedSince(at).find(std::string("info string illegal move ") + c.refused + ","),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Moves, Chess960UciRefused, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// The normal array in a Chess960 game castles by the king onto its rook;
// with the option off again, by the king's squares.
TEST(Chess960Uci, OptionChoosesTheCastlingText) {
  UciEngine engine;
  const size_t at = engine.process->Output().size();
  engine.Send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1 f8c5");
  engine.Send("setoption name UCI_Chess960 value false");
  engine.Send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 f8c5");
  EXPECT_EQ(engine.SyncedSince(at).find("info string"), std::string::npos);
}

// ---- The book stays out of Chess960 games -------------------------------------------------

// A book whose only line starts a2a3, which a search would never choose.
void WriteA3Book(const TempFolder& folder) {
  folder.Write("Tharlen.ini", QuickIni());
  book_test::WriteKeyFiles(folder);
  folder.Write(MAIN_BOOK_FILE, book_test::MainBookOf("a3! e5!"));
}

TEST(Chess960Book, XboardSearchesTheNormalArray) {
  TempFolder folder;
  WriteA3Book(folder);
  EngineProcess engine(folder.Path());
  engine.Send("xboard");
  engine.Send("new");
  engine.Send("variant fischerandom");
  engine.Send("setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  engine.Send("level 0 1 0");
  engine.Send("time 300");
  engine.Send("go");
  ASSERT_TRUE(engine.WaitFor("\nmove ", 30000));
  const std::string out = engine.Output();
  EXPECT_NE(out.find("\n 1 "), std::string::npos) << "no search line before the move: " << out;
  EXPECT_EQ(out.find("move a2a3"), std::string::npos) << out;
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

TEST(Chess960Book, UciSearchesTheNormalArray) {
  TempFolder folder;
  WriteA3Book(folder);
  EngineProcess engine(folder.Path());
  engine.Send("uci");
  engine.Send("setoption name UCI_Chess960 value true");
  engine.Send("position startpos");
  engine.Send("go depth 2");
  ASSERT_TRUE(engine.WaitFor("bestmove ", 30000));
  EXPECT_EQ(engine.Output().find("book move"), std::string::npos) << engine.Output();
  EXPECT_NE(engine.Output().find("info depth 2 "), std::string::npos) << engine.Output();
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

}  // namespace chess960_protocols
