// The engine's own book files, checked once they are loaded. The book reads
// whatever a file holds without failing; a file that is not what the book
// compiler writes is named here with what is wrong, so that a damaged or
// foreign file does not just leave the engine without its openings.
#include "book/book_check.h"

#include <cstdint>
#include <cstdio>

#include "book/book.h"
#include "platform/platform.h"

namespace {

constexpr uint64_t KEY_FILE_BYTES = static_cast<uint64_t>(BOOK_KEY_VALUES) * 4;

// The file's size; false, with the problem, when a path is there but holds
// no file. A missing file is no problem.
bool FileSize(const char* path, uint64_t& size, char* text, int room, bool& present) {
  present = true;
  switch (PathKind(path, &size)) {
    case PATH_MISSING:
      present = false;
      return false;
    case PATH_FILE:
      return true;
    default:
      std::snprintf(text, static_cast<size_t>(room), "not a file: the book does without it");
      return false;
  }
}

bool KeyTableProblem(const char* path, char* text, int room) {
  uint64_t size = 0;
  bool present = false;
  if (!FileSize(path, size, text, room, present)) return present;
  if (size == KEY_FILE_BYTES) return false;
  std::snprintf(text, static_cast<size_t>(room), "%llu bytes, a key table has %llu: the book finds nothing",
                static_cast<unsigned long long>(size), static_cast<unsigned long long>(KEY_FILE_BYTES));
  return true;
}

// The closing record, two bytes of 255 at an even place within the part of
// the file the book reads.
bool HasClosingRecord(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  bool found = false;
  int first = 0, second = 0;
  for (long read = 0; read + 1 < TOUR_BOOK_SIZE && !found; read += 2) {
    if ((first = std::fgetc(file)) == EOF || (second = std::fgetc(file)) == EOF) break;
    found = first == BOOK_END_RECORD && second == BOOK_END_RECORD;
  }
  std::fclose(file);
  return found;
}

// A book of records: the tour book, read whole at start-up, or the main
// book, read at every lookup.
bool RecordBookProblem(const char* path, bool tour, char* text, int room) {
  uint64_t size = 0;
  bool present = false;
  if (!FileSize(path, size, text, room, present)) return present;
  const size_t n = static_cast<size_t>(room);
  if (tour && size > static_cast<uint64_t>(TOUR_BOOK_SIZE)) {
    std::snprintf(text, n, "%llu bytes: only the first %d are read", static_cast<unsigned long long>(size),
                  TOUR_BOOK_SIZE);
  } else if (size % 2) {
    std::snprintf(text, n, "an odd size: its last byte is no record");
  } else if (tour && !HasClosingRecord(path)) {
    std::snprintf(text, n, "no closing record: its last record is lost");
  } else if (!(tour ? TourBookLinesFit() : MainBookLinesFit())) {
    std::snprintf(text, n, "a line deeper than %d plies: the lines after it are not read", BOOK_MAX_PLIES);
  } else {
    return false;
  }
  return true;
}

bool TourBookProblem(const char* path, char* text, int room) { return RecordBookProblem(path, true, text, room); }
bool MainBookProblem(const char* path, char* text, int room) { return RecordBookProblem(path, false, text, room); }

}  // namespace

int CheckBookFiles(BookFileProblem out[BOOK_FILES]) {
  int count = 0;
  auto check = [&](const char* path, bool (*problem)(const char*, char*, int)) {
    if (problem(path, out[count].szText, sizeof out[count].szText)) out[count++].szFile = path;
  };
  check(BookPaths.szKeys1, KeyTableProblem);
  check(BookPaths.szKeys2, KeyTableProblem);
  check(BookPaths.szTour, TourBookProblem);
  check(BookPaths.szMain, MainBookProblem);
  return count;
}
