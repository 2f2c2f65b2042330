// Everything a move may touch, taken before and compared after: the board
// and the material counters beside it.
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
  s.white = twWhite;
  s.black = twBlack;
  s.pieces = nPieces;
  std::memcpy(s.counts, nPieceCount, sizeof s.counts);
  return s;
}

inline bool SameState(const Snapshot& a, const Snapshot& b) {
  return std::memcmp(a.board.aCell, b.board.aCell, sizeof a.board.aCell) == 0 && a.white == b.white &&
         a.black == b.black && a.pieces == b.pieces && std::memcmp(a.counts, b.counts, sizeof a.counts) == 0;
}
