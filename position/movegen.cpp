// Legal move generation and attack detection on the 0x88 board.
//
// Moves come out in a fixed order (board order of the pieces, then the
// direction tables), carrying their ordering score and a check mark. Legality
// and the check mark are settled while a move is appended: instead of playing
// every move and asking whether the king is attacked, the generator first
// finds the pieces pinned to its own king and whether that king is in check;
// only king moves, en-passant captures, moves of pinned pieces and moves out
// of check need the full attack test. A check is either a direct attack of the
// moved piece or a line opened through its from-square; both are answered by
// the difference tables and one ray walk.
#include "position/attack_tables.h"
#include "position/board.h"

namespace {

constexpr i32 CAPTURE_BASE = 0x200000;
constexpr i32 CHECK_BONUS = 0x100000;

int PieceCaptureScore(int attackerType, int victimType) {
  if (victimType <= attackerType) return CAPTURE_BASE + 10 * PieceValue[victimType] - attackerType;
  return CAPTURE_BASE + PieceValue[victimType] - 10 * attackerType;
}

int PawnCaptureScore(int victimType) { return CAPTURE_BASE + 10 * PieceValue[victimType]; }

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
};

bool IsPinned(const GenContext& g, int sq) {
  for (int i = 0; i < g.nPinned; ++i) {
    if (g.sqPinned[i] == sq) return true;
  }
  return false;
}

