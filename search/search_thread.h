// Everything one search thread writes while it searches: its own copy of
// the position and the game record, its move lists, its move ordering, its
// lines and counters, and its evaluation's tables. The engine's own thread
// has one (MainThread), each helper thread another; the search functions
// reach it through the reference they are given. Only the transposition
// table is shared.
#pragma once
#include <atomic>

#include "eval/eval.h"
#include "position/board.h"
#include "search/control.h"

struct KillerSlot {
  Move mvKiller1;
  i32 nKillerScore1;
  Move mvKiller2;
  i32 nKillerScore2;
};
constexpr int KILLER_SLOTS = 52;
// Captures in a row the quiescence search follows at full strength.
constexpr int MAX_QUIESCE_DEPTH = 50;
constexpr int SEARCH_HISTORY_SIZE = GAME_HISTORY_SIZE + MAX_PLY + 2;

struct SearchThread {
  // 0 for the engine's own thread, which reads input, keeps the clock and
  // prints; 1 and up for its helpers.
  int nSearchThread = 0;
  // The search polls (input and clock for the engine's thread, its node
  // count for a helper) when nNodes AND this mask is 0.
  const int* pPollMask = &nPollMask;
  // A quiescence node's poll left the output and the input to the next
  // full-width node.
  int bOutputDue = 0;

  // The position searched, and the record of the game and the tree that led
  // to it, for repetitions.
  Board SearchBoard;
  u8 nSearchSide = WHITE;
  u32 uStartSig;
  Move SearchHistory[SEARCH_HISTORY_SIZE];
  int nSearchHistory;
  int nPly;
  int nExtensions;
  int nReductions;
  int nQDepth;
  // The captures on one square in a row the quiescence search follows: all
  // of them (0), but for a short-sighted move of a level (a capture and its
  // recapture). With a limit, the square of the line's last capture and the
  // captures in a row on it.
  int nExchangeLimit = 0;
  u8 sqExchange = NO_SQUARE;
  int nExchangeRun = 0;
  // A careless move of a level: of the replies that take, the quiescence
  // search below the root sees only those by a pawn, of the queen or of the
  // piece that moved.
  int bCareless = 0;
  int bNullAllowed = 1;
  MoveList PlyMoves[MAX_PLY + 1];

  // Move ordering.
  i32 History[128][128];
  KillerSlot Killers[KILLER_SLOTS];
  int bFollowPV;
  // The table may end a node of the principal variation. Not while other
  // threads fill the table: their deeper entries would end the line a few
  // moves from the root.
  int bTableEndsPvNodes = 1;

  // The root and the result.
  int bRootFailLow;
  int bRootFailHigh;
  int nRootScore = NO_SCORE;
  // The bound of the root line last printed: that of RootPV.
  int nRootBound;
  int nPrevScore = NO_SCORE;
  Line RootPV;
  Line SavedPV;
  // The result the engine stands by: the line of its best move, the depth
  // of the iteration it comes from and its score. The last finished
  // iteration's, unless an unfinished one has already replaced its best
  // move.
  SearchResult BestResult;
  Move mvBest;
  // The root moves this search leaves out: the GUI's, and in an iteration
  // that finds several lines the first moves of those found.
  MoveList RootExclusions;
  // The root prints each move's line as it is found (the engine's own
  // thread, searching for one line).
  int bShowRootLines = 1;

  // Counters.
  u32 nNodes;
  // The search stops when the node count reaches this (0: no limit).
  u32 nNodeLimit;
  // The deepest ply this iteration has reached, quiescence included.
  int nSelDepth;
  // Positions the tablebases answered in this search.
  u32 nTbHits;
  // A helper's counts as the engine's thread sees them, shown at its polls.
  std::atomic<u32> nNodesShown;
  std::atomic<u32> nTbHitsShown;
  std::atomic<int> nSelDepthShown;

  EvalState Eval;
};

// The engine's own search thread.
extern SearchThread MainThread;
// A thread's state as it is before its first search.
void ResetSearchThread(SearchThread& t, int index);
