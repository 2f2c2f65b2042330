// The operating-system services on Windows: the console services, the
// system's tick (declared in platform.h), and memory from VirtualAlloc.
#define WIN32_LEAN_AND_MEAN
#define _CRT_RAND_S
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <direct.h>

#include "platform/platform.h"

namespace {

HANDLE hStdInput = INVALID_HANDLE_VALUE;
bool bLargePagesTried = false;
SIZE_T nLargePage = 0;  // 0: large pages cannot be had

// Large pages need the right to lock memory, which only an account granted
// it has; asking costs nothing when it is missing.
SIZE_T LargePageSize() {
  if (bLargePagesTried) return nLargePage;
  bLargePagesTried = true;
  const SIZE_T size = GetLargePageMinimum();
  if (size == 0) return 0;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return 0;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  const bool granted = LookupPrivilegeValueA(nullptr, "SeLockMemoryPrivilege", &privileges.Privileges[0].Luid) &&
                       AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                       GetLastError() == ERROR_SUCCESS;
  CloseHandle(token);
  nLargePage = granted ? size : 0;
  return nLargePage;
}

}  // namespace

uint64_t SystemRandomSeed() {
  // rand_s asks the system's cryptographic generator.
  unsigned int high = 0, low = 0;
  if (rand_s(&high) == 0 && rand_s(&low) == 0) return (static_cast<uint64_t>(high) << 32) | low;
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return static_cast<uint64_t>(counter.QuadPart) ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 32);
}

int MakeDirectory(const char* path) { return _mkdir(path); }

int IsFolder(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int ExecutablePath(char* path, size_t size) {
  if (size == 0) return 0;
  const DWORD length = GetModuleFileNameA(nullptr, path, static_cast<DWORD>(size));
  if (length == 0 || length >= size) return 0;  // a full buffer may be cut short
  path[length] = 0;
  return 1;
}

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

int PathKind(const char* path, uint64_t* size) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return PATH_MISSING;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return PATH_FOLDER;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return PATH_OTHER;
  if (size) *size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  return PATH_FILE;
}

bool ReadFileAt(std::FILE* file, void* buffer, size_t size, uint64_t offset) {
  if (_fseeki64(file, static_cast<__int64>(offset), SEEK_SET) != 0) return false;
  return std::fread(buffer, 1, size, file) == size;
}

namespace {

std::vector<HANDLE> HeldFiles;

}  // namespace

// The folder itself: a file opened without sharing cannot be opened again,
// by this process or another, until it is closed. A hidden name that is a
// folder needs nothing: no one opens a folder as a file.
bool MakeFolderView(const char* folder, const std::vector<std::string>&, const std::vector<std::string>& hidden,
                    std::string& view) {
  EndFolderView();
  const size_t length = std::strlen(folder);
  const bool separator = length > 0 && IsPathSeparator(folder[length - 1]);
  for (const std::string& file : hidden) {
    const std::string path = length == 0 ? file : std::string(folder) + (separator ? "" : "\\") + file;
    const HANDLE handle =
        CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      HeldFiles.push_back(handle);
    } else if (PathKind(path.c_str(), nullptr) != PATH_FOLDER) {
      EndFolderView();
      return false;
    }
  }
  view = folder;
  return true;
}

void EndFolderView() {
  for (const HANDLE handle : HeldFiles) CloseHandle(handle);
  HeldFiles.clear();
}

void PrepareStandardOutput() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  std::signal(SIGINT, SIG_IGN);
}

// A console gets neither window nor mouse events in its input queue, and
// whatever was typed before the engine started is dropped.
bool SetUpStandardInput() {
  hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(hStdInput, &mode)) return true;
  SetConsoleMode(hStdInput, mode & ~static_cast<DWORD>(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT));
  FlushConsoleInputBuffer(hStdInput);
  return false;
}

// A blocking read: it works on a console, on a Windows pipe and on the pipe
// a Linux program hands a Windows program under Wine, where asking the pipe
// how much waits in it fails.
int ReadStandardInput(char* buffer, int size) {
  if (hStdInput == INVALID_HANDLE_VALUE) hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  DWORD read = 0;
  if (!ReadFile(hStdInput, buffer, static_cast<DWORD>(size), &read, nullptr)) {
    const DWORD error = GetLastError();
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -1;
  }
  return static_cast<int>(read);
}

// Never wanted here: the engine reads its input on a thread of its own.
int ReadWaitingInput(char*, int) { return 0; }

void* AllocateLargeMemory(size_t bytes) {
  const SIZE_T large = LargePageSize();
  if (large) {
    const SIZE_T rounded = (bytes + large - 1) / large * large;
    void* memory = VirtualAlloc(nullptr, rounded, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES, PAGE_READWRITE);
    if (memory) return memory;
  }
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreeLargeMemory(void* memory, size_t) {
  if (memory) VirtualFree(memory, 0, MEM_RELEASE);
}
