// SPDX-License-Identifier: MIT
// The page on a phone (390 x 844, touch only): the keypad typed by taps, the device's keyboard
// through the hidden field's input events, a layout that needs no scrolling, upright and held
// sideways, with controls for fingers, and full screen with the keypad; and a short desktop
// window with the keypad shown. Environment: PAGE, WIREFRAME_NATIVE, OUT, CHROMIUM.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launch, nativeScreen, open, closeTab, canvasPixels, assertShows, waiting, waitForLineStarts } =
  require('./browser_page.js');

const page = process.env.PAGE;
const out = process.env.OUT || '/tmp/wireframe-web';
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

// Taps the keypad's keys for text, {Name} standing for a named key.
async function tapKeys(tab, text) {
  const codes = { ',': 'Comma', '.': 'Period', '-': 'Minus', '+': 'Equal', E: 'KeyE', '{Enter}': 'Enter',
                  '{Bksp}': 'Backspace', '{Left}': 'ArrowLeft' };
  for (const key of text.match(/\{\w+\}|./g)) {
    const code = codes[key] || `Digit${key}`;
    await tab.tap(`#keypad button[data-code="${code}"]:not([data-ctrl])`);
  }
}

// Every key and bar control at least 44 x 44 CSS pixels, its label inside it.
async function controlsFit(tab) {
  const sizes = await tab.$$eval('#keypad button, #bar button, #bar select', (cs) => cs
    .filter((c) => c.offsetParent !== null)
    .map((c) => ({ name: c.textContent.trim().slice(0, 12), width: c.getBoundingClientRect().width,
                   height: c.getBoundingClientRect().height, fits: c.scrollWidth <= c.clientWidth })));
  for (const c of sizes) {
    assert.ok(c.width >= 44 && c.height >= 44, `${c.name}: ${c.width} x ${c.height}`);
    assert.ok(c.fits, `${c.name} overflows its key`);
  }
}

// Where the page's parts lie, and whether it scrolls.
const layout = (tab) => tab.evaluate(() => {
  const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
  return { screen: box('screen'), keypad: box('keypad'), bar: box('bar'), width: innerWidth, height: innerHeight,
           scrolls: document.scrollingElement.scrollHeight > innerHeight ||
                    document.scrollingElement.scrollWidth > innerWidth };
});

