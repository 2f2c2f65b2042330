// Static evaluation of a board for its side to move.
#pragma once
#include "eval/pawn_structure.h"
#include "position/board.h"

// What the evaluation keeps between calls: the pawn tables of the pawns it
// saw last and a small table of pawn structures found by their squares. Each
// search thread has its own.
struct EvalState {
  // A pawn has moved, been taken or promoted since the tables were built.
  int bPawnsChanged = 1;
  i32 PawnRear[2][10];
  PawnStructure PawnStructures[PAWN_STRUCTURES];
  // The structure of the pawns since they last changed.
  const PawnStructure* pPawns = nullptr;
};

// The score of the board for `side` to move, in centipawns, inside the
// window (alpha, beta) but for a recognised draw, which is 0.
int Evaluate(EvalState& state, const Board& board, u8 side, int alpha, int beta);
int KingDistance(int a, int b);
// The rules' verdict on a king-and-pawn ending: WHITE or BLACK for the side
// with the pawn when it wins, 0 for a draw, -1 for none.
int EvaluateKpk(const Board& board, u8 side, int whiteKing, int blackKing);
int KpkOpposition(int strongKing, int weakKing, int strongToMove);
