// The castling part of a position's text: the rights a placement allows, and
// the FEN castling field read and written. Normal chess knows the letters
// KQkq for rooks in the corners. On a Chess960 board K and Q (k and q for
// Black) name the outermost rook on that side of the king, as X-FEN has it,
// and a file letter names the rook on that file of the colour's first rank
// (A..H for White, a..h for Black), as in Shredder-FEN; the field written
// back uses the file letter only for a rook that is not the outermost one.
#pragma once
#include "position/board.h"

// The castling rights the placement allows and, with bChess960, the board
// marked as a Chess960 board with their rooks: a king on its first rank may
// castle with the outermost rook on either side of it there (in normal chess
// only from e1 or e8 with the rooks in the corners). Needs the king squares.
void SetupCastlingFromPlacement(Board& board);

// The castling field at p (up to a blank or its end; "-" for none): 0 and
// the rights it names, or -1 for a letter the position does not allow.
int ParseCastlingField(const char* p, Board& board);

// Writes the castling field ("-" for none); returns the end of what it wrote.
char* WriteCastlingField(const Board& board, char* out);