test('the page on a phone', async (t) => {
  const browser = await launch();
  try {
    const tab = await open(browser, pathToFileURL(page).href, phone);

    await t.test('upright: the screen spans the width, the keypad right under it, no scrolling', async () => {
      const l = await layout(tab);
      assert.ok(l.keypad.top - l.screen.bottom <= 12, `${l.keypad.top - l.screen.bottom} px between screen and keypad`);
      assert.ok(!l.scrolls, 'the page scrolls');
      // Less only the room of the focus ring around it.
      assert.ok(l.screen.width >= 390 - 8, `the screen is ${l.screen.width} wide`);
      assert.ok(Math.abs(l.screen.width / l.screen.height - 4 / 3) < 0.01, 'the screen is 4:3');
      assert.ok(l.keypad.top >= l.screen.bottom && l.keypad.bottom <= 844 && l.bar.bottom <= 844,
                JSON.stringify(l));
      await controlsFit(tab);
      assert.strictEqual(await tab.evaluate(() => getComputedStyle(document.documentElement).touchAction),
                         'manipulation');
      // A pinch zooms into the screen's small text: nothing forbids it.
      assert.doesNotMatch(await tab.getAttribute('meta[name=viewport]', 'content'), /user-scalable|maximum-scale/);
      assert.strictEqual(await tab.evaluate(() => getComputedStyle(document.getElementById('screen')).touchAction),
                         'auto');
    });

    await t.test('taps on the keypad type the angles', async () => {
      await tapKeys(tab, '10,20,30{Enter}');
      await waitForLineStarts(tab, 2);
      assertShows(await canvasPixels(tab), waiting(nativeScreen('10,20,30\n', path.join(out, 'phone-keypad'))),
                  'the keypad');
    });

    await t.test('a tap on the screen raises the device keyboard, whose input and composed text are typed', async () => {
      await tab.tap('#screen');
      assert.strictEqual(await tab.evaluate(() => document.activeElement.tagName), 'TEXTAREA');
      const cdp = await tab.context().newCDPSession(tab);
      await cdp.send('Input.insertText', { text: '9' });
      // A deletion from the device's keyboard is Backspace.
      await tab.evaluate(() => document.activeElement.dispatchEvent(
        new InputEvent('beforeinput', { inputType: 'deleteContentBackward', bubbles: true, cancelable: true })));
      // An input method's text is typed once, when it is composed.
      await cdp.send('Input.imeSetComposition', { text: '5', selectionStart: 1, selectionEnd: 1 });
      await cdp.send('Input.imeSetComposition', { text: '50', selectionStart: 2, selectionEnd: 2 });
      await cdp.send('Input.insertText', { text: '50' });
      await cdp.send('Input.insertText', { text: ',60,70' });
      assert.strictEqual(await tab.inputValue('#typing'), '', 'the field keeps what was typed');
      // The keypad keeps the focus where it is: the device's keyboard stays up.
      await tapKeys(tab, '{Enter}');
      assert.strictEqual(await tab.evaluate(() => document.activeElement.tagName), 'TEXTAREA');
      await waitForLineStarts(tab, 3);
      assertShows(await canvasPixels(tab),
                  waiting(nativeScreen('10,20,30\n9{Bksp}50,60,70\n', path.join(out, 'phone-field'))),
                  'the device keyboard');
      await cdp.detach();
    });

    await t.test('held sideways: the screen takes the height, the keypad beside it', async () => {
      await tab.setViewportSize({ width: 844, height: 390 });
      await tab.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().height < 400,
                                null, { polling: 20 });
      const l = await layout(tab);
      assert.ok(!l.scrolls, 'the page scrolls');
      assert.ok(l.screen.height >= 390 - 8, `the screen is ${l.screen.height} high`);
      assert.ok(Math.abs(l.screen.width / l.screen.height - 4 / 3) < 0.01, 'the screen is 4:3');
      assert.ok(l.keypad.left >= l.screen.right && l.keypad.bottom <= 390, JSON.stringify(l));
      await controlsFit(tab);
    });

    await t.test('"Link copied" is said, then cleared', async () => {
      await tab.tap('#copy-link');
      await tab.waitForFunction(() => document.getElementById('copied').textContent !== '', null, { polling: 20 });
      await tab.waitForFunction(() => document.getElementById('copied').textContent === '', null, { polling: 100 });
    });

    await t.test('full screen holds the keypad and the typing field, and typing works there', async () => {
      await tab.tap('#fullscreen');
      await tab.waitForFunction(() => document.fullscreenElement, null, { polling: 20 });
      assert.ok(await tab.evaluate(() => ['keypad', 'typing', 'screen', 'bar'].every((id) =>
        document.fullscreenElement.contains(document.getElementById(id)))), 'a part is left out of full screen');
      const lines = await tab.evaluate(() => window.wireframe.lineStarts);
      await tapKeys(tab, '7,8,');
      await tab.tap('#screen');
      assert.strictEqual(await tab.evaluate(() => document.activeElement.id), 'typing');
      const cdp = await tab.context().newCDPSession(tab);
      await cdp.send('Input.insertText', { text: '9' });
      await cdp.detach();
      await tapKeys(tab, '{Enter}');
      await waitForLineStarts(tab, lines + 1);
      assertShows(await canvasPixels(tab), waiting(nativeScreen('7,8,9\n', path.join(out, 'phone-full'))),
                  'typed in full screen');
      await tab.evaluate(() => document.exitFullscreen());
    });
    await closeTab(tab);

    await t.test('a short window with a mouse and the keypad: the screen keeps the largest 4:3 that fits', async () => {
      for (const [width, height, least] of [[844, 390, 300], [1000, 600, 420]]) {
        const desk = await open(browser, pathToFileURL(page).href, { viewport: { width, height } });
        await desk.click('#show-keypad');
        const l = await layout(desk);
        const stage = await desk.evaluate(() => document.getElementById('stage').getBoundingClientRect().toJSON());
        const fits = Math.min(stage.width - 8, (stage.height - 8) * 4 / 3);
        assert.ok(!l.scrolls, `${width} x ${height}: the page scrolls`);
        assert.ok(Math.abs(l.screen.width - fits) < 2, `${width} x ${height}: the screen ${l.screen.width} wide of ${fits}`);
        assert.ok(l.screen.height >= least, `${width} x ${height}: the screen ${l.screen.width} x ${l.screen.height}`);
        await closeTab(desk);
      }
    });
  } finally {
    await browser.close();
  }
});
