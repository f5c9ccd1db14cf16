// scripts/demo as its user runs it, twice: the first start serves the setup wizard, which installs
// the application on the demo's database; a record goes in; the example changes; the second start
// serves the changed pages with the record still there. A start on a taken port changes nothing; a
// start after the demo was killed stops the servers it left and goes on.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, test } from 'node:test';

import net from 'node:net';

import { HttpClient, freePort, groupListensOn, liveProcessesOfGroup, setupFormToken, source, tempFolder, waitUntil } from './support/app.mjs';
import { signIn } from './support/datalist-app.mjs';
import { disableSetupCaptcha } from './support/server-library.mjs';

const work = tempFolder('dravona-demo-');
const out = path.join(work.dir, 'demo-app');
const db = path.join(work.dir, 'demo-db');
const example = path.join(work.dir, 'orders.vnx');
const admin = { username: 'admin', email: 'admin@example.com', password: 'S3cret pass!x' };
let running;

after(async () => {
  await running?.stop();
  // a PHP server left over by a test that failed half way: the one noted, as the demo knows it
  try {
    const php = Number(fs.readFileSync(path.join(db, 'demo-php'), 'utf8'));
    if (fs.readFileSync(`/proc/${php}/cmdline`).equals(fs.readFileSync(path.join(db, 'demo-php.cmdline')))) process.kill(php, 'SIGKILL');
  } catch { /* none */ }
  try { execFileSync(path.join(source, 'tests/support/mariadb-stop'), [db]); } catch { /* not running */ }
  work.remove();
});

