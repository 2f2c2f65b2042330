// Where the engine finds the files it reads. The working folder comes first,
// as a GUI sets it up: its Tharlen.ini and its book files. Whatever is missing
// there is taken from the data folder of an installed engine, which lies at
// <program folder>/../share/games/tharlen (so /usr/share/games/tharlen for
// /usr/games/tharlen) and moves along with a relocated install.
#include <cstdio>
#include <cstring>

#include "book/book.h"
#include "engine/engine.h"

char szDataFolder[DATA_PATH_SIZE];

namespace {

constexpr const char* DATA_FOLDER_BELOW_PREFIX = "/share/games/tharlen";
// Debian's gaviotatb package: one folder per compression scheme, gtb1..gtb4.
constexpr const char* DEBIAN_TABLEBASE_FOLDER = "/usr/share/gaviotatb/gtb";

bool Readable(const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

// Cuts the last component off a path; false when there is none to cut.
bool CutLastComponent(char* path) {
  char* slash = std::strrchr(path, '/');
  if (!slash) return false;
  *slash = 0;
  return true;
}

void ResolveBookFile(const char* name, char* path) {
  char found[DATA_PATH_SIZE];
  std::snprintf(path, BOOK_PATH_SIZE, "%s", DataFilePath(name, found, sizeof found));
}

}  // namespace

void FindDataFolder() {
  szDataFolder[0] = 0;
  char prefix[DATA_PATH_SIZE];
  // The program's own name, then the folder it lies in.
  if (!ExecutablePath(prefix, sizeof prefix) || !CutLastComponent(prefix) || !CutLastComponent(prefix)) return;
  char folder[DATA_PATH_SIZE];
  const int length = std::snprintf(folder, sizeof folder, "%s%s", prefix, DATA_FOLDER_BELOW_PREFIX);
  if (length <= 0 || length >= DATA_PATH_SIZE || !IsFolder(folder)) return;
  std::memcpy(szDataFolder, folder, static_cast<size_t>(length) + 1);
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
// unset folder always has.
void ChooseTablebaseFolder() {
  if (!szDataFolder[0] || szTablebaseFolder[0]) return;
  std::snprintf(szTablebaseFolder, sizeof szTablebaseFolder, "%s%d", DEBIAN_TABLEBASE_FOLDER, nTablebaseCompression);
}
