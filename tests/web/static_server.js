// SPDX-License-Identifier: MIT
// A static server of one folder on 127.0.0.1, for the page's tests and for trying the
// installable page (scripts/web.sh serve): files under the folder only, "/" as index.html, each
// with its content type (a service worker is taken only as JavaScript).
// Usage: node static_server.js FOLDER [PORT]
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
                '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

// Resolves with the server, listening on `port` (0: a free one).
function serve(folder, port = 0) {
  folder = path.resolve(folder);
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = path.normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith(path.sep)) name += 'index.html';
    const file = path.join(folder, name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream',
                         'cache-control': 'no-cache' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (require.main === module) {
  const [folder, port = '8080'] = process.argv.slice(2);
  if (!folder || !/^[0-9]+$/.test(port)) {
    console.error('usage: node static_server.js FOLDER [PORT]');
    process.exit(2);
  }
  serve(folder, Number(port)).then((server) => {
    console.log(`Serving ${path.resolve(folder)} on http://127.0.0.1:${server.address().port}/`);
  }, (e) => {
    console.error(`static_server: ${e.message}`);
    process.exit(1);
  });
}

module.exports = { serve };
