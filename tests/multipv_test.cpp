// Several lines per iteration, and root moves left out of the search, in
// the search itself: which lines an iteration finds, how they are shown, and
// what the engine plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine_process.h"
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
  LimitSearchToDepth(depth, 1);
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
  EXPECT_EQ(AtDepth(lines, 5)[0].moves[0], MoveToText(text, MainThread.mvBest, 0));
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
  const Move single = MainThread.mvBest;
  const std::vector<Shown> several = ThinkingLines(SearchToDepth(kLinesMiddlegame, 5, 4));
  EXPECT_TRUE(SameMove(single, MainThread.mvBest));
  EXPECT_EQ(alone.back().nScore, AtDepth(several, 5)[0].nScore);
  Restore();
}

TEST(RootExclusions, ExcludedMovesAreNeitherPlayedNorShown) {
  SearchToDepth(kLinesMiddlegame, 5, 1);
  char text[16];
  const std::string best = MoveToText(text, MainThread.mvBest, 0);
  const std::vector<Shown> lines = ThinkingLines(SearchToDepth(kLinesMiddlegame, 5, 2, {best}));
  EXPECT_NE(MoveToText(text, MainThread.mvBest, 0), best);
  ASSERT_FALSE(lines.empty());
  for (const Shown& line : lines) EXPECT_NE(line.moves.at(0), best);
  Restore();
}

// Every move left out: the search finds no move at all, as in a position
// without one.
TEST(RootExclusions, EveryMoveExcludedLeavesNoMove) {
  const std::string out = SearchToDepth(kThreeMoves, 4, 1, {"all"});
  EXPECT_TRUE(ThinkingLines(out).empty()) << out;
  EXPECT_EQ(MainThread.RootPV.nCount, 0);
  EXPECT_EQ(MainThread.SavedPV.nCount, 0);
  Restore();
}

// ---- Through the real engine --------------------------------------------------------

struct RankedLine {
  int nDepth;
  int nRank;
  int nScore;
  std::string first;
};

// The info lines of a UCI search with their ranks (0 when a line has none).
std::vector<RankedLine> RankedLines(const std::string& text) {
  std::vector<RankedLine> lines;
  for (const std::string& line : SplitLines(text)) {
    if (line.rfind("info depth ", 0) != 0) continue;
    const std::vector<std::string> words = SplitWords(line);
    RankedLine ranked{0, 0, 0, ""};
    for (size_t i = 0; i + 1 < words.size(); ++i) {
      if (words[i] == "depth") ranked.nDepth = std::stoi(words[i + 1]);
      if (words[i] == "multipv") ranked.nRank = std::stoi(words[i + 1]);
      if (words[i] == "cp") ranked.nScore = std::stoi(words[i + 1]);
      if (words[i] == "pv") ranked.first = words[i + 1];
    }
    lines.push_back(ranked);
  }
  return lines;
}

// Runs one UCI search in a fresh engine; its output from the go on.
std::string UciSearch(const std::vector<std::string>& setup, const std::string& go) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  EngineProcess engine(folder.Path());
  engine.Send("uci\nsetoption name OwnBook value false");
  for (const std::string& line : setup) engine.Send(line);
  const size_t from = engine.Output().size();
  engine.Send(go);
  EXPECT_TRUE(engine.WaitFor("bestmove ", 60000));
  EXPECT_TRUE(engine.WaitFor("\n"));
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
  return engine.Output().substr(from);
}

std::string BestMoveOf(const std::string& text) {
  return SplitWords(text.substr(text.rfind("bestmove "))).at(1);
}

// The position where the line searched first was once not the best: the
// engine played it all the same, and showed a second line ranked first.
const char* kRankedAfterwards =
    "position startpos moves e2e4 d7d5 e4d5 d8d5 b1c3 d5a5 d2d4 c7c6 g1f3 c8f5 f3e5 e7e6 g2g4 f5g6 h2h4";

struct RankCase {
  const char* name;
  std::string position;
  int lines;
  int depth;
};

const RankCase kRankCases[] = {
    {"Middlegame", std::string("position fen ") + kLinesMiddlegame, 3, 6},
    {"SecondLineScoresBest", kRankedAfterwards, 8, 7},
};

class MultiPvRanks : public testing::TestWithParam<RankCase> {};

