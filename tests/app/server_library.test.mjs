// The server function library of a generated application (admin/incFunctions.php), for real: the
// application set up by its wizard on MariaDB, an owner-style page (tests/fixtures/app/pages)
// that boots through lib.php and calls the library, and a local SMTP sink for the mail.
import assert from 'node:assert/strict';
import http from 'node:http';
import { after, before, test } from 'node:test';

import { HttpClient, loadZoneTables, sql } from './support/app.mjs';
import { addGroup, addMember, admin, installedApp, runPage, startSmtpSink, tableNames } from './support/server-library.mjs';

const PAGE = 'server-library.php';

let app;
before(async () => { app = await installedApp('schema-app'); });
after(async () => { await app?.close(); });

const rows = (statement) => sql(statement, app.dbName);

test('the setup wizard creates the membership groups, the admin member and the admin group\'s permissions', async () => {
  const membershipTables = () => tableNames(app.dbName).filter((n) => n.startsWith('membership_'));
  // the wizard has set everything up before it reported success, with no further request
  for (const name of ['membership_groups', 'membership_users', 'membership_grouppermissions', 'membership_userpermissions',
    'membership_userrecords', 'membership_usersessions', 'membership_cache', 'membership_2fa_requests'])
    assert.ok(membershipTables().includes(name), `${name}: ${membershipTables()}`);

  assert.deepEqual(rows('SELECT `name`, `allowSignup`, `needsApproval` FROM `membership_groups` ORDER BY `name`'),
    [['Admins', '0', '1'], ['anonymous', '0', '0']]);
  const [member] = rows('SELECT u.`memberID`, u.`email`, g.`name`, u.`isApproved`, u.`isBanned`, u.`passMD5` FROM `membership_users` u JOIN `membership_groups` g USING(`groupID`) WHERE g.`name` = \'Admins\'');
  assert.deepEqual(member.slice(0, 5), [admin.username, admin.email, 'Admins', '1', '0']);
  assert.match(member[5], /^\$2y\$/, 'the password is kept as the wizard hashed it');
  assert.deepEqual(rows('SELECT `memberID` FROM `membership_users` u JOIN `membership_groups` g USING(`groupID`) WHERE g.`name` = \'anonymous\''),
    [['guest']]);
  assert.deepEqual(
    rows('SELECT p.`tableName`, p.`allowInsert`, p.`allowView`, p.`allowEdit`, p.`allowDelete` FROM `membership_grouppermissions` p JOIN `membership_groups` g USING(`groupID`) WHERE g.`name` = \'Admins\' ORDER BY p.`tableName`'),
    [['clients', '1', '3', '3', '3'], ['orders', '1', '3', '3', '3']]);

  // later requests, a visitor's and the administrator's, change nothing
  const before = rows('SELECT COUNT(*) FROM `membership_users`');
  assert.equal((await new HttpClient(app.server.url).get('/lang.js.php')).status, 200);
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  assert.deepEqual(rows('SELECT COUNT(*) FROM `membership_users`'), before);
});

test('get_table_fields() defines every table so that it can be created on MariaDB', async () => {
  const { json } = await runPage(app, PAGE, '?check=schema');
  const internal = ['membership_groups', 'membership_users', 'membership_userrecords', 'membership_grouppermissions',
    'membership_userpermissions', 'membership_cache', 'membership_2fa_requests', 'dravona_query_log',
    'dravona_saved_filters', 'dravona_schema_changes', 'dravona_schema_refusals', 'dravona_csv_import_jobs'];
  assert.deepEqual(Object.keys(json.tables).sort(), ['clients', 'orders', ...internal].sort());
  for (const [name, t] of Object.entries(json.tables)) {
    assert.ok(t.defined.length > 0, name);
    assert.deepEqual(t.columns, t.defined, `${name}: the live columns are the defined ones, in order`);
  }
  assert.deepEqual(json.unknown, [], 'membership_usersessions is created by its own statement');
  for (const name of internal) assert.ok(tableNames(app.dbName).includes(name), name);
});

test('makeSafe() escapes each input exactly once, so every value comes back from the database as it was', async () => {
  const cases = ["O'Brien", "O\\'Brien", 'back\\slash', '"double"', 'tab\tand\nnewline', 'nul\u0000byte',
    "' OR 1=1 -- ", '12', '3.5', 'plain', 'ünï©ødé'];
  const { json } = await runPage(app, PAGE, '?check=escaping', { form: { cases: JSON.stringify(cases) } });
  assert.equal(json.results.length, cases.length);
  for (const r of json.results) assert.equal(r.roundTrip, r.raw, `makeSafe(${JSON.stringify(r.raw)}) = ${JSON.stringify(r.safe)}`);
  const byRaw = Object.fromEntries(json.results.map((r) => [r.raw, r.safe]));
  assert.equal(byRaw["O'Brien"], "O\\'Brien");
  assert.equal(byRaw["O\\'Brien"], "O\\\\\\'Brien", 'a raw text equal to an earlier result is escaped again');
});

