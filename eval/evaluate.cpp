// The static evaluation of a board for its side to move: material,
// square tables, pawn structure, placement of the pieces and kings, and the
// endgame rules, with two lazy exits for positions far outside the window.
//
// The running score is kept from White's side; every term is written once
// for White and applied to Black through the mirrored row and the sign.
#include "eval/eval.h"

#include <bit>
#include <cstring>

#include "eval/endgame.h"
#include "eval/eval_scan.h"
#include "eval/eval_tables.h"
#include "position/occupied.h"
#include "tablebases/tablebases.h"

namespace {

constexpr i32 MINOR_BLOCKS_CENTRE_PAWN = 30;
constexpr i32 HOME_BISHOP_SHUT_IN = 30;
constexpr i32 ROOK_OPEN_FILE = 30;
constexpr i32 ROOK_OPEN_FILE_WITH_KING = 50;
constexpr i32 ROOK_HALF_OPEN_FILE = 10;
constexpr i32 WEAK_PAWN = 7;
constexpr i32 HEAVY_PIECE_BEHIND_PASSER = 30;
constexpr i32 BISHOP_PAIR = 30;
constexpr i32 NO_PAWNS = 75;
constexpr i32 KING_IN_CENTRE = 40;

// PawnRear marks of a file without pawns: no white pawn stands on row 0 and
// no black pawn on row 7, so these rows double as "none".
constexpr i32 NO_WHITE_PAWN_ROW = 0;
constexpr i32 NO_BLACK_PAWN_ROW = 7;

constexpr u8 SQ_C8 = 0x02, SQ_F8 = 0x05, SQ_D6 = 0x23, SQ_E6 = 0x24;
constexpr u8 SQ_D3 = 0x53, SQ_E3 = 0x54, SQ_C1 = 0x72, SQ_F1 = 0x75;

constexpr int Sign(int ci) { return ci == 0 ? 1 : -1; }
constexpr u8 ColorOf(int ci) { return ci == 0 ? WHITE : BLACK; }
// Row step towards the colour's promotion rank.
constexpr int Forward(int ci) { return ci == 0 ? -1 : 1; }
// Row counted from the colour's own side: 0 is the promotion rank.
constexpr int OwnRow(int ci, int row) { return ci == 0 ? row : 7 - row; }

i32 FromSideToMove(u8 side, i32 whiteScore) { return side == WHITE ? whiteScore : -whiteScore; }

// Squares beyond the edge hold nothing.
u8 CellAt(const Board& board, int row, int file) {
  if (row < 0 || row > 7 || file < 0 || file > 7) return EMPTY;
  return board.aCell[16 * row + file];
}
bool IsPawnAt(const Board& board, int row, int file, u8 color) { return CellAt(board, row, file) == (color | PAWN); }
bool IsAnyPawnAt(const Board& board, int row, int file) {
  const u8 cell = CellAt(board, row, file);
  return cell && PieceType(cell) == PAWN;
}
bool IsBishop(u8 cell) { return cell && PieceType(cell) == BISHOP; }

typedef i32 RearTable[2][10];

bool FileWithoutPawns(const RearTable& rear, int ci, int file) {
  return rear[ci][file + 1] == (ci == 0 ? NO_WHITE_PAWN_ROW : NO_BLACK_PAWN_ROW);
}

// ---- Pawn tables ---------------------------------------------------------

// For each file the row of the rearmost pawn of each colour: the largest row
// for White, the smallest for Black. Entries 0 and 9 are sentinel files.
void BuildPawnRear(const Board& board, RearTable& rear) {
  for (int i = 0; i < 10; ++i) {
    rear[0][i] = NO_WHITE_PAWN_ROW;
    rear[1][i] = NO_BLACK_PAWN_ROW;
  }
  // White's rows top down and Black's bottom up: the last pawn met on a file
  // is the rearmost one.
  for (int row = 0; row < 8; ++row) {
    for (uint64_t pawns = CellsEqual(RowCells(board, row), WHITE | PAWN); pawns; pawns &= pawns - 1) {
      rear[0][(std::countr_zero(pawns) >> 3) + 1] = row;
    }
  }
  for (int row = 7; row >= 0; --row) {
    for (uint64_t pawns = CellsEqual(RowCells(board, row), BLACK | PAWN); pawns; pawns &= pawns - 1) {
      rear[1][(std::countr_zero(pawns) >> 3) + 1] = row;
    }
  }
}

// ---- Pieces (each term returns its White-side contribution) ---------------

// A bishop or knight on the d- or e-file standing right in front of a pawn
// keeps that centre pawn (or the enemy's rammed one) where it is.
i32 CentreBlockTerm(const Board& board, int ci, int row, int file) {
  if (file != 3 && file != 4) return 0;
  return IsAnyPawnAt(board, row - Forward(ci), file) ? -Sign(ci) * MINOR_BLOCKS_CENTRE_PAWN : 0;
}

template <int ci>
i32 RookTerm(const Board& board, const RearTable& rear, int sq) {
  const int file = File(sq);
  i32 value = 0;
  if (FileWithoutPawns(rear, ci, file)) {
    if (!FileWithoutPawns(rear, 1 - ci, file)) {
      value += ROOK_HALF_OPEN_FILE;
    } else {
      const bool king = File(SqKing(board, 0)) == file || File(SqKing(board, 1)) == file;
      value += king ? ROOK_OPEN_FILE_WITH_KING : ROOK_OPEN_FILE;
    }
  }
  return SignedTableValue(ROOK, ci, sq) + Sign(ci) * value;
}

template <int ci>
i32 BishopTerm(const Board& board, EvalScan& scan, int sq) {
  (IsLightSquare(sq) ? scan.bLightBishop : scan.bDarkBishop)[ci] = 1;
  return SignedTableValue(BISHOP, ci, sq) + CentreBlockTerm(board, ci, Row(sq), File(sq));
}

// A knight deep in the enemy half, defended by a pawn, that no enemy pawn
// attacks now or after a single step.
i32 KnightOutpost(const Board& board, int ci, int row, int file) {
  if (file < 1 || file > 6 || OwnRow(ci, row) > 3) return 0;
  const u8 own = ColorOf(ci);
  const u8 enemy = own ^ COLOR_MASK;
  const int ahead = Forward(ci);
  if (!IsPawnAt(board, row - ahead, file - 1, own) && !IsPawnAt(board, row - ahead, file + 1, own)) return 0;
  for (int step = 1; step <= 2; ++step) {
    const int r = row + step * ahead;
    if (IsPawnAt(board, r, file - 1, enemy) || IsPawnAt(board, r, file + 1, enemy)) return 0;
  }
  return TableValue(KnightOutpostTable, ci, row, file);
}

template <int ci>
i32 KnightTerm(const Board& board, int sq) {
  const int row = Row(sq);
  const int file = File(sq);
  return SignedTableValue(KNIGHT, ci, sq) + Sign(ci) * KnightOutpost(board, ci, row, file) +
         CentreBlockTerm(board, ci, row, file);
}

// ---- Pawns ------------------------------------------------------------------

// d3 in front of the bishop on f1, or e3 in front of the one on c1, shuts
// it in (d6/f8 and e6/c8 for Black). Any bishop at home counts.
i32 HomeBishopTerms(const Board& board) {
  const u8* cell = board.aCell;
  i32 score = 0;
  if (cell[SQ_D3] == (WHITE | PAWN) && IsBishop(cell[SQ_F1])) score -= HOME_BISHOP_SHUT_IN;
  if (cell[SQ_E3] == (WHITE | PAWN) && IsBishop(cell[SQ_C1])) score -= HOME_BISHOP_SHUT_IN;
  if (cell[SQ_D6] == (BLACK | PAWN) && IsBishop(cell[SQ_F8])) score += HOME_BISHOP_SHUT_IN;
  if (cell[SQ_E6] == (BLACK | PAWN) && IsBishop(cell[SQ_C8])) score += HOME_BISHOP_SHUT_IN;
  return score;
}

// Backward or isolated: no friendly pawn on a neighbouring file level with
// it or behind it that could ever support it.
bool IsWeakPawn(const RearTable& rears, int ci, int row, int file) {
  const i32* rear = rears[ci];
  if (ci == 0) return rear[file] < row && rear[file + 2] < row;
  return rear[file] > row && rear[file + 2] > row;
}

// No enemy pawn strictly in front of it on its own or a neighbouring file.
bool IsPassedPawn(const RearTable& rears, int ci, int row, int file) {
  const i32* enemy = rears[1 - ci];
  if (ci == 0) return enemy[file] >= row && enemy[file + 1] >= row && enemy[file + 2] >= row;
  return enemy[file] <= row && enemy[file + 1] <= row && enemy[file + 2] <= row;
}

// Only the frontmost pawn of a file earns the passed-pawn bonus, once. The
// scan meets White's frontmost pawn first; Black's comes later, so look for
// another black pawn further down the file.
bool EarnsPassedBonus(const Board& board, const EvalScan& scan, int ci, int row, int file) {
  if (scan.bPassedSeen[ci][file]) return false;
  if (ci == 0) return true;
  for (int r = row + 1; r <= 6; ++r) {
    if (IsPawnAt(board, r, file, BLACK)) return false;
  }
  return true;
}

// A rook or queen behind a passed pawn, nothing in between.
bool HeavyPieceBehind(const Board& board, int ci, int row, int file) {
  const int back = -Forward(ci);
  for (int r = row + back; r >= 0 && r <= 7; r += back) {
    const u8 cell = CellAt(board, r, file);
    if (!cell) continue;
    return cell == (ColorOf(ci) | ROOK) || cell == (ColorOf(ci) | QUEEN);
  }
  return false;
}

// A passed pawn earns 10 on the second rank, 10 more per rank up to 50 on
// the sixth, 110 on the seventh; 30 more with a heavy piece behind it.
i32 PassedPawnBonus(int ci, int row) {
  const int ownRow = OwnRow(ci, row);
  return 70 - 10 * ownRow + (ownRow == 1 ? 50 : 0);
}

template <int ci>
void AddPawn(const Board& board, PawnStructure& p, EvalScan& scan, int sq) {
  const int row = Row(sq);
  const int file = File(sq);
  ++p.aOnFile[ci][file];
  ++p.nPawns[ci];
  i32 value = 0;
  if (IsWeakPawn(p.aRear, ci, row, file)) value -= WEAK_PAWN;
  if (IsPassedPawn(p.aRear, ci, row, file) && EarnsPassedBonus(board, scan, ci, row, file)) {
    scan.bPassedSeen[ci][file] = 1;
    value += PassedPawnBonus(ci, row);
    p.aPasser[p.nPassers++] = static_cast<u8>(sq | ci << 7);
  }
  p.nScore += SignedTableValue(PAWN, ci, sq) + Sign(ci) * value;
}

// Each colour's pawns in board order: the frontmost of a file comes first
// for White.
void ComputePawnStructure(const Board& board, EvalState& state, PawnStructure& p, uint64_t white, uint64_t black) {
  p = PawnStructure{};
  p.uWhite = white;
  p.uBlack = black;
  p.bUsed = true;
  BuildPawnRear(board, state.PawnRear);
  std::memcpy(p.aRear, state.PawnRear, sizeof state.PawnRear);
  EvalScan scan{};
  for (int row = 0; row < 8; ++row) {
    for (uint64_t pawns = CellsEqual(RowCells(board, row), WHITE | PAWN); pawns; pawns &= pawns - 1) {
      AddPawn<0>(board, p, scan, 16 * row + (std::countr_zero(pawns) >> 3));
    }
  }
  for (int row = 0; row < 8; ++row) {
    for (uint64_t pawns = CellsEqual(RowCells(board, row), BLACK | PAWN); pawns; pawns &= pawns - 1) {
      AddPawn<1>(board, p, scan, 16 * row + (std::countr_zero(pawns) >> 3));
    }
  }
}

// Finds the pawns' structure in the table, computing it when it is not
// there, and makes it the current one.
void LoadPawnStructure(const Board& board, EvalState& state) {
  uint64_t white = 0;
  uint64_t black = 0;
  for (int row = 0; row < 8; ++row) {
    const uint64_t cells = RowCells(board, row);
    white |= CellsEqual(cells, WHITE | PAWN) << row;
    black |= CellsEqual(cells, BLACK | PAWN) << row;
  }
  const uint64_t mix = white * 0x9E3779B97F4A7C15ull ^ (black + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  PawnStructure& p = state.PawnStructures[mix >> 55];
  if (!p.bUsed || p.uWhite != white || p.uBlack != black) {
    ComputePawnStructure(board, state, p, white, black);
  } else {
    std::memcpy(state.PawnRear, p.aRear, sizeof state.PawnRear);
  }
  state.pPawns = &p;
  state.bPawnsChanged = 0;
}

// The pawn terms of the current structure, the heavy pieces behind its
// passed pawns added; also the pawns per file.
i32 PawnTerms(const Board& board, const PawnStructure& p, EvalScan& scan) {
  i32 score = p.nScore;
  for (int i = 0; i < p.nPassers; ++i) {
    const int sq = p.aPasser[i] & 0x7F;
    const int ci = p.aPasser[i] >> 7;
    if (HeavyPieceBehind(board, ci, Row(sq), File(sq))) score += Sign(ci) * HEAVY_PIECE_BEHIND_PASSER;
  }
  for (int ci = 0; ci < 2; ++ci) {
    for (int file = 0; file < 8; ++file) scan.nPawnsOnFile[ci][file] = p.aOnFile[ci][file];
  }
  return score;
}

// ---- The scan -------------------------------------------------------------

// The terms of one piece of colour index ci; kings are placed after the scan.
template <int ci, int type>
i32 PieceTerm(const Board& board, const RearTable& rear, EvalScan& scan, int sq) {
  switch (type) {
    case QUEEN:
      return SignedTableValue(QUEEN, ci, sq);
    case ROOK:
      return RookTerm<ci>(board, rear, sq);
    case BISHOP:
      return BishopTerm<ci>(board, scan, sq);
    case KNIGHT:
      return KnightTerm<ci>(board, sq);
    default:
      return 0;
  }
}

i32 PieceTermOf(const Board& board, const RearTable& rear, EvalScan& scan, int sq, u8 cell) {
  switch (cell) {
    case WHITE | QUEEN: return PieceTerm<0, QUEEN>(board, rear, scan, sq);
    case WHITE | ROOK: return PieceTerm<0, ROOK>(board, rear, scan, sq);
    case WHITE | BISHOP: return PieceTerm<0, BISHOP>(board, rear, scan, sq);
    case WHITE | KNIGHT: return PieceTerm<0, KNIGHT>(board, rear, scan, sq);
    case BLACK | QUEEN: return PieceTerm<1, QUEEN>(board, rear, scan, sq);
    case BLACK | ROOK: return PieceTerm<1, ROOK>(board, rear, scan, sq);
    case BLACK | BISHOP: return PieceTerm<1, BISHOP>(board, rear, scan, sq);
    case BLACK | KNIGHT: return PieceTerm<1, KNIGHT>(board, rear, scan, sq);
    default: return 0;
  }
}

// One pass over the pieces in board order: every piece term, each colour's
// terms compiled apart; the pawns come from their structure. The pieces are
// counted by the board itself.
i32 ScanBoard(const Board& board, const EvalState& state, EvalScan& scan) {
  const PawnStructure& p = *state.pPawns;
  i32 score = HomeBishopTerms(board) + PawnTerms(board, p, scan);
  for (int row = 0; row < 8; ++row) {
    const uint64_t cells = RowCells(board, row);
    // The pawns' colour bits left out: their terms came with the structure.
    const uint64_t pawns = (((p.uWhite >> row) & BYTE_FLAGS) << 4) | (((p.uBlack >> row) & BYTE_FLAGS) << 5);
    for (uint64_t pieces = RowPieces(cells, WHITE | BLACK) & ~pawns; pieces; pieces &= pieces - 1) {
      const int shift = std::countr_zero(pieces) & ~7;
      score += PieceTermOf(board, state.PawnRear, scan, 16 * row + (shift >> 3), static_cast<u8>(cells >> shift));
    }
  }
  return score;
}

// ---- Kings and general terms -----------------------------------------------

// A king may come out once the opponent's pieces, pawns not counted, are few.
bool KingUsesEndTable(const Board& board, int ci) {
  const i32 enemyMaterial = Material(board, 1 - ci);
  return enemyMaterial - PieceValue[PAWN] * PieceCount(board, 1 - ci, PAWN) <= ENDGAME_MATERIAL;
}

i32 KingTerm(const Board& board, int ci) {
  const int sq = SqKing(board, ci);
  const SquareTable& table = KingUsesEndTable(board, ci) ? KingEndTable : KingMiddleTable;
  return Sign(ci) * TableValue(table, ci, Row(sq), File(sq));
}

// What doubled (or tripled) pawns of one side cost; more when the file also
// holds enemy pawns.
i32 DoubledPawnCost(int own, int enemy) {
  if (own == 2) return enemy > 0 ? 40 : 20;
  if (own >= 3) return enemy > 0 ? 70 : 50;
  return 0;
}

// With queens on and many pieces left, a king stuck on d, e or f without
// castling rights is in danger.
i32 KingInCentreCost(const Board& board, int ci) {
  const u8 rights = ci == 0 ? (CASTLE_WK | CASTLE_WQ) : (CASTLE_BK | CASTLE_BQ);
  if (KingUsesEndTable(board, ci) || (CastleRights(board) & rights)) return 0;
  const int file = File(SqKing(board, ci));
  return file >= 3 && file <= 5 ? KING_IN_CENTRE : 0;
}

i32 GeneralTerms(const Board& board, const EvalScan& scan) {
  i32 score = 0;
  for (int ci = 0; ci < 2; ++ci) {
    if (scan.bLightBishop[ci] && scan.bDarkBishop[ci]) score += Sign(ci) * BISHOP_PAIR;
    if (PieceCount(board, ci, PAWN) == 0) score -= Sign(ci) * NO_PAWNS;
  }
  for (int file = 0; file < 8; ++file) {
    const int white = scan.nPawnsOnFile[0][file];
    const int black = scan.nPawnsOnFile[1][file];
    score += DoubledPawnCost(black, white) - DoubledPawnCost(white, black);
  }
  if (PieceTotal(board) >= 16 && PieceCount(board, 0, QUEEN) + PieceCount(board, 1, QUEEN) > 0) {
    score += KingInCentreCost(board, 1) - KingInCentreCost(board, 0);
  }
  return score;
}

}  // namespace

int Evaluate(EvalState& state, const Board& board, u8 side, int alpha, int beta) {
  const i32 material = Material(board, 0) - Material(board, 1);
  const i32 lazy = FromSideToMove(side, material);
  if (lazy > beta + LAZY_MARGIN_EARLY) return beta;
  if (lazy < alpha - LAZY_MARGIN_EARLY) return alpha;

  if (state.bPawnsChanged || !state.pPawns) LoadPawnStructure(board, state);
  EvalScan scan{};
  i32 score = material + ScanBoard(board, state, scan);

  if (!bTablebases && IsMaterialDraw(board)) return 0;
  if (IsWrongBishopDraw(board, scan)) return 0;

  const i32 late = FromSideToMove(side, score);
  if (late > beta + LAZY_MARGIN_LATE) return beta;
  if (late < alpha - LAZY_MARGIN_LATE) return alpha;

  score += KingTerm(board, 0) + KingTerm(board, 1);
  if (!bTablebases && PieceTotal(board) == 3) {
    if (ScoreThreePieceEnding(board, side, score)) return 0;
  } else {
    score += GeneralTerms(board, scan);
    if (LeaderCannotWin(board, score)) return 0;
  }

  const i32 result = FromSideToMove(side, score);
  if (result < alpha) return alpha;
  if (result > beta) return beta;
  return result;
}
