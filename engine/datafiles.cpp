// Where the engine finds the files it reads. The working folder comes first,
// as a GUI sets it up: its Tharlen.ini, its book files, its logs folder, a
// tablebase folder named relative to it. Whatever is missing there is taken
// from the data folder: that of an installed engine, which lies at
// <program folder>/../share/games/tharlen (so /usr/share/games/tharlen for
// /usr/games/tharlen) and moves along with a relocated install, or else the
// program's own folder when it holds the engine's files, as an engine
// unpacked from its zip on Windows keeps them beside itself.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "book/book.h"
#include "engine/datafiles.h"
#include "engine/inifile.h"
#include "platform/platform.h"

char szDataFolder[DATA_PATH_SIZE];

namespace {

constexpr const char* DATA_FOLDER_BELOW_PREFIX = "/share/games/tharlen";
// Debian's gaviotatb package: one folder per compression scheme, gtb1..gtb4.
constexpr const char* DEBIAN_TABLEBASE_FOLDER = "/usr/share/gaviotatb/gtb";

// A file to read: a folder or a device of that name is none.
bool Readable(const char* path) {
  if (PathKind(path, nullptr) != PATH_FILE) return false;
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

// Cuts the last component off a path; false when there is none to cut.
bool CutLastComponent(char* path) {
  char* last = nullptr;
  for (char* p = path; *p; ++p) {
    if (IsPathSeparator(*p)) last = p;
  }
  if (!last) return false;
  *last = 0;
  return true;
}

// A folder holds the engine's files: its settings or its book.
bool HoldsEngineFiles(const char* folder) {
  for (const char* name : {"Tharlen.ini", MAIN_BOOK_FILE}) {
    char path[DATA_PATH_SIZE];
    const int length = std::snprintf(path, sizeof path, "%s/%s", folder, name);
    if (length > 0 && length < DATA_PATH_SIZE && Readable(path)) return true;
  }
  return false;
}

void ResolveBookFile(const char* name, char* path) {
  char found[DATA_PATH_SIZE];
  std::snprintf(path, BOOK_PATH_SIZE, "%s", DataFilePath(name, found, sizeof found));
}

}  // namespace

void FindDataFolder() {
  szDataFolder[0] = 0;
  char own[DATA_PATH_SIZE];
  // The program's own name, then the folder it lies in, then its parent.
  if (!ExecutablePath(own, sizeof own) || !CutLastComponent(own)) return;
  char prefix[DATA_PATH_SIZE];
  std::memcpy(prefix, own, sizeof prefix);
  char folder[DATA_PATH_SIZE];
  const int length = CutLastComponent(prefix)
                         ? std::snprintf(folder, sizeof folder, "%s%s", prefix, DATA_FOLDER_BELOW_PREFIX)
                         : -1;
  if (length > 0 && length < DATA_PATH_SIZE && IsFolder(folder)) {
    std::memcpy(szDataFolder, folder, static_cast<size_t>(length) + 1);
  } else if (HoldsEngineFiles(own)) {
    std::memcpy(szDataFolder, own, sizeof szDataFolder);
  }
}

const char* DataFolderPath(const char* name, char* path, size_t size) {
  if (!szDataFolder[0] || IsFolder(name)) return name;
  const int length = std::snprintf(path, size, "%s/%s", szDataFolder, name);
  if (length <= 0 || static_cast<size_t>(length) >= size || !IsFolder(path)) return name;
  return path;
}

const char* DataFilePath(const char* name, char* path, size_t size) {
  if (!szDataFolder[0] || Readable(name)) return name;
  const int length = std::snprintf(path, size, "%s/%s", szDataFolder, name);
  if (length <= 0 || static_cast<size_t>(length) >= size || !Readable(path)) return name;
  return path;
}

void FindBookFiles() {
  ResolveBookFile(BOOK_KEY_FILE1, BookPaths.szKeys1);
  ResolveBookFile(BOOK_KEY_FILE2, BookPaths.szKeys2);
  ResolveBookFile(TOUR_BOOK_FILE, BookPaths.szTour);
  ResolveBookFile(MAIN_BOOK_FILE, BookPaths.szMain);
}

// A scheme without a folder there leaves the engine without tables, as an
// unset folder always has. A folder named relative to the working folder
// that is not there is looked for in the data folder.
void ChooseTablebaseFolder() {
  if (!szDataFolder[0]) return;
  if (szTablebaseFolder[0]) {
    char found[DATA_PATH_SIZE];
    const char* path = DataFolderPath(szTablebaseFolder, found, sizeof found);
    if (path != szTablebaseFolder && std::strlen(path) < sizeof szTablebaseFolder) {
      std::snprintf(szTablebaseFolder, sizeof szTablebaseFolder, "%s", path);
    }
    return;
  }
  std::snprintf(szTablebaseFolder, sizeof szTablebaseFolder, "%s%d", DEBIAN_TABLEBASE_FOLDER, nTablebaseCompression);
}
