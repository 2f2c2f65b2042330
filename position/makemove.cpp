// Making and taking back moves, the game record and the game-level draw test.
#include <cstdio>

#include "position/board.h"
#include "position/castling.h"
#include "position/piece_key.h"
#include "position/zobrist_keys.h"

namespace {

// Plays and undoes moves by changing just what a move touches, the signature included, which is
// kept up to date by XOR. MakeMove stores the state it will overwrite in the Move itself, so
// UnmakeMove needs that same Move, and moves must be undone in reverse order. RecordMove and
// TakeBackMove wrap the pair for GameBoard, flip nSideToMove and replace the signature with a
// freshly computed one; GameDrawKind compares the signatures recorded that way. XOR with SIDE_KEYS
// swaps one side's key for the other's, whoever moved.
constexpr u32 SIDE_KEYS = ZobristSide[0] ^ ZobristSide[1];

// Must run before the board's state changes. Piece counts, material and king squares are not
// saved; unmaking works them out from the move.
void SaveState(Move& move, const Board& board) {
  move.uSigBefore = GetSig(board);
  move.bOldCastle = CastleRights(board);
  move.sqOldEnPassant = SqEnPassant(board);
  move.bOldInCheck = InCheckCell(board);
  move.nOldFifty = Fifty(board);
}

void RestoreState(const Move& move, Board& board) {
  CastleRights(board) = move.bOldCastle;
  SqEnPassant(board) = move.sqOldEnPassant;
  InCheckCell(board) = move.bOldInCheck;
  Fifty(board) = move.nOldFifty;
  SetSig(board, move.uSigBefore);
}

// Castling: the king and the rook leave their squares, then take their new
// ones, so that either may stay where it is or land where the other stood.
// Both rights of the colour go.
u8 MakeCastling(Move& move, Board& board) {
  u8* cell = board.aCell;
  const int from = move.sqFrom;
  const int to = move.sqTo;
  const u8 king = cell[from];
  const u8 color = PieceColor(king);
  const int rookFrom = CastleRookHome(board, CastleRight(color, move.wFlags));
  const int rookTo = CastleRookTarget(from, move.wFlags);
  const u8 rook = cell[rookFrom];
  SaveState(move, board);
  move.sqCaptured = static_cast<u8>(to);
  move.bCaptured = 0;

  u32 sig = move.uSigBefore ^ SIDE_KEYS;
  // A piece that stays where it is contributes the same key twice, which cancels, so its share of
  // the signature is unchanged.
  sig ^= PieceKey(king, from) ^ PieceKey(king, to) ^ PieceKey(rook, rookFrom) ^ PieceKey(rook, rookTo);
  if (SqEnPassant(board) != NO_SQUARE) sig ^= ZobristEnPassant[Square64(SqEnPassant(board))];
  cell[from] = 0;
  cell[rookFrom] = 0;
  cell[to] = king;
  cell[rookTo] = rook;
  SqKing(board, ColorIndex(color)) = static_cast<u8>(to);
  SqEnPassant(board) = NO_SQUARE;
  Fifty(board) = static_cast<u8>(Fifty(board) + 1);
  InCheckCell(board) = static_cast<u8>(move.wFlags & MF_CHECK);
  sig ^= ZobristCastle[CastleRights(board)];
  CastleRights(board) &= static_cast<u8>(~ColorRights(color));
  sig ^= ZobristCastle[CastleRights(board)];
  SetSig(board, sig);
  return 0;
}

void UnmakeCastling(const Move& move, Board& board) {
  u8* cell = board.aCell;
  const int from = move.sqFrom;
  const int to = move.sqTo;
  const u8 king = cell[to];
  const u8 color = PieceColor(king);
  // The colour's rights are still cleared at this point, so the rook's home square has to be found
  // without them.
  const int rookFrom = CastleRookHome(board, CastleRight(color, move.wFlags));
  const int rookTo = CastleRookTarget(from, move.wFlags);
  const u8 rook = cell[rookTo];
  cell[to] = 0;
  cell[rookTo] = 0;
  cell[from] = king;
  cell[rookFrom] = rook;
  SqKing(board, ColorIndex(color)) = static_cast<u8>(from);
  RestoreState(move, board);
}

}  // namespace

