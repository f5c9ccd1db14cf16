// What a lookup offers, on an installed application of tests/fixtures/app/lookup-query-app.vnx: a
// lookup with a query of its own written on several lines, with a tab, a WHERE holding OR and a
// closing comment (products.pick), a lookup whose own query ends as a statement run on its own does,
// with a semicolon and comments after it (products.closed_pick), and lookups that follow the member's
// view right on their parent (products.category, products.category_sheet, and the auto-fill field
// products.category_active, which always does). The lookup list, its search, a caption asked for by
// text, the CSV import and the record scripts all keep to exactly the rows that the query keeps, with
// the member's rights; link.php sends a parent's file only to a member who may view that parent.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { requireEnvironment, source, sql } from './support/app.mjs';
import { importCsvOverHttp, importFailures } from './support/csv-import.mjs';
import { send, signIn } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

let app;
const members = {};
const rows = (statement) => sql(statement, app.dbName);
const one = (statement) => rows(statement)[0]?.[0];
const empty = '{empty_value}';
const sheetBytes = { 'apples.txt': 'apple sheet\n', 'cherries.txt': 'cherry sheet\n' };

// Categories: what products.pick's own query keeps is the active ones and those whose name starts
// with Z (1, 3, 4 and 5), in its own order (a third column: the inactive first, then by name); mia
// owns 1 to 3, ned 4 and 5.
before(async () => {
  app = await installedApp('lookup-query', { projectFile: path.join(source, 'tests/fixtures/app/lookup-query-app.vnx') });
  assert.equal((await app.http.get('/lang.js.php')).status, 200); // membership and schema set up

  rows("INSERT INTO membership_groups (name, description, allowSignup, needsApproval, allowCSVImport) VALUES ('Shop', '', 0, 0, 1)");
  const group = one("SELECT groupID FROM membership_groups WHERE name='Shop'");
  for (const name of ['mia', 'ned']) {
    rows(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) VALUES ('${name}', MD5('pw-${name}'), '${name}@example.com', CURDATE(), ${group}, 0, 1)`);
    for (const [table, view] of [['categories', 1], ['products', 3]])
      rows(`INSERT INTO membership_userpermissions (memberID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES ('${name}', '${table}', 1, ${view}, ${view}, ${view})`);
  }
  rows(`INSERT INTO categories (id, name, active, sheet) VALUES (1, 'Apples', 1, 'apples.txt'), (2, 'Bolts', 0, NULL),
    (3, 'Zinc', 0, NULL), (4, 'Cherries', 1, 'cherries.txt'), (5, 'Zebra feed', 1, NULL)`);
  const owners = [[1, 'mia'], [2, 'mia'], [3, 'mia'], [4, 'ned'], [5, 'ned']];
  rows(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ${owners.map(([id, who]) => `('categories', '${id}', '${who}', ${group}, 0, 0)`).join(', ')}`);
  for (const [name, bytes] of Object.entries(sheetBytes)) fs.writeFileSync(path.join(app.dir, 'images', name), bytes);

  for (const name of ['mia', 'ned']) members[name] = await signIn(app.server.url, name, `pw-${name}`, '/products_view.php');
  members.admin = app.http;
});
after(async () => { await app?.close(); });

// statements of the application that failed (the query log holds them), to show that none did
const failedStatements = () => {
  try {
    return rows("SELECT statement FROM dravona_query_log WHERE error <> ''").map((r) => r[0]);
  } catch (e) {
    if (/doesn't exist/.test(String(e.message ?? e))) return [];
    throw e;
  }
};

async function combo(client, pairs) {
  const r = await send(client, 'GET', '/ajax_combo.php', pairs);
  assert.equal(r.status, 200, r.text);
  return JSON.parse(r.text).results;
}
const offered = async (client, field, pairs = []) =>
  (await combo(client, [['t', 'products'], ['f', field], ...pairs])).filter((o) => o.id !== empty && o.id !== '');

// ---- the lookup list ---------------------------------------------------------------------------------

test('a lookup with its own query on several lines lists, searches and names exactly the rows the query keeps', async () => {
  assert.deepEqual(await offered(members.mia, 'pick'), [
    { id: '3', text: '#Zinc' }, { id: '1', text: '#Apples' }, { id: '4', text: '#Cherries' }, { id: '5', text: '#Zebra feed' },
  ]);
  const cases = [
    // [request, the rows answered]
    [[['s', 'z']], [['3', '#Zinc'], ['5', '#Zebra feed']]],
    [[['s', 'ol']], []], // Bolts is not kept by the query's own condition
    [[['s', '#c']], [['4', '#Cherries']]], // a caption that starts with the term comes first
    [[['s', 'e']], [['1', '#Apples'], ['4', '#Cherries'], ['5', '#Zebra feed']]],
    [[['id', '3']], [['3', '#Zinc']]],
    [[['id', '2']], []],
    [[['text', '#Cherries']], [['4', '#Cherries']]],
    [[['text', '#Bolts']], []],
  ];
  for (const [pairs, expected] of cases)
    assert.deepEqual((await offered(members.mia, 'pick', pairs)).map((o) => [o.id, o.text]), expected, JSON.stringify(pairs));
  // the starts-with order, on a term that some captions start with and others only contain
  rows("INSERT INTO categories (id, name, active) VALUES (6, 'Pear', 1), (7, 'Apear', 1)");
  try {
    assert.deepEqual((await offered(members.mia, 'pick', [['s', '#pe']])).map((o) => o.text), ['#Pear']);
    assert.deepEqual((await offered(members.mia, 'pick', [['s', 'pe']])).map((o) => o.text), ['#Apear', '#Pear']);
  } finally {
    rows('DELETE FROM categories WHERE id IN (6, 7)');
  }
  assert.deepEqual(failedStatements(), []);
});

test('a lookup whose own query ends with a semicolon and comments lists its options and takes a save', async () => {
  // the query's own order (by name, last first), its condition kept, also for a search and a key
  assert.deepEqual((await offered(members.mia, 'closed_pick')).map((o) => [o.id, o.text]), [
    ['3', 'Zinc'], ['5', 'Zebra feed'], ['4', 'Cherries'], ['1', 'Apples'],
  ]);
  assert.deepEqual((await offered(members.mia, 'closed_pick', [['s', 'ze']])).map((o) => o.text), ['Zebra feed']);
  assert.deepEqual(await offered(members.mia, 'closed_pick', [['id', '2']]), []);
  const q = await save(members.mia, { insert_x: '1', name: 'closed pick', closed_pick: '4' });
  assert.ok(q.has('record-added-ok'), String(q));
  assert.equal(one(`SELECT closed_pick FROM products WHERE id=${Number(q.get('SelectedID'))}`), '4');
  const refused = await save(members.mia, { insert_x: '1', name: 'closed pick left out', closed_pick: '2' });
  assert.equal(refused.get('error_message'), 'Closed pick: Error: Record not found!');
  assert.deepEqual(failedStatements(), []);
});

test('a lookup that inherits permissions lists, and names, only the parents the member may view', async () => {
  assert.deepEqual((await offered(members.mia, 'category')).map((o) => o.text), ['Apples', 'Bolts', 'Zinc']);
  assert.deepEqual((await offered(members.ned, 'category')).map((o) => o.text), ['Cherries', 'Zebra feed']);
  assert.deepEqual(await offered(members.mia, 'category', [['id', '4']]), []);
  assert.deepEqual(await offered(members.mia, 'category', [['text', 'Cherries']]), []);
  assert.equal((await offered(members.admin, 'category')).length, 5);
});

test('an auto-fill field offers the values of only the parents the member may view, as the auto-fill script fills them', async () => {
  // products.category_active shows the category's `active`; it does not inherit permissions itself
  const cases = [
    // [member, request, the keys answered]
    ['mia', [], ['1', '2', '3']],
    ['ned', [], ['4', '5']],
    ['admin', [], ['1', '2', '3', '4', '5']],
    ['mia', [['id', '4']], []],
    ['mia', [['id', '2']], ['2']],
    ['mia', [['text', '1']], ['1']], // Apples: the first active category mia may view
    ['ned', [['text', '0']], []], // Bolts and Zinc are mia's
  ];
  for (const [who, pairs, keys] of cases)
    assert.deepEqual((await offered(members[who], 'category_active', pairs)).map((o) => o.id).sort(), keys, `${who} ${JSON.stringify(pairs)}`);

  // the auto-fill script likewise fills in the value of a category the member may view only
  for (const [who, id, filled] of [['mia', 3, '0'], ['mia', 4, ''], ['ned', 4, '1']]) {
    const r = await send(members[who], 'GET', '/products_autofill.php', [['mfk', 'category'], ['id', String(id)]]);
    assert.equal(r.status, 200, r.text);
    const line = `$j("#category_active").html("${filled}\\u0026nbsp;");`;
    assert.ok(r.text.includes(line), `${who} ${id}: ${r.text}`);
  }
});

// ---- the record scripts ----------------------------------------------------------------------------------

async function token(client) {
  const r = await client.get('/products_view.php');
  const m = /name="csrf_token" value="([^"]+)"/.exec(r.text);
  if (!m) throw new Error(`no token (${r.status}): ${r.text.slice(0, 500)}`);
  return m[1];
}
async function save(client, fields) {
  const form = new FormData();
  form.append('csrf_token', await token(client));
  for (const [k, v] of Object.entries(fields)) form.append(k, v);
  const r = await fetch(`${client.baseUrl}/products_view.php`, { method: 'POST', body: form, headers: { cookie: client.cookieHeader() }, redirect: 'manual' });
  const location = r.headers.get('location') ?? '';
  return new URLSearchParams(location.slice(location.indexOf('?') + 1));
}
const product = (id) => rows(`SELECT name, category, pick FROM products WHERE id=${id}`)[0];

