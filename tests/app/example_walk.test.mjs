// The example application as a new member meets it, in headless Chromium: where the eye expects
// things on a wide screen (the vertical menu beside the content, each page's title near the top) and
// on a phone (the menu folded away, no sideways scroll); the sum row of a money or decimal column
// shown as its cells are; a lookup's search that takes its match on Enter; no "Exit" in an ordinary
// tab; and a walk over the example's pages that writes nothing to the browser's console.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import fs from 'node:fs';
import path from 'node:path';

import { launchBrowser, requireEnvironment, shareCookies, sql, tempFolder } from './support/app.mjs';
import { exampleHooks, exampleProject } from './support/datalist-app.mjs';
import { intervalsRanAgain, settled } from './support/page-probe.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

let app;
const rows = (statement) => sql(statement, app.dbName);

before(async () => {
  // the home page's tiles with their record counts and "+" buttons, which the example leaves off
  const work = tempFolder('dravona-example-walk-');
  const project = path.join(work.dir, 'orders.vnx');
  const vnx = fs.readFileSync(exampleProject, 'utf8');
  assert.ok(vnx.includes('<homepageShowCount>False</homepageShowCount>') && vnx.includes('<allowHomepageAddNew>False</allowHomepageAddNew>'));
  fs.writeFileSync(project, vnx.replaceAll('<homepageShowCount>False</homepageShowCount>', '<homepageShowCount>True</homepageShowCount>')
    .replaceAll('<allowHomepageAddNew>False</allowHomepageAddNew>', '<allowHomepageAddNew>True</allowHomepageAddNew>'));
  try {
    app = await installedApp('orders', { projectFile: project, prepare: exampleHooks });
  } finally {
    work.remove();
  }
  assert.equal((await app.http.get('/lang.js.php')).status, 200); // membership tables set up
  // the admin's home page comes without its outside news feed: it is off until switched on
  assert.match(fs.readFileSync(path.join(app.dir, 'config.php'), 'utf8'), /'hide_twitter_feed' => '1',/);
  rows("INSERT INTO customers (id, company, city, country) VALUES (1, 'Alfreds Futterkiste', 'Berlin', 'Germany'), (2, 'Bon app', 'Marseille', 'France'), (3, 'Ernst Handel', 'Graz', 'Austria'), (4, 'Folk och fa', 'Lulea', 'Sweden'), (5, 'Wolski', 'Walla', 'Poland'), (6, 'Familia Arquibaldo', 'Sao Paulo', 'Brazil')");
  rows("INSERT INTO suppliers (id, company) VALUES (1, 'Exotic Liquids'), (2, 'Tokyo Traders')");
  // a member whose row has a delete button on the admin's Members page, and a group one may sign up to
  rows("INSERT INTO membership_groups (name, allowSignup, needsApproval) VALUES ('Members', 1, 1)");
  rows("INSERT INTO membership_users (memberID, email, signupDate, groupID, isBanned, isApproved) SELECT 'ada', 'ada@example.com', '2026-01-01', groupID, 0, 1 FROM membership_groups WHERE name = 'Members'");
  rows("INSERT INTO categories (id, name) VALUES (1, 'Beverages')");
  rows("INSERT INTO products (id, name, supplier, category, unit_price) VALUES (1, 'Chai', 1, 1, 18.00), (2, 'Chang', 1, 1, 19.00), (3, 'Aniseed Syrup', 1, 1, 26.29)");
  rows("INSERT INTO orders (id, customer, order_date, shipped_date, freight) VALUES (1, 1, '2026-01-02', '2026-01-05 09:08:07', 4.25), (2, 2, '2026-01-03', NULL, 8.25)");
  rows("INSERT INTO order_details (id, order_id, product, unit_price, quantity, discount) VALUES (1, 1, 1, 18.00, 2, 0), (2, 1, 3, 26.29, 1, 0)");
});
after(async () => { await app?.close(); });

