// A field of every data type (tests/fixtures/records/every-type.vnx), typed into the detail-view form
// in Chromium as a person would: what the form accepts is stored exactly as typed, shown as typed in
// the table view and the form after a reload, written back unchanged by a save without change, and
// exported as stored; what a column cannot hold is refused with the field's message, in the browser
// and by the server alike, and a refused save puts neither its values nor SQL into an address.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser, loadZoneTables, requireEnvironment, shareCookies, source, sql } from './support/app.mjs';
import { parseCsv, send } from './support/datalist-app.mjs';
import { waitOn } from './support/page-probe.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');
const projectFile = path.join(source, 'tests/fixtures/records/every-type.vnx');

let app;
let browser;
// a second person, whose browser is in a zone of its own (Europe/Berlin)
let other;
const rows = (statement) => sql(statement, app.dbName);
const hex = (text) => Buffer.from(text, 'utf8').toString('hex').toUpperCase();

// Values that the columns hold, as typed into text boxes (a text area's line breaks reach the server as CR LF).
const typed = {
  t_tiny: '-128', t_tiny_u: '255', t_small: '-32768', t_medium: '8388607', t_int: '-2147483648',
  t_big: '9100000000000000000', t_big_u: '18446744073709551615', t_zero: '42',
  t_float: '0.15', t_float83: '-12345.678', t_double: '1.5e300', t_double164: '123456789012.3456',
  t_dec: '-99999999.99', t_dec_u: '0', t_year: '2155', t_time: '23:59:59',
  t_stamp: '2024-07-15 12:00:00',
  t_char1: '😀', t_varchar5: '😀😀😀😀😀', t_varchar: 'if a<b then b>c & "q" \'r\' AT&amp;T',
  t_unique: 'see <https://example.com>', t_web: 'https://example.com/a?b=1&c=2', t_email: 'anna@alpha.example',
  t_tinytext: 'é'.repeat(127), t_tinyblob: 'a<b && c>d', t_text: 'line one\n<not a tag>\n  -5 and <b>bold</b>',
  t_blob: '=SUM(A1)', t_mediumtext: 'ü'.repeat(40000), t_mediumblob: '<p>para</p>', t_longblob: '-5',
};
// As stored, where that differs from the typed text.
const stored = { t_zero: '000042', t_dec_u: '0.00', t_text: typed.t_text.replace(/\n/g, '\r\n') };
const numeric = ['t_float', 't_float83', 't_double', 't_double164'];
// a summer time of the application's zone (America/New_York, -04:00 then), whatever the season now
const stamped = ['t_stamp', Date.UTC(2024, 6, 15, 16) / 1000];
const richTyped = 'Contact: Anna Berg <anna@alpha.example>';
const richStored = 'Contact: Anna Berg &lt;anna@alpha.example&gt;';

const fieldNames = [...Object.keys(typed), 't_rich', 't_check', 't_option', 't_options'];
const snapshot = (id) => rows(`SELECT ${fieldNames.map((f) => `HEX(CONCAT(${f}))`).join(', ')} FROM kinds WHERE id = ${id}`)[0];

before(async () => {
  // the server's time zone tables, for the application's zone (a plain server has none)
  const zone = 'America/New_York';
  loadZoneTables(zone);
  app = await installedApp('every-type', { projectFile });
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  rows("INSERT INTO colors (id, name) VALUES (1, 'Red')");
  browser = await launchBrowser();
  await shareCookies(app.http, browser.context);
  other = await launchBrowser({ timezoneId: 'Europe/Berlin' });
  await shareCookies(app.http, other.context);
});
after(async () => {
  await other?.close();
  await browser?.close();
  await app?.close();
});

async function openForm(query, person = browser) {
  const page = await person.context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${app.server.url}/kinds_view.php?${query}`);
  await waitOn(page, async () => {
    await page.waitForSelector('.nicEdit-main');
    await page.waitForFunction(() => typeof $j == 'function' && $j('#t_time').data('timepicker') !== undefined);
  }, errors);
  return { page, errors };
}

// A typed value in a text box or area, and the focus moved on as a person does.
async function typeInto(page, field, value) {
  await page.fill(`#${field}`, value);
  await page.press(`#${field}`, 'Tab');
}

const fieldMessage = (page, field) => page.evaluate((f) => $j(`.form-group:has(#${f}) .help-block.error`).text(), field);


