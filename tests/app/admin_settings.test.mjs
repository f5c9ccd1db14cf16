// The super administrator's settings page, the test-mail endpoint and the plugin installer, for
// real: PHP's built-in server, the test's MariaDB server, a local SMTP sink, a stand-in plugin store
// (a second PHP built-in server, tests/app/support/admin-settings.mjs) and headless Chromium. One
// application (tests/fixtures/app/setup-app.vnx) serves every test, reaching the store through the
// addresses that hooks/__bootstrap.php sets.
import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';

import { HttpClient, appTimeZone, postSignIn, launchBrowser, phpLintAll, shareCookies, sql, startPhpServer, tempFolder, withDatesIn, signedInPage } from './support/app.mjs';
import { admin, installedApp, md5OfFile, startFakeSmtp, startSmtpSink } from './support/server-library.mjs';
import { passwordMatches, readConfig, startPluginStore } from './support/admin-settings.mjs';

const execFileAsync = promisify(execFile);
const XHR = { 'x-requested-with': 'XMLHttpRequest' };
const FILES = ['admin/pageSettings.php', 'admin/ajax-send-test-email.php', 'admin/pageInstallPlugin.php'];

let app;
let sink;
let store;
let q; // SQL on the application's database: rows as arrays of texts
const archives = {}; // name -> sha256 of the store's files

before(async () => {
  sink = await startSmtpSink();
  store = await startPluginStore();
  app = await installedApp('setup-app', {
    prepare: (dir) => {
      fs.appendFileSync(path.join(dir, 'hooks/__bootstrap.php'),
        `\tdefine('PLUGINS_STORE_SITE', '${store.url}');\n\tdefine('PLUGINS_STORE_ORDER_PAGE', '${store.orderPage}');\n`);
    },
  });
  q = (statement) => sql(statement, app.dbName);
  // the administrator's first page runs the membership upkeep (groups, guest, permissions)
  const first = await app.http.get('/index.php');
  assert.equal(first.status, 200, first.text.slice(0, 3000));

  q(`INSERT INTO membership_groups (name, allowSignup, needsApproval) VALUES ('Staff', 0, 0)`);
  const gid = (name) => q(`SELECT groupID FROM membership_groups WHERE name='${name}'`)[0][0];
  for (const [member, group] of [['sammy', 'Staff'], ['deputy', 'Admins']])
    q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
       VALUES ('${member}', MD5('${member}-pass-1'), '${member}@example.com', CURDATE(), ${gid(group)}, 0, 1)`);
  prepareStore();
});

after(async () => {
  await app?.close();
  await store?.close();
  await sink?.close();
});

// ---- helpers ---------------------------------------------------------------------------------

function newClient() { return new HttpClient(app.server.url); }

async function signedIn(member) {
  const client = newClient();
  const r = await postSignIn(client, member, `${member}-pass-1`);
  assert.equal(r.status, 302, r.text.slice(0, 500));
  assert.doesNotMatch(r.location ?? '', /loginFailed/);
  return client;
}

function csrfOf(text) {
  const m = /id="csrf_token" name="csrf_token" value="([0-9a-f]+)"/.exec(text) ?? /name="csrf_token" id="csrf_token" value="([0-9a-f]+)"/.exec(text);
  assert.ok(m, 'the page carries the token');
  return m[1];
}

const decode = (s) => s.replace(/&quot;/g, '"').replace(/&#0?39;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
const attr = (tag, name) => {
  const m = new RegExp(`\\s${name}="([^"]*)"`).exec(tag);
  return m ? decode(m[1]) : undefined;
};

// What the settings form posts as it stands in the page: the named inputs (text, password and
// hidden boxes, the checked radio buttons and check box) and text areas.
function formOf(html) {
  const form = /<form method="post" action="pageSettings\.php"[\s\S]*?<\/form>/.exec(html)?.[0];
  assert.ok(form, 'the page shows the settings form');
  const fields = {};
  for (const [tag] of form.matchAll(/<input\b[^>]*>/g)) {
    const name = attr(tag, 'name');
    if (!name) continue;
    const type = attr(tag, 'type') ?? 'text';
    if ((type === 'radio' || type === 'checkbox') && !/\schecked\b/.test(tag)) continue;
    fields[name] = attr(tag, 'value') ?? '';
  }
  for (const m of form.matchAll(/<textarea\b([^>]*)>([\s\S]*?)<\/textarea>/g)) fields[attr(m[1], 'name')] = decode(m[2]);
  return fields;
}

async function settingsPage(client = app.http) {
  const r = await client.get('/admin/pageSettings.php');
  assert.equal(r.status, 200, r.text.slice(0, 2000));
  return r.text;
}

// Posts the form as the page shows it, with `changes` (a value of undefined leaves the key out).
async function saveSettings(changes = {}, client = app.http) {
  const html = await settingsPage(client);
  const form = { ...formOf(html), ...changes, saveChanges: '1' };
  for (const [k, v] of Object.entries(form)) if (v === undefined) delete form[k];
  const r = await client.post('/admin/pageSettings.php', form);
  assert.equal(r.status, 200, r.text.slice(0, 2000));
  return r.text;
}

const SAVED = /<div class="alert alert-success"><h3>Admin settings saved successfully\./;

function errorItems(html) {
  const block = /<div class="alert alert-danger">\s*The following errors occurred:\s*<ul>([\s\S]*?)<\/ul>/.exec(html);
  assert.ok(block, `the page lists errors:\n${html.slice(-3000)}`);
  return [...block[1].matchAll(/<li>([\s\S]*?)<\/li>/g)].map((m) => m[1]);
}

const configFile = () => path.join(app.dir, 'config.php');
const adminRow = (member = 'admin') => q(`SELECT memberID, passMD5, email, comments FROM membership_users WHERE memberID='${member}'`)[0];

// ---- the generated files -----------------------------------------------------------------------

test('the generated files pass php -l and their inline scripts pass node --check', async () => {
  assert.deepEqual(await phpLintAll(FILES.map((f) => path.join(app.dir, f))), []);

  const tmp = tempFolder('dravona-settings-js-');
  try {
    // every inline script of both pages, each as a function of its own, in one file for one check
    const pages = [await settingsPage(), (await app.http.get('/admin/pageInstallPlugin.php')).text];
    const scripts = pages.flatMap((html) => [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]));
    assert.ok(scripts.some((s) => s.includes('function sendTestEmail()')) && scripts.some((s) => s.includes('populatePlugins')));
    const file = path.join(tmp.dir, 'inline.js');
    fs.writeFileSync(file, scripts.map((s) => `(function() {\n${s}\n});`).join('\n'));
    await execFileAsync(process.execPath, ['--check', file]);
  } finally {
    tmp.remove();
  }
});

// ---- who may use the pages ---------------------------------------------------------------------

