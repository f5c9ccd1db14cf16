// The CSV export and import in the character sets whose texts are hardest to split: in Shift_JIS,
// GBK and Big5 the second byte of many characters is \ (0x5C), _ (0x5F) or | (0x7C). Records
// holding such characters (in a lookup's caption and an option too, beside real separators, quotes
// and a tab) are exported, the table emptied, and the file imported back as written and rewritten
// with each separator, its cells quoted or bare: every record comes back byte for byte, an auto-fill
// field stored empty among them. A file with a byte that its encoding does not define is refused at
// upload, naming its line; a character that the database's character set lacks is refused by name.
// One application per character set, shared by its tests.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { fixtures, requireEnvironment, sql, tempFolder } from './support/app.mjs';
import { importCsvOverHttp, importFailures, importToken, uploadCsv } from './support/csv-import.mjs';
import { send } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

// Each character set: the project's encoding, 4-byte UTF-8 or not, the tables' character set, the
// name a page decodes it by, four texts (a lookup's caption among them, `texts[2]`, and one with a
// separator of each kind, a quote and a tab, `texts[3]`), an option of the field's list (a text of
// the project, which the generated code holds), and `refused`: a file in `refused.encoding` with
// bytes that encoding does not define on its third line.
const specials = ' , ; | "q"\tx';
const cases = [
  { encoding: 'Windows-1250', charset: 'cp1250', decoder: 'windows-1250', texts: ['Łódź Žluťoučký', 'Černá Řeka', 'Šťávy ň', `Ďábel\\_${specials}`], option: 'Šťávy ň',
    refused: { encoding: 'Windows-1250', bytes: [0x61, 0x81, 0x62] } },
  // ISO-8859-2 defines every byte: a Windows-1252 file shows the refusal there
  { encoding: 'iso-8859-2', charset: 'latin2', decoder: 'iso-8859-2', texts: ['Łódź Žluťoučký', 'Černá Řeka', 'Šťávy ň', `Ďábel\\_${specials}`], option: 'Šťávy ň',
    refused: { encoding: 'Windows-1252', bytes: [0x61, 0x81, 0x62] } },
  // ソ 表 十 予 能 end in \, ダ 点 神 論 in _, ポ 竹 in |; the first byte of a character cut short
  { encoding: 'shift_jis', charset: 'sjis', decoder: 'shift_jis', texts: ['ソ表十予能', 'ダ点神論', 'ポ竹', `ソ|ポ\\ダ_${specials}`], option: '水色',
    refused: { encoding: 'shift_jis', bytes: [0x78, 0x83] } },
  // 乗 ends in \, 沖 in _, 東 in |
  { encoding: 'HZ-GB-2312', charset: 'gbk', decoder: 'gbk', texts: ['乗客', '沖縄', '東京', `東|乗\\沖_${specials}`], option: '浅蓝色',
    refused: { encoding: 'GBK', bytes: [0x78, 0xA5, 0x5C] } },
  // 許 功 end in \, 北 于 in _, 四 帆 in |
  { encoding: 'big5', charset: 'big5', decoder: 'big5', texts: ['許功', '北于', '四帆', `許|功\\北_${specials}`], option: '淺藍色',
    refused: { encoding: 'big5', bytes: [0x78, 0x87, 0x40] } },
  { encoding: 'UTF-8', mb4: false, charset: 'utf8mb3', decoder: 'utf-8', texts: ['Łódź 中文', 'ソ表 ダ点', 'ポ竹 東京', `許|功\\${specials}`], option: 'Bleu clair é',
    refused: { encoding: 'UTF-8', bytes: [0x78, 0xC3, 0x28] } },
  { encoding: 'UTF-8', mb4: true, charset: 'utf8mb4', decoder: 'utf-8', texts: ['café 😀', 'ソ表 𠀋', 'ポ竹 🚀', `東|乗\\😀${specials}`], option: 'Bleu clair é 💙',
    refused: { encoding: 'UTF-8', bytes: [0x78, 0xF0, 0x9F] } },
];
const nameOf = (c) => `${c.encoding}${c.mb4 ? ' (4-byte)' : ''}`;
// the import's name of the application's own encoding (the first it offers)
const ownName = (c) => ({ 'HZ-GB-2312': 'GBK' }[c.encoding] ?? c.encoding);

