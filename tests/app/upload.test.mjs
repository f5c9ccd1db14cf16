// The whole road of an upload with the real program: the example application is generated, only its
// file-uploader.php is put into an empty folder served by PHP, `dravona --upload` sends the rest, and
// the copy on the server is then installed through its setup wizard and every table page opened.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';

import { HttpClient, fixtures, postSignIn, startPhpServer, sql, tempFolder } from './support/app.mjs';
import { exampleProject } from './support/datalist-app.mjs';
import { admin, completeSetup, disableSetupCaptcha, editProject } from './support/server-library.mjs';
import { readmeBlock, startApache, startNginx } from './support/web-servers.mjs';

const execFileAsync = promisify(execFile);
const key = '0123456789ABCDEF0123456789ABCDEF';

let work;
let out;
let site;
let project;
let server;
let dbName;

// The environment of a run with its settings and its notes under `home` (its folders "config" and
// "cache").
const runEnv = (home) => ({ ...process.env, XDG_CONFIG_HOME: path.join(home, 'config'), XDG_CACHE_HOME: path.join(home, 'cache') });

// Runs the program with its settings under the test's own configuration folder (or the one of
// `home`).
async function dravonaIn(home, ...args) {
  const binary = process.env.DRAVONA_BINARY;
  if (!binary) throw new Error('DRAVONA_BINARY is not set');
  const env = runEnv(home);
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  delete env.http_proxy;
  delete env.HTTP_PROXY;
  try {
    const { stdout, stderr } = await execFileAsync(binary, args, { cwd: home, env, maxBuffer: 64 << 20 });
    return { status: 0, stdout, stderr };
  } catch (e) {
    return { status: e.code, stdout: e.stdout ?? '', stderr: e.stderr ?? '' };
  }
}
const dravona = (...args) => dravonaIn(work.dir, ...args);

// Writes the settings of a configuration folder below `home` with the upload key `uploadKey`.
function writeSettings(home, uploadKey) {
  fs.mkdirSync(path.join(home, 'config/dravona'), { recursive: true });
  const settings = path.join(home, 'config/dravona/dravona-config.xml');
  fs.writeFileSync(settings, `<?xml version="1.0" encoding="UTF-8"?>\n<settings>\n  <secretUploadKey>${uploadKey}</secretUploadKey>\n  <No_Startup>1</No_Startup>\n</settings>\n`);
  fs.chmodSync(settings, 0o600);
}

// A one-table project in `home` whose output folder is `out`.
function smallProject(home, out) {
  const file = path.join(home, 'contacts.vnx');
  const vnx = fs.readFileSync(path.join(fixtures, 'setup-app.vnx'), 'utf8');
  const anchor = '<defaultLanguage>en</defaultLanguage>';
  assert.ok(vnx.includes(anchor));
  fs.writeFileSync(file, vnx.replace(anchor, `${anchor}\n  <outputFolder>${out}</outputFolder>`));
  return file;
}

// Generates the small project below `home` with the settings' key into `home/out`, and copies its
// file-uploader.php to the server's folder `home/site`, as the README asks once.
async function generatedWithUploaderOnSite(home) {
  writeSettings(home, key);
  const localOut = path.join(home, 'out');
  const small = smallProject(home, localOut);
  const generated = await dravonaIn(home, '--generate', small, '--output', localOut);
  assert.equal(generated.status, 0, generated.stderr);
  const siteDir = path.join(home, 'site');
  fs.mkdirSync(siteDir);
  fs.copyFileSync(path.join(localOut, 'file-uploader.php'), path.join(siteDir, 'file-uploader.php'));
  return { localOut, small, siteDir };
}

// The files of `out` that an upload sends and that are not in `site` as they are.
function notArrived(out, site) {
  return filesBelow(out).filter((f) => !leftOutOnPurpose(f)).filter((f) => !fs.statSync(path.join(site, f), { throwIfNoEntry: false })?.isFile() ||
    !fs.readFileSync(path.join(site, f)).equals(fs.readFileSync(path.join(out, f))));
}

// The application's files relative to `dir`, "/" between folder names.
function filesBelow(dir, rel = '') {
  const found = [];
  for (const entry of fs.readdirSync(path.join(dir, rel), { withFileTypes: true })) {
    const p = rel ? `${rel}/${entry.name}` : entry.name;
    if (entry.isDirectory()) found.push(...filesBelow(dir, p));
    else if (entry.isFile()) found.push(p);
  }
  return found;
}

// What an upload leaves out on purpose: the server's own configuration, logs and dumps, run files.
function leftOutOnPurpose(rel) {
  const name = path.posix.basename(rel);
  return ['config.php', 'setup.md5', 'file-uploader.php', '.htaccess', 'upload.log'].includes(name) ||
    /\.(zip|sql|log|bak|tmp|bat)$/.test(name) || rel.startsWith('.') || rel.includes('/.');
}

