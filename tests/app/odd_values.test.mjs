// Stored values that the application's own rules would not let in, in a Windows-1250 application
// whose times are shown in 12 hours. A TIME that no clock shows (beyond a day, before its start,
// 24:00:00) is shown as stored in the table view and in the parent's child panel, as the form shows
// it; a time of day in 12 hours; the quick search finds what is shown and the export writes what is
// stored.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { fixtures, launchBrowser, requireEnvironment, shareCookies, sql } from './support/app.mjs';
import { parseCsv, send } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

let app;
let browser;
const rows = (statement) => sql(statement, app.dbName);
const cp1250 = (bytes) => new TextDecoder('windows-1250').decode(bytes);

// stored TIME => what the table view and the panel show
const times = [['838:59:59', '838:59:59'], ['-01:30:00', '-01:30:00'], ['24:00:00', '24:00:00'], ['13:05:00', '01:05:00 PM'], ['00:00:00', '12:00:00 AM']];

before(async () => {
  app = await installedApp('odd-values-app', { projectFile: path.join(fixtures, 'odd-values-app.vnx') });
  rows("INSERT INTO shifts (id, name) VALUES (1, 'Ranní směna')");
  rows(`INSERT INTO breaks (id, shift, at) VALUES ${times.map(([t], i) => `(${i + 1}, 1, '${t}')`).join(', ')}`);
  browser = await launchBrowser();
  await shareCookies(app.http, browser.context);
});
after(async () => {
  await browser?.close();
  await app?.close();
});

// The text of each cell of the TIME field by record, in the table of `root`.
function timeCells(root) {
  const out = {};
  for (const td of root.querySelectorAll('tbody tr[data-id] td.breaks-at')) out[td.closest('tr').getAttribute('data-id')] = td.textContent.trim();
  return out;
}
const shownTimes = Object.fromEntries(times.map(([, shown], i) => [String(i + 1), shown]));

test('a TIME that no clock shows is shown as stored in the table view and the child panel, a time of day in 12 hours', async () => {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${app.server.url}/breaks_view.php`);
  await page.waitForSelector('.table_view tbody tr[data-id="5"]');
  assert.deepEqual(await page.evaluate(`(${timeCells})(document.querySelector('.table_view'))`), shownTimes, 'table view');

  await page.goto(`${app.server.url}/shifts_view.php?SelectedID=1`);
  await page.waitForSelector('#panel_breaks-shift table[data-tablename="breaks"] tbody tr[data-id="5"]');
  assert.deepEqual(await page.evaluate(`(${timeCells})(document.querySelector('#panel_breaks-shift'))`), shownTimes, 'child panel');

  // the form shows the same, from the date and time value class
  await page.goto(`${app.server.url}/breaks_view.php?SelectedID=1`);
  assert.equal(await page.inputValue('#at'), '838:59:59');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the quick search finds a time as shown, and the export writes each time as stored', async () => {
  const found = async (search) => {
    const r = await send(app.http, 'POST', '/breaks_view.php', [['SearchString', search], ['Search_x', '1']]);
    return [...cp1250(r.bytes).matchAll(/<tr data-id="(\d+)"/g)].map((m) => m[1]).sort();
  };
  assert.deepEqual(await found('838:59'), ['1']);
  assert.deepEqual(await found('-01:30'), ['2']);
  assert.deepEqual(await found('01:05:00 PM'), ['4']);

  const exported = await send(app.http, 'POST', '/breaks_view.php', [['CSV_x', '1']]);
  assert.match(exported.headers.get('content-disposition') ?? '', /attachment/);
  const records = parseCsv(cp1250(exported.bytes));
  const at = records[0].indexOf('at');
  // (a value that a spreadsheet would read as a formula is marked, as the import reads it back)
  assert.deepEqual(records.slice(1).map((r) => r[at]), times.map(([t]) => (t.startsWith('-') ? `'${t}` : t)));
});

test('the pages raised no PHP warning', () => {
  const mine = app.server.output().split('\n').filter((l) => /PHP (Warning|Notice|Deprecated|Fatal)/.test(l));
  assert.deepEqual(mine, []);
});
