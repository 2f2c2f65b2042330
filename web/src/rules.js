// The rules of one position, normal chess and Chess960 alike. chess.js
// generates and plays every move but castling: it knows only the normal
// start's castling, so it always gets a FEN without castling rights, and this
// layer keeps the rights itself (as the files of the rooks that may castle)
// and adds the castling moves by the rule both games share: the king ends on
// the g- or c-file, the rook beside it on the f- or d-file.
import { Chess, validateFen } from 'chess.js'

const FILES = 'abcdefgh'
const KING_TARGET = { k: 6, q: 2 }
const ROOK_TARGET = { k: 5, q: 3 }
const other = (color) => (color === 'w' ? 'b' : 'w')
const backRank = (color) => (color === 'w' ? '1' : '8')
const square = (file, color) => FILES[file] + backRank(color)

// What a FEN names wrongly, in words a person can act on.
export class PositionError extends Error {}

function kingFile(chess, color) {
  for (let file = 0; file < 8; file++) {
    const piece = chess.get(square(file, color))
    if (piece && piece.type === 'k' && piece.color === color) return file
  }
  return -1
}

function isRook(chess, file, color) {
  const piece = chess.get(square(file, color))
  return !!piece && piece.type === 'r' && piece.color === color
}

// The rook outermost on one side of the king, or -1.
function outermostRook(chess, color, side) {
  const king = kingFile(chess, color)
  if (side === 'k') {
    for (let file = 7; file > king; file--) if (isRook(chess, file, color)) return file
  } else {
    for (let file = 0; file < king; file++) if (isRook(chess, file, color)) return file
  }
  return -1
}

// The castling field, read as X-FEN or Shredder-FEN in Chess960 (K/Q: the
// outermost rook; a file letter: that rook) and as KQkq in normal chess.
function readCastling(field, chess, chess960) {
  const rights = { w: { k: -1, q: -1 }, b: { k: -1, q: -1 } }
  if (field === '-') return rights
  for (const letter of field) {
    const color = letter === letter.toUpperCase() ? 'w' : 'b'
    const upper = letter.toUpperCase()
    const king = kingFile(chess, color)
    let side, rook
    if (upper === 'K' || upper === 'Q') {
      side = upper.toLowerCase()
      rook = king < 0 ? -1 : chess960 ? outermostRook(chess, color, side) : side === 'k' ? 7 : 0
      if (!chess960 && (king !== 4 || !isRook(chess, rook, color))) rook = -1
    } else if (chess960 && FILES.includes(upper.toLowerCase())) {
      rook = FILES.indexOf(upper.toLowerCase())
      side = rook > king ? 'k' : 'q'
      if (king < 0 || !isRook(chess, rook, color)) rook = -1
    } else {
      throw new PositionError(`the castling field has a letter "${letter}" that names no rook`)
    }
    if (rook < 0) throw new PositionError(`castling "${letter}" needs a king and a rook on their first rank`)
    if (rights[color][side] >= 0 && rights[color][side] !== rook) {
      throw new PositionError(`the castling field gives one side two rooks`)
    }
    rights[color][side] = rook
  }
  return rights
}

// X-FEN: K/Q for the outermost rook, else the rook's file.
function writeCastling(rights, chess) {
  let field = ''
  for (const color of ['w', 'b']) {
    for (const side of ['k', 'q']) {
      const rook = rights[color][side]
      if (rook < 0) continue
      const letter = rook === outermostRook(chess, color, side) ? side : FILES[rook]
      field += color === 'w' ? letter.toUpperCase() : letter
    }
  }
  return field || '-'
}

function withField(fen, index, value) {
  const fields = fen.split(' ')
  fields[index] = value
  return fields.join(' ')
}

export class Position {
  // Throws a PositionError for a text that is no playable position.
  constructor(fen, { chess960 = false } = {}) {
    const fields = fen.trim().split(/\s+/)
    if (fields.length === 4) fields.push('0', '1')
    if (fields.length !== 6) throw new PositionError('a FEN has six fields separated by blanks')
    const noCastling = withField(fields.join(' '), 2, '-')
    const check = validateFen(noCastling)
    if (!check.ok) throw new PositionError(check.error.replace(/^Invalid FEN: /, ''))
    this.chess = new Chess(noCastling)
    this.chess960 = chess960
    this.turn = fields[1]
    if (new Chess(withField(withField(noCastling, 1, other(this.turn)), 3, '-')).inCheck()) {
      throw new PositionError('the side not to move is in check')
    }
    this.castling = readCastling(fields[2], this.chess, chess960)
    this.halfMoves = Number(fields[4])
    this.fullMove = Number(fields[5])
    this._moves = null
  }

  fen() {
    return withField(this.chess.fen(), 2, writeCastling(this.castling, this.chess))
  }

  // The same position for the repetition rule: placement, side, castling
  // and an en-passant square only where the capture is legal.
  key() {
    return this.fen().split(' ').slice(0, 4).join(' ')
  }

  inCheck() {
    return this.chess.inCheck()
  }

  piece(sq) {
    return this.chess.get(sq) || null
  }

  // Every legal move: {from, to, promotion, san, uci, castle}; for castling
  // `to` is the king's square and `rook` the rook's.
  moves() {
    if (!this._moves) {
      this._moves = this.chess.moves({ verbose: true }).map((m) => ({
        from: m.from,
        to: m.to,
        promotion: m.promotion,
        san: m.san,
        uci: m.from + m.to + (m.promotion || ''),
        after: m.after,
        piece: m.piece,
        captured: m.captured,
      }))
      for (const side of ['k', 'q']) {
        const move = this._castlingMove(side)
        if (move) this._moves.push(move)
      }
    }
    return this._moves
  }

