// What the field page's lookup and options-list settings become in the generated application: the
// lookup drop-down's endpoint answers the parent table's rows, and an options list shown as radio
// buttons renders radio inputs in the detail view.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser, shareCookies, source, sql, requireEnvironment } from './support/app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');
const projectFile = path.join(source, 'tests/fixtures/fieldpage/fieldpage.vnx');

let app;
before(async () => {
  app = await installedApp('fieldpage', { projectFile });
  sql("INSERT INTO regions (id, name) VALUES (1, 'North'), (2, 'South'), (3, 'O''Neill \"isles\"')", app.dbName);
  sql("INSERT INTO countries (id, name, region) VALUES (1, 'Norway', 1), (2, 'Chile', 2)", app.dbName);
});
after(async () => { await app?.close(); });

test('the lookup drop-down endpoint answers the rows of the parent table', async () => {
  const r = await app.http.get('/ajax_combo.php?t=customers&f=region&p=1&json=1');
  assert.equal(r.status, 200, r.text);
  const answer = JSON.parse(r.text);
  // the parent's rows, after the drop-down's empty choice
  assert.equal(answer.results[0].id, '{empty_value}');
  const rows = answer.results.slice(1);
  assert.deepEqual(rows.map((o) => [String(o.id), o.text]).sort(),
    [['1', 'North'], ['2', 'South'], ['3', 'O\'Neill "isles"']]);
  // a search narrows the rows; one key answers its caption
  const search = JSON.parse((await app.http.get('/ajax_combo.php?t=customers&f=region&p=1&json=1&s=So')).text);
  assert.deepEqual(search.results.filter((o) => o.id !== '{empty_value}').map((o) => o.text), ['South']);
  const one = JSON.parse((await app.http.get('/ajax_combo.php?t=customers&f=region&id=2&json=1')).text);
  assert.equal(one.results[0].text, 'South');
});

test('an options list shown as radio buttons renders radio inputs in the detail view', async () => {
  const browser = await launchBrowser();
  try {
    await shareCookies(app.http, browser.context);
    const page = await browser.context.newPage();
    const r = await page.goto(`${app.server.url}/customers_view.php?addNew_x=1`);
    assert.equal(r.status(), 200);
    await page.waitForSelector('input[type="radio"][name="tier"]', { state: 'attached' });
    const values = await page.$$eval('input[type="radio"][name="tier"]', (inputs) => inputs.map((i) => i.value));
    assert.deepEqual(values, ['Gold', 'Silver', 'Bronze & co']);
    // the list is not also offered as a drop-down
    assert.equal(await page.$$eval('select[name="tier"]', (s) => s.length), 0);
  } finally {
    await browser.close();
  }
});
