// The engine in its Web Worker, spoken to in UCI one line a message. One
// search at a time: a new request stops the running one, whose bestmove is
// then dropped, and is sent only once that bestmove is in, so every info
// line and bestmove belongs to the request it answers. Each request carries
// its options, its whole `position ... moves ...` and its `go`. A worker
// that fails (an error, or silence past a request's deadline) is replaced
// and the running request sent again to the new one.

const START_TIMEOUT_MS = 30000
const STOP_GRACE_MS = 5000
const MAX_FAILURES = 3 // in a row, without one answer in between

export class EngineClient {
  // createWorker: () => Worker; onStatus(text, kind): what to tell the user.
  constructor(createWorker, { onStatus = () => {}, onLine = () => {} } = {}) {
    this.createWorker = createWorker
    this.onStatus = onStatus
    this.onLine = onLine
    this.name = ''
    this.options = {} // name -> {type, min, max, default}
    this.sent = {} // option values the running worker has
    this.current = null
    this.next = null
    this.worker = null
    this.failures = 0
    this.ready = this._start()
  }

  _start() {
    clearTimeout(this.timer)
    this.sent = {}
    const worker = this.createWorker()
    this.worker = worker
    worker.onmessage = (e) => this._line(worker, String(e.data))
    worker.onerror = (e) => {
      if (e && e.preventDefault) e.preventDefault()
      this._died(worker, (e && e.message) || 'error')
    }
    worker.onmessageerror = () => this._died(worker, 'a message it could not read')
    this.starting = new Promise((resolve) => (this._started = resolve))
    this._watch(worker, START_TIMEOUT_MS)
    worker.postMessage('uci')
    return this.starting
  }

  _watch(worker, ms) {
    clearTimeout(this.timer)
    if (ms !== null) this.timer = setTimeout(() => this._died(worker, 'no answer'), ms)
  }

  _died(worker, why) {
    if (worker !== this.worker) return
    worker.terminate()
    const job = this.current
    this.current = null
    if (++this.failures >= MAX_FAILURES) {
      this.worker = null
      this.onStatus(`The engine cannot run in this browser (${why}).`, 'fatal')
      if (job) job.resolve(null)
      return
    }
    this.onStatus(`The engine stopped working (${why}); a new one is starting and the game goes on.`, 'error')
    if (job && !job.cancelled) this.next = this.next || job
    else if (job) job.resolve(null)
    this._start().then(() => this._sendNext())
  }

  _line(worker, line) {
    if (worker !== this.worker) return
    this.onLine(line)
    const words = line.trim().split(/\s+/)
    switch (words[0]) {
      case 'id':
        if (words[1] === 'name') this.name = words.slice(2).join(' ')
        break
      case 'option':
        this._option(line)
        break
      case 'uciok':
        this._watch(worker, null)
        this._started()
        break
      case 'info':
        if (this.current && !this.current.cancelled && this.current.onInfo) this.current.onInfo(line)
        break
      case 'bestmove':
        this._bestmove(words[1], words[2] === 'ponder' ? words[3] : null)
        break
    }
  }

  _option(line) {
    const match = /^option name (.+?) type (\w+)(?: default (.*?))?(?: min (-?\d+))?(?: max (-?\d+))?$/.exec(line.trim())
    if (!match) return
    const [, name, type, def, min, max] = match
    this.options[name] = { type, default: def, min: min === undefined ? undefined : Number(min), max: max === undefined ? undefined : Number(max) }
  }

  _bestmove(move, ponder) {
    const job = this.current
    this.current = null
    this._watch(this.worker, null)
    this.failures = 0
    if (job) job.resolve(job.cancelled ? null : { move, ponder })
    this._sendNext()
  }

  // request: {options: {name: value}, newGame, position: 'position ...',
  // go: 'go ...' or a function giving it when sent, deadlineMs (null: none),
  // onInfo(line)}. Resolves with {move, ponder}, or null when replaced.
  search(request) {
    return new Promise((resolve) => {
      const job = { ...request, resolve, cancelled: false }
      if (this.next) this.next.resolve(null)
      this.next = job
      this.cancel(false)
      this._sendNext()
    })
  }

  // Stops the running search; its answer is dropped. With `all`, a request
  // still waiting is dropped too.
  cancel(all = true) {
    if (all && this.next) {
      this.next.resolve(null)
      this.next = null
    }
    const job = this.current
    if (job && !job.cancelled) {
      job.cancelled = true
      this.worker.postMessage('stop')
      this._watch(this.worker, STOP_GRACE_MS)
    }
  }

  async _sendNext() {
    if (this.current || !this.next) return
    await this.starting
    if (this.current || !this.next || !this.worker) return
    const job = this.next
    this.next = null
    this.current = job
    const send = (text) => this.worker.postMessage(text)
    for (const [name, value] of Object.entries(job.options || {})) {
      if (!(name in this.options) || this.sent[name] === String(value)) continue
      send(`setoption name ${name} value ${value}`)
      this.sent[name] = String(value)
    }
    if (job.newGame) send('ucinewgame')
    send(job.position)
    send(typeof job.go === 'function' ? job.go() : job.go)
    this._watch(this.worker, job.deadlineMs ?? null)
  }

  // The most threads the engine takes (1 when it has no such option).
  maxThreads() {
    const option = this.options.Threads
    return option && option.max ? option.max : 1
  }

  terminate() {
    clearTimeout(this.timer)
    if (this.worker) this.worker.terminate()
    this.worker = null
  }
}
