// Table pages' companions in the generated example application: the auto-fill endpoint over HTTP
// (what it answers, to whom, and how it escapes) and, in Chromium, the lookup cache that answers a
// record's first lookup and auto-fill requests without asking the server.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { after, before, test } from 'node:test';

import { HttpClient, launchBrowser, shareCookies, source, sql, startPhpServer, tempFolder, newDatabaseName } from './support/app.mjs';
import { completeSetup, disableSetupCaptcha, generateProject } from './support/server-library.mjs';

const skip = process.env.DRAVONA_BINARY ? false : 'needs the dravona binary (DRAVONA_BINARY)';
const hostileCity = "Q'); alert(1); //</script><b>\"x\"</b>";

let app;
before(async () => {
  if (skip) return;
  const work = tempFolder('dravona-tables-');
  const dir = path.join(work.dir, 'app');
  const project = path.join(work.dir, 'orders.vnx');
  fs.copyFileSync(path.join(source, 'installation/examples/orders.vnx'), project);
  let server;
  let dbName;
  const close = async () => {
    if (server) await server.stop();
    if (dbName) sql(`DROP DATABASE IF EXISTS \`${dbName}\``);
    work.remove();
  };
  try {
    await generateProject(project, dir);
    disableSetupCaptcha(dir);
    server = await startPhpServer(dir);
    const http = new HttpClient(server.url);
    dbName = newDatabaseName();
    await completeSetup(http, dbName);
    assert.equal((await http.get('/lang.js.php')).status, 200); // membership and schema set up
    sql(`INSERT INTO customers (id, company, city, country) VALUES (1, 'ACME', 'Berlin', 'Germany'), (2, 'Bistro', 'Paris', 'France'), (3, 'Odd', '${hostileCity.replace(/'/g, "''")}', 'Nowhere')`, dbName);
    sql("INSERT INTO orders (id, customer, order_date) VALUES (1, 1, '2026-01-02')", dbName);
    app = { dir, dbName, http, server, close };
  } catch (e) {
    await close();
    throw e;
  }
});
after(async () => { await app?.close(); });

// Runs an auto-fill answer against a stand-in of jQuery: element id -> content set by html().
function fills(script) {
  const set = {};
  let alerts = 0;
  const $j = (selector) => ({ html: (content) => { set[selector] = content; } });
  vm.runInNewContext(script, { $j, alert: () => { alerts++; } });
  assert.equal(alerts, 0, 'the answer runs no code of the record');
  return set;
}

test('the auto-fill endpoint fills the lookup\'s auto-fill fields from the chosen parent', { skip }, async () => {
  const r = await app.http.get('/orders_autofill.php?rnd1=123&mfk=customer&id=1');
  assert.equal(r.status, 200);
  assert.match(r.headers.get('content-type'), /^text\/javascript; charset=/);
  assert.deepEqual(fills(r.text), { '#customer_city123': 'Berlin&nbsp;', '#customer_country123': 'Germany&nbsp;' });

  const cases = [
    ['?mfk=customer&id=', { '#customer_city': '&nbsp;', '#customer_country': '&nbsp;' }],
    ['?mfk=customer&id=0&rnd1=abc', { '#customer_city': '&nbsp;', '#customer_country': '&nbsp;' }],
    ['?mfk=customer&id=99', { '#customer_city': '&nbsp;', '#customer_country': '&nbsp;' }],
    ['?mfk=customer_city&id=1', {}],
    ['?mfk=employee&id=1', {}],
  ];
  for (const [query, expected] of cases)
    assert.deepEqual(fills((await app.http.get(`/orders_autofill.php${query}`)).text), expected, query);
  assert.equal((await app.http.get('/orders_autofill.php?id=1')).text, '// No js code available!');
});

test('a parent value is answered as data, whatever it holds', { skip }, async () => {
  const r = await app.http.get('/orders_autofill.php?mfk=customer&id=3');
  assert.doesNotMatch(r.text, /<\/script/i);
  const set = fills(r.text);
  assert.equal(set['#customer_country'], 'Nowhere&nbsp;');
  // the caption reaches the element as cleaned HTML, never as script
  assert.ok(set['#customer_city'].includes("Q'); alert(1); //"), set['#customer_city']);
  assert.doesNotMatch(set['#customer_city'], /<script/i);
});

test('the endpoint answers only members of the table, and parent values only to who may view them', { skip }, async () => {
  const guest = new HttpClient(app.server.url);
  assert.equal((await guest.get('/orders_autofill.php?mfk=customer&id=1')).text, '// Access denied!');

  const admins = "(SELECT groupID FROM membership_groups WHERE name = 'Admins')";
  sql(`UPDATE membership_grouppermissions SET allowView = 0 WHERE tableName = 'customers' AND groupID = ${admins}`, app.dbName);
  try {
    const r = await app.http.get('/orders_autofill.php?mfk=customer&id=1');
    assert.deepEqual(fills(r.text), { '#customer_city': '&nbsp;', '#customer_country': '&nbsp;' });
  } finally {
    sql(`UPDATE membership_grouppermissions SET allowView = 3 WHERE tableName = 'customers' AND groupID = ${admins}`, app.dbName);
  }
});

test('in Chromium the lookup cache answers the record\'s own lookup and auto-fill requests; another parent goes to the server', { skip }, async () => {
  fs.copyFileSync(path.join(source, 'tests/fixtures/tables/record-cache-page.php'), path.join(app.dir, 'record-cache-page.php'));
  const browser = await launchBrowser();
  try {
    await shareCookies(app.http, browser.context);
    const page = await browser.context.newPage();
    const requests = [];
    page.on('request', (req) => requests.push(new URL(req.url()).pathname));
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(`${app.server.url}/record-cache-page.php?SelectedID=1`);
    await page.waitForFunction(() => window.Dravona && Dravona.cache && Dravona.cache.orders);

    const combo = await page.evaluate(() => new Promise((resolve) => {
      $j.ajax({ url: 'ajax_combo.php', data: { t: 'orders', f: 'customer', id: '1' }, dataType: 'json', success: resolve, error: () => resolve('error') });
    }));
    assert.deepEqual(combo, { results: [{ id: '1', value: '1', text: 'ACME' }], more: false, elapsed: 0.01 });

    await page.evaluate(() => { $j.get('orders_autofill.php', { rnd1: '', mfk: 'customer', id: '1' }); });
    await page.waitForFunction(() => $j('#customer_city').html() !== '', null, { timeout: 5000 });
    assert.equal(await page.locator('#customer_city').innerHTML(), 'Berlin');
    assert.equal(await page.locator('#customer_country').innerHTML(), 'Germany');
    assert.deepEqual(requests.filter((p) => /ajax_combo|_autofill/.test(p)), [], 'the cache answered');

    // the user picks another customer: the endpoint answers and its script fills the fields
    await page.evaluate(() => new Promise((resolve) => { $j.get('orders_autofill.php', { rnd1: '', mfk: 'customer', id: '2' }).always(resolve); }));
    assert.deepEqual(requests.filter((p) => /_autofill/.test(p)), ['/orders_autofill.php']);
    assert.equal(await page.locator('#customer_city').innerHTML(), 'Paris&nbsp;');
    assert.equal(await page.locator('#customer_country').innerHTML(), 'France&nbsp;');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});
