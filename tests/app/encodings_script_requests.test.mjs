// The requests that a page's scripts send to a Windows-1250 application: fetch, XHR and jQuery send
// their texts in UTF-8 whatever the page's character set, and the application reads them in its own
// (Windows-1250) to search, compare, find keys and store. Text beyond ASCII in a key, a caption, a
// group's name; a character that Windows-1250 lacks matches nothing and is never offered as free.
// One application, its requests sent over HTTP exactly as the scripts send them.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchBrowser, requireEnvironment, signedInPage, sql } from './support/app.mjs';
import { send } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

const charset = 'cp1250';
const key = 'ŁÓD';
const caption = 'Žluť kůň';
const note = 'Řádek poznámky';
const group = 'Účetní oddělení';
const lacked = '😀';

const utf8Hex = (text) => Buffer.from(text, 'utf8').toString('hex').toUpperCase();
const bytesOf = (text) => `CONVERT(_utf8mb4 X'${utf8Hex(text)}' USING ${charset})`;
const sqlHex = (text) => sql(`SELECT HEX(${bytesOf(text)})`)[0][0];
// the application's pages and their HTML are in Windows-1250
const ownText = (bytes) => new TextDecoder('windows-1250').decode(bytes);

let app;
const rows = (s) => sql(s, app.dbName);

