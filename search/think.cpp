// Iterative deepening with an aspiration window, and the time check that the
// tree calls at every poll.
#include <algorithm>
#include <chrono>
#include <thread>
#include <cstring>
#include <vector>

#include "eval/eval.h"
#include "search/search.h"
#include "tablebases/tablebases.h"

int nDepthLimit = MAX_PLY;
int nThreads = 1;
int nMultiPV = 1;
MoveList ExcludedRootMoves;

namespace {

constexpr int ASPIRATION = 40;
constexpr int PONDER_SINGLE_REPLY_DEPTH = 5;

bool Stopped() { return nEngineCommand == COMMAND_MOVE_NOW || nEngineCommand == COMMAND_ABORT; }

// A search that must end now: the engine's request, or the end of the search
// a helper helps.
bool StopRequested() { return Stopped() || HelpersStopping(); }

void StartSearchClock() {
  nStartTicks = GetTickCount();
  nIterDepth = 1;
  nPonderTicks = 0;
  MainThread.nPrevScore = MainThread.nRootScore = NO_SCORE;
  MainThread.nNodes = 0;
  MainThread.nTbHits = 0;
  ForgetHelperCounts();
}

void EnterSearchMode() {
  if (nEngineMode != ENGINE_ANALYZING) {
    nEngineMode = ENGINE_THINKING;
    LogPrint("think start, setting to ENGINE_THINKING\n");
    if (nEngineCommand == COMMAND_PONDER) {
      nEngineMode = ENGINE_PONDERING;
      LogPrint("think start, setting to ENGINE_PONDERING\n");
    }
  }
  nEngineCommand = COMMAND_NONE;
}

bool SideHasPieces(const Board& board, u8 side) {
  const int ci = ColorIndex(side);
  return PieceCount(board, ci, QUEEN) + PieceCount(board, ci, ROOK) + PieceCount(board, ci, BISHOP) +
             PieceCount(board, ci, KNIGHT) >
         0;
}

// A mate in `plies` found by an iteration of `depth` is taken as the shortest
// there is once a mate one move shorter (two plies) lies within that depth,
// which the iteration searched: deeper iterations would only find it again.
bool ShortestMateFound(int score, int depth) {
  const int plies = MATE_SCORE - score;
  return score > MATE_BOUND && plies - 2 <= depth;
}

// Limit of the time check's extension table for a falling root score.
u32 FallingScoreLimit(int drop, int score) {
  const u32 target = static_cast<u32>(nThinkTime);
  if (drop <= 10) return 0;
  if (drop <= 50 && score >= 150) return 0;
  if (drop <= 25) return score >= 51 ? 0 : (3 * target) >> 1;
  if (drop <= 50) return score >= 101 ? (3 * target) >> 1 : 2 * target;
  if (drop <= 100) return score >= 101 ? 2 * target : 4 * target;
  return score >= 101 ? 4 * target : static_cast<u32>(nTimeLeft) / 2;
}

}  // namespace

void AspirationWindow(int previous, int& alpha, int& beta) {
  alpha = std::max(previous - ASPIRATION, -INFINITE_SCORE);
  beta = std::min(previous + ASPIRATION, INFINITE_SCORE);
}

namespace {

int SearchGamePosition(int nDepth) {
  MainThread.uStartSig = uStartSig;
  return SearchPosition(MainThread, nDepth, GameBoard, nSideToMove, GameHistory, nGameMove, ExcludedRootMoves);
}

}  // namespace

int SearchRoot(int nDepth) {
  // A new search: the entries it stores are the newest.
  if (nDepth == 1) ++wHashAge;
  return SearchGamePosition(nDepth);
}

