// The search: iterative deepening, alpha-beta with quiescence, move ordering,
// transposition table and search output.
#pragma once
#include "position/board.h"
#include "position/scores.h"
#include "search/control.h"

struct Line {
  i32 nCount;
  Move aMoves[MAX_PLY];
};

// ---- Transposition table (hashtable.cpp) ---------------------------------------
constexpr u8 HASH_UPPER = 0x10;
constexpr u8 HASH_LOWER = 0x20;
constexpr u8 HASH_EXACT = 0x40;

struct HashEntry {
  u32 uSig;
  u16 wAge;
  int16_t nScore;
  u16 wMoveFlags;
  u8 bBound;
  u8 bDepth;
  u8 sqFrom;
  u8 sqTo;
};
static_assert(sizeof(HashEntry) == 16);

extern HashEntry* HashTable;
extern u32 nHashEntries;
extern u16 wHashAge;
// A cleared table of nHashEntries entries; null when there is no memory.
HashEntry* AllocHashTable();
// Entries of this search among the first thousand, per thousand.
int HashFullPermille();
void ClearHashTable();
void FreeHashTable();
HashEntry* ProbeHash(u32 sig);
// Starts loading the entry of sig into the cache, for a probe soon after.
inline void PrefetchHash(u32 sig) {
  if (HashTable) __builtin_prefetch(&HashTable[sig & (nHashEntries - 1)]);
}
// Score as stored (node-relative mate form) and as read back at nPly.
int ScoreToHash(int score, int ply);
int ScoreFromHash(int stored, int ply);
void StoreHash(u32 sig, int depth, int score, u8 bound, int ply, const Move* best);

// ---- Move ordering (ordering.cpp) --------------------------------------------------
struct KillerSlot {
  Move mvKiller1;
  i32 nKillerScore1;
  Move mvKiller2;
  i32 nKillerScore2;
};
constexpr int KILLER_SLOTS = 52;
extern i32 History[128][128];
extern KillerSlot Killers[KILLER_SLOTS];
extern int bFollowPV;
void ResetHistoryAndKillers();
void ResetKillers();
void ResetKillerScores();
void MarkMoves(Move* list, int count, int ply, const HashEntry* entry);
void MarkQuiesceMoves(Move* list, int count, int ply);
void SelectMove(Move* list, int count, int i);
void CreditHistory(const Move& move, int depth);
void SaveKiller(int ply, const Move& move, int value);

// ---- Alpha-beta (alphabeta.cpp) --------------------------------------------------------
constexpr int SEARCH_HISTORY_SIZE = GAME_HISTORY_SIZE + MAX_PLY + 2;
extern int nPly;
extern int nExtensions;
extern int nReductions;
extern int nQDepth;
extern int bNullAllowed;
extern int bRootFailLow;
extern int bRootFailHigh;
extern int nRootScore;
// The bound of the root line last printed: that of RootPV.
extern int nRootBound;
// The deepest ply this iteration has reached, quiescence included.
extern int nSelDepth;
// Positions the tablebases answered in this search.
extern u32 nTbHits;
// The search stops when the node count reaches this (0: no limit).
extern u32 nNodeLimit;
extern MoveList PlyMoves[MAX_PLY + 1];
extern Move SearchHistory[SEARCH_HISTORY_SIZE];
extern int nSearchHistory;
int Search(int nDepth, int nAlpha, int nBeta, Line* pLine, int bAfterNull);
int Quiesce(int nAlpha, int nBeta, Line* pLine, u8 sqLastTo);

// ---- Iterative deepening (think.cpp) ------------------------------------------------
// How far a root score can be trusted: exact, or only a bound from a window
// that failed or a search that stopped.
constexpr int BOUND_EXACT = 0;
constexpr int BOUND_LOWER = 1;  // failed high: the score is at least this
constexpr int BOUND_UPPER = 2;  // failed low: the score is at most this
// The result the engine stands by: the line of its best move, the depth of
// the iteration it comes from and its score. The last finished iteration's,
// unless an unfinished one has already replaced its best move.
struct SearchResult {
  int nDepth;  // 0: no result yet
  int nSelDepth;
  int nScore;
  int nBound;
  Line pv;
};
extern SearchResult BestResult;
extern int nPrevScore;
// The deepest iteration (MAX_PLY unless a GUI asks for less).
extern int nDepthLimit;
extern Line RootPV;
extern Line SavedPV;
int Think();
int SearchRoot(int nDepth);
// The window of an iteration after the first: 40 either side of the last score.
void AspirationWindow(int previous, int& alpha, int& beta);
int CheckTime();