  _castlingMove(side) {
    const color = this.turn
    const rook = this.castling[color][side]
    if (rook < 0 || this.inCheck()) return null
    const king = kingFile(this.chess, color)
    const kingTo = KING_TARGET[side]
    const rookTo = ROOK_TARGET[side]
    // Every square either piece crosses or ends on is empty, but for the two.
    const lo = Math.min(king, kingTo, rook, rookTo)
    const hi = Math.max(king, kingTo, rook, rookTo)
    for (let file = lo; file <= hi; file++) {
      if (file !== king && file !== rook && this.chess.get(square(file, color))) return null
    }
    // The king passes no attacked square, and is not in check where it ends
    // (with the rook gone from its square, which may have shielded it).
    const step = kingTo > king ? 1 : -1
    for (let file = king; file !== kingTo; file += step) {
      if (this.chess.isAttacked(square(file, color), other(color))) return null
    }
    const after = new Chess(this.chess.fen(), { skipValidation: true })
    after.remove(square(king, color))
    after.remove(square(rook, color))
    after.put({ type: 'k', color }, square(kingTo, color))
    after.put({ type: 'r', color }, square(rookTo, color))
    if (after.isAttacked(square(kingTo, color), other(color))) return null
    const fields = after.fen().split(' ')
    fields[1] = other(color)
    fields[3] = '-'
    fields[4] = String(this.halfMoves + 1)
    fields[5] = String(color === 'b' ? this.fullMove + 1 : this.fullMove)
    const next = new Chess(fields.join(' '))
    const san = (side === 'k' ? 'O-O' : 'O-O-O') + (next.isCheckmate() ? '#' : next.inCheck() ? '+' : '')
    const from = square(king, color)
    const to = square(kingTo, color)
    // UCI: the king onto its own rook in Chess960, two squares in normal chess.
    const uci = from + (this.chess960 ? square(rook, color) : to)
    return { from, to, san, uci, after: next.fen(), piece: 'k', castle: side, rook: square(rook, color) }
  }

  // The position after a legal move.
  play(move) {
    const rights = {
      w: { ...this.castling.w },
      b: { ...this.castling.b },
    }
    const color = this.turn
    if (move.piece === 'k') rights[color] = { k: -1, q: -1 }
    for (const sq of [move.from, move.to]) {
      for (const c of ['w', 'b']) {
        for (const side of ['k', 'q']) {
          if (rights[c][side] >= 0 && square(rights[c][side], c) === sq) rights[c][side] = -1
        }
      }
    }
    const next = Object.create(Position.prototype)
    next.chess = new Chess(move.after)
    next.chess960 = this.chess960
    next.turn = other(color)
    next.castling = rights
    const fields = move.after.split(' ')
    next.halfMoves = Number(fields[4])
    next.fullMove = Number(fields[5])
    next._moves = null
    return next
  }

  // The legal move a UCI word names (either castling form), or null.
  findUci(word) {
    const text = String(word).toLowerCase()
    return this.moves().find((m) => m.uci === text || (m.castle && (m.from + m.to === text || m.from + m.rook === text))) || null
  }

  // The legal move for a piece taken from one square and put on another:
  // castling also by putting the king on its own rook. Promotions need the
  // piece; without it every promotion move matches and the caller asks.
  findByDrop(from, to, promotion) {
    const moves = this.moves().filter((m) => m.from === from)
    const normal = moves.filter((m) => !m.castle && m.to === to && (!promotion || m.promotion === promotion))
    if (normal.length) return normal
    return moves.filter((m) => m.castle && (m.rook === to || m.to === to))
  }

  isInsufficientMaterial() {
    return this.chess.isInsufficientMaterial()
  }

  // Can `color` still mate with what it has, against any defence that helps?
  // Not with a bare king; not with one knight against a bare king; not with
  // bishops all on one colour against a king with nothing but bishops of
  // that colour.
  canMate(color) {
    const own = []
    const theirs = []
    for (const row of this.chess.board()) {
      for (const cell of row) {
        if (!cell || cell.type === 'k') continue
        const shade = (FILES.indexOf(cell.square[0]) + Number(cell.square[1])) % 2
        ;(cell.color === color ? own : theirs).push({ type: cell.type, shade })
      }
    }
    if (own.length === 0) return false
    if (own.length === 1 && own[0].type === 'n' && theirs.length === 0) return false
    const shades = new Set(own.map((p) => p.shade))
    if (own.every((p) => p.type === 'b') && shades.size === 1) {
      return !theirs.every((p) => p.type === 'b' && shades.has(p.shade))
    }
    return true
  }
}

export const START_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'

// Chess960 start number n (0..959) by the standard numbering (518 is the
// normal start).
export function chess960Fen(n) {
  const rank = Array(8).fill(null)
  const free = () => rank.map((p, i) => (p ? -1 : i)).filter((i) => i >= 0)
  rank[2 * (n % 4) + 1] = 'b'
  n = Math.floor(n / 4)
  rank[2 * (n % 4)] = 'b'
  n = Math.floor(n / 4)
  rank[free()[n % 6]] = 'q'
  n = Math.floor(n / 6)
  const knights = [
    [0, 1], [0, 2], [0, 3], [0, 4], [1, 2], [1, 3], [1, 4], [2, 3], [2, 4], [3, 4],
  ][n]
  const places = free()
  rank[places[knights[0]]] = 'n'
  rank[places[knights[1]]] = 'n'
  const [a, k, b] = free()
  rank[a] = 'r'
  rank[k] = 'k'
  rank[b] = 'r'
  const black = rank.join('')
  return `${black}/pppppppp/8/8/8/8/PPPPPPPP/${black.toUpperCase()} w KQkq - 0 1`
}
