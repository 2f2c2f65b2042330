// The few operating-system services the engine needs: a millisecond tick,
// creating and recognising a folder, and where the running program lies. The
// console side lives in console.cpp.
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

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

int IsFolder(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int ExecutablePath(char* path, size_t size) {
  if (size == 0) return 0;
  const ssize_t length = readlink("/proc/self/exe", path, size - 1);
  if (length <= 0 || static_cast<size_t>(length) >= size - 1) return 0;  // a full buffer may be cut short
  path[length] = 0;
  return 1;
}