// A browser of its own at the given viewport, signed in as the administrator; `run(page)` gets a page
// whose console messages and script errors are collected in page.messages.
async function inBrowser(viewport, run) {
  const browser = await launchBrowser({ viewport });
  try {
    await shareCookies(app.http, browser.context);
    const page = await browser.context.newPage();
    page.messages = [];
    // Chromium's own note on an install prompt that the page keeps for its install button is no message of the page
    page.on('console', (m) => { if (!/^Banner not shown: beforeinstallpromptevent/.test(m.text())) page.messages.push(`${m.type()}: ${m.text()} (${page.url()})`); });
    page.on('pageerror', (e) => page.messages.push(`error: ${e.message} (${page.url()})`));
    await run(page);
  } finally {
    await browser.close();
  }
}

// Opens a page of the application and waits until it has settled.
async function open(page, address) {
  await page.goto(`${app.server.url}/${address}`);
  await page.waitForFunction(() => window.$j && $j.isReady);
  if (/[?&](addNew_x|SelectedID)=/.test(address)) await page.waitForSelector('.detail_view .form-group:visible');
  await settled(page);
}

// Where the menu, the content and the page's title stand.
const layout = (page, title) => page.evaluate((title) => {
  const box = (e) => { if (!e) return null; const r = e.getBoundingClientRect(); return { top: Math.round(r.top), left: Math.round(r.left), right: Math.round(r.right), bottom: Math.round(r.bottom), width: Math.round(r.width), height: Math.round(r.height) }; };
  const nav = document.querySelector('nav.vertical-nav');
  return {
    nav: box(nav),
    navShown: !!nav && getComputedStyle(nav).display !== 'none' && nav.getBoundingClientRect().height > 0,
    content: box(document.querySelector('.main-content')),
    title: box([...document.querySelectorAll(title)].find((e) => e.getBoundingClientRect().height > 0)),
    scrollWidth: document.documentElement.scrollWidth,
    width: window.innerWidth,
    // the controls and titles of the content that the menu's edge button lies over
    underButton: (() => {
      const button = document.querySelector('.btn-toggle-vertical-nav');
      const b = button && getComputedStyle(button).display !== 'none' && button.getBoundingClientRect();
      if (!b || !b.width) return [];
      return [...document.querySelectorAll('.main-content :is(a, button, input, select, textarea, h1, h2, h3, .btn)')].filter((e) => {
        const r = e.getBoundingClientRect();
        return r.width && r.height && r.left < b.right && r.right > b.left && r.top < b.bottom && r.bottom > b.top;
      }).map((e) => `${e.tagName.toLowerCase()}.${[...e.classList].join('.')}`);
    })(),
  };
}, title);

// The title of each kind of page: a home page's first table, a table view, a detail view.
const pagesAndTitles = [
  ['index.php', '.homepage-links strong.table-caption, .homepage-links a.collapser'],
  // (a phone shows a table's title in the top bar)
  ['orders_view.php', '.page-header h1 a.table-title, a.navbar-sub-brand'],
  ['orders_view.php?addNew_x=1', '.page-header h1 a.table-title, a.navbar-sub-brand, .detail_view .panel-heading h1, .detail_view .panel-heading h3'],
];

test('at 1280 x 900 the vertical menu stands beside the content, and each page\'s title is within the first 300 px', async () => {
  await inBrowser({ width: 1280, height: 900 }, async (page) => {
    for (const [address, title] of pagesAndTitles) {
      await open(page, address);
      const l = await layout(page, title);
      assert.ok(l.navShown, `${address}: the menu is shown`);
      assert.ok(l.nav.width < 400, `${address}: the menu is a column (${l.nav.width} px wide)`);
      assert.ok(l.nav.right <= l.content.left, `${address}: the content (from ${l.content.left} px) begins right of the menu (to ${l.nav.right} px)`);
      assert.ok(l.nav.top < 300, `${address}: the menu begins at ${l.nav.top} px`);
      assert.ok(l.title, `${address}: a title`);
      assert.ok(l.title.top < 300, `${address}: the title lies ${l.title.top} px down`);
      assert.ok(l.scrollWidth <= l.width, `${address}: no sideways scroll (${l.scrollWidth} > ${l.width})`);
    }
    // the menu lists the tables; the open one is marked
    await open(page, 'orders_view.php');
    assert.equal(await page.evaluate(() => $j('nav.vertical-nav .vertical-nav-link a.active').attr('href')), 'orders_view.php');
    assert.equal(await page.isVisible('.btn-toggle-vertical-nav'), false, 'no menu button beside a menu in view');
    // it stays in view as the page scrolls
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    await page.waitForFunction(() => window.scrollY > 0 || document.documentElement.scrollHeight <= window.innerHeight);
    const top = await page.evaluate(() => document.querySelector('nav.vertical-nav').getBoundingClientRect().top);
    assert.ok(top >= 0 && top < 300, `the menu stays in view (${top} px)`);
    assert.deepEqual(page.messages, []);
  });
});

