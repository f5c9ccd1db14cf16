// The administration pages over record ownership, for real: the list of ownership rows with its
// filters, the owner assignment, the ownership editor with its AJAX save, deleting and printing a
// record, the batch transfer wizard, the repair of owners from parent records and the owner picker's
// member search. One application (tests/fixtures/admin/records/records-app.vnx: customers own their
// orders through the orders' customer lookup; products have a text key) serves every test; the
// tests make the groups, members, records and ownership rows they need in SQL.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { HttpClient, postSignIn, launchBrowser, phpLintAll, shareCookies, source, sql, tempFolder } from './support/app.mjs';
import { installedApp } from './support/server-library.mjs';

const PAGES = [
  'pageViewRecords.php', 'pageAssignOwners.php', 'pageEditOwnership.php', 'pageDeleteRecord.php',
  'pagePrintRecord.php', 'pageTransferOwnership.php', 'pageFixRecordOwners.php', 'getUsers.php',
];
const XHR = { 'x-requested-with': 'XMLHttpRequest' };

let app;
let q; // SQL on the application's database: rows as arrays of texts
const gid = {}; // group name => ID

const esc = (s) => s.replace(/\\/g, '\\\\').replace(/'/g, "\\'");
const one = (statement) => q(statement)[0]?.[0];
const owner = (table, pk) => q(`SELECT memberID, groupID, dateAdded, dateUpdated FROM membership_userrecords
  WHERE tableName='${esc(table)}' AND pkValue='${esc(pk)}'`)[0];
const recID = (table, pk) => one(`SELECT recID FROM membership_userrecords WHERE tableName='${esc(table)}' AND pkValue='${esc(pk)}'`);
const admin = (p, headers) => app.http.get(`/admin/${p}`, headers);
// A posted form to an admin page: its fields in the body, as the page's own forms send them.
const adminPost = (p, fields, headers) => app.http.post(`/admin/${p}`, fields, headers);
// The message of the notification that a page shows once it is loaded.
const notice = (html) => {
  const m = /show_notification\((\{.*?\})\);/s.exec(html);
  return m ? JSON.parse(m[1]).message : '';
};
const recordIds = (html) => [...html.matchAll(/data-record_id="(\d+)"/g)].map((m) => m[1]);

// The session's form token, as the record list prints it into its delete links.
async function token() {
  const r = await admin('pageEditOwnership.php?recID=' + one('SELECT MIN(recID) FROM membership_userrecords'));
  const m = /name="csrf_token" value="([0-9a-f]+)"/.exec(r.text);
  assert.ok(m, r.text.slice(0, 3000));
  return m[1];
}

function addMember(name, group, { signup = '2020-01-01', banned = 0, approved = 1 } = {}) {
  q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
     VALUES ('${esc(name)}', MD5('pass-${esc(name)}'), 'm@example.com', '${signup}', ${gid[group]}, ${banned}, ${approved})`);
}

function addOwner(table, pk, member, group, added) {
  q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated)
     VALUES ('${esc(table)}', '${esc(pk)}', ${member === null ? 'NULL' : `'${esc(member)}'`},
     ${group === null ? 'NULL' : gid[group]}, ${added}, ${added + 5})`);
}

function seed() {
  for (const name of ['Sales', 'Support', 'Empty', 'Crowd', '<i>Ital</i>ics'])
    q(`INSERT INTO membership_groups (name, allowSignup, needsApproval) VALUES ('${esc(name)}', 0, 0)`);
  for (const [id, name] of q('SELECT groupID, name FROM membership_groups')) gid[name] = id;

  addMember('alice', 'Sales', { signup: '2019-05-01' });
  addMember('bob', 'Sales', { signup: '2021-01-01' });
  addMember('jo.smith', 'Sales', { signup: '2022-01-01' });
  addMember('carl', 'Support', { signup: '2020-03-01' });
  addMember('dana', 'Support', { signup: '2010-01-01', banned: 1 });
  addMember("o'neil", 'Support', { signup: '2023-01-01' });
  addMember('tagged', '<i>Ital</i>ics');
  for (let i = 1; i <= 60; i++) addMember(`crowd${String(i).padStart(2, '0')}`, 'Crowd');

  // view levels: orders for Sales, Support, the anonymous group and the italic group; products for the crowd
  for (const [group, table, view] of [
    ['Sales', 'orders', 3], ['Support', 'orders', 1], ['Empty', 'orders', 0], ['anonymous', 'orders', 1],
    ['<i>Ital</i>ics', 'orders', 2], ['Crowd', 'products', 1],
  ])
    q(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete)
       VALUES (${gid[group]}, '${table}', 0, ${view}, 0, 0)
       ON DUPLICATE KEY UPDATE allowView=${view}`);

  q(`INSERT INTO customers (id, name, notes, photo) VALUES
     (1, 'Acme', 'first line\\nsecond <b>line</b> & "more"', 'pic.png'), (2, 'Beta', NULL, NULL), (3, 'Gamma', NULL, NULL)`);
  q(`INSERT INTO orders (id, customer, title) VALUES (1, 1, 'one'), (2, 1, 'two'), (3, 2, 'three'), (4, NULL, 'four'), (5, 3, 'five')`);
  q(`INSERT INTO products (code, label) VALUES ('it''s-1', 'quoted'), ('plain', 'plain one')`);
  fs.writeFileSync(path.join(app.dir, 'images/pic.png'), 'not really a picture');

  // ownership rows, created a minute apart
  const t0 = 1700000000;
  addOwner('customers', '1', 'alice', 'Sales', t0);
  addOwner('customers', '2', 'carl', 'Support', t0 + 60);
  addOwner('orders', '1', 'bob', 'Sales', t0 + 120);
  addOwner('products', "it's-1", '', 'Sales', t0 + 180);
  addOwner('products', 'plain', null, 'Support', t0 + 240);
  addOwner('orders', '2', 'jo.smith', 'Sales', t0 + 300);
}

before(async () => {
  app = await installedApp('records-app', { projectFile: path.join(source, 'tests/fixtures/admin/records/records-app.vnx') });
  q = (statement) => sql(statement, app.dbName);
  // the first page of the admin area sets up the membership tables
  assert.equal((await app.http.get('/admin/pageHome.php')).status, 200);
  seed();
});

after(async () => {
  await browser?.close();
  await app?.close();
});

test('the generated pages pass php -l', async () => {
  const files = PAGES.map((p) => path.join(app.dir, 'admin', p));
  for (const f of files) assert.ok(fs.existsSync(f), `${f} is written`);
  assert.deepEqual(await phpLintAll(files), []);
});

test('a guest and a signed-in member are refused by every page and change nothing', async () => {
  const guest = new HttpClient(app.server.url);
  const member = new HttpClient(app.server.url);
  const signIn = await postSignIn(member, 'bob', 'pass-bob');
  assert.doesNotMatch(signIn.location ?? '', /loginFailed/);
  const before = q('SELECT * FROM membership_userrecords ORDER BY recID');
  for (const client of [guest, member]) {
    for (const p of PAGES) {
      const r = await client.get(`/admin/${p}?recID=1&t=orders`);
      assert.notEqual(r.status, 200, `${p} answered a non-administrator`);
      assert.match(r.location ?? '', /index\.php/, p);
    }
    const save = await client.post('/admin/pageEditOwnership.php',
      { t: 'orders', pkValue: '1', memberID: 'carl', saveChanges: '1', csrf_token: 'x' }, XHR);
    assert.notEqual(save.text, 'OK');
  }
  assert.deepEqual(q('SELECT * FROM membership_userrecords ORDER BY recID'), before);
});

test('the record list filters by member, group and table, and sorts', async () => {
  const byPk = (table, pk) => recID(table, pk);
  const all = [byPk('orders', '2'), byPk('products', 'plain'), byPk('products', "it's-1"), byPk('orders', '1'),
    byPk('customers', '2'), byPk('customers', '1')];

  const cases = [
    ['', all],
    ['?memberID=JO', [byPk('orders', '2')]],
    ['?memberID=%25o', [byPk('orders', '2'), byPk('orders', '1')]], // "%" typed is a wildcard
    ['?memberID=%7Bnone%7D', [byPk('products', "it's-1")]], // empty member only, not NULL
    [`?groupID=${gid.Support}`, [byPk('products', 'plain'), byPk('customers', '2')]],
    ['?groupID=-3', all],
    ['?groupID=abc', all],
    ['?tableName=orders', [byPk('orders', '2'), byPk('orders', '1')]],
    ['?sort=dateUpdated', [...all].reverse()],
    ['?sort=dateUpdated&sortDir=DESC', all],
    ['?sort=dateUpdated&sortDir=desc', [...all].reverse()],
    ['?sort=recID&sortDir=', all],
    ['?sort=dateAdded', [...all].reverse()],
    ['?page=0', all],
    ['?page=-2', all],
  ];
  // beside them, rows that are listed to nobody: of a table that is not the application's and of no table
  const unlisted = [['gone_table', '1', 'jo.smith', gid.Support], [null, '7', 'jo.smith', gid.Sales]];
  const addUnlisted = (table, pk, member, group) => q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated)
    VALUES (${table === null ? 'NULL' : `'${table}'`}, '${pk}', '${member}', ${group}, 1700000010, 1700000015)`);
  for (const row of unlisted) addUnlisted(...row);
  // the rows listed, and the count of them that the page shows
  const listed = async (query, expected) => {
    const r = await admin(`pageViewRecords.php${query}`);
    assert.equal(r.status, 200, query);
    assert.deepEqual(recordIds(r.text), expected, query);
    if (expected.length) assert.match(r.text, new RegExp(`Displaying records 1 to ${expected.length} of ${expected.length}(?!\\d)`), query);
    else assert.match(r.text, /No matching results found\./, query);
  };
  try {
    for (const [query, expected] of cases) await listed(query, expected);
    // a row of a group that is no longer there is listed, but not as that group's
    addUnlisted('orders', '5', 'carl', 98765);
    assert.equal(recordIds((await admin('pageViewRecords.php')).text).length, all.length + 1);
    await listed('?groupID=98765', []);
    await listed(`?groupID=${gid.Support}`, [byPk('products', 'plain'), byPk('customers', '2')]);
  } finally {
    q('DELETE FROM membership_userrecords WHERE dateAdded = 1700000010');
  }

  const quoted = await admin("pageViewRecords.php?memberID=x'%22%3E");
  assert.match(quoted.text, /id="memberID" name="memberID" value="x&#039;&quot;&gt;"/);

  const list = await admin('pageViewRecords.php');
  assert.match(list.text, /Displaying records 1 to 6 of 6/);
  assert.doesNotMatch(list.text, /btn-previous|btn-next/);
  assert.match(list.text, /<td>alice<\/td>\s*<td>Sales<\/td>\s*<td>customers<\/td>/);
  assert.match(list.text, new RegExp(`href="pageEditOwnership\\.php\\?recID=${byPk('customers', '1')}"`));
  assert.match(list.text, /first line\s+second &lt;b&gt;line&lt;\/b&gt; &amp; &quot;more&quot;, pic\.png ... /, 'the data summary, as stored and escaped');
  assert.match(list.text, /<option value="orders" selected[^>]*>Orders<\/option>|<option value=""[^>]*selected[^>]*>All tables<\/option>/);

  // values with quotes find nothing and change no statement
  for (const query of ["?memberID=x'%20OR%20'1'='1", "?tableName=orders'%20OR%20'1'='1", "?memberID=%5C"]) {
    const r = await admin(`pageViewRecords.php${query}`);
    assert.equal(r.status, 200, query);
    assert.deepEqual(recordIds(r.text), [], query);
    assert.match(r.text, /<div class="alert alert-warning">No matching results found\.<\/div>/, query);
  }
});

