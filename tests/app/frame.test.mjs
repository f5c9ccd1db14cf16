// End-to-end checks of the page frame and the web-app files of a generated application: PHP's
// built-in server, the test's MariaDB server and headless Chromium.
//
// The signed-in page is a page that an application's owner adds beside the generated ones
// (tests/fixtures/app/pages/owner-page.php: the library, the header, its own content, the footer),
// since the generated user-area pages come with other parts of the generator. The setup wizard is
// seen twice: before setup (its introduction) and after it (its finish page, the administrator signed
// in).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  HttpClient, completeSetup, fixtures, generateApp, launchBrowser, shareCookies, sql, startPhpServer,
  switchOffSetupCaptcha, waitUntil,
} from './support/app.mjs';
import { openToServer, startNginx } from './support/web-servers.mjs';

const ownerPage = path.join(fixtures, 'pages/owner-page.php');

// A generated fixture project with the owner page copied in, served by PHP's server, or by nginx with
// php-fpm when `nginx` is set. `setUp()` completes the setup wizard over HTTP once and returns the
// signed-in HttpClient; `dbName` is then its database.
async function serveFixture(name, { nginx = false } = {}) {
  const app = await generateApp(name);
  fs.copyFileSync(ownerPage, path.join(app.dir, 'owner-page.php'));
  switchOffSetupCaptcha(app.dir);
  const server = nginx ? await startNginx(app.dir) : await startPhpServer(app.dir);
  const url = nginx ? server.appUrl : server.url;
  const http = new HttpClient(url);
  let setup = null;
  return {
    dir: app.dir, url, http,
    href: (p) => `${url}/${p}`,
    get dbName() { return setup?.dbName; },
    // the administrator's name and password, once set up
    get account() { return setup; },
    async setUp() {
      if (!setup) setup = await completeSetup(http);
      return http;
    },
    async close() {
      await server.stop();
      if (setup) sql(`DROP DATABASE IF EXISTS \`${setup.dbName}\``);
      app.remove();
    },
  };
}

// Everything that goes wrong in a page: script errors, console errors (a failed load among them) and
// answers of 400 and above.
function watch(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
  page.on('response', (r) => { if (r.status() >= 400) errors.push(`${r.status()} ${r.url()}`); });
  return errors;
}

// What the frame put into the page, as the browser sees it.
function frameOf(page) {
  return page.evaluate(() => ({
    config: window.Dravona ? window.Dravona.config : undefined,
    sheets: [...document.querySelectorAll('link[rel=stylesheet]')].map((l) => l.getAttribute('href')),
    sheetsApplied: [...document.styleSheets].filter((s) => s.href).length,
    scripts: [...document.querySelectorAll('script[src]')].map((s) => s.getAttribute('src')),
    container: !!document.querySelector('body > .users-area.container > .main-content'),
    manifest: !!document.querySelector('link[rel=manifest]'),
    jquery: typeof window.jQuery === 'function' && typeof window.$j === 'function',
  }));
}

// Waits, on the page's own events, until the service worker of the page's scope is activated. The
// page itself need not be controlled by it: a page whose navigation was under way when the worker
// activated is left out of the worker's clients.claim() and stays uncontrolled until its next
// navigation. When the wait gives up, the error says how far the worker got.
async function workerActivated(page) {
  try {
    await page.waitForFunction(async () => {
      const worker = (await navigator.serviceWorker.ready).active;
      while (worker.state !== 'activated') {
        await new Promise((resolve) => worker.addEventListener('statechange', resolve, { once: true }));
      }
      return true;
    });
  } catch (e) {
    const state = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      const of = (w) => (w ? `${new URL(w.scriptURL).pathname} ${w.state}` : null);
      return {
        page: location.href, registration: !!reg, installing: of(reg?.installing), waiting: of(reg?.waiting),
        active: of(reg?.active), controller: of(navigator.serviceWorker.controller), caches: await caches.keys(),
      };
    }).catch((err) => `the page does not answer: ${err.message}`);
    throw new Error(`the service worker was not activated: ${JSON.stringify(state)}`, { cause: e });
  }
}

