// The schema script of a generated application, end to end on MariaDB after the set-up wizard:
// the tables come from updateDB.php; after a table is renamed and a field added in the project (as
// the editor queues them: OriginalName and AlterSQL, made by a small driver that runs the editor's
// commands and generates again in its own process) one request renames the table, adds the column,
// keeps every row and writes its guard file; a third generation's updateDB.php has nothing left to
// run. The request is lang.js.php, a generated page that boots through lib.php.
//
// The same behaviour is tested without the wizard by tests/unit/common_library_test.cpp
// (UpdateDBCreatesRenamesAndAddsAcrossGenerationsOnMariaDB).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { HttpClient, dbConfig, newDatabaseName, setupFormToken, sql } from './support/app.mjs';
import {
  admin, completeSetup, generateProject, installedApp, md5OfFile, regenerateWithEdits, tableNames,
} from './support/server-library.mjs';

// The pending statements of the generated updateDB.php: the second argument of each setupTable()
// call of its run block, as a map table => list text.
function pendingLists(script) {
  const lists = {};
  const block = script.slice(0, script.indexOf('function setupIndexes'));
  for (const m of block.matchAll(/setupTable\('([^']+)', (\[[^\]]*\])\);/g)) lists[m[1]] = m[2];
  return lists;
}

async function userRequest(app) {
  const r = await app.http.get('/lang.js.php');
  assert.equal(r.status, 200, `lang.js.php: ${r.text.slice(0, 500)}\n${app.server.output().slice(-2000)}`);
}

test('updateDB.php creates, renames and adds across generations', async (t) => {
  const app = await installedApp('schema-app');
  t.after(() => app.close());
  const guard = path.join(app.dir, 'setup.md5');
  const updateDB = path.join(app.dir, 'updateDB.php');

  // The wizard ran updateDB.php: the project's and the internal tables stand, the guard holds its digest.
  for (const name of ['clients', 'orders', 'dravona_query_log', 'dravona_csv_import_jobs', 'dravona_schema_changes', 'dravona_schema_refusals'])
    assert.ok(tableNames(app.dbName).includes(name), `${name} after set-up: ${tableNames(app.dbName)}`);
  assert.equal(fs.readFileSync(guard, 'utf8'), md5OfFile(updateDB));

  // A request through lib.php on a database without the tables (the application uploaded anew)
  // creates them, with the lookup's index, and writes the guard.
  sql('DROP TABLE `orders`', app.dbName);
  fs.rmSync(guard);
  await userRequest(app);
  assert.ok(tableNames(app.dbName).includes('orders'));
  assert.equal(sql("SHOW INDEX FROM `orders` WHERE `Column_name` = 'client'", app.dbName).length, 1, 'index of the lookup field');
  assert.equal(fs.readFileSync(guard, 'utf8'), md5OfFile(updateDB));
  const permissionsOf = (table) => sql(
    `SELECT g.name FROM membership_grouppermissions p JOIN membership_groups g USING(groupID) WHERE p.tableName='${table}' ORDER BY g.name`,
    app.dbName).map((r) => r[0]);
  assert.deepEqual(permissionsOf('orders'), ['Admins'], 'a table created by the script is given to the Admins group');

  sql("INSERT INTO `clients` (`name`) VALUES ('Ann'), ('Ben'), ('O''Brien')", app.dbName);
  sql('INSERT INTO `orders` (`client`) VALUES (2)', app.dbName);
  sql("INSERT INTO `membership_userrecords` (`tableName`, `pkValue`, `memberID`, `groupID`) VALUES ('clients', '2', 'admin', 2)", app.dbName);
  const ownership = () => sql('SELECT `tableName`, `pkValue`, `memberID` FROM `membership_userrecords` ORDER BY `tableName`', app.dbName);
  assert.deepEqual(ownership(), [['clients', '2', 'admin']]);
  const clientPermissions = permissionsOf('clients');
  assert.ok(clientPermissions.includes('Admins'), `permissions on clients: ${clientPermissions}`);

  // Rename clients to customers and add the field email, as the editor would, then generate again.
  const saved = path.join(app.work, 'edited.vnx');
  await regenerateWithEdits(app.project, app.dir, saved, [
    { renameTable: ['clients', 'customers'] }, { newField: ['customers', 'email'] },
  ]);
  const second = fs.readFileSync(updateDB, 'utf8');
  assert.match(pendingLists(second).customers, /ALTER TABLE `clients` RENAME `customers`/);
  assert.notEqual(fs.readFileSync(guard, 'utf8'), md5OfFile(updateDB), 'the new script has not run yet');

  await userRequest(app);
  const tables = tableNames(app.dbName);
  assert.ok(tables.includes('customers'), `tables: ${tables}`);
  assert.ok(!tables.includes('clients'), `tables: ${tables}`);
  assert.deepEqual(sql('SELECT `id`, `name` FROM `customers` ORDER BY `id`', app.dbName),
    [['1', 'Ann'], ['2', 'Ben'], ['3', "O'Brien"]]);
  // The new field named email takes the Email template (VARCHAR of 80).
  assert.deepEqual(sql("SHOW COLUMNS FROM `customers` LIKE 'email'", app.dbName).map((r) => [r[0], r[1]]),
    [['email', 'varchar(80)']]);
  assert.ok(!sql("SHOW COLUMNS FROM `customers` LIKE 'field%'", app.dbName).length, 'the provisional column was renamed');
  assert.deepEqual(sql('SELECT `client` FROM `orders`', app.dbName), [['2']]);
  assert.deepEqual(permissionsOf('customers'), clientPermissions, 'permissions follow the rename');
  assert.deepEqual(permissionsOf('clients'), []);
  assert.deepEqual(ownership(), [['customers', '2', 'admin']], 'record owners follow the rename');
  assert.equal(fs.readFileSync(guard, 'utf8'), md5OfFile(updateDB), 'the guard holds the new digest');

  // A third generation, of the project as the editor saved it: nothing left to run.
  await generateProject(saved, app.dir);
  const third = fs.readFileSync(updateDB, 'utf8');
  assert.deepEqual(pendingLists(third),
    { dravona_schema_changes: '[]', dravona_schema_refusals: '[]', customers: '[]', orders: '[]', dravona_query_log: '[]', dravona_csv_import_jobs: '[]' });
  await userRequest(app);
  assert.equal(fs.readFileSync(guard, 'utf8'), md5OfFile(updateDB));
  assert.deepEqual(sql('SELECT COUNT(*) FROM `customers`', app.dbName), [['3']]);

  // The application set up again on a new database in the same folder (its configuration gone, the
  // guard of the first installation still there): the wizard creates the tables of the new database.
  fs.rmSync(path.join(app.dir, 'config.php'));
  const again = new HttpClient(app.server.url);
  const secondDb = newDatabaseName();
  t.after(() => sql(`DROP DATABASE IF EXISTS \`${secondDb}\``));
  await completeSetup(again, secondDb);
  for (const name of ['customers', 'orders', 'dravona_query_log', 'dravona_csv_import_jobs'])
    assert.ok(tableNames(secondDb).includes(name), `${name} after the second set-up: ${tableNames(secondDb)}`);

  // A table that cannot be counted is named on the ownership page, never among tables whose records have owners.
  sql('DROP TABLE `orders`', secondDb);
  const owners = await again.get('/admin/pageAssignOwners.php');
  assert.equal(owners.status, 200);
  assert.match(owners.text, /Couldn't count records of table <b>orders<\/b>/);
  assert.doesNotMatch(owners.text, /have owners now/);

  // The wizard shows each statement it runs on tables that stand, and what the server said of one that
  // failed, as text: a statement and an error that quote a hostile name are not markup.
  fs.rmSync(path.join(app.dir, 'config.php'));
  const hostileColumn = 'ALTER TABLE `customers` ADD `<b>x</b> & "q"` INT';
  fs.writeFileSync(updateDB, fs.readFileSync(updateDB, 'utf8').replace(/setupTable\('customers', \[\]\);/,
    `setupTable('customers', [${JSON.stringify(hostileColumn)}, ${JSON.stringify(hostileColumn)}]);`));
  assert.match(pendingLists(fs.readFileSync(updateDB, 'utf8')).customers, /<b>x<\/b>/);
  const rerun = new HttpClient(app.server.url);
  const csrf_token = await setupFormToken(rerun);
  const shown = await rerun.post('/setup.php', {
    db_server: dbConfig.host, db_username: dbConfig.user, db_password: dbConfig.password, db_port: String(dbConfig.port),
    db_name: secondDb, username: admin.username, email: admin.email, password: admin.password,
    confirmPassword: admin.password, submit: 'submit', csrf_token,
  });
  assert.equal(shown.status, 200);
  const asText = 'ALTER TABLE `customers` ADD `&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot;` INT';
  assert.match(shown.text, new RegExp(`${asText} \\.\\.\\. <span class="label label-success">`));
  assert.match(shown.text, /label-danger">[^<]*<\/span><div class="text-danger">[^<]*Duplicate column name &#039;&lt;b&gt;x&lt;\/b&gt; &amp; &quot;q&quot;&#039;<\/div>/);
  assert.ok(!shown.text.includes('<b>x</b>'), 'no hostile markup on the page');
});
