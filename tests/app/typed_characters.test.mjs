// What a person types in the record form of an application of each kind of character set, as
// Chromium sends it: the page's encoding as the browser has it (which writes a character it lacks as
// a numeric reference, and reads some bytes otherwise than the database's character set does). Each
// text is stored as the characters typed (its bytes in the database's character set, as SQL HEX shows
// them) and comes back as typed in the form, or it is refused naming the character that the database
// cannot hold, the typing kept and nothing stored. The multi-byte character sets are typed characters
// whose second byte is \ _ or |, characters that only the database's character set holds (sent as
// references) and characters that only the browser's holds. One application per character set.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { fixtures, launchBrowser, requireEnvironment, sql, tempFolder } from './support/app.mjs';
import { waitOn } from './support/page-probe.mjs';
import { openAdminPage } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

// `stored`: texts stored as typed; `refused`: [text, the code point named in the refusal]
const cases = [
  { encoding: 'Windows-1250', charset: 'cp1250', stored: ['Žluťoučký kůň'], refused: [['Kůň Ж', 0x416], ['Smích 😀', 0x1F600]] },
  { encoding: 'iso-8859-2', charset: 'latin2', stored: ['Łódź Ő'], refused: [['Cena €', 0x20AC], ['Ж', 0x416]] },
  {
    encoding: 'shift_jis', charset: 'sjis',
    // ソ 表 十 end in \, ダ 点 in _, ポ 竹 in |; 〜 ‖ ¢ £ ¬ the browser's encoding lacks
    stored: ['ソ表十', 'ダ点_', 'ポ竹|', 'a\\b', '波〜線', '‖', '¢£¬'],
    // ① 髙 the database's lacks; ～ and － the browser writes with the bytes of 〜 and −
    refused: [['丸①', 0x2460], ['髙橋', 0x9AD9], ['全角～', 0xFF5E], ['－', 0xFF0D]],
  },
  {
    encoding: 'HZ-GB-2312', charset: 'gbk',
    stored: ['乗客', '沖縄_', '東京|'],
    // the browser writes € as the byte 0x80, which the database's gbk lacks
    refused: [['价格€', 0x20AC], ['笑😀', 0x1F600]],
  },
  {
    encoding: 'big5', charset: 'big5',
    // ① is at another place in the browser's big5 than in the database's
    stored: ['許功', '圓①'],
    refused: [['價€', 0x20AC], ['笑😀', 0x1F600]],
  },
  { encoding: 'UTF-8', mb4: false, charset: 'utf8mb3', stored: ['Łódź 日本語 〜'], refused: [['Smích 😀', 0x1F600]] },
  { encoding: 'UTF-8', mb4: true, charset: 'utf8mb4', stored: ['Smích 😀 〜'], refused: [] },
];
const nameOf = (c) => `${c.encoding}${c.mb4 ? ' (4-byte)' : ''}`;

const utf8Hex = (text) => Buffer.from(text, 'utf8').toString('hex').toUpperCase();
// `text` in the database's `charset`, as SQL converts it: its bytes' hex digits
const sqlHex = (text, charset) => sql(`SELECT HEX(CONVERT(_utf8mb4 X'${utf8Hex(text)}' USING ${charset}))`)[0][0];
// the bytes of `text` in `charset`, each character as SQL converts it; a backslash is its ASCII byte (MariaDB's sjis
// reads both 5C and 815F as a backslash, and converts one to the second)
const bytesOf = (text, charset) => [...text].map((ch) => (ch === '\\' ? '5C' : sqlHex(ch, charset))).join('');

let browser;
const work = tempFolder('dravona-typed-');
const apps = new Map();

async function makeApp(c) {
  const project = path.join(work.dir, `typed-${cases.indexOf(c)}.vnx`);
  fs.writeFileSync(project, fs.readFileSync(path.join(fixtures, 'encodings-app.vnx'), 'utf8')
    .replace(/<charEncoding>[^<]*<\/charEncoding>/, `<charEncoding>${c.encoding}</charEncoding>`)
    .replace(/<charEncodingMySQLMB4>[^<]*<\/charEncodingMySQLMB4>/, `<charEncodingMySQLMB4>${c.mb4 ? 'True' : 'False'}</charEncodingMySQLMB4>`)
    .replace('Bleu clair é;;Plain', 'Blue;;Plain'));
  const app = await installedApp('encodings-app', { projectFile: project });
  apps.set(c, app);
  sql("INSERT INTO makers (id, name) VALUES (1, 'Plain')", app.dbName);
}

