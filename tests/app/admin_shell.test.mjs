// The administration area's frame and its own pages, for real: the bootstrap that admits only a
// signed-in administrator, the folder's entry page, the page header and footer with their menus and
// client functions, the dashboard, the maintenance-mode switch and the documentation page. One
// generated application (tests/fixtures/admin/shell/shell-app.vnx: thumbnails, the server status
// and documentation pages on, the SQL tool off, documented and undocumented tables) serves every
// test; PHP's built-in server, the test's MariaDB server and headless Chromium.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { HttpClient, launchBrowser, phpLintAll, postSignIn, shareCookies, source, sql } from './support/app.mjs';
import { admin, installedApp } from './support/server-library.mjs';
import { settled, submittedForms } from './support/page-probe.mjs';
import { importCsvOverHttp } from './support/csv-import.mjs';
import { waitUntil } from './support/limits.mjs';

const SHELL_FILES = [
  'admin/incCommon.php', 'admin/incHeader.php', 'admin/incFooter.php', 'admin/index.php', 'admin/pageHome.php',
  'admin/ajax-maintenance-mode.php', 'admin/app-documentation.php',
];
const member = { name: 'reader1', password: 'reader-pass-1' };

let app;
let q; // SQL on the application's database: rows as arrays of texts
const newClient = () => new HttpClient(app.server.url);
const flagFile = () => path.join(app.dir, 'admin/.maintenance');

// A page of the administration area that the test writes into the application: it goes through the
// frame like every admin page, with `body` (HTML) as its content.
function writeAdminPage(name, body, { title } = {}) {
  const titleLine = title === undefined ? '' : `\t$GLOBALS['page_title'] = ${JSON.stringify(title).replace(/\$/g, '\\$')};\n`;
  fs.writeFileSync(path.join(app.dir, 'admin', name),
    `<?php\n\trequire(__DIR__ . '/incCommon.php');\n${titleLine}\tinclude(__DIR__ . '/incHeader.php');\n?>\n${body}\n` +
    `<?php\n\tinclude(__DIR__ . '/incFooter.php');\n\techo 'AFTER-FOOTER';\n`);
}

// Changes settings of the administrator's configuration (`adminPassword` given in the clear).
async function updateAdminConfig(changes) {
  const name = 'admin-shell-config.php';
  fs.writeFileSync(path.join(app.dir, name), `<?php
	include(__DIR__ . '/settings-manager.php');
	$all = [];
	foreach(['dbServer', 'dbUsername', 'dbPassword', 'dbDatabase', 'dbPort', 'appURI', 'host', 'dbSSL', 'dbUseCompression'] as $k) $all[$k] = config($k);
	$all['adminConfig'] = config('adminConfig');
	foreach(json_decode($_POST['changes'], true) as $k => $v)
		$all['adminConfig'][$k] = ($k == 'adminPassword' ? password_hash($v, PASSWORD_DEFAULT) : $v);
	echo json_encode(save_config($all));
`);
  const r = await newClient().post(`/${name}`, { changes: JSON.stringify(changes) });
  assert.equal(r.text, 'true', r.text);
}

const setAdminCredentials = (password, username) => updateAdminConfig({ adminPassword: password, adminUsername: username });

async function signedInMember() {
  const client = newClient();
  const r = await postSignIn(client, member.name, member.password);
  assert.equal(r.status, 302);
  assert.doesNotMatch(r.location ?? '', /loginFailed/);
  return client;
}

function tokenOf(html) {
  const m = /csrf_token: '([0-9a-f]+)'/.exec(html);
  assert.ok(m, 'the dashboard carries the form token');
  return m[1];
}

