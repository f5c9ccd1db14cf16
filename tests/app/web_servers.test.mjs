// The installed example application under real web servers, as deployed from the README: Apache 2.4
// with mod_php (its .htaccess files, or its own <Directory> rules where AllowOverride is None),
// nginx with php-fpm and Debian's fastcgi_params, and PHP's built-in server through the router that
// applies the .htaccess rules there. Nothing a member uploads runs script on the
// application's address, nothing put into the upload folder runs, and an application behind a
// server that passes the host without its port still builds its own address with the port.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  HttpClient, completeSetup as setupAs, dbConfig, fixtures, launchBrowser, newDatabaseName, postSignIn, setupFormToken, sql, startPhpServer,
  tempFolder,
} from './support/app.mjs';
import { exampleProject } from './support/datalist-app.mjs';
import { admin, completeSetup, disableSetupCaptcha, generateProject } from './support/server-library.mjs';
import { openToServer, readmeBlock, startApache, startNginx } from './support/web-servers.mjs';

const png = () => execFileSync('php', ['-r', '$i = imagecreatetruecolor(20, 20); imagefill($i, 0, 0, imagecolorallocate($i, 200, 50, 50)); imagepng($i);']);

let work;
let appDir;
let apache;
let http;
// PHP's built-in server on the same application, and an administrator's session there
let php;
let phpHttp;
const databases = [];

before(async () => {
  work = tempFolder('dravona-web-servers-');
  appDir = path.join(work.dir, 'www', 'shop');
  await generateProject(exampleProject, appDir);
  disableSetupCaptcha(appDir);
  // the upload folder as a fresh copy leaves it: no rules of its own yet
  fs.rmSync(path.join(appDir, 'images/.htaccess'), { force: true });
  apache = await startApache(appDir);
  http = new HttpClient(apache.appUrl);
  const dbName = await completeSetup(http);
  databases.push(dbName);
  assert.equal((await http.get('/lang.js.php')).status, 200); // membership tables set up
  php = await startPhpServer(appDir);
  phpHttp = new HttpClient(php.url);
  const signIn = await postSignIn(phpHttp, admin.username, admin.password);
  assert.equal(signIn.status, 302, signIn.text.slice(0, 500));
  assert.doesNotMatch(signIn.location ?? '', /loginFailed/);
});
after(async () => {
  await php?.stop();
  await apache?.stop();
  for (const db of databases) sql(`DROP DATABASE IF EXISTS \`${db}\``);
  work?.remove();
});

test('two installations on one server, each with its own database and the same administrator name: a session is good only where it was made', async () => {
  // a second copy of the application beside the first, set up with another password
  const upDir = path.join(path.dirname(appDir), 'up');
  await generateProject(exampleProject, upDir);
  disableSetupCaptcha(upDir);
  openToServer(upDir);
  const up = new HttpClient(`${apache.url}/up`);
  const { dbName } = await setupAs(up, { username: admin.username, password: 'Another pass!7' });
  databases.push(dbName);
  const signedIn = new RegExp(`<strong class="username">${admin.username}</strong>`);
  assert.match((await up.get('/index.php')).text, signedIn, 'signed in at the second installation');
  assert.match((await http.get('/index.php')).text, signedIn, 'and at the first');

  // the session cookie goes to its own folder only
  for (const [folder, base] of [['/shop/', apache.appUrl], ['/up/', `${apache.url}/up`]]) {
    const r = await fetch(`${base}/index.php?signIn=1`);
    await r.text();
    const cookies = r.headers.getSetCookie();
    assert.ok(cookies.length, folder);
    for (const c of cookies) assert.match(c, new RegExp(`; path=${folder.replaceAll('/', '\\/')}(;|$)`, 'i'), c);
  }

  // the first installation's cookie sent to the second (as a client that ignores the path would):
  // a guest there, its admin pages refused, and the first installation's session untouched
  const stray = new HttpClient(`${apache.url}/up`);
  stray.cookies = new Map(http.cookies);
  const home = await stray.get('/index.php');
  assert.equal(home.status, 200);
  assert.doesNotMatch(home.text, /<strong class="username">/);
  assert.match(home.text, /id="username"/, 'the sign-in form');
  for (const p of ['/admin/pageHome.php', '/admin/pageViewMembers.php']) {
    const r = await stray.get(p);
    assert.equal(r.status, 302, p);
    assert.match(r.location ?? '', /(^|\/up\/)index\.php(\?|$)/, p);
  }
  assert.equal((await http.get('/admin/pageHome.php')).status, 200, 'the first installation keeps its session');
  assert.match((await http.get('/index.php')).text, signedIn);
  // and the other way round
  const back = new HttpClient(apache.appUrl);
  back.cookies = new Map(up.cookies);
  assert.doesNotMatch((await back.get('/index.php')).text, /<strong class="username">/);
  assert.equal((await back.get('/admin/pageHome.php')).status, 302);
  assert.equal((await up.get('/admin/pageHome.php')).status, 200);
});