test('the record list shows, for every filter and order, the rows and order of its whole selection, page by page', async () => {
  // rows of many times, owners and groups, with equal times among them: those keep the order of
  // their record numbers, the order in which the index of a time holds them
  const members = ['', 'jo.smith', 'carl', null, 'Ärger', 'carla'];
  const groups = ['Sales', 'Support', null];
  const tables = ['orders', 'products', 'customers'];
  for (let i = 0; i < 27; i++)
    q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated)
       VALUES ('${tables[i % 3]}', 'k${i}', ${members[i % 6] === null ? 'NULL' : `'${members[i % 6]}'`},
       ${groups[i % 4 % 3] === null ? 'NULL' : gid[groups[i % 4 % 3]]}, ${1800000000 + Math.floor(i / 4) * 10}, ${1800000000 + (i % 5) * 7})`);
  q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated)
     VALUES ('gone_table', 'k1', 'carl', ${gid.Support}, 1800000010, 1800000007)`);
  const listedTables = ['customers', 'orders', 'products'];
  try {
    const selections = [];
    for (const [member, memberWhere] of [['', '1'], ['{none}', 'NOT LENGTH(memberID)'], ['carl', "memberID LIKE 'carl%'"], ['ä', "memberID LIKE 'ä%'"]])
      for (const group of [0, gid.Support])
        for (const table of ['', 'orders'])
          for (const [sort, dir] of [['dateAdded', 'DESC'], ['dateAdded', ''], ['dateUpdated', 'DESC'], ['dateUpdated', '']])
            selections.push({ member, group, table, sort, dir,
              where: [`tableName IN ('${listedTables.join("', '")}')`, memberWhere, group ? `groupID=${group}` : '1', table ? `tableName='${table}'` : '1'].join(' AND ') });
    const pagesMatch = async (state, order = () => true) => {
      for (const { member, group, table, sort, dir, where } of selections.filter(order)) {
        const whole = q(`SELECT recID FROM membership_userrecords WHERE ${where} ORDER BY ${sort} ${dir}, recID ${dir}`).map((r) => r[0]);
        const query = `groupID=${group}&memberID=${encodeURIComponent(member)}&tableName=${table}&sort=${sort}&sortDir=${dir}`;
        for (let page = 1; page <= Math.max(1, Math.ceil(whole.length / 10)); page++) {
          const r = await admin(`pageViewRecords.php?${query}&page=${page}`);
          assert.equal(r.status, 200, `${state}: ${query}`);
          assert.deepEqual(recordIds(r.text), whole.slice((page - 1) * 10, page * 10), `${state}: ${query}&page=${page}`);
          if (whole.length) assert.match(r.text, new RegExp(`of ${whole.length}(?!\\d)`), `${state}: ${query}`);
        }
      }
    };
    // beside a row of a table that is not the application's, and without it (in one order of each
    // kind then: the rows of the list are the same)
    await pagesMatch('with a row of another table');
    q("DELETE FROM membership_userrecords WHERE tableName='gone_table'");
    await pagesMatch('with the application\'s rows alone', (s) => s.sort === 'dateAdded' && s.dir === 'DESC');
    // a database restored from an old backup: the ownership rows have none of the indexes of time
    // until the next set-up adds them again; the list is the same, only slower
    const timeIndexes = q(`SELECT DISTINCT INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE()
      AND TABLE_NAME='membership_userrecords' AND COLUMN_NAME IN ('dateAdded', 'dateUpdated')`).map((r) => r[0]);
    assert.ok(timeIndexes.length >= 2, timeIndexes.join());
    q(`ALTER TABLE membership_userrecords ${timeIndexes.map((name) => `DROP INDEX \`${name}\``).join(', ')}`);
    try {
      await pagesMatch('without the indexes of time', (s) => s.sort === 'dateUpdated' && s.dir === '');
    } finally {
      // (each index is named after its columns)
      q('ALTER TABLE membership_userrecords ' + timeIndexes.map((name) =>
        `ADD INDEX \`${name}\` (${name.split('_').map((c) => `\`${c}\``).join(', ')})`).join(', '));
    }
  } finally {
    q("DELETE FROM membership_userrecords WHERE pkValue LIKE 'k%' OR tableName='gone_table'");
  }
});

test('the record list shows stored member and group names as text, entities and all', async () => {
  // an ownership row whose member and group names look like markup and an entity
  const hostile = `<b>x</b> & "q" 'a' &amp;`;
  const shown = '&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &#039;a&#039; &amp;amp;';
  q(`INSERT INTO membership_groups (name, allowSignup, needsApproval) VALUES ('${esc(hostile)}', 0, 0)`);
  const group = one(`SELECT groupID FROM membership_groups WHERE name='${esc(hostile)}'`);
  q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated)
     VALUES ('orders', '3', '${esc(hostile)}', ${group}, 1500000000, 1500000005)`);
  try {
    const r = await admin(`pageViewRecords.php?groupID=${group}`);
    assert.equal(r.status, 200);
    assert.deepEqual(recordIds(r.text), [recID('orders', '3')]);
    const cells = /<td>([^<]*)<\/td>\s*<td>([^<]*)<\/td>\s*<td>orders<\/td>/.exec(r.text);
    assert.deepEqual(cells?.slice(1), [shown, shown]);
    assert.doesNotMatch(r.text, /<b>x<\/b>/);
  } finally {
    q(`DELETE FROM membership_userrecords WHERE groupID=${group}`);
    q(`DELETE FROM membership_groups WHERE groupID=${group}`);
  }
});

test('the record list pages through the rows and goes to the last page number with no filter past the last page', async () => {
  const extra = [];
  for (let i = 1; i <= 12; i++) {
    const code = `p${String(i).padStart(2, '0')}`;
    q(`INSERT INTO products (code, label) VALUES ('${code}', 'extra')`);
    addOwner('products', code, 'carl', 'Support', 1600000000 + i);
    extra.push(code);
  }
  try {
    const first = await admin('pageViewRecords.php?sort=dateAdded&sortDir=');
    assert.equal(recordIds(first.text).length, 10);
    assert.match(first.text, /Displaying records 1 to 10 of 18/);
    assert.doesNotMatch(first.text, /btn-previous/);
    const next = /class="btn btn-default btn-next" href="([^"]+)"/.exec(first.text);
    assert.ok(next);
    assert.equal(next[1].replace(/&amp;/g, '&'), 'pageViewRecords.php?groupID=0&memberID=&tableName=&page=2&sort=dateAdded&sortDir=');

    const second = await admin(next[1].replace(/&amp;/g, '&'));
    assert.match(second.text, /Displaying records 11 to 18 of 18/);
    assert.match(second.text, /class="btn btn-default btn-previous" href="pageViewRecords\.php\?groupID=0&amp;memberID=&amp;tableName=&amp;page=1&amp;sort=dateAdded&amp;sortDir="/);
    assert.doesNotMatch(second.text, /btn-next/);

    // ten of carl's rows: exactly one page, and no next link
    q(`DELETE FROM membership_userrecords WHERE pkValue IN ('p11', 'p12')`);
    const exact = await admin('pageViewRecords.php?memberID=carl&tableName=products');
    assert.equal(recordIds(exact.text).length, 10);
    assert.doesNotMatch(exact.text, /btn-next/);

    // past the last page: the last page number of that selection, and nothing else travels
    const past = await admin(`pageViewRecords.php?groupID=${gid.Support}&tableName=products&sort=dateUpdated&sortDir=DESC&page=9`);
    assert.equal(past.status, 302);
    const target = new URL(past.location, app.server.url);
    assert.equal(target.pathname, '/admin/pageViewRecords.php');
    assert.equal(target.searchParams.get('page'), '2');
    assert.deepEqual([...target.searchParams.keys()].filter((k) => k !== 'window_id'), ['page']);
  } finally {
    q(`DELETE FROM membership_userrecords WHERE tableName='products' AND pkValue LIKE 'p__'`);
    q(`DELETE FROM products WHERE code LIKE 'p__'`);
  }
});