test('sql(), getRecord(), insert() and update() on the real database', async () => {
  const { json } = await runPage(app, PAGE, '?check=records');
  const name = 'O\'Brien \\ $x "q"';
  assert.equal(json.insert, true);
  assert.equal(json.inserted.name, name);
  assert.equal(json.update, true);
  assert.equal(json.updated.name, 'Zed');
  assert.equal(json.updated.id, json.inserted.id);
  assert.equal(json.missing, null, 'getRecord() of a missing key');
  for (const [what, ok, error] of [['insert', json.badInsert, json.badInsertError], ['update', json.badUpdate, json.badUpdateError]]) {
    assert.equal(ok, false, `${what} of an unknown column`);
    // the signed-in administrator is shown the server's error and the statement, escaped for HTML
    assert.match(error, /^Unknown column &#039;nosuchfield&#039;/, what);
    assert.match(error, /<pre class="ltr">Query:\n[A-Z]+ [^<]*nosuchfield=&#039;1&#039;[^<]*<\/pre>/, what);
  }
  assert.deepEqual(json.rows.at(-1), { id: json.inserted.id, name: 'Zed' });
  assert.equal(json.count, String(json.rows.length));
  assert.equal(json.failed, false, 'a failing statement with silentErrors answers false');
  assert.match(json.failedError, /no_such_table_here/);
});

test('slow and failing queries reach the query log, unless the caller opts out', async () => {
  const { json } = await runPage(app, PAGE, '?check=slow');
  assert.deepEqual(json, { slow: true, slowUnlogged: true, failed: false, failedUnlogged: false });
  const log = rows('SELECT `statement`, `duration`, IFNULL(`error`, \'\'), `memberID`, `uri` FROM `dravona_query_log` ORDER BY `datetime`');
  const find = (text) => log.filter((r) => r[0].includes(text));
  const [slow] = find('slept_for_the_test');
  assert.ok(slow, `slow query logged: ${JSON.stringify(log)}`);
  assert.ok(Number(slow[1]) >= 1.2, `duration ${slow[1]}`);
  assert.equal(slow[3], admin.username);
  assert.equal(slow[4], `/${PAGE}?check=slow`);
  const [failed] = find('failing_for_the_test');
  assert.ok(failed, 'failing query logged');
  assert.match(failed[2], /failing_for_the_test' doesn't exist/);
  assert.equal(failed[3], admin.username);
  assert.deepEqual(find('slept_unlogged'), []);
  assert.deepEqual(find('failing_unlogged'), []);
});

test('the connection runs in UTC whatever the application\'s zone, so no TIMESTAMP depends on the server\'s zone tables', async () => {
  // the application as generated (America/New_York), then a new connection of an application in
  // each zone: west and east of UTC, a quarter-hour offset, and UTC itself. (Offsets beyond +13:00
  // need the server's time zone tables, which a plain server lacks.)
  for (const zone of ['', 'Pacific/Pago_Pago', 'Asia/Kathmandu', 'Europe/Berlin', 'UTC']) {
    const { json } = await runPage(app, PAGE, `?check=clock${zone ? `&zone=${encodeURIComponent(zone)}` : ''}`);
    assert.equal(json.zone, zone || 'America/New_York');
    assert.equal(json.databaseOffset, 0, `${json.zone}: the connection's clock is UTC`);
  }
});

test('a TIMESTAMP of either half of the year is the moment that the application\'s clock gives it, also where the server knows the zone by name', async () => {
  // the server's time zone tables, for the application's zone (a plain server has none)
  const zone = 'America/New_York';
  loadZoneTables(zone);
  const { json } = await runPage(app, PAGE, '?check=stamps');
  assert.equal(json.zone, zone);
  assert.equal(json.sessionZone, '+00:00', 'the connection is in UTC; the application converts');
  for (const stamp of json.stamps) {
    assert.equal(stamp.read, stamp.written);
    assert.equal(stamp.moment, stamp.phpMoment, `${stamp.written}: stored as the moment PHP gives it`);
  }
});

test('mail goes out through PHPMailer to the SMTP server of the settings', async (t) => {
  const sink = await startSmtpSink();
  t.after(() => sink.close());
  const saved = await runPage(app, PAGE, '?check=mail-settings', {
    form: {
      mail_function: 'smtp', smtp_server: '127.0.0.1', smtp_port: String(sink.port), smtp_encryption: '',
      smtp_user: '', smtp_pass: '', senderEmail: 'sender@example.com', senderName: 'The Sender',
    },
  });
  assert.equal(saved.json.saved, true);

  const { json } = await runPage(app, PAGE, '?check=mail', {
    form: { to: 'someone@example.com', subject: 'Hello there', message: 'First line\nSecond line' },
  });
  assert.equal(json.sent, true, JSON.stringify(json));
  assert.equal(sink.messages.length, 1);
  const [m] = sink.messages;
  assert.equal(m.from, '<sender@example.com>');
  assert.deepEqual(m.to, ['<someone@example.com>']);
  assert.match(m.data, /^Subject: Hello there\r$/m);
  assert.match(m.data, /^To: Recipient <someone@example\.com>\r$/m);
  assert.match(m.data, /^From: The Sender <sender@example\.com>\r$/m);
  assert.match(m.data, /First line<br \/>\r?\nSecond line/);

  const refused = await runPage(app, PAGE, '?check=mail', { form: { to: 'not an address', subject: 'x', message: 'x' } });
  assert.equal(refused.json.sent, 'Invalid recipient email');
  assert.equal(sink.messages.length, 1);
});

// A GET with a Host header of the test's choosing (fetch does not let a caller set it).
function getWithHost(url, host, cookie) {
  return new Promise((resolve, reject) => {
    const req = http.get(url, { headers: { host, cookie } }, (res) => {
      let body = '';
      res.setEncoding('utf8');
      res.on('data', (d) => { body += d; });
      res.on('end', () => resolve({ status: res.statusCode, body }));
    });
    req.on('error', reject);
  });
}

test('application_url() uses the host saved at set-up, whatever Host header a request carries', async () => {
  await runPage(app, PAGE, '?check=url');
  const saved = new URL(app.server.url).host;
  for (const host of [saved, 'attacker.example', 'attacker.example:8080', 'bad host"<x>']) {
    const r = await getWithHost(`${app.server.url}/${PAGE}?check=url`, host, app.http.cookieHeader());
    assert.equal(r.status, 200, `${host}: ${r.body.slice(0, 300)}`);
    assert.equal(JSON.parse(r.body).url, `http://${saved}/page.php`, host);
  }
});

test('csrf_token(true) reads the token of a POST and of a DELETE from their bodies, never from the address', async () => {
  const { json: { token } } = await runPage(app, 'csrf-probe.php', '?token=1');
  assert.match(token, /^[0-9a-f]{32}$/);
  const cases = [
    // what, method, address query, body (form-encoded), valid
    ['a POST with the token', 'POST', '', { csrf_token: token }, true],
    ['a DELETE with the token in its body', 'DELETE', '', { csrf_token: token, title: 'x' }, true],
    ['a DELETE with another token', 'DELETE', '', { csrf_token: 'f'.repeat(32) }, false],
    ['a DELETE without a body', 'DELETE', '', undefined, false],
    ['a DELETE with the token in the address', 'DELETE', `?csrf_token=${token}`, { title: 'x' }, false],
    ['a GET with the token in the address', 'GET', `?csrf_token=${token}`, undefined, false],
    ['a PUT with the token in its body', 'PUT', '', { csrf_token: token }, false],
  ];
  const found = [];
  for (const [what, method, query, body] of cases) {
    const r = await app.http.request(method, `/csrf-probe.php${query}`, body);
    found.push([what, JSON.parse(r.text).valid]);
  }
  assert.deepEqual(found, cases.map(([what, , , , valid]) => [what, valid]));
});

test('one request that runs on as another member answers each member\'s own rights and tables', async () => {
  addMember(app, 'ann', addGroup(app, 'Client keepers', ['clients']));
  addMember(app, 'ben', addGroup(app, 'Order keepers', ['orders']));
  // a member's own row for a table overrides her group's
  rows("INSERT INTO membership_userpermissions (memberID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES ('cora', 'orders', 0, 1, 0, 0)");
  addMember(app, 'cora', addGroup(app, 'Both keepers', ['clients', 'orders']));
  // the administrator's page signs in as each one in turn, in one request
  const { json } = await runPage(app, PAGE, '?check=rights-in-turn&members=ann,ben,cora,ann');
  assert.deepEqual(json.turns, [
    { member: 'ann', rights: { clients: 3, orders: 0 }, tables: ['clients'] },
    { member: 'ben', rights: { clients: 0, orders: 3 }, tables: ['orders'] },
    { member: 'cora', rights: { clients: 3, orders: 1 }, tables: ['clients', 'orders'] },
    { member: 'ann', rights: { clients: 3, orders: 0 }, tables: ['clients'] },
  ]);
});
