// Who owns a record whose table takes its owner from a parent lookup, whichever door writes it: in a
// Windows-1250 application (tests/fixtures/app/owners-app.vnx) whose customers have Czech codes and
// whose groups have Czech names, an order belongs to its customer's owner and an item to its order's
// owner. The record page, the CSV import in both modes, the administrator's ownership editor (its
// form and the change-owner command), the batch transfer and the member's new group must all keep
// that: a new child gets its parent's owner, a child given another parent gets that parent's owner,
// and the records that follow a record follow it to its new owner.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, test } from 'node:test';

import { sql, tempFolder } from './support/app.mjs';
import { importCsvOverHttp, importFailures } from './support/csv-import.mjs';
import { signIn } from './support/datalist-app.mjs';
import { installedApp, projectInCharset } from './support/server-library.mjs';

let app;
let work;
const clients = {};
const gid = {};
const q = (statement) => sql(statement, app.dbName);
const esc = (s) => s.replace(/\\/g, '\\\\').replace(/'/g, "\\'");
const SALES = 'Obchodní oddělení';
const SUPPORT = 'Zákaznická podpora';

// The ownership row of a record: [member, group name].
const ownerOf = (table, pk) => q(`SELECT IFNULL(r.memberID, 'NULL'), IFNULL(g.name, 'NULL') FROM membership_userrecords r
  LEFT JOIN membership_groups g ON g.groupID=r.groupID WHERE r.tableName='${table}' AND r.pkValue='${esc(String(pk))}'`)[0];
const orderId = (title) => q(`SELECT id FROM orders WHERE title='${esc(title)}'`)[0]?.[0];
const itemId = (label) => q(`SELECT id FROM items WHERE label='${esc(label)}'`)[0]?.[0];

// A form posted as a page of the application posts it: its texts in Windows-1250, percent-encoded.
const cp1250 = (text) => [...execFileSync('iconv', ['-f', 'UTF-8', '-t', 'WINDOWS-1250'], { input: text })]
  .map((b) => `%${b.toString(16).padStart(2, '0')}`).join('');
async function postCp1250(client, pathname, form, headers = {}) {
  const body = Object.entries(form).map(([k, v]) => `${encodeURIComponent(k)}=${cp1250(String(v))}`).join('&');
  const response = await fetch(client.baseUrl + pathname, {
    method: 'POST', body, redirect: 'manual',
    headers: { 'content-type': 'application/x-www-form-urlencoded', cookie: client.cookieHeader(), ...headers },
  });
  client.keepCookies(response);
  return { status: response.status, location: response.headers.get('location') ?? '', text: await response.text() };
}
const tokens = new Map();
async function token(client) {
  if (!tokens.has(client)) {
    const r = await client.get('/customers_view.php');
    const m = /name="csrf_token" value="([0-9a-f]{32})"/.exec(r.text);
    assert.ok(m, `the table page carries a token (${r.status}): ${r.text.slice(0, 1000)}`);
    tokens.set(client, m[1]);
  }
  return tokens.get(client);
}
// The record page's detail-view form, saved by `member`.
async function save(member, table, fields) {
  const r = await postCp1250(clients[member], `/${table}_view.php`, { csrf_token: await token(clients[member]), ...fields });
  assert.match(r.location, /record-(added|updated)-ok=/, `${member} saves ${table} ${JSON.stringify(fields)}: ${r.location} ${r.text.slice(0, 500)}`);
  return r;
}
// A record written in SQL with its ownership row.
function owned(table, columns, member) {
  const names = Object.keys(columns).map((c) => `\`${c}\``).join(', ');
  const values = Object.values(columns).map((v) => (typeof v === 'number' ? v : `'${esc(v)}'`)).join(', ');
  const added = q(`INSERT INTO ${table} (${names}) VALUES (${values}); SELECT LAST_INSERT_ID()`);
  const pk = table === 'customers' ? columns.code : added[0][0];
  q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated)
     SELECT '${table}', '${esc(String(pk))}', memberID, groupID, 1, 1 FROM membership_users WHERE memberID='${member}'`);
  return pk;
}

before(async () => {
  work = tempFolder('dravona-owner-rules-');
  app = await installedApp('owners-app', { projectFile: projectInCharset('owners-app', 'Windows-1250', work.dir) });
  // the first page of the admin area sets up the membership tables
  assert.equal((await app.http.get('/admin/pageHome.php')).status, 200);
  for (const name of [SALES, SUPPORT])
    q(`INSERT INTO membership_groups (name, allowSignup, needsApproval, allowCSVImport) VALUES ('${name}', 0, 0, 1)`);
  for (const [id, name] of q('SELECT groupID, name FROM membership_groups')) gid[name] = id;
  assert.ok(gid[SALES] && gid[SUPPORT], JSON.stringify(gid));
  for (const [name, group] of [['alice', SALES], ['bob', SALES], ['carl', SUPPORT]])
    q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
       VALUES ('${name}', MD5('pw-${name}'), '${name}@example.com', CURDATE(), ${gid[group]}, 0, 1)`);
  // every member sees every customer (to name one), and only his own orders and items
  for (const group of [SALES, SUPPORT])
    for (const [table, view] of [['customers', 3], ['orders', 1], ['items', 1]])
      q(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete)
         VALUES (${gid[group]}, '${table}', 1, ${view}, 1, 1)`);
  for (const name of ['alice', 'bob', 'carl']) clients[name] = await signIn(app.server.url, name, `pw-${name}`, '/ajax_check_login.php');

  owned('customers', { code: 'Čížek', name: 'Čížek a syn' }, 'alice');
  owned('customers', { code: 'Dvořák', name: 'Dvořák s.r.o.' }, 'carl');
  owned('customers', { code: 'Bobův', name: 'Bobův krámek' }, 'bob');
});

after(async () => {
  await app?.close();
  work?.remove();
});

test('a new child belongs to its parent\'s owner, added on the record page or by the CSV import', async () => {
  // the record page: bob adds an order of alice's customer, and an item of it
  await save('bob', 'orders', { insert_x: '1', customer: 'Čížek', title: 'page order' });
  assert.deepEqual(ownerOf('orders', orderId('page order')), ['alice', SALES]);

  // the import, as bob: each new order is its customer's owner's, one without a customer bob's own
  const csv = 'Customer,Title\n"Čížek",import one\n"Dvořák",import two\n"Bobův",import three\n,import four\n';
  const { job } = await importCsvOverHttp(clients.bob, 'orders', csv, { 0: 'customer', 1: 'title' });
  assert.deepEqual(await importFailures(clients.bob, job), []);
  for (const [title, owner] of [['import one', ['alice', SALES]], ['import two', ['carl', SUPPORT]], ['import three', ['bob', SALES]], ['import four', ['bob', SALES]]])
    assert.deepEqual(ownerOf('orders', orderId(title)), owner, title);

  // and items of those orders, two levels down
  const items = `Order,Label\n${orderId('import one')},item of one\n${orderId('import two')},item of two\n`;
  const imported = await importCsvOverHttp(clients.bob, 'items', items, { 0: 'ord', 1: 'label' });
  assert.deepEqual(await importFailures(clients.bob, imported.job), []);
  assert.deepEqual(ownerOf('items', itemId('item of one')), ['alice', SALES]);
  assert.deepEqual(ownerOf('items', itemId('item of two')), ['carl', SUPPORT]);
});

test('a child given another parent goes to that parent\'s owner, with the records that follow it: on the record page and by the import\'s update', async () => {
  const o1 = owned('orders', { customer: 'Čížek', title: 'moved on page' }, 'alice');
  const i1 = owned('items', { ord: Number(o1), label: 'follows moved on page' }, 'alice');
  await save('alice', 'orders', { update_x: '1', SelectedID: o1, customer: 'Dvořák', title: 'moved on page' });
  assert.deepEqual(ownerOf('orders', o1), ['carl', SUPPORT]);
  assert.deepEqual(ownerOf('items', i1), ['carl', SUPPORT], 'the order\'s item follows it');

  const o2 = owned('orders', { customer: 'Čížek', title: 'moved by import' }, 'alice');
  const i2 = owned('items', { ord: Number(o2), label: 'follows moved by import' }, 'alice');
  const o3 = owned('orders', { customer: 'Čížek', title: 'kept by import' }, 'alice');
  const csv = `ID,Customer\n${o2},"Bobův"\n${o3},"Čížek"\n`;
  const { job } = await importCsvOverHttp(clients.alice, 'orders', csv, { 0: 'id', 1: 'customer' }, [['mode', 'update'], ['key', 'id']]);
  assert.deepEqual(await importFailures(clients.alice, job), []);
  assert.equal(q(`SELECT customer FROM orders WHERE id=${o2}`)[0][0], 'Bobův');
  assert.deepEqual(ownerOf('orders', o2), ['bob', SALES]);
  assert.deepEqual(ownerOf('items', i2), ['bob', SALES], 'the order\'s item follows it');
  assert.deepEqual(ownerOf('orders', o3), ['alice', SALES], 'an order that keeps its customer keeps its owner');
});

test('the ownership editor and the change-owner command hand a record to its new owner with the records that follow it', async () => {
  owned('customers', { code: 'Šťastný', name: 'Šťastný' }, 'alice');
  const followed = owned('orders', { customer: 'Šťastný', title: 'of Šťastný' }, 'alice');
  const item = owned('items', { ord: Number(followed), label: 'of of Šťastný' }, 'alice');
  // an order that the administrator gave to another member keeps him
  const given = owned('orders', { customer: 'Šťastný', title: 'given to bob' }, 'bob');
  // an order of another customer is not touched
  const other = owned('orders', { customer: 'Čížek', title: 'of Čížek, alice\'s too' }, 'alice');

  const csrf = /name="csrf_token" value="([0-9a-f]+)"/.exec((await app.http.get('/admin/pageEditOwnership.php?recID=' +
    q("SELECT recID FROM membership_userrecords WHERE tableName='customers' AND pkValue='Šťastný'")[0][0])).text)[1];
  const recID = q("SELECT recID FROM membership_userrecords WHERE tableName='customers' AND pkValue='Šťastný'")[0][0];
  const form = await postCp1250(app.http, '/admin/pageEditOwnership.php', { recID, groupID: gid[SUPPORT], memberID: 'carl', saveChanges: '1', csrf_token: csrf });
  assert.equal(form.status, 302, form.text.slice(0, 2000));
  assert.deepEqual(ownerOf('customers', 'Šťastný'), ['carl', SUPPORT]);
  assert.deepEqual(ownerOf('orders', followed), ['carl', SUPPORT]);
  assert.deepEqual(ownerOf('items', item), ['carl', SUPPORT]);
  assert.deepEqual(ownerOf('orders', given), ['bob', SALES]);
  assert.deepEqual(ownerOf('orders', other), ['alice', SALES]);

  // the change-owner command of the table page sends the key in UTF-8
  const ajax = await app.http.post('/admin/pageEditOwnership.php', { t: 'customers', pkValue: 'Šťastný', memberID: 'alice', saveChanges: '1', csrf_token: csrf },
    { 'x-requested-with': 'XMLHttpRequest' });
  assert.equal(ajax.text, 'OK');
  assert.deepEqual(ownerOf('customers', 'Šťastný'), ['alice', SALES]);
  assert.deepEqual(ownerOf('orders', followed), ['alice', SALES]);
  assert.deepEqual(ownerOf('items', item), ['alice', SALES]);
  assert.deepEqual(ownerOf('orders', given), ['bob', SALES]);
});

test('the batch transfer keeps the records that follow a record with it, when the member moves and when his records are handed over', async () => {
  q("INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) VALUES ('dora', MD5('x'), 'd@example.com', CURDATE(), " + gid[SALES] + ', 0, 1)');
  owned('customers', { code: 'Ďoubalík', name: 'Ďoubalík' }, 'dora');
  const order = owned('orders', { customer: 'Ďoubalík', title: 'of Ďoubalík' }, 'dora');
  const item = owned('items', { ord: Number(order), label: 'of of Ďoubalík' }, 'dora');
  const rows = () => [ownerOf('customers', 'Ďoubalík'), ownerOf('orders', order), ownerOf('items', item)];
  const csrf = /name="csrf_token" value="([0-9a-f]+)"/.exec((await app.http.get('/admin/pageTransferOwnership.php')).text)[1];

  const transfer = (values) => app.http.post('/admin/pageTransferOwnership.php', { ...values, beginTransfer: '1', csrf_token: csrf });

  // dora with her records into the support group
  const moved = await transfer({ sourceGroupID: gid[SALES], sourceMemberID: 'dora', destinationGroupID: gid[SUPPORT], moveMembers: '1' });
  assert.equal(moved.status, 200);
  assert.deepEqual(rows(), Array(3).fill(['dora', SUPPORT]));
  // her records to carl
  await transfer({ sourceGroupID: gid[SUPPORT], sourceMemberID: 'dora', destinationGroupID: gid[SUPPORT], destinationMemberID: 'carl', moveMembers: '0' });
  assert.deepEqual(rows(), Array(3).fill(['carl', SUPPORT]));
});
