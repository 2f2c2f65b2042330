// Start-up: the settings file, the log, and reading command lines from a pipe.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/inifile.h"
#include "engine_process.h"
#include "search/search.h"

namespace {

// One row of the rounding table. Here clamped means that the rounded size fell outside 1 to 2048
// MB, not merely that rounding changed the value: 100 becomes 64 without counting as clamped.
struct HashSizeCase {
  long long value;
  int megabytes;
  bool clamped;
};

// A power of two within range stays as it is, while other sizes come down to a smaller power: 100
// gives 64, and 129 gives 64 rather than 128. The range applies to the rounded size, so 4097 comes
// down to 2048 unclamped, whereas 4096, itself a power of two, has to be clamped to 2048.
TEST(Settings, HashSizeRounding) {
  const HashSizeCase kCases[] = {
      {100, 64, false},  {128, 128, false},  {129, 64, false},   {65, 32, false},   {3, 1, false},
      {1, 1, false},     {2, 2, false},      {2049, 1024, false}, {4097, 2048, false}, {2048, 2048, false},
      {0, 1, true},      {-5, 1, true},      {4096, 2048, true}, {99999999999LL, 2048, true},
  };
  for (const HashSizeCase& c : kCases) {
    // Neither expected value is -1, so a call that leaves the flag unwritten fails the check
    // below.
    int clamped = -1;
    EXPECT_EQ(HashSizeMegabytes(c.value, &clamped), c.megabytes) << c.value;
    EXPECT_EQ(clamped, c.clamped ? 1 : 0) << c.value;
  }
}

// Runs the engine on the given settings with quit as its only command, so the output is just what
// start-up and shutdown print. The caller owns the folder and can still look at the files the run
// left there. A bad exit status fails the test but the output is returned all the same.
std::string StartAndQuit(const std::string& ini, TempFolder& folder) {
  folder.Write("Tharlen.ini", ini);
  const Transcript t = RunEngine(folder.Path(), "quit\n");
  EXPECT_EQ(t.status, 0);
  return t.output;
}

struct IniCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  const char* ini;
  const char* expected;  // a line the start-up output must hold
};

// Sizes are checked in bytes as well as megabytes: 64 * 1048576 = 67108864. A row that expects 128
// MB without asking for it shows the default, which is how the key with a blank before its equals
// sign proves to be ignored. The rows with two lines for one key show that a refused value keeps
// the last good one, 4 threads for instance, and not the default.
const IniCase kIniCases[] = {
    {"HundredGivesSixtyFour", "hashsize=100\n", "allocating hash table of 67108864 (64MB) size\n"},
    {"PowerOfTwoStays", "hashsize=128\n", "allocating hash table of 134217728 (128MB) size\n"},
    {"KeysIgnoreCase", "HASHSIZE=2\n", "allocating hash table of 2097152 (2MB) size\n"},
    {"LastLineWins", "hashsize=4\nhashsize=2\n", "allocating hash table of 2097152 (2MB) size\n"},
    {"LeadingBlanks", "hashsize=   8\n", "allocating hash table of 8388608 (8MB) size\n"},
    {"BlankBeforeEqualsIsNoKey", "hashsize =2\n", "allocating hash table of 134217728 (128MB) size\n"},
    {"ZeroIsBroughtIntoRange", "hashsize=0\n",
     "hashsize=0 gives no table from 1 to 2048 MB, using 1 MB\n"},
    {"NegativeIsBroughtIntoRange", "hashsize=-64\n",
     "hashsize=-64 gives no table from 1 to 2048 MB, using 1 MB\n"},
    {"CommentsAreIgnored", "# my settings\n; hashsize=4\nhashsize=1\n", "allocating hash table of 1048576 (1MB) size\n"},
    {"NoThreads", "threads=0\n", "Error (threads takes a number from 1 to 256, keeping 1): threads=0\n"},
    {"TooManyThreads", "threads=4\nthreads=257\n",
     "Error (threads takes a number from 1 to 256, keeping 4): threads=257\n"},
    {"ThreadsNotANumber", "Threads=all \n", "Error (threads takes a number from 1 to 256, keeping 1): Threads=all\n"},
    // The probing library knows schemes 1 to 4 only.
    {"UnknownTablebaseScheme", "egtbcompressiontype=2\negtbcompressiontype=99\n",
     "Error (egtbcompressiontype takes a number from 1 to 4, keeping 2): egtbcompressiontype=99\n"},
};

