#!/usr/bin/env python3
"""How long a GUI waits for the engine: a new table's size set, the table
made ready and cleared, the first move after a new size on a 1 s clock, a
search stopped or handed a new position with several threads (two and
eight), and the thread count changed between searches.

    responsiveness.py ENGINE [ENGINE ...]    (each run in a scratch folder)

For each engine it prints the times in milliseconds; the last engine is
the one checked against the goals (exit status 1 when one is missed).
Timings are wall-clock times of the engine's answers through pipes, as a
GUI sees them; each is the worst (or median) of a few tries.
"""
import os
import random
import re
import select
import subprocess
import sys
import tempfile
import time

GOALS = {
    "uci: ucinewgame + isready after a search, Hash 1024": 300,
    "uci: setoption Hash 2048 + isready (worst)": 2000,
    "uci: setoption Hash 2048 + go on a 1 s clock -> bestmove (worst)": 1000,
    "xboard: new after a search, memory 1024": 300,
    "xboard: memory 2048": 50,
    "xboard: memory 2052, go 31 ms later on a 1 s clock -> move (worst)": 1000,
    "uci: stop -> bestmove, 2 threads (worst)": 50,
    "uci: stop -> bestmove, 8 threads (worst)": 50,
    "xboard: ? -> move, cores 8 (worst)": 50,
    "uci: Threads 1 <-> 8 between searches + isready (worst)": 50,
    "xboard: a move in analysis -> its first line, cores 2 (worst)": 50,
}


# A thinking line of xboard of one of the first iterations: with several
# threads the first line a search shows may be of a helper's iteration
# beyond the first, which is there already.
FIRST_LINES = re.compile(rb"\n +[1-5] +-?\d+ +\d+ +\d+ ")
ANY_LINE = re.compile(rb"\n *\d+ +-?\d+ +\d+ +\d+ ")