// Every depth shows each rank once, best first, and the engine plays (and
// ponders on) the first line of the deepest.
TEST_P(MultiPvRanks, EveryDepthRanksItsLinesAndTheFirstIsPlayed) {
  const RankCase& c = GetParam();
  const std::string out = UciSearch({"setoption name MultiPV value " + std::to_string(c.lines),
                                     "setoption name Hash value 32", c.position},
                                    "go depth " + std::to_string(c.depth));
  const std::vector<RankedLine> lines = RankedLines(out);
  for (int depth = 1; depth <= c.depth; ++depth) {
    std::vector<RankedLine> iteration;
    for (const RankedLine& line : lines) {
      if (line.nDepth == depth) iteration.push_back(line);
    }
    ASSERT_EQ(iteration.size(), static_cast<size_t>(c.lines)) << "depth " << depth << "\n" << out;
    std::set<std::string> firstMoves;
    for (int rank = 1; rank <= c.lines; ++rank) {
      EXPECT_EQ(iteration[rank - 1].nRank, rank) << out;
      firstMoves.insert(iteration[rank - 1].first);
      if (rank > 1) {
        EXPECT_GE(iteration[rank - 2].nScore, iteration[rank - 1].nScore) << out;
      }
    }
    EXPECT_EQ(firstMoves.size(), static_cast<size_t>(c.lines)) << "depth " << depth;
  }
  ASSERT_FALSE(lines.empty());
  const RankedLine& last = lines[lines.size() - static_cast<size_t>(c.lines)];
  EXPECT_EQ(last.nRank, 1) << out;
  EXPECT_EQ(last.nDepth, c.depth) << out;
  EXPECT_EQ(BestMoveOf(out), last.first) << out;
  // The move to ponder on is the second move of that line.
  const std::vector<std::string> best = SplitWords(out.substr(out.rfind("bestmove ")));
  const std::vector<std::string> pv = SplitWords(out.substr(out.find(" pv ", out.rfind("multipv 1 ")) + 4));
  if (best.size() >= 4 && best[2] == "ponder" && pv.size() >= 2) {
    EXPECT_EQ(best[3], pv[1]) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(MultiPvUci, MultiPvRanks, testing::ValuesIn(kRankCases),
                         [](const testing::TestParamInfo<RankCase>& info) { return info.param.name; });

// Stopped at any moment, by stop, quit or the end of input, the lines shown
// last are the whole set of one depth, and the move sent is the first of
// them.
TEST(MultiPvUci, StoppedAnyTimeEndsWithOneWholeSet) {
  for (const char* end : {"stop", "quit", "end of input"}) {
    for (const int ms : {30, 120, 400, 900}) {
      TempFolder folder;
      folder.Write("Tharlen.ini", QuickIni());
      EngineProcess engine(folder.Path());
      engine.Send("uci\nsetoption name OwnBook value false\nsetoption name MultiPV value 4");
      engine.Send(std::string(kRankedAfterwards) + "\ngo infinite");
      ASSERT_TRUE(engine.WaitFor("info depth 1 ", 30000));
      engine.Collect(ms);
      if (std::string(end) == "end of input") {
        engine.CloseInput();
      } else {
        engine.Send(end);
      }
      ASSERT_TRUE(engine.WaitFor("bestmove ", 30000)) << end;
      ASSERT_TRUE(engine.WaitFor("\n"));
      if (std::string(end) == "stop") engine.Send("quit");
      EXPECT_EQ(engine.WaitExit(), 0);
      const std::string out = engine.Output();
      const std::vector<RankedLine> lines = RankedLines(out);
      ASSERT_GE(lines.size(), 4u) << out;
      const size_t from = lines.size() - 4;
      for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[from + i].nRank, static_cast<int>(i) + 1) << end << " after " << ms << " ms\n" << out;
        EXPECT_EQ(lines[from + i].nDepth, lines[from].nDepth) << end << " after " << ms << " ms\n" << out;
      }
      EXPECT_EQ(BestMoveOf(out), lines[from].first) << end << " after " << ms << " ms\n" << out;
    }
  }
}

TEST(MultiPvUci, MoreLinesThanMovesShowsEveryMove) {
  const std::string out =
      UciSearch({"setoption name MultiPV value 10", std::string("position fen ") + kThreeMoves}, "go depth 4");
  int deepest = 0;
  for (const RankedLine& line : RankedLines(out)) deepest = std::max(deepest, line.nRank);
  EXPECT_EQ(deepest, 3) << out;
}