test('a save stores a lookup value only among what the lookup offers the member', async () => {
  const before = Number(one('SELECT COUNT(*) FROM products'));
  const refused = [
    // [fields, the refusal]
    [{ name: 'other member\'s category', category: '4' }, 'Category: Error: Record not found!'],
    [{ name: 'left out by the query', pick: '2' }, 'Pick: Error: Record not found!'],
    [{ name: 'no such category', category: '99' }, 'Category: Error: Record not found!'],
  ];
  for (const [fields, message] of refused) {
    const q = await save(members.mia, { insert_x: '1', ...fields });
    assert.ok(q.has('record-added-error'), `${fields.name}: ${q}`);
    assert.equal(q.get('error_message'), message, fields.name);
  }
  assert.equal(Number(one('SELECT COUNT(*) FROM products')), before);

  const q = await save(members.mia, { insert_x: '1', name: 'fine', category: '1', pick: '5' });
  assert.ok(q.has('record-added-ok'), String(q));
  const id = q.get('SelectedID');
  assert.deepEqual(product(id), ['fine', '1', '5']);

  // moved to ned's category, or to one the query leaves out: refused, the record stays
  for (const fields of [{ category: '4', pick: '5' }, { category: '1', pick: '2' }]) {
    const u = await save(members.mia, { update_x: '1', SelectedID: id, name: 'moved', ...fields });
    assert.ok(u.has('record-updated-error'), `${JSON.stringify(fields)}: ${u}`);
  }
  assert.deepEqual(product(id), ['fine', '1', '5']);

  // values already stored (by the administrator) that the member is not offered keep working when
  // the save leaves them as they are: from a form that says what changed, and from one that does not
  rows(`UPDATE products SET category=4, pick=2 WHERE id=${id}`);
  const drawnWith = () => JSON.stringify({ name: createHash('md5').update(product(id)[0]).digest('hex') });
  for (const [how, extra] of [['changed fields named', { dv_changed: '["name"]', dv_fingerprints: drawnWith() }], ['every field sent', {}]]) {
    const u = await save(members.mia, { update_x: '1', SelectedID: id, name: `renamed, ${how}`, category: '4', pick: '2', ...extra });
    assert.ok(u.has('record-updated-ok'), `${how}: ${u}`);
    assert.deepEqual(product(id), [`renamed, ${how}`, '4', '2'], how);
  }
});

