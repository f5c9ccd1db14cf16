// The pages through which people enter the application and look after their membership, for real:
// PHP's built-in server, the test's MariaDB server, a local SMTP sink for the application's mail and
// headless Chromium. One generated application (tests/fixtures/app/members-app.vnx: two table
// groups, record counts, an add-new button, a table without quick search and one hidden on the
// home page) serves every test; the tests make the groups, members and records they need in SQL.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { HttpClient, postSignIn, launchBrowser, phpLintAll, sql, startPhpServer, signedInPage, dbSession, waitUntil } from './support/app.mjs';
import { admin, startSmtpSink, installedMembersApp, saveMemberSettings } from './support/server-library.mjs';

const GENERATED_PAGES = [
  'index.php', 'login.php', 'home.php', '2fa.php', 'checkMemberID.php', 'membership_signup.php',
  'membership_thankyou.php', 'membership_passwordReset.php', 'membership_profile.php',
];
const APP_TITLE = 'Members App';
const XHR = { 'x-requested-with': 'XMLHttpRequest' };
// A stored or typed value that markup would take for its own, and as the page must show it: as text
// (an entity in it too, which a browser would otherwise read as the character it names)
const HOSTILE = `<b>x</b> & "q" 'a' &amp;`;
const HOSTILE_HTML = '&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &#039;a&#039; &amp;amp;';
const sqlText = (text) => `'${text.replace(/\\/g, '\\\\').replace(/'/g, "''")}'`;

let app;
let sink;
let q; // SQL on the application's database: rows as arrays of texts

// The signed-in members and their tables. Every password is stored as an old MD5 digest, which the
// sign-in accepts and replaces.
const members = {
  sam: { group: 'Sales staff', password: 'sam-pass-1', email: 'sam@example.com' },
  nina: { group: 'Readers', password: 'nina-pass-1', email: 'nina@example.com' },
  tess: { group: 'Secure', password: 'tess-pass-1', email: 'tess@example.com' },
  pat: { group: 'Readers', password: 'pat-pass-1', email: 'pat@example.com' },
  remy: { group: 'Readers', password: 'remy-pass-1', email: "re'my@example.com" },
};

function seed() {
  const groups = [
    // name, allowSignup, needsApproval, allow_2fa
    ['Sales staff', 0, 0, 0], ['Readers', 0, 0, 0], ['Secure', 0, 0, 1], ['Open', 1, 0, 0], ['Vetted', 1, 1, 0],
  ];
  for (const [name, signup, approval, tfa] of groups)
    q(`INSERT INTO membership_groups (name, allowSignup, needsApproval, allow_2fa) VALUES ('${name}', ${signup}, ${approval}, ${tfa})`);
  const gid = (name) => q(`SELECT groupID FROM membership_groups WHERE name='${name}'`)[0][0];

  // group, table, insert, view, edit, delete
  const permissions = [
    ['Sales staff', 'customers', 0, 3, 0, 0], ['Sales staff', 'orders', 1, 1, 1, 1], ['Sales staff', 'products', 0, 3, 0, 0],
    ['Readers', 'customers', 0, 3, 0, 0], ['Secure', 'customers', 0, 3, 0, 0],
  ];
  for (const [g, t, i, v, e, d] of permissions)
    q(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES (${gid(g)}, '${t}', ${i}, ${v}, ${e}, ${d})`);

  for (const [name, m] of Object.entries(members))
    q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved, custom1)
       VALUES ('${name}', MD5('${m.password}'), '${m.email.replace(/'/g, "''")}', CURDATE(), ${gid(m.group)}, 0, 1, 'custom of ${name}')`);

  q(`INSERT INTO customers (name) VALUES ('Alice Walker'), ('Bob Stone'), ('Carla Widget')`);
  q(`INSERT INTO orders (name) VALUES ('first order'), ('second order'), ('third order'), ('fourth order'), ('fifth order')`);
  q(`INSERT INTO products (name) VALUES ('Widget'), ('Gadget'), ('Gizmo'), ('Doohickey')`);
  q(`INSERT INTO suppliers (name) VALUES ('Widget works')`);
  // sam owns two of the orders
  for (const id of [2, 4])
    q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID)
       VALUES ('orders', '${id}', 'sam', UNIX_TIMESTAMP(), UNIX_TIMESTAMP(), ${gid('Sales staff')})`);
}

const saveSettings = (settings) => saveMemberSettings(app, settings);

before(async () => {
  sink = await startSmtpSink();
  app = await installedMembersApp('member-settings.php', 'token-probe.php');
  q = (statement) => sql(statement, app.dbName);
  await saveSettings({
    mail_function: 'smtp', smtp_server: '127.0.0.1', smtp_port: String(sink.port), smtp_encryption: '',
    smtp_user: '', smtp_pass: '', senderEmail: 'owner@example.com', senderName: 'The Owner',
    notifyAdminNewMembers: '2', custom1: 'Full Name', custom2: 'Address', custom3: '', custom4: '',
  });
  seed();
});

after(async () => {
  await app?.close();
  await sink?.close();
});

// ---- helpers ---------------------------------------------------------------------------------

function newClient() { return new HttpClient(app.server.url); }

async function signIn(client, username, password, extra = {}) {
  return postSignIn(client, username, password, { extra });
}

// Signs a fresh client in and checks that the sign-in went through.
async function signedIn(username, password = members[username].password) {
  const client = newClient();
  const r = await signIn(client, username, password);
  assert.equal(r.status, 302, `${username} signs in: ${r.text.slice(0, 500)}`);
  assert.doesNotMatch(r.location, /loginFailed/);
  return client;
}

// The path and query of a redirect's absolute address.
function target(location) {
  const u = new URL(location);
  assert.equal(u.host, new URL(app.server.url).host, `redirect stays on the application: ${location}`);
  return u.pathname + u.search;
}

function csrfOf(text) {
  const m = /id="csrf_token" name="csrf_token" value="([0-9a-f]+)"/.exec(text);
  assert.ok(m, 'the page carries the token');
  return m[1];
}

// The text of a mail as sent, with a quoted-printable body decoded.
function mailText(message) {
  if (!/Content-Transfer-Encoding: quoted-printable/i.test(message.data)) return message.data;
  return message.data.replace(/=\r\n/g, '').replace(/=([0-9A-F]{2})/g, (_, h) => String.fromCharCode(parseInt(h, 16)));
}

// The HTML part of a mail (the plain-text part is the mailer's rendering of it).
function htmlPartOf(message) {
  const text = mailText(message);
  const m = /Content-Type: text\/html[^\r]*\r\n(?:[^\r]+\r\n)*\r\n([\s\S]*?)\r\n--/.exec(text);
  assert.ok(m, text);
  return m[1];
}

function mailsTo(address) {
  return sink.messages.filter((m) => m.to.includes(`<${address}>`));
}

function subjectOf(message) {
  return /^Subject: (.*)\r$/m.exec(message.data)?.[1];
}

// A GET with a Host header of the test's choosing (fetch does not let a caller set it).
function postWithHost(pathAndQuery, host, form, cookie = '') {
  const body = new URLSearchParams(form).toString();
  return new Promise((resolve, reject) => {
    const req = http.request(`${app.server.url}${pathAndQuery}`, {
      method: 'POST',
      headers: { host, 'content-type': 'application/x-www-form-urlencoded', 'content-length': Buffer.byteLength(body), ...(cookie ? { cookie } : {}) },
    }, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (d) => { text += d; });
      res.on('end', () => resolve({ status: res.statusCode, text }));
    });
    req.on('error', reject);
    req.end(body);
  });
}

// The tiles of a home page: { table: badge text or null }, in page order.
function tilesOf(html) {
  const tiles = {};
  for (const m of html.matchAll(/<div id="([a-z_]+)-tile"[\s\S]*?<div class="panel-body-description">/g)) {
    const badge = /<span class="badge[^"]*">([^<]*)<\/span>/.exec(m[0]);
    tiles[m[1]] = badge ? badge[1] : null;
  }
  return tiles;
}

function groupHeadersOf(html) {
  return [...html.matchAll(/class="btn btn-primary btn-block btn-lg collapser collapsed vspacer-lg" data-toggle="collapse" href="#group-[0-9a-f]{32}">([^<]*?) <i/g)].map((m) => m[1]);
}

// Makes every change of the member's data column fail (a trigger that raises an error), until the
// trigger is dropped.
function refuseDataUpdates(trigger, memberID) {
  q(`CREATE TRIGGER ${trigger} BEFORE UPDATE ON membership_users FOR EACH ROW
     SET NEW.isBanned = IF(NEW.memberID='${memberID}' AND NOT (NEW.data <=> OLD.data), (SELECT 1 UNION SELECT 2), NEW.isBanned)`);
}

// ---- the generated files -----------------------------------------------------------------------

test('every generated page passes php -l, and the root address leads to the home page', async () => {
  const failures = await phpLintAll(GENERATED_PAGES.map((f) => path.join(app.dir, f)));
  assert.deepEqual(failures, []);

  // the built-in server answers the folder with index.php (or index.html, which refreshes to it)
  const root = await app.http.get('/');
  assert.equal(root.status, 200);
  if (!/class="homepage-links"/.test(root.text)) assert.match(root.text, /url=index\.php/);
  const home = await app.http.get('/index.php');
  assert.equal(home.status, 200);
  assert.match(home.text, /class="homepage-links"/);
  assert.match(home.text, new RegExp(`<title>${APP_TITLE} \\| Homepage</title>`));
});

// ---- sign-in, home page, sign-out ---------------------------------------------------------------

test('a wrong password is refused with 403; the right one reaches the home page; signing out ends the session', async () => {
  const client = newClient();
  const form = await client.get('/index.php?signIn=1');
  assert.equal(form.status, 200);
  assert.match(form.text, /<form method="post" action="index\.php">/);
  assert.match(form.text, /href=membership_passwordReset\.php/);
  // two groups accept sign-ups: the form offers it
  assert.match(form.text, /href="membership_signup\.php"/);

  const wrong = await signIn(client, 'sam', 'not the password');
  assert.equal(wrong.status, 302);
  assert.match(target(wrong.location), /^\/index\.php\?loginFailed=1/);
  const failed = await client.get(target(wrong.location));
  assert.equal(failed.status, 403);
  assert.match(failed.text, /<div class="alert alert-danger">Your previous login attempt failed\. Try again\.<\/div>/);
  assert.match(failed.text, /id="username"/);

  const right = await signIn(client, 'sam', members.sam.password);
  assert.equal(right.status, 302);
  assert.match(target(right.location), /^\/index\.php(\?|$)/);
  const home = await client.get('/index.php');
  assert.equal(home.status, 200);
  assert.match(home.text, /<strong class="username">sam<\/strong>/);

  // a signed-in member asking for the form gets the home page
  for (const p of ['/index.php?signIn=1', '/index.php?loginFailed=1&reason=expired']) {
    const r = await client.get(p);
    assert.equal(r.status, 200, p);
    assert.match(r.text, /class="homepage-links"/, p);
  }

  // a false value is no sign-out
  assert.match((await client.get('/index.php?signOut=0')).text, /<strong class="username">sam<\/strong>/);
  const signOutToken = /Dravona\.postForm\("index\.php", \{"signOut":"1","csrf_token":"([0-9a-f]{32})"\}\)/.exec((await client.get('/index.php')).text)?.[1];
  assert.ok(signOutToken, 'the frame\'s sign-out script holds the token');
  const out = await client.post('/index.php', { signOut: '1', signIn: '1', csrf_token: signOutToken });
  assert.equal(out.status, 302);
  assert.match(target(out.location), /^\/index\.php\?signIn=1/);
  const profile = await client.get('/membership_profile.php');
  assert.equal(profile.status, 302, 'the profile is for members only');
  assert.match(profile.location, /index\.php\?signIn=1$/);
  const guestHome = await client.get('/index.php');
  assert.equal(guestHome.status, 200);
  assert.match(guestHome.text, /<form method="post" action="index\.php">[\s\S]*id="username"/, 'the guest, who may open no table, gets the form');
  assert.doesNotMatch(guestHome.text, /window\.location|<strong class="username">/);

  // the two included pages are not pages of their own
  const direct = [['/login.php', 'index.php?signIn=1'], ['/home.php', 'index.php']];
  for (const [p, location] of direct) {
    const r = await newClient().get(p);
    assert.equal(r.status, 302, p);
    assert.equal(r.location, location, p);
    assert.equal(r.text, '', p);
  }
});

test('a signed-in member who may open no table is told so', async () => {
  q(`INSERT INTO membership_groups (name, allowSignup, needsApproval) VALUES ('Nothing', 0, 0)`);
  q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
     SELECT 'nobody', MD5('nobody-pass-1'), 'nobody@example.org', CURDATE(), groupID, 0, 1 FROM membership_groups WHERE name='Nothing'`);
  const nobody = await signedIn('nobody', 'nobody-pass-1');
  const home = await nobody.get('/index.php');
  assert.equal(home.status, 200);
  assert.match(home.text, /<div class="panel panel-danger">[\s\S]*You don't have permission to access any table/);
  assert.match(home.text, new RegExp(`<a href="${app.server.url}/index\\.php\\?signIn=1"`));
  assert.doesNotMatch(home.text, /class="homepage-links"/);
});

test('a member deleted, banned or no longer approved between two requests is a guest from the next one, and no page goes round to itself', async () => {
  const changes = [
    ['deleted', (name) => q(`DELETE FROM membership_users WHERE memberID='${name}'`)],
    ['banned', (name) => q(`UPDATE membership_users SET isBanned=1 WHERE memberID='${name}'`)],
    ['no longer approved', (name) => q(`UPDATE membership_users SET isApproved=0 WHERE memberID='${name}'`)],
  ];
  const found = [];
  for (const [i, [what, change]] of changes.entries()) {
    const name = `leaving${i}`;
    q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
       SELECT '${name}', MD5('leaving-pass-1'), '${name}@example.org', CURDATE(), groupID, 0, 1 FROM membership_groups WHERE name='Sales staff'`);
    const client = await signedIn(name, 'leaving-pass-1');
    const before = await client.get('/customers_view.php');
    assert.match(before.text, /Carla Widget/, `${what}: the member sees the group's records`);

    change(name);
    const row = [what];
    // the next request: the home page, its sign-in address, a table and the profile
    for (const p of ['/index.php', '/index.php?signIn=1', '/customers_view.php', '/membership_profile.php']) {
      const r = await client.get(p);
      const to = r.location && new URL(r.location, `${app.server.url}/`);
      row.push([p, r.status, to ? to.pathname + to.search : null, /<strong class="username">/.test(r.text), /Carla Widget/.test(r.text),
        /id="username"/.test(r.text), /window\.location/.test(r.text)]);
    }
    found.push(row);
  }
  const expected = (what) => [what,
    ['/index.php', 200, null, false, false, true, false],
    ['/index.php?signIn=1', 200, null, false, false, true, false],
    ['/customers_view.php', 200, null, false, false, false, false],
    ['/membership_profile.php', 302, '/index.php?signIn=1', false, false, false, false]];
  assert.deepEqual(found, changes.map(([what]) => expected(what)));
});

