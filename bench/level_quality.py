#!/usr/bin/python3
"""How good the moves of each strength level are, without playing a game:
on positions from the kept ladder games, the share of its winning chances a
level's move gives away against the best move of a deeper search.

    level_quality.py [--engine build/64/tharlen] [--games data/strength-games/5s+0.05s]
                     [--positions 400] [--repeat 1] [--mistakes 0] ELO [ELO ...]

Positions are taken every seventh ply from the 17th to the 111th of every
game, shuffled with a fixed seed, and the first --positions kept; positions
a full-strength search scores beyond 7 pawns are skipped. The reference is
the engine at full strength: its best move at depth 10, and each move's
value from a depth-9 search after it (both with a node cap, so that a long
mate hunt ends). A value v in centipawns is worth 1 / (1 + 10^(-v/400)) of
the game; a move gives away the difference to the best move's worth, or
nothing when it is no worse.

For each level it prints the mean given away a move, the share of moves
200 centipawns or more below the best one, and the share of moves equal to
the reference's; with --mistakes N, the N moves of each level that gave
away most, each with the move a full-strength search prefers. A level that plays at random draws gives other moves at
each --repeat (the positions come in another order). Against levels whose
ratings are measured, these figures place a new row of the level table
before a ladder measures it.
"""
import argparse
import math
import os
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, "/usr/lib/python3/dist-packages")
from pychess.Utils.Board import Board  # noqa: E402
from pychess.Utils.Move import parseAN, parseSAN, toAN, toSAN  # noqa: E402

BEST_SEARCH = "go depth 10 nodes 3000000"
VALUE_SEARCH = "go depth 9 nodes 1500000"
# A level holds only for a move in a game, which a player's clock asks for;
# its node budget ends the search long before this clock would.
LEVEL_SEARCH = "go wtime 60000 btime 60000 movestogo 200"
DECIDED = 700  # centipawns
BLUNDER = 200
MATE_VALUE = 3000


