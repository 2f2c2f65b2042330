// The GUI's levers for a game against a person, in xboard: sd (a depth for
// every search of a move), st (a fixed time for every move), hint (the move
// the engine expects of the GUI's side) and bk (the book's moves).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_fixture.h"
#include "engine_process.h"
#include "output_text.h"
#include "xboard_engine.h"

// Named, so that its helpers never meet another file's in a unity build.
namespace play_levers {
namespace {

const char* kMiddlegame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8";
const char* kMatedBlack = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";

// The depths of the thinking lines in `text`.
std::vector<int> Depths(const std::string& text) {
  std::vector<int> depths;
  for (const std::string& line : SplitLines(text)) {
    const std::vector<std::string> words = SplitWords(line);
    if (words.size() >= 5 && words[0].find_first_not_of("0123456789") == std::string::npos) {
      depths.push_back(std::stoi(words[0]));
    }
  }
  return depths;
}

int Deepest(const std::string& text) {
  int deepest = 0;
  for (const int depth : Depths(text)) deepest = std::max(deepest, depth);
  return deepest;
}

struct RefusalCase {
  const char* line;
  const char* answer;
};

// A bad value is refused in the protocol's form and changes nothing.
TEST(PlayLevers, BadDepthsAndTimesAreRefused) {
  const RefusalCase cases[] = {
      {"sd 0", "Error (sd takes a depth, at least 1): sd 0\n"},
      {"sd -3", "Error (sd takes a depth, at least 1): sd -3\n"},
      {"sd x", "Error (sd takes a depth, at least 1): sd x\n"},
      {"sd", "Error (sd takes a depth, at least 1): sd\n"},
      {"st 0", "Error (st takes a time in seconds, more than 0): st 0\n"},
      {"st -1", "Error (st takes a time in seconds, more than 0): st -1\n"},
      {"st abc", "Error (st takes a time in seconds, more than 0): st abc\n"},
      {"sd 3", ""},
      {"st 2.5", ""},
  };
  XboardEngine engine;
  engine.Sync();
  for (const RefusalCase& c : cases) {
    const size_t at = engine.Size();
    engine.Send(c.line);
    engine.Sync();
    const std::string said = engine.Since(at);
    EXPECT_EQ(said.substr(0, said.find("static evaluation")), c.answer) << c.line;
  }
}

// sd caps every search of a move, a ponder search's too; new removes it;
// analysis is not capped.
TEST(PlayLevers, DepthCapsTheEnginesSearches) {
  XboardEngine engine;
  engine.Send("protover 2\nnew\npost\nforce\nsd 3\nsetboard " + std::string(kMiddlegame) + "\nlevel 0 10 0");
  size_t at = engine.Size();
  engine.Send("time 3000\notim 3000\ngo");
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  engine.Sync();
  EXPECT_EQ(Deepest(engine.Since(at)), 3) << engine.Since(at);

  at = engine.Size();
  engine.Send("force\nsetboard " + std::string(kMiddlegame) + "\nanalyze");
  ASSERT_TRUE(engine.WaitFor("\n 5 "));
  engine.Send("exit");
  engine.Sync();

  engine.Send("new\nforce\nsetboard " + std::string(kMiddlegame) + "\nlevel 0 10 0");
  at = engine.Size();
  engine.Send("time 3000\notim 3000\ngo");
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  engine.Sync();
  EXPECT_GT(Deepest(engine.Since(at)), 3) << engine.Since(at);
}

// st fixes the time of every move; level gives the ordinary clock back, and
// st after level fixes it again. The clock stays the last word: a move
// never takes more than it allows. The log shows each move's budget.
TEST(PlayLevers, FixedTimePerMoveAndTheClockAsSafetyNet) {
  XboardEngine engine("logfile=1\n");
  engine.Send("protover 2\nnew\nforce\nsetboard " + std::string(kMiddlegame) + "\nlevel 0 10 0\nst 1");
  engine.Send("time 3000\notim 3000\ngo");
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  engine.Send("force\nsetboard " + std::string(kMiddlegame) + "\nlevel 0 10 0");
  engine.Send("time 6000\notim 6000\ngo");
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  engine.Send("force\nsetboard " + std::string(kMiddlegame) + "\nst 30");
  engine.Send("time 300\notim 6000\ngo");
  ASSERT_TRUE(engine.WaitFor("\nmove ", 10000)) << "a 3-second clock with st 30";
  const std::string log = engine.Log();
  std::vector<std::string> budgets;
  for (const std::string& line : SplitLines(log)) {
    if (line.rfind("< budget ", 0) == 0) budgets.push_back(line);
  }
  ASSERT_EQ(budgets.size(), 3u) << log;
  EXPECT_EQ(budgets[0].rfind("< budget 950 ms, hard limit 950 ms", 0), 0u) << budgets[0];
  EXPECT_EQ(budgets[1].rfind("< budget 966 ms, hard limit 4830 ms", 0), 0u) << budgets[1];
  // 85% of a 3-second clock at most, less the margin for the GUI.
  const int hard = std::stoi(SplitWords(budgets[2]).at(6));
  EXPECT_LE(hard, 2550) << budgets[2];
}

// The hint: the reply the engine's last search expects; without one, a
// short search's move; nothing where the GUI's side has no move. The game
// is the same after it.
TEST(PlayLevers, HintIsTheExpectedReplyOrAShortSearchsMove) {
  XboardEngine engine;
  engine.Send("protover 2\nnew\npost\nforce\nsetboard " + std::string(kMiddlegame));
  engine.Sync();
  size_t at = engine.Size();
  engine.Send("hint");
  engine.Sync();
  std::string said = engine.Since(at);
  ASSERT_EQ(said.rfind("Hint: ", 0), 0u) << said;
  EXPECT_NE(said.find("static evaluation of " + std::string(kMiddlegame).substr(0, 50)), std::string::npos) << said;

  engine.Send("level 0 10 0\ntime 3000\notim 3000");
  at = engine.Size();
  engine.Send("go");
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  engine.Sync();
  const std::string thought = engine.Since(at);
  // The final line comes right before the move: its second move is the
  // reply the engine expects.
  const std::vector<std::string> lines = SplitLines(thought.substr(0, thought.find("\nmove ")));
  const std::vector<std::string> final = SplitWords(lines.back());
  ASSERT_GE(final.size(), 6u) << thought;
  at = engine.Size();
  engine.Send("hint");
  engine.Sync();
  EXPECT_EQ(engine.Since(at).rfind("Hint: " + final[5] + "\n", 0), 0u) << thought << engine.Since(at);

  engine.Send("force\nsetboard " + std::string(kMatedBlack));
  engine.Sync();
  at = engine.Size();
  engine.Send("hint");
  engine.Sync();
  EXPECT_EQ(engine.Since(at).find("Hint"), std::string::npos) << engine.Since(at);
}

// While the engine ponders, thinks or analyses, the hint never disturbs the
// search: the reply it ponders on; after its move; the analysis' best move.
TEST(PlayLevers, HintDuringASearch) {
  XboardEngine engine;
  engine.Send("protover 2\nnew\npost\nhard\nforce\nsetboard " + std::string(kMiddlegame) + "\nlevel 0 10 0");
  engine.Send("time 3000\notim 3000\ngo");
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  ASSERT_TRUE(engine.WaitFor(" ("));  // a pondering line: the reply in brackets
  const size_t bracket = engine.process->Mark();
  ASSERT_TRUE(engine.WaitFor(")"));  // a line may arrive in pieces
  const std::string reply = engine.Output().substr(bracket, engine.Output().find(')', bracket) - bracket);
  size_t at = engine.Size();
  engine.Send("hint");
  ASSERT_TRUE(engine.WaitFor("Hint: "));
  ASSERT_TRUE(engine.WaitFor("\n"));
  EXPECT_NE(engine.Since(at).find("Hint: " + reply + "\n"), std::string::npos) << engine.Since(at);

  engine.Send("easy\nforce\nsetboard " + std::string(kMiddlegame));
  engine.Send("level 0 10 0\ntime 3000\notim 3000\ngo\nhint");
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  ASSERT_TRUE(engine.WaitFor("Hint: ", 20000));

  engine.Send("force\nsetboard " + std::string(kMiddlegame) + "\nanalyze");
  ASSERT_TRUE(engine.WaitFor("\n 5 "));
  at = engine.Size();
  engine.Send("hint");
  ASSERT_TRUE(engine.WaitFor("Hint: "));
  ASSERT_TRUE(engine.WaitFor("\n"));
  const std::string said = engine.Since(at);
  const std::string hint = said.substr(said.find("Hint: ") + 6, 4);
  // The analysis went on: it still shows its lines, with the hinted move
  // among the first moves it has shown.
  ASSERT_TRUE(engine.WaitFor("\n 9 "));
  engine.Send("exit");
  EXPECT_NE(engine.Output().find(" " + hint), std::string::npos);
}

// bk lists the book's moves with the share of the draws each wins, a line
// each starting with a blank, then an empty line.
TEST(PlayLevers, BookMovesWithTheirShares) {
  XboardEngine engine;
  book_test::WriteKeyFiles(engine.folder);
  engine.folder.Write(MAIN_BOOK_FILE, book_test::MainBookOf("e4! e5!\nd4! d5!\nc4! e5!\nNf3! d5!"));
  engine.Quit();
  engine.process = std::make_unique<EngineProcess>(engine.folder.Path());
  engine.quit = false;
  engine.Send("xboard\nprotover 2\nnew\nforce");
  engine.Sync();
  size_t at = engine.Size();
  engine.Send("bk");
  engine.Sync();
  std::string said = engine.Since(at);
  said = said.substr(0, said.find("static evaluation"));
  // The draw weighs the first lines most: 36, 16, 8 and 4 of the 64 values
  // the draw may take choose them.
  EXPECT_EQ(said, " e2e4 56%\n d2d4 25%\n c2c4 13%\n g1f3 6%\n\n");
  engine.Send("g2g3");
  engine.Sync();
  at = engine.Size();
  engine.Send("bk");
  engine.Sync();
  said = engine.Since(at);
  EXPECT_EQ(said.substr(0, said.find("static evaluation")), "\tno book moves\n\n");
}

}  // namespace
}  // namespace play_levers