test('at 375 px the menu is folded away behind its button and nothing scrolls sideways', async () => {
  await inBrowser({ width: 375, height: 667 }, async (page) => {
    for (const [address, title] of pagesAndTitles) {
      await open(page, address);
      const l = await layout(page, title);
      assert.equal(l.navShown, false, `${address}: the menu is folded`);
      assert.ok(l.scrollWidth <= l.width, `${address}: no sideways scroll (${l.scrollWidth} > ${l.width})`);
      assert.ok(l.title && l.title.top < 300, `${address}: the title lies ${l.title?.top} px down`);
      assert.deepEqual(l.underButton, [], `${address}: the menu's edge button covers nothing of the page`);
    }
    // the button unfolds the menu over the page, a link of it opens its table, and the menu is folded there
    await page.click('.btn-toggle-vertical-nav');
    await page.waitForFunction(() => $j('nav.vertical-nav').hasClass('in') && !$j('nav.vertical-nav').hasClass('collapsing'));
    const l = await layout(page, 'body');
    assert.ok(l.navShown && l.nav.right <= 375 && l.nav.left >= 0, `the unfolded menu fits the screen: ${JSON.stringify(l.nav)}`);
    assert.ok(l.scrollWidth <= l.width, 'no sideways scroll with the menu unfolded');
    await Promise.all([page.waitForNavigation(), page.click('nav.vertical-nav a[href="products_view.php"]')]);
    await page.waitForFunction(() => window.$j && $j.isReady);
    assert.equal((await layout(page, 'body')).navShown, false);
    assert.deepEqual(page.messages, []);
  });
});

// Every button's caption within its box, and every control of the page reachable: scrolled into
// view, its middle is its own (nothing lies over it). Captions that only a screen reader reads are
// left out, as are the select elements that a drop-down stands in for.
const layoutFaults = (page) => page.evaluate(() => {
  const faults = [];
  const seen = (e) => {
    const r = e.getBoundingClientRect();
    return r.width > 0 && r.height > 0 && getComputedStyle(e).visibility !== 'hidden' && !e.closest('.sr-only, .select2-offscreen, .hidden');
  };
  const named = (e) => `${e.tagName.toLowerCase()}${e.id ? `#${e.id}` : ''}.${[...e.classList].join('.')} "${(e.innerText || e.value || e.title || '').trim().replace(/\s+/g, ' ').slice(0, 40)}"`;
  const buttons = [...document.querySelectorAll('button, .btn, input[type=submit], input[type=button]')].filter(seen);
  for (const b of buttons) {
    const box = b.getBoundingClientRect();
    if (b.tagName === 'INPUT') {
      if (b.scrollWidth > b.clientWidth + 1) faults.push(`caption cut: ${named(b)}`);
      continue;
    }
    const walker = document.createTreeWalker(b, NodeFilter.SHOW_TEXT);
    for (let t = walker.nextNode(); t; t = walker.nextNode()) {
      if (!t.textContent.trim() || t.parentElement.closest('.sr-only') || !seen(t.parentElement)) continue;
      const range = document.createRange();
      range.selectNodeContents(t);
      for (const r of range.getClientRects())
        if (r.width && (r.left < box.left - 1 || r.right > box.right + 1))
          faults.push(`caption cut: ${named(b)} ("${t.textContent.trim()}" at ${Math.round(r.left)}-${Math.round(r.right)}, its box ${Math.round(box.left)}-${Math.round(box.right)})`);
    }
  }
  const controls = [...document.querySelectorAll('a[href], button, input:not([type=hidden]), select, textarea, .select2-choice')].filter(seen);
  for (const c of controls) {
    c.scrollIntoView({ block: 'center', inline: 'center' });
    const r = c.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    if (hit && !c.contains(hit) && !hit.contains(c) && !(hit.tagName === 'LABEL' && hit.control === c))
      faults.push(`covered: ${named(c)} by ${named(hit)}`);
  }
  window.scrollTo(0, 0);
  if (document.documentElement.scrollWidth > window.innerWidth) {
    // the innermost elements that reach past the screen's edge say why
    const over = [...document.body.querySelectorAll('*')].filter((e) => seen(e) && e.getBoundingClientRect().right > window.innerWidth + 1);
    const innermost = over.filter((e) => !over.some((o) => o !== e && e.contains(o))).slice(0, 3).map(named);
    // and the words that stand out of their box (a long word of a heading)
    const words = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let t = words.nextNode(); t && innermost.length < 6; t = words.nextNode()) {
      if (!t.textContent.trim() || !seen(t.parentElement)) continue;
      const range = document.createRange();
      range.selectNodeContents(t);
      if ([...range.getClientRects()].some((r) => r.width && r.right > window.innerWidth + 1)) innermost.push(`the text of ${named(t.parentElement)}`);
    }
    faults.push(`the page is ${document.documentElement.scrollWidth} px wide (${innermost.join(', ')})`);
  }
  return [...new Set(faults)];
});