// ---- the CSV import --------------------------------------------------------------------------------------

async function importCsv(client, csv, mapping) {
  const { job, answer } = await importCsvOverHttp(client, 'products', csv, mapping);
  return { counts: answer.counts, failures: (await importFailures(client, job)).map(([line]) => line) };
}

test('the CSV import stores the row that a caption or key names among the rows the lookup offers, and refuses the others', async () => {
  // [name, pick, category, stored pick and category, or null when the line is refused]
  const lines = [
    ['by caption', '#Cherries', '', ['4', 'NULL']],
    ['by caption kept by the OR', '#Zinc', '', ['3', 'NULL']],
    ['by key', '5', '', ['5', 'NULL']],
    ['caption left out by the query', '#Bolts', '', null],
    ['key left out by the query', '2', '', null],
    ['own category by caption', '', 'Bolts', ['NULL', '2']],
    ['other member\'s category by caption', '', 'Cherries', null],
    ['other member\'s category by key', '', '4', null],
  ];
  const csv = `Name,Pick,Category\n${lines.map(([name, pick, category]) => `"${name}",${pick},${category}`).join('\n')}\n`;
  const { counts, failures } = await importCsv(members.mia, csv, { 0: 'name', 1: 'pick', 2: 'category' });
  assert.equal(counts.imported, lines.filter((l) => l[3]).length, JSON.stringify(counts));
  assert.deepEqual(failures, lines.map((l, i) => (l[3] ? null : i + 2)).filter((n) => n !== null));
  for (const [name, , , stored] of lines) {
    const found = rows(`SELECT pick, category FROM products WHERE name='${name.replace(/'/g, "\\'")}'`);
    assert.deepEqual(found, stored ? [stored] : [], name);
  }
  assert.deepEqual(failedStatements(), []);
});

// ---- link.php --------------------------------------------------------------------------------------------

test('link.php sends the file of a lookup\'s parent only to a member who may view that parent', async () => {
  rows('INSERT INTO products (id, name, category_sheet) VALUES (100, \'with mia\'\'s sheet\', 1), (101, \'with ned\'\'s sheet\', 4)');
  try {
    for (const [who, id, body] of [
      ['mia', 100, sheetBytes['apples.txt']],
      ['mia', 101, ''],
      ['ned', 101, sheetBytes['cherries.txt']],
      ['ned', 100, ''],
      ['admin', 101, sheetBytes['cherries.txt']],
    ]) {
      const r = await fetch(`${app.server.url}/link.php?t=products&f=category_sheet&i=${id}`, { headers: { cookie: members[who].cookieHeader() }, redirect: 'manual' });
      assert.equal(await r.text(), body, `${who} ${id}`);
    }
  } finally {
    rows('DELETE FROM products WHERE id IN (100, 101)');
  }
});
