// Moves as a Polyglot book writes them: 16 bits, to-square in bits 0-5 and
// from-square in bits 6-11 (a1 = 0), the promotion piece in bits 12-14
// (1 knight, 2 bishop, 3 rook, 4 queen). Castling is written as the king
// moving onto its own rook: e1h1, e1a1, e8h8, e8a8 in normal chess.
#pragma once
#include <cstdint>

#include "position/board.h"

// The book's 16 bits for a legal move of this board.
u16 PolyglotMoveOf(const Board& board, const Move& move);

// The legal move of `side` in this position that the book's 16 bits name;
// false when they name none (any bit the format does not use, a castling
// written the engine's way as e1g1, a promotion without its piece). Castling
// is found only where the position allows it.
bool MoveOfPolyglot(const Board& board, u8 side, u16 wBookMove, Move& move);

// The same for many entries: the legal moves once, then one lookup each.
struct PolyglotMoveTable {
  Move aMoves[MAX_MOVES];
  u16 aBookMoves[MAX_MOVES];
  int nCount;
};
void BuildPolyglotMoveTable(const Board& board, u8 side, PolyglotMoveTable& table);
// The index of the move the 16 bits name in the table, or -1.
int FindPolyglotMove(const PolyglotMoveTable& table, u16 wBookMove);
