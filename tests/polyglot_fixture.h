// Helpers for the Polyglot book tests: positions reached by coordinate
// moves, book files written entry by entry, and the outside programs the
// tests compare with: Debian's polyglot and pychess (through
// tests/polyglot_reference.py).
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "book/polyglot.h"
#include "book/polyglot_move.h"
#include "engine_process.h"

namespace polyglot_test {

constexpr const char* kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct Position {
  Board board;
  u8 side;
};

inline Position PositionOfFen(const std::string& fen, bool chess960 = false) {
  Position p{};
  const int saved = bChess960;
  bChess960 = chess960;
  int fullMove = 1;
  EXPECT_EQ(ParseFen(fen.c_str(), p.board, p.side, fullMove), 0) << fen;
  bChess960 = saved;
  InCheckCell(p.board) = static_cast<u8>(InCheck(p.board, p.side));
  return p;
}

inline std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// Plays one move given in coordinate notation; fails the test when it is
// not legal.
inline void Play(Position& p, const std::string& text) {
  Move move{};
  ASSERT_TRUE(FindMoveByText(p.board, p.side, text.c_str(), move)) << text;
  MakeMove(move, p.board);
  p.side ^= COLOR_MASK;
}

// The positions of a game from the initial one: [0] before the first move,
// [i] after i moves.
inline std::vector<Position> PositionsOf(const std::string& moves) {
  std::vector<Position> positions{PositionOfFen(kStartFen)};
  for (const std::string& text : Words(moves)) {
    positions.push_back(positions.back());
    Play(positions.back(), text);
  }
  return positions;
}

inline Position PositionAfter(const std::string& moves) { return PositionsOf(moves).back(); }

inline std::string FenOf(const Position& p) {
  char text[128];
  PositionToFen(p.board, p.side, text);
  return text;
}

// A move as pychess and polyglot write it: e1g1 for castling, a lowercase
// promotion letter.
inline std::string MoveName(const Move& move) {
  char text[16];
  const int saved = bChess960;
  bChess960 = 0;
  MoveToText(text, move, 0);
  bChess960 = saved;
  for (char* c = text; *c; ++c) *c = static_cast<char>(std::tolower(*c));
  return text;
}

// The listing of the book moves as "e2e4:120 d2d4:80", with weights or with
// percentages.
inline std::string Listing(const std::vector<PolyglotChoice>& moves, bool percent) {
  std::string text;
  for (const PolyglotChoice& choice : moves) {
    if (!text.empty()) text += ' ';
    text += MoveName(choice.mv) + ':' + std::to_string(percent ? choice.nPercent : choice.uWeight);
  }
  return text;
}

inline std::vector<PolyglotChoice> BookMoves(const PolyglotBook& book, const Position& p) {
  std::vector<PolyglotChoice> moves(MAX_MOVES);
  moves.resize(static_cast<size_t>(PolyglotMoves(book, p.board, p.side, moves.data(), MAX_MOVES)));
  return moves;
}

// Games in coordinate notation whose positions hold what a key and a book
// must get right: en passant that counts and that does not, castling on
// either side, each castling right lost alone (also by a rook taken in its
// corner), Black to move, promotions with and without capture and to every
// piece. Games that share a start give positions with several book moves.
struct BookGame {
  const char* szName;
  const char* szMoves;
};
inline constexpr BookGame kBookGames[] = {
    // 2...f5 beside the pawn on e5: the file counts; 3.exf6 takes en passant.
    {"KingsideCastlingAndEnPassant", "e2e4 e7e6 d2d4 d7d5 e4e5 f7f5 e5f6 g8f6 g1f3 f8e7 f1d3 e8g8 e1g1 c7c5"},
    // 10.b4 beside the pawn on a4, taken en passant by Black.
    {"QueensideCastlingAndBlackEnPassant",
     "d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 e1c1 e8c8 g2g3 a7a5 g3g4 a5a4 b2b4 a4b3"},
    // Each rook leaves its corner in turn and comes back without its right.
    {"RightsLostOneByOne", "h2h4 h7h5 h1h2 h8h7 a2a4 a7a5 a1a2 a8a7 h2h1 h7h8 a2a1 a7a8"},
    // A rook taken in its corner; the kings walk and lose the rest.
    {"RookTakenInItsCorner", "g2g3 b7b6 f1g2 c8b7 g2b7 b8c6 b7a8 e7e6 e1f1 e8e7"},
    // White promotes on a8, to a queen in one game and a knight in the other.
    {"WhitePromotesToQueen", "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7a8q d8a8"},
    {"WhitePromotesToKnight", "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7a8n g8f6"},
    // Black takes en passant on c3 and promotes by taking on a1 or c1.
    {"BlackPromotesToQueen", "a2a3 b7b5 a3a4 b5b4 c2c4 b4c3 g1f3 c3b2 e2e3 b2a1q"},
    {"BlackPromotesToBishop", "a2a3 b7b5 a3a4 b5b4 c2c4 b4c3 g1f3 c3b2 e2e3 b2c1b"},
    {"BlackPromotesToRook", "a2a3 b7b5 a3a4 b5b4 c2c4 b4c3 g1f3 c3b2 e2e3 b2c1r d1c1"},
    // Double steps with no pawn of the other side beside them.
    {"DoubleStepsThatCannotBeTaken", "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6"},
};

// ---- Book files -----------------------------------------------------------

// Polyglot's 16 bits of a move, from its squares and promotion code.
constexpr u16 Code(const char* from, const char* to, int promotion = 0) {
  const int f = (from[1] - '1') * 8 + (from[0] - 'a');
  const int t = (to[1] - '1') * 8 + (to[0] - 'a');
  return static_cast<u16>(promotion << 12 | f << 6 | t);
}

inline PolyglotEntry Entry(uint64_t key, u16 move, u16 weight) { return PolyglotEntry{key, move, weight, 0}; }

// The book's 16 bits of a legal move of the position, by its text.
inline u16 BookMove(const Position& p, const std::string& text) {
  Board board = p.board;
  Move move{};
  EXPECT_TRUE(FindMoveByText(board, p.side, text.c_str(), move)) << text;
  return PolyglotMoveOf(p.board, move);
}

// The bytes of a book of these entries, in the order given.
inline std::string BookBytes(const std::vector<PolyglotEntry>& entries) {
  std::string bytes(entries.size() * POLYGLOT_ENTRY_SIZE, '\0');
  for (size_t i = 0; i < entries.size(); ++i) {
    EncodePolyglotEntry(entries[i], reinterpret_cast<u8*>(&bytes[i * POLYGLOT_ENTRY_SIZE]));
  }
  return bytes;
}

inline void OpenOrFail(const std::string& path, PolyglotBook& book) {
  char error[128];
  ASSERT_TRUE(OpenPolyglotBook(path.c_str(), book, error, sizeof error)) << path << ": " << error;
}

// ---- Outside programs -----------------------------------------------------

struct CommandResult {
  int nStatus;
  std::string szOutput;
};

inline std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a shell command; its exit status and what it printed. The programs
// compared with are Linux ones: a Windows test program has none to run.
#ifdef _WIN32
inline CommandResult RunCommand(const std::string&) { return {-1, ""}; }
#else
inline CommandResult RunCommand(const std::string& command) {
  CommandResult result{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.szOutput.append(buffer, n);
  const int status = pclose(pipe);
  result.nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
#endif

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Debian puts polyglot in /usr/games, which a test's PATH may lack.
inline std::string PolyglotProgram() {
  const CommandResult found = RunCommand("command -v polyglot 2>/dev/null");
  if (found.nStatus == 0 && !found.szOutput.empty()) return Lines(found.szOutput)[0];
  return access("/usr/games/polyglot", X_OK) == 0 ? "/usr/games/polyglot" : "";
}

constexpr const char* kPython = "/usr/bin/python3";
constexpr int REFERENCE_WITHOUT_PYCHESS = 3;

// Asks the reference script: one answer line for each question line, or an
// empty list with `missing` set when pychess is not installed.
inline std::vector<std::string> AskReference(const TempFolder& folder, const std::string& arguments,
                                             const std::vector<std::string>& questions, bool& missing) {
#ifdef _WIN32
  missing = true;
  return {};
#endif
  std::string input;
  for (const std::string& q : questions) input += q + '\n';
  folder.Write("questions.txt", input);
  const std::string script = std::string(THARLEN_SOURCE_DIR) + "/tests/polyglot_reference.py";
  const CommandResult result = RunCommand(std::string(kPython) + ' ' + Quoted(script) + ' ' + arguments + " < " +
                                          Quoted(folder.Path() + "/questions.txt"));
  missing = result.nStatus == REFERENCE_WITHOUT_PYCHESS || access(kPython, X_OK) != 0;
  if (missing) return {};
  EXPECT_EQ(result.nStatus, 0) << result.szOutput;
  std::vector<std::string> answers = Lines(result.szOutput);
  EXPECT_EQ(answers.size(), questions.size()) << result.szOutput;
  answers.resize(questions.size());
  return answers;
}

}  // namespace polyglot_test
