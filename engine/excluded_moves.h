// Root moves kept out of the search: the GUI's excluded moves and UCI's
// searchmoves, kept for the game position.
#pragma once
#include "position/board.h"

// The position the GUI has, and its side to move: the game's, without the
// predicted reply the engine ponders on.
u8 GuiPosition(Board& board);
// A new game position: every move is searched again.
void ResetRootMoves();
// Before the engine's turn: the search gets the GUI's set for the game
// position, and an empty one when it ponders on a predicted reply.
void SyncExcludedRootMoves();
// A UCI search restricted to these legal moves: every other legal move is
// left out of it; an empty list leaves out nothing.
void RestrictRootMoves(const MoveList& allowed);
// The search's set holds the move (from, to, flags).
bool RootMoveExcluded(const Move& move);
// exclude MOVE|all (exclude nonzero) and include MOVE|all.
void CommandExclude(int exclude);
