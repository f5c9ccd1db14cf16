// An installed application upgraded after the project changed, with stored values (written by SQL,
// not through the forms) that the changed columns cannot hold, or hold only changed (a number
// rounded, a date-time cut to its date): the schema update never cuts, rounds, converts or blanks
// them, whatever the server's sql_mode. The change that cannot be made is left undone and
// the failure is kept in the query log for the administrator, and a repair on the View/Rebuild
// fields page keeps the values too. CTest runs this file on the shared server (strict mode) and once
// more on a server of its own whose sql_mode is empty, where the database would cut values without
// a word.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { sql } from './support/app.mjs';
import { generateProject, installedApp, regenerateWithEdits } from './support/server-library.mjs';

let app;
const q = (statement) => sql(statement, app.dbName);
const column = (table, name) => {
  const [row] = q(`SHOW COLUMNS FROM \`${table}\` WHERE \`Field\` = '${name}'`);
  return row ? { type: row[1], null: row[2] } : null;
};

// Each change of the project, the value stored beforehand that the new column cannot hold (or
// holds only changed), the column as it stays, and what the refusal says.
const cannotHold = /truncated|Incorrect|Invalid use of NULL/i;
const cases = [
  { edit: { setLength: ['clients', 'name', 10] }, field: 'name', stored: 'A name longer than ten', column: { type: 'varchar(40)', null: 'YES' }, said: cannotHold },
  { edit: { setType: ['clients', 'phone', 4] }, field: 'phone', stored: '555-0100 ext. 7', column: { type: 'varchar(20)', null: 'YES' }, said: cannotHold },
  { edit: { setRequired: ['clients', 'notes'] }, field: 'notes', stored: null, column: { type: 'varchar(40)', null: 'YES' }, said: cannotHold },
  // a number with decimals made one without, a date-time made a date
  { edit: { setType: ['clients', 'price', 4] }, field: 'price', stored: '12.35', column: { type: 'decimal(10,2)', null: 'YES' }, said: /Stored values of `price` would change: '12\.35' would become '12'/ },
  { edit: { setType: ['clients', 'seen', 9] }, field: 'seen', stored: '2026-01-05 14:30:00', column: { type: 'datetime', null: 'YES' }, said: /Stored values of `seen` would change: '2026-01-05 14:30:00' would become '2026-01-05'/ },
];
const storedRow = () => q(`SELECT ${cases.map((c) => `IFNULL(\`${c.field}\`, '(null)')`).join(', ')} FROM \`clients\` WHERE \`id\` = 7`)[0];
const expectedRow = cases.map((c) => c.stored ?? '(null)');

before(async () => {
  app = await installedApp('editor-app');
  q(`INSERT INTO \`clients\` (\`id\`, ${cases.map((c) => `\`${c.field}\``).join(', ')}) VALUES (7, ${cases.map((c) => (c.stored === null ? 'NULL' : `'${c.stored}'`)).join(', ')})`);
  // a record whose values the changed columns hold as they are: the refusals name the other one's
  q("INSERT INTO `clients` (`id`, `name`, `phone`, `notes`, `price`, `seen`) VALUES (8, 'Short', '5550100', 'x', 12.00, '2026-01-06 00:00:00')");

  // the project changed: the three columns above, and a new field that every row can take
  await regenerateWithEdits(app.project, app.dir, path.join(app.work, 'edited.vnx'),
    [...cases.map((c) => c.edit), { newField: ['clients', 'email'] }]);
  // any page boots through lib.php, which runs the new updateDB.php once
  const r = await app.http.get('/lang.js.php');
  assert.equal(r.status, 200, r.text.slice(0, 500));
});
after(async () => { await app?.close(); });

test('a schema update keeps every stored value and leaves undone the changes that would alter one', () => {
  if (process.env.DRAVONA_TEST_DB_SQL_MODE_REPLACED)
    assert.equal(q('SELECT @@GLOBAL.sql_mode')[0]?.[0] ?? '', process.env.DRAVONA_TEST_DB_SQL_MODE, 'the server runs with the mode it was given');

  assert.deepEqual(storedRow(), expectedRow, 'the stored values, unchanged');
  for (const c of cases) assert.deepEqual(column('clients', c.field), c.column, `clients.${c.field} as it was`);
  assert.ok(column('clients', 'email'), 'the change that fits was made: the new field\'s column');
});

test('every change left undone is in the query log, with what the server said', () => {
  const logged = q("SELECT `statement`, `error` FROM `dravona_query_log` WHERE `error` <> '' AND `statement` LIKE 'ALTER TABLE `clients` CHANGE %'");
  for (const c of cases) {
    const entry = logged.find(([statement]) => statement.startsWith(`ALTER TABLE \`clients\` CHANGE \`${c.field}\``));
    assert.ok(entry, `the failed change of ${c.field} is logged: ${JSON.stringify(logged)}`);
    assert.match(entry[1], c.said, `what the server said of ${c.field}`);
  }
});

