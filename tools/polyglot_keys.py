#!/usr/bin/python3
"""Writes book/polyglot_keys.h: the 781 random numbers of the Polyglot book
format, in the format's own order, taken from Debian's pychess, which carries
the same table. Run it again only to check the header:

    /usr/bin/python3 tools/polyglot_keys.py > book/polyglot_keys.h
"""
from pychess.Utils.const import WHITE, BLACK, PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING
from pychess.Utils.lutils import PolyglotHash as H

# The format's piece kinds: black pawn 0, white pawn 1, black knight 2, ...
# white king 11; 64 squares each, a1 = 0.
values = []
for piece in (PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING):
    for color in (BLACK, WHITE):
        values += H.pieceHashes[color][piece][:64]
values += [H.W_OOHash, H.W_OOOHash, H.B_OOHash, H.B_OOOHash]
values += H.epHashes
values.append(H.colorHash)
assert len(values) == 781

print("""// The 781 random numbers of the Polyglot book format, in its order: 768
// for the pieces (64 squares, a1 = 0, for each kind from black pawn to white
// king), 4 for the castling rights, 8 for the en passant files and the last
// for White to move. Every Polyglot book is keyed by exactly these numbers.
// Written by tools/polyglot_keys.py.
#pragma once
#include <cstdint>

constexpr int POLYGLOT_PIECE_KEYS = 0;
constexpr int POLYGLOT_CASTLE_KEYS = 768;
constexpr int POLYGLOT_ENPASSANT_KEYS = 772;
constexpr int POLYGLOT_TURN_KEY = 780;
constexpr int POLYGLOT_KEY_COUNT = 781;

inline constexpr uint64_t PolyglotRandom[POLYGLOT_KEY_COUNT] = {""")
for i in range(0, len(values), 3):
    print("  " + " ".join("0x%016X," % v for v in values[i:i + 3]))
print("};")
