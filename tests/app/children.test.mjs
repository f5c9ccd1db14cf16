// The child-record panels of the generated example application: parent-children.php over HTTP (the
// tabs of a parent, one page of a panel against the same SQL, counts of many parents, a member who
// sees only the records they own, the cells of stored image names), the pages that the modals of
// children and parents frame, and, in Chromium, the panel of a detail view, adding a child record
// through its modal, and the framed form of a new child, a child and a parent.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { HttpClient, launchBrowser, phpLintAll, source, sql, requireEnvironment, signedInPage } from './support/app.mjs';
import { exampleProject, signIn } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

let app;
const rows = (statement) => sql(statement, app.dbName);
const hostilePicture = 'a"b&c<d>\'e.png';

before(async () => {
  app = await installedApp('orders', { projectFile: exampleProject });
  assert.equal((await app.http.get('/lang.js.php')).status, 200); // membership and schema set up

  rows("INSERT INTO customers (id, company) VALUES (1, 'Alfa'), (2, 'Bravo'), (3, 'Charlie')");
  rows("INSERT INTO employees (id, last_name, first_name) VALUES (1, 'Doe', 'Jane'), (2, 'Roe', 'Rick')");
  // 25 orders of Alfa with distinct freights in no particular order, 4 of Bravo, none of Charlie
  const values = [];
  for (let i = 1; i <= 29; i++) {
    const customer = i <= 25 ? 1 : 2;
    values.push(`(${i}, ${customer}, ${i % 2 ? 1 : 2}, 2, '2024-01-01', ${((i * 37) % 101) + 0.25})`);
  }
  rows(`INSERT INTO orders (id, customer, employee, approved_by, order_date, freight) VALUES ${values.join(', ')}`);
  rows(`INSERT INTO categories (id, name, picture) VALUES (1, 'Tea', '${hostilePicture.replace(/'/g, "''")}'), (2, 'Coffee', '')`);
  rows("INSERT INTO products (id, name, category) VALUES (1, 'Green', 1), (2, 'Black', 2)");
});
after(async () => { await app?.close(); });

const pc = (form, client = app.http) => client.post('/parent-children.php', form);
const rowIds = (html) => [...html.matchAll(/<tr data-id="([^"]*)">/g)].map((m) => m[1]);
const heads = (html) => [...html.matchAll(/<th\b[^>]*>/g)].length;

test('every file of the panels, the controller and the filters passes php -l', async () => {
  const files = fs.readdirSync(path.join(app.dir, 'templates')).filter((f) => f.startsWith('children-')).map((f) => path.join(app.dir, 'templates', f));
  const tables = fs.readdirSync(app.dir).filter((f) => f.endsWith('_view.php')).length;
  assert.equal(files.length, 2 * tables, 'two templates for each table');
  for (const f of ['parent-children.php', 'defaultFilters.php', 'ajax-saved-filters.php']) files.push(path.join(app.dir, f));
  assert.deepEqual(await phpLintAll(files), []);
  // a template asked for directly draws nothing
  assert.equal((await app.http.get('/templates/children-orders.php')).text, 'No direct access allowed.');
});