test('every kind of field stores what was typed, shows it as typed, exports it as stored, and a save without change changes nothing', async () => {
  const { page, errors } = await openForm('addNew_x=1');
  for (const [field, value] of Object.entries(typed)) await typeInto(page, field, value);
  // the rich text as typed into the editor: its angle brackets are text
  await page.click('.nicEdit-main');
  await page.keyboard.type(richTyped);
  await page.check('#t_check');
  await page.selectOption('#t_option', 'Cherry, red');
  await page.selectOption('#t_options', ['Apple', 'Cherry, red']);
  assert.equal(await page.locator('.help-block.error').count(), 0, await page.locator('.help-block.error').allTextContents().then((t) => t.join(' | ')));

  await Promise.all([page.waitForURL(/record-added-ok=/), page.click('#insert')]);
  const id = new URL(page.url()).searchParams.get('SelectedID');
  assert.ok(id, page.url());

  // the database holds each value as typed
  assert.equal(Number(rows(`SELECT UNIX_TIMESTAMP(t_stamp) FROM kinds WHERE id = ${id}`)[0][0]), stamped[1], 'the TIMESTAMP is the moment typed');
  for (const [field, value] of Object.entries(typed)) {
    if (field === stamped[0]) continue;
    if (numeric.includes(field)) {
      const [[number]] = rows(`SELECT ${field} FROM kinds WHERE id = ${id}`);
      assert.ok(Math.abs(Number(number) - Number(value)) <= Math.abs(Number(value)) * 1e-7, `${field}: ${number} for ${value}`);
      continue;
    }
    const [[held]] = rows(`SELECT HEX(CONCAT(${field})) FROM kinds WHERE id = ${id}`);
    assert.equal(held, hex(stored[field] ?? value), `${field} stored as typed`);
  }
  assert.deepEqual(rows(`SELECT t_rich, t_check, t_option, t_options FROM kinds WHERE id = ${id}`)[0],
    [richStored, '1', 'Cherry, red', 'Apple, Cherry, red']);

  // the form after a reload shows each value as stored, the editor the stored HTML
  await page.goto(`${app.server.url}/kinds_view.php?SelectedID=${id}`);
  await page.waitForSelector('.nicEdit-main');
  for (const [field, value] of Object.entries(typed)) {
    if (field === 't_date') continue;
    assert.equal(await page.inputValue(`#${field}`), stored[field]?.replace(/\r\n/g, '\n') ?? value, `${field} in the form`);
  }
  assert.equal(await page.evaluate(() => $j('.nicEdit-main').text()), richTyped);
  assert.deepEqual(await page.evaluate(() => $j('#t_options').val()), ['Apple', 'Cherry, red']);
  assert.equal(await page.evaluate(() => $j('#t_option').val()), 'Cherry, red');

  // saved again without a change: nothing changes
  const before = snapshot(id);
  await Promise.all([page.waitForURL(/record-updated-ok=/), page.click('#update')]);
  assert.deepEqual(snapshot(id), before, 'an unchanged save writes back what is stored');
  // right after a save the update button is locked: the member unlocks it
  await page.waitForSelector('.nicEdit-main');
  await page.click('.btn-update-locker');
  await page.waitForFunction(() => !$j('#update').prop('disabled'));
  await Promise.all([page.waitForURL(/record-updated-ok=/), page.click('#update')]);
  assert.deepEqual(snapshot(id), before, 'and a second one too');

  // the table view shows plain text as text
  await page.goto(`${app.server.url}/kinds_view.php`);
  await page.waitForSelector('table tbody tr[data-id]');
  const shown = await page.evaluate(() => document.querySelector('table tbody').innerText);
  for (const field of ['t_varchar', 't_unique', 't_tinyblob', 't_mediumblob']) assert.ok(shown.includes(typed[field]), `${field} shown as typed: ${shown.slice(0, 500)}`);
  for (const line of typed.t_text.split('\n')) assert.ok(shown.includes(line.trim()), `the text area's line ${line}`);

  // a check box shows as its icon, in the table view and in its print
  for (const query of ['', '?PrintTV=1']) {
    await page.goto(`${app.server.url}/kinds_view.php${query}`);
    await page.waitForSelector('table tbody tr td');
    const cell = await page.evaluate((rid) => {
      const td = $j(`table tbody tr[data-id="${rid}"] td.kinds-t_check`);
      return { text: td.text().trim(), icons: td.find('i.glyphicon').map((i, e) => e.className).get() };
    }, id);
    assert.deepEqual(cell, { text: '', icons: ['glyphicon glyphicon-check'] }, `the check box column${query}`);
  }

  // the export holds the stored values; only text that a spreadsheet would run is defused
  const csv = await send(app.http, 'POST', '/kinds_view.php', [['CSV_x', '1']]);
  assert.equal(csv.status, 200);
  const [header, ...records] = parseCsv(csv.text.replace(/^\uFEFF/, ''));
  const record = records.find((r) => r[header.indexOf('id')] === id);
  const column = (f) => record[header.indexOf(f)];
  for (const field of ['t_tiny', 't_big', 't_big_u', 't_dec', 't_varchar', 't_unique', 't_tinyblob', 't_mediumblob', 't_char1', 't_varchar5'])
    assert.equal(column(field), typed[field], `${field} in the export`);
  assert.equal(column('t_text'), stored.t_text, 'line breaks kept');
  assert.equal(column('t_longblob'), '-5', 'a negative number stays a number');
  assert.equal(column('t_blob'), "'=SUM(A1)", 'a formula is defused');
  assert.equal(column('t_rich'), richStored);
  assert.deepEqual(errors, []);
  await page.close();
});

// Values past what a column holds, with the message the field shows for them, in the browser.
const refusedInBrowser = [
  ['t_tiny', '128', 'integer between'], ['t_tiny_u', '-1', 'integer between'], ['t_zero', '-5', 'integer between'],
  ['t_big', '9223372036854775808', 'integer between'], ['t_big_u', '18446744073709551616', 'integer between'],
  ['t_float83', '100000', 'up to 8 digits'], ['t_float83', '1.2345', '3 decimal'], ['t_double164', '1e12', 'up to 16 digits'],
  ['t_double164', '1.23456', '4 decimal'], ['t_dec', '3.999', '2 decimal'], ['t_dec', '0.005', '2 decimal'],
  ['t_dec_u', '-1', 'number between'], ['t_year', '24', 'integer between'], ['t_year', '2156', 'integer between'],
  ['t_char1', 'ab', 'hold 1 character.'], ['t_varchar5', '😀😀😀😀😀😀', 'up to 5 characters'],
  ['t_tinytext', 'é'.repeat(128), 'up to 255 bytes'], ['t_tinyblob', 'x'.repeat(256), 'up to 255 bytes'],
  ['t_email', 'not an email', 'Invalid Email'], ['t_time', '25:00', 'time of day', 'not a valid time'],
  // the date and time kinds: a moment outside a TIMESTAMP's range, texts that are no date and time
  ['t_stamp', '2040-01-01 00:00:00', 'date and time between'], ['t_stamp', '1960-01-01 00:00:00', 'date and time between'],
  ['t_stamp', 'yesterday', 'that exist', 'that exist here'], ['t_stamp', '2024-02-30 10:00:00', 'that exist', 'that exist here'],
  ['t_datetime', '2024-02-30 10:00:00', 'that exist', 'not a valid date and time'],
  ['t_datetime', '25.08.2024 15:30', 'that exist', 'not a valid date and time'],
  ['t_datetime', '2024-08-25 3:30 PM', 'that exist', 'not a valid date and time'],
  ['t_datetime', 'tomorrow', 'that exist', 'not a valid date and time'],
];

