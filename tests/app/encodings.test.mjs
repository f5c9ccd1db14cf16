// Applications in every character encoding the designer offers: accented and other non-ASCII text
// stored in the table's own bytes shows exactly in Chromium (table view, detail view, the lookup's
// drop-down, the radio-button lookup, the option list and the auto-fill field), and what is typed,
// picked and chosen in the form is stored as the character set's bytes. The application's own CSV
// export, the table emptied, imports back byte for byte; a character that the character set lacks,
// typed in the form or in a file to import, is refused by name, the typing kept. One application
// per encoding, all made before the tests, in one browser.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { HttpClient, fixtures, launchBrowser, requireEnvironment, sql, tempFolder } from './support/app.mjs';
import { waitOn } from './support/page-probe.mjs';
import { openAdminPage, parseCsv, send, signIn } from './support/datalist-app.mjs';
import { importCsvOverHttp, importFailures } from './support/csv-import.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

// Each encoding of the designer's list: its name in the project, 4-byte UTF-8 or not, the character
// set of the tables, and texts written in it: `stored` and `parent` by SQL, `typed` through the
// form, `option` one of the field's options.
const latin = { stored: 'café über niño', parent: 'Müller Søn Ærø', typed: 'Façade déjà vu ß', option: 'Bleu clair é' };
const central = { stored: 'Łódź Žluťoučký', parent: 'Černá Řeka Šťávy', typed: 'Ďáblík Ňůžek Ő', option: 'Bleu clair é' };
const baltic = { stored: 'Ąžuolas Šilas', parent: 'Ėglė Ūla Čiurlionis', typed: 'Rīga Ģirts Ķēniņš', option: 'Gaiši zils ū' };
const simplified = { stored: '北京 中文', parent: '长城 公司', typed: '新书 你好', option: '浅蓝色' };
const japanese = { stored: '日本語 カナ', parent: '東京 会社', typed: '新しい 本', option: '水色' };
const korean = { stored: '한국어 안녕', parent: '서울 회사', typed: '새 책', option: '하늘색' };
const hebrew = { stored: 'שלום עולם', parent: 'חברת האור', typed: 'ספר חדש', option: 'תכלת' };
const greek = { stored: 'Καλημέρα κόσμε', parent: 'Αθήνα Ελλάς', typed: 'Νέο βιβλίο', option: 'Γαλάζιο' };
const turkish = { stored: 'Türkçe ğüşİ', parent: 'Işık Şirketi', typed: 'Yeni Kitap ç', option: 'Açık mavi' };
const cases = [
  { encoding: 'iso-8859-1', charset: 'latin1', ...latin },
  { encoding: 'UTF-8', mb4: false, charset: 'utf8mb3', stored: 'Łódź 中文 café', parent: 'Černá Řeka Привет', typed: 'Ďáblík 日本語', option: 'Bleu clair é' },
  { encoding: 'Windows-1256', charset: 'cp1256', stored: 'مرحبا بكم', parent: 'شركة النور', typed: 'كتاب جديد é', option: 'أزرق فاتح' },
  { encoding: 'iso-8869-4', charset: 'latin7', ...baltic },
  { encoding: 'Windows-1257', charset: 'cp1257', ...baltic },
  { encoding: 'iso-8859-2', charset: 'latin2', ...central },
  { encoding: 'Windows-1250', charset: 'cp1250', ...central },
  { encoding: 'gb2312', charset: 'gb2312', ...simplified },
  { encoding: 'HZ-GB-2312', charset: 'gbk', ...simplified },
  { encoding: 'big5', charset: 'big5', stored: '臺灣 中文', parent: '長城 公司', typed: '新書 你好', option: '淺藍色' },
  { encoding: 'koi8-r', charset: 'koi8r', stored: 'Привет мир', parent: 'Ёлка Щука', typed: 'Новый Съезд', option: 'Светло-синий' },
  { encoding: 'koi8-u', charset: 'koi8u', stored: 'Привіт Їжак', parent: 'Ґанок Єва', typed: 'Новий Світ', option: 'Світло-синій' },
  { encoding: 'Windows-1251', charset: 'cp1251', stored: 'Привет Ђорђе', parent: 'Ёлка Їжак', typed: 'Новый Ћирилица', option: 'Светло-синий' },
  { encoding: 'iso-8859-7', charset: 'greek', ...greek },
  { encoding: 'Windows-1253', charset: 'greek', ...greek },
  { encoding: 'x-euc-jp', charset: 'ujis', ...japanese },
  { encoding: 'iso-2022-jp', charset: 'eucjpms', ...japanese },
  { encoding: 'shift_jis', charset: 'sjis', ...japanese },
  { encoding: 'ISO-2022-KR', charset: 'euckr', ...korean },
  { encoding: 'ks_c_5601', charset: 'euckr', ...korean },
  { encoding: 'dos-862', charset: 'hebrew', ...hebrew },
  { encoding: 'Windows-1255', charset: 'hebrew', ...hebrew },
  { encoding: 'iso-8859-8', charset: 'hebrew', ...hebrew },
  { encoding: 'Windows-874', charset: 'tis620', stored: 'สวัสดี ไทย', parent: 'บริษัท แสง', typed: 'หนังสือ ใหม่', option: 'ฟ้าอ่อน' },
  { encoding: 'iso-8859-9', charset: 'latin5', ...turkish },
  { encoding: 'Windows-1254', charset: 'latin5', ...turkish },
  { encoding: 'Windows-1258', charset: 'utf8mb3', stored: 'Tiếng Việt ạ', parent: 'Công ty Ánh Sáng', typed: 'Sách mới ở', option: 'Xanh nhạt' },
  { encoding: 'UTF-8', mb4: true, charset: 'utf8mb4', stored: 'café 😀', parent: 'Müller 🏭', typed: 'Ďáblík 日本語 🚀', option: 'Bleu clair é 💙' },
];
const nameOf = (c) => `${c.encoding}${c.mb4 ? ' (4-byte)' : ''}`;

