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

char szInputLine[INPUT_LINE_SIZE];
char szCommand[INPUT_LINE_SIZE];
int bInputIsPipe = 1;

namespace {

constexpr int MAX_LINE = INPUT_LINE_SIZE - 1;  // characters of one line, line end included
char InputBuffer[4096];
int nBufferStart = 0;
int nBufferEnd = 0;
bool bEndOfInput = false;

int Buffered() { return nBufferEnd - nBufferStart; }

// A whole line is buffered: a line end, or as many characters as a line holds.
bool LineBuffered() {
  return Buffered() >= MAX_LINE ||
         std::memchr(InputBuffer + nBufferStart, '\n', static_cast<size_t>(Buffered())) != nullptr;
}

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
  while (length < Buffered() && length < MAX_LINE) {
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
  if (LineBuffered() || bEndOfInput) return 1;
  FillBuffer(false);
  return LineBuffered() || bEndOfInput;
}

int ReadCommandLine(int block) {
  if (!block && !InputAvailable()) return 0;
  while (!LineBuffered() && !bEndOfInput) FillBuffer(true);
  if (Buffered() == 0) return -1;
  TakeLine();
  if (std::strcmp(szInputLine, "\n") == 0) return 0;
  LogPrint("> Received %s", szInputLine);
  char word[INPUT_LINE_SIZE];
  if (std::sscanf(szInputLine, "%255s", word) != 1) return 0;
  std::strcpy(szCommand, word);
  return 1;
}

void ReadAndHandleCommand(int block) {
  const int result = ReadCommandLine(block);
  if (result < 0) QuitEngine();
  if (result > 0) HandleCommand();
}
