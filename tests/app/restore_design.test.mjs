// A backup restored after the design changed: the application held rows, a backup was made, the
// design was changed (a field renamed, a field added) and generated again over the installed
// application, and then the earlier backup was restored. The restored tables come out in the
// current design, the renamed column with its restored values, and the table's pages show them.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { sql } from './support/app.mjs';
import { send, signIn } from './support/datalist-app.mjs';
import { admin, editProject, generateProject, installedApp, regenerateWithEdits } from './support/server-library.mjs';

let app;
const q = (statement) => sql(statement, app.dbName);
const columns = (table) => q(`SHOW COLUMNS FROM \`${table}\``).map((r) => r[0]);

// an action of the backup page, sent as its script sends it, with the token of the page
async function backupAction(client, pairs) {
  const page = await client.get('/admin/pageBackupRestore.php');
  const m = /name="csrf_token" value="([0-9a-f]+)"/.exec(page.text);
  assert.ok(m, `the backup page carries no token (${page.status}): ${page.text.slice(0, 500)}`);
  return send(client, 'POST', '/admin/pageBackupRestore.php', [...pairs, ['csrf_token', m[1]]], { 'X-Requested-With': 'XMLHttpRequest' });
}

before(async () => {
  app = await installedApp('editor-app');
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
});
after(async () => { await app?.close(); });

test('a backup made before a field was renamed and another added is restored in the current design, the renamed field keeping its values', async () => {
  q("INSERT INTO clients (id, name, phone) VALUES (1, 'Ada', '555-0101'), (2, 'Bea', '555-0102')");
  q('INSERT INTO orders (id, client) VALUES (5, 1)');

  const listed = async () => JSON.parse((await backupAction(app.http, [['action', 'get_backup_files']])).text).map((b) => b.md5_hash);
  const made = await backupAction(app.http, [['action', 'create_backup']]);
  assert.equal(made.status, 200, made.text);
  const [backup] = await listed();
  assert.ok(backup, 'the backup is listed');

  // the designer's generation over the installed application, then the changed design generated
  // from the command line; the next page runs the new updateDB.php
  const designed = path.join(app.work, 'designed.vnx');
  await regenerateWithEdits(app.project, app.dir, designed, []);
  const edited = path.join(app.work, 'edited.vnx');
  await editProject(designed, edited, [{ renameField: ['clients', 'phone', 'telephone'] }, { newField: ['clients', 'email'] }]);
  await generateProject(edited, app.dir);
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  const designColumns = columns('clients');
  assert.ok(designColumns.includes('telephone') && designColumns.includes('email') && !designColumns.includes('phone'), designColumns.join(' '));

  // changed since the backup
  q("UPDATE clients SET telephone = '555-9999' WHERE id = 1");
  q("INSERT INTO clients (id, name, telephone) VALUES (3, 'Cid', '555-0103')");

  const restored = await backupAction(app.http, [['action', 'restore'], ['md5_hash', backup]]);
  assert.equal(restored.status, 200, restored.text);

  assert.deepEqual(columns('clients'), designColumns, 'the restored table has the columns of the current design');
  assert.deepEqual(q('SELECT id, name, telephone, email FROM clients ORDER BY id'),
    [['1', 'Ada', '555-0101', 'NULL'], ['2', 'Bea', '555-0102', 'NULL']], 'the backup\'s rows, the renamed field with its values');
  assert.deepEqual(q('SELECT id, client FROM orders'), [['5', '1']]);
  assert.deepEqual(q('SELECT statement, error FROM dravona_schema_refusals'), [], 'no change was refused');

  // the administrator's table page and detail view read the restored rows under the current names
  const owner = await signIn(app.server.url, admin.username, admin.password, '/clients_view.php');
  for (const page of ['/clients_view.php', '/clients_view.php?SelectedID=1']) {
    const r = await owner.get(page);
    assert.equal(r.status, 200, page);
    assert.ok(r.text.includes('555-0101'), `${page} shows the restored telephone`);
    assert.doesNotMatch(r.text, /Unknown column/, page);
  }

  // the restore changed nothing more: the same backup restored once more gives the same tables
  const again = await backupAction(owner, [['action', 'restore'], ['md5_hash', backup]]);
  assert.equal(again.status, 200, again.text);
  assert.deepEqual(columns('clients'), designColumns);
  assert.deepEqual(q('SELECT id, name, telephone FROM clients ORDER BY id'), [['1', 'Ada', '555-0101'], ['2', 'Bea', '555-0102']]);
});

