// The administration area's database backups and interactive SQL tool on a real installed
// application: backups made with the server's dump tool, listed, downloaded, restored after the data
// changed and deleted; the interactive SQL endpoints and saved queries; refusals for visitors,
// members, missing tokens and bad backup names; and the pages' scripts in Chromium.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { HttpClient, dbConfig, launchBrowser, shareCookies, source, sql, startPhpServer, tempFolder } from './support/app.mjs';
import { send, signIn } from './support/datalist-app.mjs';
import { admin, generateProject, installedApp } from './support/server-library.mjs';

const fixtures = path.join(source, 'tests/fixtures/admin/backup');

let app;
let member;
let guest;
let rows;

// The administrator's user data (membership_users.data), read as hexadecimal so that no client escaping is in the way.
const adminData = () => {
  const [[hex]] = rows("SELECT HEX(data) FROM membership_users WHERE memberID = 'admin'");
  return JSON.parse(Buffer.from(hex, 'hex').toString('utf8'));
};
const backupsDir = () => path.join(app.dir, 'admin/backups');
const backupNames = () => fs.readdirSync(backupsDir()).filter((f) => /^[0-9a-f]+\.sql\.php$/i.test(f)).map((f) => f.slice(0, -8)).sort();
// A backup is kept behind a first line that stops PHP, so that a server asked for it by its address sends nothing.
const guard = '<?php __halt_compiler();\n';
const backupFile = (name) => path.join(backupsDir(), `${name}.sql.php`);
const writeBackup = (name, dump) => fs.writeFileSync(backupFile(name), guard + dump);
const maintenanceOn = () => fs.existsSync(path.join(app.dir, 'admin/.maintenance'));
// A whole backup ends with a closing line that holds the SHA-256 of every byte before it (without the guard line).
const closing = '-- Dravona Backup complete';
const sealed = (body) => `${body}${closing}, SHA-256 ${createHash('sha256').update(body).digest('hex')}\n`;
const unsealed = (dump) => dump.slice(0, dump.lastIndexOf(closing));
const refusal = 'Another backup, restore or maintenance job is running now: nothing was done. Try again once it has ended.';
const escapeRe = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
// A backup as the list of backups names it: its date and time and its size.
async function listName(name, client = app.http) {
  const token = /name="csrf_token" value="([0-9a-f]+)"/.exec((await client.get('/admin/pageBackupRestore.php')).text)?.[1];
  const listed = JSON.parse((await send(client, 'POST', '/admin/pageBackupRestore.php', [['action', 'get_backup_files'], ['csrf_token', token]])).text);
  const entry = listed.find((b) => b.md5_hash === name);
  assert.ok(entry, `${name} is listed`);
  return `the backup of ${entry.datetime} (${entry.size} KB)`;
}
// The jobs' temporary files (a backup's copy for the client, the tools' messages): none outlives its job.
const jobFiles = () => (fs.existsSync(path.join(backupsDir(), '.job')) ? fs.readdirSync(path.join(backupsDir(), '.job')) : []);

// The same project with the interactive SQL tool switched off: generated beside the installation.
let noSql;
let noSqlGenerated;

before(async () => {
  noSql = tempFolder('dravona-nosql-');
  const project = path.join(noSql.dir, 'backup-app-nosql.vnx');
  fs.copyFileSync(path.join(fixtures, 'backup-app-nosql.vnx'), project);
  noSqlGenerated = generateProject(project, path.join(noSql.dir, 'app'));
  noSqlGenerated.catch(() => {}); // awaited by its test
  // workers, so that two administrators' requests can run at once
  app = await installedApp('backup-app', {
    projectFile: path.join(fixtures, 'backup-app.vnx'), serverEnv: { PHP_CLI_SERVER_WORKERS: '4' },
    // the memory of a common host, so that a page that holds too much at once fails here as it would there
    prepare: (dir) => fs.appendFileSync(path.join(dir, 'hooks/__bootstrap.php'), "\tini_set('memory_limit', '128M');\n"),
  });
  rows = (statement) => sql(statement, app.dbName);
  await app.http.get('/admin/pageHome.php'); // the first page of the admin area sets up the membership tables
  rows("INSERT INTO membership_groups (name, description, allowSignup, needsApproval) VALUES ('Staff', '', 0, 0)");
  const group = rows("SELECT groupID FROM membership_groups WHERE name = 'Staff'")[0][0];
  rows(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) VALUES ('mia', MD5('pw-mia'), 'mia@example.com', CURDATE(), ${group}, 0, 1)`);
  rows(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES (${group}, 'contacts', 1, 3, 3, 3)`);
  member = await signIn(app.server.url, 'mia', 'pw-mia', '/contacts_view.php');
  guest = new HttpClient(app.server.url);
});

after(async () => {
  if (browser) await browser.close();
  if (app) await app.close();
  if (noSql) noSql.remove();
});

// The form token of the administrator's session, from the backup page.
async function adminToken() {
  const r = await app.http.get('/admin/pageBackupRestore.php');
  const m = /name="csrf_token" value="([0-9a-f]+)"/.exec(r.text);
  assert.ok(m, `the backup page carries no token (${r.status}):\n${r.text.slice(0, 2000)}\n${app.server.output().slice(-2000)}`);
  return m[1];
}

const action = async (pairs, client = app.http, method = 'POST') => send(client, method, '/admin/pageBackupRestore.php', pairs);

async function createBackup(groups) {
  const token = await adminToken();
  const before = new Set(backupNames());
  const pairs = [['action', 'create_backup'], ['csrf_token', token]];
  if (groups !== undefined) pairs.push(['backup_groups', groups]);
  const r = await action(pairs, app.http, 'POST');
  const made = backupNames().filter((n) => !before.has(n));
  return { r, name: made[0], made };
}

// Rewrites a value of the application's configuration file (a PHP file of simple assignments).
function setConfig(changes = {}, adminChanges = {}) {
  const file = path.join(app.dir, 'config.php');
  let text = fs.readFileSync(file, 'utf8');
  const literal = (v) => `'${String(v).replace(/[\\']/g, (c) => `\\${c}`)}'`;
  for (const [key, value] of Object.entries(changes))
    text = text.replace(new RegExp(`\\$${key} = .*;`), () => `$${key} = ${literal(value)};`);
  for (const [key, value] of Object.entries(adminChanges)) {
    text = text.replace(new RegExp(`\\n\\t\\t'${key}' => .*,`), '');
    const end = text.lastIndexOf('\n\t];');
    text = `${text.slice(0, end)}\n\t\t${literal(key)} => ${literal(value)},${text.slice(end)}`;
  }
  fs.writeFileSync(file, text);
}

test('visitors and members are turned away from every backup and SQL address', async () => {
  const token = await adminToken();
  rows("INSERT INTO contacts (name) VALUES ('kept')");
  const { name } = await createBackup();
  const addresses = [
    ['GET', '/admin/pageBackupRestore.php', []],
    ['POST', '/admin/pageBackupRestore.php', [['action', 'get_backup_files'], ['csrf_token', token]]],
    ['POST', '/admin/pageBackupRestore.php', [['action', 'create_backup'], ['csrf_token', token]]],
    ['POST', '/admin/pageBackupRestore.php', [['action', 'delete'], ['md5_hash', name], ['csrf_token', token]]],
    ['POST', '/admin/utilDownloadBackup.php', [['md5_hash', name], ['csrf_token', token]]],
    ['GET', '/admin/pageSQL.php', []],
    ['POST', '/admin/ajax-sql.php', [['sql', 'SELECT * FROM membership_users'], ['csrf_token', token]]],
    ['POST', '/admin/ajax-saved-sql.php', [['queries', '[]'], ['csrf_token', token]]],
  ];
  const files = backupNames();
  for (const [who, client] of [['guest', guest], ['member', member]]) {
    for (const [method, address, pairs] of addresses) {
      const r = await send(client, method, address, pairs);
      assert.equal(r.status, 302, `${who} ${method} ${address}`);
      assert.match(r.location ?? '', /index\.php/, `${who} ${address}`);
      assert.doesNotMatch(r.text, /mia@example\.com|admin@example\.com|create-backup|Dravona Backup|"titles"/, `${who} ${address}`);
    }
  }
  assert.deepEqual(backupNames(), files);
  assert.equal(rows("SELECT COUNT(*) FROM membership_users WHERE data LIKE '%storedQueries%'")[0][0], '0');
});

test('the page makes its guarded backup folder and shows its tools', async () => {
  fs.rmSync(backupsDir(), { recursive: true, force: true });
  const r = await app.http.get('/admin/pageBackupRestore.php');
  assert.equal(r.status, 200);
  for (const marker of ['id="create-backup"', 'id="backup-options"', 'id="backup-files-list"', 'name="backup_group[]" value="query_logs"', 'Database backups'])
    assert.ok(r.text.includes(marker), marker);
  // rules that Apache 2.4 applies, the older form only where mod_authz_core is missing
  const rules = fs.readFileSync(path.join(backupsDir(), '.htaccess'), 'utf8');
  assert.match(rules, /^<IfModule mod_authz_core\.c>\n\tRequire all denied\n<\/IfModule>$/m);
  assert.match(rules, /<IfModule !mod_authz_core\.c>\n\tOrder allow,deny\n\tDeny from all\n<\/IfModule>/);
  assert.doesNotMatch(rules.replace(/<IfModule !mod_authz_core\.c>[^]*?<\/IfModule>/, ''), /Order|Deny/);
  assert.equal(fs.readFileSync(path.join(backupsDir(), 'index.html'), 'utf8'), '');

  // files already there stay as they are
  fs.writeFileSync(path.join(backupsDir(), 'index.html'), 'mine');
  await app.http.get('/admin/pageBackupRestore.php');
  assert.equal(fs.readFileSync(path.join(backupsDir(), 'index.html'), 'utf8'), 'mine');
});

test('without a backup folder that can be made, the page warns and offers no tools, and script requests get a bare 500', async () => {
  const token = await adminToken();
  // a file where the folder should be: it can be made neither by a user nor by root
  const moved = path.join(app.work, 'backups-aside');
  fs.renameSync(backupsDir(), moved);
  fs.writeFileSync(backupsDir(), '');
  try {
    const page = await app.http.get('/admin/pageBackupRestore.php');
    assert.equal(page.status, 200);
    assert.match(page.text, /create or write to admin/, 'the danger notice');
    assert.ok(!page.text.includes('id="create-backup"'));
    const xhr = await send(app.http, 'POST', '/admin/pageBackupRestore.php', [['action', 'get_backup_files'], ['csrf_token', token]],
      { 'X-Requested-With': 'XMLHttpRequest' });
    assert.equal(xhr.status, 500);
    assert.equal(xhr.text, '');
  } finally {
    fs.rmSync(backupsDir());
    fs.renameSync(moved, backupsDir());
  }
});

test('actions without a valid token, or with no such action, get the page and do nothing', async () => {
  const { name } = await createBackup();
  const token = await adminToken();
  for (const pairs of [
    [['action', 'delete'], ['md5_hash', name], ['csrf_token', 'f'.repeat(32)]],
    [['action', 'delete'], ['md5_hash', name]],
    [['action', 'Delete'], ['md5_hash', name], ['csrf_token', token]],
    [['action', 'create_backup_folder'], ['csrf_token', token]],
    [['action', 'nothing'], ['csrf_token', token]],
  ]) {
    const r = await action(pairs, app.http, 'POST');
    assert.equal(r.status, 200, JSON.stringify(pairs));
    assert.ok(r.text.includes('id="create-backup"'), JSON.stringify(pairs));
  }
  assert.ok(backupNames().includes(name));
});

test('a backup is made, listed, downloaded, restored after the data changed, and deleted', async () => {
  const token = await adminToken(); // the page makes the folder
  for (const n of backupNames()) fs.rmSync(backupFile(n));
  // no backup yet: an empty list
  const empty = await action([['action', 'get_backup_files'], ['csrf_token', token]]);
  assert.equal(empty.status, 200);
  assert.equal(empty.text, '[]');

  rows('DELETE FROM contacts');
  rows("INSERT INTO contacts (name) VALUES ('Ada'), ('Grace <&> \"Hopper\"')");
  // made in maintenance mode, the backup leaves it on
  fs.writeFileSync(path.join(app.dir, 'admin/.maintenance'), '');
  const { r, name } = await createBackup();
  assert.equal(r.status, 200, r.text);
  assert.equal(maintenanceOn(), true, 'maintenance mode is on after a backup made in it');
  fs.rmSync(path.join(app.dir, 'admin/.maintenance'));
  assert.match(name, /^[0-9a-f]{17}$/);
  // the masked command line: the configured tool, the connection, the tables of the groups left out
  const [line] = r.text.split('\n\n');
  assert.ok(line.startsWith('(mysqldump -y -e --no-autocommit -q --single-transaction -u'), line);
  assert.ok(line.endsWith(') 2>&1'), line);
  const ignored = [...line.matchAll(/'--ignore-table=([^']+)'/g)].map((m) => m[1]);
  assert.deepEqual(ignored, ['dravona_query_log', 'dravona_csv_import_jobs', 'membership_cache', 'membership_usersessions'].map((t) => `${app.dbName}.${t}`));
  // the test server's password, masked; none would give no password part
  if (dbConfig.password) assert.ok(line.includes(` -u'${dbConfig.user}' -p**** `), line);
  else assert.doesNotMatch(line, / -p/, line);
  assert.ok(!dbConfig.password || !r.text.includes(dbConfig.password), 'the password is not in the answer');
  assert.match(line, new RegExp(` -P '${dbConfig.port}'`));

  const file = backupFile(name);
  const content = fs.readFileSync(file, 'utf8');
  assert.ok(content.startsWith(guard + '-- Dravona Backup\n-- Included groups: data,membership,records_ownership\n-- Excluded groups: query_logs,temp\n\n'), content.slice(0, 300));
  assert.match(content, /CREATE TABLE `contacts`/);
  assert.match(content, /CREATE TABLE `membership_users`/);
  assert.doesNotMatch(content, /CREATE TABLE `membership_usersessions`/);
  // the closing line vouches for every byte of the dump before it
  assert.equal(content.slice(guard.length), sealed(unsealed(content.slice(guard.length))));
  assert.ok(!fs.readdirSync(backupsDir()).some((f) => f.endsWith('.tmp')));

  const list = await action([['action', 'get_backup_files'], ['csrf_token', token]]);
  assert.equal(list.status, 200);
  const listed = JSON.parse(list.text);
  assert.equal(listed.length, 1);
  assert.deepEqual(Object.keys(listed[0]), ['md5_hash', 'datetime', 'size', 'groups', 'safety_for', 'cut_off']);
  assert.equal(listed[0].md5_hash, name);
  assert.equal(listed[0].safety_for, '', 'no safety copy');
  assert.deepEqual(listed[0].groups, ['data', 'membership', 'records_ownership']);
  assert.equal(listed[0].size, Math.round((fs.statSync(file).size - guard.length) / 1024).toLocaleString('en-US'));

  const download = await send(app.http, 'POST', '/admin/utilDownloadBackup.php', [['md5_hash', name], ['csrf_token', token]]);
  assert.equal(download.status, 200);
  assert.ok(download.bytes.equals(fs.readFileSync(file).subarray(guard.length)), 'the download is the dump, byte for byte');
  assert.equal(download.headers.get('content-length'), String(fs.statSync(file).size - guard.length));
  assert.equal(download.headers.get('content-type'), 'application/octet-stream');
  assert.match(download.headers.get('content-disposition'), /^attachment; filename="backup_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.sql"$/);

  // change the data, then restore
  rows("DELETE FROM contacts WHERE name = 'Ada'");
  rows("UPDATE contacts SET name = 'changed'");
  rows("INSERT INTO contacts (name) VALUES ('new one')");
  rows("UPDATE membership_users SET email = 'changed@example.com' WHERE memberID = 'admin'");
  fs.writeFileSync(path.join(app.dir, 'admin/.maintenance'), '');
  const restored = await action([['action', 'restore'], ['md5_hash', name], ['csrf_token', token]], app.http, 'POST');
  assert.equal(restored.status, 200, restored.text);
  assert.equal(restored.text, '\n\n');
  assert.equal(maintenanceOn(), true, 'maintenance mode is on after a restore made in it');
  fs.rmSync(path.join(app.dir, 'admin/.maintenance'));
  assert.deepEqual(rows('SELECT name FROM contacts ORDER BY id').map((x) => x[0]), ['Ada', 'Grace <&> "Hopper"']);
  assert.equal(rows("SELECT email FROM membership_users WHERE memberID = 'admin'")[0][0], 'admin@example.com');

  const deleted = await action([['action', 'delete'], ['md5_hash', name], ['csrf_token', token]], app.http, 'POST');
  assert.equal(deleted.status, 200);
  assert.equal(deleted.text, '\n\n');
  assert.equal(fs.existsSync(file), false);
  const gone = await action([['action', 'delete'], ['md5_hash', name], ['csrf_token', token]], app.http, 'POST');
  assert.equal(gone.status, 404);
  assert.match(gone.text, /There is no backup of that name/);
});

