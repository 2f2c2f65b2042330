// The engine's info lines as lines of play: score, depth and moves in
// standard notation, and where the evaluation bar stands.

// {depth, multipv, score: {cp} | {mate}, bound, pv: [uci ...]} or null for
// an info line that carries no line of play.
export function parseInfo(line) {
  const words = line.trim().split(/\s+/)
  if (words[0] !== 'info') return null
  const info = { multipv: 1, pv: [], bound: null }
  for (let i = 1; i < words.length; i++) {
    switch (words[i]) {
      case 'depth':
        info.depth = Number(words[++i])
        break
      case 'multipv':
        info.multipv = Number(words[++i])
        break
      case 'score':
        info.score = { [words[i + 1]]: Number(words[i + 2]) }
        i += 2
        break
      case 'lowerbound':
      case 'upperbound':
        info.bound = words[i]
        break
      case 'pv':
        info.pv = words.slice(i + 1)
        i = words.length
        break
      case 'string':
        return null
    }
  }
  return info.score && info.pv.length && info.depth ? info : null
}

// The score from White's side.
export function whiteScore(score, turn) {
  const sign = turn === 'w' ? 1 : -1
  return 'mate' in score ? { mate: sign * score.mate } : { cp: sign * score.cp }
}

export function scoreText(score) {
  if ('mate' in score) return score.mate > 0 ? `#${score.mate}` : `#-${-score.mate}`
  const pawns = score.cp / 100
  return (pawns > 0 ? '+' : '') + pawns.toFixed(2)
}

// White's share of the bar, 0..100: a logistic of the score, so that a
// pawn moves it about a tenth and a mate fills it.
export function barShare(white) {
  if ('mate' in white) return white.mate > 0 ? 100 : 0
  return 100 / (1 + Math.exp(-0.004 * white.cp))
}

// The line's moves in standard notation from `position`, stopping at the
// first that is not legal there (a line from an older position).
export function lineSan(position, pv, limit = 12) {
  const out = []
  let p = position
  let number = p.fullMove
  for (const uci of pv.slice(0, limit)) {
    const move = p.findUci(uci)
    if (!move) break
    if (p.turn === 'w') out.push(`${number}.`)
    else if (!out.length) out.push(`${number}...`)
    out.push(move.san)
    if (p.turn === 'b') number++
    p = p.play(move)
  }
  return out.join(' ')
}
