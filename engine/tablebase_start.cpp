// The tablebases at start-up, and again when a GUI changes their folder or
// scheme: the library is started with the settings and the sample positions
// show whether the tables answer. The last one, with five pieces, decides
// whether the search uses them.
#include <cstdlib>
#include <cstring>

#include "engine/inifile.h"
#include "engine/log.h"
#include "engine/pending_changes.h"
#include "engine/tablebase_start.h"
#include "search/control.h"
#include "tablebases/tablebases.h"

namespace {

// The folder the library was last started with.
char szStartedFolder[TB_FOLDER_SIZE] = "";

void StartLibrary() {
  std::memcpy(szStartedFolder, szTablebaseFolder, sizeof szStartedFolder);
  StartTablebaseLibrary(szTablebaseFolder, nTablebaseCompression);
}

void RunSelfTest(int test) {
  std::printf("%s", SelfTestScreenText(test));
  LogPrint("%s", SelfTestLogText(test));
  int outcome = 0;
  unsigned plies = 0;
  if (!ProbeSelfTest(test, &outcome, &plies)) {
    bTablebases = 0;
    Report("Tablebase info not available\n\n");
    return;
  }
  bTablebases = 1;
  char verdict[64];
  if (!SelfTestVerdict(test, outcome, plies, verdict, sizeof verdict)) {
    Report("FATAL ERROR, This should never be reached\n");
    std::exit(1);
  }
  Report("Gaviota Tablebases found, sample position shows %s\n", verdict);
}

}  // namespace

void StartTablebases() {
  if (!TABLEBASE_LIBRARY) return;
  StartLibrary();
  for (const std::string& line : RefusedTableLines()) Report("%s\n", line.c_str());
  for (int test = 0; test < SELF_TEST_POSITIONS; ++test) RunSelfTest(test);
}

std::vector<std::string> RefusedTableLines() {
  std::vector<std::string> lines;
  for (const TableFile& file : RefusedTableFiles()) {
    const char* what = file.sName.empty() ? "tablebases in " : "tablebase file ";
    lines.push_back(what + file.sPath + " not used: " + file.sReason);
  }
  return lines;
}

int RestartTablebases(int* pAnswered) {
  StopTablebases();
  StartLibrary();
  bTablebases = 0;
  *pAnswered = 0;
  for (int test = 0; test < SELF_TEST_POSITIONS; ++test) {
    int outcome = 0;
    unsigned plies = 0;
    char verdict[64];
    bTablebases = ProbeSelfTest(test, &outcome, &plies) && SelfTestVerdict(test, outcome, plies, verdict, sizeof verdict);
    if (bTablebases) *pAnswered |= 1 << test;
  }
  return bTablebases;
}

const char* StartedTablebaseFolder() { return szStartedFolder; }

bool SetTablebaseFolder(const char* folder) {
  const size_t length = std::strlen(folder);
  if (length >= TB_FOLDER_SIZE) return false;
  std::memcpy(szTablebaseFolder, folder, length + 1);
  RequestTablebaseRestart();
  return true;
}
