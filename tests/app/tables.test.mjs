// The generated example application's table pages: the auto-fill endpoint over HTTP (what it
// answers, to whom, and how it escapes), the table view's column sums and filterers, and in Chromium
// each layout's rows in the table view, an order's detail view and its two-record print preview, and
// the lookup cache that answers a record's own lookup and auto-fill requests without asking the server.
import assert from 'node:assert/strict';
import vm from 'node:vm';
import { after, before, test } from 'node:test';

import { HttpClient, launchBrowser, shareCookies, sql, requireEnvironment, signedInPage } from './support/app.mjs';
import { eventually, settled } from './support/page-probe.mjs';
import { exampleProject, send } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');
const hostileCity = "Q'); alert(1); //</script><b>\"x\"</b>";

let app;
before(async () => {
  app = await installedApp('orders', { projectFile: exampleProject });
  assert.equal((await app.http.get('/lang.js.php')).status, 200); // membership and schema set up
  sql(`INSERT INTO customers (id, company, city, country) VALUES (1, 'ACME', 'Berlin', 'Germany'), (2, 'Bistro', 'Paris', 'France'), (3, 'Odd', '${hostileCity.replace(/'/g, "''")}', 'Nowhere')`, app.dbName);
  sql("INSERT INTO orders (id, customer, order_date) VALUES (1, 1, '2026-01-02')", app.dbName);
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

test('the auto-fill endpoint fills the lookup\'s auto-fill fields from the chosen parent', async () => {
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

test('a parent value is answered as data, whatever it holds', async () => {
  const r = await app.http.get('/orders_autofill.php?mfk=customer&id=3');
  assert.doesNotMatch(r.text, /<\/script/i);
  const set = fills(r.text);
  assert.equal(set['#customer_country'], 'Nowhere&nbsp;');
  // a plain field's value reaches the element as its text, escaped: never as markup or script
  assert.equal(set['#customer_city'], 'Q&#039;); alert(1); //&lt;/script&gt;&lt;b&gt;&quot;x&quot;&lt;/b&gt;&nbsp;');
});

test('the endpoint answers only members of the table, and parent values only to who may view them', async () => {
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

test('in Chromium the lookup cache answers the record\'s own lookup and auto-fill requests; another parent goes to the server', async () => {
  const browser = await launchBrowser();
  try {
    await shareCookies(app.http, browser.context);
    const page = await browser.context.newPage();
    const requests = [];
    page.on('request', (req) => requests.push(new URL(req.url())));
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    // the order's detail view: its lookups and auto-fill fields are filled as the page opens
    await page.goto(`${app.server.url}/orders_view.php?SelectedID=1`);
    await page.waitForFunction(() => window.Dravona && Dravona.cache && Dravona.cache.orders);
    await page.waitForFunction(() => $j.active === 0 && $j('#customer_city').text() !== '' && $j('#customer_country').text() !== '');
    assert.equal(await page.locator('#customer_city').innerHTML(), 'Berlin');
    assert.equal(await page.locator('#customer_country').innerHTML(), 'Germany');
    await page.waitForFunction(() => $j('#customer-container').select2('data')?.text === 'ACME');

    const combo = await page.evaluate(() => new Promise((resolve) => {
      $j.ajax({ url: 'ajax_combo.php', data: { t: 'orders', f: 'customer', id: '1' }, dataType: 'json', success: resolve, error: () => resolve('error') });
    }));
    assert.deepEqual(combo, { results: [{ id: '1', value: '1', text: 'ACME' }], more: false, elapsed: 0.01 });
    // the drop-down lookups' values and the auto-fill fields come from the cache; only the radio
    // lookup (ship_via) asks for its list of options, which the cache does not hold
    const asked = () => requests.filter((u) => /ajax_combo|_autofill/.test(u.pathname))
      .map((u) => `${u.pathname.slice(1)} ${u.searchParams.get('f') ?? u.searchParams.get('mfk')}${u.searchParams.get('o') ? ' list' : ''}`);
    assert.deepEqual(asked(), ['ajax_combo.php ship_via list'], 'the cache answered');

    // the user picks another customer: the endpoint answers and its script fills the fields
    await page.evaluate(() => $j('#customer-container').select2('data', { id: '2', text: 'Bistro' }, true));
    await page.waitForFunction(() => $j('#customer_city').text().includes('Paris'));
    assert.deepEqual(asked().filter((r) => r.includes('_autofill')), ['orders_autofill.php customer']);
    assert.equal(await page.locator('#customer_city').innerHTML(), 'Paris&nbsp;');
    assert.equal(await page.locator('#customer_country').innerHTML(), 'France&nbsp;');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('in Chromium each layout\'s row templates draw the records in their layout', async () => {
  sql("INSERT INTO suppliers (id, company, contact, website) VALUES (1, 'Alpha', 'Ann', 'https://alpha.example'), (2, 'Beta', 'Bob', '')", app.dbName);
  sql("INSERT INTO shippers (id, company, phone) VALUES (1, 'Speedy', '555-1'), (2, 'Slowpoke', '555-2')", app.dbName);
  sql("INSERT INTO employees (id, last_name, first_name, title, photo) VALUES (1, 'Doe', 'Jane', 'Boss', 'jane.jpg')", app.dbName);
  sql("INSERT INTO categories (id, name, description, picture) VALUES (1, 'Tea', 'Leaves', 'tea.png')", app.dbName);
  const browser = await launchBrowser();
  try {
    const { page, errors } = await signedInPage(browser, app.http);
    const open = async (table, selected = '') => {
      await page.goto(`${app.server.url}/${table}_view.php${selected ? `?SelectedID=${selected}` : ''}`);
      await settled(page);
    };
    // the shape of every row: the class lists of the cells and of the record cell's children
    const shape = () => page.evaluate(() => [...document.querySelectorAll('table[data-tablename] tbody tr[data-id]')].map((tr) => ({
      cells: [...tr.children].filter((c) => c.tagName == 'TD').map((td) => td.className),
      parts: [...(tr.querySelector('td.row')?.children ?? [])].map((c) => c.className),
    })));

    await open('customers');
    assert.deepEqual((await shape())[0].cells,
      ['text-center', 'customers-company rtl-left', 'customers-contact rtl-left', 'customers-email rtl-left', 'customers-phone rtl-left', 'customers-city rtl-left', 'customers-country rtl-left']);
    assert.equal(await page.locator('#customers-company-1 a.record-link').innerText(), 'ACME');
    assert.equal(await page.locator('tr[data-id="1"] > td.text-center input.record_selector').count(), 1, 'the data list\'s own selector cell');

    await open('suppliers');
    assert.deepEqual((await shape()).map((r) => r.parts), [
      ['suppliers-company col-sm-12 h5 text-bold', 'col-sm-12'],
      ['suppliers-company col-sm-12 h5 text-bold', 'col-sm-12'],
    ]);
    assert.equal(await page.locator('#suppliers-company-2').innerText(), 'Beta');
    assert.equal(await page.locator('tr[data-id="1"] dl.no-caption dt').count(), 4, 'contact, phone, website, video: the title has none');
    // the web link of a record without an address is emptied, the other one stays
    assert.equal(await page.locator('#suppliers-website-2').innerHTML(), '');
    assert.match(await page.locator('#suppliers-website-1').innerHTML(), /link\.php\?t=suppliers&amp;f=website&amp;i=1/);

    await open('shippers');
    assert.deepEqual((await shape())[0].parts, ['shippers-company col-sm-12 h5 text-bold', 'col-md-6', 'col-md-6']);

    await open('employees');
    assert.deepEqual((await shape())[0].parts, ['employees-last_name col-sm-12 h5 text-bold', 'col-md-3', 'col-md-9']);
    assert.equal(await page.locator('td.row > .col-md-3 #employees-photo-1 img').count(), 1);

    await open('categories');
    assert.deepEqual((await shape())[0].parts, ['col-md-6', 'col-md-6']);
    assert.equal(await page.locator('td.row > .col-md-6:last-child #categories-picture-1 img').count(), 1);

    // the selected record: bold values, no links that select it
    await open('suppliers', '1');
    assert.equal(await page.locator('tr[data-id="1"] a.record-link').count(), 0);
    assert.match(await page.locator('#suppliers-contact-1').getAttribute('class'), /text-bold/);
    assert.equal(await page.locator('tr[data-id="2"] a.record-link').count() > 0, true);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('in Chromium an order\'s detail view shows a block for every field, and its print preview of two orders keeps their elements apart', async () => {
  sql("INSERT INTO orders (id, customer, order_date, freight) VALUES (2, 2, '2026-02-03', 12.5)", app.dbName);
  const browser = await launchBrowser();
  try {
    await shareCookies(app.http, browser.context);
    const page = await browser.context.newPage();
    const requests = [];
    page.on('request', (req) => requests.push(new URL(req.url()).pathname));
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(`${app.server.url}/orders_view.php?SelectedID=1`);
    // the form waits hidden until its lookups have loaded
    await page.waitForSelector('#orders_dv_container', { state: 'visible' });
    const groups = await page.evaluate(() => [...document.querySelectorAll('#orders_dv_form .form-group')].map((g) => g.className));
    assert.deepEqual(groups, ['id', 'customer', 'customer_city', 'customer_country', 'employee', 'approved_by', 'order_date',
      'required_date', 'shipped_date', 'ship_via', 'freight', 'ship_address'].map((f) => `form-group orders-${f}`));
    // the template's own comments and the blank lines never reach the page
    assert.doesNotMatch(await page.content(), /Field: Customer/);
    assert.equal(await page.locator('#orders_dv_container').isVisible(), true, 'the form is revealed');
    assert.equal(await page.locator('#orders_dv_container-loading').isVisible(), false);
    assert.equal(await page.locator('.orders-order_date label .text-danger').count(), 1, 'a required field is marked');
    assert.equal(await page.locator('#freight').getAttribute('onchange'),
      "Dravona.Validation.value('freight', {kind: 'number', low: 0, high: 99999999.99, digits: 10, whole: 8, decimals: 2, single: false})");

    // the printable detail views of the two ticked orders, as the table view's print action asks for them
    requests.length = 0;
    await page.goto(`${app.server.url}/orders_view.php?PrintDV=1&record_selector[]=1&record_selector[]=2`);
    await page.waitForLoadState('load');
    const suffixes = await page.evaluate(() => [...document.querySelectorAll('[id^="customer_city"]')].map((e) => e.id.slice('customer_city'.length)));
    assert.equal(suffixes.length, 2);
    assert.notEqual(suffixes[0], suffixes[1]);
    // each record's lookup carries its own value and caption under its own number
    for (const [i, rnd] of suffixes.entries()) {
      assert.match(rnd, /^\d{7}$/);
      assert.equal(await page.locator(`#customer_city${rnd}`).count(), 1);
      assert.equal(await page.locator(`input[type=hidden][id="customer${rnd}"]`).count(), 1);
      assert.equal(await page.locator(`input[type=hidden][id="customer${rnd}"]`).inputValue(), String(i + 1));
      // the caption is filled in after the page has loaded
      await eventually(() => page.locator(`#customer-container-readonly${rnd}`).innerText(), ['ACME', 'Bistro'][i], `record ${i + 1}'s caption`);
    }
    // each record's cache fills its own auto-fill elements, without asking the server
    await page.waitForFunction((s) => s.every((r) => $j(`#customer_city${r}`).html() !== ''), suffixes);
    assert.equal(await page.locator(`#customer_city${suffixes[0]}`).innerText(), 'Berlin');
    assert.equal(await page.locator(`#customer_city${suffixes[1]}`).innerText(), 'Paris');
    assert.deepEqual(requests.filter((p) => /_autofill/.test(p)), []);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('a table page configures the data list from the project and adds the column sums', async () => {
  sql("INSERT IGNORE INTO categories (id, name) VALUES (1, 'Tea')", app.dbName);
  sql("INSERT IGNORE INTO suppliers (id, company) VALUES (1, 'Alpha'), (2, 'Beta')", app.dbName);
  sql("INSERT INTO products (id, name, category, unit_price) VALUES (1, 'Green', 1, 2.5), (2, 'Black', 1, 1000)", app.dbName);
  sql("INSERT INTO products (id, name, supplier, category, unit_price) VALUES (3, 'Oolong', 2, 1, 7)", app.dbName);
  const headers = (html, table) => [...html.matchAll(new RegExp(`<th class="${table}-(\\w+)">`, 'g'))].map((m) => m[1]);
  const rowIds = (html) => [...html.matchAll(/name="record_selector\[\]" value="([^"]*)"/g)].map((m) => m[1]);

  const r = await app.http.get('/products_view.php');
  assert.equal(r.status, 200, r.text.slice(0, 2000));
  assert.match(r.text, /<a class="table-title" href="products_view\.php[^"]*"><img src="table\.gif"> Products<\/a>/);
  // the visible fields in the project's order (the key is hidden), each drawn by the row template
  assert.deepEqual(headers(r.text, 'products'), ['name', 'supplier', 'category', 'category_picture', 'unit', 'unit_price', 'in_stock', 'discontinued']);
  assert.deepEqual(rowIds(r.text), ['1', '2', '3'], 'records keyed by the primary key');
  assert.match(r.text, /<td id="products-name-3" class="products-name rtl-left">/);
  assert.match(r.text, /<button [^>]*id="CSV" name="CSV_x"/);
  // the sum row replaces the end marker: the price through its data format, on MariaDB
  assert.match(r.text, /<tr class="success sum"><th class="text-center sum">&sum;<\/th>/);
  assert.match(r.text, /<td class="products-unit_price text-right sum">\$1,009\.50<\/td>/);
  assert.doesNotMatch(r.text, /<!-- tv data (below|above) -->/);

  // a lookup filterer narrows the records and the sum; a field that is no lookup filters nothing
  const bySupplier = await app.http.get('/products_view.php?filterer_supplier=2');
  assert.deepEqual(rowIds(bySupplier.text), ['3']);
  assert.match(bySupplier.text, /<td class="products-unit_price text-right sum">\$7\.00<\/td>/);
  assert.deepEqual(rowIds((await app.http.get('/products_view.php?filterer_name=Green')).text), ['1', '2', '3']);

  // printing selected records sums only those; a selection of empty keys sums nothing
  const printed = await app.http.post('/products_view.php', { Print_x: '1', 'record_selector[]': '1' });
  assert.match(printed.text, /sum">\$2\.50<\/td>/);
  assert.doesNotMatch(printed.text, /&sum;/);
  const none = await app.http.post('/products_view.php', { Print_x: '1', 'record_selector[]': '' });
  assert.match(none.text, /<td class="products-unit_price text-right sum"><\/td>/);
  // ... and of them only those that the list holds: a ticked key outside the filterer's records adds nothing
  const printedNarrowed = await send(app.http, 'POST', '/products_view.php', [['Print_x', '1'], ['filterer_supplier', '2'], ['record_selector[]', '1'], ['record_selector[]', '3']]);
  assert.deepEqual([...printedNarrowed.text.matchAll(/<tr data-id="([^"]*)"/g)].map((m) => m[1]), ['3']);
  assert.match(printedNarrowed.text, /<td class="products-unit_price text-right sum">\$7\.00<\/td>/);
  // a quick search narrows the sum with the records
  const searched = await app.http.get('/products_view.php?SearchString=Oolong&Search_x=1');
  assert.deepEqual(rowIds(searched.text), ['3']);
  assert.match(searched.text, /<td class="products-unit_price text-right sum">\$7\.00<\/td>/);

  // the suppliers' layout hides the captions: no column headers, records still listed
  const vertical = await app.http.get('/suppliers_view.php');
  assert.match(vertical.text, /> Suppliers<\/a>/);
  assert.deepEqual(headers(vertical.text, 'suppliers'), []);
  assert.deepEqual(rowIds(vertical.text), ['1', '2']);

  const guest = new HttpClient(app.server.url);
  const refused = await guest.get('/products_view.php');
  assert.doesNotMatch(refused.text, /data-tablename="products"/);
  assert.doesNotMatch(refused.text, /Oolong/);
});