// An owner who takes the web server's right to read config.php away (a chmod 600 by another user, a
// restore under another owner) makes the application stop with a word of why: the setup wizard does
// not open for whoever comes, and config.php stays as it was.
test('a config.php that the web server may not read stops every page, and the setup wizard does not open over it', async () => {
  const lockedDir = path.join(path.dirname(appDir), 'locked');
  await generateProject(exampleProject, lockedDir);
  disableSetupCaptcha(lockedDir);
  openToServer(lockedDir);
  const owner = new HttpClient(`${apache.url}/locked`);
  const { dbName } = await setupAs(owner, { username: admin.username, password: 'Locked pass!7' });
  databases.push(dbName);
  const config = path.join(lockedDir, 'config.php');
  const saved = fs.readFileSync(config);
  // the workers run as www-data when the tests run as root, else as the tests' own user
  if (process.getuid() === 0) fs.chownSync(config, 0, 0);
  fs.chmodSync(config, process.getuid() === 0 ? 0o600 : 0o000);
  try {
    const visitor = new HttpClient(`${apache.url}/locked`);
    const requests = [
      ['GET', '/index.php'], ['GET', '/admin/pageHome.php'], ['GET', '/setup.php'], ['GET', '/setup.php?show-form=1'],
      ['GET', '/setup.php?finish=1'], ['POST', '/setup.php?test=1'], ['POST', '/setup.php'],
    ];
    const form = {
      db_server: '127.0.0.1', db_username: 'intruder', db_password: 'x', db_name: `${dbName}_intruder`, username: 'intruder',
      email: 'intruder@example.com', password: 'Intruder pass!9', confirmPassword: 'Intruder pass!9', submit: 'submit',
    };
    const answers = [];
    for (const [method, p] of requests) {
      const r = method === 'GET' ? await visitor.get(p) : await visitor.post(p, form);
      answers.push([method, p, r.status, /config\.php of this application is there, but the web server may not read it/.test(r.text),
        /id="login-form"|id="intro1"/.test(r.text)]);
    }
    assert.deepEqual(answers, requests.map(([method, p]) => [method, p, 503, true, false]));
    assert.ok(fs.readFileSync(config).equals(saved), 'config.php is as it was');
    assert.ok(!fs.readdirSync(lockedDir).some((f) => /^config\.(bak|tmp-)/.test(f)), 'and nothing was written beside it');
  } finally {
    fs.chmodSync(config, 0o666);
  }
  // readable again, the application is back with its administrator
  assert.match((await owner.get('/index.php')).text, new RegExp(`<strong class="username">${admin.username}</strong>`));
});

// A multipart post of the record form of projects, with the form's token.
async function insertProject(client, fields, files) {
  const page = await client.get('/projects_view.php?addNew_x=1');
  const token = /name="csrf_token" value="([^"]+)"/.exec(page.text)?.[1];
  assert.ok(token, `the form carries a token (${page.status})`);
  const form = new FormData();
  form.append('csrf_token', token);
  form.append('insert_x', '1');
  for (const [k, v] of Object.entries(fields)) form.append(k, v);
  for (const [k, [name, bytes]] of Object.entries(files)) form.append(k, new Blob([bytes]), name);
  const response = await fetch(client.baseUrl + '/projects_view.php', { method: 'POST', body: form, headers: { cookie: client.cookieHeader() }, redirect: 'manual' });
  await response.text();
  return { status: response.status, location: response.headers.get('location') ?? '' };
}

const storedFile = (dbName, code, field) => sql(`SELECT IFNULL(${field}, '') FROM projects WHERE code='${code}'`, dbName)[0]?.[0];

// What a script in an uploaded file does when it runs: it tells the page's console.
const RAN = 'uploaded-script-ran';
const uploads = [
  { kind: 'HTML page', field: 'brief', name: 'page.html', body: `<html><body><script>console.log('${RAN}')</script><img src=x onerror="console.log('${RAN}')"></body></html>` },
  { kind: 'XML with an XHTML script', field: 'brief', name: 'data.xml', body: `<?xml version="1.0"?><doc><x:script xmlns:x="http://www.w3.org/1999/xhtml">console.log('${RAN}')</x:script></doc>` },
  { kind: 'text that looks like HTML', field: 'brief', name: 'notes.txt', body: `<html><script>console.log('${RAN}')</script></html>` },
  { kind: 'plain SVG picture', field: 'brief', name: 'plain.svg', body: '<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><rect width="20" height="20" fill="red"/></svg>' },
  { kind: 'PNG picture', field: 'cover', name: 'pic.png', body: null, picture: true },
];
// SVG pictures that carry script are refused by the form: nothing is stored
const refusedSvgs = [
  ['prefixed script element', `<svg xmlns="http://www.w3.org/2000/svg"><x:script xmlns:x="http://www.w3.org/2000/svg">console.log('${RAN}')</x:script></svg>`],
  ['XHTML script element', `<svg xmlns="http://www.w3.org/2000/svg"><h:script xmlns:h="http://www.w3.org/1999/xhtml">console.log('${RAN}')</h:script></svg>`],
  ['event attribute spelt with a character reference', `<svg xmlns="http://www.w3.org/2000/svg" &#x6f;nload="console.log('${RAN}')"/>`],
  ['javascript: link', `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"><a xlink:href="java&#x73;cript:console.log('${RAN}')"><rect width="9" height="9"/></a></svg>`],
  ['foreignObject', `<svg xmlns="http://www.w3.org/2000/svg"><foreignObject><iframe xmlns="http://www.w3.org/1999/xhtml" srcdoc="&lt;script&gt;console.log('${RAN}')&lt;/script&gt;"/></foreignObject></svg>`],
  ['entity that spells a script, in UTF-16', Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(
    `<!DOCTYPE svg [<!ENTITY x "<script>console.log('${RAN}')</script>">]><svg xmlns="http://www.w3.org/2000/svg">&x;</svg>`, 'utf16le')])],
];

// Opens `url` in the browser and returns what ran: the console's lines and whether the answer was
// taken as a download. A download ends the navigation; a page shown has run its scripts by its load.
async function openInBrowser(context, url) {
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  let downloaded = false;
  const download = page.waitForEvent('download').then((d) => { downloaded = true; return d.cancel(); }).catch(() => {});
  try {
    await page.goto(url, { waitUntil: 'load' });
  } catch (e) {
    if (!/Download is starting|net::ERR_ABORTED/.test(e.message)) throw e;
    await download;
  }
  await page.close();
  return { lines, downloaded };
}

