// SPDX-License-Identifier: MIT
// The page in Debian's chromium (or the one CHROMIUM names), driven by playwright-core, which
// never downloads a browser of its own. Helpers shared by the browser test and the benchmark.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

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

// A static server of one folder on 127.0.0.1, on a free port.
function serve(folder) {
  const server = http.createServer((req, res) => {
    const name = path.normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = path.join(folder, name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': file.endsWith('.html') ? 'text/html' : 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The native program's screenshot (P4 PBM) of a key script, as 640 x 200 booleans (true: lit).
function nativeScreen(script, dir) {
  fs.mkdirSync(dir, { recursive: true });
  const keys = path.join(dir, 'keys.txt');
  const shot = path.join(dir, 'native.pbm');
  fs.writeFileSync(keys, script);
  try {
    execFileSync(process.env.WIREFRAME_NATIVE, ['--display=none', `--keys=${keys}`, `--screenshot=${shot}`],
                 { stdio: 'ignore' });
  } catch (e) { /* a run-time error ends it with status 3; the image is written all the same */ }
  const body = fs.readFileSync(shot).subarray('P4\n640 200\n'.length);
  const lit = new Array(200);
  for (let y = 0; y < 200; y++) {
    lit[y] = new Array(640);
    for (let x = 0; x < 640; x++) lit[y][x] = ((body[y * 80 + (x >> 3)] >> (7 - (x & 7))) & 1) === 0;
  }
  return lit;
}

module.exports = { launch, serve, nativeScreen };
