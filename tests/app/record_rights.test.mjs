// Who may list, read, change and delete which records of the generated example application, level by
// level, through its own pages: groups whose rights on customers and orders reach the member's own
// records, the group's records, all records or none, a group that may view everything and change
// nothing, a member whose own rights row replaces the group's, and the guest. Every member and the
// guest add a record through the table page, which gives it its owner; one record is written by SQL
// and has none. Then each member meets each record: the table view, its CSV export and the child-record
// panel list what the member may view, the detail view and its printable form show it (with save and
// delete where allowed), an update saves and a delete removes the row only where the rights allow it.
// What is expected is worked out from the levels in one table, never copied per case.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { isDeepStrictEqual } from 'node:util';

import { HttpClient, requireEnvironment, sql } from './support/app.mjs';
import { exampleProject, parseCsv, signIn } from './support/datalist-app.mjs';
import { addMember, installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

// Rights of each group on customers and on orders: insert (0 or 1), view, edit and delete (0 none,
// 1 the member's own records, 2 the records of the member's group, 3 all records). The anonymous
// group is the guest's, who owns what any visitor adds.
const groups = {
  Owners: { rights: [1, 1, 1, 1], members: ['olga', 'otto'] },
  Team: { rights: [1, 2, 2, 2], members: ['gina', 'gus', 'gail'] },
  Managers: { rights: [1, 3, 3, 3], members: ['alma'] },
  Outsiders: { rights: [1, 0, 0, 0], members: ['nils'] },
  Readers: { rights: [1, 3, 0, 0], members: ['rita'] },
  anonymous: { rights: [1, 1, 1, 1], members: ['guest'] },
};
// A member's own rights row takes the place of the group's as a whole, also where it grants less.
const ownRights = { gail: [1, 1, 0, 0] };

const members = Object.entries(groups).flatMap(([group, { rights, members: names }]) => names.map((name) => {
  const [, view, edit, del] = ownRights[name] ?? rights;
  return { name, group, view, edit, delete: del };
}));

// The records each level reaches: the owner is the member who added the record; its group is the
// owner's group when the record was added.
const scopes = {
  0: () => false,
  1: (member, record) => record.owner === member.name,
  2: (member, record) => record.group === member.group,
  3: () => true,
};
const may = (member, right, record) => scopes[member[right]](member, record);

let app;
const clients = {};
const rows = (statement) => sql(statement, app.dbName);
// a member's customer, an order of it, and the record SQL writes without an owner
const customers = [];
const orders = [];
const company = (owner) => `Firm of ${owner ?? 'nobody'}.`;
const employee = '1';

// Compares what each case gave with what the rights give it; a failure lists the cases that differ.
function assertCases(seen, expected) {
  assert.deepEqual(Object.keys(seen).sort(), Object.keys(expected).sort());
  const differing = Object.keys(expected).filter((key) => !isDeepStrictEqual(seen[key], expected[key]))
    .map((key) => ({ case: key, seen: seen[key], expected: expected[key] }));
  assert.deepEqual(differing, [], `${differing.length} of ${Object.keys(expected).length} cases differ from what the rights give`);
}

// Requests of several members at once, a few at a time: each member has a session of their own.
async function inTurns(items, run, parallel = 4) {
  let next = 0;
  const worker = async () => { while (next < items.length) { const item = items[next++]; await run(item); } };
  await Promise.all(Array.from({ length: parallel }, worker));
}

// The form token of a member's session, as the table page carries it (it lasts as long as the session).
const tokens = new Map();
async function token(client) {
  if (!tokens.has(client)) {
    const r = await client.get('/customers_view.php');
    const m = /name="csrf_token" value="([0-9a-f]{32})"/.exec(r.text);
    if (!m) throw new Error(`the table page carries no token (${r.status}):\n${r.text.slice(0, 1000)}`);
    tokens.set(client, m[1]);
  }
  return tokens.get(client);
}

// The detail-view form of a table page posted as the browser posts it (multipart, with the token);
// `background` sends it as the page's script does, which is answered with a text instead of a page.
async function postForm(client, page, fields, { background = false } = {}) {
  const form = new FormData();
  form.append('csrf_token', await token(client));
  for (const [k, v] of Object.entries(fields)) form.append(k, v);
  const headers = { cookie: client.cookieHeader() };
  if (background) headers['X-Requested-With'] = 'XMLHttpRequest';
  const response = await fetch(client.baseUrl + page, { method: 'POST', body: form, headers, redirect: 'manual' });
  client.keepCookies(response);
  return { status: response.status, location: response.headers.get('location') ?? '', text: await response.text() };
}

// Customers added through the table page, `owner` adding those of `names` one after the other.
async function addCustomers(owner, names) {
  for (const name of names) {
    const r = await postForm(clients[owner], '/customers_view.php', { insert_x: '1', company: name });
    assert.match(r.location, /record-added-ok=/, `${owner} adds ${name}: ${r.location} ${r.text.slice(0, 300)}`);
  }
}
const customerIDs = () => Object.fromEntries(rows('SELECT company, id FROM customers'));
const sqlTexts = (texts) => texts.map((t) => `('${t}')`).join(', ');

// The owner that each ownership row of `table` names, by record ID, as [memberID, groupID]. An update
// of a record without an owner notes its time in a row that names nobody: that counts as no owner.
const ownersOf = (table) => Object.fromEntries(rows(`SELECT pkValue, memberID, groupID FROM membership_userrecords
  WHERE tableName='${table}' AND (memberID IS NOT NULL OR groupID IS NOT NULL)`).map(([id, ...owner]) => [id, owner]));
// The row the application writes for a record that `owner` added (null: a record written by SQL).
const groupIDs = {};
const ownerRowOf = (owner) => (owner === null ? null : [owner, groupIDs[members.find((m) => m.name === owner).group]]);

before(async () => {
  app = await installedApp('orders', { projectFile: exampleProject, serverEnv: { PHP_CLI_SERVER_WORKERS: '4' }, opcache: true });
  assert.equal((await app.http.get('/lang.js.php')).status, 200); // membership tables set up

  rows(`INSERT INTO membership_groups (name, description, allowSignup, needsApproval) VALUES
    ${Object.keys(groups).filter((g) => g !== 'anonymous').map((g) => `('${g}', '', 0, 0)`).join(', ')}`);
  Object.assign(groupIDs, Object.fromEntries(rows('SELECT name, groupID FROM membership_groups')));
  const grants = [];
  for (const [group, { rights, members: names }] of Object.entries(groups)) {
    for (const table of ['customers', 'orders']) grants.push(`(${groupIDs[group]}, '${table}', ${rights.join(', ')})`);
    // the parent of the orders in the child-record panel, which everyone may view
    grants.push(`(${groupIDs[group]}, 'employees', 0, 3, 0, 0)`);
    for (const name of names) if (name !== 'guest') addMember(app, name, groupIDs[group]);
  }
  rows(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES ${grants.join(', ')}`);
  rows(`INSERT INTO membership_userpermissions (memberID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES
    ${Object.entries(ownRights).flatMap(([name, rights]) => ['customers', 'orders'].map((table) => `('${name}', '${table}', ${rights.join(', ')})`)).join(', ')}`);
  await inTurns(members, async ({ name }) => {
    if (name === 'guest') {
      clients.guest = new HttpClient(app.server.url);
      assert.equal((await clients.guest.get('/customers_view.php')).status, 200);
    } else {
      clients[name] = await signIn(app.server.url, name, `pw-${name}`, '/customers_view.php');
    }
  });

  rows(`INSERT INTO employees (id, last_name, first_name) VALUES (${employee}, 'Lead', 'Erin')`);
  await inTurns(members, ({ name }) => addCustomers(name, [company(name)]));
  rows(`INSERT INTO customers (company) VALUES ${sqlTexts([company(null)])}`);
  const ids = customerIDs();
  for (const owner of [...members.map((m) => m.name), null])
    customers.push({ owner, group: members.find((m) => m.name === owner)?.group ?? null, company: company(owner), id: ids[company(owner)] });

  // an order of each member's customer for the panel of the employee, added through the orders page
  // by the member (one who may view no customer can name none); the customer without an owner gets
  // one by SQL
  const ordering = customers.filter(({ owner }) => owner !== null && members.find((m) => m.name === owner).view);
  await inTurns(ordering, async ({ owner, id }) => {
    const r = await postForm(clients[owner], '/orders_view.php', { insert_x: '1', customer: id, employee, order_date: '2024-05-01' });
    assert.match(r.location, /record-added-ok=/, `${owner} adds an order: ${r.location} ${r.text.slice(0, 300)}`);
  });
  rows(`INSERT INTO orders (customer, employee, order_date) VALUES (${ids[company(null)]}, ${employee}, '2024-05-01')`);
  const orderOf = Object.fromEntries(rows('SELECT customer, id FROM orders'));
  for (const { owner, group, id } of [...ordering, customers.find((c) => c.owner === null)]) orders.push({ owner, group, id: orderOf[id] });
});
after(async () => { await app?.close(); });

test('each record has the owner who added it, with that owner\'s group, as the application writes it', () => {
  assert.equal(customers.length, members.length + 1);
  assert.deepEqual(orders.map((o) => o.owner).sort(), [...members.filter((m) => m.view).map((m) => m.name), null].sort());
  for (const [table, records] of [['customers', customers], ['orders', orders]]) {
    const owners = ownersOf(table);
    assert.deepEqual(Object.fromEntries(records.map((r) => [r.id, owners[r.id] ?? null])), Object.fromEntries(records.map((r) => [r.id, ownerRowOf(r.owner)])), table);
  }
});

const sorted = (ids) => [...ids].sort((a, b) => a - b);
const visible = (member, records) => sorted(records.filter((r) => may(member, 'view', r)).map((r) => r.id));

test('the table view, its CSV export and the child-record panel list exactly the records the member may view', async () => {
  const panel = (client, Operation) => client.post('/parent-children.php', { ChildTable: 'orders', ChildLookupField: 'employee', SelectedID: employee, Operation });
  const rowIDs = (html) => sorted([...html.matchAll(/<tr data-id="([^"]*)">/g)].map((m) => m[1]));
  const listed = {};
  const expected = {};
  await inTurns(members, async (member) => {
    const client = clients[member.name];
    const tv = await client.get('/customers_view.php');
    assert.equal(tv.status, 200, member.name);
    // the export is a file only for a member who may view the table
    const csv = await client.get('/customers_view.php?CSV_x=1');
    const isCsv = /^attachment; filename=customers-\d{8}-\d{6}\.csv$/.test(csv.headers.get('content-disposition'));
    const count = await panel(client, 'get-count');
    listed[member.name] = {
      table: rowIDs(tv.text),
      csv: isCsv ? sorted(parseCsv(csv.text).slice(1).map((r) => r[0])) : 'no file',
      panel: rowIDs((await panel(client, 'get-records')).text),
      printable: rowIDs((await panel(client, 'get-records-printable')).text),
      count: /^application\/json/.test(count.headers.get('content-type')) ? JSON.parse(count.text).data.counts[employee] : 'no count',
    };
    const children = visible(member, orders);
    expected[member.name] = {
      table: visible(member, customers),
      csv: member.view ? visible(member, customers) : 'no file',
      panel: children,
      printable: children,
      // a member who may view no order is given no count at all
      count: member.view ? children.length : 'no count',
    };
  });
  assertCases(listed, expected);
});

// The cases of the member × record tests, named for their messages.
const pairs = (records) => members.flatMap((member) => records.map((record) => ({ member, record, key: `${member.name} × record of ${record.owner ?? 'nobody'}` })));

test('the detail view and its printable form show a record only to a member who may view it, with save and delete only where allowed', async () => {
  const companyField = (html) => /name="company" id="company" value="([^"]*)"/.exec(html)?.[1] ?? null;
  const seen = {};
  const expected = {};
  await inTurns(pairs(customers), async ({ member, record, key }) => {
    const client = clients[member.name];
    const dv = await client.get(`/customers_view.php?SelectedID=${record.id}`);
    const print = await client.get(`/customers_view.php?SelectedID=${record.id}&dvprint_x=1`);
    assert.deepEqual([dv.status, print.status], [200, 200], key);
    seen[key] = {
      form: companyField(dv.text) === record.company,
      printed: print.text.includes(`<div class="form-control-static">${record.company}</div>`),
      // a record refused is named nowhere on either page
      named: dv.text.includes(record.company) || print.text.includes(record.company),
      save: /<button type="submit"[^>]* id="update" name="update_x"/.test(dv.text),
      delete: /<button type="submit"[^>]* id="delete" name="delete_x"/.test(dv.text),
    };
    const view = may(member, 'view', record);
    expected[key] = { form: view, printed: view, named: view, save: may(member, 'edit', record), delete: may(member, 'delete', record) };
  });
  assertCases(seen, expected);
});

test('an update through the record script saves only where the member may edit the record, and the record keeps its owner', async () => {
  const held = () => Object.fromEntries(rows(`SELECT id, IFNULL(contact, '') FROM customers WHERE id IN (${customers.map((r) => r.id).join(', ')})`));
  const saved = {};
  const expected = {};
  // in rounds: each member saves every record, and each save is compared with what the record held before
  for (const member of members) {
    const before = held();
    const told = {};
    const wrote = `set by ${member.name}`;
    await inTurns(customers, async (record) => {
      const r = await postForm(clients[member.name], '/customers_view.php', { update_x: '1', SelectedID: record.id, company: record.company, contact: wrote });
      told[record.id] = /record-updated-ok=/.test(r.location);
    });
    const after = held();
    const owners = ownersOf('customers');
    for (const { member: m, record, key } of pairs(customers).filter((c) => c.member === member)) {
      const edit = may(m, 'edit', record);
      saved[key] = { told: told[record.id], contact: after[record.id], owner: owners[record.id] ?? null };
      expected[key] = { told: edit, contact: edit ? wrote : before[record.id], owner: ownerRowOf(record.owner) };
    }
  }
  assertCases(saved, expected);
});

test('a delete removes a record and its owner row only where the member may delete it, from the page and from a background request', async () => {
  const ways = ['page', 'background'];
  const doomed = (owner, member, way) => `Doomed of ${owner ?? 'nobody'} for ${member} (${way})`;
  const cases = pairs(customers).flatMap((c) => ways.map((way) => ({ ...c, way, company: doomed(c.record.owner, c.member.name, way) })));
  // each owner adds a record of their own for each member and each way of deleting it
  await inTurns(members, ({ name }) => addCustomers(name, cases.filter((c) => c.record.owner === name).map((c) => c.company)));
  rows(`INSERT INTO customers (company) VALUES ${sqlTexts(cases.filter((c) => c.record.owner === null).map((c) => c.company))}`);
  const ids = customerIDs();

  const answers = {};
  await inTurns(cases, async ({ member, company: name, way }) => {
    const r = await postForm(clients[member.name], '/customers_view.php', { delete_x: '1', SelectedID: ids[name] }, { background: way === 'background' });
    answers[name] = r.text;
  });
  const left = customerIDs();
  const owners = ownersOf('customers');
  const done = {};
  const expected = {};
  for (const { member, record, key, way, company: name } of cases) {
    const allowed = may(member, 'delete', record);
    // the page says the record is deleted; a background request is answered OK
    const told = way === 'page' ? answers[name].includes('The record has been deleted successfully') : answers[name] === 'OK';
    done[`${key} (${way})`] = { told, gone: !(name in left), owner: owners[ids[name]] ?? null };
    expected[`${key} (${way})`] = { told: allowed, gone: allowed, owner: allowed ? null : ownerRowOf(record.owner) };
  }
  assertCases(done, expected);
});
