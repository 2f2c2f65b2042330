// A game: its start, the moves played and the positions they made, and how
// the rules end it.
import { Position, START_FEN } from './rules.js'

export const RESULT = { white: '1-0', black: '0-1', draw: '1/2-1/2', none: '*' }

const COLOR_NAME = { w: 'White', b: 'Black' }
const other = (color) => (color === 'w' ? 'b' : 'w')

export class Game {
  constructor(fen = START_FEN, { chess960 = false } = {}) {
    this.start = new Position(fen, { chess960 })
    this.chess960 = chess960
    this.plies = [] // {move, position}
  }

  get positions() {
    return [this.start, ...this.plies.map((p) => p.position)]
  }

  get current() {
    return this.plies.length ? this.plies[this.plies.length - 1].position : this.start
  }

  get startFen() {
    return this.start.fen()
  }

  isNormalStart() {
    return !this.chess960 && this.startFen === START_FEN
  }

  play(move) {
    this.plies.push({ move, position: this.current.play(move) })
  }

  // Plays a UCI word if it is legal where the game stands; false if not.
  playUci(word) {
    const move = this.current.findUci(word)
    if (!move) return false
    this.play(move)
    return true
  }

  takeBack(count = 1) {
    this.plies.splice(Math.max(0, this.plies.length - count))
  }

  // Keeps the first `count` moves.
  truncate(count) {
    this.plies.length = Math.min(count, this.plies.length)
  }

  // The game as an engine reads it: the start and every move since.
  uciPosition(upTo = this.plies.length) {
    const moves = this.plies.slice(0, upTo).map((p) => p.move.uci)
    const start = this.isNormalStart() ? 'startpos' : `fen ${this.startFen}`
    return `position ${start}${moves.length ? ' moves ' + moves.join(' ') : ''}`
  }

  // How the rules end the game as it stands, or null while it goes on:
  // {result, reason, text}.
  ending() {
    return endingOf(this.positions)
  }
}

export function endingOf(positions) {
  const last = positions[positions.length - 1]
  if (last.moves().length === 0) {
    if (last.inCheck()) {
      const winner = other(last.turn)
      return end(winner === 'w' ? RESULT.white : RESULT.black, 'checkmate', `${COLOR_NAME[winner]} wins by checkmate`)
    }
    return end(RESULT.draw, 'stalemate', 'Draw by stalemate')
  }
  if (last.isInsufficientMaterial()) return end(RESULT.draw, 'material', 'Draw: neither side can mate')
  const key = last.key()
  if (positions.filter((p) => p.key() === key).length >= 3) {
    return end(RESULT.draw, 'repetition', 'Draw by threefold repetition')
  }
  if (last.halfMoves >= 100) return end(RESULT.draw, 'fifty', 'Draw by the fifty-move rule')
  return null
}

// The side whose flag fell loses, unless the other side cannot mate.
export function timeEnding(position, flagged) {
  const winner = other(flagged)
  if (!position.canMate(winner)) {
    return end(RESULT.draw, 'time', `Draw: ${COLOR_NAME[flagged]}'s time is up, but ${COLOR_NAME[winner]} cannot mate`)
  }
  return end(winner === 'w' ? RESULT.white : RESULT.black, 'time', `${COLOR_NAME[winner]} wins on time`)
}

export function resignEnding(resigner) {
  const winner = other(resigner)
  return end(winner === 'w' ? RESULT.white : RESULT.black, 'resign', `${COLOR_NAME[resigner]} resigns: ${COLOR_NAME[winner]} wins`)
}

export function agreedDraw() {
  return end(RESULT.draw, 'agreement', 'Draw by agreement')
}

function end(result, reason, text) {
  return { result, reason, text }
}