const utf8Hex = (text) => Buffer.from(text, 'utf8').toString('hex').toUpperCase();
const bytesOf = (text, charset) => `CONVERT(_utf8mb4 X'${utf8Hex(text)}' USING ${charset})`;

const work = tempFolder('dravona-csv-charsets-');
const apps = new Map();

async function makeApp(c) {
  const project = path.join(work.dir, `csv-charsets-${cases.indexOf(c)}.vnx`);
  fs.writeFileSync(project, fs.readFileSync(path.join(fixtures, 'encodings-app.vnx'), 'utf8')
    .replace(/<charEncoding>[^<]*<\/charEncoding>/, `<charEncoding>${c.encoding}</charEncoding>`)
    .replace(/<charEncodingMySQLMB4>[^<]*<\/charEncodingMySQLMB4>/, `<charEncodingMySQLMB4>${c.mb4 ? 'True' : 'False'}</charEncodingMySQLMB4>`)
    .replace('Bleu clair é;;Plain', `${c.option};;Plain`));
  apps.set(c, await installedApp('encodings-app', { projectFile: project }));
}

before(async () => {
  const queue = [...cases];
  await Promise.all(Array.from({ length: 4 }, async () => {
    while (queue.length) await makeApp(queue.shift());
  }));
});
after(async () => {
  for (const app of apps.values()) await app.close();
  work.remove();
});

// The cells of a CSV file as bytes (read as latin1: a quote, a comma and a line break are never part
// of another character in these character sets): lines of { text, quoted }
function cellsOf(bytes) {
  const text = bytes.toString('latin1').replace(/^\xEF\xBB\xBF/, '');
  const lines = [];
  let line = [], cell = null, quoted = false, inside = false;
  const end = () => { line.push(cell ?? { text: '', quoted: false }); cell = null; };
  for (let i = 0; i < text.length; i++) {
    const ch = text[i];
    if (inside) {
      if (ch === '"' && text[i + 1] === '"') { cell.text += '"'; i++; } else if (ch === '"') inside = false; else cell.text += ch;
    } else if (ch === '"') { cell = { text: cell?.text ?? '', quoted: true }; inside = true; }
    else if (ch === ',') end();
    else if (ch === '\n') { end(); lines.push(line); line = []; }
    else cell = { text: (cell?.text ?? '') + ch, quoted: cell?.quoted ?? false };
  }
  if (cell || line.length) { end(); lines.push(line); }
  return lines;
}

