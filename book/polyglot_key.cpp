// The position's Polyglot key, computed afresh from the board: it is asked
// for once a move at most, so it needs no incremental upkeep.
#include "book/polyglot_key.h"

#include "book/polyglot_keys.h"

namespace {

// The format's kind of a black piece by the engine's type (K, Q, R, B, N,
// P); the white piece of a type is the next kind.
constexpr int PolyglotBlackKind[6] = {10, 8, 6, 4, 2, 0};

int PolyglotKind(u8 cell) {
  return PolyglotBlackKind[PieceType(cell)] + (PieceColor(cell) == WHITE ? 1 : 0);
}

// A pawn of `side` beside the pawn that has just stepped two squares.
bool EnPassantCounts(const Board& board, u8 side) {
  const int sqPawn = SqEnPassant(board);
  if (sqPawn == NO_SQUARE) return false;
  const u8 taker = side | PAWN;
  // Off the board to the side of an edge file is outside 0x88's board.
  return (OnBoard(sqPawn - 1) && board.aCell[sqPawn - 1] == taker) ||
         (OnBoard(sqPawn + 1) && board.aCell[sqPawn + 1] == taker);
}

}  // namespace

uint64_t PolyglotKey(const Board& board, u8 side) {
  uint64_t key = 0;
  for (int sq = 0; sq < BOARD_END; sq = NextSquare(sq)) {
    const u8 cell = board.aCell[sq];
    if (cell) key ^= PolyglotRandom[POLYGLOT_PIECE_KEYS + 64 * PolyglotKind(cell) + PolyglotSquare(sq)];
  }
  // The rights' bits CASTLE_WK, CASTLE_WQ, CASTLE_BK, CASTLE_BQ run in the
  // format's order of its four castling numbers.
  const u8 rights = CastleRights(board);
  for (int i = 0; i < 4; ++i) {
    if (rights & (1 << i)) key ^= PolyglotRandom[POLYGLOT_CASTLE_KEYS + i];
  }
  if (EnPassantCounts(board, side)) key ^= PolyglotRandom[POLYGLOT_ENPASSANT_KEYS + File(SqEnPassant(board))];
  if (side == WHITE) key ^= PolyglotRandom[POLYGLOT_TURN_KEY];
  return key;
}
