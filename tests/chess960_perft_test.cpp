// Chess960 perft against Stockfish's counts with UCI_Chess960 on, kept in
// chess960_perft_table.h (tools/chess960_perft.sh writes it): every start
// position, and positions built around castling.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "chess960_perft_table.h"
#include "test_support.h"

namespace chess960_perft {
void PrintTo(const Count& c, std::ostream* os) { *os << c.szName << " depth " << c.nDepth; }
}  // namespace chess960_perft

// Inside a namespace of its own: the unity build puts test files together.
namespace chess960_counts {

using chess960_perft::Count;

// The emulated and the sanitizer builds count every eighth start position
// and leave out the castling positions of more than thirty million leaves;
// the native build counts them all.
#ifdef THARLEN_SLOW_BUILD
constexpr int kStartStep = 8;
constexpr uint64_t kMaxNodes = 30000000;
#else
constexpr int kStartStep = 1;
constexpr uint64_t kMaxNodes = UINT64_MAX;
#endif

// The count of the position as the game sets it up in a Chess960 game; the
// walk must leave the search board as it found it.
uint64_t Chess960Perft(const char* fen, int depth) {
  EXPECT_TRUE(SetPosition(fen, true)) << fen;
  Board board = GameBoard;
  const uint64_t nodes = Perft(board, nSideToMove, depth);
  EXPECT_EQ(0, std::memcmp(board.aCell, GameBoard.aCell, sizeof GameBoard.aCell)) << fen;
  return nodes;
}

TEST(Chess960Perft, NumberingPutsTheNormalArrayAt518) {
  EXPECT_STREQ(chess960_perft::kStartPositions[518], "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}

TEST(Chess960Perft, EveryStartPosition) {
  for (int n = 0; n < 960; n += kStartStep) {
    const char* fen = chess960_perft::kStartPositions[n];
    EXPECT_EQ(Chess960Perft(fen, chess960_perft::kStartDepth), chess960_perft::kStartCounts[n])
        << "start position " << n << ": " << fen << " depth " << chess960_perft::kStartDepth;
  }
}

class Chess960CastlingPerft : public testing::TestWithParam<Count> {};

TEST_P(Chess960CastlingPerft, MatchesStockfish) {
  const Count& c = GetParam();
  if (c.nNodes > kMaxNodes) GTEST_SKIP() << c.nNodes << " leaves are counted in the native build";
  EXPECT_EQ(Chess960Perft(c.szFen, c.nDepth), c.nNodes) << c.szFen << " depth " << c.nDepth;
}

INSTANTIATE_TEST_SUITE_P(Positions, Chess960CastlingPerft, testing::ValuesIn(chess960_perft::kCastlingPositions),
                         [](const testing::TestParamInfo<Count>& info) {
                           return std::string(info.param.szName) + "Depth" + std::to_string(info.param.nDepth);
                         });

}  // namespace chess960_counts
