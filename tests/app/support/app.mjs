// Support of the application tests: generates a project into a temporary folder, serves it with
// PHP's built-in server, talks to it over HTTP with a cookie jar, drives it in headless Chromium and
// reaches the test's MariaDB server.
import { execFile, execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

import { waitLimitMs, waitUntil } from './limits.mjs';
import { probeScript } from './page-probe.mjs';
// DRAVONA_SLOW_BROWSER=<rate> slows every browser the tests start (see slow-browser.mjs)
import './slow-browser.mjs';

export { waitLimitMs, waitUntil };

const execFileAsync = promisify(execFile);

export const source = process.env.DRAVONA_SOURCE ?? path.resolve(import.meta.dirname, '../../..');
export const fixtures = path.join(source, 'tests/fixtures/app');

// The value of an environment variable that the tests cannot do without; a test file calls it at
// its top, so a missing program or server fails the file with a message instead of skipping it.
// CTest sets every one of them.
export function requireEnvironment(name, what) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: it names ${what} (ctest sets it; by hand, set it yourself)`);
  return value;
}

// The test's MariaDB server, as the CTest fixture (or tests/support/with-mariadb) hands it over.
// Reading a field without the server fails with what is missing.
const dbEnvironment = {
  host: 'DRAVONA_TEST_DB_HOST', port: 'DRAVONA_TEST_DB_PORT', user: 'DRAVONA_TEST_DB_USER', password: 'DRAVONA_TEST_DB_PASS',
};
export const dbConfig = Object.freeze(Object.defineProperties({}, Object.fromEntries(Object.entries(dbEnvironment).map(
  ([field, name]) => [field, {
    enumerable: true,
    get: () => (field === 'password' && name in process.env ? process.env[name]
      : requireEnvironment(name, 'the test MariaDB server (run the tests under ctest or tests/support/with-mariadb)')),
  }]))));

// A fresh temporary folder, removed by the returned function.
export function tempFolder(prefix = 'dravona-app-') {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  return { dir, remove: () => fs.rmSync(dir, { recursive: true, force: true }) };
}

function copyFolder(from, to) {
  if (!fs.existsSync(from)) return;
  fs.cpSync(from, to, { recursive: true });
}

// Generates the fixture project `name` (tests/fixtures/app/<name>.vnx) into a new folder with the
// dravona program and returns { dir, log, remove }:
//   $DRAVONA_BINARY --generate <fixture.vnx> --output <dir> --log <file>
export async function generateApp(name = 'setup-app') {
  const { dir, remove } = tempFolder();
  const out = path.join(dir, 'app');
  fs.mkdirSync(out);
  const log = path.join(dir, 'generation.log');
  try {
    const binary = process.env.DRAVONA_BINARY;
    if (!binary) throw new Error('DRAVONA_BINARY is not set');
    await execFileAsync(binary, ['--generate', path.join(fixtures, `${name}.vnx`), '--output', out, '--log', log]);
  } catch (e) {
    const text = fs.existsSync(log) ? fs.readFileSync(log, 'utf8') : '';
    remove();
    throw new Error(`generation failed: ${e.message}\n${text}`);
  }
  fs.mkdirSync(path.join(out, 'images'), { recursive: true });
  return { dir: out, log, remove };
}

// The relative paths of the listed files that the folder lacks.
export function missingFiles(dir, files) {
  return files.filter((f) => !fs.existsSync(path.join(dir, f)));
}

// Every file below `dir` whose name ends in `ext`, as absolute paths.
export function filesWithExtension(dir, ext) {
  const found = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true, recursive: true })) {
    if (entry.isFile() && entry.name.endsWith(ext)) found.push(path.join(entry.parentPath ?? entry.path, entry.name));
  }
  return found;
}

// `php -l` of one file: { ok, output }.
export async function phpLint(file) {
  try {
    const { stdout } = await execFileAsync('php', ['-l', file]);
    return { ok: true, output: stdout };
  } catch (e) {
    return { ok: false, output: `${e.stdout ?? ''}${e.stderr ?? ''}` };
  }
}

// `php -l` of many files, a few at a time: the files that fail, as [{ file, output }].
export async function phpLintAll(files, parallel = Math.min(4, os.availableParallelism())) {
  const failures = [];
  let next = 0;
  const worker = async () => {
    while (next < files.length) {
      const file = files[next++];
      const lint = await phpLint(file);
      if (!lint.ok) failures.push({ file, output: lint.output });
    }
  };
  await Promise.all(Array.from({ length: parallel }, worker));
  return failures.sort((a, b) => a.file.localeCompare(b.file));
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The inodes of the sockets that listen on TCP port `port` (any address), from /proc/net/tcp and tcp6.
function listeningSockets(port) {
  const found = new Set();
  for (const table of ['/proc/net/tcp', '/proc/net/tcp6']) {
    let text;
    try { text = fs.readFileSync(table, 'utf8'); } catch { continue; }
    for (const line of text.split('\n').slice(1)) {
      // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode
      const f = line.trim().split(/\s+/);
      if (f.length > 9 && f[3] === '0A' && parseInt(f[1].split(':')[1], 16) === port) found.add(f[9]);
    }
  }
  return found;
}

// Whether a process of the process group `group` holds a socket that listens on `port`: the port is
// that group's own, and whoever connects to it reaches that server.
export function groupListensOn(group, port) {
  const sockets = listeningSockets(port);
  if (!sockets.size) return false;
  for (const pid of liveProcessesOfGroup(group)) {
    let fds;
    try { fds = fs.readdirSync(`/proc/${pid}/fd`); } catch { continue; }
    for (const fd of fds) {
      let link;
      try { link = fs.readlinkSync(`/proc/${pid}/fd/${fd}`); } catch { continue; }
      const m = /^socket:\[(\d+)\]$/.exec(link);
      if (m && sockets.has(m[1])) return true;
    }
  }
  return false;
}

// A server that could not listen because its port was taken meanwhile, as its message says.
const portTaken = /Address already in use|could not bind to address|bind\(\) to \S+ failed/i;

// Starts a server on a loopback port of its own and returns { port, ...what `start` gave } once the
// server listens there. `start(port)` starts it on the given port (a free one) as a detached process
// and gives { child, stop, said }: its process, a way to stop it and what it has said so far. Between
// the choice of a free port and the server's bind another process may take the port: the server then
// cannot listen, ends, and is started again on another port; and a port that answers is the server's
// only once its own process group holds the listening socket, not when someone answers there.
export async function startOnOwnPort(what, start, tries = 5) {
  for (let attempt = 1; ; attempt++) {
    const port = await freePort();
    const server = await start(port);
    const ended = () => server.child.exitCode !== null || server.child.signalCode !== null;
    const said = () => { const text = server.said(); return text ? `:\n${text}` : ''; };
    let state;
    try {
      state = await waitUntil(() => (ended() ? 'ended' : groupListensOn(server.child.pid, port) && 'listening'),
        () => `${what} to listen on ${port}${said()}`);
    } catch (e) {
      await server.stop();
      throw e;
    }
    if (state === 'listening') return { port, ...server };
    await server.stop();
    if (attempt >= tries || !portTaken.test(server.said()))
      throw new Error(`${what} ended with ${server.child.exitCode ?? server.child.signalCode} before it listened on ${port}${said()}`);
  }
}

// Servers started by this process and not stopped yet: their process groups are ended when the
// process exits, also when the test runner ends it with a signal.
const runningGroups = new Set();
let exitHooked = false;
function endGroupsAtExit() {
  if (exitHooked) return;
  exitHooked = true;
  process.on('exit', () => {
    for (const group of runningGroups) {
      try { process.kill(-group, 'SIGKILL'); } catch { /* already gone */ }
    }
  });
  for (const [signal, number] of [['SIGINT', 2], ['SIGTERM', 15], ['SIGHUP', 1]])
    process.once(signal, () => process.exit(128 + number));
}

// The processes of a process group that have not ended (zombies do not count), from /proc.
export function liveProcessesOfGroup(group) {
  const found = [];
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try { stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8'); } catch { continue; }
    // pid (command) state ppid pgrp ...; the command may hold spaces and parentheses.
    const [state, , pgrp] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (Number(pgrp) === group && state !== 'Z' && state !== 'X') found.push(Number(name));
  }
  return found;
}

const groupAlive = (group) => liveProcessesOfGroup(group).length > 0;

// Ends the process group of a detached child: SIGTERM to the group, then SIGKILL to whatever is left
// of it after two seconds' grace, and waits until none of it remains.
async function endGroup(child) {
  const group = child.pid;
  const exited = child.exitCode !== null || child.signalCode !== null
    ? Promise.resolve()
    : new Promise((resolve) => child.once('exit', resolve));
  try { process.kill(-group, 'SIGTERM'); } catch { /* already gone */ }
  await exited;
  for (let i = 0; i < 100 && groupAlive(group); i++) await new Promise((r) => setTimeout(r, 20));
  if (groupAlive(group)) {
    try { process.kill(-group, 'SIGKILL'); } catch { /* already gone */ }
    await waitUntil(() => !groupAlive(group), `the end of the killed process group ${group}`);
  }
  runningGroups.delete(group);
}

// PHP's complaints in a server's log: warnings, notices and deprecations (every level is reported and
// logged, none shown in a page). The application must raise none, whatever a request holds. PHP's
// own word on a post over post_max_size or of more fields than max_input_vars, logged before any
// script runs, is no complaint about the application (which answers such a post with 413).
const phpComplaint = /^.*\bPHP (?:Warning|Notice|Deprecated|Strict Standards):.*$/gm;
const notTheApplications = /PHP Warning: +PHP Request Startup: (?:POST Content-Length of \d+ bytes exceeds the limit|Input variables exceeded \d+\.)/;
export const phpComplaints = (log) => (log.match(phpComplaint) ?? []).filter((line) => !notTheApplications.test(line));

// Servers whose logs are checked for PHP's complaints when this process exits: any complaint fails
// the test file, with the lines that show it.
const watchedLogs = [];
let complaintsHooked = false;
export function watchPhpLog(name, log) {
  watchedLogs.push({ name, log });
  if (complaintsHooked) return;
  complaintsHooked = true;
  process.on('exit', () => {
    const found = watchedLogs.flatMap(({ name: server, log: read }) => phpComplaints(read()).map((line) => `${server}: ${line}`));
    if (!found.length) return;
    process.stderr.write(`PHP complained ${found.length} time(s) in the servers' logs:\n${found.slice(0, 50).join('\n')}\n`);
    process.exitCode = 1;
  });
}

