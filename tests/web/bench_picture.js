// SPDX-License-Identifier: MIT
// One picture in the browser beside the native one: the page's program in chromium, timed in the
// page with performance.now() over many pictures, and the native exact picture of the viewer's
// benchmark (bench/viewer_picture_bench.cpp) in the same run, over the same 64 angle triples.
// Usage: node bench_picture.js PAGE VIEWER_BENCH [pictures]
'use strict';
const { execFileSync } = require('node:child_process');
const { pathToFileURL } = require('node:url');
const { launch } = require('./browser_page.js');

const [page, viewerBench, count = '3200'] = process.argv.slice(2);
// Runs of each kind, the best taken: enough that a run slowed by the machine is not the best.
const runs = 10;

// The native benchmark's triples: (0, 0, 0), then whole numbers from -300 to 300 by its
// generator.
function angleTriples() {
  const out = [[0, 0, 0]];
  let state = 12345;
  for (let i = 1; i < 64; i++) {
    const t = [];
    for (let k = 0; k < 3; k++) {
      state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
      t.push(((state >>> 16) % 601) - 300);
    }
    out.push(t);
  }
  return out;
}

// Per picture, in microseconds: runs of the page's program (with a host that shows nothing)
// that type `pictures` lines of angles, less runs that type as many lines of the same text that
// are refused (their commas made semicolons), so that what is left is the picture.
async function timeInPage(lines, pictures, runs) {
  const quiet = { show() {}, startTone() {}, toneMsLeft() { return 0; }, silence() {} };
  const program = await createWireframe({ host: quiet });  // eslint-disable-line no-undef
  const typed = [];
  for (let i = 0; i < pictures; i++) typed.push(lines[i % lines.length]);
  const pictureText = typed.join('\n') + '\n';
  const refusedText = pictureText.replace(/,/g, ';');
  async function run(text) {
    const t0 = performance.now();
    const ended = program.run();
    program.typeText(text);
    program.endInput();
    await ended;
    return performance.now() - t0;
  }
  await run(pictureText);  // warm-up
  let best = Infinity, typing = Infinity;
  for (let i = 0; i < runs; i++) {
    best = Math.min(best, await run(pictureText));
    typing = Math.min(typing, await run(refusedText));
  }
  return { line: (1000 * best) / pictures, picture: (1000 * (best - typing)) / pictures };
}

function nativeMicroseconds() {
  // A counter that is the same in every repetition (the fallbacks, 0) has a coefficient of
  // variation of 0/0, which the benchmark library writes as NaN: not JSON, so read it as null.
  const out = execFileSync(viewerBench,
                           ['--benchmark_filter=^BM_ExactPicture$', '--benchmark_format=json',
                            `--benchmark_repetitions=${runs}`],
                           { encoding: 'utf8' });
  const json = JSON.parse(out.replace(/\bNaN\b/g, 'null'));
  const repetitions = json.benchmarks.filter((b) => b.run_type === 'iteration');
  const unit = { ns: 1e-3, us: 1, ms: 1e3 };
  return Math.min(...repetitions.map((b) => b.real_time * unit[b.time_unit]));
}

(async () => {
  const browser = await launch();
  try {
    const tab = await browser.newPage();
    await tab.goto(pathToFileURL(page).href);
    await tab.waitForFunction(() => window.wireframe && window.wireframe.module);
    const lines = angleTriples().map((t) => t.join(','));
    const native = nativeMicroseconds();
    const web = await tab.evaluate(
        `(${timeInPage})(${JSON.stringify(lines)}, ${Number(count)}, ${runs})`);
    console.log(`One picture over 64 angle triples (best of ${runs} runs of ${count} pictures):`);
    console.log(`  native exact picture (BM_ExactPicture)      ${native.toFixed(1).padStart(7)} us`);
    console.log(`  the page's program in chromium, picture     ${web.picture.toFixed(1).padStart(7)} us` +
                `   ${(web.picture / native).toFixed(2)} x native`);
    console.log(`  the same, with the line typed and checked   ${web.line.toFixed(1).padStart(7)} us`);
  } finally {
    await browser.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
