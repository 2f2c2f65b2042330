// The book compiler's work: key tables, reading opening lines from text with
// every move checked on a real board, and the depth-first record tree.
#include "book/book_writer.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <strings.h>

namespace {

// ---- Key tables ------------------------------------------------------------------

// SplitMix64: a small generator with well-mixed output.
u32 NextKey(uint64_t& state) {
  state += 0x9E3779B97F4A7C15ULL;
  uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  // Only the upper half of the mixed word is kept. The state is passed by reference, so the next
  // call goes on from here.
  return static_cast<u32>((z ^ (z >> 31)) >> 32);
}

// The seed is passed by value and the cells are filled in a fixed order, so one seed gives the
// same table on each run.
void FillKeyTable(BookKeyTable& table, uint64_t seed) {
  for (int code = 0; code < BOOK_CODES; ++code) {
    for (int i = 0; i < BOOK_BOARD_SIZE; ++i) {
      // Codes 0 and 1 and the border cells get 0, which changes nothing under XOR: a replayed
      // record that moves from an empty cell leaves the key as it was. They also use up no value
      // of the generator.
      const bool used = code >= 2 && !IsBookBorder(i);
      table[code][i] = used ? NextKey(seed) : 0;
    }
  }
}

// ---- Reading lines -----------------------------------------------------------------

constexpr char SAN_PIECES[] = "KQRBN";  // in the order of the engine's piece types

// What reading one row carries from move to move: the position reached so far, the side to move in
// it, the row number for messages and the caller's string that receives them.
struct LineParser {
  Board board;
  u8 side;
  int nRow;
  std::string* error;
};

// Returns false in every case, so that a caller can report and give up in one return statement.
bool Fail(LineParser& p, const std::string& message) {
  *p.error = std::string("row ") + std::to_string(p.nRow) + ": " + message;
  return false;
}

bool IsFileLetter(char c) { return c >= 'a' && c <= 'h'; }
bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }
bool IsCapture(const Move& m) { return (m.wFlags & (MF_CAPTURE | MF_ENPASSANT)) != 0; }

// How a move is written, taken apart.
struct MoveText {
  bool bCastleKing = false;
  bool bCastleQueen = false;
  bool bCoordinate = false;
  char szCoordinate[6] = {};
  int nType = PAWN;
  // In the numeric fields below, -1 means that the text did not name the item, and Matches then
  // leaves an origin file or rank unchecked.
  int nFromFile = -1;
  int nFromRank = -1;  // 0x88 row
  bool bCapture = false;
  int sqTo = -1;
  // An index into SAN_PIECES, like nType.
  int nPromotion = -1;
};

