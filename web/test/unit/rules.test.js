// The castling layer on chess.js and the rules' other edges.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { Chess } from 'chess.js'
import { Position, PositionError, START_FEN, chess960Fen } from '../../src/rules.js'

function perft(position, depth) {
  const moves = position.moves()
  if (depth === 1) return moves.length
  let nodes = 0
  for (const move of moves) nodes += perft(position.play(move), depth - 1)
  return nodes
}

// Counts at depths 2 and 3 from Stockfish 15.1 with UCI_Chess960 on (go
// perft); depth 3 runs only where castling meets captures, promotions or a
// shielding rook.
const CHESS960 = [
  ['KingStaysOnG1', '1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1', 576, 13518],
  ['KingStaysOnC1', '1rk4r/pppppppp/8/8/8/8/PPPPPPPP/1RK4R b HBhb - 0 1', 576, 13542],
  ['KingAndRookSwap', '2r2kr1/pppppppp/8/8/8/8/PPPPPPPP/2R2KR1 w GCgc - 0 1', 576, 13518],
  ['KingAndRookAdjacentOnBothSides', '1rkr4/p1p1p1p1/8/8/8/8/P1P1P1P1/1RKR4 w DBdb - 0 1', 649, 16507],
  ['KingLandsOnRookSquare', '1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1', 625, 15131],
  ['KingOnBFileCastlesBothWays', 'rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1', 576, 13518],
  ['InnerRooksHoldTheRights', 'rr2k1rr/pppppppp/8/8/8/8/PPPPPPPP/RR2K1RR w GBgb - 0 1', 529, 12035],
  ['OuterRooksBehindInnerOnes', 'rr2k1rr/pppppppp/8/8/8/8/PPPPPPPP/RR2K1RR w KQkq - 0 1', 441, 9330],
  ['InnerRookOneSideOuterOther', 'r2k2rr/8/8/8/8/8/8/R2K2RR w GAga - 0 1', 789, 23759],
  ['RookShieldsKingFromQueen', '1r1k3r/8/8/8/8/8/8/qRK4R w HBhb - 0 1', 525, 9124],
  ['RookShieldsKingFromRook', 'r1rk3r/8/8/8/8/8/8/r1RK3R w HChc - 0 1', 524, 9559],
  ['KingPathAttackedByBishop', '1k5r/8/b7/8/8/1B6/8/1K5R w Hh - 0 1', 570, 13374],
  ['KingTargetAttackedByPawn', '4k3/8/8/8/8/8/7p/R2K1R2 w FA - 0 1', 162, 3908],
  ['RookCrossesAttackedSquare', '1r3rk1/8/8/8/8/8/8/R5KR w HA - 0 1', 485, 11115],
  ['AttackedRookMayCastle', '6k1/6b1/8/8/8/8/8/R2K3R w HA - 0 1', 264, 6816],
  ['CastlingGivesCheck', 'r4k1r/8/8/8/8/8/8/R3K2R w KQ - 0 1', 492, 11719],
  ['NoCastlingOutOfCheck', 'r1k4r/8/8/8/8/3n4/8/R1K4R w HAha - 0 1', 136, 3111],
  ['EnPassantBesideCastling', 'rk2r3/ppp2ppp/8/3pP3/8/8/PPP2PPP/RK2R3 w EAea d6 0 1', 605, 14017],
  ['PromotionTakesACastlingRook', '1r2k2r/P7/8/8/8/8/7p/1R2K2R w HBhb - 0 1', 524, 13217],
  ['CastlingPathsAttacked', 'r3k1r1/8/8/B7/8/8/8/4K1R1 b Gga - 0 1', 330, 7294],
  ['KingsOnTheSameFile', '1r2k2r/8/8/8/8/8/8/1R2K2R b HBhb - 0 1', 568, 13600],
  ['Middlegame1', 'bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9', 528, 12189],
  ['Middlegame2', '2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9', 807, 18002],
  ['Middlegame3', 'b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9', 479, 10471],
  ['Middlegame4', 'qbbnnrkr/2pp2pp/p7/1p2pp2/8/P3PP2/1PPP1KPP/QBBNNR1R w hf - 0 9', 593, 13440],]
const DEEP = new Set(['KingAndRookAdjacentOnBothSides', 'RookShieldsKingFromQueen', 'RookShieldsKingFromRook',
  'PromotionTakesACastlingRook', 'CastlingPathsAttacked', 'KingStaysOnG1'])

for (const [name, fen, two, three] of CHESS960) {
  test(`Chess960 perft: ${name}`, () => {
    const position = new Position(fen, { chess960: true })
    assert.equal(perft(position, 2), two)
    if (DEEP.has(name)) assert.equal(perft(position, 3), three)
  })
}

