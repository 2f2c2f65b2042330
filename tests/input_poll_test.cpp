// Commands that arrive while the engine searches are all read at its next
// input poll, however many wait: a GUI that sends a burst of lines, or a
// stop behind them, is answered as quickly as a single line.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine_process.h"

// Named, so that its helpers never meet another file's in a unity build.
namespace input_poll {
namespace {

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

struct Session {
  Session() {
    folder.Write("Tharlen.ini", QuickIni());
    process = std::make_unique<EngineProcess>(folder.Path());
  }
  ~Session() {
    process->Send("quit");
    EXPECT_EQ(process->WaitExit(), 0);
  }
  // Milliseconds until `reply` has come `times` more times after sending
  // `lines`; -1 when it does not come.
  long long TimeReplies(const std::string& lines, const std::string& reply, int times) {
    const int before = Count(process->Output(), reply);
    const long long start = NowMs();
    EXPECT_TRUE(process->Write(lines));
    while (Count(process->Output(), reply) < before + times) {
      if (NowMs() - start > 60000) return -1;
      process->Collect(1);
    }
    return NowMs() - start;
  }
  // The slowest of a few single round trips: how long one line waits for
  // the next poll.
  long long OneLine(const std::string& line, const std::string& reply) {
    long long slowest = 0;
    for (int i = 0; i < 5; ++i) slowest = std::max(slowest, TimeReplies(line + "\n", reply, 1));
    return slowest;
  }
  TempFolder folder;
  std::unique_ptr<EngineProcess> process;
};

std::string Repeat(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line + "\n";
  return text;
}

// Each poll reads every line that waits: a thousand take about as long as
// one, where reading one line a poll took a thousand polls.
TEST(InputPoll, AThousandIsReadyDuringASearchAreAnsweredAtOnce) {
  Session session;
  session.process->Send("uci\nposition startpos\ngo infinite");
  ASSERT_TRUE(session.process->WaitFor("info depth 6 ", 60000));
  const long long one = session.OneLine("isready", "readyok\n");
  const long long thousand = session.TimeReplies(Repeat("isready", 1000), "readyok\n", 1000);
  ASSERT_GE(thousand, 0);
  EXPECT_LT(thousand, 20 * one + 200) << "one isready " << one << " ms, a thousand " << thousand << " ms";
  session.process->Send("stop");
  EXPECT_TRUE(session.process->WaitFor("bestmove ", 10000));
}

TEST(InputPoll, StopBehindAHundredLinesEndsTheSearchAtOnce) {
  Session session;
  session.process->Send("uci\nposition startpos\ngo infinite");
  ASSERT_TRUE(session.process->WaitFor("info depth 6 ", 60000));
  const long long one = session.OneLine("isready", "readyok\n");
  const long long stop = session.TimeReplies(Repeat("isready", 100) + "stop\n", "bestmove ", 1);
  ASSERT_GE(stop, 0);
  EXPECT_LT(stop, 20 * one + 200) << "one isready " << one << " ms, stop behind a hundred " << stop << " ms";
  // The lines before the stop were all answered, before the bestmove.
  const std::string& out = session.process->Output();
  EXPECT_EQ(Count(out.substr(0, out.find("bestmove ")), "readyok\n"), 105);
}

// The same for xboard: in analysis every "." is answered at the next poll.
TEST(InputPoll, AHundredUpdatesDuringAnalysisAreAnsweredAtOnce) {
  Session session;
  session.process->Send("xboard\nprotover 2\npost\nanalyze");
  ASSERT_TRUE(session.process->WaitFor("\n 6 ", 60000));
  const std::string reply = "update command not implemented\n";
  const long long one = session.OneLine(".", reply);
  const long long hundred = session.TimeReplies(Repeat(".", 100), reply, 100);
  ASSERT_GE(hundred, 0);
  EXPECT_LT(hundred, 20 * one + 200) << "one . " << one << " ms, a hundred " << hundred << " ms";
  session.process->Send("exit");
}

// A stop ends the reading: what follows it is handled after the search, in
// order, so the GUI sees the bestmove before the answers to later lines.
TEST(InputPoll, LinesAfterAStopWaitForTheBestMove) {
  Session session;
  session.process->Send("uci\nposition startpos\ngo infinite");
  ASSERT_TRUE(session.process->WaitFor("info depth 5 ", 60000));
  session.process->Send("stop\nisready");
  ASSERT_TRUE(session.process->WaitFor("readyok\n", 10000));
  const std::string& out = session.process->Output();
  const size_t best = out.find("bestmove ");
  ASSERT_NE(best, std::string::npos);
  EXPECT_LT(best, out.rfind("readyok\n"));
}

}  // namespace
}  // namespace input_poll
