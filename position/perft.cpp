// Leaf count of the legal move tree, for testing the move generator.
#include "position/board.h"

uint64_t Perft(Board& board, u8 side, int depth) {
  if (depth < 1) return 0;
  // The last ply only needs the number of legal moves.
  if (depth == 1) return static_cast<uint64_t>(CountLegalMovesOnBitboards(board, side));
  Move list[MAX_MOVES];
  u16 count = 0;
  // Perft starts from a playable position and plays legal moves only.
  GenerateMovesInPlay(board, list, count, side, 0);
  if (depth == 2) return CountRepliesOnBitboards(board, side, list, count);
  const u8 other = side ^ COLOR_MASK;
  uint64_t total = 0;
  for (int i = 0; i < count; ++i) {
    MakeMove(list[i], board);
    total += Perft(board, other, depth - 1);
    UnmakeMove(list[i], board);
  }
  return total;
}