test('a damaged or foreign file is refused before anything changes, and a restore that fails part way names its safety backup', async () => {
  rows('DELETE FROM contacts');
  rows("INSERT INTO contacts (name) VALUES ('one'), ('two'), ('three'), ('four')");
  const { r, name } = await createBackup();
  assert.equal(r.status, 200, r.text);
  const whole = fs.readFileSync(backupFile(name), 'utf8').slice(guard.length);
  assert.match(whole, /\n-- Dravona Backup complete, SHA-256 [0-9a-f]{64}\n$/, 'a whole backup ends with its closing line');
  const body = unsealed(whole);
  rows("INSERT INTO contacts (name) VALUES ('five')");
  const counts = () => ({ contacts: rows('SELECT COUNT(*) FROM contacts')[0][0], members: rows('SELECT COUNT(*) FROM membership_users')[0][0] });
  const before = counts();
  assert.equal(before.contacts, '5');

  const at = (marker) => { const i = whole.indexOf(marker); assert.ok(i > 0, marker); return i; };
  const header = whole.slice(0, at('\n\n') + 2);
  const cut = 'The backup file is damaged: it ends before the closing line of the dump, so it was cut off.';
  const foreign = 'This file is not a backup made by this page: it does not begin with the backup header.';
  const changed = 'The backup file was changed after it was made: its content does not match the checksum in its closing line.';
  const dumps = [
    ['one value changed in the middle', whole.replace("'three'", "'THREE'"), changed],
    ['one byte changed in the header', whole.replace('Included groups: data', 'Included groups: dat4'), changed],
    ['a statement taken out', whole.replace(/DROP TABLE IF EXISTS `contacts`;\n/, ''), changed],
    ['a statement added before the closing line', body + 'DROP TABLE `membership_users`;\n' + whole.slice(body.length), changed],
    ['a statement after the closing line', whole + 'DROP TABLE `membership_users`;\n',
      'The backup file was changed after it was made: 31 bytes were added after its closing line (statements that the backup never held). Restore the file as it was made.'],
    // a copy whose line ends were turned into CR LF, its guard line too
    ['a copy with CR LF line ends', { raw: (guard + whole).replace(/\n/g, '\r\n') },
      'The backup file was changed after it was made: its line ends were turned into CR LF (as a copy in text mode or an editor may do), ' +
      'so its statements and checksum no longer match. Restore the file as it was made (a copy in binary mode).'],
    ['cut at the start', header, cut],
    ['cut inside a table\'s INSERT', whole.slice(0, at('INSERT INTO `contacts`') + 30), cut],
    ['cut after a DROP', whole.slice(0, at('DROP TABLE IF EXISTS `contacts`;\n') + 33), cut],
    ['cut after the last statement', whole.slice(0, at('-- Dump completed')), cut],
    ['empty', '', foreign],
    ['not a dump', 'name,phone\nAda,123\n', foreign],
    ['a dump without the backup header', whole.slice(header.length), foreign],
  ];
  const token = await adminToken();
  for (const [label, dump, reason] of dumps) {
    const damaged = 'd'.repeat(17);
    if (typeof dump === 'string') writeBackup(damaged, dump);
    else fs.writeFileSync(backupFile(damaged), dump.raw);
    const listed = backupNames();
    const restored = await action([['action', 'restore'], ['md5_hash', damaged], ['csrf_token', token]], app.http, 'POST');
    assert.equal(restored.status, 500, label);
    assert.equal(restored.text, `${reason}\nNothing was restored: the database is as it was.\n\n`, label);
    assert.deepEqual(counts(), before, label);
    assert.deepEqual(backupNames(), listed, `${label}: no file left behind`);
    assert.equal(maintenanceOn(), false, label);
  }
  fs.rmSync(backupFile('d'.repeat(17)));

  // a whole file whose statement fails after the contacts were replaced: the safety backup brings them back
  const failing = 'e'.repeat(17);
  writeBackup(failing, sealed(body.replace(/(INSERT INTO `contacts` VALUES[^;]*;\n)/, '$1INSERT INTO `contacts` (`no_such_column`) VALUES (1);\n')));
  const listed = new Set(backupNames());
  const failed = await action([['action', 'restore'], ['md5_hash', failing], ['csrf_token', token]], app.http, 'POST');
  assert.equal(failed.status, 500);
  const [safety] = backupNames().filter((n) => !listed.has(n));
  assert.match(safety ?? '', /^[0-9a-f]{17}$/, failed.text);
  // each backup named as the list of backups shows it
  assert.ok(failed.text.startsWith('The restore stopped part way: the tables before the failing statement may already hold the backup\'s data.\n' +
    `What the database held before is kept in the safety backup made just now, ${await listName(safety)} (listed at the top): restore that backup to get it back.\n\n`), failed.text);
  assert.match(failed.text, /Unknown column 'no_such_column'/);
  // the contacts table was made again before the statement failed; its rows were not yet committed
  assert.equal(rows('SELECT COUNT(*) FROM contacts')[0][0], '0');
  assert.equal(maintenanceOn(), false);
  // the safety copy is listed as what it is, and the admin home says the restore did not finish
  const safetyListed = JSON.parse((await action([['action', 'get_backup_files'], ['csrf_token', token]])).text).find((b) => b.md5_hash === safety);
  assert.equal(safetyListed?.safety_for, failing);
  assert.match(fs.readFileSync(backupFile(safety), 'utf8'), new RegExp(`^${guard.replace(/[?()]/g, '\\$&')}-- Dravona Backup\n-- Safety copy taken before restoring backup ${failing}\n-- Included groups: `));
  const home = (await app.http.get('/admin/pageHome.php')).text;
  assert.match(home, new RegExp(`id="unfinished-restore" data-stage="restore">[^]*restore of ${escapeRe(await listName(failing))}, started[^]*safety copy, ${escapeRe(await listName(safety))}, taken before that restore`));
  assert.doesNotMatch(home, new RegExp(`${failing}</code>|${safety}</code>`), 'no backup is named by a code that the list never shows');

  const back = await action([['action', 'restore'], ['md5_hash', safety], ['csrf_token', token]], app.http, 'POST');
  assert.equal(back.status, 200, back.text);
  assert.deepEqual(counts(), before);
  assert.doesNotMatch((await app.http.get('/admin/pageHome.php')).text, /id="unfinished-restore"/, 'a restore that finished ends the notice');
  assert.ok(backupNames().includes(safety), 'the safety backup stays until the administrator deletes it');

  // a restore that succeeds leaves no safety backup behind
  const listedNow = backupNames();
  const ok = await action([['action', 'restore'], ['md5_hash', name], ['csrf_token', token]], app.http, 'POST');
  assert.equal(ok.status, 200, ok.text);
  assert.equal(rows('SELECT COUNT(*) FROM contacts')[0][0], '4');
  assert.deepEqual(backupNames(), listedNow);
  for (const n of [failing, safety, name]) fs.rmSync(backupFile(n));
});

test('a restore command that goes on past failing statements is not taken for a success: it says how many failed and keeps the safety backup', async () => {
  const config = path.join(app.dir, 'config.php');
  const saved = fs.readFileSync(config, 'utf8');
  const token = await adminToken();
  rows('DELETE FROM contacts');
  rows("INSERT INTO contacts (name) VALUES ('one'), ('two')");
  const { r, name } = await createBackup();
  assert.equal(r.status, 200, r.text);
  const body = unsealed(fs.readFileSync(backupFile(name), 'utf8').slice(guard.length));
  rows("INSERT INTO contacts (name) VALUES ('three')");
  // a whole, sealed file with a failing statement before the contacts' rows and another after them
  const failing = 'f'.repeat(17);
  writeBackup(failing, sealed(body.replace(/(INSERT INTO `contacts` VALUES[^;]*;\n)/,
    'INSERT INTO `contacts` (`no_such_column`) VALUES (1);\n$1INSERT INTO `no_such_table` VALUES (1);\n')));
  try {
    for (const restoreCommand of ['mariadb --force', 'mysql --force --show-warnings']) {
      setConfig({}, { dbRestoreCommand: restoreCommand });
      const listed = new Set(backupNames());
      const restored = await action([['action', 'restore'], ['md5_hash', failing], ['csrf_token', token]], app.http, 'POST');
      assert.equal(restored.status, 500, `${restoreCommand}: ${restored.text}`);
      const [safety] = backupNames().filter((n) => !listed.has(n));
      assert.match(safety ?? '', /^[0-9a-f]{17}$/, `${restoreCommand}: the safety backup is kept`);
      assert.ok(restored.text.startsWith('The restore went on past 2 failing statements (its command goes on after errors), so the tables hold only ' +
        'part of the backup\'s data.\nWhat the database held before is kept in the safety backup made just now, ' +
        `${await listName(safety)} (listed at the top): restore that backup to get it back.\n\n`), restored.text);
      assert.match(restored.text, /Unknown column 'no_such_column'[^]*no_such_table/);
      assert.equal(maintenanceOn(), false);
      assert.match((await app.http.get('/admin/pageHome.php')).text, /id="unfinished-restore" data-stage="restore"/, 'the admin home says the restore did not finish');

      setConfig({}, { dbRestoreCommand: '' });
      const back = await action([['action', 'restore'], ['md5_hash', safety], ['csrf_token', token]], app.http, 'POST');
      assert.equal(back.status, 200, back.text);
      assert.deepEqual(rows('SELECT name FROM contacts ORDER BY id'), [['one'], ['two'], ['three']]);
      fs.rmSync(backupFile(safety));
    }
  } finally {
    fs.writeFileSync(config, saved);
    for (const n of [failing, name]) fs.rmSync(backupFile(n), { force: true });
  }
});

test('the chosen groups decide the tables and the header, in the groups\' order', async () => {
  for (const [groups, included, excluded, has, lacks] of [
    ['temp,data', 'data,temp', 'membership,records_ownership,query_logs', ['contacts', 'membership_cache'], ['membership_users', 'dravona_query_log']],
    ['', '', 'data,membership,records_ownership,query_logs,temp', [], ['contacts', 'membership_users']],
  ]) {
    const { r, name } = await createBackup(groups);
    assert.equal(r.status, 200, r.text);
    const content = fs.readFileSync(backupFile(name), 'utf8');
    assert.ok(content.startsWith(`${guard}-- Dravona Backup\n-- Included groups: ${included}\n-- Excluded groups: ${excluded}\n\n`), content.slice(0, 200));
    for (const t of has) assert.match(content, new RegExp(`CREATE TABLE \`${t}\``), `${groups}: ${t}`);
    for (const t of lacks) assert.doesNotMatch(content, new RegExp(`CREATE TABLE \`${t}\``), `${groups}: ${t}`);
    const listed = JSON.parse((await action([['action', 'get_backup_files'], ['csrf_token', await adminToken()]])).text);
    const entry = listed.find((b) => b.md5_hash === name);
    assert.deepEqual(entry.groups, included ? included.split(',') : []);
  }
});

