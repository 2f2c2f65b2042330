#include "engine_process.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

void RemoveTree(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      std::string full = path + "/" + name;
      struct stat st {};
      if (lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        RemoveTree(full);
      } else {
        unlink(full.c_str());
      }
    }
    closedir(dir);
  }
  rmdir(path.c_str());
}

}  // namespace

long long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

TempFolder::TempFolder() {
  char templ[] = "/tmp/tharlen-test-XXXXXX";
  if (!mkdtemp(templ)) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempFolder::~TempFolder() { RemoveTree(path_); }

void TempFolder::Write(const std::string& name, const std::string& contents) const {
  std::ofstream out(path_ + "/" + name, std::ios::binary);
  out << contents;
}

std::string TempFolder::Read(const std::string& name) const {
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> TempFolder::List(const std::string& subfolder) const {
  std::vector<std::string> names;
  DIR* dir = opendir((path_ + "/" + subfolder).c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

std::string QuickIni(const std::string& extra) { return "hashsize=1\n" + extra; }

std::string ReadTheLog(const TempFolder& folder) {
  const std::vector<std::string> logs = folder.List("logs");
  return logs.size() == 1 ? folder.Read("logs/" + logs[0]) : "";
}

EngineProcess::EngineProcess(const std::string& folder, const std::vector<std::string>& arguments,
                             long long addressSpaceBytes) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
  signal(SIGPIPE, SIG_IGN);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    if (chdir(folder.c_str()) != 0) _exit(127);
    if (addressSpaceBytes > 0) {
      const rlimit limit{static_cast<rlim_t>(addressSpaceBytes), static_cast<rlim_t>(addressSpaceBytes)};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    const std::string emulator = THARLEN_EMULATOR;
    std::vector<char*> argv;
    if (!emulator.empty()) argv.push_back(const_cast<char*>(emulator.c_str()));
    argv.push_back(const_cast<char*>(THARLEN_ENGINE_PATH));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  toEngine_ = in[1];
  fromEngine_ = out[0];
}

EngineProcess::~EngineProcess() {
  CloseInput();
  if (Running()) {
    kill(pid_, SIGKILL);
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
  output_.append(buffer, static_cast<size_t>(n));
  return true;
}

bool EngineProcess::WaitFor(const std::string& text, int timeoutMs) {
  const long long deadline = NowMs() + timeoutMs;
  for (;;) {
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
    if (!ReadSome(static_cast<int>(left < 50 ? left : 50)) && fromEngine_ >= 0) continue;
  }
  while (ReadSome(0)) {
  }
  return status_;
}

Transcript RunEngine(const std::string& folder, const std::string& input, int timeoutMs) {
  EngineProcess engine(folder);
  std::istringstream lines(input);
  std::string line;
  while (std::getline(lines, line)) engine.Send(line);
  engine.CloseInput();
  const int status = engine.WaitExit(timeoutMs);
  return {engine.Output(), status};
}