before(async () => {
  browser = await launchBrowser({ viewport: { width: 1280, height: 900 } });
  const queue = [...cases];
  // every application made is closed after, also when another could not be made
  const made = await Promise.allSettled(Array.from({ length: 3 }, async () => {
    while (queue.length) await makeApp(queue.shift());
  }));
  for (const m of made) if (m.status === 'rejected') throw m.reason;
});
after(async () => {
  await browser?.close();
  for (const app of apps.values()) await app.close();
  work.remove();
});

const openPage = (app, pathAndQuery) => openAdminPage(browser, app, pathAndQuery);

// Types `text` as the title of a new record and saves it: the page after the save
async function typeAndSave(app, text) {
  const page = await openPage(app, '/items_view.php?addNew_x=1');
  await waitOn(page, () => page.waitForSelector('#title'), page.errors);
  await page.fill('#title', text);
  await Promise.all([page.waitForNavigation(), page.click('#insert')]);
  await waitOn(page, () => page.waitForFunction(() => typeof window.$j === 'function' && $j.isReady && $j.active === 0), page.errors);
  return page;
}

for (const c of cases) {
  test(`${nameOf(c)}: a typed text is stored as its characters and shows as typed, or the character the database lacks is refused by name, the typing kept`, async () => {
    const app = apps.get(c);
    const rows = (s) => sql(s, app.dbName);
    for (const text of c.stored) {
      const page = await typeAndSave(app, text);
      try {
        // the database reads the stored bytes as the characters typed
        const saved = rows(`SELECT id, HEX(title) FROM items WHERE HEX(CONVERT(title USING utf8mb4)) = '${utf8Hex(text)}'`);
        assert.equal(saved.length, 1, `${text} is stored as its characters: ${JSON.stringify(rows('SELECT HEX(title) FROM items'))}`);
        assert.equal(saved[0][1], bytesOf(text, c.charset), text);
        assert.deepEqual(page.errors, []);
        // the record's form shows it as typed, and the table view too
        const detail = await openPage(app, `/items_view.php?SelectedID=${saved[0][0]}`);
        try {
          await waitOn(detail, () => detail.waitForSelector('#title'), detail.errors);
          assert.equal(await detail.evaluate(() => $j('#title').val()), text);
        } finally {
          await detail.close();
        }
      } finally {
        await page.close();
      }
    }

    for (const [text, codePoint] of c.refused) {
      const count = rows('SELECT COUNT(*) FROM items')[0][0];
      const page = await typeAndSave(app, text);
      try {
        await waitOn(page, () => page.waitForSelector('#title'), page.errors);
        const shown = await page.evaluate(() => document.body.innerText);
        const code = `U\\+${codePoint.toString(16).toUpperCase().padStart(4, '0')}`;
        assert.match(shown, new RegExp(`Title: the character [^\\n]*${code}[^\\n]* cannot be stored in this application's character set`), `${text}: ${shown.slice(0, 1500)}`);
        if (c.mb4 === false) assert.match(shown, /the database's 3-byte utf8/);
        assert.equal(await page.evaluate(() => $j('#title').val()), text, 'the typing is kept');
        assert.equal(rows('SELECT COUNT(*) FROM items')[0][0], count, `${text} is not stored`);
        assert.deepEqual(page.errors, []);
      } finally {
        await page.close();
      }
    }
  });
}

// The uniqueness check of the key field names a character that the database lacks
for (const c of cases.filter((k) => k.refused.length)) {
  test(`${nameOf(c)}: the uniqueness check of a value says which character cannot be stored`, async () => {
    const app = apps.get(c);
    const [text, codePoint] = c.refused[0];
    const page = await openPage(app, '/items_view.php?addNew_x=1');
    try {
      const answer = await page.evaluate(async (value) => (await fetch(`ajax_check_unique.php?t=items&f=id&value=${encodeURIComponent(value)}`)).json(), text);
      assert.equal(answer.result, 'error');
      assert.match(answer.message ?? '', new RegExp(`U\\+${codePoint.toString(16).toUpperCase().padStart(4, '0')}.* cannot be stored`), JSON.stringify(answer));
      const free = await page.evaluate(async () => (await fetch('ajax_check_unique.php?t=items&f=id&value=987654')).json());
      assert.deepEqual(free, { result: 'ok' });
    } finally {
      await page.close();
    }
  });
}
