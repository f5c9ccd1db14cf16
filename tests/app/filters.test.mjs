// The advanced filters page (defaultFilters.php) of a table view and the saved-filters endpoint
// (ajax-saved-filters.php), in the generated example application. The table page is the test stand-in
// of tests/fixtures/datalist (its filter field numbers: 1 ID, 2 Customer, 3 Order date, 4 Shipped
// date, 5 Ship via, 6 Freight, 7 Ship address), which includes the generated filters page.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { HttpClient, launchBrowser, requireEnvironment, signedInPage } from './support/app.mjs';
import { dataListApp, send, setOptions, signIn, takeErrors } from './support/datalist-app.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

let app;
const members = {};

before(async () => {
  app = await dataListApp(['orders']);
  const rows = app.rows;
  rows("INSERT INTO customers (id, company) VALUES (1, 'Alfa'), (2, 'Bravo')");
  rows("INSERT INTO shippers (id, company) VALUES (1, 'Speedy'), (2, 'United')");
  const values = [];
  for (let i = 1; i <= 30; i++) values.push(`(${i}, ${(i % 2) + 1}, '2024-01-${String((i % 28) + 1).padStart(2, '0')}', ${(i % 2) + 1}, ${((i * 37) % 101) + 0.5}, 'Street ${i}')`);
  rows(`INSERT INTO orders (id, customer, order_date, ship_via, freight, ship_address) VALUES ${values.join(', ')}`);

  rows("INSERT INTO membership_groups (name, description, allowSignup, needsApproval) VALUES ('Sales', '', 0, 0)");
  const sales = rows("SELECT groupID FROM membership_groups WHERE name = 'Sales'")[0][0];
  for (const name of ['bob', 'carol']) {
    rows(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) VALUES ('${name}', MD5('pw-${name}'), '${name}@example.com', CURDATE(), ${sales}, 0, 1)`);
  }
  rows(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES (${sales}, 'orders', 1, 2, 2, 2)`);
  members.admin = app.http;
  members.bob = await signIn(app.server.url, 'bob', 'pw-bob');
  members.carol = await signIn(app.server.url, 'carol', 'pw-carol');
  members.guest = new HttpClient(app.server.url);
});
after(async () => { await app?.close(); });

