// What the record scripts and the CSV import store from a member's input, on an installed application
// of tests/fixtures/records/clinic.vnx: a check box whose default is ticked, dates whose defaults
// are days from today (set, cleared or left out), numbers outside the limits of their fields (in
// the form in Chromium, and posted), the database's own error texts, upload names that must fit
// their column, lookups that inherit the permissions of their parent table, and the automatic
// values of imported records.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser, requireEnvironment, shareCookies, source, sql } from './support/app.mjs';
import { importCsvOverHttp, importFailures } from './support/csv-import.mjs';
import { send, signIn } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');
const projectFile = path.join(source, 'tests/fixtures/records/clinic.vnx');

let app;
let browser;
const members = {};
const rows = (statement) => sql(statement, app.dbName);
const one = (statement) => rows(statement)[0]?.[0];
const nullable = (v) => (v === 'NULL' ? null : v);

const serviceColumns = ['name', 'active', 'starts', 'review', 'visit', 'temperature', 'dose', 'ratio', 'rating', 'portrait', 'created_by', 'created_on', 'edited_on'];
const service = (where) => {
  const r = rows(`SELECT ${serviceColumns.join(', ')} FROM services WHERE ${where}`)[0];
  return r && Object.fromEntries(serviceColumns.map((c, i) => [c, nullable(r[i])]));
};
const count = (table) => Number(one(`SELECT COUNT(*) FROM ${table}`));

// Dates in the application's time zone (UTC), days from today; both sides of a midnight count.
const day = (offset, at = new Date()) => new Date(at.getTime() + offset * 86400000).toISOString().slice(0, 10);
function within(run) {
  const start = new Date();
  return run().then((result) => ({ result, days: (offset) => [day(offset, start), day(offset)] }));
}

before(async () => {
  app = await installedApp('clinic', { projectFile });
  assert.equal((await app.http.get('/lang.js.php')).status, 200); // membership tables set up

  rows("INSERT INTO membership_groups (name, description, allowSignup, needsApproval, allowCSVImport) VALUES ('Staff', '', 0, 0, 1)");
  const staff = one("SELECT groupID FROM membership_groups WHERE name='Staff'");
  for (const name of ['mia', 'ned']) {
    rows(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) VALUES ('${name}', MD5('pw-${name}'), '${name}@example.com', CURDATE(), ${staff}, 0, 1)`);
    // all services; of the invoices and their lines only their own
    for (const [table, level] of [['services', 3], ['invoices', 1], ['invoice_lines', 1]])
      rows(`INSERT INTO membership_userpermissions (memberID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES ('${name}', '${table}', 1, ${level}, ${level}, ${level})`);
  }
  rows("INSERT INTO invoices (id, number) VALUES (1, 'INV-M'), (2, 'INV-N')");
  rows(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('invoices', '1', 'mia', ${staff}, 0, 0), ('invoices', '2', 'ned', ${staff}, 0, 0)`);
  for (const name of ['mia', 'ned']) members[name] = await signIn(app.server.url, name, `pw-${name}`, '/services_view.php');
  members.admin = app.http;
});
after(async () => {
  await browser?.close();
  await app?.close();
});

// ---- posting the detail-view form ------------------------------------------------------------------

async function token(client, page = '/services_view.php') {
  const r = await client.get(page);
  const m = /name="csrf_token" value="([^"]+)"/.exec(r.text);
  if (!m) throw new Error(`no token on ${page} (${r.status}): ${r.text.slice(0, 500)}`);
  return m[1];
}

// A multipart post of `fields` and `files` ({ field: [name, bytes] }), as the form sends it.
async function postForm(client, page, fields, files = {}) {
  const form = new FormData();
  form.append('csrf_token', await token(client, page));
  for (const [k, v] of Object.entries(fields)) form.append(k, v);
  for (const [k, [name, bytes]] of Object.entries(files)) form.append(k, new Blob([bytes]), name);
  const response = await fetch(client.baseUrl + page, { method: 'POST', body: form, headers: { cookie: client.cookieHeader() }, redirect: 'manual' });
  client.keepCookies(response);
  const location = response.headers.get('location') ?? '';
  const query = new URLSearchParams(location.slice(location.indexOf('?') + 1));
  return { status: response.status, location, query, text: await response.text() };
}
const insert = (client, fields, files, page = '/services_view.php') => postForm(client, page, { insert_x: '1', ...fields }, files);
const update = (client, id, fields, files, page = '/services_view.php') => postForm(client, page, { update_x: '1', SelectedID: String(id), ...fields }, files);

