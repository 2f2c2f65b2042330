// The transposition table: one array of 16-byte single-slot entries indexed by
// the low bits of the position signature, allocated once at start-up.
#include <cstdlib>
#include <cstring>

#include "search/search.h"

HashEntry* HashTable = nullptr;
u32 nHashEntries = 8388608;  // 128 MB
u16 wHashAge = 0;

namespace {
// Nothing has been stored since the last clear: clearing again can be
// skipped (a new game right after start-up, say).
bool bHashClean = false;
}  // namespace

HashEntry* AllocHashTable() {
  const uint64_t bytes = static_cast<uint64_t>(nHashEntries) * sizeof(HashEntry);
  // calloc hands out zeroed pages, so the new table is already clear.
  HashTable = bytes <= SIZE_MAX ? static_cast<HashEntry*>(std::calloc(static_cast<size_t>(bytes), 1)) : nullptr;
  bHashClean = HashTable != nullptr;
  return HashTable;
}

int HashFullPermille() {
  if (!HashTable) return 0;
  const u32 sample = nHashEntries < 1000 ? nHashEntries : 1000;
  int used = 0;
  for (u32 i = 0; i < sample; ++i) used += HashTable[i].uSig != 0 && HashTable[i].wAge == wHashAge;
  return static_cast<int>(used * 1000 / static_cast<int>(sample));
}

void ClearHashTable() {
  if (!HashTable || bHashClean) return;
  std::memset(HashTable, 0, static_cast<size_t>(nHashEntries) * sizeof(HashEntry));
  bHashClean = true;
}

void FreeHashTable() {
  std::free(HashTable);
  HashTable = nullptr;
  bHashClean = false;
}

HashEntry* ProbeHash(u32 sig) {
  if (!HashTable) return nullptr;
  HashEntry* entry = &HashTable[sig & (nHashEntries - 1)];
  return entry->uSig == sig ? entry : nullptr;
}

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
  HashEntry& slot = HashTable[sig & (nHashEntries - 1)];
  bHashClean = false;
  // A deeper entry of another position survives, unless it is an old exact
  // entry or a bound that an exact result replaces.
  if (slot.bDepth > depth && slot.uSig != sig) {
    if (slot.bBound == HASH_EXACT && slot.bDepth + slot.wAge + 10 >= depth + wHashAge) return;
    if ((slot.bBound == HASH_UPPER || slot.bBound == HASH_LOWER) && bound != HASH_EXACT) return;
  }
  slot.uSig = sig;
  slot.wAge = wHashAge;
  slot.bDepth = static_cast<u8>(depth);
  slot.bBound = bound;
  // A node stopped before any move raised its alpha stores the full-window
  // bound; keep it inside the 16-bit field instead of letting it wrap into a
  // mate score of the other sign.
  int stored = ScoreToHash(score, ply);
  if (stored > INT16_MAX) stored = INT16_MAX;
  if (stored < INT16_MIN) stored = INT16_MIN;
  slot.nScore = static_cast<int16_t>(stored);
  if (best) {
    slot.sqFrom = best->sqFrom;
    slot.sqTo = best->sqTo;
    slot.wMoveFlags = best->wFlags;
  }
}
