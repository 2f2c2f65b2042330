// Move generation: order, flags and ordering scores on positions built for
// each rule, and the fast generator against the plain definition of a legal
// move over many positions of random games.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "position_playout.h"
#include "test_support.h"

namespace {

constexpr i32 B = 0x200000;      // base of every capture score
constexpr i32 CHECK = 0x100000;  // added for a move that gives check

// ---------------------------------------------------------------------------
// The reference: the generator written the slow, obvious way. Every
// pseudo-legal move is played on the board in the reduced form (the piece
// moves, an en-passant victim leaves, a promoting pawn becomes its piece),
// the own king is tested, then the enemy king with a castling rook beside
// its king. Attacks are found from the attacking pieces' side, a different road
// from the engine's walk outwards from the attacked square.

struct RefMove {
  int from;
  int to;
  int flags;
  i32 score;
};

const int kValue[6] = {0, 950, 500, 320, 320, 100};
const int kRookSteps[4] = {-16, 1, 16, -1};
const int kBishopSteps[4] = {-15, 17, 15, -17};
const int kQueenSteps[8] = {-16, 1, 16, -1, -15, 17, 15, -17};
const int kKnightJumps[8] = {-31, 18, 31, -18, -14, 33, 14, -33};

bool On(int sq) { return sq >= 0 && sq < 128 && !(sq & 0x88); }

bool SlideReaches(const u8* cell, int from, int step, int target) {
  for (int s = from + step; On(s); s += step) {
    if (s == target) return true;
    if (cell[s]) return false;
  }
  return false;
}

bool RefAttacked(const Board& board, int target, u8 attacker) {
  const u8* cell = board.aCell;
  for (int sq = 0; sq < 120; sq = (sq + 9) & 0xF7) {
    const u8 piece = cell[sq];
    if ((piece & COLOR_MASK) != attacker) continue;
    switch (piece & TYPE_MASK) {
      case PAWN:
        if (attacker == WHITE ? (target == sq - 17 || target == sq - 15)
                              : (target == sq + 15 || target == sq + 17)) {
          return true;
        }
        break;
      case KNIGHT:
        for (int j : kKnightJumps) {
          if (sq + j == target) return true;
        }
        break;
      case KING:
        for (int d : kQueenSteps) {
          if (sq + d == target) return true;
        }
        break;
      case QUEEN:
        for (int d : kQueenSteps) {
          if (SlideReaches(cell, sq, d, target)) return true;
        }
        break;
      case ROOK:
        for (int d : kRookSteps) {
          if (SlideReaches(cell, sq, d, target)) return true;
        }
        break;
      case BISHOP:
        for (int d : kBishopSteps) {
          if (SlideReaches(cell, sq, d, target)) return true;
        }
        break;
    }
  }
  return false;
}

i32 RefCaptureScore(int attackerType, int victimType, bool byPawn) {
  if (byPawn) return B + 10 * kValue[victimType];
  if (victimType <= attackerType) return B + 10 * kValue[victimType] - attackerType;
  return B + kValue[victimType] - 10 * attackerType;
}

struct RefResult {
  int nPseudo = 0;              // pseudo-legal moves before any cap
  std::vector<RefMove> legal;   // all legal moves, in generation order
  std::vector<RefMove> capped;  // legal moves among the first 250 pseudo-legal ones
};

RefResult RefGenerate(Board board, u8 side, bool capturesOnly) {
  const u8 enemy = side ^ COLOR_MASK;
  u8* cell = board.aCell;
  std::vector<RefMove> pseudo;
  auto add = [&](int from, int to, int flags, i32 score) { pseudo.push_back({from, to, flags, score}); };
  auto addPromotions = [&](int from, int to, int capture, i32 score) {
    for (int type = QUEEN; type <= KNIGHT; ++type) add(from, to, capture | MF_PROMOTE | type, score);
  };

  for (int sq = 0; sq < 120; sq = (sq + 9) & 0xF7) {
    const u8 piece = cell[sq];
    if ((piece & COLOR_MASK) != side) continue;
    const int type = piece & TYPE_MASK;
    if (type == KNIGHT) {
      for (int j : kKnightJumps) {
        const int to = sq + j;
        if (!On(to)) continue;
        if (!cell[to]) {
          if (!capturesOnly) add(sq, to, 0, 0);
        } else if ((cell[to] & COLOR_MASK) == enemy) {
          add(sq, to, MF_CAPTURE, RefCaptureScore(KNIGHT, cell[to] & TYPE_MASK, false));
        }
      }
    } else if (type == PAWN) {
      const int push = side == WHITE ? -16 : 16;
      const int startRow = side == WHITE ? 6 : 1;
      const int lastRow = side == WHITE ? 0 : 7;
      const int one = sq + push;
      if (On(one) && !cell[one]) {
        if ((one >> 4) == lastRow) {
          addPromotions(sq, one, 0, 0);
        } else if (!capturesOnly) {
          add(sq, one, 0, 0);
        }
        const int two = one + push;
        if ((sq >> 4) == startRow && !cell[two] && !capturesOnly) add(sq, two, 0, 0);
      }
      const int captureSteps[2] = {side == WHITE ? -17 : 15, side == WHITE ? -15 : 17};
      for (int step : captureSteps) {
        const int to = sq + step;
        if (!On(to) || (cell[to] & COLOR_MASK) != enemy) continue;
        const i32 score = RefCaptureScore(PAWN, cell[to] & TYPE_MASK, true);
        if ((to >> 4) == lastRow) {
          addPromotions(sq, to, MF_CAPTURE, score);
        } else {
          add(sq, to, MF_CAPTURE, score);
        }
      }
      const int ep = SqEnPassant(board);
      if (ep != NO_SQUARE) {
        if (On(sq + 1) && sq + 1 == ep && (cell[sq + 1] & COLOR_MASK) == enemy) {
          add(sq, sq + (side == WHITE ? -15 : 17), MF_CAPTURE | MF_ENPASSANT, B + 1000);
        } else if (On(sq - 1) && sq - 1 == ep && (cell[sq - 1] & COLOR_MASK) == enemy) {
          add(sq, sq + (side == WHITE ? -17 : 15), MF_CAPTURE | MF_ENPASSANT, B + 1000);
        }
      }
    } else {
      const int* steps = type == ROOK ? kRookSteps : type == BISHOP ? kBishopSteps : kQueenSteps;
      const int nSteps = (type == ROOK || type == BISHOP) ? 4 : 8;
      for (int i = 0; i < nSteps; ++i) {
        for (int to = sq + steps[i]; On(to); to += steps[i]) {
          if (!cell[to]) {
            if (!capturesOnly) add(sq, to, 0, 0);
          } else {
            if ((cell[to] & COLOR_MASK) == enemy) {
              add(sq, to, MF_CAPTURE, RefCaptureScore(type, cell[to] & TYPE_MASK, false));
            }
            break;
          }
          if (type == KING) break;
        }
      }
    }
  }

  if (!capturesOnly) {
    const int ks = SqKing(board, side == WHITE ? 0 : 1);
    const u8 rights = CastleRights(board);
    const bool inCheck = InCheckCell(board) != 0;
    if ((rights & (side == WHITE ? CASTLE_WK : CASTLE_BK)) && !cell[ks + 1] && !cell[ks + 2] && !inCheck &&
        !RefAttacked(board, ks + 1, enemy)) {
      add(ks, ks + 2, MF_CASTLE_K, 0);
    }
    if ((rights & (side == WHITE ? CASTLE_WQ : CASTLE_BQ)) && !cell[ks - 1] && !cell[ks - 2] && !cell[ks - 3] &&
        !inCheck && !RefAttacked(board, ks - 1, enemy)) {
      add(ks, ks - 2, MF_CASTLE_Q, 0);
    }
  }

  RefResult result;
  result.nPseudo = static_cast<int>(pseudo.size());
  const int enemyKing = SqKing(board, enemy == WHITE ? 0 : 1);
  for (size_t i = 0; i < pseudo.size(); ++i) {
    RefMove m = pseudo[i];
    const u8 mover = cell[m.from];
    const u8 target = cell[m.to];
    const int ep = SqEnPassant(board);
    const int ownKingBefore = SqKing(board, side == WHITE ? 0 : 1);
    cell[m.to] = (m.flags & MF_PROMOTE) ? static_cast<u8>(side | (m.flags & 7)) : mover;
    cell[m.from] = 0;
    if (m.flags & MF_ENPASSANT) cell[ep] = 0;
    const int ownKing = (mover & TYPE_MASK) == KING ? m.to : ownKingBefore;
    const bool illegal = RefAttacked(board, ownKing, enemy);
    // The castling rook lands beside the king before the check test.
    const bool castle = m.flags & (MF_CASTLE_K | MF_CASTLE_Q);
    const int rookFrom = (m.flags & MF_CASTLE_K) ? m.from + 3 : m.from - 4;
    const int rookTo = (m.flags & MF_CASTLE_K) ? m.from + 1 : m.from - 1;
    if (castle) std::swap(cell[rookFrom], cell[rookTo]);
    if (!illegal && RefAttacked(board, enemyKing, side)) {
      m.flags |= MF_CHECK;
      m.score += CHECK;
    }
    if (castle) std::swap(cell[rookFrom], cell[rookTo]);
    cell[m.from] = mover;
    cell[m.to] = target;
    if (m.flags & MF_ENPASSANT) cell[ep] = enemy | PAWN;
    if (illegal) continue;
    result.legal.push_back(m);
    if (i < static_cast<size_t>(MAX_MOVES)) result.capped.push_back(m);
  }
  return result;
}

// ---------------------------------------------------------------------------
// Engine lists as text, for comparisons and messages.

// "e2e4 0x80 C+0": text, flags, and the score as capture base (B), check
// bonus (C) and the rest.
std::string Describe(int from, int to, int flags, i32 score) {
  Move m{};
  m.sqFrom = static_cast<u8>(from);
  m.sqTo = static_cast<u8>(to);
  m.wFlags = static_cast<u16>(flags);
  const bool capture = score >= B;
  if (capture) score -= B;
  const bool check = score >= CHECK;
  if (check) score -= CHECK;
  char text[64];
  std::snprintf(text, sizeof text, "%s %#x %s%s%d", playout::Name(m).c_str(), flags, capture ? "B+" : "",
                check ? "C+" : "", score);
  return text;
}

std::vector<std::string> EngineList(const Board& start, u8 side, bool capturesOnly) {
  Board board = start;
  Move list[MAX_MOVES];
  u16 count = 0;
  GenerateMoves(board, list, count, side, capturesOnly ? 1 : 0);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    out.push_back(Describe(list[i].sqFrom, list[i].sqTo, list[i].wFlags, list[i].nScore));
  }
  return out;
}