// The pages a new member and the administrator meet first, at a wide screen, a smaller one and a
// phone: the home page's tiles (with their record counts and "+"), a table view, a detail view (with
// the lock beside its save button) and the same after a save (with its notice), the sign-up page
// (its form in the middle, not beside an empty half) and the admin's Members page (as wide as the
// screen, its rows' delete buttons clickable), and the admin's home, SQL and backup pages.
test('at 1280, 1200 and 375 px no button\'s caption is cut and no control is covered', async () => {
  for (const width of [1280, 1200, 375]) {
    await inBrowser({ width, height: width > 400 ? 900 : 812 }, async (page) => {
      const found = [];
      const ready = {
        'admin/pageViewMembers.php': '.members-table', 'admin/pageSQL.php': '#execute',
        'admin/pageBackupRestore.php': '#backup-files-list > *', 'admin/pageHome.php': '#panel-grid .panel',
      };
      for (const address of ['index.php', 'orders_view.php', 'orders_view.php?SelectedID=1', 'customers_view.php?SelectedID=1', ...Object.keys(ready)]) {
        await open(page, address);
        if (ready[address]) await page.waitForSelector(ready[address]);
        found.push(...(await layoutFaults(page)).map((f) => `${address}: ${f}`));
        if (address === 'admin/pageViewMembers.php') {
          // a row's delete button takes the click: its confirmation comes
          const confirmed = new Promise((resolve) => page.once('dialog', (d) => { resolve(d.message()); d.dismiss(); }));
          await page.click('.delete-member');
          assert.match(await confirmed, /^Are you sure you want to delete user 'ada'\? The records that this member owns stay, without an owner\.$/);
        }
      }
      // after a save: the notice above the page covers none of its buttons
      await open(page, 'customers_view.php?SelectedID=1');
      await Promise.all([page.waitForURL(/record-updated-ok=/), page.evaluate(() => $j('#update').click())]);
      await page.waitForFunction(() => window.$j && $j.isReady && $j('[id^=notification-]:visible').length > 0);
      await settled(page);
      found.push(...(await layoutFaults(page)).map((f) => `after a save: ${f}`));
      // the sign-up page, signed out
      await page.context().clearCookies();
      await page.goto(`${app.server.url}/membership_signup.php`);
      await page.waitForFunction(() => window.$j && $j.isReady && $j('#signup_splash').length > 0);
      await settled(page);
      found.push(...(await layoutFaults(page)).map((f) => `membership_signup.php: ${f}`));
      if (width > 767) {
        const form = await page.evaluate(() => { const r = document.querySelector('.panel-success').getBoundingClientRect(); return { left: r.left, right: r.right }; });
        const middle = (form.left + form.right) / 2;
        assert.ok(Math.abs(middle - width / 2) < width / 10, `at ${width} px the sign-up form stands in the middle (${JSON.stringify(form)})`);
      }
      assert.deepEqual(found, [], `at ${width} px`);
      // (Chromium's own advice on form fields is no message of the page)
      assert.deepEqual(page.messages.filter((m) => !m.startsWith('verbose: [DOM]')), []);
    });
  }
});

