// What the pawns alone decide, kept per pawn structure: the rearmost pawns,
// the pawns per file, and the pawn terms but for a heavy piece behind a
// passed pawn, which depends on the other pieces and is added per evaluation.
#pragma once
#include "position/board.h"

struct PawnStructure {
  uint64_t uWhite;  // the pawns' cells, a row's flags shifted by its row
  uint64_t uBlack;
  bool bUsed;
  u8 nPassers;
  u8 nPawns[2];
  i32 nScore;
  i32 aRear[2][10];
  u8 aOnFile[2][8];
  u8 aPasser[16];  // square, with the colour index in the top bit
};

constexpr int PAWN_STRUCTURES = 512;
