// Which words of the xboard protocol are moves. A word that is no command is
// a move when it has a move's form; the position then decides whether it is
// legal. Any other word is a command the engine does not know.
#include <cstring>

#include "engine/xboard/move_words.h"

namespace {

// Castling as a GUI may write it, besides the king's two-square move.
constexpr const char* CastlingWords[] = {"O-O", "O-O-O", "0-0", "0-0-0"};

bool IsFile(char c) { return (c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H'); }
bool IsRank(char c) { return c >= '1' && c <= '8'; }

// Two squares, in either case, and whatever follows them: the move text is
// matched over its own length (e7e8q names a promotion, e2e4+ is e2e4).
bool HasCoordinates(const char* word) {
  return std::strlen(word) >= 4 && IsFile(word[0]) && IsRank(word[1]) && IsFile(word[2]) && IsRank(word[3]);
}

}  // namespace

bool IsMoveWord(const char* word) {
  if (HasCoordinates(word)) return true;
  for (const char* castling : CastlingWords) {
    if (std::strcmp(word, castling) == 0) return true;
  }
  return false;
}