std::vector<std::string> RefList(const std::vector<RefMove>& moves) {
  std::vector<std::string> out;
  for (const RefMove& m : moves) out.push_back(Describe(m.from, m.to, m.flags, m.score));
  return out;
}

std::string Join(const std::vector<std::string>& items) {
  std::string s;
  for (const std::string& item : items) s += item + ", ";
  return s;
}

// ---------------------------------------------------------------------------
// Rule table. Each case names moves that must come out, in this relative
// order and with these flags and scores; moves that must not come out; and,
// where the whole list is known, its length.

struct Expect {
  const char* move;
  int flags;
  i32 score;
};

struct RuleCase {
  const char* name;
  const char* fen;
  bool capturesOnly;
  int count;  // -1: not fixed by the case
  std::vector<Expect> present;
  std::vector<const char*> absent;
};

std::string MoveText(const std::string& described) { return described.substr(0, described.find(' ')); }

const RuleCase kRuleCases[] = {
    // Quiet promotions are captures-mode moves too, queen first.
    {"QuietPromotionInCapturesMode", "8/P6k/8/8/8/8/8/K7 w - - 0 1", true, 4,
     {{"a7a8Q", 0x41, 0}, {"a7a8R", 0x42, 0}, {"a7a8B", 0x43, 0}, {"a7a8N", 0x44, 0}}, {}},
    // Pushes before captures; the four capture-promotions share one score.
    {"CapturePromotionsShareTheScore", "1r6/P7/8/8/7k/8/8/K7 w - - 0 1", true, 8,
     {{"a7a8Q", 0x41, 0}, {"a7a8R", 0x42, 0}, {"a7a8B", 0x43, 0}, {"a7a8N", 0x44, 0},
      {"a7b8Q", 0x141, B + 5000}, {"a7b8R", 0x142, B + 5000}, {"a7b8B", 0x143, B + 5000},
      {"a7b8N", 0x144, B + 5000}},
     {}},
    // A promotion that checks carries the bonus; the knight on the same
    // square does not check.
    {"PromotionWithCheck", "4k3/1P6/8/8/8/8/8/K7 w - - 0 1", false, -1,
     {{"b7b8Q", 0xC1, CHECK}, {"b7b8R", 0xC2, CHECK}, {"b7b8B", 0x43, 0}, {"b7b8N", 0x44, 0}}, {}},
    {"BlackPromotesDownTheBoard", "k7/8/8/8/8/8/6p1/K4N2 b - - 0 1", true, 8,
     {{"g2g1Q", 0x41, 0}, {"g2g1R", 0x42, 0}, {"g2g1B", 0x43, 0}, {"g2g1N", 0x44, 0},
      {"g2f1Q", 0x1C1, B + CHECK + 3200}, {"g2f1R", 0x1C2, B + CHECK + 3200}, {"g2f1B", 0x143, B + 3200},
      {"g2f1N", 0x144, B + 3200}},
     {}},
    {"EnPassant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", true, 1, {{"e5d6", 0x108, B + 1000}}, {}},
    {"EnPassantFromBothSides", "4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1", true, 2,
     {{"c5d6", 0x108, B + 1000}, {"e5d6", 0x108, B + 1000}}, {}},
    {"BlackEnPassant", "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", true, 1, {{"e4d3", 0x108, B + 1000}}, {}},
    // Both pawns leave the fifth rank: the rook on h5 would see the king.
    {"EnPassantExposingKingAlongRowIsRemoved", "8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", false, -1, {},
     {"e5d6"}},
    // The same two pawns leaving the row open a check on the black king.
    {"EnPassantDiscoveringCheck", "8/8/8/1k1pP2R/8/8/8/K7 w - d6 0 1", true, 1,
     {{"e5d6", 0x188, B + CHECK + 1000}}, {}},
    // Black blocked the bishop's check with d7-d5; taking that pawn en
    // passant opens the diagonal again, a line that does not pass the
    // capturing pawn's own square.
    {"EnPassantUncoveringDiagonalCheck", "6k1/8/8/3pP3/8/8/B7/4K3 w - d6 0 1", true, 2,
     {{"e5d6", 0x188, B + CHECK + 1000}, {"a2d5", 0x180, B + CHECK + 70}}, {}},
    {"CastlingBothWings", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, 26,
     {{"e1g1", 0x20, 0}, {"e1c1", 0x10, 0}}, {}},
    {"BlackCastlingBothWings", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", false, 26,
     {{"e8g8", 0x20, 0}, {"e8c8", 0x10, 0}}, {}},
    {"NoCastlingThroughAttackedSquare", "r3k2r/8/b7/8/8/8/8/R3K2R w KQkq - 0 1", false, -1,
     {{"e1c1", 0x10, 0}}, {"e1g1"}},
    {"NoCastlingIntoAttack", "r3k2r/8/8/2b5/8/8/8/R3K2R w KQkq - 0 1", false, -1, {{"e1c1", 0x10, 0}},
     {"e1g1"}},
    // Only the square the king crosses matters, not b1 that the rook crosses.
    {"CastlingWithRookPathAttacked", "1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", false, -1, {{"e1c1", 0x10, 0}},
     {}},
    {"NoCastlingOutOfCheck", "4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, -1, {}, {"e1g1", "e1c1"}},
    // The rook lands on f1 or d1 and checks, but the mark looks only at the
    // king's move.
    // The rook of a castling gives the check: marked like any other check.
    {"KingSideCastlingChecksWithItsRook", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", false, -1, {{"e1g1", 0xa0, CHECK}},
     {}},
    {"QueenSideCastlingChecksWithItsRook", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", false, -1, {{"e1c1", 0x90, CHECK}},
     {}},
    {"DiscoveredCheckByKnight", "4k3/8/8/8/8/8/4N3/4R1K1 w - - 0 1", false, -1,
     {{"e2c3", 0x80, CHECK}, {"e2d4", 0x80, CHECK}}, {}},
    // The king leaves the bishop's diagonal: check; stepping along it: none.
    {"DiscoveredCheckByKing", "7k/8/8/8/3K4/8/1B6/8 w - - 0 1", false, -1,
     {{"d4d5", 0x80, CHECK}, {"d4e5", 0, 0}, {"d4c3", 0, 0}}, {}},
    {"ThreeCapturesOfOneQueen", "4k3/8/8/3q4/4P3/2N5/3Q4/4K3 w - - 0 1", true, 3,
     {{"e4d5", 0x100, B + 9500}, {"c3d5", 0x100, B + 9496}, {"d2d5", 0x100, B + 9499}}, {}},
    {"RookTakesQueen", "4k3/8/8/8/8/8/q7/R3K3 w - - 0 1", true, 1, {{"a1a2", 0x100, B + 9498}}, {}},
    {"QueenTakesRook", "4k3/8/8/8/8/8/8/r2QK3 w - - 0 1", true, 1, {{"d1a1", 0x100, B + 490}}, {}},
    {"KnightTakesPawn", "4k3/8/8/3p4/8/4N3/8/4K3 w - - 0 1", true, 1, {{"e3d5", 0x100, B + 60}}, {}},
    {"QueenTakesPawnWithCheck", "4k3/8/8/8/4p3/8/8/4QK2 w - - 0 1", true, 1, {{"e1e4", 0x180, B + CHECK + 90}},
     {}},
    {"MinorAndKingCaptures", "4k3/8/8/8/2n5/1B1b4/3K4/8 w - - 0 1", true, -1,
     {{"b3c4", 0x100, B + 290}, {"d2d3", 0x100, B + 320}}, {}},
    {"KnightTakesBishop", "4k3/8/8/8/3b4/8/4N3/4K3 w - - 0 1", true, 1, {{"e2d4", 0x100, B + 3196}}, {}},
    {"BishopTakesBishop", "4k3/8/8/8/3b4/8/1B6/4K3 w - - 0 1", true, 1, {{"b2d4", 0x100, B + 3197}}, {}},
    // In check: only the capture of the checker, the block and king steps
    // away from the diagonal; d2 stays attacked.
    {"OnlyEvasionsInCheck", "4k3/8/8/8/1b6/8/N7/4K1NR w K - 0 1", false, 6,
     {{"a2b4", 0x100, B + 3196}, {"a2c3", 0, 0}, {"e1e2", 0, 0}, {"e1f1", 0, 0}, {"e1d1", 0, 0},
      {"e1f2", 0, 0}},
     {"e1d2", "e1g1"}},
    {"CheckmateHasNoMoves", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", false, 0, {}, {}},
    {"CheckmateHasNoCaptures", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", true, 0, {},
     {}},
    {"StalemateHasNoMoves", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false, 0, {}, {}},
    {"KingSideCastlingWithoutCheck", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", false, -1, {{"e1g1", 0x20, 0}}, {}},
    {"BlackKingSideCastlingChecksWithItsRook", "4k2r/8/8/8/8/8/8/5K2 b k - 0 1", false, -1,
     {{"e8g8", 0xa0, CHECK}}, {}},
    {"InitialPositionHasNoCaptures", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true, 0, {},
     {}},
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class MoveRules : public testing::TestWithParam<RuleCase> {};

TEST_P(MoveRules, ListHasTheseMovesInOrder) {
  const RuleCase& c = GetParam();
  Board board{};
  u8 side = WHITE;
  ASSERT_TRUE(playout::LoadPosition(c.fen, board, side)) << c.fen;
  ASSERT_EQ(CheckPlayablePosition(board, side), nullptr) << c.fen;
  const std::vector<std::string> list = EngineList(board, side, c.capturesOnly);
  if (c.count >= 0) {
    EXPECT_EQ(static_cast<int>(list.size()), c.count) << Join(list);
  }
  size_t next = 0;
  for (const Expect& e : c.present) {
    // Moves are named by text; the expected flags and score come from the case.
    const std::string want = Describe(0, 0, e.flags, e.score);
    const std::string wantTail = want.substr(want.find(' '));
    size_t at = next;
    while (at < list.size() && MoveText(list[at]) != e.move) ++at;
    ASSERT_LT(at, list.size()) << e.move << " missing or out of order in: " << Join(list);
    EXPECT_EQ(list[at], e.move + wantTail) << Join(list);
    next = at + 1;
  }
  for (const char* move : c.absent) {
    for (const std::string& item : list) EXPECT_NE(MoveText(item), move) << Join(list);
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, MoveRules, testing::ValuesIn(kRuleCases),
                         [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// The exact list of the initial position for both sides: pieces in board
// order (rank 8 to rank 1, a-file to h-file), pawns push one then two, the
// knights jump in their table order.
TEST(MoveOrder, InitialPositionWhite) {
  Board board{};
  u8 side = WHITE;
  ASSERT_TRUE(playout::LoadPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", board, side));
  std::vector<std::string> names;
  for (const std::string& item : EngineList(board, side, false)) {
    EXPECT_EQ(item.substr(item.find(' ')), " 0 0") << item;
    names.push_back(MoveText(item));
  }
  const std::vector<std::string> expected = {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3",
                                             "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4",
                                             "h2h3", "h2h4", "b1c3", "b1a3", "g1h3", "g1f3"};
  EXPECT_EQ(names, expected);
}

TEST(MoveOrder, InitialPositionBlack) {
  Board board{};
  u8 side = WHITE;
  ASSERT_TRUE(playout::LoadPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", board, side));
  std::vector<std::string> names;
  for (const std::string& item : EngineList(board, side, false)) names.push_back(MoveText(item));
  const std::vector<std::string> expected = {"b8a6", "b8c6", "g8f6", "g8h6", "a7a6", "a7a5", "b7b6",
                                             "b7b5", "c7c6", "c7c5", "d7d6", "d7d5", "e7e6", "e7e5",
                                             "f7f6", "f7f5", "g7g6", "g7g5", "h7h6", "h7h5"};
  EXPECT_EQ(names, expected);
}

// ---------------------------------------------------------------------------
// The fast generator against the reference over random games.

struct Coverage {
  int positions = 0;
  int checks = 0;
  int enPassant = 0;
  int castlings = 0;
  int promotions = 0;
  int inCheckPositions = 0;
};

void CompareOnePosition(const Board& board, u8 side, Coverage& seen) {
  seen.inCheckPositions += InCheck(board, side) != 0;
  for (bool capturesOnly : {false, true}) {
    const RefResult ref = RefGenerate(board, side, capturesOnly);
    // Random games stay far below the list size; the cap gets its own test.
    ASSERT_LE(ref.nPseudo, MAX_MOVES) << playout::Fen(board, side);
    Board work = board;
    Move list[MAX_MOVES];
    u16 count = 0;
    GenerateMoves(work, list, count, side, capturesOnly ? 1 : 0);
    ASSERT_EQ(0, std::memcmp(work.aCell, board.aCell, sizeof board.aCell))
        << "board changed by generation: " << playout::Fen(board, side);
    bool same = count == ref.capped.size();
    for (int i = 0; same && i < count; ++i) {
      const RefMove& r = ref.capped[i];
      same = list[i].sqFrom == r.from && list[i].sqTo == r.to && list[i].wFlags == r.flags &&
             list[i].nScore == r.score;
    }
    if (!same) {
      std::vector<std::string> got;
      for (int i = 0; i < count; ++i) {
        got.push_back(Describe(list[i].sqFrom, list[i].sqTo, list[i].wFlags, list[i].nScore));
      }
      FAIL() << playout::Fen(board, side) << (capturesOnly ? " captures only" : " all moves")
             << "\n engine:    " << Join(got) << "\n reference: " << Join(RefList(ref.capped));
    }
    if (!capturesOnly) {
      // The counts, on the board and on bitboards (perft's last ply), are
      // the length of this list.
      Board counted = board;
      EXPECT_EQ(CountLegalMoves(counted, side), count) << playout::Fen(board, side);
      ASSERT_EQ(0, std::memcmp(counted.aCell, board.aCell, sizeof board.aCell));
      EXPECT_EQ(CountLegalMovesOnBitboards(board, side), count) << playout::Fen(board, side);
      for (int i = 0; i < count; ++i) {
        seen.checks += (list[i].wFlags & MF_CHECK) != 0;
        seen.enPassant += (list[i].wFlags & MF_ENPASSANT) != 0;
        seen.castlings += (list[i].wFlags & (MF_CASTLE_K | MF_CASTLE_Q)) != 0;
        seen.promotions += (list[i].wFlags & MF_PROMOTE) != 0;
      }
    }
  }
  // The attack test itself, on every square for both colours (in every
  // fourth position: the reference is slow).
  if (seen.positions++ % 4) return;
  for (int sq = 0; sq < 120; sq = (sq + 9) & 0xF7) {
    for (u8 attacker : {WHITE, BLACK}) {
      ASSERT_EQ(IsAttacked(board, sq, attacker) != 0, RefAttacked(board, sq, attacker))
          << playout::Fen(board, side) << " square " << sq << " attacker " << int(attacker);
    }
  }
}

TEST(GeneratorAgainstReference, RandomGames) {
  playout::Rng rng(20240611);
  Coverage seen;
  const bool walked = playout::ForEachRandomGamePosition(rng, 12, 120, [&](Board& board, u8 side, Move*, int) {
    CompareOnePosition(board, side, seen);
    return !testing::Test::HasFatalFailure();
  });
  ASSERT_TRUE(walked);
  // The games must have reached the rules under test, or the comparison
  // proves little.
  EXPECT_GT(seen.positions, 10000);
  EXPECT_GT(seen.checks, 1000);
  EXPECT_GT(seen.enPassant, 40);
  EXPECT_GT(seen.castlings, 200);
  EXPECT_GT(seen.promotions, 1000);
  EXPECT_GT(seen.inCheckPositions, 300);
}

// A board rimmed with queens around an empty centre has far more than 250
// pseudo-legal moves; the white king is in check from the rook beside it, so
// only five are legal: four captures of the rook (the bishop's uncovers a
// check along the a-file) and the king's own capture, which comes last in
// board order. A generator that stopped at 250 generated moves would never
// reach the king and lose that move; this one counts only legal moves
// against the list size and so produces all five.
TEST(GeneratorAgainstReference, AllLegalMovesBeyondPseudoLegalCap) {
  const char* fen = "kBQQQQQQ/B6Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQrK w - - 0 1";
  Board board{};
  u8 side = WHITE;
  ASSERT_TRUE(playout::LoadPosition(fen, board, side));
  ASSERT_EQ(CheckPlayablePosition(board, side), nullptr);
  const RefResult ref = RefGenerate(board, side, false);
  ASSERT_GT(ref.nPseudo, MAX_MOVES);
  ASSERT_LT(ref.capped.size(), ref.legal.size()) << "a cap on generated moves must lose a legal move here";
  const std::vector<std::string> expected = {"g8g1 0x100 B+490", "a7g1 0x180 B+C+4997", "h2g1 0x100 B+490",
                                             "f1g1 0x100 B+490", "h1g1 0x100 B+500"};
  EXPECT_EQ(RefList(ref.legal), expected);
  EXPECT_EQ(EngineList(board, side, false), expected);
}

// The same rim of queens without the rook: every one of its 265 moves is
// legal, and the list keeps the first 250 in generation order.
TEST(GeneratorAgainstReference, MoreLegalMovesThanTheListHolds) {
  Board board{};
  u8 side = WHITE;
  ASSERT_TRUE(playout::LoadPosition("kBQQQQQQ/B6Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQK w - - 0 1", board, side));
  ASSERT_EQ(CheckPlayablePosition(board, side), nullptr);
  const RefResult ref = RefGenerate(board, side, false);
  ASSERT_GT(ref.legal.size(), static_cast<size_t>(MAX_MOVES));
  std::vector<std::string> first = RefList(ref.legal);
  first.resize(MAX_MOVES);
  EXPECT_EQ(EngineList(board, side, false), first);
  EXPECT_EQ(CountLegalMoves(board, side), MAX_MOVES);
}

}  // namespace
