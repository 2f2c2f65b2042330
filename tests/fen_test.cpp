// Position text in and out, move text, and the check that a set-up position
// can be played.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "position_playout.h"
#include "position_snapshot.h"
#include "test_support.h"

namespace {

// Each case starts with this value in fullMove, so finding it afterwards shows that ParseFen
// stopped, or ran out of text, before it stored a move number.
constexpr int kUntouched = -999;  // full-move number the parse did not reach

// One text with the state ParseFen must leave behind. The state fields are compared for refused
// texts too, since what was read before the fault stays in place.
struct FenCase {
  const char* name;
  const char* text;
  // 0 when the text is accepted, FEN_BAD_CASTLING for a fault in the castling field, -1 for the
  // other refusals in the table.
  int result;
  const char* written;  // PositionToFen afterwards; null when not compared
  u8 side;
  // A mask of the CASTLE_ bits; 15 is all four rights.
  u8 castle;
  // Cell of the pawn that can be taken, counted in rows of 16 from a8. After "e3" that is the pawn
  // on e4, row 4 and file 4, so 4 * 16 + 4 = 68; after "e6" it is e5, 3 * 16 + 4 = 52.
  u8 enPassant;
  u8 fifty;
  int fullMove;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FenCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const FenCase& c, std::ostream* os) { *os << c.name; }

// What PositionToFen writes for the start position. It ends in "0 0", unlike the usual input text
// ending in "0 1", and is compared character by character.
const char* const kInitialOut = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0";

// The names become parts of test names, so they must be unique and hold only letters, digits and
// underscores. The refused texts also pin the order of parsing: a bad en-passant field still
// leaves the side and castling rights set, but the move number untouched.
const FenCase kFenCases[] = {
    // Both counters always come out as 0.
    {"InitialPosition", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, kInitialOut, WHITE, 15,
     NO_SQUARE, 0, 1},
    {"KingsOnly", "8/8/8/8/8/8/8/K6k w - - 0 1", 0, "8/8/8/8/8/8/8/K6k w - - 0 0", WHITE, 0, NO_SQUARE, 0, 1},
    // Placement alone: white to move with the rights the placement allows.
    {"PlacementOnly", "r3k2r/8/8/8/8/8/8/R3K2R", 0, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 0", WHITE, 15,
     NO_SQUARE, 0, kUntouched},
    {"PlacementOnlyRightsFromRooks", "r3k3/8/8/8/8/8/8/4K2R", 0, "r3k3/8/8/8/8/8/8/4K2R w Kq - 0 0", WHITE,
     CASTLE_WK | CASTLE_BQ, NO_SQUARE, 0, kUntouched},
    {"SideOnly", "8/8/8/8/8/8/8/K6k b", 0, "8/8/8/8/8/8/8/K6k b - - 0 0", BLACK, 0, NO_SQUARE, 0, kUntouched},
    {"UpperCaseSide", "8/8/8/8/8/8/8/K6k B - - 0 1", 0, nullptr, BLACK, 0, NO_SQUARE, 0, 1},
    {"NoRights", "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", 0, "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 0", WHITE, 0,
     NO_SQUARE, 0, 1},
    {"SomeRights", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 5 20", 0, "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 0", BLACK,
     CASTLE_WK | CASTLE_BQ, NO_SQUARE, 5, 20},
    // The rights step 4 allowed stay when a letter asks for more.
    {"RightWithoutRook", "r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1", FEN_BAD_CASTLING, nullptr, WHITE,
     CASTLE_WQ | CASTLE_BK | CASTLE_BQ, NO_SQUARE, 0, kUntouched},
    {"StrayCastlingLetter", "r3k2r/8/8/8/8/8/8/R3K2R w KX - 0 1", FEN_BAD_CASTLING, nullptr, WHITE, 15, NO_SQUARE, 0,
     kUntouched},
    // The text names the square passed over; the board keeps the pawn's.
    {"EnPassantBehindWhitePawn", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0,
     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 0", BLACK, 15, 68, 0, 1},
    {"EnPassantBehindBlackPawn", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2", 0,
     "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 0", WHITE, 15, 52, 0, 2},
    // No pawn in front of the named square: refused, and no en-passant
    // square is left behind.
    {"EnPassantWithoutPawn", "rnbqkbnr/pppppppp/8/8/8/4P3/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", -1, nullptr, BLACK,
     15, NO_SQUARE, 0, kUntouched},
    {"EnPassantWrongColourPawn", "rnbqkbnr/pppp1ppp/8/8/4p3/8/PPPPPPPP/RNBQKBNR b KQkq e3 0 1", -1, nullptr,
     BLACK, 15, NO_SQUARE, 0, kUntouched},
    {"EnPassantWrongRank", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e4 0 1", -1, nullptr, BLACK,
     15, NO_SQUARE, 0, kUntouched},
    {"EnPassantUpperCase", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq E3 0 1", -1, nullptr, BLACK,
     15, NO_SQUARE, 0, kUntouched},
    {"EnPassantTooLong", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e33 0 1", -1, nullptr, BLACK,
     15, NO_SQUARE, 0, kUntouched},
    // A two-digit number n stands for n / 8 - 1 further rows: with the
    // slashes around it, 32 is four empty rows.
    {"TwoDigitEmptyRun", "rnbqkbnr/pppppppp/32/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, kInitialOut, WHITE, 15,
     NO_SQUARE, 0, 1},
    {"TrailingLineEnd", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n", 0, kInitialOut, WHITE, 15,
     NO_SQUARE, 0, 1},
    {"TrailingCarriageReturn", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\r\n", 0, kInitialOut,
     WHITE, 15, NO_SQUARE, 0, 1},
    {"RunsOfSpaces", "  rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR   w  KQkq  -  7   33", 0, kInitialOut, WHITE,
     15, NO_SQUARE, 7, 33},
    {"FullMoveZeroMeansOne", "8/8/8/8/8/8/8/K6k w - - 0 0", 0, nullptr, WHITE, 0, NO_SQUARE, 0, 1},
    // The counter is a byte: beyond it, it stays full rather than wrap to a
    // count the fifty-move rule would not see.
    {"FiftyHeldAtEightBits", "8/8/8/8/8/8/8/K6k w - - 300 90", 0, nullptr, WHITE, 0, NO_SQUARE, 255, 90},
    {"HugeCountersHeld", "8/8/8/8/8/8/8/K6k w - - 99999999999 99999999999", 0, nullptr, WHITE, 0, NO_SQUARE, 255,
     1000000},
    // Rights come from what was placed before the bad letter.
    {"UnknownPieceLetter", "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", -1, nullptr, WHITE,
     CASTLE_BK | CASTLE_BQ, NO_SQUARE, 0, kUntouched},
    {"PieceBeyondFileH", "8k/8/8/8/8/8/8/K7 w - - 0 1", -1, nullptr, WHITE, 0, NO_SQUARE, 0, kUntouched},
    {"PieceBeyondRankOne", "8/8/8/8/8/8/8/K6k/p w - - 0 1", -1, nullptr, WHITE, 0, NO_SQUARE, 0, kUntouched},
    {"UnknownSide", "8/8/8/8/8/8/8/K6k x - - 0 1", -1, nullptr, WHITE, 0, NO_SQUARE, 0, kUntouched},
    // A ninth rank or a rank of nine squares is no position, empty or not.
    {"NinthRank", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1", -1, nullptr, WHITE, 15, NO_SQUARE,
     0, kUntouched},
    {"NineSquaresInARank", "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", -1, nullptr, WHITE,
     CASTLE_BK | CASTLE_BQ, NO_SQUARE, 0, kUntouched},
    {"RunBeyondTheLastRank", "8/8/8/8/8/8/8/K6k/16 w - - 0 1", -1, nullptr, WHITE, 0, NO_SQUARE, 0, kUntouched},
    {"EnPassantOffTheBoard", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e9 0 1", -1, nullptr, BLACK,
     15, NO_SQUARE, 0, kUntouched},
    {"NegativeHalfMoves", "8/8/8/8/8/8/8/K6k w - - -1 1", -1, nullptr, WHITE, 0, NO_SQUARE, 0, kUntouched},
    {"NegativeFullMove", "8/8/8/8/8/8/8/K6k w - - 0 -5", -1, nullptr, WHITE, 0, NO_SQUARE, 0, kUntouched},
};

class FenParse : public testing::TestWithParam<FenCase> {};

TEST_P(FenParse, ResultAndState) {
  const FenCase& c = GetParam();
  ResetAll();
  Board board;
  std::memset(board.aCell, 0xAB, sizeof board.aCell);  // nothing of this may survive
  u8 side = 0;
  int fullMove = kUntouched;
  // The checks down to the early return run for every case, whether the text was accepted or
  // refused.
  EXPECT_EQ(ParseFen(c.text, board, side, fullMove), c.result);
  EXPECT_EQ(side, c.side);
  EXPECT_EQ(CastleRights(board), c.castle);
  EXPECT_EQ(SqEnPassant(board), c.enPassant);
  EXPECT_EQ(Fifty(board), c.fifty);
  EXPECT_EQ(fullMove, c.fullMove);
  EXPECT_EQ(InCheckCell(board), 0);
  if (c.written) {
    EXPECT_STREQ(playout::Fen(board, side).c_str(), c.written);
  }
  // A refused text can leave a half-filled board, so the cell-by-cell count below is made only for
  // accepted ones.
  if (c.result != 0) return;
  // Kings found, material counted, every other cell cleared.
  i32 white = 0, black = 0, pieces = 0;
  // Indexed by piece type, so the order must follow the type codes; a king counts 0. The start
  // position gives 950 + 2 * 500 + 4 * 320 + 8 * 100 = 4030 a side.
  const i32 value[6] = {0, 950, 500, 320, 320, 100};
  for (int sq = 0; sq < 128; ++sq) {
    const u8 cell = board.aCell[sq];
    // Rows are 16 cells wide and only the first 8 are squares. A cell off the board has bit 0x08
    // or 0x80 set: 68 (0x44) is e4, while 72 (0x48) lies beyond the h-file.
    if (sq & 0x88) {
      // Some off-board cells hold state of the position instead of padding and may be non-zero.
      // The rest must be 0, which shows that the 0xAB filling was cleared there too.
      if (!IsStateCell(sq)) {
        EXPECT_EQ(cell, 0) << "off-board cell " << sq;
      }
      continue;
    }
    if (!cell) continue;
    ++pieces;
    ((cell & COLOR_MASK) == WHITE ? white : black) += value[cell & TYPE_MASK];
    // The stored king squares, index 0 for White and 1 for Black, must agree with where the kings
    // really stand.
    if ((cell & TYPE_MASK) == KING) {
      EXPECT_EQ(SqKing(board, (cell & COLOR_MASK) == WHITE ? 0 : 1), sq);
    }
  }
  // The totals kept with the board are compared with the recount from its cells. For the start
  // position that is 4030 for each side and 32 pieces.
  EXPECT_EQ(Material(board, 0), white);
  EXPECT_EQ(Material(board, 1), black);
  EXPECT_EQ(PieceTotal(board), pieces);
}

INSTANTIATE_TEST_SUITE_P(Texts, FenParse, testing::ValuesIn(kFenCases),
                         [](const testing::TestParamInfo<FenCase>& info) { return std::string(info.param.name); });

TEST(FenWrite, CountersAlwaysZero) {
  // The counters 37 and 61 are read in, yet the text written back ends in "0 0".
  ASSERT_TRUE(SetPosition("r3k2r/8/8/8/8/8/8/R3K2R b Kq - 37 61"));
  EXPECT_EQ(playout::Fen(GameBoard, nSideToMove), "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 0");
}

TEST(FenWrite, InitialPositionAfterNewGame) {
  ResetAll();
  // The caller supplies the buffer. The placement takes at most 71 characters, the fields after it
  // 14 and the terminator 1, so 86 bytes are enough while both counters are written as 0.
  char text[100];
  EXPECT_STREQ(PositionToFen(GameBoard, WHITE, text), kInitialOut);
}

// ---------------------------------------------------------------------------
// Move text.

struct TextCase {
  const char* name;
  const char* fen;
  const char* typed;
  const char* found;  // the move's own text with prefix, or null for no match
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// The pawn on e7 has several promotions to e8 that differ only in the piece, so "e7e8" without a
// letter must match none of them.
const char* const kPromotionFen = "8/4P3/8/8/8/8/k7/4K3 w - - 0 1";
const char* const kInitialFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Typed text is matched in either case, but the move is written back with small letters for the
// squares and a capital for the promotion piece: "E7E8Q" becomes "e7e8Q".
const TextCase kTextCases[] = {
    {"BlackQueenSideCastling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "move e8c8"},
    {"WhiteKingSideCastling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "move e1g1"},
    {"EnPassantIsThePawnsMove", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "move e5d6"},
    // The knight is found although the queen promotion comes first.
    {"KnightPromotion", kPromotionFen, "e7e8n", "move e7e8N"},
    {"PromotionLetterAnyCase", kPromotionFen, "E7E8Q", "move e7e8Q"},
    {"RookPromotion", kPromotionFen, "e7e8R", "move e7e8R"},
    {"PromotionWithoutLetter", kPromotionFen, "e7e8", nullptr},
    {"TrailingTextIgnored", kInitialFen, "e2e4 and more", "move e2e4"},
    {"UpperCaseMove", kInitialFen, "E2E4", "move e2e4"},
    {"IllegalMove", kInitialFen, "e2e5", nullptr},
    {"TooShort", kInitialFen, "e2e", nullptr},
    {"MoveOfOtherSide", kInitialFen, "e7e5", nullptr},
};

class MoveText : public testing::TestWithParam<TextCase> {};

TEST_P(MoveText, FindAndWrite) {
  const TextCase& c = GetParam();
  ASSERT_TRUE(SetPosition(c.fen));
  // A full copy, so that the comparison after the search covers the state cells as well as the
  // pieces: looking up a move must leave the game's board byte for byte as it was, found or not.
  const Board before = GameBoard;
  Move move{};
  const int found = FindMoveByText(GameBoard, nSideToMove, c.typed, move);
  EXPECT_EQ(0, std::memcmp(before.aCell, GameBoard.aCell, sizeof before.aCell));
  if (!c.found) {
    EXPECT_EQ(found, 0);
    return;
  }
  // Stops the test here on a miss, because the texts below are only meaningful for a move that was
  // filled in.
  ASSERT_EQ(found, 1);
  char text[16];
  EXPECT_STREQ(MoveToText(text, move, 1), c.found);
  // Without the prefix the text must be the same from the sixth character on; + 5 skips "move ".
  EXPECT_STREQ(MoveToText(text, move, 0), c.found + 5);
}

INSTANTIATE_TEST_SUITE_P(Texts, MoveText, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Positions the engine agrees to play from.

struct PlayableCase {
  const char* name;
  const char* fen;
  bool playable;
};

void PrintTo(const PlayableCase& c, std::ostream* os) { *os << c.name; }

// Each refused position breaks one rule: a single king for each side, no pawn on the first or last
// rank, and no check against the side that has just moved. The side to move may itself be in
// check.
const PlayableCase kPlayableCases[] = {
    {"Initial", kInitialFen, true},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", true},
    {"SideToMoveInCheck", "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", true},
    {"TwoWhiteKings", "4k3/8/8/8/8/8/8/K3K3 w - - 0 1", false},
    {"NoBlackKing", "8/8/8/8/8/8/8/4K3 w - - 0 1", false},
    {"SideNotToMoveInCheck", "4k3/8/8/8/8/8/4R3/4K3 w - - 0 1", false},
    {"WhitePawnOnLastRank", "P3k3/8/8/8/8/8/8/4K3 w - - 0 1", false},
    {"BlackPawnOnFirstRank", "4k3/8/8/8/8/8/8/p3K3 b - - 0 1", false},
};

class Playable : public testing::TestWithParam<PlayableCase> {};

TEST_P(Playable, Verdict) {
  const PlayableCase& c = GetParam();
  // The result is not checked, as the verdict comes from the next call. The position has to reach
  // GameBoard even when it cannot be played, or that call would judge an earlier one.
  SetPosition(c.fen);
  // Null means the position can be played; otherwise this is the reason for the refusal, which is
  // shown if the verdict is not the expected one.
  const char* reason = CheckPlayablePosition(GameBoard, nSideToMove);
  EXPECT_EQ(reason == nullptr, c.playable) << (reason ? reason : "accepted");
}

INSTANTIATE_TEST_SUITE_P(Positions, Playable, testing::ValuesIn(kPlayableCases),
                         [](const testing::TestParamInfo<PlayableCase>& info) { return std::string(info.param.name); });

}  // namespace
