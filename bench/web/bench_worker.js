// The engine's bench in a Web Worker: the engine's own script, started
// with "bench" as its command line (bench.html names the build).
var engineName = new URL(self.location.href).searchParams.get('engine');
var Module = {
  arguments: ['bench'],
  locateFile: function (path) { return '/engine/' + path; },
  // The threaded build's threads load the engine, not this script.
  mainScriptUrlOrBlob: '/engine/' + engineName + '.js',
};
importScripts('/engine/' + engineName + '.js');
