// Applications whose database and pages use a one-byte character set other than UTF-8: accented
// text stored in the table's own bytes shows exactly in Chromium (table view, detail view, the
// lookup's drop-down and the auto-fill field), and text typed into the form is stored as the
// character set's bytes.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { fixtures, launchBrowser, requireEnvironment, shareCookies, sql, tempFolder } from './support/app.mjs';
import { waitOn } from './support/page-probe.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

// The project's encoding, the table's character set, and texts written in it: `stored` and
// `parent` by SQL, `typed` through the form.
const cases = [
  { encoding: 'Windows-1250', charset: 'cp1250', stored: 'Łódź Žluťoučký', parent: 'Černá Řeka Šťávy', typed: 'Ďáblík Ňůžek Ő' },
  { encoding: 'iso-8859-1', charset: 'latin1', stored: 'café über niño', parent: 'Müller Søn Ærø', typed: 'Façade déjà vu ß' },
];

// The bytes of `text` in the single-byte character set `label` (built from the decoder's table).
function encode(text, label) {
  const decoder = new TextDecoder(label);
  const byChar = new Map();
  for (let b = 0; b < 256; b++) {
    const c = decoder.decode(Uint8Array.of(b));
    if (!byChar.has(c)) byChar.set(c, b);
  }
  return Buffer.from([...text].map((c) => {
    assert.ok(byChar.has(c), `${c} is in ${label}`);
    return byChar.get(c);
  }));
}
const hex = (text, label) => encode(text, label).toString('hex').toUpperCase();

let browser;
const work = tempFolder('dravona-encodings-');
const apps = new Map();

before(async () => {
  browser = await launchBrowser({ viewport: { width: 1280, height: 900 } });
  for (const c of cases) {
    const project = path.join(work.dir, `encodings-${c.charset}.vnx`);
    fs.writeFileSync(project, fs.readFileSync(path.join(fixtures, 'encodings-app.vnx'), 'utf8')
      .replace(/<charEncoding>[^<]*<\/charEncoding>/, `<charEncoding>${c.encoding}</charEncoding>`));
    const app = await installedApp('encodings-app', { projectFile: project });
    apps.set(c.charset, app);
    const rows = (s) => sql(s, app.dbName);
    assert.deepEqual(rows("SELECT TABLE_NAME, CCSA.CHARACTER_SET_NAME FROM information_schema.TABLES T JOIN information_schema.COLLATION_CHARACTER_SET_APPLICABILITY CCSA ON CCSA.COLLATION_NAME = T.TABLE_COLLATION WHERE T.TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN ('items', 'makers') ORDER BY 1"),
      [['items', c.charset], ['makers', c.charset]]);
    // the texts go in as the character set's own bytes, whatever the client's character set
    rows(`INSERT INTO makers (id, name) VALUES (1, X'${hex(c.parent, c.encoding)}'), (2, 'Plain')`);
    rows(`INSERT INTO items (id, title, maker, maker_name) VALUES (1, X'${hex(c.stored, c.encoding)}', 1, 1)`);
    rows("INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('makers', '1', 'admin', 2, 0, 0), ('makers', '2', 'admin', 2, 0, 0), ('items', '1', 'admin', 2, 0, 0)");
    assert.deepEqual(rows('SELECT HEX(title) FROM items WHERE id = 1'), [[hex(c.stored, c.encoding)]]);
  }
});
after(async () => {
  await browser?.close();
  for (const app of apps.values()) await app.close();
  work.remove();
});

// A page of the application in a new tab signed in as the administrator, once its start-up requests
// are done; `errors` collects the page's script errors.
async function openPage(app, pathAndQuery) {
  await browser.context.clearCookies();
  await shareCookies(app.http, browser.context);
  const page = await browser.context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('dialog', (d) => d.dismiss());
  await page.goto(`${app.server.url}${pathAndQuery}`);
  await page.waitForFunction(() => typeof window.$j === 'function' && $j.isReady && $j.active === 0);
  return page;
}