test('the listing: only backup names, every backup of the same second, newest first', async () => {
  await adminToken(); // the page makes the folder
  for (const n of backupNames()) fs.rmSync(backupFile(n));
  const names = ['a'.repeat(17), 'B'.repeat(32), '0123456789abcdef0', 'c'.repeat(16), 'd'.repeat(33)];
  const when = { ['0123456789abcdef0']: '2024-03-07T10:00:00Z' };
  for (const n of names) {
    const file = path.join(backupsDir(), `${n}.sql`);
    fs.writeFileSync(file, 'x'.repeat(1536));
    const t = new Date(when[n] ?? '2024-03-06T10:00:00Z'); // two backups of the same second
    fs.utimesSync(file, t, t);
  }
  fs.writeFileSync(path.join(backupsDir(), `${'e'.repeat(17)}.sql.tmp`), '');
  fs.writeFileSync(path.join(backupsDir(), `${'f'.repeat(17)}.sql`), 'y'.repeat(2000000));
  const old = new Date('2024-03-05T14:07:09Z');
  fs.utimesSync(path.join(backupsDir(), `${'f'.repeat(17)}.sql`), old, old);
  const listed = JSON.parse((await action([['action', 'get_backup_files'], ['csrf_token', await adminToken()]])).text);
  assert.deepEqual(listed.map((b) => b.md5_hash), ['0123456789abcdef0', 'B'.repeat(32), 'a'.repeat(17), 'f'.repeat(17)]);
  assert.deepEqual(listed.map((b) => b.size), ['2', '2', '2', '1,953']);
  assert.deepEqual(listed[0].groups, []);
  // plain dumps of an earlier version got the guard line; files not named like backups are left alone
  assert.deepEqual(fs.readdirSync(backupsDir()).filter((f) => f.endsWith('.sql')).sort(), ['c'.repeat(16) + '.sql', 'd'.repeat(33) + '.sql']);
  assert.equal(fs.readFileSync(backupFile('f'.repeat(17)), 'utf8'), guard + 'y'.repeat(2000000));
  assert.equal(fs.statSync(backupFile('f'.repeat(17))).mtime.toISOString(), '2024-03-05T14:07:09.000Z');
});

// A backup downloaded and put back into the folder (by FTP) as "<name>.sql" gets the guard line like
// the plain backups of earlier versions; where a backup of that name is there already, the same
// backup again goes, and another one is kept under a new name, never dropped.
test('a backup put back into the folder under the name of one that is there is kept: the same one once, another under a new name', async () => {
  const { r, name } = await createBackup('data');
  assert.equal(r.status, 200, r.text);
  const made = fs.readFileSync(backupFile(name), 'utf8');
  const download = await send(app.http, 'POST', '/admin/utilDownloadBackup.php', [['md5_hash', name], ['csrf_token', await adminToken()]]);
  assert.equal(download.status, 200);
  assert.equal(guard + download.text, made, 'the download is the backup without its guard line');
  const other = download.text.replace(/^-- Dravona Backup\n/, '-- Dravona Backup\n-- Edited by hand: ü\n');
  for (const [what, dump, expectedNew] of [['the same backup', download.text, []], ['another dump', other, [guard + other]]]) {
    const before = new Set(backupNames());
    fs.writeFileSync(path.join(backupsDir(), `${name}.sql`), dump);
    await adminToken(); // the page looks after the folder
    assert.equal(fs.existsSync(path.join(backupsDir(), `${name}.sql`)), false, what);
    assert.equal(fs.readFileSync(backupFile(name), 'utf8'), made, `${what}: the backup of that name is as it was`);
    const added = backupNames().filter((n) => !before.has(n));
    assert.deepEqual(added.map((n) => fs.readFileSync(backupFile(n), 'utf8')), expectedNew, what);
    for (const n of added) fs.rmSync(backupFile(n));
  }
  fs.rmSync(backupFile(name));
});

test('a backup asked for by its address is never sent, whatever the server makes of .htaccess', async () => {
  const { r, name } = await createBackup('data');
  assert.equal(r.status, 200, r.text);
  assert.match(fs.readFileSync(backupFile(name), 'utf8'), /CREATE TABLE `contacts`/);
  for (const address of [`/admin/backups/${name}.sql.php`, `/admin/backups/${name}.sql`, `/admin/backups/${name}`]) {
    const got = await guest.get(address);
    assert.doesNotMatch(got.text, /CREATE TABLE|INSERT INTO|Dravona Backup/, address);
    assert.ok(got.text.length < 2000, `${address}: ${got.status} ${got.text.slice(0, 300)}`);
  }
  // a server that applies none of the folder's rules runs the file as PHP: it stops at its first line
  assert.equal(execFileSync('php', [backupFile(name)], { encoding: 'utf8' }), '');
});

test('backup and restore settings run as a program with its options, never through a shell', async () => {
  const config = path.join(app.dir, 'config.php');
  const saved = fs.readFileSync(config, 'utf8');
  const work = tempFolder('dravona-backup-shell-');
  const probe = path.join(work.dir, 'ran');
  const script = path.join(work.dir, 'upload.php');
  fs.writeFileSync(script, `#!/usr/bin/env php\n<?php touch(${JSON.stringify(probe)});\n`, { mode: 0o755 });
  const token = await adminToken();
  writeBackup('7'.repeat(17), 'SELECT 1;');
  try {
    const hostile = [
      `mysqldump > ${probe}`, `id > ${probe}; mysqldump`, `mysqldump && touch ${probe}`, `mysqldump | tee ${probe}`,
      `$(touch ${probe}) mysqldump`, `\`touch ${probe}\` mysqldump`, `mysqldump
touch ${probe}`, `"mysqldump" -q`, `mysqldump -q '${probe}'`,
      // another program, stored behind the settings page's back: a file a member uploaded, run by PHP
      `/usr/bin/php ${script}`, `php ${script}`, `${script}`,
      // the database's tool, with an option that loads a plug-in or writes a file
      `mysqldump --plugin-dir=${work.dir} --default-auth=x`, `mysqldump --result-file=${probe}`,
    ];
    for (const command of hostile) {
      setConfig({}, { dbBackupCommand: command, dbRestoreCommand: command.replace('mysqldump', 'mysql') });
      const made = await createBackup();
      assert.equal(made.r.status, 500, `${command}: ${made.r.text}`);
      assert.match(made.r.text, /may name only a program and its options, separated by spaces: the program mysqldump or mariadb-dump \(by its name, or by its full path\), with any of these options: /, command);
      assert.deepEqual(made.made, [], command);
      const restore = await action([['action', 'restore'], ['md5_hash', '7'.repeat(17)], ['csrf_token', token]], app.http, 'POST');
      assert.equal(restore.status, 500, command);
      assert.match(restore.text, /may name only a program and its options, separated by spaces: the program mysql or mariadb \(by its name, or by its full path\), with any of these options: /, command);
      assert.equal(fs.existsSync(probe), false, `${command} ran a shell`);
      assert.equal(maintenanceOn(), false);
    }

    // plain settings go on working: the program by its path, options, and an empty setting for the default
    for (const [command, restoreCommand] of [['/usr/bin/mysqldump --single-transaction -q', '/usr/bin/mysql'], ['', ''],
      ['/usr/bin/mariadb-dump --single-transaction -q', '/usr/bin/mariadb --default-character-set=utf8mb4'], ['mariadb-dump', 'mariadb']]) {
      setConfig({}, { dbBackupCommand: command, dbRestoreCommand: restoreCommand });
      const made = await createBackup('data');
      assert.equal(made.r.status, 200, `${JSON.stringify(command)}: ${made.r.text}`);
      const restore = await action([['action', 'restore'], ['md5_hash', made.name], ['csrf_token', token]], app.http, 'POST');
      assert.equal(restore.status, 200, `${JSON.stringify(restoreCommand)}: ${restore.text}`);
    }
  } finally {
    fs.writeFileSync(config, saved);
    work.remove();
  }
});

test('bad backup names are refused by restore, delete and download', async () => {
  const token = await adminToken(); // the page makes the folder
  const keep = 'a'.repeat(17);
  writeBackup(keep, 'SELECT 1;');
  fs.writeFileSync(path.join(app.dir, 'admin', `${'b'.repeat(17)}.sql`), 'outside');
  const bad = [undefined, '', 'c'.repeat(16), 'd'.repeat(33), `../${'b'.repeat(17)}`, `${keep}.sql`, `${keep}/x`, '/etc/passwd', 'g'.repeat(17)];
  for (const name of bad) {
    const pairs = name === undefined ? [] : [['md5_hash', name]];
    for (const what of ['restore', 'delete']) {
      // a name no backup can have is a bad request; one that could be a backup's is not found
      const possible = /^[a-f0-9]{17,32}$/i.test(name ?? '');
      const r = await action([['action', what], ...pairs, ['csrf_token', token]], app.http, 'POST');
      assert.equal(r.status, possible ? 404 : 400, `${what} ${JSON.stringify(name)}: ${r.text.slice(0, 300)}`);
      assert.match(r.text, possible ? /There is no backup of that name/ : /That is not the name of a backup/, `${what} ${JSON.stringify(name)}`);
    }
    const d = await send(app.http, 'POST', '/admin/utilDownloadBackup.php', [...pairs, ['csrf_token', token]]);
    assert.equal(d.status, 400, `download ${JSON.stringify(name)}`);
    assert.equal(d.text, '');
  }
  assert.ok(fs.existsSync(backupFile(keep)));
  assert.ok(fs.existsSync(path.join(app.dir, 'admin', `${'b'.repeat(17)}.sql`)));
  assert.equal(maintenanceOn(), false);

  // names of 17 to 32 digits in either case are served alike
  writeBackup('C'.repeat(32), 'upper');
  const upper = await send(app.http, 'POST', '/admin/utilDownloadBackup.php', [['md5_hash', 'C'.repeat(32)], ['csrf_token', token]]);
  assert.equal(upper.status, 200);
  assert.equal(upper.text, 'upper');
  const missing = await send(app.http, 'POST', '/admin/utilDownloadBackup.php', [['md5_hash', 'e'.repeat(20)], ['csrf_token', token]]);
  assert.equal(missing.status, 404);
  assert.equal(missing.text, '');
  // a wrong token, none, or the right one in an address (where logs and histories keep it): refused
  for (const [method, t] of [['POST', undefined], ['POST', 'f'.repeat(32)], ['GET', token]]) {
    const pairs = [['md5_hash', keep]];
    if (t) pairs.push(['csrf_token', t]);
    const refused = await send(app.http, method, '/admin/utilDownloadBackup.php', pairs);
    assert.equal(refused.status, 403, `${method} ${t}`);
    assert.equal(refused.text, '');
  }
});

test('a password reaches the tools through an option file that is a pipe, never the command line nor a file on disk, and is masked in the answer', async () => {
  const user = `bk_${process.pid}`;
  const password = `p'w "x\\y $(touch /tmp/nope-${process.pid}) ;`;
  const work = tempFolder('dravona-backup-tools-');
  // stand-ins for the dump tool and the client, under their names in a folder of their own (the
  // settings take the database's tools only): they record their arguments and the option file they
  // were given (a pipe, read once: they hand its text on to the real programs on the same descriptor)
  const record = path.join(work.dir, 'calls.log');
  fs.mkdirSync(path.join(work.dir, 'bin'));
  for (const real of ['mysqldump', 'mysql']) {
    const script = path.join(work.dir, 'bin', real);
    fs.writeFileSync(script, `#!/bin/sh
for a in "$@"; do printf '%s\\n' "$a"; done >> '${record}'
opts=''
for a in "$@"; do case "$a" in --defaults-extra-file=*) f="\${a#--defaults-extra-file=}"; stat -L -c 'mode %a %F' "$f" >> '${record}'; opts=$(cat "$f"); printf '%s\\n' "$opts" >> '${record}';; esac; done
ps -eo args >> '${record}.ps'
exec ${real} "$@" 3<<OPTIONS
$opts
OPTIONS
`, { mode: 0o755 });
  }
  sql(`CREATE USER '${user}'@'%' IDENTIFIED BY '${password.replace(/[\\']/g, (c) => `\\${c}`)}'`);
  sql(`GRANT ALL ON \`${app.dbName}\`.* TO '${user}'@'%'`);
  const config = path.join(app.dir, 'config.php');
  const saved = fs.readFileSync(config, 'utf8');
  try {
    setConfig({ dbUsername: user, dbPassword: password },
      { dbBackupCommand: `${path.join(work.dir, 'bin/mysqldump')} -y -e --no-autocommit -q --single-transaction`, dbRestoreCommand: path.join(work.dir, 'bin/mysql') });
    rows('DELETE FROM contacts');
    rows("INSERT INTO contacts (name) VALUES ('before')");
    const { r, name } = await createBackup('data');
    assert.equal(r.status, 200, r.text);
    assert.ok(r.text.includes(` -u'${user}' -p**** `), r.text);
    assert.ok(!r.text.includes('p\'w'), 'the password is not in the answer');
    rows("UPDATE contacts SET name = 'after'");
    const token = await adminToken();
    const restored = await action([['action', 'restore'], ['md5_hash', name], ['csrf_token', token]], app.http, 'POST');
    assert.equal(restored.status, 200, restored.text);
    assert.deepEqual(rows('SELECT name FROM contacts').map((x) => x[0]), ['before']);

    const calls = fs.readFileSync(record, 'utf8');
    // the backup, the restore's safety backup and the restore: each with its own option file, a pipe
    assert.equal(calls.match(/^mode 600 fifo$/gm)?.length, 3, calls);
    assert.ok(calls.includes('password="p\'w \\"x\\\\y $(touch'), calls);
    assert.ok(!fs.readFileSync(`${record}.ps`, 'utf8').includes('p\'w'), 'the password is on no command line');
    assert.equal(fs.existsSync(`/tmp/nope-${process.pid}`), false);
    // no option file was ever on the disk: the tools read it from a descriptor of their own
    const optionFiles = [...calls.matchAll(/^--defaults-extra-file=(.+)$/gm)].map((m) => m[1]);
    assert.equal(optionFiles.length, 3, calls);
    for (const f of optionFiles) assert.match(f, /^\/dev\/fd\/\d+$/);
    assert.deepEqual(jobFiles(), [], 'no temporary file of a job is left');

    // a failing restore answers with the masked line and the client's own messages
    writeBackup('9'.repeat(17), sealed('-- Dravona Backup\n-- Included groups: data\n-- Excluded groups: membership\n\nTHIS IS NOT SQL;\n'));
    const failed = await action([['action', 'restore'], ['md5_hash', '9'.repeat(17)], ['csrf_token', token]], app.http, 'POST');
    assert.equal(failed.status, 500);
    assert.ok(failed.text.includes(' -p**** '), failed.text);
    assert.match(failed.text, /ERROR/);
    assert.ok(failed.text.endsWith('\n\n'));
    assert.ok(!failed.text.includes('p\'w'));
    assert.equal(maintenanceOn(), false);
  } finally {
    fs.writeFileSync(config, saved);
    sql(`DROP USER IF EXISTS '${user}'@'%'`);
    work.remove();
  }
});

