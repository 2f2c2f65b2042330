// Builds the page into a folder (default ../build/web): app.js and app.css
// bundled by esbuild, index.html, the board's pieces and sprites, and the
// libraries' licences. The
// engine's files go beside them in engine/ (tools/web.sh builds those).
import { build } from 'esbuild'
import { cpSync, mkdirSync } from 'node:fs'
import { dirname, join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'

const here = dirname(fileURLToPath(import.meta.url))
const out = resolve(process.argv[2] || join(here, '..', 'build', 'web'))
const board = join(here, 'node_modules', 'cm-chessboard', 'assets')

mkdirSync(out, { recursive: true })
await build({
  entryPoints: [join(here, 'src', 'main.js'), join(here, 'style.css')],
  outdir: out,
  bundle: true,
  minify: true,
  format: 'esm',
  target: ['chrome100', 'firefox100', 'safari15'],
  loader: { '.svg': 'file' },
  logLevel: 'warning',
  legalComments: 'none',
  entryNames: 'app',
})
// The libraries' licences ship beside the code they cover.
for (const library of ['chess.js', 'cm-chessboard']) {
  mkdirSync(join(out, 'licenses'), { recursive: true })
  cpSync(join(here, 'node_modules', library, 'LICENSE'), join(out, 'licenses', `${library}.txt`))
}
cpSync(join(here, 'index.html'), join(out, 'index.html'))
for (const file of ['pieces/standard.svg', 'extensions/markers/markers.svg', 'extensions/arrows/arrows.svg']) {
  mkdirSync(dirname(join(out, 'assets', file)), { recursive: true })
  cpSync(join(board, file), join(out, 'assets', file))
}
