// Making and taking back moves: the board after a move, the incremental
// signature and material, and the exact restoration of everything by the
// undo, for every move kind over the positions of random games.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "position/zobrist_keys.h"
#include "position_playout.h"
#include "position_snapshot.h"
#include "test_support.h"

namespace {

// The counters as they should be for the pieces on the board.
Snapshot Recount(const Board& board) {
  // The index is the piece type, so a king adds nothing to the material but still counts as a
  // piece below.
  const i32 value[6] = {0, 950, 500, 320, 320, 100};
  Snapshot s{};
  s.board = board;
  for (int sq = 0; sq < 128; ++sq) {
    // Squares are numbered row * 16 + column from a8 = 0, so e4 is 68. An index with a 0x88 bit is
    // off the board and must be skipped: some of those cells hold game state, which would
    // otherwise be counted as pieces.
    if ((sq & 0x88) || !board.aCell[sq]) continue;
    const u8 piece = board.aCell[sq];
    const int c = (piece & COLOR_MASK) == WHITE ? 0 : 1;
    (c == 0 ? s.white : s.black) += value[piece & TYPE_MASK];
    ++s.pieces;
    ++s.counts[c][piece & TYPE_MASK];
  }
  return s;
}

// Where the pieces stand after the move, worked out from the move alone.
Board ExpectedPlacement(const Board& before, const Move& m) {
  // The copy also brings along the state cells as they were before the move. They are not updated
  // here, so only the real squares of the result can be compared.
  Board b = before;
  u8* cell = b.aCell;
  const u8 mover = cell[m.sqFrom];
  const u8 color = mover & COLOR_MASK;
  // A promotion flag word carries the new piece type in its low bits, so b7b8n puts color | KNIGHT
  // on b8. The mover was read beforehand because its square is emptied next.
  cell[m.sqTo] = (m.wFlags & MF_PROMOTE) ? static_cast<u8>(color | (m.wFlags & MF_PROMO_MASK)) : mover;
  cell[m.sqFrom] = 0;
  // The captured pawn stands one row behind the target square, seen from the mover. For White e5d6
  // goes from 52 to 35, and the pawn leaves d5 at 35 + 16 = 51.
  if (m.wFlags & MF_ENPASSANT) cell[color == WHITE ? m.sqTo + 16 : m.sqTo - 16] = 0;
  // The king has already been moved by the plain from/to step above; castling only has to bring
  // the rook over, from column 7 to 5 or from column 0 to 3.
  const int rank = color == WHITE ? SQ_A1 : SQ_A8;
  if (m.wFlags & MF_CASTLE_K) {
    cell[rank + 7] = 0;
    cell[rank + 5] = color | ROOK;
  }
  if (m.wFlags & MF_CASTLE_Q) {
    cell[rank] = 0;
    cell[rank + 3] = color | ROOK;
  }
  return b;
}


// True when a king or rook home square is involved at either end. The target counts too, since a
// capture such as b2h8 takes a right from the opponent. For all other moves the caller demands
// unchanged rights.
bool TouchesCastlingSquare(const Move& m) {
  for (int sq : {SQ_A1, SQ_E1, SQ_H1, SQ_A8, SQ_E8, SQ_H8}) {
    if (m.sqFrom == sq || m.sqTo == sq) return true;
  }
  return false;
}

// Every right still held has its king and rook at home.
bool RightsMatchPieces(const Board& b) {
  // The test goes one way only: a king and rook at home without the right are accepted, because
  // they may have moved and come back.
  const u8 r = CastleRights(b);
  const u8* c = b.aCell;
  if ((r & (CASTLE_WK | CASTLE_WQ)) && c[SQ_E1] != (WHITE | KING)) return false;
  if ((r & (CASTLE_BK | CASTLE_BQ)) && c[SQ_E8] != (BLACK | KING)) return false;
  if ((r & CASTLE_WK) && c[SQ_H1] != (WHITE | ROOK)) return false;
  if ((r & CASTLE_WQ) && c[SQ_A1] != (WHITE | ROOK)) return false;
  if ((r & CASTLE_BK) && c[SQ_H8] != (BLACK | ROOK)) return false;
  if ((r & CASTLE_BQ) && c[SQ_A8] != (BLACK | ROOK)) return false;
  return true;
}

// KINDS comes last so that it gives the array sizes. The names printed by EveryMoveOfRandomGames
// follow this order and must be changed with it.
enum Kind { QUIET, CAPTURE, EN_PASSANT, WHITE_OO, WHITE_OOO, BLACK_OO, BLACK_OOO, PROMOTION, CAPTURE_PROMOTION, KINDS };

// The order of the tests matters because flags combine: an en-passant move also carries
// MF_CAPTURE, and so does a promotion that takes a piece. The plain capture test has to come last,
// or it would swallow both.
Kind KindOf(const Move& m, u8 side) {
  if (m.wFlags & MF_ENPASSANT) return EN_PASSANT;
  if (m.wFlags & MF_CASTLE_K) return side == WHITE ? WHITE_OO : BLACK_OO;
  if (m.wFlags & MF_CASTLE_Q) return side == WHITE ? WHITE_OOO : BLACK_OOO;
  if (m.wFlags & MF_PROMOTE) return (m.wFlags & MF_CAPTURE) ? CAPTURE_PROMOTION : PROMOTION;
  return (m.wFlags & MF_CAPTURE) ? CAPTURE : QUIET;
}

// Names the position and the move in a failure message; the text is made
// only when a check fails.
struct Where {
  // This is a copy, so a message still shows the position before the move after the board itself
  // has changed.
  Board board;
  u8 side;
  Move move;
};

std::ostream& operator<<(std::ostream& os, const Where& w) {
  return os << playout::Fen(w.board, w.side) << " " << playout::Name(w.move);
}

// Plays one move and checks the position it leads to, then takes it back and
// checks that nothing at all is left of it.
void CheckMakeUnmake(Board& board, u8 side, Move move) {
  // The move comes in by value, so whatever making it stores in the move stays out of the caller's
  // list.
  const Snapshot before = Take(board);
  const Where where{board, side, move};
  // This has to be read before the move is made. En passant is the one capture whose victim is not
  // on the target square; for a quiet move or castling the result is 0, which MakeMove must then
  // return.
  const u8 victim = (move.wFlags & MF_ENPASSANT) ? board.aCell[side == WHITE ? move.sqTo + 16 : move.sqTo - 16]
                                                 : board.aCell[move.sqTo];
  const u8 mover = board.aCell[move.sqFrom];

  EXPECT_EQ(MakeMove(move, board), victim) << where;
  const Board expected = ExpectedPlacement(before.board, move);
  for (int sq = 0; sq < 128; ++sq) {
    if (!(sq & 0x88)) {
      ASSERT_EQ(board.aCell[sq], expected.aCell[sq]) << where << " square " << sq;
    } else if (!IsStateCell(sq)) {
      // Off-board cells that hold no state must stay zero, which catches a write that runs over
      // the edge of the board.
      ASSERT_EQ(board.aCell[sq], 0) << where << " off-board cell " << sq;
    }
  }
  // One snapshot is counted afresh from the pieces, the other takes the totals that the board
  // carries along from move to move. An update missed by MakeMove shows up as a difference between
  // them.
  const Snapshot counted = Recount(board);
  const Snapshot carried = Take(board);
  EXPECT_EQ(carried.white, counted.white) << where;
  EXPECT_EQ(carried.black, counted.black) << where;
  EXPECT_EQ(carried.pieces, counted.pieces) << where;
  EXPECT_EQ(0, std::memcmp(carried.counts, counted.counts, sizeof counted.counts)) << where;
  // The opponent is to move now, so the full computation gets the flipped side.
  EXPECT_EQ(GetSig(board), ComputeSignature(board, side ^ COLOR_MASK)) << where;
  EXPECT_EQ(board.aCell[SqKing(board, 0)], WHITE | KING) << where;
  EXPECT_EQ(board.aCell[SqKing(board, 1)], BLACK | KING) << where;
  // The board stores the flag bit itself, not 1, so the cell equals MF_CHECK after a checking move
  // and 0 after any other.
  EXPECT_EQ(InCheckCell(board), move.wFlags & MF_CHECK) << where;
  EXPECT_TRUE(RightsMatchPieces(board)) << where;
  if (!TouchesCastlingSquare(move)) {
    EXPECT_EQ(CastleRights(board), CastleRights(before.board)) << where;
  }
  const int distance = move.sqFrom > move.sqTo ? move.sqFrom - move.sqTo : move.sqTo - move.sqFrom;
  // Two rows are 2 * 16 = 32 apart, as in e2e4 from 100 to 68. The piece type is needed as well,
  // because a rook or queen can also travel two rows.
  const bool doubleStep = (mover & TYPE_MASK) == PAWN && distance == 32;
  EXPECT_EQ(SqEnPassant(board), doubleStep ? move.sqTo : NO_SQUARE) << where;
  const bool resets = (mover & TYPE_MASK) == PAWN || victim;
  // The expected count is cut to a byte before the comparison, so 255 would be followed by 0.
  EXPECT_EQ(Fifty(board), resets ? 0 : static_cast<u8>(Fifty(before.board) + 1)) << where;

  UnmakeMove(move, board);
  const Snapshot after = Take(board);
  // Fatal, unlike most checks above, because each further move in the list starts from this same
  // board and would be judged against a damaged position.
  ASSERT_TRUE(SameState(before, after)) << where << " not restored";
}

// The fixed seed makes each run start from the same random state, so a failure can be repeated.
TEST(MakeUnmake, EveryMoveOfRandomGames) {
  playout::Rng rng(77001);
  int kinds[KINDS] = {};
  int positions = 0;
  const bool walked = playout::ForEachRandomGamePosition(rng, 4, 120, [&](Board& board, u8 side, Move* list, int count) {
    for (int i = 0; i < count; ++i) {
      CheckMakeUnmake(board, side, list[i]);
      // A failed ASSERT only leaves CheckMakeUnmake, not this callback, so the failure has to be
      // asked for here to end the walk.
      if (testing::Test::HasFatalFailure()) return false;
      ++kinds[KindOf(list[i], side)];
    }
    // Adds one for a position that has moves; mates and stalemates do not count.
    positions += count > 0;
    return true;
  });
  ASSERT_TRUE(walked);
  EXPECT_GT(positions, 3000);
  const char* names[KINDS] = {"quiet",     "capture",     "en passant", "white O-O",        "white O-O-O",
                              "black O-O", "black O-O-O", "promotion",  "capture promotion"};
  // Without this a change in the random games could leave a rare kind, such as en passant,
  // untested while the test still passes.
  for (int k = 0; k < KINDS; ++k) EXPECT_GT(kinds[k], 10) << names[k] << " barely reached";
}

// ---------------------------------------------------------------------------
// Single moves whose result is known as text: placement, side, castling
// rights and the en-passant square all show in it.

struct MoveCase {
  // The name becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* fen;
  const char* move;
  const char* fenAfter;
};

// GoogleTest finds this overload and prints the case by name instead of dumping its bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

// Every expected text ends in "0 0", even after quiet king and rook moves, so the fifty-move count
// is not tested by this table but in CheckMakeUnmake.
const MoveCase kMoveCases[] = {
    // The board keeps the square of the pawn (e4); the text names the square
    // it passed over (e3).
    {"DoubleStepSetsEnPassantSquare", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4",
     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 0"},
    {"SingleStepClearsEnPassantSquare", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "d7d6",
     "rnbqkbnr/ppp1pppp/3p4/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 0"},
    {"KingMoveClearsBothRights", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1", "r3k2r/8/8/8/8/8/8/R4K1R b kq - 0 0"},
    {"RookMoveClearsItsRight", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8b8", "1r2k2r/8/8/8/8/8/8/R3K2R w KQk - 0 0"},
    {"CaptureOfH8RookClearsBlackKingSide", "r3k2r/8/8/8/8/8/1B6/R3K2R w KQkq - 0 1", "b2h8",
     "r3k2B/8/8/8/8/8/8/R3K2R b KQq - 0 0"},
    {"RookTakesRookInCornerClearsTwoRights", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8",
     "R3k2r/8/8/8/8/8/8/4K2R b Kk - 0 0"},
    {"OtherMovesKeepRights", "r3k2r/p7/8/8/8/8/P7/R3K2R w KQkq - 0 1", "a2a3",
     "r3k2r/p7/8/8/8/P7/8/R3K2R b KQkq - 0 0"},
    {"WhiteCastlesKingSide", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 0 0"},
    {"WhiteCastlesQueenSide", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "r3k2r/8/8/8/8/8/8/2KR3R b kq - 0 0"},
    {"BlackCastlesKingSide", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "r4rk1/8/8/8/8/8/8/R3K2R w KQ - 0 0"},
    {"BlackCastlesQueenSide", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 0 0"},
    {"WhiteTakesEnPassant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - - 0 0"},
    {"BlackTakesEnPassant", "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", "4k3/8/8/8/8/3p4/8/4K3 w - - 0 0"},
    {"PromotionToKnight", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8n", "1N2k3/8/8/8/8/8/8/4K3 b - - 0 0"},
    {"CapturePromotionToRook", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8r", "R3k3/8/8/8/8/8/8/4K3 b - - 0 0"},
    {"BlackPromotionToQueen", "4k3/8/8/8/8/8/6p1/K4N2 b - - 0 1", "g2f1q", "4k3/8/8/8/8/8/8/K4q2 w - - 0 0"},
};

class SingleMove : public testing::TestWithParam<MoveCase> {};

TEST_P(SingleMove, GivesPositionAndTakesBack) {
  const MoveCase& c = GetParam();
  Board board{};
  u8 side = WHITE;
  ASSERT_TRUE(playout::LoadPosition(c.fen, board, side));
  Move move{};
  // The move is looked up on the board rather than built by hand, so it arrives with the flags
  // that castling, en passant and promotion need.
  ASSERT_TRUE(FindMoveByText(board, side, c.move, move)) << c.move;
  const Snapshot before = Take(board);
  MakeMove(move, board);
  EXPECT_EQ(playout::Fen(board, side ^ COLOR_MASK), c.fenAfter);
  EXPECT_EQ(GetSig(board), ComputeSignature(board, side ^ COLOR_MASK));
  const Snapshot counted = Recount(board);
  const Snapshot carried = Take(board);
  EXPECT_EQ(carried.white, counted.white);
  EXPECT_EQ(carried.black, counted.black);
  EXPECT_EQ(carried.pieces, counted.pieces);
  EXPECT_EQ(0, std::memcmp(carried.counts, counted.counts, sizeof counted.counts));
  UnmakeMove(move, board);
  EXPECT_TRUE(SameState(before, Take(board)));
}

INSTANTIATE_TEST_SUITE_P(Moves, SingleMove, testing::ValuesIn(kMoveCases),
                         [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST(MakeMove, DoubleStepSignatureCarriesEnPassantKey) {
  ASSERT_TRUE(SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
  Move move = GameMove("e2e4");
  MakeMove(move, GameBoard);
  EXPECT_EQ(SqEnPassant(GameBoard), 68);  // e4, not e3 (84)
  const u32 afterStep = GetSig(GameBoard);
  EXPECT_EQ(afterStep, ComputeSignature(GameBoard, BLACK));
  // The same placement set up without the step has no en-passant key, even
  // though no black pawn could take en passant here.
  Board same{};
  u8 side = WHITE;
  ASSERT_TRUE(playout::LoadPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", same, side));
  EXPECT_NE(GetSig(same), afterStep);
  // Keys are combined by XOR, so everything the two positions share cancels and only the
  // en-passant key remains. It is chosen by the pawn's own square, e4.
  EXPECT_EQ(GetSig(same) ^ afterStep, ZobristEnPassant[Square64(68)]);
}

TEST(MakeMove, PromotionToKnightMaterial) {
  ASSERT_TRUE(SetPosition("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1"));
  // The values before the move are kept so that only the change is tested: a knight for a pawn
  // gives 320 - 100 = 220 more.
  const i32 white = Material(GameBoard, 0);
  const i32 pawns = PieceCount(GameBoard, 0, PAWN);
  const i32 knights = PieceCount(GameBoard, 0, KNIGHT);
  Move move = GameMove("b7b8n");
  EXPECT_EQ(move.wFlags & (MF_PROMOTE | MF_PROMO_MASK), MF_PROMOTE | KNIGHT);
  MakeMove(move, GameBoard);
  EXPECT_EQ(Material(GameBoard, 0), white + 320 - 100);
  EXPECT_EQ(PieceCount(GameBoard, 0, PAWN), pawns - 1);
  EXPECT_EQ(PieceCount(GameBoard, 0, KNIGHT), knights + 1);
  // Cell 1 is b8, the second square of the top row.
  EXPECT_EQ(GameBoard.aCell[1], WHITE | KNIGHT);
}

TEST(MakeMove, SameFromAndToChangesNothing) {
  ASSERT_TRUE(SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
  const Snapshot before = Take(GameBoard);
  Move move{};
  move.sqFrom = move.sqTo = 100;  // e2
  EXPECT_EQ(MakeMove(move, GameBoard), 0);
  EXPECT_TRUE(SameState(before, Take(GameBoard)));
  // The move started zeroed, so a signature saved in it before the early return would show here.
  EXPECT_EQ(move.uSigBefore, 0u);
}

// ---------------------------------------------------------------------------
// The signature's parts.

TEST(Signature, NewGameAndSideKey) {
  ResetAll();
  const u32 white = ComputeSignature(GameBoard, WHITE);
  EXPECT_EQ(GetSig(GameBoard), white);
  EXPECT_EQ(uStartSig, white);
  // Changing the side to move swaps one side key for the other and touches nothing else.
  EXPECT_EQ(ComputeSignature(GameBoard, BLACK) ^ white, ZobristSide[0] ^ ZobristSide[1]);
}

TEST(Signature, CastlingKeyAlwaysPresent) {
  Board board{};
  u8 side = WHITE;
  ASSERT_TRUE(playout::LoadPosition("4k3/8/8/8/8/8/8/4K2R w - - 0 1", board, side));
  // Pieces and side alone, summed from the key tables.
  u32 bare = ZobristSide[0];
  // The piece table holds White's six types first and Black's from index 6 on.
  bare ^= ZobristPiece[0 + KING][Square64(SQ_E1)] ^ ZobristPiece[0 + ROOK][Square64(SQ_H1)];
  bare ^= ZobristPiece[6 + KING][Square64(SQ_E8)];
  // Having no rights is a state with its own key, so ZobristCastle[0] is part of the signature
  // even here.
  EXPECT_EQ(ComputeSignature(board, WHITE), bare ^ ZobristCastle[0]);
  // Taking away the last right swaps the castling key for that of no rights.
  CastleRights(board) = CASTLE_WK;
  const u32 withRight = ComputeSignature(board, WHITE);
  CastleRights(board) = 0;
  EXPECT_EQ(withRight ^ ComputeSignature(board, WHITE), ZobristCastle[CASTLE_WK] ^ ZobristCastle[0]);
}

TEST(Signature, LosingLastRightByMove) {
  ASSERT_TRUE(SetPosition("4k3/8/8/8/8/8/8/4K2R w K - 0 1"));
  const u32 before = GetSig(GameBoard);
  Move move = GameMove("h1h2");
  MakeMove(move, GameBoard);
  EXPECT_EQ(CastleRights(GameBoard), 0);
  // These are the changes any quiet rook move from h1 to h2 makes: the rook's key leaves one
  // square and enters the other, and the side keys swap. XORing them out leaves just the castling
  // part.
  const u32 pieceAndSide = ZobristPiece[ROOK][Square64(SQ_H1)] ^ ZobristPiece[ROOK][Square64(SQ_H1 - 16)] ^
                           ZobristSide[0] ^ ZobristSide[1];
  EXPECT_EQ(GetSig(GameBoard) ^ before ^ pieceAndSide, ZobristCastle[CASTLE_WK] ^ ZobristCastle[0]);
}

}  // namespace
