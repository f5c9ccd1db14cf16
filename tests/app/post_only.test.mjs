// The installed example application changes nothing for an address: every action that changes data
// is taken from a POST that carries the session's token in its body, and the same request sent as a
// GET with the token in its address (as a link, an image or a history entry would hold it) leaves
// everything as it was. Sign-out goes the same way (the password reset's part is in members.test.mjs,
// beside its mail sink).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { HttpClient, launchBrowser, postSignIn, shareCookies, sql } from './support/app.mjs';
import { exampleProject, send } from './support/datalist-app.mjs';
import { admin, installedApp } from './support/server-library.mjs';

let app;
let member;
const rows = (statement) => sql(statement, app.dbName);
const value = (statement) => rows(statement)[0]?.[0];
const groupID = (name) => value(`SELECT groupID FROM membership_groups WHERE name='${name}'`);

// The form token of the session of `client`, as the page at `address` carries it.
async function tokenOf(client, address) {
  const r = await client.get(address);
  const m = /name="csrf_token" value="([0-9a-f]{32})"/.exec(r.text) ?? /csrf_token['"]?\s*[:=]\s*['"]([0-9a-f]{32})/.exec(r.text);
  if (!m) throw new Error(`${address} carries no token (${r.status}):\n${r.text.slice(0, 1000)}`);
  return m[1];
}

function newMember(name, group = 'Staff', password = `pw-${name}`, email = `${name}@example.com`) {
  rows(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) VALUES ('${name}', MD5('${password}'), '${email}', CURDATE(), ${groupID(group)}, 0, 1)`);
}

async function signedIn(name, password = `pw-${name}`) {
  const client = new HttpClient(app.server.url);
  const r = await postSignIn(client, name, password);
  assert.equal(r.status, 302, `${name} signs in`);
  assert.doesNotMatch(r.location, /loginFailed/, `${name} signs in`);
  return client;
}

before(async () => {
  app = await installedApp('orders', { projectFile: exampleProject });
  assert.equal((await app.http.get('/lang.js.php')).status, 200); // membership tables set up
  rows("INSERT INTO membership_groups (name, description, allowSignup, needsApproval, allowCSVImport) VALUES ('Staff', '', 0, 0, 1), ('Open', '', 1, 0, 0), ('Spare', '', 0, 0, 0)");
  for (const table of ['orders', 'customers', 'projects'])
    rows(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES (${groupID('Staff')}, '${table}', 1, 3, 3, 3)`);
  for (const name of ['mia', 'ban.me', 'drop.me', 'rights', 'giver', 'taker']) await newMember(name);
  rows("INSERT INTO customers (id, company) VALUES (1, 'Acme'), (2, 'Doomed'), (3, 'Owned')");
  rows(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID) VALUES
    ('customers', '1', 'mia', UNIX_TIMESTAMP(), UNIX_TIMESTAMP(), ${groupID('Staff')}),
    ('customers', '2', 'mia', UNIX_TIMESTAMP(), UNIX_TIMESTAMP(), ${groupID('Staff')}),
    ('customers', '3', 'giver', UNIX_TIMESTAMP(), UNIX_TIMESTAMP(), ${groupID('Staff')})`);
  member = await signedIn('mia');
});
after(async () => { await app?.close(); });

// Every action that changes data, from the three kinds of visitor: `fields` go in the address of a
// GET and then in the body of a POST, each time with the session's token; `probe` reads the state
// the action changes, which the GET leaves alone and the POST turns into `changed`.
const recordOf = (recID) => () => value(`SELECT COUNT(1) FROM membership_userrecords WHERE recID='${recID}'`);
const cases = [
  // table pages (the record scripts)
  { what: 'insert of a record', who: 'member', address: '/customers_view.php', fields: { insert_x: '1', company: 'Inserted Ltd' },
    probe: () => value("SELECT COUNT(1) FROM customers WHERE company='Inserted Ltd'"), changed: '1' },
  { what: 'update of a record', who: 'member', address: '/customers_view.php', fields: { update_x: '1', SelectedID: '1', company: 'Renamed' },
    probe: () => value('SELECT company FROM customers WHERE id=1'), changed: 'Renamed' },
  { what: 'delete of a record', who: 'member', address: '/customers_view.php', fields: { delete_x: '1', SelectedID: '2' },
    probe: () => value('SELECT COUNT(1) FROM customers WHERE id=2'), changed: '0' },
  // membership pages
  { what: 'sign-up', who: 'visitor', address: '/membership_signup.php', tokenPage: '/membership_signup.php',
    fields: () => ({ signUp: '1', newUsername: 'newcomer', password: 'new-pass-1', confirmPassword: 'new-pass-1', email: 'newcomer@example.com', groupID: groupID('Open') }),
    probe: () => value("SELECT COUNT(1) FROM membership_users WHERE memberID='newcomer'"), changed: '1' },
  { what: 'profile', who: 'member', address: '/membership_profile.php', tokenPage: '/membership_profile.php',
    fields: { action: 'saveProfile', email: 'mia.new@example.com', custom1: '', custom2: '', custom3: '', custom4: '' },
    probe: () => value("SELECT email FROM membership_users WHERE memberID='mia'"), changed: 'mia.new@example.com' },
  { what: 'saved filter', who: 'member', address: '/ajax-saved-filters.php', tokenPage: '/customers_view.php',
    fields: { title: 'Mine', link: 'customers_view.php?SearchString=a' },
    probe: () => value("SELECT COUNT(1) FROM information_schema.tables WHERE table_schema=DATABASE() AND table_name='dravona_saved_filters'") === '1'
      ? value("SELECT COUNT(1) FROM dravona_saved_filters WHERE title='Mine'") : '0', changed: '1' },
  // the admin area
  { what: 'new group', who: 'admin', address: '/admin/pageEditGroup.php', fields: { saveChanges: '1', groupID: '', name: 'Forged', description: 'x' },
    probe: () => value("SELECT COUNT(1) FROM membership_groups WHERE name='Forged'"), changed: '1' },
  { what: 'new member', who: 'admin', address: '/admin/pageEditMember.php',
    fields: () => ({ saveChanges: '1', oldMemberID: '', memberID: 'planted', password: 'plant-pass-1', confirmPassword: 'plant-pass-1', email: 'planted@example.com', groupID: groupID('Staff'), isApproved: '1' }),
    probe: () => value("SELECT COUNT(1) FROM membership_users WHERE memberID='planted'"), changed: '1' },
  { what: 'ownership of a record', who: 'admin', address: '/admin/pageEditOwnership.php',
    fields: { saveChanges: '1', t: 'customers', pkValue: '1', memberID: 'giver' }, headers: { 'x-requested-with': 'XMLHttpRequest' },
    probe: () => value("SELECT memberID FROM membership_userrecords WHERE tableName='customers' AND pkValue='1'"), changed: 'giver' },
  { what: 'member permissions', who: 'admin', address: '/admin/pageEditMemberPermissions.php', fields: { memberID: 'rights', saveChanges: '1', orders_view: '3' },
    probe: () => value("SELECT allowView FROM membership_userpermissions WHERE memberID='rights' AND tableName='orders'"), changed: '3' },
  { what: 'ownership transfer', who: 'admin', address: '/admin/pageTransferOwnership.php',
    fields: () => ({ sourceGroupID: groupID('Staff'), sourceMemberID: 'giver', destinationGroupID: groupID('Staff'), destinationMemberID: 'taker', moveMembers: '0', beginTransfer: '1' }),
    probe: () => value("SELECT memberID FROM membership_userrecords WHERE tableName='customers' AND pkValue='3'"), changed: 'taker' },
  { what: 'saved SQL', who: 'admin', address: '/admin/ajax-saved-sql.php', fields: { queries: '[{"name":"planted","query":"SELECT 1"}]' },
    probe: () => value("SELECT COUNT(1) FROM membership_users WHERE data LIKE '%planted%'"), changed: '1' },
  { what: 'backup', who: 'admin', address: '/admin/pageBackupRestore.php', fields: { action: 'create_backup' }, headers: { 'x-requested-with': 'XMLHttpRequest' },
    probe: () => { const dir = path.join(app.dir, 'admin/backups'); return String(fs.existsSync(dir) ? fs.readdirSync(dir).filter((f) => f.endsWith('.sql.php')).length : 0); }, changed: '1' },
  { what: 'ban of a member', who: 'admin', address: '/admin/pageChangeMemberStatus.php', fields: { memberID: 'ban.me', ban: '1' },
    probe: () => value("SELECT isBanned FROM membership_users WHERE memberID='ban.me'"), changed: '1' },
  { what: 'delete of a member', who: 'admin', address: '/admin/pageDeleteMember.php', fields: { memberID: 'drop.me' },
    probe: () => value("SELECT COUNT(1) FROM membership_users WHERE memberID='drop.me'"), changed: '0' },
  { what: 'delete of a group', who: 'admin', address: '/admin/pageDeleteGroup.php', fields: () => ({ groupID: groupID('Spare') }),
    probe: () => value("SELECT COUNT(1) FROM membership_groups WHERE name='Spare'"), changed: '0' },
  { what: 'delete of an owned record', who: 'admin', address: '/admin/pageDeleteRecord.php',
    prepare: () => { rows(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID) VALUES ('orders', '77', 'mia', 0, 0, ${groupID('Staff')})`); },
    fields: () => ({ recID: value("SELECT recID FROM membership_userrecords WHERE tableName='orders' AND pkValue='77'") }),
    probe: () => value("SELECT COUNT(1) FROM membership_userrecords WHERE tableName='orders' AND pkValue='77'"), changed: '0' },
  { what: 'maintenance mode', who: 'admin', address: '/admin/ajax-maintenance-mode.php', fields: { status: 'on' }, headers: { 'x-requested-with': 'XMLHttpRequest' },
    probe: () => String(fs.existsSync(path.join(app.dir, 'admin/.maintenance'))), changed: 'true',
    cleanUp: () => fs.rmSync(path.join(app.dir, 'admin/.maintenance'), { force: true }) },
  { what: 'two-factor sign-in of every group', who: 'admin', address: '/admin/ajax-toggle-2fa.php', fields: { enable: '0' }, headers: { 'x-requested-with': 'XMLHttpRequest' },
    // (the administrators' group left out: a session whose group comes to ask for the code is sent to
    // its step, and the administrator of these requests has none)
    prepare: () => rows("UPDATE membership_groups SET allow_2fa=1 WHERE name <> 'Admins'"),
    probe: () => value('SELECT SUM(allow_2fa) FROM membership_groups'), changed: '0' },
];

