// The files of upload fields in a Windows-1250 application (tests/fixtures/app/files-app.vnx) over
// HTTP, as the detail-view form and the CSV import send them: copies of records and of their children
// with a file each, named to fit their columns, or none where the person ticked it for removal; the
// files that a record no longer names once an import changed it; and the indexes through which the
// check of a file's records reads only those records.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { fixtures, requireEnvironment, sql } from './support/app.mjs';
import { importCsvOverHttp, importFailures } from './support/csv-import.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

let app;
const rows = (statement) => sql(statement, app.dbName);
const one = (statement) => rows(statement)[0]?.[0];
const images = () => fs.readdirSync(path.join(app.dir, 'images')).sort();
const stored = (name) => fs.existsSync(path.join(app.dir, 'images', name));
const thumbs = (name) => [name.replace(/\.(\w+)$/, '_tv.$1'), name.replace(/\.(\w+)$/, '_dv.$1')];

const png = () => execFileSync('php', ['-r', '$i = imagecreatetruecolor(30, 20); imagefill($i, 0, 0, imagecolorallocate($i, 20, 90, 160)); imagepng($i);']);
const pdf = () => Buffer.from('%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n');

// The files of the upload folder that no record names, nor are thumbnails of one a record names
// (the folder's own files aside).
function filesNoRecordNames() {
  const named = new Set();
  for (const [table, fields] of Object.entries({ klienti: ['logo', 'smlouva'], doklady: ['soubor', 'sken'], prilohy: ['priloha'] }))
    for (const field of fields)
      for (const [name] of rows(`SELECT \`${field}\` FROM ${table} WHERE \`${field}\` <> ''`)) {
        named.add(name);
        for (const thumb of thumbs(name)) named.add(thumb);
      }
  return images().filter((f) => !['.htaccess', 'index.html', 'blank.gif'].includes(f) && !named.has(f));
}

// A multipart post of `fields` and `files` ({ field: [name, bytes] }) to a table page, with the
// form's token.
async function postForm(page, fields, files = {}) {
  const r = await app.http.get(page);
  const csrf = /name="csrf_token" value="([^"]+)"/.exec(r.text)?.[1];
  assert.ok(csrf, `${page} carries the form's token`);
  const form = new FormData();
  form.append('csrf_token', csrf);
  for (const [k, v] of Object.entries(fields)) form.append(k, v);
  for (const [k, [name, bytes]] of Object.entries(files)) form.append(k, new Blob([bytes]), name);
  const response = await fetch(app.server.url + page, { method: 'POST', body: form, headers: { cookie: app.http.cookieHeader() }, redirect: 'manual' });
  app.http.keepCookies(response);
  const location = response.headers.get('location') ?? '';
  return { status: response.status, location, query: new URLSearchParams(location.slice(location.indexOf('?') + 1)), text: await response.text() };
}
const added = (r) => {
  assert.ok(r.query.has('record-added-ok'), `saved: ${r.location} ${r.text.slice(0, 300)}`);
  return r.query.get('SelectedID');
};

before(async () => {
  app = await installedApp('files-app', { projectFile: path.join(fixtures, 'files-app.vnx') });
  assert.equal((await app.http.get('/lang.js.php')).status, 200); // membership tables set up
});
after(async () => { await app?.close(); });

test('a record saved as a copy, and a child copied with its parent, gets a file of its own whose name fits the column, also of a kept name that fills it', async () => {
  const client = added(await postForm('/klienti_view.php', { insert_x: '1', nazev: 'Pekarstvi' }));
  // a scan kept under its sent name, which takes 39 of the column's 40 characters
  const sent = 'Sken faktury za leden od dodavatele.png';
  const source = added(await postForm('/doklady_view.php', { insert_x: '1', klient: client, cislo: 'FV-2024-001' }, { sken: [sent, png()] }));
  const scan = one(`SELECT sken FROM doklady WHERE id=${source}`);
  assert.equal(scan, 'Sken_faktury_za_leden_od_dodavatele.png');

  const copies = [];
  // the document saved as a copy
  const copy = added(await postForm('/doklady_view.php', { insert_x: '1', SelectedID: source, klient: client, cislo: 'FV-2024-002' }));
  copies.push(one(`SELECT sken FROM doklady WHERE id=${copy}`));
  // the client saved as a copy, its documents copied with it
  const clientCopy = added(await postForm('/klienti_view.php', { insert_x: '1', SelectedID: client, nazev: 'Pekarstvi II' }));
  const childCopies = rows(`SELECT cislo, sken FROM doklady WHERE klient=${clientCopy} ORDER BY cislo`);
  assert.deepEqual(childCopies.map(([number]) => number), ['FV-2024-001', 'FV-2024-002']);
  copies.push(...childCopies.map(([, name]) => name));

  for (const name of copies) {
    assert.ok([...name].length <= 40, `${name} fits the column`);
    assert.match(name, /^sken_faktury_[a-z_]*_[0-9a-f]{16}\.png$/, 'the kept name leads as far as it fits');
    for (const file of [name, ...thumbs(name)]) assert.ok(stored(file), `${file} is stored`);
  }
  assert.equal(new Set([scan, ...copies]).size, 4, 'every record has a file of its own');
  assert.deepEqual(filesNoRecordNames(), []);
});