// The router that PHP's server serves an application through: the rules of its .htaccess files.
export const phpServerRouter = path.join(source, 'scripts/php-server-router.php');

// Serves `dir` with `php -S 127.0.0.1:<free port>` through phpServerRouter; returns { url, stop, output }. `env` adds to the
// server's environment (e.g. PHP_CLI_SERVER_WORKERS); `host` is where it listens instead: another name
// of the loopback address (`localhost`) or the IPv6 loopback address (`[::1]`, alone: a server that
// cannot listen there fails to start). The server runs in a process group of its own, and stop() ends the whole group: with workers, PHP's server is several processes.
// `opcache` serves with PHP's opcode cache, as PHP ships (for benchmarks; a file is checked for
// changes on every request).
export async function startPhpServer(dir, { env = {}, host = '127.0.0.1', opcache = false } = {}) {
  // no opcode cache for tests: they rewrite files and ask for them again within the same second
  const cache = opcache ? ['-d', 'opcache.enable=1', '-d', 'opcache.revalidate_freq=0'] : ['-d', 'opcache.enable=0'];
  const errors = ['-d', 'error_reporting=E_ALL', '-d', 'log_errors=1', '-d', 'display_errors=0', '-d', 'html_errors=0'];
  endGroupsAtExit();
  const { port, child, output, stop } = await startOnOwnPort('php -S', async (port) => {
    const child = spawn('php', [...cache, ...errors, '-S', `${host}:${port}`, '-t', dir, phpServerRouter], {
      cwd: dir, stdio: ['ignore', 'pipe', 'pipe'], detached: true, env: { ...process.env, ...env },
    });
    runningGroups.add(child.pid);
    let output = '';
    child.stdout.on('data', (d) => { output += d; });
    child.stderr.on('data', (d) => { output += d; });
    let stopping;
    const stop = () => { stopping ??= endGroup(child); return stopping; };
    return { child, output: () => output, said: () => output, stop };
  });
  watchPhpLog(`php -S ${host}:${port} (${dir})`, output);
  return { url: `http://${host}:${port}`, output, stop, group: child.pid };
}

