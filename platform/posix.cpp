// The operating-system services on Linux (and any POSIX system). A
// WebAssembly engine takes its clock, its seed and its files (in the page's
// memory) from here as well; its own path, its input and its table's memory
// are in web.cpp.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/platform.h"

uint32_t GetTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec / 1000000);
  return static_cast<uint32_t>(ms);
}

uint64_t SystemRandomSeed() {
  uint64_t seed = 0;
  if (getentropy(&seed, sizeof seed) == 0) return seed;
  // No kernel source: the clock and the process id still differ between runs.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return (static_cast<uint64_t>(now.tv_sec) << 32) ^ static_cast<uint64_t>(now.tv_nsec) ^
         (static_cast<uint64_t>(getpid()) << 16);
}

int MakeDirectory(const char* path) { return mkdir(path, 0777); }

int IsFolder(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}


bool IsPathSeparator(char c) { return c == '/'; }

int PathKind(const char* path, uint64_t* size) {
  struct stat st {};
  if (stat(path, &st) != 0) return PATH_MISSING;
  if (S_ISDIR(st.st_mode)) return PATH_FOLDER;
  if (!S_ISREG(st.st_mode)) return PATH_OTHER;
  if (size) *size = static_cast<uint64_t>(st.st_size);
  return PATH_FILE;
}

bool ReadFileAt(std::FILE* file, void* buffer, size_t size, uint64_t offset) {
  if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  return std::fread(buffer, 1, size, file) == size;
}

namespace {

std::string ViewFolder;
std::vector<std::string> ViewLinks;

}  // namespace

// A fresh folder of the system's temporary files, private to this process,
// with a link to each shown file.
bool MakeFolderView(const char* folder, const std::vector<std::string>& shown, const std::vector<std::string>&,
                    std::string& view) {
  EndFolderView();
  char absolute[PATH_MAX];
  if (!realpath(folder[0] ? folder : ".", absolute)) return false;
  std::string name = std::string(P_tmpdir) + "/tharlen-tables-XXXXXX";
  if (!mkdtemp(name.data())) return false;
  ViewFolder = name;
  for (const std::string& file : shown) {
    const std::string link = ViewFolder + "/" + file;
    if (symlink((std::string(absolute) + "/" + file).c_str(), link.c_str()) != 0) {
      EndFolderView();
      return false;
    }
    ViewLinks.push_back(link);
  }
  view = ViewFolder;
  return true;
}

void EndFolderView() {
  for (const std::string& link : ViewLinks) unlink(link.c_str());
  ViewLinks.clear();
  if (!ViewFolder.empty()) rmdir(ViewFolder.c_str());
  ViewFolder.clear();
}

void PrepareStandardOutput() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGINT, SIG_IGN);
}

#ifndef __EMSCRIPTEN__

int ExecutablePath(char* path, size_t size) {
  if (size == 0) return 0;
  const ssize_t length = readlink("/proc/self/exe", path, size - 1);
  if (length <= 0 || static_cast<size_t>(length) >= size - 1) return 0;  // a full buffer may be cut short
  path[length] = 0;
  return 1;
}

bool SetUpStandardInput() { return !isatty(STDIN_FILENO); }

int ReadStandardInput(char* buffer, int size) {
  ssize_t n;
  do {
    n = read(STDIN_FILENO, buffer, static_cast<size_t>(size));
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -1 : static_cast<int>(n);
}

// Never wanted here: the engine reads its input on a thread of its own.
int ReadWaitingInput(char*, int) { return 0; }

namespace {

// Transparent huge pages come in this size on x86; a block aligned to it
// can be backed by them whole.
constexpr size_t LARGE_PAGE = 2 * 1024 * 1024;

size_t LargePageRounded(size_t bytes) { return (bytes + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE; }

}  // namespace

// A fresh mapping, which is all zero, placed on a large-page boundary (the
// spare start and end are given back) so that huge pages can back it whole.
void* AllocateLargeMemory(size_t bytes) {
  const size_t rounded = LargePageRounded(bytes);
  if (rounded < bytes || rounded + LARGE_PAGE < rounded) return nullptr;
  void* mapped = mmap(nullptr, rounded + LARGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  char* start = static_cast<char*>(mapped);
  char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1));
  if (aligned > start) munmap(start, static_cast<size_t>(aligned - start));
  const size_t tail = static_cast<size_t>(start + rounded + LARGE_PAGE - (aligned + rounded));
  if (tail) munmap(aligned + rounded, tail);
#ifdef MADV_HUGEPAGE
  madvise(aligned, rounded, MADV_HUGEPAGE);
#endif
  return aligned;
}

void FreeLargeMemory(void* memory, size_t bytes) {
  if (memory) munmap(memory, LargePageRounded(bytes));
}

#endif  // __EMSCRIPTEN__
