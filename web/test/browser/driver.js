// Drives the page in Debian's Chromium as a person does: the mouse, taps,
// the dialogs' fields and buttons; reads what the page shows.
import { chromium } from 'playwright-core'
import { execFileSync } from 'node:child_process'
import { mkdirSync } from 'node:fs'
import { join } from 'node:path'

export function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim()
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH (bash tools/setup.sh --web installs it)')
}

// One browser for every test. Playwright starts it with a new, empty
// profile folder of its own; the sandbox is off only for root, who cannot
// have it.
export function launchBrowser() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  })
}

export class PageDriver {
  constructor(page, shots) {
    this.page = page
    this.shots = shots
    this.errors = []
    page.on('console', (message) => {
      if (message.type() === 'error') this.errors.push(message.text())
    })
    page.on('pageerror', (error) => this.errors.push(error.message))
  }

  static async open(context, url, shots) {
    const driver = new PageDriver(await context.newPage(), shots)
    await driver.page.goto(url)
    await driver.page.waitForFunction(() => document.body.dataset.engine, null, { timeout: 30000 })
    return driver
  }

  async shot(name) {
    mkdirSync(this.shots, { recursive: true })
    const path = join(this.shots, `${name}.png`)
    await this.settled().catch(() => {})
    await this.page.screenshot({ path })
    return path
  }

  // setup: {side, level, clock, minutes, increment, start, fen}
  async newGame(setup) {
    const page = this.page
    if (!(await page.locator('#new-game').isVisible())) await page.click('#new-game-button')
    await page.selectOption('#side', setup.side || 'w')
    await page.selectOption('#level', setup.level || '1000')
    await page.selectOption('#clock', setup.clock || 'none')
    if (setup.clock === 'custom') {
      await page.fill('#custom-minutes', String(setup.minutes))
      await page.fill('#custom-increment', String(setup.increment || 0))
    }
    await page.check(`input[name=start][value=${setup.start || 'standard'}]`)
    if (setup.fen) await page.fill('#start-fen', setup.fen)
    await page.click('#start-game')
  }

  // The board shows its last position, its animations done.
  async settled() {
    await this.page.waitForSelector('#board[data-settled="true"]', { state: 'attached', timeout: 5000 })
  }

  async center(square) {
    await this.settled()
    const box = await this.page.locator(`rect[data-square="${square}"]`).boundingBox()
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 }
  }

  async drag(from, to) {
    const a = await this.center(from)
    const b = await this.center(to)
    await this.page.mouse.move(a.x, a.y)
    await this.page.mouse.down()
    await this.page.mouse.move(b.x, b.y, { steps: 10 })
    await this.page.mouse.up()
  }

  async clickMove(from, to) {
    const a = await this.center(from)
    const b = await this.center(to)
    await this.page.mouse.click(a.x, a.y)
    await this.page.mouse.click(b.x, b.y)
  }

  async tapMove(from, to) {
    const a = await this.center(from)
    const b = await this.center(to)
    await this.page.touchscreen.tap(a.x, a.y)
    await this.page.touchscreen.tap(b.x, b.y)
  }

  // The moves in the list, in standard notation.
  async moves() {
    return this.page.locator('#moves .ply[data-ply]').allInnerTexts()
  }

  async waitPlies(count, timeout = 15000) {
    await this._wait(() => this.page.waitForFunction((n) => document.querySelectorAll('#moves .ply[data-ply]').length === n, count, { timeout }), `${count} moves`)
  }

  // Waits until fn(arg) is true in the page.
  async until(fn, arg, what, timeout = 15000) {
    await this._wait(() => this.page.waitForFunction(fn, arg, { timeout }), what)
  }

  // A wait that failed leaves a screenshot and says what the page showed.
  async _wait(waiting, what) {
    try {
      await waiting()
    } catch (error) {
      const path = await this.shot(`failed-${Date.now()}`).catch(() => '')
      const shown = await this.page.evaluate(() => `${document.getElementById('status').textContent} | ${document.getElementById('notice').textContent} | moves: ${document.getElementById('moves').textContent}`).catch(() => '')
      throw new Error(`waited for ${what}; the page shows: ${shown} (${path})`, { cause: error })
    }
  }

  async status() {
    return this.page.locator('#status').innerText()
  }

  async waitStatus(pattern, timeout = 15000) {
    await this._wait(() => this.page.waitForFunction(
      ([source, flags]) => new RegExp(source, flags).test(document.getElementById('status').textContent),
      [pattern.source, pattern.flags],
      { timeout },
    ), `the status ${pattern}`)
  }

  async pieceOn(square) {
    const piece = this.page.locator(`g[data-piece][data-square="${square}"]`)
    return (await piece.count()) ? piece.getAttribute('data-piece') : null
  }

  // Waits for the board to show `piece` ('wn', or null for none) on a square,
  // once its animation is over.
  async expectPiece(square, piece) {
    await this.until(
      ([sq, p]) => (document.querySelector(`g[data-piece][data-square="${sq}"]`)?.getAttribute('data-piece') ?? null) === p,
      [square, piece],
      `${piece || 'no piece'} on ${square}`,
      5000,
    )
  }

  // The kinds of marker on a square: 'square' (last move), 'dot' or
  // 'bevel' (a legal target), 'circle-danger-filled' (check).
  async markers(square) {
    const classes = await this.page.locator(`g[data-square="${square}"] use.marker`).evaluateAll((uses) => uses.map((u) => u.getAttribute('class')))
    return classes.map((c) => c.replace(/^marker marker-/, ''))
  }

  async downloadPgn() {
    const [download] = await Promise.all([this.page.waitForEvent('download'), this.page.click('#download-pgn')])
    const stream = await download.createReadStream()
    const chunks = []
    for await (const chunk of stream) chunks.push(chunk)
    return Buffer.concat(chunks).toString('utf8')
  }

  async paste(text) {
    await this.page.click('#paste-button')
    await this.page.fill('#paste-text', text)
    await this.page.click('#paste-load')
  }
}
