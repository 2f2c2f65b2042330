// The browser's half of bench/web_speed.sh: for each engine build, in a Web
// Worker as a page runs it, the time from the worker's start to uciok, its
// own book and table size, the time from stop to bestmove in searches
// stopped at several moments, and the bench's speed; the figures go to the
// server as JSON (POST /report).
'use strict';

const STOPS = [150, 400, 900, 1700, 3100, 250, 600, 1300];
// The runs and the depth of the bench, from the page's address.
const PARAMS = new URL(self.location.href).searchParams;
const BENCH_RUNS = Number(PARAMS.get('runs') || 3);
const BENCH_DEPTH = PARAMS.get('depth') || '8';

function timeout(ms) {
  return new Promise(resolve => setTimeout(resolve, ms));
}

// An engine worker with a wait for the first line that passes a test.
function startEngine(script) {
  const worker = new Worker(script);
  const waiters = [];
  const lines = [];
  worker.onmessage = e => {
    const line = String(e.data);
    const at = performance.now();
    lines.push(line);
    for (let i = 0; i < waiters.length; i++) {
      if (waiters[i].test(line)) {
        waiters.splice(i, 1)[0].resolve({ line, at });
        i--;
      }
    }
  };
  worker.onerror = e => lines.push('worker error: ' + e.message);
  return {
    lines,
    send: line => worker.postMessage(line),
    wait: (test, ms = 30000) => Promise.race([
      new Promise(resolve => waiters.push({ test, resolve })),
      timeout(ms).then(() => { throw new Error('no answer within ' + ms + ' ms; last lines: ' +
                                               lines.slice(-5).join(' | ')); }),
    ]),
    close: () => worker.terminate(),
  };
}

async function startUp(build) {
  const start = performance.now();
  const engine = startEngine('/engine/' + build + '.js');
  engine.send('uci');
  const ok = await engine.wait(line => line === 'uciok');
  return { engine, ms: ok.at - start };
}

// The book and the settings inside the engine: a table of the page's size,
// and a book move for the start of a game on the clock.
async function ownFiles(engine) {
  engine.send('ucinewgame');
  engine.send('position startpos');
  engine.send('go wtime 60000 btime 60000');
  await engine.wait(line => line.startsWith('bestmove'));
  return {
    table: engine.lines.find(line => line.startsWith('option name Hash ')),
    book: engine.lines.find(line => line.startsWith('info string book move')) || null,
  };
}

async function stopTimes(engine) {
  const times = [];
  engine.send('isready');
  await engine.wait(line => line === 'readyok');
  for (const after of STOPS) {
    engine.send('position startpos moves e2e4 e7e5');
    engine.send('go infinite');
    await timeout(after);
    const sent = performance.now();
    engine.send('stop');
    const best = await engine.wait(line => line.startsWith('bestmove'));
    times.push(best.at - sent);
  }
  return times;
}

async function benchSpeed(build) {
  const speeds = [];
  for (let run = 0; run < BENCH_RUNS; run++) {
    const engine = startEngine('/bench_worker.js?engine=' + build + '&depth=' + BENCH_DEPTH);
    const last = await engine.wait(line => / nodes \d+ nps$/.test(line), 120000);
    const [nodes, nps] = last.line.match(/\d+/g).map(Number);
    speeds.push({ nodes, nps });
    engine.close();
  }
  return speeds;
}

async function measure(build) {
  const result = {};
  const started = await startUp(build);
  result.startupMs = started.ms;
  result.files = await ownFiles(started.engine);
  result.stopMs = await stopTimes(started.engine);
  started.engine.close();
  result.bench = await benchSpeed(build);
  return result;
}

async function main() {
  const report = { isolated: self.crossOriginIsolated, cores: navigator.hardwareConcurrency, builds: {} };
  try {
    for (const build of ['tharlen-worker', 'tharlen-mt-worker']) report.builds[build] = await measure(build);
  } catch (e) {
    report.error = String(e);
  }
  await fetch('/report', { method: 'POST', body: JSON.stringify(report) });
}

main();
