// The CSV import of the generated application: in Chromium, a member uploads a file whose values are
// in the application's display forms (its date format, lookup captions, formatted and negative
// numbers), maps its columns and imports it, first adding new records only, then updating those
// that exist; over HTTP, who may import, the form token, and a file of several batches.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { HttpClient, launchBrowser, shareCookies, source, sql, requireEnvironment } from './support/app.mjs';
import { waitUntil } from './support/limits.mjs';
import { importCsvOverHttp, importFailures, importToken, uploadCsv } from './support/csv-import.mjs';
import { send, signIn } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');
const fixture = path.join(source, 'tests/fixtures/endpoints');

let app;
let browser;
const members = {};
const rows = (statement) => sql(statement, app.dbName);

before(async () => {
  app = await installedApp('endpoints', { projectFile: path.join(fixture, 'endpoints.vnx') });
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  rows("INSERT INTO `membership_groups` (`name`, `description`, `allowSignup`, `needsApproval`, `allowCSVImport`) VALUES ('Importers', '', 0, 0, 1), ('Viewers', '', 0, 0, 0)");
  const group = Object.fromEntries(rows('SELECT `name`, `groupID` FROM `membership_groups`'));
  const users = [['alice', 'Importers'], ['bob', 'Viewers'], ['erin', 'Importers']];
  for (const [name, g] of users)
    rows(`INSERT INTO \`membership_users\` (\`memberID\`, \`passMD5\`, \`email\`, \`signupDate\`, \`groupID\`, \`isBanned\`, \`isApproved\`) VALUES ('${name}', MD5('pw-${name}'), '${name}@example.com', CURDATE(), ${group[g]}, 0, 1)`);
  for (const [g, table, ins, view, edit] of [['Importers', 'orders', 1, 3, 3], ['Importers', 'plain', 1, 3, 0], ['Importers', 'readings', 1, 3, 3], ['Importers', 'gauges', 1, 3, 3], ['Viewers', 'orders', 1, 3, 3],
    ['Importers', 'customers', 0, 3, 0]])
    rows(`INSERT INTO \`membership_grouppermissions\` (\`groupID\`, \`tableName\`, \`allowInsert\`, \`allowView\`, \`allowEdit\`, \`allowDelete\`) VALUES (${group[g]}, '${table}', ${ins}, ${view}, ${edit}, 0)`);
  // erin may import but not insert into orders: her own row overrides the group's
  rows("INSERT INTO `membership_userpermissions` (`memberID`, `tableName`, `allowInsert`, `allowView`, `allowEdit`, `allowDelete`) VALUES ('erin', 'orders', 0, 3, 0, 0)");

  const customers = Array.from({ length: 10 }, (_, i) => `Customer ${String(i + 1).padStart(2, '0')}`).concat(['Acme Corp', 'Corner Shop', 'Coast Traders']);
  rows(`INSERT INTO \`customers\` (\`id\`, \`name\`) VALUES ${customers.map((n, i) => `(${i + 1}, '${n}')`).join(', ')}`);
  rows("INSERT INTO `contacts` (`id`, `customer`, `name`) VALUES (1, 11, 'Ann'), (2, 12, 'Ben'), (3, 13, 'Cid')");
  rows("INSERT INTO `categories` (`id`, `title`) VALUES (1, 'Hardware'), (2, 'Software')");
  rows("INSERT INTO `orders` (`id`, `code`, `customer`, `amount`) VALUES (1, 'A-1', 1, 10)");

  for (const [name] of users) members[name] = await signIn(app.server.url, name, `pw-${name}`, '/ajax_check_login.php');
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await app?.close();
});

const orderRows = () => rows("SELECT `code`, `customer`, IFNULL(`contact`, 'NULL'), `category`, IFNULL(`order_date`, 'NULL'), `amount`, REPLACE(REPLACE(`note`, '\\r', '[CR]'), '\\n', '[LF]') FROM `orders` ORDER BY `code`");

// Imports the fixture file as alice in Chromium; returns the report: counts and failures by line.
async function importInBrowser(mode) {
  const page = await browser.context.newPage();
  try {
    await shareCookies(members.alice, browser.context);
    await page.goto(`${app.server.url}/import-csv.php`, { waitUntil: 'domcontentloaded' });
    await page.selectOption('#csv-table', 'orders');
    await page.setInputFiles('#csv-file', path.join(fixture, 'orders.csv'));
    await Promise.all([page.waitForURL(/action=map/, { waitUntil: 'domcontentloaded' }), page.click('#csv-upload')]);

    // the preview shows the file's first rows, its columns mapped to the fields of the same caption
    assert.equal(await page.locator('#csv-preview tbody tr').count(), 7);
    assert.deepEqual(await page.locator('select.csv-map').evaluateAll((s) => s.map((e) => e.value)),
      ['code', 'customer', 'contact', 'category', 'order_date', 'amount', 'note']);
    await page.selectOption('#csv-key', 'code');
    await page.check(mode === 'update' ? '#csv-mode-update' : '#csv-mode-insert');
    await Promise.all([page.waitForURL(/action=report/, { waitUntil: 'domcontentloaded' }), page.click('#csv-start')]);

    const count = async (name) => Number(await page.textContent(`#csv-report .csv-${name}`));
    const report = {};
    for (const name of ['rows', 'imported', 'updated', 'skipped', 'failed']) report[name] = await count(name);
    const listed = async (id) => page.locator(`#${id} tbody tr`).evaluateAll((trs) =>
      trs.map((tr) => [Number(tr.querySelector('.csv-line').textContent), tr.querySelector('.csv-reason').textContent]));
    report.failures = (await page.locator('#csv-failures').count()) ? await listed('csv-failures') : [];
    report.skips = (await page.locator('#csv-skips').count()) ? await listed('csv-skips') : [];
    return report;
  } finally {
    await page.close();
  }
}

test('a CSV file in the application\'s display forms lands as the database holds it; an existing key is skipped', async () => {
  const report = await importInBrowser('insert');
  assert.deepEqual({ ...report, failures: report.failures.map(([line]) => line), skips: report.skips.map(([line]) => line) },
    { rows: 7, imported: 3, updated: 0, skipped: 1, failed: 3, failures: [5, 6, 9], skips: [4] });
  const reasons = Object.fromEntries(report.failures);
  assert.match(reasons[5], /Order date.*31\/02\/2024|order_date.*31\/02\/2024/);
  assert.match(reasons[6], /Nobody Inc/);
  assert.match(reasons[9], /tomorrow-ish/);

  assert.deepEqual(orderRows(), [
    ['A-1', '1', 'NULL', 'NULL', 'NULL', '10.00', 'NULL'],
    ['C-1', '11', '1', '1', '2024-03-25', '-1234.50', 'first'],
    ['C-2', '12', 'NULL', '2', '2024-12-01', '2000.00', 'quoted, with comma'],
    ['C-5', '12', '2', '1', 'NULL', '0.50', 'two[CR][LF]lines'],
  ]);
  assert.deepEqual(rows("SELECT COUNT(1) FROM `orders` WHERE `order_date` = '1970-01-01' OR `order_date` = '0000-00-00'"), [['0']]);
  // the imported records belong to the member who imported them
  assert.deepEqual(rows("SELECT o.`code`, u.`memberID` FROM `orders` o JOIN `membership_userrecords` u ON u.`tableName` = 'orders' AND u.`pkValue` = o.`id` ORDER BY o.`code`"),
    [['C-1', 'alice'], ['C-2', 'alice'], ['C-5', 'alice']]);
});

test('update-on-key updates the records whose key the file holds and adds none', async () => {
  const before = Number(rows('SELECT COUNT(1) FROM `orders`')[0][0]);
  const report = await importInBrowser('update');
  assert.deepEqual([report.imported, report.updated, report.skipped, report.failed], [0, 4, 0, 3]);
  assert.equal(Number(rows('SELECT COUNT(1) FROM `orders`')[0][0]), before);
  assert.deepEqual(rows("SELECT `customer`, `contact`, `category`, `order_date`, `amount` FROM `orders` WHERE `code` = 'A-1'"),
    [['13', '3', '2', '2025-01-02', '5.00']]);
});

