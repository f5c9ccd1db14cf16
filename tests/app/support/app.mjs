// Support of the application tests: generates a project into a temporary folder, serves it with
// PHP's built-in server, talks to it over HTTP with a cookie jar, drives it in headless Chromium and
// reaches the test's MariaDB server.
import { execFile, execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

import { probeScript } from './page-probe.mjs';
// DRAVONA_SLOW_BROWSER=<rate> slows every browser the tests start (see slow-browser.mjs)
import './slow-browser.mjs';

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

// A busy machine may take long to start a server: it has a minute. `output` tells what the server
// said, for the error when it ends or never listens.
export async function waitForPort(port, child, what = 'php -S', output = () => '', timeoutMs = 60000, host = '127.0.0.1') {
  const until = Date.now() + timeoutMs;
  const said = () => { const text = output(); return text ? `:\n${text}` : ''; };
  while (Date.now() < until) {
    if (child.exitCode !== null) throw new Error(`${what} ended with ${child.exitCode}${said()}`);
    const open = await new Promise((resolve) => {
      const socket = net.connect(port, host);
      socket.once('connect', () => { socket.destroy(); resolve(true); });
      socket.once('error', () => resolve(false));
    });
    if (open) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`${what} did not listen on ${port}${said()}`);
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
// of it after a while, and waits until none of it remains.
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
    for (let i = 0; i < 100 && groupAlive(group); i++) await new Promise((r) => setTimeout(r, 20));
  }
  runningGroups.delete(group);
}

// PHP's complaints in a server's log: warnings, notices and deprecations (every level is reported and
// logged, none shown in a page). The application must raise none, whatever a request holds. PHP's
// own word on a post over post_max_size, logged before any script runs, is no complaint about the
// application (which answers such a post with 413).
const phpComplaint = /^.*\bPHP (?:Warning|Notice|Deprecated|Strict Standards):.*$/gm;
const notTheApplications = /PHP Warning: +PHP Request Startup: POST Content-Length of \d+ bytes exceeds the limit/;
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
  const port = await freePort();
  // no opcode cache for tests: they rewrite files and ask for them again within the same second
  const cache = opcache ? ['-d', 'opcache.enable=1', '-d', 'opcache.revalidate_freq=0'] : ['-d', 'opcache.enable=0'];
  const errors = ['-d', 'error_reporting=E_ALL', '-d', 'log_errors=1', '-d', 'display_errors=0', '-d', 'html_errors=0'];
  const child = spawn('php', [...cache, ...errors, '-S', `${host}:${port}`, '-t', dir, phpServerRouter], {
    cwd: dir, stdio: ['ignore', 'pipe', 'pipe'], detached: true, env: { ...process.env, ...env },
  });
  endGroupsAtExit();
  runningGroups.add(child.pid);
  let output = '';
  child.stdout.on('data', (d) => { output += d; });
  child.stderr.on('data', (d) => { output += d; });
  watchPhpLog(`php -S ${host}:${port} (${dir})`, () => output);
  let stopping;
  const stop = () => { stopping ??= endGroup(child); return stopping; };
  try {
    // an address in brackets is an IPv6 one, which the server listens on alone
    await waitForPort(port, child, 'php -S', () => output, 60000, host.startsWith('[') ? host.slice(1, -1) : '127.0.0.1');
  } catch (e) {
    await stop();
    throw e;
  }
  return { url: `http://${host}:${port}`, output: () => output, stop, group: child.pid };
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
  // A wait for a page's state has two minutes: on a machine busy with other work, PHP's server may
  // take tens of seconds to answer.
  context.setDefaultTimeout(120000);
  return {
    context,
    close: async () => { await context.close(); profile.remove(); },
  };
}

// Runs SQL on the test server with the mariadb client; returns the rows as arrays of texts.
export function sql(statement, database) {
  const args = ['--no-defaults', '-h', dbConfig.host, '-P', String(dbConfig.port), '-u', dbConfig.user,
    '--batch', '--skip-column-names', '-e', statement];
  if (database) args.push(database);
  const out = execFileSync('mariadb', args, { env: { ...process.env, MYSQL_PWD: dbConfig.password }, encoding: 'utf8' });
  return out.split('\n').filter((l) => l.length).map((l) => l.split('\t'));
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
// requests, which a sign-in must carry.
export async function signInFormToken(client) {
  const r = await client.get('/index.php?signIn=1');
  const m = /name="csrf_token" value="([^"]+)"/.exec(r.text);
  if (!m) throw new Error(`the sign-in form carries no token (status ${r.status}):\n${r.text.slice(0, 2000)}`);
  return m[1];
}

// Signs in as a person would: opens the sign-in form in the session of `client` (once per client:
// the token lasts as long as the session), then posts `username` and `password` with the form's
// token to `page` (any page of the user area takes a sign-in; index.php by default). `extra` adds
// fields (e.g. rememberMe), `headers` request headers. Returns the answer of the post; a sign-in
// that succeeded is a redirect without "loginFailed".
export async function postSignIn(client, username, password, { page = '/index.php', extra = {}, headers } = {}) {
  client.signInToken ??= await signInFormToken(client);
  return client.post(page, { signIn: 'signIn', username, password, csrf_token: client.signInToken, ...extra }, headers);
}

// Hands the cookies of an HttpClient (e.g. a session signed in by completeSetup) to a browser context.
export async function shareCookies(client, context) {
  const { hostname } = new URL(client.baseUrl);
  await context.addCookies([...client.cookies].map(([name, value]) => ({ name, value, domain: hostname, path: '/' })));
}
