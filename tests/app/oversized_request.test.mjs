// A post larger than the server's post_max_size reaches PHP empty: the installed application says so
// (status 413 and a message on the page) instead of showing the page as if nothing had been sent, and
// stores nothing. PHP's built-in server with a small post_max_size, the test's MariaDB server and
// headless Chromium.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser, shareCookies, sql, tempFolder } from './support/app.mjs';
import { installedApp } from './support/server-library.mjs';

let app;
let ini;
const LIMIT_KB = 64;

before(async () => {
  // the additional ini folder, after PHP's own (a leading separator keeps the built-in one)
  ini = tempFolder('dravona-ini-');
  fs.writeFileSync(path.join(ini.dir, 'zz-post-limit.ini'), `post_max_size=${LIMIT_KB}K\n`);
  app = await installedApp('setup-app', { serverEnv: { PHP_INI_SCAN_DIR: `:${ini.dir}` } });
  assert.equal((await app.http.get('/index.php')).status, 200);
  sql("INSERT INTO `contacts` (`id`, `name`) VALUES (1, 'Ann')", app.dbName);
});
after(async () => {
  await app?.close();
  ini?.remove();
});

const nameOf = () => sql('SELECT `name` FROM `contacts` WHERE `id` = 1', app.dbName)[0][0];
const token = async () => /name="csrf_token" value="([^"]+)"/.exec((await app.http.get('/contacts_view.php?SelectedID=1')).text)[1];

test('an update over the limit answers 413 with the reason and changes nothing; one under it is saved', async () => {
  const big = 'x'.repeat(LIMIT_KB * 1024 + 100);
  const cases = [
    { what: 'a form', headers: {}, page: /id="request-too-large">The data sent is larger than the server accepts \(at most 64 KB\)/ },
    { what: 'a background request', headers: { 'x-requested-with': 'XMLHttpRequest' }, page: /^The data sent is larger than the server accepts \(at most 64 KB\)/ },
  ];
  for (const c of cases) {
    const r = await app.http.post('/contacts_view.php', { csrf_token: await token(), update_x: '1', SelectedID: '1', name: 'Bea', notes: big }, c.headers);
    assert.equal(r.status, 413, c.what);
    assert.match(r.text, c.page, c.what);
    assert.equal(nameOf(), 'Ann', `${c.what}: nothing stored`);
  }

  const small = await app.http.post('/contacts_view.php', { csrf_token: await token(), update_x: '1', SelectedID: '1', name: 'Bea' });
  assert.equal(small.status, 302);
  assert.match(small.location, /record-updated-ok/);
  assert.equal(nameOf(), 'Bea');
  sql("UPDATE `contacts` SET `name` = 'Ann' WHERE `id` = 1", app.dbName);
});

test('the detail view shows that the request was too large', async (t) => {
  const browser = await launchBrowser();
  t.after(() => browser.close());
  await shareCookies(app.http, browser.context);
  const page = await browser.context.newPage();
  await page.goto(`${app.server.url}/contacts_view.php?SelectedID=1`);
  await page.waitForSelector('#name');
  await page.fill('#name', 'Cleo');
  // a long value the form does not check, added to the form as a field of its own
  await page.evaluate((n) => {
    const extra = document.createElement('textarea');
    extra.name = 'padding';
    extra.value = 'x'.repeat(n);
    document.querySelector('form[name="myform"]').appendChild(extra);
  }, LIMIT_KB * 1024 + 100);
  const [response] = await Promise.all([
    page.waitForResponse((r) => r.url().endsWith('/contacts_view.php') && r.request().method() === 'POST'),
    page.click('#update'),
  ]);
  assert.equal(response.status(), 413);
  await page.waitForSelector('#request-too-large');
  assert.match(await page.locator('#request-too-large').textContent(), /larger than the server accepts \(at most 64 KB\)/);
  assert.equal(nameOf(), 'Ann');
});

test('an oversized post to an admin page answers 413 with the reason and saves nothing', async () => {
  const big = 'x'.repeat(LIMIT_KB * 1024 + 100);
  const adminToken = /name="csrf_token" value="([^"]+)"/.exec((await app.http.get('/admin/pageSettings.php')).text)?.[1];
  assert.ok(adminToken);
  const settingsBefore = fs.readFileSync(path.join(app.dir, 'config.php'), 'utf8');
  const members = () => sql('SELECT memberID, email, comments FROM membership_users ORDER BY memberID', app.dbName);
  const membersBefore = members();
  const posts = [
    ['/admin/pageSettings.php', { saveChanges: '1', senderEmail: 'big@example.com', approvalMessage: big }],
    ['/admin/pageEditMember.php', { saveChanges: '1', memberID: 'big member', password: 'pass-big-1', email: 'big@example.com', groupID: '2', comments: big }],
    ['/admin/pageMail.php', { saveChanges: '1', mailSubject: 'big', mailMessage: big, sendMailToGroup: '2' }],
    ['/admin/pageBackupRestore.php', { action: 'create_backup', padding: big }],
  ];
  for (const [page, fields] of posts) {
    for (const headers of [{}, { 'x-requested-with': 'XMLHttpRequest' }]) {
      const r = await app.http.post(page, { csrf_token: adminToken, ...fields }, headers);
      const what = `${page}${headers['x-requested-with'] ? ' (background)' : ''}`;
      assert.equal(r.status, 413, what);
      assert.match(r.text, /The data sent is larger than the server accepts \(at most 64 KB\)/, what);
      if (!headers['x-requested-with']) assert.match(r.text, /id="request-too-large"/, what);
    }
  }
  assert.equal(fs.readFileSync(path.join(app.dir, 'config.php'), 'utf8'), settingsBefore);
  assert.deepEqual(members(), membersBefore);
  assert.deepEqual(fs.readdirSync(path.join(app.dir, 'admin')).filter((f) => f === 'backups' && fs.readdirSync(path.join(app.dir, 'admin/backups')).some((b) => b.endsWith('.sql.php'))), []);
});