const added = (r) => {
  assert.ok(r.query.has('record-added-ok'), `${r.status} ${r.location} ${r.text.slice(0, 300)}`);
  return r.query.get('SelectedID');
};

// ---- check boxes and dates -----------------------------------------------------------------------------

test('a check box ticked by default is stored as sent: a box the form leaves out is unticked', async () => {
  const cases = [['left out', {}, '0'], ['ticked', { active: '1' }, '1']];
  for (const [what, fields, stored] of cases) {
    const id = added(await insert(members.mia, { name: `box ${what}`, ...fields }));
    assert.equal(service(`id=${id}`).active, stored, what);
  }
});

test('a date whose default is a number of days: cleared stays empty, left out takes the day, never reaching SQL raw', async () => {
  const empty = { startsDay: '', startsMonth: '', startsYear: '', reviewDay: '', reviewMonth: '', reviewYear: '', visit: '' };
  const cases = [
    ['cleared', empty, () => ({ starts: [null], review: [null], visit: [null] })],
    ['left out', {}, (days) => ({ starts: days(0), review: days(30), visit: days(1).map((d) => `${d} 00:00:00`) })],
    ['chosen', { startsDay: '9', startsMonth: '3', startsYear: '2024', reviewDay: '', reviewMonth: '', reviewYear: '', visit: '2024-05-06 07:08' },
      () => ({ starts: ['2024-03-09'], review: [null], visit: ['2024-05-06 07:08:00'] })],
  ];
  for (const [what, fields, expected] of cases) {
    const { result: r, days } = await within(() => insert(members.mia, { name: `dates ${what}`, ...fields }));
    assert.doesNotMatch(r.location + r.text, /Incorrect|datetime value|date value/i, what);
    const s = service(`id=${added(r)}`);
    for (const [field, allowed] of Object.entries(expected(days))) assert.ok(allowed.includes(s[field]), `${what}: ${field} is ${s[field]}, not ${allowed}`);
  }
});

test('a value longer than its column is refused with the field\'s message, for a member and the administrator alike, and changes nothing', async () => {
  const tooLong = 'x'.repeat(41);
  const refusal = 'Name: This field can hold up to 40 characters.';
  const before = count('services');
  for (const client of [members.mia, members.admin]) {
    const r = await insert(client, { name: tooLong });
    assert.ok(r.query.has('record-added-error'), r.location);
    assert.equal(r.query.get('error_message'), refusal);
  }
  assert.equal(count('services'), before);

  const id = added(await insert(members.mia, { name: 'to change' }));
  for (const client of [members.mia, members.admin]) {
    const changed = await update(client, id, { name: tooLong });
    assert.ok(changed.query.has('record-updated-error'), changed.location);
    assert.equal(changed.query.get('error_message'), refusal);
  }
  assert.equal(service(`id=${id}`).name, 'to change');
});

// ---- limits ------------------------------------------------------------------------------------------

// the refusal of a typed value: the field's caption, the value as typed, the rule
const number = (caption, low, high) => (typed) => `${caption}: "${typed}" — This field must be a number between ${low} and ${high}.`;
const integer = (caption, low, high) => (typed) => `${caption}: "${typed}" — This field must be an integer between ${low} and ${high}.`;
const limitCases = [
  // field, value, refusal (null: stored as sent)
  ['temperature', '50', number('Temperature', 34, 43)],
  ['temperature', '33.9', number('Temperature', 34, 43)],
  ['temperature', 'warm', number('Temperature', 34, 43)],
  ['temperature', '34', null],
  ['temperature', '43.0', null],
  ['dose', '0.4', number('Dose', 0.5, 10)],
  ['dose', '10.5', number('Dose', 0.5, 10)],
  ['dose', '0.5', null],
  ['ratio', '1.01', number('Ratio', 0, 1)],
  ['ratio', '-1e-3', number('Ratio', 0, 1)],
  ['ratio', '1', null],
  ['rating', '6', integer('Rating', 1, 5)],
  ['rating', '0', integer('Rating', 1, 5)],
  ['rating', '2.5', integer('Rating', 1, 5)],
  ['rating', '5', null],
];

