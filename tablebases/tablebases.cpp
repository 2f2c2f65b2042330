// Gaviota endgame tablebases through their probing library: started with a
// folder and a compression scheme, checked on three known positions, probed
// by the search and the eval command, stopped at the end.
#include "tablebases/tablebases.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <gtb-probe.h>

#include "platform/platform.h"
#include "position/scores.h"
#include "tablebases/table_files.h"

// Feeds positions to the probing library as lists of squares and pieces, one pair per colour, and
// turns its outcome and distance in plies into text or a score. StartTablebaseLibrary has to run
// before the first probe, and StopTablebases gives everything back. The sample positions are
// probed whatever bTablebases says, while ProbeTablebase refuses to work as long as it is 0. This
// code only reads that flag after its start at 0, so a caller has to set it.
int bTablebases = 0;

namespace {

constexpr size_t CACHE_BYTES = 33554432;  // 32 MiB, all for distance-to-mate data
// One past the last square, 63. It ends a square list and also tells the library that there is no
// en passant square.
constexpr unsigned NO_SQUARE_TB = 64;
// Applied to each colour separately; the lists in ProbeTablebase have one entry more for the end
// mark.
constexpr int MAX_TB_PIECES = 5;

// Null while the library is not started, which StopTablebases relies on.
const char** TablebasePaths = nullptr;

// The probing library keeps state of its own between probes without locking
// all of it, so the threads of a search probe it one at a time.
std::mutex ProbeMutex;

struct SelfTest {
  const char* szScreen;
  const char* szLog;
  unsigned nSide;
  unsigned aWhiteSquares[4];
  unsigned char aWhitePieces[4];
  unsigned aBlackSquares[3];
  unsigned char aBlackPieces[3];
};

// The three positions, lists given in the order shown, ended by 64 and 0.
constexpr SelfTest SelfTests[SELF_TEST_POSITIONS] = {
    {"\n3-man (KPK) test -- 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n", "\n3-man test -- 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n",
     tb_WHITE_TO_MOVE, {tb_E1, tb_E2, NO_SQUARE_TB, 0}, {tb_KING, tb_PAWN, tb_NOPIECE, 0},
     {tb_E8, NO_SQUARE_TB, 0}, {tb_KING, tb_NOPIECE, 0}},
    {"4-man (KPKP) test -- 8/8/8/p7/1k6/8/4P3/4K3 b - - 0 1\n", "4-man test -- 8/8/8/p7/1k6/8/4P3/4K3 b - - 0 1\n",
     tb_BLACK_TO_MOVE, {tb_E1, tb_E2, NO_SQUARE_TB, 0}, {tb_KING, tb_PAWN, tb_NOPIECE, 0},
     {tb_B4, tb_A5, NO_SQUARE_TB}, {tb_KING, tb_PAWN, tb_NOPIECE}},
    {"5-man (KPPKP) test -- 8/3p4/3k4/8/8/8/2P1P3/4K3 b - - 0 1\n",
     "5-man test -- 8/3p4/3k4/8/8/8/2P1P3/4K3 b - - 0 1\n", tb_BLACK_TO_MOVE,
     {tb_E1, tb_E2, tb_C2, NO_SQUARE_TB}, {tb_KING, tb_PAWN, tb_PAWN, tb_NOPIECE},
     {tb_D6, tb_D7, NO_SQUARE_TB}, {tb_KING, tb_PAWN, tb_NOPIECE}},
};

std::vector<TableFile> RefusedFiles;

// The folder the library is handed: the one asked for when all its tables
// are sound, else a view of it that shows only the sound ones; none at all
// when no such view can be made.
bool ChooseLibraryFolder(const char* folder, int scheme, std::string& handed) {
  std::vector<std::string> shown, hidden;
  for (TableFile& file : CheckTableFolder(folder, scheme)) {
    if (file.sReason.empty()) {
      shown.push_back(file.sName);
    } else {
      hidden.push_back(file.sName);
      RefusedFiles.push_back(std::move(file));
    }
  }
  handed = folder;
  if (hidden.empty() || MakeFolderView(folder, shown, hidden, handed)) return true;
  RefusedFiles.push_back(TableFile{"", folder, "its sound tables cannot be set apart from the others: none is used"});
  return false;
}

}  // namespace

void StartTablebaseLibrary(const char* folder, int scheme) {
  // The library names its files by the scheme and has no name for another:
  // it gets no folder then.
  const bool known = scheme >= UNCOMPRESSED_SCHEME && scheme <= LAST_TABLE_SCHEME;
  if (!known) scheme = UNCOMPRESSED_SCHEME;
  std::string handed;
  RefusedFiles.clear();
  TablebasePaths = tbpaths_init();
  if (known && ChooseLibraryFolder(folder, scheme, handed)) {
    TablebasePaths = tbpaths_add(TablebasePaths, handed.c_str());
  }
  tb_init(0, scheme, TablebasePaths);
  tbcache_init(CACHE_BYTES, 0);
  tbstats_reset();
}

const char* SelfTestScreenText(int test) { return SelfTests[test].szScreen; }
const char* SelfTestLogText(int test) { return SelfTests[test].szLog; }

