// The search: iterative deepening, alpha-beta with quiescence, move ordering,
// transposition table and search output.
#pragma once
#include "position/board.h"
#include "position/scores.h"
#include "search/control.h"

// ---- Transposition table (hashtable.cpp) ---------------------------------------
constexpr u8 HASH_UPPER = 0x10;
constexpr u8 HASH_LOWER = 0x20;
constexpr u8 HASH_EXACT = 0x40;

// An entry as the search sees it.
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

// An entry as the table keeps it: four words. The search's threads share the
// table and read and write its slots at the same time, each word whole; the
// first word is the signature XORed with the other three, so a slot read
// while another thread was writing it does not give back the signature and
// is not used.
struct HashSlot {
  u32 aWord[4];
};
static_assert(sizeof(HashSlot) == sizeof(HashEntry));

extern HashSlot* HashTable;
extern u32 nHashEntries;
extern u16 wHashAge;
// A cleared table of nHashEntries entries; null when there is no memory.
HashSlot* AllocHashTable();
// Entries of this search among the first thousand, per thousand.
int HashFullPermille();
// Clearing and freeing the table stop the helper threads first.
void ClearHashTable();
void FreeHashTable();
// The entry of words read from a slot, with this signature.
inline HashEntry EntryOfWords(u32 sig, u32 w1, u32 w2, u32 w3) {
  HashEntry entry;
  entry.uSig = sig;
  entry.wAge = static_cast<u16>(w1);
  entry.nScore = static_cast<int16_t>(w1 >> 16);
  entry.wMoveFlags = static_cast<u16>(w2);
  entry.bBound = static_cast<u8>(w2 >> 16);
  entry.bDepth = static_cast<u8>(w2 >> 24);
  entry.sqFrom = static_cast<u8>(w3);
  entry.sqTo = static_cast<u8>(w3 >> 8);
  return entry;
}
inline u32 LoadHashWord(HashSlot& slot, int i) {
  return std::atomic_ref<u32>(slot.aWord[i]).load(std::memory_order_relaxed);
}
// Reads a slot whole: the entry it holds, its signature taken out of the
// first word.
inline HashEntry DecodeHashSlot(HashSlot& slot) {
  const u32 w1 = LoadHashWord(slot, 1), w2 = LoadHashWord(slot, 2), w3 = LoadHashWord(slot, 3);
  return EntryOfWords(LoadHashWord(slot, 0) ^ w1 ^ w2 ^ w3, w1, w2, w3);
}
// The entry of the position with this signature, when the table holds one:
// copied into `entry`.
inline bool ReadHashEntry(u32 sig, HashEntry& entry) {
  if (!HashTable) return false;
  HashSlot& slot = HashTable[sig & (nHashEntries - 1)];
  const u32 w1 = LoadHashWord(slot, 1), w2 = LoadHashWord(slot, 2), w3 = LoadHashWord(slot, 3);
  if ((LoadHashWord(slot, 0) ^ w1 ^ w2 ^ w3) != sig) return false;
  entry = EntryOfWords(sig, w1, w2, w3);
  return true;
}
// The same as a pointer to this thread's copy, valid until its next probe;
// null when the table holds no entry for the position.
const HashEntry* ProbeHash(u32 sig);
// Whatever the slot at this index holds, its signature included.
HashEntry HashSlotEntry(u32 index);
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
// Each search thread orders its moves with its own tables.
extern thread_local constinit i32 History[128][128];
extern thread_local constinit KillerSlot Killers[KILLER_SLOTS];
extern thread_local constinit int bFollowPV;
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
// Everything a search writes while it runs belongs to its thread.
extern thread_local constinit int nPly;
extern thread_local constinit int nExtensions;
extern thread_local constinit int nReductions;
extern thread_local constinit int nQDepth;
extern thread_local constinit int bNullAllowed;
extern thread_local constinit int bRootFailLow;
extern thread_local constinit int bRootFailHigh;
extern thread_local constinit int nRootScore;
// The bound of the root line last printed: that of RootPV.
extern thread_local constinit int nRootBound;
// The deepest ply this iteration has reached, quiescence included.
extern thread_local constinit int nSelDepth;
// Positions the tablebases answered in this search.
extern thread_local constinit u32 nTbHits;
// The search stops when the node count reaches this (0: no limit).
extern thread_local constinit u32 nNodeLimit;
extern thread_local constinit MoveList PlyMoves[MAX_PLY + 1];
extern thread_local constinit Move SearchHistory[SEARCH_HISTORY_SIZE];
extern thread_local constinit int nSearchHistory;
// The root prints each move's line as it is found (the engine's own thread,
// searching for one line).
extern thread_local constinit int bShowRootLines;
int Search(int nDepth, int nAlpha, int nBeta, Line* pLine, int bAfterNull);
int Quiesce(int nAlpha, int nBeta, Line* pLine, u8 sqLastTo);

// ---- Iterative deepening (think.cpp) ------------------------------------------------
// The result the engine stands by: the line of its best move, the depth of
// the iteration it comes from and its score. The last finished iteration's,
// unless an unfinished one has already replaced its best move.
extern thread_local constinit SearchResult BestResult;
extern thread_local constinit int nPrevScore;
// The deepest iteration (MAX_PLY unless a GUI asks for less).
extern int nDepthLimit;
extern thread_local constinit Line RootPV;
extern thread_local constinit Line SavedPV;
int Think();
// One iteration on the game position, by the engine's own thread.
int SearchRoot(int nDepth);
// One iteration on a position given whole: the board with its side to move,
// the game record that led to it, and the root moves left out.
int SearchPosition(int nDepth, const Board& board, u8 side, const Move* history, int moves,
                   const MoveList& excluded);
// The root moves this thread's search leaves out: the GUI's, and in an
// iteration that finds several lines the first moves of those found.
extern thread_local constinit MoveList RootExclusions;
// The window of an iteration after the first: 40 either side of the last score.
void AspirationWindow(int previous, int& alpha, int& beta);
int CheckTime();


// ---- Helper threads (helpers.cpp) --------------------------------------------------
// The thread a search runs on: 0 for the engine's own thread, which reads
// input, keeps the clock and prints; 1 and up for its helpers.
extern thread_local constinit int nSearchThread;
// Raised while the engine's thread stops its helpers.
extern std::atomic<bool> bHelpersStop;
inline bool HelpersStopping() { return bHelpersStop.load(std::memory_order_relaxed); }
// With nThreads above one, the helpers search the game position alongside
// the engine's own search, sharing the table: they print nothing, read no
// input, and stop when it stops. Both are called by the engine's thread.
void StartHelpers();
void StopHelpers();
// The helpers' threads end (before the program does).
void EndHelperThreads();
// Called by a helper at its polls: makes its node count seen.
void ReportHelperProgress();
// Nodes and tablebase answers of the helpers in this search so far; a new
// search forgets those of the last one.
void ForgetHelperCounts();
uint64_t HelperNodes();
u32 HelperTablebaseHits();
