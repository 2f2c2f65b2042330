// Starting the probing library from the settings, the self-test on three
// known positions that decides whether tables are used, and the release.
#include <unistd.h>

#include <cstdio>
#include <ostream>

#include "boundary_fixture.h"
#include "engine/inifile.h"
#include "engine/tablebase_start.h"

namespace {

using gtb_double::Answer;
using gtb_double::Call;
using gtb_double::Fn;

// The double is handed its answers under these FEN texts. The same texts are written out again in
// the headers below, and their squares in the expected probes, so a changed position has to be
// changed in all three places.
constexpr const char* kKpk = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
constexpr const char* kKpkp = "8/8/8/p7/1k6/8/4P3/4K3 b - - 0 1";
constexpr const char* kKppkp = "8/3p4/3k4/8/8/8/2P1P3/4K3 b - - 0 1";

// Only this header opens with a line end. The other two follow a verdict, which already closes
// with an empty line, so the expected output is these pieces simply joined together.
const std::string kHeader3 = "\n3-man (KPK) test -- 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n";
const std::string kHeader4 = "4-man (KPKP) test -- 8/8/8/p7/1k6/8/4P3/4K3 b - - 0 1\n";
const std::string kHeader5 = "5-man (KPPKP) test -- 8/3p4/3k4/8/8/8/2P1P3/4K3 b - - 0 1\n";
const std::string kMissing = "Tablebase info not available\n\n";

std::string Shows(const std::string& verdict) {
  return "Gaviota Tablebases found, sample position shows " + verdict + "\n\n";
}

class TablebaseStartTest : public TablebaseBoundary {
 protected:
  // Writes the settings straight into the engine's globals, which StartTablebases reads. A folder
  // longer than the buffer is cut to fit.
  void Configure(const std::string& folder, int scheme) {
    std::snprintf(szTablebaseFolder, sizeof szTablebaseFolder, "%s", folder.c_str());
    nTablebaseCompression = scheme;
    bTablebases = -1;  // neither answer: the self-test has to set it
  }
  // The capture opens after the settings are made and closes before the text is returned, so the
  // result holds just what StartTablebases printed.
  std::string Start(const std::string& folder = "", int scheme = 4) {
    Configure(folder, scheme);
    StdoutCapture capture;
    StartTablebases();
    return capture.Finish();
  }
  // Runs before the base class takes its own state down. A test that has already stopped the
  // library relies on a second stop making no library calls.
  void TearDown() override {
    StopTablebases();
    TablebaseBoundary::TearDown();
  }
};

// ---- The calls that start the library ------------------------------------------

struct Settings {
  const char* folder;
  int scheme;
};
// Lets gtest print the case readably in a failure message, for example "/srv/egtb" 0, where it
// would otherwise dump the raw bytes of the struct.
void PrintTo(const Settings& s, std::ostream* os) { *os << '"' << s.folder << "\" " << s.scheme; }

class TablebaseStartCalls : public TablebaseStartTest, public testing::WithParamInterface<Settings> {};

TEST_P(TablebaseStartCalls, FollowTheSettingsInOrder) {
  const Settings s = GetParam();
  Start(s.folder, s.scheme);

  // Three probes close the list because the self-test asks about three positions, and it does so
  // only after the cache is set up and the statistics are reset.
  const std::vector<Fn> expected = {Fn::PathsInit,  Fn::PathsAdd,  Fn::Init,      Fn::CacheInit,
                                    Fn::StatsReset, Fn::ProbeHard, Fn::ProbeHard, Fn::ProbeHard};
  // Has to be an ASSERT: the lines below index calls 0 to 3 and depend on both the count and the
  // order found here.
  ASSERT_EQ(gtb_double::Functions(), expected);
  const std::vector<Call>& calls = gtb_double::Calls();
  // The folder is added to the new list, and the list that comes back is the
  // one the library starts with.
  EXPECT_EQ(calls[1].pathsIn, calls[0].pathsOut);
  EXPECT_EQ(calls[1].folders, std::vector<std::string>{s.folder});
  EXPECT_EQ(calls[2].pathsIn, calls[1].pathsOut);
  EXPECT_EQ(calls[2].folders, std::vector<std::string>{s.folder});
  EXPECT_EQ(calls[2].verbosity, 0);
  EXPECT_EQ(calls[2].scheme, s.scheme);
  // 32 * 1024 * 1024 = 33554432. The cache size and the fraction are expected to be the same for
  // each folder and scheme in the list.
  EXPECT_EQ(calls[3].cacheBytes, 33554432u);
  EXPECT_EQ(calls[3].wdlFraction, 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, TablebaseStartCalls,
                         testing::Values(Settings{"", 4}, Settings{"/usr/share/gaviotatb/gtb2", 2},
                                         Settings{"/srv/egtb", 0}));

// Squares and pieces are parallel lists: entry i of one belongs to entry i of the other.
struct ExpectedProbe {
  unsigned side;
  std::vector<unsigned> whiteSquares, whitePieces, blackSquares, blackPieces;
};

// Order within the lists counts too. In the third position e2 is expected ahead of c2, although
// the FEN text names the c2 pawn first.
TEST_F(TablebaseStartTest, SelfTestProbesTheThreePositionsAsListed) {
  Start();
  const std::vector<ExpectedProbe> expected = {
      {tb_WHITE_TO_MOVE, {tb_E1, tb_E2}, {tb_KING, tb_PAWN}, {tb_E8}, {tb_KING}},
      {tb_BLACK_TO_MOVE, {tb_E1, tb_E2}, {tb_KING, tb_PAWN}, {tb_B4, tb_A5}, {tb_KING, tb_PAWN}},
      {tb_BLACK_TO_MOVE, {tb_E1, tb_E2, tb_C2}, {tb_KING, tb_PAWN, tb_PAWN}, {tb_D6, tb_D7}, {tb_KING, tb_PAWN}},
  };
  const std::vector<Call> probes = gtb_double::Probes();
  ASSERT_EQ(probes.size(), expected.size());
  for (size_t i = 0; i < probes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(probes[i].fn, Fn::ProbeHard);
    EXPECT_EQ(probes[i].side, expected[i].side);
    // None of the three FENs gives an en passant square or castling rights. 64 lies just past the
    // board's squares 0 to 63.
    EXPECT_EQ(probes[i].epSquare, 64u);
    EXPECT_EQ(probes[i].castles, 0u);
    EXPECT_TRUE(probes[i].terminated);
    EXPECT_EQ(probes[i].whiteSquares, expected[i].whiteSquares);
    EXPECT_EQ(probes[i].whitePieces, expected[i].whitePieces);
    EXPECT_EQ(probes[i].blackSquares, expected[i].blackSquares);
    EXPECT_EQ(probes[i].blackPieces, expected[i].blackPieces);
  }
}

// ---- What the self-test prints and decides -------------------------------------

struct SelfTestCase {
  // Each after text is what must follow the header of that position, and tablebases is the value
  // bTablebases must end with.
  const char* name;
  Answer kpk, kpkp, kppkp;
  std::string after3, after4, after5;
  int tablebases;
};
void PrintTo(const SelfTestCase& c, std::ostream* os) { *os << c.name; }

class TablebaseSelfTestOutcome : public TablebaseStartTest, public testing::WithParamInterface<SelfTestCase> {};

TEST_P(TablebaseSelfTestOutcome, PrintsEachVerdictAndKeepsTheLast) {
  const SelfTestCase& c = GetParam();
  // The answers must be in place before Start, since the probes happen inside StartTablebases.
  gtb_double::SetAnswer(kKpk, c.kpk);
  gtb_double::SetAnswer(kKpkp, c.kpkp);
  gtb_double::SetAnswer(kKppkp, c.kppkp);
  const std::string out = Start();
  EXPECT_EQ(out, kHeader3 + c.after3 + kHeader4 + c.after4 + kHeader5 + c.after5);
  EXPECT_EQ(bTablebases, c.tablebases);
}

// The wording depends on the side to move as well as on the result: tb_WMATE reads "White mates"
// in the first position, where White moves, and "Black is mated" in the other two. The final flag
// follows the five-man answer alone: ThreeMenOnly ends at 0, FiveMenOnly at 1. NoTables gives
// results and plies along with NotFound to show that they are ignored.
const SelfTestCase kSelfTests[] = {
    {"NoTables", NotFound(tb_WMATE, 9), NotFound(tb_BMATE, 3), NotFound(tb_DRAW), kMissing, kMissing, kMissing, 0},
    {"ThreeMenOnly", Found(tb_WMATE, 43), NotFound(), NotFound(), Shows("White mates, plies=43"), kMissing, kMissing,
     0},
    {"AllVerdictsBlackToMove", Found(tb_DRAW), Found(tb_BMATE, 17), Found(tb_WMATE, 25), Shows("Draw"),
     Shows("Black mates, plies=17"), Shows("Black is mated, plies=25"), 1},
    {"WhiteIsMated", Found(tb_BMATE, 4), NotFound(), Found(tb_BMATE, 0), Shows("White is mated, plies=4"), kMissing,
     Shows("Black mates, plies=0"), 1},
    {"FiveMenOnly", NotFound(), NotFound(), Found(tb_DRAW), kMissing, kMissing, Shows("Draw"), 1},
    {"FiveMenMissing", Found(tb_DRAW), Found(tb_WMATE, 1), NotFound(), Shows("Draw"), Shows("Black is mated, plies=1"),
     kMissing, 0},
};

INSTANTIATE_TEST_SUITE_P(Answers, TablebaseSelfTestOutcome, testing::ValuesIn(kSelfTests),
                         [](const testing::TestParamInfo<SelfTestCase>& info) { return info.param.name; });

// ---- An outcome the library should never give ends the program -----------------

struct FatalCase {
  const char* name;
  Answer kpk, kpkp, kppkp;
  // A regular expression, hence the escaped parentheses. The closing $ demands that nothing is
  // printed after the fatal message.
  const char* pattern;  // what standard output ends with
};
void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

// gtest runs suites whose names end in DeathTest ahead of the others, so the name matters.
class TablebaseStartDeathTest : public TablebaseStartTest, public testing::WithParamInterface<FatalCase> {};

TEST_P(TablebaseStartDeathTest, UnknownOutcomeEndsWithStatusOne) {
  const FatalCase& c = GetParam();
  gtb_double::SetAnswer(kKpk, c.kpk);
  gtb_double::SetAnswer(kKpkp, c.kpkp);
  gtb_double::SetAnswer(kKppkp, c.kppkp);
  // Configure and not Start: the library may be started only in the child process, which is the
  // one that exits.
  Configure("", 4);
  // Standard output goes to the error stream, which the death test reads.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        StartTablebases();
      },
      testing::ExitedWithCode(1), c.pattern);
}

