// The example application as a new member meets it, in headless Chromium: where the eye expects
// things on a wide screen (the vertical menu beside the content, each page's title near the top) and
// on a phone (the menu folded away, no sideways scroll); the sum row of a money or decimal column
// shown as its cells are; a lookup's search that takes its match on Enter; no "Exit" in an ordinary
// tab; and a walk over the example's pages that writes nothing to the browser's console.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchBrowser, requireEnvironment, shareCookies, sql } from './support/app.mjs';
import { exampleProject } from './support/datalist-app.mjs';
import { intervalsRanAgain, settled } from './support/page-probe.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

let app;
const rows = (statement) => sql(statement, app.dbName);

before(async () => {
  app = await installedApp('orders', { projectFile: exampleProject });
  assert.equal((await app.http.get('/lang.js.php')).status, 200); // membership tables set up
  rows("INSERT INTO customers (id, company, city, country) VALUES (1, 'Alfreds Futterkiste', 'Berlin', 'Germany'), (2, 'Bon app', 'Marseille', 'France'), (3, 'Ernst Handel', 'Graz', 'Austria'), (4, 'Folk och fa', 'Lulea', 'Sweden'), (5, 'Wolski', 'Walla', 'Poland'), (6, 'Familia Arquibaldo', 'Sao Paulo', 'Brazil')");
  rows("INSERT INTO suppliers (id, company) VALUES (1, 'Exotic Liquids')");
  rows("INSERT INTO categories (id, name) VALUES (1, 'Beverages')");
  rows("INSERT INTO products (id, name, supplier, category, unit_price) VALUES (1, 'Chai', 1, 1, 18.00), (2, 'Chang', 1, 1, 19.00), (3, 'Aniseed Syrup', 1, 1, 26.29)");
  rows("INSERT INTO orders (id, customer, order_date, shipped_date, freight) VALUES (1, 1, '2026-01-02', '2026-01-05 09:08:07', 4.25), (2, 2, '2026-01-03', NULL, 8.25)");
  rows("INSERT INTO order_details (id, order_id, product, quantity, discount) VALUES (1, 1, 1, 2, 0), (2, 1, 3, 1, 0)");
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
