// The editor's structure commands end to end on MariaDB: an installed application holds a record;
// the project is then edited with the editor's commands (a new field, Unique switched on, a length
// changed, a field deleted with its column, a field pasted into another table, fields moved, a field
// and the table renamed, a date whose default is today made a date-time), generated again, and one request to the application runs updateDB.php:
// SHOW CREATE TABLE shows every change and the record is kept under its new names. The edited
// project, saved with its changes applied, has nothing left pending.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { fixtures, sql, tempFolder } from './support/app.mjs';
import { importToken, uploadCsv } from './support/csv-import.mjs';
import { send } from './support/datalist-app.mjs';
import {
  editProject, generateProject, installedApp, regenerateWithEdits, runPage, tableNames,
} from './support/server-library.mjs';

const createTable = (app, table) => sql(`SHOW CREATE TABLE \`${table}\``, app.dbName)[0][1].replace(/\\n/g, '\n');

test('every structure edit reaches the installed database and the record is kept', async (t) => {
  const app = await installedApp('editor-app');
  t.after(() => app.close());

  const inserted = await runPage(app, 'insert-record.php', '', {
    form: { table: 'clients', values: JSON.stringify({ name: "O'Brien", phone: '555-0100', notes: 'gone soon' }) },
  });
  assert.equal(inserted.json.ok, true, inserted.text);
  const id = String(inserted.json.id);
  assert.deepEqual(sql('SELECT `name`, `phone`, `notes` FROM `clients`', app.dbName), [["O'Brien", '555-0100', 'gone soon']]);

  const saved = path.join(app.work, 'edited.vnx');
  const said = await regenerateWithEdits(app.project, app.dir, saved, [
    { newField: ['clients', 'email'] },
    { setUnique: ['clients', 'email'] },
    { setLength: ['clients', 'name', 80] },
    { deleteField: ['clients', 'notes'] },
    { pasteField: ['clients', 'phone', 'orders'] },
    { moveField: ['clients', 'email', 'top'] },
    { moveField: ['orders', 'phone', 'up'] },
    { renameField: ['clients', 'phone', 'telephone'] },
    // its default 1 (today) is no date-time: the server refused the column with it
    { chooseType: ['clients', 'since', 10] },
    { renameTable: ['clients', 'customers'] },
  ]);
  assert.match(said, /The default value "1" \(today\) of the field clients\.since became "\+0d0" \(today at 00:00\), which a DateTime column takes\./);

  // Any page boots through lib.php, which runs the new updateDB.php once.
  const r = await app.http.get('/lang.js.php');
  assert.equal(r.status, 200, r.text.slice(0, 500));

  const tables = tableNames(app.dbName);
  assert.ok(tables.includes('customers') && !tables.includes('clients'), `tables: ${tables}`);
  const customers = createTable(app, 'customers');
  assert.match(customers, /`email` varchar\(80\) DEFAULT NULL/, customers);
  assert.match(customers, /UNIQUE KEY `email_unique` \(`email`\)/, customers);
  assert.match(customers, /`name` varchar\(80\) DEFAULT NULL/, customers);
  assert.match(customers, /`telephone` varchar\(20\) DEFAULT NULL/, customers);
  assert.doesNotMatch(customers, /`notes`|`phone`|`field1`/, customers);
  assert.match(customers, /`since` datetime DEFAULT NULL/, customers);
  const orders = createTable(app, 'orders');
  assert.match(orders, /`phone` varchar\(20\) DEFAULT NULL/, orders);

  assert.deepEqual(sql('SELECT `id`, `name`, `telephone`, `email` FROM `customers`', app.dbName),
    [[id, "O'Brien", '555-0100', 'NULL']]);

  // the new record's form starts with today, at 00:00, in the date-time box
  const form = await app.http.get('/customers_view.php?addNew_x=1');
  assert.equal(form.status, 200);
  const since = /id="since"[^>]*value="([^"]*)"/.exec(form.text) ?? /value="([^"]*)"[^>]*id="since"/.exec(form.text);
  assert.ok(since, form.text.slice(0, 3000));
  const year = Number(sql('SELECT YEAR(CURDATE())', app.dbName)[0][0]);
  assert.match(since[1], new RegExp(`\\b(${year - 1}|${year}|${year + 1})\\b.*\\b(00:00|12:00:00 AM|12:00 AM)\\b`), since[1]);

  // The project as the editor saved it after the generation has nothing left pending.
  const project = fs.readFileSync(saved, 'utf8');
  assert.doesNotMatch(project, /<alterSQL>|<originalName>/);
  assert.match(project, /<name>telephone<\/name>/);
});

