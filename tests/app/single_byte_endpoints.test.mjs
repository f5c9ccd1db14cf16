// Endpoints that scripts call, in an application whose character set is ISO-8859-1 (latin1 tables):
// the saved filters store a title in the character set's bytes, count it as the column does and
// refuse a character the set lacks by name, and still list and delete the titles that earlier
// versions stored as UTF-8; the administrator's SQL page shows stored accents as they are. One
// application serves every case.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { fixtures, requireEnvironment, sql, tempFolder } from './support/app.mjs';
import { send } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

let app;
const work = tempFolder('dravona-single-byte-');
const rows = (statement) => sql(statement, app.dbName);
const utf8Hex = (text) => Buffer.from(text, 'utf8').toString('hex').toUpperCase();
const latin1Hex = (text) => Buffer.from(text, 'latin1').toString('hex').toUpperCase();

before(async () => {
  const project = path.join(work.dir, 'latin1.vnx');
  fs.writeFileSync(project, fs.readFileSync(path.join(fixtures, 'encodings-app.vnx'), 'utf8')
    .replace(/<charEncoding>[^<]*<\/charEncoding>/, '<charEncoding>iso-8859-1</charEncoding>'));
  app = await installedApp('encodings-app', { projectFile: project });
  const first = await app.http.get('/index.php');
  assert.equal(first.status, 200, first.text.slice(0, 2000));
  assert.deepEqual(rows("SELECT CCSA.CHARACTER_SET_NAME FROM information_schema.TABLES T JOIN information_schema.COLLATION_CHARACTER_SET_APPLICABILITY CCSA ON CCSA.COLLATION_NAME = T.TABLE_COLLATION WHERE T.TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'items'"), [['latin1']]);
});
after(async () => {
  await app?.close();
  work.remove();
});

async function token(address) {
  const r = await app.http.get(address);
  const m = /name="csrf_token" value="([0-9a-f]+)"/.exec(r.text);
  assert.ok(m, `${address} carries no token (${r.status})`);
  return m[1];
}

const filters = async (method, pairs) => {
  const r = await send(app.http, method, '/ajax-saved-filters.php', pairs);
  return { status: r.status, json: JSON.parse(r.text) };
};
const storedTitles = () => rows("SELECT HEX(`title`) FROM `dravona_saved_filters` WHERE `username` = 'admin' ORDER BY 1").map(([h]) => h);

test('saved filters store titles in the character set, count them as the column does, refuse what it lacks, and keep earlier titles', async () => {
  const csrf = await token('/items_view.php');
  const save = (title, link = 'items_view.php?SortField=2') => filters('POST', [['title', title], ['link', link], ['csrf_token', csrf]]);
  await filters('GET', []);
  rows("DELETE FROM `dravona_saved_filters`");

  const cafe = await save('Café été');
  assert.equal(cafe.status, 200, JSON.stringify(cafe.json));
  assert.deepEqual(storedTitles(), [latin1Hex('Café été')]);
  assert.deepEqual(cafe.json.filters.map((f) => [f.title, f.link]), [['Café été', 'items_view.php?SortField=2']]);

  // 150 characters fit the column whatever their bytes; 151 do not
  for (const [title, status] of [['é'.repeat(100), 200], ['é'.repeat(150), 200], ['é'.repeat(151), 400], ['a'.repeat(151), 400]]) {
    const r = await save(title, 'items_view.php?x=1');
    assert.equal(r.status, status, `${title.length} x ${title[0]}: ${JSON.stringify(r.json)}`);
    if (status === 400) assert.equal(r.json.error, 'Filter title is too long (maximum 150 characters)');
  }
  assert.ok(storedTitles().includes(latin1Hex('é'.repeat(150))));

  // a character the character set lacks is refused by name, and nothing is stored
  const before = storedTitles();
  const euro = await save('Prix 5 €');
  assert.equal(euro.status, 400);
  assert.equal(euro.json.success, false);
  assert.match(euro.json.error, /U\+20AC.*cannot be stored in this application's character set \(iso-8859-1\)/);
  assert.deepEqual(storedTitles(), before);

  // titles that earlier versions stored as the script sent them (UTF-8 bytes in the latin1 column)
  // are listed as they were typed, stored in the character set once where it holds them, and deleted
  rows(`INSERT INTO \`dravona_saved_filters\` (\`username\`, \`title\`, \`link\`) VALUES ('admin', _latin1 X'${utf8Hex('Ancien à')}', 'items_view.php?a=1'), ('admin', _latin1 X'${utf8Hex('Ancien €')}', 'items_view.php?a=2')`);
  const listed = await filters('GET', []);
  assert.equal(listed.status, 200);
  const titles = listed.json.filters.map((f) => f.title);
  for (const t of ['Café été', 'Ancien à', 'Ancien €']) assert.ok(titles.includes(t), `${t} in ${JSON.stringify(titles)}`);
  assert.ok(storedTitles().includes(latin1Hex('Ancien à')));
  assert.ok(storedTitles().includes(utf8Hex('Ancien €')));
  for (const t of ['Ancien à', 'Ancien €', 'Café été']) {
    const r = await filters('DELETE', [['title', t], ['csrf_token', csrf]]);
    assert.equal(r.status, 200, t);
    assert.ok(!r.json.filters.some((f) => f.title === t), t);
  }
  assert.deepEqual(storedTitles(), [latin1Hex('é'.repeat(100)), latin1Hex('é'.repeat(150))].sort());
});

test("the SQL page shows a stored value's accents as they are, escaped", async () => {
  const csrf = await token('/admin/pageSQL.php');
  rows(`INSERT INTO \`makers\` (\`id\`, \`name\`) VALUES (71, _latin1 X'${latin1Hex('Café Müller <b>"&\'')}')`);
  const r = await send(app.http, 'POST', '/admin/ajax-sql.php', [['sql', 'SELECT `name` FROM `makers` WHERE `id` = 71'], ['csrf_token', csrf]]);
  assert.equal(r.status, 200);
  assert.deepEqual(JSON.parse(r.text), { titles: ['name'], data: [['Café Müller &lt;b&gt;&quot;&amp;&#039;']], error: '' });
  rows('DELETE FROM `makers` WHERE `id` = 71');
});