// Castling and coordinate moves are recognised whole; other moves are taken apart from the back,
// because the target square is the part that is always there. "Nbxd7" gives sqTo 16 * 1 + 3 = 19,
// then from the front nType 4 for N, nFromFile 1 and bCapture. This checks only the form; whether
// the move exists is left to ReadMove.
bool SplitMoveText(const std::string& s, MoveText& t) {
  if (s == "O-O" || s == "0-0") return t.bCastleKing = true;
  if (s == "O-O-O" || s == "0-0-0") return t.bCastleQueen = true;
  // Must come before the piecewise reading, which would take the "e2" of "e2e4" for an origin and
  // refuse it as a pawn move.
  if ((s.size() == 4 || s.size() == 5) && IsFileLetter(s[0]) && IsRankDigit(s[1]) && IsFileLetter(s[2]) &&
      IsRankDigit(s[3])) {
    if (s.size() == 5 && !std::strchr("qrbnQRBN", s[4])) return false;
    t.bCoordinate = true;
    std::snprintf(t.szCoordinate, sizeof t.szCoordinate, "%s", s.c_str());
    return true;
  }
  std::string rest = s;
  // Both "e8=Q" and "e8Q" pass. The letter has to go first, so that the target square ends the
  // text.
  if (!rest.empty() && std::strchr("QRBN", rest.back())) {
    t.nPromotion = static_cast<int>(std::strchr(SAN_PIECES, rest.back()) - SAN_PIECES);
    rest.pop_back();
    if (!rest.empty() && rest.back() == '=') rest.pop_back();
  }
  if (rest.size() < 2 || !IsFileLetter(rest[rest.size() - 2]) || !IsRankDigit(rest.back())) return false;
  t.sqTo = 16 * ('8' - rest.back()) + (rest[rest.size() - 2] - 'a');
  rest.resize(rest.size() - 2);
  size_t i = 0;
  // Only capitals are pieces: "Bxc3" is a bishop's capture, "bxc3" a pawn's from the b-file.
  if (!rest.empty() && std::strchr(SAN_PIECES, rest[0])) {
    t.nType = static_cast<int>(std::strchr(SAN_PIECES, rest[0]) - SAN_PIECES);
    i = 1;
  }
  // What is left may hold one origin file, one origin rank and one 'x', with nothing after the
  // 'x'. A repeated or unknown character makes the text unreadable.
  for (; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == 'x' && !t.bCapture) {
      t.bCapture = true;
    } else if (IsFileLetter(c) && t.nFromFile < 0 && !t.bCapture) {
      t.nFromFile = c - 'a';
    } else if (IsRankDigit(c) && t.nFromRank < 0 && !t.bCapture) {
      t.nFromRank = '8' - c;
    } else {
      return false;
    }
  }
  // A pawn capture names the file it comes from; a pawn push names nothing.
  if (t.nType == PAWN && t.bCapture != (t.nFromFile >= 0)) return false;
  // So "e4xd5" is refused, while "exd5" and the coordinate form "e4d5" are read.
  if (t.nType == PAWN && t.nFromRank >= 0) return false;
  return true;
}

bool Matches(const Board& board, const Move& m, const MoveText& t) {
  if (t.bCastleKing) return (m.wFlags & MF_CASTLE_K) != 0;
  if (t.bCastleQueen) return (m.wFlags & MF_CASTLE_Q) != 0;
  if (t.bCoordinate) {
    char text[8];
    MoveToText(text, m, 0);
    // Case is ignored because SplitMoveText lets the promotion letter be written either way.
    return strcasecmp(text, t.szCoordinate) == 0;
  }
  if (m.sqTo != t.sqTo || PieceType(board.aCell[m.sqFrom]) != t.nType) return false;
  // Castling has to be written as such or by coordinates; a plain king move such as "Kg1" does not
  // stand for it.
  if (m.wFlags & (MF_CASTLE_K | MF_CASTLE_Q)) return false;
  if (t.nFromFile >= 0 && File(m.sqFrom) != t.nFromFile) return false;
  if (t.nFromRank >= 0 && Row(m.sqFrom) != t.nFromRank) return false;
  // The 'x' is binding both ways: a capture written without it, or a quiet move written with it,
  // matches nothing.
  if (IsCapture(m) != t.bCapture) return false;
  const bool promotes = (m.wFlags & MF_PROMOTE) != 0;
  if (promotes != (t.nPromotion >= 0)) return false;
  return !promotes || (m.wFlags & MF_PROMO_MASK) == t.nPromotion;
}

