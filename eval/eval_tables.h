// Square tables and margins of the static evaluation.
//
// Every square table is written once, from White's side, as the board looks
// from White's chair: the first row is rank 8, the last rank 1. A white piece
// on row r, file f reads [r][f]; a black piece reads the mirrored row
// [7 - r][f], so that a black piece on rank 7 scores what a white piece on
// rank 2 scores.
#pragma once
#include "position/board.h"

typedef i32 SquareTable[8][8];

// Lazy exits: material alone this far outside the window decides the result.
constexpr i32 LAZY_MARGIN_EARLY = 950;
// The same after the board scan, before the king and general terms.
constexpr i32 LAZY_MARGIN_LATE = 500;
// A side's pieces without pawns worth at most this let the other king out.
constexpr i32 ENDGAME_MATERIAL = 1320;

// The value of a square table for a piece of the given colour index
// (0 white, 1 black) on the given row and file.
constexpr i32 TableValue(const SquareTable& table, int colorIndex, int row, int file) {
  return table[colorIndex == 0 ? row : 7 - row][file];
}

// Pawns: advance, and advance in the centre most of all.
inline constexpr SquareTable PawnTable = {
    {0, 0, 0, 0, 0, 0, 0, 0},          // 8
    {15, 20, 25, 30, 30, 25, 20, 15},  // 7
    {10, 15, 20, 25, 25, 20, 15, 10},  // 6
    {5, 10, 15, 20, 20, 15, 10, 5},    // 5
    {3, 7, 10, 15, 15, 10, 7, 3},      // 4
    {2, 4, 7, 10, 10, 7, 4, 2},        // 3
    {0, 0, 0, 0, 0, 0, 0, 0},          // 2
    {0, 0, 0, 0, 0, 0, 0, 0},          // 1
};

// Knights: central squares, never the rim.
inline constexpr SquareTable KnightTable = {
    {-12, -8, -4, -2, -2, -4, -8, -12},  // 8
    {-8, 0, 0, 4, 4, 0, 0, -8},          // 7
    {-4, 0, 4, 8, 8, 4, 0, -4},          // 6
    {-2, 6, 8, 12, 12, 8, 6, -2},        // 5
    {-2, 4, 8, 12, 12, 8, 4, -2},        // 4
    {-4, 2, 6, 10, 10, 6, 2, -4},        // 3
    {-8, 0, 2, 2, 2, 2, 0, -8},          // 2
    {-12, -8, -4, -2, -2, -4, -8, -12},  // 1
};

// A knight on a square that a pawn defends and no enemy pawn can chase it
// from. Only ranks 6 and 5 are reached by the outpost rule (ranks 3 and 4 for
// Black through the mirror); rank 4 is kept for completeness of the picture.
inline constexpr SquareTable KnightOutpostTable = {
    {0, 0, 0, 0, 0, 0, 0, 0},     // 8
    {0, 0, 0, 0, 0, 0, 0, 0},     // 7
    {0, 0, 4, 6, 6, 4, 0, 0},     // 6
    {0, 2, 6, 12, 12, 6, 2, 0},   // 5
    {0, 2, 6, 10, 10, 6, 2, 0},   // 4
    {0, 0, 0, 0, 0, 0, 0, 0},     // 3
    {0, 0, 0, 0, 0, 0, 0, 0},     // 2
    {0, 0, 0, 0, 0, 0, 0, 0},     // 1
};

// Bishops: long diagonals and the centre; out of the back-rank corners.
inline constexpr SquareTable BishopTable = {
    {-20, -15, -10, -10, -10, -10, -15, -20},  // 8
    {-15, 7, 5, 4, 4, 5, 7, -15},              // 7
    {-10, 5, 10, 8, 8, 10, 5, -10},            // 6
    {-10, 4, 8, 14, 14, 8, 4, -10},            // 5
    {-10, 4, 8, 14, 14, 8, 4, -10},            // 4
    {-10, 5, 10, 8, 8, 10, 5, -10},            // 3
    {-20, 7, 5, 4, 4, 5, 7, -20},              // 2
    {-25, -20, -15, -10, -10, -15, -20, -25},  // 1
};

