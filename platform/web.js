// The engine's side of a page, put in front of the WebAssembly engine's own
// script (tharlen-worker.js, tharlen-mt-worker.js). Started as a classic Web
// Worker, the engine takes each message the page posts as one command line
// (a string; the line end is added here) and posts each line it prints as
// one message (a string, without its line end):
//
//   const engine = new Worker('engine/tharlen-worker.js');
//   engine.onmessage = e => console.log(e.data);
//   engine.postMessage('uci');
//
// Under node the same script is a console engine on standard input and
// output (`node tharlen-worker.js bench` runs the bench). The threads of
// the threaded build load the script too and leave all of this alone.
(function () {
  var isNode = typeof process == 'object' && typeof process.versions == 'object' &&
               typeof process.versions.node == 'string';
  // Where the engine lies (web.cpp), for the thread that asks: beside its
  // book and settings in a page; under node where its script is, as a
  // console engine's binary (a thread has its own script beside it).
  Module['tharlenProgram'] = !isNode ? '/tharlen/tharlen' : typeof __filename == 'string' ? __filename : location.href;
  if (Module['ENVIRONMENT_IS_PTHREAD']) return;
  // Input handed over before the engine is ready (byte arrays); null once
  // it is.
  var early = [];
  var endOfInput = false;
  // The engine without threads sleeps until input comes: its wake-up.
  var wake = null;

  function wakeEngine() {
    if (wake) {
      var resume = wake;
      wake = null;
      resume();
    }
  }

  function handIn(bytes) {
    if (early) {
      early.push(bytes);
      return;
    }
    var at = _malloc(bytes.length + 1);
    // The threaded build's memory may have grown on another thread.
    new Uint8Array(wasmMemory.buffer, at, bytes.length).set(bytes);
    _WebInput(at, bytes.length);
    _free(at);
    try {
      wakeEngine();
    } catch (e) {
      // The engine has quit on that line.
      if (e !== 'unwind') throw e;
    }
  }

  function endInput() {
    if (early) {
      endOfInput = true;
      return;
    }
    _WebInputEnd();
    wakeEngine();
  }

  // Node would end while the engine's code is still being compiled, were
  // its input over by then.
  var keepAlive = isNode ? setInterval(function () {}, 1 << 30) : null;
  var started = Module['onRuntimeInitialized'];
  Module['onRuntimeInitialized'] = function () {
    if (keepAlive) clearInterval(keepAlive);
    var waiting = early;
    early = null;
    waiting.forEach(handIn);
    if (endOfInput) endInput();
    if (started) started();
  };

  Module['tharlenInputArrives'] = function () {
    return new Promise(function (resolve) { wake = resolve; });
  };
  // A message on a channel of its own comes after what the page has
  // already posted, and without the delay a browser puts on timers that
  // follow each other.
  var channel = null;
  Module['tharlenLetPageIn'] = function () {
    return new Promise(function (resolve) {
      if (isNode) {
        setImmediate(resolve);
        return;
      }
      if (!channel) channel = new MessageChannel();
      channel.port1.onmessage = function () { resolve(); };
      channel.port2.postMessage(0);
    });
  };

  // The engine's exit (quit, the bench's end) ends the process, though the
  // threads of the threaded build would keep it, or the worker. Not so the
  // exit that follows the first sleep of the build without threads, where
  // main has only handed its stack over (ASYNCIFY) until input comes.
  Module['quit'] = function (status, toThrow) {
    if (typeof Asyncify == 'object' && Asyncify.currData) throw toThrow;
    if (isNode) process.exit(status);
    close();
    throw 'unwind';
  };

  if (isNode) {
    // Read here: node's fetch cannot load a file.
    Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
    process.stdin.on('data', handIn);
    process.stdin.on('end', endInput);
    // The host's folders where they are on the host, and its working folder
    // the engine's: under node the engine reads and writes files as the
    // console engine does. Its own book and settings stay in /tharlen.
    Module['preRun'] = [].concat(Module['preRun'] || [], function () {
      var host = require('fs');
      host.readdirSync('/').forEach(function (name) {
        var folder = '/' + name;
        if (name == 'dev' || name == 'proc' || name == 'tharlen') return;
        try {
          if (!host.statSync(folder).isDirectory()) return;
        } catch (e) {
          return;
        }
        if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
        FS.mount(NODEFS, { root: folder }, folder);
      });
      FS.chdir(process.cwd());
    });
  } else {
    var encoder = new TextEncoder();
    Module['print'] = function (line) { postMessage(line); };
    self.onmessage = function (e) { handIn(encoder.encode(String(e.data) + '\n')); };
  }
})();
