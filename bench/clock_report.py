#!/usr/bin/python3
"""How the engine used its clock in games through xboard, from xboard's
debug log (tools/match.sh --keep): for each of its moves, the time it took
against what its clock held when it began, and the depth of its last line.

    clock_report.py [--engine second] [--limit 85] [--shallow 4] xboard.debug

The engine is xboard's first or second engine (default second, as
tools/match.sh runs ours). A move begins when xboard has sent the engine
its last line before it (the opponent's move, or go) and ends when its move
line comes; its clock is the last "time" xboard sent it, in centiseconds.
Prints the moves (and those searched, with a thinking line: not from the
book), the largest share of the clock one move took, how many took more
than --limit percent (exit status 1 when any did), and how many were played
from a search of --shallow plies or less.
"""

import argparse
import re
import sys

LINE = re.compile(r'^(\d+) ([<>])(first |second): ?(.*)$')
THINKING = re.compile(r'^ *(\d+) +-?\d+ +\d+ +\d+ ')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", default="second", choices=["first", "second"])
    parser.add_argument("--limit", type=float, default=85.0)
    parser.add_argument("--shallow", type=int, default=4)
    parser.add_argument("log")
    args = parser.parse_args()
    who = args.engine.ljust(6)
    clock_cs = None   # the engine's clock as last sent
    began = None      # when xboard last sent it something
    depth = 0         # the depth of its last thinking line
    shares = []
    searched = shallow = 0
    with open(args.log, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = LINE.match(line.rstrip("\n"))
            if not m or m.group(3) != who:
                continue
            ms, direction, text = int(m.group(1)), m.group(2), m.group(4)
            if direction == ">":
                began = ms
                if text.startswith("time "):
                    clock_cs = int(text.split()[1])
                elif text.startswith("new"):
                    clock_cs = None
                continue
            thinking = THINKING.match(text)
            if thinking:
                depth = int(thinking.group(1))
            elif text.startswith("move ") and began is not None and clock_cs:
                shares.append(100.0 * (ms - began) / (clock_cs * 10.0))
                searched += depth > 0
                shallow += 0 < depth <= args.shallow
                depth = 0
    if not shares:
        print("no moves with a clock")
        return 1
    over = sum(1 for s in shares if s > args.limit)
    print("%d moves (%d searched); largest share of the clock one move took: %.1f%%; over %.0f%%: %d; "
          "searched %d plies or less: %d" % (len(shares), searched, max(shares), args.limit, over, args.shallow,
                                             shallow))
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
