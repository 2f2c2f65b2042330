// Chess960 in the position layer: castling made and taken back in every
// shape (king or rook staying put, the two swapping squares, one landing
// where the other stood), the FEN castling field in X-FEN and Shredder-FEN,
// castling text, the game record's draws, and random games from many start
// positions in which the generator, the bitboard count and make/unmake must
// agree.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "chess960_perft_table.h"
#include "position_playout.h"
#include "position_snapshot.h"
#include "test_support.h"

// Inside a namespace of its own: the unity build puts test files together.
namespace chess960_rules {

// A Chess960 position as the game sets it up, copied out of the game board.
bool Load960(const std::string& fen, Board& board, u8& side) {
  if (!SetPosition(fen, true)) return false;
  board = GameBoard;
  side = nSideToMove;
  return true;
}

// ---------------------------------------------------------------------------
// Castling moves, their result as text and their exact undo.

struct CastlingCase {
  const char* name;
  const char* fen;
  const char* move;      // as xboard sends it in Chess960
  const char* fenAfter;  // null: the castling is illegal
};

void PrintTo(const CastlingCase& c, std::ostream* os) { *os << c.name; }

const CastlingCase kCastlings[] = {
    {"KingStaysRookMoves", "1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 7 30", "O-O", "1r4kr/8/8/8/8/8/8/1R3RK1 b kq - 0 0"},
    {"KingStaysOnC1", "1rk4r/8/8/8/8/8/8/1RK4R w HBhb - 0 1", "O-O-O", "1rk4r/8/8/8/8/8/8/2KR3R b kq - 0 0"},
    {"KingAndRookSwap", "2r2kr1/pppppppp/8/8/8/8/PPPPPPPP/2R2KR1 w GCgc - 0 1", "O-O",
     "2r2kr1/pppppppp/8/8/8/8/PPPPPPPP/2R2RK1 b kq - 0 0"},
    {"KingLandsOnRookSquare", "2r2kr1/pppppppp/8/8/8/8/PPPPPPPP/2R2KR1 w GCgc - 0 1", "O-O-O",
     "2r2kr1/pppppppp/8/8/8/8/PPPPPPPP/2KR2R1 b kq - 0 0"},
    {"RookLandsOnKingSquare", "1k5r/8/8/8/8/8/8/5K1R w H - 0 1", "O-O", "1k5r/8/8/8/8/8/8/5RK1 b - - 0 0"},
    {"KingMovesRightToC1", "rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1", "O-O-O", "rk5r/8/8/8/8/8/8/2KR3R b kq - 0 0"},
    {"BlackInnerRook", "rr2k1rr/pppppppp/8/8/8/8/PPPPPPPP/RR2K1RR b GBgb - 0 1", "O-O",
     "rr3rkr/pppppppp/8/8/8/8/PPPPPPPP/RR2K1RR w GB - 0 0"},
    // The king would land on the square the enemy rook attacks down the file.
    {"NoCastlingOntoAnAttackedFile", "2r2kr1/8/8/8/8/8/8/2R2KR1 w GCgc - 0 1", "O-O", nullptr},
    {"BlackQueenSideFarRook", "r5kr/8/8/8/8/8/8/R5KR b HAha - 0 1", "O-O-O", "2kr3r/8/8/8/8/8/8/R5KR w KQ - 0 0"},
    {"ClearsTheEnPassantSquare", "rk2r3/ppp2ppp/8/3pP3/8/8/PPP2PPP/RK2R3 w EAea d6 0 1", "O-O",
     "rk2r3/ppp2ppp/8/3pP3/8/8/PPP2PPP/R4RK1 b kq - 0 0"},
    {"NormalArrayByKingOntoRook", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 0 0"},
};

class Chess960Castling : public testing::TestWithParam<CastlingCase> {};

TEST_P(Chess960Castling, GivesPositionAndTakesBack) {
  const CastlingCase& c = GetParam();
  Board board{};
  u8 side = WHITE;
  ASSERT_TRUE(Load960(c.fen, board, side));
  Move move{};
  const bool found = FindMoveByText(board, side, c.move, move);
  if (!c.fenAfter) {
    EXPECT_FALSE(found && (move.wFlags & MF_CASTLE)) << c.move;
    return;
  }
  ASSERT_TRUE(found) << c.move;
  ASSERT_TRUE(move.wFlags & MF_CASTLE);
  const Snapshot before = Take(board);
  EXPECT_EQ(MakeMove(move, board), 0);
  EXPECT_EQ(playout::Fen(board, side ^ COLOR_MASK), c.fenAfter);
  EXPECT_EQ(GetSig(board), ComputeSignature(board, side ^ COLOR_MASK));
  EXPECT_EQ(SqKing(board, ColorIndex(side)), move.sqTo);
  EXPECT_EQ(Fifty(board), Fifty(before.board) + 1);
  EXPECT_EQ(InCheckCell(board), move.wFlags & MF_CHECK);
  EXPECT_EQ(Material(board, 0), before.white);
  EXPECT_EQ(Material(board, 1), before.black);
  EXPECT_EQ(PieceTotal(board), before.pieces);
  UnmakeMove(move, board);
  EXPECT_TRUE(SameState(before, Take(board)));
}

INSTANTIATE_TEST_SUITE_P(Moves, Chess960Castling, testing::ValuesIn(kCastlings),
                         [](const testing::TestParamInfo<CastlingCase>& info) { return std::string(info.param.name); });

// A castling that would give check carries the mark the search and the
// bitboard count rely on.
TEST(Chess960Castling, RookOnFFileGivesCheck) {
  Board board{};
  u8 side = WHITE;
  ASSERT_TRUE(Load960("5k2/8/8/8/8/8/8/1K5R w H - 0 1", board, side));
  Move move{};
  ASSERT_TRUE(FindMoveByText(board, side, "O-O", move));
  EXPECT_EQ(move.wFlags, MF_CASTLE_K | MF_CHECK);
}

// The normal array keeps its signatures in a Chess960 game, before and after
// castling: the rights are keyed alike.
TEST(Chess960Castling, NormalArrayKeepsItsSignatures) {
  const char* fen = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
  u32 signatures[2][2];
  for (int chess960 = 0; chess960 < 2; ++chess960) {
    ASSERT_TRUE(SetPosition(fen, chess960));
    signatures[chess960][0] = GetSig(GameBoard);
    RecordMove(GameMove(chess960 ? "O-O-O" : "e1c1"));
    signatures[chess960][1] = GetSig(GameBoard);
    EXPECT_EQ(playout::Fen(GameBoard, nSideToMove), "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/2KR3R b kq - 0 0");
  }
  EXPECT_EQ(signatures[1][0], signatures[0][0]);
  EXPECT_EQ(signatures[1][1], signatures[0][1]);
}

// ---------------------------------------------------------------------------
// Which texts name a castling.

struct TextCase {
  const char* name;
  const char* fen;
  bool chess960;
  const char* text;
  u16 castling;  // the castling found; 0: no castling (no move, or another move)
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// King g1, rooks b1 and h1: both castlings are legal.
const char* const kBothWays = "1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1";
// King c1 between rooks b1 and d1: only king-side (the rook b1 cannot reach d1).
const char* const kKingSideOnly = "1rkr4/pppppppp/8/8/8/8/PPPPPPPP/1RKR4 w DBdb - 0 1";

const TextCase kTexts[] = {
    {"LetterO", kBothWays, true, "O-O", MF_CASTLE_K},
    {"DigitZero", kBothWays, true, "0-0", MF_CASTLE_K},
    {"LowerCase", kBothWays, true, "o-o", MF_CASTLE_K},
    {"CheckMarkAfter", kBothWays, true, "O-O+", MF_CASTLE_K},
    {"QueenSide", kBothWays, true, "O-O-O", MF_CASTLE_Q},
    {"QueenSideDigits", kBothWays, true, "0-0-0", MF_CASTLE_Q},
    {"KingOntoKingSideRook", kBothWays, true, "g1h1", MF_CASTLE_K},
    {"KingOntoQueenSideRook", kBothWays, true, "g1b1", MF_CASTLE_Q},
    // In Chess960 the king's squares are a king move, never a castling.
    {"KingSquaresAreNoCastling", kBothWays, true, "g1c1", 0},
    {"QueenSideIsNeverKingSide", kKingSideOnly, true, "O-O-O", 0},
    {"KingSideBesideIt", kKingSideOnly, true, "O-O", MF_CASTLE_K},
    {"BrokenWord", kBothWays, true, "O-O-X", 0},
    {"MixedSigns", kBothWays, true, "O-0", 0},
    // Normal chess takes the words as well as the king's squares, but not
    // the king onto its rook.
    {"NormalChessWord", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, "O-O-O", MF_CASTLE_Q},
    {"NormalChessKingSquares", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, "e1g1", MF_CASTLE_K},
    {"NormalChessKingOntoRook", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, "e1h1", 0},
};

class CastlingText : public testing::TestWithParam<TextCase> {};

TEST_P(CastlingText, NamesTheCastling) {
  const TextCase& c = GetParam();
  ASSERT_TRUE(SetPosition(c.fen, c.chess960));
  Move move{};
  const bool found = FindMoveByText(GameBoard, nSideToMove, c.text, move);
  EXPECT_EQ(found ? move.wFlags & MF_CASTLE : 0, c.castling) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, CastlingText, testing::ValuesIn(kTexts),
                         [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(CastlingText, Chess960WritesTheWords) {
  ASSERT_TRUE(SetPosition(kBothWays, true));
  char text[16];
  EXPECT_STREQ(MoveToText(text, GameMove("g1h1"), 1), "move O-O");
  EXPECT_STREQ(MoveToText(text, GameMove("g1b1"), 0), "O-O-O");
  EXPECT_EQ(CastlingRookSquare(GameBoard, GameMove("O-O-O")), SQ_A1 + 1);
  // Other moves keep their squares.
  EXPECT_STREQ(MoveToText(text, GameMove("b1b8"), 0), "b1b8");
}

// ---------------------------------------------------------------------------
// The FEN castling field in a Chess960 game.

struct FieldCase {
  const char* name;
  const char* fen;
  const char* written;  // the position written back; null: the text is refused
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

const FieldCase kFields[] = {
    {"ShredderOuterRooksAreKQ", "1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "1r4kr/8/8/8/8/8/8/1R4KR w KQkq - 0 0"},
    {"XFenOuterRooks", "1r4kr/8/8/8/8/8/8/1R4KR w KQkq - 0 1", "1r4kr/8/8/8/8/8/8/1R4KR w KQkq - 0 0"},
    {"InnerRooksByFile", "rr2k1rr/8/8/8/8/8/8/RR2K1RR w GBgb - 0 1", "rr2k1rr/8/8/8/8/8/8/RR2K1RR w GBgb - 0 0"},
    {"XFenKQAreTheOuterOnes", "rr2k1rr/8/8/8/8/8/8/RR2K1RR w KQkq - 0 1", "rr2k1rr/8/8/8/8/8/8/RR2K1RR w KQkq - 0 0"},
    {"MixedForms", "r2k2rr/8/8/8/8/8/8/R2K2RR w GQga - 0 1", "r2k2rr/8/8/8/8/8/8/R2K2RR w GQgq - 0 0"},
    {"SameRookTwice", "1r4kr/8/8/8/8/8/8/1R4KR w HKk - 0 1", "1r4kr/8/8/8/8/8/8/1R4KR w Kk - 0 0"},
    {"PlacementOnlyGivesOuterRooks", "r1r2krr/8/8/8/8/8/8/RR3K1R", "r1r2krr/8/8/8/8/8/8/RR3K1R w KQkq - 0 0"},
    {"NoRights", "1r4kr/8/8/8/8/8/8/1R4KR b - - 0 1", "1r4kr/8/8/8/8/8/8/1R4KR b - - 0 0"},
    {"RookWhereTheKingIs", "1r4kr/8/8/8/8/8/8/1R4KR w GQkq - 0 1", nullptr},
    {"NoRookOnTheKingSide", "1r4k1/8/8/8/8/8/8/1R4K1 w K - 0 1", nullptr},
    {"EmptyFileNamed", "1r4kr/8/8/8/8/8/8/1R4KR w C - 0 1", nullptr},
    {"KingOffItsFirstRank", "1r4kr/8/8/8/8/8/6K1/1R5R w H - 0 1", nullptr},
    {"TwoRooksForOneRight", "rr2k1rr/8/8/8/8/8/8/RR2K1RR w HG - 0 1", nullptr},
    {"EnemyRookOnTheFile", "1k6/8/8/8/8/8/8/r3K2R w AH - 0 1", nullptr},
    {"StrayCharacter", "1r4kr/8/8/8/8/8/8/1R4KR w KQ1q - 0 1", nullptr},
};

class Chess960Fen : public testing::TestWithParam<FieldCase> {};

TEST_P(Chess960Fen, ReadsAndWritesBack) {
  const FieldCase& c = GetParam();
  const bool parsed = SetPosition(c.fen, true);
  if (!c.written) {
    EXPECT_FALSE(parsed);
    return;
  }
  ASSERT_TRUE(parsed);
  const Board read = GameBoard;
  EXPECT_EQ(playout::Fen(GameBoard, nSideToMove), c.written);
  // What the engine writes it reads back as the same position.
  ASSERT_TRUE(SetPosition(c.written, true));
  EXPECT_EQ(0, std::memcmp(read.aCell, GameBoard.aCell, sizeof read.aCell));
}

INSTANTIATE_TEST_SUITE_P(Fields, Chess960Fen, testing::ValuesIn(kFields),
                         [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// Normal chess knows no file letters.
TEST(Chess960Fen, NormalChessRefusesFileLetters) {
  EXPECT_FALSE(SetPosition("r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1"));
  EXPECT_TRUE(SetPosition("r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", true));
}

// ---------------------------------------------------------------------------
// The game record: a castling is one move like any other for the draws.

// Both sides castle, then their rooks go back and forth: the position after
// the castlings comes back for the third time with the tenth move, not
// before; taking every move back restores the start with its rights.
TEST(Chess960Game, RepetitionAfterCastlingAndUndo) {
  ASSERT_TRUE(SetPosition("1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", true));
  const char* const moves[] = {"O-O", "O-O", "f1e1", "f8e8", "e1f1", "e8f8", "f1e1", "f8e8", "e1f1", "e8f8"};
  for (const char* text : moves) {
    ASSERT_EQ(GameDrawKind(), DRAW_NONE) << "before " << text << " (move " << nGameMove + 1 << ")";
    RecordMove(GameMove(text));
  }
  EXPECT_EQ(GameDrawKind(), DRAW_REPETITION);
  EXPECT_EQ(Fifty(GameBoard), 10);
  while (nGameMove > 0) TakeBackMove();
  EXPECT_EQ(GetSig(GameBoard), uStartSig);
  EXPECT_EQ(playout::Fen(GameBoard, nSideToMove), "1r4kr/8/8/8/8/8/8/1R4KR w KQkq - 0 0");
}

// ---------------------------------------------------------------------------
// Random games from start positions spread over the numbering: every list of
// the generator against the counts on the board and on bitboards, and every
// move made and taken back exactly.

struct Seen {
  int positions = 0;
  int castlings = 0;
  int kingStays = 0;
  int rookStays = 0;
  int kingOnRookSquare = 0;
  int rookOnKingSquare = 0;
};

void Tally(const Board& board, u8 side, const Move& move, Seen& seen) {
  ++seen.castlings;
  const int rook = CastlingRookSquare(board, move);
  const int rookTo = move.sqFrom + ((move.wFlags & MF_CASTLE_K) ? 5 : 3) - (move.sqFrom & 7);
  seen.kingStays += move.sqFrom == move.sqTo;
  seen.rookStays += rook == rookTo;
  seen.kingOnRookSquare += move.sqTo == rook;
  seen.rookOnKingSquare += rookTo == move.sqFrom;
  EXPECT_EQ(board.aCell[rook], side | ROOK) << playout::Fen(board, side);
}

// Every right held has its king on the first rank and its rook where the
// board says, on the right side of the king.
bool RightsMatchPieces(const Board& b) {
  for (int i = 0; i < 4; ++i) {
    if (!(CastleRights(b) & (1 << i))) continue;
    const u8 color = i < 2 ? WHITE : BLACK;
    const int king = SqKing(b, ColorIndex(color));
    const int rook = b.aCell[CELL_CASTLE_ROOK + i];
    if (b.aCell[king] != (color | KING) || Row(king) != (color == WHITE ? 7 : 0)) return false;
    if (b.aCell[rook] != (color | ROOK) || Row(rook) != Row(king)) return false;
    if ((File(rook) > File(king)) != (i % 2 == 0)) return false;
  }
  return true;
}

void CheckPosition(Board& board, u8 side, Move* list, int count, Seen& seen) {
  const std::string fen = playout::Fen(board, side);
  ++seen.positions;
  ASSERT_TRUE(RightsMatchPieces(board)) << fen;
  Board counted = board;
  EXPECT_EQ(CountLegalMoves(counted, side), count) << fen;
  EXPECT_EQ(CountLegalMovesOnBitboards(board, side), count) << fen;
  uint64_t replies = 0;
  for (int i = 0; i < count; ++i) {
    Move move = list[i];
    if (move.wFlags & MF_CASTLE) Tally(board, side, move, seen);
    const Snapshot before = Take(board);
    MakeMove(move, board);
    ASSERT_EQ(GetSig(board), ComputeSignature(board, side ^ COLOR_MASK)) << fen << " " << playout::Name(move);
    ASSERT_EQ(InCheckCell(board) != 0, InCheck(board, side ^ COLOR_MASK) != 0) << fen << " " << playout::Name(move);
    replies += static_cast<uint64_t>(CountLegalMovesOnBitboards(board, side ^ COLOR_MASK));
    UnmakeMove(move, board);
    ASSERT_TRUE(SameState(before, Take(board))) << fen << " " << playout::Name(move) << " not restored";
  }
  EXPECT_EQ(CountRepliesOnBitboards(board, side, list, count), replies) << fen;
}

TEST(Chess960Playout, GeneratorCountsAndMakeUnmakeAgree) {
  playout::Rng rng(96020);
  Seen seen;
  for (int n = 3; n < 960; n += 37) {
    for (int game = 0; game < 5; ++game) {
      Board board{};
      u8 side = WHITE;
      ASSERT_TRUE(Load960(chess960_perft::kStartPositions[n], board, side));
      for (int ply = 0; ply < 100; ++ply) {
        Move list[MAX_MOVES];
        u16 count = 0;
        GenerateMoves(board, list, count, side, 0);
        CheckPosition(board, side, list, count, seen);
        if (testing::Test::HasFatalFailure() || count == 0) break;
        // Castling whenever it is there, so that games reach it often.
        Move move = list[rng.Below(count)];
        for (int i = 0; i < count; ++i) {
          if ((list[i].wFlags & MF_CASTLE) && rng.Below(2)) move = list[i];
        }
        MakeMove(move, board);
        side ^= COLOR_MASK;
      }
      ASSERT_FALSE(testing::Test::HasFatalFailure()) << "start position " << n;
    }
  }
  EXPECT_GT(seen.positions, 10000);
  EXPECT_GT(seen.castlings, 200);
  EXPECT_GT(seen.kingStays, 20);
  EXPECT_GT(seen.rookStays, 20);
  EXPECT_GT(seen.kingOnRookSquare, 50);
  EXPECT_GT(seen.rookOnKingSquare, 50);
}

}  // namespace chess960_rules