// ---- over HTTP -------------------------------------------------------------------------------------

test('a contact of another customer is refused by both modes, as the record page refuses it, also where the row leaves the stored contact', async () => {
  const outside = 'Contact: A chosen value does not belong to the value of the field that filters it.';
  const before = orderRows();
  const csv = (lines) => Buffer.from(['Code,Customer,Contact,Category,Amount', ...lines].join('\n') + '\n');
  const mapping = { 0: 'code', 1: 'customer', 2: 'contact', 3: 'category', 4: 'amount' };
  for (const [mode, start] of [['insert', [['mode', 'insert']]], ['update', [['mode', 'update'], ['key', 'code']]]]) {
    // Ben is Corner Shop's contact; A-1 holds Coast Traders' Cid, whom a row of another customer
    // that leaves the contact empty would keep
    const lines = ['C-9,Customer 07,Ben,Hardware,$1.00', ...(mode === 'update' ? ['A-1,Customer 05,,Hardware,$1.00'] : [])];
    const { job, answer } = await importCsvOverHttp(members.alice, 'orders', csv(lines), mapping, start);
    assert.equal(answer.counts.failed, lines.length, `${mode}: ${JSON.stringify(answer.counts)}`);
    assert.deepEqual((await importFailures(members.alice, job)).map(([line, reason]) => [line, reason]), lines.map((_, i) => [i + 2, outside]), mode);
    assert.deepEqual(orderRows(), before, mode);
  }
});


test('a member without the right to import, or to add records to the table, is refused', async () => {
  for (const client of [members.bob, new HttpClient(app.server.url)]) {
    const r = await send(client, 'GET', '/import-csv.php');
    assert.equal(r.status, 403);
    assert.match(r.text, /not allowed to import/);
    assert.doesNotMatch(r.text, /csv-import-upload/);
    const batch = await send(client, 'POST', '/import-csv.php', [['action', 'batch'], ['job', 'a'.repeat(32)]]);
    assert.equal(batch.status, 403);
  }
  assert.equal(Number(rows("SELECT COUNT(1) FROM `orders` WHERE `code` LIKE 'E-%'")[0][0]), 0);

  // erin may import, but not into orders: the table is not offered, and a post naming it is refused
  const token = await importToken(members.erin);
  const page = await send(members.erin, 'GET', '/import-csv.php');
  assert.doesNotMatch(page.text, /<option value="orders">/);
  assert.match(page.text, /<option value="plain">/);
  const r = await uploadCsv(members.erin, { table: 'orders', csv: 'Code\nE-1\n', token });
  assert.equal(r.status, 400);
  assert.equal(r.location, null);
});

test('every post needs the page\'s token', async () => {
  const r = await uploadCsv(members.alice, { table: 'plain', csv: 'Label\nx\n' });
  assert.equal(r.status, 403);
  const wrong = await uploadCsv(members.alice, { table: 'plain', csv: 'Label\nx\n', token: '0'.repeat(32) });
  assert.equal(wrong.status, 403);
});

test('a file of several batches imports completely, with lines counted across batches', async () => {
  const count = 2600;
  const lines = ['Label'];
  for (let i = 1; i <= count; i++) lines.push(i === 2500 ? '"' + 'x'.repeat(60) + '"' : `label ${i}`);
  const { job, batches, answer } = await importCsvOverHttp(members.alice, 'plain', lines.join('\n') + '\n', { 0: 'label' });
  assert.ok(batches >= 3, `${batches} batches`);
  assert.equal(answer.percent, 100);
  assert.deepEqual(answer.counts, { rows: count, imported: count - 1, updated: 0, skipped: 0, failed: 1 });
  assert.equal(Number(rows('SELECT COUNT(1) FROM `plain`')[0][0]), count - 1);
  assert.deepEqual(rows("SELECT `label` FROM `plain` WHERE `id` IN (1, 2599) ORDER BY `id`"), [['label 1'], ['label 2600']]);

  const report = await send(members.alice, 'GET', '/import-csv.php', [['action', 'report'], ['job', job]]);
  // the long value of line 2501 (2500th row after the heading) does not fit its column
  assert.match(report.text, /<td class="csv-line">2501<\/td><td class="csv-reason">Label: the value is longer than 40 characters<\/td>/);

  // another member cannot drive or read the job
  const other = await send(members.erin, 'GET', '/import-csv.php', [['action', 'report'], ['job', job]]);
  assert.equal(other.status, 404);
  const drive = await send(members.erin, 'POST', '/import-csv.php', [['action', 'batch'], ['job', job], ['csrf_token', await importToken(members.erin)]]);
  assert.equal(drive.status, 404);
});

test('an upload field takes only plain file names from a file, and link.php serves no other name, however it was stored', async (t) => {
  const images = path.join(app.dir, 'images');
  // the upload folder's own files, which a name with a folder in it or a hidden name would reach
  assert.ok(fs.existsSync(path.join(images, '.htaccess')), 'the upload folder has its rules');
  fs.writeFileSync(path.join(images, 'config.php'), '<?php // not an upload');
  fs.mkdirSync(path.join(images, 'sub'), { recursive: true });
  fs.writeFileSync(path.join(images, 'sub/inner.pdf'), '%PDF-1.4 inner');
  fs.writeFileSync(path.join(images, 'leaflet.pdf'), '%PDF-1.4 leaflet');
  t.after(() => {
    for (const f of ['config.php', 'sub/inner.pdf', 'leaflet.pdf']) fs.rmSync(path.join(images, f), { force: true });
    fs.rmSync(path.join(images, 'sub'), { recursive: true, force: true });
  });

  // the import, inserting and then updating on the label (leaflet.pdf is a record's file already)
  rows("INSERT INTO `plain` (`label`, `attachment`) VALUES ('leaflet holder', 'leaflet.pdf')");
  const names = ['.htaccess', '../config.php', '..\\config.php', 'sub/inner.pdf', '.', '/etc/passwd'];
  const csv = ['Label,Attachment', 'file ok,leaflet.pdf', ...names.map((n, i) => `file ${i},"${n.replace(/"/g, '""')}"`)].join('\n') + '\n';
  const inserted = await importCsvOverHttp(members.alice, 'plain', csv, { 0: 'label', 1: 'attachment' });
  assert.deepEqual(inserted.answer.counts, { rows: names.length + 1, imported: 1, updated: 0, skipped: 0, failed: names.length });
  const refusals = async (job) => [...(await send(members.alice, 'GET', '/import-csv.php', [['action', 'report'], ['job', job]])).text
    .matchAll(/<td class="csv-line">(\d+)<\/td><td class="csv-reason">([^<]*)<\/td>/g)].map((m) => [Number(m[1]), m[2]]);
  const expected = names.map((n, i) => [i + 3, `Attachment: &quot;${n.replace(/&/g, '&amp;')}&quot; is not the plain name of a file (no folder in it, and no dot first)`]);
  assert.deepEqual(await refusals(inserted.job), expected);
  assert.deepEqual(rows("SELECT `label`, `attachment` FROM `plain` WHERE `label` LIKE 'file %' ORDER BY `id`"), [['file ok', 'leaflet.pdf']]);

  // an update of a record on its key neither (by the administrator, who may edit it)
  rows("INSERT INTO `plain` (`label`, `attachment`) VALUES ('file kept', 'kept.pdf')");
  const id = rows("SELECT `id` FROM `plain` WHERE `label` = 'file kept'")[0][0];
  const updated = await importCsvOverHttp(app.http, 'plain', `ID,Attachment\n${id},.htaccess\n${id},../config.php\n`, { 0: 'id', 1: 'attachment' }, [['mode', 'update'], ['key', 'id']]);
  assert.deepEqual(updated.answer.counts, { rows: 2, imported: 0, updated: 0, skipped: 0, failed: 2 });
  assert.deepEqual(rows(`SELECT \`attachment\` FROM \`plain\` WHERE \`id\` = ${id}`), [['kept.pdf']]);

  // link.php, for values written behind the application's back
  const stored = [['leaflet.pdf', 200], ...names.map((n) => [n, 404]), ['sub\\inner.pdf', 404], ['config.php', 200]];
  const served = [];
  for (const [name] of stored) {
    rows(`DELETE FROM \`plain\` WHERE \`label\` = 'linked'; INSERT INTO \`plain\` (\`label\`, \`attachment\`) VALUES ('linked', '${name.replace(/\\/g, '\\\\').replace(/'/g, "''")}')`);
    const id = rows("SELECT `id` FROM `plain` WHERE `label` = 'linked'")[0][0];
    const r = await fetch(`${app.server.url}/link.php?t=plain&f=attachment&i=${id}`, { headers: { cookie: members.alice.cookieHeader() }, redirect: 'manual' });
    const body = await r.text();
    served.push([name, r.status, r.status === 200 ? body : '']);
  }
  // config.php as a plain name is the upload folder's file of that name, never the application's
  assert.deepEqual(served, stored.map(([name, status]) => [name, status,
    status !== 200 ? '' : name === 'leaflet.pdf' ? '%PDF-1.4 leaflet' : '<?php // not an upload']));
});

