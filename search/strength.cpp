// Playing at a chosen strength. The level (an Elo figure) sets how many
// nodes the engine may search for its move and how far from the best line
// it may stray: it searches several lines, and of those that lose at most
// the level's spread against the best one, and no material the best one
// keeps, it plays the one that scores best once each score gets a random
// push of up to that spread. A weaker level sees less deep, so it misses
// tactics further down the tree, and its quiet moves are less exact; up to
// 1200 it sometimes (at 1000 always) follows each exchange only as far as a
// capture and the recapture on its square. Its mistakes are what it does
// not see: it never misses a mate it has found, never walks into a mate it
// has seen, and never plays a line that it sees lose material. Levels
// between the rows of the table are interpolated.
#include <algorithm>
#include <cmath>

#include "search/search.h"

int bLimitStrength = 0;
int bAnalysisRequest = 0;
int nLimitElo = DEFAULT_LIMIT_ELO;

namespace {

struct LevelRow {
  int nElo;
  u32 nNodes;
  int nSpread;        // centipawns
  int nLines;         // lines searched to choose among
  int nShortSighted;  // percent of moves that see a capture and its recapture only
  int nCareless;      // percent of moves that see only some of the replies that take
};

// A first iteration of several lines costs a few hundred nodes, so the two
// lowest levels see one ply. Both miscount longer exchanges, the lowest on
// every move and 1200 on about one in three, and the lowest chooses among
// more of its moves and strays further. From 1400 on each level sees deeper.
constexpr LevelRow LevelRows[] = {
    // Elo   nodes  spread  lines  short-sighted  careless
    {1000, 60, 800, 8, 100, 100},
    {1200, 100, 120, 4, 35, 15},
    {1400, 1000, 160, 4, 0, 0},
    {1600, 8000, 100, 4, 0, 0},
    {1800, 45000, 40, 4, 0, 0},
    {2000, 400000, 10, 3, 0, 0},
};
// A line that ends with less material than the best line, by more than this,
// is never chosen: what a level sees lost it does not play.
constexpr int MATERIAL_KEPT_MARGIN = PieceValue[PAWN] / 2;

// A level's share of the budget it takes, in percent, varied from move to
// move by up to half as much again either way.
constexpr int PACE_PERCENT = 50;

uint64_t uStrengthRandom = 0x9E3779B97F4A7C15ull;

// splitmix64
uint64_t NextRandom() {
  uint64_t z = (uStrengthRandom += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The mover's material less the opponent's where a line ends, the line
// played out from the root.
int MaterialAtEnd(const Board& root, const Line& line) {
  if (!line.nCount) return 0;
  Board board = root;
  const int mover = ColorIndex(PieceColor(root.aCell[line.aMoves[0].sqFrom]));
  for (int i = 0; i < line.nCount; ++i) {
    Move move = line.aMoves[i];
    MakeMove(move, board);
  }
  return Material(board, mover) - Material(board, 1 - mover);
}

int Interpolate(int elo, int low, int high, int lowValue, int highValue) {
  return lowValue + (highValue - lowValue) * (elo - low) / (high - low);
}

}  // namespace

StrengthPlan PlanForElo(int elo) {
  elo = std::clamp(elo, MIN_LIMIT_ELO, MAX_LIMIT_ELO);
  const LevelRow* row = LevelRows;
  while (row[1].nElo < elo) ++row;
  const LevelRow& next = row[1];
  StrengthPlan plan;
  // Nodes grow geometrically between rows: interpolate the logarithm.
  const double share = static_cast<double>(elo - row->nElo) / (next.nElo - row->nElo);
  plan.nNodes = static_cast<u32>(std::lround(row->nNodes * std::pow(static_cast<double>(next.nNodes) / row->nNodes, share)));
  plan.nSpread = Interpolate(elo, row->nElo, next.nElo, row->nSpread, next.nSpread);
  plan.nLines = Interpolate(elo, row->nElo, next.nElo, row->nLines, next.nLines);
  plan.nShortSighted = Interpolate(elo, row->nElo, next.nElo, row->nShortSighted, next.nShortSighted);
  plan.nCareless = Interpolate(elo, row->nElo, next.nElo, row->nCareless, next.nCareless);
  return plan;
}

void SeedStrength(uint64_t seed) { uStrengthRandom = seed; }

int ChooseLineForStrength(const Board& root, const SearchResult* lines, int count, int spread) {
  if (count <= 1 || lines[0].nScore >= MATE_SHOWN) return 0;
  const int kept = MaterialAtEnd(root, lines[0].pv);
  int chosen = 0;
  long long chosenValue = -1000000;
  for (int i = 0; i < count; ++i) {
    const int score = lines[i].nScore;
    if (!lines[i].pv.nCount || score <= -MATE_SHOWN || lines[0].nScore - score > spread) continue;
    if (i > 0 && MaterialAtEnd(root, lines[i].pv) < kept - MATERIAL_KEPT_MARGIN) continue;
    const long long value = static_cast<long long>(score) * 1024 + static_cast<long long>(NextRandom() % (1024ull * (spread + 1)));
    if (value > chosenValue) {
      chosen = i;
      chosenValue = value;
    }
  }
  return chosen;
}

namespace {

// True on `percent` of the calls. No draw at 0 or 100, so that the draws
// of the levels that never or always do something are not spent on it.
bool Happens(int percent) {
  if (percent <= 0) return false;
  return percent >= 100 || static_cast<int>(NextRandom() % 100) < percent;
}

}  // namespace

int ExchangeLimitForMove(const StrengthPlan& plan) { return Happens(plan.nShortSighted) ? SHORT_SIGHT_CAPTURES : 0; }

bool CarelessMove(const StrengthPlan& plan) { return Happens(plan.nCareless); }

u32 PaceForStrength(u32 budget) {
  const u32 low = budget * (PACE_PERCENT / 2) / 100;
  const u32 spread = budget * PACE_PERCENT / 100;
  return low + (spread ? static_cast<u32>(NextRandom() % (spread + 1)) : 0);
}