// An application folder that the web server may not write: the wizard makes the database and its
// tables, and shows the text of config.php for the owner to put there by hand. With that file in
// place the installation is complete, though nobody has signed in yet: the first visitor's page makes
// the membership tables and the administrator, who then signs in.
test('a folder that the web server may not write: the wizard shows config.php, and with that file put there by hand the administrator signs in', async () => {
  const readOnlyDir = path.join(path.dirname(appDir), 'readonly');
  await generateProject(exampleProject, readOnlyDir);
  disableSetupCaptcha(readOnlyDir);
  openToServer(readOnlyDir);
  fs.chmodSync(readOnlyDir, 0o555);
  const dbName = newDatabaseName();
  databases.push(dbName);
  const password = 'Handmade pass!3';
  const wizard = new HttpClient(`${apache.url}/readonly`);
  const r = await wizard.post('/setup.php', {
    db_server: dbConfig.host, db_username: dbConfig.user, db_password: dbConfig.password, db_port: String(dbConfig.port),
    db_name: dbName, username: 'owner', email: 'owner@example.com', password, confirmPassword: password,
    submit: 'submit', csrf_token: await setupFormToken(wizard),
  });
  assert.match(r.text, /Unable to write to config file/, r.text.slice(0, 2000));
  assert.equal(fs.existsSync(path.join(readOnlyDir, 'config.php')), false);
  const entities = { '&lt;': '<', '&gt;': '>', '&quot;': '"', '&#039;': "'", '&amp;': '&' };
  const text = /<pre[^>]*>([\s\S]*?)<\/pre>/.exec(r.text)?.[1]?.replace(/&(lt|gt|quot|#039|amp);/g, (e) => entities[e]);
  assert.match(text ?? '', /^<\?php/, 'the page shows the configuration');

  // the owner puts the file there (by FTP, say), as the wizard tells
  fs.chmodSync(readOnlyDir, 0o755);
  fs.writeFileSync(path.join(readOnlyDir, 'config.php'), text, { mode: 0o644 });
  fs.chmodSync(readOnlyDir, 0o555);
  try {
    const visitor = new HttpClient(`${apache.url}/readonly`);
    const home = await visitor.get('/index.php');
    assert.equal(home.status, 200);
    assert.doesNotMatch(home.text, /doesn.t exist/);
    const signIn = await postSignIn(visitor, 'owner', password);
    assert.equal(signIn.status, 302, signIn.text.slice(0, 500));
    assert.doesNotMatch(signIn.location ?? '', /loginFailed/);
    assert.equal((await visitor.get('/admin/pageHome.php')).status, 200, 'the administrator reaches the administration area');
  } finally {
    fs.chmodSync(readOnlyDir, 0o755);
  }
});

test('setup protects the upload folder at once: a script put there does not run', async () => {
  const rules = fs.readFileSync(path.join(appDir, 'images/.htaccess'), 'utf8');
  assert.match(rules, /Require all denied/);
  assert.match(rules, /ForceType application\/octet-stream/);
  for (const name of ['probe.php', 'probe.phtml']) fs.writeFileSync(path.join(appDir, 'images', name), "<?php echo 'probe ' . 'ran';");
  for (const name of ['probe.php', 'probe.phtml']) {
    const r = await fetch(`${apache.appUrl}/images/${name}`);
    assert.equal(r.status, 403, name);
    assert.doesNotMatch(await r.text(), /probe ran/);
  }
  for (const name of ['probe.php', 'probe.phtml']) fs.rmSync(path.join(appDir, 'images', name));
});

test("uploaded files of every kind open under Apache and PHP's server without running script; SVG with script is refused", async () => {
  const dbName = databases[0];
  const servers = [
    { name: 'Apache', tag: 'A', url: apache.appUrl, client: http },
    { name: "PHP's server", tag: 'P', url: php.url, client: phpHttp },
  ];
  let n = 0;
  for (const server of servers) {
    // a browser of its own for each: cookies of one host are shared by its ports
    const browser = await launchBrowser();
    try {
      const context = browser.context;
      await context.addCookies([...server.client.cookies].map(([name, value]) => ({ name, value, domain: '127.0.0.1', path: '/' })));
      for (const u of uploads) {
        const what = `${server.name}, ${u.kind}`;
        const code = `${server.tag}U${++n}`;
        const r = await insertProject(server.client, { code, title: u.kind }, { [u.field]: [u.name, u.picture ? png() : Buffer.from(u.body)] });
        assert.equal(r.status, 302, what);
        assert.doesNotMatch(r.location, /error/, `${what}: ${r.location}`);
        const stored = storedFile(dbName, code, u.field);
        assert.ok(stored && fs.existsSync(path.join(appDir, 'images', stored)), `${what} is stored: ${stored}`);

        // its address in the upload folder, as the administrator's browser would open it
        const url = `${server.url}/images/${stored}`;
        const head = await fetch(url);
        await head.arrayBuffer();
        assert.equal(head.status, 200, what);
        assert.equal(head.headers.get('x-content-type-options'), 'nosniff', what);
        assert.match(head.headers.get('content-security-policy') ?? '', /\bsandbox\b/, what);
        if (u.picture) {
          assert.equal(head.headers.get('content-type'), 'image/png', what);
          assert.equal(head.headers.get('content-disposition'), null, `${what}: a picture is shown`);
        } else {
          assert.equal(head.headers.get('content-type'), 'application/octet-stream', what);
          assert.equal(head.headers.get('content-disposition'), 'attachment', what);
        }
        const opened = await openInBrowser(context, url);
        assert.deepEqual(opened.lines.filter((l) => l.includes(RAN)), [], `${what}: no script ran`);
        assert.equal(opened.downloaded, !u.picture, `${what}: ${u.picture ? 'shown' : 'downloaded'}`);
      }

      const before = fs.readdirSync(path.join(appDir, 'images')).sort();
      for (const [kind, body] of refusedSvgs) {
        const what = `${server.name}, ${kind}`;
        const code = `${server.tag}S${++n}`;
        const r = await insertProject(server.client, { code, title: kind }, { brief: ['picture.svg', Buffer.isBuffer(body) ? body : Buffer.from(body)] });
        assert.equal(r.status, 302, what);
        const back = new URLSearchParams(r.location.slice(r.location.indexOf('?') + 1));
        assert.ok(back.has('record-added-error'), `${what}: ${r.location}`);
        assert.match(back.get('error_message') ?? '', /does not hold what its name says/, what);
        assert.equal(storedFile(dbName, code, 'brief'), undefined, `${what}: no record`);
      }
      assert.deepEqual(fs.readdirSync(path.join(appDir, 'images')).sort(), before, `${server.name}: no refused picture is stored`);
    } finally {
      await browser.close();
    }
  }
});

test("a change of the upload folder in the admin settings writes its rules, and PHP's server follows it", async () => {
  // the form's own fields, as the browser would send them
  const drawnForm = async () => {
    const page = await http.get('/admin/pageSettings.php');
    const token = /name="csrf_token" value="([^"]+)"/.exec(page.text)?.[1];
    assert.ok(token);
    const form = { csrf_token: token };
    for (const m of page.text.matchAll(/<input[^>]*\bname="([^"]+)"[^>]*>/g)) {
      const tag = m[0];
      if (/type="(checkbox|radio)"/.test(tag) && !/\bchecked\b/.test(tag)) continue;
      form[m[1]] = /\bvalue="([^"]*)"/.exec(tag)?.[1]?.replace(/&quot;/g, '"').replace(/&#0?39;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&') ?? '';
    }
    for (const m of page.text.matchAll(/<textarea[^>]*\bname="([^"]+)"[^>]*>([\s\S]*?)<\/textarea>/g)) form[m[1]] = m[2].replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&amp;/g, '&');
    for (const m of page.text.matchAll(/<select[^>]*\bname="([^"]+)"[^>]*>([\s\S]*?)<\/select>/g)) form[m[1]] = /<option[^>]*value="([^"]*)"[^>]*selected/.exec(m[2])?.[1] ?? '';
    return form;
  };
  // with another upload folder
  const r = await http.post('/admin/pageSettings.php', { ...await drawnForm(), saveChanges: '1', baseUploadPath: 'member-files' });
  const saved = /Admin settings saved successfully/;
  assert.equal(r.status, 200);
  assert.match(r.text, saved, r.text.replace(/[\s\S]*<body/, '').slice(0, 3000));
  const rules = path.join(appDir, 'member-files/.htaccess');
  assert.ok(fs.existsSync(rules), 'the new folder has its rules');
  fs.writeFileSync(path.join(appDir, 'member-files/probe.php'), "<?php echo 'probe ' . 'ran';");
  fs.writeFileSync(path.join(appDir, 'member-files/page.html'), `<script>console.log('${RAN}')</script>`);
  for (const base of [apache.appUrl, php.url]) {
    const probe = await fetch(`${base}/member-files/probe.php`);
    assert.equal(probe.status, 403, base);
    assert.doesNotMatch(await probe.text(), /probe ran/, base);
    const page = await fetch(`${base}/member-files/page.html`);
    await page.text();
    assert.equal(page.headers.get('content-disposition'), 'attachment', base);
    assert.equal(page.headers.get('x-content-type-options'), 'nosniff', base);
  }
  // back to the usual folder, on the form as it shows the new one
  const back = await http.post('/admin/pageSettings.php', { ...await drawnForm(), saveChanges: '1', baseUploadPath: 'images' });
  assert.match(back.text, saved);
});

