// The tables inside the search: which nodes ask, whether they ask the cache or
// the files, how an answer ends a node, and the root's window when tables
// can answer.
#include <cstring>
#include <ostream>
#include <set>

#include "boundary_fixture.h"
#include "eval/eval.h"

namespace {

using gtb_double::Call;
using gtb_double::Fn;

// King, rook and pawn against king and pawn: five pieces.
constexpr const char* kFiveWhite = "8/8/3k4/3p4/3P4/3K4/8/7R w - - 0 1";
constexpr const char* kFiveBlack = "8/8/3k4/3p4/3P4/3K4/8/7R b - - 0 1";
// The same with a black knight on a1 (the rook can take it).
constexpr const char* kSix = "8/8/3k4/3p4/3P4/3K4/8/n6R w - - 0 1";

class TablebaseSearchTest : public TablebaseBoundary {
 protected:
  void SetUp() override {
    TablebaseBoundary::SetUp();
    nEngineMode = ENGINE_ANALYZING;
    FreeHashTable();  // no table: nothing can end a node before its probe
    ResetHistoryAndKillers(MainThread);
  }

  // Stands on a node `ply` plies below the root holding `fen`, with the search
  // state as an iteration starts it.
  void EnterNode(const std::string& fen, int ply, bool chess960 = false) {
    ASSERT_TRUE(Position(fen, chess960)) << fen;
    CopyGameToSearch();
    std::memcpy(MainThread.SearchHistory, GameHistory, sizeof GameHistory);
    MainThread.nSearchHistory = nGameMove;
    MainThread.nPly = ply;
    MainThread.nExtensions = MainThread.nReductions = MainThread.nQDepth = 0;
    MainThread.bFollowPV = 0;
    MainThread.bNullAllowed = 0;
    MainThread.bRootFailLow = MainThread.bRootFailHigh = 0;
    MainThread.nRootScore = NO_SCORE;
    MainThread.Eval.bPawnsChanged = 1;
    // Below the root the game's first position scores as a repetition; this
    // node stands for one reached by moves.
    MainThread.uStartSig = ~GetSig(MainThread.SearchBoard);
  }

  int SearchNode(int depth, int alpha = -INFINITE_SCORE, int beta = INFINITE_SCORE) {
    Line line{};
    return Search(MainThread, depth, alpha, beta, &line, 0);
  }

