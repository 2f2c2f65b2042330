// A Polyglot book file: 16-byte big-endian entries (key u64, move u16,
// weight u16, learn u32) sorted by key, looked up by binary search on the
// open file. Only the entries of the position asked for are read, so a book
// of any size costs no memory.
#pragma once
#include <cstdint>
#include <cstdio>

#include "position/board.h"

constexpr int POLYGLOT_ENTRY_SIZE = 16;

struct PolyglotEntry {
  uint64_t uKey;
  u16 wMove;
  u16 wWeight;
  u32 uLearn;
};

// The open book: the file stays open until it is closed or another book is
// opened into it. Lookups come from one thread at a time.
struct PolyglotBook {
  std::FILE* pFile = nullptr;
  uint64_t uEntries = 0;

  PolyglotBook() = default;
  ~PolyglotBook();
  PolyglotBook(const PolyglotBook&) = delete;
  PolyglotBook& operator=(const PolyglotBook&) = delete;
};

// Opens the book at `path` into `book`, closing what it held first. Refuses
// what cannot be a Polyglot book: a missing file, anything but a regular
// file, an empty file, a size that is not a multiple of 16, keys out of
// order (which most files of other kinds show within their first entries),
// no entry with a move (a file of zeros). The entries are checked by
// reading the file once in chunks. On refusal the
// book is left closed and `error` holds a short reason.
bool OpenPolyglotBook(const char* path, PolyglotBook& book, char* error, int errorSize);
void ClosePolyglotBook(PolyglotBook& book);
inline bool IsPolyglotBookOpen(const PolyglotBook& book) { return book.pFile != nullptr; }

// The entries filed under `key`, in the file's order, at most `max` of them;
// returns how many. An unreadable file has none.
int FindPolyglotEntries(const PolyglotBook& book, uint64_t key, PolyglotEntry* out, int max);

// One entry from its 16 bytes.
PolyglotEntry DecodePolyglotEntry(const u8* bytes);
// The 16 bytes of an entry, for tools and tests that write books.
void EncodePolyglotEntry(const PolyglotEntry& entry, u8* bytes);
