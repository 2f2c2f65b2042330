// Everything a move may touch, taken before and compared after: the board
// and the material counters it carries.
#pragma once
#include <cstring>

#include "position/board.h"

struct Snapshot {
  Board board;
  i32 white, black, pieces;
  i32 counts[2][6];
};

inline Snapshot Take(const Board& board) {
  Snapshot s;
  s.board = board;
  s.white = Material(board, 0);
  s.black = Material(board, 1);
  s.pieces = PieceTotal(board);
  for (int ci = 0; ci < 2; ++ci) {
    for (int type = KING; type <= PAWN; ++type) s.counts[ci][type] = PieceCount(board, ci, type);
  }
  return s;
}

// Off-board cells that carry state: the position's and its material's.
inline bool IsStateCell(int i) {
  return (i >= CELL_KING && i <= CELL_FIFTY) || (i >= CELL_SIG && i < CELL_SIG + 4) ||
         (i >= CELL_MATERIAL && i <= CELL_PIECES) || (i >= CELL_PIECE_COUNT && i < CELL_PIECE_COUNT + 6) ||
         (i >= CELL_PIECE_COUNT + 16 && i < CELL_PIECE_COUNT + 22);
}

inline bool SameState(const Snapshot& a, const Snapshot& b) {
  return std::memcmp(a.board.aCell, b.board.aCell, sizeof a.board.aCell) == 0 && a.white == b.white &&
         a.black == b.black && a.pieces == b.pieces && std::memcmp(a.counts, b.counts, sizeof a.counts) == 0;
}
