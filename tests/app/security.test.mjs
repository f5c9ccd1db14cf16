// A generated application probed as an attacker and a careless user would: the setup wizard after
// and before installation, repeated failed sign-ins, sign-ins forced by another site, cookies behind
// a proxy, the translation script's caching, library and include-only files asked for directly,
// thumbnails of thumbnails, access tokens and pictures that carry PHP code. PHP's built-in server,
// the test's MariaDB server and headless Chromium.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';

import {
  HttpClient, completeSetup, databaseExists, dbConfig, filesWithExtension, fixtures, generateApp, launchBrowser,
  newDatabaseName, postSignIn, setupFormToken, signInFormToken, sql, startPhpServer, switchOffSetupCaptcha, tempFolder,
} from './support/app.mjs';
import { exampleProject } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

const PAGES = ['owner-page.php', 'token-probe.php'];

// The fixture project generated once; each test or block serves a copy of its own.
let generated;
before(async () => { generated = await generateApp('frame-app'); });
after(() => generated?.remove());

// A served copy with the owner's pages: { dir, url, dbName, close }.
// `env` adds to the server's environment.
async function serveCopy(env = {}) {
  const copy = tempFolder('dravona-security-');
  fs.cpSync(generated.dir, copy.dir, { recursive: true });
  for (const page of PAGES) fs.copyFileSync(path.join(fixtures, 'pages', page), path.join(copy.dir, page));
  switchOffSetupCaptcha(copy.dir);
  const server = await startPhpServer(copy.dir, { env });
  const app = {
    dir: copy.dir, url: server.url, dbName: null,
    async close() {
      await server.stop();
      if (app.dbName) sql(`DROP DATABASE IF EXISTS \`${app.dbName}\``);
      copy.remove();
    },
  };
  return app;
}

// An installed copy: setup completed by `admin` (an HttpClient then signed in as the administrator).
async function installedCopy(env = {}) {
  const app = await serveCopy(env);
  app.admin = new HttpClient(app.url);
  app.setup = await completeSetup(app.admin);
  app.dbName = app.setup.dbName;
  await app.admin.get('/owner-page.php'); // the first signed-in page creates the membership tables
  return app;
}

const configText = (app) => fs.readFileSync(path.join(app.dir, 'config.php'), 'utf8');
const dbFields = () => ({
  db_server: dbConfig.host, db_username: dbConfig.user, db_password: dbConfig.password, db_port: String(dbConfig.port),
});

describe('the setup wizard of an installed application', () => {
  test('sends every request away but the plain finish page, whatever it carries', async (t) => {
    const app = await installedCopy();
    t.after(() => app.close());
    const before = configText(app);
    const intruderDb = newDatabaseName('dravona_intruder');
    t.after(() => sql(`DROP DATABASE IF EXISTS \`${intruderDb}\``));

    const intruder = new HttpClient(app.url);
    const form = {
      ...dbFields(), db_name: intruderDb, username: 'intruder', email: 'x@example.com',
      password: 'Intruder pass 1', confirmPassword: 'Intruder pass 1', submit: 'submit',
    };
    const cases = [
      ['POST', '/setup.php?finish=1', form],
      ['POST', '/setup.php?finish=1&test=1', dbFields()],
      ['POST', '/setup.php?test=1', dbFields()],
      ['POST', '/setup.php', form],
      ['GET', '/setup.php?finish=1&test=1'],
      ['GET', '/setup.php?finish=1&show-form=1'],
      ['GET', '/setup.php?finish=1&submit=1'],
      ['GET', '/setup.php?show-form=1'],
      ['POST', '/setup.php?finish=1'],
    ];
    for (const [method, p, body] of cases) {
      const r = await intruder.request(method, p, body);
      assert.equal(r.status, 302, `${method} ${p}`);
      assert.equal(r.location, 'index.php', `${method} ${p}`);
      assert.equal(r.text, '', `${method} ${p}: nothing but the redirect`);
    }
    assert.equal(configText(app), before, 'config.php is as setup wrote it');
    assert.equal(databaseExists(intruderDb), false, 'no database of the caller was created');
    const page = await intruder.get('/owner-page.php');
    assert.match(page.text, /<span id="member">guest<\/span>/, 'the caller is not signed in');

    const finish = await app.admin.get('/setup.php?finish=1');
    assert.equal(finish.status, 200, 'the administrator still sees the finish page');
    assert.match(finish.text, /id="next-actions"/);
  });
});

