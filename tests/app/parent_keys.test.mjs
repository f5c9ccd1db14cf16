// Parent records whose children name them, and the table page's commands on many selected records,
// in the generated example application over HTTP as members of one office use them at once: a
// parent's key does not change while its children name it by that key, the question before a parent
// with children is deleted names each child table that has some, and the administrator's change of
// owner of selected records says which of them another member deleted meanwhile.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchBrowser, requireEnvironment, signedInPage, sql } from './support/app.mjs';
import { exampleProject, signIn } from './support/datalist-app.mjs';
import { addGroup, addMember, installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

let app;
const members = {};
const rows = (statement) => sql(statement, app.dbName);

before(async () => {
  app = await installedApp('orders', { projectFile: exampleProject });
  assert.equal((await app.http.get('/lang.js.php')).status, 200); // membership tables set up

  const office = addGroup(app, 'Office', ['projects', 'tasks', 'steps']);
  for (const name of ['anna', 'ben']) {
    addMember(app, name, office);
    for (const table of ['projects', 'tasks', 'steps'])
      rows(`INSERT INTO membership_userpermissions (memberID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES ('${name}', '${table}', 1, 3, 3, 3)`);
  }
  // written by SQL, as another program would: projects and the tasks and steps that name them
  rows(`INSERT INTO projects (code, title) VALUES ('K1', 'Kept'), ('K2', 'Childless'), ('K3', 'Stepped'), ('K4', 'Cased')`);
  rows(`INSERT INTO tasks (id, project, name) VALUES (1, 'K1', 'one'), (2, 'K1', 'two'), (3, 'K4', 'four'), (4, 'K1', 'mine'), (5, 'K1', 'gone')`);
  rows(`INSERT INTO steps (id, project, name, location) VALUES (1, 'K3', 'first', 'here')`);
  for (const [table, key] of [['projects', 'K1'], ['projects', 'K2'], ['projects', 'K3'], ['projects', 'K4'], ['tasks', '4'], ['tasks', '5']])
    rows(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID) VALUES ('${table}', '${key}', 'anna', 1, 1, ${office})`);
  for (const name of ['anna', 'ben']) members[name] = await signIn(app.server.url, name, `pw-${name}`, '/projects_view.php');
});
after(async () => { await app?.close(); });

// The form's token of the member's session, from a table page.
async function token(client, page = '/projects_view.php') {
  const r = await client.get(page);
  const m = /name="csrf_token" value="([^"]+)"/.exec(r.text);
  if (!m) throw new Error(`no token on ${page} (${r.status}): ${r.text.slice(0, 500)}`);
  return m[1];
}

// The detail-view form of a project posted as the member saves it (multipart, with the form's token).
async function saveProject(client, id, fields) {
  const form = new FormData();
  form.append('csrf_token', await token(client));
  for (const [k, v] of Object.entries({ update_x: '1', SelectedID: id, ...fields })) form.append(k, v);
  const response = await fetch(`${client.baseUrl}/projects_view.php`, { method: 'POST', body: form, headers: { cookie: client.cookieHeader() }, redirect: 'manual' });
  client.keepCookies(response);
  return { status: response.status, location: response.headers.get('location') ?? '', text: await response.text() };
}

const query = (location) => new URLSearchParams(location.slice(location.indexOf('?') + 1));
const projects = () => rows('SELECT code, title FROM projects ORDER BY code');
const children = () => [
  ...rows('SELECT CONCAT(\'task \', id), project FROM tasks ORDER BY id'),
  ...rows('SELECT CONCAT(\'step \', id), project FROM steps ORDER BY id'),
];
const projectOwners = () => rows("SELECT pkValue, memberID FROM membership_userrecords WHERE tableName='projects' ORDER BY pkValue");

test('a parent\'s key does not change while children name it by that key: the member is told, and nothing is saved', async () => {
  const refusals = [
    // [what, key, new key, the child table and how many of its records name the key]
    ['tasks name the key', 'K1', 'K1-new', 'tasks', 4],
    ['a step names the key (the second child table)', 'K3', 'K3-new', 'steps', 1],
  ];
  for (const [what, key, newKey, table, count] of refusals) {
    const [before, beforeChildren, beforeOwners] = [projects(), children(), projectOwners()];
    const r = await saveProject(members.anna, key, { code: newKey, title: 'Renamed' });
    assert.equal(r.status, 302, `${what}: ${r.text.slice(0, 300)}`);
    assert.ok(query(r.location).has('record-updated-error'), `${what}: ${r.location}`);
    assert.equal(query(r.location).get('SelectedID'), key, `${what}: the page stays on the record`);
    const shown = await members.anna.get(`/${r.location}`);
    assert.ok(shown.text.includes(`Could not save the record: ${count} related record(s) in table ${table} point to it`), `${what}: ${shown.text.slice(0, 300)}`);
    assert.deepEqual(projects(), before, what);
    assert.deepEqual(children(), beforeChildren, what);
    assert.deepEqual(projectOwners(), beforeOwners, what);
  }

  const saves = [
    // [what, key, new key, the key that the children name afterwards]
    ['the key stays, the title changes', 'K1', 'K1', 'K1'],
    ['no child names the key', 'K2', 'K2-new', null],
    ['the key changes its letter case only: its children still name it', 'K4', 'k4', 'K4'],
  ];
  for (const [what, key, newKey, childKey] of saves) {
    const r = await saveProject(members.anna, key, { code: newKey, title: `Saved ${key}` });
    assert.equal(r.status, 302, `${what}: ${r.text.slice(0, 300)}`);
    assert.ok(query(r.location).has('record-updated-ok'), `${what}: ${r.location}`);
    assert.deepEqual(rows(`SELECT BINARY code, title FROM projects WHERE title='Saved ${key}'`), [[newKey, `Saved ${key}`]], what);
    assert.deepEqual(rows(`SELECT pkValue FROM membership_userrecords WHERE tableName='projects' AND BINARY pkValue='${newKey}'`), [[newKey]], `${what}: the owner follows the key`);
    if (childKey) assert.ok(rows(`SELECT COUNT(1) FROM tasks t JOIN projects p ON t.project=p.code WHERE p.code='${newKey}'`)[0][0] > 0, `${what}: children still find their parent`);
  }
  assert.deepEqual(children(), [['task 1', 'K1'], ['task 2', 'K1'], ['task 3', 'K4'], ['task 4', 'K1'], ['task 5', 'K1'], ['step 1', 'K3']]);
});

test('the question before a parent with children is deleted names every child table that has some; a confirmed delete keeps the children', async () => {
  rows("INSERT INTO projects (code, title) VALUES ('K5', 'Both')");
  rows("INSERT INTO tasks (id, project, name) VALUES (51, 'K5', 'task a'), (52, 'K5', 'task b')");
  rows("INSERT INTO steps (id, project, name, location) VALUES (51, 'K5', 'step a', 'there')");
  const del = async (key, extra = {}) => members.anna.post('/projects_view.php', { delete_x: '1', SelectedID: key, csrf_token: await token(members.anna), ...extra },
    { 'X-Requested-With': 'XMLHttpRequest' });
  const text = (html) => html.replace(/<input[^>]*>/g, '').replace(/<[^>]+>/g, '').replace(/&nbsp;/g, ' ').replace(/\s+/g, ' ').trim();
  const links = (html) => [...html.matchAll(/<a class="alert-link" href="([^"]*)">([^<]*)<\/a>/g)].map((m) => [m[1], m[2]]);
  for (const [key, said, linked] of [
    ['K5', 'This record has 2 related record(s) in table tasks, 1 related record(s) in table steps. Do you still want to delete it?',
      [['tasks_view.php?filterer_project=K5', '2'], ['tasks_view.php?filterer_project=K5', 'tasks'], ['steps_view.php?filterer_project=K5', '1'], ['steps_view.php?filterer_project=K5', 'steps']]],
    ['K3', 'This record has 1 related record(s) in table steps. Do you still want to delete it?',
      [['steps_view.php?filterer_project=K3', '1'], ['steps_view.php?filterer_project=K3', 'steps']]],
  ]) {
    const asked = await del(key);
    assert.equal(text(asked.text), said, key);
    assert.deepEqual(links(asked.text), linked, key);
    assert.deepEqual(rows(`SELECT code FROM projects WHERE code='${key}'`), [[key]], `${key}: nothing is deleted before the answer`);
  }
  assert.equal((await del('K5', { confirmed: '1' })).text, 'OK');
  assert.deepEqual(rows("SELECT code FROM projects WHERE code='K5'"), []);
  assert.deepEqual(rows("SELECT CONCAT(name, ':', project) FROM tasks WHERE id > 50 UNION ALL SELECT CONCAT(name, ':', project) FROM steps WHERE id > 50"),
    [['task a:K5'], ['task b:K5'], ['step a:K5']], 'the children that the member was told of stay as they were');
});

test('the administrator\'s change of owner of ticked records, in a browser in another zone, lists the one another member deleted meanwhile as not found and owns no record that is gone', async () => {
  const browser = await launchBrowser({ timezoneId: 'Pacific/Chatham', viewport: { width: 1280, height: 900 } });
  try {
    const { page, errors } = await signedInPage(browser, app.http);
    await page.goto(`${app.server.url}/tasks_view.php`);
    for (const id of ['4', '5']) await page.check(`#record_selector_${id}`);
    // meanwhile anna deletes task 5 from her own browser
    const deleted = await members.anna.post('/tasks_view.php', { delete_x: '1', SelectedID: '5', csrf_token: await token(members.anna, '/tasks_view.php') },
      { 'X-Requested-With': 'XMLHttpRequest' });
    assert.equal(deleted.text, 'OK');

    await page.locator('[id="selected_records_more"]:visible').click();
    await page.locator('[id="selected_records_mass_change_owner"]:visible').click();
    await page.locator('#s2id_new_owner_for_selected_records .select2-choice').click();
    await page.locator('.select2-drop-active .select2-input').fill('ben');
    await page.locator('.select2-drop-active .select2-result-label', { hasText: 'ben' }).click();
    await page.locator('.modal-footer button', { hasText: 'Continue' }).click();
    const listed = page.locator('.well.details_list ol li');
    await page.waitForFunction(() => $j('.well.details_list ol li').length === 2);
    assert.deepEqual(await listed.evaluateAll((items) => items.map((li) => [li.className, li.textContent])),
      [['text-success', 'The changes have been saved successfully.'], ['text-danger', 'Record not found.']]);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
  assert.deepEqual(rows("SELECT pkValue, memberID FROM membership_userrecords WHERE tableName='tasks' AND pkValue IN ('4', '5')"), [['4', 'ben']],
    'the deleted record has no owner row');
  assert.deepEqual(rows('SELECT id FROM tasks WHERE id IN (4, 5)'), [['4']]);
});
