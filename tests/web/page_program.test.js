// SPDX-License-Identifier: MIT
// The page's program against the native program: for each key script of the table, the final
// screen of the page's program (its keys pressed as a browser reports them) equals the native
// headless screenshot of the same script, and the run ends the same way.
// Environment: PAGE (the built wireframe.html), WIREFRAME_NATIVE (the native program), OUT (a
// folder for this run's files).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { programFromPage, recordingHost, typeScript } = require('./page_program.js');
const { keyPresses } = require('./key_events.js');

const page = process.env.PAGE;
const native = process.env.WIREFRAME_NATIVE;
const out = process.env.OUT || fs.mkdtempSync('/tmp/wireframe-web-');
fs.mkdirSync(out, { recursive: true });

const errorTone = [[1000, 32], [500, 32]];
const bell = [[800, 128]];
const repeat = (s, n) => Array(n).fill(s).join('');

// name, key script, the tones the run sounds (the page's speaker is asked for them).
const cases = [
  ['picture', '10,20,30\n', []],
  ['two pictures', '0,0,0\n45,90,135\n', []],
  ['editing keys', '1,2,3{Left}{Left}{Bksp}{Ins}9{End}4', []],
  ['a line mended with Insert', '10,30{Left}{Left}{Left}{Ins},20\n', []],
  ['erase keys', '12345{Left}{Left}{Ctrl+End}{Esc}7,8,9\n', []],
  ['refused keys with tones', '1{Up}{Home}{F1}{Ctrl+Left}{PgUp},2,3\n', repeat('e', 5).split('')
    .flatMap(() => errorTone)],
  ['the bell', '1{Ctrl+G},2,3', bell],
  ['overflow at the prompt', '1E39,0,0\n', []],
  ['a redo', '1,2\n1,2,3,4\nA,B,C\n', []],
  ['a run-time error', '3E37,0,0\n', []],
  ['the break key', '0,0,0\n{Break}', []],
  ['Ctrl+C', '5,5,5\n12{Ctrl+C}', []],
  ['a long line wraps and stops at 255', repeat('1', 260) + '\n', repeat('e', 5).split('')
    .flatMap(() => errorTone)],
  ['refused lines scroll the picture', '20,40,60\n' + repeat('1\n', 14), []],
];

function pbm(frame) {
  const header = Buffer.from('P4\n640 200\n');
  const body = Buffer.alloc(200 * 80);
  for (let y = 0; y < 200; y++) {
    const from = (y >> 1) * 80 + (y & 1 ? 8192 : 0);
    for (let b = 0; b < 80; b++) body[y * 80 + b] = ~frame[from + b] & 0xff;
  }
  return Buffer.concat([header, body]);
}

function runNative(name, script) {
  const dir = path.join(out, name.replace(/\W+/g, '-'));
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'keys.txt'), script);
  const shot = path.join(dir, 'native.pbm');
  let status = 0, stderr = '';
  try {
    execFileSync(native, ['--display=none', `--keys=${path.join(dir, 'keys.txt')}`,
                          `--screenshot=${shot}`], { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (e) {
    status = e.status;
    stderr = String(e.stderr);
  }
  return { dir, image: fs.readFileSync(shot), status, report: stderr.trim() };
}

test('the page program draws what the native program draws', async (t) => {
  assert.ok(page && fs.existsSync(page), `no page at ${page}`);
  assert.ok(native && fs.existsSync(native), `no native program at ${native} (build the default preset)`);
  const module = await programFromPage(page)({ host: recordingHost() });
  for (const [name, script, tones] of cases) {
    await t.test(name, async () => {
      const host = recordingHost();
      module.host = host;
      const ended = script.endsWith('{Break}') || /\{Ctrl\+C\}$/.test(script);
      const end = await typeScript(module, keyPresses(script));
      const want = runNative(name, script);
      const got = pbm(host.finalScreen(!ended && end.kind === 'break_key'));
      if (!got.equals(want.image)) fs.writeFileSync(path.join(want.dir, 'page-ACTUAL.pbm'), got);
      assert.ok(got.equals(want.image), `the final screens differ: see ${want.dir}`);
      assert.strictEqual(end.status, want.status);
      assert.strictEqual(end.report, want.report);
      assert.deepStrictEqual(host.tones, tones);
    });
  }
});

test('run again starts the program afresh from its start-up', async () => {
  const module = await programFromPage(page)({ host: recordingHost() });
  const first = recordingHost();
  module.host = first;
  assert.strictEqual((await typeScript(module, keyPresses('3E37,0,0\n'))).kind, 'error');
  const again = recordingHost();
  module.host = again;
  const end = await typeScript(module, keyPresses('10,20,30\n'));
  assert.strictEqual(end.kind, 'break_key');
  assert.ok(pbm(again.finalScreen(true)).equals(runNative('again', '10,20,30\n').image));
});

test('pasted text types its printable characters, and each line end is one Enter', async () => {
  const module = await programFromPage(page)({ host: recordingHost() });
  const host = recordingHost();
  module.host = host;
  const ended = module.run();
  // A tab and a character no PC key types are left out; CR LF and a lone CR are one Enter each.
  assert.strictEqual(module.typeText('1,2\r\n10,\t20,30\u00e9\r'), 13);
  module.endInput();
  assert.strictEqual((await ended).kind, 'break_key');
  assert.ok(pbm(host.finalScreen(true)).equals(runNative('paste', '1,2\n10,20,30\n').image));
});

test('the page is one file under 250 KB that loads nothing from elsewhere', () => {
  const html = fs.readFileSync(page, 'utf8');
  const bytes = fs.statSync(page).size;
  assert.ok(bytes < 250 * 1024, `the page is ${bytes} bytes`);
  assert.deepStrictEqual(html.match(/<(script|link|img|iframe)\b[^>]*\b(src|href)=/gi), null);
});
