// Stored values that the application's own rules would not let in, in a Windows-1250 application
// whose times are shown in 12 hours. A TIME that no clock shows (beyond a day, before its start,
// 24:00:00) is shown as stored in the table view and in the parent's child panel, as the form shows
// it; a time of day in 12 hours; the quick search finds what is shown and the export writes what is
// stored. The export of records that an import of the file would refuse (an empty required text, a
// value outside the option list, a number beyond the field's limits) gives the person a word with
// how many and which rules, the field captions in the application's character set; a clean export
// gives none; the file itself is the one the export writes without the word, and its import refuses
// the records that the word counts.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { fixtures, launchBrowser, requireEnvironment, shareCookies, sql } from './support/app.mjs';
import { importCsvOverHttp, importFailures } from './support/csv-import.mjs';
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
  // the shift's name beyond ASCII, typed in the character set's bytes ("směn", "SMĚNA"): found
  // through the lookup's caption, in either case; a text that no name holds finds none
  const foundBytes = async (encoded) => {
    const r = await fetch(`${app.server.url}/breaks_view.php`, { method: 'POST', body: `SearchString=${encoded}&Search_x=1`,
      headers: { 'content-type': 'application/x-www-form-urlencoded', cookie: app.http.cookieHeader() } });
    return [...cp1250(Buffer.from(await r.arrayBuffer())).matchAll(/<tr data-id="(\d+)"/g)].map((m) => m[1]).sort();
  };
  assert.deepEqual(await foundBytes('sm%ECn'), ['1', '2', '3', '4', '5']);
  assert.deepEqual(await foundBytes('SM%CCNA'), ['1', '2', '3', '4', '5']);
  assert.deepEqual(await foundBytes('sm%ECna+x'), []);

  const exported = await send(app.http, 'POST', '/breaks_view.php', [['CSV_x', '1']]);
  assert.match(exported.headers.get('content-disposition') ?? '', /attachment/);
  const records = parseCsv(cp1250(exported.bytes));
  const at = records[0].indexOf('at');
  // (a value that a spreadsheet would read as a formula is marked, as the import reads it back)
  assert.deepEqual(records.slice(1).map((r) => r[at]), times.map(([t]) => (t.startsWith('-') ? `'${t}` : t)));
});

// The word the export page asks for as the export of `table` starts (the page's own request), as its
// texts: the sentence, then each rule; [] for none.
const plain = (html) => html.replace(/<[^>]*>/g, '').replace(/\s+/g, ' ').trim();
async function exportWord(table, pairs = []) {
  const r = await send(app.http, 'POST', `/${table}_view.php`, [...pairs, ['CSV_x', '1'], ['CSVCheck', '1']]);
  assert.equal(r.status, 200);
  assert.match(r.headers.get('content-type') ?? '', /charset=windows-1250/i);
  const html = cp1250(r.bytes);
  if (plain(html) === '') return [];
  return [plain(html.split('<ul>')[0]), ...[...html.matchAll(/<li>(.*?)<\/li>/g)].map((m) => plain(m[1]))];
}

test('the export of records that an import would refuse gives a word with how many and which rules; a clean export none; the file is the same', async () => {
  rows("INSERT INTO items (id, name, colour, qty) VALUES (1, 'Šroub', 'Žlutá', 5), (2, 'Matice', NULL, NULL)");
  assert.deepEqual(await exportWord('items'), [], 'a clean table');
  assert.deepEqual(await exportWord('shifts'), [], 'a table with a required field, filled');

  rows(`INSERT INTO items (id, name, colour, qty) VALUES
    (3, '', 'Modrá', 2), (4, 'Hřebík', 'Zelená', 3), (5, 'Vrut', 'žlutá', 50), (6, 'Podložka', 'Modrá', 0), (7, 'Kolík', 'Modrá', 10)`);
  const word = await exportWord('items');
  assert.deepEqual(word, [
    "An import of this file will refuse 4 of its records, as they break their fields' rules:",
    'Název zboží: You cannot leave this field empty. (1)',
    'Počet kusů: This field must be an integer between 1 and 10. (2)',
    'Barva: The value is not one of the options of the field. (2)',
  ]);

  // the export of a search counts the records it lists
  assert.deepEqual(await exportWord('items', [['SearchString', 'Vrut']]), [
    "An import of this file will refuse 1 of its records, as they break their fields' rules:",
    'Počet kusů: This field must be an integer between 1 and 10. (1)',
    'Barva: The value is not one of the options of the field. (1)',
  ]);

  // in the browser: the export button downloads the file and the page shows the word
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${app.server.url}/items_view.php`);
  await page.waitForSelector('.table_view tbody tr[data-id="7"]');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('button[name=CSV_x] >> visible=true')]);
  const downloaded = fs.readFileSync(await download.path());
  await page.waitForSelector('.export-refusals');
  assert.deepEqual(await page.evaluate(() => {
    const note = document.querySelector('.export-refusals');
    const items = [...note.querySelectorAll('li')].map((li) => li.textContent.trim());
    note.querySelector('ul').remove();
    return [note.textContent.trim(), ...items];
  }), word);

  // the file is what the export writes without the word, each value as stored
  const exported = await send(app.http, 'POST', '/items_view.php', [['CSV_x', '1']]);
  assert.deepEqual(downloaded, exported.bytes);
  assert.deepEqual(parseCsv(cp1250(downloaded)).slice(1).map((r) => r.slice(0, 4)), [
    ['1', 'Šroub', 'Žlutá', '5'], ['2', 'Matice', '', ''], ['3', '', 'Modrá', '2'], ['4', 'Hřebík', 'Zelená', '3'],
    ['5', 'Vrut', 'žlutá', '50'], ['6', 'Podložka', 'Modrá', '0'], ['7', 'Kolík', 'Modrá', '10'],
  ]);
  assert.deepEqual(errors, []);
  await page.close();

  // the records that the word counts are those that the import of the file, the table emptied, refuses
  const [header] = parseCsv(cp1250(downloaded));
  rows("DELETE FROM items; DELETE FROM membership_userrecords WHERE tableName = 'items'");
  const { job, answer } = await importCsvOverHttp(app.http, 'items', downloaded, Object.fromEntries(header.map((name, i) => [i, name])),
    [['mode', 'insert']], { encoding: 'Windows-1250' });
  assert.deepEqual((await importFailures(app.http, job)).map(([line]) => line), [4, 5, 6, 7]);
  assert.equal(answer.counts.imported, 3, JSON.stringify(answer.counts));
});

test('the pages raised no PHP warning', () => {
  const mine = app.server.output().split('\n').filter((l) => /PHP (Warning|Notice|Deprecated|Fatal)/.test(l));
  assert.deepEqual(mine, []);
});
