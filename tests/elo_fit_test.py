#!/usr/bin/python3
"""The Elo fit, run as the ladder runs it, on small PGN files of known
results: cases whose maximum-likelihood answer is known in closed form (two
players, n games, score s: a difference of -400 log10(1/s - 1)), anchoring
on a mean, a chain through a connector, draws as half points, and the
players the fit cannot rate."""

import math
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "elo_fit.py")
SCALE = math.log(10.0) / 400.0


def Game(white, black, result):
    return ('[Event "Computer Chess Game"]\n[White "%s"]\n[Black "%s"]\n[Result "%s"]\n\n'
            '1. e4 {+0.20/5 0.3} e5 2. Nf3 Nc6 {White wins on time} %s\n\n' % (white, black, result, result))


def Match(a, b, nWins, nDraws, nLosses):
    """a's wins, draws and losses against b, colours alternating."""
    results = ["a"] * nWins + ["d"] * nDraws + ["b"] * nLosses
    text = ""
    for n, r in enumerate(results):
        white, black = (a, b) if n % 2 == 0 else (b, a)
        if r == "d":
            res = "1/2-1/2"
        else:
            res = "1-0" if (r == "a") == (white == a) else "0-1"
        text += Game(white, black, res)
    return text


def Difference(fScore):
    return -400.0 * math.log10(1.0 / fScore - 1.0)


def Error95(nGames, fScore):
    """95% interval of a rating difference resting on one match."""
    return 1.96 / (SCALE * math.sqrt(nGames * fScore * (1.0 - fScore)))


def RunOnGames(szScript, pgnTexts, *args):
    """The script run on PGN files holding these texts, one file each."""
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for n, text in enumerate(pgnTexts):
            paths.append(os.path.join(folder, "games%d.pgn" % n))
            with open(paths[-1], "w") as f:
                f.write(text)
        return subprocess.run([sys.executable, szScript, *args, *paths],
                              capture_output=True, text=True, timeout=120)


