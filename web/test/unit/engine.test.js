// The engine client against a scripted worker: one search at a time, an
// old request's bestmove dropped, options sent once, a dead worker replaced
// and the running request sent to the new one.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { EngineClient } from '../../src/engine.js'

// A worker that records what it is sent and answers `uci` and, when told,
// each `go` with the move given.
class FakeWorker {
  constructor(log) {
    this.log = log
    this.sent = []
    this.terminated = false
    log.push(this)
  }
  postMessage(line) {
    this.sent.push(line)
    if (line === 'uci') {
      queueMicrotask(() => {
        this.say('id name Fake')
        this.say('option name Threads type spin default 1 min 1 max 8')
        this.say('option name MultiPV type spin default 1 min 1 max 256')
        this.say('uciok')
      })
    }
  }
  say(line) {
    if (!this.terminated) this.onmessage({ data: line })
  }
  terminate() {
    this.terminated = true
  }
}

const tick = () => new Promise((resolve) => setTimeout(resolve, 0))

test('a new request stops the old one; the old bestmove is dropped and the new one sent only after it', async () => {
  const workers = []
  const client = new EngineClient(() => new FakeWorker(workers))
  await client.ready
  const worker = workers[0]
  const first = client.search({ options: { MultiPV: 1 }, position: 'position startpos', go: 'go infinite' })
  await tick()
  const second = client.search({ options: { MultiPV: 1 }, position: 'position startpos moves e2e4', go: 'go movetime 100' })
  await tick()
  assert.deepEqual(worker.sent.slice(1), ['setoption name MultiPV value 1', 'position startpos', 'go infinite', 'stop'])
  worker.say('bestmove e2e4')
  assert.equal(await first, null)
  await tick()
  assert.deepEqual(worker.sent.slice(5), ['position startpos moves e2e4', 'go movetime 100'])
  worker.say('bestmove e7e5')
  assert.deepEqual(await second, { move: 'e7e5', ponder: null })
  assert.equal(client.maxThreads(), 8)
  client.terminate()
})

test('options the engine lacks are not sent; one it has is sent again only when it changes', async () => {
  const workers = []
  const client = new EngineClient(() => new FakeWorker(workers))
  await client.ready
  const worker = workers[0]
  for (const threads of [2, 2, 3]) {
    const answer = client.search({ options: { Threads: threads, UCI_Foo: true }, position: 'position startpos', go: 'go depth 1' })
    await tick()
    worker.say('bestmove e2e4')
    await answer
  }
  assert.deepEqual(worker.sent.filter((l) => l.startsWith('setoption')), ['setoption name Threads value 2', 'setoption name Threads value 3'])
  client.terminate()
})

test('a worker that fails is replaced and the running request goes to the new one, options and all', async () => {
  const workers = []
  const statuses = []
  const client = new EngineClient(() => new FakeWorker(workers), { onStatus: (text) => statuses.push(text) })
  await client.ready
  const answer = client.search({ options: { Threads: 2 }, position: 'position startpos moves e2e4', go: () => 'go wtime 1000 btime 1000' })
  await tick()
  workers[0].onerror({ message: 'RuntimeError: unreachable' })
  assert.ok(workers[0].terminated)
  await tick()
  await tick()
  assert.equal(workers.length, 2)
  assert.deepEqual(workers[1].sent, ['uci', 'setoption name Threads value 2', 'position startpos moves e2e4', 'go wtime 1000 btime 1000'])
  workers[1].say('bestmove e7e5')
  assert.deepEqual(await answer, { move: 'e7e5', ponder: null })
  assert.match(statuses[0], /stopped working \(RuntimeError: unreachable\)/)
  client.terminate()
})

test('a worker silent past its deadline counts as dead; three failures in a row end the retries', async () => {
  const workers = []
  const statuses = []
  const client = new EngineClient(() => new FakeWorker(workers), { onStatus: (text, kind) => statuses.push(kind) })
  await client.ready
  const answer = client.search({ position: 'position startpos', go: 'go movetime 10', deadlineMs: 5 })
  for (let i = 0; i < 20 && statuses.length < 3; i++) await new Promise((resolve) => setTimeout(resolve, 10))
  assert.deepEqual(statuses, ['error', 'error', 'fatal'])
  assert.equal(await answer, null)
  client.terminate()
})