test('while a restore runs, another administrator\'s backup or restore is refused and changes nothing', async () => {
  const config = path.join(app.dir, 'config.php');
  const saved = fs.readFileSync(config, 'utf8');
  const work = tempFolder('dravona-backup-turns-');
  try {
    rows('DELETE FROM contacts');
    rows("INSERT INTO contacts (name) VALUES ('kept')");
    const { r, name } = await createBackup();
    assert.equal(r.status, 200, r.text);
    rows("INSERT INTO contacts (name) VALUES ('added later')");

    // a restore tool (the client by its own name, as the settings allow) that says when it has started
  // and then waits for the test's word
    // (under the client's name, in a folder of its own: the settings take the database's tools only)
    const [started, go, tool] = ['started', 'go', 'held/mysql'].map((f) => path.join(work.dir, f));
    fs.mkdirSync(path.dirname(tool));
    execFileSync('mkfifo', [started, go]);
    fs.writeFileSync(tool, `#!/bin/sh\necho started > '${started}'\nread word < '${go}'\nexec mysql "$@"\n`, { mode: 0o755 });
    setConfig({}, { dbRestoreCommand: tool });

    const other = await signIn(app.server.url, admin.username, admin.password, '/index.php');
    const otherToken = /name="csrf_token" value="([0-9a-f]+)"/.exec((await other.get('/admin/pageBackupRestore.php')).text)?.[1];
    assert.ok(otherToken, 'the second administrator has the page');
    const before = backupNames();

    const signal = new Promise((resolve, reject) => {
      const s = fs.createReadStream(started);
      s.once('data', resolve);
      s.once('error', reject);
    });
    const first = action([['action', 'restore'], ['md5_hash', name], ['csrf_token', await adminToken()]]);
    await signal;
    assert.equal(maintenanceOn(), true, 'the restore runs in maintenance mode');
    const during = backupNames();

    const secondBackup = await action([['action', 'create_backup'], ['csrf_token', otherToken]], other);
    assert.deepEqual([secondBackup.status, secondBackup.text], [409, refusal]);
    const secondRestore = await action([['action', 'restore'], ['md5_hash', name], ['csrf_token', otherToken]], other);
    assert.deepEqual([secondRestore.status, secondRestore.text], [409, refusal]);
    assert.deepEqual(backupNames(), during, 'no backup was made meanwhile');
    assert.equal(maintenanceOn(), true, 'the refused requests leave maintenance mode on');

    fs.writeFileSync(go, 'go\n');
    const done = await first;
    assert.equal(done.status, 200, done.text);
    assert.deepEqual(rows('SELECT name FROM contacts ORDER BY id').map((x) => x[0]), ['kept']);
    assert.equal(maintenanceOn(), false);
    assert.deepEqual(backupNames(), before, 'the safety backup went with the restore that succeeded');

    // once it has ended, the other administrator has his turn
    fs.writeFileSync(config, saved);
    rows("INSERT INTO contacts (name) VALUES ('added again')");
    const later = await action([['action', 'restore'], ['md5_hash', name], ['csrf_token', otherToken]], other);
    assert.equal(later.status, 200, later.text);
    assert.deepEqual(rows('SELECT name FROM contacts ORDER BY id').map((x) => x[0]), ['kept']);
    fs.rmSync(backupFile(name));
  } finally {
    fs.writeFileSync(config, saved);
    work.remove();
  }
});

test('while a restore runs, a member\'s open form saves nothing and says the application is down; afterwards it saves again', async () => {
  const config = path.join(app.dir, 'config.php');
  const saved = fs.readFileSync(config, 'utf8');
  const work = tempFolder('dravona-backup-member-');
  const browser = await launchBrowser({ timezoneId: 'Pacific/Kiritimati' });
  let release = null; // lets the held restore tool go on, once it waits
  try {
    rows('DELETE FROM contacts');
    rows("INSERT INTO contacts (name) VALUES ('kept')");
    const [[id]] = rows("SELECT id FROM contacts WHERE name = 'kept'");
    const { r, name } = await createBackup();
    assert.equal(r.status, 200, r.text);

    // a restore tool that says when it has started and then waits for the test's word
    const [started, go, tool] = ['started', 'go', 'held/mysql'].map((f) => path.join(work.dir, f));
    fs.mkdirSync(path.dirname(tool));
    execFileSync('mkfifo', [started, go]);
    fs.writeFileSync(tool, `#!/bin/sh\necho started > '${started}'\nread word < '${go}'\nexec mysql "$@"\n`, { mode: 0o755 });
    setConfig({}, { dbRestoreCommand: tool });

    // the member's forms, opened before the restore: the record and a new one
    await shareCookies(member, browser.context);
    const [edit, add] = [await browser.context.newPage(), await browser.context.newPage()];
    await edit.goto(`${app.server.url}/contacts_view.php?SelectedID=${id}`);
    await add.goto(`${app.server.url}/contacts_view.php?addNew_x=1`);
    await edit.fill('#name', 'changed during the restore');
    await add.fill('#name', 'added during the restore');

    const signal = new Promise((resolve, reject) => {
      const s = fs.createReadStream(started);
      s.once('data', resolve);
      s.once('error', reject);
    });
    const restore = action([['action', 'restore'], ['md5_hash', name], ['csrf_token', await adminToken()]]);
    await signal;
    release = async () => { release = null; fs.writeFileSync(go, 'go\n'); return restore; };
    assert.equal(maintenanceOn(), true, 'the restore runs in maintenance mode');

    for (const [page, button] of [[edit, '#update'], [add, '#insert']]) {
      const [response] = await Promise.all([page.waitForNavigation(), page.click(button)]);
      // the post is answered by the page itself, not sent on to the record as saved: 503, come back later
      assert.equal(response.request().method(), 'POST', button);
      assert.equal(response.status(), 503, button);
      assert.equal(await response.headerValue('retry-after'), '300', button);
      assert.match(await page.locator('body').innerText(), /down for maintenance/, button);
      assert.doesNotMatch(page.url(), /record-(updated|added)-ok/, button);
    }
    assert.deepEqual(rows('SELECT id, name FROM contacts ORDER BY id'), [[id, 'kept']], 'nothing was written during the restore');

    const done = await release();
    assert.equal(done.status, 200, done.text);
    assert.equal(maintenanceOn(), false);

    // once it has ended, the same form saves
    fs.writeFileSync(config, saved);
    await edit.goto(`${app.server.url}/contacts_view.php?SelectedID=${id}`);
    await edit.fill('#name', 'changed after the restore');
    await Promise.all([edit.waitForURL(/record-updated-ok/), edit.click('#update')]);
    assert.deepEqual(rows('SELECT id, name FROM contacts ORDER BY id'), [[id, 'changed after the restore']]);
    fs.rmSync(backupFile(name));
  } finally {
    // a failed check leaves no restore waiting for its word
    if (release) await release();
    await browser.close();
    fs.rmSync(path.join(app.dir, 'admin/.maintenance'), { force: true });
    fs.writeFileSync(config, saved);
    work.remove();
  }
});

test('a backup without a checksum, as earlier versions made them, is restored only once the administrator confirms it', async () => {
  rows('DELETE FROM contacts');
  rows("INSERT INTO contacts (name) VALUES ('from the old backup')");
  const { r, name } = await createBackup('data');
  assert.equal(r.status, 200, r.text);
  const body = unsealed(fs.readFileSync(backupFile(name), 'utf8').slice(guard.length));
  assert.match(body, /\n-- Dump completed on [^\n]*\n$/, 'the dump tool closes the dump');
  fs.rmSync(backupFile(name));
  const token = await adminToken();
  const question = 'This backup was made before backups carried a checksum, so whether it was changed since it was made ' +
    'cannot be checked. Restore it only if you know that it is as it was made.';
  const old = '4'.repeat(17);
  for (const [label, dump] of [['the page\'s bare closing line', `${body}${closing}\n`], ['the dump tool\'s closing line', body]]) {
    rows("UPDATE contacts SET name = 'changed since'");
    // a plain dump, as an earlier version kept it: the page puts the guard line in front
    fs.writeFileSync(path.join(backupsDir(), `${old}.sql`), dump);
    await adminToken();
    const listed = backupNames();
    assert.ok(listed.includes(old), label);

    const asked = await action([['action', 'restore'], ['md5_hash', old], ['csrf_token', token]]);
    assert.deepEqual([asked.status, asked.text], [428, question], label);
    assert.deepEqual(rows('SELECT name FROM contacts').map((x) => x[0]), ['changed since'], `${label}: nothing restored before the answer`);
    assert.deepEqual(backupNames(), listed, `${label}: no safety backup`);
    assert.equal(maintenanceOn(), false, label);

    for (const unconfirmed of ['0', 'yes', '']) {
      const again = await action([['action', 'restore'], ['md5_hash', old], ['restore_unchecked', unconfirmed], ['csrf_token', token]]);
      assert.equal(again.status, 428, `${label}: ${JSON.stringify(unconfirmed)} is no confirmation`);
    }

    const confirmed = await action([['action', 'restore'], ['md5_hash', old], ['restore_unchecked', '1'], ['csrf_token', token]]);
    assert.equal(confirmed.status, 200, `${label}: ${confirmed.text}`);
    assert.deepEqual(rows('SELECT name FROM contacts').map((x) => x[0]), ['from the old backup'], label);
    assert.deepEqual(backupNames(), listed, `${label}: the safety backup went with the restore`);
    fs.rmSync(backupFile(old));
  }

  // the confirmation is for a missing checksum only: a file whose checksum does not match stays refused
  writeBackup(old, sealed(body).replace('from the old backup', 'from the old backuP'));
  rows("UPDATE contacts SET name = 'changed since'");
  const refused = await action([['action', 'restore'], ['md5_hash', old], ['restore_unchecked', '1'], ['csrf_token', token]]);
  assert.equal(refused.status, 500);
  assert.match(refused.text, /^The backup file was changed after it was made/);
  assert.deepEqual(rows('SELECT name FROM contacts').map((x) => x[0]), ['changed since']);
  fs.rmSync(backupFile(old));
});

