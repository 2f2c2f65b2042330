#!/usr/bin/python3
"""How long the lines are that the engine shows, on 1 thread and on more:
for each thread count, `go depth D` (UCI, Hash 128, no book) on the four
middlegame positions of the bench, in a fresh engine each; prints the
median length of the final line and, for each depth from 6 on, the median
length of the last line shown at that depth.

    pv_length.py [--depth 12] [--threads 1,2,4,8] ENGINE...

Each engine runs in a scratch folder; with two engines (an earlier build
first) the figures stand side by side in turn.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def Positions():
    with open(os.path.join(HERE, "engine", "bench.cpp")) as f:
        fens = re.findall(r'"([^"]*/[^"]*)"\}', f.read())
    return fens[1:5]  # the middlegames


def Lengths(engine, threads, depth, fen):
    """(length of the final line, {depth: length of its last line})"""
    with tempfile.TemporaryDirectory() as folder:
        p = subprocess.Popen([engine], cwd=folder, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
        p.stdin.write("uci\nsetoption name Threads value %d\nsetoption name Hash value 128\n"
                      "setoption name OwnBook value false\nposition fen %s\ngo depth %d\n" % (threads, fen, depth))
        p.stdin.flush()
        last, final = {}, 0
        for line in p.stdout:
            words = line.split()
            if words[:1] == ["info"] and "pv" in words and "depth" in words:
                length = len(words) - words.index("pv") - 1
                last[int(words[words.index("depth") + 1])] = length
                final = length
            elif words[:1] == ["bestmove"]:
                break
        p.stdin.write("quit\n")
        p.stdin.flush()
        p.wait()
        return final, last


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--depth", type=int, default=12)
    parser.add_argument("--threads", default="1,2,4,8")
    parser.add_argument("engines", nargs="+")
    args = parser.parse_args()
    engines = [os.path.abspath(e) for e in args.engines]
    fens = Positions()
    print("median line length, %d middlegame positions, go depth %d" % (len(fens), args.depth))
    for threads in [int(n) for n in args.threads.split(",")]:
        for number, engine in enumerate(engines, 1):
            finals, by_depth = [], {}
            for fen in fens:
                final, last = Lengths(engine, threads, args.depth, fen)
                finals.append(final)
                for depth, length in last.items():
                    by_depth.setdefault(depth, []).append(length)
            depths = " ".join("d%d %g" % (d, statistics.median(v)) for d, v in sorted(by_depth.items()) if d >= 6)
            print("%d thread%s, engine %d: final %g (%s); %s" % (threads, "" if threads == 1 else "s", number,
                                                              statistics.median(finals),
                                                              " ".join(map(str, finals)), depths))
    return 0


if __name__ == "__main__":
    sys.exit(main())