// HTTP client with a cookie jar; redirects are not followed, so tests see them.
export class HttpClient {
  constructor(baseUrl) {
    this.baseUrl = baseUrl;
    this.cookies = new Map();
  }

  cookieHeader() {
    return [...this.cookies].map(([k, v]) => `${k}=${v}`).join('; ');
  }

  keepCookies(response) {
    for (const line of response.headers.getSetCookie?.() ?? []) {
      const [pair] = line.split(';');
      const eq = pair.indexOf('=');
      if (eq > 0) this.cookies.set(pair.slice(0, eq).trim(), pair.slice(eq + 1).trim());
    }
  }

  async request(method, pathAndQuery, form, extraHeaders = {}) {
    const headers = { ...extraHeaders };
    const cookie = this.cookieHeader();
    if (cookie) headers.cookie = cookie;
    let body;
    if (form) {
      headers['content-type'] = 'application/x-www-form-urlencoded';
      body = new URLSearchParams(form).toString();
    }
    const response = await fetch(this.baseUrl + pathAndQuery, { method, headers, body, redirect: 'manual' });
    this.keepCookies(response);
    const text = await response.text();
    return { status: response.status, headers: response.headers, location: response.headers.get('location'), text };
  }

  get(p, headers) { return this.request('GET', p, undefined, headers); }
  post(p, form, headers) { return this.request('POST', p, form, headers); }
}

