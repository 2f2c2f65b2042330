// What one board scan of the evaluation learns besides the running score.
// It lives on the stack of a single evaluation and starts cleared.
#pragma once
#include "position/board.h"

struct EvalScan {
  i32 nPawnsOnFile[2][8];  // pawns by colour index and file a..h
  u8 bPassedSeen[2][8];    // the file's passed-pawn bonus has been given
  u8 bLightBishop[2];      // a bishop on a light square (row + file even)
  u8 bDarkBishop[2];       // a bishop on a dark square (row + file odd)
};

// Light squares (a8, h1, ...) have an even row + file in 0x88 numbering.
constexpr bool IsLightSquare(int sq) { return ((Row(sq) + File(sq)) & 1) == 0; }