test('show-children: one tab per child table and lookup field, the first one active, each loading its panel', async () => {
  const r = await pc({ ParentTable: 'employees', SelectedID: '1', Operation: 'show-children' });
  assert.equal(r.status, 200);
  assert.match(r.headers.get('content-type'), /^text\/html; charset=UTF-8/i);
  const tabs = [...r.text.matchAll(/<li class="([^"]*)"><a href="#(panel_[^"]+)" id="(tab_[^"]+)" data-toggle="tab">/g)].map((m) => [m[1], m[2], m[3]]);
  assert.deepEqual(tabs, [
    ['child-tab-label child-table-orders lookup-field-employee active', 'panel_orders-employee', 'tab_orders-employee'],
    ['child-tab-label child-table-orders lookup-field-approved_by', 'panel_orders-approved_by', 'tab_orders-approved_by'],
  ]);
  assert.match(r.text, /<div id="panel_orders-employee" class="tab-pane active">/);
  assert.match(r.text, /<div id="panel_orders-approved_by" class="tab-pane">/);
  assert.match(r.text, /<span class="badge child-count child-count-orders-approved_by"><\/span>/);
  assert.match(r.text, /post\('parent-children.php', \{"ChildTable":"orders","ChildLookupField":"employee","SelectedID":"1","Page":1,"SortBy":"","SortDirection":"","Operation":"get-records"\}, "panel_orders-employee"\);/);

  const one = await pc({ ParentTable: 'customers', SelectedID: '1', Operation: 'show-children' });
  assert.deepEqual([...one.text.matchAll(/id="(tab_[^"]+)"/g)].map((m) => m[1]), ['tab_orders-customer']);

  const print = await pc({ ParentTable: 'employees', SelectedID: '1', Operation: 'show-children-printable' });
  assert.deepEqual([...print.text.matchAll(/<button type="button" class="btn btn-default child-tab-print-toggler active" data-target="#(panel_[^"]+)" id="tab_/g)].map((m) => m[1]),
    ['panel_orders-employee', 'panel_orders-approved_by']);
  // a print shows the child records unfolded; a toggle folds a table away
  assert.match(print.text, /<div id="panel_orders-employee" class="collapse in child-panel-print">/);
  assert.match(print.text, /"Operation":"get-records-printable"/);

  // a parent key is data in the loaders' script, whatever it holds
  const hostile = await pc({ ParentTable: 'customers', SelectedID: "1');alert(1);//</script>", Operation: 'show-children' });
  assert.ok(hostile.text.includes('"SelectedID":"1\\u0027);alert(1);\\/\\/"'), hostile.text);

  assert.equal((await pc({ ParentTable: 'order_details', SelectedID: '1', Operation: 'show-children' })).text,
    '<!-- no children of current parent table are accessible to current user -->');
  assert.equal((await pc({ ParentTable: 'customers', Operation: 'show-children' }, new HttpClient(app.server.url))).text,
    '<!-- No tables accessible to current user -->', 'a guest with no permissions');
});

