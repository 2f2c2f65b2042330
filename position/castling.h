// Castling by either rule set: where the king and its rook stand before and
// after, and the rights a move loses. In normal chess the rooks castle from
// the corners. A Chess960 board keeps the squares of its castling rooks in
// cells of its own (board.h), written when the position is set up and never
// changed by a move, so every copy of the board castles alike. Either way
// the king ends on the g- or c-file and the rook beside it on the f- or
// d-file of their rank, wherever they started.
#pragma once
#include <bit>

#include "position/board.h"
#include "position/castle_rights.h"

// 0..3 for CASTLE_WK, CASTLE_WQ, CASTLE_BK and CASTLE_BQ.
constexpr int RightIndex(u8 right) { return std::countr_zero(right); }

constexpr u8 ColorRights(u8 color) {
  return color == WHITE ? (CASTLE_WK | CASTLE_WQ) : (CASTLE_BK | CASTLE_BQ);
}

// The right a castling move of `color` uses (flags: MF_CASTLE_K or MF_CASTLE_Q).
constexpr u8 CastleRight(u8 color, u16 flags) {
  const u8 right = (flags & MF_CASTLE_K) ? CASTLE_WK : CASTLE_WQ;
  return color == WHITE ? right : static_cast<u8>(right << 2);
}

// The king's square after castling, on the rank of its square now.
constexpr int CastleKingTarget(int sqKing, u16 flags) { return (sqKing & 0x70) + ((flags & MF_CASTLE_K) ? 6 : 2); }

// The rook's square after castling.
constexpr int CastleRookTarget(int sqKing, u16 flags) { return (sqKing & 0x70) + ((flags & MF_CASTLE_K) ? 5 : 3); }

// Normal chess castles with the rooks in the corners, by right.
inline constexpr u8 RightCorner[4] = {SQ_H1, SQ_A1, SQ_H8, SQ_A8};

// The square the rook that castles with `right` starts from.
inline int CastleRookHome(const Board& board, u8 right) {
  const int i = RightIndex(right);
  return IsChess960Board(board) ? board.aCell[CELL_CASTLE_ROOK + i] : RightCorner[i];
}

// Chess960: a king move loses both rights of its colour; a move that starts
// or ends on a castling rook's square loses that rook's right.
inline u8 Chess960RightsLost(const Board& board, int from, int to, u8 mover) {
  u8 lost = PieceType(mover) == KING ? ColorRights(PieceColor(mover)) : 0;
  for (int i = 0; i < 4; ++i) {
    const int home = board.aCell[CELL_CASTLE_ROOK + i];
    if (home == from || home == to) lost |= static_cast<u8>(1 << i);
  }
  return lost;
}

// The rights left after `mover` goes from `from` to `to` on this board.
inline u8 RightsAfterMove(const Board& board, int from, int to, u8 mover) {
  const u8 rights = CastleRights(board);
  if (!IsChess960Board(board)) return static_cast<u8>(rights & ~(CastleLoss.a[from] | CastleLoss.a[to]));
  return static_cast<u8>(rights & ~Chess960RightsLost(board, from, to, mover));
}