before(async () => {
  work = tempFolder('dravona-upload-');
  out = path.join(work.dir, 'out');
  site = path.join(work.dir, 'site');
  fs.mkdirSync(out);
  fs.mkdirSync(site);
  writeSettings(work.dir, key);
  project = path.join(work.dir, 'orders.vnx');
  const vnx = fs.readFileSync(exampleProject, 'utf8');
  assert.ok(vnx.includes('<outputFolder/>'));
  fs.writeFileSync(project, vnx.replace('<outputFolder/>', `<outputFolder>${out}</outputFolder>`));

  const generated = await dravona('--generate', project, '--output', out);
  assert.equal(generated.status, 0, generated.stderr);
  fs.copyFileSync(path.join(out, 'file-uploader.php'), path.join(site, 'file-uploader.php'));
  // plain HTTP to this machine: the upload script takes a loopback connection for a secure one
  server = await startPhpServer(site, { host: 'localhost' });
});

after(async () => {
  await server?.stop();
  if (dbName) sql(`DROP DATABASE IF EXISTS \`${dbName}\``);
  work?.remove();
});

test('an upload sends every file of the application, nested library folders too, and then finds it up to date', async () => {
  const first = await dravona('--open', project, '--upload', `${server.url}/`);
  assert.equal(first.status, 0, `${first.stdout}\n${first.stderr}`);

  const local = filesBelow(out).filter((f) => !leftOutOnPurpose(f));
  assert.ok(local.some((f) => f.startsWith('resources/lib/htmlpurifier/')), 'the example holds the rich-text cleaner');
  const missing = local.filter((f) => !fs.existsSync(path.join(site, f)) ||
    !fs.readFileSync(path.join(site, f)).equals(fs.readFileSync(path.join(out, f))));
  assert.deepEqual(missing, [], `${missing.length} of ${local.length} files did not arrive as they are`);
  for (const nested of ['resources/lib/htmlpurifier', 'resources/lib/BaconQrCode', 'resources/lib/DASPRiD', 'resources/lib/PHPMailer/language'])
    assert.ok(fs.existsSync(path.join(site, nested)), nested);

  const second = await dravona('--open', project, '--upload', `${server.url}/`);
  assert.equal(second.status, 0, `${second.stdout}\n${second.stderr}`);
  assert.match(second.stdout, /are up-to-date/);

  // the log shows the request of the key check with the key masked, never the key itself
  const log = fs.readFileSync(path.join(out, 'upload.log'), 'utf8');
  assert.ok(!log.includes(key));
  assert.match(log, /curl command \(upload key stripped\): .*UPLOAD_KEY=\*{18}(?!\*)/);
});

test('the uploaded copy installs through its setup wizard and answers every table page without a PHP error', async () => {
  disableSetupCaptcha(site);
  const http = new HttpClient(server.url);
  dbName = await completeSetup(http);
  const pages = fs.readdirSync(site).filter((f) => f.endsWith('_view.php')).sort();
  assert.ok(pages.length >= 5, pages.join(', '));
  for (const page of pages) {
    const r = await http.get(`/${page}`);
    assert.equal(r.status, 200, `${page}: ${r.text.slice(0, 1500)}`);
    assert.doesNotMatch(r.text, /(Fatal error|Parse error|Warning|Notice|Deprecated)<\/b>:|Uncaught /, page);
  }
  assert.doesNotMatch(server.output(), /PHP (Fatal error|Parse error|Warning|Notice|Deprecated)/);
});

test('the upload folder of the installed copy carries rules that stop scripts in it, in the form Apache 2.4 applies', () => {
  const rules = fs.readFileSync(path.join(site, 'images/.htaccess'), 'utf8');
  const files = /<FilesMatch "([^"]+)">\n([^]*?)<\/FilesMatch>/.exec(rules);
  assert.ok(files, rules);
  const pattern = new RegExp(files[1].replace('(?i)', ''), 'i');
  for (const name of ['probe.php', 'x.PHTML', 'a.php7', 'shell.phar', 'b.php.jpg', 'run.cgi', 'p.pl'])
    assert.match(name, pattern, name);
  for (const name of ['photo.jpg', 'doc.pdf', 'phpinfo.txt', 'notes.html'])
    assert.doesNotMatch(name, pattern, name);
  assert.match(files[2], /^\t<IfModule mod_authz_core\.c>\n\t\tRequire all denied\n\t<\/IfModule>$/m);
  assert.match(files[2], /<IfModule !mod_authz_core\.c>\n\t\tOrder allow,deny\n\t\tDeny from all\n\t<\/IfModule>/);
});