test("the upload helpers that an owner's code calls store no script and nothing in disguise, under Apache and PHP's server", async () => {
  fs.copyFileSync(path.join(fixtures, 'pages/hook-upload.php'), path.join(appDir, 'hook-upload.php'));
  const script = "<?php echo 'probe ' . 'ran';";
  const cases = [
    // [sent name, content, the refusal's words (none: stored)]
    ['shell.php', script, /is not of an allowed type/],
    ['shell.phtml', script, /is not of an allowed type/],
    ['shell.jpg', script, /does not hold what its name says/],
    ['../shell.txt', 'text', /has no acceptable name/],
    ['pic.png', null, null],
  ];
  const found = [];
  for (const [serverName, base] of [['Apache', apache.appUrl], ["PHP's server", php.url]]) {
    for (const helper of ['common', 'admin']) {
      for (const [name, content, refusal] of cases) {
        const what = `${serverName}, ${helper}, ${name}`;
        const form = new FormData();
        form.append('f', new Blob([content ?? png()]), name);
        const r = await fetch(`${base}/hook-upload.php?helper=${helper}`, { method: 'POST', body: form });
        const text = await r.text();
        const stored = fs.readdirSync(path.join(appDir, 'images')).filter((f) => /^shell|^pic\.png$/.test(f));
        for (const f of stored) fs.rmSync(path.join(appDir, 'images', f));
        found.push([what, refusal ? refusal.test(text) : /result: (\S*\/)?pic\.png\b/.test(text), stored]);
      }
    }
  }
  const expected = [];
  for (const serverName of ['Apache', "PHP's server"])
    for (const helper of ['common', 'admin'])
      for (const [name, , refusal] of cases) expected.push([`${serverName}, ${helper}, ${name}`, true, refusal ? [] : ['pic.png']]);
  assert.deepEqual(found, expected);
});

// Runs `probe` with every way the application is served: a list of [what, base address], with
// Apache and nginx on the README's rules started for it and stopped after.
async function onEveryServer(probe) {
  const readme = await startApache(appDir, {
    allowOverride: 'None', directoryRules: readmeBlock('which ignores the `.htaccess` files').replaceAll('/var/www/html/app', appDir),
  });
  const nginx = await startNginx(appDir, { locations: readmeBlock('nginx reads no `.htaccess`').replaceAll('/app/', '/shop/') });
  try {
    return await probe([
      ['Apache with the .htaccess files', apache.appUrl],
      ["Apache with the README's rules", readme.appUrl],
      ["nginx with the README's rules", nginx.appUrl],
      ["PHP's server through the router", php.url],
    ]);
  } finally {
    await nginx.stop();
    await readme.stop();
  }
}

// What a page of the owner's receives with getUploadedFile() lies in admin/csv/ for that page's own
// code: a list of customers kept under the name it was sent with is no download for whoever guesses
// the name, and a page kept there runs no script on the application's address, under every server.
test("files that getUploadedFile() keeps in admin/csv/ are refused by every server", async () => {
  fs.copyFileSync(path.join(fixtures, 'pages/hook-csv-upload.php'), path.join(appDir, 'hook-csv-upload.php'));
  const csvDir = path.join(appDir, 'admin/csv');
  const secret = 'alice,4111111111111111';
  const found = [];
  await onEveryServer(async (servers) => {
    for (const [n, [what, base]] of servers.entries()) {
      const stored = [];
      for (const [name, body, keep] of [[`customers-${n}.csv`, `name,card\n${secret}\n`, true], [`list-${n}.csv`, `name,card\n${secret}\n`, false],
        [`page-${n}.html`, `<script>console.log('${RAN}')</script>${secret}`, true]]) {
        const form = new FormData();
        form.append('f', new Blob([body]), name);
        const r = await fetch(`${base}/hook-csv-upload.php${keep ? '?keep=1' : ''}`, { method: 'POST', body: form });
        const result = /result: (\S+)/.exec(await r.text())?.[1] ?? '';
        assert.equal(path.dirname(result), csvDir, `${what}, ${name}: ${result}`);
        assert.ok(fs.existsSync(result), `${what}, ${name} is stored`);
        stored.push(path.basename(result));
      }
      for (const name of [...stored, '']) {
        const r = await fetch(`${base}/admin/csv/${name}`);
        const text = await r.text();
        found.push([what, name, r.status, text.includes(secret)]);
      }
    }
  });
  assert.deepEqual(found.map(([what, name, status, leaked]) => [what, name, status === 403 || (name === '' && status === 404), leaked]),
    found.map(([what, name]) => [what, name, true, false]));
  assert.match(fs.readFileSync(path.join(csvDir, '.htaccess'), 'utf8'), /Require all denied/);
});

