// Legal move generation and attack detection on the 0x88 board.
//
// Moves come out in a fixed order (board order of the pieces, then the
// direction tables), carrying their ordering score and a check mark. Legality
// and the check mark are settled while a move is appended: instead of playing
// every move and asking whether the king is attacked, the generator first
// finds the pieces pinned to its own king and the pieces checking it; only
// king moves, en-passant captures and moves of pinned pieces need the full
// attack test. In check any other move is legal exactly when it takes the
// single checker or steps between it and the king. A check is either a direct
// attack of the moved piece or a line opened through its from-square; both
// are answered by the difference tables and one ray walk.
//
// The same walk also counts moves without storing them (the root's number of
// legal moves): a piece that is neither the king nor pinned, with the king
// not in check, cannot make an illegal move except by capturing en passant,
// so its moves are counted as they are found, the free pawns a row at a time.
//
// Castling comes last. A Chess960 board castles by the general rule (any
// start squares of king and rook, see castling.h); a board of normal chess
// keeps the shorter test of the fixed squares.
#include <algorithm>

#include "position/attack_tables.h"
#include "position/board.h"
#include "position/castling.h"
#include "position/occupied.h"

namespace {

constexpr i32 CAPTURE_BASE = 0x200000;
constexpr i32 CHECK_BONUS = 0x100000;

int PieceCaptureScore(int attackerType, int victimType) {
  if (victimType <= attackerType) return CAPTURE_BASE + 10 * PieceValue[victimType] - attackerType;
  return CAPTURE_BASE + PieceValue[victimType] - 10 * attackerType;
}

int PawnCaptureScore(int victimType) { return CAPTURE_BASE + 10 * PieceValue[victimType]; }

// The piece types (bit per type) of a colour that attack a square from the
// next square in direction i: king, queen and the line's slider, and a pawn
// that captures along it.
constexpr u8 TypeBit(u8 type) { return static_cast<u8>(1 << type); }
constexpr u8 ORTHOGONAL_NEIGHBOURS = TypeBit(KING) | TypeBit(QUEEN) | TypeBit(ROOK);
constexpr u8 DIAGONAL_NEIGHBOURS = TypeBit(KING) | TypeBit(QUEEN) | TypeBit(BISHOP);
constexpr u8 PAWN_NEIGHBOUR = DIAGONAL_NEIGHBOURS | TypeBit(PAWN);
// By colour index, then direction 1..8 (-16, 1, 16, -1, -15, 17, 15, -17):
// a white pawn attacks from below (+17, +15), a black one from above.
constexpr u8 AdjacentAttackers[2][9] = {
    {0, ORTHOGONAL_NEIGHBOURS, ORTHOGONAL_NEIGHBOURS, ORTHOGONAL_NEIGHBOURS, ORTHOGONAL_NEIGHBOURS,
     DIAGONAL_NEIGHBOURS, PAWN_NEIGHBOUR, PAWN_NEIGHBOUR, DIAGONAL_NEIGHBOURS},
    {0, ORTHOGONAL_NEIGHBOURS, ORTHOGONAL_NEIGHBOURS, ORTHOGONAL_NEIGHBOURS, ORTHOGONAL_NEIGHBOURS,
     PAWN_NEIGHBOUR, DIAGONAL_NEIGHBOURS, DIAGONAL_NEIGHBOURS, PAWN_NEIGHBOUR},
};

bool IsSliderOnLine(u8 cell, int step) {
  u8 type = PieceType(cell);
  if (type == QUEEN) return true;
  bool orthogonal = step == 1 || step == -1 || step == 16 || step == -16;
  return orthogonal ? type == ROOK : type == BISHOP;
}

struct GenContext {
  Board& board;
  Move* list;
  u16 count;
  u8 side;
  u8 enemy;
  u8 sqOwnKing;
  u8 sqEnemyKing;
  bool bOwnInCheck;
  bool bEnemyAttacked;  // only in positions that cannot arise in play
  int nPinned;
  u8 sqPinned[8];
  uint64_t uPinned;  // the pinned pieces, bit Square64 each
  int nCheckers;
  // In check, where a piece other than the king must go: the checker's
  // square and, for a line check, the squares between it and the king.
  uint64_t uEvasions;
};

bool IsPinned(const GenContext& g, int sq) { return (g.uPinned >> Square64(sq)) & 1; }

// Does the enemy piece found first on line dir from the king, distance steps
// away, attack the king along that line? The same rules as IsAttacked.
bool AttacksAlongLine(u8 piece, u8 enemy, int dir, int distance) {
  switch (PieceType(piece)) {
    case KING:
      return distance == 1;
    case QUEEN:
      return true;
    case ROOK:
      return dir <= 4;
    case BISHOP:
      return dir >= 5;
    case PAWN:
      return distance == 1 && (enemy == WHITE ? (dir == 6 || dir == 7) : (dir == 5 || dir == 8));
    default:
      return false;
  }
}

// One look along the eight lines from the own king: the first piece on a
// line either checks the king (an enemy that attacks along it) or, when it is
// an own piece with an enemy slider of the line's kind behind it, is pinned.
// Knight checks are looked up apart. Sets bOwnInCheck and the pinned pieces.
void ScanKingLines(GenContext& g) {
  g.nPinned = 0;
  g.uPinned = 0;
  g.nCheckers = 0;
  g.uEvasions = 0;
  const u8* cell = g.board.aCell;
  for (int dir = 1; dir <= 8; ++dir) {
    int step = Direction[dir];
    int sq = g.sqOwnKing + step;
    int distance = 1;
    while (OnBoard(sq) && !cell[sq]) {
      sq += step;
      ++distance;
    }
    if (!OnBoard(sq)) continue;
    if (PieceColor(cell[sq]) != g.side) {
      if (AttacksAlongLine(cell[sq], g.enemy, dir, distance)) {
        ++g.nCheckers;
        for (int s = g.sqOwnKing + step; s != sq + step; s += step) g.uEvasions |= 1ull << Square64(s);
      }
      continue;
    }
    int sqBlocker = sq;
    sq += step;
    while (OnBoard(sq) && !cell[sq]) sq += step;
    if (OnBoard(sq) && PieceColor(cell[sq]) == g.enemy && IsSliderOnLine(cell[sq], step)) {
      g.sqPinned[g.nPinned++] = static_cast<u8>(sqBlocker);
      g.uPinned |= 1ull << Square64(sqBlocker);
    }
  }
  const u8 knight = g.enemy | KNIGHT;
  const KnightTargetList& jumps = KnightTargets.a[g.sqOwnKing];
  for (int i = 0; i < jumps.nCount; ++i) {
    if (cell[jumps.sqTo[i]] != knight) continue;
    ++g.nCheckers;
    g.uEvasions |= 1ull << Square64(jumps.sqTo[i]);
  }
  g.bOwnInCheck = g.nCheckers > 0;
}

// Must the moves of the piece on from be checked for leaving the king
// attacked? The king's own moves, those of a pinned piece and all moves while
// in check (AddMove settles the last by the evasion squares); en passant is
// tested move by move.
bool NeedsLegalityTest(const GenContext& g, int from) {
  return g.bOwnInCheck || from == g.sqOwnKing || IsPinned(g, from);
}

// Does the piece standing on sq attack target? Lines are walked on the board
// as it stands.
bool PieceAttacks(const u8* cell, int sq, int target) {
  const AttackInfo& info = AttackBetween(sq, target);
  u8 piece = cell[sq];
  switch (PieceType(piece)) {
    case KNIGHT:
      return info.bMask & ATK_KNIGHT;
    case PAWN:
      return info.bMask & (PieceColor(piece) == WHITE ? ATK_WHITE_PAWN : ATK_BLACK_PAWN);
    case KING:
      return info.bMask & ATK_KING;
    case QUEEN:
      if (!(info.bMask & (ATK_ROOK_LINE | ATK_BISHOP_LINE))) return false;
      break;
    case ROOK:
      if (!(info.bMask & ATK_ROOK_LINE)) return false;
      break;
    default:
      if (!(info.bMask & ATK_BISHOP_LINE)) return false;
      break;
  }
  for (int s = sq + info.nStep; s != target; s += info.nStep) {
    if (cell[s]) return false;
  }
  return true;
}

// After the reduced play of a move: is the enemy king now attacked through the
// emptied from-square?
bool OpensLine(const GenContext& g, int from) {
  const u8* cell = g.board.aCell;
  const AttackInfo& info = AttackBetween(from, g.sqEnemyKing);
  if (!(info.bMask & (ATK_ROOK_LINE | ATK_BISHOP_LINE))) return false;
  int step = -info.nStep;  // from the enemy king towards from and beyond
  int sq = g.sqEnemyKing + step;
  while (OnBoard(sq) && !cell[sq]) sq += step;
  return OnBoard(sq) && PieceColor(cell[sq]) == g.side && IsSliderOnLine(cell[sq], step);
}

// Appends a move after settling its legality and check mark. When not
// Listing the generator only counts: the move is tested when it has to be
// and counted, neither marked nor stored.
template <bool Listing>
void AddMove(GenContext& g, bool mustTest, int from, int to, u16 flags, i32 score) {
  if (g.count >= MAX_MOVES) return;
  u8* cell = g.board.aCell;
  const bool isEnPassant = flags & MF_ENPASSANT;
  // In check, a free piece other than the king is legal exactly when it
  // captures the single checker or steps in between.
  if (mustTest && g.bOwnInCheck && from != g.sqOwnKing && !isEnPassant && !IsPinned(g, from)) {
    if (g.nCheckers > 1 || !((g.uEvasions >> Square64(to)) & 1)) return;
    mustTest = false;
  }
  const bool fullTest = mustTest || isEnPassant;
  if (fullTest || Listing) {
    // Reduced play: the piece moves, an en-passant victim leaves the board,
    // a promoting pawn becomes its new piece. The castling rook stays put.
    const bool isKing = from == g.sqOwnKing;
    u8 mover = cell[from];
    u8 target = cell[to];
    u8 sqVictim = SqEnPassant(g.board);
    cell[to] = (flags & MF_PROMOTE) ? static_cast<u8>(g.side | (flags & MF_PROMO_MASK)) : mover;
    cell[from] = 0;
    if (isEnPassant) cell[sqVictim] = 0;
    int sqKingNow = isKing ? to : g.sqOwnKing;
    bool illegal = fullTest && IsAttacked(g.board, sqKingNow, g.enemy);
    if (!illegal && Listing) {
      // A castling checks with its rook: the rook takes its new square for
      // the check test.
      const bool isCastle = flags & (MF_CASTLE_K | MF_CASTLE_Q);
      const int rookFrom = (flags & MF_CASTLE_K) ? from + 3 : from - 4;
      const int rookTo = (flags & MF_CASTLE_K) ? from + 1 : from - 1;
      if (isCastle) {
        cell[rookTo] = cell[rookFrom];
        cell[rookFrom] = 0;
      }
      bool check = (isEnPassant || isCastle || g.bEnemyAttacked)
                       ? IsAttacked(g.board, g.sqEnemyKing, g.side)
                       : PieceAttacks(cell, to, g.sqEnemyKing) || OpensLine(g, from);
      if (isCastle) {
        cell[rookFrom] = cell[rookTo];
        cell[rookTo] = 0;
      }
      if (check) {
        flags |= MF_CHECK;
        score += CHECK_BONUS;
      }
    }
    cell[from] = mover;
    cell[to] = target;
    if (isEnPassant) cell[sqVictim] = g.enemy | PAWN;
    if (illegal) return;
  }
  if (!Listing) {
    ++g.count;
    return;
  }
  Move& m = g.list[g.count++];
  m.sqFrom = static_cast<u8>(from);
  m.sqTo = static_cast<u8>(to);
  m.wFlags = flags;
  m.nScore = score;
}

template <bool CapturesOnly, bool Listing>
void GenerateSlides(GenContext& g, int from, int firstDir, int lastDir, bool single) {
  const u8* cell = g.board.aCell;
  const int type = PieceType(cell[from]);
  const bool mustTest = NeedsLegalityTest(g, from);
  if (!Listing && !mustTest) {
    // Counting a free piece: every move it has is legal.
    int n = 0;
    for (int dir = firstDir; dir <= lastDir; ++dir) {
      int step = Direction[dir];
      for (int to = from + step; OnBoard(to); to += step) {
        u8 target = cell[to];
        if (!target) {
          if (!CapturesOnly) ++n;
        } else {
          n += PieceColor(target) == g.enemy;
          break;
        }
        if (single) break;
      }
    }
    g.count = static_cast<u16>(g.count + n);
    return;
  }
  for (int dir = firstDir; dir <= lastDir; ++dir) {
    int step = Direction[dir];
    for (int to = from + step; OnBoard(to); to += step) {
      u8 target = cell[to];
      if (!target) {
        if (!CapturesOnly) AddMove<Listing>(g, mustTest, from, to, 0, 0);
      } else {
        if (PieceColor(target) == g.enemy) {
          AddMove<Listing>(g, mustTest, from, to, MF_CAPTURE, PieceCaptureScore(type, PieceType(target)));
        }
        break;
      }
      if (single) break;
    }
  }
}

template <bool CapturesOnly, bool Listing>
void GenerateKnight(GenContext& g, int from) {
  const u8* cell = g.board.aCell;
  const bool mustTest = NeedsLegalityTest(g, from);
  const KnightTargetList& targets = KnightTargets.a[from];
  if (!Listing && !mustTest) {
    int n = 0;
    for (int i = 0; i < targets.nCount; ++i) {
      u8 target = cell[targets.sqTo[i]];
      n += target ? PieceColor(target) == g.enemy : !CapturesOnly;
    }
    g.count = static_cast<u16>(g.count + n);
    return;
  }
  for (int i = 0; i < targets.nCount; ++i) {
    const int to = targets.sqTo[i];
    u8 target = cell[to];
    if (!target) {
      if (!CapturesOnly) AddMove<Listing>(g, mustTest, from, to, 0, 0);
    } else if (PieceColor(target) == g.enemy) {
      AddMove<Listing>(g, mustTest, from, to, MF_CAPTURE, PieceCaptureScore(KNIGHT, PieceType(target)));
    }
  }
}

template <bool Listing>
void AddPromotions(GenContext& g, bool mustTest, int from, int to, u16 capture, i32 score) {
  if (!Listing && !mustTest) {
    g.count = static_cast<u16>(g.count + 4);
    return;
  }
  for (u16 type = QUEEN; type <= KNIGHT; ++type) {
    AddMove<Listing>(g, mustTest, from, to, static_cast<u16>(capture | MF_PROMOTE | type), score);
  }
}

// One move of a pawn, counted straight away when nothing can make it illegal.
template <bool Listing>
void AddPawnMove(GenContext& g, bool mustTest, int from, int to, u16 flags, i32 score) {
  if (!Listing && !mustTest) {
    ++g.count;
    return;
  }
  AddMove<Listing>(g, mustTest, from, to, flags, score);
}

// En passant: the pawn that just stepped two stands beside the one on from.
template <bool Listing>
void GenerateEnPassant(GenContext& g, int from, bool mustTest) {
  const u8* cell = g.board.aCell;
  const bool white = g.side == WHITE;
  const u8 sqEp = SqEnPassant(g.board);
  if (sqEp == NO_SQUARE) return;
  const u16 epFlags = MF_CAPTURE | MF_ENPASSANT;
  const i32 epScore = CAPTURE_BASE + 1000;
  if (OnBoard(from + 1) && from + 1 == sqEp && PieceColor(cell[from + 1]) == g.enemy) {
    AddMove<Listing>(g, mustTest, from, from + (white ? -15 : 17), epFlags, epScore);
  } else if (OnBoard(from - 1) && from - 1 == sqEp && PieceColor(cell[from - 1]) == g.enemy) {
    AddMove<Listing>(g, mustTest, from, from + (white ? -17 : 15), epFlags, epScore);
  }
}

template <bool CapturesOnly, bool Listing>
void GeneratePawn(GenContext& g, int from) {
  const u8* cell = g.board.aCell;
  const bool white = g.side == WHITE;
  const int push = white ? -16 : 16;
  const int startRow = white ? 6 : 1;
  const int lastRow = white ? 0 : 7;
  const bool mustTest = NeedsLegalityTest(g, from);
  // Pushes.
  int to = from + push;
  if (OnBoard(to) && !cell[to]) {
    if (Row(to) == lastRow) {
      AddPromotions<Listing>(g, mustTest, from, to, 0, 0);
    } else {
      if (!CapturesOnly) AddPawnMove<Listing>(g, mustTest, from, to, 0, 0);
      int to2 = to + push;
      if (Row(from) == startRow && !cell[to2] && !CapturesOnly) {
        AddPawnMove<Listing>(g, mustTest, from, to2, 0, 0);
      }
    }
  }
  // Captures: white to -17 then -15, black to +15 then +17.
  const int captureSteps[2] = {white ? -17 : 15, white ? -15 : 17};
  for (int step : captureSteps) {
    to = from + step;
    if (!OnBoard(to) || PieceColor(cell[to]) != g.enemy) continue;
    i32 score = PawnCaptureScore(PieceType(cell[to]));
    if (Row(to) == lastRow) {
      AddPromotions<Listing>(g, mustTest, from, to, MF_CAPTURE, score);
    } else {
      AddPawnMove<Listing>(g, mustTest, from, to, MF_CAPTURE, score);
    }
  }
  GenerateEnPassant<Listing>(g, from, mustTest);
}

// Every square between the smallest and the largest of the four squares of
// a castling is empty but for the king and its rook: these are exactly the
// squares either of them crosses or lands on.
bool CastlingSquaresFree(const u8* cell, int king, int rook, int kingTo, int rookTo) {
  const int first = std::min(std::min(king, rook), std::min(kingTo, rookTo));
  const int last = std::max(std::max(king, rook), std::max(kingTo, rookTo));
  for (int sq = first; sq <= last; ++sq) {
    if (cell[sq] && sq != king && sq != rook) return false;
  }
  return true;
}

// One castling by Chess960's rules: the squares the king crosses and lands on
// may not be attacked as the board stands, and the king may not be attacked
// on its new square once both have moved (its rook may have shielded it along
// the rank). The check mark is read from the castled position.
template <bool Listing>
void AddChess960Castling(GenContext& g, u16 flags) {
  if (g.count >= MAX_MOVES) return;
  u8* cell = g.board.aCell;
  const int king = g.sqOwnKing;
  const int rook = CastleRookHome(g.board, CastleRight(g.side, flags));
  const int kingTo = CastleKingTarget(king, flags);
  const int rookTo = CastleRookTarget(king, flags);
  if (!CastlingSquaresFree(cell, king, rook, kingTo, rookTo)) return;
  const int step = kingTo < king ? 1 : -1;
  for (int sq = kingTo; sq != king; sq += step) {
    if (IsAttacked(g.board, sq, g.enemy)) return;
  }
  const u8 kingPiece = cell[king];
  const u8 rookPiece = cell[rook];
  cell[king] = cell[rook] = 0;
  cell[kingTo] = kingPiece;
  cell[rookTo] = rookPiece;
  const bool legal = !IsAttacked(g.board, kingTo, g.enemy);
  const bool check = Listing && legal && IsAttacked(g.board, g.sqEnemyKing, g.side);
  cell[kingTo] = cell[rookTo] = 0;
  cell[king] = kingPiece;
  cell[rook] = rookPiece;
  if (!legal) return;
  if (!Listing) {
    ++g.count;
    return;
  }
  Move& m = g.list[g.count++];
  m.sqFrom = static_cast<u8>(king);
  m.sqTo = static_cast<u8>(kingTo);
  m.wFlags = check ? static_cast<u16>(flags | MF_CHECK) : flags;
  m.nScore = check ? CHECK_BONUS : 0;
}

template <bool Listing>
void GenerateCastlingMoves(GenContext& g) {
  const Board& b = g.board;
  if (IsChess960Board(b)) {
    const u8 rights = CastleRights(b) & ColorRights(g.side);
    if (!rights || InCheckCell(b)) return;
    if (rights & CastleRight(g.side, MF_CASTLE_K)) AddChess960Castling<Listing>(g, MF_CASTLE_K);
    if (rights & CastleRight(g.side, MF_CASTLE_Q)) AddChess960Castling<Listing>(g, MF_CASTLE_Q);
    return;
  }
  const int ks = g.sqOwnKing;
  const u8 rights = CastleRights(b);
  const u8 kingSide = g.side == WHITE ? CASTLE_WK : CASTLE_BK;
  const u8 queenSide = g.side == WHITE ? CASTLE_WQ : CASTLE_BQ;
  if (InCheckCell(b)) return;
  if ((rights & kingSide) && !b.aCell[ks + 1] && !b.aCell[ks + 2] && !IsAttacked(b, ks + 1, g.enemy)) {
    AddMove<Listing>(g, true, ks, ks + 2, MF_CASTLE_K, 0);
  }
  if ((rights & queenSide) && !b.aCell[ks - 1] && !b.aCell[ks - 2] && !b.aCell[ks - 3] &&
      !IsAttacked(b, ks - 1, g.enemy)) {
    AddMove<Listing>(g, true, ks, ks - 2, MF_CASTLE_Q, 0);
  }
}

template <bool CapturesOnly, bool Listing>
void GeneratePiece(GenContext& g, int sq) {
  switch (PieceType(g.board.aCell[sq])) {
    case KING:
      GenerateSlides<CapturesOnly, Listing>(g, sq, 1, 8, true);
      break;
    case QUEEN:
      GenerateSlides<CapturesOnly, Listing>(g, sq, 1, 8, false);
      break;
    case ROOK:
      GenerateSlides<CapturesOnly, Listing>(g, sq, 1, 4, false);
      break;
    case BISHOP:
      GenerateSlides<CapturesOnly, Listing>(g, sq, 5, 8, false);
      break;
    case KNIGHT:
      GenerateKnight<CapturesOnly, Listing>(g, sq);
      break;
    default:
      GeneratePawn<CapturesOnly, Listing>(g, sq);
      break;
  }
}

// Flags of the pinned pieces on a row.
uint64_t PinnedOnRow(const GenContext& g, int row) {
  uint64_t flags = 0;
  for (int i = 0; i < g.nPinned; ++i) {
    if (Row(g.sqPinned[i]) == row) flags |= 1ull << (8 * File(g.sqPinned[i]));
  }
  return flags;
}

// Counting with the king not in check: the pawns that nothing pins are
// counted a row at a time, every other piece (and every en-passant capture)
// one by one as usual.
void CountWithFreePawns(GenContext& g) {
  const bool white = g.side == WHITE;
  const int forward = white ? -1 : 1;
  const int startRow = white ? 6 : 1;
  const int lastRow = white ? 0 : 7;
  const u8 pawn = g.side | PAWN;
  const int colorShift = white ? 4 : 5;
  const u8 sqEp = SqEnPassant(g.board);
  int n = 0;
  for (int row = 0; row < 8; ++row) {
    const uint64_t cells = RowCells(g.board, row);
    const uint64_t pawns = CellsEqual(cells, pawn) & ~PinnedOnRow(g, row);
    // The other pieces, pinned pawns among them, as colour bits.
    for (uint64_t pieces = RowPieces(cells, g.side) & ~(pawns << colorShift); pieces; pieces &= pieces - 1) {
      GeneratePiece<false, false>(g, 16 * row + (std::countr_zero(pieces) >> 3));
    }
    const int ahead = row + forward;
    if (!pawns || ahead < 0 || ahead > 7) continue;
    const uint64_t target = RowCells(g.board, ahead);
    const uint64_t pushes = pawns & ZeroBytes(target);
    const uint64_t enemy = CellsOfColor(target, g.enemy);
    // Pushes, then captures towards file a and towards file h.
    const int moves = CountFlags(pushes) + CountFlags((pawns >> 8) & enemy) + CountFlags((pawns << 8) & enemy);
    n += ahead == lastRow ? 4 * moves : moves;
    if (row == startRow) n += CountFlags(pushes & ZeroBytes(RowCells(g.board, ahead + forward)));
    if (sqEp != NO_SQUARE && Row(sqEp) == row) {
      for (uint64_t p = pawns; p; p &= p - 1) GenerateEnPassant<false>(g, 16 * row + (std::countr_zero(p) >> 3), false);
    }
  }
  g.count = static_cast<u16>(g.count + n);
}

// A position reached in play never has the side that just moved in check, so
// the test for that is left out there.
template <bool CapturesOnly, bool Listing>
int Generate(Board& board, Move* list, u8 side, bool inPlay) {
  GenContext g{board, list, 0, side, static_cast<u8>(side ^ COLOR_MASK), SqKing(board, ColorIndex(side)),
               SqKing(board, ColorIndex(side ^ COLOR_MASK)), false, false, 0, {}, 0, 0, 0};
  ScanKingLines(g);
  if (Listing && !inPlay) g.bEnemyAttacked = IsAttacked(board, g.sqEnemyKing, side);
  if (!Listing && !CapturesOnly && !g.bOwnInCheck) {
    CountWithFreePawns(g);
  } else {
    ForEachPiece(board, side, [&g](int sq, u8) { GeneratePiece<CapturesOnly, Listing>(g, sq); });
  }
  if (!CapturesOnly) GenerateCastlingMoves<Listing>(g);
  // Counting adds a free piece's moves at once and may pass the list size;
  // a list would have stopped there.
  return g.count < MAX_MOVES ? g.count : MAX_MOVES;
}

}  // namespace