// The same upload to this machine, whatever server runs the script and whatever name or address of the
// loopback the application's address uses; a server on this machine that a proxy passes requests
// to refuses plain HTTP, and that refusal is what the program shows and logs.
test('an upload to this machine goes through under Apache at 127.0.0.1, nginx with server_name _ at localhost and PHP at [::1]; a refusal shows the server\'s reason', async () => {
  const home = tempFolder('dravona-upload-loopback-');
  try {
    writeSettings(home.dir, key);
    const localOut = path.join(home.dir, 'out');
    const small = smallProject(home.dir, localOut);
    const generated = await dravonaIn(home.dir, '--generate', small, '--output', localOut);
    assert.equal(generated.status, 0, generated.stderr);

    const refusal = "'file-uploader.php' answered HTTP 403: Access denied! Not on a secure connection";
    const cases = [
      { what: 'Apache at 127.0.0.1', start: (dir) => startApache(dir), address: (s) => `${s.appUrl}/` },
      {
        what: 'nginx with server_name _ at localhost',
        start: (dir) => startNginx(dir, { serverName: '_', locations: readmeBlock('nginx reads no `.htaccess`').replaceAll('/app/', '/shop/') }),
        address: (s) => `${s.appUrl.replace('//127.0.0.1:', '//localhost:')}/`,
      },
      // IPv6 loopback: a machine without it fails here, as it should
      { what: 'PHP at [::1]', start: (dir) => startPhpServer(dir, { host: '[::1]' }), address: (s) => `${s.url}/` },
      {
        what: 'Apache at 127.0.0.1 behind a proxy on this machine',
        start: (dir) => startApache(dir, { directoryRules: 'RequestHeader set X-Forwarded-For 203.0.113.7' }),
        address: (s) => `${s.appUrl}/`,
        refused: refusal,
      },
    ];
    let n = 0;
    for (const c of cases) {
      const siteDir = path.join(home.dir, `site-${++n}`, 'shop');
      fs.mkdirSync(siteDir, { recursive: true });
      fs.copyFileSync(path.join(localOut, 'file-uploader.php'), path.join(siteDir, 'file-uploader.php'));
      const web = await c.start(siteDir);
      try {
        const address = c.address(web);
        const r = await dravonaIn(home.dir, '--open', small, '--upload', address);
        const said = `${c.what} (${address}):\n${r.stdout}\n${r.stderr}`;
        const log = fs.readFileSync(path.join(localOut, 'upload.log'), 'utf8');
        assert.ok(!`${r.stdout}${r.stderr}${log}`.includes(key), `${c.what}: the key is never shown`);
        if (!c.refused) {
          assert.equal(r.status, 0, said);
          assert.deepEqual(notArrived(localOut, siteDir), [], said);
          assert.ok(fs.existsSync(path.join(siteDir, 'contacts_view.php')), said);
          continue;
        }
        assert.equal(r.status, 3, said);
        // the server's own reason, on the screen and in the log, once: the key check's; the version
        // is not asked after it
        assert.equal(r.stderr.split(refusal).length - 1, 1, said);
        assert.doesNotMatch(r.stderr, /correct secret key|obsolete/, said);
        assert.match(log, new RegExp(`secret upload key: FAILED\r?\n    ${refusal.replace(/[.!]/g, '\\$&')}`), log);
        assert.deepEqual(fs.readdirSync(siteDir), ['file-uploader.php'], 'nothing was sent');
      } finally {
        await web.stop();
      }
    }
  } finally {
    home.remove();
  }
});

// The script believes forwarding headers only from a proxy that config.php lists, and a listed
// proxy's plain request never counts as one from this machine.
test('file-uploader.php takes plain HTTP on this machine only when no proxy passed the request on, and believes only a listed proxy', async () => {
  const home = tempFolder('dravona-upload-proxy-');
  try {
    const { localOut, small, siteDir } = await generatedWithUploaderOnSite(home.dir);
    const web = await startPhpServer(siteDir);
    try {
      const withProxies = (list) => {
        if (list === null) fs.rmSync(path.join(siteDir, 'config.php'), { force: true });
        else fs.writeFileSync(path.join(siteDir, 'config.php'), `<?php\n\t$adminConfig = [\n\t\t'trustedProxies' => '${list}',\n\t];\n`);
      };
      const cases = [
        // what, listed proxies (null: no config.php), request headers, accepted
        ['a plain request on this machine', null, {}, true],
        ['X-Forwarded-Proto: https sent by the client itself', null, { 'x-forwarded-proto': 'https' }, false],
        ['X-Forwarded-SSL and X-Forwarded-Port sent by the client itself', null, { 'x-forwarded-proto': 'http', 'x-forwarded-ssl': 'on', 'x-forwarded-port': '443' }, false],
        ['X-Forwarded-SSL alone, from a proxy that is not listed', null, { 'x-forwarded-ssl': 'on' }, false],
        ['X-Forwarded-Host alone, from a proxy that is not listed', null, { 'x-forwarded-host': 'example.com' }, false],
        ['HTTPS claimed to an application whose proxy is elsewhere', '10.0.0.9', { 'x-forwarded-proto': 'https' }, false],
        ['a plain request from a listed proxy that adds no header', '127.0.0.1', {}, false],
        ['a listed proxy that says HTTP', '10.0.0.9, 127.0.0.1', { 'x-forwarded-proto': 'http', 'x-forwarded-for': '127.0.0.1' }, false],
        ['a listed proxy that says HTTPS', '10.0.0.9, 127.0.0.1', { 'x-forwarded-proto': 'https', 'x-forwarded-for': '203.0.113.7' }, true],
        ['a listed proxy that says SSL', '127.0.0.1', { 'x-forwarded-ssl': 'on' }, true],
      ];
      const found = [];
      for (const [what, proxies, headers] of cases) {
        withProxies(proxies);
        const r = await fetch(`${web.url}/file-uploader.php`, {
          method: 'POST', headers: { ...headers, 'content-type': 'application/x-www-form-urlencoded' },
          body: new URLSearchParams({ UPLOAD_KEY: key, version: '1' }),
        });
        const text = await r.text();
        found.push([what, r.status === 200 && !/Access denied/.test(text) ? true : /Not on a secure connection/.test(text) ? false : `${r.status} ${text}`]);
      }
      assert.deepEqual(found, cases.map(([what, , , accepted]) => [what, accepted]));
    } finally {
      await web.stop();
    }
  } finally {
    home.remove();
  }
});