before(async () => {
  app = await installedApp('shell', { projectFile: path.join(source, 'tests/fixtures/admin/shell/shell-app.vnx') });
  q = (s) => sql(s, app.dbName);
  // the membership tables are made on the first request of a signed-in member
  await app.http.get('/index.php');
  q(`INSERT INTO membership_groups (name, allowSignup, needsApproval) VALUES ('Readers', 0, 0)`);
  q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
     SELECT '${member.name}', MD5('${member.password}'), 'reader@example.com', CURDATE(), groupID, 0, 1 FROM membership_groups WHERE name='Readers'`);
});

after(async () => { if (app) await app.close(); });

describe('generated files', () => {
  test('every file of the frame and its pages is valid PHP', async () => {
    for (const f of SHELL_FILES) assert.ok(fs.existsSync(path.join(app.dir, f)), `${f} is written`);
    await phpLintAll(SHELL_FILES.map((f) => path.join(app.dir, f)));
  });
});

describe('the bootstrap admits only an administrator', () => {
  test('a guest and a signed-in member are sent to the application\'s index.php', async () => {
    for (const [who, client] of [['guest', newClient()], ['member', await signedInMember()]]) {
      for (const page of ['pageHome.php', 'app-documentation.php', 'ajax-maintenance-mode.php?status=on']) {
        const r = await client.get(`/admin/${page}`);
        assert.equal(r.status, 302, `${who} on ${page}`);
        const to = new URL(r.location, app.server.url);
        assert.equal(to.pathname, '/index.php', `${who} on ${page} goes to ${r.location}`);
        assert.doesNotMatch(r.text, /navbar|Admin Area/, `${who} sees nothing of ${page}`);
      }
    }
    assert.ok(!fs.existsSync(flagFile()), 'nothing was switched');
  });

  test('the administrator gets a page through the frame', async () => {
    const r = await app.http.get('/admin/pageHome.php');
    assert.equal(r.status, 200, r.text.slice(0, 2000));
    assert.match(r.text, /<title>Shell App \| Admin Area \| Membership Management Homepage<\/title>/);
    assert.match(r.text, /<div class="admin-area container theme-paper /);
    assert.match(r.text, /<\/div><!-- \/div class="container" -->\s*<\/body>\s*<\/html>\s*$/);
  });

  test('a request that carries an administrator\'s sign-in passes on that same request', async () => {
    const client = newClient();
    const r = await postSignIn(client, admin.username, admin.password, { page: '/admin/pageHome.php' });
    // the sign-in answers with its redirect; the session is then the administrator's
    assert.ok([200, 302].includes(r.status));
    if (r.status === 302) assert.doesNotMatch(r.location, /loginFailed/);
    const again = await client.get('/admin/pageHome.php');
    assert.equal(again.status, 200);
  });

  test('without the global hooks file the bootstrap goes on silently', async () => {
    const hooks = path.join(app.dir, 'hooks/__global.php');
    assert.ok(fs.existsSync(hooks));
    fs.renameSync(hooks, `${hooks}.away`);
    try {
      const r = await app.http.get('/admin/pageHome.php');
      assert.equal(r.status, 200);
      assert.doesNotMatch(r.text, /Warning|__global/);
      assert.match(r.text, /Membership Management Homepage/);
    } finally {
      fs.renameSync(`${hooks}.away`, hooks);
    }
  });

  test('a fresh installation without a configuration goes to the setup wizard first', async () => {
    const config = path.join(app.dir, 'config.php');
    const saved = fs.readFileSync(config);
    fs.renameSync(config, `${config}.away`);
    try {
      const r = await newClient().get('/admin/pageHome.php');
      assert.equal(r.status, 302);
      assert.match(r.location, /setup\.php/);
    } finally {
      fs.renameSync(`${config}.away`, config);
      assert.deepEqual(fs.readFileSync(config), saved);
    }
  });
});

describe('the admin folder\'s entry page', () => {
  const cases = [
    ['/admin/', {}, 'http:'],
    ['/admin/index.php', {}, 'http:'],
    ['/admin/index.php', { 'x-forwarded-proto': 'https' }, 'https:'],
    ['/admin/index.php', { 'x-forwarded-ssl': 'on' }, 'https:'],
    ['/admin/index.php', { 'x-forwarded-proto': 'http' }, 'http:'],
  ];
  for (const [address, headers, scheme] of cases) {
    test(`${address} ${JSON.stringify(headers)} goes to the dashboard over ${scheme}`, async () => {
      const r = await newClient().get(address, headers);
      assert.equal(r.status, 302);
      const to = new URL(r.location);
      assert.equal(to.protocol, scheme);
      assert.equal(to.host, new URL(app.server.url).host);
      assert.equal(to.pathname, '/admin/pageHome.php');
    });
  }
});

describe('the header', () => {
  test('the menus hold the items this project needs, by label', async () => {
    const r = await app.http.get('/admin/pageHome.php');
    const links = [...r.text.matchAll(/<li><a href="([^"]+)"><i class="glyphicon menu-item-icon ([^"]+)"><\/i> ([^<]+)<\/a><\/li>/g)]
      .map((m) => [m[1], m[3].trim()]);
    const anonymousID = q(`SELECT groupID FROM membership_groups WHERE name='anonymous'`)[0][0];
    assert.deepEqual(links, [
      ['pageViewGroups.php', 'View groups'], ['pageEditGroup.php', 'Add group'],
      [`pageEditGroup.php?groupID=${anonymousID}`, 'Edit anonymous permissions'],
      ['pageViewMembers.php', 'View members'], ['pageEditMember.php', 'Add member'],
      ['pageViewRecords.php', "View members' records"],
      ['pageSettings.php', 'Admin Settings'],
      ['pageRebuildThumbnails.php', 'Rebuild thumbnails'],
      ['pageMail.php?sendToAll=1', 'Mail all users'],
      ['pageServerStatus.php', 'Server status'],
      ['app-documentation.php', 'App documentation'],
      ['pageTransferOwnership.php', 'Batch Transfer Of Ownership'],
      ['pageRebuildFields.php', 'View/Rebuild fields'],
      ['pageBackupRestore.php', 'Database backups'],
      ['../import-csv.php', 'Import CSV data'],
      ['pageQueryLogs.php', 'Query logs'],
    ]);
    const order = links.map((l) => l[0]);
    for (const absent of ['pageSQL.php', 'pageFixRecordOwners.php', 'pageUpdateCalculatedFields.php'])
      assert.ok(!order.includes(absent), `${absent} is not offered`);
    assert.match(r.text, /<a href="pageInstallPlugin.php">/);
    // the sign-out link posts a form with the session's token, which the header's script makes on the click
    assert.match(r.text, /href="..\/index.php\?signOut=1" class="btn btn-warning navbar-btn sign-out-link"/);
    assert.match(r.text, /Dravona\.postForm = function\(action, fields\) \{\s*var form = document\.createElement\('form'\);\s*form\.method = 'post';\s*form\.action = action;/);
    assert.match(r.text, /Dravona\.postForm\("\.\.\\\/index\.php", \{"signOut":"1","csrf_token":"[0-9a-f]{32}"\}\);/);
  });

  test('an administrator other than the super administrator gets no settings item nor its divider', async () => {
    q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
       SELECT 'deputy1', MD5('deputy-pass-1'), 'deputy@example.com', CURDATE(), groupID, 0, 1 FROM membership_groups WHERE name='Admins'`);
    try {
      const client = newClient();
      const signIn = await postSignIn(client, 'deputy1', 'deputy-pass-1');
      assert.doesNotMatch(signIn.location ?? '', /loginFailed/);
      const r = await client.get('/admin/pageHome.php');
      assert.equal(r.status, 200);
      const utilities = r.text.slice(r.text.indexOf('glyphicon-cog"></i> Utilities'), r.text.indexOf('href="pageRebuildThumbnails.php"'));
      assert.doesNotMatch(utilities, /pageSettings\.php|divider/);
      assert.match(r.text, /href="pageRebuildThumbnails\.php"/);
    } finally {
      q(`DELETE FROM membership_users WHERE memberID='deputy1'`);
    }
  });

  test('a page title is escaped; without one the title is the application and the area', async () => {
    writeAdminPage('shell-titled.php', '<p id="content">titled</p>', { title: 'Quotes " and <b>tags</b>' });
    writeAdminPage('shell-untitled.php', '<p id="content">untitled</p>');
    const titled = await app.http.get('/admin/shell-titled.php');
    assert.match(titled.text, /<title>Shell App \| Admin Area \| Quotes &quot; and &lt;b&gt;tags&lt;\/b&gt;<\/title>/);
    const untitled = await app.http.get('/admin/shell-untitled.php');
    assert.match(untitled.text, /<title>Shell App \| Admin Area<\/title>/);
    // an entity in the title is text too
    writeAdminPage('shell-entity.php', '<p id="content">entity</p>', { title: `<b>x</b> & "q" 'a' &amp;` });
    const entity = await app.http.get('/admin/shell-entity.php');
    assert.ok(entity.text.includes('<title>Shell App | Admin Area | &lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &#039;a&#039; &amp;amp;</title>'));
  });

  test('the member\'s theme and a right-to-left language shape the head and the container', async () => {
    const before = q(`SELECT IFNULL(data, '') FROM membership_users WHERE memberID='${admin.username}'`)[0][0];
    const head = (html) => html.slice(0, html.indexOf('</head>'));
    let html = (await app.http.get('/admin/pageHome.php')).text;
    assert.match(head(html), /resources\/initializr\/css\/paper\.css\?/);
    assert.doesNotMatch(head(html), /rtl\.css|bootstrap-theme\.css/);
    assert.match(html, /<div class="admin-area container theme-paper [^"]*">/);
    assert.doesNotMatch(html, /theme-rtl/);
    q(`UPDATE membership_users SET data='{"language":"ar","theme":"bootstrap"}' WHERE memberID='${admin.username}'`);
    try {
      html = (await app.http.get('/admin/pageHome.php')).text;
      assert.match(head(html), /<link rel="stylesheet" href="..\/resources\/initializr\/css\/rtl\.css\?/);
      assert.match(head(html), /resources\/initializr\/css\/bootstrap\.css\?/);
      // 3D effects are off in this project
      assert.doesNotMatch(head(html), /bootstrap-theme\.css/);
      assert.match(html, /<div class="admin-area container theme-bootstrap [^"]*theme-rtl">/);
      // dynamic.css is the last style sheet
      const sheets = [...head(html).matchAll(/<link rel="stylesheet" href="([^"]+)"/g)].map((m) => m[1]);
      assert.match(sheets.at(-1), /^..\/dynamic\.css\?\d+$/);
    } finally {
      q(`UPDATE membership_users SET data=${before === '' ? 'NULL' : `'${before.replace(/'/g, "''")}'`} WHERE memberID='${admin.username}'`);
    }
  });

  test('including the footer ends the request', async () => {
    writeAdminPage('shell-untitled.php', '<p id="content">untitled</p>');
    const r = await app.http.get('/admin/shell-untitled.php');
    assert.match(r.text, /<p id="content">untitled<\/p>/);
    assert.doesNotMatch(r.text, /AFTER-FOOTER/);
  });

  test('plugins: one divider before the first, the image wins over the glyph, names are escaped', async () => {
    const plugins = path.join(app.dir, 'plugins');
    const none = await app.http.get('/admin/pageHome.php');
    const pluginMenu = (html) => html.slice(html.indexOf('href="pageInstallPlugin.php"'), html.indexOf('<div class="navbar-right flip">'));
    assert.doesNotMatch(pluginMenu(none.text), /divider/);
    for (const [dir, info] of [
      ['alpha', { title: 'Alpha <tool>', glyphicon: 'star' }],
      ['beta', { title: 'Beta', glyphicon: 'star', icon: 'beta.png' }],
    ]) {
      fs.mkdirSync(path.join(plugins, dir), { recursive: true });
      fs.writeFileSync(path.join(plugins, dir, 'plugin-info.json'), JSON.stringify(info));
    }
    try {
      const menu = pluginMenu((await app.http.get('/admin/pageHome.php')).text);
      assert.equal(menu.match(/divider/g)?.length, 1);
      assert.match(menu, /<a target="_blank" href="..\/plugins\/alpha"><i class="glyphicon glyphicon-star"><\/i> Alpha &lt;tool&gt;<\/a>/);
      assert.match(menu, /<a target="_blank" href="..\/plugins\/beta"><img class="rspacer-md" src="..\/plugins\/beta\/beta.png"> Beta<\/a>/);
      assert.ok(menu.indexOf('divider') < menu.indexOf('plugins/'));
    } finally {
      fs.rmSync(plugins, { recursive: true, force: true });
    }
  });

  test('the default-password warning: every page but the settings page, worded by the user name', async () => {
    writeAdminPage('pageSettings.php', '<p id="content">settings</p>');
    try {
      const warning = (html) => (/<div class="alert alert-danger">\s*<p><strong>Attention!<\/strong><\/p>\s*<p>(.*?)<\/p>/s.exec(html) ?? [])[1];
      assert.equal(warning((await app.http.get('/admin/pageHome.php')).text), undefined, 'a password of its own: no warning');

      await setAdminCredentials('admin', 'admin');
      assert.match(warning((await app.http.get('/admin/pageHome.php')).text) ?? '', /default admin username and password/);
      assert.equal(warning((await app.http.get('/admin/pageSettings.php')).text), undefined);

      await setAdminCredentials('admin', 'boss');
      const other = warning((await app.http.get('/admin/pageHome.php')).text) ?? '';
      assert.match(other, /default admin password/);
      assert.doesNotMatch(other, /username and password/);
    } finally {
      await setAdminCredentials(admin.password, admin.username);
      fs.rmSync(path.join(app.dir, 'admin/pageSettings.php'), { force: true });
    }
  });
});

