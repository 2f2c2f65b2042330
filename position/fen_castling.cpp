// The FEN castling field in normal chess and in Chess960.
#include "position/fen_castling.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

#include "position/castling.h"

namespace {

// Derives castling rights from the pieces on the board, then lets the FEN field narrow them or, on
// a Chess960 board, choose the rooks. SetupCastlingFromPlacement has to run first:
// ParseNormalCastling accepts a letter only if its right is already set, and the Chess960 mark
// left on the board selects the parser and the letters written back. Both parsers gather rights in
// locals and store them only on success, so a rejected field leaves the earlier rights in force.
// Letter i of KQkq stands for the right 1 << i.
constexpr const char* NORMAL_LETTERS = "KQkq";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

constexpr int FirstRank(u8 color) { return color == WHITE ? 7 : 0; }

// The king of `color` stands on its first rank, where it may castle from.
bool KingOnFirstRank(const Board& board, u8 color) {
  const int king = SqKing(board, ColorIndex(color));
  // The cell is read as well, so a king square that does not hold this colour's king gives no
  // castling.
  return Row(king) == FirstRank(color) && board.aCell[king] == (color | KING);
}

// The rook of `color` on its first rank farthest from the king on the given
// side; NO_SQUARE when there is none.
int OutermostRook(const Board& board, u8 color, bool kingSide) {
  // The king must stand on this rank, or the walk from the corner would not meet it. NamedRook and
  // SetupCastlingFromPlacement test that first; WriteCastlingField relies on the right still being
  // held.
  const int king = SqKing(board, ColorIndex(color));
  const int step = kingSide ? -1 : 1;
  const int corner = 16 * FirstRank(color) + (kingSide ? 7 : 0);
  for (int sq = corner; sq != king; sq += step) {
    if (board.aCell[sq] == (color | ROOK)) return sq;
  }
  return NO_SQUARE;
}

void SetRookSquares(Board& board, const u8 (&rooks)[4]) {
  for (int i = 0; i < 4; ++i) board.aCell[CELL_CASTLE_ROOK + i] = rooks[i];
}

void SetupNormalCastling(Board& board) {
  u8 rights = 0;
  const u8* cell = board.aCell;
  if (cell[SQ_E1] == (WHITE | KING)) {
    if (cell[SQ_A1] == (WHITE | ROOK)) rights |= CASTLE_WQ;
    if (cell[SQ_H1] == (WHITE | ROOK)) rights |= CASTLE_WK;
  }
  if (cell[SQ_E8] == (BLACK | KING)) {
    if (cell[SQ_A8] == (BLACK | ROOK)) rights |= CASTLE_BQ;
    if (cell[SQ_H8] == (BLACK | ROOK)) rights |= CASTLE_BK;
  }
  CastleRights(board) = rights;
}

int ParseNormalCastling(const char* p, Board& board) {
  const u8 allowed = CastleRights(board);
  u8 rights = 0;
  for (; *p && !IsBlank(*p) && *p != '-'; ++p) {
    const char* hit = std::strchr(NORMAL_LETTERS, *p);
    if (!hit || !*p) return -1;
    // "Kq" gives offsets 0 and 3, so bits 1 and 8 and rights 9. A repeated letter changes nothing.
    const u8 bit = static_cast<u8>(1 << (hit - NORMAL_LETTERS));
    if (!(allowed & bit)) return -1;
    rights |= bit;
  }
  CastleRights(board) = rights;
  return 0;
}

// The rook one letter of a Chess960 field names; NO_SQUARE when the letter
// names none.
int NamedRook(const Board& board, char letter) {
  const u8 color = std::isupper(static_cast<unsigned char>(letter)) ? WHITE : BLACK;
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (!KingOnFirstRank(board, color)) return NO_SQUARE;
  if (upper == 'K' || upper == 'Q') return OutermostRook(board, color, upper == 'K');
  if (upper < 'A' || upper > 'H') return NO_SQUARE;
  // 'C' gives 112 + 2 = 114, and 'c' gives 0 + 2 = 2.
  const int sq = 16 * FirstRank(color) + (upper - 'A');
  return board.aCell[sq] == (color | ROOK) ? sq : NO_SQUARE;
}

int ParseChess960Castling(const char* p, Board& board) {
  u8 rights = 0;
  u8 rooks[4] = {NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE};
  for (; *p && !IsBlank(*p) && *p != '-'; ++p) {
    const int rook = NamedRook(board, *p);
    if (rook == NO_SQUARE) return -1;
    const u8 color = PieceColor(board.aCell[rook]);
    // The side comes from where the rook stands, not from the letter. With the king on e1 and
    // rooks on f1 and h1, "KH" names h1 twice and passes, while "KF" claims one right for two
    // rooks and fails.
    const bool kingSide = File(rook) > File(SqKing(board, ColorIndex(color)));
    const u8 right = CastleRight(color, kingSide ? MF_CASTLE_K : MF_CASTLE_Q);
    // One rook per right: two letters may name the same rook, not two rooks.
    if ((rights & right) && rooks[RightIndex(right)] != rook) return -1;
    rights |= right;
    rooks[RightIndex(right)] = static_cast<u8>(rook);
  }
  CastleRights(board) = rights;
  SetRookSquares(board, rooks);
  return 0;
}

}  // namespace

void SetupCastlingFromPlacement(Board& board) {
  if (!bChess960) {
    SetupNormalCastling(board);
    return;
  }
  board.aCell[CELL_CHESS960] = 1;
  u8 rights = 0;
  u8 rooks[4] = {NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE};
  for (const u8 color : {WHITE, BLACK}) {
    if (!KingOnFirstRank(board, color)) continue;
    for (const u16 side : {MF_CASTLE_K, MF_CASTLE_Q}) {
      const int rook = OutermostRook(board, color, side == MF_CASTLE_K);
      if (rook == NO_SQUARE) continue;
      const u8 right = CastleRight(color, side);
      rights |= right;
      rooks[RightIndex(right)] = static_cast<u8>(rook);
    }
  }
  CastleRights(board) = rights;
  SetRookSquares(board, rooks);
}

int ParseCastlingField(const char* p, Board& board) {
  return IsChess960Board(board) ? ParseChess960Castling(p, board) : ParseNormalCastling(p, board);
}

char* WriteCastlingField(const Board& board, char* out) {
  const u8 rights = CastleRights(board);
  // No terminating zero is written; the caller goes on from the returned pointer.
  if (!rights) *out++ = '-';
  for (int i = 0; i < 4; ++i) {
    const u8 right = static_cast<u8>(1 << i);
    if (!(rights & right)) continue;
    char letter = NORMAL_LETTERS[i];
    if (IsChess960Board(board)) {
      const u8 color = right & ColorRights(WHITE) ? WHITE : BLACK;
      const int rook = CastleRookHome(board, right);
      // With the right on f1 and another rook on h1, K would be read back as h1, so 'A' + 5 = 'F'
      // is written.
      if (rook != OutermostRook(board, color, right & (CASTLE_WK | CASTLE_BK))) {
        letter = static_cast<char>((color == WHITE ? 'A' : 'a') + File(rook));
      }
    }
    *out++ = letter;
  }
  return out;
}