namespace {

// What a search for several lines keeps of each line from one iteration to
// the next; the engine's thread's alone. Lines holds the lines of the
// iteration in progress, best first as the last one ended; Finished the
// last iteration that found all of them, best first.
struct LineState {
  int nPrevScore;
  Line saved;
  SearchResult result;
};
std::vector<LineState> Lines;
std::vector<LineState> Finished;
// Lines searched besides those the GUI asked for: a search at a chosen
// strength searches several to choose among, and shows the GUI's number.
int nExtraLines = 0;
// The search in progress found several lines an iteration.
bool bSeveralLines = false;

// The copy of the root position an iteration searches, with the state a new
// iteration starts from.
void PrepareIteration(SearchThread& t, const Board& board, u8 side, const Move* history, int moves) {
  t.nRootScore = NO_SCORE;
  t.nSelDepth = 0;
  t.nSearchSide = side;
  t.Eval.bPawnsChanged = 1;
  t.nPly = 0;
  t.nExtensions = 0;
  t.bRootFailLow = t.bRootFailHigh = 0;
  t.bNullAllowed = SideHasPieces(board, side) ? 1 : 0;
  t.SearchBoard = board;
  std::memcpy(t.SearchHistory, history, sizeof(Move) * static_cast<size_t>(moves));
  std::memset(t.SearchHistory + moves, 0, sizeof(Move) * static_cast<size_t>(GAME_HISTORY_SIZE - moves));
  t.nSearchHistory = moves;
  std::memset(t.PlyMoves, 0, sizeof t.PlyMoves);
  std::memset(&t.RootPV, 0, sizeof t.RootPV);
}

// One iteration's search of the best line among the root moves not left
// out: the window around the last score, and what the iteration accepts.
int SearchBestLine(SearchThread& t, int nDepth) {
  int v;
  // The line of a window that failed, while the search with a full window
  // has not replaced it.
  SearchResult failed{};
  if (nDepth == 1) {
    t.nPrevScore = NO_SCORE;
    std::memset(&t.SavedPV, 0, sizeof t.SavedPV);
    t.BestResult.nDepth = 0;
    ResetKillers(t);
    v = Search(t, 1, -INFINITE_SCORE, INFINITE_SCORE, &t.RootPV, 0);
  } else {
    t.bFollowPV = 1;
    ResetKillerScores(t);
    if (PieceTotal(t.SearchBoard) > 5 || !bTablebases) {
      int alpha, beta;
      AspirationWindow(t.nPrevScore, alpha, beta);
      v = Search(t, nDepth, alpha, beta, &t.RootPV, 0);
      if (nEngineCommand == COMMAND_ABORT) return 0;
      if (!StopRequested() && !(alpha < v && v < beta)) {
        // The window failed: search again with a full one, following the
        // failed search's line first.
        failed = SearchResult{nDepth, t.nSelDepth, v, v <= alpha ? BOUND_UPPER : BOUND_LOWER, t.RootPV};
        t.bFollowPV = 1;
        t.SavedPV = t.RootPV;
        v = Search(t, nDepth, -INFINITE_SCORE, INFINITE_SCORE, &t.RootPV, 0);
      }
    } else {
      v = Search(t, nDepth, -INFINITE_SCORE, INFINITE_SCORE, &t.RootPV, 0);
    }
  }
  if (nEngineCommand == COMMAND_ABORT) return 0;
  if (t.RootPV.nCount > 0 && v != INFINITE_SCORE && v != -INFINITE_SCORE) {
    t.nPrevScore = v;
    t.mvBest = t.RootPV.aMoves[0];
    t.SavedPV = t.RootPV;
    t.BestResult = SearchResult{nDepth, t.nSelDepth, v, t.nRootBound, t.RootPV};
    return v;
  }
  // Stopped before a root move was done: the best move is the failed
  // window's, when there was one, else the last iteration's.
  if (failed.nDepth && (!t.BestResult.nDepth || !SameMove(failed.pv.aMoves[0], t.BestResult.pv.aMoves[0]))) {
    t.BestResult = failed;
  }
  t.mvBest = t.SavedPV.aMoves[0];
  t.RootPV = t.SavedPV;
  return t.nPrevScore;
}

bool IsListed(const Move& move, const MoveList& list) {
  for (int i = 0; i < list.nCount; ++i) {
    if (SameMove(move, list.aMoves[i])) return true;
  }
  return false;
}

// The root moves the search may play: the legal ones not left out.
int AllowedRootMoves(const Board& board, u8 side, const MoveList& excluded) {
  Board copy = board;
  Move list[MAX_MOVES];
  u16 count = 0;
  GenerateMoves(copy, list, count, side, 0);
  int allowed = 0;
  for (int i = 0; i < count; ++i) allowed += !IsListed(list[i], excluded);
  return allowed;
}

// Puts the lines best first; of equal scores, the one found first.
void SortLines(std::vector<LineState>& lines) {
  std::stable_sort(lines.begin(), lines.end(),
                   [](const LineState& a, const LineState& b) { return a.result.nScore > b.result.nScore; });
}

// An iteration that finds `count` lines: each next line is the best of the
// root moves the lines before it leave. The search is not exact, so a later
// line may score above an earlier one: once all are found they are put best
// first, shown together, and the engine plays and reports the first. An
// iteration broken off stands for nothing: the last one that found all its
// lines does, so that what was shown last and what is played are one set.
int SearchLines(SearchThread& t, int nDepth, int count, const Board& board, u8 side, const Move* history, int moves,
                const MoveList& excluded) {
  bSeveralLines = true;
  if (nDepth == 1 || static_cast<int>(Lines.size()) != count) {
    Lines.assign(count, LineState{NO_SCORE, {}, {}});
    Finished.clear();
  }
  int found = 0;
  t.bShowRootLines = 0;
  for (int i = 0; i < count; ++i) {
    PrepareIteration(t, board, side, history, moves);
    t.RootExclusions = excluded;
    for (int j = 0; j < i; ++j) t.RootExclusions.aMoves[t.RootExclusions.nCount++] = Lines[j].result.pv.aMoves[0];
    t.nPrevScore = Lines[i].nPrevScore;
    t.SavedPV = Lines[i].saved;
    t.BestResult = Lines[i].result;
    SearchBestLine(t, nDepth);
    if (nEngineCommand == COMMAND_ABORT) break;
    if (t.BestResult.nDepth) Lines[i] = LineState{t.nPrevScore, t.SavedPV, t.BestResult};
    if (StopRequested()) break;
    ++found;
  }
  t.bShowRootLines = 1;
  t.RootExclusions = excluded;
  const bool complete = found == count;
  if (complete) {
    SortLines(Lines);
    Finished = Lines;
  } else if (!Finished.empty()) {
    Lines = Finished;
  } else {
    // Broken off in the first iteration: the lines it found, best first.
    Lines.resize(static_cast<size_t>(std::max(found, 1)));
    SortLines(Lines);
  }
  t.nPrevScore = Lines[0].nPrevScore;
  t.SavedPV = t.RootPV = Lines[0].saved;
  t.BestResult = Lines[0].result;
  t.mvBest = t.SavedPV.aMoves[0];
  if (complete && t.nSearchThread == 0) {
    std::vector<SearchResult> shown;
    for (const LineState& line : Lines) shown.push_back(line.result);
    PrintSearchLines(shown.data(), std::min(count, nMultiPV), side);
  }
  return t.nPrevScore;
}

}  // namespace