test('a failing dump answers 500 with its messages and leaves maintenance mode off', async () => {
  const config = path.join(app.dir, 'config.php');
  const saved = fs.readFileSync(config, 'utf8');
  try {
    setConfig({}, { dbBackupCommand: 'mysqldump --default-character-set=nonesuch' });
    const { r } = await createBackup();
    assert.equal(r.status, 500);
    assert.match(r.text, /^\(mysqldump --default-character-set=nonesuch -u/);
    assert.match(r.text, /\n\n.*Character set 'nonesuch' is not a compiled character set/s);
    assert.equal(maintenanceOn(), false);
  } finally {
    fs.writeFileSync(config, saved);
  }
});

// ---- interactive SQL ----

async function sqlToken() {
  const r = await app.http.get('/admin/pageSQL.php');
  const m = /name="csrf_token" value="([0-9a-f]+)"/.exec(r.text);
  assert.ok(m, `the SQL page carries no token (${r.status}):\n${r.text.slice(0, 2000)}`);
  return m[1];
}

const query = async (text, token) => {
  const r = await send(app.http, 'POST', '/admin/ajax-sql.php', [['sql', text], ['csrf_token', token]]);
  let json;
  try { json = JSON.parse(r.text); } catch { json = undefined; }
  return { ...r, json };
};

test('the SQL page shows its tool with the tables to insert', async () => {
  const r = await app.http.get('/admin/pageSQL.php');
  assert.equal(r.status, 200);
  for (const marker of ['id="sql"', 'id="execute"', 'id="auto-execute"', 'id="manage-queries-dialog"', 'id="useCache"',
    'id="sql-results"', 'id="csrf-expired"', 'pageSQL.php', 'src="pageSQL.js?'])
    assert.ok(r.text.includes(marker), marker);
  const insertables = [...r.text.matchAll(/<a href="#" class="insertable">([^<]*)<\/a>/g)].map((m) => m[1]);
  assert.equal(insertables[0], 'contacts');
  for (const t of ['membership_groups', 'membership_users', 'membership_userrecords', 'membership_cache']) assert.ok(insertables.includes(t), t);
});

test('the SQL endpoint runs reading statements, caps them, escapes values and refuses the rest', async () => {
  const token = await sqlToken();
  rows('DELETE FROM contacts');
  rows("INSERT INTO contacts (id, name) VALUES (1, 'Ada'), (2, '<b>\"Grace\" & co</b>'), (3, NULL), (4, '')");

  const r = await query('  \n select id, name from contacts order by id\n ', token);
  assert.equal(r.status, 200);
  assert.match(r.headers.get('content-type'), /application\/json/);
  assert.deepEqual(r.json, {
    titles: ['id', 'name'],
    data: [['1', 'Ada'], ['2', '&lt;b&gt;&quot;Grace&quot; &amp; co&lt;/b&gt;'], ['3', null], ['4', '']],
    error: '',
  });

  const capped = await query('SELECT seq FROM seq_1_to_1500', token);
  assert.equal(capped.json.data.length, 1000);
  // a limit of the statement's own counts up to the 1000 rows that the page shows
  for (const [limited, count] of [['SELECT seq FROM seq_1_to_1500 LIMIT 1200', 1000], ['select seq from seq_1_to_1500 limit 10, 1100', 1000],
    ['SELECT seq FROM seq_1_to_1500 LIMIT 12', 12], ['select seq from seq_1_to_1500 limit 10, 11', 11], ['SELECT seq FROM seq_1_to_1500 LIMIT 11 OFFSET 5', 11],
    ['SELECT seq FROM seq_1_to_1500 LIMIT 12;', 12], ['SELECT seq FROM seq_1_to_1500 LIMIT 12 -- the first ones', 12],
    ['SELECT seq FROM seq_1_to_1500 LIMIT 1100 OFFSET 5', 1000], ["SELECT seq FROM seq_1_to_1500 WHERE 'x limit 3' <> ''", 1000],
    // a semicolon or a comment at the end leaves the added limit in force, and a limit in a comment or a string is none
    ['SELECT seq FROM seq_1_to_1500;', 1000], ['SELECT seq FROM seq_1_to_1500 ; ;\n', 1000], ['SELECT seq FROM seq_1_to_1500 -- all of them', 1000],
    ['SELECT seq FROM seq_1_to_1500 # all of them', 1000], ['SELECT seq FROM seq_1_to_1500; -- all of them\n-- really', 1000],
    ['SELECT seq FROM seq_1_to_1500 /* all */', 1000], ['SELECT seq FROM seq_1_to_1500 -- limit 5', 1000],
    ['SELECT seq FROM seq_1_to_1500 LIMIT 1200;', 1000],
    ['SELECT seq FROM seq_1_to_1500 LIMIT 1200 -- the first ones', 1000], ["SELECT seq FROM seq_1_to_1500 WHERE ';' <> '' LIMIT 1100 ;", 1000], ["SELECT seq FROM seq_1_to_1500 WHERE ';' <> '' LIMIT 11 ;", 11]])
    assert.equal((await query(limited, token)).json.data.length, count, limited);

  const show = await query('SHOW TABLES', token);
  assert.ok(show.json.data.some((row) => row[0] === 'contacts'));

  const none = await query('SELECT id FROM contacts WHERE id = 99', token);
  assert.deepEqual(none.json, { titles: [], data: [], error: '' });

  const failed = await query('SELECT nothing FROM contacts', token);
  assert.deepEqual([failed.json.titles, failed.json.data], [[], []]);
  assert.match(failed.json.error, /Unknown column/);
  const twice = await query('SELECT 1 FROM contacts; DELETE FROM contacts', token);
  assert.notEqual(twice.json.error, '');
  assert.equal(rows('SELECT COUNT(*) FROM contacts')[0][0], '4');

  // a read without FROM is a read
  const now = await query('SELECT NOW() AS now, 1 + 1', token);
  assert.deepEqual([now.json.titles, now.json.data.length, now.json.data[0][1], now.json.error], [['now', '1 + 1'], 1, '2', '']);
  assert.match(now.json.data[0][0], /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);

  for (const refused of ['', 'SHOW', 'SELECT', 'SELECT*FROM contacts', '(SELECT id FROM contacts)', '-- x\nSELECT id FROM contacts',
    'EXPLAIN SELECT id FROM contacts', 'WITH a AS (SELECT 1) SELECT * FROM a', 'UPDATE contacts SET name = 1', 'DELETE FROM contacts']) {
    const x = await query(refused, token);
    assert.equal(x.status, 404, refused);
    assert.equal(x.text, 'Invalid query', refused);
  }
  assert.equal(rows('SELECT COUNT(*) FROM contacts')[0][0], '4');

  for (const [method, t] of [['POST', undefined], ['POST', 'f'.repeat(32)], ['GET', token]]) {
    const pairs = [['sql', 'SELECT id FROM contacts']];
    if (t) pairs.push(['csrf_token', t]);
    const x = await send(app.http, method, '/admin/ajax-sql.php', pairs);
    assert.equal(x.status, 403, `${method} ${t}`);
    assert.equal(x.text, '');
  }
});

test('the SQL endpoint refuses every statement that writes a file, reads one from the server or writes at all, and still runs plain reads', async (t) => {
  const token = await sqlToken();
  rows('DELETE FROM contacts');
  rows("INSERT INTO contacts (id, name) VALUES (1, 'Ada'), (2, 'into outfile')");
  const owned = path.join(app.dir, 'owned.php');
  const dumped = path.join(os.tmpdir(), `dravona-dumped-${process.pid}`);
  rows('DROP FUNCTION IF EXISTS writes_a_row');
  rows("DELIMITER //\nCREATE FUNCTION writes_a_row() RETURNS INT MODIFIES SQL DATA BEGIN INSERT INTO contacts (id, name) VALUES (99, 'written'); RETURN 1; END//");
  t.after(() => { rows('DROP FUNCTION IF EXISTS writes_a_row'); fs.rmSync(owned, { force: true }); fs.rmSync(dumped, { force: true }); });

  const into = 'This page only reads: a statement with INTO (a file on the server, a variable) is not run here.';
  const code = 'This page runs no comment that the server reads as code (/*! ... */ or /*M! ... */).';
  const loadFile = 'This page only reads: LOAD_FILE reads a file of the server, which is not run here.';
  // [statement, the reason the page shows]
  const refused = [
    [`SELECT '<?php echo 1; ?>' FROM contacts LIMIT 1 INTO OUTFILE '${owned}'`, into],
    [`select name from contacts limit 1 into dumpfile '${dumped}'`, into],
    [`SELECT name FROM contacts LIMIT 1 INTO @kept`, into],
    [`SELECT name FROM contacts INTO/**/OUTFILE '${owned}'`, into],
    [`SELECT name FROM contacts WHERE name = 'it''s' INTO OUTFILE '${owned}'`, into],
    [`SELECT name FROM contacts WHERE name = 'a\\'' INTO OUTFILE '${owned}'`, into],
    [`SELECT name FROM contacts WHERE name = "b" INTO OUTFILE '${owned}'`, into],
    [`SELECT name FROM contacts /*!INTO OUTFILE '${owned}' */`, code],
    [`SELECT name FROM contacts /*M!100000 INTO OUTFILE '${owned}' */`, code],
    [`SELECT name FROM contacts WHERE 'x INTO OUTFILE '${owned}'`, 'The statement ends inside a string, a quoted name or a comment.'],
    ["SELECT LOAD_FILE('/etc/passwd') FROM contacts", loadFile],
    ["SELECT load_file ('/etc/passwd') AS f FROM contacts", loadFile],
    ["SELECT `load_file`('/etc/passwd') FROM contacts", loadFile],
    ['SELECT NEXTVAL(s) FROM contacts', 'This page only reads: NEXTVAL moves a sequence, which is not run here.'],
    ['SELECT NEXT VALUE FOR s FROM contacts', 'This page only reads: NEXT VALUE moves a sequence, which is not run here.'],
  ];
  // each is refused with its reason, which the page shows
  const answers = [];
  for (const [text] of refused) {
    const x = await query(text, token);
    answers.push([text, x.status, x.json?.titles, x.json?.data, x.json?.error]);
  }
  assert.deepEqual(answers, refused.map(([text, reason]) => [text, 200, [], [], reason]));
  assert.equal(fs.existsSync(owned), false, 'no file written into the application');
  assert.equal(fs.existsSync(dumped), false, 'no file dumped');

  // a function the statement calls may not write either
  const writer = await query('SELECT writes_a_row() AS w FROM contacts LIMIT 1', token);
  assert.equal(writer.status, 200);
  assert.notEqual(writer.json.error, '', 'the write is refused');
  assert.equal(rows('SELECT COUNT(*) FROM contacts WHERE id = 99')[0][0], '0');

  // what changes or holds the server through a function: refused, or stopped by the time limit
  const db = app.dbName;
  const maxConnections = () => rows('SELECT @@GLOBAL.max_connections')[0][0];
  const before = maxConnections();
  for (const [name, body] of [['sets_global', 'SET GLOBAL max_connections = 17; RETURN 1;'], ['sleeps', 'RETURN SLEEP(30);']]) {
    rows(`DROP FUNCTION IF EXISTS ${name}`);
    rows(`DELIMITER //\nCREATE FUNCTION ${name}() RETURNS INT BEGIN ${body} END//`);
  }
  rows('CREATE OR REPLACE VIEW sets_global_view AS SELECT sets_global() AS g');
  rows('CREATE OR REPLACE VIEW around_view AS SELECT g FROM sets_global_view');
  rows('CREATE OR REPLACE VIEW plain_view AS SELECT id, name FROM contacts');
  t.after(() => rows('DROP VIEW IF EXISTS around_view, sets_global_view, plain_view; DROP FUNCTION IF EXISTS sets_global; DROP FUNCTION IF EXISTS sleeps'));
  const refusedCalls = [
    'SELECT sets_global() FROM contacts',
    'SELECT `sets_global` () AS g FROM contacts',
    `SELECT \`${db}\`.\`SETS_GLOBAL\`() FROM contacts`,
    'SELECT id FROM contacts WHERE id = sets_global()',
    'SELECT g FROM sets_global_view',
    'SELECT * FROM `around_view`',
    'SELECT sleeps() FROM contacts',
  ];
  const stopped = 'SELECT SLEEP(30) FROM contacts LIMIT 1';
  const calls = [];
  for (const text of [...refusedCalls, stopped]) {
    const x = await query(text, token);
    calls.push([text, x.status, x.json?.data, /stored function/.test(x.json?.error) ? 'refused' : /max_statement_time|interrupted/i.test(x.json?.error) ? 'stopped' : x.json?.error]);
  }
  assert.deepEqual(calls, [...refusedCalls.map((text) => [text, 200, [], 'refused']), [stopped, 200, [], 'stopped']]);
  assert.equal(maxConnections(), before, 'the server is as it was');

  // what only looks like a writing word is read as it stands
  const reads = [
    ['SELECT name FROM plain_view WHERE id = 1', [['Ada']]],
    ["SELECT name FROM contacts WHERE name = 'sets_global()'", []],
    ["SELECT name FROM contacts WHERE name = 'into outfile'", [['into outfile']]],
    ['SELECT `name` AS `into` FROM contacts WHERE id = 1', [['Ada']]],
    ['SELECT id FROM contacts WHERE id = 1 # INTO OUTFILE', [['1']]],
    ["SELECT id FROM contacts /* into outfile */ WHERE id = 2", [['2']]],
    ['SHOW TABLES LIKE \'contacts\'', [['contacts']]],
  ];
  for (const [text, data] of reads) {
    const x = await query(text, token);
    assert.equal(x.status, 200, text);
    assert.deepEqual([x.json.error, x.json.data], ['', data], text);
  }
});

test('the SQL endpoint refuses a stored function or a view that calls one by any name the server takes, with its reason, and no server variable changes', async (t) => {
  const token = await sqlToken();
  const db = app.dbName;
  rows('DELETE FROM contacts');
  rows("INSERT INTO contacts (id, name) VALUES (1, 'Ada')");
  // each function would set a server variable to a value of its own: none of them may run
  const globals = () => rows('SELECT @@GLOBAL.max_connections, @@GLOBAL.interactive_timeout, @@GLOBAL.wait_timeout')[0];
  const functions = [['asc_fn', 171], ['café', 172], ['x€', 173], ['函数', 174], ['odd name', 175], ['Ünï', 176]];
  const made = [];
  t.after(() => rows(`SET NAMES utf8mb4; ${made.join(' ')}`));
  for (const [name, value] of functions) {
    made.push(`DROP FUNCTION IF EXISTS \`${name}\`;`);
    rows(`SET NAMES utf8mb4;\nDELIMITER //\nCREATE FUNCTION \`${name}\`() RETURNS INT BEGIN SET GLOBAL max_connections = ${value}; SET GLOBAL interactive_timeout = ${value}; SET GLOBAL wait_timeout = ${value}; RETURN 1; END//`);
  }
  for (const [view, body] of [['vé', 'SELECT `x€`() AS g'], ['視圖', 'SELECT `函数`() AS g'], ['v_outer', 'SELECT g FROM `vé`'], ['ünï_view', 'SELECT `ünï`() AS g']]) {
    made.unshift(`DROP VIEW IF EXISTS \`${view}\`;`);
    rows(`SET NAMES utf8mb4; CREATE OR REPLACE VIEW \`${view}\` AS ${body}`);
  }
  const before = globals();

  // [statement, the routine or view the reason names]
  const cases = [
    ['SELECT asc_fn() FROM contacts', 'calls asc_fn()'],
    ['SELECT ASC_FN () FROM contacts', 'calls asc_fn()'],
    ['SELECT café() FROM contacts', 'calls café()'],
    ['SELECT CAFÉ() FROM contacts', 'calls café()'],
    // the server takes a name without its accents as well
    ['SELECT cafe() FROM contacts', 'calls café()'],
    ['SELECT x€() FROM contacts', 'calls x€()'],
    ['SELECT X€ /* a call */ () FROM contacts', 'calls x€()'],
    [`SELECT \`${db}\`.x€() FROM contacts`, 'calls x€()'],
    ['SELECT `x€`() FROM contacts', 'calls x€()'],
    ['SELECT id FROM contacts WHERE id = 函数()', 'calls 函数()'],
    ['SELECT `odd name`() FROM contacts', 'calls odd name()'],
    ['SELECT ünï() FROM contacts', 'calls Ünï()'],
    ['SHOW TABLES WHERE x€() = 1', 'calls x€()'],
    ['SELECT id FROM contacts ORDER BY id FOR UPDATE', null],
    ['SELECT g FROM vé', 'calls x€() through the view vé'],
    ['SELECT g FROM VÉ', 'calls x€() through the view vé'],
    ['SELECT * FROM `視圖`', 'calls 函数() through the view 視圖'],
    ['SELECT * FROM 視圖', 'calls 函数() through the view 視圖'],
    ['SELECT * FROM v_outer', 'calls x€() through the view vé'],
    [`SELECT * FROM \`${db}\`.\`v_outer\` WHERE 1`, 'calls x€() through the view vé'],
    ['SELECT * FROM ünï_view', 'calls Ünï() through the view ünï_view'],
    ['SELECT asc_fn() FROM contacts FOR UPDATE', 'calls asc_fn()'],
  ];
  const answers = [];
  for (const [text] of cases) {
    const x = await query(text, token);
    answers.push([text, x.status, x.json?.data, x.json?.error]);
  }
  assert.deepEqual(answers, cases.map(([text, what]) => what === null
    ? [text, 200, [['1']], '']
    : [text, 200, [], `This page runs no stored function: the statement ${what}.`]));
  assert.deepEqual(globals(), before, 'no server variable changed');
});

test('the SQL endpoint puts its limit before a locking or PROCEDURE clause, and reads no more rows than it shows, whatever the limit', async () => {
  const token = await sqlToken();
  rows('DELETE FROM contacts');
  rows("INSERT INTO contacts (id, name) VALUES (1, 'Ada'), (2, 'Bea'), (3, 'Cy')");
  const ids = (n) => Array.from({ length: n }, (_, i) => [String(i + 1)]);
  const cases = [
    ['SELECT id FROM contacts ORDER BY id FOR UPDATE', ids(3)],
    ['SELECT id FROM contacts ORDER BY id LIMIT 2 FOR UPDATE', ids(2)],
    ['SELECT id FROM contacts ORDER BY id for update nowait', ids(3)],
    ['SELECT id FROM contacts ORDER BY id FOR UPDATE SKIP LOCKED;', ids(3)],
    ['SELECT id FROM contacts ORDER BY id LOCK IN SHARE MODE', ids(3)],
    ['SELECT id FROM contacts ORDER BY id LIMIT 1 LOCK IN SHARE MODE -- one', ids(1)],
    ["SELECT id FROM contacts WHERE name <> 'for update' ORDER BY id", ids(3)],
    ['SELECT seq FROM seq_1_to_1500 FOR UPDATE', ids(1000)],
  ];
  const answers = [];
  for (const [text] of cases) {
    const x = await query(text, token);
    answers.push([text, x.json?.error, x.json?.data]);
  }
  assert.deepEqual(answers, cases.map(([text, data]) => [text, '', data]));

  const analysed = await query('SELECT id FROM contacts PROCEDURE ANALYSE()', token);
  assert.equal(analysed.json.error, '');
  assert.equal(analysed.json.titles[0], 'Field_name');
  assert.match(analysed.json.data[0][0], /contacts\.id$/);

  // more rows than PHP could hold at once: the page reads the first 1000 and stops
  const big = await query("SELECT seq, REPEAT('x', 2000) AS pad FROM seq_1_to_200000 LIMIT 200000", token);
  assert.equal(big.status, 200, big.text.slice(0, 500));
  assert.equal(big.json.error, '');
  assert.equal(big.json.data.length, 1000);
  assert.deepEqual(big.json.data[999], ['1000', 'x'.repeat(2000)]);
  // fewer rows, each too large to be held together: refused with the reason, nothing half shown
  const wide = await query("SELECT seq, REPEAT('y', 1000000) AS pad FROM seq_1_to_200", token);
  assert.equal(wide.status, 200, wide.text.slice(0, 500));
  assert.deepEqual([wide.json.titles, wide.json.data], [[], []]);
  assert.match(wide.json.error, /^The result is too large for this page: its first \d+ rows already take more memory than the page may use\./);
  // the session goes on as before: the next statement runs
  assert.deepEqual((await query('SELECT id FROM contacts WHERE id = 2', token)).json, { titles: ['id'], data: [['2']], error: '' });
});

test('saved queries are stored in the administrator\'s user data and read back', async () => {
  const token = await sqlToken();
  rows(`UPDATE membership_users SET data = '{"other":"kept"}' WHERE memberID = 'admin'`);
  const read = async (pairs = []) => send(app.http, 'POST', '/admin/ajax-saved-sql.php', [...pairs, ['csrf_token', token]]);
  assert.equal((await read()).text, '');
  const list = JSON.stringify([{ name: 'all contacts', query: 'SELECT * FROM contacts' }, { name: 'x', query: "SELECT 'a\"b' FROM t" }]);
  const stored = await read([['queries', list]]);
  assert.equal(stored.status, 200);
  assert.equal(stored.text, list);
  assert.equal((await read()).text, list);
  assert.deepEqual(adminData(), { other: 'kept', storedQueries: list });

  const refused = await send(app.http, 'POST', '/admin/ajax-saved-sql.php', [['queries', '[]'], ['csrf_token', 'f'.repeat(32)]]);
  assert.equal(refused.status, 403);
  assert.equal(refused.text, '');
  assert.equal((await read()).text, list);
});

test('with the project\'s switch off the SQL page and its query endpoint refuse every request', async () => {
  await noSqlGenerated;
  const dir = path.join(noSql.dir, 'app');
  assert.ok(fs.existsSync(path.join(dir, 'admin/pageSQL.js')));
  assert.ok(fs.existsSync(path.join(dir, 'admin/ajax-saved-sql.php')));
  const server = await startPhpServer(dir);
  try {
    const client = new HttpClient(server.url);
    for (const address of ['/admin/pageSQL.php', '/admin/ajax-sql.php?sql=SELECT+1+FROM+x']) {
      const r = await client.get(address);
      assert.equal(r.status, 200, address);
      assert.equal(r.text, 'Access denied', address);
    }
  } finally {
    await server.stop();
  }
});

// ---- the pages' scripts ----

// One browser for both pages, signed in as the administrator; each test has a page of its own.
let browser;
async function adminPage() {
  if (!browser) {
    browser = await launchBrowser();
    await shareCookies(app.http, browser.context);
  }
  const page = await browser.context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  return page;
}

test('backup page in the browser: create, list, restore, delete, and the group check', async () => {
  await adminToken(); // the page makes the folder
  for (const n of backupNames()) fs.rmSync(backupFile(n));
  rows('DELETE FROM contacts');
  rows("INSERT INTO contacts (name) VALUES ('from the browser')");
  const page = await adminPage();
  try {
    await page.clock.install(); // time flows, and the test may move it on at once
    const dialogs = [];
    let answer = true;
    page.on('dialog', (d) => { dialogs.push(d.message()); if (answer) d.accept(); else d.dismiss(); });
    const posts = [];
    // the posts that change something (the list is read by a post too)
    page.on('request', (req) => { if (req.method() === 'POST' && !/action=get_backup_files/.test(req.postData() ?? '')) posts.push(req.postData()); });
    await page.goto(`${app.server.url}/admin/pageBackupRestore.php`);
    await page.locator('#backup-files-list .alert-warning').waitFor();
    assert.match(await page.locator('#backup-files-list').innerText(), /No backups found/);

    // the group check
    await page.click('#toggle-backup-options');
    assert.equal(await page.locator('#backup-options').isVisible(), true);
    for (const v of ['data', 'membership', 'records_ownership']) await page.uncheck(`input[value="${v}"]`);
    assert.equal(await page.locator('#create-backup').isDisabled(), true);
    await page.check('input[value="data"]');
    await page.check('input[value="membership"]');
    await page.check('input[value="records_ownership"]');
    assert.equal(await page.locator('#create-backup').isDisabled(), false);

    // declining the confirmation sends nothing
    answer = false;
    await page.click('#create-backup');
    assert.match(dialogs.at(-1), /maintenance mode will be enabled/);
    assert.equal(posts.length, 0);

    answer = true;
    await page.click('#create-backup');
    await page.locator('#create-backup.btn-success').waitFor();
    assert.equal(await page.locator('#create-backup').textContent(), ' Done!');
    assert.equal(new URLSearchParams(posts.at(-1)).get('backup_groups'), 'data,membership,records_ownership');
    assert.match(await page.locator('#backup-log').innerText(), /^\(mysqldump /);
    assert.equal(await page.locator('#backup-options').isVisible(), false);
    await page.locator('#backup-files-list h4.backup-file').first().waitFor();
    const [name] = backupNames();
    assert.equal(await page.locator('#backup-files-list h4 .restore').first().getAttribute('data-md5_hash'), name);
    assert.deepEqual(await page.locator('#backup-files-list h4 .group-tag').allInnerTexts(), ['Data tables', 'Membership', 'Records ownership']);

    await page.clock.runFor(10000);
    await page.locator('#create-backup.btn-primary:not([disabled])').waitFor();
    assert.equal(await page.locator('#create-backup').textContent(), ' Create Backup File');

    // the download is a posted form: the token stays out of the address
    const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#backup-files-list .download').first().click()]);
    assert.match(download.suggestedFilename(), /^backup_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.sql$/);
    assert.equal(new URL(download.url()).search, '');
    assert.ok(fs.readFileSync(await download.path()).equals(fs.readFileSync(backupFile(name)).subarray(guard.length)), 'the dump, byte for byte');
    assert.deepEqual([...new URLSearchParams(posts.at(-1)).keys()], ['md5_hash', 'csrf_token']);

    rows("UPDATE contacts SET name = 'changed in between'");
    await page.locator('#backup-files-list .restore').first().click();
    await page.locator('.notifcation-placeholder .alert-success').waitFor();
    assert.match(await page.locator('.notifcation-placeholder .alert-success').innerText(), /Backup restored successfully/);
    assert.deepEqual(rows('SELECT name FROM contacts').map((x) => x[0]), ['from the browser']);

    await page.locator('#backup-files-list .delete').first().click();
    await page.locator('.notifcation-placeholder .alert-success', { hasText: 'Backup deleted successfully' }).waitFor();
    await page.locator('#backup-files-list .alert-warning').waitFor();
    assert.deepEqual(backupNames(), []);
    assert.ok(dialogs.some((d) => /OVERWRITE/.test(d)) && dialogs.some((d) => /delete this backup file/.test(d)));

    // a failing delete shows the error notification, which leaves after its time
    await page.evaluate(() => $j('#backup-files-list').empty().append('<h4><button class="delete" data-md5_hash="abc">x</button></h4>'));
    await page.locator('#backup-files-list .delete').click();
    await page.locator('.notifcation-placeholder .alert-danger', { hasText: 'An error occurred while deleting backup.' }).waitFor();
    await page.clock.runFor(121000);
    await page.locator('.notifcation-placeholder .alert-danger').waitFor({ state: 'detached' });
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

test('two administrators restore at once in their browsers: one backup comes back whole, the other is told another runs', async () => {
  const config = path.join(app.dir, 'config.php');
  const saved = fs.readFileSync(config, 'utf8');
  const work = tempFolder('dravona-backup-two-');
  await adminToken(); // the page makes the folder
  for (const n of backupNames()) fs.rmSync(backupFile(n));
  const made = async (...names) => {
    rows('DELETE FROM contacts');
    rows(`INSERT INTO contacts (name) VALUES ${names.map((n) => `('${n}')`).join(', ')}`);
    const { r, name } = await createBackup('data,membership');
    assert.equal(r.status, 200, r.text);
    return name;
  };
  const first = await made('first 1', 'first 2', 'first 3');
  const second = await made('second 1');
  rows('DELETE FROM contacts');
  rows("INSERT INTO contacts (name) VALUES ('current')");
  // an old backup without a checksum, for the question that comes before its restore
  const old = '5'.repeat(17);
  writeBackup(old, unsealed(fs.readFileSync(backupFile(second), 'utf8').slice(guard.length)));

  // a restore tool (the client by its own name, as the settings allow) that says when it has started
  // and then waits for the test's word
  const [started, go, tool] = ['started', 'go', 'mysql'].map((f) => path.join(work.dir, f));
  execFileSync('mkfifo', [started, go]);
  fs.writeFileSync(tool, `#!/bin/sh\necho started > '${started}'\nread word < '${go}'\nexec mysql "$@"\n`, { mode: 0o755 });

  // The second administrator reaches the same folder through a server of her own: the PHP worker
  // that runs the first restore holds every connection it has taken, and a spare connection of her
  // browser that it took before the job began would hold her request until that job ends.
  const serverB = await startPhpServer(app.dir);
  const other = await launchBrowser();
  const pageA = await adminPage();
  const pageB = await other.context.newPage();
  try {
    await shareCookies(await signIn(serverB.url, admin.username, admin.password, '/index.php'), other.context);
    const errorsB = [];
    pageB.on('pageerror', (e) => errorsB.push(e.message));
    const dialogs = { A: [], B: [] };
    for (const [who, page, server] of [['A', pageA, app.server], ['B', pageB, serverB]]) {
      page.on('dialog', (d) => { dialogs[who].push(d.message()); d.accept(); });
      await page.goto(`${server.url}/admin/pageBackupRestore.php`);
      await page.locator(`#backup-files-list .restore[data-md5_hash="${second}"]`).waitFor();
    }
    setConfig({}, { dbRestoreCommand: tool });
    const listed = backupNames();
    const signal = new Promise((resolve, reject) => {
      const s = fs.createReadStream(started);
      s.once('data', resolve);
      s.once('error', reject);
    });

    await pageA.locator(`#backup-files-list .restore[data-md5_hash="${first}"]`).click();
    await signal;
    assert.equal(maintenanceOn(), true, 'the first restore runs in maintenance mode');
    const during = backupNames();
    assert.equal(during.length, listed.length + 1, 'the first restore\'s safety backup');

    await pageB.locator(`#backup-files-list .restore[data-md5_hash="${second}"]`).click();
    const told = pageB.locator('.notifcation-placeholder .alert-danger', { hasText: refusal });
    await told.waitFor();
    assert.match(await told.innerText(), /An error occurred while restoring/i);
    assert.deepEqual(backupNames(), during, 'the second restore made no safety backup');
    assert.deepEqual(rows('SELECT name FROM contacts').map((x) => x[0]), ['current'], 'the second restore loaded nothing');

    fs.writeFileSync(go, 'go\n');
    await pageA.locator('.notifcation-placeholder .alert-success', { hasText: 'Backup restored successfully' }).waitFor();
    assert.deepEqual(rows('SELECT name FROM contacts ORDER BY id').map((x) => x[0]), ['first 1', 'first 2', 'first 3']);
    assert.deepEqual(backupNames(), listed, 'the safety backup went with the restore that succeeded');
    assert.equal(maintenanceOn(), false);
    assert.equal(await pageB.locator('.notifcation-placeholder .alert-success').count(), 0);

    // the old backup: the page asks the server's question, and restores only once it is answered yes
    fs.writeFileSync(config, saved);
    const restores = [];
    pageB.on('request', (req) => { if (/(^|&)action=restore(&|$)/.test(req.postData() ?? '')) restores.push(new URLSearchParams(req.postData())); });
    await pageB.locator(`#backup-files-list .restore[data-md5_hash="${old}"]`).click();
    await pageB.locator('.notifcation-placeholder .alert-success', { hasText: 'Backup restored successfully' }).waitFor();
    assert.match(dialogs.B.at(-2), /OVERWRITE/);
    assert.match(dialogs.B.at(-1), /^This backup was made before backups carried a checksum/);
    assert.deepEqual(restores.map((p) => p.get('restore_unchecked')), [null, '1']);
    assert.deepEqual(rows('SELECT name FROM contacts').map((x) => x[0]), ['second 1']);
    assert.deepEqual(errorsB, []);
    assert.deepEqual(pageA.errors, []);
  } finally {
    fs.writeFileSync(config, saved);
    await pageA.close();
    await other.close();
    await serverB.stop();
    work.remove();
    for (const n of backupNames()) fs.rmSync(backupFile(n));
  }
});

test('SQL page in the browser: run a query, see rows, bookmark it, load it again', async () => {
  rows('DELETE FROM contacts');
  rows("INSERT INTO contacts (id, name) VALUES (1, 'Ada'), (2, '<i>Grace</i>'), (3, NULL), (4, '')");
  rows("UPDATE membership_users SET data = NULL WHERE memberID = 'admin'");
  const page = await adminPage();
  try {
    let queries = 0;
    page.on('request', (req) => { if (req.url().includes('ajax-sql.php')) queries++; });
    await page.goto(`${app.server.url}/admin/pageSQL.php`);

    await page.fill('#sql', 'select id, name from contacts order by id');
    await page.click('#execute');
    await page.locator('#sql-results:not(.hidden) tbody tr').first().waitFor();
    assert.deepEqual(await page.locator('#sql-results thead th').allInnerTexts(), ['#', 'id', 'name']);
    assert.deepEqual(await page.locator('#sql-results tbody tr').allInnerTexts(), ['1\t1\tAda', '2\t2\t<i>Grace</i>', '3\t3\tNULL', '4\t4\t']);
    // NULL looks unlike an empty text
    assert.deepEqual(await page.locator('#sql-results tbody td:nth-child(3)').evaluateAll((tds) => tds.map((td) => td.className)), ['', '', 'sql-null', '']);
    assert.equal(await page.locator('#no-sql-results').isVisible(), false);
    assert.equal(queries, 1);

    // the same text comes from the cache
    await page.click('#execute');
    assert.equal(queries, 1);

    // a column far wider than its title can be narrowed to its title's width, and widened again
    await page.fill('#sql', "select id, repeat('x', 40) as v from contacts");
    await page.click('#execute');
    await page.locator('#sql-results thead th:nth-child(3) i.glyphicon-menu-left').waitFor();
    assert.equal(await page.locator('#sql-results thead th:nth-child(2) i').count(), 0, 'id is no wider than three times its title');
    await page.click('#sql-results thead th:nth-child(3) i');
    assert.equal(await page.locator('#sql-results tbody tr:first-child td:nth-child(3)').evaluate((td) => td.style.maxWidth), '30px');
    assert.equal(await page.locator('#sql-results thead th:nth-child(3) i.rotate180').count(), 1);
    await page.click('#sql-results thead th:nth-child(3) i');
    assert.equal(await page.locator('#sql-results tbody tr:first-child td:nth-child(3)').evaluate((td) => td.style.maxWidth), 'unset');

    // a table name from the insert menu goes where the caret is, selected
    await page.fill('#sql', 'select * from  where 1');
    await page.locator('#sql').evaluate((box) => box.setSelectionRange(14, 14));
    await page.click('button[data-toggle="dropdown"]');
    await page.click('.insertable >> text=contacts');
    assert.equal(await page.inputValue('#sql'), 'select * from contacts where 1');
    assert.equal(await page.locator('#sql').evaluate((box) => box.value.slice(box.selectionStart, box.selectionEnd)), 'contacts');

    // a text that fails the test shows the hint and sends nothing
    const sent = queries;
    await page.fill('#sql', 'delete from contacts');
    await page.locator('#sql').press('End');
    assert.equal(await page.locator('#sql-begins-not-with-select').isVisible(), true);
    await page.click('#execute');
    assert.equal(queries, sent);
    assert.equal(await page.locator('#no-sql-results').isVisible(), true);
    // a read without FROM passes the test
    await page.fill('#sql', 'select now()');
    await page.locator('#sql').press('End');
    assert.equal(await page.locator('#sql-begins-not-with-select').isVisible(), false);

    // an error report
    await page.fill('#sql', 'select nothing from contacts');
    await page.click('#execute');
    await page.locator('#sql-error:not(.hidden)').waitFor();
    assert.match(await page.locator('#sql-error').innerText(), /Unknown column/);

    // a refused statement shows why, and a long result says it was cut to what the page shows
    await page.fill('#sql', "select name from contacts into outfile '/tmp/never-written'");
    await page.click('#execute');
    await page.locator('#sql-error:not(.hidden)', { hasText: 'This page only reads' }).waitFor();
    assert.equal(await page.locator('#sql-error').innerText(), 'This page only reads: a statement with INTO (a file on the server, a variable) is not run here.');
    await page.fill('#sql', 'select seq from seq_1_to_1500 limit 1200');
    await page.click('#execute');
    await page.locator('#sql-results:not(.hidden) tbody tr').first().waitFor();
    assert.equal(await page.locator('#sql-results tbody tr').count(), 1000);
    assert.equal(await page.locator('#sql-results-truncated').isVisible(), true);

    // bookmark a query, reload, run it from the list
    await page.fill('#sql', 'select name from contacts where id = 1');
    await page.click('[data-target="#manage-queries-dialog"]');
    await page.locator('#manage-queries-dialog.in').waitFor();
    await page.fill('#save-query-as', '  Ada <only> ');
    const saved = page.waitForResponse((r) => r.url().includes('ajax-saved-sql.php') && r.request().method() === 'POST');
    await page.click('#save-query');
    await saved;
    const stored = JSON.parse(adminData().storedQueries);
    assert.deepEqual(stored, [{ name: 'Ada only', query: 'select name from contacts where id = 1' }]);

    await page.reload();
    await page.locator('#manage-queries-dialog .load-bookmark').waitFor({ state: 'attached' });
    await page.click('[data-target="#manage-queries-dialog"]');
    await page.locator('#manage-queries-dialog.in').waitFor();
    await page.click('#manage-queries-dialog .load-bookmark');
    await page.locator('#sql-results:not(.hidden) tbody tr').first().waitFor();
    assert.deepEqual(await page.locator('#sql-results tbody tr').allInnerTexts(), ['1\tAda']);
    assert.equal(await page.inputValue('#sql'), 'select name from contacts where id = 1');
    // closed once its run ended, and done closing (Bootstrap ignores a toggle while the panel moves)
    await page.locator('#manage-queries-dialog.collapse:not(.in)').waitFor({ state: 'attached' });

    // deleting the bookmark stores an empty list
    await page.click('[data-target="#manage-queries-dialog"]');
    await page.locator('#manage-queries-dialog.in').waitFor();
    const deleted = page.waitForResponse((r) => r.url().includes('ajax-saved-sql.php') && r.request().method() === 'POST');
    await page.click('#manage-queries-dialog .delete-bookmark');
    await deleted;
    assert.equal(adminData().storedQueries, '[]');

    // with automatic runs on, a query runs once typing has stopped on a valid text
    await page.click('#auto-execute');
    assert.equal(await page.locator('#execute').isDisabled(), true);
    await page.fill('#sql', '');
    const typed = queries;
    await page.locator('#sql').pressSequentially('select name from contacts where id = 2');
    await page.locator('#sql-results tbody tr td', { hasText: '<i>Grace</i>' }).waitFor();
    assert.equal(queries, typed + 1, 'one run after the last key, none for each key before it');
    await page.click('#auto-execute');
    assert.equal(await page.locator('#execute').isDisabled(), false);

    // a refused token shows the warning
    await page.evaluate(() => $j('#csrf_token').val('0'.repeat(32)));
    await page.fill('#sql', 'select id from contacts');
    await page.click('#execute');
    await page.locator('#csrf-expired:not(.hidden)').waitFor();
    assert.equal(await page.locator('#no-sql-results').isVisible(), false);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

// The parent of process `pid` and its command line, from /proc.
const parentOf = (pid) => Number(fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
const commandLine = (pid) => fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').filter(Boolean);

test('a restore broken off half way (its PHP worker and client killed) leaves the admin home offering its named safety copy, which brings the data back', async () => {
  const config = path.join(app.dir, 'config.php');
  const saved = fs.readFileSync(config, 'utf8');
  const work = tempFolder('dravona-backup-killed-');
  try {
    rows('DELETE FROM contacts');
    rows("INSERT INTO contacts (name) VALUES ('in the backup')");
    const { r, name } = await createBackup();
    assert.equal(r.status, 200, r.text);
    rows("INSERT INTO contacts (name) VALUES ('added after the backup')");
    const before = rows('SELECT name FROM contacts ORDER BY id');

    // a restore client (under the client's name, as the settings allow) that loads the backup up to
    // the contacts' rows, so that the table is made again empty, then says so with its process id and waits
    const [started, go, tool] = ['started', 'go', 'held/mysql'].map((f) => path.join(work.dir, f));
    fs.mkdirSync(path.dirname(tool));
    execFileSync('mkfifo', [started, go]);
    fs.writeFileSync(tool, `#!/bin/sh\nawk '/^INSERT INTO \`contacts\`/ { exit } { print }' | mysql "$@"\necho $$ > '${started}'\nread word < '${go}'\n`, { mode: 0o755 });
    setConfig({}, { dbRestoreCommand: tool });
    const other = await signIn(app.server.url, admin.username, admin.password, '/index.php');
    const otherToken = /name="csrf_token" value="([0-9a-f]+)"/.exec((await other.get('/admin/pageBackupRestore.php')).text)?.[1];
    assert.ok(otherToken, 'the second administrator has the page');

    const signal = new Promise((resolve, reject) => {
      const s = fs.createReadStream(started, 'utf8');
      s.once('data', resolve);
      s.once('error', reject);
    });
    const restore = action([['action', 'restore'], ['md5_hash', name], ['csrf_token', await adminToken()]]).catch((e) => e);
    const client = Number(String(await signal).trim());
    // the restore's own state: the table emptied, maintenance mode on
    assert.deepEqual(rows('SELECT COUNT(*) FROM contacts'), [['0']]);
    assert.equal(maintenanceOn(), true);
    // maintenance mode is not switched off under the running restore
    const off = await send(other, 'POST', '/admin/ajax-maintenance-mode.php', [['status', 'off'], ['csrf_token', otherToken]]);
    assert.deepEqual([off.status, off.text], [409, refusal]);
    assert.equal(maintenanceOn(), true);

    // the PHP worker that runs the restore, and its database client, each by its process id and command line
    const worker = parentOf(client);
    assert.equal(commandLine(client)[1], tool, commandLine(client).join(' '));
    assert.ok(commandLine(worker)[0].endsWith('php') && commandLine(worker).includes('-S'), commandLine(worker).join(' '));
    assert.equal(commandLine(worker)[commandLine(worker).indexOf('-S') + 1], new URL(app.server.url).host);
    process.kill(worker, 'SIGKILL');
    process.kill(client, 'SIGKILL');
    const answer = await restore;
    assert.ok(answer instanceof Error || answer.status >= 500 || answer.text === '', 'the request got no answer of a finished restore');
    fs.writeFileSync(config, saved);

    // the admin home names the restore that did not finish (each backup as the list names it) and
    // offers its safety copy; the job's temporary files (the backup's copy for the client) are gone
    assert.equal(maintenanceOn(), true);
    const home = (await other.get('/admin/pageHome.php')).text;
    const notice = /<div class="alert alert-danger" id="unfinished-restore" data-stage="restore">([^]*?)<\/form>/.exec(home)?.[1];
    assert.ok(notice, home.slice(0, 3000));
    assert.match(notice, new RegExp(`The restore of ${escapeRe(await listName(name, other))}, started \\d[^<]*?, ended before it\\s+had loaded the whole backup`));
    assert.match(notice, /Maintenance mode is still on\./);
    const safety = /name="md5_hash" value="([0-9a-f]{17})"/.exec(notice)?.[1];
    assert.ok(safety && safety !== name, notice);
    assert.match(notice, new RegExp(`safety copy, ${escapeRe(await listName(safety, other))}, taken before that restore`));
    assert.deepEqual(jobFiles(), [], 'no temporary file of the broken job is left');
    const listed = JSON.parse((await action([['action', 'get_backup_files'], ['csrf_token', otherToken]], other)).text);
    assert.equal(listed.find((b) => b.md5_hash === safety)?.safety_for, name);

    // its form restores the copy as a job that the backup page follows, as it follows its own: the
    // request is answered before the restore loads anything, and the page says how the job ended once
    // it has; the data are as before the broken restore, and the notice is gone
    const form = Object.fromEntries([...notice.replace(/^[^]*?<form method="post" action="pageBackupRestore.php" class="vspacer-md">/, '')
      .matchAll(/<input type="hidden"[^>]*name="([^"]+)"[^>]*value="([^"]*)"/g)].map((m) => [m[1], m[2]]));
    assert.deepEqual(Object.keys(form).sort(), ['action', 'answer', 'csrf_token', 'md5_hash']);
    // a client that waits for the test's word before it loads the copy
    const [heldStart, heldGo, heldTool] = ['held-start', 'held-go', 'held-again/mysql'].map((f) => path.join(work.dir, f));
    fs.mkdirSync(path.dirname(heldTool));
    execFileSync('mkfifo', [heldStart, heldGo]);
    fs.writeFileSync(heldTool, `#!/bin/sh\necho $$ > '${heldStart}'\nread word < '${heldGo}'\nexec mysql "$@"\n`, { mode: 0o755 });
    setConfig({}, { dbRestoreCommand: heldTool });
    const clientStarted = new Promise((resolve, reject) => {
      const st = fs.createReadStream(heldStart, 'utf8');
      st.once('data', resolve);
      st.once('error', reject);
    });
    const followingBrowser = await launchBrowser();
    try {
      await shareCookies(other, followingBrowser.context);
      const page = await followingBrowser.context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(`${app.server.url}/admin/pageHome.php`);
      // The form's request is answered (sent on to the backup page) while the job's client waits:
      // nothing is loaded yet. The backup page itself is not waited for while the client waits: the
      // PHP worker that runs the job holds every connection it has taken, and the browser may send
      // the next page's request on a spare connection that worker took before the job began.
      const answered = page.waitForResponse((res) => res.request().method() === 'POST' && /\/admin\/pageBackupRestore\.php$/.test(res.url()));
      const asked = page.waitForRequest((req) => req.method() === 'POST' && /(^|&)action=restore_status(&|$)/.test(req.postData() ?? ''));
      await page.click('#restore-safety-copy', { noWaitAfter: true });
      const [answer] = await Promise.all([answered, clientStarted]);
      assert.equal(answer.status(), 303);
      assert.match(answer.headers().location ?? '', /\/admin\/pageBackupRestore\.php\?job=[0-9a-f]{32}&/);
      assert.deepEqual(rows('SELECT COUNT(*) FROM contacts'), [['0']]);
      fs.writeFileSync(heldGo, 'go\n');
      // the backup page follows the job the address names and says how it ended
      await asked;
      assert.match(page.url(), /\/admin\/pageBackupRestore\.php\?job=[0-9a-f]{32}&/);
      await page.locator('.notifcation-placeholder .alert-success', { hasText: 'Backup restored successfully' }).waitFor();
      assert.deepEqual(errors, []);
    } finally {
      await followingBrowser.close();
    }
    fs.writeFileSync(config, saved);
    assert.deepEqual(rows('SELECT name FROM contacts ORDER BY id'), before);
    assert.deepEqual(fs.readdirSync(backupsDir()).filter((f) => f.startsWith('restore-')), [], 'the page read the job\'s report');
    assert.doesNotMatch((await other.get('/admin/pageHome.php')).text, /id="unfinished-restore"/);
    // with no job left, maintenance mode goes off
    const offNow = await send(other, 'POST', '/admin/ajax-maintenance-mode.php', [['status', 'off'], ['csrf_token', otherToken]]);
    assert.equal(offNow.status, 200, offNow.text);
    assert.equal(maintenanceOn(), false);
    for (const n of [name, safety]) fs.rmSync(backupFile(n));
  } finally {
    fs.writeFileSync(config, saved);
    fs.rmSync(path.join(app.dir, 'admin/.maintenance'), { force: true });
    work.remove();
  }
});

test('a restore broken off while it makes its safety copy: the admin home says nothing was loaded and names the cut-off copy as such; no file of the job is left', async () => {
  const config = path.join(app.dir, 'config.php');
  const saved = fs.readFileSync(config, 'utf8');
  const work = tempFolder('dravona-backup-safety-killed-');
  try {
    rows('DELETE FROM contacts');
    rows("INSERT INTO contacts (name) VALUES ('in the backup')");
    const { r, name } = await createBackup();
    assert.equal(r.status, 200, r.text);
    rows("INSERT INTO contacts (name) VALUES ('added after the backup')");
    const before = rows('SELECT name FROM contacts ORDER BY id');
    const listedBefore = new Set(backupNames());

    // a dump tool that writes the beginning of the safety copy, says so with its process id and waits
    const [started, go, tool] = ['started', 'go', 'held/mysqldump'].map((f) => path.join(work.dir, f));
    fs.mkdirSync(path.dirname(tool));
    execFileSync('mkfifo', [started, go]);
    fs.writeFileSync(tool, `#!/bin/sh\nmysqldump "$@" | head -c 600\necho $$ > '${started}'\nread word < '${go}'\n`, { mode: 0o755 });
    setConfig({}, { dbBackupCommand: tool });
    const signal = new Promise((resolve, reject) => {
      const st = fs.createReadStream(started, 'utf8');
      st.once('data', resolve);
      st.once('error', reject);
    });
    const restore = action([['action', 'restore'], ['md5_hash', name], ['csrf_token', await adminToken()]]).catch((e) => e);
    const dump = Number(String(await signal).trim());
    assert.equal(maintenanceOn(), true);
    const worker = parentOf(dump);
    assert.ok(commandLine(worker)[0].endsWith('php') && commandLine(worker).includes('-S'), commandLine(worker).join(' '));
    process.kill(worker, 'SIGKILL');
    process.kill(dump, 'SIGKILL');
    await restore;
    fs.writeFileSync(config, saved);

    const [cut] = backupNames().filter((n) => !listedBefore.has(n));
    assert.match(cut ?? '', /^[0-9a-f]{17}$/, 'the cut-off copy is there');
    const other = await signIn(app.server.url, admin.username, admin.password, '/index.php');
    const home = (await other.get('/admin/pageHome.php')).text;
    const notice = /<div class="alert alert-danger" id="unfinished-restore" data-stage="safety">([^]*?)<\/div>/.exec(home)?.[1];
    assert.ok(notice, home.slice(0, 3000));
    assert.match(notice, new RegExp(`The restore of ${escapeRe(await listName(name, other))}, started \\d[^<]*?, was broken off while it made the\\s+safety copy of the data, before it loaded anything: the data are as they were\\.`));
    assert.match(notice, /Maintenance mode is still on\./);
    assert.match(notice, new RegExp(`Its safety copy, ${escapeRe(await listName(cut, other))}, was cut off: it holds only part of the data and can&#039;t be restored`));
    assert.doesNotMatch(notice, /Restore the safety copy/);
    // the list names it as cut off too
    const token = /name="csrf_token" value="([0-9a-f]+)"/.exec((await other.get('/admin/pageBackupRestore.php')).text)[1];
    const listed = JSON.parse((await action([['action', 'get_backup_files'], ['csrf_token', token]], other)).text);
    assert.deepEqual(listed.filter((b) => b.cut_off).map((b) => [b.md5_hash, b.safety_for]), [[cut, name]]);
    assert.ok(listed.filter((b) => b.md5_hash !== cut).every((b) => b.cut_off === false));
    // nothing was loaded; no file of the job is left, nor a password anywhere in the backups' folder
    assert.deepEqual(rows('SELECT name FROM contacts ORDER BY id'), before);
    assert.deepEqual(jobFiles(), []);

    // dealt with: the notice goes once the administrator says so
    const forget = /<form method="post" action="pageBackupRestore.php" class="vspacer-md" id="forget-unfinished-restore">([^]*?)<\/form>/.exec(notice)?.[1];
    const fields = Object.fromEntries([...forget.matchAll(/<input type="hidden"[^>]*name="([^"]+)"[^>]*value="([^"]*)"/g)].map((m) => [m[1], m[2]]));
    const done = await send(other, 'POST', '/admin/pageBackupRestore.php', Object.entries(fields));
    assert.equal(done.status, 302, done.text.slice(0, 500));
    assert.doesNotMatch((await other.get('/admin/pageHome.php')).text, /id="unfinished-restore"/);
    for (const n of [name, cut]) fs.rmSync(backupFile(n));
  } finally {
    fs.writeFileSync(config, saved);
    fs.rmSync(path.join(app.dir, 'admin/.maintenance'), { force: true });
    work.remove();
  }
});

test('the backup page follows a restore as a job: its request is answered at once, and the job says how it ended, or that it was broken off', async () => {
  const config = path.join(app.dir, 'config.php');
  const saved = fs.readFileSync(config, 'utf8');
  const work = tempFolder('dravona-backup-followed-');
  try {
    rows('DELETE FROM contacts');
    rows("INSERT INTO contacts (name) VALUES ('in the backup')");
    const { r, name } = await createBackup();
    assert.equal(r.status, 200, r.text);
    rows("INSERT INTO contacts (name) VALUES ('added after the backup')");
    const listed = backupNames();

    // a client that waits for the test's word before it loads: the request has its answer before
    const [started, go, tool] = ['started', 'go', 'held/mysql'].map((f) => path.join(work.dir, f));
    fs.mkdirSync(path.dirname(tool));
    execFileSync('mkfifo', [started, go]);
    fs.writeFileSync(tool, `#!/bin/sh\necho $$ > '${started}'\nread word < '${go}'\nexec mysql "$@"\n`, { mode: 0o755 });
    setConfig({}, { dbRestoreCommand: tool });
    const signal = new Promise((resolve, reject) => {
      const st = fs.createReadStream(started, 'utf8');
      st.once('data', resolve);
      st.once('error', reject);
    });
    const token = await adminToken();
    const asked = await action([['action', 'restore'], ['md5_hash', name], ['follow', '1'], ['csrf_token', token]]);
    assert.equal(asked.status, 200, asked.text);
    const { job } = JSON.parse(asked.text);
    assert.match(job, /^[0-9a-f]{32}$/);
    await signal;
    // while it runs, the page's question is answered (after a while of waiting) as running
    const status = () => action([['action', 'restore_status'], ['job', job], ['csrf_token', token]]);
    const waiting = status();
    fs.writeFileSync(go, 'go\n');
    let state = JSON.parse((await waiting).text);
    while (state.state === 'running') state = JSON.parse((await status()).text);
    assert.equal(state.state, 'done', JSON.stringify(state));
    assert.equal(state.ok, true, state.said);
    assert.deepEqual(rows('SELECT name FROM contacts ORDER BY id'), [['in the backup']]);
    assert.deepEqual(backupNames(), listed, 'the safety copy went with the restore that succeeded');
    assert.equal(maintenanceOn(), false);
    // the report was read: it is gone
    assert.deepEqual(JSON.parse((await status()).text), { state: 'gone' });
    assert.deepEqual(fs.readdirSync(backupsDir()).filter((f) => f.startsWith('restore-')), []);
    assert.deepEqual(jobFiles(), []);

    // a job whose worker is killed is reported as broken off, once its lock is free
    const signal2 = new Promise((resolve, reject) => {
      const st = fs.createReadStream(started, 'utf8');
      st.once('data', resolve);
      st.once('error', reject);
    });
    const again = JSON.parse((await action([['action', 'restore'], ['md5_hash', name], ['follow', '1'], ['csrf_token', token]])).text);
    const client = Number(String(await signal2).trim());
    const worker = parentOf(client);
    process.kill(worker, 'SIGKILL');
    process.kill(client, 'SIGKILL');
    const statusOf = () => action([['action', 'restore_status'], ['job', again.job], ['csrf_token', token]]);
    let broken = JSON.parse((await statusOf()).text);
    while (broken.state === 'running') broken = JSON.parse((await statusOf()).text);
    assert.equal(broken.state, 'broken', JSON.stringify(broken));
    assert.match(broken.said, /broken off/);
    fs.writeFileSync(config, saved);
    const home = (await app.http.get('/admin/pageHome.php')).text;
    assert.match(home, /id="unfinished-restore" data-stage="restore"/);
    assert.deepEqual(jobFiles(), []);
    const safety = /name="md5_hash" value="([0-9a-f]{17})"/.exec(home)?.[1];
    const back = await action([['action', 'restore'], ['md5_hash', safety], ['csrf_token', await adminToken()]]);
    assert.equal(back.status, 200, back.text);
    for (const n of [name, safety]) fs.rmSync(backupFile(n));
  } finally {
    fs.writeFileSync(config, saved);
    fs.rmSync(path.join(app.dir, 'admin/.maintenance'), { force: true });
    work.remove();
  }
});

test('a backup whose dump reads in one transaction leaves the application open; one that does not closes it while the dump runs', async () => {
  const config = path.join(app.dir, 'config.php');
  const saved = fs.readFileSync(config, 'utf8');
  const work = tempFolder('dravona-backup-open-');
  try {
    // a dump tool that notes whether the application is in maintenance mode while it runs
    const record = path.join(work.dir, 'seen');
    const tool = path.join(work.dir, 'bin/mysqldump');
    fs.mkdirSync(path.dirname(tool));
    fs.writeFileSync(tool, `#!/bin/sh\nif [ -e '${path.join(app.dir, 'admin/.maintenance')}' ]; then echo closed; else echo open; fi >> '${record}'\nexec mysqldump "$@"\n`, { mode: 0o755 });
    const made = [];
    for (const options of ['-y -e --no-autocommit -q --single-transaction', '-y -e -q --lock-tables']) {
      setConfig({}, { dbBackupCommand: `${tool} ${options}` });
      const { r, name } = await createBackup();
      assert.equal(r.status, 200, `${options}: ${r.text}`);
      made.push(name);
      assert.equal(maintenanceOn(), false, options);
    }
    assert.deepEqual(fs.readFileSync(record, 'utf8').split('\n').filter(Boolean), ['open', 'closed']);
    for (const n of made) fs.rmSync(backupFile(n));
  } finally {
    fs.writeFileSync(config, saved);
    work.remove();
  }
});

test('in maintenance mode the sign-in stays open: an administrator signed out by a restore is told so and gets in again, a member sees the message', async () => {
  fs.writeFileSync(path.join(app.dir, 'admin/.maintenance'), '');
  try {
    const { r, name } = await createBackup();
    assert.equal(r.status, 200, r.text);
    // after the backup the administrator's session key changes (as a new password does): a session signed in now holds the new one
    rows("UPDATE membership_users SET session_key = SHA2('another key', 256) WHERE memberID = 'admin'");
    const second = await signIn(app.server.url, admin.username, admin.password, '/index.php');
    const token = /name="csrf_token" value="([0-9a-f]+)"/.exec((await second.get('/admin/pageBackupRestore.php')).text)?.[1];
    assert.ok(token);
    const restored = await action([['action', 'restore'], ['md5_hash', name], ['csrf_token', token]], second);
    assert.equal(restored.status, 200, restored.text);
    assert.match(restored.text, /Your sign-in has ended: the restored backup holds the members' accounts as they were when it was made/);
    assert.match(restored.text, /Sign in again at http:\/\/[^ ]+\/index\.php\?signIn=1 with the user name and password/);
    assert.match(restored.text, /Maintenance mode is on: the sign-in page stays open, and administrators get in/);
    assert.equal(maintenanceOn(), true);
    assert.notEqual((await second.get('/admin/pageHome.php')).status, 200, 'signed out');

    const message = /Our website is currently down for maintenance/;
    const cases = [
      // [who, whether the sign-in page shows its form, what the first page after the sign-in shows,
      // with which status: the maintenance message comes with 503, come back later]
      ['an administrator', admin.username, admin.password, '/admin/pageHome.php', /id="toggle_maintenance_mode"/, 200],
      ['a member', 'mia', 'pw-mia', '/index.php', message, 503],
    ];
    for (const [who, username, password, page, after, status] of cases) {
      const client = new HttpClient(app.server.url);
      const form = await client.get('/index.php?signIn=1');
      assert.equal(form.status, 200, who);
      assert.match(form.text, /name="username"/, `${who}: the sign-in form is there`);
      assert.match(form.text, /id="maintenance-sign-in-notice"[^]*down for maintenance/, `${who}: and says that maintenance mode is on`);
      const signedIn = await signIn(app.server.url, username, password, '/index.php');
      const shown = await signedIn.get(page);
      assert.equal(shown.status, status, who);
      if (status === 503) assert.equal(shown.headers.get('retry-after'), '300', who);
      assert.match(shown.text, after, who);
      if (who === 'a member') {
        assert.doesNotMatch(shown.text, /name="username"|id="maintenance-sign-in"/, 'the member is signed in and sees only the message');
        assert.match((await signedIn.get('/contacts_view.php')).text, message);
      }
    }
    // a visitor finds the way to the sign-in from the message
    const visitor = await new HttpClient(app.server.url).get('/index.php');
    assert.equal(visitor.status, 503);
    assert.match(visitor.text, message);
    assert.match(visitor.text, /id="maintenance-sign-in" href="index\.php\?signIn=1"/);
    fs.rmSync(backupFile(name));
  } finally {
    fs.rmSync(path.join(app.dir, 'admin/.maintenance'), { force: true });
  }
});
