// The signature key of a piece on a square: the Zobrist value of its colour
// and type on the square's 0..63 number.
#pragma once
#include "position/board.h"
#include "position/zobrist_keys.h"

inline u32 PieceKey(u8 cell, int sq) {
  const int index = (PieceColor(cell) == BLACK ? 6 : 0) + PieceType(cell);
  return ZobristPiece[index][Square64(sq)];
}
