// The settings a UCI GUI can change. Their defaults come from Tharlen.ini.
// A new table size and new tablebase settings take effect when the engine is
// next idle at isready or go, never under a running search.
#include <cstring>
#include <strings.h>

#include "engine/engine.h"
#include "search/search.h"
#include "tablebases/tablebases.h"

// Lists the engine's settings to the GUI and changes them on request. A setoption line is split
// into a name and a value, matched by name without regard to case, and checked before anything is
// stored. Plain switches and the move overhead are written straight to the engine's globals. The
// hash size, the hash clear and the tablebase restart only leave a pending mark, because a running
// search uses those tables. ApplyPendingOptions carries out the marks and must be called only
// while no search runs.
int bOwnBook = 1;

namespace {

constexpr int MIN_HASH_MB = 1;
constexpr int MAX_HASH_MB = 2048;
// 65536 entries of 16 bytes make exactly 1 MB, so the 2048 MB maximum is 134217728 entries, which
// fits a u32.
constexpr u32 ENTRIES_PER_MB = 65536;  // 16-byte entries
constexpr int MIN_TB_COMPRESSION = 1;
constexpr int MAX_TB_COMPRESSION = 4;
constexpr int MAX_MOVE_OVERHEAD = 5000;
constexpr const char* EMPTY_STRING = "<empty>";

// A later Hash request replaces one still waiting, so only the last size is allocated.
int nPendingHashMb = 0;  // 0: no change waiting
bool bPendingClear = false;
bool bPendingTablebases = false;

int CurrentHashMb() { return static_cast<int>(nHashEntries / ENTRIES_PER_MB); }

// A configured value outside 1 to 4 is shown as 4, which keeps the printed default inside the
// printed range; the setting itself is not altered.
int DefaultCompression() {
  const bool inRange = nTablebaseCompression >= MIN_TB_COMPRESSION && nTablebaseCompression <= MAX_TB_COMPRESSION;
  return inRange ? nTablebaseCompression : MAX_TB_COMPRESSION;
}

void BadValue(const char* name, const char* value, const char* expected) {
  std::printf("info string %s cannot be %s (%s), unchanged\n", name, value, expected);
}

// A whole number from lo to hi; false, with a message, for anything else.
bool ReadSpin(const char* name, const char* value, int lo, int hi, int& result) {
  // The result is written only on success, so callers can pass the live setting itself. A second
  // word makes the value invalid: "64 MB" is refused. The range is tested as long long before
  // narrowing, so 4294967360 is refused and does not wrap to 64.
  const char* p = value;
  long long number = 0;
  char rest[8];
  if (!ReadInteger(p, number) || ReadWord(p, rest, sizeof rest) || number < lo || number > hi) {
    char expected[48];
    std::snprintf(expected, sizeof expected, "a number from %d to %d", lo, hi);
    BadValue(name, value, expected);
    return false;
  }
  result = static_cast<int>(number);
  return true;
}

bool ReadCheck(const char* name, const char* value, int& flag) {
  if (strcasecmp(value, "true") == 0) {
    flag = 1;
  } else if (strcasecmp(value, "false") == 0) {
    flag = 0;
  } else {
    BadValue(name, value, "true or false");
    return false;
  }
  return true;
}

// "name <words> [value <text>]": the name's words joined by single blanks,
// and the value as given, without the line end.
void SplitOption(const char* p, char* name, char* value) {
  // Both buffers must hold INPUT_LINE_SIZE bytes. They start empty, so a line that does not begin
  // with "name" yields no name and matches no option. "name Clear Hash" gives "Clear Hash" and an
  // empty value.
  name[0] = value[0] = 0;
  char word[INPUT_LINE_SIZE];
  if (!ReadWord(p, word, sizeof word) || strcasecmp(word, "name") != 0) return;
  while (ReadWord(p, word, sizeof word) && strcasecmp(word, "value") != 0) {
    if (name[0]) std::strncat(name, " ", INPUT_LINE_SIZE - std::strlen(name) - 1);
    std::strncat(name, word, INPUT_LINE_SIZE - std::strlen(name) - 1);
  }
  while (*p == ' ' || *p == '\t') ++p;
  std::snprintf(value, INPUT_LINE_SIZE, "%s", p);
  // Only the ends are trimmed; blanks inside the value stay, as a folder path may contain them.
  size_t length = std::strcspn(value, "\r\n");
  while (length > 0 && (value[length - 1] == ' ' || value[length - 1] == '\t')) --length;
  value[length] = 0;
}

void SetHash(const char* value) {
  int megabytes = 0;
  if (!ReadSpin("Hash", value, MIN_HASH_MB, MAX_HASH_MB, megabytes)) return;
  int clamped = 0;
  nPendingHashMb = HashSizeMegabytes(megabytes, &clamped);
}

void SetTablebasePath(const char* value) {
  const char* path = std::strcmp(value, EMPTY_STRING) == 0 ? "" : value;
  // A path of exactly TB_FOLDER_SIZE characters is refused too, since the terminator needs the
  // last byte.
  if (std::strlen(path) >= TB_FOLDER_SIZE) {
    BadValue("GaviotaTbPath", "so long", "a shorter path");
    return;
  }
  std::snprintf(szTablebaseFolder, TB_FOLDER_SIZE, "%s", path);
  bPendingTablebases = true;
}

void SetTablebaseCompression(const char* value) {
  if (ReadSpin("GaviotaTbCompression", value, MIN_TB_COMPRESSION, MAX_TB_COMPRESSION, nTablebaseCompression)) {
    bPendingTablebases = true;
  }
}

void ResizeHashTable(int megabytes) {
  const u32 previous = nHashEntries;
  // The old table is freed first, so that both need not fit in memory together; its contents are
  // lost even if the old size comes back. nHashEntries is set before each attempt: the new size,
  // then the previous one, then 1 MB.
  FreeHashTable();
  nHashEntries = static_cast<u32>(megabytes) * ENTRIES_PER_MB;
  if (AllocHashTable()) return;
  std::printf("info string no memory for a table of %d MB, keeping %u MB\n", megabytes, previous / ENTRIES_PER_MB);
  nHashEntries = previous;
  if (AllocHashTable()) return;
  nHashEntries = ENTRIES_PER_MB;
  AllocHashTable();
}

}  // namespace