// The debug log that breakpoint() keeps in admin/ while the owner has DEBUG_MODE on holds the
// addresses asked for and whatever the owner's code logs: no server hands it out, by any spelling of
// its address, while the admin folder's pages stay served.
test('the debug log in admin/ is refused by every server, and the admin pages are still served', async () => {
  fs.copyFileSync(path.join(fixtures, 'pages/hook-breakpoint.php'), path.join(appDir, 'hook-breakpoint.php'));
  const definitions = path.join(appDir, 'definitions.php');
  const saved = fs.readFileSync(definitions, 'utf8');
  assert.match(saved, /define\('DEBUG_MODE', false\)/);
  fs.writeFileSync(definitions, saved.replace(/define\('DEBUG_MODE', false\)/, "define('DEBUG_MODE', true)"));
  const log = path.join(appDir, 'admin/breakpoint.csv');
  const addresses = ['admin/breakpoint.csv', 'admin//breakpoint.csv', 'admin/./breakpoint.csv', 'admin/%62reakpoint.csv', 'admin/breakpoint.csv?x=1'];
  const found = [];
  const expected = [];
  try {
    await onEveryServer(async (servers) => {
      for (const [n, [what, base]] of servers.entries()) {
        const secret = `card-4111111111111111-${n}`;
        const r = await fetch(`${base}/hook-breakpoint.php?msg=${secret}`);
        assert.equal(await r.text(), 'logged', what);
        assert.ok(fs.readFileSync(log, 'utf8').includes(secret), `${what}: the log holds the message`);
        for (const address of addresses) {
          const asked = await fetch(`${base}/${address}`, { redirect: 'manual' });
          const text = await asked.text();
          found.push([what, address, asked.status, text.includes(secret) || text.includes('Requested script')]);
          expected.push([what, address, 403, false]);
        }
        // the admin folder's pages are still there: its home sends a guest to sign in, not away
        const home = await fetch(`${base}/admin/pageHome.php`, { redirect: 'manual' });
        await home.text();
        found.push([what, 'admin/pageHome.php', home.status, false]);
        expected.push([what, 'admin/pageHome.php', 302, false]);
      }
    });
  } finally {
    fs.writeFileSync(definitions, saved);
    fs.rmSync(log, { force: true });
  }
  assert.deepEqual(found, expected);
  assert.match(fs.readFileSync(path.join(appDir, 'admin/.htaccess'), 'utf8'), /<Files "breakpoint\.csv">\s*<IfModule mod_authz_core\.c>\s*Require all denied/);
});

// The owner's command line and the web server share the lock that lets one backup, restore or other
// maintenance job run at a time. The calculated fields' updater run by another user (root's cron,
// whose umask closes new files to others) leaves a lock that the web server's jobs still take: before,
// switching maintenance mode off was refused as if a job ran, for good. A lock that this user cannot
// read is named as such, not taken for a running job.
test("the job lock that the command-line updater of another user leaves lets the web server's jobs run, and one it cannot read is named", async () => {
  const lock = path.join(appDir, 'admin/.maintenance-job.lock');
  const flag = path.join(appDir, 'admin/.maintenance');
  fs.rmSync(lock, { force: true });
  execFileSync('sh', ['-c', 'umask 077 && exec php cli-update-calculated-fields.php -t projects'], { cwd: appDir });
  const token = /"csrf_token":"([0-9a-f]+)"/.exec((await http.get('/admin/pageHome.php')).text)?.[1];
  assert.ok(token, 'the admin home page carries the token');
  const found = [];
  try {
    for (const [what, mode] of [['as the updater left it', null], ['that nobody may write', 0o444], ['that nobody may read', 0o000]]) {
      if (mode !== null) fs.chmodSync(lock, mode);
      assert.equal((await http.post('/admin/ajax-maintenance-mode.php', { status: 'on', csrf_token: token })).status, 200, what);
      const off = await http.post('/admin/ajax-maintenance-mode.php', { status: 'off', csrf_token: token });
      found.push([what, off.status, off.text.replace(/ \([^)]*\): /, ' (user): ').slice(0, 100), fs.existsSync(flag)]);
    }
  } finally {
    fs.rmSync(flag, { force: true });
    fs.rmSync(lock, { force: true });
  }
  assert.deepEqual(found, [
    ['as the updater left it', 200, '', false],
    ['that nobody may write', 200, '', false],
    ['that nobody may read', 409, "The lock of the maintenance jobs, admin/.maintenance-job.lock, can't be opened by this user (user): ", true],
  ]);
});

test("the server status page under Apache shows PHP's configuration but not the request's headers nor the server's environment", async () => {
  const secret = 'env-secret-5f1c9a';
  const server = await startApache(appDir, {
    directoryRules: `LoadModule env_module /usr/lib/apache2/modules/mod_env.so\nSetEnv APP_DB_PASSWORD ${secret}`,
  });
  try {
    const client = new HttpClient(server.appUrl);
    const signIn = await postSignIn(client, admin.username, admin.password);
    assert.equal(signIn.status, 302, signIn.text.slice(0, 500));
    const r = await client.get('/admin/pageServerStatus.php', { authorization: `Bearer header-${secret}` });
    assert.equal(r.status, 200, r.text.slice(0, 2000));
    // the report is there, with Apache's own module and its settings
    assert.match(r.text, /id="phpinfo"[\s\S]*module_apache2handler[\s\S]*module_mysqli[\s\S]*Additional Modules/);
    // but neither the environment that the server hands the application, nor the request's headers,
    // in the page or in its JSON export
    assert.ok(!r.text.includes(secret), 'the server\'s environment is not shown');
    assert.ok(!r.text.includes(`header-${secret}`), 'the credentials that the request sent are not shown');
    for (const [name, value] of client.cookies) assert.ok(!r.text.includes(value), `the cookie ${name} is not shown`);
    assert.doesNotMatch(r.text, /Apache Environment|HTTP Headers Information/);
  } finally {
    await server.stop();
  }
});

