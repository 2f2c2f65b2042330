// The few operating-system services the engine needs: a millisecond tick and
// creating a folder. The console side lives in console.cpp.
#include <sys/stat.h>
#include <time.h>

#include "engine/engine.h"

// Milliseconds from a monotonic clock, truncated to 32 bits. It wraps after
// about 49 days, so every comparison works on unsigned differences.
u32 GetTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec / 1000000);
  return static_cast<u32>(ms);
}

int MakeDirectory(const char* path) { return mkdir(path, 0777); }

namespace {
const u32 uProcessStartTicks = GetTickCount();
}  // namespace

// Wall-clock milliseconds since the process started: the process clock of a
// console program, which varies from run to run with the GUI's timing.
u32 ProcessMilliseconds() { return GetTickCount() - uProcessStartTicks; }
