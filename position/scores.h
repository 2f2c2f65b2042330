// Scores in centipawns from the side to move's point of view, and the
// values that frame them, shared by the evaluation, the tablebases and the
// search.
#pragma once

// A side mated at ply p scores p - MATE_SCORE; its opponent MATE_SCORE - p.
constexpr int MATE_SCORE = 32767;
// The deepest the search goes from the root.
constexpr int MAX_PLY = 50;
// Scores beyond this are mates within the search's reach.
constexpr int MATE_BOUND = MATE_SCORE - MAX_PLY;
// Scores from this on are shown as mates: the search's, and the
// tablebases', which may lie a few hundred plies away.
constexpr int MATE_SHOWN = MATE_SCORE - 256;
// Moves to mate for a mate score, as the protocols count them: positive when
// the side whose view it is mates, negative (or 0 when mated now) when it is
// mated; a move of the mating side counts whole.
constexpr int MateInMoves(int score) {
  return score > 0 ? (MATE_SCORE - score + 1) / 2 : -((MATE_SCORE + score + 1) / 2);
}
// The bounds of a full window.
constexpr int INFINITE_SCORE = 32768;
// A score not known yet.
constexpr int NO_SCORE = 57005;