test('get-records: page 2 sorted by freight descending holds the rows of the same SQL, with its progress and pager', async () => {
  const r = await pc({ ChildTable: 'orders', ChildLookupField: 'customer', SelectedID: '1', Page: '2', SortBy: '10', SortDirection: 'desc', Operation: 'get-records' });
  assert.equal(r.status, 200);
  const expected = rows('SELECT id, freight FROM orders WHERE customer = 1 ORDER BY freight DESC LIMIT 10, 10');
  assert.deepEqual(rowIds(r.text), expected.map((x) => x[0]));
  for (const [id, freight] of expected)
    assert.match(r.text, new RegExp(`<td class="orders-freight text-right" id="orders-freight-${id}">${freight.replace('.', '\\.')}</td>`));
  assert.match(r.text, /<span class="first-record locale-int">11<\/span> to <span class="last-record locale-int">20<\/span> of <span class="record-count locale-int">25<\/span>/);
  assert.match(r.text, /<button type="button" class="btn btn-default btn-previous" >/);
  assert.match(r.text, /<button type="button" class="btn btn-default btn-next" >/);
  // the head: the open column and the 11 shown fields, freight sorted descending
  assert.equal(heads(r.text), 12);
  assert.match(r.text, /class="orders-freight"[^>]*onclick="ordersCustomerGetRecords\(\{ Verb: 'sort', SortBy: 10, SortDirection: 'asc' \}\);"\s*>\s*Freight\s*<i class="glyphicon glyphicon-sort-by-attributes-alt text-warning">/);
  // the panel's function has the name of its child table and lookup field
  assert.doesNotMatch(r.text, /ordersGetChildrenRecordsList/);
  assert.match(r.text, /ordersCustomerGetRecords = function\(command\)/);
  assert.match(r.text, /\$j\("\.child-count-orders-customer"\)\.text\(25\);/);

  // the last page holds the rest; next is disabled there
  const last = await pc({ ChildTable: 'orders', ChildLookupField: 'customer', SelectedID: '1', Page: '3', SortBy: '10', SortDirection: 'desc' });
  assert.deepEqual(rowIds(last.text), rows('SELECT id FROM orders WHERE customer = 1 ORDER BY freight DESC LIMIT 20, 10').map((x) => x[0]));
  assert.match(last.text, /btn-next" disabled>/);
});

test('get-records: request values out of range fall back as the panel expects', async () => {
  const param = (html, name) => (html.match(new RegExp(`\\t${name}: ([^,\\s]*)`)) ?? [])[1];
  const base = { ChildTable: 'orders', ChildLookupField: 'customer', SelectedID: '1' };
  const cases = [
    [{ Page: '0' }, { Page: '1' }],
    [{ Page: '-3' }, { Page: '1' }],
    [{ Page: 'x' }, { Page: '1' }],
    [{ Page: '99' }, { Page: '3' }],
    [{ SortBy: '' }, { SortBy: '2', SortDirection: '"desc"' }], // the table's default sort
    [{ SortBy: '-10', SortDirection: 'DESC' }, { SortBy: '10', SortDirection: '"desc"' }],
    [{ SortBy: 'abc', SortDirection: 'up' }, { SortBy: '0', SortDirection: '"desc"' }],
    [{ SortBy: '99' }, { SortBy: '2' }],
    [{ Operation: 'nonsense' }, { Page: '1' }],
    [{ ChildTable: 'nope', ChildLookupField: 'nope' }, { ChildTable: '"products"', ChildLookupField: '"supplier"' }],
    [{ ChildLookupField: 'nope' }, { ChildLookupField: '"customer"' }],
  ];
  for (const [params, expected] of cases) {
    const r = await pc({ ...base, ...params });
    for (const [name, value] of Object.entries(expected)) assert.equal(param(r.text, name), value, `${JSON.stringify(params)} ${name}`);
  }
  // a parent without children: no rows, no pager, the text of no matches and a zero badge
  const none = await pc({ ...base, SelectedID: '3' });
  assert.deepEqual(rowIds(none.text), []);
  assert.equal(param(none.text, 'Page'), '0');
  assert.match(none.text, /<span class="text-danger" style="margin: 10px;">No matches found!<\/span>/);
  assert.doesNotMatch(none.text, /class="btn btn-default btn-next"/);
  assert.match(none.text, /\.text\(0\);/);
  // printable: up to 2000 records a page, no open column, no buttons above the table
  const print = await pc({ ...base, Operation: 'get-records-printable' });
  assert.equal(rowIds(print.text).length, 25);
  assert.equal(heads(print.text), 11);
  assert.doesNotMatch(print.text, /btn-success|view-on-click|class="btn btn-default btn-next"/);
  assert.match(print.text, /Operation: 'get-records-printable'/);
});

test('get-count: the children of each requested parent, as SELECT COUNT gives them', async () => {
  const r = await app.http.request('POST', '/parent-children.php', undefined, { 'content-type': 'application/x-www-form-urlencoded' });
  assert.equal(r.status, 200); // without parameters: the panel of the first child table, nothing to show

  const send = (pairs, client = app.http) => {
    const headers = { 'content-type': 'application/x-www-form-urlencoded', cookie: client.cookieHeader() };
    return fetch(client.baseUrl + '/parent-children.php', { method: 'POST', headers, body: new URLSearchParams(pairs).toString() }).then((x) => x.json());
  };
  const counted = Object.fromEntries(rows('SELECT customer, COUNT(*) FROM orders GROUP BY customer'));
  const answer = await send([['ChildTable', 'orders'], ['ChildLookupField', 'customer'], ['IDs[]', '1'], ['IDs[]', '2'], ['IDs[]', '3'], ['Operation', 'get-count']]);
  assert.equal(answer.status, 'success');
  assert.deepEqual(answer.data.counts, { 1: Number(counted[1]), 2: Number(counted[2]), 3: 0 });
  assert.equal(answer.data.ChildTable, 'orders');
  assert.equal(answer.data.ChildLookupField, 'customer');

  const selected = await send([['ChildTable', 'orders'], ['ChildLookupField', 'employee'], ['SelectedID', '2'], ['Operation', 'get-count']]);
  assert.deepEqual(selected.data.counts, { 2: Number(rows('SELECT COUNT(*) FROM orders WHERE employee = 2')[0][0]) });
  // a key is data in the query
  const hostile = await send([['ChildTable', 'orders'], ['ChildLookupField', 'customer'], ['IDs[]', "x' OR '1'='1"], ['Operation', 'get-count']]);
  assert.deepEqual(Object.values(hostile.data.counts), [0]);
});

test('a member who may view only their own records sees only their own children, and counts only them', async () => {
  rows("INSERT INTO membership_groups (name, description, allowSignup, needsApproval) VALUES ('Field', '', 0, 0)");
  const group = rows("SELECT groupID FROM membership_groups WHERE name = 'Field'")[0][0];
  rows(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) VALUES ('olga', MD5('pw-olga'), 'olga@example.com', CURDATE(), ${group}, 0, 1)`);
  rows(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES (${group}, 'orders', 1, 1, 1, 1), (${group}, 'customers', 0, 3, 0, 0)`);
  rows(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('orders', '3', 'olga', ${group}, 0, 0), ('orders', '12', 'olga', ${group}, 0, 0), ('orders', '7', 'olga', ${group}, 0, 0), ('orders', '26', 'olga', ${group}, 0, 0)`);
  const olga = await signIn(app.server.url, 'olga', 'pw-olga');

  const r = await pc({ ChildTable: 'orders', ChildLookupField: 'customer', SelectedID: '1', SortBy: '0', SortDirection: 'asc' }, olga);
  assert.deepEqual(rowIds(r.text), ['3', '7', '12']);
  assert.match(r.text, /\.text\(3\);/);
  const count = await olga.post('/parent-children.php', { ChildTable: 'orders', ChildLookupField: 'customer', 'IDs[]': '1', Operation: 'get-count' });
  assert.deepEqual(JSON.parse(count.text).data.counts, { 1: 3 });
  assert.equal(JSON.parse(count.text).data.query, undefined, 'the query is for administrators');
  // no view of the employees table: its tabs are not offered
  assert.equal((await pc({ ParentTable: 'employees', SelectedID: '1', Operation: 'show-children' }, olga)).text,
    '<!-- no children of current parent table are accessible to current user -->');
});

test('a stored image name goes into the thumbnail address encoded, and every cell keeps its column', async () => {
  for (const [category, picture] of [['1', hostilePicture], ['2', '']]) {
    const r = await pc({ ChildTable: 'products', ChildLookupField: 'category', SelectedID: category });
    const body = r.text.slice(r.text.indexOf('<tbody>'), r.text.indexOf('</tbody>'));
    assert.equal((body.match(/<td\b/g) ?? []).length, heads(r.text), 'one cell under each head');
    const src = body.match(/<img src="([^"]*)" class="img-thumbnail">/)[1];
    const encoded = encodeURIComponent(picture).replace(/%20/g, '+').replace(/'/g, '%27');
    assert.equal(src, `thumbnail.php?i=${encoded}&t=categories&f=picture&v=tv`);
    assert.match(body, /<a href="[^"]*" data-lightbox="products-category_picture">/);
  }
});

async function browserPage(browser) {
  const { page, errors } = await signedInPage(browser, app.http);
  return { page, errors };
}

test('in Chromium the panel loads in the detail view, and a child added in its modal reloads it with one more', async () => {
  const before = Number(rows('SELECT COUNT(*) FROM orders WHERE customer = 2')[0][0]);

  const browser = await launchBrowser();
  try {
    const { page, errors } = await browserPage(browser);
    await page.goto(`${app.server.url}/customers_view.php?SelectedID=2`);
    await page.waitForSelector('#panel_orders-customer table[data-tablename="orders"] tbody tr');
    assert.equal(await page.locator('#panel_orders-customer tbody tr').count(), before);
    await page.waitForFunction((n) => $j('.child-count-orders-customer').text() === String(n), before);
    assert.equal(await page.locator('#tab_orders-customer').isVisible(), true);

    await page.evaluate(() => {
      window.closedEvents = [];
      $j(window).on('child-modal-closed', (e, data) => window.closedEvents.push(data));
    });
    await page.click('#panel_orders-customer a.btn-success');
    const frameElement = await page.waitForSelector('.modal iframe');
    const frame = await frameElement.contentFrame();
    await frame.waitForSelector('#insert');
    assert.match(frame.url(), /orders_view\.php\?filterer_customer=2&addNew_x=1&Embedded=1&AutoClose=1$/);
    await Promise.all([frame.waitForNavigation(), frame.click('#insert')]);
    const added = rows('SELECT MAX(id) FROM orders')[0][0];
    assert.deepEqual(rows(`SELECT customer FROM orders WHERE id = ${added}`), [['2']]);

    // the new child saved, its modal closes by itself, and the panel shows it
    await page.waitForFunction(() => window.closedEvents.length === 1 && !$j('.modal:visible').length);
    await page.waitForFunction((n) => $j('.child-count-orders-customer').text() === String(n) && $j('#panel_orders-customer tbody tr').length === n, before + 1);
    assert.deepEqual(await page.evaluate(() => window.closedEvents), [{ parentTable: 'customers', parentId: '2', childTable: 'orders', childId: added }]);
    assert.equal(await page.evaluate(() => Dravona.localStorage.getItem('orders_last_added_id')), null);

    // a category without picture: its products' picture cells stay, only the empty thumbnail goes
    await page.goto(`${app.server.url}/categories_view.php?SelectedID=2`);
    await page.waitForSelector('#panel_products-category tbody tr');
    await page.waitForFunction(() => $j('#panel_products-category img[src^="thumbnail.php?i=&"]').hasClass('hidden'));
    const cell = page.locator('#panel_products-category td.products-category_picture');
    assert.equal(await cell.isVisible(), true);
    assert.equal(await page.locator('#panel_products-category td.products-category_picture img').isVisible(), false);
    assert.deepEqual(await page.evaluate(() => $j('#panel_products-category tbody tr').map(function() { return $j(this).children('td:visible').length; }).get()),
      [await page.locator('#panel_products-category thead th').count()]);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

// The table page that a modal frames: a new child or one record shows its form without the list
// beside it; the children of a parent (the count link of a table view) are a list all the same. Only
// a page of its own carries the side menu.
test('a framed table page shows the form of the record it was opened for alone, and no menu', async () => {
  const list = (html) => /class="table-orders table_view\b/.test(html);
  const menu = (html) => /class="vertical-nav\b/.test(html);
  const form = (html) => /class="col-xs-12 table-orders detail_view\b/.test(html);
  const cases = [
    // [query of orders_view.php, list shown, side menu shown]
    ['filterer_customer=2&addNew_x=1&Embedded=1', false, false], // a new child
    ['Embedded=1&SelectedID=26', false, false], // a child, or a parent, opened from its panel or lookup
    ['Embedded=1&SelectedID=26&AutoClose=1', false, false],
    ['SelectedID=26&Embedded=1&record-added-ok=1', false, false], // after a save in the modal
    ['filterer_customer=2&Embedded=1', true, false], // the children of a parent
    ['addNew_x=1', true, true], // a page of its own keeps its list beside the form
    ['SelectedID=26', true, true],
  ];
  for (const [query, listShown, menuShown] of cases) {
    const r = await app.http.get(`/orders_view.php?${query}`);
    assert.equal(r.status, 200, query);
    assert.deepEqual({ form: form(r.text), list: list(r.text), menu: menu(r.text) }, { form: true, list: listShown, menu: menuShown }, query);
  }
});

// What the modal's page holds once its form has shown: the menus and lists, and where the form's
// first field lies in the framed document (not in its scrolled view).
async function framedLayout(frame, group) {
  await frame.waitForFunction(() => window.$j && $j.isReady && window.Dravona
    && $j('[id$="_dv_container"]').length && $j('[id$="_dv_container"]').is(':visible'));
  return frame.evaluate((group) => ({
    verticalNav: $j('.vertical-nav').length,
    navbar: $j('nav.navbar').length,
    list: $j('.table_view').length,
    fieldTop: Math.round($j(group)[0].getBoundingClientRect().top + window.scrollY),
  }), group);
}

test('in Chromium a new child, a child and a parent open in a modal as their form alone, at the top and focused on its first field', async () => {
  const parentOf26 = rows('SELECT customer FROM orders WHERE id = 26')[0][0];
  const cases = [
    // [case, page that opens the modal, what is clicked, address framed, form group of the form's first field]
    ['add-child', 'customers_view.php?SelectedID=2', '#panel_orders-customer a.btn-success',
      /\/orders_view\.php\?filterer_customer=2&addNew_x=1&Embedded=1&AutoClose=1$/, '.form-group.orders-customer'],
    ['open-child', 'customers_view.php?SelectedID=2', '#panel_orders-customer tbody tr[data-id="26"] td.view-on-click a',
      /\/orders_view\.php\?Embedded=1&SelectedID=26$/, '.form-group.orders-customer'],
    ['view-parent', 'orders_view.php?SelectedID=26', '#customers_view_parent',
      new RegExp(`/customers_view\\.php\\?Embedded=1&SelectedID=${parentOf26}$`), '.form-group.customers-company'],
  ];
  const browser = await launchBrowser({ viewport: { width: 1280, height: 800 } });
  try {
    for (const [name, start, control, address, group] of cases) {
      const { page, errors } = await browserPage(browser);
      await page.goto(`${app.server.url}/${start}`);
      await page.locator(control).click();
      const frame = await (await page.waitForSelector('.modal:visible iframe')).contentFrame();
      await frame.waitForURL(address);
      const layout = await framedLayout(frame, group);
      assert.deepEqual({ ...layout, fieldTop: layout.fieldTop < 300 }, { verticalNav: 0, navbar: 0, list: 0, fieldTop: true },
        `${name}: the first field lies ${layout.fieldTop} px down`);
      // the page focuses the field once the modal has opened (and a lookup's box exists); the page
      // that opened the modal then has the frame focused
      await frame.waitForFunction((group) => $j(document.activeElement).closest('.form-group').is(group), group);
      assert.equal(await page.evaluate(() => document.activeElement === $j('.modal:visible iframe')[0]), true, name);
      assert.deepEqual(errors, [], name);
      await page.close();
    }
  } finally {
    await browser.close();
  }
});

test('in Chromium the pager of one panel pages that panel only', async () => {
  const browser = await launchBrowser();
  try {
    const { page, errors } = await browserPage(browser);
    // employee 2 handles 14 orders and approved all 29: two panels of two and three pages
    await page.goto(`${app.server.url}/employees_view.php?SelectedID=2`);
    const first = (panel) => page.evaluate((panel) => $j(`#${panel} .first-record`).text(), panel);
    await page.waitForFunction(() => $j('#panel_orders-employee .btn-next').length && $j('#panel_orders-approved_by .btn-next').length);
    assert.deepEqual([await first('panel_orders-employee'), await first('panel_orders-approved_by')], ['1', '1']);

    await page.click('#panel_orders-employee .btn-next');
    await page.waitForFunction(() => $j('#panel_orders-employee .first-record').text() === '11');
    assert.equal(await page.locator('#panel_orders-employee tbody tr').count(), 4);
    assert.equal(await first('panel_orders-approved_by'), '1');
    assert.equal(await page.evaluate(() => $j('#panel_orders-approved_by .btn-next').prop('disabled')), false);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('the owner\'s hook changes the configuration that every operation uses', async () => {
  const hooks = path.join(app.dir, 'hooks/__global.php');
  const original = fs.readFileSync(hooks, 'utf8');
  const stub = 'function child_records_config($childTable, $childLookupField, &$config) {';
  assert.ok(original.includes(stub));
  fs.writeFileSync(hooks, original.replace(stub, `${stub}\n\t\t$config['orders']['customer']['records-per-page'] = 5;\n\t\t$config['orders']['customer']['forced-where'] = '\`orders\`.\`freight\` > 50';\n\t\tunset($config['orders']['employee']);`));
  try {
    const r = await pc({ ChildTable: 'orders', ChildLookupField: 'customer', SelectedID: '1', SortBy: '0', SortDirection: 'asc' });
    assert.deepEqual(rowIds(r.text), rows('SELECT id FROM orders WHERE customer = 1 AND freight > 50 ORDER BY id LIMIT 5').map((x) => x[0]));
    assert.match(r.text, /of <span class="record-count locale-int">(\d+)<\/span>/);
    assert.equal(r.text.match(/record-count locale-int">(\d+)</)[1], rows('SELECT COUNT(*) FROM orders WHERE customer = 1 AND freight > 50')[0][0]);
    const tabs = await pc({ ParentTable: 'employees', SelectedID: '1', Operation: 'show-children' });
    assert.deepEqual([...tabs.text.matchAll(/id="(tab_[^"]+)"/g)].map((m) => m[1]), ['tab_orders-approved_by']);
  } finally {
    fs.writeFileSync(hooks, original);
  }
});

test('the controller and the panel templates raised no PHP warning in all of the above', async () => {
  const mine = app.server.output().split('\n').filter((l) => /PHP (Warning|Notice|Deprecated|Fatal)/.test(l) && /parent-children\.php|children-\w+(-printable)?\.php/.test(l));
  assert.deepEqual(mine, []);
});
