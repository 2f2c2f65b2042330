#!/usr/bin/python3
"""Chooses the ladder's next matches: the ones whose next games narrow the
measured levels' intervals most, until each is within a target.

    ladder_next.py --target ELO --level NAME... --match "A|B"... [--chunk 10]
                   [--count 1] [--anchor "NAME=ELO"]... [--prior N] FILE.pgn...

The games of the PGN files are fitted as elo_fit.py fits them. A candidate
is one of the --match pairs given: CHUNK more games between A and B, each
scored as A has scored against B so far (with the prior's draws), or as
the fit expects if they have not met. A pair whose results stray from the
Elo curve (one side wins nearly every game, though the fit says it should
not) thus looks as little worth as its games have been. The one chosen is
the candidate after which the levels' 95% intervals stand furthest within
the target (the sum of the squares of what each exceeds it by is least).
With --count N the choice repeats N times, each on top of the ones before
and never the same match twice, so that N matches can be played at once.

Prints one "A|B" line a choice; nothing once every level's interval is
within the target. A level or match player the games have not rated yet
cannot be judged: that is an error (exit status 2), as is a bad argument.
"""

import argparse
import sys

import elo_fit


def Intervals(games, anchors, fPrior):
    """player -> (rating, 95% interval) of every rated player."""
    return {player: (rating, elo_fit.Z95 * error)
            for player, rating, error, _, _, _ in elo_fit.Fit(games, anchors, fPrior)
            if rating is not None}


def Excess(fitted, levels, fTarget):
    return sum(max(fitted[level][1] - fTarget, 0.0) ** 2 for level in levels)


def PairScore(games, a, b, fPrior):
    """A's score against B so far, the prior's draws included; None if they have not met."""
    nGames, fPoints = 0, 0.0
    for white, black, points in games:
        if (white, black) == (a, b):
            nGames, fPoints = nGames + 1, fPoints + points
        elif (white, black) == (b, a):
            nGames, fPoints = nGames + 1, fPoints + 1.0 - points
    return (fPoints + fPrior / 2.0) / (nGames + fPrior) if nGames else None


def Choose(games, anchors, fPrior, levels, matches, fTarget, nChunk, nCount):
    """The chosen matches, best first."""
    games = list(games)
    fitted = Intervals(games, anchors, fPrior)
    missing = sorted(({p for m in matches for p in m} | set(levels)) - set(fitted))
    if missing:
        raise ValueError("no rating yet for " + ", ".join(missing) + ": play a round of every match first")
    chosen = []
    while len(chosen) < nCount and Excess(fitted, levels, fTarget) > 0.0:
        best = None
        for a, b in matches:
            if (a, b) in chosen:
                continue
            fScore = PairScore(games, a, b, fPrior)
            if fScore is None:
                fScore = elo_fit.Expected(fitted[a][0] - fitted[b][0])
            trial = games + [(a, b, fScore)] * nChunk
            after = Intervals(trial, anchors, fPrior)
            fExcess = Excess(after, levels, fTarget)
            if best is None or fExcess < best[0]:
                best = (fExcess, (a, b), trial, after)
        if best is None:
            break
        _, match, games, fitted = best
        chosen.append(match)
    return chosen


def ParseMatch(szText):
    a, sep, b = szText.partition("|")
    if not sep or not a.strip() or not b.strip() or "|" in b:
        raise argparse.ArgumentTypeError("a match is \"A|B\", not '%s'" % szText)
    return a.strip(), b.strip()


def Main(argv):
    parser = argparse.ArgumentParser(description="The ladder's next matches.")
    parser.add_argument("pgn", nargs="+", help="PGN files")
    parser.add_argument("--target", type=float, required=True, help="the widest 95%% interval wanted, in Elo")
    parser.add_argument("--level", action="append", default=[], required=True,
                        help="a player whose interval must narrow, named as in the PGN")
    parser.add_argument("--match", action="append", default=[], type=ParseMatch, required=True,
                        help='a match that may be played, "A|B"')
    parser.add_argument("--chunk", type=int, default=10, help="games a choice plays (default 10)")
    parser.add_argument("--count", type=int, default=1, help="matches to choose (default 1)")
    parser.add_argument("--anchor", action="append", default=[], type=elo_fit.ParseAnchor,
                        help='a player and its given rating, "NAME=ELO"')
    parser.add_argument("--prior", type=float, default=1.0, help="virtual draws added to every pair that met")
    args = parser.parse_args(argv)
    if args.target <= 0 or args.chunk < 1 or args.count < 1 or args.prior < 0:
        parser.error("--target, --chunk and --count need positive numbers, --prior 0 or more")
    games = []
    for szPath in args.pgn:
        try:
            games += elo_fit.ReadGames(szPath)
        except OSError as e:
            parser.error("cannot read %s: %s" % (szPath, e.strerror))
    try:
        chosen = Choose(games, dict(args.anchor), args.prior, args.level, args.match,
                        args.target, args.chunk, args.count)
    except ValueError as e:
        parser.error(str(e))
    for a, b in chosen:
        print("%s|%s" % (a, b))
    return 0


if __name__ == "__main__":
    sys.exit(Main(sys.argv[1:]))
