// Moves the GUI keeps out of the search (xboard's exclude and include): the
// answers, the set starting afresh at every new position, the engine never
// playing a move kept out, and the set while the engine ponders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/excluded_moves.h"
#include "engine_process.h"
#include "test_support.h"
#include "xboard_engine.h"

namespace {

// ---- Through the real engine -------------------------------------------------------------

struct AnswerCase {
  const char* name;
  const char* lines;
  const char* answer;  // exactly what the engine prints
};

const AnswerCase kAnswers[] = {
    {"LegalMovesAndAll", "exclude e2e4\nexclude e2e4\ninclude e2e4\ninclude g1f3\nexclude all\ninclude all\n", ""},
    {"IllegalMove", "exclude e2e5\ninclude e7e5\n", "Illegal move: e2e5\nIllegal move: e7e5\n"},
    {"NoMoveAtAll", "exclude frobnicate\n", "Illegal move: frobnicate\n"},
    {"NothingToExclude", "exclude\ninclude\n",
     "Error (exclude needs a move or all): exclude\nError (include needs a move or all): include\n"},
    {"PositionThatCannotBePlayed", "setboard 8/8/8/8/8/8/8/K7 w - - 0 1\nexclude e2e4\n",
     "Error (illegal position): setboard 8/8/8/8/8/8/8/K7 w - - 0 1\nIllegal move: e2e4\n"},
};

class ExcludeAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(ExcludeAnswers, AreExact) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  const Transcript t = RunEngine(folder.Path(), std::string("xboard\nnew\nforce\n") + GetParam().lines);
  EXPECT_EQ(t.status, 0);
  const std::string tail = "Tablebase info not available\n\n> ";
  const size_t at = t.output.rfind(tail);
  ASSERT_NE(at, std::string::npos) << t.output;
  EXPECT_EQ(t.output.substr(at + tail.size()), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Exclude, ExcludeAnswers, testing::ValuesIn(kAnswers),
                         [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

// The engine never sends a move kept out: with one move left it plays that,
// with none it has no move, mated when in check.
struct OnlyMoveCase {
  const char* name;
  const char* fen;
  const char* lines;
  const char* expected;
};

const OnlyMoveCase kOnlyMoves[] = {
    {"OneMoveLeft", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "exclude all\ninclude h2h3\n",
     "\nmove h2h3\n"},
    {"AllButOneExcluded", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1",
     "exclude a1a2\nexclude a1a8\nexclude all\ninclude e1d1\n", "\nmove e1d1\n"},
    {"NoneLeft", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "exclude all\n",
     "1/2-1/2 {Stalemate}\n"},
    {"NoneLeftInCheck", "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "exclude all\n", "I lost\n"},
};

class OnlyMoves : public testing::TestWithParam<OnlyMoveCase> {};

TEST_P(OnlyMoves, AreTheOnesNotExcluded) {
  const OnlyMoveCase& c = GetParam();
  XboardEngine engine;
  engine.Send(std::string("setboard ") + c.fen);
  for (const char* p = c.lines; *p;) {
    const char* end = std::strchr(p, '\n');
    engine.Send(std::string(p, end));
    p = end + 1;
  }
  engine.Send("go");
  EXPECT_TRUE(engine.WaitFor(c.expected)) << engine.Output();
  engine.Sync();
  if (c.expected[0] != '\n') {
    EXPECT_EQ(engine.Output().find("\nmove "), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Exclude, OnlyMoves, testing::ValuesIn(kOnlyMoves),
                         [](const testing::TestParamInfo<OnlyMoveCase>& info) { return info.param.name; });

// Every move is kept out of the start position; after the lines the engine
// plays Black or White. A new position searches every move again; anything
// else keeps the set.
struct ResetCase {
  const char* name;
  const char* before;  // played before the exclusion
  const char* after;   // sent after it
  bool reset;
};

const ResetCase kResets[] = {
    {"New", "", "new\nforce\n", true},
    {"Setboard", "", "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n", true},
    {"MoveOfTheOtherSide", "", "e2e4\n", true},
    {"Undo", "e2e4\ne7e5\n", "undo\nundo\n", true},
    {"Remove", "e2e4\ne7e5\n", "remove\n", true},
    {"MoveRefused", "", "e2e5\n", false},
    {"SettingsAndClock", "", "post\nlevel 40 5 0\noption MultiPV=2\ncores 2\nmemory 2\n", false},
};

class ExclusionResets : public testing::TestWithParam<ResetCase> {};

TEST_P(ExclusionResets, OnlyOnANewPosition) {
  const ResetCase& c = GetParam();
  XboardEngine engine;
  const std::string lines = std::string("new\nforce\n") + c.before + "exclude all\n" + c.after + "go\n";
  for (size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1) {
    engine.Send(lines.substr(start, end - start));
  }
  EXPECT_TRUE(engine.WaitFor(c.reset ? "\nmove " : "1/2-1/2 {Stalemate}\n")) << engine.Output();
  engine.Sync();
  if (c.reset) {
    EXPECT_EQ(engine.Output().find("Stalemate"), std::string::npos) << engine.Output();
  } else {
    EXPECT_EQ(engine.Output().find("\nmove "), std::string::npos) << engine.Output();
  }
}

INSTANTIATE_TEST_SUITE_P(Exclude, ExclusionResets, testing::ValuesIn(kResets),
                         [](const testing::TestParamInfo<ResetCase>& info) { return info.param.name; });

// After the engine's own move, and after the opponent's, every move counts
// again.
TEST(Exclude, TheGameGoesOnAfterAMoveKeptToOne) {
  XboardEngine engine;
  engine.Send("new");
  engine.Send("force");
  engine.Send("exclude all");
  engine.Send("include b1c3");
  engine.Send("go");
  EXPECT_TRUE(engine.WaitFor("\nmove b1c3\n"));
  engine.Send("d7d5");
  EXPECT_TRUE(engine.WaitFor("\nmove "));
}

// With every move kept out of an analysis the engine still answers, and the
// analysis goes on when moves come back.
TEST(Exclude, AnalysisWithEveryMoveExcludedStaysResponsive) {
  XboardEngine engine;
  engine.Send("new");
  engine.Send("force");
  engine.Send("analyze");
  engine.Send("exclude all");
  engine.Sync();
  engine.Send("include e2e4");
  EXPECT_TRUE(engine.WaitFor("\n 1 "));
  engine.Send("exit");
  engine.Send("eval");
  EXPECT_TRUE(engine.WaitFor("static evaluation of rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0"));
}

// ---- In the handler, while the engine ponders -------------------------------------------

// The engine, Black, answered 1.e4 with 1...d5 and ponders on 2.exd5, a
// capture: the GUI shows the position after 1...d5, White to move.
void PonderOnACapture() {
  ResetAll();
  nComputerSide = BLACK;
  RecordMove(GameMove("e2e4"));
  RecordMove(GameMove("d7d5"));
  mvPonder = GameMove("e4d5");
  RecordMove(mvPonder);
  bPonderReplyMade = 1;
  nEngineMode = ENGINE_PONDERING;
}

TEST(ExcludeWhilePondering, ActsOnTheGuiPositionAndLeavesThePonderSearchAlone) {
  PonderOnACapture();
  char fenBefore[100];
  PositionToFen(GameBoard, nSideToMove, fenBefore);
  const i32 pieces = PieceTotal(GameBoard), white = Material(GameBoard, 0), black = Material(GameBoard, 1);
  EXPECT_EQ(HandleLine("exclude d2d4"), "");           // White's move in the GUI's position
  EXPECT_EQ(HandleLine("exclude d8d5"), "Illegal move: d8d5\n");  // Black's reply in the predicted one
  EXPECT_EQ(nEngineCommand, COMMAND_NONE);
  EXPECT_EQ(ExcludedRootMoves.nCount, 0);  // the ponder search's root is another position
  char fen[100];
  EXPECT_STREQ(PositionToFen(GameBoard, nSideToMove, fen), fenBefore);
  EXPECT_EQ(PieceTotal(GameBoard), pieces);
  EXPECT_EQ(Material(GameBoard, 0), white);
  EXPECT_EQ(Material(GameBoard, 1), black);
  // The ponder search gives way: the GUI's position is the game's again,
  // and the engine searching it leaves d2d4 out.
  HandleLine("force");
  nEngineMode = ENGINE_IDLE;
  nEngineCommand = COMMAND_NONE;
  SyncExcludedRootMoves();
  ASSERT_EQ(ExcludedRootMoves.nCount, 1);
  EXPECT_TRUE(SameMove(ExcludedRootMoves.aMoves[0], GameMove("d2d4")));
}

TEST(ExcludeWhilePondering, TheOpponentsMoveStartsANewSet) {
  PonderOnACapture();
  HandleLine("exclude all");
  HandleLine("e4d5");  // the ponder hit
  EXPECT_EQ(nEngineMode, ENGINE_THINKING);
  nEngineMode = ENGINE_IDLE;
  SyncExcludedRootMoves();
  EXPECT_EQ(ExcludedRootMoves.nCount, 0);
}

}  // namespace
