/*
 * Runs the engine as a child process behind two pipes and lets a test wait for its output or its
 * end. The constructor forks and wires the pipes, the sending methods feed one of them, and
 * ReadSome alone reads the other, appending to output_. Collect, the waits and Write go through
 * ReadSome, so they also keep the output pipe drained. A descriptor of -1 means that end is
 * closed, status_ stays -2 until the process is reaped, and mark_ is where the next WaitFor starts
 * looking.
 */
#include "engine_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "output_text.h"

// NowMs, TempFolder, QuickIni and ReadTheLog: temp_folder.cpp.

namespace {

// THARLEN_TEST_ENGINE, when set, names the engine command instead of this
// build's binary: words split at blanks, absolute paths, the arguments of a
// test appended. The Windows engine is tested that way under Wine, and the
// ARM engines under qemu:
//   THARLEN_TEST_ENGINE="/src/tools/wine-run --prefix /src/build/wine /src/build/win64/tharlen.exe"
//   THARLEN_TEST_ENGINE="qemu-aarch64 /src/build/aarch64/tharlen"
const char* OtherEngine() {
  const char* command = std::getenv("THARLEN_TEST_ENGINE");
  return command && *command ? command : nullptr;
}

std::vector<std::string> EngineCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> words;
  if (const char* command = OtherEngine()) {
    std::istringstream in(command);
    for (std::string word; in >> word;) words.push_back(word);
  } else {
    // The emulator goes in as one word, so it cannot carry arguments; an empty one is left out,
    // since it would become argv[0] and be run as the program.
    if (*THARLEN_EMULATOR) words.push_back(THARLEN_EMULATOR);
    words.push_back(THARLEN_ENGINE_PATH);
  }
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

}  // namespace

