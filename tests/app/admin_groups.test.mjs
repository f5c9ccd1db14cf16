// The admin area's group pages for real: the group list, editor and delete page, the switch of
// two-factor sign-in for all groups and the tooltips of the permission grid, on PHP's built-in
// server, the test's MariaDB server and headless Chromium. One generated application
// (tests/fixtures/admin/groups/groups-app.vnx: three tables, one caption with an accent and one with
// an apostrophe) serves every test; the tests make the groups, members and records they need in SQL.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';

import { HttpClient, postSignIn, launchBrowser, phpLintAll, shareCookies, source, sql } from './support/app.mjs';
import { waitUntil } from './support/limits.mjs';
import { installedApp, copyOwnerPages, saveMemberSettings } from './support/server-library.mjs';

const execFileAsync = promisify(execFile);
const PROJECT = path.join(source, 'tests/fixtures/admin/groups/groups-app.vnx');
const TABLES = ['orders', 'customers', 'notes'];
const GENERATED = ['pageViewGroups.php', 'pageEditGroup.php', 'pageDeleteGroup.php', 'ajax-toggle-2fa.php'];

let app;
let q; // SQL on the application's database: rows as arrays of texts

const text = {
  exists: 'Error: Group name already exists.',
  notFound: 'Error: Group not found!',
  deletedMeanwhile: 'Error: This group no longer exists: another administrator deleted it. Your changes were not saved.',
  added: 'Group added successfully',
  saved: 'Group updated successfully',
  anonAttention: 'Attention! This is the anonymous group.',
  adminsAttention: 'Attention! This is the admins group.',
  hasMembers: 'Please remove all members from this group first.',
  hasRecords: 'Please transfer all data records of this group to another group first.',
  badLinkToken: 'Oops! Something went wrong with this page. Please go back and retry.',
  badFormToken: 'Invalid security token!',
  noResults: 'No matching results found.',
};