describe('the setup form', () => {
  const errorsOf = (text) => [...text.matchAll(/<li>([\s\S]*?)<\/li>/g)].map((m) => m[1].trim());
  const PASSWORD_INVALID = 'You must provide a password of 4 characters or more, without spaces at its start or end. Please go back and type a valid password';
  const NO_MATCH = "Password doesn't match. Please go back and correct the password";
  const USERNAME_INVALID = 'Username <MemberID> already exists or is invalid. Make sure you provide a username containing 4 to 20 valid characters.';
  const EMAIL_INVALID = 'Invalid email address. Please go back and correct your email address.';
  const BAD_TOKEN = 'Oops! Something went wrong with this page. Please go back and retry.';
  const TOO_LONG = /^The password is too long: it may hold at most 72 bytes/;
  const TOO_WEAK = /^The password is too weak: use at least 8 characters/;
  const account = { username: 'admin', email: 'admin@example.com', password: 'Good pass 1', confirmPassword: 'Good pass 1' };

  // One uninstalled copy; `http` has opened the form, `post()` sends it with the form's token.
  let app;
  let http;
  let csrf_token;
  const names = [];
  const freshName = () => { names.push(newDatabaseName()); return names.at(-1); };
  before(async () => {
    app = await serveCopy();
    http = new HttpClient(app.url);
    csrf_token = await setupFormToken(http);
  });
  after(async () => {
    for (const name of names) sql(`DROP DATABASE IF EXISTS \`${name}\``);
    await app?.close();
  });
  // a case that installed the application by mistake leaves the next test an uninstalled one
  afterEach(() => fs.rmSync(path.join(app.dir, 'config.php'), { force: true }));
  const post = (dbName, fields) => http.post('/setup.php', { ...dbFields(), db_name: dbName, ...account, submit: 'submit', csrf_token, ...fields });

  // Posts each case and checks the listed errors, and that nothing was created.
  async function expectRefused(cases) {
    const dbName = freshName();
    for (const c of cases) {
      const r = await post(dbName, c.fields);
      const errors = errorsOf(r.text);
      assert.equal(errors.length, c.errors.length, `${c.what}: ${errors.join(' | ')}\n${r.text.slice(-2000)}`);
      c.errors.forEach((e, i) => (e instanceof RegExp ? assert.match(errors[i], e, c.what) : assert.equal(errors[i], e, c.what)));
      assert.equal(databaseExists(dbName), false, `${c.what}: no database was created`);
      assert.ok(!fs.existsSync(path.join(app.dir, 'config.php')), `${c.what}: no configuration was written`);
    }
  }

  test('a form that fails any check creates no database', () => expectRefused([
    { what: 'an invalid e-mail address', fields: { email: 'nobody' }, errors: [EMAIL_INVALID] },
    { what: 'a confirmation that differs', fields: { confirmPassword: 'Other pass 1' }, errors: [NO_MATCH] },
  ]));

  test('the guest member\'s user name cannot be the administrator\'s', () => expectRefused([
    { what: 'the guest member\'s name', fields: { username: 'guest' }, errors: [USERNAME_INVALID] },
    { what: 'the guest member\'s name in capitals', fields: { username: 'Guest' }, errors: [USERNAME_INVALID] },
  ]));

  test('passwords are held to the rules their messages state', () => expectRefused([
    { what: 'a blank before the password', fields: { password: ' Good pass 1', confirmPassword: ' Good pass 1' }, errors: [PASSWORD_INVALID] },
    { what: 'a blank after the password', fields: { password: 'Good pass 1 ', confirmPassword: 'Good pass 1 ' }, errors: [PASSWORD_INVALID] },
    { what: 'three characters', fields: { password: 'abc', confirmPassword: 'abc' }, errors: [PASSWORD_INVALID] },
    { what: 'three characters of five bytes', fields: { password: 'ééa', confirmPassword: 'ééa' }, errors: [PASSWORD_INVALID] },
    // accepted passwords, kept from being saved by a confirmation that differs
    { what: 'four characters, weak as the form marks them', fields: { password: 'éééé', confirmPassword: 'b' }, errors: [TOO_WEAK, NO_MATCH] },
    { what: 'a widely used password', fields: { password: 'password1', confirmPassword: 'password1' }, errors: [TOO_WEAK] },
    { what: 'the user name in the password', fields: { password: 'Admin-2024', confirmPassword: 'Admin-2024' }, errors: [TOO_WEAK] },
    { what: 'a confirmation that differs by a trailing blank', fields: { confirmPassword: 'Good pass 1 ' }, errors: [NO_MATCH] },
  ]));

  test('a password longer than 72 bytes is refused with a clear message', () => expectRefused([
    { what: '73 bytes', fields: { password: 'a'.repeat(73), confirmPassword: 'a'.repeat(73) }, errors: [TOO_LONG] },
    { what: '37 characters of 74 bytes', fields: { password: 'é'.repeat(37), confirmPassword: 'é'.repeat(37) }, errors: [TOO_LONG] },
    { what: '72 bytes, accepted', fields: { password: `Aa1!${'xy'.repeat(34)}`, confirmPassword: 'b' }, errors: [NO_MATCH] },
  ]));

  test('the form and its connection test need the form\'s token', async () => {
    await expectRefused([
      { what: 'no token', fields: { csrf_token: '' }, errors: [BAD_TOKEN] },
      { what: 'a wrong token', fields: { csrf_token: 'f'.repeat(32) }, errors: [BAD_TOKEN] },
    ]);
    const probe = await new HttpClient(app.url).post('/setup.php?test=1', { ...dbFields(), db_name: freshName() });
    assert.equal(probe.status, 406, 'a connection test without the token probes nothing');
  });

  test('the database server\'s error text is shown escaped', async () => {
    const r = await post('', { db_name: `<svg onload=alert(1)>${'x'.repeat(60)}` });
    assert.match(r.text, /The following errors occurred/);
    assert.ok(!r.text.includes('<svg'), 'no tag of the posted name reaches the page');
    assert.match(r.text, /&lt;svg onload=alert\(1\)&gt;x/);
  });

  // last: it installs the application
  test('the longest password allowed installs', async () => {
    const dbName = freshName();
    const longest = `Aa1!${'xy'.repeat(34)}`;
    const save = await post(dbName, { password: longest, confirmPassword: longest });
    assert.match(save.text, /\?finish=1/);
    assert.ok(databaseExists(dbName));
  });
});

