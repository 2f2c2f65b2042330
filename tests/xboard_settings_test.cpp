// xboard's common engine settings as a GUI sends them (memory, cores,
// egtpath), their bad values, and what they do while the engine thinks,
// ponders or analyses: the table and the tablebases never change under a
// running search, an analysis starts again to take them at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine_process.h"
#include "xboard_engine.h"

namespace {

// Output after start-up (everything from the first prompt on).
std::string OutputAfterStartup(const std::string& output) {
  const std::string selfTestEnd = "5-man (KPPKP) test -- 8/3p4/3k4/8/8/8/2P1P3/4K3 b - - 0 1\nTablebase info not available\n\n";
  const size_t at = output.find(selfTestEnd);
  return at == std::string::npos ? output : output.substr(at + selfTestEnd.size());
}

// What the engine says to these lines after start-up, up to its end.
std::string Answers(const std::string& input) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  const Transcript t = RunEngine(folder.Path(), input);
  EXPECT_EQ(t.status, 0);
  return OutputAfterStartup(t.output);
}

// The table starts at 1 MB. 6 gives 4 and 64 stays 64, as hashsize= has it:
// only a new size makes a new table.
TEST(XboardSettings, MemoryMakesANewTableOnlyForANewSize) {
  EXPECT_EQ(Answers("xboard\nmemory 1\nmemory 4\nmemory 4\nmemory 6\nmemory 100\nmemory 64\n"),
            "> allocating hash table of 4194304 (4MB) size\n"
            "allocating hash table of 67108864 (64MB) size\n");
}

// Beyond the largest table: the largest, and the engine says so.
TEST(XboardSettings, MemoryBeyondTheLargestTableIsCapped) {
  const std::string out = Answers("xboard\nmemory 99999999\n");
  EXPECT_EQ(out.rfind("> memory 99999999 gives no table from 1 to 2048 MB, using 2048 MB\n", 0), 0u) << out;
}

struct RefusalCase {
  const char* name;
  const char* line;
  const char* error;
};

const RefusalCase kRefusals[] = {
    {"MemoryZero", "memory 0", "Error (memory takes a size in MB, at least 1): memory 0\n"},
    {"MemoryNegative", "memory -64", "Error (memory takes a size in MB, at least 1): memory -64\n"},
    {"MemoryNotANumber", "memory lots", "Error (memory takes a size in MB, at least 1): memory lots\n"},
    {"MemoryMissing", "memory", "Error (memory takes a size in MB, at least 1): memory\n"},
    {"MemoryTwoNumbers", "memory 4 8", "Error (memory takes a size in MB, at least 1): memory 4 8\n"},
    {"CoresZero", "cores 0", "Error (cores takes a number from 1 to 256): cores 0\n"},
    {"CoresTooMany", "cores 257", "Error (cores takes a number from 1 to 256): cores 257\n"},
    {"CoresNotANumber", "cores all", "Error (cores takes a number from 1 to 256): cores all\n"},
    {"CoresMissing", "cores", "Error (cores takes a number from 1 to 256): cores\n"},
    {"EgtpathOtherType", "egtpath nalimov /tb", "Error (only gaviota tablebases are known): egtpath nalimov /tb\n"},
    {"EgtpathWithoutFolder", "egtpath gaviota", "Error (egtpath needs a type and a folder): egtpath gaviota\n"},
    {"EgtpathAlone", "egtpath", "Error (egtpath needs a type and a folder): egtpath\n"},
};

class SettingRefusals : public testing::TestWithParam<RefusalCase> {};