// The design changed (a field renamed, a field added) and generated again from the command line
// over the installed application, which holds rows and a language pack its owner added: every page
// the project has works with the changed columns, the renamed and the new field show, and the pack
// stays and still speaks to the member who chose it.
test('a changed project generated again from the command line rewrites its pages and keeps the owner\'s language pack', async (t) => {
  const app = await installedApp('editor-app');
  t.after(() => app.close());
  const q = (statement) => sql(statement, app.dbName);
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  q("INSERT INTO `clients` (`id`, `name`, `phone`, `notes`, `price`, `seen`) VALUES (7, 'Ada Lovelace', '555-0100', 'first', 12.50, '2026-01-05 14:30:00'), (8, 'Grace Hopper', '555-0199', 'second', 3.00, NULL)");
  q('INSERT INTO `orders` (`id`, `client`) VALUES (1, 7), (2, 8)');

  // the owner's pack, where the generated defaultLang.php says to put it, chosen by the administrator
  const pack = path.join(app.dir, 'language', 'zz', 'language.php');
  fs.mkdirSync(path.dirname(pack), { recursive: true });
  const packText = "<?php\n\t$Translation = ['language' => 'Zedish', 'Print Preview' => 'Zed print preview'];\n";
  fs.writeFileSync(pack, packText);
  const csrf = /name="csrf_token" value="([0-9a-f]+)"/.exec((await app.http.get('/membership_profile.php')).text)?.[1];
  assert.ok(csrf, 'the profile page carries its token');
  const chosen = await app.http.post('/membership_profile.php', { action: 'updateLanguage', language: 'zz', csrf_token: csrf });
  assert.equal(chosen.status, 200, chosen.text);
  assert.match((await app.http.get('/clients_view.php')).text, /Zed print preview/, 'the pack speaks before the generation');

  const edited = path.join(app.work, 'edited.vnx');
  await editProject(app.project, edited, [{ renameField: ['clients', 'name', 'full_name'] }, { newField: ['clients', 'email'] }]);
  await generateProject(edited, app.dir);
  // any page boots through lib.php, which runs the new updateDB.php once
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  q("UPDATE `clients` SET `email` = 'ada@example.com' WHERE `id` = 7");

  const broken = /Unknown column|Fatal error|Warning:|Notice:|Deprecated:|Parse error/;
  const pages = ['/index.php', '/clients_view.php', '/clients_view.php?SelectedID=7', '/clients_view.php?addNew_x=1',
    '/orders_view.php', '/orders_view.php?SelectedID=1', '/admin/pageHome.php', '/admin/pageViewRecords.php?tableName=clients'];
  for (const page of pages) {
    const r = await app.http.get(page);
    assert.equal(r.status, 200, `${page}: ${r.text.slice(0, 1000)}`);
    assert.doesNotMatch(r.text, broken, page);
  }
  const list = (await app.http.get('/clients_view.php')).text;
  assert.match(list, /clients-full_name/, 'the renamed field has its column');
  assert.match(list, /clients-email/, 'the new field has its column');
  assert.match(list, /Ada Lovelace/);
  assert.match(list, /ada@example\.com/);
  const record = (await app.http.get('/clients_view.php?SelectedID=7')).text;
  assert.match(record, /id="full_name"[^>]*value="Ada Lovelace"/);
  assert.match(record, /id="email"[^>]*value="ada@example\.com"/);
  assert.match((await app.http.get('/orders_view.php')).text, /Grace Hopper/, 'the lookup shows the renamed field');
  assert.deepEqual(q('SELECT `id`, `full_name`, `email` FROM `clients` ORDER BY `id`'), [['7', 'Ada Lovelace', 'ada@example.com'], ['8', 'Grace Hopper', 'NULL']]);

  assert.equal(fs.readFileSync(pack, 'utf8'), packText, 'the owner\'s pack stays');
  assert.match(list, /Zed print preview/, 'and still speaks to the member who chose it');
});