for (const c of cases) {
  test(`${c.encoding}: the table view shows the stored texts and the detail view its text field exactly`, async () => {
    const app = apps.get(c.charset);
    const table = await openPage(app, '/items_view.php');
    try {
      assert.equal(await table.evaluate(() => document.characterSet.toLowerCase()), c.encoding.toLowerCase() === 'iso-8859-1' ? 'windows-1252' : c.encoding.toLowerCase());
      const cells = await table.evaluate(() => $j('table td').map((i, e) => $j(e).text().trim()).get());
      assert.ok(cells.includes(c.stored), `the table view shows ${c.stored}: ${JSON.stringify(cells)}`);
      assert.ok(cells.includes(c.parent), `the table view shows the maker ${c.parent}: ${JSON.stringify(cells)}`);
      assert.deepEqual(table.errors, []);
    } finally {
      await table.close();
    }
    const detail = await openPage(app, '/items_view.php?SelectedID=1');
    try {
      assert.equal(await detail.evaluate(() => $j('#title').val()), c.stored);
      // the stored record's lookup caption and auto-fill field, from the page's own cache of them
      await detail.waitForFunction(() => $j('#maker-container').data('select2') && $j('#maker-container').select2('data'));
      assert.equal(await detail.evaluate(() => $j('#maker-container').select2('data').text), c.parent);
      await detail.waitForFunction((t) => $j('#maker_name').text().trim() !== '', c.parent);
      assert.equal(await detail.evaluate(() => $j('#maker_name').text().trim()), c.parent);
      assert.deepEqual(detail.errors, []);
    } finally {
      await detail.close();
    }
  });

  test(`${c.encoding}: the lookup lists the parent's name, choosing it fills the auto-fill field, and typed text is stored as the character set's bytes`, async () => {
    const app = apps.get(c.charset);
    const page = await openPage(app, '/items_view.php?addNew_x=1');
    try {
      const answers = [];
      page.on('response', (r) => { if (/ajax_combo\.php/.test(r.url())) answers.push(r.body().then((b) => ({ url: r.url(), body: b }))); });
      // the form sets its lookups up a moment after the page is ready
      await waitOn(page, () => page.waitForFunction(() => $j('#maker-container').data('select2') !== undefined), page.errors);
      await page.evaluate(() => $j('#maker-container').select2('open'));
      await waitOn(page, () => page.waitForFunction(() => $j('.select2-drop-active .select2-result-label').length > 1 && $j.active === 0), page.errors);
      const labels = await page.evaluate(() => $j('.select2-drop-active .select2-result-label').map((i, e) => $j(e).text()).get());
      assert.ok(labels.includes(c.parent), `the drop-down lists ${c.parent}: ${JSON.stringify(labels)}`);
      // the answer is JSON in UTF-8, whatever the page's character set
      const [answer] = await Promise.all(answers);
      assert.ok(answer, 'the drop-down asked ajax_combo.php');
      const json = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(answer.body));
      assert.ok(JSON.stringify(json).includes(JSON.stringify(c.parent).slice(1, -1)), `the answer lists ${c.parent}: ${answer.body.toString('utf8')}`);

      await page.click(`.select2-drop-active .select2-result-label:text-is("${c.parent}")`);
      await page.waitForFunction(() => $j('[name=maker]').val() === '1');
      await page.waitForFunction((t) => $j('#maker_name').text().trim() === t && $j.active === 0, c.parent);

      await page.fill('#title', c.typed);
      await Promise.all([page.waitForNavigation(), page.click('#insert')]);
      const saved = sql('SELECT HEX(title), maker, IFNULL(maker_name, maker) FROM items WHERE id <> 1', app.dbName);
      assert.deepEqual(saved, [[hex(c.typed, c.encoding), '1', '1']]);
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });
}
