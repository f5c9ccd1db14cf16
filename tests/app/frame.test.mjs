// End-to-end checks of the page frame and the web-app files of a generated application, in headless
// Chromium against PHP's server and MariaDB. They need a full generation (the data list class, the
// include chain, the setup wizard) and the shared app harness; until those are in the build they
// skip, naming what is missing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const supportFile = path.join(root, 'tests/app/support/app.mjs');

// The harness is expected to offer generateAndServe(options) -> { url, setupUrl, signIn(page), close() }:
// a generated application (options.allowPWA), installed on the test MariaDB, served by PHP.
async function harness() {
  if (!fs.existsSync(supportFile)) return { skip: 'tests/app/support/app.mjs (the generated-app harness) is not in the build yet' };
  const mod = await import(pathToFileURL(supportFile).href);
  if (typeof mod.generateAndServe !== 'function') return { skip: 'tests/app/support/app.mjs offers no generateAndServe() yet' };
  return { mod };
}
const h = await harness();
const skip = h.skip || false;

async function browser() {
  const { chromium } = await import('playwright-core');
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu'] });
}

function watch(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  return errors;
}

test('setup wizard and a signed-in page are framed by header.php and footer.php', { skip }, async () => {
  const app = await h.mod.generateAndServe({ allowPWA: true });
  const b = await browser();
  try {
    for (const signedIn of [false, true]) {
      const page = await b.newPage();
      const errors = watch(page);
      if (signedIn) await app.signIn(page); else await page.goto(app.setupUrl);
      const r = await page.evaluate(() => ({
        config: window.Dravona && Dravona.config,
        theme: [...document.querySelectorAll('link[rel=stylesheet]')].map((l) => l.getAttribute('href')),
        scripts: [...document.querySelectorAll('script[src]')].map((s) => s.getAttribute('src')),
        container: document.querySelector('.users-area.container') !== null,
        manifest: document.querySelector('link[rel=manifest]') !== null,
      }));
      assert.ok(r.container);
      assert.equal(typeof r.config.url, 'string');
      assert.ok(r.theme.some((h) => /resources\/initializr\/css\/\w+\.css/.test(h)));
      assert.ok(r.theme.at(-1).startsWith('dynamic.css'), 'dynamic.css is the last style sheet');
      const order = ['jquery-', 'moment-with-locales', 'bootstrap.min.js', 'select2.min.js', 'nicEdit.js', 'common.js'];
      let at = -1;
      for (const s of order) { const i = r.scripts.findIndex((x) => x.includes(s)); assert.ok(i > at, s); at = i; }
      assert.equal(r.manifest, signedIn, 'the setup wizard links no manifest');
      assert.deepEqual(errors, []);
    }
  } finally { await b.close(); await app.close(); }
});

test('manifest, service worker installation and the offline page', { skip }, async () => {
  const app = await h.mod.generateAndServe({ allowPWA: true });
  const b = await browser();
  try {
    const context = await b.newContext();
    const page = await context.newPage();
    await app.signIn(page);
    const manifest = await (await page.request.get(new URL('manifest.json.php', app.url).href)).json();
    assert.equal(manifest.icons.length, 6);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    await context.setOffline(true);
    await page.goto(new URL('index.php?offline-check=1', app.url).href).catch(() => {});
    assert.ok(await page.locator('.glyphicon-cloud-download').count() === 1, 'the offline page is shown');
  } finally { await b.close(); await app.close(); }
  const off = await h.mod.generateAndServe({ allowPWA: false });
  try {
    const res = await fetch(new URL('manifest.json.php', off.url));
    assert.equal(await res.text(), '[]');
    assert.match(res.headers.get('content-type'), /application\/json/);
  } finally { await off.close(); }
});
