// Standard input and output. Input goes through the engine's own line buffer,
// so "a command line is waiting" is known exactly: poll() tells whether the
// pipe or terminal has bytes, and the buffer tells whether they already make a
// whole line. Nothing here ever blocks unless asked to.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "engine/engine.h"

char szInputLine[LINE_BUFFER_SIZE];
char szCommand[INPUT_LINE_SIZE];
int bInputIsPipe = 1;

namespace {

char InputBuffer[2 * LINE_BUFFER_SIZE];
int nBufferStart = 0;
int nBufferEnd = 0;
bool bEndOfInput = false;
// The tail of a line that was too long is still being dropped.
bool bDroppingLine = false;

int Buffered() { return nBufferEnd - nBufferStart; }

int LineLimit() { return bUci ? MAX_UCI_LINE_CHARS : MAX_LINE_CHARS; }

const char* NextLineEnd(int within) {
  const int span = Buffered() < within ? Buffered() : within;
  return static_cast<const char*>(std::memchr(InputBuffer + nBufferStart, '\n', static_cast<size_t>(span)));
}

// A line longer than any command is never one: it goes whole, its tail
// included, so that no part of it can act as a command of its own.
void RefuseLongLine() {
  char word[24];
  int n = 0;
  while (n < Buffered() && n < static_cast<int>(sizeof word) - 1 && InputBuffer[nBufferStart + n] > ' ') {
    word[n] = InputBuffer[nBufferStart + n];
    ++n;
  }
  word[n] = 0;
  LogPrint("> Received a line of more than %d characters, dropped\n", LineLimit());
  if (bUci) {
    std::printf("info string line too long, ignored: %s\n", word);
  } else {
    std::printf("Error (line too long): %s\n", word);
  }
  std::fflush(stdout);
}

// Drops too long lines from the front of the buffer; true when a whole line
// of acceptable length waits there.
bool LineBuffered() {
  for (;;) {
    if (bDroppingLine) {
      const char* end = NextLineEnd(Buffered());
      if (!end) {
        nBufferStart = nBufferEnd;
        return false;
      }
      nBufferStart = static_cast<int>(end - InputBuffer) + 1;
      bDroppingLine = false;
    }
    // The line, a carriage return and the line end.
    const int limit = LineLimit();
    const char* end = NextLineEnd(limit + 2);
    if (end) {
      int length = static_cast<int>(end - (InputBuffer + nBufferStart));
      if (length > 0 && end[-1] == '\r') --length;
      if (length <= limit) return true;
    } else if (Buffered() <= (bEndOfInput ? limit : limit + 1)) {
      return false;  // still arriving, or the last line of the input
    }
    RefuseLongLine();
    bDroppingLine = true;
  }
}

// A line is waiting, or the input has ended (perhaps with a last line
// without a line end).
bool InputReady() { return LineBuffered() || bEndOfInput; }

// Reads what standard input has into the buffer. Without block, returns at
// once when nothing waits.
void FillBuffer(bool block) {
  if (bEndOfInput) return;
  if (nBufferStart > 0) {
    std::memmove(InputBuffer, InputBuffer + nBufferStart, static_cast<size_t>(Buffered()));
    nBufferEnd -= nBufferStart;
    nBufferStart = 0;
  }
  const size_t room = sizeof InputBuffer - static_cast<size_t>(nBufferEnd);
  if (room == 0) return;
  if (!block) {
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    if (poll(&pfd, 1, 0) <= 0) return;
  }
  ssize_t n;
  do {
    n = read(STDIN_FILENO, InputBuffer + nBufferEnd, room);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    bEndOfInput = true;  // the writer has gone, or the read failed
    return;
  }
  nBufferEnd += static_cast<int>(n);
}

// Takes one line off the buffer into szInputLine. A Windows line end reads
// as a plain one.
void TakeLine() {
  int length = 0;
  while (length < Buffered() && length < LineLimit() + 2) {
    if (InputBuffer[nBufferStart + length++] == '\n') break;
  }
  std::memcpy(szInputLine, InputBuffer + nBufferStart, static_cast<size_t>(length));
  szInputLine[length] = 0;
  nBufferStart += length;
  if (length >= 2 && szInputLine[length - 1] == '\n' && szInputLine[length - 2] == '\r') {
    szInputLine[length - 2] = '\n';
    szInputLine[length - 1] = 0;
  }
}

}  // namespace

// Standard output is unbuffered from the first line on, so the interface
// sees every line at once. A vanished interface must not kill the engine
// with a signal halfway through a line: the end of its input ends the engine
// in order.
void PrepareOutput() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  std::signal(SIGPIPE, SIG_IGN);
}

void SetUpConsole() {
  bInputIsPipe = isatty(STDIN_FILENO) ? 0 : 1;
  std::signal(SIGINT, SIG_IGN);
}

int InputAvailable() {
  if (InputReady()) return 1;
  FillBuffer(false);
  return InputReady();
}

int ReadCommandLine(int block) {
  if (!block && !InputAvailable()) return 0;
  while (!InputReady()) FillBuffer(true);
  if (Buffered() == 0) return -1;
  TakeLine();
  if (std::strcmp(szInputLine, "\n") == 0) return 0;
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
  if (result < 0) QuitEngine();
  if (result > 0) DispatchCommand();
}
