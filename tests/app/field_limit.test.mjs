// A form of more fields than the server's max_input_vars reaches PHP without its last fields. The
// installed application refuses such a post with status 413 and the reason, and stores nothing of it:
// neither the permissions of the tables the form lists last (a member's or a group's rights would be
// saved as cleared) nor a record. The example project (a dozen tables) on PHP's built-in server with a
// small max_input_vars, the test's MariaDB server and headless Chromium.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser, requireEnvironment, shareCookies, sql, tempFolder } from './support/app.mjs';
import { exampleProject } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

const LIMIT = 30;
let app;
let ini;
let groupID;
const rows = (statement) => sql(statement, app.dbName);

before(async () => {
  ini = tempFolder('dravona-ini-');
  fs.writeFileSync(path.join(ini.dir, 'zz-field-limit.ini'), `max_input_vars=${LIMIT}\n`);
  app = await installedApp('orders', { projectFile: exampleProject, serverEnv: { PHP_INI_SCAN_DIR: `:${ini.dir}` } });
  assert.equal((await app.http.get('/index.php')).status, 200);
  rows("INSERT INTO membership_groups (name, description, allowSignup, needsApproval) VALUES ('Clerks', '', 0, 1)");
  groupID = rows("SELECT groupID FROM membership_groups WHERE name = 'Clerks'")[0][0];
  rows(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete)
    SELECT ${groupID}, tableName, 1, 3, 3, 0 FROM membership_grouppermissions WHERE groupID = 2`);
  rows(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
    VALUES ('ann', MD5('pw-ann'), 'ann@example.com', CURDATE(), ${groupID}, 0, 1)`);
  rows("INSERT INTO customers (id, company) VALUES (1, 'Alfa Trading')");
});
after(async () => {
  await app?.close();
  ini?.remove();
});

const tableNames = () => rows(`SELECT tableName FROM membership_grouppermissions WHERE groupID = ${groupID} ORDER BY permissionID`).map((r) => r[0]);
const groupRights = () => rows(`SELECT tableName, allowInsert, allowView, allowEdit, allowDelete FROM membership_grouppermissions WHERE groupID = ${groupID} ORDER BY tableName`);
const annRights = () => rows("SELECT tableName, allowInsert, allowView, allowEdit, allowDelete FROM membership_userpermissions WHERE memberID = 'ann' ORDER BY tableName");
const company = () => rows('SELECT company FROM customers WHERE id = 1')[0][0];
const tokenOf = async (pathname) => {
  const m = /name="csrf_token" value="([^"]+)"/.exec((await app.http.get(pathname)).text);
  assert.ok(m, `${pathname} carries a token`);
  return m[1];
};
// every table's rights as the permission forms post them
const rightsFields = (tables, view) => tables.flatMap((t) => [[`${t}_insert`, '1'], [`${t}_view`, view], [`${t}_edit`, '3'], [`${t}_delete`, '0']]);

test('in Chromium a member\'s permissions saved from the top of a form longer than the limit are refused, and no right changes', async (t) => {
  const browser = await launchBrowser();
  t.after(() => browser.close());
  await shareCookies(app.http, browser.context);
  const page = await browser.context.newPage();
  await page.goto(`${app.server.url}/admin/pageEditMemberPermissions.php?memberID=ann`);
  const first = tableNames()[0];
  await page.check(`input[name="${first}_view"][value="1"]`);
  const [response] = await Promise.all([
    page.waitForResponse((r) => r.url().includes('/admin/pageEditMemberPermissions.php') && r.request().method() === 'POST'),
    page.locator('button[name="saveChanges"]').first().click(),
  ]);
  assert.equal(response.status(), 413);
  await page.waitForSelector('#request-too-large');
  assert.match(await page.locator('#request-too-large').textContent(), new RegExp(`more fields than the server accepts \\(at most ${LIMIT}\\)`));
  assert.deepEqual(annRights(), [], 'the member keeps his group\'s rights');
});

test('posts of more fields than the limit answer 413 with the reason and store nothing; short ones are saved', async () => {
  const tables = tableNames();
  const rightsBefore = groupRights();
  const padding = (n) => Array.from({ length: n }, (_, i) => [`padding${i}`, 'x']);
  const recordToken = async () => tokenOf('/customers_view.php?SelectedID=1');
  const cases = [
    {
      what: 'a member\'s permissions',
      page: '/admin/pageEditMemberPermissions.php?memberID=ann',
      fields: async () => [['csrf_token', await tokenOf('/admin/pageEditMemberPermissions.php?memberID=ann')], ['memberID', 'ann'], ['saveChanges', '1'], ...rightsFields(tables, '1')],
    },
    {
      what: 'a group\'s permissions',
      page: '/admin/pageEditGroup.php',
      fields: async () => [['csrf_token', await tokenOf(`/admin/pageEditGroup.php?groupID=${groupID}`)], ['groupID', String(groupID)], ['saveChanges', '1'], ['name', 'Clerks'], ['visitorSignup', '0'], ...rightsFields(tables, '1')],
    },
    {
      what: 'a record',
      page: '/customers_view.php',
      fields: async () => [['csrf_token', await recordToken()], ['update_x', '1'], ['SelectedID', '1'], ['company', 'Changed'], ...padding(LIMIT)],
    },
    {
      what: 'a record whose form repeats a name',
      page: '/customers_view.php',
      // (of a multipart body PHP keeps no word of the fields it dropped that a script could count)
      encodings: ['form-encoded'],
      fields: async () => [['csrf_token', await recordToken()], ['update_x', '1'], ['SelectedID', '1'], ['company', 'Changed'], ...padding(LIMIT).map(([, v]) => ['repeated', v])],
    },
  ];
  for (const c of cases) {
    for (const encoding of c.encodings ?? ['form-encoded', 'multipart']) {
      const fields = await c.fields();
      const what = `${c.what} (${encoding})`;
      const r = encoding === 'form-encoded'
        ? await app.http.post(c.page, fields)
        : await fetch(app.server.url + c.page, { method: 'POST', headers: { cookie: app.http.cookieHeader() }, redirect: 'manual',
          body: fields.reduce((form, [k, v]) => { form.append(k, v); return form; }, new FormData()) })
          .then(async (answer) => ({ status: answer.status, text: await answer.text() }));
      assert.equal(r.status, 413, what);
      assert.match(r.text, new RegExp(`id="request-too-large">The form sent more fields than the server accepts \\(at most ${LIMIT}\\)`), what);
      assert.deepEqual(annRights(), [], what);
      assert.deepEqual(groupRights(), rightsBefore, what);
      assert.equal(company(), 'Alfa Trading', what);
    }
  }

  // within the limit the same pages save
  const short = await app.http.post('/admin/pageEditMemberPermissions.php?memberID=ann', [
    ['csrf_token', await tokenOf('/admin/pageEditMemberPermissions.php?memberID=ann')], ['memberID', 'ann'], ['saveChanges', '1'], ...rightsFields(tables.slice(0, 3), '1')]);
  assert.equal(short.status, 302, short.text.slice(0, 500));
  assert.match(short.location, /saved=1/);
  assert.deepEqual(annRights().filter((r) => tables.slice(0, 3).includes(r[0])).map((r) => r[2]), ['1', '1', '1']);
  const record = await app.http.post('/customers_view.php', [['csrf_token', await recordToken()], ['update_x', '1'], ['SelectedID', '1'], ['company', 'Changed']]);
  assert.equal(record.status, 302, record.text.slice(0, 500));
  assert.equal(company(), 'Changed');
});
