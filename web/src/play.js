// The game against the engine and the analysis board: whose move it is,
// the engine's requests for its move, a hint, a draw offer and analysis, the
// clock, take-back and the end of the game. The page draws what this holds
// (onChange) and hands it the person's moves.
import { Game, agreedDraw, resignEnding, timeEnding } from './game.js'
import { Clock } from './clock.js'
import { parseInfo, whiteScore } from './analysis.js'
import { levelName } from './levels.js'
import { writePgn, timeControlTag } from './pgn.js'

export const MODE = { play: 'play', over: 'over', free: 'free' }

// Without a clock the engine plays as on a clock that gives it about this
// long a move, every move: a game on a clock is one where its book plays and
// its level paces itself (a level's node budget usually ends its search much
// sooner).
const NO_CLOCK_MOVETIME_MS = 1500
const NO_CLOCK_MOVES = 40
const HINT_MOVETIME_MS = 1000
const DRAW_MOVETIME_MS = 700
// The engine takes a draw when its score is at most this (centipawns, its
// own side): an even game, or one worse for it.
export const DRAW_MARGIN_CP = 15
// Beyond its clock, how long the engine may stay silent before its worker
// is counted as dead.
const ANSWER_GRACE_MS = 10000
const ILLEGAL_ANSWER_RETRIES = 2

const other = (color) => (color === 'w' ? 'b' : 'w')

// score: the searched side's ({cp} or {mate}); engineToMove: whether that
// side is the engine's.
export function engineAcceptsDraw(score, engineToMove) {
  if (!score) return false
  const sign = engineToMove ? 1 : -1
  if ('mate' in score) return sign * score.mate < 0
  return sign * score.cp <= DRAW_MARGIN_CP
}

export class Play {
  constructor(engine, onChange) {
    this.engine = engine
    this.onChange = onChange
    this.token = 0
    this.game = new Game()
    this.mode = MODE.free
    this.view = 0
    this.ending = null
    this.clock = null
    this.clockAt = []
    this.thinking = false
    this.hint = null
    this.notice = ''
    this.analysing = false
    this.lines = []
    this.lineCount = 1
    this.headers = {}
    this.setup = null
  }

  changed() {
    this.onChange(this)
  }

  get userColor() {
    return this.setup ? this.setup.userColor : null
  }

  get engineColor() {
    return this.setup ? other(this.setup.userColor) : null
  }

  get shown() {
    return this.game.positions[this.view]
  }

  atEnd() {
    return this.view === this.game.plies.length
  }

  // The colour that may move on the board now, or null.
  inputColor() {
    if (this.mode === MODE.play) {
      const turn = this.game.current.turn
      return this.atEnd() && turn === this.userColor ? turn : null
    }
    return this.shown.moves().length ? this.shown.turn : null
  }

  canTakeBack() {
    return this.mode === MODE.play && this._lastUserPly() >= 0
  }

  userToMove() {
    return this.mode === MODE.play && this.game.current.turn === this.userColor && !this.thinking
  }

  // setup: {game, userColor, level, clock: {baseMs, incMs} | null}
  newGame(setup) {
    this._reset()
    this.setup = setup
    this.game = setup.game
    this.mode = MODE.play
    this.headers = {}
    if (setup.clock) {
      this.clock = new Clock(setup.clock.baseMs, setup.clock.incMs)
      this.clockAt = [this.clock.snapshot()]
      this.clock.start(this.game.current.turn)
    }
    this.newGameSent = false
    const ending = this.game.ending()
    if (ending) this._finish(ending)
    else if (this.game.current.turn === this.engineColor) this._engineMove()
    this.changed()
  }

  // A game to look at and analyse: a pasted PGN or FEN.
  load(game, headers = {}, result = '*') {
    this._reset()
    this.setup = null
    this.game = game
    this.mode = MODE.free
    this.headers = headers
    this.view = game.plies.length
    this.ending = game.ending() || (result !== '*' ? { result, reason: 'recorded', text: 'Game over' } : null)
    this._analyse()
    this.changed()
  }

