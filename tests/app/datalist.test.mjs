// The data list engine (datalist.php) over HTTP on the example project, set up on MariaDB. The table
// pages of the example project are not generated yet: every request goes to the test stand-in of a
// table page (tests/fixtures/datalist/standin_view.php, installed as orders_view.php and
// dl_notes_view.php), which configures a DataList as a table page does, with stand-ins of the record
// functions and a minimal row template.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { HttpClient, launchBrowser, shareCookies, source, requireEnvironment } from './support/app.mjs';
import { settled } from './support/page-probe.mjs';
import { dataListApp, send, setOptions, signIn, takeErrors } from './support/datalist-app.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');
const contract = JSON.parse(fs.readFileSync(path.join(source, 'generators/markup/text/table-page.json'), 'utf8'));

let app;
const members = {};
const range = (a, b) => Array.from({ length: b - a + 1 }, (_, i) => a + i);
const all = range(1, 25);

// ---- the data: 25 orders of 5 customers, with a few awkward addresses ----------------------------
const customers = ['Alfa Trading', 'Bravo & Sons', 'Charlie Ltd', 'Delta Goods', 'Echo Supplies'];
const shippers = ['Speedy', 'United', 'Federal'];
const specialAddress = {
  3: '', 4: null, 7: 'Main_Street', 13: "O'Brien Road", 21: '=SUM(A1)', 22: '-5', 23: '<b>=1</b>',
  24: 'line1\r\nline2 "quoted"', 25: 'x<br />y',
};
const pad = (n) => String(n).padStart(2, '0');
const order = (i) => ({
  id: i,
  customer: ((i - 1) % 5) + 1,
  orderDate: `2024-01-${pad(i)}`,
  shipped: i % 5 === 0 ? null : `2024-02-${pad(i)} 10:30:00`,
  shipVia: (i % 3) + 1,
  freight: (i * 2 + 0.5).toFixed(2),
  address: i in specialAddress ? specialAddress[i] : `Street ${i}`,
});
const orders = all.map(order);
const q = (v) => (v === null ? 'NULL' : `'${String(v).replace(/\\/g, '\\\\').replace(/'/g, "\\'")}'`);

// owners: alice 1-5 and bob 6-10 (Sales), carol 11-20 and dave 23 (Catalog), the guest 21-22
const owners = { alice: range(1, 5), bob: range(6, 10), carol: range(11, 20), guest: [21, 22], dave: [23] };

function seed() {
  const rows = app.rows;
  rows("INSERT INTO `membership_groups` (`name`, `description`, `allowSignup`, `needsApproval`) VALUES ('Sales', '', 0, 0), ('Catalog', '', 0, 0)");
  const groupId = Object.fromEntries(rows('SELECT `name`, `groupID` FROM `membership_groups`'));
  // view levels on orders: alice own, bob group, carol all, dave none (but may add records)
  const levels = { alice: [1, 1, 1, 1, 'Sales'], bob: [1, 2, 2, 2, 'Sales'], carol: [1, 3, 3, 3, 'Catalog'], dave: [1, 0, 0, 0, 'Catalog'] };
  for (const [name, [ins, view, edit, del, group]] of Object.entries(levels)) {
    rows(`INSERT INTO \`membership_users\` (\`memberID\`, \`passMD5\`, \`email\`, \`signupDate\`, \`groupID\`, \`isBanned\`, \`isApproved\`) VALUES ('${name}', MD5('pw-${name}'), '${name}@example.com', CURDATE(), ${groupId[group]}, 0, 1)`);
    rows(`INSERT INTO \`membership_userpermissions\` (\`memberID\`, \`tableName\`, \`allowInsert\`, \`allowView\`, \`allowEdit\`, \`allowDelete\`) VALUES ('${name}', 'orders', ${ins}, ${view}, ${edit}, ${del})`);
  }
  // guests see the records of their own (anonymous) group
  rows(`INSERT INTO \`membership_grouppermissions\` (\`groupID\`, \`tableName\`, \`allowInsert\`, \`allowView\`, \`allowEdit\`, \`allowDelete\`) VALUES (${groupId.anonymous}, 'orders', 0, 2, 0, 0)`);

  rows(`INSERT INTO \`customers\` (\`id\`, \`company\`) VALUES ${customers.map((c, i) => `(${i + 1}, ${q(c)})`).join(', ')}`);
  rows(`INSERT INTO \`shippers\` (\`id\`, \`company\`) VALUES ${shippers.map((c, i) => `(${i + 1}, ${q(c)})`).join(', ')}`);
  rows('INSERT INTO `orders` (`id`, `customer`, `order_date`, `shipped_date`, `ship_via`, `freight`, `ship_address`) VALUES '
    + orders.map((o) => `(${o.id}, ${o.customer}, '${o.orderDate}', ${q(o.shipped)}, ${o.shipVia}, ${o.freight}, ${q(o.address)})`).join(', '));
  // order 2 has details, so deleting it is refused
  rows('INSERT INTO `order_details` (`order_id`, `product`, `unit_price`, `quantity`) VALUES (2, 1, 2.5, 1), (2, 1, 2.5, 3)');
  const ownerRows = [];
  for (const [name, ids] of Object.entries(owners)) {
    const group = name === 'guest' ? groupId.anonymous : groupId[levels[name][4]];
    for (const id of ids) ownerRows.push(`('orders', '${id}', '${name}', ${group}, 0, 0)`);
  }
  rows(`INSERT INTO \`membership_userrecords\` (\`tableName\`, \`pkValue\`, \`memberID\`, \`groupID\`, \`dateAdded\`, \`dateUpdated\`) VALUES ${ownerRows.join(', ')}`);

  // a table with a text key, for the escaping cases
  rows('CREATE TABLE `dl_notes` (`code` VARCHAR(60) NOT NULL PRIMARY KEY, `title` VARCHAR(200), `body` TEXT) DEFAULT CHARSET=utf8mb4');
  rows(`INSERT INTO \`membership_grouppermissions\` (\`groupID\`, \`tableName\`, \`allowInsert\`, \`allowView\`, \`allowEdit\`, \`allowDelete\`) VALUES (${groupId.Admins}, 'dl_notes', 1, 3, 3, 3)
    ON DUPLICATE KEY UPDATE \`allowInsert\`=1, \`allowView\`=3, \`allowEdit\`=3, \`allowDelete\`=3`);
}

before(async () => {
  app = await dataListApp(['orders', 'dl_notes']);
  seed();
  members.admin = app.http;
  for (const name of ['alice', 'bob', 'carol', 'dave']) members[name] = await signIn(app.server.url, name, `pw-${name}`);
  members.guest = new HttpClient(app.server.url);
});
after(async () => { await app?.close(); });