// Starts scripts/demo on `port` with the program that is built already; resolves once it serves
// there: { output, stop, group }.
async function startDemo(port, args = []) {
  const binary = process.env.DRAVONA_BINARY;
  if (!binary) throw new Error('DRAVONA_BINARY is not set');
  const env = {
    ...process.env, DRAVONA_DEMO_BUILT: '1', DRAVONA_BUILD_DIR: path.dirname(binary), DRAVONA_DEMO_EXAMPLE: example,
    DRAVONA_DEMO_OUTPUT: out, DRAVONA_DEMO_DB: db, DRAVONA_DEMO_PORT: String(port), XDG_CONFIG_HOME: path.join(work.dir, 'config'),
  };
  const child = spawn(path.join(source, 'scripts/demo'), args, { env, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (d) => { output += d; });
  child.stderr.on('data', (d) => { output += d; });
  const ended = new Promise((resolve) => child.on('exit', (code, signal) => resolve(code ?? signal)));
  const stop = async () => {
    try { process.kill(-child.pid, 'SIGINT'); } catch { /* gone */ }
    return ended;
  };
  const state = await waitUntil(() => (child.exitCode !== null ? 'ended' : groupListensOn(child.pid, port) && 'serving'),
    () => `the demo to serve on ${port}:\n${output}`);
  return { output: () => output, stop, ended, state };
}

test('a second start of the demo serves the changed example and keeps the records; a taken port changes nothing', async () => {
  fs.copyFileSync(path.join(source, 'installation/examples/orders.vnx'), example);
  const port = await freePort();
  running = await startDemo(port);
  assert.equal(running.state, 'serving', running.output());
  const said = running.output();
  // the first start says what it does while the database makes its data, and what the address shows first
  assert.match(said, /Starting the demo's database server for the first time: it makes its data folder/);
  assert.match(said, /setup\.php to install the application: type the characters of\nits captcha picture, then fill in the setup wizard/);
  const credentials = /database server: 127\.0\.0\.1, user name: (\S+), password: (\S+),\n\s+any database name, and port: (\d+) \(the wizard's "MySQL port", under "Advanced settings"\)\./.exec(said);
  assert.ok(credentials, said);
  const [, user, password, dbPort] = credentials;

  // the wizard installs the application on the demo's database
  disableSetupCaptcha(out);
  const http = new HttpClient(`http://127.0.0.1:${port}`);
  const csrf = await setupFormToken(http);
  const setup = await http.post('/setup.php', {
    db_server: '127.0.0.1', db_username: user, db_password: password, db_port: dbPort, db_name: 'demo',
    username: admin.username, email: admin.email, password: admin.password, confirmPassword: admin.password,
    submit: 'submit', csrf_token: csrf,
  });
  assert.match(setup.text, /\?finish=1/, setup.text.slice(0, 2000));
  execFileSync('mariadb', ['--host=127.0.0.1', `--port=${dbPort}`, `--user=${user}`, `--password=${password}`, 'demo',
    '-e', "INSERT INTO customers (company, contact) VALUES ('Kept Records Ltd', 'Ada')"]);
  const before = await (await signIn(http.baseUrl, admin.username, admin.password, '/customers_view.php')).get('/customers_view.php');
  assert.match(before.text, /Kept Records Ltd/);

  // a second start on the same port, while this one serves, stops before it changes anything
  const pages = fs.readFileSync(path.join(out, 'customers_view.php'));
  for (const args of [[], ['--fresh']]) {
    const second = await startDemo(port, args);
    assert.equal(second.state, 'ended', second.output());
    assert.notEqual(await second.ended, 0);
    assert.match(second.output(), new RegExp(`Port ${port} of 127\\.0\\.0\\.1 is taken .*nothing was changed`), second.output());
    // how to start another demo beside this one: the port alone would meet the same database
    assert.match(second.output(), /DRAVONA_DEMO_PORT=\d+ DRAVONA_DEMO_DB=\S+ DRAVONA_DEMO_OUTPUT=\S+ scripts\/demo/, second.output());
    assert.ok(Number(/DRAVONA_DEMO_PORT=(\d+)/.exec(second.output())[1]) > port, second.output());
    assert.ok(fs.readFileSync(path.join(out, 'customers_view.php')).equals(pages));
    assert.ok(fs.existsSync(path.join(out, 'config.php')));
  }
  assert.match((await http.get('/index.php')).text, /<html/i, 'the first demo still serves');
  // Ctrl-C ends the demo with a word on what stopped and where the data stays
  assert.equal(await running.stop(), 130);
  // (the last output may come after the process's end)
  await waitUntil(() => /scripts\/demo starts the demo again/.test(running.output()), () => `the demo's last words:\n${running.output()}`);
  assert.match(running.output(), new RegExp(`The demo stops \\(Ctrl-C\\): the web server has ended and the database server stops now; its data stays in\n${db.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}\\. scripts/demo starts the demo again`));

  // the example changes: the next start writes its pages anew and keeps the installation and the data
  const vnx = fs.readFileSync(example, 'utf8');
  assert.ok(vnx.includes('<caption><![CDATA[Customers]]></caption>'));
  fs.writeFileSync(example, vnx.replace('<caption><![CDATA[Customers]]></caption>', '<caption><![CDATA[Clients of the second start]]></caption>'));
  const config = fs.readFileSync(path.join(out, 'config.php'));
  running = await startDemo(port);
  assert.equal(running.state, 'serving', running.output());
  assert.match(running.output(), /the application, as installed on an earlier run/);
  assert.match(running.output(), /Starting the demo's database server \(its data: /);
  assert.ok(fs.readFileSync(path.join(out, 'config.php')).equals(config), 'config.php is kept as it was');
  const client = await signIn(`http://127.0.0.1:${port}`, admin.username, admin.password, '/customers_view.php');
  const page = await client.get('/customers_view.php');
  assert.equal(page.status, 200);
  assert.match(page.text, /Clients of the second start/);
  assert.match(page.text, /Kept Records Ltd/);
  assert.ok(!fs.existsSync(`${out}.next`));
  await running.stop();
  running = undefined;
});

// Whether process `pid` runs (a process that ended but is not yet reaped does not).
function alive(pid) {
  try {
    return !/^\d+ \(.*\) Z/.test(fs.readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

// The database of the demo installed by the test before, as the mariadb client reaches it.
function demoSql(statement) {
  const env = Object.fromEntries(fs.readFileSync(path.join(db, 'env'), 'utf8').split('\n')
    .map((l) => /^export (\w+)=(.*)$/.exec(l)).filter(Boolean).map((m) => [m[1], m[2].replace(/^'(.*)'$/, '$1')]));
  return execFileSync('mariadb', ['--no-defaults', '--host=127.0.0.1', `--port=${env.DRAVONA_TEST_DB_PORT}`, `--user=${env.DRAVONA_TEST_DB_USER}`,
    `--password=${env.DRAVONA_TEST_DB_PASS}`, '--batch', '--skip-column-names', 'demo', '-e', statement], { encoding: 'utf8' })
    .split('\n').filter(Boolean).map((l) => l.split('\t'));
}

test('on the demo\'s own server a copy with children tells what it copied; a demo killed without its clean-up leaves nothing in the way', async () => {
  assert.ok(fs.existsSync(path.join(out, 'config.php')), 'the demo was installed by the test before');
  const port = await freePort();
  running = await startDemo(port);
  assert.equal(running.state, 'serving', running.output());

  // Save As Copy of a project with tasks, on PHP's server of one worker as the demo runs it
  demoSql("INSERT INTO projects (code, title) VALUES ('DP1', 'Demo project')");
  demoSql("INSERT INTO tasks (project, name) VALUES ('DP1', 'First task'), ('DP1', 'Second task')");
  const client = await signIn(`http://127.0.0.1:${port}`, admin.username, admin.password, '/projects_view.php');
  const form = await client.get('/projects_view.php');
  const token = /name="csrf_token" value="([^"]+)"/.exec(form.text)?.[1];
  assert.ok(token, form.text.slice(0, 500));
  const body = new FormData();
  for (const [k, v] of Object.entries({ csrf_token: token, insert_x: '1', SelectedID: 'DP1', code: 'DP1-copy', title: 'Copied' })) body.append(k, v);
  const r = await fetch(`http://127.0.0.1:${port}/projects_view.php`, { method: 'POST', body, headers: { cookie: client.cookieHeader() }, redirect: 'manual' });
  const location = r.headers.get('location') ?? '';
  assert.equal(r.status, 302, await r.text());
  assert.match(location, /record-added-ok=/, location);
  assert.doesNotMatch(location, /record-added-warning/, location);
  assert.deepEqual(demoSql("SELECT name FROM tasks WHERE project='DP1-copy' ORDER BY name"), [['First task'], ['Second task']]);
  const page = await client.get(`/${location.replace(/^.*?projects_view\.php/, 'projects_view.php')}`);
  assert.doesNotMatch(page.text, /could not be copied|may have been copied/);

  // the demo is killed with kill -9: its PHP server goes on holding the port, its database server
  // goes on too. A process that took a noted number since is not taken for the PHP server: the
  // record is checked against a process of the test's own, whose command line differs.
  const owner = Number(fs.readFileSync(path.join(db, 'demo-owner'), 'utf8'));
  const php = Number(fs.readFileSync(path.join(db, 'demo-php'), 'utf8'));
  const server = Number(fs.readFileSync(path.join(db, 'mysqld.pid'), 'utf8'));
  assert.deepEqual(fs.readFileSync(`/proc/${php}/cmdline`), fs.readFileSync(path.join(db, 'demo-php.cmdline')));
  process.kill(owner, 'SIGKILL');
  await running.ended;
  running = undefined;
  assert.ok(alive(php) && alive(server), 'the servers were left running');
  assert.ok(groupListensOn(owner, port), 'the PHP server holds the port');

  // a later start on the same port finds both left over, stops them and serves, the data kept
  running = await startDemo(port);
  assert.equal(running.state, 'serving', running.output());
  assert.match(running.output(), new RegExp(`The demo's PHP server \\(process ${php}, php -S 127\\.0\\.0\\.1:${port} .*\\) was left running by a demo that ended without stopping it \\(process ${owner} is gone\\); stopping it\\.`));
  assert.match(running.output(), new RegExp(`left running by a demo that ended without stopping it \\(process ${owner} is gone\\); stopping it, its data is kept`));
  assert.ok(!alive(php) && !alive(server), 'the servers left over are stopped');
  assert.deepEqual(demoSql("SELECT COUNT(*) FROM tasks WHERE project='DP1-copy'"), [['2']]);
  assert.match((await (await signIn(`http://127.0.0.1:${port}`, admin.username, admin.password, '/tasks_view.php')).get('/tasks_view.php')).text, /Second task/);

  // a process of another kind under a noted number is left alone, the demo killed as the whole
  // group this time (no server left over), and the next start goes on
  const stranger = spawn('cat', [], { stdio: ['pipe', 'ignore', 'ignore'] });
  const group = liveProcessesOfGroup(Number(fs.readFileSync(path.join(db, 'demo-owner'), 'utf8')));
  const serverNow = Number(fs.readFileSync(path.join(db, 'mysqld.pid'), 'utf8'));
  for (const pid of group) if (pid !== serverNow) process.kill(pid, 'SIGKILL');
  await running.ended;
  running = undefined;
  fs.writeFileSync(path.join(db, 'demo-php'), `${stranger.pid}\n`);
  // the port after the demo's is held here from the start, for the second demo below; a pair
  // whose second port another test holds already is passed over
  const taken = net.createServer();
  taken.unref();
  let later;
  for (;;) {
    later = await freePort();
    const held = await new Promise((resolve) => {
      taken.once('error', () => resolve(false));
      taken.listen(later + 1, '127.0.0.1', () => resolve(true));
    });
    if (held) break;
  }
  running = await startDemo(later);
  assert.equal(running.state, 'serving', running.output());
  assert.doesNotMatch(running.output(), /PHP server \(process/);
  assert.ok(alive(stranger.pid), 'a process that is not the demo\'s server is not ended');
  stranger.kill();

  // a second demo is told a port that is free: the next one is taken here
  try {
    const second = await startDemo(later);
    assert.equal(second.state, 'ended', second.output());
    const suggested = Number(/DRAVONA_DEMO_PORT=(\d+) /.exec(second.output())?.[1]);
    assert.ok(suggested > later + 1, second.output());
    await new Promise((resolve, reject) => {
      const probe = net.createServer();
      probe.once('error', reject);
      probe.listen(suggested, '127.0.0.1', () => probe.close(resolve));
    });
  } finally {
    await new Promise((resolve) => taken.close(resolve));
  }
  await running.stop();
  running = undefined;
});

// The demo builds what it runs, the command-line program (and the link to the installation folder
// beside it), never the designer or the tests: the build tool is replaced by one that notes what it
// is asked for, and the program built already generates.
test('the demo builds only the command-line program and says so', async () => {
  const binary = process.env.DRAVONA_BINARY;
  if (!binary) throw new Error('DRAVONA_BINARY is not set');
  const tools = path.join(work.dir, 'tools');
  fs.mkdirSync(tools, { recursive: true });
  const asked = path.join(work.dir, 'cmake-calls.txt');
  fs.writeFileSync(path.join(tools, 'cmake'), `#!/bin/sh\necho "$*" >>'${asked}'\n`, { mode: 0o755 });
  const env = {
    ...process.env, PATH: `${tools}:${process.env.PATH}`, DRAVONA_BUILD_DIR: path.dirname(binary), DRAVONA_DEMO_NO_SERVE: '1',
    DRAVONA_DEMO_EXAMPLE: path.join(source, 'installation/examples/orders.vnx'), DRAVONA_DEMO_OUTPUT: path.join(work.dir, 'built-app'),
    DRAVONA_DEMO_DB: path.join(work.dir, 'built-db'), XDG_CONFIG_HOME: path.join(work.dir, 'config'),
  };
  delete env.DRAVONA_DEMO_BUILT;
  const said = execFileSync(path.join(source, 'scripts/demo'), [], { env, encoding: 'utf8' });
  const builds = fs.readFileSync(asked, 'utf8').split('\n').filter((l) => l.startsWith('--build'));
  assert.deepEqual(builds, [`--build ${path.dirname(binary)} --target dravona installation_link`]);
  assert.match(said, /Building the command-line program in /);
  assert.match(said, /Generating the application from .*orders\.vnx/);
  assert.ok(fs.existsSync(path.join(work.dir, 'built-app/index.php')));
  // the example's own hook code is in the application's hooks folder, as its owner put it there
  assert.equal(fs.readFileSync(path.join(work.dir, 'built-app/hooks/order_details-dv.js'), 'utf8'),
    fs.readFileSync(path.join(source, 'installation/examples/orders-hooks/order_details-dv.js'), 'utf8'));
  // the hooks are the owner's: a start after the owner changed them keeps them as changed
  const hook = (name) => path.join(work.dir, 'built-app/hooks', name);
  fs.appendFileSync(hook('orders.php'), '\n// the owner\'s own line\n');
  fs.appendFileSync(hook('order_details-dv.js'), '\n// the owner\'s own line\n');
  const owned = [fs.readFileSync(hook('orders.php'), 'utf8'), fs.readFileSync(hook('order_details-dv.js'), 'utf8')];
  execFileSync(path.join(source, 'scripts/demo'), [], { env: { ...env, DRAVONA_DEMO_BUILT: '1' }, encoding: 'utf8' });
  assert.deepEqual([fs.readFileSync(hook('orders.php'), 'utf8'), fs.readFileSync(hook('order_details-dv.js'), 'utf8')], owned);
});