test('a value past its column is refused in the form with the field\'s message, and the form is not sent', async () => {
  const { page, errors } = await openForm('addNew_x=1');
  const posts = [];
  page.on('request', (r) => { if (r.method() === 'POST' && r.isNavigationRequest()) posts.push(r.url()); });
  for (const [field, value, message] of refusedInBrowser) {
    await typeInto(page, field, value);
    await page.waitForFunction((f) => $j(`.form-group:has(#${f}) .help-block.error`).length > 0, field)
      .catch((e) => { throw new Error(`${field} = ${value}: no message (${e.message})`); });
    assert.match(await fieldMessage(page, field), new RegExp(message.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'), 'i'), `${field} = ${value}`);
    assert.equal(await page.inputValue(`#${field}`), value, `${field}: the typed text stays as typed`);
    if (field !== 't_time') {
      await page.click('#insert');
      await page.waitForFunction((f) => $j(`.form-group:has(#${f})`).hasClass('has-error'), field);
    }
    await typeInto(page, field, '');
    await page.waitForFunction((f) => !$j(`.form-group:has(#${f}) .help-block.error`).length, field)
      .catch(async (e) => { throw new Error(`${field} emptied after ${value}: the message stays: ${await fieldMessage(page, field)} (${e.message})`); });
  }
  assert.deepEqual(posts, []);
  assert.deepEqual(errors, []);
  await page.close();
});

// The same values posted to the server, and those only the server checks.
const refusedByServer = [
  ...refusedInBrowser,
  ['t_text', 'é'.repeat(40000), 'up to 65535 bytes'],
  // the choices the form offers: an option of the list, options of the list, a record of the parent table
  ['t_option', 'Banana', 'Option: The value is not one of the options of the field.'],
  ['t_option', 'Cherry', 'Option: The value is not one of the options of the field.'],
  ['t_options', 'Apple, Banana', 'Options: The value is not one of the options of the field.'],
  ['t_options', 'Cherry, red, Plum, ', 'Options: The value is not one of the options of the field.'],
  ['t_color', '99', 'Color: Error: Record not found!'],
];

test('the server refuses the same values with the same messages; a refused save carries neither values nor SQL in its address', async () => {
  const count = () => Number(rows('SELECT COUNT(*) FROM kinds')[0][0]);
  const before = count();
  for (const [field, value, browserMessage, serverMessage] of refusedByServer) {
    const message = serverMessage ?? browserMessage;
    const form = await send(app.http, 'GET', '/kinds_view.php', [['addNew_x', '1']]);
    const token = /name="csrf_token" value="([^"]+)"/.exec(form.text)[1];
    const r = await send(app.http, 'POST', '/kinds_view.php', [['csrf_token', token], ['insert_x', '1'], [field, value]]);
    assert.equal(r.status, 302, `${field}: ${r.text.slice(0, 300)}`);
    assert.match(r.location, /record-added-error=/, `${field} = ${value}`);
    assert.ok(r.location.length < 600 && !/INSERT|%C3%A9%C3%A9/i.test(r.location), r.location.slice(0, 300));
    const shown = await send(app.http, 'GET', r.location.startsWith('http') ? new URL(r.location).pathname + new URL(r.location).search : `/${r.location}`);
    assert.match(shown.text, new RegExp(message.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'), 'i'), `${field}: the message is shown`);
  }
  assert.equal(count(), before, 'nothing stored');

  // a refusal of the database itself (a unique value taken): the administrator's message holds the
  // query, which waits in the session; the address carries only its reference
  const taken = rows('SELECT t_unique FROM kinds WHERE t_unique IS NOT NULL LIMIT 1')[0][0];
  const form = await send(app.http, 'GET', '/kinds_view.php', [['addNew_x', '1']]);
  const token = /name="csrf_token" value="([^"]+)"/.exec(form.text)[1];
  const r = await send(app.http, 'POST', '/kinds_view.php', [['csrf_token', token], ['insert_x', '1'], ['t_unique', taken]]);
  assert.match(r.location, /record-added-error=.*|error_ref=/);
  assert.match(r.location, /error_ref=[0-9a-f]+/);
  assert.doesNotMatch(r.location, /INSERT|Duplicate|example/i);
  const shown = await send(app.http, 'GET', `/${r.location}`);
  assert.match(shown.text, /Duplicate entry/);
  assert.equal(count(), before);

  // the banner of a failed save shows only what the application stored: an address brings no text
  for (const spoof of [[['error_message', 'Call 555-0100 to restore your account']], [['error_ref', 'f'.repeat(16)]]]) {
    const page = await send(app.http, 'GET', '/kinds_view.php', [['record-added-error', '1'], ...spoof]);
    assert.match(page.text, /Couldn't save the new record/);
    assert.doesNotMatch(page.text, /Call 555-0100|class="text-bold"/, JSON.stringify(spoof));
  }
});

// What a person types besides the refused value: each kind of control, which a refusal by the server
// must give back as typed.
const others = {
  text: { t_varchar: 'Anna <b>Berg</b> & "Co"', t_int: '-2147', t_dec: '-1234.5', t_text: 'first line\nsecond <line>', t_year: '1999', t_time: '08:05:00', t_stamp: '2024-07-15 12:00:00', t_datetime: '2024-08-25 15:30:00' },
  rich: 'Rich <text> as typed',
  option: 'Plum',
  options: ['Apple', 'Plum'],
  color: 'Blue',
  date: ['2024', '3', '15'],
};

async function chooseDate(page, field, [year, month, day]) {
  await page.selectOption(`#${field}`, year);
  await page.selectOption(`#${field}-mm`, month);
  // the days the month has are offered: one it lacks is set as an older page would send it
  await page.evaluate(([f, d]) => { $j(`#${f}-dd option`).prop('disabled', false).removeClass('hidden'); $j(`#${f}-dd`).val(d); }, [field, day]);
}

async function typeOthers(page, refused) {
  for (const [field, value] of Object.entries(others.text)) if (field !== refused) await typeInto(page, field, value);
  await page.click('.nicEdit-main');
  await page.keyboard.press('Control+A');
  await page.keyboard.type(others.rich);
  await page.check('#t_check');
  await page.selectOption('#t_option', others.option);
  await page.selectOption('#t_options', others.options);
  if (refused !== 't_date') await chooseDate(page, 't_date', others.date);
  await page.click('#s2id_t_color-container .select2-choice');
  await page.click(`.select2-result-label:text-is("${others.color}")`);
  await page.waitForFunction((c) => $j('#s2id_t_color-container .select2-chosen').text() === c, others.color);
}

// The page after the refusal holds every value typed but the refused one.
async function assertOthersKept(page, refused) {
  await page.waitForSelector('.nicEdit-main');
  for (const [field, value] of Object.entries(others.text))
    if (field !== refused) assert.equal(await page.inputValue(`#${field}`), value, `${field} kept (refused: ${refused})`);
  assert.equal(await page.evaluate(() => $j('.nicEdit-main').text()), others.rich, 'the rich text kept');
  assert.equal(await page.isChecked('#t_check'), true, 'the box stays ticked');
  assert.equal(await page.evaluate(() => $j('#t_option').val()), others.option);
  assert.deepEqual(await page.evaluate(() => $j('#t_options').val()), others.options);
  if (refused !== 't_date')
    assert.deepEqual(await page.evaluate(() => [$j('#t_date').val(), $j('#t_date-mm').val(), $j('#t_date-dd').val()]), others.date);
  await page.waitForFunction((c) => $j('#s2id_t_color-container .select2-chosen').text() === c, others.color);
}

// Values that only the server refuses once the browser's checks are passed by (as a page of an
// older version, or a script, sends them): [field, caption, how the value is entered, message]
const picture = { name: 'portrait.jpg', mimeType: 'image/jpeg', buffer: Buffer.from('not a picture at all') };
const refusedAfterSending = [
  ['t_date', 'Date', (page) => chooseDate(page, 't_date', ['2024', '2', '31']), '"2024-2-31" is not a valid date'],
  ['t_datetime', 'DateTime', (page) => typeInto(page, 't_datetime', '2024-02-30 10:00:00'), '"2024-02-30 10:00:00" is not a valid date and time'],
  ['t_time', 'Time', (page) => page.fill('#t_time', '25:00'), '"25:00" is not a valid time'],
  ['t_stamp', 'Time stamp', (page) => typeInto(page, 't_stamp', '2024-02-30 10:00:00'), '"2024-02-30 10:00:00" is not a date and time that exist'],
  ['t_stamp', 'Time stamp', (page) => typeInto(page, 't_stamp', '2040-01-01 00:00:00'), '"2040-01-01 00:00:00" is not a date and time between'],
  ['t_photo', 'Photo', (page) => page.setInputFiles('#t_photo', picture), 'portrait.jpg'],
  ['t_char1', 'Char 1', (page) => typeInto(page, 't_char1', 'ab'), '"ab" — This field can hold 1 character.'],
];

test('a save that the server refuses gives the form back with every typed value, the refused field marked with its caption\'s message', async () => {
  const count = () => Number(rows('SELECT COUNT(*) FROM kinds')[0][0]);
  rows("INSERT INTO colors (id, name) VALUES (2, 'Blue') ON DUPLICATE KEY UPDATE name = 'Blue'");
  rows("INSERT INTO kinds (t_varchar, t_int, t_time, t_char1) VALUES ('stored', 7, '10:00:00', 'x')");
  const [[storedId]] = rows('SELECT MAX(id) FROM kinds');

  for (const mode of ['insert', 'update']) {
    for (const [field, caption, enter, message] of refusedAfterSending) {
      const what = `${mode}: ${field}`;
      const before = count();
      const stored = snapshot(storedId);
      const { page, errors } = await openForm(mode === 'insert' ? 'addNew_x=1' : `SelectedID=${storedId}`);
      await typeOthers(page, field);
      await enter(page);
      // the browser's own checks passed by, as an older page would
      await page.evaluate(() => { window.kinds_validateData = () => true; });
      await Promise.all([page.waitForURL(mode === 'insert' ? /record-added-error=/ : /record-updated-error=/), page.click(`#${mode}`)]);

      await assertOthersKept(page, field);
      const shown = await page.waitForFunction((f) => $j(`.form-group:has(#${f}) .help-block.error`).text(), field).then((h) => h.jsonValue());
      assert.ok(shown.startsWith(`${caption}: `), `${what}: the message names the caption: ${shown}`);
      assert.ok(shown.includes(message), `${what}: ${shown}`);
      if (field === 't_photo') assert.match(shown, /choose it again/, what);
      assert.equal(await page.locator('.alert-danger').count() > 0, true, `${what}: the refusal is told above the form`);
      assert.equal(count(), before, `${what}: nothing added`);
      assert.deepEqual(snapshot(storedId), stored, `${what}: the stored record unchanged`);

      if (mode === 'insert' && field === 't_char1') {
        // the refused field's message goes once its value changes; the form then saves what it holds
        await typeInto(page, 't_char1', 'a');
        await page.waitForFunction(() => !$j('.help-block.error').length);
        await Promise.all([page.waitForURL(/record-added-ok=/), page.click('#insert')]);
        const [added] = rows('SELECT t_varchar, t_char1, t_time, t_datetime FROM kinds ORDER BY id DESC LIMIT 1');
        assert.deepEqual(added, [others.text.t_varchar, 'a', others.text.t_time, others.text.t_datetime]);
      }
      assert.deepEqual(errors, [], what);
      await page.close();
    }
  }
});

// Wall times of the application's zone (America/New_York) that a clock skips or repeats, and years
// beyond the range of a 32-bit clock: a DATETIME has no zone and comes back as stored.
const wallTimes = ['2024-03-10 02:30:00', '2024-11-03 01:30:00', '1901-06-01 12:00:00', '2050-03-13 02:30:00', '2100-12-31 23:59:59'];

test('a DATETIME of any wall time and year is shown as stored and saved back unchanged', async () => {
  for (const wall of wallTimes) {
    rows(`INSERT INTO kinds (t_datetime, t_varchar) VALUES ('${wall}', 'wall time')`);
    const [[id]] = rows('SELECT MAX(id) FROM kinds');
    const before = rows(`SELECT HEX(CONCAT(t_datetime)) FROM kinds WHERE id = ${id}`);
    const { page, errors } = await openForm(`SelectedID=${id}`);
    assert.equal(await page.inputValue('#t_datetime'), wall, `${wall} shown as stored`);
    await Promise.all([page.waitForURL(/record-updated-ok=/), page.click('#update')]);
    assert.deepEqual(rows(`SELECT HEX(CONCAT(t_datetime)) FROM kinds WHERE id = ${id}`), before, `${wall} saved back unchanged`);
    assert.deepEqual(rows(`SELECT t_datetime FROM kinds WHERE id = ${id}`), [[wall]]);
    assert.deepEqual(errors, [], wall);
    await page.close();
  }
});

test('a FLOAT is shown with the digits it holds: as typed in the form, the table view and the export', async () => {
  const { page, errors } = await openForm('addNew_x=1');
  await typeInto(page, 't_float83', '99999.99');
  await typeInto(page, 't_float', '0.1');
  await Promise.all([page.waitForURL(/record-added-ok=/), page.click('#insert')]);
  const id = new URL(page.url()).searchParams.get('SelectedID');
  await page.waitForSelector('.nicEdit-main');
  assert.deepEqual([await page.inputValue('#t_float83'), await page.inputValue('#t_float')], ['99999.99', '0.1'], 'in the form');

  await page.goto(`${app.server.url}/kinds_view.php`);
  await page.waitForSelector('table tbody tr[data-id]');
  const cells = await page.evaluate((rid) => ['t_float83', 't_float'].map((f) => $j(`table tbody tr[data-id="${rid}"] td.kinds-${f}`).text().trim()), id);
  assert.deepEqual(cells, ['99999.99', '0.1'], 'in the table view');
  await page.close();
  assert.deepEqual(errors, []);

  const csv = await send(app.http, 'POST', '/kinds_view.php', [['CSV_x', '1']]);
  const [header, ...records] = parseCsv(csv.text.replace(/^\uFEFF/, ''));
  const record = records.find((r) => r[header.indexOf('id')] === id);
  assert.deepEqual([record[header.indexOf('t_float83')], record[header.indexOf('t_float')]], ['99999.99', '0.1'], 'in the export');
});

test('Tab leaves a time box with its picker open: the picker closes and the next field is free to use', async () => {
  const { page, errors } = await openForm('addNew_x=1');
  await page.click('#t_time');
  await page.waitForSelector('.bootstrap-timepicker-widget.open');
  await page.keyboard.press('Tab');
  await page.waitForSelector('.bootstrap-timepicker-widget.open', { state: 'detached' });
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 't_time', 'the focus moved on');
  // nothing lies over the next field
  const next = await page.evaluate(() => {
    document.getElementById('t_year').scrollIntoView({ block: 'center' });
    const box = document.getElementById('t_year').getBoundingClientRect();
    return document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2)?.id;
  });
  assert.equal(next, 't_year');
  await page.close();
  assert.deepEqual(errors, []);
});

