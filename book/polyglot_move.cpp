// A book's move is matched against the legal moves of the position, each
// written in the book's encoding, so that only a legal move ever comes out
// of the book and every flag of the engine's move (castling, en passant,
// promotion, check) is the move generator's own.
#include "book/polyglot_move.h"

#include "book/polyglot_key.h"
#include "position/castling.h"

namespace {

// The book's promotion code by the engine's piece type (K, Q, R, B, N, P).
constexpr u16 PolyglotPromotion[6] = {0, 4, 3, 2, 1, 0};

}  // namespace

u16 PolyglotMoveOf(const Board& board, const Move& move) {
  int to = move.sqTo;
  if (move.wFlags & MF_CASTLE) {
    // The king goes onto its rook, wherever the rook starts (Chess960 too).
    const u8 color = PieceColor(board.aCell[move.sqFrom]);
    to = CastleRookHome(board, CastleRight(color, move.wFlags));
  }
  u16 code = static_cast<u16>(PolyglotSquare(move.sqFrom) << 6 | PolyglotSquare(to));
  if (move.wFlags & MF_PROMOTE) code |= static_cast<u16>(PolyglotPromotion[move.wFlags & MF_PROMO_MASK] << 12);
  return code;
}

void BuildPolyglotMoveTable(const Board& board, u8 side, PolyglotMoveTable& table) {
  // The generator tries moves on the board it is given: it gets a copy,
  // whose check cell (castling asks it) is made sure of as well.
  Board work = board;
  InCheckCell(work) = static_cast<u8>(InCheck(work, side));
  u16 count = 0;
  GenerateMoves(work, table.aMoves, count, side, 0);
  table.nCount = count;
  for (int i = 0; i < count; ++i) table.aBookMoves[i] = PolyglotMoveOf(board, table.aMoves[i]);
}

int FindPolyglotMove(const PolyglotMoveTable& table, u16 wBookMove) {
  for (int i = 0; i < table.nCount; ++i) {
    if (table.aBookMoves[i] == wBookMove) return i;
  }
  return -1;
}

bool MoveOfPolyglot(const Board& board, u8 side, u16 wBookMove, Move& move) {
  PolyglotMoveTable table;
  BuildPolyglotMoveTable(board, side, table);
  const int i = FindPolyglotMove(table, wBookMove);
  if (i < 0) return false;
  move = table.aMoves[i];
  return true;
}