test('the print page shows the record with its key marked, escaped values and links to uploads', async () => {
  const r = await admin(`pagePrintRecord.php?recID=${recID('customers', '1')}`);
  assert.equal(r.status, 200);
  assert.match(r.text, /nav\{ display: none; \}/);
  assert.match(r.text, /<h1>Table: customers<\/h1>/);
  assert.match(r.text, /<tr class="text-primary">\s*<th valign="top"><i class="glyphicon glyphicon-star"><\/i> id<\/th>\s*<td valign="top">1<\/td>/);
  // the line break shows on paper too
  assert.match(r.text, /<th valign="top">notes<\/th>\s*<td valign="top">first line<br( \/)?>\nsecond &lt;b&gt;line&lt;\/b&gt; &amp; &quot;more&quot;<\/td>/);
  assert.match(r.text, /<a href="\.\.\/images\/pic\.png" target="_blank">pic\.png<\/a>/);
  assert.equal((r.text.match(/class="text-primary"/g) ?? []).length, 1);

  // a stored value that looks like markup and an entity shows as it is stored
  q(`UPDATE customers SET notes='<b>x</b> & "q" \\'a\\' &amp;' WHERE id=2`);
  try {
    const hostile = await admin(`pagePrintRecord.php?recID=${recID('customers', '2')}`);
    assert.match(hostile.text, /<th valign="top">notes<\/th>\s*<td valign="top">&lt;b&gt;x&lt;\/b&gt; &amp; &quot;q&quot; &#039;a&#039; &amp;amp;<\/td>/);
  } finally {
    q('UPDATE customers SET notes=NULL WHERE id=2');
  }

  const none = await admin('pagePrintRecord.php?recID=0');
  assert.equal(none.status, 200);
  assert.doesNotMatch(none.text, /Field name|Record not found/);
  const missing = await admin('pagePrintRecord.php?recID=999999');
  assert.match(missing.text, /Error: Record not found!/);
  assert.doesNotMatch(missing.text, /Field name/);
});

test('the ownership editor shows the row and its record', async () => {
  const id = recID('customers', '1');
  const r = await admin(`pageEditOwnership.php?recID=${id}`);
  assert.equal(r.status, 200);
  assert.match(r.text, /<h1>Edit Record Ownership<\/h1>/);
  assert.match(r.text, new RegExp(`<option value="${gid.Sales}" selected[^>]*>Sales</option>`));
  assert.match(r.text, /<option value="alice" selected[^>]*>alice<\/option>/);
  assert.match(r.text, /<option value="bob"[^>]*>bob<\/option>/);
  assert.doesNotMatch(r.text, /<option value="carl"/, 'only members of the row\'s group');
  assert.match(r.text, /href="\.\.\/customers_view\.php\?SelectedID=1&amp;dvprint_x=1" target="_blank"/);
  assert.match(r.text, /first line<br( \/)?>\nsecond &lt;b&gt;line&lt;\/b&gt; &amp; &quot;more&quot;/);
  assert.match(r.text, /<a href="\.\.\/images\/pic\.png" target="_blank">pic\.png<\/a>/);
  // the record's table is the print page's: its key marked
  assert.match(r.text, /<tr class="text-primary">\s*<th valign="top"><i class="glyphicon glyphicon-star"><\/i> id<\/th>\s*<td valign="top">1<\/td>/);
  assert.equal((r.text.match(/class="text-primary"/g) ?? []).length, 1);
  assert.match(r.text, /href="pageViewRecords\.php\?tableName=customers"/);

  for (const p of ['pageEditOwnership.php', 'pageEditOwnership.php?recID=0', 'pageEditOwnership.php?recID=abc']) {
    const back = await admin(p);
    assert.equal(back.status, 302, p);
    assert.match(back.location, /\/admin\/pageViewRecords\.php/, p);
  }
  const missing = await admin('pageEditOwnership.php?recID=999999');
  assert.match(missing.text, /<div class="alert alert-danger">Error: Record not found!<\/div>/);
  assert.doesNotMatch(missing.text, /name="saveChanges"/);
});

test('the ownership editor saves the form, and refuses a save without the token', async () => {
  const csrf = await token();
  const id = recID('customers', '1');
  const save = (form) => app.http.post('/admin/pageEditOwnership.php', { recID: id, saveChanges: '1', ...form });

  const before = owner('customers', '1');
  const refused = await save({ groupID: gid.Support, memberID: '', csrf_token: 'wrong' });
  assert.match(refused.text, /^Invalid security token! Please <a href="pageSettings\.php">reload the page<\/a> and try again\.$/);
  assert.deepEqual(owner('customers', '1'), before);

  // the current owner again: nothing is written
  q(`UPDATE membership_userrecords SET dateUpdated=1234 WHERE recID=${id}`);
  const same = await save({ groupID: gid.Sales, memberID: 'alice', csrf_token: csrf });
  assert.equal(same.status, 302);
  assert.match(same.location, new RegExp(`/admin/pageEditOwnership\\.php\\?recID=${id}`));
  assert.equal(owner('customers', '1')[3], '1234');

  // another group and no member: the group's longest-standing active member (dana is banned)
  await save({ groupID: gid.Support, memberID: '', csrf_token: csrf });
  assert.deepEqual(owner('customers', '1').slice(0, 2), ['carl', gid.Support]);

  // a member: the row follows the member's own group
  await save({ groupID: gid.Support, memberID: 'ALICE', csrf_token: csrf });
  assert.deepEqual(owner('customers', '1').slice(0, 2), ['alice', gid.Sales]);

  // a group without an active member leaves the owner
  await save({ groupID: gid.Empty, memberID: '', csrf_token: csrf });
  assert.deepEqual(owner('customers', '1').slice(0, 2), ['alice', gid.Sales]);

  // a form naming no ownership row saves nothing
  const count = one('SELECT COUNT(1) FROM membership_userrecords');
  const gone = await app.http.post('/admin/pageEditOwnership.php', { recID: '999999', groupID: gid.Sales, memberID: 'bob', saveChanges: '1', csrf_token: csrf });
  assert.equal(gone.status, 302);
  assert.equal(one('SELECT COUNT(1) FROM membership_userrecords'), count);
});

test('the change-owner command saves one record per AJAX request', async () => {
  const csrf = await token();
  const ajax = (form) => app.http.post('/admin/pageEditOwnership.php', { saveChanges: '1', csrf_token: csrf, ...form }, XHR);

  // a record without an ownership row gets one
  assert.equal(owner('orders', '5'), undefined);
  const r = await ajax({ t: 'orders', pkValue: '5', memberID: 'Carl' });
  assert.equal(r.status, 200);
  assert.equal(r.text, 'OK');
  const row = owner('orders', '5');
  assert.deepEqual(row.slice(0, 2), ['carl', gid.Support]);
  assert.equal(row[2], row[3]);

  // a key written otherwise than the record holds it changes the record's one ownership row
  const rowsOf5 = () => q("SELECT pkValue, memberID FROM membership_userrecords WHERE tableName='orders' AND pkValue IN ('5', '005', '5.0')");
  for (const [pkValue, member] of [['005', 'bob'], ['5.0', 'alice'], ['5', 'carl']]) {
    assert.equal((await ajax({ t: 'orders', pkValue, memberID: member })).text, 'OK', pkValue);
    assert.deepEqual(rowsOf5(), [['5', member]], pkValue);
  }

  // quotes in the key and in the member's name are values, not SQL
  assert.equal((await ajax({ t: 'products', pkValue: "it's-1", memberID: "O'Neil" })).text, 'OK');
  assert.deepEqual(owner('products', "it's-1").slice(0, 2), ["o'neil", gid.Support]);

  const refusals = [
    [{ t: 'membership_users', pkValue: '1', memberID: 'bob' }, 'Invalid table.'],
    [{ t: "orders' OR '1'='1", pkValue: '1', memberID: 'bob' }, 'Invalid table.'],
    [{ t: 'ORDERS', pkValue: '1', memberID: 'bob' }, 'Invalid table.'],
    [{ t: 'orders', pkValue: '0', memberID: 'bob' }, 'Invalid primary key value'],
    [{ t: 'orders', pkValue: '', memberID: 'bob' }, 'Invalid primary key value'],
    [{ t: 'orders', memberID: 'bob' }, 'Invalid primary key value'],
  ];
  const before = q('SELECT * FROM membership_userrecords ORDER BY recID');
  for (const [form, text] of refusals) assert.equal((await ajax(form)).text, text, JSON.stringify(form));
  const noToken = await app.http.post('/admin/pageEditOwnership.php', { saveChanges: '1', t: 'orders', pkValue: '1', memberID: 'carl' }, XHR);
  assert.match(noToken.text, /^Invalid security token!/);
  assert.deepEqual(q('SELECT * FROM membership_userrecords ORDER BY recID'), before);
});

test('the ownership editor, its background request and the transfer take only members, and only the groups the forms offer', async () => {
  const csrf = await token();
  const id = recID('customers', '2');
  const before = q('SELECT * FROM membership_userrecords ORDER BY recID');
  // a name that nobody has: whoever signed up with it later would own the record
  for (const memberID of ['nobody-yet', 'Zoë Later']) {
    const form = await adminPost('pageEditOwnership.php', { recID: id, groupID: gid.Sales, memberID, saveChanges: '1', csrf_token: csrf });
    assert.equal(form.status, 200, memberID);
    assert.match(form.text, /<div class="alert alert-danger">Invalid username\.<\/div>/, memberID);
    const ajax = await adminPost('pageEditOwnership.php', { t: 'orders', pkValue: '3', memberID, saveChanges: '1', csrf_token: csrf }, XHR);
    assert.equal(ajax.text, 'Invalid username.', memberID);
  }
  // a group that does not exist
  const noGroup = await adminPost('pageEditOwnership.php', { recID: id, groupID: '999999', memberID: '', saveChanges: '1', csrf_token: csrf });
  assert.match(noGroup.text, /<div class="alert alert-danger">Error: Group not found!<\/div>/);
  // the assignment page asks the same: a table whose owner is refused gets none, and says why
  for (const [group, member, why] of [
    [gid.Sales, 'nobody-yet', 'Invalid username.'], [gid.Sales, 'Zoë Later', 'Invalid username.'],
    ['999999', '', 'Error: Group not found!'], ['999999', 'bob', 'Error: Group not found!'],
  ]) {
    const r = await adminPost('pageAssignOwners.php', { csrf_token: csrf, ownerGroup_customers: group, ownerMember_customers: member });
    assert.ok(r.text.includes(`<div class="alert alert-danger">customers: ${why}<br></div>`), `${group} ${member}: ${r.text.slice(0, 2000)}`);
    assert.doesNotMatch(r.text, /Assigned/);
  }
  assert.deepEqual(q('SELECT * FROM membership_userrecords ORDER BY recID'), before);
  // a member's records are in the member's own group, whichever group the form names, as the editor keeps them
  q(`INSERT INTO products (code, label) VALUES ('owner-probe', 'probe')`);
  try {
    const r = await adminPost('pageAssignOwners.php', { csrf_token: csrf, ownerGroup_products: gid.Sales, ownerMember_products: 'Carl' });
    assert.match(r.text, /Assigned 1 records of table 'products' to group 'Support' , member 'carl'\./);
    assert.deepEqual(owner('products', 'owner-probe').slice(0, 2), ['carl', gid.Support]);
  } finally {
    q(`DELETE FROM membership_userrecords WHERE tableName='products' AND pkValue='owner-probe'`);
    q(`DELETE FROM products WHERE code='owner-probe'`);
  }

  // members move into or out of the guests' group by no request, as no form offers it
  const groupOf = (m) => one(`SELECT groupID FROM membership_users WHERE memberID='${esc(m)}'`);
  const guest = one(`SELECT memberID FROM membership_users WHERE groupID=${gid.anonymous} LIMIT 1`);
  assert.ok(guest, 'the guests\' group has its account');
  for (const [member, from, to] of [['carl', gid.Support, gid.anonymous], [guest, gid.anonymous, gid.Support]]) {
    const r = await adminPost('pageTransferOwnership.php', { sourceGroupID: from, sourceMemberID: member, destinationGroupID: to, moveMembers: '1', beginTransfer: '1', csrf_token: csrf });
    assert.match(r.text, /<div class="alert alert-danger">Invalid destination member selected\.<\/div>/, member);
    assert.equal(groupOf(member), from, member);
  }
  assert.deepEqual(q('SELECT * FROM membership_userrecords ORDER BY recID'), before);
});

test('the delete page removes the ownership row and the record, then goes back', async () => {
  const csrf = await token();
  q(`INSERT INTO orders (id, customer, title) VALUES (10, 1, 'doomed'), (11, 1, 'doomed too'), (12, 1, 'kept')`);
  addOwner('orders', '10', 'bob', 'Sales', 1700001000);
  addOwner('orders', '11', 'bob', 'Sales', 1700001000);
  addOwner('orders', '12', 'bob', 'Sales', 1700001000);

  const from = `${app.server.url}/admin/pageViewRecords.php?tableName=orders&page=1`;
  const id = recID('orders', '10');
  const r = await adminPost('pageDeleteRecord.php', { recID: String(id), csrf_token: csrf }, { referer: from });
  assert.equal(r.status, 302);
  assert.ok(r.location.startsWith(from), r.location);
  assert.equal(recID('orders', '10'), undefined);
  assert.equal(one('SELECT COUNT(1) FROM orders WHERE id=10'), '0');

  // again: nothing left to delete, back all the same
  const again = await adminPost('pageDeleteRecord.php', { recID: String(id), csrf_token: csrf }, { referer: from });
  assert.equal(again.status, 302);

  // no referrer, or one of another site: the record list
  const id11 = recID('orders', '11');
  for (const headers of [{}, { referer: 'https://elsewhere.example/steal' }]) {
    const plain = await adminPost('pageDeleteRecord.php', { recID: String(id11), csrf_token: csrf }, headers);
    assert.equal(plain.status, 302);
    assert.match(new URL(plain.location, app.server.url).href, new RegExp(`^${app.server.url}/admin/pageViewRecords\\.php`));
  }
  assert.equal(one('SELECT COUNT(1) FROM orders WHERE id=11'), '0');

  // without a valid token nothing is deleted
  const id12 = recID('orders', '12');
  for (const refused of [
    await adminPost('pageDeleteRecord.php', { recID: String(id12) }),
    await adminPost('pageDeleteRecord.php', { recID: String(id12), csrf_token: '0123456789abcdef0123456789abcdef' }),
    // the right token in an address deletes nothing either
    await admin(`pageDeleteRecord.php?recID=${id12}&csrf_token=${csrf}`),
  ])
    assert.equal(refused.text, 'Oops! Something went wrong with this page. Please go back and retry.');
  assert.ok(recID('orders', '12'));
  assert.equal(one('SELECT COUNT(1) FROM orders WHERE id=12'), '1');

  // an ownership row naming a table outside the application (or one no longer in the project): the
  // page says so and changes nothing
  q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated)
     VALUES ('membership_groups', '${gid.Empty}', 'bob', ${gid.Sales}, 1, 1)`);
  q('CREATE TABLE dropped_from_project (id INT PRIMARY KEY)');
  q('INSERT INTO dropped_from_project VALUES (7)');
  addOwner('dropped_from_project', '7', 'bob', 'Sales', 1700001000);
  try {
    for (const [table, pk, statement] of [['membership_groups', gid.Empty, `SELECT COUNT(1) FROM membership_groups WHERE groupID=${gid.Empty}`],
      ['dropped_from_project', '7', 'SELECT COUNT(1) FROM dropped_from_project WHERE id=7']]) {
      const odd = recID(table, pk);
      const r = await adminPost('pageDeleteRecord.php', { recID: String(odd), csrf_token: csrf });
      assert.equal(r.status, 200, table);
      assert.match(r.text, /<div class="alert alert-danger" id="delete-refused">Invalid table\.<\/div>/, table);
      assert.equal(recID(table, pk), odd, table);
      assert.equal(one(statement), '1', table);
      q(`DELETE FROM membership_userrecords WHERE recID=${odd}`);
    }
  } finally {
    q('DROP TABLE dropped_from_project');
  }

  // a key with a quote
  q(`INSERT INTO products (code, label) VALUES ('a''b', 'quoted'), ('a', 'plain a')`);
  addOwner('products', "a'b", 'bob', 'Sales', 1700001000);
  await adminPost('pageDeleteRecord.php', { recID: String(recID('products', "a'b")), csrf_token: csrf });
  assert.deepEqual(q(`SELECT code FROM products WHERE code IN ('a''b', 'a')`), [['a']]);
  q(`DELETE FROM products WHERE code='a'`);
  q(`DELETE FROM membership_userrecords WHERE tableName='orders' AND pkValue='12'`);
  q('DELETE FROM orders WHERE id=12');

  // a table without a primary key: the ownership row goes, the record stays
  q('ALTER TABLE products DROP PRIMARY KEY');
  try {
    await adminPost('pageDeleteRecord.php', { recID: String(recID('products', 'plain')), csrf_token: csrf });
    assert.equal(recID('products', 'plain'), undefined);
    assert.equal(one(`SELECT COUNT(1) FROM products WHERE code='plain'`), '1');
  } finally {
    q('ALTER TABLE products ADD PRIMARY KEY (code)');
  }
  addOwner('products', 'plain', null, 'Support', 1700000240);
});

test('the delete page deletes as the table page does: children or the hook refuse it there, else the hooks run and the files go', async () => {
  const csrf = await token();
  const hooks = path.join(app.dir, 'hooks/customers.php');
  const stub = fs.readFileSync(hooks, 'utf8');
  const log = path.join(app.dir, 'delete-hooks.txt');
  fs.writeFileSync(hooks, `<?php
function customers_before_delete($selectedID, &$skipChecks, $memberInfo, &$args) {
	file_put_contents(__DIR__ . '/../delete-hooks.txt', "before $selectedID {$memberInfo['username']}\n", FILE_APPEND);
	if(sqlValue("SELECT name FROM customers WHERE id='" . makeSafe($selectedID) . "'") === 'Kept by hook') {
		$args['error_message'] = 'customers <b>kept</b> by the hook';
		return false;
	}
	return true;
}
function customers_after_delete($selectedID, $memberInfo, &$args) {
	file_put_contents(__DIR__ . '/../delete-hooks.txt', "after $selectedID " . sqlValue("SELECT COUNT(1) FROM customers WHERE id='" . makeSafe($selectedID) . "'") . "\n", FILE_APPEND);
}
`);
  const takeLog = () => {
    const lines = fs.existsSync(log) ? fs.readFileSync(log, 'utf8').split('\n').filter(Boolean) : [];
    fs.rmSync(log, { force: true });
    return lines;
  };
  const from = `${app.server.url}/admin/pageViewRecords.php?tableName=customers`;
  try {
    q(`INSERT INTO customers (id, name, photo) VALUES (20, 'Kept by hook', 'kept.png'), (21, 'Free', 'free.png'), (22, 'Parent', 'parent.png')`);
    q(`INSERT INTO orders (id, customer, title) VALUES (20, 22, 'child one'), (21, 22, 'child two')`);
    for (const id of ['20', '21', '22']) {
      addOwner('customers', id, 'alice', 'Sales', 1700002000);
      fs.writeFileSync(path.join(app.dir, `images/${['kept', 'free', 'parent'][id - 20]}.png`), 'a file');
    }

    // refused: the page says why, with the links of the table page's message, and nothing changes
    for (const [id, reason] of [
      ['22', /^Could not delete the record due to the presence of <a class="alert-link" href="\.\.\/orders_view\.php\?filterer_customer=22">2<\/a> related record\(s\) in table \[?<a class="alert-link" href="\.\.\/orders_view\.php\?filterer_customer=22">orders<\/a>/],
      ['20', /^Couldn't delete this record<div class="text-bold">customers kept by the hook<\/div>$/],
    ]) {
      const r = await adminPost('pageDeleteRecord.php', { recID: String(recID('customers', id)), csrf_token: csrf }, { referer: from });
      assert.equal(r.status, 200, `${id}: ${r.text.slice(0, 2000)}`);
      const shown = /<div class="alert alert-danger" id="delete-refused">(.*?)<\/div>\s*<a class="btn btn-default" href="pageViewRecords\.php">/s.exec(r.text);
      assert.ok(shown, r.text.slice(0, 3000));
      assert.match(shown[1], reason, id);
      assert.equal(one(`SELECT COUNT(1) FROM customers WHERE id=${id}`), '1', id);
      assert.ok(recID('customers', id), `${id}: the ownership row stays`);
      assert.deepEqual(takeLog(), [`before ${id} admin`], id);
    }
    assert.deepEqual(q('SELECT id FROM orders WHERE customer=22 ORDER BY id'), [['20'], ['21']]);
    for (const f of ['kept.png', 'parent.png']) assert.ok(fs.existsSync(path.join(app.dir, 'images', f)), f);

    // the table page refuses the parent in the same words
    const userPage = await app.http.post('/customers_view.php', { delete_x: '1', SelectedID: '22', csrf_token: csrf }, XHR);
    assert.match(userPage.text, /^Could not delete the record due to the presence of <a class="alert-link" href="orders_view\.php\?filterer_customer=22">2<\/a>/);
    assert.deepEqual(takeLog(), ['before 22 admin']);

    // a project that lets customers go with their orders (the table's functions as generated with
    // that option ticked): the administrator's delete follows it, as the table page's confirmed one does
    const dml = path.join(app.dir, 'customers_dml.php');
    const generated = fs.readFileSync(dml, 'utf8');
    const letsGo = /(function customers_deletes_with_children\(\) \{\r?\n\treturn )false;/;
    assert.match(generated, letsGo);
    fs.writeFileSync(dml, generated.replace(letsGo, '$1true;'));
    try {
      const gone = await adminPost('pageDeleteRecord.php', { recID: String(recID('customers', '22')), csrf_token: csrf }, { referer: from });
      assert.equal(gone.status, 302, gone.text.slice(0, 2000));
      assert.equal(one('SELECT COUNT(1) FROM customers WHERE id=22'), '0');
      assert.equal(recID('customers', '22'), undefined);
      assert.deepEqual(takeLog(), ['before 22 admin', 'after 22 0']);
    } finally {
      fs.writeFileSync(dml, generated);
    }

    // a record without children: deleted with its hooks, its file and its ownership row, then back
    const r = await adminPost('pageDeleteRecord.php', { recID: String(recID('customers', '21')), csrf_token: csrf }, { referer: from });
    assert.equal(r.status, 302, r.text.slice(0, 2000));
    assert.ok(r.location.startsWith(from), r.location);
    assert.equal(one('SELECT COUNT(1) FROM customers WHERE id=21'), '0');
    assert.equal(recID('customers', '21'), undefined);
    assert.deepEqual(takeLog(), ['before 21 admin', 'after 21 0']);
    assert.equal(fs.existsSync(path.join(app.dir, 'images/free.png')), false, 'the file goes with the record');
  } finally {
    fs.writeFileSync(hooks, stub);
    takeLog();
    q('DELETE FROM orders WHERE id IN (20, 21)');
    q('DELETE FROM customers WHERE id IN (20, 21, 22)');
    q(`DELETE FROM membership_userrecords WHERE tableName='customers' AND pkValue IN ('20', '21', '22')`);
  }
});

test('the owner picker lists qualifying members as JSON, page by page', async () => {
  const get = async (query) => {
    const r = await admin(`getUsers.php${query}`);
    assert.equal(r.status, 200, query);
    assert.match(r.headers.get('content-type'), /application\/json/);
    return JSON.parse(r.text);
  };

  const orders = await get('?t=orders');
  assert.deepEqual(Object.keys(orders), ['results', 'more', 'elapsed']);
  assert.equal(orders.more, false);
  assert.deepEqual(orders.results.map((r) => r.id), ['tagged', 'admin', 'alice', 'bob', 'jo.smith', 'carl', 'dana', "o'neil"]);
  assert.equal(orders.results[2].text, '<b>Sales</b>/alice');
  assert.equal(orders.results[0].text, '<b>&lt;i&gt;Ital&lt;/i&gt;ics</b>/tagged', 'the group name as stored, as text');
  assert.equal(orders.results[7].text, "<b>Support</b>/o&#039;neil");
  assert.deepEqual(await get('?t=orders&id=1').then((r) => r.results), orders.results);

  const searches = [
    ['?t=orders&s=lic', ['alice']],
    ['?t=orders&s=SUPP', ['carl', 'dana', "o'neil"]],
    ['?t=orders&s=o%25n', ["o'neil"]],
    ["?t=orders&s=o'n", ["o'neil"]],
    ["?t=orders&s=x'%20OR%20'1'='1", []],
    ['?t=orders&s=a_i', ['alice']],
  ];
  for (const [query, ids] of searches) assert.deepEqual((await get(query)).results.map((r) => r.id), ids, query);

  const page1 = await get('?t=products');
  assert.equal(page1.results.length, 50);
  assert.equal(page1.more, true);
  assert.equal(page1.results[1].id, 'crowd01');
  for (const p of ['&p=0', '&p=-4', '&p=x', '&p=1']) assert.deepEqual((await get(`?t=products${p}`)).results, page1.results, p);
  const page2 = await get('?t=products&p=2');
  assert.deepEqual(page2.results.map((r) => r.id), ['crowd50', 'crowd51', 'crowd52', 'crowd53', 'crowd54', 'crowd55', 'crowd56', 'crowd57', 'crowd58', 'crowd59', 'crowd60']);
  assert.equal(page2.more, false);

  // exactly one full page: "more" says so, and the next page is empty
  q(`DELETE FROM membership_users WHERE memberID BETWEEN 'crowd51' AND 'crowd60'`);
  const exactly = await get('?t=products&s=crowd');
  assert.equal(exactly.results.length, 50);
  assert.equal(exactly.more, true);
  const after = await get('?t=products&s=crowd&p=2');
  assert.deepEqual(after, { ...after, results: [], more: false });

  for (const t of ['membership_users', 'ORDERS', '', "orders'--"]) {
    const r = await admin(`getUsers.php?t=${encodeURIComponent(t)}`);
    assert.equal(r.text, '{"results":[{"id":"","text":"Invalid table"}],"more":false,"elapsed":0}', t);
  }
});

test('the assignment page gives owners to records that have none, in batches', async () => {
  const csrf = await token();
  const page = await admin('pageAssignOwners.php');
  assert.equal(page.status, 200);
  const listed = [...page.text.matchAll(/<td>([^<]+)<\/td>\s*<td class="text-right">([\d,]+)<\/td>/g)].map((m) => [m[1], m[2]]);
  assert.deepEqual(listed, [['Customers', '1'], ['Orders', '2']]);
  assert.match(page.text, new RegExp(`"${gid.Sales}":\\["alice","bob","jo.smith"\\]`));
  assert.match(page.text, /"o\\u0027neil"/);
  assert.match(page.text, /<option value="0">--- Select group ---<\/option>/);

  const refused = await app.http.post('/admin/pageAssignOwners.php', { ownerGroup_customers: gid.Sales, csrf_token: 'nope' });
  assert.match(refused.text, /Invalid security token!/);
  assert.equal(owner('customers', '3'), undefined);

  const r = await app.http.post('/admin/pageAssignOwners.php', {
    csrf_token: csrf, ownerGroup_customers: gid.Sales, ownerMember_customers: 'Bob', ownerGroup_orders: '0',
  });
  assert.equal(r.status, 200);
  assert.match(r.text, /<div class="alert alert-info">Assigned 1 records of table 'customers' to group 'Sales' , member 'bob'\.<br><\/div>/);
  assert.deepEqual(owner('customers', '3').slice(0, 2), ['bob', gid.Sales]);
  const row = owner('customers', '3');
  assert.equal(row[2], row[3]);
  assert.deepEqual(owner('customers', '1').slice(0, 2), ['alice', gid.Sales], 'an owned record keeps its owner');
  assert.match(r.text, /<td>Orders<\/td>\s*<td class="text-right">2<\/td>/, 'a table left without a group stays listed');
  assert.doesNotMatch(r.text, /<td>Customers<\/td>/);

  // thousands of records: several statements of values, one status line with the total
  q(`INSERT INTO products (code, label) SELECT CONCAT('bulk-', seq), 'bulk' FROM seq_1_to_2500`);
  const bulk = await app.http.post('/admin/pageAssignOwners.php', { csrf_token: csrf, ownerGroup_products: gid.Empty, ownerMember_products: '' });
  assert.match(bulk.text, /Assigned 2,500 records of table 'products' to group 'Empty'\.<br>/);
  assert.equal(one(`SELECT COUNT(1) FROM membership_userrecords WHERE tableName='products' AND pkValue LIKE 'bulk-%' AND memberID IS NULL AND groupID=${gid.Empty}`), '2500');
  q(`DELETE FROM membership_userrecords WHERE tableName='products' AND pkValue LIKE 'bulk-%'`);
  q(`DELETE FROM products WHERE code LIKE 'bulk-%'`);

  // a group whose name looks like markup and an entity: text in the group list and in the status line
  const hostile = `<b>x</b> & "q" 'a' &amp;`;
  const shown = '&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &#039;a&#039; &amp;amp;';
  q(`INSERT INTO membership_groups (name, allowSignup, needsApproval) VALUES ('${esc(hostile)}', 0, 0)`);
  const hostileGroup = one(`SELECT groupID FROM membership_groups WHERE name='${esc(hostile)}'`);
  q(`INSERT INTO products (code, label) VALUES ('hostile-1', 'hostile')`);
  try {
    const listing = await admin('pageAssignOwners.php');
    assert.ok(listing.text.includes(`<option value="${hostileGroup}">${shown}</option>`));
    const assigned = await app.http.post('/admin/pageAssignOwners.php', { csrf_token: csrf, ownerGroup_products: hostileGroup, ownerMember_products: '' });
    assert.ok(assigned.text.includes(`<div class="alert alert-info">Assigned 1 records of table 'products' to group '${shown}'.<br></div>`));
    assert.doesNotMatch(assigned.text, /<b>x<\/b>/);
  } finally {
    q(`DELETE FROM membership_userrecords WHERE tableName='products' AND pkValue='hostile-1'`);
    q(`DELETE FROM products WHERE code='hostile-1'`);
    q(`DELETE FROM membership_groups WHERE groupID=${hostileGroup}`);
  }

  // the last table, to a member whose name has a quote; then all is done
  const last = await app.http.post('/admin/pageAssignOwners.php', { csrf_token: csrf, ownerGroup_orders: gid.Support, ownerMember_orders: "O'Neil" });
  assert.match(last.text, /All records in all tables have owners now\./);
  assert.doesNotMatch(last.text, /Assigned/);
  for (const id of ['3', '4']) assert.deepEqual(owner('orders', id).slice(0, 2), ["o'neil", gid.Support]);
});

test('the assignment page finds the records without ownership rows beside rows of records that are gone, and gives each one row', async () => {
  // written by SQL: products without owners, as many ownership rows of products that are gone,
  // an order owned through a row that writes its key otherwise ("07" for 7) and one without a row;
  // a product owned through a row that writes its key in other letters' case, as the collation takes it
  const lost = ['lost-1', "lost'2", 'lost 3 ', 'Žluťoučký kůň'];
  for (const code of lost) q(`INSERT INTO products (code, label) VALUES ('${esc(code)}', 'no owner')`);
  for (const code of ['gone-1', 'gone-2', 'gone-3']) addOwner('products', code, 'alice', 'Sales', 1700004000);
  q("INSERT INTO products (code, label) VALUES ('čaj', 'owned')");
  addOwner('products', 'ČAJ', 'alice', 'Sales', 1700004000);
  q(`INSERT INTO orders (id, customer, title) VALUES (7, NULL, 'seven'), (8, NULL, 'eight')`);
  addOwner('orders', '07', 'bob', 'Sales', 1700004000);
  const rowsOf = (table, pk) => one(`SELECT COUNT(1) FROM membership_userrecords r JOIN \`${table}\` t
    ON r.tableName='${table}' AND t.\`${table === 'orders' ? 'id' : 'code'}\`=r.pkValue WHERE t.\`${table === 'orders' ? 'id' : 'code'}\`='${esc(pk)}'`);
  try {
    const csrf = await token();
    const page = await admin('pageAssignOwners.php');
    const listed = [...page.text.matchAll(/<td>([^<]+)<\/td>\s*<td class="text-right">([\d,]+)<\/td>/g)].map((m) => [m[1], m[2]]);
    assert.deepEqual(listed, [['Orders', '1'], ['Products', '4']]);
    // as plain SQL counts them: the records that no ownership row of their table names
    const unowned = (table, key) => one(`SELECT COUNT(1) FROM \`${table}\` t WHERE NOT EXISTS (SELECT 1 FROM membership_userrecords r
      WHERE r.tableName='${table}' AND t.\`${key}\`=r.pkValue)`);
    assert.deepEqual(listed.map(([, n]) => n), [unowned('orders', 'id'), unowned('products', 'code')]);

    const r = await app.http.post('/admin/pageAssignOwners.php', { csrf_token: csrf, ownerGroup_products: gid.Support, ownerMember_products: 'carl' });
    assert.equal(r.status, 200);
    assert.match(r.text, /<div class="alert alert-info">Assigned 4 records of table 'products' to group 'Support' , member 'carl'\.<br><\/div>/);
    assert.match(r.text, /<td>Orders<\/td>\s*<td class="text-right">1<\/td>/);
    assert.doesNotMatch(r.text, /<td>Products<\/td>/);
    const last = await app.http.post('/admin/pageAssignOwners.php', { csrf_token: csrf, ownerGroup_orders: gid.Support, ownerMember_orders: 'carl' });
    assert.match(last.text, /All records in all tables have owners now\./);
    for (const code of lost) assert.deepEqual(owner('products', code).slice(0, 2), ['carl', gid.Support], code);
    for (const code of ['gone-1', 'gone-2', 'gone-3']) assert.deepEqual(owner('products', code).slice(0, 2), ['alice', gid.Sales], code);
    assert.deepEqual(owner('orders', '8').slice(0, 2), ['carl', gid.Support]);
    assert.equal(rowsOf('orders', '7'), '1', 'order 7 keeps its one row');
    assert.deepEqual(owner('orders', '07').slice(0, 2), ['bob', gid.Sales]);
    assert.equal(one("SELECT COUNT(1) FROM membership_userrecords WHERE tableName='orders' AND pkValue IN ('7', '8')"), '1');
    assert.deepEqual(q("SELECT pkValue, memberID FROM membership_userrecords WHERE tableName='products' AND pkValue='čaj'"), [['ČAJ', 'alice']], 'čaj keeps its one row');
  } finally {
    q(`DELETE FROM membership_userrecords WHERE (tableName='products' AND pkValue IN ('lost-1', 'lost''2', 'lost 3 ', 'Žluťoučký kůň', 'ČAJ', 'gone-1', 'gone-2', 'gone-3'))
       OR (tableName='orders' AND pkValue IN ('07', '7', '8'))`);
    q(`DELETE FROM products WHERE code IN ('lost-1', 'lost''2', 'lost 3 ', 'Žluťoučký kůň', 'čaj')`);
    q('DELETE FROM orders WHERE id IN (7, 8)');
  }
});