test('an action sent as a GET with the token changes nothing; the same action posted with it works', async () => {
  const clients = { admin: app.http, member, visitor: new HttpClient(app.server.url) };
  const pages = { admin: '/admin/pageEditGroup.php', member: '/customers_view.php', visitor: '/membership_signup.php' };
  const failures = [];
  for (const c of cases) {
    const client = clients[c.who];
    c.prepare?.();
    const token = await tokenOf(client, c.tokenPage ?? pages[c.who]);
    const fields = typeof c.fields === 'function' ? c.fields() : c.fields;
    const pairs = [...Object.entries(fields).map(([k, v]) => [k, String(v)]), ['csrf_token', token]];
    const before = c.probe();

    const got = await send(client, 'GET', c.address, pairs, c.headers);
    assert.ok(got.status < 500, `${c.what}: GET answered ${got.status}\n${got.text.slice(0, 500)}`);
    if (c.probe() !== before) failures.push(`${c.what}: the GET changed ${JSON.stringify(before)} into ${JSON.stringify(c.probe())}`);

    const posted = await send(client, 'POST', c.address, pairs, c.headers);
    if (c.probe() !== c.changed) failures.push(`${c.what}: the POST left ${JSON.stringify(c.probe())}, not ${JSON.stringify(c.changed)} (${posted.status}: ${posted.text.slice(0, 300)})`);
    c.cleanUp?.();
  }
  assert.deepEqual(failures, []);
});