// `text` as the database holds it in `charset`: an expression of its bytes, and their hex digits
const utf8Hex = (text) => Buffer.from(text, 'utf8').toString('hex').toUpperCase();
const bytesOf = (text, charset) => `CONVERT(_utf8mb4 X'${utf8Hex(text)}' USING ${charset})`;
const sqlHex = (text, charset) => sql(`SELECT HEX(${bytesOf(text, charset)})`)[0][0];

// The bytes of field `name` in the form that `request` posted, as they travel
function sentBytes(request, name) {
  const body = request.postDataBuffer();
  const type = request.headers()['content-type'] ?? '';
  const boundary = /boundary=(.+)$/.exec(type)?.[1];
  if (boundary) {
    const head = Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="${name}"\r\n\r\n`);
    const start = body.indexOf(head) + head.length;
    assert.ok(start >= head.length, `the form sent ${name}`);
    return body.indexOf(Buffer.from(`\r\n--${boundary}`), start) - start;
  }
  const value = new RegExp(`(?:^|&)${name}=([^&]*)`).exec(body.toString('latin1'))?.[1];
  assert.ok(value !== undefined, `the form sent ${name}`);
  return value.length - 2 * (value.match(/%[0-9A-Fa-f]{2}/g) ?? []).length;
}

let browser;
const work = tempFolder('dravona-encodings-');
const apps = new Map();

async function makeApp(c) {
  const project = path.join(work.dir, `encodings-${cases.indexOf(c)}.vnx`);
  fs.writeFileSync(project, fs.readFileSync(path.join(fixtures, 'encodings-app.vnx'), 'utf8')
    .replace(/<charEncoding>[^<]*<\/charEncoding>/, `<charEncoding>${c.encoding}</charEncoding>`)
    .replace(/<charEncodingMySQLMB4>[^<]*<\/charEncodingMySQLMB4>/, `<charEncodingMySQLMB4>${c.mb4 ? 'True' : 'False'}</charEncodingMySQLMB4>`)
    .replace('Bleu clair é;;Plain', `${c.option};;Plain`));
  const app = await installedApp('encodings-app', { projectFile: project });
  apps.set(c, app);
  const rows = (s) => sql(s, app.dbName);
  const charsets = rows("SELECT TABLE_NAME, CCSA.CHARACTER_SET_NAME FROM information_schema.TABLES T JOIN information_schema.COLLATION_CHARACTER_SET_APPLICABILITY CCSA ON CCSA.COLLATION_NAME = T.TABLE_COLLATION WHERE T.TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN ('items', 'makers') ORDER BY 1")
    .map(([t, cs]) => [t, cs.replace(/^utf8$/, 'utf8mb3')]);
  assert.deepEqual(charsets, [['items', c.charset], ['makers', c.charset]], nameOf(c));
  // the texts go in as the character set's own bytes, whatever the client's character set
  rows(`INSERT INTO makers (id, name) VALUES (1, ${bytesOf(c.parent, c.charset)}), (2, 'Plain')`);
  rows(`INSERT INTO items (id, title, maker, maker_name, shade, maker_radio) VALUES (1, ${bytesOf(c.stored, c.charset)}, 1, 1, ${bytesOf(c.option, c.charset)}, 1)`);
  rows("INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('makers', '1', 'admin', 2, 0, 0), ('makers', '2', 'admin', 2, 0, 0), ('items', '1', 'admin', 2, 0, 0)");
  // each text is one that the character set holds
  assert.deepEqual(rows('SELECT HEX(CONVERT(title USING utf8mb4)), HEX(CONVERT(shade USING utf8mb4)) FROM items WHERE id = 1'),
    [[utf8Hex(c.stored), utf8Hex(c.option)]], nameOf(c));
  assert.deepEqual(rows('SELECT HEX(title) FROM items WHERE id = 1'), [[sqlHex(c.stored, c.charset)]]);
}

before(async () => {
  browser = await launchBrowser({ viewport: { width: 1280, height: 900 } });
  // a few applications at a time
  const queue = [...cases];
  await Promise.all(Array.from({ length: 4 }, async () => {
    while (queue.length) await makeApp(queue.shift());
  }));
});
after(async () => {
  await browser?.close();
  for (const app of apps.values()) await app.close();
  work.remove();
});

const openPage = (app, pathAndQuery) => openAdminPage(browser, app, pathAndQuery);

// The radio-button lookup's buttons, once they are there: [value, caption, checked], by value
async function radios(page) {
  await waitOn(page, () => page.waitForFunction(() => $j('input[name=maker_radio]').length === 2 && $j.active === 0), page.errors);
  const buttons = await page.evaluate(() => $j('input[name=maker_radio]').map((i, e) => [[e.value, $j(e).parent().text().trim(), e.checked]]).get());
  return buttons.sort((a, b) => a[0].localeCompare(b[0]));
}

for (const c of cases) {
  test(`${nameOf(c)}: the table view and the form show the stored texts exactly; the drop-downs, the radio buttons and the options offer them; a save stores the character set's bytes`, async () => {
    const app = apps.get(c);
    const table = await openPage(app, '/items_view.php');
    try {
      const cells = await table.evaluate(() => $j('table td').map((i, e) => $j(e).text().trim()).get());
      for (const text of [c.stored, c.parent, c.option])
        assert.ok(cells.includes(text), `the table view shows ${text}: ${JSON.stringify(cells)}`);
      assert.deepEqual(table.errors, []);
    } finally {
      await table.close();
    }

    const detail = await openPage(app, '/items_view.php?SelectedID=1');
    try {
      await waitOn(detail, () => detail.waitForSelector('#title'), detail.errors);
      assert.equal(await detail.evaluate(() => $j('#title').val()), c.stored);
      // the stored record's lookup caption and auto-fill field, from the page's own cache of them
      await detail.waitForFunction(() => $j('#maker-container').data('select2') && $j('#maker-container').select2('data'));
      assert.equal(await detail.evaluate(() => $j('#maker-container').select2('data').text), c.parent);
      await detail.waitForFunction(() => $j('#maker_name').text().trim() !== '');
      assert.equal(await detail.evaluate(() => $j('#maker_name').text().trim()), c.parent);
      // the stored option is the list's own, not one outside it
      assert.deepEqual(await detail.evaluate(() => [$j('#shade').val(), $j('#shade option:selected').text()]), [c.option, c.option]);
      assert.deepEqual(await radios(detail), [['1', c.parent, true], ['2', 'Plain', false]]);
      assert.deepEqual(detail.errors, []);
    } finally {
      await detail.close();
    }

    const page = await openPage(app, '/items_view.php?addNew_x=1');
    try {
      const answers = [];
      page.on('response', (r) => { if (/ajax_combo\.php/.test(r.url()) && !/[?&]o=1/.test(r.url())) answers.push(r.body()); });
      // the form sets its lookups up a moment after the page is ready
      await waitOn(page, () => page.waitForFunction(() => $j('#maker-container').data('select2') !== undefined), page.errors);
      await page.evaluate(() => $j('#maker-container').select2('open'));
      await waitOn(page, () => page.waitForFunction(() => $j('.select2-drop-active .select2-result-label').length > 1 && $j.active === 0), page.errors);
      const labels = await page.evaluate(() => $j('.select2-drop-active .select2-result-label').map((i, e) => $j(e).text()).get());
      assert.ok(labels.includes(c.parent), `the drop-down lists ${c.parent}: ${JSON.stringify(labels)}`);
      // the answer is JSON in UTF-8, whatever the page's character set
      const bodies = await Promise.all(answers);
      assert.ok(bodies.length, 'the drop-down asked ajax_combo.php');
      const json = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bodies[0]));
      assert.ok(json.results.some((r) => r.text === c.parent), `the answer lists ${c.parent}: ${JSON.stringify(json)}`);

      await page.click(`.select2-drop-active .select2-result-label:text-is("${c.parent}")`);
      await page.waitForFunction(() => $j('[name=maker]').val() === '1');
      await page.waitForFunction((t) => $j('#maker_name').text().trim() === t && $j.active === 0, c.parent);

      assert.deepEqual(await radios(page), [['1', c.parent, false], ['2', 'Plain', false]]);
      await page.check('input[name=maker_radio][value="1"]');
      assert.deepEqual(await page.evaluate(() => $j('#shade option').map((i, e) => e.value).get().filter((v) => v !== '')), [c.option, 'Plain']);
      await page.selectOption('#shade', c.option);

      await page.fill('#title', c.typed);
      const sent = page.waitForRequest((r) => r.method() === 'POST' && /\/items_view\.php/.test(r.url()));
      await Promise.all([page.waitForNavigation(), page.click('#insert')]);
      // the form's byte count of a text is that of the bytes it sends, as the server counts them
      assert.equal(await page.evaluate((t) => Dravona.Validation._sentLength(t), c.typed), sentBytes(await sent, 'title'), 'bytes of the typed title');
      const saved = sql('SELECT HEX(title), HEX(shade), maker, IFNULL(maker_name, maker), maker_radio FROM items WHERE id <> 1', app.dbName);
      assert.deepEqual(saved, [[sqlHex(c.typed, c.charset), sqlHex(c.option, c.charset), '1', '1', '1']]);
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });
}

