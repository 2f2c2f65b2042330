// The helper threads in-process: they search alongside the engine's own
// search, their nodes count in the search's total, and they stop with it
// however it ends, as often as searches start and stop.
#include <gtest/gtest.h>

#include <string>

#include "engine/best_move.h"
#include "search/search.h"
#include "test_support.h"

// Named, so that its helpers never meet another file's in a unity build.
namespace helper_threads {
namespace {

const char* kHelpersMiddlegame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";

// A thinking search that only its depth limit (or a mate) ends.
void PrepareDepthSearch(const std::string& fen, int depth, int threads) {
  EnsureHashTable();
  ASSERT_TRUE(SetPosition(fen));
  LimitSearchToDepth(depth);
  nThreads = threads;
}

void Restore() {
  nDepthLimit = MAX_PLY;
  nThreads = 1;
  MainThread.nNodeLimit = 0;
  nEngineCommand = COMMAND_NONE;
  nEngineMode = ENGINE_IDLE;
}

TEST(HelperThreads, SearchAlongsideAndCountInTheTotal) {
  PrepareDepthSearch(kHelpersMiddlegame, 8, 3);
  {
    StdoutCapture quiet;
    Think();
  }
  // The search is over: the helpers have stopped and reported.
  const uint64_t helpers = HelperNodes();
  EXPECT_GT(helpers, 0u);
  EXPECT_EQ(SearchedNodes(), MainThread.nNodes + helpers);
  EXPECT_EQ(MainThread.BestResult.nDepth, 8);
  Move legal{};
  EXPECT_TRUE(FindLegalMove(MainThread.mvBest, legal));
  Restore();
}

// One thread is the engine alone: no helper counts a node.
TEST(HelperThreads, OneThreadSearchesAlone) {
  PrepareDepthSearch(kHelpersMiddlegame, 5, 1);
  {
    StdoutCapture quiet;
    Think();
  }
  EXPECT_EQ(SearchedNodes(), MainThread.nNodes);
  Restore();
}

// Searches that end every way there is, one after the other, with the
// thread count changing between them: each ends, and its helpers with it.
TEST(HelperThreads, StopWithEverySearch) {
  for (int round = 0; round < 12; ++round) {
    const int threads = 1 + round % 4;
    PrepareDepthSearch(kHelpersMiddlegame, 1 + round % 7, threads);
    if (round % 3 == 1) MainThread.nNodeLimit = 2000 + 3000 * round;
    {
      StdoutCapture quiet;
      Think();
    }
    Move legal{};
    EXPECT_TRUE(FindLegalMove(MainThread.mvBest, legal)) << "round " << round;
    Restore();
  }
}

// Clearing the table stops the helpers of a search first: they never read a
// table that is being cleared.
TEST(HelperThreads, ClearingTheTableStopsThem) {
  PrepareDepthSearch(kHelpersMiddlegame, 30, 3);
  MainThread.nNodes = 0;
  SearchRoot(1);
  StartHelpers();
  ClearHashTable();
  EXPECT_FALSE(HelpersStopping());
  StopHelpers();
  Restore();
}

}  // namespace
}  // namespace helper_threads