// Headless Chromium with a fresh profile, its pages watched by the probe of page-probe.mjs; returns
// { context, close }. `contextOptions` are Playwright's options of the context, such as a viewport
// or a user agent.
export async function launchBrowser(contextOptions = {}) {
  const { chromium } = await import('playwright-core');
  const profile = tempFolder('dravona-chromium-');
  const context = await chromium.launchPersistentContext(profile.dir, {
    ...contextOptions,
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ],
  });
  // every page records the work it has queued, for the tests to wait on (see page-probe.mjs)
  await context.addInitScript(probeScript);
  // a wait for a page's state has the tests' one limit: on a machine busy with other work, PHP's
  // server may take tens of seconds to answer
  context.setDefaultTimeout(waitLimitMs);
  return {
    context,
    close: async () => { await context.close(); profile.remove(); },
  };
}

// The time zone of the generated application in `dir`, as its definitions.php names it. Every date the
// application writes or shows is in it, so a test takes the dates it compares with them in it too:
// neither the machine's zone nor the test server's (a client session of its own has the machine's).
export function appTimeZone(dir) {
  const zone = /define\('TIMEZONE', '([^']*)'\)/.exec(fs.readFileSync(path.join(dir, 'definitions.php'), 'utf8'))?.[1];
  if (!zone) throw new Error(`${dir}/definitions.php names no time zone`);
  return zone;
}

// The date ("Y-m-d") in time zone `zone` at the moment `at`.
export function dateIn(zone, at = new Date()) {
  const part = Object.fromEntries(new Intl.DateTimeFormat('en-US', { timeZone: zone, year: 'numeric', month: '2-digit', day: '2-digit' })
    .formatToParts(at).map(({ type, value }) => [type, value]));
  return `${part.year}-${part.month}-${part.day}`;
}

