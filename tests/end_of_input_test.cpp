// The end of the engine's input (the GUI went away without a quit) ends the
// engine within a second, whatever it does: idle, thinking, pondering or
// analysing, with several threads searching. It ends as after quit (exit
// status 0, its helper threads joined) and nothing of it holds the output
// pipe afterwards.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine_process.h"

namespace {

constexpr const char* kMiddlegame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";
constexpr long long END_WITHIN_MS = 1000;

struct EndCase {
  const char* name;
  const char* start;    // the protocol, three threads, the position
  const char* search;   // empty: the engine stays idle
  const char* running;  // output that shows it is idle, or empty
  int depth;            // with a search: the depth that shows it is under way
  const char* last;     // what it prints on its way out, or empty
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

const std::string kXboard = std::string("xboard\nprotover 2\ncores 3\npost\nnew\nsetboard ") + kMiddlegame;
const std::string kUci = std::string("uci\nsetoption name Threads value 3\nposition fen ") + kMiddlegame;

const EndCase kEnds[] = {
    {"XboardIdle", kXboard.c_str(), "", "feature done=1\n", 0, ""},
    {"XboardThinking", kXboard.c_str(), "level 0 10 0\ntime 60000\notim 60000\ngo", "", 5, ""},
    {"XboardPondering", kXboard.c_str(), "hard\nlevel 0 1 0\ntime 300\notim 6000\ngo", ") ", 0, ""},
    {"XboardAnalysing", kXboard.c_str(), "analyze", "", 5, ""},
    {"UciIdle", kUci.c_str(), "isready", "readyok\n", 0, ""},
    {"UciThinking", kUci.c_str(), "go wtime 60000 btime 60000", "", 5, "bestmove "},
    {"UciPondering", kUci.c_str(), "go ponder wtime 60000 btime 60000", "", 5, "bestmove "},
    {"UciAnalysing", kUci.c_str(), "go infinite", "", 5, "bestmove "},
};

class EndOfInput : public testing::TestWithParam<EndCase> {};

TEST_P(EndOfInput, EndsTheEngineWithinASecond) {
  const EndCase& c = GetParam();
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  EngineProcess engine(folder.Path());
  engine.Send(c.start);
  if (*c.search) engine.Send(c.search);
  // Three threads show no one depth for sure: a helper's deeper line may
  // pass over it.
  if (c.depth) {
    ASSERT_TRUE(WaitForDepth(engine, c.depth, 0)) << engine.Output();
  } else {
    ASSERT_TRUE(engine.WaitFor(c.running, 60000)) << engine.Output();
  }
  engine.Collect(100);
  const long long closed = NowMs();
  engine.CloseInput();
  EXPECT_EQ(engine.WaitExit(10000), 0) << engine.Output();
  const long long took = NowMs() - closed;
  EXPECT_LT(took, END_WITHIN_MS) << "the engine ended " << took << " ms after its input";
  EXPECT_TRUE(engine.WaitForEndOfOutput(END_WITHIN_MS)) << "the output pipe is still held";
  if (*c.last) {
    EXPECT_TRUE(engine.WaitFor(c.last, 0)) << engine.Output();
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, EndOfInput, testing::ValuesIn(kEnds),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

}  // namespace