// Plays one written move on the parser's board and appends it to the line.
bool ReadMove(LineParser& p, const std::string& token, int nPly, BookTextLine& line) {
  std::string s;
  bool marked = false;
  for (char c : token) {
    // A '!' anywhere in the word sets the book mark, so "e4!?" is marked too. The other signs are
    // dropped unchecked: a wrong '+' or '#' goes unnoticed.
    if (c == '!') {
      marked = true;
    } else if (c != '?' && c != '+' && c != '#') {
      s += c;
    }
  }
  // Plies count from 0: ply 0 reads "move 1. e4", ply 1 "move 1... e5".
  const std::string where = std::string("move ") + std::to_string(nPly / 2 + 1) + (nPly % 2 ? "... " : ". ") + token;
  MoveText t;
  if (s.empty() || !SplitMoveText(s, t)) return Fail(p, "cannot read " + where);
  Move list[MAX_MOVES];
  u16 count = 0;
  GenerateMoves(p.board, list, count, p.side, 0);
  int found = -1;
  for (int i = 0; i < count; ++i) {
    // All legal moves are compared, not just up to the first match, so that "Nd2" with two knights
    // able to go there is reported and not settled by list order.
    if (!Matches(p.board, list[i], t)) continue;
    if (found >= 0) return Fail(p, "ambiguous " + where);
    found = i;
  }
  if (found < 0) return Fail(p, "illegal " + where);
  Move move = list[found];
  // A record has room for two squares and its flags but not for a piece, and the replay in
  // book.cpp leaves the pawn a pawn, so its keys would no longer fit the game.
  if (move.wFlags & MF_PROMOTE) return Fail(p, "a book cannot hold the promotion " + where);
  line.aMoves.push_back({static_cast<u8>(RecordSquareOf0x88(move.sqFrom)),
                         static_cast<u8>(RecordSquareOf0x88(move.sqTo)), marked});
  MakeMove(move, p.board);
  // The side is kept apart from the board and must change with each move, or the next word would
  // be looked for among the wrong side's moves.
  p.side ^= COLOR_MASK;
  return true;
}

// A move number in front of a move ("12." or "12...e4"): what follows it.
std::string WithoutMoveNumber(const std::string& token) {
  if (token.rfind("0-0", 0) == 0) return token;
  size_t i = 0;
  while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i;
  if (i == 0) return token;
  size_t j = i;
  while (j < token.size() && token[j] == '.') ++j;
  if (j == i) return token;  // digits without a dot: not a move number
  // For "12...e4" this is "e4"; for "12." it is empty, and ReadRow goes on to the next word.
  return token.substr(j);
}

// A comment starts with '#' at the start of a word, so that a mate sign
// after a move is not one.
std::string WithoutComment(const std::string& row) {
  for (size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(row[i - 1])))) return row.substr(0, i);
  }
  return row;
}

// Each row is a line of its own from the initial position. A row without moves, blank or only a
// comment, adds nothing and is no error.
bool ReadRow(const std::string& row, int nRow, std::vector<BookTextLine>& lines, std::string& error) {
  std::istringstream words(WithoutComment(row));
  std::string token;
  LineParser p{{}, WHITE, nRow, &error};
  SetInitialPosition(p.board);
  BookTextLine line{{}, nRow, false};
  bool first = true;
  while (words >> token) {
    // "[T]" counts only as the first word; later in the row it is read as a move and fails.
    if (first && token == "[T]") {
      line.bTour = true;
      first = false;
      continue;
    }
    first = false;
    const std::string move = WithoutMoveNumber(token);
    if (move.empty()) continue;
    // Tested before the move is added, so exactly BOOK_MAX_PLIES moves still fit. A longer line
    // would make WalkRecord end the walk of the whole book, losing the lines behind it.
    if (static_cast<int>(line.aMoves.size()) >= BOOK_MAX_PLIES) {
      return Fail(p, std::string("longer than ") + std::to_string(BOOK_MAX_PLIES) + " plies");
    }
    if (!ReadMove(p, move, static_cast<int>(line.aMoves.size()), line)) return false;
  }
  if (!line.aMoves.empty()) lines.push_back(line);
  return true;
}

// ---- The record tree ---------------------------------------------------------------

// Either bit of the mark will do; the compiler sets the upper one.
constexpr u8 MARK_BIT = 0x80;

// Node 0 is the root and holds no move. Children are indexes into the tree's vector, which stay
// valid when the vector grows.
struct TreeNode {
  BookLineMove move;
  int nRow;
  std::vector<int> aChildren;
};

std::string SquareName(int n) {
  const char text[3] = {static_cast<char>('a' + n % 8), static_cast<char>('1' + n / 8), 0};
  return text;
}

