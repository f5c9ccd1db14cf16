// The application's small endpoints over HTTP, on a fixture with every kind of lookup (one filtered
// by another, one with its own query, a radio-button lookup, one that follows the member's view right
// on its parent) and calculated fields: lookup options and captions, the uniqueness and login checks,
// the administrator's record tools and the calculated-field updaters, web and command line.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import { after, before, test } from 'node:test';

import { HttpClient, phpLintAll, source, sql, requireEnvironment } from './support/app.mjs';
import { send, signIn } from './support/datalist-app.mjs';
import { importToken, uploadCsv } from './support/csv-import.mjs';
import { installedApp } from './support/server-library.mjs';

const execFileAsync = promisify(execFile);
requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');
const fixture = path.join(source, 'tests/fixtures/endpoints');
const endpoints = ['ajax_combo.php', 'ajax_check_unique.php', 'ajax_check_login.php', 'ajax_admin_tools.php',
  'ajax-update-calculated-fields.php', 'cli-update-calculated-fields.php', 'import-csv.php'];

let app;
const members = {};
const rows = (statement) => sql(statement, app.dbName);
const pad = (n) => String(n).padStart(2, '0');

function seed() {
  rows("INSERT INTO `membership_groups` (`name`, `description`, `allowSignup`, `needsApproval`) VALUES ('Members', '', 0, 0), ('Readers', '', 0, 0)");
  const group = Object.fromEntries(rows('SELECT `name`, `groupID` FROM `membership_groups`'));
  for (const [name, g] of [['alice', 'Members'], ['bob', 'Readers']])
    rows(`INSERT INTO \`membership_users\` (\`memberID\`, \`passMD5\`, \`email\`, \`signupDate\`, \`groupID\`, \`isBanned\`, \`isApproved\`) VALUES ('${name}', MD5('pw-${name}'), '${name}@example.com', CURDATE(), ${group[g]}, 0, 1)`);
  // Members: everything on orders; only their own customers; all contacts, categories, countries
  const perms = { orders: [1, 3, 3, 3], customers: [0, 1, 0, 0], contacts: [1, 3, 3, 0], categories: [0, 3, 0, 0], countries: [0, 3, 0, 0], plain: [1, 3, 3, 0] };
  for (const [table, [ins, view, edit, del]] of Object.entries(perms))
    rows(`INSERT INTO \`membership_grouppermissions\` (\`groupID\`, \`tableName\`, \`allowInsert\`, \`allowView\`, \`allowEdit\`, \`allowDelete\`) VALUES (${group.Members}, '${table}', ${ins}, ${view}, ${edit}, ${del})`);
  // Readers may only view plain records
  rows(`INSERT INTO \`membership_grouppermissions\` (\`groupID\`, \`tableName\`, \`allowInsert\`, \`allowView\`, \`allowEdit\`, \`allowDelete\`) VALUES (${group.Readers}, 'plain', 0, 3, 0, 0)`);

  rows("INSERT INTO `countries` (`id`, `name`) VALUES (1, 'Norway'), (2, 'Chile')");
  const names = Array.from({ length: 57 }, (_, i) => `Customer ${pad(i + 1)}`).concat(['Acme Corp', 'Corner Shop', 'Coast Traders']);
  rows(`INSERT INTO \`customers\` (\`id\`, \`name\`, \`country\`) VALUES ${names.map((n, i) => `(${i + 1}, '${n}', ${(i % 2) + 1})`).join(', ')}`);
  rows("INSERT INTO `contacts` (`id`, `customer`, `name`) VALUES (1, 1, 'Ann'), (2, 2, 'Ben'), (3, 1, 'Cid'), (4, 10, 'Dora')");
  rows("INSERT INTO `categories` (`id`, `title`) VALUES (1, 'Hardware'), (2, 'Software')");
  rows("INSERT INTO `orders` (`id`, `code`, `customer`, `contact`, `category`) VALUES (1, 'A-1', 1, 1, 2), (2, 'A-2', 1, 3, 1), (3, 'B-1', 2, 2, 1)");
  // alice owns customers 1 to 3 and order 1
  const owned = [['customers', 1], ['customers', 2], ['customers', 3], ['orders', 1]];
  rows(`INSERT INTO \`membership_userrecords\` (\`tableName\`, \`pkValue\`, \`memberID\`, \`groupID\`, \`dateAdded\`, \`dateUpdated\`) VALUES ${owned.map(([t, id]) => `('${t}', '${id}', 'alice', ${group.Members}, 1700000000, 1700000100)`).join(', ')}`);
}

