// The game record: recording and taking back moves on the game board, and
// the draw announcements by repetition and by the fifty-move rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/game.h"
#include "position_playout.h"
#include "search/control.h"
#include "test_support.h"

namespace {

const std::string kRepetition = "1/2-1/2 {Draw by Repetition}\n";
const std::string kFiftyMoves = "1/2-1/2 {Draw by 50-move rule}\n";

// Records a move given as text and returns what the draw test announced.
std::string PlayAndCheck(const std::string& text) {
  RecordMove(GameMove(text));
  StdoutCapture out;
  AnnounceGameDraw();
  return out.Finish();
}

TEST(GameDraw, KnightShuffleRepeatsOnlyAfterNinthMove) {
  ResetAll();
  const char* moves[] = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"};
  // The eighth move brings the initial position back for the third time,
  // but the start is not an entry of the record: only one earlier entry
  // (after the fourth move) holds it.
  for (const char* move : moves) EXPECT_EQ(PlayAndCheck(move), "") << move;
  // The position after g1f3 was recorded after the first and fifth moves.
  EXPECT_EQ(PlayAndCheck("g1f3"), kRepetition);
  EXPECT_EQ(PlayAndCheck("g8f6"), kRepetition);
}

TEST(GameDraw, FiftyMoveRuleAnnouncedFromHundredthPly) {
  ASSERT_TRUE(SetPosition("4k3/7p/8/8/8/8/8/R3K3 w - - 98 60"));
  EXPECT_EQ(PlayAndCheck("a1a2"), "");
  EXPECT_EQ(Fifty(GameBoard), 99);
  EXPECT_EQ(PlayAndCheck("e8e7"), kFiftyMoves);
  EXPECT_EQ(PlayAndCheck("a2a3"), kFiftyMoves);
  EXPECT_EQ(PlayAndCheck("e7e6"), kFiftyMoves);
  EXPECT_EQ(PlayAndCheck("a3a4"), kFiftyMoves);
  // A pawn move starts the count again.
  EXPECT_EQ(PlayAndCheck("h7h6"), "");
  EXPECT_EQ(Fifty(GameBoard), 0);
}

TEST(GameDraw, CaptureStartsCountAgain) {
  ASSERT_TRUE(SetPosition("4k3/8/8/8/8/8/r7/R3K3 w - - 99 60"));
  EXPECT_EQ(PlayAndCheck("a1a2"), "");
  EXPECT_EQ(Fifty(GameBoard), 0);
}

// Whatever was recorded and taken back, the game board is the first
// position with the remaining entries made on it.
TEST(GameRecord, RecordAndTakeBackRandomGames) {
  playout::Rng rng(4242);
  for (const char* fen : playout::kStartPositions) {
    ASSERT_TRUE(SetPosition(fen));
    struct Ply {
      Board board;
      u8 side;
      i32 white, black, pieces;
    };
    std::vector<Ply> plies;
    for (int n = 0; n < 80; ++n) {
      plies.push_back({GameBoard, nSideToMove, Material(GameBoard, 0), Material(GameBoard, 1), PieceTotal(GameBoard)});
      Move list[MAX_MOVES];
      u16 count = 0;
      GenerateMoves(GameBoard, list, count, nSideToMove, 0);
      if (count == 0) break;
      const Move move = list[rng.Below(count)];
      RecordMove(move);
      ASSERT_EQ(nGameMove, n + 1);
      EXPECT_EQ(nSideToMove, plies.back().side ^ COLOR_MASK);
      const Move& entry = GameHistory[n];
      EXPECT_TRUE(SameMove(entry, move));
      EXPECT_EQ(entry.uSigAfter, ComputeSignature(GameBoard, nSideToMove));
      EXPECT_EQ(GetSig(GameBoard), entry.uSigAfter);
    }
    while (nGameMove > 0) {
      const Ply& ply = plies[nGameMove - 1];
      TakeBackMove();
      const Move zero{};
      EXPECT_EQ(0, std::memcmp(&GameHistory[nGameMove], &zero, sizeof zero)) << "entry left behind";
      ASSERT_EQ(0, std::memcmp(GameBoard.aCell, ply.board.aCell, sizeof GameBoard.aCell))
          << fen << " after taking back to ply " << nGameMove;
      EXPECT_EQ(nSideToMove, ply.side);
      EXPECT_EQ(Material(GameBoard, 0), ply.white);
      EXPECT_EQ(Material(GameBoard, 1), ply.black);
      EXPECT_EQ(PieceTotal(GameBoard), ply.pieces);
    }
    EXPECT_EQ(GetSig(GameBoard), uStartSig);
  }
}

// A game longer than the record. Pawn moves split it into segments in which
// the knights shuffle home and back, so every segment repeats positions in
// the same pattern and nothing repeats across segments. When the record is
// full the oldest entry gives way and the position after it becomes the
// game's first position.
TEST(GameRecord, GameLongerThanRecord) {
  const char* whitePawns[] = {"a2a3", "b2b3", "c2c3", "d2d3", "e2e3", "g2g3", "h2h3",
                              "a3a4", "b3b4", "c3c4", "d3d4", "e3e4", "g3g4", "h3h4"};
  const char* blackPawns[] = {"a7a6", "b7b6", "c7c6", "d7d6", "e7e6", "g7g6", "h7h6",
                              "a6a5", "b6b5", "c6c5", "d6d5", "e6e5", "g6g5", "h6h5"};
  const char* whiteFirst[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  const char* blackFirst[] = {"g8f6", "g1f3", "f6g8", "f3g1"};
  constexpr int kShufflePlies = 40;

  ResetAll();
  std::vector<u32> sigs = {uStartSig};  // sigs[n]: the position after ply n
  std::vector<Board> boards = {GameBoard};
  int ply = 0;
  auto play = [&](const char* move, const std::string& expected) {
    ++ply;
    EXPECT_EQ(PlayAndCheck(move), expected) << "ply " << ply << " " << move;
    sigs.push_back(GetSig(GameBoard));
    boards.push_back(GameBoard);
    const int held = ply < GAME_HISTORY_SIZE ? ply : GAME_HISTORY_SIZE;
    ASSERT_EQ(nGameMove, held);
    EXPECT_EQ(uStartSig, sigs[ply - held]) << "ply " << ply;
    EXPECT_EQ(GameHistory[0].uSigAfter, sigs[ply - held + 1]) << "ply " << ply;
    EXPECT_EQ(GameHistory[held - 1].uSigAfter, sigs[ply]);
  };
  for (int segment = 0; segment < 14; ++segment) {
    play(whitePawns[segment], "");
    // The shuffle returns to the position after the pawn move every fourth
    // ply; from the eighth ply on, every position stands for the third time.
    for (int k = 1; k <= kShufflePlies; ++k) play(blackFirst[(k - 1) % 4], k >= 8 ? kRepetition : "");
    play(blackPawns[segment], "");
    for (int k = 1; k <= kShufflePlies; ++k) play(whiteFirst[(k - 1) % 4], k >= 8 ? kRepetition : "");
    if (testing::Test::HasFatalFailure()) return;
  }
  ASSERT_GT(ply, 1100);

  // Taking everything back ends on the position the record now starts from.
  while (nGameMove > 0) TakeBackMove();
  const int first = ply - GAME_HISTORY_SIZE;
  EXPECT_EQ(0, std::memcmp(GameBoard.aCell, boards[first].aCell, sizeof GameBoard.aCell));
  EXPECT_EQ(GetSig(GameBoard), uStartSig);
  EXPECT_EQ(nSideToMove, first % 2 ? BLACK : WHITE);
}

}  // namespace
