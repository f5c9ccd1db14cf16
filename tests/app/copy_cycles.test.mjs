// Save as copy in a table whose records are the children of records of the same table (a tree):
// the copy takes the copies of the source's children, and of theirs, but a record that the source
// descends from is never copied as its child, so a tree whose parents run in a circle is copied
// once, not without end.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { requireEnvironment, sql } from './support/app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

let app;
const rows = (statement) => sql(statement, app.dbName);

before(async () => {
  // background copies of child records are requests to the application itself
  app = await installedApp('tree-app', { serverEnv: { PHP_CLI_SERVER_WORKERS: '4' } });
  assert.equal((await app.http.get('/lang.js.php')).status, 200); // membership tables set up
});
after(async () => { await app?.close(); });

async function token() {
  const r = await app.http.get('/nodes_view.php');
  const m = /name="csrf_token" value="([^"]+)"/.exec(r.text);
  if (!m) throw new Error(`no token (${r.status}): ${r.text.slice(0, 500)}`);
  return m[1];
}

async function saveAsCopy(source, fields) {
  const form = new FormData();
  form.append('csrf_token', await token());
  for (const [k, v] of Object.entries({ insert_x: '1', SelectedID: source, ...fields })) form.append(k, v);
  const response = await fetch(`${app.http.baseUrl}/nodes_view.php`, { method: 'POST', body: form, headers: { cookie: app.http.cookieHeader() }, redirect: 'manual' });
  app.http.keepCookies(response);
  return { status: response.status, location: response.headers.get('location') ?? '', text: await response.text() };
}

const tree = () => rows('SELECT n.name, IFNULL(p.name, \'-\') FROM nodes n LEFT JOIN nodes p ON p.id = n.parent ORDER BY n.id');

test('a tree is copied with its descendants; records whose parents run in a circle are copied once', async () => {
  rows("INSERT INTO nodes (id, name, parent) VALUES (1, 'root', NULL), (2, 'kid', 1), (3, 'grandkid', 2)");
  // a record that is its own parent, and two records that are each other's parent
  rows("INSERT INTO nodes (id, name, parent) VALUES (10, 'self', 10), (20, 'ping', 21), (21, 'pong', 20)");
  const cases = [
    // [what, source, copy's name, copy's parent, the rows the copy adds]
    ['a tree', '1', 'root copy', '', [['root copy', '-'], ['kid', 'root copy'], ['grandkid', 'kid']]],
    ['its own parent', '10', 'self copy', '10', [['self copy', 'self']]],
    ['a circle of two', '20', 'ping copy', '21', [['ping copy', 'pong'], ['pong', 'ping copy']]],
    ['a copy given its source as parent', '1', 'root again', '1', [['root again', 'root'], ['kid', 'root again'], ['grandkid', 'kid']]],
  ];
  for (const [what, source, name, parent, added] of cases) {
    const before = tree();
    const r = await saveAsCopy(source, { name, parent });
    assert.equal(r.status, 302, `${what}: ${r.text.slice(0, 300)}`);
    const after = tree();
    assert.deepEqual(after.slice(0, before.length), before, `${what}: the records that were there are unchanged`);
    assert.deepEqual(after.slice(before.length).sort(), added.sort(), what);
  }
});
