// Pages of the example application as a user meets them, served for real and driven in Chromium:
// the first-focus field and the rich-text check end in view, field descriptions show as the
// designer wrote them, printing a ticked record shows its own children, a batch action with a
// dotted name, leaving a page asks only about the detail view's own changes, record keys in
// link.php addresses, the page keys in the shortcut list, a table icon the installation lacks,
// and right-to-left column scrolling.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser, requireEnvironment, shareCookies, sql, tempFolder } from './support/app.mjs';
import { exampleProject } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

// The example, with a description written as the field page writes it (line breaks as "<br>") on
// the customers' company, and an icon that no installation has on the shippers.
function exampleCopy(folder) {
  let text = fs.readFileSync(exampleProject, 'utf8');
  const company = /(<caption><!\[CDATA\[Company\]\]><\/caption>\s*<description>)<!\[CDATA\[\]\]>(<\/description>)/;
  assert.ok(company.test(text), 'the example has the company field');
  text = text.replace(company, '$1<![CDATA[Legal name<br>as <b>registered</b>]]>$2');
  const shippers = text.indexOf('<name>shippers</name>');
  const icon = text.indexOf('<tableIcon/>', shippers);
  assert.ok(shippers > 0 && icon > shippers && icon < text.indexOf('</table>', shippers), 'the shippers have no icon of their own');
  text = text.slice(0, icon) + '<tableIcon>no-such-icon.png</tableIcon>' + text.slice(icon + '<tableIcon/>'.length);
  const file = path.join(folder, 'orders.vnx');
  fs.writeFileSync(file, text);
  return file;
}

let app, work, browser;
// The example sorts orders by their customer's city, which the orders here share: sorted so, the
// first page holds any ten of the twelve. Tests that tick a given row sort by the key.
const ordersById = 'orders_view.php?SortField=1&SortDirection=asc';
const rows = (s) => sql(s, app.dbName);

before(async () => {
  work = tempFolder('dravona-page-behaviour-');
  app = await installedApp('orders', {
    projectFile: exampleCopy(work.dir),
    prepare: (dir) => fs.writeFileSync(path.join(dir, 'hooks/orders.php'),
      "<?php\nfunction orders_batch_actions(&$args) {\n\treturn [['title' => 'Mark shipped', 'function' => 'Dravona.markShipped', 'icon' => 'ok']];\n}\n"),
  });
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  rows("INSERT INTO customers (id, company) VALUES (1, 'Alfa'), (2, 'Bravo'), (3, 'Charlie')");
  rows("INSERT INTO employees (id, last_name, first_name, notes) VALUES (1, 'Doe', 'Jane', '<p>Notes</p>')");
  const orders = [];
  for (let i = 1; i <= 12; i++) orders.push(`(${i}, ${(i % 3) + 1}, 1, '2024-01-01', ${i}.5)`);
  rows(`INSERT INTO orders (id, customer, employee, order_date, freight) VALUES ${orders.join(', ')}`);
  rows("INSERT INTO categories (id, name) VALUES (1, 'Tea')");
  rows("INSERT INTO products (id, name, category) VALUES (1, 'Green', 1), (2, 'Black', 1)");
  rows('INSERT INTO order_details (order_id, product, unit_price, quantity) VALUES (1, 1, 2, 3), (1, 2, 4, 5), (2, 1, 1, 1)');
  rows("INSERT INTO projects (code, title, brief) VALUES ('A&B#1', 'Odd key', 'https://example.com/brief')");
  browser = await launchBrowser({ viewport: { width: 1280, height: 600 } });
});
after(async () => {
  await browser?.close();
  await app?.close();
  work?.remove();
});

