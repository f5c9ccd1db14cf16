// A changed design generated again over an installed application that holds rows: the designer
// generated it once over the installed application (every file replaced), then the project was
// changed (a length cut below values stored, a table deleted), saved, and generated from the
// command line. The deleted table is served to nobody, administrators included, through any door
// that reached its records, and its rows stay in the database; the length cut that the database
// refuses is named on the admin home with its reason and what to do until it is applied; a record
// that holds a value too long for the new length can still be saved unchanged.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { HttpClient, launchBrowser, postSignIn, signedInPage, sql } from './support/app.mjs';
import { editProject, generateProject, installedApp, regenerateWithEdits } from './support/server-library.mjs';

let app;
let member; // a member of a group that had every right on the deleted table
const q = (statement) => sql(statement, app.dbName);
const one = (statement) => q(statement)[0]?.[0];
const longName = 'A name of thirty-one characters';
const column = (table, name) => q(`SHOW COLUMNS FROM \`${table}\` WHERE \`Field\` = '${name}'`)[0]?.[1];
const recID = (table, pk) => one(`SELECT recID FROM membership_userrecords WHERE tableName='${table}' AND pkValue='${pk}'`);
// what the deleted table's rows hold, which no answer may show
const ordersData = /A name of thirty|orders: 5|orders: 6|"id":\s*"?5/;

