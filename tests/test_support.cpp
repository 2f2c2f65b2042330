/*
 * Puts the engine's globals into a known state for in-process tests, feeds them input and catches
 * what they print. A search test sets the position first, because the depth limit and the search
 * board both take the side to move from it. StdoutCapture redirects the process-wide descriptor,
 * so nested captures must end in reverse order.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/game.h"
#include "engine/startup.h"
#include "engine/xboard/protocol.h"
#include "search/search.h"

void ResetAll() {
  ResetEngineState();
  StartNewGame();
}

bool SetPosition(const std::string& fen, bool chess960) {
  ResetAll();
  bChess960 = chess960;
  int fullMove = 1;
  const int result = ParseFen(fen.c_str(), GameBoard, nSideToMove, fullMove);
  // Signature and check flag derive from the board and side just parsed, so they come after
  // ParseFen. They are set even when parsing fails.
  uStartSig = ComputeSignature(GameBoard, nSideToMove);
  SetSig(GameBoard, uStartSig);
  InCheckCell(GameBoard) = static_cast<u8>(InCheck(GameBoard, nSideToMove));
  return result == 0;
}

void EnsureHashTable() {
  if (HashTable) return;
  nHashEntries = 65536;
  StdoutCapture quiet;
  AllocHashTable();
}

void LimitSearchToDepth(int depth, int post) {
  nComputerSide = nSideToMove;
  nTimeLeft = nThinkTime = 100000000;
  nHardLimit = NO_TIME_LIMIT;
  nPollMask = 0x3FFFFFFF;
  bPost = post;
  nDepthLimit = depth;
}

void CopyGameToSearch() {
  MainThread.SearchBoard = GameBoard;
  MainThread.nSearchSide = nSideToMove;
}

Move GameMove(const std::string& text) {
  Move move{};
  EXPECT_TRUE(FindMoveByText(GameBoard, nSideToMove, text.c_str(), move)) << text;
  return move;
}

std::string HandleLine(const std::string& line) {
  std::snprintf(szInputLine, sizeof szInputLine, "%s\n", line.c_str());
  std::sscanf(szInputLine, "%255s", szCommand);
  StdoutCapture capture;
  HandleCommand();
  return capture.Finish();
}

namespace {

// Where the captured output waits: /tmp, or Windows' folder for temporary
// files (MinGW's runtime has mkstemp, dup and dup2 as well).
std::string CaptureFileTemplate() {
#ifdef _WIN32
  return (std::filesystem::temp_directory_path() / "tharlen-stdout-XXXXXX").string();
#else
  return "/tmp/tharlen-stdout-XXXXXX";
#endif
}

}  // namespace

StdoutCapture::StdoutCapture() {
  // Text buffered earlier must leave for the real output before the descriptor is switched, or it
  // would land in the capture.
  std::fflush(stdout);
  std::string templ = CaptureFileTemplate();
  const int fd = mkstemp(templ.data());
  path_ = templ;
  savedFd_ = dup(STDOUT_FILENO);
  dup2(fd, STDOUT_FILENO);
  close(fd);
}

std::string StdoutCapture::Finish() {
  // The destructor calls Finish again, so a second call must not restore or close anything.
  if (finished_) return "";
  finished_ = true;
  // Flushed while the descriptor still points at the file, so the last buffered text is captured.
  std::fflush(stdout);
  dup2(savedFd_, STDOUT_FILENO);
  close(savedFd_);
  std::ifstream in(path_);
  std::stringstream ss;
  ss << in.rdbuf();
  unlink(path_.c_str());
  return ss.str();
}

StdoutCapture::~StdoutCapture() { Finish(); }

QueuedInput::QueuedInput(const std::string& lines) {
  ClearInput();
  AcceptInput(lines.data(), static_cast<int>(lines.size()));
}

QueuedInput::~QueuedInput() { ClearInput(); }