test('a file that an import lets go goes as the record page lets it go: once no record names it, and only where its field removes replaced files', async () => {
  const client = (id) => rows(`SELECT logo, smlouva FROM klienti WHERE id=${id}`)[0];
  const a = added(await postForm('/klienti_view.php', { insert_x: '1', nazev: 'Klient A' }, { logo: ['logo A.png', png()], smlouva: ['smlouva A.pdf', pdf()] }));
  const b = added(await postForm('/klienti_view.php', { insert_x: '1', nazev: 'Klient B' }, { logo: ['logo B.png', png()], smlouva: ['smlouva B.pdf', pdf()] }));
  const [logoA, contractA] = client(a);
  const [logoB, contractB] = client(b);
  for (const file of [logoA, ...thumbs(logoA), contractA, logoB, ...thumbs(logoB), contractB]) assert.ok(stored(file), file);

  // a document's file stays on the server when replaced (its field keeps replaced files)
  const doc = added(await postForm('/doklady_view.php', { insert_x: '1', cislo: 'FV-2024-100' }, { soubor: ['faktura.pdf', pdf()] }));
  const other = added(await postForm('/doklady_view.php', { insert_x: '1', cislo: 'FV-2024-101' }, { soubor: ['faktura.pdf', pdf()] }));
  const [[fileOfDoc], [fileOfOther]] = [doc, other].map((id) => rows(`SELECT soubor FROM doklady WHERE id=${id}`)[0]);

  // the import gives client A the logo and the contract of client B, and the document the other's file
  let r = await importCsvOverHttp(app.http, 'klienti', `ID,Logo,Smlouva\n${a},${logoB},${contractB}\n`, { 0: 'id', 1: 'logo', 2: 'smlouva' }, [['mode', 'update'], ['key', 'id']]);
  assert.deepEqual(await importFailures(app.http, r.job), []);
  assert.equal(r.answer.counts.updated, 1);
  r = await importCsvOverHttp(app.http, 'doklady', `ID,Soubor\n${doc},${fileOfOther}\n`, { 0: 'id', 1: 'soubor' }, [['mode', 'update'], ['key', 'id']]);
  assert.equal(r.answer.counts.updated, 1);
  assert.deepEqual(client(a), [logoB, contractB]);

  // what no record names any more is gone with its thumbnails; what B still names stays
  for (const file of [logoA, ...thumbs(logoA), contractA]) assert.ok(!stored(file), `${file} went with the import`);
  for (const file of [logoB, ...thumbs(logoB), contractB]) assert.ok(stored(file), `${file} stays: client B names it`);
  assert.ok(stored(fileOfDoc), 'a replaced file of a field that keeps them stays');
  assert.deepEqual(filesNoRecordNames(), [fileOfDoc]);

  // the file that A and B share goes only with the last record that names it
  await postForm('/klienti_view.php', { delete_x: '1', SelectedID: b });
  assert.deepEqual(client(b), undefined);
  for (const file of [logoB, ...thumbs(logoB), contractB]) assert.ok(stored(file), `${file} stays: client A names it`);
  await postForm('/klienti_view.php', { delete_x: '1', SelectedID: a });
  assert.deepEqual(client(a), undefined);
  for (const file of [logoB, ...thumbs(logoB), contractB]) assert.ok(!stored(file), `${file} went with the last record that named it`);
  assert.deepEqual(filesNoRecordNames(), [fileOfDoc]);
});

test('a record saved as a copy with its file ticked for removal gets no file; the source keeps its own', async () => {
  const source = added(await postForm('/klienti_view.php', { insert_x: '1', nazev: 'Klient C' }, { logo: ['logo C.png', png()], smlouva: ['smlouva C.pdf', pdf()] }));
  const [logo, contract] = rows(`SELECT logo, smlouva FROM klienti WHERE id=${source}`)[0];
  // as the form sends it: the removal ticked for the logo, the contract left as it is
  const drawn = await app.http.get(`/klienti_view.php?SelectedID=${source}`);
  const fingerprints = /name="dv_fingerprints" id="dv_fingerprints" value="([^"]*)"/.exec(drawn.text)[1].replace(/&quot;/g, '"');
  const copy = added(await postForm('/klienti_view.php', {
    insert_x: '1', SelectedID: source, nazev: 'Klient C bez loga', logo_remove: '1', dv_changed: '["nazev","logo"]', dv_fingerprints: fingerprints,
  }));
  const [copyLogo, copyContract] = rows(`SELECT IFNULL(logo, ''), smlouva FROM klienti WHERE id=${copy}`)[0];
  assert.equal(copyLogo, '', 'the copy has no logo');
  assert.notEqual(copyContract, contract, 'the contract is copied as a file of its own');
  assert.ok(stored(copyContract));
  assert.deepEqual(rows(`SELECT logo, smlouva FROM klienti WHERE id=${source}`)[0], [logo, contract]);
  for (const file of [logo, ...thumbs(logo), contract]) assert.ok(stored(file), `${file} stays`);
  assert.deepEqual(filesNoRecordNames().filter((f) => !/^faktura/.test(f)), []);
});

test('the upload columns that the check of a file\'s records reads by the file\'s name have an index each: a file let go costs what its records cost, not the table', () => {
  // (letting a file go asks every upload field whether a record still names the file)
  for (const [table, field] of [['klienti', 'logo'], ['klienti', 'smlouva'], ['doklady', 'soubor'], ['doklady', 'sken'], ['prilohy', 'priloha']]) {
    const indexes = rows(`SHOW INDEX FROM \`${table}\` WHERE \`Column_name\` = '${field}' AND \`Seq_in_index\` = 1`);
    assert.equal(indexes.length, 1, `${table}.${field} has an index`);
    // the file's records are found through it
    const plan = rows(`EXPLAIN SELECT COUNT(1) FROM \`${table}\` WHERE \`${field}\` = 'faktura.pdf'`)[0];
    assert.equal(plan[5], indexes[0][2], `${table}.${field}: the count reads the index`);
  }
});