// ---- reading pages --------------------------------------------------------------------------------
const decode = (s) => s.replace(/&quot;/g, '"').replace(/&#0?39;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
const tableBody = (html) => {
  const start = html.indexOf(contract.tbodyMarkers.afterOpening);
  const end = html.indexOf(contract.tbodyMarkers.beforeClosing);
  return start < 0 || end < 0 ? null : html.slice(start, end);
};
const rowIds = (html) => [...(tableBody(html) ?? '').matchAll(/<tr data-id="([^"]*)"/g)].map((m) => decode(m[1]));
const numericIds = (html) => rowIds(html).map(Number);
function inputs(html, name) {
  return [...html.matchAll(/<input\b[^>]*>/g)].map((m) => m[0])
    .filter((tag) => tag.includes(` name="${name}"`) || tag.startsWith(`<input name="${name}"`))
    .map((tag) => decode((tag.match(/ value="([^"]*)"/) ?? [])[1] ?? ''));
}
const hidden = (html, name) => inputs(html, name)[0];
const token = async (client) => {
  const r = await send(client, 'GET', '/orders_view.php');
  const m = r.text.match(/<input type="hidden" id="csrf_token" name="csrf_token" value="([0-9a-f]{32})">/);
  assert.ok(m, 'the page form holds the anti-forgery token');
  return m[1];
};
const asPairs = (params) => (Array.isArray(params) ? params : params instanceof URLSearchParams ? [...params] : Object.entries(params));

// A table page request that must give a normal page: status 200, the page's form, no PHP warning,
// no error page.
async function view(client, params = {}, { method = 'GET', table = 'orders', headers, errorPage = false } = {}) {
  const r = await send(client, method, `/${table}_view.php`, asPairs(params), headers);
  const errors = takeErrors(app.dir);
  assert.deepEqual(errors, [], `PHP raised no warning for ${JSON.stringify(params)}`);
  assert.equal(r.status, 200, `${JSON.stringify(params)}: ${r.text.slice(0, 500)}`);
  assert.ok(r.text.includes('<form method="post" name="myform"') || r.text.includes('<form enctype="multipart/form-data" method="post" name="myform"'),
    `${JSON.stringify(params)}: the page's form is there`);
  assert.ok(!/Query:|Fatal error|Uncaught/.test(r.text) && (errorPage || !/panel-danger/.test(r.text)), `${JSON.stringify(params)}: no error page\n${r.text.slice(0, 3000)}`);
  return r;
}

const byId = { SortField: '1', SortDirection: 'asc' };

// Runs `fn` with the stand-in page's members changed as `options` say, then puts them back.
async function withOptions(options, fn) {
  setOptions(app.dir, options);
  try {
    return await fn();
  } finally {
    setOptions(app.dir);
  }
}

// ---- view levels ------------------------------------------------------------------------------------
test('each view level lists exactly the records it allows, and the records-to-display choice narrows it', async () => {
  const cases = [
    ['admin', {}, all],
    ['alice', {}, range(1, 5)],
    ['alice', { DisplayRecords: 'group' }, range(1, 5)],
    ['bob', {}, range(1, 10)],
    ['bob', { DisplayRecords: 'user' }, range(6, 10)],
    ['bob', { DisplayRecords: 'user', NoFilter_x: '1' }, range(1, 10)],
    ['carol', {}, all],
    ['carol', { DisplayRecords: 'user' }, range(11, 20)],
    ['carol', { DisplayRecords: 'group' }, [...range(11, 20), 23]],
    ['carol', { DisplayRecords: 'User' }, all],
    ['guest', {}, [21, 22]],
    ['dave', {}, []],
  ];
  for (const [who, params, expected] of cases) {
    const r = await view(members[who], { ...byId, RecordsPerPage: '50', ...params });
    assert.deepEqual(numericIds(r.text), expected, `${who} ${JSON.stringify(params)}`);
  }

  // a member who may only add records gets no table, and the empty form for a new record
  const dave = await view(members.dave);
  assert.equal(tableBody(dave.text), null);
  assert.match(dave.text, /class="standin-dv new-record"/);
  // a guest gets the permalink of the save-filter panel, but no title box to save it under
  const guestPanel = await view(members.guest, { SaveFilter_x: '1' });
  assert.match(guestPanel.text, /id="save-filter-link"/);
  assert.doesNotMatch(guestPanel.text, /id="save-filter-title"/);
  const bobPanel = await view(members.bob, { SaveFilter_x: '1' });
  assert.match(bobPanel.text, /id="save-filter-title"/);
});

// ---- sorting ---------------------------------------------------------------------------------------
test('sorting by one and by several columns, in both directions', async () => {
  const byFreight = [...orders].sort((a, b) => a.freight - b.freight).map((o) => o.id);
  const byCustomerThen = (dir) => [...orders].sort((a, b) => a.customer - b.customer || (dir === 'desc' ? b.freight - a.freight : a.freight - b.freight)).map((o) => o.id);
  const shippedNullsFirst = [...orders.filter((o) => !o.shipped), ...orders.filter((o) => o.shipped)].map((o) => o.id);
  const cases = [
    [{ SortField: '6', SortDirection: 'asc' }, byFreight],
    [{ SortField: '6', SortDirection: 'desc' }, [...byFreight].reverse()],
    [{ SortField: '3', SortDirection: 'desc' }, [...all].reverse()],
    [{ SortField: '4,1', SortDirection: '' }, shippedNullsFirst],
    [{ SortField: '2 asc,6', SortDirection: 'desc' }, byCustomerThen('desc')],
    [{ SortField: '2 desc, 6', SortDirection: 'ASC' }, [...byCustomerThen('desc')].reverse()],
    [{ SortField: '2,6', SortDirection: 'asc' }, byCustomerThen('asc')],
    // the sort rows of the filters page, turned into SortField by the include chain
    [{ OrderByField0: '2', OrderDir0: 'desc', OrderByField1: '6', OrderDir1: 'asc' }, [...byCustomerThen('desc')].reverse()],
  ];
  for (const [params, expected] of cases) {
    const r = await view(members.admin, { RecordsPerPage: '50', ...params });
    assert.deepEqual(numericIds(r.text), expected, JSON.stringify(params));
  }

  // the sorted column's title link turns the direction round and shows which way it sorts
  const asc = await view(members.admin, { SortField: '6', SortDirection: 'asc' });
  assert.match(asc.text, /<th class="orders-freight"><a href="orders_view\.php\?SortDirection=desc&amp;SortField=6" class="TableHeader"[^>]*>Freight <i class="text-warning glyphicon glyphicon-sort-by-attributes"><\/i><\/a><\/th>/);
  const desc = await view(members.admin, { SortField: '6', SortDirection: 'desc' });
  assert.match(desc.text, /SortDirection=asc&amp;SortField=6" class="TableHeader"[^>]*>Freight <i class="text-warning glyphicon glyphicon-sort-by-attributes-alt">/);
  // a child-records column never sorts
  assert.match(asc.text, /<th class="child-order_details-order_id child-records-info" data-table="order_details" data-lookup-field="order_id">Details <button/);
  // sorting switched off: the request's sort is not applied
  const unsorted = await withOptions({ orders: { AllowSorting: 0 } }, () => view(members.admin, { RecordsPerPage: '50', SortField: '6', SortDirection: 'desc' }));
  assert.deepEqual(numericIds(unsorted.text), all);
  assert.doesNotMatch(unsorted.text, /class="TableHeader"/);
});

// ---- quick search ------------------------------------------------------------------------------------
test('quick search looks in the searchable columns only', async () => {
  const cases = [
    ['Street 1', [1, 10, 11, 12, 14, 15, 16, 17, 18, 19]],
    ['bravo', [2, 7, 12, 17, 22]],
    ["O'Brien", [13]],
    ['0', [10, 20]],
    // %, _ and \ are found as typed, not read as patterns
    ['%', []],
    ['_', [7]],
    ['n_S', [7]],
    ['\\', []],
    ['nothing like this', []],
    // the picture column's expression (an <img> tag around the address) is not searched
    ['img src', []],
  ];
  for (const [text, expected] of cases) {
    const r = await view(members.admin, { ...byId, RecordsPerPage: '50', SearchString: text, Search_x: '1' });
    assert.deepEqual(numericIds(r.text), expected, text);
    if (!expected.length) assert.match(r.text, /<div class="alert alert-warning"><i class="glyphicon glyphicon-warning-sign"><\/i> No matches found!<\/div>/);
  }
  // a search started with the button opens its first page; paging through the result keeps the page
  assert.equal(hidden((await view(members.admin, { ...byId, SearchString: 'Street', Search_x: '1', FirstRecord: '11' })).text, 'FirstRecord'), '1');
  assert.equal(hidden((await view(members.admin, { ...byId, SearchString: 'Street', FirstRecord: '11' })).text, 'FirstRecord'), '11');
  // the search box carries the text; no second hidden SearchString
  const r = await view(members.admin, { SearchString: 'bravo' });
  assert.equal(inputs(r.text, 'SearchString').length, 1);
  assert.match(r.text, /id="SearchString" name="SearchString" value="bravo"/);
});

// ---- filters -----------------------------------------------------------------------------------------
// filter field numbers of the stand-in page: 1 ID, 2 Customer, 3 Order date, 4 Shipped date, 5 Ship via, 6 Freight, 7 Ship address
const filter = (slot, field, operator, value, join) => {
  const p = { [`FilterField[${slot}]`]: String(field), [`FilterOperator[${slot}]`]: operator, [`FilterValue[${slot}]`]: value };
  if (join !== undefined) p[`FilterAnd[${slot}]`] = join;
  return p;
};
const where = (fn) => orders.filter(fn).map((o) => o.id);

test('filters: every operator, and/or groups, dates and lookup filterers', async () => {
  const cases = [
    ['equal-to', filter(1, 6, 'equal-to', '10.50'), [5]],
    ['not-equal-to', filter(1, 5, 'not-equal-to', 'Speedy'), where((o) => o.shipVia !== 1)],
    ['greater-than', filter(1, 1, 'greater-than', '20'), range(21, 25)],
    ['greater-than-or-equal-to', filter(1, 1, 'greater-than-or-equal-to', '20'), range(20, 25)],
    ['less-than', filter(1, 6, 'less-than', '6'), [1, 2]],
    ['less-than-or-equal-to', filter(1, 6, 'less-than-or-equal-to', '6.5'), [1, 2, 3]],
    ['like', filter(1, 7, 'like', 'Street 2'), [2, 20]],
    ['like with the user\'s own pattern', filter(1, 7, 'like', 'Street 1_'), [10, 11, 12, 14, 15, 16, 17, 18, 19]],
    ['like with an underscore', filter(1, 7, 'like', 'Main_Street'), [7]],
    ['not-like', filter(1, 7, 'not-like', 'Street'), [3, 13, 21, 22, 23, 24, 25]],
    ['is-empty on text', filter(1, 7, 'is-empty', ''), [3, 4]],
    ['is-not-empty on text', filter(1, 7, 'is-not-empty', ''), where((o) => o.address)],
    ['is-empty on a date and time', filter(1, 4, 'is-empty', ''), [5, 10, 15, 20, 25]],
    ['is-not-empty on a date and time', filter(1, 4, 'is-not-empty', ''), where((o) => o.shipped)],
    ['value "0" is a value', filter(1, 6, 'greater-than', '0'), all],
    ['date equal', filter(1, 3, 'equal-to', '2024-01-15'), [15]],
    ['date after', filter(1, 3, 'greater-than', '2024-01-20'), range(21, 25)],
    ['date and time before a day', filter(1, 4, 'less-than', '2024-02-03'), [1, 2]],
    ['date that does not parse', filter(1, 3, 'equal-to', 'not a date'), []],
    ['or inside a group', { ...filter(1, 1, 'greater-than', '20'), ...filter(2, 1, 'less-than', '3', 'or') }, [1, 2, 21, 22, 23, 24, 25]],
    ['and between groups', { ...filter(1, 1, 'greater-than', '20'), ...filter(2, 1, 'less-than', '3', 'or'), ...filter(5, 6, 'less-than', '45', 'and') }, [1, 2, 21, 22]],
    ['or between groups', { ...filter(1, 1, 'equal-to', '1'), ...filter(5, 1, 'equal-to', '2', 'or') }, [1, 2]],
    ['a group of its own, its join word dropped', { ...filter(9, 2, 'equal-to', 'Charlie Ltd', 'or') }, [3, 8, 13, 18, 23]],
    ['lookup filterer', { filterer_customer: '3' }, [3, 8, 13, 18, 23]],
    ['two filterers: the first one counts', { filterer_ship_via: '1', filterer_customer: '3' }, [3, 8, 13, 18, 23]],
    ['Reset Filters clears filters, filterers and search', { ...filter(1, 1, 'equal-to', '1'), filterer_customer: '3', SearchString: 'x', NoFilter_x: '1' }, all],
  ];
  for (const [name, params, expected] of cases) {
    const r = await view(members.admin, { ...byId, RecordsPerPage: '50', ...params });
    assert.deepEqual(numericIds(r.text), expected, name);
  }

  // the filters travel on as hidden fields, and the filtered column carries its marker
  const r = await view(members.admin, { ...filter(1, 6, 'greater-than', '3'), ...filter(6, 1, 'less-than', '9', 'or'), 'FilterAnd[5]': 'or' });
  assert.deepEqual(inputs(r.text, 'FilterAnd[1]'), ['and']);
  assert.deepEqual(inputs(r.text, 'FilterAnd[5]'), ['or']);
  assert.deepEqual([hidden(r.text, 'FilterField[6]'), hidden(r.text, 'FilterOperator[6]'), hidden(r.text, 'FilterValue[6]')], ['1', 'less-than', '9']);
  assert.match(r.text, /<th class="orders-freight">.*?Freight<\/a>&nbsp;<button type="submit" name="Filter_x" value="1" class="btn btn-default btn-xs" title="Filtered field">/);
  assert.doesNotMatch(r.text, /<th class="orders-ship_address">[^\n]*Filter_x/);

  // the filters page ends the page: its form is closed and no table is drawn
  const page = await send(members.admin, 'GET', '/orders_view.php', [['Filter_x', '1'], ['SortField', '6'], ['SortDirection', 'desc']]);
  assert.deepEqual(takeErrors(app.dir), []);
  assert.equal(page.headers.get('x-standin-content-type'), 'filters');
  assert.equal(tableBody(page.text), null);
  assert.match(page.text, /<input name="SortField" value="6" type="hidden"><input name="SortDirection" type="hidden" value="desc"><input name="FirstRecord" type="hidden" value="1">(<input type="hidden" name="window_id" value="\w+">)?<\/form>/);
});

// ---- paging --------------------------------------------------------------------------------------------
test('paging 25 records at 10 a page: page menu, Previous and Next, a first record past the end', async () => {
  const cases = [
    // params, first record, ids shown, Previous, Next, page menu (current page index)
    [{}, 1, range(1, 10), false, true, '0'],
    [{ FirstRecord: '11' }, 11, range(11, 20), true, true, '1'],
    [{ FirstRecord: '21' }, 21, range(21, 25), true, false, '2'],
    [{ FirstRecord: '11', Next_x: '1' }, 21, range(21, 25), true, false, '2'],
    [{ FirstRecord: '21', Next_x: '1' }, 21, range(21, 25), true, false, '2'],
    [{ FirstRecord: '1', Previous_x: '1' }, 1, range(1, 10), false, true, '0'],
    [{ FirstRecord: '11', Previous_x: '1' }, 1, range(1, 10), false, true, '0'],
    [{ FirstRecord: '41' }, 21, range(21, 25), true, false, '2'],
    [{ FirstRecord: '40' }, 20, range(20, 25), true, false, '1.9'],
    [{ FirstRecord: '999999999999999999' }, 19, range(19, 25), true, false, '1.8'],
    [{ FirstRecord: '-7' }, 1, range(1, 10), false, true, '0'],
    [{ RecordsPerPage: '25' }, 1, all, false, false, null],
  ];
  for (const [params, first, ids, previous, next, pageIndex] of cases) {
    const name = JSON.stringify(params);
    const r = await view(members.admin, { ...byId, ...params });
    assert.deepEqual(numericIds(r.text), ids, name);
    assert.equal(hidden(r.text, 'FirstRecord'), String(first), name);
    assert.equal(r.text.includes('name="Previous_x"'), previous, `${name} Previous`);
    assert.equal(r.text.includes('name="Next_x"'), next, `${name} Next`);
    const menu = r.text.match(/Dravona\.preparePagesMenu\((.*?)\);/);
    assert.equal(menu?.[1] ?? null, pageIndex === null ? null : `10, "orders_pagesMenu", 2, ${pageIndex}, 50`, `${name} page menu`);
    const count = r.text.match(/<span class="first-record locale-int">(\d+)<\/span> to <span class="last-record locale-int">(\d+)<\/span> of <span class="record-count locale-int">(\d+)<\/span>/);
    assert.deepEqual(count?.slice(1), [String(first), String(ids.at(-1)), '25'], `${name} record count line`);
  }
  // the page menu is an empty select that the client fills
  const r = await view(members.admin, byId);
  assert.match(r.text, /<label class="hidden-xs" for="orders_pagesMenu">Go to page:<\/label><select class="input-sm ltr form-control hspacer-md text-center" id="orders_pagesMenu"><\/select>/);
});

test('paging a search result: the number of matches places the page', async () => {
  // 'Street 1' matches 10 orders (1, 10, 11, 12, 14-19), 'bravo' matches 5
  const street1 = [1, 10, 11, 12, 14, 15, 16, 17, 18, 19];
  const cases = [
    // params, first record, ids shown, record count line, Next button
    [{ SearchString: 'Street 1', RecordsPerPage: '4', FirstRecord: '5' }, 5, [14, 15, 16, 17], ['5', '8', '10'], true],
    [{ SearchString: 'Street 1', RecordsPerPage: '4', FirstRecord: '5', Next_x: '1' }, 9, [18, 19], ['9', '10', '10'], false],
    [{ SearchString: 'Street 1', RecordsPerPage: '4', FirstRecord: '9', Next_x: '1' }, 9, [18, 19], ['9', '10', '10'], false],
    [{ SearchString: 'Street 1', RecordsPerPage: '4', FirstRecord: '21' }, 9, [18, 19], ['9', '10', '10'], false],
    [{ SearchString: 'Street 1', RecordsPerPage: '4', FirstRecord: '21', Previous_x: '1' }, 5, [14, 15, 16, 17], ['5', '8', '10'], true],
    [{ SearchString: 'Street 1', FirstRecord: '11' }, 1, street1, ['1', '10', '10'], false],
    [{ SearchString: 'bravo', FirstRecord: '21', Next_x: '1' }, 1, [2, 7, 12, 17, 22], ['1', '5', '5'], false],
    [{ SearchString: 'nothing like this', FirstRecord: '21' }, 1, [], ['1', '0', '0'], false],
  ];
  for (const [params, first, ids, countLine, next] of cases) {
    const name = JSON.stringify(params);
    const r = await view(members.admin, { ...byId, ...params });
    assert.deepEqual(numericIds(r.text), ids, name);
    assert.equal(hidden(r.text, 'FirstRecord'), String(first), name);
    assert.equal(r.text.includes('name="Next_x"'), next, `${name} Next`);
    const count = r.text.match(/<span class="first-record locale-int">(\d+)<\/span> to <span class="last-record locale-int">(\d+)<\/span> of <span class="record-count locale-int">(\d+)<\/span>/);
    assert.deepEqual(count?.slice(1) ?? null, countLine, `${name} record count line`);
  }
});

test('a quick search counts the records it lists, also those whose lookup finds no parent', async () => {
  // order 26 names a customer that does not exist: its customer caption is empty
  app.rows("INSERT INTO `orders` (`id`, `customer`, `order_date`, `ship_via`, `freight`, `ship_address`) VALUES (26, 99, '2024-01-26', 1, 1.00, 'Street 26')");
  const search = async (text) => {
    const r = await view(members.admin, { ...byId, RecordsPerPage: '2', SearchString: text, Search_x: '1' });
    return [numericIds(r.text), Number(r.text.match(/<span class="record-count locale-int">(\d+)<\/span>/)?.[1])];
  };
  try {
    // search, ids listed (two a page), record count
    for (const [text, ids, total] of [['bravo', [2, 7], 5], ['Street 2', [2, 20], 3], ['%', [], 0]])
      assert.deepEqual(await search(text), [ids, total], text);
    // the customer's caption alone: an empty caption (order 26) meets no search; '&' and ' ' are found as typed
    const customer = "IF(CHAR_LENGTH(`customers1`.`company`), CONCAT_WS('', `customers1`.`company`), '')";
    await withOptions({ orders: { QueryFieldsQS: { [customer]: 'Customer' } } }, async () => {
      for (const [text, ids, total] of [['bravo', [2, 7], 5], ['%', [], 0], ['_', [], 0], ['o & s', [2, 7], 5], ['Street', [], 0]])
        assert.deepEqual(await search(text), [ids, total], `customer caption: ${text}`);
    });
  } finally {
    app.rows('DELETE FROM `orders` WHERE `id`=26');
  }
});

test('a quick search over several captions of one lookup\'s parent lists the records of each parent that meets any, by few parents or by more than a thousand', async () => {
  // notes whose title names a place by its text key: keys and captions beyond ASCII, captions with
  // % and _, 1100 places of one kind, a note whose place is gone and one without a place; and a
  // number by its whole-number key, which a title of figures names as the join compares them
  app.rows('CREATE TABLE `dl_places` (`code` VARCHAR(60) NOT NULL PRIMARY KEY, `name` VARCHAR(100), `region` VARCHAR(100)) DEFAULT CHARSET=utf8mb4');
  app.rows("INSERT INTO `dl_places` VALUES ('Žluť', 'Kůň Café', 'Morava 100%'), ('naïve', 'Plain_Name', 'Süd'), ('empty', '', NULL)");
  app.rows("INSERT INTO `dl_places` SELECT CONCAT('b', LPAD(`seq`, 4, '0')), CONCAT('Bulk ', `seq`), 'Massive' FROM `seq_1_to_1100`");
  app.rows('CREATE TABLE `dl_numbers` (`id` INT NOT NULL PRIMARY KEY, `label` VARCHAR(100)) DEFAULT CHARSET=utf8mb4');
  app.rows("INSERT INTO `dl_numbers` VALUES (42, 'Answer'), (7, 'Seven')");
  const notes = [['pq1', 'Žluť', 'first'], ['pq2', 'naïve', 'second 100'], ['pq3', 'b0005', 'third'], ['pq4', 'b1099', 'fourth'],
    ['pq5', 'b0050', 'Süd in the text'], ['pq6', 'gone', 'Plain'], ['pq7', null, 'no place'], ['pq8', 'empty', 'empty place'], ['pq9', 'ZLUŤ', 'other case'], ['pq10', '0042', 'figures']];
  app.rows(`INSERT INTO \`dl_notes\` VALUES ${notes.map((n) => `(${n.map(q).join(', ')})`).join(', ')}`);
  const caption = (alias, column) => `IF(CHAR_LENGTH(\`${alias}\`.\`${column}\`), CONCAT_WS('', \`${alias}\`.\`${column}\`), '')`;
  const expressions = [caption('dl_places1', 'name'), caption('dl_places1', 'region'), caption('dl_numbers1', 'label'), '`dl_notes`.`body`'];
  const from = '`dl_notes` LEFT JOIN `dl_places` as dl_places1 ON `dl_places1`.`code`=`dl_notes`.`title` '
    + 'LEFT JOIN `dl_numbers` as dl_numbers1 ON `dl_numbers1`.`id`=`dl_notes`.`title` ';
  const like = (text) => q(`%${text.replace(/[\\%_]/g, '\\$&')}%`);
  // what every condition, tested on every joined note, finds
  const matches = (text) => app.rows(`SELECT \`dl_notes\`.\`code\` FROM ${from} WHERE ${expressions.map((e) => `${e} LIKE ${like(text)}`).join(' OR ')} ORDER BY 1`).map(([code]) => code);
  try {
    await withOptions({ dl_notes: { QueryFrom: from, QueryFieldsQS: Object.fromEntries(expressions.map((e, i) => [e, `c${i}`])) } }, async () => {
      // [search, notes it must find among those above]
      for (const [text, found] of [['kůň', ['pq1', 'pq9']], ['KŮŇ CAFÉ', ['pq1', 'pq9']], ['süd', ['pq2', 'pq5']], ['100%', ['pq1', 'pq9']], ['0%', ['pq1', 'pq9']], ['_Name', ['pq2']],
        ['n_n', ['pq2']], ['Bulk 5', ['pq3', 'pq5']], ['Bulk', ['pq3', 'pq4', 'pq5']], ['massive', ['pq3', 'pq4', 'pq5']], ['Plain', ['pq2', 'pq6']],
        ['%', ['pq1', 'pq9']], ['place', ['pq7', 'pq8']], ['answer', ['pq10']], ['nowhere at all', []]]) {
        const r = await view(members.admin, { ...byId, RecordsPerPage: '50', SearchString: text, Search_x: '1' }, { table: 'dl_notes' });
        const expected = matches(text);
        assert.deepEqual(expected.filter((code) => code.startsWith('pq')), found, `${text}: the notes that SQL finds`);
        assert.deepEqual(rowIds(r.text), expected, `${text}: notes listed`);
        assert.equal(Number(r.text.match(/<span class="record-count locale-int">(\d+)<\/span>/)?.[1] ?? 0), expected.length, `${text}: record count`);
      }
    });
  } finally {
    app.rows("DELETE FROM `dl_notes` WHERE `code` LIKE 'pq%'");
    app.rows('DROP TABLE `dl_places`, `dl_numbers`');
  }
});

test('a quick search counts what it lists over numbers, dates in figures or in words, and texts', async () => {
  const orderDate = "if(`orders`.`order_date`,date_format(`orders`.`order_date`,'%Y-%m-%d'),'')";
  const shipped = "if(`orders`.`shipped_date`,date_format(`orders`.`shipped_date`,'%d/%m/%Y %H:%i:%s'),'')";
  const inWords = "if(`orders`.`order_date`,date_format(`orders`.`order_date`,'%e %b %Y'),'')";
  const expressions = ['`orders`.`id`', orderDate, shipped, inWords, '`orders`.`freight`', '`orders`.`ship_address`',
    "IF(CHAR_LENGTH(`customers1`.`company`), CONCAT_WS('', `customers1`.`company`), '')"];
  const from = '`orders` LEFT JOIN `customers` as customers1 ON `customers1`.`id`=`orders`.`customer`';
  // what every search condition, tested on every record, finds
  // the text as typed: its %, _ and \ escaped for LIKE
  const like = (text) => q(`%${text.replace(/[\\%_]/g, '\\$&')}%`);
  const matches = (text) => app.rows(`SELECT \`orders\`.\`id\` FROM ${from} WHERE ${expressions.map((e) => `${e} LIKE ${like(text)}`).join(' OR ')} ORDER BY 1`).map(([id]) => Number(id));
  await withOptions({ orders: { QueryFieldsQS: Object.fromEntries(expressions.map((e, i) => [e, `c${i}`])) } }, async () => {
    // letters and figures; dates in figures, with a time, in words; a number, a text of figures alone
    for (const text of ['Street 1', 'Jan 2024', 'jan', '2024-01-1', '1/02/2024 10:3', '10:30', '12.5', '-5', 'bravo', 'b_', 'x<br', '_1_', 'n_S', '%', '\\']) {
      const r = await view(members.admin, { ...byId, DisplayRecords: 'all', RecordsPerPage: '50', SearchString: text, Search_x: '1' });
      const expected = matches(text);
      assert.ok(text !== 'Jan 2024' || expected.length === 25, 'dates in words meet a search with letters');
      assert.deepEqual(numericIds(r.text), expected, `${text}: records listed`);
      assert.equal(Number(r.text.match(/<span class="record-count locale-int">(\d+)<\/span>/)?.[1]), expected.length, `${text}: record count`);
    }
  });
});

// ---- commands ---------------------------------------------------------------------------------------------
const count = (where = '1') => Number(app.rows(`SELECT COUNT(*) FROM \`orders\` WHERE ${where}`)[0][0]);
const windowPiece = /&window_id=[A-Za-z0-9]{8,40}$/;
const tokenRefused = 'Oops! Something went wrong with this page. Please go back and retry.';

test('insert and update need the form token, change the record and redirect with the page state and a status', async () => {
  const csrf = await token(members.admin);
  const state = { SortField: '6', SortDirection: 'desc', FirstRecord: '11', DisplayRecords: 'all', SearchString: '', ...filter(1, 6, 'greater-than', '1') };
  const fields = { customer: '1', order_date: '2024-03-01', freight: '7.25', ship_address: 'New place' };

  // without the token (a form posted from another site), or with a wrong one: nothing changes
  for (const bad of [{}, { csrf_token: '0'.repeat(32) }]) {
    const before = count();
    const r = await send(members.admin, 'POST', '/orders_view.php', Object.entries({ insert_x: '1', ...fields, ...bad }));
    assert.equal(r.text, tokenRefused, 'the whole answer');
    assert.equal(count(), before, `insert without a valid token: ${JSON.stringify(bad)}`);
    const u = await send(members.admin, 'POST', '/orders_view.php', Object.entries({ update_x: '1', SelectedID: '1', ship_address: 'Hijacked', ...bad }));
    assert.equal(u.text, r.text);
    assert.equal(count("`ship_address`='Hijacked'"), 0, 'update without a valid token');
  }
  takeErrors(app.dir);

  // insert: redirect to the new record, the state carried along
  const r = await send(members.admin, 'POST', '/orders_view.php', Object.entries({ insert_x: '1', csrf_token: csrf, ...fields, ...state }));
  assert.deepEqual(takeErrors(app.dir), []);
  assert.equal(r.status, 302);
  const [[newId]] = app.rows("SELECT `id` FROM `orders` WHERE `ship_address`='New place'");
  assert.match(r.location, new RegExp('^orders_view\\.php\\?record-added-ok=\\d+&FilterAnd\\[1\\]=and&FilterField\\[1\\]=6&FilterOperator\\[1\\]=greater-than&FilterValue\\[1\\]=1'
    + `&SortField=6&SortDirection=desc&FirstRecord=11&DisplayRecords=all&SearchString=&SelectedID=${newId}${windowPiece.source}`));
  assert.match(r.text, /<META HTTP-EQUIV="Refresh" CONTENT="0;url=orders_view\.php\?record-added-ok=/);
  assert.deepEqual(app.rows(`SELECT \`memberID\` FROM \`membership_userrecords\` WHERE \`tableName\`='orders' AND \`pkValue\`='${newId}'`), [['admin']]);

  // the page after the redirect: the record selected, the notification shown
  const next = await view(members.admin, new URL(r.location, 'http://x/').searchParams);
  assert.match(next.text, /The new record has been saved successfully\./);
  assert.equal(hidden(next.text, 'SelectedID'), newId);
  assert.match(next.text, new RegExp(`class="standin-dv editable" data-record="${newId}"`));

  // update: redirect to the same record with the state and its status
  const u = await send(members.admin, 'POST', '/orders_view.php', Object.entries({ update_x: '1', csrf_token: csrf, SelectedID: newId, ship_address: 'Changed place', ...state }));
  assert.deepEqual(takeErrors(app.dir), []);
  assert.equal(u.status, 302);
  assert.match(u.location, new RegExp(`^orders_view\\.php\\?SelectedID=${newId}&FilterAnd\\[1\\]=and&FilterField\\[1\\]=6&FilterOperator\\[1\\]=greater-than&FilterValue\\[1\\]=1`
    + `&SortField=6&SortDirection=desc&FirstRecord=11&Embedded=0&DisplayRecords=all&SearchString=&record-updated-ok=\\d+${windowPiece.source}`));
  assert.equal(count("`ship_address`='Changed place'"), 1);

  // statuses of failures: an insert that inserts nothing (back to the new record's form, what was
  // typed waiting under its reference), an update the member may not make
  const failed = await send(members.admin, 'POST', '/orders_view.php', [['insert_x', '1'], ['csrf_token', csrf]]);
  assert.match(failed.location, /^orders_view\.php\?typed_ref=[0-9a-f]{16}&record-added-error=\d+&addNew_x=1&SortField=&SortDirection=&FirstRecord=0&DisplayRecords=all&SearchString=&window_id=/);
  const aliceToken = await token(members.alice);
  const refused = await send(members.alice, 'POST', '/orders_view.php', [['update_x', '1'], ['csrf_token', aliceToken], ['SelectedID', '7'], ['ship_address', 'Not hers']]);
  assert.match(refused.location, /^orders_view\.php\?SelectedID=7&.*&typed_ref=[0-9a-f]{16}&record-updated-error=\d+&window_id=/);
  assert.equal(count("`ship_address`='Not hers'"), 0);

  // a member who may add but not view: no SelectedID in the address
  const daveToken = await token(members.dave);
  const dave = await send(members.dave, 'POST', '/orders_view.php', [['insert_x', '1'], ['csrf_token', daveToken], ['customer', '2'], ['order_date', '2024-03-02'], ['ship_address', 'Dave was here']]);
  assert.match(dave.location, /^orders_view\.php\?record-added-ok=\d+&SortField=&SortDirection=&FirstRecord=0&DisplayRecords=all&SearchString=&window_id=/);

  // the table's own address after an insert: the key in place of #ID#, the state carried; another page gets none
  const redirects = [
    ['orders_view.php?SelectedID=#ID#', (id) => new RegExp(`^orders_view\\.php\\?SelectedID=${id}&record-added-ok=\\d+&SortField=&SortDirection=&FirstRecord=0&DisplayRecords=all&SearchString=${windowPiece.source}`)],
    ['thanks.php', () => new RegExp(`^thanks\\.php\\?record-added-ok=\\d+${windowPiece.source}`)],
  ];
  for (const [target, expected] of redirects) {
    const x = await withOptions({ orders: { RedirectAfterInsert: target } }, () => send(members.admin, 'POST', '/orders_view.php',
      [['insert_x', '1'], ['csrf_token', csrf], ['customer', '3'], ['order_date', '2024-03-03'], ['ship_address', `to ${target}`]]));
    const [[id]] = app.rows(`SELECT \`id\` FROM \`orders\` WHERE \`ship_address\`=${q(`to ${target}`)}`);
    assert.match(x.location, expected(id), target);
  }

  // a request that holds insert and delete inserts only
  const both = await send(members.admin, 'POST', '/orders_view.php', [['insert_x', '1'], ['delete_x', '1'], ['SelectedID', '1'], ['csrf_token', csrf], ['customer', '4'], ['order_date', '2024-03-04'], ['ship_address', 'Both']]);
  assert.equal(both.status, 302);
  assert.equal(count('`id`=1'), 1);
  app.rows("DELETE FROM `orders` WHERE `id` > 25");
  takeErrors(app.dir);
});

test('delete: token required, AJAX answers exactly OK or the reason, a plain request shows the page', async () => {
  const csrf = await token(members.admin);
  const ajax = { 'x-requested-with': 'XMLHttpRequest' };
  app.rows("INSERT INTO `orders` (`id`, `customer`, `order_date`, `ship_address`) VALUES (91, 1, '2024-05-01', 'del 1'), (92, 1, '2024-05-02', 'del 2'), (93, 1, '2024-05-03', 'del 3')");

  const cases = [
    // request, headers, the whole answer, record, record left?
    ['no token, AJAX', [['delete_x', '1'], ['SelectedID', '91']], ajax, tokenRefused, 91, true],
    ['wrong token', [['delete_x', '1'], ['SelectedID', '91'], ['csrf_token', 'f'.repeat(32)]], {}, tokenRefused, 91, true],
    ['AJAX', [['delete_x', '1'], ['SelectedID', '91'], ['csrf_token', csrf]], ajax, 'OK', 91, false],
    ['AJAX, record with details', [['delete_x', '1'], ['SelectedID', '2'], ['csrf_token', csrf]], ajax, 'This order has 2 details: couldn\'t delete it.', 2, true],
  ];
  for (const [name, pairs, headers, answer, id, kept] of cases) {
    const r = await send(members.admin, 'POST', '/orders_view.php', pairs, headers);
    assert.equal(r.text, answer, name);
    assert.equal(count(`\`id\`=${id}`), kept ? 1 : 0, name);
  }
  assert.deepEqual(takeErrors(app.dir), []);

  // a plain delete renders the page with the success note; the record is deselected
  const plain = await view(members.admin, [['delete_x', '1'], ['SelectedID', '92'], ['csrf_token', csrf]], { method: 'POST' });
  assert.equal(count('`id`=92'), 0);
  assert.match(plain.text, /The record has been deleted successfully/);
  assert.equal(hidden(plain.text, 'SelectedID'), '');
  // refused: a red box, the record still selected
  const refused = await view(members.admin, [['delete_x', '1'], ['SelectedID', '2'], ['csrf_token', csrf]], { method: 'POST' });
  assert.match(refused.text, /class="alert alert-dismissable alert alert-danger"[^]*This order has 2 details/);
  assert.equal(hidden(refused.text, 'SelectedID'), '2');
  assert.equal(hidden(refused.text, 'current_view'), 'TVDV');
  // confirmed deletes of parents only where the table allows them
  await view(members.admin, [['delete_x', '1'], ['SelectedID', '2'], ['confirmed', '1'], ['csrf_token', csrf]], { method: 'POST' });
  assert.equal(count('`id`=2'), 1, 'confirmed is dropped when deleting parents is not allowed');
  // a member without delete permission: the command is dropped and the page renders
  const daveToken = await token(members.dave);
  await view(members.dave, [['delete_x', '1'], ['SelectedID', '93'], ['csrf_token', daveToken]], { method: 'POST', headers: ajax });
  assert.equal(count('`id`=93'), 1);
  // an embedded page: the modal closes itself after a delete
  const embedded = await view(members.admin, [['delete_x', '1'], ['SelectedID', '93'], ['csrf_token', csrf], ['Embedded', '1']], { method: 'POST' });
  assert.match(embedded.text, /Dravona\.closeParentModal\(\); \}, 2000\)/);
  assert.equal(tableBody(embedded.text), null, 'no table on an embedded page that answers a delete');
  app.rows('DELETE FROM `orders` WHERE `id` > 25');
});

// ---- printing -------------------------------------------------------------------------------------------
test('printing: ticked records in the table view, their detail views, and the limit of detail views', async () => {
  const selectors = (ids) => ids.map((id) => ['record_selector[]', String(id)]);

  const tv = await view(members.admin, [['Print_x', '1'], ...selectors([2, 5])], { method: 'POST' });
  assert.equal(tv.headers.get('x-standin-content-type'), 'print-tableview');
  assert.deepEqual(numericIds(tv.text), [2, 5]);
  assert.doesNotMatch(tableBody(tv.text), /record_selector/);
  assert.match(tv.text, /id="sendToPrinter"/);
  const printTV = await view(members.admin, { PrintTV: '1', RecordsPerPage: '5' });
  assert.equal(printTV.headers.get('x-standin-content-type'), 'print-tableview');
  assert.deepEqual(numericIds(printTV.text), all, 'a print preview is not paged');
  assert.equal(hidden(printTV.text, 'RecordsPerPage'), '5', 'the page size of the member travels on');

  // the printable detail view of the selected record alone
  const one = await view(members.admin, { SelectedID: '5', dvprint_x: '1' });
  assert.equal(one.headers.get('x-standin-content-type'), 'print-detailview');
  assert.deepEqual([...one.text.matchAll(/class="standin-dv (\w+)" data-record="([^"]*)"/g)].map((m) => [m[1], m[2]]), [['printable', '5']]);
  assert.equal(tableBody(one.text), null);

  const cases = [
    // ticked records, printed detail views
    [[3, 1, 2], ['3', '1', '2']],
    [range(1, 100), range(1, 100).map(String)],
    [range(1, 101), []],
    [[], []],
  ];
  for (const [ticked, printed] of cases) {
    const r = await view(members.admin, [['PrintDV', '1'], ...selectors(ticked)], { method: 'POST', errorPage: !printed.length });
    const name = `${ticked.length} ticked`;
    assert.equal(r.headers.get('x-standin-content-type'), 'print-detailview', name);
    assert.deepEqual([...r.text.matchAll(/class="standin-dv printable" data-record="([^"]*)"/g)].map((m) => m[1]), printed, name);
    assert.deepEqual(inputs(r.text, 'record_selector[]'), ticked.map(String), `${name}: the selection travels on`);
    assert.equal(tableBody(r.text), null, name);
    assert.equal(r.text.includes('Maximum records allowed to enable this feature is 100'), printed.length === 0, name);
  }
});

// ---- CSV ----------------------------------------------------------------------------------------------------
test('CSV export: file name, byte-order mark, header line, stored values, only what the member sees', async () => {
  const csv = async (client, params) => {
    const r = await send(client, 'POST', '/orders_view.php', asPairs({ CSV_x: '1', ...byId, ...params }));
    assert.deepEqual(takeErrors(app.dir), []);
    return r;
  };
  const r = await csv(members.admin, {});
  assert.equal(r.status, 200);
  assert.equal(r.headers.get('content-type'), 'application/force-download');
  assert.match(r.headers.get('content-disposition'), /^attachment; filename=orders-20\d{6}-\d{6}\.csv$/);
  assert.deepEqual([...r.bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
  const lines = r.bytes.subarray(3).toString('utf8').split('\n');
  assert.equal(lines[0], '"ID","Customer","Order ""date""","Freight","Ship address"');
  // the stored values: a line break stays inside its quotes (so row 24 takes two lines), tags stay,
  // a number is no formula; only text that a spreadsheet would run is defused
  assert.equal(lines.length, 27);
  const expected = {
    1: '"1","Alfa Trading","2024-01-01","2.50","Street 1"',
    2: '"2","Bravo & Sons","2024-01-02","4.50","Street 2"',
    // an empty text is two quotes; a field that holds nothing (NULL) is left empty
    3: '"3","Charlie Ltd","2024-01-03","6.50",""',
    4: '"4","Delta Goods","2024-01-04","8.50",',
    21: '"21","Alfa Trading","2024-01-21","42.50","\'=SUM(A1)"',
    22: '"22","Bravo & Sons","2024-01-22","44.50","-5"',
    23: '"23","Charlie Ltd","2024-01-23","46.50","<b>=1</b>"',
    24: '"24","Delta Goods","2024-01-24","48.50","line1\r',
    25: 'line2 ""quoted"""',
    26: '"25","Echo Supplies","2024-01-25","50.50","x<br />y"',
  };
  for (const [id, line] of Object.entries(expected)) assert.equal(lines[id], line, `row ${id}`);

  // the export follows the search and the member's records
  const searched = await csv(members.admin, { SearchString: 'bravo' });
  assert.deepEqual(searched.bytes.subarray(3).toString('utf8').split('\n').slice(1).map((l) => l.split(',')[0]), ['"2"', '"7"', '"12"', '"17"', '"22"']);
  const alice = await csv(members.alice, {});
  assert.equal(alice.bytes.subarray(3).toString('utf8').split('\n').length, 6);
  // a table without the export: a normal page
  const off = await withOptions({ orders: { AllowCSV: false } }, () => view(members.admin, { CSV_x: '1' }));
  assert.match(off.headers.get('content-type'), /^text\/html/);
});

test('CSV export whose statement fails, at once or part way through its rows, answers the error, never a file', async () => {
  // a column that one row cannot give (a subquery of two rows at order 20, past rows that were read),
  // and a column that the table lost (the statement fails before any row); the error page names the cause
  const cases = [
    ['fails at order 20', "IF(`orders`.`id`=20, (SELECT 1 UNION SELECT 2), `orders`.`id`)", /Subquery returns more than 1 row/],
    ['fails at once', '`orders`.`no_such_column`', /Unknown column/],
  ];
  for (const [name, expression, cause] of cases) {
    const r = await withOptions({ orders: { QueryFieldsCSV: { '`orders`.`id`': 'ID', [expression]: 'Broken' } } },
      () => send(members.admin, 'POST', '/orders_view.php', asPairs({ CSV_x: '1', ...byId })));
    assert.deepEqual(takeErrors(app.dir), [], name);
    assert.equal(r.status, 500, name);
    assert.equal(r.headers.get('content-disposition'), null, `${name}: no file`);
    assert.match(r.headers.get('content-type'), /^text\/html/, name);
    assert.match(r.text, cause, name);
    assert.ok(!r.text.includes('"ID","Broken"'), `${name}: no part of the file`);
  }
  // the same member's export of the page's own columns goes on as before, with its length
  const whole = await send(members.admin, 'POST', '/orders_view.php', asPairs({ CSV_x: '1', ...byId }));
  assert.equal(whole.status, 200);
  assert.equal(Number(whole.headers.get('content-length')), whole.bytes.length);
  assert.equal(whole.bytes.subarray(3).toString('utf8').split('\n').length, 27);
});

// ---- bad requests ----------------------------------------------------------------------------------------------
test('bad requests give a normal page, never an SQL error or a warning', async () => {
  const cases = [
    // params, expected ids (by id unless sorted), hidden fields expected
    [{ SortField: '99' }, range(1, 10), { SortField: '', SortDirection: '' }],
    [{ SortField: '2;1' }, range(1, 10), { SortField: '' }],
    [{ SortField: '2desc' }, [[5, 10, 15, 20, 25], [4, 9, 14, 19, 24]], { SortField: '2', SortDirection: 'desc' }],
    [{ SortField: '0' }, range(1, 10), { SortField: '' }],
    [{ SortField: '6 desc', SortDirection: '' }, [25, 24, 23, 22, 21, 20, 19, 18, 17, 16], { SortField: '6', SortDirection: 'desc' }],
    [{ SortField: '1', SortDirection: 'descending' }, range(1, 10), { SortDirection: '' }],
    [{ ...byId, ...filter(1, 99, 'equal-to', 'x') }, range(1, 10), { 'FilterField[1]': undefined }],
    [{ ...byId, ...filter(1, 6, 'bogus', '10.50') }, [5], { 'FilterOperator[1]': 'equal-to' }],
    [{ ...byId, ...filter(1, 6, 'Equal-To', '10.50', 'xor') }, [5], { 'FilterAnd[1]': 'and' }],
    [{ ...byId, RecordsPerPage: '-1' }, range(1, 10), { RecordsPerPage: '10' }],
    [{ ...byId, RecordsPerPage: '1e9' }, all, { RecordsPerPage: '2000' }],
    [{ ...byId, RecordsPerPage: 'abc' }, range(1, 10), { RecordsPerPage: '10' }],
    [{ ...byId, FirstRecord: 'abc' }, range(1, 10), { FirstRecord: '1' }],
    [{ ...byId, DisplayRecords: 'everything' }, range(1, 10), { DisplayRecords: 'all' }],
    [[['SortField[]', '1'], ['FirstRecord[]', '2'], ['SelectedID[]', '3'], ['SearchString[]', 'x']], range(1, 10), { SelectedID: '' }],
    [[...Object.entries(byId), ['FilterField[1][]', '6'], ['FilterValue[1]', '3'], ['FilterOperator[1]', 'equal-to']], range(1, 10), {}],
    [[...Object.entries(byId), ['record_selector[0][]', '1'], ['record_selector[]', '2']], range(1, 10), {}],
    [{ ...byId, ...filter(1, 3, 'less-than', "2024-01-03' OR 1=1 -- ") }, [], {}],
    [{ ...byId, filterer_customer: "0' OR '1'='1" }, [], {}],
    [{ ...byId, SearchString: "zz' OR 1=1 -- " }, [], {}],
  ];
  for (const [params, ids, fields] of cases) {
    const r = await view(members.admin, params);
    const name = JSON.stringify(params);
    // sorted by a column with ties: the customers' groups of orders, in any order within a group
    if (Array.isArray(ids[0])) assert.deepEqual([numericIds(r.text).slice(0, 5).sort((a, b) => a - b), numericIds(r.text).slice(5).sort((a, b) => a - b)], ids, name);
    else assert.deepEqual(numericIds(r.text), ids, name);
    for (const [field, value] of Object.entries(fields)) assert.equal(hidden(r.text, field), value, `${name}: ${field}`);
  }
});

// ---- escaping ----------------------------------------------------------------------------------------------------
const notes = [
  { code: 'a"b\'c', title: '<img src=x onerror="window.__xss=1">', body: '<script>window.__xss=2</script>plain' },
  { code: '<img src=x onerror=window.__xss=3>', title: '" onfocus="window.__xss=4" autofocus x="', body: "x' onmouseover='window.__xss=5" },
  { code: 'k&1', title: '<%%VALUE(code)%%>', body: '<b onclick="window.__xss=6">bold</b>' },
  // a key that the row template also puts inside an attribute
  { code: 'q" tabindex="1" autofocus onfocus="window.__xss=9" x="', title: 'autofocus', body: '' },
  // a key with blanks and a title that holds entities as text
  { code: '<b>x</b> & "q" \'a\'', title: '&lt;b&gt; &amp; &quot;', body: 'x' },
];

test('values, keys and request texts are escaped for where they stand: no script runs', async () => {
  app.rows(`INSERT INTO \`dl_notes\` VALUES ${notes.map((n) => `(${q(n.code)}, ${q(n.title)}, ${q(n.body)})`).join(', ')}`);
  const { context, close } = await launchBrowser();
  try {
    await shareCookies(app.http, context);
    const page = await context.newPage();
    const dialogs = [];
    page.on('dialog', (d) => { dialogs.push(d.message()); d.dismiss().catch(() => {}); });
    const visit = async (table, params) => {
      const url = `${app.server.url}/${table}_view.php?${new URLSearchParams(params)}`;
      await page.goto(url, { waitUntil: 'load' });
      // a script of the data would have run by the time the page settles (a broken picture's handler too)
      await settled(page);
      const state = await page.evaluate(() => ({
        xss: window.__xss,
        keys: [...document.querySelectorAll('.table_view tr[data-id]')].map((tr) => tr.getAttribute('data-id')),
        selectors: [...document.querySelectorAll('.record_selector')].map((b) => [b.id, b.value]),
        unquoted: [...document.querySelectorAll('.table_view td.dl_notes-code')].map((td) => td.getAttribute('data-code')),
        titles: [...document.querySelectorAll('.table_view td.dl_notes-title')].map((td) => td.getAttribute('title')),
      }));
      assert.equal(state.xss, undefined, `${table} ${JSON.stringify(params)}: a script of the data ran`);
      return state;
    };

    for (const template of [true, false]) {
      setOptions(app.dir, template ? {} : { dl_notes: { Template: '' } });
      const state = await visit('dl_notes', { SortField: '1', SortDirection: 'asc' });
      const codes = notes.map((n) => n.code).sort();
      assert.deepEqual([...state.keys].sort(), codes, `keys read back whole (template: ${template})`);
      assert.deepEqual(state.selectors.map(([id]) => id).sort(), codes.map((c) => `${contract.recordSelector.idPrefix}${c}`).sort());
      assert.deepEqual(state.selectors.map(([, v]) => v).sort(), codes);
      if (template) {
        // the template puts the key in an unquoted attribute too: it reads back whole there
        assert.deepEqual([...state.unquoted].sort(), codes);
        // and a title as it is stored, entities and all
        assert.deepEqual([...state.titles].sort(), notes.map((n) => n.title).sort());
      }

      // the record link of a key with quotes opens that record
      await page.click(`.table_view tr[data-id="${'a\\"b\'c'}"] a.record-link`);
      await page.waitForLoadState('load');
      assert.equal(await page.evaluate(() => window.__xss), undefined);
      assert.equal(await page.evaluate(() => document.querySelector('.standin-dv')?.getAttribute('data-record')), 'a"b\'c', `template: ${template}`);
      assert.equal(await page.evaluate(() => document.forms[0].SelectedID.value), 'a"b\'c');
    }
    setOptions(app.dir);

    // request texts that come back into the page: search highlighting, filters, permalink, the last added key
    const hostile = '"</script><script>window.__xss=7</script><img src=x onerror=window.__xss=8>';
    await visit('dl_notes', { SearchString: hostile, Search_x: '1' });
    await visit('dl_notes', { SearchString: 'plain' });
    await visit('dl_notes', { 'FilterField[1]': '2', 'FilterOperator[1]': 'not-equal-to', 'FilterValue[1]': hostile, SaveFilter_x: '1' });
    await visit('dl_notes', { SelectedID: hostile, Embedded: '1', 'record-added-ok': '1' });
    const added = await send(app.http, 'GET', '/dl_notes_view.php', [['SelectedID', hostile], ['Embedded', '1'], ['record-added-ok', '1']]);
    assert.ok(added.text.includes("Dravona.localStorage.setItem(Dravona.currentTableName() + '_last_added_id', "
      + '"\\u0022\\u003C\\/script\\u003E\\u003Cscript\\u003Ewindow.__xss=7\\u003C\\/script\\u003E\\u003Cimg src=x onerror=window.__xss=8\\u003E");'),
      'the added key reaches the script as JSON that cannot end it');
    await visit('orders', { SortField: hostile, SortDirection: hostile, DisplayRecords: hostile, RecordsPerPage: hostile, FirstRecord: hostile });
    assert.deepEqual(dialogs, []);
  } finally {
    await close();
    setOptions(app.dir);
  }
  takeErrors(app.dir);
});

test('texts that the page carries in its hidden fields come back as they were sent, also where they look like entities', async () => {
  const text = 'a&amp;b &lt;c&gt; &quot;d&#039;';
  const r = await view(members.admin, { ...filter(1, 7, 'like', text), filterer_customer: text });
  assert.equal(hidden(r.text, 'FilterValue[1]'), text);
  assert.equal(hidden(r.text, 'filterer_customer'), text);
  takeErrors(app.dir);
});

test('a row template that names a slot no field fills shows the slot as its text, and the page opens', async () => {
  const file = path.join(app.dir, 'templates/dl_notes_broken_templateTV.html');
  fs.writeFileSync(file, '<td class="code"><%%VALUE(code)%%></td><td class="gap"><%%VALUE(no_such_field)%%></td>');
  try {
    setOptions(app.dir, { dl_notes: { Template: 'templates/dl_notes_broken_templateTV.html' } });
    const r = await send(app.http, 'GET', '/dl_notes_view.php', []);
    assert.equal(r.status, 200);
    assert.match(r.text, /<tr data-id=/);
    assert.match(r.text, /<td class="gap">&lt;%%VALUE\(no_such_field\)%%&gt;<\/td>/);
  } finally {
    setOptions(app.dir);
    fs.rmSync(file);
  }
  takeErrors(app.dir);
});

test('the save-filter link starts from the table page\'s own address, whatever the referrer', async () => {
  const r = await view(members.admin, { SaveFilter_x: '1', SortField: '6', SortDirection: 'desc', ...filter(1, 7, 'like', 'a"b<c'), 'FilterAnd[5]': 'or', ...filter(6, 1, 'less-than', '9', 'and') },
    { headers: { referer: 'javascript:alert(document.cookie)//' } });
  const link = r.text.match(/<a href="([^"]*)" title="[^"]*" class="text-bold" id="save-filter-link">/);
  assert.ok(link, 'the permalink is there');
  assert.equal(decode(link[1]), `${app.server.url}/orders_view.php?SortField=6&SortDirection=desc&FilterAnd%5B1%5D=and&FilterField%5B1%5D=7&FilterOperator%5B1%5D=like&FilterValue%5B1%5D=a%22b%3Cc`
    + '&FilterAnd%5B5%5D=or&FilterAnd%5B6%5D=and&FilterField%5B6%5D=1&FilterOperator%5B6%5D=less-than&FilterValue%5B6%5D=9');
  assert.doesNotMatch(r.text, /javascript:alert/);
});

test('the markup that the client script and the templates select is where the shared names say', async () => {
  const r = await view(members.admin, { ...byId, 'record_selector[]': '3', SelectedID: '4' });
  const html = r.text;
  assert.match(html, new RegExp(`<input type="hidden" id="${contract.form.csrfTokenId}" name="csrf_token" value="[0-9a-f]{32}">`));
  assert.match(html, new RegExp(`<form [^>]*name="${contract.form.name}"`));
  for (const name of contract.form.hiddenFields) assert.equal(inputs(html, name).length, 1, `hidden ${name}`);
  assert.match(html, new RegExp(`<input name="current_view" id="${contract.form.currentViewId}" value="TVDV" type="hidden">`));
  assert.ok(contract.form.currentViews.includes(hidden(html, 'current_view')));
  assert.match(html, new RegExp(`<input class="hidden-print ${contract.selectAll.class}" type="checkbox" title="Select all records" id="${contract.selectAll.id}">`));
  for (const id of range(1, 10)) {
    const box = `<input class="hidden-print ${contract.recordSelector.class}" type="checkbox" id="${contract.recordSelector.idPrefix}${id}" name="${contract.recordSelector.name}" value="${id}"${id === 3 ? ' checked' : ''}>`;
    assert.ok(html.includes(box), `record selector ${id}`);
    assert.ok(html.includes(`<tr ${contract.row.keyAttribute}="${id}"${id === 4 ? ' class="active"' : ''}>`), `row ${id}`);
  }
  assert.match(html, new RegExp(`<a href="orders_view\\.php\\?SelectedID=1" class="${contract.row.recordLinkClass}" ${contract.row.recordLinkKeyAttribute}="1"`));
  // the first class of each column title names the column
  const firstClasses = [...html.matchAll(/<th class="([^" ]+)[^"]*"/g)].map((m) => m[1]).filter((c) => c !== 'text-center');
  const fields = ['id', 'customer', 'order_date', 'shipped_date', 'ship_via', 'freight', 'ship_address'];
  assert.deepEqual(firstClasses, [
    ...fields.map((f) => contract.columnHeader.fieldFirstClass.replace('{table}', 'orders').replace('{field}', f)),
    contract.columnHeader.childFirstClass.replace('{childTable}', 'order_details').replace('{lookupField}', 'order_id'),
  ]);
  assert.match(html, new RegExp(`<th class="child-order_details-order_id ${contract.columnHeader.childClass}"`));
  assert.equal(html.split(contract.tbodyMarkers.afterOpening).length, 2);
  assert.match(html, new RegExp(`<tbody>${contract.tbodyMarkers.afterOpening}\\n<tr data-id="1">`));
  assert.match(html, new RegExp(`</tr>\\n${contract.tbodyMarkers.beforeClosing}\\n</tbody>`));
  assert.match(html, new RegExp(`<div data-table="orders" class="table-orders ${contract.tableView.containerClass} col-xs-12 ">`));
  assert.match(html, new RegExp(`<table ${contract.tableView.tableAttribute}="orders" class="table table-striped table-bordered table-hover">`));
  assert.match(html, new RegExp(`id="orders${contract.tableView.pagesMenuIdSuffix}"`));
  assert.equal((html.match(new RegExp(`class="[^"]*\\b${contract.tableView.selectedRecordsClass}\\b[^"]*"`, 'g')) ?? []).length, 2);
  assert.match(html, new RegExp(`class="[^"]*\\b${contract.tableView.allRecordsClass}\\b`));
  // the row template's placeholders are the ones the shared names give
  const template = fs.readFileSync(path.join(source, 'tests/fixtures/datalist/orders_templateTV.html'), 'utf8');
  for (const p of [contract.templatePlaceholders.selectStart, contract.templatePlaceholders.selectEnd,
    contract.templatePlaceholders.text.replace('{field}', 'id'), contract.templatePlaceholders.attribute.replace('{field}', 'id')])
    assert.ok(template.includes(p), p);
  assert.doesNotMatch(html, /<%%/);
});

test('a page whose detail view has its own page: record selection, title and Add New', async () => {
  setOptions(app.dir, { orders: { SeparateDV: 1 } });
  try {
    const tv = await view(members.admin, byId);
    assert.equal(hidden(tv.text, 'current_view'), 'TV');
    assert.match(tv.text, /<button type="submit" id="addNew" name="addNew_x" value="1" class="btn btn-success">/);
    assert.doesNotMatch(tv.text, /standin-dv/);

    const dv = await view(members.admin, { ...byId, SelectedID: '11', FirstRecord: '11' });
    assert.equal(dv.headers.get('x-standin-content-type'), 'detailview');
    assert.equal(hidden(dv.text, 'current_view'), 'DV');
    assert.equal(tableBody(dv.text), null);
    assert.match(dv.text, /<div class="page-header"><h1><a class="table-title" href="orders_view\.php\?window_id=/);
    // record navigation: the first record of page 2 steps back to the last of page 1
    assert.match(dv.text, /name="setSelectedIDPreviousPage" value="1"/);
    assert.match(dv.text, /name="nextRecordDV" value="1"/);
    const prev = await view(members.admin, { ...byId, SelectedID: '11', FirstRecord: '11', setSelectedIDPreviousPage: '1' });
    assert.equal(hidden(prev.text, 'SelectedID'), '10');
    assert.equal(hidden(prev.text, 'FirstRecord'), '1');
    const next = await view(members.admin, { ...byId, SelectedID: '14', FirstRecord: '11', nextRecordDV: '1' });
    assert.equal(hidden(next.text, 'SelectedID'), '15');
    // deselect brings the table back
    const back = await view(members.admin, { ...byId, SelectedID: '14', deselect_x: '1' });
    assert.equal(hidden(back.text, 'current_view'), 'TV');
    assert.notEqual(tableBody(back.text), null);
  } finally {
    setOptions(app.dir);
  }
});
