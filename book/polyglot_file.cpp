// Opening and reading a Polyglot book file. The file is never loaded: the
// check at opening streams through it once, and a lookup reads a few dozen
// entries by binary search.
#include "book/polyglot_file.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace {

// 64 KiB a read while checking the order.
constexpr int CHECK_CHUNK_ENTRIES = 4096;
// Entries read at a time once the first of the key is found.
constexpr int LOOKUP_CHUNK_ENTRIES = 64;

// Each step shifts the value up a byte and adds the next, so the bytes 01 02 give 0x0102 = 258. A
// size above 8 would push the first bytes out of the result.
uint64_t ReadBigEndian(const u8* bytes, int size) {
  uint64_t value = 0;
  for (int i = 0; i < size; ++i) value = value << 8 | bytes[i];
  return value;
}

// Fills from the last byte back, taking the low byte each time: 258 in 2 bytes becomes 01 02. Bits
// that do not fit in `size` bytes are dropped.
void WriteBigEndian(uint64_t value, u8* bytes, int size) {
  for (int i = size - 1; i >= 0; --i) {
    bytes[i] = static_cast<u8>(value);
    value >>= 8;
  }
}

bool ReadAt(std::FILE* file, void* buffer, size_t size, uint64_t offset) {
  return ReadFileAt(file, buffer, size, offset);
}

// The result is false in every case, so a caller can report and fail in one statement. A reason
// longer than the buffer is cut short but still terminated; with errorSize 0 nothing is written.
bool Refuse(char* error, int errorSize, const char* reason) {
  if (errorSize > 0) std::snprintf(error, static_cast<size_t>(errorSize), "%s", reason);
  return false;
}

// The file's kind and size, before it is opened: a FIFO would block the open.
bool CheckFileKind(const char* path, uint64_t& size, char* error, int errorSize) {
  switch (PathKind(path, &size)) {
    case PATH_MISSING:
      return Refuse(error, errorSize, "no such file");
    case PATH_FOLDER:
      return Refuse(error, errorSize, "is a directory");
    case PATH_OTHER:
      return Refuse(error, errorSize, "not a regular file");
    default:
      break;
  }
  // Zero is a multiple of 16 too, so the size test below would let an empty file through.
  if (size == 0) return Refuse(error, errorSize, "empty file");
  if (size % POLYGLOT_ENTRY_SIZE) return Refuse(error, errorSize, "size is not a multiple of 16 bytes");
  return true;
}

// A move from a square to another: an entry of all zeros (a1a1), as a file
// full of nothing gives, has none.
bool HoldsAMove(const u8* entry) {
  const unsigned move = static_cast<unsigned>(ReadBigEndian(entry + 8, 2));
  return (move & 63) != (move >> 6 & 63);
}

// Every key at least the one before it, read chunk by chunk, and at least
// one entry with a move.
bool CheckEntries(std::FILE* file, uint64_t entries, char* error, int errorSize) {
  std::vector<u8> buffer(CHECK_CHUNK_ENTRIES * POLYGLOT_ENTRY_SIZE);
  u8* chunk = buffer.data();
  uint64_t previous = 0;
  bool moves = false;
  for (uint64_t first = 0; first < entries; first += CHECK_CHUNK_ENTRIES) {
    const uint64_t left = entries - first;
    const int count = left < CHECK_CHUNK_ENTRIES ? static_cast<int>(left) : CHECK_CHUNK_ENTRIES;
    if (!ReadAt(file, chunk, static_cast<size_t>(count) * POLYGLOT_ENTRY_SIZE, first * POLYGLOT_ENTRY_SIZE)) {
      return Refuse(error, errorSize, "read error");
    }
    for (int i = 0; i < count; ++i) {
      const uint64_t key = ReadBigEndian(chunk + i * POLYGLOT_ENTRY_SIZE, 8);
      if (key < previous) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "keys out of order at entry %" PRIu64 ": not a Polyglot book",
                      first + static_cast<uint64_t>(i));
        return Refuse(error, errorSize, reason);
      }
      previous = key;
      moves = moves || HoldsAMove(chunk + i * POLYGLOT_ENTRY_SIZE);
    }
  }
  return moves || Refuse(error, errorSize, "no entry holds a move: not a Polyglot book");
}

