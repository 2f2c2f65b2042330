// Tablebase files checked before the probing library sees them: which are
// refused, and the reason given.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine_process.h"
#include "tablebases/table_files.h"

namespace table_files_test {

constexpr uint32_t kHeaderBytes = 40;

void PutWord(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A table file as the compressed schemes lay it out: a header of ten words,
// the block index (where each block starts, and where the last ends), then
// the blocks, here of `blockBytes` bytes each. What a block holds is the
// decoder's business, not the check's.
std::string TableBytes(uint32_t blocks, uint32_t blockBytes) {
  const uint32_t first = kHeaderBytes + 4 * (blocks + 1);
  std::string bytes(first, '\0');
  PutWord(bytes, 8, 16384);
  PutWord(bytes, 32, first);
  PutWord(bytes, 36, 2);
  for (uint32_t i = 0; i <= blocks; ++i) PutWord(bytes, kHeaderBytes + 4 * i, first + i * blockBytes);
  bytes.append(static_cast<size_t>(blocks) * blockBytes, 'x');
  return bytes;
}

// The king and queen against the king: four blocks, the index ending at
// byte 60. The king and pawn against the king: twelve.
const std::string kKqk = TableBytes(4, 100);

std::string With(std::string bytes, size_t at, uint32_t value) {
  PutWord(bytes, at, value);
  return bytes;
}

struct FileCase {
  const char* name;
  const char* endgame;
  std::string contents;
  const char* reason;  // empty: sound
};

const FileCase kFiles[] = {
    {"SoundKingAndQueen", "kqk", kKqk, ""},
    {"SoundKingAndPawn", "kpk", TableBytes(12, 50), ""},
    {"Empty", "kqk", "", "empty"},
    {"ShorterThanAHeader", "kqk", kKqk.substr(0, 30), "30 bytes, too short for a table's header"},
    {"HeaderOfAnotherKind", "kqk", With(kKqk, 8, 4096), "its header is not a table's"},
    {"IndexOfAnotherTable", "kqk", TableBytes(12, 50),
     "its block index is not its table's: it ends at byte 92, not 60"},
    {"CutInItsIndex", "kqk", kKqk.substr(0, 50), "cut short: 50 bytes, within its block index"},
    {"CutInItsBlocks", "kqk", kKqk.substr(0, 300), "cut short: 300 bytes, its blocks end at byte 360"},
    {"FirstBlockElsewhere", "kqk", With(kKqk, 40, 64), "its first block is at byte 64, not after its index at 60"},
    {"IndexRunsBackwards", "kqk", With(kKqk, 48, 160), "its block index runs backwards at block 1"},
    {"BlockLargerThanTheLibraryReads", "kqk", TableBytes(4, 70000),
     "block 0 is 70000 bytes, more than a block can hold"},
    {"NameOfNoTable", "kzk", kKqk, "no table the library knows"},
};

class TableFileCheck : public testing::TestWithParam<FileCase> {};

TEST_P(TableFileCheck, RefusedWithItsReason) {
  const FileCase& c = GetParam();
  TempFolder folder;
  folder.Write("table", c.contents);
  EXPECT_EQ(TableFileProblem((folder.Path() + "/table").c_str(), c.endgame), c.reason);
}

INSTANTIATE_TEST_SUITE_P(TableFiles, TableFileCheck, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

// The files of a folder the library would open for the scheme, each with
// its verdict; others are not looked at, and a folder is no table.
TEST(TableFolder, ChecksWhatTheLibraryWouldOpen) {
  TempFolder folder;
  folder.Write("kqk.gtb.cp4", kKqk);
  folder.Write("kpk.gtb.cp4", "");
  folder.Write("krk.gtb.cp3", kKqk);
  folder.Write("notes.txt", "");
  std::filesystem::create_directory(folder.Path() + "/kbk.gtb.cp4");
  const std::vector<TableFile> files = CheckTableFolder(folder.Path().c_str(), 4);
  ASSERT_EQ(files.size(), 3u);
  for (const TableFile& file : files) {
    EXPECT_EQ(file.sPath, folder.Path() + "/" + file.sName);
    if (file.sName == "kqk.gtb.cp4") {
      EXPECT_EQ(file.sReason, "");
    } else if (file.sName == "kpk.gtb.cp4") {
      EXPECT_EQ(file.sReason, "empty");
    } else {
      EXPECT_EQ(file.sName, "kbk.gtb.cp4");
      EXPECT_EQ(file.sReason, "not a file");
    }
  }
}

}  // namespace table_files_test
