// The game's endings, PGN out and in, the draw offer's rule and the clock.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { Game, timeEnding } from '../../src/game.js'
import { readPgn, writePgn, PgnError, timeControlTag } from '../../src/pgn.js'
import { engineAcceptsDraw, DRAW_MARGIN_CP } from '../../src/play.js'
import { Clock } from '../../src/clock.js'

function gameOf(fen, moves, options) {
  const game = new Game(fen, options)
  for (const word of moves.split(' ').filter(Boolean)) assert.ok(game.playUci(word), word)
  return game
}

test('endings by the rules, each with its result', () => {
  const cases = [
    ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', 'f2f3 e7e5 g2g4 d8h4', '0-1', 'checkmate'],
    ['7k/5Q2/6K1/8/8/8/8/8 b - - 0 1', '', '1/2-1/2', 'stalemate'],
    ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', 'g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8', '1/2-1/2', 'repetition'],
    ['4k3/8/8/8/8/8/8/R3K3 w - - 99 80', 'a1a2', '1/2-1/2', 'fifty'],
    ['4k3/8/8/8/8/8/8/4KB2 w - - 0 1', '', '1/2-1/2', 'material'],
    ['4k3/3p4/8/8/8/8/8/4KN2 w - - 0 1', '', null, null],
    // The fiftieth move that mates is a mate.
    ['7k/8/6K1/8/8/8/8/R7 w - - 99 80', 'a1a8', '1-0', 'checkmate'],
  ]
  for (const [fen, moves, result, reason] of cases) {
    const ending = gameOf(fen, moves).ending()
    assert.equal(ending && ending.result, result ?? null, `${fen} ${moves}`)
    assert.equal(ending && ending.reason, reason ?? null, `${fen} ${moves}`)
  }
})

test('repetition: a position counts again only with the same castling rights and side to move', () => {
  // The kings go out and back: the rights are lost on the way, so the start
  // does not come again although the pieces stand as before.
  const game = gameOf('r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1', 'e1e2 e8e7 e2e1 e7e8 e1e2 e8e7 e2e1 e7e8')
  assert.equal(game.ending(), null)
  game.playUci('e1e2')
  game.playUci('e8e7')
  assert.equal(game.ending().reason, 'repetition')
})

test('a flag that falls loses, unless the other side cannot mate', () => {
  const lone = new Game('4k3/8/8/8/8/8/8/4KQ2 b - - 0 1').current
  assert.equal(timeEnding(lone, 'b').result, '1-0')
  assert.equal(timeEnding(lone, 'w').result, '1/2-1/2')
})

test('PGN: the headers, a start from FEN, Chess960 and the moves read back', () => {
  const game = gameOf('1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1', 'g1h1 g8h8', { chess960: true })
  const text = writePgn(game, { White: 'You', Black: 'Tharlen, level 1200', Level: 'UCI_Elo 1200', TimeControl: timeControlTag({ baseMs: 180000, incMs: 2000 }) }, '*')
  assert.match(text, /\[Variant "Chess960"\]\n\[SetUp "1"\]\n\[FEN "1r4kr\/pppppppp\/8\/8\/8\/8\/PPPPPPPP\/1R4KR w KQkq - 0 1"\]/)
  assert.match(text, /\[TimeControl "180\+2"\]/)
  assert.match(text, /\[Level "UCI_Elo 1200"\]/)
  assert.match(text, /\n\n1\. O-O O-O \*\n$/)
  const back = readPgn(text)
  assert.ok(back.game.chess960)
  assert.deepEqual(back.game.plies.map((p) => p.move.uci), ['g1h1', 'g8h8'])
  assert.equal(back.headers.Level, 'UCI_Elo 1200')
})

test('PGN: a game that starts with Black numbers its first move 1...', () => {
  const game = gameOf('4k3/8/8/8/8/8/4P3/4K3 b - - 0 7', 'e8d7 e2e4')
  assert.match(writePgn(game, {}, '*'), /\n7\.\.\. Kd7 8\. e4 \*/)
})

test('PGN in: comments, variations, NAGs, check marks and 0-0 are read as a person writes them', () => {
  const text = '[Event "?"]\n[White "A \\"B\\" C"]\n\n1. e4 {best} e5 (1... c5 2. Nf3) 2. Nf3 $1 Nc6 3. Bc4!? Bc5 4. 0-0 Ng8e7 ; rest\n5. d3 1-0'
  const { game, headers, result } = readPgn(text)
  assert.deepEqual(game.plies.map((p) => p.move.san), ['e4', 'e5', 'Nf3', 'Nc6', 'Bc4', 'Bc5', 'O-O', 'Nge7', 'd3'])
  assert.equal(headers.White, 'A "B" C')
  assert.equal(result, '1-0')
})

test('PGN in: what is wrong is named', () => {
  const bad = [
    ['1. e4 e5 2. Ke3', /move 2 for White, "Ke3"/],
    ['[FEN "8/8/8/8/8/8/8/8 w - - 0 1"]\n\n*', /FEN tag/],
    ['[Variant "Crazyhouse"]\n\n1. e4', /Crazyhouse/],
    ['just some words', /"just"/],
    ['', /no PGN game/],
  ]
  for (const [text, message] of bad) assert.throws(() => readPgn(text), (e) => e instanceof PgnError && message.test(e.message), text)
})

test('a draw offer: taken when the engine stands even or worse, refused when better', () => {
  const cases = [
    [{ cp: 0 }, true, true],
    [{ cp: DRAW_MARGIN_CP }, true, true],
    [{ cp: DRAW_MARGIN_CP + 1 }, true, false],
    [{ cp: -300 }, true, true],
    // Scored from the person's side, who is to move.
    [{ cp: 200 }, false, true],
    [{ cp: -200 }, false, false],
    [{ mate: 3 }, true, false],
    [{ mate: -3 }, true, true],
    [{ mate: 2 }, false, true],
    [{ mate: -2 }, false, false],
    [null, true, false],
  ]
  for (const [score, engineToMove, accepts] of cases) assert.equal(engineAcceptsDraw(score, engineToMove), accepts, JSON.stringify([score, engineToMove]))
})

test('the clock: the side to move runs, a move adds its increment, a flag falls at zero', () => {
  let now = 0
  const clock = new Clock(10000, 2000, () => now)
  clock.start('w')
  now = 3000
  assert.equal(clock.remaining('w'), 7000)
  assert.equal(clock.remaining('b'), 10000)
  clock.moved('w')
  assert.equal(clock.remaining('w'), 9000)
  now = 15000
  assert.equal(clock.flagged(), 'b')
  clock.restore({ w: 9000, b: 10000 }, 'w')
  assert.equal(clock.flagged(), null)
})