describe('the maintenance-mode switch', () => {
  test('switches only with exactly "on" or "off" and the session\'s token', async () => {
    const token = tokenOf((await app.http.get('/admin/pageHome.php')).text);
    // posted as the switch's script sends it
    const ask = async (query) => {
      const r = await app.http.post('/admin/ajax-maintenance-mode.php', Object.fromEntries(new URLSearchParams(query)));
      assert.equal(r.status, 200);
      assert.equal(r.text, '', `${query} answers nothing`);
      return fs.existsSync(flagFile());
    };
    try {
      assert.equal(await ask('status=on'), false, 'no token');
      assert.equal(await ask('status=on&csrf_token=0123456789abcdef0123456789abcdef'), false, 'a wrong token');
      for (const other of ['ON', 'On', 'yes', ''])
        assert.equal(await ask(`status=${other}&csrf_token=${token}`), false, `status ${other}`);
      assert.equal(await ask(`csrf_token=${token}`), false, 'no status');
      assert.equal(await ask(`status=on&csrf_token=${token}`), true);
      assert.equal(await ask(`status=on&csrf_token=${token}`), true, 'on again stays on, the token still works');
      assert.equal(await ask(`status=Off&csrf_token=${token}`), true);
      // the token in an address switches nothing
      const byAddress = await app.http.get(`/admin/ajax-maintenance-mode.php?status=off&csrf_token=${token}`);
      assert.equal(byAddress.text, '');
      assert.equal(fs.existsSync(flagFile()), true);
      assert.equal(await ask(`status=off&csrf_token=${token}`), false);
      assert.equal(await ask(`status=off&csrf_token=${token}`), false, 'off again stays off');
    } finally {
      fs.rmSync(flagFile(), { force: true });
    }
  });

  test('while on: members and guests get the maintenance message, the administrator works on with a notice', async () => {
    const token = tokenOf((await app.http.get('/admin/pageHome.php')).text);
    const memberClient = await signedInMember();
    await app.http.post('/admin/ajax-maintenance-mode.php', { status: 'on', csrf_token: token });
    try {
      assert.ok(fs.existsSync(flagFile()));
      for (const client of [newClient(), memberClient]) {
        const r = await client.get('/index.php');
        assert.match(r.text, /currently down for maintenance/);
        assert.doesNotMatch(r.text, /Maintenance mode is enabled!/);
      }
      const adminPage = await app.http.get('/admin/pageHome.php');
      assert.equal(adminPage.status, 200);
      assert.match(adminPage.text, /Maintenance mode is enabled!/);
      // the switch shows the state: ON is red
      assert.match(adminPage.text, /<button type="button" class="btn btn-default locked_inactive">OFF<\/button>/);
      assert.match(adminPage.text, /<button type="button" class="btn btn-danger unlocked_active">ON<\/button>/);
      // a member's request with a token of the member's own session is refused by the bootstrap
      const refused = await memberClient.post('/admin/ajax-maintenance-mode.php', { status: 'off', csrf_token: token });
      assert.equal(refused.status, 302);
      assert.ok(fs.existsSync(flagFile()), 'still on');
    } finally {
      await app.http.post('/admin/ajax-maintenance-mode.php', { status: 'off', csrf_token: token });
    }
    assert.ok(!fs.existsSync(flagFile()));
    const off = await app.http.get('/admin/pageHome.php');
    assert.doesNotMatch(off.text, /Maintenance mode is enabled!/);
    assert.match(off.text, /<button type="button" class="btn btn-success locked_active">OFF<\/button>/);
    assert.match(off.text, /<button type="button" class="btn btn-default unlocked_inactive">ON<\/button>/);
  });
});

