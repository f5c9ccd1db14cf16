// The maintenance pages of the administration area on an installed application: rebuild fields,
// update calculated fields, query logs, server status and rebuild thumbnails. One application of
// the fixture tests/fixtures/admin/tools/tools.vnx serves every case; Chromium drives the pages
// whose script does the work.
import assert from 'node:assert/strict';
import { execFile, execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { HttpClient, postSignIn, launchBrowser, phpLintAll, shareCookies, source, sql, requireEnvironment } from './support/app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');
const projectFile = path.join(source, 'tests/fixtures/admin/tools/tools.vnx');

const toolPages = ['pageRebuildFields.php', 'pageUpdateCalculatedFields.php', 'pageQueryLogs.php',
  'pageServerStatus.php', 'pageRebuildThumbnails.php'];

let app;
let admin;
let member;
const q = (statement) => sql(statement, app.dbName);

before(async () => {
  app = await installedApp('tools', { projectFile });
  admin = app.http;
  // the administrator's first page runs the membership upkeep
  const first = await admin.get('/index.php');
  assert.equal(first.status, 200, first.text.slice(0, 2000));

  q("INSERT INTO `membership_groups` (`name`, `description`, `allowSignup`, `needsApproval`) VALUES ('Staff', '', 0, 0)");
  const [[staff]] = q("SELECT `groupID` FROM `membership_groups` WHERE `name` = 'Staff'");
  q(`INSERT INTO \`membership_users\` (\`memberID\`, \`passMD5\`, \`email\`, \`signupDate\`, \`groupID\`, \`isBanned\`, \`isApproved\`) VALUES ('staffer', MD5('pw-staffer'), 'staffer@example.com', CURDATE(), ${staff}, 0, 1)`);
  member = new HttpClient(app.server.url);
  const signIn = await postSignIn(member, 'staffer', 'pw-staffer');
  assert.equal(signIn.status, 302, signIn.text.slice(0, 500));
  assert.doesNotMatch(signIn.location ?? '', /loginFailed/);
});

after(async () => {
  await browser?.close();
  await app?.close();
});

// ---- helpers ---------------------------------------------------------------------------------

function tokenOf(text) {
  const m = /id="csrf_token" name="csrf_token" value="([0-9a-f]+)"/.exec(text);
  assert.ok(m, 'the page carries the token');
  return m[1];
}

// The command-line updater in the application's folder: { code, stdout, stderr }.
function runCli(args) {
  return new Promise((resolve) => {
    execFile('php', ['cli-update-calculated-fields.php', ...args], { cwd: app.dir }, (error, stdout, stderr) =>
      resolve({ code: error ? error.code : 0, stdout, stderr }));
  });
}

async function adminToken() {
  return tokenOf((await admin.get('/admin/pageQueryLogs.php')).text);
}

// A page that reached its own code answers 200 with its markup; the sign-in gate sends anyone else
// to the application's index.php.
function assertRefused(r, what) {
  assert.equal(r.status, 302, `${what}: ${r.status} ${r.text.slice(0, 300)}`);
  assert.match(r.location ?? '', /\/index\.php/, what);
  assert.doesNotMatch(r.location ?? '', /\/admin\//, what);
}

// The "Create it" and "Fix it" links of the rebuild-fields page: [table.field, 'create'|'update'].
function repairLinks(html) {
  return [...html.matchAll(/data-table="([^"]*)" data-field="([^"]*)" class="btn [^"]*\bbtn_(create|update)\b/g)]
    .map((m) => [`${m[1]}.${m[2]}`, m[3]]);
}

function column(table, field) {
  const rows = q(`SHOW COLUMNS FROM \`${table}\` LIKE '${field}'`);
  return rows.length ? { type: rows[0][1], null: rows[0][2], key: rows[0][3], default: rows[0][4] } : null;
}

// One browser for the file, signed in as the administrator; each case gets a page of its own.
let browser;
async function browserContext() {
  if (!browser) {
    browser = await launchBrowser();
    await shareCookies(admin, browser.context);
  }
  return browser.context;
}

async function withPage(fn) {
  const page = await (await browserContext()).newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  try {
    return await fn(page, errors);
  } finally {
    await page.close();
  }
}

// A PNG picture of the given size, made by PHP's image library.
function writePng(file, width, height) {
  execFileSync('php', ['-r', `$i = imagecreatetruecolor(${width}, ${height}); imagefill($i, 0, 0, imagecolorallocate($i, 200, 40, 40)); imagepng($i, $argv[1]);`, file]);
}

function pngSize(file) {
  const b = fs.readFileSync(file);
  return [b.readUInt32BE(16), b.readUInt32BE(20)];
}

// ---- every page --------------------------------------------------------------------------------

test('every tool page passes php -l', async () => {
  assert.deepEqual(await phpLintAll(toolPages.map((p) => path.join(app.dir, 'admin', p))), []);
});

test('a guest and a signed-in member are refused every tool page and every change', async () => {
  const guest = new HttpClient(app.server.url);
  for (const [who, client] of [['guest', guest], ['member', member]]) {
    for (const p of toolPages) assertRefused(await client.get(`/admin/${p}`), `${who} ${p}`);
    const broken = "ALTER TABLE `notes` MODIFY `title` VARCHAR(12)";
    q(broken);
    assertRefused(await client.post('/admin/pageRebuildFields.php', { t: 'notes', f: 'title', csrf_token: 'x' }), `${who} repair`);
    assert.equal(column('notes', 'title').type, 'varchar(12)', `${who}: nothing repaired`);
    q("ALTER TABLE `notes` MODIFY `title` VARCHAR(40)");

    q("INSERT INTO `dravona_query_log` (`statement`, `error`) VALUES ('SELECT 1', 'kept')");
    assertRefused(await client.post('/admin/pageQueryLogs.php', { clear: 'error', type: 'error', csrf_token: 'x' }), `${who} clear`);
    assert.equal(q("SELECT COUNT(1) FROM `dravona_query_log` WHERE `error` = 'kept'")[0][0], '1', `${who}: nothing cleared`);
    q("DELETE FROM `dravona_query_log` WHERE `error` = 'kept'");

    assertRefused(await client.post('/admin/pageUpdateCalculatedFields.php', { action: 'keys', table: 'contacts', csrf_token: 'x' }), `${who} keys`);
  }
});

