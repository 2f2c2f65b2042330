// Static evaluation of SearchBoard for nSearchSide.
#pragma once
#include "position/board.h"

extern int bPawnsChanged;
extern i32 PawnRear[2][10];

int Evaluate(int alpha, int beta);
int KingDistance(int a, int b);
int EvaluateKpk(int whiteKing, int blackKing);
int KpkOpposition(int strongKing, int weakKing, int strongToMove);
