// SPDX-License-Identifier: MIT
// The page for keyboard and screen-reader users, in chromium: a documented way out of the screen
// and a walk that reaches every control and comes back; keys going where the focus is; a focus
// ring that is always seen and never covers a pixel of the screen; the live regions in the
// accessibility tree from the start; and axe-core with no violations in every state, on a
// desktop and on a phone. Environment: PAGE, WIREFRAME_NATIVE, OUT, CHROMIUM.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { pathToFileURL } = require('node:url');
const { launch, axeViolations, open, closeTab, waitForLineStarts } = require('./browser_page.js');
const { pngPixels } = require('./png_pixels.js');

const url = pathToFileURL(process.env.PAGE).href;
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// What has the focus: its id, or its place in the keypad.
const focused = (tab) => tab.evaluate(() => {
  const e = document.activeElement;
  if (!e || e === document.body) return 'body';
  if (e.closest('#keypad')) return `keypad:${[...e.parentNode.children].indexOf(e)}`;
  return e.id || e.tagName;
});
// Every control a user can reach: the bar's shown controls and the keypad's keys when shown.
const controls = (tab) => tab.evaluate(() =>
  [...document.querySelectorAll('#bar button, #bar select, #keypad button')]
    .filter((c) => c.offsetParent !== null && !c.disabled)
    .map((c) => (c.closest('#keypad') ? `keypad:${[...c.parentNode.children].indexOf(c)}` : c.id)));

// Presses `key` until the focus is on `stop` (or `limit` presses), and says where it went.
async function walk(tab, key, stop, limit = 40) {
  const seen = [];
  for (let i = 0; i < limit; i++) {
    await tab.keyboard.press(key);
    const at = await focused(tab);
    if (at === stop) return seen;
    seen.push(at);
  }
  throw new Error(`${key} never reached ${stop}: ${seen.join(' ')}`);
}

