// The parts of the test harness that need no process of the engine: the
// clock, fresh folders and the log they hold. Written for Linux and Windows
// alike, so that the unit tests run on both (under Wine for the latter).
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine_process.h"

#ifdef _WIN32
#include <process.h>
#else
#include <stdlib.h>
#endif

namespace fs = std::filesystem;

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

#ifdef _WIN32
// Windows has no mkdtemp: a name of the process and a counter, taken when
// no folder of that name exists yet (creating it is the test).
TempFolder::TempFolder() {
  static unsigned uCount = 0;
  const fs::path base = fs::temp_directory_path();
  for (int nTry = 0; nTry < 1000; ++nTry) {
    const fs::path folder =
        base / ("tharlen-test-" + std::to_string(_getpid()) + "-" + std::to_string(uCount++));
    std::error_code error;
    if (fs::create_directory(folder, error)) {
      path_ = folder.generic_string();
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
}
#else
TempFolder::TempFolder() {
  char templ[] = "/tmp/tharlen-test-XXXXXX";
  if (!mkdtemp(templ)) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}
#endif

TempFolder::~TempFolder() {
  std::error_code error;
  fs::remove_all(path_, error);
}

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
  std::error_code error;
  for (fs::directory_iterator it(path_ + "/" + subfolder, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

std::string QuickIni(const std::string& extra) { return "hashsize=1\n" + extra; }

std::string ReadTheLog(const TempFolder& folder) {
  const std::vector<std::string> logs = folder.List("logs");
  return logs.size() == 1 ? ReadEngineText(folder, "logs/" + logs[0]) : "";
}

std::string ReadEngineText(const TempFolder& folder, const std::string& name) {
  std::string text = folder.Read(name);
  if (WindowsLineEnds()) DropCarriageReturns(text);
  return text;
}

bool WindowsLineEnds() {
#ifdef _WIN32
  return true;
#else
  const char* command = std::getenv("THARLEN_TEST_ENGINE");
  return command && std::strstr(command, ".exe");
#endif
}

void DropCarriageReturns(std::string& text, size_t from) {
  size_t to = from;
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    text[to++] = text[i];
  }
  text.resize(to);
}
