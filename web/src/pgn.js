// PGN: a game written out with its headers, and a pasted game read back.
import { Game } from './game.js'
import { START_FEN } from './rules.js'

export class PgnError extends Error {}

const CHESS960_VARIANTS = ['chess960', 'chess 960', 'fischerandom', 'fischer random', 'fischer-random', '960']

function quote(value) {
  return String(value).replace(/\\/g, '\\\\').replace(/"/g, '\\"')
}

export function pgnDate(date) {
  const pad = (n) => String(n).padStart(2, '0')
  return `${date.getFullYear()}.${pad(date.getMonth() + 1)}.${pad(date.getDate())}`
}

// The clock as PGN's TimeControl tag writes it: seconds + increment.
export function timeControlTag(clock) {
  if (!clock) return '-'
  const base = Math.round(clock.baseMs / 100) / 10
  const inc = Math.round(clock.incMs / 100) / 10
  return inc ? `${base}+${inc}` : `${base}`
}

// headers: an object of tag -> value, written in the order given after the
// seven required tags; result: '1-0' ...; ending: a text kept as a comment.
export function writePgn(game, headers, result = '*', ending = '') {
  const tags = {
    Event: 'Casual game',
    Site: 'Tharlen in the browser',
    Date: pgnDate(new Date()),
    Round: '-',
    White: '?',
    Black: '?',
    Result: result,
    ...headers,
  }
  if (!game.isNormalStart()) {
    if (game.chess960) tags.Variant = 'Chess960'
    tags.SetUp = '1'
    tags.FEN = game.startFen
  }
  const lines = Object.entries(tags).map(([tag, value]) => `[${tag} "${quote(value)}"]`)
  const words = []
  let number = game.start.fullMove
  let turn = game.start.turn
  game.plies.forEach(({ move }, i) => {
    if (turn === 'w') words.push(`${number}.`)
    else if (i === 0) words.push(`${number}...`)
    words.push(move.san)
    if (turn === 'b') number++
    turn = turn === 'w' ? 'b' : 'w'
  })
  if (ending) words.push(`{${ending.replace(/[{}]/g, '')}}`)
  words.push(result)
  return `${lines.join('\n')}\n\n${wrap(words, 79)}\n`
}

function wrap(words, width) {
  const lines = []
  let line = ''
  for (const word of words) {
    if (line && line.length + 1 + word.length > width) {
      lines.push(line)
      line = word
    } else {
      line = line ? `${line} ${word}` : word
    }
  }
  if (line) lines.push(line)
  return lines.join('\n')
}

function readHeaders(text) {
  const headers = {}
  const pattern = /^\s*\[\s*([A-Za-z0-9_]+)\s+"((?:[^"\\]|\\.)*)"\s*\]\s*$/gm
  let match
  let end = 0
  while ((match = pattern.exec(text))) {
    headers[match[1]] = match[2].replace(/\\(.)/g, '$1')
    end = pattern.lastIndex
  }
  return { headers, movetext: text.slice(end) }
}

// The movetext's moves, without comments, variations, NAGs and numbers,
// and the result that ends it.
function moveWords(movetext) {
  const words = []
  let result = null
  let depth = 0
  const tokens = movetext.match(/\{[^}]*\}?|;[^\n]*|\(|\)|\$\d+|[^\s(){};]+/g) || []
  for (const token of tokens) {
    if (token === '(') depth++
    else if (token === ')') depth = Math.max(0, depth - 1)
    else if (depth > 0 || token[0] === '{' || token[0] === ';' || token[0] === '$') continue
    else {
      const word = token.replace(/^\d+\.+/, '')
      if (/^(1-0|0-1|1\/2-1\/2|\*)$/.test(word)) result = word
      else if (word) words.push(word)
    }
  }
  return { words, result }
}

const bare = (san) => san.replace(/[+#!?]+$/, '').replace(/e\.p\.$/, '').replace(/0/g, 'O')

// The legal move a SAN word names, also with too many or missing
// check marks, 0-0 for O-O, or more disambiguation than needed.
export function findSan(position, word) {
  const text = bare(word)
  const moves = position.moves()
  const exact = moves.find((m) => bare(m.san) === text)
  if (exact) return exact
  const parts = /^([NBRQK])?([a-h])?([1-8])?x?([a-h][1-8])=?([NBRQnbrq])?$/.exec(text)
  if (!parts) return null
  const [, piece, file, rank, to, promotion] = parts
  const found = moves.filter(
    (m) =>
      !m.castle &&
      m.piece === (piece || 'p').toLowerCase() &&
      m.to === to &&
      (!file || m.from[0] === file) &&
      (!rank || m.from[1] === rank) &&
      (m.promotion || '') === (promotion || '').toLowerCase(),
  )
  return found.length === 1 ? found[0] : null
}

// The first game of a PGN text: {game, headers, result}; a PgnError that
// says what is wrong for anything that is no legal game.
export function readPgn(text) {
  const { headers, movetext } = readHeaders(text)
  const variant = (headers.Variant || '').toLowerCase()
  const chess960 = CHESS960_VARIANTS.includes(variant)
  if (variant && !chess960 && !['standard', 'normal', 'chess'].includes(variant)) {
    throw new PgnError(`this page plays normal chess and Chess960, not "${headers.Variant}"`)
  }
  let game
  try {
    game = new Game(headers.FEN || START_FEN, { chess960 })
  } catch (error) {
    throw new PgnError(`the FEN tag is no legal position: ${error.message}`)
  }
  const { words, result } = moveWords(movetext)
  for (const word of words) {
    const position = game.current
    const move = findSan(position, word)
    if (!move) {
      const side = position.turn === 'w' ? 'White' : 'Black'
      throw new PgnError(`move ${position.fullMove} for ${side}, "${word}", is not legal in the game's position`)
    }
    game.play(move)
  }
  if (!words.length && !Object.keys(headers).length) throw new PgnError('no PGN game found in the text')
  return { game, headers, result: headers.Result || result || '*' }
}
