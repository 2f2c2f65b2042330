#!/usr/bin/python3
"""The ladder's choice of its next matches, on small PGN files: the weak
link of a chain is the one chosen, a pair whose results stray from the Elo
curve is not, a level already within the target asks for nothing, several
choices are different matches, and what it cannot judge is refused."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from elo_fit_test import Match, RunOnGames   # noqa: E402

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "ladder_next.py")
ANCHOR = "Fairy-Max 5.0b"
CONNECTOR = "Stockfish 15.1 at 1700"
LEVEL = "Tharlen 1600"
MATCHES = ["%s|%s" % (CONNECTOR, ANCHOR), "%s|%s" % (LEVEL, CONNECTOR)]


class LadderNextTest(unittest.TestCase):

    def Run(self, pgnTexts, *args):
        return RunOnGames(SCRIPT, pgnTexts, *args)

    def Chain(self, nAnchorGames, nLevelGames):
        """Even matches: the connector against the anchor, the level against the connector."""
        return [Match(CONNECTOR, ANCHOR, nAnchorGames // 2, 0, nAnchorGames // 2),
                Match(LEVEL, CONNECTOR, nLevelGames // 2, 0, nLevelGames // 2)]

    def Choose(self, pgn, *extra, target=100, matches=MATCHES):
        args = ["--target", str(target), "--level", LEVEL, "--anchor", ANCHOR + "=1940"]
        for m in matches:
            args += ["--match", m]
        done = self.Run(pgn, *args, *extra)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout.splitlines()

    def testTheWeakLinkOfTheChainIsChosen(self):
        # games connector-anchor, games level-connector, the match chosen
        cases = [(60, 6, MATCHES[1]), (6, 60, MATCHES[0]), (40, 10, MATCHES[1])]
        for nAnchorGames, nLevelGames, szExpected in cases:
            with self.subTest(anchor=nAnchorGames, level=nLevelGames):
                self.assertEqual(self.Choose(self.Chain(nAnchorGames, nLevelGames)), [szExpected])

    def testAPairThatStraysFromTheCurveIsNotChosen(self):
        # The level holds its own against the connector, which holds its own
        # against the anchor, yet the anchor wins every game against the
        # level: more of those games would say little.
        pgn = self.Chain(60, 10) + [Match(ANCHOR, LEVEL, 20, 0, 0)]
        matches = ["%s|%s" % (LEVEL, ANCHOR), MATCHES[1]]
        self.assertEqual(self.Choose(pgn, target=50, matches=matches), [MATCHES[1]])

    def testNothingOnceEveryLevelIsWithinTheTarget(self):
        # 2 x 200 even games: about ±70 for the level.
        self.assertEqual(self.Choose(self.Chain(200, 200)), [])
        self.assertEqual(self.Choose(self.Chain(6, 6), target=2000), [])

    def testSeveralChoicesAreDifferentMatches(self):
        chosen = self.Choose(self.Chain(60, 6), "--count", "2", "--chunk", "4")
        self.assertEqual(chosen, [MATCHES[1], MATCHES[0]])
        # More choices than matches: each match once.
        self.assertEqual(sorted(self.Choose(self.Chain(6, 6), "--count", "5")), sorted(MATCHES))

    def testWhatItCannotJudgeIsRefused(self):
        pgn = [Match(CONNECTOR, ANCHOR, 3, 0, 3)]
        cases = [
            (["--target", "100", "--level", LEVEL, "--match", MATCHES[1]], "no rating yet for " + LEVEL),
            (["--target", "100", "--level", CONNECTOR, "--match", CONNECTOR], 'a match is "A|B"'),
            (["--target", "0", "--level", CONNECTOR, "--match", MATCHES[0]], "positive numbers"),
        ]
        for args, szError in cases:
            with self.subTest(args=args):
                done = self.Run(pgn, *args)
                self.assertEqual(done.returncode, 2)
                self.assertIn(szError, done.stderr)
                self.assertEqual(done.stdout, "")


if __name__ == "__main__":
    unittest.main()