test('no page of the admin area puts the token in an address', async () => {
  const addresses = ['/admin/pageViewMembers.php', '/admin/pageViewGroups.php', '/admin/pageViewRecords.php', '/admin/pageHome.php',
    '/admin/pageBackupRestore.php', '/admin/pageSQL.php', '/admin/pageTransferOwnership.php', '/admin/pageRebuildThumbnails.php'];
  for (const address of addresses) {
    const r = await app.http.get(address);
    assert.equal(r.status, 200, address);
    assert.doesNotMatch(r.text, /[?&]csrf_token=/, address);
    assert.doesNotMatch(r.text, /<form[^>]*method="get"[^>]*>(?:(?!<\/form>)[\s\S])*name="csrf_token"(?![^>]*disabled)/, `${address}: a GET form carries the token`);
  }
  // the row actions of the members page are small posted forms, named by their buttons
  const members = await app.http.get('/admin/pageViewMembers.php');
  const button = /<button type="submit" form="(row-action-\d+)" class="btn btn-link row-action ban-member"/.exec(members.text);
  assert.ok(button, 'the ban action is a button');
  const form = new RegExp(`<form id="${button[1]}" method="post" action="pageChangeMemberStatus\\.php" class="hidden row-action-form">(.*?)</form>`).exec(members.text);
  assert.ok(form, 'its form posts to the status page');
  assert.match(form[1], /name="ban" value="1"/);
  assert.match(form[1], /name="csrf_token" value="[0-9a-f]{32}"/);
});

