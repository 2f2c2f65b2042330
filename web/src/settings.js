// The choices a person made, kept in localStorage between visits. A stored
// value that is not one of the choices falls back to the default.
import { CLOCKS, LEVELS } from './levels.js'

const KEY = 'tharlen.settings'

export const DEFAULTS = {
  side: 'w',
  level: '1400',
  clock: '5+3',
  customMinutes: 2,
  customIncrement: 1,
  start: 'standard',
  fen: '',
  lines: 1,
  showLegal: true,
}

const VALID = {
  side: (v) => ['w', 'b', 'random'].includes(v),
  level: (v) => LEVELS.some((l) => l.id === v),
  clock: (v) => CLOCKS.some((c) => c.id === v),
  customMinutes: (v) => typeof v === 'number' && v > 0 && v <= 600,
  customIncrement: (v) => typeof v === 'number' && v >= 0 && v <= 600,
  start: (v) => ['standard', 'chess960', 'fen'].includes(v),
  fen: (v) => typeof v === 'string' && v.length < 200,
  lines: (v) => [1, 2, 3].includes(v),
  showLegal: (v) => typeof v === 'boolean',
}

export function loadSettings(storage = globalThis.localStorage) {
  let stored = {}
  try {
    stored = JSON.parse(storage.getItem(KEY) || '{}') || {}
  } catch {
    stored = {}
  }
  const settings = { ...DEFAULTS }
  for (const [name, valid] of Object.entries(VALID)) {
    if (name in stored && valid(stored[name])) settings[name] = stored[name]
  }
  return settings
}

export function saveSettings(settings, storage = globalThis.localStorage) {
  try {
    storage.setItem(KEY, JSON.stringify(settings))
  } catch {
    // Private windows may refuse storage: the page works on without it.
  }
}