describe('an installed application', () => {
  let app;
  before(async () => { app = await installedCopy(); });
  after(() => app?.close());

  // Posts the sign-in form as any page of the application receives it; returns the answer.
  async function signIn(client, username, password, extra = {}, headers = {}, token = undefined) {
    const r = await postSignIn(client, username, password, { page: '/owner-page.php', token, extra, headers });
    assert.equal(r.status, 302, `sign-in of ${username}`);
    return r;
  }
  // Where a sign-in leads: 'failed', 'index.php' or the address given.
  const outcome = (r) => {
    const to = new URL(r.location, app.url);
    if (to.pathname === '/index.php' && to.searchParams.get('loginFailed') === '1') return FAILED;
    return to.pathname === '/index.php' && !to.searchParams.has('loginFailed') ? 'index.php' : r.location;
  };
  const FAILED = 'failed';
  // Lets the throttle's window pass, as the database sees it.
  const waitOver = () => sql('UPDATE `membership_signin_failures` SET `failed_ts` = `failed_ts` - 3600', app.dbName);
  const signedInAs = async (client) => /<span id="member">([^<]*)<\/span>/.exec((await client.get('/owner-page.php')).text)?.[1];

  test('a sign-in is refused for a while after a few failures of one user name', async () => {
    const { username, password } = app.setup;
    const visitor = new HttpClient(app.url);
    for (let i = 0; i < 5; i++) assert.equal(outcome(await signIn(visitor, username, `wrong ${i}`)), FAILED);
    assert.equal(outcome(await signIn(visitor, username, password)), FAILED, 'after 5 failures the right password waits too');

    // a hundred wrong passwords in a row: the right one is still refused at the end
    for (let i = 5; i < 100; i++) assert.equal(outcome(await signIn(visitor, username, `wrong ${i}`)), FAILED);
    assert.equal(outcome(await signIn(visitor, username, password)), FAILED, 'after 100 failures');
    const another = new HttpClient(app.url);
    assert.equal(outcome(await signIn(another, username, password)), FAILED, 'from a new session too');
    const kept = Number(sql('SELECT COUNT(*) FROM `membership_signin_failures`', app.dbName)[0][0]);
    assert.ok(kept <= 5, `only the attempts that were tried are kept (${kept})`);

    waitOver();
    assert.equal(outcome(await signIn(visitor, username, password)), 'index.php', 'once the wait is over');
    assert.equal(await signedInAs(visitor), username);
  });

  test('a sign-in is refused for a while after many failures from one address', async () => {
    const { username, password } = app.setup;
    const visitor = new HttpClient(app.url);
    for (let i = 0; i < 20; i++) assert.equal(outcome(await signIn(visitor, `nobody${i}`, 'guess')), FAILED);
    assert.equal(outcome(await signIn(visitor, username, password)), FAILED, 'another name from the same address waits');
    waitOver();
    assert.equal(outcome(await signIn(visitor, username, password)), 'index.php');
  });

  test('a stranger\'s failures hold up the stranger: the owner signs in from another address, after the captcha once the name has failed too often', async (t) => {
    const { username, password } = app.setup;
    // the requests come through a proxy on this machine that names each client's address
    const config = path.join(app.dir, 'config.php');
    const bootstrap = path.join(app.dir, 'hooks/__bootstrap.php');
    const original = fs.readFileSync(config, 'utf8');
    const originalBootstrap = fs.readFileSync(bootstrap, 'utf8');
    const sessions = fs.mkdtempSync(path.join(app.dir, 'tmp-sessions-'));
    t.after(() => {
      fs.writeFileSync(config, original);
      fs.writeFileSync(bootstrap, originalBootstrap);
      fs.rmSync(sessions, { recursive: true, force: true });
      waitOver();
    });
    fs.writeFileSync(config, original.replace('\t$adminConfig = [\n', "\t$adminConfig = [\n\t\t'trustedProxies' => '127.0.0.1',\n"));
    // the sessions where the test can read them, as the person at the screen reads the captcha
    fs.writeFileSync(bootstrap, `${originalBootstrap}\n\tini_set('session.save_path', ${JSON.stringify(sessions)});\n`);
    const from = (address) => {
      const client = new HttpClient(app.url);
      client.address = address;
      return client;
    };
    const attempt = (client, name, pass, extra = {}, token = undefined) => signIn(client, name, pass, extra, { 'x-forwarded-for': client.address }, token);

    // five guesses from the stranger, in any spelling of the name: the stranger waits
    const stranger = from('203.0.113.66');
    const accented = username.replace(/[aeiou]/g, (c) => ({ a: 'á', e: 'é', i: 'í', o: 'ó', u: 'ú' })[c]);
    assert.notEqual(accented, username);
    for (const spelling of [username, username.toUpperCase(), accented, accented.toUpperCase(), ` ${username} `])
      assert.equal(outcome(await attempt(stranger, spelling, 'guess')), FAILED, spelling);
    assert.equal(outcome(await attempt(stranger, username, password)), FAILED, 'the stranger waits, right password or not');
    // the owner does not
    const owner = from('198.51.100.4');
    assert.equal(outcome(await attempt(owner, username, password)), 'index.php', 'the owner from another address');
    assert.equal(await signedInAs(owner), username);

    // strangers at many addresses pass the bound of the name: the owner's right password brings the captcha
    // (ten failures of the name from anywhere: the stranger's five, and five more from two addresses)
    for (let n = 5; n < 10; n++) assert.equal(outcome(await attempt(from(`203.0.113.${1 + Math.floor((n - 5) / 4)}`), username, 'guess')), FAILED);
    const later = from('198.51.100.5');
    const asked = await attempt(later, username, password);
    assert.equal(asked.status, 302);
    const back = new URL(asked.location, app.url);
    assert.equal(`${back.pathname}?${[...back.searchParams.keys()].join('&')}`, '/index.php?signIn&window_id', 'back to the form');
    assert.equal(await signedInAs(later), 'guest', 'not signed in yet');
    const form = await later.get(`${back.pathname}${back.search}`);
    assert.match(form.text, /<div class="form-group" id="signin-captcha">/);
    assert.match(form.text, /<img src="data:image\/png;base64,[A-Za-z0-9+/=]+" alt="captcha"/);
    assert.match(form.text, /name="captcha_answer"/);
    assert.doesNotMatch(form.text, /Your previous login attempt failed/);

    // the answer the picture shows: the test puts a code it knows in its place
    const sessionName = [...later.cookies.keys()].find((k) => !k.endsWith('_rememberme'));
    const sid = later.cookies.get(sessionName);
    const file = path.join(sessions, `sess_${sid}`);
    const key = sid + fs.realpathSync(path.join(app.dir, 'resources/lib/Captcha.php'));
    const known = crypto.createHmac('sha256', key).update('ABCDE').digest('hex');
    const data = fs.readFileSync(file, 'utf8');
    assert.match(data, /captcha_hash\|s:64:"[0-9a-f]{64}"/);
    fs.writeFileSync(file, data.replace(/(captcha_hash\|s:64:")[0-9a-f]{64}/, `$1${known}`));

    // the form that shows the captcha is the one posted
    const token = /name="csrf_token" value="([^"]+)"/.exec(form.text)[1];
    assert.equal(outcome(await attempt(later, username, password, { captcha_answer: 'abcde' }, token)), 'index.php', 'after the captcha');
    assert.equal(await signedInAs(later), username);
  });

  test('the remembered sign-in\'s cookie is Secure exactly when the session cookie is', async (t) => {
    const config = path.join(app.dir, 'config.php');
    const original = fs.readFileSync(config, 'utf8');
    t.after(() => fs.writeFileSync(config, original));
    const withProxies = (list) => fs.writeFileSync(config,
      original.replace('\t$adminConfig = [\n', `\t$adminConfig = [\n\t\t'trustedProxies' => '${list}',\n`));

    const cases = [
      { what: 'HTTPS reported by a listed proxy', proxies: '10.0.0.9, 127.0.0.1', proto: 'https', secure: true },
      { what: 'HTTP through a listed proxy', proxies: '127.0.0.1', proto: 'http', secure: false },
      { what: 'a plain request', proxies: '127.0.0.1', proto: null, secure: false },
      { what: 'HTTPS claimed by an address that is no listed proxy', proxies: '10.0.0.9', proto: 'https', secure: false },
    ];
    for (const c of cases) {
      withProxies(c.proxies);
      const visitor = new HttpClient(app.url);
      const r = await signIn(visitor, app.setup.username, app.setup.password, { rememberMe: '1' },
        c.proto ? { 'x-forwarded-proto': c.proto } : {});
      assert.equal(outcome(r), 'index.php', c.what);
      const cookies = r.headers.getSetCookie().filter((line) => !/=deleted;|=;/.test(line));
      const remember = cookies.filter((line) => /^[^=]*_rememberme=/.test(line));
      const session = cookies.filter((line) => !/^[^=]*_rememberme=/.test(line));
      assert.equal(remember.length, 1, `${c.what}: the remembered sign-in's cookie in ${cookies.join(' | ')}`);
      assert.ok(session.length >= 1, `${c.what}: a new session cookie`);
      for (const line of [...remember, ...session])
        assert.equal(/;\s*secure(;|$)/i.test(line), c.secure, `${c.what}: ${line}`);
    }
  });

  test('lang.js.php starts no session for a guest and is private while it sets a cookie', async () => {
    const guest = await fetch(`${app.url}/lang.js.php?en1`);
    assert.equal(guest.status, 200);
    assert.match(await guest.text(), /Dravona\.Translate = \{/);
    assert.deepEqual(guest.headers.getSetCookie(), [], 'a guest gets no cookie');
    assert.match(guest.headers.get('cache-control'), /^public, max-age=604800$/);

    const sessionName = [...app.admin.cookies.keys()].find((k) => !k.endsWith('_rememberme'));
    const stale = await fetch(`${app.url}/lang.js.php?en1`, { headers: { cookie: `${sessionName}=${'a'.repeat(32)}` } });
    assert.equal(stale.status, 200);
    assert.ok(stale.headers.getSetCookie().length > 0, 'an unknown session gets a new one');
    assert.match(stale.headers.get('cache-control'), /^private, max-age=604800$/);

    const member = await app.admin.get('/lang.js.php?en1');
    assert.equal(member.status, 200);
    assert.match(member.headers.get('cache-control'), member.headers.getSetCookie().length ? /^private,/ : /^public,/);
  });

  test('a sign-in needs the token of the session\'s own form', async () => {
    const { username, password } = app.setup;
    const failuresKept = () => (sql("SHOW TABLES LIKE 'membership\\_signin\\_failures'", app.dbName).length
      ? Number(sql('SELECT COUNT(*) FROM `membership_signin_failures`', app.dbName)[0][0]) : 0);
    const failuresBefore = failuresKept();
    const form = new HttpClient(app.url);
    const token = await signInFormToken(form);
    const otherToken = await signInFormToken(new HttpClient(app.url));
    const cases = [
      { what: 'no token', client: form, token: undefined, outcome: FAILED },
      { what: 'an empty token', client: form, token: '', outcome: FAILED },
      { what: 'the token of another session', client: form, token: otherToken, outcome: FAILED },
      { what: 'a session that never showed the form', client: new HttpClient(app.url), token, outcome: FAILED },
      { what: 'the form\'s own token', client: form, token, outcome: 'index.php' },
    ];
    for (const c of cases) {
      const fields = { signIn: 'signIn', username, password };
      if (c.token !== undefined) fields.csrf_token = c.token;
      const r = await c.client.post('/owner-page.php', fields);
      assert.equal(r.status, 302, c.what);
      assert.equal(outcome(r), c.outcome, c.what);
      assert.equal(await signedInAs(c.client), c.outcome === FAILED ? 'guest' : username, c.what);
    }
    assert.equal(failuresKept(), failuresBefore, 'a sign-in without the token is no failed password');
  });

  test('a page of another site cannot sign a visitor in to an account of its choosing', async (t) => {
    sql("INSERT INTO `membership_groups` (`name`, `allowSignup`, `needsApproval`) VALUES ('Outsiders', 0, 0)", app.dbName);
    sql(`INSERT INTO \`membership_users\` (\`memberID\`, \`passMD5\`, \`signupDate\`, \`groupID\`, \`isBanned\`, \`isApproved\`)
      SELECT 'mallory', MD5('pw-mallory'), CURDATE(), \`groupID\`, 0, 1 FROM \`membership_groups\` WHERE \`name\` = 'Outsiders'`, app.dbName);

    // the other site: another host name on loopback, so another site to the browser
    const site = tempFolder('dravona-other-site-');
    t.after(() => site.remove());
    fs.writeFileSync(path.join(site.dir, 'forged.html'), `<!DOCTYPE html><html><body>
      <form id="forged" method="post" action="${app.url}/index.php">
        <input name="signIn" value="signIn"><input name="username" value="mallory"><input name="password" value="pw-mallory">
      </form>
      <script>document.getElementById('forged').submit();</script>
    </body></html>`);
    const other = await startPhpServer(site.dir);
    t.after(() => other.stop());
    const otherUrl = other.url.replace('127.0.0.1', 'localhost');

    const browser = await launchBrowser();
    t.after(() => browser.close());
    const page = await browser.context.newPage();
    const memberShown = async () => {
      await page.goto(`${app.url}/owner-page.php`);
      return page.locator('#member').textContent();
    };
    assert.equal(await memberShown(), 'guest', 'a visitor of the application, not signed in');

    // the other site's page posts the sign-in form at once; the browser lands on the application
    await Promise.all([
      page.waitForURL((u) => u.origin === app.url && u.pathname === '/index.php'),
      page.goto(`${otherUrl}/forged.html`),
    ]);
    assert.equal(await memberShown(), 'guest', 'the visitor is not signed in as the other site\'s account');

    // the application's own form signs in
    await page.goto(`${app.url}/index.php?signIn=1`);
    await page.fill('#username', 'mallory');
    await page.fill('#password', 'pw-mallory');
    await Promise.all([
      page.waitForURL((u) => u.pathname === '/index.php' && !u.searchParams.has('signIn')),
      page.click('#submit'),
    ]);
    assert.equal(new URL(page.url()).searchParams.get('loginFailed'), null, page.url());
    assert.equal(await memberShown(), 'mallory', 'the form of the application signs in');
  });

  test('updateDB.php asked for directly sends the visitor to index.php and runs nothing', async () => {
    const before = fs.readFileSync(path.join(app.dir, 'setup.md5'), 'utf8');
    const r = await new HttpClient(app.url).get('/updateDB.php');
    assert.equal(r.status, 302);
    assert.equal(r.location, 'index.php');
    assert.equal(r.text, '');
    assert.equal(fs.readFileSync(path.join(app.dir, 'setup.md5'), 'utf8'), before);
  });

  test('thumbnail.php makes thumbnails of stored pictures only, never of a thumbnail', async () => {
    const images = path.join(app.dir, 'images');
    const picture = (name) => execFileSync('php', ['-r', '$i = imagecreatetruecolor(80, 60); imagepng($i, $argv[1]);', path.join(images, name)]);
    picture('pic.png');
    picture('loose.png');
    sql("INSERT INTO `contacts` (`id`, `name`, `photo`) VALUES (1, 'Ann', 'pic.png')", app.dbName);
    const fallback = fs.readFileSync(path.join(app.dir, 'photo.gif'));

    const thumb = await fetch(`${app.url}/thumbnail.php?t=contacts&f=photo&v=tv&i=pic.png`);
    assert.equal(thumb.headers.get('content-type'), 'image/png');
    assert.ok(fs.existsSync(path.join(images, 'pic_tv.png')));

    const cases = [
      { who: 'a visitor', cookie: '', i: 'pic_tv.png', made: 'pic_tv_tv.png' },
      { who: 'the administrator', cookie: app.admin.cookieHeader(), i: 'pic_tv.png', made: 'pic_tv_tv.png' },
      { who: 'the administrator', cookie: app.admin.cookieHeader(), i: 'loose.png', made: 'loose_tv.png' },
    ];
    for (const c of cases) {
      const r = await fetch(`${app.url}/thumbnail.php?t=contacts&f=photo&v=tv&i=${c.i}`, { headers: { cookie: c.cookie } });
      assert.equal(r.headers.get('content-type'), 'image/gif', `${c.who}, ${c.i}`);
      assert.ok(Buffer.from(await r.arrayBuffer()).equals(fallback), `${c.who}, ${c.i}: the fallback picture`);
      assert.ok(!fs.existsSync(path.join(images, c.made)), `${c.who}, ${c.i}: no ${c.made}`);
    }
  });

  test('access tokens: setup made a signing key, tokens sign in, expired or altered ones do not', async () => {
    const keyOf = () => /'jwtSecret' => '([^']*)'/.exec(fs.readFileSync(path.join(app.dir, 'config.php'), 'utf8'))?.[1];
    const key = keyOf();
    assert.match(key ?? '', /^[0-9a-f]{64}$/, 'a key of 32 random bytes');

    const probe = async (query, client = app.admin) => JSON.parse((await client.get(`/token-probe.php?${query}`)).text);
    const check = async (token) => {
      const r = await fetch(`${app.url}/token-probe.php?check=1`, { headers: token ? { authorization: `Bearer ${token}` } : {} });
      return r.json();
    };
    const { token } = await probe('make=1');
    assert.equal(typeof token, 'string');
    assert.deepEqual(await check(token), { ok: true, user: app.setup.username });

    const [h, p, s] = token.split('.');
    const claims = JSON.parse(Buffer.from(p, 'base64url').toString());
    const forged = (c) => `${h}.${Buffer.from(JSON.stringify(c)).toString('base64url')}.${s}`;
    const cases = [
      { what: 'no token', token: null },
      { what: 'a later expiry', token: forged({ ...claims, exp: claims.exp + 3600 }) },
      { what: 'another member', token: forged({ ...claims, user: 'guest' }) },
      { what: 'an expired token', token: (await probe('make=expired')).token },
    ];
    for (const c of cases) assert.equal((await check(c.token)).ok, false, c.what);

    // saving the configuration keeps the key, whatever is offered
    assert.equal((await probe('save=offer')).saved, true);
    assert.equal(keyOf(), key);
    assert.deepEqual(await check((await probe('make=1')).token), { ok: true, user: app.setup.username });

    // a configuration without a key gets one when it is saved
    const config = path.join(app.dir, 'config.php');
    fs.writeFileSync(config, fs.readFileSync(config, 'utf8').replace(/\t\t'jwtSecret' => '[^']*',\n/, ''));
    assert.equal(keyOf(), undefined);
    assert.equal((await probe('save=1')).saved, true);
    assert.match(keyOf() ?? '', /^[0-9a-f]{64}$/);
    assert.notEqual(keyOf(), key);
  });
});

describe('an installed application that can draw no captcha (PHP without GD)', () => {
  let app;
  let ini;
  before(async () => {
    // PHP's own extensions but GD (and the other picture library)
    ini = tempFolder('dravona-no-gd-');
    const confD = '/etc/php/8.2/cli/conf.d';
    for (const f of fs.readdirSync(confD)) if (!/-(gd|imagick)\.ini$/.test(f)) fs.copyFileSync(path.join(confD, f), path.join(ini.dir, f));
    app = await installedCopy({ PHP_INI_SCAN_DIR: ini.dir });
    const config = path.join(app.dir, 'config.php');
    fs.writeFileSync(config, fs.readFileSync(config, 'utf8').replace('\t$adminConfig = [\n', "\t$adminConfig = [\n\t\t'trustedProxies' => '127.0.0.1',\n"));
  });
  after(async () => { await app?.close(); ini?.remove(); });

  test("strangers' failures slow the name down with growing waits, and never shut its owner out", async () => {
    const { username, password } = app.setup;
    assert.equal(execFileSync('php', ['-r', "echo function_exists('imagecreatetruecolor') ? 'GD' : 'no GD';"],
      { env: { ...process.env, PHP_INI_SCAN_DIR: ini.dir }, encoding: 'utf8' }), 'no GD');
    const attempt = async (address, pass) => {
      const client = new HttpClient(app.url);
      const r = await postSignIn(client, username, pass, { page: '/owner-page.php', headers: { 'x-forwarded-for': address } });
      assert.equal(r.status, 302);
      const to = new URL(r.location, app.url);
      if (to.searchParams.get('loginFailed') === '1') return { outcome: 'failed' };
      if (to.searchParams.has('signIn')) {
        const form = await client.get(`${to.pathname}${to.search}`);
        return { outcome: 'wait', seconds: Number(/please wait (\d+) seconds/.exec(form.text)?.[1]) };
      }
      return { outcome: to.pathname };
    };
    const counted = () => Number(sql('SELECT COUNT(*) FROM `membership_signin_failures`', app.dbName)[0][0]);
    const waitPasses = () => sql('UPDATE `membership_signin_failures` SET `failed_ts` = `failed_ts` - 60', app.dbName);
    // strangers at four addresses, four guesses each (below the bound of one address); past ten
    // failures of the name, each guess comes after the name's wait
    const guesses = [];
    for (let n = 0; n < 16; n++) {
      if (n >= 10) waitPasses();
      guesses.push((await attempt(`203.0.113.${1 + Math.floor(n / 4)}`, `guess ${n}`)).outcome);
    }
    assert.deepEqual(guesses, Array(16).fill('failed'));
    // the wait after sixteen holds up the owner's right password too, unchecked and uncounted
    const before = counted();
    const waited = await attempt('198.51.100.4', password);
    assert.equal(waited.outcome, 'wait');
    assert.ok(waited.seconds > 4 && waited.seconds <= 60, `a wait of ${waited.seconds} s`);
    assert.equal(counted(), before);
    // once it has passed the owner signs in: the name was slowed down, never shut
    waitPasses();
    assert.deepEqual(await attempt('198.51.100.4', password), { outcome: '/index.php' });
  });
});

describe('the example application', () => {
  let app;
  before(async () => {
    app = await installedApp('orders', { projectFile: exampleProject });
    assert.equal((await app.http.get('/index.php')).status, 200);
  });
  after(() => app?.close());

  test('include-only files asked for directly send the visitor on as updateDB.php does; no generated file fails', async () => {
    const guest = new HttpClient(app.server.url);
    const files = filesWithExtension(app.dir, '.php').map((f) => path.relative(app.dir, f))
      .filter((f) => !f.startsWith('resources/lib/')).sort();
    const includeOnly = [
      ...files.filter((f) => /^templates\/\w+-ajax-cache\.php$/.test(f)).map((f) => [f, '../index.php']),
      ['admin/incHeader.php', 'index.php'],
      ['updateDB.php', 'index.php'],
    ];
    assert.ok(includeOnly.some(([f]) => f === 'templates/orders-ajax-cache.php'), 'the example has lookup caches');
    for (const [file, location] of includeOnly) {
      const r = await guest.get(`/${file}`);
      assert.equal(r.status, 302, file);
      assert.equal(r.location, location, file);
      assert.equal(r.text, '', file);
    }
    for (const file of files) {
      const r = await guest.get(`/${file}`);
      assert.ok(r.status < 500, `${file} answers ${r.status}`);
      assert.doesNotMatch(r.text, /Fatal error|Uncaught /, file);
    }
  });

  test('a picture that carries PHP code behind any open tag is refused; bytes that only look like a tag are not', async () => {
    const png = execFileSync('php', ['-r', '$i = imagecreatetruecolor(40, 30); imagepng($i);']);
    const withTail = (tail) => Buffer.concat([png, Buffer.from(tail, 'latin1')]);
    const stored = () => fs.readdirSync(path.join(app.dir, 'images')).sort();
    const count = () => Number(sql('SELECT COUNT(*) FROM `projects`', app.dbName)[0][0]);
    const cases = [
      { what: 'an echo tag', bytes: withTail('<?= `id` ?>'), refused: true },
      { what: 'a short open tag and a blank', bytes: withTail('<? system($_GET["c"]); ?>'), refused: true },
      { what: 'a short open tag and no blank', bytes: withTail('<?system($_GET["c"]);'), refused: true },
      { what: 'a full open tag in capitals', bytes: withTail('<?PHP system($_GET["c"]);'), refused: true },
      { what: 'an echo tag beside a tag-like breaker', bytes: withTail('<?= `id` ?><?xpacket begin="" id="W"?>'), refused: true },
      { what: 'a plain picture', bytes: png, refused: false },
      { what: 'a metadata packet', bytes: withTail('<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?><x:xmpmeta/><?xpacket end="w"?>'), refused: false },
      { what: 'tag-like bytes of compressed data', bytes: withTail('\x00<?=\x01\x02\xff\x80<? \x9c\x03'), refused: false },
    ];
    let n = 0;
    for (const c of cases) {
      const before = { count: count(), files: stored() };
      const form = new FormData();
      const token = /name="csrf_token" value="([^"]+)"/.exec((await app.http.get('/projects_view.php?addNew_x=1')).text)[1];
      const code = `IMG${++n}`;
      for (const [k, v] of Object.entries({ csrf_token: token, insert_x: '1', code, title: c.what })) form.append(k, v);
      form.append('cover', new Blob([c.bytes]), 'picture.png');
      const response = await fetch(`${app.server.url}/projects_view.php`, {
        method: 'POST', body: form, headers: { cookie: app.http.cookieHeader() }, redirect: 'manual',
      });
      const location = response.headers.get('location') ?? '';
      const q = new URLSearchParams(location.slice(location.indexOf('?') + 1));
      if (c.refused) {
        assert.ok(q.has('record-added-error'), `${c.what}: ${location}`);
        assert.match(q.get('error_message') ?? '', /does not hold what its name says/, c.what);
        assert.deepEqual({ count: count(), files: stored() }, before, `${c.what}: nothing is stored`);
      } else {
        assert.ok(q.has('record-added-ok'), `${c.what}: ${location} ${q.get('error_message')}`);
        const [[cover]] = sql(`SELECT cover FROM projects WHERE code = '${code}'`, app.dbName);
        assert.ok(fs.readFileSync(path.join(app.dir, 'images', cover)).equals(c.bytes), `${c.what}: stored as sent`);
      }
    }
  });
});

