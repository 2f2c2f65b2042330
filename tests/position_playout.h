// Shared by the position tests: start positions that reach every move kind
// under random play, a deterministic random source, and short text helpers
// for failure messages.
#pragma once
#include <cstdint>
#include <string>

#include "position/board.h"
#include "test_support.h"

namespace playout {

// Start positions for random games. Between them they reach castling on both
// wings for both colours, en passant next to a pinned king, promotions with
// and without capture, discovered checks and long endgames.
inline const char* const kStartPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N w - - 0 1",
    "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1",
    "4k3/pppppppp/8/1P1P1P1P/1p1p1p1p/8/PPPPPPPP/4K3 w - - 0 1",
};

// splitmix64: the same stream on every platform and in both builds.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t state_;
};

// The position as the game sets it up from text, copied out of the game
// board so that a test can own it.
inline bool LoadPosition(const std::string& fen, Board& board, u8& side) {
  if (!SetPosition(fen)) return false;
  board = GameBoard;
  side = nSideToMove;
  return true;
}

// Random games from every start position: visit(board, side, moves, count)
// sees each position with its legal moves before one of them, drawn from rng,
// is played. A game ends without legal moves or after maxPlies; the walk
// stops early when visit returns false.
template <typename Visit>
bool ForEachRandomGamePosition(Rng& rng, int gamesPerStart, int maxPlies, Visit visit) {
  for (const char* fen : kStartPositions) {
    for (int game = 0; game < gamesPerStart; ++game) {
      Board board{};
      u8 side = WHITE;
      if (!LoadPosition(fen, board, side)) return false;
      for (int ply = 0; ply < maxPlies; ++ply) {
        Move list[MAX_MOVES];
        u16 count = 0;
        GenerateMoves(board, list, count, side, 0);
        if (!visit(board, side, list, count)) return false;
        if (count == 0) break;
        Move move = list[rng.Below(count)];
        MakeMove(move, board);
        side ^= COLOR_MASK;
      }
    }
  }
  return true;
}

inline std::string Fen(const Board& board, u8 side) {
  char text[100];
  return PositionToFen(board, side, text);
}

inline std::string Name(const Move& move) {
  char text[16];
  return MoveToText(text, move, 0);
}

}  // namespace playout