class IniFile : public testing::TestWithParam<IniCase> {};

// Looks for the expected line anywhere in the output, so other start-up lines may come before or
// after it.
TEST_P(IniFile, Setting) {
  TempFolder folder;
  const std::string output = StartAndQuit(GetParam().ini, folder);
  EXPECT_NE(output.find(GetParam().expected), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Settings, IniFile, testing::ValuesIn(kIniCases),
                         [](const testing::TestParamInfo<IniCase>& info) { return info.param.name; });

TEST(Settings, OutOfRangeSizeIsReportedBeforeTheBanner) {
  TempFolder folder;
  const std::string output = StartAndQuit("hashsize=0\n", folder);
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // output begins with the message, followed by an empty line and the banner's rule.
  EXPECT_EQ(output.rfind("hashsize=0 gives no table from 1 to 2048 MB, using 1 MB\n\n-----", 0), 0u) << output;
  EXPECT_NE(output.find("allocating hash table of 1048576 (1MB) size\n"), std::string::npos);
}

// The value must be 1 to turn the log on: yes does not count, though the key may be in capitals.
// Each round has a fresh folder, so a log from an earlier round cannot be counted.
TEST(Settings, LogFileOnlyForOne) {
  for (const char* ini : {"logfile=1\nhashsize=1\n", "LOGFILE=1\nhashsize=1\n", "logfile=yes\nhashsize=1\n",
                          "logfile=0\nhashsize=1\n"}) {
    TempFolder folder;
    StartAndQuit(ini, folder);
    // Takes the expectation from the text itself. Only a logfile line is followed by hashsize, so
    // the 1 in hashsize=1, which stands last, never matches.
    const bool on = std::string(ini).find("=1\nhash") != std::string::npos;
    const auto logs = folder.List("logs");
    EXPECT_EQ(logs.size(), on ? 1u : 0u) << ini;
    if (on && logs.size() == 1) {
      EXPECT_EQ(logs[0].rfind("Tharlen-", 0), 0u);
      EXPECT_EQ(logs[0].substr(logs[0].size() - 4), ".log");
    }
  }
}

// A settings line too long to read is skipped whole: its tail is no setting.
TEST(Settings, LongLineIsSkippedWhole) {
  TempFolder folder;
  // The long line is a comment that ends in logfile=1. A reader that took the rest of a cut line
  // for a new one would turn the log on. The hashsize=2 after it shows that reading goes on with
  // the next line.
  const std::string output = StartAndQuit("hashsize=1\n# " + std::string(300, '-') + "logfile=1\nhashsize=2\n", folder);
  EXPECT_NE(output.find("Error (line too long): Tharlen.ini line 2\n"), std::string::npos) << output;
  EXPECT_NE(output.find("allocating hash table of 2097152 (2MB) size\n"), std::string::npos) << output;
  EXPECT_TRUE(folder.List("logs").empty());
}

// A binary file is no settings file: the reading stops at the first zero
// byte, lines of any length before it, and says so once.
TEST(Settings, ZeroByteEndsTheReading) {
  TempFolder folder;
  // The literal is split because E is a hex digit and would otherwise be read as part of the
  // escape. The length is given since the text holds zero bytes: nine bytes are written out and
  // the tenth is the literal's own terminator. The 300 bytes after the line end would bring a line
  // too long error if the reading went on.
  const std::string binary = std::string("\x7f" "ELF\x02\x01\x01\0\0", 10) + "\n" + std::string(300, '\x90') + "\n";
  const std::string output = StartAndQuit("hashsize=2\n" + binary + "hashsize=4\n", folder);
  EXPECT_NE(output.find("Error (a zero byte: not text, nothing more is read): Tharlen.ini line 2\n"),
            std::string::npos) << output;
  EXPECT_EQ(output.find("line too long"), std::string::npos) << output;
  // The size set before the zero byte holds, and the hashsize=4 behind it is never read.
  EXPECT_NE(output.find("allocating hash table of 2097152 (2MB) size\n"), std::string::npos) << output;
}

// A folder named Tharlen.ini is no settings file: the engine says so and
// starts with its defaults.
TEST(Settings, FolderNamedLikeTheSettingsFile) {
  TempFolder folder;
  // Fatal on failure, since without the folder the run would only show what happens when there are
  // no settings.
  ASSERT_EQ(mkdir((folder.Path() + "/Tharlen.ini").c_str(), 0777), 0);
  const Transcript t = RunEngine(folder.Path(), "quit\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(t.output.rfind("Error (a folder, not a settings file): Tharlen.ini\n\n-----", 0), 0u) << t.output;
  EXPECT_EQ(t.output.find("not found"), std::string::npos) << t.output;
  EXPECT_NE(t.output.find("allocating hash table of 134217728 (128MB) size\n"), std::string::npos) << t.output;
}

// A file named logs stands where the folder would go: no log can be written
// there, whoever runs the engine. The engine says so once and plays on.
TEST(Settings, UnwritableLogFolderCostsOnlyTheLog) {
  TempFolder folder;
  folder.Write("logs", "not a folder\n");
  folder.Write("Tharlen.ini", QuickIni("logfile=1\n"));
  const Transcript t = RunEngine(folder.Path(), "xboard\nprotover 2\nperft 2\neval\nquit\n");
  EXPECT_EQ(t.status, 0);
  const std::string message = "Unable to write the log file logs/Tharlen-";
  const size_t at = t.output.find(message);
  ASSERT_NE(at, std::string::npos) << t.output;
  // Searching on from just past the first message finds a second one, if there is one.
  EXPECT_EQ(t.output.find(message, at + 1), std::string::npos) << t.output;
  // Both searches start at the message, so the first .log after it must be the one that carries
  // this ending.
  EXPECT_EQ(t.output.find(".log, going on without a log\n", at), t.output.find(".log", at)) << t.output;
  EXPECT_NE(t.output.find("feature done=1\n"), std::string::npos) << t.output;
  // White has 20 first moves and Black 20 replies to each, which makes 400.
  EXPECT_NE(t.output.find("perft 2 = 400 in time "), std::string::npos) << t.output;
  EXPECT_NE(t.output.find("static evaluation of "), std::string::npos) << t.output;
  EXPECT_EQ(folder.Read("logs"), "not a folder\n");
}

// The folder name ends at the first blank or the line end.
TEST(Settings, TablebaseFolderUpToFirstBlank) {
  for (const char* line : {"egtbfolder=/no/such/tb\n", "egtbfolder=/no/such/tb extra words\n",
                           "egtbfolder=/no/such/tb\r\n"}) {
    TempFolder folder;
    folder.Write("Tharlen.ini", std::string("hashsize=1\n") + line);
    // The buffer is a global of the test process, so it is emptied first; otherwise the name read
    // in one round could make the next one pass.
    szTablebaseFolder[0] = 0;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // ReadIniFile runs inside the test process here and takes no path, so the working folder has
    // to be the one that holds the settings file. It is changed back before the temporary folder
    // goes out of scope.
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    // The hashsize line in the file can change this global, so it is saved and put back for the
    // tests that run later in the same process.
    const u32 entries = nHashEntries;
    ReadIniFile();
    nHashEntries = entries;
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_STREQ(szTablebaseFolder, "/no/such/tb") << line;
  }
  szTablebaseFolder[0] = 0;
}

// Input arrives however the pipe delivers it; lines are what count.
TEST(Input, LinesThatArriveTogetherAreBothHandled) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  EngineProcess engine(folder.Path());
  // Three commands go out in one call, the last without a line end of its own because Send adds
  // one. A reader that handled one line per read would leave perft waiting.
  engine.Send("xboard\nprotover 2\nperft 1");
  EXPECT_TRUE(engine.WaitFor("feature done=1\n"));
  EXPECT_TRUE(engine.WaitFor("perft 1 = 20 in time "));
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

// Lines of any length up to a megabyte (1,048,576 characters) are commands;
// a longer one is no command: it is dropped whole, with one error line, and
// a command hidden in its tail never acts.
struct LongLineCase {
  const char* name;
  std::string line;  // sent after new and force, without its line end
  bool moved;        // e2e4 was played
  bool refused;      // the line was too long
};

// 1 << 20 is 1,048,576, counted without the line end; a carriage return before the line end does
// not count either, as a row below checks.
constexpr size_t kLongestLine = 1 << 20;

// Fills the middle with blanks so that the whole is exactly length characters: e2e4 padded to 256
// gets 252 of them. The length must not be less than head and tail together, because the unsigned
// subtraction would wrap round to a huge count.
std::string Padded(const std::string& head, size_t length, const std::string& tail = "") {
  return head + std::string(length - head.size() - tail.size(), ' ') + tail;
}

// The first row is 260 characters long, with the move after character 255, so a reader with a
// buffer of about 256 would play it as a command of its own. The rows around the limit differ by
// one character, and the last hides one move at the head and another in the tail, of which neither
// may act.
const LongLineCase kLongLines[] = {
    {"NameWithAMoveInItsTail", "name " + std::string(250, 'x') + " e2e4", false, false},
    {"MoveWithBlanksUpTo256", Padded("e2e4", 256), true, false},
    {"MoveWithBlanksUpToTheLongest", Padded("e2e4", kLongestLine), true, false},
    {"MoveWithBlanksUpToTheLongestAndCarriageReturn", Padded("e2e4", kLongestLine) + "\r", true, false},
    {"MoveWithBlanksOneTooLong", Padded("e2e4", kLongestLine + 1), false, true},
    {"FarTooLong", "e2e4 " + std::string(3 * kLongestLine, 'y') + " e7e5", false, true},
};

class LongLines : public testing::TestWithParam<LongLineCase> {};

TEST_P(LongLines, DroppedWhole) {
  const LongLineCase& c = GetParam();
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  // The script has no quit, so the engine must also end with status 0 when its input runs out.
  // After force it makes no reply of its own, and eval shows the position that the line left
  // behind.
  const Transcript t = RunEngine(folder.Path(), "xboard\nnew\nforce\n" + c.line + "\neval\n");
  EXPECT_EQ(t.status, 0);
  const std::string after = c.moved ? "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 0"
                                    : "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0";
  EXPECT_NE(t.output.find("static evaluation of " + after + " = "), std::string::npos) << t.output;
  const size_t error = t.output.find("Error (line too long): ");
  EXPECT_EQ(error != std::string::npos, c.refused) << t.output;
  if (error != std::string::npos) {
    EXPECT_EQ(t.output.find("Error (line too long)", error + 1), std::string::npos);
  }
  // A piece of a cut line taken for a command could show up as an illegal move even where the
  // board stays the same.
  EXPECT_EQ(t.output.find("Illegal move"), std::string::npos) << t.output;
}

INSTANTIATE_TEST_SUITE_P(Input, LongLines, testing::ValuesIn(kLongLines),
                         [](const testing::TestParamInfo<LongLineCase>& info) { return info.param.name; });

// A too long line that arrives in pieces, slowly, goes just the same; the
// next line is a command again.
TEST(Input, LongLineArrivingInPiecesIsDroppedWhole) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  EngineProcess engine(folder.Path());
  engine.Send("xboard");
  engine.Send("new");
  engine.Send("force");
  const std::string line = "name " + std::string(kLongestLine, 'x') + " e2e4";
  // Rounded up so that the loop sends eight pieces and no ninth: the line has 1,048,586
  // characters, which gives pieces of 131,074 and a slightly shorter last one.
  const size_t piece = line.size() / 8 + 1;
  for (size_t at = 0; at < line.size(); at += piece) {
    ASSERT_TRUE(engine.Write(line.substr(at, piece)));
    // The pause lets the engine read each piece before the next arrives, so the line is put
    // together over several reads.
    usleep(20000);
  }
  // Write sends the pieces without a line end; this empty Send supplies it and so finishes the
  // long line.
  engine.Send("");
  engine.Send("d2d4");
  engine.Send("eval");
  EXPECT_TRUE(engine.WaitFor("Error (line too long): name\n"));
  // Only d2d4 has been played. Had the e2e4 in the tail acted, it would be Black's turn and d2d4
  // would not be legal.
  EXPECT_TRUE(engine.WaitFor("static evaluation of rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 0"));
  engine.Send("quit");
  EXPECT_EQ(engine.WaitExit(), 0);
}

TEST(Input, EmptyAndBlankLines) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni("logfile=1\n"));
  const Transcript t = RunEngine(folder.Path(), "xboard\n\n   \n\t\nquit\n");
  EXPECT_EQ(t.output.find("Illegal"), std::string::npos);
  const std::string log = ReadTheLog(folder);
  ASSERT_FALSE(log.empty());
  // An empty line is not even logged as received, while lines of blanks or a tab are logged but go
  // no further.
  EXPECT_EQ(log.find("> Received \n"), std::string::npos) << log;
  EXPECT_NE(log.find("> Received    \n"), std::string::npos) << log;
  EXPECT_NE(log.find("> Received \t\n"), std::string::npos) << log;
  // Only xboard and quit reach the handler.
  size_t handled = 0;
  for (size_t at = log.find("Handling Command"); at != std::string::npos; at = log.find("Handling Command", at + 1)) {
    ++handled;
  }
  EXPECT_EQ(handled, 2u) << log;
}

