// The search: iterative deepening, alpha-beta with quiescence, move ordering,
// transposition table and search output.
#pragma once
#include "position/board.h"
#include "position/scores.h"
#include "search/control.h"
#include "search/search_thread.h"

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
// A table of `entries` made ready beside the one in use: its memory is taken
// now and its pages are touched by threads of their own, so that neither the
// command that asks for it nor a search waits for the system. False when the
// memory cannot be had: nothing changes then. A preparation of another size
// is given up; the size in use needs none. Called by the engine's thread.
bool PrepareHashTable(u32 entries);
// The entries the table will have: the prepared table's, else those in use.
u32 HashTableTargetEntries();
// Puts the prepared table in place of the one in use once it is ready,
// waiting up to `waitMs` for it (-1: as long as it takes); the old one is
// freed in the background. Called while no search runs. True when no
// prepared table is left waiting.
bool TakePreparedHashTable(int waitMs);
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
// Each word is read whole, in no particular order with the others: the
// compiler's own atomic access, which std::atomic_ref stands on and which
// every compiler of the engine has (not every C++ library has atomic_ref).
inline u32 LoadHashWord(HashSlot& slot, int i) { return __atomic_load_n(&slot.aWord[i], __ATOMIC_RELAXED); }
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
// Each search thread orders its moves with its own tables.
void ResetHistoryAndKillers(SearchThread& t);
void ResetKillers(SearchThread& t);
void ResetKillerScores(SearchThread& t);
void MarkMoves(SearchThread& t, Move* list, int count, const HashEntry* entry);
void MarkQuiesceMoves(SearchThread& t, Move* list, int count);
void SelectMove(Move* list, int count, int i);
void CreditHistory(SearchThread& t, const Move& move, int depth);
void SaveKiller(SearchThread& t, const Move& move, int value);

// ---- Alpha-beta (alphabeta.cpp) --------------------------------------------------------
int Search(SearchThread& t, int nDepth, int nAlpha, int nBeta, Line* pLine, int bAfterNull);
int Quiesce(SearchThread& t, int nAlpha, int nBeta, Line* pLine, u8 sqLastTo);

// ---- Iterative deepening (think.cpp) ------------------------------------------------
// The deepest iteration (MAX_PLY unless a GUI asks for less).
extern int nDepthLimit;
int Think();
// One iteration on the game position, by the engine's own thread.
int SearchRoot(int nDepth);
// One iteration on a position given whole: the board with its side to move,
// the game record that led to it, and the root moves left out.
int SearchPosition(SearchThread& t, int nDepth, const Board& board, u8 side, const Move* history, int moves,
                   const MoveList& excluded);
// The window of an iteration after the first: 40 either side of the last score.
void AspirationWindow(int previous, int& alpha, int& beta);
int CheckTime(const SearchThread& t);


// ---- Playing at a chosen strength (strength.cpp) -------------------------------------
// The levels a GUI may choose (UCI_Elo), with the limit on (UCI_LimitStrength).
// They hold for the engine's own moves; pondering and analysis stay at full
// strength.
constexpr int MIN_LIMIT_ELO = 1000;
constexpr int MAX_LIMIT_ELO = 2000;
constexpr int DEFAULT_LIMIT_ELO = 1500;
extern int bLimitStrength;
extern int nLimitElo;
// The GUI asks what the position holds rather than for the engine's move in
// a game (UCI's go without a player's clock, or infinite): the search runs
// at full strength whatever the level.
extern int bAnalysisRequest;
struct StrengthPlan {
  u32 nNodes;   // the nodes a move may search (the iteration that reaches them is finished)
  int nLines;   // the lines searched to choose among
  int nSpread;  // how far below the best line a chosen line may score (centipawns)
  int nShortSighted;  // the share of moves, in percent, that follow short exchanges only
  int nCareless;      // the share of moves, in percent, that overlook some replies that take
};
StrengthPlan PlanForElo(int elo);
// A short-sighted move follows a capture and the recapture on a square, no
// further.
constexpr int SHORT_SIGHT_CAPTURES = 2;
// The captures on one square in a row the quiescence search follows for this
// move (0: all).
int ExchangeLimitForMove(const StrengthPlan& plan);
// Whether this move is a careless one: it sees the replies that take with a
// pawn, take the queen or take the piece it moves, and no other capture.
bool CarelessMove(const StrengthPlan& plan);
// Of the lines of the position `root`, sorted best first, the index of the
// one a player of the level plays: a mate found is always played, a line
// into a mate never, nor one that ends with less material than the best
// line keeps.
int ChooseLineForStrength(const Board& root, const SearchResult* lines, int count, int spread);
// The time a move at a level takes of a budget: a natural share, varied.
u32 PaceForStrength(u32 budget);
// Seeds the levels' draws: from the system at start-up, with a fixed seed in
// tests.
void SeedStrength(uint64_t seed);

// ---- Helper threads (helpers.cpp) --------------------------------------------------
// Raised while the engine's thread stops its helpers.
extern std::atomic<bool> bHelpersStop;
inline bool HelpersStopping() { return bHelpersStop.load(std::memory_order_relaxed); }
// With nThreads above one, the helpers search the game position alongside
// the engine's own search, sharing the table: they print nothing, read no
// input, and stop when it stops. Both are called by the engine's thread.
void StartHelpers();
// The helpers stop now, without waiting for them: the move goes out at
// once, and whatever they read next (the table, the tablebases, a new
// position) waits for StopHelpers first.
void LetHelpersStop();
// As many helper threads as nThreads asks for, waiting for a search; called
// by the engine's thread while no search runs.
void PrepareHelperThreads();
void StopHelpers();
// The helpers' threads end (before the program does).
void EndHelperThreads();
// Called by a helper at its polls: makes its node count seen.
void ReportHelperProgress(SearchThread& t);
// Nodes and tablebase answers of the helpers in this search so far; a new
// search forgets those of the last one.
void ForgetHelperCounts();
uint64_t HelperNodes();
u32 HelperTablebaseHits();
// The deepest ply the helpers' iterations have reached so far.
int HelperSelDepth();

// ---- The result of several threads (results.cpp) -----------------------------------
// A search with `helpers` helpers whose results count starts (0: none count);
// called by the engine's thread before the helpers start.
void StartPostedResults(int helpers);
void EndPostedResults();
// A helper's finished iteration.
void PostResult(int helper, const SearchResult& result);
// Whether the engine's own thread shows its line of this depth and score:
// when no helper has posted a better result. When one has, that is shown
// instead (unless it has been already). `side` is the side to move at the
// root.
bool OwnLineStands(int depth, int score, u8 side);
// At the engine's thread's polls: a helper's newly posted result is shown
// when it is better than the line shown last. `side` is the side to move at
// the root.
void ShowNewPostedResult(u8 side);
// At the end of the search: the best result of all threads becomes the
// engine's thread's, its line and best move. False when its own stands.
bool AdoptBestResult(SearchThread& t);