int SearchPosition(SearchThread& t, int nDepth, const Board& board, u8 side, const Move* history, int moves,
                   const MoveList& excluded) {
  // Helpers search the best line only.
  int lines = 1;
  if (t.nSearchThread == 0) {
    const int wanted = std::max(nMultiPV, nExtraLines);
    if (wanted > 1) lines = std::min(wanted, AllowedRootMoves(board, side, excluded));
  }
  if (lines > 1) return SearchLines(t, nDepth, lines, board, side, history, moves, excluded);
  PrepareIteration(t, board, side, history, moves);
  t.RootExclusions.nCount = excluded.nCount;
  std::copy(excluded.aMoves, excluded.aMoves + excluded.nCount, t.RootExclusions.aMoves);
  return SearchBestLine(t, nDepth);
}

namespace {

// At a chosen strength the engine plays the line a player of that level
// would choose among the last whole set of lines.
int ChooseAtStrength(int spread, int score) {
  if (!bSeveralLines || Finished.size() < 2) return score;
  std::vector<SearchResult> results;
  for (const LineState& line : Finished) results.push_back(line.result);
  const LineState& chosen =
      Finished[ChooseLineForStrength(GameBoard, results.data(), static_cast<int>(results.size()), spread)];
  SearchThread& t = MainThread;
  t.nPrevScore = chosen.nPrevScore;
  t.SavedPV = t.RootPV = chosen.saved;
  t.BestResult = chosen.result;
  t.mvBest = t.SavedPV.aMoves[0];
  return chosen.result.nScore;
}

// A move found early is not sent at once: the engine takes a natural share
// of its time, reading its input meanwhile, so that a stop or a move-now
// still ends the wait.
void WaitToPace() {
  if (nThinkTime == NO_TIME_LIMIT) return;
  const u32 target = std::min(PaceForStrength(static_cast<u32>(nThinkTime)), static_cast<u32>(nHardLimit));
  while (!Stopped() && nEngineMode == ENGINE_THINKING &&
         GetTickCount() - nStartTicks - nPonderTicks < target) {
    PollInput();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// A move that must come within a few dozen milliseconds searches alone:
// helpers give such a search nothing, and where there are more threads than
// free cores they keep the engine's own thread from a core when its clock
// has no time to spare.
constexpr int HELPERS_MIN_HARD_LIMIT_MS = 100;

bool TooShortForHelpers() {
  if (nEngineMode != ENGINE_THINKING || nHardLimit == NO_TIME_LIMIT || nHardLimit >= HELPERS_MIN_HARD_LIMIT_MS) {
    return false;
  }
  LogPrint("< searching alone: a hard limit of %d ms is too short for helpers\n", nHardLimit);
  return true;
}

}  // namespace

int Think() {
  StartSearchClock();
  EnterSearchMode();
  const int legalMoves = AllowedRootMoves(GameBoard, nSideToMove, ExcludedRootMoves);
  const SearchThread& t = MainThread;
  // At a chosen strength the engine's own move searches alone, a few lines,
  // as many nodes as the level allows.
  const bool limited = bLimitStrength && !bAnalysisRequest && nEngineMode == ENGINE_THINKING;
  const StrengthPlan plan = PlanForElo(nLimitElo);
  nExtraLines = limited ? plan.nLines : 0;
  MainThread.nExchangeLimit = limited ? ExchangeLimitForMove(plan) : 0;
  MainThread.bCareless = limited && CarelessMove(plan);
  bSeveralLines = false;
  // A new search: the entries it stores are the newest. The helpers of the
  // last one have stopped before the age changes; this search's start with
  // its first iteration.
  StopHelpers();
  ++wHashAge;
  const bool helped = nThreads > 1 && !limited && !Stopped() && !TooShortForHelpers();
  MainThread.bTableEndsPvNodes = helped ? 0 : 1;
  // The helpers' results count for the engine's move when it searches one
  // line; several lines are the engine's own set.
  StartPostedResults(helped && nMultiPV == 1 ? nThreads - 1 : 0);
  if (helped) StartHelpers();
  int v = SearchGamePosition(1);
  for (;;) {
    if (Stopped()) break;
    if (t.RootPV.nCount == 0 && t.SavedPV.nCount == 0) break;  // no legal move
    const bool thinking = nEngineMode == ENGINE_THINKING;
    // The shortcuts save time; a search that only its depth or node count
    // ends goes all the way.
    const bool timed = thinking && nHardLimit != NO_TIME_LIMIT;
    // One legal move: play it, after enough depth to have a reply to ponder on.
    if (timed && legalMoves == 1 && (!bPonder || nIterDepth >= PONDER_SINGLE_REPLY_DEPTH)) break;
    // A mate for the engine that no shorter one can beat is played at once.
    if (timed && ShortestMateFound(v, nIterDepth)) break;
    if (limited && t.nNodes >= plan.nNodes) break;
    if (++nIterDepth > nDepthLimit) {
      StopHelpers();
      if (!thinking) WaitAtDepthLimit();
      break;
    }
    v = SearchGamePosition(nIterDepth);
  }
  LetHelpersStop();
  if (nEngineCommand != COMMAND_ABORT && AdoptBestResult(MainThread)) v = MainThread.BestResult.nScore;
  EndPostedResults();
  nExtraLines = 0;
  MainThread.nExchangeLimit = 0;
  MainThread.bCareless = 0;
  if (limited && nEngineCommand != COMMAND_ABORT) {
    v = ChooseAtStrength(plan.nSpread, v);
    if (nEngineCommand == COMMAND_NONE) WaitToPace();
  }
  return v;
}

int CheckTime(const SearchThread& t) {
  if (nEngineMode == ENGINE_PONDERING || nEngineMode == ENGINE_ANALYZING) return 1;
  const u32 elapsed = GetTickCount() - nStartTicks - nPonderTicks;
  if (elapsed > static_cast<u32>(nHardLimit)) return 0;
  if (t.bRootFailLow || t.bRootFailHigh) return 1;
  if (elapsed < static_cast<u32>(nThinkTime)) return 1;
  if (t.nRootScore == NO_SCORE) return t.SavedPV.nCount == 0 ? 1 : 0;
  if (t.nRootScore >= t.nPrevScore || t.nRootScore > 200) return 0;
  return elapsed <= FallingScoreLimit(t.nPrevScore - t.nRootScore, t.nRootScore) ? 1 : 0;
}