// A fresh configuration from the command line alone: --generate makes the key the script carries
// and says the script goes to the server by hand once; --upload then uses that key.
test('on a fresh configuration --generate makes the upload key and --upload then sends the application', async () => {
  const home = tempFolder('dravona-upload-fresh-');
  let php;
  try {
    const localOut = path.join(home.dir, 'out');
    const small = smallProject(home.dir, localOut);
    const settingsFile = path.join(home.dir, 'config/dravona/dravona-config.xml');
    assert.ok(!fs.existsSync(settingsFile));

    const generated = await dravonaIn(home.dir, '--generate', small, '--output', localOut);
    assert.equal(generated.status, 0, generated.stderr);
    const made = /<secretUploadKey>([0-9A-F]{32})<\/secretUploadKey>/.exec(fs.readFileSync(settingsFile, 'utf8'))?.[1];
    assert.ok(made, 'the settings hold a new key');
    assert.ok(fs.readFileSync(path.join(localOut, 'file-uploader.php'), 'utf8').includes(`define('UPLOAD_KEY', '${made}');`));
    assert.match(generated.stdout, /made a new secret upload key/);
    assert.match(generated.stdout, /copy that file to the application's folder on the server once/);
    assert.ok(!`${generated.stdout}${generated.stderr}`.includes(made), 'the key is never shown');

    const siteDir = path.join(home.dir, 'site');
    fs.mkdirSync(siteDir);
    fs.copyFileSync(path.join(localOut, 'file-uploader.php'), path.join(siteDir, 'file-uploader.php'));
    php = await startPhpServer(siteDir);
    const uploaded = await dravonaIn(home.dir, '--open', small, '--upload', `${php.url}/`);
    assert.equal(uploaded.status, 0, `${uploaded.stdout}\n${uploaded.stderr}`);
    assert.deepEqual(notArrived(localOut, siteDir), []);
    // the key stays the one made first, and nothing tells of a new one
    assert.doesNotMatch(uploaded.stdout, /new secret upload key/);
    assert.ok(fs.readFileSync(settingsFile, 'utf8').includes(`<secretUploadKey>${made}</secretUploadKey>`));
    const log = fs.readFileSync(path.join(localOut, 'upload.log'), 'utf8');
    assert.ok(!`${uploaded.stdout}${uploaded.stderr}${log}`.includes(made), 'the key is never shown');
  } finally {
    await php?.stop();
    home.remove();
  }
});

// The program with its two output streams into one file, as a terminal or `2>&1` shows them.
function dravonaMerged(home, ...args) {
  const file = path.join(home, 'merged.txt');
  const fd = fs.openSync(file, 'w');
  const env = runEnv(home);
  for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'http_proxy', 'HTTP_PROXY']) delete env[name];
  const child = spawn(process.env.DRAVONA_BINARY, args, { cwd: home, env, stdio: ['ignore', fd, fd] });
  return new Promise((resolve, reject) => {
    child.on('error', reject);
    child.on('exit', (status) => {
      fs.closeSync(fd);
      resolve({ status, text: fs.readFileSync(file, 'utf8') });
    });
  });
}

// The README's course of a first upload, line by line as it stands there (its commands run with
// their words, the copy done by hand), on a fresh configuration: for a project that names no output
// folder, and for one that names another folder than the one the course writes into.
test("the README's two-step upload works as written, for a project with and without an output folder of its own", async () => {
  const course = readmeBlock('(the command line says so), so on a fresh').split('\n');
  assert.equal(course.length, 3, course.join('\n'));
  for (const ownFolder of [false, true]) {
    const home = tempFolder('dravona-upload-readme-');
    let php;
    try {
      const app = path.join(home.dir, 'path/to/app');
      const own = path.join(home.dir, 'own-folder');
      let project = path.join(home.dir, 'contacts.vnx');
      if (ownFolder) project = smallProject(home.dir, own);
      else fs.copyFileSync(path.join(fixtures, 'setup-app.vnx'), project);
      const siteDir = path.join(home.dir, 'site');
      fs.mkdirSync(siteDir);
      php = await startPhpServer(siteDir);
      const word = (w) => w === 'project.vnx' ? project
        : w.startsWith('/path/to/app') ? app + w.slice('/path/to/app'.length)
          : w === 'https://example.com/app/' ? `${php.url}/` : w;
      for (const line of course) {
        const said = `${ownFolder ? 'with' : 'without'} an output folder of its own: ${line}`;
        if (line.startsWith('#')) {
          const copy = /^# copy (\S+) to the application's folder on the server, once$/.exec(line);
          assert.ok(copy, said);
          fs.copyFileSync(word(copy[1]), path.join(siteDir, path.basename(copy[1])));
          continue;
        }
        const [program, ...args] = line.split(/ +/);
        assert.equal(program, 'dravona', said);
        const r = await dravonaIn(home.dir, ...args.map(word));
        assert.equal(r.status, 0, `${said}\n${r.stdout.slice(-3000)}\n${r.stderr}`);
      }
      assert.deepEqual(notArrived(app, siteDir), []);
      assert.ok(fs.existsSync(path.join(siteDir, 'contacts_view.php')));
      assert.ok(fs.existsSync(path.join(app, 'upload.log')), 'the upload went from the folder of the course');
      assert.ok(!fs.existsSync(own), "the project's own folder is left alone");
    } finally {
      await php?.stop();
      home.remove();
    }
  }
});