// Who the client's next request is signed in as ('guest' for nobody).
async function signedInAs(client) {
  const home = await client.get('/index.php');
  assert.equal(home.status, 200, home.text.slice(0, 2000));
  return /<strong class="username">([^<]*)<\/strong>/.exec(home.text)?.[1] ?? 'guest';
}

// A browser that holds only the remembered sign-in of `client`, without its session.
function rememberedOnly(client) {
  const c = newClient();
  for (const [k, v] of client.cookies) if (k.endsWith('_rememberme') && v !== '' && v !== 'deleted') c.cookies.set(k, v);
  assert.equal(c.cookies.size, 1, 'the browser holds a remembered sign-in');
  return c;
}

test('a new password ends the member\'s sessions and remembered sign-ins in other browsers; the browser that changed it stays signed in', async () => {
  const readers = q(`SELECT groupID FROM membership_groups WHERE name='Readers'`)[0][0];
  const [oldPassword, newPassword] = ['old-pass-1', 'new-pass-1'];
  const resetKey = (name) => {
    const [selector, secret] = ['ab'.repeat(12), 'cd'.repeat(32)];
    q(`UPDATE membership_users SET pass_reset_key=CONCAT('${selector}$', SHA2('${secret}', 256)), pass_reset_expiry=UNIX_TIMESTAMP()+3600 WHERE memberID='${name}'`);
    return selector + secret;
  };
  const ways = [
    ['the profile', async (name, own) => {
      const page = await own.get('/membership_profile.php');
      const r = await own.post('/membership_profile.php', { action: 'changePassword', oldPassword, newPassword, csrf_token: csrfOf(page.text) });
      assert.equal(r.status, 200, r.text);
    }],
    ['the reset link', async (name) => {
      const r = await newClient().post('/membership_passwordReset.php', { key: resetKey(name), newPassword, confirmPassword: newPassword, changePassword: 'changePassword' });
      assert.match(r.text, /Your password was changed successfully/);
    }],
    ['the member editor', async (name) => {
      const form = await app.http.get(`/admin/pageEditMember.php?memberID=${name}`);
      const r = await app.http.post('/admin/pageEditMember.php', {
        saveChanges: '1', csrf_token: csrfOf(form.text), oldMemberID: name, memberID: name, password: newPassword,
        confirmPassword: newPassword, email: `${name}@example.org`, groupID: readers, isApproved: '1',
      });
      assert.equal(r.status, 302, r.text.slice(0, 2000));
    }],
  ];

  const found = [];
  for (const [i, [way, change]] of ways.entries()) {
    const name = `changing${i}`;
    q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
       VALUES ('${name}', MD5('${oldPassword}'), '${name}@example.org', CURDATE(), ${readers}, 0, 1)`);
    // the member in three browsers: the one that changes the password (remembered), another one,
    // and one that comes back through its remembered sign-in only
    const browsers = [];
    for (const extra of [{ rememberMe: '1' }, {}, { rememberMe: '1' }]) {
      const client = newClient();
      const r = await signIn(client, name, oldPassword, extra);
      assert.doesNotMatch(r.location, /loginFailed/, `${way}: signed in`);
      browsers.push(client);
    }
    const [own, other, rememberer] = browsers;
    const comingBack = rememberedOnly(rememberer);
    assert.equal(await signedInAs(comingBack), name, `${way}: the remembered sign-in works before the change`);

    await change(name, own);
    const [ownBack, otherBack] = [rememberedOnly(own), rememberedOnly(comingBack)];
    found.push([way, await signedInAs(own), await signedInAs(ownBack), await signedInAs(other), await signedInAs(otherBack)]);
    assert.equal(await signedInAs(await signedIn(name, newPassword)), name, `${way}: the new password signs in`);
  }
  assert.deepEqual(found, [
    ['the profile', 'changing0', 'changing0', 'guest', 'guest'],
    ['the reset link', 'guest', 'guest', 'guest', 'guest'],
    ['the member editor', 'guest', 'guest', 'guest', 'guest'],
  ]);
});

test('a remembered sign-in of a renamed member signs in no later member of the old name', async () => {
  const readers = q(`SELECT groupID FROM membership_groups WHERE name='Readers'`)[0][0];
  q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
     VALUES ('olivia', MD5('olivia-pass-1'), 'olivia@example.org', CURDATE(), ${readers}, 0, 1)`);
  const browser = newClient();
  const r = await signIn(browser, 'olivia', 'olivia-pass-1', { rememberMe: '1' });
  assert.doesNotMatch(r.location, /loginFailed/);

  const save = async (form) => {
    const page = await app.http.get('/admin/pageEditMember.php');
    const saved = await app.http.post('/admin/pageEditMember.php', { saveChanges: '1', csrf_token: csrfOf(page.text), email: 'x@example.org', groupID: readers, isApproved: '1', ...form });
    assert.equal(saved.status, 302, saved.text.slice(0, 2000));
  };
  const comingBack = rememberedOnly(browser);
  await save({ oldMemberID: 'olivia', memberID: 'olivia two', password: '' });
  // another member takes the free name before either browser comes back
  await save({ oldMemberID: '', memberID: 'olivia', password: 'someone-else-1', email: 'olivia-new@example.org' });
  assert.deepEqual([await signedInAs(comingBack), await signedInAs(browser)], ['guest', 'guest']);
  assert.equal(await signedInAs(await signedIn('olivia two', 'olivia-pass-1')), 'olivia two');
});

test('the home page shows, by group, the tiles of the tables the member may see, counting what the member may view', async () => {
  const sam = await signedIn('sam');
  const home = (await sam.get('/index.php')).text;
  // customers: all 3 visible; orders: sam's own 2 of 5; products: all 4; suppliers: no permission
  assert.deepEqual(tilesOf(home), { customers: '3', orders: '2', products: '4' });
  assert.deepEqual(groupHeadersOf(home), ['Sales', 'Catalog']);
  // the home page's own group header (the vertical menu, before the content, names the groups too)
  const catalogAt = home.search(/collapse" href="#group-[0-9a-f]{32}">Catalog <i/);
  assert.ok(catalogAt > 0);
  assert.ok(home.indexOf('id="orders-tile"') < catalogAt && home.indexOf('id="products-tile"') > catalogAt,
    'the tiles stand under their group');
  // sam may add orders, and orders offer it on the home page
  assert.match(home, /id="orders_add_new"[^>]*href="orders_view\.php\?addNew_x=1"/);
  assert.doesNotMatch(home, /id="customers_add_new"/);
  // the first tile is extra wide and has the warning colours
  assert.match(home, /id="customers-tile" class="col-sm-12 col-md-8 col-lg-6">\s*<div class="panel panel-warning">/);
  // the description is HTML in its box, and plain text (the character its reference names) in the tooltip
  assert.match(home, /title="People who order © things\."/);
  // a caption and a group are text
  assert.ok(home.includes(`<strong class="table-caption">Products &lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &#039;a&#039; Café</strong>`));
  assert.match(home, /<div class="panel-body-description">People who <b>order<\/b> &#169; things\.<\/div>/);

  // a member of a group that reaches one table of one group: one row of tiles, no headers
  const nina = await signedIn('nina');
  const ninaHome = (await nina.get('/index.php')).text;
  assert.deepEqual(tilesOf(ninaHome), { customers: '3' });
  assert.deepEqual(groupHeadersOf(ninaHome), []);
});

test('a member whose name is stored with capitals beyond ASCII is found by any case of it: her row, her own rights and her records', async () => {
  // her rights of her own are stored under her name in capitals, her records' rows in small letters
  const [[readers]] = q("SELECT groupID FROM membership_groups WHERE name='Readers'");
  q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
     VALUES ('Žofie.Nová', MD5('zofie-pass-1'), 'zofie@example.com', CURDATE(), ${readers}, 0, 1)`);
  q("INSERT INTO membership_userpermissions (memberID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES ('ŽOFIE.NOVÁ', 'orders', 0, 1, 0, 0)");
  for (const id of [1, 3])
    q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID)
       VALUES ('orders', '${id}', 'žofie.nová', UNIX_TIMESTAMP(), UNIX_TIMESTAMP(), ${readers})`);
  try {
    const zofie = await signedIn('žofie.NOVÁ', 'zofie-pass-1');
    const home = (await zofie.get('/index.php')).text;
    // as plain SQL finds her rows and counts her records
    const [[own]] = q("SELECT COUNT(1) FROM orders o JOIN membership_userrecords r ON r.tableName='orders' AND r.pkValue=CONCAT(o.id) WHERE LCASE(r.memberID)=LCASE('Žofie.Nová')");
    assert.equal(own, '2');
    assert.deepEqual(tilesOf(home), { customers: '3', orders: own });
    const list = (await zofie.get('/orders_view.php')).text;
    assert.match(list, /<span class="record-count locale-int">2<\/span>/);
  } finally {
    q("DELETE FROM membership_userrecords WHERE memberID='žofie.nová'");
    q("DELETE FROM membership_userpermissions WHERE memberID='ŽOFIE.NOVÁ'");
    q("DELETE FROM membership_users WHERE memberID='Žofie.Nová'");
  }
});

test("the owner's custom links stand after the tiles of their group; an owner's home page replaces the content", async (t) => {
  const hooks = path.join(app.dir, 'hooks');
  const linksFile = path.join(hooks, 'links-home.php');
  const stub = fs.readFileSync(linksFile, 'utf8');
  t.after(() => {
    fs.writeFileSync(linksFile, stub);
    fs.rmSync(path.join(hooks, 'home-custom.php'), { force: true });
  });
  fs.writeFileSync(linksFile, `<?php
    $homeLinks[] = ['url' => 'catalog-link.php', 'title' => 'Catalog link', 'description' => 'In <i>the</i> catalog', 'groups' => ['*'], 'table_group' => 'Catalog'];
    $homeLinks[] = ['url' => 'everyone-link.php', 'title' => 'Everyone link', 'groups' => ['*']];
    $homeLinks[] = ['url' => 'readers-link.php', 'title' => 'Readers link', 'groups' => ['Readers']];
    $homeLinks[] = ['url' => 'untitled-link.php', 'groups' => ['*']];
  `);
  const linksOf = (html) => [...html.matchAll(/href="([a-z-]+-link\.php)"/g)].map((m) => m[1]);

  // two groups: a group's links close its body; links without a group come last, in the last body
  const sam = (await (await signedIn('sam')).get('/index.php')).text;
  assert.deepEqual(linksOf(sam), ['catalog-link.php', 'everyone-link.php']);
  const catalogBody = sam.slice(sam.indexOf('>Catalog <i'));
  assert.ok(catalogBody.indexOf('id="products-tile"') < catalogBody.indexOf('catalog-link.php'));
  assert.match(sam, /<div class="row custom_links" id="custom_links">[\s\S]*catalog-link\.php[\s\S]*everyone-link\.php/);
  assert.match(sam, /title="In the catalog"/);

  // one group: every link the member may see, whatever its group
  const nina = (await (await signedIn('nina')).get('/index.php')).text;
  assert.deepEqual(linksOf(nina), ['catalog-link.php', 'everyone-link.php', 'readers-link.php']);

  fs.writeFileSync(path.join(hooks, 'home-custom.php'), '<div id="owner-home">The owner\'s own home page</div>\n');
  const custom = (await app.http.get('/index.php')).text;
  assert.match(custom, /<div id="owner-home">/);
  assert.doesNotMatch(custom, /homepage-links|homepage-search-box/);
  assert.match(custom, /<\/html>\s*$/, 'the footer closes the page');
});

test('the home page quick search goes only to tables whose quick search is on', async () => {
  const adminHome = (await app.http.get('/index.php')).text;
  const blocks = [...adminHome.matchAll(/<div class="table-quick-search hidden" data-table-name="([a-z_]+)"/g)].map((m) => m[1]);
  // products has no quick search; suppliers, hidden on the home page, is searched all the same
  assert.deepEqual(blocks, ['customers', 'orders', 'suppliers']);
  const json = /const userTables = (\{.*\});/.exec(adminHome);
  assert.deepEqual(Object.keys(JSON.parse(json[1])), ['customers', 'orders', 'suppliers']);
});

// ---- two-factor sign-in -------------------------------------------------------------------------

test('a member of a two-factor group signs in with the mailed code; a wrong code shows the error', async () => {
  const client = newClient();
  const before = mailsTo(members.tess.email).length;
  const r = await signIn(client, 'tess', members.tess.password);
  assert.equal(r.status, 302);
  const step = target(r.location);
  assert.match(step, /^\/2fa\.php\?rid=[0-9a-f]{32}/);
  const mails = mailsTo(members.tess.email);
  assert.equal(mails.length, before + 1, 'the code is mailed');
  const code = /(\d{6})<\/b>/.exec(mailText(mails.at(-1)))[1];
  // not signed in yet
  assert.doesNotMatch((await client.get('/index.php')).text, /<strong class="username">tess/);

  const page = await client.get(step);
  assert.equal(page.status, 200);
  assert.match(page.text, /<h1>Two-factor authentication<\/h1>/);
  const action = /<form method="post" action="([^"]+)"/.exec(page.text)[1];
  assert.match(action, /^\?rid=[0-9a-f]{32}$/);

  // a code in the query string checks nothing; a wrong posted code shows the error
  const viaGet = await client.get(`/2fa.php${action}&otp=${code}`);
  assert.doesNotMatch(viaGet.text, /alert-danger/);
  const wrongCode = code === '000000' ? '111111' : '000000';
  const wrong = await client.post(`/2fa.php${action}`, { otp: wrongCode });
  assert.equal(wrong.status, 200);
  assert.match(wrong.text, /<div class="alert alert-danger">Invalid verification code\. Please try again\.<\/div>/);
  assert.match(wrong.text, new RegExp(`name="otp" id="otp" class="form-control" placeholder="[^"]*" value="${wrongCode}"`), 'the code as typed');
  const hostile = await client.post(`/2fa.php${action}`, { otp: HOSTILE });
  assert.ok(hostile.text.includes(`value="${HOSTILE_HTML}"`), 'shown back as text');

  const right = await client.post(`/2fa.php${action}`, { otp: code });
  assert.equal(right.status, 302);
  assert.match(target(right.location), /^\/index\.php(\?|$)/);
  assert.match((await client.get('/index.php')).text, /<strong class="username">tess<\/strong>/);

  // the request is answered: the same address now counts as expired
  const again = await client.get(step);
  assert.equal(again.status, 302);
  assert.match(target(again.location), /^\/index\.php\?loginFailed=1&reason=expired/);
  const noRid = await newClient().get('/2fa.php');
  assert.match(target(noRid.location), /^\/index\.php(\?|$)/);
});

