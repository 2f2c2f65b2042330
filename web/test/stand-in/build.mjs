// Builds the page with the stand-in as its engine, into the folder given.
import { build } from 'esbuild'
import { execFileSync } from 'node:child_process'
import { dirname, join } from 'node:path'
import { fileURLToPath } from 'node:url'
const here = dirname(fileURLToPath(import.meta.url))
const out = process.argv[2]
execFileSync('node', [join(here, '..', '..', 'build.mjs'), out], { stdio: 'inherit' })
for (const name of ['tharlen-worker.js', 'tharlen-mt-worker.js']) {
  await build({ entryPoints: [join(here, 'engine.js')], outfile: join(out, 'engine', name), bundle: true, format: 'iife' })
}
