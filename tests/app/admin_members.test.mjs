// The administration pages of members, for real: the member list with its search, filters and
// paging, approving, banning and deleting, the member editor, a member's special permissions and
// the mass mail with its queue, on PHP's built-in server and the test's MariaDB server, with a local
// SMTP sink for the mail and headless Chromium for the editor's script. One generated application
// (tests/fixtures/app/members-app.vnx) serves every test; the tests make the groups and members
// they need in SQL.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { HttpClient, appTimeZone, postSignIn, launchBrowser, phpLintAll, shareCookies, sql, withDatesIn } from './support/app.mjs';
import { admin, pages, startFakeSmtp, startSmtpSink, installedMembersApp, saveMemberSettings } from './support/server-library.mjs';

const PAGES = [
  'pageViewMembers.php', 'pageChangeMemberStatus.php', 'pageDeleteMember.php', 'pageEditMember.php',
  'pageEditMemberPermissions.php', 'pageMail.php', 'pageSender.php',
];
// What the pages answer, bare, to a link or form without the session's token.
const LINK_TOKEN_REFUSAL = 'Oops! Something went wrong with this page. Please go back and retry.';
const FORM_TOKEN_REFUSAL = 'Invalid security token! Please <a href="pageSettings.php">reload the page</a> and try again.';

let app;
let sink;
let q; // SQL on the application's database: rows as arrays of texts

const saveSettings = (settings) => saveMemberSettings(app, settings);

function groupID(name) {
  return q(`SELECT groupID FROM membership_groups WHERE name='${name}'`)[0][0];
}

// Adds a member in SQL (password "pass-<name>" as an old MD5 digest, which the sign-in accepts).
function addMember(name, { group = 'Staff', email = `${name}@example.com`, approved = 1, banned = 0, date = 'CURDATE()', custom1 = '', comments = '' } = {}) {
  q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved, custom1, comments)
     VALUES ('${name}', MD5('pass-${name}'), ${email === null ? 'NULL' : `'${email.replace(/'/g, "''")}'`}, ${date},
     ${groupID(group)}, ${banned}, ${approved}, '${custom1}', '${comments}')`);
}

function memberRow(name) {
  const rows = q(`SELECT memberID, groupID, isApproved, isBanned, email, custom1, comments FROM membership_users WHERE memberID='${name}'`);
  return rows[0];
}

before(async () => {
  sink = await startSmtpSink();
  app = await installedMembersApp('member-settings.php');
  q = (statement) => sql(statement, app.dbName);
  await saveSettings({
    mail_function: 'smtp', smtp_server: '127.0.0.1', smtp_port: String(sink.port), smtp_encryption: '',
    smtp_user: '', smtp_pass: '', senderEmail: 'owner@example.com', senderName: 'The Owner',
    custom1: 'Full Name', custom2: '', custom3: '', custom4: '', MySQLDateFormat: '%Y-%m-%d',
    approvalSubject: 'You are in', approvalMessage: 'Welcome aboard',
  });
  for (const name of ['Staff', 'Readers', 'Empty'])
    q(`INSERT INTO membership_groups (name, allowSignup, needsApproval) VALUES ('${name}', 0, 1)`);
});

after(async () => {
  await app?.close();
  await sink?.close();
});

function newClient() { return new HttpClient(app.server.url); }

// The table of saved filters, which the saved-filters endpoint creates on its first request.
async function ensureSavedFiltersTable() {
  const r = await app.http.get('/ajax-saved-filters.php');
  assert.equal(r.status, 200, r.text);
}

// The path and query of a redirect's absolute address on the application.
function target(location) {
  const u = new URL(location);
  assert.equal(u.host, new URL(app.server.url).host, `redirect stays on the application: ${location}`);
  return u.pathname + u.search;
}

// The path and query of an address without the browser window's id that redirects carry.
function withoutWindowId(location) {
  return target(location).replace(/[?&]window_id=[^&]*/, '').replace(/\?$/, '').replace(/\?&/, '?');
}

function csrfOf(text) {
  const m = /name="csrf_token" value="([0-9a-f]+)"/.exec(text);
  assert.ok(m, `the page carries the token:\n${text.slice(0, 3000)}`);
  return m[1];
}

// The administrator's token: the member list's action links carry it.
async function adminToken(http = app.http) {
  const r = await http.get('/admin/pageEditMember.php');
  assert.equal(r.status, 200, r.text.slice(0, 2000));
  return csrfOf(r.text);
}

// The usernames listed on a member list page, in order.
function listedMembers(html) {
  const body = /<tbody>([\s\S]*?)<\/tbody>/.exec(html)[1];
  return [...body.matchAll(/<tr class="[^"]*">\s*<td>\s*(?:<a href="pageEditMember\.php\?memberID=[^"]*">)?([^<\s][^<]*?)\s*(?:<\/a>)?\s*<\/td>/g)].map((m) => m[1]);
}

// The row actions of a member on a list page: [page, fields] of the posted form that each of the
// row's buttons sends; each form carries the session's token.
function rowActions(html, name) {
  const row = new RegExp(`<tr class="[^"]*">\\s*<td>\\s*(?:<a[^>]*>)?${name}(?:</a>)?\\s*</td>[\\s\\S]*?</tr>`).exec(html)?.[0] ?? '';
  return [...row.matchAll(/<button type="submit" form="(row-action-\d+)"/g)].map(([, id]) => {
    const form = new RegExp(`<form id="${id}" method="post" action="([^"]+)" class="hidden row-action-form">(.*?)</form>`).exec(html);
    assert.ok(form, `the form ${id}`);
    const fields = Object.fromEntries([...form[2].matchAll(/<input type="hidden" name="([^"]+)" value="([^"]*)">/g)].map((m) => [m[1], m[2]]));
    assert.match(fields.csrf_token ?? '', /^[0-9a-f]{32}$/, `${id} carries the token`);
    delete fields.csrf_token;
    return [form[1], fields];
  });
}

async function list(query = '') {
  const r = await app.http.get(`/admin/pageViewMembers.php${query}`);
  assert.equal(r.status, 200, r.text.slice(0, 3000));
  return r.text;
}

