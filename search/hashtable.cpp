// The transposition table: one array of 16-byte single-slot entries indexed by
// the low bits of the position signature, allocated once at start-up and
// shared by the threads of a search.
//
// A slot is four 32-bit words, each read and written whole. The first is the
// signature XORed with the other three; a reader takes all four and gets the
// signature back only when they come from one write. A slot another thread
// was writing while it was read gives back something else and counts as
// empty. (The chance that a mix of two writes still gives back the signature
// is that of a signature collision, which the table accepts anyway.) Moves
// from the table are never played or made as they are: the search only uses
// them to order its own legal moves.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "search/search.h"

HashSlot* HashTable = nullptr;
u32 nHashEntries = 8388608;  // 128 MB
u16 wHashAge = 0;

namespace {

// Nothing has been stored since the last clear: clearing again can be
// skipped (a new game right after start-up, say).
std::atomic<bool> bHashClean{false};

void StoreWord(u32& word, u32 value) { __atomic_store_n(&word, value, __ATOMIC_RELAXED); }

HashSlot& SlotOf(u32 sig) { return HashTable[sig & (nHashEntries - 1)]; }

// Below this a second thread costs more than it saves.
constexpr size_t PARALLEL_CLEAR_BYTES = 32u << 20;
// The system hands memory over a page at a time (4 KB, or more).
constexpr size_t PAGE_BYTES = 4096;

// Does `work` (first, last) on the table's entries with as many threads as
// the search has, each its own share.
template <typename Work>
void ShareOut(u32 entries, Work work) {
  const size_t bytes = static_cast<size_t>(entries) * sizeof(HashSlot);
  const int threads = bytes < PARALLEL_CLEAR_BYTES ? 1 : std::max(1, nThreads);
  if (threads == 1) {
    work(size_t{0}, static_cast<size_t>(entries));
    return;
  }
  const size_t share = (static_cast<size_t>(entries) + threads - 1) / threads;
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i) {
    const size_t first = std::min(share * i, static_cast<size_t>(entries));
    const size_t last = std::min(first + share, static_cast<size_t>(entries));
    workers.emplace_back([work, first, last] { work(first, last); });
  }
  for (std::thread& worker : workers) worker.join();
}

void ZeroTable(HashSlot* table, u32 entries) {
  ShareOut(entries, [table](size_t first, size_t last) {
    std::memset(table + first, 0, (last - first) * sizeof(HashSlot));
  });
}

// A fresh table is all zero, but the system hands each page over only when
// it is first written: one write a page makes all of it ready now, while
// the GUI waits for the size to take effect, and not later under a search
// or the first clear.
void TouchTable(HashSlot* table, u32 entries) {
  ShareOut(entries, [table](size_t first, size_t last) {
    volatile char* bytes = reinterpret_cast<char*>(table);
    for (size_t at = first * sizeof(HashSlot); at < last * sizeof(HashSlot); at += PAGE_BYTES) bytes[at] = 0;
  });
}

// ---- A table made ready in the background ------------------------------------
// A new size takes its memory at once and has its pages touched by threads
// of their own, while the engine goes on with the table it has: the system
// may take seconds to hand over a large table (finding it large pages among
// memory in use), and none of that is spent in a command or under a search.
// The engine's thread puts the new table in place at a moment no search
// runs, once it is ready; the old one is freed by a thread of its own too.
constexpr int PREPARING_THREADS = 2;
// Touched between looks at whether the preparation is given up.
constexpr size_t PREPARED_STEP = 2u << 20;

struct PreparedTable {
  HashSlot* pTable = nullptr;
  u32 nEntries = 0;
};
PreparedTable Next;
std::thread Preparer;
std::mutex PreparedMutex;
std::condition_variable PreparedReady;
bool bNextReady = false;  // under PreparedMutex
std::atomic<bool> bGiveUpNext{false};
// Frees the table the last new one replaced.
std::thread Retirer;

size_t TableBytes(u32 entries) { return static_cast<size_t>(entries) * sizeof(HashSlot); }