// `ok` stays false once a read has failed, and no later call reads again. The 0 returned then is
// no key, so the caller has to look at `ok`.
uint64_t KeyAt(const PolyglotBook& book, uint64_t index, bool& ok) {
  u8 bytes[8];
  ok = ok && ReadAt(book.pFile, bytes, sizeof bytes, index * POLYGLOT_ENTRY_SIZE);
  return ok ? ReadBigEndian(bytes, 8) : 0;
}

// The first entry whose key is not below `key` (uEntries when none is).
uint64_t LowerBound(const PolyglotBook& book, uint64_t key, bool& ok) {
  // Entries before `low` have keys below `key`, entries from `high` on do not. With keys 3, 5, 5,
  // 9 and key 5, the range 0-4 shrinks to 0-2, 0-1 and 1-1, giving index 1, the first of the
  // equals.
  uint64_t low = 0;
  uint64_t high = book.uEntries;
  while (low < high && ok) {
    const uint64_t mid = low + (high - low) / 2;
    if (KeyAt(book, mid, ok) < key) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

}  // namespace

PolyglotBook::~PolyglotBook() { ClosePolyglotBook(*this); }

void ClosePolyglotBook(PolyglotBook& book) {
  if (book.pFile) std::fclose(book.pFile);
  book.pFile = nullptr;
  book.uEntries = 0;
}

bool OpenPolyglotBook(const char* path, PolyglotBook& book, char* error, int errorSize) {
  ClosePolyglotBook(book);
  uint64_t size = 0;
  if (!CheckFileKind(path, size, error, errorSize)) return false;
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return Refuse(error, errorSize, std::strerror(errno));
  const uint64_t entries = size / POLYGLOT_ENTRY_SIZE;
  if (!CheckEntries(file, entries, error, errorSize)) {
    std::fclose(file);
    return false;
  }
  book.pFile = file;
  book.uEntries = entries;
  if (errorSize > 0) error[0] = 0;
  return true;
}

int FindPolyglotEntries(const PolyglotBook& book, uint64_t key, PolyglotEntry* out, int max) {
  if (!IsPolyglotBookOpen(book)) return 0;
  bool ok = true;
  // If the search fails to read, `ok` is false, the loop is skipped and the result is 0.
  uint64_t index = LowerBound(book, key, ok);
  int found = 0;
  u8 chunk[LOOKUP_CHUNK_ENTRIES * POLYGLOT_ENTRY_SIZE];
  // Entries of one key may run past a chunk: 70 of them take two reads, the second starting 64
  // entries further on.
  while (ok && found < max && index < book.uEntries) {
    const uint64_t left = book.uEntries - index;
    const int count = left < LOOKUP_CHUNK_ENTRIES ? static_cast<int>(left) : LOOKUP_CHUNK_ENTRIES;
    if (!ReadAt(book.pFile, chunk, static_cast<size_t>(count) * POLYGLOT_ENTRY_SIZE, index * POLYGLOT_ENTRY_SIZE)) {
      break;
    }
    for (int i = 0; i < count && found < max; ++i) {
      const PolyglotEntry entry = DecodePolyglotEntry(chunk + i * POLYGLOT_ENTRY_SIZE);
      // Equal keys lie together in a sorted file, so the first different key ends the lookup.
      if (entry.uKey != key) return found;
      out[found++] = entry;
    }
    index += static_cast<uint64_t>(count);
  }
  return found;
}

PolyglotEntry DecodePolyglotEntry(const u8* bytes) {
  PolyglotEntry entry;
  entry.uKey = ReadBigEndian(bytes, 8);
  entry.wMove = static_cast<u16>(ReadBigEndian(bytes + 8, 2));
  entry.wWeight = static_cast<u16>(ReadBigEndian(bytes + 10, 2));
  entry.uLearn = static_cast<u32>(ReadBigEndian(bytes + 12, 4));
  return entry;
}

// Uses the same offsets as DecodePolyglotEntry, which gets the same entry back; `bytes` needs room
// for 16.
void EncodePolyglotEntry(const PolyglotEntry& entry, u8* bytes) {
  WriteBigEndian(entry.uKey, bytes, 8);
  WriteBigEndian(entry.wMove, bytes + 8, 2);
  WriteBigEndian(entry.wWeight, bytes + 10, 2);
  WriteBigEndian(entry.uLearn, bytes + 12, 4);
}