// A small copy of the application's folders that matter to the rules, served by its own server.
function ruleSite(name) {
  const dir = path.join(work.dir, `site-${name}`, 'app');
  fs.mkdirSync(path.join(dir, 'images'), { recursive: true });
  fs.mkdirSync(path.join(dir, 'tmp'), { recursive: true });
  fs.mkdirSync(path.join(dir, 'admin/backups'), { recursive: true });
  fs.copyFileSync(path.join(appDir, 'images/.htaccess'), path.join(dir, 'images/.htaccess'));
  fs.copyFileSync(path.join(appDir, '.htaccess'), path.join(dir, '.htaccess'));
  for (const folder of ['tmp', 'admin/backups']) fs.writeFileSync(path.join(dir, folder, '.htaccess'), '# No file of this folder is served.\n<IfModule mod_authz_core.c>\n\tRequire all denied\n</IfModule>\n');
  fs.writeFileSync(path.join(dir, 'index.php'), "<?php echo 'app ' . 'ran';");
  fs.writeFileSync(path.join(dir, 'images/probe.php'), "<?php echo 'probe ' . 'ran';");
  fs.writeFileSync(path.join(dir, 'images/page.html'), `<script>console.log('${RAN}')</script>`);
  fs.writeFileSync(path.join(dir, 'images/pic.png'), png());
  fs.writeFileSync(path.join(dir, 'tmp/plugin.zip'), 'zip');
  fs.writeFileSync(path.join(dir, 'admin/backups/dump.sql'), 'dump');
  return dir;
}

// What each address answers: [path, status, content type, content disposition].
async function answers(baseUrl) {
  const found = [];
  for (const p of ['index.php', 'images/probe.php', 'images/page.html', 'images/pic.png', 'tmp/plugin.zip', 'admin/backups/dump.sql']) {
    const r = await fetch(`${baseUrl}/${p}`);
    const text = await r.text();
    found.push([p, r.status, r.status === 200 ? r.headers.get('content-type')?.replace(/;.*/, '') : '', r.status === 200 ? r.headers.get('content-disposition') ?? '' : '', /probe ran/.test(text)]);
  }
  return found;
}
const protectedAnswers = [
  ['index.php', 200, 'text/html', '', false],
  ['images/probe.php', 403, '', '', false],
  ['images/page.html', 200, 'application/octet-stream', 'attachment', false],
  ['images/pic.png', 200, 'image/png', '', false],
  ['tmp/plugin.zip', 403, '', '', false],
  ['admin/backups/dump.sql', 403, '', '', false],
];

test("Apache with AllowOverride None takes the README's <Directory> rules; FileInfo alone answers 500 for pictures", async () => {
  const cases = [
    { what: 'AllowOverride None with the README rules', allowOverride: 'None', readme: true, expect: protectedAnswers },
    { what: 'AllowOverride AuthConfig FileInfo', allowOverride: 'AuthConfig FileInfo', readme: false, expect: protectedAnswers },
    {
      // without mod_headers: no attachment header, but still no type a browser would show as a page
      what: 'AllowOverride All without mod_headers', allowOverride: 'All', readme: false, headers: false,
      expect: protectedAnswers.map(([p, status, type]) => [p, status, type, '', false]),
    },
    {
      what: 'AllowOverride FileInfo alone', allowOverride: 'FileInfo', readme: false,
      expect: [['index.php', 500, '', '', false], ['images/probe.php', 500, '', '', false], ['images/page.html', 500, '', '', false],
        ['images/pic.png', 500, '', '', false], ['tmp/plugin.zip', 500, '', '', false], ['admin/backups/dump.sql', 500, '', '', false]],
    },
  ];
  for (const c of cases) {
    const dir = ruleSite(c.what.replace(/\W+/g, '-'));
    const rules = c.readme ? readmeBlock('which ignores the `.htaccess` files').replaceAll('/var/www/html/app', dir) : '';
    const server = await startApache(dir, { allowOverride: c.allowOverride, directoryRules: rules, headers: c.headers ?? true });
    try {
      assert.deepEqual(await answers(server.appUrl), c.expect, c.what);
    } finally {
      await server.stop();
    }
  }
});

