// Endgame knowledge: drawn material, the wrong bishop for a rook pawn, and
// the three-piece endings.
#include "eval/endgame.h"

#include "eval/eval.h"
#include "eval/eval_tables.h"

namespace {

constexpr i32 MINOR = 320;
constexpr i32 ROOK_VALUE = 500;
constexpr i32 ROOK_AND_MINOR = ROOK_VALUE + MINOR;
// Score shift for a king-and-pawn ending the rules call won.
constexpr i32 KPK_WIN_BONUS = 500;

bool HasTwoKnights(const Board& board, int colorIndex) { return PieceCount(board, colorIndex, KNIGHT) == 2; }

bool IsFourPieceDraw(const Board& board) {
  const i32 twWhite = Material(board, 0);
  const i32 twBlack = Material(board, 1);
  if (twWhite == MINOR && twBlack == MINOR) return true;
  if (HasTwoKnights(board, 0) || HasTwoKnights(board, 1)) return true;
  return (twWhite == ROOK_VALUE && twBlack == MINOR) || (twBlack == ROOK_VALUE && twWhite == MINOR);
}

// Material that may be a bishop with rook pawns: a minor and one pawn, or
// a bishop and two pawns.
bool HasMinorAndPawns(const Board& board, int colorIndex) {
  const i32 material = Material(board, colorIndex);
  const i32 bishopAndTwoPawns = MINOR + 2 * 100;
  return material == MINOR + 100 || (material == bishopAndTwoPawns && PieceCount(board, colorIndex, BISHOP) == 1);
}

// The side with that material against a bare king; 0 when there is none.
int WrongBishopStrongSide(const Board& board) {
  if (Material(board, 1) == 0 && HasMinorAndPawns(board, 0)) return WHITE;
  if (Material(board, 0) == 0 && HasMinorAndPawns(board, 1)) return BLACK;
  return 0;
}

// Kings far apart help the defender; the winning side wants them close.
i32 KingsApartTerm(i32 nScore, int distance) {
  return nScore <= 0 ? 10 * distance - 20 : 20 - 10 * distance;
}

}  // namespace

bool IsMaterialDraw(const Board& board) {
  const i32 twWhite = Material(board, 0);
  const i32 twBlack = Material(board, 1);
  const i32 total = twWhite + twBlack;
  switch (PieceTotal(board)) {
    case 2:
      return true;
    case 3:
      return total == MINOR;
    case 4:
      return IsFourPieceDraw(board);
    case 5:
      return (twWhite == ROOK_AND_MINOR && twBlack == ROOK_VALUE) ||
             (twBlack == ROOK_AND_MINOR && twWhite == ROOK_VALUE);
    default:
      return false;
  }
}

bool IsWrongBishopDraw(const Board& board, const EvalScan& scan) {
  const int strong = WrongBishopStrongSide(board);
  if (!strong) return false;
  const int ci = ColorIndex(static_cast<u8>(strong));
  const int sqBareKing = SqKing(board, 1 - ci);
  const int promotionRow = ci == 0 ? 0 : 7;
  for (int file = 0; file < 8; file += 7) {  // the a- and h-files
    if (scan.nPawnsOnFile[ci][file] == 0) continue;
    const int sqCorner = 16 * promotionRow + file;
    // The bishop must stand on the colour the corner does not have.
    const bool wrongBishop = IsLightSquare(sqCorner) ? scan.bDarkBishop[ci] : scan.bLightBishop[ci];
    if (wrongBishop && KingDistance(sqBareKing, sqCorner) < 2) return true;
  }
  return false;
}

bool ScoreThreePieceEnding(const Board& board, u8 side, i32& nScore) {
  const int sqWhiteKing = SqKing(board, 0);
  const int sqBlackKing = SqKing(board, 1);
  if (Material(board, 0) + Material(board, 1) == 100) {
    const int verdict = EvaluateKpk(board, side, sqWhiteKing, sqBlackKing);
    if (verdict == WHITE) nScore += KPK_WIN_BONUS;
    if (verdict == BLACK) nScore -= KPK_WIN_BONUS;
    return verdict == 0;
  }
  // King and queen or rook: bring the kings together and drive the bare
  // king to the edge.
  nScore += KingsApartTerm(nScore, KingDistance(sqWhiteKing, sqBlackKing));
  if (nScore <= 0) {
    nScore += KingLoneTable[Row(sqWhiteKing)][File(sqWhiteKing)];
  } else {
    nScore -= KingLoneTable[Row(sqBlackKing)][File(sqBlackKing)];
  }
  return false;
}

bool LeaderCannotWin(const Board& board, i32 nScore) {
  const i32 twWhite = Material(board, 0);
  const i32 twBlack = Material(board, 1);
  if (nScore > 0) return twWhite == MINOR || (twWhite == 2 * MINOR && HasTwoKnights(board, 0));
  if (nScore < 0) return twBlack == MINOR || (twBlack == 2 * MINOR && HasTwoKnights(board, 1));
  return false;
}
