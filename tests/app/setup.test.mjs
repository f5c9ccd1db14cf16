// The generated database layer, configuration functions and setup wizard, run for real: PHP's
// built-in server, the test's MariaDB server and headless Chromium.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { execFileSync } from 'node:child_process';

import {
  HttpClient, completeSetup, databaseExists, dbConfig, filesWithExtension, generateApp, launchBrowser, missingFiles,
  newDatabaseName, phpLintAll, postSignIn, setupFormToken, sql, startPhpServer, switchOffSetupCaptcha, tempFolder,
} from './support/app.mjs';

const here = import.meta.dirname;

// What the wizard needs of other parts of the generated application.
const WIZARD_NEEDS = [
  'admin/incFunctions.php', 'header.php', 'footer.php', 'resources/lib/Request.php',
  'resources/lib/Authentication.php', 'resources/lib/Captcha.php',
];
const BROWSER_NEEDS = [...WIZARD_NEEDS, 'common.js'];

let app;
before(async () => { app = await generateApp('setup-app'); });
after(() => app?.remove());

test('every generated PHP file passes php -l', async () => {
  const files = filesWithExtension(app.dir, '.php');
  for (const name of ['settings-manager.php', 'db.php', 'definitions.php', 'setup.php'])
    assert.ok(fs.existsSync(path.join(app.dir, name)), `${name} was generated`);
  const failures = (await phpLintAll(files)).map((f) => `${path.relative(app.dir, f.file)}: ${f.output}`);
  assert.deepEqual(failures, []);
});

test('a direct request for a library file is sent to index.php and runs nothing', async (t) => {
  const server = await startPhpServer(app.dir);
  t.after(() => server.stop());
  const http = new HttpClient(server.url);
  for (const file of ['settings-manager.php', 'db.php', 'definitions.php']) {
    const r = await http.get(`/${file}`);
    assert.equal(r.status, 302, `${file} status`);
    assert.equal(r.location, 'index.php', `${file} location`);
    assert.equal(r.text, '', `${file} body`);
  }
});

describe('save_config()', () => {
  test('round-trips awkward values, none of which runs as code', () => {
    // A sandbox with the generated bootstrap, the function library and the class library.
    const sandbox = tempFolder('dravona-config-');
    try {
      for (const f of ['settings-manager.php', 'definitions.php', 'db.php', 'admin/incFunctions.php']) {
        fs.mkdirSync(path.dirname(path.join(sandbox.dir, f)), { recursive: true });
        fs.copyFileSync(path.join(app.dir, f), path.join(sandbox.dir, f));
      }
      fs.cpSync(path.join(app.dir, 'resources/lib'), path.join(sandbox.dir, 'resources/lib'), { recursive: true });
      const marker = path.join(sandbox.dir, 'ran-as-code');
      const out = execFileSync('php', [path.join(here, 'support/config-roundtrip.php'), sandbox.dir, marker], { encoding: 'utf8' });
      const result = JSON.parse(out);

      for (const [name, s] of Object.entries(result.saves)) {
        assert.equal(s.saved, true, `${name}: saved`);
        assert.ok(s.lintOk, `${name}: the file passes php -l`);
        assert.equal(s.output, '', `${name}: including the file prints nothing`);
        for (const key of ['dbServer', 'dbUsername', 'dbPassword', 'dbDatabase', 'appURI', 'host'])
          assert.equal(s.read[key], s.value, `${name}: $${key} reads back`);
        assert.deepEqual(s.read.dbSSL, { key: s.value, ca: '', no_verify: '1' }, `${name}: $dbSSL`);
        assert.equal(s.read.adminConfig.custom1, s.value, `${name}: adminConfig value`);
        assert.equal(s.read.adminConfig.adminUsername, 'admin', `${name}: user name in lower case`);
        assert.equal(s.read.adminConfig.defaultSignUp, '1', `${name}: numbers read back as text`);
        assert.equal(s.read.adminConfig.hide_twitter_feed, '', `${name}: false reads back as empty text`);
        assert.equal(s.read.adminConfig.maintenance_mode_message,
          '<b>Our website is currently down for maintenance</b><br>\r\nWe expect to be back in a couple hours. Thanks for your patience.');
        assert.equal(s.config.dbPassword, s.value, `${name}: config('dbPassword') after the save`);
        assert.equal(s.config.adminConfig.custom1, s.value, `${name}: config('adminConfig') after the save`);
      }
      assert.equal(result.markerWritten, false, 'no value ran as code');
      assert.equal(result.backupHeldPrevious, true, 'config.bak.php holds the file as it was before each save');
      assert.deepEqual(result.leftovers, [], 'no temporary file is left behind');
      for (const r of result.invalid) assert.deepEqual(r, { error: 'Invalid config array' });
    } finally {
      sandbox.remove();
    }
  });
});

