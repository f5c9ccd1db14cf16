// The record scripts of the generated example application over HTTP, as a signed-in member posts the
// detail-view form (multipart, with the form's token): insert, update, delete, save as copy with the
// copy of child records (directly and through background requests), automatic values, uploads and
// their thumbnails, the hooks, and refused input that changes nothing.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { HttpClient, dbConfig, dbSession, launchBrowser, phpLintAll, postSignIn, shareCookies, tempFolder, requireEnvironment, signedInPage, waitUntil } from './support/app.mjs';
import { exampleProject, signIn } from './support/datalist-app.mjs';
import { generateProject, installedApp } from './support/server-library.mjs';
import { importCsvOverHttp } from './support/csv-import.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

let app;
const members = {};

// A small picture that GD can read, so thumbnails can be made of it.
const png = (w = 40, h = 30) => execFileSync('php', ['-r', `$i = imagecreatetruecolor(${w}, ${h}); imagefill($i, 0, 0, imagecolorallocate($i, 200, 50, 50)); imagepng($i);`]);

const hooks = `<?php
function projects_hook_log($name, $values) {
	file_put_contents(__DIR__ . '/../hook-log.txt', json_encode([$name, $values]) . "\\n", FILE_APPEND);
}
function projects_before_insert(&$data, $memberInfo, &$args) {
	projects_hook_log('before_insert', ['code' => $data['code'], 'title' => $data['title'], 'member' => $memberInfo['username']]);
	return true;
}
function projects_after_insert($data, $memberInfo, &$args) {
	projects_hook_log('after_insert', ['selectedID' => $data['selectedID'], 'created_by' => $data['created_by']]);
	return true;
}
function projects_before_update(&$data, $memberInfo, &$args) {
	projects_hook_log('before_update', ['selectedID' => $data['selectedID'], 'title' => $data['title'], 'old_title' => $args['old_data']['title']]);
	// while a test holds the gate (a named lock of the database), saves wait here: past the check of
	// what another person changed, before their write
	if(is_file(__DIR__ . '/../save-gate')) {
		if(!intval(sqlValue("SELECT GET_LOCK(CONCAT(DATABASE(), '.save-gate'), 600)"))) {
			$args['error_message'] = 'the save gate stayed shut';
			return false;
		}
		sqlValue("SELECT RELEASE_LOCK(CONCAT(DATABASE(), '.save-gate'))");
	}
	if($data['title'] === 'refuse me') {
		$args['error_message'] = 'refused by the hook';
		return false;
	}
	return true;
}
function projects_after_update($data, $memberInfo, &$args) {
	projects_hook_log('after_update', ['selectedID' => $data['selectedID'], 'title' => $data['title'], 'edited_by' => $data['edited_by'], 'old_title' => $args['old_data']['title']]);
	return true;
}
function projects_before_delete($selectedID, &$skipChecks, $memberInfo, &$args) {
	projects_hook_log('before_delete', ['selectedID' => $selectedID]);
	return true;
}
function projects_init(&$options, $memberInfo, &$args) {
	// a test keeps the parents that have children while this file stands in the application's folder
	if(is_file(__DIR__ . '/../parents-kept')) $options->AllowDeleteOfParents = 0;
	return true;
}
function projects_after_delete($selectedID, $memberInfo, &$args) {
	projects_hook_log('after_delete', ['selectedID' => $selectedID, 'row_left' => sqlValue("SELECT COUNT(1) FROM projects WHERE code='" . makeSafe($selectedID) . "'")]);
}
`;

function takeHookLog() {
  const file = path.join(app.dir, 'hook-log.txt');
  if (!fs.existsSync(file)) return [];
  const lines = fs.readFileSync(file, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
  fs.rmSync(file);
  return lines;
}

const rows = (statement) => app.rows(statement);
const row = (statement) => rows(statement)[0];
const images = () => fs.readdirSync(path.join(app.dir, 'images')).sort();
const image = (name) => path.join(app.dir, 'images', name);
const thumbs = (name) => [name.replace(/\.(\w+)$/, '_tv.$1'), name.replace(/\.(\w+)$/, '_dv.$1')];

// The form's token of the member's session.
async function token(client) {
  const r = await client.get('/projects_view.php');
  const m = /name="csrf_token" value="([^"]+)"/.exec(r.text);
  if (!m) throw new Error(`no token on the page (${r.status}): ${r.text.slice(0, 500)}`);
  return m[1];
}

// A multipart post of `fields` and `files` ({ field: [name, bytes] }) to a table page.
async function postForm(client, page, fields, files = {}) {
  const form = new FormData();
  form.append('csrf_token', await token(client));
  for (const [k, v] of Object.entries(fields)) form.append(k, v);
  for (const [k, [name, bytes]] of Object.entries(files)) form.append(k, new Blob([bytes]), name);
  const response = await fetch(client.baseUrl + page, { method: 'POST', body: form, headers: { cookie: client.cookieHeader() }, redirect: 'manual' });
  client.keepCookies(response);
  return { status: response.status, location: response.headers.get('location') ?? '', text: await response.text() };
}

// The same post on a connection of its own, opened now: PHP's server serves a connection in the
// worker that took it, so a post that must not queue behind a worker held up elsewhere (as by a
// save waiting at a gate) goes on a connection that only a free worker can take.
async function postOnOwnConnection(client, page, fields, csrf) {
  const form = new FormData();
  form.append('csrf_token', csrf);
  for (const [k, v] of Object.entries(fields)) form.append(k, v);
  const encoded = new Request(client.baseUrl + page, { method: 'POST', body: form });
  const body = Buffer.from(await encoded.arrayBuffer());
  const answer = await new Promise((resolve, reject) => {
    const request = http.request(client.baseUrl + page, {
      method: 'POST', agent: false,
      headers: { cookie: client.cookieHeader(), 'content-type': encoded.headers.get('content-type'), 'content-length': body.length },
    }, (response) => {
      let text = '';
      response.setEncoding('utf8');
      response.on('data', (d) => { text += d; });
      response.on('end', () => resolve({ response, text }));
    });
    request.on('error', reject);
    request.end(body);
  });
  const headers = new Headers();
  for (const cookie of answer.response.headers['set-cookie'] ?? []) headers.append('set-cookie', cookie);
  client.keepCookies({ headers });
  return { status: answer.response.statusCode, location: answer.response.headers.location ?? '', text: answer.text };
}

const insert = (client, fields, files, page = '/projects_view.php') => postForm(client, page, { insert_x: '1', ...fields }, files);
const update = (client, id, fields, files, page = '/projects_view.php') => postForm(client, page, { update_x: '1', SelectedID: id, ...fields }, files);
const query = (location) => new URLSearchParams(location.slice(location.indexOf('?') + 1));

const project = (code) => {
  const r = rows(`SELECT code, title, brief, cover, active, budget, start_date, created_by, created_on, created_from, edited_by FROM projects WHERE code='${code}'`)[0];
  return r && Object.fromEntries(['code', 'title', 'brief', 'cover', 'active', 'budget', 'start_date', 'created_by', 'created_on', 'created_from', 'edited_by'].map((k, i) => [k, r[i] === 'NULL' ? null : r[i]]));
};
const owner = (table, id) => row(`SELECT memberID FROM membership_userrecords WHERE tableName='${table}' AND pkValue='${id}'`)?.[0];
const tasksOf = (code) => rows(`SELECT name, due, done, IFNULL(sketch, '') FROM tasks WHERE project='${code}' ORDER BY name`);

