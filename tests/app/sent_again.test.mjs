// A form of the record pages sent again as it was, as a person on a flaky network does when the
// answer of a save never came, or after going back to the page: on an installed application of
// tests/fixtures/records/clinic.vnx. A new record (a service, or an invoice line added in the
// invoice's modal) is stored once, and both answers name it; the same form with another value is a
// record of its own; a save refused and corrected is stored once; a change saved twice is a save
// both times, never a change of another person.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { requireEnvironment, source, sql } from './support/app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');
const projectFile = path.join(source, 'tests/fixtures/records/clinic.vnx');

let app;
const rows = (statement) => sql(statement, app.dbName);

before(async () => {
  app = await installedApp('clinic', { projectFile });
  rows("INSERT INTO invoices (id, number) VALUES (1, 'INV-1')");
});
after(async () => {
  await app?.close();
});

// The form of `page` as the browser holds it: its token, its hidden boxes and its own name.
async function openForm(page) {
  const r = await app.http.get(page);
  assert.equal(r.status, 200, `${page}: ${r.text.slice(0, 300)}`);
  const hidden = {};
  for (const m of r.text.matchAll(/<input type="hidden" (?:id="[^"]*" )?name="(csrf_token|dv_instance|dv_fingerprints)"(?: id="[^"]*")? value="([^"]*)"/g))
    hidden[m[1]] = m[2].replace(/&quot;/g, '"').replace(/&amp;/g, '&');
  assert.ok(hidden.csrf_token, `${page} carries the token`);
  return hidden;
}

// A multipart post of the form, as the browser sends it; the answer's address read.
async function send(page, fields) {
  const form = new FormData();
  for (const [k, v] of Object.entries(fields)) form.append(k, v);
  const response = await fetch(app.http.baseUrl + page, { method: 'POST', body: form, headers: { cookie: app.http.cookieHeader() }, redirect: 'manual' });
  const location = response.headers.get('location') ?? '';
  await response.text();
  return { status: response.status, location, query: new URLSearchParams(location.slice(location.indexOf('?') + 1)) };
}

const newRecordForms = [
  {
    what: 'a service', table: 'services', page: '/services_view.php', open: '/services_view.php?addNew_x=1',
    fields: (mark) => ({ name: `Massage ${mark}`, temperature: '37' }), where: (mark) => `name='Massage ${mark}'`,
  },
  {
    what: 'an invoice line added in the invoice\'s modal', table: 'invoice_lines',
    page: '/invoice_lines_view.php?Embedded=1', open: '/invoice_lines_view.php?addNew_x=1&Embedded=1&filterer_invoice=1',
    fields: (mark) => ({ invoice: '1', item: `Bandage ${mark}`, amount: '2' }), where: (mark) => `item='Bandage ${mark}'`,
  },
];

test('a new record\'s form sent twice at once, or again after its answer, stores one record that both answers name', async () => {
  for (const { what, table, page, open, fields, where } of newRecordForms) {
    for (const [how, sendTwice] of [
      ['at once', (f) => Promise.all([send(page, f), send(page, f)])],
      ['one after the other', async (f) => [await send(page, f), await send(page, f)]],
    ]) {
      const mark = `${table}-${how}`.replace(/\W/g, '');
      const form = { ...(await openForm(open)), insert_x: '1', ...fields(mark) };
      const answers = await sendTwice(form);
      const stored = rows(`SELECT id FROM ${table} WHERE ${where(mark)}`).map((r) => r[0]);
      assert.equal(stored.length, 1, `${what}, sent ${how}: ${stored.length} records`);
      for (const a of answers) {
        assert.equal(a.status, 302, what);
        assert.ok(a.query.has('record-added-ok'), `${what}, sent ${how}: ${a.location}`);
        assert.equal(a.query.get('SelectedID'), stored[0], `${what}, sent ${how}: the answer names the record stored`);
      }
      // the same form with another value, as a person changes it after going back, is another record
      const other = await send(page, { ...form, ...fields(`${mark}x`) });
      assert.ok(other.query.has('record-added-ok'), `${what}: ${other.location}`);
      assert.equal(rows(`SELECT COUNT(*) FROM ${table} WHERE ${where(`${mark}x`)}`)[0][0], '1', what);
      assert.notEqual(other.query.get('SelectedID'), stored[0], what);
      // a form opened anew is a record of its own, even with the same values
      const again = await send(page, { ...(await openForm(open)), insert_x: '1', ...fields(mark) });
      assert.ok(again.query.has('record-added-ok'), what);
      assert.equal(rows(`SELECT COUNT(*) FROM ${table} WHERE ${where(mark)}`)[0][0], '2', `${what}: a new form adds a record`);
    }
  }
});

test('a new record refused by a rule, then corrected in the same form and sent twice, is stored once', async () => {
  const form = { ...(await openForm('/services_view.php?addNew_x=1')), insert_x: '1', name: '' };
  const refused = await send('/services_view.php', form);
  assert.ok(refused.query.has('record-added-error'), refused.location);
  assert.equal(rows("SELECT COUNT(*) FROM services WHERE name='Corrected'")[0][0], '0');
  const corrected = { ...form, name: 'Corrected' };
  const first = await send('/services_view.php', corrected);
  const second = await send('/services_view.php', corrected);
  const stored = rows("SELECT id FROM services WHERE name='Corrected'").map((r) => r[0]);
  assert.deepEqual(stored, [first.query.get('SelectedID')]);
  assert.equal(second.query.get('SelectedID'), stored[0]);
  assert.ok(second.query.has('record-added-ok'), second.location);
});

test('a change saved, then the same form sent again, is a save both times and the value stays', async () => {
  rows("INSERT INTO services (name, temperature, dose) VALUES ('Checkup', 36.5, 2)");
  const id = rows("SELECT id FROM services WHERE name='Checkup'")[0][0];
  const page = `/services_view.php?SelectedID=${id}`;
  for (const [field, value, column] of [['name', 'Checkup plus', 'name'], ['temperature', '38.5', 'temperature'], ['dose', '', 'dose']]) {
    const form = { ...(await openForm(page)), update_x: '1', SelectedID: id, dv_changed: JSON.stringify([field]), [field]: value };
    assert.ok(form.dv_fingerprints, 'the form says with which values it was drawn');
    for (const time of ['first', 'second']) {
      const r = await send('/services_view.php', form);
      assert.ok(r.query.has('record-updated-ok'), `${field}, ${time} time: ${r.location}`);
      assert.equal(r.query.get('error_message'), null, `${field}, ${time} time`);
    }
    const [stored] = rows(`SELECT ${column} FROM services WHERE id=${id}`)[0];
    assert.equal(stored, value === '' ? 'NULL' : value, field);
  }
  // another person's other value is still refused
  const form = { ...(await openForm(page)), update_x: '1', SelectedID: id, dv_changed: '["name"]', name: 'Mine' };
  rows(`UPDATE services SET name='Theirs' WHERE id=${id}`);
  const r = await send('/services_view.php', form);
  assert.ok(r.query.has('record-updated-error'), r.location);
  assert.match(r.query.get('error_message') ?? '', /Another person changed/);
  assert.equal(rows(`SELECT name FROM services WHERE id=${id}`)[0][0], 'Theirs');
});
