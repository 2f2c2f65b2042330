// Bitboards: one bit per square, bit Square64(sq) (a8 = 0, h1 = 63), and
// the constant attack tables of the pieces on them. Only the counting of
// legal moves at perft's last ply works on them; the board itself stays 0x88.
#pragma once
#include <bit>
#include <cstdint>

#include "position/board.h"

typedef uint64_t Bitboard;

constexpr Bitboard SquareBit(int s64) { return 1ull << s64; }
constexpr Bitboard FILE_A = 0x0101010101010101ull;
constexpr Bitboard FILE_H = FILE_A << 7;
constexpr Bitboard ROW_0 = 0xFFull;  // rank 8

constexpr int LowestSquare(Bitboard b) { return std::countr_zero(b); }
constexpr int HighestSquare(Bitboard b) { return 63 - std::countl_zero(b); }

// Bits set, without relying on a population-count instruction.
constexpr int PopCount(Bitboard b) {
  b = b - ((b >> 1) & 0x5555555555555555ull);
  b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
  b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((b * 0x0101010101010101ull) >> 56);
}

// The eight lines, orthogonal first: north (towards rank 8), east, south,
// west, then north-east, south-east, south-west, north-west. South, east,
// south-east and south-west run towards higher square numbers.
constexpr int LINES = 8;
constexpr int LineRowStep[LINES] = {-1, 0, 1, 0, -1, 1, 1, -1};
constexpr int LineFileStep[LINES] = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr bool LineAscends(int line) { return line == 1 || line == 2 || line == 5 || line == 6; }
constexpr bool LineIsOrthogonal(int line) { return line < 4; }

struct BitboardTables {
  Bitboard aRay[LINES][64];    // the squares along a line from a square, edge included
  Bitboard aKnight[64];
  Bitboard aKing[64];
  Bitboard aPawnAttacks[2][64];  // squares a pawn of colour index ci attacks
};

constexpr Bitboard StepsFrom(int s64, const int (&rows)[8], const int (&files)[8], int count) {
  Bitboard b = 0;
  for (int i = 0; i < count; ++i) {
    const int row = s64 / 8 + rows[i];
    const int file = s64 % 8 + files[i];
    if (row >= 0 && row < 8 && file >= 0 && file < 8) b |= SquareBit(row * 8 + file);
  }
  return b;
}

constexpr BitboardTables BuildBitboardTables() {
  BitboardTables t{};
  constexpr int knightRows[8] = {-2, -2, -1, -1, 1, 1, 2, 2};
  constexpr int knightFiles[8] = {-1, 1, -2, 2, -2, 2, -1, 1};
  constexpr int kingRows[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
  constexpr int kingFiles[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
  // White pawns capture towards row 0, black ones towards row 7.
  constexpr int whiteRows[8] = {-1, -1};
  constexpr int blackRows[8] = {1, 1};
  constexpr int pawnFiles[8] = {-1, 1};
  for (int s = 0; s < 64; ++s) {
    for (int line = 0; line < LINES; ++line) {
      int row = s / 8 + LineRowStep[line];
      int file = s % 8 + LineFileStep[line];
      for (; row >= 0 && row < 8 && file >= 0 && file < 8; row += LineRowStep[line], file += LineFileStep[line]) {
        t.aRay[line][s] |= SquareBit(row * 8 + file);
      }
    }
    t.aKnight[s] = StepsFrom(s, knightRows, knightFiles, 8);
    t.aKing[s] = StepsFrom(s, kingRows, kingFiles, 8);
    t.aPawnAttacks[0][s] = StepsFrom(s, whiteRows, pawnFiles, 2);
    t.aPawnAttacks[1][s] = StepsFrom(s, blackRows, pawnFiles, 2);
  }
  return t;
}

inline constexpr BitboardTables BitTables = BuildBitboardTables();

// The nearest occupied square along a line from s64, or -1.
inline int FirstOnLine(int line, int s64, Bitboard occupied) {
  const Bitboard blockers = BitTables.aRay[line][s64] & occupied;
  if (!blockers) return -1;
  return LineAscends(line) ? LowestSquare(blockers) : HighestSquare(blockers);
}

// The squares a slider on s64 reaches along a line: up to and including the
// first occupied one.
inline Bitboard LineAttacks(int line, int s64, Bitboard occupied) {
  const int first = FirstOnLine(line, s64, occupied);
  const Bitboard ray = BitTables.aRay[line][s64];
  return first < 0 ? ray : ray ^ BitTables.aRay[line][first];
}