// The admin's list of the members' records on a phone: as wide as the screen, its table scrolling
// in its own box.
test('at 390 px the admin\'s page of the members\' records is as wide as the screen', async () => {
  await inBrowser({ width: 390, height: 844 }, async (page) => {
    await open(page, 'admin/pageViewRecords.php');
    await page.waitForSelector('.records-table table');
    assert.deepEqual(await layoutFaults(page), []);
    const widths = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth, $j('.records-table')[0].getBoundingClientRect().right <= window.innerWidth]);
    assert.deepEqual(widths, [390, 390, true]);
  });
});

// A lookup of few records shows its search box too: what is typed finds the record, Enter takes it.
test('a lookup with few records is searched by typing: "tok" and Enter choose Tokyo Traders', async () => {
  await inBrowser({ width: 1280, height: 900 }, async (page) => {
    await open(page, 'products_view.php?addNew_x=1');
    await page.click('#s2id_supplier-container a.select2-choice');
    await page.waitForSelector('.select2-drop-active .select2-search input:visible');
    await page.waitForFunction(() => $j('.select2-drop-active .select2-result').length > 0 && !$j('.select2-drop-active .select2-search input').hasClass('select2-active'));
    await page.keyboard.type('tok');
    await page.waitForFunction(() => !$j('.select2-drop-active .select2-search input').hasClass('select2-active')
      && $j('.select2-drop-active .select2-highlighted').text().includes('Tokyo Traders'));
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => $j('[name="supplier"]').val() === '2');
    assert.match(await page.textContent('#s2id_supplier-container .select2-chosen'), /Tokyo Traders/);
    assert.deepEqual(page.messages, []);
  });
});

test('the sum row shows a money or decimal column\'s sum as its cells are shown', async () => {
  await inBrowser({ width: 1280, height: 900 }, async (page) => {
    const sums = async (address, table, field) => {
      await open(page, address);
      // a number of the page's own formatting shows that the formatting has run over the page
      await page.evaluate(() => $j('<span class="locale-int" id="probe-number">1234</span>').appendTo('body'));
      await page.waitForFunction(() => $j('#probe-number').text() !== '1234');
      await intervalsRanAgain(page);
      return page.evaluate(([table, field]) => ({
        cells: $j(`.table_view tbody tr[data-id] td.${table}-${field}`).map(function() { return $j(this).text().trim(); }).get(),
        sum: $j(`.table_view tr.sum td.${table}-${field}`).text().trim(),
      }), [table, field]);
    };
    // the unit price has a data format: its cells and its sum come formatted from the server
    const price = await sums('products_view.php', 'products', 'unit_price');
    assert.deepEqual(price.cells.sort(), ['$18.00', '$19.00', '$26.29']);
    assert.equal(price.sum, '$63.29');
    // the freight has none: cells and sum as the database gives them, two decimals each
    const freight = await sums('orders_view.php', 'orders', 'freight');
    assert.deepEqual(freight.cells.sort(), ['4.25', '8.25']);
    assert.equal(freight.sum, '12.50');
    assert.deepEqual(page.messages, []);
  });
});

test('a date and time shows its seconds in the table view and its print', async () => {
  const view = await app.http.get('/orders_view.php');
  assert.match(view.text, /<td id="orders-shipped_date-1" class="orders-shipped_date[^"]*">(?:<a [^>]*>)?2026-01-05 09:08:07</);
  const printed = await app.http.post('/orders_view.php', { Print_x: '1', 'record_selector[]': '1' });
  assert.match(printed.text, /class="orders-shipped_date[^"]*">(?:<a [^>]*>)?2026-01-05 09:08:07</);
});