// Each case puts the bad answer at a different position. The verdicts before it are still printed,
// and the headers of later positions never appear.
const FatalCase kFatalCases[] = {
    {"ForbiddenAtThreeMen", Found(tb_FORBID, 5), NotFound(), NotFound(),
     "3-man \\(KPK\\) test -- 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\nFATAL ERROR, This should never be reached\n$"},
    {"UnknownAtFourMen", Found(tb_DRAW), Found(tb_UNKNOWN), Found(tb_DRAW),
     "shows Draw\n\n4-man \\(KPKP\\) test -- 8/8/8/p7/1k6/8/4P3/4K3 b - - 0 1\n"
     "FATAL ERROR, This should never be reached\n$"},
    {"OddValueAtFiveMen", NotFound(), NotFound(), Found(5, 12),
     "not available\n\n5-man \\(KPPKP\\) test -- 8/3p4/3k4/8/8/8/2P1P3/4K3 b - - 0 1\n"
     "FATAL ERROR, This should never be reached\n$"},
};

INSTANTIATE_TEST_SUITE_P(Answers, TablebaseStartDeathTest, testing::ValuesIn(kFatalCases),
                         [](const testing::TestParamInfo<FatalCase>& info) { return info.param.name; });

// ---- Release --------------------------------------------------------------------

TEST_F(TablebaseStartTest, StopReleasesCacheLibraryAndListOnce) {
  Start("/srv/egtb", 4);
  // Call 1 is PathsAdd, whose result is the list in use. It is read before Reset, which clears the
  // recorded calls.
  const char** list = gtb_double::Calls()[1].pathsOut;
  gtb_double::Reset();
  StopTablebases();
  StopTablebases();  // the list is forgotten: nothing is released twice
  // The reverse of the start: the cache goes before the library, and the list the library was
  // started with goes last.
  const std::vector<Fn> expected = {Fn::CacheDone, Fn::Done, Fn::PathsDone};
  ASSERT_EQ(gtb_double::Functions(), expected);
  EXPECT_EQ(gtb_double::Calls()[2].pathsIn, list);
}

}  // namespace
