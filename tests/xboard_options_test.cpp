// The engine's options in xboard's syntax: the feature lines that fill the
// GUI's Engine Settings dialog with the current values, the option command
// with good and bad values, and what each option does.
#include <gtest/gtest.h>

#include <string>

#include "engine_process.h"
#include "xboard_engine.h"

namespace {

// The settings file gives the values the dialog starts with.
TEST(XboardOptions, FeatureLinesShowTheSettingsFileValues) {
  XboardEngine engine(
      "logfile=1\nkibitz=1\negtbcompressiontype=2\nanalysiswhite=1\nlimitstrength=1\nelo=1200\nbestbookmove=1\n");
  engine.Send("protover 2");
  EXPECT_TRUE(engine.WaitFor("feature exclude=1\n"
                             "feature option=\"Clear Hash -button\"\n"
                             "feature option=\"OwnBook -check 1\"\n"
                             "feature option=\"GaviotaTbCompression -spin 2 1 4\"\n"
                             "feature option=\"Move Overhead -spin 50 0 5000\"\n"
                             "feature option=\"MultiPV -spin 1 1 256\"\n"
                             "feature option=\"Trace Log -check 1\"\n"
                             "feature option=\"Kibitz -check 1\"\n"
                             "feature option=\"Analysis Scores From White -check 1\"\n"
                             "feature option=\"UCI_LimitStrength -check 1\"\n"
                             "feature option=\"UCI_Elo -spin 1200 1000 2000\"\n"
                             "feature option=\"Book File -file \"\n"
                             "feature option=\"Best Book Move -check 1\"\n"
                             "feature done=1\n"));
}

struct OptionLineCase {
  const char* name;
  const char* line;
  const char* answer;  // exactly what the engine prints; empty: nothing
};

const OptionLineCase kOptionLines[] = {
    {"SpinInRange", "option MultiPV=256", ""},
    {"NameInAnyCaseAndBlanksAround", "option  multipv = 2 ", ""},
    {"CheckOn", "option OwnBook=1", ""},
    {"Button", "option Clear Hash", ""},
    {"UnknownName", "option Frobnicate=1", "Error (no option named Frobnicate): option Frobnicate=1\n"},
    {"NoName", "option", "Error (no option named (none)): option\n"},
    {"OptionOfTheOtherProtocol", "option Threads=2", "Error (no option named Threads): option Threads=2\n"},
    {"SpinBelowRange", "option MultiPV=0", "Error (MultiPV takes a number from 1 to 256): option MultiPV=0\n"},
    {"SpinAboveRange", "option Move Overhead=5001",
     "Error (Move Overhead takes a number from 0 to 5000): option Move Overhead=5001\n"},
    {"SpinNotANumber", "option GaviotaTbCompression=best",
     "Error (GaviotaTbCompression takes a number from 1 to 4): option GaviotaTbCompression=best\n"},
    {"SpinWithoutValue", "option MultiPV", "Error (MultiPV takes a number from 1 to 256): option MultiPV\n"},
    {"CheckOutOfRange", "option Kibitz=2", "Error (Kibitz takes 0 or 1): option Kibitz=2\n"},
    {"CheckAsWord", "option Trace Log=true", "Error (Trace Log takes 0 or 1): option Trace Log=true\n"},
    {"ButtonWithValue", "option Clear Hash=1", "Error (Clear Hash takes no value): option Clear Hash=1\n"},
};

class OptionLines : public testing::TestWithParam<OptionLineCase> {};

TEST_P(OptionLines, AreTakenOrRefused) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  const Transcript t = RunEngine(folder.Path(), std::string("xboard\n") + GetParam().line + "\nquit\n");
  EXPECT_EQ(t.status, 0);
  const std::string tail = "Tablebase info not available\n\n> ";
  const size_t at = t.output.rfind(tail);
  ASSERT_NE(at, std::string::npos) << t.output;
  EXPECT_EQ(t.output.substr(at + tail.size()), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(XboardOptions, OptionLines, testing::ValuesIn(kOptionLines),
                         [](const testing::TestParamInfo<OptionLineCase>& info) { return info.param.name; });

// A refused value leaves the option as it was: the dialog shows the old one.
TEST(XboardOptions, ValuesShowInTheFeatureLinesAndBadOnesChangeNothing) {
  XboardEngine engine;
  engine.Send("option MultiPV=7");
  engine.Send("option MultiPV=0");
  engine.Send("option Move Overhead=300");
  engine.Send("option OwnBook=0");
  engine.Send("option OwnBook=5");
  engine.Send("protover 2");
  EXPECT_TRUE(engine.WaitFor("feature option=\"OwnBook -check 0\"\n"));
  EXPECT_TRUE(engine.WaitFor("feature option=\"Move Overhead -spin 300 0 5000\"\n"
                             "feature option=\"MultiPV -spin 7 1 256\"\n"));
}

// The log starts with the option and ends with it: one file with just the
// lines between.
TEST(XboardOptions, TraceLogStartsAndEnds) {
  XboardEngine engine;
  engine.Send("perft 1");
  engine.Send("option Trace Log=1");
  engine.Send("eval");
  engine.Send("option Trace Log=0");
  engine.Send("perft 2");
  const std::string log = engine.Log();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.find("> Received eval\n"), std::string::npos) << log;
  EXPECT_NE(log.find("> Received option Trace Log=0\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("perft"), std::string::npos) << log;
}

TEST(XboardOptions, TraceLogFromTheSettingsFileEnds) {
  XboardEngine engine("logfile=1\n");
  engine.Send("option Trace Log=0");
  engine.Send("perft 2");
  const std::string log = engine.Log();
  EXPECT_NE(log.find("> Received option Trace Log=0\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("perft"), std::string::npos) << log;
}

// Kibitz lines for a chess server come and go with the option.
TEST(XboardOptions, KibitzLinesFollowTheOption) {
  XboardEngine off("kibitz=1\n");
  off.Send("option Kibitz=0");
  off.Send("result 1-0");
  off.Sync();
  EXPECT_EQ(off.Output().find("tellics kibitz Good Game!"), std::string::npos);
  XboardEngine on;
  on.Send("option Kibitz=1");
  on.Send("result 1-0");
  EXPECT_TRUE(on.WaitFor("tellics kibitz Good Game!\n"));
}

// The time kept back for the GUI bounds how long the engine may think: with
// a 3-second clock, 3000 - 2850 - 3000/32 ms are left.
TEST(XboardOptions, MoveOverheadBoundsTheHardLimit) {
  XboardEngine engine("logfile=1\n");
  engine.Send("option Move Overhead=2850");
  engine.Send("new");
  engine.Send("level 0 1 0");
  engine.Send("time 300");
  engine.Send("go");
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  EXPECT_NE(engine.Log().find("< budget 16 ms, hard limit 57 ms, clock 3000 ms"), std::string::npos);
}

// The tablebases start again with the scheme: Debian's gtb4 folder holds
// files of scheme 4 only.
TEST(XboardOptions, TablebaseSchemeStartsTheTablesAgain) {
  XboardEngine engine("egtbfolder=/usr/share/gaviotatb/gtb4\n");
  engine.Send("option GaviotaTbCompression=1");
  EXPECT_TRUE(engine.WaitFor("no tablebases in /usr/share/gaviotatb/gtb4\n"));
  engine.Send("option GaviotaTbCompression=4");
  EXPECT_TRUE(engine.WaitFor(
      "tablebases in /usr/share/gaviotatb/gtb4 only for three pieces: not used without the five-piece ones\n"));
}

// Clear Hash acts at once when the engine is idle.
TEST(XboardOptions, ClearHashWhenIdleClearsAtOnce) {
  XboardEngine engine("logfile=1\n");
  engine.Send("option Clear Hash");
  engine.Send("eval");
  const std::string log = engine.Log();
  const size_t asked = log.find("> Received option Clear Hash\n");
  ASSERT_NE(asked, std::string::npos) << log;
  EXPECT_LT(log.find("< hash table cleared\n", asked), log.find("> Received eval", asked)) << log;
}

}  // namespace
