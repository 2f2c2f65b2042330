// The tablebase self-test at start-up against the real probing library and
// Debian's three-piece tables, seen from outside the engine.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

const std::string kTables = "/usr/share/gaviotatb/gtb";
const std::string kFound3 = "Gaviota Tablebases found, sample position shows White mates, plies=43\n\n";
const std::string kMissing = "Tablebase info not available\n\n";

// What the self-test prints, with the verdict of each position.
std::string Screen(const std::string& after3, const std::string& after4, const std::string& after5) {
  return "\n3-man (KPK) test -- 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n" + after3 +
         "4-man (KPKP) test -- 8/8/8/p7/1k6/8/4P3/4K3 b - - 0 1\n" + after4 +
         "5-man (KPPKP) test -- 8/3p4/3k4/8/8/8/2P1P3/4K3 b - - 0 1\n" + after5;
}

// The same in the log, whose headers are shorter.
std::string Log(const std::string& after3, const std::string& after4, const std::string& after5) {
  return "\n3-man test -- 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n" + after3 +
         "4-man test -- 8/8/8/p7/1k6/8/4P3/4K3 b - - 0 1\n" + after4 +
         "5-man test -- 8/3p4/3k4/8/8/8/2P1P3/4K3 b - - 0 1\n" + after5;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The log of a run, logs/Tharlen-<seconds>.log, named by the second the
// engine started in; empty when there is none.
std::string FindLog(const TempFolder& folder, std::time_t from, std::time_t to) {
  for (std::time_t second = from; second <= to; ++second) {
    const std::string name = "logs/Tharlen-" + std::to_string(static_cast<long long>(second)) + ".log";
    if (std::ifstream(folder.Path() + "/" + name)) return name;
  }
  return "";
}

struct FolderCase {
  std::string name;
  std::string settings;  // the tablebase lines of Tharlen.ini
  bool threeMen;         // the KPK position is answered
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

std::vector<FolderCase> FolderCases() {
  std::vector<FolderCase> cases;
  for (int n = 1; n <= 4; ++n) {
    const std::string number = std::to_string(n);
    cases.push_back(
        {"Scheme" + number, "egtbfolder=" + kTables + number + "\negtbcompressiontype=" + number + "\n", true});
  }
  cases.push_back({"SchemeNotMatchingTheFiles", "egtbfolder=" + kTables + "1\negtbcompressiontype=4\n", false});
  cases.push_back({"EmptyFolderSetting", "egtbfolder=\negtbcompressiontype=4\n", false});
  cases.push_back({"MissingFolder", "egtbfolder=/nonexistent/tharlen-tables\negtbcompressiontype=4\n", false});
  return cases;
}

class TablebaseSelfTest : public testing::TestWithParam<FolderCase> {};

TEST_P(TablebaseSelfTest, PrintsTheVerdictOfEachPosition) {
  const FolderCase& c = GetParam();
  TempFolder folder;
  folder.Write("Tharlen.ini", QuickIni(c.settings));
  const Transcript t = RunEngine(folder.Path(), "quit\n");
  ASSERT_EQ(t.status, 0) << t.output;
  // The self-test runs once, and the prompt follows it directly.
  const std::string expected = Screen(c.threeMen ? kFound3 : kMissing, kMissing, kMissing) + "> ";
  EXPECT_EQ(Occurrences(t.output, expected), 1u) << t.output;
  EXPECT_EQ(Occurrences(t.output, "3-man"), 1u) << t.output;
}

INSTANTIATE_TEST_SUITE_P(Folders, TablebaseSelfTest, testing::ValuesIn(FolderCases()),
                         [](const testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

TEST(TablebaseSelfTestLog, HoldsTheShortHeadersAndTheVerdicts) {
  const struct {
    std::string settings;
    std::string expected;
  } cases[] = {
      {"egtbfolder=" + kTables + "3\negtbcompressiontype=3\n", Log(kFound3, kMissing, kMissing)},
      {"egtbfolder=\n", Log(kMissing, kMissing, kMissing)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    TempFolder folder;
    folder.Write("Tharlen.ini", QuickIni("logfile=1\n" + c.settings));
    const std::time_t started = std::time(nullptr);
    const Transcript t = RunEngine(folder.Path(), "quit\n");
    const std::time_t ended = std::time(nullptr);
    ASSERT_EQ(t.status, 0) << t.output;
    const std::string name = FindLog(folder, started, ended);
    ASSERT_FALSE(name.empty());
    const std::string log = ReadEngineText(folder, name);
    EXPECT_EQ(Occurrences(log, c.expected), 1u) << log;
    // The screen headers stay on the screen.
    EXPECT_EQ(log.find("(KPK)"), std::string::npos) << log;
  }
}

}  // namespace