  _reset() {
    this.token++
    this.engine.cancel()
    this.thinking = false
    this.clock = null
    this.clockAt = []
    this.hint = null
    this.notice = ''
    this.ending = null
    this.view = 0
    this.lines = []
  }

  _playOptions() {
    const level = this.setup.level
    return {
      UCI_Chess960: this.game.chess960,
      UCI_LimitStrength: !!level.elo,
      ...(level.elo ? { UCI_Elo: level.elo } : {}),
      MultiPV: 1,
      Threads: level.elo ? 1 : this._threads(),
    }
  }

  _fullOptions(lines = 1) {
    return { UCI_Chess960: this.game.chess960, UCI_LimitStrength: false, MultiPV: lines, Threads: this._threads() }
  }

  _threads() {
    const cores = (globalThis.navigator && navigator.hardwareConcurrency) || 1
    return Math.max(1, Math.min(this.engine.maxThreads(), cores))
  }

  _goCommand() {
    if (!this.clock) {
      const notional = NO_CLOCK_MOVETIME_MS * NO_CLOCK_MOVES
      return `go wtime ${notional} btime ${notional} movestogo ${NO_CLOCK_MOVES}`
    }
    const ms = (color) => Math.max(1, Math.round(this.clock.remaining(color)))
    const inc = this.clock.incMs
    return `go wtime ${ms('w')} btime ${ms('b')} winc ${inc} binc ${inc}`
  }

  async _engineMove(retries = ILLEGAL_ANSWER_RETRIES) {
    const token = this.token
    this.thinking = true
    const newGame = !this.newGameSent
    this.newGameSent = true
    const budget = this.clock ? this.clock.remaining(this.engineColor) : NO_CLOCK_MOVETIME_MS
    const answer = await this.engine.search({
      options: this._playOptions(),
      newGame,
      position: this.game.uciPosition(),
      go: () => this._goCommand(),
      deadlineMs: budget + ANSWER_GRACE_MS,
    })
    if (!answer || token !== this.token || this.mode !== MODE.play) return
    this.thinking = false
    const move = this.game.current.findUci(answer.move)
    if (!move) {
      this.notice = `The engine answered "${answer.move}", which is no legal move here.`
      if (retries > 0) this._engineMove(retries - 1)
      this.changed()
      return
    }
    this._apply(move)
    this.changed()
  }

  _apply(move) {
    const mover = this.game.current.turn
    this.game.play(move)
    if (this.clock) {
      this.clock.moved(mover)
      this.clockAt.push(this.clock.snapshot())
    }
    this.view = this.game.plies.length
    this.hint = null
    const ending = this.game.ending()
    if (ending) this._finish(ending)
  }

  // A legal move of the shown position, made on the board.
  userMove(move) {
    if (this.mode === MODE.play) {
      if (this.inputColor() !== this.game.current.turn) return
      this.token++ // a hint or draw offer still running is answered for nothing
      this.notice = ''
      this._apply(move)
      if (this.mode === MODE.play) this._engineMove()
    } else {
      this.game.truncate(this.view)
      this.game.play(move)
      this.view = this.game.plies.length
      this.mode = MODE.free
      this.setup = null
      this.ending = this.game.ending()
      this._analyse()
    }
    this.changed()
  }

  _finish(ending) {
    this.token++
    this.engine.cancel()
    this.ending = ending
    this.mode = MODE.over
    this.thinking = false
    if (this.clock) this.clock.stop()
    this._analyse()
  }

  // Every 100 ms or so: a flag that fell ends the game.
  tick() {
    if (this.mode !== MODE.play || !this.clock) return false
    const flagged = this.clock.flagged()
    if (!flagged) return false
    this._finish(timeEnding(this.game.current, flagged))
    this.changed()
    return true
  }

  _lastUserPly() {
    const positions = this.game.positions
    for (let i = this.game.plies.length - 1; i >= 0; i--) {
      if (positions[i].turn === this.userColor) return i
    }
    return -1
  }