before(async () => {
  app = await installedApp('endpoints', {
    projectFile: path.join(fixture, 'endpoints.vnx'),
    prepare: (dir) => fs.copyFileSync(path.join(fixture, 'sign-out.php'), path.join(dir, 'sign-out.php')),
  });
  assert.equal((await app.http.get('/lang.js.php')).status, 200); // membership and schema set up
  seed();
  members.admin = app.http;
  for (const name of ['alice', 'bob']) members[name] = await signIn(app.server.url, name, `pw-${name}`, '/ajax_check_login.php');
  members.guest = new HttpClient(app.server.url);
});
after(async () => { await app?.close(); });

async function json(client, pathname, pairs = []) {
  const r = await send(client, 'GET', pathname, pairs);
  assert.equal(r.status, 200, r.text);
  try {
    return JSON.parse(r.text);
  } catch {
    assert.fail(`${pathname} ${JSON.stringify(pairs)} answered no JSON:\n${r.text.slice(0, 2000)}`);
  }
}
const combo = (client, pairs) => json(client, '/ajax_combo.php', pairs);
const empty = '{empty_value}';
const realResults = (r) => r.results.filter((o) => o.id !== empty && o.id !== '');

test('every endpoint passes php -l', async () => {
  assert.deepEqual(await phpLintAll(endpoints.map((f) => path.join(app.dir, f))), []);
});

// ---- lookup options ------------------------------------------------------------------------------
test('a lookup list is paged at 50 options with the empty choice first and `more`', async () => {
  const page1 = await combo(members.alice, [['t', 'orders'], ['f', 'customer']]);
  assert.deepEqual(page1.results[0], { id: empty, text: '<None>' }, 'text, which the drop-downs show as text');
  assert.equal(realResults(page1).length, 50);
  assert.equal(page1.more, true);
  assert.equal(typeof page1.elapsed, 'number');

  const page2 = await combo(members.alice, [['t', 'orders'], ['f', 'customer'], ['p', '2']]);
  assert.equal(page2.results.length, 10, 'the last 10 of 60, without the empty choice');
  assert.equal(page2.more, false);
  const all = [...realResults(page1), ...page2.results].map((o) => o.text);
  assert.equal(new Set(all).size, 60);
  assert.deepEqual(all, [...all].sort(), 'ordered by caption');

  for (const p of ['0', '-3', 'x'])
    assert.deepEqual(await combo(members.alice, [['t', 'orders'], ['f', 'customer'], ['p', p]]).then((r) => r.results.length), 51, `p=${p}`);

  // a page past any list, however far, has no options and makes no query fail
  // the query log is made with its first entry
  const failed = () => {
    try { return Number(rows("SELECT COUNT(1) FROM `dravona_query_log` WHERE `error` <> ''")[0][0]); } catch { return 0; }
  };
  const failedBefore = failed();
  for (const p of ['3', '184467440737095516', '99999999999999999999']) {
    const r = await combo(members.alice, [['t', 'orders'], ['f', 'customer'], ['p', p]]);
    assert.deepEqual(r.results, [{ id: '', text: 'No matches found!' }], `p=${p}`);
    assert.equal(r.more, false, `p=${p}`);
  }
  assert.equal(failed(), failedBefore, 'no query failed');
});

