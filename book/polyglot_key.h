// The key a Polyglot book files a position under: the format's random
// numbers XORed for the pieces, the castling rights, a pawn that may be
// taken en passant and White to move.
#pragma once
#include <cstdint>

#include "position/board.h"

// The Polyglot square number of a 0x88 square: a1 = 0, b1 = 1, ... h8 = 63.
constexpr int PolyglotSquare(int sq) { return (7 - Row(sq)) * 8 + File(sq); }
// The 0x88 square of a Polyglot square number.
constexpr int SquareOfPolyglot(int n) { return (7 - (n >> 3)) * 16 + (n & 7); }

// The key of the position with `side` to move. The en passant file counts
// only when a pawn of `side` stands beside the pawn that has just stepped
// two squares, whether or not taking it would be legal: Polyglot's rule.
uint64_t PolyglotKey(const Board& board, u8 side);