// Runs from the command line leave the project file as it was: the changes that ran stay listed in
// it, and after a rename of the table they are listed again, behind the rename, under the new name.
// A change that ran under the table's earlier name is not made again (the field deleted and added
// again keeps what it holds since, a new field is not added twice); a table renamed once more keeps
// its rows, their owners and its columns, as the project still names its first name as the one to
// rename from.
test('changes that ran before a rename are not made again, and a table renamed twice between saves keeps its rows', async (t) => {
  const app = await installedApp('editor-app');
  t.after(() => app.close());
  const q = (statement) => sql(statement, app.dbName);
  const request = async () => {
    const r = await app.http.get('/lang.js.php');
    assert.equal(r.status, 200, r.text.slice(0, 500));
  };
  await request();
  q("INSERT INTO `clients` (`id`, `name`, `notes`) VALUES (7, 'Ada Lovelace', 'first')");
  q("INSERT INTO `membership_userrecords` (`tableName`, `pkValue`, `memberID`, `groupID`, `dateAdded`, `dateUpdated`) SELECT 'clients', '7', 'admin', `groupID`, 1, 1 FROM `membership_groups` WHERE `name` = 'Admins'");

  const first = path.join(app.work, 'first.vnx');
  await editProject(app.project, first, [{ deleteField: ['clients', 'notes'] }, { newField: ['clients', 'notes'] }, { newField: ['clients', 'email'] }]);
  await generateProject(first, app.dir);
  await request();
  q("UPDATE `clients` SET `notes` = 'written between the runs', `email` = 'ada@example.com' WHERE `id` = 7");
  const columns = (table) => q(`SHOW COLUMNS FROM \`${table}\``).map((r) => r[0]);
  const clientColumns = columns('clients');
  assert.ok(clientColumns.includes('email') && clientColumns.includes('notes'), `${clientColumns}`);

  const record = (table) => q(`SELECT \`id\`, \`name\`, \`notes\`, \`email\` FROM \`${table}\``);
  const stored = [['7', 'Ada Lovelace', 'written between the runs', 'ada@example.com']];
  for (const [from, to, saved] of [['clients', 'customers', 'second.vnx'], ['customers', 'buyers', 'third.vnx']]) {
    const previous = path.join(app.work, from === 'clients' ? 'first.vnx' : 'second.vnx');
    await editProject(previous, path.join(app.work, saved), [{ renameTable: [from, to] }]);
    await generateProject(path.join(app.work, saved), app.dir);
    await request();

    const tables = tableNames(app.dbName);
    assert.ok(tables.includes(to) && !tables.includes(from) && !tables.includes('clients'), `after ${from} -> ${to}: ${tables}`);
    assert.deepEqual(columns(to), clientColumns, `the columns of ${to}`);
    assert.deepEqual(record(to), stored, `the record in ${to}`);
    assert.deepEqual(q('SELECT `tableName`, `pkValue` FROM `membership_userrecords`'), [[to, '7']], `its owner after ${from} -> ${to}`);
    assert.deepEqual(q('SELECT `statement`, `error` FROM `dravona_schema_refusals`'), [], `nothing refused after ${from} -> ${to}`);
    const page = await app.http.get(`/${to}_view.php`);
    assert.equal(page.status, 200);
    assert.match(page.text, /Ada Lovelace/, `the table page of ${to} shows the record`);
  }
});