test('a backup restored after a table was renamed says which tables it did not restore and why, and the admin home keeps saying it until they are dealt with', async () => {
  const owner = await signIn(app.server.url, admin.username, admin.password, '/index.php');
  q('DELETE FROM orders');
  q('INSERT INTO orders (id, client) VALUES (7, 1)');
  const made = await backupAction(owner, [['action', 'create_backup']]);
  assert.equal(made.status, 200, made.text);
  const listing = JSON.parse((await backupAction(owner, [['action', 'get_backup_files']])).text);
  const backup = listing[0];

  // the table renamed in the design and generated again; the next page renames it in the database
  const renamed = path.join(app.work, 'renamed.vnx');
  await editProject(path.join(app.work, 'edited.vnx'), renamed, [{ renameTable: ['orders', 'purchases'] }]);
  await generateProject(renamed, app.dir);
  assert.equal((await owner.get('/lang.js.php')).status, 200);
  assert.equal((await owner.get('/purchases_view.php')).status, 200);
  assert.deepEqual(q('SELECT id FROM purchases'), [['7']]);
  q('INSERT INTO purchases (id, client) VALUES (8, 2)');

  const restored = await backupAction(owner, [['action', 'restore'], ['md5_hash', backup.md5_hash]]);
  assert.equal(restored.status, 200, restored.text);
  const said = 'Not restored into the application: the backup\'s table `orders` is not in the application\'s design (renamed or removed since ' +
    'the backup was made): its rows were loaded into a table of that name, which no page of the application serves. The application\'s table ' +
    '`purchases` is not in the backup and kept the rows it held before the restore. Move the rows you need into the application\'s tables ' +
    '(or rename the tables), then drop the backup\'s tables.';
  assert.ok(restored.text.includes(said), restored.text);
  assert.deepEqual(q('SELECT id FROM purchases ORDER BY id'), [['7'], ['8']]);
  assert.deepEqual(q('SELECT id FROM orders'), [['7']]);

  // the admin home names them, visit after visit, with the backup as the list names it
  for (let visit = 0; visit < 2; visit++) {
    const home = (await owner.get('/admin/pageHome.php')).text;
    const notice = /<div class="alert alert-warning" id="restore-left-out">([^]*?)<\/div>/.exec(home)?.[1];
    assert.ok(notice, `visit ${visit}: ${home.slice(0, 2000)}`);
    assert.ok(notice.includes(`The restore of the backup of ${backup.datetime} (${backup.size} KB) on `), notice);
    assert.ok(notice.includes(said.replace(/'/g, '&#039;')), notice);
  }
  // dealt with: the backup's table dropped, the notice is gone
  q('DROP TABLE orders');
  assert.doesNotMatch((await owner.get('/admin/pageHome.php')).text, /id="restore-left-out"/);
});

test('a backup made by a later version, restored into an earlier one, names the columns that the earlier design does not find, until they match it', async () => {
  const owner = await signIn(app.server.url, admin.username, admin.password, '/index.php');
  // made in the design of now: `clients` with `telephone` (once `phone`) and `email`, `orders` renamed `purchases`
  const made = await backupAction(owner, [['action', 'create_backup']]);
  assert.equal(made.status, 200, made.text);
  const [backup] = JSON.parse((await backupAction(owner, [['action', 'get_backup_files']])).text);

  // the earlier design generated again over the application, which then restores the later backup
  await generateProject(path.join(app.work, 'designed.vnx'), app.dir);
  assert.equal((await owner.get('/lang.js.php')).status, 200);
  const restored = await backupAction(owner, [['action', 'restore'], ['md5_hash', backup.md5_hash]]);
  assert.equal(restored.status, 200, restored.text);
  assert.deepEqual(q('SELECT id, telephone, email FROM clients ORDER BY id'), [['1', '555-0101', 'NULL'], ['2', '555-0102', 'NULL']],
    'the backup\'s rows are loaded as they were');

  const clientsSaid = (parts) => 'The restored table `clients` does not have the columns of the application\'s design ' +
    `(as a backup made by another version of the application has them): ${parts}.`;
  const noPhone = 'it has no column for the field `phone`, so its pages can\'t read the table and no record of it can be saved';
  const bothSaid = clientsSaid(`${noPhone}; its columns \`telephone\`, \`email\` are no field of the design, so no page shows the values restored into them`);
  assert.ok(restored.text.includes(bothSaid), restored.text);
  assert.ok(restored.text.includes('the backup\'s table `purchases` is not in the application\'s design'), restored.text);

  // the admin home keeps naming what still differs from the design, and stops once nothing does
  const notice = async () => /<div class="alert alert-warning" id="restore-left-out">([^]*?)<\/div>/.exec((await owner.get('/admin/pageHome.php')).text)?.[1] ?? '';
  const shown = (text) => text.replace(/'/g, '&#039;');
  assert.ok((await notice()).includes(shown(bothSaid)), await notice());

  q('ALTER TABLE clients RENAME COLUMN telephone TO phone');
  const emailOnly = clientsSaid('its column `email` is no field of the design, so no page shows the values restored into it');
  assert.ok((await notice()).includes(shown(emailOnly)), await notice());

  q('ALTER TABLE clients DROP COLUMN email');
  assert.doesNotMatch(await notice(), /The restored table `clients`/);
  assert.match(await notice(), /`purchases`/, 'the backup\'s table that stands beside the application\'s is still named');
  q('DROP TABLE purchases');
  assert.equal(await notice(), '');

  // and the earlier design's pages read the restored rows
  const page = await owner.get('/clients_view.php?SelectedID=1');
  assert.equal(page.status, 200);
  assert.ok(page.text.includes('555-0101'));
  assert.doesNotMatch(page.text, /Unknown column/);
});

test('a backup that leaves the data out, made before the last generation, leaves the data tables\' record of schema changes as it was: no change is made twice', async () => {
  const owner = await signIn(app.server.url, admin.username, admin.password, '/index.php');
  const made = await backupAction(owner, [['action', 'create_backup'], ['backup_groups', 'membership']]);
  assert.equal(made.status, 200, made.text);
  const [backup] = JSON.parse((await backupAction(owner, [['action', 'get_backup_files']])).text);
  assert.deepEqual(backup.groups, ['membership']);

  // a field removed and made anew under the same name, generated; the next page makes both changes
  const recreated = path.join(app.work, 'recreated.vnx');
  await editProject(path.join(app.work, 'designed.vnx'), recreated, [{ deleteField: ['clients', 'notes'] }, { newField: ['clients', 'notes'] }]);
  await generateProject(recreated, app.dir);
  assert.equal((await owner.get('/lang.js.php')).status, 200);
  q("UPDATE clients SET notes = 'Žádné změny – keep' WHERE id = 1");
  const before = columns('clients');

  const restored = await backupAction(owner, [['action', 'restore'], ['md5_hash', backup.md5_hash]]);
  assert.equal(restored.status, 200, restored.text);
  assert.deepEqual(columns('clients'), before);
  assert.deepEqual(q('SELECT notes FROM clients WHERE id = 1'), [['Žádné změny – keep']], 'the field made anew keeps its values');
  assert.deepEqual(q('SELECT statement, error FROM dravona_schema_refusals'), [], 'no change was made again, nor refused');
});
