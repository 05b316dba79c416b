// One picture in the browser beside the native one: the page's program in chromium, timed in the
// page with performance.now() over many pictures, and the native exact picture of the viewer's
// benchmark (bench/viewer_picture_bench.cpp) in the same run, for the same three angle sets.
// Usage: node bench_picture.js PAGE VIEWER_BENCH [pictures]
'use strict';
const { execFileSync } = require('node:child_process');
const { pathToFileURL } = require('node:url');
const { launch } = require('./browser_page.js');

const [page, viewerBench, count = '3000'] = process.argv.slice(2);
const angleSets = [[0, 0, 0], [10, 20, 30], [-100, 77, 200]];

// Per picture, in microseconds: a run of the page's program that types `pictures` lines of one
// angle set (with a host that shows nothing), less a run that types as many lines of the same
// length that are refused, so that what is left is the picture.
function timeInPage(angles, pictures) {
  return `(async () => {
    const quiet = { show() {}, startTone() {}, waitToneEnd() { return null; }, silence() {} };
    const program = await createWireframe({ host: quiet });
    const line = '${angles.join(',')}';
    const refused = line.replace(/,/g, ';');
    async function run(text) {
      const t0 = performance.now();
      const ended = program.run();
      program.typeText(text);
      program.endInput();
      await ended;
      return performance.now() - t0;
    }
    const lines = (l) => Array(${pictures}).fill(l).join('\\n') + '\\n';
    await run(lines(line));  // warm-up
    let best = Infinity, typing = Infinity;
    for (let i = 0; i < 3; i++) {
      best = Math.min(best, await run(lines(line)));
      typing = Math.min(typing, await run(lines(refused)));
    }
    return { whole: 1000 * best / ${pictures}, picture: 1000 * (best - typing) / ${pictures} };
  })()`;
}

function nativeMicroseconds() {
  const json = JSON.parse(execFileSync(viewerBench, ['--benchmark_filter=BM_ExactPicture/',
                                                     '--benchmark_format=json',
                                                     '--benchmark_min_time=0.2'], { encoding: 'utf8' }));
  return json.benchmarks.map((b) => b.real_time * { ns: 1e-3, us: 1, ms: 1e3 }[b.time_unit]);
}

(async () => {
  const browser = await launch();
  try {
    const tab = await browser.newPage();
    await tab.goto(pathToFileURL(page).href);
    await tab.waitForFunction(() => window.wireframe && window.wireframe.module);
    const native = nativeMicroseconds();
    console.log('angles          native exact   page: picture   page: line typed and drawn   ratio');
    for (let i = 0; i < angleSets.length; i++) {
      const web = await tab.evaluate(timeInPage(angleSets[i], Number(count)));
      console.log(`${angleSets[i].join(',').padEnd(14)}  ${native[i].toFixed(1).padStart(9)} us` +
                  `   ${web.picture.toFixed(1).padStart(10)} us   ${web.whole.toFixed(1).padStart(19)} us` +
                  `        ${(web.picture / native[i]).toFixed(2)}`);
    }
  } finally {
    await browser.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
