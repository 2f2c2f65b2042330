// Tharlen.ini: a handful of "key=value" lines read once at start-up. Keys
// are matched at the start of a line without regard to case; any other line
// is ignored, so comments need no syntax. The last line for a key wins.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "engine/console.h"
#include "engine/datafiles.h"
#include "engine/engine.h"
#include "engine/inifile.h"
#include "engine/numbers.h"
#include "engine/opening_book.h"
#include "engine/options.h"
#include "search/search.h"

char szTablebaseFolder[TB_FOLDER_SIZE];
int nTablebaseCompression = 4;

namespace {

constexpr u32 ENTRIES_PER_MB = 65536;  // 16-byte entries

long long ReadSettingNumber(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  long long value = 0;
  while (*p >= '0' && *p <= '9' && value < (1LL << 40)) value = value * 10 + (*p++ - '0');
  return negative ? -value : value;
}

bool StartsWith(const char* line, const char* key) { return strncasecmp(line, key, std::strlen(key)) == 0; }

// Reads the next line of the file; a line too long for the buffer is
// skipped whole, its tail included, with one message. False at the end.
bool ReadSettingLine(FILE* file, char* line, int size, int& number) {
  for (;;) {
    if (!std::fgets(line, size, file)) return false;
    ++number;
    size_t length = std::strlen(line);
    const bool complete = length > 0 && line[length - 1] == '\n';
    if (!complete && !std::feof(file)) {
      int c;
      while ((c = std::fgetc(file)) != EOF && c != '\n') ++length;
    }
    if (complete) --length;
    if (complete && length > 0 && line[length - 1] == '\r') --length;
    if (length <= MAX_LINE_CHARS) return true;
    std::printf("Error (line too long): Tharlen.ini line %d\n", number);
  }
}

// A thread count outside 1..256 keeps the count there was, with a message.
void SetThreads(const char* line) {
  const long long threads = ReadSettingNumber(line + 8);
  if (threads >= 1 && threads <= MAX_THREADS) {
    nThreads = static_cast<int>(threads);
    return;
  }
  char text[INPUT_LINE_SIZE];
  CopyTrimmed(line, text, sizeof text);
  std::printf("Error (threads takes a number from 1 to %d, keeping %d): %s\n", MAX_THREADS, nThreads, text);
}

// A path: up to the first blank, or, in double quotes, everything up to the
// closing quote (C:\Chess\Gaviota Tables needs them for its blank).
void ReadPath(const char* value, char* path, size_t size) {
  const char* end;
  if (*value == '"') {
    ++value;
    end = std::strchr(value, '"');
    if (!end) end = value + std::strcspn(value, "\r\n");
  } else {
    end = value + std::strcspn(value, " \t\r\n");
  }
  const size_t length = std::min(static_cast<size_t>(end - value), size - 1);
  std::memcpy(path, value, length);
  path[length] = 0;
}

// A level from MIN_LIMIT_ELO to MAX_LIMIT_ELO; another value keeps the level
// there was, with a message.
void SetLimitElo(const char* line) {
  const long long elo = ReadSettingNumber(line + 4);
  if (elo >= MIN_LIMIT_ELO && elo <= MAX_LIMIT_ELO) {
    nLimitElo = static_cast<int>(elo);
    return;
  }
  char text[INPUT_LINE_SIZE];
  CopyTrimmed(line, text, sizeof text);
  std::printf("Error (elo takes a number from %d to %d, keeping %d): %s\n", MIN_LIMIT_ELO, MAX_LIMIT_ELO, nLimitElo,
              text);
}

void SetBookFile(const char* line) {
  char path[INPUT_LINE_SIZE];
  ReadPath(line + 9, path, sizeof path);
  char reason[INPUT_LINE_SIZE];
  if (SetPolyglotBook(path, reason, sizeof reason)) return;
  char text[INPUT_LINE_SIZE];
  CopyTrimmed(line, text, sizeof text);
  std::printf("Error (%s; the engine's own book plays): %s\n", reason, text);
}

}  // namespace

// A power of two stays as it is; anything else becomes the smallest power of
// two of at least half the value (100 gives 64). Sizes outside 1..2048 MB give
// no usable table and are brought to the nearest end of that range.
int HashSizeMegabytes(long long value, int* pClamped) {
  *pClamped = 0;
  if (value <= 0) {
    *pClamped = 1;
    return 1;
  }
  const bool powerOfTwo = (value & (value - 1)) == 0;
  const long long floor = powerOfTwo ? value : value / 2;
  long long size = 1;
  while (size < floor) size <<= 1;
  if (size > MAX_HASH_MB) {
    *pClamped = 1;
    return MAX_HASH_MB;
  }
  return static_cast<int>(size);
}

// The working folder's Tharlen.ini, else the installed one.
void ReadIniFile() {
  char path[DATA_PATH_SIZE];
  FILE* file = std::fopen(DataFilePath("Tharlen.ini", path, sizeof path), "r");
  if (!file) {
    std::printf("Tharlen.ini initialization file not found!\n");
    return;
  }
  char line[INPUT_LINE_SIZE];
  int number = 0;
  bool haveHashSize = false;
  long long hashSize = 0;
  while (ReadSettingLine(file, line, sizeof line, number) && line[0]) {
    if (StartsWith(line, "logfile=")) {
      bLogging = line[8] == '1';
    } else if (StartsWith(line, "kibitz=")) {
      bKibitz = line[7] == '1';
    } else if (StartsWith(line, "hashsize=")) {
      hashSize = ReadSettingNumber(line + 9);
      haveHashSize = true;
    } else if (StartsWith(line, "egtbcompressiontype=")) {
      nTablebaseCompression = static_cast<int>(ReadSettingNumber(line + 20));
    } else if (StartsWith(line, "egtbfolder=")) {
      ReadPath(line + 11, szTablebaseFolder, sizeof szTablebaseFolder);
    } else if (StartsWith(line, "threads=")) {
      SetThreads(line);
    } else if (StartsWith(line, "analysiswhite=")) {
      bAnalysisFromWhite = line[14] == '1';
    } else if (StartsWith(line, "limitstrength=")) {
      bLimitStrength = line[14] == '1';
    } else if (StartsWith(line, "elo=")) {
      SetLimitElo(line);
    } else if (StartsWith(line, "bookfile=")) {
      SetBookFile(line);
    } else if (StartsWith(line, "bestbookmove=")) {
      bBestBookMove = line[13] == '1';
    }
  }
  std::fclose(file);
  if (haveHashSize) {
    int clamped = 0;
    const int megabytes = HashSizeMegabytes(hashSize, &clamped);
    if (clamped) std::printf("hashsize=%lld gives no table from 1 to 2048 MB, using %d MB\n", hashSize, megabytes);
    nHashEntries = static_cast<u32>(megabytes) * ENTRIES_PER_MB;
  }
}