const SCRIPT_ORDER = [
  /^resources\/jquery\/js\/jquery-[\d.]+\.min\.js$/, /^resources\/moment\/moment-with-locales\.min\.js$/,
  /^resources\/initializr\/js\/vendor\/bootstrap\.min\.js$/, /^resources\/select2\/select2\.min\.js$/,
  /^nicEdit\.js$/, /^common\.js\?\d+$/, /^shortcuts\.js\?\d+$/,
];

function assertFramed(f, { url, where, userPage }) {
  assert.ok(f.container, `${where}: the header opens the users-area container and main content`);
  const { appNow, appNowAt, timestampRange, timeZone, ...config } = f.config ?? {};
  assert.deepEqual(config, { imgFolder: 'images/', url: `${url}/`, uri: '', googleAPIKey: '', appTitle: 'Frame App' },
    `${where}: Dravona.config`);
  // the application's clock, and the moments a TIMESTAMP can hold, in the application's zone
  assert.match(appNow, /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/, `${where}: the application's time`);
  assert.equal(typeof appNowAt, 'number', `${where}: when the page read it`);
  assert.equal(timestampRange?.length, 2, `${where}: the TIMESTAMP range`);
  assert.match(timeZone ?? '', /^[A-Za-z_]+(\/[A-Za-z_+-]+)*$/, `${where}: the application's zone`);
  assert.match(f.sheets[0], /^resources\/initializr\/css\/paper\.css\?/, `${where}: the theme sheet comes first`);
  assert.match(f.sheets.at(-1), /^dynamic\.css\?\d+$/, `${where}: dynamic.css is the last style sheet`);
  assert.equal(f.sheetsApplied, f.sheets.length, `${where}: every style sheet reached the browser`);
  assert.ok(f.jquery, `${where}: jQuery and $j`);
  let at = -1;
  for (const re of SCRIPT_ORDER) {
    const i = f.scripts.findIndex((s) => re.test(s));
    assert.ok(i > at, `${where}: ${re} after the scripts before it in ${f.scripts.join(', ')}`);
    at = i;
  }
  const lang = f.scripts.findIndex((s) => /^lang\.js\.php\?/.test(s));
  if (userPage) assert.ok(lang >= 0 && lang < f.scripts.findIndex((s) => s.startsWith('common.js')), `${where}: lang.js.php before common.js`);
  else assert.equal(lang, -1, `${where}: the wizard loads no translation script`);
  assert.equal(f.manifest, userPage, `${where}: a manifest link only on user pages`);
}

