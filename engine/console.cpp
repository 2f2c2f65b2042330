// Standard input and output. A thread of its own reads standard input and
// cuts it into lines, so that "a command line is waiting" is a single look
// at a queue: it never blocks, costs next to nothing at the search's polls,
// and works the same on a pipe, on a console and under any system. The
// engine's thread takes the lines from the queue in order. A system without
// threads has no reader: there the engine's thread takes in whatever input
// waits each time it looks for a line, and waits for more only where it
// would wait for a line anyway.
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/protocol_choice.h"
#include "engine/startup.h"
#include "platform/platform.h"

char szInputLine[LINE_BUFFER_SIZE];
char szCommand[INPUT_LINE_SIZE];
int bInputIsPipe = 1;

namespace {

constexpr int READ_CHUNK = 65536;
// What is shown of a line refused for its length.
constexpr size_t SHOWN_WORD = 23;

struct InputLine {
  std::string text;  // without its line end
  bool bTooLong = false;
  bool bEnd = false;  // the input has ended: no line follows
};

// The lines read and not yet taken. The reader appends, the engine's thread
// takes from the front; the end of input stays at the front for good.
struct InputQueue {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<InputLine> lines;
  std::atomic<int> nWaiting{0};
  // The reader's line in the making; a line past the limit is dropped as it
  // comes, only its start kept for the message.
  std::string partial;
  bool bDropping = false;
};

// Never destroyed: the reader may still be waiting for input while the
// program ends.
InputQueue& Queue() {
  static InputQueue* queue = new InputQueue;
  return *queue;
}

void Push(InputQueue& q, InputLine line) {
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    q.lines.push_back(std::move(line));
    q.nWaiting.fetch_add(1, std::memory_order_release);
  }
  q.arrived.notify_one();
}

// A line is complete: a Windows line end reads as a plain one.
void FinishLine(InputQueue& q) {
  InputLine line;
  if (!q.partial.empty() && q.partial.back() == '\r') q.partial.pop_back();
  line.bTooLong = q.bDropping || q.partial.size() > static_cast<size_t>(MAX_INPUT_LINE_CHARS);
  line.text.swap(q.partial);
  q.bDropping = false;
  Push(q, std::move(line));
}

void Append(InputQueue& q, const char* bytes, size_t count) {
  if (q.bDropping) return;
  // One character more than a line may hold: it may be the carriage return
  // of a Windows line end.
  if (q.partial.size() + count > static_cast<size_t>(MAX_INPUT_LINE_CHARS) + 1) {
    // The start of the line is kept for the message; the rest is dropped.
    q.bDropping = true;
    q.partial.resize(std::min(q.partial.size(), SHOWN_WORD + 1));
    return;
  }
  q.partial.append(bytes, count);
}

void ReaderMain() {
  static char buffer[READ_CHUNK];
  for (;;) {
    const int n = ReadStandardInput(buffer, READ_CHUNK);
    if (n <= 0) break;
    AcceptInput(buffer, n);
  }
  EndOfInput();
}

// Without a reader thread the engine's own reads, once the console is set
// up: what input waits, or with `wait` what comes next, into the queue.
bool bReadHere = false;

void TakeInInput(bool wait) {
  static char buffer[READ_CHUNK];
  static bool bEnded = false;
  if (!bReadHere || bEnded) return;
  const int n = wait ? ReadStandardInput(buffer, READ_CHUNK) : ReadWaitingInput(buffer, READ_CHUNK);
  if (n > 0) {
    AcceptInput(buffer, n);
  } else if (n < 0 || wait) {
    bEnded = true;
    EndOfInput();
  }
}

bool NoLineQueued() {
  InputQueue& q = Queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return q.lines.empty();
}