test('the code step\'s cancel ends the step: its code signs nobody in afterwards', async () => {
  const client = newClient();
  const r = await signIn(client, 'tess', members.tess.password);
  const step = target(r.location);
  assert.match(step, /^\/2fa\.php\?rid=[0-9a-f]{32}/);
  const code = /(\d{6})<\/b>/.exec(mailText(mailsTo(members.tess.email).at(-1)))[1];

  // the cancel button posts the sign-out form of the page
  const page = await client.get(step);
  const cancel = /<form id="two-factor-cancel" method="post" action="([^"]*)"[^>]*>([\s\S]*?)<\/form>/.exec(page.text);
  assert.ok(cancel, 'the page has its cancel form');
  const fields = Object.fromEntries([...cancel[2].matchAll(/name="([^"]+)" value="([^"]*)"/g)].map((m) => [m[1], m[2]]));
  const out = await client.post(`/${cancel[1]}`, fields);
  assert.match(target(out.location), /^\/index\.php\?signIn=1/);

  // back to the step's page (the browser's history) with the mailed code
  const late = await client.post(step, { otp: code });
  assert.equal(late.status, 302);
  assert.match(target(late.location), /^\/index\.php\?loginFailed=1/);
  assert.equal(await signedInAs(client), 'guest');
  assert.equal(q(`SELECT COUNT(*) FROM membership_2fa_requests WHERE request_id='${/rid=([0-9a-f]{32})/.exec(step)[1]}'`)[0][0], '0');
});

// ---- sign-up and the user-name check ------------------------------------------------------------

test('checkMemberID.php answers an AJAX request with one word', async () => {
  const cases = [
    ['freshname', 'username-available'], ['  Fresh.Name  ', 'username-available'], ['sam', 'username-unavailable'],
    ['SAM', 'username-unavailable'], ['abc', 'username-unavailable'], ['_abcd', 'username-unavailable'],
    ['ab..cd', 'username-unavailable'], ['ab__cd', 'username-available'], ["o'neil", 'username-unavailable'],
  ];
  const guest = newClient();
  for (const [name, answer] of cases) {
    const r = await guest.get(`/checkMemberID.php?memberID=${encodeURIComponent(name)}`, XHR);
    assert.equal(r.status, 200);
    assert.equal(r.text, answer, name);
  }
  // the member editor sends the edited member's present name, which is then free
  const own = await guest.get('/checkMemberID.php?memberID=nina&currentUser=nina', XHR);
  assert.equal(own.text, 'username-available');
  // opened as a page: an alert that carries the marker; the name as sent, escaped
  const page = await guest.get(`/checkMemberID.php?memberID=${encodeURIComponent(HOSTILE)}`);
  assert.match(page.text, /data-result="username-unavailable"/);
  assert.ok(page.text.includes(`<b>${HOSTILE_HTML}</b>`), 'the name as text');
  const free = await guest.get('/checkMemberID.php?memberID=freshname');
  assert.match(free.text, /Username '<b>freshname<\/b>' is available[\s\S]*data-result="username-available"/);
});

test('sign-up stores the member, with or without approval, and mails the administrator with escaped values', async () => {
  const gid = (name) => q(`SELECT groupID FROM membership_groups WHERE name='${name}'`)[0][0];
  const form = await newClient().get('/membership_signup.php');
  assert.equal(form.status, 200);
  assert.match(form.text, /<select class="form-control" name="groupID" id="groupID">/);
  assert.doesNotMatch(form.text, /<option value=""/, 'no empty choice');
  assert.match(form.text, /Vetted \*<\/option>/);
  assert.match(form.text, /id="custom1" name="custom1"/);
  assert.doesNotMatch(form.text, /id="custom3"/, 'a field without a caption is not offered');

  // a sign-up posts the form of its own session, with the form's token
  const signUp = async (fields, token) => {
    const client = newClient();
    const page = await client.get('/membership_signup.php');
    const m = /name="csrf_token" value="([^"]+)"/.exec(page.text);
    assert.ok(m, 'the sign-up form carries a token');
    return client.post('/membership_signup.php', { ...fields, csrf_token: token ?? m[1] });
  };

  const hostile = `<b>Bold</b> "quoted" O'Neil & co`;
  const cases = [
    { name: 'Open.Member', group: 'Open', approved: '1', redirect: '/membership_thankyou.php?redir=1', subject: `[${APP_TITLE}] New member signup`, email: "new'one@example.com" },
    { name: 'vetted member', group: 'Vetted', approved: '0', redirect: '/membership_thankyou.php', subject: `[${APP_TITLE}] New member awaiting approval`, email: "new'two@example.com" },
  ];
  for (const c of cases) {
    const before = mailsTo('owner@example.com').length;
    const r = await signUp({
      newUsername: `  ${c.name}  `, password: 'new-pass-1', confirmPassword: 'new-pass-1', email: c.email,
      groupID: gid(c.group), custom1: hostile, custom2: 'Main Street 1', signUp: 'signUp',
    });
    assert.equal(r.status, 302, r.text.slice(0, 1000));
    assert.equal(target(r.location).replace(/[?&]window_id=[^&]*/, ''), c.redirect);
    const id = c.name.toLowerCase();
    const [row] = q(`SELECT memberID, email, isApproved, groupID, custom1, comments FROM membership_users WHERE memberID='${id}'`);
    assert.deepEqual(row, [id, c.email, c.approved, gid(c.group), hostile, 'member signed up through the registration form.']);

    const mails = mailsTo('owner@example.com');
    assert.equal(mails.length, before + 1, c.name);
    const mail = htmlPartOf(mails.at(-1));
    assert.equal(subjectOf(mails.at(-1)), c.subject);
    assert.match(mail, new RegExp(`Member name: ${id}`));
    assert.match(mail, /Full Name: &lt;b&gt;Bold&lt;\/b&gt; &quot;quoted&quot; O&#039;Neil &amp; co/);
    assert.doesNotMatch(mail, /<b>Bold/);
    assert.doesNotMatch(mail, /\\'/, 'no SQL escaping in the mail');
    assert.ok(mail.includes(`Member email: ${c.email.replace("'", '&#039;')}`), mail);
    assert.doesNotMatch(mail, /Address:[^\n]*\n[^\n]*:/, 'custom fields without a caption are left out');
  }

  // refusals store nothing and mail nothing
  const refusals = [
    [{ newUsername: 'abc' }, 'A username holds 4 to 100 characters'],
    // a name the database takes for an existing one
    [{ newUsername: 'ADMIN' }, 'This username is taken'],
    [{ newUsername: 'Open.member ' }, 'This username is taken'],
    [{ password: 'abc', confirmPassword: 'abc' }, 'You must provide a password of 4 characters or more'],
    [{ confirmPassword: 'other-pass' }, 'Password doesn'],
    [{ email: 'not an address' }, 'Invalid email address'],
    [{ groupID: gid('Readers') }, 'Invalid group'],
  ];
  const mailsBefore = sink.messages.length;
  for (const [change, text] of refusals) {
    const r = await signUp({
      newUsername: 'refused member', password: 'new-pass-1', confirmPassword: 'new-pass-1', email: 'refused@example.com',
      groupID: gid('Open'), signUp: 'signUp', ...change,
    });
    assert.equal(r.status, 200);
    assert.match(r.text, /panel panel-danger/, JSON.stringify(change));
    assert.ok(r.text.includes(text), `${JSON.stringify(change)}: ${text}`);
  }
  // a refusal shows the form again with what was typed, as text; the passwords are not sent back
  const refused = await signUp({
    newUsername: HOSTILE, password: 'new-pass-1', confirmPassword: 'new-pass-1', email: HOSTILE,
    groupID: gid('Vetted'), custom1: HOSTILE, custom2: 'Main Street 1', signUp: 'signUp',
  });
  assert.equal(refused.status, 200);
  assert.match(refused.text, /panel panel-danger[\s\S]*A username holds 4 to 100 characters[\s\S]*<form method="post" action="membership_signup\.php">/);
  for (const name of ['newUsername', 'email', 'custom1'])
    assert.ok(refused.text.includes(`name="${name}" value="${HOSTILE_HTML}">`), `${name} shown back as text`);
  assert.ok(refused.text.includes('name="custom2" value="Main Street 1">'));
  assert.match(refused.text, new RegExp(`<option value="${gid('Vetted')}" selected`));
  assert.doesNotMatch(refused.text, /<b>x<\/b>|new-pass-1/);
  assert.match(form.text, /name="newUsername" value="">/, 'a first visit shows an empty form');

  // a post without the form's token, or with another session's, creates no member
  const fields = {
    newUsername: 'forged member', password: 'new-pass-1', confirmPassword: 'new-pass-1', email: 'forged@example.com',
    groupID: gid('Open'), signUp: 'signUp',
  };
  const otherToken = /name="csrf_token" value="([^"]+)"/.exec((await newClient().get('/membership_signup.php')).text)[1];
  for (const r of [await newClient().post('/membership_signup.php', fields), await signUp(fields, otherToken), await signUp(fields, '')]) {
    assert.equal(r.status, 403);
    assert.match(r.text, /Something went wrong with this page/);
  }
  assert.deepEqual(q("SELECT COUNT(1) FROM membership_users WHERE memberID='forged member'"), [['0']]);
  assert.deepEqual(q("SELECT COUNT(1) FROM membership_users WHERE memberID='refused member'"), [['0']]);
  assert.equal(sink.messages.length, mailsBefore);

  // the thank-you page moves on to the sign-in form only when asked to
  const thanks = await newClient().get('/membership_thankyou.php?redir=1');
  assert.match(thanks.text, /CONTENT="5;url=index\.php\?signIn=1"/);
  assert.match(thanks.text, /src="handshake\.svg"/);
  assert.doesNotMatch((await newClient().get('/membership_thankyou.php')).text, /HTTP-EQUIV="Refresh"/);

  // the new member without approval signs in at once; the one awaiting approval cannot
  await signedIn('open.member', 'new-pass-1');
  const waiting = await signIn(newClient(), 'vetted member', 'new-pass-1');
  assert.match(target(waiting.location), /loginFailed=1/);
});

test('no sign-up while the application is in maintenance, whatever page gave the token', async () => {
  const gid = q("SELECT groupID FROM membership_groups WHERE name='Open'")[0][0];
  const fields = {
    newUsername: 'maintenance member', password: 'new-pass-1', confirmPassword: 'new-pass-1',
    email: 'maintenance@example.com', groupID: gid, signUp: 'signUp',
  };
  const client = newClient();
  // the sign-up form's token, taken before the maintenance began
  const early = /name="csrf_token" value="([^"]+)"/.exec((await client.get('/membership_signup.php')).text)[1];
  const flag = path.join(app.dir, 'admin/.maintenance');
  fs.writeFileSync(flag, '');
  try {
    const page = await client.get('/membership_signup.php');
    assert.equal(page.status, 503);
    assert.doesNotMatch(page.text, /name="newUsername"/, 'no sign-up form');
    // the sign-in page stays open in maintenance: its token is the session's too
    const signInPage = await client.get('/index.php?signIn=1');
    const open = /name="csrf_token" value="([^"]+)"/.exec(signInPage.text);
    assert.ok(open, 'the sign-in form carries a token');
    for (const token of [early, open[1]]) {
      const r = await client.post('/membership_signup.php', { ...fields, csrf_token: token });
      assert.equal(r.status, 503);
      assert.equal(r.location ?? '', '');
    }
  } finally {
    fs.rmSync(flag, { force: true });
  }
  assert.deepEqual(q("SELECT COUNT(1) FROM membership_users WHERE memberID='maintenance member'"), [['0']]);
  // out of maintenance, the same form signs up
  const r = await client.post('/membership_signup.php', { ...fields, csrf_token: early });
  assert.match(r.location ?? '', /membership_thankyou\.php/);
  assert.deepEqual(q("SELECT isApproved FROM membership_users WHERE memberID='maintenance member'"), [['1']]);
});