const one = (statement) => q(statement)[0]?.[0];
const groupID = (name) => one(`SELECT groupID FROM membership_groups WHERE name='${name.replace(/'/g, "''")}'`);
const groupRow = (id) => {
  const [r] = q(`SELECT name, IFNULL(description, 'NULL'), allowSignup, needsApproval, allowCSVImport, allow_2fa FROM membership_groups WHERE groupID=${id}`);
  return r && { name: r[0], description: r[1], allowSignup: +r[2], needsApproval: +r[3], allowCSVImport: +r[4], allow_2fa: +r[5] };
};
const permissions = (id) => Object.fromEntries(
  q(`SELECT tableName, allowInsert, allowView, allowEdit, allowDelete FROM membership_grouppermissions WHERE groupID=${id} ORDER BY tableName`)
    .map(([t, ...levels]) => [t, levels.map(Number)]),
);
function addGroup(name, { description = '', signup = 0, approval = 1, csv = 0, tfa = 0 } = {}) {
  q(`INSERT INTO membership_groups (name, description, allowSignup, needsApproval, allowCSVImport, allow_2fa)
     VALUES ('${name.replace(/'/g, "''")}', '${description.replace(/'/g, "''")}', ${signup}, ${approval}, ${csv}, ${tfa})`);
  return groupID(name);
}
function addMember(memberID, group, password = 'member-pass-1') {
  q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
     VALUES ('${memberID}', MD5('${password}'), '${memberID}@example.com', CURDATE(), ${groupID(group)}, 0, 1)`);
}

// The form's token of the session of `client`, as the group editor prints it.
async function formToken(client = app.http) {
  const r = await client.get('/admin/pageEditGroup.php');
  const m = /name="csrf_token" value="([0-9a-f]+)"/.exec(r.text);
  assert.ok(m, `the editor carries a token:\n${r.text.slice(0, 1500)}`);
  return m[1];
}

// The form fields of a group's permissions; `levels` maps a table to [insert, view, edit, delete].
function permissionFields(levels) {
  const fields = {};
  for (const [t, [i, v, e, d]] of Object.entries(levels)) {
    if (i !== undefined && i !== null) fields[`${t}_insert`] = String(i);
    fields[`${t}_view`] = String(v);
    fields[`${t}_edit`] = String(e);
    fields[`${t}_delete`] = String(d);
  }
  return fields;
}

async function saveGroup(fields, client = app.http) {
  const csrf_token = fields.csrf_token ?? await formToken(client);
  return client.post('/admin/pageEditGroup.php', { saveChanges: '1', ...fields, csrf_token });
}

// The path and query of a redirect, without the window id that redirect() appends.
function target(location) {
  const u = new URL(location);
  const params = new URLSearchParams(u.search);
  for (const k of [...params.keys()]) if (/window/i.test(k)) params.delete(k);
  const query = params.toString();
  return u.pathname + (query ? `?${query}` : '');
}

async function signedInMember(memberID, password = 'member-pass-1') {
  const client = new HttpClient(app.server.url);
  const r = await postSignIn(client, memberID, password);
  assert.equal(r.status, 302, r.text.slice(0, 500));
  assert.doesNotMatch(r.location, /loginFailed/);
  return client;
}

const saveSettings = (settings) => saveMemberSettings(app, settings);

before(async () => {
  app = await installedApp('groups-app', {
    projectFile: PROJECT,
    prepare: copyOwnerPages('member-settings.php'),
    // two administrators at work at once
    serverEnv: { PHP_CLI_SERVER_WORKERS: '4' },
  });
  q = (s) => sql(s, app.dbName);
  // the first admin page makes the anonymous group with its guest member and the group "Admins"
  const r = await app.http.get('/admin/pageViewGroups.php');
  assert.equal(r.status, 200, r.text.slice(0, 2000));
  // a mail server for the sign-in codes, so that two-factor sign-in may be required of every group
  await saveSettings({ mail_function: 'smtp', smtp_server: '127.0.0.1', smtp_port: '25' });
  addGroup('Staff', { description: 'people who work here' });
  addMember('mia', 'Staff');
});

after(async () => { await app?.close(); });

test('the generated files pass the linters', async () => {
  const failures = await phpLintAll(GENERATED.map((f) => path.join(app.dir, 'admin', f)));
  assert.deepEqual(failures, []);
  const tips = path.join(app.dir, 'admin/toolTipData.js');
  await execFileAsync('node', ['--check', tips]);
  const js = fs.readFileSync(tips, 'utf8');
  assert.match(js, /customers_addTip=\["",spacer\+"This option allows all members of the group to add records to the 'Café clients' table\./);
  assert.match(js, /notes_view3Tip=\["",spacer\+"[^"]*'Bob's notes' table\."\];\r\n/);
});

describe('only the administrator', () => {
  const requests = [
    ['GET', '/admin/pageViewGroups.php'],
    ['GET', '/admin/pageEditGroup.php'],
    ['POST', '/admin/pageEditGroup.php', { saveChanges: '1', name: 'Intruders', groupID: '' }],
    ['GET', '/admin/pageDeleteGroup.php?groupID=1'],
    ['POST', '/admin/pageDeleteGroup.php', { groupID: '1' }],
    ['GET', '/admin/ajax-toggle-2fa.php?enable=1'],
    ['POST', '/admin/ajax-toggle-2fa.php', { enable: '1' }],
  ];
  for (const who of ['guest', 'member']) {
    test(`a ${who} is sent away and changes nothing`, async () => {
      const client = who === 'guest' ? new HttpClient(app.server.url) : await signedInMember('mia');
      const before = q('SELECT groupID, name, allow_2fa FROM membership_groups ORDER BY groupID');
      for (const [method, url, form] of requests) {
        const r = await client.request(method, url, form);
        assert.ok([302, 303].includes(r.status) || /index\.php/.test(r.text), `${method} ${url}: ${r.status}`);
        assert.doesNotMatch(r.text, /pageEditGroup\.php\?groupID=|group-name|toggle-2fa-all/, `${method} ${url}`);
      }
      assert.deepEqual(q('SELECT groupID, name, allow_2fa FROM membership_groups ORDER BY groupID'), before);
    });
  }
});

describe('the group list', () => {
  test('lists every group with its member count and the actions it allows', async () => {
    const empty = addGroup('<b>Bold</b> & co', { description: '  <i>tagged</i>  ' });
    const anon = groupID('anonymous');
    const staff = groupID('Staff');
    const r = await app.http.get('/admin/pageViewGroups.php');
    assert.equal(r.status, 200);
    const row = (id) => {
      const m = new RegExp(`<tr>\\s*<td><a href="pageEditGroup\\.php\\?groupID=${id}">[\\s\\S]*?</tr>`).exec(r.text);
      assert.ok(m, `row of group ${id}`);
      return m[0];
    };
    // names and descriptions are shown as text
    assert.match(row(empty), /&lt;b&gt;Bold&lt;\/b&gt; &amp; co/);
    assert.match(row(empty), /<td>&lt;i&gt;tagged&lt;\/i&gt;<\/td>/);
    // an empty group: 0 members, a delete button that posts a small form with the token, no members or mail link
    assert.match(row(empty), /<td class="text-right">0<\/td>/);
    const deleteForm = /<button type="submit" form="(row-action-\d+)" class="btn btn-link row-action delete-group"/.exec(row(empty))?.[1];
    assert.ok(deleteForm, 'the delete button');
    assert.match(r.text, new RegExp(`<form id="${deleteForm}" method="post" action="pageDeleteGroup\\.php" class="hidden row-action-form"><input type="hidden" name="groupID" value="${empty}"><input type="hidden" name="csrf_token" value="[0-9a-f]{32}"></form>`));
    assert.doesNotMatch(r.text, /csrf_token=/, 'no address carries the token');
    assert.doesNotMatch(row(empty), /pageViewMembers\.php|pageMail\.php/);
    // the anonymous group with its guest: members and records, but no delete, add-member or mail link
    assert.match(row(anon), /<td class="text-right">1<\/td>/);
    assert.doesNotMatch(row(anon), /pageDeleteGroup|pageEditMember|pageMail/);
    assert.match(row(anon), /pageViewMembers\.php\?groupID=/);
    assert.match(row(anon), /pageViewRecords\.php\?groupID=/);
    // a group with a member: mail and members links, no delete link
    assert.match(row(staff), /pageMail\.php\?groupID=/);
    assert.doesNotMatch(row(staff), /pageDeleteGroup/);
    // the delete button asks first, with the text as a script string
    assert.match(row(empty), /onclick="return confirm\(&quot;Are you sure you want to delete this group completely\?&quot;\);"/);
    const count = one('SELECT COUNT(1) FROM membership_groups');
    assert.match(r.text, new RegExp(`Displaying groups 1 to ${count} of ${count}`));
    q(`DELETE FROM membership_groups WHERE groupID=${empty}`);
  });

  test('searches names and descriptions; "0" is no search, "_" any one character', async () => {
    const count = one('SELECT COUNT(1) FROM membership_groups');
    const cases = [
      ['work%20here', ['Staff']],
      ['Sta_f', ['Staff']],
      ['0', null],
    ];
    for (const [search, names] of cases) {
      const r = await app.http.get(`/admin/pageViewGroups.php?searchGroups=${search}`);
      assert.equal(r.status, 200);
      const listed = [...r.text.matchAll(/<td><a href="pageEditGroup\.php\?groupID=\d+">([^<]*)<\/a><\/td>/g)].map((m) => m[1]);
      if (names) assert.deepEqual(listed, names, search);
      else assert.equal(listed.length, +count, search);
    }
    // a search that looks like markup and an entity is shown back as typed
    const typed = await app.http.get(`/admin/pageViewGroups.php?searchGroups=${encodeURIComponent(`<b>x</b> & "q" 'a' &amp;`)}`);
    assert.ok(typed.text.includes('name="searchGroups" size="20" value="&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &#039;a&#039; &amp;amp;"'));
    const none = await app.http.get('/admin/pageViewGroups.php?searchGroups=nothing-like-this&page=7');
    assert.equal(none.status, 200);
    assert.match(none.text, new RegExp(text.noResults));
    assert.match(none.text, /Displaying groups 1 to 0 of 0/);
  });

  test('a page past the last one goes to the last page', async () => {
    const r = await app.http.get('/admin/pageViewGroups.php?page=7&searchGroups=Staff');
    assert.equal(r.status, 302);
    assert.equal(target(r.location), '/admin/pageViewGroups.php?page=1');
    const second = await app.http.get('/admin/pageViewGroups.php?page=1');
    assert.doesNotMatch(second.text, />Previous</i);
  });

  test('a search pages through its groups, ten a page, and keeps characters of a URL in the page links', async () => {
    // 11 groups match, 10 per page, so page 2 exists and links back
    const ids = [];
    for (let i = 0; i < 11; i++) ids.push(addGroup(`Team & #${i}`));
    const listed = (page) => [...page.text.matchAll(/<td><a href="pageEditGroup\.php\?groupID=\d+">([^<]*)<\/a><\/td>/g)].map((m) => m[1]);
    const first = await app.http.get(`/admin/pageViewGroups.php?searchGroups=${encodeURIComponent('Team & #')}&page=1`);
    assert.equal(first.status, 200);
    assert.deepEqual(listed(first), ids.slice(0, 10).map((id, i) => `Team &amp; #${i}`));
    assert.match(first.text, /Displaying groups 1 to 10 of 11/);
    assert.match(first.text, /href="pageViewGroups\.php\?searchGroups=Team\+%26\+%23&amp;page=2">Next</);
    const r = await app.http.get(`/admin/pageViewGroups.php?searchGroups=${encodeURIComponent('Team & #')}&page=2`);
    assert.equal(r.status, 200);
    assert.deepEqual(listed(r), ['Team &amp; #10']);
    assert.match(r.text, /Displaying groups 11 to 11 of 11/);
    assert.doesNotMatch(r.text, />Next</);
    assert.match(r.text, /href="pageViewGroups\.php\?searchGroups=Team\+%26\+%23&amp;page=1">Previous</);
    q(`DELETE FROM membership_groups WHERE groupID IN (${ids.join(',')})`);
  });
});