describe('save_config() and the file\'s mode', () => {
  test('a new configuration file is not readable by other users; a saved one and its backup keep the mode their owner gave', () => {
    const sandbox = tempFolder('dravona-config-mode-');
    try {
      for (const f of ['settings-manager.php', 'definitions.php', 'db.php', 'admin/incFunctions.php', 'defaultLang.php']) {
        fs.mkdirSync(path.dirname(path.join(sandbox.dir, f)), { recursive: true });
        fs.copyFileSync(path.join(app.dir, f), path.join(sandbox.dir, f));
      }
      fs.cpSync(path.join(app.dir, 'resources/lib'), path.join(sandbox.dir, 'resources/lib'), { recursive: true });
      // save_config() in one PHP process, as the wizard or the settings page calls it: a first save,
      // then a save after each mode that the owner gives the file; each save's mode of the file and
      // of its backup, and what the backup holds
      const run = execFileSync('php', ['-r', `
        $_SERVER['HTTP_HOST'] = 'example.test'; $_SERVER['SCRIPT_NAME'] = '/index.php';
        require(${JSON.stringify(path.join(sandbox.dir, 'settings-manager.php'))});
        $save = function() {
          return save_config(['dbServer' => 'db.example.test', 'dbUsername' => 'app', 'dbPassword' => 'db secret',
            'dbDatabase' => 'app', 'dbPort' => '3306', 'adminConfig' => ['adminUsername' => 'admin'] + default_config()['adminConfig']]);
        };
        $file = configFileName();
        $backup = preg_replace('/\\.php$/', '.bak.php', $file);
        $mode = function($f) { clearstatcache(); return is_file($f) ? decoct(fileperms($f) & 0777) : null; };
        $saves = [['saved' => $save(), 'config' => $mode($file), 'backup' => $mode($backup)]];
        foreach([0600, 0644] as $owners) {
          chmod($file, $owners);
          $saves[] = ['saved' => $save(), 'config' => $mode($file), 'backup' => $mode($backup),
            'backupHoldsPassword' => strpos((string) file_get_contents($backup), "'db secret'") !== false];
        }
        echo json_encode($saves);`], { encoding: 'utf8' });
      assert.deepEqual(JSON.parse(run), [
        { saved: true, config: '640', backup: null },
        { saved: true, config: '600', backup: '600', backupHoldsPassword: true },
        { saved: true, config: '644', backup: '644', backupHoldsPassword: true },
      ], 'a new file is not readable by others; a saved one keeps its mode and its backup takes it');
      assert.deepEqual(fs.readdirSync(sandbox.dir).filter((f) => /^config/.test(f)).sort(), ['config.bak.php', 'config.php']);
    } finally {
      sandbox.remove();
    }
  });
});

// The wizard over HTTP, then in the browser; each on a copy of the generated application. The copy
// is removed after the browser and the server that use it have gone (hooks run in the order they are
// added), so no late request of the page finds a folder half removed.
function wizardCopy(t, needs) {
  assert.deepEqual(missingFiles(app.dir, needs), [], 'what the wizard needs was generated');
  const copy = tempFolder('dravona-wizard-');
  fs.cpSync(app.dir, copy.dir, { recursive: true });
  // The captcha gate is for people; the tests switch it off the way an owner would.
  switchOffSetupCaptcha(copy.dir);
  return copy;
}

