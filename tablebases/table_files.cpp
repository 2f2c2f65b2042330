// The tablebase files checked before the probing library opens them. A
// table file of the compressed schemes starts with a header of ten 32-bit
// words (little-endian), the third the entries of a block (16384) and the
// ninth where the blocks begin; a block index follows, one word for the
// start of each block of either side to move and one for the end of the
// last. The library trusts all of it: an index cut short or pointing out of
// the file sends it out of its arrays. So every file it could open is
// checked here against what its endgame's size asks for, and a file that is
// empty, too short, or whose header or index is not that of its table is
// refused with the reason.
#include "tablebases/table_files.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr uint64_t KK = 462;      // the two kings, with the board's symmetry
constexpr uint64_t AA = 2016;     // two like pieces of one side
constexpr uint64_t AAA = 41664;   // three like pieces
constexpr uint64_t PP = 576;      // two pawns of one side
constexpr uint64_t PPP = 8648;    // three pawns of one side
constexpr uint64_t PP48 = 1128;   // two pawns of one side beside one of the other
constexpr uint64_t Pp = 24 * 48;  // a pawn of each side
constexpr uint64_t SQ = 64;

// Every endgame the library knows, by the size of its index (entries for
// one side to move), the names of one size together.
struct EndgameSize {
  const char* szNames;
  uint64_t nEntries;
};
constexpr EndgameSize EndgameSizes[] = {
    {"kqk krk kbk knk", KK * SQ},
    {"kpk", 24 * SQ * SQ},
    {"kqkq kqkr kqkb kqkn krkr krkb krkn kbkb kbkn knkn", KK * SQ * SQ},
    {"kqqk krrk kbbk knnk", KK * AA},
    {"kqrk kqbk kqnk krbk krnk kbnk", KK * SQ * SQ},
    {"kqkp krkp kbkp knkp kqpk krpk kbpk knpk", 24 * SQ * SQ * SQ},
    {"kppk", PP * SQ * SQ},
    {"kpkp", Pp * SQ * SQ},
    {"kqqqk krrrk kbbbk knnnk", KK * AAA},
    {"kqqrk kqqbk kqqnk krrbk krrnk kbbnk kqrrk kqbbk kqnnk krbbk krnnk kbnnk", KK * AA * SQ},
    {"kqrbk kqrnk kqbnk krbnk", KK * SQ * SQ * SQ},
    {"kqqkq kqqkr kqqkb kqqkn krrkq krrkr krrkb krrkn kbbkq kbbkr kbbkb kbbkn knnkq knnkr knnkb knnkn",
     KK * AA * SQ},
    {"kqrkq kqrkr kqrkb kqrkn kqbkq kqbkr kqbkb kqbkn kqnkq kqnkr kqnkb kqnkn krbkq krbkr krbkb krbkn krnkq krnkr "
     "krnkb krnkn kbnkq kbnkr kbnkb kbnkn",
     KK * SQ * SQ * SQ},
    {"kqqpk krrpk kbbpk knnpk kqqkp krrkp kbbkp knnkp", 24 * AA * SQ * SQ},
    {"kqrpk kqbpk kqnpk krbpk krnpk kbnpk kqpkq kqpkr kqpkb kqpkn krpkq krpkr krpkb krpkn kbpkq kbpkr kbpkb kbpkn "
     "knpkq knpkr knpkb knpkn kqrkp kqbkp kqnkp krbkp krnkp kbnkp",
     24 * SQ * SQ * SQ * SQ},
    {"kqppk krppk kbppk knppk kppkq kppkr kppkb kppkn", PP * SQ * SQ * SQ},
    {"kqpkp krpkp kbpkp knpkp", Pp * SQ * SQ * SQ},
    {"kppkp", 24 * PP48 * SQ * SQ},
    {"kpppk", PPP * SQ * SQ},
};

constexpr uint64_t BLOCK_ENTRIES = 16384;  // fixed by the library for every scheme
constexpr uint64_t HEADER_BYTES = 40;
constexpr uint64_t LARGEST_BLOCK = 65536;  // the library's buffer for a block read
constexpr int HEADER_WORD_BLOCK = 2;
constexpr int HEADER_WORD_OFFSET = 8;