// Refused uploads: plain HTTP to this machine's network address in several spellings (from the
// command line and from the project), a wrong key, and a proxy in front of the server. Each says its
// one reason once and no other, and nothing reaches the server after the refusal.
test('a refused upload names its one reason once and sends nothing after the refusal', async () => {
  const home = tempFolder('dravona-upload-refused-');
  let php;
  let proxy;
  let refusesAll;
  try {
    const { localOut, small, siteDir } = await generatedWithUploaderOnSite(home.dir);
    // one server on every address of this machine: what reaches it shows in its log
    php = await startPhpServer(siteDir, { host: '0.0.0.0' });
    const port = new URL(php.url).port;
    const requests = () => php.output().match(/\[\d{3}\]: [A-Z]+ \S+/g) ?? [];
    const own = Object.values(os.networkInterfaces()).flat().find((a) => a.family === 'IPv4' && !a.internal)?.address;
    assert.ok(own, 'this machine has a network address besides its loopback');
    const asNumber = own.split('.').reduce((n, part) => n * 256 + Number(part), 0);

    // a proxy on this machine that passes requests on to the server, as proxies say they do
    const proxied = [];
    proxy = http.createServer((req, res) => {
      proxied.push(`${req.method} ${req.url}`);
      const on = http.request({ host: '127.0.0.1', port, path: req.url, method: req.method,
        headers: { ...req.headers, 'x-forwarded-for': '203.0.113.7' } }, (answer) => {
        res.writeHead(answer.statusCode, answer.headers);
        answer.pipe(res);
      });
      on.on('error', () => res.destroy());
      req.pipe(on);
    });
    await new Promise((resolve) => proxy.listen(0, '127.0.0.1', resolve));
    const proxyUrl = `http://127.0.0.1:${proxy.address().port}/`;

    // a server on this machine that answers every request with 403 and a page of its own
    const refused = [];
    refusesAll = http.createServer((req, res) => {
      refused.push(`${req.method} ${req.url}`);
      req.resume();
      res.writeHead(403, { 'content-type': 'text/html' });
      res.end('<!DOCTYPE html>\n<html>\n<head><title>403 Forbidden</title></head>\n<body><h1>Forbidden</h1></body>\n</html>\n');
    });
    await new Promise((resolve) => refusesAll.listen(0, '127.0.0.1', resolve));
    const refusesAllUrl = `http://127.0.0.1:${refusesAll.address().port}/`;

    const fromProject = path.join(home.dir, 'with-address.vnx');
    const vnx = fs.readFileSync(small, 'utf8');
    fs.writeFileSync(fromProject, vnx.replace('<defaultLanguage>en</defaultLanguage>',
      `<defaultLanguage>en</defaultLanguage>\n  <appUrl>http://${own}:${port}/</appUrl>`));
    const commandLine = 'given with --upload on the command line';
    const ofProject = "the project's Application URL, under project properties > Security settings";
    const plain = (address, source) => 'Not sent: over plain HTTP the upload key goes only to this machine (a loopback ' +
      `address such as localhost or 127.0.0.1), and the application's address ${address} (${source}) leads ` +
      'elsewhere. Use its https:// address.';
    const cases = [
      ...[`http://${own}:${port}/`, `http://${own}:${port}/index.php`, `http://someone@${own}:${port}/`,
        `http://[::ffff:${own}]:${port}/`, `http://${asNumber}:${port}/`].map((address) => ({
        what: address, args: ['--open', small, '--upload', address], reason: plain(address, commandLine), sent: 0,
      })),
      { what: "the project's own address", args: ['--open', fromProject, '--upload'],
        reason: plain(`http://${own}:${port}/`, ofProject), sent: 0 },
      { what: 'a wrong key', args: ['--open', small, '--upload', `http://127.0.0.1:${port}/`], wrongKey: true,
        reason: "Your server is not configured with the correct secret key. Please manually upload the generated 'file-uploader.php' and retry " +
          '(the server answered HTTP 403: Access denied! Invalid or missing UPLOAD_KEY)',
        sent: 1 },
      { what: 'a proxy', args: ['--open', small, '--upload', proxyUrl], seen: proxied,
        reason: /^'file-uploader\.php' answered HTTP 403: Access denied! .+$/, sent: 1 },
      // the key never goes to a server whose 403 is not the script's
      { what: 'a server that answers 403 to everything', args: ['--open', small, '--upload', refusesAllUrl], seen: refused,
        reason: `Upload script 'file-uploader.php' not found on your server: ${refusesAllUrl}file-uploader.php answered HTTP 403 ` +
          '(an HTML page titled "403 Forbidden"), not as the script answers. Please manually upload it first before trying automatic uploading',
        sent: 0 },
    ];
    const otherReasons = /Application URL is invalid|correct secret key|obsolete|not uploaded to your server|errors below/;
    for (const c of cases) {
      writeSettings(home.dir, c.wrongKey ? 'FFEEDDCCBBAA99887766554433221100' : key);
      const before = requests().length;
      const seenBefore = c.seen?.length;
      const r = await dravonaMerged(home.dir, ...c.args);
      const said = `${c.what}:\n${r.text}`;
      assert.equal(r.status, 3, said);
      const failed = r.text.split('\n').filter((l) => l.startsWith('  FAILED  ')).map((l) => l.slice(10));
      assert.equal(failed.length, 1, said);
      if (typeof c.reason === 'string') assert.equal(failed[0], c.reason, said);
      else assert.match(failed[0], c.reason, said);
      assert.doesNotMatch(r.text.replace(failed[0], ''), otherReasons, said);
      assert.match(r.text, /\nDravona: the upload stopped at the failed check above; no file was sent\.\n$/, said);
      assert.doesNotMatch(r.text, /<html|<!DOCTYPE/i, said);
      // the address's own check names where the address came from
      assert.match(r.text, c.args.at(-1) === '--upload' ? /^ {2}ok {6}Application URL specified in project properties/m
        : /^ {2}ok {6}Application URL given with --upload on the command line$/m, said);
      assert.doesNotMatch(r.text, c.args.at(-1) === '--upload' ? /given with --upload/ : /specified in project properties/, said);
      // nothing after the refusal: the plain-HTTP ones send nothing at all; the others send the key
      // check's POST and then nothing more (no version query)
      const sent = (c.seen ? c.seen.slice(seenBefore) : requests().slice(before)).filter((q) => /POST/.test(q));
      assert.equal(sent.length, c.sent, `${said}\n${sent.join('\n')}`);
      if (c.sent === 0 && !c.seen) assert.deepEqual(requests().slice(before), [], said);
      assert.deepEqual(fs.readdirSync(siteDir), ['file-uploader.php'], said);
      const log = fs.readFileSync(path.join(localOut, 'upload.log'), 'utf8');
      assert.match(log, /'file-uploader\.php' version on the server is up-to-date: not checked/, said);
      assert.ok(!`${r.text}${log}`.includes(key), 'the key is never shown');
    }
  } finally {
    proxy?.close();
    refusesAll?.close();
    await php?.stop();
    home.remove();
  }
});

