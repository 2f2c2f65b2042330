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
#include "engine/tablebase_start.h"
#include "search/search.h"

char szTablebaseFolder[TB_FOLDER_SIZE];
int nTablebaseCompression = 4;

namespace {

constexpr u32 ENTRIES_PER_MB = 65536;  // 16-byte entries
constexpr const char* INI_FILE = "Tharlen.ini";

long long ReadSettingNumber(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  long long value = 0;
  while (*p >= '0' && *p <= '9' && value < (1LL << 40)) value = value * 10 + (*p++ - '0');
  return negative ? -value : value;
}

bool StartsWith(const char* line, const char* key) { return strncasecmp(line, key, std::strlen(key)) == 0; }

// Reads the next line of the file, without its line end; a line too long
// for the buffer is skipped whole, its tail included, with one message.
// A zero byte is no text: the reading ends at the line that holds one, with
// a message. False at the end.
bool ReadSettingLine(FILE* file, char* line, int size, int& number) {
  for (;;) {
    int c = std::fgetc(file);
    if (c == EOF) return false;
    ++number;
    size_t length = 0;
    bool zeroByte = false;
    for (; c != EOF && c != '\n'; c = std::fgetc(file)) {
      zeroByte = zeroByte || c == 0;
      if (length + 1 < static_cast<size_t>(size)) line[length] = static_cast<char>(c);
      ++length;
    }
    if (length > 0 && length < static_cast<size_t>(size) && line[length - 1] == '\r') --length;
    if (zeroByte) {
      std::printf("Error (a zero byte: not text, nothing more is read): Tharlen.ini line %d\n", number);
      return false;
    }
    if (length <= MAX_LINE_CHARS) {
      line[length] = 0;
      return true;
    }
    std::printf("Error (line too long): Tharlen.ini line %d\n", number);
  }
}

// A number from lo to hi after the key (`name=`); another value keeps the
// one there was, with a message. Thread counts, levels and schemes.
void SetRangedNumber(const char* line, const char* name, int lo, int hi, int& value) {
  const long long number = ReadSettingNumber(line + std::strlen(name) + 1);
  if (number >= lo && number <= hi) {
    value = static_cast<int>(number);
    return;
  }
  char text[INPUT_LINE_SIZE];
  CopyTrimmed(line, text, sizeof text);
  std::printf("Error (%s takes a number from %d to %d, keeping %d): %s\n", name, lo, hi, value, text);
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
// two of at least half the value (100 gives 64). Sizes outside
// 1..MAX_HASH_MB give no usable table and are brought to the nearest end of
// that range.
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

// The working folder's Tharlen.ini, else the installed one. Something
// else of that name in the working folder is no settings file.
void ReadIniFile() {
  const int kind = PathKind(INI_FILE, nullptr);
  if (kind == PATH_FOLDER || kind == PATH_OTHER) {
    std::printf("Error (%s, not a settings file): %s\n", kind == PATH_FOLDER ? "a folder" : "no regular file",
                INI_FILE);
  }
  char path[DATA_PATH_SIZE];
  const char* found = DataFilePath(INI_FILE, path, sizeof path);
  FILE* file = PathKind(found, nullptr) == PATH_FILE ? std::fopen(found, "r") : nullptr;
  if (!file) {
    if (kind == PATH_MISSING) std::printf("Tharlen.ini initialization file not found!\n");
    return;
  }
  char line[INPUT_LINE_SIZE];
  int number = 0;
  bool haveHashSize = false;
  long long hashSize = 0;
  while (ReadSettingLine(file, line, sizeof line, number)) {
    if (StartsWith(line, "logfile=")) {
      bLogging = line[8] == '1';
    } else if (StartsWith(line, "kibitz=")) {
      bKibitz = line[7] == '1';
    } else if (StartsWith(line, "hashsize=")) {
      hashSize = ReadSettingNumber(line + 9);
      haveHashSize = true;
    } else if (StartsWith(line, "egtbcompressiontype=")) {
      SetRangedNumber(line, "egtbcompressiontype", MIN_TB_COMPRESSION, MAX_TB_COMPRESSION, nTablebaseCompression);
    } else if (StartsWith(line, "egtbfolder=")) {
      ReadPath(line + 11, szTablebaseFolder, sizeof szTablebaseFolder);
    } else if (StartsWith(line, "threads=")) {
      SetRangedNumber(line, "threads", 1, MAX_THREADS, nThreads);
    } else if (StartsWith(line, "analysiswhite=")) {
      bAnalysisFromWhite = line[14] == '1';
    } else if (StartsWith(line, "limitstrength=")) {
      bLimitStrength = line[14] == '1';
    } else if (StartsWith(line, "elo=")) {
      SetRangedNumber(line, "elo", MIN_LIMIT_ELO, MAX_LIMIT_ELO, nLimitElo);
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
    if (clamped) {
      std::printf("hashsize=%lld gives no table from 1 to %d MB, using %d MB\n", hashSize, MAX_HASH_MB, megabytes);
    }
    nHashEntries = static_cast<u32>(megabytes) * ENTRIES_PER_MB;
  }
}
