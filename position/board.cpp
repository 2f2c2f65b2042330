// The initial position, the signature and the text of a square.
#include "position/board.h"

#include <cstdio>

#include "position/castling.h"
#include "position/piece_key.h"

// Fills a board from nothing and derives from its cells the values that must agree with them.
// NewGame runs SetInitialPosition, which places pieces and state, then hashes and counts them;
// only then does it copy the signature and clear the shared game record. ComputeSignature and
// RecountMaterial read just the board passed in, so they also serve other set-ups.
Board GameBoard;
u8 nSideToMove = WHITE;
int nGameMove = 0;
Move GameHistory[GAME_HISTORY_SIZE];
u32 uStartSig = 0;
int bChess960 = 0;

namespace {
constexpr u8 BackRank[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
}  // namespace

// XORs one key per piece, then side, castling and en passant keys, so those cells must be final
// beforehand.
u32 ComputeSignature(const Board& board, u8 side) {
  u32 sig = 0;
  for (int sq = 0; sq < BOARD_END; sq = NextSquare(sq)) {
    if (board.aCell[sq]) sig ^= PieceKey(board.aCell[sq], sq);
  }
  sig ^= ZobristSide[side == WHITE ? 0 : 1];
  sig ^= ZobristCastle[CastleRights(board)];
  if (SqEnPassant(board) != NO_SQUARE) sig ^= ZobristEnPassant[Square64(SqEnPassant(board))];
  return sig;
}

// Writes three bytes, terminator included: 116 has file 4 and row 7, giving "e1".
void SquareToText(u8 sq, char* out) {
  out[0] = static_cast<char>('a' + File(sq));
  out[1] = static_cast<char>('8' - Row(sq));
  out[2] = 0;
}

void RecountMaterial(Board& board) {
  for (int ci = 0; ci < 2; ++ci) {
    // Adding the negated total brings it to zero, whatever it held.
    AddMaterial(board, ci, -Material(board, ci));
    for (int type = KING; type <= PAWN; ++type) PieceCount(board, ci, type) = 0;
  }
  PieceTotal(board) = 0;
  for (int sq = 0; sq < BOARD_END; sq = NextSquare(sq)) {
    const u8 cell = board.aCell[sq];
    if (!cell) continue;
    const int ci = ColorIndex(PieceColor(cell));
    AddMaterial(board, ci, PieceValue[PieceType(cell)]);
    ++PieceTotal(board);
    ++PieceCount(board, ci, PieceType(cell));
  }
}

void SetInitialPosition(Board& board) {
  // Also zeroes the off-board state cells, so normal chess keeps its Chess960 cells at zero.
  std::memset(board.aCell, 0, sizeof board.aCell);
  for (int f = 0; f < 8; ++f) {
    board.aCell[f] = BLACK | BackRank[f];
    board.aCell[16 + f] = BLACK | PAWN;
    board.aCell[96 + f] = WHITE | PAWN;
    board.aCell[112 + f] = WHITE | BackRank[f];
  }
  SqKing(board, 0) = SQ_E1;
  SqKing(board, 1) = SQ_E8;
  SqEnPassant(board) = NO_SQUARE;
  CastleRights(board) = CASTLE_WK | CASTLE_WQ | CASTLE_BK | CASTLE_BQ;
  if (bChess960) {
    // Chess960's arrangement number 518 is the normal one.
    board.aCell[CELL_CHESS960] = 1;
    for (int i = 0; i < 4; ++i) board.aCell[CELL_CASTLE_ROOK + i] = RightCorner[i];
  }
  InCheckCell(board) = 0;
  Fifty(board) = 0;
  SetSig(board, ComputeSignature(board, WHITE));
  RecountMaterial(board);
}

void NewGame(Board& board) {
  SetInitialPosition(board);
  uStartSig = GetSig(board);
  std::memset(GameHistory, 0, sizeof GameHistory);
  nGameMove = 0;
  nSideToMove = WHITE;
}
