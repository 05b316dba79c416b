// SPDX-License-Identifier: MIT
// The page's links and what a screen reader is given: a link that types a line or a key script,
// a bad one refused with the native program's message, "Copy link" and its round trip; the
// screen's text rows as the native --text gives them, the canvas named by its angles, and
// axe-core's checks with no violations. Environment: PAGE, WIREFRAME_NATIVE, OUT, CHROMIUM.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launch, serve, nativeScreen, nativeRun, open, closeTab, canvasPixels, assertShows, waiting,
        waitForLineStarts } = require('./browser_page.js');

const page = process.env.PAGE;
const out = process.env.OUT || '/tmp/wireframe-web';
const fileUrl = pathToFileURL(page).href;

// The rows the live region holds, as the native program's --text prints them.
const nativeText = (script, name) => nativeRun(script, path.join(out, name)).text.replace(/\n$/, '');
const liveText = (tab) => tab.textContent('#screen-text');
// Waits until the live region has been told a screen with `text` in it.
const waitForLive = (tab, text) =>
  tab.waitForFunction((text) => document.getElementById('screen-text').textContent.includes(text), text,
                      { polling: 20 });

async function axeViolations(tab) {
  await tab.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const result = await tab.evaluate(() => window.axe.run(document));
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

test('links and screen readers', async (t) => {
  const browser = await launch();
  const server = await serve(path.dirname(page));
  const httpUrl = `http://127.0.0.1:${server.address().port}/${path.basename(page)}`;
  try {
    await t.test('a link of a line shows its picture without typing; one of a key script too', async () => {
      for (const [fragment, script] of [['#10,20,30', '10,20,30\n'],
                                        ['#keys=1,2,3%0A45,90,135{Left}{Bksp}4%0A', '1,2,3\n45,90,135{Left}{Bksp}4\n']]) {
        const tab = await open(browser, fileUrl + fragment);
        await waitForLineStarts(tab, script.split('\n').length);
        assertShows(await canvasPixels(tab), waiting(nativeScreen(script, path.join(out, 'link-picture'))), fragment);
        assert.strictEqual(await tab.textContent('#message'), '');
        await closeTab(tab);
      }
    });

    await t.test('a link that is no key script is refused with the native message; nothing is typed', async () => {
      const cases = [
        ['keys=1{Foo}', '1{Foo}'],              // an unknown key name
        ['keys=12{Left', '12{Left'],            // an unclosed brace
        ['1%E9,2,3', Buffer.from('1\xe9,2,3\n', 'latin1')],  // a byte that is not ASCII
        ['keys=%07', '\x07'],                   // a control character
      ];
      for (const [fragment, script] of cases) {
        const tab = await open(browser, `${fileUrl}#${fragment}`);
        const bad = nativeRun(script, path.join(out, 'link-bad'));
        const want = bad.stderr.replace(`the key script ${bad.keys}`, 'the key script in the link');
        assert.match(want, /^wireframe: the key script in the link, line 1, column \d+: /);
        assert.strictEqual(await tab.textContent('#message'), want, fragment);
        // The page waits at its prompt as usual.
        await tab.keyboard.type('10,20,30\n');
        await waitForLineStarts(tab, 2);
        assert.strictEqual(await tab.evaluate(() => window.wireframe.lineStarts), 2);
        await closeTab(tab);
      }
    });

    await t.test('markup in a link is typed as keys, never put into the page', async () => {
      const tab = await open(browser, `${fileUrl}#<img src=x onerror="window.ran=1">`);
      await waitForLineStarts(tab, 2);
      await waitForLive(tab, '?Redo from start');
      assert.strictEqual(await tab.evaluate(() => [document.images.length, window.ran]).then(JSON.stringify),
                         JSON.stringify([0, null]));
      assert.strictEqual(await liveText(tab), nativeText('<img src=x onerror="window.ran=1">\n', 'link-markup'));
      await closeTab(tab);
    });

    await t.test('Copy link gives the last line taken, and the link shows that picture', async () => {
      const tab = await open(browser, httpUrl, { permissions: ['clipboard-read', 'clipboard-write'] });
      assert.ok(await tab.isDisabled('#copy-link'), 'a link before any line was taken');
      const typed = [['10,20,30\n', `${httpUrl}#10,20,30`],
                     ['abc\n', `${httpUrl}#10,20,30`],  // refused: the link stays
                     ['1,2,4{Bksp}3\n', `${httpUrl}#keys=1,2,4%7BBksp%7D3%7BEnter%7D`]];
      let lines = 1;
      for (const [keys, link] of typed) {
        for (const part of keys.split(/(\{Bksp\})/))
          if (part === '{Bksp}') await tab.keyboard.press('Backspace');
          else await tab.keyboard.type(part);
        await waitForLineStarts(tab, ++lines);
        await tab.click('#copy-link');
        await tab.waitForFunction(() => document.getElementById('copied').textContent, null, { polling: 20 });
        assert.strictEqual(await tab.evaluate(() => navigator.clipboard.readText()), link, keys);
        assert.strictEqual(await tab.evaluate(() => document.activeElement.id), 'screen', 'the focus is back');
        await tab.evaluate(() => { document.getElementById('copied').textContent = ''; });
      }
      const again = await open(browser, typed[2][1]);
      await waitForLineStarts(again, 2);
      assertShows(await canvasPixels(again), waiting(nativeScreen('1,2,3\n', path.join(out, 'link-copied'))),
                  'the copied link');
      await closeTab(again);
      await closeTab(tab);
    });

    await t.test('the live region holds the screen\'s rows; the canvas is named by its angles', async () => {
      const tab = await open(browser, fileUrl);
      assert.deepStrictEqual(await axeViolations(tab), [], 'axe at the start');
      await waitForLive(tab, 'INPUT');
      assert.strictEqual(await liveText(tab), nativeText('', 'live-start').replace(/\n\*Break\*.*/s, ''));
      assert.strictEqual(await tab.getAttribute('#screen-text', 'aria-live'), 'polite');
      assert.strictEqual(await tab.getAttribute('#screen', 'role'), 'img');
      for (const [keys, script, label] of [
        ['abc\n', 'abc\n', /the prompt/],
        ['45,90,135\n', 'abc\n45,90,135\n', /angles 45,90,135$/],
        ['3E37,0,0\n', 'abc\n45,90,135\n3E37,0,0\n', /angles 45,90,135$/],
      ]) {
        await tab.keyboard.type(keys);
        await tab.waitForFunction((script) => window.wireframe.lineStarts === script.split('\n').length ||
                                              window.wireframe.ended, script, { polling: 20 });
        const want = nativeText(script, 'live');
        // Told for the browser's next frame.
        await tab.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        assert.strictEqual(await liveText(tab), want, keys);
        assert.match(await tab.getAttribute('#screen', 'aria-label'), label);
      }
      assert.match(await liveText(tab), /Overflow in line 220/);
      assert.deepStrictEqual(await axeViolations(tab), [], 'axe after the error');
      await closeTab(tab);
    });
  } finally {
    server.close();
    await browser.close();
  }
});
