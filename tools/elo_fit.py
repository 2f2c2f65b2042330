#!/usr/bin/python3
"""Fits Elo ratings to the games of PGN files by maximum likelihood.

    elo_fit.py [--anchor "NAME=ELO"]... [--prior N] [--markdown] FILE.pgn...

Each game counts for its two players (the White and Black tags) with its
result (1-0, 0-1, 1/2-1/2; unfinished games are left out). The model is the
logistic Elo curve: a player rated D above another scores
1 / (1 + 10^(-D/400)) against it, a draw counting half a point. Ratings are
only ever known relative to each other, so the fit is anchored: the mean of
the anchors' fitted ratings equals the mean of their given figures. Errors
are 95% intervals (1.96 standard errors) from the inverse of the Fisher
information, measured relative to that anchor mean: they leave out how far
the anchors' own figures may be off.

A perfect (or zero) score against every opponent has no finite fit, which a
short match easily gives. --prior N adds N virtual draws to every pair of
players that met (default 1): a light pull towards each other that keeps
every rating finite and hardly moves a rating that rests on many games.
--prior 0 is the plain maximum-likelihood fit, and then a set of players
that only won (or only lost) against the rest is reported without a rating.

Players whose games do not connect them to any anchor are reported as such.
Without any --anchor, each connected group of players has its mean at 0.
"""

import argparse
import math
import re
import sys

ELO_SCALE = math.log(10.0) / 400.0   # logistic slope per Elo point
Z95 = 1.96
RESULT_POINTS = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}
TAG = re.compile(r'^\[(\w+)\s+"((?:[^"\\]|\\.)*)"\]\s*$')


def ReadGames(szPath):
    """(white, black, points for White) for every finished game of a PGN."""
    games = []
    tags = {}
    bInMovetext = False

    def Flush():
        points = RESULT_POINTS.get(tags.get("Result", "*"))
        if points is not None and "White" in tags and "Black" in tags:
            games.append((tags["White"], tags["Black"], points))

    with open(szPath, encoding="utf-8", errors="replace") as f:
        for szLine in f:
            match = TAG.match(szLine.strip())
            if match:
                # A tag after movetext opens the next game.
                if bInMovetext:
                    Flush()
                    tags = {}
                    bInMovetext = False
                tags[match.group(1)] = re.sub(r"\\(.)", r"\1", match.group(2))
            elif szLine.strip():
                bInMovetext = True
    if tags:
        Flush()
    return games


class Tally:
    """Games and points of every pair of players, and of every player."""

    def __init__(self, games):
        self.players = sorted({p for g in games for p in g[:2]})
        self.index = {p: n for n, p in enumerate(self.players)}
        self.pairs = {}          # (i, j), i < j -> [games, points of i]
        self.nGames = [0] * len(self.players)
        self.points = [0.0] * len(self.players)
        for white, black, points in games:
            i, j = self.index[white], self.index[black]
            if i == j:
                continue
            if i > j:
                i, j, points = j, i, 1.0 - points
            pair = self.pairs.setdefault((i, j), [0, 0.0])
            pair[0] += 1
            pair[1] += points
            self.nGames[i] += 1
            self.nGames[j] += 1
            self.points[i] += points
            self.points[j] += 1.0 - points

    def WithPrior(self, nDraws):
        """The pairs with nDraws virtual draws added to each."""
        return {k: (n + nDraws, s + nDraws / 2.0) for k, (n, s) in self.pairs.items()}

    def Groups(self):
        """Players connected through their games, each group a sorted list."""
        parent = list(range(len(self.players)))

        def Root(n):
            while parent[n] != n:
                parent[n] = parent[parent[n]]
                n = parent[n]
            return n

        for i, j in self.pairs:
            parent[Root(i)] = Root(j)
        groups = {}
        for n in range(len(self.players)):
            groups.setdefault(Root(n), []).append(n)
        return sorted(groups.values())


def ScoredAgainst(pairs, group):
    """Edges i -> j of a group where i took points from j."""
    edges = {n: set() for n in group}
    for (i, j), (n, s) in pairs.items():
        if i in edges:
            if s > 0:
                edges[i].add(j)
            if s < n:
                edges[j].add(i)
    return edges


