// SPDX-License-Identifier: MIT
// The installable page (build/web/app/) in chromium, served from 127.0.0.1: the same page as the
// single file, installable, kept by its service worker under the build's name, old builds'
// caches dropped, and working offline with the native picture; the single file registers no
// worker. Environment: PAGE, APP, WIREFRAME_NATIVE, OUT, CHROMIUM.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launch, launchPersistent, serve, nativeScreen, open, closeTab, canvasPixels, assertShows, waiting, waitForLineStarts } =
  require('./browser_page.js');

const page = process.env.PAGE;
const app = process.env.APP;
const out = process.env.OUT || '/tmp/wireframe-web';

// The page once its service worker is in charge of it.
const controlled = (tab) => tab.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
                                                 { polling: 20 });
const cacheNames = (tab) => tab.evaluate(() => caches.keys());

test('the installable page', async (t) => {
  // Served from a copy, which the case of a new build changes.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'wireframe-app-'));
  fs.cpSync(app, folder, { recursive: true });
  const browser = await launch();
  let server = await serve(folder);
  const url = `http://127.0.0.1:${server.address().port}/`;
  try {
    await t.test('its index.html is the single page with the manifest named in its head', () => {
      const single = fs.readFileSync(page, 'utf8'), index = fs.readFileSync(path.join(app, 'index.html'), 'utf8');
      const head = fs.readFileSync(path.join(__dirname, '..', '..', 'app', 'web', 'app_head.html'), 'utf8')
        .replace(/^<!-- SPDX-License-Identifier: .* -->\n/, '');
      assert.ok(index.includes(head), 'the head lines are missing');
      assert.ok(index.replace(head, '') === single, 'the page differs from the single file');
      const manifest = JSON.parse(fs.readFileSync(path.join(app, 'manifest.webmanifest'), 'utf8'));
      for (const icon of manifest.icons) {
        const png = fs.readFileSync(path.join(app, icon.src));
        assert.strictEqual(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, icon.src);
      }
    });

    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wireframe-profile-'));
    const context = await launchPersistent(profile, { viewport: { width: 1000, height: 800 } });
    const tab = context.pages()[0] || await context.newPage();
    tab.errors = [];
    tab.on('pageerror', (e) => tab.errors.push(String(e)));
    await tab.goto(url);
    await tab.waitForFunction(() => window.wireframe && window.wireframe.lineStarts >= 1);
    await controlled(tab);

    await t.test('installable, kept under the name of this build', async () => {
      const cdp = await context.newCDPSession(tab);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepStrictEqual(installabilityErrors, []);
      await cdp.detach();
      const hash = fs.readFileSync(path.join(app, 'sw.js'), 'utf8').match(/'wireframe-([0-9a-f]{16})'/)[1];
      assert.deepStrictEqual(await cacheNames(tab), [`wireframe-${hash}`]);
    });

    await t.test('offline, the page loads from its cache and draws the native picture', async () => {
      server.close();
      await context.setOffline(true);
      await tab.reload();
      await tab.waitForFunction(() => window.wireframe && window.wireframe.lineStarts >= 1);
      await tab.keyboard.type('10,20,30\n');
      await waitForLineStarts(tab, 2);
      assertShows(await canvasPixels(tab), waiting(nativeScreen('10,20,30\n', path.join(out, 'offline'))), 'offline');
      await context.setOffline(false);
    });

    await t.test('a new build replaces the cache of the last one', async () => {
      const worker = path.join(folder, 'sw.js');
      fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/'wireframe-[0-9a-f]{16}'/, "'wireframe-0123456789abcdef'"));
      server = await serve(folder, Number(new URL(url).port));
      await tab.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await tab.waitForFunction(async () => {
        const names = await caches.keys();
        return names.length === 1 && names[0] === 'wireframe-0123456789abcdef';
      }, null, { polling: 50 });
    });
    assert.deepStrictEqual(tab.errors, [], 'errors in the page');
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });

    await t.test('the single file registers no worker, served or opened from disk', async () => {
      const site = await serve(path.dirname(page));
      try {
        const single = await open(browser, `http://127.0.0.1:${site.address().port}/${path.basename(page)}`);
        assert.deepStrictEqual(await single.evaluate(() => navigator.serviceWorker.getRegistrations()
          .then((r) => r.length)), 0);
        await closeTab(single);
      } finally {
        site.close();
      }
    });
  } finally {
    server.close();
    await browser.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
