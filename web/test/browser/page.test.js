// The page in Debian's Chromium, against the real engine in both builds:
// the single-threaded one from a plain static server, the threaded one from
// a server that makes the page cross-origin isolated. One browser serves
// every test; each test has a fresh context (its own storage).
//
//   THARLEN_WEB_DIR   the built page (default build/web)
//   THARLEN_SHOTS     where the screenshots go (default build/web-shots)
import { after, before, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { dirname, join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'
import { serve } from '../../serve.mjs'
import { PageDriver, launchBrowser } from './driver.js'
import { readPgn } from '../../src/pgn.js'

const here = dirname(fileURLToPath(import.meta.url))
const repo = resolve(here, '..', '..', '..')
const root = resolve(process.env.THARLEN_WEB_DIR || join(repo, 'build', 'web'))
const shots = resolve(process.env.THARLEN_SHOTS || join(repo, 'build', 'web-shots'))

const BUILDS = [
  { name: 'single-threaded', isolated: false, engine: 'single', worker: 'tharlen-worker.js' },
  { name: 'threaded', isolated: true, engine: 'threaded', worker: 'tharlen-mt-worker.js' },
]
const DESKTOP = { viewport: { width: 1280, height: 860 }, acceptDownloads: true, permissions: ['clipboard-read', 'clipboard-write'] }
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }

let browser
before(async () => {
  browser = await launchBrowser()
})
after(async () => {
  await browser.close()
})

for (const build of BUILDS) {
  describe(`the page, ${build.name} engine`, () => {
    let server, url
    const contexts = []
    before(async () => {
      server = await serve({ root, port: 0, isolated: build.isolated })
      url = `http://127.0.0.1:${server.address().port}/`
    })
    after(async () => {
      for (const context of contexts) await context.close()
      server.close()
    })
    async function open(options = DESKTOP) {
      const context = await browser.newContext(options)
      contexts.push(context)
      return PageDriver.open(context, url, join(shots, build.name))
    }

    test('loads with no console error and runs its engine', async (t) => {
      const driver = await open()
      const timing = await driver.page.evaluate(() => ({
        loaded: Math.round(performance.getEntriesByType('navigation')[0].loadEventEnd),
        engine: Number(document.body.dataset.readyMs),
      }))
      t.diagnostic(`page loaded in ${timing.loaded} ms, engine answered uciok ${timing.engine} ms after the start`)
      await driver.shot('new-game-dialog')
      assert.equal(await driver.page.evaluate(() => document.body.dataset.engine), build.engine)
      assert.equal(await driver.page.evaluate(() => crossOriginIsolated), build.isolated)
      assert.match(await driver.page.locator('#engine-status').innerText(), /Tharlen/)
      assert.ok(await driver.page.locator('#new-game').isVisible(), 'the new-game dialog opens on a first visit')
      assert.deepEqual(driver.errors, [])
    })

    test('a game by drag and by clicks; the engine answers at a level; take back; the PGN has the moves', async () => {
      const driver = await open()
      await driver.newGame({ side: 'w', level: '1000', clock: 'none' })
      await driver.drag('e2', 'e4')
      await driver.waitPlies(2)
      await driver.page.mouse.click(...Object.values(await driver.center('g1')))
      assert.deepEqual([await driver.markers('f3'), await driver.markers('h3')], [['dot'], ['dot']], 'the legal targets')
      await driver.page.mouse.click(...Object.values(await driver.center('f3')))
      await driver.waitPlies(4)
      assert.ok((await driver.markers('f3')).includes('square') || (await driver.markers('g1')).length === 0)
      await driver.page.click('#takeback')
      await driver.waitPlies(2)
      await driver.expectPiece('g1', 'wn')
      assert.match(await driver.status(), /Your move/)
      await driver.clickMove('d2', 'd4')
      await driver.waitPlies(4)
      const shown = await driver.moves()
      assert.equal(shown[0], 'e4')
      assert.equal(shown[2], 'd4')
      const pgn = await driver.downloadPgn()
      await driver.page.click('#copy-pgn')
      assert.equal(await driver.page.evaluate(() => navigator.clipboard.readText()), pgn)
      assert.match(pgn, /\[Level "UCI_Elo 1000"\]/)
      assert.match(pgn, /\[TimeControl "-"\]/)
      assert.match(pgn, /\[White "You"\]/)
      const { game } = readPgn(pgn)
      assert.deepEqual(game.plies.map((p) => p.move.san), shown)
      await driver.shot('game')
      // y of a square's top: a1 below a8, then above it once turned.
      const turned = ([a, b]) => {
        const y = (sq) => document.querySelector(`rect[data-square="${sq}"]`)?.getBoundingClientRect().y
        return y(a) < y(b)
      }
      assert.ok(await driver.page.evaluate(turned, ['a8', 'a1']))
      await driver.page.click('#flip')
      await driver.until(turned, ['a1', 'a8'], 'the board turned', 5000)
      assert.deepEqual(driver.errors, [])
    })

    test('a pawn promotes to the piece chosen', async () => {
      const driver = await open()
      await driver.newGame({ side: 'w', level: '1000', start: 'fen', fen: '8/4P1k1/8/8/8/8/6KP/8 w - - 0 1' })
      await driver.drag('e7', 'e8')
      await driver.page.locator('.promotion-dialog-button[data-piece="wn"]').click()
      await driver.waitPlies(2)
      assert.match((await driver.moves())[0], /^e8=N/)
      assert.deepEqual(driver.errors, [])
    })

    test('a mate ends the game with its result, from either side', async () => {
      const driver = await open()
      await driver.newGame({ side: 'w', level: '1000', start: 'fen', fen: '6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1' })
      await driver.drag('a1', 'a8')
      await driver.waitStatus(/White wins by checkmate \(1-0\)/)
      assert.deepEqual(await driver.moves(), ['Ra8#'])
      assert.deepEqual(await driver.markers('g8'), ['circle-danger-filled'], 'the king in check')
      assert.deepEqual(await driver.markers('a8'), ['square'], 'the last move')
      assert.match(await driver.downloadPgn(), /1-0\s*$/)
      await driver.newGame({ side: 'w', level: '1000', start: 'fen', fen: '6K1/8/6k1/8/8/8/8/r7 b - - 0 1' })
      await driver.waitStatus(/Black wins by checkmate \(0-1\)/)
      assert.deepEqual(driver.errors, [])
    })

    test('analysis shows three lines with score and depth, and the bar, on the position shown', async () => {
      const driver = await open()
      await driver.page.click('#new-game-dialog-cancel, #new-game button[value=cancel]')
      await driver.paste('[Event "x"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *')
      await driver.waitPlies(6)
      await driver.page.selectOption('#lines', '3')
      await driver.page.check('#analyse')
      await driver.until(() => document.querySelectorAll('#analysis-lines li').length === 3, null, 'three lines')
      const lines = await driver.page.locator('#analysis-lines li').allInnerTexts()
      for (const line of lines) assert.match(line, /^[+-]?(\d+\.\d\d|#-?\d+).*depth \d+/s)
      assert.ok(await driver.page.locator('#eval-bar:not(.off)').isVisible())
      // One move back: Black to move, and the lines start with Black's moves.
      await driver.page.click('#back')
      await driver.expectPiece('a6', null)
      await driver.expectPiece('a7', 'bp')
      await driver.until(() => /^3\.\.\. /.test(document.querySelector('#analysis-lines .pv')?.textContent || ''), null, 'lines for Black')
      await driver.shot('analysis')
      assert.deepEqual(driver.errors, [])
    })

    test('the clock runs for the engine and for the person, and a flag falls', async () => {
      const driver = await open()
      await driver.newGame({ side: 'b', level: '1000', clock: 'custom', minutes: 0.05, increment: 0 })
      await driver.waitPlies(1)
      const before = await driver.page.locator('#clock-bottom').innerText()
      await driver.page.waitForTimeout(400)
      assert.notEqual(await driver.page.locator('#clock-bottom').innerText(), before)
      await driver.waitStatus(/White wins on time \(1-0\)/, 10000)
      assert.match(await driver.downloadPgn(), /\[TimeControl "3"\][\s\S]*\[Termination "time forfeit"\]/)
      assert.deepEqual(driver.errors, [])
    })

    test('on a phone: the board fits the width and takes taps', async () => {
      const driver = await open(PHONE)
      await driver.newGame({ side: 'w', level: '1000', clock: '5+3' })
      await driver.tapMove('e2', 'e4')
      await driver.waitPlies(2)
      const fits = await driver.page.evaluate(() => {
        const board = document.getElementById('board').getBoundingClientRect()
        return board.left >= 0 && board.right <= innerWidth && document.documentElement.scrollWidth <= innerWidth
      })
      assert.ok(fits, 'the board and the page fit the phone')
      await driver.shot('phone')
      assert.deepEqual(driver.errors, [])
    })

    test('Chess960: the king castles onto its rook, and the engine answers', async () => {
      const driver = await open()
      await driver.newGame({ side: 'w', level: '1000', start: 'fen', fen: '1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1' })
      await driver.drag('g1', 'h1')
      await driver.waitPlies(2)
      assert.equal((await driver.moves())[0], 'O-O')
      await driver.expectPiece('f1', 'wr')
      const pgn = await driver.downloadPgn()
      assert.match(pgn, /\[Variant "Chess960"\]/)
      assert.equal(readPgn(pgn).game.plies.length, 2)
      await driver.newGame({ side: 'b', level: '1000', start: 'chess960' })
      await driver.waitPlies(1)
      assert.deepEqual(driver.errors, [])
    })

    test('hint, draw offer, resign', async () => {
      const driver = await open()
      await driver.newGame({ side: 'w', level: '1000' })
      await driver.page.click('#hint')
      await driver.page.waitForSelector('#board .arrow', { state: 'attached' })
      assert.match(await driver.page.locator('#notice').innerText(), /^Hint: /)
      await driver.page.click('#draw')
      await driver.until(() => /declines|agreement/.test(document.body.textContent), null, 'an answer to the offer')
      await driver.newGame({ side: 'w', level: '1000', start: 'fen', fen: '4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1' })
      await driver.page.click('#draw')
      await driver.waitStatus(/Draw by agreement \(1\/2-1\/2\)/)
      await driver.newGame({ side: 'w', level: '1000', start: 'fen', fen: '3qk3/8/8/8/8/8/8/4K3 w - - 0 1' })
      await driver.page.click('#draw')
      await driver.until(() => /declines/.test(document.getElementById('notice').textContent), null, 'a declined offer')
      await driver.page.click('#resign')
      await driver.waitStatus(/White resigns: Black wins \(0-1\)/)
      assert.deepEqual(driver.errors, [])
    })

    test('a bestmove for a position taken back is never played', async () => {
      const driver = await open()
      await driver.newGame({ side: 'w', level: 'full', clock: 'none' })
      await driver.drag('e2', 'e4')
      await driver.page.click('#takeback')
      await driver.page.waitForTimeout(2500)
      assert.deepEqual(await driver.moves(), [])
      assert.match(await driver.status(), /Your move/)
      assert.deepEqual(driver.errors, [])
    })

    test('bad input: a FEN or PGN that is not legal is named and changes nothing', async () => {
      const driver = await open()
      await driver.newGame({ side: 'w', level: '1000', start: 'fen', fen: '8/8/8/8/8/8/8/8 w - - 0 1' })
      assert.match(await driver.page.locator('#new-game-error').innerText(), /king/)
      await driver.page.click('#new-game button[value=cancel]')
      await driver.newGame({ side: 'w', level: '1000' })
      await driver.drag('e2', 'e4')
      await driver.waitPlies(2)
      await driver.paste('1. e4 e5 2. Ke3 *')
      assert.match(await driver.page.locator('#paste-error').innerText(), /move 2 for White, "Ke3", is not legal/)
      await driver.page.fill('#paste-text', 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1')
      await driver.page.click('#paste-load')
      assert.match(await driver.page.locator('#paste-error').innerText(), /FEN is no legal position/)
      await driver.page.click('#paste button[value=cancel]')
      assert.equal((await driver.moves()).length, 2)
      assert.match(await driver.status(), /Your move/)
      await driver.paste('4k3/8/8/8/8/8/8/R3K3 b Q - 0 1')
      await driver.waitStatus(/^Black to move$/)
      assert.deepEqual(await driver.moves(), [])
      await driver.expectPiece('a1', 'wr')
      assert.deepEqual(driver.errors, [])
    })

    test('the engine worker dies while it thinks: the page says so, starts a new one and the game goes on', async () => {
      const driver = await open()
      await driver.newGame({ side: 'w', level: 'full', clock: 'none' })
      await driver.drag('e2', 'e4')
      const worker = driver.page.workers().find((w) => w.url().endsWith(build.worker))
      await worker.evaluate(() => setTimeout(() => {
        throw new Error('worker killed by the test')
      }))
      await driver.until(() => /stopped working/.test(document.getElementById('notice').textContent), null, 'word of the dead engine')
      await driver.waitPlies(2)
      await driver.clickMove('d2', 'd4')
      await driver.waitPlies(4)
      assert.equal(readPgn(await driver.downloadPgn()).game.plies.length, 4)
    })

    test('settings are remembered on the next visit', async () => {
      const context = await browser.newContext(DESKTOP)
      contexts.push(context)
      const first = await PageDriver.open(context, url, shots)
      await first.newGame({ side: 'b', level: '1800', clock: '3+2' })
      await first.page.close()
      const second = await PageDriver.open(context, url, shots)
      assert.equal(await second.page.locator('#level').inputValue(), '1800')
      assert.equal(await second.page.locator('#clock').inputValue(), '3+2')
      assert.equal(await second.page.locator('#side').inputValue(), 'b')
    })
  })
}
