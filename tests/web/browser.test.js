// SPDX-License-Identifier: MIT
// The page in a real browser, opened from disk (file://) and from a server on 127.0.0.1: real key
// events, the canvas read back against the native screenshot, the report, the tones as the audio
// graph is asked for them, the break key during a long paste, and a page idle while it waits.
// Environment: PAGE, WIREFRAME_NATIVE, OUT, CHROMIUM.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launch, serve, nativeScreen } = require('./browser_page.js');

const page = process.env.PAGE;
const out = process.env.OUT || '/tmp/wireframe-web';
const tick = 2048 / 1193180;

// Before the page's own scripts: count the timers and animation frames it asks for, and keep
// every tone the audio graph is given.
function watchPage() {
  window.asked = { timers: 0, frames: 0 };
  for (const name of ['setTimeout', 'setInterval']) {
    const f = window[name];
    window[name] = function () { window.asked.timers++; return f.apply(this, arguments); };
  }
  const raf = window.requestAnimationFrame;
  window.requestAnimationFrame = function () { window.asked.frames++; return raf.apply(this, arguments); };
  window.tones = [];
  const start = OscillatorNode.prototype.start, stop = OscillatorNode.prototype.stop;
  OscillatorNode.prototype.start = function (when) {
    window.tones.push({ type: this.type, hz: this.frequency.value, start: when, stop: null });
    this.tone = window.tones[window.tones.length - 1];
    return start.apply(this, arguments);
  };
  OscillatorNode.prototype.stop = function (when) {
    if (this.tone && this.tone.stop === null) this.tone.stop = when;
    return stop.apply(this, arguments);
  };
}

async function open(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const tab = await context.newPage();
  await tab.addInitScript(watchPage);
  await tab.goto(url);
  await tab.waitForFunction(() => window.wireframe && window.wireframe.lineStarts >= 1);
  return tab;
}

// The canvas, read back: its size, and per pixel 0 (black), 1 (the lit colour) or 2 (else).
async function canvasPixels(tab, lit = [255, 255, 255]) {
  return tab.evaluate(async (lit) => {
    // The page draws a shown screen for the browser's next frame.
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const px = new Uint8Array(c.width * c.height);
    for (let i = 0; i < px.length; i++) {
      const r = d[4 * i], g = d[4 * i + 1], b = d[4 * i + 2];
      px[i] = r + g + b === 0 ? 0 : r === lit[0] && g === lit[1] && b === lit[2] ? 1 : 2;
    }
    return { width: c.width, height: c.height, pixels: Array.from(px) };
  }, lit);
}

// Scaled up, a canvas pixel shows the screen pixel under its centre; scaled down, it is lit
// when any screen pixel it covers is lit.
function spanOf(i, to, from) {
  if (to >= from) {
    const s = Math.min(from - 1, Math.floor((i + 0.5) * from / to));
    return [s, s + 1];
  }
  return [Math.floor(i * from / to), Math.floor((i + 1) * from / to)];
}

function assertShows(shot, lit, name) {
  let wrong = 0, first = null;
  for (let y = 0; y < shot.height; y++) {
    const [r0, r1] = spanOf(y, shot.height, 200);
    for (let x = 0; x < shot.width; x++) {
      const [c0, c1] = spanOf(x, shot.width, 640);
      let want = 0;
      for (let r = r0; r < r1 && !want; r++) for (let c = c0; c < c1 && !want; c++) want = lit[r][c] ? 1 : 0;
      if (shot.pixels[y * shot.width + x] !== want) {
        wrong++;
        first = first || `(${x},${y})`;
      }
    }
  }
  assert.strictEqual(wrong, 0, `${name}: ${wrong} canvas pixels differ from the native screenshot, first at ${first}`);
}

// The screen while the program waits at the start of a line: the native screenshot (which
// never shows the waiting cursor) with the cursor's block in the cell after the prompt.
function waiting(lit, row = 1, column = 30) {
  for (let y = 8 * (row - 1); y < 8 * row; y++)
    for (let x = 8 * (column - 1); x < 8 * column; x++) lit[y][x] = !lit[y][x];
  return lit;
}

const waitForLineStarts = (tab, n) =>
  tab.waitForFunction((n) => window.wireframe.lineStarts >= n, n, { polling: 20 });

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
        await tab.context().close();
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
      await tab.context().close();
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
      await tab.context().close();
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
      await tab.context().close();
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
      await tab.context().close();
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
      await tab.context().close();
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
      await tab.context().close();
    });
  } finally {
    server.close();
    await browser.close();
  }
});
