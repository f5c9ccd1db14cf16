// The page interface of the generated common.js: the page-menu entries and the column splits as
// tables in node, then, in headless Chromium on the generated example application served for real
// (PHP's server and MariaDB), modal windows and framed pages, records per page and the page menu,
// the table view's column chooser, column layouts, keyboard shortcuts, scrolling, themes, the
// lightbox, the small-screen layout and the back button of the installed app.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { launchBrowser, shareCookies, source, sql, tempFolder, requireEnvironment } from './support/app.mjs';
import { exampleProject, signIn } from './support/datalist-app.mjs';
import { loadCommonJsInNode } from './support/client-page.mjs';
import { installedApp } from './support/server-library.mjs';
import { intervalsRanAgain, pressKey, settled, submittedForms } from './support/page-probe.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

const iPhone = {
  viewport: { width: 375, height: 667 }, isMobile: true, hasTouch: true,
  userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1',
};
const desktop = { viewport: { width: 1280, height: 800 } };

// Every table of the example shares its detail view with its table view, where no records-per-page
// selector is drawn; the copy served here gives orders a detail-view page of its own.
function exampleWithOrdersDV(folder) {
  const text = fs.readFileSync(exampleProject, 'utf8');
  const start = text.indexOf('<table>\n    <name>orders</name>');
  assert.ok(start > 0, 'the example has the table orders');
  const at = text.indexOf('<separateDV>False</separateDV>', start);
  assert.ok(at > start && at < text.indexOf('</table>', start), 'orders shares its detail view');
  const file = path.join(folder, 'orders.vnx');
  fs.writeFileSync(file, text.slice(0, at) + '<separateDV>True</separateDV>' + text.slice(at + '<separateDV>False</separateDV>'.length));
  return file;
}

// Real pictures in the application's upload folder, for the employees' photos.
const photos = ['photo-1.png', 'photo-2.png', 'photo-3.png'];
const photoSources = ['app-icon-72.png', 'app-icon-96.png', 'dravona-icon.png'];

let app, work, commonJs;
const rows = (statement) => sql(statement, app.dbName);

before(async () => {
  work = tempFolder('dravona-page-ui-');
  app = await installedApp('orders', {
    projectFile: exampleWithOrdersDV(work.dir),
    prepare: (dir) => photos.forEach((p, i) => fs.copyFileSync(path.join(source, 'installation/files/resources/images', photoSources[i]), path.join(dir, 'images', p))),
  });
  assert.equal((await app.http.get('/lang.js.php')).status, 200); // membership and schema set up
  commonJs = fs.readFileSync(path.join(app.dir, 'common.js'), 'utf8');

  rows("INSERT INTO customers (id, company) VALUES (1, 'Alfa'), (2, 'Bravo'), (3, 'Charlie')");
  rows(`INSERT INTO employees (id, last_name, first_name, photo, notes) VALUES
    (1, 'Doe', 'Jane', '${photos[0]}', '<p>Ships <span style="background-color: rgb(255, 0, 0);">urgent</span> orders</p>'),
    (2, 'Roe', 'Rick', '${photos[1]}', ''), (3, 'Poe', 'Pat', '${photos[2]}', '')`);
  rows(`INSERT INTO categories (id, name, picture) VALUES (1, 'Tea', '${photos[2]}'), (2, 'Coffee', '${photos[0]}')`);
  rows("INSERT INTO products (id, name, category) VALUES (1, 'Green', 1), (2, 'Black', 2), (3, 'White', 1)");
  const orders = [];
  for (let i = 1; i <= 29; i++) orders.push(`(${i}, ${i <= 25 ? 1 : 2}, ${i % 2 ? 1 : 2}, '2024-01-01', ${i}.5)`);
  rows(`INSERT INTO orders (id, customer, employee, order_date, freight) VALUES ${orders.join(', ')}`);
});
after(async () => { await app?.close(); work?.remove(); });

// A page of the application in a browser of its own, signed in as the administrator (or with the
// session of `client`):
// run(page, context) with page.errors collecting the script errors; the browser is closed after.
async function inBrowser(contextOptions, run, client = app.http) {
  const browser = await launchBrowser(contextOptions);
  try {
    await shareCookies(client, browser.context);
    const page = browser.context.pages()[0] ?? await browser.context.newPage();
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(e.message));
    await run(page, browser.context);
  } finally {
    await browser.close();
  }
}

// Opens `address` of the application and waits until the start-up block of common.js has run and
// a detail-view form shows (it waits hidden while its lookups load).
async function open(page, address) {
  await page.goto(`${app.server.url}/${address}`);
  await ready(page);
}

// The page has run its start-up scripts, shows its detail views and has no request running (while
// a lookup loads, the save buttons show a spinner in place of their labels).
function ready(page) {
  return page.waitForFunction(() => window.$j && $j.isReady && window.Dravona && Dravona._handleLightboxCalled
    && $j('[id$="_dv_container"]').filter(function () { return !$j(this).is(':visible'); }).length === 0
    && $j.active === 0);
}

// ---- node: the generated file and its pure helpers ---------------------------------------------

const nodeLibrary = () => loadCommonJsInNode(commonJs);

test('common.js passes node --check', () => {
  execFileSync('node', ['--check', path.join(app.dir, 'common.js')]);
});

// "a-b" for the entries a, a+1, .. b shown as their page numbers; "..n" for a gap entry of value n
function menuOf(entries) {
  const parts = [];
  for (const e of entries) {
    if (e.text === ' ... ') { parts.push(`..${e.value}`); continue; }
    assert.equal(e.text, String(e.value + 1));
    const last = parts.at(-1);
    if (last && !last.startsWith('..') && Number(last.split('-').pop()) === e.value) parts[parts.length - 1] = `${last.split('-')[0]}-${e.value + 1}`;
    else parts.push(`${e.value + 1}-${e.value + 1}`);
  }
  return parts.join(' ');
}

test('the page menu: every page for a short table, blocks with gap entries for a long one', () => {
  const D = nodeLibrary();
  const cases = [
    // [last page index, current page index, lump, menu, selected text]
    [400, 200, 50, '1-50 ..174 176-226 ..349 351-401', '201'], // the worked example: 154 entries
    [150, 0, 50, '1-151', '1'],
    [151, 0, 50, '1-50 ..100 102-152', '1'],
    [400, 10, 50, '1-50 ..349 351-401', '11'],
    [400, 40, 50, '1-66 ..349 351-401', '41'],
    [400, 380, 50, '1-50 ..349 351-401', '381'],
    [400, 70, 50, '1-96 ..349 351-401', '71'], // the window joins the first block
    [400, 355, 50, '1-50 ..329 331-401', '356'],
    [5, 2, 50, '1-6', '3'],
    [0, 0, 50, '1-1', '1'],
    [9, 20, 3, '1-10', null], // a current page beyond the last selects nothing
  ];
  for (const [lastPage, current, lump, menu, selected] of cases) {
    const entries = D._pagesMenuEntries(lastPage, current, lump);
    const label = `last ${lastPage}, current ${current}, lump ${lump}`;
    assert.equal(menuOf(entries), menu, label);
    const chosen = entries.filter((e) => e.selected);
    assert.deepEqual(Array.from(chosen, (e) => e.text), selected === null ? [] : [selected], label);
  }
  assert.equal(D._pagesMenuEntries(400, 200, 50).length, 154);
});

test('the column splits: rows per column for one, two and three columns', () => {
  const D = nodeLibrary();
  const cases = [
    [7, 1, [7]], [0, 2, [0, 0]], [1, 2, [1, 0]], [3, 2, [2, 1]], [5, 2, [3, 2]], [6, 2, [3, 3]], [11, 2, [6, 5]],
    [3, 3, [1, 1, 1]], [4, 3, [2, 2, 0]], [5, 3, [2, 2, 1]], [7, 3, [3, 3, 1]], [10, 3, [4, 4, 2]], [11, 3, [4, 4, 3]], [2, 3, [1, 1, 0]],
  ];
  for (const [n, columns, expected] of cases) assert.deepEqual([...D._rowsPerColumn(n, columns)], expected, `${n} rows in ${columns}`);
});

// ---- Chromium on the application --------------------------------------------------------------

// The state of the page's first modal window (Bootstrap or in-page) and of the main container.
const modalState = (page) => page.evaluate(() => {
  const modal = $j('.modal, .inpage-modal').first();
  return {
    mode: modal.hasClass('inpage-modal') ? 'inpage' : modal.hasClass('modal') ? 'bootstrap' : 'none',
    visible: modal.is(':visible'),
    container: $j('.container').first().is(':visible'),
  };
});

// Opens the "add new" child modal of customer 2's orders; returns the framed page once its form is ready.
async function openNewOrderModal(page) {
  await page.waitForSelector('#panel_orders-customer a.btn-success', { state: 'visible' });
  await page.click('#panel_orders-customer a.btn-success');
  const frame = await (await page.waitForFunction(() => $j('.modal:visible iframe, .inpage-modal:visible iframe')[0])).asElement().contentFrame();
  // the form shows once its lookups have loaded
  await frame.waitForFunction(() => window.$j && $j.isReady && window.Dravona && Dravona._handleLightboxCalled && $j('#insert').length && $j('#orders_dv_container').is(':visible'));
  return frame;
}

