// The move a finished search sends, and the reply it expects.
#pragma once
#include "position/board.h"

// The legal move of the game position equal to `move` (from, to, flags).
bool FindLegalMove(const Move& move, Move& legal);
// The move a finished search sends: its best move when that is legal here,
// else the move it would have tried first (a search stopped before its first
// root move was done); never a move the search was told to leave out. False
// when there is no such move.
bool ChooseMoveToSend(Move& move);
// The opponent's reply the search's line expects after its first move; not
// yet tested for legality.
bool PredictedReply(Move& predicted);
