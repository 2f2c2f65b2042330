// "position startpos|fen <fen> [moves ...]": the game the GUI has, sent
// whole before every search. A text that is no playable position leaves the
// engine without one (it then answers go with no move); an illegal move in
// the list ends it, and the position is what the moves before it made.
#include <cstring>
#include <strings.h>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "engine/uci/position.h"
#include "engine/uci/search.h"

namespace {

constexpr int FEN_TEXT_SIZE = INPUT_LINE_SIZE;

void RefusePosition(const char* reason) {
  SendLine("info string invalid position (%s), no move until the next position", reason);
  NewGame(GameBoard);
  bPositionInvalid = 1;
}

// The FEN's fields up to the word "moves" or the end of the line.
void ReadFenText(const char*& p, char* fen) {
  fen[0] = 0;
  char word[INPUT_LINE_SIZE];
  for (const char* q = p; ReadWord(q, word, sizeof word); p = q) {
    if (std::strcmp(word, "moves") == 0) return;
    if (fen[0]) std::strncat(fen, " ", FEN_TEXT_SIZE - std::strlen(fen) - 1);
    std::strncat(fen, word, FEN_TEXT_SIZE - std::strlen(fen) - 1);
  }
}

bool SetFenPosition(const char* fen) {
  NewGame(GameBoard);
  int fullMove = 1;
  if (ParseFen(fen, GameBoard, nSideToMove, fullMove) < 0) {
    RefusePosition("the FEN does not parse");
    return false;
  }
  const char* problem = CheckPlayablePosition(GameBoard, nSideToMove);
  if (problem) {
    RefusePosition(problem);
    return false;
  }
  uStartSig = ComputeSignature(GameBoard, nSideToMove);
  SetSig(GameBoard, uStartSig);
  InCheckCell(GameBoard) = static_cast<u8>(InCheck(GameBoard, nSideToMove));
  return true;
}

void PlayMoves(const char* p) {
  char word[INPUT_LINE_SIZE];
  while (ReadWord(p, word, sizeof word)) {
    Move move{};
    if (!FindUciMove(word, move)) {
      SendLine("info string illegal move %s, the position stops before it", word);
      return;
    }
    RecordMove(move);
  }
}

}  // namespace

// The squares and, for a promotion, its letter in either case (e7e8q).
bool FindUciMove(const char* word, Move& move) {
  if (!FindMoveByText(GameBoard, nSideToMove, word, move)) return false;
  char text[16];
  return strcasecmp(UciMoveText(text, move), word) == 0;
}

void SetUciPosition(const char* p) {
  bPositionInvalid = 0;
  char word[INPUT_LINE_SIZE];
  if (!ReadWord(p, word, sizeof word)) {
    RefusePosition("startpos or fen expected");
    return;
  }
  if (std::strcmp(word, "startpos") == 0) {
    NewGame(GameBoard);
  } else if (std::strcmp(word, "fen") == 0) {
    char fen[FEN_TEXT_SIZE];
    ReadFenText(p, fen);
    if (!SetFenPosition(fen)) return;
  } else {
    RefusePosition("startpos or fen expected");
    return;
  }
  if (!ReadWord(p, word, sizeof word)) return;
  if (std::strcmp(word, "moves") != 0) {
    SendLine("info string unexpected %s after the position, ignored", word);
    return;
  }
  PlayMoves(p);
}