u8 MakeMove(Move& move, Board& board) {
  const int from = move.sqFrom;
  const int to = move.sqTo;
  const u16 flags = move.wFlags;
  // Castling is tested first because a Chess960 king may castle without leaving its square, which
  // the next line would take for no move at all.
  if (flags & MF_CASTLE) return MakeCastling(move, board);
  if (from == to) return 0;
  u8* cell = board.aCell;
  const u8 mover = cell[from];
  const u8 color = PieceColor(mover);
  u8 captured = cell[to];

  SaveState(move, board);

  u32 sig = move.uSigBefore ^ PieceKey(mover, from) ^ PieceKey(mover, to);
  if (captured) sig ^= PieceKey(captured, to);
  if (SqEnPassant(board) != NO_SQUARE) sig ^= ZobristEnPassant[Square64(SqEnPassant(board))];
  sig ^= SIDE_KEYS;

  // In an en-passant capture captured is still 0 here, but the pawn move resets the counter
  // anyway.
  Fifty(board) = (PieceType(mover) == PAWN || captured) ? 0 : static_cast<u8>(Fifty(board) + 1);
  cell[to] = mover;
  cell[from] = 0;

  if (flags & MF_ENPASSANT) {
    // White's pawn on e5 (52) taking on d6 (35) removes the pawn on 35 + 16 = 51, which is d5.
    int sqVictim = color == WHITE ? to + 16 : to - 16;
    captured = cell[sqVictim];
    move.sqCaptured = static_cast<u8>(sqVictim);
    move.bCaptured = captured;
    cell[sqVictim] = 0;
    sig ^= PieceKey(captured, sqVictim);
  } else {
    move.sqCaptured = static_cast<u8>(to);
    move.bCaptured = captured;
  }

  SqEnPassant(board) = NO_SQUARE;
  if (PieceType(mover) == PAWN && (from - to == 32 || to - from == 32)) {
    // The square kept is the pawn's own, not the one it passed over: e2-e4 goes from 100 to 68 and
    // stores 68. GenerateEnPassant looks for it beside the capturing pawn.
    SqEnPassant(board) = static_cast<u8>(to);
    sig ^= ZobristEnPassant[Square64(to)];
  }

  if (PieceType(mover) == KING) SqKing(board, ColorIndex(color)) = static_cast<u8>(to);

  InCheckCell(board) = static_cast<u8>(flags & MF_CHECK);

  sig ^= ZobristCastle[CastleRights(board)];
  // With no rights left there is nothing to lose, so the call is skipped. The mover is passed in
  // because its from-square is already empty. If the rights stay the same, the XORs around this
  // line cancel.
  if (CastleRights(board)) CastleRights(board) = RightsAfterMove(board, from, to, mover);
  sig ^= ZobristCastle[CastleRights(board)];

  // Material and counts follow the flag, while the cells follow the board, so a capture must carry
  // MF_CAPTURE, en passant included.
  if (flags & MF_CAPTURE) {
    --PieceTotal(board);
    const int victimType = PieceType(captured);
    const int victim = color == WHITE ? 1 : 0;
    AddMaterial(board, victim, -PieceValue[victimType]);
    --PieceCount(board, victim, victimType);
  }

  if (flags & MF_PROMOTE) {
    const int newType = flags & MF_PROMO_MASK;
    const u8 newPiece = static_cast<u8>(color | newType);
    // The pawn's key for this square went in with the ordinary move above, so it has to come out
    // before the new piece's key goes in.
    sig ^= PieceKey(mover, to);
    cell[to] = newPiece;
    sig ^= PieceKey(newPiece, to);
    const int ci = ColorIndex(color);
    AddMaterial(board, ci, PieceValue[newType] - 100);
    --PieceCount(board, ci, PAWN);
    ++PieceCount(board, ci, newType);
  }

  SetSig(board, sig);
  return move.bCaptured;
}