// Values that reached the table another way than through the form (an import, a hook, another
// program): outside the options, line breaks in one-line boxes, blanks at the edges, bytes that are
// no text, a parent that is gone, times that a picker or a zone cannot show. [column, SQL value]
const outside = [
  ['t_option', "'Purple'"], ['t_radio', "'Mango & <b>'"], ['t_options', "'Apple, Banana'"], ['t_check', '2'],
  ['t_color', '99'], ['t_varchar', "'x\\r\\ny'"], ['t_unique', "'  lead and trail  '"], ['t_web', "' http://x.y/ '"],
  ['t_email', "' anna@alpha.example'"], ['t_varchar5', "' a\\tb '"], ['t_tinytext', "'one\\ntwo'"], ['t_mediumtext', "'line\\r\\nbreak '"],
  ['t_text', "'\\r\\n  indented\\r\\n'"], ['t_tinyblob', '0xFF'], ['t_blob', '0x00FF41'], ['t_mediumblob', '0xC328'], ['t_longblob', '0x00FF41'],
  ['t_rich', "'<p onclick=\"x()\">Hi</p><script>bad()</script><b>bold'"], ['t_photo', "'gone.jpg'"],
  // a DATETIME at the hour that Berlin's clocks skip, a date and a time that the pickers cannot show
  ['t_datetime', "'2024-03-31 02:30:00'"], ['t_date', "'1850-06-01'"], ['t_time', "'100:00:00'"],
  // the second 01:30 of New York's autumn night (EST), in UTC as the column holds it
  ['t_stamp', "'2024-11-03 06:30:00'"],
  ['t_float', '0.1'], ['t_double', '0.30000000000000004'], ['t_dec', '-0.50'], ['t_zero', '7'], ['t_year', '1901'],
];
const allColumns = ['id', ...Object.keys(typed), 't_rich', 't_check', 't_option', 't_radio', 't_options', 't_color', 't_photo', 't_date', 't_datetime'];
const hexRow = (id) => rows(`SELECT ${allColumns.map((c) => `HEX(${c})`).join(', ')} FROM kinds WHERE id = ${id}`)[0];
// Saves the form and waits for the outcome; right after a save the update button is locked: the member unlocks it.
async function save(page, outcome) {
  await page.waitForSelector('.nicEdit-main');
  // (the lock, not the button: a lookup's request may hold the button back for a moment)
  if (await page.evaluate(() => $j('.btn-update-locker').hasClass('active'))) {
    await page.click('.btn-update-locker');
    await page.waitForFunction(() => !$j('#update').prop('disabled'));
  }
  await Promise.all([page.waitForURL(outcome), page.click('#update')]);
}

