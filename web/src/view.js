// Draws the state of play on the page: the players and their clocks, the
// status, the buttons that apply, the move list, the analysis lines and
// the evaluation bar.
import { MODE } from './play.js'
import { clockText } from './clock.js'
import { barShare, lineSan, scoreText } from './analysis.js'
import { levelName } from './levels.js'

const $ = (id) => document.getElementById(id)
const COLOR_NAME = { w: 'White', b: 'Black' }

export function renderAll(play, board) {
  renderBoard(play, board)
  renderPlayers(play, board)
  renderStatus(play)
  renderButtons(play)
  renderMoves(play)
  renderAnalysis(play)
}

let shownKey = ''
function renderBoard(play, board) {
  const ply = play.game.plies[play.view - 1]
  const lastMove = ply ? { from: ply.move.from, to: ply.move.to } : null
  const input = play.inputColor()
  const key = `${play.shown.fen()}|${lastMove ? lastMove.from + lastMove.to : ''}|${input}`
  if (key !== shownKey) {
    shownKey = key
    board.show(play.shown, { lastMove, input })
  }
  board.arrow(play.hint && play.atEnd() ? play.hint : null)
}

export function renderPlayers(play, board) {
  const bottom = board.orientation()
  const top = bottom === 'w' ? 'b' : 'w'
  const name = (color) => {
    if (!play.setup) return COLOR_NAME[color]
    if (color === play.userColor) return `You (${COLOR_NAME[color]})`
    return `Tharlen, ${levelName(play.setup.level).toLowerCase()} (${COLOR_NAME[color]})`
  }
  $('name-top').textContent = name(top)
  $('name-bottom').textContent = name(bottom)
  renderClocks(play, board)
}

export function renderClocks(play, board) {
  const bottom = board.orientation()
  const top = bottom === 'w' ? 'b' : 'w'
  for (const [id, color] of [['clock-top', top], ['clock-bottom', bottom]]) {
    const element = $(id)
    if (!play.clock) {
      element.textContent = ''
      element.hidden = true
      continue
    }
    element.hidden = false
    const ms = play.clock.remaining(color)
    element.textContent = clockText(ms)
    element.classList.toggle('running', play.clock.running === color)
    element.classList.toggle('low', ms < 10000)
    element.dataset.color = color
  }
}

function renderStatus(play) {
  const status = $('status')
  let text
  if (play.ending) {
    text = `${play.ending.text} (${play.ending.result})`
  } else if (play.mode === MODE.play) {
    const turn = play.game.current.turn
    text = turn === play.userColor ? `Your move (${COLOR_NAME[turn]})` : 'Tharlen is thinking…'
  } else {
    text = `${COLOR_NAME[play.shown.turn]} to move`
  }
  status.textContent = text
  status.classList.toggle('over', !!play.ending)
  status.dataset.result = play.ending ? play.ending.result : ''
  $('notice').textContent = play.notice
}

function renderButtons(play) {
  const playing = play.mode === MODE.play
  $('takeback').disabled = !play.canTakeBack()
  $('hint').disabled = !play.userToMove()
  $('draw').disabled = !play.userToMove()
  $('resign').disabled = !playing
  const plies = play.game.plies.length
  $('first').disabled = $('back').disabled = play.view === 0
  $('forward').disabled = $('last').disabled = play.view === plies
  $('analyse').disabled = !play.canAnalyse()
}

let movesKey = ''
function renderMoves(play) {
  const key = `${play.game.plies.map((p) => p.move.uci).join(' ')}|${play.view}`
  if (key === movesKey) return
  movesKey = key
  const list = $('moves')
  list.textContent = ''
  let number = play.game.start.fullMove
  let item = null
  play.game.plies.forEach((ply, i) => {
    const turn = play.game.positions[i].turn
    if (turn === 'w' || !item) {
      item = document.createElement('li')
      item.value = number
      if (turn === 'b') item.append(placeholder())
      list.append(item)
    }
    const span = document.createElement('button')
    span.className = 'ply'
    span.type = 'button'
    span.textContent = ply.move.san
    span.dataset.ply = String(i + 1)
    span.dataset.uci = ply.move.uci
    if (i + 1 === play.view) span.classList.add('current')
    item.append(span)
    if (turn === 'b') {
      number++
      item = null
    }
  })
  const current = list.querySelector('.current')
  if (current) current.scrollIntoView({ block: 'nearest' })
}

function placeholder() {
  const span = document.createElement('span')
  span.className = 'ply empty'
  span.textContent = '…'
  return span
}

function renderAnalysis(play) {
  const bar = $('eval-bar')
  const list = $('analysis-lines')
  const note = $('analysis-note')
  const lines = play.analysing && play.canAnalyse() ? play.lines.filter(Boolean) : []
  if (play.analysing && !play.canAnalyse()) note.textContent = 'after the game'
  else if (play.analysing && !play.shown.moves().length) note.textContent = 'no moves in this position'
  else note.textContent = ''
  bar.classList.toggle('off', !lines.length)
  if (lines.length) {
    const share = barShare(lines[0].score)
    $('eval-fill').style.height = `${share}%`
    $('eval-text').textContent = scoreText(lines[0].score)
    bar.dataset.share = share.toFixed(1)
  }
  list.textContent = ''
  for (const line of lines) {
    const item = document.createElement('li')
    const score = document.createElement('span')
    score.className = 'score'
    score.textContent = scoreText(line.score) + (line.bound === 'lowerbound' ? '↑' : line.bound === 'upperbound' ? '↓' : '')
    const depth = document.createElement('span')
    depth.className = 'depth'
    depth.textContent = `depth ${line.depth}`
    const moves = document.createElement('span')
    moves.className = 'pv'
    moves.textContent = lineSan(play.shown, line.pv)
    item.append(score, depth, moves)
    list.append(item)
  }
}