// A page of the application in a new tab of the administrator, once its start-up requests are done.
async function openPage(address, viewport) {
  await browser.context.clearCookies();
  await shareCookies(app.http, browser.context);
  const page = await browser.context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  // the requests under way, to say which one a page that never settles waits for
  const open = new Set();
  page.on('request', (r) => open.add(r));
  for (const done of ['requestfinished', 'requestfailed']) page.on(done, (r) => open.delete(r));
  await page.goto(`${app.server.url}/${address}`);
  try {
    await page.waitForFunction(() => window.$j && $j.isReady && window.Dravona && $j.active === 0);
  } catch (e) {
    const state = await page.evaluate(() => ({ jquery: !!window.$j, ready: window.$j?.isReady, active: window.$j?.active })).catch((x) => x.message);
    e.message += `\n${address}: ${JSON.stringify(state)}; errors ${JSON.stringify(page.errors)}; open requests ${JSON.stringify([...open].map((r) => `${r.method()} ${r.url()}`))}`;
    throw e;
  }
  return page;
}

// Where an element's top stands in the window, and where the scrolling helper puts it.
const placement = (selector, shift) => `(() => {
  const top = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect().top;
  return { top, wanted: 0.25 * window.innerHeight - (${shift}), height: window.innerHeight };
})()`;

test('in Chromium the first-focus field of a detail view under its table view ends in view, and so does a failing rich-text field', async () => {
  const page = await openPage('customers_view.php?SelectedID=1');
  try {
    await page.waitForFunction(() => document.activeElement?.id === 'company');
    const focus = await page.evaluate(placement('#company', -100));
    assert.ok(focus.top >= 0 && focus.top < focus.height, `the focused field is in view (${JSON.stringify(focus)})`);
    assert.ok(Math.abs(focus.top - focus.wanted) < 12, `the field stands where the helper puts it (${JSON.stringify(focus)})`);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }

  const employee = await openPage('employees_view.php?SelectedID=1');
  try {
    await employee.waitForFunction(() => $j('.employees-notes .nicEdit-main').length > 0);
    const at = await employee.evaluate(() => {
      window.scrollTo(0, 0);
      Dravona.Validation._focusError.html('notes');
      return window.scrollY;
    });
    assert.ok(at > 0, 'the page scrolled to the rich-text field');
    const editor = await employee.evaluate(placement('.employees-notes .nicEdit-main', 0));
    assert.ok(Math.abs(editor.top - editor.wanted) < 12, JSON.stringify(editor));
  } finally {
    await employee.close();
  }
});

test('a field description shows as the markup its designer wrote', async () => {
  const page = await openPage('customers_view.php?addNew_x=1');
  try {
    const block = await page.evaluate(() => ({ html: $j('#company-description .alert').html(), text: $j('#company-description .alert').text() }));
    assert.equal(block.text, 'Legal nameas registered');
    assert.match(block.html, /^Legal name<br>as <b>registered<\/b>$/);
  } finally {
    await page.close();
  }
});

