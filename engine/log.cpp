// The trace log: one file per run under the working folder's logs/, written
// only while logging is on, and a new one each time the GUI switches it on.
// Lines starting with ">" are input, lines starting with "<" what the engine
// did or answered. Every line reaches the file as it is written, so the log
// of a running engine can be read, and one that is killed keeps all of it.
// A folder that cannot be written costs the log, never the game.
#include <cstdarg>
#include <ctime>

#include "engine/datafiles.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/platform.h"

FILE* LogFile = nullptr;

namespace {

// The working folder's logs, or the data folder's when only that one has
// them; else a new one in the working folder.
void OpenLog(const char* mode) {
  char found[DATA_PATH_SIZE];
  const char* folder = DataFolderPath("logs", found, sizeof found);
  if (folder != found) MakeDirectory("logs");  // an existing folder is fine
  char name[DATA_PATH_SIZE + 32];
  std::snprintf(name, sizeof name, "%s/Tharlen-%ld.log", folder, static_cast<long>(std::time(nullptr)));
  LogFile = std::fopen(name, mode);
  if (LogFile) return;
  bLogging = 0;
  std::printf("Unable to write the log file %s, going on without a log\n", name);
}

}  // namespace

void OpenLogFile() { OpenLog("w+"); }

void CloseLogFile() {
  if (LogFile) std::fclose(LogFile);
  LogFile = nullptr;
}

// A log switched on again within the same second goes on in the same file.
void SetTraceLog(int on) {
  if (on && !bLogging) {
    bLogging = 1;
    OpenLog("a");
  } else if (!on && bLogging) {
    CloseLogFile();
    bLogging = 0;
  }
}

void LogPrint(const char* format, ...) {
  if (!bLogging || !LogFile) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(LogFile, format, args);
  va_end(args);
  std::fflush(LogFile);
}

void SendLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::printf("\n");
  std::fflush(stdout);
  if (!bLogging || !LogFile) return;
  std::fputs("< ", LogFile);
  va_start(args, format);
  std::vfprintf(LogFile, format, args);
  va_end(args);
  std::fputs("\n", LogFile);
  std::fflush(LogFile);
}

void Report(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::fflush(stdout);
  if (!bLogging || !LogFile) return;
  va_start(args, format);
  std::vfprintf(LogFile, format, args);
  va_end(args);
  std::fflush(LogFile);
}