// The upload's course on the command line, both streams in one: no text of the window's buttons,
// the count of changed files in words, and the lines in the order things happened. A file that fails
// mid-run leaves the application in maintenance mode, which the run says; the next upload sends it
// and ends maintenance mode.
test("the command line tells an upload's course in order and in its own words; maintenance mode stays on until every file is sent", async () => {
  const home = tempFolder('dravona-upload-course-');
  let php;
  try {
    writeSettings(home.dir, key);
    const localOut = path.join(home.dir, 'out');
    const small = smallProject(home.dir, localOut);
    assert.equal((await dravonaIn(home.dir, '--generate', small, '--output', localOut)).status, 0);
    const siteDir = path.join(home.dir, 'site');
    fs.mkdirSync(path.join(siteDir, 'hooks/contacts.php'), { recursive: true });  // a folder where the file goes
    fs.copyFileSync(path.join(localOut, 'file-uploader.php'), path.join(siteDir, 'file-uploader.php'));
    php = await startPhpServer(siteDir);
    const r = await dravonaMerged(home.dir, '--open', small, '--upload', `${php.url}/`);
    assert.equal(r.status, 3, r.text);
    for (const windowText of ['Click here', 'changed files detected', 'Uploading  to', 'errors below'])
      assert.ok(!r.text.includes(windowText), `${windowText}:\n${r.text}`);
    const inOrder = (text, order) => {
      let at = -1;
      for (const step of order) {
        const found = typeof step === 'string' ? text.indexOf(step, at + 1) : text.slice(at + 1).search(step) + at + 1;
        assert.ok(found > at, `${step} after the step before it:\n${text}`);
        at = found;
      }
    };
    inOrder(r.text, [`Uploading ${localOut} to ${php.url}/\n`, /\n\d+ files changed; uploading them:\n/, '  Maintenance mode: On\n',
      '  hooks/contacts.php (FAILED)\n',
      '  Maintenance mode stays on: 1 file was not sent. It goes off when an upload has sent every changed file.\n',
      '\nDravona: Finished processing ']);
    assert.doesNotMatch(r.text, /Maintenance mode: Off/);
    assert.ok(fs.existsSync(path.join(siteDir, 'admin/.maintenance')), 'the application stays in maintenance mode');
    assert.deepEqual(notArrived(localOut, siteDir), ['hooks/contacts.php']);

    // the folder in the way gone, the next upload sends the file and ends maintenance mode
    fs.rmdirSync(path.join(siteDir, 'hooks/contacts.php'));
    const again = await dravonaMerged(home.dir, '--open', small, '--upload', `${php.url}/`);
    assert.equal(again.status, 0, again.text);
    inOrder(again.text, ['\n1 file changed; uploading it:\n', '  Maintenance mode: On\n', '  hooks/contacts.php (new)\n',
      '  Maintenance mode: Off\n']);
    assert.ok(!fs.existsSync(path.join(siteDir, 'admin/.maintenance')));
    assert.deepEqual(notArrived(localOut, siteDir), []);
  } finally {
    await php?.stop();
    home.remove();
  }
});