describe('the group editor', () => {
  test('a new group is stored with its settings and one permission row per table', async () => {
    const r = await saveGroup({
      groupID: '', name: "O'Brien's \"team\"", description: 'back\\slash & <b>',
      allowCSVImport: '1', allow_2fa: '1', visitorSignup: '1',
      ...permissionFields({ orders: [1, 3, 2, 1], customers: [null, 5, -1, 'abc'] }),
    });
    assert.equal(r.status, 302, r.text.slice(0, 1000));
    const id = groupID("O'Brien's \"team\"");
    assert.ok(id, 'the group is stored under the name as typed');
    assert.equal(target(r.location), `/admin/pageEditGroup.php?groupID=${id}&msg=added`);
    assert.deepEqual(groupRow(id), {
      name: "O'Brien's \"team\"", description: 'back\\\\slash & <b>', allowSignup: 1, needsApproval: 1, allowCSVImport: 1, allow_2fa: 1,
    });
    // the insert box left unticked and levels other than 1 to 3 store 0; a table not sent stores 0
    assert.deepEqual(permissions(id), { customers: [0, 0, 0, 0], notes: [0, 0, 0, 0], orders: [1, 3, 2, 1] });

    const page = await app.http.get(`/admin/pageEditGroup.php?groupID=${id}&msg=added`);
    assert.match(page.text, new RegExp(text.added));
    assert.match(page.text, /<span class="text-info text-bold">O&#039;Brien&#039;s &quot;team&quot;<\/span>/);
    assert.doesNotMatch(page.text, /'<span class="text-info/);
    assert.match(page.text, /id="orders_insert" value="1" checked/);
    assert.match(page.text, /id="orders_view3" value="3" checked/);
    assert.match(page.text, /id="customers_view0" value="0" checked/);
  });

  test('a name and description that look like markup and entities are shown as stored', async () => {
    const hostile = `<b>x</b> & "q" 'a' &amp;`;
    const shown = '&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &#039;a&#039; &amp;amp;';
    const id = addGroup(hostile, { description: `${hostile}\nline` });
    try {
      const page = await app.http.get(`/admin/pageEditGroup.php?groupID=${id}`);
      assert.equal(page.status, 200);
      assert.ok(page.text.includes(`<span class="text-info text-bold">${shown}</span>`), 'the heading');
      assert.ok(page.text.includes(`id="group-name" value="${shown}"`), 'the name box');
      assert.ok(page.text.includes(`rows="5">${shown}\nline</textarea>`), 'the description');
      assert.doesNotMatch(page.text, /<b>x<\/b>/);
      // another group's editor lists it to copy permissions from
      const other = await app.http.get(`/admin/pageEditGroup.php?groupID=${groupID('Staff')}`);
      assert.ok(other.text.includes(`<option value="${id}">${shown}</option>`), 'the copy list');
    } finally {
      q(`DELETE FROM membership_groups WHERE groupID=${id}`);
    }
  });

  test('a name that another group bears is refused and nothing is written', async () => {
    const before = q('SELECT COUNT(1) FROM membership_groups');
    const r = await saveGroup({ groupID: '', name: 'Staff', ...permissionFields({ orders: [1, 3, 3, 3] }) });
    assert.equal(r.status, 200);
    assert.match(r.text, new RegExp(text.exists));
    assert.doesNotMatch(r.text, /<form/);
    assert.deepEqual(q('SELECT COUNT(1) FROM membership_groups'), before);

    // renaming an existing group to Staff leaves both as they were
    const other = addGroup('Other');
    const renamed = await saveGroup({ groupID: String(other), name: 'Staff', ...permissionFields({ orders: [1, 3, 3, 3] }) });
    assert.match(renamed.text, new RegExp(text.exists));
    assert.equal(groupRow(other).name, 'Other');
    assert.deepEqual(permissions(other), {});
    q(`DELETE FROM membership_groups WHERE groupID=${other}`);
  });

  test('saving replaces the permissions of the application\'s tables only', async () => {
    const id = addGroup('Editors');
    q(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete)
       VALUES (${id}, 'orders', 1, 3, 3, 3), (${id}, 'old_table', 1, 2, 2, 2)`);
    const r = await saveGroup({
      groupID: String(id), name: 'Editors', description: 'edits', visitorSignup: '2',
      ...permissionFields({ orders: [null, 1, 1, 0], customers: [1, 2, 2, 2], notes: [1, 3, 0, 0] }),
    });
    assert.equal(target(r.location), `/admin/pageEditGroup.php?groupID=${id}&msg=saved`);
    assert.deepEqual(permissions(id), {
      customers: [1, 2, 2, 2], notes: [1, 3, 0, 0], old_table: [1, 2, 2, 2], orders: [0, 1, 1, 0],
    });
    assert.equal(one(`SELECT COUNT(1) FROM membership_grouppermissions WHERE groupID=${id}`), '4');
    const page = await app.http.get(`/admin/pageEditGroup.php?groupID=${id}&msg=saved`);
    assert.match(page.text, new RegExp(text.saved));
  });

  test('a form without the session\'s token changes nothing', async () => {
    const id = groupID('Editors');
    const before = [groupRow(id), permissions(id)];
    for (const csrf_token of ['', '0123456789abcdef0123456789abcdef']) {
      const r = await saveGroup({ csrf_token, groupID: String(id), name: 'Hijacked', ...permissionFields({ orders: [1, 3, 3, 3] }) });
      assert.equal(r.status, 200);
      assert.match(r.text, new RegExp(text.badFormToken));
      assert.match(r.text, /href="pageViewGroups\.php"/);
      assert.doesNotMatch(r.text, /pageSettings\.php/);
    }
    assert.deepEqual([groupRow(id), permissions(id)], before);
  });

  test('sign-up modes are stored and loaded as pairs of flags', async () => {
    const id = groupID('Editors');
    for (const [mode, pair] of [['0', [0, 1]], ['1', [1, 1]], ['2', [1, 0]], ['', [0, 1]]]) {
      await saveGroup({ groupID: String(id), name: 'Editors', visitorSignup: mode });
      const row = groupRow(id);
      assert.deepEqual([row.allowSignup, row.needsApproval], pair, `mode "${mode}"`);
    }
    for (const [pair, mode] of [[[0, 0], 0], [[0, 1], 0], [[1, 1], 1], [[1, 0], 2]]) {
      q(`UPDATE membership_groups SET allowSignup=${pair[0]}, needsApproval=${pair[1]} WHERE groupID=${id}`);
      const page = await app.http.get(`/admin/pageEditGroup.php?groupID=${id}`);
      assert.match(page.text, new RegExp(`id="visitorSignup${mode}" value="${mode}" checked`), `pair ${pair}`);
    }
  });

  test('a new group starts from the default sign-up mode with nothing allowed', async () => {
    const page = await app.http.get('/admin/pageEditGroup.php');
    assert.match(page.text, /Add New Group/);
    assert.match(page.text, /<input type="hidden" name="groupID" value="">/);
    assert.match(page.text, /id="visitorSignup1" value="1" checked/); // "defaultSignUp" of a new configuration
    assert.doesNotMatch(page.text, /pageViewMembers\.php\?groupID=/);
    for (const t of TABLES) {
      assert.match(page.text, new RegExp(`id="${t}_insert" value="1" onMouseOver`));
      assert.match(page.text, new RegExp(`id="${t}_view0" value="0" checked`));
    }
  });

  test('a group that does not exist gives the form of a new group, which adds one', async () => {
    const page = await app.http.get('/admin/pageEditGroup.php?groupID=999999');
    assert.match(page.text, new RegExp(text.notFound));
    assert.match(page.text, /<input type="hidden" name="groupID" value="0">/);
    assert.match(page.text, /Add New Group/);
    const r = await saveGroup({ groupID: '0', name: 'From nowhere' });
    const id = groupID('From nowhere');
    assert.ok(id);
    assert.equal(target(r.location), `/admin/pageEditGroup.php?groupID=${id}&msg=added`);
    assert.equal(Object.keys(permissions(id)).length, 3);
  });

  test('saving a group that another administrator deleted meanwhile is refused and leaves no permission rows', async () => {
    const id = addGroup('Short-lived');
    const csrf_token = await formToken();
    q(`DELETE FROM membership_groups WHERE groupID=${id}`);
    const r = await saveGroup({ csrf_token, groupID: String(id), name: 'Short-lived', ...permissionFields({ orders: [1, 3, 3, 3] }) });
    assert.equal(r.status, 200);
    assert.match(r.text, new RegExp(text.deletedMeanwhile));
    assert.doesNotMatch(r.text, /<form/);
    assert.equal(groupRow(id), undefined);
    assert.deepEqual(permissions(id), {});
  });

  test('the anonymous group keeps its name and admits nobody', async () => {
    const id = groupID('anonymous');
    const page = await app.http.get(`/admin/pageEditGroup.php?groupID=${id}`);
    assert.match(page.text, new RegExp(text.anonAttention));
    assert.match(page.text, /<p class="form-control-static">anonymous<\/p>/);
    assert.doesNotMatch(page.text, /name="allowCSVImport"|name="allow_2fa"|name="visitorSignup"|id="group-name"/);

    await saveGroup({
      groupID: String(id), name: 'renamed', visitorSignup: '2', allowCSVImport: '1', allow_2fa: '1',
      ...permissionFields({ orders: [0, 3, 0, 0] }),
    });
    assert.deepEqual(groupRow(id), {
      name: 'anonymous', description: '', allowSignup: 0, needsApproval: 0, allowCSVImport: 0, allow_2fa: 1,
    });
    assert.deepEqual(permissions(id).orders, [0, 3, 0, 0]);
    q(`UPDATE membership_groups SET allow_2fa=0 WHERE groupID=${id}`);
  });

  test('the group Admins always may import CSV files', async () => {
    const id = groupID('Admins');
    q(`UPDATE membership_groups SET allowCSVImport=0 WHERE groupID=${id}`);
    const page = await app.http.get(`/admin/pageEditGroup.php?groupID=${id}`);
    assert.match(page.text, new RegExp(text.adminsAttention));
    assert.match(page.text, /<input type="checkbox" value="1" checked disabled>\s*<input type="hidden" name="allowCSVImport" value="1">/);
    assert.match(page.text, /<input type="hidden" name="name" value="Admins">/);
    await saveGroup({ groupID: String(id), name: 'Admins', allowCSVImport: '1', ...permissionFields({ orders: [1, 3, 3, 3], customers: [1, 3, 3, 3], notes: [1, 3, 3, 3] }) });
    assert.equal(groupRow(id).allowCSVImport, 1);
  });

  test('nobody becomes an administrator by signing up: the group Admins is not opened to sign-ups, nor taken at the sign-up', async () => {
    const id = groupID('Admins');
    const everything = permissionFields({ orders: [1, 3, 3, 3], customers: [1, 3, 3, 3], notes: [1, 3, 3, 3] });
    const page = await app.http.get(`/admin/pageEditGroup.php?groupID=${id}`);
    assert.doesNotMatch(page.text, /name="visitorSignup"/);
    // a save asking for sign-ups without approval (a careless click, or a script) keeps the group closed
    await saveGroup({ groupID: String(id), name: 'Admins', visitorSignup: '2', allowCSVImport: '1', ...everything });
    assert.deepEqual([groupRow(id).allowSignup, groupRow(id).needsApproval], [0, 1]);

    // a group opened otherwise (by hand, or by an older version) is neither offered nor taken
    const open = addGroup('Open to all', { signup: 1, approval: 0 });
    q(`UPDATE membership_groups SET allowSignup=1, needsApproval=0 WHERE groupID=${id}`);
    try {
      const visitor = new HttpClient(app.server.url);
      const form = await visitor.get('/membership_signup.php');
      assert.equal(form.status, 200);
      assert.match(form.text, new RegExp(`<option value="${open}"`));
      assert.doesNotMatch(form.text, new RegExp(`<option value="${id}"`));
      const csrf_token = /name="csrf_token" value="([0-9a-f]+)"/.exec(form.text)[1];
      const r = await visitor.post('/membership_signup.php', {
        signUp: '1', csrf_token, newUsername: 'would be admin', password: 'Wannabe pass 1', confirmPassword: 'Wannabe pass 1',
        email: 'wannabe@example.com', groupID: String(id),
      });
      assert.match(r.text, /Invalid group/);
      assert.deepEqual(q("SELECT COUNT(1) FROM membership_users WHERE memberID='would be admin'"), [['0']]);
    } finally {
      q(`UPDATE membership_groups SET allowSignup=0, needsApproval=1 WHERE groupID=${id}`);
      q(`DELETE FROM membership_groups WHERE groupID=${open}`);
    }
  });
});

describe('deleting a group', () => {
  async function remove(id, { token, referer } = {}) {
    const csrf = token ?? await formToken();
    return app.http.post('/admin/pageDeleteGroup.php', { groupID: String(id), csrf_token: csrf }, referer ? { referer } : {});
  }

  test('an empty group goes with its permissions, back to the page the link was on', async () => {
    const id = addGroup('Short lived');
    q(`INSERT INTO membership_grouppermissions (groupID, tableName, allowView) VALUES (${id}, 'orders', 3), (${id}, 'gone', 1)`);
    const from = `${app.server.url}/admin/pageViewGroups.php?searchGroups=Short&page=1`;
    const r = await remove(id, { referer: from });
    assert.equal(r.status, 302);
    assert.equal(target(r.location), '/admin/pageViewGroups.php?searchGroups=Short&page=1');
    assert.equal(groupRow(id), undefined);
    assert.equal(one(`SELECT COUNT(1) FROM membership_grouppermissions WHERE groupID=${id}`), '0');
  });

  test('without a referring page of the application it goes to the group list', async () => {
    for (const referer of [undefined, 'https://elsewhere.example/phish']) {
      const id = addGroup('Short lived');
      const r = await remove(id, { referer });
      assert.equal(target(r.location), '/admin/pageViewGroups.php', String(referer));
      assert.ok(r.location.startsWith(app.server.url), r.location);
      assert.equal(groupRow(id), undefined);
    }
  });

  test('a group with members or with records stays', async () => {
    const withBoth = addGroup('Busy');
    addMember('bo', 'Busy');
    q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID) VALUES ('orders', '1', 'bo', 0, 0, ${withBoth})`);
    const r1 = await remove(withBoth);
    assert.match(r1.text, /class="alert alert-danger">[^<]*Please remove all members from this group first\./);
    assert.ok(groupRow(withBoth));

    q(`DELETE FROM membership_users WHERE memberID='bo'`);
    const r2 = await remove(withBoth);
    assert.match(r2.text, new RegExp(text.hasRecords.replace(/[.]/g, '\\.')));
    assert.ok(groupRow(withBoth));

    q(`DELETE FROM membership_userrecords WHERE groupID=${withBoth}`);
    await remove(withBoth);
    assert.equal(groupRow(withBoth), undefined);
  });

  test('a request without the session\'s token, or with it in an address, deletes nothing', async () => {
    const id = addGroup('Kept');
    for (const token of ['', 'ffffffffffffffffffffffffffffffff']) {
      const r = await remove(id, { token });
      assert.equal(r.status, 200);
      assert.equal(r.text.trim(), text.badLinkToken);
    }
    const link = await app.http.get(`/admin/pageDeleteGroup.php?groupID=${id}&csrf_token=${await formToken()}`);
    assert.equal(link.text.trim(), text.badLinkToken);
    assert.ok(groupRow(id));
  });
});

describe('two-factor sign-in for all groups', () => {
  const allFlags = () => q('SELECT DISTINCT allow_2fa FROM membership_groups ORDER BY 1').map((r) => +r[0]);

  test('the switch sets every group and answers by its status', async () => {
    const token = await formToken();
    const cases = [['1', [1]], ['0', [0]], ['1', [1]], ['', [0]], [undefined, [0]]];
    for (const [enable, flags] of cases) {
      const r = await app.http.post('/admin/ajax-toggle-2fa.php', { ...(enable === undefined ? {} : { enable }), csrf_token: token });
      assert.equal(r.status, 200, `enable=${enable}`);
      assert.equal(r.text, '');
      assert.deepEqual(allFlags(), flags, `enable=${enable}`);
    }
  });

  test('without a way to send mail it is not required of the administrators, by the switch nor by their group', async () => {
    q('UPDATE membership_groups SET allow_2fa = 0');
    const admins = groupID('Admins');
    const full = permissionFields({ orders: [1, 3, 3, 3], customers: [1, 3, 3, 3], notes: [1, 3, 3, 3] });
    const helpers = addGroup('Helpers');
    await saveSettings({ mail_function: 'smtp', smtp_server: '' });
    try {
      const token = await formToken();
      const r = await app.http.post('/admin/ajax-toggle-2fa.php', { enable: '1', csrf_token: token });
      assert.equal(r.status, 409);
      assert.match(r.text, /can't be required for the Admins group while the application can't send email/);
      assert.deepEqual(allFlags(), [0]);

      const saved = await saveGroup({ groupID: String(admins), name: 'Admins', allow_2fa: '1', allowCSVImport: '1', ...full });
      assert.match(saved.text, /can't be required for the Admins group while the application can't send email/);
      assert.equal(groupRow(admins).allow_2fa, 0);
      // another group may require it: its members can still be helped by an administrator
      const other = await saveGroup({ groupID: String(helpers), name: 'Helpers', allow_2fa: '1' });
      assert.equal(other.status, 302, other.text.slice(0, 500));
      assert.equal(groupRow(helpers).allow_2fa, 1);
      // switching it off stays possible
      assert.equal((await app.http.post('/admin/ajax-toggle-2fa.php', { enable: '0', csrf_token: token })).status, 200);
      assert.deepEqual(allFlags(), [0]);
    } finally {
      await saveSettings({ mail_function: 'smtp', smtp_server: '127.0.0.1' });
    }
    // with a mail server both ways work again
    const saved = await saveGroup({ groupID: String(admins), name: 'Admins', allow_2fa: '1', allowCSVImport: '1', ...full });
    assert.equal(saved.status, 302, saved.text.slice(0, 500));
    assert.equal(groupRow(admins).allow_2fa, 1);
    q('UPDATE membership_groups SET allow_2fa = 0');
    q(`DELETE FROM membership_grouppermissions WHERE groupID=${helpers}`);
    q(`DELETE FROM membership_groups WHERE groupID=${helpers}`);
  });

  test('without the session\'s token it answers 403 and changes nothing', async () => {
    q('UPDATE membership_groups SET allow_2fa = (groupID % 2)');
    const before = q('SELECT groupID, allow_2fa FROM membership_groups ORDER BY groupID');
    const token = await formToken();
    for (const [method, query] of [['POST', 'enable=1'], ['POST', 'enable=1&csrf_token=00000000000000000000000000000000'], ['GET', `enable=1&csrf_token=${token}`]]) {
      const r = method === 'GET' ? await app.http.get(`/admin/ajax-toggle-2fa.php?${query}`)
        : await app.http.post('/admin/ajax-toggle-2fa.php', Object.fromEntries(new URLSearchParams(query)));
      assert.equal(r.status, 403, `${method} ${query}`);
      assert.equal(r.text, '');
    }
    assert.deepEqual(q('SELECT groupID, allow_2fa FROM membership_groups ORDER BY groupID'), before);
    q('UPDATE membership_groups SET allow_2fa = 0');
  });
});

describe('in the browser', () => {
  let browser;
  let page;
  before(async () => {
    browser = await launchBrowser();
    await shareCookies(app.http, browser.context);
    page = await browser.context.newPage();
  });
  after(async () => { await browser?.close(); });

  // The marks (has-success, has-error) that the box's form group shows, recorded as they come: the
  // page takes a mark away again after a few seconds, which a slow machine may spend before a test
  // looks. `marked(mark)` waits until the group has shown the mark and the box is usable again.
  const watchMarks = () => page.evaluate(() => {
    window.__marks = [];
    const group = document.querySelector('#toggle-2fa-all').closest('.form-group');
    new MutationObserver(() => {
      for (const mark of ['has-success', 'has-error']) if (group.classList.contains(mark) && window.__marks.at(-1) !== mark) window.__marks.push(mark);
    }).observe(group, { attributes: true, attributeFilter: ['class'] });
  });
  const marked = (mark) => page.waitForFunction((m) => window.__marks.includes(m) && !document.querySelector('#toggle-2fa-all').disabled, mark);

  test('the list\'s box switches two-factor sign-in for all groups', async () => {
    q('UPDATE membership_groups SET allow_2fa = 0');
    q(`UPDATE membership_groups SET allow_2fa = 1 WHERE name='Staff'`);
    await page.goto(`${app.server.url}/admin/pageViewGroups.php`);
    const box = page.locator('#toggle-2fa-all');
    assert.equal(await box.isChecked(), false, 'only some groups require it');
    await watchMarks();
    await box.check();
    await marked('has-success');
    assert.deepEqual(allFlagsOf(), [1]);
    assert.equal(await box.isEnabled(), true);

    await page.reload();
    assert.equal(await page.locator('#toggle-2fa-all').isChecked(), true, 'all groups require it');
    await watchMarks();
    await page.locator('#toggle-2fa-all').uncheck();
    await marked('has-success');
    assert.deepEqual(allFlagsOf(), [0]);
  });

  test('a refused switch puts the box back', async () => {
    await page.goto(`${app.server.url}/admin/pageViewGroups.php`);
    await page.route('**/ajax-toggle-2fa.php*', (route) => route.fulfill({ status: 403, body: '' }));
    await watchMarks();
    await page.locator('#toggle-2fa-all').click();
    await marked('has-error');
    assert.equal(await page.locator('#toggle-2fa-all').isChecked(), false);
    assert.equal(await page.locator('#toggle-2fa-all').isEnabled(), true);
    await page.unroute('**/ajax-toggle-2fa.php*');
  });

  test('the delete link asks first; cancelling stays on the list', async () => {
    const id = addGroup("Don't delete me");
    await page.goto(`${app.server.url}/admin/pageViewGroups.php`);
    let asked = '';
    page.once('dialog', (d) => { asked = d.message(); d.dismiss(); });
    const button = page.locator(`button.delete-group[form="${await page.locator(`form.row-action-form:has(input[name="groupID"][value="${id}"])`).getAttribute('id')}"]`);
    await button.click();
    assert.equal(asked, 'Are you sure you want to delete this group completely?');
    assert.ok(groupRow(id));
    page.once('dialog', (d) => d.accept());
    await Promise.all([page.waitForNavigation(), button.click()]);
    assert.equal(groupRow(id), undefined);
    assert.match(page.url(), /\/admin\/pageViewGroups\.php/);
  });

  // the state of the grid: per table [insert ticked, checked view, edit, delete levels]
  const grid = () => page.evaluate((tables) => Object.fromEntries(tables.map((t) => [t, [
    document.getElementById(`${t}_insert`).checked,
    ...['view', 'edit', 'delete'].map((p) => +document.querySelector(`input[name="${t}_${p}"]:checked`).value),
  ]])), TABLES);
  const highlightedRight = () => page.evaluate(() => [...document.querySelectorAll('input[type=radio]')].every(
    (r) => r.parentElement.parentElement.classList.contains('bg-warning') === r.checked,
  ));

  test('the grid\'s menus, copy and revert', async () => {
    const source = addGroup('Source');
    q(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete)
       VALUES (${source}, 'customers', 1, 2, 1, 0)`);
    const edited = addGroup('Edited');
    q(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete)
       VALUES (${edited}, 'orders', 1, 3, 3, 1), (${edited}, 'notes', 0, 1, 0, 0)`);
    await page.goto(`${app.server.url}/admin/pageEditGroup.php?groupID=${edited}`);
    const stored = { orders: [true, 3, 3, 1], customers: [false, 0, 0, 0], notes: [false, 1, 0, 0] };
    assert.deepEqual(await grid(), stored);
    assert.ok(await highlightedRight());

    // the selector lists every group but the edited one, names as text
    const options = await page.locator('#copy-permissions option').allTextContents();
    assert.ok(options.includes('Source') && !options.includes('Edited'), options.join('|'));

    const menu = async (selector) => {
      await page.locator(selector).locator('xpath=ancestor::div[contains(@class,"btn-group")][1]/button').click();
      await page.locator(selector).click();
    };
    await menu('.set-permission[data-permission="view"][data-value="owner"]');
    assert.deepEqual(await grid(), { orders: [true, 1, 3, 1], customers: [false, 1, 0, 0], notes: [false, 1, 0, 0] });
    await menu('.set-permission[data-permission="insert"][data-value="yes"]');
    await menu('.set-table[data-table="notes"][data-value="all"]');
    await menu('.set-table[data-table="orders"][data-value="no"]');
    assert.deepEqual(await grid(), { orders: [false, 0, 0, 0], customers: [true, 1, 0, 0], notes: [true, 3, 3, 3] });
    assert.ok(await highlightedRight());

    // copying changes only the tables that the other group has rows for
    await page.selectOption('#copy-permissions', String(source));
    assert.deepEqual(await grid(), { orders: [false, 0, 0, 0], customers: [true, 2, 1, 0], notes: [true, 3, 3, 3] });
    assert.ok(await highlightedRight());

    // the revert puts back the stored rows and empties the selector
    await page.click('#btn-revert-permissions');
    assert.deepEqual(await grid(), { orders: [true, 3, 3, 1], customers: [true, 2, 1, 0], notes: [false, 1, 0, 0] });
    assert.equal(await page.inputValue('#copy-permissions'), '');

    // saving posts the grid
    await Promise.all([page.waitForNavigation(), page.locator('button[name=saveChanges]').first().click()]);
    assert.match(page.url(), new RegExp(`groupID=${edited}&msg=saved`));
    assert.deepEqual(permissions(edited), { customers: [1, 2, 1, 0], notes: [0, 1, 0, 0], orders: [1, 3, 3, 1] });

    // a new group's revert clears everything
    await page.goto(`${app.server.url}/admin/pageEditGroup.php`);
    await menu('.set-permission[data-permission="delete"][data-value="all"]');
    await page.click('#btn-revert-permissions');
    assert.deepEqual(await grid(), { orders: [false, 0, 0, 0], customers: [false, 0, 0, 0], notes: [false, 0, 0, 0] });
  });

  test('two administrators at once: a save keeps the permissions and options that the other changed meanwhile', async () => {
    // written in SQL: a description with a line break, which the form sends back with CR LF
    const id = addGroup('Shared', { csv: 1 });
    q(`UPDATE membership_groups SET description=CONCAT('line one', CHAR(10), 'line two') WHERE groupID=${id}`);
    q(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete)
       VALUES (${id}, 'orders', 1, 3, 3, 3), (${id}, 'customers', 1, 3, 3, 0), (${id}, 'notes', 0, 1, 0, 0)`);
    addMember('deputy', 'Admins', 'deputy-pass-1');
    const deputy = new HttpClient(app.server.url);
    assert.equal((await postSignIn(deputy, 'deputy', 'deputy-pass-1')).status, 302);
    const other = await launchBrowser({ timezoneId: 'Pacific/Kiritimati' });
    try {
      await shareCookies(deputy, other.context);
      const theirs = await other.context.newPage();
      const save = async (p) => {
        await Promise.all([p.waitForURL(new RegExp(`groupID=${id}&msg=saved`)), p.locator('button[name=saveChanges]').first().click()]);
      };
      for (const p of [page, theirs]) await p.goto(`${app.server.url}/admin/pageEditGroup.php?groupID=${id}`);

      // one takes the right to delete orders and to import CSV files away; the other, whose form
      // was opened before, then lets the group edit its own customers and writes a description
      await page.check('input[name="orders_delete"][value="0"]');
      await page.uncheck('input[name=allowCSVImport]');
      await save(page);
      await theirs.check('input[name="customers_edit"][value="1"]');
      await theirs.fill('#description', 'by the deputy');
      await save(theirs);
      assert.deepEqual(permissions(id), { customers: [1, 3, 1, 0], notes: [0, 1, 0, 0], orders: [1, 3, 3, 0] });
      assert.deepEqual(groupRow(id), { name: 'Shared', description: 'by the deputy', allowSignup: 0, needsApproval: 1, allowCSVImport: 0, allow_2fa: 0 });

      // and a save that leaves everything as drawn keeps the stored line break
      q(`UPDATE membership_groups SET description=CONCAT('line one', CHAR(10), 'line two') WHERE groupID=${id}`);
      await theirs.goto(`${app.server.url}/admin/pageEditGroup.php?groupID=${id}`);
      await save(theirs);
      assert.equal(groupRow(id).description, 'line one\\nline two');
    } finally {
      await other.close();
      q(`DELETE FROM membership_users WHERE memberID='deputy'`);
    }
  });

  test('a name and description written in SQL are shown as text and kept byte for byte by a save that changes a permission', async () => {
    // quotes, markup, an entity, a line break in the one-line name
    const id = addGroup('Written in SQL');
    q(`UPDATE membership_groups SET name=CONCAT('O''Neil "<b>&amp;', CHAR(10), 'co</b>'),
         description=CONCAT('<i>a</i> &amp; ''b''', CHAR(13), CHAR(10), 'next') WHERE groupID=${id}`);
    q(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete)
       VALUES (${id}, 'orders', 0, 1, 0, 0), (${id}, 'customers', 0, 0, 0, 0), (${id}, 'notes', 0, 0, 0, 0)`);
    const stored = () => q(`SELECT HEX(name), HEX(description) FROM membership_groups WHERE groupID=${id}`)[0];
    const before = stored();
    try {
      await page.goto(`${app.server.url}/admin/pageEditGroup.php?groupID=${id}`);
      // the boxes show the texts, not markup made of them (a one-line box shows no line break)
      assert.equal(await page.locator('#group-name').inputValue(), 'O\'Neil "<b>&amp;co</b>');
      assert.equal(await page.locator('#description').inputValue(), '<i>a</i> &amp; \'b\'\nnext');
      await page.check('input[name="orders_view"][value="3"]');
      await Promise.all([page.waitForURL(new RegExp(`groupID=${id}&msg=saved`)), page.locator('button[name=saveChanges]').first().click()]);
      assert.deepEqual(permissions(id).orders, [0, 3, 0, 0]);
      assert.deepEqual(stored(), before);
    } finally {
      q(`DELETE FROM membership_grouppermissions WHERE groupID=${id}`);
      q(`DELETE FROM membership_groups WHERE groupID=${id}`);
    }
  });

  test('the tips of the grid and of the sign-up modes', async () => {
    await page.goto(`${app.server.url}/admin/pageEditGroup.php`);
    const tip = () => page.evaluate(() => {
      const l = document.getElementById('TipLayer');
      return l && l.style.visibility === 'visible' ? l.textContent : '';
    });
    await page.hover('#customers_insert');
    assert.match(await tip(), /add records to the 'Café clients' table/);
    await page.hover('label:has(#notes_edit3)');
    assert.match(await tip(), /edit any records in the 'Bob's notes' table, regardless of their owner\./);
    await page.hover('label:has(#visitorSignup2)');
    assert.match(await tip(), /sign in instantly/);
    await page.mouse.move(0, 0);
    await page.hover('h1');
    assert.equal(await tip(), '');
  });
});

function allFlagsOf() {
  return q('SELECT DISTINCT allow_2fa FROM membership_groups ORDER BY 1').map((r) => +r[0]);
}

test('the pages ran without PHP warnings or notices', () => {
  assert.doesNotMatch(app.server.output(), /PHP (Warning|Notice|Deprecated|Fatal error|Parse error)/);
});