test('a row that the database refuses is reported with its line; a duplicate of a unique field is skipped', async () => {
  // no key chosen among the columns: the database's unique index on the code decides
  const csv = 'code;customer\nD-1;1\nA-1;2\nD-2;99999999999\n';
  const token = await importToken(members.alice);
  const r = await uploadCsv(members.alice, { table: 'orders', csv, token, fields: { separator: ';' } });
  assert.equal(r.status, 302, r.text.slice(0, 500));
  const job = /job=([0-9a-f]{32})/.exec(r.location)[1];
  await send(members.alice, 'POST', '/import-csv.php', [['action', 'start'], ['job', job], ['map[0]', 'code'], ['map[1]', 'customer'], ['mode', 'insert'], ['key', 'id'], ['csrf_token', token]]);
  const b = JSON.parse((await send(members.alice, 'POST', '/import-csv.php', [['action', 'batch'], ['job', job], ['csrf_token', token]])).text);
  assert.deepEqual(b.counts, { rows: 3, imported: 1, updated: 0, skipped: 1, failed: 1 });
  const report = await send(members.alice, 'GET', '/import-csv.php', [['action', 'report'], ['job', job]]);
  assert.match(report.text, /<td class="csv-line">3<\/td><td class="csv-reason">Duplicate entry/);
  assert.match(report.text, /<td class="csv-line">4<\/td><td class="csv-reason">[^<]*(range|customer)/i);
  assert.deepEqual(rows("SELECT `code` FROM `orders` WHERE `code` LIKE 'D-%'"), [['D-1']]);
});

test('a second batch request while one runs is turned away', async () => {
  const token = await importToken(members.alice);
  const r = await uploadCsv(members.alice, { table: 'plain', csv: 'Label\nlocked one\n', token });
  const job = /job=([0-9a-f]{32})/.exec(r.location)[1];
  await send(members.alice, 'POST', '/import-csv.php', [['action', 'start'], ['job', job], ['map[0]', 'label'], ['mode', 'insert'], ['csrf_token', token]]);

  // another request holds the job's lock, as a batch in progress does
  const temp = execFileSync('php', ['-r', 'echo sys_get_temp_dir();'], { encoding: 'utf8' });
  const folder = path.join(temp, `dravona-csv-import-${crypto.createHash('md5').update(fs.realpathSync(app.dir)).digest('hex')}`);
  const lockFile = path.join(folder, `${job}.lock`);
  assert.ok(fs.existsSync(path.join(folder, `${job}.json`)), 'the job lies in the import folder');
  const holder = spawn('php', ['-r', '$f = fopen($argv[1], "c"); flock($f, LOCK_EX); echo "locked\n"; fgets(STDIN);', lockFile]);
  await new Promise((resolve) => holder.stdout.once('data', resolve));
  try {
    const busy = await send(members.alice, 'POST', '/import-csv.php', [['action', 'batch'], ['job', job], ['csrf_token', token]]);
    assert.equal(busy.status, 409);
    assert.match(JSON.parse(busy.text).error, /another process/);
    assert.deepEqual(rows("SELECT COUNT(1) FROM `plain` WHERE `label` = 'locked one'"), [['0']]);
  } finally {
    holder.stdin.end();
    await new Promise((resolve) => holder.once('exit', resolve));
  }
  const done = JSON.parse((await send(members.alice, 'POST', '/import-csv.php', [['action', 'batch'], ['job', job], ['csrf_token', token]])).text);
  assert.equal(done.done, true);
  assert.deepEqual(rows("SELECT COUNT(1) FROM `plain` WHERE `label` = 'locked one'"), [['1']]);
});

test('the owner\'s hook file wraps a table\'s transform and filters rows, as the script documents', async () => {
  const hook = path.join(app.dir, 'hooks/import-csv.php');
  fs.writeFileSync(hook, `<?php
    $GLOBALS['originalTransformationFunction'] = $transformFunctions['orders'];
    $transformFunctions['orders'] = function($data, $options = []) {
      $data = call_user_func_array($GLOBALS['originalTransformationFunction'], [$data, $options]);
      if(isset($data['note'])) $data['note'] = strtoupper($data['note']);
      return $data;
    };
    $filterFunctions['orders'] = function($data, $options = []) { return ($data['note'] ?? '') != 'draft'; };
  `);
  try {
    const { answer } = await importCsvOverHttp(members.alice, 'orders', 'code,customer,note\nH-1,Acme Corp,hello\nH-2,Acme Corp,draft\n',
      { 0: 'code', 1: 'customer', 2: 'note' });
    assert.deepEqual(answer.counts, { rows: 2, imported: 1, updated: 0, skipped: 1, failed: 0 });
    assert.deepEqual(rows("SELECT `code`, `customer`, `note` FROM `orders` WHERE `code` LIKE 'H-%'"), [['H-1', '11', 'HELLO']]);
  } finally {
    fs.rmSync(hook);
  }
});

test('a field that the owner\'s transform sets, besides the file\'s columns or in an empty cell, is stored on insert and on update, and checked as any value', async () => {
  const hook = path.join(app.dir, 'hooks/import-csv.php');
  fs.writeFileSync(hook, `<?php
    $GLOBALS['originalTransformationFunction'] = $transformFunctions['orders'];
    $transformFunctions['orders'] = function($data, $options = []) {
      $data = call_user_func_array($GLOBALS['originalTransformationFunction'], [$data, $options]);
      $data['note'] = ($options['mode'] ?? '') . ' of ' . $data['code'];
      if($data['code'] === 'S-3') $data['category'] = '999';
      return $data;
    };
  `);
  try {
    const { job, answer } = await importCsvOverHttp(members.alice, 'orders', 'code,customer\nS-1,Acme Corp\nS-2,Acme Corp\nS-3,Acme Corp\n', { 0: 'code', 1: 'customer' });
    assert.deepEqual(answer.counts, { rows: 3, imported: 2, updated: 0, skipped: 0, failed: 1 });
    // a parent that does not exist is refused as it is from a file's column
    assert.deepEqual((await importFailures(members.alice, job)).map(([line, reason]) => [line, /Category/.test(reason)]), [[4, true]]);
    // the note's cell left empty, which an update leaves as stored unless the transform fills it
    const { answer: updated } = await importCsvOverHttp(members.alice, 'orders', 'code,amount,note\nS-2,7,\n', { 0: 'code', 1: 'amount', 2: 'note' },
      [['mode', 'update'], ['key', 'code']]);
    assert.deepEqual(updated.counts, { rows: 1, imported: 0, updated: 1, skipped: 0, failed: 0 });
    assert.deepEqual(rows("SELECT `code`, `customer`, IFNULL(`amount`, 'NULL'), `note` FROM `orders` WHERE `code` LIKE 'S-%' ORDER BY `code`"),
      [['S-1', '11', 'NULL', 'insert of S-1'], ['S-2', '11', '7.00', 'update of S-2']]);
  } finally {
    fs.rmSync(hook);
  }
});