test('a repair on the View/Rebuild fields page keeps the values too', async () => {
  const page = await app.http.get('/admin/pageRebuildFields.php');
  assert.equal(page.status, 200, page.text.slice(0, 2000));
  const token = /id="csrf_token" name="csrf_token" value="([0-9a-f]+)"/.exec(page.text)?.[1];
  assert.ok(token, 'the page carries the token');

  for (const c of cases) {
    const fix = await app.http.post('/admin/pageRebuildFields.php', { t: 'clients', f: c.field, csrf_token: token });
    assert.equal(fix.status, 200, fix.text.slice(0, 2000));
    assert.match(fix.text, /id="fix-failed"[\s\S]*class="fix-error">/, `the repair of ${c.field} says it failed`);
    const said = /class="fix-error">([^<]*)</.exec(fix.text)[1].replaceAll('&#039;', "'").replaceAll('&#39;', "'");
    assert.match(said, c.said, `what the repair of ${c.field} says`);
    assert.deepEqual(column('clients', c.field), c.column, `clients.${c.field} as it was`);
  }
  assert.deepEqual(storedRow(), expectedRow, 'the stored values, unchanged');
});

test('the View/Rebuild fields page makes the changes of a generation once: a field deleted and added again keeps what it holds since', async () => {
  // the field deleted (its column dropped) and a new one of the same name added
  await regenerateWithEdits(path.join(app.work, 'edited.vnx'), app.dir, path.join(app.work, 'edited-again.vnx'),
    [{ deleteField: ['clients', 'notes'] }, { newField: ['clients', 'notes'] }]);
  const r = await app.http.get('/lang.js.php');
  assert.equal(r.status, 200, r.text.slice(0, 500));
  assert.ok(column('clients', 'notes'), 'the new field\'s column');
  q("UPDATE `clients` SET `notes` = 'written after the upgrade' WHERE `id` = 7");
  q('DROP TABLE `orders`');
  q('DELETE FROM `dravona_query_log`');

  const page = await app.http.get('/admin/pageRebuildFields.php');
  assert.equal(page.status, 200, page.text.slice(0, 2000));
  assert.deepEqual(q('SELECT `notes` FROM `clients` WHERE `id` = 7'), [['written after the upgrade']], 'the value stored since');
  assert.ok(column('orders', 'client'), 'the missing table is created');
  assert.deepEqual(q("SELECT `statement` FROM `dravona_query_log` WHERE `error` <> ''"), [],
    'no change of the generation is tried again');
});

// A run from the command line leaves the project file as it was, pending changes and all: the next
// generation lists them again, before the changes made since.
test('changes that a project file still lists after they ran are not made again by the next generation', async () => {
  const withPending = (from, to, pending) => {
    let text = fs.readFileSync(from, 'utf8');
    for (const [table, statements] of Object.entries(pending)) {
      const at = text.indexOf(`<name>${table}</name>`);
      assert.ok(at > 0, `${table} in ${from}`);
      const end = text.indexOf('\n', at) + 1;
      text = `${text.slice(0, end)}    <alterSQL><![CDATA[${statements}]]></alterSQL>\n${text.slice(end)}`;
    }
    fs.writeFileSync(to, text);
  };
  const dropAndAdd = 'ALTER TABLE `%%TABLENAME%%` DROP `notes`;;ALTER TABLE `%%TABLENAME%%` ADD `notes` VARCHAR(40) NULL ;;';
  const first = path.join(app.work, 'pending-once.vnx');
  withPending(path.join(app.work, 'edited-again.vnx'), first, { clients: dropAndAdd });
  await generateProject(first, app.dir);
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  q("UPDATE `clients` SET `notes` = 'written between the runs' WHERE `id` = 7");

  // the same file, with one more change since
  const second = path.join(app.work, 'pending-twice.vnx');
  withPending(first, second, { orders: 'ALTER TABLE `%%TABLENAME%%` ADD `memo` VARCHAR(20) NULL ;;' });
  await generateProject(second, app.dir);
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  assert.deepEqual(q('SELECT `notes` FROM `clients` WHERE `id` = 7'), [['written between the runs']], 'the value stored between the runs');
  assert.ok(column('orders', 'memo'), 'the change made since');
});