const decode = (s) => s.replace(/&quot;/g, '"').replace(/&#0?39;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
const valueOf = (html, name) => {
  const tag = [...html.matchAll(/<input\b[^>]*>/g)].map((m) => m[0]).find((t) => t.includes(` name="${name}"`));
  return tag === undefined ? undefined : decode((tag.match(/ value="([^"]*)"/) ?? [])[1] ?? '');
};
const selected = (html, name) => {
  const select = html.match(new RegExp(`<select name="${name.replace(/[[\]]/g, '\\$&')}"[^>]*>(.*?)</select>`, 's'));
  if (!select) return undefined;
  return (select[1].match(/<option value="([^"]*)" selected>/) ?? [])[1] ?? '';
};
const filtersPage = async (client, params = {}) => {
  const r = await send(client, 'POST', '/orders_view.php', Object.entries({ Filter_x: '1', ...params }));
  assert.equal(r.status, 200);
  assert.deepEqual(takeErrors(app.dir), []);
  assert.equal(r.headers.get('x-standin-content-type'), 'filters');
  return r.text;
};

// ---- the page as the server prints it ----------------------------------------------------------------
test('the filters page prints every group, condition and sort level, the conditions in force packed to the front', async () => {
  const html = await filtersPage(members.admin, {
    'FilterAnd[9]': 'or', 'FilterField[9]': '6', 'FilterOperator[9]': 'greater-than', 'FilterValue[9]': 'a"b\'<c> &amp;',
    'FilterAnd[10]': 'and', 'FilterField[10]': '7', 'FilterOperator[10]': 'like', 'FilterValue[10]': 'x',
    SortField: '3 asc,5', SortDirection: 'desc', SearchString: '"quoted" <b> &lt;',
  });
  assert.equal([...html.matchAll(/<div class="panel panel-default filter-group hidden" data-group="\d+">/g)].length, 20);
  assert.equal([...html.matchAll(/<div class="group-and-or text-center hidden" data-group="\d+">/g)].length, 20);
  assert.equal([...html.matchAll(/<div class="row filter-condition hidden" data-group="\d+" data-condition="\d" data-index="\d+">/g)].length, 80);
  assert.equal([...html.matchAll(/<div class="filter-order-by-container" data-index="\d"/g)].length, 4);

  // group 3's conditions are now conditions 1 and 2 of group 1
  assert.deepEqual([valueOf(html, 'FilterAnd[1]'), selected(html, 'FilterField[1]'), selected(html, 'FilterOperator[1]'), valueOf(html, 'FilterValue[1]')],
    ['or', '6', 'greater-than', 'a"b\'<c> &amp;'], 'a typed value comes back as typed, a text like an entity too');
  assert.deepEqual([valueOf(html, 'FilterAnd[2]'), selected(html, 'FilterField[2]'), selected(html, 'FilterOperator[2]'), valueOf(html, 'FilterValue[2]')],
    ['and', '7', 'like', 'x']);
  for (const i of [3, 9, 10, 80]) assert.deepEqual([valueOf(html, `FilterAnd[${i}]`), selected(html, `FilterField[${i}]`), valueOf(html, `FilterValue[${i}]`)], ['', '', ''], `index ${i}`);
  assert.match(html, /<input type="checkbox" id="match-all-groups" style="margin-top: 1px;" checked>/, 'read before the compaction');

  // sort levels 3 ascending and 5 descending
  assert.deepEqual([0, 1, 2, 3].map((i) => [selected(html, `OrderByField${i}`), valueOf(html, `OrderDir${i}`)]), [['3', 'asc'], ['5', 'desc'], ['', ''], ['', '']]);
  assert.match(html, /class="btn btn-default btn-lg active" id="OrderByAsc-0"/);
  assert.match(html, /class="btn btn-default btn-lg active" id="OrderByDesc-1"/);
  assert.equal([...html.matchAll(/class="filter-order-by-label"/g)].length, 3);
  assert.equal(valueOf(html, 'SearchString'), '"quoted" <b> &lt;');
  assert.equal(valueOf(html, 'apply_sorting'), '1');
  assert.match(html, /id="SaveFilter" name="SaveFilter_x" value="1"/);

  // the administrator sees all records: three ownership choices, "all" ticked
  assert.deepEqual([...html.matchAll(/<input type="radio" name="DisplayRecords" value="(\w+)" (checked)?>/g)].map((m) => [m[1], !!m[2]]),
    [['user', false], ['group', false], ['all', true]]);
});

test('the filters page: ownership choices by view level, the filterer notice, and no save button where saving is off', async () => {
  const bob = await filtersPage(members.bob, { DisplayRecords: 'all', filterer_customer: '', filterer_ship_via: '2', 'FilterAnd[1]': 'or', 'FilterField[1]': '1', 'FilterOperator[1]': 'equal-to', 'FilterValue[1]': '1' });
  assert.deepEqual([...bob.matchAll(/<input type="radio" name="DisplayRecords" value="(\w+)" (checked)?>/g)].map((m) => [m[1], !!m[2]]),
    [['user', false], ['group', true]]);
  assert.match(bob, /<input type="checkbox" id="filterer_ship_via" name="filterer_ship_via" value="2" checked>/);
  assert.doesNotMatch(bob, /id="filterer_customer"/);
  assert.match(bob, /<input type="checkbox" id="match-all-groups" style="margin-top: 1px;" >/);

  // the filterer's caption is text, whatever it holds
  setOptions(app.dir, { orders: { filterers: { ship_via: '<b>x</b> & "q" \'a\'' } } });
  try {
    const hostile = await filtersPage(members.bob, { filterer_ship_via: '2' });
    assert.match(hostile, /Only show records where &lt;b&gt;x&lt;\/b&gt; &amp; &quot;q&quot; &#0?39;a&#0?39; is <mark id="filterer_ship_via_display_value"><\/mark>/);
  } finally {
    setOptions(app.dir);
  }

  setOptions(app.dir, { orders: { AllowSavingFilters: 0 } });
  try {
    assert.doesNotMatch(await filtersPage(members.admin), /id="SaveFilter"/);
  } finally {
    setOptions(app.dir);
  }
  // the page on its own sends the browser away
  const direct = await members.admin.get('/defaultFilters.php');
  assert.equal(direct.status, 302);
  assert.equal(direct.location, 'index.php');
});

// ---- the page's script, in Chromium -------------------------------------------------------------------
test('in Chromium: conditions and groups are added and deleted with the later ones moving up; applying and sorting', async () => {
  const browser = await launchBrowser();
  try {
    const { page, errors } = await signedInPage(browser, app.http);
    await page.goto(`${app.server.url}/orders_view.php?Filter_x=1`);
    await page.waitForFunction(() => window.Dravona && Dravona._isOperatorSelectedHandled);

    const shown = () => page.evaluate(() => $j('.filter-condition:not(.hidden)').filter(function() { return !$j(this).closest('.filter-group').hasClass('hidden'); })
      .map(function() { return $j(this).data('index'); }).get());
    const condition = (i) => page.evaluate((i) => {
      const row = $j(`.filter-condition[data-index="${i}"]`);
      return [row.find('.filter-and').val(), row.find('select.filter-field').select2('val'), row.find('select.filter-operator').select2('val'), row.find('.filter-value').val()];
    }, i);
    const choose = (i, field, operator, value) => page.evaluate(([i, field, operator, value]) => {
      const row = $j(`.filter-condition[data-index="${i}"]`);
      $j('select.filter-field').select2('close'); // the list that an add button opened
      row.find('select.filter-field').select2('val', field).trigger('change');
      if(operator) row.find('select.filter-operator').select2('val', operator).trigger('change');
      row.find('.filter-value').val(value);
    }, [i, field, operator, value]);

    // a page without filters: group 1 with its first condition, which has the focus
    assert.deepEqual(await shown(), [1]);
    assert.equal(await page.evaluate(() => $j('.filter-condition[data-index="1"] .add-filter').hasClass('hidden')), true);
    assert.equal(await page.evaluate(() => $j('.match-all-groups-checkbox').first().hasClass('hidden')), true);

    // two conditions in group 1, one in group 2
    await choose(1, '6', '', '40');
    assert.equal((await condition(1))[2], 'equal-to', 'a field chosen without operator compares for equality');
    await page.evaluate(() => $j('.filter-condition[data-index="1"] select.filter-operator').select2('val', 'greater-than').trigger('change'));
    await page.click('.filter-condition[data-index="1"] .add-filter');
    assert.deepEqual(await shown(), [1, 2]);
    await choose(2, '6', 'less-than', '90');
    const group1 = () => page.evaluate(() => {
      const g = $j('.filter-group[data-group="1"]');
      return [g.find('.group-title-match-all').hasClass('hidden'), g.find('.group-title-match-any').hasClass('hidden'), g.find('.match-all-conditions').prop('checked'),
        g.find('.filter-and').map(function() { return $j(this).val(); }).get().join(',')];
    });
    assert.deepEqual(await group1(), [false, true, true, ',,,'], 'two conditions joined by "and"');
    await page.click('.filter-group[data-group="1"] .match-all-conditions');
    assert.deepEqual(await group1(), [true, false, false, ',or,or,or'], 'the join between groups stays');
    await page.click('.filter-group[data-group="1"] .match-all-conditions');
    assert.deepEqual(await group1(), [false, true, true, ',and,and,and']);
    assert.deepEqual(await page.evaluate(() => { const b = $j('.filter-condition[data-index="2"] .delete-filter'); return [b.css('border-top-left-radius'), b.css('border-top-right-radius') !== '0px']; }), ['0px', true]);
    await page.click('.filter-group[data-group="1"] .add-group');
    assert.deepEqual(await shown(), [1, 2, 5]);
    await choose(5, '1', 'equal-to', '2');
    await page.click('.filter-condition[data-index="5"] .add-filter'); // shown while empty, until the next refresh
    assert.deepEqual(await shown(), [1, 2, 5, 6]);
    assert.equal(await page.evaluate(() => $j('.filter-condition[data-index="6"] select.filter-field').select2('container').hasClass('select2-dropdown-open')), true);
    await page.keyboard.press('Escape');
    await page.click('#match-all-groups'); // groups joined by "or": the box shows with two groups in use
    assert.deepEqual(await shown(), [1, 2, 5]);
    assert.deepEqual(await page.evaluate(() => [$j('.filter-group[data-group="1"] .filter-and').first().val(), $j('.filter-group[data-group="7"] .filter-and').first().val()]), ['or', 'or']);
    assert.deepEqual(await condition(1), ['or', '6', 'greater-than', '40']);

    // deleting the first condition moves the second up in its group, with its own join value;
    // group 2 stays
    await page.click('.filter-condition[data-index="1"] .delete-filter');
    assert.deepEqual(await condition(1), ['and', '6', 'less-than', '90']);
    assert.deepEqual(await condition(2), ['and', '', '', '']);
    assert.deepEqual(await condition(5), ['or', '1', 'equal-to', '2']);
    assert.deepEqual(await shown(), [1, 5]);
    // deleting the only condition of group 1 moves group 2 into it, its join value included
    await page.click('.filter-condition[data-index="1"] .delete-filter');
    assert.deepEqual(await condition(1), ['or', '1', 'equal-to', '2']);
    assert.deepEqual(await condition(5), ['or', '', '', '']);
    assert.deepEqual(await shown(), [1]);

    // a filter of two groups, sorted by order date ascending, then ship via descending
    await page.click('.filter-condition[data-index="1"] .delete-filter');
    await choose(1, '6', 'greater-than', '40');
    await page.click('.filter-condition[data-index="1"] .add-filter');
    await choose(2, '6', 'less-than', '90');
    await page.click('.filter-group[data-group="1"] .add-group');
    await choose(5, '1', 'equal-to', '2');
    await page.evaluate(() => { if(!$j('#match-all-groups').prop('checked')) return; $j('#match-all-groups').prop('checked', false).trigger('change'); });
    await page.evaluate(() => $j('#OrderByField-0').select2('val', '3').trigger('change'));
    await page.evaluate(() => $j('#OrderByField-1').select2('val', '5').trigger('change'));
    assert.deepEqual(await page.evaluate(() => [$j('#OrderByAsc-1').hasClass('active'), $j('[name=OrderDir1]').val()]), [true, 'asc']);
    await page.click('#OrderByDesc-1');
    assert.deepEqual(await page.evaluate(() => [$j('#OrderByDesc-1').hasClass('active'), $j('#OrderByAsc-1').hasClass('active'), $j('[name=OrderDir1]').val()]), [true, false, 'desc']);
    assert.equal(await page.evaluate(() => $j('#OrderByAsc-2').prop('disabled')), true);

    await Promise.all([page.waitForNavigation(), page.click('#applyFilters')]);
    const ids = await page.evaluate(() => $j('tr[data-id]').map(function() { return $j(this).attr('data-id'); }).get());
    // the first page of 10 (the matching orders have distinct dates, so the order is certain)
    const expected = app.rows('SELECT id FROM orders WHERE (freight > 40 AND freight < 90) OR (id = 2) ORDER BY order_date ASC, ship_via DESC LIMIT 10');
    assert.deepEqual(ids, expected.map((r) => r[0]));
    assert.deepEqual(await page.evaluate(() => [$j('input[name=SortField]').val(), $j('input[name=SortDirection]').val()]), ['3 asc,5', 'desc']);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

// ---- saved filters ------------------------------------------------------------------------------------
async function pageToken(client) {
  const r = await send(client, 'GET', '/orders_view.php');
  const m = r.text.match(/name="csrf_token" value="([0-9a-f]{32})"/);
  assert.ok(m, 'the page form holds the anti-forgery token');
  return m[1];
}

const saved = (client, method, pairs = []) => send(client, method, '/ajax-saved-filters.php', pairs).then((r) => ({ ...r, json: JSON.parse(r.text) }));

test('saved filters: refusals without the token, for the guest, for a long title and past the limit', async () => {
  const bobToken = await pageToken(members.bob);
  const link = 'orders_view.php?SortField=3&FilterField%5B1%5D=1';
  const refused = [
    [members.bob, 'POST', [['title', 'a'], ['link', link]], 403, 'Oops! Something went wrong with this page. Please go back and retry.'],
    [members.bob, 'DELETE', [['title', 'a']], 403, 'Oops! Something went wrong with this page. Please go back and retry.'],
    [members.bob, 'POST', [['title', 'a'], ['link', link], ['csrf_token', 'f'.repeat(32)]], 403, 'Oops! Something went wrong with this page. Please go back and retry.'],
    [members.guest, 'GET', [], 403, 'Not allowed'],
    [members.guest, 'POST', [['title', 'a'], ['link', link]], 403, 'Oops! Something went wrong with this page. Please go back and retry.'],
    [members.bob, 'POST', [['title', 'x'.repeat(151)], ['link', link], ['csrf_token', bobToken]], 400, 'Filter title is too long (maximum 150 characters)'],
    [members.bob, 'POST', [['title', '<b></b> '], ['link', link], ['csrf_token', bobToken]], 400, 'Both title and link are required'],
    [members.bob, 'POST', [['title', '0'], ['link', link], ['csrf_token', bobToken]], 400, 'Both title and link are required'],
    [members.bob, 'DELETE', [['title', ' '], ['csrf_token', bobToken]], 400, 'Filter title is required'],
  ];
  for (const [client, method, pairs, status, error] of refused) {
    const r = await saved(client, method, pairs);
    assert.equal(r.status, status, `${method} ${JSON.stringify(pairs)}`);
    assert.match(r.headers.get('content-type'), /^application\/json/);
    assert.deepEqual(r.json, { success: false, error }, `${method} ${JSON.stringify(pairs)}`);
  }
  assert.deepEqual(app.rows("SELECT COUNT(*) FROM dravona_saved_filters WHERE username = 'bob'"), [['0']]);

  // 150 characters, multi-byte ones counting one each, are saved
  const long = 'ü'.repeat(150);
  assert.equal((await saved(members.bob, 'POST', [['title', long], ['link', link], ['csrf_token', bobToken]])).status, 200);

  // a member with 100 links may add none, not even under a title of theirs
  const values = Array.from({ length: 99 }, (_, i) => `('bob', 'filter ${i}', 'orders_view.php?x=${i}')`);
  app.rows(`INSERT INTO dravona_saved_filters (username, title, link) VALUES ${values.join(', ')}`);
  for (const title of ['the 101st', 'filter 3']) {
    const r = await saved(members.bob, 'POST', [['title', title], ['link', link], ['csrf_token', bobToken]]);
    assert.equal(r.status, 429);
    assert.deepEqual(r.json, { success: false, error: 'You have reached the maximum number of saved filters (100)' });
  }
  app.rows("DELETE FROM dravona_saved_filters WHERE username = 'bob'");
});

test('saved filters: saving lists them by link, a title saved again replaces its link, DELETE removes one', async () => {
  const token = await pageToken(members.carol);
  const post = (title, link) => saved(members.carol, 'POST', [['title', title], ['link', link], ['csrf_token', token]]);

  assert.equal((await post('  <i>Big</i> orders ', 'http://example.test/app/orders_view.php?FilterField%5B1%5D=6')).status, 200);
  await post('Cheap', 'orders_view.php?FilterField%5B1%5D=6&FilterOperator%5B1%5D=less-than');
  const r = await post('Nowhere', 'zz-no-table-here.php');
  assert.equal(r.status, 200);
  const titles = (json) => json.filters.map((f) => [f.title, f.icon]);
  assert.deepEqual(titles(r.json), [['Big orders', 'table.gif'], ['Cheap', 'table.gif'], ['Nowhere', 'table.gif']]);
  // a "<" that begins no tag is part of the title
  for (const title of ['Qty <= 5', 'before <2024', 'a < b & c > d'])
    assert.ok((await post(title, 'orders_view.php?x=1')).json.filters.some((f) => f.title === title), title);
  for (const title of ['Qty <= 5', 'before <2024', 'a < b & c > d'])
    assert.equal((await saved(members.carol, 'DELETE', [['title', title], ['csrf_token', token]])).status, 200);
  assert.deepEqual(Object.keys(r.json.filters[0]), ['title', 'link', 'created_at', 'icon']);

  // the same title again: one entry, the new link
  const again = await post('Cheap', 'orders_view.php?again=1');
  assert.deepEqual(again.json.filters.filter((f) => f.title === 'Cheap').map((f) => f.link), ['orders_view.php?again=1']);

  // GET lists; another member sees only their own
  const listed = await saved(members.carol, 'GET');
  assert.equal(listed.status, 200);
  assert.equal(listed.json.success, true);
  assert.deepEqual(listed.json.filters.map((f) => f.link), [...listed.json.filters.map((f) => f.link)].sort());
  assert.equal(listed.json.filters.length, 3);
  assert.deepEqual((await saved(members.bob, 'GET')).json, { success: true, filters: [] });

  // DELETE with the fields in its body
  const deleted = await saved(members.carol, 'DELETE', [['title', 'Cheap'], ['csrf_token', token]]);
  assert.equal(deleted.status, 200);
  assert.deepEqual(deleted.json.filters.map((f) => f.title), ['Big orders', 'Nowhere']);
  const unknown = await saved(members.carol, 'DELETE', [['title', 'no such title'], ['csrf_token', token]]);
  assert.deepEqual(unknown.json.filters.map((f) => f.title), ['Big orders', 'Nowhere']);
  // any other method lists, without a token
  assert.equal((await saved(members.carol, 'PUT')).json.filters.length, 2);

  // the icon of the table a link shows, for a member who may access that table
  const customers = 'customers_view.php?SortField=2';
  await post('Customers', customers);
  const adminToken = await pageToken(members.admin);
  const mine = await saved(members.admin, 'POST', [['title', 'Customers'], ['link', customers], ['csrf_token', adminToken]]);
  assert.deepEqual(titles(mine.json), [['Customers', 'resources/table_icons/system-users.png']]);
  assert.deepEqual(titles((await saved(members.carol, 'GET')).json).filter(([t]) => t === 'Customers'), [['Customers', 'table.gif']]);
});
