// Polyglot book files: what is refused at opening and why, lookups by key
// on small books written entry by entry, and a large book that opens
// without being read into memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "polyglot_fixture.h"

namespace polyglot_file_test {

using namespace polyglot_test;

uint64_t StartKey() {
  const Position p = PositionOfFen(kStartFen);
  return PolyglotKey(p.board, p.side);
}

// ---- Refused files -------------------------------------------------------------

// `count` entries of rising keys, one of them put out of order.
std::string RisingBook(int count, int outOfOrderAt = -1) {
  std::vector<PolyglotEntry> entries;
  for (int i = 0; i < count; ++i) entries.push_back(Entry(uint64_t(i + 1) * 1000, 0x031c, 1));
  if (outOfOrderAt >= 0) entries[size_t(outOfOrderAt)].uKey = 1;
  return BookBytes(entries);
}

struct BadFile {
  const char* szName;
  const char* szReason;  // a part of the message
};
const BadFile kBadFiles[] = {
    {"Missing", "no such file"},
    {"Directory", "is a directory"},
    {"Fifo", "not a regular file"},
    {"Empty", "empty file"},
    {"Truncated", "multiple of 16"},
    {"OneByteOver", "multiple of 16"},
    {"Unsorted", "out of order at entry 1"},
    // Out of order only far in: the whole file is read, chunk by chunk, and
    // the last entry of one chunk is compared with the first of the next.
    {"UnsortedAtTheEnd", "out of order at entry 9999"},
    {"UnsortedAcrossChunks", "out of order at entry 4096"},
    {"TextOfAnotherFormat", "not a Polyglot book"},
    // A file of nothing but zeros, as a sparse file of any size reads.
    {"Zeros", "no entry holds a move"},
};

// Writes the bad file of the case into the folder; its path.
std::string MakeBadFile(const TempFolder& folder, const std::string& name) {
  const std::string path = folder.Path() + "/" + name;
  if (name == "Directory") {
    EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
  }
  if (name == "Fifo") {
    EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
  }
  if (name == "Empty") folder.Write(name, "");
  if (name == "Truncated") folder.Write(name, RisingBook(3).substr(0, 40));
  if (name == "OneByteOver") folder.Write(name, RisingBook(3) + "x");
  if (name == "Unsorted") folder.Write(name, RisingBook(2, 1));
  if (name == "UnsortedAtTheEnd") folder.Write(name, RisingBook(10000, 9999));
  if (name == "UnsortedAcrossChunks") folder.Write(name, RisingBook(10000, 4096));
  if (name == "Zeros") folder.Write(name, std::string(64 * POLYGLOT_ENTRY_SIZE, '\0'));
  if (name == "TextOfAnotherFormat") {
    // A PGN file cut to a multiple of 16 bytes.
    std::string text =
        "[Event \"Club match\"]\n[Site \"?\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"1-0\"]\n\n"
        "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 1-0\n";
    text.resize(text.size() / 16 * 16);
    folder.Write(name, text);
  }
  return path;
}

void PrintTo(const BadFile& c, std::ostream* out) { *out << c.szName; }

class PolyglotBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(PolyglotBadFile, IsRefusedWithItsReason) {
  TempFolder folder;
  folder.Write("good.bin", RisingBook(4));
  PolyglotBook book;
  OpenOrFail(folder.Path() + "/good.bin", book);
  const std::string path = MakeBadFile(folder, GetParam().szName);
  char error[128] = "";
  EXPECT_FALSE(OpenPolyglotBook(path.c_str(), book, error, sizeof error));
  EXPECT_NE(std::string(error).find(GetParam().szReason), std::string::npos) << error;
  // The book held before is gone: the engine then plays without one.
  EXPECT_FALSE(IsPolyglotBookOpen(book));
  PolyglotEntry entries[4];
  EXPECT_EQ(FindPolyglotEntries(book, 2000, entries, 4), 0);
}

INSTANTIATE_TEST_SUITE_P(PolyglotFiles, PolyglotBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.szName; });

// ---- Lookups -------------------------------------------------------------------