// Runs `run` (which may return a promise) and gives { result, dates }: the dates in `zone` at its start
// and at its end, one or two of them, so that a date the application took meanwhile may fall on
// either side of a midnight.
export async function withDatesIn(zone, run) {
  const start = dateIn(zone);
  const result = await run();
  return { result, dates: [...new Set([start, dateIn(zone)])] };
}

// Runs SQL on the test server with the mariadb client; returns the rows as arrays of texts.
export function sql(statement, database) {
  const args = ['--no-defaults', '-h', dbConfig.host, '-P', String(dbConfig.port), '-u', dbConfig.user,
    '--batch', '--skip-column-names', '-e', statement];
  if (database) args.push(database);
  const out = execFileSync('mariadb', args, { env: { ...process.env, MYSQL_PWD: dbConfig.password }, encoding: 'utf8' });
  return out.split('\n').filter((l) => l.length).map((l) => l.split('\t'));
}

// Loads the server's time zone tables for `zone` (as /usr/share/zoneinfo names it) when the server
// has none for it: a plain server knows zones by their offsets only.
export function loadZoneTables(zone) {
  const loaded = () => sql(`SELECT COUNT(*) FROM mysql.time_zone_name WHERE Name = '${zone}'`, 'mysql')[0][0] !== '0';
  if (loaded()) return;
  // tests running side by side may load the same zone: one at a time (a named lock of the server,
  // held until the client ends), and a load that finds the zone there already stops before it writes
  const load = execFileSync('mariadb-tzinfo-to-sql', [`/usr/share/zoneinfo/${zone}`, zone], { encoding: 'utf8' });
  const once = `SELECT GET_LOCK('dravona.zone-tables', 600);\n` +
    `SELECT COUNT(*) INTO @zone_there FROM mysql.time_zone_name WHERE Name = '${zone}';\n` +
    `EXECUTE IMMEDIATE IF(@zone_there > 0, 'SELECT * FROM zone_loaded_already', 'DO 0');\n`;
  try {
    execFileSync('mariadb', ['--no-defaults', '-h', dbConfig.host, '-P', String(dbConfig.port), '-u', dbConfig.user, 'mysql'],
      { input: once + load, env: { ...process.env, MYSQL_PWD: dbConfig.password }, stdio: ['pipe', 'ignore', 'pipe'] });
  } catch (e) {
    if (!loaded()) throw e;
  }
}

// A connection of its own to `database`, held open as another program's: run() sends a statement and
// resolves once the server has answered it (a statement that waits for a lock keeps it waiting);
// output() gives what the statements printed so far.
export function dbSession(database) {
  const child = spawn('mariadb', ['--no-defaults', '-h', dbConfig.host, '-P', String(dbConfig.port), '-u', dbConfig.user,
    '--batch', '--skip-column-names', '--unbuffered', database], { env: { ...process.env, MYSQL_PWD: dbConfig.password } });
  let out = '';
  let err = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { err += d; });
  let n = 0;
  return {
    async run(statement) {
      const mark = `answered-${++n}`;
      child.stdin.write(`${statement};\nSELECT '${mark}';\n`);
      await waitUntil(() => out.includes(`${mark}\n`) || err !== '', () => `the answer to ${statement}`);
      if (err !== '') throw new Error(`${statement}: ${err}`);
    },
    output: () => out,
    async close() {
      if (child.exitCode === null) {
        const exited = new Promise((resolve) => child.once('exit', resolve));
        child.stdin.end();
        await exited;
      }
    },
  };
}

export function databaseExists(name) {
  return sql(`SHOW DATABASES LIKE '${name.replace(/[\\'_%]/g, (c) => '\\' + c)}'`).length > 0;
}

// A database name nobody uses yet.
export function newDatabaseName(prefix = 'dravona_t') {
  return `${prefix}_${process.pid}_${Math.random().toString(36).slice(2, 8)}`;
}

