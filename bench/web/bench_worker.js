// The engine's bench in a Web Worker: the engine's own script, started
// with "bench DEPTH" as its command line (bench.html names the build and
// the depth).
var params = new URL(self.location.href).searchParams;
var engineName = params.get('engine');
var Module = {
  arguments: ['bench', params.get('depth') || '8'],
  locateFile: function (path) { return '/engine/' + path; },
  // The threaded build's threads load the engine, not this script.
  mainScriptUrlOrBlob: '/engine/' + engineName + '.js',
};
importScripts('/engine/' + engineName + '.js');