// The owner's hook files of a table renamed since the last generation, and the generated files of
// the table that the owner edited, are named after its former name, so the application no longer
// uses them: the run's end names them and says what to do, and leaves them as they are. Once the
// new name's files stand, later runs (the project file still names the former name) say nothing
// more of them.
test('the run names the owner\'s hook files and edited files of a renamed table\'s former name, which the application no longer uses', async (t) => {
  const work = tempFolder('dravona-renamed-hooks-');
  t.after(() => work.remove());
  const out = path.join(work.dir, 'app');
  const project = path.join(fixtures, 'editor-app.vnx');
  await generateProject(project, out);
  const ownCode = "<?php\n\tfunction clients_init(&$options, $memberInfo, &$args) { return $memberInfo['group'] == 'Admins'; }\n";
  fs.writeFileSync(path.join(out, 'hooks/clients.php'), ownCode);
  fs.writeFileSync(path.join(out, 'hooks/clients-dv.js'), '// mine\n');
  fs.writeFileSync(path.join(out, 'hooks/clients.notes.csv'), 'a;;b\n');
  const template = path.join(out, 'templates/clients_templateDV.html');
  fs.appendFileSync(template, '<p>my own line</p>\n');
  const ownTemplate = fs.readFileSync(template, 'utf8');

  const renamed = path.join(work.dir, 'renamed.vnx');
  await editProject(project, renamed, [{ renameTable: ['clients', 'customers'] }]);
  const said = await generateProject(renamed, out);
  const note = 'The table customers was renamed from clients: hooks/clients-dv.js, hooks/clients.notes.csv and hooks/clients.php, '
    + 'named after its former name, are no longer used by the application, which calls the hooks of the table in '
    + 'hooks/customers.php, written now as a new stub. Move what they hold into the files of the new name, each hook '
    + 'function\'s name beginning with customers_ instead of clients_.';
  assert.ok(said.includes(`\n${note}\n`), said.slice(-2000));
  const edited = 'The table customers was renamed from clients: templates/clients_templateDV.html, which was edited by hand '
    + 'since the run that wrote it, is named after its former name and no longer used by the application. The files of '
    + 'the new name were written as the project describes the table: carry what you changed over into them.';
  assert.ok(said.includes(`\n${edited}\n`), said.slice(-2000));
  assert.equal(fs.readFileSync(template, 'utf8'), ownTemplate, 'the edited file stays as it is');
  assert.equal(fs.readFileSync(path.join(out, 'hooks/clients.php'), 'utf8'), ownCode, 'the owner\'s file stays as it is');
  assert.match(fs.readFileSync(path.join(out, 'hooks/customers.php'), 'utf8'), /function customers_init\(/);

  const again = await generateProject(renamed, out);
  assert.ok(!again.includes('was renamed from clients'), again.slice(-2000));
});

// A run over an installed application keeps two pages its owner edited: one whose generated part the
// new design writes byte for byte as the last run did (it still fits), and one whose part changed (a
// column it shows was renamed). Only the second is named as written differently: every page edited
// by hand was named, so the one that failed could not be told from those that work. The summary
// says what the run does to the database: the columns renamed and added, the table no longer served.
test('the run names only the kept page that the design now writes otherwise, and what it does to the database', async (t) => {
  // the fixture with a third table, deleted from the project before the run
  const work = tempFolder('dravona-editor-summary-');
  t.after(() => work.remove());
  const withVisits = path.join(work.dir, 'editor-app.vnx');
  fs.writeFileSync(withVisits, fs.readFileSync(path.join(fixtures, 'editor-app.vnx'), 'utf8').replace('</database>',
    '<table><name>visits</name><caption><![CDATA[Visits]]></caption><field><caption><![CDATA[ID]]></caption><name>id</name>'
    + '<dataType>4</dataType><length>10</length><autoIncrement>True</autoIncrement><notNull>True</notNull>'
    + '<primaryKey>True</primaryKey><unsigned>True</unsigned></field></table>\n</database>'));
  const app = await installedApp('editor-app', { projectFile: withVisits });
  t.after(() => app.close());
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  sql('INSERT INTO `visits` (`id`) VALUES (1)', app.dbName);
  const own = "<p class=\"owners-line\">The owner's line</p>";
  const fits = 'templates/orders_templateDV.html', stale = 'templates/clients_templateDV.html';
  for (const page of [fits, stale]) fs.appendFileSync(path.join(app.dir, page), `${own}\n`);

  const edited = path.join(app.work, 'edited.vnx');
  await editProject(app.project, edited, [{ renameField: ['clients', 'phone', 'telephone'] }, { newField: ['clients', 'email'] },
    { deleteTable: ['visits'] }]);
  const said = await generateProject(edited, app.dir);
  const notes = said.split('\n').filter((line) => line.includes('would now be written differently'));
  assert.equal(notes.length, 1, said.slice(-3000));
  assert.ok(notes[0].startsWith(`1 file kept unchanged would now be written differently, so the application may not work as the project now describes it: ${stale} (edited by hand).`), notes[0]);
  const summary = ['What this run does to the database, once the generated code is on the server and a page of the application is opened:',
    'Table clients: column phone renamed to telephone; column email added.',
    'Table visits: no longer in the project, so the application serves it to nobody.'].join('\n');
  assert.ok(said.includes(`\n${summary}\n`), said.slice(-3000));

  // both pages stay as the owner left them; the one that fits shows the owner's line with the record
  for (const page of [fits, stale]) assert.ok(fs.readFileSync(path.join(app.dir, page), 'utf8').includes(own), page);
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  const orders = await app.http.get('/orders_view.php?addNew_x=1');
  assert.equal(orders.status, 200, orders.text.slice(0, 1000));
  assert.ok(orders.text.includes(own), orders.text.slice(0, 3000));
  assert.doesNotMatch(orders.text, /Unknown column|Fatal error|Warning:|Notice:/);
  const columns = sql('SHOW COLUMNS FROM `clients`', app.dbName).map((r) => r[0]);
  assert.ok(columns.includes('telephone') && columns.includes('email') && !columns.includes('phone'), `${columns}`);
  assert.deepEqual(sql('SELECT `id` FROM `visits`', app.dbName), [['1']], 'the records of the table no longer served stay');
});

// A CSV import under way (its file uploaded, its columns not yet matched) while the table is renamed
// and the application generated again: the job goes on into the table under its new name. A job
// whose table is gone says so, and what it had imported, instead of failing row after row.
test('an import under way when its table is renamed goes on into the renamed table; one whose table is gone says so', async (t) => {
  const app = await installedApp('editor-app');
  t.after(() => app.close());
  const token = await importToken(app.http);
  const upload = async (csv) => {
    const r = await uploadCsv(app.http, { table: 'clients', csv, token });
    assert.equal(r.status, 302, r.text.slice(0, 500));
    return /job=([0-9a-f]{32})/.exec(r.location)[1];
  };
  const job = await upload('name,phone\nZoë Ünal,555-0101\nJörg Weiß,555-0102\n');
  const stranded = await upload('name,phone\nLost Row,555-0199\n');
  const action = (what, id, pairs = []) => send(app.http, 'POST', '/import-csv.php', [['action', what], ['job', id], ...pairs, ['csrf_token', token]]);
  const start = (id) => action('start', id, [['map[0]', 'name'], ['map[1]', 'phone'], ['mode', 'insert']]);
  // the second job is started before the rename (its batches are still to come)
  assert.equal((await start(stranded)).status, 302);

  await regenerateWithEdits(app.project, app.dir, path.join(app.work, 'renamed.vnx'), [{ renameTable: ['clients', 'customers'] }]);
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  assert.ok(tableNames(app.dbName).includes('customers'));

  assert.equal((await start(job)).status, 302);
  const batch = await action('batch', job);
  assert.equal(batch.status, 200, batch.text.slice(0, 500));
  const answer = JSON.parse(batch.text);
  assert.deepEqual([answer.done, answer.counts.imported, answer.counts.failed], [true, 2, 0]);
  assert.deepEqual(sql('SELECT `name`, `phone` FROM `customers` ORDER BY `phone`', app.dbName), [['Zoë Ünal', '555-0101'], ['Jörg Weiß', '555-0102']]);

  // a job of a table that the application no longer has (here: named so in its file)
  const temp = execFileSync('php', ['-r', 'echo sys_get_temp_dir();'], { encoding: 'utf8' });
  const file = path.join(temp, `dravona-csv-import-${crypto.createHash('md5').update(fs.realpathSync(app.dir)).digest('hex')}`, `${stranded}.json`);
  const state = JSON.parse(fs.readFileSync(file, 'utf8'));
  assert.equal(state.table, 'customers', 'the job was carried along');
  fs.writeFileSync(file, JSON.stringify({ ...state, table: 'vanished', counts: { ...state.counts, imported: 0 } }));
  const refused = await action('batch', stranded);
  assert.equal(refused.status, 409);
  assert.equal(JSON.parse(refused.text).error, 'This import cannot go on: its table, vanished, is no longer one you may import into. 0 rows of its file were imported before; nothing more of it is imported.');
  const page = await send(app.http, 'GET', '/import-csv.php', [['action', 'report'], ['job', stranded]]);
  assert.equal(page.status, 409);
  assert.match(page.text, /This import cannot go on: its table, vanished, is no longer one you may import into\./);
  assert.deepEqual(sql("SELECT COUNT(*) FROM `customers` WHERE `name` = 'Lost Row'", app.dbName), [['0']]);
});