describe('the form token of a browser that several people use in turn', () => {
  let app;
  const members = ['alice', 'bobby', 'carol', 'danny', 'erwin', 'fiona'];
  before(async () => {
    app = await installedCopy();
    // members written straight into the database, each with a password of its own
    sql("INSERT INTO `membership_groups` (`name`, `allowSignup`, `needsApproval`) VALUES ('Staff', 0, 0)", app.dbName);
    for (const m of members) {
      sql(`INSERT INTO \`membership_users\` (\`memberID\`, \`passMD5\`, \`email\`, \`signupDate\`, \`groupID\`, \`isBanned\`, \`isApproved\`)
        SELECT '${m}', MD5('pw-${m}'), '${m}@example.com', CURDATE(), \`groupID\`, 0, 1 FROM \`membership_groups\` WHERE \`name\` = 'Staff'`, app.dbName);
    }
  });
  after(() => app?.close());

  // Posts the sign-in form with `token`; true when it signed in.
  async function signInWith(client, member, token) {
    const r = await client.post('/index.php', { signIn: 'signIn', username: member, password: `pw-${member}`, csrf_token: token });
    assert.equal(r.status, 302, `sign-in of ${member}`);
    return !/loginFailed/.test(r.location);
  }
  const signedInAs = async (client) => /<span id="member">([^<]*)<\/span>/.exec((await client.get('/owner-page.php')).text)?.[1];
  // The token of the profile page that the signed-in member opens now.
  async function profileToken(client) {
    const r = await client.get('/membership_profile.php');
    assert.equal(r.status, 200, 'the profile page of a member');
    return /name="csrf_token" value="([0-9a-f]+)"/.exec(r.text)[1];
  }
  // Saves the member's profile with `token` (a real form of the application): 'saved', or 'refused'
  // with the application's answer to a stale form, which leaves the stored address as it was.
  async function saveProfile(client, member, token) {
    const email = `${member}.${crypto.randomBytes(4).toString('hex')}@example.com`;
    const before = sql(`SELECT \`email\` FROM \`membership_users\` WHERE \`memberID\` = '${member}'`, app.dbName)[0][0];
    const r = await client.post('/membership_profile.php', { action: 'saveProfile', email, csrf_token: token });
    const after = sql(`SELECT \`email\` FROM \`membership_users\` WHERE \`memberID\` = '${member}'`, app.dbName)[0][0];
    if (r.status === 200 && r.text.trim() === '' && after === email) return 'saved';
    assert.equal(r.status, 403, `a refused save: ${r.text.slice(0, 500)}`);
    assert.match(r.text, /Something went wrong with this page\. Please go back and retry\./);
    assert.doesNotMatch(r.text, /Fatal error|Warning:|Notice:|Deprecated:/);
    assert.equal(after, before, 'a refused save changes nothing');
    return 'refused';
  }

  test('a token given out before a sign-in, a sign-out or another member\'s sign-in passes no check after it', async () => {
    const browser = new HttpClient(app.url);
    const tokens = {};
    tokens.guest = await signInFormToken(browser);
    assert.equal(await signInWith(browser, 'alice', tokens.guest), true);
    tokens.alice = await profileToken(browser);

    // alice signs out with her page's sign-out form; the next guest of the browser signs in as bobby
    const out = await browser.post('/index.php', { signOut: '1', csrf_token: tokens.alice });
    assert.equal(out.status, 302);
    assert.equal(await signedInAs(browser), 'guest', 'alice signed out');
    tokens.signedOut = await signInFormToken(browser);
    assert.equal(await signInWith(browser, 'bobby', tokens.signedOut), true);
    tokens.bobby = await profileToken(browser);

    // and alice signs in again over bobby's sign-in, without signing him out
    assert.equal(await signInWith(browser, 'alice', tokens.bobby), true);
    tokens.aliceAgain = await profileToken(browser);

    assert.equal(new Set(Object.values(tokens)).size, Object.keys(tokens).length, `every change gives a new token: ${JSON.stringify(tokens)}`);
    const cases = [
      ['the guest\'s token from before the first sign-in', tokens.guest, 'refused'],
      ['alice\'s token from her earlier sign-in', tokens.alice, 'refused'],
      ['the token of the guest after the sign-out', tokens.signedOut, 'refused'],
      ['bobby\'s token', tokens.bobby, 'refused'],
      ['the token of the page opened now', tokens.aliceAgain, 'saved'],
    ];
    for (const [what, token, outcome] of cases) assert.equal(await saveProfile(browser, 'alice', token), outcome, what);

    // a sign-out form drawn for bobby signs nobody out now: the page asks again, with alice's token
    const stale = await browser.post('/index.php', { signOut: '1', csrf_token: tokens.bobby });
    assert.equal(stale.status, 200);
    assert.match(stale.text, /id="sign-out-confirm"/);
    assert.equal(/name="csrf_token" value="([0-9a-f]+)"/.exec(stale.text)?.[1], tokens.aliceAgain);
    assert.equal(await signedInAs(browser), 'alice');
  });

  test('a sign-in that ends by itself (member banned, deleted, password changed) leaves no token that passes', async () => {
    const endings = [
      ['banned', 'carol', "UPDATE `membership_users` SET `isBanned` = 1 WHERE `memberID` = 'carol'"],
      ['deleted', 'danny', "DELETE FROM `membership_users` WHERE `memberID` = 'danny'"],
      ['password changed elsewhere', 'erwin', "UPDATE `membership_users` SET `passMD5` = MD5('another-pw') WHERE `memberID` = 'erwin'"],
    ];
    for (const [what, member, statement] of endings) {
      const browser = new HttpClient(app.url);
      assert.equal(await signInWith(browser, member, await signInFormToken(browser)), true, what);
      const old = await profileToken(browser);
      sql(statement, app.dbName);
      assert.equal(await signedInAs(browser), 'guest', `${what}: the session goes on as a guest's`);
      // the next person at the browser: the old member's token signs nobody in, the form's own does
      assert.equal(await signInWith(browser, 'fiona', old), false, `${what}: the ended member's token`);
      const fresh = await signInFormToken(browser);
      assert.notEqual(fresh, old, what);
      assert.equal(await signInWith(browser, 'fiona', fresh), true, `${what}: the page's own token`);
      assert.equal(await saveProfile(browser, 'fiona', old), 'refused', `${what}: the ended member's token after the sign-in`);
      assert.equal(await saveProfile(browser, 'fiona', await profileToken(browser)), 'saved', what);
    }
  });

  test('a remembered sign-in that takes over a guest\'s session gives it a new token', async () => {
    const remembered = new HttpClient(app.url);
    const r = await postSignIn(remembered, 'alice', 'pw-alice', { extra: { rememberMe: '1' } });
    assert.doesNotMatch(r.location, /loginFailed/);
    const cookie = [...remembered.cookies].find(([k, v]) => k.endsWith('_rememberme') && v !== '' && v !== 'deleted');
    assert.ok(cookie, 'the browser holds a remembered sign-in');

    // a guest's session with a token (the browser's own, or one planted), then the remembered sign-in
    const browser = new HttpClient(app.url);
    const guestToken = await signInFormToken(browser);
    browser.cookies.set(...cookie);
    assert.equal(await signedInAs(browser), 'alice', 'the remembered sign-in took over');
    assert.equal(await saveProfile(browser, 'alice', guestToken), 'refused', 'the guest\'s token');
    assert.equal(await saveProfile(browser, 'alice', await profileToken(browser)), 'saved', 'the page\'s token');
  });
});