  // One iteration from the game position; its search lines are not wanted.
  int Iteration(int depth) {
    nIterDepth = depth;
    StdoutCapture quiet;
    return SearchRoot(depth);
  }
};

// ---- Cache-only or full probe ----------------------------------------------------

struct KindCase {
  int ply;
  int depth;
  Fn fn;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << "ply " << c.ply << " depth " << c.depth; }

class TablebaseProbeKind : public TablebaseSearchTest, public testing::WithParamInterface<KindCase> {};

TEST_P(TablebaseProbeKind, CacheOnlyNearTheLeavesFilesNearTheRoot) {
  const KindCase& c = GetParam();
  gtb_double::SetDefault(Found(tb_DRAW));
  EnterNode(kFiveWhite, c.ply);
  SearchNode(c.depth);
  const std::vector<Call> probes = gtb_double::Probes();
  ASSERT_EQ(probes.size(), 1u);
  EXPECT_EQ(probes[0].fn, c.fn);
  EXPECT_EQ(gtb_double::KeyOf(probes[0]), gtb_double::KeyOfFen(kFiveWhite));
}

INSTANTIATE_TEST_SUITE_P(PlyAndDepth, TablebaseProbeKind,
                         testing::Values(KindCase{1, 0, Fn::ProbeHard}, KindCase{1, 4, Fn::ProbeHard},
                                         KindCase{2, 0, Fn::ProbeHard}, KindCase{2, 2, Fn::ProbeHard},
                                         KindCase{3, 2, Fn::ProbeSoft}, KindCase{3, 3, Fn::ProbeHard},
                                         KindCase{4, 0, Fn::ProbeSoft}, KindCase{9, 1, Fn::ProbeSoft},
                                         KindCase{6, 5, Fn::ProbeHard}));

// ---- The answer ends the node -------------------------------------------------------

struct ValueCase {
  const char* name;
  const char* fen;
  gtb_double::Answer answer;
  int ply;
  int alpha, beta;
  int expected;
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class TablebaseAnsweredNode : public TablebaseSearchTest, public testing::WithParamInterface<ValueCase> {};

TEST_P(TablebaseAnsweredNode, ReturnsMateFromTheRootInsideTheWindow) {
  const ValueCase& c = GetParam();
  gtb_double::SetDefault(c.answer);
  EnterNode(c.fen, c.ply);
  EXPECT_EQ(SearchNode(3, c.alpha, c.beta), c.expected);
  EXPECT_EQ(gtb_double::Probes().size(), 1u);  // nothing below it is searched
  EXPECT_EQ(MainThread.nPly, c.ply);
}

const ValueCase kValueCases[] = {
    // Mated in 7 plies from here, found 4 plies below the root.
    {"LossAtPlyFour", kFiveWhite, Found(tb_BMATE, 7), 4, -INFINITE_SCORE, INFINITE_SCORE, -32756},
    {"WinAtPlyFour", kFiveBlack, Found(tb_BMATE, 7), 4, -INFINITE_SCORE, INFINITE_SCORE, 32756},
    {"WinAtPlyOne", kFiveWhite, Found(tb_WMATE, 9), 1, -INFINITE_SCORE, INFINITE_SCORE, 32767 - 9 - 1},
    {"LossAtPlyTwo", kFiveBlack, Found(tb_WMATE, 20), 2, -INFINITE_SCORE, INFINITE_SCORE, 20 - 32767 + 2},
    {"LossBelowAlpha", kFiveWhite, Found(tb_BMATE, 7), 4, -100, 100, -100},
    {"WinAboveBeta", kFiveWhite, Found(tb_WMATE, 3), 5, -100, 100, 100},
    {"DrawFullWindow", kFiveWhite, Found(tb_DRAW, 11), 3, -INFINITE_SCORE, INFINITE_SCORE, 0},
    {"DrawInsideWindow", kFiveWhite, Found(tb_DRAW), 2, -10, 10, 0},
    {"DrawAlphaZero", kFiveWhite, Found(tb_DRAW), 2, 0, 50, 0},
    {"DrawBelowAlpha", kFiveBlack, Found(tb_DRAW), 2, 10, 50, 10},
    {"DrawBetaZero", kFiveWhite, Found(tb_DRAW), 2, -50, 0, 0},
    {"DrawAboveBeta", kFiveBlack, Found(tb_DRAW), 2, -50, -10, -10},
};

INSTANTIATE_TEST_SUITE_P(Answers, TablebaseAnsweredNode, testing::ValuesIn(kValueCases),
                         [](const testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

TEST_F(TablebaseSearchTest, NoAnswerSearchesTheNodeAsWithoutTables) {
  // An outcome is filled in but not vouched for: it must not be used.
  gtb_double::SetDefault(NotFound(tb_DRAW));
  EnterNode(kFiveWhite, 1);
  const int withTables = SearchNode(3);
  const std::vector<Call> probes = gtb_double::Probes();
  ASSERT_GT(probes.size(), 1u);  // the node itself, then nodes below it
  EXPECT_EQ(gtb_double::KeyOf(probes[0]), gtb_double::KeyOfFen(kFiveWhite));

  bTablebases = 0;
  ResetHistoryAndKillers(MainThread);
  EnterNode(kFiveWhite, 1);
  EXPECT_EQ(withTables, SearchNode(3));
}

// ---- Which nodes ask ----------------------------------------------------------------

struct AskCase {
  const char* name;
  const char* fen;
  int tables;
  size_t probes;
};
void PrintTo(const AskCase& c, std::ostream* os) { *os << c.name; }

class TablebaseWhoAsks : public TablebaseSearchTest, public testing::WithParamInterface<AskCase> {};

TEST_P(TablebaseWhoAsks, OnlyFivePiecesOrFewerWithTables) {
  const AskCase& c = GetParam();
  bTablebases = c.tables;
  gtb_double::SetDefault(Found(tb_DRAW));
  EnterNode(c.fen, 1);
  SearchNode(0);  // the node alone: the quiescence search never asks
  EXPECT_EQ(gtb_double::Probes().size(), c.probes);
}

const AskCase kAskCases[] = {
    {"FivePieces", kFiveWhite, 1, 1},
    {"TwoKings", "8/8/8/4k3/8/8/8/K7 b - - 0 1", 1, 1},
    {"SixPieces", kSix, 1, 0},
    {"FivePiecesWithoutTables", kFiveWhite, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Positions, TablebaseWhoAsks, testing::ValuesIn(kAskCases),
                         [](const testing::TestParamInfo<AskCase>& info) { return info.param.name; });

// Helper threads probe too, one at a time: the stand-in keeps no lock of its
// own, and every probe it records is whole.
TEST_F(TablebaseSearchTest, ThreadsProbeOneAtATime) {
  gtb_double::SetDefault(NotFound());
  ASSERT_TRUE(Position(kFiveWhite));
  nEngineMode = ENGINE_IDLE;
  nHardLimit = nThinkTime = nTimeLeft = NO_TIME_LIMIT;
  nThreads = 3;
  // On a busy machine the engine's own thread may end a shallow search
  // before a helper has been given a core: deeper searches until they have.
  for (nDepthLimit = 7; HelperNodes() == 0 && nDepthLimit < MAX_PLY; nDepthLimit += 4) {
    StdoutCapture quiet;
    Think();
  }
  nThreads = 1;
  nDepthLimit = MAX_PLY;
  EXPECT_GT(HelperNodes(), 0u);
  const std::vector<Call> probes = gtb_double::Probes();
  ASSERT_FALSE(probes.empty());
  for (const Call& probe : probes) {
    EXPECT_TRUE(probe.terminated);
    EXPECT_LE(probe.whiteSquares.size() + probe.blackSquares.size(), 5u);
  }
}

// A Chess960 game asks the tables as normal chess does: they know no
// castling, and a rook that may still castle changes nothing.
TEST_F(TablebaseSearchTest, Chess960PositionsAskTheTablesToo) {
  const char* fen = "1k6/8/8/8/8/8/8/1K4R1 w G - 0 1";
  gtb_double::SetDefault(Found(tb_DRAW));
  EnterNode(fen, 1, true);
  ASSERT_TRUE(IsChess960Board(MainThread.SearchBoard));
  ASSERT_EQ(CastleRights(MainThread.SearchBoard), CASTLE_WK);
  SearchNode(0);
  const std::vector<Call> probes = gtb_double::Probes();
  ASSERT_EQ(probes.size(), 1u);
  EXPECT_EQ(gtb_double::KeyOf(probes[0]), gtb_double::KeyOfFen(fen));
}

TEST_F(TablebaseSearchTest, RootIsNeverAskedEvenWithTwoKings) {
  ASSERT_TRUE(Position("8/8/8/4k3/8/8/8/K7 w - - 0 1"));
  gtb_double::SetDefault(Found(tb_DRAW));
  const std::multiset<std::string> children = {
      gtb_double::KeyOfFen("8/8/8/4k3/8/8/K7/8 b - - 0 1"),
      gtb_double::KeyOfFen("8/8/8/4k3/8/8/8/1K6 b - - 0 1"),
      gtb_double::KeyOfFen("8/8/8/4k3/8/8/1K6/8 b - - 0 1"),
  };
  for (int depth = 1; depth <= 3; ++depth) {
    gtb_double::Reset();
    gtb_double::SetDefault(Found(tb_DRAW));
    EXPECT_EQ(Iteration(depth), 0) << depth;
    std::multiset<std::string> asked;
    for (const Call& p : gtb_double::Probes()) {
      EXPECT_EQ(p.fn, Fn::ProbeHard);
      asked.insert(gtb_double::KeyOf(p));
    }
    EXPECT_EQ(asked, children) << depth;
  }
}

// ---- The root's window ----------------------------------------------------------------

struct WindowCase {
  const char* name;
  const char* root;
  bool aspiration;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class TablebaseRootWindow : public TablebaseSearchTest, public testing::WithParamInterface<WindowCase> {};

// The rook on a1 is reached from either root by one move. The tables call it
// lost for Black in the first iteration and drawn in the second, so the
// second iteration's score falls far below the first. The second iteration
// follows the first one's line, so that move comes first: under a full
// window its position is asked for once; an aspiration window fails and the
// root is searched again, asking for it again.
TEST_P(TablebaseRootWindow, FullWindowWithFivePiecesAndTables) {
  const WindowCase& c = GetParam();
  const char* child = "8/8/3k4/3p4/3P4/3K4/8/R7 b - - 0 1";
  ASSERT_TRUE(Position(c.root));
  gtb_double::SetAnswer(child, Found(tb_WMATE, 10));
  ASSERT_EQ(Iteration(1), 32767 - 10 - 1);

  gtb_double::Reset();
  gtb_double::SetAnswer(child, Found(tb_DRAW));
  const int v = Iteration(2);
  EXPECT_LT(v, 32767 - 10 - 1 - 40);
  if (c.aspiration) {
    EXPECT_GE(gtb_double::ProbeCount(child), 2);
  } else {
    EXPECT_EQ(gtb_double::ProbeCount(child), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Roots, TablebaseRootWindow,
                         testing::Values(WindowCase{"FivePieces", kFiveWhite, false},
                                         WindowCase{"SixPieces", kSix, true}),
                         [](const testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

}  // namespace
