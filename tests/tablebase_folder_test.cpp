// A tablebase folder of damaged files, given to the real engine by each of
// the three ways a user or a GUI gives one: Tharlen.ini at start-up, UCI's
// GaviotaTbPath and xboard's egtpath. A damaged file is named with what is
// wrong with it, the sound ones are used, and no content of the folder ends
// the engine: the fuzz writes random, cut and empty files and checks that
// the engine answers and quits cleanly every time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"

namespace tablebase_folder_test {

namespace fs = std::filesystem;

const std::string kDebianTables = "/usr/share/gaviotatb/gtb4";
const char* const kThreePieces[] = {"kpk", "kqk", "krk", "kbk", "knk"};
const std::string kKpkPosition = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";

std::string DebianTable(const std::string& endgame) {
  std::ifstream in(kDebianTables + "/" + endgame + ".gtb.cp4", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

enum Route { AT_START_UP, UCI_OPTION, XBOARD_EGTPATH };
constexpr Route kRoutes[] = {AT_START_UP, UCI_OPTION, XBOARD_EGTPATH};

// The engine started in `folder`, whose subfolder tb holds the tables, given
// that folder by the route; it then probes the three-piece sample and quits.
Transcript StartOn(const TempFolder& folder, Route route) {
  folder.Write("Tharlen.ini", QuickIni(route == AT_START_UP ? "egtbfolder=tb\n" : ""));
  switch (route) {
    case AT_START_UP:
      return RunEngine(folder.Path(), "xboard\nsetboard " + kKpkPosition + "\neval\nquit\n");
    case UCI_OPTION:
      return RunEngine(folder.Path(), "uci\nsetoption name GaviotaTbPath value tb\nisready\nposition fen " +
                                          kKpkPosition + "\ngo depth 2\nquit\n");
    default:
      return RunEngine(folder.Path(), "xboard\negtpath gaviota tb\nsetboard " + kKpkPosition + "\neval\nquit\n");
  }
}

// The line a refused file gets ("info string " before it in UCI).
std::string Refusal(Route route, const std::string& name, const std::string& reason) {
  return std::string(route == UCI_OPTION ? "info string " : "") + "tablebase file tb/" + name + " not used: " + reason;
}

// The engine answered its last command and ended by quit.
void ExpectCleanEnd(const Transcript& t, Route route) {
  EXPECT_EQ(t.status, 0) << t.output;
  EXPECT_NE(t.output.find(route == UCI_OPTION ? "bestmove " : "static evaluation of "), std::string::npos)
      << t.output;
}

// The king and pawn sound, the other three-piece tables damaged each its
// own way: these are named, the king and pawn answers.
TEST(TablebaseFolder, DamagedFilesAreNamedAndTheRestIsUsed) {
  for (Route route : kRoutes) {
    TempFolder folder;
    fs::create_directory(folder.Path() + "/tb");
    folder.Write("tb/kpk.gtb.cp4", DebianTable("kpk"));
    folder.Write("tb/kqk.gtb.cp4", "");
    folder.Write("tb/krk.gtb.cp4", DebianTable("krk").substr(0, 3000));
    folder.Write("tb/knk.gtb.cp4", std::string(5000, '\x5a'));
    fs::create_directory(folder.Path() + "/tb/kbk.gtb.cp4");
    const Transcript t = StartOn(folder, route);
    ExpectCleanEnd(t, route);
    for (const std::string& line :
         {Refusal(route, "kqk.gtb.cp4", "empty"),
          Refusal(route, "krk.gtb.cp4", "cut short: 3000 bytes, its blocks end at byte 4783"),
          Refusal(route, "knk.gtb.cp4", "its header is not a table's"),
          Refusal(route, "kbk.gtb.cp4", "not a file")}) {
      EXPECT_NE(t.output.find(line + "\n"), std::string::npos) << line << " in\n" << t.output;
    }
    EXPECT_EQ(t.output.find("kpk.gtb.cp4 not used"), std::string::npos) << t.output;
    const std::string used = route == AT_START_UP ? "Gaviota Tablebases found, sample position shows White mates"
                                                  : "tablebases in tb only for three pieces";
    EXPECT_NE(t.output.find(used), std::string::npos) << t.output;
  }
}

// What the fuzz puts under a table's name.
enum Content { ABSENT, SOUND, CUT, EMPTY, RANDOM, OTHER_TABLE, CONTENTS };

// A folder of the three-piece names and a few larger ones, each absent,
// sound (the three-piece tables), cut anywhere, empty, random bytes or the
// king and pawn's table under another name. The names it should see
// refused.
std::vector<std::string> WriteFuzzedFolder(const TempFolder& folder, std::mt19937& random) {
  fs::create_directory(folder.Path() + "/tb");
  std::vector<std::string> names(std::begin(kThreePieces), std::end(kThreePieces));
  for (const char* larger : {"kpkp", "kppkp", "kqkq", "kqqqk"}) names.push_back(larger);
  std::vector<std::string> refused;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& endgame = names[i];
    const bool debian = i < std::size(kThreePieces);
    const std::string name = endgame + ".gtb.cp4";
    const std::string sound = DebianTable(debian ? endgame : "kpk");
    const int content = static_cast<int>(random() % CONTENTS);
    if (content == ABSENT || (content == SOUND && !debian)) continue;
    std::string bytes;
    if (content == SOUND) {
      bytes = sound;
    } else if (content == CUT) {
      bytes = sound.substr(0, random() % sound.size());
    } else if (content == RANDOM) {
      bytes.resize(1 + random() % 70000);
      for (char& c : bytes) c = static_cast<char>(random());
    } else if (content == OTHER_TABLE) {
      bytes = DebianTable(endgame == "kpk" ? "kqk" : "kpk");
    }
    folder.Write("tb/" + name, bytes);
    if (content != SOUND) refused.push_back(name);
  }
  return refused;
}

TEST(TablebaseFolder, FuzzNoContentEndsTheEngine) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    std::mt19937 random(seed);
    for (Route route : kRoutes) {
      TempFolder folder;
      const std::vector<std::string> refused = WriteFuzzedFolder(folder, random);
      const Transcript t = StartOn(folder, route);
      ExpectCleanEnd(t, route);
      for (const std::string& name : refused) {
        EXPECT_NE(t.output.find(Refusal(route, name, "")), std::string::npos)
            << "seed " << seed << ", " << name << " in\n" << t.output;
      }
    }
  }
}

}  // namespace tablebase_folder_test
