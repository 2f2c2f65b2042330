// Playing at a chosen strength (UCI_LimitStrength, UCI_Elo): at every level
// the engine takes a mate in one, saves a queen that is attacked and gives
// no piece away where a pawn takes it; lower levels search less; every
// process chooses its own moves; a move takes a natural share of its time;
// pondering and analysis stay at full strength; values out of range are
// refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_process.h"
#include "output_text.h"
#include "xboard_engine.h"

// Named, so that its helpers never meet another file's in a unity build.
namespace strength {
namespace {

struct Uci {
  explicit Uci(int elo) {
    folder.Write("Tharlen.ini", QuickIni());
    process = std::make_unique<EngineProcess>(folder.Path());
    process->Send("uci\nsetoption name OwnBook value false\nsetoption name UCI_LimitStrength value true");
    process->Send("setoption name UCI_Elo value " + std::to_string(elo) + "\nisready");
    EXPECT_TRUE(process->WaitFor("readyok\n"));
  }
  ~Uci() {
    process->Send("quit");
    EXPECT_EQ(process->WaitExit(), 0);
  }
  // The search's output from go to its bestmove line.
  std::string Go(const std::string& position, const std::string& go) {
    const size_t from = process->Output().size();
    process->Send(position + "\n" + go);
    EXPECT_TRUE(process->WaitFor("bestmove ", 60000));
    EXPECT_TRUE(process->WaitFor("\n"));
    return process->Output().substr(from);
  }
  TempFolder folder;
  std::unique_ptr<EngineProcess> process;
};

std::string BestMove(const std::string& out) { return SplitWords(out.substr(out.rfind("bestmove "))).at(1); }

// The node count of the last info line.
long long LastNodes(const std::string& out) {
  long long nodes = -1;
  for (const std::string& line : SplitLines(out)) {
    const std::vector<std::string> words = SplitWords(line);
    for (size_t i = 0; i + 1 < words.size(); ++i) {
      if (words[i] == "nodes") nodes = std::stoll(words[i + 1]);
    }
  }
  return nodes;
}

const int kLevels[] = {1000, 1300, 1600, 2000};

struct MateCase {
  const char* position;
  const char* mate;
};

const MateCase kMatesInOne[] = {
    {"position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8"},
    {"position fen r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7"},
    {"position fen 6rk/6pp/8/6N1/8/8/8/6K1 w - - 0 1", "g5f7"},
    {"position fen 8/8/8/8/8/5k2/q7/7K b - - 0 1", "a2g2"},
};

TEST(Strength, EveryLevelTakesAMateInOne) {
  for (const int elo : kLevels) {
    Uci engine(elo);
    for (const MateCase& c : kMatesInOne) {
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(BestMove(engine.Go(c.position, "go wtime 14000 btime 14000")), c.mate) << elo << " " << c.position;
      }
    }
  }
}

// The queen is attacked, no check or capture makes up for it: every level
// moves it (or takes the attacker), every time, though not always to the
// same square.
struct QueenCase {
  const char* position;
  const char* queen;     // its square: a move from it saves it
  const char* attacker;  // its attacker's square: taking it saves it too
};

const QueenCase kQueens[] = {
    {"position startpos moves e2e4 c7c5 d2d4 c5d4 d1d4 b8c6", "d4", ""},
    {"position startpos moves e2e4 e7e5 g1f3 d8f6 b1c3 f6g6 f3h4", "g6", ""},
    {"position fen r1b1kbnr/pppp1ppp/2n5/4p1q1/4P3/3P4/PPP2PPP/RNBQKBNR w KQkq - 1 4", "", "g5"},
    {"position fen rnb1kbnr/pppp1ppp/8/4p3/3qP3/2N2N2/PPPP1PPP/R1BQKB1R b KQkq - 3 4", "d4", ""},
};

TEST(Strength, EveryLevelSavesAnAttackedQueen) {
  for (const int elo : kLevels) {
    Uci engine(elo);
    for (const QueenCase& c : kQueens) {
      for (int i = 0; i < 4; ++i) {
        const std::string best = BestMove(engine.Go(c.position, "go wtime 14000 btime 14000"));
        const bool saves = (c.queen[0] && best.substr(0, 2) == c.queen) || (c.attacker[0] && best.substr(2, 2) == c.attacker);
        EXPECT_TRUE(saves) << elo << " " << c.position << ": " << best;
      }
    }
  }
}

// A move of a game with little time on the clock: a level holds for a
// player's clock, and takes only a short share of it.
const char* const kGameClock = "go wtime 3000 btime 3000";

// The levels of the table and one between two rows.
const int kEveryRow[] = {1000, 1100, 1200, 1400, 1600, 1800, 2000};

bool Listed(const std::string& move, const std::string& list) {
  for (const std::string& word : SplitWords(list)) {
    if (word == move) return true;
  }
  return false;
}

// A piece is attacked where moving it, or taking the attacker, is all that
// keeps it (the moves a full-strength search at depth 7 finds within 150 cp
// of its best); or a position where a piece put on the wrong square is lost
// at once to a pawn or to the recapture after an exchange. A level may miss
// what lies deeper, never these.
struct HangingCase {
  const char* position;
  const char* saves;  // one of these is played, when given
  const char* gives;  // none of these is played
};

const HangingCase kHanging[] = {
    // 1. e4 Nf6 2. e5: the knight must go.
    {"position fen rnbqkb1r/pppppppp/5n2/4P3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", "f6g8 f6d5 f6e4", ""},
    // 3... a6: the bishop goes or takes the knight.
    {"position fen r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4",
     "b5c6 b5a4 b5e2 b5c4 b5d3 b5f1", ""},
    // 3... d5: the bishop goes, or a pawn or the bishop takes on d5.
    {"position fen r1bqkbnr/ppp2ppp/2n5/3pp3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq d6 0 4", "c4d5 e4d5 c4d3 c4b5", ""},
    // The rook is attacked by a pawn; f4 and g4 are attacked by pawns too.
    {"position fen 6k1/5pp1/7p/8/3r4/4P2P/5PP1/6K1 b - - 0 1",
     "d4d1 d4d2 d4d3 d4d5 d4d6 d4d7 d4d8 d4c4 d4b4 d4a4 d4e4 d4h4", ""},
    // Nothing hangs, but ...Bf5, ...Bxa3, ...Nxe4, ...Nb4, ...Bb4, ...Nd5
    // and ...Bh3 lose a piece to a pawn or to the recapture.
    {"position startpos moves e2e4 e7e6 d2d3 d7d5 b1d2 g8f6 g1f3 b8c6 g2g3 d5e4 d3e4 e6e5 a2a3", "",
     "c8f5 f8a3 f6e4 c6b4 f8b4 f6d5 c8h3 d8d2 d8d3 d8d4 d8d5"},
};

TEST(Strength, NoLevelGivesAPieceAwayThatAPawnTakes) {
#ifdef THARLEN_SLOW_BUILD
  constexpr int kTries = 2;
#else
  constexpr int kTries = 6;
#endif
  for (const int elo : kEveryRow) {
    Uci engine(elo);
    for (const HangingCase& c : kHanging) {
      for (int i = 0; i < kTries; ++i) {
        const std::string best = BestMove(engine.Go(c.position, kGameClock));
        EXPECT_TRUE(!*c.saves || Listed(best, c.saves)) << elo << " " << c.position << ": " << best;
        EXPECT_FALSE(Listed(best, c.gives)) << elo << " " << c.position << ": " << best;
      }
    }
  }
}

// Every process draws its own choices: two engines started at the same
// level do not play the same moves from the same positions.
TEST(Strength, TwoProcessesChooseTheirOwnMoves) {
  const char* positions[] = {"position startpos", "position startpos moves e2e4", "position startpos moves d2d4",
                             "position startpos moves e2e4 e7e5 g1f3"};
  std::string played[2];
  for (std::string& moves : played) {
    Uci engine(1000);
    for (const char* position : positions) {
      for (int i = 0; i < 3; ++i) moves += BestMove(engine.Go(position, kGameClock)) + " ";
    }
  }
  EXPECT_NE(played[0], played[1]);
}

// A lower level searches fewer nodes, and shows one line as ever.
TEST(Strength, LowerLevelsSearchLess) {
  const std::string position = "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";
  long long low = 0, high = 0;
  {
    Uci engine(1000);
    const std::string out = engine.Go(position, "go wtime 122000 btime 122000");
    low = LastNodes(out);
    EXPECT_EQ(out.find("multipv"), std::string::npos) << out;
  }
  {
    Uci engine(2000);
    high = LastNodes(engine.Go(position, "go wtime 122000 btime 122000"));
  }
  EXPECT_GT(low, 0);
  EXPECT_LT(low * 20, high) << low << " nodes at 1000, " << high << " at 2000";
}

// A level does not answer at once, nor does it take longer than the move
// may: it takes a natural share of the time. A stop ends the wait.
TEST(Strength, TakesANaturalShareOfItsTime) {
  Uci engine(1000);
  const std::string position = "position startpos moves d2d4 d7d5 c2c4";
  for (int i = 0; i < 3; ++i) {
    const long long start = NowMs();
    engine.Go(position, "go wtime 62000 btime 62000");
    const long long took = NowMs() - start;
    EXPECT_GE(took, 150);
    EXPECT_LE(took, 3000);
  }
  engine.process->Send(position + "\ngo wtime 2402000 btime 2402000");
  engine.process->Collect(100);
  const long long start = NowMs();
  engine.process->Send("stop");
  ASSERT_TRUE(engine.process->WaitFor("bestmove ", 10000));
  EXPECT_LT(NowMs() - start, 5000);
}

// The limit is for the engine's own moves: an endless search analyses at
// full strength.
TEST(Strength, AnalysisStaysAtFullStrength) {
  Uci engine(1000);
  engine.process->Send("position startpos\ngo infinite");
  EXPECT_TRUE(engine.process->WaitFor("info depth 7 ", 60000));
  engine.process->Send("stop");
  EXPECT_TRUE(engine.process->WaitFor("bestmove ", 10000));

  XboardEngine xboard("limitstrength=1\nelo=1000\n");
  xboard.Send("protover 2\npost\nnew\nforce\nanalyze");
  EXPECT_TRUE(xboard.WaitFor("\n 7 "));
  xboard.Send("exit");
}

// A ponder hit at a level searches the move at that level.
TEST(Strength, PonderHitSearchesAtTheLevel) {
  Uci engine(1000);
  const size_t from = engine.process->Output().size();
  engine.process->Send("position startpos moves d2d4 d7d5\ngo ponder wtime 30000 btime 30000");
  ASSERT_TRUE(engine.process->WaitFor("info depth 6 ", 60000));
  engine.process->Send("ponderhit");
  ASSERT_TRUE(engine.process->WaitFor("bestmove ", 30000));
  ASSERT_TRUE(engine.process->WaitFor("\n"));
  const std::string out = engine.process->Output().substr(from);
  const std::string afterHit = out.substr(out.rfind("info depth 1 "));
  EXPECT_LT(LastNodes(afterHit), 5000) << out;
}

TEST(Strength, LevelsOutOfRangeAreRefused) {
  Uci engine(1500);
  const size_t from = engine.process->Output().size();
  engine.process->Send("setoption name UCI_Elo value 999\nsetoption name UCI_Elo value 2001\nisready");
  ASSERT_TRUE(engine.process->WaitFor("readyok\n"));
  const std::string said = engine.process->Output().substr(from);
  EXPECT_NE(said.find("info string UCI_Elo cannot be 999 (a number from 1000 to 2000), unchanged\n"), std::string::npos);
  EXPECT_NE(said.find("info string UCI_Elo cannot be 2001 (a number from 1000 to 2000), unchanged\n"), std::string::npos);

  XboardEngine xboard("elo=3000\n");
  xboard.Send("protover 2");
  ASSERT_TRUE(xboard.WaitFor("feature done=1\n"));
  EXPECT_NE(xboard.Output().find("Error (elo takes a number from 1000 to 2000, keeping 1500): elo=3000\n"),
            std::string::npos);
  EXPECT_NE(xboard.Output().find("feature option=\"UCI_Elo -spin 1500 1000 2000\"\n"), std::string::npos);
  const size_t at = xboard.Size();
  xboard.Send("option UCI_Elo=900");
  xboard.Sync();
  EXPECT_NE(xboard.Since(at).find("Error (UCI_Elo takes a number from 1000 to 2000): option UCI_Elo=900\n"),
            std::string::npos);
}

}  // namespace
}  // namespace strength