// One line, as ever: no rank in the info lines.
TEST(MultiPvUci, OneLineHasNoRank) {
  const std::string out = UciSearch({std::string("position fen ") + kLinesMiddlegame}, "go depth 5");
  EXPECT_EQ(out.find("multipv"), std::string::npos) << out;
}

TEST(SearchMovesUci, OnlyTheListedMovesAreSearched) {
  const std::string out = UciSearch({"position startpos"}, "go searchmoves a2a3 h2h4 depth 6");
  for (const RankedLine& line : RankedLines(out)) {
    EXPECT_TRUE(line.first == "a2a3" || line.first == "h2h4") << out;
  }
  const std::string best = BestMoveOf(out);
  EXPECT_TRUE(best == "a2a3" || best == "h2h4") << out;
}

// xboard: thinking lines during analysis.
std::vector<Shown> XboardAnalysis(const std::vector<std::string>& setup, int depth) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  EngineProcess engine(folder.Path());
  engine.Send("xboard\nprotover 2\npost");
  for (const std::string& line : setup) engine.Send(line);
  const size_t from = engine.Output().size();
  engine.Send("analyze");
  EXPECT_TRUE(engine.WaitFor("\n" + std::string(depth < 10 ? " " : "") + std::to_string(depth + 1) + " ", 60000));
  engine.Send("exit\nquit");
  EXPECT_EQ(engine.WaitExit(), 0);
  return ThinkingLines(engine.Output().substr(from));
}

TEST(MultiPvXboard, AnalysisShowsTheLines) {
  const std::vector<Shown> lines =
      XboardAnalysis({"option MultiPV=2", std::string("setboard ") + kLinesMiddlegame}, 5);
  for (int depth = 1; depth <= 5; ++depth) {
    const std::vector<Shown> iteration = AtDepth(lines, depth);
    ASSERT_EQ(iteration.size(), 2u) << "depth " << depth;
    EXPECT_NE(iteration[0].moves.at(0), iteration[1].moves.at(0));
  }
}

// Playing with several lines, the engine's move is the first line of the
// last depth it finished.
TEST(MultiPvXboard, ThePlayedMoveIsTheFirstLineShown) {
  for (const char* clock : {"time 300", "time 1000"}) {
    TempFolder folder;
    folder.Write("Tharlen.ini", QuickIni());
    EngineProcess engine(folder.Path());
    engine.Send("xboard\nprotover 2\npost\nnew\nforce\noption MultiPV=4\noption OwnBook=0");
    for (const std::string& move : SplitWords(std::string(kRankedAfterwards).substr(23))) engine.Send(move);
    const size_t from = engine.Output().size();
    engine.Send(std::string("level 0 5 0\n") + clock + "\notim 1000\ngo");
    ASSERT_TRUE(engine.WaitFor("move ", 30000));
    ASSERT_TRUE(engine.WaitFor("\n"));
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(), 0);
    const std::string out = engine.Output().substr(from);
    const std::vector<Shown> lines = ThinkingLines(out);
    int deepest = 0;
    for (int depth = 1;; ++depth) {
      if (AtDepth(lines, depth).size() < 4) break;
      deepest = depth;
    }
    ASSERT_GT(deepest, 0) << out;
    const std::vector<std::string> sent = SplitWords(out.substr(out.rfind("move ")));
    EXPECT_EQ(sent.at(1), AtDepth(lines, deepest)[0].moves.at(0)) << clock << "\n" << out;
  }
}

// The two moves the analysis shows first are left out: it finds others.
TEST(ExcludeXboard, AnalysisLeavesTheMovesOut) {
  const std::string setboard = std::string("setboard ") + kLinesMiddlegame;
  const std::vector<Shown> before = AtDepth(XboardAnalysis({"option MultiPV=2", setboard}, 6), 6);
  ASSERT_EQ(before.size(), 2u);
  const std::string first = before[0].moves.at(0), second = before[1].moves.at(0);
  const std::vector<Shown> lines = XboardAnalysis({setboard, "exclude " + first, "exclude " + second}, 6);
  ASSERT_FALSE(lines.empty());
  for (const Shown& line : lines) {
    EXPECT_NE(line.moves.at(0), first);
    EXPECT_NE(line.moves.at(0), second);
  }
}

}  // namespace
}  // namespace multipv