before(async () => {
  app = await installedApp('editor-app');
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  q(`INSERT INTO clients (id, name, phone) VALUES (1, '${longName}', '555-0101'), (2, 'Short', '555-0102')`);
  q('INSERT INTO orders (id, client) VALUES (5, 1), (6, 2)');
  q("INSERT INTO membership_groups (name, description, allowSignup, needsApproval, allowCSVImport) VALUES ('Staff', '', 0, 0, 1)");
  const staff = one("SELECT groupID FROM membership_groups WHERE name='Staff'");
  const admins = one("SELECT groupID FROM membership_groups WHERE name='Admins'");
  for (const table of ['clients', 'orders'])
    q(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES (${staff}, '${table}', 1, 3, 3, 3)`);
  q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) VALUES ('mia', MD5('pw-mia'), 'mia@example.com', CURDATE(), ${staff}, 0, 1)`);
  q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES
     ('orders', '5', 'mia', ${staff}, 100, 100), ('orders', '6', 'admin', ${admins}, 200, 200),
     ('clients', '1', 'admin', ${admins}, 50, 50), ('clients', '2', 'mia', ${staff}, 60, 60)`);

  // the designer's generation over the installed application, every file replaced (its choice is
  // kept in the project), then the changes, saved, and a generation from the command line
  const designed = path.join(app.work, 'designed.vnx');
  await regenerateWithEdits(app.project, app.dir, designed, []);
  const edited = path.join(app.work, 'edited.vnx');
  await editProject(designed, edited, [{ setLength: ['clients', 'name', 20] }, { deleteTable: ['orders'] }]);
  await generateProject(edited, app.dir);
  // any page boots through lib.php, which runs the new updateDB.php once
  assert.equal((await app.http.get('/lang.js.php')).status, 200);

  member = new HttpClient(app.server.url);
  const signedIn = await postSignIn(member, 'mia', 'pw-mia');
  assert.equal(signedIn.status, 302, signedIn.text.slice(0, 500));
});
after(async () => { await app?.close(); });

// Each door to a table's records, asked for the deleted table and for one that never existed: the
// two answers are the same (status and text, the table's name aside), and show none of its rows.
const doors = [
  ['table page', (t) => `/${t}_view.php`],
  ['detail view', (t) => `/${t}_view.php?SelectedID=5`],
  ['CSV export', (t) => `/${t}_view.php?CSV_x=1`],
  ['printable table view', (t) => `/${t}_view.php?Print_x=1`],
  ['filters', (t) => `/${t}_view.php?Filter_x=1`],
  ['new record form', (t) => `/${t}_view.php?addNew_x=1`],
  ['auto-fill', (t) => `/${t}_autofill.php?mfk=client&id=1`],
  ['lookup list', (t) => `/ajax_combo.php?t=${t}&f=client&p=1&s=`],
  ['lookup text', (t) => `/ajax_combo.php?t=${t}&f=client&id=1`],
  ['child records', (t) => `/parent-children.php?ParentTable=clients&ChildTable=${t}&ChildLookupField=client&SelectedID=1&Operation=get-records`],
  ['printable child records', (t) => `/parent-children.php?ParentTable=clients&ChildTable=${t}&ChildLookupField=client&SelectedID=1&Operation=show-children-printable`],
  ['uniqueness check', (t) => `/ajax_check_unique.php?t=${t}&f=id&value=5`],
  ['admin record list', (t) => `/admin/pageViewRecords.php?tableName=${t}`],
];
// the answer's text with the table's name, the session's tokens and the random ids of its elements put aside
const same = (text, t) => text.replaceAll(t, 'TABLE').replace(/[0-9a-f]{20,}/g, 'TOKEN').replace(/\d{6,}/g, 'N');

test('a table deleted from the project is served to nobody, administrators included, and its rows stay', async () => {
  for (const [who, client] of [['the administrator', app.http], ['a member of a group that had every right', member]]) {
    for (const [door, address] of doors) {
      const deleted = await client.get(address('orders'));
      const never = await client.get(address('nosuch'));
      assert.equal(deleted.status, never.status, `${door} for ${who}: ${deleted.text.slice(0, 300)}`);
      // a page that is not there is the web server's own answer, whose text is its own
      if (never.status !== 404) assert.equal(same(deleted.text, 'orders'), same(never.text, 'nosuch'), `${door} for ${who}`);
      assert.doesNotMatch(deleted.text, ordersData, `${door} for ${who}`);
    }
    const page = await client.get('/orders_view.php');
    assert.equal(page.status, 404, `the table page for ${who}`);
    // the pages that list tables no longer offer it
    for (const address of ['/index.php', '/import-csv.php', '/clients_view.php?SelectedID=1']) {
      const r = await client.get(address);
      assert.equal(r.status, 200, `${address} for ${who}: ${r.text.slice(0, 300)}`);
      assert.doesNotMatch(r.text, /orders_view\.php|>Orders</, `${address} for ${who}`);
    }
  }

  // the administration area: the record list, the ownership editor, printing and the home page's
  // newest records reach none of them
  const admin = (p) => app.http.get(`/admin/${p}`);
  const list = await admin('pageViewRecords.php');
  assert.equal(list.status, 200);
  assert.match(list.text, /<td>clients<\/td>/);
  assert.doesNotMatch(list.text, /<td>orders<\/td>/);
  for (const p of [`pageEditOwnership.php?recID=${recID('orders', 5)}`, `pagePrintRecord.php?recID=${recID('orders', 6)}`]) {
    const r = await admin(p);
    assert.equal(r.status, 200, p);
    assert.match(r.text, /record not found|Record not found|couldn't be found/i, p);
    assert.doesNotMatch(r.text, ordersData, p);
  }
  const home = await admin('pageHome.php');
  assert.equal(home.status, 200);
  assert.doesNotMatch(home.text, /orders: [56]/);
  assert.match(home.text, /Clients: 1,/, 'the remaining table\'s records are shown');
  const groupEditor = await admin(`pageEditGroup.php?groupID=${one("SELECT groupID FROM membership_groups WHERE name='Staff'")}`);
  assert.equal(groupEditor.status, 200);
  assert.doesNotMatch(groupEditor.text, />Orders</, 'the group editor no longer offers the table');

  // the rows, their owners and the rights stored for the table stay in the database untouched
  assert.deepEqual(q('SELECT id, client FROM orders ORDER BY id'), [['5', '1'], ['6', '2']]);
  assert.equal(one("SELECT COUNT(*) FROM membership_userrecords WHERE tableName='orders'"), '2');
  assert.equal(one("SELECT COUNT(*) FROM membership_grouppermissions WHERE tableName='orders'"), '2');

  // a deletion asked for by its ownership row is refused in the page's words: the record and its
  // ownership row stay
  const token = /name="csrf_token" value="([0-9a-f]+)"/.exec((await admin(`pageEditOwnership.php?recID=${recID('clients', 1)}`)).text)?.[1];
  assert.ok(token);
  const deletion = await app.http.post('/admin/pageDeleteRecord.php', { recID: recID('orders', 5), csrf_token: token });
  assert.equal(deletion.status, 200);
  assert.match(deletion.text, /id="delete-refused">Invalid table\.</);
  assert.deepEqual(q('SELECT id, client FROM orders ORDER BY id'), [['5', '1'], ['6', '2']]);
  assert.equal(one("SELECT COUNT(*) FROM membership_userrecords WHERE tableName='orders'"), '2');
});

test('a record that holds a value longer than the field now allows saves unchanged; a changed long value is refused', async () => {
  assert.equal(column('clients', 'name'), 'varchar(40)', 'the cut was refused: the column keeps its length');
  const browser = await launchBrowser();
  try {
    const { page, errors } = await signedInPage(browser, app.http);
    await page.goto(`${app.server.url}/clients_view.php?SelectedID=1`);
    await page.waitForSelector('.detail_view .form-group:visible');
    await page.waitForFunction(() => !$j('#update').prop('disabled'));
    await page.fill('#phone', '555-0199');
    await Promise.all([page.waitForURL(/record-updated-ok=/), page.click('#update')]);
    assert.deepEqual(q('SELECT name, phone FROM clients WHERE id = 1'), [[longName, '555-0199']], 'saved, the long value kept');

    await page.waitForSelector('.detail_view .form-group:visible');
    await page.waitForFunction(() => $j('.btn-update-locker').length > 0);
    if (await page.evaluate(() => $j('.btn-update-locker').hasClass('active'))) await page.click('.btn-update-locker');
    await page.fill('#name', 'Another name, thirty-one chars.');
    await page.click('#update');
    await page.waitForSelector('#name ~ .help-block.error, .form-group.has-error .help-block.error');
    assert.match(await page.textContent('.help-block.error'), /can hold up to 20 characters/);
    assert.equal(one('SELECT name FROM clients WHERE id = 1'), longName, 'nothing saved');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }

  // a script's save that sends every field (no marks of what changed): the value held is kept, a
  // new long one refused
  const post = async (fields) => {
    const page = await app.http.get('/clients_view.php?SelectedID=1');
    const csrf = /name="csrf_token" value="([^"]+)"/.exec(page.text)[1];
    return app.http.post('/clients_view.php', { update_x: '1', SelectedID: '1', csrf_token: csrf, phone: '555-0100', notes: '', price: '', seen: '', ...fields });
  };
  const kept = await post({ name: longName });
  assert.match(kept.location ?? '', /record-updated-ok/, kept.text.slice(0, 500));
  assert.equal(one('SELECT phone FROM clients WHERE id = 1'), '555-0100');
  const refused = await post({ name: 'Yet another name of 31 letters!' });
  assert.doesNotMatch(refused.location ?? '', /record-updated-ok/);
  assert.equal(one('SELECT name FROM clients WHERE id = 1'), longName);
});

test('the change the database refused is named on the admin home with its reason and what to do, until it is applied', async () => {
  const refusals = async () => {
    const home = await app.http.get('/admin/pageHome.php');
    assert.equal(home.status, 200);
    return /<div class="alert alert-danger" id="schema-refusals">([\s\S]*?)<\/ul>/.exec(home.text)?.[1] ?? '';
  };
  const named = await refusals();
  assert.match(named, /clients\.name/);
  assert.match(named, /VARCHAR\(20\)/);
  assert.match(named, /class="refusal-reason">1 stored value is longer than 20 characters\. [^<]*truncated/i);
  assert.match(named, /What to do: change or remove the stored values/);

  // applied while the value is still stored: refused again, still named
  const apply = async () => {
    const home = await app.http.get('/admin/pageHome.php');
    const csrf = /id="schema-refusals"[\s\S]*?name="csrf_token" value="([0-9a-f]+)"/.exec(home.text)?.[1];
    assert.ok(csrf, 'the notice offers to apply the change');
    return app.http.post('/admin/pageRebuildFields.php', { t: 'clients', f: 'name', csrf_token: csrf });
  };
  assert.match((await apply()).text, /id="fix-failed"/);
  assert.equal(column('clients', 'name'), 'varchar(40)');
  assert.match(await refusals(), /clients\.name/);

  // the long value shortened, the change applied: the notice is gone
  q("UPDATE clients SET name = 'Shortened' WHERE id = 1");
  assert.doesNotMatch((await apply()).text, /id="fix-failed"/);
  assert.equal(column('clients', 'name'), 'varchar(20)');
  assert.equal(await refusals(), '');
});

// A table then renamed to the name that the deleted table keeps in the database: the rename cannot
// be made there, and neither is what goes with it (the owners and rights of the renamed table's
// records given to the new name, which would hand the renamed table's records to the deleted
// table's name, and the changes of its columns, which would land on the deleted table). Both tables
// keep their rows, owners and rights, and the admin home names the rename with the database's reason.
test('a table renamed to the name a deleted table keeps in the database stays as it is, and the admin home says why', async () => {
  const rows = (table) => q(`SELECT * FROM \`${table}\` ORDER BY id`);
  const owners = () => q('SELECT tableName, pkValue, memberID FROM membership_userrecords ORDER BY tableName, pkValue');
  const rights = () => q('SELECT groupID, tableName, allowView FROM membership_grouppermissions ORDER BY groupID, tableName');
  const before = { clients: rows('clients'), orders: rows('orders'), owners: owners(), rights: rights() };

  const renamed = path.join(app.work, 'renamed.vnx');
  await editProject(path.join(app.work, 'edited.vnx'), renamed, [{ renameTable: ['clients', 'orders'] }]);
  await generateProject(renamed, app.dir);
  assert.equal((await app.http.get('/lang.js.php')).status, 200);

  assert.deepEqual(rows('clients'), before.clients);
  assert.deepEqual(rows('orders'), before.orders);
  assert.deepEqual(owners(), before.owners);
  assert.deepEqual(rights(), before.rights);
  const home = await app.http.get('/admin/pageHome.php');
  assert.equal(home.status, 200);
  const named = /<div class="alert alert-danger" id="schema-refusals">([\s\S]*?)<\/ul>/.exec(home.text)?.[1] ?? '';
  assert.match(named, /data-table="orders" data-field=""/);
  assert.match(named, /ALTER TABLE `clients` RENAME `orders`/);
  assert.match(named, /class="refusal-reason">[^<]*already/);

  // the administrator makes room and renames the table by hand: the notice is gone
  q('RENAME TABLE orders TO orders_deleted, clients TO orders');
  const after = await app.http.get('/admin/pageHome.php');
  assert.equal(after.status, 200);
  assert.doesNotMatch(after.text, /id="schema-refusals"/);
});
