// SPDX-License-Identifier: MIT
// The page in Debian's chromium (or the one CHROMIUM names), driven by playwright-core, which
// never downloads a browser of its own. Helpers shared by the browser test and the benchmark.
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { serve } = require('./static_server.js');

function playwright() {
  try {
    return require('playwright-core');
  } catch (e) {
    throw new Error('playwright-core is missing: run `npm ci` in tests/web');
  }
}

// Flags that keep the browser from reaching out to the network at every start.
const quiet = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--disable-features=Translate'];

// The browser CHROMIUM names, else the first chromium on PATH.
function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (dir && fs.existsSync(file)) return file;
    }
  }
  throw new Error('no chromium on PATH (or set CHROMIUM)');
}

async function launch() {
  return playwright().chromium.launch({ executablePath: chromium(), headless: true, args: quiet });
}

// The native program run headless on a key script: its text rows at the end (--text), what it
// said on standard error, and the file of its key script.
function nativeRun(script, dir, options = []) {
  fs.mkdirSync(dir, { recursive: true });
  const keys = path.join(dir, 'keys.txt');
  fs.writeFileSync(keys, script);
  let text = '', stderr = '';
  try {
    text = execFileSync(process.env.WIREFRAME_NATIVE, ['--display=none', `--keys=${keys}`, '--text', ...options],
                        { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (e) {
    // A run-time error ends it with status 3, a bad script with 2; the output is written all the same.
    text = String(e.stdout);
    stderr = String(e.stderr);
  }
  return { text, stderr: stderr.trim(), keys };
}

// The native program's screenshot (P4 PBM) of a key script, as 640 x 200 booleans (true: lit).
function nativeScreen(script, dir) {
  const shot = path.join(dir, 'native.pbm');
  nativeRun(script, dir, [`--screenshot=${shot}`]);
  const body = fs.readFileSync(shot).subarray('P4\n640 200\n'.length);
  const lit = new Array(200);
  for (let y = 0; y < 200; y++) {
    lit[y] = new Array(640);
    for (let x = 0; x < 640; x++) lit[y][x] = ((body[y * 80 + (x >> 3)] >> (7 - (x & 7))) & 1) === 0;
  }
  return lit;
}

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

// A browser context with a profile of its own in `dir` (not a private one: a page can be
// installed from it).
async function launchPersistent(dir, options = {}) {
  return playwright().chromium.launchPersistentContext(dir, { executablePath: chromium(), headless: true, args: quiet,
                                                               ...options });
}

// A page in a context of its own (a desktop window unless `options` say otherwise), watched from
// before its scripts, open once the program waits for its first line. Its errors are kept.
async function open(browser, url, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 }, ...options });
  const tab = await context.newPage();
  tab.errors = [];
  tab.on('pageerror', (e) => tab.errors.push(String(e)));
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
    // As a string of digits, which crosses to the test far faster than an array of numbers.
    const px = new Uint8Array(c.width * c.height);
    for (let i = 0; i < px.length; i++) {
      const r = d[4 * i], g = d[4 * i + 1], b = d[4 * i + 2];
      px[i] = 48 + (r + g + b === 0 ? 0 : r === lit[0] && g === lit[1] && b === lit[2] ? 1 : 2);
    }
    let text = '';
    for (let i = 0; i < px.length; i += 65536) text += String.fromCharCode.apply(null, px.subarray(i, i + 65536));
    return { width: c.width, height: c.height, pixels: text };
  }, lit).then((shot) => ({ ...shot, pixels: Uint8Array.from(Buffer.from(shot.pixels, 'latin1'), (c) => c - 48) }));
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

// axe-core's violations on the page as it stands, one line each.
async function axeViolations(tab) {
  if (!(await tab.evaluate(() => !!window.axe)))
    await tab.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const result = await tab.evaluate(() => window.axe.run(document));
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// Closes a page opened by open(), which must have had no errors.
async function closeTab(tab) {
  assert.deepStrictEqual(tab.errors, [], 'errors in the page');
  await tab.context().close();
}

const waitForLineStarts = (tab, n) =>
  tab.waitForFunction((n) => window.wireframe.lineStarts >= n, n, { polling: 20 });

module.exports = { launch, launchPersistent, serve, axeViolations, nativeScreen, nativeRun, open, closeTab, canvasPixels, assertShows, waiting,
                   waitForLineStarts };