// The messages of the notifications that a page raises, as HTML.
function notifications(html) {
  return [...html.matchAll(/show_notification\((\{".*?\})\);/g)].map((m) => JSON.parse(m[1]).message);
}

function mailsTo(address) {
  return sink.messages.filter((m) => m.to.includes(`<${address}>`));
}

// ---- the generated files -----------------------------------------------------------------------

test('every member page passes php -l', async () => {
  assert.deepEqual(await phpLintAll(PAGES.map((f) => path.join(app.dir, 'admin', f))), []);
});

test('a guest and a signed-in member are refused every member page and change nothing', async () => {
  addMember('refusal', { group: 'Readers' });
  const member = newClient();
  const signIn = await postSignIn(member, 'refusal', 'pass-refusal');
  assert.equal(signIn.status, 302);
  assert.doesNotMatch(signIn.location, /loginFailed/);

  for (const client of [newClient(), member]) {
    for (const page of PAGES) {
      const r = await client.get(`/admin/${page}?memberID=refusal`);
      assert.notEqual(r.status, 200, page);
      assert.doesNotMatch(r.text, /pageEditMember\.php|csrf token/i, page);
    }
    // even with a token of its own session, nothing changes
    await client.post('/admin/pageDeleteMember.php', { memberID: 'refusal', csrf_token: 'x' });
    await client.post('/admin/pageChangeMemberStatus.php', { memberID: 'refusal', ban: '1', csrf_token: 'x' });
    await client.post('/admin/pageEditMember.php', { saveChanges: '1', oldMemberID: '', memberID: 'sneaky', password: 'x', email: 'x@example.com', groupID: groupID('Readers'), isApproved: '1' });
  }
  assert.deepEqual(memberRow('refusal').slice(0, 4), ['refusal', groupID('Readers'), '1', '0']);
  assert.equal(q(`SELECT COUNT(*) FROM membership_users WHERE memberID='sneaky'`)[0][0], '0');
});

// ---- the member list -----------------------------------------------------------------------------

describe('member list', () => {
  before(() => {
    // signed up on different days; the list shows the most recent first
    const seed = [
      ['lena', 'Staff', 1, 0, "'2024-03-01'", 'Lena Lind', 'likes_tea'],
      ['mark', 'Staff', 0, 0, "'2024-03-02'", 'Mark Moss', ''],
      ['nora', 'Readers', 1, 1, "'2024-03-03'", 'Nora North', 'likes coffee'],
      ['otto', 'Readers', 1, 0, "'2024-03-04'", 'Otto Ost', 'likesXtea'],
      ['pia', 'Readers', 0, 1, "'2024-03-05'", 'Pia <b>Park</b>', ''],
    ];
    for (const [name, group, approved, banned, date, custom1, comments] of seed)
      addMember(name, { group, approved, banned, date, custom1, comments });
  });

  test('search, group and status filters hold together; the status follows approval first', async () => {
    const cases = [
      // query, expected members (any order)
      ['?groupID=GROUP_Readers', ['nora', 'otto', 'pia', 'refusal']],
      ['?status=1', ['mark', 'pia']], // waiting approval, whatever the ban flag
      ['?status=2&groupID=GROUP_Staff', ['lena']],
      ['?status=3', ['nora']],
      ['?status=9&groupID=GROUP_Staff', ['lena', 'mark']], // an unknown status adds nothing
      ['?searchMembers=Ost&searchField=4', ['otto']],
      ['?searchMembers=likes_tea&searchField=8', ['lena', 'otto']], // "_" matches any one character
      ['?searchMembers=Ost&searchField=1', []],
      ['?searchMembers=Ost&searchField=77', ['otto']], // an unknown field searches all of them
      ['?searchMembers=tea&groupID=GROUP_Readers', ['otto']],
    ];
    for (const [query, expected] of cases) {
      const html = await list(query.replace(/GROUP_(\w+)/, (_, g) => groupID(g)));
      assert.deepEqual(listedMembers(html).sort(), [...expected].sort(), query);
    }

    const html = await list('?status=1&groupID=' + groupID('Readers'));
    // pia is banned but not approved: she waits for approval, and the approve action is offered
    assert.match(html, /<td>Waiting approval<\/td>/i);
    assert.deepEqual(rowActions(html, 'pia'), [['pageDeleteMember.php', { memberID: 'pia' }], ['pageChangeMemberStatus.php', { memberID: 'pia', approve: '1' }]]);
    // the custom field is escaped
    assert.match(html, /Pia &lt;b&gt;Park&lt;\/b&gt;/);

    const none = await list('?searchMembers=nobody-at-all&page=4');
    assert.match(none, /class="alert alert-warning"/);
    assert.deepEqual(listedMembers(none), []);
    assert.match(none, /Displaying members 1 to 0 of 0/);
    assert.doesNotMatch(none, /name="page" value="\d+" class="btn/);
  });

  test('sorting, its links and paging', async () => {
    const all = listedMembers(await list('?groupID=' + groupID('Readers')));
    assert.deepEqual(all.slice(0, 3), ['refusal', 'pia', 'otto'], 'most recent sign-up first');

    const byName = await list(`?groupID=${groupID('Readers')}&sort=0&sortDir=asc`);
    assert.deepEqual(listedMembers(byName), ['nora', 'otto', 'pia', 'refusal']);
    // the sorted column asks for the other direction, the others for ascending
    assert.match(byName, /data-sort="0" data-sortdir="desc"/);
    assert.match(byName, /data-sort="3" data-sortdir="asc"/);
    assert.match(byName, /glyphicon-sort-by-attributes"/);

    // a bad direction falls back to DESC, a bad code to the sign-up date
    assert.deepEqual(listedMembers(await list(`?groupID=${groupID('Readers')}&sort=0&sortDir=sideways`)), ['refusal', 'pia', 'otto', 'nora']);
    assert.deepEqual(listedMembers(await list(`?groupID=${groupID('Readers')}&sort=42&sortDir=ASC`)).slice(0, 2), ['nora', 'otto']);

    await saveSettings({ membersPerPage: '2' });
    try {
      const first = await list(`?groupID=${groupID('Readers')}&sort=0&sortDir=ASC`);
      assert.deepEqual(listedMembers(first), ['nora', 'otto']);
      assert.match(first, /<button type="submit" name="page" value="2"/);
      assert.match(first, /Displaying members 1 to 2 of 4/);
      const second = await list(`?groupID=${groupID('Readers')}&sort=0&sortDir=ASC&page=1&page=2`);
      assert.deepEqual(listedMembers(second), ['pia', 'refusal']);
      assert.match(second, /<button type="submit" name="page" value="1"/);

      // past the last page: the last page, with the search, the filter and the order asked for
      for (const query of [`groupID=${groupID('Readers')}&sort=0&sortDir=ASC&page=9`, `searchMembers=a&searchField=1&groupID=${groupID('Readers')}&sort=0&sortDir=ASC&page=3`]) {
        const past = await list(`?${query}`);
        const search = new URLSearchParams(query).get('searchMembers');
        assert.deepEqual(listedMembers(past), search ? ['refusal'] : ['pia', 'refusal'], query);
        assert.match(past, search ? /Displaying members 3 to 3 of 3/ : /Displaying members 3 to 4 of 4/, query);
        if (search) assert.match(past, /name="searchMembers" value="a"/, query);
      }
    } finally {
      await saveSettings({ membersPerPage: '10' });
    }
  });

  test('the guest and the super admin have no delete or status links; the delete asks first', async () => {
    const html = await list('?searchMembers=e&searchField=1&sort=0&sortDir=asc');
    const rowOf = (name) => new RegExp(`<tr class="[^"]*">\\s*<td>\\s*(?:<a[^>]*>)?${name}(?:</a>)?\\s*</td>[\\s\\S]*?</tr>`).exec(html)?.[0];
    const guest = rowOf('guest');
    assert.ok(guest, html);
    assert.match(guest, /class="text-muted"/);
    assert.doesNotMatch(guest, /pageEditMember|pageMail|pageDeleteMember|pageChangeMemberStatus/);
    assert.match(guest, /pageViewRecords\.php\?memberID=guest/);

    const lena = rowOf('lena');
    assert.deepEqual(rowActions(html, 'lena'), [['pageDeleteMember.php', { memberID: 'lena' }], ['pageChangeMemberStatus.php', { memberID: 'lena', ban: '1' }]]);
    assert.match(lena, /class="btn btn-link row-action delete-member"[^>]*onclick="return confirm\(&quot;Are you sure you want to delete user \\u0027lena\\u0027\? The records that this member owns stay, without an owner\.&quot;\);"/);
    assert.doesNotMatch(html, /csrf_token=/, 'no address carries the token');

    const adminRow = new RegExp(`<tr class="warning text-bold">[\\s\\S]*?</tr>`).exec(await list('?searchMembers=admin&searchField=1'))[0];
    assert.match(adminRow, /pageEditMember\.php\?memberID=admin/);
    assert.match(adminRow, /pageMail\.php\?memberID=admin/);
    assert.doesNotMatch(adminRow, /pageDeleteMember|pageChangeMemberStatus/);
  });
});

// ---- status and deletion -----------------------------------------------------------------------

describe('status and deletion', () => {
  test('approve, ban and unban need the token, take the first action set and return to the list page', async () => {
    addMember('quinn', { group: 'Staff', approved: 0, email: 'quinn@example.com' });
    const token = await adminToken();

    const status = (fields, headers) => app.http.post('/admin/pageChangeMemberStatus.php', fields, headers);
    for (const bad of [{}, { csrf_token: '' }, { csrf_token: '0123456789abcdef0123456789abcdef' }]) {
      const r = await status({ memberID: 'quinn', approve: '1', ...bad });
      assert.equal(r.status, 200, JSON.stringify(bad));
      assert.equal(r.text.trim(), LINK_TOKEN_REFUSAL, JSON.stringify(bad));
    }
    // the right token in an address is refused too
    assert.equal((await app.http.get(`/admin/pageChangeMemberStatus.php?memberID=quinn&approve=1&csrf_token=${token}`)).text.trim(), LINK_TOKEN_REFUSAL);
    assert.deepEqual(memberRow('quinn').slice(2, 4), ['0', '0']);

    const before = sink.messages.length;
    const referer = `${app.server.url}/admin/pageViewMembers.php?status=1&page=1`;
    const approve = await status({ memberID: 'QUINN', approve: '1', csrf_token: token }, { referer });
    assert.equal(approve.status, 302);
    assert.equal(withoutWindowId(approve.location), '/admin/pageViewMembers.php?status=1&page=1');
    assert.deepEqual(memberRow('quinn').slice(2, 4), ['1', '0']);
    assert.equal(sink.messages.length, before + 1);
    assert.equal(mailsTo('quinn@example.com').length, 1);

    // several keys: only the first of unban, approve and ban
    await status({ memberID: 'quinn', ban: '1', csrf_token: token });
    assert.deepEqual(memberRow('quinn').slice(2, 4), ['1', '1']);
    const unban = await status({ memberID: 'quinn', ban: '1', unban: '1', csrf_token: token });
    assert.deepEqual(memberRow('quinn').slice(2, 4), ['1', '0']);
    // without a referring page: the member list; a referring page elsewhere is not followed
    assert.equal(withoutWindowId(unban.location), '/admin/pageViewMembers.php');
    const elsewhere = await status({ memberID: 'quinn', csrf_token: token }, { referer: 'http://evil.example/x' });
    assert.equal(withoutWindowId(elsewhere.location), '/admin/pageViewMembers.php');
  });

  test('deleting a member removes his permissions and sign-ins and leaves his records without an owner', async () => {
    addMember('rosa', { group: 'Staff' });
    addMember('rosalind', { group: 'Staff' });
    q(`INSERT INTO membership_userpermissions (memberID, tableName, allowInsert, allowView) VALUES ('rosa', 'orders', 1, 3)`);
    q(`INSERT INTO membership_usersessions (memberID, token, agent, expiry_ts) VALUES ('rosa', 't1', 'a1', UNIX_TIMESTAMP() + 1000)`);
    q(`INSERT INTO orders (name) VALUES ('rosa order')`);
    const orderID = q(`SELECT MAX(id) FROM orders`)[0][0];
    q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID)
       VALUES ('orders', '${orderID}', 'rosa', 1, 1, ${groupID('Staff')})`);
    // an ownership row that holds the name in capitals is his too
    q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID)
       VALUES ('orders', 'rosa-upper', 'ROSA', 1, 1, ${groupID('Staff')})`);
    await ensureSavedFiltersTable();
    for (const who of ['rosa', 'rosalind'])
      q(`INSERT INTO dravona_saved_filters (username, title, link, created_at) VALUES ('${who}', 'Mine', 'orders_view.php?SearchString=${who}', NOW())`);

    const refused = await app.http.post('/admin/pageDeleteMember.php', { memberID: 'rosa', csrf_token: 'nope' });
    assert.equal(refused.text.trim(), LINK_TOKEN_REFUSAL);
    assert.ok(memberRow('rosa'));

    const token = await adminToken();
    assert.equal((await app.http.get(`/admin/pageDeleteMember.php?memberID=Rosa&csrf_token=${token}`)).text.trim(), LINK_TOKEN_REFUSAL, 'an address deletes nobody');
    assert.ok(memberRow('rosa'));
    const r = await app.http.post('/admin/pageDeleteMember.php', { memberID: 'Rosa', csrf_token: token });
    assert.equal(r.status, 302);
    assert.equal(withoutWindowId(r.location), '/admin/pageViewMembers.php');
    // the page it leads to says so, and that the records stay
    assert.match((await app.http.get(target(r.location))).text,
      /<div class="alert alert-success member-deleted window-message">The member &#039;rosa&#039; was deleted\. The records that this member owned stay, without an owner\.<\/div>/);
    assert.equal(memberRow('rosa'), undefined);
    assert.ok(memberRow('rosalind'), 'only the named member goes');
    assert.equal(q(`SELECT COUNT(*) FROM membership_userpermissions WHERE memberID='rosa'`)[0][0], '0');
    assert.equal(q(`SELECT COUNT(*) FROM membership_usersessions WHERE memberID='rosa'`)[0][0], '0');
    assert.deepEqual(q(`SELECT memberID, groupID FROM membership_userrecords WHERE tableName='orders' AND pkValue IN ('${orderID}', 'rosa-upper')`),
      [['', groupID('Staff')], ['', groupID('Staff')]]);
    q(`DELETE FROM membership_userrecords WHERE pkValue='rosa-upper'`);
    assert.equal(q(`SELECT name FROM orders WHERE id=${orderID}`)[0][0], 'rosa order');
    assert.deepEqual(q(`SELECT username FROM dravona_saved_filters WHERE username LIKE 'rosa%'`), [['rosalind']]);

    // a later member of the name starts without the deleted member's saved filters
    addMember('rosa', { group: 'Staff' });
    const later = newClient();
    const signIn = await postSignIn(later, 'rosa', 'pass-rosa');
    assert.ok(signIn.status === 302 && !/loginFailed/.test(signIn.location), signIn.location);
    assert.deepEqual(JSON.parse((await later.get('/ajax-saved-filters.php')).text), { success: true, filters: [] });
  });
});

// ---- the member editor ---------------------------------------------------------------------------

describe('member editor', () => {
  async function save(form, http = app.http) {
    const token = await adminToken(http);
    return http.post('/admin/pageEditMember.php', { saveChanges: '1', csrf_token: token, ...form });
  }

  // Signs in with the password through the user area: true when accepted.
  async function passwordWorks(name, password) {
    const r = await postSignIn(newClient(), name, password);
    return r.status === 302 && !/loginFailed/.test(r.location);
  }

  test('a new member is added with a hashed password, the approval mail and the confirmation', async () => {
    const before = sink.messages.length;
    const password = `it's a "pass" \\ $word`;
    const { result: r, dates: today } = await withDatesIn(appTimeZone(app.dir), () => save({
      oldMemberID: '', memberID: 'Sam Smith', password, confirmPassword: password, email: "sam.o'neil@example.com",
      groupID: groupID('Staff'), isApproved: '1', custom1: 'Sam <i>S</i>', custom2: 'not shown', comments: "it's me",
    }));
    assert.equal(r.status, 302, r.text.slice(0, 2000));
    // the new name goes into the address as it is (the URL parser then encodes the blank)
    assert.match(r.location, /\/admin\/pageEditMember\.php\?memberID=sam smith&new_member=1(&|$)/);
    const row = q(`SELECT memberID, email, groupID, isApproved, isBanned, custom1, custom2, comments, signupDate, passMD5 FROM membership_users WHERE memberID='sam smith'`)[0];
    assert.deepEqual(row.slice(0, 8), ['sam smith', "sam.o'neil@example.com", groupID('Staff'), '1', '0', 'Sam <i>S</i>', 'not shown', "it's me"]);
    assert.ok(today.includes(row[8]), `signed up ${row[8]}, today in the application's zone ${today}`);
    assert.match(row[9], /^\$2y\$/);
    assert.ok(await passwordWorks('sam smith', password));
    assert.equal(sink.messages.length, before + 1);

    const page = await app.http.get('/admin/pageEditMember.php?memberID=sam+smith&new_member=1');
    assert.deepEqual(notifications(page.text), ['Member <b><i>sam smith</i></b> added successfully']);
    assert.match(page.text, /value="Sam &lt;i&gt;S&lt;\/i&gt;"/);
    assert.match(page.text, /<textarea[^>]*name="comments"[^>]*>it&#039;s me<\/textarea>/);

    // a name refused by form or because it is taken; a missing token
    for (const name of ['abc', 'a@@bc', 'ab..cd', 'ab___c', 'ab  cd', 'sam smith']) {
      const refused = await save({ oldMemberID: '', memberID: name, password: 'x', email: 'x@example.com', groupID: groupID('Staff') });
      assert.equal(refused.status, 200, name);
      assert.match(notifications(refused.text).join(), name === 'sam smith' ? /^Error: This username is taken/ : /^Error: A username holds 4 to 100 characters/, name);
      assert.equal(q(`SELECT COUNT(*) FROM membership_users WHERE memberID='${name}'`)[0][0], name === 'sam smith' ? '1' : '0', name);
    }
    const noToken = await app.http.post('/admin/pageEditMember.php', { saveChanges: '1', oldMemberID: '', memberID: 'tokenless', password: 'x', email: 'x@example.com' });
    assert.deepEqual(notifications(noToken.text), [FORM_TOKEN_REFUSAL]);
    assert.equal(q(`SELECT COUNT(*) FROM membership_users WHERE memberID='tokenless'`)[0][0], '0');

    // an unapproved new member gets no mail
    const count = sink.messages.length;
    await save({ oldMemberID: '', memberID: 'waiting one', password: 'pw-1', email: 'w1@example.com', groupID: groupID('Staff') });
    assert.equal(memberRow('waiting one')[2], '0');
    assert.equal(sink.messages.length, count);
  });

  test('an existing member is renamed and moved to another group with his records and permissions', async () => {
    addMember('tom', { group: 'Staff', approved: 0, email: 'tom@example.com' });
    addMember('tomas', { group: 'Staff' });
    q(`INSERT INTO membership_userpermissions (memberID, tableName, allowView) VALUES ('tom', 'orders', 3)`);
    // (an ownership row may hold the name in capitals)
    for (const [who, id] of [['tom', 'a'], ['TOM', 'b'], ['tomas', 'c']])
      q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID) VALUES ('orders', '${id}', '${who}', 1, 1, ${groupID('Staff')})`);
    // tom's saved filter, and one that a former member of the new name left behind
    await ensureSavedFiltersTable();
    for (const [who, title] of [['tom', 'Mine'], ['thomas two', 'Left behind'], ['tomas', 'Other']])
      q(`INSERT INTO dravona_saved_filters (username, title, link, created_at) VALUES ('${who}', '${title}', 'orders_view.php', NOW())`);
    const hashBefore = q(`SELECT passMD5 FROM membership_users WHERE memberID='tom'`)[0][0];

    const before = sink.messages.length;
    const r = await save({
      oldMemberID: 'tom', memberID: 'Thomas Two', password: '', email: 'thomas@example.com',
      groupID: groupID('Readers'), isApproved: '1', custom1: 'T', comments: '',
    });
    assert.equal(r.status, 302, r.text.slice(0, 2000));
    assert.equal(withoutWindowId(r.location), '/admin/pageEditMember.php?saved=1&memberID=thomas+two');
    assert.equal(memberRow('tom'), undefined);
    assert.deepEqual(memberRow('thomas two').slice(0, 5), ['thomas two', groupID('Readers'), '1', '0', 'thomas@example.com']);
    assert.equal(q(`SELECT passMD5 FROM membership_users WHERE memberID='thomas two'`)[0][0], hashBefore, 'an empty password keeps the stored one');
    assert.deepEqual(q(`SELECT memberID FROM membership_userpermissions WHERE tableName='orders' AND allowView=3 AND memberID LIKE 'thom%'`), [['thomas two']]);
    assert.deepEqual(q(`SELECT pkValue, memberID, groupID FROM membership_userrecords WHERE pkValue IN ('a','b','c') ORDER BY pkValue`), [
      ['a', 'thomas two', groupID('Readers')], ['b', 'thomas two', groupID('Readers')], ['c', 'tomas', groupID('Staff')],
    ]);
    assert.deepEqual(q(`SELECT username, title FROM dravona_saved_filters WHERE username LIKE 'tom%' OR username LIKE 'thom%' ORDER BY username`),
      [['thomas two', 'Mine'], ['tomas', 'Other']]);
    assert.equal(sink.messages.length, before + 1, 'approved in this save: one mail');

    // a new password; saving again while approved sends no mail
    await save({ oldMemberID: 'thomas two', memberID: 'thomas two', password: 'new-pass-1', email: 'thomas@example.com', groupID: groupID('Readers'), isApproved: '1' });
    assert.ok(await passwordWorks('thomas two', 'new-pass-1'));
    assert.equal(sink.messages.length, before + 1);

    // renaming to a taken name is refused
    const taken = await save({ oldMemberID: 'thomas two', memberID: 'tomas', password: '', email: 'thomas@example.com', groupID: groupID('Readers') });
    assert.equal(taken.status, 200);
    assert.ok(memberRow('thomas two'));

    const page = await app.http.get('/admin/pageEditMember.php?memberID=Thomas+Two&saved=1');
    assert.match(page.text, /This user has special permissions that override his group permissions\./);
    assert.match(page.text, /id="special-permissions"/);
  });

  test('an address that is none is refused, for a new member and an existing one, and the stored one is kept', async () => {
    // a stored address that the editor's own page script lets through (a letter outside ASCII),
    // written in SQL as an import would, and addresses typed wrong
    addMember('jorg', { group: 'Staff', email: 'jörg@example.de' });
    const cases = ['jörg@example.de', 'pat@example', 'pat @example.com', 'two@example.com, three@example.com'];
    const found = [];
    for (const email of cases) {
      const edited = await save({ oldMemberID: 'jorg', memberID: 'jorg', password: '', email, groupID: groupID('Readers'), isApproved: '1' });
      const added = await save({ oldMemberID: '', memberID: 'new jorg', password: 'new-pass-1', confirmPassword: 'new-pass-1', email, groupID: groupID('Staff'), isApproved: '1' });
      found.push([email, edited.status, notifications(edited.text).join(), memberRow('jorg')?.slice(1, 5), added.status, notifications(added.text).join(), memberRow('new jorg')]);
    }
    const refused = 'Error: Invalid email address. Please go back and correct your email address.';
    assert.deepEqual(found, cases.map((email) => [email, 200, refused, [groupID('Staff'), '1', '0', 'jörg@example.de'], 200, refused, undefined]));
    // the mass mail's tests count the members with an address
    q("DELETE FROM membership_users WHERE memberID='jorg'");
  });

  test('the super admin keeps his name and the settings\' password and e-mail; the guest is not edited', async () => {
    const settings = JSON.parse((await app.http.post('/member-settings.php', {})).text).adminConfig;
    const hash = settings.adminPassword;
    assert.ok(hash);
    const page = await app.http.get('/admin/pageEditMember.php?memberID=admin');
    assert.match(page.text, /This is the admin member/);
    assert.doesNotMatch(page.text, /name="password"|name="memberID"|name="groupID"/);
    assert.doesNotMatch(page.text, /id="special-permissions"/, 'an Admins member has no special permissions');

    const r = await save({ oldMemberID: 'admin', memberID: 'boss', password: 'other', email: 'x@example.com', groupID: groupID('Readers'), isBanned: '1', custom1: 'The Admin' });
    assert.equal(r.status, 302);
    const row = q(`SELECT memberID, passMD5, email, isBanned, isApproved, custom1, groupID=(SELECT groupID FROM membership_groups WHERE name='Admins') FROM membership_users WHERE memberID='admin'`)[0];
    assert.deepEqual(row, ['admin', hash, 'owner@example.com', '0', '1', 'The Admin', '1']);
    assert.equal(memberRow('boss'), undefined);

    for (const query of ['?memberID=GUEST', '?oldMemberID=guest&saveChanges=1']) {
      const guest = await app.http.get(`/admin/pageEditMember.php${query}`);
      assert.equal(guest.status, 302, query);
      assert.equal(withoutWindowId(guest.location), '/admin/pageViewMembers.php');
    }
    const missing = await app.http.get('/admin/pageEditMember.php?memberID=nobody-here');
    assert.deepEqual(notifications(missing.text), ['Error: Member not found!']);
    assert.doesNotMatch(missing.text, /name="oldMemberID"/);
  });

  test('stored and typed texts are shown as text, an entity-like text as it stands', async () => {
    const hostile = `<b>x</b> & "q" 'a' &amp;`;
    const shown = '&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &#039;a&#039; &amp;amp;';
    addMember('hostile1', { email: 'hostile1@example.com' });
    q(`UPDATE membership_users SET custom1='${hostile.replace(/'/g, "''")}', comments='${hostile.replace(/'/g, "''")}' WHERE memberID='hostile1'`);

    const page = await app.http.get('/admin/pageEditMember.php?memberID=hostile1');
    assert.equal(page.status, 200, page.text.slice(0, 2000));
    assert.ok(page.text.includes(`id="custom1" value="${shown}"`), 'the custom field reads back as stored');
    assert.ok(page.text.includes(`id="comments" rows="10">${shown}</textarea>`), 'the comments read back as stored');

    const listing = await list(`?searchMembers=${encodeURIComponent(hostile)}`);
    assert.ok(listing.includes(`name="searchMembers" value="${shown}"`), 'the search box keeps the typed text');
    assert.deepEqual(listedMembers(listing), ['hostile1']);
    assert.ok(listing.includes(`<td>${shown}</td>`), 'the custom field in the list');
  });
});

// ---- special permissions ---------------------------------------------------------------------------

describe('special permissions', () => {
  test('the group\'s permissions are shown, saved as the member\'s own and reset again', async () => {
    addMember('uma', { group: 'Staff' });
    q(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES (${groupID('Staff')}, 'orders', 1, 2, 1, 0)`);

    const page = await app.http.get('/admin/pageEditMemberPermissions.php?memberID=UMA');
    assert.equal(page.status, 200, page.text.slice(0, 2000));
    assert.match(page.text, /name="memberID" value="uma"/);
    assert.match(page.text, /name="orders_insert" value="1" checked/);
    assert.match(page.text, /id="orders_view2" value="2" checked/);
    assert.match(page.text, /id="products_view0" value="0" checked/);
    assert.doesNotMatch(page.text, /<button[^>]*reset-permissions/);

    const token = csrfOf(page.text);
    const form = { memberID: 'uma', saveChanges: '1', csrf_token: token, customers_view: '3', customers_edit: '7', products_insert: '2', orders_view: '1' };
    const refused = await app.http.post('/admin/pageEditMemberPermissions.php', { ...form, csrf_token: 'bad' });
    assert.equal(refused.text.trim(), FORM_TOKEN_REFUSAL);
    assert.equal(q(`SELECT COUNT(*) FROM membership_userpermissions WHERE memberID='uma'`)[0][0], '0');

    const saved = await app.http.post('/admin/pageEditMemberPermissions.php', form);
    assert.equal(saved.status, 302);
    assert.equal(withoutWindowId(saved.location), '/admin/pageEditMemberPermissions.php?saved=1&memberID=uma');
    assert.deepEqual(q(`SELECT tableName, allowInsert, allowView, allowEdit, allowDelete FROM membership_userpermissions WHERE memberID='uma' ORDER BY tableName`), [
      ['customers', '0', '3', '0', '0'], ['orders', '0', '1', '0', '0'], ['products', '2', '0', '0', '0'], ['suppliers', '0', '0', '0', '0'],
    ]);
    const after = await app.http.get('/admin/pageEditMemberPermissions.php?saved=1&memberID=uma');
    assert.match(after.text, /<button type="submit" name="resetPermissions" value="1" class="btn btn-warning btn-lg reset-permissions">/);
    assert.match(after.text, /id="customers_view3" value="3" checked/);

    const badReset = await app.http.post('/admin/pageEditMemberPermissions.php', { memberID: 'uma', resetPermissions: '1' });
    assert.equal(badReset.text.trim(), FORM_TOKEN_REFUSAL);
    assert.equal(q(`SELECT COUNT(*) FROM membership_userpermissions WHERE memberID='uma'`)[0][0], '4');

    const reset = await app.http.post('/admin/pageEditMemberPermissions.php', { memberID: 'uma', resetPermissions: '1', csrf_token: token });
    assert.equal(withoutWindowId(reset.location), '/admin/pageEditMemberPermissions.php?reset=1&memberID=uma');
    assert.equal(q(`SELECT COUNT(*) FROM membership_userpermissions WHERE memberID='uma'`)[0][0], '0');
  });

  test('two administrators at once: a save keeps the member\'s permissions that the other changed meanwhile', async () => {
    addMember('vera', { group: 'Staff' });
    q(`INSERT INTO membership_userpermissions (memberID, tableName, allowInsert, allowView, allowEdit, allowDelete)
       VALUES ('vera', 'orders', 1, 2, 1, 0), ('vera', 'customers', 0, 0, 0, 0)`);
    addMember('deputy4', { group: 'Admins' });
    const deputy = newClient();
    assert.equal((await postSignIn(deputy, 'deputy4', 'pass-deputy4')).status, 302);
    // the form as a browser posts it: hidden boxes, ticked boxes and the checked radio buttons
    const drawnForm = async (client) => {
      const r = await client.get('/admin/pageEditMemberPermissions.php?memberID=vera');
      assert.equal(r.status, 200, r.text.slice(0, 2000));
      const form = /<form method="post" action="pageEditMemberPermissions\.php">[\s\S]*?<\/form>/.exec(r.text)[0];
      const fields = { saveChanges: '1' };
      for (const [tag] of form.matchAll(/<input\b[^>]*>/g)) {
        const name = /\sname="([^"]*)"/.exec(tag)?.[1];
        if (!name || (/type="(radio|checkbox)"/.test(tag) && !/\schecked\b/.test(tag))) continue;
        fields[name] = (/\svalue="([^"]*)"/.exec(tag)?.[1] ?? '').replace(/&quot;/g, '"').replace(/&amp;/g, '&');
      }
      return fields;
    };
    const own = () => q(`SELECT tableName, allowInsert, allowView, allowEdit, allowDelete FROM membership_userpermissions WHERE memberID='vera' AND tableName IN ('customers', 'orders') ORDER BY tableName`);
    try {
      const mine = await drawnForm(app.http);
      const theirs = await drawnForm(deputy);
      // one lets the member view all orders; the other, whose form was opened before, all customers
      assert.equal((await app.http.post('/admin/pageEditMemberPermissions.php', { ...mine, orders_view: '3' })).status, 302);
      assert.equal((await deputy.post('/admin/pageEditMemberPermissions.php', { ...theirs, customers_view: '3' })).status, 302);
      assert.deepEqual(own(), [['customers', '0', '3', '0', '0'], ['orders', '1', '3', '1', '0']]);
    } finally {
      q(`DELETE FROM membership_userpermissions WHERE memberID='vera'`);
      q(`DELETE FROM membership_users WHERE memberID IN ('vera', 'deputy4')`);
    }
  });

  test('a group name is shown as stored in the headings of the permissions and new-member pages', async () => {
    const name = 'R&D <lab> "x"';
    q(`INSERT INTO membership_groups (name, allowSignup, needsApproval) VALUES ('${name}', 0, 1)`);
    addMember('lab1', { group: name });
    const escaped = 'R&amp;D &lt;lab&gt; &quot;x&quot;';
    const permissions = await app.http.get('/admin/pageEditMemberPermissions.php?memberID=lab1');
    assert.equal(permissions.status, 200, permissions.text.slice(0, 2000));
    assert.ok(/<h1>[\s\S]*?<\/h1>/.exec(permissions.text)[0].includes(escaped), 'the permissions heading');
    const adding = await app.http.get(`/admin/pageEditMember.php?groupID=${groupID(name)}`);
    assert.ok(adding.text.includes(`to &#039;${escaped}&#039;`), 'the new-member heading');
  });

  test('the guest, the super admin, an Admins member and an unknown member end at the member list', async () => {
    addMember('vera', { group: 'Admins' });
    for (const name of ['guest', 'admin', 'vera', 'nobody-at-all', '']) {
      const r = await app.http.get(`/admin/pageEditMemberPermissions.php?memberID=${name}`);
      assert.equal(r.status, 302, name);
      assert.equal(withoutWindowId(r.location), '/admin/pageViewMembers.php', name);
    }
    const token = await adminToken();
    await app.http.post('/admin/pageEditMemberPermissions.php', { memberID: 'vera', saveChanges: '1', csrf_token: token, orders_view: '3' });
    assert.equal(q(`SELECT COUNT(*) FROM membership_userpermissions WHERE memberID='vera'`)[0][0], '0');
  });
});

// ---- mass mail ---------------------------------------------------------------------------------------

describe('mass mail', () => {
  before(() => {
    addMember('wes', { group: 'Readers', email: 'wes@example.com' });
    q(`INSERT INTO membership_groups (name) VALUES ('Mailing')`);
    for (let i = 1; i <= 6; i++) addMember(`mail${i}`, { group: 'Mailing', email: `mail${i}@example.com` });
    addMember('mailbad', { group: 'Mailing', email: 'not an address' });
  });

  // The folder of the mail queues: outside the web folder, one per application.
  const queueFolder = () => {
    const temp = execFileSync('php', ['-r', 'echo sys_get_temp_dir();'], { encoding: 'utf8' });
    return path.join(temp, `dravona-mail-queue-${crypto.createHash('md5').update(fs.realpathSync(app.dir)).digest('hex')}`);
  };
  function queueFiles() {
    const inAdmin = fs.readdirSync(path.join(app.dir, 'admin')).filter((f) => /^[0-9a-f]{17,32}\.(php|log|tmp|json)$/.test(f));
    const folder = queueFolder();
    return inAdmin.concat(fs.existsSync(folder) ? fs.readdirSync(folder) : []);
  }

  // Posts the mail form and answers the queue's name from the redirect to the sender page.
  async function queueMail(form, http = app.http) {
    const page = await http.get(form.memberID ? `/admin/pageMail.php?memberID=${form.memberID}` : `/admin/pageMail.php?groupID=${form.groupID ?? 0}&sendToAll=${form.sendToAll ?? 0}`);
    const r = await http.post('/admin/pageMail.php', { csrf_token: csrfOf(page.text), saveChanges: '1', ...form });
    assert.equal(r.status, 302, r.text.slice(0, 2000));
    const m = /^\/admin\/pageSender\.php\?queue=([0-9a-f]{32})$/.exec(withoutWindowId(r.location));
    assert.ok(m, r.location);
    return m[1];
  }

  // Drives the sender as its page's script does, batch after batch: the answers, in order.
  async function runSender(queue, http = app.http) {
    const page = await http.get(`/admin/pageSender.php?queue=${queue}`);
    assert.equal(page.status, 200);
    const token = /token = "([0-9a-f]+)"/.exec(page.text)?.[1];
    assert.ok(token, page.text.slice(0, 3000));
    const answers = [];
    for (let i = 0; i < 100; i++) {
      const r = await http.post('/admin/pageSender.php', { action: 'batch', queue, csrf_token: token });
      assert.equal(r.status, 200, r.text.slice(0, 2000));
      answers.push(JSON.parse(r.text));
      if (answers.at(-1).done) return { page, answers, token };
    }
    throw new Error('the sending does not end');
  }

  test('a mail to a group goes out as typed, in batches that the page drives, once to each address', async () => {
    const page = await app.http.get(`/admin/pageMail.php?groupID=${groupID('Mailing')}`);
    assert.equal(page.status, 200, page.text.slice(0, 2000));
    assert.match(page.text, /7 recipients/);
    assert.match(page.text, /name="showDebug"/, 'SMTP is the mail function');

    const subject = 'Price "news" $5 \\ today\ttabbed <b>bold</b>';
    const message = 'Line one\r\nx<y and I <3 you & "two" costs $x {$y}\n<script>alert(1)</script>end';
    const before = sink.messages.length;
    const queue = await queueMail({ memberID: '', groupID: groupID('Mailing'), sendToAll: '0', mailSubject: subject, mailMessage: message });
    // the queue is data outside the web folder: nothing of it in the admin folder
    assert.deepEqual(queueFiles(), [`${queue}.json`]);
    const stored = JSON.parse(fs.readFileSync(path.join(queueFolder(), `${queue}.json`), 'utf8'));
    assert.equal(stored.subject, subject);
    assert.equal(stored.message, message);
    assert.deepEqual(stored.recipients.map((r) => r.email), [1, 2, 3, 4, 5, 6].map((i) => `mail${i}@example.com`));

    const { page: sender, answers } = await runSender(queue);
    assert.match(sender.text, /id="mail-left">6</);
    assert.deepEqual(answers.map(({ sent, left, failed }) => [sent, left, failed]), [[6, 0, 0]]);
    assert.equal(answers.at(-1).log.filter((l) => /^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d -- Sending message to 'mail\d@example\.com': Ok\.$/.test(l)).length, 6);
    const sent = sink.messages.slice(before);
    assert.deepEqual(sent.map((x) => x.to[0]).sort(), [1, 2, 3, 4, 5, 6].map((i) => `<mail${i}@example.com>`).sort());
    assert.match(sent[0].data, /Subject: .*Price.*<b>bold<\/b>/);
    // the text as typed, every "<" with what follows it: in the plain part as it is, in the HTML part as text
    const plain = sent[0].data.split(/\r\n--/).find((part) => /Content-Type: text\/plain/i.test(part));
    assert.ok(plain, sent[0].data);
    assert.match(plain, /x<y and I <3 you & "two" costs \$x \{\$y\}/);
    assert.match(plain, /<script>alert\(1\)<\/script>end/);
    const html = sent[0].data.split(/\r\n--/).find((part) => /Content-Type: text\/html/i.test(part));
    assert.ok(html, sent[0].data);
    assert.match(html, /x&lt;y and I &lt;3 you &amp; (?:"|&quot;)two(?:"|&quot;)/);
    assert.match(html, /&lt;script&gt;alert\(1\)&lt;\/script&gt;end/);
    assert.doesNotMatch(html, /<script>/);
    assert.deepEqual(queueFiles(), [], 'the queue is gone');
    assert.equal(fs.existsSync(queueFolder()), false, 'and its folder with it');

    const again = await app.http.get(`/admin/pageSender.php?queue=${queue}`);
    assert.match(again.text, /class="alert alert-danger"/);
    const late = await app.http.post('/admin/pageSender.php', { action: 'batch', queue, csrf_token: /token = "([0-9a-f]+)"/.exec(sender.text)[1] });
    assert.equal(late.status, 404);
    assert.equal(sink.messages.length, before + 6);
  });

  test('banned members and members not approved get a mail to a group or to all only when ticked', async () => {
    q(`INSERT INTO membership_groups (name) VALUES ('Mixed')`);
    addMember('mixok', { group: 'Mixed' });
    addMember('mixbanned', { group: 'Mixed', banned: 1 });
    addMember('mixwaiting', { group: 'Mixed', approved: 0 });
    addMember('mixshared', { group: 'Mixed', email: 'MIXOK@example.com' });
    const page = await app.http.get(`/admin/pageMail.php?groupID=${groupID('Mixed')}`);
    assert.match(page.text, /2 recipients/);
    assert.match(page.text, /name="includeInactive"[^>]*> Also send it to the 2 banned members and members not approved yet/);

    for (const [ticked, expected] of [[false, ['mixok@example.com']], [true, ['mixbanned@example.com', 'mixok@example.com', 'mixwaiting@example.com']]]) {
      const before = sink.messages.length;
      const queue = await queueMail({ groupID: groupID('Mixed'), mailSubject: `ticked ${ticked}`, mailMessage: 'm', ...(ticked ? { includeInactive: '1' } : {}) });
      await runSender(queue);
      // two members of one address (in another case) get one mail
      assert.deepEqual(sink.messages.slice(before).map((m) => m.to[0].slice(1, -1).toLowerCase()).sort(), expected, `ticked ${ticked}`);
    }

    // a mail to one member reaches him whatever his state
    const before = sink.messages.length;
    await runSender(await queueMail({ memberID: 'mixbanned', mailSubject: 'one', mailMessage: 'm' }));
    assert.deepEqual(sink.messages.slice(before).map((m) => m.to[0]), ['<mixbanned@example.com>']);
    q(`DELETE FROM membership_users WHERE memberID LIKE 'mix%'`);
  });

  test('an address written with blanks or a line break around it gets its mail, once, as the address it is', async () => {
    // written outside the application's forms
    q(`INSERT INTO membership_groups (name) VALUES ('Edges')`);
    addMember('edgelead', { group: 'Edges', email: '  edge1@example.com' });
    addMember('edgetrail', { group: 'Edges', email: 'edge2@example.com \r\n' });
    addMember('edgesame', { group: 'Edges', email: ' EDGE1@example.com ' });
    const before = sink.messages.length;
    const queue = await queueMail({ groupID: groupID('Edges'), mailSubject: 'edges', mailMessage: 'm' });
    const { answers } = await runSender(queue);
    assert.deepEqual(answers.map(({ sent, left, failed }) => [sent, left, failed]), [[2, 0, 0]]);
    assert.deepEqual(sink.messages.slice(before).map((m) => m.to[0].toLowerCase()).sort(), ['<edge1@example.com>', '<edge2@example.com>']);
    q(`DELETE FROM membership_users WHERE memberID LIKE 'edge%'`);
  });

  test('a mail to all members and to one member; refusals leave no queue behind', async () => {
    const all = await app.http.get('/admin/pageMail.php?sendToAll=1&memberID=wes');
    const active = Number(q('SELECT COUNT(*) FROM membership_users WHERE isBanned=0 AND isApproved=1')[0][0]);
    assert.match(all.text, new RegExp(`${active - 1} recipients`));
    assert.match(all.text, /href="pageViewMembers\.php"><i class="glyphicon glyphicon-user"><\/i> All groups/i);

    const one = await app.http.get('/admin/pageMail.php?memberID=WES&simulate=1');
    assert.match(one.text, /1 recipients/);
    assert.match(one.text, /<i class="glyphicon glyphicon-user"><\/i> wes</);
    assert.match(one.text, /name="simulate" value="1"/);

    const token = csrfOf(one.text);
    const refusals = [
      [{ groupID: '0' }, /find a recipient/],
      [{ groupID: groupID('Empty') }, /find any recipients/],
      [{ memberID: 'mailbad' }, /find any recipients/],
      [{ memberID: 'wes', csrf_token: 'bad' }, /Something went wrong with this page/],
    ];
    for (const [form, message] of refusals) {
      const r = await app.http.post('/admin/pageMail.php', { csrf_token: token, saveChanges: '1', mailSubject: 's', mailMessage: 'm', ...form });
      assert.equal(r.status, 200, JSON.stringify(form));
      assert.match(notifications(r.text).join(), message, JSON.stringify(form));
      assert.deepEqual(queueFiles(), [], JSON.stringify(form));
    }

    // a trial run sends nothing and shows what would go
    const before = sink.messages.length;
    const sim = await queueMail({ memberID: 'wes', simulate: '1', mailSubject: 'hello', mailMessage: 'there <3' });
    const simRun = await runSender(sim);
    assert.match(simRun.page.text, /<pre>hello<\/pre><pre>there &lt;3<\/pre>/);
    assert.equal(simRun.answers.at(-1).sent, 1);
    assert.equal(sink.messages.length, before);
    assert.deepEqual(queueFiles(), []);

    // the debugging choice: the batch answers what the mailer said over SMTP
    const debugRun = await runSender(await queueMail({ memberID: 'wes', showDebug: '1', mailSubject: 'debug', mailMessage: 'on' }));
    assert.match(debugRun.answers.at(-1).debug, /EHLO|RCPT TO/);
    assert.match(debugRun.page.text, /<pre id="sendmail-debug" class=""/);
    const quiet = await runSender(await queueMail({ memberID: 'wes', mailSubject: 'quiet', mailMessage: 'on' }));
    assert.equal(quiet.answers.at(-1).debug, '');
    assert.match(quiet.page.text, /<pre id="sendmail-debug" class="hidden"/);

    // sending to all members: the guest has no address; banned and unapproved members are left out
    const beforeAll = sink.messages.length;
    await runSender(await queueMail({ sendToAll: '1', mailSubject: 'to all', mailMessage: 'hi all' }));
    const withAddress = new Set(q('SELECT email FROM membership_users WHERE email IS NOT NULL AND isBanned=0 AND isApproved=1')
      .filter(([e]) => /^[^@\s<>"]+@([0-9a-z-]+\.)+[0-9a-z]{2,30}$/i.test(e)).map(([e]) => e.toLowerCase()));
    assert.equal(sink.messages.length - beforeAll, withAddress.size);
  });

  test('a mail to more than 100 members carries a warning that can be closed for good', async () => {
    const rows = () => Number(q('SELECT COUNT(*) FROM membership_users WHERE isBanned=0 AND isApproved=1')[0][0]);
    const missing = 102 - rows();
    const readers = groupID('Readers');
    q(`INSERT INTO membership_users (memberID, groupID, isApproved, isBanned) VALUES ${
      Array.from({ length: missing }, (_, i) => `('bulk${String(i).padStart(3, '0')}', ${readers}, 1, 0)`).join(', ')}`);
    const many = await app.http.get('/admin/pageMail.php?sendToAll=1');
    assert.match(many.text, /101 recipients/);
    assert.match(many.text, /send_mail_to_all_users/);

    q(`DELETE FROM membership_users WHERE memberID LIKE 'bulk%' ORDER BY memberID DESC LIMIT 1`);
    const hundred = await app.http.get('/admin/pageMail.php?sendToAll=1');
    assert.match(hundred.text, /100 recipients/);
    assert.doesNotMatch(hundred.text, /send_mail_to_all_users/);
    q(`DELETE FROM membership_users WHERE memberID LIKE 'bulk%'`);
  });

  test('an address whose sending broke off is not sent again; a second sender meanwhile is turned away', async () => {
    const before = sink.messages.length;
    const queue = await queueMail({ groupID: groupID('Mailing'), mailSubject: 'resumed', mailMessage: 'm' });
    // as a batch leaves the queue when its request dies while mail2's mail goes out
    const file = path.join(queueFolder(), `${queue}.json`);
    const data = JSON.parse(fs.readFileSync(file, 'utf8'));
    data.recipients[0].state = 'sent';
    data.recipients[1].state = 'sending';
    fs.writeFileSync(file, JSON.stringify(data));

    // another request holds the queue's lock, as a batch in progress does
    const page = await app.http.get(`/admin/pageSender.php?queue=${queue}`);
    const token = /token = "([0-9a-f]+)"/.exec(page.text)[1];
    const holder = spawn('php', ['-r', '$f = fopen($argv[1], "c"); flock($f, LOCK_EX); echo "locked\n"; fgets(STDIN);', path.join(queueFolder(), `${queue}.lock`)]);
    await new Promise((resolve) => holder.stdout.once('data', resolve));
    try {
      const busy = await app.http.post('/admin/pageSender.php', { action: 'batch', queue, csrf_token: token });
      assert.equal(busy.status, 409);
      assert.match(JSON.parse(busy.text).error, /being sent by another page/);
      assert.equal(sink.messages.length, before);
    } finally {
      holder.stdin.end();
      await new Promise((resolve) => holder.once('exit', resolve));
    }

    const { answers } = await runSender(queue);
    const last = answers.at(-1);
    assert.deepEqual([last.sent, last.failed, last.left], [5, 1, 0]);
    assert.ok(last.log.some((l) => /mail2@example\.com': Failed\. -- the sending broke off/.test(l)), last.log.join('\n'));
    assert.deepEqual(sink.messages.slice(before).map((m) => m.to[0]).sort(), [3, 4, 5, 6].map((i) => `<mail${i}@example.com>`));
  });

  test('a server that greets and then stalls: each batch gives up on its address in the time every mail keeps to, and names it', async () => {
    q(`INSERT INTO membership_groups (name) VALUES ('Stalled')`);
    for (const name of ['stall1', 'stall2']) addMember(name, { group: 'Stalled' });
    const stalling = await startFakeSmtp(() => null, '220 stalling.example ESMTP');
    try {
      await saveSettings({ smtp_port: String(stalling.port) });
      const queue = await queueMail({ groupID: groupID('Stalled'), mailSubject: 'stalled', mailMessage: 'm' });
      const { answers } = await runSender(queue);
      // one address to a batch: the page hears from each one in turn
      assert.deepEqual(answers.map(({ sent, left, failed }) => [sent, left, failed]), [[0, 1, 1], [0, 0, 2]]);
      // the mail that did not go stays queued for a new try (the admin's to ask for; here it goes)
      assert.equal(answers.at(-1).kept, true);
      for (const file of [`${queue}.json`, `${queue}.lock`]) fs.rmSync(path.join(queueFolder(), file), { force: true });
      const late = `The SMTP server 127\\.0\\.0\\.1:${stalling.port} did not answer within 15 seconds\\.`;
      for (const name of ['stall1', 'stall2'])
        assert.ok(answers.at(-1).log.some((l) => new RegExp(`'${name}@example\\.com': Failed\\. -- (.|\\n)*${late}$`).test(l)), answers.at(-1).log.join('\n'));
    } finally {
      await saveSettings({ smtp_port: String(sink.port) });
      q(`DELETE FROM membership_users WHERE memberID LIKE 'stall%'`);
      await stalling.close();
    }
  });

  test('a server that refuses every mail: the mail stays queued, the end says what was not sent, and the page sends it again', async () => {
    q(`INSERT INTO membership_groups (name) VALUES ('Refused')`);
    for (const name of ['refused1', 'refused2']) addMember(name, { group: 'Refused' });
    const refusing = await startFakeSmtp((line) => {
      const verb = line.split(' ')[0].toUpperCase();
      if (verb === 'RCPT') return '550 5.1.1 No such mailbox here';
      if (verb === 'QUIT') return '221 bye';
      return verb === 'EHLO' || verb === 'HELO' ? '250 refusing.example' : '250 ok';
    });
    const browser = await launchBrowser();
    try {
      await saveSettings({ smtp_port: String(refusing.port) });
      const before = sink.messages.length;
      const queue = await queueMail({ groupID: groupID('Refused'), mailSubject: 'Grüße', mailMessage: 'Ünïcode' });
      const { answers } = await runSender(queue);
      const last = answers.at(-1);
      assert.deepEqual([last.sent, last.failed, last.left, last.kept, last.retryable], [0, 2, 0, true, 2]);
      for (const name of ['refused1', 'refused2'])
        assert.ok(last.log.some((l) => new RegExp(`'${name}@example\\.com': Failed\\. -- .*No such mailbox`, 's').test(l)), last.log.join('\n'));
      // the mail is still there, with what happened to each address
      assert.deepEqual(queueFiles().filter((f) => f.endsWith('.json')), [`${queue}.json`]);
      const stored = JSON.parse(fs.readFileSync(path.join(queueFolder(), `${queue}.json`), 'utf8'));
      assert.equal(stored.subject, 'Grüße');
      assert.deepEqual(stored.recipients.map((r) => r.state), ['failed', 'failed']);

      // the page, opened again, says so and offers to send it again; with the server taking mail, it goes
      await shareCookies(app.http, browser.context);
      const page = await browser.context.newPage();
      await page.goto(`${app.server.url}/admin/pageSender.php?queue=${queue}`);
      await page.waitForSelector('body[data-mail-state="kept"]');
      assert.equal(await page.textContent('#mail-state'), '0 sent, 2 not sent (refused or not taken by the mail server).');
      assert.match(await page.textContent('#mail-kept-text'), /^The mail was not sent to 2 of the addresses: it stays queued for them until \d{4}\D\d\d\D\d\d \d\d:\d\d:\d\d( [AP]M)?, and until then/);
      await saveSettings({ smtp_port: String(sink.port) });
      await page.click('#mail-retry');
      await page.waitForSelector('body[data-mail-state="done"]');
      assert.deepEqual(await Promise.all(['mail-sent', 'mail-left', 'mail-failed'].map((id) => page.textContent(`#${id}`))), ['2', '0', '0']);
      assert.equal(await page.textContent('#mail-state'), '2 sent, 0 not sent (refused or not taken by the mail server).');
      assert.ok(await page.locator('#mail-kept').evaluate((e) => e.classList.contains('hidden')));
      assert.deepEqual(sink.messages.slice(before).map((m) => m.to[0]).sort(), ['<refused1@example.com>', '<refused2@example.com>']);
      // the queue is gone now, and the folder of the queues with it
      assert.deepEqual(queueFiles(), []);
      assert.equal(fs.existsSync(queueFolder()), false);
    } finally {
      await browser.close();
      await saveSettings({ smtp_port: String(sink.port) });
      q(`DELETE FROM membership_users WHERE memberID LIKE 'refused%'`);
      await refusing.close();
    }
  });

  // Queues that nobody sent from for a week go when the next mail is queued; one kept for a new try
  // too, and its page says until when it stays, so that the administrator is not offered what is gone.
  test('a queue kept for a new try says until when it stays, stays until then and goes after', async () => {
    const refusing = await startFakeSmtp((line) => {
      const verb = line.split(' ')[0].toUpperCase();
      if (verb === 'RCPT') return '550 5.1.1 No such mailbox here';
      if (verb === 'QUIT') return '221 bye';
      return verb === 'EHLO' || verb === 'HELO' ? '250 refusing.example' : '250 ok';
    });
    try {
      await saveSettings({ smtp_port: String(refusing.port) });
      const queue = await queueMail({ memberID: 'wes', mailSubject: 'kept', mailMessage: 'm' });
      assert.equal((await runSender(queue)).answers.at(-1).kept, true);
      await saveSettings({ smtp_port: String(sink.port) });
      const file = path.join(queueFolder(), `${queue}.json`);

      // last written six days ago, at 10:20:30 (the application's clock is UTC)
      const written = new Date(Date.now() - 6 * 86400e3);
      written.setUTCHours(10, 20, 30, 0);
      fs.utimesSync(file, written, written);
      await runSender(await queueMail({ memberID: 'wes', mailSubject: 'next', mailMessage: 'm' }));
      assert.ok(fs.existsSync(file), 'kept for a week');
      const until = new Date(written.getTime() + 7 * 86400e3);
      const [y, m, d] = [until.getUTCFullYear(), until.getUTCMonth() + 1, until.getUTCDate()].map((n) => String(n).padStart(2, '0'));
      const last = (await runSender(queue)).answers.at(-1);
      assert.deepEqual([last.kept, last.retryable], [true, 1]);
      assert.match(last.keptUntil, new RegExp(`^${y}\\D${m}\\D${d} 10:20:30( AM)?$`));

      // untouched for more than a week: the next mail queued takes it away, with its lock
      const stale = new Date(Date.now() - 8 * 86400e3);
      fs.utimesSync(file, stale, stale);
      fs.utimesSync(path.join(queueFolder(), `${queue}.lock`), stale, stale);
      await runSender(await queueMail({ memberID: 'wes', mailSubject: 'after', mailMessage: 'm' }));
      assert.deepEqual(queueFiles(), []);
    } finally {
      await saveSettings({ smtp_port: String(sink.port) });
      await refusing.close();
    }
  });

  test('the sender refuses bad queue names, a queue that is no queue, and a post without its token', async () => {
    const folder = queueFolder();
    // as the application makes it: closed to other users
    fs.mkdirSync(folder, { recursive: true, mode: 0o700 });
    const name = 'abcdef0123456789abcdef0123456789';
    fs.writeFileSync(path.join(folder, `${name}.json`), JSON.stringify({ subject: 's', recipients: [{ email: 'x@example.com', state: 'pending' }] }));
    // a queue of the former kind, a script in the admin folder, is never run
    const script = 'abcdef0123456789a';
    fs.writeFileSync(path.join(app.dir, 'admin', `${script}.php`), "<?php\n\t$to[] = 'x@example.com';\n\t$mailSubject = \"s\";\n\t$mailMessage = \"m\";\n?>");
    const before = sink.messages.length;
    try {
      for (const queue of ['abcdef0123456789', 'abcdef0123456789abcdef0123456789a', '../config', 'abcdef012345678zzabcdef012345678', name, script]) {
        const r = await app.http.get(`/admin/pageSender.php?queue=${encodeURIComponent(queue)}`);
        assert.equal(r.status, 200, queue);
        assert.match(r.text, /class="alert alert-danger"/, queue);
      }
      const real = await queueMail({ memberID: 'wes', mailSubject: 's', mailMessage: 'm' });
      const r = await app.http.post('/admin/pageSender.php', { action: 'batch', queue: real, csrf_token: '0'.repeat(32) });
      assert.equal(r.status, 403);
      await runSender(real);
      assert.equal(sink.messages.length, before + 1);
    } finally {
      fs.rmSync(path.join(folder, `${name}.json`), { force: true });
      fs.rmSync(path.join(app.dir, 'admin', `${script}.php`), { force: true });
    }
  });

  test('a folder of the mail queues that another user of the server made, or that is open to others, is never used', async () => {
    const folder = queueFolder();
    const kept = `${folder}.kept`;
    if (fs.existsSync(folder)) fs.renameSync(folder, kept);
    const name = 'abcdef0123456789abcdef0123456789';
    try {
      // another user's folder, open or closed, and this user's folder left open to everybody
      for (const [owner, mode] of [[65534, 0o777], [65534, 0o700], [process.getuid(), 0o777]]) {
        fs.mkdirSync(folder);
        fs.chownSync(folder, owner, owner);
        fs.chmodSync(folder, mode);
        // a queue that someone put there is not sent
        fs.writeFileSync(path.join(folder, `${name}.json`), JSON.stringify({ subject: 's', message: 'planted', recipients: [{ email: 'x@example.com', state: 'pending' }] }));
        const sender = await app.http.get(`/admin/pageSender.php?queue=${name}`);
        assert.match(sender.text, /class="alert alert-danger">Invalid mail queue/, `${owner} ${mode.toString(8)}`);
        assert.doesNotMatch(sender.text, /id="mail-left"/);
        // a new mail is refused, saying why, and writes nothing there
        const page = await app.http.get('/admin/pageMail.php?memberID=wes');
        const r = await app.http.post('/admin/pageMail.php', { csrf_token: csrfOf(page.text), saveChanges: '1', memberID: 'wes', mailSubject: 's', mailMessage: 'm' });
        assert.equal(r.status, 200, `${owner} ${mode.toString(8)}`);
        assert.match(notifications(r.text).join(), /belongs to another user of this server or is open to other users/);
        assert.deepEqual(fs.readdirSync(folder), [`${name}.json`]);
        fs.rmSync(folder, { recursive: true });
      }
      // without one, the page makes its own, closed to others, and the mail goes out
      const before = sink.messages.length;
      const queue = await queueMail({ memberID: 'wes', mailSubject: 'own folder', mailMessage: 'm' });
      assert.equal(fs.statSync(folder).mode & 0o777, 0o700);
      await runSender(queue);
      assert.equal(sink.messages.length, before + 1);
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
      if (fs.existsSync(kept)) fs.renameSync(kept, folder);
    }
  });

  test('in Chromium the sender page mails 300 members once each, two open tabs of it included', async () => {
    q(`INSERT INTO membership_groups (name) VALUES ('Crowd')`);
    const crowd = groupID('Crowd');
    q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) VALUES ${
      Array.from({ length: 300 }, (_, i) => `('crowd${String(i).padStart(3, '0')}', '', 'crowd${i}@example.com', CURDATE(), ${crowd}, 0, 1)`).join(', ')}`);
    const browser = await launchBrowser();
    try {
      await shareCookies(app.http, browser.context);
      const before = sink.messages.length;
      const queue = await queueMail({ groupID: crowd, mailSubject: 'crowd', mailMessage: 'x<y' });
      const pages = [await browser.context.newPage(), await browser.context.newPage()];
      await Promise.all(pages.map((p) => p.goto(`${app.server.url}/admin/pageSender.php?queue=${queue}`, { waitUntil: 'domcontentloaded' })));
      // each tab ends either with the whole mail sent or turned away while the other sends
      const ends = await Promise.all(pages.map(async (p) => {
        await p.waitForSelector('body[data-mail-state]');
        return p.getAttribute('body', 'data-mail-state');
      }));
      assert.ok(ends.includes('done'), ends.join());
      const done = pages[ends.indexOf('done')];
      assert.deepEqual(await Promise.all(['mail-sent', 'mail-left', 'mail-failed'].map((id) => done.textContent(`#${id}`))), ['300', '0', '0']);
      assert.equal(await done.locator('#mail-title').textContent(), 'Done!');
      const other = pages[1 - ends.indexOf('done')];
      // the other tab met the sending of the first, or came after its end
      assert.equal(ends[1 - ends.indexOf('done')], 'stopped');
      assert.match(await other.textContent('#mail-error'), /being sent by another page|Invalid mail queue/);

      const got = sink.messages.slice(before).map((m) => m.to[0]);
      assert.equal(got.length, 300);
      assert.equal(new Set(got).size, 300, 'nobody gets it twice');
      assert.ok(sink.messages.slice(before).every((m) => /x<y/.test(m.data)));
    } finally {
      await browser.close();
      q(`DELETE FROM membership_users WHERE memberID LIKE 'crowd%'`);
    }
  });
});

// ---- the editor's script in the browser -------------------------------------------------------------

describe('member editor in the browser', () => {
  let browser;
  before(async () => { browser = await launchBrowser(); await shareCookies(app.http, browser.context); });
  after(async () => { await browser?.close(); });

  const hex = (text) => Buffer.from(text).toString('hex').toUpperCase();
  // Saves the member's form once the page asks nothing more of the server, and waits for the saved page.
  const save = async (page) => {
    await page.waitForFunction(() => window.$j.active === 0);
    await Promise.all([page.waitForURL(/saved=1/), page.click('#saveChanges')]);
  };
  // Two administrators with the form of the member `memberID` open: this browser, and the new
  // administrator `deputyID` signed in from a browser of its own in `timezoneId`. `use` gets both
  // pages; the member and the deputy are deleted afterwards.
  async function twoAdministrators(deputyID, memberID, timezoneId, use) {
    addMember(deputyID, { group: 'Admins' });
    const deputy = newClient();
    assert.equal((await postSignIn(deputy, deputyID, `pass-${deputyID}`)).status, 302);
    const other = await launchBrowser({ timezoneId });
    try {
      await shareCookies(deputy, other.context);
      const mine = await browser.context.newPage();
      const theirs = await other.context.newPage();
      for (const page of [mine, theirs]) await page.goto(`${app.server.url}/admin/pageEditMember.php?memberID=${memberID}`);
      await use(mine, theirs);
    } finally {
      await other.close();
      q(`DELETE FROM membership_users WHERE memberID IN ('${memberID}', '${deputyID}')`);
    }
  }

  test('a click on a column title sorts by it and keeps the filters', async () => {
    const page = await browser.context.newPage();
    await page.goto(`${app.server.url}/admin/pageViewMembers.php?groupID=${groupID('Staff')}&page=1`);
    await Promise.all([page.waitForURL(/sort=0/), page.click('.sort-link[data-sort="0"]')]);
    const url = new URL(page.url());
    assert.equal(url.searchParams.get('sortDir'), 'asc');
    assert.equal(url.searchParams.get('groupID'), groupID('Staff'));
    assert.equal(url.searchParams.get('page'), '1');
    // the column sorted ascending now asks for descending
    await Promise.all([page.waitForURL(/sortDir=desc/), page.click('.sort-link[data-sort="0"]')]);
    assert.ok(await page.locator('select#searchField.form-control').count());
    await page.close();
  });

  test('a member saved with a new group keeps the custom values the form did not show or could not show as stored', async () => {
    // written in SQL: line breaks and blanks at the edges in the field the settings name, values in
    // fields they name not (the form leaves those out), none at all
    addMember('cora', { group: 'Staff' });
    q(`UPDATE membership_users SET custom1=CONCAT(' Cora', CHAR(13), CHAR(10), 'Second line  '), custom2='not on the form', custom3=NULL, custom4=CONCAT('a', CHAR(10), 'b') WHERE memberID='cora'`);
    const stored = () => q(`SELECT groupID, HEX(custom1), custom2, custom3, HEX(custom4) FROM membership_users WHERE memberID='cora'`)[0];
    const page = await browser.context.newPage();

    await page.goto(`${app.server.url}/admin/pageEditMember.php?memberID=cora`);
    await page.selectOption('#groupID', groupID('Readers'));
    await save(page);
    assert.deepEqual(stored(), [groupID('Readers'), hex(' Cora\r\nSecond line  '), 'not on the form', 'NULL', hex('a\nb')]);

    // what the administrator types is stored as typed
    await page.fill('#custom1', 'Cora Two');
    await save(page);
    assert.deepEqual(stored(), [groupID('Readers'), hex('Cora Two'), 'not on the form', 'NULL', hex('a\nb')]);
    await page.close();
  });

  test('two administrators at once: a save keeps what the other changed meanwhile, and a member deleted meanwhile stays deleted', async () => {
    // written in SQL: a comment with a line break, which the form sends back with CR LF
    addMember('dora', { group: 'Staff' });
    q(`UPDATE membership_users SET comments=CONCAT('first', CHAR(10), 'second') WHERE memberID='dora'`);
    await twoAdministrators('deputy2', 'dora', 'Pacific/Kiritimati', async (mine, theirs) => {
      // one bans the member and moves him to another group; the other, whose form was opened
      // before, then changes the e-mail address only
      await mine.check('input[name=isBanned]');
      await mine.selectOption('#groupID', groupID('Readers'));
      await save(mine);
      await theirs.fill('#email', 'dora2@example.com');
      await save(theirs);
      const row = memberRow('dora');
      assert.deepEqual([row[1], row[3], row[4], row[6]], [groupID('Readers'), '1', 'dora2@example.com', 'first\\nsecond']);

      // what the other administrator does change is written: the ban lifted on a form that shows it
      await theirs.uncheck('input[name=isBanned]');
      await save(theirs);
      assert.deepEqual(memberRow('dora').slice(1, 5), [groupID('Readers'), '1', '0', 'dora2@example.com']);

      // the member deleted while a form is open: its save says so and makes nothing again
      await theirs.fill('#comments', 'too late');
      q(`DELETE FROM membership_users WHERE memberID='dora'`);
      await Promise.all([theirs.waitForLoadState('load'), theirs.waitForURL((u) => !/saved=1/.test(u)), theirs.click('#saveChanges')]);
      assert.match(await theirs.locator('body').innerText(), /not found/i);
      assert.equal(memberRow('dora'), undefined);
    });
  });

  test('two administrators at once: a custom value that the other changed meanwhile is kept, and values written in SQL stay byte for byte', async () => {
    addMember('edna', { group: 'Staff' });
    // written in SQL: quotes, markup, an entity and a line break in the one-line custom field and
    // in the address, markup and an entity in the comments
    q(`UPDATE membership_users SET custom1=CONCAT('O''Hara "<b>&amp;', CHAR(10), '</b>'),
         email=CONCAT('edna@exa', CHAR(13), CHAR(10), 'mple.com'), comments=CONCAT('<i>x</i> &amp; ''y''', CHAR(10), 'z') WHERE memberID='edna'`);
    const stored = () => q(`SELECT groupID, HEX(email), HEX(custom1), HEX(comments) FROM membership_users WHERE memberID='edna'`)[0];
    await twoAdministrators('deputy3', 'edna', 'Pacific/Pago_Pago', async (mine, theirs) => {
      // the boxes show the texts, not markup made of them (a one-line box shows no line break)
      assert.equal(await mine.locator('#custom1').inputValue(), 'O\'Hara "<b>&amp;</b>');
      assert.equal(await mine.locator('#comments').inputValue(), '<i>x</i> &amp; \'y\'\nz');

      // a save that changes the group only keeps the rest as it is stored, byte for byte
      const before = stored();
      await mine.selectOption('#groupID', groupID('Readers'));
      await save(mine);
      assert.deepEqual(stored(), [groupID('Readers'), ...before.slice(1)]);

      // one changes the custom value; the other, whose form was opened before, the comments only
      await mine.fill('#custom1', 'Edna Mine');
      await save(mine);
      await theirs.fill('#comments', 'by the deputy');
      await save(theirs);
      assert.deepEqual(stored(), [groupID('Readers'), before[1], hex('Edna Mine'), hex('by the deputy')]);
    });
  });

  test('a new member is checked before posting; an existing one opens locked', async () => {
    const page = await browser.context.newPage();
    await page.goto(`${app.server.url}/admin/pageEditMember.php?groupID=${groupID('Staff')}`);
    assert.match(await page.locator('h1').innerText(), /to 'Staff'/);
    assert.equal(await page.locator('#groupID').inputValue(), groupID('Staff'));
    assert.equal(await page.locator('input[name=isApproved]').isChecked(), true);

    // an empty password
    await page.fill('#memberID', 'browser made');
    await page.fill('#email', 'made@example.com');
    // leaving the name field asked whether the name is free: the save waits for the answer
    await page.waitForFunction(() => window.$j.active === 0);
    await page.click('#saveChanges');
    await page.waitForSelector('#password-mismatch-alert');

    // a bad address, then no group
    await page.fill('#password', 'pw-browser-1');
    await page.fill('#confirmPassword', 'pw-browser-1');
    await page.fill('#email', 'made@example');
    await page.waitForFunction(() => window.$j.active === 0);
    await page.click('#saveChanges');
    await page.waitForSelector('#invalid-email-alert');
    assert.equal(await page.locator('#password-mismatch-alert').count(), 0, 'the earlier alert is gone');
    await page.fill('#email', 'made@example.com');
    const staff = groupID('Staff');
    await page.selectOption('#groupID', '');
    await page.click('#saveChanges');
    await page.waitForSelector('#invalid-group-alert');
    assert.ok(await page.locator('#groupID').evaluate((e) => e.closest('.form-group').classList.contains('has-error')));
    await page.selectOption('#groupID', staff);
    assert.equal(q(`SELECT COUNT(*) FROM membership_users WHERE memberID='browser made'`)[0][0], '0');

    // a taken name is reported as not available
    await page.fill('#memberID', 'lena');
    await page.locator('#memberID').blur();
    await page.waitForSelector('#username-not-available:not(.hidden)');

    await page.fill('#memberID', 'browser made');
    await page.locator('#memberID').blur();
    await page.waitForSelector('#username-available:not(.hidden)');
    await page.fill('#password', 'pw-browser-1');
    await page.fill('#confirmPassword', 'pw-browser-1');
    await page.waitForFunction(() => window.$j.active === 0);
    await Promise.all([page.waitForURL(/new_member=1/), page.click('#saveChanges')]);
    assert.deepEqual(memberRow('browser made').slice(0, 3), ['browser made', groupID('Staff'), '1']);

    // the member just added opens locked: a disabled name that is still posted, hidden passwords
    assert.equal(await page.locator('#memberID').isDisabled(), true);
    assert.equal(await page.locator('#password').isVisible(), false);
    await page.fill('#email', 'made2@example.com');
    await save(page);
    assert.equal(memberRow('browser made')[4], 'made2@example.com');
    await page.close();
  });
});

// ---- the super admin's account -------------------------------------------------------------------

test('no administrator bans, disables or deletes his own account, nor the super admin his: the administration keeps its access', async () => {
  addMember('selfie', { group: 'Admins' });
  try {
    const selfie = newClient();
    const signIn = await postSignIn(selfie, 'selfie', 'pass-selfie');
    assert.doesNotMatch(signIn.location, /loginFailed/);
    const refusal = /Your own account and the super admin's cannot be banned, disabled or deleted, nor can your own account leave the Admins group: the administration would lose its access\./;
    const row = (name) => q(`SELECT memberID, isBanned, isApproved FROM membership_users WHERE memberID='${name}'`)[0];
    for (const [client, own] of [[app.http, admin.username], [selfie, 'selfie']]) {
      const before = row(own);
      const token = await adminToken(client);
      // the account's name as the database compares it: another letter case too
      for (const name of [own, own.toUpperCase()]) {
        const requests = [
          ['ban', () => client.post('/admin/pageChangeMemberStatus.php', { memberID: name, ban: '1', csrf_token: token })],
          ['delete', () => client.post('/admin/pageDeleteMember.php', { memberID: name, csrf_token: token })],
        ];
        for (const [what, request] of requests) {
          const r = await request();
          assert.equal(r.status, 403, `${name}: ${what}: ${r.text.slice(0, 500)}`);
          assert.match(r.text, refusal, `${name}: ${what}`);
        }
      }
      if (own === 'selfie') {
        // the editor: banned, or not approved
        for (const fields of [{ isBanned: '1', isApproved: '1' }, { isApproved: '0' }]) {
          const r = await client.post('/admin/pageEditMember.php', {
            saveChanges: '1', oldMemberID: own, memberID: own, password: '', email: `${own}@example.com`, groupID: groupID('Admins'), csrf_token: token, ...fields,
          });
          assert.equal(r.status, 200, JSON.stringify(fields));
          assert.match(notifications(r.text).join(), refusal, JSON.stringify(fields));
        }
        // nor does he leave the Admins group: by the editor, or by a move of members to another group
        const moves = [
          ['editor', () => client.post('/admin/pageEditMember.php', {
            saveChanges: '1', oldMemberID: own, memberID: own, password: '', email: `${own}@example.com`, groupID: groupID('Staff'), isApproved: '1', csrf_token: token,
          })],
          ['move of the member', () => client.post('/admin/pageTransferOwnership.php', {
            sourceGroupID: groupID('Admins'), sourceMemberID: own.toUpperCase(), destinationGroupID: groupID('Staff'), moveMembers: '1', beginTransfer: '1', csrf_token: token,
          })],
        ];
        for (const [what, request] of moves) {
          const r = await request();
          assert.match(`${r.text}${notifications(r.text).join()}`, refusal, what);
          assert.equal(memberRow(own)[1], String(groupID('Admins')), what);
        }
        // the Admins group keeps its name, whatever the group editor posts (the rest of what it
        // posts is put back afterwards)
        const admins = groupID('Admins');
        const options = q(`SELECT description, allowSignup, needsApproval, allowCSVImport, allow_2fa FROM membership_groups WHERE groupID=${admins}`)[0];
        const permissions = q(`SELECT tableName, allowInsert, allowView, allowEdit, allowDelete FROM membership_grouppermissions WHERE groupID=${admins}`);
        try {
          const renamed = await client.post('/admin/pageEditGroup.php', { saveChanges: '1', groupID: admins, name: 'Former admins', description: '', csrf_token: token });
          assert.ok([200, 302].includes(renamed.status), renamed.text.slice(0, 500));
          assert.equal(q(`SELECT name FROM membership_groups WHERE groupID=${admins}`)[0][0], 'Admins');
        } finally {
          const [description, ...flags] = options;
          q(`UPDATE membership_groups SET name='Admins', description=${description === 'NULL' ? 'NULL' : `'${description.replace(/'/g, "''")}'`}, allowSignup=${flags[0]}, needsApproval=${flags[1]}, allowCSVImport=${flags[2]}, allow_2fa=${flags[3]} WHERE groupID=${admins}`);
          q(`DELETE FROM membership_grouppermissions WHERE groupID=${admins}`);
          for (const [table, ...rights] of permissions)
            q(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES (${admins}, '${table}', ${rights.join(', ')})`);
        }
      }
      assert.deepEqual(row(own), before, own);
      assert.equal((await client.get('/admin/pageHome.php')).status, 200, `${own} keeps the admin area`);
    }
    // another administrator's account is the super admin's to ban
    const token = await adminToken();
    assert.equal((await app.http.post('/admin/pageChangeMemberStatus.php', { memberID: 'selfie', ban: '1', csrf_token: token })).status, 302);
    assert.equal(row('selfie')[1], '1');
  } finally {
    q("DELETE FROM membership_users WHERE memberID='selfie'");
  }
});

test('another administrator can neither change, ban nor delete the super admin, by page or by request', async () => {
  addMember('deputy', { group: 'Admins' });
  addMember('plain', { group: 'Staff' });
  try {
    const deputy = newClient();
    const signIn = await postSignIn(deputy, 'deputy', 'pass-deputy');
    assert.equal(signIn.status, 302);
    assert.doesNotMatch(signIn.location, /loginFailed/);
    const token = await adminToken(deputy);
    const superRow = () => q(`SELECT memberID, isBanned, isApproved, comments, custom1, passMD5, groupID FROM membership_users WHERE memberID='${admin.username}'`)[0];
    const superRecords = () => q(`SELECT COUNT(1) FROM membership_userrecords WHERE memberID='${admin.username}' AND groupID=${groupID('Admins')}`)[0][0];
    q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID) VALUES ('orders', 'super-1', '${admin.username}', 0, 0, ${groupID('Admins')})`);
    const before = superRow();
    const recordsBefore = superRecords();

    // the super admin's name as the database compares it: any letter case, accents, trailing blanks
    for (const name of [admin.username, admin.username.toUpperCase(), 'ádmin', 'ÀDMİN'.replace('İ', 'I'), `${admin.username} `]) {
      const n = encodeURIComponent(name);
      const transfer = (moveMembers) => deputy.post('/admin/pageTransferOwnership.php', {
        sourceGroupID: groupID('Admins'), sourceMemberID: name, destinationGroupID: groupID('Staff'), destinationMemberID: 'plain',
        moveMembers: String(moveMembers), beginTransfer: '1', csrf_token: token,
      });
      const requests = [
        ['delete', () => deputy.post('/admin/pageDeleteMember.php', { memberID: name, csrf_token: token })],
        ...['ban', 'unban', 'approve'].map((what) => [what, () => deputy.post('/admin/pageChangeMemberStatus.php', { memberID: name, [what]: '1', csrf_token: token })]),
        ['edit form', () => deputy.get(`/admin/pageEditMember.php?memberID=${n}`)],
        ['save', () => deputy.post('/admin/pageEditMember.php', {
          saveChanges: '1', oldMemberID: name, memberID: name, password: '', email: 'taken@example.com',
          groupID: groupID('Staff'), isApproved: '1', isBanned: '1', custom1: 'changed', comments: 'changed', csrf_token: token,
        })],
        ['rename and new password', () => deputy.post('/admin/pageEditMember.php', {
          saveChanges: '1', oldMemberID: name, memberID: 'taken over', password: 'new-pass-1', email: 'taken@example.com',
          groupID: groupID('Admins'), isApproved: '1', csrf_token: token,
        })],
        ['move to another group', () => transfer(1)],
        ['transfer of his records', () => transfer(0)],
        ['rename another to it', () => deputy.post('/admin/pageEditMember.php', {
          saveChanges: '1', oldMemberID: 'plain', memberID: name, password: '', email: 'plain@example.com',
          groupID: groupID('Staff'), isApproved: '1', csrf_token: token,
        })],
      ];
      for (const [what, request] of requests) {
        const r = await request();
        if (what === 'rename another to it') {
          assert.equal(memberRow('plain')[0], 'plain', `${name}: ${what}`);
          continue;
        }
        assert.equal(r.status, 403, `${name}: ${what}: ${r.text.slice(0, 500)}`);
        assert.match(r.text, /Only the super admin can change, ban or delete the super admin account\./, `${name}: ${what}`);
      }
    }
    assert.deepEqual(superRow(), before);
    assert.equal(superRecords(), recordsBefore);
    // nor his own permissions, which an administrator's account never has
    for (const name of ['ádmin', 'ADMIN ']) {
      const r = await deputy.get(`/admin/pageEditMemberPermissions.php?memberID=${encodeURIComponent(name)}`);
      assert.equal(r.status, 302, name);
      assert.match(r.location, /pageViewMembers\.php/);
    }
    // a group move of all of the Admins group would take him along
    const all = await deputy.post('/admin/pageTransferOwnership.php', {
      sourceGroupID: groupID('Admins'), sourceMemberID: '-1', destinationGroupID: groupID('Staff'), moveMembers: '1', beginTransfer: '1', csrf_token: token,
    });
    assert.equal(all.status, 403);
    assert.deepEqual(superRow(), before);

    // the list offers the deputy no way into the super admin's account, while other members stay his to manage
    const listing = await deputy.get(`/admin/pageViewMembers.php?searchMembers=${admin.username}`);
    assert.ok(listing.text.includes(`<td>${admin.username}</td>`) || /<td>\s*admin\s*<\/td>/.test(listing.text), 'the super admin is listed');
    assert.doesNotMatch(listing.text, new RegExp(`pageEditMember\\.php\\?memberID=${admin.username}"`));
    assert.match((await deputy.get('/admin/pageViewMembers.php?searchMembers=plain')).text, /pageEditMember\.php\?memberID=plain"/);
    const banned = await deputy.post('/admin/pageChangeMemberStatus.php', { memberID: 'plain', ban: '1', csrf_token: token });
    assert.equal(banned.status, 302);
    assert.equal(memberRow('plain')[3], '1');

    // the super admin keeps his own account
    const own = await app.http.get(`/admin/pageEditMember.php?memberID=${admin.username}`);
    assert.equal(own.status, 200);
    assert.match(own.text, /name="oldMemberID"/);
    assert.match((await app.http.get(`/admin/pageViewMembers.php?searchMembers=${admin.username}`)).text, new RegExp(`pageEditMember\\.php\\?memberID=${admin.username}"`));
  } finally {
    q("DELETE FROM membership_users WHERE memberID IN ('deputy', 'plain')");
    q("DELETE FROM membership_userrecords WHERE pkValue='super-1'");
  }
});