int ProbeSelfTest(int test, int* pOutcome, unsigned* pPlies) {
  const SelfTest& t = SelfTests[test];
  unsigned whiteSquares[4], blackSquares[3];
  unsigned char whitePieces[4], blackPieces[3];
  for (int i = 0; i < 4; ++i) {
    whiteSquares[i] = t.aWhiteSquares[i];
    whitePieces[i] = t.aWhitePieces[i];
  }
  for (int i = 0; i < 3; ++i) {
    blackSquares[i] = t.aBlackSquares[i];
    blackPieces[i] = t.aBlackPieces[i];
  }
  // On failure the caller's outcome stays unwritten, but the plies are already 0.
  unsigned info = tb_UNKNOWN;
  *pPlies = 0;
  if (!tb_probe_hard(t.nSide, NO_SQUARE_TB, tb_NOCASTLE, whiteSquares, blackSquares, whitePieces, blackPieces, &info,
                     pPlies)) {
    return 0;
  }
  *pOutcome = static_cast<int>(info);
  return 1;
}

// The wording follows the side to move: tb_WMATE with 43 plies gives "White mates, plies=43" for
// White but "Black is mated, plies=43" for Black. For an unexpected outcome the text is left
// untouched.
int SelfTestVerdict(int test, int outcome, unsigned plies, char* text, int size) {
  const bool whiteToMove = SelfTests[test].nSide == tb_WHITE_TO_MOVE;
  const size_t room = static_cast<size_t>(size);
  switch (outcome) {
    case tb_DRAW:
      std::snprintf(text, room, "Draw\n");
      return 1;
    case tb_WMATE:
      std::snprintf(text, room, whiteToMove ? "White mates, plies=%u\n" : "Black is mated, plies=%u\n", plies);
      return 1;
    case tb_BMATE:
      std::snprintf(text, room, whiteToMove ? "White is mated, plies=%u\n" : "Black mates, plies=%u\n", plies);
      return 1;
    default:
      return 0;
  }
}

int ProbeTablebase(const Board& board, u8 sideToMove, int cacheOnly) {
  if (!bTablebases) return -1;
  unsigned whiteSquares[MAX_TB_PIECES + 1], blackSquares[MAX_TB_PIECES + 1];
  unsigned char whitePieces[MAX_TB_PIECES + 1], blackPieces[MAX_TB_PIECES + 1];
  int nWhite = 0, nBlack = 0;
  for (int sq = 0; sq < BOARD_END; sq = NextSquare(sq)) {
    const u8 cell = board.aCell[sq];
    if (!cell) continue;
    // The board counts rows from the top, the library from a1 = 0: row 7, file 4 becomes 4 (e1),
    // and row 0, file 0 becomes 56 (a8).
    const unsigned square = static_cast<unsigned>((7 - Row(sq)) * 8 + File(sq));
    // The two piece orders run in opposite directions: type 5 becomes 1, the library's pawn, and
    // type 0 becomes 6, its king.
    const unsigned char piece = static_cast<unsigned char>(6 - PieceType(cell));
    if (PieceColor(cell) == WHITE) {
      // Leaves before a sixth piece could take the place of the end mark.
      if (nWhite == MAX_TB_PIECES) return 1;
      whiteSquares[nWhite] = square;
      whitePieces[nWhite++] = piece;
    } else {
      if (nBlack == MAX_TB_PIECES) return 1;
      blackSquares[nBlack] = square;
      blackPieces[nBlack++] = piece;
    }
  }
  whiteSquares[nWhite] = blackSquares[nBlack] = NO_SQUARE_TB;
  whitePieces[nWhite] = blackPieces[nBlack] = tb_NOPIECE;
  const bool whiteToMove = sideToMove == WHITE;
  const unsigned side = whiteToMove ? tb_WHITE_TO_MOVE : tb_BLACK_TO_MOVE;
  unsigned info = tb_UNKNOWN, plies = 0;
  std::unique_lock<std::mutex> lock(ProbeMutex);
  // The soft probe looks only in the cache, while the hard one may read the table files and so
  // take far longer.
  const int answered =
      cacheOnly ? tb_probe_soft(side, NO_SQUARE_TB, tb_NOCASTLE, whiteSquares, blackSquares, whitePieces,
                                blackPieces, &info, &plies)
                : tb_probe_hard(side, NO_SQUARE_TB, tb_NOCASTLE, whiteSquares, blackSquares, whitePieces,
                                blackPieces, &info, &plies);
  lock.unlock();
  if (!answered) return 1;
  // A shorter mate scores higher: 3 plies give MATE_SCORE - 3, 9 plies MATE_SCORE - 9. The sign
  // below is from the view of the side to move.
  const int mate = MATE_SCORE - static_cast<int>(plies);
  switch (info) {
    case tb_DRAW:
      return 0;
    case tb_WMATE:
      return whiteToMove ? mate : -mate;
    case tb_BMATE:
      return whiteToMove ? -mate : mate;
    default:
      std::printf("FATAL ERROR, This should never be reached\n");
      return 1;
  }
}

void StopTablebases() {
  if (!TablebasePaths) return;
  tbcache_done();
  tb_done();
  TablebasePaths = tbpaths_done(TablebasePaths);
  TablebasePaths = nullptr;
  EndFolderView();
}

const std::vector<TableFile>& RefusedTableFiles() { return RefusedFiles; }
