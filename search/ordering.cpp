// Move ordering: bonuses for the previous iteration's line and the table's
// move, the history counters, two killer moves a ply, and the selection of
// the best remaining move for the first four places of a list.
#include <cstring>

#include "search/search.h"

thread_local constinit i32 History[128][128]{};
thread_local constinit KillerSlot Killers[KILLER_SLOTS]{};
thread_local constinit int bFollowPV = 0;

namespace {

constexpr i32 PV_BONUS = 0x400000;
constexpr i32 HASH_BONUS = 0x300000;
constexpr i32 KILLER1_SCORE = 0x200002;
constexpr i32 KILLER2_SCORE = 0x200001;
constexpr i32 HISTORY_LIMIT = 0xFFFFF;
constexpr int SELECTED_PLACES = 4;

bool SameAsHash(const Move& move, const HashEntry* entry) {
  return entry && move.sqFrom == entry->sqFrom && move.sqTo == entry->sqTo && move.wFlags == entry->wMoveFlags;
}

void MarkKillersAndHistory(Move* list, int count, int ply) {
  const KillerSlot& slot = Killers[ply];
  for (int i = 0; i < count; ++i) {
    Move& move = list[i];
    move.nScore += History[move.sqFrom][move.sqTo];
    if (move.nScore > KILLER1_SCORE) continue;
    if (SameMove(move, slot.mvKiller1)) move.nScore = KILLER1_SCORE;
    if (SameMove(move, slot.mvKiller2)) move.nScore = KILLER2_SCORE;
  }
}

}  // namespace

void ResetKillers() {
  for (KillerSlot& slot : Killers) {
    slot.mvKiller1 = Move{};
    slot.mvKiller2 = Move{};
    slot.nKillerScore1 = slot.nKillerScore2 = -INFINITE_SCORE;
  }
}

void ResetKillerScores() {
  for (KillerSlot& slot : Killers) slot.nKillerScore1 = slot.nKillerScore2 = -INFINITE_SCORE;
}

void ResetHistoryAndKillers() {
  std::memset(History, 0, sizeof History);
  ResetKillers();
}

// The previous iteration's move at this ply comes first while the search still
// follows that line; else the table's move. Only the first of the two met in
// the list gets its bonus.
void MarkMoves(Move* list, int count, int ply, const HashEntry* entry) {
  const bool following = bFollowPV;
  bool atPvMove = false;
  bool atHashMove = false;
  for (int i = 0; i < count; ++i) {
    Move& move = list[i];
    if (following && SameMove(move, SavedPV.aMoves[ply])) {
      move.nScore += PV_BONUS;
      atPvMove = true;
      break;
    }
    if (SameAsHash(move, entry)) {
      move.nScore += HASH_BONUS;
      atHashMove = true;
      break;
    }
  }
  if (following && !atPvMove) bFollowPV = atHashMove ? 1 : 0;
  MarkKillersAndHistory(list, count, ply);
}

void MarkQuiesceMoves(Move* list, int count, int ply) { MarkKillersAndHistory(list, count, ply); }

// Brings the best-scored move of positions i.. to position i (the first of
// equal scores wins); later places are taken as they stand.
void SelectMove(Move* list, int count, int i) {
  if (i >= SELECTED_PLACES) return;
  int best = i;
  for (int j = i + 1; j < count; ++j) {
    if (list[j].nScore > list[best].nScore) best = j;
  }
  if (best != i) {
    const Move chosen = list[best];
    list[best] = list[i];
    list[i] = chosen;
  }
}

void CreditHistory(const Move& move, int depth) {
  i32& counter = History[move.sqFrom][move.sqTo];
  counter += depth * depth;
  if (counter <= HISTORY_LIMIT) return;
  for (auto& row : History) {
    for (i32& value : row) value /= 2;
  }
}

void SaveKiller(int ply, const Move& move, int value) {
  KillerSlot& slot = Killers[ply];
  if (std::memcmp(&move, &slot.mvKiller1, sizeof(Move)) == 0 ||
      std::memcmp(&move, &slot.mvKiller2, sizeof(Move)) == 0) {
    return;
  }
  if (value > slot.nKillerScore1) {
    slot.mvKiller2 = slot.mvKiller1;
    slot.nKillerScore2 = slot.nKillerScore1;
    slot.mvKiller1 = move;
    slot.nKillerScore1 = value;
  } else if (value > slot.nKillerScore2) {
    slot.mvKiller2 = move;
    slot.nKillerScore2 = value;
  }
}