// Rooks: the seventh rank.
inline constexpr SquareTable RookTable = {
    {0, 0, 0, 0, 0, 0, 0, 0},          // 8
    {20, 20, 25, 30, 30, 25, 20, 20},  // 7
    {0, 0, 0, 0, 0, 0, 0, 0},          // 6
    {0, 0, 0, 0, 0, 0, 0, 0},          // 5
    {0, 0, 0, 0, 0, 0, 0, 0},          // 4
    {0, 0, 0, 0, 0, 0, 0, 0},          // 3
    {0, 0, 0, 0, 0, 0, 0, 0},          // 2
    {0, 0, 0, 0, 0, 0, 0, 0},          // 1
};

// Queens: anywhere but a corner.
inline constexpr SquareTable QueenTable = {
    {-10, 0, 0, 0, 0, 0, 0, -10},  // 8
    {0, 0, 0, 0, 0, 0, 0, 0},      // 7
    {0, 0, 0, 0, 0, 0, 0, 0},      // 6
    {0, 0, 0, 0, 0, 0, 0, 0},      // 5
    {0, 0, 0, 0, 0, 0, 0, 0},      // 4
    {0, 0, 0, 0, 0, 0, 0, 0},      // 3
    {0, 0, 0, 0, 0, 0, 0, 0},      // 2
    {-10, 0, 0, 0, 0, 0, 0, -10},  // 1
};

// The king while the opponent still has attacking pieces: castled, behind
// its pawns.
inline constexpr SquareTable KingMiddleTable = {
    {-40, -40, -40, -40, -40, -40, -40, -40},  // 8
    {-40, -40, -40, -40, -40, -40, -40, -40},  // 7
    {-40, -40, -40, -40, -40, -40, -40, -40},  // 6
    {-40, -40, -40, -40, -40, -40, -40, -40},  // 5
    {-40, -40, -40, -40, -40, -40, -40, -40},  // 4
    {-30, -30, -30, -40, -40, -30, -30, -30},  // 3
    {10, 15, 10, 0, 0, 10, 15, 10},            // 2
    {20, 25, 20, 0, 0, 20, 25, 20},            // 1
};

// The king once the opponent's pieces are few: to the centre.
inline constexpr SquareTable KingEndTable = {
    {0, 0, 0, 0, 0, 0, 0, 0},       // 8
    {0, 2, 4, 6, 6, 4, 2, 0},       // 7
    {0, 4, 8, 12, 12, 8, 4, 0},     // 6
    {0, 6, 10, 15, 15, 10, 6, 0},   // 5
    {0, 4, 8, 12, 12, 8, 4, 0},     // 4
    {0, 2, 4, 6, 6, 4, 2, 0},       // 3
    {0, 1, 2, 4, 4, 2, 1, 0},       // 2
    {0, 0, 0, 0, 0, 0, 0, 0},       // 1
};

// The bare king in king and queen or rook against king: the edge and above
// all the corner are where it gets mated. Symmetric, read with the king's
// own row for either colour.
inline constexpr SquareTable KingLoneTable = {
    {-80, -60, -60, -60, -60, -60, -60, -80},  // 8
    {-60, -30, -30, -30, -30, -30, -30, -60},  // 7
    {-60, -30, 0, 0, 0, 0, -30, -60},          // 6
    {-60, -30, 0, 30, 30, 0, -30, -60},        // 5
    {-60, -30, 0, 30, 30, 0, -30, -60},        // 4
    {-60, -30, 0, 0, 0, 0, -30, -60},          // 3
    {-60, -30, -30, -30, -30, -30, -30, -60},  // 2
    {-80, -60, -60, -60, -60, -60, -60, -80},  // 1
};

// The piece tables over the 0x88 squares by piece type and colour index,
// signed as the running score takes them (White adds, Black subtracts).
struct SignedSquareTables {
  int16_t a[6][2][128];
};

constexpr SignedSquareTables BuildSignedSquareTables() {
  SignedSquareTables t{};
  const SquareTable* tables[6] = {nullptr, &QueenTable, &RookTable, &BishopTable, &KnightTable, &PawnTable};
  for (int type = QUEEN; type <= PAWN; ++type) {
    for (int ci = 0; ci < 2; ++ci) {
      for (int sq = 0; sq < 128; ++sq) {
        if (!OnBoard(sq)) continue;
        const i32 value = TableValue(*tables[type], ci, Row(sq), File(sq));
        t.a[type][ci][sq] = static_cast<int16_t>(ci == 0 ? value : -value);
      }
    }
  }
  return t;
}

inline constexpr SignedSquareTables SignedSquareValue = BuildSignedSquareTables();

constexpr i32 SignedTableValue(int type, int ci, int sq) { return SignedSquareValue.a[type][ci][sq]; }
