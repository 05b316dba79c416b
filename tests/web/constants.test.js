// SPDX-License-Identifier: MIT
// The page's script keeps copies of a few of the program's constants (the screen's size and
// layout, the lit colours, the tone tick, the moment a line starts, the line's length), which it needs before the
// program is there to ask. Each copy must equal the C++ constant it stands for.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');

const root = path.join(__dirname, '..', '..');
const read = (file) => fs.readFileSync(path.join(root, file), 'utf8');
const page = read('app/web/page.js');
const runtime = read('src/platform/web/page_runtime.js');

// The number a script assigns to `name` (`var NAME = 123` or `NAME = 123` in a var list).
function jsNumber(source, name) {
  const m = source.match(new RegExp(`\\b${name} = ([0-9]+(?: / [0-9]+)?)[,;]`));
  assert.ok(m, `${name} is not given a number`);
  return m[1].split(' / ').map(Number).reduce((a, b) => a / b);
}
// The value of a C++ `inline constexpr TYPE name = VALUE;`.
function cppNumber(source, name) {
  const m = source.match(new RegExp(`\\b${name} = ([0-9.]+(?: / [0-9.]+)?);`));
  assert.ok(m, `${name} is not given a number`);
  return m[1].split(' / ').map(Number).reduce((a, b) => a / b);
}

test('the screen size and the frame layout', () => {
  const frame = read('src/machine/frame.hpp');
  assert.strictEqual(jsNumber(page, 'SCREEN_W'), cppNumber(frame, 'screen_width'));
  assert.strictEqual(jsNumber(page, 'SCREEN_H'), cppNumber(frame, 'screen_height'));
  assert.strictEqual(jsNumber(page, 'FRAME_BYTES'), cppNumber(frame, 'frame_bytes'));
  assert.strictEqual(jsNumber(runtime, 'FRAME_BYTES'), cppNumber(frame, 'frame_bytes'));
  assert.strictEqual(jsNumber(runtime, 'ROW_BYTES'), cppNumber(frame, 'row_bytes'));
  assert.strictEqual(jsNumber(runtime, 'BANK_BYTES'), cppNumber(frame, 'bank_bytes'));
  assert.strictEqual(jsNumber(runtime, 'COLUMNS'), cppNumber(read('src/graphics/screen.hpp'), 'max_text_columns'));
});

test('the lit colours, as the canvas words the page writes (alpha, blue, green, red)', () => {
  const table = read('src/platform/files/lit_colour.hpp');
  const cpp = {};
  for (const m of table.matchAll(/"(\w+)", \{(0x[0-9A-Fa-f]{2}), (0x[0-9A-Fa-f]{2}), (0x[0-9A-Fa-f]{2})\}/g))
    cpp[m[1]] = (0xff000000 | (Number(m[4]) << 16) | (Number(m[3]) << 8) | Number(m[2])) >>> 0;
  const js = page.match(/var COLOURS = (\{[^}]*\})/);
  assert.ok(js, 'no COLOURS table in the page');
  const words = Function(`return ${js[1]};`)();
  assert.deepStrictEqual(Object.keys(words).sort(), Object.keys(cpp).sort());
  for (const name of Object.keys(cpp)) assert.strictEqual(words[name] >>> 0, cpp[name], name);
});

test('the most characters the line editor takes, to which a paste is cut', () => {
  assert.strictEqual(jsNumber(runtime, 'LINE_KEYS'), cppNumber(read('src/console/edit_line.hpp'), 'max_line_length'));
});

test('the tone tick and the moment a line starts', () => {
  assert.strictEqual(jsNumber(page, 'TICK_SECONDS'), cppNumber(read('src/machine/speaker.hpp'), 'tone_tick_seconds'));
  const moments = read('src/machine/display.hpp').match(/enum class ShowMoment \{([^}]*)\}/);
  assert.ok(moments, 'no ShowMoment');
  const names = [...moments[1].matchAll(/^\s*(\w+),/gm)].map((m) => m[1]);
  assert.strictEqual(jsNumber(page, 'LINE_START_MOMENT'), names.indexOf('line_start'));
});