// A copy of the application as wizardCopy() makes it, served, and the name of a database of its own:
// { dir, server, dbName }. The test's end stops the server and drops the copy and the database.
async function servedWizardCopy(t, needs) {
  const copy = wizardCopy(t, needs);
  const server = await startPhpServer(copy.dir);
  t.after(() => server.stop());
  t.after(() => copy.remove());
  const dbName = newDatabaseName();
  t.after(() => sql(`DROP DATABASE IF EXISTS \`${dbName}\``));
  return { dir: copy.dir, server, dbName };
}

test('a wrong captcha answer says that the characters did not match, with a new picture to try', async (t) => {
  // the gate as an owner finds it: on
  const copy = tempFolder('dravona-captcha-');
  fs.cpSync(app.dir, copy.dir, { recursive: true });
  const server = await startPhpServer(copy.dir);
  t.after(() => server.stop());
  t.after(() => copy.remove());
  const http = new HttpClient(server.url);
  const picture = (html) => /<img src="(data:image\/png;base64,[^"]+)" alt="captcha"/.exec(html)?.[1];
  const mismatch = 'The characters you typed did not match the picture. Please type the characters of the new picture.';

  const first = await http.get('/setup.php');
  assert.equal(first.status, 401);
  assert.ok(picture(first.text), first.text.slice(0, 2000));
  assert.ok(!first.text.includes(mismatch), 'nothing typed yet, nothing said');

  // "1" is none of the picture's characters: the answer is wrong whatever the code
  for (const answer of ['11111', '']) {
    const wrong = await http.post('/setup.php', { captcha_answer: answer });
    assert.equal(wrong.status, 401, JSON.stringify(answer));
    const said = wrong.text.indexOf(`<p id="captcha-mismatch"><b>${mismatch}</b></p>`);
    assert.ok(said > 0, `${JSON.stringify(answer)}: ${wrong.text.slice(0, 3000)}`);
    assert.ok(said < wrong.text.indexOf('definitions.php'), 'the mismatch first, then how to do without the captcha');
    assert.ok(picture(wrong.text) && picture(wrong.text) !== picture(first.text), 'a new picture');
  }
});

const goodDb = () => ({
  db_server: dbConfig.host, db_username: dbConfig.user, db_password: dbConfig.password, db_port: String(dbConfig.port),
});

