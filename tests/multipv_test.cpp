// Several lines per iteration, and root moves left out of the search, in
// the search itself: which lines an iteration finds, how they are shown, and
// what the engine plays.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "output_text.h"
#include "search/search.h"
#include "test_support.h"

// Named, so that its helpers never meet another file's in a unity build.
namespace multipv {
namespace {

const char* kLinesMiddlegame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";
// The white king has three moves, nothing else does.
const char* kThreeMoves = "7k/8/8/8/8/8/8/K7 w - - 0 1";

struct Shown {
  int nDepth;
  int nScore;
  std::vector<std::string> moves;
};

// The thinking lines a search printed.
std::vector<Shown> ThinkingLines(const std::string& text) {
  std::vector<Shown> lines;
  for (const std::string& line : SplitLines(text)) {
    const std::vector<std::string> words = SplitWords(line);
    if (words.size() < 5 || words[0].find_first_not_of("0123456789") != std::string::npos) continue;
    lines.push_back(Shown{std::stoi(words[0]), std::stoi(words[1]), {words.begin() + 4, words.end()}});
  }
  return lines;
}

// A thinking search that only its depth limit ends, its lines printed.
// The moves `excluded` names (all moves for "all") are left out.
std::string SearchToDepth(const std::string& fen, int depth, int lines, const std::vector<std::string>& excluded = {}) {
  EnsureHashTable();
  EXPECT_TRUE(SetPosition(fen));
  ExcludedRootMoves.nCount = 0;
  for (const std::string& text : excluded) {
    if (text != "all") {
      ExcludedRootMoves.aMoves[ExcludedRootMoves.nCount++] = GameMove(text);
      continue;
    }
    GenerateMoves(GameBoard, ExcludedRootMoves.aMoves, ExcludedRootMoves.nCount, nSideToMove, 0);
  }
  nComputerSide = nSideToMove;
  nTimeLeft = nThinkTime = 100000000;
  nHardLimit = NO_TIME_LIMIT;
  nPollMask = 0x3FFFFFFF;
  bPost = 1;
  nDepthLimit = depth;
  nMultiPV = lines;
  StdoutCapture out;
  Think();
  return out.Finish();
}

void Restore() {
  nDepthLimit = MAX_PLY;
  nMultiPV = 1;
  ExcludedRootMoves.nCount = 0;
  nEngineCommand = COMMAND_NONE;
  nEngineMode = ENGINE_IDLE;
}

std::vector<Shown> AtDepth(const std::vector<Shown>& lines, int depth) {
  std::vector<Shown> found;
  for (const Shown& line : lines) {
    if (line.nDepth == depth) found.push_back(line);
  }
  return found;
}

TEST(MultiPv, EachIterationShowsItsLinesBestFirst) {
  const std::vector<Shown> lines = ThinkingLines(SearchToDepth(kLinesMiddlegame, 5, 3));
  for (int depth = 1; depth <= 5; ++depth) {
    const std::vector<Shown> iteration = AtDepth(lines, depth);
    ASSERT_EQ(iteration.size(), 3u) << "depth " << depth;
    std::set<std::string> firstMoves;
    for (size_t i = 0; i < iteration.size(); ++i) {
      firstMoves.insert(iteration[i].moves.at(0));
      if (i > 0) {
        EXPECT_GE(iteration[i - 1].nScore, iteration[i].nScore) << "depth " << depth;
      }
    }
    EXPECT_EQ(firstMoves.size(), 3u) << "depth " << depth;
  }
  // The engine plays the first line's move.
  char text[16];
  EXPECT_EQ(AtDepth(lines, 5)[0].moves[0], MoveToText(text, mvBest, 0));
  Restore();
}

TEST(MultiPv, MoreLinesThanMovesShowsEveryMove) {
  const std::vector<Shown> lines = ThinkingLines(SearchToDepth(kThreeMoves, 4, 10));
  for (int depth = 1; depth <= 4; ++depth) EXPECT_EQ(AtDepth(lines, depth).size(), 3u) << "depth " << depth;
  Restore();
}

// The first of several lines is the line the search finds alone: the same
// move and score.
TEST(MultiPv, TheFirstLineIsTheBestLine) {
  const std::vector<Shown> alone = ThinkingLines(SearchToDepth(kLinesMiddlegame, 5, 1));
  const Move single = mvBest;
  const std::vector<Shown> several = ThinkingLines(SearchToDepth(kLinesMiddlegame, 5, 4));
  EXPECT_TRUE(SameMove(single, mvBest));
  EXPECT_EQ(alone.back().nScore, AtDepth(several, 5)[0].nScore);
  Restore();
}

TEST(RootExclusions, ExcludedMovesAreNeitherPlayedNorShown) {
  SearchToDepth(kLinesMiddlegame, 5, 1);
  char text[16];
  const std::string best = MoveToText(text, mvBest, 0);
  const std::vector<Shown> lines = ThinkingLines(SearchToDepth(kLinesMiddlegame, 5, 2, {best}));
  EXPECT_NE(MoveToText(text, mvBest, 0), best);
  ASSERT_FALSE(lines.empty());
  for (const Shown& line : lines) EXPECT_NE(line.moves.at(0), best);
  Restore();
}

// Every move left out: the search finds no move at all, as in a position
// without one.
TEST(RootExclusions, EveryMoveExcludedLeavesNoMove) {
  const std::string out = SearchToDepth(kThreeMoves, 4, 1, {"all"});
  EXPECT_TRUE(ThinkingLines(out).empty()) << out;
  EXPECT_EQ(RootPV.nCount, 0);
  EXPECT_EQ(SavedPV.nCount, 0);
  Restore();
}

}  // namespace
}  // namespace multipv