TEST(Input, EndOfInputEndsTheEngineLikeQuit) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni("logfile=1\n"));
  EngineProcess engine(folder.Path());
  engine.Send("xboard");
  engine.Send("new");
  // No quit is sent: the closed pipe alone must end the engine, with status 0.
  engine.CloseInput();
  EXPECT_EQ(engine.WaitExit(5000), 0);
  // The log was closed in order: everything up to the end is in it.
  EXPECT_NE(ReadTheLog(folder).find("< Finished new\n"), std::string::npos);
}

TEST(Input, EndOfInputDuringASearchEndsTheEngine) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  EngineProcess engine(folder.Path());
  engine.Send("xboard");
  engine.Send("analyze");
  // Waits for output from the search, so that the input closes while it is running and not before
  // it has begun.
  ASSERT_TRUE(engine.WaitFor(" 3 "));
  engine.CloseInput();
  EXPECT_EQ(engine.WaitExit(10000), 0);
}

TEST(Input, WindowsLineEndsReadAsPlainOnes) {
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni());
  // The carriage return sticks to the last field of the position, the one most easily spoiled by
  // it. The reply prints 0 0 where 0 1 was sent.
  const Transcript t = RunEngine(folder.Path(), "xboard\r\nsetboard 8/8/8/8/8/8/8/K6k w - - 0 1\r\neval\r\n");
  EXPECT_NE(t.output.find("static evaluation of 8/8/8/8/8/8/8/K6k w - - 0 0 = "), std::string::npos) << t.output;
}

}  // namespace