test('insert and update refuse a number outside its field\'s limits with the range message and store nothing', async () => {
  const id = added(await insert(members.mia, { name: 'limits', temperature: '37', dose: '1', ratio: '0.5', rating: '3' }));
  for (const [field, value, refusal] of limitCases) {
    const what = `${field} ${value}`;
    const before = count('services');
    const r = await insert(members.mia, { name: `limit ${what}`, [field]: value });
    if (refusal) {
      assert.ok(r.query.has('record-added-error'), `${what}: ${r.location}`);
      assert.equal(r.query.get('error_message'), refusal(value), what);
      assert.equal(count('services'), before, what);
    } else {
      assert.equal(Number(service(`id=${added(r)}`)[field]), Number(value), what);
    }

    const stored = service(`id=${id}`);
    const u = await update(members.mia, id, { name: 'limits', [field]: value });
    if (refusal) {
      assert.ok(u.query.has('record-updated-error'), `${what}: ${u.location}`);
      assert.equal(u.query.get('error_message'), refusal(value), what);
      assert.deepEqual(service(`id=${id}`), stored, what);
    } else {
      assert.ok(u.query.has('record-updated-ok'), `${what}: ${u.location}`);
    }
    // back to the values of the other fields
    await update(members.mia, id, { name: 'limits', temperature: '37', dose: '1', ratio: '0.5', rating: '3' });
  }
  // several at once: every refusal is named
  const both = await insert(members.mia, { name: 'two', temperature: '50', rating: '9' });
  assert.equal(both.query.get('error_message'), `${number('Temperature', 34, 43)('50')} ${integer('Rating', 1, 5)('9')}`);
});

// ---- uploads ----------------------------------------------------------------------------------------

const png = () => execFileSync('php', ['-r', '$i = imagecreatetruecolor(4, 3); imagepng($i);']);

test('an upload is stored under a name that fits its VARCHAR(40) column, with its extension, and unique', async () => {
  const sent = ['portrait-of-dr-dubois.jpg', 'portrait-of-dr-dubois.jpg', 'a-much-longer-name-for-a-portrait-of-the-doctor-in-her-office.jpeg',
    'Портрет доктора Дюбуа в кабинете.png', 'x.gif'];
  const names = [];
  for (const name of sent) {
    const bytes = name.endsWith('.jpg') || name.endsWith('.jpeg') ? execFileSync('php', ['-r', '$i = imagecreatetruecolor(4, 3); imagejpeg($i);'])
      : name.endsWith('.gif') ? execFileSync('php', ['-r', '$i = imagecreatetruecolor(4, 3); imagegif($i);']) : png();
    const r = await insert(members.mia, { name: `upload ${names.length}` }, { portrait: [name, bytes] });
    const stored = service(`id=${added(r)}`).portrait;
    assert.ok(stored && [...stored].length <= 40, `${name} -> ${stored}`);
    assert.equal(path.extname(stored), path.extname(name).toLowerCase(), name);
    assert.ok(fs.existsSync(path.join(app.dir, 'images', stored)), stored);
    names.push(stored);
  }
  assert.equal(new Set(names).size, names.length, 'every file has a name of its own');
  assert.match(names[0], /^portrait_of_dr_dub[a-z_]*_[0-9a-f]{16}\.jpg$/, 'the sent name leads as far as it fits');

  // on update, too
  const id = added(await insert(members.mia, { name: 'portrait later' }));
  const u = await update(members.mia, id, { name: 'portrait later' }, { portrait: ['portrait-of-dr-dubois.jpg', execFileSync('php', ['-r', '$i = imagecreatetruecolor(4, 3); imagejpeg($i);'])] });
  assert.ok(u.query.has('record-updated-ok'), u.location);
  assert.match(service(`id=${id}`).portrait, /^[a-z_]*[0-9a-f]{16}\.jpg$/);
});

// ---- lookups that inherit their parent's permissions ----------------------------------------------

const lineOf = (id) => rows(`SELECT invoice, item FROM invoice_lines WHERE id=${id}`)[0];

