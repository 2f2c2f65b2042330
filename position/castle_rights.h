// The castling rights a move loses by where it starts or ends: a king or rook
// leaving home, or a rook captured in its corner.
#pragma once
#include "position/board.h"

constexpr u8 RightsLostOn(int sq) {
  switch (sq) {
    case SQ_A1: return CASTLE_WQ;
    case SQ_E1: return CASTLE_WQ | CASTLE_WK;
    case SQ_H1: return CASTLE_WK;
    case SQ_A8: return CASTLE_BQ;
    case SQ_E8: return CASTLE_BQ | CASTLE_BK;
    case SQ_H8: return CASTLE_BK;
    default: return 0;
  }
}

struct RightsTable {
  u8 a[128];
};
constexpr RightsTable BuildRightsTable() {
  RightsTable t{};
  for (int sq = 0; sq < 128; ++sq) t.a[sq] = RightsLostOn(sq);
  return t;
}
inline constexpr RightsTable CastleLoss = BuildRightsTable();
