// The table page's CSV export read back by the application's own import: records of a field of every
// data type (tests/fixtures/records/every-type.vnx), with the values a spreadsheet mangles most
// easily (bytes that are no text, an empty text beside an empty field, a zero date, the limits of a
// TIME, the two moments that share one wall time when the clocks go back), exported, the table
// emptied, and the file imported: every column comes back byte for byte. A lookup whose caption
// would not read back as its key (the parent gone, its caption empty or shared) is written as the
// key, marked and signed; a mark the application did not sign is refused; a caption that reads as
// a mark comes back as the caption, in a UTF-8 application and in a Windows-1250 one.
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
// the Windows-1250 application of tests/fixtures/app/encodings-app.vnx
let single;
const rows = (statement) => sql(statement, app.dbName);

before(async () => {
  // the server's time zone tables, for the application's zone (a plain server has none)
  const zone = 'America/New_York';
  loadZoneTables(zone);
  app = await installedApp('every-type', { projectFile });
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  rows("INSERT INTO colors (id, name) VALUES (1, 'Red'), (2, 'Blue')");
  single = await installedApp('encodings-app');
});
after(async () => {
  await app?.close();
  await single?.close();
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

// Stores `edges` as the only records of kinds and exports them: the records as stored, the answer
// and the file's header and lines
async function storedAndExported(edges, sessionSql = '') {
  rows(`SET time_zone = '+00:00'; ${sessionSql} DELETE FROM kinds; INSERT INTO kinds (${columns.join(', ')}) VALUES ${
    edges.map((r) => `(${columns.map((c) => r[c]).join(', ')})`).join(', ')}`);
  const before = snapshot();
  assert.equal(before.length, edges.length);
  const exported = await send(app.http, 'POST', '/kinds_view.php', [['CSV_x', '1']]);
  assert.equal(exported.status, 200);
  const [header, ...lines] = parseCsv(exported.text.replace(/^\uFEFF/, ''));
  return { before, exported, header, lines };
}

// Empties kinds and imports the exported file into it: every line imports and the records are
// stored as `before`. Returns the file's mapping of columns to fields.
async function importsBack(exported, header, before) {
  rows('DELETE FROM kinds');
  const mapping = Object.fromEntries(header.map((name, i) => [i, name]));
  const { job, answer } = await importCsvOverHttp(app.http, 'kinds', Buffer.from(exported.text, 'utf8'), mapping);
  assert.deepEqual(await importFailures(app.http, job), []);
  assert.equal(answer.counts.imported, before.length, JSON.stringify(answer.counts));
  assert.deepEqual(snapshot(), before);
  return mapping;
}

test('a zero TIMESTAMP and a lookup whose caption begins with a blank import back as stored', async () => {
  rows("INSERT INTO colors (id, name) VALUES (3, ' Leading blank')");
  const edges = [
    { ...records[0], id: 10, t_unique: "'ten'", t_stamp: "'0000-00-00 00:00:00'", t_color: '3' },
    { ...records[1], id: 11, t_unique: "'eleven'", t_stamp: "'2024-06-01 12:00:00'", t_color: '1' },
  ];
  const { before, exported, header, lines } = await storedAndExported(edges, "SET sql_mode = '';");
  assert.equal(lines[0][header.indexOf('t_stamp')], '0000-00-00 00:00:00', 'the zero moment is written as held');
  assert.equal(lines[0][header.indexOf('t_color')], ' Leading blank');

  await importsBack(exported, header, before);
});

// A mark as the export writes it: the key, and the start of its signature
const mark = (key) => new RegExp(`^\\[key ${key} [0-9a-f]{16}\\]$`);

test('a lookup whose parent is gone, whose caption is empty or shared by another parent, imports back as the stored key; a caption that reads as a mark reads back as itself', async () => {
  rows(`INSERT INTO colors (id, name) VALUES (20, ''), (21, 'Twin'), (22, 'TWIN'), (23, '   '),
    (24, '[key 1 0123456789abcdef]'), (25, '\\'[key 2]'), (26, 'Grün')`);
  // t_color: the parent 999 is gone; 20 and 23 have no caption; 21 and 22 share theirs (as the
  // database compares captions); 24 and 25 read as marks; 26 is an ordinary caption
  const colors = { 30: '999', 31: '20', 32: '21', 33: '22', 34: '23', 35: '24', 36: '25', 37: '26', 38: 'NULL' };
  // one line of the file per record, to forge lines from below
  const edges = Object.entries(colors).map(([id, color]) => ({ ...records[1], id, t_unique: `'u${id}'`, t_mediumtext: "'one line'", t_color: color }));
  const { before, exported, header, lines } = await storedAndExported(edges);
  assert.ok(header.includes('t_color') && !header.some((h) => /^key /.test(h)), `the keys read beside the captions are no columns of the file: ${header}`);
  const cells = Object.fromEntries(lines.map((l) => [l[header.indexOf('id')], l[header.indexOf('t_color')]]));
  for (const id of [30, 31, 32, 33, 34]) assert.match(cells[id], mark(colors[id]), `record ${id}`);
  assert.equal(cells[35], "'[key 1 0123456789abcdef]");
  assert.equal(cells[36], "''[key 2]");
  assert.equal(cells[37], 'Grün');
  assert.equal(cells[38], '');

  const mapping = await importsBack(exported, header, before);

  // marks that the export did not write, each refused with its line; the good line imports
  const text = exported.text.replace(/^\uFEFF/, '').split('\n');
  const lineOf = (id) => text.find((l) => l.startsWith(`"${id}",`));
  const signed = /\[key 999 ([0-9a-f]{16})\]/.exec(lineOf(30))[1];
  const flipped = signed.replace(/^./, (c) => (c === '0' ? '1' : '0'));
  const forged = [
    lineOf(30).replace(signed, flipped),
    // the signature of key 20 does not sign key 999
    lineOf(31).replace(/\[key 20 /, '[key 999 '),
    lineOf(30).replace(` ${signed}]`, ']'),
  ].map((l, i) => l.replace(/^"3\d"/, `"${40 + i}"`).replace(/"u3\d"/, `"u${40 + i}"`));
  rows('DELETE FROM kinds');
  const tampered = await importCsvOverHttp(app.http, 'kinds', Buffer.from([text[0], lineOf(37), ...forged].join('\n'), 'utf8'), mapping);
  const failures = await importFailures(app.http, tampered.job);
  assert.deepEqual(failures.map((f) => f[0]), [3, 4, 5], JSON.stringify(failures));
  for (const [, reason] of failures)
    assert.match(reason, /^Color: &quot;\[key 999.*\]&quot; is a marked key that this application&#039;s export did not write for this field/, reason);
  assert.equal(tampered.answer.counts.imported, 1, JSON.stringify(tampered.answer.counts));
  assert.deepEqual(rows('SELECT id, t_color FROM kinds'), [['37', '26']]);
  rows('DELETE FROM kinds');
});

test('in a Windows-1250 application the marks and the captions that read as marks import back, from the file in its own encoding and in UTF-8', async () => {
  const one = (s) => sql(s, single.dbName);
  // the texts in the tables' own character set, whatever the client's
  const cp1250 = (text) => `CONVERT(_utf8mb4 X'${Buffer.from(text, 'utf8').toString('hex')}' USING cp1250)`;
  one(`INSERT INTO makers (id, name) VALUES (1, ${cp1250('Černá Řeka')}), (2, ${cp1250('Černá Řeka')}), (3, ''),
    (4, ${cp1250('[key 9 Žluť]')}), (5, ${cp1250('Plain Ž')})`);
  one(`INSERT INTO items (id, title, maker, maker_name, shade, maker_radio) VALUES
    (1, ${cp1250('Łódź')}, 1, 1, 'Plain', 5), (2, 'two', 3, 3, 'Plain', 4), (3, 'three', 99, 99, 'Plain', 2), (4, 'four', 5, 5, 'Plain', NULL)`);
  const snapshot1250 = () => one("SELECT id, HEX(title), IFNULL(maker, 'NULL'), IFNULL(maker_name, 'NULL'), IFNULL(maker_radio, 'NULL') FROM items ORDER BY id");
  const before = snapshot1250();

  const exported = await send(single.http, 'POST', '/items_view.php', [['CSV_x', '1']]);
  assert.equal(exported.status, 200);
  const decoded = new TextDecoder('windows-1250').decode(exported.bytes);
  const [header, ...lines] = parseCsv(decoded);
  const cell = (id, field) => lines.find((l) => l[header.indexOf('id')] === String(id))[header.indexOf(field)];
  assert.match(cell(1, 'maker'), mark(1));
  assert.match(cell(2, 'maker'), mark(3));
  assert.match(cell(3, 'maker'), mark(99));
  assert.equal(cell(4, 'maker'), 'Plain Ž');
  assert.equal(cell(2, 'maker_radio'), "'[key 9 Žluť]");
  assert.match(cell(3, 'maker_radio'), mark(2));

  const mapping = Object.fromEntries(header.map((name, i) => [i, name]));
  for (const [encoding, file] of [['Windows-1250', exported.bytes], ['UTF-8', Buffer.from(decoded, 'utf8')]]) {
    one('DELETE FROM items');
    const { job, answer } = await importCsvOverHttp(single.http, 'items', file, mapping, [['mode', 'insert']], { encoding });
    assert.deepEqual(await importFailures(single.http, job), [], encoding);
    assert.equal(answer.counts.imported, before.length, `${encoding}: ${JSON.stringify(answer.counts)}`);
    assert.deepEqual(snapshot1250(), before, encoding);
  }
});
