// The engine's own search thread, and the state every search thread starts
// from.
#include "search/search.h"

SearchThread MainThread;

namespace {

// How often a helper shows its node count (nodes AND this is 0).
constexpr int HELPER_POLL_MASK = 1023;

}  // namespace

void ResetSearchThread(SearchThread& t, int index) {
  t.nSearchThread = index;
  // The engine's thread polls at the rate its clock sets.
  t.pPollMask = index == 0 ? &nPollMask : &HELPER_POLL_MASK;
  t.SearchBoard = Board{};
  t.nSearchSide = WHITE;
  t.nSearchHistory = t.nPly = t.nExtensions = t.nReductions = t.nQDepth = 0;
  t.nExchangeLimit = 0;
  t.bCareless = 0;
  t.bOutputDue = 0;
  t.bNullAllowed = 1;
  ResetHistoryAndKillers(t);
  t.bFollowPV = 0;
  t.bTableEndsPvNodes = index == 0 ? 1 : 0;
  t.bRootFailLow = t.bRootFailHigh = 0;
  t.nRootScore = t.nPrevScore = NO_SCORE;
  t.nRootBound = BOUND_EXACT;
  t.RootPV = t.SavedPV = Line{};
  t.BestResult = SearchResult{};
  t.mvBest = Move{};
  t.RootExclusions.nCount = 0;
  t.bShowRootLines = index == 0 ? 1 : 0;
  t.nNodes = t.nNodeLimit = t.nTbHits = 0;
  t.nSelDepth = 0;
  t.nNodesShown.store(0, std::memory_order_relaxed);
  t.nTbHitsShown.store(0, std::memory_order_relaxed);
  t.nSelDepthShown.store(0, std::memory_order_relaxed);
  t.Eval.bPawnsChanged = 1;
  t.Eval.pPawns = nullptr;
}
