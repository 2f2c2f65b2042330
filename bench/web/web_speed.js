// The WebAssembly engines against the native Linux engine, in one run on
// one machine (bench/web_speed.sh starts it):
//
//   node bench/web/web_speed.js NATIVE_ENGINE ENGINE_FOLDER
//
// - speed: `bench` of the native engine, and of each WebAssembly build
//   under node and in headless Chromium (in a Web Worker, as a page runs
//   it); the best of RUNS runs of each, as a ratio to the native engine's
//   nodes per second (goals: 0.8 under node, 0.7 in Chromium for the
//   threaded build, which searches on one thread in the bench);
// - stop -> bestmove in Chromium, searches stopped at several moments
//   (goal: 50 ms at most);
// - start-up: from the worker's start (the process's under node) to the
//   uciok of an uci sent at once;
// - sizes of the .wasm files, as they are and gzipped.
//
// Chromium comes from PATH (CHROMIUM names another); the page is served
// from 127.0.0.1 with the headers that make it cross-origin isolated.
'use strict';
const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const RUNS = Number(process.env.RUNS || 3);
const BUILDS = ['tharlen-worker', 'tharlen-mt-worker'];
const GOAL_NODE = 0.8;
const GOAL_BROWSER = 0.7;
const GOAL_STOP_MS = 50;
const BROWSER_TIMEOUT_MS = 600000;

const [nativeEngine, engineFolder] = process.argv.slice(2).map(p => p && path.resolve(p));
if (!nativeEngine || !engineFolder) {
  console.error('usage: node web_speed.js NATIVE_ENGINE ENGINE_FOLDER');
  process.exit(2);
}
const pageFolder = __dirname;

// "nodes nps" of a bench run's last line.
function benchOnce(command, args) {
  const run = spawnSync(command, args, { encoding: 'utf8', cwd: os.tmpdir(), stdio: ['ignore', 'pipe', 'inherit'] });
  const match = /(\d+) nodes (\d+) nps\s*$/.exec(run.stdout || '');
  if (!match) throw new Error(command + ' ' + args.join(' ') + ' gave no bench line');
  return { nodes: Number(match[1]), nps: Number(match[2]) };
}

function best(runs) {
  return runs.reduce((a, b) => (b.nps > a.nps ? b : a));
}

// From the process's start to uciok, for an uci sent at once.
function nodeStartUp(script) {
  return new Promise((resolve, reject) => {
    const start = process.hrtime.bigint();
    const child = spawn('node', [script], { stdio: ['pipe', 'pipe', 'inherit'] });
    let text = '';
    child.stdout.on('data', chunk => {
      text += chunk;
      if (/^uciok$/m.test(text)) {
        resolve(Number(process.hrtime.bigint() - start) / 1e6);
        child.stdin.end('quit\n');
      }
    });
    child.on('exit', () => reject(new Error(script + ' ended before uciok')));
    child.stdin.write('uci\n');
  });
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

function serve(onReport) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    if (request.method === 'POST' && url.pathname === '/report') {
      let body = '';
      request.on('data', chunk => { body += chunk; });
      request.on('end', () => {
        response.end('ok');
        onReport(JSON.parse(body));
      });
      return;
    }
    const engine = url.pathname.startsWith('/engine/');
    const folder = engine ? engineFolder : pageFolder;
    const file = path.join(folder, path.basename(url.pathname));
    if (!fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
      'Cache-Control': 'no-store',
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' }).stdout.trim();
    if (found) return found;
  }
  throw new Error('no chromium on PATH');
}

async function inBrowser() {
  let reported;
  const report = new Promise(resolve => { reported = resolve; });
  const server = await serve(r => reported(r));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tharlen-chromium-'));
  const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const url = 'http://127.0.0.1:' + server.address().port + '/bench.html';
  const browser = spawn(findChromium(), [...flags, url], { stdio: 'ignore' });
  const timer = setTimeout(() => reported({ error: 'no report within ' + BROWSER_TIMEOUT_MS + ' ms' }),
                           BROWSER_TIMEOUT_MS);
  try {
    return await report;
  } finally {
    clearTimeout(timer);
    browser.kill();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

function ratio(a, b) {
  return (a / b).toFixed(2);
}

async function main() {
  let failed = false;
  const verdict = (ok, text) => {
    console.log((ok ? 'ok     ' : 'MISSED ') + text);
    failed = failed || !ok;
  };

  console.log('== sizes');
  for (const build of BUILDS) {
    const bytes = fs.readFileSync(path.join(engineFolder, build + '.wasm'));
    console.log(`${build}.wasm ${(bytes.length / 1024).toFixed(0)} kB, gzipped ` +
                `${(zlib.gzipSync(bytes, { level: 9 }).length / 1024).toFixed(0)} kB`);
  }

  console.log('== bench under node (best of ' + RUNS + ')');
  const native = [];
  const underNode = Object.fromEntries(BUILDS.map(b => [b, []]));
  for (let run = 0; run < RUNS; run++) {
    native.push(benchOnce(nativeEngine, ['bench']));
    for (const build of BUILDS) underNode[build].push(benchOnce('node', [path.join(engineFolder, build + '.js'), 'bench']));
  }
  const nativeBest = best(native);
  console.log(`native        ${nativeBest.nodes} nodes ${nativeBest.nps} nps`);
  for (const build of BUILDS) {
    const b = best(underNode[build]);
    if (b.nodes !== nativeBest.nodes) verdict(false, `${build}: ${b.nodes} nodes, not the native ${nativeBest.nodes}`);
    verdict(b.nps >= GOAL_NODE * nativeBest.nps,
            `node ${build}: ${b.nps} nps, ${ratio(b.nps, nativeBest.nps)} of native (goal ${GOAL_NODE})`);
  }
  console.log('== start-up under node (uci -> uciok)');
  for (const build of BUILDS) {
    console.log(`${build}: ${(await nodeStartUp(path.join(engineFolder, build + '.js'))).toFixed(0)} ms`);
  }

  console.log('== headless Chromium');
  const report = await inBrowser();
  if (report.error) verdict(false, 'browser: ' + report.error);
  if (!report.isolated) verdict(false, 'the page was not cross-origin isolated');
  for (const build of BUILDS) {
    const result = report.builds && report.builds[build];
    if (!result) continue;
    const b = best(result.bench);
    if (b.nodes !== nativeBest.nodes) verdict(false, `${build}: ${b.nodes} nodes, not the native ${nativeBest.nodes}`);
    const goal = build === 'tharlen-mt-worker' ? GOAL_BROWSER : null;
    const text = `chromium ${build}: ${b.nps} nps, ${ratio(b.nps, nativeBest.nps)} of native`;
    if (goal) verdict(b.nps >= goal * nativeBest.nps, text + ` (goal ${goal})`);
    else console.log('      ' + text);
    console.log(`      chromium ${build}: start-up (uci -> uciok) ${result.startupMs.toFixed(0)} ms`);
    verdict(result.files.table === 'option name Hash type spin default 32 min 1 max 1024' && !!result.files.book,
            `chromium ${build}: its own settings (${result.files.table}) and book (${result.files.book})`);
    const stops = result.stopMs.map(ms => ms.toFixed(1));
    verdict(Math.max(...result.stopMs) <= GOAL_STOP_MS,
            `chromium ${build}: stop -> bestmove ${stops.join(' ')} ms (goal ${GOAL_STOP_MS})`);
  }
  console.log(failed ? 'web speed: some goals missed' : 'web speed: every goal reached');
  process.exitCode = failed ? 1 : 0;
}

main().catch(e => {
  console.error(e.stack || String(e));
  process.exit(2);
});
