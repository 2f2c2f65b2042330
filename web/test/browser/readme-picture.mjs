// The README's picture of the page: a game against level 1400 on a clock,
// the person's moves taken from the engine's hints, and the last hint
// drawn on the board.
//   node web/test/browser/readme-picture.mjs [built page] [picture]
import { dirname, join, resolve } from 'node:path'
import { fileURLToPath } from 'node:url'
import { serve } from '../../serve.mjs'
import { PageDriver, launchBrowser } from './driver.js'

const here = dirname(fileURLToPath(import.meta.url))
const root = resolve(process.argv[2] || join(here, '..', '..', '..', 'build', 'web'))
const picture = resolve(process.argv[3] || join(here, '..', '..', 'page.png'))
const MOVES = 9

const server = await serve({ root, port: 0 })
const browser = await launchBrowser()
try {
  const context = await browser.newContext({ viewport: { width: 1200, height: 760 } })
  const driver = await PageDriver.open(context, `http://127.0.0.1:${server.address().port}/`, dirname(picture))
  await driver.newGame({ side: 'w', level: '1400', clock: '5+3' })
  for (let i = 0; i < MOVES; i++) {
    await driver.page.click('#hint')
    await driver.page.waitForSelector('#board .arrow', { state: 'attached' })
    const move = await driver.page.locator('#board .arrow').getAttribute('data-arrow')
    await driver.clickMove(move.slice(0, 2), move.slice(2, 4))
    await driver.waitPlies(2 * i + 2, 30000)
  }
  await driver.page.click('#hint')
  await driver.page.waitForSelector('#board .arrow', { state: 'attached' })
  await driver.page.waitForTimeout(400)
  await driver.page.screenshot({ path: picture })
  console.log(picture)
} finally {
  await browser.close()
  server.close()
}
