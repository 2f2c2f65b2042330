// The trace log, and the lines that go to standard output and the log.
#pragma once
#include <cstdio>

extern FILE* LogFile;
void OpenLogFile();
void CloseLogFile();
// The trace log switched on (a new file) or off while the engine runs.
void SetTraceLog(int on);
// Standard output and the log.
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line to a UCI GUI (the line end is added); the log keeps it after "< ".
void SendLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
