// SPDX-License-Identifier: MIT
// The page in a second engine: Debian's Firefox, driven by puppeteer-core over WebDriver BiDi.
// Angles typed with real key events draw the native picture, and the page has no errors.
// Environment: PAGE, WIREFRAME_NATIVE, OUT, FIREFOX.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { nativeScreen, canvasPixels, assertShows, waiting } = require('./browser_page.js');

const page = process.env.PAGE;
const out = process.env.OUT || '/tmp/wireframe-web';

function puppeteer() {
  try {
    return require('puppeteer-core');
  } catch (e) {
    throw new Error('puppeteer-core is missing: run `npm ci` in tests/web');
  }
}

test('the page in Firefox: typed angles draw the native picture', async () => {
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
    assert.deepStrictEqual(errors, [], 'errors in the page');
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});