// The setup captcha is for people; tests switch it off the way an owner would, in
// hooks/__bootstrap.php of the application folder `dir`.
export function switchOffSetupCaptcha(dir) {
  fs.mkdirSync(path.join(dir, 'hooks'), { recursive: true });
  fs.writeFileSync(path.join(dir, 'hooks/__bootstrap.php'), "<?php\n\tdefine('FORCE_SETUP_CAPTCHA', false);\n");
}

// Completes the setup wizard over HTTP with the test's MariaDB server: one post of the form to
// setup.php through `client` (an HttpClient, or anything with the same post()). The wizard writes
// config.php, creates the database and signs the administrator in, so the client's cookies then carry
// a signed-in session. Returns { dbName, username, password, email }; throws when the wizard does not
// answer with its way to the finish page.
export async function completeSetup(client, options = {}) {
  const csrf = await setupFormToken(client);
  const setup = {
    dbName: options.dbName ?? newDatabaseName(),
    username: options.username ?? 'admin',
    password: options.password ?? 'S3cret pass!x',
    email: options.email ?? 'admin@example.com',
  };
  const r = await client.post('/setup.php', {
    db_server: dbConfig.host, db_username: dbConfig.user, db_password: dbConfig.password, db_port: String(dbConfig.port),
    db_name: setup.dbName, username: setup.username, email: setup.email,
    password: setup.password, confirmPassword: setup.password, submit: 'submit', csrf_token: csrf,
  });
  if (r.status !== 200 || !/\?finish=1/.test(r.text))
    throw new Error(`setup did not complete (status ${r.status}):\n${r.text.slice(0, 2000)}`);
  return setup;
}

// Opens the setup form in the session of `client` and returns the form's token against cross-site
// requests, which the wizard's posts must carry.
export async function setupFormToken(client) {
  const r = await client.get('/setup.php?show-form=1');
  const m = /name="csrf_token" value="([^"]+)"/.exec(r.text);
  if (!m) throw new Error(`the setup form carries no token (status ${r.status}):\n${r.text.slice(0, 2000)}`);
  return m[1];
}

// Opens the sign-in form in the session of `client` and returns the form's token against cross-site
// requests, which a sign-in must carry. A client that is signed in already is shown the home page
// there instead: its token is the one of the page's sign-out link.
export async function signInFormToken(client) {
  const r = await client.get('/index.php?signIn=1');
  const m = /name="csrf_token" value="([^"]+)"/.exec(r.text) ?? /"csrf_token":"([0-9a-f]+)"/.exec(r.text);
  if (!m) throw new Error(`the sign-in form carries no token (status ${r.status}):\n${r.text.slice(0, 2000)}`);
  return m[1];
}

// Signs in as a person would: opens the sign-in form in the session of `client` (every time: each
// sign-in and sign-out gives the session a new token), then posts `username` and `password` with the
// form's token to `page` (any page of the user area takes a sign-in; index.php by default). `token`
// is that of a form the caller has opened itself (the form is then not opened again: that would draw
// a new captcha). `extra` adds fields (e.g. rememberMe), `headers` request headers. Returns the
// answer of the post; a sign-in that succeeded is a redirect without "loginFailed".
export async function postSignIn(client, username, password, { page = '/index.php', token, extra = {}, headers } = {}) {
  const csrf = token ?? await signInFormToken(client);
  return client.post(page, { signIn: 'signIn', username, password, csrf_token: csrf, ...extra }, headers);
}

// Hands the cookies of an HttpClient (e.g. a session signed in by completeSetup) to a browser context.
export async function shareCookies(client, context) {
  const { hostname } = new URL(client.baseUrl);
  await context.addCookies([...client.cookies].map(([name, value]) => ({ name, value, domain: hostname, path: '/' })));
}

// A new page of `browser` with the cookies of `client` (signed in as it is), and the list of the
// page's uncaught script errors, which a test expects empty at its end.
export async function signedInPage(browser, client) {
  await shareCookies(client, browser.context);
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  return { page, errors };
}
