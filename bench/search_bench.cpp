// Fixed-depth search of a fixed set of positions from a cleared table. The
// node count is deterministic and serves as a signature of the search: any
// change to move generation, ordering, pruning or evaluation shows up in it.
// Prints per position and in total: nodes, milliseconds, nodes per second,
// and the time each iteration of the initial position was reached at.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "eval/eval.h"
#include "search/search.h"

namespace {

struct BenchPosition {
  const char* szName;
  const char* szFen;
};

constexpr BenchPosition Positions[] = {
    {"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"queens gambit", "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4"},
    {"sicilian", "r1bqkb1r/pp2pppp/2np1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 2 6"},
    {"middlegame", "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8"},
    {"tactics", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1"},
    {"rook ending", "8/5pk1/6p1/1R6/r6P/6P1/5PK1/8 w - - 0 40"},
    {"pawn ending", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"},
};

constexpr int DEFAULT_DEPTH = 8;

}  // namespace

int main(int argc, char** argv) {
  const int depth = argc > 1 ? std::atoi(argv[1]) : DEFAULT_DEPTH;
  ResetEngineState();
  nHashEntries = 65536 * 64;  // 64 MB
  AllocHashTable();
  nEngineMode = ENGINE_ANALYZING;  // no clock: only the depth ends a search
  nPollMask = 0x7FFFFFFF;
  bPost = 0;
  uint64_t totalNodes = 0;
  u32 totalMs = 0;
  for (const BenchPosition& position : Positions) {
    NewGame(GameBoard);
    int fullMove = 1;
    ParseFen(position.szFen, GameBoard, nSideToMove, fullMove);
    uStartSig = ComputeSignature(GameBoard, nSideToMove);
    SetSig(GameBoard, uStartSig);
    InCheckCell(GameBoard) = static_cast<u8>(InCheck(GameBoard, nSideToMove));
    nNodes = 0;
    nStartTicks = GetTickCount();
    const bool initial = &position == &Positions[0];
    int score = 0;
    for (nIterDepth = 1; nIterDepth <= depth; ++nIterDepth) {
      score = SearchRoot(nIterDepth);
      if (initial) std::printf("  initial position: depth %2d reached after %u ms\n", nIterDepth, TicksSince(nStartTicks));
    }
    const u32 ms = TicksSince(nStartTicks);
    char move[16];
    std::printf("%-14s depth %d  score %6d  best %-6s nodes %10u  %6u ms\n", position.szName, depth, score,
                MoveToText(move, mvBest, 0), nNodes, ms);
    totalNodes += nNodes;
    totalMs += ms;
  }
  std::printf("total nodes %llu  time %u ms  nps %llu\n", static_cast<unsigned long long>(totalNodes), totalMs,
              static_cast<unsigned long long>(totalMs ? totalNodes * 1000 / totalMs : 0));
  FreeHashTable();
  return 0;
}