def HasFiniteFit(pairs, group):
    """A finite maximum exists when every player of the group can be reached
    from every other by a chain of 'took points from': otherwise some subset
    only won against the rest and its ratings run off to infinity."""
    edges = ScoredAgainst(pairs, group)
    reverse = {n: set() for n in group}
    for i, js in edges.items():
        for j in js:
            reverse[j].add(i)
    for graph in (edges, reverse):
        seen = {group[0]}
        todo = [group[0]]
        while todo:
            for m in graph[todo.pop()]:
                if m not in seen:
                    seen.add(m)
                    todo.append(m)
        if len(seen) != len(group):
            return False
    return True


def Solve(matrix, rhs):
    """Solves matrix * x = rhs by Gauss-Jordan with partial pivoting; rhs is a
    list of columns, and so is the answer."""
    n = len(matrix)
    a = [row[:] + [col[r] for col in rhs] for r, row in enumerate(matrix)]
    for c in range(n):
        pivot = max(range(c, n), key=lambda r: abs(a[r][c]))
        if abs(a[pivot][c]) < 1e-300:
            raise ArithmeticError("singular information matrix")
        a[c], a[pivot] = a[pivot], a[c]
        lead = a[c][c]
        a[c] = [v / lead for v in a[c]]
        for r in range(n):
            if r != c and a[r][c] != 0.0:
                f = a[r][c]
                a[r] = [v - f * w for v, w in zip(a[r], a[c])]
    return [[a[r][n + k] for r in range(n)] for k in range(len(rhs))]


def Expected(rDiff):
    """The score of a player rDiff Elo above its opponent."""
    return 1.0 / (1.0 + math.exp(-ELO_SCALE * rDiff))


def FitGroup(pairs, group, anchorOf):
    """Ratings and standard errors of one connected group: a maximum of the
    log-likelihood on the plane where the anchors' mean is fixed, found by
    Newton's method, and the covariance from the inverse of the information
    on that plane."""
    anchors = [n for n in group if n in anchorOf] or list(group)
    fMean = sum(anchorOf.get(n, 0.0) for n in anchors) / len(anchors)
    # Free parameters: every player but the last anchor, whose rating keeps
    # the anchors' mean; rating = base + basis * theta.
    last = anchors[-1]
    free = [n for n in group if n != last]
    basis = {n: [0.0] * len(free) for n in group}
    for k, n in enumerate(free):
        basis[n][k] = 1.0
        if n in anchors:
            basis[last][k] = -1.0
    base = {n: 0.0 for n in group}
    base[last] = fMean * len(anchors)
    inGroup = set(group)
    groupPairs = {k: v for k, v in pairs.items() if k[0] in inGroup}

    def Ratings(theta):
        return {n: base[n] + sum(b * t for b, t in zip(basis[n], theta)) for n in group}

    def LogLikelihood(rating):
        total = 0.0
        for (i, j), (n, s) in groupPairs.items():
            p = Expected(rating[i] - rating[j])
            total += s * math.log(max(p, 1e-300)) + (n - s) * math.log(max(1.0 - p, 1e-300))
        return total

    def GradientAndInformation(rating):
        """In the players' ratings: the log-likelihood's gradient and the
        Fisher information (minus its Hessian)."""
        grad = {n: 0.0 for n in group}
        info = {(a, b): 0.0 for a in group for b in group}
        for (i, j), (n, s) in groupPairs.items():
            p = Expected(rating[i] - rating[j])
            grad[i] += ELO_SCALE * (s - n * p)
            grad[j] -= ELO_SCALE * (s - n * p)
            w = ELO_SCALE * ELO_SCALE * n * p * (1.0 - p)
            info[i, i] += w
            info[j, j] += w
            info[i, j] -= w
            info[j, i] -= w
        return grad, info

    def OnPlane(grad, info):
        g = [sum(basis[n][k] * grad[n] for n in group) for k in range(len(free))]
        m = [[sum(basis[a][k] * info[a, b] * basis[b][l] for a in group for b in group if info[a, b])
              for l in range(len(free))] for k in range(len(free))]
        return g, m

    # Everyone starts at the anchors' mean.
    theta = [fMean] * len(free)
    if free:
        for _ in range(200):
            rating = Ratings(theta)
            g, m = OnPlane(*GradientAndInformation(rating))
            step = Solve(m, [g])[0]
            # Newton's step, halved while it does not raise the likelihood.
            fNow = LogLikelihood(rating)
            scale = 1.0
            while scale > 1e-6:
                trial = [t + scale * d for t, d in zip(theta, step)]
                if LogLikelihood(Ratings(trial)) >= fNow - 1e-12:
                    break
                scale /= 2.0
            theta = trial
            if max(abs(scale * d) for d in step) < 1e-9:
                break
    rating = Ratings(theta)
    errors = {n: 0.0 for n in group}
    if free:
        _, m = OnPlane(*GradientAndInformation(rating))
        identity = [[1.0 if r == c else 0.0 for r in range(len(free))] for c in range(len(free))]
        cov = Solve(m, identity)   # columns of the inverse; it is symmetric
        for n in group:
            b = basis[n]
            var = sum(b[k] * cov[k][l] * b[l] for k in range(len(free)) for l in range(len(free))
                      if b[k] and b[l])
            errors[n] = math.sqrt(max(var, 0.0))
    return rating, errors


