// The book moves of a position and the choice among them.
#include "book/polyglot.h"

#include <vector>

#include "book/polyglot_move.h"

namespace {

// More entries under one key than a position has moves only when moves
// repeat; the rest would only add to weights already listed.
constexpr int MAX_ENTRIES_READ = 4 * MAX_MOVES;

int AddBookMove(PolyglotChoice* out, int count, int max, const Move& move, const PolyglotEntry& entry) {
  for (int i = 0; i < count; ++i) {
    if (out[i].wBookMove == entry.wMove) {
      out[i].uWeight += entry.wWeight;
      return count;
    }
  }
  if (count >= max) return count;
  out[count] = PolyglotChoice{move, entry.wMove, entry.wWeight, 0};
  return count + 1;
}

// Nearest whole percent, halves rounded up.
void SetShares(PolyglotChoice* moves, int count) {
  uint64_t total = 0;
  for (int i = 0; i < count; ++i) total += moves[i].uWeight;
  for (int i = 0; i < count; ++i) {
    moves[i].nPercent = total ? static_cast<int>((200 * uint64_t{moves[i].uWeight} + total) / (2 * total)) : 0;
  }
}

int HeaviestMove(const PolyglotChoice* moves, int count) {
  int best = -1;
  u32 bestWeight = 0;
  for (int i = 0; i < count; ++i) {
    if (moves[i].uWeight > bestWeight) {
      best = i;
      bestWeight = moves[i].uWeight;
    }
  }
  return best;
}

}  // namespace

int PolyglotMoves(const PolyglotBook& book, const Board& board, u8 side, PolyglotChoice* out, int max) {
  std::vector<PolyglotEntry> entries(MAX_ENTRIES_READ);
  const int found = FindPolyglotEntries(book, PolyglotKey(board, side), entries.data(), MAX_ENTRIES_READ);
  if (found == 0) return 0;
  PolyglotMoveTable table;
  BuildPolyglotMoveTable(board, side, table);
  int count = 0;
  for (int i = 0; i < found; ++i) {
    const int legal = FindPolyglotMove(table, entries[i].wMove);
    if (legal >= 0) count = AddBookMove(out, count, max, table.aMoves[legal], entries[i]);
  }
  SetShares(out, count);
  return count;
}

int ChoosePolyglotMove(const PolyglotChoice* moves, int count, bool bestOnly, uint64_t random) {
  if (bestOnly) return HeaviestMove(moves, count);
  uint64_t total = 0;
  for (int i = 0; i < count; ++i) total += moves[i].uWeight;
  if (total == 0) return -1;
  // A point on the line of all weights laid end to end: a move of weight 0
  // covers none of it.
  const uint64_t point = random % total;
  uint64_t end = 0;
  for (int i = 0; i < count; ++i) {
    end += moves[i].uWeight;
    if (point < end) return i;
  }
  return -1;
}

uint64_t NextPolyglotRandom(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}