test('sign-ups and remembered sign-ins at the same moment: one member per address and per name, one sign-in per token', async () => {
  const open = q(`SELECT groupID FROM membership_groups WHERE name='Open'`)[0][0];
  // a server that answers many requests at once, on the same application
  const busy = await startPhpServer(app.dir, { env: { PHP_CLI_SERVER_WORKERS: '8' } });
  try {
    const formOf = async () => {
      const client = new HttpClient(busy.url);
      const page = await client.get('/membership_signup.php');
      return [client, /name="csrf_token" value="([^"]+)"/.exec(page.text)[1]];
    };
    // [what, the sign-ups' names and addresses, the member rows they may leave]
    const rushes = [
      ['one address', Array.from({ length: 12 }, (_, i) => [`rusher ${i}`, 'rush@example.com']), "email='rush@example.com'"],
      ['one name', Array.from({ length: 6 }, (_, i) => ['rushed name', `rushed${i}@example.com`]), "memberID='rushed name'"],
    ];
    for (const [what, signUps, rows] of rushes) {
      const forms = await Promise.all(signUps.map(formOf));
      const answers = await Promise.all(signUps.map(([name, email], i) => forms[i][0].post('/membership_signup.php', {
        newUsername: name, password: 'rush-pass-1', confirmPassword: 'rush-pass-1', email, groupID: open,
        signUp: 'signUp', csrf_token: forms[i][1],
      })));
      assert.deepEqual(q(`SELECT COUNT(1) FROM membership_users WHERE ${rows}`), [['1']], what);
      assert.equal(answers.filter((r) => r.status === 302).length, 1, what);
      for (const r of answers.filter((a) => a.status !== 302)) {
        assert.equal(r.status, 200, `${what}: ${r.text.slice(0, 500)}`);
        assert.match(r.text, /panel panel-danger[\s\S]*(This email address belongs to another member|This username is taken)/, what);
        assert.doesNotMatch(r.text, /Duplicate entry|SQL/i, what);
      }
    }

    // one remembered sign-in sent by several browsers at once
    const readers = q(`SELECT groupID FROM membership_groups WHERE name='Readers'`)[0][0];
    q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
       VALUES ('remembered once', MD5('once-pass-1'), 'once@example.org', CURDATE(), ${readers}, 0, 1)`);
    const first = new HttpClient(busy.url);
    assert.doesNotMatch((await postSignIn(first, 'remembered once', 'once-pass-1', { extra: { rememberMe: '1' } })).location, /loginFailed/);
    const cookie = [...first.cookies].find(([k, v]) => k.endsWith('_rememberme') && v !== '' && v !== 'deleted');
    assert.ok(cookie, 'the browser holds a remembered sign-in');
    const browsers = Array.from({ length: 8 }, () => {
      const c = new HttpClient(busy.url);
      c.cookies.set(...cookie);
      return c;
    });
    const homes = await Promise.all(browsers.map((c) => c.get('/index.php')));
    const signedInOnes = homes.filter((r) => /<strong class="username">remembered once<\/strong>/.test(r.text));
    assert.equal(signedInOnes.length, 1, 'one browser is signed in by the token');
  } finally {
    await busy.stop();
  }
});

// ---- password reset -----------------------------------------------------------------------------

// The token of the reset form, opened in the session of `client`.
async function resetToken(client) {
  const page = await client.get('/membership_passwordReset.php');
  const token = /name="csrf_token" value="([0-9a-f]{32})"/.exec(page.text)?.[1];
  assert.ok(token, 'the reset form carries the token');
  return token;
}

// Asks for a password reset as the form does: opened in the session of `client`, posted with its token.
async function askReset(form, client = newClient()) {
  return client.post('/membership_passwordReset.php', { ...form, reset: 'OK', csrf_token: await resetToken(client) });
}

test('the password reset mails a link, built from the configured address, that works once', async () => {
  const readyText = /An email with password reset instructions has been sent/;
  const alertOf = (text) => /<div class="alert alert-info">[\s\S]*?<\/div>/.exec(text)?.[0];

  // the request carries a forged Host header: the link still names the application's own address
  const before = mailsTo(members.pat.email).length;
  const asker = newClient();
  const askToken = await resetToken(asker);
  const asked = await postWithHost('/membership_passwordReset.php', 'attacker.example', { username: 'PAT', reset: 'OK', csrf_token: askToken }, asker.cookieHeader());
  assert.equal(asked.status, 200);
  assert.match(asked.text, readyText);
  const mails = mailsTo(members.pat.email);
  assert.equal(mails.length, before + 1);
  const link = /(http[^\s"<]*membership_passwordReset\.php\?key=([0-9a-f]+))/.exec(mailText(mails.at(-1)));
  assert.ok(link, mailText(mails.at(-1)));
  assert.equal(new URL(link[1]).host, new URL(app.server.url).host);
  const key = link[2];
  assert.ok(key.length * 4 >= 128 + 64, `the key holds a selector and at least 128 secret bits: ${key}`);
  const [[stored, expiry]] = q("SELECT pass_reset_key, pass_reset_expiry FROM membership_users WHERE memberID='pat'");
  assert.ok(!stored.includes(key.slice(24)), 'only a digest of the secret is stored');
  assert.ok(Math.abs(Number(expiry) - (Date.now() / 1000 + 86400)) < 120);

  // a key with a wrong secret, or a made-up one, opens nothing
  const client = newClient();
  const flipped = key.slice(0, -1) + (key.endsWith('0') ? '1' : '0');
  for (const k of [flipped, 'a'.repeat(88), "x' OR '1'='1"]) {
    const r = await client.get(`/membership_passwordReset.php?key=${encodeURIComponent(k)}`);
    assert.match(r.text, /This password reset link was used already or has expired\. <a href=membership_passwordReset\.php>/, k);
    assert.doesNotMatch(r.text, /name="newPassword"/, k);
  }

  const form = await client.get(`/membership_passwordReset.php?key=${key}`);
  assert.match(form.text, /<p class="lead">pat<\/p>/);
  assert.match(form.text, new RegExp(`name="key" value="${key}"`));
  const mismatch = await client.post('/membership_passwordReset.php', { key, newPassword: 'reset-pass-1', confirmPassword: 'other', changePassword: 'changePassword' });
  assert.match(mismatch.text, /id="password-change-refused">Password doesn't match/);
  // the form comes again for another try, its key kept and no password sent back
  assert.match(mismatch.text, new RegExp(`name="newPassword"[\\s\\S]*name="key" value="${key}"`));
  assert.doesNotMatch(mismatch.text, /reset-pass-1/);
  const done = await client.post('/membership_passwordReset.php', { key, newPassword: 'reset-pass-1', confirmPassword: 'reset-pass-1', changePassword: 'changePassword' });
  assert.match(done.text, /Your password was changed successfully/);
  assert.deepEqual(q("SELECT pass_reset_key IS NULL, pass_reset_expiry IS NULL FROM membership_users WHERE memberID='pat'"), [['1', '1']]);
  await signedIn('pat', 'reset-pass-1');
  members.pat.password = 'reset-pass-1';

  // used once: the link and its form no longer work
  assert.match((await client.get(`/membership_passwordReset.php?key=${key}`)).text, /This password reset link was used already or has expired/);
  const reused = await client.post('/membership_passwordReset.php', { key, newPassword: 'evil-pass-1', confirmPassword: 'evil-pass-1', changePassword: 'changePassword' });
  assert.match(reused.text, /This password reset link was used already or has expired/);
  assert.doesNotMatch(reused.text, /Invalid username or password/);
  await signedIn('pat', 'reset-pass-1');

  // an address finds the member too (one with an apostrophe included)
  const byEmail = await askReset({ email: members.remy.email });
  assert.match(byEmail.text, readyText);
  assert.equal(mailsTo(members.remy.email).length, 1);

  // the administrator and unknown accounts get the same answer, and no mail, no key
  const mailsBefore = sink.messages.length;
  const answers = [];
  for (const form of [{ username: admin.username }, { email: admin.email }, { username: 'nobody here' }, { email: 'nobody@example.com' }]) {
    const r = await askReset(form);
    assert.equal(r.status, 200);
    answers.push(alertOf(r.text));
  }
  answers.push(alertOf(byEmail.text));
  assert.equal(new Set(answers).size, 1, 'one answer for every case');
  assert.equal(sink.messages.length, mailsBefore);
  assert.deepEqual(q(`SELECT pass_reset_key IS NULL FROM membership_users WHERE memberID='${admin.username}'`), [['1']]);

  // neither a name nor a usable address: back to the form, whose fields are marked
  const empty = await askReset({ email: 'not an address' });
  assert.equal(empty.status, 302);
  assert.match(target(empty.location), /^\/membership_passwordReset\.php\?emptyData=1/);
});

// The reset link of the last mail to `address`, and its key.
function lastResetLink(address) {
  const mail = mailsTo(address).at(-1);
  assert.ok(mail, `a mail to ${address}`);
  const link = /http[^\s"<]*membership_passwordReset\.php\?key=([0-9a-f]+)/.exec(mailText(mail));
  assert.ok(link, mailText(mail));
  return link[1];
}

test('a reset link mailed before the member\'s password changed elsewhere sets no password', async () => {
  const ways = [
    ['the profile', async (name) => {
      const own = await signedIn(name, `${name}-pass-1`);
      const page = await own.get('/membership_profile.php');
      const r = await own.post('/membership_profile.php', { action: 'changePassword', oldPassword: `${name}-pass-1`, newPassword: 'changed-pass-1', csrf_token: csrfOf(page.text) });
      assert.equal(r.status, 200, r.text);
    }],
    ['the member editor', async (name) => {
      const r = await saveMember({ oldMemberID: name, memberID: name, password: 'changed-pass-1', confirmPassword: 'changed-pass-1', email: `${name}@example.org`, groupID: groupOf('Readers') });
      assert.equal(r.status, 302, r.text.slice(0, 2000));
    }],
  ];
  const found = [];
  for (const [i, [way, change]] of ways.entries()) {
    const name = `forgetful${i}`;
    addMember(name);
    assert.match((await askReset({ username: name })).text, /An email with password reset instructions has been sent/);
    const key = lastResetLink(`${name}@example.org`);
    await change(name);

    // the link opened later, in another browser, and its form posted
    const other = newClient();
    const opened = await other.get(`/membership_passwordReset.php?key=${key}`);
    const posted = await other.post('/membership_passwordReset.php', { key, newPassword: 'stranger-pass-1', confirmPassword: 'stranger-pass-1', changePassword: 'changePassword' });
    const signsIn = async (password) => !/loginFailed/.test((await signIn(newClient(), name, password)).location ?? 'loginFailed');
    found.push([way, /name="newPassword"/.test(opened.text), /Your password was changed successfully/.test(posted.text),
      await signsIn('stranger-pass-1'), await signsIn('changed-pass-1')]);
  }
  assert.deepEqual(found, ways.map(([way]) => [way, false, false, false, true]));
});


test('a reset link mailed to an address the member has left since sets no password; a save that keeps the address keeps the link', async () => {
  const profileSave = (address) => async (name) => {
    const own = await signedIn(name, `${name}-pass-1`);
    const page = await own.get('/membership_profile.php');
    const r = await own.post('/membership_profile.php', { action: 'saveProfile', email: address(name), custom1: 'Ünïcode näme', csrf_token: csrfOf(page.text) });
    assert.equal(r.status, 200, r.text);
  };
  const ways = [
    // the member moved to a new address: whoever reads the old mailbox is not let in
    ['the profile, a new address', profileSave((name) => `${name}.moved@example.org`), false],
    ['the member editor, a new address', async (name) => {
      const r = await saveMember({ oldMemberID: name, memberID: name, email: `${name}.moved@example.org`, groupID: groupOf('Readers') });
      assert.equal(r.status, 302, r.text.slice(0, 2000));
    }, false],
    // the same mailbox, written otherwise, or other values saved: the link mailed there still works
    ['the profile, the same address', profileSave((name) => ` ${name.toUpperCase()}@example.org `), true],
    ['the member editor, the same address', async (name) => {
      const r = await saveMember({ oldMemberID: name, memberID: name, email: `${name}@example.org`, groupID: groupOf('Readers'), custom1: 'Ünïcode näme' });
      assert.equal(r.status, 302, r.text.slice(0, 2000));
    }, true],
  ];
  const found = [];
  for (const [i, [way, change]] of ways.entries()) {
    const name = `mover${i}`;
    addMember(name);
    assert.match((await askReset({ username: name })).text, /An email with password reset instructions has been sent/);
    const key = lastResetLink(`${name}@example.org`);
    await change(name);

    const other = newClient();
    const opened = await other.get(`/membership_passwordReset.php?key=${key}`);
    const posted = await other.post('/membership_passwordReset.php', { key, newPassword: 'stranger-pass-1', confirmPassword: 'stranger-pass-1', changePassword: 'changePassword' });
    const signsIn = !/loginFailed/.test((await signIn(newClient(), name, 'stranger-pass-1')).location ?? 'loginFailed');
    found.push([way, /name="newPassword"/.test(opened.text), /Your password was changed successfully/.test(posted.text), signsIn]);
  }
  assert.deepEqual(found, ways.map(([way, , works]) => [way, works, works, works]));
});
test('a reset mail reaches an address stored with blanks around it', async () => {
  addMember('blanky', { email: '  blanky@example.org  ' });
  for (const form of [{ username: 'blanky' }, { email: 'blanky@example.org' }]) {
    const before = mailsTo('blanky@example.org').length;
    assert.match((await askReset(form)).text, /An email with password reset instructions has been sent/);
    assert.equal(mailsTo('blanky@example.org').length, before + 1, JSON.stringify(form));
  }
  const key = lastResetLink('blanky@example.org');
  const done = await newClient().post('/membership_passwordReset.php', { key, newPassword: 'blanky-pass-2', confirmPassword: 'blanky-pass-2', changePassword: 'changePassword' });
  assert.match(done.text, /Your password was changed successfully/);
  await signedIn('blanky', 'blanky-pass-2');
});

test('a reset is asked for by the posted form with its token only, and one name gets at most three mails a quarter hour', async () => {
  q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
     SELECT 'flooded', MD5('flood-pass-1'), 'flooded@example.com', CURDATE(), groupID, 0, 1 FROM membership_groups WHERE name='Readers'`);
  const mails = () => mailsTo('flooded@example.com').length;
  const key = () => q("SELECT CONCAT('key:', IFNULL(pass_reset_key, '')) FROM membership_users WHERE memberID='flooded'")[0][0];
  const readyText = /An email with password reset instructions has been sent/;

  // an address (an image on any page), or a post without the form's token, makes no key and sends nothing
  const client = newClient();
  const token = await resetToken(client);
  const refused = [
    ['an address', () => client.get('/membership_passwordReset.php?reset=1&username=flooded')],
    ['an address with the token', () => client.get(`/membership_passwordReset.php?reset=1&username=flooded&csrf_token=${token}`)],
    ['a post without the token', () => client.post('/membership_passwordReset.php', { username: 'flooded', reset: 'OK' })],
    ["another session's token", () => newClient().post('/membership_passwordReset.php', { username: 'flooded', reset: 'OK', csrf_token: token })],
  ];
  for (const [what, request] of refused) {
    const r = await request();
    assert.equal(r.status, 200, what);
    assert.doesNotMatch(r.text, readyText, what);
    assert.match(r.text, /<form method="post" action="membership_passwordReset\.php">/, `${what}: the form again`);
  }
  assert.match((await client.post('/membership_passwordReset.php', { username: 'flooded', reset: 'OK' })).text, /id="password-reset-refused"/);
  // the refused form keeps what was typed, as text
  const refusedForm = (await client.post('/membership_passwordReset.php', { username: HOSTILE, email: HOSTILE, reset: 'OK' })).text;
  assert.ok(refusedForm.includes(`id="username" placeholder="Username" value="${HOSTILE_HTML}">`), refusedForm.slice(-3000));
  assert.ok(refusedForm.includes(`id="email" placeholder="Email Address" value="${HOSTILE_HTML}">`));
  assert.equal(mails(), 0);
  assert.equal(key(), 'key:', 'no key made');

  // three mails go out; every later request gets the same answer and sends none, by name or address
  const answers = [];
  for (const form of [{ username: 'flooded' }, { username: 'FLOODED' }, { email: 'flooded@example.com' }, { username: 'flooded' }, { email: 'flooded@example.com' }]) {
    const r = await askReset(form, client);
    assert.match(r.text, readyText);
    answers.push(mails());
  }
  assert.deepEqual(answers, [1, 2, 3, 3, 3]);
  // the last mailed key still works, the throttle blocks no sign-in, and other names still get theirs
  assert.match((await newClient().get(`/membership_passwordReset.php?key=${/key=([0-9a-f]+)/.exec(mailText(mailsTo('flooded@example.com').at(-1)))[1]}`)).text, /name="newPassword"/);
  const flooded = await signIn(newClient(), 'flooded', 'flood-pass-1');
  assert.doesNotMatch(flooded.location, /loginFailed/);
  const otherBefore = mailsTo(members.sam.email).length;
  await askReset({ username: 'sam' });
  assert.equal(mailsTo(members.sam.email).length, otherBefore + 1);

  // once the window has passed, the name gets a mail again
  q("UPDATE membership_signin_failures SET failed_ts=failed_ts-901");
  await askReset({ username: 'flooded' });
  assert.equal(mails(), 4);
});

