// Leaf count of the legal move tree, for testing the move generator.
#include "position/board.h"

uint64_t Perft(int depth) {
  if (depth < 1) return 0;
  // The last ply only needs the number of legal moves.
  if (depth == 1) return static_cast<uint64_t>(CountLegalMovesOnBitboards(SearchBoard, nSearchSide));
  Move list[MAX_MOVES];
  u16 count = 0;
  // Perft starts from a playable position and plays legal moves only.
  GenerateMovesInPlay(SearchBoard, list, count, nSearchSide, 0);
  if (depth == 2) return CountRepliesOnBitboards(SearchBoard, nSearchSide, list, count);
  uint64_t total = 0;
  for (int i = 0; i < count; ++i) {
    MakeMove(list[i], SearchBoard);
    nSearchSide ^= COLOR_MASK;
    total += Perft(depth - 1);
    UnmakeMove(list[i], SearchBoard);
    nSearchSide ^= COLOR_MASK;
  }
  return total;
}
