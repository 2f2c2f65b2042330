// Playing from a Polyglot opening book: the legal book moves of a position
// with their weights, and the choice among them.
#pragma once
#include <cstdint>

#include "book/polyglot_file.h"
#include "book/polyglot_key.h"
#include "position/board.h"

// A legal book move of the position, with the weight the book gives it and
// its share of the position's total weight in whole percent.
struct PolyglotChoice {
  Move mv;
  u16 wBookMove;  // the move as the book writes it
  u32 uWeight;    // entries of the same move summed
  int nPercent;
};

// The legal book moves of the position with `side` to move, at most `max`,
// in the order the file first names them. An entry whose move is not legal
// here (another position under the same key, a damaged entry) is skipped; a
// move the file names twice is listed once with the weights summed. The
// shares are rounded to the nearest percent, as polyglot's dump-book shows
// them, so those of a position add up to about 100.
int PolyglotMoves(const PolyglotBook& book, const Board& board, u8 side, PolyglotChoice* out, int max);

// The move to play, as an index into `moves`, or -1 for none. Polyglot's
// own rule: weighted by weight, so a move of weight 0 is never played and a
// position whose moves all weigh 0 has none; with `bestOnly` the heaviest,
// the first of equals. `random` is any 64-bit value, e.g. from
// NextPolyglotRandom.
int ChoosePolyglotMove(const PolyglotChoice* moves, int count, bool bestOnly, uint64_t random);

// A small generator for the draw (splitmix64): the next value of the stream
// that `state` seeds, and the state advanced.
uint64_t NextPolyglotRandom(uint64_t& state);
