// Changes a running search must never see happen: a table of another size,
// a cleared table, tablebases started again. Commands are also read from
// inside the search, so both protocols queue such changes here, and they are
// applied only while no search runs: at once when the command came at an
// idle moment, else at the next idle point or before the next search
// starts, whichever comes first.
#include <cstdarg>
#include <cstring>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/inifile.h"
#include "engine/log.h"
#include "engine/pending_changes.h"
#include "engine/tablebase_start.h"
#include "search/search.h"

namespace {

constexpr u32 ENTRIES_PER_MB = 65536;  // 16-byte entries
constexpr const char* EMPTY_FOLDER = "<empty>";

bool bSearchRunning = false;
int nPendingHashMb = 0;  // 0: no size asked for
bool bPendingClear = false;
bool bPendingTablebases = false;

// Tables up to this size are ready within milliseconds: they are made at
// once, and take their place before the command is over.
constexpr int READY_AT_ONCE_MB = 16;
// How long a GUI's question whether the engine is ready waits for a new
// table before the engine answers and goes on with the one it has.
constexpr int READY_WAIT_MS = 1000;

// The size the table has, or is being made ready with.
int CurrentHashMb() { return static_cast<int>(HashTableTargetEntries() / ENTRIES_PER_MB); }

// A search that a clock ends, or one that ponders on the opponent's time,
// starts at once with the table there is; any other may wait for a new one.
bool SearchOnTheClock() {
  return nEngineCommand == COMMAND_PONDER || (nEngineMode != ENGINE_ANALYZING && nHardLimit != NO_TIME_LIMIT);
}

// A line about an applied change: an info string in UCI, a line of its own
// (also in the log) in xboard.
void Tell(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Tell(const char* format, ...) {
  char text[INPUT_LINE_SIZE + 128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (bUci) {
    SendLine("info string %s", text);
  } else {
    Report("%s\n", text);
  }
}

// The new table is made ready beside the old one, which serves meanwhile;
// when the memory does not hold both, in its place. A table that cannot be
// had leaves the old one, or at worst a small one.
void ResizeHashTable(int megabytes) {
  const u32 entries = static_cast<u32>(megabytes) * ENTRIES_PER_MB;
  const u32 previous = nHashEntries;
  bool prepared = PrepareHashTable(entries);
  if (!prepared) {
    FreeHashTable();
    prepared = PrepareHashTable(entries);
  }
  if (prepared) {
    if (!bUci) ReportHashTableSize();
    if (megabytes <= READY_AT_ONCE_MB || !HashTable) TakePreparedHashTable(-1);
    return;
  }
  if (bUci) {
    SendLine("info string no memory for a table of %d MB, keeping %u MB", megabytes, previous / ENTRIES_PER_MB);
  } else {
    Report("Error (no memory for a table of %d MB, keeping %u MB): memory\n", megabytes, previous / ENTRIES_PER_MB);
  }
  nHashEntries = previous;
  if (AllocHashTable()) return;
  nHashEntries = ENTRIES_PER_MB;
  AllocHashTable();
}

void ClearTable() {
  ClearHashTable();
  ResetHistoryAndKillers(MainThread);
  LogPrint("< hash table cleared\n");
}

const char* PieceCounts(int answered) {
  return answered == 1 ? "three" : (answered == 2 ? "four" : "three and four");
}

// A named folder without a table (a GUI's own folder, a file, a mistyped
// name) takes nothing away: the library starts again with the folder it had,
// when that one holds tables. True when it did.
bool KeepTablesFound(const char* previous) {
  char tried[TB_FOLDER_SIZE];
  std::snprintf(tried, sizeof tried, "%s", szTablebaseFolder);
  std::snprintf(szTablebaseFolder, sizeof szTablebaseFolder, "%s", previous);
  int answered = 0;
  const bool used = RestartTablebases(&answered);
  if (answered) {
    if (used) {
      Tell("no tablebases in %s, keeping those in %s", tried, previous);
    } else {
      Tell("no tablebases in %s, keeping those in %s (only for %s pieces: not used without the five-piece ones)",
           tried, previous, PieceCounts(answered));
    }
    return true;
  }
  std::snprintf(szTablebaseFolder, sizeof szTablebaseFolder, "%s", tried);
  RestartTablebases(&answered);
  return false;
}

void StartTablebasesAgain() {
  char previous[TB_FOLDER_SIZE];
  std::snprintf(previous, sizeof previous, "%s", StartedTablebaseFolder());
  int answered = 0;
  const char* folder = szTablebaseFolder[0] ? szTablebaseFolder : EMPTY_FOLDER;
  const bool used = RestartTablebases(&answered);
  for (const std::string& line : RefusedTableLines()) Tell("%s", line.c_str());
  if (used) {
    Tell("tablebases found in %s", folder);
  } else if (answered) {
    Tell("tablebases in %s only for %s pieces: not used without the five-piece ones", folder, PieceCounts(answered));
  } else if (!szTablebaseFolder[0] || !previous[0] || std::strcmp(previous, szTablebaseFolder) == 0 ||
             !KeepTablesFound(previous)) {
    // An empty name turns the tables off.
    Tell("no tablebases in %s", folder);
  }
}

}  // namespace

void RequestHashSize(long long megabytes) {
  int clamped = 0;
  nPendingHashMb = HashSizeMegabytes(megabytes, &clamped);
}

void RequestClearHash() { bPendingClear = true; }

void RequestTablebaseRestart() { bPendingTablebases = true; }

int SettingsPending() {
  return (nPendingHashMb && nPendingHashMb != CurrentHashMb()) || bPendingClear || bPendingTablebases;
}

void ApplyPendingOptions() {
  if (bSearchRunning) return;
  // A thread count set while a search ran.
  PrepareHelperThreads();
  // Only a size that differs from the table's costs a new table.
  if (nPendingHashMb && nPendingHashMb != CurrentHashMb()) ResizeHashTable(nPendingHashMb);
  nPendingHashMb = 0;
  TakePreparedHashTable(0);
  if (bPendingClear) {
    bPendingClear = false;
    ClearTable();
  }
  if (bPendingTablebases) {
    bPendingTablebases = false;
    StartTablebasesAgain();
  }
}

int RunSearch() {
  ApplyPendingOptions();
  TakePreparedHashTable(HashTable && SearchOnTheClock() ? 0 : -1);
  bSearchRunning = true;
  const int score = Think();
  bSearchRunning = false;
  return score;
}

int SearchRunning() { return bSearchRunning; }

void SettleForGui() {
  if (bSearchRunning) return;
  ApplyPendingOptions();
  TakePreparedHashTable(READY_WAIT_MS);
}

bool MakeFirstHashTable() {
  const u32 wanted = nHashEntries;
  const u32 atOnce = static_cast<u32>(READY_AT_ONCE_MB) * ENTRIES_PER_MB;
  if (wanted <= atOnce) return AllocHashTable() != nullptr;
  // A small table serves the first searches until the one asked for is ready.
  nHashEntries = atOnce;
  return AllocHashTable() && PrepareHashTable(wanted);
}

void ReportHashTableSize() {
  const unsigned long long bytes = static_cast<unsigned long long>(HashTableTargetEntries()) * sizeof(HashEntry);
  Report("allocating hash table of %llu (%dMB) size\n", bytes, static_cast<int>(bytes >> 20));
}