class Engine:
    def __init__(self, exe, folder):
        with open(os.path.join(folder, "Tharlen.ini"), "w") as ini:
            ini.write("hashsize=16\n")
        self.p = subprocess.Popen([exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  cwd=folder, bufsize=0)
        self.buf = b""

    def send(self, line):
        self.p.stdin.write((line + "\n").encode())

    def wait_for(self, token, timeout=120):
        """Until `token` (text, or a compiled pattern of bytes) has come."""
        pattern = token if hasattr(token, "search") else re.compile(re.escape(token.encode()))
        end = time.time() + timeout
        while not pattern.search(self.buf):
            left = end - time.time()
            ready, _, _ = select.select([self.p.stdout], [], [], max(0.0, left))
            if not ready:
                raise TimeoutError(token)
            chunk = os.read(self.p.stdout.fileno(), 1 << 16)
            if not chunk:
                raise EOFError(token)
            self.buf += chunk
        self.buf = self.buf[pattern.search(self.buf).end():]

    def timed(self, lines, token):
        start = time.time()
        for line in lines:
            self.send(line)
        self.wait_for(token)
        return (time.time() - start) * 1000

    def quit(self):
        self.send("quit")
        self.p.wait(timeout=30)


def uci(exe, folder):
    e = Engine(exe, folder)
    e.send("uci")
    e.send("setoption name OwnBook value false")
    e.wait_for("uciok")
    return e


def xboard(exe, folder):
    e = Engine(exe, folder)
    e.send("xboard")
    e.send("protover 2")
    e.wait_for("feature done=1")
    e.send("post")
    return e


# A middlegame out of every book: the first move is searched.
MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 9"


def measure(exe):
    results = {}
    with tempfile.TemporaryDirectory() as folder:
        e = uci(exe, folder)
        e.timed(["setoption name Hash value 1024", "isready"], "readyok")
        # A search without a clock starts with the new table in place.
        e.timed(["go depth 1"], "bestmove")
        worst = 0
        for _ in range(2):
            e.send("position startpos moves e2e4 e7e5")
            e.timed(["go depth 11"], "bestmove")
            worst = max(worst, e.timed(["ucinewgame", "isready"], "readyok"))
        results["uci: ucinewgame + isready after a search, Hash 1024"] = worst
        e.quit()
        # A fresh engine each time: the first table of a run costs the most.
        fresh = []
        for _ in range(3):
            e = uci(exe, folder)
            fresh.append(e.timed(["setoption name Hash value 2048", "isready"], "readyok"))
            e.quit()
        results["uci: setoption Hash 2048 + isready (worst)"] = max(fresh)
        results["uci: setoption Hash 2048 + isready (median)"] = sorted(fresh)[1]
        # A GUI that sets the size and starts the game at once: the move must
        # come on its clock, whatever the table costs the system.
        moves = []
        for _ in range(3):
            e = uci(exe, folder)
            e.send("position fen " + MIDDLEGAME)
            moves.append(e.timed(["setoption name Hash value 2048", "go wtime 1000 btime 1000 winc 10 binc 10"],
                                 "bestmove"))
            e.quit()
        results["uci: setoption Hash 2048 + go on a 1 s clock -> bestmove (worst)"] = max(moves)

        e = xboard(exe, folder)
        e.timed(["memory 1024", "perft 1"], "perft 1 = ")
        worst = 0
        for _ in range(2):
            e.send("new")
            e.send("force")
            e.send("e2e4")
            e.send("analyze")
            e.wait_for("\n 9 ")
            e.send("exit")
            worst = max(worst, e.timed(["new", "perft 1"], "perft 1 = "))
        results["xboard: new after a search, memory 1024"] = worst
        results["xboard: memory 2048"] = e.timed(["memory 2048", "perft 1"], "perft 1 = ")
        e.quit()
        # xboard with -defaultHashSize 2048 sends memory 2052 before a game
        # and its go some 31 ms later.
        moves = []
        for _ in range(3):
            e = xboard(exe, folder)
            for line in ["new", "force", "setboard " + MIDDLEGAME, "level 0 0:01 0.01", "time 100", "otim 100",
                         "memory 2052"]:
                e.send(line)
            time.sleep(0.031)
            moves.append(e.timed(["go"], "move "))
            e.quit()
        results["xboard: memory 2052, go 31 ms later on a 1 s clock -> move (worst)"] = max(moves)

        for threads in (2, 8):
            e = uci(exe, folder)
            e.send("setoption name Threads value %d" % threads)
            e.timed(["isready"], "readyok")
            rng = random.Random(7)
            stops = []
            for _ in range(12):
                e.send("position startpos moves d2d4 d7d5 c2c4")
                e.send("go infinite")
                e.wait_for("info depth ")
                time.sleep(rng.uniform(0.02, 0.4))
                stops.append(e.timed(["stop"], "bestmove"))
                e.timed(["isready"], "readyok")
            results["uci: stop -> bestmove, %d threads (worst)" % threads] = max(stops)
            results["uci: stop -> bestmove, %d threads (median)" % threads] = sorted(stops)[len(stops) // 2]
            e.quit()

        # Searches with the thread count changed before each: the change
        # takes effect while the GUI waits for readyok.
        e = uci(exe, folder)
        changes = []
        for threads in (8, 1, 8, 1, 8, 1):
            changes.append(e.timed(["setoption name Threads value %d" % threads, "isready"], "readyok"))
            e.send("position startpos moves e2e4")
            e.timed(["go depth 8"], "bestmove")
        results["uci: Threads 1 <-> 8 between searches + isready (worst)"] = max(changes)
        e.quit()

        # xboard's move now while the engine thinks on eight threads.
        e = xboard(exe, folder)
        e.send("option OwnBook=0")
        e.send("cores 8")
        rng = random.Random(8)
        moves_now = []
        for _ in range(8):
            e.send("new")
            e.send("level 0 10 0")
            e.send("time 60000")
            e.send("otim 60000")
            e.send("go")
            e.wait_for(ANY_LINE)
            time.sleep(rng.uniform(0.05, 0.4))
            moves_now.append(e.timed(["?"], "move "))
        results["xboard: ? -> move, cores 8 (worst)"] = max(moves_now)
        e.quit()

        e = xboard(exe, folder)
        e.send("cores 2")
        e.send("new")
        e.send("force")
        e.send("analyze")
        e.wait_for("\n 6 ")
        firsts = []
        for move in ["e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6"]:
            time.sleep(rng.uniform(0.05, 0.3))
            firsts.append(e.timed([move], FIRST_LINES))
        results["xboard: a move in analysis -> its first line, cores 2 (worst)"] = max(firsts)
        e.send("exit")
        e.quit()
    return results


def main():
    engines = sys.argv[1:]
    if not engines:
        print(__doc__)
        return 2
    all_results = [measure(exe) for exe in engines]
    width = max(len(name) for name in all_results[0])
    print("%-*s  %s" % (width, "ms", "  ".join("%10s" % ("engine %d" % (i + 1)) for i in range(len(engines)))))
    missed = 0
    for name in all_results[0]:
        values = [r[name] for r in all_results]
        goal = GOALS.get(name)
        verdict = ""
        if goal is not None:
            ok = values[-1] <= goal
            missed += not ok
            verdict = "  goal <= %d: %s" % (goal, "met" if ok else "MISSED")
        print("%-*s  %s%s" % (width, name, "  ".join("%10.0f" % v for v in values), verdict))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
