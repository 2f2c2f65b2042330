// Evaluations per second of the static evaluation over a fixed set of
// positions from every phase of the game, with the full window so that no
// lazy exit cuts the work short.
//
//   PawnsChanged    every call rebuilds the pawn tables, as the first
//                   evaluation after a pawn move in the search does;
//   PawnTablesKept  the tables are current, as after a piece move;
//   MoveGeneration  the reference: generating all legal moves of the same
//                   positions, the other work every search node does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "eval/eval.h"
#include "position/board.h"
#include "tablebases/tablebases.h"

namespace {

constexpr int FULL_WINDOW = 32768;

const char* const kFens[] = {
    // Openings and middlegames.
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
    "r2q1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/R2Q1RK1 w - - 0 10",
    "2rq1rk1/pp1bppbp/3p1np1/4n3/3NP3/1BN1BP2/PPPQ2PP/2KR3R b - - 8 13",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13",
    // Endgames.
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/pp3k2/2p1p1p1/3pP1P1/3P1P2/2P5/PP4K1/8 w - - 0 35",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "8/5pk1/6p1/3B3p/7P/6P1/5PK1/2b5 b - - 0 40",
    "4r1k1/pp3ppp/8/3n4/8/2N5/PP3PPP/4R1K1 w - - 0 25",
    "8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 50",
    // Few pieces: the endgame rules.
    "8/4k3/8/4K3/4P3/8/8/8 b - - 0 1",
    "8/8/8/3k4/8/8/8/R3K3 w - - 0 1",
    "8/1k6/8/P7/8/4B3/8/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/8/2B1K1N1 w - - 0 1",
};

// A position (its board carries its material) with its pawn tables, so
// that each evaluation starts from exactly the state the search would have.
struct BenchPosition {
  Board board;
  u8 side;
  i32 pawnRear[2][10];
};

EvalState State;

std::vector<BenchPosition> LoadPositions() {
  bTablebases = 0;
  std::vector<BenchPosition> positions;
  for (const char* fen : kFens) {
    BenchPosition p{};
    int fullMove = 1;
    if (ParseFen(fen, p.board, p.side, fullMove) != 0) {
      std::fprintf(stderr, "bad position: %s\n", fen);
      std::exit(1);
    }
    State.bPawnsChanged = 1;
    Evaluate(State, p.board, p.side, -FULL_WINDOW, FULL_WINDOW);
    std::memcpy(p.pawnRear, State.PawnRear, sizeof p.pawnRear);
    positions.push_back(p);
  }
  return positions;
}

void Report(benchmark::State& state, size_t positions) {
  const double evaluations = static_cast<double>(state.iterations()) * static_cast<double>(positions);
  state.counters["evals/sec"] = benchmark::Counter(evaluations, benchmark::Counter::kIsRate);
}

void PawnsChanged(benchmark::State& state) {
  const std::vector<BenchPosition> positions = LoadPositions();
  for (auto _ : state) {
    for (const BenchPosition& p : positions) {
      State.bPawnsChanged = 1;
      benchmark::DoNotOptimize(Evaluate(State, p.board, p.side, -FULL_WINDOW, FULL_WINDOW));
    }
  }
  Report(state, positions.size());
}

void PawnTablesKept(benchmark::State& state) {
  const std::vector<BenchPosition> positions = LoadPositions();
  for (auto _ : state) {
    for (const BenchPosition& p : positions) {
      std::memcpy(State.PawnRear, p.pawnRear, sizeof State.PawnRear);
      State.bPawnsChanged = 0;
      benchmark::DoNotOptimize(Evaluate(State, p.board, p.side, -FULL_WINDOW, FULL_WINDOW));
    }
  }
  Report(state, positions.size());
}

void MoveGeneration(benchmark::State& state) {
  const std::vector<BenchPosition> positions = LoadPositions();
  Move list[MAX_MOVES];
  u16 count = 0;
  for (auto _ : state) {
    for (BenchPosition p : positions) {
      GenerateMoves(p.board, list, count, p.side, 0);
      benchmark::DoNotOptimize(count);
    }
  }
  state.counters["positions/sec"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(positions.size()),
                         benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(PawnsChanged);
BENCHMARK(PawnTablesKept);
BENCHMARK(MoveGeneration);
BENCHMARK_MAIN();