test('the page for keyboard and screen-reader users', async (t) => {
  const browser = await launch();
  try {
    await t.test('Ctrl+. leaves the screen; Tab and Shift+Tab reach every control and come back', async () => {
      for (const keypad of [false, true]) {
        const tab = await open(browser, url);
        await tab.keyboard.type('10,20,30\n');  // Copy link is there once a line was taken
        await waitForLineStarts(tab, 2);
        if (keypad) {
          await tab.click('#show-keypad');
          assert.strictEqual(await focused(tab), 'screen', 'the click gives the focus back');
        }
        // Tab is the program's key on the screen.
        await tab.keyboard.press('Tab');
        assert.strictEqual(await focused(tab), 'screen');
        await tab.keyboard.press('Escape');
        await tab.keyboard.press('Control+.');
        const first = await focused(tab);
        assert.ok((await controls(tab)).includes(first), `Ctrl+. went to ${first}`);
        const back = await walk(tab, 'Shift+Tab', 'screen');
        // Forward, on to the help's fold, the page's last control.
        await tab.keyboard.press('Control+.');
        const ahead = await walk(tab, 'Tab', 'SUMMARY');
        const reached = new Set([first, ...back, ...ahead]);
        for (const c of await controls(tab)) assert.ok(reached.has(c), `${c} was never reached (keypad ${keypad})`);
        assert.ok(![...reached].includes('typing'), 'the hidden typing field is a Tab stop on a desktop');
        // Nothing of the walk was typed: the line is Tab and Esc from the screen, and what is typed now.
        await tab.keyboard.type('1,2,3\n');
        await waitForLineStarts(tab, 3);
        await tab.waitForFunction(() => /#keys=%7BTab%7D%7BEsc%7D1,2,3%7BEnter%7D$/.test(window.wireframe.link), null,
                                  { polling: 20 });
        await closeTab(tab);
      }
    });

    await t.test('keys go where the focus is: a bar button takes Enter, the colour list its letters', async () => {
      const tab = await open(browser, url);
      await tab.keyboard.press('Control+.');
      await tab.focus('#show-keypad');
      await tab.keyboard.press('Enter');
      assert.ok(await tab.isVisible('#keypad'), 'Enter pressed the button');
      assert.strictEqual(await focused(tab), 'show-keypad', 'the focus stays where the keyboard is');
      await tab.focus('#colour');
      await tab.keyboard.press('g');
      assert.strictEqual(await tab.inputValue('#colour'), 'green');
      assert.strictEqual(await tab.evaluate(() => window.wireframe.module.halfTyped()), false, 'the program got keys');
      assert.strictEqual(await tab.evaluate(() => window.wireframe.lineStarts), 1);
      await tab.focus('#show-keypad');
      await tab.keyboard.press('Space');
      assert.ok(!(await tab.isVisible('#keypad')), 'Space pressed the button');
      // The break key ends the run from anywhere.
      await tab.keyboard.press('Control+c');
      await tab.waitForFunction(() => window.wireframe.ended, null, { polling: 20 });
      // Once the run has ended the next Tab goes to a control that shows its focus.
      await tab.focus('#screen');
      await tab.keyboard.press('Tab');
      assert.strictEqual(await focused(tab), 'run-again');
      assert.ok(await tab.evaluate(() => document.activeElement.matches(':focus-visible')));
      await closeTab(tab);
    });

    await t.test('the focus ring is seen around the screen and covers none of its pixels', async () => {
      for (const [where, options] of [['desktop', {}], ['phone', phone]]) {
        const tab = await open(browser, url, options);
        await tab.keyboard.type('3E37,0,0\n');  // "Overflow" from the first column on
        await tab.waitForFunction(() => window.wireframe.ended, null, { polling: 20 });
        await tab.keyboard.press('Control+.');
        await walk(tab, 'Shift+Tab', 'screen');
        assert.ok(await tab.evaluate(() => document.activeElement.matches(':focus-visible')), where);
        await tab.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        const dpr = options.deviceScaleFactor || 1;
        const rect = await tab.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
        const shot = pngPixels(await tab.screenshot());
        const yellow = ([r, g, b]) => r > 200 && g > 150 && b < 100;
        const [x0, y0] = [Math.ceil(rect.left * dpr), Math.ceil(rect.top * dpr)];
        const [x1, y1] = [Math.floor(rect.right * dpr), Math.floor(rect.bottom * dpr)];
        let covered = 0;
        for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) if (yellow(shot.rgb(x, y))) covered++;
        assert.strictEqual(covered, 0, `${where}: the ring covers ${covered} pixels of the screen`);
        // Seen on each of the four sides, within the page.
        const band = 5 * dpr, mid = [(x0 + x1) >> 1, (y0 + y1) >> 1];
        const seen = (xs, ys) => xs.some((x) => ys.some((y) => x >= 0 && y >= 0 && x < shot.width && y < shot.height &&
                                                                 yellow(shot.rgb(x, y))));
        const range = (a, b) => Array.from({ length: b - a }, (_, i) => a + i);
        assert.ok(seen(range(x0 - band, x0), [mid[1]]), `${where}: no ring on the left`);
        assert.ok(seen(range(x1, x1 + band), [mid[1]]), `${where}: no ring on the right`);
        assert.ok(seen([mid[0]], range(y0 - band, y0)), `${where}: no ring on the top`);
        assert.ok(seen([mid[0]], range(y1, y1 + band)), `${where}: no ring at the bottom`);
        await closeTab(tab);
      }
    });

    await t.test('the live regions are in the accessibility tree from the start', async () => {
      const tab = await open(browser, url);
      const cdp = await tab.context().newCDPSession(tab);
      const { root } = await cdp.send('DOM.getDocument');
      for (const id of ['message', 'report', 'copied', 'said']) {
        const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: `#${id}` });
        const { nodes } = await cdp.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false });
        assert.ok(nodes.length && !nodes[0].ignored, `#${id} is not in the tree: ${JSON.stringify(nodes[0])}`);
      }
      for (const id of ['message', 'report', 'copied']) assert.strictEqual(await tab.textContent(`#${id}`), '', id);
      await cdp.detach();
      await closeTab(tab);
    });

    await t.test('axe-core finds nothing in any state, on a desktop and on a phone', async () => {
      for (const [where, options] of [['desktop', {}], ['phone', phone]]) {
        const tab = await open(browser, url, options);
        const check = async (state) => assert.deepStrictEqual(await axeViolations(tab), [], `${where}, ${state}`);
        await check('start');
        await tab.click('#show-keypad');
        await check(`keypad ${await tab.isVisible('#keypad') ? 'shown' : 'hidden'}`);
        await tab.click('#show-keypad');
        await check(`keypad ${await tab.isVisible('#keypad') ? 'shown' : 'hidden'}`);
        await tab.focus('#screen');
        await tab.keyboard.type('10,20,30\n');
        await waitForLineStarts(tab, 2);
        await check('picture');
        await tab.keyboard.press('Control+c');
        await tab.waitForFunction(() => window.wireframe.ended, null, { polling: 20 });
        await check('break');
        await tab.click('#run-again');
        await waitForLineStarts(tab, 3);
        await tab.keyboard.type('3E37,0,0\n');
        await tab.waitForFunction(() => window.wireframe.ended, null, { polling: 20 });
        await check('error');
        await closeTab(tab);
      }
    });
  } finally {
    await browser.close();
  }
});
