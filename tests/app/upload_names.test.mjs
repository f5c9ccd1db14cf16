// The names of files uploaded through the record form in Chromium, in every character encoding the
// designer offers (tests/fixtures/app/upload-names-app.vnx): the browser sends a name in the page's
// encoding (a character it lacks as a reference), whose second bytes may be "\" "_" or "|". The name
// is stored with its letters, as the character set's bytes; the file of that name is in the upload
// folder, linked from the detail view and served byte for byte, also straight from the folder. A
// name with a letter that the character set lacks is refused, naming the letter and the file.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { fixtures, launchBrowser, requireEnvironment, sql, tempFolder } from './support/app.mjs';
import { waitOn } from './support/page-probe.mjs';
import { openAdminPage } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

// Each encoding: its name in the project, 4-byte UTF-8 or not, the tables' character set, the names
// sent for the kept file, the renamed file and the picture, and names holding a letter the
// character set lacks, with that letter's code.
const central = {
  kept: 'Žluťoučký kůň-Ő.txt', named: 'Příliš Šťávy.txt', picture: 'Čáp Ďáblík.png',
  lacking: [['Náměstí Ñandú.txt', 'U+00D1', 'Náměstí ']],
};
const cases = [
  { encoding: 'Windows-1250', charset: 'cp1250', ...central },
  { encoding: 'iso-8859-2', charset: 'latin2', ...central },
  // 表 ソ: second byte "\"; ダ 点: "_"; ポ 竹: "|"
  {
    encoding: 'shift_jis', charset: 'sjis', kept: '表ソ_ダ点 ポ竹 Жук.txt', named: 'ソース表示.txt', picture: '能ダ竹.png',
    lacking: [['東京 café.txt', 'U+00E9', '東京 caf'], ['髙橋.txt', 'U+9AD9', '橋.txt']],
  },
  // 乗 "\", 沖 "_", 東 "|"
  {
    encoding: 'HZ-GB-2312', charset: 'gbk', kept: '乗沖東 é ā.txt', named: '乗客東.txt', picture: '沖東乗.png',
    lacking: [['北京 한.txt', 'U+D55C', '北京 ']],
  },
  // 許 功 "\", 北 否 "_", 四 尚 "|"
  {
    encoding: 'big5', charset: 'big5', kept: '許功 北否 四尚.txt', named: '許功四.txt', picture: '功北尚.png',
    lacking: [['台北 café.txt', 'U+00E9', '台北 caf']],
  },
  {
    encoding: 'UTF-8', mb4: false, charset: 'utf8mb3', kept: 'Žluťoučký 表ソ 許功 Жук.txt', named: 'Příliš 乗東.txt', picture: 'Čáp 能ダ.png',
    lacking: [['žluť 𠀋.txt', 'U+2000B', 'žluť ']],
  },
  { encoding: 'UTF-8', mb4: true, charset: 'utf8mb4', kept: 'Žluť 𠀋 表ソ.txt', named: 'Příliš 𠀋.txt', picture: 'Čáp 𠀋.png', lacking: [] },
];
const nameOf = (c) => `${c.encoding}${c.mb4 ? ' (4-byte)' : ''}`;

// A sent name as it is stored: its stem's letters and digits, every run of other characters "_"
const stemOf = (name) => name.slice(0, name.lastIndexOf('.'));
const safe = (stem) => stem.normalize('NFC').replace(/[^\p{L}\p{M}\p{N}_-]+/gu, '_').replace(/^[_-]+|[_-]+$/g, '');
const escapeRe = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

const hexOf = (bytes) => bytes.toString('hex').toUpperCase();
const utf8Hex = (text) => hexOf(Buffer.from(text, 'utf8'));
// `text` in the character set `charset`, as the database writes it
const bytesIn = (text, charset) => Buffer.from(sql(`SELECT HEX(CONVERT(_utf8mb4 X'${utf8Hex(text)}' USING ${charset}))`)[0][0], 'hex');
const percent = (bytes) => [...bytes].map((b) => `%${b.toString(16).padStart(2, '0').toUpperCase()}`).join('');

