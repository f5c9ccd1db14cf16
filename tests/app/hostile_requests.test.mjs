// The installed example application against requests of the wrong shape, with every PHP complaint
// logged (error_reporting(E_ALL)): a parameter sent as a list where a value is expected is refused or
// read as empty, and never makes PHP warn; restore or delete of a backup that is not there is a
// request error with a message; and the CSV import fills in the defaults that the form of a new
// record fills in.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { HttpClient, appTimeZone, phpComplaints, postSignIn, sql, waitUntil, withDatesIn } from './support/app.mjs';
import { exampleProject, send } from './support/datalist-app.mjs';
import { addGroup, addMember, installedApp } from './support/server-library.mjs';

let app;
let member;
const rows = (statement) => sql(statement, app.dbName);

before(async () => {
  app = await installedApp('orders', { projectFile: exampleProject });
  assert.equal((await app.http.get('/lang.js.php')).status, 200); // membership tables set up
  addMember(app, 'mia', addGroup(app, 'Staff', ['orders', 'customers', 'projects'], { allowCSVImport: 1 }));
  rows("INSERT INTO customers (id, company) VALUES (1, 'Acme')");
  member = new HttpClient(app.server.url);
  const signIn = await postSignIn(member, 'mia', 'pw-mia');
  assert.equal(signIn.status, 302);
  assert.doesNotMatch(signIn.location, /loginFailed/);
});
after(async () => { await app?.close(); });

// The complaints PHP logged while the request for `address` ran. PHP's server logs a request's line
// once it has answered it, after what the script logged: the log is read up to that line.
async function complaintsOf(address, request) {
  const before = app.server.output().length;
  const r = await request();
  const line = `: GET ${address}`;
  await waitUntil(() => app.server.output().slice(before).includes(line), `the server's log line of the request for ${address}`);
  return { r, complaints: phpComplaints(app.server.output().slice(before)) };
}

test('parameters of the wrong shape make no warning, for visitors, members and administrators', async () => {
  const visitor = new HttpClient(app.server.url);
  const cases = [
    // every signed-in home page, and a visitor's table pages and their helpers without access
    ['member', '/index.php'],
    ['admin', '/index.php'],
    ['visitor', '/orders_view.php'],
    ['visitor', '/orders_autofill.php?mfk=customer&id=1'],
    ['visitor', '/customers_view.php?SelectedID=1'],
    // lists where one value is expected
    ['member', '/membership_profile.php?notify[]=1'],
    ['member', '/orders_view.php?SortField[]=1&SortDirection[]=asc&SearchString[]=x&FirstRecord[]=1&DisplayRecords[]=all'],
    ['member', '/orders_view.php?SelectedID[]=1'],
    ['member', '/orders_view.php?error_message[]=x&record-added-ok[]=1'],
    ['member', '/orders_autofill.php?mfk[]=customer&id[]=1'],
    ['member', '/ajax_combo.php?t[]=orders&f[]=customer&id[]=1&p[]=1&s[]=a'],
    ['member', '/link.php?t[]=projects&f[]=brief&i[]=1'],
    ['admin', '/admin/getUsers.php?s[]=1'],
    ['admin', '/admin/getUsers.php?id[]=1&p[]=1&t[]=orders'],
    ['admin', '/admin/pageTransferOwnership.php?sourceMemberID[]=1&sourceGroupID=1'],
    ['admin', '/admin/pageTransferOwnership.php?sourceGroupID=1&sourceMemberID=mia&destinationGroupID=1&destinationMemberID[]=x'],
    ['admin', '/admin/pageViewMembers.php?searchMembers[]=x&groupID[]=1&status[]=1&page[]=1'],
    ['admin', '/admin/pageViewGroups.php?searchGroups[]=x&page[]=1'],
    ['admin', '/admin/pageEditGroup.php?groupID[]=1'],
    ['admin', '/admin/pageEditMember.php?memberID[]=mia'],
    ['admin', '/admin/pageEditMemberPermissions.php?memberID[]=mia'],
    ['admin', '/admin/pageViewRecords.php?sort[]=x&memberID[]=mia&groupID[]=1&tableName[]=orders&page[]=1'],
    ['admin', '/admin/pageEditOwnership.php?recID[]=1'],
    ['admin', '/admin/pageMail.php?memberID[]=mia&groupID[]=1'],
    ['admin', '/admin/pageQueryLogs.php?type[]=slow&page[]=1'],
    ['admin', '/admin/pageRebuildThumbnails.php?table[]=projects'],
  ];
  const clients = { visitor, member, admin: app.http };
  const found = [];
  for (const [who, address] of cases) {
    const { r, complaints } = await complaintsOf(address, () => clients[who].get(address));
    assert.ok(r.status < 500, `${who} ${address}: ${r.status}\n${r.text.slice(0, 500)}`);
    if (complaints.length) found.push(`${who} ${address}:\n  ${complaints.join('\n  ')}`);
  }
  assert.deepEqual(found, []);
});

