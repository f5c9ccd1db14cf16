// A calculated field's value is stored only where the field's rules take it, as the record page
// checks a typed value: a text longer than its column holds and a number beyond its column's range
// are not written, the stored value is kept and the updater names the field with the rule's message;
// an average with more decimals than its column keeps is stored rounded, as the column keeps it.
// CTest runs this file on the shared server (strict mode, where the database refuses such a value
// itself) and once more on a server whose sql_mode is empty, where the database would cut the text
// short and clip the number without a word. The fixture's places: a tag (name and code, at most 10
// characters), the mean visit (a TINYINT) and the average visit (a DECIMAL(4,2)), both the AVG of
// the place's visit numbers. One application in Windows-1250 and one in UTF-8, texts beyond ASCII.
// A value that the record holds already stays, as the record page's update keeps it.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { fixtures, requireEnvironment, sql, tempFolder } from './support/app.mjs';
import { send } from './support/datalist-app.mjs';
import { installedApp, runPage } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

const lenient = Boolean(process.env.DRAVONA_TEST_DB_SQL_MODE_REPLACED);
const text = (t) => `_utf8mb4 X'${Buffer.from(t, 'utf8').toString('hex')}'`;

// place code => [name, visit numbers]
const places = {
  'ŁÓD': ['Žluť kůň', [1, 3, 4]], // tag of 12 characters; AVG 2.6667
  'ŠÍ': ['Žďár', [100, 200]], // tag of 7 characters (12 bytes in UTF-8); AVG 150
  PLA: ['Plain', []], // tag of 9 characters; no visits, no average
};
const stale = { tag: 'stale', visit_mean: '7', visit_avg: '7.00' };

// what each place's calculated fields hold after an update: a refused value keeps the stale one
const stored = {
  'ŁÓD': { tag: stale.tag, visit_mean: '3', visit_avg: '2.67' },
  'ŠÍ': { tag: 'Žďár ŠÍ', visit_mean: stale.visit_mean, visit_avg: stale.visit_avg },
  PLA: { tag: 'Plain PLA', visit_mean: null, visit_avg: null },
};
// the refusals, by place and field, in the words of the record page's rules
const refused = [
  ['ŁÓD', 'tag', 'Tag: "Žluť kůň ŁÓD" — This field can hold up to 10 characters.'],
  ['ŠÍ', 'visit_mean', 'Mean visit: "150" — This field must be an integer between -128 and 127.'],
  ['ŠÍ', 'visit_avg', 'Average visit: "150.00" — This field must be a number with up to 4 digits, including up to 2 decimal places.'],
];