const png = execFileSync('php', ['-r', '$i = imagecreatetruecolor(30, 20); imagefill($i, 0, 0, imagecolorallocate($i, 200, 60, 20)); imagepng($i);']);

let browser;
const work = tempFolder('dravona-upload-names-');
const apps = new Map();

async function makeApp(c) {
  const project = path.join(work.dir, `upload-names-${cases.indexOf(c)}.vnx`);
  fs.writeFileSync(project, fs.readFileSync(path.join(fixtures, 'upload-names-app.vnx'), 'utf8')
    .replace(/<charEncoding>[^<]*<\/charEncoding>/, `<charEncoding>${c.encoding}</charEncoding>`)
    .replace(/<charEncodingMySQLMB4>[^<]*<\/charEncodingMySQLMB4>/, `<charEncodingMySQLMB4>${c.mb4 ? 'True' : 'False'}</charEncodingMySQLMB4>`));
  apps.set(c, await installedApp('upload-names-app', { projectFile: project }));
}

before(async () => {
  browser = await launchBrowser({ viewport: { width: 1280, height: 900 } });
  const queue = [...cases];
  await Promise.all(Array.from({ length: 3 }, async () => {
    while (queue.length) await makeApp(queue.shift());
  }));
});
after(async () => {
  await browser?.close();
  for (const app of apps.values()) await app.close();
  work.remove();
});

const openPage = (app, pathAndQuery) => openAdminPage(browser, app, pathAndQuery);

const folderOf = (app) => path.join(app.dir, 'images');
const listing = (app) => fs.readdirSync(folderOf(app), { encoding: 'buffer' }).map(hexOf).sort();
const onDisk = (app, bytes) => Buffer.concat([Buffer.from(`${folderOf(app)}/`), bytes]);

