// SPDX-License-Identifier: MIT
// The page's links and what a screen reader is given: a link that types a line or a key script
// (however long), a bad one refused with the native program's message, a changed link on a
// fresh line, "Copy link" and its round trip; what the live region tells, the screen's text rows
// as the native --text gives them, and the canvas named by what the screen shows. Environment: PAGE, WIREFRAME_NATIVE, OUT, CHROMIUM.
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

// The rows the page keeps for reading, as the native program's --text prints them, with the
// cells that are not text ('#') left out.
const nativeText = (script, name) =>
  nativeRun(script, path.join(out, name)).text.replace(/\n$/, '').split('\n')
    .map((row) => row.replace(/#/g, ' ').replace(/ +$/, '')).join('\n');
const liveText = (tab) => tab.textContent('#screen-text');
// Waits until the screen's text holds `text`.
const waitForLive = (tab, text) =>
  tab.waitForFunction((text) => document.getElementById('screen-text').textContent.includes(text), text,
                      { polling: 20 });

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

    await t.test('what is told: the new rows, the picture drawn, the error once; the rows on demand', async () => {
      const tab = await open(browser, fileUrl);
      // Every text the live regions are given, in order.
      await tab.evaluate(() => {
        window.told = [];
        for (const region of document.querySelectorAll('[aria-live], [role=status], [role=alert]'))
          new MutationObserver(() => { if (region.textContent) window.told.push(region.textContent); })
            .observe(region, { childList: true, characterData: true, subtree: true });
      });
      assert.strictEqual(await tab.getAttribute('#screen-text', 'aria-live'), null, 'the 25 rows are not live');
      assert.strictEqual(await tab.getAttribute('#screen', 'role'), 'img');
      await waitForLive(tab, 'INPUT');
      assert.strictEqual(await liveText(tab), nativeText('', 'live-start').replace(/\n\*Break\*.*/s, ''));
      const told = async () => {
        await tab.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        return tab.evaluate(() => window.told.splice(0));
      };
      for (const [keys, script, label, want] of [
        ['abc\n', 'abc\n', /the prompt for three angles$/, ['INPUT  ANY 3 ANGLES (X,Y,Z)? abc\n?Redo from start']],
        ['45,90,135\n', 'abc\n45,90,135\n', /the aircraft for the angles 45,90,135$/, ['picture for 45, 90, 135']],
        ['3E37,0,0\n', 'abc\n45,90,135\n3E37,0,0\n', /the report Overflow in line 220, for the angles 3E37,0,0$/,
         ['Overflow in line 220']],
      ]) {
        await tab.keyboard.type(keys);
        await tab.waitForFunction((script) => window.wireframe.lineStarts === script.split('\n').length ||
                                              window.wireframe.ended, script, { polling: 20 });
        assert.deepStrictEqual(await told(), want, keys);
        assert.strictEqual(await liveText(tab), nativeText(script, 'live'), keys);
        assert.match(await tab.getAttribute('#screen', 'aria-label'), label);
      }
      // The link follows the screen too: it types the line that gave the error.
      assert.strictEqual(await tab.evaluate(() => window.wireframe.link), `${fileUrl}#3E37,0,0`);
      await closeTab(tab);
    });

    await t.test('after the break key and Run again, the name and the link are the prompt\'s', async () => {
      const tab = await open(browser, fileUrl);
      await tab.keyboard.type('10,20,30\n');
      await waitForLineStarts(tab, 2);
      await tab.waitForFunction(() => /angles 10,20,30$/.test(document.getElementById('screen').ariaLabel));
      await tab.keyboard.press('Control+c');
      await tab.waitForFunction(() => window.wireframe.ended, null, { polling: 20 });
      await tab.click('#run-again');
      await tab.waitForFunction(() => window.wireframe.lineStarts >= 3 && !window.wireframe.ended);
      await tab.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      assert.match(await tab.getAttribute('#screen', 'aria-label'), /the prompt for three angles$/);
      assert.ok(await tab.isDisabled('#copy-link'), 'a link to a picture the screen no longer shows');
      assert.strictEqual(await tab.evaluate(() => window.wireframe.link), null);
      await closeTab(tab);
    });

    await t.test('a changed link starts a fresh line, and says so', async () => {
      const tab = await open(browser, fileUrl);
      await tab.keyboard.type('12');
      await tab.waitForFunction(() => window.wireframe.module.halfTyped());
      await tab.evaluate(() => { location.hash = '#7,8,9'; });
      await waitForLineStarts(tab, 2);
      assertShows(await canvasPixels(tab), waiting(nativeScreen('7,8,9\n', path.join(out, 'link-fresh'))), 'fresh');
      assert.match(await tab.textContent('#message'), /^The new link erased the line typed so far \(Esc\)/);
      // On an empty line nothing is erased, nor said.
      await tab.evaluate(() => { location.hash = '#1,2,3'; });
      await waitForLineStarts(tab, 3);
      assert.strictEqual(await tab.textContent('#message'), '');
      await closeTab(tab);
    });

    await t.test('a link with more keys than the type-ahead holds is typed to its end', async () => {
      const keys = '1,1,1%0A'.repeat(20000) + '99,98,97%0A';
      const tab = await open(browser, `${fileUrl}#keys=${keys}`);
      await waitForLineStarts(tab, 20002);
      assert.strictEqual(await tab.evaluate(() => window.wireframe.dropped), 0);
      await tab.waitForFunction(() => /#99,98,97$/.test(window.wireframe.link), null, { polling: 20 });
      assertShows(await canvasPixels(tab), waiting(nativeScreen('99,98,97\n', path.join(out, 'link-long'))), 'long');
      await closeTab(tab);
    });
  } finally {
    server.close();
    await browser.close();
  }
});
