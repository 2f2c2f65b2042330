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

bool HasTwoKnights(int colorIndex) { return nPieceCount[colorIndex][KNIGHT] == 2; }

bool IsFourPieceDraw() {
  if (twWhite == MINOR && twBlack == MINOR) return true;
  if (HasTwoKnights(0) || HasTwoKnights(1)) return true;
  return (twWhite == ROOK_VALUE && twBlack == MINOR) || (twBlack == ROOK_VALUE && twWhite == MINOR);
}

// Material that may be a bishop with rook pawns: a minor and one pawn, or
// a bishop and two pawns.
bool HasMinorAndPawns(i32 material, int colorIndex) {
  const i32 bishopAndTwoPawns = MINOR + 2 * 100;
  return material == MINOR + 100 || (material == bishopAndTwoPawns && nPieceCount[colorIndex][BISHOP] == 1);
}

// The side with that material against a bare king; 0 when there is none.
int WrongBishopStrongSide() {
  if (twBlack == 0 && HasMinorAndPawns(twWhite, 0)) return WHITE;
  if (twWhite == 0 && HasMinorAndPawns(twBlack, 1)) return BLACK;
  return 0;
}

// Kings far apart help the defender; the winning side wants them close.
i32 KingsApartTerm(i32 nScore, int distance) {
  return nScore <= 0 ? 10 * distance - 20 : 20 - 10 * distance;
}

}  // namespace

bool IsMaterialDraw() {
  const i32 total = twWhite + twBlack;
  switch (nPieces) {
    case 2:
      return true;
    case 3:
      return total == MINOR;
    case 4:
      return IsFourPieceDraw();
    case 5:
      return (twWhite == ROOK_AND_MINOR && twBlack == ROOK_VALUE) ||
             (twBlack == ROOK_AND_MINOR && twWhite == ROOK_VALUE);
    default:
      return false;
  }
}

bool IsWrongBishopDraw(const EvalScan& scan) {
  const int strong = WrongBishopStrongSide();
  if (!strong) return false;
  const int ci = ColorIndex(static_cast<u8>(strong));
  const int sqBareKing = SqKing(SearchBoard, 1 - ci);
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

bool ScoreThreePieceEnding(i32& nScore) {
  const int sqWhiteKing = SqKing(SearchBoard, 0);
  const int sqBlackKing = SqKing(SearchBoard, 1);
  if (twWhite + twBlack == 100) {
    const int verdict = EvaluateKpk(sqWhiteKing, sqBlackKing);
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

bool LeaderCannotWin(i32 nScore) {
  if (nScore > 0) return twWhite == MINOR || (twWhite == 2 * MINOR && HasTwoKnights(0));
  if (nScore < 0) return twBlack == MINOR || (twBlack == 2 * MINOR && HasTwoKnights(1));
  return false;
}
