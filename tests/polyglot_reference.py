#!/usr/bin/python3
"""A second reader of Polyglot books for the tests: Debian's pychess, through
its own key and book code, and polyglot's dump-book output read back into
moves. Reads its questions from standard input, one a line, and answers
each with one line:

  keys                FEN lines          -> the position's key in hex
  moves BOOK          FEN lines          -> "e2e4:12135 d2d4:11257 ..." as
                                            pychess reads the book (file order)
  dump DUMPFILE       SAN lines (a line  -> "FEN|e2e4:39 d2d4:37 ...": the
                      of moves from the     moves dump-book lists after them,
                      start, maybe empty)   with its percentages

Moves are in coordinate notation, castling as the king's move (e1g1),
promotions with a lowercase letter. Exit status 3 when pychess is missing.
"""
import atexit
import os
import re
import shutil
import sys
import tempfile

# pychess keeps settings in the user's folders: give it a folder of its own.
home = tempfile.mkdtemp(prefix="pychess-home-")
atexit.register(shutil.rmtree, home, True)
for name in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
    os.environ[name] = home

try:
    from pychess.Utils.const import CASTLE_KK, NORMALCHESS
    from pychess.Utils.lutils.LBoard import LBoard
    from pychess.Utils.lutils.lmove import parseSAN, toAN
except ImportError:
    sys.exit(3)

START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"


def board_of(fen):
    board = LBoard(NORMALCHESS)
    board.applyFen(fen)
    return board


def move_text(board, move):
    return toAN(board, move, castleNotation=CASTLE_KK).lower().replace("=", "")


def keys(lines):
    for fen in lines:
        print("%016x" % board_of(fen).hash)


def moves(book_path, lines):
    import pychess.Utils.book as book
    book.path = book_path
    book.bookfile = True
    for fen in lines:
        board = board_of(fen)
        print(" ".join("%s:%d" % (move_text(board, m), w) for m, w, _ in book.getOpenings(board)))


# dump-book's lines: "12: 1. e4{39%} c6 2. d4{77%} ... {trans: ...}". The
# percentages mark the moves of the colour dumped.
def dump_moves(text):
    return re.sub(r"\{[^}]*\}|\b\d+\.+", " ", text).split()


def dump_pairs(text):
    text = re.sub(r"\{(trans|cycle):[^}]*\}|\b\d+\.+", " ", text)
    pairs = []
    for word in text.split():
        m = re.fullmatch(r"([^{]+)(?:\{(\d+)%\})?", word)
        pairs.append((m.group(1), int(m.group(2)) if m.group(2) else None))
    return pairs


def dump(dump_path, lines):
    with open(dump_path) as f:
        dumped = [t.split(":", 1)[1] for t in f if re.match(r"\d+:", t)]
    plain = [dump_moves(t) for t in dumped]
    for prefix in lines:
        sans = prefix.split()
        board = board_of(START)
        for san in sans:
            board.applyMove(parseSAN(board, san))
        found = {}
        seen = set()
        for text, moves in zip(dumped, plain):
            if len(moves) > len(sans) and moves[len(sans)] not in seen and moves[:len(sans)] == sans:
                seen.add(moves[len(sans)])
                san, percent = dump_pairs(text)[len(sans)]
                if percent is not None:
                    found[move_text(board, parseSAN(board, san))] = percent
        print(board.asFen() + "|" + " ".join("%s:%d" % item for item in found.items()))


def main():
    lines = [line.strip() for line in sys.stdin]
    if sys.argv[1] == "keys":
        keys(lines)
    elif sys.argv[1] == "moves":
        moves(sys.argv[2], lines)
    elif sys.argv[1] == "dump":
        dump(sys.argv[2], lines)
    sys.stdout.flush()


main()