test('a search lists captions that start with the term before those that only contain it, each once', async () => {
  const r = await combo(members.alice, [['t', 'orders'], ['f', 'customer'], ['s', 'co']]);
  assert.deepEqual(realResults(r).map((o) => o.text), ['Coast Traders', 'Corner Shop', 'Acme Corp']);
});

test('a filterer narrows the options of the lookup it filters', async () => {
  const filtered = await combo(members.alice, [['t', 'orders'], ['f', 'contact'], ['filterer_customer', '1']]);
  assert.deepEqual(realResults(filtered).map((o) => o.text), ['Ann', 'Cid']);
  for (const value of ['', '0']) {
    const all = await combo(members.alice, [['t', 'orders'], ['f', 'contact'], ['filterer_customer', value]]);
    assert.equal(realResults(all).length, 4, `filterer value "${value}" adds no condition`);
  }
  // a value that tries to leave its quotes is only a value
  const hostile = await combo(members.alice, [['t', 'orders'], ['f', 'contact'], ['filterer_customer', "0' OR '1'='1"]]);
  assert.deepEqual(realResults(hostile), []);
});

test('`id` answers its one caption and `text` its key', async () => {
  assert.deepEqual((await combo(members.alice, [['t', 'orders'], ['f', 'customer'], ['id', '58']])).results, [{ id: '58', text: 'Acme Corp' }]);
  assert.deepEqual((await combo(members.alice, [['t', 'orders'], ['f', 'customer'], ['text', 'Corner Shop']])).results, [{ id: '59', text: 'Corner Shop' }]);
  assert.deepEqual((await combo(members.alice, [['t', 'orders'], ['f', 'customer'], ['text', 'Nobody']])).results, [{ id: '', text: 'No matches found!' }]);
});

test('a lookup with its own query keeps its condition and ordering under the added ones', async () => {
  const r = await combo(members.alice, [['t', 'orders'], ['f', 'big_customer'], ['s', 'acme']]);
  assert.deepEqual(realResults(r).map((o) => o.text), ['ACME CORP']);
  // its own condition leaves customer 1 out
  assert.deepEqual((await combo(members.alice, [['t', 'orders'], ['f', 'big_customer'], ['id', '1']])).results, [{ id: '', text: 'No matches found!' }]);
  assert.deepEqual((await combo(members.alice, [['t', 'orders'], ['f', 'big_customer'], ['id', '2']])).results, [{ id: '2', text: 'CUSTOMER 02' }]);
});

test('a radio-button lookup answers its option list or its chosen caption as HTML', async () => {
  const list = await send(members.alice, 'GET', '/ajax_combo.php', [['t', 'orders'], ['f', 'category'], ['id', '2'], ['o', '1']]);
  assert.match(list.text, /^<span id="category-combo-list">/);
  assert.match(list.text, /<input type="radio" name="category" id="category_1" value="2" checked> Software/);
  assert.match(list.text, /value="1"> Hardware/);

  const chosen = await send(members.alice, 'GET', '/ajax_combo.php', [['t', 'orders'], ['f', 'category'], ['id', '2'], ['o', '0']]);
  assert.equal(chosen.text, '<span class="match-text" id="category-match-text">Software</span><input type="hidden" id="category" value="2" />');

  const asJson = await combo(members.alice, [['t', 'orders'], ['f', 'category'], ['json', '1']]);
  assert.deepEqual(realResults(asJson).map((o) => o.text), ['Hardware', 'Software']);
});

test('a lookup that inherits permissions lists, and names, only the parents the member may view', async () => {
  const r = await combo(members.alice, [['t', 'orders'], ['f', 'account']]);
  assert.deepEqual(realResults(r).map((o) => o.id), ['1', '2', '3']);
  assert.deepEqual((await combo(members.alice, [['t', 'orders'], ['f', 'account'], ['id', '2']])).results, [{ id: '2', text: 'Customer 02' }]);
  // a key of another member's record gives no caption
  assert.deepEqual((await combo(members.alice, [['t', 'orders'], ['f', 'account'], ['id', '10']])).results, [{ id: '', text: 'No matches found!' }]);
  // the administrator sees them all
  assert.equal(realResults(await combo(members.admin, [['t', 'orders'], ['f', 'account']])).length, 50);
});

