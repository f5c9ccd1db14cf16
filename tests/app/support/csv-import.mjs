// The CSV import page driven over HTTP, step by step as its own script drives it.
import assert from 'node:assert/strict';

import { send } from './datalist-app.mjs';

// The token of the import page's form, as `client` gets it.
export async function importToken(client) {
  const r = await send(client, 'GET', '/import-csv.php');
  assert.equal(r.status, 200, r.text.slice(0, 500));
  const m = /name="csrf_token" value="([0-9a-f]+)"/.exec(r.text);
  assert.ok(m, 'the form carries its token');
  return m[1];
}

// Sends `csv` as the file of the import page's first form, for `table`, with the form's other `fields`
// and `token` (none: no token sent): { status, location, text }.
export async function uploadCsv(client, { table, csv, token, fields = {} }) {
  const form = new FormData();
  for (const [k, v] of Object.entries({ action: 'upload', table, separator: ',', quote: '"', encoding: 'UTF-8', header: '1', ...fields }))
    form.append(k, v);
  if (token) form.append('csrf_token', token);
  form.append('csv_file', new Blob([csv], { type: 'text/csv' }), 'data.csv');
  const response = await fetch(`${client.baseUrl}/import-csv.php`, { method: 'POST', body: form, redirect: 'manual', headers: { cookie: client.cookieHeader() } });
  return { status: response.status, location: response.headers.get('location'), text: await response.text() };
}

// Imports `csv` into `table` as `client`: the upload (with `uploadFields`), the start with `mapping`
// (column => field) and `startFields`, then batches until the import is done.
// Returns { job, token, batches, answer (the last batch's) }.
export async function importCsvOverHttp(client, table, csv, mapping, startFields = [['mode', 'insert']], uploadFields = {}) {
  const token = await importToken(client);
  const r = await uploadCsv(client, { table, csv, token, fields: uploadFields });
  assert.equal(r.status, 302, r.text.slice(0, 500));
  const job = /job=([0-9a-f]{32})/.exec(r.location)[1];

  const map = Object.entries(mapping).map(([column, field]) => [`map[${column}]`, field]);
  const start = await send(client, 'POST', '/import-csv.php', [['action', 'start'], ['job', job], ...map, ...startFields, ['csrf_token', token]]);
  assert.equal(start.status, 302, start.text.slice(0, 500));

  let answer;
  let batches = 0;
  do {
    const b = await send(client, 'POST', '/import-csv.php', [['action', 'batch'], ['job', job], ['csrf_token', token]]);
    assert.equal(b.status, 200, b.text.slice(0, 500));
    answer = JSON.parse(b.text);
    batches++;
    assert.ok(batches < 10, 'the import ends');
  } while (!answer.done);
  return { job, token, batches, answer };
}

// The lines an import refused, from its report page: [line number, reason as the page writes it].
export async function importFailures(client, job) {
  const report = await send(client, 'GET', '/import-csv.php', [['action', 'report'], ['job', job]]);
  assert.equal(report.status, 200, report.text.slice(0, 500));
  return [...report.text.matchAll(/<td class="csv-line">(\d+)<\/td><td class="csv-reason">([^<]*)<\/td>/g)].map((m) => [Number(m[1]), m[2]]);
}