// The line the GUI sent is longer than any the engine takes: it goes whole,
// so that no part of it can act as a command of its own. A UCI position
// that long is lost, and with it the game: the next search has none.
void RefuseLongLine(const std::string& start) {
  char word[SHOWN_WORD + 1];
  size_t n = 0;
  while (n < start.size() && n < SHOWN_WORD && static_cast<unsigned char>(start[n]) > ' ') {
    word[n] = start[n];
    ++n;
  }
  word[n] = 0;
  LogPrint("> Received a line of more than %d characters, dropped\n", MAX_INPUT_LINE_CHARS);
  if (bUci) {
    SendLine("info string line too long, ignored: %s", word);
  } else {
    std::printf("Error (line too long): %s\n", word);
  }
  std::fflush(stdout);
  LoseLongPosition(word);
}

}  // namespace

void AcceptInput(const char* bytes, int count) {
  InputQueue& q = Queue();
  const char* end = bytes + count;
  while (bytes < end) {
    const char* newline = static_cast<const char*>(std::memchr(bytes, '\n', static_cast<size_t>(end - bytes)));
    Append(q, bytes, static_cast<size_t>((newline ? newline : end) - bytes));
    if (!newline) return;
    FinishLine(q);
    bytes = newline + 1;
  }
}

// A last line without its line end still counts.
void EndOfInput() {
  InputQueue& q = Queue();
  if (!q.partial.empty() || q.bDropping) FinishLine(q);
  InputLine end;
  end.bEnd = true;
  Push(q, std::move(end));
}

void ClearInput() {
  InputQueue& q = Queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.lines.clear();
  q.partial.clear();
  q.bDropping = false;
  q.nWaiting.store(0, std::memory_order_relaxed);
}

void PrepareOutput() { PrepareStandardOutput(); }

void SetUpConsole() {
  bInputIsPipe = SetUpStandardInput() ? 1 : 0;
  if (SYSTEM_THREADS) {
    std::thread(ReaderMain).detach();
  } else {
    bReadHere = true;
  }
}

int InputAvailable() {
  if (!SYSTEM_THREADS) TakeInInput(false);
  return Queue().nWaiting.load(std::memory_order_acquire) > 0;
}

int ReadCommandLine(int block) {
  if (!block && !InputAvailable()) return 0;
  while (bReadHere && NoLineQueued()) TakeInInput(true);
  InputQueue& q = Queue();
  InputLine line;
  {
    std::unique_lock<std::mutex> lock(q.mutex);
    q.arrived.wait(lock, [&q] { return !q.lines.empty(); });
    if (q.lines.front().bEnd) return -1;
    line = std::move(q.lines.front());
    q.lines.pop_front();
    q.nWaiting.fetch_sub(1, std::memory_order_relaxed);
  }
  if (line.bTooLong) {
    RefuseLongLine(line.text);
    return 0;
  }
  if (line.text.empty()) return 0;
  std::memcpy(szInputLine, line.text.data(), line.text.size());
  szInputLine[line.text.size()] = '\n';
  szInputLine[line.text.size() + 1] = 0;
  LogPrint("> Received %s", szInputLine);
  char word[INPUT_LINE_SIZE];
  if (std::sscanf(szInputLine, "%255s", word) != 1) return 0;
  std::strcpy(szCommand, word);
  return 1;
}

// Every complete line that waits is taken, so that a stop is seen at once
// whatever came before it. The reading ends early when a line has to wait
// for the search to unwind (it stays in the buffers) or the search has been
// told to stop: what follows is read once the search is over, in order.
void PollInput() {
  while (!bCommandPending && nEngineCommand != COMMAND_MOVE_NOW && nEngineCommand != COMMAND_ABORT &&
         InputAvailable()) {
    ReadAndHandleCommand(0);
  }
}

void ReadAndHandleCommand(int block) {
  // A deferred command still waits in the line buffers: reading now would
  // lose it.
  if (bCommandPending) return;
  const int result = ReadCommandLine(block);
  if (result < 0 && bUci && nEngineMode != ENGINE_IDLE) {
    // The GUI is gone in the middle of a UCI search: it ends as at quit,
    // with its bestmove.
    std::snprintf(szInputLine, sizeof szInputLine, "quit\n");
    std::snprintf(szCommand, sizeof szCommand, "quit");
    DispatchCommand();
  } else if (result < 0) {
    QuitEngine();
  } else if (result > 0) {
    DispatchCommand();
  }
}
