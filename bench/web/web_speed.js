// The browser's and node's half of bench/web_speed.sh, which times the
// benches of both and gives their ratios to the native engine:
//
//   node bench/web/web_speed.js ENGINE_FOLDER
//
// - start-up under node: from the process's start to the uciok of an uci
//   sent at once;
// - in headless Chromium, for each build in a Web Worker as a page runs it:
//   its start-up, its own settings and book, stop -> bestmove at several
//   moments (goal: 50 ms at most), and RUNS bench runs, each printed as
//   "bench BUILD NODES NPS" at depth DEPTH (default 8).
//
// Chromium comes from PATH (CHROMIUM names another); the page is served
// from 127.0.0.1 with the headers that make it cross-origin isolated.
'use strict';
const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const RUNS = Number(process.env.RUNS || 3);
const BUILDS = ['tharlen-worker', 'tharlen-mt-worker'];
const DEPTH = Number(process.env.DEPTH || 8);
const GOAL_STOP_MS = 50;
const BROWSER_TIMEOUT_MS = 600000;

const [engineFolder] = process.argv.slice(2).map(p => p && path.resolve(p));
if (!engineFolder) {
  console.error('usage: node web_speed.js ENGINE_FOLDER');
  process.exit(2);
}
const pageFolder = __dirname;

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
  const url = 'http://127.0.0.1:' + server.address().port + '/bench.html?runs=' + RUNS + '&depth=' + DEPTH;
  // In a process group of its own, so that its helper processes end with it.
  const browser = spawn(findChromium(), [...flags, url], { stdio: 'ignore', detached: true });
  const timer = setTimeout(() => reported({ error: 'no report within ' + BROWSER_TIMEOUT_MS + ' ms' }),
                           BROWSER_TIMEOUT_MS);
  try {
    return await report;
  } finally {
    clearTimeout(timer);
    // The profile is removed once the browser and its helpers have let go of
    // it; one that cannot be is left in the temporary folder, and the figures
    // still count.
    const ended = new Promise(resolve => browser.once('exit', resolve));
    if (browser.exitCode === null && browser.signalCode === null) {
      try { process.kill(-browser.pid, 'SIGTERM'); } catch (e) { browser.kill(); }
    }
    await ended;
    server.close();
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    } catch (e) {
      console.log('(the browser profile ' + profile + ' is left: ' + e.code + ')');
    }
  }
}

async function main() {
  let failed = false;
  const verdict = (ok, text) => {
    console.log((ok ? 'ok     ' : 'MISSED ') + text);
    failed = failed || !ok;
  };

  for (const build of BUILDS) {
    console.log(`node ${build}: start-up ${(await nodeStartUp(path.join(engineFolder, build + '.js'))).toFixed(0)} ms`);
  }
  const report = await inBrowser();
  if (report.error) verdict(false, 'browser: ' + report.error);
  if (!report.isolated) verdict(false, 'the page was not cross-origin isolated');
  for (const build of BUILDS) {
    const result = report.builds && report.builds[build];
    if (!result) continue;
    for (const run of result.bench) console.log(`bench ${build} ${run.nodes} ${run.nps}`);
    console.log(`chromium ${build}: start-up (uci -> uciok) ${result.startupMs.toFixed(0)} ms`);
    verdict(result.files.table === 'option name Hash type spin default 32 min 1 max 1024' && !!result.files.book,
            `chromium ${build}: its own settings (${result.files.table}) and book (${result.files.book})`);
    const stops = result.stopMs.map(ms => ms.toFixed(1));
    verdict(Math.max(...result.stopMs) <= GOAL_STOP_MS,
            `chromium ${build}: stop -> bestmove ${stops.join(' ')} ms (goal ${GOAL_STOP_MS})`);
  }
  process.exitCode = failed ? 1 : 0;
}

main().catch(e => {
  console.error(e.stack || String(e));
  process.exit(2);
});
