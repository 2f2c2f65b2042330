// What the WebAssembly engines do otherwise than the console engine, under
// node (tests/web_tests.cmake runs it for each build, naming the engine's
// script in THARLEN_WEB_ENGINE and whether it has threads in
// THARLEN_WEB_THREADS): the options' bounds the build can honour, a table at
// the largest size, thread counts taken or refused without an abort, no
// tablebase settings, and the end of the program after quit while its input
// stays open.
'use strict';
const assert = require('node:assert');
const { spawn } = require('node:child_process');
const { mkdtempSync, rmSync } = require('node:fs');
const { tmpdir } = require('node:os');
const path = require('node:path');
const test = require('node:test');

const ENGINE = process.env.THARLEN_WEB_ENGINE;
const THREADS = process.env.THARLEN_WEB_THREADS === '1';
const ANSWER_MS = 60000;

// The engine in an empty working folder, its output collected.
function startEngine() {
  const folder = mkdtempSync(path.join(tmpdir(), 'tharlen-web-'));
  const child = spawn('node', [ENGINE], { cwd: folder, stdio: ['pipe', 'pipe', 'inherit'] });
  const engine = { text: '', exited: null };
  const waiters = [];
  child.stdout.on('data', chunk => {
    engine.text += chunk;
    for (const w of waiters.splice(0)) w();
  });
  const ended = new Promise(resolve => child.on('exit', code => {
    engine.exited = code;
    rmSync(folder, { recursive: true, force: true });
    resolve(code);
  }));
  engine.send = line => child.stdin.write(line + '\n');
  // The output from `from` on, once it holds `expected`.
  engine.waitFor = (expected, from = 0) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no ' + JSON.stringify(expected) + ' in:\n' +
                                                     engine.text.slice(from))), ANSWER_MS);
    const look = () => {
      const at = engine.text.indexOf(expected, from);
      if (at >= 0) {
        clearTimeout(timer);
        resolve(engine.text.slice(from, at + expected.length));
      } else {
        waiters.push(look);
      }
    };
    look();
  });
  engine.quit = () => {
    engine.send('quit');
    child.stdin.end();
    return ended;
  };
  engine.ended = ended;
  engine.kill = () => child.kill();
  return engine;
}

test('the handshake shows the bounds the build can honour and no tablebase settings', async () => {
  const engine = startEngine();
  engine.send('uci');
  const options = await engine.waitFor('uciok\n');
  assert.match(options, /^option name Hash type spin default 128 min 1 max 1024$/m);
  const threads = THREADS ? /^option name Threads type spin default 1 min 1 max 256$/m
                          : /^option name Threads type spin default 1 min 1 max 1$/m;
  assert.match(options, threads);
  assert.doesNotMatch(options, /Gaviota/);
  assert.strictEqual(await engine.quit(), 0);
});

const REFUSED = [
  ['Hash', '1025', 'a number from 1 to 1024'],
  ['Hash', '2048', 'a number from 1 to 1024'],
  ['Threads', '0', THREADS ? 'a number from 1 to 256' : 'a number from 1 to 1'],
];
if (!THREADS) REFUSED.push(['Threads', '2', 'a number from 1 to 1']);

test('values beyond the bounds are refused and the engine searches on', async () => {
  const engine = startEngine();
  engine.send('uci');
  await engine.waitFor('uciok\n');
  for (const [name, value, range] of REFUSED) {
    const from = engine.text.length;
    engine.send(`setoption name ${name} value ${value}`);
    engine.send('isready');
    const said = await engine.waitFor('readyok\n', from);
    assert.strictEqual(said, `info string ${name} cannot be ${value} (${range}), unchanged\nreadyok\n`);
  }
  engine.send('position startpos moves e2e4');
  engine.send('go depth 6');
  await engine.waitFor('bestmove ');
  assert.strictEqual(await engine.quit(), 0);
});

test('the largest table is had, and searched with', async () => {
  const engine = startEngine();
  engine.send('uci');
  engine.send('setoption name Hash value 1024');
  engine.send('isready');
  await engine.waitFor('readyok\n');
  engine.send('uci');
  await engine.waitFor('option name Hash type spin default 1024 min 1 max 1024\n');
  engine.send('position startpos');
  engine.send('go depth 7');
  await engine.waitFor('bestmove ');
  assert.strictEqual(await engine.quit(), 0);
});

test('xboard: the features and memory within the largest table', async () => {
  const engine = startEngine();
  engine.send('xboard');
  engine.send('protover 2');
  const features = await engine.waitFor('feature done=1\n');
  assert.doesNotMatch(features, /feature egt=/);
  if (THREADS) assert.match(features, /^feature smp=1$/m);
  else assert.doesNotMatch(features, /feature smp=/);
  const from = engine.text.length;
  engine.send('memory 4096');
  engine.send('ping 7');
  const said = await engine.waitFor('pong 7\n', from);
  assert.match(said, /^memory 4096 gives no table from 1 to 1024 MB, using 1024 MB$/m);
  assert.strictEqual(await engine.quit(), 0);
});

if (THREADS) {
  test('a search on four threads', async () => {
    const engine = startEngine();
    engine.send('uci');
    engine.send('setoption name Threads value 4');
    engine.send('position startpos moves d2d4 d7d5');
    engine.send('go depth 9');
    await engine.waitFor('bestmove ');
    assert.strictEqual(await engine.quit(), 0);
  });
}

test('quit ends the program while its input stays open', async () => {
  const engine = startEngine();
  engine.send('uci');
  await engine.waitFor('uciok\n');
  engine.send('position startpos');
  engine.send('go infinite');
  await engine.waitFor(' depth 4 ');
  engine.send('quit');
  let timer;
  const code = await Promise.race([engine.ended, new Promise(resolve => {
    timer = setTimeout(() => resolve('running'), ANSWER_MS);
  })]);
  clearTimeout(timer);
  if (code === 'running') engine.kill();
  assert.strictEqual(code, 0);
  assert.match(engine.text, /bestmove \S+/);
});
