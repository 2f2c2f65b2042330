// The result the engine stands by when several threads search. Each helper
// posts the result of every iteration it finishes; the engine's thread shows
// a line only when it is the best result any thread has at that moment, and
// plays the best of all when its search ends. Best is deepest: a helper that
// has searched deeper than the engine's own thread (which may have been kept
// waiting for a core) gives the move. Of equal depths the higher score is
// better (the engine's own thread's may come from an iteration it has not
// finished, whose first move failed low), and of equal scores the result
// that was there first stands.
#include <mutex>

#include "search/search.h"

namespace {

// One helper's last finished iteration; nDepth 0 while it has none.
struct PostedResult {
  std::mutex mutex;
  SearchResult result{};
};
PostedResult Posted[MAX_THREADS];
// Counts the posts, so that the engine's thread sees a new one at a glance.
std::atomic<u32> nPosts{0};

// The engine's thread's alone: the helpers whose results count in this
// search (0: the engine searches alone, or for several lines), the posts it
// has looked at, and the depth and score of the line it showed last.
int nPosting = 0;
u32 nPostsSeen = 0;
SearchResult Shown{};

// Whether result `a` is the better one to play than `b`.
bool BetterResult(const SearchResult& a, const SearchResult& b) {
  if (a.nDepth != b.nDepth) return a.nDepth > b.nDepth;
  return a.nScore > b.nScore;
}

// The best result the helpers have posted in this search, if any.
bool BestPostedResult(SearchResult& best) {
  bool found = false;
  for (int i = 1; i <= nPosting; ++i) {
    std::lock_guard<std::mutex> lock(Posted[i].mutex);
    const SearchResult& posted = Posted[i].result;
    if (posted.nDepth && (!found || BetterResult(posted, best))) {
      best = posted;
      found = true;
    }
  }
  return found;
}

// A helper's result is shown when it is better than the line shown last.
void ShowIfBetter(const SearchResult& best, u8 side) {
  if (!BetterResult(best, Shown)) return;
  Shown = best;
  PrintSearchLines(&best, 1, side);
}

}  // namespace

void StartPostedResults(int helpers) {
  for (int i = 1; i <= helpers; ++i) {
    std::lock_guard<std::mutex> lock(Posted[i].mutex);
    Posted[i].result.nDepth = 0;
  }
  nPosting = helpers;
  nPostsSeen = nPosts.load(std::memory_order_relaxed);
  Shown = SearchResult{};
}

void EndPostedResults() { nPosting = 0; }

void PostResult(int helper, const SearchResult& result) {
  {
    std::lock_guard<std::mutex> lock(Posted[helper].mutex);
    Posted[helper].result = result;
  }
  nPosts.fetch_add(1, std::memory_order_release);
}

bool OwnLineStands(int depth, int score, u8 side) {
  SearchResult best;
  SearchResult own{};
  own.nDepth = depth;
  own.nScore = score;
  if (!nPosting || !BestPostedResult(best) || !BetterResult(best, own)) {
    if (nPosting) Shown = own;
    return true;
  }
  ShowIfBetter(best, side);
  return false;
}

void ShowNewPostedResult(u8 side) {
  if (!nPosting) return;
  const u32 posts = nPosts.load(std::memory_order_acquire);
  if (posts == nPostsSeen) return;
  nPostsSeen = posts;
  SearchResult best;
  if (BestPostedResult(best)) ShowIfBetter(best, side);
}

bool AdoptBestResult(SearchThread& t) {
  SearchResult best;
  if (!nPosting || !BestPostedResult(best) || !BetterResult(best, t.BestResult)) return false;
  t.BestResult = best;
  t.nPrevScore = best.nScore;
  t.SavedPV = t.RootPV = best.pv;
  t.mvBest = best.pv.aMoves[0];
  return true;
}