test('requests for a reset at the same moment get no more than the name\'s three mails', async () => {
  q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
     SELECT 'rushed', MD5('rush-pass-1'), 'rushed@example.com', CURDATE(), groupID, 0, 1 FROM membership_groups WHERE name='Readers'`);
  // a server that answers many requests at once, on the same application
  const busy = await startPhpServer(app.dir, { env: { PHP_CLI_SERVER_WORKERS: '8' } });
  try {
    const clients = [];
    for (let i = 0; i < 16; i++) {
      const client = new HttpClient(busy.url);
      clients.push([client, await resetToken(client)]);
    }
    const answers = await Promise.all(clients.map(([client, token]) =>
      client.post('/membership_passwordReset.php', { username: 'rushed', reset: 'OK', csrf_token: token })));
    for (const r of answers) assert.match(r.text, /An email with password reset instructions has been sent/);
    assert.equal(mailsTo('rushed@example.com').length, 3);
  } finally {
    await busy.stop();
  }

  // a count that cannot be made sends nothing
  q('RENAME TABLE membership_signin_failures TO membership_signin_failures_kept');
  q('CREATE TABLE membership_signin_failures (unrelated INT)');
  try {
    q("INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) SELECT 'uncounted', MD5('x-pass-1'), 'uncounted@example.com', CURDATE(), groupID, 0, 1 FROM membership_groups WHERE name='Readers'");
    const r = await askReset({ username: 'uncounted' });
    assert.match(r.text, /An email with password reset instructions has been sent/, 'the same answer');
    assert.equal(mailsTo('uncounted@example.com').length, 0);
  } finally {
    q('DROP TABLE membership_signin_failures');
    q('RENAME TABLE membership_signin_failures_kept TO membership_signin_failures');
  }
});

test('a right password of a two-factor member while no mail can go out says so, not that the password was wrong', async () => {
  const client = newClient();
  await saveSettings({ mail_function: 'smtp', smtp_server: '' });
  try {
    const r = await signIn(client, 'tess', members.tess.password);
    assert.equal(r.status, 302);
    assert.doesNotMatch(r.location, /loginFailed/);
    const form = await client.get(target(r.location));
    assert.match(form.text, /Couldn't send the verification code by email/);
    assert.doesNotMatch(form.text, /Your previous login attempt failed/);
    assert.doesNotMatch(form.text, /<strong class="username">tess/);
    // a wrong password still reads as one
    const wrong = await signIn(newClient(), 'tess', 'not her password');
    assert.match(wrong.location, /loginFailed=1/);
  } finally {
    await saveSettings({ mail_function: 'smtp', smtp_server: '127.0.0.1', smtp_port: String(sink.port) });
  }
  const again = await signIn(newClient(), 'tess', members.tess.password);
  assert.match(target(again.location), /^\/2fa\.php\?rid=/, 'with mail, the code step again');
});

test('a reset key expires: the link page refuses it at once, the change step 15 minutes later', async () => {
  await askReset({ username: 'nina' });
  const key = /key=([0-9a-f]+)/.exec(mailText(mailsTo(members.nina.email).at(-1)))[1];
  const client = newClient();
  const cases = [
    // seconds since the key expired, link page works, change step works
    [-60, true], [300, false], [1000, false],
  ];
  for (const [ago, linkWorks] of cases) {
    q(`UPDATE membership_users SET pass_reset_expiry=UNIX_TIMESTAMP()-(${ago}) WHERE memberID='nina'`);
    const page = await client.get(`/membership_passwordReset.php?key=${key}`);
    assert.equal(/name="newPassword"/.test(page.text), linkWorks, `link page ${ago}s after expiry`);
  }
  q("UPDATE membership_users SET pass_reset_expiry=UNIX_TIMESTAMP()-1000 WHERE memberID='nina'");
  const late = await client.post('/membership_passwordReset.php', { key, newPassword: 'late-pass-1', confirmPassword: 'late-pass-1', changePassword: 'changePassword' });
  assert.match(late.text, /This password reset link was used already or has expired/);
  q("UPDATE membership_users SET pass_reset_expiry=UNIX_TIMESTAMP()-300 WHERE memberID='nina'");
  const tolerated = await client.post('/membership_passwordReset.php', { key, newPassword: 'late-pass-1', confirmPassword: 'late-pass-1', changePassword: 'changePassword' });
  assert.match(tolerated.text, /Your password was changed successfully/);
  members.nina.password = 'late-pass-1';
});

// ---- member profile -----------------------------------------------------------------------------

test('the profile saves with its token, refuses a bad address and changes the password', async () => {
  const sam = await signedIn('sam');
  const page = await sam.get('/membership_profile.php');
  assert.equal(page.status, 200);
  const csrf = csrfOf(page.text);
  assert.match(page.text, /<h1>Hello sam!<\/h1>/);
  // permissions: view of orders is the member's own records
  assert.match(page.text, /orders_view\.php">Orders<\/a><\/td>\s*<td class="text-center"><img src="admin\/images\/member_icon\.gif">/);
  assert.ok(page.text.includes(`products_view.php">Products &lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &#039;a&#039; Café</a>`), 'a caption is text');

  const profile = { action: 'saveProfile', email: "s'am@example.com", custom1: 'It\'s "me"', custom2: '', custom3: 'c3', custom4: 'c4' };
  const noToken = await sam.post('/membership_profile.php', profile);
  assert.equal(noToken.status, 403);
  assert.equal(noToken.text, 'Error: Oops! Something went wrong with this page. Please go back and retry.');
  const badEmail = await sam.post('/membership_profile.php', { ...profile, email: 'sam@example.c', csrf_token: csrf });
  assert.equal(badEmail.status, 400);
  assert.match(badEmail.text, /^Error: Invalid email address/);
  const saved = await sam.post('/membership_profile.php', { ...profile, csrf_token: csrf });
  assert.equal(saved.status, 200);
  assert.equal(saved.text, '');
  const [[email, c1, c2, c3, comments]] = q("SELECT email, custom1, custom2, custom3, comments FROM membership_users WHERE memberID='sam'");
  // custom2 was none and is sent empty, as the form shows it: it stays none
  assert.deepEqual([email, c1, c2, c3], ["s'am@example.com", 'It\'s "me"', 'NULL', 'c3']);
  assert.match(comments.split('\n').at(-1), /^member updated his profile on .+ from IP address 127\.0\.0\.1$/);

  const change = (oldPassword, newPassword) => sam.post('/membership_profile.php', { action: 'changePassword', oldPassword, newPassword, csrf_token: csrf });
  const cases = [
    ['wrong old', 'new-sam-pass', 400, /^Error: Wrong password/],
    [members.sam.password, 'abc', 400, /^Error: You must provide a password of 4 characters or more/],
  ];
  for (const [oldPassword, newPassword, status, text] of cases) {
    const r = await change(oldPassword, newPassword);
    assert.equal(r.status, status, `${oldPassword} -> ${newPassword}`);
    assert.match(r.text, text);
  }
  assert.equal((await sam.post('/membership_profile.php', { action: 'changePassword', oldPassword: members.sam.password, newPassword: 'new-sam-pass' })).status, 403);
  const changed = await change(members.sam.password, 'new-sam-pass');
  assert.equal(changed.status, 200);
  assert.equal(changed.text, '');
  members.sam.password = 'new-sam-pass';
  await signedIn('sam');
  const refused = await signIn(newClient(), 'sam', 'sam-pass-1');
  assert.match(target(refused.location), /loginFailed=1/);

  // the administrator's password is changed in the admin area, not here
  const adminPage = await app.http.get('/membership_profile.php');
  const adminChange = await app.http.post('/membership_profile.php', { action: 'changePassword', oldPassword: admin.password, newPassword: 'other-pass', csrf_token: csrfOf(adminPage.text) });
  assert.equal(adminChange.status, 200);
  assert.match(adminChange.text, /admin\/pageSettings\.php/);
  await signedIn('admin', admin.password).catch(() => assert.fail('the administrator keeps the password'));
});

test('a profile change the database cannot store is answered as a failure, and nothing of it is stored', async () => {
  const remy = await signedIn('remy');
  const csrf = csrfOf((await remy.get('/membership_profile.php')).text);
  const stored = () => q("SELECT email, custom1, custom2 FROM membership_users WHERE memberID='remy'");
  const before = stored();
  // a well-formed address longer than its column, and a custom value longer than its column
  // (refused by the field's name before the database sees it)
  const cases = [
    ['a long address', { email: `${'r'.repeat(120)}@example.com`, custom1: 'new custom' }, /^Error: Email Address: This field can hold up to 100 characters\.$/],
    ['a long custom value', { email: members.remy.email, custom1: 'new custom', custom2: 'x'.repeat(70000) }, /^Error: Address: This field can hold up to 65535 bytes /],
  ];
  for (const [what, fields, message] of cases) {
    const r = await remy.post('/membership_profile.php', { action: 'saveProfile', csrf_token: csrf, ...fields });
    assert.equal(r.status, 400, what);
    // the form keeps a reply with the error marker on screen instead of saying the profile was saved
    assert.match(r.text, message, what);
    assert.deepEqual(stored(), before, what);
  }
});

test("the profile and the user bar show the member's stored values as text", async () => {
  // a name the sign-up would refuse, given by the database
  const name = `hugo ${HOSTILE}`;
  q(`INSERT INTO membership_groups (name, allowSignup, needsApproval) VALUES (${sqlText(HOSTILE)}, 0, 0)`);
  q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved, custom1, custom2)
     VALUES (${sqlText(name)}, MD5('hugo-pass-1'), 'hugo@example.com', CURDATE(), (SELECT groupID FROM membership_groups WHERE name=${sqlText(HOSTILE)}), 0, 1, ${sqlText(HOSTILE)}, 'plain')`);
  const hugo = await signedIn(name, 'hugo-pass-1');
  const page = (await hugo.get('/membership_profile.php')).text;
  assert.ok(page.includes(`<h1>Hello hugo ${HOSTILE_HTML}!</h1>`), 'the greeting');
  assert.ok(page.includes(`<div class="form-control-static">${HOSTILE_HTML}</div>`), 'the group as text');
  assert.ok(page.includes(`name="custom1" value="${HOSTILE_HTML}" class="form-control">`), 'a custom field as text');
  assert.ok(page.includes('name="custom2" value="plain" class="form-control">'));
  // the user bar: the name in the menus and in the tooltip
  assert.ok(page.includes(`<strong class="username">hugo ${HOSTILE_HTML}</strong>`), 'the small-screen name');
  assert.ok(page.includes(`<span class="profile-menu-text">hugo ${HOSTILE_HTML}</span>`), 'the menu name');
  assert.ok(page.includes(`<li class="dropdown" title="Signed in as hugo ${HOSTILE_HTML}">`), 'the tooltip');
  assert.doesNotMatch(page, /<b>x<\/b>/);
  // the name goes to the password-strength check as a script value
  assert.ok(page.includes(`passwordStrength($j('#new-password').val(), "hugo \\u003Cb\\u003Ex\\u003C\\/b\\u003E \\u0026 \\u0022q\\u0022 \\u0027a\\u0027 \\u0026amp;")`));
});

test('wrong old passwords in the profile count as failed sign-ins of the name', async () => {
  const pat = await signedIn('pat');
  const csrf = csrfOf((await pat.get('/membership_profile.php')).text);
  const change = (oldPassword) => pat.post('/membership_profile.php', { action: 'changePassword', oldPassword, newPassword: 'pat-new-pass', csrf_token: csrf });
  const failures = () => Number(q('SELECT COUNT(*) FROM membership_signin_failures')[0][0]);
  const hash = () => q("SELECT passMD5 FROM membership_users WHERE memberID='pat'")[0][0];
  const before = failures();
  const hashBefore = hash();
  const found = [];
  for (let i = 0; i < 5; i++) found.push((await change(`guess ${i}`)).status);
  // the name has failed its share from this address: the right old password is not even checked
  const held = await change(members.pat.password);
  found.push(held.status);
  assert.deepEqual(found, [400, 400, 400, 400, 400, 429]);
  assert.match(held.text, /^Error: This user name has failed to sign in too often: please wait \d+ seconds/);
  assert.equal(failures(), before + 5, 'the five guesses are counted, the refused attempt is not');
  assert.match(target((await signIn(newClient(), 'pat', members.pat.password)).location), /loginFailed=1/, 'the sign-in form holds the name up too');
  assert.equal(hash(), hashBefore, 'the password is unchanged');

  // once the window has passed, the right old password changes it
  q('UPDATE membership_signin_failures SET failed_ts = failed_ts - 3600');
  const changed = await change(members.pat.password);
  assert.equal(changed.status, 200, changed.text);
  members.pat.password = 'pat-new-pass';
});

test('the profile stores theme and language, refuses what is not offered, and says when a store fails', async () => {
  const nina = await signedIn('nina');
  const csrf = csrfOf((await nina.get('/membership_profile.php')).text);
  const data = () => JSON.parse(q("SELECT data FROM membership_users WHERE memberID='nina'")[0][0]);
  // the first view stored the defaults of text size and menu
  assert.deepEqual([data().themeCompact, data().navMenu], [false, 'vertical']);

  const theme = await nina.post('/membership_profile.php', { action: 'updateTheme', theme: 'cerulean', themeCompact: '1', navMenu: 'horizontal', csrf_token: csrf });
  assert.equal(theme.status, 200);
  assert.equal(theme.text, '');
  assert.deepEqual([data().theme, data().themeCompact, data().navMenu], ['cerulean', true, 'horizontal']);
  const after = (await nina.get('/index.php')).text;
  assert.match(after, /resources\/initializr\/css\/cerulean\.css/);
  assert.match(after, /class="users-area container theme-cerulean theme-compact/);

  for (const t of ['no-such-theme', '', '../paper']) {
    const r = await nina.post('/membership_profile.php', { action: 'updateTheme', theme: t, themeCompact: '0', navMenu: 'vertical', csrf_token: csrf });
    assert.equal(r.status, 400, t);
    assert.equal(r.text, 'Error: Invalid theme');
  }
  assert.equal(data().theme, 'cerulean');
  const notTheme = await nina.post('/membership_profile.php', { action: 'updateTheme', theme: 'paper', themeCompact: 'yes', navMenu: 'Horizontal', csrf_token: csrf });
  assert.equal(notTheme.status, 200);
  assert.deepEqual([data().theme, data().themeCompact, data().navMenu], ['paper', false, 'vertical']);

  const noToken = await nina.post('/membership_profile.php', { action: 'updateLanguage', language: 'en' });
  assert.equal(noToken.status, 403);
  const lang = await nina.post('/membership_profile.php', { action: 'updateLanguage', language: 'zz', csrf_token: csrf });
  assert.equal(lang.status, 200);
  assert.equal(data().language, 'en', 'a language that is not offered becomes the default');

  // a store that fails says so
  q(`UPDATE membership_users SET data=JSON_SET(data, '$.language', 'xx') WHERE memberID='nina'`);
  refuseDataUpdates('refuse_nina_data', 'nina');
  try {
    const failed = await nina.post('/membership_profile.php', { action: 'updateTheme', theme: 'cerulean', themeCompact: '0', navMenu: 'vertical', csrf_token: csrf });
    assert.equal(failed.status, 500);
    assert.match(failed.text, /^Error: Couldn't save changes/);
    const failedLang = await nina.post('/membership_profile.php', { action: 'updateLanguage', language: 'en', csrf_token: csrf });
    assert.equal(failedLang.status, 500);
    assert.match(failedLang.text, /^Error: Couldn't save changes/);
    assert.equal(data().language, 'xx');
  } finally {
    q('DROP TRIGGER refuse_nina_data');
  }
});

test('a profile save writes only what the member changed: what the administrator saved since the form opened stays', async () => {
  const browser = await launchBrowser();
  try {
    q(`UPDATE membership_users SET custom1='Pät Ölsen', custom2='Old Street 1', custom3='Zürich' WHERE memberID='pat'`);
    const { page, errors } = await signedInPage(browser, await signedIn('pat'));
    await page.goto(`${app.server.url}/membership_profile.php`);
    await page.waitForFunction(() => document.readyState === 'complete');
    // meanwhile the administrator changes the address, a custom field and one the member changes too
    q(`UPDATE membership_users SET email='pat.new@example.com', custom2='Neue Straße 2', custom3='Genève' WHERE memberID='pat'`);
    await page.fill('#custom1', 'Påt Ølsen-Ünal');
    await page.fill('#custom3', 'Bern');
    await Promise.all([page.waitForURL(/notify=/), page.click('#update-profile')]);
    const [[email, c1, c2, c3]] = q("SELECT email, custom1, custom2, custom3 FROM membership_users WHERE memberID='pat'");
    assert.deepEqual([email, c1, c2, c3], ['pat.new@example.com', 'Påt Ølsen-Ünal', 'Neue Straße 2', 'Bern']);
    // the page drawn anew shows what is stored
    assert.equal(await page.inputValue('#email'), 'pat.new@example.com');
    assert.equal(await page.inputValue('#custom2'), 'Neue Straße 2');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    q(`UPDATE membership_users SET email='${members.pat.email}' WHERE memberID='pat'`);
  }
});

test('two preference changes of one member at the same moment both stay', async () => {
  // the member in two browsers, on a server that answers requests side by side
  const workers = await startPhpServer(app.dir, { env: { PHP_CLI_SERVER_WORKERS: '4' } });
  const holder = dbSession(app.dbName);
  const [[kept]] = q("SELECT HEX(data) FROM membership_users WHERE memberID='nina'");
  try {
    const [first, second] = [await signedIn('nina'), await signedIn('nina')];
    for (const client of [first, second]) client.baseUrl = workers.url;
    const [csrfFirst, csrfSecond] = [csrfOf((await first.get('/membership_profile.php')).text), csrfOf((await second.get('/membership_profile.php')).text)];
    q(`UPDATE membership_users SET data='{"language":"xx","theme":"paper"}' WHERE memberID='nina'`);
    // both changes meet the member's row held by another program, one after the other
    const waiting = () => Number(q(`SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB='${app.dbName}' AND ID <> CONNECTION_ID()
      AND (INFO LIKE 'UPDATE%membership_users%' OR INFO LIKE 'SELECT GET_LOCK%')`)[0][0]);
    await holder.run('START TRANSACTION');
    await holder.run(`SELECT memberID FROM membership_users WHERE memberID='nina' FOR UPDATE`);
    const theme = first.post('/membership_profile.php', { action: 'updateTheme', theme: 'cerulean', themeCompact: '1', navMenu: 'horizontal', csrf_token: csrfFirst });
    await waitUntil(() => waiting() >= 1, () => 'the theme change waiting for the row');
    const language = second.post('/membership_profile.php', { action: 'updateLanguage', language: 'en', csrf_token: csrfSecond });
    await waitUntil(() => waiting() >= 2, () => 'the language change waiting too');
    await holder.run('COMMIT');
    const answers = await Promise.all([theme, language]);
    assert.deepEqual(answers.map((r) => [r.status, r.text]), [[200, ''], [200, '']]);
    const data = JSON.parse(q("SELECT data FROM membership_users WHERE memberID='nina'")[0][0]);
    assert.deepEqual([data.theme, data.themeCompact, data.navMenu, data.language], ['cerulean', true, 'horizontal', 'en']);
  } finally {
    await holder.close();
    await workers.stop();
    q(`UPDATE membership_users SET data=UNHEX('${kept}') WHERE memberID='nina'`);
  }
});

// ---- in the browser -----------------------------------------------------------------------------

// ---- sessions bound to the member's record, and the rules of member data -----------------------

const groupOf = (name) => q(`SELECT groupID FROM membership_groups WHERE name='${name}'`)[0][0];

// Adds a member in SQL, the password stored as an old MD5 digest.
function addMember(name, { group = 'Readers', password = `${name}-pass-1`, email = `${name}@example.org`, approved = 1 } = {}) {
  q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
     VALUES ('${name}', MD5('${password}'), ${sqlText(email)}, CURDATE(), ${groupOf(group)}, 0, ${approved})`);
}

