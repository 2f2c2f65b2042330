// xboard's common engine settings, which the GUI sends before each game to
// every engine that asks for them: memory (the transposition table's size),
// cores (threads of the search) and egtpath (the tablebase folder). They
// win over Tharlen.ini for the rest of the run. A bad value is answered
// with an Error line and changes nothing.
#include <cstring>
#include <strings.h>

#include "engine/console.h"
#include "engine/inifile.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/pending_changes.h"
#include "engine/tablebase_start.h"
#include "engine/xboard/protocol.h"
#include "engine/xboard/settings.h"
#include "engine/xboard/turn.h"
#include "search/search.h"

namespace {

constexpr const char* TABLEBASE_TYPE = "gaviota";

}  // namespace

void SettleSettings() {
  ApplyPendingOptions();
  if (SettingsPending()) RestartAnalysis();
}

void CommandMemory() {
  long long megabytes = 0;
  if (!ReadOnlyInteger(CommandArguments(), megabytes) || megabytes < 1) {
    RefuseCommandLine("memory takes a size in MB, at least 1");
  } else {
    int capped = 0;
    const int size = HashSizeMegabytes(megabytes, &capped);
    if (capped) Report("memory %lld gives no table from 1 to %d MB, using %d MB\n", megabytes, MAX_HASH_MB, size);
    RequestHashSize(megabytes);
    SettleSettings();
  }
  CommandDone("memory");
}

// The count counts from the next search on; a search in progress keeps its
// threads, but a ponder search starts again with the new count.
void CommandCores() {
  long long cores = 0;
  if (!ReadOnlyInteger(CommandArguments(), cores) || cores < 1 || cores > MAX_THREADS) {
    char reason[64];
    std::snprintf(reason, sizeof reason, "cores takes a number from 1 to %d", MAX_THREADS);
    RefuseCommandLine(reason);
  } else if (nThreads != cores) {
    nThreads = static_cast<int>(cores);
    if (!SearchRunning()) PrepareHelperThreads();
    RestartPonderSearch();
  }
  CommandDone("cores");
}

// The folder is the rest of the line, blanks inside it included; the
// library is all it is handed to.
void CommandEgtPath() {
  const char* p = CommandArguments();
  char type[INPUT_LINE_SIZE];
  char folder[INPUT_LINE_SIZE];
  const bool haveType = ReadWord(p, type, sizeof type);
  CopyTrimmed(p, folder, sizeof folder);
  if (!haveType || !folder[0]) {
    RefuseCommandLine("egtpath needs a type and a folder");
  } else if (strcasecmp(type, TABLEBASE_TYPE) != 0) {
    RefuseCommandLine("only gaviota tablebases are known");
  } else if (!SetTablebaseFolder(folder)) {
    RefuseCommandLine("folder name too long");
  } else {
    SettleSettings();
  }
  CommandDone("egtpath");
}
