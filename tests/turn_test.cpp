// The engine's turn driven in-process: what it sends when its search is cut
// short.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/xboard/turn.h"
#include "search/search.h"
#include "test_support.h"

namespace {

// A move now ("?") waiting at the search's first poll, at the first child of
// the root: no root move is done when the search stops.
TEST(EngineTurn, MoveStoppedBeforeItsFirstRootMoveHasNoScoreLine) {
  EnsureHashTable();
  ASSERT_TRUE(SetPosition("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8"));
  nComputerSide = nSideToMove;
  // No clock: the turn gives the move a second; the search reads its input
  // at every other node, so the ? comes before any root move is done.
  const int everyOtherNode = 1;
  MainThread.pPollMask = &everyOtherNode;
  nLastScore = 123;
  bXboard = 1;
  QueuedInput input("?\n");
  StdoutCapture capture;
  PlayEngineTurn();
  const std::string output = capture.Finish();
  MainThread.pPollMask = &nPollMask;
  EXPECT_EQ(nGameMove, 1) << output;
  EXPECT_EQ(output.find("\nmove "), 0u) << output;  // the move and nothing before it
  EXPECT_EQ(output.find("57005"), std::string::npos) << output;
  EXPECT_EQ(nLastScore, 123);
}

}  // namespace