// The token of the admin area's forms, for the administrator's session.
async function adminToken() {
  return csrfOf((await app.http.get('/admin/pageEditMember.php')).text);
}

async function saveMember(form) {
  return app.http.post('/admin/pageEditMember.php', { saveChanges: '1', csrf_token: await adminToken(), isApproved: '1', ...form });
}

test('a member deleted and made again under the same name while the old browser is idle: that browser is a guest, not the new member', async () => {
  const adminArea = async (client) => (await client.get('/admin/pageHome.php')).status;
  const ways = [
    ['through the admin area', async (name) => {
      const deleted = await app.http.post('/admin/pageDeleteMember.php', { memberID: name, csrf_token: await adminToken() });
      assert.equal(deleted.status, 302, deleted.text.slice(0, 2000));
      const made = await saveMember({ oldMemberID: '', memberID: name, password: 'dave-pass-2', confirmPassword: 'dave-pass-2', email: `${name}.new@example.org`, groupID: groupOf('Admins') });
      assert.equal(made.status, 302, made.text.slice(0, 2000));
      return 'dave-pass-2';
    }],
    // written back by hand (a restored copy, say) with the very password hash the old record had,
    // and without removing its remembered sign-ins
    ['in SQL, with the same stored password', async (name) => {
      const [[hash]] = q(`SELECT passMD5 FROM membership_users WHERE memberID='${name}'`);
      q(`DELETE FROM membership_users WHERE memberID='${name}'`);
      q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
         VALUES ('${name}', ${sqlText(hash)}, '${name}.new@example.org', CURDATE(), ${groupOf('Admins')}, 0, 1)`);
      return 'dave-pass-1';
    }],
  ];
  const found = [];
  for (const [i, [way, remake]] of ways.entries()) {
    const name = `dave${i}`;
    addMember(name, { password: 'dave-pass-1' });
    const old = newClient();
    const r = await signIn(old, name, 'dave-pass-1', { rememberMe: '1' });
    assert.doesNotMatch(r.location, /loginFailed/, way);
    assert.equal(await signedInAs(old), name, way);
    const comingBack = rememberedOnly(old);

    const password = await remake(name);
    found.push([way, await adminArea(old), await signedInAs(old), await adminArea(comingBack), await signedInAs(comingBack)]);
    // the new member is who signs in with the new record's password
    const fresh = await signedIn(name, password);
    assert.equal(await adminArea(fresh), 200, `${way}: the new member opens the admin area`);
  }
  assert.deepEqual(found, ways.map(([way]) => [way, 302, 'guest', 302, 'guest']));
});

test('a renamed member\'s sessions end, and a member renamed back does not get them again', async () => {
  addMember('renata');
  const browser = newClient();
  assert.doesNotMatch((await signIn(browser, 'renata', 'renata-pass-1')).location, /loginFailed/);
  for (const [from, to] of [['renata', 'renata two'], ['renata two', 'renata']]) {
    const r = await saveMember({ oldMemberID: from, memberID: to, password: '', email: 'renata@example.org', groupID: groupOf('Readers') });
    assert.equal(r.status, 302, r.text.slice(0, 2000));
  }
  assert.equal(await signedInAs(browser), 'guest');
  assert.equal(await signedInAs(await signedIn('renata', 'renata-pass-1')), 'renata');
});

test('an installation from before the session keys gets their column from the membership upkeep, and its members sign in', async () => {
  const column = () => q(`SELECT COUNT(1) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME='membership_users' AND COLUMN_NAME='session_key'`)[0][0];
  addMember('olden');
  // the other sessions of this test file keep their keys
  q('CREATE TABLE kept_session_keys AS SELECT memberID, session_key FROM membership_users');
  try {
    q('ALTER TABLE membership_users DROP COLUMN session_key');
    assert.equal(column(), '0');
    const client = await signedIn('olden', 'olden-pass-1');
    assert.equal(column(), '1');
    assert.equal(await signedInAs(client), 'olden');
    assert.match(q(`SELECT session_key FROM membership_users WHERE memberID='olden'`)[0][0], /^[0-9a-f]{64}$/);
  } finally {
    if (column() === '0') q('ALTER TABLE membership_users ADD COLUMN session_key VARCHAR(64)');
    q('UPDATE membership_users u JOIN kept_session_keys k ON k.memberID=u.memberID SET u.session_key=k.session_key WHERE k.session_key IS NOT NULL');
    q('DROP TABLE kept_session_keys');
  }
});

test('an access token stands for the member record it was made for, under its password, as a session does', async () => {
  // who a request with the bearer token is signed in as (the owner's probe page answers)
  const tokenSignsIn = async (token) => {
    const r = await fetch(`${app.server.url}/token-probe.php?check=1`, { headers: { authorization: `Bearer ${token}` } });
    assert.equal(r.status, 200);
    const { ok, user } = await r.json();
    return ok ? user : 'refused';
  };
  const changes = [
    ['nothing', () => {}],
    ['moved to another group', (name) => q(`UPDATE membership_users SET groupID=${groupOf('Sales staff')} WHERE memberID='${name}'`)],
    ['banned', (name) => q(`UPDATE membership_users SET isBanned=1 WHERE memberID='${name}'`)],
    ['a new password in the profile', async (name, own) => {
      const page = await own.get('/membership_profile.php');
      const r = await own.post('/membership_profile.php', { action: 'changePassword', oldPassword: `${name}-pass-1`, newPassword: 'newer-pass-1', csrf_token: csrfOf(page.text) });
      assert.equal(r.status, 200, r.text);
    }],
    ['a new password written in SQL', (name) => q(`UPDATE membership_users SET passMD5=MD5('sql-pass-1') WHERE memberID='${name}'`)],
    ['renamed, and a later member of the old name', async (name) => {
      const r = await saveMember({ oldMemberID: name, memberID: `${name} two`, password: '', email: `${name}@example.org`, groupID: groupOf('Readers') });
      assert.equal(r.status, 302, r.text.slice(0, 2000));
      addMember(name, { email: `${name}.later@example.org` });
    }],
    ['deleted and made again in SQL', (name) => {
      q(`DELETE FROM membership_users WHERE memberID='${name}'`);
      addMember(name, { email: `${name}.later@example.org` });
    }],
  ];
  const found = [];
  for (const [i, [what, change]] of changes.entries()) {
    const name = `bearer${i}`;
    addMember(name);
    const own = await signedIn(name, `${name}-pass-1`);
    const { token } = JSON.parse((await own.get('/token-probe.php?make=1')).text);
    assert.equal(typeof token, 'string', what);
    assert.equal(await tokenSignsIn(token), name, `${what}: the token signs in before the change`);
    await change(name, own);
    found.push([what, await tokenSignsIn(token)]);
  }
  assert.deepEqual(found, changes.map(([what], i) => [what, i < 2 ? `bearer${i}` : 'refused']));
});

test('a browser remembered before its group asked for two-factor sign-in is asked for the code, then remembered again', async () => {
  q(`INSERT INTO membership_groups (name, allowSignup, needsApproval, allow_2fa) VALUES ('Switching', 0, 0, 0)`);
  addMember('rita', { group: 'Switching' });
  const first = newClient();
  assert.doesNotMatch((await signIn(first, 'rita', 'rita-pass-1', { rememberMe: '1' })).location, /loginFailed/);
  const browser = rememberedOnly(first);
  q(`UPDATE membership_groups SET allow_2fa=1 WHERE name='Switching'`);
  const before = mailsTo('rita@example.org').length;

  // a script's request cannot show the step: it leaves the remembered sign-in for a page
  const script = await browser.get('/membership_profile.php', XHR);
  assert.notEqual(script.status, 200, 'not signed in');
  assert.equal(mailsTo('rita@example.org').length, before);

  const page = await browser.get('/customers_view.php');
  assert.equal(page.status, 302, page.text.slice(0, 2000));
  const step = target(page.location);
  assert.match(step, /^\/2fa\.php\?rid=[0-9a-f]{32}/);
  assert.equal(mailsTo('rita@example.org').length, before + 1, 'the code is mailed');
  assert.equal(await signedInAs(browser), 'guest', 'not signed in before the code');

  const code = /(\d{6})<\/b>/.exec(mailText(mailsTo('rita@example.org').at(-1)))[1];
  const done = await browser.post(`/2fa.php?${step.split('?')[1]}`, { otp: code });
  assert.equal(done.status, 302);
  assert.equal(await signedInAs(browser), 'rita');
  // remembered again, and that sign-in too takes the second step
  const later = await rememberedOnly(browser).get('/index.php');
  assert.match(target(later.location), /^\/2fa\.php\?rid=/);
});

// Signs a fresh client in through the two-factor step with the mailed code.
async function signedInWithCode(name, password = `${name}-pass-1`, email = `${name}@example.org`) {
  const client = newClient();
  const step = target((await signIn(client, name, password)).location);
  assert.match(step, /^\/2fa\.php\?rid=[0-9a-f]{32}/, name);
  const code = /(\d{6})<\/b>/.exec(mailText(mailsTo(email).at(-1)))[1];
  assert.equal((await client.post(step, { otp: code })).status, 302, name);
  assert.equal(await signedInAs(client), name);
  return client;
}

// A session whose member's group comes to ask for the code after it signed in without it: its script
// requests go on as a guest's and mail nothing, its next page goes to the code step with a new code,
// and once that is passed it stays signed in. Returns what the session went through.
async function sentToCodeStep(client, name, email = `${name}@example.org`) {
  const before = mailsTo(email).length;
  const script = await client.get('/membership_profile.php', XHR);
  const page = await client.get('/customers_view.php');
  const step = page.status === 302 ? target(page.location) : `${page.status}`;
  const mailed = mailsTo(email).length - before;
  if (!/^\/2fa\.php\?rid=[0-9a-f]{32}/.test(step)) return { script: script.status, step, mailed };
  const between = await signedInAs(client);
  const code = /(\d{6})<\/b>/.exec(mailText(mailsTo(email).at(-1)))[1];
  await client.post(step, { otp: code });
  const after = await signedInAs(client);
  const later = await client.get('/customers_view.php');
  return { script: script.status, step: 'code step', mailed, between, after, later: later.status };
}

test('a signed-in member moved into a two-factor group is sent to the code step at the next page; sessions that passed the code, and other members\', go on', async () => {
  q(`INSERT INTO membership_groups (name, allowSignup, needsApproval, allow_2fa) VALUES ('Turning', 0, 0, 0)`);
  q(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES (${groupOf('Turning')}, 'customers', 0, 3, 0, 0)`);
  // mona is moved into a two-factor group; the group of tilda comes to ask for the code; otto is
  // left as he is; sybil and rex passed the code, and sybil goes to another two-factor group, rex
  // to a group without it
  for (const [name, group] of [['mona', 'Readers'], ['tilda', 'Turning'], ['otto', 'Readers'], ['sybil', 'Secure'], ['rex', 'Secure']])
    addMember(name, { group });
  const mona = await signedIn('mona', 'mona-pass-1');
  const tilda = await signedIn('tilda', 'tilda-pass-1');
  const otto = await signedIn('otto', 'otto-pass-1');
  const sybil = await signedInWithCode('sybil');
  const rex = await signedInWithCode('rex');

  for (const [name, group] of [['mona', 'Secure'], ['sybil', 'Turning'], ['rex', 'Readers']]) {
    const r = await saveMember({ oldMemberID: name, memberID: name, password: '', email: `${name}@example.org`, groupID: groupOf(group) });
    assert.equal(r.status, 302, r.text.slice(0, 2000));
  }
  q(`UPDATE membership_groups SET allow_2fa=1 WHERE name='Turning'`);
  const mailsBefore = ['otto', 'sybil', 'rex'].map((name) => mailsTo(`${name}@example.org`).length);

  const stepped = { script: 302, step: 'code step', mailed: 1, between: 'guest', later: 200 };
  assert.deepEqual(await sentToCodeStep(mona, 'mona'), { ...stepped, after: 'mona' });
  assert.deepEqual(await sentToCodeStep(tilda, 'tilda'), { ...stepped, after: 'tilda' });
  for (const [name, client] of [['otto', otto], ['sybil', sybil], ['rex', rex]]) {
    assert.equal(await signedInAs(client), name);
    assert.equal((await client.get('/customers_view.php')).status, 200, name);
  }
  assert.deepEqual(['otto', 'sybil', 'rex'].map((name) => mailsTo(`${name}@example.org`).length), mailsBefore, 'no code for them');
});

test('an administrator whose group comes to ask for the code takes the step once; the administrator who asked for it goes on', async () => {
  const boss = await signedIn(admin.username, admin.password);
  assert.equal((await boss.get('/admin/pageHome.php')).status, 200);
  const flags = q('SELECT groupID, allow_2fa FROM membership_groups');
  const token = await adminToken();
  try {
    // the administrator of app.http asks for the code of every group
    const toggled = await app.http.post('/admin/ajax-toggle-2fa.php', { enable: '1', csrf_token: token });
    assert.equal(toggled.status, 200, toggled.text);
    assert.equal((await app.http.get('/admin/pageHome.php')).status, 200, 'who asked for it goes on');

    // the admin area sends the other administrator's page to the code step, as the user area does
    const before = mailsTo(admin.email).length;
    const page = await boss.get('/admin/pageHome.php');
    assert.equal(page.status, 302, page.text.slice(0, 2000));
    const step = target(page.location);
    assert.match(step, /^\/2fa\.php\?rid=[0-9a-f]{32}/);
    assert.equal(mailsTo(admin.email).length, before + 1);
    assert.equal((await boss.get('/admin/pageHome.php')).status, 302, 'no admin area before the code');
    const code = /(\d{6})<\/b>/.exec(mailText(mailsTo(admin.email).at(-1)))[1];
    assert.equal((await boss.post(step, { otp: code })).status, 302);
    assert.equal((await boss.get('/admin/pageHome.php')).status, 200);
    assert.equal((await boss.get('/admin/pageViewMembers.php')).status, 200);
    assert.equal((await app.http.get('/admin/pageViewMembers.php')).status, 200);
    assert.equal(mailsTo(admin.email).length, before + 1, 'one code');
  } finally {
    for (const [id, flag] of flags) q(`UPDATE membership_groups SET allow_2fa=${flag} WHERE groupID=${id}`);
  }
  // the group asks no more: both go on
  assert.equal((await boss.get('/admin/pageHome.php')).status, 200);
  assert.equal((await app.http.get('/admin/pageHome.php')).status, 200);
});

test('a two-factor step says when its code expired or took too many wrong codes, and a member is sent three codes a quarter hour', async () => {
  addMember('tina', { group: 'Secure' });
  const mails = () => mailsTo('tina@example.org');
  const codeStep = async () => {
    const client = newClient();
    const r = await signIn(client, 'tina', 'tina-pass-1');
    const step = target(r.location);
    assert.match(step, /^\/2fa\.php\?rid=[0-9a-f]{32}/);
    return { client, step, rid: /rid=([0-9a-f]{32})/.exec(step)[1], code: /(\d{6})<\/b>/.exec(mailText(mails().at(-1)))[1] };
  };
  const failureText = async (client, r) => {
    assert.equal(r.status, 302, r.text.slice(0, 2000));
    const form = await client.get(target(r.location));
    assert.doesNotMatch(form.text, /Your previous login attempt failed/);
    return /<div class="alert alert-danger">([^<]*)<\/div>/.exec(form.text)?.[1];
  };

  const expired = await codeStep();
  q(`UPDATE membership_2fa_requests SET expiry_ts=UNIX_TIMESTAMP()-1 WHERE request_id='${expired.rid}'`);
  assert.equal(await failureText(expired.client, await expired.client.post(expired.step, { otp: expired.code })),
    'The verification code has expired. Please sign in again to get a new code.');

  const guessed = await codeStep();
  const wrong = guessed.code === '000000' ? '111111' : '000000';
  for (let i = 1; i < 5; i++) assert.equal((await guessed.client.post(guessed.step, { otp: wrong })).status, 200, `wrong code ${i}`);
  assert.equal(await failureText(guessed.client, await guessed.client.post(guessed.step, { otp: wrong })),
    'Too many wrong verification codes were entered. Please sign in again to get a new code.');
  await guessed.client.post(guessed.step, { otp: guessed.code });
  assert.equal(await signedInAs(guessed.client), 'guest', 'the right code comes too late');

  // a third code is sent; a fourth right password within the quarter hour gets none, and is told so
  await codeStep();
  assert.equal(mails().length, 3);
  const refused = newClient();
  const r = await signIn(refused, 'tina', 'tina-pass-1');
  assert.equal(target(r.location).replace(/[?&]window_id=[^&]*/, ''), '/index.php?signIn=1');
  const form = await refused.get(target(r.location));
  const wait = /Too many verification codes were sent for this account\. Please wait (\d+) minutes before you sign in again\./.exec(form.text)?.[1];
  assert.ok(wait >= 1 && wait <= 15, `the wait, in minutes: ${wait}`);
  assert.equal(mails().length, 3);

  // once the quarter hour has passed, a code goes out again
  q('UPDATE membership_signin_failures SET failed_ts=failed_ts-901');
  const again = await codeStep();
  assert.equal(mails().length, 4);
  assert.equal((await again.client.post(again.step, { otp: again.code })).status, 302);
  assert.equal(await signedInAs(again.client), 'tina');
});

test('the login_ok hook runs only for a sign-in that happens: a member banned, or no longer approved, between the password and the code is not signed in by his code', async () => {
  // the hook notes each member it runs for, outside the application's folder
  const noted = path.join(app.work, 'login-ok.txt');
  const hooks = path.join(app.dir, 'hooks', '__global.php');
  const original = fs.readFileSync(hooks, 'utf8');
  const opening = /function login_ok\(\$memberInfo, &\$args\) \{/;
  assert.match(original, opening);
  fs.writeFileSync(hooks, original.replace(opening, (m) => `${m} file_put_contents(${JSON.stringify(noted)}, $memberInfo['username'] . "\\n", FILE_APPEND);`));
  const hookRuns = () => (fs.existsSync(noted) ? fs.readFileSync(noted, 'utf8').split('\n').filter(Boolean) : []);
  try {
    // the change made while the code is on its way, by another administrator or a script
    const cases = [
      { name: 'cora', change: null, signedIn: 'cora' },
      { name: 'bart', change: 'isBanned=1', signedIn: 'guest' },
      { name: 'ulla', change: 'isApproved=0', signedIn: 'guest' },
    ];
    for (const { name, change, signedIn: expected } of cases) {
      addMember(name, { group: 'Secure' });
      const client = newClient();
      const step = target((await signIn(client, name, `${name}-pass-1`)).location);
      assert.match(step, /^\/2fa\.php\?rid=[0-9a-f]{32}/, name);
      const code = /(\d{6})<\/b>/.exec(mailText(mailsTo(`${name}@example.org`).at(-1)))[1];
      if (change) q(`UPDATE membership_users SET ${change} WHERE memberID='${name}'`);
      const answer = await client.post(step, { otp: code });
      assert.equal(answer.status, 302, name);
      assert.equal(/loginFailed=1/.test(answer.location), change !== null, `${name}: ${answer.location}`);
      assert.equal(await signedInAs(client), expected, name);
    }
    assert.deepEqual(hookRuns(), ['cora']);
  } finally {
    fs.writeFileSync(hooks, original);
  }
});

test('an email address belongs to one member: the sign-up, the profile and the member editor refuse another member\'s, and a reset by a shared one mails nobody', async () => {
  // stored by hand in another letter case, as older versions let it be
  addMember('ursula', { email: 'Ursula@Example.org' });
  addMember('vera');
  const vera = await signedIn('vera', 'vera-pass-1');
  const veraToken = csrfOf((await vera.get('/membership_profile.php')).text);
  const typed = '  ursula@EXAMPLE.org ';
  const signUpClient = newClient();
  const signUpToken = /name="csrf_token" value="([^"]+)"/.exec((await signUpClient.get('/membership_signup.php')).text)[1];

  const tries = [
    ['sign-up', () => signUpClient.post('/membership_signup.php', {
      newUsername: 'ursula two', password: 'new-pass-1', confirmPassword: 'new-pass-1', email: typed, groupID: groupOf('Open'), signUp: 'signUp', csrf_token: signUpToken,
    })],
    ['profile', () => vera.post('/membership_profile.php', { action: 'saveProfile', email: typed, csrf_token: veraToken })],
    ['member editor, a new member', () => saveMember({ oldMemberID: '', memberID: 'ursula three', password: 'new-pass-1', email: typed, groupID: groupOf('Readers') })],
    ['member editor, a member', () => saveMember({ oldMemberID: 'vera', memberID: 'vera', password: '', email: typed, groupID: groupOf('Readers') })],
  ];
  const found = [];
  for (const [what, request] of tries) {
    const r = await request();
    found.push([what, r.text.includes('This email address belongs to another member.')]);
  }
  assert.deepEqual(found, tries.map(([what]) => [what, true]));
  assert.deepEqual(q(`SELECT memberID FROM membership_users WHERE LCASE(TRIM(email))='ursula@example.org'`), [['ursula']]);
  assert.deepEqual(q(`SELECT email FROM membership_users WHERE memberID='vera'`), [['vera@example.org']]);

  // a member's own address, typed otherwise, is his still
  const own = await vera.post('/membership_profile.php', { action: 'saveProfile', email: ' Vera@example.org', csrf_token: veraToken });
  assert.equal(own.status, 200, own.text);
  assert.deepEqual(q(`SELECT email FROM membership_users WHERE memberID='vera'`), [['Vera@example.org']]);

  // two old members that share an address: a reset by it is answered as an unknown address's
  addMember('shared one', { email: 'shared@example.org' });
  addMember('shared two', { email: ' SHARED@example.org' });
  const alertOf = (text) => /<div class="alert alert-info">[\s\S]*?<\/div>/.exec(text)?.[0];
  const mailsBefore = sink.messages.length;
  const shared = await askReset({ email: 'shared@example.org' });
  const unknown = await askReset({ email: 'nobody.at.all@example.org' });
  assert.ok(alertOf(shared.text));
  assert.equal(alertOf(shared.text), alertOf(unknown.text));
  assert.equal(sink.messages.length, mailsBefore);
  assert.deepEqual(q(`SELECT COUNT(1) FROM membership_users WHERE pass_reset_key IS NOT NULL AND memberID LIKE 'shared%'`), [['0']]);
  // one member's address, in any case and with blanks, finds him
  await askReset({ email: ' URSULA@example.org ' });
  assert.equal(mailsTo('Ursula@Example.org').length, 1);
});

test('every form that sets a password holds it to one rule, and the reset link\'s form changes nothing from an address', async () => {
  addMember('walt');
  const walt = await signedIn('walt', 'walt-pass-1');
  const waltToken = csrfOf((await walt.get('/membership_profile.php')).text);
  const hash = () => q(`SELECT passMD5 FROM membership_users WHERE memberID='walt'`)[0][0];
  const resetKey = () => {
    const [selector, secret] = ['ef'.repeat(12), '01'.repeat(32)];
    q(`UPDATE membership_users SET pass_reset_key=CONCAT('${selector}$', SHA2('${secret}', 256)), pass_reset_expiry=UNIX_TIMESTAMP()+3600 WHERE memberID='walt'`);
    return selector + secret;
  };
  let signUps = 0;
  const forms = [
    ['sign-up', async (password) => {
      const client = newClient();
      const token = /name="csrf_token" value="([^"]+)"/.exec((await client.get('/membership_signup.php')).text)[1];
      signUps++;
      return client.post('/membership_signup.php', {
        newUsername: `rule tester ${signUps}`, password, confirmPassword: password, email: `rule${signUps}@example.org`, groupID: groupOf('Open'), signUp: 'signUp', csrf_token: token,
      });
    }],
    ['profile', (password) => walt.post('/membership_profile.php', { action: 'changePassword', oldPassword: 'walt-pass-1', newPassword: password, csrf_token: waltToken })],
    ['reset link', (password) => newClient().post('/membership_passwordReset.php', { key: resetKey(), newPassword: password, confirmPassword: password, changePassword: 'changePassword' })],
    ['member editor', (password) => saveMember({ oldMemberID: 'walt', memberID: 'walt', password, confirmPassword: password, email: 'walt@example.org', groupID: groupOf('Readers') })],
  ];
  const passwords = [
    ['x', 'You must provide a password of 4 characters or more'],
    ['abc', 'You must provide a password of 4 characters or more'],
    // blanks around a typed password are refused, not cut off: the password is stored as typed or not at all
    [' abc\t', 'You must provide a password of 4 characters or more'],
    [' walt-pass-2', 'without spaces at its start or end'],
    ['walt-pass-2\t', 'without spaces at its start or end'],
    ['é'.repeat(37), 'The password is too long'],
  ];
  const stored = hash();
  const found = [];
  for (const [form, send] of forms) {
    for (const [password, text] of passwords) {
      const r = await send(password);
      found.push([form, password, r.text.includes(text)]);
    }
  }
  assert.deepEqual(found, forms.flatMap(([form]) => passwords.map(([password]) => [form, password, true])));
  assert.equal(hash(), stored, 'no refused password was stored');
  assert.deepEqual(q(`SELECT COUNT(1) FROM membership_users WHERE memberID LIKE 'rule tester%'`), [['0']]);

  // the new password in an address (as a server log keeps it) only shows the form
  const key = resetKey();
  const viaGet = await newClient().get(`/membership_passwordReset.php?key=${key}&newPassword=got-pass-1&confirmPassword=got-pass-1&changePassword=changePassword`);
  assert.match(viaGet.text, /name="newPassword"/);
  assert.equal(hash(), stored);
  // a password of four characters with a blank inside is one
  const posted = await newClient().post('/membership_passwordReset.php', { key, newPassword: 'a b c', confirmPassword: 'a b c', changePassword: 'changePassword' });
  assert.match(posted.text, /Your password was changed successfully/);
  assert.equal(await signedInAs(await signedIn('walt', 'a b c')), 'walt');
  // a password stored while blanks were cut off what was typed still signs in typed with them
  assert.equal(await signedInAs(await signedIn('walt', ' a b c ')), 'walt');
});