test('without access to the table nobody gets options or captions, also not by `id`', async () => {
  for (const [who, client] of [['guest', members.guest], ['bob', members.bob]]) {
    for (const pairs of [[], [['id', '58']], [['text', 'Acme Corp']]]) {
      const r = await combo(client, [['t', 'orders'], ['f', 'customer'], ...pairs]);
      assert.equal(r.results, undefined, `${who} ${JSON.stringify(pairs)}`);
      assert.match(r.error, /permission/);
    }
  }
  assert.deepEqual(await combo(members.alice, [['t', 'orders'], ['f', 'nope']]), { error: 'Invalid table or field.' });
  assert.deepEqual(await combo(members.alice, [['t', 'plain'], ['f', 'label']]), { error: 'Invalid table or field.' });
});

// ---- uniqueness and login ------------------------------------------------------------------------
test('the uniqueness check: a duplicate is an error, the record\'s own value is ok', async () => {
  const check = async (client, pairs) => {
    const r = await send(client, 'GET', '/ajax_check_unique.php', pairs);
    assert.equal(r.status, 200);
    assert.match(r.headers.get('content-type'), /application\/json/);
    return JSON.parse(r.text).result;
  };
  const base = [['t', 'orders'], ['f', 'code']];
  assert.equal(await check(members.alice, [...base, ['value', 'A-1']]), 'error');
  assert.equal(await check(members.alice, [...base, ['value', 'A-1'], ['id', '1']]), 'ok');
  assert.equal(await check(members.alice, [...base, ['value', 'A-1'], ['id', '2']]), 'error');
  assert.equal(await check(members.alice, [...base, ['value', 'Z-9']]), 'ok');
  assert.equal(await check(members.alice, [...base, ['value', "A-1' OR '1'='1"]]), 'ok', 'the value is compared as a value');

  const logged = () => Number(rows('SELECT COUNT(1) FROM `dravona_query_log`')[0]?.[0] ?? 0);
  let before = 0;
  try { before = logged(); } catch { before = -1; }
  const refused = [
    [['t', 'orders'], ['f', 'code`'], ['value', 'x']],
    [['t', 'orders'], ['f', 'code` = 1 OR `code'], ['value', 'x']],
    [['t', 'orders'], ['f', 'no_such_field'], ['value', 'x']],
    [['t', 'orders`'], ['f', 'code'], ['value', 'x']],
    [['t', 'membership_users'], ['f', 'memberID'], ['value', 'nobody']],
  ];
  for (const pairs of refused) assert.equal(await check(members.alice, pairs), 'error', JSON.stringify(pairs));
  if (before >= 0) assert.equal(logged(), before, 'no query failed on the way');
  // no right on the table: every value is an error
  assert.equal(await check(members.bob, [...base, ['value', 'Z-9']]), 'error');
  assert.equal(await check(members.guest, [...base, ['value', 'Z-9']]), 'error');
});

test('the uniqueness check tells nothing of fields that are neither the key nor unique', async () => {
  const check = async (client, pairs) => JSON.parse((await send(client, 'GET', '/ajax_check_unique.php', pairs)).text).result;
  // alice may view customers 1 to 3 only: whether another customer's name is held stays unknown to her
  const held = 'Customer 50';
  assert.deepEqual(rows(`SELECT \`id\` FROM \`customers\` WHERE \`name\`='${held}'`), [['50']]);
  for (const value of [held, 'Nobody has this name'])
    assert.equal(await check(members.alice, [['t', 'customers'], ['f', 'name'], ['value', value]]), 'error', value);
  // the key and the unique fields are still checked
  assert.equal(await check(members.alice, [['t', 'customers'], ['f', 'id'], ['value', '999']]), 'ok');
  assert.equal(await check(members.alice, [['t', 'customers'], ['f', 'id'], ['value', '50']]), 'error');
  assert.equal(await check(members.alice, [['t', 'orders'], ['f', 'code'], ['value', 'Z-9']]), 'ok');
});