namespace {

// "tharlen bench [depth]": a line for each position, then the totals; a
// depth out of range is refused with the usage.
TEST(CommandLine, BenchPrintsEachPositionAndTheTotal) {
  TempFolder folder;
  EngineProcess bench(folder.Path(), {"bench", "3"});
  EXPECT_EQ(bench.WaitExit(60000), 0);
  const std::string& out = bench.Output();
  int positions = 0;
  // The first search also finds a position line at the very start of the output, which has no line
  // end before it; the later ones count only at the start of a line.
  for (size_t at = out.find("position "); at != std::string::npos; at = out.find("\nposition ", at + 1)) ++positions;
  EXPECT_EQ(positions, 8) << out;
  unsigned long long nodes = 0, nps = 0;
  // Starts looking two characters from the end to step over the final line end, so the line end
  // found is the one before the last line, and adding one gives that line's first character.
  const size_t last = out.rfind('\n', out.size() - 2) + 1;
  EXPECT_EQ(std::sscanf(out.c_str() + last, "%llu nodes %llu nps\n", &nodes, &nps), 2) << out;
  EXPECT_GT(nodes, 0u);
  EXPECT_EQ(out.find("Tharlen.ini"), std::string::npos) << out;  // no settings read
}

TEST(CommandLine, BenchRefusesADepthOutOfRange) {
  // 0 and 21 lie just outside the range on either side, and deep is no number; each must end with
  // status 2 and the usage line.
  for (const char* depth : {"0", "21", "deep"}) {
    TempFolder folder;
    EngineProcess bench(folder.Path(), {"bench", depth});
    EXPECT_EQ(bench.WaitExit(), 2) << depth;
    EXPECT_NE(bench.Output().find("usage: tharlen bench [depth from 1 to 20]\n"), std::string::npos);
  }
}

}  // namespace