// The Error line and nothing else: no new table, no tablebase restart.
TEST_P(SettingRefusals, AnswerWithAnErrorAndChangeNothing) {
  EXPECT_EQ(Answers(std::string("xboard\n") + GetParam().line + "\n"), std::string("> ") + GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(XboardSettings, SettingRefusals, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

struct TablebaseFolderCase {
  const char* name;
  const char* line;
  const char* said;
};

// Debian's tables hold three pieces only: they answer, but the engine uses
// tables only with the five-piece ones, as at start-up.
const TablebaseFolderCase kFolders[] = {
    {"DebianThreePieceTables", "egtpath gaviota /usr/share/gaviotatb/gtb4",
     "tablebases in /usr/share/gaviotatb/gtb4 only for three pieces: not used without the five-piece ones\n"},
    {"NoSuchFolder", "egtpath gaviota /no/such/folder", "no tablebases in /no/such/folder\n"},
    {"BlanksInTheFolderName", "egtpath gaviota   /no such/folder  ", "no tablebases in /no such/folder\n"},
    {"TypeInCapitals", "egtpath Gaviota /no/such/folder", "no tablebases in /no/such/folder\n"},
};

class TablebaseFolders : public testing::TestWithParam<TablebaseFolderCase> {};

// The library starts again at once, says what it found, and the engine
// plays on.
TEST_P(TablebaseFolders, StartTheTablebasesAgainAtOnce) {
  XboardEngine engine;
  engine.Send(GetParam().line);
  EXPECT_TRUE(engine.WaitFor(GetParam().said));
  engine.Send("setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  engine.Send("go");
  EXPECT_TRUE(engine.WaitFor("\nmove "));
  const std::string out = OutputAfterStartup(engine.Output());
  EXPECT_EQ(out.rfind(std::string("> ") + GetParam().said, 0), 0u) << out;
}

INSTANTIATE_TEST_SUITE_P(XboardSettings, TablebaseFolders, testing::ValuesIn(kFolders),
                         [](const testing::TestParamInfo<TablebaseFolderCase>& info) { return info.param.name; });

// A table the memory cannot hold: the old one stays, and a size that fits
// still comes. The 64-bit engine gets 1 GB of address space, the 32-bit
// Linux one 1.5 GB (a 32-bit program on a 64-bit system has 4 GB, room for
// the whole table). The emulator that runs it where the machine cannot
// cannot start under such a limit; it is given a guest address space of
// 1.5 GB instead. A 32-bit Windows engine has no 2 GB in one piece anyway.
TEST(XboardSettings, ATableThatCannotBeHadKeepsTheOldOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
#endif
  const bool bits32 = sizeof(void*) == 4;
  const bool emulated = bits32 && *THARLEN_EMULATOR;
  const bool ownEngine = std::getenv("THARLEN_TEST_ENGINE") == nullptr;
  if (emulated) setenv("QEMU_RESERVED_VA", "0x60000000", 1);
  XboardEngine engine("", !bits32 ? 1LL << 30 : emulated || !ownEngine ? 0 : 0x60000000LL);
  if (emulated) unsetenv("QEMU_RESERVED_VA");
  engine.Send("memory 2048");
  engine.Send("memory 4");
  engine.Send("new");
  engine.Send("go");
  EXPECT_TRUE(engine.WaitFor("Error (no memory for a table of 2048 MB, keeping 1 MB): memory\n"
                             "allocating hash table of 4194304 (4MB) size\n"));
  EXPECT_TRUE(engine.WaitFor("\nmove "));
}

// ---- While a search runs ---------------------------------------------------------------

// The changes that wait for the search, sent while it runs. (A new thread
// count would start a ponder search again: it is sent only where the
// search keeps running.)
void SendWaitingChanges(XboardEngine& engine, bool withCores = true) {
  engine.Send("memory 4");
  engine.Send("option Clear Hash");
  engine.Send("egtpath gaviota /no/such/folder");
  if (withCores) engine.Send("cores 2");
  engine.Send("option MultiPV=3");
}

// In the log: nothing of the waiting changes between `asked` and `ended`,
// and all of them after it.
void ExpectAppliedAfter(const std::string& log, const std::string& asked, const std::string& ended) {
  const size_t askedAt = log.find(asked);
  ASSERT_NE(askedAt, std::string::npos) << log;
  const size_t endedAt = log.find(ended, askedAt);
  ASSERT_NE(endedAt, std::string::npos) << log;
  for (const char* change : {"allocating hash table of 4194304 (4MB) size\n", "< hash table cleared\n",
                             "no tablebases in /no/such/folder\n"}) {
    EXPECT_GT(log.find(change, askedAt), endedAt) << change << " in\n" << log.substr(askedAt);
    EXPECT_NE(log.find(change, endedAt), std::string::npos) << change << " in\n" << log.substr(askedAt);
  }
}

TEST(XboardSettings, ThinkingKeepsTableAndTablebasesUntilItMoves) {
  XboardEngine engine("logfile=1\n");
  engine.Send("new");
  engine.Send("level 0 10 0");
  engine.Send("time 60000");
  engine.Send("go");
  ASSERT_TRUE(engine.WaitFor("\n 4 "));  // a search line: the engine thinks
  SendWaitingChanges(engine);
  engine.Send("?");
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  EXPECT_TRUE(engine.WaitFor("no tablebases in /no/such/folder\n"));
  engine.Sync();
  ExpectAppliedAfter(engine.Log(), "> Received memory 4", "< move ");
}

// A ponder search runs on until the GUI's next command ends it; the changes
// wait for it. exclude and include act on the position the GUI has, with
// the opponent to move, not on the predicted reply's.
TEST(XboardSettings, PonderingKeepsTableAndTablebasesUntilTheSearchEnds) {
  XboardEngine engine("logfile=1\n");
  engine.Send("new");
  engine.Send("hard");
  engine.Send("level 0 10 0");
  engine.Send("time 3000");
  engine.Send("go");
  ASSERT_TRUE(engine.WaitFor("\nmove "));
  ASSERT_TRUE(engine.WaitFor(") "));  // a line of the ponder search: its predicted reply in brackets
  const size_t pondering = engine.Size();
  SendWaitingChanges(engine, false);
  engine.Send("exclude e7e5");  // Black's move: legal in the GUI's position
  engine.Send("exclude e2e4");  // White's: not
  engine.Sync();
  const std::string during = engine.Since(pondering);
  EXPECT_NE(during.find("eval command not handled while engine is thinking\n"), std::string::npos) << during;
  EXPECT_NE(during.find("Illegal move: e2e4\n"), std::string::npos) << during;
  EXPECT_EQ(during.find("Illegal move: e7e5"), std::string::npos) << during;
  EXPECT_EQ(during.find("allocating"), std::string::npos) << during;
  EXPECT_EQ(during.find("tablebases"), std::string::npos) << during;
  engine.Send("force");  // the ponder search ends
  EXPECT_TRUE(engine.WaitFor("allocating hash table of 4194304 (4MB) size\n"));
  EXPECT_TRUE(engine.WaitFor("no tablebases in /no/such/folder\n"));
  engine.Sync();
  ExpectAppliedAfter(engine.Log(), "> Received memory 4", "Engine holding...\n");
}

struct RestartCase {
  const char* name;
  const char* before;  // sent before analyze; empty: nothing
  const char* line;    // sent during the analysis
};

const RestartCase kRestarts[] = {
    {"Memory", "", "memory 4"},
    {"Egtpath", "", "egtpath gaviota /no/such/folder"},
    {"ClearHash", "", "option Clear Hash"},
    {"TablebaseScheme", "", "option GaviotaTbCompression=2"},
    {"MultiPV", "", "option MultiPV=4"},
    {"Exclude", "", "exclude e2e4"},
    {"Include", "exclude e2e4", "include e2e4"},
    {"IncludeAll", "exclude d2d4", "include all"},
};

class AnalysisRestarts : public testing::TestWithParam<RestartCase> {};

// The analysis goes back to depth 1 with the change, and leaves with exit.
TEST_P(AnalysisRestarts, ForAChangeItShows) {
  XboardEngine engine;
  engine.Send("new");
  engine.Send("force");
  if (*GetParam().before) engine.Send(GetParam().before);
  engine.Send("analyze");
  ASSERT_TRUE(engine.WaitFor("\n 5 "));
  engine.Send(GetParam().line);
  EXPECT_TRUE(engine.WaitFor("\n 1 ")) << engine.Output();
  engine.Send("exit");
  engine.Send("eval");
  EXPECT_TRUE(engine.WaitFor("static evaluation of "));
}

INSTANTIATE_TEST_SUITE_P(XboardSettings, AnalysisRestarts, testing::ValuesIn(kRestarts),
                         [](const testing::TestParamInfo<RestartCase>& info) { return info.param.name; });

}  // namespace
