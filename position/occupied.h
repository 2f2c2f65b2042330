// Walking the occupied squares in board order (a8, b8, ... h1) a row at a
// time: the eight cells of a row are read as one little-endian word, and the
// colour bits of each cell tell at once which files hold a piece.
#pragma once
#include <bit>
#include <cstring>

#include "position/board.h"

static_assert(std::endian::native == std::endian::little, "board rows are read as little-endian words");

// The cells of a row, file a in the lowest byte.
inline uint64_t RowCells(const Board& board, int row) {
  uint64_t cells;
  std::memcpy(&cells, board.aCell + 16 * row, sizeof cells);
  return cells;
}

// The colour bits of every cell of a row whose piece belongs to `colors`
// (WHITE, BLACK or both): non-zero bytes mark those files.
inline uint64_t RowPieces(uint64_t cells, u8 colors) { return cells & (0x0101010101010101ull * colors); }

// Calls visit(sq, cell) for every piece of `colors` in board order.
template <typename Visit>
inline void ForEachPiece(const Board& board, u8 colors, Visit&& visit) {
  for (int row = 0; row < 8; ++row) {
    const uint64_t cells = RowCells(board, row);
    // A piece has a single colour bit: clearing the lowest set bit moves on
    // to the next piece.
    for (uint64_t pieces = RowPieces(cells, colors); pieces; pieces &= pieces - 1) {
      const int shift = std::countr_zero(pieces) & ~7;
      visit(16 * row + (shift >> 3), static_cast<u8>(cells >> shift));
    }
  }
}