test('the printed order shows its freight as its lines show their unit prices', async () => {
  const printed = (await app.http.get('/orders_view.php?SelectedID=1&dvprint_x=1')).text;
  assert.match(printed, /<div class="form-group orders-freight"[^>]*>\s*<label[^>]*>Freight<\/label>\s*<div[^>]*>\s*<div class="form-control-static">4\.25<\/div>/);
  const lines = (await app.http.get('/parent-children.php?ParentTable=orders&ChildTable=order_details&ChildLookupField=order_id&SelectedID=1&Page=1&SortBy=&SortDirection=&Operation=get-records-printable')).text;
  assert.match(lines, /id="order_details-unit_price-1">18\.00</);
  assert.match(lines, /id="order_details-unit_price-2">26\.29</);
});

// An order line keeps the price it was sold at: choosing a product fills the price from the product
// (the example's own hook code), the person may change it, and a later price of the product leaves
// the saved line as it was.
test('a product chosen on an order line fills its unit price, which the line keeps when the product\'s price changes', async () => {
  const choose = async (page, field, typed, id) => {
    await page.click(`#s2id_${field}-container a.select2-choice`);
    await page.waitForSelector('.select2-drop-active .select2-search input:visible');
    await page.keyboard.type(typed);
    await page.waitForFunction((t) => !$j('.select2-drop-active .select2-search input').hasClass('select2-active')
      && $j('.select2-drop-active .select2-highlighted').text().includes(t), typed);
    await page.keyboard.press('Enter');
    await page.waitForFunction(([f, v]) => $j(`[name="${f}"]`).val() === v, [field, id]);
  };
  await inBrowser({ width: 1280, height: 900 }, async (page) => {
    // a new line of order 1, as the order's own "add" button opens it
    await open(page, 'order_details_view.php?addNew_x=1&filterer_order_id=1');
    await page.waitForSelector('#s2id_product-container');
    await choose(page, 'product', 'Chang', '2');
    await page.waitForFunction(() => $j('#unit_price').val() === '19.00');
    await page.fill('#quantity', '3');
    await Promise.all([page.waitForURL(/record-added-ok=/), page.click('#insert')]);
    const id = new URL(page.url()).searchParams.get('SelectedID');
    assert.deepEqual(rows(`SELECT product, unit_price, quantity FROM order_details WHERE id = ${Number(id)}`), [['2', '19.00', '3']]);

    // the product costs more now: the line, shown and saved again, keeps its price
    rows('UPDATE products SET unit_price = 21.50 WHERE id = 2');
    await open(page, `order_details_view.php?SelectedID=${id}`);
    assert.equal(await page.inputValue('#unit_price'), '19.00');
    await page.fill('#quantity', '4');
    await Promise.all([page.waitForURL(/record-updated-ok=/), page.click('#update')]);
    assert.deepEqual(rows(`SELECT unit_price, quantity FROM order_details WHERE id = ${Number(id)}`), [['19.00', '4']]);

    // another product chosen on the stored line brings its price, which the person changes before
    // saving, written as the CSV import reads a number too
    await open(page, `order_details_view.php?SelectedID=${id}`);
    await choose(page, 'product', 'Aniseed', '3');
    await page.waitForFunction(() => $j('#unit_price').val() === '26.29');
    await page.fill('#unit_price', '1,025.50');
    await page.press('#unit_price', 'Tab');
    assert.equal(await page.evaluate(() => $j('.order_details-unit_price').hasClass('has-error')), false);
    await Promise.all([page.waitForURL(/record-updated-ok=/), page.click('#update')]);
    assert.deepEqual(rows(`SELECT product, unit_price FROM order_details WHERE id = ${Number(id)}`), [['3', '1025.50']]);
    assert.deepEqual(page.messages, []);
    rows(`DELETE FROM order_details WHERE id = ${Number(id)}`);
    rows('UPDATE products SET unit_price = 19.00 WHERE id = 2');
  });
});