test('the repair page sets the owners of orders from their customers, in batch requests', async () => {
  // a customer without an ownership row: its order keeps the owner it has
  q(`INSERT INTO customers (id, name) VALUES (4, 'Delta')`);
  q(`INSERT INTO orders (id, customer, title) VALUES (6, 4, 'six')`);
  addOwner('orders', '6', 'dana', 'Support', 1700002000);

  const page = await admin('pageFixRecordOwners.php');
  assert.equal(page.status, 200);
  assert.match(page.text, /data-tn="orders"/);
  assert.doesNotMatch(page.text, /data-tn="customers"|data-tn="products"/);
  assert.match(page.text, /0 \/ 1/);
  const csrf = /id="csrf_token" name="csrf_token" value="([0-9a-f]+)"/.exec(page.text)[1];

  const batch = (form) => app.http.post('/admin/pageFixRecordOwners.php', form);
  const refusals = [
    [{ tn: 'orders', run: '0', csrf_token: 'bad' }, /Invalid security token!/],
    [{ tn: 'customers', run: '0', csrf_token: csrf }, /^Record owner is not configured for this table\.$/],
    [{ tn: "orders' OR '1'='1", run: '0', csrf_token: csrf }, /^Record owner is not configured for this table\.$/],
  ];
  for (const [form, message] of refusals) {
    const r = await batch(form);
    assert.equal(r.status, 400);
    const json = JSON.parse(r.text);
    assert.equal(json.status, 'error');
    assert.match(json.message, message);
  }

  const parentOwner = Object.fromEntries(q(`SELECT pkValue, memberID FROM membership_userrecords WHERE tableName='customers'`));
  const job = async (run) => {
    let affected = 0;
    for (let i = 0; i < 50; i++) {
      const r = await batch({ tn: 'orders', run: String(run), csrf_token: csrf });
      assert.equal(r.status, 200, r.text);
      const { status, data } = JSON.parse(r.text);
      assert.equal(status, 'success');
      assert.deepEqual(Object.keys(data), ['tn', 'progress', 'totalRecords', 'affectedRecords', 'run']);
      assert.equal(data.run, run);
      affected += data.affectedRecords;
      if (data.progress === 100) return { affected, total: data.totalRecords };
    }
    throw new Error('the job did not finish');
  };
  // one order without an ownership row and one owned by another member than its customer: the
  // database counts a row added once and a row changed twice, the job each record once
  const owned = q('SELECT id, customer FROM orders WHERE customer IS NOT NULL ORDER BY id').filter(([, customer]) => parentOwner[customer]);
  assert.ok(owned.length >= 2, 'orders whose customers have owners');
  const [[lost], [taken, takenFrom]] = owned;
  q(`DELETE FROM membership_userrecords WHERE tableName='orders' AND pkValue IN ('${lost}', '${taken}')`);
  addOwner('orders', taken, parentOwner[takenFrom] === 'dana' ? 'bob' : 'dana', 'Support', 1700003000);
  const groupOf = (m) => one(`SELECT groupID FROM membership_users WHERE memberID='${esc(m)}'`);
  const toChange = owned.map(([id, customer]) => [owner('orders', id), parentOwner[customer]])
    .filter(([have, want]) => !have || have[0] !== want || have[1] !== groupOf(want));
  const first = await job(0);
  assert.equal(first.total, 5, 'orders with a customer');
  assert.equal(first.affected, toChange.length, 'each record whose owner changed counts once');
  for (const [id, customer] of q('SELECT id, customer FROM orders WHERE customer IS NOT NULL')) {
    const expected = parentOwner[customer] ?? (id === '6' ? 'dana' : undefined);
    assert.equal(owner('orders', id)[0], expected, `order ${id}`);
    if (parentOwner[customer]) assert.equal(owner('orders', id)[1], one(`SELECT groupID FROM membership_users WHERE memberID='${parentOwner[customer]}'`));
  }
  assert.deepEqual(owner('orders', '4').slice(0, 2), ["o'neil", gid.Support], 'an order without a customer is untouched');
  assert.ok(first.affected > 0);
  assert.deepEqual(await job(1), { affected: 0, total: 5 }, 'a second job changes nothing');
});

