// The services of a WebAssembly engine, which runs in a page's Web Worker or
// under node. It is built with posix.cpp, which serves the clock, the seed
// and the files. What differs is here: in a page the program lies in
// /tharlen, the folder of its memory file system that holds its book and
// its settings (under node the host's folders are there as well, web.js
// mounts them, and the program is its script);
// standard input is what the page hands over through WebInput (web.js
// calls it for each message); and the table's memory comes from the heap,
// since this system's mmap cannot give back part of a mapping.
//
// Built with threads (shared memory), the engine's main loop runs on a
// thread of its own and the console's reader waits here for the page's
// input. Built without, the engine's one thread must hand the page its turn:
// while it waits for a line it sleeps until the page sends one, and while it
// searches its input poll lets the page's messages in every YIELD_MS.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/platform.h"

#ifdef __EMSCRIPTEN_PTHREADS__
#include <condition_variable>
#endif

namespace {

// What the page has handed over and the engine has not read yet.
struct PageInput {
  std::mutex mutex;
#ifdef __EMSCRIPTEN_PTHREADS__
  std::condition_variable arrived;
#endif
  std::string bytes;
  bool bEnded = false;
};

// Never destroyed: the reader may still wait while the program ends.
PageInput& Input() {
  static PageInput* input = new PageInput;
  return *input;
}

// At most `size` bytes of what waits (the caller holds the lock); -1 when
// nothing waits and nothing will.
int TakeBytes(PageInput& input, char* buffer, int size) {
  if (input.bytes.empty()) return input.bEnded ? -1 : 0;
  const size_t n = std::min(input.bytes.size(), static_cast<size_t>(size));
  std::memcpy(buffer, input.bytes.data(), n);
  input.bytes.erase(0, n);
  return static_cast<int>(n);
}

#ifndef __EMSCRIPTEN_PTHREADS__
// Without threads a stop is read at most this long after the page sent it.
constexpr double YIELD_MS = 20;
// Sleeps until the page hands over input (web.js wakes it).
EM_ASYNC_JS(void, SleepUntilPageInput, (), { await Module.tharlenInputArrives(); });
// Lets the page's messages in, and comes back at once.
EM_ASYNC_JS(void, LetPageIn, (), { await Module.tharlenLetPageIn(); });
#endif

}  // namespace

// Bytes the page sends (a command line and its line end), and the end of
// its input, which only node's standard input has.
extern "C" EMSCRIPTEN_KEEPALIVE void WebInput(const char* bytes, int count) {
  PageInput& input = Input();
  {
    std::lock_guard<std::mutex> lock(input.mutex);
    input.bytes.append(bytes, static_cast<size_t>(count));
  }
#ifdef __EMSCRIPTEN_PTHREADS__
  input.arrived.notify_one();
#endif
}

extern "C" EMSCRIPTEN_KEEPALIVE void WebInputEnd() {
  PageInput& input = Input();
  {
    std::lock_guard<std::mutex> lock(input.mutex);
    input.bEnded = true;
  }
#ifdef __EMSCRIPTEN_PTHREADS__
  input.arrived.notify_one();
#endif
}

// The program's path as web.js tells it: /tharlen/tharlen in a page, so
// that /tharlen is the data folder; under node the script's own path, as a
// console engine's is its binary's.
EM_JS(int, ProgramPath, (char* path, int size), {
  var program = Module['tharlenProgram'];
  if (lengthBytesUTF8(program) >= size) return 0;
  stringToUTF8(program, path, size);
  return 1;
});

int ExecutablePath(char* path, size_t size) { return size > 0 && ProgramPath(path, static_cast<int>(size)); }

// The page is a program on the other end of a pipe, not a person at a
// console.
bool SetUpStandardInput() { return true; }

int ReadStandardInput(char* buffer, int size) {
  PageInput& input = Input();
#ifdef __EMSCRIPTEN_PTHREADS__
  std::unique_lock<std::mutex> lock(input.mutex);
  input.arrived.wait(lock, [&input] { return !input.bytes.empty() || input.bEnded; });
#else
  while (input.bytes.empty() && !input.bEnded) SleepUntilPageInput();
  std::lock_guard<std::mutex> lock(input.mutex);
#endif
  return std::max(TakeBytes(input, buffer, size), 0);
}

int ReadWaitingInput(char* buffer, int size) {
#ifndef __EMSCRIPTEN_PTHREADS__
  static double lastTurn = 0;
  if (emscripten_get_now() - lastTurn >= YIELD_MS) {
    LetPageIn();
    lastTurn = emscripten_get_now();
  }
#endif
  PageInput& input = Input();
  std::lock_guard<std::mutex> lock(input.mutex);
  return TakeBytes(input, buffer, size);
}

// Fresh heap memory is not always zero: a table given back earlier may lie
// there.
void* AllocateLargeMemory(size_t bytes) {
  constexpr size_t ALIGNMENT = 64;
  const size_t rounded = (bytes + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
  if (rounded < bytes) return nullptr;
  void* memory = std::aligned_alloc(ALIGNMENT, rounded);
  if (memory) std::memset(memory, 0, rounded);
  return memory;
}

void FreeLargeMemory(void* memory, size_t) { std::free(memory); }
