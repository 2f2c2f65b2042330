// The engine's turn under xboard: the book move or the search, the move
// sent, and pondering on the predicted reply.
#pragma once

void PlayEngineTurn();
// Takes a predicted reply that is still on the board back and drops an armed
// ponder request.
void CancelPonder();
// A running ponder search stops and starts again on the same predicted
// reply (a new thread count takes effect).
void RestartPonderSearch();
// Takes the predicted reply back when it stands on the board; false when
// none does.
bool TakeBackPonderReply();
