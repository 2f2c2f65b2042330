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

// ---- Cells of a row as byte flags -------------------------------------------
// A flag word holds 0x01 in the low bit of each byte it marks, file a lowest.
constexpr uint64_t BYTE_FLAGS = 0x0101010101010101ull;

// Flags of the bytes of x that are zero (exact: no borrow crosses a byte).
constexpr uint64_t ZeroBytes(uint64_t x) {
  constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
  return ~(((x & low7) + low7) | x | low7) >> 7;
}

// Flags of the cells of a row word that hold exactly `cell`.
constexpr uint64_t CellsEqual(uint64_t cells, u8 cell) { return ZeroBytes(cells ^ (BYTE_FLAGS * cell)); }

// Flags of the cells that hold a piece of `color`.
constexpr uint64_t CellsOfColor(uint64_t cells, u8 color) {
  return (cells >> (color == WHITE ? 4 : 5)) & BYTE_FLAGS;
}

// The number of flags set.
constexpr int CountFlags(uint64_t flags) { return static_cast<int>((flags * BYTE_FLAGS) >> 56); }