test('the table\'s before hooks refuse or amend an imported row as on the record page, in both modes, and its after hooks see each record stored', async () => {
  const hook = path.join(app.dir, 'hooks/orders.php');
  const log = path.join(app.dir, 'hooks/after.log');
  const stub = fs.readFileSync(hook);
  fs.writeFileSync(hook, `<?php
    function orders_before_insert(&$data, $memberInfo, &$args) {
      if(strpos($data['code'], 'HX') === 0) { $args['error_message'] = 'Kódy začínající HX jsou uzavřeny'; return FALSE; }
      $data['note'] = 'by ' . $memberInfo['username'];
      return TRUE;
    }
    function orders_after_insert($data, $memberInfo, &$args) {
      file_put_contents(__DIR__ . '/after.log', "insert {$data['code']} {$data['note']} {$data['selectedID']}\\n", FILE_APPEND);
      return strpos($data['code'], 'HN') !== 0;
    }
    function orders_before_update(&$data, $memberInfo, &$args) {
      if($data['amount'] > 1000) return FALSE;
      $data['note'] = "{$data['code']} was {$args['old_data']['amount']}";
      return TRUE;
    }
    function orders_after_update($data, $memberInfo, &$args) {
      file_put_contents(__DIR__ . '/after.log', "update {$data['code']} {$data['amount']} {$data['note']}\\n", FILE_APPEND);
      return TRUE;
    }
  `);
  try {
    const { job, answer } = await importCsvOverHttp(members.alice, 'orders', 'code,customer,amount\nHK-1,Acme Corp,3\nHX-1,Acme Corp,4\nHN-1,Acme Corp,6\n',
      { 0: 'code', 1: 'customer', 2: 'amount' });
    assert.deepEqual(answer.counts, { rows: 3, imported: 2, updated: 0, skipped: 0, failed: 1 });
    assert.deepEqual(await importFailures(members.alice, job), [[3, 'Kódy začínající HX jsou uzavřeny']]);
    const stored = () => rows("SELECT o.`code`, o.`amount`, o.`note`, IFNULL((SELECT `memberID` FROM `membership_userrecords` r WHERE r.`tableName`='orders' AND r.`pkValue`=o.`id`), 'none') FROM `orders` o WHERE o.`code` IN ('HK-1', 'HX-1', 'HN-1') ORDER BY o.`code`");
    // the note that the hook set is stored; the record whose after hook said no has no owner
    assert.deepEqual(stored(), [['HK-1', '3.00', 'by alice', 'alice'], ['HN-1', '6.00', 'by alice', 'none']]);
    const id = (code) => rows(`SELECT \`id\` FROM \`orders\` WHERE \`code\`='${code}'`)[0][0];
    assert.equal(fs.readFileSync(log, 'utf8'), `insert HK-1 by alice ${id('HK-1')}\ninsert HN-1 by alice ${id('HN-1')}\n`);

    fs.rmSync(log);
    const { job: updating, answer: updated } = await importCsvOverHttp(members.alice, 'orders', 'code,amount\nHK-1,5\nHN-1,2000\n', { 0: 'code', 1: 'amount' },
      [['mode', 'update'], ['key', 'code']]);
    assert.deepEqual(updated.counts, { rows: 2, imported: 0, updated: 1, skipped: 0, failed: 1 });
    assert.deepEqual(await importFailures(members.alice, updating), [[3, 'Refused by the before-update hook of this table']]);
    assert.deepEqual(stored(), [['HK-1', '5.00', 'HK-1 was 3.00', 'alice'], ['HN-1', '6.00', 'by alice', 'none']]);
    assert.equal(fs.readFileSync(log, 'utf8'), 'update HK-1 5.00 HK-1 was 3.00\n');
  } finally {
    fs.writeFileSync(hook, stub);
    fs.rmSync(log, { force: true });
  }
});

// One row per cell: the column it fills, the cell, and what is stored (or the reason it is refused).
const readingColumns = ['label', 'taken_at', 'at_time', 'price', 'freight', 'weight', 'customer'];
const readingCases = [
  // date and time: a time that is none is refused, never made 01:00 or the next day's 00:00
  ['taken_at', '2024-12-31 13:99', /^Taken at: "2024-12-31 13:99" is not a date: write it as 31\/12\/2024 or 2024-12-31, with a time after it such as 23:59, 23:59:59 or 11:59 pm$/],
  ['taken_at', '2024-12-31 abc', /^Taken at: "2024-12-31 abc" is not a date/],
  ['taken_at', '2024-12-31 25:61', /^Taken at: "2024-12-31 25:61" is not a date/],
  ['taken_at', '2024-12-31 24:00', /^Taken at: "2024-12-31 24:00" is not a date/],
  ['taken_at', '2024-02-30', /^Taken at: "2024-02-30" is not a date: write it as 31\/12\/2024/],
  ['taken_at', '2024-12-31T10:00:00', '2024-12-31 10:00:00'],
  ['taken_at', '31/12/2024 11:59 pm', '2024-12-31 23:59:00'],
  ['at_time', '13:99', /^At time: "13:99" is not a time of day: write it as 23:59, 23:59:59 or 11:59 pm$/],
  ['at_time', '24:00', /^At time: "24:00" is not a time of day/],
  ['at_time', '11:59 pm', '23:59:00'],
  ['at_time', '7:05', '07:05:00'],
  // numbers in the field's own format; one that could be read two ways is refused
  ['price', '12,5', /^Price: "12,5" is not a number: write it as 1,234\.56 \(a point before the decimals, a comma between thousands\)$/],
  ['price', '$1,234.5', '1234.50'],
  ['price', '12.5', '12.50'],
  ['freight', '12,5', '12.50'],
  ['freight', '1.234,56', '1234.56'],
  ['freight', '1,234.56', /^Freight: "1,234\.56" is not a number: write it as 1\.234,56 \(a comma before the decimals, a point between thousands\)$/],
  ['weight', '1234.5', '1234.500'],
  ['weight', '1,5', /^Weight: "1,5" is not a number: write it as 1,234\.56 \(a point before the decimals, a comma between thousands\)$/],
  ['weight', '1,234.5', '1234.500'],
  // a lookup by its caption, or by the key of a record that exists
  ['customer', 'Acme Corp', '11'],
  ['customer', '3', '3'],
  ['customer', '99', /^Customer: no such Customer "99"$/],
  ['customer', 'Nobody Inc', /^Customer: no such Customer "Nobody Inc"$/],
];