test('in Chromium printing one ticked record from the table view shows its own children', async () => {
  const page = await openPage(ordersById);
  try {
    await page.check('#record_selector_1');
    // the batch action posts the page's form for the print page of the ticked record
    await page.click('#selected_records_more');
    await Promise.all([page.waitForNavigation(), page.click('[id="selected_records_print_multiple_dv_tvdv"]')]);
    await page.waitForFunction(() => window.$j && $j.isReady && $j('[id=orders-children] .child-count').length > 0
      && $j('.child-panel-print .glyphicon-refresh').length === 0 && $j.active === 0);
    // order 1 has two details
    assert.equal(await page.evaluate(() => $j('[id=orders-children] .child-count-order_details-order_id').text().trim()), '2');
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

test('in Chromium a batch action named with a dot runs on the ticked records', async () => {
  const page = await openPage(ordersById);
  try {
    assert.deepEqual(page.errors, [], 'the page script runs');
    await page.evaluate(() => { Dravona.markShipped = (table, ids) => { window.__marked = [table, ids]; }; });
    await page.check('#record_selector_2');
    await page.click('#selected_records_more');
    await page.click('[id="selected_records_Dravona.markShipped"]');
    await page.waitForFunction(() => window.__marked !== undefined);
    assert.deepEqual(await page.evaluate(() => window.__marked), ['orders', ['2']]);
  } finally {
    await page.close();
  }
});

test('in Chromium leaving a page asks about the detail view\'s own changes only', async () => {
  const asks = async (change) => {
    const page = await openPage(`${ordersById}&SelectedID=1`);
    try {
      await page.waitForFunction(() => typeof Dravona.handleDVFormChange == 'function' && Dravona._handleDVFormChangeApplied === true);
      await change(page);
      return await page.evaluate(() => [typeof window.onbeforeunload == 'function', $j('#deselect').hasClass('btn-warning')]);
    } finally {
      await page.close();
    }
  };
  // a row's check box and a column choice of the table view leave the form unchanged
  assert.deepEqual(await asks((p) => p.check('#record_selector_5')), [false, false]);
  assert.deepEqual(await asks((p) => p.evaluate(() => { $j('.table_view input[type=checkbox]').last().prop('checked', true).trigger('change'); })), [false, false]);
  // a field of the detail view counts
  assert.deepEqual(await asks(async (p) => { await p.fill('#freight', '9'); await p.press('#freight', 'Tab'); }), [true, true]);
});

// Typed text must not be lost on the way out of a detail view: neither while the cursor is still in
// the field (no change event yet) nor when it sits in a modal's framed form over the page. The browser
// asks only in a frame that had a user gesture, which typing into that frame is. The question is
// answered by dismissing it in the dialog handler itself: the way out (a script's navigation, Back)
// holds until it is answered, so awaiting it first would never end; a page that leaves without asking
// ends the wait too.
test('in Chromium text typed and not saved is kept when the page is left: the cursor still in the field, or the text in a modal', async () => {
  const framed = async (page) => {
    const frame = await (await page.locator('.modal iframe, .inpage-modal iframe').first().elementHandle()).contentFrame();
    await frame.waitForFunction(() => window.$j && $j.isReady && Dravona._handleDVFormChangeApplied === true && $j.active === 0);
    // the framed form puts the focus on its first field once the modal is open: typing waits for it,
    // or its keys would go there
    await frame.waitForFunction(() => document.activeElement && document.activeElement !== document.body);
    return frame;
  };
  const places = [
    { what: 'a field of the order', open: `${ordersById}&SelectedID=1`, field: async (page) => page.locator('#ship_address') },
    {
      what: 'a new customer in the modal of the order\'s lookup',
      open: `${ordersById}&SelectedID=1`,
      field: async (page) => { await page.click('#customers_add_new'); return (await framed(page)).locator('#company'); },
    },
    {
      what: 'a new order in the modal of the customer\'s child panel',
      open: 'customers_view.php?SelectedID=1',
      field: async (page) => {
        await page.click('.children-tabs a.btn-success[onclick*="\'new\'"]');
        return (await framed(page)).locator('#ship_address');
      },
    },
  ];
  const ways = [
    // the page's own Back button is the only one that takes the focus from the field on its way
    { what: 'the Back button', page: true, leave: (page) => page.click('#deselect') },
    { what: 'a link', page: true, leave: (page) => page.click('a.navbar-brand') },
    { what: 'the browser\'s Back', leave: (page) => { page.goBack().catch(() => {}); } },
    // the periodic check finds the session gone and sends the page to the sign-in form
    { what: 'the sign-in check', leave: async (page) => { await page.context().clearCookies(); await page.clock.runFor(60000); } },
  ];
  for (const place of places) {
    for (const way of ways) {
      // a modal's backdrop keeps the page's own links and buttons out of reach
      if (way.page && place.what !== places[0].what) continue;
      const what = `${place.what}, ${way.what}`;
      // a page visited before, so that Back has somewhere to go; the clock drives the sign-in check
      const page = await openPage('index.php');
      try {
        await page.clock.install();
        await page.goto(`${app.server.url}/${place.open}`);
        await page.waitForFunction(() => window.$j && $j.isReady && Dravona._handleDVFormChangeApplied === true && $j.active === 0);
        const address = page.url();
        const field = await place.field(page);
        await field.click();
        await field.pressSequentially('Žluťoučký kůň 7');
        // either the browser asks, or the page goes
        const asked = Promise.race([
          new Promise((resolve) => page.once('dialog', (d) => { resolve(d.type()); d.dismiss(); })),
          page.waitForEvent('framenavigated', { predicate: (f) => f === page.mainFrame(), timeout: 0 }).then((f) => `left for ${f.url()}`),
        ]);
        await way.leave(page);
        assert.equal(await asked, 'beforeunload', what);
        assert.equal(await page.evaluate(() => location.href), address, `${what}: the page stays`);
        assert.match(await field.inputValue(), /Žluťoučký kůň 7$/, `${what}: the typed text is there`);
        assert.deepEqual(page.errors, [], what);
      } finally {
        await page.close();
      }
    }
  }

  // changes discarded with the modal leave nothing to ask about, though its page stays hidden a while
  const page = await openPage(`${ordersById}&SelectedID=1`);
  try {
    const dialogs = [];
    page.on('dialog', (d) => { dialogs.push(d.type()); d.accept(); });
    await page.click('#customers_add_new');
    const company = (await framed(page)).locator('#company');
    await company.click();
    await company.pressSequentially('Žluťoučký kůň');
    await page.waitForFunction(() => Dravona.getModal()?.data('unsaved_changes') === true);
    await page.click('.modal-header .close');
    await page.waitForFunction(() => !$j('.modal:visible, .inpage-modal:visible').length);
    assert.deepEqual(dialogs, ['confirm'], 'closing the modal asked');
    await Promise.all([page.waitForURL(/index\.php\?signIn=1$/), page.evaluate(() => { window.location = 'index.php?signIn=1'; })]);
    assert.deepEqual(dialogs, ['confirm'], 'leaving the page asked nothing more');
  } finally {
    await page.close();
  }
});

test('link.php addresses carry the record key URL-encoded', async () => {
  // the table view's rows, and the detail view of the record (its link opens only with a value)
  for (const [address, links] of [['projects_view.php', '.table_view a[href*="link.php"]'], [`projects_view.php?SelectedID=${encodeURIComponent('A&B#1')}`, '#brief-link']]) {
    const page = await openPage(address);
    try {
      const hrefs = await page.evaluate((s) => $j(s).map((i, a) => a.href).get(), links);
      assert.ok(hrefs.length > 0, `${address}: a link.php address`);
      for (const href of hrefs) assert.equal(new URL(href).searchParams.get('i'), 'A&B#1', `${address}: ${href}`);
    } finally {
      await page.close();
    }
  }
});

test('in Chromium the keyboard-shortcut list shows the page keys, its column lines inside the window', async () => {
  const page = await openPage('orders_view.php');
  try {
    await page.evaluate(() => Dravona.showKeyboardShortcuts());
    await page.waitForFunction(() => $j('.shortcut-keys').length > 0);
    const rowsShown = await page.evaluate(() => $j('.shortcut-keys').map((i, e) => $j(e).text()).get());
    assert.ok(rowsShown.some((r) => /Previous or next page/.test(r)), JSON.stringify(rowsShown));
    // the columns (and the lines between them) end inside the window's body
    const box = await page.evaluate(() => {
      const columns = $j('.modal .shortcut-keys').first().parent()[0].getBoundingClientRect();
      const body = $j('.modal .modal-body')[0].getBoundingClientRect();
      return { columns: Math.round(columns.bottom), body: Math.round(body.bottom) };
    });
    assert.ok(box.columns <= box.body, JSON.stringify(box));
  } finally {
    await page.close();
  }
});

// The numbers of "Records x to y of z" under a table view.
const recordsShown = (page) => page.evaluate(() => [$j('.first-record').text(), $j('.last-record').text(), $j('.record-count').text()]);

test('in Chromium ← and → page a table view just opened, though its quick search holds the focus, and again after paging', async () => {
  // the shortcuts switched on in this browser
  const first = await openPage(ordersById);
  await first.evaluate(() => Dravona.localStorage.setItem('shortcutKeysEnabled', true));
  await first.close();

  const page = await openPage(ordersById);
  try {
    const searchFocused = () => page.waitForFunction(() => document.activeElement?.id === 'SearchString');
    await searchFocused();
    assert.deepEqual(await recordsShown(page), ['1', '10', '12']);
    await Promise.all([page.waitForNavigation(), page.keyboard.press('ArrowRight')]);
    await page.waitForFunction(() => window.$j && $j.isReady && $j.active === 0);
    await searchFocused();
    assert.deepEqual(await recordsShown(page), ['11', '12', '12']);
    // the page that paging opened has the focus in its quick search again, and the keys page on
    const turn = async (key, shown) => {
      await Promise.all([page.waitForNavigation(), page.keyboard.press(key)]);
      await page.waitForFunction(() => window.$j && $j.isReady && $j.active === 0);
      await searchFocused();
      assert.deepEqual(await recordsShown(page), shown);
    };
    await turn('ArrowLeft', ['1', '10', '12']);
    await turn('ArrowRight', ['11', '12', '12']);

    // once the person types in the box, the arrows move the cursor there and page nothing
    await page.evaluate(() => { window.__submitted = false; document.forms[0].addEventListener('submit', () => { window.__submitted = true; }); });
    await page.keyboard.type('Al');
    await page.keyboard.press('ArrowLeft');
    assert.deepEqual(await page.evaluate(() => [window.__submitted, document.activeElement.id, document.activeElement.selectionStart]), [false, 'SearchString', 1]);
    await page.fill('#SearchString', '');
    await page.evaluate(() => document.activeElement.blur());

    await Promise.all([page.waitForNavigation(), page.keyboard.press('ArrowLeft')]);
    await page.waitForFunction(() => window.$j && $j.isReady && $j.active === 0);
    assert.deepEqual(await recordsShown(page), ['1', '10', '12']);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

test('in Chromium the printed customer list shows each e-mail address, not its icon', async () => {
  rows("UPDATE customers SET email = CONCAT(LOWER(company), '@example.com')");
  const page = await openPage('customers_view.php');
  try {
    // on screen the column shows the envelope
    assert.equal(await page.evaluate(() => $j('td.customers-email .glyphicon-envelope').length), 3);
    await Promise.all([page.waitForNavigation(), page.click('#Print')]);
    await page.waitForFunction(() => window.$j && $j.isReady && $j.active === 0);
    const printed = await page.evaluate(() => ({
      icons: $j('td.customers-email .glyphicon, td.customers-email img').length,
      addresses: $j('td.customers-email').map((i, td) => $j(td).text().trim()).get(),
    }));
    assert.equal(printed.icons, 0);
    assert.deepEqual(printed.addresses.sort(), ['alfa@example.com', 'bravo@example.com', 'charlie@example.com']);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

test('a table icon the installation lacks: the run logs it and the pages show the default icon', async () => {
  const log = fs.readdirSync(path.dirname(app.dir)).filter((f) => f.startsWith('generation-')).map((f) => fs.readFileSync(path.join(path.dirname(app.dir), f), 'utf8')).join('\n');
  assert.match(log, /no-such-icon\.png/);
  for (const address of ['index.php', 'shippers_view.php']) {
    const r = await app.http.get(`/${address}`);
    assert.doesNotMatch(r.text, /no-such-icon/, address);
  }
  const shippers = await app.http.get('/shippers_view.php');
  assert.match(shippers.text, /<img src="table\.gif">/);
  // the other tables keep their own icons
  assert.match((await app.http.get('/customers_view.php')).text, /resources\/table_icons\/system-users\.png/);
});

test('in Chromium right-to-left column scrolling moves the table by a column', async () => {
  const page = await openPage('orders_view.php', { width: 420, height: 700 });
  try {
    const moved = await page.evaluate(() => {
      document.documentElement.dir = 'rtl';
      $j('.container').first().addClass('theme-rtl');
      const box = $j('.table_view .table-responsive');
      box.attr('dir', 'rtl').scrollLeft(0);
      delete Dravona._ScrollType;
      Dravona.TVScroll().more();
      return { type: Dravona._ScrollType, left: box.scrollLeft(), overflow: box[0].scrollWidth - box[0].clientWidth };
    });
    assert.ok(moved.overflow > 0, 'the table is wider than its box');
    assert.equal(moved.type, 'RTL:-100:0:0', 'Chromium counts right-to-left scrolling down from 0');
    assert.ok(moved.left < 0, JSON.stringify(moved));
  } finally {
    await page.close();
  }
});