EngineProcess::EngineProcess(const std::string& folder, const std::vector<std::string>& arguments,
                             long long addressSpaceBytes) {
  const std::vector<std::string> command = EngineCommand(arguments);
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
  // With SIGPIPE ignored, writing to an engine that has ended fails with an error instead of
  // killing the test program.
  signal(SIGPIPE, SIG_IGN);
  pid_ = fork();
  if (pid_ == 0) {
    // Another engine command may run the engine in a process of its own
    // (Wine's start.exe waits for the Windows program): a group of their
    // own lets the end of a test stop them all.
    if (OtherEngine()) setpgid(0, 0);
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    // The duplicates above are enough. If the child kept in[1], it would hold its own input open
    // and never see it end when the parent closes its side.
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    if (chdir(folder.c_str()) != 0) _exit(127);
    if (addressSpaceBytes > 0) {
      const rlimit limit{static_cast<rlim_t>(addressSpaceBytes), static_cast<rlim_t>(addressSpaceBytes)};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (OtherEngine()) setpgid(pid_, pid_);  // also here: the child may not have got there yet
  close(in[0]);
  // While the parent held this write end, reading out[0] could never reach the end of the output.
  close(out[1]);
  toEngine_ = in[1];
  fromEngine_ = out[0];
}

EngineProcess::~EngineProcess() {
  CloseInput();
  if (Running()) {
    // A negative pid signals the whole group set up in the constructor. Running() has just found
    // the process unreaped, so pid_ cannot have passed to another process.
    kill(OtherEngine() ? -pid_ : pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (fromEngine_ >= 0) close(fromEngine_);
}

void EngineProcess::Send(const std::string& line) { SendRaw(line + "\n"); }

void EngineProcess::SendRaw(const std::string& text) {
  if (toEngine_ < 0) return;
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(toEngine_, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

bool EngineProcess::Write(const std::string& bytes, int timeoutMs) {
  if (toEngine_ < 0) return false;
  const int flags = fcntl(toEngine_, F_GETFL);
  // Non-blocking, so a write larger than the room in the pipe returns with a part done instead of
  // stalling while the engine's output goes unread.
  fcntl(toEngine_, F_SETFL, flags | O_NONBLOCK);
  const long long deadline = NowMs() + timeoutMs;
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const long long left = deadline - NowMs();
    if (left <= 0) {
      ok = false;
      break;
    }
    pollfd pfd[2] = {{toEngine_, POLLOUT, 0}, {fromEngine_, POLLIN, 0}};
    const nfds_t count = fromEngine_ >= 0 ? 2 : 1;
    if (poll(pfd, count, static_cast<int>(left < 100 ? left : 100)) < 0 && errno != EINTR) {
      ok = false;
      break;
    }
    if (count == 2 && (pfd[1].revents & (POLLIN | POLLHUP))) ReadSome(0);
    if (pfd[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
      ok = false;
      break;
    }
    if (pfd[0].revents & POLLOUT) {
      const ssize_t n = write(toEngine_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        ok = false;
        break;
      }
    }
  }
  fcntl(toEngine_, F_SETFL, flags);
  return ok;
}

void EngineProcess::Collect(int ms) {
  const long long deadline = NowMs() + ms;
  for (;;) {
    const long long left = deadline - NowMs();
    if (left <= 0) return;
    // ReadSome returns false on a timeout as well as at the end of the output; fromEngine_ tells
    // the two apart.
    if (!ReadSome(static_cast<int>(left)) && fromEngine_ < 0) {
      // Nothing more will come: just let the time pass.
      timespec ts{static_cast<time_t>(left / 1000), static_cast<long>(left % 1000) * 1000000};
      nanosleep(&ts, nullptr);
      return;
    }
  }
}

void EngineProcess::CloseInput() {
  if (toEngine_ >= 0) close(toEngine_);
  toEngine_ = -1;
}

bool EngineProcess::ReadSome(int timeoutMs) {
  if (fromEngine_ < 0) return false;
  pollfd pfd{fromEngine_, POLLIN, 0};
  if (poll(&pfd, 1, timeoutMs) <= 0) return false;
  char buffer[4096];
  ssize_t n = read(fromEngine_, buffer, sizeof buffer);
  if (n <= 0) {
    close(fromEngine_);
    fromEngine_ = -1;
    return false;
  }
  const size_t from = output_.size();
  output_.append(buffer, static_cast<size_t>(n));
  // A CR left at the end of the last read may now have its LF.
  if (WindowsLineEnds()) DropCarriageReturns(output_, from > 0 ? from - 1 : 0);
  return true;
}

bool EngineProcess::WaitFor(const std::string& text, int timeoutMs) {
  const long long deadline = NowMs() + timeoutMs;
  for (;;) {
    // Searched before the deadline is checked, so a timeout of 0 still tests what has already been
    // collected.
    const size_t at = output_.find(text, mark_);
    if (at != std::string::npos) {
      mark_ = at + text.size();
      return true;
    }
    const long long left = deadline - NowMs();
    if (left <= 0) return false;
    if (!ReadSome(static_cast<int>(left)) && fromEngine_ < 0) return false;
  }
}

bool EngineProcess::Running() {
  // A process can be reaped only once, so the stored status answers later calls.
  if (status_ != -2) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (WIFSIGNALED(status)) signal_ = WTERMSIG(status);
    return false;
  }
  return true;
}

int EngineProcess::WaitExit(int timeoutMs) {
  const long long deadline = NowMs() + timeoutMs;
  while (Running()) {
    const long long left = deadline - NowMs();
    if (left <= 0) return -1;
    // Slices of at most 50 ms bring Running() round again even while the engine prints nothing.
    if (!ReadSome(static_cast<int>(left < 50 ? left : 50)) && fromEngine_ >= 0) continue;
  }
  // Output written just before the exit may still be in the pipe.
  while (ReadSome(0)) {
  }
  return status_;
}

bool EngineProcess::WaitForEndOfOutput(int timeoutMs) {
  const long long deadline = NowMs() + timeoutMs;
  while (fromEngine_ >= 0) {
    const long long left = deadline - NowMs();
    if (left <= 0) return false;
    ReadSome(static_cast<int>(left));
  }
  return true;
}

Transcript RunEngine(const std::string& folder, const std::string& input, int timeoutMs) {
  EngineProcess engine(folder);
  std::istringstream lines(input);
  std::string line;
  while (std::getline(lines, line)) engine.Send(line);
  engine.CloseInput();
  // Needs its own statement: inside the braces below, Output() would be copied first, before
  // WaitExit had collected the text.
  const int status = engine.WaitExit(timeoutMs);
  return {engine.Output(), status};
}

// Leaves mark_ alone, and `from` must not exceed the output's length, or substr throws. The text
// is split afresh in each round, so a line that was cut off at the last read is seen whole later.
// With ms = 100 it looks three times, at 0, 50 and 100; with 0, once.
bool WaitForDepth(EngineProcess& engine, int depth, size_t from, int ms) {
  for (int waited = 0;; waited += 50) {
    for (const std::string& line : SplitLines(engine.Output().substr(from))) {
      if (LineDepth(line) >= depth) return true;
    }
    if (waited >= ms) return false;
    engine.Collect(50);
  }
}