test('the setup wizard over HTTP: introduction, form, connection test, save, finish', async (t) => {
  const { dir, server, dbName } = await servedWizardCopy(t, WIZARD_NEEDS);
  const http = new HttpClient(server.url);

  const intro = await http.get('/setup.php');
  assert.equal(intro.status, 200);
  assert.match(intro.text, /id="intro1"/);
  assert.match(intro.text, /There doesn't seem to be a configuration file/);
  assert.match(intro.text, /id="show-login-form"/);

  const form = await http.get('/setup.php?show-form=1');
  assert.equal(form.status, 200);
  assert.match(form.text, /<form[^>]+id="login-form"/);
  assert.match(form.text, /id="db_server" name="db_server"[^>]*value="localhost"/);
  const csrf_token = await setupFormToken(http);

  // "localhost" means the server's socket, which this machine may or may not have
  const socket = fs.existsSync('/var/run/mysqld/mysqld.sock');
  const cases = [
    { what: 'good credentials, a database that is still to be made', form: { ...goodDb(), db_name: dbName }, status: 200,
      says: /^There is no database named &quot;dravona_t[^&]*&quot; yet: saving the form creates it\.$/ },
    { what: 'a wrong password', form: { ...goodDb(), db_password: 'wrong', db_name: dbName }, status: 406, says: /^The database server refused the user name or the password\.$/ },
    { what: 'a server that does not answer', form: { ...goodDb(), db_port: '1', db_name: dbName }, status: 406, says: /refused the connection: is it running, and on that port\?/ },
    { what: 'a port that is no number', form: { ...goodDb(), db_port: 'abc', db_name: dbName }, status: 406, says: /^The port is not a number\.$/ },
    { what: 'localhost', form: { ...goodDb(), db_server: 'localhost', db_password: 'wrong', db_name: dbName }, status: 406,
      says: socket ? /refused the user name or the password/ : /No socket of a database server was found on this machine/ },
    { what: 'a host name that is unknown', form: { ...goodDb(), db_server: 'no-such-host.invalid', db_name: dbName }, status: 406, says: /host name \(no-such-host\.invalid\) is unknown/ },
  ];
  const found = [];
  for (const c of cases) {
    const r = await http.post('/setup.php?test=1', { ...c.form, csrf_token });
    found.push([c.what, r.status, c.says.test(r.text) || r.text]);
  }
  assert.deepEqual(found, cases.map((c) => [c.what, c.status, true]));
  assert.equal(databaseExists(dbName), false, 'the connection test creates no database');

  // what was typed comes back exactly as typed, as text, in the test's answer and in a refused save
  const hostile = `<b>x</b> & "q" 'a' &amp;`;
  const asText = '&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &#039;a&#039; &amp;amp;';
  const shownBack = [];
  const missingDb = await http.post('/setup.php?test=1', { ...goodDb(), db_name: `${dbName}${hostile}`, csrf_token });
  shownBack.push(['database name', missingDb.status, missingDb.text.includes(`named &quot;${dbName}${asText}&quot; yet`) || missingDb.text]);
  const unknownHost = await http.post('/setup.php?test=1', { ...goodDb(), db_server: hostile, db_name: dbName, csrf_token });
  shownBack.push(['host', unknownHost.status, unknownHost.text.includes(`(${asText})`) || unknownHost.text]);
  const refusedHost = await http.post('/setup.php', {
    ...goodDb(), db_server: hostile, db_name: dbName, username: hostile, email: hostile, password: 'S3cret pass!x', confirmPassword: 'S3cret pass!x', submit: 'submit', csrf_token,
  });
  shownBack.push(['host in a refused save', refusedHost.status, refusedHost.text.includes(`(${asText})`) || refusedHost.text]);
  assert.deepEqual(shownBack, [['database name', 200, true], ['host', 406, true], ['host in a refused save', 200, true]]);
  assert.ok(!refusedHost.text.includes('<b>x</b>') && !refusedHost.text.includes('S3cret pass!x'), 'nothing typed is markup, no password is shown');

  const errors = await http.post('/setup.php', {
    ...goodDb(), db_name: dbName, username: 'admin', email: 'admin@example.com', password: 'abc', confirmPassword: 'abd', submit: 'submit', csrf_token,
  });
  assert.match(errors.text, /The following errors occurred/);
  assert.ok(!fs.existsSync(path.join(dir, 'config.php')), 'a form with errors writes no configuration');
  // a password that the form marks red is refused with what makes a strong one
  for (const weak of ['password1', 'Admin1234', 'Ab1!xy']) {
    const refused = await http.post('/setup.php', {
      ...goodDb(), db_name: dbName, username: 'admin', email: 'admin@example.com', password: weak, confirmPassword: weak, submit: 'submit', csrf_token,
    });
    assert.match(refused.text, /<li>The password is too weak: use at least 8 characters/, weak);
    assert.ok(!fs.existsSync(path.join(dir, 'config.php')), weak);
  }
  // an address longer than the administrator's member row holds is refused, not cut short or lost with the row
  const longAddress = await http.post('/setup.php', {
    ...goodDb(), db_name: dbName, username: 'admin', email: `${'a'.repeat(89)}@example.com`, password: 'S3cret pass!x', confirmPassword: 'S3cret pass!x', submit: 'submit', csrf_token,
  });
  assert.match(longAddress.text, /<li>Email Address: This field can hold up to 100 characters\.<\/li>/);
  assert.ok(!fs.existsSync(path.join(dir, 'config.php')), 'a form with a long address writes no configuration');
  const wrongDb = await http.post('/setup.php', {
    ...goodDb(), db_password: 'wrong', db_name: dbName, username: 'admin', email: 'admin@example.com', password: 'S3cret pass!x', confirmPassword: 'S3cret pass!x', submit: 'submit', csrf_token,
  });
  assert.match(wrongDb.text, /<li>&#10007; Database connection error! The database server refused the user name or the password\.<\/li>/);

  const save = await http.post('/setup.php', {
    ...goodDb(), db_name: dbName, username: 'Admin', email: 'admin@example.com',
    password: 'S3cret pass!x', confirmPassword: 'S3cret pass!x', submit: 'submit', csrf_token,
  });
  assert.equal(save.status, 200);
  assert.match(save.text, /\?finish=1/);
  assert.ok(fs.existsSync(path.join(dir, 'config.php')), 'config.php was written');
  const config = fs.readFileSync(path.join(dir, 'config.php'), 'utf8');
  assert.ok(!config.includes('S3cret pass!x'), 'the administrator password is stored only as a hash');
  assert.ok(databaseExists(dbName), 'saving the form created the database');

  const tables = sql('SHOW TABLES', dbName).map((r) => r[0]);
  assert.ok(tables.includes('contacts'), `tables: ${tables.join(', ')}`);

  const finish = await http.get('/setup.php?finish=1');
  assert.equal(finish.status, 200);
  assert.match(finish.text, /id="next-actions"/);

  // the wizard's pages carry the application's own title beside the logo
  const title = /define\('APP_TITLE', '([^']+)'\)/.exec(fs.readFileSync(path.join(dir, 'definitions.php'), 'utf8'))?.[1];
  assert.ok(title);
  for (const page of [intro, finish])
    assert.match(page.text, new RegExp(`<img src="logo\\.png"[^>]*> <span class="h3 setup-app-title"[^>]*>${title}</span>`));

  for (const p of ['/setup.php', '/setup.php?show-form=1']) {
    const again = await http.get(p);
    assert.equal(again.status, 302, p);
    assert.equal(again.location, 'index.php', p);
  }
});

test('a scripted install is complete when the wizard answers: the administrator signs in from anywhere', async (t) => {
  const { server, dbName } = await servedWizardCopy(t, WIZARD_NEEDS);

  // the wizard's session is never heard of again, as with a script or a tab closed at once
  const setup = await completeSetup(new HttpClient(server.url), { dbName });

  const q = (statement) => sql(statement, dbName);
  assert.deepEqual(q("SHOW TABLES LIKE 'membership\\_%'").map((r) => r[0]).sort(), [
    'membership_2fa_requests', 'membership_cache', 'membership_grouppermissions', 'membership_groups',
    'membership_userpermissions', 'membership_userrecords', 'membership_users', 'membership_usersessions',
  ]);
  assert.deepEqual(q('SELECT u.memberID, g.name, u.isApproved, u.isBanned FROM membership_users u JOIN membership_groups g USING (groupID) ORDER BY u.memberID'),
    [['admin', 'Admins', '1', '0'], ['guest', 'anonymous', '1', '0']]);
  assert.deepEqual(q("SELECT p.tableName, p.allowInsert, p.allowView, p.allowEdit, p.allowDelete FROM membership_grouppermissions p JOIN membership_groups g USING (groupID) WHERE g.name = 'Admins'"),
    [['contacts', '1', '3', '3', '3']]);

  const visitor = new HttpClient(server.url);
  const home = await visitor.get('/index.php');
  assert.ok([200, 302].includes(home.status), `the home page answers (${home.status})`);
  assert.doesNotMatch(home.text, /doesn't exist/);

  const signIn = await postSignIn(visitor, setup.username, setup.password);
  assert.equal(signIn.status, 302, signIn.text.slice(0, 500));
  assert.doesNotMatch(signIn.location ?? '', /loginFailed/);
  const admin = await visitor.get('/admin/pageHome.php');
  assert.equal(admin.status, 200, 'the administrator reaches the administration area');
});

test('a database user that may not create tables: the wizard says so, and once the right is given the next page of its session makes every table', async (t) => {
  const { dir, server, dbName } = await servedWizardCopy(t, WIZARD_NEEDS);
  const q = (statement) => sql(statement, dbName);
  sql(`CREATE DATABASE \`${dbName}\``);
  const user = `nocreate${process.pid}`;
  const password = 'No create pw!4';
  t.after(() => sql(`DROP USER IF EXISTS '${user}'@'%'`));
  sql(`CREATE USER '${user}'@'%' IDENTIFIED BY '${password}'`);
  sql(`GRANT SELECT, INSERT, UPDATE, DELETE ON \`${dbName}\`.* TO '${user}'@'%'`);

  const client = new HttpClient(server.url);
  const r = await client.post('/setup.php', {
    ...goodDb(), db_username: user, db_password: password, db_name: dbName, username: 'admin',
    email: 'admin@example.com', password: 'S3cret pass!x', confirmPassword: 'S3cret pass!x',
    submit: 'submit', csrf_token: await setupFormToken(client),
  });
  assert.match(r.text, /id="membership-setup-failed"/, r.text.slice(0, 2000));
  assert.deepEqual(q('SHOW TABLES'), []);
  // no table stands, so the schema is not taken for set up
  const guard = path.join(dir, 'setup.md5');
  assert.equal(fs.existsSync(guard), false, 'no guard file while tables are missing');
  await client.get('/index.php');
  assert.equal(fs.existsSync(guard), false, 'a page that could not make them leaves it missing too');

  // the owner gives the right: the next page of the wizard's session makes the membership and the
  // project's tables, and only then notes the schema as set up
  sql(`GRANT ALL PRIVILEGES ON \`${dbName}\`.* TO '${user}'@'%'`);
  await client.get('/index.php');
  const tables = q('SHOW TABLES').map((row) => row[0]);
  for (const table of ['contacts', 'membership_users', 'dravona_schema_changes']) assert.ok(tables.includes(table), `${table} in ${tables}`);
  assert.deepEqual(q("SELECT p.allowView FROM membership_grouppermissions p JOIN membership_groups g USING (groupID) WHERE g.name = 'Admins' AND p.tableName = 'contacts'"), [['3']]);
  assert.equal(fs.existsSync(guard), true, 'the guard file once every table stands');

  const visitor = new HttpClient(server.url);
  const signIn = await postSignIn(visitor, 'admin', 'S3cret pass!x');
  assert.equal(signIn.status, 302, signIn.text.slice(0, 500));
  assert.doesNotMatch(signIn.location ?? '', /loginFailed/);
});

test('the wizard run again on a database that holds members makes one the administrator only with their own password', async (t) => {
  const { dir, server, dbName } = await servedWizardCopy(t, WIZARD_NEEDS);
  const q = (statement) => sql(statement, dbName);

  // an earlier installation: its administrator (a password hash), and a member of another group
  // written by SQL with an old MD5 digest
  const first = await completeSetup(new HttpClient(server.url), { dbName });
  q("INSERT INTO `membership_groups` (`name`, `description`, `allowSignup`, `needsApproval`) VALUES ('Staff', '', 0, 0)");
  q("INSERT INTO `membership_users` (`memberID`, `passMD5`, `email`, `signupDate`, `groupID`, `isBanned`, `isApproved`) " +
    "SELECT 'bobby', MD5('Bobby own pw!7'), 'bobby@example.com', CURDATE(), `groupID`, 0, 1 FROM `membership_groups` WHERE `name` = 'Staff'");
  const members = () => q('SELECT `memberID`, `passMD5`, `groupID` FROM `membership_users` ORDER BY `memberID`');
  const before = members();
  // the configuration is gone (a move to another server, a lost file): the wizard opens again
  fs.rmSync(path.join(dir, 'config.php'));

  const wizard = async (username, password) => {
    const client = new HttpClient(server.url);
    const r = await client.post('/setup.php', {
      ...goodDb(), db_name: dbName, username, email: 'owner@example.com', password, confirmPassword: password,
      submit: 'submit', csrf_token: await setupFormToken(client),
    });
    return { client, r };
  };
  for (const [username, password] of [['bobby', 'N3w pass!word9'], ['admin', 'N3w pass!word9'], ['BOBBY', first.password]]) {
    const { r } = await wizard(username, password);
    assert.equal(r.status, 200, `${username}: ${r.text.slice(0, 500)}`);
    assert.doesNotMatch(r.text, /\?finish=1/, `${username}: the wizard does not finish`);
    assert.match(r.text, new RegExp(`already has a member named &quot;${username.toLowerCase()}&quot;, who does not sign in with this password`), username);
    assert.equal(fs.existsSync(path.join(dir, 'config.php')), false, `${username}: no configuration is written`);
  }
  assert.deepEqual(members(), before, 'no member was changed');

  // with the member's own password the member becomes the administrator, and signs in with it
  const { r } = await wizard('bobby', 'Bobby own pw!7');
  assert.match(r.text, /\?finish=1/, r.text.slice(0, 2000));
  const visitor = new HttpClient(server.url);
  const signIn = await postSignIn(visitor, 'bobby', 'Bobby own pw!7');
  assert.equal(signIn.status, 302, signIn.text.slice(0, 500));
  assert.doesNotMatch(signIn.location ?? '', /loginFailed/);
  assert.equal((await visitor.get('/admin/pageHome.php')).status, 200, 'the administrator reaches the administration area');
});

test('the setup wizard in headless Chromium, filled in as a person would', async (t) => {
  const { dir, server, dbName } = await servedWizardCopy(t, BROWSER_NEEDS);
  const browser = await launchBrowser();
  t.after(() => browser.close());

  const page = await browser.context.newPage();
  await page.goto(`${server.url}/setup.php`);
  await page.click('#show-intro2');
  await page.waitForSelector('#intro2', { state: 'visible' });
  await page.click('#show-login-form');
  await page.waitForSelector('#login-form', { state: 'visible' });

  // the connection tests the page makes; the first one is held until the port has been changed, as
  // happens when a person goes on typing while a test runs: the details changed meanwhile are
  // tested when it ends, and the box shows the answer for the details as they stand
  const tests = [];
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/setup.php?test=1', async (route) => {
    tests.push(new URLSearchParams(route.request().postData() ?? ''));
    if (tests.length === 1) await held;
    await route.continue();
  });
  const firstTest = page.waitForRequest('**/setup.php?test=1');
  await page.fill('#db_server', dbConfig.host);
  await page.fill('#db_name', dbName);
  await page.fill('#db_username', dbConfig.user);
  await page.fill('#db_password', dbConfig.password);
  await page.click('summary');
  await firstTest;
  await page.fill('#db_port', String(dbConfig.port));
  const secondTest = page.waitForRequest('**/setup.php?test=1');
  await page.press('#db_port', 'Tab');
  release();
  await secondTest;
  await page.waitForSelector('#db_test.alert-success');
  assert.deepEqual(tests.map((t) => t.get('db_port')), ['3306', String(dbConfig.port)], 'the port changed during the first test is tested after it');
  await page.unroute('**/setup.php?test=1');

  await page.fill('#db_password', 'wrong');
  await page.press('#db_password', 'Tab');
  await page.click('#db_test button');
  await page.waitForSelector('#db_test.alert-danger');
  await page.fill('#db_password', dbConfig.password);
  await page.press('#db_password', 'Tab');

  await page.fill('#username', 'admin');
  await page.fill('#email', 'admin@example.com');
  await page.fill('#password', 'S3cret pass!x');
  await page.fill('#confirmPassword', 'S3cret pass!x');
  await Promise.all([
    page.waitForURL(/finish=1/),
    page.click('#submit'),
  ]);
  await page.waitForSelector('#next-actions');
  assert.ok(fs.existsSync(path.join(dir, 'config.php')));

  await page.goto(`${server.url}/setup.php`);
  assert.doesNotMatch(page.url(), /setup\.php/);
});
