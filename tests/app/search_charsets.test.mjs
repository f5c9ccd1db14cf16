// Searching text in every kind of character set the designer offers: in Shift_JIS, GBK and Big5 the
// second byte of many characters is an ASCII byte (0x5C "\", 0x5F "_", 0x7C "|"). The quick search,
// the filter's Like and Not like and the lookup's drop-down search find the records that hold such a
// character, and those that hold a %, _, !, \ or | typed as it stands, and no other; the filter takes a
// value with a % or _ of its own as the member's pattern. A character that the character set lacks is
// in no record: nothing is found, and nothing fails. One application per character set.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { fixtures, launchBrowser, requireEnvironment, shareCookies, sql, tempFolder } from './support/app.mjs';
import { waitOn } from './support/page-probe.mjs';
import { send, signIn } from './support/datalist-app.mjs';
import { admin, installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

// Each character set with three characters of its own: `five`, `back` and `bar` are, in a character set
// of two bytes a character, ones whose second byte is 0x5F, 0x5C and 0x7C; `lacked` one that it cannot
// hold (none for the 4-byte UTF-8); `tick` one whose second byte is 0x60, a backquote.
const central = { five: 'ž', back: 'ť', bar: 'ů', tick: 'ő', lacked: 'Ж' };
const japanese = { five: 'ダ', back: 'ソ', bar: 'ポ', tick: 'チ', lacked: '😀' };
const cases = [
  { encoding: 'Windows-1250', charset: 'cp1250', ...central },
  { encoding: 'iso-8859-2', charset: 'latin2', ...central },
  { encoding: 'shift_jis', charset: 'sjis', ...japanese },
  { encoding: 'HZ-GB-2312', charset: 'gbk', five: '沖', back: '乗', bar: '東', tick: '癭', lacked: '😀' },
  { encoding: 'big5', charset: 'big5', five: '北', back: '許', bar: '四', tick: '亡', lacked: '😀' },
  { encoding: 'UTF-8', mb4: false, charset: 'utf8mb3', ...japanese },
  { encoding: 'UTF-8', mb4: true, charset: 'utf8mb4', ...japanese, lacked: null },
];
const nameOf = (c) => `${c.encoding}${c.mb4 ? ' (4-byte)' : ''}`;

// The records, the same texts in the items' titles and the makers' names (a record's maker is its own
// number). A 4-byte UTF-8 application holds one more, with an emoji.
const texts = (c) => [
  `ab${c.five}cd`, `ef${c.back}gh`, `ij${c.bar}kl`, '50%off', 'a_b', 'axb', 'wow!', 'C:\\dir', 'x|y', 'plain',
  ...(c.mb4 ? ['smile 😀'] : []),
];
const all = (c) => texts(c).map((t, i) => i + 1);

// What each search finds: [searched text, records found] for a text found as it stands
const asTyped = (c) => [
  [c.five, [1]], [`${c.five}cd`, [1]], [`b${c.five}`, [1]], [c.back, [2]], [`${c.back}g`, [2]], [c.bar, [3]], [`${c.bar}k`, [3]],
  ['%', [4]], ['0%o', [4]], ['_', [5]], ['a_b', [5]], ['!', [7]], ['\\', [8]], [':\\d', [8]], ['|', [9]],
  ['😀', c.mb4 ? [11] : []],
  ...(c.lacked && c.lacked !== '😀' ? [[c.lacked, []], [`ab${c.lacked}`, []]] : [[`ab${c.five}😀`, []]]),
];
// the filter: a value with a % or _ of its own is the member's pattern of the whole text
const patterns = (c) => [
  ['a_b', [5, 6]], [`%${c.five}%`, [1]], [`ef${c.back}%`, [2]], [`%${c.bar}_l`, [3]], ['%!', [7]], ['_:%', [8]], ['%\\%', [8]],
  ['%|%', [9]], ['50%o%', [4]], ['%', all(c)], ['_', []], ['0%o', []],
];

// The bytes of each character of `text` in `charset`, as hex digits, as a page of the application
// sends them and stores them: an ASCII character as its own byte (the database's Shift_JIS reads
// 0x5C as a yen sign and converts a backslash to another character, the page's reads it as the
// backslash), any other as the database converts it; null for one the character set lacks.
const utf8Hex = (text) => Buffer.from(text, 'utf8').toString('hex').toUpperCase();
function charsetHex(text, charset) {
  const chars = [...text];
  const others = chars.filter((ch) => ch.codePointAt(0) >= 0x80);
  const converted = others.length ? sql(`SELECT ${others.map((ch) => `HEX(CONVERT(_utf8mb4 X'${utf8Hex(ch)}' USING ${charset}))`).join(', ')}`)[0] : [];
  return chars.map((ch) => {
    if (ch.codePointAt(0) < 0x80) return utf8Hex(ch);
    const hex = converted.shift();
    return hex === '3F' ? null : hex;
  });
}
const storedHex = (text, charset) => charsetHex(text, charset).join('');

// A text as a form of a page in the application's character set sends it, percent-encoded: the
// character set's bytes, a character that it lacks as the reference the browser writes for it
// (&#1046;). A UTF-8 application's forms send UTF-8 (the 3-byte one's an emoji too).
function formEncoded(text, c) {
  if (/^utf-8$/i.test(c.encoding)) return encodeURIComponent(text);
  const bytes = charsetHex(text, c.charset);
  return [...text].map((ch, i) => (bytes[i] === null ? encodeURIComponent(`&#${ch.codePointAt(0)};`) : bytes[i].replace(/../g, '%$&'))).join('');
}

const work = tempFolder('dravona-search-charsets-');
const apps = new Map();
let browser;

async function makeApp(c) {
  const project = path.join(work.dir, `search-${cases.indexOf(c)}.vnx`);
  fs.writeFileSync(project, fs.readFileSync(path.join(fixtures, 'search-app.vnx'), 'utf8')
    .replace(/<charEncoding>[^<]*<\/charEncoding>/, `<charEncoding>${c.encoding}</charEncoding>`)
    .replace(/<charEncodingMySQLMB4>[^<]*<\/charEncodingMySQLMB4>/, `<charEncodingMySQLMB4>${c.mb4 ? 'True' : 'False'}</charEncodingMySQLMB4>`));
  const app = await installedApp('search-app', { projectFile: project });
  apps.set(c, app);
  const rows = (s) => sql(s, app.dbName);
  const [[charset]] = rows("SELECT CCSA.CHARACTER_SET_NAME FROM information_schema.TABLES T JOIN information_schema.COLLATION_CHARACTER_SET_APPLICABILITY CCSA ON CCSA.COLLATION_NAME = T.TABLE_COLLATION WHERE T.TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'items'");
  assert.equal(charset.replace(/^utf8$/, 'utf8mb3'), c.charset, nameOf(c));
  const values = texts(c).map((t, i) => `(${i + 1}, X'${storedHex(t, c.charset)}')`).join(', ');
  rows(`INSERT INTO makers (id, name) VALUES ${values}`);
  rows(`INSERT INTO items (id, title) VALUES ${values}`);
  const owned = texts(c).flatMap((t, i) => [`('makers', '${i + 1}', 'admin', 2, 0, 0)`, `('items', '${i + 1}', 'admin', 2, 0, 0)`]);
  rows(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ${owned.join(', ')}`);
  // each text is one that the character set holds, stored whole
  assert.ok(texts(c).every((t) => !charsetHex(t, c.charset).includes(null)), nameOf(c));
  assert.deepEqual(rows('SELECT HEX(title), HEX(name) FROM items JOIN makers USING (id) ORDER BY id'), texts(c).map((t) => [storedHex(t, c.charset), storedHex(t, c.charset)]), nameOf(c));
}

before(async () => {
  browser = await launchBrowser();
  const queue = [...cases];
  await Promise.all(Array.from({ length: 3 }, async () => {
    while (queue.length) await makeApp(queue.shift());
  }));
});
after(async () => {
  await browser?.close();
  for (const app of apps.values()) await app.close();
  work.remove();
});

// The records that the table page lists for a query (its values already percent-encoded)
async function listed(app, query) {
  const r = await send(app.http, 'GET', `/items_view.php?${query}`);
  assert.equal(r.status, 200, r.text.slice(0, 2000));
  assert.doesNotMatch(r.text, /error in your SQL|Query:|Fatal error/i, r.text.slice(0, 3000));
  assert.match(r.text, /<div data-table="items" class="[^"]*\btable_view\b/, 'the page lists records');
  return [...r.text.matchAll(/<tr data-id="(\d+)"/g)].map((m) => Number(m[1])).sort((a, b) => a - b);
}
const filtered = (operator, value, c) =>
  `FilterAnd%5B1%5D=and&FilterField%5B1%5D=2&FilterOperator%5B1%5D=${operator}&FilterValue%5B1%5D=${formEncoded(value, c)}`;

// The makers that the lookup's drop-down offers for a search term (its script sends UTF-8)
async function offered(app, term) {
  const r = await send(app.http, 'GET', '/ajax_combo.php', [['t', 'items'], ['f', 'maker'], ['s', term], ['p', '1'], ['json', '1']]);
  assert.equal(r.status, 200, r.text);
  const answer = JSON.parse(r.text);
  assert.equal(answer.error, undefined, r.text);
  return answer.results.map((o) => Number(o.id)).filter((id) => id > 0).sort((a, b) => a - b);
}

// A form of a page in the application's character set posted as the browser posts it: `fields`
// hold texts, or { typed } for a text typed in the page
async function postForm(client, pathname, fields, c) {
  const body = Object.entries(fields).map(([k, v]) => `${encodeURIComponent(k)}=${typeof v === 'string' ? encodeURIComponent(v) : formEncoded(v.typed, c)}`).join('&');
  const response = await fetch(client.baseUrl + pathname, {
    method: 'POST', redirect: 'manual', body,
    headers: { cookie: client.cookieHeader(), 'content-type': 'application/x-www-form-urlencoded' },
  });
  client.keepCookies(response);
  return { status: response.status, location: response.headers.get('location') ?? '', text: await response.text() };
}

for (const c of cases) {
  test(`${nameOf(c)}: the owner's option list file splits only at its own separators, and an option ending in a character whose second byte is | is offered and stored whole`, async () => {
    const app = apps.get(c);
    const options = [c.bar, 'Plain', `x${c.bar}`];
    const file = path.join(app.dir, 'hooks/items.shade.csv');
    fs.writeFileSync(file, Buffer.from(storedHex(options.join(';;'), c.charset), 'hex'));
    try {
      const form = await send(app.http, 'GET', '/items_view.php', [['addNew_x', '1']]);
      const select = /<select name="shade" id="shade"[^>]*>(.*?)<\/select>/s.exec(form.bytes.toString('latin1'));
      assert.ok(select, form.text.slice(0, 3000));
      const offered = [...select[1].matchAll(/<option value="([^"]*)"/g)].map((m) => Buffer.from(m[1], 'latin1').toString('hex').toUpperCase()).filter((h) => h !== '');
      assert.deepEqual(offered, options.map((o) => storedHex(o, c.charset)));

      const csrf = /name="csrf_token" value="([0-9a-f]+)"/.exec(form.text)[1];
      for (const [i, option] of [[0, c.bar], [2, `x${c.bar}`]]) {
        const saved = await postForm(app.http, '/items_view.php', { insert_x: '1', csrf_token: csrf, title: `option ${i}`, shade: { typed: option } }, c);
        assert.match(decodeURIComponent(saved.location), /record-added-ok/, saved.text.slice(0, 3000));
        assert.deepEqual(sql(`SELECT HEX(shade) FROM items WHERE title = 'option ${i}'`, app.dbName), [[storedHex(option, c.charset)]]);
      }
    } finally {
      fs.rmSync(file);
      sql("DELETE FROM items WHERE title LIKE 'option %'", app.dbName);
    }
  });

  test(`${nameOf(c)}: the administrator's SQL page reads a string or a name holding a character whose second byte is a backslash or a backquote as the server reads it`, async () => {
    const app = apps.get(c);
    const token = /name="csrf_token" value="([0-9a-f]+)"/.exec((await app.http.get('/admin/pageSQL.php')).text)[1];
    // the page's script sends the statement in UTF-8
    const query = async (text) => JSON.parse((await send(app.http, 'POST', '/admin/ajax-sql.php', [['sql', text], ['csrf_token', token]])).text);
    assert.deepEqual(await query(`SELECT id FROM items WHERE title = 'ef${c.back}gh' OR title = "ij${c.bar}kl" ORDER BY id`), { titles: ['id'], data: [['2'], ['3']], error: '' });
    assert.deepEqual(await query(`SELECT id AS ${c.tick} FROM items WHERE id = 1`), { titles: [c.tick], data: [['1']], error: '' });
    // a limit of the statement's own after such a string counts; INTO after one is seen and refused
    assert.equal((await query(`SELECT id FROM items WHERE title <> '${c.back}' LIMIT 2`)).data.length, 2);
    const into = await query(`SELECT '${c.back}' INTO @probe -- '`);
    assert.deepEqual(into, { titles: [], data: [], error: 'This page only reads: a statement with INTO (a file on the server, a variable) is not run here.' });
  });

  test(`${nameOf(c)}: the quick search finds the records holding the searched text and no other`, async () => {
    const app = apps.get(c);
    for (const [text, found] of asTyped(c))
      assert.deepEqual(await listed(app, `SearchString=${formEncoded(text, c)}`), found, `searched ${JSON.stringify(text)}`);
  });

  test(`${nameOf(c)}: the filter's Like and Not like find the records holding the value, or matching the member's own pattern`, async () => {
    const app = apps.get(c);
    for (const [value, found] of [...asTyped(c).filter(([text]) => !/[%_]/.test(text)), ...patterns(c)]) {
      assert.deepEqual(await listed(app, filtered('like', value, c)), found, `like ${JSON.stringify(value)}`);
      assert.deepEqual(await listed(app, filtered('not-like', value, c)), all(c).filter((id) => !found.includes(id)), `not like ${JSON.stringify(value)}`);
    }
  });

  test(`${nameOf(c)}: the lookup's drop-down search offers the parents holding the term and no other`, async () => {
    const app = apps.get(c);
    assert.deepEqual(await offered(app, ''), all(c));
    for (const [text, found] of asTyped(c))
      assert.deepEqual(await offered(app, text), found, `searched ${JSON.stringify(text)}`);
  });

  test(`${nameOf(c)}: in Chromium, the home page's search finds what is typed in each table, and its link opens the table's records found`, async () => {
    const app = apps.get(c);
    await browser.context.clearCookies();
    await shareCookies(await signIn(app.server.url, admin.username, admin.password, '/index.php'), browser.context);
    const page = await browser.context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    try {
      await page.goto(`${app.server.url}/index.php`);
      const box = page.locator('#homepage-search-box');
      await box.waitFor({ state: 'visible' });
      // the search is done when the button shows its magnifier again: every table's page has loaded
      const search = async (text) => {
        await box.fill(text);
        await page.locator('#homepage-search-box-container .btn').first().click();
        await waitOn(page, () => page.waitForFunction(() => document.querySelector('#homepage-search-box-container .btn').classList.contains('btn-default')), errors);
        return page.evaluate(() => Object.fromEntries(['items', 'makers'].map((t) => {
          const block = document.getElementById(`${t}-quick-search`);
          return [t, block.classList.contains('hidden') ? null : [block.querySelector('.matches-count').textContent.trim(), block.querySelector('.openup-in-new-tab').href]];
        })));
      };

      for (const text of [`b${c.five}`, c.back, `${c.bar}k`]) {
        const found = await search(text);
        assert.deepEqual(Object.values(found).map((f) => f?.[0]), ['1', '1'], `searched ${JSON.stringify(text)}: ${JSON.stringify(found)}`);
        // the link, as the browser writes it, opens the table with the same record found
        const link = new URL(found.items[1]);
        assert.deepEqual(await listed(app, link.search.slice(1)), asTyped(c).find(([t]) => t === text)[1], link.href);
      }
      const lacked = await search(c.lacked ?? `ab${c.five}😀`);
      assert.deepEqual(lacked, { items: null, makers: null });
      assert.equal(await page.locator('#quick-search-no-matches-found:not(.hidden)').count(), 1);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
}
