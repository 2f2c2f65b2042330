// Helper threads: with more than one thread, the engine's own search is
// joined by nThreads - 1 helpers that search the same position with the same
// iterative deepening, each on its own board, sharing only the
// transposition table. What they find there speeds up the engine's search;
// they print nothing, read no input and keep no clock, and post the result
// of each iteration they finish, which the engine plays when it is the
// deepest (results.cpp). To search different parts of the tree at the same
// moment, they pass over some iterations, each helper others: one is often
// an iteration ahead of the engine's search.
//
// The helpers wait between searches: they are made as soon as the thread
// count is set, so that a search never waits for them. The engine's thread
// hands them the position as its search starts, and stops them (waiting
// until every one has) when its search ends, and before anything they read
// may change: the table cleared, resized or freed.
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "search/search.h"

std::atomic<bool> bHelpersStop{false};

namespace {

// The iterations a helper passes over: helper h leaves out depth d when
// ((d + phase) / size) is odd, with size and phase from its row.
constexpr int SKIP_ROWS = 16;
constexpr int SkipSize[SKIP_ROWS] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4};
constexpr int SkipPhase[SKIP_ROWS] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3};

bool PassesOver(int helper, int depth) {
  const int row = (helper - 1) % SKIP_ROWS;
  return ((depth + SkipPhase[row]) / SkipSize[row]) % 2 != 0;
}

// The position of a search as the helpers take it: written by the engine's
// thread while no helper searches.
struct RootPosition {
  Board board;
  u8 side;
  int nMoves;
  u32 uStartSig;
  int nDepthLimit;
  MoveList excluded;
  Move aHistory[GAME_HISTORY_SIZE];
};

struct Helper {
  int nIndex = 0;
  // Its search state, about half a megabyte.
  std::unique_ptr<SearchThread> state;
  // The last search this helper took on (a new helper waits for the next).
  uint64_t nSeen = 0;
  std::thread thread;
};

struct HelperPool {
  std::mutex mutex;
  std::condition_variable wake;  // a new search for the helpers, or their end
  std::condition_variable done;  // a helper has finished its search
  // Under the mutex:
  uint64_t nSearch = 0;  // counts the searches handed out
  int nSearching = 0;    // helpers not done with the current one
  bool bEnd = false;
  // The engine's thread's alone:
  std::vector<std::unique_ptr<Helper>> helpers;
  RootPosition root;

  ~HelperPool() { End(); }
  void End();
};

HelperPool Pool;

bool HelperMustStop() {
  const int command = nEngineCommand.load(std::memory_order_relaxed);
  return HelpersStopping() || command == COMMAND_MOVE_NOW || command == COMMAND_ABORT;
}

// One search of a helper: its own move ordering from scratch, the position
// from the root, iterations until the engine's thread stops it or the depth
// limit is reached.
void HelperSearch(Helper& self) {
  const RootPosition& root = Pool.root;
  SearchThread& t = *self.state;
  t.nNodes = 0;
  t.nTbHits = 0;
  ResetHistoryAndKillers(t);
  t.uStartSig = root.uStartSig;
  // Past the depth limit a helper goes on filling the table for the
  // engine's last iteration; only results within the limit count.
  for (int depth = 1; depth <= MAX_PLY && !HelperMustStop(); ++depth) {
    if (depth > 1 && PassesOver(self.nIndex, depth)) continue;
    SearchPosition(t, depth, root.board, root.side, root.aHistory, root.nMoves, root.excluded);
    if (!HelperMustStop() && depth <= root.nDepthLimit && t.BestResult.nDepth == depth) {
      PostResult(self.nIndex, t.BestResult);
    }
  }
  ReportHelperProgress(t);
}

void HelperMain(Helper* self) {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(Pool.mutex);
      Pool.wake.wait(lock, [&] { return Pool.bEnd || Pool.nSearch != self->nSeen; });
      if (Pool.bEnd) return;
      self->nSeen = Pool.nSearch;
    }
    HelperSearch(*self);
    std::lock_guard<std::mutex> lock(Pool.mutex);
    if (--Pool.nSearching == 0) Pool.done.notify_all();
  }
}