void PrintUciOptions() {
  std::printf("option name Hash type spin default %d min %d max %d\n", CurrentHashMb(), MIN_HASH_MB, MAX_HASH_MB);
  std::printf("option name Clear Hash type button\n");
  std::printf("option name Ponder type check default %s\n", bPonder ? "true" : "false");
  std::printf("option name OwnBook type check default %s\n", bOwnBook ? "true" : "false");
  std::printf("option name GaviotaTbPath type string default %s\n",
              szTablebaseFolder[0] ? szTablebaseFolder : EMPTY_STRING);
  std::printf("option name GaviotaTbCompression type spin default %d min %d max %d\n", DefaultCompression(),
              MIN_TB_COMPRESSION, MAX_TB_COMPRESSION);
  std::printf("option name Move Overhead type spin default %d min 0 max %d\n", nMoveOverhead, MAX_MOVE_OVERHEAD);
  std::printf("option name UCI_Chess960 type check default false\n");
}

void SetUciOption(const char* text) {
  char name[INPUT_LINE_SIZE], value[INPUT_LINE_SIZE];
  SplitOption(text, name, value);
  if (strcasecmp(name, "Hash") == 0) {
    SetHash(value);
  } else if (strcasecmp(name, "Clear Hash") == 0) {
    bPendingClear = true;
    // When idle, this also carries out any hash or tablebase change still waiting; during a search
    // the mark stays.
    if (nEngineMode == ENGINE_IDLE) ApplyPendingOptions();
  } else if (strcasecmp(name, "Ponder") == 0) {
    ReadCheck("Ponder", value, bPonder);
  } else if (strcasecmp(name, "OwnBook") == 0) {
    ReadCheck("OwnBook", value, bOwnBook);
  } else if (strcasecmp(name, "GaviotaTbPath") == 0) {
    SetTablebasePath(value);
  } else if (strcasecmp(name, "GaviotaTbCompression") == 0) {
    SetTablebaseCompression(value);
  } else if (strcasecmp(name, "Move Overhead") == 0) {
    ReadSpin("Move Overhead", value, 0, MAX_MOVE_OVERHEAD, nMoveOverhead);
  } else if (strcasecmp(name, "UCI_Chess960") == 0) {
    // Positions the GUI sends from now on are Chess960 positions.
    ReadCheck("UCI_Chess960", value, bChess960);
  } else {
    std::printf("info string no option named %s\n", name[0] ? name : "(none)");
  }
}

void ApplyPendingOptions() {
  // Asking for the current size keeps the table and its contents. Resizing comes before clearing,
  // so the clear works on the table that remains. The request is dropped even if memory ran out,
  // and is not tried again at every isready.
  if (nPendingHashMb && nPendingHashMb != CurrentHashMb()) ResizeHashTable(nPendingHashMb);
  nPendingHashMb = 0;
  if (bPendingClear) {
    ClearHashTable();
    ResetHistoryAndKillers();
    bPendingClear = false;
  }
  if (bPendingTablebases) {
    bPendingTablebases = false;
    int answered = 0;
    const char* folder = szTablebaseFolder[0] ? szTablebaseFolder : EMPTY_STRING;
    if (RestartTablebases(&answered)) {
      std::printf("info string tablebases found in %s\n", folder);
    } else if (answered) {
      // Without a successful restart, answered tells which smaller sets responded: 1 is three
      // pieces, 2 is four, any other nonzero value both.
      const char* sizes = answered == 1 ? "three" : (answered == 2 ? "four" : "three and four");
      std::printf("info string tablebases in %s only for %s pieces: not used without the five-piece ones\n", folder,
                  sizes);
    } else {
      std::printf("info string no tablebases in %s\n", folder);
    }
  }
}
