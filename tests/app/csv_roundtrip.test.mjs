// The table page's CSV export read back by the application's own import: records of a field of every
// data type (tests/fixtures/records/every-type.vnx), with the values a spreadsheet mangles most
// easily (bytes that are no text, an empty text beside an empty field, a zero date, the limits of a
// TIME, the two moments that share one wall time when the clocks go back), exported, the table
// emptied, and the file imported: every column comes back byte for byte.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { loadZoneTables, requireEnvironment, source, sql } from './support/app.mjs';
import { importCsvOverHttp, importFailures } from './support/csv-import.mjs';
import { parseCsv, send } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');
const projectFile = path.join(source, 'tests/fixtures/records/every-type.vnx');

let app;
const rows = (statement) => sql(statement, app.dbName);

before(async () => {
  // the server's time zone tables, for the application's zone (a plain server has none)
  const zone = 'America/New_York';
  loadZoneTables(zone);
  app = await installedApp('every-type', { projectFile });
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  rows("INSERT INTO colors (id, name) VALUES (1, 'Red'), (2, 'Blue')");
});
after(async () => {
  await app?.close();
});

// Records as another program may have written them, one edge of a kind in each column. TIMESTAMPs
// are given in UTC, as the column holds them: 05:30 and 06:30 UTC on 2024-11-03 are both 01:30 in
// New York (the application's zone), once in summer time and once after the clocks went back.
const records = [
  {
    id: 1, t_tinyblob: '0xFF', t_blob: '0x00FF41', t_mediumblob: '0xC328', t_longblob: "'0x41'",
    t_varchar: "''", t_text: 'NULL', t_mediumtext: "''", t_unique: "'one'",
    t_time: "'838:59:59'", t_date: "'0000-00-00'", t_datetime: "'0000-00-00 00:00:00'", t_stamp: "'2024-11-03 05:30:00'",
    t_int: '0', t_check: '1', t_color: '1', t_option: "'Plum'", t_tiny: 'NULL', t_float83: '99999.999',
  },
  {
    id: 2, t_tinyblob: "''", t_blob: 'NULL', t_mediumblob: "'plain text, \"quoted\"'", t_longblob: '0x0D0A00',
    t_varchar: 'NULL', t_text: "''", t_mediumtext: "'line\\r\\nbreak'", t_unique: "'two'",
    t_time: "'-838:59:59'", t_date: "'2024-02-29'", t_datetime: "'2024-03-10 02:30:00'", t_stamp: "'2024-11-03 06:30:00'",
    t_int: '-7', t_check: '0', t_color: 'NULL', t_option: 'NULL', t_tiny: '-128', t_float83: '-99999.999',
  },
  {
    id: 3, t_tinyblob: "'=1+1'", t_blob: "'-5'", t_mediumblob: "'0x'", t_longblob: "''",
    t_varchar: "'=A1'", t_text: "' edges '", t_mediumtext: 'NULL', t_unique: "''",
    t_time: "'00:00:00'", t_date: 'NULL', t_datetime: 'NULL', t_stamp: 'NULL',
    t_int: 'NULL', t_check: 'NULL', t_color: '2', t_option: "''", t_tiny: '0', t_float83: '99999.99',
  },
];
const columns = Object.keys(records[0]);
// a FLOAT as the single-precision number it holds (HEX would write its rounded whole part)
const snapshot = () => rows(`SELECT ${columns.map((c) => `IFNULL(HEX(${c === 't_float83' ? 'CONCAT(t_float83 + 0e0)' : c}), 'NULL')`).join(', ')} FROM kinds ORDER BY id`);

test('the export of a table imports back into the emptied table as every column was, byte for byte', async () => {
  rows(`SET time_zone = '+00:00'; INSERT INTO kinds (${columns.join(', ')}) VALUES ${
    records.map((r) => `(${columns.map((c) => r[c]).join(', ')})`).join(', ')}`);
  const before = snapshot();
  assert.equal(before.length, records.length);

  const exported = await send(app.http, 'POST', '/kinds_view.php', [['CSV_x', '1']]);
  assert.equal(exported.status, 200);
  const text = exported.text.replace(/^\uFEFF/, '');
  const [header, ...lines] = parseCsv(text);
  // a FLOAT(8,3) at its limits as the column takes it back (the database writes the number it holds as 100000.000)
  assert.deepEqual(lines.map((l) => l[header.indexOf('t_float83')]), ['99999.999', '-99999.999', '99999.99']);

  rows('DELETE FROM kinds');
  const mapping = Object.fromEntries(header.map((name, i) => [i, name]));
  const { job, answer } = await importCsvOverHttp(app.http, 'kinds', Buffer.from(exported.text, 'utf8'), mapping);
  assert.deepEqual(await importFailures(app.http, job), []);
  assert.equal(answer.counts.imported, records.length, JSON.stringify(answer.counts));

  const after = snapshot();
  for (const [n, record] of before.entries())
    for (const [i, column] of columns.entries())
      assert.equal(after[n]?.[i], record[i], `record ${n + 1}, ${column}`);
});

test('a zero TIMESTAMP and a lookup whose caption begins with a blank import back as stored', async () => {
  rows("INSERT INTO colors (id, name) VALUES (3, ' Leading blank')");
  const edges = [
    { ...records[0], id: 10, t_unique: "'ten'", t_stamp: "'0000-00-00 00:00:00'", t_color: '3' },
    { ...records[1], id: 11, t_unique: "'eleven'", t_stamp: "'2024-06-01 12:00:00'", t_color: '1' },
  ];
  rows(`SET time_zone = '+00:00'; SET sql_mode = ''; DELETE FROM kinds; INSERT INTO kinds (${columns.join(', ')}) VALUES ${
    edges.map((r) => `(${columns.map((c) => r[c]).join(', ')})`).join(', ')}`);
  const before = snapshot();
  assert.equal(before.length, edges.length);

  const exported = await send(app.http, 'POST', '/kinds_view.php', [['CSV_x', '1']]);
  assert.equal(exported.status, 200);
  const [header, ...lines] = parseCsv(exported.text.replace(/^\uFEFF/, ''));
  assert.equal(lines[0][header.indexOf('t_stamp')], '0000-00-00 00:00:00', 'the zero moment is written as held');
  assert.equal(lines[0][header.indexOf('t_color')], ' Leading blank');

  rows('DELETE FROM kinds');
  const mapping = Object.fromEntries(header.map((name, i) => [i, name]));
  const { job, answer } = await importCsvOverHttp(app.http, 'kinds', Buffer.from(exported.text, 'utf8'), mapping);
  assert.deepEqual(await importFailures(app.http, job), []);
  assert.equal(answer.counts.imported, edges.length, JSON.stringify(answer.counts));
  assert.deepEqual(snapshot(), before);
});
