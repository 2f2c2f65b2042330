// Leaf counts of the legal move tree against the published values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_support.h"

namespace {

// A row pairs a position and a depth with the number of leaves expected there. Depth 1 counts the
// root's legal moves, 20 from the initial position; depth 2 counts every reply to them, 400.
struct PerftCase {
  // Becomes part of a test name, so it may hold only letters, digits and underscores. Rows for the
  // same position share it.
  const char* name;
  const char* fen;
  int depth;
  uint64_t nodes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PerftCase; without it a failure would dump the struct's raw bytes.
void PrintTo(const PerftCase& c, std::ostream* os) { *os << c.name << " depth " << c.depth; }

// The standard positions at depths that run quickly; the deep ones live in
// the perft benchmark.
const PerftCase kCases[] = {
    {"Initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, 20},
    {"Initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 2, 400},
    {"Initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3, 8902},
    {"Initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 1, 48},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2, 2039},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603},
    {"RookEndgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"Promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"PromotionsMirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4, 422333},
    {"CheckAndPromotion", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"Middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89890},
    // No legal move at the root: nothing to count at any depth.
    {"Checkmate", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", 1, 0},
    {"Checkmate", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", 2, 0},
    {"Stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 1, 0},
    {"Stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 2, 0},
};

class PerftTable : public testing::TestWithParam<PerftCase> {};

TEST_P(PerftTable, MatchesPublishedCount) {
  const PerftCase& c = GetParam();
  // Asserted, not expected: after a refused FEN the count would describe some other position.
  ASSERT_TRUE(SetPosition(c.fen));
  // The walk runs on a copy, which leaves GameBoard as the reference for the comparison below.
  Board board = GameBoard;
  EXPECT_EQ(Perft(board, nSideToMove, c.depth), c.nodes) << c.fen << " depth " << c.depth;
  // The walk leaves the board as it found it.
  EXPECT_EQ(0, std::memcmp(board.aCell, GameBoard.aCell, sizeof GameBoard.aCell));
}

INSTANTIATE_TEST_SUITE_P(Positions, PerftTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PerftCase>& info) {
                           // The depth keeps names unique, as GoogleTest requires: the four
                           // Initial rows become InitialDepth1 to InitialDepth4. A second row with
                           // the same name and depth would clash.
                           return std::string(info.param.name) + "Depth" + std::to_string(info.param.depth);
                         });

}  // namespace