test('the "add new" child modal: a Bootstrap modal filling the desktop window, an in-page modal on an iPhone', async () => {
  for (const [device, options, mode] of [['desktop', desktop, 'bootstrap'], ['iPhone', iPhone, 'inpage']]) {
    await inBrowser(options, async (page) => {
      await open(page, 'customers_view.php?SelectedID=2');
      const frame = await openNewOrderModal(page);
      assert.match(frame.url(), /orders_view\.php\?filterer_customer=2&addNew_x=1&Embedded=1&AutoClose=1$/);
      await page.waitForFunction(() => $j('.modal:visible, .inpage-modal:visible').length === 1);
      assert.deepEqual(await modalState(page), { mode, visible: true, container: false }, device);
      // the modal is sized once it has been shown (after its opening transition): its body then has a height
      await page.waitForFunction(() => $j('.modal:visible .modal-body, .inpage-modal:visible .inpage-modal-body')[0]?.style.height);

      const shape = await page.evaluate(() => {
        const m = $j('.modal:visible, .inpage-modal:visible').first(), inpage = m.hasClass('inpage-modal'), p = inpage ? '.inpage-modal-' : '.modal-';
        const body = m.find(p + 'body'), dialog = m.find(p + 'dialog');
        const margin = parseFloat(dialog.css('margin-top'));
        const chrome = (m.find(p + 'header').outerHeight() || 0) + (m.find(p + 'footer').outerHeight() || 0);
        return {
          order: m.find(p + 'content').children().map(function () { return this.className.split(' ')[0]; }).get(),
          frame: body.children('iframe').length,
          bodyHeight: Math.round(body.outerHeight()), expectedHeight: Math.round(window.innerHeight - chrome - 2 * margin - 6),
          dialogWidth: Math.round(dialog.outerWidth()), expectedWidth: Math.round(m.width() - 2 * margin),
          frameHeight: Math.round(body.children('iframe').outerHeight()), dismiss: m.find(inpage ? '.inpage-modal-dismiss' : '.modal-header .close').length,
        };
      });
      assert.equal(shape.frame, 1, device);
      assert.equal(shape.bodyHeight, shape.expectedHeight, device);
      assert.equal(shape.dialogWidth, shape.expectedWidth, device);
      assert.equal(shape.dismiss, 1, device);
      // no footer buttons: a header with the title and its close control, and the body
      assert.deepEqual(shape.order, mode === 'bootstrap' ? ['modal-header', 'modal-body'] : ['inpage-modal-header', 'inpage-modal-body'], device);

      // untouched, it closes without a question and the page shows again
      await page.click(mode === 'bootstrap' ? '.modal-header .close' : '.inpage-modal-dismiss');
      await page.waitForFunction(() => !$j('.modal:visible, .inpage-modal:visible').length && !$j('.modal-backdrop').length);
      assert.deepEqual(await modalState(page), { mode, visible: false, container: true }, device);
      assert.deepEqual(page.errors, [], device);
    });
  }
});

test('a framed page closes its parent modal with its Back button, and after a change the modal asks before closing', async () => {
  for (const [device, options, closeControl] of [['desktop', desktop, '.modal-header .close'], ['iPhone', iPhone, '.inpage-modal-dismiss']]) {
    await inBrowser(options, async (page) => {
      const dialogs = [];
      page.on('dialog', (d) => { dialogs.push(d.message()); d[page.answer ? 'accept' : 'dismiss'](); });
      await open(page, 'customers_view.php?SelectedID=2');
      let frame = await openNewOrderModal(page);
      let navigations = 0;
      page.on('framenavigated', (f) => { if (f === frame) navigations += 1; });
      assert.equal(await frame.evaluate(() => Dravona.ImInsideModal()), true, device);
      assert.equal(await page.evaluate(() => Dravona.ImInsideModal()), true, `${device}: an unframed page looks at its own modals`);

      await frame.fill('#freight', '12.5');
      await frame.press('#freight', 'Tab');
      await frame.waitForFunction(() => Dravona.getParentModal().data('unsaved_changes') === true);
      page.answer = false;
      await page.click(closeControl);
      // the page runs on once the question is answered; whatever closing would have begun has ended
      await settled(page);
      assert.equal(dialogs.length, 1, device);
      assert.equal((await modalState(page)).visible, true, `${device}: declined, the modal stays`);
      assert.equal(await frame.inputValue('#freight'), '12.5', `${device}: the framed form keeps its change (${navigations} loads of the frame since)`);

      page.answer = true;
      await page.click(closeControl);
      await page.waitForFunction(() => !$j('.modal:visible, .inpage-modal:visible').length && !$j('.modal-backdrop').length);
      assert.deepEqual(dialogs, Array(2).fill('You made changes to this record without saving. Do you want to discard these changes?'), device);
      assert.equal((await modalState(page)).container, true, device);

      // untouched, the framed page's Back closes the modal without a question
      frame = await openNewOrderModal(page);
      assert.equal(await frame.isVisible('#deselect'), true, device);
      await frame.click('#deselect');
      await page.waitForFunction(() => !$j('.modal:visible, .inpage-modal:visible').length && !$j('.modal-backdrop').length);
      assert.equal(dialogs.length, 2, device);
      assert.equal(rows('SELECT COUNT(*) FROM orders')[0][0], '29', `${device}: nothing saved`);
      assert.deepEqual(page.errors, [], device);
    });
  }
});

// The table view of orders as it stands: the selector, the records shown, the page menu.
const ordersTable = (page) => page.evaluate(() => ({
  view: $j('#current_view').val(),
  options: $j('#records-per-page-selector option').map(function () { return this.value; }).get().join(),
  chosen: $j('#records-per-page-selector').val(), label: $j('.record-count-info label').first().text().trim(),
  inEffect: $j('[name=RecordsPerPage]').val(), rows: $j('table tbody tr[data-id]').length,
  count: $j('.record-count-info').first().contents().filter(function () { return this.nodeType === 3 || !$j(this).is('div'); }).text().replace(/\s+/g, ' ').trim(),
  menu: $j('#orders_pagesMenu option').map(function () { return this.text; }).get().join(),
}));

