// Polyglot books: the position key against the format's published values
// and against pychess, the move encoding both ways, and the choice among
// book moves.
#include <gtest/gtest.h>

#include <cinttypes>
#include <map>

#include "polyglot_fixture.h"

namespace polyglot_key_test {

using namespace polyglot_test;

// ---- Keys -------------------------------------------------------------------

// The keys the format's own description gives for a short game.
struct PublishedKey {
  const char* szMoves;
  uint64_t uKey;
};
constexpr PublishedKey kPublishedKeys[] = {
    {"", 0x463b96181691fc9c},
    {"e2e4", 0x823c9b50fd114196},
    {"e2e4 d7d5", 0x0756b94461c50fb0},
    {"e2e4 d7d5 e4e5", 0x662fafb965db29d4},
    {"e2e4 d7d5 e4e5 f7f5", 0x22a48b5a8e47ff78},
    {"e2e4 d7d5 e4e5 f7f5 e1e2", 0x652a607ca3f242c1},
    {"e2e4 d7d5 e4e5 f7f5 e1e2 e8f7", 0x00fdd303c946bdd9},
    {"a2a4 b7b5 h2h4 b5b4 c2c4", 0x3c8123ea7b067637},
    {"a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3", 0x5c3f9b829b279560},
};

TEST(PolyglotKey, EqualsThePublishedKeys) {
  for (const PublishedKey& c : kPublishedKeys) {
    const Position p = PositionAfter(c.szMoves);
    EXPECT_EQ(PolyglotKey(p.board, p.side), c.uKey) << "after '" << c.szMoves << "'";
  }
}

// Positions set up from text that games rarely reach.
constexpr const char* kKeyFens[] = {
    // A pawn beside the one that stepped two, but pinned: the file counts all
    // the same.
    "8/8/8/K2pP2r/8/8/8/7k w - d6 0 1",
    // The pawn beside it belongs to the side that stepped.
    "4k3/8/8/8/3PP3/8/8/4K3 b - d3 0 1",
    // Edge files, stepped and taken from one side only.
    "4k3/8/8/Pp6/8/8/8/4K3 w - b6 0 1",
    "4k3/8/8/8/6pP/8/8/4K3 b - h3 0 1",
    // Promoted pieces on the board: three queens, three knights, four rooks.
    "QQ2k3/8/8/8/8/8/8/q1nnnK1R b - - 0 1",
    "r3k2r/8/8/8/8/8/8/RR2K2R w Kq - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R b - - 0 1",
};

TEST(PolyglotKey, EqualsPychessKey) {
  std::vector<std::string> fens;
  std::vector<uint64_t> keys;
  auto add = [&](const Position& p) {
    fens.push_back(FenOf(p));
    keys.push_back(PolyglotKey(p.board, p.side));
  };
  for (const BookGame& game : kBookGames) {
    for (const Position& p : PositionsOf(game.szMoves)) add(p);
  }
  for (const char* fen : kKeyFens) add(PositionOfFen(fen));
  TempFolder folder;
  bool missing = false;
  const std::vector<std::string> answers = AskReference(folder, "keys", fens, missing);
  if (missing) GTEST_SKIP() << "pychess is not installed (tools/setup.sh installs it)";
  for (size_t i = 0; i < fens.size() && i < answers.size(); ++i) {
    char mine[20];
    std::snprintf(mine, sizeof mine, "%016" PRIx64, keys[i]);
    EXPECT_EQ(mine, answers[i]) << fens[i];
  }
}

// The keys a test table must tell apart do differ: the same placement with
// other rights, another side to move, or a double step that may be taken.
TEST(PolyglotKey, TellsApartWhatTheFormatTellsApart) {
  const Position start = PositionOfFen(kStartFen);
  const Position blackToMove = PositionOfFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  const Position noRights = PositionAfter("g1f3 g8f6 f3g1 f6g8");
  const Position fewerRights = PositionAfter("b1c3 b8c6 a1b1 c6b8 b1a1 b8c6 c3b1 c6b8");
  EXPECT_EQ(PolyglotKey(start.board, start.side) ^ PolyglotKey(blackToMove.board, blackToMove.side),
            0xf8d626aaaf278509u);
  EXPECT_EQ(PolyglotKey(noRights.board, noRights.side), PolyglotKey(start.board, start.side))
      << "knights out and back change nothing";
  EXPECT_EQ(PolyglotKey(fewerRights.board, fewerRights.side) ^ PolyglotKey(start.board, start.side),
            0xf165b587df898190u)
      << "only White's long castling is gone";
  // The same position once with and once without the pawn that may take.
  const Position stepped = PositionOfFen("4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1");
  const Position quiet = PositionOfFen("4k3/8/8/8/3Pp3/8/8/4K3 b - - 0 1");
  EXPECT_EQ(PolyglotKey(stepped.board, stepped.side) ^ PolyglotKey(quiet.board, quiet.side), 0x1c99ded33cb890a1u);
}

// ---- Moves ------------------------------------------------------------------

struct DecodeCase {
  const char* szName;
  const char* szFen;
  bool bChess960;
  u16 wBookMove;
  const char* szExpected;  // the engine's move text, empty for none
  u16 wFlags;              // flags the engine's move must carry
};
constexpr const char* kCastleFen = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
constexpr const char* kCastleBlackFen = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1";
const DecodeCase kDecodeCases[] = {
    {"Plain", kStartFen, false, Code("e2", "e4"), "e2e4", 0},
    {"WhiteShort", kCastleFen, false, Code("e1", "h1"), "e1g1", MF_CASTLE_K},
    {"WhiteLong", kCastleFen, false, Code("e1", "a1"), "e1c1", MF_CASTLE_Q},
    {"BlackShort", kCastleBlackFen, false, Code("e8", "h8"), "e8g8", MF_CASTLE_K},
    {"BlackLong", kCastleBlackFen, false, Code("e8", "a8"), "e8c8", MF_CASTLE_Q},
    // The engine's way of writing castling is no book move.
    {"CastlingAsKingsStep", kCastleFen, false, Code("e1", "g1"), "", 0},
    {"CastlingWithoutTheRight", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w Qkq - 0 1", false, Code("e1", "h1"), "", 0},
    {"CastlingThroughCheck", "r3k2r/pppppppp/8/8/8/8/PPPPPrPP/R3K2R w KQkq - 0 1", false, Code("e1", "h1"), "", 0},
    {"CastlingBlocked", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3KB1R w KQkq - 0 1", false, Code("e1", "h1"), "", 0},
    {"EnPassant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", false, Code("e5", "d6"), "e5d6", MF_ENPASSANT},
    {"EnPassantNoLonger", "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", false, Code("e5", "d6"), "", 0},
    {"PromoteQueen", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", false, Code("b7", "b8", 4), "b7b8Q", MF_PROMOTE},
    {"PromoteRook", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", false, Code("b7", "b8", 3), "b7b8R", MF_PROMOTE},
    {"PromoteBishop", "4k3/8/8/8/8/8/6p1/4K2N b - - 0 1", false, Code("g2", "h1", 2), "g2h1B", MF_PROMOTE},
    {"PromoteKnight", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", false, Code("b7", "b8", 1), "b7b8N", MF_PROMOTE},
    {"PromotionWithoutPiece", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", false, Code("b7", "b8"), "", 0},
    {"PromotionCodeOnPlainMove", kStartFen, false, Code("e2", "e4", 4), "", 0},
    {"UnusedTopBit", kStartFen, false, static_cast<u16>(0x8000 | Code("e2", "e4")), "", 0},
    {"WrongSideToMove", kStartFen, false, Code("e7", "e5"), "", 0},
    {"IntoCheck", "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", false, Code("e1", "d2"), "", 0},
    {"NoPieceThere", kStartFen, false, Code("e3", "e4"), "", 0},
    // Chess960: the king goes onto its rook wherever they stand.
    {"Chess960Long", "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w BHbh - 0 1", true, Code("g1", "b1"), "O-O-O",
     MF_CASTLE_Q},
    {"Chess960Short", "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w BHbh - 0 1", true, Code("g1", "h1"), "O-O",
     MF_CASTLE_K},
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.szName; }

class PolyglotMoveDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PolyglotMoveDecode, FindsTheLegalMoveOrNone) {
  const DecodeCase& c = GetParam();
  const Position p = PositionOfFen(c.szFen, c.bChess960);
  Move move{};
  const bool found = MoveOfPolyglot(p.board, p.side, c.wBookMove, move);
  ASSERT_EQ(found, c.szExpected[0] != 0);
  if (!found) return;
  const int saved = bChess960;
  bChess960 = c.bChess960;
  char text[16];
  MoveToText(text, move, 0);
  bChess960 = saved;
  EXPECT_STREQ(text, c.szExpected);
  EXPECT_EQ(move.wFlags & c.wFlags, c.wFlags);
  EXPECT_EQ(PolyglotMoveOf(p.board, move), c.wBookMove) << "and back";
}

INSTANTIATE_TEST_SUITE_P(PolyglotCodes, PolyglotMoveDecode, ::testing::ValuesIn(kDecodeCases),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.szName; });

// Every legal move of positions rich in move kinds has a code of its own
// that leads back to it.
TEST(PolyglotMove, EveryLegalMoveHasItsOwnCode) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/Pp2P3/2N2Q1p/1PPBBPPP/R3K2R b KQkq a3 0 1",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
  };
  for (const char* fen : fens) {
    const Position p = PositionOfFen(fen);
    PolyglotMoveTable table;
    BuildPolyglotMoveTable(p.board, p.side, table);
    ASSERT_GT(table.nCount, 10) << fen;
    std::map<u16, int> seen;
    for (int i = 0; i < table.nCount; ++i) {
      EXPECT_TRUE(seen.emplace(table.aBookMoves[i], i).second) << fen << ": two moves share a code";
      Move move{};
      ASSERT_TRUE(MoveOfPolyglot(p.board, p.side, table.aBookMoves[i], move));
      EXPECT_TRUE(SameMove(move, table.aMoves[i])) << fen << ": " << MoveName(table.aMoves[i]);
    }
  }
}

// ---- Choosing ----------------------------------------------------------------

std::vector<PolyglotChoice> Weighted(const std::vector<u32>& weights) {
  std::vector<PolyglotChoice> moves;
  for (u32 w : weights) moves.push_back(PolyglotChoice{Move{}, 0, w, 0});
  return moves;
}

int Choose(const std::vector<u32>& weights, bool bestOnly, uint64_t random) {
  const std::vector<PolyglotChoice> moves = Weighted(weights);
  return ChoosePolyglotMove(moves.data(), static_cast<int>(moves.size()), bestOnly, random);
}

struct ChoiceCase {
  std::vector<u32> aWeights;
  bool bBestOnly;
  uint64_t uRandom;
  int nExpected;
};

TEST(PolyglotChoice, EdgesOfTheRule) {
  const ChoiceCase cases[] = {
      {{}, false, 5, -1},
      {{}, true, 5, -1},
      {{0, 0}, false, 7, -1},  // all of weight 0: no book move, as in polyglot
      {{0, 0}, true, 7, -1},
      {{0, 5}, false, 0, 1},  // weight 0 covers no value
      {{5, 0}, false, 4, 0},
      {{5, 0, 1}, false, 5, 2},
      {{3, 7}, false, 2, 0},  // the first 3 of 10 values go to the first move
      {{3, 7}, false, 3, 1},
      {{3, 7}, false, 9, 1},
      {{3, 7}, false, 10, 0},  // any 64-bit value will do
      {{3, 7}, false, ~uint64_t{0}, 1},
      {{4, 9, 9, 1}, true, 0, 1},  // the heaviest, the first of equals
      {{4, 9, 9, 1}, true, 3, 1},
      {{0, 0, 2}, true, 0, 2},
  };
  for (const ChoiceCase& c : cases) {
    EXPECT_EQ(Choose(c.aWeights, c.bBestOnly, c.uRandom), c.nExpected)
        << "weights of " << c.aWeights.size() << " moves, random " << c.uRandom << (c.bBestOnly ? ", best" : "");
  }
}

// Many draws follow the weights: a chi-square bound that a fair draw would
// pass 999 times in 1000. The seed is fixed, so the test never flickers.
TEST(PolyglotChoice, DrawsFollowTheWeights) {
  const std::vector<u32> weights = {12135, 11257, 3745, 3294, 243, 0, 38, 2};
  const std::vector<PolyglotChoice> moves = Weighted(weights);
  constexpr int DRAWS = 200000;
  std::vector<int> counts(weights.size());
  uint64_t state = 20240601;
  for (int i = 0; i < DRAWS; ++i) {
    const int chosen = ChoosePolyglotMove(moves.data(), static_cast<int>(moves.size()), false,
                                          NextPolyglotRandom(state));
    ASSERT_GE(chosen, 0);
    ++counts[static_cast<size_t>(chosen)];
  }
  double total = 0;
  for (u32 w : weights) total += w;
  double chiSquare = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] == 0) {
      EXPECT_EQ(counts[i], 0) << "a move of weight 0 was drawn";
      continue;
    }
    const double expected = DRAWS * weights[i] / total;
    chiSquare += (counts[i] - expected) * (counts[i] - expected) / expected;
  }
  // Six degrees of freedom (seven moves that may be drawn): 22.46 at 0.1%.
  EXPECT_LT(chiSquare, 22.46);
}

TEST(PolyglotChoice, GeneratorIsSeededAndSpreads) {
  uint64_t a = 7, b = 7, c = 8;
  const uint64_t first = NextPolyglotRandom(a);
  EXPECT_EQ(first, NextPolyglotRandom(b));
  EXPECT_NE(first, NextPolyglotRandom(c));
  EXPECT_NE(first, NextPolyglotRandom(a));
}

}  // namespace polyglot_key_test
