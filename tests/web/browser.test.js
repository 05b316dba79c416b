// SPDX-License-Identifier: MIT
// The page in a real browser, opened from disk (file://) and from a server on 127.0.0.1: real key
// events, the canvas read back against the native screenshot, the report, the tones as the audio
// graph is asked for them (and none with the sound off), the break key during a long paste, a
// one-line paste cut to the line, and a page idle while it waits.
// Environment: PAGE, WIREFRAME_NATIVE, OUT, CHROMIUM.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launch, serve, nativeScreen, open, closeTab, canvasPixels, assertShows, waiting, waitForLineStarts } =
  require('./browser_page.js');

const page = process.env.PAGE;
const out = process.env.OUT || '/tmp/wireframe-web';
const tick = 2048 / 1193180;


test('the page in a browser', async (t) => {
  const browser = await launch();
  const server = await serve(path.dirname(page));
  const urls = {
    'file://': pathToFileURL(page).href,
    'http://127.0.0.1': `http://127.0.0.1:${server.address().port}/${path.basename(page)}`,
  };
  try {
    for (const [where, url] of Object.entries(urls)) {
      await t.test(`${where}: typed angles draw the native picture`, async () => {
        const tab = await open(browser, url);
        await tab.keyboard.type('10,20,30');
        await tab.keyboard.press('Enter');
        await waitForLineStarts(tab, 2);
        const shot = await canvasPixels(tab);
        assert.ok(shot.width >= 640 && shot.height >= 480, `canvas ${shot.width} x ${shot.height}`);
        assert.ok(Math.abs(shot.width / shot.height - 4 / 3) < 0.01, 'the screen is shown 4:3');
        assertShows(shot, waiting(nativeScreen('10,20,30\n', path.join(out, 'browser-picture'))), where);
        await closeTab(tab);
      });
    }

    await t.test('a small window still shows every line; a larger one redraws sharp', async () => {
      const tab = await open(browser, urls['file://']);
      await tab.keyboard.type('45,90,135\n');
      await waitForLineStarts(tab, 2);
      const lit = waiting(nativeScreen('45,90,135\n', path.join(out, 'browser-sizes')));
      for (const [w, h] of [[400, 420], [1400, 1000]]) {
        // The canvas is redrawn as soon as it takes its new size.
        const before = await tab.evaluate(() => document.getElementById('screen').width);
        await tab.setViewportSize({ width: w, height: h });
        await tab.waitForFunction((before) => document.getElementById('screen').width !== before,
                                  before, { polling: 20 });
        assertShows(await canvasPixels(tab), lit, `${w} x ${h}`);
      }
      // The colours of --colour.
      for (const [name, rgb] of [['green', [0x33, 0xff, 0x33]], ['amber', [0xff, 0xb0, 0x00]]]) {
        await tab.selectOption('#colour', name);
        assertShows(await canvasPixels(tab, rgb), lit, name);
      }
      await closeTab(tab);
    });

    await t.test('the screenshot button saves the screen as shown, as a PNG', async () => {
      const tab = await open(browser, urls['file://']);
      const canvas = await tab.evaluate(() => [document.getElementById('screen').width,
                                               document.getElementById('screen').height]);
      const [download] = await Promise.all([tab.waitForEvent('download'), tab.click('#screenshot')]);
      assert.match(download.suggestedFilename(), /^wireframe-\d{8}-\d{6}\.png$/);
      const png = require('node:fs').readFileSync(await download.path());
      assert.strictEqual(png.subarray(1, 4).toString(), 'PNG');
      assert.deepStrictEqual([png.readUInt32BE(16), png.readUInt32BE(20)], canvas);
      await closeTab(tab);
    });

    await t.test('text composed before the program has loaded is no one\'s', async () => {
      // The device keyboard's field may end a composition while the page is still loading: that
      // text is neither an error nor typed into the run that starts.
      const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
      const tab = await context.newPage();
      tab.errors = [];
      tab.on('pageerror', (e) => tab.errors.push(String(e)));
      await tab.addInitScript(() => document.addEventListener('DOMContentLoaded', () =>
        document.getElementById('typing').dispatchEvent(
          new CompositionEvent('compositionend', { data: '12', bubbles: true }))));
      await tab.goto(urls['file://']);
      await tab.waitForFunction(() => window.wireframe && window.wireframe.lineStarts >= 1);
      await tab.keyboard.type('10,20,30\n');
      await waitForLineStarts(tab, 2);
      assertShows(await canvasPixels(tab), waiting(nativeScreen('10,20,30\n', path.join(out, 'browser-composed'))),
                  'the picture after a composition while loading');
      assert.deepStrictEqual(tab.errors, []);
      await context.close();
    });

    await t.test('a run-time error: the report under the final screen, and run again', async () => {
      const tab = await open(browser, urls['file://']);
      await tab.keyboard.type('3E37,0,0\n');
      await tab.waitForFunction(() => window.wireframe.ended, null, { polling: 20 });
      assert.strictEqual(await tab.textContent('#report'), 'Overflow in line 220');
      assert.deepStrictEqual(await tab.evaluate(() => window.wireframe.ended),
                             { kind: 'error', status: 3, report: 'Overflow in line 220' });
      assertShows(await canvasPixels(tab), nativeScreen('3E37,0,0\n', path.join(out, 'browser-error')),
                  'the error');
      assert.ok(await tab.isVisible('#run-again'));
      await tab.click('#run-again');
      await waitForLineStarts(tab, 2);
      assert.strictEqual(await tab.textContent('#report'), '');
      assert.ok(!(await tab.isVisible('#run-again')));
      await closeTab(tab);
    });

    await t.test('refused keys and the bell sound their tones', async () => {
      const tab = await open(browser, urls['file://']);
      await tab.keyboard.press('1');
      await tab.keyboard.press('ArrowUp');
      await tab.keyboard.press('Control+g');
      await tab.waitForFunction(() => window.tones.length >= 3 && window.tones.every((t) => t.stop !== null),
                                null, { polling: 20 });
      await tab.waitForTimeout(400);
      const tones = await tab.evaluate(() => window.tones);
      assert.deepStrictEqual(tones.map((t) => [t.type, t.hz]),
                             [['square', 1000], ['square', 500], ['square', 800]]);
      const lengths = tones.map((t) => t.stop - t.start);
      for (const [got, ticks] of lengths.map((l, i) => [l, [32, 32, 128][i]]))
        assert.ok(Math.abs(got - ticks * tick) < 1e-6, `a tone of ${got} s for ${ticks} ticks`);
      // The second tone of the error tone follows the first.
      assert.ok(tones[1].start >= tones[0].stop - 0.005, 'the error tone\'s halves overlap');
      await closeTab(tab);
    });

    await t.test('the break key during a long paste ends the run at once', async () => {
      const tab = await open(browser, urls['file://']);
      await tab.evaluate(() => {
        const lines = [];
        for (let i = 0; i < 100000; i++) lines.push(`${i % 255},${(3 * i) % 255},${(7 * i) % 255}`);
        const data = new DataTransfer();
        data.setData('text/plain', lines.join('\n') + '\n');
        document.getElementById('screen').dispatchEvent(
          new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
      });
      await waitForLineStarts(tab, 20);
      const pressed = Date.now();
      await tab.keyboard.press('Control+c');
      await tab.waitForFunction(() => window.wireframe.ended, null, { polling: 10 });
      const took = Date.now() - pressed;
      const state = await tab.evaluate(() => ({ end: window.wireframe.ended, lines: window.wireframe.lineStarts,
                                                report: document.getElementById('report').textContent }));
      assert.strictEqual(state.end.kind, 'break_key');
      assert.strictEqual(state.report, '*Break*');
      assert.ok(state.lines < 100000, `all ${state.lines} pictures were drawn first`);
      assert.ok(took < 1000, `the run ended ${took} ms after the break key`);
      await closeTab(tab);
    });

    await t.test('the page is idle while it waits for a key', async () => {
      const tab = await open(browser, urls['file://']);
      await tab.keyboard.type('10,20,30\n');
      await waitForLineStarts(tab, 2);
      const cdp = await tab.context().newCDPSession(tab);
      await cdp.send('Performance.enable');
      const before = await tab.evaluate(() => ({ ...window.asked }));
      const m0 = await cdp.send('Performance.getMetrics');
      await new Promise((r) => setTimeout(r, 1500));
      const m1 = await cdp.send('Performance.getMetrics');
      const after = await tab.evaluate(() => ({ ...window.asked }));
      assert.deepStrictEqual(after, before, 'timers or animation frames were asked for while waiting');
      const metric = (m, name) => m.metrics.find((x) => x.name === name).value;
      const busy = metric(m1, 'TaskDuration') - metric(m0, 'TaskDuration');
      assert.ok(busy < 0.1, `the page worked ${busy} s of 1.5 s while waiting`);
      await closeTab(tab);
    });
    await t.test('keys typed after choosing a colour reach the program; the colour is kept', async () => {
      const tab = await open(browser, urls['http://127.0.0.1']);
      await tab.selectOption('#colour', 'green');
      await tab.keyboard.type('10,20,30\n');
      await waitForLineStarts(tab, 2);
      const green = [0x33, 0xff, 0x33];
      const lit = waiting(nativeScreen('10,20,30\n', path.join(out, 'browser-colour')));
      assertShows(await canvasPixels(tab, green), lit, 'typed after the colour');
      // The colour, and nothing else, is what the page keeps.
      assert.deepStrictEqual(await tab.evaluate(() => ({ ...localStorage })), { 'wireframe.colour': 'green' });
      await tab.reload();
      await waitForLineStarts(tab, 1);
      assert.strictEqual(await tab.inputValue('#colour'), 'green');
      await tab.keyboard.type('10,20,30\n');
      await waitForLineStarts(tab, 2);
      assertShows(await canvasPixels(tab, green), lit, 'the kept colour');
      await closeTab(tab);
    });

    await t.test('a very short window and then a tall one: the screen is 4:3 again', async () => {
      const tab = await open(browser, urls['file://']);
      const size = () => tab.evaluate(() => [document.getElementById('screen').width,
                                             document.getElementById('screen').height]);
      const tall = await size();
      await tab.setViewportSize({ width: 1000, height: 60 });
      await tab.waitForFunction((w) => document.getElementById('screen').width !== w, tall[0], { polling: 20 });
      await tab.setViewportSize({ width: 1000, height: 800 });
      await tab.waitForFunction((w) => document.getElementById('screen').width === w, tall[0], { polling: 20 });
      assert.deepStrictEqual(await size(), tall);
      assert.ok(Math.abs(tall[0] / tall[1] - 4 / 3) < 0.01, `the screen is ${tall[0]} x ${tall[1]}`);
      await closeTab(tab);
    });

    await t.test('70,000 pasted keys: the queue keeps 64 Ki of them and sounds the error tone', async () => {
      const tab = await open(browser, urls['file://']);
      await tab.click('#screen');  // the user's first click lets the page sound
      await tab.evaluate(() => {
        const data = new DataTransfer();
        data.setData('text/plain', '1,2,3\n'.repeat(11667));  // 70,002 keys
        document.getElementById('screen').dispatchEvent(
          new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
      });
      // 65,536 keys are 10,922 lines and "1,2," of the next.
      await waitForLineStarts(tab, 1 + 10922);
      const bound = await tab.evaluate(async () => {
        await new Promise((r) => setTimeout(r, 300));
        return { lines: window.wireframe.lineStarts, dropped: window.wireframe.dropped,
                 tones: window.tones.map((t) => [t.hz, Math.round((t.stop - t.start) * 1193180 / 2048)]) };
      });
      assert.deepStrictEqual(bound, { lines: 1 + 10922, dropped: 1, tones: [[1000, 32], [500, 32]] });
      await tab.keyboard.type('\n');
      await waitForLineStarts(tab, 2 + 10922);
      // The line the bound cut is the one taken (and its empty third number a zero).
      await tab.waitForFunction(() => /#1,2,$/.test(window.wireframe.link), null, { polling: 20 });
      await closeTab(tab);
    });

    await t.test('a one-line paste past what the line takes: cut before typing, with one tone', async () => {
      const tab = await open(browser, urls['file://']);
      await tab.click('#screen');  // the user's first click lets the page sound
      await tab.evaluate(() => {
        const data = new DataTransfer();
        data.setData('text/plain', '1'.repeat(1 << 20));
        document.getElementById('screen').dispatchEvent(
          new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
      });
      // The 255 characters the line takes are typed, and the rest is dropped with one error tone.
      await tab.waitForFunction(() => window.wireframe.dropped === 1 && window.tones.length >= 2, null, { polling: 20 });
      await tab.keyboard.press('Enter');
      await waitForLineStarts(tab, 2);
      const tones = await tab.evaluate(() => window.tones.map((t) => [t.hz, Math.round((t.stop - t.start) * 1193180 / 2048)]));
      assert.deepStrictEqual(tones, [[1000, 32], [500, 32]]);
      const shown = await tab.evaluate(() => window.wireframe.module.screenText());
      assert.strictEqual((shown.match(/1/g) || []).length, 255, 'the line holds 255 ones');
      await closeTab(tab);
    });

    await t.test('sound off in the bar: no tone sounds; remembered', async () => {
      const tab = await open(browser, urls['http://127.0.0.1']);
      await tab.click('#sound');
      assert.strictEqual(await tab.getAttribute('#sound', 'aria-pressed'), 'false');
      await tab.keyboard.press('ArrowUp');
      await tab.keyboard.press('Control+g');
      await tab.keyboard.type('10,20,30\n');
      await waitForLineStarts(tab, 2);
      assert.deepStrictEqual(await tab.evaluate(() => window.tones), [], 'tones sounded with the sound off');
      assert.deepStrictEqual(await tab.evaluate(() => ({ ...localStorage })), { 'wireframe.sound': 'off' });
      await tab.reload();
      await waitForLineStarts(tab, 1);
      assert.strictEqual(await tab.getAttribute('#sound', 'aria-pressed'), 'false');
      await tab.keyboard.press('ArrowUp');
      await tab.click('#sound');
      await tab.keyboard.press('ArrowUp');
      await tab.waitForFunction(() => window.tones.length === 2, null, { polling: 20 });
      assert.deepStrictEqual(await tab.evaluate(() => ({ ...localStorage })), {});
      await closeTab(tab);
    });

  } finally {
    server.close();
    await browser.close();
  }
});
