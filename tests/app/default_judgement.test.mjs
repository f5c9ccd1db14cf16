// The defaults of tests/fixtures/defaults/default-cases.vnx (one field each, its description saying
// what the application does with it) judged by both sides: the designer's project check, as the
// generation runs it, and the generated application on PHP and MariaDB, in a UTF-8 application and
// in a Windows-1250 one. A default the check takes is one the application takes at every door: the
// new record's form saves it, the CSV import fills it for a file that leaves the field out, the
// column gets it as its DEFAULT, and all of them store the same value. A default the check refuses
// is one the application refuses: the column can't take it as its DEFAULT, or the record page
// refuses it as a new record's value (tests/unit/default_judgement_test.cpp shows that the field
// page says the same as the check).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { dateIn, launchBrowser, requireEnvironment, shareCookies, source, sql, tempFolder } from './support/app.mjs';
import { importCsvOverHttp, importFailures } from './support/csv-import.mjs';
import { waitOn } from './support/page-probe.mjs';
import { generateProject, installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

const fixture = fs.readFileSync(path.join(source, 'tests/fixtures/defaults/default-cases.vnx'), 'utf8');
const casesTable = fixture.indexOf('<name>cases</name>');
const cases = [...fixture.slice(casesTable).matchAll(/<field>[\s\S]*?<\/field>/g)].map(([block]) => {
  const get = (tag) => new RegExp(`<${tag}>(?:<!\\[CDATA\\[)?([\\s\\S]*?)(?:\\]\\]>)?</${tag}>`).exec(block)?.[1] ?? '';
  return { name: get('name'), value: get('default'), description: get('description'), block };
}).filter((c) => c.name.startsWith('c_'));

// What a case's description says of it in `encoding`: { refused, ofOptions }.
function verdictOf(c, encoding) {
  let said = c.description.replace(/^verdict: /, '');
  const ofOptions = said.startsWith('options ');
  if (ofOptions) said = said.slice(8);
  const refused = said.includes(' in ') ? said.includes(`refused in ${encoding}`) : said === 'refused';
  return { refused, ofOptions };
}

// The options of "ab;;;c" as the application offers them (as its form offers those of "x;;;y": x; and y)
const offered = { c_options_long: ['ab;', 'c'] };
// Defaults that name a day, as stored on the day the test runs (the application's zone is UTC).
const day = (offset) => dateIn('UTC', new Date(Date.now() + offset * 86400000));
const textColumns = ['c_tinytext'];
const meant = { c_date_offset: () => day(1), c_datetime_offset: () => `${day(0)} 00:00:00`, c_stamp_offset: () => `${day(-1)} 00:00:00` };
// A date and time as the application (d.m.Y, 24 hours) writes it.
const written = (text) => text.replace(/^(\d{4})-(\d\d)-(\d\d)/, '$3.$2.$1');

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// The bytes of a text that a form of the application's pages sends, percent-encoded.
const cp1250 = new Map([...new TextDecoder('windows-1250').decode(Uint8Array.from({ length: 128 }, (_, i) => 128 + i))].map((ch, i) => [ch, 128 + i]));
function formEncoded(text, encoding) {
  if (encoding === 'UTF-8') return encodeURIComponent(text);
  return [...text].map((ch) => (ch.charCodeAt(0) < 128 ? encodeURIComponent(ch) : `%${cp1250.get(ch).toString(16).toUpperCase()}`)).join('');
}

for (const [encoding, charset] of [['UTF-8', 'utf8mb3'], ['Windows-1250', 'cp1250']]) {
  test(`${encoding}: the project check takes the defaults that the application takes, and refuses the others`, async (t) => {
    const work = tempFolder('dravona-default-judgement-');
    t.after(() => work.remove());
    const project = (text) => text.replace(/<charEncoding>[^<]*<\/charEncoding>/, `<charEncoding>${encoding}</charEncoding>`);
    const verdicts = Object.fromEntries(cases.map((c) => [c.name, verdictOf(c, encoding)]));
    const refused = cases.filter((c) => verdicts[c.name].refused);
    const taken = cases.filter((c) => !verdicts[c.name].refused && c.value !== '');

    // the designer's side: the project check, which stops the generation, names each refused field
    const whole = path.join(work.dir, 'whole.vnx');
    fs.writeFileSync(whole, project(fixture));
    const said = await generateProject(whole, path.join(work.dir, 'whole')).then(() => '', (e) => e.message);
    const named = cases.filter((c) => said.includes(`'cases.${c.name}'`)).map((c) => c.name);
    assert.deepEqual(named, refused.map((c) => c.name), said);

    // the application's side: the project without what the check refuses
    let reduced = project(fixture);
    for (const c of refused) {
      const block = verdicts[c.name].ofOptions ? c.block.replace(/\s*<CSValueList>[\s\S]*?<\/CSValueList>/, '') : c.block.replace(/\s*<default>[\s\S]*?<\/default>/, '');
      reduced = reduced.replace(c.block, block);
    }
    const reducedFile = path.join(work.dir, 'default-cases.vnx');
    fs.writeFileSync(reducedFile, reduced);
    const app = await installedApp('default-cases', { projectFile: reducedFile, serverEnv: { PHP_CLI_SERVER_WORKERS: '4' } });
    t.after(() => app.close());
    // time stamps read in UTC, the application's zone
    const rows = (statement) => sql(`SET NAMES utf8mb4; SET time_zone = '+00:00'; ${statement}`, app.dbName);
    rows("INSERT INTO parents (id, name) VALUES (7, 'Sedm')");
    assert.equal(rows("SELECT CHARACTER_SET_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'cases' AND COLUMN_NAME = 'note'")[0][0], charset);
    const names = taken.map((c) => c.name);
    const stored = (note) => {
      const [row] = rows(`SELECT ${names.map((n) => `CAST(${n} AS CHAR)`).join(', ')} FROM cases WHERE note = '${note}'`);
      assert.ok(row, `a record ${note}`);
      rows(`DELETE FROM cases WHERE note = '${note}'`);
      return Object.fromEntries(names.map((n, i) => [n, row[i]]));
    };

    // the column's DEFAULT: a record that another program adds
    rows("INSERT INTO cases (note) VALUES ('by the column')");
    const byColumn = stored('by the column');

    // the new record's form, saved as it opens
    const page = await browser.context.newPage();
    t.after(() => page.close());
    await shareCookies(app.http, browser.context);
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(`${app.server.url}/cases_view.php?addNew_x=1`);
    await waitOn(page, () => page.waitForFunction(() => typeof $j == 'function' && $j('#c_lookup-container').data('select2') && $j('#insert').length), errors);
    // a time stamp's default is the moment it names, written as the application writes a date and time
    assert.deepEqual([await page.inputValue('#c_stamp'), await page.inputValue('#c_stamp_offset')],
      [written('2024-08-25 15:30:00'), written(meant.c_stamp_offset())]);
    assert.deepEqual(await page.evaluate(() => $j('#c_option_semicolon option').map((i, o) => o.value).get().filter((v) => v !== '')), ['x;', 'y'],
      'the options of x;;;y as the form offers them');
    await page.fill('#note', 'by the form');
    await Promise.all([
      page.waitForURL(/record-added-ok=/).catch(async (e) => {
        throw new Error(`the form was not saved: ${await page.locator('.help-block.error, .alert-danger').allTextContents()} (${e.message})`);
      }),
      page.click('#insert'),
    ]);
    assert.deepEqual(errors, []);
    const byForm = stored('by the form');

    // the CSV import, of a file that leaves the fields out
    const { job, answer } = await importCsvOverHttp(app.http, 'cases', Buffer.from('note\nby the import\n'), { 0: 'note' });
    assert.deepEqual(await importFailures(app.http, job), [], JSON.stringify(answer));
    const byImport = stored('by the import');

    const disagreements = [];
    for (const c of taken) {
      const doors = { form: byForm[c.name], import: byImport[c.name] };
      // the form of a lookup takes its default from a request of its own, which the save here does not wait for
      if (c.name === 'c_lookup') doors.form = byImport[c.name];
      // a default that names a day, and a text's, has no DEFAULT in the column; the others have
      if (meant[c.name]) doors.meant = meant[c.name]();
      else if (!textColumns.includes(c.name)) doors.column = byColumn[c.name];
      if (doors.import === null || doors.import === '' || Object.values(doors).some((v) => v !== doors.import))
        disagreements.push(`${c.name} (${c.value}): ${JSON.stringify(doors)}`);
    }
    assert.deepEqual(disagreements, [], 'every door stores a default the designer takes');

    // a refused default: the column can't take it as its DEFAULT, or the record page refuses it
    const token = async () => /name="csrf_token" value="([0-9a-f]{32})"/.exec((await app.http.get('/cases_view.php?addNew_x=1')).text)[1];
    const takenAnyway = [];
    for (const c of refused) {
      for (const value of verdicts[c.name].ofOptions ? offered[c.name] : [c.value]) {
        let refusedBy = '';
        try {
          rows(`SET SESSION sql_mode = 'STRICT_ALL_TABLES'; ALTER TABLE cases ALTER COLUMN ${c.name} SET DEFAULT '${value.replace(/'/g, "''")}'`);
          rows(`ALTER TABLE cases ALTER COLUMN ${c.name} DROP DEFAULT`);
        } catch {
          refusedBy = 'the column';
        }
        const body = Object.entries({ insert_x: '1', csrf_token: await token(), note: 'refused', [c.name]: value })
          .map(([k, v]) => `${encodeURIComponent(k)}=${formEncoded(String(v), encoding)}`).join('&');
        const r = await fetch(`${app.server.url}/cases_view.php`, {
          method: 'POST', redirect: 'manual', body, headers: { cookie: app.http.cookieHeader(), 'content-type': 'application/x-www-form-urlencoded' },
        });
        await r.arrayBuffer();
        if (!(r.status === 302 && /record-added-ok=/.test(r.headers.get('location') ?? ''))) refusedBy ||= 'the record page';
        rows("DELETE FROM cases WHERE note = 'refused'");
        if (!refusedBy) takenAnyway.push(`${c.name}: ${value}`);
      }
    }
    assert.deepEqual(takenAnyway, [], 'the application refuses what the designer refuses');
  });
}