test('every server refuses hidden files and folders but .well-known/, and lists no folder', async () => {
  // [address, served (200), a folder listing in the answer, a hidden file's text in the answer]
  const probes = [
    ['.git/config', false], ['.git/', false], ['.env', false], ['.user.ini', false], ['.htaccess', false],
    ['images/.hidden.txt', false], ['images/%2Ehidden.txt', false], ['resources/.hidden/notes.txt', false],
    ['resources/', false], ['resources/lib/', false], ['images/', false],
    ['.well-known/acme-challenge/token.txt', true], ['resources/lib/notes.txt', true], ['index.php', true],
  ];
  const servers = [
    ['Apache with the .htaccess files', (dir) => startApache(dir, { allowOverride: 'All' })],
    ['Apache with AllowOverride AuthConfig FileInfo', (dir) => startApache(dir, { allowOverride: 'AuthConfig FileInfo' })],
    ["Apache with the README's rules", (dir) => startApache(dir, {
      allowOverride: 'None', directoryRules: readmeBlock('which ignores the `.htaccess` files').replaceAll('/var/www/html/app', dir),
    })],
    ["nginx with the README's rules", (dir) => startNginx(dir, { locations: readmeBlock('nginx reads no `.htaccess`') })],
    ["PHP's server through the router", async (dir) => { const s = await startPhpServer(dir); return { ...s, appUrl: s.url }; }],
  ];
  const found = [];
  for (const [what, start] of servers) {
    const dir = ruleSite(`hidden-${what.replace(/\W+/g, '-')}`);
    fs.mkdirSync(path.join(dir, '.git'));
    fs.writeFileSync(path.join(dir, '.git/config'), '[core] hidden-text');
    fs.writeFileSync(path.join(dir, '.env'), 'DB_PASSWORD=hidden-text');
    fs.writeFileSync(path.join(dir, '.user.ini'), '; hidden-text');
    fs.writeFileSync(path.join(dir, 'images/.hidden.txt'), 'hidden-text');
    fs.mkdirSync(path.join(dir, 'resources/lib'), { recursive: true });
    fs.mkdirSync(path.join(dir, 'resources/.hidden'));
    fs.writeFileSync(path.join(dir, 'resources/.hidden/notes.txt'), 'hidden-text');
    fs.writeFileSync(path.join(dir, 'resources/lib/notes.txt'), 'notes');
    fs.mkdirSync(path.join(dir, '.well-known/acme-challenge'), { recursive: true });
    fs.writeFileSync(path.join(dir, '.well-known/acme-challenge/token.txt'), 'challenge');
    const server = await start(dir);
    try {
      for (const [p] of probes) {
        const r = await fetch(`${server.appUrl}/${p}`, { redirect: 'manual' });
        const text = await r.text();
        found.push([what, p, r.status === 200, /Index of|notes\.txt|hidden\.txt/.test(text) && !/^notes$/.test(text), /hidden-text|\[core\]|htaccess|Require/.test(text)]);
      }
    } finally {
      await server.stop();
    }
  }
  assert.deepEqual(found, servers.flatMap(([what]) => probes.map(([p, served]) => [what, p, served, false, false])));
});

test("PHP's server, which reads no .htaccess, serves through a router that applies their rules", async () => {
  const dir = ruleSite('php-server');
  for (const folder of ['images', 'tmp', 'admin/backups']) fs.rmSync(path.join(dir, folder, '.htaccess'));
  // an upload folder named in the admin settings, as config.php holds it
  fs.writeFileSync(path.join(dir, 'config.php'), "<?php\n\t$adminConfig = [\n\t\t'baseUploadPath' => 'files/members',\n\t];\n");
  fs.mkdirSync(path.join(dir, 'files/members/sub'), { recursive: true });
  fs.writeFileSync(path.join(dir, 'files/members/sub/probe.phtml'), "<?php echo 'probe ' . 'ran';");
  fs.writeFileSync(path.join(dir, 'files/members/drawing.svg'), '<svg xmlns="http://www.w3.org/2000/svg"/>');
  fs.writeFileSync(path.join(dir, 'files/members/index.php'), "<?php echo 'probe ' . 'ran';");
  fs.writeFileSync(path.join(dir, 'images/probe.php.png'), "<?php echo 'probe ' . 'ran';");
  const server = await startPhpServer(dir);
  try {
    assert.deepEqual(await answers(server.url), protectedAnswers);
    const more = [];
    // a script's address with more path after it, a folder's index, a script name before a
    // picture's extension, a picture's extension in capitals
    for (const p of ['images/probe.php/x.png', 'files/members/sub/probe.phtml', 'files/members/', 'files/members/drawing.svg',
      'images/probe.php.png', 'images/pic.png?x=1']) {
      const r = await fetch(`${server.url}/${p}`);
      const text = await r.text();
      more.push([p, r.status, r.status === 200 ? r.headers.get('content-type')?.replace(/;.*/, '') : '', r.status === 200 ? r.headers.get('content-disposition') ?? '' : '', /probe ran/.test(text)]);
    }
    assert.deepEqual(more, [
      ['images/probe.php/x.png', 403, '', '', false],
      ['files/members/sub/probe.phtml', 403, '', '', false],
      ['files/members/', 403, '', '', false],
      ['files/members/drawing.svg', 200, 'application/octet-stream', 'attachment', false],
      ['images/probe.php.png', 403, '', '', false],
      ['images/pic.png?x=1', 200, 'image/png', '', false],
    ]);
  } finally {
    await server.stop();
  }
});

