// Move ordering: bonuses for the previous iteration's line and the table's
// move, the history counters, two killer moves a ply, and the selection of
// the best remaining move for the first four places of a list.
#include <cstring>

#include "search/search.h"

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

void MarkKillersAndHistory(const SearchThread& t, Move* list, int count) {
  const KillerSlot& slot = t.Killers[t.nPly];
  for (int i = 0; i < count; ++i) {
    Move& move = list[i];
    move.nScore += t.History[move.sqFrom][move.sqTo];
    if (move.nScore > KILLER1_SCORE) continue;
    if (SameMove(move, slot.mvKiller1)) move.nScore = KILLER1_SCORE;
    if (SameMove(move, slot.mvKiller2)) move.nScore = KILLER2_SCORE;
  }
}

}  // namespace

void ResetKillers(SearchThread& t) {
  for (KillerSlot& slot : t.Killers) {
    slot.mvKiller1 = Move{};
    slot.mvKiller2 = Move{};
    slot.nKillerScore1 = slot.nKillerScore2 = -INFINITE_SCORE;
  }
}

void ResetKillerScores(SearchThread& t) {
  for (KillerSlot& slot : t.Killers) slot.nKillerScore1 = slot.nKillerScore2 = -INFINITE_SCORE;
}

void ResetHistoryAndKillers(SearchThread& t) {
  std::memset(t.History, 0, sizeof t.History);
  ResetKillers(t);
}

// The previous iteration's move at this ply comes first while the search still
// follows that line; else the table's move. Only the first of the two met in
// the list gets its bonus.
void MarkMoves(SearchThread& t, Move* list, int count, const HashEntry* entry) {
  const bool following = t.bFollowPV;
  const Move& pvMove = t.SavedPV.aMoves[t.nPly];
  bool atPvMove = false;
  bool atHashMove = false;
  for (int i = 0; i < count; ++i) {
    Move& move = list[i];
    if (following && SameMove(move, pvMove)) {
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
  if (following && !atPvMove) t.bFollowPV = atHashMove ? 1 : 0;
  MarkKillersAndHistory(t, list, count);
}

void MarkQuiesceMoves(SearchThread& t, Move* list, int count) { MarkKillersAndHistory(t, list, count); }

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

void CreditHistory(SearchThread& t, const Move& move, int depth) {
  i32& counter = t.History[move.sqFrom][move.sqTo];
  counter += depth * depth;
  if (counter <= HISTORY_LIMIT) return;
  for (auto& row : t.History) {
    for (i32& value : row) value /= 2;
  }
}

void SaveKiller(SearchThread& t, const Move& move, int value) {
  KillerSlot& slot = t.Killers[t.nPly];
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