// The lines written again with `separator`: each cell quoted as the export quotes it, or bare where
// its characters (decoded by `decoder`) hold no separator, quote or blank at an edge and it is no
// empty text
function rewritten(lines, separator, bare, decoder) {
  const decode = new TextDecoder(decoder);
  return Buffer.from(lines.map((line) => line.map(({ text, quoted }) => {
    const chars = decode.decode(Buffer.from(text, 'latin1'));
    const plain = bare && !(quoted && text === '') && !/[,;|\t"\r\n]/.test(chars) && chars.trim() === chars;
    return !quoted || plain ? text : `"${text.replace(/"/g, '""')}"`;
  }).join(separator)).join('\n') + '\n', 'latin1');
}

for (const c of cases) {
  test(`${nameOf(c)}: the export imports back byte for byte with every separator, its cells quoted or bare; the preview shows the texts whole`, async () => {
    const app = apps.get(c);
    const rows = (s) => sql(s, app.dbName);
    const [t0, t1, t2, t3] = c.texts.map((t) => bytesOf(t, c.charset));
    const option = bytesOf(c.option, c.charset);
    rows(`INSERT INTO makers (id, name) VALUES (1, ${t2}), (2, ${t0})`);
    // record 2 has an auto-fill field stored empty beside its lookup; record 4 an empty text
    rows(`INSERT INTO items (id, title, maker, maker_name, shade, maker_radio) VALUES
      (1, ${t0}, 1, 1, ${option}, 2), (2, ${t1}, 2, NULL, 'Plain', 1), (3, ${t3}, NULL, NULL, NULL, NULL), (4, '', 1, 1, NULL, NULL)`);
    const owners = () => rows("DELETE FROM membership_userrecords WHERE tableName = 'items'; INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) SELECT 'items', id, 'admin', 2, 0, 0 FROM items");
    owners();
    const snapshot = () => rows("SELECT id, HEX(title), IFNULL(maker, 'NULL'), IFNULL(maker_name, 'NULL'), IFNULL(HEX(shade), 'NULL'), IFNULL(maker_radio, 'NULL') FROM items ORDER BY id");
    const before = snapshot();
    assert.equal(before.length, 4);
    // each text is held as the character set's bytes
    assert.deepEqual(rows(`SELECT HEX(CONVERT(title USING utf8mb4)) FROM items WHERE id = 3`), [[utf8Hex(c.texts[3])]]);

    const exported = await send(app.http, 'POST', '/items_view.php', [['CSV_x', '1']]);
    assert.equal(exported.status, 200);
    const lines = cellsOf(exported.bytes);
    const header = lines[0].map((h) => h.text);
    // every text whole in the file, as the records hold it
    const byId = Object.fromEntries(lines.slice(1).map((l) => [l[header.indexOf('id')].text, l]));
    for (const [id, text] of [[1, c.texts[0]], [2, c.texts[1]], [3, c.texts[3]]])
      assert.equal(Buffer.from(byId[id][header.indexOf('title')].text, 'latin1').toString('hex').toUpperCase(),
        before[id - 1][1], `${nameOf(c)}: the title of record ${id} (${text}) is written whole`);
    const mapping = Object.fromEntries(header.map((name, i) => [i, name]));

    const files = [[',', 'as exported', exported.bytes]];
    for (const separator of [',', ';', '\t', '|'])
      for (const bare of [false, true])
        if (separator !== ',' || bare) files.push([separator, bare ? 'bare' : 'quoted', rewritten(lines, separator, bare, c.decoder)]);
    for (const [separator, form, file] of files) {
      const what = `${nameOf(c)}, ${JSON.stringify(separator)}, ${form}`;
      rows("DELETE FROM items; DELETE FROM membership_userrecords WHERE tableName = 'items'");
      const fields = { encoding: ownName(c), separator: separator === '\t' ? 'tab' : separator };
      const { job, answer } = await importCsvOverHttp(app.http, 'items', file, mapping, [['mode', 'insert']], fields);
      assert.deepEqual(await importFailures(app.http, job), [], what);
      assert.equal(answer.counts.imported, before.length, `${what}: ${JSON.stringify(answer.counts)}`);
      assert.deepEqual(snapshot(), before, what);
    }

    // the preview of a bare file split on |: each column under its heading, each text whole in its cell
    const token = await importToken(app.http);
    const up = await uploadCsv(app.http, { table: 'items', csv: files.find(([s, f]) => s === '|' && f === 'bare')[2], token, fields: { encoding: ownName(c), separator: '|' } });
    assert.equal(up.status, 302, up.text.slice(0, 500));
    const map = await send(app.http, 'GET', `/${up.location.split('/').pop()}`);
    assert.equal(map.status, 200);
    const page = map.bytes.toString('latin1');
    const mapped = [...page.matchAll(/<select[^>]*name="map\[(\d+)\]"[^>]*>([\s\S]*?)<\/select>/g)].map((m) => /<option value="([^"]*)" selected>/.exec(m[2])?.[1] ?? '');
    assert.deepEqual(mapped, header, `${nameOf(c)}: each heading is matched to its field`);
    const cells = [...page.matchAll(/<tbody>([\s\S]*?)<\/tbody>/g)][0][1];
    for (const id of [1, 2]) {
      const title = Buffer.from(before[id - 1][1], 'hex').toString('latin1');
      assert.ok(cells.includes(`<td>${title}</td>`), `${nameOf(c)}: the preview shows the title of record ${id} whole`);
    }
    rows('DELETE FROM items; DELETE FROM makers');
    owners();
  });

  test(`${nameOf(c)}: a file with bytes that ${c.refused.encoding} does not define is refused at upload, naming its line; nothing is stored`, async () => {
    const app = apps.get(c);
    const { encoding, bytes } = c.refused;
    const file = Buffer.concat([Buffer.from('id,title\n30,ok\n31,'), Buffer.from(bytes), Buffer.from('\n32,ok\n')]);
    const token = await importToken(app.http);
    const refused = await uploadCsv(app.http, { table: 'items', csv: file, token, fields: { encoding } });
    assert.equal(refused.status, 400, refused.text.slice(0, 500));
    const said = refused.text;
    assert.ok(said.includes(`The file is not valid ${encoding}: line 3 holds bytes that are no ${encoding} text, so its characters would be lost.`), said.slice(0, 3000));
    assert.match(said, /may be damaged or cut short|It reads as [^,]+, chosen below/);
    assert.equal(Number(sql('SELECT COUNT(1) FROM items WHERE id >= 30', app.dbName)[0][0]), 0);
  });
}