const insertOutside = () => {
  rows(`SET time_zone = '+00:00'; INSERT INTO kinds (${outside.map(([c]) => c).join(', ')}) VALUES (${outside.map(([, v]) => v).join(', ')})`);
  return rows('SELECT MAX(id) FROM kinds')[0][0];
};

test('a record written outside the form, opened and saved without a change, keeps every column byte for byte', async () => {
  const id = insertOutside();
  const before = hexRow(id);
  assert.deepEqual(rows(`SELECT UNIX_TIMESTAMP(t_stamp) FROM kinds WHERE id = ${id}`), [[String(Date.UTC(2024, 10, 3, 6, 30) / 1000)]]);
  for (const person of [browser, other]) {
    const { page, errors } = await openForm(`SelectedID=${id}`, person);
    // what the form cannot offer is offered as it is, marked
    assert.equal(await page.evaluate(() => $j('#t_option').val()), 'Purple');
    assert.match(await page.evaluate(() => $j('#t_option option:selected').text()), /^Purple \(not in the list\)$/);
    assert.equal(await page.evaluate(() => $j('input[name=t_radio]:checked').val()), 'Mango & <b>');
    assert.match(await page.evaluate(() => $j('input[name=t_radio]:checked').parent().text()), /Mango & <b> \(not in the list\)/);
    assert.deepEqual(await page.evaluate(() => $j('#t_options').val()), ['Banana', 'Apple']);
    // a click in a field and away, without a change, is no change
    await page.click('#t_varchar');
    await page.press('#t_varchar', 'Tab');
    await save(page, /record-updated-ok=/);
    assert.deepEqual(hexRow(id), before, 'every column as it was');
    assert.deepEqual(errors, []);
    await page.close();
  }

  // a change writes that field alone
  const { page } = await openForm(`SelectedID=${id}`, other);
  await typeInto(page, 't_int', '5');
  await save(page, /record-updated-ok=/);
  const after = hexRow(id);
  assert.equal(after[allColumns.indexOf('t_int')], '5');
  assert.deepEqual(after.filter((_, i) => allColumns[i] !== 't_int'), before.filter((_, i) => allColumns[i] !== 't_int'));
  // a value outside the list stays a choice the person can change
  await page.waitForSelector('.nicEdit-main');
  await page.selectOption('#t_option', 'Plum');
  await page.click('#s2id_t_color-container .select2-choice');
  await page.click('.select2-result-label:text-is("Red")');
  await save(page, /record-updated-ok=/);
  assert.deepEqual(rows(`SELECT t_option, t_color, HEX(t_blob), HEX(t_varchar) FROM kinds WHERE id = ${id}`), [['Plum', '1', '00FF41', '780D0A79']]);
  await page.close();
});

