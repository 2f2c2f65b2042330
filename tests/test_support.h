// Helpers for tests that drive the subsystems in-process.
#pragma once
#include <string>

#include "position/board.h"

// Engine state as after start-up, with the initial position on the board.
void ResetAll();
// The game position set from FEN text as setboard does it, in a game of
// normal chess or of Chess960; false when the text does not parse.
bool SetPosition(const std::string& fen, bool chess960 = false);
// A small transposition table, allocated once for the whole test program.
void EnsureHashTable();
// A thinking search of the game position, as Think runs it, that only the
// depth limit (or a mate) ends: no clock, no input, no lines shown unless
// `post`.
void LimitSearchToDepth(int depth, int post = 0);
// The game position copied to the engine's search board, as before a search.
void CopyGameToSearch();
// Finds a legal move of the game position by its text; fails the test when
// there is none.
Move GameMove(const std::string& text);

// Hands one command line to the command handler as the input reader would;
// returns what the handler printed.
std::string HandleLine(const std::string& line);

// Collects what the code under test writes to standard output.
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  std::string Finish();

 private:
  int savedFd_ = -1;
  std::string path_;
  bool finished_ = false;
};

// The engine's input holds just `lines`, as if the GUI had sent them and
// kept its end open: the search's input poll finds those lines and never the
// end of input. Whatever is left is forgotten at the end.
class QueuedInput {
 public:
  explicit QueuedInput(const std::string& lines = "");
  ~QueuedInput();
  QueuedInput(const QueuedInput&) = delete;
  QueuedInput& operator=(const QueuedInput&) = delete;
};