before(async () => {
  app = await installedApp('orders', {
    projectFile: exampleProject,
    // background copies of child records are requests to the application itself
    serverEnv: { PHP_CLI_SERVER_WORKERS: '4' },
    prepare: (dir) => fs.writeFileSync(path.join(dir, 'hooks/projects.php'), hooks),
  });
  app.rows = (statement) => execSql(statement);
  assert.equal((await app.http.get('/lang.js.php')).status, 200); // membership tables set up

  rows("INSERT INTO membership_groups (name, description, allowSignup, needsApproval) VALUES ('Staff', '', 0, 0)");
  const staff = row("SELECT groupID FROM membership_groups WHERE name='Staff'")[0];
  const levels = { mia: 3, ned: 1 };
  for (const [name, level] of Object.entries(levels)) {
    rows(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) VALUES ('${name}', MD5('pw-${name}'), '${name}@example.com', CURDATE(), ${staff}, 0, 1)`);
    for (const table of ['projects', 'tasks', 'customers', 'orders'])
      rows(`INSERT INTO membership_userpermissions (memberID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES ('${name}', '${table}', 1, ${level}, ${level}, ${level})`);
  }
  for (const name of Object.keys(levels)) members[name] = await signIn(app.server.url, name, `pw-${name}`, '/projects_view.php');
  takeHookLog();
});
after(async () => { await app?.close(); });

function execSql(statement) {
  const out = execFileSync('mariadb', ['--no-defaults', '-h', dbConfig.host, '-P', String(dbConfig.port),
    '-u', dbConfig.user, '--batch', '--skip-column-names', '-e', statement, app.dbName],
  { env: { ...process.env, MYSQL_PWD: dbConfig.password }, encoding: 'utf8' });
  return out.split('\n').filter((l) => l.length).map((l) => l.split('\t'));
}

test('every record script passes php -l', async () => {
  const scripts = fs.readdirSync(app.dir).filter((f) => f.endsWith('_dml.php')).map((f) => path.join(app.dir, f));
  assert.equal(scripts.length, 11);
  assert.deepEqual(await phpLintAll(scripts), []);
});

test('an insert stores the fields, automatic values, owner, files and thumbnails, with the insert hooks in order', async () => {
  const r = await insert(members.mia, { code: 'P1', title: 'Alpha', budget: '12.50', start_dateYear: '2024', start_dateMonth: '3', start_dateDay: '9' },
    { brief: ['notes.txt', 'hello'], cover: ['pic.png', png()] });
  assert.equal(r.status, 302, r.text.slice(0, 500));
  assert.equal(query(r.location).get('SelectedID'), 'P1');
  assert.ok(query(r.location).has('record-added-ok'), r.location);

  const p = project('P1');
  assert.equal(p.title, 'Alpha');
  assert.equal(p.budget, '12.50');
  assert.equal(p.start_date, '2024-03-09');
  assert.equal(p.active, '0', 'an unticked check box stores its empty value');
  assert.equal(p.created_by, 'mia');
  assert.match(p.created_on, /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
  assert.equal(p.created_from, '127.0.0.1');
  assert.equal(p.edited_by, null, 'editing codes are not filled on insert');
  assert.equal(owner('projects', 'P1'), 'mia');

  assert.match(p.brief, /^notes_[0-9a-f]{16}\.txt$/);
  assert.equal(fs.readFileSync(image(p.brief), 'utf8'), 'hello');
  assert.match(p.cover, /^pic_[0-9a-f]{16}\.png$/);
  for (const f of [p.cover, ...thumbs(p.cover)]) assert.ok(fs.existsSync(image(f)), f);

  assert.deepEqual(takeHookLog(), [
    ['before_insert', { code: 'P1', title: 'Alpha', member: 'mia' }],
    ['after_insert', { selectedID: 'P1', created_by: 'mia' }],
  ]);
});

test('an empty required field is refused in one way by insert and update: the form\'s page names it, and nothing changes', async () => {
  const before = project('P1');
  const files = images();
  for (const [what, send, status] of [
    ['update', () => update(members.mia, 'P1', { code: 'P1', title: '' }, { cover: ['other.png', png()] }), 'record-updated-error'],
    ['insert', () => insert(members.mia, { code: 'P-empty', title: '' }, { cover: ['other.png', png()] }), 'record-added-error'],
  ]) {
    const r = await send();
    assert.equal(r.status, 302, `${what}: ${r.text.slice(0, 300)}`);
    assert.ok(query(r.location).has(status), `${what}: ${r.location}`);
    const shown = await members.mia.get(`/${r.location}`);
    assert.match(shown.text, /<div class="text-bold">Title: You cannot leave this field empty\.<\/div>/, what);
  }
  assert.deepEqual(project('P1'), before);
  assert.equal(project('P-empty'), undefined);
  assert.deepEqual(images(), files, 'the files sent with the refused saves are not kept');
  assert.deepEqual(takeHookLog(), []);
});

test('what a member typed into a refused form is given back to that member only, not to whoever uses the browser next', async () => {
  const typed = 'Private brief of mia';
  // mia's refused insert on a browser (one cookie jar) that the next person uses too
  const refusedOn = async (browser) => {
    assert.equal((await postSignIn(browser, 'mia', 'pw-mia', { page: '/projects_view.php' })).status, 302);
    const r = await insert(browser, { code: 'P-typed', title: '', brief: typed });
    assert.ok(query(r.location).has('typed_ref'), r.location);
    return `/${r.location}`;
  };
  const signOut = async (browser) => {
    const page = await browser.get('/index.php?signOut=1');
    const csrf = /name="csrf_token" value="([^"]+)"/.exec(page.text)[1];
    assert.equal((await browser.post('/index.php', { signOut: '1', csrf_token: csrf })).status, 302);
  };
  const givesBack = async (browser, address) => (await browser.get(address)).text.includes(typed);

  // mia herself gets what she typed back on the form's page
  const own = new HttpClient(app.server.url);
  assert.equal(await givesBack(own, await refusedOn(own)), true);

  const cases = [
    ['ned signs in after mia signed out', async (browser) => { await signOut(browser); await postSignIn(browser, 'ned', 'pw-ned', { page: '/projects_view.php' }); }],
    ['ned signs in over mia\'s sign-in', async (browser) => { await postSignIn(browser, 'ned', 'pw-ned', { page: '/projects_view.php' }); }],
  ];
  for (const [what, next] of cases) {
    const browser = new HttpClient(app.server.url);
    const address = await refusedOn(browser);
    await next(browser);
    const page = await browser.get(address);
    assert.match(page.text, /<span class="profile-menu-text">ned<\/span>/, `${what}: ned's page`);
    assert.equal(page.text.includes(typed), false, what);
  }
  assert.equal(project('P-typed'), undefined);
});

test('an update stores the changes, replaces a new file\'s old one and runs the update hooks with old and new values', async () => {
  const old = project('P1');
  const r = await update(members.mia, 'P1', { code: 'P1', title: 'Alpha 2', active: '1', start_dateYear: '2024', start_dateMonth: '3', start_dateDay: '9' },
    { cover: ['new.png', png(60, 60)] });
  assert.equal(r.status, 302, r.text.slice(0, 500));
  assert.ok(query(r.location).has('record-updated-ok'), r.location);

  const p = project('P1');
  assert.equal(p.title, 'Alpha 2');
  assert.equal(p.active, '1');
  assert.equal(p.edited_by, 'mia');
  assert.equal(p.created_by, 'mia', 'creation values stay');
  assert.equal(p.brief, old.brief, 'a field without a new file keeps its file');
  assert.match(p.cover, /^new_[0-9a-f]{16}\.png$/);
  for (const f of [p.cover, ...thumbs(p.cover)]) assert.ok(fs.existsSync(image(f)), f);
  for (const f of [old.cover, ...thumbs(old.cover)]) assert.ok(!fs.existsSync(image(f)), `${f} is removed`);

  assert.deepEqual(takeHookLog(), [
    ['before_update', { selectedID: 'P1', title: 'Alpha 2', old_title: 'Alpha' }],
    ['after_update', { selectedID: 'P1', title: 'Alpha 2', edited_by: 'mia', old_title: 'Alpha' }],
  ]);

  // a refusing hook changes nothing and gives its reason
  const refused = await update(members.mia, 'P1', { code: 'P1', title: 'refuse me' }, { cover: ['x.png', png()] });
  assert.ok(query(refused.location).has('record-updated-error'));
  assert.equal(query(refused.location).get('error_message'), 'refused by the hook');
  assert.deepEqual(project('P1'), p);
  assert.ok(fs.existsSync(image(p.cover)));
  takeHookLog();
});

test('bad input changes nothing and says why', async () => {
  const count = () => row('SELECT COUNT(*) FROM projects')[0];
  const cases = [
    // what the column cannot hold: the field's message, before the database is asked
    ['a value longer than its column', { title: 'x'.repeat(41) }, {}, /^Title: This field can hold up to 40 characters\.$/],
    ['a wrong type', { title: 'T', budget: 'abc' }, {}, /^Budget: "abc" — This field must be a number between/],
    ['a list where the form has one value', { title: 'T', 'budget[]': '1' }, {}, /^Budget: one value was expected, not a list/],
    ['a date that does not exist', { title: 'T', start_dateYear: '2024', start_dateMonth: '02', start_dateDay: '30' }, {}, /2024-02-30" is not a valid date/],
    ['a missing field', {}, {}, /Title: You cannot leave this field empty/],
    ['a file of a refused type', { title: 'T' }, { cover: ['shell.php', '<?php echo 1;'] }, /not of an allowed type/],
    ['a picture that is no picture', { title: 'T' }, { cover: ['fake.png', 'not a picture'] }, /does not hold what its name says/],
    ['a file over its size', { title: 'T' }, { brief: ['big.txt', 'x'.repeat(3000)] }, /too large/],
    ['a file name with ../', { title: 'T' }, { brief: ['../evil.txt', 'hello'] }, /no acceptable name/],
  ];
  const n = count();
  const files = images();
  for (const [what, fields, sent, reason] of cases) {
    // a good file sent beside the bad input is not kept either
    const r = await insert(members.mia, { code: 'BAD', ...fields }, { ...('cover' in sent ? {} : { cover: ['ok.png', png()] }), ...sent });
    assert.equal(r.status, 302, what);
    const q = query(r.location);
    assert.ok(q.has('record-added-error'), `${what}: ${r.location}`);
    assert.match(q.get('error_message'), reason, what);
    assert.equal(count(), n, what);
    assert.deepEqual(images(), files, what);
  }
  assert.ok(!fs.existsSync(path.join(app.dir, 'evil.txt')));

  // on update, too
  const p = project('P1');
  const bad = await update(members.mia, 'P1', { code: 'P1', title: 'T', start_dateYear: '2024', start_dateMonth: '2', start_dateDay: '30' });
  assert.ok(query(bad.location).has('record-updated-error'));
  assert.match(query(bad.location).get('error_message'), /not a valid date/);
  const long = await update(members.mia, 'P1', { code: 'P1', title: 'y'.repeat(41) }, { brief: ['b.txt', 'bb'] });
  assert.match(query(long.location).get('error_message'), /^Title: This field can hold up to 40 characters\.$/);
  assert.deepEqual(project('P1'), p);
  assert.deepEqual(images(), files);
  takeHookLog();
});

test('link.php sends an uploaded page or picture that can carry script as a download', async () => {
  let r = await members.mia.get('/link.php?t=projects&f=brief&i=P1');
  assert.equal(r.status, 200);
  assert.equal(r.text, 'hello');
  assert.match(r.headers.get('content-disposition'), /^inline;/);

  for (const [name, content] of [['page.html', '<h1>hi</h1><script>alert(1)</script>'], ['pic.svg', '<svg xmlns="http://www.w3.org/2000/svg"></svg>'], ['data.xml', '<a>1</a>']]) {
    const old = project('P1').brief;
    const u = await update(members.mia, 'P1', { code: 'P1', title: 'Alpha 2', active: '1' }, { brief: [name, content] });
    assert.ok(query(u.location).has('record-updated-ok'), u.location);
    assert.ok(!fs.existsSync(image(old)), 'the replaced file is gone');
    r = await members.mia.get('/link.php?t=projects&f=brief&i=P1');
    assert.equal(r.text, content);
    assert.match(r.headers.get('content-disposition'), /^attachment;/, name);
    assert.equal(r.headers.get('x-content-type-options'), 'nosniff');
  }
  takeHookLog();
});

test('save as copy copies the children in background requests; every copy gets its own files', async () => {
  for (const [name, due] of [['Draw', '2024-08-25'], ['Paint', '']]) {
    const r = await insert(members.mia, { project: 'P1', name, ...(due ? { dueYear: '2024', dueMonth: '08', dueDay: '25' } : {}), done: '1' },
      { sketch: [`${name}.png`, png()] }, '/tasks_view.php');
    assert.ok(query(r.location).has('record-added-ok'), r.location);
  }
  const source = project('P1');
  const r = await insert(members.mia, { SelectedID: 'P1', code: 'P1c', title: 'Copy' });
  assert.equal(query(r.location).get('SelectedID'), 'P1c', r.location);

  const copy = project('P1c');
  for (const field of ['brief', 'cover']) {
    assert.notEqual(copy[field], source[field], field);
    assert.equal(fs.readFileSync(image(copy[field])).compare(fs.readFileSync(image(source[field]))), 0, field);
  }
  for (const f of thumbs(copy.cover)) assert.ok(fs.existsSync(image(f)), f);
  assert.equal(owner('projects', 'P1c'), 'mia');

  const sourceTasks = tasksOf('P1');
  const copied = tasksOf('P1c');
  assert.deepEqual(copied.map((t) => t.slice(0, 3)), sourceTasks.map((t) => t.slice(0, 3)));
  for (let i = 0; i < copied.length; i++) {
    assert.notEqual(copied[i][3], sourceTasks[i][3], 'the copied child has its own file');
    assert.ok(fs.existsSync(image(copied[i][3])));
  }
  takeHookLog();
});

// A record script of the example project generated with `edit` made to the project file, generated
// once per name for the tests that use it.
const variantScripts = new Map();
async function variantScript(name, script, edit) {
  if (!variantScripts.has(name)) {
    const work = tempFolder('dravona-records-');
    try {
      const project2 = path.join(work.dir, 'orders.vnx');
      fs.writeFileSync(project2, edit(fs.readFileSync(exampleProject, 'utf8')));
      await generateProject(project2, path.join(work.dir, 'app'));
      variantScripts.set(name, fs.readFileSync(path.join(work.dir, 'app', script), 'utf8'));
    } finally {
      work.remove();
    }
  }
  return variantScripts.get(name);
}

// The record script of projects with the children copied in the request.
const directCopyScript = () => variantScript('direct copy', 'projects_dml.php',
  (vnx) => vnx.replace('<copyChildrenViaCurl>True</copyChildrenViaCurl>', '<copyChildrenViaCurl>False</copyChildrenViaCurl>'));

test('save as copy copies the children directly when the project does not use background requests', async () => {
  const saved = fs.readFileSync(path.join(app.dir, 'projects_dml.php'));
  try {
    const direct = await directCopyScript();
    assert.doesNotMatch(direct, /curl_insert_handler/);
    fs.writeFileSync(path.join(app.dir, 'projects_dml.php'), direct);

    const r = await insert(members.mia, { SelectedID: 'P1', code: 'P1d', title: 'Direct copy' });
    assert.equal(query(r.location).get('SelectedID'), 'P1d', r.location);
    const sourceTasks = tasksOf('P1');
    const copied = tasksOf('P1d');
    assert.deepEqual(copied.map((t) => t.slice(0, 3)), sourceTasks.map((t) => t.slice(0, 3)));
    for (let i = 0; i < copied.length; i++) {
      assert.notEqual(copied[i][3], sourceTasks[i][3]);
      assert.ok(fs.existsSync(image(copied[i][3])));
      for (const f of thumbs(copied[i][3])) assert.ok(fs.existsSync(image(f)), f);
    }
    const copiedIds = rows("SELECT id FROM tasks WHERE project='P1d'").map((t) => `'${t[0]}'`).join(',');
    assert.equal(row(`SELECT COUNT(*) FROM membership_userrecords WHERE tableName='tasks' AND memberID='mia' AND pkValue IN (${copiedIds})`)[0], '2');
  } finally {
    fs.writeFileSync(path.join(app.dir, 'projects_dml.php'), saved);
  }
  takeHookLog();
});

test('a copy whose children the child table refuses is saved and names the children it could not copy, in both ways of copying', async () => {
  const script = path.join(app.dir, 'projects_dml.php');
  const taskHooks = path.join(app.dir, 'hooks/tasks.php');
  const savedScript = fs.readFileSync(script);
  const savedHooks = fs.readFileSync(taskHooks);
  rows("INSERT INTO projects (code, title) VALUES ('R1', 'with a refused task')");
  rows("INSERT INTO tasks (project, name) VALUES ('R1', 'Kept'), ('R1', 'Refused')");
  const refusedId = row("SELECT id FROM tasks WHERE project='R1' AND name='Refused'")[0];
  try {
    fs.writeFileSync(taskHooks, `<?php
function tasks_before_insert(&$data, $memberInfo, &$args) {
	if($data['name'] !== 'Refused') return true;
	$args['error_message'] = 'refused by the task hook';
	return false;
}
`);
    for (const [way, dml, because] of [['background', null, ''], ['direct', await directCopyScript(), ': refused by the task hook']]) {
      if (dml) fs.writeFileSync(script, dml);
      const code = `R1-${way}`;
      const r = await insert(members.mia, { SelectedID: 'R1', code, title: 'Copy' });
      assert.equal(query(r.location).get('SelectedID'), code, `${way}: ${r.location}`);
      assert.ok(query(r.location).has('record-added-warning'), `${way}: ${r.location}`);
      assert.ok(project(code), `${way}: the record is saved`);
      assert.deepEqual(tasksOf(code).map((t) => t[0]), ['Kept'], way);

      // the page the browser is sent to tells the person which child was not copied
      const page = await members.mia.get(`/${r.location}`);
      const banner = /<div id="notification-\d+" class="alert alert-dismissable alert-warning"[^>]*>([\s\S]*?)<\/div>\s*<script>/.exec(page.text)?.[1] ?? '';
      assert.match(banner, /The new record has been saved successfully\./, way);
      assert.ok(banner.includes(`These child records could not be copied: tasks ${refusedId}${because}`), `${way}: ${banner}`);
    }
  } finally {
    fs.writeFileSync(script, savedScript);
    fs.writeFileSync(taskHooks, savedHooks);
  }
  takeHookLog();
});

// The example with the tasks' lookup to their project hidden in the detail view (a child that its
// form does not let the person move to another parent), its children copied in either way.
const hiddenProject = (vnx) => {
  const field = vnx.indexOf('<name>project</name>', vnx.indexOf('<name>tasks</name>'));
  const hidden = vnx.indexOf('<hideInDetailView>False</hideInDetailView>', field);
  return `${vnx.slice(0, hidden)}<hideInDetailView>True</hideInDetailView>${vnx.slice(hidden + '<hideInDetailView>False</hideInDetailView>'.length)}`;
};
const directCopy = (vnx) => vnx.replace('<copyChildrenViaCurl>True</copyChildrenViaCurl>', '<copyChildrenViaCurl>False</copyChildrenViaCurl>');

test('children whose lookup to the parent their form hides are copied to the copy of the parent, in both ways of copying', async () => {
  const scripts = ['projects_dml.php', 'tasks_dml.php'];
  const saved = Object.fromEntries(scripts.map((s) => [s, fs.readFileSync(path.join(app.dir, s))]));
  rows("INSERT INTO projects (code, title) VALUES ('H1', 'hidden lookups')");
  rows("INSERT INTO tasks (project, name) VALUES ('H1', 'First'), ('H1', 'Second')");
  const orphans = () => row('SELECT COUNT(*) FROM tasks WHERE project IS NULL')[0];
  const orphansBefore = orphans();
  try {
    for (const [way, edit] of [['background', hiddenProject], ['direct', (vnx) => directCopy(hiddenProject(vnx))]]) {
      for (const s of scripts) fs.writeFileSync(path.join(app.dir, s), await variantScript(`hidden project, ${way}: ${s}`, s, edit));
      assert.match(fs.readFileSync(path.join(app.dir, 'tasks_dml.php'), 'utf8'), /automatic project if passed as filterer/, way);
      const code = `H1-${way}`;
      const r = await insert(members.mia, { SelectedID: 'H1', code, title: 'Copy' });
      assert.equal(query(r.location).get('SelectedID'), code, `${way}: ${r.location}`);
      assert.ok(!query(r.location).has('record-added-warning'), `${way}: ${r.location}`);
      assert.deepEqual(tasksOf(code).map((t) => t[0]), ['First', 'Second'], way);
      assert.deepEqual(tasksOf('H1').map((t) => t[0]), ['First', 'Second'], `${way}: the source keeps its own children only`);
      assert.equal(orphans(), orphansBefore, `${way}: no copy is left without a parent`);
    }
  } finally {
    for (const s of scripts) fs.writeFileSync(path.join(app.dir, s), saved[s]);
  }
  takeHookLog();
});

test('a record saved as a copy keeps the parent that its form hides or locks, unless a filterer names another', async () => {
  const readOnlyProject = (vnx) => {
    const field = vnx.indexOf('<name>project</name>', vnx.indexOf('<name>tasks</name>'));
    const at = vnx.indexOf('<readOnly>False</readOnly>', field);
    return `${vnx.slice(0, at)}<readOnly>True</readOnly>${vnx.slice(at + '<readOnly>False</readOnly>'.length)}`;
  };
  const script = path.join(app.dir, 'tasks_dml.php');
  const saved = fs.readFileSync(script);
  rows("INSERT INTO projects (code, title) VALUES ('C1', 'copied from'), ('C2', 'named by a filterer')");
  rows("INSERT INTO tasks (project, name) VALUES ('C1', 'Source')");
  const source = row("SELECT id FROM tasks WHERE project='C1' AND name='Source'")[0];
  const projectOf = (name) => rows(`SELECT IFNULL(project, 'none') FROM tasks WHERE name='${name}'`).map((t) => t[0]);
  try {
    for (const [way, edit] of [['hidden', hiddenProject], ['read-only', readOnlyProject]]) {
      fs.writeFileSync(script, await variantScript(`${way} project: tasks_dml.php`, 'tasks_dml.php', edit));
      assert.match(fs.readFileSync(script, 'utf8'), /automatic project if passed as filterer/, way);
      // [the request beside the copy's own fields, the parent the copy has]
      const cases = [
        [{}, 'C1'],
        // the form posts the lookup it hides as it showed it: the stored one counts
        [{ project: 'C2' }, 'C1'],
        [{ filterer_project: 'C2' }, 'C2'],
      ];
      for (const [i, [extra, parent]] of cases.entries()) {
        const name = `Copy ${way} ${i}`;
        const r = await insert(members.mia, { SelectedID: source, name, ...extra }, {}, '/tasks_view.php');
        assert.ok(query(r.location).has('record-added-ok'), `${way} ${JSON.stringify(extra)}: ${r.location}`);
        assert.deepEqual(projectOf(name), [parent], `${way} ${JSON.stringify(extra)}`);
      }
    }
  } finally {
    fs.writeFileSync(script, saved);
  }
  takeHookLog();
});

test('save as copy of a record the member may not view copies nothing of it', async () => {
  const r = await insert(members.ned, { SelectedID: 'P1', code: 'N1', title: 'Not a copy' });
  assert.equal(query(r.location).get('SelectedID'), 'N1', r.location);
  const p = project('N1');
  assert.equal(p.brief, null);
  assert.equal(p.cover, null);
  assert.deepEqual(tasksOf('N1'), []);
  assert.equal(owner('projects', 'N1'), 'ned');
  takeHookLog();
});

test('record keys compare as text in the permission check and the record read; an edited key moves the ownership', async () => {
  rows("INSERT INTO projects (code, title) VALUES ('12', 'twelve'), ('012', 'oh-twelve')");
  rows("INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('projects', '12', 'mia', 1, 0, 0), ('projects', '012', 'ned', 1, 0, 0)");
  const refused = await update(members.ned, '12', { code: '12', title: 'taken' });
  assert.ok(query(refused.location).has('record-updated-error'), refused.location);
  const own = await update(members.ned, '012', { code: '012', title: 'mine' });
  assert.ok(query(own.location).has('record-updated-ok'), own.location);
  assert.equal(project('012').title, 'mine');
  assert.equal(project('12').title, 'twelve');

  const moved = await update(members.mia, '12', { code: '12.0', title: 'twelve' });
  assert.equal(query(moved.location).get('SelectedID'), '12.0');
  assert.equal(owner('projects', '12.0'), 'mia');
  assert.equal(owner('projects', '12'), undefined);
  assert.equal(owner('projects', '012'), 'ned');
  takeHookLog();
});

test('saving a record that another person deleted meanwhile says so and brings back neither the record nor its owner', async () => {
  rows("INSERT INTO projects (code, title) VALUES ('GONE 1', 'soon gone')");
  rows("INSERT INTO customers (id, company) VALUES (41, 'Gone Ltd')");
  rows("INSERT INTO orders (id, customer, order_date) VALUES (41, 41, '2024-01-01')");
  rows("INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('projects', 'GONE 1', 'mia', 1, 0, 0), ('orders', '41', 'mia', 1, 0, 0)");
  const cases = [
    // a text key, with the table's update hooks; an automatic number
    ['projects', 'GONE 1', { code: 'GONE 1', title: 'edited' }, "SELECT COUNT(*) FROM projects WHERE code='GONE 1'"],
    ['orders', '41', { customer: '41', order_dateYear: '2024', order_dateMonth: '1', order_dateDay: '2', ship_address: 'edited' }, 'SELECT COUNT(*) FROM orders WHERE id=41'],
  ];
  for (const [table, id, fields, stored] of cases) {
    // the administrator deletes the record while mia has its form open
    const deleted = await postForm(app.http, `/${table}_view.php`, { delete_x: '1', SelectedID: id });
    assert.match(deleted.text, /The record has been deleted successfully/, table);
    takeHookLog();

    const r = await update(members.mia, id, fields, {}, `/${table}_view.php`);
    assert.equal(r.status, 302, `${table}: ${r.text.slice(0, 500)}`);
    const q = query(r.location);
    assert.ok(q.has('record-updated-error'), `${table}: ${r.location}`);
    assert.equal(q.get('error_message'), 'Record not found.', table);
    assert.deepEqual(rows(stored), [['0']], table);
    assert.equal(owner(table, id), undefined, `${table}: no owner of a record that is gone`);
    assert.deepEqual(takeHookLog(), [], `${table}: no update hook runs for a record that is gone`);
  }
  rows('DELETE FROM customers WHERE id=41');
});

test('two saves of one field at the same moment, both past the check of what another person changed: the later write is refused as that check refuses, never undoing the other', async () => {
  rows("INSERT INTO projects (code, title) VALUES ('RACE 1', 'first title')");
  const md5 = (text) => createHash('md5').update(text).digest('hex');
  // both forms were drawn with the same record; each changes the title
  const drawn = JSON.stringify({ title: md5('first title') });
  const saves = [[members.mia, 'by mia', 'mia'], [app.http, 'by the admin', 'admin']];
  const gate = path.join(app.dir, 'save-gate');
  const lockName = `CONCAT(DATABASE(), '.save-gate')`;
  // the test's own connection holds the gate: the hook of each save waits for it
  const holder = dbSession(app.dbName);
  let answers;
  try {
    await holder.run(`SELECT CONCAT('gate:', GET_LOCK(${lockName}, 0))`);
    assert.match(holder.output(), /^gate:1$/m, 'the test holds the gate');
    // each form's token is taken before the saves: a page asked for while a save waits could queue
    // behind it in the same worker of PHP's server
    const tokens = [];
    for (const [client] of saves) tokens.push(await token(client));
    fs.writeFileSync(gate, '');
    let settled = 0;
    const waiting = () => rows(`SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '${app.dbName}' AND STATE = 'User lock' AND INFO LIKE '%GET_LOCK%'`)[0][0];
    // one save, then the other once the first waits at the gate, each on a connection of its own
    const posted = [];
    for (const [i, [client, title]] of saves.entries()) {
      posted.push(postOnOwnConnection(client, '/projects_view.php', { update_x: '1', SelectedID: 'RACE 1', code: 'RACE 1', title, dv_changed: '["title"]', dv_fingerprints: drawn }, tokens[i])
        .finally(() => { settled++; }));
      // (a save that ends before it waits would keep the other waiting: that ends the wait too)
      await waitUntil(() => settled > 0 || Number(waiting()) >= i + 1, () => `${i + 1} save(s) waiting at the gate (${waiting()} waiting)`);
      assert.equal(settled, 0, 'no save ends before the gate opens');
    }
    await holder.run(`SELECT RELEASE_LOCK(${lockName})`);
    answers = (await Promise.all(posted)).map((r) => query(r.location));
  } finally {
    fs.rmSync(gate, { force: true });
    await holder.close();
  }
  const ok = answers.map((q) => q.has('record-updated-ok'));
  assert.deepEqual(ok.slice().sort(), [false, true], answers.map(String).join('\n'));
  const winner = ok.indexOf(true), loser = 1 - winner;
  assert.ok(answers[loser].has('record-updated-error'), String(answers[loser]));
  assert.equal(answers[loser].get('error_message'),
    `Title: Another person changed this field since you opened the record. It now holds: "${saves[winner][1]}". Save again to replace it with what you typed.`);
  // the winner's save stands; nothing of the refused one is written, and its after-update hook did not run
  assert.deepEqual(project('RACE 1').title, saves[winner][1]);
  assert.equal(project('RACE 1').edited_by, saves[winner][2]);
  assert.deepEqual(takeHookLog().filter(([name]) => name === 'after_update').map(([, v]) => v.title), [saves[winner][1]]);

  // a save that writes what the record holds already changes no row, and is a save all the same
  const again = await update(saves[winner][0], 'RACE 1', { code: 'RACE 1', title: saves[winner][1], dv_changed: '["title"]', dv_fingerprints: JSON.stringify({ title: md5(saves[winner][1]) }) });
  assert.ok(query(again.location).has('record-updated-ok'), again.location);
  assert.deepEqual(project('RACE 1').title, saves[winner][1]);
  takeHookLog();
});

test('deleting a parent with children is refused, or confirmed where the table allows it; files go after the row', async () => {
  rows("INSERT INTO customers (id, company) VALUES (1, 'ACME')");
  rows("INSERT INTO orders (id, customer, order_date) VALUES (1, 1, '2024-01-01')");
  let r = await postForm(members.mia, '/customers_view.php', { delete_x: '1', SelectedID: '1' });
  assert.match(r.text, /Could not delete the record due to the presence of <a class="alert-link" href="orders_view.php\?filterer_customer=1">1<\/a> related record\(s\) in table <a class="alert-link" href="orders_view.php\?filterer_customer=1">orders<\/a>/);
  assert.equal(row('SELECT COUNT(*) FROM customers')[0], '1');

  const p = project('P1');
  const copyFiles = [project('P1c').brief, project('P1c').cover];
  r = await postForm(members.mia, '/projects_view.php', { delete_x: '1', SelectedID: 'P1' });
  assert.match(r.text, /This record has <a[^>]*>2<\/a> related record\(s\) in table <a[^>]*>tasks<\/a>\. Do you still want to delete it\?/);
  assert.ok(project('P1'), 'nothing deleted before the confirmation');
  // the Yes button posts the delete with the token: its fields stand in its click handler, never in an address
  const yes = /<input type="button" class="btn btn-danger confirm-delete" value="Yes" onClick="([^"]+)">/.exec(r.text);
  assert.ok(yes, 'the confirmation has its Yes button');
  const click = yes[1].replace(/&quot;/g, '"').replace(/&#039;/g, "'").replace(/&amp;/g, '&');
  assert.match(r.text, /Dravona\.postForm = function\(action, fields\) \{\s*var form = document\.createElement\('form'\);\s*form\.method = 'post';/);
  const fields = JSON.parse(/^Dravona\.postForm\('projects_view\.php', (\{.*\})\);$/.exec(click)?.[1]);
  assert.deepEqual({ ...fields, csrf_token: /^[0-9a-f]{32}$/.test(fields.csrf_token) }, { SelectedID: 'P1', delete_x: 1, confirmed: 1, csrf_token: true });
  assert.deepEqual(takeHookLog().map((h) => h[0]), ['before_delete']);

  // the same fields in an address delete nothing
  r = await members.mia.get(`/projects_view.php?${new URLSearchParams(fields)}`);
  assert.ok(project('P1'), 'an address deletes nothing');
  assert.deepEqual(takeHookLog(), []);

  r = await members.mia.post('/projects_view.php', fields);
  assert.equal(r.status, 200);
  assert.equal(project('P1'), undefined);
  assert.equal(owner('projects', 'P1'), undefined);
  for (const f of [p.brief, p.cover, ...thumbs(p.cover)]) assert.ok(!fs.existsSync(image(f)), `${f} removed`);
  for (const f of copyFiles) assert.ok(fs.existsSync(image(f)), `the copy's ${f} stays`);
  assert.deepEqual(takeHookLog(), [['before_delete', { selectedID: 'P1' }], ['after_delete', { selectedID: 'P1', row_left: '0' }]]);
});

// Keys of parent records that hold characters with a meaning in addresses, formats, SQL or HTML.
const parentKeys = ['P/100', 'a@b', '50%', '%s', '%1$s %d', 'Café', 'two words', "O'Brien", 'say "hi"'];
const sqlText = (v) => `'${v.replace(/\\/g, '\\\\').replace(/'/g, "\\'")}'`;

test('in Chromium a parent whose key holds any character gets its children\'s delete message, linked to them, and Yes deletes it', async () => {
  const kept = path.join(app.dir, 'parents-kept');
  const browser = await launchBrowser();
  try {
    const { page, errors } = await signedInPage(browser, members.mia);
    page.on('dialog', (d) => d.accept());
    // the table refuses to delete parents that have children, then asks before it deletes them
    for (const refuses of [true, false]) {
      if (refuses) fs.writeFileSync(kept, ''); else fs.rmSync(kept);
      for (const code of parentKeys) {
        rows(`INSERT IGNORE INTO projects (code, title) VALUES (${sqlText(code)}, 'parent')`);
        rows(`DELETE FROM tasks WHERE project=${sqlText(code)}`);
        rows(`INSERT INTO tasks (project, name) VALUES (${sqlText(code)}, 'first'), (${sqlText(code)}, 'second')`);
        await page.goto(`${app.server.url}/projects_view.php?SelectedID=${encodeURIComponent(code)}`);
        await Promise.all([page.waitForNavigation(), page.click('#delete')]);
        const message = page.locator('.alert-danger', { hasText: 'related record(s) in table' });
        await message.waitFor();
        assert.match(await message.innerText(), refuses
          ? /Could not delete the record due to the presence of 2 related record\(s\) in table tasks/
          : /This record has 2 related record\(s\) in table tasks\. Do you still want to delete it\?/, code);
        // both links lead to the parent's children
        const links = await message.locator('a.alert-link').evaluateAll((as) => as.map((a) => [a.textContent, new URL(a.href).searchParams.get('filterer_project')]));
        assert.deepEqual(links, [['2', code], ['tasks', code]], code);
        assert.equal(row(`SELECT COUNT(*) FROM projects WHERE code=${sqlText(code)}`)[0], '1', `${code}: nothing deleted yet`);
        if (refuses) {
          assert.equal(await page.locator('.confirm-delete').count(), 0, code);
          continue;
        }
        await Promise.all([page.waitForNavigation(), page.click('.confirm-delete')]);
        await page.getByText('The record has been deleted successfully').waitFor({ state: 'attached' });
        assert.equal(row(`SELECT COUNT(*) FROM projects WHERE code=${sqlText(code)}`)[0], '0', `${code} deleted`);
      }
    }
    assert.deepEqual(errors, []);
    const problems = app.server.output().split('\n').filter((l) => /PHP (Warning|Fatal|Deprecated)|Uncaught/.test(l));
    assert.deepEqual(problems, []);
  } finally {
    fs.rmSync(kept, { force: true });
    await browser.close();
    rows(`DELETE FROM tasks WHERE project IN (${parentKeys.map(sqlText).join(', ')})`);
    rows(`DELETE FROM projects WHERE code IN (${parentKeys.map(sqlText).join(', ')})`);
    takeHookLog();
  }
});

// Orders written by SQL with values the form cannot show as they are: a line break or blanks at the
// edges of the one-line address, a shipper that does not exist.
const orderColumns = ['customer', 'employee', 'order_date', 'required_date', 'shipped_date', 'ship_via', 'freight', 'ship_address'];
const orderHex = (id) => row(`SELECT ${orderColumns.map((c) => `IFNULL(HEX(CONCAT(${c})), 'null')`).join(', ')} FROM orders WHERE id = ${id}`);
const hexOf = (text) => Buffer.from(text, 'utf8').toString('hex').toUpperCase();

test('in Chromium save as copy copies every field the person did not change byte for byte, and a changed one as typed', async () => {
  rows("INSERT INTO customers (id, company) VALUES (71, 'Copy Co')");
  // a browser in another zone than the application's (Europe/Berlin): the stored moments are copied as they are
  const browser = await launchBrowser({ timezoneId: 'America/Los_Angeles' });
  try {
    await shareCookies(members.mia, browser.context);
    const cases = [
      { address: "'line1\\r\\nline2'" },
      { address: "'  edge  '" },
      { address: "'line1\\r\\nline2'", change: ['freight', '12.50'] },
      { address: "'  edge  '", change: ['ship_address', 'New street 1'] },
    ];
    // the sources first: each copy takes the next free key
    rows(`INSERT INTO orders (id, customer, order_date, shipped_date, ship_via, freight, ship_address) VALUES ${cases.map((c, i) =>
      `(${710 + i}, 71, '2024-03-31', '2024-03-31 02:30:00', 9, 3.5, ${c.address})`).join(', ')}`);
    for (const [i, c] of cases.entries()) {
      const id = 710 + i;
      const source = orderHex(id);
      const page = await browser.context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(`${app.server.url}/orders_view.php?SelectedID=${id}`);
      // the lookups have their lists and the required customer its value
      await page.waitForFunction(() => typeof $j == 'function' && $j('#customer-container').data('select2') !== undefined
        && $j('#customer').val() === '71' && document.getElementById('dv_fingerprints') !== null);
      if (c.change) {
        await page.fill(`#${c.change[0]}`, c.change[1]);
        await page.press(`#${c.change[0]}`, 'Tab');
      }
      await Promise.all([page.waitForURL(/record-added-ok=/), page.click('#insert')]);
      const copy = new URL(page.url()).searchParams.get('SelectedID');
      assert.ok(copy && copy !== String(id), page.url());

      const expected = [...source];
      if (c.change) expected[orderColumns.indexOf(c.change[0])] = hexOf(c.change[1]);
      assert.deepEqual(orderHex(copy), expected, `copy of ${c.address}${c.change ? ` with ${c.change[0]} changed` : ''}`);
      assert.deepEqual(orderHex(id), source, 'the source stays as it was');
      assert.deepEqual(errors, []);
      await page.close();
    }
  } finally {
    await browser.close();
  }
});

test('a copy request keeps the source\'s stored values only where the member may view the source; the changed fields are checked as for any new record', async () => {
  rows("INSERT INTO customers (id, company) VALUES (72, 'Check Co')");
  rows("INSERT INTO orders (id, customer, order_date, ship_via, ship_address) VALUES (720, 72, '2024-05-01', 9, '  edge  ')");
  rows("INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('orders', '720', 'mia', 1, 0, 0)");
  const sent = { SelectedID: '720', customer: '72', order_date: '2024-05-01', ship_via: '', ship_address: 'edge', dv_changed: '[]' };
  const newest = () => row('SELECT MAX(id) FROM orders')[0];

  // mia may view it: what she did not change is copied as stored
  let r = await insert(members.mia, sent, {}, '/orders_view.php');
  assert.match(r.location, /record-added-ok=/, r.location);
  assert.deepEqual(row(`SELECT ship_via, HEX(ship_address) FROM orders WHERE id = ${newest()}`), ['9', hexOf('  edge  ')]);

  // ned sees his own records only: the request is a new record made of what it sends
  r = await insert(members.ned, sent, {}, '/orders_view.php');
  assert.match(r.location, /record-added-ok=/, r.location);
  assert.deepEqual(row(`SELECT IFNULL(ship_via, 'null'), HEX(ship_address) FROM orders WHERE id = ${newest()}`), ['null', hexOf('edge')]);

  // a changed lookup that names no parent is refused as in any insert
  const before = newest();
  r = await insert(members.mia, { ...sent, ship_via: '8', dv_changed: '["ship_via"]' }, {}, '/orders_view.php');
  assert.match(r.location, /record-added-error=/, r.location);
  assert.equal(newest(), before, 'nothing stored');
});

test('deleting a record that is already gone says it was not found, on the page and to a background request', async () => {
  rows("INSERT INTO customers (id, company) VALUES (73, 'Gone Co')");
  rows("INSERT INTO orders (id, customer, order_date) VALUES (730, 73, '2024-01-01'), (731, 73, '2024-01-01')");
  const background = async (id) => {
    const form = new FormData();
    for (const [k, v] of Object.entries({ csrf_token: await token(members.mia), delete_x: '1', SelectedID: id })) form.append(k, v);
    const response = await fetch(members.mia.baseUrl + '/orders_view.php', { method: 'POST', body: form, headers: { cookie: members.mia.cookieHeader(), 'X-Requested-With': 'XMLHttpRequest' } });
    return response.text();
  };
  // a record that is there is deleted as before
  assert.equal(await background('730'), 'OK');
  assert.equal(row('SELECT COUNT(*) FROM orders WHERE id = 730')[0], '0');

  // the same record again: gone
  assert.equal(await background('730'), 'Record not found.');
  const page = (await postForm(members.mia, '/orders_view.php', { delete_x: '1', SelectedID: '730' })).text;
  const notices = [...page.matchAll(/<div id="notification-\d+" class="alert alert-dismissable ([^"]*)"[^>]*>\s*<button[^>]*>&times;<\/button>\s*([^<]*?)\s*<\/div>/g)]
    .map((m) => [m[1].includes('alert-danger') ? 'danger' : m[1], m[2]]);
  assert.deepEqual(notices, [['danger', 'Record not found.']]);
  assert.equal(row('SELECT COUNT(*) FROM orders WHERE id = 731')[0], '1', 'no other record touched');
});

test('a record deleted by its key written in another form takes its owner with it', async () => {
  // an owner left behind would own the next record of that key, wherever it came from
  rows("INSERT INTO customers (id, company) VALUES (74, 'Leading Zero Co')");
  rows("INSERT INTO orders (id, customer, order_date) VALUES (740, 74, '2024-01-01')");
  rows("INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('orders', '740', 'ned', 1, 0, 0)");
  const form = new FormData();
  for (const [k, v] of Object.entries({ csrf_token: await token(members.mia), delete_x: '1', SelectedID: '0740' })) form.append(k, v);
  const response = await fetch(members.mia.baseUrl + '/orders_view.php', { method: 'POST', body: form, headers: { cookie: members.mia.cookieHeader(), 'X-Requested-With': 'XMLHttpRequest' } });
  assert.equal(await response.text(), 'OK');
  assert.equal(row('SELECT COUNT(*) FROM orders WHERE id = 740')[0], '0');
  assert.equal(owner('orders', '740'), undefined);
});

test('an order line keeps the price it was sold at: a later change of the product\'s price leaves it as saved', async () => {
  rows("INSERT INTO customers (id, company) VALUES (80, 'Price Co')");
  rows("INSERT INTO orders (id, customer, order_date) VALUES (800, 80, '2024-01-01')");
  rows("INSERT INTO categories (id, name) VALUES (80, 'Teas')");
  rows("INSERT INTO products (id, name, category, unit_price) VALUES (80, 'Chai', 80, 18.00)");
  const r = await postForm(app.http, '/order_details_view.php', { insert_x: '1', order_id: '800', product: '80', unit_price: '17.50', quantity: '2' });
  assert.equal(r.status, 302, r.text.slice(0, 500));
  assert.ok(query(r.location).has('record-added-ok'), r.location);
  assert.deepEqual(rows('SELECT unit_price, quantity FROM order_details WHERE order_id = 800'), [['17.50', '2']]);

  rows('UPDATE products SET unit_price = 25.00 WHERE id = 80');
  assert.deepEqual(rows('SELECT unit_price FROM order_details WHERE order_id = 800'), [['17.50']]);
  const view = await app.http.get('/order_details_view.php?SelectedID=' + row('SELECT id FROM order_details WHERE order_id = 800')[0]);
  assert.match(view.text, /name="unit_price" id="unit_price" value="17\.50"/);
  // a line without a price is not saved: its form says so, and asks for it before sending
  assert.match(view.text, /name="unit_price" id="unit_price" value="17\.50"[^>]* required>/);
  const without = await postForm(app.http, '/order_details_view.php', { insert_x: '1', order_id: '800', product: '80', unit_price: '', quantity: '1' });
  assert.equal(without.status, 302, without.text.slice(0, 500));
  assert.ok(query(without.location).has('record-added-error'), without.location);
  assert.match((await app.http.get(`/${without.location}`)).text, /<div class="text-bold">Unit price: You cannot leave this field empty\.<\/div>/);
  assert.deepEqual(rows('SELECT unit_price FROM order_details WHERE order_id = 800'), [['17.50']]);
  rows('DELETE FROM order_details WHERE order_id = 800');
});

test('a file that records of other tables name too stays until no record names it, however a record lets it go', async () => {
  const r = await insert(members.mia, { code: 'F1', title: 'Shared cover' }, { cover: ['shared.png', png()] });
  assert.ok(query(r.location).has('record-added-ok'), r.location);
  const { cover } = project('F1');
  const [tv, dv] = thumbs(cover);
  const coverStays = (after) => { for (const f of [cover, tv, dv]) assert.ok(fs.existsSync(image(f)), `${f} stays after ${after}`); };

  // a task of another project that names the same file, brought in by a CSV import: the only task
  // that names it
  rows("INSERT INTO projects (code, title) VALUES ('F0', 'holds the tasks')");
  const importedTask = async (name) => {
    const { answer } = await importCsvOverHttp(app.http, 'tasks', `project,name,sketch\nF0,${name},${cover}\n`, { 0: 'project', 1: 'name', 2: 'sketch' });
    assert.deepEqual(answer.counts, { rows: 1, imported: 1, updated: 0, skipped: 0, failed: 0 });
    return row(`SELECT id FROM tasks WHERE project='F0' AND name='${name}'`)[0];
  };
  const sketch = (id) => row(`SELECT id, IFNULL(sketch, '') FROM tasks WHERE id=${id}`)?.[1];

  let id = await importedTask('deleted');
  let done = await postForm(members.mia, '/tasks_view.php', { delete_x: '1', SelectedID: id });
  assert.equal(done.status, 200, done.text.slice(0, 500));
  assert.equal(sketch(id), undefined);
  coverStays('a task that named it was deleted');

  id = await importedTask('replaced');
  done = await update(members.mia, id, { project: 'F0', name: 'replaced' }, { sketch: ['own.png', png()] }, '/tasks_view.php');
  assert.ok(query(done.location).has('record-updated-ok'), done.location);
  assert.match(sketch(id), /^own_[0-9a-f]{16}\.png$/);
  coverStays('a task that named it got a file of its own');

  id = await importedTask('cleared');
  done = await update(members.mia, id, { project: 'F0', name: 'cleared', sketch_remove: '1' }, {}, '/tasks_view.php');
  assert.ok(query(done.location).has('record-updated-ok'), done.location);
  assert.equal(sketch(id), '');
  coverStays('a task that named it was cleared');

  id = await importedTask('deleted by the administrator');
  const recID = row(`SELECT recID FROM membership_userrecords WHERE tableName='tasks' AND pkValue='${id}'`)[0];
  done = await app.http.post('/admin/pageDeleteRecord.php', { recID, csrf_token: await token(app.http) });
  assert.equal(done.status, 302, done.text.slice(0, 500));
  assert.equal(sketch(id), undefined);
  coverStays('the administrator deleted a task that named it');

  // the project's own delete: its picture goes, but not a thumbnail that a step names as its own file
  rows(`INSERT INTO steps (project, name, location, sketch) VALUES ('F0', 'names a thumbnail', 'here', '${tv}')`);
  done = await postForm(members.mia, '/projects_view.php', { delete_x: '1', SelectedID: 'F1' });
  assert.equal(project('F1'), undefined, done.text.slice(0, 500));
  for (const f of [cover, dv]) assert.ok(!fs.existsSync(image(f)), `${f} is removed with the last record that named it`);
  assert.ok(fs.existsSync(image(tv)), 'the file that a step names stays');
  rows("DELETE FROM steps WHERE project='F0'");
  rows("DELETE FROM tasks WHERE project='F0'");
  rows("DELETE FROM projects WHERE code='F0'");
  takeHookLog();
});

// The record script of tasks with the sketch field keeping the sent file names.
const keptNamesScript = () => variantScript('kept names', 'tasks_dml.php', (vnx) => {
  const sketch = vnx.indexOf('<name>sketch</name>', vnx.indexOf('<name>tasks</name>'));
  const rename = vnx.indexOf('<noFileRename>False</noFileRename>', sketch);
  assert.ok(sketch > 0 && rename > sketch);
  return vnx.slice(0, rename) + '<noFileRename>True</noFileRename>' + vnx.slice(rename + '<noFileRename>False</noFileRename>'.length);
});

test('a picture that keeps its sent name neither takes the name of another file\'s thumbnail nor has its thumbnails written over another file', async () => {
  const script = path.join(app.dir, 'tasks_dml.php');
  const saved = fs.readFileSync(script);
  try {
    const kept = await keptNamesScript();
    assert.match(kept, /'noRename' => true,/);
    fs.writeFileSync(script, kept);
    rows("INSERT INTO projects (code, title) VALUES ('K0', 'kept names')");
    const add = async (name, file, bytes) => {
      const r = await insert(members.mia, { project: 'K0', name }, { sketch: [file, bytes] }, '/tasks_view.php');
      assert.ok(query(r.location).has('record-added-ok'), r.location);
      return row(`SELECT sketch FROM tasks WHERE project='K0' AND name='${name}'`)[0];
    };

    // first, second: sent names; the second's name as stored; the first's file as uploaded afterwards
    for (const [first, second, stored] of [['leaf_tv.png', 'leaf.png', /^leaf_1\.png$/], ['bud.png', 'bud_dv.png', /^bud_dv_1\.png$/]]) {
      const bytes = png(300, 200);
      const a = await add(`${first} first`, first, bytes);
      assert.equal(a, first, 'a free name is kept');
      const b = await add(`${second} second`, second, png(100, 100));
      assert.match(b, stored);
      assert.ok(fs.readFileSync(image(a)).equals(bytes), `${a} is as it was uploaded`);
      for (const f of [b, ...thumbs(b)]) assert.ok(fs.existsSync(image(f)), f);
    }
  } finally {
    fs.writeFileSync(script, saved);
    rows("DELETE FROM tasks WHERE project='K0'");
    rows("DELETE FROM projects WHERE code='K0'");
  }
  takeHookLog();
});

test('the upload helper of an owner\'s own code keeps a sent name only where it replaces no file and no thumbnail of one', async (t) => {
  const page = path.join(app.dir, 'hook-upload.php');
  fs.copyFileSync(path.join(import.meta.dirname, '../fixtures/app/pages/hook-upload.php'), page);
  const made = [];
  t.after(() => {
    fs.rmSync(page, { force: true });
    for (const f of made) fs.rmSync(image(f), { force: true });
  });
  const send = async (name, bytes) => {
    const form = new FormData();
    form.append('f', new Blob([bytes]), name);
    const r = await fetch(`${app.http.baseUrl}/hook-upload.php?helper=common`, { method: 'POST', body: form });
    const stored = /result: (\S+)/.exec(await r.text())?.[1];
    made.push(stored);
    return stored;
  };
  const first = png(50, 50);
  // [sent name, stored name]: a free name is kept; a name taken by a file, or by the thumbnail that
  // the sent picture would have, gets the next free one
  // (hkleaf_tv.png is another record's file)
  const cases = [['hk.png', 'hk.png'], ['hk.png', 'hk_1.png'], ['hk.png', 'hk_2.png'], ['hkleaf.png', 'hkleaf_1.png']];
  fs.writeFileSync(image('hkleaf_tv.png'), first);
  made.push('hkleaf_tv.png');
  const found = [];
  for (const [sent] of cases) found.push([sent, await send(sent, found.length ? png(20, 20) : first)]);
  assert.deepEqual(found, cases);
  assert.ok(fs.readFileSync(image('hk.png')).equals(first), 'the first file is as it was sent');
  assert.ok(fs.readFileSync(image('hkleaf_tv.png')).equals(first), 'the thumbnail-named file is as it was');
});

test('a record that names one of the upload folder\'s own files takes it with it neither when deleted nor when cleared', async () => {
  const own = ['index.html', 'blank.gif'];
  const bytes = Object.fromEntries(own.map((f) => [f, fs.readFileSync(image(f))]));
  rows("INSERT INTO projects (code, title) VALUES ('O0', 'own files')");
  const csv = `project,name,sketch\n${own.map((f) => `O0,${f} deleted,${f}\nO0,${f} cleared,${f}`).join('\n')}\n`;
  const { answer } = await importCsvOverHttp(app.http, 'tasks', csv, { 0: 'project', 1: 'name', 2: 'sketch' });
  assert.equal(answer.counts.imported, 4);
  for (const f of own) {
    const id = (name) => row(`SELECT id FROM tasks WHERE project='O0' AND name='${f} ${name}'`)[0];
    const cleared = id('cleared');
    let r = await update(members.mia, cleared, { project: 'O0', name: `${f} cleared`, sketch_remove: '1' }, {}, '/tasks_view.php');
    assert.ok(query(r.location).has('record-updated-ok'), r.location);
    const deleted = id('deleted');
    r = await postForm(members.mia, '/tasks_view.php', { delete_x: '1', SelectedID: deleted });
    assert.equal(row(`SELECT COUNT(*) FROM tasks WHERE id IN (${cleared}, ${deleted}) AND sketch IS NULL`)[0], '1', r.text.slice(0, 300));
    assert.ok(fs.readFileSync(image(f)).equals(bytes[f]), `${f} stays as it was`);
  }
  rows("DELETE FROM tasks WHERE project='O0'");
  rows("DELETE FROM projects WHERE code='O0'");
  takeHookLog();
});

test('rebuilding a thumbnail never writes over a file that a record holds as its own', async () => {
  rows("INSERT INTO projects (code, title) VALUES ('M0', 'thumbnail names')");
  const own = png(200, 100);
  fs.writeFileSync(image('moss.png'), png(300, 300));
  fs.writeFileSync(image('moss_tv.png'), own);
  rows("INSERT INTO tasks (project, name, sketch) VALUES ('M0', 'picture', 'moss.png'), ('M0', 'names its thumbnail', 'moss_tv.png')");
  // the administrator's every request builds the thumbnail anew
  for (const v of ['tv', 'dv']) assert.equal((await app.http.get(`/thumbnail.php?i=moss.png&t=tasks&f=sketch&v=${v}`)).status, 200);
  assert.ok(fs.readFileSync(image('moss_tv.png')).equals(own), 'the file that a task names is as it was');
  assert.ok(fs.existsSync(image('moss_dv.png')), 'the other thumbnail is built');
  rows("DELETE FROM tasks WHERE project='M0'");
  rows("DELETE FROM projects WHERE code='M0'");
});

test('a picture sent under a name beyond ASCII is shown through its thumbnails, and the administrator rebuilds them', async () => {
  const sent = { 'Портрет.png': /^портрет_[0-9a-f]{16}\.png$/, 'café au lait.png': /^café_au_lait_[0-9a-f]{16}\.png$/, '東京.png': /^東京_[0-9a-f]{16}\.png$/ };
  for (const [name, stored] of Object.entries(sent)) {
    const code = `U${Object.keys(sent).indexOf(name)}`;
    const r = await insert(members.mia, { code, title: name }, { cover: [name, png(300, 200)] });
    assert.ok(query(r.location).has('record-added-ok'), r.location);
    const { cover } = project(code);
    assert.match(cover, stored);
    for (const v of ['tv', 'dv']) {
      // the address the table view and the detail view put out
      const address = `/thumbnail.php?i=${encodeURIComponent(cover)}&t=projects&f=cover&v=${v}`;
      for (const [who, client] of [['the member', members.mia], ['the administrator', app.http]]) {
        const answer = await fetch(client.baseUrl + address, { headers: { cookie: client.cookieHeader() } });
        assert.equal(answer.headers.get('content-type'), 'image/png', `${who}: ${cover}, ${v}`);
        assert.ok(Buffer.from(await answer.arrayBuffer()).equals(fs.readFileSync(image(thumbs(cover)[v === 'tv' ? 0 : 1]))), `${who}: the ${v} thumbnail of ${cover}`);
      }
    }
    // gone, the administrator's request builds it again
    fs.rmSync(image(thumbs(cover)[0]));
    assert.equal((await app.http.get(`/thumbnail.php?i=${encodeURIComponent(cover)}&t=projects&f=cover&v=tv`)).status, 200);
    assert.ok(fs.existsSync(image(thumbs(cover)[0])), `the thumbnail of ${cover} is built again`);
  }
  rows("DELETE FROM projects WHERE code LIKE 'U_'");
  rows("DELETE FROM membership_userrecords WHERE tableName='projects' AND pkValue LIKE 'U_'");
  takeHookLog();
});