test('a member cannot add or move a line to an invoice the lookup list does not offer them', async () => {
  // the lookup list offers ned his own invoice only
  const list = await members.ned.get('/ajax_combo.php?t=invoice_lines&f=invoice&p=1');
  assert.deepEqual(JSON.parse(list.text).results.map((r) => r.text).filter((t) => !/None/.test(t)), ['INV-N']);

  const page = '/invoice_lines_view.php';
  const before = count('invoice_lines');
  const refused = await insert(members.ned, { invoice: '1', item: 'sneaked in', amount: '5' }, {}, page);
  assert.ok(refused.query.has('record-added-error'), refused.location);
  assert.equal(refused.query.get('error_message'), 'Invoice: Error: Record not found!');
  const missing = await insert(members.ned, { invoice: '99', item: 'nowhere' }, {}, page);
  assert.ok(missing.query.has('record-added-error'), missing.location);
  assert.equal(count('invoice_lines'), before);

  const own = added(await insert(members.ned, { invoice: '2', item: 'fine', amount: '5' }, {}, page));
  const none = added(await insert(members.ned, { invoice: '', item: 'no invoice yet' }, {}, page));
  assert.deepEqual(lineOf(own), ['2', 'fine']);
  assert.deepEqual(lineOf(none), ['NULL', 'no invoice yet']);

  // moved to mia's invoice: refused, the line stays
  const moved = await update(members.ned, own, { invoice: '1', item: 'moved' }, {}, page);
  assert.ok(moved.query.has('record-updated-error'), moved.location);
  assert.deepEqual(lineOf(own), ['2', 'fine']);

  // a line that points to mia's invoice already (set by the administrator) can still be edited by ned
  rows(`UPDATE invoice_lines SET invoice=1 WHERE id=${none}`);
  const kept = await update(members.ned, none, { invoice: '1', item: 'renamed' }, {}, page);
  assert.ok(kept.query.has('record-updated-ok'), kept.location);
  assert.deepEqual(lineOf(none), ['1', 'renamed']);

  // the administrator may view every invoice
  added(await insert(members.admin, { invoice: '1', item: 'by the admin' }, {}, page));
});

// ---- CSV import ------------------------------------------------------------------------------------

// Imports `csv` into `table` as `client`, columns mapped by `mapping` (column => field); returns the
// counts and the failures' reasons by line.
async function importCsv(client, table, csv, mapping, startFields = [['mode', 'insert']]) {
  const { job, answer } = await importCsvOverHttp(client, table, csv, mapping, startFields);
  return { counts: answer.counts, failures: await importFailures(client, job) };
}

test('an import computes the creator and the creation and edit times, whatever the file says', async () => {
  const startedAt = Date.now();
  const csv = 'Name,Created by,Created on,Edited on\nimported one,admin,2000-01-01 00:00:00,2000-01-02 00:00:00\n';
  const { counts } = await importCsv(members.mia, 'services', csv, { 0: 'name', 1: 'created_by', 2: 'created_on', 3: 'edited_on' });
  assert.equal(counts.imported, 1, JSON.stringify(counts));
  const s = service("name='imported one'");
  assert.equal(s.created_by, 'mia');
  const recent = (value) => value !== null && Math.abs(Date.parse(`${value.replace(' ', 'T')}Z`) - startedAt) < 3600000;
  assert.ok(recent(s.created_on), `created on ${s.created_on}`);
  assert.equal(s.edited_on, null, 'an added record has no edit time');

  // updating it from a file: the edit time is computed, the creation values stay
  const id = one("SELECT id FROM services WHERE name='imported one'");
  const again = `ID,Name,Created by,Created on,Edited on\n${id},imported again,ned,2001-01-01 00:00:00,2001-01-02 00:00:00\n`;
  const updated = await importCsv(members.mia, 'services', again, { 0: 'id', 1: 'name', 2: 'created_by', 3: 'created_on', 4: 'edited_on' },
    [['mode', 'update'], ['key', 'id']]);
  assert.equal(updated.counts.updated, 1, JSON.stringify(updated.counts));
  const u = service(`id=${id}`);
  assert.deepEqual([u.name, u.created_by, u.created_on], ['imported again', 'mia', s.created_on]);
  assert.ok(recent(u.edited_on), `edited on ${u.edited_on}`);
});

