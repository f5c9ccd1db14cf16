// A default is the text as typed, in the application's own encoding, wherever it goes: the column's
// DEFAULT in the created table (rows that other programs insert get it), the new record's form and
// the record script. Its letters beyond ASCII reached all three as character references
// (&#381;lu&#357;), which the form showed and saved as they were, in UTF-8 applications too. A
// project file of earlier versions that holds a default as references reads as the text they mean.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { fixtures, requireEnvironment, sql, tempFolder } from './support/app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

const cases = [
  { encoding: 'UTF-8', charset: 'utf8mb3', text: 'Žluť kůň café', option: 'Bleu clair é' },
  { encoding: 'Windows-1250', charset: 'cp1250', text: 'Žluť kůň Łódź', option: 'Světle modrá' },
  // written in the project file as the references of earlier versions
  { encoding: 'koi8-r', charset: 'koi8r', text: 'Привет мир', option: 'Светло-синий', asReferences: true },
];
const references = (text) => [...text].map((ch) => (ch.codePointAt(0) > 127 ? `&#${ch.codePointAt(0)};` : ch)).join('');
const utf8Hex = (text) => Buffer.from(text, 'utf8').toString('hex').toUpperCase();
const sqlHex = (text, charset) => sql(`SELECT HEX(CONVERT(_utf8mb4 X'${utf8Hex(text)}' USING ${charset}))`)[0][0];

for (const c of cases) {
  test(`${c.encoding}: an accented default is the column's DEFAULT, the new record's value and the record script's, as typed`, async (t) => {
    const work = tempFolder('dravona-defaults-');
    t.after(() => work.remove());
    const project = path.join(work.dir, 'defaults.vnx');
    const stored = (text) => (c.asReferences ? references(text) : text);
    fs.writeFileSync(project, fs.readFileSync(path.join(fixtures, 'encodings-app.vnx'), 'utf8')
      .replace(/<charEncoding>[^<]*<\/charEncoding>/, `<charEncoding>${c.encoding}</charEncoding>`)
      .replace('Bleu clair é;;Plain', `${c.option};;Plain`)
      .replace('<name>title</name>', `<name>title</name><default><![CDATA[${stored(c.text)}]]></default>`)
      .replace('<name>shade</name>', `<name>shade</name><default><![CDATA[${stored(c.option)}]]></default>`));
    const app = await installedApp('encodings-app', { projectFile: project });
    t.after(() => app.close());
    const rows = (statement) => sql(statement, app.dbName);

    assert.deepEqual(rows("SELECT COLUMN_NAME, COLUMN_DEFAULT FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'items' AND COLUMN_NAME IN ('title', 'shade') ORDER BY 1"),
      [['shade', `'${c.option}'`], ['title', `'${c.text}'`]]);
    // a row another program inserts gets the defaults in the table's own bytes
    rows('INSERT INTO items (id) VALUES (5)');
    assert.deepEqual(rows('SELECT HEX(title), HEX(shade) FROM items WHERE id = 5'), [[sqlHex(c.text, c.charset), sqlHex(c.option, c.charset)]]);

    // the record script and the new record's form, read in the application's encoding
    const script = new TextDecoder(c.encoding).decode(fs.readFileSync(path.join(app.dir, 'items_dml.php')));
    assert.ok(script.includes(`'${c.text}'`), 'the record script holds the default as typed');
    assert.ok(!script.includes(`&#${c.text.codePointAt(0)};`) && !script.includes(`&#${[...c.text].find((ch) => ch.codePointAt(0) > 127).codePointAt(0)};`));
    const response = await fetch(`${app.server.url}/items_view.php?addNew_x=1`, { headers: { cookie: app.http.cookieHeader() } });
    assert.equal(response.status, 200);
    const form = new TextDecoder(c.encoding).decode(await response.arrayBuffer());
    const title = /<input[^>]*id="title"[^>]*>/.exec(form)?.[0];
    assert.ok(title, form.slice(0, 3000));
    assert.match(title, new RegExp(`value="${c.text}"`), title);
  });
}