test('the login check names the signed-in member and answers nothing after signing out', async () => {
  const carol = await signIn(app.server.url, 'alice', 'pw-alice', '/ajax_check_login.php');
  assert.equal((await send(carol, 'GET', '/ajax_check_login.php')).text, 'alice');
  assert.equal((await send(carol, 'GET', '/sign-out.php')).text, 'signed out');
  const after = await send(carol, 'GET', '/ajax_check_login.php');
  assert.equal(after.status, 200);
  assert.equal(after.text, '');
  assert.equal((await send(members.guest, 'GET', '/ajax_check_login.php')).text, '');
});

// ---- admin tools ---------------------------------------------------------------------------------
test('admin tools: the administrator gets the menu and the owner; a member gets nothing', async () => {
  const menu = await send(members.admin, 'GET', '/ajax_admin_tools.php', [['table', 'orders'], ['id', '1']]);
  assert.match(menu.text, /id="admin-tools-menu-button" class="dropdown pull-right flip invisible"/);
  assert.match(menu.text, /Show all records of this user from &quot;orders&quot; table/);

  const info = await json(members.admin, '/ajax_admin_tools.php', [['table', 'orders'], ['id', '1'], ['action', 'get_record_info']]);
  assert.equal(info.memberID, 'alice');
  assert.equal(info.group, 'Members');
  assert.ok(info.dateAdded.length > 0);
  assert.deepEqual(await json(members.admin, '/ajax_admin_tools.php', [['table', 'orders'], ['id', '3'], ['action', 'get_record_info']]), {});

  const js = await send(members.admin, 'GET', '/ajax_admin_tools.php', [['table', 'orders'], ['id', '1'], ['action', 'get_admin_tools_js']]);
  assert.match(js.headers.get('content-type'), /application\/javascript/);
  assert.match(js.text, /"memberID":"alice"/);

  // a protected operation is no action: the menu
  assert.match((await send(members.admin, 'GET', '/ajax_admin_tools.php', [['action', 'get_table']])).text, /admin-tools-menu/);

  // an owner's name and group are sent as stored, for the menu to show as text
  const hostile = `<b>x</b> & "q" 'a' &amp;`;
  rows(`INSERT INTO \`membership_groups\` (\`name\`, \`description\`, \`allowSignup\`, \`needsApproval\`) VALUES ('${hostile.replace(/'/g, "''")}', '', 0, 0)`);
  const hostileGroup = rows(`SELECT MAX(\`groupID\`) FROM \`membership_groups\``)[0][0];
  rows(`INSERT INTO \`membership_userrecords\` (\`tableName\`, \`pkValue\`, \`memberID\`, \`groupID\`, \`dateAdded\`, \`dateUpdated\`) VALUES ('orders', '2', 'bob', ${hostileGroup}, 1700000000, 1700000100)`);
  try {
    const shown = await json(members.admin, '/ajax_admin_tools.php', [['table', 'orders'], ['id', '2'], ['action', 'get_record_info']]);
    assert.equal(shown.group, hostile);
    assert.equal(shown.memberID, 'bob');
  } finally {
    rows("DELETE FROM `membership_userrecords` WHERE `tableName`='orders' AND `pkValue`='2'");
    rows(`DELETE FROM \`membership_groups\` WHERE \`groupID\`=${hostileGroup}`);
  }

  for (const client of [members.alice, members.guest]) {
    for (const action of ['', 'get_record_info', 'get_admin_tools_js']) {
      const r = await send(client, 'GET', '/ajax_admin_tools.php', [['table', 'orders'], ['id', '1'], ['action', action]]);
      assert.equal(r.status, 200);
      assert.equal(r.text, '', `action "${action}"`);
    }
  }
});

