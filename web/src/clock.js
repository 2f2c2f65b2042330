// A chess clock with an increment (Fischer): the side to move's time runs,
// a move adds the increment to the side that made it.
export class Clock {
  constructor(baseMs, incMs, now = () => performance.now()) {
    this.baseMs = baseMs
    this.incMs = incMs
    this.now = now
    this.left = { w: baseMs, b: baseMs }
    this.running = null
    this.since = 0
  }

  remaining(color) {
    const left = this.left[color]
    return this.running === color ? left - (this.now() - this.since) : left
  }

  start(color) {
    this.stop()
    this.running = color
    this.since = this.now()
  }

  stop() {
    if (this.running) this.left[this.running] = this.remaining(this.running)
    this.running = null
  }

  // `color` has moved: its increment, and the other side's time runs.
  moved(color) {
    this.stop()
    this.left[color] += this.incMs
    this.start(color === 'w' ? 'b' : 'w')
  }

  // The side whose time is up, or null.
  flagged() {
    return this.running && this.remaining(this.running) <= 0 ? this.running : null
  }

  snapshot() {
    return { w: this.remaining('w'), b: this.remaining('b') }
  }

  restore(times, running) {
    this.left = { ...times }
    this.running = null
    if (running) this.start(running)
  }
}

// 83.4 s -> "1:23.4" under ten seconds' tenths, else "1:23"; hours shown as h:mm:ss.
export function clockText(ms) {
  const clamped = Math.max(0, ms)
  const tenths = Math.floor(clamped / 100)
  const seconds = Math.floor(tenths / 10)
  const h = Math.floor(seconds / 3600)
  const m = Math.floor((seconds % 3600) / 60)
  const s = seconds % 60
  const pad = (n) => String(n).padStart(2, '0')
  if (h) return `${h}:${pad(m)}:${pad(s)}`
  if (clamped < 10000) return `${m}:${pad(s)}.${tenths % 10}`
  return `${m}:${pad(s)}`
}