// Entries of the start position among neighbours whose keys differ by one.
TEST(PolyglotFile, FindsThePositionsEntriesOnly) {
  const Position start = PositionOfFen(kStartFen);
  const uint64_t key = StartKey();
  TempFolder folder;
  folder.Write("book.bin", BookBytes({
                               Entry(0, BookMove(start, "a2a3"), 1),
                               Entry(key - 1, BookMove(start, "g1f3"), 100),
                               Entry(key, BookMove(start, "e2e4"), 10),
                               Entry(key, Code("e2", "e5"), 50),  // not a legal move here
                               Entry(key, BookMove(start, "d2d4"), 30),
                               Entry(key, BookMove(start, "e2e4"), 5),  // again: weights add up
                               Entry(key + 1, BookMove(start, "c2c4"), 100),
                               Entry(~uint64_t{0}, BookMove(start, "h2h3"), 1),
                           }));
  PolyglotBook book;
  OpenOrFail(folder.Path() + "/book.bin", book);
  const std::vector<PolyglotChoice> moves = BookMoves(book, start);
  EXPECT_EQ(Listing(moves, false), "e2e4:15 d2d4:30");
  EXPECT_EQ(Listing(moves, true), "e2e4:33 d2d4:67");
  // The first and the last entry of the file are found as well.
  PolyglotEntry entries[4];
  ASSERT_EQ(FindPolyglotEntries(book, 0, entries, 4), 1);
  EXPECT_EQ(entries[0].wMove, BookMove(start, "a2a3"));
  ASSERT_EQ(FindPolyglotEntries(book, ~uint64_t{0}, entries, 4), 1);
  EXPECT_EQ(entries[0].wMove, BookMove(start, "h2h3"));
  EXPECT_EQ(FindPolyglotEntries(book, key + 2, entries, 4), 0);
}

// A position with more entries than one read holds, every move many times.
TEST(PolyglotFile, ReadsAllEntriesOfAKey) {
  const Position start = PositionOfFen(kStartFen);
  PolyglotMoveTable table;
  BuildPolyglotMoveTable(start.board, start.side, table);
  ASSERT_EQ(table.nCount, 20);
  std::vector<PolyglotEntry> entries;
  for (int round = 0; round < 10; ++round) {
    for (int i = 0; i < table.nCount; ++i) entries.push_back(Entry(StartKey(), table.aBookMoves[i], u16(i + 1)));
  }
  TempFolder folder;
  folder.Write("book.bin", BookBytes(entries));
  PolyglotBook book;
  OpenOrFail(folder.Path() + "/book.bin", book);
  const std::vector<PolyglotChoice> moves = BookMoves(book, start);
  ASSERT_EQ(moves.size(), 20u);
  int percent = 0;
  for (size_t i = 0; i < moves.size(); ++i) {
    EXPECT_TRUE(SameMove(moves[i].mv, table.aMoves[i])) << "in the file's order";
    EXPECT_EQ(moves[i].uWeight, 10 * (i + 1));
    percent += moves[i].nPercent;
  }
  EXPECT_NEAR(percent, 100, 5);
  // A short list takes the first moves.
  PolyglotChoice three[3];
  EXPECT_EQ(PolyglotMoves(book, start.board, start.side, three, 3), 3);
  EXPECT_TRUE(SameMove(three[2].mv, table.aMoves[2]));
}

// ---- A large book ------------------------------------------------------------------

#ifdef THARLEN_SLOW_BUILD
constexpr long long BIG_BOOK_BYTES = 32LL << 20;
#else
constexpr long long BIG_BOOK_BYTES = 300LL << 20;
#endif

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  }
  return -1;
}

// Starts the process's peak resident size afresh from what it holds now.
bool ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return clear.good();
}

// A sparse file of entries of key 0 with the start position's entries at
// its very end: the order check has to stream through all of it, and a
// lookup has to search it to the end.
TEST(PolyglotFile, LargeBookOpensWithoutBeingReadIntoMemory) {
  const Position start = PositionOfFen(kStartFen);
  const std::string tail =
      BookBytes({Entry(StartKey(), BookMove(start, "e2e4"), 3), Entry(StartKey(), BookMove(start, "d2d4"), 1)});
  TempFolder folder;
  const std::string path = folder.Path() + "/big.bin";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const off_t holeEnd = static_cast<off_t>(BIG_BOOK_BYTES - static_cast<long long>(tail.size()));
  ASSERT_EQ(ftruncate(fd, holeEnd), 0);
  ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), holeEnd), static_cast<ssize_t>(tail.size()));
  close(fd);

  const bool peakReset = ResetPeakMemory();
  const long rssBefore = StatusKb("VmRSS:");
  PolyglotBook book;
  OpenOrFail(path, book);
  const long peak = StatusKb("VmHWM:");
  EXPECT_EQ(book.uEntries, static_cast<uint64_t>(BIG_BOOK_BYTES / POLYGLOT_ENTRY_SIZE));
  if (peakReset && rssBefore > 0 && peak > 0) {
    EXPECT_LT(peak - rssBefore, 16 * 1024) << "opening took " << (peak - rssBefore) << " kB more";
  } else {
    std::printf("peak memory not measurable here; the opening was not checked for it\n");
  }
  EXPECT_EQ(Listing(BookMoves(book, start), true), "e2e4:75 d2d4:25");
  PolyglotEntry entries[8];
  EXPECT_EQ(FindPolyglotEntries(book, 0, entries, 8), 8) << "the hole reads as entries of key 0";
}

}  // namespace polyglot_file_test