test('the sign-up says which names it takes, with the length it accepts, or that the name is taken', async () => {
  const rules = 'A username holds 4 to 100 characters: letters a to z without accents, digits, blanks and the signs _ . @. It begins with a letter or a digit, and holds no two blanks, dots or @ signs in a row, nor three _ in a row.';
  const taken = 'This username is taken. Please choose another one.';
  const form = await newClient().get('/membership_signup.php');
  assert.doesNotMatch(form.text, /&lt;MemberID&gt;|<MemberID>|4 to 20/i, 'no placeholder and no other length in the page or its script');
  const signUp = async (name, n) => {
    const client = newClient();
    const token = /name="csrf_token" value="([^"]+)"/.exec((await client.get('/membership_signup.php')).text)[1];
    return client.post('/membership_signup.php', {
      newUsername: name, password: 'new-pass-1', confirmPassword: 'new-pass-1', email: `names${n}@example.org`, groupID: groupOf('Open'), signUp: 'signUp', csrf_token: token,
    });
  };
  const cases = [
    // name, refusal ('' for a sign-up that goes through)
    ['Jürgen', rules], ['abc', rules], ['a'.repeat(101), rules], ['nina', taken], [' NINA ', taken], ['a'.repeat(100), ''], ['jurgen', ''],
  ];
  const found = [];
  for (const [i, [name]] of cases.entries()) {
    const r = await signUp(name, i);
    const shown = /panel-danger[\s\S]*?<p class="text-danger">([\s\S]*?)<\/p>/.exec(r.text)?.[1] ?? '';
    assert.doesNotMatch(r.text, /&lt;MemberID&gt;|<MemberID>/i, name);
    found.push([name, r.status === 302 ? '' : shown]);
  }
  assert.deepEqual(found, cases);
  // the check of a name opened as a page says the same
  assert.ok((await newClient().get('/checkMemberID.php?memberID=J%C3%BCrgen')).text.includes(rules));
});