void UnmakeMove(const Move& move, Board& board) {
  const int from = move.sqFrom;
  const int to = move.sqTo;
  const u16 flags = move.wFlags;
  if (flags & MF_CASTLE) {
    UnmakeCastling(move, board);
    return;
  }
  u8* cell = board.aCell;
  cell[from] = cell[to];
  cell[to] = 0;
  // Comes after clearing the target: in an ordinary capture both are the same square, and the
  // other order would erase the restored piece. In en passant they differ and the target stays
  // empty.
  cell[move.sqCaptured] = move.bCaptured;
  RestoreState(move, board);

  const u8 mover = cell[from];
  const u8 color = PieceColor(mover);
  if (PieceType(mover) == KING) SqKing(board, ColorIndex(color)) = static_cast<u8>(from);

  if (flags & MF_CAPTURE) {
    ++PieceTotal(board);
    const int victimType = PieceType(move.bCaptured);
    const int victim = color == WHITE ? 1 : 0;
    AddMaterial(board, victim, PieceValue[victimType]);
    ++PieceCount(board, victim, victimType);
  }

  if (flags & MF_PROMOTE) {
    const int newType = flags & MF_PROMO_MASK;
    const int ci = ColorIndex(color);
    // Until here the from-square holds the promoted piece, moved back as it was.
    cell[from] = color | PAWN;
    AddMaterial(board, ci, -(PieceValue[newType] - 100));
    --PieceCount(board, ci, newType);
    ++PieceCount(board, ci, PAWN);
  }
}

// A game longer than the record: the oldest move leaves it, and the position
// after that move becomes the game's first position. Only repetitions of
// positions older than 1024 plies are lost.
static void DropOldestHistory() {
  // Read before the shift overwrites entry 0. The lower count then makes the freed last slot the
  // one RecordMove fills.
  uStartSig = GameHistory[0].uSigAfter;
  std::memmove(GameHistory, GameHistory + 1, sizeof(Move) * (GAME_HISTORY_SIZE - 1));
  std::memset(&GameHistory[GAME_HISTORY_SIZE - 1], 0, sizeof(Move));
  --nGameMove;
}

// Plays a move on the game board and appends it to the game record.
int RecordMove(Move move) {
  if (nGameMove >= GAME_HISTORY_SIZE) DropOldestHistory();
  // MakeMove writes the undo data into this local copy, so the copy can go into the record only
  // afterwards.
  MakeMove(move, GameBoard);
  nSideToMove ^= COLOR_MASK;
  const u32 sig = ComputeSignature(GameBoard, nSideToMove);
  move.uSigAfter = sig;
  GameHistory[nGameMove++] = move;
  SetSig(GameBoard, sig);
  return 1;
}

void TakeBackMove() {
  if (nGameMove <= 0) return;
  UnmakeMove(GameHistory[nGameMove - 1], GameBoard);
  --nGameMove;
  std::memset(&GameHistory[nGameMove], 0, sizeof(Move));
  // Flipped before the signature is computed, since that depends on the side to move.
  nSideToMove ^= COLOR_MASK;
  SetSig(GameBoard, ComputeSignature(GameBoard, nSideToMove));
}

int GameDrawKind() {
  const int n = nGameMove - 1;
  if (n < 0) return DRAW_NONE;
  const u32 sig = GameHistory[n].uSigAfter;
  int count = 0;
  for (int i = n - 1; i >= 0; --i) {
    // Two earlier matches make the third occurrence. If knights go out and back so that entries 0,
    // 4 and 8 agree, then from n = 8 the count is 1 at entry 4 and 2 at entry 0.
    if (GameHistory[i].uSigAfter == sig && ++count == 2) return DRAW_REPETITION;
    if (GameHistory[i].uSigAfter == 0) break;
  }
  // Reached only without a repetition, which therefore takes precedence. The counter runs in
  // single moves, so 100 means fifty by each side.
  return Fifty(GameBoard) >= 100 ? DRAW_FIFTY_MOVES : DRAW_NONE;
}
