// The generated table page of the example project (orders_view.php) with a hooks/orders.php of the
// test's own: what the table's init hook sets on the page's options takes effect in the list, its
// toolbar and its paging; the request's own page size and search win where they may; after the page
// is drawn, its options show what the request made of them (to the footer hook, the column sums and
// the page's own calls); values reach the toolbar escaped for where they stand.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { requireEnvironment, sql as runSql } from './support/app.mjs';
import { exampleProject, send, signIn } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

// hooks/orders-knobs.json: {"init": {option: value}, "show": [option, ...]}. The init hook sets the
// options; the footer hook writes the named options as the page left them, and what the page's own
// calls answer after it is drawn, as JSON at the end of the page.
const hooks = `<?php
function orders_knobs() {
	$knobs = @json_decode((string) @file_get_contents(__DIR__ . '/orders-knobs.json'), true);
	return is_array($knobs) ? $knobs : [];
}
function orders_init(&$options, $memberInfo, &$args) {
	foreach((orders_knobs()['init'] ?? []) as $option => $value) $options->{$option} = $value;
	return TRUE;
}
function orders_footer($contentType, $memberInfo, &$args) {
	global $x;
	$shown = ['contentType' => $contentType];
	foreach((orders_knobs()['show'] ?? []) as $option) $shown[$option] = $x->{$option};
	if(strpos($contentType, 'tableview') !== false) {
		$shown['countAfter'] = intval($x->countRecords()[0] ?? -1);
		$shown['countQueryAfter'] = $x->countQuery();
		$shown['pageQueryAfter'] = $x->getTVQuery(1);
	}
	return '<%%FOOTER%%><script type="application/json" id="after-render">' . json_encode($shown, JSON_HEX_TAG | JSON_HEX_AMP) . '</script>';
}
`;

let app;
const ORDERS = 25;
const address = (i) => `Street ${i}`;
const freight = (i) => i * 2 + 0.25;

before(async () => {
  app = await installedApp('orders', {
    projectFile: exampleProject,
    prepare: (dir) => fs.writeFileSync(path.join(dir, 'hooks/orders.php'), hooks),
  });
  // the first signed-in request sets up the membership tables
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  sql("INSERT INTO `customers` (`id`, `company`, `city`, `country`) VALUES (1, 'Alfa', 'Town', 'Land'), (2, 'Bravo', 'Town', 'Land')");
  const values = [];
  for (let i = 1; i <= ORDERS; i++) values.push(`(${i}, ${1 + (i % 2)}, '2024-01-01', ${freight(i)}, '${address(i)}')`);
  sql(`INSERT INTO \`orders\` (\`id\`, \`customer\`, \`order_date\`, \`freight\`, \`ship_address\`) VALUES ${values.join(', ')}`);

  // the numbers of the key's column in the sort and among the filterable fields of the page
  knobs();
  const text = fs.readFileSync(path.join(app.dir, 'orders_view.php'), 'utf8');
  byId = [['SortField', text.match(/^\t\t(\d+) => '`orders`\.`id`',$/m)[1]], ['SortDirection', 'asc']];
  const block = text.slice(text.indexOf('$x->QueryFieldsFilters = ['), text.indexOf('];', text.indexOf('$x->QueryFieldsFilters = [')));
  idFilter = [...block.matchAll(/^\t\t'((?:[^'\\]|\\.)*)' => /gm)].map((m) => m[1]).indexOf('`orders`.`id`') + 1;
  assert.ok(idFilter > 0, 'the key is a filterable field');
});
after(async () => { await app?.close(); });

function sql(statement) {
  return runSql(statement, app.dbName);
}