// An upload that finds every file in place switches off the maintenance mode that an earlier upload
// left on (the file it failed to send was put there by hand), and leaves alone one that the
// administrator switched on.
test('an upload that finds every file in place ends the maintenance mode that an earlier upload left on, and only that', async () => {
  const cases = [
    { what: 'left on by a failed upload', leftByUpload: true, off: true },
    { what: 'switched on in the admin area', leftByUpload: false, off: false },
  ];
  const found = [];
  for (const c of cases) {
    const home = tempFolder('dravona-upload-maintenance-');
    let php;
    try {
      const { localOut, small, siteDir } = await generatedWithUploaderOnSite(home.dir);
      php = await startPhpServer(siteDir);
      const flag = path.join(siteDir, 'admin/.maintenance');
      if (c.leftByUpload) {
        fs.mkdirSync(path.join(siteDir, 'hooks/contacts.php'), { recursive: true });  // a folder where the file goes
        const failed = await dravonaMerged(home.dir, '--open', small, '--upload', `${php.url}/`);
        assert.equal(failed.status, 3, failed.text);
        assert.match(failed.text, /Maintenance mode stays on: 1 file was not sent/);
        fs.rmdirSync(path.join(siteDir, 'hooks/contacts.php'));
        fs.copyFileSync(path.join(localOut, 'hooks/contacts.php'), path.join(siteDir, 'hooks/contacts.php'));
      } else {
        const sent = await dravonaMerged(home.dir, '--open', small, '--upload', `${php.url}/`);
        assert.equal(sent.status, 0, sent.text);
        fs.writeFileSync(flag, '');
      }
      assert.ok(fs.existsSync(flag), c.what);
      const again = await dravonaMerged(home.dir, '--open', small, '--upload', `${php.url}/`);
      found.push([c.what, again.status, again.text.includes(`All files at ${php.url}/ are up-to-date.\n`),
        /Maintenance mode: Off\n/.test(again.text), !fs.existsSync(flag)]);
    } finally {
      await php?.stop();
      home.remove();
    }
  }
  assert.deepEqual(found, cases.map((c) => [c.what, 0, true, c.off, c.off]));
});

test("a password in the application's address is never shown or logged: the address appears with it masked", async () => {
  const home = tempFolder('dravona-upload-password-');
  let php;
  try {
    const { localOut, small, siteDir } = await generatedWithUploaderOnSite(home.dir);
    php = await startPhpServer(siteDir);
    const password = 'Pw-in-the-address9';
    const address = `${php.url.replace('http://', `http://owner:${password}@`)}/`;
    const masked = `${php.url.replace('http://', 'http://owner:********@')}/`;
    const log = () => fs.readFileSync(path.join(localOut, 'upload.log'), 'utf8');

    const sent = await dravonaIn(home.dir, '--open', small, '--upload', address);
    assert.equal(sent.status, 0, `${sent.stdout}\n${sent.stderr}`);
    const sentLog = log();
    // the script gone from the server: the refusal names the address
    fs.rmSync(path.join(siteDir, 'file-uploader.php'));
    const refused = await dravonaIn(home.dir, '--open', small, '--upload', address);
    assert.equal(refused.status, 3, `${refused.stdout}\n${refused.stderr}`);

    for (const [what, text] of [['the upload\'s output', sent.stdout + sent.stderr], ['its log', sentLog],
      ['the refusal', refused.stdout + refused.stderr], ['the refusal\'s log', log()]]) {
      assert.ok(!text.includes(password), `${what} shows the password:\n${text}`);
      assert.ok(text.includes(masked), `${what} names the address, its password masked:\n${text}`);
    }
  } finally {
    await php?.stop();
    home.remove();
  }
});

