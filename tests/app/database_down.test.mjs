// An installed application whose database server goes away and comes back: pages answer 503 with a
// plain message in the application's language that names nothing of the installation, and the
// application works again, sessions and all, once the server is back. The test runs a MariaDB server
// of its own (tests/support/mariadb-start), since it stops it; PHP's built-in server and Chromium.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  HttpClient, generateApp, launchBrowser, postSignIn, setupFormToken, source, startPhpServer, tempFolder,
} from './support/app.mjs';

const support = path.join(source, 'tests/support');

let state; // the folder of the test's own database server
let db; // its address and credentials
let app; // the generated application
let server;
let admin; // HttpClient signed in as the administrator
const dbName = 'dravona_down';
const password = 'S3cret pass!x';

function startDatabase() {
  execFileSync(path.join(support, 'mariadb-start'), [state.dir], { stdio: ['ignore', 'ignore', 'pipe'] });
  const env = Object.fromEntries(fs.readFileSync(path.join(state.dir, 'env'), 'utf8').split('\n')
    .map((line) => /^export (\w+)=(.*)$/.exec(line)).filter(Boolean).map((m) => [m[1], m[2]]));
  return {
    host: env.DRAVONA_TEST_DB_HOST, port: env.DRAVONA_TEST_DB_PORT, user: env.DRAVONA_TEST_DB_USER, password: env.DRAVONA_TEST_DB_PASS,
  };
}
const stopDatabase = () => execFileSync(path.join(support, 'mariadb-stop'), ['--keep-data', state.dir]);

// The owner's bootstrap file: the setup captcha off, and the default language when given.
function bootstrap(language) {
  fs.writeFileSync(path.join(app.dir, 'hooks/__bootstrap.php'), "<?php\n\tdefine('FORCE_SETUP_CAPTCHA', false);\n" +
    (language ? `\tdefine('DEFAULT_LANGUAGE', '${language}');\n` : ''));
}

before(async () => {
  state = tempFolder('dravona-down-db-');
  db = startDatabase();
  app = await generateApp('setup-app');
  fs.mkdirSync(path.join(app.dir, 'hooks'), { recursive: true });
  bootstrap();
  // a language pack that has the text, and one that lacks it
  const packs = {
    de: "'language' => 'Deutsch', 'no db connection' => 'Keine Verbindung zur Datenbank.'",
    fr: "'language' => 'Français'",
  };
  for (const [code, texts] of Object.entries(packs)) {
    fs.mkdirSync(path.join(app.dir, 'language', code), { recursive: true });
    fs.writeFileSync(path.join(app.dir, 'language', code, 'language.php'), `<?php\n\t$Translation = [${texts}];\n`);
  }
  server = await startPhpServer(app.dir);

  admin = new HttpClient(server.url);
  const csrf_token = await setupFormToken(admin);
  const r = await admin.post('/setup.php', {
    db_server: db.host, db_username: db.user, db_password: db.password, db_port: db.port, db_name: dbName,
    username: 'admin', email: 'admin@example.com', password, confirmPassword: password, submit: 'submit', csrf_token,
  });
  if (r.status !== 200 || !/\?finish=1/.test(r.text)) throw new Error(`setup did not complete (${r.status}): ${r.text.slice(0, 2000)}`);
  assert.equal((await admin.get('/admin/pageHome.php')).status, 200);
});

after(async () => {
  await server?.stop();
  app?.remove();
  if (state) {
    execFileSync(path.join(support, 'mariadb-stop'), [state.dir]);
    state.remove();
  }
});

const ENGLISH = "Couldn't establish a database connection.";
const MARK = 'probe-7c41e9';

test('without its database the application answers 503 with a plain message, then recovers by itself', async (t) => {
  const guest = new HttpClient(server.url);
  assert.equal((await guest.get('/index.php')).status, 200);
  const signInToken = await (async () => {
    const form = await guest.get('/index.php?signIn=1');
    return /name="csrf_token" value="([^"]+)"/.exec(form.text)[1];
  })();

  stopDatabase();
  let stopped = true;
  t.after(() => { if (stopped) startDatabase(); });

  const requests = [
    ['a guest', guest, 'GET', `/index.php?${MARK}=1`],
    ['a guest', guest, 'GET', `/index.php?signIn=1&${MARK}=1`],
    ['a guest', guest, 'GET', `/contacts_view.php?SelectedID=1&${MARK}=1`],
    ['a guest', guest, 'GET', `/lang.js.php?${MARK}=1`],
    ['a guest', guest, 'GET', `/ajax_combo.php?t=contacts&f=name&${MARK}=1`],
    ['a guest', guest, 'GET', `/admin/pageHome.php?${MARK}=1`],
    ['a guest', guest, 'POST', `/index.php?${MARK}=1`, { signIn: 'signIn', username: 'admin', password, csrf_token: signInToken }],
    ['the administrator', admin, 'GET', `/index.php?${MARK}=1`],
    ['the administrator', admin, 'GET', `/contacts_view.php?addNew_x=1&${MARK}=1`],
    ['the administrator', admin, 'GET', `/admin/pageHome.php?${MARK}=1`],
  ];
  const secrets = [app.dir, MARK, db.password, db.user, dbName, `:${db.port}`];
  for (const [who, client, method, url, form] of requests) {
    const what = `${who}: ${method} ${url}`;
    const r = method === 'GET' ? await client.get(url) : await client.post(url, form);
    assert.equal(r.status, 503, `${what}\n${r.text.slice(0, 500)}`);
    assert.equal(r.location, null, what);
    assert.match(r.headers.get('cache-control') ?? '', /no-store/, what);
    assert.match(r.text, new RegExp(`<p id="database-unavailable">${ENGLISH}</p>`), what);
    for (const secret of secrets) assert.ok(!r.text.includes(secret), `${what}: the page names ${secret}`);
  }

  // a browser shows the message, not a loop of redirects
  const browser = await launchBrowser();
  t.after(() => browser.close());
  const page = await browser.context.newPage();
  const response = await page.goto(`${server.url}/index.php`);
  assert.equal(response.status(), 503);
  assert.equal(await page.locator('#database-unavailable').textContent(), ENGLISH);

  // the text of the application's default language where its pack has it, English where not
  t.after(() => bootstrap());
  for (const [language, text] of [['de', 'Keine Verbindung zur Datenbank.'], ['fr', ENGLISH]]) {
    bootstrap(language);
    const r = await new HttpClient(server.url).get('/index.php');
    assert.equal(r.status, 503, language);
    assert.match(r.text, new RegExp(`<p id="database-unavailable">${text}</p>`), language);
  }
  bootstrap();

  startDatabase();
  stopped = false;
  assert.equal((await guest.get('/index.php')).status, 200, 'the guest\'s page is back');
  const adminPage = await admin.get('/admin/pageHome.php');
  assert.equal(adminPage.status, 200, 'the administrator is still signed in');
  const fresh = new HttpClient(server.url);
  const signIn = await postSignIn(fresh, 'admin', password);
  assert.equal(signIn.status, 302);
  assert.doesNotMatch(signIn.location ?? '', /loginFailed/);
  const back = await page.goto(`${server.url}/index.php`);
  assert.equal(back.status(), 200);
});
