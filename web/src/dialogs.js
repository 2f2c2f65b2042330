// The two dialogs: a new game (side, level, clock, start) and a pasted PGN
// or FEN. Each says what is wrong with its input and changes nothing until
// the input is good.
import { CLOCKS, LEVELS, clockSpec, levelById } from './levels.js'
import { Game } from './game.js'
import { PositionError, chess960Fen } from './rules.js'
import { PgnError, readPgn } from './pgn.js'

const $ = (id) => document.getElementById(id)

// A game from a FEN: normal chess when its castling field reads so, else
// Chess960 (a king or rook away from its normal square).
export function gameFromFen(fen) {
  try {
    return new Game(fen.trim())
  } catch (normal) {
    try {
      return new Game(fen.trim(), { chess960: true })
    } catch {
      throw normal
    }
  }
}

export class NewGameDialog {
  // onStart(setup, settings); settings: the stored choices; shownFen(): the
  // FEN of the position on the board.
  constructor(settings, { onStart, shownFen }) {
    this.dialog = $('new-game')
    this.settings = settings
    for (const level of LEVELS) {
      const label = level.elo ? `${level.elo} (measured ≈ ${level.measured})` : `Full strength (≈ ${level.measured})`
      $('level').append(new Option(label, level.id))
    }
    for (const clock of CLOCKS) $('clock').append(new Option(clock.text, clock.id))
    $('level').addEventListener('change', () => this._levelText())
    $('clock').addEventListener('change', () => this._customClock())
    for (const radio of document.querySelectorAll('input[name=start]')) radio.addEventListener('change', () => this._startFields())
    $('use-shown').addEventListener('click', () => {
      $('start-fen').value = shownFen()
      document.querySelector('input[name=start][value=fen]').checked = true
      this._startFields()
    })
    $('start-game').addEventListener('click', (event) => {
      event.preventDefault()
      this._start(onStart)
    })
  }

  open() {
    const s = this.settings
    $('side').value = s.side
    $('level').value = s.level
    $('clock').value = s.clock
    $('custom-minutes').value = s.customMinutes
    $('custom-increment').value = s.customIncrement
    $('start-fen').value = s.fen
    document.querySelector(`input[name=start][value=${s.start}]`).checked = true
    $('new-game-error').textContent = ''
    this._levelText()
    this._customClock()
    this._startFields()
    this.dialog.showModal()
  }

  _levelText() {
    $('level-text').textContent = levelById($('level').value).text
  }

  _customClock() {
    $('custom-clock').hidden = $('clock').value !== 'custom'
  }

  _startFields() {
    const fen = document.querySelector('input[name=start]:checked').value === 'fen'
    $('start-fen').hidden = !fen
    $('use-shown').hidden = !fen
  }

  _start(onStart) {
    const choice = {
      side: $('side').value,
      level: $('level').value,
      clock: $('clock').value,
      customMinutes: Number($('custom-minutes').value),
      customIncrement: Number($('custom-increment').value),
      start: document.querySelector('input[name=start]:checked').value,
      fen: $('start-fen').value.trim(),
    }
    if (choice.clock === 'custom' && !clockSpec(choice)) {
      $('new-game-error').textContent = 'The clock needs a time above zero and an increment of zero or more.'
      return
    }
    let game
    try {
      if (choice.start === 'fen') game = gameFromFen(choice.fen)
      else if (choice.start === 'chess960') game = new Game(chess960Fen(Math.floor(Math.random() * 960)), { chess960: true })
      else game = new Game()
    } catch (error) {
      if (!(error instanceof PositionError)) throw error
      $('new-game-error').textContent = `That FEN is no legal position: ${error.message}.`
      return
    }
    const userColor = choice.side === 'random' ? (Math.random() < 0.5 ? 'w' : 'b') : choice.side
    Object.assign(this.settings, choice)
    this.dialog.close()
    onStart({ game, userColor, level: levelById(choice.level), clock: clockSpec(choice) }, this.settings)
  }
}

export class PasteDialog {
  // onLoad(game, headers, result)
  constructor({ onLoad }) {
    this.dialog = $('paste')
    $('paste-load').addEventListener('click', (event) => {
      event.preventDefault()
      this._load(onLoad)
    })
  }

  open() {
    $('paste-error').textContent = ''
    this.dialog.showModal()
    $('paste-text').focus()
  }

  _load(onLoad) {
    const text = $('paste-text').value.trim()
    if (!text) {
      $('paste-error').textContent = 'Paste a game in PGN or a position in FEN first.'
      return
    }
    const looksLikeFen = !text.includes('[') && /^[^\s]+\/[^\s]+\/[^\s]+\/[^\s]+\/[^\s]+\/[^\s]+\/[^\s]+\/[^\s]+(\s|$)/.test(text)
    try {
      if (looksLikeFen) {
        onLoad(gameFromFen(text), {})
      } else {
        const { game, headers, result } = readPgn(text)
        onLoad(game, headers, result)
      }
    } catch (error) {
      if (!(error instanceof PositionError) && !(error instanceof PgnError)) throw error
      $('paste-error').textContent = looksLikeFen
        ? `That FEN is no legal position: ${error.message}.`
        : `That PGN cannot be read: ${error.message}.`
      return
    }
    this.dialog.close()
  }
}
