// A stand-in for the engine's worker while the page is built: the same UCI
// lines, a random legal move after a short wait.
import { Game } from '../../src/game.js'

let game = null
let chess960 = false
let multipv = 1
let timer = null
let pending = null
const say = (line) => postMessage(line)

function position(words) {
  let i = 1
  let fen
  if (words[i] === 'startpos') {
    fen = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'
    i++
  } else {
    fen = words.slice(2, 8).join(' ')
    i = 8
  }
  game = new Game(fen, { chess960 })
  if (words[i] === 'moves') for (const w of words.slice(i + 1)) game.playUci(w)
}

function finish() {
  clearInterval(timer)
  timer = null
  const moves = game.current.moves()
  const move = moves[Math.floor(Math.random() * moves.length)]
  say(`bestmove ${move ? move.uci : '0000'}`)
  pending = null
}

function info(depth) {
  const moves = game.current.moves()
  for (let k = 1; k <= Math.min(multipv, moves.length); k++) {
    say(`info depth ${depth} seldepth ${depth} multipv ${k} score cp ${10 * k - 20} nodes 100 nps 1000 time 1 pv ${moves[k - 1].uci}`)
  }
}

onmessage = (e) => {
  const line = String(e.data)
  const words = line.trim().split(/\s+/)
  switch (words[0]) {
    case 'uci':
      say('id name Stand-in')
      say('option name Threads type spin default 1 min 1 max 4')
      say('option name MultiPV type spin default 1 min 1 max 256')
      say('option name UCI_LimitStrength type check default false')
      say('option name UCI_Elo type spin default 1500 min 1000 max 2000')
      say('option name UCI_Chess960 type check default false')
      say('uciok')
      break
    case 'isready':
      say('readyok')
      break
    case 'setoption':
      if (/name UCI_Chess960 value true/.test(line)) chess960 = true
      if (/name UCI_Chess960 value false/.test(line)) chess960 = false
      if (/name MultiPV value (\d+)/.test(line)) multipv = Number(/value (\d+)/.exec(line)[1])
      break
    case 'position':
      position(words)
      break
    case 'go': {
      let depth = 1
      info(depth)
      if (words.includes('infinite')) timer = setInterval(() => info(++depth), 200)
      else pending = setTimeout(finish, 200)
      break
    }
    case 'stop':
      if (pending) clearTimeout(pending)
      if (timer || pending) finish()
      break
  }
}