test('each cell is stored as its column reads it or refused with its line and reason, and the report lists each refusal once, by line', async () => {
  const lines = ['Label,Taken at,At time,Price,Freight,Weight,Customer'];
  // refused by the database's range after the other cells were read: listed in its place all the same
  lines.push('R-range,,,"$99,999,999,999.00",,,');
  readingCases.forEach(([column, cell], i) => {
    const cells = readingColumns.map((c) => (c === 'label' ? `R-${i}` : c === column ? cell : ''));
    lines.push(cells.map((v) => (/[,"]/.test(v) ? `"${v.replace(/"/g, '""')}"` : v)).join(','));
  });
  lines.push('R-short,2024-01-01', 'R-long,,,,,,,extra', 'R-last,,,1.00,,,');
  const { job, answer } = await importCsvOverHttp(members.alice, 'readings', lines.join('\n') + '\n',
    Object.fromEntries(readingColumns.map((c, i) => [i, c])));

  const report = await send(members.alice, 'GET', '/import-csv.php', [['action', 'report'], ['job', job]]);
  const failures = [...report.text.matchAll(/<td class="csv-line">(\d+)<\/td><td class="csv-reason">([^<]*)<\/td>/g)]
    .map((m) => [Number(m[1]), m[2].replace(/&quot;/g, '"').replace(/&amp;/g, '&')]);
  const byLine = Object.fromEntries(failures);
  const stored = Object.fromEntries(rows(`SELECT \`label\`, ${readingColumns.slice(1).map((c) => `IFNULL(\`${c}\`, 'NULL')`).join(', ')} FROM \`readings\``)
    .map(([label, ...values]) => [label, Object.fromEntries(readingColumns.slice(1).map((c, i) => [c, values[i]]))]));

  readingCases.forEach(([column, cell, expected], i) => {
    const line = i + 3;
    if (expected instanceof RegExp) {
      assert.match(byLine[line] ?? '(not refused)', expected, `line ${line}: ${column} ${cell}`);
      assert.equal(stored[`R-${i}`], undefined, `line ${line}: ${column} ${cell} is not stored`);
    } else {
      assert.equal(byLine[line], undefined, `line ${line}: ${column} ${cell}`);
      assert.equal(stored[`R-${i}`]?.[column], expected, `line ${line}: ${column} ${cell}`);
    }
  });
  const last = readingCases.length + 3;
  assert.match(byLine[2] ?? '(not refused)', /price/i);
  assert.equal(byLine[last], 'The row has 2 values where the heading line has 7: a separator or a quote may be missing or too many');
  assert.equal(byLine[last + 1], 'The row has 8 values where the heading line has 7: a separator or a quote may be missing or too many');
  assert.equal(stored['R-short'], undefined);
  assert.equal(stored['R-long'], undefined);
  assert.equal(stored['R-last'].price, '1.00');

  // each refusal once, in the order of the file
  const refusedLines = failures.map(([line]) => line);
  assert.deepEqual(refusedLines, [...refusedLines].sort((a, b) => a - b));
  assert.equal(new Set(refusedLines).size, refusedLines.length);
  const refusals = readingCases.filter(([, , e]) => e instanceof RegExp).length + 3;
  assert.equal(refusedLines.length, refusals);
  assert.deepEqual(answer.counts, { rows: readingCases.length + 4, imported: readingCases.length + 4 - refusals, updated: 0, skipped: 0, failed: refusals });
});

test('the map page says how it reads each field, and an update leaves the values of empty cells as they are', async () => {
  const token = await importToken(members.alice);
  const r = await uploadCsv(members.alice, { table: 'readings', csv: 'Label,Price,Freight,Weight\nU-1,"$1,000.00","2,5",7\n', token });
  assert.equal(r.status, 302, r.text.slice(0, 500));
  const map = await send(members.alice, 'GET', '/' + r.location.replace(/^.*?import-csv\.php/, 'import-csv.php'));
  const reads = Object.fromEntries([...map.text.matchAll(/<li><b>([^<]+)<\/b>: ([^<]+)<\/li>/g)].map((m) => [m[1], m[2]]));
  assert.deepEqual(reads, {
    'Taken at': 'a date: write it as 31/12/2024 or 2024-12-31, with a time after it such as 23:59, 23:59:59 or 11:59 pm',
    'At time': 'a time of day: write it as 23:59, 23:59:59 or 11:59 pm',
    Price: 'a number: write it as 1,234.56 (a point before the decimals, a comma between thousands)',
    Freight: 'a number: write it as 1.234,56 (a comma before the decimals, a point between thousands)',
    Weight: 'a number: write it as 1,234.56 (a point before the decimals, a comma between thousands)',
    Customer: 'a record&#039;s caption as the field&#039;s list shows it, or the record&#039;s key',
  });
  assert.match(map.text, /Update the existing records from those rows \(an empty cell leaves the record&#039;s value as it is\)|Update the existing records from those rows \(an empty cell leaves the record's value as it is\)/);

  // the file's column names and cells are shown as the text they are, a text like an entity too
  const hostile = await uploadCsv(members.alice, { table: 'readings', csv: 'Label,"<b>x</b> & ""q"" \'a\'"\n&amp; &lt;i&gt;,<b>y</b>\n', token });
  assert.equal(hostile.status, 302, hostile.text.slice(0, 500));
  const preview = (await send(members.alice, 'GET', '/' + hostile.location.replace(/^.*?import-csv\.php/, 'import-csv.php'))).text;
  assert.match(preview, /<th>&lt;b&gt;x&lt;\/b&gt; &amp; &quot;q&quot; &#0?39;a&#0?39;<\/th>/);
  assert.match(preview, /<tbody><tr><td>&amp;amp; &amp;lt;i&amp;gt;<\/td><td>&lt;b&gt;y&lt;\/b&gt;<\/td><\/tr><\/tbody>/);

  // a table whose fields are all taken as they stand: no box that would introduce an empty list
  assert.match(map.text, /<p>How the values are read:<\/p>/);
  const plain = await uploadCsv(members.alice, { table: 'plain', csv: 'Label\nx\n', token });
  assert.equal(plain.status, 302, plain.text.slice(0, 500));
  const plainMap = (await send(members.alice, 'GET', '/' + plain.location.replace(/^.*?import-csv\.php/, 'import-csv.php'))).text;
  assert.match(plainMap, /id="csv-import-map"/);
  assert.doesNotMatch(plainMap, /How the values are read|id="csv-reads"/);

  await importCsvOverHttp(members.alice, 'readings', 'Label,Price,Freight,Weight\nU-1,"$1,000.00","2,5",7\n', { 0: 'label', 1: 'price', 2: 'freight', 3: 'weight' });
  const { answer } = await importCsvOverHttp(members.alice, 'readings', 'Label,Price,Freight,Weight\nU-1,,"3,5",\n',
    { 0: 'label', 1: 'price', 2: 'freight', 3: 'weight' }, [['mode', 'update'], ['key', 'label']]);
  assert.deepEqual(answer.counts, { rows: 1, imported: 0, updated: 1, skipped: 0, failed: 0 });
  assert.deepEqual(rows("SELECT `price`, `freight`, `weight` FROM `readings` WHERE `label` = 'U-1'"), [['1000.00', '3.50', '7.000']]);
});

test('a file that is not valid in the chosen encoding is refused naming its first bad line, with the encoding it reads as offered', async () => {
  const windows1252 = Buffer.concat([Buffer.from('Label\nplain line\nCaf'), Buffer.from([0xe9]), Buffer.from(' au lait\n')]);
  const token = await importToken(members.alice);
  const refused = await uploadCsv(members.alice, { table: 'readings', csv: windows1252, token });
  assert.equal(refused.status, 400);
  assert.match(refused.text, /The file is not valid UTF-8: line 3 holds bytes that are no UTF-8 text, so its characters would be lost\. It reads as Windows-1252, chosen below/);
  assert.match(refused.text, /<option value="Windows-1252" selected>/);
  assert.match(refused.text, /<option value="readings" selected>/);
  assert.equal(Number(rows("SELECT COUNT(1) FROM `readings` WHERE `label` LIKE 'Caf%'")[0][0]), 0);

  const token2 = await importToken(members.alice);
  const r = await uploadCsv(members.alice, { table: 'readings', csv: windows1252, token: token2, fields: { encoding: 'Windows-1252' } });
  assert.equal(r.status, 302, r.text.slice(0, 500));
  const job = /job=([0-9a-f]{32})/.exec(r.location)[1];
  await send(members.alice, 'POST', '/import-csv.php', [['action', 'start'], ['job', job], ['map[0]', 'label'], ['mode', 'insert'], ['csrf_token', token2]]);
  const b = JSON.parse((await send(members.alice, 'POST', '/import-csv.php', [['action', 'batch'], ['job', job], ['csrf_token', token2]])).text);
  assert.equal(b.counts.imported, 2);
  assert.deepEqual(rows("SELECT `label` FROM `readings` WHERE `label` LIKE 'Caf%'"), [['Café au lait']]);
});

test('a UTF-16 file imports to its last row; one with a broken character is refused naming its line, never imported cut short', async () => {
  const lines = ['Label', ...Array.from({ length: 2600 }, (_, i) => `wide ${i + 1} caf\u00e9`)];
  const utf16 = (text) => Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, 'utf16le')]);
  const whole = utf16(lines.join('\r\n') + '\r\n');
  // half of a character pair before line 2401: reading would end there, as if the file ended
  const at = whole.indexOf(Buffer.from('wide 2400 ', 'utf16le'));
  const broken = Buffer.concat([whole.subarray(0, at), Buffer.from([0x3d, 0xd8]), whole.subarray(at)]);
  const wide = () => Number(rows("SELECT COUNT(1) FROM `plain` WHERE `label` LIKE 'wide %'")[0][0]);

  for (const [file, line] of [[broken, 2401], [whole.subarray(0, whole.length - 1), 2601]]) {
    const token = await importToken(members.alice);
    const refused = await uploadCsv(members.alice, { table: 'plain', csv: file, token, fields: { encoding: 'UTF-16LE' } });
    assert.equal(refused.status, 400, refused.text.slice(0, 300));
    assert.match(refused.text, new RegExp(`The file is not valid UTF-16LE: line ${line} holds bytes that are no UTF-16LE text`));
    assert.match(refused.text, /may be damaged or cut short/);
    assert.match(refused.text, /<option value="UTF-16LE" selected>/);
    assert.equal(wide(), 0);
  }

  const { batches, answer } = await importCsvOverHttp(members.alice, 'plain', whole, { 0: 'label' }, [['mode', 'insert']], { encoding: 'UTF-16LE' });
  assert.ok(batches >= 3, `${batches} batches`);
  assert.deepEqual(answer.counts, { rows: 2600, imported: 2600, updated: 0, skipped: 0, failed: 0 });
  assert.equal(wide(), 2600);
  assert.deepEqual(rows("SELECT `label` FROM `plain` WHERE `label` IN ('wide 1 caf\u00e9', 'wide 2600 caf\u00e9') ORDER BY `id`"), [['wide 1 café'], ['wide 2600 café']]);
});

test('UTF-16 files of either byte order and several batches store every row', async () => {
  // accented and other wide characters in each row, and byte-order marks of both kinds
  const encode = { 'UTF-16LE': (t) => Buffer.from(t, 'utf16le'), 'UTF-16BE': (t) => Buffer.from(t, 'utf16le').swap16() };
  for (const [encoding, count, prefix] of [['UTF-16LE', 2500, 'le'], ['UTF-16BE', 1500, 'be']]) {
    const text = ['Label', ...Array.from({ length: count }, (_, i) => `${prefix} ${i + 1} caf\u00e9 \u2713`)].join('\r\n') + '\r\n';
    const file = encode[encoding]('\uFEFF' + text);
    const { job, batches, answer } = await importCsvOverHttp(members.alice, 'plain', file, { 0: 'label' }, [['mode', 'insert']], { encoding });
    assert.ok(batches >= 2, `${encoding}: ${batches} batches`);
    assert.equal(answer.percent, 100);
    assert.deepEqual(answer.counts, { rows: count, imported: count, updated: 0, skipped: 0, failed: 0 }, encoding);
    const stored = rows(`SELECT \`label\` FROM \`plain\` WHERE \`label\` LIKE '${prefix} %' ORDER BY \`id\``).map(([l]) => l);
    assert.deepEqual(stored, Array.from({ length: count }, (_, i) => `${prefix} ${i + 1} caf\u00e9 \u2713`), encoding);
    const report = await send(members.alice, 'GET', '/import-csv.php', [['action', 'report'], ['job', job]]);
    assert.doesNotMatch(report.text, /has not finished/, encoding);
  }
});

// (a key that the record page lets change, and its owner following it: record_writers.test.mjs)
test('an update matched on another field leaves an auto-increment key as the record page leaves it, and the record with its owner', async () => {
  rows("INSERT INTO `orders` (`id`, `code`, `customer`, `amount`) VALUES (700, 'K-1', 1, 1), (710, 'K-2', 1, 2), (720, 'K-3', 1, 3)");
  rows("INSERT INTO `membership_userrecords` (`tableName`, `pkValue`, `memberID`, `dateAdded`, `dateUpdated`, `groupID`) VALUES " +
    "('orders', '700', 'erin', 1, 1, 1), ('orders', '710', 'erin', 1, 1, 1), ('orders', '720', 'erin', 1, 1, 1)");
  // matched on the code: the keys that the file writes for K-1 and K-2 (one with a leading zero) are
  // passed over, as the record page takes no auto-increment key
  const { answer } = await importCsvOverHttp(members.alice, 'orders', 'ID,Code,Amount\n701,K-1,11\n0711,K-2,12\n720,K-3,13\n',
    { 0: 'id', 1: 'code', 2: 'amount' }, [['mode', 'update'], ['key', 'code']]);
  assert.deepEqual(answer.counts, { rows: 3, imported: 0, updated: 3, skipped: 0, failed: 0 });
  assert.deepEqual(rows("SELECT `id`, `code`, `amount` FROM `orders` WHERE `code` LIKE 'K-%' ORDER BY `code`"),
    [['700', 'K-1', '11.00'], ['710', 'K-2', '12.00'], ['720', 'K-3', '13.00']]);
  assert.deepEqual(rows("SELECT `pkValue`, `memberID`, `dateUpdated` > 1 FROM `membership_userrecords` WHERE `tableName` = 'orders' AND `pkValue` IN ('700', '701', '710', '711', '0711', '720') ORDER BY `pkValue`"),
    [['700', 'erin', '1'], ['710', 'erin', '1'], ['720', 'erin', '1']]);
});

test('a new record whose key the file writes in another form is owned under the key as stored', async () => {
  // the ownership checks compare keys as text: an owner row of "090730" would name no record, and
  // record 90730 would be its importer's in the lists (which compare as numbers) but not to open
  const { answer } = await importCsvOverHttp(members.alice, 'plain', 'ID,Label\n090730,zero-led key\n+90731,signed key\n',
    { 0: 'id', 1: 'label' }, [['mode', 'insert']]);
  assert.deepEqual(answer.counts, { rows: 2, imported: 2, updated: 0, skipped: 0, failed: 0 });
  assert.deepEqual(rows("SELECT `id`, `label` FROM `plain` WHERE `id` IN (90730, 90731) ORDER BY `id`"),
    [['90730', 'zero-led key'], ['90731', 'signed key']]);
  assert.deepEqual(rows("SELECT `pkValue`, `memberID` FROM `membership_userrecords` WHERE `tableName` = 'plain' AND `pkValue` IN ('90730', '090730', '90731', '+90731') ORDER BY `pkValue`"),
    [['90730', 'alice'], ['90731', 'alice']]);
});

// Gauges: a required number, an options list, a check box and a field shown as Yes or No.
test('an update leaves required fields of empty cells as stored; options, check boxes and Yes or No are read or refused by caption', async () => {
  // written outside the form: a stored shade and size that the file leaves empty
  rows("INSERT INTO `gauges` (`code`, `size`, `shade`, `in_use`, `checked`) VALUES ('G-1', 40, 'Green', 1, 0), ('G-2', 55, 'Blue', 0, 1)");
  const header = 'Gauge code,Size in mm,Shade,In use,Checked';
  const mapping = { 0: 'code', 1: 'size', 2: 'shade', 3: 'in_use', 4: 'checked' };
  const reasons = async (job) => {
    const report = await send(members.alice, 'GET', '/import-csv.php', [['action', 'report'], ['job', job]]);
    return Object.fromEntries([...report.text.matchAll(/<td class="csv-line">(\d+)<\/td><td class="csv-reason">([^<]*)<\/td>/g)]
      .map((m) => [Number(m[1]), m[2].replace(/&quot;/g, '"').replace(/&#0?39;/g, "'").replace(/&amp;/g, '&')]));
  };

  const update = await importCsvOverHttp(members.alice, 'gauges', [header,
    'G-1,,,,Yes', // empty cells keep size, shade and the box
    'G-2,60,,No,', // a box written No, the Yes/No field kept
    'G-3,,Red,1,No', // a new record needs its size
  ].join('\n') + '\n', mapping, [['mode', 'update'], ['key', 'code']]);
  assert.deepEqual(update.answer.counts, { rows: 3, imported: 0, updated: 2, skipped: 0, failed: 1 });
  assert.deepEqual(rows("SELECT `code`, `size`, `shade`, `in_use`, `checked` FROM `gauges` ORDER BY `code`"),
    [['G-1', '40', 'Green', '1', '1'], ['G-2', '60', 'Blue', '0', '1']]);
  assert.deepEqual(await reasons(update.job), { 4: 'Size in mm: a value is required' });

  const cases = [
    // cell line, the row, and what is stored or the reason it is refused
    ['G-10,10,Red,Yes,No', ['10', 'Red', '1', '0']],
    ['G-11,11,Green,0,yes', ['11', 'Green', '0', '1']],
    ['G-12,12,Purple,1,1', /^Shade: The value is not one of the options of the field\.$/],
    ['G-13,13,Red,2,1', /^In use: "2" is not a check box: write 1 or Yes for ticked, 0 or No for not ticked$/],
    ['G-14,14,Red,1,Maybe', /^Checked: "Maybe" is not a check box: write 1 or Yes for ticked, 0 or No for not ticked$/],
    ['G-15,x,Red,1,1', /^Size in mm: "x" is not a whole number/],
    ['G-16,,Red,1,1', /^Size in mm: a value is required$/],
  ];
  const { job, answer } = await importCsvOverHttp(members.alice, 'gauges', [header, ...cases.map(([row]) => row)].join('\n') + '\n', mapping);
  const refusedBy = await reasons(job);
  cases.forEach(([row, expected], i) => {
    const code = row.split(',')[0];
    const stored = rows(`SELECT \`size\`, \`shade\`, \`in_use\`, \`checked\` FROM \`gauges\` WHERE \`code\` = '${code}'`);
    if (expected instanceof RegExp) {
      assert.match(refusedBy[i + 2] ?? '(not refused)', expected, row);
      assert.deepEqual(stored, [], row);
    } else {
      assert.equal(refusedBy[i + 2], undefined, row);
      assert.deepEqual(stored, [expected], row);
    }
  });
  assert.equal(answer.counts.failed, cases.filter(([, e]) => e instanceof RegExp).length);
});

test('an empty cell of a required text field is refused with its line when the row adds a record, in either mode; an update keeps the stored text', async () => {
  rows("INSERT INTO `gauges` (`id`, `code`, `size`) VALUES (880, 'G-880', 8)");
  const reasons = async (job) => {
    const report = await send(members.alice, 'GET', '/import-csv.php', [['action', 'report'], ['job', job]]);
    return Object.fromEntries([...report.text.matchAll(/<td class="csv-line">(\d+)<\/td><td class="csv-reason">([^<]*)<\/td>/g)]
      .map((m) => [Number(m[1]), m[2]]));
  };
  const mapping = { 0: 'id', 1: 'code', 2: 'size' };
  const required = 'Gauge code: a value is required';
  for (const [mode, extra, lines, counts, refused] of [
    ['insert', [['mode', 'insert']], ['881,,10', '882,"   ",10', '883,G-883,10'],
      { rows: 3, imported: 1, updated: 0, skipped: 0, failed: 2 }, { 2: required, 3: required }],
    ['update', [['mode', 'update'], ['key', 'id']], ['884,,10', '880,,9', '885,G-885,10'],
      { rows: 3, imported: 1, updated: 1, skipped: 0, failed: 1 }, { 2: required }],
  ]) {
    const { job, answer } = await importCsvOverHttp(members.alice, 'gauges', ['ID,Gauge code,Size in mm', ...lines].join('\n') + '\n', mapping, extra);
    assert.deepEqual(answer.counts, counts, mode);
    assert.deepEqual(await reasons(job), refused, mode);
  }
  assert.deepEqual(rows("SELECT `id`, `code`, `size` FROM `gauges` WHERE `id` BETWEEN 880 AND 889 ORDER BY `id`"),
    [['880', 'G-880', '9'], ['883', 'G-883', '10'], ['885', 'G-885', '10']]);
});

test('lines that end in a carriage return alone import as lines; a file that ends inside quotes is refused, never imported cut short', async () => {
  const labels = () => rows("SELECT REPLACE(`label`, '\\r', '[CR]') FROM `plain` WHERE `label` LIKE 'cr %' ORDER BY `id`").map(([l]) => l);
  // every line, or some, ended as older programs end them; a carriage return inside quotes is the value's
  const { answer } = await importCsvOverHttp(members.alice, 'plain',
    'Label\rcr 1\rcr 2\r\ncr 3\ncr 4\r"cr 5 two\rlines"\r"cr 6 ""q"""\r', { 0: 'label' });
  assert.deepEqual(answer.counts, { rows: 6, imported: 6, updated: 0, skipped: 0, failed: 0 });
  assert.deepEqual(labels(), ['cr 1', 'cr 2', 'cr 3', 'cr 4', 'cr 5 two[CR]lines', 'cr 6 "q"']);

  // cut short in a quoted value, or its closing quote missing: the rows after it would be taken for its text
  for (const [csv, line] of [['Label\rcr 7\r"cr 8 open\rcr 9\r', 3], ['Label\ncr 7\n"cr 8 ""q"" open\ncr 9\ncr 10', 3]]) {
    const token = await importToken(members.alice);
    const refused = await uploadCsv(members.alice, { table: 'plain', csv, token });
    assert.equal(refused.status, 400, refused.text.slice(0, 300));
    assert.match(refused.text, new RegExp(`The file ends inside the quoted value that begins on line ${line}: the file may be cut short, or a quote is missing there\\. Nothing was imported`));
    assert.match(refused.text, /<option value="plain" selected>/);
  }
  assert.equal(labels().length, 6);
});

test('a lookup caption that several parent records have is refused; the key of one of them is taken', async () => {
  // written outside the application: two customers of one name, and one whose name only differs in case
  rows("INSERT INTO `customers` (`id`, `name`) VALUES (40, 'Twin Traders'), (41, 'Twin Traders'), (42, 'Single Shop')");
  const { job, answer } = await importCsvOverHttp(members.alice, 'orders',
    'code,customer\nW-1,Twin Traders\nW-2,41\nW-3,Single Shop\nW-4, Twin Traders \n', { 0: 'code', 1: 'customer' });
  assert.deepEqual(answer.counts, { rows: 4, imported: 2, updated: 0, skipped: 0, failed: 2 });
  assert.deepEqual(await importFailures(members.alice, job), [
    [2, 'Customer: several Customer records are &quot;Twin Traders&quot;: write the key of the one meant'],
    [5, 'Customer: several Customer records are &quot;Twin Traders&quot;: write the key of the one meant'],
  ]);
  assert.deepEqual(rows("SELECT `code`, `customer` FROM `orders` WHERE `code` LIKE 'W-%' ORDER BY `code`"), [['W-2', '41'], ['W-3', '42']]);

  // an update on the key neither moves a record to one of them
  const { answer: updated } = await importCsvOverHttp(members.alice, 'orders', 'code,customer\nW-3,Twin Traders\n', { 0: 'code', 1: 'customer' },
    [['mode', 'update'], ['key', 'code']]);
  assert.deepEqual(updated.counts, { rows: 1, imported: 0, updated: 0, skipped: 0, failed: 1 });
  assert.deepEqual(rows("SELECT `customer` FROM `orders` WHERE `code` = 'W-3'"), [['42']]);
});

test('empty lines and lines of separators only, as spreadsheets write empty rows, add no record; the lines after them keep their numbers', async () => {
  const before = Number(rows('SELECT COUNT(1) FROM `plain`')[0][0]);
  const { job, answer } = await importCsvOverHttp(members.alice, 'plain', 'Label,Attachment\n\nblank 1,\n,\r\n\n,\nblank 2,../x\n,',
    { 0: 'label', 1: 'attachment' });
  assert.deepEqual(answer.counts, { rows: 2, imported: 1, updated: 0, skipped: 0, failed: 1 });
  assert.deepEqual((await importFailures(members.alice, job)).map(([line]) => line), [7]);
  assert.equal(Number(rows('SELECT COUNT(1) FROM `plain`')[0][0]), before + 1);
});

test('a UTF-8 file cut short in the middle of a character is refused as cut short, never offered as another encoding', async () => {
  const whole = Buffer.from('Label\ncut caf\u00e9\ncut na\u00efve \u2713\n', 'utf8');
  const cases = [
    // cut after the first byte of a character of two or of three, at the end of the last line
    [whole.subarray(0, whole.indexOf(Buffer.from('\u00e9', 'utf8')) + 1), 2],
    [whole.subarray(0, whole.indexOf(Buffer.from('\u2713', 'utf8')) + 2), 3],
  ];
  for (const [file, line] of cases) {
    const token = await importToken(members.alice);
    const refused = await uploadCsv(members.alice, { table: 'plain', csv: file, token });
    assert.equal(refused.status, 400, refused.text.slice(0, 300));
    assert.match(refused.text, new RegExp(`The file is not valid UTF-8: line ${line} holds bytes that are no UTF-8 text`));
    assert.match(refused.text, /may be damaged or cut short/);
    assert.match(refused.text, /<option value="UTF-8" selected>/);
  }
  assert.equal(Number(rows("SELECT COUNT(1) FROM `plain` WHERE `label` LIKE 'cut %'")[0][0]), 0);
});

// ---- the record's own rules, as the record page keeps them ------------------------------------------

// (a key that the record page lets change, named by child records: record_writers.test.mjs)
test('an update whose file writes other auto-increment keys, some named by child records, leaves every key and no child pointing nowhere', async (t) => {
  // customers are matched on a unique company name (a column added here); orders and contacts name them by their ID
  rows('ALTER TABLE `customers` ADD COLUMN `company` VARCHAR(40) NULL UNIQUE');
  t.after(() => rows('ALTER TABLE `customers` DROP COLUMN `company`'));
  rows("INSERT INTO `customers` (`id`, `name`, `company`) VALUES (500, 'Parent', 'Ünique Parent'), (501, 'Lone', 'Lone Customer'), (502, 'Contact parent', 'Contact Parent')");
  rows("INSERT INTO `orders` (`id`, `code`, `customer`, `amount`) VALUES (500, 'P-500', 500, 1)");
  rows("INSERT INTO `contacts` (`id`, `customer`, `name`) VALUES (500, 502, 'Dee')");
  rows("INSERT INTO `membership_userrecords` (`tableName`, `pkValue`, `memberID`, `dateAdded`, `dateUpdated`, `groupID`) VALUES " +
    "('customers', '500', 'erin', 1, 1, 1), ('customers', '501', 'erin', 1, 1, 1), ('customers', '502', 'erin', 1, 1, 1)");

  const { job, answer } = await importCsvOverHttp(app.http, 'customers', 'Company,ID\nÜnique Parent,999\nLone Customer,1501\nContact Parent,1502\nÜnique Parent,500\n',
    { 0: 'company', 1: 'id' }, [['mode', 'update'], ['key', 'company']]);
  assert.deepEqual(answer.counts, { rows: 4, imported: 0, updated: 4, skipped: 0, failed: 0 });
  assert.deepEqual(await importFailures(app.http, job), []);
  // no child names a parent that is gone, and each record keeps its owner under its key
  assert.deepEqual(rows("SELECT `id`, `company` FROM `customers` WHERE `id` IN (500, 501, 502, 999, 1501, 1502) ORDER BY `id`"),
    [['500', 'Ünique Parent'], ['501', 'Lone Customer'], ['502', 'Contact Parent']]);
  assert.deepEqual(rows('SELECT COUNT(1) FROM `orders` o LEFT JOIN `customers` c ON c.`id` = o.`customer` WHERE o.`customer` IS NOT NULL AND c.`id` IS NULL'), [['0']]);
  assert.deepEqual(rows('SELECT COUNT(1) FROM `contacts` o LEFT JOIN `customers` c ON c.`id` = o.`customer` WHERE o.`customer` IS NOT NULL AND c.`id` IS NULL'), [['0']]);
  assert.deepEqual(rows("SELECT `pkValue`, `memberID` FROM `membership_userrecords` WHERE `tableName` = 'customers' AND `pkValue` IN ('500', '501', '502', '999', '1501', '1502') ORDER BY `pkValue`"),
    [['500', 'erin'], ['501', 'erin'], ['502', 'erin']]);
});

test('a required text written as "" is refused in both modes, as the form refuses an empty field', async () => {
  rows("INSERT INTO `gauges` (`id`, `code`, `size`) VALUES (890, 'G-890', 8)");
  const mapping = { 0: 'id', 1: 'code', 2: 'size' };
  const required = 'Gauge code: You cannot leave this field empty.';
  for (const [mode, extra, lines, counts, refused] of [
    ['insert', [['mode', 'insert']], ['891,"",10', '892,G-892,10'], { rows: 2, imported: 1, updated: 0, skipped: 0, failed: 1 }, [[2, required]]],
    ['update', [['mode', 'update'], ['key', 'id']], ['890,"",9', '893,"",10'], { rows: 2, imported: 0, updated: 0, skipped: 0, failed: 2 }, [[2, required], [3, required]]],
  ]) {
    const { job, answer } = await importCsvOverHttp(members.alice, 'gauges', ['ID,Gauge code,Size in mm', ...lines].join('\n') + '\n', mapping, extra);
    assert.deepEqual(answer.counts, counts, mode);
    assert.deepEqual(await importFailures(members.alice, job), refused, mode);
  }
  assert.deepEqual(rows("SELECT `id`, `code`, `size` FROM `gauges` WHERE `id` BETWEEN 890 AND 899 ORDER BY `id`"),
    [['890', 'G-890', '8'], ['892', 'G-892', '10']]);
});

test('an ownership row left from a record that is gone is replaced by the new record\'s owner; the batch imports whole', async () => {
  // records emptied by SQL, their ownership rows left
  rows("INSERT INTO `membership_userrecords` (`tableName`, `pkValue`, `memberID`, `dateAdded`, `dateUpdated`, `groupID`) VALUES ('plain', '95001', 'erin', 1, 1, 1)");
  const { job, answer } = await importCsvOverHttp(members.alice, 'plain', 'ID,Label\n95000,before\n95001,stale owner row\n95002,after\n',
    { 0: 'id', 1: 'label' }, [['mode', 'insert']]);
  assert.deepEqual(answer.counts, { rows: 3, imported: 3, updated: 0, skipped: 0, failed: 0 });
  assert.deepEqual(await importFailures(members.alice, job), []);
  assert.deepEqual(rows("SELECT `pkValue`, `memberID`, `dateAdded` > 1 FROM `membership_userrecords` WHERE `tableName` = 'plain' AND `pkValue` IN ('95000', '95001', '95002') ORDER BY `pkValue`"),
    [['95000', 'alice', '1'], ['95001', 'alice', '1'], ['95002', 'alice', '1']]);
});

test('an import names no file of the upload folder that no record holds; a file that a row of any table names stays when a record lets it go', async (t) => {
  const images = path.join(app.dir, 'images');
  const files = ['owners-own.png', 'owners-own_tv.png', 'old-gallery.pdf', 'erins.pdf'];
  for (const f of files) fs.writeFileSync(path.join(images, f), `the file ${f}`);
  // a table that the project no longer has, whose row names a file; erin's record names her upload
  rows('CREATE TABLE `old_gallery` (`id` INT PRIMARY KEY, `file` VARCHAR(100))');
  rows("INSERT INTO `old_gallery` VALUES (1, 'old-gallery.pdf')");
  rows("INSERT INTO `plain` (`label`, `attachment`) VALUES ('erin''s record', 'erins.pdf')");
  t.after(() => {
    rows('DROP TABLE IF EXISTS `old_gallery`');
    rows("DELETE FROM `plain` WHERE `label` IN ('erin''s record', 'names owner file', 'names old gallery', 'names erin''s file')");
    for (const f of files) fs.rmSync(path.join(images, f), { force: true });
  });

  const { job, answer } = await importCsvOverHttp(members.alice, 'plain',
    'Label,Attachment\nnames owner file,owners-own.png\nnames old gallery,old-gallery.pdf\nnames erin\'s file,erins.pdf\n', { 0: 'label', 1: 'attachment' });
  assert.deepEqual(answer.counts, { rows: 3, imported: 2, updated: 0, skipped: 0, failed: 1 });
  assert.deepEqual(await importFailures(members.alice, job),
    [[2, 'Attachment: &quot;owners-own.png&quot; names a file of the upload folder that no record holds: only its own upload stores a file']]);

  // the rows that name others' files go (by the administrator's delete, as a member's would): the files stay
  const token = await importToken(app.http);
  for (const label of ['names old gallery', "names erin's file"]) {
    const id = rows(`SELECT \`id\` FROM \`plain\` WHERE \`label\` = '${label.replace(/'/g, "''")}'`)[0][0];
    const r = await app.http.post('/plain_view.php', { delete_x: '1', SelectedID: id, csrf_token: token }, { 'x-requested-with': 'XMLHttpRequest' });
    assert.equal(r.text, 'OK', label);
    assert.deepEqual(rows(`SELECT COUNT(1) FROM \`plain\` WHERE \`id\` = ${id}`), [['0']], label);
  }
  for (const f of files) assert.ok(fs.existsSync(path.join(images, f)), `${f} stays`);
});