// Writes each move followed by everything below it, the order WalkRecord expects. The lines "e4
// e5" and "e4 c5" give from bytes 0x4C (e2, last alternative), 0xB4 (e7, end of line) and 0xF2
// (c7, both flags).
void WriteSubtree(const std::vector<TreeNode>& tree, int node, std::vector<u8>& records) {
  const std::vector<int>& children = tree[node].aChildren;
  for (size_t k = 0; k < children.size(); ++k) {
    const TreeNode& child = tree[children[k]];
    u8 bFrom = child.move.bFrom & BOOK_SQUARE_BITS;
    if (k + 1 == children.size()) bFrom |= BOOK_LAST_ALTERNATIVE;
    // Only a leaf ends a line: a line that is the beginning of a longer one gets no end of its own
    // and is covered by the longer one's replay.
    if (child.aChildren.empty()) bFrom |= BOOK_END_OF_LINE;
    u8 bTo = child.move.bTo & BOOK_SQUARE_BITS;
    if (child.move.bMarked) bTo |= MARK_BIT;
    records.push_back(bFrom);
    records.push_back(bTo);
    WriteSubtree(tree, children[k], records);
  }
}

}  // namespace

void MakeBookKeys(BookKeyTable& table1, BookKeyTable& table2) {
  FillKeyTable(table1, 0x7468726C656E3031ULL);
  FillKeyTable(table2, 0x626F6F6B6B657932ULL);
  // One key of each table takes up the difference, so that the starting
  // array has exactly the starting pair.
  signed char board[BOOK_BOARD_SIZE];
  SetBookStartArray(board);
  u32 key1 = 0, key2 = 0;
  ComputeBookKey(board, table1, table2, key1, key2);
  // Square 4 is e1, book index 41. The white king's key there enters the starting key exactly
  // once, so XORing the difference into it turns key1 into BOOK_START_KEY1. ReplayLine starts from
  // that constant while the looked-up key is computed from the tables; without this step the two
  // would not meet.
  const int e1 = BookIndexOfSquare(4);
  table1[BOOK_WHITE_KING][e1] ^= key1 ^ BOOK_START_KEY1;
  table2[BOOK_WHITE_KING][e1] ^= key2 ^ BOOK_START_KEY2;
}

// Writes the values in the order LoadBook reads them, lowest byte first whatever the machine:
// 0x05035C45 becomes 45 5C 03 05. A file has 4 * 1120 = 4480 bytes.
std::vector<u8> KeyFileBytes(const BookKeyTable& table) {
  std::vector<u8> bytes;
  bytes.reserve(4 * BOOK_KEY_VALUES);
  for (int i = 0; i < BOOK_KEY_VALUES; ++i) {
    const u32 value = table[i / BOOK_BOARD_SIZE][i % BOOK_BOARD_SIZE];
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<u8>(value >> shift));
  }
  return bytes;
}

// "e4" gives 3 * 8 + 4 = 28. Only the first two characters are looked at; a null pointer or
// anything else gives -1.
int RecordSquareOfText(const char* text) {
  if (!text || !IsFileLetter(text[0]) || !IsRankDigit(text[1])) return -1;
  return (text[1] - '1') * 8 + (text[0] - 'a');
}

// Stops at the first bad row, leaving the lines before it in the list. Rows count from 1, blank
// ones included, to agree with an editor.
bool ParseBookText(const std::string& text, std::vector<BookTextLine>& lines, std::string& error) {
  lines.clear();
  std::istringstream rows(text);
  std::string row;
  int nRow = 0;
  while (std::getline(rows, row)) {
    ++nRow;
    if (!ReadRow(row, nRow, lines, error)) return false;
  }
  return true;
}