  // The person's last move and the engine's answer (or its search) undone.
  takeBack() {
    const ply = this._lastUserPly()
    if (this.mode !== MODE.play || ply < 0) return
    this.token++
    this.engine.cancel()
    this.thinking = false
    this.game.truncate(ply)
    if (this.clock) {
      this.clockAt.length = ply + 1
      this.clock.restore(this.clockAt[ply], this.game.current.turn)
    }
    this.view = ply
    this.hint = null
    this.notice = ''
    this.changed()
  }

  // A short search at full strength of the game where it stands.
  _quickSearch(ms, onInfo) {
    return this.engine.search({
      options: this._fullOptions(),
      position: this.game.uciPosition(),
      go: `go movetime ${ms}`,
      deadlineMs: ms + ANSWER_GRACE_MS,
      onInfo,
    })
  }

  async askHint() {
    if (!this.userToMove()) return
    const token = this.token
    this.notice = 'Looking for a good move…'
    this.changed()
    const answer = await this._quickSearch(HINT_MOVETIME_MS)
    if (!answer || token !== this.token) return
    this.hint = this.game.current.findUci(answer.move)
    this.notice = this.hint ? `Hint: ${this.hint.san}` : ''
    this.changed()
  }

  async offerDraw() {
    if (!this.userToMove()) return
    const token = this.token
    let score = null
    this.notice = 'Tharlen thinks about your offer…'
    this.changed()
    const answer = await this._quickSearch(DRAW_MOVETIME_MS, (line) => {
      const info = parseInfo(line)
      if (info && info.multipv === 1 && !info.bound) score = info.score
    })
    if (!answer || token !== this.token) return
    if (engineAcceptsDraw(score, this.game.current.turn === this.engineColor)) {
      this.notice = ''
      this._finish(agreedDraw())
    } else {
      this.notice = 'Tharlen declines the draw: it thinks it stands better.'
    }
    this.changed()
  }

  resign() {
    if (this.mode !== MODE.play) return
    this._finish(resignEnding(this.userColor))
    this.changed()
  }

  setView(index) {
    const view = Math.max(0, Math.min(this.game.plies.length, index))
    if (view === this.view) return
    this.view = view
    this._analyse()
    this.changed()
  }

  setAnalysis(on, lines = this.lineCount) {
    this.analysing = on
    this.lineCount = lines
    if (on) this._analyse()
    else if (this.mode !== MODE.play) {
      this.token++
      this.engine.cancel()
      this.lines = []
    }
    this.changed()
  }

  canAnalyse() {
    return this.mode !== MODE.play
  }

  // Analysis of the shown position, at full strength, until something changes.
  _analyse() {
    if (!this.analysing || !this.canAnalyse()) return
    this.lines = []
    const view = this.view
    const position = this.shown
    if (!position.moves().length) {
      this.engine.cancel()
      return
    }
    this.token++
    const token = this.token
    this.engine.search({
      options: this._fullOptions(this.lineCount),
      position: this.game.uciPosition(view),
      go: 'go infinite',
      deadlineMs: null,
      onInfo: (line) => {
        const info = parseInfo(line)
        if (!info || token !== this.token || info.multipv > this.lineCount) return
        const lines = this.lines.slice()
        lines[info.multipv - 1] = { depth: info.depth, score: whiteScore(info.score, position.turn), bound: info.bound, pv: info.pv }
        this.lines = lines
        this.changed()
      },
    })
  }

  // The game in PGN, with the level and the clock in its headers.
  pgn() {
    const result = this.ending ? this.ending.result : '*'
    const headers = { ...this.headers }
    if (this.setup) {
      const engineName = `Tharlen, ${levelName(this.setup.level).toLowerCase()}`
      headers.White = this.userColor === 'w' ? 'You' : engineName
      headers.Black = this.userColor === 'b' ? 'You' : engineName
      headers.Level = this.setup.level.elo ? `UCI_Elo ${this.setup.level.elo}` : 'full strength'
      headers.TimeControl = timeControlTag(this.setup.clock)
    }
    delete headers.Result
    if (this.ending && this.ending.reason === 'time') headers.Termination = 'time forfeit'
    return writePgn(this.game, headers, result, this.ending ? this.ending.text : '')
  }
}