// A character that each character set lacks (a 4-byte UTF-8 application lacks none)
const lackedBy = (c) => (c.mb4 ? null : '😀');

for (const c of cases) {
  test(`${nameOf(c)}: the CSV import offers the application's own encoding first, and its own export, the table emptied, imports back byte for byte; a character the character set lacks is refused by name`, async () => {
    const app = apps.get(c);
    const rows = (s) => sql(s, app.dbName);
    rows(`INSERT INTO items (id, title, maker, maker_name, shade, maker_radio) VALUES (7, ${bytesOf(`${c.typed} "7"`, c.charset)}, 1, 1, 'Plain', 2)`);
    rows("INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('items', '7', 'admin', 2, 0, 0)");
    const snapshot = () => rows("SELECT id, HEX(title), HEX(shade), IFNULL(maker, 'NULL'), IFNULL(maker_name, 'NULL'), IFNULL(maker_radio, 'NULL') FROM items ORDER BY id");
    const before = snapshot();
    assert.ok(before.length >= 2, JSON.stringify(before));

    const exported = await send(app.http, 'POST', '/items_view.php', [['CSV_x', '1']]);
    assert.equal(exported.status, 200);
    // written in the application's character set: the stored texts' own bytes, the parent's caption too
    const hex = exported.bytes.toString('hex').toUpperCase();
    for (const text of [c.stored, c.parent, c.option])
      assert.ok(hex.includes(sqlHex(text, c.charset)), `the export holds ${text} in ${c.charset}`);

    // the import's encodings: the application's own, chosen, before the others
    const form = await send(app.http, 'GET', '/import-csv.php');
    const list = /<select[^>]*id="csv-encoding"[^>]*>([\s\S]*?)<\/select>/.exec(form.text);
    assert.ok(list, form.text.slice(0, 2000));
    const offered = [...list[1].matchAll(/<option value="([^"]*)"( selected)?>/g)];
    const own = offered[0][1];
    assert.equal(offered[0][2], ' selected', `the application's own encoding ${own} is chosen`);
    for (const other of ['UTF-8', 'ISO-8859-1', 'Windows-1252', 'UTF-16LE', 'UTF-16BE'])
      assert.ok(offered.some((m) => m[1].toLowerCase() === other.toLowerCase()), `${other} is offered too`);

    const [header] = parseCsv(exported.bytes.toString('latin1').replace(/^\xEF\xBB\xBF/, ''));
    // emptied as the table page deletes, with the records' owners
    rows("DELETE FROM items; DELETE FROM membership_userrecords WHERE tableName = 'items'");
    const mapping = Object.fromEntries(header.map((name, i) => [i, name]));
    const { job, answer } = await importCsvOverHttp(app.http, 'items', exported.bytes, mapping, [['mode', 'insert']], { encoding: own });
    assert.deepEqual(await importFailures(app.http, job), []);
    assert.equal(answer.counts.imported, before.length, JSON.stringify(answer.counts));
    assert.deepEqual(snapshot(), before);

    // the same texts in a UTF-8 file are stored in the application's character set; a row with a
    // character that the character set lacks is refused, naming it, and nothing of it is stored
    const lacked = lackedBy(c);
    const file = `id,title,shade\n20,"${c.typed}",${c.option}\n${lacked ? `21,"${c.typed} ${lacked}",Plain\n` : ''}`;
    const utf8 = await importCsvOverHttp(app.http, 'items', Buffer.from(file, 'utf8'), { 0: 'id', 1: 'title', 2: 'shade' }, [['mode', 'insert']], { encoding: 'UTF-8' });
    const failures = await importFailures(app.http, utf8.job);
    assert.deepEqual(rows('SELECT id, HEX(title), HEX(shade) FROM items WHERE id >= 20'), [['20', sqlHex(c.typed, c.charset), sqlHex(c.option, c.charset)]]);
    if (lacked) {
      assert.equal(failures.length, 1, JSON.stringify(failures));
      assert.equal(failures[0][0], 3);
      assert.match(failures[0][1], /^Title: the character .*U\+1F600.* cannot be stored in this application&#039;s character set/, failures[0][1]);
    } else {
      assert.deepEqual(failures, []);
    }
    rows("DELETE FROM items WHERE id >= 20; DELETE FROM membership_userrecords WHERE tableName = 'items' AND pkValue >= 20");
  });

  // a 4-byte UTF-8 application holds every character
  if (lackedBy(c)) test(`${nameOf(c)}: a character the character set lacks, typed in the form, is refused by name and the typing is kept`, async () => {
    const app = apps.get(c);
    const count = () => Number(sql('SELECT COUNT(*) FROM items', app.dbName)[0][0]);
    const before = count();
    const page = await openPage(app, '/items_view.php?addNew_x=1');
    try {
      const typed = `${c.typed} ${lackedBy(c)}`;
      await waitOn(page, () => page.waitForSelector('#title'), page.errors);
      await page.fill('#title', typed);
      await Promise.all([page.waitForNavigation(), page.click('#insert')]);
      await waitOn(page, () => page.waitForSelector('#title'), page.errors);
      const text = await page.evaluate(() => document.body.innerText);
      assert.match(text, /Title: the character .*U\+1F600.* cannot be stored in this application's character set/, text.slice(0, 1500));
      assert.equal(await page.evaluate(() => $j('#title').val()), typed);
      assert.equal(count(), before);
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });
}

// A text as a form of a page in the application's character set posts it, percent-encoded: the
// character set's bytes, and a character that it lacks as the reference that the browser writes for
// it (&#1046;). A UTF-8 application's forms post UTF-8.
function formEncoded(text, c) {
  if (/^utf-8$/i.test(c.encoding)) return encodeURIComponent(text);
  const chars = [...text];
  const bytes = sql(`SELECT ${chars.map((ch) => `HEX(${bytesOf(ch, c.charset)})`).join(', ')}`)[0];
  return chars.map((ch, i) => (bytes[i] === '3F' && ch !== '?'
    ? encodeURIComponent(`&#${ch.codePointAt(0)};`)
    : bytes[i].replace(/../g, '%$&'))).join('');
}

// A form posted as a page of the application posts it: `fields` hold texts, or { typed } for a text
// typed into the page, in its character set.
async function postForm(client, pathname, fields, c) {
  const body = Object.entries(fields).map(([k, v]) => `${encodeURIComponent(k)}=${typeof v === 'string' ? encodeURIComponent(v) : formEncoded(v.typed, c)}`).join('&');
  const response = await fetch(client.baseUrl + pathname, {
    method: 'POST', redirect: 'manual', body,
    headers: { cookie: client.cookieHeader(), 'content-type': 'application/x-www-form-urlencoded' },
  });
  client.keepCookies(response);
  return { status: response.status, location: response.headers.get('location'), text: await response.text() };
}

const tokenOf = (text) => /name="csrf_token" value="([0-9a-f]+)"/.exec(text)?.[1];

// A password is one text whichever way it comes: typed into a form of a page in the application's
// character set (sign-up, sign-in, reset link, member editor), or sent by the profile's script in UTF-8.
for (const c of cases.filter((k) => ['Windows-1250', 'koi8-r'].includes(k.encoding) || k.mb4)) {
  test(`${nameOf(c)}: a password beyond ASCII set in any of the forms signs in through the sign-in form`, async () => {
    const app = apps.get(c);
    const rows = (s) => sql(s, app.dbName);
    rows("INSERT IGNORE INTO membership_groups (name, allowSignup, needsApproval) VALUES ('Open', 1, 0)");
    const [[groupID]] = rows("SELECT groupID FROM membership_groups WHERE name = 'Open'");
    const name = 'typed pass';
    // the character set's own letters, and one that it may lack
    const password = (n) => `${c.typed} Ж${n}`;
    const signsIn = async (typed) => {
      const client = new HttpClient(app.server.url);
      const form = await client.get('/index.php?signIn=1');
      const r = await postForm(client, '/index.php', { signIn: 'signIn', username: name, password: { typed }, csrf_token: tokenOf(form.text) }, c);
      return r.status === 302 && !/loginFailed/.test(r.location) && (await client.get('/ajax_check_login.php')).text === name;
    };

    const visitor = new HttpClient(app.server.url);
    const signUp = await postForm(visitor, '/membership_signup.php', {
      signUp: '1', newUsername: name, password: { typed: password(1) }, confirmPassword: { typed: password(1) },
      email: 'typed@example.org', groupID, csrf_token: tokenOf((await visitor.get('/membership_signup.php')).text),
    }, c);
    assert.match(signUp.location ?? '', /membership_thankyou\.php/, signUp.text.slice(0, 3000));
    assert.equal(await signsIn(password(1)), true, 'the password of the sign-up');

    // the profile's script sends UTF-8
    const member = new HttpClient(app.server.url);
    const form = await member.get('/index.php?signIn=1');
    await postForm(member, '/index.php', { signIn: 'signIn', username: name, password: { typed: password(1) }, csrf_token: tokenOf(form.text) }, c);
    const profileToken = /id="csrf_token" name="csrf_token" value="([0-9a-f]+)"/.exec((await member.get('/membership_profile.php')).text)[1];
    const changed = await member.post('/membership_profile.php', { action: 'changePassword', oldPassword: password(1), newPassword: password(2), csrf_token: profileToken }, { 'x-requested-with': 'XMLHttpRequest' });
    assert.deepEqual([changed.status, changed.text], [200, '']);
    assert.deepEqual([await signsIn(password(2)), await signsIn(password(1))], [true, false], 'the password of the profile');

    const [selector, secret] = ['ab'.repeat(12), '02'.repeat(32)];
    rows(`UPDATE membership_users SET pass_reset_key=CONCAT('${selector}$', SHA2('${secret}', 256)), pass_reset_expiry=UNIX_TIMESTAMP()+3600 WHERE memberID='${name}'`);
    const reset = await postForm(new HttpClient(app.server.url), '/membership_passwordReset.php', {
      key: selector + secret, newPassword: { typed: password(3) }, confirmPassword: { typed: password(3) }, changePassword: 'changePassword',
    }, c);
    assert.match(reset.text, /Your password was changed successfully/);
    assert.equal(await signsIn(password(3)), true, 'the password of the reset link');

    const editor = await app.http.get('/admin/pageEditMember.php');
    const saved = await postForm(app.http, '/admin/pageEditMember.php', {
      saveChanges: '1', csrf_token: /name="csrf_token" value="([0-9a-f]+)"/.exec(editor.text)[1], oldMemberID: name, memberID: name,
      password: { typed: password(4) }, confirmPassword: { typed: password(4) }, email: 'typed@example.org', groupID, isApproved: '1',
    }, c);
    assert.equal(saved.status, 302, saved.text.slice(0, 3000));
    assert.equal(await signsIn(password(4)), true, 'the password of the member editor');
  });
}

// A page's form sends a character that the page's character set lacks as a numeric reference
// (&#128512;): the sign-up, the member editor and the group editor store the set's own letters as
// its bytes and refuse such a character by the field's name, as the record page does
for (const c of cases.filter((k) => ['Windows-1250', 'koi8-r'].includes(k.encoding) || k.mb4 === false)) {
  test(`${nameOf(c)}: the sign-up and the administrator's member and group editors refuse a character the character set lacks by name, and store its own letters as its bytes`, async () => {
    const app = apps.get(c);
    const rows = (s) => sql(s, app.dbName);
    rows("INSERT IGNORE INTO membership_groups (name, allowSignup, needsApproval) VALUES ('Open', 1, 0)");
    const [[groupID]] = rows("SELECT groupID FROM membership_groups WHERE name = 'Open'");
    const lacked = lackedBy(c);
    const refusal = /U\+1F600[^<]{0,80}cannot be stored in this application/;
    const hexOf = (statement) => rows(statement)[0]?.[0];

    const signUp = async (name, custom1) => {
      const visitor = new HttpClient(app.server.url);
      return postForm(visitor, '/membership_signup.php', {
        signUp: '1', newUsername: name, password: 'Sign-up-pass-1', confirmPassword: 'Sign-up-pass-1', email: `${name.replace(' ', '.')}@example.org`,
        groupID, custom1: { typed: custom1 }, csrf_token: tokenOf((await visitor.get('/membership_signup.php')).text),
      }, c);
    };
    const refusedSignUp = await signUp('lacking one', `${c.typed} ${lacked}`);
    assert.equal(refusedSignUp.status, 200);
    assert.match(refusedSignUp.text, refusal);
    assert.match(refusedSignUp.text, /Full Name: the character/, 'named by its field\'s caption');
    assert.equal(hexOf("SELECT COUNT(*) FROM membership_users WHERE memberID = 'lacking one'"), '0');
    const signedUp = await signUp('typing one', c.typed);
    assert.match(signedUp.location ?? '', /membership_thankyou\.php/, signedUp.text.slice(0, 3000));
    assert.equal(hexOf("SELECT HEX(custom1) FROM membership_users WHERE memberID = 'typing one'"), sqlHex(c.typed, c.charset));

    const adminToken = async () => tokenOf((await app.http.get('/admin/pageEditMember.php')).text);
    const editMember = async (fields) => postForm(app.http, '/admin/pageEditMember.php', {
      saveChanges: '1', csrf_token: await adminToken(), oldMemberID: 'typing one', memberID: 'typing one', password: '',
      email: 'typing.one@example.org', groupID, isApproved: '1', ...fields,
    }, c);
    const editGroup = async (name) => postForm(app.http, '/admin/pageEditGroup.php', {
      saveChanges: '1', csrf_token: await adminToken(), name: { typed: name }, description: '',
    }, c);
    for (const [what, fields] of [['custom field', { custom1: { typed: lacked } }], ['comments', { comments: { typed: `${c.typed} ${lacked}` } }]]) {
      const refused = await editMember(fields);
      assert.equal(refused.status, 200, what);
      assert.match(refused.text, refusal, what);
      assert.deepEqual(rows("SELECT HEX(custom1), comments FROM membership_users WHERE memberID = 'typing one'")[0].slice(0, 1), [sqlHex(c.typed, c.charset)], what);
    }
    const edited = await editMember({ custom1: { typed: `${c.typed} 2` }, comments: { typed: c.typed } });
    assert.equal(edited.status, 302, edited.text.slice(0, 3000));
    assert.deepEqual(rows("SELECT HEX(custom1), HEX(comments) FROM membership_users WHERE memberID = 'typing one'")[0],
      [sqlHex(`${c.typed} 2`, c.charset), sqlHex(c.typed, c.charset)]);

    const refusedGroup = await editGroup(`Team ${lacked}`);
    assert.match(refusedGroup.text, refusal);
    assert.equal(hexOf("SELECT COUNT(*) FROM membership_groups WHERE name LIKE 'Team%'"), '0');
    const group = await editGroup(`Team ${c.typed}`);
    assert.ok([200, 302].includes(group.status), group.text.slice(0, 3000));
    assert.equal(hexOf(`SELECT COUNT(*) FROM membership_groups WHERE HEX(name) = '${sqlHex(`Team ${c.typed}`, c.charset)}'`), '1');
  });
}

// The profile's script sends UTF-8, whatever the page's character set
for (const c of cases.filter((k) => ['Windows-1250', 'koi8-r'].includes(k.encoding) || k.mb4)) {
  test(`${nameOf(c)}: the profile stores what is typed in the character set's bytes, and refuses a character it lacks by name`, async () => {
    const app = apps.get(c);
    const rows = (s) => sql(s, app.dbName);
    const name = 'profile owner';
    rows(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved, custom1) VALUES ('${name}', MD5('owner-pass-1'), 'owner@example.org', CURDATE(), 2, 0, 1, 'first')`);
    const member = new HttpClient(app.server.url);
    const form = await member.get('/index.php?signIn=1');
    await postForm(member, '/index.php', { signIn: 'signIn', username: name, password: 'owner-pass-1', csrf_token: tokenOf(form.text) }, c);
    const profile = await member.get('/membership_profile.php');
    const token = /id="csrf_token" name="csrf_token" value="([0-9a-f]+)"/.exec(profile.text)?.[1];
    assert.ok(token, profile.text.slice(0, 2000));
    const save = (custom1) => member.post('/membership_profile.php',
      { action: 'saveProfile', email: 'owner@example.org', custom1, csrf_token: token }, { 'x-requested-with': 'XMLHttpRequest' });
    const stored = () => rows(`SELECT HEX(custom1) FROM membership_users WHERE memberID='${name}'`)[0][0];

    const saved = await save(c.typed);
    assert.deepEqual([saved.status, saved.text], [200, '']);
    assert.equal(stored(), sqlHex(c.typed, c.charset));

    const lacked = lackedBy(c);
    if (lacked) {
      const refused = await save(`${c.typed} ${lacked}`);
      assert.equal(refused.status, 400);
      // the refusal that every script's text gets, naming the field by its caption, as HTML for the page's notice
      assert.match(refused.text, /^Error: Full Name: the character .*U\+1F600.* cannot be stored in this application&#039;s character set/);
      assert.equal(stored(), sqlHex(c.typed, c.charset), 'nothing of it is stored');
    }
  });
}

// The owner's hook file, written in the application's character set, sees an imported row's texts
// in that character set: it refuses one with its own message, shown in the report as written, and
// amends another, which is stored with what it added.
for (const c of cases.filter((k) => k.encoding === 'Windows-1250')) {
  test(`${nameOf(c)}: the before-insert hook refuses or amends an imported row, its texts and message in the character set's bytes`, async () => {
    const app = apps.get(c);
    const rows = (s) => sql(s, app.dbName);
    const hook = path.join(app.dir, 'hooks/items.php');
    const stub = fs.readFileSync(hook);
    const php = `<?php
      function items_before_insert(&$data, $memberInfo, &$args) {
        if(strpos($data['title'], 'Ř') !== false) { $args['error_message'] = 'Žádné Ř v názvu'; return FALSE; }
        $data['title'] .= ' – ověřeno';
        return TRUE;
      }
    `;
    fs.writeFileSync(hook, Buffer.from(sqlHex(php, c.charset), 'hex'));
    try {
      const file = `id,title,shade\n30,"${c.typed}",Plain\n31,"Řeka ${c.typed}",Plain\n`;
      const { job, answer } = await importCsvOverHttp(app.http, 'items', Buffer.from(file, 'utf8'), { 0: 'id', 1: 'title', 2: 'shade' }, [['mode', 'insert']], { encoding: 'UTF-8' });
      assert.deepEqual([answer.counts.imported, answer.counts.failed], [1, 1], JSON.stringify(answer.counts));
      assert.deepEqual(rows('SELECT id, HEX(title) FROM items WHERE id >= 30'), [['30', sqlHex(`${c.typed} – ověřeno`, c.charset)]]);
      const report = await send(app.http, 'GET', '/import-csv.php', [['action', 'report'], ['job', job]]);
      assert.ok(report.bytes.toString('hex').toUpperCase().includes(sqlHex('<td class="csv-line">3</td><td class="csv-reason">Žádné Ř v názvu</td>', c.charset)),
        report.bytes.toString('latin1').slice(0, 3000));
    } finally {
      fs.writeFileSync(hook, stub);
      rows("DELETE FROM items WHERE id >= 30; DELETE FROM membership_userrecords WHERE tableName = 'items' AND pkValue >= 30");
    }
  });
}