describe('an application that allows the web app', () => {
  let app;
  let browser;
  before(async () => {
    app = await serveFixture('frame-app');
    browser = await launchBrowser();
  });
  after(async () => { await browser?.close(); await app?.close(); });

  // An owner's page in a new page of the browser, signed in as `http`, once the service worker it
  // registers is active; the page closes at the end of test `t`. Returns the page and its errors.
  async function ownerPageWithWorker(t, http) {
    await shareCookies(http, browser.context);
    const page = await browser.context.newPage();
    t.after(() => page.close());
    const errors = watch(page);
    await page.goto(app.href('owner-page.php'));
    await workerActivated(page);
    return { page, errors };
  }

  test('the setup wizard and a signed-in page are framed by header.php and footer.php', async (t) => {
    const page = await browser.context.newPage();
    t.after(() => page.close());
    const errors = watch(page);

    // before setup: the wizard's introduction, nobody signed in
    await page.goto(app.href('setup.php'));
    await page.waitForSelector('#intro1');
    assertFramed(await frameOf(page), { url: app.url, where: 'setup.php', userPage: false });

    // after setup, in the administrator's session: the wizard's finish page and an owner's page
    const http = await app.setUp();
    await shareCookies(http, browser.context);
    const cases = [
      { path: 'setup.php?finish=1', ready: '#next-actions', userPage: false },
      { path: 'owner-page.php', ready: '#owner-content', userPage: true },
    ];
    for (const c of cases) {
      await page.goto(app.href(c.path));
      await page.waitForSelector(c.ready);
      assertFramed(await frameOf(page), { url: app.url, where: c.path, userPage: c.userPage });
    }
    // the owner's page runs signed in: its own text and the header's user bar name the administrator
    assert.equal(await page.locator('#member').textContent(), 'admin');
    assert.equal(await page.locator('.users-area nav .username').first().textContent(), 'admin');
    // the footer closes the frame: the owner's content sits inside the main content
    assert.equal(await page.locator('.users-area > .main-content #owner-content').count(), 1);
    await page.waitForLoadState('load');
    assert.deepEqual(errors, []);
  });

  test('the manifest answers JSON, the service worker installs and offline navigation shows the offline page', async (t) => {
    const http = await app.setUp();
    const m = await http.get('/manifest.json.php');
    assert.equal(m.status, 200);
    assert.match(m.headers.get('content-type'), /^application\/json/);
    const manifest = JSON.parse(m.text);
    assert.equal(manifest.name, 'Frame App');
    assert.equal(manifest.start_url, './index.php');
    assert.deepEqual(manifest.icons.map((i) => i.sizes), ['72x72', '96x96', '144x144', '192x192', '384x384', '512x512']);
    for (const icon of manifest.icons) {
      const r = await fetch(new URL(icon.src, `${app.url}/manifest.json.php`));
      assert.equal(r.status, 200, icon.src);
      assert.equal(r.headers.get('content-type'), 'image/png', icon.src);
    }

    const { page, errors } = await ownerPageWithWorker(t, http);
    // the pages opened from now on are the worker's
    await page.reload();
    await page.waitForSelector('#owner-content');
    const sw = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      const names = await caches.keys();
      const cache = await caches.open(names[0]);
      return {
        script: new URL(reg.active.scriptURL).pathname, state: reg.active.state, names,
        controller: navigator.serviceWorker.controller && new URL(navigator.serviceWorker.controller.scriptURL).pathname,
        offlinePage: !!(await cache.match('pwa-offline.php')),
      };
    });
    assert.equal(sw.script, '/service-worker.js');
    assert.equal(sw.controller, '/service-worker.js', 'the reloaded page is controlled by the service worker');
    assert.equal(sw.state, 'activated');
    assert.equal(sw.names.length, 1, `caches: ${sw.names.join(', ')}`);
    assert.ok(sw.names[0].startsWith(`dravona-cache|${encodeURIComponent('/')}|v`), `cache name ${sw.names[0]}`);
    assert.ok(sw.offlinePage, 'the offline page is pre-cached');
    assert.deepEqual(errors, []);

    await browser.context.setOffline(true);
    try {
      await page.goto(app.href('index.php?offline-check=1'));
      await page.waitForSelector('.glyphicon-cloud-download');
      assert.match(await page.locator('h1').textContent(), /^Frame App \| /);
    } finally {
      await browser.context.setOffline(false);
    }
  });

  test('once the web app is switched off, its pages take its service worker and caches out of a browser that has them', async (t) => {
    const http = await app.setUp();
    const { page, errors } = await ownerPageWithWorker(t, http);
    const had = await page.evaluate(async () => ({ registrations: (await navigator.serviceWorker.getRegistrations()).length, caches: (await caches.keys()).length }));
    assert.deepEqual(had, { registrations: 1, caches: 1 });

    // the application generated again without the web app: its header is the one of a project without it
    const header = path.join(app.dir, 'header.php');
    const withWebApp = fs.readFileSync(header);
    const without = await generateApp('frame-app-no-pwa');
    t.after(() => { fs.writeFileSync(header, withWebApp); without.remove(); });
    fs.copyFileSync(path.join(without.dir, 'header.php'), header);

    await page.goto(app.href('owner-page.php'));
    await page.waitForSelector('html[data-service-worker="none"]', { state: 'attached' });
    assert.deepEqual(await page.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).map((r) => r.scope)), []);
    // the next page is no worker's, and its caches go too (the page that the worker still served
    // may have had it store what it fetched)
    await page.reload();
    await page.waitForSelector('html[data-service-worker="none"]', { state: 'attached' });
    const left = await page.evaluate(async () => ({
      controller: navigator.serviceWorker.controller, registrations: (await navigator.serviceWorker.getRegistrations()).length, caches: await caches.keys(),
    }));
    assert.deepEqual(left, { controller: null, registrations: 0, caches: [] });
    assert.deepEqual(errors, []);

    // offline, no worker answers with the offline page any more
    await browser.context.setOffline(true);
    try {
      const offline = await page.goto(app.href('index.php?offline-check=2')).then(() => 'a page came', (e) => e.message);
      assert.match(offline, /ERR_INTERNET_DISCONNECTED/);
    } finally {
      await browser.context.setOffline(false);
    }
  });

  test('thumbnail.php and link.php serve the uploads of a record, and nothing outside the upload folder', async () => {
    const admin = await app.setUp();
    await admin.get('/owner-page.php'); // the first request after setup creates the tables
    const picture = path.join(app.dir, 'images/pic.png');
    execFileSync('php', ['-r', '$i = imagecreatetruecolor(80, 60); imagefill($i, 0, 0, imagecolorallocate($i, 200, 30, 30)); imagepng($i, $argv[1]);', picture]);
    sql("INSERT INTO `contacts` (`id`, `name`, `photo`, `website`) VALUES (1, 'Ann', 'pic.png', 'https://example.com/ann?x=1'), (2, 'Bob', '../config.php', 'javascript:alert(1)')", app.dbName);

    // thumbnails, as a visitor's browser asks for them
    const visitor = new HttpClient(app.url);
    const thumb = await fetch(app.href('thumbnail.php?t=contacts&f=photo&v=tv&i=pic.png'));
    assert.equal(thumb.status, 200);
    assert.equal(thumb.headers.get('content-type'), 'image/png');
    assert.deepEqual(pngSize(Buffer.from(await thumb.arrayBuffer())), [40, 30], 'the thumbnail has the size of the field');
    assert.ok(fs.existsSync(path.join(app.dir, 'images/pic_tv.png')), 'the thumbnail is kept beside the picture');
    const fresh = await fetch(app.href('thumbnail.php?t=contacts&f=photo&v=tv&i=pic.png'), {
      headers: { 'if-modified-since': thumb.headers.get('last-modified') },
    });
    assert.equal(fresh.status, 304);
    const fallback = fs.readFileSync(path.join(app.dir, 'photo.gif'));
    for (const query of ['t=contacts&f=photo&v=tv&i=missing.png', 't=contacts&f=photo&v=tv&i=../config.php',
      't=contacts&f=photo&v=tv&i=pic.png.php', 't=contacts&f=name&v=tv&i=pic.png', 't=contacts&f=photo&v=xx&i=pic.png']) {
      const r = await fetch(app.href(`thumbnail.php?${query}`));
      assert.equal(r.status, 200, query);
      assert.equal(r.headers.get('content-type'), 'image/gif', query);
      assert.ok(Buffer.from(await r.arrayBuffer()).equals(fallback), `${query}: the fallback picture`);
    }

    // links, for the administrator (who may view every record) and for a visitor (who may view none)
    const cases = [
      { who: admin, query: 't=contacts&f=website&i=1', status: 302, location: 'https://example.com/ann?x=1' },
      { who: admin, query: 't=contacts&f=photo&i=1', status: 200, body: fs.readFileSync(picture), type: 'image/png' },
      { who: admin, query: 't=contacts&f=photo&i=2', status: 404, what: 'a stored ../config.php' },
      { who: admin, query: 't=contacts&f=website&i=2', status: 404, what: 'a javascript: address' },
      { who: visitor, query: 't=contacts&f=website&i=1', status: 200, body: Buffer.alloc(0), what: 'a visitor' },
      { who: visitor, query: 't=contacts&f=photo&i=1', status: 200, body: Buffer.alloc(0), what: 'a visitor' },
    ];
    for (const c of cases) {
      const r = await fetch(app.href(`link.php?${c.query}`), { headers: { cookie: c.who.cookieHeader() }, redirect: 'manual' });
      const where = `${c.query} ${c.what ?? ''}`;
      assert.equal(r.status, c.status, where);
      assert.equal(r.headers.get('location'), c.location ?? null, where);
      const body = Buffer.from(await r.arrayBuffer());
      if (c.body) assert.ok(body.equals(c.body), `${where}: body`);
      if (c.type) assert.equal(r.headers.get('content-type'), c.type, where);
      assert.ok(!body.toString('latin1').includes('dbPassword'), `${where}: nothing of config.php`);
    }
  });
});