def GamePositions(szFolder, nWanted):
    """FENs from the games of every PGN file in the folder."""
    fens = []
    for szName in sorted(os.listdir(szFolder)):
        if not szName.endswith(".pgn"):
            continue
        with open(os.path.join(szFolder, szName), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for game in re.split(r"\n(?=\[Event )", text):
            body = "\n".join(line for line in game.split("\n") if not line.startswith("["))
            body = re.sub(r"\{[^}]*\}|\([^)]*\)", " ", body)
            words = [re.sub(r"^\d+\.+", "", w) for w in body.split()]
            board = Board(setup=True)
            for ply, word in enumerate(w for w in words if w and w not in ("1-0", "0-1", "1/2-1/2", "*")):
                if 16 <= ply <= 110 and ply % 7 == 2:
                    fens.append(board.asFen())
                try:
                    board = board.move(parseSAN(board, word))
                except Exception:
                    break
    random.Random(1).shuffle(fens)
    return fens[:nWanted]


class Engine:
    def __init__(self, szExe, options):
        self.folder = tempfile.TemporaryDirectory()
        self.p = subprocess.Popen([szExe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  cwd=self.folder.name, text=True, bufsize=1)
        self.Send("uci")
        self.Wait("uciok")
        for name, value in options.items():
            self.Send("setoption name %s value %s" % (name, value))
        self.Send("isready")
        self.Wait("readyok")

    def Send(self, szLine):
        self.p.stdin.write(szLine + "\n")
        self.p.stdin.flush()

    def Wait(self, szStart):
        lines = []
        while True:
            szLine = self.p.stdout.readline()
            if not szLine:
                raise RuntimeError("the engine ended")
            lines.append(szLine.strip())
            if szLine.startswith(szStart):
                return lines

    def Search(self, szFen, szMove, szGo):
        """(best move, score of its first line in centipawns or None)."""
        self.Send("ucinewgame")
        self.Send("position fen %s%s" % (szFen, " moves " + szMove if szMove else ""))
        self.Send(szGo)
        lines = self.Wait("bestmove")
        score = None
        for szLine in lines:
            match = re.search(r" score (cp|mate) (-?\d+)", szLine)
            if match and (" multipv " not in szLine or " multipv 1 " in szLine):
                n = int(match.group(2))
                score = n if match.group(1) == "cp" else math.copysign(MATE_VALUE, n)
        return lines[-1].split()[1], score

    def Quit(self):
        self.Send("quit")
        self.p.wait()
        self.folder.cleanup()


def Worth(v):
    return 1.0 / (1.0 + 10.0 ** (-v / 400.0))


class Reference:
    def __init__(self, szExe):
        self.engine = Engine(szExe, {"OwnBook": "false", "Hash": "32"})
        self.best, self.values = {}, {}

    def Best(self, szFen):
        if szFen not in self.best:
            self.best[szFen] = self.engine.Search(szFen, "", BEST_SEARCH)[0]
        return self.best[szFen]

    def Value(self, szFen, szMove):
        key = (szFen, szMove)
        if key not in self.values:
            score = self.engine.Search(szFen, szMove, VALUE_SEARCH)[1]
            self.values[key] = -score if score is not None else 0
        return self.values[key]


def Measure(szExe, reference, fens, elo, nRound):
    engine = Engine(szExe, {"OwnBook": "false", "Hash": "16", "UCI_LimitStrength": "true", "UCI_Elo": elo})
    order = list(fens)
    random.Random(nRound).shuffle(order)
    given, blunders, same, n = 0.0, 0, 0, 0
    mistakes = []
    for szFen in order:
        szBest = reference.Best(szFen)
        vBest = reference.Value(szFen, szBest)
        if abs(vBest) > DECIDED:
            continue
        szMove = engine.Search(szFen, "", LEVEL_SEARCH)[0]
        vMove = reference.Value(szFen, szMove)
        given += max(0.0, Worth(vBest) - Worth(vMove))
        if vMove < vBest:
            mistakes.append((Worth(vBest) - Worth(vMove), szFen, szMove, vMove, szBest, vBest))
        blunders += vBest - vMove >= BLUNDER
        same += szMove == szBest
        n += 1
    engine.Quit()
    mistakes.sort(reverse=True)
    if n == 0:
        return 0.0, 0.0, 0.0, 0, mistakes
    return given / n, blunders / n, same / n, n, mistakes


def San(szFen, szMove):
    board = Board(setup=szFen)
    return toSAN(board, parseAN(board, szMove))


def PrintMistakes(elo, mistakes):
    for given, szFen, szMove, vMove, szBest, vBest in mistakes:
        print("  %d played %s (%+d), a full-strength search prefers %s (%+d), %.2f of the game given away: %s"
              % (elo, San(szFen, szMove), vMove, San(szFen, szBest), vBest, given, szFen))


def Main(argv):
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description="Move quality of the strength levels.")
    parser.add_argument("levels", nargs="+", type=int, help="UCI_Elo settings")
    parser.add_argument("--engine", default=os.path.join(here, "build/64/tharlen"))
    parser.add_argument("--games", default=os.path.join(here, "data/strength-games/5s+0.05s"))
    parser.add_argument("--positions", type=int, default=400)
    parser.add_argument("--repeat", type=int, default=1, help="rounds a level, each in another order")
    parser.add_argument("--mistakes", type=int, default=0, help="the moves that gave away most, this many a level")
    args = parser.parse_args(argv)
    fens = GamePositions(args.games, args.positions)
    if not fens:
        parser.error("no positions in the games of " + args.games)
    reference = Reference(os.path.abspath(args.engine))
    print("level  round  given away a move  moves >= %d cp worse  same as the best  positions" % BLUNDER)
    for elo in args.levels:
        for nRound in range(args.repeat):
            given, blunders, same, n, mistakes = Measure(os.path.abspath(args.engine), reference, fens, elo, nRound)
            print("%5d  %5d  %17.4f  %19.3f  %16.3f  %9d" % (elo, nRound + 1, given, blunders, same, n), flush=True)
            PrintMistakes(elo, mistakes[:args.mistakes])
    reference.engine.Quit()
    return 0


if __name__ == "__main__":
    sys.exit(Main(sys.argv[1:]))