// ---- calculated fields ---------------------------------------------------------------------------
async function pageToken(client) {
  const r = await send(client, 'GET', '/import-csv.php');
  const m = /name="csrf_token" value="([0-9a-f]+)"/.exec(r.text);
  if (m) return m[1];
  const v = await send(client, 'GET', '/contacts_view.php');
  const n = /name="csrf_token" value="([0-9a-f]+)"/.exec(v.text);
  assert.ok(n, 'a page carries the token');
  return n[1];
}

test('the calculated-field endpoint stores and answers the values, and parents only when viewable', async () => {
  rows('UPDATE `contacts` SET `name_length` = NULL');
  rows('UPDATE `customers` SET `order_count` = 99');
  const token = await pageToken(members.alice);
  const post = (pairs) => send(members.alice, 'POST', '/ajax-update-calculated-fields.php', pairs).then((r) => JSON.parse(r.text));

  // contact 1 (customer 1, alice's) and contact 4 (customer 10, not hers)
  const r = await post([['table', 'contacts'], ['id[]', '1'], ['id[]', '4'], ['csrf_token', token]]);
  assert.equal(r.error, '');
  const entries = r.data.flat();
  assert.deepEqual(entries.filter((e) => e.table === 'contacts').map((e) => [e.id, e.field, String(e.value)]),
    [['1', 'name_length', '3'], ['4', 'name_length', '4']]);
  assert.deepEqual(entries.filter((e) => e.table === 'customers').map((e) => [e.id, String(e.value)]), [['1', '2']],
    'customer 1 is hers; customer 10 is recomputed but not answered');
  assert.deepEqual(rows('SELECT `id`, `name_length` FROM `contacts` WHERE `id` IN (1, 4) ORDER BY `id`'), [['1', '3'], ['4', '4']]);
  assert.deepEqual(rows('SELECT `order_count` FROM `customers` WHERE `id` = 10'), [['0']]);

  const noToken = await post([['table', 'contacts'], ['id', '1']]);
  assert.deepEqual(noToken, { data: [], error: 'Access denied or invalid parameters' });
  const badToken = await post([['table', 'contacts'], ['id', '1'], ['csrf_token', 'f'.repeat(32)]]);
  assert.equal(badToken.error, 'Access denied or invalid parameters');
  assert.deepEqual(await post([['table', 'categories'], ['id', '1'], ['csrf_token', token]]), { data: { table: 'categories' }, error: 'No fields to calculate in this table' });
  assert.deepEqual(await post([['table', 'customers'], ['id[]', '40'], ['csrf_token', token]]), { data: [], error: 'Access denied or invalid parameters' });
  assert.deepEqual(await post([['table', 'nope'], ['id', '1'], ['csrf_token', token]]), { data: [], error: 'Access denied or invalid parameters' });
});

