// The levels a person can play against and the clocks on offer. Each level
// is the engine's UCI_Elo setting; `measured` is what it measured in games
// against other engines at 5 s + 0.05 s, the calibration's clock (README,
// "Strength levels and their calibration").
export const LEVELS = [
  { id: '1000', elo: 1000, measured: 1009, text: 'Sees one move ahead, picks among its eight best moves with a wide spread, counts an exchange only as far as the recapture, and overlooks a capture unless a pawn takes or the queen or the piece just moved is taken.' },
  { id: '1200', elo: 1200, measured: 1153, text: 'Sees one move ahead and picks among its four best; in one exchange in three it counts only to the recapture, and now and then it overlooks a capture.' },
  { id: '1400', elo: 1400, measured: 1379, text: 'Looks a few moves deep; misses tactics deeper than that and plays quiet moves a little off.' },
  { id: '1600', elo: 1600, measured: 1565, text: 'Looks deeper, and strays less from its best move.' },
  { id: '1800', elo: 1800, measured: 1810, text: 'Weighs 45,000 positions a move and plays within 0.4 pawn of its best.' },
  { id: '2000', elo: 2000, measured: 2051, text: 'Weighs 400,000 positions a move and plays within 0.1 pawn of its best.' },
  { id: 'full', elo: null, measured: 2193, text: 'The whole engine: far above a club player.' },
]

export function levelById(id) {
  return LEVELS.find((level) => level.id === id) || LEVELS[2]
}

export function levelName(level) {
  return level.elo ? `Level ${level.elo}` : 'Full strength'
}

// Minutes + seconds of increment a move.
export const CLOCKS = [
  { id: 'none', text: 'No clock' },
  { id: '1+0', minutes: 1, inc: 0, text: '1 min' },
  { id: '3+2', minutes: 3, inc: 2, text: '3 min + 2 s' },
  { id: '5+3', minutes: 5, inc: 3, text: '5 min + 3 s' },
  { id: '10+5', minutes: 10, inc: 5, text: '10 min + 5 s' },
  { id: '15+10', minutes: 15, inc: 10, text: '15 min + 10 s' },
  { id: '30+20', minutes: 30, inc: 20, text: '30 min + 20 s' },
  { id: 'custom', text: 'Other…' },
]

// {baseMs, incMs} or null for no clock.
export function clockSpec(settings) {
  if (settings.clock === 'none') return null
  const preset = CLOCKS.find((c) => c.id === settings.clock && c.minutes)
  const minutes = preset ? preset.minutes : Number(settings.customMinutes)
  const inc = preset ? preset.inc : Number(settings.customIncrement)
  if (!(minutes > 0) || !(inc >= 0)) return null
  return { baseMs: Math.round(minutes * 60000), incMs: Math.round(inc * 1000) }
}