test('the names of the guest and of the super administrator are nobody else\'s, also while their rows are gone', async () => {
  const taken = 'This username is taken. Please choose another one.';
  const signUp = async (name) => {
    const client = newClient();
    const token = /name="csrf_token" value="([^"]+)"/.exec((await client.get('/membership_signup.php')).text)[1];
    const r = await client.post('/membership_signup.php', {
      newUsername: name, password: 'taker-pass-1', confirmPassword: 'taker-pass-1', email: `taker.${name.trim()}@example.org`, groupID: groupOf('Open'), signUp: 'signUp', csrf_token: token,
    });
    return r.status === 302 ? '' : /panel-danger[\s\S]*?<p class="text-danger">([\s\S]*?)<\/p>/.exec(r.text)?.[1] ?? r.text.slice(0, 300);
  };
  const check = async (name) => (await newClient().get(`/checkMemberID.php?memberID=${encodeURIComponent(name)}`, XHR)).text;
  const guestTables = async () => (await newClient().get('/index.php')).text.match(/href="[a-z_]+_view\.php"/g)?.length ?? 0;
  const guestsSee = await guestTables();

  // the guest's row deleted by the administrator, the super administrator's moved away by hand: a visitor
  // who took the guest's name would give every visitor his group's rights, and one who took the
  // administrator's would be the super administrator
  const editorToken = await adminToken();
  const deleted = await app.http.post('/admin/pageDeleteMember.php', { memberID: 'guest', csrf_token: editorToken });
  assert.equal(deleted.status, 302, deleted.text.slice(0, 500));
  q(`UPDATE membership_users SET memberID='${admin.username}.away' WHERE memberID='${admin.username}'`);
  const found = [];
  try {
    for (const name of ['guest', ' GUEST ', admin.username, admin.username.toUpperCase()])
      found.push([name, await signUp(name), await check(name)]);
  } finally {
    // (a visitor's row that took the name goes first)
    q(`DELETE FROM membership_users WHERE memberID='${admin.username}'`);
    q(`UPDATE membership_users SET memberID='${admin.username}' WHERE memberID='${admin.username}.away'`);
  }
  assert.deepEqual(found, [
    ['guest', taken, 'username-unavailable'], [' GUEST ', taken, 'username-unavailable'],
    [admin.username, taken, 'username-unavailable'], [admin.username.toUpperCase(), taken, 'username-unavailable'],
  ]);
  assert.deepEqual(q(`SELECT COUNT(1) FROM membership_users WHERE email LIKE 'taker.%'`), [['0']]);

  // nor does the member editor give the guest's name to a new member
  await saveMember({ oldMemberID: '', memberID: 'guest', password: 'taker-pass-1', confirmPassword: 'taker-pass-1', email: 'taker.editor@example.org', groupID: groupOf('Readers') });
  assert.deepEqual(q(`SELECT COUNT(1) FROM membership_users WHERE LCASE(memberID)='guest'`), [['0']]);
  // the guest's row made again (as the membership upkeep does): visitors have the guest's rights as before
  q(`INSERT INTO membership_users (memberID, signupDate, groupID, isBanned, isApproved) VALUES ('guest', CURDATE(), ${groupOf('anonymous')}, 0, 1)`);
  assert.equal(await guestTables(), guestsSee);
});

test('approving a member while no mail can go out tells the administrator that the member was not told, and why', async () => {
  addMember('penny', { approved: 0 });
  await saveSettings({ mail_function: 'smtp', smtp_server: '' });
  try {
    const approved = await app.http.post('/admin/pageChangeMemberStatus.php', { memberID: 'penny', approve: '1', csrf_token: await adminToken() });
    assert.equal(approved.status, 302, approved.text.slice(0, 2000));
    const list = await app.http.get(target(approved.location));
    const notice = /<div class="alert alert-warning approval-not-mailed window-message">([\s\S]*?)<\/div>/.exec(list.text)?.[1];
    assert.match(notice ?? '', /^The member was approved, but the approval email could not be sent, so the member was not told: \S/, list.text.slice(0, 3000));
    assert.deepEqual(q(`SELECT isApproved FROM membership_users WHERE memberID='penny'`), [['1']], 'the approval stands');

    const made = await saveMember({ oldMemberID: '', memberID: 'peter', password: 'peter-pass-1', email: 'peter@example.org', groupID: groupOf('Readers') });
    assert.equal(made.status, 302, made.text.slice(0, 2000));
    assert.match((await app.http.get(target(made.location))).text, /class="alert alert-warning approval-not-mailed window-message">The member was approved/);
  } finally {
    await saveSettings({ mail_function: 'smtp', smtp_server: '127.0.0.1', smtp_port: String(sink.port) });
  }
  // with mail, the member is told and nothing is said
  addMember('paula', { approved: 0 });
  const approved = await app.http.post('/admin/pageChangeMemberStatus.php', { memberID: 'paula', approve: '1', csrf_token: await adminToken() });
  assert.doesNotMatch((await app.http.get(target(approved.location))).text, /approval-not-mailed/);
  assert.equal(mailsTo('paula@example.org').length, 1);
});

describe('in Chromium', () => {
  let browser;
  before(async () => { browser = await launchBrowser(); });
  after(async () => { await browser?.close(); });

  async function pageAs(username, t) {
    const client = await signedIn(username);
    await browser.context.clearCookies();
    const { page, errors } = await signedInPage(browser, client);
    t.after(() => page.close());
    return { page, errors };
  }

  test('the home page filters its tiles while typing and searches table contents', async (t) => {
    const { page, errors } = await pageAs('sam', t);
    await page.goto(`${app.server.url}/index.php`);
    const box = page.locator('#homepage-search-box');
    await box.waitFor({ state: 'visible' });
    // the first group is open, the box has the focus
    assert.equal(await page.evaluate(() => document.activeElement.id), 'homepage-search-box');

    await box.pressSequentially('prod');
    await page.waitForFunction(() => !document.querySelector('#products-tile').classList.contains('hidden')
      && document.querySelector('#customers-tile').classList.contains('hidden-by-search'));
    assert.equal(await page.locator('#orders-tile.hidden').count(), 1);
    // the group that holds the match opened: while it slides open its body carries `collapsing`
    // instead of `collapse`, and once open `collapse in`
    await page.waitForFunction(() => document.querySelector('#products-tile').closest('.collapse.in') !== null);

    // a text no tile holds: the first well offers the quick search
    await box.fill('');
    await box.pressSequentially('widget');
    await page.waitForSelector('#homepage-no-matches-found:not(.hidden)');

    await page.locator('#homepage-search-box-container .btn').first().click();
    // customers match (Carla Widget); products have no quick search, so no block at all
    await page.waitForSelector('#customers-quick-search:not(.hidden)');
    await page.waitForFunction(() => document.querySelector('#homepage-search-box-container .glyphicon-search'));
    assert.equal(await page.locator('#products-quick-search').count(), 0);
    assert.equal((await page.locator('#customers-quick-search .matches-count').textContent()).trim(), '1');
    assert.equal(await page.locator('#orders-quick-search.hidden').count(), 1);
    assert.equal(await page.locator('#quick-search-no-matches-found.hidden').count(), 1);
    assert.match(await page.locator('#customers-quick-search .openup-in-new-tab').getAttribute('href'), /^customers_view\.php\?SearchString=widget$/);

    // Esc clears: every tile is back, the result blocks go
    await box.focus();
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.querySelector('.hidden-by-search') && document.querySelector('#customers-quick-search').classList.contains('hidden'));
    assert.deepEqual(errors, []);
  });

  test('a profile saved with a new address keeps the custom values its one-line boxes could not show', async (t) => {
    // written in SQL: line breaks in a one-line field, none at all, blanks at the edges
    addMember('linus', { password: 'linus-pass-1' });
    q(`UPDATE membership_users SET custom1=CONCAT('first', CHAR(13), CHAR(10), 'second'), custom2=NULL, custom3='  edges  ', custom4=CONCAT('a', CHAR(10), 'b') WHERE memberID='linus'`);
    members.linus = { password: 'linus-pass-1' };
    const { page, errors } = await pageAs('linus', t);
    const stored = () => q(`SELECT email, HEX(custom1), custom2, custom3, HEX(custom4) FROM membership_users WHERE memberID='linus'`)[0];
    // a saved profile sends the page to itself with the notice of the save
    const save = () => Promise.all([page.waitForURL(/membership_profile\.php\?notify=/), page.locator('#update-profile').click()]);

    await page.goto(`${app.server.url}/membership_profile.php`);
    await page.locator('#email').fill('linus.new@example.org');
    await save();
    const hex = (text) => Buffer.from(text).toString('hex').toUpperCase();
    assert.deepEqual(stored(), ['linus.new@example.org', hex('first\r\nsecond'), 'NULL', '  edges  ', hex('a\nb')]);

    // what the member types is stored as typed
    await page.goto(`${app.server.url}/membership_profile.php`);
    await page.locator('#custom1').fill('one line');
    await page.locator('#custom2').fill('filled');
    await save();
    assert.deepEqual(stored(), ['linus.new@example.org', hex('one line'), 'filled', '  edges  ', hex('a\nb')]);
    assert.deepEqual(errors, []);
  });

  test('the profile brings back its last tab, and shows a failed store in its notice', async (t) => {
    const { page, errors } = await pageAs('nina', t);
    await page.goto(`${app.server.url}/membership_profile.php`);
    await page.locator('a[href="#tab-password"]').click();
    await page.waitForSelector('#tab-password.active');
    // the page keeps the tab in the browser's storage when the tab has shown
    await page.waitForFunction(() => Dravona.localStorage.getItem('membershipProfileLastTab') === '#tab-password');
    await page.reload();
    await page.waitForSelector('#tab-password.active');
    assert.equal(await page.locator('#tab-profile.active').count(), 0);

    // a notice given in the address shows as text, whatever it holds
    const notice = `it's "fine" \\ </script><b>bold</b>`;
    await page.goto(`${app.server.url}/membership_profile.php?notify=${encodeURIComponent(notice)}`);
    await page.waitForSelector('#notify:visible');
    assert.equal(await page.locator('#notify').textContent(), `it's "fine" \\ bold`);

    refuseDataUpdates('refuse_nina_browser', 'nina');
    try {
      await page.locator('a[href="#tab-preferences"]').click();
      // nina's menu is vertical: the other choice changes her data
      await page.locator('#nav-menu .btn[data-value="horizontal"]').click();
      await page.waitForFunction(() => /Couldn't save changes/.test(document.querySelector('#notify').textContent));
      assert.equal(await page.locator('#notify.alert-danger').count(), 1);
      // the switches are usable again
      await page.waitForFunction(() => !document.querySelector('#nav-menu .btn').disabled);
    } finally {
      q('DROP TRIGGER refuse_nina_browser');
    }
    assert.deepEqual(errors, []);
  });
});
