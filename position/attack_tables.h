// 0x88 difference tables: for a square difference (target - source) they tell
// which piece kinds can attack along it and the unit step of the line, so a
// single lookup answers whether a piece could reach the target at all.
#pragma once
#include "position/board.h"

inline constexpr signed char Direction[9] = {0, -16, 1, 16, -1, -15, 17, 15, -17};
inline constexpr signed char KnightJump[9] = {0, -31, 18, 31, -18, -14, 33, 14, -33};

// Bits of AttackInfo::bMask.
constexpr u8 ATK_ROOK_LINE = 1;    // queen or rook, any distance
constexpr u8 ATK_BISHOP_LINE = 2;  // queen or bishop, any distance
constexpr u8 ATK_KNIGHT = 4;
constexpr u8 ATK_KING = 8;
constexpr u8 ATK_WHITE_PAWN = 16;  // a white pawn on the source attacks the target
constexpr u8 ATK_BLACK_PAWN = 32;

struct AttackInfo {
  u8 bMask;
  signed char nStep;
};

struct AttackTableData {
  AttackInfo a[239];
};

constexpr AttackTableData BuildAttackTable() {
  AttackTableData t{};
  for (int dir = 1; dir <= 8; ++dir) {
    int step = Direction[dir];
    u8 line = dir <= 4 ? ATK_ROOK_LINE : ATK_BISHOP_LINE;
    for (int from = 0; from < 128; ++from) {
      if (!OnBoard(from)) continue;
      for (int to = from + step, dist = 1; OnBoard(to); to += step, ++dist) {
        AttackInfo& e = t.a[to - from + 119];
        e.bMask |= line;
        e.nStep = static_cast<signed char>(step);
        if (dist == 1) e.bMask |= ATK_KING;
      }
    }
  }
  for (int i = 1; i <= 8; ++i) t.a[KnightJump[i] + 119].bMask |= ATK_KNIGHT;
  t.a[-17 + 119].bMask |= ATK_WHITE_PAWN;
  t.a[-15 + 119].bMask |= ATK_WHITE_PAWN;
  t.a[15 + 119].bMask |= ATK_BLACK_PAWN;
  t.a[17 + 119].bMask |= ATK_BLACK_PAWN;
  return t;
}

inline constexpr AttackTableData AttackTable = BuildAttackTable();

inline const AttackInfo& AttackBetween(int from, int to) { return AttackTable.a[to - from + 119]; }

// The on-board knight jumps from each square, in KnightJump order.
struct KnightTargetList {
  u8 nCount;
  u8 sqTo[8];
};

struct KnightTargetData {
  KnightTargetList a[128];
};

constexpr KnightTargetData BuildKnightTargets() {
  KnightTargetData t{};
  for (int from = 0; from < 128; ++from) {
    if (!OnBoard(from)) continue;
    for (int i = 1; i <= 8; ++i) {
      const int to = from + KnightJump[i];
      if (OnBoard(to)) t.a[from].sqTo[t.a[from].nCount++] = static_cast<u8>(to);
    }
  }
  return t;
}

inline constexpr KnightTargetData KnightTargets = BuildKnightTargets();