describe('two installations of one project on one host, at different ports', () => {
  // A browser sends a host's cookies to every port of it: the two installations must keep apart
  // what each one sets, though the project (and so the application's name) is the same.
  let first;
  let second;
  before(async () => {
    [first, second] = await Promise.all([installedCopy(), installedCopy()]);
    sql("INSERT INTO `membership_groups` (`name`, `allowSignup`, `needsApproval`) VALUES ('Staff', 0, 0)", first.dbName);
    sql(`INSERT INTO \`membership_users\` (\`memberID\`, \`passMD5\`, \`signupDate\`, \`groupID\`, \`isBanned\`, \`isApproved\`)
      SELECT 'alice', MD5('pw-alice-1'), CURDATE(), \`groupID\`, 0, 1 FROM \`membership_groups\` WHERE \`name\` = 'Staff'`, first.dbName);
  });
  after(async () => { await first?.close(); await second?.close(); });

  test('a sign-in to one, remembered or not, neither signs in to the other nor ends the other\'s', async (t) => {
    assert.equal(new URL(first.url).hostname, new URL(second.url).hostname);
    assert.notEqual(new URL(first.url).port, new URL(second.url).port);

    const browser = await launchBrowser();
    t.after(() => browser.close());
    const page = await browser.context.newPage();
    const memberShown = async (app) => {
      await page.goto(`${app.url}/owner-page.php`);
      return page.locator('#member').textContent();
    };
    const signIn = async (app, username, password) => {
      await page.goto(`${app.url}/index.php?signIn=1`);
      await page.fill('#username', username);
      await page.fill('#password', password);
      await page.check('#rememberMe');
      await Promise.all([
        page.waitForURL((u) => u.origin === app.url && u.pathname === '/index.php' && !u.searchParams.has('signIn')),
        page.click('#submit'),
      ]);
      assert.equal(new URL(page.url()).searchParams.get('loginFailed'), null, `${username} signs in to ${app.url}`);
    };

    await signIn(first, 'alice', 'pw-alice-1');
    assert.equal(await memberShown(first), 'alice');
    assert.equal(await memberShown(second), 'guest', 'a member of the first is nobody in the second');
    assert.equal(await memberShown(first), 'alice', 'a visit to the second ends no sign-in to the first');

    await signIn(second, second.setup.username, second.setup.password);
    assert.equal(await memberShown(second), second.setup.username);
    assert.equal(await memberShown(first), 'alice', 'a sign-in to the second ends no sign-in to the first');
    assert.equal(await memberShown(second), second.setup.username);

    // the sessions end (the browser is closed and opened again): each installation's remembered
    // sign-in brings its own member back
    const remembered = (await browser.context.cookies()).filter((c) => c.name.endsWith('_rememberme') && c.value !== '');
    assert.equal(remembered.length, 2, JSON.stringify(remembered));
    await browser.context.clearCookies();
    await browser.context.addCookies(remembered);
    assert.equal(await memberShown(first), 'alice', 'the first remembers its member');
    assert.equal(await memberShown(second), second.setup.username, 'the second remembers its member');
    assert.equal(await memberShown(first), 'alice');
  });
});
