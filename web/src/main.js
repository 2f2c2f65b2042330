// The page: starts the engine in its worker (the threaded build when the
// page is cross-origin isolated, else the single-threaded one), and wires
// the board, the buttons and the dialogs to the state of play.
import { Board } from './board.js'
import { EngineClient } from './engine.js'
import { Play } from './play.js'
import { renderAll, renderClocks } from './view.js'
import { NewGameDialog, PasteDialog } from './dialogs.js'
import { loadSettings, saveSettings } from './settings.js'
import { pgnDate } from './pgn.js'

const $ = (id) => document.getElementById(id)
const settings = loadSettings()
const threaded = globalThis.crossOriginIsolated === true
const workerUrl = threaded ? 'engine/tharlen-mt-worker.js' : 'engine/tharlen-worker.js'

const engine = new EngineClient(() => new Worker(workerUrl), {
  onStatus: (text, kind) => {
    play.notice = text
    if (kind === 'fatal') $('engine-status').textContent = 'The engine is not running'
    render()
  },
})

const play = new Play(engine, () => render())
const board = new Board($('board'), {
  onMove: (move) => play.userMove(move),
  showLegal: () => settings.showLegal,
})

function render() {
  renderAll(play, board)
}

engine.ready.then(() => {
  const threads = engine.maxThreads() > 1 ? `, up to ${Math.min(engine.maxThreads(), navigator.hardwareConcurrency || 1)} threads` : ', one thread'
  $('engine-status').textContent = `${engine.name || 'Tharlen'}${threads}`
  document.body.dataset.engine = threaded ? 'threaded' : 'single'
  document.body.dataset.readyMs = String(Math.round(performance.now()))
})

const newGame = new NewGameDialog(settings, {
  shownFen: () => play.shown.fen(),
  onStart: (setup) => {
    saveSettings(settings)
    board.setOrientation(setup.userColor)
    play.newGame(setup)
  },
})
const paste = new PasteDialog({ onLoad: (game, headers, result) => play.load(game, headers, result) })

$('new-game-button').addEventListener('click', () => newGame.open())
$('paste-button').addEventListener('click', () => paste.open())
$('takeback').addEventListener('click', () => play.takeBack())
$('hint').addEventListener('click', () => play.askHint())
$('draw').addEventListener('click', () => play.offerDraw())
$('resign').addEventListener('click', () => play.resign())
$('flip').addEventListener('click', () => {
  board.flip()
  render()
})
$('first').addEventListener('click', () => play.setView(0))
$('back').addEventListener('click', () => play.setView(play.view - 1))
$('forward').addEventListener('click', () => play.setView(play.view + 1))
$('last').addEventListener('click', () => play.setView(play.game.plies.length))
$('moves').addEventListener('click', (event) => {
  const ply = event.target.closest('[data-ply]')
  if (ply) play.setView(Number(ply.dataset.ply))
})
document.addEventListener('keydown', (event) => {
  if (event.target.closest('input, textarea, select, dialog')) return
  if (event.key === 'ArrowLeft') play.setView(play.view - 1)
  if (event.key === 'ArrowRight') play.setView(play.view + 1)
})

$('lines').value = String(settings.lines)
$('analyse').addEventListener('change', () => play.setAnalysis($('analyse').checked, settings.lines))
$('lines').addEventListener('change', () => {
  settings.lines = Number($('lines').value)
  saveSettings(settings)
  play.setAnalysis($('analyse').checked, settings.lines)
})

$('copy-pgn').addEventListener('click', async () => {
  const text = play.pgn()
  try {
    await navigator.clipboard.writeText(text)
    play.notice = 'The game is copied as PGN.'
  } catch {
    play.notice = 'The browser does not let the page copy: use Download PGN.'
  }
  render()
})
$('download-pgn').addEventListener('click', () => {
  const link = document.createElement('a')
  link.href = URL.createObjectURL(new Blob([play.pgn()], { type: 'application/x-chess-pgn' }))
  link.download = `tharlen-${pgnDate(new Date()).replace(/\./g, '-')}.pgn`
  document.body.append(link)
  link.click()
  link.remove()
  setTimeout(() => URL.revokeObjectURL(link.href), 1000)
})

setInterval(() => {
  if (!play.tick()) renderClocks(play, board)
}, 100)

render()
newGame.open()