test('in maintenance a member\'s open pages change nothing through the endpoints; the administrator\'s do', async () => {
  const flag = path.join(app.dir, 'admin/.maintenance');
  const token = await pageToken(members.alice);
  const profileToken = /name="csrf_token" value="([0-9a-f]+)"/.exec((await send(members.alice, 'GET', '/membership_profile.php')).text)[1];
  await send(members.alice, 'GET', '/ajax-saved-filters.php'); // makes the table of saved filters
  // alice may import into contacts: a job uploaded and started before the maintenance began
  rows("UPDATE `membership_users` SET `allowCSVImport` = 1 WHERE `memberID` = 'alice'");
  const contacts = () => rows('SELECT COUNT(1) FROM `contacts`')[0][0];
  const importAs = await importToken(members.alice);
  const uploaded = await uploadCsv(members.alice, { table: 'contacts', csv: 'customer,name\n1,Maintained\n', token: importAs });
  assert.equal(uploaded.status, 302, uploaded.text.slice(0, 300));
  const job = /job=([0-9a-f]{32})/.exec(uploaded.location)[1];
  const started = await send(members.alice, 'POST', '/import-csv.php', [['action', 'start'], ['job', job], ['map[customer]', 'customer'], ['map[name]', 'name'], ['mode', 'insert'], ['csrf_token', importAs]]);
  assert.equal(started.status, 302, started.text.slice(0, 300));

  rows('UPDATE `contacts` SET `name_length` = NULL WHERE `id` = 1');
  const calculated = () => rows('SELECT `name_length` FROM `contacts` WHERE `id` = 1')[0][0];
  const before = {
    calculated: calculated(), contacts: contacts(),
    filters: rows("SELECT COUNT(1) FROM `dravona_saved_filters` WHERE `username` = 'alice'")[0][0],
    email: rows("SELECT `email` FROM `membership_users` WHERE `memberID` = 'alice'")[0][0],
  };
  fs.writeFileSync(flag, '');
  try {
    const cases = [
      ['calculated fields', () => send(members.alice, 'POST', '/ajax-update-calculated-fields.php', [['table', 'contacts'], ['id', '1'], ['csrf_token', token]])],
      ['a saved filter', () => send(members.alice, 'POST', '/ajax-saved-filters.php', [['title', 'in maintenance'], ['link', 'contacts_view.php'], ['csrf_token', token]])],
      ['the profile', () => send(members.alice, 'POST', '/membership_profile.php', [['action', 'saveProfile'], ['email', 'alice.new@example.com'], ['csrf_token', profileToken]])],
      ['an import batch', () => send(members.alice, 'POST', '/import-csv.php', [['action', 'batch'], ['job', job], ['csrf_token', importAs]])],
      ['an upload', () => uploadCsv(members.alice, { table: 'contacts', csv: 'customer,name\n1,Other\n', token: importAs })],
    ];
    for (const [what, request] of cases) {
      const r = await request();
      assert.doesNotMatch(r.text, /"success":true|"done"|"data":\[\[/, what);
      assert.ok(r.status !== 302, `${what}: ${r.location}`);
    }
    assert.deepEqual({
      calculated: calculated(), contacts: contacts(),
      filters: rows("SELECT COUNT(1) FROM `dravona_saved_filters` WHERE `username` = 'alice'")[0][0],
      email: rows("SELECT `email` FROM `membership_users` WHERE `memberID` = 'alice'")[0][0],
    }, before);
    // the profile page's script shows the refusal as an error, not as saved
    const profile = await send(members.alice, 'POST', '/membership_profile.php', [['action', 'saveProfile'], ['email', 'alice.new@example.com'], ['csrf_token', profileToken]]);
    assert.equal(profile.status, 503);
    assert.match(profile.text, /^Error: /);

    // the administrator works on
    const adminToken = await pageToken(members.admin);
    const r = await send(members.admin, 'POST', '/ajax-update-calculated-fields.php', [['table', 'contacts'], ['id', '1'], ['csrf_token', adminToken]]);
    assert.equal(JSON.parse(r.text).error, '');
    assert.equal(calculated(), '3');
  } finally {
    fs.rmSync(flag, { force: true });
    rows("UPDATE `membership_users` SET `allowCSVImport` = 0 WHERE `memberID` = 'alice'");
  }
});

async function cli(...args) {
  try {
    const { stdout } = await execFileAsync('php', ['cli-update-calculated-fields.php', ...args], { cwd: app.dir });
    return stdout;
  } catch (e) {
    assert.fail(`the script failed: ${e.message}\n${e.stdout}\n${e.stderr}`);
  }
}

test('the command-line updater: -s and -l per table, in key order, and its help', async () => {
  const reset = () => rows('UPDATE `customers` SET `order_count` = 99');
  const updated = () => rows('SELECT `id` FROM `customers` WHERE `order_count` <> 99 ORDER BY `id`').map((r) => Number(r[0]));

  reset();
  assert.equal(await cli('-t', 'customers', '-s', '0', '-l', '1'), 'Processing `customers` table ... 1 updated.\n');
  assert.deepEqual(updated(), [1]);
  assert.deepEqual(rows('SELECT `order_count` FROM `customers` WHERE `id` = 1'), [['2']]);

  reset();
  await cli('-t', 'customers', '-s', '2', '-l', '3');
  assert.deepEqual(updated(), [3, 4, 5]);

  // a value per position of -t; a table without one gets the defaults (all records from the start)
  reset();
  rows('UPDATE `contacts` SET `name_length` = NULL');
  const out = await cli('-t', 'customers,contacts,categories', '-s', '58,0', '-l', '1,');
  assert.equal(out, 'Processing `customers` table ... 1 updated.\n' +
    'Processing `contacts` table ... 4 updated.\n`categories` table has no calculated fields.\n');
  assert.deepEqual(updated(), [59]);

  reset();
  assert.equal(await cli('-x', 'customers'), '`countries` table has no calculated fields.\n`customers` table excluded.\n' +
    'Processing `contacts` table ... 4 updated.\n`categories` table has no calculated fields.\n' +
    '`orders` table has no calculated fields.\n`plain` table has no calculated fields.\n`readings` table has no calculated fields.\n' +
    '`gauges` table has no calculated fields.\n');
  assert.deepEqual(updated(), []);

  for (const asked of [['-t', 'customers', '-h'], ['--help']]) {
    const help = await cli(...asked);
    assert.match(help, /^Updates calculated fields\.\n\nSupported arguments:\n/);
    assert.match(help, /php cli-update-calculated-fields\.php -s 2000 -l 1000\n {2}Updates 1000 records starting from rec# 2000 in all tables\.\n/);
    assert.ok(help.endsWith('  Updates all records of all tables as user bob.\n'));
  }
  assert.deepEqual(updated(), [], 'the help changes nothing');

  // what the script does not understand: the reason on the error output, a status that is not 0,
  // and nothing updated (status 2 with the help for a wrong command line, 1 for what is not there)
  reset();
  for (const [args, status, reason] of [
    [['-T', 'customers'], 2, /^Unknown option: -T\n\nUpdates calculated fields\./],
    [['--table=customers'], 2, /^Unknown option: --table=customers\n/],
    [['customers'], 2, /^Unknown option: customers\n/],
    [['-t'], 2, /^The option -t needs a value\.\n/],
    [['-t', 'customers', '-s', 'abc'], 2, /^-s: "abc" is not a record start \(a whole number of 0 or more\)\.\n/],
    [['-t', 'customers', '-l', '5,-1'], 2, /^-l: "-1" is not a record count/],
    [['-t', 'customers', '-u', ''], 2, /^-u: give one username\.\n/],
    [['-t', 'customers,nope'], 1, /^`nope` table not found\.\n$/],
    [['-x', 'nope,customers'], 1, /^`nope` table not found\.\n$/],
    [['-t', 'customers', '-u', 'nobody'], 1, /^-u: there is no member named "nobody"\.\n$/],
  ]) {
    const r = await execFileAsync('php', ['cli-update-calculated-fields.php', ...args], { cwd: app.dir }).then(
      (ok) => ({ code: 0, ...ok }), (e) => e);
    assert.equal(r.code, status, `${args.join(' ')}: ${r.stdout}${r.stderr}`);
    assert.equal(r.stdout, '', args.join(' '));
    assert.match(r.stderr, reason, args.join(' '));
  }
  assert.deepEqual(updated(), [], 'nothing was updated');
  // a member that exists is taken
  assert.equal(await cli('-t', 'customers', '-l', '1', '-u', 'ALICE'), 'Processing `customers` table ... 1 updated.\n');

  const web = await send(members.admin, 'GET', '/cli-update-calculated-fields.php', [['t', 'customers']]);
  assert.equal(web.text, 'this script can run only in CLI mode');
});