class EloFitTest(unittest.TestCase):

    def Run(self, pgnTexts, *args):
        done = RunOnGames(SCRIPT, pgnTexts, *args)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout

    def Table(self, out):
        """player -> (rating, error, games, score text) from the plain table;
        columns are split at runs of two or more blanks."""
        rows = {}
        for line in out.splitlines()[1:]:
            cells = [c for c in line.split("  ") if c.strip()]
            cells = [c.strip() for c in cells]
            rows[cells[0]] = tuple(cells[1:])
        return rows

    def assertNear(self, szPrinted, fExpected):
        self.assertLessEqual(abs(float(szPrinted) - fExpected), 0.5, (szPrinted, fExpected))

    def testTwoPlayersAgreeWithTheClosedForm(self):
        # wins, draws, losses of A against B; the prior's draws; the anchor B.
        cases = [(5, 3, 2, 0), (3, 0, 7, 0), (12, 5, 3, 0), (5, 3, 2, 1), (4, 2, 4, 0), (1, 0, 0, 1)]
        for nWins, nDraws, nLosses, nPrior in cases:
            with self.subTest(wins=nWins, draws=nDraws, losses=nLosses, prior=nPrior):
                nGames = nWins + nDraws + nLosses + nPrior
                fScore = (nWins + 0.5 * nDraws + 0.5 * nPrior) / nGames
                rows = self.Table(self.Run([Match("Tharlen 1400", "Sjeng 11.2", nWins, nDraws, nLosses)],
                                           "--prior", str(nPrior), "--anchor", "Sjeng 11.2=2250"))
                ours, anchor = rows["Tharlen 1400"], rows["Sjeng 11.2"]
                self.assertNear(ours[0], 2250 + Difference(fScore))
                self.assertNear(ours[1], Error95(nGames, fScore))
                self.assertEqual(anchor[:2], ("2250", "0"))
                points = nWins + 0.5 * nDraws
                self.assertTrue(ours[3].startswith("%g/%d " % (points, nWins + nDraws + nLosses)), ours[3])

    def testTheMeanOfTheAnchorsIsKeptNotEachAnchor(self):
        rows = self.Table(self.Run([Match("Phalanx XXV", "Sjeng 11.2", 7, 0, 3)], "--prior", "0",
                                   "--anchor", "Sjeng 11.2=2250", "--anchor", "Phalanx XXV=2450"))
        fDiff = Difference(0.7)
        self.assertNear(rows["Phalanx XXV"][0], 2350 + fDiff / 2)
        self.assertNear(rows["Sjeng 11.2"][0], 2350 - fDiff / 2)
        # Each is half the difference away from the fixed mean.
        self.assertNear(rows["Sjeng 11.2"][1], Error95(10, 0.7) / 2)

    def testAChainThroughAConnectorAddsUp(self):
        # Nothing but the connector links the bottom of the ladder to the anchor.
        pgn = [Match("Tharlen 1000", "Phalanx -e 50", 1, 0, 3), Match("Phalanx -e 50", "Fairy-Max 5.0b", 2, 2, 6)]
        rows = self.Table(self.Run(pgn, "--prior", "0", "--anchor", "Fairy-Max 5.0b=1940"))
        fConnector = 1940 + Difference(0.3)
        self.assertNear(rows["Phalanx -e 50"][0], fConnector)
        self.assertNear(rows["Tharlen 1000"][0], fConnector + Difference(0.25))
        # Errors add up along the chain.
        self.assertNear(rows["Tharlen 1000"][1], math.hypot(Error95(10, 0.3), Error95(4, 0.25)))

    def testPlayersTheFitCannotRate(self):
        pgn = [Match("Tharlen 2000", "Fairy-Max 5.0b", 4, 0, 0),
               Match("Tharlen 1000", "Tharlen 1200", 2, 1, 1),
               '[White "Tharlen 2000"]\n[Black "Fairy-Max 5.0b"]\n[Result "*"]\n\n1. e4 *\n\n']
        out = self.Run(pgn, "--prior", "0", "--anchor", "Fairy-Max 5.0b=1940")
        rows = self.Table(out)
        self.assertEqual(rows["Tharlen 2000"][:3], ("-", "-", "4"))   # the unfinished game is left out
        self.assertIn("no finite fit", rows["Tharlen 2000"][3])
        for player in ("Tharlen 1000", "Tharlen 1200"):
            self.assertIn("no games connect it to the anchors", rows[player][3])
        # One virtual draw makes the perfect score finite: 4.5 of 5.
        rows = self.Table(self.Run(pgn, "--anchor", "Fairy-Max 5.0b=1940"))
        self.assertNear(rows["Tharlen 2000"][0], 1940 + Difference(0.9))

    def testWithoutAnchorsAGroupIsCentredOnZero(self):
        rows = self.Table(self.Run([Match("Tharlen 1400", "Tharlen 1600", 3, 0, 1)], "--prior", "0"))
        self.assertNear(rows["Tharlen 1400"][0], Difference(0.75) / 2)
        self.assertNear(rows["Tharlen 1600"][0], -Difference(0.75) / 2)

    def testMarkdownTableInRatingOrder(self):
        out = self.Run([Match("Tharlen 1400", "Sjeng 11.2", 1, 0, 3)], "--markdown", "--anchor", "Sjeng 11.2=2250")
        lines = out.splitlines()
        self.assertEqual(lines[0], "| player | Elo | ±95% | games | score |")
        self.assertTrue(lines[2].startswith("| Sjeng 11.2 | 2250 | 0 | 4 | 3/4 (75%) |"), lines[2])
        self.assertTrue(lines[3].startswith("| Tharlen 1400 |"), lines[3])

    def testBadAnchorIsRefused(self):
        done = subprocess.run([sys.executable, SCRIPT, "--anchor", "Sjeng", os.devnull],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertIn("NAME=ELO", done.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