test('Enter in a lookup\'s search takes the highlighted match, also when pressed before the matches have come', async () => {
  await inBrowser({ width: 1280, height: 900 }, async (page) => {
    for (const [typed, expected] of [['Ernst', '3'], ['Wol', '5']]) {
      await open(page, 'orders_view.php?addNew_x=1');
      await page.waitForSelector('#s2id_customer-container');
      await page.click('#s2id_customer-container a.select2-choice');
      await page.waitForSelector('.select2-drop-active .select2-search input:visible');
      await page.waitForFunction(() => $j('.select2-drop-active .select2-result').length > 0 && !$j('.select2-drop-active .select2-search input').hasClass('select2-active'));
      if (typed === 'Ernst') {
        // typed, then Enter once the matches are listed
        await page.keyboard.type(typed);
        await page.waitForFunction((t) => !$j('.select2-drop-active .select2-search input').hasClass('select2-active')
          && $j('.select2-drop-active .select2-highlighted').text().includes(t), typed);
        await page.keyboard.press('Enter');
      } else {
        // Enter at once, while the matches are still on their way
        await page.keyboard.type(typed);
        await page.keyboard.press('Enter');
      }
      await page.waitForFunction(() => !$j('#customer-container').select2('opened'));
      await page.waitForFunction((id) => $j('[name="customer"]').val() === id, expected);
      assert.match(await page.textContent('#s2id_customer-container .select2-chosen'), new RegExp(typed));
    }
    assert.deepEqual(page.messages, []);
  });
});

test('the admin home\'s newest records show an order item by what its table view shows, not by bare keys', async () => {
  rows("DELETE FROM membership_userrecords WHERE tableName = 'order_details'");
  rows("INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID) VALUES ('order_details', '2', 'admin', UNIX_TIMESTAMP() + 100, UNIX_TIMESTAMP() + 100, 2)");
  const html = (await app.http.get('/admin/pageHome.php')).text;
  const panel = html.slice(html.indexOf('panel--1'), html.indexOf('</table>', html.indexOf('panel--1')));
  const entry = /pageEditOwnership\.php\?recID=\d+"><img [^>]*><\/a> ([^<]*)<\/div>/.exec(panel)?.[1];
  assert.ok(entry, panel);
  assert.match(entry, /Aniseed Syrup/, 'the product by its name');
  assert.doesNotMatch(entry, /^(Order items: )?2, 1, 3\b/, 'not the bare keys');
});

test('an ordinary browser tab offers no "Exit" in the member\'s menu, on a wide screen or a phone', async () => {
  await inBrowser({ width: 1280, height: 900 }, async (page) => {
    await open(page, 'orders_view.php');
    await page.click('.profile-menu-icon');
    await page.waitForSelector('.profile-menu .sign-out-menu-item', { state: 'visible' });
    assert.equal(await page.locator('.exit-pwa:visible').count(), 0);
    const shown = await page.evaluate(() => $j('.profile-menu li:visible').map(function() { return $j(this).text().trim(); }).get().join(' | '));
    assert.doesNotMatch(shown, /Exit/);
  });
  await inBrowser({ width: 375, height: 667 }, async (page) => {
    await open(page, 'orders_view.php');
    await page.click('.navbar-toggle');
    await page.waitForSelector('.navbar-collapse.in .signed-in-as', { state: 'visible' });
    assert.equal(await page.locator('.exit-pwa:visible').count(), 0);
    assert.doesNotMatch(await page.evaluate(() => $j('.navbar :visible').map(function() { return $j(this).clone().children().remove().end().text().trim(); }).get().join(' | ')), /\bExit\b/);
  });
});

test('a walk over the example\'s pages writes nothing to the browser\'s console', async () => {
  await inBrowser({ width: 1280, height: 900 }, async (page) => {
    const tables = ['customers', 'employees', 'suppliers', 'categories', 'products', 'shippers', 'orders', 'order_details', 'projects', 'tasks', 'steps'];
    const addresses = ['index.php', 'membership_profile.php', ...tables.map((t) => `${t}_view.php`),
      'orders_view.php?SelectedID=1', 'orders_view.php?addNew_x=1', 'products_view.php?SelectedID=1', 'customers_view.php?SelectedID=1'];
    for (const address of addresses) await open(page, address);
    assert.deepEqual(page.messages, []);
  });
});
