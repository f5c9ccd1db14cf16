// The admin area's backups in an application whose character set is Windows-1250 (a Czech
// office's clients and their notes): a backup of texts with accents, restored after they were
// overwritten, brings back every byte; the download is the backup as it was made; and a restore
// that fails tells what the database tool said, names with accents as written, both in its own
// answer and in the report of the job that the backup page follows. One generated application
// serves the file.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { fixtures, sql } from './support/app.mjs';
import { send } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

let app;
const q = (statement) => sql(statement, app.dbName);
const guard = '<?php __halt_compiler();\n';
const closing = '-- Dravona Backup complete';
const backupFile = (name) => path.join(app.dir, 'admin/backups', `${name}.sql.php`);

before(async () => {
  app = await installedApp('files-app', { projectFile: path.join(fixtures, 'files-app.vnx') });
  assert.equal((await app.http.get('/admin/pageHome.php')).status, 200);
});
after(async () => { await app?.close(); });

// an action of the backup page, sent as its script sends it, with the page's token
async function backupAction(pairs) {
  const page = await app.http.get('/admin/pageBackupRestore.php');
  const token = /name="csrf_token" value="([0-9a-f]+)"/.exec(page.text)?.[1];
  assert.ok(token, `the backup page carries no token (${page.status})`);
  return send(app.http, 'POST', '/admin/pageBackupRestore.php', [...pairs, ['csrf_token', token]], { 'X-Requested-With': 'XMLHttpRequest' });
}

async function newBackup() {
  const made = await backupAction([['action', 'create_backup']]);
  assert.equal(made.status, 200, made.text);
  const [newest] = JSON.parse((await backupAction([['action', 'get_backup_files']])).text);
  return newest.md5_hash;
}

// the stored bytes of the clients' texts, as hexadecimal, so that no client conversion is in the way
const storedTexts = () => q('SELECT id, HEX(nazev), HEX(poznamka) FROM klienti ORDER BY id');

test('a backup of texts with accents is restored byte for byte after they were overwritten, and downloads as it was made', async () => {
  const names = ['Žďárský a syn', 'Řezníková – „U Čápa“', 'Šťastná § ěščřžýáíé', 'Ústí nad Labem, s. r. o.'];
  q('DELETE FROM klienti');
  q(`INSERT INTO klienti (nazev, poznamka) VALUES ${names.map((n, i) => `('${n}', 'Poznámka ${i}: ďábelsky ťukající ůl\nřádek dva')`).join(', ')}`);
  const before = storedTexts();
  assert.match(q("SELECT HEX(nazev) FROM klienti WHERE nazev LIKE 'Ž%'")[0][0], /^8E/, 'the column stores Windows-1250 bytes');
  const name = await newBackup();

  // the office's mistake
  q("UPDATE klienti SET nazev = 'smazáno', poznamka = NULL");
  q("INSERT INTO klienti (nazev) VALUES ('navíc')");
  const restored = await backupAction([['action', 'restore'], ['md5_hash', name]]);
  assert.equal(restored.status, 200, restored.text);
  assert.deepEqual(storedTexts(), before);

  const token = /name="csrf_token" value="([0-9a-f]+)"/.exec((await app.http.get('/admin/pageBackupRestore.php')).text)[1];
  const download = await fetch(`${app.http.baseUrl}/admin/utilDownloadBackup.php`, {
    method: 'POST', body: new URLSearchParams({ md5_hash: name, csrf_token: token }),
    headers: { cookie: app.http.cookieHeader() },
  });
  assert.equal(download.status, 200);
  assert.deepEqual(Buffer.from(await download.arrayBuffer()), fs.readFileSync(backupFile(name)).subarray(guard.length));
  fs.rmSync(backupFile(name));
});

test('a restore that fails names what the tool said as it said it, in its answer and in the report of the job the page follows', async () => {
  q('DELETE FROM klienti');
  q("INSERT INTO klienti (nazev) VALUES ('Dvořák')");
  const name = await newBackup();
  const whole = fs.readFileSync(backupFile(name)).subarray(guard.length).toString('latin1');
  // a whole, sealed backup with a statement that fails on a column whose name has accents (the
  // statement's bytes are UTF-8, as the dump's SET NAMES has them)
  const failing = 'e'.repeat(17);
  const column = 'přezdívka';
  const statement = Buffer.from(`INSERT INTO \`klienti\` (\`${column}\`) VALUES ('Čáp');\n`, 'utf8').toString('latin1');
  const body = whole.slice(0, whole.lastIndexOf(closing)).replace(/(INSERT INTO `klienti` VALUES[^;]*;\n)/, (m) => m + statement);
  assert.notEqual(body, whole.slice(0, whole.lastIndexOf(closing)), 'the failing statement is in the backup');
  const sealed = body + `${closing}, SHA-256 ${createHash('sha256').update(Buffer.from(body, 'latin1')).digest('hex')}\n`;
  fs.writeFileSync(backupFile(failing), Buffer.from(guard + sealed, 'latin1'));
  const message = `Unknown column '${column}' in 'INSERT INTO'`;

  try {
    const answered = await backupAction([['action', 'restore'], ['md5_hash', failing]]);
    assert.equal(answered.status, 500);
    assert.match(answered.headers.get('content-type'), /charset=UTF-8/i);
    assert.ok(answered.text.includes(message), answered.text);

    // the backup page's own way: the restore runs as a job, and the page shows its report
    const started = await backupAction([['action', 'restore'], ['md5_hash', failing], ['follow', '1']]);
    assert.equal(started.status, 200, started.text);
    const { job } = JSON.parse(started.text);
    let state;
    do state = JSON.parse((await backupAction([['action', 'restore_status'], ['job', job]])).text);
    while (state.state === 'running');
    assert.equal(state.state, 'done');
    assert.equal(state.ok, false);
    assert.ok(state.said.includes(message), state.said);
    assert.match(state.said, /^The restore stopped part way/);
  } finally {
    for (const file of fs.readdirSync(path.join(app.dir, 'admin/backups')))
      if (/^[0-9a-f]{17}\.sql\.php$/.test(file)) fs.rmSync(path.join(app.dir, 'admin/backups', file));
  }
});
