// The number of legal moves of a position, counted on bitboards: what perft
// needs at its last ply, without a list, an order or check marks. The 0x88
// board is read into bitboards once; then one look along the lines from the
// king finds the checks and the pins, and each piece's reachable squares are
// masked and counted. The rules are those of the move generator, whose
// counts this gives exactly (castling asks the board whether the side is in
// check, as the generator does).
#include <cstring>
#include <initializer_list>

#include "position/bitboards.h"
#include "position/castling.h"
#include "position/occupied.h"

namespace {

constexpr int MAX_PINS = 8;

struct BitCount {
  Bitboard aByCell[64];  // by cell value, colour | type
  int ci;                // colour index of the side to count for
  u8 side;
  int king;
  Bitboard own;
  Bitboard enemy;
  Bitboard occupied;
  Bitboard enemyOrthogonal;  // rooks and queens
  Bitboard enemyDiagonal;    // bishops and queens
  int nCheckers;
  Bitboard evasions;  // where a piece other than the king may go
  Bitboard pinned;
  int nPins;
  int aPinSquare[MAX_PINS];
  Bitboard aPinLine[MAX_PINS];  // from the king to the pinner, the pinner included
};

Bitboard Pieces(const BitCount& c, u8 color, u8 type) { return c.aByCell[color | type]; }

void ReadPieces(const Board& board, Bitboard* byCell) {
  std::memset(byCell + WHITE, 0, 6 * sizeof(Bitboard));
  std::memset(byCell + BLACK, 0, 6 * sizeof(Bitboard));
  for (int row = 0; row < 8; ++row) {
    const uint64_t cells = RowCells(board, row);
    for (uint64_t pieces = RowPieces(cells, WHITE | BLACK); pieces; pieces &= pieces - 1) {
      const int shift = std::countr_zero(pieces) & ~7;
      byCell[static_cast<u8>(cells >> shift) & 63] |= SquareBit(row * 8 + (shift >> 3));
    }
  }
}

// The side to count for and the unions of the piece bitboards.
void Prepare(BitCount& c, u8 side, int sqKing) {
  c.side = side;
  c.ci = ColorIndex(side);
  c.king = Square64(sqKing);
  Bitboard color[2] = {0, 0};
  for (u8 type = KING; type <= PAWN; ++type) {
    color[0] |= c.aByCell[WHITE | type];
    color[1] |= c.aByCell[BLACK | type];
  }
  const u8 enemy = side ^ COLOR_MASK;
  c.own = color[c.ci];
  c.enemy = color[1 - c.ci];
  c.occupied = color[0] | color[1];
  c.enemyOrthogonal = Pieces(c, enemy, ROOK) | Pieces(c, enemy, QUEEN);
  c.enemyDiagonal = Pieces(c, enemy, BISHOP) | Pieces(c, enemy, QUEEN);
}

// Is s64 attacked by the enemy pieces not in `removed`, lines blocked by
// `occupied`? A piece never attacks its own square.
[[gnu::noinline]] bool Attacked(const BitCount& c, int s64, Bitboard occupied, Bitboard removed) {
  const u8 enemy = c.side ^ COLOR_MASK;
  if (BitTables.aKnight[s64] & Pieces(c, enemy, KNIGHT) & ~removed) return true;
  // An enemy pawn attacks s64 from where one of ours on s64 would attack.
  if (BitTables.aPawnAttacks[c.ci][s64] & Pieces(c, enemy, PAWN) & ~removed) return true;
  if (BitTables.aKing[s64] & Pieces(c, enemy, KING)) return true;
  for (int line = 0; line < LINES; ++line) {
    const Bitboard sliders = (LineIsOrthogonal(line) ? c.enemyOrthogonal : c.enemyDiagonal) & ~removed;
    if (!(BitTables.aRay[line][s64] & sliders)) continue;
    const int first = FirstOnLine(line, s64, occupied);
    if (first >= 0 && (SquareBit(first) & sliders)) return true;
  }
  return false;
}

// Checks and pins: the first piece on each line from the king, and for an
// own one the piece behind it; knights, pawns and the king apart.
void FindChecksAndPins(BitCount& c) {
  const u8 enemy = c.side ^ COLOR_MASK;
  c.nCheckers = 0;
  c.evasions = ~0ull;
  c.pinned = 0;
  c.nPins = 0;
  for (int line = 0; line < LINES; ++line) {
    // Without an enemy slider of the line's kind on it, a line neither
    // checks nor pins.
    const Bitboard sliders = LineIsOrthogonal(line) ? c.enemyOrthogonal : c.enemyDiagonal;
    if (!(BitTables.aRay[line][c.king] & sliders)) continue;
    const int first = FirstOnLine(line, c.king, c.occupied);
    if (first < 0) continue;
    const Bitboard toFirst = BitTables.aRay[line][c.king] ^ BitTables.aRay[line][first];
    if (SquareBit(first) & c.enemy) {
      if (SquareBit(first) & sliders) {
        ++c.nCheckers;
        c.evasions &= toFirst;
      }
      continue;
    }
    const int second = FirstOnLine(line, first, c.occupied);
    if (second >= 0 && (SquareBit(second) & sliders)) {
      c.pinned |= SquareBit(first);
      c.aPinSquare[c.nPins] = first;
      c.aPinLine[c.nPins++] = BitTables.aRay[line][c.king] ^ BitTables.aRay[line][second];
    }
  }
  const Bitboard jumpers = (BitTables.aKnight[c.king] & Pieces(c, enemy, KNIGHT)) |
                           (BitTables.aPawnAttacks[c.ci][c.king] & Pieces(c, enemy, PAWN)) |
                           (BitTables.aKing[c.king] & Pieces(c, enemy, KING));
  if (jumpers) {
    c.nCheckers += PopCount(jumpers);
    c.evasions &= jumpers;
  }
}

// Pushes, double steps and captures of the pawns in `pawns` that end on
// `allowed`; a move to the last row counts four times.
int CountPawnMoves(const BitCount& c, Bitboard pawns, Bitboard allowed) {
  const Bitboard empty = ~c.occupied;
  Bitboard single, twice, towardsA, towardsH, lastRow;
  if (c.ci == 0) {
    single = (pawns >> 8) & empty;
    twice = ((single & (ROW_0 << 40)) >> 8) & empty;
    towardsA = ((pawns & ~FILE_A) >> 9) & c.enemy;
    towardsH = ((pawns & ~FILE_H) >> 7) & c.enemy;
    lastRow = ROW_0;
  } else {
    single = (pawns << 8) & empty;
    twice = ((single & (ROW_0 << 16)) << 8) & empty;
    towardsA = ((pawns & ~FILE_A) << 7) & c.enemy;
    towardsH = ((pawns & ~FILE_H) << 9) & c.enemy;
    lastRow = ROW_0 << 56;
  }
  single &= allowed;
  towardsA &= allowed;
  towardsH &= allowed;
  int n = PopCount(single) + PopCount(twice & allowed) + PopCount(towardsA) + PopCount(towardsH);
  if ((single | towardsA | towardsH) & lastRow) {
    n += 3 * (PopCount(single & lastRow) + PopCount(towardsA & lastRow) + PopCount(towardsH & lastRow));
  }
  return n;
}

// En passant, each capture played out on the bitboards and the king tested.
int CountEnPassant(const BitCount& c, u8 sqEp) {
  if (sqEp == NO_SQUARE) return 0;
  const int victim = Square64(sqEp);
  if (!(SquareBit(victim) & c.enemy)) return 0;
  const int file = victim & 7;
  const Bitboard beside = (file > 0 ? SquareBit(victim - 1) : 0) | (file < 7 ? SquareBit(victim + 1) : 0);
  const int to = victim + (c.ci == 0 ? -8 : 8);
  int n = 0;
  for (Bitboard from = beside & Pieces(c, c.side, PAWN); from; from &= from - 1) {
    const Bitboard moved = (from & -from) | SquareBit(to) | SquareBit(victim);
    n += !Attacked(c, c.king, (c.occupied ^ moved) | SquareBit(to), SquareBit(victim));
  }
  return n;
}

// A Chess960 castling of one colour, worked out once for a whole count: its
// right, the squares that must be empty (all between king, rook and their
// new squares, but for those two) and those the king crosses or lands on.
// They stay valid while the right is held, as king and rook are at home.
struct CastlingPlan {
  u8 right;
  Bitboard empty;
  Bitboard path;
  Bitboard both;      // the king's and the rook's squares now
  Bitboard afterwards;  // theirs after castling
  int kingTo;
};

struct CastlingPlans {
  int nCount;
  CastlingPlan a[2];
  u8 aLossBySquare[128];  // the rights a move from or to the 0x88 square loses
};

// The squares of a rank from one square to another, both included.
Bitboard RankSpan(int a, int b) {
  const int first = a < b ? a : b;
  const int last = a < b ? b : a;
  return (SquareBit(last) << 1) - SquareBit(first);
}

// The castlings `side` may still make on this board, and the rights every
// square takes away.
void PlanCastlings(const Board& board, u8 side, CastlingPlans& plans) {
  std::memset(plans.aLossBySquare, 0, sizeof plans.aLossBySquare);
  for (u8 color : {WHITE, BLACK}) {
    const int king0x88 = SqKing(board, ColorIndex(color));
    plans.aLossBySquare[king0x88] |= ColorRights(color);
    for (u16 flags : {MF_CASTLE_K, MF_CASTLE_Q}) {
      const u8 right = CastleRight(color, flags);
      if (CastleRights(board) & right) plans.aLossBySquare[CastleRookHome(board, right)] |= right;
    }
  }
  plans.nCount = 0;
  const int king0x88 = SqKing(board, ColorIndex(side));
  for (u16 flags : {MF_CASTLE_K, MF_CASTLE_Q}) {
    const u8 right = CastleRight(side, flags);
    if (!(CastleRights(board) & right)) continue;
    const int king = Square64(king0x88);
    const int rook = Square64(CastleRookHome(board, right));
    const int kingTo = Square64(CastleKingTarget(king0x88, flags));
    const int rookTo = Square64(CastleRookTarget(king0x88, flags));
    CastlingPlan& plan = plans.a[plans.nCount++];
    plan.right = right;
    plan.both = SquareBit(king) | SquareBit(rook);
    plan.afterwards = SquareBit(kingTo) | SquareBit(rookTo);
    plan.empty = (RankSpan(king, rook) | RankSpan(kingTo, rookTo) | RankSpan(king, kingTo)) & ~plan.both;
    plan.path = RankSpan(king, kingTo) & ~SquareBit(king);
    plan.kingTo = kingTo;
  }
}

// A Chess960 castling whose squares are free, as the generator has it: the
// king's way unattacked as the board stands, and its new square unattacked
// once both have moved. Moving them only changes the first rank, so that
// last test looks along it alone.
[[gnu::noinline]] bool Chess960CastlingSafe(const BitCount& c, const CastlingPlan& plan) {
  constexpr int EAST = 1, WEST = 3;
  for (Bitboard b = plan.path; b; b &= b - 1) {
    if (Attacked(c, LowestSquare(b), c.occupied, 0)) return false;
  }
  const Bitboard after = (c.occupied ^ plan.both) | plan.afterwards;
  const Bitboard alongRank = LineAttacks(EAST, plan.kingTo, after) | LineAttacks(WEST, plan.kingTo, after);
  return !(alongRank & c.enemyOrthogonal);
}

int CountKingMoves(const BitCount& c, u8 rights, bool inCheck) {
  const Bitboard without = c.occupied ^ SquareBit(c.king);
  int n = 0;
  for (Bitboard to = BitTables.aKing[c.king] & ~c.own; to; to &= to - 1) {
    n += !Attacked(c, LowestSquare(to), without, 0);
  }
  // Castling as the generator has it: the rights, the empty squares, the
  // square passed over and then the king's new square.
  if (inCheck) return n;
  const int k = c.king;
  if ((rights & (c.ci == 0 ? CASTLE_WK : CASTLE_BK)) && !(c.occupied & (SquareBit(k + 1) | SquareBit(k + 2))) &&
      !Attacked(c, k + 1, c.occupied, 0) && !Attacked(c, k + 2, without | SquareBit(k + 2), 0)) {
    ++n;
  }
  if ((rights & (c.ci == 0 ? CASTLE_WQ : CASTLE_BQ)) &&
      !(c.occupied & (SquareBit(k - 1) | SquareBit(k - 2) | SquareBit(k - 3))) &&
      !Attacked(c, k - 1, c.occupied, 0) && !Attacked(c, k - 2, without | SquareBit(k - 2), 0)) {
    ++n;
  }
  return n;
}

Bitboard SliderAttacks(int s64, Bitboard occupied, int firstLine, int lastLine) {
  Bitboard b = 0;
  for (int line = firstLine; line <= lastLine; ++line) b |= LineAttacks(line, s64, occupied);
  return b;
}

// The line a pinned piece must stay on; every square for a free one.
Bitboard PinLine(const BitCount& c, int s64) {
  if (!(c.pinned & SquareBit(s64))) return ~0ull;
  for (int i = 0; i < c.nPins; ++i) {
    if (c.aPinSquare[i] == s64) return c.aPinLine[i];
  }
  return 0;
}

int CountPieceMoves(const BitCount& c) {
  const Bitboard targets = ~c.own & c.evasions;
  int n = 0;
  for (Bitboard b = Pieces(c, c.side, KNIGHT) & ~c.pinned; b; b &= b - 1) {
    n += PopCount(BitTables.aKnight[LowestSquare(b)] & targets);
  }
  const Bitboard orthogonal = Pieces(c, c.side, ROOK) | Pieces(c, c.side, QUEEN);
  const Bitboard diagonal = Pieces(c, c.side, BISHOP) | Pieces(c, c.side, QUEEN);
  for (Bitboard b = orthogonal | diagonal; b; b &= b - 1) {
    const int s = LowestSquare(b);
    Bitboard reach = 0;
    if (orthogonal & SquareBit(s)) reach |= SliderAttacks(s, c.occupied, 0, 3);
    if (diagonal & SquareBit(s)) reach |= SliderAttacks(s, c.occupied, 4, 7);
    n += PopCount(reach & targets & PinLine(c, s));
  }
  const Bitboard pawns = Pieces(c, c.side, PAWN);
  n += CountPawnMoves(c, pawns & ~c.pinned, c.evasions);
  for (Bitboard b = pawns & c.pinned; b; b &= b - 1) {
    n += CountPawnMoves(c, b & -b, c.evasions & PinLine(c, LowestSquare(b)));
  }
  return n;
}

// The count itself, once the pieces are read: castling rights, the check
// mark and the en-passant square as the board would hold them.
int CountPrepared(BitCount& c, u8 rights, bool inCheck, u8 sqEp) {
  FindChecksAndPins(c);
  // In double check only the king moves; en passant is played out in any case.
  int n = CountKingMoves(c, rights, inCheck) + CountEnPassant(c, sqEp);
  if (c.nCheckers < 2) n += CountPieceMoves(c);
  return n < MAX_MOVES ? n : MAX_MOVES;
}

// Castling: the king and the rook each leave one square for another (or stay).
void PlayCastlingOnBitboards(const Board& board, const Move& move, Bitboard* byCell) {
  const u8 color = PieceColor(board.aCell[move.sqFrom]);
  const int rookFrom = CastleRookHome(board, CastleRight(color, move.wFlags));
  const int rookTo = CastleRookTarget(move.sqFrom, move.wFlags);
  byCell[color | KING] ^= SquareBit(Square64(move.sqFrom)) ^ SquareBit(Square64(move.sqTo));
  byCell[color | ROOK] ^= SquareBit(Square64(rookFrom)) ^ SquareBit(Square64(rookTo));
}

// CountPrepared for either rule set: a Chess960 board counts its castlings
// by its plans instead of the fixed squares'.
template <bool Chess960>
int CountFor(BitCount& c, u8 rights, bool inCheck, u8 sqEp, const CastlingPlans* plans) {
  if constexpr (!Chess960) return CountPrepared(c, rights, inCheck, sqEp);
  int n = CountPrepared(c, 0, inCheck, sqEp);
  for (int i = 0; i < plans->nCount && !inCheck; ++i) {
    const CastlingPlan& plan = plans->a[i];
    if ((rights & plan.right) && !(c.occupied & plan.empty)) n += Chess960CastlingSafe(c, plan);
  }
  return n < MAX_MOVES ? n : MAX_MOVES;
}

// The pieces after a move, as MakeMove would leave them on the board.
template <bool Chess960>
void PlayOnBitboards(const Board& board, const Move& move, Bitboard* byCell) {
  const int from = move.sqFrom;
  const int to = move.sqTo;
  const u16 flags = move.wFlags;
  // A Chess960 king may castle onto its own rook's square.
  if (Chess960 && (flags & MF_CASTLE)) {
    PlayCastlingOnBitboards(board, move, byCell);
    return;
  }
  const u8 mover = board.aCell[from];
  const u8 color = PieceColor(mover);
  const Bitboard toBit = SquareBit(Square64(to));
  byCell[mover] ^= SquareBit(Square64(from)) | toBit;
  if (board.aCell[to]) byCell[board.aCell[to]] ^= toBit;
  if (flags & MF_ENPASSANT) {
    const int victim = color == WHITE ? to + 16 : to - 16;
    byCell[board.aCell[victim]] ^= SquareBit(Square64(victim));
  }
  if (flags & MF_PROMOTE) {
    byCell[mover] ^= toBit;
    byCell[color | (flags & MF_PROMO_MASK)] ^= toBit;
  }
  if (Chess960 || PieceType(mover) != KING) return;
  if (flags & MF_CASTLE_K) byCell[color | ROOK] ^= SquareBit(Square64(to + 1)) | SquareBit(Square64(from + 1));
  if (flags & MF_CASTLE_Q) byCell[color | ROOK] ^= SquareBit(Square64(to - 2)) | SquareBit(Square64(from - 1));
}

template <bool Chess960>
int CountLegalMoves(const Board& board, u8 side) {
  BitCount c;
  ReadPieces(board, c.aByCell);
  Prepare(c, side, SqKing(board, ColorIndex(side)));
  CastlingPlans plans;
  if constexpr (Chess960) PlanCastlings(board, side, plans);
  return CountFor<Chess960>(c, CastleRights(board), InCheckCell(board) != 0, SqEnPassant(board), &plans);
}

template <bool Chess960>
uint64_t CountReplies(const Board& board, u8 side, const Move* list, int count) {
  Bitboard pieces[64];
  ReadPieces(board, pieces);
  const u8 enemy = side ^ COLOR_MASK;
  const int sqEnemyKing = SqKing(board, ColorIndex(enemy));
  CastlingPlans plans;
  if constexpr (Chess960) PlanCastlings(board, enemy, plans);
  uint64_t total = 0;
  for (int i = 0; i < count; ++i) {
    const Move& move = list[i];
    BitCount c;
    std::memcpy(c.aByCell + WHITE, pieces + WHITE, 6 * sizeof(Bitboard));
    std::memcpy(c.aByCell + BLACK, pieces + BLACK, 6 * sizeof(Bitboard));
    PlayOnBitboards<Chess960>(board, move, c.aByCell);
    Prepare(c, enemy, sqEnemyKing);
    // What MakeMove would leave: the rights, the check mark, and the pawn
    // that stepped two.
    const u8 mover = board.aCell[move.sqFrom];
    const u8 lost = Chess960 ? plans.aLossBySquare[move.sqFrom] | plans.aLossBySquare[move.sqTo]
                             : CastleLoss.a[move.sqFrom] | CastleLoss.a[move.sqTo];
    const u8 rights = static_cast<u8>(CastleRights(board) & ~lost);
    const bool stepsTwo = PieceType(mover) == PAWN && (move.sqFrom - move.sqTo == 32 || move.sqTo - move.sqFrom == 32);
    total += static_cast<uint64_t>(
        CountFor<Chess960>(c, rights, (move.wFlags & MF_CHECK) != 0, stepsTwo ? move.sqTo : NO_SQUARE, &plans));
  }
  return total;
}

}  // namespace

// A board of normal chess counts without the Chess960 castling rules.
int CountLegalMovesOnBitboards(const Board& board, u8 side) {
  return IsChess960Board(board) ? CountLegalMoves<true>(board, side) : CountLegalMoves<false>(board, side);
}

uint64_t CountRepliesOnBitboards(const Board& board, u8 side, const Move* list, int count) {
  return IsChess960Board(board) ? CountReplies<true>(board, side, list, count)
                                : CountReplies<false>(board, side, list, count);
}