test('normal chess: the moves are the ones chess.js makes with its own castling', () => {
  const fens = [
    START_FEN,
    'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1',
    'r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1',
    'r3k2r/8/8/8/8/8/5n2/R3K2R w KQkq - 0 1',
    'r3k2r/8/8/8/2b5/8/8/R3K2R w KQkq - 0 1',
  ]
  for (const fen of fens) {
    const ours = new Position(fen).moves().map((m) => m.san).sort()
    const theirs = new Chess(fen).moves().sort()
    assert.deepEqual(ours, theirs, fen)
  }
  assert.equal(perft(new Position(fens[1]), 2), 2039)
})

test('castling in UCI: two squares in normal chess, onto the rook in Chess960', () => {
  const normal = new Position('r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1')
  assert.equal(normal.findUci('e1g1').san, 'O-O')
  assert.equal(normal.findUci('e1c1').san, 'O-O-O')
  const chess960 = new Position('1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1', { chess960: true })
  const short = chess960.findUci('g1h1')
  assert.equal(short.san, 'O-O')
  assert.equal(short.uci, 'g1h1')
  const after = chess960.play(short)
  assert.equal(after.fen(), '1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R3RK1 b kq - 1 1')
  assert.equal(chess960.findUci('g1b1').san, 'O-O-O')
})

test('a king put on its own rook castles; a king step beside it stays a step', () => {
  const position = new Position('rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1', { chess960: true })
  assert.deepEqual(position.findByDrop('b1', 'a1').map((m) => m.san), ['O-O-O'])
  assert.deepEqual(position.findByDrop('b1', 'c1').map((m) => m.san), ['Kc1'])
  assert.deepEqual(position.findByDrop('b1', 'h1').map((m) => m.san), ['O-O'])
  assert.deepEqual(position.findByDrop('b1', 'g1').map((m) => m.san), ['O-O'])
})

test('castling rights: X-FEN out, the rook that moved or was taken loses its right', () => {
  const position = new Position('rr2k1rr/pppppppp/8/8/8/8/PPPPPPPP/RR2K1RR w GBgb - 0 1', { chess960: true })
  assert.equal(position.fen().split(' ')[2], 'GBgb')
  const outer = new Position('rr2k1rr/pppppppp/8/8/8/8/PPPPPPPP/RR2K1RR w KQkq - 0 1', { chess960: true })
  assert.equal(outer.fen().split(' ')[2], 'KQkq')
  const promotion = new Position('1r2k2r/P7/8/8/8/8/7p/1R2K2R w HBhb - 0 1', { chess960: true })
  const takes = promotion.moves().find((m) => m.uci === 'a7b8q')
  assert.equal(promotion.play(takes).fen().split(' ')[2], 'KQk')
})

test('FEN errors are named', () => {
  const bad = [
    ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -', null],
    ['8/8/8/8/8/8/8/8 w - - 0 1', /king/],
    ['4k3/8/8/8/8/8/8/4K2R w KQ - 0 1', /castling "Q"/],
    ['4k3/8/8/8/8/8/4r3/4K3 b - - 0 1', /not to move is in check/],
    ['4k3/8/8/8/8/8/8/4K3 w - - 0 x', /move number/],
    ['hello', /six fields/],
  ]
  for (const [fen, message] of bad) {
    if (message) assert.throws(() => new Position(fen), (e) => e instanceof PositionError && message.test(e.message), fen)
    else assert.doesNotThrow(() => new Position(fen))
  }
})

test('Chess960 start numbers', () => {
  assert.equal(chess960Fen(518), START_FEN)
  assert.equal(chess960Fen(0).split(' ')[0], 'bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR')
  const arrays = new Set()
  for (let n = 0; n < 960; n++) arrays.add(chess960Fen(n).split('/')[0])
  assert.equal(arrays.size, 960)
})

test('who can still mate, for a flag that falls', () => {
  const cases = [
    ['4k3/8/8/8/8/8/8/4K3 w - - 0 1', 'w', false],
    ['4k3/8/8/8/8/8/8/4KN2 w - - 0 1', 'w', false],
    ['4k3/8/8/8/8/8/3p4/4KN2 w - - 0 1', 'w', true],
    ['4k3/8/8/8/8/8/8/3BKB2 w - - 0 1', 'w', false],
    ['4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1', 'w', true],
    ['4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1', 'w', false],
    ['4k1b1/8/8/8/8/8/8/2B1K3 w - - 0 1', 'w', true],
    ['4k3/8/8/8/8/8/8/4K2R w - - 0 1', 'w', true],
    ['4k3/8/8/8/8/8/P7/4K3 w - - 0 1', 'w', true],
  ]
  for (const [fen, color, expected] of cases) assert.equal(new Position(fen).canMate(color), expected, fen)
})