for (const [charset, decoding] of [['Windows-1250', 'windows-1250'], ['UTF-8', 'utf-8']]) {
  describe(`${charset} application`, () => {
    let app;
    let work;
    const rows = (s) => sql(s, app.dbName);
    const fieldsOf = (code) => {
      const [[tag, mean, avg]] = rows(`SELECT IFNULL(tag, '<null>'), IFNULL(visit_mean, '<null>'), IFNULL(visit_avg, '<null>') FROM places WHERE code = ${text(code)}`);
      const value = (v) => (v === '<null>' ? null : v);
      return { tag: value(tag), visit_mean: value(mean), visit_avg: value(avg) };
    };
    const makeStale = () => rows(`UPDATE places SET tag = '${stale.tag}', visit_mean = ${stale.visit_mean}, visit_avg = ${stale.visit_avg}`);

    before(async () => {
      work = tempFolder('dravona-calculated-values-');
      const projectFile = path.join(work.dir, 'encodings-script-app.vnx');
      fs.writeFileSync(projectFile, fs.readFileSync(path.join(fixtures, 'encodings-script-app.vnx'), 'utf8')
        .replace(/<charEncoding>[^<]*<\/charEncoding>/, `<charEncoding>${charset}</charEncoding>`));
      app = await installedApp('encodings-script-app', { projectFile });
      for (const [code, [name, visits]] of Object.entries(places)) {
        rows(`INSERT INTO places (code, name) VALUES (${text(code)}, ${text(name)})`);
        for (const id of visits) rows(`INSERT INTO visits (id, place) VALUES (${id}, ${text(code)})`);
      }
    });
    after(async () => {
      await app?.close();
      work?.remove();
    });

    test('the application\'s connection runs in the mode of the run', async () => {
      const { json } = await runPage(app, 'sql-mode.php');
      assert.equal(/STRICT_(TRANS|ALL)_TABLES/.test(json.mode), !lenient, json.mode);
    });

    test('the calculated-field endpoint stores what the fields take and names each value refused', async () => {
      makeStale();
      const view = await send(app.http, 'GET', '/places_view.php');
      const token = /name="csrf_token" value="([0-9a-f]+)"/.exec(view.text)?.[1];
      assert.ok(token, 'the table view carries the token');
      const r = await send(app.http, 'POST', '/ajax-update-calculated-fields.php',
        [['table', 'places'], ...Object.keys(places).map((code) => ['id[]', code]), ['csrf_token', token]]);
      assert.equal(r.status, 200);
      const answer = JSON.parse(r.bytes.toString('utf8'));
      assert.equal(answer.error, '', r.text);

      assert.deepEqual(answer.failed.map((f) => [f.id, f.field, f.reason]), refused);
      // the values answered are those stored, and only those
      const answered = Object.fromEntries(answer.data.map((entries) => [entries[0]?.id,
        Object.fromEntries(entries.filter((e) => e.field !== 'shout').map((e) => [e.field, e.value]))]));
      for (const [code, fields] of Object.entries(stored)) {
        assert.deepEqual(fieldsOf(code), fields, code);
        const written = Object.fromEntries(Object.entries(fields).filter(([field]) => !refused.some(([c, f]) => c === code && f === field)));
        assert.deepEqual(answered[code], written, `${code}: answered`);
      }
    });

    test('the command-line updater counts a record with a refused value as failed, names each field and ends with status 3', async () => {
      makeStale();
      const r = await new Promise((resolve) => {
        execFile('php', ['cli-update-calculated-fields.php', '-t', 'places'], { cwd: app.dir, encoding: 'buffer' }, (error, stdout, stderr) =>
          resolve({ code: error ? error.code : 0, stdout: stdout.toString('utf8'), stderr: new TextDecoder(decoding).decode(stderr) }));
      });
      assert.equal(r.stdout, 'Processing `places` table ... 1 updated, 2 failed.\n');
      // one line per field, in the order the records come (which the collation decides)
      assert.deepEqual(r.stderr.split('\n').sort(), ['', ...refused.map(([, field, reason]) =>
        `\`places\`.\`${field}\`: the calculation failed for 1 record and its stored values were kept: ${reason}`)].sort());
      assert.equal(r.code, 3);
      for (const [code, fields] of Object.entries(stored)) assert.deepEqual(fieldsOf(code), fields, code);
    });

    // (last: the column is left wider than the field)
    test('a calculated value beyond its field\'s limits that the record holds already stays, as the record page\'s update keeps it; a new one is refused', async () => {
      // a column not yet changed to the field's definition holds the value
      rows('ALTER TABLE places MODIFY tag VARCHAR(40)');
      makeStale();
      rows(`UPDATE places SET tag = ${text('Žluť kůň ŁÓD')} WHERE code = ${text('ŁÓD')}`);
      const r = await new Promise((resolve) => {
        execFile('php', ['cli-update-calculated-fields.php', '-t', 'places'], { cwd: app.dir, encoding: 'buffer' }, (error, stdout, stderr) =>
          resolve({ code: error ? error.code : 0, stderr: new TextDecoder(decoding).decode(stderr) }));
      });
      const failed = refused.filter(([code, field]) => !(code === 'ŁÓD' && field === 'tag'));
      assert.deepEqual(r.stderr.split('\n').sort(), ['', ...failed.map(([, field, reason]) =>
        `\`places\`.\`${field}\`: the calculation failed for 1 record and its stored values were kept: ${reason}`)].sort());
      assert.deepEqual(fieldsOf('ŁÓD'), { ...stored['ŁÓD'], tag: 'Žluť kůň ŁÓD' });
      assert.deepEqual(fieldsOf('ŠÍ'), stored['ŠÍ']);
    });
  });
}