int GenerateMoves(Board& board, Move* list, u16& count, u8 side, int capturesOnly) {
  count = static_cast<u16>(capturesOnly ? Generate<true, true>(board, list, side, false)
                                        : Generate<false, true>(board, list, side, false));
  return count;
}

int GenerateMovesInPlay(Board& board, Move* list, u16& count, u8 side, int capturesOnly) {
  count = static_cast<u16>(capturesOnly ? Generate<true, true>(board, list, side, true)
                                        : Generate<false, true>(board, list, side, true));
  return count;
}

// The number of legal moves, as GenerateMoves would give it, without storing
// them or marking checks: whether the game goes on, and how many moves the
// root has.
int CountLegalMoves(Board& board, u8 side) {
  return Generate<false, false>(board, nullptr, side, false);
}

int IsAttacked(const Board& board, int sq, u8 attacker) {
  const u8* cell = board.aCell;
  const u8 knight = attacker | KNIGHT;
  const KnightTargetList& jumps = KnightTargets.a[sq];
  for (int i = 0; i < jumps.nCount; ++i) {
    if (cell[jumps.sqTo[i]] == knight) return 1;
  }
  const int ci = ColorIndex(attacker);
  for (int i = 1; i <= 8; ++i) {
    const int step = Direction[i];
    int s = sq + step;
    if (!OnBoard(s)) continue;
    if (cell[s]) {
      // Next to the square: the piece kinds of AdjacentAttackers.
      if (PieceColor(cell[s]) == attacker && (AdjacentAttackers[ci][i] >> PieceType(cell[s]) & 1)) return 1;
      continue;
    }
    do s += step;
    while (OnBoard(s) && !cell[s]);
    if (!OnBoard(s)) continue;
    // Further away only a slider of the line's kind.
    if (cell[s] == (attacker | QUEEN) || cell[s] == (attacker | (i <= 4 ? ROOK : BISHOP))) return 1;
  }
  return 0;
}

int InCheck(const Board& board, u8 side) {
  return IsAttacked(board, SqKing(board, ColorIndex(side)), side ^ COLOR_MASK);
}