test('the repair gives an order whose customer belongs to a deleted member that member and the group that owns the customer', async () => {
  q(`INSERT INTO customers (id, name) VALUES (5, 'Echo')`);
  q(`INSERT INTO orders (id, customer, title) VALUES (9, 5, 'nine')`);
  addOwner('customers', '5', 'gone-member', 'Sales', 1700004000);
  addOwner('orders', '9', 'dana', 'Support', 1700004000);
  assert.equal(one("SELECT COUNT(*) FROM membership_users WHERE memberID='gone-member'"), '0');
  const csrf = await token();
  for (let i = 0; i < 50; i++) {
    const r = await adminPost('pageFixRecordOwners.php', { tn: 'orders', run: '7', csrf_token: csrf });
    assert.equal(r.status, 200, r.text);
    if (JSON.parse(r.text).data.progress === 100) break;
  }
  assert.deepEqual(owner('orders', '9').slice(0, 2), ['gone-member', gid.Sales]);
});

// While a backup, a restore or another maintenance job runs, it holds the lock of the admin folder's
// .maintenance-job.lock: here a process of the test holds it, as a running job would.
test('while another maintenance job holds the lock, the owners repair, assignment, transfer and field repair are refused and change nothing', async () => {
  const work = tempFolder('dravona-records-lock-');
  const [started, go] = ['started', 'go'].map((f) => path.join(work.dir, f));
  execFileSync('mkfifo', [started, go]);
  const signal = new Promise((resolve, reject) => {
    const s = fs.createReadStream(started);
    s.once('data', resolve);
    s.once('error', reject);
  });
  const holder = spawn('flock', ['-n', path.join(app.dir, 'admin/.maintenance-job.lock'), 'sh', '-c', `echo held > '${started}'; read word < '${go}'`], { stdio: 'ignore' });
  const ended = new Promise((resolve) => holder.once('exit', resolve));
  const refusal = 'Another backup, restore or maintenance job is running now: nothing was done. Try again once it has ended.';
  const owners = () => q('SELECT recID, tableName, pkValue, memberID, groupID FROM membership_userrecords ORDER BY recID');
  const columns = () => q("SELECT COLUMN_NAME, COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'orders' ORDER BY ORDINAL_POSITION");
  try {
    await signal;
    const csrf = await token();
    q("DELETE FROM membership_userrecords WHERE tableName='orders' AND pkValue='1'");
    q("ALTER TABLE orders MODIFY title VARCHAR(99)");
    const [before, columnsBefore] = [owners(), columns()];

    const repair = await adminPost('pageFixRecordOwners.php', { tn: 'orders', run: '0', csrf_token: csrf });
    assert.deepEqual([repair.status, JSON.parse(repair.text).message], [409, refusal], 'owners repair');
    for (const [label, page, fields] of [
      ['assignment', 'pageAssignOwners.php', { csrf_token: csrf, ownerGroup_orders: gid.Support, ownerMember_orders: 'carl' }],
      ['transfer', 'pageTransferOwnership.php', { sourceGroupID: gid.Sales, sourceMemberID: 'alice', destinationGroupID: gid.Support, destinationMemberID: 'carl', moveMembers: '0', beginTransfer: '1', csrf_token: csrf }],
      ['field repair', 'pageRebuildFields.php', { all: '1', csrf_token: csrf }],
    ]) {
      const r = await adminPost(page, fields);
      assert.deepEqual([r.status, r.text], [409, refusal], label);
    }
    assert.deepEqual(owners(), before, 'no owner changed');
    assert.deepEqual(columns(), columnsBefore, 'no field repaired');
  } finally {
    fs.writeFileSync(go, 'go\n');
    await ended;
    work.remove();
  }

  // once the lock is free, the repair runs
  const csrf = await token();
  const repair = await adminPost('pageFixRecordOwners.php', { tn: 'orders', run: '0', csrf_token: csrf });
  assert.equal(repair.status, 200, repair.text);
  await adminPost('pageRebuildFields.php', { all: '1', csrf_token: csrf });
  assert.deepEqual(q("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'orders' AND COLUMN_NAME = 'title'"), [['varchar(100)']]);
});