test('values written outside the form that break their fields\' rules, and a lookup whose parent is gone: a change of another field saves and keeps them byte for byte; they are shown as stored, noted, and checked once changed', async () => {
  // [field, value written by SQL], each outside what the form takes for its field
  // (a lookup naming a parent record that is gone too)
  const odd = [['t_ranged', '99'], ['t_year', '0000'], ['t_email', "'not an email'"], ['t_float83', '99999.999'], ['t_tiny_u', '0'], ['t_color', '99']];
  rows(`INSERT INTO kinds (t_varchar, ${odd.map(([f]) => f).join(', ')}) VALUES ('odd ones', ${odd.map(([, v]) => v).join(', ')})`);
  const [[id]] = rows('SELECT MAX(id) FROM kinds');
  const before = hexRow(id);
  const noted = (page) => page.evaluate(() => $j('.stored-value-note').map((i, e) => $j(e).closest('.form-group').find('input').attr('id')).get());
  const posts = [];
  const { page, errors } = await openForm(`SelectedID=${id}`);
  page.on('request', (r) => { if (r.method() === 'POST' && r.isNavigationRequest()) posts.push(r.url()); });
  // shown as stored (a FLOAT(8,3) at its limit as the limit, which the column takes back), each
  // that breaks its field's rule noted with that rule; not as an error
  assert.deepEqual(await Promise.all(['t_ranged', 't_year', 't_email', 't_float83', 't_tiny_u'].map((f) => page.inputValue(`#${f}`))),
    ['99', '0000', 'not an email', '99999.999', '0']);
  assert.deepEqual((await noted(page)).sort(), ['t_email', 't_ranged', 't_year']);
  assert.deepEqual(await page.evaluate(() => $j('.help-block.error').length), 0);
  await page.waitForFunction(() => $j('.lookup-not-found').length === 1);
  assert.deepEqual(await page.evaluate(() => [$j('.lookup-not-found').text(), $j('.lookup-not-found').closest('.form-group').find('#t_color-container').length]), ['Record not found.', 1]);

  await typeInto(page, 't_varchar', 'one changed');
  await save(page, /record-updated-ok=/);
  const after = hexRow(id);
  const others = (row) => row.filter((_, i) => allColumns[i] !== 't_varchar');
  assert.deepEqual(others(after), others(before), 'the untouched values as stored');
  assert.deepEqual(rows(`SELECT t_varchar, t_ranged, t_year, t_email, t_color FROM kinds WHERE id = ${id}`), [['one changed', '99', '0000', 'not an email', '99']]);
  assert.deepEqual(errors, []);
  await page.close();

  // a changed value is checked as typed: a value outside the rule stops the save
  const again = await openForm(`SelectedID=${id}`);
  again.page.on('request', (r) => { if (r.method() === 'POST' && r.isNavigationRequest()) posts.push(r.url()); });
  await typeInto(again.page, 't_ranged', '11');
  await again.page.click('#update');
  await again.page.waitForFunction(() => $j('.form-group:has(#t_ranged)').hasClass('has-error') && !$j('#update').prop('disabled'));
  assert.match(await fieldMessage(again.page, 't_ranged'), /integer between/i);
  assert.deepEqual((await noted(again.page)).sort(), ['t_email', 't_year'], 'the changed field loses its note');
  assert.equal(posts.length, 1, 'only the first save was sent');
  assert.deepEqual(again.errors, []);
  await again.page.close();

  // Save as copy keeps every value as stored, the FLOAT at its limit too
  const copy = await openForm(`SelectedID=${id}`);
  await Promise.all([copy.page.waitForURL(/record-added-ok=/), copy.page.click('#insert')]);
  const [[copyId]] = rows('SELECT MAX(id) FROM kinds');
  assert.notEqual(copyId, id);
  const source = hexRow(id), copied = hexRow(copyId);
  const keyless = (row) => row.filter((_, i) => allColumns[i] !== 'id');
  assert.deepEqual(keyless(copied), keyless(source), 'the copy holds what its source holds');
  assert.deepEqual(rows(`SELECT CONCAT(t_float83 + 0e0) FROM kinds WHERE id = ${copyId}`), [['100000']]);
  assert.deepEqual(copy.errors, []);
  await copy.page.close();
});