test('an import refuses numbers outside their limits and lines of invoices the member may not view', async () => {
  const services = await importCsv(members.mia, 'services', 'Name,Temperature,Rating\nwarm,50,3\nfine,37,3\nrated,37,9\n',
    { 0: 'name', 1: 'temperature', 2: 'rating' });
  assert.deepEqual(services.counts, { rows: 3, imported: 1, updated: 0, skipped: 0, failed: 2 });
  const escaped = (text) => text.replace(/"/g, '&quot;');
  assert.deepEqual(services.failures, [[2, escaped(number('Temperature', 34, 43)('50'))], [4, escaped(integer('Rating', 1, 5)('9'))]]);
  assert.deepEqual(rows("SELECT name FROM services WHERE name IN ('warm', 'fine', 'rated')"), [['fine']]);

  const before = count('invoice_lines');
  const lines = await importCsv(members.ned, 'invoice_lines', 'Invoice,Item\nINV-M,not mine\nINV-N,mine\n', { 0: 'invoice', 1: 'item' });
  assert.deepEqual(lines.counts, { rows: 2, imported: 1, updated: 0, skipped: 0, failed: 1 });
  assert.deepEqual(lines.failures, [[2, 'Invoice: Error: Record not found!']]);
  assert.equal(count('invoice_lines'), before + 1);
  assert.deepEqual(rows("SELECT invoice FROM invoice_lines WHERE item='mine'"), [['2']]);
});

// ---- the form in Chromium ----------------------------------------------------------------------------

test('the form of a new service: the ticked box and a cleared date are stored as left, and limits are checked before sending', async () => {
  browser = await launchBrowser();
  await shareCookies(members.mia, browser.context);
  const page = await browser.context.newPage();
  const errors = [];
  const posts = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('request', (r) => { if (r.method() === 'POST' && r.isNavigationRequest()) posts.push(new URL(r.url()).pathname); });
  await page.goto(`${app.server.url}/services_view.php?addNew_x=1`);
  await page.waitForSelector('.detail_view .form-group:visible');

  // the form's first state: the box ticked, the review date 30 days ahead
  assert.equal(await page.isChecked('#active'), true);
  const shown = await page.evaluate(() => ['#review', '#review-mm', '#review-dd'].map((s) => $j(s).val().padStart(2, '0')).join('-'));
  assert.ok([day(30), day(29)].includes(shown), shown);
  await page.uncheck('#active');
  await page.click('.fd-date-clearer[data-for="review"]');
  await page.waitForFunction(() => ['#review', '#review-mm', '#review-dd'].every((s) => $j(s).val() === ''));
  await page.fill('#name', 'from the form');

  const message = () => page.evaluate(() => $j('.services-temperature .help-block.error').text());
  // a value that the column cannot hold or the field's limits refuse: the range message
  const messages = [
    // more digits than a DECIMAL(4,1) holds: the digits message
    ['1234', /^This field must be a number with up to 4 digits, including up to 1 decimal places\.$/],
    ['50', /^This field must be a number between 34(\.0+)? and 43(\.0+)?\.$/],
  ];
  for (const [value, text] of messages) {
    await page.fill('#temperature', value);
    await page.press('#temperature', 'Tab');
    await page.waitForFunction(() => $j('.services-temperature .help-block.error').length === 1);
    assert.match(await message(), text, value);
    // a save checks the fields again and sends nothing
    await page.click('#insert');
    await page.waitForFunction(() => $j('.services-temperature').hasClass('has-error') && !$j('#insert').prop('disabled'));
    assert.match(await message(), text, value);
  }
  await page.fill('#temperature', '36.6');
  await page.press('#temperature', 'Tab');
  await page.waitForFunction(() => $j('.services-temperature .help-block.error').length === 0);

  await Promise.all([page.waitForURL(/record-added-ok=/), page.click('#insert')]);
  // the only form sent is the valid one
  assert.deepEqual(posts, ['/services_view.php']);
  const s = service("name='from the form'");
  assert.deepEqual([s.active, s.review, s.temperature], ['0', null, '36.6']);
  assert.ok([day(0), day(-1)].includes(s.starts), s.starts);
  assert.deepEqual(errors, []);
  await page.close();
});