void HelperPool::End() {
  StopHelpers();
  {
    std::lock_guard<std::mutex> lock(mutex);
    bEnd = true;
  }
  wake.notify_all();
  for (auto& helper : helpers) helper->thread.join();
  helpers.clear();
  std::lock_guard<std::mutex> lock(mutex);
  bEnd = false;
}

// As many helpers as the thread count asks for; called while none searches.
void ResizePool(int count) {
  if (static_cast<int>(Pool.helpers.size()) > count) Pool.End();
  while (static_cast<int>(Pool.helpers.size()) < count) {
    auto helper = std::make_unique<Helper>();
    helper->nIndex = static_cast<int>(Pool.helpers.size()) + 1;
    helper->state = std::make_unique<SearchThread>();
    ResetSearchThread(*helper->state, helper->nIndex);
    {
      std::lock_guard<std::mutex> lock(Pool.mutex);
      helper->nSeen = Pool.nSearch;
    }
    helper->thread = std::thread(HelperMain, helper.get());
    Pool.helpers.push_back(std::move(helper));
  }
}

}  // namespace

void PrepareHelperThreads() {
  StopHelpers();
  ResizePool(nThreads - 1);
}

void StartHelpers() {
  PrepareHelperThreads();
  if (Pool.helpers.empty()) return;
  RootPosition& root = Pool.root;
  root.board = GameBoard;
  root.side = nSideToMove;
  root.nMoves = nGameMove;
  root.uStartSig = uStartSig;
  root.nDepthLimit = nDepthLimit;
  root.excluded = ExcludedRootMoves;
  std::copy(GameHistory, GameHistory + nGameMove, root.aHistory);
  ForgetHelperCounts();
  {
    std::lock_guard<std::mutex> lock(Pool.mutex);
    Pool.nSearching = static_cast<int>(Pool.helpers.size());
    ++Pool.nSearch;
  }
  Pool.wake.notify_all();
}

void LetHelpersStop() {
  std::lock_guard<std::mutex> lock(Pool.mutex);
  if (Pool.nSearching > 0) bHelpersStop = true;
}

void StopHelpers() {
  std::unique_lock<std::mutex> lock(Pool.mutex);
  if (Pool.nSearching > 0) {
    bHelpersStop = true;
    Pool.done.wait(lock, [] { return Pool.nSearching == 0; });
  }
  bHelpersStop = false;
}

void EndHelperThreads() { Pool.End(); }

void ForgetHelperCounts() {
  for (auto& helper : Pool.helpers) {
    helper->state->nNodesShown.store(0, std::memory_order_relaxed);
    helper->state->nTbHitsShown.store(0, std::memory_order_relaxed);
    helper->state->nSelDepthShown.store(0, std::memory_order_relaxed);
  }
}

void ReportHelperProgress(SearchThread& t) {
  t.nNodesShown.store(t.nNodes, std::memory_order_relaxed);
  t.nTbHitsShown.store(t.nTbHits, std::memory_order_relaxed);
  t.nSelDepthShown.store(t.nSelDepth, std::memory_order_relaxed);
}

uint64_t HelperNodes() {
  uint64_t total = 0;
  for (const auto& helper : Pool.helpers) total += helper->state->nNodesShown.load(std::memory_order_relaxed);
  return total;
}

u32 HelperTablebaseHits() {
  u32 total = 0;
  for (const auto& helper : Pool.helpers) total += helper->state->nTbHitsShown.load(std::memory_order_relaxed);
  return total;
}

int HelperSelDepth() {
  int deepest = 0;
  for (const auto& helper : Pool.helpers) {
    deepest = std::max(deepest, helper->state->nSelDepthShown.load(std::memory_order_relaxed));
  }
  return deepest;
}

uint64_t SearchedNodes() { return MainThread.nNodes + HelperNodes(); }
