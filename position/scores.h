// Scores in centipawns from the side to move's point of view, and the
// values that frame them, shared by the evaluation, the tablebases and the
// search.
#pragma once

// A side mated at ply p scores p - MATE_SCORE; its opponent MATE_SCORE - p.
constexpr int MATE_SCORE = 32767;
// The deepest the search goes from the root.
constexpr int MAX_PLY = 50;
// Scores beyond this are mates.
constexpr int MATE_BOUND = MATE_SCORE - MAX_PLY;
// The bounds of a full window.
constexpr int INFINITE_SCORE = 32768;
// A score not known yet.
constexpr int NO_SCORE = 57005;