def Fit(games, anchors, nPrior):
    """Rows (player, rating or None, error or None, games, points, note)."""
    tally = Tally(games)
    pairs = tally.WithPrior(nPrior)
    anchorOf = {tally.index[p]: v for p, v in anchors.items() if p in tally.index}
    rows = []
    for group in tally.Groups():
        rating, errors, note = {}, {}, ""
        if anchors and not any(n in anchorOf for n in group):
            note = "no games connect it to the anchors"
        elif len(group) > 1 and not HasFiniteFit(pairs, group):
            note = "a perfect or zero score in its group: no finite fit (see --prior)"
        else:
            rating, errors = FitGroup(pairs, group, anchorOf)
        for n in group:
            rows.append((tally.players[n], rating.get(n), errors.get(n), tally.nGames[n], tally.points[n], note))
    rows.sort(key=lambda r: (r[1] is None, -(r[1] or 0.0), r[0]))
    return rows


def FormatRows(rows, bMarkdown):
    head = ("player", "Elo", "±95%", "games", "score")
    table = []
    for player, rating, error, nGames, points, note in rows:
        szScore = "%g/%d (%.0f%%)" % (points, nGames, 100.0 * points / nGames) if nGames else "-"
        if rating is None:
            table.append((player, "-", "-", str(nGames), szScore + "; " + note))
        else:
            table.append((player, "%.0f" % rating, "%.0f" % (Z95 * error), str(nGames), szScore))
    if bMarkdown:
        lines = ["| " + " | ".join(head) + " |", "|---|---:|---:|---:|---|"]
        lines += ["| " + " | ".join(row) + " |" for row in table]
        return "\n".join(lines)
    widths = [max(len(r[c]) for r in table + [head]) for c in range(len(head))]

    def Line(row):
        cells = [row[0].ljust(widths[0])] + [row[c].rjust(widths[c]) for c in (1, 2, 3)] + [row[4]]
        return "  ".join(cells).rstrip()
    return "\n".join([Line(head)] + [Line(r) for r in table])


def ParseAnchor(szText):
    name, sep, value = szText.rpartition("=")
    try:
        if not sep or not name.strip():
            raise ValueError
        return name.strip(), float(value)
    except ValueError:
        raise argparse.ArgumentTypeError("an anchor is NAME=ELO, not '%s'" % szText)


def Main(argv):
    parser = argparse.ArgumentParser(description="Maximum-likelihood Elo fit of PGN results.")
    parser.add_argument("pgn", nargs="+", help="PGN files")
    parser.add_argument("--anchor", action="append", default=[], type=ParseAnchor,
                        help='a player and its given rating, "NAME=ELO", named as in the PGN')
    parser.add_argument("--prior", type=float, default=1.0,
                        help="virtual draws added to every pair that met (default 1)")
    parser.add_argument("--markdown", action="store_true", help="a markdown table")
    args = parser.parse_args(argv)
    if args.prior < 0:
        parser.error("--prior needs a number of draws, 0 or more")
    games = []
    for szPath in args.pgn:
        try:
            games += ReadGames(szPath)
        except OSError as e:
            parser.error("cannot read %s: %s" % (szPath, e.strerror))
    if not games:
        print("no finished games in " + " ".join(args.pgn), file=sys.stderr)
        return 1
    anchors = dict(args.anchor)
    players = {p for g in games for p in g[:2]}
    for name in anchors:
        if name not in players:
            print("anchor '%s' played no game here; the fit is anchored on the others" % name,
                  file=sys.stderr)
    print(FormatRows(Fit(games, anchors, args.prior), args.markdown))
    return 0


if __name__ == "__main__":
    sys.exit(Main(sys.argv[1:]))