// Runs `use(page)` in a new page of headless Chromium signed in as the administrator (one browser
// serves every test); the page raises no script error.
let browser;
async function inBrowser(use) {
  if (!browser) {
    browser = await launchBrowser();
    await shareCookies(app.http, browser.context);
  }
  const page = await browser.context.newPage();
  try {
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await use(page);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
}

test('the repair page runs its job in the browser', () => inBrowser(async (page) => {
  await page.goto(`${app.server.url}/admin/pageFixRecordOwners.php`);
  await page.click('#start');
  await page.waitForFunction(() => document.querySelector('#start').classList.contains('btn-success'));
  assert.equal((await page.textContent('#start')).trim(), 'Done.');
  assert.equal((await page.textContent('.progress-bar-runs')).trim(), '1 / 1');
  assert.equal((await page.textContent('.progress-bar-table')).trim(), 'Done.');
  assert.equal((await page.textContent('#total-records-orders')).trim(), '0');
  assert.ok(await page.$eval('#start', (b) => b.disabled));
}));

test('the record list shows a record in its dialog', () => inBrowser(async (page) => {
  await page.goto(`${app.server.url}/admin/pageViewRecords.php?tableName=customers&memberID=alice`);
  await page.click('.view-record');
  await page.waitForSelector('#view-record-modal.in');
  const frame = page.frameLocator('#view-record-iframe');
  await frame.locator('h1').waitFor();
  assert.equal(await frame.locator('h1').textContent(), 'Table: customers');
  assert.ok(!(await frame.locator('nav').isVisible()), 'the printable view hides the navigation bar');

  await page.click('#view-record-modal .close');
  await page.waitForSelector('#view-record-modal', { state: 'hidden' });
  await page.click('#reset-search');
  await page.waitForURL(/pageViewRecords\.php$/);
}));

test('the assignment page fills the member list from the chosen group', () => inBrowser(async (page) => {
  q(`INSERT INTO customers (id, name) VALUES (9, 'Unowned')`);
  try {
    await page.goto(`${app.server.url}/admin/pageAssignOwners.php`);
    const members = () => page.$$eval('select[name="ownerMember_customers"] option', (os) => os.map((o) => o.value));
    assert.deepEqual(await members(), []);
    await page.selectOption('select[name="ownerGroup_customers"]', gid.Sales);
    assert.deepEqual(await members(), ['alice', 'bob', 'jo.smith']);
    assert.equal(await page.$eval('select[name="ownerMember_customers"]', (s) => s.value), 'alice');
    await page.selectOption('select[name="ownerGroup_customers"]', gid.Empty);
    assert.deepEqual(await members(), []);
    await page.selectOption('select[name="ownerGroup_customers"]', gid.Support);
    assert.deepEqual(await members(), ['carl', 'dana', "o'neil"]);

    // the button sends the form
    await page.selectOption('select[name="ownerMember_customers"]', 'dana');
    await Promise.all([page.waitForNavigation(), page.click('[name="assignOwners"]')]);
    assert.deepEqual(owner('customers', '9').slice(0, 2), ['dana', gid.Support]);
  } finally {
    q(`DELETE FROM membership_userrecords WHERE tableName='customers' AND pkValue='9'`);
    q('DELETE FROM customers WHERE id=9');
  }
}));

test('the transfer wizard shows its steps from the values it is given', async () => {
  const step = (html, n) => new RegExp(`id="step-${n}"`).test(html);
  const first = await admin('pageTransferOwnership.php');
  assert.ok(step(first.text, 1) && !step(first.text, 2) && !step(first.text, 3) && !step(first.text, 4));
  assert.match(first.text, /Next Step/);
  assert.match(first.text, new RegExp(`<option value="${gid.Sales}"[^>]*>Sales</option>`));
  assert.doesNotMatch(first.text, new RegExp(`<option value="${gid.Empty}"`), 'a group without members is not offered');
  assert.doesNotMatch(first.text, /name="beginTransfer"/);

  const second = await admin(`pageTransferOwnership.php?sourceGroupID=${gid.Sales}`);
  assert.ok(step(second.text, 2) && !step(second.text, 3));
  assert.match(second.text, /<option value="-1"[^>]*>All members of &#039;Sales&#039;<\/option>|<option value="-1"[^>]*>All members of 'Sales'<\/option>/);
  assert.match(second.text, /This group has 3 members, and \d+ data records\./);

  const same = await admin(`pageTransferOwnership.php?sourceGroupID=${gid.Sales}&sourceMemberID=alice&destinationGroupID=${gid.Sales}`);
  assert.ok(step(same.text, 4));
  assert.match(same.text, /id="destinationMemberID"/);
  const members = /<select name="destinationMemberID"[\s\S]*?<\/select>/.exec(same.text)[0];
  assert.match(members, /<option value="bob"/);
  assert.doesNotMatch(members, /<option value="alice"/, 'the source member is not his own destination');
  assert.doesNotMatch(same.text, /id="moveMembers"/);
  assert.match(same.text, /name="beginTransfer"/);

  const other = await admin(`pageTransferOwnership.php?sourceGroupID=${gid.Sales}&sourceMemberID=alice&destinationGroupID=${gid.Support}`);
  assert.match(other.text, /id="dontMoveMembers"/);
  assert.match(other.text, /id="moveMembers"/);
  assert.match(other.text, /Move source member\(s\) and all his\/their data records to the 'Support' group\./);
  const all = await admin(`pageTransferOwnership.php?sourceGroupID=${gid.Sales}&sourceMemberID=-1&destinationGroupID=${gid.Support}`);
  assert.match(all.text, /id="dontMoveMembers"/);
  assert.doesNotMatch(all.text, /id="moveMembers"/, 'moving all members is not offered');

  // begin without a destination member and without moving: the wizard again, nothing moved
  const before = q('SELECT * FROM membership_userrecords ORDER BY recID');
  const csrf = await token();
  const none = await adminPost('pageTransferOwnership.php', { sourceGroupID: gid.Sales, sourceMemberID: 'alice', destinationGroupID: gid.Support, moveMembers: '0', beginTransfer: '1', csrf_token: csrf });
  assert.match(none.text, /id="step-1"/);
  assert.deepEqual(q('SELECT * FROM membership_userrecords ORDER BY recID'), before);
});

test('the transfer wizard moves on when a list changes', () => inBrowser(async (page) => {
  await page.goto(`${app.server.url}/admin/pageTransferOwnership.php`);
  await Promise.all([page.waitForNavigation(), page.selectOption('#sourceGroupID', gid.Sales)]);
  assert.equal(new URL(page.url()).searchParams.get('sourceGroupID'), gid.Sales);
  assert.ok(await page.isVisible('#step-2'));
  await Promise.all([page.waitForNavigation(), page.selectOption('#sourceMemberID', 'bob')]);
  assert.ok(await page.isVisible('#step-3'));
  await Promise.all([page.waitForNavigation(), page.selectOption('#destinationGroupID', gid.Sales)]);
  assert.ok(await page.isVisible('#step-4'));
  assert.ok(await page.isVisible('[name="beginTransfer"]'));
}));

test('the transfer wizard hands records over and moves members between groups', async () => {
  const csrf = await token();
  const transfer = (values, t = csrf) => adminPost('pageTransferOwnership.php', { ...values, beginTransfer: '1', csrf_token: t });
  const rows = () => q('SELECT recID, memberID, groupID FROM membership_userrecords ORDER BY recID');
  const groupOf = (m) => one(`SELECT groupID FROM membership_users WHERE memberID='${esc(m)}'`);

  const handover = { sourceGroupID: gid.Sales, sourceMemberID: 'alice', destinationGroupID: gid.Support, destinationMemberID: 'carl', moveMembers: '0' };
  const before = rows();
  for (const t of ['', 'bad']) {
    const refused = await transfer(handover, t);
    assert.match(refused.text, /Invalid security token! Please <a href="pageTransferOwnership\.php">reload the page<\/a>/);
  }
  // the wizard's own address with the right token transfers nothing
  const byAddress = await admin('pageTransferOwnership.php?' + new URLSearchParams({ ...handover, beginTransfer: '1', csrf_token: csrf }));
  assert.match(byAddress.text, /Invalid security token!/);
  for (const bad of [{ sourceMemberID: 'carl' }, { sourceMemberID: "x' OR '1'='1" }, { destinationMemberID: 'bob' }, { destinationMemberID: "carl' OR '1'='1" }]) {
    const r = await transfer({ ...handover, ...bad });
    assert.match(r.text, /<div class="alert alert-danger">Invalid (source|destination) member selected\.<\/div>/, JSON.stringify(bad));
  }
  assert.deepEqual(rows(), before);

  // one member's records to a member of another group
  const alices = one(`SELECT COUNT(1) FROM membership_userrecords WHERE memberID='alice' AND groupID=${gid.Sales}`);
  const carls = Number(one(`SELECT COUNT(1) FROM membership_userrecords WHERE memberID='carl'`));
  const r1 = await transfer(handover);
  assert.match(notice(r1.text), new RegExp(`Member 'alice' of group 'Sales' had ${alices} data records\\. These records now belong to member 'carl' of group 'Support'\\.`));
  assert.match(r1.text, new RegExp(`href= "pageTransferOwnership\\.php\\?sourceGroupID=${gid.Sales}&amp;sourceMemberID=alice&amp;destinationGroupID=${gid.Support}&amp;destinationMemberID=carl&amp;moveMembers=0"`));
  assert.equal(one(`SELECT COUNT(1) FROM membership_userrecords WHERE memberID='alice'`), '0');
  assert.equal(Number(one(`SELECT COUNT(1) FROM membership_userrecords WHERE memberID='carl' AND groupID=${gid.Support}`)), carls + Number(alices));
  assert.equal(groupOf('alice'), gid.Sales, 'the member stays in his group');

  // one member with his records into another group
  const bobs = one(`SELECT COUNT(1) FROM membership_userrecords WHERE memberID='bob'`);
  const r2 = await transfer({ sourceGroupID: gid.Sales, sourceMemberID: 'bob', destinationGroupID: gid.Support, moveMembers: '1' });
  assert.match(notice(r2.text), new RegExp(`Member 'bob' now belongs to group 'Support'\\. Data records transferred: ${bobs}\\.`));
  assert.equal(groupOf('bob'), gid.Support);
  assert.equal(one(`SELECT COUNT(1) FROM membership_userrecords WHERE memberID='bob' AND groupID<>${gid.Support}`), '0');

  // every record of a group to one member
  const supportRows = Number(one(`SELECT COUNT(1) FROM membership_userrecords WHERE groupID=${gid.Support} AND NOT (memberID <=> 'jo.smith')`));
  const r3 = await transfer({ sourceGroupID: gid.Support, sourceMemberID: '-1', destinationGroupID: gid.Sales, destinationMemberID: 'jo.smith', moveMembers: '0' });
  assert.match(notice(r3.text), new RegExp(`${supportRows} record\\(s\\) were transferred from group 'Support' to member 'jo\\.smith' of group 'Sales'`));
  assert.equal(one(`SELECT COUNT(1) FROM membership_userrecords WHERE groupID=${gid.Support}`), '0');
  assert.equal(groupOf('carl'), gid.Support, 'the members stay where they are');

  // every member of a group, with the group's records, into another group
  const salesRows = one(`SELECT COUNT(1) FROM membership_userrecords WHERE groupID=${gid.Sales}`);
  const r4 = await transfer({ sourceGroupID: gid.Sales, sourceMemberID: '-1', destinationGroupID: gid.Empty, moveMembers: '1' });
  assert.match(notice(r4.text), new RegExp(`All members of group 'Sales' now belong to 'Empty'\\. ${salesRows} data records were transferred\\.`));
  assert.equal(one(`SELECT COUNT(1) FROM membership_users WHERE groupID=${gid.Sales}`), '0');
  assert.equal(groupOf('alice'), gid.Empty);
  assert.equal(one(`SELECT COUNT(1) FROM membership_userrecords WHERE groupID=${gid.Sales}`), '0');
});