// Merges the lines into a tree in which shared first moves occur once, then writes it out. A
// repeated line adds nothing, and on failure the records stay empty.
bool EncodeBookTree(const std::vector<BookTextLine>& lines, std::vector<u8>& records, std::string& error) {
  records.clear();
  std::vector<TreeNode> tree(1);
  // The child of a node by its move, for lines sharing their first moves.
  std::map<std::pair<int, int>, int> children;
  for (const BookTextLine& line : lines) {
    if (line.aMoves.size() > static_cast<size_t>(BOOK_MAX_PLIES)) {
      error = std::string("row ") + std::to_string(line.nRow) + ": longer than " + std::to_string(BOOK_MAX_PLIES) +
              " plies";
      return false;
    }
    int node = 0;
    for (const BookLineMove& move : line.aMoves) {
      // The new node's index is the tree's size before it is added. If the move is already there,
      // try_emplace changes nothing and yields the existing node.
      const auto [found, added] =
          children.try_emplace({node, move.bFrom << 8 | move.bTo}, static_cast<int>(tree.size()));
      const int next = found->second;
      if (added) {
        tree.push_back({move, line.nRow, {}});
        tree[node].aChildren.push_back(next);
      } else if (tree[next].move.bMarked != move.bMarked) {
        // A shared move becomes a single record with a single mark, so rows that disagree cannot
        // both be kept.
        error = std::string("row ") + std::to_string(line.nRow) + ": " + SquareName(move.bFrom) + SquareName(move.bTo) +
                " is marked differently in row " + std::to_string(tree[next].nRow);
        return false;
      }
      node = next;
    }
  }
  WriteSubtree(tree, 0, records);
  return true;
}

bool EncodeBooks(const std::vector<BookTextLine>& lines, std::vector<u8>& mainBook, std::vector<u8>& tourBook,
                 std::string& error) {
  // The main book takes every line, the tour lines among them.
  if (!EncodeBookTree(lines, mainBook, error)) return false;
  std::vector<BookTextLine> tourLines;
  for (const BookTextLine& line : lines) {
    if (line.bTour) tourLines.push_back(line);
  }
  if (!EncodeBookTree(tourLines, tourBook, error)) return false;
  // ReadTourBook overwrites the last two bytes it has read with an end record; without this pair
  // that would cost the last move. The main book is read to the end of its file and needs none.
  tourBook.push_back(BOOK_END_RECORD);
  tourBook.push_back(BOOK_END_RECORD);
  if (tourBook.size() > static_cast<size_t>(TOUR_BOOK_SIZE)) {
    error = std::string("the tour book needs ") + std::to_string(tourBook.size()) +
            " bytes, more than the engine holds (" + std::to_string(TOUR_BOOK_SIZE) + ")";
    return false;
  }
  return true;
}

bool WriteBookFile(const std::string& path, const std::vector<u8>& bytes, std::string& error) {
  const std::string temporary = path + ".part";
  {
    // Writing beside the target keeps an existing book whole until the new one is complete. The
    // stream closes with this block, before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error = "cannot write " + temporary;
      return false;
    }
  }
  // Replaces a book already there on every system (C's rename does not on
  // Windows).
  std::error_code renamed;
  std::filesystem::rename(temporary, path, renamed);
  if (renamed) {
    error = "cannot write " + path;
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool WriteBookFolder(const std::string& folder, const std::string& text, std::string& error) {
  std::vector<BookTextLine> lines;
  std::vector<u8> mainBook, tourBook;
  // The whole text is read and encoded before anything is written, so a mistake in it leaves the
  // files in the folder as they were.
  if (!ParseBookText(text, lines, error) || !EncodeBooks(lines, mainBook, tourBook, error)) return false;
  BookKeyTable table1, table2;
  MakeBookKeys(table1, table2);
  const std::string prefix = folder.empty() ? "" : folder + "/";
  return WriteBookFile(prefix + BOOK_KEY_FILE1, KeyFileBytes(table1), error) &&
         WriteBookFile(prefix + BOOK_KEY_FILE2, KeyFileBytes(table2), error) &&
         WriteBookFile(prefix + MAIN_BOOK_FILE, mainBook, error) &&
         WriteBookFile(prefix + TOUR_BOOK_FILE, tourBook, error);
}
