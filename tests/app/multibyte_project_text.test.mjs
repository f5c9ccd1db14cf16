// Applications in Shift_JIS, GBK and Big5 whose project texts (the table's caption, description and
// group, field captions and descriptions, an option list, a radio list and defaults) hold
// characters whose second byte is a backslash, an underscore or a bar: the generation exits
// successfully only with PHP that lints, the set-up completes, the home page, the table view and the
// record form answer and show each text, a new record (by SQL and through the form) stores the
// defaults as those characters, and a setting the application writes into its own PHP
// configuration reads back as saved. One application per character set.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { fixtures, filesWithExtension, launchBrowser, phpLintAll, requireEnvironment, shareCookies, sql, tempFolder } from './support/app.mjs';
import { waitOn } from './support/page-probe.mjs';
import { send, signIn } from './support/datalist-app.mjs';
import { admin, copyOwnerPages, installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

// Each set's texts: second bytes 0x5C (\), 0x5F (_) and 0x7C (|) in every text the pages show
const cases = [
  {
    encoding: 'shift_jis', charset: 'sjis', page: 'shift_jis',
    // 表ソ十予能: 5C, ダ点神論: 5F, ポ竹掛: 7C
    texts: {
      'Catalogue': 'テキスト表', 'About the catalogue': '十予能の説明', 'Shelf': '棚能', 'Title': '必須ソ',
      'About the title': '点ダ論', 'Shade': '表ダポ色', 'First shade': '表ダポ', 'Second shade': '十論竹',
      'Pick': '予神掛', 'Plain note': '能神掛', 'Note': 'ソ点竹', 'Count': '数十', 'Body': '本文表',
    },
    typed: '予ダポ',
  },
  {
    encoding: 'HZ-GB-2312', charset: 'gbk', page: 'gbk',
    // 乗俓僜圽: 5C, 沖乢僟坃: 5F, 東倈億坾: 7C
    texts: {
      'Catalogue': '乗客数据', 'About the catalogue': '俓乢倈', 'Shelf': '僜僟', 'Title': '乗沖東',
      'About the title': '俓沖億', 'Shade': '圽坃坾', 'First shade': '乗沖東', 'Second shade': '圽乢倈',
      'Pick': '僜坃億', 'Plain note': '俓僟東', 'Note': '乗坃倈', 'Count': '数乗', 'Body': '圽僟億',
    },
    typed: '僜沖東',
  },
  {
    encoding: 'big5', charset: 'big5', page: 'big5',
    // 許功枯豹: 5C, 北于奇柯: 5F, 育四院帆: 7C
    texts: {
      'Catalogue': '資料庫許', 'About the catalogue': '許于四', 'Shelf': '豹起', 'Title': '功北育',
      'About the title': '枯奇院', 'Shade': '許北四', 'First shade': '許北育', 'Second shade': '功奇院',
      'Pick': '豹于帆', 'Plain note': '枯柯帆', 'Note': '功于育', 'Count': '數許', 'Body': '許柯四',
    },
    typed: '枯北院',
  },
];

// `text` as the database holds it in `charset`: an expression of its bytes, and their hex digits
const utf8Hex = (text) => Buffer.from(text, 'utf8').toString('hex').toUpperCase();
const bytesOf = (text, charset) => `CONVERT(_utf8mb4 X'${utf8Hex(text)}' USING ${charset})`;
const sqlHex = (text, charset) => sql(`SELECT HEX(${bytesOf(text, charset)})`)[0][0];

const work = tempFolder('dravona-multibyte-text-');
const apps = new Map();
let browser;

// The fixture with each placeholder text in the project (a caption, description, option or
// default) replaced by the set's own
function projectOf(c) {
  let text = fs.readFileSync(path.join(fixtures, 'multibyte-text-app.vnx'), 'utf8')
    .replace(/<charEncoding>[^<]*<\/charEncoding>/, `<charEncoding>${c.encoding}</charEncoding>`)
    .replace('<groups>Shelf</groups>', `<groups>${c.texts.Shelf}</groups>`);
  for (const [placeholder, own] of Object.entries(c.texts))
    text = text.replaceAll(`[${placeholder}]]`, `[${own}]]`).replaceAll(`[${placeholder};;`, `[${own};;`).replaceAll(`;;${placeholder};;`, `;;${own};;`);
  const file = path.join(work.dir, `multibyte-${c.charset}.vnx`);
  fs.writeFileSync(file, text);
  return file;
}

before(async () => {
  browser = await launchBrowser();
  await Promise.all(cases.map(async (c) => {
    // every text is one the character set holds, each of its second bytes among them
    const bytes = Buffer.from(sqlHex(Object.values(c.texts).join(''), c.charset), 'hex');
    assert.ok(!bytes.includes(0x3F), `${c.encoding} holds every text`);
    for (const trail of [0x5C, 0x5F, 0x7C]) assert.ok(bytes.includes(trail), `${c.encoding}: a text with the second byte ${trail.toString(16)}`);
    apps.set(c, await installedApp('multibyte-text-app', { projectFile: projectOf(c), prepare: copyOwnerPages('member-settings.php') }));
  }));
});
after(async () => {
  await browser?.close();
  for (const app of apps.values()) await app.close();
  work.remove();
});

// A page of the application as its bytes, decoded from its character set, the characters it
// writes as numeric references (the templates' texts) read as the browser reads them
async function page(app, c, pathAndQuery) {
  const r = await send(app.http, 'GET', pathAndQuery);
  const text = new TextDecoder(c.page, { fatal: true }).decode(r.bytes);
  return { status: r.status, text: text.replace(/&#(\d+);/g, (m, n) => String.fromCodePoint(Number(n))) };
}

for (const c of cases) {
  test(`${c.encoding}: every generated PHP file lints`, async () => {
    const app = apps.get(c);
    assert.deepEqual(await phpLintAll(filesWithExtension(app.dir, '.php')), []);
  });

  test(`${c.encoding}: the home page, the table view and the record form answer and show the project's texts`, async () => {
    const app = apps.get(c);
    const t = c.texts;
    const home = await page(app, c, '/index.php');
    assert.equal(home.status, 200, home.text.slice(0, 2000));
    assert.ok(home.text.includes(t.Catalogue), `the home page shows ${t.Catalogue}`);

    const view = await page(app, c, '/items_view.php');
    assert.equal(view.status, 200, view.text.slice(0, 2000));
    for (const text of [t.Catalogue, t.Title, t.Shade, t.Pick, t.Note, t.Count])
      assert.ok(view.text.includes(text), `the table view shows ${text}`);

    const form = await page(app, c, '/items_view.php?addNew_x=1');
    assert.equal(form.status, 200, form.text.slice(0, 2000));
    for (const text of [t.Title, t['About the title'], t.Shade, t['First shade'], t['Second shade'], t.Pick, t['Plain note'], t.Note, t.Body])
      assert.ok(form.text.includes(text), `the record form shows ${text}`);

    const adminHome = await send(app.http, 'GET', '/admin/pageHome.php');
    assert.equal(adminHome.status, 200, adminHome.text.slice(0, 2000));
    const manifest = await send(app.http, 'GET', '/manifest.json.php');
    assert.equal(manifest.status, 200);
    JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(manifest.bytes));
  });

  test(`${c.encoding}: a new record stores the defaults as the characters, by SQL and through the form`, async () => {
    const app = apps.get(c);
    const t = c.texts;
    const rows = (s) => sql(s, app.dbName);
    rows(`INSERT INTO items (title) VALUES (${bytesOf(t.Title, c.charset)})`);
    assert.deepEqual(rows(`SELECT HEX(shade), HEX(note) FROM items WHERE title = ${bytesOf(t.Title, c.charset)}`),
      [[sqlHex(t['First shade'], c.charset), sqlHex(t['Plain note'], c.charset)]]);

    await browser.context.clearCookies();
    await shareCookies(await signIn(app.server.url, admin.username, admin.password, '/index.php'), browser.context);
    const form = await browser.context.newPage();
    const errors = [];
    form.on('pageerror', (e) => errors.push(e.message));
    try {
      await form.goto(`${app.server.url}/items_view.php?addNew_x=1`);
      await waitOn(form, () => form.waitForFunction(() => typeof window.$j === 'function' && $j.isReady && $j.active === 0), errors);
      assert.deepEqual(await form.evaluate(() => [$j('#shade').val(), $j('#note').val()]), [t['First shade'], t['Plain note']]);
      await form.fill('#title', c.typed);
      await form.check(`input[name=pick][value="${t['Second shade']}"]`);
      await Promise.all([form.waitForNavigation(), form.click('#insert')]);
      assert.deepEqual(rows(`SELECT HEX(shade), HEX(pick), HEX(note) FROM items WHERE title = ${bytesOf(c.typed, c.charset)}`),
        [[sqlHex(t['First shade'], c.charset), sqlHex(t['Second shade'], c.charset), sqlHex(t['Plain note'], c.charset)]]);
      assert.deepEqual(errors, []);
    } finally {
      await form.close();
    }
  });

  test(`${c.encoding}: a setting the application writes into its PHP configuration reads back as saved`, async () => {
    const app = apps.get(c);
    const value = Buffer.from(sqlHex(`${c.texts.Catalogue}${c.texts['Plain note']}`, c.charset), 'hex');
    const body = `senderName=${[...value].map((b) => `%${b.toString(16).padStart(2, '0')}`).join('')}`;
    const r = await fetch(`${app.server.url}/member-settings.php`, {
      method: 'POST', body, headers: { cookie: app.http.cookieHeader(), 'content-type': 'application/x-www-form-urlencoded' },
    });
    assert.equal(r.status, 200, await r.text());
    const config = path.join(app.dir, 'config.php');
    execFileSync('php', ['-l', config]);
    const read = execFileSync('php', ['-r', 'include $argv[1]; echo bin2hex($adminConfig["senderName"]);', config], { encoding: 'latin1' });
    assert.equal(read, value.toString('hex'));
  });

  test(`${c.encoding}: the owner's option file, in the character set, gives the form and the value rule its options whole`, async () => {
    const app = apps.get(c);
    const t = c.texts;
    // options ending in characters whose second byte is | and \, as the owner writes them
    const options = [t['First shade'], t.Title, t['Plain note']];
    const file = path.join(app.dir, 'hooks/items.pick.csv');
    fs.writeFileSync(file, Buffer.from(sqlHex(options.join(';;'), c.charset), 'hex'));
    try {
      const form = await page(app, c, '/items_view.php?addNew_x=1');
      assert.equal(form.status, 200, form.text.slice(0, 2000));
      const values = [...form.text.matchAll(/name="pick"[^>]*value="([^"]*)"|value="([^"]*)"[^>]*name="pick"/g)].map((m) => m[1] ?? m[2]);
      assert.deepEqual(values.filter((v) => v !== ''), options);
    } finally {
      fs.rmSync(file);
    }
  });
}