test('Shift_JIS: ① (as browsers and Windows write Shift_JIS) is refused by name with its line, in a file and in the export of a record that holds it; the other lines import', async () => {
  const c = cases.find((k) => k.encoding === 'shift_jis');
  const app = apps.get(c);
  const rows = (s) => sql(s, app.dbName);
  const check = async (file, id) => {
    rows("DELETE FROM items; DELETE FROM membership_userrecords WHERE tableName = 'items'");
    const { job, answer } = await importCsvOverHttp(app.http, 'items', file, { 0: 'id', 1: 'title' }, [['mode', 'insert']], { encoding: 'shift_jis' });
    const failures = await importFailures(app.http, job);
    assert.equal(failures.length, 1, JSON.stringify(failures));
    assert.equal(failures[0][0], 3);
    assert.match(failures[0][1], /^Title: the character .*U\+2460.* cannot be stored in this application&#039;s character set/, failures[0][1]);
    assert.deepEqual([answer.counts.imported, answer.counts.failed], [2, 1], JSON.stringify(answer.counts));
    assert.deepEqual(rows('SELECT id, HEX(title) FROM items ORDER BY id'), [[String(id), '6F6B'], [String(id + 2), '837C927C']]);
  };
  // x①y as bytes of code page 932
  await check(Buffer.concat([Buffer.from('id,title\n40,ok\n41,x'), Buffer.from([0x87, 0x40]), Buffer.from('y\n42,'), Buffer.from([0x83, 0x7C, 0x92, 0x7C]), Buffer.from('\n')]), 40);

  // a record that holds ① (the database's Shift_JIS keeps its bytes, and reads them as ?)
  rows(`DELETE FROM items; INSERT INTO items (id, title) VALUES (50, 'ok'), (51, X'78874079'), (52, X'837C927C')`);
  const exported = await send(app.http, 'POST', '/items_view.php', [['CSV_x', '1']]);
  assert.equal(exported.status, 200);
  assert.ok(exported.bytes.includes(Buffer.from([0x78, 0x87, 0x40, 0x79])), 'the export writes the bytes the record holds');
  const [head, ...records] = cellsOf(exported.bytes).map((l) => [l[0], l[1]]);
  assert.deepEqual(head.map((h) => h.text), ['id', 'title']);
  const lines = [head, ...records.sort((a, b) => Number(a[0].text) - Number(b[0].text))];
  await check(Buffer.from(lines.map((l) => l.map((cell) => `"${cell.text}"`).join(',')).join('\n') + '\n', 'latin1'), 50);
  rows("DELETE FROM items; DELETE FROM membership_userrecords WHERE tableName = 'items'");
});
