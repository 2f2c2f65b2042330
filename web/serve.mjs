// A small static server for the built page:
//   node serve.mjs [--root DIR] [--port N] [--host H] [--plain]
// It sends the headers that make the page cross-origin isolated (so the
// threaded engine can run); --plain leaves them out, as an ordinary static
// host does, and the page then runs the single-threaded engine. --port 0
// takes a free port; the first line printed names the address.
import { createServer } from 'node:http'
import { createReadStream, statSync } from 'node:fs'
import { dirname, extname, join, normalize, resolve, sep } from 'node:path'
import { fileURLToPath } from 'node:url'

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
  '.pgn': 'application/x-chess-pgn',
}

export function serve({ root, port = 8080, host = '127.0.0.1', isolated = true }) {
  const base = resolve(root)
  const server = createServer((request, response) => {
    let path
    try {
      path = decodeURIComponent(new URL(request.url, 'http://x').pathname)
    } catch {
      return send(response, 400, 'bad request')
    }
    let file = normalize(join(base, path))
    if (file !== base && !file.startsWith(base + sep)) return send(response, 403, 'forbidden')
    try {
      if (statSync(file).isDirectory()) file = join(file, 'index.html')
      const size = statSync(file).size
      const headers = { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Content-Length': size, 'Cache-Control': 'no-cache' }
      if (isolated) {
        headers['Cross-Origin-Opener-Policy'] = 'same-origin'
        headers['Cross-Origin-Embedder-Policy'] = 'require-corp'
        headers['Cross-Origin-Resource-Policy'] = 'same-origin'
      }
      response.writeHead(200, headers)
      if (request.method === 'HEAD') return response.end()
      createReadStream(file).pipe(response)
    } catch {
      send(response, 404, 'not found')
    }
  })
  return new Promise((done) => server.listen(port, host, () => done(server)))
}

function send(response, status, text) {
  response.writeHead(status, { 'Content-Type': 'text/plain' })
  response.end(text)
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2)
  const value = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback)
  const here = dirname(fileURLToPath(import.meta.url))
  const server = await serve({
    root: value('--root', join(here, '..', 'build', 'web')),
    port: Number(value('--port', 8080)),
    host: value('--host', '127.0.0.1'),
    isolated: !args.includes('--plain'),
  })
  const { address, port } = server.address()
  console.log(`serving on http://${address}:${port}/ (${args.includes('--plain') ? 'no isolation headers' : 'cross-origin isolated'})`)
}