uint32_t Word(const unsigned char* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The blocks of a table, both sides to move; 0 for a name the library does
// not know.
uint64_t BlocksOf(const char* name) {
  const size_t length = std::strlen(name);
  for (const EndgameSize& size : EndgameSizes) {
    for (const char* p = size.szNames; *p;) {
      const size_t word = std::strcspn(p, " ");
      if (word == length && std::strncmp(p, name, length) == 0) {
        return 2 * ((size.nEntries + BLOCK_ENTRIES - 1) / BLOCK_ENTRIES);
      }
      p += word;
      while (*p == ' ') ++p;
    }
  }
  return 0;
}

std::string Printed(const char* format, unsigned long long a, unsigned long long b = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// What is wrong with the block index read from the file; empty when it
// fits a file of `size` bytes.
std::string IndexProblem(const std::vector<unsigned char>& index, uint64_t blocks, uint64_t first, uint64_t size) {
  uint64_t start = Word(index.data());
  if (start != first) return Printed("its first block is at byte %llu, not after its index at %llu", start, first);
  for (uint64_t i = 1; i <= blocks; ++i) {
    const uint64_t end = Word(index.data() + 4 * i);
    if (end <= start) return Printed("its block index runs backwards at block %llu", i - 1);
    if (end - start > LARGEST_BLOCK) return Printed("block %llu is %llu bytes, more than a block can hold", i - 1, end - start);
    if (end > size) return Printed("cut short: %llu bytes, its blocks end at byte %llu", size, end);
    start = end;
  }
  return "";
}

}  // namespace

std::string TableFileProblem(const char* path, const char* name) {
  uint64_t size = 0;
  const int kind = PathKind(path, &size);
  if (kind != PATH_FILE) return "not a file";
  if (size == 0) return "empty";
  if (size < HEADER_BYTES) return Printed("%llu bytes, too short for a table's header", size);
  const uint64_t blocks = BlocksOf(name);
  if (blocks == 0) return "no table the library knows";
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return "cannot be read";
  unsigned char header[HEADER_BYTES];
  std::string problem;
  const uint64_t first = HEADER_BYTES + 4 * (blocks + 1);
  if (!ReadFileAt(file, header, sizeof header, 0)) {
    problem = "cannot be read";
  } else if (Word(header + 4 * HEADER_WORD_BLOCK) != BLOCK_ENTRIES) {
    problem = "its header is not a table's";
  } else if (Word(header + 4 * HEADER_WORD_OFFSET) != first) {
    problem = Printed("its block index is not its table's: it ends at byte %llu, not %llu",
                      Word(header + 4 * HEADER_WORD_OFFSET), first);
  } else if (size < first) {
    problem = Printed("cut short: %llu bytes, within its block index", size);
  } else {
    std::vector<unsigned char> index(static_cast<size_t>(4 * (blocks + 1)));
    problem = ReadFileAt(file, index.data(), index.size(), HEADER_BYTES) ? IndexProblem(index, blocks, first, size)
                                                                          : "cannot be read";
  }
  std::fclose(file);
  return problem;
}

std::vector<TableFile> CheckTableFolder(const char* folder, int scheme) {
  std::vector<TableFile> files;
  if (scheme == UNCOMPRESSED_SCHEME) return files;
  const size_t length = std::strlen(folder);
  const bool separator = length > 0 && IsPathSeparator(folder[length - 1]);
  for (const EndgameSize& size : EndgameSizes) {
    for (const char* p = size.szNames; *p;) {
      const size_t word = std::strcspn(p, " ");
      const std::string endgame(p, word);
      p += word;
      while (*p == ' ') ++p;
      const std::string name = endgame + ".gtb.cp" + std::to_string(scheme);
      const std::string path = length == 0 ? name : std::string(folder) + (separator ? "" : "/") + name;
      if (PathKind(path.c_str(), nullptr) == PATH_MISSING) continue;
      files.push_back(TableFile{name, path, TableFileProblem(path.c_str(), endgame.c_str())});
    }
  }
  return files;
}
