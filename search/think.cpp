// Iterative deepening with an aspiration window, and the time check that the
// tree calls at every poll.
#include <algorithm>
#include <cstring>

#include "eval/eval.h"
#include "search/search.h"
#include "tablebases/tablebases.h"

thread_local constinit int nPrevScore = NO_SCORE;
int nDepthLimit = MAX_PLY;
thread_local constinit Line RootPV{};
thread_local constinit Line SavedPV{};
thread_local constinit SearchResult BestResult{};
int nThreads = 1;
int nMultiPV = 1;
MoveList ExcludedRootMoves;

namespace {

constexpr int ASPIRATION = 40;
constexpr int MATE_CONFIRM_DEPTH = 5;
constexpr int PONDER_SINGLE_REPLY_DEPTH = 5;

bool Stopped() { return nEngineCommand == COMMAND_MOVE_NOW || nEngineCommand == COMMAND_ABORT; }

// A search that must end now: the engine's request, or the end of the search
// a helper helps.
bool StopRequested() { return Stopped() || HelpersStopping(); }

void StartSearchClock() {
  nStartTicks = GetTickCount();
  nIterDepth = 1;
  nPonderTicks = 0;
  nPrevScore = nRootScore = NO_SCORE;
  nNodes = 0;
  nTbHits = 0;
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

bool SideHasPieces(u8 side) {
  const int ci = ColorIndex(side);
  return nPieceCount[ci][QUEEN] + nPieceCount[ci][ROOK] + nPieceCount[ci][BISHOP] + nPieceCount[ci][KNIGHT] > 0;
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

int SearchRoot(int nDepth) {
  // A new search: the entries it stores are the newest.
  if (nDepth == 1) ++wHashAge;
  return SearchPosition(nDepth, GameBoard, nSideToMove, GameHistory, nGameMove);
}

int SearchPosition(int nDepth, const Board& board, u8 side, const Move* history, int moves) {
  nRootScore = NO_SCORE;
  nSelDepth = 0;
  nSearchSide = side;
  bPawnsChanged = 1;
  nPly = 0;
  nExtensions = 0;
  bRootFailLow = bRootFailHigh = 0;
  bNullAllowed = SideHasPieces(side) ? 1 : 0;
  SearchBoard = board;
  std::memcpy(SearchHistory, history, sizeof(Move) * static_cast<size_t>(moves));
  std::memset(SearchHistory + moves, 0, sizeof(Move) * static_cast<size_t>(GAME_HISTORY_SIZE - moves));
  nSearchHistory = moves;
  std::memset(PlyMoves, 0, sizeof PlyMoves);
  std::memset(&RootPV, 0, sizeof RootPV);

  int v;
  // The line of a window that failed, while the search with a full window
  // has not replaced it.
  SearchResult failed{};
  if (nDepth == 1) {
    nPrevScore = NO_SCORE;
    std::memset(&SavedPV, 0, sizeof SavedPV);
    BestResult.nDepth = 0;
    ResetKillers();
    v = Search(1, -INFINITE_SCORE, INFINITE_SCORE, &RootPV, 0);
  } else {
    bFollowPV = 1;
    ResetKillerScores();
    if (nPieces > 5 || !bTablebases) {
      int alpha, beta;
      AspirationWindow(nPrevScore, alpha, beta);
      v = Search(nDepth, alpha, beta, &RootPV, 0);
      if (nEngineCommand == COMMAND_ABORT) return 0;
      if (!StopRequested() && !(alpha < v && v < beta)) {
        // The window failed: search again with a full one, following the
        // failed search's line first.
        failed = SearchResult{nDepth, nSelDepth, v, v <= alpha ? BOUND_UPPER : BOUND_LOWER, RootPV};
        bFollowPV = 1;
        SavedPV = RootPV;
        v = Search(nDepth, -INFINITE_SCORE, INFINITE_SCORE, &RootPV, 0);
      }
    } else {
      v = Search(nDepth, -INFINITE_SCORE, INFINITE_SCORE, &RootPV, 0);
    }
  }
  if (nEngineCommand == COMMAND_ABORT) return 0;
  if (RootPV.nCount > 0 && v != INFINITE_SCORE && v != -INFINITE_SCORE) {
    nPrevScore = v;
    mvBest = RootPV.aMoves[0];
    SavedPV = RootPV;
    BestResult = SearchResult{nDepth, nSelDepth, v, nRootBound, RootPV};
    return v;
  }
  // Stopped before a root move was done: the best move is the failed
  // window's, when there was one, else the last iteration's.
  if (failed.nDepth && (!BestResult.nDepth || !SameMove(failed.pv.aMoves[0], BestResult.pv.aMoves[0]))) {
    BestResult = failed;
  }
  mvBest = SavedPV.aMoves[0];
  RootPV = SavedPV;
  return nPrevScore;
}

int Think() {
  StartSearchClock();
  EnterSearchMode();
  const int legalMoves = CountLegalMoves(GameBoard, nSideToMove);
  int v = SearchRoot(1);
  if (nThreads > 1 && !Stopped() && RootPV.nCount > 0) StartHelpers();
  bool mateSeen = false;
  for (;;) {
    if (Stopped()) break;
    if (RootPV.nCount == 0 && SavedPV.nCount == 0) break;  // no legal move
    const bool thinking = nEngineMode == ENGINE_THINKING;
    // The shortcuts save time; a search that only its depth or node count
    // ends goes all the way.
    const bool timed = thinking && nHardLimit != NO_TIME_LIMIT;
    // One legal move: play it, after enough depth to have a reply to ponder on.
    if (timed && legalMoves == 1 && (!bPonder || nIterDepth >= PONDER_SINGLE_REPLY_DEPTH)) break;
    // A mate for the engine is confirmed by one more iteration.
    if (timed) {
      if (nIterDepth >= MATE_CONFIRM_DEPTH && v >= MATE_SCORE - nIterDepth) {
        if (mateSeen) break;
        mateSeen = true;
      } else {
        mateSeen = false;
      }
    }
    if (++nIterDepth > nDepthLimit) {
      StopHelpers();
      if (!thinking) WaitAtDepthLimit();
      break;
    }
    v = SearchRoot(nIterDepth);
  }
  StopHelpers();
  return v;
}

int CheckTime() {
  if (nEngineMode == ENGINE_PONDERING || nEngineMode == ENGINE_ANALYZING) return 1;
  const u32 elapsed = GetTickCount() - nStartTicks - nPonderTicks;
  if (elapsed > static_cast<u32>(nHardLimit)) return 0;
  if (bRootFailLow || bRootFailHigh) return 1;
  if (elapsed < static_cast<u32>(nThinkTime)) return 1;
  if (nRootScore == NO_SCORE) return SavedPV.nCount == 0 ? 1 : 0;
  if (nRootScore >= nPrevScore || nRootScore > 200) return 0;
  return elapsed <= FallingScoreLimit(nPrevScore - nRootScore, nRootScore) ? 1 : 0;
}
