#!/usr/bin/python3
"""Makes the openings of the thread matches (bench/openings.pgn).

    openings.py [--count 150] [--plies 8] [--seed 37] [--engine stockfish]

Each position comes from a game of `plies` moves that Stockfish plays
against itself from the starting position: at every ply one of the moves
within 30 centipawns of its best (MultiPV 4, depth 10) is drawn at random.
A position is kept when Stockfish, searching it to depth 16, finds it within
40 centipawns of equal, and only once. The openings go to standard output as
PGN games of their moves in coordinates (xboard plays them to both engines),
in the order they were found, each with Stockfish's score of its last
position. The same seed gives the same file with the same Stockfish.
"""

import argparse
import random
import subprocess
import sys

SPREAD = 30      # centipawns below the best move a drawn move may score
BALANCED = 40    # how far from equal a kept position may be
PICK_DEPTH = 10
CHECK_DEPTH = 16


class Uci:
    def __init__(self, command):
        self.process = subprocess.Popen([command], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.Send("uci")
        self.Until("uciok")
        self.Send("setoption name Threads value 1")
        self.Send("setoption name Hash value 64")

    def Send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def Until(self, prefix):
        lines = []
        for line in self.process.stdout:
            lines.append(line.rstrip("\n"))
            if line.startswith(prefix):
                return lines
        raise RuntimeError("the engine ended")

    def Lines(self, moves, depth, multipv):
        """{rank: (score in centipawns or None for a mate, first move)}"""
        self.Send("setoption name MultiPV value %d" % multipv)
        self.Send("position startpos moves " + " ".join(moves))
        self.Send("go depth %d" % depth)
        found = {}
        for line in self.Until("bestmove"):
            words = line.split()
            if words[:1] != ["info"] or "pv" not in words or "score" not in words:
                continue
            rank = int(words[words.index("multipv") + 1]) if "multipv" in words else 1
            kind, value = words[words.index("score") + 1:words.index("score") + 3]
            found[rank] = (int(value) if kind == "cp" else None, words[words.index("pv") + 1])
        return found

    def Fen(self, moves):
        self.Send("position startpos moves " + " ".join(moves))
        self.Send("d")
        for line in self.Until("Checkers"):
            if line.startswith("Fen: "):
                return line[5:]
        raise RuntimeError("no FEN")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--count", type=int, default=150)
    parser.add_argument("--plies", type=int, default=8)
    parser.add_argument("--seed", type=int, default=37)
    parser.add_argument("--engine", default="/usr/games/stockfish")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    engine = Uci(args.engine)
    kept = []
    seen = set()
    while len(kept) < args.count:
        moves = []
        for _ in range(args.plies):
            lines = engine.Lines(moves, PICK_DEPTH, 4)
            if not lines or lines[1][0] is None:
                break
            best = lines[1][0]
            choices = [move for score, move in lines.values() if score is not None and score >= best - SPREAD]
            moves.append(rng.choice(sorted(choices)))
        if len(moves) < args.plies:
            continue
        fen = engine.Fen(moves)
        placement = " ".join(fen.split()[:4])
        if placement in seen:
            continue
        seen.add(placement)
        score = engine.Lines(moves, CHECK_DEPTH, 1).get(1, (None, ""))[0]
        if score is None or abs(score) > BALANCED:
            continue
        kept.append(fen)
        numbered = []
        for i, move in enumerate(moves):
            numbered.append(("%d. " % (i // 2 + 1) if i % 2 == 0 else "") + move)
        print('[Event "Opening %d"]\n[Result "*"]\n\n%s {%+d} *\n' % (len(kept), " ".join(numbered), score),
              flush=True)
        print("%d of %d" % (len(kept), args.count), file=sys.stderr)
    engine.Send("quit")


if __name__ == "__main__":
    main()
