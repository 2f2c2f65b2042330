// The bench: a fixed set of positions searched to a fixed depth from a
// cleared table, with no clock, no book and no tablebases. Its node count
// depends on nothing but the search itself, so it is the same on every build
// and serves as the search's signature; its speed is the engine's speed.
#include <cstdio>
#include <cstdlib>

#include "engine/bench.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "engine/startup.h"
#include "eval/eval.h"
#include "platform/platform.h"
#include "search/search.h"
#include "tablebases/tablebases.h"

namespace {

constexpr int BENCH_HASH_MB = 16;

}  // namespace

// Opening, middlegame and endgame positions; none reaches the tablebases.
constexpr BenchPosition BenchPositions[BENCH_POSITIONS] = {
    {"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"queens gambit", "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4"},
    {"sicilian", "r1bqkb1r/pp2pppp/2np1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 2 6"},
    {"middlegame", "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8"},
    {"tactics", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1"},
    {"rook ending", "8/5pk1/6p1/1R6/r6P/6P1/5PK1/8 w - - 0 40"},
    {"pawn ending", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"},
};

void PrepareBench() {
  ResetEngineState();
  bTablebases = 0;
  bPost = 0;
  // No clock and no input: only the depth ends a search.
  nEngineMode = ENGINE_ANALYZING;
  nPollMask = 0x7FFFFFFF;
  if (!HashTable || nHashEntries != static_cast<u32>(BENCH_HASH_MB) * 65536) {
    FreeHashTable();
    nHashEntries = static_cast<u32>(BENCH_HASH_MB) * 65536;
    AllocHashTable();
  }
}

void SetUpBenchPosition(const BenchPosition& position) {
  StartNewGame();
  int fullMove = 1;
  ParseFen(position.szFen, GameBoard, nSideToMove, fullMove);
  uStartSig = ComputeSignature(GameBoard, nSideToMove);
  SetSig(GameBoard, uStartSig);
  InCheckCell(GameBoard) = static_cast<u8>(InCheck(GameBoard, nSideToMove));
  MainThread.nNodes = 0;
}

u32 BenchSearch(const BenchPosition& position, int depth, int& score) {
  SetUpBenchPosition(position);
  nStartTicks = GetTickCount();
  score = 0;
  for (nIterDepth = 1; nIterDepth <= depth; ++nIterDepth) score = SearchRoot(nIterDepth);
  return MainThread.nNodes;
}

int RunBench(int depth) {
  PrepareBench();
  if (!HashTable) {
    std::printf("bench: no memory for a %d MB table\n", BENCH_HASH_MB);
    return 1;
  }
  unsigned long long totalNodes = 0;
  const u32 start = GetTickCount();
  for (int i = 0; i < BENCH_POSITIONS; ++i) {
    const u32 positionStart = GetTickCount();
    int score = 0;
    const u32 nodes = BenchSearch(BenchPositions[i], depth, score);
    char move[16];
    std::printf("position %d/%d %-14s depth %d score %6d best %-6s nodes %10u time %6u ms\n", i + 1, BENCH_POSITIONS,
                BenchPositions[i].szName, depth, score, MoveToText(move, MainThread.mvBest, 0), nodes, TicksSince(positionStart));
    totalNodes += nodes;
  }
  const u32 ms = TicksSince(start);
  std::printf("%llu nodes %llu nps\n", totalNodes, ms ? totalNodes * 1000 / ms : totalNodes * 1000);
  std::fflush(stdout);
  return 0;
}
