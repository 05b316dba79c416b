// SPDX-License-Identifier: MIT
// The page in a second engine: Debian's Firefox, driven by puppeteer-core over WebDriver BiDi.
// Angles typed with real key events draw the native picture; the keyboard's way out of the screen
// and through the controls; keys where the focus is; a changed link on a fresh line; no errors;
// and the installable page loaded again with its server gone.
// Environment: PAGE, APP, WIREFRAME_NATIVE, OUT, FIREFOX.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { serve, nativeScreen, canvasPixels, assertShows, waiting } = require('./browser_page.js');

const page = process.env.PAGE;
const out = process.env.OUT || '/tmp/wireframe-web';

function puppeteer() {
  try {
    return require('puppeteer-core');
  } catch (e) {
    throw new Error('puppeteer-core is missing: run `npm ci` in tests/web');
  }
}

test('the page in Firefox', async () => {
  // A profile of its own, and no reaching out to the network at start.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wireframe-firefox-'));
  const browser = await puppeteer().launch({
    browser: 'firefox', executablePath: process.env.FIREFOX || 'firefox-esr', headless: true, userDataDir: profile,
    extraPrefsFirefox: { 'app.update.enabled': false, 'browser.shell.checkDefaultBrowser': false,
                         'datareporting.policy.dataSubmissionEnabled': false, 'network.captive-portal-service.enabled': false },
  });
  try {
    const tab = await browser.newPage();
    const errors = [];
    tab.on('pageerror', (e) => errors.push(String(e)));
    await tab.setViewport({ width: 1000, height: 800 });
    await tab.goto(pathToFileURL(page).href);
    await tab.waitForFunction(() => window.wireframe && window.wireframe.lineStarts >= 1, { polling: 20 });
    await tab.keyboard.type('10,20,30');
    await tab.keyboard.press('Enter');
    await tab.waitForFunction(() => window.wireframe.lineStarts >= 2, { polling: 20 });
    const shot = await canvasPixels(tab);
    assert.ok(Math.abs(shot.width / shot.height - 4 / 3) < 0.01, `canvas ${shot.width} x ${shot.height}`);
    assertShows(shot, waiting(nativeScreen('10,20,30\n', path.join(out, 'firefox-picture'))), 'Firefox');

    // The way out of the screen, and every control reached and left with the keyboard alone.
    const focused = () => tab.evaluate(() => document.activeElement.id || document.activeElement.tagName);
    await tab.keyboard.down('Control');
    await tab.keyboard.press('Period');
    await tab.keyboard.up('Control');
    const seen = [await focused()];
    // On to the help's fold, the page's last control (past it the focus leaves the page).
    while (seen.length < 20 && seen[seen.length - 1] !== 'SUMMARY') {
      await tab.keyboard.press('Tab');
      seen.push(await focused());
    }
    const shown = await tab.evaluate(() => [...document.querySelectorAll('#bar button, #bar select')]
      .filter((c) => c.offsetParent !== null && !c.disabled).map((c) => c.id));
    assert.deepStrictEqual(seen, [...shown, 'SUMMARY'], 'Tab from the bar');
    await tab.focus('#show-keypad');
    for (let i = 0; i < 20 && (await focused()) !== 'screen'; i++) {
      await tab.keyboard.down('Shift');
      await tab.keyboard.press('Tab');
      await tab.keyboard.up('Shift');
    }
    assert.strictEqual(await focused(), 'screen', 'Shift+Tab back to the screen');
    // Keys go where the focus is.
    await tab.focus('#colour');
    await tab.keyboard.press('g');
    assert.strictEqual(await tab.evaluate(() => document.getElementById('colour').value), 'green');
    assert.strictEqual(await tab.evaluate(() => window.wireframe.module.halfTyped()), false);
    // A changed link on a half-typed line: a fresh line.
    await tab.focus('#screen');
    await tab.keyboard.type('12');
    await tab.waitForFunction(() => window.wireframe.module.halfTyped(), { polling: 20 });
    await tab.evaluate(() => { location.hash = '#7,8,9'; });
    await tab.waitForFunction(() => window.wireframe.lineStarts >= 3, { polling: 20 });
    assertShows(await canvasPixels(tab, [0x33, 0xff, 0x33]),
                waiting(nativeScreen('10,20,30\n7,8,9\n', path.join(out, 'firefox-fresh'))), 'a fresh line');
    assert.deepStrictEqual(errors, [], 'errors in the page');
    await tab.close();

    // The installable page, once its service worker keeps it, loads with its server gone.
    const server = await serve(process.env.APP);
    try {
      const installed = await browser.newPage();
      await installed.setViewport({ width: 1000, height: 800 });
      await installed.goto(`http://127.0.0.1:${server.address().port}/`);
      await installed.waitForFunction(() => navigator.serviceWorker.controller !== null, { polling: 20 });
      await new Promise((resolve) => server.close(resolve));
      await installed.reload();
      await installed.waitForFunction(() => window.wireframe && window.wireframe.lineStarts >= 1, { polling: 20 });
      await installed.keyboard.type('10,20,30\n');
      await installed.waitForFunction(() => window.wireframe.lineStarts >= 2, { polling: 20 });
      assertShows(await canvasPixels(installed),  // another origin: its own colour, white
                  waiting(nativeScreen('10,20,30\n', path.join(out, 'firefox-offline'))), 'offline');
    } finally {
      server.close();
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});
