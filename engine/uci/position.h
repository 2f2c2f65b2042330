// UCI's position command and the moves in it.
#pragma once
#include "position/board.h"

// The legal move of the game position that a UCI move word names exactly
// (promotions with their letter in either case).
bool FindUciMove(const char* word, Move& move);
// position: the rest of the line after the command word.
void SetUciPosition(const char* text);