const knobs = (init = {}, show = []) => fs.writeFileSync(path.join(app.dir, 'hooks/orders-knobs.json'), JSON.stringify({ init, show }));
const decode = (s) => s.replace(/&quot;/g, '"').replace(/&#0?39;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');

// The table page for the request `pairs`, with the options `init` set by the init hook: its HTML and
// what the footer hook found after the page was drawn.
async function page(init, pairs = [], show = [], client = app.http) {
  knobs(init, show);
  const r = await send(client, 'GET', '/orders_view.php', pairs);
  assert.equal(r.status, 200, `${JSON.stringify(pairs)}: ${r.text.slice(0, 500)}`);
  assert.doesNotMatch(r.text, /Query:|Fatal error|Uncaught|Warning:|Notice:|Deprecated:/, JSON.stringify(pairs));
  const after = r.text.match(/<script type="application\/json" id="after-render">(.*?)<\/script>/s);
  assert.ok(after, 'the footer hook ran after the page was drawn');
  return { html: r.text, after: JSON.parse(after[1]) };
}

const rowIds = (html) => [...html.matchAll(/<tr data-id="([^"]*)"/g)].map((m) => Number(decode(m[1])));
const counted = (html) => ['first-record', 'last-record', 'record-count'].map((c) => Number(html.match(new RegExp(`<span class="${c} locale-int">(\\d+)</span>`))?.[1]));
const pagesMenu = (html) => html.match(/Dravona\.preparePagesMenu\((\d+), "orders_pagesMenu", (-?\d+), (\d+)/)?.slice(1).map(Number) ?? null;
const button = (html, id) => new RegExp(`<button[^>]* id="${id}"`).test(html);
const hidden = (html, name) => decode(html.match(new RegExp(`<input name="${name}"[^>]* value="([^"]*)"`))?.[1] ?? html.match(new RegExp(`<input[^>]* name="${name}" value="([^"]*)"`))?.[1] ?? '');
let byId, idFilter;
const range = (a, b) => Array.from({ length: b - a + 1 }, (_, i) => a + i);

test('options the init hook sets shape the list, its toolbar and its paging; the request\'s page size and search win where allowed', async () => {
  const cases = [
    {
      name: 'four a page, no CSV nor filters',
      init: { RecordsPerPage: 4, AllowCSV: 0, AllowFilters: 0 },
      pairs: byId,
      ids: range(1, 4), counted: [1, 4, 25], menu: [4, 6, 0], buttons: { Print: true, CSV: false, Filter: false, NoFilter: false, Previous: false, Next: true },
    },
    {
      name: 'the request\'s page size over the hook\'s, from record 5',
      init: { RecordsPerPage: 4 },
      pairs: [...byId, ['RecordsPerPage', '6'], ['FirstRecord', '5']],
      ids: range(5, 10), counted: [5, 10, 25], menu: [6, 4, 0.6666666666666666], buttons: { Filter: true, Previous: true, Next: true },
      pageSize: '6',
    },
    {
      name: 'a search where the hook turned the quick search off lists everything',
      init: { QuickSearch: 0, RecordsPerPage: 30 },
      pairs: [...byId, ['SearchString', 'Street 3'], ['Search_x', '1']],
      ids: range(1, 25), counted: [1, 25, 25], menu: null, buttons: { Previous: false, Next: false },
      searchBox: false,
    },
    {
      name: 'a search where it is on',
      init: { QuickSearch: 1, RecordsPerPage: 30 },
      pairs: [...byId, ['SearchString', 'Street 2'], ['Search_x', '1']],
      ids: [2, 20, 21, 22, 23, 24, 25], counted: [1, 7, 7], menu: null, buttons: {},
      searchBox: true,
    },
    {
      name: 'no paging: every record on one page',
      init: { RecordsPerPage: 3, AllowNavigation: 0 },
      pairs: byId,
      ids: range(1, 25), counted: [1, 25, 25], menu: null, buttons: { Previous: false, Next: false },
    },
  ];
  for (const c of cases) {
    const { html } = await page(c.init, c.pairs);
    assert.deepEqual(rowIds(html), c.ids, `${c.name}: the records listed`);
    assert.deepEqual(counted(html), c.counted, `${c.name}: records x to y of z`);
    const menu = pagesMenu(html);
    if (c.menu === null) assert.equal(menu, null, `${c.name}: no page menu`);
    else assert.deepEqual(menu.slice(0, 2), c.menu.slice(0, 2), `${c.name}: the page menu's page size and last page`);
    for (const [id, shown] of Object.entries(c.buttons)) assert.equal(button(html, id), shown, `${c.name}: button ${id}`);
    if (c.pageSize) assert.equal(hidden(html, 'RecordsPerPage'), c.pageSize, `${c.name}: the page size the form carries`);
    if (c.searchBox !== undefined) assert.equal(/<input type="text" id="SearchString"/.test(html), c.searchBox, `${c.name}: the quick search box`);
  }
});

test('after the page is drawn, its options hold what the request made of them: page size, filters, statement, sums', async () => {
  // records 5..25 whose address holds "Street 1": 10..19
  const pairs = [
    ...byId, ['RecordsPerPage', '7'], ['SearchString', 'Street 1'], ['Search_x', '1'],
    ['FilterAnd[1]', 'and'], ['FilterField[1]', String(idFilter)], ['FilterOperator[1]', 'greater-than-or-equal-to'], ['FilterValue[1]', '5'],
    // a filter that names no field is dropped
    ['FilterAnd[2]', 'and'], ['FilterField[2]', '99'], ['FilterOperator[2]', 'equal-to'], ['FilterValue[2]', 'x'],
  ];
  const { html, after } = await page({ RecordsPerPage: 4 }, pairs, ['RecordsPerPage', 'FilterField', 'FilterOperator', 'QueryWhere', 'ContentType', 'SumRow']);
  const listed = range(10, 19);
  assert.deepEqual(rowIds(html), listed.slice(0, 7));
  assert.deepEqual(counted(html), [1, 7, 10]);
  assert.equal(after.RecordsPerPage, 7);
  assert.deepEqual(after.FilterField, { 1: idFilter });
  assert.deepEqual(after.FilterOperator, { 1: 'greater-than-or-equal-to' });
  assert.match(after.QueryWhere, /LIKE/, 'the statement holds the search');
  assert.match(after.QueryWhere, /`orders`\.`id` >= '5'/, 'and the filter');
  // the list and the detail view share the page
  assert.equal(after.ContentType, 'tableview+detailview');
  assert.equal(after.contentType, 'tableview+detailview');
  // the page's own calls after the page is drawn count and read what it lists
  assert.equal(after.countAfter, listed.length);
  assert.match(after.pageQueryAfter, /LIMIT 0, 7$/);
  // the sums row below the list sums the listed records
  const sum = listed.reduce((s, i) => s + freight(i), 0);
  assert.ok(Array.isArray(after.SumRow), 'the sums read with the count');
  const cell = html.match(/<td class="orders-freight text-right sum">([^<]*)<\/td>/)?.[1];
  assert.equal(Number(String(cell).replace(/,/g, '')), sum, 'the sums row shows them');
});

test('the count and the column sums are those of the whole statement, with filters, a quick search and for a member; the count joins only the parents it names', async () => {
  // a member of a group that sees its own orders, who owns the orders whose number is odd
  sql("INSERT INTO membership_groups (name, description, allowSignup, needsApproval) VALUES ('Own orders', '', 0, 0)");
  const [[group]] = sql("SELECT groupID FROM membership_groups WHERE name='Own orders'");
  sql(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES (${group}, 'orders', 0, 1, 0, 0)`);
  sql(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) VALUES ('owner', MD5('pw-owner'), 'owner@example.com', CURDATE(), ${group}, 0, 1)`);
  sql(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID) SELECT 'orders', seq, 'owner', 1, 1, ${group} FROM seq_1_to_${ORDERS} WHERE seq % 2 = 1`);
  // a shipper for some orders: a parent that only a filter names
  sql("INSERT INTO `shippers` (`id`, `company`) VALUES (1, 'Speedy'), (2, 'United')");
  sql('UPDATE `orders` SET `ship_via` = 1 + `id` % 3 WHERE `id` % 3 < 2');
  const member = await signIn(app.server.url, 'owner', 'pw-owner');

  const text = fs.readFileSync(path.join(app.dir, 'orders_view.php'), 'utf8');
  const block = text.slice(text.indexOf('$x->QueryFieldsFilters = ['), text.indexOf('];', text.indexOf('$x->QueryFieldsFilters = [')));
  const filterOf = (column) => String([...block.matchAll(/^\t\t'((?:[^'\\]|\\.)*)' => /gm)].findIndex((m) => m[1].includes(column)) + 1);
  const [customerFilter, shipperFilter] = [filterOf('`customers1`.`company`'), filterOf('`shippers1`.`company`')];
  assert.ok(customerFilter > 0 && shipperFilter > 0, 'the lookups\' captions are filterable fields');
  const filter = (n, field, operator, value) => [[`FilterAnd[${n}]`, 'and'], [`FilterField[${n}]`, field], [`FilterOperator[${n}]`, operator], [`FilterValue[${n}]`, value]];

  const cases = [
    // [name, client, request, the parents' aliases that the count joins (the page's own count
    // statement after it is drawn: not for a quick search, which the page's count states its own way)]
    ['all orders', app.http, [], []],
    ['a quick search on an address', app.http, [['SearchString', 'Street 1'], ['Search_x', '1']], null],
    ['a quick search on a customer\'s caption', app.http, [['SearchString', 'bravo'], ['Search_x', '1']], null],
    // (a filter on a parent's caption that an order without a parent does not meet is asked of the
    // parent's rows: the count tests the orders' foreign keys and joins no parent)
    ['a filter on the shipper', app.http, filter(1, shipperFilter, 'equal-to', 'Speedy'), []],
    ['filters on the customer and the number', app.http, [...filter(1, customerFilter, 'like', 'alf'), ...filter(2, String(idFilter), 'greater-than', '6')], []],
    ['orders without a shipper', app.http, filter(1, shipperFilter, 'is-empty', ''), ['shippers1']],
    ['a member\'s own orders', member, [], []],
    ['a member\'s own orders, a quick search and a filter', member, [['SearchString', 'Street 1'], ['Search_x', '1'], ...filter(1, shipperFilter, 'not-equal-to', 'United')], null],
  ];
  for (const [name, client, pairs, joined] of cases) {
    const { html, after } = await page({}, pairs, ['QueryFrom', 'QueryWhere'], client);
    // the numbers of the statement that lists the records, every join and condition in it
    const [[count, sum]] = sql(`SELECT COUNT(1), SUM(\`orders\`.\`freight\`) FROM ${after.QueryFrom} ${after.QueryWhere}`);
    assert.equal(counted(html)[2], Number(count), `${name}: the count`);
    const cell = html.match(/<td class="orders-freight text-right sum">([^<]*)<\/td>/)?.[1];
    assert.equal(Number(String(cell ?? '').replace(/,/g, '')), Number(sum ?? 0), `${name}: the sum`);
    assert.equal(after.countAfter, Number(count), `${name}: the page's own count`);
    if (joined) assert.deepEqual([...after.countQueryAfter.matchAll(/LEFT JOIN `\w+` as (\w+)/g)].map((m) => m[1]), joined, `${name}: ${after.countQueryAfter}`);
    if (client === member) assert.match(after.countQueryAfter, /LEFT JOIN `membership_userrecords`/, `${name}: the member's own records`);
    assert.ok(Number(count) > 0, `${name}: the case lists records`);
  }
});

test('the filters page reads the page size the request applied', async () => {
  knobs({ RecordsPerPage: 4 });
  const r = await send(app.http, 'GET', '/orders_view.php', [['Filter_x', '1'], ['RecordsPerPage', '6']]);
  assert.equal(r.status, 200);
  assert.doesNotMatch(r.text, /Fatal error|Uncaught|Warning:/);
  assert.match(r.text, /<input type="hidden" name="RecordsPerPage" value="6">/);
  const first = await send(app.http, 'GET', '/orders_view.php', [['Filter_x', '1']]);
  assert.match(first.text, /<input type="hidden" name="RecordsPerPage" value="4">/, 'without one, the hook\'s');
});

test('the toolbar puts values where they stand escaped: the hook\'s classes and the title\'s markup', async () => {
  const cases = [
    { TVClasses: 'wide" onclick="alert(1)', expect: /<div data-table="orders" class="table-orders table_view col-xs-12 wide&quot; onclick=&quot;alert\(1\)">/ },
    { TVClasses: 'wide <b>', expect: /class="table-orders table_view col-xs-12 wide &lt;b&gt;">/ },
    // the title is the page's own markup
    { TableTitle: 'Orders <i>of the week</i>', expect: /<a class="table-title" href="orders_view\.php\?window_id=\w+"><img src="[^"]*"> Orders <i>of the week<\/i><\/a>/ },
  ];
  for (const { expect, ...init } of cases) {
    const { html } = await page(init, byId);
    assert.match(html, expect, JSON.stringify(init));
    assert.doesNotMatch(html, /onclick="alert/, JSON.stringify(init));
  }
});
