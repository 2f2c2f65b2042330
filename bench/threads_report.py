#!/usr/bin/python3
"""The result of thread matches: N threads against 1, from the games' PGN
files and xboard's debug logs (bench/threads_match.sh writes both).

    threads_report.py --threads N [--markdown] DIR...

Each DIR holds games.pgn and xboard.debug of one run of tools/match.sh, the
engine on N threads being xboard's second engine and named "... N threads".
Prints the games, wins, losses and draws of the N-thread side, its Elo with
a 95% interval, the nodes per second and the depth each side reached in the
games (from the last thinking line before each of its moves), and the
losses on time. With --markdown, one table row instead.
"""

import argparse
import math
import os
import re
import sys

Z95 = 1.96
RESULT = re.compile(r'^\[Result "([^"]*)"\]')
TAG = re.compile(r'^\[(White|Black) "([^"]*)"\]')
# xboard's debug log: "<ms> <second:  12   -25   1234  44002762 a1c1 ..."
THINKING = re.compile(r'^\d+ <(first |second): +(\d+) +(-?\d+) +(\d+) +(\d+) ')
MOVE = re.compile(r'^\d+ <(first |second): move ')


def Elo(score):
    score = min(max(score, 1e-6), 1 - 1e-6)
    return -400.0 * math.log10(1.0 / score - 1.0)


def Games(path, ours):
    """(points of ours, reason) per finished game."""
    games = []
    tags = {}
    text = ""
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            tag = TAG.match(line)
            if tag:
                tags[tag.group(1)] = tag.group(2)
                continue
            result = RESULT.match(line)
            if result:
                tags["Result"] = result.group(1)
                text = ""
                continue
            if line.startswith("["):
                continue
            text += line
            if re.search(r'(1-0|0-1|1/2-1/2|\*)\s*$', line) and "Result" in tags:
                white_ours = ours in tags.get("White", "")
                points = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}.get(tags["Result"])
                if points is not None:
                    reason = re.findall(r'\{([^{}]*)\}\s*(?:1-0|0-1|1/2-1/2)\s*$', text)
                    games.append((points if white_ours else 1.0 - points, reason[-1] if reason else ""))
                tags = {}
    return games


def Thinking(path):
    """{engine: [(depth, centiseconds, nodes) of the last line before each move]}"""
    found = {"first ": [], "second": []}
    last = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = THINKING.match(line)
            if m:
                last[m.group(1)] = (int(m.group(2)), int(m.group(4)), int(m.group(5)))
                continue
            m = MOVE.match(line)
            if m and m.group(1) in last:
                found[m.group(1)].append(last.pop(m.group(1)))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--threads", type=int, required=True)
    parser.add_argument("--markdown", action="store_true")
    parser.add_argument("dirs", nargs="+")
    args = parser.parse_args()
    ours = "%d threads" % args.threads
    games = []
    moves = {"first ": [], "second": []}
    for folder in args.dirs:
        pgn = os.path.join(folder, "games.pgn")
        if os.path.exists(pgn):
            games += Games(pgn, ours)
        debug = os.path.join(folder, "xboard.debug")
        if os.path.exists(debug):
            for engine, lines in Thinking(debug).items():
                moves[engine] += lines
    n = len(games)
    if n == 0:
        print("no games")
        return 1
    wins = sum(1 for p, _ in games if p == 1.0)
    losses = sum(1 for p, _ in games if p == 0.0)
    draws = n - wins - losses
    score = (wins + draws / 2.0) / n
    variance = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2 + losses * score ** 2) / n
    margin = Z95 * math.sqrt(variance / n)
    elo, low, high = Elo(score), Elo(score - margin), Elo(score + margin)
    on_time = sum(1 for _, reason in games if "on time" in reason)

    def Rate(lines):
        nodes = sum(l[2] for l in lines)
        cs = sum(l[1] for l in lines)
        return nodes * 100.0 / cs if cs else 0.0

    def Depth(lines):
        return sum(l[0] for l in lines) / len(lines) if lines else 0.0

    one, many = moves["first "], moves["second"]
    nps1, npsn = Rate(one), Rate(many)
    ratio = npsn / nps1 if nps1 else 0.0
    if args.markdown:
        print("| %d | %d | %+.0f [%+.0f, %+.0f] | %d-%d-%d | %.1f M / %.1f M (x%.2f) | %.1f / %.1f (%+.1f) | %d |"
              % (args.threads, n, elo, low, high, wins, losses, draws, npsn / 1e6, nps1 / 1e6, ratio,
                 Depth(many), Depth(one), Depth(many) - Depth(one), on_time))
        return 0
    print("%d threads against 1: %d games, +%d -%d =%d, score %.1f%%" % (args.threads, n, wins, losses, draws,
                                                                        100 * score))
    print("Elo %+.0f, 95%% interval [%+.0f, %+.0f]" % (elo, low, high))
    print("nodes per second in the games: %.2f M on %d threads, %.2f M on 1 (x%.2f)" % (npsn / 1e6, args.threads,
                                                                                    nps1 / 1e6, ratio))
    print("depth reached a move: %.2f on %d threads, %.2f on 1 (%+.2f plies)" % (Depth(many), args.threads,
                                                                              Depth(one), Depth(many) - Depth(one)))
    print("games lost on time: %d" % on_time)
    return 0


if __name__ == "__main__":
    sys.exit(main())