test('sign-out takes a posted form with the token; an address signs nobody out', async () => {
  await newMember('leaver');
  const leaver = await signedIn('leaver');
  const signedInAs = async () => /<strong class="username">([^<]*)<\/strong>/.exec((await leaver.get('/index.php')).text)?.[1];
  assert.equal(await signedInAs(), 'leaver');

  // an image on another site, a link, or a post without the session's token: still signed in, and
  // the address offers the sign-out as a form
  const asked = await leaver.get('/index.php?signOut=1');
  assert.equal(asked.status, 200);
  assert.match(asked.text, /<div class="row" id="sign-out-confirm">[\s\S]*<form method="post" action="index\.php">[\s\S]*name="signOut" value="1"[\s\S]*name="csrf_token" value="[0-9a-f]{32}"/);
  for (const request of [
    () => leaver.get('/index.php?signOut=1&signIn=1'),
    () => leaver.post('/index.php', { signOut: '1' }),
    () => leaver.post('/index.php', { signOut: '1', csrf_token: 'f'.repeat(32) }),
  ]) {
    await request();
    assert.equal(await signedInAs(), 'leaver');
  }

  // the page frame's sign-out links post a form that its script makes on the click; no form of the
  // frame comes before the page's own (whose scripts take the first form of the page)
  const home = (await leaver.get('/index.php')).text;
  assert.match(home, /<a class="btn navbar-btn btn-default btn-lg sign-out-link" href="index\.php\?signOut=1">/);
  assert.match(home, /<a class="sign-out-link" href="index\.php\?signOut=1">/);
  assert.match(home, /Dravona\.postForm = function\(action, fields\) \{\s*var form = document\.createElement\('form'\);\s*form\.method = 'post';\s*form\.action = action;/);
  const token = /Dravona\.postForm\("index\.php", \{"signOut":"1","csrf_token":"([0-9a-f]{32})"\}\);/.exec(home)?.[1];
  assert.ok(token, 'the frame\'s sign-out script holds the token');

  const out = await leaver.post('/index.php', { signOut: '1', csrf_token: token });
  assert.equal(out.status, 302);
  assert.match(out.location, /index\.php\?signIn=1(&window_id=\w+)?$/);
  assert.equal(await signedInAs(), undefined);
  // a guest following the old link goes to the sign-in form
  const guest = await leaver.get('/index.php?signOut=1');
  assert.equal(guest.status, 302);
  assert.match(guest.location, /index\.php\?signIn=1(&window_id=\w+)?$/);
});

test('in the browser the sign-out links and the row actions post their small forms', async () => {
  newMember('clicker');
  newMember('banned.by.click');
  const browser = await launchBrowser();
  try {
    // a member signs out through the profile menu of the page frame
    await shareCookies(await signedIn('clicker'), browser.context);
    const page = await browser.context.newPage();
    await page.goto(`${app.server.url}/index.php`);
    await page.click('.profile-menu-icon');
    const [signOut] = await Promise.all([
      page.waitForRequest((r) => new URL(r.url()).pathname === '/index.php' && r.method() === 'POST'),
      page.click('.sign-out-menu-item a.sign-out-link'),
    ]);
    await page.waitForURL((u) => u.pathname === '/index.php' && u.searchParams.get('signIn') === '1');
    const sent = new URLSearchParams(signOut.postData());
    assert.equal(sent.get('signOut'), '1');
    assert.match(sent.get('csrf_token') ?? '', /^[0-9a-f]{32}$/);
    await page.locator('#username').waitFor();

    // a member deletes a record with children: the confirmation's Yes posts the delete with the token
    rows("INSERT INTO projects (code, title) VALUES ('P-click', 'Clicked away')");
    rows("INSERT INTO tasks (project, name) VALUES ('P-click', 'first'), ('P-click', 'second')");
    await browser.context.clearCookies();
    await shareCookies(await signedIn('clicker'), browser.context);
    await page.goto(`${app.server.url}/projects_view.php?SelectedID=P-click`);
    page.once('dialog', (d) => d.accept());
    await Promise.all([page.waitForNavigation(), page.click('#delete')]);
    await page.locator('.confirm-delete').waitFor();
    assert.equal(value("SELECT COUNT(1) FROM projects WHERE code='P-click'"), '1', 'nothing deleted before the confirmation');
    const [confirmed] = await Promise.all([
      page.waitForRequest((r) => new URL(r.url()).pathname === '/projects_view.php' && r.method() === 'POST'),
      page.waitForNavigation(),
      page.click('.confirm-delete'),
    ]);
    await page.getByText('The record has been deleted successfully').waitFor({ state: 'attached' });
    const deleted = Object.fromEntries(new URLSearchParams(confirmed.postData()));
    assert.match(deleted.csrf_token ?? '', /^[0-9a-f]{32}$/);
    assert.deepEqual({ ...deleted, csrf_token: 'token' }, { SelectedID: 'P-click', delete_x: '1', confirmed: '1', csrf_token: 'token' });
    assert.equal(value("SELECT COUNT(1) FROM projects WHERE code='P-click'"), '0');

    // an administrator bans a member with the row's button, then signs out with the header's button
    await browser.context.clearCookies();
    await shareCookies(await signedIn(admin.username, admin.password), browser.context);
    await page.goto(`${app.server.url}/admin/pageViewMembers.php?searchMembers=banned.by.click&searchField=1`);
    await Promise.all([page.waitForNavigation(), page.waitForRequest((r) => r.url().endsWith('/admin/pageChangeMemberStatus.php') && r.method() === 'POST'), page.click('button.ban-member')]);
    assert.equal(new URL(page.url()).pathname, '/admin/pageViewMembers.php', 'back on the list');
    await page.locator('button.unban-member').waitFor();
    assert.equal(value("SELECT isBanned FROM membership_users WHERE memberID='banned.by.click'"), '1');
    await Promise.all([page.waitForURL((u) => u.pathname === '/index.php' && u.searchParams.get('signIn') === '1'), page.click('a.sign-out-link')]);
    await page.goto(`${app.server.url}/admin/pageHome.php`);
    assert.equal(new URL(page.url()).pathname, '/index.php', 'signed out: the admin area sends the browser away');
  } finally {
    await browser.close();
  }
});
