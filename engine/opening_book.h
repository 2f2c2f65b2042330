// The opening book the engine plays from: its own, or a Polyglot book the
// player chose.
#pragma once
#include "engine/datafiles.h"
#include "position/board.h"

// A Polyglot book the player chose ("" for none): while it is open it takes
// the place of the engine's own book.
extern char szPolyglotBook[DATA_PATH_SIZE];
// From a Polyglot book always the heaviest move rather than a weighted draw.
extern int bBestBookMove;
// Opens the Polyglot book at `path` (found as the settings file is), or
// closes it for "". False, with the reason, when the file is no Polyglot
// book: the engine's own book plays then.
bool SetPolyglotBook(const char* path, char* reason, int size);
// The book's move for the position, drawn as the book says; false when the
// book has none (or no book plays: OwnBook off, a Chess960 game).
bool FindBookMove(const Board& board, u8 side, Move& move);
// The moves the book plays in the position, with the share of the draws
// each one wins (percent); the number listed.
struct BookMoveShare {
  Move mv;
  int nPercent;
};
int ListBookMoves(const Board& board, u8 side, BookMoveShare* out, int max);