// A newer version of the project (a field added to a table) generated and uploaded over the copy
// that is installed and holds data and members: the rows and members stay, the added column comes
// with its rows' values kept, the server's own configuration, a hook the owner edited in the output
// folder and one edited on the server are what the server then has, the set-up wizard does not open over the data, and the
// administrator signs in as before.
test('a newer version uploaded over the installed copy keeps its data, its members and its configuration, and adds the new column', async () => {
  assert.ok(dbName, 'the copy was installed by the test before');
  const q = (statement) => sql(statement, dbName);
  q("INSERT INTO shippers (company, phone) VALUES ('Fl\u00fcgel & S\u00f6hne', '+49 30 1234')");
  q("INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) " +
    "SELECT 'm\u00fcller', passMD5, 'm@example.com', signupDate, groupID, 0, 1 FROM membership_users WHERE memberID = 'admin'");
  const rowsOf = (table) => q(`SELECT * FROM \`${table}\` ORDER BY 1`);
  const kept = ['shippers', 'membership_users', 'membership_groups', 'membership_grouppermissions'];
  const before = Object.fromEntries(kept.map((t) => [t, rowsOf(t)]));
  const config = fs.readFileSync(path.join(site, 'config.php'), 'utf8');
  const bootstrap = fs.readFileSync(path.join(site, 'hooks/__bootstrap.php'), 'utf8');

  // the owner's own code, in the hook file of the output folder
  const hook = path.join(out, 'hooks/shippers.php');
  const owned = `${fs.readFileSync(hook, 'utf8')}\n\t// the owner's note: keep me\n`;
  fs.writeFileSync(hook, owned);

  const newer = path.join(work.dir, 'orders-newer.vnx');
  await editProject(project, newer, [{ newField: ['shippers', 'region'] }]);
  const generated = await dravona('--generate', newer, '--output', out);
  assert.equal(generated.status, 0, generated.stderr);
  assert.equal(fs.readFileSync(hook, 'utf8'), owned, 'the generation keeps the hook the owner edited');
  // the owner's code written on the server since the last upload: kept there, and the upload says
  // so and leaves the application in maintenance mode until the owner has chosen
  const serverHook = path.join(site, 'hooks/customers.php');
  const onServer = `${fs.readFileSync(serverHook, 'utf8')}\n\t// written on the server\n`;
  fs.writeFileSync(serverHook, onServer);
  const held = await dravonaMerged(work.dir, '--open', newer, '--upload', `${server.url}/`);
  assert.equal(held.status, 3, held.text);
  assert.match(held.text, /hooks\/customers\.php \(FAILED\)/);
  assert.match(held.text, /Kept the server's copy: it was changed there since the last upload\./);
  assert.match(held.text, /Maintenance mode stays on: 1 file was not sent\./);
  assert.equal(fs.readFileSync(serverHook, 'utf8'), onServer);
  assert.ok(fs.existsSync(path.join(site, 'admin/.maintenance')));
  const meanwhile = await new HttpClient(server.url).get('/shippers_view.php');
  assert.match(meanwhile.text, /currently down for maintenance/, 'the half-new application is not served');
  assert.doesNotMatch(meanwhile.text, /Fl(ü|&uuml;)gel/);
  // the owner keeps the server's copy by copying it into the output folder, as the run said
  fs.copyFileSync(serverHook, path.join(out, 'hooks/customers.php'));
  const sent = await dravonaMerged(work.dir, '--open', newer, '--upload', `${server.url}/`);
  assert.equal(sent.status, 0, sent.text);
  assert.match(sent.text, /Maintenance mode: Off\n/);
  assert.ok(!fs.existsSync(path.join(site, 'admin/.maintenance')));
  assert.equal(fs.readFileSync(serverHook, 'utf8'), onServer);

  assert.equal(fs.readFileSync(path.join(site, 'hooks/shippers.php'), 'utf8'), owned);
  assert.equal(fs.readFileSync(path.join(site, 'config.php'), 'utf8'), config, 'the server keeps its configuration');
  // the set-up wizard stays closed: the installed copy goes on to its home page
  const visitor = new HttpClient(server.url);
  for (const p of ['/setup.php', '/setup.php?show-form=1']) {
    const again = await visitor.get(p);
    assert.equal(again.status, 302, `${p}: ${again.text.slice(0, 500)}`);
    assert.equal(again.location, 'index.php', p);
  }

  // the administrator's first page after the upload applies the schema change; nothing is lost
  const adminClient = new HttpClient(server.url);
  const signedIn = await postSignIn(adminClient, admin.username, admin.password);
  assert.ok([200, 302].includes(signedIn.status), signedIn.text.slice(0, 500));
  const page = await adminClient.get('/shippers_view.php');
  assert.equal(page.status, 200, page.text.slice(0, 1500));
  assert.match(page.text, /Fl(ü|&uuml;)gel &amp; S(ö|&ouml;)hne/);
  assert.ok(q('SHOW COLUMNS FROM shippers').some((c) => c[0] === 'region'), 'the new column is there');
  const after = Object.fromEntries(kept.map((t) => [t, rowsOf(t)]));
  // the shippers' rows gain the new column, empty; their other values stay
  const shipperColumns = q('SHOW COLUMNS FROM shippers').map((c) => c[0]);
  const withoutRegion = after.shippers.map((r) => r.filter((_, i) => shipperColumns[i] !== 'region'));
  assert.deepEqual(withoutRegion, before.shippers);
  for (const t of kept.filter((t) => t !== 'shippers' && t !== 'membership_users')) assert.deepEqual(after[t], before[t], t);
  // the members are the same; a sign-in may note its time on the member's row
  const members = (rows) => rows.map((r) => r.slice(0, 3));
  assert.deepEqual(members(after.membership_users), members(before.membership_users));
  assert.equal(fs.readFileSync(path.join(site, 'hooks/__bootstrap.php'), 'utf8'), bootstrap);
  assert.doesNotMatch(server.output(), /PHP (Fatal error|Parse error|Warning|Notice|Deprecated)/);
});
