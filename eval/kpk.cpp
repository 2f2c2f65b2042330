// King and pawn against king: a handful of classical rules that settle most
// of these endings without a search, plus the king distance they rest on.
#include "eval/eval.h"

namespace {

int Distance(int a, int b) { return a > b ? a - b : b - a; }

// The lone pawn of a king-and-pawn ending, first in board order; -1 if none.
int FindPawn(const Board& board) {
  for (int sq = 0; sq < BOARD_END; sq = NextSquare(sq)) {
    const u8 cell = board.aCell[sq];
    if (cell && PieceType(cell) == PAWN) return sq;
  }
  return -1;
}

// A rook pawn only wins when the strong king is beside the file and reaches
// the queening corner before the defender; otherwise the defender sits in
// the corner and cannot be driven out.
int RookPawnVerdict(int sqPawn, u8 strong, int sqStrong, int sqWeak) {
  if (Distance(File(sqStrong), File(sqPawn)) != 1) return 0;
  const int sqCorner = 16 * (strong == WHITE ? 0 : 7) + File(sqPawn);
  return KingDistance(sqStrong, sqCorner) < KingDistance(sqWeak, sqCorner) ? strong : 0;
}

}  // namespace

int KingDistance(int a, int b) {
  const int df = Distance(File(a), File(b));
  const int dr = Distance(Row(a), Row(b));
  return df > dr ? df : dr;
}

int KpkOpposition(int strongKing, int weakKing, int strongToMove) {
  const int rd = Distance(Row(strongKing), Row(weakKing));
  const int fd = Distance(File(strongKing), File(weakKing));
  if (rd < 2 || strongToMove) return 1;
  return (rd % 2 == 0 && fd % 2 == 0) ? 1 : 0;
}

int EvaluateKpk(const Board& board, u8 side, int whiteKing, int blackKing) {
  const int sqPawn = FindPawn(board);
  if (sqPawn < 0) return -1;
  const u8 strong = PieceColor(board.aCell[sqPawn]);
  const bool white = strong == WHITE;
  const int sqStrong = white ? whiteKing : blackKing;
  const int sqWeak = white ? blackKing : whiteKing;
  const int forward = white ? -1 : 1;  // row step towards the queening rank
  const int pr = Row(sqPawn);
  const int pf = File(sqPawn);
  const int kr = Row(sqStrong);

  // A pawn still at home with its king beside or behind it: too early to say.
  if (pr == (white ? 6 : 1) && (white ? kr >= 6 : kr <= 1)) return -1;
  if (pf == 0 || pf == 7) return RookPawnVerdict(sqPawn, strong, sqStrong, sqWeak);

  const bool kingOnFile = File(sqStrong) == pf;
  // The king two squares ahead of its pawn always escorts it home.
  if (kingOnFile && kr == pr + 2 * forward) return strong;
  // On the sixth rank the king wins whenever it is nearer the pawn.
  if (kr == (white ? 2 : 5) && KingDistance(sqStrong, sqPawn) < KingDistance(sqWeak, sqPawn)) {
    return strong;
  }
  // Directly in front of the pawn it comes down to the opposition.
  if (kingOnFile && kr == pr + forward) {
    const int strongToMove = side == strong ? 1 : 0;
    return KpkOpposition(sqStrong, sqWeak, strongToMove) == 1 ? strong : 0;
  }
  return 0;
}
