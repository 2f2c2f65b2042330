// What each command does in each engine mode: the handler is called the way
// the search's input poll calls it, with the engine put into the mode first.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/options.h"
#include "engine/timecontrol.h"
#include "platform/platform.h"
#include "search/search.h"
#include "test_support.h"

namespace {

const char* ModeName(int mode) {
  switch (mode) {
    case ENGINE_IDLE: return "Idle";
    case ENGINE_THINKING: return "Thinking";
    case ENGINE_PONDERING: return "Pondering";
    default: return "Analyzing";
  }
}

struct ModeCase {
  const char* line;
  int mode;
  int expectCommand;    // nEngineCommand afterwards
  int expectPending;    // bCommandPending afterwards
  const char* output;   // exactly what is printed
};

constexpr int I = ENGINE_IDLE, T = ENGINE_THINKING, P = ENGINE_PONDERING, A = ENGINE_ANALYZING;
constexpr int NONE = COMMAND_NONE, NOW = COMMAND_MOVE_NOW, ABORT = COMMAND_ABORT;

const ModeCase kCases[] = {
    // Commands that change the searched position stop the search and wait.
    {"new", T, ABORT, 1, ""},
    {"new", P, ABORT, 1, ""},
    {"new", A, ABORT, 1, ""},
    {"setboard 8/8/8/8/8/8/8/K6k w - - 0 1", T, ABORT, 1, ""},
    {"loadfen 8/8/8/8/8/8/8/K6k w - - 0 1", A, ABORT, 1, ""},
    {"undo", T, NOW, 1, ""},
    {"undo", P, NOW, 1, ""},
    {"undo", A, NOW, 1, ""},
    {"e7e5", A, NOW, 1, ""},
    // Side and flag changes act at once, stopping a thinking or pondering search.
    {"force", T, ABORT, 0, "> "},
    {"force", P, ABORT, 0, "> "},
    {"playother", P, ABORT, 0, "> "},
    {"white", T, ABORT, 0, "> "},
    {"result 1-0", T, ABORT, 0, "> "},
    {"force", A, NONE, 0, "force command not handled while engine is analyzing\n> "},
    {"result 1-0", A, NONE, 0, "result command not handled while engine is analyzing\n"},
    {"?", T, NOW, 0, "> "},
    {"?", I, NONE, 0, "> "},
    {"?", P, NONE, 0, "? command not handled while engine is thinking\n> "},
    {"?", A, NONE, 0, "? command not handled while engine is analyzing\n> "},
    {"e7e5", T, NONE, 0, "Illegal move: e7e5\n"},
    {"perft 2", T, NONE, 0, "perft command not handled while engine is thinking\n> "},
    {"eval", A, NONE, 0, "eval command not handled while engine is analyzing\n> "},
    {"go", P, NONE, 0, "go command not handled while engine is thinking\n> "},
    // hint and bk never disturb a search: a hint while the engine thinks
    // comes after its move, one while it analyses before any line has none.
    {"hint", A, NONE, 0, ""},
    {"hint", T, NONE, 0, ""},
    {"bk", T, NONE, 0, "\tno book moves\n\n"},
    {"bk", P, NONE, 0, "\tno book moves\n\n"},
    {"post", T, NONE, 0, ""},
    {"post", I, NONE, 0, "> "},
    {"nopost", A, NONE, 0, "nopost command not handled while engine is analyzing\n> "},
    {"level 40 5 0", T, NONE, 0, ""},
    {"level 40 5 0", P, NONE, 0, "> "},
    {"otim 1000", T, NONE, 0, ""},
    {"otim 1000", A, NONE, 0, "> "},
    {".", A, NONE, 0, "update command not implemented\n"},
    {"hard", P, NONE, 0, "> "},
    {"easy", P, NONE, 0, "> "},
    // Words that are no command are answered at once, whatever runs.
    {"frobnicate", T, NONE, 0, "Error (unknown command): frobnicate\n"},
    {"frobnicate", P, NONE, 0, "Error (unknown command): frobnicate\n"},
    {"frobnicate", A, NONE, 0, "Error (unknown command): frobnicate\n"},
    {"Nf6", A, NONE, 0, "Error (unknown command): Nf6\n"},
    // A change of the root moves starts an analysis again, only when the set changes.
    {"exclude e7e5", A, NOW, 0, ""},
    {"include e7e5", A, NONE, 0, ""},
    {"include all", A, NONE, 0, ""},
    {"exclude e2e4", A, NONE, 0, "Illegal move: e2e4\n"},
    {"exclude e7e5", T, NONE, 0, ""},
    {"exclude e7e5", P, NONE, 0, ""},
    {"exclude all", I, NONE, 0, "> "},
    // More lines start an analysis again; other options and settings do not.
    {"option MultiPV=2", A, NOW, 0, ""},
    {"option MultiPV=1", A, NONE, 0, ""},
    {"option MultiPV=2", T, NONE, 0, ""},
    {"option OwnBook=0", A, NONE, 0, ""},
    {"option Kibitz=1", A, NONE, 0, ""},
    {"option Move Overhead=100", A, NONE, 0, ""},
    {"cores 4", A, NONE, 0, ""},
    {"cores 4", T, NONE, 0, ""},
    // A ponder search starts again with the new count.
    {"cores 4", P, ABORT, 0, ""},
    // ping is answered at once unless the engine thinks on its own move
    // (a black-box test has that case).
    {"ping 3", I, NONE, 0, "pong 3\n> "},
    {"ping 3", P, NONE, 0, "pong 3\n> "},
    {"ping 3", A, NONE, 0, "pong 3\n> "},
};

std::string CaseName(const testing::TestParamInfo<ModeCase>& info) {
  std::string name = std::string(ModeName(info.param.mode)) + "_";
  for (const char* p = info.param.line; *p && *p != ' '; ++p) {
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : 'X';
  }
  return name + "_" + std::to_string(info.index);
}

class CommandInMode : public testing::TestWithParam<ModeCase> {};

TEST_P(CommandInMode, RequestsDefersAndAnswersAsExpected) {
  const ModeCase& c = GetParam();
  ResetAll();
  nComputerSide = WHITE;
  RecordMove(GameMove("e2e4"));
  char fenText[100];
  const std::string fenBefore = PositionToFen(GameBoard, nSideToMove, fenText);
  nEngineMode = c.mode;
  const std::string output = HandleLine(c.line);
  EXPECT_EQ(nEngineCommand, c.expectCommand);
  EXPECT_EQ(bCommandPending, c.expectPending);
  EXPECT_EQ(output, c.output);
  if (c.expectPending) {
    // Nothing about the game changes before the search has stopped.
    char fen[100];
    EXPECT_EQ(PositionToFen(GameBoard, nSideToMove, fen), fenBefore);
    EXPECT_EQ(nGameMove, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, CommandInMode, testing::ValuesIn(kCases), CaseName);

// A deferred command handled again by the main loop acts, and clears the
// pending flag whatever its outcome.
TEST(DeferredCommands, ActWhenHandledAgain) {
  ResetAll();
  RecordMove(GameMove("e2e4"));
  nEngineMode = ENGINE_ANALYZING;
  HandleLine("new");
  ASSERT_EQ(bCommandPending, 1);
  bCommandPending = 1;
  const std::string output = HandleLine("new");
  EXPECT_EQ(bCommandPending, 0);
  EXPECT_EQ(nGameMove, 0);
  EXPECT_EQ(output, "");  // no prompt while analysing
  EXPECT_EQ(nEngineMode, ENGINE_ANALYZING);

  nEngineMode = ENGINE_ANALYZING;
  bCommandPending = 1;
  EXPECT_EQ(HandleLine("setboard"), "Invalid command: setboard\n> ");
  EXPECT_EQ(bCommandPending, 0);

  nEngineMode = ENGINE_ANALYZING;
  nComputerSide = BLACK;
  HandleLine("e2e4");
  ASSERT_EQ(bCommandPending, 1);
  EXPECT_EQ(nGameMove, 0);
  HandleLine("e2e4");
  EXPECT_EQ(bCommandPending, 0);
  EXPECT_EQ(nGameMove, 1);
  EXPECT_EQ(nComputerSide, 0);
}

// The thread count changes at once for the next search; a bad one changes
// nothing. A thinking search keeps its threads; a ponder search stops to
// start again with the new count.
TEST(Settings, CoresSetTheThreadsOfTheNextSearch) {
  ResetAll();
  nEngineMode = ENGINE_THINKING;
  EXPECT_EQ(HandleLine("cores 4"), "");
  EXPECT_EQ(nThreads, 4);
  EXPECT_EQ(nEngineCommand, COMMAND_NONE);
  nEngineMode = ENGINE_PONDERING;
  for (const char* bad : {"cores 0", "cores -1", "cores x", "cores 257"}) {
    EXPECT_EQ(HandleLine(bad), std::string("Error (cores takes a number from 1 to 256): ") + bad + "\n");
  }
  EXPECT_EQ(HandleLine("cores 4"), "");
  EXPECT_EQ(nThreads, 4);
  EXPECT_EQ(nEngineCommand, COMMAND_NONE);
  EXPECT_EQ(HandleLine("cores 256"), "");
  EXPECT_EQ(nThreads, 256);
  EXPECT_EQ(nEngineCommand, COMMAND_ABORT);
  nThreads = 1;
  nEngineCommand = COMMAND_NONE;
  nEngineMode = ENGINE_IDLE;
}

TEST(Settings, OptionsSetTheirValues) {
  ResetAll();
  HandleLine("option MultiPV=5");
  HandleLine("option OwnBook=0");
  HandleLine("option Move Overhead=1234");
  HandleLine("option Kibitz=1");
  EXPECT_EQ(nMultiPV, 5);
  EXPECT_EQ(bOwnBook, 0);
  EXPECT_EQ(nMoveOverhead, 1234);
  EXPECT_EQ(bKibitz, 1);
  HandleLine("option MultiPV=257");
  EXPECT_EQ(nMultiPV, 5);
}

TEST(DeferredCommands, ExitLeavesAnalysis) {
  ResetAll();
  nEngineMode = ENGINE_ANALYZING;
  nComputerSide = WHITE;
  EXPECT_EQ(HandleLine("exit"), "");
  EXPECT_EQ(nEngineCommand, COMMAND_ABORT);
  EXPECT_EQ(nEngineMode, ENGINE_IDLE);
  EXPECT_EQ(nComputerSide, 0);
}

TEST(DeferredCommands, AnalyzeFromAnyMode) {
  for (int mode : {I, T, P}) {
    ResetAll();
    nEngineMode = mode;
    EXPECT_EQ(HandleLine("analyze"), "");
    EXPECT_EQ(nEngineMode, ENGINE_ANALYZING);
    EXPECT_EQ(nThinkTime, -1);
    EXPECT_EQ(nPollMask, 32767);
  }
}

// The engine ponders on its predicted reply e7e5 after 1.e4.
void StartPondering() {
  ResetAll();
  nComputerSide = WHITE;
  RecordMove(GameMove("e2e4"));
  mvPonder = GameMove("e7e5");
  RecordMove(mvPonder);
  bPonderReplyMade = 1;
  nEngineMode = ENGINE_PONDERING;
  nStartTicks = GetTickCount() - 1500;
}

TEST(Pondering, HitTurnsTheSearchIntoThinking) {
  StartPondering();
  const std::string output = HandleLine("e7e5");
  EXPECT_EQ(nEngineMode, ENGINE_THINKING);
  EXPECT_EQ(nEngineCommand, COMMAND_NONE);
  EXPECT_GE(nPonderTicks, 1500u);
  EXPECT_EQ(nGameMove, 2);
  EXPECT_EQ(bPonderReplyMade, 0);
  EXPECT_EQ(output, "> ");
  char fen[100];
  EXPECT_STREQ(PositionToFen(GameBoard, nSideToMove, fen),
               "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 0");
}

TEST(Pondering, MissStopsTheSearchWithoutAPrompt) {
  StartPondering();
  const std::string output = HandleLine("c7c5");
  EXPECT_EQ(nEngineMode, ENGINE_PONDERING);
  EXPECT_EQ(nEngineCommand, COMMAND_MOVE_NOW);
  EXPECT_EQ(output, "");
  EXPECT_EQ(nGameMove, 2);
  char fen[100];
  EXPECT_STREQ(PositionToFen(GameBoard, nSideToMove, fen),
               "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 0");
}

// An illegal move while pondering: the prediction comes off the board once,
// and the ponder search stops rather than go on with a stale position.
TEST(Pondering, IllegalMoveTakesThePredictionBackOnce) {
  StartPondering();
  EXPECT_EQ(HandleLine("e7e4"), "Illegal move: e7e4\n");
  EXPECT_EQ(nGameMove, 1);
  EXPECT_EQ(nEngineCommand, COMMAND_MOVE_NOW);
  HandleLine("c7c5");
  EXPECT_EQ(nGameMove, 2);
  char fen[100];
  EXPECT_STREQ(PositionToFen(GameBoard, nSideToMove, fen),
               "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 0");
}

}  // namespace