// Width and height of a PNG picture, read from its header.
function pngSize(buffer) {
  assert.equal(buffer.toString('latin1', 1, 4), 'PNG');
  return [buffer.readUInt32BE(16), buffer.readUInt32BE(20)];
}

// A person's first visit: the sign-in page registers the service worker, which pre-caches its files
// beside the pages, and the person signs in meanwhile. An answer to the pre-cache that handed the
// browser a session cookie (here: a new session for the guest's session that the sign-in replaced)
// would replace the sign-in's, and the member would find himself signed out at his next page.
test('a member who signs in while the service worker is still pre-caching its files stays signed in', async (t) => {
  // nginx with php-fpm: the held request keeps one worker, and every connection of the browser is
  // served by the others. PHP's own server would not do: a worker that took a spare connection of the
  // browser before the held request keeps it unserved, and a sign-in sent on it would wait for the
  // held answer, which waits for the sign-in.
  const app = await serveFixture('frame-app', { nginx: true });
  t.after(() => app.close());
  await app.setUp();
  // the owner's bootstrap holds the worker's request for the offline page until the test writes to
  // a pipe: the request reads the pipe, which gives it an end once the test has written and closed it
  const hold = path.join(app.dir, 'hooks/hold-offline-page');
  const asked = path.join(app.dir, 'hooks/offline-page-asked');
  fs.appendFileSync(path.join(app.dir, 'hooks/__bootstrap.php'), `
	if(basename($_SERVER['SCRIPT_NAME'] ?? '') === 'pwa-offline.php' && @filetype(${JSON.stringify(hold)}) === 'fifo') {
		file_put_contents(${JSON.stringify(asked)}, json_encode(array_keys($_COOKIE)));
		file_get_contents(${JSON.stringify(hold)});
	}
`);
  execFileSync('mkfifo', [hold]);
  t.after(() => fs.rmSync(hold, { force: true }));
  openToServer(app.dir);

  const browser = await launchBrowser();
  t.after(() => browser.close());
  const page = await browser.context.newPage();
  const errors = watch(page);
  await page.goto(app.href('index.php?signIn=1'));
  await waitUntil(() => fs.existsSync(asked), 'the service worker to ask for the offline page');

  await page.fill('#username', app.account.username);
  await page.fill('#password', app.account.password);
  await Promise.all([page.waitForURL((u) => !u.search.includes('signIn')), page.click('#submit')]);
  assert.equal(await page.locator('.users-area nav .username').first().textContent(), app.account.username);

  // the worker's answer comes after the sign-in; the worker then finishes its installation
  fs.writeFileSync(hold, 'answer');
  fs.rmSync(hold);
  await workerActivated(page);
  await page.goto(app.href('owner-page.php'));
  assert.equal(await page.locator('#member').textContent(), app.account.username);
  assert.deepEqual(JSON.parse(fs.readFileSync(asked, 'utf8')), [], 'the pre-cache asks without the browser\'s cookies');
  const cached = await page.evaluate(async () => !!(await caches.match('pwa-offline.php')));
  assert.ok(cached, 'the offline page is pre-cached');
  assert.deepEqual(errors, []);
});

test('an application that does not allow the web app answers [] for its manifest and registers no service worker', async (t) => {
  const app = await serveFixture('frame-app-no-pwa');
  t.after(() => app.close());
  const res = await fetch(app.href('manifest.json.php'));
  assert.equal(res.status, 200);
  assert.match(res.headers.get('content-type'), /^application\/json/);
  assert.equal(await res.text(), '[]');

  const http = await app.setUp();
  const page = await http.get('/owner-page.php');
  assert.equal(page.status, 200);
  assert.match(page.text, /id="owner-content"/);
  assert.doesNotMatch(page.text, /rel="manifest"/);
  assert.doesNotMatch(page.text, /serviceWorker\.register/);
});