describe('the dashboard', () => {
  test('warnings: no group open to visitors, table data without an owner', async () => {
    const page = async () => (await app.http.get('/admin/pageHome.php')).text;
    q('UPDATE membership_groups SET allowSignup=0');
    q('DELETE FROM contacts'); q('DELETE FROM notes'); q('DELETE FROM places');
    q('DELETE FROM membership_userrecords');
    let html = await page();
    assert.match(html, /Visitor sign up<\/a> is disabled/);
    assert.doesNotMatch(html, /doesn't have an owner/, 'empty tables have nothing without an owner');

    q(`UPDATE membership_groups SET allowSignup=1 WHERE name='Readers'`);
    q(`INSERT INTO notes (body) VALUES ('one'), ('two')`);
    q(`INSERT INTO places () VALUES ()`);
    html = await page();
    assert.doesNotMatch(html, /Visitor sign up<\/a> is disabled/);
    assert.equal(html.match(/doesn't have an owner/g)?.length, 1, 'one warning for two tables');

    // owned rows without a group still count as without an owner
    const ids = q('SELECT id FROM notes').map((r) => r[0]);
    const placeID = q('SELECT id FROM places')[0][0];
    for (const id of ids)
      q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID) VALUES ('notes', '${id}', 'admin', 1, 1, NULL)`);
    q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID) VALUES ('places', '${placeID}', 'admin', 1, 1, 1)`);
    assert.match(await page(), /doesn't have an owner/);
    q(`UPDATE membership_userrecords SET groupID=1`);
    assert.doesNotMatch(await page(), /doesn't have an owner/);
  });

  test('panels: newest records, top members with "None", member counts and the news panel', async () => {
    q('DELETE FROM membership_userrecords');
    q('DELETE FROM notes');
    q(`INSERT INTO notes (body) VALUES ('<b>markup</b> & note'), ('second note')`);
    const [first, second] = q('SELECT id FROM notes ORDER BY id').map((r) => r[0]);
    q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID) VALUES
       ('notes', '${first}', 'Reader1', 100, 300, 1), ('notes', '${second}', '', 200, 200, NULL),
       ('places', '9', 'reader1', 50, 50, 1), ('gone', '11', 'reader1', 400, 400, 1)`);
    q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
       SELECT 'waiting1', MD5('x'), 'w@example.com', CURDATE(), groupID, 0, 0 FROM membership_groups WHERE name='Readers'`);
    try {
      const html = (await app.http.get('/admin/pageHome.php')).text;
      const panel = (n) => html.slice(html.indexOf(`panel--${n}`), html.indexOf('</table>', html.indexOf(`panel--${n}`)));
      const recIDs = (n) => [...panel(n).matchAll(/pageEditOwnership\.php\?recID=(\d+)/g)].map((m) => m[1]);
      const rec = (pk) => q(`SELECT recID FROM membership_userrecords WHERE pkValue='${pk}'`)[0][0];
      // (a table that is no longer the application's, 'gone', is left out, its rows as new as they are)
      assert.deepEqual(recIDs(1), [rec(first), rec(second), rec(9)], 'newest updates first');
      assert.deepEqual(recIDs(2), [rec(second), rec(first), rec(9)], 'newest entries first');
      assert.match(panel(1), /&lt;b&gt;markup&lt;\/b&gt; &amp; note|markup &amp; note/);
      assert.doesNotMatch(panel(1), /<b>markup/);

      const top = panel(3);
      assert.match(top, /pageEditMember\.php\?memberID=reader1"[^>]*><i class="glyphicon glyphicon-pencil"><\/i> reader1<\/a>/);
      assert.match(top, /pageViewRecords\.php\?memberID=reader1"/);
      assert.match(top, /glyphicon-pencil text-muted"><\/i> <i>None<\/i>/);
      assert.match(top, /pageViewRecords\.php\?memberID=%7Bnone%7D"/);
      assert.match(top, /2 records/);

      const stats = panel(4);
      const count = (link) => new RegExp(`href="${link.replace(/[?.]/g, '\\$&')}"[^>]*><i class="glyphicon glyphicon-search"></i> (\\d*)</a>`).exec(stats)?.[1];
      assert.equal(count('pageViewMembers.php?status=1'), q('SELECT COUNT(1) FROM membership_users WHERE isApproved=0')[0][0]);
      assert.equal(count('pageViewMembers.php'), q('SELECT COUNT(1) FROM membership_users')[0][0]);
      assert.equal(count('pageViewGroups.php'), q('SELECT COUNT(1) FROM membership_groups')[0][0]);
      assert.match(stats, /<th class="danger">Members awaiting approval<\/th>/);

      // the news panel is off until switched on
      assert.doesNotMatch(html, /<!-- Feeds Panel -->|search-settings=twitter/);
      assert.match(html, /href="pageViewRecords\.php\?sort=dateUpdated&sortDir=DESC"/);
      assert.match(html, /href="pageViewRecords\.php\?sort=dateAdded&sortDir=DESC"/);

      // an owner whose name looks like markup and an entity is shown as stored
      q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID) VALUES
         ('places', '10', '<b>x</b> & "q" \\'a\\' &amp;', 10, 10, 1)`);
      const hostile = (await app.http.get('/admin/pageHome.php')).text;
      const hostileTop = hostile.slice(hostile.indexOf('panel--3'), hostile.indexOf('</table>', hostile.indexOf('panel--3')));
      assert.ok(hostileTop.includes('<i class="glyphicon glyphicon-pencil"></i> &lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &#039;a&#039; &amp;amp;</a>'), hostileTop);
      assert.doesNotMatch(hostileTop, /<b>x<\/b>/);
    } finally {
      q(`DELETE FROM membership_users WHERE memberID='waiting1'`);
    }
  });

  test('the notice of records without an owner and the top members follow records and owners changed through the record page, the CSV import, the ownership editor and SQL', async () => {
    q('DELETE FROM contacts'); q('DELETE FROM notes'); q('DELETE FROM places'); q('DELETE FROM membership_userrecords');
    q(`INSERT INTO notes (body) VALUES ('first'), ('second')`);
    const notes = q('SELECT id FROM notes ORDER BY id').map((r) => r[0]);
    const [[readers]] = q(`SELECT groupID FROM membership_groups WHERE name='Readers'`);
    for (const id of notes)
      q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID) VALUES ('notes', '${id}', 'reader1', 1, 1, ${readers})`);
    q(`INSERT INTO places () VALUES ()`);
    const [[place]] = q('SELECT id FROM places');

    // the page's figures, and those that the database holds now
    const shown = async () => {
      const html = (await app.http.get('/admin/pageHome.php')).text;
      const top = html.slice(html.indexOf('panel--3'), html.indexOf('</table>', html.indexOf('panel--3')));
      return {
        unowned: /doesn't have an owner/.test(html),
        top: [...top.matchAll(/pageViewRecords\.php\?memberID=([^"]*)"[^]*?<\/a> (\d+) records/g)].map((m) => `${decodeURIComponent(m[1])} ${m[2]}`),
        html,
      };
    };
    const held = () => ({
      unowned: ['contacts', 'notes', 'places'].some((t) => Number(q(`SELECT COUNT(1) FROM ${t}`)[0][0])
        > Number(q(`SELECT COUNT(1) FROM membership_userrecords WHERE tableName='${t}' AND groupID IS NOT NULL`)[0][0])),
      top: q(`SELECT LCASE(memberID), COUNT(1) FROM membership_userrecords WHERE tableName IN ('contacts', 'notes', 'places') GROUP BY memberID ORDER BY 2 DESC, 1 LIMIT 5`)
        .map(([m, n]) => `${m === '' ? '{none}' : m} ${n}`),
    });
    // the page keeps its figures once counted a while after the last change: visited until it has kept them
    const kept = () => q(`SELECT COUNT(1) FROM membership_cache WHERE request='admin-home-owner-figures'`)[0][0] === '1';
    const keepFigures = async () => {
      q(`DELETE FROM membership_cache WHERE request='admin-home-owner-figures'`);
      let page;
      await waitUntil(async () => { page = await shown(); return kept(); }, 'the home page keeping its figures');
      return page;
    };
    const token = async () => /name="csrf_token" value="([0-9a-f]+)"/.exec((await app.http.get('/notes_view.php')).text)[1];
    const adminToken = async () => tokenOf((await app.http.get('/admin/pageHome.php')).text);
    const XHR = { 'x-requested-with': 'XMLHttpRequest' };

    const steps = [
      ['the ownership editor gives the place an owner', async () => {
        const r = await app.http.post('/admin/pageEditOwnership.php', { t: 'places', pkValue: place, memberID: 'reader1', saveChanges: '1', csrf_token: await adminToken() }, XHR);
        assert.equal(r.text, 'OK');
      }, { unowned: false, top: ['reader1 3'] }],
      ['the record page adds a note', async () => {
        const r = await app.http.post('/notes_view.php', { insert_x: '1', body: 'added', csrf_token: await token() });
        assert.match(decodeURIComponent(r.location ?? ''), /record-added-ok/, r.text.slice(0, 300));
      }, { unowned: false, top: ['reader1 3', 'admin 1'] }],
      ['the CSV import adds a note', async () => {
        const { answer } = await importCsvOverHttp(app.http, 'notes', 'Text\nimported\n', { 0: 'body' });
        assert.doesNotMatch(JSON.stringify(answer), /error/i);
      }, { unowned: false, top: ['reader1 3', 'admin 2'] }],
      ['the ownership editor hands a note of reader1 to the administrator', async () => {
        const [[recID]] = q(`SELECT recID FROM membership_userrecords WHERE tableName='notes' AND pkValue='${notes[0]}'`);
        const r = await app.http.post('/admin/pageEditOwnership.php', { recID, memberID: 'admin', saveChanges: '1', csrf_token: await adminToken() });
        assert.equal(r.status, 302, r.text.slice(0, 300));
      }, { unowned: false, top: ['admin 3', 'reader1 2'] }],
      ['the record page deletes a note of reader1', async () => {
        const r = await app.http.post('/notes_view.php', { delete_x: '1', SelectedID: notes[1], csrf_token: await token() }, XHR);
        assert.ok(r.status < 400, r.text.slice(0, 300));
      }, { unowned: false, top: ['admin 3', 'reader1 1'] }],
      ['a record added by SQL has no owner', async () => {
        q(`INSERT INTO places () VALUES ()`);
      }, { unowned: true, top: ['admin 3', 'reader1 1'] }],
      ['an owner removed by SQL', async () => {
        q(`DELETE FROM membership_userrecords WHERE memberID='reader1'`);
      }, { unowned: true, top: ['admin 3'] }],
    ];
    let before = await keepFigures();
    assert.deepEqual({ unowned: before.unowned, top: before.top }, { unowned: true, top: ['reader1 2'] });
    for (const [what, change, expected] of steps) {
      await change();
      assert.deepEqual(held(), expected, `${what}: the database`);
      const after = await shown();
      assert.deepEqual({ unowned: after.unowned, top: after.top }, expected, `${what}: the page, right after`);
      before = await keepFigures();
      assert.deepEqual({ unowned: before.unowned, top: before.top }, expected, `${what}: the page, counted again`);
    }
  });

  test('the news panel with its outside widget is off until the administrator switches it on', async () => {
    // a new installation: no news panel, nothing loaded from outside
    const fresh = (await app.http.get('/admin/pageHome.php')).text;
    assert.doesNotMatch(fresh, /Feeds Panel|search-settings=twitter|platform\.twitter\.com/);
    assert.equal(fresh.match(/<div class="panel panel-info /g)?.length, 4);
    await updateAdminConfig({ hide_twitter_feed: '' });
    try {
      const html = (await app.http.get('/admin/pageHome.php')).text;
      assert.equal(html.match(/<div class="panel panel-info /g)?.length, 5);
      // named as this program, with no link to anyone else's profile
      assert.match(html, /<h3 class="panel-title">\s*News from Dravona\s*<\/h3>/);
      assert.doesNotMatch(html, /Holvark/i);
    } finally {
      await updateAdminConfig({ hide_twitter_feed: '1' });
    }
    assert.equal((await app.http.get('/admin/pageHome.php')).text.match(/<div class="panel panel-info /g)?.length, 4);
  });
});

describe('the documentation page', () => {
  test('lists the documented tables and fields in order, texts as HTML', async () => {
    const r = await app.http.get('/admin/app-documentation.php');
    assert.equal(r.status, 200);
    assert.match(r.text, /<title>Shell App \| Admin Area \| App documentation<\/title>/);
    assert.match(r.text, /<h1>Shell App App documentation<\/h1>/);
    const toc = r.text.slice(r.text.indexOf('id="toc-section"'), r.text.indexOf('id="content-section"'));
    assert.deepEqual([...toc.matchAll(/href="#([^"]+)"/g)].map((m) => m[1]),
      ['content-section', 'table-contacts', 'field-contacts-name', 'table-places', 'content-section']);
    const content = r.text.slice(r.text.indexOf('id="content-section"'));
    assert.deepEqual([...content.matchAll(/ id="((?:table|field)-[^"]+)"/g)].map((m) => m[1]),
      ['table-contacts', 'field-contacts-name', 'table-places']);
    assert.match(content, /The caf&#233; app: <b>bold words<\/b>, 3 < 4 always\./);
    assert.match(content, /The contact's full name\./);
    assert.doesNotMatch(r.text, /table-notes/);
  });
});

describe('the header\'s client side, in Chromium', () => {
  let browser;
  before(async () => {
    browser = await launchBrowser();
    // nothing leaves this machine
    await browser.context.route((url) => !url.href.startsWith(app.server.url), (route) => route.abort());
    await shareCookies(app.http, browser.context);
  });
  after(async () => { if (browser) await browser.close(); });

  async function open(address) {
    const page = await browser.context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(app.server.url + address);
    return { page, errors };
  }

  test('the dashboard runs without script errors; its switch asks first and reloads', async () => {
    const { page, errors } = await open('/admin/pageHome.php');
    try {
      const questions = [];
      page.once('dialog', (d) => { questions.push(d.message()); d.dismiss(); });
      await page.click('#toggle_maintenance_mode button:first-child');
      // the page runs on once the question is answered: a request or a form it would send is sent by then
      await settled(page);
      assert.match(questions[0], /maintenance mode/i);
      assert.deepEqual([await submittedForms(page), await page.evaluate(() => __probe.requests)], [[], []], 'cancelled: nothing sent');
      assert.ok(!fs.existsSync(flagFile()), 'cancelled: nothing sent');

      page.once('dialog', (d) => d.accept());
      await Promise.all([page.waitForEvent('load'), page.click('#toggle_maintenance_mode button:last-child')]);
      assert.ok(fs.existsSync(flagFile()), 'switched on');
      assert.equal(await page.getAttribute('#toggle_maintenance_mode button:last-child', 'class'), 'btn btn-danger unlocked_active');

      page.once('dialog', (d) => d.accept());
      await Promise.all([page.waitForEvent('load'), page.click('#toggle_maintenance_mode button:first-child')]);
      assert.ok(!fs.existsSync(flagFile()), 'switched off');
      assert.deepEqual(errors, []);
    } finally {
      fs.rmSync(flagFile(), { force: true });
      await page.close();
    }
  });

  test('inputs become Bootstrap buttons with the same type, handler, name and value, markup kept as text', async () => {
    writeAdminPage('shell-buttons.php', `<form onsubmit="return false;">
      <input type="submit" id="s1" name="save" value='Save "it"' onclick="window.clicked = (window.clicked || 0) + 1; return false;">
      <input type="button" name="odd" value="&lt;img src=x onerror=window.injected=1&gt;">
      <input type="text" id="keep" value="text stays">
      <div class="alert alert-info"><a id="plain" href="#">plain</a> <a id="button-link" class="btn" href="#">button</a></div>
    </form>`);
    const { page, errors } = await open('/admin/shell-buttons.php');
    try {
      const buttons = await page.$$eval('form button', (list) => list.map((b) => ({
        cls: b.className, type: b.getAttribute('type'), name: b.getAttribute('name'), value: b.getAttribute('value'),
        onclick: b.getAttribute('onclick'), id: b.id, text: b.textContent, children: b.children.length,
      })));
      assert.deepEqual(buttons, [
        { cls: 'btn btn-primary', type: 'submit', name: 'save', value: 'Save "it"', onclick: 'window.clicked = (window.clicked || 0) + 1; return false;', id: '', text: 'Save "it"', children: 0 },
        { cls: 'btn btn-primary', type: 'button', name: 'odd', value: '<img src=x onerror=window.injected=1>', onclick: '', id: '', text: '<img src=x onerror=window.injected=1>', children: 0 },
      ]);
      assert.equal(await page.$$eval('input[type=submit], input[type=button]', (l) => l.length), 0);
      assert.equal(await page.inputValue('#keep'), 'text stays');
      await page.click('button[name=save]');
      assert.equal(await page.evaluate(() => window.clicked), 1);
      assert.equal(await page.evaluate(() => window.injected), undefined);
      assert.equal(await page.getAttribute('#plain', 'class'), 'alert-link');
      assert.equal(await page.getAttribute('#button-link', 'class'), 'btn');
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('jsValidateAdminSettings and jsShowWait', async () => {
    writeAdminPage('shell-settings-form.php', `<input type="password" id="adminPassword"><input type="password" id="confirmPassword"><input type="text" id="senderEmail">`);
    const { page, errors } = await open('/admin/shell-settings-form.php');
    try {
      const cases = [
        // password, confirmation, sender address, result, text of the modal window
        ['', 'anything', 'owner@example.com', true, null],
        ['new pass', 'new pass', 'owner@example.com', true, null],
        ['new pass', 'new pass', 'not an address', false, /Invalid email address/i],
        ['', '', 'owner@example', false, /Invalid email address/i],
        ['new pass', 'other pass', 'owner@example.com', false, /Password doesn't match/],
      ];
      for (const [p1, p2, mail, result, message] of cases) {
        const got = await page.evaluate(([a, b, c]) => {
          $j('.modal').remove();
          document.getElementById('adminPassword').value = a;
          document.getElementById('confirmPassword').value = b;
          document.getElementById('senderEmail').value = c;
          return jsValidateAdminSettings();
        }, [p1, p2, mail]);
        assert.equal(got, result, `${p1}/${p2}/${mail}`);
        if (message) {
          await page.waitForSelector('.modal.in .modal-body .alert');
          assert.match(await page.textContent('.modal.in .modal-body'), message);
          assert.equal(await page.textContent('.modal.in .modal-title'), 'Error');
        } else {
          assert.equal(await page.$$eval('.modal', (l) => l.length), 0);
        }
      }
      await page.evaluate(() => { $j('.modal').remove(); $j('.modal-backdrop').remove(); });

      const asked = [];
      page.on('dialog', (d) => { asked.push(d.message()); d.dismiss(); });
      assert.equal(await page.evaluate(() => jsShowWait()), false);
      assert.equal(asked.length, 1);
      assert.match(asked[0], /mail/i);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });

  test('jsConfirmTransfer picks its question by the first rule that applies', async () => {
    const form = (withDestination) => `
      <select id="sourceGroupID"><option value="1" selected>Old "group" $&amp;</option></select>
      <select id="sourceMemberID"><option value="-1">all</option><option value="sam">sam</option></select>
      <select id="destinationGroupID"><option value="2" selected>New group</option></select>
      ${withDestination ? '<select id="destinationMemberID"><option value="">none</option><option value="tess">tess</option></select>' : ''}
      <input type="radio" name="m" id="dontMoveMembers"><input type="radio" name="m" id="moveMembers">`;
    writeAdminPage('shell-transfer.php', form(true));
    writeAdminPage('shell-transfer-bare.php', form(false));
    const texts = {
      member: "Are you sure you want to move member 'sam' and his data from group 'Old \"group\" $&' to group 'New group'?",
    };
    const { page, errors } = await open('/admin/shell-transfer.php');
    try {
      const run = (source, dest, radio) => page.evaluate(async ([s, d, r]) => {
        $j('.modal').remove();
        document.getElementById('sourceMemberID').value = s;
        document.getElementById('destinationMemberID').value = d;
        document.getElementById('dontMoveMembers').checked = r === 'dont';
        document.getElementById('moveMembers').checked = r === 'move';
        const asked = [];
        window.confirm = (m) => { asked.push(m); return true; };
        return { result: jsConfirmTransfer(), asked };
      }, [source, dest, radio]);

      // 1: don't move, no destination member
      let r = await run('sam', '', 'dont');
      assert.equal(r.result, false);
      assert.deepEqual(r.asked, []);
      await page.waitForSelector('.modal.in');
      assert.match(await page.textContent('.modal.in .modal-body'), /complete step 4/i);
      await page.click('.modal.in .close');
      await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'destinationMemberID');

      // 2: move a member
      r = await run('sam', '', 'move');
      assert.equal(r.result, true);
      assert.deepEqual(r.asked, [texts.member]);
      // 3: data of one member
      r = await run('sam', 'tess', 'dont');
      assert.equal(r.asked.length, 1);
      assert.match(r.asked[0], /'sam'.*'Old "group" \$&'.*'tess'.*'New group'|sam[\s\S]*Old "group" \$&[\s\S]*tess[\s\S]*New group/);
      r = await run('sam', 'tess', 'none');
      assert.equal(r.asked.length, 1, 'a destination member alone asks the same');
      // 4: all members
      r = await run('-1', '', 'move');
      assert.equal(r.asked.length, 1);
      assert.match(r.asked[0], /Old "group" \$&[\s\S]*New group/);
      assert.doesNotMatch(r.asked[0], /<OLDGROUP>|<NEWGROUP>/);
      // 5: data of all members
      r = await run('-1', 'tess', 'dont');
      assert.equal(r.asked.length, 1);
      assert.match(r.asked[0], /tess/);
      assert.doesNotMatch(r.asked[0], /<MEMBER>|<OLDGROUP>|<NEWGROUP>/);
      // 6: nothing chosen
      r = await run('-1', '', 'none');
      assert.equal(r.result, undefined);
      assert.deepEqual(r.asked, []);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }

    // without the destination list and radio buttons nothing is asked
    const bare = await open('/admin/shell-transfer-bare.php');
    try {
      const r = await bare.page.evaluate(() => { const asked = []; window.confirm = (m) => { asked.push(m); return true; }; return { result: jsConfirmTransfer(), asked }; });
      assert.equal(r.result, undefined);
      assert.deepEqual(r.asked, []);
      assert.deepEqual(bare.errors, []);
    } finally {
      await bare.page.close();
    }
  });

  test('the sign-in check sends the browser to the sign-in form once the session has ended', async () => {
    const client = newClient();
    const signIn = await postSignIn(client, admin.username, admin.password);
    assert.equal(signIn.status, 302);
    const own = await launchBrowser();
    try {
      await shareCookies(client, own.context);
      const page = await own.context.newPage();
      // the page's time stands still but for what the test lets pass: it stops a day ahead of now,
      // a moment that no slowness of the machine reaches before the stop
      await page.clock.install();
      await page.clock.pauseAt(Date.now() + 86400000);
      await page.goto(`${app.server.url}/admin/pageHome.php`);
      const checks = [];
      page.on('request', (req) => { if (req.url().includes('ajax_check_login.php')) checks.push(req.url()); });

      await page.clock.runFor(59000);
      assert.deepEqual(checks, [], 'no check before a minute has passed');
      await Promise.all([
        page.waitForResponse((res) => res.url().includes('ajax_check_login.php')),
        page.clock.runFor(1000),
      ]);
      assert.equal(new URL(page.url()).pathname, '/admin/pageHome.php', 'still signed in: the page stays');

      const signOutToken = /Dravona\.postForm\("index\.php", \{"signOut":"1","csrf_token":"([0-9a-f]{32})"\}\)/.exec((await client.get('/index.php')).text)?.[1];
      assert.equal((await client.post('/index.php', { signOut: '1', csrf_token: signOutToken })).status, 302);
      await Promise.all([
        page.waitForURL((u) => u.pathname === '/index.php' && u.searchParams.get('signIn') === '1'),
        page.clock.runFor(60000),
      ]);
    } finally {
      await own.close();
    }
  });
});