test("PHP's server router goes by the address asked for inside the application folder: links, an absolute upload folder, hidden files", async () => {
  const dir = ruleSite('php-server-links');
  for (const folder of ['images', 'tmp', 'admin/backups']) fs.rmSync(path.join(dir, folder, '.htaccess'));
  const uploads = path.join(dir, 'files/uploads');
  fs.mkdirSync(uploads, { recursive: true });
  // an upload folder named by its absolute path, as the admin settings may hold it
  fs.writeFileSync(path.join(dir, 'config.php'), `<?php\n\t$adminConfig = [\n\t\t'baseUploadPath' => '${uploads}',\n\t\t'secret' => 'config ran',\n\t];\n\techo 'config ' . 'ran';\n`);
  fs.writeFileSync(path.join(uploads, 'probe.php'), "<?php echo 'probe ' . 'ran';");
  fs.writeFileSync(path.join(uploads, 'page.html'), `<script>console.log('${RAN}')</script>`);
  fs.writeFileSync(path.join(dir, 'admin/index.php'), "<?php echo 'probe ' . 'ran';");
  fs.writeFileSync(path.join(dir, 'notes.txt'), 'notes');
  fs.writeFileSync(path.join(dir, '.user.ini'), 'auto_prepend_file=images/x.png');
  fs.writeFileSync(path.join(dir, '.htpasswd'), 'admin:secret');
  fs.writeFileSync(path.join(dir, 'images/.htaccess'), 'AddType application/x-httpd-php .png');
  fs.mkdirSync(path.join(dir, '.git'));
  fs.writeFileSync(path.join(dir, '.git/config'), '[core]');
  fs.mkdirSync(path.join(dir, '.well-known/acme-challenge'), { recursive: true });
  fs.writeFileSync(path.join(dir, '.well-known/acme-challenge/token.txt'), 'challenge');
  // links in the upload folder to files outside it, and a link outside it to an upload
  fs.symlinkSync('../config.php', path.join(dir, 'images/link.php'));
  fs.symlinkSync('../admin', path.join(dir, 'images/adminlink'));
  fs.symlinkSync('../notes.txt', path.join(dir, 'images/notes.txt'));
  fs.symlinkSync('../.htpasswd', path.join(dir, 'images/pass.txt'));
  fs.symlinkSync('images', path.join(dir, 'pictures'));
  fs.symlinkSync('images/page.html', path.join(dir, 'page.php'));
  const server = await startPhpServer(dir);
  try {
    const found = [];
    for (const p of ['images/link.php', 'images/adminlink/', 'images/adminlink/index.php', 'images/notes.txt', 'images/pass.txt',
      'pictures/page.html', 'pictures/probe.php', 'page.php', 'files/uploads/probe.php', 'files/uploads/page.html',
      'images/.htaccess', '.user.ini', '.htpasswd', '.git/config', 'images/%2Ehtaccess', 'admin/index.php', 'notes.txt',
      '.well-known/acme-challenge/token.txt']) {
      const r = await fetch(`${server.url}/${p}`);
      const text = await r.text();
      found.push([p, r.status, r.status === 200 ? r.headers.get('content-type')?.replace(/;.*/, '') : '',
        r.status === 200 ? r.headers.get('content-disposition') ?? '' : '',
        r.status === 200 ? /sandbox/.test(r.headers.get('content-security-policy') ?? '') : false, /probe ran|config ran|secret|AddType/.test(text)]);
    }
    assert.deepEqual(found, [
      ['images/link.php', 403, '', '', false, false],
      ['images/adminlink/', 403, '', '', false, false],
      ['images/adminlink/index.php', 403, '', '', false, false],
      ['images/notes.txt', 200, 'application/octet-stream', 'attachment', true, false],
      ['images/pass.txt', 403, '', '', false, false],
      ['pictures/page.html', 200, 'application/octet-stream', 'attachment', true, false],
      ['pictures/probe.php', 403, '', '', false, false],
      ['page.php', 403, '', '', false, false],
      ['files/uploads/probe.php', 403, '', '', false, false],
      ['files/uploads/page.html', 200, 'application/octet-stream', 'attachment', true, false],
      ['images/.htaccess', 403, '', '', false, false],
      ['.user.ini', 403, '', '', false, false],
      ['.htpasswd', 403, '', '', false, false],
      ['.git/config', 403, '', '', false, false],
      ['images/%2Ehtaccess', 403, '', '', false, false],
      // what lies outside the upload folders runs and is sent as before
      ['admin/index.php', 200, 'text/html', '', false, true],
      ['notes.txt', 200, 'text/plain', '', false, false],
      ['.well-known/acme-challenge/token.txt', 200, 'text/plain', '', false, false],
    ]);
  } finally {
    await server.stop();
  }
});

test('nginx with the README rules and Debian fastcgi_params: setup stores the port, redirects keep it, uploads are downloads', async () => {
  const nginxApp = path.join(work.dir, 'nginx-www', 'shop');
  await generateProject(exampleProject, nginxApp);
  disableSetupCaptcha(nginxApp);
  const locations = readmeBlock('nginx reads no `.htaccess`').replaceAll('/app/', '/shop/');
  const nginx = await startNginx(nginxApp, { locations });
  try {
    const port = new URL(nginx.url).port;
    const client = new HttpClient(nginx.appUrl);
    const dbName = await completeSetup(client);
    databases.push(dbName);
    // the wizard saw the host without its port (nginx's $host) and stored the port it came in on
    const config = fs.readFileSync(path.join(nginxApp, 'config.php'), 'utf8');
    assert.match(config, new RegExp(`\\$host = '127\\.0\\.0\\.1:${port}';`));

    // absolute addresses of the application carry the port: the admin area's entry and a sign-in
    const adminEntry = await client.get('/admin/');
    assert.equal(adminEntry.location, `http://127.0.0.1:${port}/shop/admin/pageHome.php`);
    const member = new HttpClient(nginx.appUrl);
    const signIn = await postSignIn(member, admin.username, admin.password);
    assert.equal(signIn.status, 302, signIn.text.slice(0, 500));
    const next = new URL(signIn.location, `${nginx.appUrl}/index.php`);
    assert.equal(next.port, port, signIn.location);
    const home = await fetch(next, { headers: { cookie: member.cookieHeader() }, redirect: 'manual' });
    await home.text();
    assert.equal(home.status, 200);

    // the README's rules for the upload folder
    fs.writeFileSync(path.join(nginxApp, 'images/probe.php'), "<?php echo 'probe ' . 'ran';");
    fs.writeFileSync(path.join(nginxApp, 'images/page.html'), `<script>console.log('${RAN}')</script>`);
    fs.writeFileSync(path.join(nginxApp, 'images/pic.png'), png());
    const probe = await fetch(`${nginx.appUrl}/images/probe.php`);
    assert.equal(probe.status, 403);
    assert.doesNotMatch(await probe.text(), /probe ran/);
    const page = await fetch(`${nginx.appUrl}/images/page.html`);
    await page.text();
    assert.equal(page.headers.get('content-type'), 'application/octet-stream');
    assert.equal(page.headers.get('content-disposition'), 'attachment');
    assert.equal(page.headers.get('x-content-type-options'), 'nosniff');
    assert.match(page.headers.get('content-security-policy') ?? '', /sandbox/);
    const picture = await fetch(`${nginx.appUrl}/images/pic.png`);
    await picture.arrayBuffer();
    assert.equal(picture.headers.get('content-type'), 'image/png');
    assert.equal(picture.headers.get('content-disposition'), null);
    assert.equal(picture.headers.get('x-content-type-options'), 'nosniff');
    // hidden files, in the upload folder and elsewhere
    fs.writeFileSync(path.join(nginxApp, 'images/.htaccess'), 'AddType application/x-httpd-php .png');
    fs.writeFileSync(path.join(nginxApp, '.user.ini'), 'auto_prepend_file=images/pic.png');
    fs.writeFileSync(path.join(nginxApp, '.htpasswd'), 'admin:secret');
    for (const denied of ['tmp/x.zip', 'admin/backups/x.sql.php', 'images/.htaccess', '.user.ini', '.htpasswd', 'images/%2Ehtaccess']) {
      const r = await fetch(`${nginx.appUrl}/${denied}`);
      await r.text();
      assert.equal(r.status, 403, denied);
    }
  } finally {
    await nginx.stop();
  }
});