before(async () => {
  app = await installedApp('encodings-script-app');
  rows(`INSERT INTO places (code, name) VALUES (${bytesOf(key)}, ${bytesOf(caption)}), ('PLA', 'Plain place')`);
  rows(`INSERT INTO visits (id, place, place_name, note) VALUES (1, ${bytesOf(key)}, ${bytesOf(key)}, ${bytesOf(note)})`);
  rows(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('places', ${bytesOf(key)}, 'admin', 2, 0, 0), ('places', 'PLA', 'admin', 2, 0, 0), ('visits', '1', 'admin', 2, 0, 0)`);
  // a group whose name is beyond ASCII, with a member who may view the places
  rows(`INSERT INTO membership_groups (name, description, allowSignup, needsApproval) VALUES (${bytesOf(group)}, '', 0, 0)`);
  const groupID = rows(`SELECT groupID FROM membership_groups WHERE name = ${bytesOf(group)}`)[0][0];
  rows(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) VALUES ('clerk', '', 'clerk@example.com', CURDATE(), ${groupID}, 0, 1)`);
  rows(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES (${groupID}, 'places', 0, 3, 0, 0)`);
  // the texts are held as Windows-1250 bytes
  assert.deepEqual(rows('SELECT HEX(code), HEX(name) FROM places WHERE code <> \'PLA\''), [[sqlHex(key), sqlHex(caption)]]);
});
let browser;
after(async () => {
  await browser?.close();
  await app?.close();
});

async function csrfToken() {
  const page = await send(app.http, 'GET', '/places_view.php');
  const m = /name="csrf_token" value="([0-9a-f]+)"/.exec(page.text);
  assert.ok(m, 'the table view carries the token');
  return m[1];
}

const json = (r) => JSON.parse(r.bytes.toString('utf8'));
const comboResults = (r) => json(r).results.map((x) => [x.id, x.text]);
// the texts that an auto-fill answer puts into the form's elements
const filled = (r) => [...r.text.matchAll(/\.html\(("(?:[^"\\]|\\.)*")\);/g)].map((m) => JSON.parse(m[1]).replace(/&nbsp;$/, ''));

// Each request as the page's script sends it, and what its answer must be
const cases = [
  ['ajax_combo.php: the drop-down search finds a caption beyond ASCII',
    () => send(app.http, 'GET', '/ajax_combo.php', [['t', 'visits'], ['f', 'place'], ['s', 'luť k'], ['p', '1']]),
    (r) => assert.deepEqual(comboResults(r).filter(([id]) => id !== '{empty_value}'), [[key, caption]])],
  ['ajax_combo.php: a text key beyond ASCII gives its caption',
    () => send(app.http, 'GET', '/ajax_combo.php', [['t', 'visits'], ['f', 'place'], ['id', key], ['p', '1']]),
    (r) => assert.ok(comboResults(r).some(([id, text]) => id === key && text === caption), r.text)],
  ['ajax_combo.php: a search with a character Windows-1250 lacks finds nothing (it is not dropped)',
    () => send(app.http, 'GET', '/ajax_combo.php', [['t', 'visits'], ['f', 'place'], ['s', `Žluť${lacked}`], ['p', '1']]),
    (r) => assert.deepEqual(comboResults(r).filter(([id]) => id !== '' && id !== '{empty_value}'), [])],
  ['ajax_check_unique.php: an existing accented value is taken',
    () => send(app.http, 'GET', '/ajax_check_unique.php', [['t', 'places'], ['f', 'name'], ['value', caption]]),
    (r) => assert.equal(json(r).result, 'error')],
  ['ajax_check_unique.php: the record\'s own value, its text key excluded, is free',
    () => send(app.http, 'GET', '/ajax_check_unique.php', [['t', 'places'], ['f', 'name'], ['value', caption], ['id', key]]),
    (r) => assert.equal(json(r).result, 'ok')],
  ['ajax_check_unique.php: another accented value is free',
    () => send(app.http, 'GET', '/ajax_check_unique.php', [['t', 'places'], ['f', 'name'], ['value', 'Žluť koń']]),
    (r) => assert.equal(json(r).result, 'ok')],
  ['ajax_check_unique.php: a value with a character Windows-1250 lacks is not offered as free',
    () => send(app.http, 'GET', '/ajax_check_unique.php', [['t', 'places'], ['f', 'name'], ['value', `Žluť ${lacked}`]]),
    (r) => assert.equal(json(r).result, 'error')],
  ['the auto-fill fills the caption of a text key beyond ASCII',
    () => send(app.http, 'GET', '/visits_autofill.php', [['mfk', 'place'], ['id', key]]),
    (r) => assert.ok(filled(r).includes(caption), r.text)],
  ['parent-children.php: the child panel of a parent with a text key beyond ASCII lists its children',
    () => send(app.http, 'POST', '/parent-children.php', [['ParentTable', 'places'], ['SelectedID', key], ['ChildTable', 'visits'], ['ChildLookupField', 'place'], ['Operation', 'get-records']]),
    (r) => assert.ok(ownText(r.bytes).includes(note), ownText(r.bytes).slice(0, 3000))],
  ['parent-children.php: the children counted for a text key beyond ASCII',
    () => send(app.http, 'POST', '/parent-children.php', [['ParentTable', 'places'], ['IDs[]', key], ['IDs[]', 'PLA'], ['ChildTable', 'visits'], ['ChildLookupField', 'place'], ['Operation', 'get-count']]),
    (r) => assert.deepEqual(json(r).data.counts, { [key]: 1, PLA: 0 })],
  ['admin/getUsers.php: the owner search finds a member by a group name beyond ASCII',
    () => send(app.http, 'GET', '/admin/getUsers.php', [['t', 'places'], ['s', 'Účet'], ['p', '1'], ['id', key]]),
    (r) => assert.deepEqual(json(r).results.map((x) => x.id), ['clerk'])],
  ['admin/getUsers.php: a search with a character Windows-1250 lacks finds nobody',
    () => send(app.http, 'GET', '/admin/getUsers.php', [['t', 'places'], ['s', `Účet${lacked}`], ['p', '1']]),
    (r) => assert.deepEqual(json(r).results, [])],
  ['checkMemberID.php: a name beyond ASCII is refused by the name rules, not taken as some other name',
    () => send(app.http, 'GET', '/checkMemberID.php', [['memberID', 'žluťoučký']], { 'x-requested-with': 'XMLHttpRequest' }),
    (r) => assert.equal(r.text.trim(), 'username-unavailable')],
];

for (const [name, request, check] of cases) {
  test(name, async () => {
    const r = await request();
    assert.equal(r.status, 200, r.text.slice(0, 2000));
    check(r);
  });
}

test('ajax-update-calculated-fields.php: a record with a text key beyond ASCII is updated, its calculated text stored in Windows-1250', async () => {
  rows('UPDATE places SET shout = NULL');
  const token = await csrfToken();
  const r = await send(app.http, 'POST', '/ajax-update-calculated-fields.php', [['table', 'places'], ['id', key], ['csrf_token', token]]);
  assert.equal(r.status, 200);
  const answer = json(r);
  assert.equal(answer.error, '', r.text);
  assert.deepEqual(rows(`SELECT HEX(shout) FROM places WHERE code = ${bytesOf(key)}`), [[sqlHex(caption.toUpperCase())]]);
  // a list of keys, as the admin area's updater sends them
  rows('UPDATE places SET shout = NULL');
  const list = json(await send(app.http, 'POST', '/ajax-update-calculated-fields.php', [['table', 'places'], ['id[]', key], ['id[]', 'PLA'], ['csrf_token', token]]));
  assert.equal(list.error, '', JSON.stringify(list));
  assert.deepEqual(rows('SELECT code = \'PLA\', HEX(shout) FROM places ORDER BY 1'), [['0', sqlHex(caption.toUpperCase())], ['1', sqlHex('PLAIN PLACE')]]);
});

test('the detail view of a parent with a text key beyond ASCII lists its children and builds the administrator\'s menu, with no script error', async () => {
  browser = await launchBrowser();
  const { page, errors } = await signedInPage(browser, app.http);
  const operations = [];
  page.on('request', (r) => { if (r.url().endsWith('/parent-children.php')) operations.push(new URLSearchParams(r.postData() ?? '').get('Operation')); });
  const noteShown = (n) => document.body.textContent.includes(n);
  // the key in the address as the application writes it: its Windows-1250 bytes
  const urlKey = sqlHex(key).replace(/../g, '%$&');
  // the administrator's menu of the record is built from its key and owner
  const adminTools = page.waitForResponse((r) => r.url().includes('get_admin_tools_js'));
  await page.goto(`${app.server.url}/places_view.php?SelectedID=${urlKey}`);
  await page.waitForFunction(noteShown, note);
  assert.equal((await adminTools).status(), 200);
  assert.ok(operations.includes('show-children') && operations.includes('get-records'), operations.join());
  assert.deepEqual(errors, []);
});

test('the printed detail view of a parent with a text key beyond ASCII lists its children, with no script error', async () => {
  browser ??= await launchBrowser();
  const { page, errors } = await signedInPage(browser, app.http);
  await page.goto(`${app.server.url}/places_view.php?SelectedID=${sqlHex(key).replace(/../g, '%$&')}`);
  await page.waitForFunction(() => typeof window.$j === 'function' && $j.isReady && $j.active === 0);
  // the print button posts the detail view's form; the printed view asks for the record's children
  const printable = page.waitForRequest((r) => r.url().endsWith('/parent-children.php')
    && new URLSearchParams(r.postData() ?? '').get('Operation') === 'show-children-printable');
  await page.click('#dvprint');
  assert.equal(new URLSearchParams((await printable).postData()).get('SelectedID'), key);
  await page.waitForFunction(([n]) => $j('.child-panel-print').text().includes(n), [note]);
  assert.deepEqual(errors, []);
});

test('the record list\'s change of owner and delete of selected records take a text key beyond ASCII as the script sends it', async () => {
  const river = 'ŘEKA Ústí';
  rows(`INSERT INTO places (code, name) VALUES (${bytesOf(river)}, ${bytesOf('Řeka')})`);
  rows(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('places', ${bytesOf(river)}, 'admin', 2, 0, 0)`);
  const owners = (text) => rows(`SELECT memberID FROM membership_userrecords WHERE tableName = 'places' AND pkValue = ${bytesOf(text)}`).map((r) => r[0]);
  const placeRows = (text) => rows(`SELECT COUNT(*) FROM places WHERE code = ${bytesOf(text)}`)[0][0];
  const ajax = { 'x-requested-with': 'XMLHttpRequest' };
  const token = await csrfToken();
  // [what, request, its answer, the check of the database after it]
  const steps = [
    ['the change of owner gives the record to the member chosen',
      () => send(app.http, 'POST', '/admin/pageEditOwnership.php', [['pkValue', key], ['t', 'places'], ['memberID', 'clerk'], ['saveChanges', '1'], ['csrf_token', token]], ajax),
      (text) => assert.equal(text.trim(), 'OK'),
      () => assert.deepEqual(owners(key), ['clerk'], 'the record\'s one ownership row names the new owner')],
    ['the delete of a parent with children is refused, as on its page',
      () => send(app.http, 'POST', '/places_view.php', [['delete_x', '1'], ['SelectedID', key], ['csrf_token', token]], ajax),
      (text) => assert.notEqual(text.trim(), 'OK'),
      () => assert.equal(placeRows(key), '1')],
    ['the delete of a record without children removes it and its ownership row',
      () => send(app.http, 'POST', '/places_view.php', [['delete_x', '1'], ['SelectedID', river], ['csrf_token', token]], ajax),
      (text) => assert.equal(text.trim(), 'OK'),
      () => { assert.equal(placeRows(river), '0'); assert.deepEqual(owners(river), []); }],
  ];
  for (const [what, request, answer, stored] of steps) {
    const r = await request();
    assert.equal(r.status, 200, `${what}: ${r.text.slice(0, 2000)}`);
    answer(ownText(r.bytes));
    stored();
  }
});