test('a guest and a member are sent away from every page; an administrator who is not the super administrator only from the settings', async () => {
  const before = md5OfFile(configFile());
  const guest = newClient();
  const member = await signedIn('sammy');
  for (const client of [guest, member]) {
    for (const file of FILES) {
      const r = await client.post(`/${file}`, { saveChanges: '1', senderEmail: 'x@example.com', mailFunction: 'mail', email: 'a@b.cd', orderNum: 'ABCDE' });
      assert.ok(r.status === 302 || /http-equiv="refresh"/i.test(r.text), `${file}: ${r.status} ${r.text.slice(0, 300)}`);
      assert.doesNotMatch(r.text, /"status"|Admin Settings|order-login-form/);
    }
  }

  const deputy = await signedIn('deputy');
  const page = await deputy.get('/admin/pageSettings.php');
  assert.ok(page.status === 302 || /http-equiv="refresh"/i.test(page.text), page.text.slice(0, 300));
  assert.match(page.location ?? page.text, /\/admin\/?(["?]|$)/);
  assert.doesNotMatch(page.text, /id="search-settings"/);
  // the other two are for every administrator
  const installer = await deputy.get('/admin/pageInstallPlugin.php');
  assert.equal(installer.status, 200);
  assert.match(installer.text, /id="order-login-form"/);
  const noToken = await deputy.post('/admin/ajax-send-test-email.php', { senderEmail: 'x@example.com', mailFunction: 'mail' });
  assert.equal(noToken.status, 403);
  assert.equal(md5OfFile(configFile()), before);
});

// ---- the settings page: saving -------------------------------------------------------------

describe('saving the settings', () => {
  test('the form shows the stored settings, and a save writes them to the configuration file and the admin member', async () => {
    const html = await settingsPage();
    const form = formOf(html);
    const stored = readConfig(app.dir).adminConfig;
    // every field of the form is posted, the search box is not
    assert.deepEqual(Object.keys(form).sort(), [
      'MySQLDateFormat', 'PHPDateFormat', 'PHPDateTimeFormat', 'adminPassword', 'adminUsername', 'anonymousGroup',
      'anonymousMember', 'approvalMessage', 'approvalSubject', 'baseUploadPath', 'confirmPassword', 'csrf_token',
      'custom1', 'custom2', 'custom3', 'custom4', 'dbBackupCommand', 'drawnSettings', 'dbRestoreCommand', 'googleAPIKey',
      'groupsPerPage', 'mail_function', 'maintenance_mode_message', 'membersPerPage', 'notifyAdminNewMembers',
      'recordsPerPage', 'senderEmail', 'senderName', 'smtp_encryption', 'smtp_port', 'smtp_server', 'smtp_user',
      'visitorSignup', ...(stored.hide_twitter_feed ? ['hide_twitter_feed'] : []), 'smtp_pass',
    ].sort());
    assert.equal(form.adminUsername, admin.username);
    assert.equal(form.adminPassword, '');
    assert.equal(form.confirmPassword, '');
    assert.doesNotMatch(html, new RegExp(stored.adminPassword.replace(/[$./]/g, '\\$&')));
    assert.match(html, /<input type="password" autocomplete="new-password" name="adminPassword"/);

    // a setting that this page does not edit stays in the file
    const text = fs.readFileSync(configFile(), 'utf8');
    fs.writeFileSync(configFile(), text.replace("\t$adminConfig = [", "\t$adminConfig = [\n\t\t'trustedProxies' => '10.0.0.1',"));
    assert.equal(readConfig(app.dir).adminConfig.trustedProxies, '10.0.0.1');

    const oldHash = stored.adminPassword;
    fs.rmSync(path.join(app.dir, 'uploads'), { recursive: true, force: true });
    fs.mkdirSync(path.join(app.dir, 'uploads'));
    const { result, dates: today } = await withDatesIn(appTimeZone(app.dir), () => saveSettings({
      groupsPerPage: '0', membersPerPage: 'many', recordsPerPage: '25',
      hide_twitter_feed: undefined, maintenance_mode_message: '<b>Back soon</b>',
      notifyAdminNewMembers: '7', visitorSignup: '2', custom1: 'Full name', custom3: "Town's name",
      senderEmail: 'owner@example.com', senderName: 'The Owner', approvalMessage: 'Line one\nLine two',
      mail_function: 'fax', smtp_server: 'mail.example.com', smtp_encryption: 'starttls', smtp_port: 'none',
      smtp_user: 'mailer', smtp_pass: 'Sm7p-secret', googleAPIKey: 'key-123', baseUploadPath: '\\/uploads/files//',
      dbBackupCommand: 'mysqldump --opt', adminPassword: '', confirmPassword: 'ignored when the password is empty',
    }));
    assert.match(result, SAVED);
    assert.doesNotMatch(result, /id="search-settings"/, 'a save shows no form');

    const saved = readConfig(app.dir);
    const c = saved.adminConfig;
    assert.equal(saved.appURI, '');
    assert.equal(saved.dbDatabase, app.dbName);
    assert.equal(c.adminUsername, 'admin');
    assert.equal(c.adminPassword, oldHash);
    assert.equal(c.groupsPerPage, stored.groupsPerPage);
    assert.equal(c.membersPerPage, stored.membersPerPage);
    assert.equal(c.recordsPerPage, '25');
    assert.equal(c.hide_twitter_feed, '');
    assert.equal(c.notifyAdminNewMembers, '7');
    assert.equal(c.defaultSignUp, '2');
    assert.equal(c.custom3, "Town's name");
    assert.equal(c.approvalMessage, 'Line one\nLine two');
    assert.equal(c.maintenance_mode_message, '<b>Back soon</b>');
    assert.equal(c.mail_function, 'mail');
    assert.equal(c.smtp_encryption, '');
    assert.equal(c.smtp_port, '25');
    assert.equal(c.smtp_pass, 'Sm7p-secret');
    assert.equal(c.baseUploadPath, 'uploads/files');
    assert.ok(fs.statSync(path.join(app.dir, 'uploads/files')).isDirectory());
    assert.equal(c.dbBackupCommand, 'mysqldump --opt');
    assert.equal(c.trustedProxies, '10.0.0.1');
    assert.ok(c.jwtSecret?.length >= 32, 'the signing key stays');

    const row = adminRow();
    assert.equal(row[1], oldHash, 'the admin member keeps the stored hash');
    assert.equal(row[2], 'owner@example.com');
    // the application's date, in its time zone
    assert.match(row[3], new RegExp(`Record updated automatically on (${today.join('|')})$`));

    // the form shows what was saved; the SMTP password is not written into the page
    const again = await settingsPage();
    const shown = formOf(again);
    assert.equal(shown.recordsPerPage, '25');
    assert.equal(shown.baseUploadPath, 'uploads/files');
    assert.equal(shown.mail_function, 'mail');
    assert.equal(shown.hide_twitter_feed, undefined);
    assert.equal(shown.approvalMessage, 'Line one\nLine two');
    assert.doesNotMatch(again, /Sm7p-secret/);
    assert.notEqual(shown.smtp_pass, '');

    // posted back as shown, the stored SMTP password stays; posted empty, it is dropped
    assert.match(await saveSettings({ baseUploadPath: 'images' }), SAVED);
    assert.equal(readConfig(app.dir).adminConfig.smtp_pass, 'Sm7p-secret');
    assert.equal((adminRow()[3].match(/Record updated automatically on/g) ?? []).length >= 2, true, 'every save adds a line');
    assert.match(await saveSettings({ smtp_pass: '' }), SAVED);
    assert.equal(readConfig(app.dir).adminConfig.smtp_pass, '');
  });

  test('a new admin password is stored hashed in the settings and the admin member, and signs in', async () => {
    assert.match(await saveSettings({ adminPassword: 'N3w pass!word', confirmPassword: 'N3w pass!word' }), SAVED);
    const hash = readConfig(app.dir).adminConfig.adminPassword;
    assert.ok(passwordMatches('N3w pass!word', hash));
    assert.equal(adminRow()[1], hash);

    const client = newClient();
    const r = await postSignIn(client, 'admin', 'N3w pass!word');
    assert.equal(r.status, 302);
    assert.doesNotMatch(r.location ?? '', /loginFailed/);
    assert.equal((await client.get('/admin/pageSettings.php')).status, 200);

    // back to the password of the other tests
    assert.match(await saveSettings({ adminPassword: admin.password, confirmPassword: admin.password }), SAVED);
    assert.ok(passwordMatches(admin.password, readConfig(app.dir).adminConfig.adminPassword));
  });

  test('stored line-break escapes show as line breaks, and an empty upload path is stored as images', async () => {
    assert.match(await saveSettings({ approvalMessage: 'one\\ntwo\\rthree\nfour', baseUploadPath: '/\\/' }), SAVED);
    const c = readConfig(app.dir).adminConfig;
    assert.equal(c.approvalMessage, 'one\\ntwo\\rthree\nfour');
    assert.equal(c.baseUploadPath, 'images');
    assert.equal(formOf(await settingsPage()).approvalMessage, 'one\ntwothree\nfour');
  });

  test('texts that look like markup and entities show in the form as stored and survive a save', async () => {
    const hostile = `<b>x</b> & "q" 'a' &amp;`;
    const before = formOf(await settingsPage());
    assert.match(await saveSettings({ senderName: hostile, maintenance_mode_message: `${hostile} <i>` }), SAVED);
    const html = await settingsPage();
    assert.ok(html.includes('value="&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &#039;a&#039; &amp;amp;"'), 'the text box');
    const form = formOf(html);
    assert.equal(form.senderName, hostile);
    assert.equal(form.maintenance_mode_message, `${hostile} <i>`);
    // saved again as the form shows them, they stay as they are
    assert.match(await saveSettings({ senderName: form.senderName, maintenance_mode_message: form.maintenance_mode_message }), SAVED);
    assert.equal(readConfig(app.dir).adminConfig.senderName, hostile);
    assert.match(await saveSettings({ senderName: before.senderName, maintenance_mode_message: before.maintenance_mode_message }), SAVED);
  });

  test('two browsers at once: a save from a form opened before another save keeps what that one changed', async () => {
    const other = newClient();
    assert.equal((await postSignIn(other, admin.username, admin.password)).status, 302);
    const before = readConfig(app.dir).adminConfig;
    const mine = formOf(await settingsPage());
    const theirs = formOf(await settingsPage(other));
    try {
      // one renames the guests' group, changes texts and ticks a box; the other, whose form was
      // opened before, then changes the records per page only
      const changes = {
        anonymousGroup: 'Visitors', senderName: 'From the first', custom2: 'Phone', approvalMessage: 'one\ntwo',
        hide_twitter_feed: before.hide_twitter_feed ? undefined : '1',
      };
      const first = { ...mine, ...changes, saveChanges: '1' };
      for (const [k, v] of Object.entries(first)) if (v === undefined) delete first[k];
      assert.match((await app.http.post('/admin/pageSettings.php', first)).text, SAVED);
      const r = await other.post('/admin/pageSettings.php', { ...theirs, recordsPerPage: '17', saveChanges: '1' });
      assert.match(r.text, SAVED);

      const c = readConfig(app.dir).adminConfig;
      assert.deepEqual(
        [c.anonymousGroup, c.senderName, c.custom2, c.approvalMessage, !!c.hide_twitter_feed, c.recordsPerPage],
        ['Visitors', 'From the first', 'Phone', 'one\ntwo', !before.hide_twitter_feed, '17'],
      );
      assert.deepEqual(q(`SELECT name FROM membership_groups WHERE name IN ('Visitors', '${before.anonymousGroup}')`), [['Visitors']]);

      // a name of as many characters as the column holds, each of two bytes
      const longest = 'Ž'.repeat(100);
      assert.match(await saveSettings({ anonymousGroup: longest }), SAVED);
      assert.equal(readConfig(app.dir).adminConfig.anonymousGroup, longest);
      assert.deepEqual(q(`SELECT name FROM membership_groups WHERE name IN ('Visitors', '${longest}')`), [[longest]]);
    } finally {
      assert.match(await saveSettings({
        anonymousGroup: before.anonymousGroup, senderName: before.senderName, custom2: before.custom2,
        approvalMessage: before.approvalMessage, hide_twitter_feed: before.hide_twitter_feed ? '1' : undefined,
        recordsPerPage: String(before.recordsPerPage),
      }), SAVED);
    }
  });

  test('settings written into the configuration file by hand, lists and bytes of any kind among them, stay as they are through a save', async () => {
    const original = fs.readFileSync(configFile(), 'utf8');
    // PHP literals as someone writes them into the file
    const byHand = {
      handList: String.raw`['a.example', "b'c", 'key' => 'x\\y', 7 => '']`,
      handNested: String.raw`['deep' => ['one', ['two' => '$HOME {$x}']], 'flag' => true]`,
      handText: String.raw`"it's \"q\" \\ \$HOME {\$x}\none\r\ntwo caf\xe9 \xff\xfe"`,
    };
    const keys = Object.keys(byHand);
    // whether the file holds each of them as written (a true saved by the page reads as "1")
    const php = (code) => execFileSync('php', ['-r', `include $argv[1]; ${code}`, configFile()], { encoding: 'utf8' });
    const kept = () => JSON.parse(php(`echo json_encode([${keys.map((k) => `'${k}' => ($adminConfig['${k}'] ?? null) == ${byHand[k]}`).join(', ')}]);`));
    const exact = () => php(`echo md5(serialize([$adminConfig['handList'], $adminConfig['handText'], $adminConfig['handNested']['deep']]));`);
    const all = Object.fromEntries(keys.map((k) => [k, true]));
    try {
      fs.writeFileSync(configFile(), original.replace('\t$adminConfig = [', `\t$adminConfig = [\n${keys.map((k) => `\t\t'${k}' => ${byHand[k]},`).join('\n')}`));
      assert.deepEqual(kept(), all);
      const before = exact();

      assert.match(await saveSettings({ senderName: 'Saved beside them' }), SAVED);
      assert.deepEqual(kept(), all, 'every hand-written setting is read back as it was written');
      assert.equal(exact(), before, 'byte for byte');
      assert.equal(php("echo $adminConfig['senderName'];"), 'Saved beside them');
      assert.match((await execFileAsync('php', ['-l', configFile()])).stdout, /No syntax errors/);
      // the application opens with the file that the page wrote, and the page saves it again
      assert.equal((await app.http.get('/index.php')).status, 200);
      assert.match(await saveSettings(), SAVED);
      assert.deepEqual(kept(), all);
      assert.equal(exact(), before);
    } finally {
      fs.writeFileSync(configFile(), original);
    }
  });

  test('a post that fails several checks lists every message in order and writes nothing', async () => {
    const before = md5OfFile(configFile());
    const rowBefore = adminRow();
    fs.rmSync(path.join(app.dir, 'made-anyway'), { recursive: true, force: true });
    const cases = [
      {
        changes: {
          adminUsername: 'SAMMY', anonymousMember: 'Sammy', anonymousGroup: 'Admins', adminPassword: 'one-pass-1',
          confirmPassword: 'other-pass-1', senderEmail: 'not an address', baseUploadPath: '/no-such/deeper/',
        },
        errors: [
          /new admin username is already taken/, /new anonymous username is already taken/,
          /anonymous group name is already in use/, /"Admin password" and "Confirm password" don't match/,
          /Invalid "Sender email"/, /base upload path does not exists/,
        ],
      },
      { changes: { senderEmail: '', baseUploadPath: 'made-anyway' }, errors: [/Invalid "Sender email"/] },
      { changes: { adminUsername: '', anonymousMember: 'ab' }, errors: [/Invalid username/] },
      // the guests' group is renamed to the name: one its column holds, counted in characters
      ...['', '   ', 'Ž'.repeat(101)].map((anonymousGroup) => ({
        changes: { anonymousGroup }, errors: [/The name of the anonymous group must have 1 to 100 characters/],
      })),
      // the names follow the rule of every member name (which holds neither letters beyond ASCII nor
      // a dash), and the administrator and the guest never get one name, however it is written
      ...[{ adminUsername: 'Žofie' }, { anonymousMember: 'zoë_99' }, { adminUsername: 'chief-admin' }].map((changes) => ({ changes, errors: [/Invalid username/] })),
      ...[{ adminUsername: 'boss', anonymousMember: ' Boss ' }, { adminUsername: 'visitor', anonymousMember: 'VISITOR' }]
        .map((changes) => ({ changes, errors: [/new anonymous username is already taken/] })),
      // the administrator's own name, written with a capital and a blank, is no new name
      { changes: { senderEmail: `${'o'.repeat(89)}@example.com`, adminUsername: 'Admin ' }, errors: [/Sender email: This field can hold up to 100 characters\./] },
      { changes: { adminPassword: 'x'.repeat(73), confirmPassword: 'x'.repeat(73) }, errors: [/password is too long/] },
      // the members' password rule: 4 characters or more (characters, not bytes), no blank at either end
      ...['x', 'abc', 'éé€', ' N3w pass!word', 'N3w pass!word\t'].map((password) => ({
        changes: { adminPassword: password, confirmPassword: password },
        errors: [/You must provide a password of 4 characters or more, without spaces at its start or end/],
      })),
      // the database tools run without a shell: a setting names a program and its options only
      ...[
        'mysqldump; id > /tmp/out.txt', 'mysqldump > dump.sql', 'mysqldump | gzip', 'mysqldump $(id)', 'mysqldump `id`',
        'mysqldump && id', "mysqldump --where='1=1'", '"/opt/my sql/mysqldump"',
      ].map((command) => ({
        changes: { dbBackupCommand: command, dbRestoreCommand: 'mysql < dump.sql' },
        errors: [
          /The <i>Database backup command<\/i> may name only a program and its options, separated by spaces: .*\. Quotes, redirections, pipes, variables and lists of commands are not accepted/,
          /The <i>Database restore command<\/i> may name only a program and its options/,
        ],
      })),
    ];
    for (const { changes, errors } of cases) {
      const html = await saveSettings(changes);
      const items = errorItems(html);
      assert.equal(items.length, errors.length, items.join('\n'));
      errors.forEach((re, i) => assert.match(items[i], re));
      assert.match(html, /onclick="history\.go\(-1\); return false;"/);
      assert.doesNotMatch(html, SAVED);
    }
    assert.equal(md5OfFile(configFile()), before);
    assert.deepEqual(adminRow(), rowBefore);
    // the upload folder is made by the check, even though nothing was saved
    assert.ok(fs.statSync(path.join(app.dir, 'made-anyway')).isDirectory());
    assert.equal(fs.existsSync(path.join(app.dir, 'no-such')), false);
  });

  test('the backup and restore commands are the database\'s own dump and client programs, with harmless options only', async () => {
    const before = readConfig(app.dir).adminConfig;
    const backupRefused = /^The <i>Database backup command<\/i> may name only a program and its options, separated by spaces: the program mysqldump or mariadb-dump \(by its name, or by its full path\), with any of these options: .*--single-transaction.*\. Quotes, redirections/;
    const restoreRefused = /^The <i>Database restore command<\/i> may name only a program and its options, separated by spaces: the program mysql or mariadb \(by its name, or by its full path\), with any of these options: .*--default-character-set=\.\.\..*\. Quotes, redirections/;
    // [backup command, restore command, saved]
    const cases = [
      ['/usr/bin/php images/member-upload.php', 'php images/member-upload.php', false],
      ['curl', 'curl', false],
      ['mysqldump2', 'mysqlx', false],
      ['/tmp/x/mysqldump.sh', '/tmp/x/mysql.php', false],
      ['images/mysqldump', 'images/mysql', false],
      ['/usr/bin/../../tmp/mysqldump', '/usr/./bin/mysql', false],
      ['MYSQLDUMP', 'Mysql', false],
      // options that load plug-ins, read option files, write files or run commands
      ['mysqldump --plugin-dir=images --default-auth=x', 'mysql --plugin-dir=images --default-auth=x', false],
      ['mysqldump --defaults-extra-file=images/my.cnf', 'mysql --defaults-file=images/my.cnf', false],
      ['mysqldump --result-file=images/dump.php', 'mysql --init-command=SET', false],
      ['mysqldump -r images/dump.php', 'mysql -e system', false],
      ['mysqldump --default-character-set=utf8mb4,', 'mysql --pager=less', false],
      ['mysqldump', 'mysql', true],
      ['mariadb-dump --single-transaction -q', 'mariadb --default-character-set=utf8mb4', true],
      ['/usr/bin/mariadb-dump -y -e --no-autocommit -q --single-transaction', '/usr/bin/mariadb', true],
      ['/opt/db-10.11/bin/mysqldump --opt --max-allowed-packet=64M', '/opt/db-10.11/bin/mysql --force', true],
    ];
    const outcomes = [];
    for (const [backup, restore, saved] of cases) {
      const earlier = readConfig(app.dir).adminConfig;
      const html = await saveSettings({ dbBackupCommand: backup, dbRestoreCommand: restore });
      const stored = readConfig(app.dir).adminConfig;
      if (saved) {
        outcomes.push([backup, restore, SAVED.test(html) && stored.dbBackupCommand === backup && stored.dbRestoreCommand === restore]);
      } else {
        const items = errorItems(html);
        const refusedBoth = items.length === 2 && backupRefused.test(items[0]) && restoreRefused.test(items[1]);
        const unchanged = stored.dbBackupCommand === earlier.dbBackupCommand && stored.dbRestoreCommand === earlier.dbRestoreCommand;
        outcomes.push([backup, restore, refusedBoth && unchanged ? false : `${unchanged ? 'kept' : 'changed'}: ${items.join('\n')}`]);
      }
    }
    assert.deepEqual(outcomes, cases);
    await saveSettings({ dbBackupCommand: before.dbBackupCommand ?? '', dbRestoreCommand: before.dbRestoreCommand ?? '' });
  });

  test('a save without the page token, or with another one, shows only the token message', async () => {
    const before = md5OfFile(configFile());
    const form = formOf(await settingsPage());
    for (const csrf of [undefined, '0123456789abcdef0123456789abcdef']) {
      const post = { ...form, saveChanges: '1', senderEmail: 'changed@example.com', baseUploadPath: 'token-made' };
      if (csrf === undefined) delete post.csrf_token; else post.csrf_token = csrf;
      const r = await app.http.post('/admin/pageSettings.php', post);
      assert.equal(r.status, 200);
      assert.match(r.text, /<div class="alert alert-danger">Invalid security token!/);
      assert.doesNotMatch(r.text, /The following errors occurred|id="search-settings"/);
    }
    assert.equal(md5OfFile(configFile()), before);
    assert.equal(fs.existsSync(path.join(app.dir, 'token-made')), false);
  });

  test('renaming the administrator, the guest and the anonymous group renames their rows and moves their records and saved filters', async () => {
    const stored = readConfig(app.dir).adminConfig;
    const guestGroup = stored.anonymousGroup;
    q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID)
       VALUES ('contacts', '101', 'admin', 1, 1, NULL), ('contacts', '102', '${stored.anonymousMember}', 1, 1, NULL)`);
    // saved filters of both, and one that a former member of the new name left behind
    q(`CREATE TABLE IF NOT EXISTS dravona_saved_filters (username VARCHAR(100) NOT NULL, title VARCHAR(150) NOT NULL, link TEXT NOT NULL, created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP)`);
    q(`INSERT INTO dravona_saved_filters (username, title, link) VALUES ('admin', 'Mine, Ünïcode', 'contacts_view.php?x=1'),
       ('${stored.anonymousMember}', 'The guest''s', 'contacts_view.php?x=2'), ('chief', 'A former chief''s', 'contacts_view.php?x=3')`);
    const filters = () => q(`SELECT username, title FROM dravona_saved_filters ORDER BY link`);

    const tokenBefore = csrfOf(await settingsPage());
    const saved = await saveSettings({ adminUsername: 'Chief', anonymousMember: 'Visitor', anonymousGroup: 'Public visitors' });
    assert.match(saved, SAVED);
    // the same person goes on under the new name: the forms drawn before, and the page that saved it
    // (its header drawn before the rename), keep the session's token
    assert.equal(/"signOut":"1","csrf_token":"([0-9a-f]+)"/.exec(saved)?.[1], tokenBefore);
    assert.equal(csrfOf(await settingsPage()), tokenBefore);
    const c = readConfig(app.dir).adminConfig;
    assert.equal(c.adminUsername, 'chief');
    assert.equal(c.anonymousMember, 'visitor');
    assert.equal(adminRow('admin'), undefined);
    assert.equal(adminRow('chief')[2], c.senderEmail);
    assert.deepEqual(q(`SELECT memberID FROM membership_userrecords WHERE pkValue IN ('101', '102') ORDER BY pkValue`), [['chief'], ['visitor']]);
    assert.deepEqual(filters(), [['chief', 'Mine, Ünïcode'], ['visitor', "The guest's"]]);
    assert.equal(q(`SELECT COUNT(*) FROM membership_users WHERE memberID='visitor'`)[0][0], '1');
    assert.equal(q(`SELECT COUNT(*) FROM membership_groups WHERE name='Public visitors'`)[0][0], '1');
    assert.equal(q(`SELECT COUNT(*) FROM membership_groups WHERE name='${guestGroup}'`)[0][0], '0');

    // still signed in, now as the renamed super administrator
    const form = formOf(await settingsPage());
    assert.equal(form.adminUsername, 'chief');

    assert.match(await saveSettings({ adminUsername: 'admin', anonymousMember: stored.anonymousMember, anonymousGroup: guestGroup }), SAVED);
    assert.deepEqual(q(`SELECT memberID FROM membership_userrecords WHERE pkValue IN ('101', '102') ORDER BY pkValue`), [['admin'], [stored.anonymousMember]]);
    assert.equal(readConfig(app.dir).adminConfig.adminUsername, 'admin');
    assert.deepEqual(filters(), [['admin', 'Mine, Ünïcode'], [stored.anonymousMember, "The guest's"]]);
    q(`DELETE FROM membership_userrecords WHERE pkValue IN ('101', '102')`);
    q(`DELETE FROM dravona_saved_filters WHERE link LIKE 'contacts_view.php?x=%'`);
  });
});

// ---- the test-mail endpoint ---------------------------------------------------------------------

describe('the test-mail endpoint', () => {
  const endpoint = '/admin/ajax-send-test-email.php';
  const token = async () => csrfOf(await settingsPage());
  const smtp = () => ({ mailFunction: 'smtp', smtpServer: '127.0.0.1', smtpPort: String(sink.port), smtpEncryption: '', smtpUser: '', smtpPass: '' });
  const appTitle = () => /define\('APP_TITLE', '([^']*)'\)/.exec(fs.readFileSync(path.join(app.dir, 'definitions.php'), 'utf8'))[1];

  test('refuses a request without the token with an empty 403', async () => {
    for (const csrf of [undefined, 'ffffffffffffffffffffffffffffffff']) {
      const form = { senderEmail: 'owner@example.com', senderName: 'x', ...smtp() };
      if (csrf) form.csrf_token = csrf;
      const r = await app.http.post(endpoint, form);
      assert.equal(r.status, 403);
      assert.equal(r.text, '');
      assert.doesNotMatch(r.headers.get('content-type') ?? '', /json/);
    }
  });

  test('refuses a bad sender address before a bad mail function, with JSON 400s', async () => {
    const csrf = await token();
    const cases = [
      [{ senderEmail: 'no-at-sign' }, 'Invalid Email Address'],
      [{ senderEmail: 'no-at-sign', mailFunction: 'fax' }, 'Invalid Email Address'],
      [{ senderEmail: 'owner@example.com', mailFunction: 'fax' }, 'Method of sending emails'],
      [{ senderEmail: 'owner@example.com', mailFunction: '' }, 'Method of sending emails'],
      [{ senderEmail: 'owner@example.com' }, 'Method of sending emails'],
    ];
    for (const [form, message] of cases) {
      const r = await app.http.post(endpoint, { csrf_token: csrf, ...form });
      assert.equal(r.status, 400, JSON.stringify(form));
      assert.equal(r.headers.get('content-type'), 'application/json; charset=UTF-8');
      assert.deepEqual(JSON.parse(r.text), { status: 'error', message });
    }
  });

  test('sends one message from the sender to itself through the given SMTP server', async () => {
    const csrf = await token();
    const count = sink.messages.length;
    const r = await app.http.post(endpoint, { csrf_token: csrf, senderEmail: 'tester@example.com', senderName: '', ...smtp() });
    assert.equal(r.status, 200, r.text);
    assert.deepEqual(JSON.parse(r.text), { status: 'ok', message: " -- Sending message to 'tester@example.com': Ok." });
    assert.equal(sink.messages.length, count + 1);
    const m = sink.messages.at(-1);
    assert.equal(m.from, '<tester@example.com>');
    assert.deepEqual(m.to, ['<tester@example.com>']);
    assert.match(m.data, new RegExp(`^Subject: Test email from ${appTitle()}\\r$`, 'm'));
    // an empty name becomes the address
    for (const header of ['From', 'Reply-To', 'To'])
      assert.match(m.data, new RegExp(`^${header}: "tester@example\\.com" <tester@example\\.com>\\r$`, 'm'));
    assert.match(m.data.replace(/=\r\n/g, ''), /If you are seeing this, your email configuration is working!/);
  });

  test('a failed send answers 500 with the mailer transcript, never the password', async () => {
    const csrf = await token();
    const closed = await new Promise((resolve) => {
      const s = net.createServer();
      s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
    });
    const r = await app.http.post(endpoint, { csrf_token: csrf, senderEmail: 'tester@example.com', senderName: 'T', ...smtp(), smtpPort: String(closed) });
    assert.equal(r.status, 500);
    const json = JSON.parse(r.text);
    assert.deepEqual(Object.keys(json), ['status', 'message']);
    assert.equal(json.status, 'error');
    assert.match(json.message, /SMTP|connect/i);

    // the sink offers no authentication: with a password the mailer must try it, and fails there
    const withPass = await app.http.post(endpoint, { csrf_token: csrf, senderEmail: 'tester@example.com', ...smtp(), smtpUser: 'mailer', smtpPass: 'Pa55-in-transcript' });
    assert.equal(withPass.status, 500, withPass.text);
    assert.doesNotMatch(withPass.text, /Pa55-in-transcript|UGE1NS1pbi10cmFuc2NyaXB0/);
  });

  test('a server that takes the connection and never answers is given up after a bounded wait, and the answer says so', async () => {
    const held = new Set();
    const silent = net.createServer((socket) => { held.add(socket); socket.on('close', () => held.delete(socket)); });
    await new Promise((resolve) => silent.listen(0, '127.0.0.1', resolve));
    try {
      const csrf = await token();
      const r = await app.http.post(endpoint, { csrf_token: csrf, senderEmail: 'tester@example.com', ...smtp(), smtpPort: String(silent.address().port) });
      assert.equal(r.status, 500, r.text);
      const { status, message } = JSON.parse(r.text);
      assert.equal(status, 'error');
      assert.match(message, new RegExp(`\\nThe SMTP server 127\\.0\\.0\\.1:${silent.address().port} did not answer within 15 seconds\\.$`));
    } finally {
      for (const socket of held) socket.destroy();
      await new Promise((resolve) => silent.close(resolve));
    }
  });

  test('a server that refuses the sender: the answer is JSON with its reason, the end of the conversation inside it', async () => {
    const refusing = await startFakeSmtp((line) => {
      if (/^(EHLO|HELO)/i.test(line)) return '250 fake.example';
      if (/^MAIL FROM/i.test(line)) return '550 5.7.1 Sender tester@example.com not allowed here';
      if (/^QUIT/i.test(line)) return '221 2.0.0 Bye';
      return '250 OK';
    });
    try {
      const r = await app.http.post(endpoint, { csrf_token: await token(), senderEmail: 'tester@example.com', ...smtp(), smtpPort: String(refusing.port) });
      assert.equal(r.status, 500, r.text);
      assert.equal(r.headers.get('content-type'), 'application/json; charset=UTF-8');
      const json = JSON.parse(r.text);
      assert.deepEqual(Object.keys(json), ['status', 'message']);
      assert.equal(json.status, 'error');
      assert.match(json.message, /550 5\.7\.1 Sender tester@example\.com not allowed here/);
      assert.match(json.message, /221 2\.0\.0 Bye/, 'the closing of the conversation is part of the transcript');
    } finally {
      await refusing.close();
    }
  });

  test('a server that greets and then stalls is given up, and the answer says after how long', async () => {
    const stalling = await startFakeSmtp(() => null);
    try {
      const r = await app.http.post(endpoint, { csrf_token: await token(), senderEmail: 'tester@example.com', ...smtp(), smtpPort: String(stalling.port) });
      assert.equal(r.status, 500, r.text);
      const { status, message } = JSON.parse(r.text);
      assert.equal(status, 'error');
      assert.match(message, /220 fake\.example ESMTP/);
      assert.match(message, new RegExp(`\\nThe SMTP server 127\\.0\\.0\\.1:${stalling.port} did not answer within 15 seconds\\.$`));
    } finally {
      await stalling.close();
    }
  });

  test('the stand-in of a stored SMTP password uses it only towards the stored server and user', async () => {
    assert.match(await saveSettings({ mail_function: 'smtp', smtp_server: '127.0.0.1', smtp_port: String(sink.port), smtp_user: 'mailer', smtp_pass: 'St0red-pass' }), SAVED);
    const form = formOf(await settingsPage());
    const csrf = form.csrf_token;
    const kept = form.smtp_pass;
    assert.notEqual(kept, 'St0red-pass');

    // same server and user: the stored password is used, so the mailer tries to authenticate
    const stored = await app.http.post(endpoint, { csrf_token: csrf, senderEmail: 'tester@example.com', ...smtp(), smtpUser: 'mailer', smtpPass: kept });
    assert.equal(stored.status, 500, stored.text);
    // another user: no password goes with it, so nothing to authenticate
    const count = sink.messages.length;
    const other = await app.http.post(endpoint, { csrf_token: csrf, senderEmail: 'tester@example.com', ...smtp(), smtpUser: '', smtpPass: kept });
    assert.equal(other.status, 200, other.text);
    assert.equal(sink.messages.length, count + 1);
    assert.match(await saveSettings({ smtp_user: '', smtp_pass: '' }), SAVED);
  });

});

// ---- the settings page in the browser ------------------------------------------------------------

describe('the settings page in Chromium', () => {
  let browser;
  let page;

  before(async () => {
    assert.match(await saveSettings({ mail_function: 'smtp', smtp_server: '127.0.0.1', smtp_port: String(sink.port), smtp_user: '', smtp_pass: '', senderEmail: 'owner@example.com', hide_twitter_feed: '1' }), SAVED);
    browser = await launchBrowser();
    await shareCookies(app.http, browser.context);
    page = await browser.context.newPage();
  });
  after(async () => { await browser?.close(); });

  const open = async (query = '') => {
    const errors = [];
    page.removeAllListeners('pageerror');
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(`${app.server.url}/admin/pageSettings.php${query}`);
    await page.waitForFunction(() => window._tabsContent !== undefined);
    return errors;
  };
  const activeTab = () => page.evaluate(() => document.querySelector('.nav-tabs li.active > a').getAttribute('href'));
  const highlighted = () => page.evaluate(() => [...document.querySelectorAll('.tab-pane label.bg-warning')].map((l) => ({
    pane: l.closest('.tab-pane').id, text: l.textContent.trim().replace(/\s+/g, ' '), danger: l.classList.contains('text-danger'),
  })));
  const type = async (text) => {
    await page.fill('#search-settings', text);
    await page.press('#search-settings', 'End');
  };

  test('searching shows the tab of the matching labels and highlights them', async () => {
    const errors = await open();
    assert.equal(await activeTab(), '#display-settings');
    assert.deepEqual(await highlighted(), []);

    await type('smtp');
    assert.equal(await activeTab(), '#mail-settings');
    const found = await highlighted();
    assert.ok(found.every((h) => h.pane === 'mail-settings' && h.danger));
    assert.deepEqual(found.map((h) => h.text), ['SMTP', 'SMTP server', 'SMTP encryption', 'SMTP port', 'SMTP username', 'SMTP password']);

    // one letter, or blanks, removes the highlights and leaves the tab
    await type('s');
    assert.deepEqual(await highlighted(), []);
    assert.equal(await activeTab(), '#mail-settings');
    await type('   ');
    assert.deepEqual(await highlighted(), []);

    // a label with a line break in its text is searched with a blank there
    await type('mode for new');
    assert.equal(await activeTab(), '#signup-settings');
    assert.deepEqual((await highlighted()).map((h) => h.text), ['Default sign-up mode for new groups']);
    assert.deepEqual(errors, []);
  });

  test('a longer text that the shown tab matches too moves on to the next tab; the find button alternates', async () => {
    await open();
    await type('ad');
    assert.equal(await activeTab(), '#display-settings');
    assert.ok((await highlighted()).some((h) => /Hide Twitter feed/.test(h.text)));
    await type('adm');
    assert.equal(await activeTab(), '#signup-settings');

    // "admin" stands in the labels of several tabs: the button goes back and forth between the first two
    await type('admin');
    const tabs = [];
    for (let i = 0; i < 3; i++) {
      await page.click('#find-setting');
      tabs.push(await activeTab());
    }
    assert.notEqual(tabs[0], tabs[1]);
    assert.equal(tabs[0], tabs[2]);
  });

  test('the page address can name the setting to show', async () => {
    await open('?search-settings=backup');
    assert.equal(await activeTab(), '#app-settings');
    assert.deepEqual((await highlighted()).map((h) => h.text), ['Database backup command']);

    await open('?search-settings=twitter');
    assert.equal(await activeTab(), '#display-settings');
    assert.deepEqual((await highlighted()).map((h) => h.text), ['Hide Twitter feed in admin homepage?']);

    await open('?search-settings=smtp%20port');
    assert.equal(await page.inputValue('#search-settings'), 'smtp');
    assert.equal(await activeTab(), '#mail-settings');
  });

  test('the SMTP fields follow the mail method, and the upload path warns of a change', async () => {
    await open();
    await page.click('a[href="#mail-settings"]');
    assert.equal(await page.evaluate(() => document.querySelector('#smtp_server').readOnly), false);
    await page.click('#mail_functionmail');
    assert.deepEqual(await page.evaluate(() => {
      const box = document.querySelector('#smtp_server');
      return [box.readOnly, box.classList.contains('text-muted'), box.closest('.form-group').classList.contains('text-muted')];
    }), [true, true, true]);
    await page.click('#mail_functionsmtp');
    assert.equal(await page.evaluate(() => document.querySelector('#smtp_port').readOnly), false);

    await page.click('a[href="#app-settings"]');
    assert.equal(await page.isVisible('#baseUploadPath-change-warning'), false);
    await page.press('#baseUploadPath', 'End');
    assert.equal(await page.isVisible('#baseUploadPath-change-warning'), true);
  });

  test("the save button sends the form only when the header's check passes", async () => {
    await open();
    const before = md5OfFile(configFile());
    await page.click('a[href="#mail-settings"]');
    await page.fill('#senderEmail', 'broken');
    await page.click('button[name="saveChanges"]');
    await page.waitForSelector('.modal.in .modal-body >> text=Invalid Email Address');
    assert.equal(await page.evaluate(() => typeof window._tabsContent), 'object', 'still the same page');
    assert.equal(md5OfFile(configFile()), before);
    await page.click('.modal.in .close');
    await page.waitForFunction(() => !document.querySelector('.modal.in') && !document.querySelector('.modal-backdrop'));

    await page.fill('#senderEmail', 'owner@example.com');
    await page.click('a[href="#display-settings"]');
    await page.fill('#recordsPerPage', '33');
    await Promise.all([page.waitForNavigation(), page.click('button[name="saveChanges"]')]);
    assert.match(await page.content(), /Admin settings saved successfully\./);
    const c = readConfig(app.dir).adminConfig;
    assert.equal(c.recordsPerPage, '33');
    assert.equal(c.senderEmail, 'owner@example.com');
    assert.equal(c.smtp_server, '127.0.0.1', 'the read-only or hidden fields are posted too');
  });

  test('the test button sends the unsaved mail settings and shows the answer', async () => {
    await open();
    await page.click('a[href="#mail-settings"]');
    await page.fill('#senderEmail', 'unsaved@example.com');
    const count = sink.messages.length;
    await page.click('.btn-info');
    await page.waitForSelector('#testEmailModal.in', { state: 'visible' });
    assert.equal(await page.textContent('#testEmailOutput'), " -- Sending message to 'unsaved@example.com': Ok.");
    assert.equal(sink.messages.length, count + 1);
    assert.equal(await page.isDisabled('.btn-info'), false);
    assert.match(await page.textContent('.btn-info'), /Send test email/);
    await page.click('#testEmailModal .modal-footer button');
    await page.waitForSelector('#testEmailModal', { state: 'hidden' });

    // a refused answer shows its message
    await page.fill('#senderEmail', 'broken');
    await page.click('.btn-info');
    await page.waitForSelector('#testEmailModal.in', { state: 'visible' });
    assert.equal(await page.textContent('#testEmailOutput'), 'Invalid Email Address');
    assert.equal(readConfig(app.dir).adminConfig.senderEmail, 'owner@example.com', 'a test saves nothing');
  });
});

// ---- the same application on a server with other PHP settings --------------------------------------

test('on a server without URL downloads the installer lists what is missing, and PHP mail() goes through sendmail', async () => {
  const tmp = tempFolder('dravona-settings-ini-');
  let server;
  try {
    const mailLog = path.join(tmp.dir, 'sent.txt');
    const sendmail = path.join(tmp.dir, 'sendmail');
    fs.writeFileSync(sendmail, `#!/bin/sh\ncat >> '${mailLog}'\n`, { mode: 0o755 });
    fs.writeFileSync(path.join(tmp.dir, 'settings.ini'), `allow_url_fopen = 0\nsendmail_path = ${sendmail}\n`);
    server = await startPhpServer(app.dir, { env: { PHP_INI_SCAN_DIR: `:${tmp.dir}` } });
    // the same signed-in session, on the other server
    const client = new HttpClient(server.url);
    client.cookies = new Map(app.http.cookies);

    const installer = await client.get('/admin/pageInstallPlugin.php');
    assert.equal(installer.status, 200);
    const alert = /<div class="alert alert-danger">\s*<p>Errors or missing dependecies found<\/p>([\s\S]*?)<\/div>/.exec(installer.text);
    assert.ok(alert, installer.text.slice(-2000));
    assert.deepEqual([...alert[1].matchAll(/<li>([^<]*)<\/li>/g)].map((m) => m[1]), ['allow_url_fopen is disabled in php.ini']);
    assert.doesNotMatch(installer.text, /id="accordion"|populatePlugins|\.panel-group/);

    const csrf = csrfOf((await client.get('/admin/pageSettings.php')).text);
    const count = sink.messages.length;
    const r = await client.post('/admin/ajax-send-test-email.php', {
      csrf_token: csrf, senderEmail: 'mailer@example.com', senderName: 'Mail Test', mailFunction: 'mail',
      smtpServer: '127.0.0.1', smtpPort: String(sink.port),
    });
    assert.equal(r.status, 200, r.text);
    assert.deepEqual(JSON.parse(r.text), { status: 'ok', message: " -- Sending message to 'mailer@example.com': Ok." });
    assert.equal(sink.messages.length, count, 'the SMTP fields are not used');
    const sent = fs.readFileSync(mailLog, 'utf8');
    assert.match(sent, /^To: Mail Test <mailer@example\.com>\r?$/m);
    assert.match(sent, /If you are seeing this, your email configuration is working!/);
  } finally {
    await server?.stop();
    tmp.remove();
  }
});

// ---- the plugin installer ---------------------------------------------------------------------

const ORDER = 'ORD-12345';
const BUYER = 'buyer@example.com';
const block = (href, sha) => `<div class="download-link">\n  <a class="btn" href="${href}"${sha ? ` data-sha256="${sha}"` : ''}>Download</a>\n</div>`;

function prepareStore() {
  archives.good = store.addArchive('good_plugin.zip', {
    'plugins/good_plugin/plugin-info.json': '{"name": "Good plugin"}',
    'plugins/good_plugin/index.php': '<?php echo "good plugin";',
  });
  archives.escape = store.addArchive('escape_plugin.zip', {
    'plugins/escape_plugin/plugin-info.json': '{}',
    '../escaped.php': '<?php echo "out";',
    '/tmp/dravona-absolute-entry.php': '<?php',
    'plugins/escape_plugin/../../admin/escaped.php': '<?php',
    'plugins/other_plugin/index.php': '<?php',
    'config.php': '<?php // replaced',
    'plugins/escape_plugin/config-link.php': { link: '../../config.php' },
  });
  // no file under plugins/<slug>/: an archive without entries, and one whose files lie elsewhere
  archives.empty = store.addFile('empty_plugin.zip', Buffer.concat([Buffer.from('PK\x05\x06', 'latin1'), Buffer.alloc(18)]));
  archives.misplaced = store.addArchive('misplaced_plugin.zip', {
    'misplaced_plugin/index.php': '<?php echo "misplaced";',
    'index.php': '<?php',
    'plugins/misplaced_plugin/link.php': { link: '/etc/passwd' },
  });
  archives.tampered = store.addArchive('tampered_plugin.zip', { 'plugins/tampered_plugin/plugin-info.json': '{}' });
  archives.page = store.addFile('page_plugin.zip', '<html><body>Not an archive</body></html>');
  store.addArchive('unchecked_plugin.zip', { 'plugins/unchecked_plugin/plugin-info.json': '{}' });

  store.reply(ORDER, `<html><body><h1>Your downloads</h1>
    ${block('/files/good_plugin.zip', archives.good)}
    ${block('/files/escape_plugin.zip', archives.escape)}
    ${block('/files/tampered_plugin.zip', '0'.repeat(64))}
    ${block('/files/page_plugin.zip', archives.page)}
    ${block('/files/unchecked_plugin.zip', '')}
    ${block('/files/empty_plugin.zip', archives.empty)}
    ${block('/files/misplaced_plugin.zip', archives.misplaced)}
    <div class="download-link"><a href="/files/Upper-Case.zip">no</a> <a href="/files/report.tools.zip" data-sha256="${'1'.repeat(64)}">x</a></div>
    ${block('/files/good_plugin.zip', archives.good)}
  </body></html>`);
  store.reply('ORD-NOLINKS', `<div class="download-link"><a href="/files/Bad-Name.zip">x</a></div><div class="download-link"><a href="https://elsewhere.example/x.zip">y</a></div>`);
}

describe('the plugin installer', () => {
  const page = '/admin/pageInstallPlugin.php';
  let csrf;
  const post = (form, headers = XHR) => app.http.post(page, { csrf_token: csrf, ...form }, headers);
  const userData = () => {
    const data = q(`SELECT data FROM membership_users WHERE memberID='admin'`)[0]?.[0];
    return data && data !== 'NULL' ? JSON.parse(data) : {};
  };
  const install = (slug, url = `/files/${slug}.zip`) => post({ installPlugin: slug, pluginUrl: url });
  const failedLine = (r) => {
    assert.equal(r.status, 400, r.text);
    const json = JSON.parse(r.text);
    assert.equal(json.status, 'error');
    const m = /^Plugin installation failed! LINE# (\d+)$/.exec(json.message);
    assert.ok(m, json.message);
    return Number(m[1]);
  };

  before(async () => {
    csrf = csrfOf(await settingsPage());
  });

  test('a GET shows the three steps whatever its query', async () => {
    const r = await app.http.get(`${page}?email=${BUYER}&orderNum=${ORDER}&installPlugin=good_plugin`);
    assert.equal(r.status, 200);
    assert.match(r.text, /<div class="panel-group" id="accordion">/);
    for (const id of ['step1', 'step2', 'step3', 'order-login-form', 'order-login-error', 'email', 'orderNum']) assert.match(r.text, new RegExp(`id="${id}"`));
    assert.doesNotMatch(r.text, /Errors or missing dependecies found/);
    assert.equal(store.requests().length, 0);
  });

  test('requests without the token, or with neither form, are refused', async () => {
    const noTokenAjax = await app.http.post(page, { email: BUYER, orderNum: ORDER }, XHR);
    assert.equal(noTokenAjax.status, 400);
    assert.deepEqual(JSON.parse(noTokenAjax.text), { status: 'error', message: 'Oops! Something went wrong with this page. Please go back and retry.' });
    const noTokenPlain = await app.http.post(page, { email: BUYER, orderNum: ORDER, csrf_token: 'abc' });
    assert.equal(noTokenPlain.status, 200);
    assert.equal(noTokenPlain.text, 'Oops! Something went wrong with this page. Please go back and retry.');

    for (const form of [{ email: BUYER, orderNum: '' }, { orderNum: ORDER }, { installPlugin: '0' }, {}]) {
      const r = await post(form);
      assert.equal(r.text, 'Invalid request', JSON.stringify(form));
    }
    assert.equal(store.requests().length, 0);
  });

  test('the order login checks the address first, then the order number', async () => {
    const cases = [
      [{ email: 'nobody', orderNum: 'abc' }, 'Invalid Email Address'],
      [{ email: 'nobody', orderNum: ORDER }, 'Invalid Email Address'],
      [{ email: BUYER, orderNum: 'ABCD' }, 'Invalid order number'],
      [{ email: BUYER, orderNum: 'A'.repeat(21) }, 'Invalid order number'],
      [{ email: BUYER, orderNum: 'ORD_12345' }, 'Invalid order number'],
      [{ email: BUYER, orderNum: 'ORD 12345' }, 'Invalid order number'],
      [{ email: BUYER, orderNum: 'Ab-9x' }, 'Could not find an order with the specified order number and email address.'],
      [{ email: BUYER, orderNum: 'A1-'.repeat(6) + 'ZZ' }, 'Could not find an order with the specified order number and email address.'],
      [{ email: BUYER, orderNum: 'ORD-NOLINKS' }, 'No plugins available for this order number.'],
    ];
    for (const [form, message] of cases) {
      const r = await post(form);
      assert.equal(r.status, 400, JSON.stringify(form));
      assert.deepEqual(JSON.parse(r.text), { status: 'error', message }, JSON.stringify(form));
    }
    // only the well-formed ones reached the store, as a form post with the page as referrer
    const requests = store.requests();
    assert.deepEqual(requests.map((r) => r.order), ['Ab-9x', 'A1-'.repeat(6) + 'ZZ', 'ORD-NOLINKS']);
    assert.ok(requests.every((r) => r.method === 'POST' && r.email === BUYER && r.referer === store.orderPage));
    assert.equal(userData().pluginsOrderNum, undefined, 'nothing stored without links');
  });

  test('an order login lists the plugins of the order and remembers the order', async () => {
    const r = await post({ email: BUYER, orderNum: ORDER });
    assert.equal(r.status, 200, r.text);
    const json = JSON.parse(r.text);
    assert.equal(json.status, 'success');
    const entry = (slug, url = `/files/${slug}.zip`) => ({ name: '', url, installed: false, installDate: '', slug });
    const expected = [
      { ...entry('good_plugin'), name: 'Good plugin' },
      { ...entry('escape_plugin'), name: 'Escape plugin' },
      { ...entry('tampered_plugin'), name: 'Tampered plugin' },
      { ...entry('page_plugin'), name: 'Page plugin' },
      { ...entry('unchecked_plugin'), name: 'Unchecked plugin' },
      { ...entry('empty_plugin'), name: 'Empty plugin' },
      { ...entry('misplaced_plugin'), name: 'Misplaced plugin' },
      { ...entry('report.tools'), name: 'Report.tools' },
      { ...entry('good_plugin'), name: 'Good plugin' },
    ];
    assert.deepEqual(json.data, expected);
    assert.deepEqual(Object.keys(json.data[0]), ['name', 'url', 'installed', 'installDate', 'slug']);
    assert.equal(userData().pluginsOrderNum, ORDER);
    assert.equal(userData().pluginsEmail, BUYER);
  });

  test('a listed plugin whose archive matches its checksum is installed into its folder', async () => {
    const r = await install('good_plugin');
    assert.equal(r.status, 200, r.text);
    assert.deepEqual(JSON.parse(r.text), { status: 'success', data: { message: 'Plugin installed successfully! Click to launch.', written: 2, kept: 0, replaced: [], skipped: [] } });
    assert.equal(fs.readFileSync(path.join(app.dir, 'plugins/good_plugin/index.php'), 'utf8'), '<?php echo "good plugin";');
    assert.ok(fs.existsSync(path.join(app.dir, 'plugins/good_plugin/plugin-info.json')));
    assert.equal(fs.existsSync(path.join(app.dir, 'tmp/good_plugin.zip')), false);
    // the download folder refuses every request, in the form Apache 2.4 applies (the older one only as a fallback)
    const rules = fs.readFileSync(path.join(app.dir, 'tmp/.htaccess'), 'utf8');
    assert.match(rules, /^<IfModule mod_authz_core\.c>\n\tRequire all denied\n<\/IfModule>$/m);
    assert.match(rules, /<IfModule !mod_authz_core\.c>\n\tOrder allow,deny\n\tDeny from all\n<\/IfModule>/);
    assert.doesNotMatch(rules.replace(/<IfModule !mod_authz_core\.c>[^]*?<\/IfModule>/, ''), /Order|Deny|deny from/i);
    assert.equal((await app.http.get('/plugins/good_plugin/index.php')).text, 'good plugin');

    // listed again: installed today; installing again writes nothing new and still succeeds
    const list = JSON.parse((await post({ email: BUYER, orderNum: ORDER })).text).data;
    assert.equal(list[0].installed, true);
    assert.match(list[0].installDate, /^\d{4}-\d{2}-\d{2}$/);
    const index = path.join(app.dir, 'plugins/good_plugin/index.php');
    const same = await install('good_plugin');
    assert.equal(same.status, 200);
    assert.deepEqual(JSON.parse(same.text).data, {
      message: 'The plugin\'s files are installed already, as they are in the archive: nothing was changed.', written: 0, kept: 2, replaced: [], skipped: [],
    });

    // a file changed on the server (newer than the archive's, or with the time it had) is told by its
    // content: installing again puts back the archive's and says which file it replaced
    for (const [label, edit] of [
      ['edited', () => fs.writeFileSync(index, '<?php echo "edited";')],
      ['edited with its old time', () => { const { atime, mtime } = fs.statSync(index); fs.writeFileSync(index, '<?php echo "other";'); fs.utimesSync(index, atime, mtime); }],
    ]) {
      edit();
      const again = await install('good_plugin');
      assert.equal(again.status, 200, label);
      assert.deepEqual(JSON.parse(again.text).data, {
        message: 'The plugin was installed again: 1 file on the server differed from the archive and was replaced with the archive\'s: plugins/good_plugin/index.php.',
        written: 1, kept: 1, replaced: ['plugins/good_plugin/index.php'], skipped: [],
      }, label);
      assert.equal(fs.readFileSync(index, 'utf8'), '<?php echo "good plugin";', label);
    }
  });

  test('archive entries outside the plugin\'s own folder are not written', async () => {
    const configBefore = md5OfFile(configFile());
    const r = await install('escape_plugin');
    assert.equal(r.status, 200, r.text);
    assert.ok(fs.existsSync(path.join(app.dir, 'plugins/escape_plugin/plugin-info.json')));
    assert.equal(fs.existsSync(path.join(app.dir, '../escaped.php')), false);
    assert.equal(fs.existsSync(path.join(app.dir, 'admin/escaped.php')), false);
    assert.equal(fs.existsSync('/tmp/dravona-absolute-entry.php'), false);
    assert.equal(fs.existsSync(path.join(app.dir, 'plugins/other_plugin')), false);
    assert.equal(fs.existsSync(path.join(app.dir, 'plugins/escape_plugin/config-link.php')), false);
    assert.equal(md5OfFile(configFile()), configBefore);
    // installed is what was installed; every entry left out is listed with why
    const { data } = JSON.parse(r.text);
    assert.equal(data.written, 1);
    const why = Object.fromEntries(data.skipped.map((s) => [s.entry, s.why]));
    const out = /leads out of the plugin's folder/;
    const elsewhere = /^it is not under plugins\/escape_plugin\/$/;
    for (const [entry, reason] of [
      ['../escaped.php', out], ['plugins/escape_plugin/../../admin/escaped.php', out], ['plugins/other_plugin/index.php', elsewhere],
      ['config.php', elsewhere], ['plugins/escape_plugin/config-link.php', /^it is a link$/],
    ]) assert.match(why[entry] ?? '(not listed)', reason, entry);
    assert.ok(Object.keys(why).some((e) => e.includes('dravona-absolute-entry.php')), JSON.stringify(data.skipped));
    assert.equal(data.skipped.length, 6, JSON.stringify(data.skipped));
  });

  test('an archive that holds no file of the plugin\'s folder is no install: nothing written, why said, the layout on the page', async () => {
    for (const [slug, listed] of [
      ['empty_plugin', []],
      ['misplaced_plugin', [['misplaced_plugin/index.php', 'it is not under plugins/misplaced_plugin/'], ['index.php', 'it is not under plugins/misplaced_plugin/'],
        ['plugins/misplaced_plugin/link.php', 'it is a link']]],
    ]) {
      const r = await install(slug);
      assert.equal(r.status, 400, r.text);
      const { status, message } = JSON.parse(r.text);
      assert.equal(status, 'error');
      assert.match(message, new RegExp(`^Nothing was installed: the archive holds no file under plugins/${slug}/, where a plugin's files must be`));
      assert.doesNotMatch(message, /successfully/);
      for (const [entry, why] of listed) assert.ok(message.includes(`<li><code>${entry}</code>: ${why}</li>`), message);
      if (!listed.length) assert.doesNotMatch(message, /Skipped entries/);
      assert.equal(fs.existsSync(path.join(app.dir, 'plugins', slug, 'link.php')), false);
      assert.equal(fs.existsSync(path.join(app.dir, slug)), false);
      assert.equal(fs.existsSync(path.join(app.dir, 'tmp', `${slug}.zip`)), false);
      assert.equal((await app.http.get(`/plugins/${slug}/`)).status, 404);
    }
    const installer = (await app.http.get(page)).text;
    assert.match(installer, /A plugin's archive holds its files under\s+<code>plugins\/&lt;name&gt;\/<\/code>/);
  });

  test('an install that is not exactly what the order login listed fails, each at a line of its own', async () => {
    const lines = new Map();
    const cases = [
      ['slug too short', 'ab', '/files/ab.zip'],
      ['slug too long', 'a'.repeat(31), `/files/${'a'.repeat(31)}.zip`],
      ['slug with a point', 'report.tools', '/files/report.tools.zip'],
      ['no valid address', 'good_plugin', '/files/good plugin.zip'],
      ['another host through the address', 'good_plugin', '@elsewhere.example/files/good_plugin.zip'],
      ['another archive under a listed slug', 'good_plugin', '/files/tampered_plugin.zip'],
      ['a slug the order did not list', 'other_plugin', '/files/good_plugin.zip'],
      ['no checksum listed', 'unchecked_plugin', '/files/unchecked_plugin.zip'],
      ['checksum mismatch', 'tampered_plugin', '/files/tampered_plugin.zip'],
      ['no archive', 'page_plugin', '/files/page_plugin.zip'],
    ];
    for (const [what, slug, url] of cases) lines.set(what, failedLine(await install(slug, url)));
    // 3 to 30 characters pass the slug check (and then fail further on, as not listed)
    assert.notEqual(failedLine(await install('abc', '/files/abc.zip')), lines.get('slug too short'));
    assert.notEqual(failedLine(await install('a'.repeat(30), `/files/${'a'.repeat(30)}.zip`)), lines.get('slug too short'));

    assert.equal(lines.get('slug too short'), lines.get('slug too long'));
    assert.equal(new Set([lines.get('slug too short'), lines.get('no valid address'), lines.get('another host through the address'),
      lines.get('checksum mismatch'), lines.get('no archive')]).size, 5);
    for (const slug of ['tampered_plugin', 'page_plugin', 'unchecked_plugin', 'other_plugin']) {
      assert.equal(fs.existsSync(path.join(app.dir, 'plugins', slug)), false, slug);
      assert.equal(fs.existsSync(path.join(app.dir, 'tmp', `${slug}.zip`)), false, slug);
    }
  });

  test('an answer of the store longer than the installer reads is refused whole and said so; one at the limit is read', async () => {
    const pageLimit = 1024 * 1024;
    const archiveLimit = 64 * 1024 * 1024;
    const listing = (bytes, sha) => {
      const html = `<html><body>${block('/files/huge_plugin.zip', sha)}</body></html>`;
      return html.replace('</body>', ' '.repeat(bytes - Buffer.byteLength(html)) + '</body>');
    };
    store.addZeros('huge_plugin.zip', archiveLimit + 1);
    store.reply('ORD-LIMIT', listing(pageLimit, 'a'.repeat(64)));
    store.reply('ORD-BEYOND', listing(pageLimit + 1, 'a'.repeat(64)));

    const beyond = await post({ email: BUYER, orderNum: 'ORD-BEYOND' });
    assert.equal(beyond.status, 400, beyond.text);
    assert.deepEqual(JSON.parse(beyond.text), { status: 'error',
      message: `The plugin store's answer to the order login was not read: The answer was longer than the ${pageLimit} bytes that this request reads.` });
    assert.equal(userData().pluginsOrderNum, ORDER, 'the order of the last good login stays');

    const atLimit = await post({ email: BUYER, orderNum: 'ORD-LIMIT' });
    assert.equal(atLimit.status, 200, atLimit.text);
    assert.deepEqual(JSON.parse(atLimit.text).data.map((p) => p.slug), ['huge_plugin']);

    const huge = await install('huge_plugin');
    assert.equal(huge.status, 400, huge.text);
    assert.deepEqual(JSON.parse(huge.text), { status: 'error',
      message: `The plugin was not installed: its archive is larger than the ${archiveLimit} bytes that the installer downloads.` });
    assert.equal(fs.existsSync(path.join(app.dir, 'tmp', 'huge_plugin.zip')), false);
    assert.equal(fs.existsSync(path.join(app.dir, 'plugins', 'huge_plugin')), false);

    // the order of the tests after this one
    assert.equal((await post({ email: BUYER, orderNum: ORDER })).status, 200);
  });

  test('a session that has not logged in with the order installs nothing', async () => {
    const other = newClient();
    const r = await postSignIn(other, admin.username, admin.password);
    assert.equal(r.status, 302);
    const token = csrfOf((await other.get('/admin/pageSettings.php')).text);
    const reply = await other.post(page, { csrf_token: token, installPlugin: 'good_plugin', pluginUrl: '/files/good_plugin.zip' }, XHR);
    assert.equal(reply.status, 400);
    assert.match(JSON.parse(reply.text).message, /^Plugin installation failed! LINE# \d+$/);
  });

  test('in the browser: the stored order, the plugin list and one progress bar per plugin', async () => {
    const browser = await launchBrowser();
    try {
      const { page: p, errors } = await signedInPage(browser, app.http);
      await p.goto(`${app.server.url}${page}`);
      await p.waitForFunction(() => document.querySelector('#step1').classList.contains('expanded'));
      assert.equal(await p.inputValue('#email'), BUYER);
      assert.equal(await p.inputValue('#orderNum'), ORDER);
      assert.equal(await p.isVisible('#step2 .panel-body'), false);

      // refused in the browser, without a request
      const sent = store.requests().length;
      await p.fill('#orderNum', 'ab_c');
      await p.fill('#email', '');
      await p.click('#step1 button');
      assert.equal(await p.textContent('#order-login-error'), 'Invalid Email Address');
      assert.equal(await p.evaluate(() => document.activeElement.id), 'email');
      assert.equal(await p.evaluate(() => document.querySelectorAll('#step1 .has-error').length), 2);
      assert.equal(store.requests().length, sent);

      await p.fill('#email', BUYER);
      await p.fill('#orderNum', ORDER);
      await p.click('#step1 button');
      await p.waitForFunction(() => document.querySelector('#step2').classList.contains('expanded'));
      const labels = await p.$$eval('#step2 .checkbox label', (ls) => ls.map((l) => l.textContent.trim().replace(/\s+/g, ' ')));
      assert.match(labels[0], /^Good plugin already installed on \d{4}-\d{2}-\d{2} \(check to re-install\)$/);
      assert.equal(labels[2], 'Tampered plugin');
      assert.equal(await p.isVisible('#step1 .glyphicon-play-circle'), false, 'step 1 is closed');

      // nothing ticked: nothing happens
      await p.click('#step2 button');
      assert.equal(await p.evaluate(() => document.querySelector('#step2').classList.contains('expanded')), true);

      await p.check('#step2 input[value="good_plugin"] >> nth=0');
      await p.check('#step2 input[value="tampered_plugin"]');
      await p.check('#step2 input[value="escape_plugin"]');
      await p.click('#step2 button');
      await p.waitForFunction(() => document.querySelectorAll('#step3 .progress-bar-success, #step3 .progress-bar-danger').length === 3);
      const bars = await p.$$eval('#step3 .progress', (ps) => ps.map((el) => ({
        id: el.id, ok: !!el.querySelector('.progress-bar-success'), link: el.querySelector('a')?.getAttribute('href') ?? null,
        text: el.textContent.trim().replace(/\s+/g, ' '),
      })));
      assert.equal(bars[0].id, 'good_plugin-progress');
      assert.equal(bars[0].ok, true);
      assert.equal(bars[0].link, '../plugins/good_plugin');
      // installed by the test before: its files are kept, and the bar says so
      assert.match(bars[0].text, /The plugin's files are installed already, as they are in the archive: nothing was changed\.$/);
      const byId = Object.fromEntries(bars.map((b) => [b.id, b]));
      assert.equal(byId['tampered_plugin-progress'].ok, false);
      assert.match(byId['tampered_plugin-progress'].text, /^Tampered plugin\s*Plugin installation failed! LINE# \d+$/);
      // the entries of the archive that were left out, under its bar, each with why
      const skipped = await p.$$eval('#escape_plugin-progress + .alert-warning li', (ls) => ls.map((l) => l.textContent));
      assert.ok(skipped.includes('plugins/escape_plugin/config-link.php: it is a link'), JSON.stringify(skipped));
      assert.equal(skipped.length, 6, JSON.stringify(skipped));
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  });
});