test('two people on one record: changes of different fields both stay; the later change of the same field is refused, showing the other value and keeping what was typed', async () => {
  rows("INSERT INTO kinds (t_varchar, t_int, t_blob) VALUES ('Alpha Ltd', 10, 0x00FF41)");
  const [[id]] = rows('SELECT MAX(id) FROM kinds');
  const a = await openForm(`SelectedID=${id}`, browser);
  const b = await openForm(`SelectedID=${id}`, other);

  // B changes the company, A (opened before) the number: both stay
  await typeInto(b.page, 't_varchar', 'Beta GmbH');
  await save(b.page, /record-updated-ok=/);
  await typeInto(a.page, 't_int', '20');
  await save(a.page, /record-updated-ok=/);
  assert.deepEqual(rows(`SELECT t_varchar, t_int, HEX(t_blob) FROM kinds WHERE id = ${id}`), [['Beta GmbH', '20', '00FF41']]);

  // both change the company: B first; A's later save is refused
  await a.page.waitForSelector('.nicEdit-main');
  await b.page.waitForSelector('.nicEdit-main');
  await typeInto(b.page, 't_varchar', 'Gamma & Co <b>');
  await save(b.page, /record-updated-ok=/);
  await typeInto(a.page, 't_varchar', 'Delta AG');
  await typeInto(a.page, 't_text', 'a note');
  await save(a.page, /record-updated-error=/);
  assert.deepEqual(rows(`SELECT t_varchar, t_int, t_text FROM kinds WHERE id = ${id}`), [['Gamma & Co <b>', '20', 'NULL']], 'nothing of the refused save written');
  await a.page.waitForSelector('.nicEdit-main');
  assert.equal(await a.page.inputValue('#t_varchar'), 'Delta AG', 'what was typed is kept');
  assert.equal(await a.page.inputValue('#t_text'), 'a note');
  const message = await a.page.waitForFunction(() => $j('.form-group:has(#t_varchar) .help-block.error').text()).then((h) => h.jsonValue());
  assert.match(message, /^VarChar 100: Another person changed this field/);
  assert.ok(message.includes('"Gamma & Co <b>"'), message);
  assert.match(await a.page.locator('.alert-danger').first().innerText(), /Couldn't save changes/);
  assert.doesNotMatch(a.page.url(), /record-updated-ok/);

  // having seen the other value, A saves again: A's value replaces it
  await save(a.page, /record-updated-ok=/);
  assert.deepEqual(rows(`SELECT t_varchar, t_int, t_text FROM kinds WHERE id = ${id}`), [['Delta AG', '20', 'a note']]);
  await a.page.close();
  await b.page.close();
  assert.deepEqual([...a.errors, ...b.errors], []);
});

test('the refusal of a change another person made meanwhile names a lookup\'s choice by its caption and a rich text by its text', async () => {
  rows("INSERT INTO kinds (t_varchar) VALUES ('two lookups')");
  rows("INSERT INTO colors (id, name) VALUES (2, 'Blue') ON DUPLICATE KEY UPDATE name = 'Blue'");
  const [[id]] = rows('SELECT MAX(id) FROM kinds');
  const { page, errors } = await openForm(`SelectedID=${id}`);
  // another person (another program) chooses a colour and writes the rich text; this one chooses
  // another colour (the same choice would be no change of the other's)
  rows(`UPDATE kinds SET t_color = 1, t_rich = '<p>Bold <b>move</b> &amp; more</p>' WHERE id = ${id}`);
  await page.click('.nicEdit-main');
  await page.keyboard.type('mine');
  await page.evaluate(() => $j('#t_color-container').select2('data', { id: '2', text: 'Blue' }, true));
  await save(page, /record-updated-error=/);
  const message = (field) => page.waitForFunction((f) => $j(`.form-group:has([name=${f}]) .help-block.error`).text(), field).then((h) => h.jsonValue());
  assert.match(await message('t_color'), /Another person changed this field[^"]*"Red"/);
  const rich = await message('t_rich');
  assert.ok(rich.includes('"Bold move & more"'), rich);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a save without the marks of the form (an older page, a script) writes every field it sends, as before', async () => {
  rows("INSERT INTO kinds (t_varchar, t_int) VALUES ('kept', 1)");
  const [[id]] = rows('SELECT MAX(id) FROM kinds');
  const form = await send(app.http, 'GET', '/kinds_view.php', [['SelectedID', id]]);
  const token = /name="csrf_token" value="([^"]+)"/.exec(form.text)[1];
  const r = await send(app.http, 'POST', '/kinds_view.php', [['csrf_token', token], ['update_x', '1'], ['SelectedID', id], ['t_varchar', 'sent'], ['t_int', '']]);
  assert.match(r.location, /record-updated-ok=/);
  assert.deepEqual(rows(`SELECT t_varchar, t_int FROM kinds WHERE id = ${id}`), [['sent', 'NULL']]);
});

// The owner's script of the places' form (hooks/places-dv.js): a changed name is echoed into
// another field, and a place opened without a time gets one; it sets the boxes by script alone,
// as such scripts do, with no event; the time box's picker keeps its value itself, so the script
// tells the form.
const placesScript = `$j(function() {
  $j('#name').on('change', function() { $j('#echo').val('echo of ' + $j('#name').val()); });
  if($j('#at').length && $j('#at').val() === '') {
    $j('#at').val('07:30:00');
    Dravona.editedFields.mark('at');
  }
});
`;
const here = { latitude: 48.2, longitude: 16.375 };
const hereLink = 'https://www.google.com/maps/search/?api=1&query=48.2,16.375';

async function openPlace(id) {
  const page = await browser.context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${app.server.url}/places_view.php?SelectedID=${id}`);
  // the time box has its picker, the lookup its list, and the owner's script has run
  await page.waitForFunction(() => typeof $j == 'function' && $j('#at').data('timepicker') !== undefined
    && $j('#color-container').data('select2') !== undefined && $j('#at').val() !== '');
  return { page, errors };
}

test('values that scripts set without an event are saved on an update: the position taken at the save, the owner\'s script, a lookup chosen by script; what no one set keeps its bytes', async () => {
  fs.writeFileSync(path.join(app.dir, 'hooks', 'places-dv.js'), placesScript);
  await browser.context.grantPermissions(['geolocation'], { origin: app.server.url });
  await browser.context.setGeolocation(here);
  // a line break in a one-line box and a lookup whose parent is gone: written outside the form
  rows("INSERT INTO places (name, echo, kept, color, place) VALUES ('Old', 'old echo', 'a\\r\\nb', 99, 'https://old.example/')");
  const [[id]] = rows('SELECT MAX(id) FROM places');
  const held = () => rows(`SELECT name, echo, HEX(kept), color, place, at FROM places WHERE id = ${id}`)[0];

  // saved without the person's change: the time the script filled in at load, the position of now
  let { page, errors } = await openPlace(id);
  assert.equal(await page.inputValue('#place'), 'https://old.example/');
  await Promise.all([page.waitForURL(/record-updated-ok=/), page.click('#update')]);
  assert.deepEqual(held(), ['Old', 'old echo', '610D0A62', '99', hereLink, '07:30:00']);
  assert.deepEqual(errors, []);
  await page.close();

  // the person changes the name: the script's echo goes with it; a script chooses the colour
  ({ page, errors } = await openPlace(id));
  await page.fill('#name', 'New');
  await page.press('#name', 'Tab');
  assert.equal(await page.inputValue('#echo'), 'echo of New');
  await page.evaluate(() => $j('#color-container').select2('data', { id: '1', text: 'Red' }, true));
  await Promise.all([page.waitForURL(/record-updated-ok=/), page.click('#update')]);
  assert.deepEqual(held(), ['New', 'echo of New', '610D0A62', '1', hereLink, '07:30:00']);
  assert.deepEqual(errors, []);
  await page.close();
});