// ---- rebuild fields ----------------------------------------------------------------------------

test('rebuild fields: columns altered behind the application\'s back are shown and repaired', async () => {
  const ownTables = (links) => links.filter(([name]) => /^(contacts|notes|timings)\./.test(name));

  // a fresh application: its tables match; the saved-filters table comes with the first saved filter
  const fresh = await admin.get('/admin/pageRebuildFields.php');
  assert.equal(fresh.status, 200, fresh.text.slice(0, 2000));
  assert.match(fresh.text, /<title>[^<]*View\/Rebuild fields/);
  assert.deepEqual(repairLinks(fresh.text), [['dravona_saved_filters.link', 'create'], ['dravona_saved_filters.created_at', 'create']]);

  // "Create it" on a table that the database lacks creates the table with all its fields
  const createTable = await admin.post('/admin/pageRebuildFields.php', { t: 'dravona_saved_filters', f: 'link', csrf_token: tokenOf(fresh.text) });
  assert.match(createTable.text, /An attempt to create the field <i>link<\/i> in <i>dravona_saved_filters<\/i> table was made by executing this query: <pre>CREATE TABLE IF NOT EXISTS `dravona_saved_filters`/);
  assert.deepEqual(q('SHOW COLUMNS FROM `dravona_saved_filters`').map((r) => r[0]), ['username', 'title', 'link', 'created_at']);
  assert.deepEqual(repairLinks(createTable.text), [], 'no deviations left');

  q("ALTER TABLE `notes` MODIFY `title` VARCHAR(10) NOT NULL, ADD UNIQUE INDEX `title_once` (`title`)");
  q("ALTER TABLE `notes` DROP COLUMN `amount`");

  const broken = await admin.get('/admin/pageRebuildFields.php');
  assert.deepEqual(ownTables(repairLinks(broken.text)), [['notes.title', 'update'], ['notes.amount', 'create']]);
  assert.match(broken.text, /<samp>VARCHAR\(10\) not null unique<\/samp>/, 'the live definition');
  assert.match(broken.text, /<samp>VARCHAR\(40\) NULL<\/samp>|<samp>VARCHAR\(40\)<\/samp>/, 'the application\'s definition');
  assert.match(broken.text, /Doesn't exist!/);

  // a repair needs a posted form with the page's token
  const token = tokenOf(broken.text);
  for (const [what, r] of [
    ['a link', await admin.get('/admin/pageRebuildFields.php?t=notes&f=title')],
    ['a link with the token', await admin.get(`/admin/pageRebuildFields.php?t=notes&f=title&csrf_token=${token}`)],
    ['a form without the token', await admin.post('/admin/pageRebuildFields.php', { t: 'notes', f: 'title' })],
    ['a form with a wrong token', await admin.post('/admin/pageRebuildFields.php', { t: 'notes', f: 'title', csrf_token: '0'.repeat(32) })],
    ['fix-all by a link', await admin.get('/admin/pageRebuildFields.php?all=1')],
  ]) {
    assert.equal(r.status, 403, what);
    assert.equal(r.text, '', what);
  }
  assert.equal(column('notes', 'title').type, 'varchar(10)', 'nothing was repaired');

  const fix = await admin.post('/admin/pageRebuildFields.php', { t: 'notes', f: 'title', csrf_token: token });
  assert.equal(fix.status, 200);
  assert.match(fix.text, /An attempt to update the field <i>title<\/i> in <i>notes<\/i> table/);
  assert.match(fix.text, /<pre>ALTER TABLE `notes` MODIFY `title` VARCHAR\(40\)[^<]*;\nDROP INDEX `title_once` ON `notes`<\/pre>/);
  assert.match(fix.text, /admin\/pageQueryLogs\.php\?type=error/);
  assert.deepEqual(column('notes', 'title'), { type: 'varchar(40)', null: 'YES', key: '', default: 'NULL' });

  const create = await admin.post('/admin/pageRebuildFields.php', { t: 'notes', f: 'amount', csrf_token: token });
  assert.match(create.text, /An attempt to create the field <i>amount<\/i> in <i>notes<\/i> table[\s\S]*<pre>ALTER TABLE `notes` ADD COLUMN `amount` DECIMAL\(10,2\)/);
  assert.equal(column('notes', 'amount').type, 'decimal(10,2)');
  assert.deepEqual(ownTables(repairLinks(create.text)), [], 'the comparison below the message is clean');

  // a table or field that the application doesn't have: nothing is run, no message
  const unknown = await admin.post('/admin/pageRebuildFields.php', { t: 'notes', f: 'nope', csrf_token: token });
  assert.equal(unknown.status, 200);
  assert.doesNotMatch(unknown.text, /An attempt to/);
  assert.equal(column('notes', 'nope'), null);

  // fix-all repairs every deviating field and comes back to the page
  q("ALTER TABLE `notes` MODIFY `title` VARCHAR(5)");
  q("ALTER TABLE `contacts` DROP COLUMN `name_length`");
  const all = await admin.post('/admin/pageRebuildFields.php', { all: '1', csrf_token: token });
  assert.equal(all.status, 302);
  assert.match(all.location, /\/admin\/pageRebuildFields\.php\?/);
  assert.equal(column('notes', 'title').type, 'varchar(40)');
  assert.equal(column('contacts', 'name_length').type, 'int(10)');
  assert.deepEqual(repairLinks((await admin.get('/admin/pageRebuildFields.php')).text), []);

  // a repair that the database refuses says why: FIX IT on its page, FIX ALL on the page it comes back to, once
  q('ALTER TABLE `notes` MODIFY `title` VARCHAR(60)');
  q(`INSERT INTO \`notes\` (\`title\`) VALUES ('${'x'.repeat(50)}')`);
  const refused = await admin.post('/admin/pageRebuildFields.php', { t: 'notes', f: 'title', csrf_token: token });
  assert.equal(refused.status, 200);
  assert.match(refused.text, /id="fix-failed"[^]*<i>title<\/i> of the table <i>notes<\/i> could not be\s+updated: <b class="fix-error">Data (too long|truncated) for column &#039;title&#039; at row \d+<\/b>\s*<pre>ALTER TABLE `notes` MODIFY `title` VARCHAR\(40\)/);
  assert.doesNotMatch(refused.text, /An attempt to update/);
  assert.equal(column('notes', 'title').type, 'varchar(60)');
  const refusedAll = await admin.post('/admin/pageRebuildFields.php', { all: '1', csrf_token: token });
  assert.equal(refusedAll.status, 302);
  const failures = await admin.get('/admin/pageRebuildFields.php?x=1');
  assert.match(failures.text, /id="fix-all-failed"[^]*One field could not be repaired[^]*<td class="fix-field">notes\.title<\/td>\s*<td><b class="fix-error">Data (too long|truncated) for column &#039;title&#039;/);
  assert.doesNotMatch((await admin.get('/admin/pageRebuildFields.php?x=1')).text, /fix-all-failed/, 'shown once');
  q("DELETE FROM `notes` WHERE `title` LIKE 'xxxxx%'");
  assert.equal((await admin.post('/admin/pageRebuildFields.php', { all: '1', csrf_token: token })).status, 302);
  assert.equal(column('notes', 'title').type, 'varchar(40)');

  // a table in the older three-byte unicode is flagged, and converted on request
  const charset = () => q(`SELECT c.character_set_name FROM information_schema.TABLES t, information_schema.COLLATION_CHARACTER_SET_APPLICABILITY c WHERE c.collation_name = t.table_collation AND t.table_schema = '${app.dbName}' AND t.table_name = 'notes'`)[0][0];
  q('ALTER TABLE `notes` CONVERT TO CHARACTER SET utf8mb3');
  const flagged = await admin.get('/admin/pageRebuildFields.php?x=1');
  assert.match(flagged.text, /const encodingError = true/);
  assert.equal([...flagged.text.matchAll(/label label-danger">Unicode misconfiguration/g)].length, 1);
  assert.equal((await admin.get('/admin/pageRebuildFields.php?utf8=1')).status, 403);
  assert.equal(charset(), 'utf8mb3');
  const converted = await admin.post('/admin/pageRebuildFields.php', { utf8: '1', csrf_token: token });
  assert.equal(converted.status, 200);
  assert.equal(charset(), 'utf8mb4');
  assert.match(converted.text, /const encodingError = false/);

  // a plain visit runs the application's schema setup first; a visit with any key does not
  q('DROP TABLE `timings`');
  const keyed = await admin.get('/admin/pageRebuildFields.php?x=1');
  assert.deepEqual(ownTables(repairLinks(keyed.text)),
    [['timings.id', 'create'], ['timings.slow_value', 'create'], ['timings.broken_value', 'create'], ['timings.no_row_value', 'create']]);
  assert.deepEqual(repairLinks((await admin.get('/admin/pageRebuildFields.php')).text), []);
  assert.deepEqual(q('SHOW COLUMNS FROM `timings`').map((r) => r[0]), ['id', 'slow_value', 'broken_value', 'no_row_value']);
});

test('rebuild fields compares equivalent definitions as equal and real differences as deviations', () => {
  const col = (Type, Null = 'YES', Key = '', Default = null, Extra = '') => ({ Type, Null, Key, Default, Extra });
  const cases = [
    // [application's definition, live column, live definition as shown, deviates]
    ['INT UNSIGNED NOT NULL PRIMARY KEY AUTO_INCREMENT', col('int(10) unsigned', 'NO', 'PRI', null, 'auto_increment'),
      'INT(10) unsigned not null primary key auto_increment', false],
    ['VARCHAR(40) NULL', col('varchar(40)'), 'VARCHAR(40)', false],
    ['DECIMAL(10,2) NULL DEFAULT \'0\'', col('decimal(10,2)', 'YES', '', '0.00'), "DECIMAL(10,2) default '0.00'", false],
    ['DECIMAL(10,2) DEFAULT \'10\'', col('decimal(10,2)', 'YES', '', '10.00'), "DECIMAL(10,2) default '10.00'", false],
    ['DECIMAL(10,2) DEFAULT \'2\'', col('decimal(10,2)', 'YES', '', '2.05'), "DECIMAL(10,2) default '2.05'", true],
    ['DECIMAL(10,2) DEFAULT \'2.05\'', col('decimal(10,2)', 'YES', '', '2.05'), "DECIMAL(10,2) default '2.05'", false],
    ['INT ZEROFILL NULL', col('int(10) unsigned zerofill'), 'INT(10) unsigned zerofill', false],
    ['TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP', col('timestamp', 'NO', '', 'current_timestamp()'),
      "TIMESTAMP not null default 'current_timestamp()'", false],
    ['DATE NULL DEFAULT \'2024-1-5\'', col('date', 'YES', '', '2024-01-05'), "DATE default '2024-01-05'", false],
    ['TINYINT NOT NULL DEFAULT \'0\'', col('tinyint(4)', 'NO', '', '0'), "TINYINT(4) not null default '0'", false],
    ['VARCHAR(40) NULL', col('varchar(40)', 'YES', 'UNI'), 'VARCHAR(40) unique', true],
    ['VARCHAR(40) NULL', col('varchar(10)'), 'VARCHAR(10)', true],
    ['VARCHAR(40) NOT NULL', col('varchar(40)'), 'VARCHAR(40)', true],
    ['VARCHAR(40) NULL DEFAULT \'a\'', col('varchar(40)', 'YES', '', ''), 'VARCHAR(40)', true],
  ];
  const page = path.join(app.dir, 'admin/pageRebuildFields.php');
  const script = path.join(source, 'tests/fixtures/admin/tools/compare-definitions.php');
  const out = JSON.parse(execFileSync('php', [script, page, JSON.stringify(cases.map(([d, c]) => [d, c]))], { encoding: 'utf8' }));
  cases.forEach(([definition, , live, deviates], i) => {
    assert.deepEqual(out[i], [live, deviates], `${definition} against ${live}`);
  });
});

test('rebuild fields in the browser: the summary, the deviations-only view and a confirmed repair', async () => {
  q("ALTER TABLE `notes` MODIFY `title` VARCHAR(7)");
  await withPage(async (page, errors) => {
    await page.goto(`${app.server.url}/admin/pageRebuildFields.php`);
    assert.equal((await page.locator('.summary').first().innerText()).trim().split('\n')[0],
      'Found 0 non-existing fields that need to be created.');
    assert.match(await page.locator('.summary').first().innerText(), /Found 1 deviating fields that might need to be updated\./);
    assert.equal(await page.locator('#fix_all a').count(), 1);

    await page.click('#show_deviations_only');
    assert.equal(await page.locator('tr.field_ok:visible').count(), 0);
    assert.equal(await page.locator('tr.warning:visible').count(), 1);
    await page.click('#show_all_fields');
    assert.ok(await page.locator('tr.field_ok:visible').count() > 5);

    // Cancel leaves everything as it was; OK sends the repair
    page.once('dialog', (d) => d.dismiss());
    const address = page.url();
    await page.click('a.btn_update[data-field="title"]');
    assert.equal(await page.evaluate(() => $j('#rebuild-fields-action [name="t"]').val()), '', 'no form was sent');
    assert.equal(page.url(), address);
    assert.equal(column('notes', 'title').type, 'varchar(7)');

    page.once('dialog', (d) => { assert.match(d.message(), /^DANGER!!/); d.accept(); });
    await Promise.all([page.waitForNavigation(), page.click('a.btn_update[data-field="title"]')]);
    assert.match(await page.locator('.alert-info').first().innerText(), /An attempt to update the field title in notes table/);
    assert.equal(column('notes', 'title').type, 'varchar(40)');
    assert.equal((await page.locator('.summary').first().innerText()).trim(), 'No deviations found. All fields OK!');
    assert.deepEqual(errors, []);
  });
});

// ---- update calculated fields --------------------------------------------------------------------

test('update calculated fields recomputes the stored values of every record, batch by batch', async () => {
  const values = Array.from({ length: 123 }, (_, i) => `('${'x'.repeat(i % 9 + 1)}', NULL)`).join(', ');
  q(`INSERT INTO \`contacts\` (\`name\`, \`name_length\`) VALUES ${values}`);
  q("UPDATE `contacts` SET `name_length` = 99 WHERE `id` = 5");
  // a stale value where the calculation now finds no row, and one where it fails
  q("INSERT INTO `timings` (`id`, `broken_value`, `no_row_value`) VALUES (1, 7, 7)");

  // the page's own record counts and key batches need its token
  const token = tokenOf((await admin.get('/admin/pageQueryLogs.php')).text);
  assert.equal((await admin.post('/admin/pageUpdateCalculatedFields.php', { action: 'count', table: 'contacts' })).status, 403);
  const count = await admin.post('/admin/pageUpdateCalculatedFields.php', { action: 'count', table: 'contacts', csrf_token: token });
  assert.deepEqual(JSON.parse(count.text), { data: 123, error: '' });
  const keys = JSON.parse((await admin.post('/admin/pageUpdateCalculatedFields.php', { action: 'keys', table: 'contacts', offset: '100', csrf_token: token })).text);
  assert.equal(keys.data.length, 23);
  const other = JSON.parse((await admin.post('/admin/pageUpdateCalculatedFields.php', { action: 'keys', table: 'notes', csrf_token: token })).text);
  assert.deepEqual(other, { data: null, error: 'No calculated fields in this table' });

  await withPage(async (page, errors) => {
    const requests = [];
    page.on('request', (r) => { if (r.url().includes('ajax-update-calculated-fields.php')) requests.push(r.postData()); });
    await page.goto(`${app.server.url}/admin/pageUpdateCalculatedFields.php`);
    assert.match(await page.locator('pre').first().innerText(), /^php \/.*\/cli-update-calculated-fields\.php -h$/);
    await page.waitForFunction(() => !$j('#start-update').prop('disabled'));
    assert.deepEqual(await page.$$eval('.table-progress', (els) => els.map((e) => [e.dataset.tablename, e.querySelector('.label').textContent])),
      [['contacts', '0 / 123'], ['timings', '0 / 1']]);

    await page.click('#start-update');
    // contacts ends as done, timings (whose third calculation fails) as failed
    await page.waitForFunction(() => $j('.table-progress .label-success, .table-progress .label-danger').length === 2 &&
      !$j('#start-update .loop-rotate').length);
    assert.equal(await page.locator('#start-update').isDisabled(), true, 'a run is not started twice');
    assert.equal(await page.locator('.table-progress[data-tablename="contacts"] .label').innerText(), '123 / 123');
    assert.equal(await page.locator('.table-progress[data-tablename="contacts"] .label-success').count(), 1);
    assert.equal(await page.locator('.table-progress[data-tablename="contacts"] .progress-bar').innerText(), '100%');
    assert.equal(await page.locator('.table-progress[data-tablename="contacts"] .table-failures').isHidden(), true);
    const timings = page.locator('.table-progress[data-tablename="timings"]');
    assert.equal(await timings.locator('.label-danger').count(), 1, 'a failing calculation is no success');
    assert.equal(await timings.locator('.failed-count').innerText(), 'The calculation failed for 1 records; their stored values were kept:');
    assert.match(await timings.locator('.failed-field').innerText(), /^broken_value: Unknown column 'no_such_column'/);
    assert.equal(requests.length, 4, 'three batches of contacts (50, 50, 23) and one of timings');
    assert.ok(requests.every((r) => /(^|&)job=1(&|$)/.test(r)), 'each batch runs as a maintenance job');
    assert.deepEqual(errors, []);
  });

  assert.equal(q("SELECT COUNT(1) FROM `contacts` WHERE `name_length` = CHAR_LENGTH(`name`)")[0][0], '123');
  // the failing calculation keeps its value; the one that finds no row holds none
  assert.deepEqual(q("SELECT `slow_value`, `broken_value`, `no_row_value` FROM `timings` WHERE `id` = 1"), [['1', '7', 'NULL']]);
});

test('the command-line updater names a failing calculation, counts its records as failed and ends with status 3', async () => {
  q("INSERT IGNORE INTO `timings` (`id`) VALUES (1)");
  q("UPDATE `timings` SET `broken_value` = 5, `no_row_value` = 5 WHERE `id` = 1");
  const r = await runCli(['-t', 'timings']);
  assert.equal(r.code, 3, r.stderr);
  assert.equal(r.stdout, 'Processing `timings` table ... 0 updated, 1 failed.\n');
  assert.match(r.stderr, /^`timings`\.`broken_value`: the calculation failed for 1 record and its stored values were kept: Unknown column 'no_such_column'[^\n]*\n$/);
  assert.deepEqual(q("SELECT `broken_value`, `no_row_value` FROM `timings` WHERE `id` = 1"), [['5', 'NULL']]);

  // the table without a failing calculation: all updated, status 0
  const ok = await runCli(['-t', 'contacts', '-l', '2']);
  assert.deepEqual([ok.code, ok.stdout, ok.stderr], [0, 'Processing `contacts` table ... 2 updated.\n', '']);
});

// A cron job that runs the updater learns from its status that nothing was done: an application that
// is not set up (no config.php) or whose database can't be reached ends it with status 5 and the
// reason on the error output, not with status 0 and a web page on the standard output.
test('the command-line updater ends with status 5 and says why when the application cannot start', async () => {
  const config = path.join(app.dir, 'config.php');
  const saved = fs.readFileSync(config, 'utf8');
  const cases = [
    ['no config.php', () => fs.rmSync(config), /^The application is not set up yet: it has no config\.php\./],
    ['a wrong database password', () => fs.writeFileSync(config, saved.replace(/\$dbPassword = '[^']*'/, "$dbPassword = 'not-the-password'")),
      /^Couldn't establish a database connection\./],
  ];
  const found = [];
  try {
    for (const [what, change, reason] of cases) {
      change();
      const r = await runCli(['-t', 'contacts']);
      found.push([what, r.code, r.stdout, reason.test(r.stderr) ? 'the reason' : r.stderr]);
      fs.writeFileSync(config, saved);
    }
  } finally {
    fs.writeFileSync(config, saved);
  }
  assert.deepEqual(found, cases.map(([what]) => [what, 5, '', 'the reason']));
});

test('the updater and the page of calculated fields wait for no other maintenance job: while one runs they change nothing', async () => {
  q("UPDATE `contacts` SET `name_length` = 99 WHERE `id` = 5");
  // another job (a restore, say) holds the lock
  const holder = spawn('php', ['-r', 'flock($f = fopen($argv[1], "c"), LOCK_EX); echo "locked\n"; fgets(STDIN);',
    path.join(app.dir, 'admin/.maintenance-job.lock')], { stdio: ['pipe', 'pipe', 'inherit'] });
  try {
    await new Promise((resolve, reject) => {
      holder.stdout.on('data', (d) => { if (String(d).includes('locked')) resolve(); });
      holder.on('exit', () => reject(new Error('the lock holder ended')));
    });
    const r = await runCli(['-t', 'contacts']);
    assert.equal(r.code, 4, r.stdout + r.stderr);
    assert.equal(r.stdout, '');
    assert.match(r.stderr, /^Another backup, restore or maintenance job is running now: nothing was done\./);

    const token = await adminToken();
    const page = await admin.post('/ajax-update-calculated-fields.php', { table: 'contacts', id: '5', job: '1', csrf_token: token });
    assert.equal(page.status, 409, page.text);
    assert.match(page.text, /Another backup, restore or maintenance job is running now/);
    assert.equal(q("SELECT `name_length` FROM `contacts` WHERE `id` = 5")[0][0], '99', 'nothing was updated');
  } finally {
    holder.stdin.end();
    await new Promise((resolve) => (holder.exitCode !== null ? resolve() : holder.on('exit', resolve)));
  }
  const after = await runCli(['-t', 'contacts', '-s', '4', '-l', '1']);
  assert.equal(after.code, 0, after.stderr);
  assert.equal(q("SELECT `name_length` = CHAR_LENGTH(`name`) FROM `contacts` WHERE `id` = 5")[0][0], '1');
});

test('update calculated fields stores NULL where the calculation gives none', async () => {
  // a name left empty by another program, once the column took none: its length is none either
  q('ALTER TABLE `contacts` MODIFY `name` VARCHAR(80) NULL');
  q("INSERT INTO `contacts` (`name`, `name_length`) VALUES (NULL, 42), ('four', NULL)");
  const ids = q('SELECT `id` FROM `contacts` WHERE `name` IS NULL OR `name` = \'four\' ORDER BY `id`').map(([id]) => id);
  try {
    const token = await adminToken();
    for (const id of ids) {
      const r = await admin.post('/ajax-update-calculated-fields.php', { table: 'contacts', id, csrf_token: token });
      assert.equal(JSON.parse(r.text).error, '', r.text);
    }
    assert.deepEqual(q(`SELECT \`name\`, \`name_length\` FROM \`contacts\` WHERE \`id\` IN (${ids.join(', ')}) ORDER BY \`id\``),
      [['NULL', 'NULL'], ['four', '4']]);
  } finally {
    q(`DELETE FROM \`contacts\` WHERE \`id\` IN (${ids.join(', ')})`);
    q('ALTER TABLE `contacts` MODIFY `name` VARCHAR(80) NOT NULL');
  }
});

// ---- query logs --------------------------------------------------------------------------------

test('query logs list the slow and failed statements that the application wrote, newest first, page by page', async () => {
  // a calculated field that takes over a second and one that fails, recomputed by the application
  q("INSERT IGNORE INTO `timings` (`id`) VALUES (2)");
  const token = await adminToken();
  const calc = await admin.post('/ajax-update-calculated-fields.php', { table: 'timings', id: '2', csrf_token: token });
  assert.equal(JSON.parse(calc.text).error, '');

  const slow = await admin.get('/admin/pageQueryLogs.php');
  assert.equal(slow.status, 200);
  assert.match(slow.text, /<pre>SELECT SLEEP\(1\.2\) \+ &#039;2&#039;<\/pre>|<pre>SELECT SLEEP\(1\.2\) \+ '2'<\/pre>/);
  assert.match(slow.text, /ajax-update-calculated-fields\.php/);
  assert.match(slow.text, /<td>admin<\/td>/);
  assert.match(slow.text, /Duration \(sec\): 1\.\d\d/);
  const [[slowCount]] = q("SELECT COUNT(1) FROM `dravona_query_log` WHERE `duration` > 0");
  assert.match(slow.text, new RegExp(`Total ${slowCount} queries\\.`));

  const failed = await admin.get('/admin/pageQueryLogs.php?type=error');
  assert.match(failed.text, /SELECT `no_such_column` FROM `timings`/);
  assert.match(failed.text, /Unknown column &#039;no_such_column&#039;|Unknown column 'no_such_column'/);

  // member and address are written as text; rows older than two months go on every display
  q("INSERT INTO `dravona_query_log` (`datetime`, `statement`, `duration`, `memberID`, `uri`) VALUES (NOW() - INTERVAL 2 MONTH - INTERVAL 1 DAY, 'SELECT old', 3, 'a', '/x'), (NOW(), 'SELECT marked', 2, '<b>bold</b>', '/p.php?a=<i>')");
  const marked = await admin.get('/admin/pageQueryLogs.php?type=slow');
  assert.match(marked.text, /<td>&lt;b&gt;bold&lt;\/b&gt;<\/td>/);
  assert.match(marked.text, /<td>\/p\.php\?a=&lt;i&gt;<\/td>/);
  assert.equal(q("SELECT COUNT(1) FROM `dravona_query_log` WHERE `statement` = 'SELECT old'")[0][0], '0');

  // pages: 10 rows a page, newest first; a page beyond the last shows the last
  q(`INSERT INTO \`dravona_query_log\` (\`datetime\`, \`statement\`, \`duration\`) VALUES ${Array.from({ length: 12 }, (_, i) => `(NOW() - INTERVAL ${i + 1} MINUTE, 'SELECT ${i + 1}', 1.5)`).join(', ')}`);
  const [[total]] = q("SELECT COUNT(1) FROM `dravona_query_log` WHERE `duration` > 0");
  const last = Math.ceil(Number(total) / 10);
  const first = await admin.get('/admin/pageQueryLogs.php?type=slow&page=0');
  assert.match(first.text, new RegExp(`Page 1 of ${last}`));
  // the ways to the other pages are links of this kind of log, where there is such a page
  assert.match(first.text, /<a class="btn btn-default btn-next" href="pageQueryLogs\.php\?type=slow&amp;page=2">Next<\/a>/);
  assert.doesNotMatch(first.text, /btn-previous/);
  assert.ok(first.text.indexOf('SELECT marked') < first.text.indexOf('SELECT 1<'), 'newest first');
  const beyond = await admin.get('/admin/pageQueryLogs.php?type=foo&page=99');
  assert.match(beyond.text, new RegExp(`Total ${total} queries\\. Page ${last} of ${last}|Page ${last} of ${last}`));
  assert.match(beyond.text, new RegExp(`<a class="btn btn-default btn-previous" href="pageQueryLogs\\.php\\?type=slow&amp;page=${last - 1}">Previous</a>`));
  assert.doesNotMatch(beyond.text, /btn-next/);
});

test('query logs are cleared by kind through the page\'s form, never by a link', async () => {
  const count = (condition) => Number(q(`SELECT COUNT(1) FROM \`dravona_query_log\` WHERE ${condition}`)[0][0]);
  q("INSERT INTO `dravona_query_log` (`statement`, `error`) VALUES ('SELECT broken', 'it failed')");
  q("INSERT INTO `dravona_query_log` (`statement`, `duration`) VALUES ('SELECT slowly', 4)");
  const errors = count("CHAR_LENGTH(COALESCE(`error`, '')) > 0");
  assert.ok(errors > 0);

  assert.equal((await admin.get('/admin/pageQueryLogs.php?clear=error&type=error')).status, 403);
  assert.equal((await admin.post('/admin/pageQueryLogs.php', { clear: 'error', type: 'error' })).status, 403);
  assert.equal(count("CHAR_LENGTH(COALESCE(`error`, '')) > 0"), errors, 'nothing cleared');

  // an unknown kind clears nothing
  const token = await adminToken();
  const foo = await admin.post('/admin/pageQueryLogs.php', { clear: 'foo', csrf_token: token });
  assert.equal(foo.status, 200);
  assert.equal(count("CHAR_LENGTH(COALESCE(`error`, '')) > 0"), errors);

  const cleared = await admin.post('/admin/pageQueryLogs.php', { clear: 'error', type: 'slow', csrf_token: token });
  assert.equal(cleared.status, 302);
  assert.match(cleared.location, /\/admin\/pageQueryLogs\.php\?cleared=1&type=error/);
  assert.equal(count("CHAR_LENGTH(COALESCE(`error`, '')) > 0"), 0);
  assert.ok(count('`duration` > 0') > 0, 'the slow queries stay');

  await withPage(async (page, pageErrors) => {
    await page.goto(`${app.server.url}/admin/pageQueryLogs.php?type=error`);
    assert.equal(await page.locator('#noMatches').isVisible(), true);
    assert.equal(await page.locator('#queryLogs').isVisible(), false);

    await page.click('.query-type.slow a');
    await page.waitForURL(/type=slow/);
    assert.equal(await page.locator('.query-type.slow').getAttribute('class'), 'query-type slow active text-bold');
    assert.equal(await page.locator('.records-pagination').count(), 2, 'the pager above and below the rows');

    page.once('dialog', (d) => { assert.equal(d.message(), 'This will clear specified query logs. Please confirm!'); d.accept(); });
    await Promise.all([page.waitForURL(/cleared=1&type=slow/), page.click('.clear-logs.clear-slow')]);
    assert.equal((await page.locator('.cleared-notification').innerText()).replace('×', '').trim(), 'Slow query logs cleared.');
    assert.deepEqual(pageErrors, []);
  });
  assert.equal(count('`duration` > 0'), 0);
});

test('the query log keeps no secret of the request\'s address: not the key of a password reset link, not a form\'s token', async () => {
  // the reset link's statement fails while a column of the members is away
  const key = 'a1'.repeat(12) + 'b2'.repeat(32);
  q('ALTER TABLE `membership_users` CHANGE `pass_reset_expiry` `pass_reset_expiry_away` INT UNSIGNED');
  try {
    await new HttpClient(app.server.url).get(`/membership_passwordReset.php?key=${key}&csrf_token=c0ffee&lang=cs`);
  } finally {
    q('ALTER TABLE `membership_users` CHANGE `pass_reset_expiry_away` `pass_reset_expiry` INT UNSIGNED');
  }
  const logged = q("SELECT `uri` FROM `dravona_query_log` WHERE `statement` LIKE '%pass_reset_expiry%' AND `uri` LIKE '%membership_passwordReset.php%'");
  assert.ok(logged.length > 0, 'the failing statement was logged');
  for (const [uri] of logged) {
    assert.doesNotMatch(uri, new RegExp(`${key}|c0ffee`), uri);
    assert.match(uri, /membership_passwordReset\.php\?lang=cs$/, uri);
  }
});

test('a query log table that the database user may not create is reported as such, not as an empty log; once it can be made, the log fills again', async () => {
  const user = `qlog_${process.pid}`;
  sql(`CREATE USER '${user}'@'%' IDENTIFIED BY 'pw-${user}'`);
  sql(`GRANT SELECT, INSERT, UPDATE, DELETE ON \`${app.dbName}\`.* TO '${user}'@'%'`);
  const config = path.join(app.dir, 'config.php');
  const saved = fs.readFileSync(config, 'utf8');
  const asUser = saved.replace(/\$dbUsername = .*;/, `$dbUsername = '${user}';`).replace(/\$dbPassword = .*;/, `$dbPassword = 'pw-${user}';`);
  assert.notEqual(asUser, saved);
  const tableThere = () => q("SHOW TABLES LIKE 'dravona\\_query\\_log'").length === 1;
  q('DROP TABLE IF EXISTS `dravona_query_log`');
  try {
    fs.writeFileSync(config, asUser);
    for (const address of ['/admin/pageQueryLogs.php', '/admin/pageQueryLogs.php?type=error']) {
      const r = await admin.get(address);
      assert.equal(r.status, 200, address);
      assert.match(r.text, /There was an error while attempting to create dravona_query_log table\. Please make sure the database user has CREATE TABLE privilege\./, address);
      assert.doesNotMatch(r.text, /id="queryLogs"/, `${address}: no log is shown`);
    }
    assert.equal(tableThere(), false);
  } finally {
    fs.writeFileSync(config, saved);
    sql(`DROP USER '${user}'@'%'`);
  }

  const shown = await admin.get('/admin/pageQueryLogs.php?type=error');
  assert.match(shown.text, /id="queryLogs"/);
  assert.equal(tableThere(), true);
  q("INSERT IGNORE INTO `timings` (`id`) VALUES (3)");
  const token = await adminToken();
  const calc = await admin.post('/ajax-update-calculated-fields.php', { table: 'timings', id: '3', csrf_token: token });
  assert.equal(JSON.parse(calc.text).error, '');
  assert.ok(Number(q("SELECT COUNT(1) FROM `dravona_query_log` WHERE `statement` LIKE '%no_such_column%'")[0][0]) > 0);
});

// ---- server status -------------------------------------------------------------------------------

test('server status shows the generator, the uploads, the storage, the database\'s status and the times', async () => {
  const images = path.join(app.dir, 'images');
  fs.writeFileSync(path.join(images, 'one.txt'), 'x'.repeat(1000));
  fs.writeFileSync(path.join(images, 'two.bin'), 'y'.repeat(2000));
  fs.mkdirSync(path.join(images, 'sub'), { recursive: true });
  fs.writeFileSync(path.join(images, 'sub', 'inside.txt'), 'not counted');
  // the folder's rules (and any other name starting with a dot) are no upload
  fs.writeFileSync(path.join(images, '.hidden'), 'z'.repeat(500));
  const skipped = new Set(['blank.gif', 'blank_dv.gif', 'blank_tv.gif', 'index.html']);
  const files = fs.readdirSync(images, { withFileTypes: true }).filter((e) => e.isFile() && !skipped.has(e.name) && !e.name.startsWith('.'));

  const r = await admin.get('/admin/pageServerStatus.php');
  assert.equal(r.status, 200, r.text.slice(0, 2000));
  assert.match(r.text, /This application was generated by Dravona <span class="label label-info">\d+\.\d+\.\d+<\/span> on [^<]+\./);
  assert.ok(fs.existsSync(path.join(images, '.htaccess')), 'the upload folder has its rules');
  assert.match(r.text, new RegExp(`big-number">${files.length} files<`));
  assert.match(r.text, /<th>contacts<\/th>\s*<td class="text-right">\d+<\/td>/);
  assert.match(r.text, /<th>Uptime<\/th>\s*<td>\d+<\/td>/);
  assert.match(r.text, /<pre>\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \w+\n\d{4}-\d\d-\d\d \d\d:\d\d:\d\d GMT<\/pre>/);
  assert.match(r.text, /id="phpinfo"[\s\S]*<table/);

  // the administrator's session stays out of the page
  for (const [name, value] of admin.cookies) assert.ok(!r.text.includes(value), `the cookie ${name} is not in the page`);

  await withPage(async (page, errors) => {
    await page.goto(`${app.server.url}/admin/pageServerStatus.php`);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export-json')]);
    assert.match(download.suggestedFilename(), /^server-status-\d{4}(-\d\d){5}\.json$/);
    const data = JSON.parse(fs.readFileSync(await download.path(), 'utf8'));
    assert.deepEqual(Object.keys(data), ['dravona', 'uploads', 'db', 'datetime', 'php']);
    assert.match(data.dravona.version, /^\d+\.\d+\.\d+$/);
    assert.equal(data.uploads.num_files, files.length);
    assert.equal(data.uploads.total_size_bytes, files.reduce((s, e) => s + fs.statSync(path.join(images, e.name)).size, 0));
    assert.ok('contacts' in data.db.storage);
    assert.ok('Uptime' in data.db.status.server);
    assert.match(data.db.status.client, /mysqli Object/);
    assert.match(data.datetime.utc, / GMT$/);
    assert.match(data.php, /^<table/);

    // one column zoomed fills the row, the others hide; a second click brings them back
    await page.click('#phpinfo .resizer');
    assert.equal(await page.locator('.zoomable-cell:visible').count(), 1);
    await page.click('#phpinfo .resizer');
    assert.equal(await page.locator('.zoomable-cell:visible').count(), 4);
    assert.deepEqual(errors, []);
  });
});

// ---- rebuild thumbnails ------------------------------------------------------------------------

test('rebuild thumbnails makes the missing thumbnails of a table from its stored pictures', async () => {
  const images = path.join(app.dir, 'images');
  writePng(path.join(images, 'first.png'), 200, 150);
  writePng(path.join(images, 'second.png'), 90, 300);
  q("INSERT INTO `contacts` (`name`, `photo`) VALUES ('A', 'first.png'), ('B', 'second.png'), ('C', NULL), ('D', '')");
  for (const f of ['first_tv.png', 'first_dv.png', 'second_tv.png', 'second_dv.png']) assert.ok(!fs.existsSync(path.join(images, f)));

  const choice = await admin.get('/admin/pageRebuildThumbnails.php?table=nope');
  assert.equal(choice.status, 200);
  assert.match(choice.text, /<form method="post" action="pageRebuildThumbnails\.php" target="_blank">\s*<input type="hidden" id="csrf_token" name="csrf_token" value="[0-9a-f]{32}">/);
  assert.match(choice.text, /<select[^>]*name="table"[\s\S]*<option value="contacts"/);
  // an address alone rebuilds nothing: it shows the form
  const byAddress = await admin.get('/admin/pageRebuildThumbnails.php?table=contacts');
  assert.match(byAddress.text, /<form method="post" action="pageRebuildThumbnails\.php"/);
  for (const f of ['first_tv.png', 'first_dv.png']) assert.ok(!fs.existsSync(path.join(images, f)));
  // and writes nothing either: the admin area's own images/ is no upload folder
  assert.ok(fs.existsSync(path.join(app.dir, 'admin/images')), 'the admin area has a folder named images');
  assert.deepEqual(fs.readdirSync(path.join(app.dir, 'admin/images')).filter((f) => f.startsWith('.')), [], 'no file written into admin/images');
  assert.ok(fs.existsSync(path.join(images, '.htaccess')), 'the upload folder keeps its rules');

  await withPage(async (form, formErrors) => {
    await form.goto(`${app.server.url}/admin/pageRebuildThumbnails.php`);
    await form.selectOption('select[name="table"]', 'contacts');
    // the form opens its answer in a new window (without an opener, so the context sees it)
    const [page] = await Promise.all([form.context().waitForEvent('page'), form.click('form[action="pageRebuildThumbnails.php"] [type="submit"]')]);
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.waitForFunction(() => /^Status: finished/.test(document.getElementById('status')?.textContent ?? ''));
    assert.deepEqual(formErrors, []);
    assert.equal(await page.locator('#status').innerText(), 'Status: finished. You can close this page now.');
    const sources = await page.$$eval('img[src*="thumbnail.php"]', (els) => els.map((e) => new URL(e.src).search));
    assert.deepEqual(sources, [
      '?t=contacts&f=photo&i=first.png&v=tv', '?t=contacts&f=photo&i=second.png&v=tv',
      '?t=contacts&f=photo&i=first.png&v=dv', '?t=contacts&f=photo&i=second.png&v=dv',
    ]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  assert.deepEqual(pngSize(path.join(images, 'first_tv.png')), [40, 30]);
  assert.deepEqual(pngSize(path.join(images, 'first_dv.png')), [120, 90]);
  assert.deepEqual(pngSize(path.join(images, 'second_tv.png')), [9, 30]);
  assert.deepEqual(pngSize(path.join(images, 'second_dv.png')), [27, 90]);
});

// ---- a project without calculated fields ---------------------------------------------------------

test('update calculated fields in a project without calculated fields says so and sends nothing', async () => {
  const plain = await installedApp('frame-app');
  try {
    await plain.http.get('/index.php');
    // the other application's session takes the place of the first one's: this case comes last
    await shareCookies(plain.http, await browserContext());
    await withPage(async (page, errors) => {
      const requests = [];
      page.on('request', (r) => { if (r.method() === 'POST') requests.push(r.url()); });
      await page.goto(`${plain.server.url}/admin/pageUpdateCalculatedFields.php`);
      assert.equal(await page.locator('#no-tables-found').innerText(), 'No tables with calculated fields were found.');
      assert.equal(await page.locator('#start-update').isVisible(), false);
      assert.equal(await page.locator('.table-progress').count(), 0);
      assert.deepEqual(requests, []);
      assert.deepEqual(errors, []);
    });
  } finally {
    await plain.close();
  }
});