for (const c of cases) {
  test(`${nameOf(c)}: files uploaded through the form keep their names' letters, lie in the folder under the character set's bytes of the name, and are served byte for byte from the link and from the folder`, async () => {
    const app = apps.get(c);
    const rows = (s) => sql(s, app.dbName);
    const text = Buffer.from(`a file of ${c.encoding}\r\n\\_|\n`);
    const page = await openPage(app, '/papers_view.php?addNew_x=1');
    let id;
    try {
      await page.fill('#title', 'first');
      await page.setInputFiles('#kept', { name: c.kept, mimeType: 'text/plain', buffer: text });
      await page.setInputFiles('#named', { name: c.named, mimeType: 'text/plain', buffer: text });
      await page.setInputFiles('#picture', { name: c.picture, mimeType: 'image/png', buffer: png });
      await Promise.all([page.waitForURL(/record-added-ok=/), page.click('#insert')]);
      id = new URL(page.url()).searchParams.get('SelectedID');
      assert.ok(id, page.url());
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }

    const [kept, named, picture] = rows(`SELECT HEX(kept), HEX(named), HEX(picture) FROM papers WHERE id = ${id}`)[0].map((h) => Buffer.from(h, 'hex'));
    const [keptText, namedText, pictureText] = rows(`SELECT HEX(CONVERT(kept USING utf8mb4)), HEX(CONVERT(named USING utf8mb4)), HEX(CONVERT(picture USING utf8mb4)) FROM papers WHERE id = ${id}`)[0]
      .map((h) => Buffer.from(h, 'hex').toString('utf8'));
    // the letters stay, each run of blanks and punctuation one "_"
    assert.equal(keptText, `${safe(stemOf(c.kept))}.txt`);
    assert.equal(pictureText, `${safe(stemOf(c.picture))}.png`);
    assert.match(namedText, new RegExp(`^${escapeRe(safe(stemOf(c.named)).toLowerCase())}_[0-9a-f]{16}\\.txt$`, 'u'));
    // stored as the character set's bytes of the name
    assert.equal(hexOf(kept), hexOf(bytesIn(keptText, c.charset)));
    assert.equal(hexOf(named), hexOf(bytesIn(namedText, c.charset)));

    // the folder holds each file under the stored name's bytes, and the picture's thumbnails
    assert.deepEqual(fs.readFileSync(onDisk(app, kept)), text);
    assert.deepEqual(fs.readFileSync(onDisk(app, named)), text);
    assert.deepEqual(fs.readFileSync(onDisk(app, picture)), png);
    for (const thumb of ['_tv', '_dv'])
      assert.ok(fs.existsSync(onDisk(app, bytesIn(`${safe(stemOf(c.picture))}${thumb}.png`, c.charset))), `the ${thumb} thumbnail`);

    const detail = await openPage(app, `/papers_view.php?SelectedID=${id}`);
    try {
      // the detail view links each file, and shows the picture's thumbnail, which zooms to the picture
      const links = await waitOn(detail, () => detail.waitForFunction(() => {
        const href = (f) => $j(`a[href*="link.php?t=papers&f=${f}&"]`).prop('href');
        const zoom = $j('a[data-lightbox] img#picture-image');
        return href('kept') && href('named') && zoom.length && zoom[0].complete && zoom[0].naturalWidth > 0
          && [href('kept'), href('named'), zoom.parent().prop('href')];
      }), detail.errors).then((h) => h.jsonValue());
      for (const [href, name, bytes] of [[links[0], keptText, text], [links[1], namedText, text], [links[2], pictureText, png]]) {
        const r = await detail.request.get(href);
        assert.equal(r.status(), 200, `${href}: ${name}`);
        assert.deepEqual(await r.body(), bytes, `${href} serves ${name}`);
        if (/link\.php/.test(href)) {
          const disposition = r.headers()['content-disposition'] ?? '';
          const sent = /filename\*=UTF-8''([^;]+)/.exec(disposition)?.[1];
          assert.equal(sent && decodeURIComponent(sent), name, disposition);
        }
      }
      // the folder serves the file straight, its name's bytes as escapes
      for (const [stored, bytes] of [[kept, text], [named, text], [picture, png]]) {
        const r = await detail.request.get(`${app.server.url}/images/${percent(stored)}`);
        assert.equal(r.status(), 200, percent(stored));
        assert.deepEqual(await r.body(), bytes);
      }
      assert.deepEqual(detail.errors, []);
    } finally {
      await detail.close();
    }
  });

  if (c.lacking.length) {
    test(`${nameOf(c)}: a file whose name holds a letter the character set lacks is refused, naming the letter and the file, and nothing is stored`, async () => {
      const app = apps.get(c);
      const count = () => Number(sql('SELECT COUNT(*) FROM papers', app.dbName)[0][0]);
      for (const [name, code, shown] of c.lacking) {
        const records = count();
        const files = listing(app);
        const page = await openPage(app, '/papers_view.php?addNew_x=1');
        try {
          await page.fill('#title', 'refused');
          await page.setInputFiles('#kept', { name, mimeType: 'text/plain', buffer: Buffer.from('refused') });
          await Promise.all([page.waitForURL(/record-added-error=/), page.click('#insert')]);
          const message = await waitOn(page, () => page.waitForFunction(() => $j('.form-group:has(#kept) .help-block.error').text()), page.errors)
            .then((h) => h.jsonValue());
          assert.ok(message.startsWith('Kept: '), `the message names the field: ${message}`);
          assert.ok(message.includes(code), `${name}: the message names the letter ${code}: ${message}`);
          assert.ok(message.includes(shown), `${name}: the message names the file: ${message}`);
          assert.equal(await page.inputValue('#title'), 'refused', 'the typing is kept');
          assert.deepEqual(page.errors, []);
        } finally {
          await page.close();
        }
        assert.equal(count(), records, `${name}: no record stored`);
        assert.deepEqual(listing(app), files, `${name}: no file stored`);
      }
    });
  }
}