// The fields of a posted form, url-encoded or multipart.
function formFields(request) {
  const body = request.postData() ?? '';
  if (!/^multipart\//.test(request.headers()['content-type'] ?? '')) return Object.fromEntries(new URLSearchParams(body));
  return Object.fromEntries([...body.matchAll(/Content-Disposition: form-data; name="([^"]*)"\r\n\r\n([^\r]*)\r\n/g)].map((m) => [m[1], m[2]]));
}

// The documents that the page loads from now on: "GET /orders_view.php" or "POST ... RecordsPerPage=n";
// the fields of each in `forms`.
function documentRequests(page) {
  const seen = [], forms = [];
  page.on('request', (r) => {
    if (r.resourceType() !== 'document' || r.frame() !== page.mainFrame()) return;
    const form = formFields(r);
    seen.push(`${r.method()} ${new URL(r.url()).pathname}${r.method() === 'POST' ? ` RecordsPerPage=${form.RecordsPerPage}` : ''}`);
    forms.push(form);
  });
  return { seen, forms, clear: () => { seen.length = 0; forms.length = 0; } };
}

test('records per page: the choice is kept, applied when the table opens, and carried by the links to the table', async () => {
  await inBrowser(desktop, async (page) => {
    const { seen: requests, forms, clear } = documentRequests(page);
    await open(page, 'orders_view.php?record-deleted-ok=1&foo=2');
    assert.deepEqual(await ordersTable(page), {
      view: 'TV', options: '5,10,20,30,40,50,100,200', chosen: '10', label: 'Records per page', inEffect: '10', rows: 10,
      count: 'Records 1 to 10 of 29', menu: '1,2,3',
    });
    assert.equal(await page.evaluate(() => Dravona.storedRecordsPerPage()), null);

    // a change stores the choice and shows the first page again, keeping the status parameters of the address
    await Promise.all([page.waitForNavigation(), page.selectOption('#records-per-page-selector', '5')]);
    await ready(page);
    assert.deepEqual(await ordersTable(page), {
      view: 'TV', options: '5,10,20,30,40,50,100,200', chosen: '5', label: 'Records per page', inEffect: '5', rows: 5,
      count: 'Records 1 to 5 of 29', menu: '1,2,3,4,5,6',
    });
    assert.deepEqual(requests, ['GET /orders_view.php', 'POST /orders_view.php RecordsPerPage=5']);
    assert.equal(forms[1]['record-deleted-ok'], '1');
    assert.equal(forms[1].FirstRecord, '1');
    assert.equal(forms[1].foo, undefined, 'only the status parameters travel');
    assert.equal(await page.evaluate(() => Dravona.storedRecordsPerPage()), '5');

    // the page menu opens the chosen page
    await Promise.all([page.waitForNavigation(), page.selectOption('#orders_pagesMenu', { label: '3' })]);
    await ready(page);
    assert.equal((await ordersTable(page)).count, 'Records 11 to 15 of 29');
    // a menu prepared again is built anew and submits once; a gap entry opens the page before the block that follows it
    clear();
    assert.equal(await page.evaluate(() => {
      Dravona.preparePagesMenu(5, 'orders_pagesMenu', 400, 200, 50);
      Dravona.preparePagesMenu(5, 'orders_pagesMenu', 400, 200, 50);
      return $j('#orders_pagesMenu option').length + ' ' + $j('#orders_pagesMenu').val();
    }), '154 200');
    await Promise.all([page.waitForNavigation(), page.selectOption('#orders_pagesMenu', '174')]);
    await ready(page);
    assert.deepEqual(requests, ['POST /orders_view.php RecordsPerPage=5']);
    assert.deepEqual([forms[0].FirstRecord, forms[0].NoDV], ['871', '1']);

    // links to the orders table, on another table's page, carry the choice; the server applies it at once
    await open(page, 'customers_view.php');
    const links = await page.evaluate(() => $j('a[href*="_view.php"]').map(function () { return this.getAttribute('href'); }).get());
    const toOrders = links.filter((l) => /\/orders_view\.php/.test(l));
    assert.ok(toOrders.length >= 2, links.join(' '));
    for (const link of toOrders) assert.match(link, new RegExp(`^${app.server.url}/orders_view\\.php\\?(.*&)?RecordsPerPage=5(&|$)`));
    assert.ok(links.filter((l) => /^(customers|order_details)_view\.php/.test(l)).every((l) => !l.includes('RecordsPerPage')), 'links to other tables stay');
    // links that scripts add later: the parameter is set again, not added twice; a table whose name ends in "orders" is another table
    const added = await page.evaluate(() => {
      $j('.main-content').append('<a id="sub" href="/sub/orders_view.php?RecordsPerPage=9&amp;y=2">x</a><a id="longer" href="customer_orders_view.php">y</a>');
      Dravona.appendRecordsPerPageToTableLinks();
      return [$j('#sub').attr('href'), $j('#longer').attr('href')];
    });
    assert.deepEqual(added, [`${app.server.url}/sub/orders_view.php?RecordsPerPage=5&y=2`, 'customer_orders_view.php']);
    clear();
    await page.goto(toOrders[0]);
    await ready(page);
    // the start-up block (done once the page is ready) would have sent the form again by now
    assert.deepEqual(await submittedForms(page), []);
    assert.deepEqual(requests, ['GET /orders_view.php']);
    assert.equal((await ordersTable(page)).rows, 5);

    // opened without it, the table is shown again with the stored choice
    clear();
    await page.goto(`${app.server.url}/orders_view.php`);
    await page.waitForFunction(() => window.Dravona && Dravona._handleLightboxCalled && $j('[name=RecordsPerPage]').val() === '5');
    assert.deepEqual(requests, ['GET /orders_view.php', 'POST /orders_view.php RecordsPerPage=5']);
    assert.equal((await ordersTable(page)).count, 'Records 1 to 5 of 29');

    // beside a detail view (customers share their page with it) there is no selector
    await open(page, 'customers_view.php?SelectedID=1');
    assert.deepEqual(await page.evaluate(() => [$j('#current_view').val(), $j('#records-per-page-selector').length]), ['TVDV', 0]);
    assert.deepEqual(page.errors, []);
  });
});

// The orders columns of the table view that are hidden (every cell of the column) or hidden in part,
// the chooser's unchecked columns, and the shown count of records.
const chosenColumns = (page) => page.evaluate(() => {
  const classes = $j('.table_view th').map(function () { return String(this.className || '').split(/\s+/)[0]; }).get().filter((c) => /^orders-/.test(c));
  return {
    hidden: classes.filter((c) => $j(`.${c}:visible`).length === 0).join(),
    partly: classes.filter((c) => $j(`.${c}:visible`).length > 0 && $j(`.${c}:hidden`).length > 0).join(),
    unchecked: $j('#toggle-columns input[type=checkbox]:not(:checked)').map(function () { return $j(this).attr('data-col'); }).get().join(),
    count: $j('.record-count-info').first().contents().filter(function () { return this.nodeType === 3 || !$j(this).is('div'); }).text().replace(/\s+/g, ' ').trim(),
  };
});

test('the column chooser: hidden columns stay hidden on another page, sorted and in the print view; show-all and invert act on every column', async () => {
  await inBrowser(desktop, async (page) => {
    await open(page, 'orders_view.php');
    const columns = await page.$$eval('#toggle-columns input[type=checkbox]', (boxes) => boxes.map((b) => b.dataset.col));
    assert.ok(columns.includes('orders-customer') && columns.includes('orders-approved_by') && columns.length >= 5, columns.join());
    await page.click('.tv-toggle');
    await page.waitForSelector('#toggle-columns-container.in');
    for (const column of ['orders-customer', 'orders-approved_by']) await page.click(`#toggle-columns input[data-col="${column}"]`);
    const chosen = { hidden: 'orders-customer,orders-approved_by', partly: '', unchecked: 'orders-customer,orders-approved_by' };
    assert.deepEqual(await chosenColumns(page), { ...chosen, count: 'Records 1 to 10 of 29' });

    // the next page, a sort by a column and the print view draw the table anew, with the choice applied
    await Promise.all([page.waitForNavigation(), page.selectOption('#orders_pagesMenu', { label: '2' })]);
    await ready(page);
    assert.deepEqual(await chosenColumns(page), { ...chosen, count: 'Records 11 to 20 of 29' });
    for (const direction of ['asc', 'desc']) {
      await Promise.all([page.waitForNavigation(), page.click('.table_view th.orders-freight a')]);
      await ready(page);
      assert.equal(await page.$eval('[name=SortDirection]', (i) => i.value), direction);
    }
    // the sort keeps the page the table was on
    assert.deepEqual(await chosenColumns(page), { ...chosen, count: 'Records 11 to 20 of 29' });
    assert.equal(await page.$eval('.table_view tbody tr[data-id]', (r) => r.dataset.id), '19', 'the eleventh highest freight first');
    await page.goto(`${app.server.url}/orders_view.php?Print_x=1`);
    await page.waitForFunction(() => window.$j && $j.isReady && $j('#toggle-columns input[type=checkbox]').length > 0);
    assert.deepEqual((await chosenColumns(page)).hidden, chosen.hidden);

    // show-all brings every column back and stores it; invert swaps each column
    await open(page, 'orders_view.php');
    await page.click('.tv-toggle');
    await page.waitForSelector('#toggle-columns-container.in');
    await page.click('#show-all-columns');
    assert.deepEqual(await chosenColumns(page), { hidden: '', partly: '', unchecked: '', count: 'Records 1 to 10 of 29' });
    await page.click('#toggle-columns input[data-col="orders-freight"]');
    await page.click('#toggle-columns-checks');
    const allBut = columns.filter((c) => c !== 'orders-freight');
    assert.deepEqual(await chosenColumns(page), {
      hidden: allBut.filter((c) => c.startsWith('orders-')).join(), partly: '', unchecked: allBut.join(), count: 'Records 1 to 10 of 29',
    });
    await open(page, 'orders_view.php');
    assert.equal((await chosenColumns(page)).unchecked, allBut.join(), 'the choice is stored');
    assert.deepEqual(page.errors, []);
  });
});

// The rows of every column fieldset of the detail view (by their field classes), the toolbar's
// shown links and the stored layout.
const layoutOf = (page) => page.evaluate(() => ({
  columns: $j('fieldset.form-horizontal').map(function () { return $j(this).children('div').length; }).get(),
  order: $j('fieldset.form-horizontal > div').map(function () { return this.className.replace(/^.*\borders-(\w+).*$/, '$1'); }).get().join(),
  classes: $j('fieldset.form-horizontal').map(function () { return this.className; }).get().join('|'),
  links: $j('.detail_view-layout a:visible').map(function () { return this.className.replace('switch-to-', '').replace('-column-layout', ''); }).get().join(),
  stored: Dravona.storedLayout(),
}));

test('detail-view columns: chosen on the toolbar, kept across a reload, applied by the window width', async () => {
  await inBrowser({ viewport: { width: 1600, height: 900 } }, async (page) => {
    await open(page, 'orders_view.php?SelectedID=1');
    const one = await layoutOf(page);
    const n = one.columns[0];
    assert.ok(n >= 7, `${n} rows`);
    assert.deepEqual(one, { columns: [n], order: one.order, classes: 'form-horizontal', links: 'single,double,triple', stored: null });
    assert.equal(await page.evaluate(() => [$j('#current_view').val(), $j('.detail_view-layout').hasClass('hidden-print'), $j('.detail_view-layout').next().is('fieldset.form-horizontal')].join()), 'DV,true,true');
    assert.deepEqual(await page.evaluate(() => $j('.detail_view-layout img').map(function () { return this.naturalWidth > 0; }).get()), [true, true, true], 'the pictures load');

    const third = Math.ceil(n / 3), half = Math.ceil(n / 2);
    await page.click('.switch-to-triple-column-layout');
    const triple = await layoutOf(page);
    assert.deepEqual(triple, {
      columns: [third, third, n - 2 * third], order: one.order, classes: Array(3).fill('form-horizontal triple-column-layout').join('|'),
      links: 'single,double,triple', stored: 'triple-column-layout',
    });
    // side by side
    const lefts = await page.evaluate(() => $j('fieldset.form-horizontal').map(function () { return Math.round(this.getBoundingClientRect().left); }).get());
    assert.ok(lefts[0] < lefts[1] && lefts[1] < lefts[2], lefts.join());
    await page.click('.switch-to-double-column-layout');
    assert.deepEqual((await layoutOf(page)).columns, [half, n - half]);
    assert.equal((await layoutOf(page)).order, one.order);

    // kept across a reload in a window wide enough; a narrower one shows one column and keeps the choice
    const reloadAt = async (width) => {
      await page.setViewportSize({ width, height: 900 });
      await page.reload();
      await ready(page);
      return layoutOf(page);
    };
    await page.click('.switch-to-triple-column-layout');
    assert.deepEqual((await reloadAt(1600)).columns, [third, third, n - 2 * third]);
    assert.deepEqual(await reloadAt(1549), { columns: [n], order: one.order, classes: 'form-horizontal', links: 'single,double', stored: 'triple-column-layout' });
    await page.click('.switch-to-double-column-layout');
    assert.deepEqual((await reloadAt(900)).columns, [half, n - half]);
    assert.deepEqual(await reloadAt(899), { columns: [n], order: one.order, classes: 'form-horizontal', links: '', stored: 'double-column-layout' });
    await page.setViewportSize({ width: 1600, height: 900 });

    // the detail view that shares the page with the table view keeps a choice of its own
    await open(page, 'customers_view.php?SelectedID=1');
    assert.deepEqual(await page.evaluate(() => [$j('#current_view').val(), $j('fieldset.form-horizontal').length]), ['TVDV', 1]);
    await page.click('.switch-to-triple-column-layout');
    assert.deepEqual(await page.evaluate(() => [Dravona.localStorage.getItem('customers.TVDV.layout'), Dravona.localStorage.getItem('orders.DV.layout')]),
      ['triple-column-layout', 'double-column-layout']);

    // no toolbar on a table view without a detail view
    await open(page, 'orders_view.php');
    assert.equal(await page.evaluate(() => $j('.detail_view-layout').length), 0);
    assert.deepEqual(page.errors, []);
  });
});

// The open shortcut list: its title, button and rows (the keys of each row, and its description).
const shortcutList = (page) => page.evaluate(() => {
  const modal = $j('.modal:visible').last();
  return {
    title: modal.find('.modal-title span').text(), titleClass: modal.find('.modal-title span').attr('class'),
    icon: modal.find('.modal-title img').attr('src'),
    button: modal.find('.modal-title button').text().trim() + ' ' + modal.find('.modal-title button').attr('class'),
    rows: modal.find('.shortcut-keys').map(function () {
      const row = $j(this);
      return row.children('kbd').map(function () { return this.textContent; }).get().join(' ') + ' : ' + row.find('.hspacer-lg').text();
    }).get(),
    markup: modal.find('.shortcut-keys .hspacer-lg *').length,
  };
});

test('keyboard shortcuts: off by default with F1 only, the list with its texts, and all keys once enabled', async () => {
  await inBrowser(desktop, async (page) => {
    await open(page, 'orders_view.php');
    assert.match(await page.getAttribute('nav .help-shortcuts-launcher img', 'src'), /(^|\/)resources\/images\/keyboard-disabled\.png$/);
    // off: Alt+N (add new) does nothing, F1 opens the list
    await pressKey(page, 'Alt+n');
    await settled(page);
    assert.deepEqual(await submittedForms(page), []);
    assert.equal(new URL(page.url()).search, '');
    assert.equal(await page.evaluate(() => Dravona.modalOpen()), false);
    await page.keyboard.press('F1');
    await page.waitForSelector('.modal .shortcut-keys', { state: 'visible' });
    const off = await shortcutList(page);
    assert.deepEqual(off, {
      title: 'Keyboard shortcuts are disabled', titleClass: 'text-danger', icon: 'resources/images/keyboard-disabled.png',
      button: 'Enable hspacer-lg btn btn-lg btn-success enable-shortcuts',
      // the entries whose targets this page holds, described by their texts or by the text of the target
      rows: [
        'F1 : Keyboard shortcuts', 'Alt N : Add New', 'Alt F : Quick Search', 'Alt R : Show All', 'Alt C : CSV',
        'Alt Shift P : Print Preview', 'Alt Shift F : Filter', 'Alt H : Homepage', '← → : Previous or next page',
      ],
      markup: 0,
    });
    // the list does not open over another modal
    await page.evaluate(() => Dravona.showKeyboardShortcuts());
    assert.equal(await page.evaluate(() => $j('.modal').length), 1);

    // enabled: stored, the launcher's icon changes, and the list opens again with the new state
    await page.click('.modal .enable-shortcuts');
    await page.waitForFunction(() => $j('.modal:visible .disable-shortcuts').length === 1);
    const on = await shortcutList(page);
    assert.deepEqual([on.title, on.titleClass, on.button, on.icon], [
      'Keyboard shortcuts are enabled', 'text-success', 'Disable hspacer-lg btn btn-lg btn-default disable-shortcuts', 'resources/images/keyboard.png',
    ]);
    assert.deepEqual(on.rows, off.rows);
    assert.match(await page.getAttribute('nav .help-shortcuts-launcher img', 'src'), /(^|\/)resources\/images\/keyboard\.png$/);
    assert.equal(await page.evaluate(() => Dravona.localStorage.getItem('shortcutKeysEnabled')), true);
    await page.click('.modal:visible .modal-header .close');
    await page.waitForFunction(() => !Dravona.modalOpen());

    // → opens the next page of the table; in a text box the person clicked the arrows move the cursor and page nothing
    const firstPage = await ordersTable(page);
    await Promise.all([page.waitForNavigation(), page.keyboard.press('ArrowRight')]);
    await ready(page);
    assert.match((await ordersTable(page)).count, new RegExp(`^Records ${firstPage.rows + 1} to `));
    await page.click('#SearchString');
    await pressKey(page, 'ArrowRight');
    await settled(page);
    assert.deepEqual(await submittedForms(page), []);
    // out of the box, ← opens the previous page again
    await page.evaluate(() => document.activeElement.blur());
    await Promise.all([page.waitForNavigation(), page.keyboard.press('ArrowLeft')]);
    await ready(page);
    assert.match((await ordersTable(page)).count, /^Records 1 to /);

    // every key acts now, also while the focus is in a text box: Alt+F focuses the quick search, Alt+N adds a new order
    await page.keyboard.press('Alt+f');
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'SearchString');
    await page.keyboard.type('ab');
    assert.equal(await page.evaluate(() => Dravona.inputHasFocus()), 2);
    await Promise.all([page.waitForNavigation(), page.keyboard.press('Alt+n')]);
    await ready(page);
    assert.deepEqual(await page.evaluate(() => [$j('#current_view').val(), $j('#insert').length, $j('#update').length]), ['DV', 1, 0]);

    // the setting lasts across pages; the launcher in the profile menu opens the list too, and switches it off
    await open(page, 'orders_view.php');
    assert.match(await page.getAttribute('nav .help-shortcuts-launcher img', 'src'), /\/keyboard\.png$/);
    await page.click('nav .profile-menu-icon');
    await page.click('nav .help-shortcuts-launcher');
    await page.click('.modal .disable-shortcuts');
    await page.waitForFunction(() => $j('.modal:visible .enable-shortcuts').length === 1);
    assert.equal(await page.evaluate(() => Dravona.localStorage.getItem('shortcutKeysEnabled')), false);
    await page.click('.modal:visible .modal-header .close');
    await page.waitForFunction(() => !Dravona.modalOpen());
    await pressKey(page, 'Alt+n');
    await settled(page);
    assert.deepEqual(await submittedForms(page), []);
    assert.equal(await page.evaluate(() => $j('#current_view').val()), 'TV');
    assert.deepEqual(page.errors, []);
  });
});

test('texts placed into the shortcut list and the profile menu are shown as text, never read as markup', async () => {
  // an owner's translation that shows markup as text, and an owner's script that adds a profile-menu item
  const language = path.join(app.dir, 'defaultLang.php'), hook = path.join(app.dir, 'hooks/footer-extras.php');
  const originals = [language, hook].map((f) => fs.readFileSync(f, 'utf8'));
  const shown = 'Add <img src=x onerror="window.pwned=1"> order';
  fs.writeFileSync(language, originals[0].replace("'Add New' => 'Add New',", `'Add New' => 'Add &lt;img src=x onerror="window.pwned=1"&gt; order',`));
  fs.writeFileSync(hook, `${originals[1]}\n<script>$j(function() {
    Dravona.addToProfileMenu('--');
    Dravona.addToProfileMenu({ href: 'reports.php', text: ' <img src=x onerror="window.pwned=2"> Sales <b>report</b> ', icon: 'stats', target: '_blank' });
  });</script>\n`);
  try {
    await inBrowser(desktop, async (page) => {
      await open(page, 'orders_view.php');
      assert.equal((await page.textContent('#addNew')).trim(), shown);
      await page.keyboard.press('F1');
      await page.waitForSelector('.modal .shortcut-keys', { state: 'visible' });
      const list = await shortcutList(page);
      assert.ok(list.rows.includes(`Alt N : ${shown}`.slice(0, 'Alt N : '.length + 30)), list.rows.join('\n'));
      assert.equal(list.markup, 0);

      const menu = await page.evaluate(() => $j('.profile-menu > li').slice(-2).map(function () { return this.outerHTML; }).get());
      assert.deepEqual(menu, [
        '<li class="divider"></li>',
        '<li><a href="reports.php" target="_blank"><i class="glyphicon glyphicon-stats rspacer-md"></i>&lt;img src=x onerror="window.pwned=2"&gt; Sales &lt;b&gt;report&lt;/b&gt;</a></li>',
      ]);
      await settled(page);
      assert.equal(await page.evaluate(() => window.pwned), undefined);
      assert.deepEqual(page.errors, []);
    });
  } finally {
    fs.writeFileSync(language, originals[0]);
    fs.writeFileSync(hook, originals[1]);
  }
});

test('scrolling helpers put the element a quarter of the window below the top, and leave the page where nothing is shown', async () => {
  await inBrowser({ viewport: { width: 1000, height: 600 } }, async (page) => {
    await open(page, 'orders_view.php?SelectedID=1');
    const r = await page.evaluate(() => {
      // the page is made wider than the window, so that a sideways scroll shows, and given room
      // below, so that the field can reach its place whatever the panels under it hold by now
      document.body.style.minWidth = '2500px';
      document.body.style.paddingBottom = '2000px';
      const h = $j(window).height(), max = document.documentElement.scrollHeight - window.innerHeight;
      const top = (elm) => { let y = 0; for (let e = elm; e; e = e.offsetParent) y += e.offsetTop; return y; };
      const expected = (elm, shift = 0) => [0, Math.round(Math.min(Math.max(top(elm) + shift - h / 4, 0), max))];
      const at = (call) => { window.scrollTo(400, 50); call(); return [Math.round(window.scrollX), Math.round(window.scrollY)]; };
      const freight = document.getElementById('freight'), lookup = $j('#customer');
      const hidden = $j('[id]').filter(function () { return $j(this).parent().is(':hidden') && this.offsetParent === null; }).first();
      return {
        h, max, freightAt: top(freight), lookupHidden: lookup.is(':hidden'), hiddenId: hidden.attr('id'),
        got: [
          at(() => Dravona.scrollTo('freight')),
          at(() => Dravona.scrollToDOMElement(freight, -100)),
          at(() => Dravona.scrollTo('freight', true)),
          at(() => Dravona.scrollTo('customer')),
          at(() => Dravona.scrollTo(hidden.attr('id'))),
          at(() => Dravona.scrollTo('nothing-of-that-id')),
          at(() => Dravona.scrollToDOMElement(null)),
        ],
        expected: [
          expected(freight), expected(freight, -100), expected(freight), expected(lookup.parent()[0]),
          [400, 50], [400, 50], [400, 50],
        ],
        rect: (() => { Dravona.scrollTo('freight'); return Math.round(freight.getBoundingClientRect().top); })(),
      };
    });
    assert.ok(r.freightAt - r.h / 4 > 100 && r.freightAt - r.h / 4 < r.max, `the field sits low enough (${r.freightAt} of ${r.max + r.h})`);
    assert.ok(Math.abs(r.rect - r.h / 4) <= 1, `the field's top at ${r.rect} in a window ${r.h} high`); // offsets are whole pixels
    assert.equal(r.lookupHidden, true, 'the lookup shows as a drop-down widget');
    assert.ok(r.hiddenId, 'an element in a part of the page that is not shown');
    assert.deepEqual(r.got, r.expected);
    assert.deepEqual(page.errors, []);
  });
});

test('the dark-theme test follows the member\'s theme, and rich text shows its background colours again', async () => {
  const setTheme = (theme) => rows(`UPDATE membership_users SET data = JSON_SET(IF(JSON_VALID(data), data, '{}'), '$.theme', '${theme}') WHERE memberID = 'admin'`);
  try {
    await inBrowser(desktop, async (page) => {
      const themeOf = () => page.evaluate(() => [$j('.users-area').attr('class').match(/theme-\w+/)[0], Dravona.darkTheme(), Dravona.lightTheme()]);
      await open(page, 'employees_view.php');
      assert.deepEqual(await themeOf(), ['theme-paper', false, true]);

      // the notes of employee 1 hold a background colour, which the server keeps in data attributes
      await page.waitForFunction(() => $j('.nicedit-bg.nicedit-bg-applied').length > 0);
      const coloured = await page.evaluate(() => $j('.nicedit-bg').map(function () {
        return [this.textContent, this.style.backgroundColor, getComputedStyle(this).backgroundColor].join(' | ');
      }).get());
      assert.deepEqual(coloured, ['urgent | rgb(255, 0, 0) | rgb(255, 0, 0)']);

      for (const [theme, dark] of [['darkly', true], ['superhero', true], ['cyborg', true], ['slate', true], ['united', false]]) {
        setTheme(theme);
        await open(page, 'employees_view.php');
        assert.deepEqual(await themeOf(), [`theme-${theme}`, dark, !dark], theme);
      }
      setTheme('darkly');
      await open(page, 'employees_view.php');
      assert.deepEqual(await page.evaluate(() => { Dravona.darkThemes = []; return [Dravona.darkTheme(), Dravona.lightTheme()]; }), [false, true]);
      assert.deepEqual(page.errors, []);
    });
  } finally {
    setTheme('paper');
  }
});

// The open lightbox: its title, slides (picture names, "*" for the active one) and indicators.
const lightboxOf = (page) => page.evaluate(() => {
  const modal = $j('.modal:visible').last(), name = (src) => src.replace(/^.*\/([^/]*)$/, '$1');
  return {
    title: modal.find('.modal-title').length ? modal.find('.modal-title').text().trim() : null,
    single: modal.find('.lightbox-image img').map(function () { return name(this.getAttribute('src')); }).get().join(),
    slides: modal.find('.carousel-inner .item').map(function () { return name($j(this).find('img').attr('src')) + ($j(this).hasClass('active') ? '*' : ''); }).get().join(),
    indicators: modal.find('.carousel-indicators li').map(function () { return $j(this).data('slide-to') + ($j(this).hasClass('active') ? '*' : ''); }).get().join(),
    targets: modal.find('[data-target], .carousel-control').map(function () { return ($j(this).attr('data-target') || $j(this).attr('href')) === '#' + modal.find('.carousel').attr('id'); }).get().every(Boolean),
    controls: modal.find('.left.carousel-control[data-slide=prev], .right.carousel-control[data-slide=next]').length,
    loaded: modal.find('img').map(function () { return this.complete && this.naturalWidth > 0; }).get().every(Boolean),
  };
});

const closeModals = async (page) => {
  await page.evaluate(() => $j('.modal:visible').modal('hide'));
  await page.waitForFunction(() => !$j('.modal:visible').length && !$j('.modal-backdrop').length);
};

test('lightbox: a photo of the table view opens the carousel of the column at the clicked one, the detail view\'s photo alone', async () => {
  await inBrowser(desktop, async (page) => {
    await open(page, 'employees_view.php');
    const links = await page.evaluate(() => $j('a[data-lightbox]').map(function () { return $j(this).attr('data-lightbox') + ' ' + this.getAttribute('href'); }).get());
    assert.deepEqual([...links].sort(), photos.map((p) => `employees-photo images/${p}`));
    const names = links.map((l) => l.replace(/^.*\//, ''));

    await page.click('a[data-lightbox]:nth-of-type(1) >> nth=1');
    await page.waitForSelector('.modal.in .lightbox-carousel', { state: 'visible' });
    await page.waitForFunction(() => $j('.modal:visible img').get().every((i) => i.complete));
    // the employees' row template shows no column titles: the page heading gives the title
    assert.equal(await page.evaluate(() => $j('th.employees-photo').length), 0);
    assert.deepEqual(await lightboxOf(page), {
      title: 'Employees', single: '', slides: names.map((n, i) => n + (i === 1 ? '*' : '')).join(), indicators: '0,1*,2', targets: true, controls: 2, loaded: true,
    });
    assert.equal(new URL(page.url()).pathname, '/employees_view.php', 'the page stays');
    await page.click('.modal .right.carousel-control');
    await page.waitForFunction((name) => $j('.modal .carousel-inner .item.active img').attr('src').endsWith(name), names[2]);
    await closeModals(page);

    // a table view with column titles: the column's title; an address twice opens at its first
    await open(page, 'products_view.php');
    const shown = await page.evaluate(() => $j('a[data-lightbox="products-category_picture"]').map(function () { return this.getAttribute('href').replace(/^.*\//, ''); }).get());
    assert.deepEqual([...shown].sort(), [photos[0], photos[2], photos[2]]);
    const last = shown.lastIndexOf(photos[2]);
    assert.ok(last > shown.indexOf(photos[2]));
    await page.click(`a[data-lightbox="products-category_picture"] >> nth=${last}`);
    await page.waitForSelector('.modal.in .lightbox-carousel', { state: 'visible' });
    assert.deepEqual(await lightboxOf(page), {
      title: 'Category picture', single: '', slides: shown.map((n, i) => n + (i === shown.indexOf(photos[2]) ? '*' : '')).join(),
      indicators: [0, 1, 2].map((i) => i + (i === shown.indexOf(photos[2]) ? '*' : '')).join(), targets: true, controls: 2, loaded: true,
    });
    assert.equal((await lightboxOf(page)).title, await page.evaluate(() => $j('th.products-category_picture').text().trim()));
    await closeModals(page);

    // the detail view's photo: the picture alone, titled by the field's label
    await open(page, 'employees_view.php?SelectedID=2');
    await page.click('a[data-lightbox="employees_dv"]');
    await page.waitForSelector('.modal.in .lightbox-image', { state: 'visible' });
    await page.waitForFunction(() => $j('.modal:visible img').get().every((i) => i.complete));
    assert.deepEqual(await lightboxOf(page), { title: 'Photo', single: photos[1], slides: '', indicators: '', targets: true, controls: 0, loaded: true });
    await closeModals(page);

    // links added later are served too; more than 20 pictures get no indicators
    await page.evaluate((photo) => {
      $j('.page-header').after(Array.from({ length: 21 }, (_, i) => `<a href="images/${photo}?${i}" data-lightbox="later" id="later${i}">${i}</a>`).join(''));
    }, photos[0]);
    await page.click('#later20');
    await page.waitForSelector('.modal.in .lightbox-carousel', { state: 'visible' });
    const many = await lightboxOf(page);
    assert.equal(many.indicators, '');
    assert.equal(many.controls, 2);
    assert.match(many.slides, new RegExp(`^(${photos[0].replace('.', '\\.')}\\?\\d+,){20}${photos[0].replace('.', '\\.')}\\?20\\*$`));
    // without a header cell of the group, the text of the page heading's first node is the title
    assert.equal(many.title, await page.evaluate(() => $j('h1').first().contents().first().text().trim() || null));
    assert.equal(await page.evaluate(() => $j('.modal').length), 2, 'one modal for each of the two clicks on this page');
    assert.deepEqual(page.errors, []);
  });
});

const mobileState = (page) => page.evaluate(() => {
  const bar = $j('.dv-action-buttons'), rect = bar[0].getBoundingClientRect();
  const label = (elm) => elm.id || elm.getAttribute('name') || elm.tagName.toLowerCase() + '.' + elm.className.split(' ').pop();
  return {
    bar: bar.hasClass('navbar navbar-fixed-bottom') && !bar.hasClass('col-md-4') && !bar.hasClass('col-lg-3'),
    atBottom: Math.round(rect.bottom) === window.innerHeight && Math.round(rect.width) === window.innerWidth,
    colour: bar.css('background-color'), navbar: $j('.navbar-fixed-top').css('background-color') ?? null,
    row: bar.children('.btn-group').children().map(function () { return label(this); }).get().join(' '),
    dropup: bar.children('.btn-group').hasClass('dropup'),
    menu: $j('#update-li > #update, #insert-li > #insert').map(function () { return this.textContent.trim(); }).get().join(' | '),
    textless: $j('.dv-action-buttons .btn-group > button:not(.dropdown-toggle)').map(function () { return $j(this).contents().filter(function () { return this.nodeType === 3 && this.textContent.trim() !== ''; }).length; }).get().join(),
    toolbars: bar.find('.btn-toolbar').length,
    subBrand: $j('.navbar-sub-brand').is(':visible') ? [$j('.navbar-sub-brand').text().trim(), $j('.navbar-sub-brand').attr('href'), $j('.navbar-sub-brand img').length].join(' ') : null,
    separator: $j('.navbar-sub-brand-separator').is(':visible'),
    title: $j('.page-header a.table-title').length ? $j('.page-header a.table-title').hasClass('hidden') : null,
    panel: $j('.detail_view > div').first().attr('class'),
  };
});

test('at 375 px the action bar sits at the bottom with one drop-up save, and the table title moves into the navigation bar', async () => {
  await inBrowser(iPhone, async (page) => {
    await open(page, 'orders_view.php?SelectedID=5');
    await page.waitForFunction(() => $j('.dv-action-buttons').hasClass('navbar-fixed-bottom'));
    const state = await mobileState(page);
    assert.deepEqual(state, {
      bar: true, atBottom: true, colour: state.navbar, navbar: state.navbar,
      row: state.row, dropup: true,
      menu: 'Save changes | Save As Copy', textless: state.textless, toolbars: 0,
      subBrand: state.subBrand, separator: true, title: true, panel: 'xs-panel',
    });
    assert.match(state.subBrand, /^Orders orders_view\.php(\?window_id=\w+)? 1$/);
    assert.match(state.textless, /^0(,0){2,4}$/, 'the buttons of the row show their icons only');
    // the record navigation, when the session's table view offers it, closes the row
    assert.match(state.row, /^deselect button\.dropdown-toggle ul\.dropdown-menu delete dvprint( (previousRecordDV|setSelectedIDPreviousPage) (nextRecordDV|setSelectedIDNextPage))?$/);
    assert.equal(await page.isVisible('.page-header'), false, 'the page header with its title goes');

    await page.click('.dv-action-buttons .dropdown-toggle');
    const menu = await page.evaluate(() => {
      const toggle = $j('.dv-action-buttons .dropdown-toggle')[0].getBoundingClientRect(), list = $j('.dv-action-buttons .dropdown-menu');
      return { open: list.is(':visible'), upwards: list[0].getBoundingClientRect().bottom <= toggle.top + 1 };
    });
    assert.deepEqual(menu, { open: true, upwards: true });
    assert.equal(await page.isVisible('#update'), true);
    await page.keyboard.press('Escape');

    const icons = [];
    for (let i = 0; i < 2; i++) {
      await page.click('.navbar-toggle');
      icons.push(await page.getAttribute('.navbar-toggle .glyphicon', 'class'));
    }
    assert.deepEqual(icons, ['glyphicon glyphicon-remove', 'glyphicon glyphicon-menu-hamburger']);

    // called again: nothing more happens
    await page.evaluate(() => { Dravona.enhanceMobileUX(); Dravona.fixDVActionButtonsToBottom(); Dravona.promoteTableTitle(); Dravona.noDVPanel(); });
    await settled(page);
    assert.equal(await page.evaluate(() => $j('.dv-action-buttons .btn-group').length + ':' + $j('.dv-action-buttons .dropdown-toggle').length + ':' + $j('.navbar-sub-brand img').length), '1:1:1');

    // the table view: its title moves too, and there is no action bar
    await open(page, 'orders_view.php');
    const table = await mobileState(page).catch(() => null);
    assert.equal(table, null, 'no action bar');
    assert.deepEqual(await page.evaluate(() => [$j('.navbar-sub-brand').text().trim(), $j('.page-header a.table-title').hasClass('hidden')]), ['Orders', true]);

    // saving from the drop-up
    await open(page, 'orders_view.php?SelectedID=5');
    await page.waitForFunction(() => $j('.dv-action-buttons').hasClass('navbar-fixed-bottom'));
    // typing, then the save menu at once: the changed form's Back button keeps its icon, so the row stays in place
    await page.fill('#freight', '77.25');
    await page.click('.dv-action-buttons .dropdown-toggle');
    await page.waitForSelector('#update', { state: 'visible' });
    assert.deepEqual(await page.evaluate(() => [$j('#deselect').hasClass('btn-warning'), $j('#deselect > i.glyphicon').length, $j('#deselect').text().trim()]), [true, 1, '']);
    await Promise.all([page.waitForNavigation(), page.click('#update')]);
    assert.deepEqual(rows('SELECT freight FROM orders WHERE id = 5'), [['77.25']]);
    assert.deepEqual(page.errors, []);
  });
});

test('wider than extra-small the detail view keeps its layout, also after narrowing', async () => {
  await inBrowser({ viewport: { width: 1024, height: 700 } }, async (page) => {
    await open(page, 'orders_view.php?SelectedID=5');
    await settled(page);
    const layout = () => page.evaluate(() => ({
      bar: $j('.dv-action-buttons').attr('class'), subBrand: $j('.navbar-sub-brand').attr('class'),
      title: $j('.page-header .table-title').hasClass('hidden'), panel: $j('.detail_view > div').first().attr('class'), toolbar: $j('.dv-action-buttons .btn-toolbar').length,
    }));
    const wide = await layout();
    assert.deepEqual(wide, {
      bar: 'col-md-4 col-lg-3 dv-action-buttons', subBrand: 'navbar-brand navbar-sub-brand title-link hidden',
      title: false, panel: 'panel panel-default', toolbar: 1,
    });
    await page.setViewportSize({ width: 375, height: 667 });
    await page.evaluate(() => Dravona.enhanceMobileUX());
    await settled(page);
    assert.deepEqual(await layout(), wide);
    assert.deepEqual(page.errors, []);
  });
});

test('a detail view framed in a modal at 375 px: adapted after a Bootstrap modal has opened, at once in an in-page modal', async () => {
  for (const [device, options, deferred] of [['phone-sized desktop', { viewport: { width: 375, height: 667 } }, true], ['iPhone', iPhone, undefined]]) {
    await inBrowser(options, async (page) => {
      await open(page, 'customers_view.php?SelectedID=2');
      const frame = await openNewOrderModal(page);
      await frame.waitForFunction(() => Dravona._enhanceMobileUXCalled);
      await frame.waitForFunction(() => $j('.dv-action-buttons').hasClass('navbar-fixed-bottom'));
      const r = await frame.evaluate(() => ({
        deferred: Dravona._enhanceMobileUXModalDeferred, colour: $j('.dv-action-buttons').css('background-color'), body: $j('body').css('background-color'),
        row: $j('.dv-action-buttons .btn-group').children().map(function () { return this.id || this.tagName.toLowerCase(); }).get().join(' '),
        panel: $j('.detail_view > .xs-panel').length, navbar: $j('.navbar-fixed-top').length, subBrand: $j('.navbar-sub-brand').length,
      }));
      // a new record: no drop-up, the Save New button stands in the row
      assert.deepEqual(r, { deferred, colour: r.body, body: r.body, row: 'deselect insert', panel: 1, navbar: 0, subBrand: 0 }, device);
      assert.deepEqual(page.errors, [], device);
    });
  }
});

test('a detail view framed in a Bootstrap modal at 375 px that opens after its frame is ready is adapted, and focused, once it has opened', async () => {
  // The modal shows its frame only after its backdrop has faded in; a frame ready before that has
  // no size yet, and nothing in it can take the focus. Here the modal's first opening is held until
  // the framed page has started up.
  await inBrowser({ viewport: { width: 375, height: 667 } }, async (page) => {
    await open(page, 'customers_view.php?SelectedID=2');
    await page.evaluate(() => $j(document).one('show.bs.modal', '.modal', (e) => { e.preventDefault(); window.__heldModal = e.target; }));
    await page.click('#panel_orders-customer a.btn-success');
    const held = await page.waitForFunction(() => window.__heldModal && $j(window.__heldModal).find('iframe')[0]);
    const frame = await held.asElement().contentFrame();
    await frame.waitForFunction(() => window.$j && $j.isReady && window.Dravona && Dravona._handleLightboxCalled && $j('#insert').length);
    await settled(frame);
    await page.evaluate(() => $j(window.__heldModal).modal('show'));
    await frame.waitForFunction(() => $j('.dv-action-buttons').hasClass('navbar-fixed-bottom') && $j('.detail_view > .xs-panel').length === 1);
    // the first-focus field
    await frame.waitForFunction(() => $j(document.activeElement).closest('.detail_view .form-group').length === 1);
    assert.deepEqual(page.errors, []);
  });
});

// The installed app. Chromium's emulation does not cover the display mode, so the page's own view
// of it is set before its scripts run: the display-mode media query of an installed app, or the
// flag of an app started from an iOS home screen.
const displayModes = {
  'display-mode': () => {
    const matchMedia = window.matchMedia.bind(window);
    window.matchMedia = (query) => (/^\(display-mode:\s*standalone\)$/.test(query.trim())
      ? { matches: true, media: query, addListener() {}, removeListener() {}, addEventListener() {}, removeEventListener() {} }
      : matchMedia(query));
  },
  'iOS home screen': () => Object.defineProperty(Navigator.prototype, 'standalone', { get: () => true }),
  'browser tab': () => {},
};

test('the back button of the installed app closes it, or goes back past the page where it cannot', async () => {
  // the application asks to be installed in the standalone display mode
  const manifest = await app.http.get('/manifest.json.php');
  assert.equal(JSON.parse(manifest.text).display, 'standalone');

  for (const [mode, emulate] of Object.entries(displayModes)) {
    const standalone = mode !== 'browser tab';
    await inBrowser(iPhone, async (page) => {
      await page.addInitScript(emulate);
      await page.addInitScript(() => {
        const close = window.close.bind(window);
        window.close = () => { sessionStorage.setItem('closed', String(Number(sessionStorage.getItem('closed') || 0) + 1)); close(); };
      });
      await open(page, 'index.php');
      assert.equal(await page.evaluate(() => $j('link[rel=manifest]').attr('href')), 'manifest.json.php');
      const start = await page.evaluate(() => history.length);
      await open(page, 'orders_view.php');
      assert.equal(await page.evaluate(() => history.length), start + (standalone ? 2 : 1), mode);

      // back: the pushed entry is left, the window is asked to close, and, kept open, goes one more step back
      await page.evaluate(() => history.back());
      await page.waitForURL(`${app.server.url}/index.php`);
      await ready(page);
      assert.equal(await page.evaluate(() => sessionStorage.getItem('closed')), standalone ? '1' : null, mode);
      assert.deepEqual(page.errors, [], mode);
    });
  }
});

// The state of the modal with id `id` and of the page's main container.
const modalById = (page, id) => page.evaluate((id) => {
  const modal = $j('[id="' + id + '"]');
  return {
    mode: modal.hasClass('inpage-modal') ? 'inpage' : modal.hasClass('modal') ? 'bootstrap' : 'none',
    visible: modal.is(':visible'),
    container: $j('.container').first().is(':visible'),
  };
}, id);

test('the modal plugin on the application\'s page: events and callbacks in both modes, footer buttons, forced in-page modals', async () => {
  for (const [device, options, mode] of [['desktop', desktop, 'bootstrap'], ['iPhone', iPhone, 'inpage']]) {
    await inBrowser(options, async (page) => {
      await open(page, 'index.php');
      const id = await page.evaluate(() => {
        window.events = [];
        const modal = $j('body').dravonaModal({
          message: '<p class="msg">Hello</p>', title: '<b>Title</b>', size: 'full', noAnimation: true,
          footer: [{ label: 'Keep', causes_closing: 0 }, { label: 'Bad', bs_class: '' }, { bs_class: 'danger' }],
          show: () => events.push('show'), close: () => events.push('close'),
        });
        modal.on('show.bs.modal shown.bs.modal hide.bs.modal hidden.bs.modal', (e) => events.push(e.type + '.' + e.namespace));
        modal.dravonaModal('show');
        return modal.attr('id');
      });
      await page.waitForFunction((id) => $j('[id="' + id + '"]').is(':visible') && events.includes('show'), id);
      assert.deepEqual(await modalById(page, id), { mode, visible: true, container: false }, device);
      const shape = await page.evaluate((id) => {
        const m = $j('[id="' + id + '"]'), inpage = m.hasClass('inpage-modal'), p = inpage ? '.inpage-modal-' : '.modal-';
        return {
          title: m.find(inpage ? '.inpage-modal-title .h4' : '.modal-title').html(),
          order: m.find(p + 'content').children().map(function () { return this.className.split(' ')[0]; }).get(),
          buttons: m.find(p + 'footer button').map(function () { return this.className + ':' + this.textContent.trim(); }).get(),
        };
      }, id);
      assert.equal(shape.title, '<b>Title</b>', device);
      if (mode === 'bootstrap') {
        assert.deepEqual(shape.order, ['modal-header', 'modal-body', 'modal-footer']);
        assert.deepEqual(shape.buttons, ['btn btn-default:Keep', 'btn btn-:Bad']);
      } else {
        // the buttons stand above the body; every button closes an in-page modal
        assert.deepEqual(shape.order, ['inpage-modal-header', 'inpage-modal-footer', 'inpage-modal-body']);
        assert.deepEqual(shape.buttons, ['hspacer-lg vspacer-lg btn btn-default closes-inpage-modal:Keep', 'hspacer-lg vspacer-lg btn btn-default closes-inpage-modal:Bad']);
      }
      await page.click(`[id="${id}"] button:has-text("Keep")`);
      await settled(page);
      assert.equal((await modalById(page, id)).visible, mode === 'bootstrap', `${device}: the Keep button`);
      if (mode === 'bootstrap') await page.click(`[id="${id}"] .modal-header .close`);
      await page.waitForFunction((id) => !$j('[id="' + id + '"]').is(':visible') && !$j('.modal-backdrop').length, id);
      assert.deepEqual(await modalById(page, id), { mode, visible: false, container: true }, device);
      // the plugin's own handlers run first
      assert.deepEqual(await page.evaluate(() => events), ['show.bs.modal', 'show', 'shown.bs.modal', 'hide.bs.modal', 'close', 'hidden.bs.modal'], device);

      // forced in-page only at full size; beforeClose answering false keeps it open, for the dismiss control and the 'hide' command
      const r = await page.evaluate(() => {
        const small = modal_window({ message: 'x', forceIPM: true, noAnimation: true });
        const full = modal_window({ message: '<p>in page</p>', title: 'T', forceIPM: true, size: 'full', beforeClose: () => !window.keep && undefined });
        return { small: $j('#' + small).hasClass('modal'), full, inpage: $j('#' + full).hasClass('inpage-modal') };
      });
      assert.deepEqual([r.small, r.inpage], [true, true], device);
      await page.evaluate(() => $j('.modal').modal('hide'));
      await page.waitForFunction(() => !$j('.modal:visible').length && !$j('.modal-backdrop').length);
      await page.evaluate(() => { window.keep = true; });
      await page.click(`[id="${r.full}"] .inpage-modal-dismiss`);
      await page.evaluate((id) => $j('[id="' + id + '"]').dravonaModal('hide'), r.full);
      assert.equal((await modalById(page, r.full)).visible, true, device);
      await page.evaluate(() => { window.keep = false; });
      await page.click(`[id="${r.full}"] .inpage-modal-dismiss`);
      assert.deepEqual(await modalById(page, r.full), { mode: 'inpage', visible: false, container: true }, device);
      await page.evaluate((id) => $j('[id="' + id + '"]').dravonaModal('show'), r.full);
      assert.deepEqual(await modalById(page, r.full), { mode: 'inpage', visible: true, container: false }, device);
      assert.deepEqual(page.errors, [], device);
    });
  }
});

// Runs `run` with hooks/<file> of the application extended by `markup`, then puts the file back.
async function withHook(file, markup, run) {
  const hook = path.join(app.dir, 'hooks', file), original = fs.readFileSync(hook, 'utf8');
  fs.writeFileSync(hook, `${original}\n${markup}\n`);
  try { await run(); } finally { fs.writeFileSync(hook, original); }
}

test('records per page: the owner\'s list of options, also an empty one', async () => {
  for (const [options, expected] of [['[15, 25]', '15,25'], ['[]', '']]) {
    await withHook('header-extras.php', `<script>Dravona.config.recordsPerPageOptions = ${options};</script>`, () => inBrowser(desktop, async (page) => {
      await open(page, 'orders_view.php');
      assert.deepEqual(await page.evaluate(() => [
        $j('#records-per-page-selector').length, $j('#records-per-page-selector option').map(function () { return this.value; }).get().join(),
      ]), [1, expected], options);
      assert.deepEqual(page.errors, []);
    }));
  }
});

// Entries that an owner's script adds to the key map (before the page is ready, when the keys are bound).
const ownerKeys = `<div class="hidden"><span id="owner-hidden" onclick="hits.push('hidden')">hidden</span></div>
<a class="owner-go hidden" onclick="hits.push('go1')">Go1</a><a class="owner-go" onclick="hits.push('go2')">Go two</a><a class="owner-go" onclick="hits.push('go3')">Go3</a>
<button type="button" id="owner-button" onclick="hits.push('button')">Owner's button</button>
<script>
  window.hits = [];
  Object.assign(Dravona.Translate._map, { 'focus owner button': 'Focus the button', listed: 'Listed entry', missing: 'Missing', open: 'Open <b><x></b> menu' });
  Object.assign(Dravona.shortcutKeyMap, {
    'Ctrl+F1': { trigger: 'function', handler: () => hits.push('Ctrl+F1'), purpose: null },
    'F11': { trigger: 'function', handler: () => hits.push('F11'), purpose: null },
    'Alt+G': { trigger: 'click', css: '.owner-go', purpose: null },
    'Alt+J': { trigger: 'click', css: '#owner-hidden', purpose: null },
    'Alt+K': { trigger: 'focus', css: '#owner-button', purpose: 'focus owner button' },
    'Alt+F2': { trigger: 'focus', css: '#owner-button', purpose: 'focus owner button' },
    'Ctrl+Shift+ArrowLeft/Alt+F3': { trigger: false, css: '#nothing-here', purpose: 'listed' },
    'Alt+M': { trigger: 'focus', css: '#nothing-here', purpose: 'missing' },
    'Alt+T': { trigger: 'click', css: '.owner-go', purpose: 'open' },
    'Alt+X': { trigger: 'click', css: '#owner-button', purpose: 'untranslated key' },
  });
</script>`;

test('keyboard shortcuts of an owner\'s key map: F1 keys only while off, the first visible target, and how the list shows them', async () => {
  await withHook('footer-extras.php', ownerKeys, () => inBrowser(desktop, async (page) => {
    await open(page, 'index.php');
    for (const key of ['F11', 'Alt+g', 'Control+F1']) await page.keyboard.press(key);
    assert.deepEqual(await page.evaluate(() => hits), ['Ctrl+F1'], 'off: only the keys that end in F1');

    await page.keyboard.press('F1');
    await page.waitForSelector('.modal .shortcut-keys', { state: 'visible' });
    const rows = (await shortcutList(page)).rows;
    for (const row of [
      'Alt K Enter : Focus the button', // a focus key on a button: Enter then presses it
      'Alt F2 : Focus the button', // not with F2
      'Ctrl Shift ← Alt F3 : Listed entry', // listed without a target
      'Alt T : Open Go1 menu',
      'Alt X : Owner\'s button',
    ]) assert.ok(rows.includes(row), `${row}\n${rows.join('\n')}`);
    assert.ok(!rows.some((r) => /Missing|F11|Alt G|Alt J/.test(r)), rows.join('\n'));
    assert.equal(await page.evaluate(() => $j('.modal .shortcut-keys').filter(function () { return $j(this).text().includes('Listed'); }).text().includes(' Or ')), true);
    assert.equal(await page.evaluate(() => $j('.modal .shortcut-keys b').text()), 'Go1');
    await page.click('.modal .enable-shortcuts');
    await page.waitForFunction(() => $j('.modal:visible .disable-shortcuts').length === 1);
    await page.click('.modal:visible .modal-header .close');
    await page.waitForFunction(() => !Dravona.modalOpen());

    await page.evaluate(() => { hits.length = 0; });
    for (const key of ['F11', 'Alt+g', 'Alt+j', 'Alt+k']) await page.keyboard.press(key);
    assert.deepEqual(await page.evaluate(() => [...hits, document.activeElement.id]), ['F11', 'go2', 'hidden', 'owner-button'],
      'the first visible of several targets; a single target even when hidden');
    assert.deepEqual(page.errors, []);
  }));
});

test('the form toggle: shown beside the child-table buttons once the form has loaded, captioned by the state of the form', async () => {
  await inBrowser(desktop, async (page) => {
    // orders' form waits hidden until its lookups have loaded
    await open(page, 'orders_view.php?SelectedID=1');
    await page.waitForSelector('#orders_dv_container', { state: 'visible' });
    // the toggle's watch judges the buttons once the form shows: it has looked by the time it runs again
    await intervalsRanAgain(page);
    const toggle = '.dv-form-toggle.hidden-xs';
    assert.deepEqual(await page.evaluate(() => [$j('.dv-form-toggle.hidden').length, $j('.dv-form-top-border.hidden').length, $j('#order_details_link').is(':visible')]), [0, 0, true]);

    const captions = [];
    for (let i = 0; i < 2; i++) {
      await page.click(toggle);
      await page.waitForFunction((shown) => $j('#orders_dv_form_container').is(':visible') === shown && !$j('#orders_dv_form_container').hasClass('collapsing'), i === 1);
      captions.push(await page.evaluate(() => [
        $j('.hidden-xs.dv-form-toggle').attr('title'), $j('#orders_dv_form_container').is(':visible'), $j('.visible-xs.dv-form-toggle span').text(),
      ].join(' | ')));
    }
    assert.deepEqual(captions, [
      'Show detail view form | false | Hide detail view form',
      'Hide detail view form | true | Hide detail view form',
    ]);
    assert.deepEqual(page.errors, []);
  });

  // a member who may not open the child table: no child-table button, so no toggle
  rows("INSERT INTO membership_groups (name, description, allowSignup, needsApproval) VALUES ('Desk', '', 0, 0)");
  const group = rows("SELECT groupID FROM membership_groups WHERE name = 'Desk'")[0][0];
  rows(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) VALUES ('dora', MD5('pw-dora'), 'dora@example.com', CURDATE(), ${group}, 0, 1)`);
  rows(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES
    (${group}, 'orders', 1, 3, 3, 0), (${group}, 'customers', 0, 3, 0, 0), (${group}, 'employees', 0, 3, 0, 0), (${group}, 'shippers', 0, 3, 0, 0)`);
  const dora = await signIn(app.server.url, 'dora', 'pw-dora');
  await inBrowser(desktop, async (page) => {
    await open(page, 'orders_view.php?SelectedID=1');
    await page.waitForSelector('#orders_dv_container', { state: 'visible' });
    await page.waitForFunction(() => $j('.dv-form-toggle.hidden').length === 2 && $j('.dv-form-top-border').hasClass('hidden'));
    assert.equal(await page.evaluate(() => $j('.children-links a.btn:visible').length), 0);
    assert.deepEqual(page.errors, []);
  }, dora);
});

test('profile-menu items, theme-derived classes, parent links, rich-text colours and the layout toolbar on a detail view', async () => {
  await inBrowser(desktop, async (page) => {
    await open(page, 'orders_view.php?SelectedID=1');
    await page.waitForSelector('#orders_dv_container', { state: 'visible' });

    const menu = await page.evaluate(() => {
      const before = $j('.profile-menu > li').length;
      const divider = Dravona.addToProfileMenu('--');
      Dravona.addToProfileMenu({ text: 'Picture', img: 'resources/images/keyboard.png', icon: 'ok' });
      Dravona.addToProfileMenu({});
      Dravona.addToProfileMenu('other text');
      return {
        divider: divider.is('li.divider') && divider.parent().is('.profile-menu'),
        items: $j('.profile-menu > li').slice(before + 1).map(function () { return this.outerHTML; }).get(),
      };
    });
    assert.deepEqual(menu, {
      divider: true,
      items: [
        '<li><a href="" target=""><img class="rspacer-sm" src="resources/images/keyboard.png" style="max-height: 1.5em; max-width: 1.5em; margin-left: -0.4em;">Picture</a></li>',
        '<li><a href="" target=""></a></li>',
        '<li><a href="" target=""></a></li>',
      ],
    });

    // the start-up block's drop-target classes follow the theme's alert colours; a class defined twice, the later wins
    const classes = await page.evaluate(() => {
      const probe = $j('<div class="alert alert-info hidden"></div>').appendTo('body');
      const info = getComputedStyle(probe[0]).borderTopColor;
      probe.remove();
      Dravona.createCSSClass('twice', 'alert', [], { color: 'rgb(1, 2, 3)' });
      Dravona.createCSSClass('twice', 'alert  alert-info ', ['border-top-color'], { color: 'rgb(4, 5, 6)' });
      const box = $j('<div class="form-control-static dragover twice">drop</div>').appendTo('.main-content');
      const drop = getComputedStyle(box[0]);
      return {
        info, rule: $j('head style').filter(function () { return this.textContent.startsWith('.dragover {'); }).text(),
        drop: [drop.borderTopColor, drop.borderTopWidth, drop.borderTopStyle].join(' '),
        twice: $j('head style').filter(function () { return this.textContent.startsWith('.twice {'); }).map(function () { return this.textContent; }).get(),
        colour: drop.color, probes: $j('body > div.hidden.alert').length,
      };
    });
    assert.equal(classes.rule, `.dragover {border-color: ${classes.info}; border-width: 3px; border-style: dashed; }`);
    assert.equal(classes.drop, `${classes.info} 3px dashed`);
    assert.deepEqual(classes.twice, ['.twice {color: rgb(1, 2, 3); }', `.twice {border-top-color: ${classes.info}; color: rgb(4, 5, 6); }`]);
    assert.equal(classes.colour, 'rgb(4, 5, 6)');
    assert.equal(classes.probes, 0);

    // a lookup whose parent link is set to hidden keeps its view-parent button hidden, also after it was shown
    const parents = await page.evaluate(() => {
      const hiddenRow = $j('label[data-parent_link="view_parent_hidden"]').closest('.form-group');
      hiddenRow.append('<button type="button" class="view_parent" id="added_view_parent">view</button>');
      Dravona.hideViewParentLinks();
      $j('#added_view_parent').show();
      Dravona.hideViewParentLinks();
      return [hiddenRow.length, $j('#added_view_parent').css('display'), $j('#customers_view_parent').css('display') !== 'none'];
    });
    assert.deepEqual(parents, [1, 'none', true]);

    // rich-text colours: each element once; an incomplete colour is ignored
    const colours = await page.evaluate(() => {
      $j('.main-content').append('<span id="red" class="nicedit-bg" data-nicedit_r="255" data-nicedit_g="0" data-nicedit_b="0">red</span>' +
        '<span id="broken" class="nicedit-bg" data-nicedit_r="255" data-nicedit_g="0">broken</span>');
      Dravona.applyNiceditBgColors();
      const first = $j('#red')[0].style.backgroundColor;
      $j('#red').css('background-color', 'rgb(0, 0, 255)');
      Dravona.applyNiceditBgColors();
      return [first, ...['red', 'broken'].map((id) => [$j('#' + id).hasClass('nicedit-bg-applied'), getComputedStyle(document.getElementById(id)).backgroundColor])];
    });
    assert.deepEqual(colours, ['rgb(255, 0, 0)', [true, 'rgb(0, 0, 255)'], [true, 'rgba(0, 0, 0, 0)']]);

    // the layout toolbar: not for a form of fewer than three rows
    const toolbar = await page.evaluate(() => {
      const form = $j('fieldset.form-horizontal').first();
      $j('.detail_view-layout').remove();
      form.children('div').slice(2).remove();
      Dravona.renderDVLayoutToolbar();
      return [$j('.detail_view-layout').length, form.children('div').length];
    });
    assert.deepEqual(toolbar, [0, 2]);
    assert.deepEqual(page.errors, []);
  });
});