// The preparer's work: every page of the new table written once, shared by
// a few threads, each looking every few megabytes whether to give up.
void TouchPreparedTable(HashSlot* table, u32 entries) {
  const size_t bytes = TableBytes(entries);
  const size_t share = (bytes / PREPARING_THREADS + PAGE_BYTES - 1) / PAGE_BYTES * PAGE_BYTES;
  std::vector<std::thread> workers;
  for (int i = 0; i < PREPARING_THREADS; ++i) {
    const size_t first = std::min(share * static_cast<size_t>(i), bytes);
    const size_t last = std::min(first + share, bytes);
    workers.emplace_back([table, first, last] {
      volatile char* memory = reinterpret_cast<char*>(table);
      for (size_t at = first; at < last; at += PAGE_BYTES) {
        if ((at - first) % PREPARED_STEP == 0 && bGiveUpNext.load(std::memory_order_relaxed)) break;
        memory[at] = 0;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::lock_guard<std::mutex> lock(PreparedMutex);
  bNextReady = true;
  PreparedReady.notify_all();
}

// The preparation under way, if any, is given up and its memory freed.
void GiveUpPreparedTable() {
  if (!Next.pTable) return;
  bGiveUpNext = true;
  if (Preparer.joinable()) Preparer.join();
  bGiveUpNext = false;
  FreeLargeMemory(Next.pTable, TableBytes(Next.nEntries));
  Next = PreparedTable{};
  bNextReady = false;
}

void RetireTable(HashSlot* table, u32 entries) {
  if (Retirer.joinable()) Retirer.join();
  if (!table) return;
  if (SYSTEM_THREADS) {
    Retirer = std::thread([table, entries] { FreeLargeMemory(table, TableBytes(entries)); });
  } else {
    FreeLargeMemory(table, TableBytes(entries));
  }
}

void Encode(HashSlot& slot, const HashEntry& entry) {
  const u32 w1 = entry.wAge | static_cast<u32>(static_cast<u16>(entry.nScore)) << 16;
  const u32 w2 = entry.wMoveFlags | static_cast<u32>(entry.bBound) << 16 | static_cast<u32>(entry.bDepth) << 24;
  const u32 w3 = entry.sqFrom | static_cast<u32>(entry.sqTo) << 8;
  StoreWord(slot.aWord[1], w1);
  StoreWord(slot.aWord[2], w2);
  StoreWord(slot.aWord[3], w3);
  StoreWord(slot.aWord[0], entry.uSig ^ w1 ^ w2 ^ w3);
}

}  // namespace

// The whole table is made ready at once: cleared here, its pages are all in
// memory before any search or clear needs them.
HashSlot* AllocHashTable() {
  const uint64_t bytes = static_cast<uint64_t>(nHashEntries) * sizeof(HashSlot);
  HashTable = bytes <= SIZE_MAX ? static_cast<HashSlot*>(AllocateLargeMemory(static_cast<size_t>(bytes))) : nullptr;
  if (HashTable) TouchTable(HashTable, nHashEntries);
  bHashClean = HashTable != nullptr;
  return HashTable;
}

int HashFullPermille() {
  if (!HashTable) return 0;
  const u32 sample = nHashEntries < 1000 ? nHashEntries : 1000;
  int used = 0;
  for (u32 i = 0; i < sample; ++i) {
    const HashEntry entry = DecodeHashSlot(HashTable[i]);
    used += entry.uSig != 0 && entry.wAge == wHashAge;
  }
  return static_cast<int>(used * 1000 / static_cast<int>(sample));
}

void ClearHashTable() {
  if (!HashTable || bHashClean) return;
  StopHelpers();
  ZeroTable(HashTable, nHashEntries);
  bHashClean = true;
}

void FreeHashTable() {
  StopHelpers();
  GiveUpPreparedTable();
  RetireTable(nullptr, 0);
  FreeLargeMemory(HashTable, TableBytes(nHashEntries));
  HashTable = nullptr;
  bHashClean = false;
}

bool PrepareHashTable(u32 entries) {
  if (Next.pTable && Next.nEntries == entries) return true;
  GiveUpPreparedTable();
  if (HashTable && entries == nHashEntries) return true;
  if (Retirer.joinable()) Retirer.join();  // its memory may be needed
  const uint64_t bytes = static_cast<uint64_t>(entries) * sizeof(HashSlot);
  HashSlot* table = bytes <= SIZE_MAX ? static_cast<HashSlot*>(AllocateLargeMemory(static_cast<size_t>(bytes))) : nullptr;
  if (!table) return false;
  Next = PreparedTable{table, entries};
  bNextReady = false;
  // A system without threads hands its memory over ready (a WebAssembly
  // engine clears its heap at once).
  if (SYSTEM_THREADS) {
    Preparer = std::thread(TouchPreparedTable, table, entries);
  } else {
    bNextReady = true;
  }
  return true;
}

u32 HashTableTargetEntries() { return Next.pTable ? Next.nEntries : nHashEntries; }

bool TakePreparedHashTable(int waitMs) {
  if (!Next.pTable) return true;
  {
    std::unique_lock<std::mutex> lock(PreparedMutex);
    if (waitMs < 0) {
      PreparedReady.wait(lock, [] { return bNextReady; });
    } else {
      PreparedReady.wait_for(lock, std::chrono::milliseconds(waitMs), [] { return bNextReady; });
    }
    if (!bNextReady) return false;
  }
  if (Preparer.joinable()) Preparer.join();
  StopHelpers();
  RetireTable(HashTable, nHashEntries);
  HashTable = Next.pTable;
  nHashEntries = Next.nEntries;
  bHashClean = true;
  Next = PreparedTable{};
  bNextReady = false;
  return true;
}

HashEntry HashSlotEntry(u32 index) { return DecodeHashSlot(HashTable[index & (nHashEntries - 1)]); }

// Mate scores are kept relative to the node that stored them, so that the
// same entry read at another distance from the root gives the right mate.
int ScoreToHash(int score, int ply) {
  if (score > MATE_BOUND) return score + ply;
  if (score < -MATE_BOUND) return score - ply;
  return score;
}

int ScoreFromHash(int stored, int ply) {
  if (stored >= MATE_BOUND) return stored - ply;
  if (stored < -MATE_BOUND) return stored + ply;
  return stored;
}

void StoreHash(u32 sig, int depth, int score, u8 bound, int ply, const Move* best) {
  if (!HashTable) return;
  HashSlot& slot = SlotOf(sig);
  if (bHashClean.load(std::memory_order_relaxed)) bHashClean.store(false, std::memory_order_relaxed);
  HashEntry entry = DecodeHashSlot(slot);
  // A deeper entry of another position survives, unless it is an old exact
  // entry or a bound that an exact result replaces.
  if (entry.bDepth > depth && entry.uSig != sig) {
    if (entry.bBound == HASH_EXACT && entry.bDepth + entry.wAge + 10 >= depth + wHashAge) return;
    if ((entry.bBound == HASH_UPPER || entry.bBound == HASH_LOWER) && bound != HASH_EXACT) return;
  }
  entry.uSig = sig;
  entry.wAge = wHashAge;
  entry.bDepth = static_cast<u8>(depth);
  entry.bBound = bound;
  // A node stopped before any move raised its alpha stores the full-window
  // bound; keep it inside the 16-bit field instead of letting it wrap into a
  // mate score of the other sign.
  int stored = ScoreToHash(score, ply);
  if (stored > INT16_MAX) stored = INT16_MAX;
  if (stored < INT16_MIN) stored = INT16_MIN;
  entry.nScore = static_cast<int16_t>(stored);
  if (best) {
    entry.sqFrom = best->sqFrom;
    entry.sqTo = best->sqTo;
    entry.wMoveFlags = best->wFlags;
  }
  Encode(slot, entry);
}