test('a filter link written by hand without the value that "is empty" needs filters without a warning', async () => {
  rows("INSERT INTO orders (customer, order_date, ship_address) VALUES (1, '2026-12-01', 'Hand-written dock'), (1, '2026-12-01', NULL)");
  // field 12 of the orders page's filters is the ship address
  const filter = (operator) => `FilterAnd[1]=and&FilterField[1]=12&FilterOperator[1]=${operator}&DisplayRecords=all`;
  const cases = [
    [`/orders_view.php?${filter('is-not-empty')}`, true],
    [`/orders_view.php?${filter('is-empty')}`, false],
    [`/orders_view.php?${filter('is-empty')}&FilterAnd[2]=or&FilterField[2]=12&FilterOperator[2]=is-not-empty`, true],
    [`/orders_view.php?${filter('is-not-empty')}&Print_x=1`, true],
    [`/orders_view.php?${filter('is-not-empty')}&CSV_x=1`, true],
    [`/orders_view.php?${filter('is-empty')}&Filter_x=1`, null],
  ];
  const found = [];
  for (const [address, listsDock] of cases) {
    const { r, complaints } = await complaintsOf(address, () => member.get(address));
    assert.equal(r.status, 200, address);
    if (listsDock !== null) assert.equal(r.text.includes('Hand-written dock'), listsDock, address);
    if (complaints.length) found.push(`${address}:\n  ${complaints.join('\n  ')}`);
  }
  assert.deepEqual(found, []);
});

test('restore or delete of a backup that is not there answers 400 or 404 with a message', async () => {
  const page = await app.http.get('/admin/pageBackupRestore.php');
  const token = /name="csrf_token" value="([^"]+)"/.exec(page.text)?.[1] ?? /csrf_token['"]?\s*[:=]\s*['"]([0-9a-f]+)/.exec(page.text)?.[1];
  assert.ok(token, 'the page carries its token');
  const cases = [
    ['a name no backup can have', '../config', 400, /not the name of a backup/],
    ['a name of the wrong shape', 'x', 400, /not the name of a backup/],
    ['a list', ['a'], 400, /not the name of a backup/],
    ['a name without a file', '0123456789abcdef0123456789abcdef', 404, /no backup of that name/],
  ];
  for (const action of ['restore', 'delete']) {
    for (const [what, name, status, message] of cases) {
      const pairs = [['action', action], ['csrf_token', token]];
      if (Array.isArray(name)) for (const n of name) pairs.push(['md5_hash[]', n]);
      else pairs.push(['md5_hash', name]);
      const r = await send(app.http, 'POST', '/admin/pageBackupRestore.php', pairs, { 'x-requested-with': 'XMLHttpRequest' });
      assert.equal(r.status, status, `${action}, ${what}: ${r.text.slice(0, 300)}`);
      assert.match(r.text, message, `${action}, ${what}`);
    }
  }
  assert.ok(fs.existsSync(path.join(app.dir, 'config.php')));
});

test('the CSV import fills in the defaults that the form of a new record fills in', async () => {
  const token = /name="csrf_token" value="([0-9a-f]+)"/.exec((await send(member, 'GET', '/import-csv.php')).text)?.[1];
  assert.ok(token);
  const form = new FormData();
  for (const [k, v] of Object.entries({ action: 'upload', table: 'orders', separator: ',', quote: '"', encoding: 'UTF-8', header: '1', csrf_token: token }))
    form.append(k, v);
  // the file names the customer and the address only: the order date (not null, "today" on the
  // form) and the freight (0.00 on the form) are left to the defaults
  form.append('csv_file', new Blob(['Customer,Ship address\nAcme,Main Street 1\n'], { type: 'text/csv' }), 'orders.csv');
  const up = await fetch(`${app.server.url}/import-csv.php`, { method: 'POST', body: form, redirect: 'manual', headers: { cookie: member.cookieHeader() } });
  assert.equal(up.status, 302, await up.text());
  const job = /job=([0-9a-f]{32})/.exec(up.headers.get('location'))[1];
  const start = await send(member, 'POST', '/import-csv.php', [['action', 'start'], ['job', job], ['map[0]', 'customer'], ['map[1]', 'ship_address'], ['mode', 'insert'], ['csrf_token', token]]);
  assert.equal(start.status, 302, start.text.slice(0, 500));
  // "today" is the application's: its time zone, not the machine's or the database server's
  const { result: batch, dates: today } = await withDatesIn(appTimeZone(app.dir),
    () => send(member, 'POST', '/import-csv.php', [['action', 'batch'], ['job', job], ['csrf_token', token]]));
  const answer = JSON.parse(batch.text);
  const report = await send(member, 'GET', '/import-csv.php', [['action', 'report'], ['job', job]]);
  assert.deepEqual(answer.counts, { rows: 1, imported: 1, updated: 0, skipped: 0, failed: 0 }, (report.text.match(/csv-reason">[^<]*/g) ?? []).join('\n'));
  const [[customer, date, freight]] = rows("SELECT customer, order_date, freight FROM orders WHERE ship_address='Main Street 1'");
  assert.deepEqual([customer, freight], ['1', '0.00']);
  assert.ok(today.includes(date), `order date ${date}, today ${today}`);
});
