// Static evaluation of SearchBoard for nSearchSide.
#pragma once
#include "position/board.h"

// Each thread evaluates its own SearchBoard and keeps its own pawn tables.
extern thread_local constinit int bPawnsChanged;
extern thread_local constinit i32 PawnRear[2][10];

int Evaluate(int alpha, int beta);
int KingDistance(int a, int b);
int EvaluateKpk(int whiteKing, int blackKing);
int KpkOpposition(int strongKing, int weakKing, int strongToMove);
