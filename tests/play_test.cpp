// The engine playing through a pipe: moves under a clock, results, pondering,
// analysis, and commands that arrive while it searches.
#include <gtest/gtest.h>

#include <string>

#include "engine_process.h"
#include "search/control.h"
#include "test_support.h"

namespace {

// An engine in a fresh folder, talking xboard.
struct Engine {
  explicit Engine(const std::string& extraIni = "") {
    folder.Write("Tharlen.ini", QuickIni(extraIni));
    process = std::make_unique<EngineProcess>(folder.Path());
    process->Send("xboard");
    process->Send("protover 2");
    EXPECT_TRUE(process->WaitFor("feature done=1\n"));
  }
  ~Engine() {
    process->Send("quit");
    EXPECT_EQ(process->WaitExit(), 0);
  }
  void Send(const std::string& line) { process->Send(line); }
  bool WaitFor(const std::string& text, int ms = 30000) { return process->WaitFor(text, ms); }
  // The move the engine sends next, e.g. "e2e4"; lastMoveLine is where its
  // "move" line starts in the output.
  std::string NextMove(int ms = 30000) {
    if (!process->WaitFor("\nmove ", ms)) return "";
    const size_t start = process->Mark();
    lastMoveLine = start - 5;
    if (!process->WaitFor("\n", 5000)) return "";
    return process->Output().substr(start, process->Mark() - 1 - start);
  }
  // The search line printed just before the last move.
  std::string FinalLine() {
    const std::string& out = process->Output();
    const size_t end = lastMoveLine - 2;  // "<line>\n\nmove ...": the first line end
    const size_t start = out.rfind('\n', end - 1) + 1;
    return out.substr(start, end - start);
  }
  size_t lastMoveLine = 0;
  std::string Log() { return ReadTheLog(folder); }
  TempFolder folder;
  std::unique_ptr<EngineProcess> process;
};

const char* kMiddlegame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";

// However little is left on the clock, the move comes before it runs out.
TEST(Play, AnswersEveryClockInTime) {
  Engine engine;
  engine.Send("level 0 1 0");
  for (int centiseconds : {6000, 2500, 900, 400, 199, 150, 90, 40, 5}) {
    engine.Send("force");
    engine.Send(std::string("setboard ") + kMiddlegame);
    engine.Send("time " + std::to_string(centiseconds));
    engine.Send("otim 6000");
    const long long start = NowMs();
    engine.Send("go");
    const std::string move = engine.NextMove(centiseconds * 10 + 2000);
    const long long used = NowMs() - start;
    EXPECT_FALSE(move.empty()) << centiseconds;
    EXPECT_LT(used, std::max(centiseconds * 10 / 2, 300)) << "clock " << centiseconds << " cs";
  }
}

struct AnnouncedMateCase {
  const char* name;
  const char* fen;
  const char* move;
  const char* result;
};

// The last case mates by castling, the only mate there: the rook's check
// makes it a mate, not a stalemate.
const AnnouncedMateCase kAnnouncedMates[] = {
    {"WhiteMates", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "1-0 {Checkmate}\n"},
    {"BlackMates", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "a8a1", "0-1 {Checkmate}\n"},
    {"MateByCastling", "8/8/4B3/4Q3/8/3k4/8/R3K3 w Q - 0 1", "e1c1", "1-0 {Checkmate}\n"},
};

class MateAnnounced : public testing::TestWithParam<AnnouncedMateCase> {};

TEST_P(MateAnnounced, AfterTheMove) {
  const AnnouncedMateCase& c = GetParam();
  Engine engine;
  engine.Send("level 0 1 0");
  engine.Send("time 6000");
  engine.Send(std::string("setboard ") + c.fen);
  engine.Send("go");
  EXPECT_EQ(engine.NextMove(), c.move);
  EXPECT_TRUE(engine.WaitFor(c.result));
}

INSTANTIATE_TEST_SUITE_P(Play, MateAnnounced, testing::ValuesIn(kAnnouncedMates),
                         [](const testing::TestParamInfo<AnnouncedMateCase>& info) { return std::string(info.param.name); });

TEST(Play, NoLegalMoveEndsTheGame) {
  {
    Engine engine;
    engine.Send("setboard R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    engine.Send("go");
    EXPECT_TRUE(engine.WaitFor("I lost\n"));
  }
  {
    Engine engine;
    engine.Send("setboard k7/8/1Q6/8/8/8/8/7K b - - 0 1");
    engine.Send("go");
    EXPECT_TRUE(engine.WaitFor("1/2-1/2 {Stalemate}\n"));
  }
}

TEST(Play, PromotionIsSentWithAnUpperCaseLetter) {
  Engine engine;
  engine.Send("level 0 1 0");
  engine.Send("time 6000");
  engine.Send("setboard 8/4P2k/8/8/8/8/8/4K3 w - - 0 1");
  engine.Send("go");
  EXPECT_EQ(engine.NextMove(), "e7e8Q");
}

TEST(Play, SingleLegalMoveIsPlayedAfterTheFirstIteration) {
  Engine engine;
  engine.Send("level 0 5 0");
  engine.Send("time 30000");
  engine.Send("setboard 7k/8/8/8/8/8/6q1/7K w - - 0 1");  // only Kxg2
  engine.Send("go");
  EXPECT_TRUE(engine.WaitFor(" 1 "));
  EXPECT_EQ(engine.NextMove(), "h1g2");
  EXPECT_EQ(engine.process->Output().find("\n 2 "), std::string::npos);
}

TEST(Play, AnalysisWithoutLegalMovesWaitsForCommands) {
  Engine engine;
  engine.Send("setboard R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
  engine.Send("analyze");
  EXPECT_TRUE(engine.WaitFor("<no legal moves ... waiting for command>\n"));
  engine.Send("hint");
  EXPECT_TRUE(engine.WaitFor("<no legal moves ... waiting for command>\n"));
  EXPECT_EQ(engine.process->Output().find("Hint"), std::string::npos);
  engine.Send("exit");
  engine.Send("eval");
  EXPECT_TRUE(engine.WaitFor("static evaluation of R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 0"));
}

TEST(Play, CommandsDuringAnalysis) {
  Engine engine;
  engine.Send("new");
  engine.Send("force");
  engine.Send("e2e4");
  engine.Send("analyze");
  EXPECT_TRUE(engine.WaitFor(" 4 "));
  // A move while analysing: the search stops, the move is made, analysis
  // goes on from the new position.
  engine.Send("e7e5");
  EXPECT_TRUE(engine.WaitFor("\n 1 "));
  EXPECT_TRUE(engine.WaitFor(" 3 "));
  // new: the game starts again and analysis goes on from the initial position.
  engine.Send("new");
  EXPECT_TRUE(engine.WaitFor("\n 1 "));
  engine.Send("exit");
  engine.Send("eval");
  EXPECT_TRUE(engine.WaitFor("static evaluation of rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0"));
  EXPECT_EQ(engine.process->Output().find("\nmove "), std::string::npos);
}

TEST(Play, MoveNowAndUndoWhileThinking) {
  Engine engine;
  engine.Send("level 0 60 0");
  engine.Send("time 360000");
  engine.Send(std::string("setboard ") + kMiddlegame);
  engine.Send("go");
  EXPECT_TRUE(engine.WaitFor("\n 5 "));
  const long long start = NowMs();
  engine.Send("?");
  EXPECT_FALSE(engine.NextMove().empty());
  EXPECT_LT(NowMs() - start, 5000);

  // Undo while thinking: the move is sent first, then taken back, and the
  // engine waits in force mode.
  engine.Send("force");
  engine.Send(std::string("setboard ") + kMiddlegame);
  engine.Send("a2a3");
  engine.Send("time 360000");
  engine.Send("go");
  EXPECT_TRUE(engine.WaitFor("\n 5 "));
  engine.Send("undo");
  EXPECT_FALSE(engine.NextMove().empty());
  engine.Send("eval");
  EXPECT_TRUE(engine.WaitFor(std::string("static evaluation of ") +
                             "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/P1N2N2/1P2BPPP/R2QKB1R b KQ - 0 0"));
}

// The engine ponders on the reply its line predicts; the same reply is a
// hit, another one a miss. Either way it answers, and its board stays the
// game's board.
TEST(Play, PonderHitAndMiss) {
  for (const bool hit : {true, false}) {
    Engine engine("logfile=1\n");
    engine.Send("hard");
    engine.Send("level 0 1 0");
    engine.Send("time 1000");
    engine.Send("setboard rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
    engine.Send("go");
    const std::string first = engine.NextMove();
    ASSERT_FALSE(first.empty());
    // The final line before the move holds the predicted reply second.
    const std::string finalLine = engine.FinalLine();
    const size_t firstAt = finalLine.find(first + " ");
    ASSERT_NE(firstAt, std::string::npos) << finalLine;
    const std::string predicted = finalLine.substr(firstAt + first.size() + 1, 4);
    engine.Send("time 1000");
    engine.Send(hit ? predicted : (predicted == "a7a6" ? "h7h6" : "a7a6"));
    const std::string second = engine.NextMove();
    EXPECT_FALSE(second.empty());
    engine.Send("force");
    engine.Send("eval");
    ASSERT_TRUE(engine.WaitFor("static evaluation of "));
    engine.Send("quit");
    engine.process->WaitExit();
    const std::string log = engine.Log();
    EXPECT_NE(log.find("Pondering on " + predicted), std::string::npos);
    EXPECT_NE(log.find(hit ? "Ponder hit!\n" : "No Ponder hit!\n"), std::string::npos) << log;
    engine.process = std::make_unique<EngineProcess>(engine.folder.Path());  // for the destructor's quit
  }
}

// Force while pondering: the predicted reply never happened, so it comes off
// the board again.
TEST(Play, ForceWhilePonderingRestoresTheGame) {
  Engine engine;
  engine.Send("hard");
  engine.Send("level 0 1 0");
  engine.Send("time 1000");
  engine.Send("setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  engine.Send("go");
  const std::string move = engine.NextMove();
  ASSERT_FALSE(move.empty());
  engine.Send("force");
  engine.Send("eval");
  ASSERT_TRUE(engine.WaitFor("static evaluation of "));
  ASSERT_TRUE(engine.WaitFor(" = "));
  const std::string& out = engine.process->Output();
  const size_t at = out.rfind("static evaluation of ");
  // Black is to move: the engine's move is on the board, the prediction is not.
  EXPECT_NE(out.substr(at, 80).find(" b - - 0 0"), std::string::npos) << out.substr(at, 80);
}

// ---- Side and mode changes while pondering --------------------------------------

// The position after `move` from `fen`, as the engine's eval prints it, with
// `side` to move when given.
std::string FenAfter(const std::string& fen, const std::string& move, u8 side = 0) {
  EXPECT_TRUE(SetPosition(fen));
  RecordMove(GameMove(move));
  if (side) nSideToMove = side;
  char text[100];
  return PositionToFen(GameBoard, nSideToMove, text);
}

struct PonderSwitchCase {
  const char* name;
  const char* commands;  // sent while the engine ponders, one a line
  u8 sideToMove;         // the side the game then has to move (0: as the game has it)
};

const PonderSwitchCase kPonderSwitches[] = {
    {"White", "white", WHITE},
    {"Black", "black", BLACK},
    {"Playother", "playother", 0},
    {"Force", "force", 0},
    {"Result", "result 0-1 {resigns}", 0},
    {"AnalyzeThenExit", "analyze\nexit", 0},
};

class PonderSwitch : public testing::TestWithParam<PonderSwitchCase> {};

// The engine plays Black and ponders on White's predicted reply. Whatever
// the GUI then says, the predicted reply goes before anything acts, the
// engine's board is the game's board, and no move comes that was not asked
// for.
TEST_P(PonderSwitch, GameBoardStaysTheGamesAndNoMoveIsSent) {
  const PonderSwitchCase& c = GetParam();
  const std::string fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 0 3";
  Engine engine;
  engine.Send("hard");
  engine.Send("level 0 1 0");
  engine.Send("time 1000");
  engine.Send("setboard " + fen);
  engine.Send("go");
  const std::string move = engine.NextMove();
  ASSERT_FALSE(move.empty());
  ASSERT_TRUE(engine.WaitFor(") "));  // a ponder line: "(predicted) ..."
  const size_t sent = engine.process->Output().size();
  for (std::string rest = c.commands; !rest.empty();) {
    const size_t end = rest.find('\n');
    engine.Send(rest.substr(0, end));
    rest = end == std::string::npos ? "" : rest.substr(end + 1);
  }
  engine.Send("eval");
  const std::string expected = "static evaluation of " + FenAfter(fen, move, c.sideToMove) + " = ";
  EXPECT_TRUE(engine.WaitFor(expected)) << engine.process->Output().substr(sent);
  engine.Send("hint");  // a round trip: anything the engine was about to send is out by now
  engine.Send("eval");
  EXPECT_TRUE(engine.WaitFor(expected));
  EXPECT_EQ(engine.process->Output().find("move ", sent), std::string::npos) << engine.process->Output().substr(sent);
}

INSTANTIATE_TEST_SUITE_P(Play, PonderSwitch, testing::ValuesIn(kPonderSwitches),
                         [](const testing::TestParamInfo<PonderSwitchCase>& info) { return info.param.name; });

// ---- Taking moves back ---------------------------------------------------------------

// remove takes back a move of each side, and the engine goes on playing its
// colour: the user's next move is answered.
TEST(Play, RemoveTakesBackTwoPliesAndKeepsTheEnginesSide) {
  for (const bool ponder : {false, true}) {
    Engine engine;
    if (ponder) engine.Send("hard");
    engine.Send("level 0 1 0");
    engine.Send("new");  // the engine plays Black
    engine.Send("time 1000");
    engine.Send("d2d4");
    const std::string reply = engine.NextMove();
    ASSERT_FALSE(reply.empty());
    if (ponder) {
      ASSERT_TRUE(engine.WaitFor(") "));
    }
    engine.Send("remove");
    engine.Send("eval");
    EXPECT_TRUE(engine.WaitFor("static evaluation of rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0"))
        << ponder;
    engine.Send("time 1000");
    engine.Send("e2e4");
    EXPECT_FALSE(engine.NextMove().empty()) << ponder;
  }
}

TEST(Play, RemoveWithFewerThanTwoMoves) {
  Engine engine;
  engine.Send("new");
  engine.Send("force");
  engine.Send("e2e4");
  engine.Send("remove");
  EXPECT_TRUE(engine.WaitFor("No moves to undo!\n"));
  engine.Send("eval");
  EXPECT_TRUE(engine.WaitFor("static evaluation of rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 0"));
}

// ---- Refused moves -----------------------------------------------------------------------

// A GUI sees a refusal only in a line that starts with "Illegal move", in
// whatever mode the engine is.
TEST(Play, RefusedMovesAreIllegalMovesInEveryMode) {
  Engine engine;
  engine.Send("new");
  engine.Send("force");
  engine.Send("e2e5");  // idle
  EXPECT_TRUE(engine.WaitFor("Illegal move: e2e5\n"));
  engine.Send("analyze");
  EXPECT_TRUE(engine.WaitFor(" 3 "));
  engine.Send("e7e5");  // analysing: White is to move
  EXPECT_TRUE(engine.WaitFor("Illegal move: e7e5\n"));
  engine.Send("exit");
  engine.Send("level 0 60 0");
  engine.Send("time 360000");
  engine.Send("go");  // thinking
  EXPECT_TRUE(engine.WaitFor("\n 3 "));
  engine.Send("h2h4");
  EXPECT_TRUE(engine.WaitFor("Illegal move: h2h4\n"));
  engine.Send("?");
  const std::string move = engine.NextMove();
  ASSERT_FALSE(move.empty());
}

TEST(Play, RefusedMoveWhilePondering) {
  Engine engine;
  engine.Send("hard");
  engine.Send("level 0 1 0");
  engine.Send("time 1000");
  engine.Send("new");
  engine.Send("e2e4");
  ASSERT_FALSE(engine.NextMove().empty());
  ASSERT_TRUE(engine.WaitFor(") "));
  engine.Send("e2e4");  // the pawn left e2 long ago
  EXPECT_TRUE(engine.WaitFor("Illegal move: e2e4\n"));
}

}  // namespace