// Pieces of the side to move that stand alone between their king and an enemy
// slider on the same line.
void FindPins(GenContext& g) {
  g.nPinned = 0;
  const u8* cell = g.board.aCell;
  for (int dir = 1; dir <= 8; ++dir) {
    int step = Direction[dir];
    int sq = g.sqOwnKing + step;
    while (OnBoard(sq) && !cell[sq]) sq += step;
    if (!OnBoard(sq) || PieceColor(cell[sq]) != g.side) continue;
    int sqBlocker = sq;
    sq += step;
    while (OnBoard(sq) && !cell[sq]) sq += step;
    if (OnBoard(sq) && PieceColor(cell[sq]) == g.enemy && IsSliderOnLine(cell[sq], step)) {
      g.sqPinned[g.nPinned++] = static_cast<u8>(sqBlocker);
    }
  }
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

template <bool MarkChecks>
void AddMove(GenContext& g, int from, int to, u16 flags, i32 score) {
  if (g.count >= MAX_MOVES) return;
  u8* cell = g.board.aCell;
  const bool isKing = from == g.sqOwnKing;
  const bool isEnPassant = flags & MF_ENPASSANT;
  const bool fullTest = isKing || isEnPassant || g.bOwnInCheck || IsPinned(g, from);
  if (fullTest || MarkChecks) {
    // Reduced play: the piece moves, an en-passant victim leaves the board,
    // a promoting pawn becomes its new piece. The castling rook stays put.
    u8 mover = cell[from];
    u8 target = cell[to];
    u8 sqVictim = SqEnPassant(g.board);
    cell[to] = (flags & MF_PROMOTE) ? static_cast<u8>(g.side | (flags & MF_PROMO_MASK)) : mover;
    cell[from] = 0;
    if (isEnPassant) cell[sqVictim] = 0;
    int sqKingNow = isKing ? to : g.sqOwnKing;
    bool illegal = fullTest && IsAttacked(g.board, sqKingNow, g.enemy);
    if (!illegal && MarkChecks) {
      bool check = (isEnPassant || g.bEnemyAttacked)
                       ? IsAttacked(g.board, g.sqEnemyKing, g.side)
                       : PieceAttacks(cell, to, g.sqEnemyKing) || OpensLine(g, from);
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
  Move& m = g.list[g.count++];
  m.sqFrom = static_cast<u8>(from);
  m.sqTo = static_cast<u8>(to);
  m.wFlags = flags;
  m.nScore = score;
}

template <bool CapturesOnly, bool MarkChecks>
void GenerateSlides(GenContext& g, int from, int firstDir, int lastDir, bool single) {
  const u8* cell = g.board.aCell;
  const int type = PieceType(cell[from]);
  for (int dir = firstDir; dir <= lastDir; ++dir) {
    int step = Direction[dir];
    for (int to = from + step; OnBoard(to); to += step) {
      u8 target = cell[to];
      if (!target) {
        if (!CapturesOnly) AddMove<MarkChecks>(g, from, to, 0, 0);
      } else {
        if (PieceColor(target) == g.enemy) {
          AddMove<MarkChecks>(g, from, to, MF_CAPTURE, PieceCaptureScore(type, PieceType(target)));
        }
        break;
      }
      if (single) break;
    }
  }
}

template <bool CapturesOnly, bool MarkChecks>
void GenerateKnight(GenContext& g, int from) {
  const u8* cell = g.board.aCell;
  for (int i = 1; i <= 8; ++i) {
    int to = from + KnightJump[i];
    if (!OnBoard(to)) continue;
    u8 target = cell[to];
    if (!target) {
      if (!CapturesOnly) AddMove<MarkChecks>(g, from, to, 0, 0);
    } else if (PieceColor(target) == g.enemy) {
      AddMove<MarkChecks>(g, from, to, MF_CAPTURE, PieceCaptureScore(KNIGHT, PieceType(target)));
    }
  }
}

template <bool MarkChecks>
void AddPromotions(GenContext& g, int from, int to, u16 capture, i32 score) {
  for (u16 type = QUEEN; type <= KNIGHT; ++type) {
    AddMove<MarkChecks>(g, from, to, static_cast<u16>(capture | MF_PROMOTE | type), score);
  }
}

template <bool CapturesOnly, bool MarkChecks>
void GeneratePawn(GenContext& g, int from) {
  const u8* cell = g.board.aCell;
  const bool white = g.side == WHITE;
  const int push = white ? -16 : 16;
  const int startRow = white ? 6 : 1;
  const int lastRow = white ? 0 : 7;
  // Pushes.
  int to = from + push;
  if (OnBoard(to) && !cell[to]) {
    if (Row(to) == lastRow) {
      AddPromotions<MarkChecks>(g, from, to, 0, 0);
    } else {
      if (!CapturesOnly) AddMove<MarkChecks>(g, from, to, 0, 0);
      int to2 = to + push;
      if (Row(from) == startRow && !cell[to2] && !CapturesOnly) AddMove<MarkChecks>(g, from, to2, 0, 0);
    }
  }
  // Captures: white to -17 then -15, black to +15 then +17.
  const int captureSteps[2] = {white ? -17 : 15, white ? -15 : 17};
  for (int step : captureSteps) {
    to = from + step;
    if (!OnBoard(to) || PieceColor(cell[to]) != g.enemy) continue;
    i32 score = PawnCaptureScore(PieceType(cell[to]));
    if (Row(to) == lastRow) {
      AddPromotions<MarkChecks>(g, from, to, MF_CAPTURE, score);
    } else {
      AddMove<MarkChecks>(g, from, to, MF_CAPTURE, score);
    }
  }
  // En passant: the pawn that just stepped two stands beside this one.
  const u8 sqEp = SqEnPassant(g.board);
  if (sqEp == NO_SQUARE) return;
  const u16 epFlags = MF_CAPTURE | MF_ENPASSANT;
  const i32 epScore = CAPTURE_BASE + 1000;
  if (OnBoard(from + 1) && from + 1 == sqEp && PieceColor(cell[from + 1]) == g.enemy) {
    AddMove<MarkChecks>(g, from, from + (white ? -15 : 17), epFlags, epScore);
  } else if (OnBoard(from - 1) && from - 1 == sqEp && PieceColor(cell[from - 1]) == g.enemy) {
    AddMove<MarkChecks>(g, from, from + (white ? -17 : 15), epFlags, epScore);
  }
}

template <bool MarkChecks>
void GenerateCastlingMoves(GenContext& g) {
  const Board& b = g.board;
  const int ks = g.sqOwnKing;
  const u8 rights = CastleRights(b);
  const u8 kingSide = g.side == WHITE ? CASTLE_WK : CASTLE_BK;
  const u8 queenSide = g.side == WHITE ? CASTLE_WQ : CASTLE_BQ;
  if (InCheckCell(b)) return;
  if ((rights & kingSide) && !b.aCell[ks + 1] && !b.aCell[ks + 2] && !IsAttacked(b, ks + 1, g.enemy)) {
    AddMove<MarkChecks>(g, ks, ks + 2, MF_CASTLE_K, 0);
  }
  if ((rights & queenSide) && !b.aCell[ks - 1] && !b.aCell[ks - 2] && !b.aCell[ks - 3] &&
      !IsAttacked(b, ks - 1, g.enemy)) {
    AddMove<MarkChecks>(g, ks, ks - 2, MF_CASTLE_Q, 0);
  }
}

template <bool CapturesOnly, bool MarkChecks>
int Generate(Board& board, Move* list, u8 side) {
  GenContext g{board, list, 0, side, static_cast<u8>(side ^ COLOR_MASK), SqKing(board, ColorIndex(side)),
               SqKing(board, ColorIndex(side ^ COLOR_MASK)), false, false, 0, {}};
  g.bOwnInCheck = IsAttacked(board, g.sqOwnKing, g.enemy);
  if (MarkChecks) g.bEnemyAttacked = IsAttacked(board, g.sqEnemyKing, side);
  FindPins(g);
  const u8* cell = board.aCell;
  for (int sq = 0; sq < BOARD_END; sq = NextSquare(sq)) {
    u8 piece = cell[sq];
    if (PieceColor(piece) != side) continue;
    switch (PieceType(piece)) {
      case KING:
        GenerateSlides<CapturesOnly, MarkChecks>(g, sq, 1, 8, true);
        break;
      case QUEEN:
        GenerateSlides<CapturesOnly, MarkChecks>(g, sq, 1, 8, false);
        break;
      case ROOK:
        GenerateSlides<CapturesOnly, MarkChecks>(g, sq, 1, 4, false);
        break;
      case BISHOP:
        GenerateSlides<CapturesOnly, MarkChecks>(g, sq, 5, 8, false);
        break;
      case KNIGHT:
        GenerateKnight<CapturesOnly, MarkChecks>(g, sq);
        break;
      default:
        GeneratePawn<CapturesOnly, MarkChecks>(g, sq);
        break;
    }
  }
  if (!CapturesOnly) GenerateCastlingMoves<MarkChecks>(g);
  return g.count;
}

}  // namespace

int GenerateMoves(Board& board, Move* list, u16& count, u8 side, int capturesOnly) {
  count = static_cast<u16>(capturesOnly ? Generate<true, true>(board, list, side)
                                        : Generate<false, true>(board, list, side));
  return count;
}

// The number of legal moves without their check marks: what perft needs at
// its last ply.
int CountLegalMoves(Board& board, u8 side) {
  Move list[MAX_MOVES];
  return Generate<false, false>(board, list, side);
}

int IsAttacked(const Board& board, int sq, u8 attacker) {
  const u8* cell = board.aCell;
  const u8 knight = attacker | KNIGHT;
  for (int i = 1; i <= 8; ++i) {
    int s = sq + KnightJump[i];
    if (OnBoard(s) && cell[s] == knight) return 1;
  }
  for (int i = 1; i <= 8; ++i) {
    int step = Direction[i];
    int s = sq + step;
    int distance = 1;
    while (OnBoard(s) && !cell[s]) {
      s += step;
      ++distance;
    }
    if (!OnBoard(s) || PieceColor(cell[s]) != attacker) continue;
    switch (PieceType(cell[s])) {
      case KING:
        if (distance == 1) return 1;
        break;
      case QUEEN:
        return 1;
      case ROOK:
        if (i <= 4) return 1;
        break;
      case BISHOP:
        if (i >= 5) return 1;
        break;
      case PAWN:
        if (distance == 1 && (attacker == WHITE ? (i == 6 || i == 7) : (i == 5 || i == 8))) return 1;
        break;
      default:
        break;
    }
  }
  return 0;
}

int InCheck(const Board& board, u8 side) {
  return IsAttacked(board, SqKing(board, ColorIndex(side)), side ^ COLOR_MASK);
}
