// The clock through the real binary: whatever the control, the side and the
// point in the session, the engine's move comes before its clock runs out,
// and its budget and hard limit stay within the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "engine_process.h"

namespace {

struct ClockCase {
  const char* name;
  const char* level;
  int centiseconds;  // the engine's clock
  bool black;        // the engine plays Black
  int plies;         // plies played since the game began (knight moves)
  int movesToGo;     // expected moves to the next control (0: none)
};

const ClockCase kClocks[] = {
    {"OneCentisecond", "level 0 1 0", 1, false, 0, 0},
    {"TenCentisecondsAsBlack", "level 0 1 0", 10, true, 1, 0},
    {"OneAndAHalfSeconds", "level 0 1 0", 150, false, 0, 0},
    {"IncrementLongerThanTheClock", "level 0 1 4", 150, false, 0, 0},
    {"TenSecondIncrementAsBlack", "level 0 1 10", 80, true, 1, 0},
    {"SmallIncrement", "level 0 0:10 0.1", 1000, false, 0, 0},
    {"AnHour", "level 0 60 0", 360000, false, 0, 0},
    {"AnHourWithTenSecondIncrementAsBlack", "level 0 60 10", 360000, true, 1, 0},
    {"FortyMovesFirstMove", "level 40 5 0", 30000, false, 0, 40},
    {"FortyMovesFirstMoveAsBlack", "level 40 5 0", 30000, true, 1, 40},
    {"FortyMovesThirtyNinthAsBlack", "level 40 5 0", 30000, true, 77, 2},
    {"FortyMovesLastAsBlack", "level 40 5 0", 30000, true, 79, 1},
    {"FortyMovesLastAsWhite", "level 40 5 0", 30000, false, 78, 1},
    {"FortyMovesLastOnTwoSeconds", "level 40 5 0", 200, false, 78, 1},
    {"FortyMovesNextSessionAsBlack", "level 40 5 0", 30000, true, 81, 40},
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

// Reads the budget line the engine logged when its last search started.
bool ReadBudget(const std::string& log, int& budget, int& hard, int& clock, int& movesToGo) {
  const size_t at = log.rfind("< budget ");
  return at != std::string::npos &&
         std::sscanf(log.c_str() + at, "< budget %d ms, hard limit %d ms, clock %d ms, moves to go %d", &budget,
                     &hard, &clock, &movesToGo) == 4;
}

class Clock : public testing::TestWithParam<ClockCase> {};

TEST_P(Clock, MoveComesBeforeTheClockRunsOut) {
  const ClockCase& c = GetParam();
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni("logfile=1\n"));
  auto engine = std::make_unique<EngineProcess>(folder.Path());
  engine->Send("xboard");
  // A first move on a clock of its own: the program is loaded and running
  // when the clock under test starts, as in a game.
  engine->Send("new");
  engine->Send("level 0 1 0");
  engine->Send("time 50");
  engine->Send("go");
  ASSERT_TRUE(engine->WaitFor("\nmove ", 30000));
  engine->Send("new");
  engine->Send("force");
  engine->Send(c.level);
  const char* dance[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int i = 0; i < c.plies; ++i) engine->Send(dance[i % 4]);
  engine->Send(c.black ? "black" : "white");
  engine->Send("time " + std::to_string(c.centiseconds));
  engine->Send("otim 30000");
  // The clock runs from the moment the engine has everything before go.
  engine->Send("protover 2");
  ASSERT_TRUE(engine->WaitFor("feature done=1\n"));
  const long long start = NowMs();
  engine->Send("go");
  const int clockMs = c.centiseconds * 10;
  // Short budgets are timed; a long one is cut short, its numbers are read
  // from the log. Below a second the move is awaited but not timed: a loaded
  // machine (or Wine, or an emulator) alone can take some ten milliseconds to
  // pass a line through a pipe; the log's hard limit shows that the engine
  // gave itself no more than the clock.
  const bool timed = clockMs <= 2000;
  const bool measured = timed && clockMs >= 1000;
  if (!timed) {
    ASSERT_TRUE(engine->WaitFor("\n 1 ", 30000));
    engine->Send("?");
  }
  ASSERT_TRUE(engine->WaitFor("\nmove ", timed ? clockMs + 10000 : 30000));
  const long long used = NowMs() - start;
  if (measured) {
    EXPECT_LT(used, clockMs) << "clock " << clockMs << " ms";
  }
  engine->Send("quit");
  EXPECT_EQ(engine->WaitExit(), 0);

  int budget = -1, hard = -1, clock = -1, movesToGo = -1;
  ASSERT_TRUE(ReadBudget(ReadTheLog(folder), budget, hard, clock, movesToGo)) << ReadTheLog(folder);
  EXPECT_EQ(clock, clockMs);
  EXPECT_EQ(movesToGo, c.movesToGo);
  EXPECT_LE(budget, hard);
  EXPECT_GE(budget, 0);
  // Fifty milliseconds at least stay on the clock for the GUI and the pipe.
  EXPECT_LE(hard, std::max(clockMs - 50, 0));
  // And whatever the increment, 15% of the clock stays in reserve.
  EXPECT_LE(hard, clockMs * 85 / 100);
  if (c.movesToGo == 1) {
    // The last move takes what is left, but for the reserve.
    EXPECT_GE(budget, std::max(std::min(clockMs - 2000 - clockMs / 16, clockMs * 85 / 100), 0));
  }
  if (c.movesToGo > 1) {
    EXPECT_LE(budget, clockMs / c.movesToGo);  // its share, no more
  }
}

INSTANTIATE_TEST_SUITE_P(Clocks, Clock, testing::ValuesIn(kClocks),
                         [](const testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

}  // namespace
