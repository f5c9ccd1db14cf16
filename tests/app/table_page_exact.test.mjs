// The generated table page of the example project (orders_view.php as the generator writes it),
// served on MariaDB, against what SQL computes: paging a sort with repeated values lists every record
// once (the detail view's next record and the CSV export follow the same order), searches take %, _
// and \ as typed (also on a server set to NO_BACKSLASH_ESCAPES: CTest runs the file once more so),
// the count runs on the page's own connection and reads the column types from the database, a page
// view alters no table, decimals are checked against what their column holds, child-count links carry
// the key encoded, and the smaller pieces of the same pages (backup list, password reset without mail,
// the service worker's pre-cache, admin times).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { HttpClient, launchBrowser, requireEnvironment, shareCookies } from './support/app.mjs';
import { dataListApp, exampleProject, send, signIn } from './support/datalist-app.mjs';
import { addMember, admin } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

let app;
const ORDERS = 60;
// addresses that hold the characters a LIKE pattern reads as wildcards, and some that only a
// pattern would find
const addresses = {
  5: '100% cotton', 9: 'a_b street', 13: 'back\\slash', 17: 'axb street', 21: '1000 road', 25: 'ab lane', 29: '50%_off',
  33: 'wow! 50',
};
const address = (i) => addresses[i] ?? `Street ${i}`;
// a string literal that reads the same under any sql_mode of the server (this file also runs on a
// server set to NO_BACKSLASH_ESCAPES)
const q = (v) => `CONVERT(X'${Buffer.from(String(v), 'utf8').toString('hex')}' USING utf8mb4)`;

before(async () => {
  app = await dataListApp([]);
  app.rows("INSERT INTO `customers` (`id`, `company`, `city`, `country`) VALUES (1, 'Alfa', 'Town', 'Land'), (2, 'Bravo', 'Town', 'Land'), (3, 'Charlie', 'Town', 'Land'), (4, 'Delta', 'Town', 'Land')");
  app.rows("INSERT INTO `shippers` (`id`, `company`) VALUES (1, 'Speedy'), (2, 'United'), (3, 'Federal')");
  // few distinct freights, ship-vias and dates: long runs of equal values in every sort column
  const values = [];
  for (let i = 1; i <= ORDERS; i++)
    values.push(`(${i}, ${1 + (i % 4)}, '2024-01-0${1 + (i % 3)}', ${1 + (i % 3)}, ${(i % 4) * 2.5}, ${q(address(i))})`);
  app.rows(`INSERT INTO \`orders\` (\`id\`, \`customer\`, \`order_date\`, \`ship_via\`, \`freight\`, \`ship_address\`) VALUES ${values.join(', ')}`);
});
after(async () => { await app?.close(); });

// ---- reading the page ------------------------------------------------------------------------------
const decode = (s) => s.replace(/&quot;/g, '"').replace(/&#0?39;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
const rowIds = (html) => [...html.matchAll(/<tr data-id="([^"]*)"/g)].map((m) => Number(decode(m[1])));
const recordCount = (html) => Number(html.match(/<span class="record-count locale-int">(\d+)<\/span>/)?.[1] ?? 0);
const freightSum = (html) => html.match(/<td class="orders-freight text-right sum">([^<]*)<\/td>/)?.[1];
const pageMenu = (html) => html.match(/Dravona\.preparePagesMenu\((\d+), "orders_pagesMenu", (-?\d+), (\d+)/)?.slice(1).map(Number);
const hidden = (html, name) => decode(html.match(new RegExp(`<input name="${name}" value="([^"]*)" type="hidden">`))?.[1] ?? '');

async function page(params, client = app.http) {
  const r = await send(client, 'GET', '/orders_view.php', Object.entries(params));
  assert.equal(r.status, 200, `${JSON.stringify(params)}: ${r.text.slice(0, 500)}`);
  assert.doesNotMatch(r.text, /Query:|Fatal error|Uncaught|Warning:/, JSON.stringify(params));
  return r.text;
}
const sortNumber = (html, field) => Number(html.match(new RegExp(`<th class="orders-${field}"><a href="orders_view\\.php\\?SortDirection=\\w+&amp;SortField=(\\d+)"`))?.[1]);
// the number of a filterable field: its place among the page's filter fields
const filterNumber = (expression) => {
  const text = fs.readFileSync(path.join(app.dir, 'orders_view.php'), 'utf8');
  const block = text.slice(text.indexOf('$x->QueryFieldsFilters = ['), text.indexOf('];', text.indexOf('$x->QueryFieldsFilters = [')));
  const keys = [...block.matchAll(/^\t\t'((?:[^'\\]|\\.)*)' => /gm)].map((m) => m[1].replace(/\\'/g, "'"));
  return keys.indexOf(expression) + 1;
};
const money = (n) => Number(n).toFixed(2);

// ---- 1. every sort is total --------------------------------------------------------------------------
test('paging a sort on repeated values lists every record once; next record and CSV export follow the same order', async () => {
  const first = await page({});
  const cases = [
    ['default sort (a column with one value)', {}],
    ['freight ascending', { SortField: String(sortNumber(first, 'freight')), SortDirection: 'asc' }],
    ['freight descending', { SortField: String(sortNumber(first, 'freight')), SortDirection: 'desc' }],
    ['ship via descending', { SortField: String(sortNumber(first, 'ship_via')), SortDirection: 'desc' }],
    ['order date, then ship via', { SortField: `${sortNumber(first, 'order_date')} desc,${sortNumber(first, 'ship_via')}`, SortDirection: 'asc' }],
  ];
  for (const [name, sort] of cases) {
    const listed = [];
    const pages = [];
    for (let start = 1; start <= ORDERS; start += 7) {
      const html = await page({ ...sort, RecordsPerPage: '7', FirstRecord: String(start) });
      pages.push(rowIds(html));
      listed.push(...pages.at(-1));
    }
    assert.equal(listed.length, ORDERS, `${name}: rows listed`);
    assert.equal(new Set(listed).size, ORDERS, `${name}: every record once (${listed.join(',')})`);

    // the whole list at once and the CSV export give the same order
    const whole = rowIds(await page({ ...sort, RecordsPerPage: String(ORDERS) }));
    assert.deepEqual(listed, whole, `${name}: pages in a row are the whole list`);
    const csv = await send(app.http, 'POST', '/orders_view.php', [['CSV_x', '1'], ...Object.entries(sort)]);
    const csvIds = csv.text.replace(/^\uFEFF/, '').split('\n').slice(1).map((line) => Number(line.match(/^"(\d+)"/)?.[1]));
    assert.deepEqual(csvIds, whole, `${name}: CSV export`);

    // the detail view's next record from the last one of a page is the first of the next page
    const next = await page({ ...sort, RecordsPerPage: '7', FirstRecord: '1', SelectedID: String(pages[0].at(-1)), setSelectedIDNextPage: '1' });
    assert.equal(hidden(next, 'SelectedID'), String(pages[1][0]), `${name}: next record across the page boundary`);
  }
});

test('a page sorted by a lookup\'s column is the page of the whole sort, records without a parent or its value included', async () => {
  // records that the parent gives no sort value: no shipper, a customer or shipper that is gone, a customer
  // with an empty and one with no city; customers whose city and name repeat across parents
  app.rows("INSERT INTO `customers` (`id`, `company`, `city`, `country`) VALUES (5, 'Echo', '', 'Land'), (6, 'Foxtrot', NULL, 'Land'), (7, 'Golf', 'Aston', 'Land'), (8, '', 'Zeta', 'Land')");
  app.rows("INSERT INTO `shippers` (`id`, `company`) VALUES (4, ''), (5, 'Speedy')");
  // and enough records for the page to be read by walking the parents (not for a narrow search)
  app.rows("INSERT INTO `orders` (`id`, `customer`, `order_date`, `ship_via`, `ship_address`) SELECT `seq`, 1 + `seq` % 8, '2024-01-01', IF(`seq` % 7, 1 + `seq` % 5, NULL), 'x' FROM `seq_1001_to_2500`");
  app.rows(`INSERT INTO \`orders\` (\`id\`, \`customer\`, \`order_date\`, \`ship_via\`, \`ship_address\`) VALUES ${[[61, 99, 'NULL'], [62, 99, 7], [63, 5, 4], [64, 6, 4], [65, 7, 5], [66, 8, 'NULL'], [67, 98, 1], [68, 6, 3]].map(([id, customer, shipper]) => `(${id}, ${customer}, '2024-01-01', ${shipper}, 'x')`).join(', ')}`);
  const from = 'FROM `orders` LEFT JOIN `customers` AS c ON c.`id` = `orders`.`customer` LEFT JOIN `shippers` AS s ON s.`id` = `orders`.`ship_via`';
  const expected = (order, direction, first, size, where = '') => app.rows(
    `SELECT \`orders\`.\`id\` ${from} WHERE 1=1 ${where} ORDER BY ${order} ${direction}, \`orders\`.\`id\` ${direction} LIMIT ${first - 1}, ${size}`).map(([id]) => Number(id));
  const caption = (column) => `IF(CHAR_LENGTH(${column}), CONCAT_WS('', ${column}), '')`;
  const search = "AND `orders`.`ship_address` LIKE '%x%'";
  try {
    const first = await page({});
    // the parent's table of few records, then of many (keys in a run, then with a gap)
    for (const parents of ['few', 'many', 'many with a gap']) {
      if (parents === 'many') app.rows("INSERT INTO `customers` (`id`, `company`, `city`) SELECT `seq`, CONCAT('Many ', `seq`), 'Town' FROM `seq_9_to_1200`");
      if (parents === 'many with a gap') app.rows('DELETE FROM `customers` WHERE `id` = 600');
      const cases = [
        ['default sort: the city as shown, descending', {}, caption('c.`city`'), 'desc'],
        ['customer ascending', { SortField: String(sortNumber(first, 'customer')), SortDirection: 'asc' }, 'c.`company`', 'asc'],
        ['customer descending', { SortField: String(sortNumber(first, 'customer')), SortDirection: 'desc' }, 'c.`company`', 'desc'],
        ['city ascending', { SortField: String(sortNumber(first, 'customer_city')), SortDirection: 'asc' }, 'c.`city`', 'asc'],
        ['ship via ascending', { SortField: String(sortNumber(first, 'ship_via')), SortDirection: 'asc' }, 's.`company`', 'asc'],
        ['ship via descending', { SortField: String(sortNumber(first, 'ship_via')), SortDirection: 'desc' }, 's.`company`', 'desc'],
      ];
      for (const [name, sort, order, direction] of cases)
        for (const [start, size] of [[1, 5], [3, 4], [6, 7], [15, 10], [40, 30], [58, 7], [1560, 10]]) {
          const label = `${parents}, ${name}, from ${start} by ${size}`;
          assert.deepEqual(rowIds(await page({ ...sort, RecordsPerPage: String(size), FirstRecord: String(start) })), expected(order, direction, start, size), label);
          if (size === 4 || size === 30) assert.deepEqual(rowIds(await page({ ...sort, RecordsPerPage: String(size), FirstRecord: String(start), SearchString: 'x' })),
            expected(order, direction, start, size, search), `${label}, searched`);
        }
    }
  } finally {
    app.rows('DELETE FROM `orders` WHERE `id` > 60');
    app.rows('ANALYZE TABLE `orders`, `customers`');
    app.rows('DELETE FROM `customers` WHERE `id` > 4');
    app.rows('DELETE FROM `shippers` WHERE `id` > 3');
  }
});

test('a member who sees her own records, or her group\'s, gets the page of the whole sort of those records, their count and sums', async () => {
  // members of a group that sees its members' own records, and of one that sees the group's
  app.rows("INSERT INTO `membership_groups` (`name`, `description`, `allowSignup`, `needsApproval`) VALUES ('Own records', '', 0, 0), ('Team records', '', 0, 0)");
  const groups = Object.fromEntries(app.rows("SELECT `name`, `groupID` FROM `membership_groups` WHERE `name` IN ('Own records', 'Team records')"));
  const own = groups['Own records'], team = groups['Team records'];
  app.rows(`INSERT INTO \`membership_grouppermissions\` (\`groupID\`, \`tableName\`, \`allowInsert\`, \`allowView\`, \`allowEdit\`, \`allowDelete\`) VALUES (${own}, 'orders', 1, 1, 1, 1), (${team}, 'orders', 1, 2, 2, 2)`);
  for (const [name, group] of [['ann', own], ['eve', own], ['fay', own], ['cat', team]]) addMember(app, name, group);
  // customers whose name or city gives no sort value, cities that repeat across customers
  app.rows("INSERT INTO `customers` (`id`, `company`, `city`, `country`) VALUES (5, 'Echo', '', 'Land'), (6, 'Foxtrot', NULL, 'Land'), (7, 'Golf', 'Aston', 'Land'), (8, '', 'Zeta', 'Land'), (9, 'Hotel', 'Town', 'Land')");
  // enough records for a page to be read by walking the parents; some without a shipper, some whose
  // customer or shipper is gone; owned by ann, eve (all hers of one customer, late in its name's
  // order), fay (all hers of one shipper, last in its name's order), cat, and a member of cat's group
  // who is gone; some with no owner
  app.rows("INSERT INTO `orders` (`id`, `customer`, `order_date`, `ship_via`, `freight`, `ship_address`) SELECT `seq`, IF(`seq` % 97 = 0, 98, IF(`seq` % 89 = 0, 99, 1 + `seq` % 9)), '2024-01-01', IF(`seq` % 7, 1 + `seq` % 4, NULL), (`seq` % 13) * 1.25, CONCAT('Road ', `seq` % 10) FROM `seq_3001_to_4500`");
  const owner = "CASE WHEN `seq` % 45 = 6 THEN 'eve' WHEN `seq` % 8 = 1 AND `seq` % 7 <> 0 THEN 'fay' WHEN `seq` % 5 = 0 THEN 'ann' WHEN `seq` % 5 IN (1, 2) THEN 'cat' WHEN `seq` % 5 = 3 THEN 'dan' END";
  app.rows(`INSERT INTO \`membership_userrecords\` (\`tableName\`, \`pkValue\`, \`memberID\`, \`dateAdded\`, \`dateUpdated\`, \`groupID\`) SELECT 'orders', \`seq\`, ${owner}, 0, 0, IF(${owner} IN ('ann', 'eve', 'fay'), ${own}, ${team}) FROM \`seq_3001_to_4500\` WHERE ${owner} IS NOT NULL`);
  // ownership rows of records that are gone
  app.rows(`INSERT INTO \`membership_userrecords\` (\`tableName\`, \`pkValue\`, \`memberID\`, \`dateAdded\`, \`dateUpdated\`, \`groupID\`) VALUES ('orders', '9001', 'ann', 0, 0, ${own}), ('orders', '9002', 'cat', 0, 0, ${team}), ('orders', '9003', 'eve', 0, 0, ${own})`);
  app.rows('ANALYZE TABLE `orders`, `membership_userrecords`');
  const from = 'FROM `orders` LEFT JOIN `customers` AS c ON c.`id` = `orders`.`customer` LEFT JOIN `shippers` AS s ON s.`id` = `orders`.`ship_via`'
    + " JOIN `membership_userrecords` AS r ON r.`tableName` = 'orders' AND r.`pkValue` = CONCAT(`orders`.`id`)";
  const whose = { ann: "r.`memberID` = 'ann'", eve: "r.`memberID` = 'eve'", fay: "r.`memberID` = 'fay'", cat: `r.\`groupID\` = ${team}` };
  const expected = (member, order, direction, first, size, where = '') => app.rows(
    `SELECT \`orders\`.\`id\` ${from} WHERE ${whose[member]} ${where} ORDER BY ${order} ${direction}, \`orders\`.\`id\` ${direction} LIMIT ${first - 1}, ${size}`).map(([id]) => Number(id));
  const counted = (member, where = '') => Number(app.rows(`SELECT COUNT(*) ${from} WHERE ${whose[member]} ${where}`)[0][0]);
  const summed = (member, where = '') => money(app.rows(`SELECT IFNULL(SUM(\`orders\`.\`freight\`), 0) ${from} WHERE ${whose[member]} ${where}`)[0][0]);
  const caption = (column) => `IF(CHAR_LENGTH(${column}), CONCAT_WS('', ${column}), '')`;
  const search = "AND `orders`.`ship_address` LIKE '%Road 3%'";
  try {
    const first = await page({});
    const cases = [
      ['default sort: the city as shown, descending', {}, caption('c.`city`'), 'desc'],
      ['customer ascending', { SortField: String(sortNumber(first, 'customer')), SortDirection: 'asc' }, 'c.`company`', 'asc'],
      ['customer descending', { SortField: String(sortNumber(first, 'customer')), SortDirection: 'desc' }, 'c.`company`', 'desc'],
      ['ship via ascending', { SortField: String(sortNumber(first, 'ship_via')), SortDirection: 'asc' }, 's.`company`', 'asc'],
      ['ship via descending', { SortField: String(sortNumber(first, 'ship_via')), SortDirection: 'desc' }, 's.`company`', 'desc'],
    ];
    const [[fayShippers]] = app.rows("SELECT COUNT(DISTINCT IFNULL(`ship_via`, 0)) FROM `orders` JOIN `membership_userrecords` AS r ON r.`tableName` = 'orders' AND r.`pkValue` = CONCAT(`orders`.`id`) WHERE r.`memberID` = 'fay'");
    assert.equal(Number(fayShippers), 1, 'all of fay\'s records go by one shipper');
    for (const member of ['ann', 'eve', 'fay', 'cat']) {
      const client = await signIn(app.server.url, member, `pw-${member}`);
      for (const [name, sort, order, direction] of cases) {
        for (const [start, size] of [[1, 1], [2, 1], [1, 5], [3, 4], [6, 7], [15, 10], [40, 30], [280, 10]]) {
          if (start > counted(member)) continue;
          const label = `${member}, ${name}, from ${start} by ${size}`;
          const html = await page({ ...sort, RecordsPerPage: String(size), FirstRecord: String(start) }, client);
          assert.deepEqual(rowIds(html), expected(member, order, direction, start, size), label);
          assert.equal(recordCount(html), counted(member), `${label}: count`);
          assert.equal(money(freightSum(html)), summed(member), `${label}: freight sum`);
          if ((size === 4 || size === 10) && start <= counted(member, search)) {
            const searched = await page({ ...sort, RecordsPerPage: String(size), FirstRecord: String(start), SearchString: 'Road 3' }, client);
            assert.deepEqual(rowIds(searched), expected(member, order, direction, start, size, search), `${label}, searched`);
            assert.equal(recordCount(searched), counted(member, search), `${label}, searched: count`);
            assert.equal(money(freightSum(searched)), summed(member, search), `${label}, searched: freight sum`);
          }
        }
      }
      // the detail view's next record from the last one of a page is the first of the next page
      const [last] = expected(member, caption('c.`city`'), 'desc', 5, 1);
      const [next] = expected(member, caption('c.`city`'), 'desc', 6, 1);
      const html = await page({ RecordsPerPage: '5', FirstRecord: '1', SelectedID: String(last), setSelectedIDNextPage: '1' }, client);
      assert.equal(hidden(html, 'SelectedID'), String(next), `${member}: next record across the page boundary`);
    }
  } finally {
    app.rows('DELETE FROM `orders` WHERE `id` > 60');
    app.rows("DELETE FROM `membership_userrecords` WHERE `tableName` = 'orders'");
    app.rows('DELETE FROM `customers` WHERE `id` > 4');
    app.rows('ANALYZE TABLE `orders`, `customers`, `membership_userrecords`');
  }
});

test('the child records panel pages its children once each, also sorted on equal values', async () => {
  // customer 1's orders all have the same customer caption and freight
  const expected = app.rows('SELECT `id` FROM `orders` WHERE `customer` = 1 ORDER BY `id`').map(([id]) => Number(id));
  assert.equal(expected.length, 15);
  for (const [SortBy, SortDirection] of [['1', 'asc'], ['1', 'desc'], ['3', 'desc'], ['10', 'asc'], ['10', 'desc'], ['', '']]) {
    const listed = [];
    for (const Page of ['1', '2']) {
      const r = await app.http.post('/parent-children.php', { ChildTable: 'orders', ChildLookupField: 'customer', SelectedID: '1', Page, SortBy, SortDirection, Operation: 'get-records' });
      listed.push(...rowIds(r.text));
    }
    assert.deepEqual([...listed].sort((a, b) => a - b), expected, `sort ${SortBy} ${SortDirection}: ${listed.join(',')}`);
  }
});

// ---- 2. searches as typed -------------------------------------------------------------------------------
const shown = (ids) => ids.sort((a, b) => a - b);
const containing = (text) => shown(Object.keys(Object.fromEntries(Array.from({ length: ORDERS }, (_, i) => [i + 1, address(i + 1)])))
  .map(Number).filter((i) => address(i).toLowerCase().includes(text.toLowerCase())));
const sumOf = (ids) => money(ids.reduce((s, i) => s + (i % 4) * 2.5, 0));

test('the quick search finds %, _ and \\ as typed: list, count, page menu and sums agree with SQL', async () => {
  const byId = { SortField: '1', SortDirection: 'asc' };
  for (const text of ['%', '_', '\\', '100%', 'a_b', '50%_', '%_', 'street', '\\s', '!', '! 5']) {
    const expected = containing(text);
    // what SQL counts when the text is searched as it stands
    const [[sqlCount]] = app.rows(`SELECT COUNT(*) FROM \`orders\` WHERE LOCATE(${q(text)}, \`ship_address\`) > 0`);
    assert.equal(Number(sqlCount), expected.length, `${text}: the fixture and SQL agree`);

    const all = await page({ ...byId, RecordsPerPage: '100', SearchString: text, Search_x: '1' });
    assert.deepEqual(rowIds(all), expected, `${JSON.stringify(text)}: records listed`);
    assert.equal(recordCount(all), expected.length, `${JSON.stringify(text)}: record count`);
    if (expected.length) assert.equal(money(freightSum(all)), sumOf(expected), `${JSON.stringify(text)}: freight sum`);

    // two a page: the page menu holds as many pages as the count gives
    const paged = await page({ ...byId, RecordsPerPage: '2', SearchString: text, Search_x: '1' });
    assert.deepEqual(rowIds(paged), expected.slice(0, 2), `${JSON.stringify(text)}: first page`);
    if (expected.length > 2) assert.deepEqual(pageMenu(paged)?.slice(0, 2), [2, Math.ceil(expected.length / 2) - 1], `${JSON.stringify(text)}: page menu`);
    else assert.equal(pageMenu(paged), undefined, `${JSON.stringify(text)}: no page menu`);
  }
});

test('a quick search lists, counts and sums as SQL does whether it finds a thousand records or fewer, or more', async () => {
  // 1200 more orders: "west" in 1000 addresses, "mark" in 1001, "Lane" in all (and in one of the 60); customers that repeat
  // or are gone, some without a shipper; "Łódź" in every hundredth
  app.rows("INSERT INTO `orders` (`id`, `customer`, `order_date`, `ship_via`, `freight`, `ship_address`) SELECT `seq`, IF((`seq` - 5000) % 50 = 0, 99, 1 + `seq` % 4), '2024-02-01', IF(`seq` % 7, 1 + `seq` % 3, NULL), (`seq` % 9) * 1.25, "
    + `CONCAT('Lane ', \`seq\` - 5000, IF(\`seq\` - 5000 <= 1000, ' west', ' east'), IF(\`seq\` - 5000 <= 1001, ' mark', ''), IF(\`seq\` % 100 = 0, ${q(' Łódź')}, '')) FROM \`seq_5001_to_6200\``);
  const from = 'FROM `orders` LEFT JOIN `customers` AS c ON c.`id` = `orders`.`customer` LEFT JOIN `shippers` AS s ON s.`id` = `orders`.`ship_via`';
  // the text of every column the page searches: its texts and captions, its numbers and its dates as the page shows them
  const searched = ['`orders`.`ship_address`', 'c.`company`', 'c.`city`', 'c.`country`', 's.`company`', '`orders`.`id`', '`orders`.`freight`',
    "DATE_FORMAT(`orders`.`order_date`, '%Y-%m-%d')", "DATE_FORMAT(`orders`.`required_date`, '%Y-%m-%d')", "DATE_FORMAT(`orders`.`shipped_date`, '%Y-%m-%d %H:%i:%s')"];
  // (as the column's collation compares the text: an accent may be no difference)
  const contains = (text) => `LIKE ${q(`%${text.replace(/[!%_]/g, '!$&')}%`)} ESCAPE '!'`;
  const where = (text) => `WHERE ${searched.map((e) => `${e} ${contains(text)}`).join(' OR ')}`;
  const caption = (column) => `IF(CHAR_LENGTH(${column}), CONCAT_WS('', ${column}), '')`;
  try {
    const first = await page({});
    const sorts = [
      ['by key', { SortField: '1', SortDirection: 'asc' }, '`orders`.`id`', 'asc'],
      ['default sort: the city as shown, descending', {}, caption('c.`city`'), 'desc'],
      ['customer ascending', { SortField: String(sortNumber(first, 'customer')), SortDirection: 'asc' }, 'c.`company`', 'asc'],
      ['ship via descending', { SortField: String(sortNumber(first, 'ship_via')), SortDirection: 'desc' }, 's.`company`', 'desc'],
      ['freight descending', { SortField: String(sortNumber(first, 'freight')), SortDirection: 'desc' }, '`orders`.`freight`', 'desc'],
    ];
    // [search, how many records it finds]: texts with letters, which no number or date holds, and texts
    // that numbers and dates hold (keys, freights, a date's fragment), % and _, and texts beyond ASCII
    for (const [text, found] of [['west', 1000], ['mark', 1001], ['Lane', 1201], ['Lane 11', 111], ['Lane 1200', 1], ['bravo', 315], ['lane 9 nowhere', 0],
      ['5', 1209], ['2024-02', 1200], ['2024-01-0', 60], ['1.25', 133], ['.5', 297], ['60', 122], ['%', 2], ['%_', 1], ['_', 2],
      ['Łódź', 12], ['ó', 1248], ['ó 5', 0]]) {
      const [[count, sum]] = app.rows(`SELECT COUNT(*), SUM(\`orders\`.\`freight\`) ${from} ${where(text)}`);
      assert.equal(Number(count), found, `${text}: the fixture finds as many`);
      for (const [name, sort, order, direction] of sorts)
        for (const [start, size] of [[1, 10], [991, 20], [Math.max(1, found - 3), 10]]) {
          if (start > Math.max(1, found)) continue;
          const label = `${text}, ${name}, from ${start} by ${size}`;
          const html = await page({ ...sort, RecordsPerPage: String(size), FirstRecord: String(start), SearchString: text });
          const expected = app.rows(`SELECT \`orders\`.\`id\` ${from} ${where(text)} ORDER BY ${order} ${direction}, \`orders\`.\`id\` ${direction} LIMIT ${start - 1}, ${size}`).map(([id]) => Number(id));
          assert.deepEqual(rowIds(html), expected, label);
          assert.equal(recordCount(html), found, `${label}: count`);
          if (found) assert.equal(money(freightSum(html)), money(sum), `${label}: freight sum`);
        }
    }
  } finally {
    app.rows('DELETE FROM `orders` WHERE `id` > 60');
    app.rows('ANALYZE TABLE `orders`');
  }
});

test('the "like" filters find a value without wildcards as typed (its backslash too); a value with % or _ stays a pattern', async () => {
  const field = filterNumber('`orders`.`ship_address`');
  assert.ok(field > 0, 'ship address is a filter field');
  const cases = [
    // [operator, value, expected]
    ['like', '\\', containing('\\')],
    ['like', 'back\\s', containing('back\\s')],
    ['not-like', '\\', shown(Array.from({ length: ORDERS }, (_, i) => i + 1).filter((i) => !address(i).includes('\\')))],
    // the member's own pattern: _ is any one character
    ['like', 'a_b%', shown(app.rows("SELECT `id` FROM `orders` WHERE `ship_address` LIKE 'a_b%'").map(([id]) => Number(id)))],
    // in the member's own pattern every other character stands for itself, a backslash and ! too
    ['like', '%k\\s%', containing('k\\s')],
    ['like', '%!_5%', [33]],
    ['not-like', '%!%', shown(Array.from({ length: ORDERS }, (_, i) => i + 1).filter((i) => !address(i).includes('!')))],
  ];
  for (const [operator, value, expected] of cases) {
    const html = await page({ SortField: '1', SortDirection: 'asc', RecordsPerPage: '100', 'FilterField[1]': String(field), 'FilterOperator[1]': operator, 'FilterValue[1]': value });
    assert.deepEqual(rowIds(html), expected, `${operator} ${JSON.stringify(value)}`);
    assert.equal(recordCount(html), expected.length, `${operator} ${JSON.stringify(value)}: count`);
  }
  assert.deepEqual(cases[3][2], [9, 17], 'the pattern finds a_b and axb');
});

test('a lookup\'s drop-down search finds %, _ and \\ as typed', async () => {
  app.rows(`INSERT INTO \`customers\` (\`id\`, \`company\`, \`city\`) VALUES (91, 'Ten% off', 'Town'), (92, 'Under_score', 'Town'), (93, ${q('Back\\slash')}, 'Town'), (94, 'Wow!', 'Town')`);
  try {
    const cases = [
      // [search, captions offered]
      ['%', ['Ten% off']],
      ['_', ['Under_score']],
      ['\\', ['Back\\slash']],
      ['n%', ['Ten% off']],
      ['r_s', ['Under_score']],
      ['!', ['Wow!']],
      ['zzz', ['No matches found!']],
    ];
    for (const [term, captions] of cases) {
      const r = await send(app.http, 'GET', '/ajax_combo.php', [['t', 'orders'], ['f', 'customer'], ['s', term], ['p', '1']]);
      const texts = JSON.parse(r.text).results.map((o) => decode(o.text));
      assert.deepEqual(texts.filter((t) => t !== '<None>'), captions, JSON.stringify(term));
    }
  } finally {
    app.rows('DELETE FROM `customers` WHERE `id` IN (91, 92, 93, 94)');
  }
});

test('the application reads the backslash escapes of its SQL strings whatever the server\'s sql_mode', async () => {
  // this file runs once more on a server whose sql_mode reads a backslash as a plain character
  const mode = process.env.DRAVONA_TEST_DB_SQL_MODE;
  if (mode) assert.ok(app.rows('SELECT @@GLOBAL.sql_mode')[0][0].split(',').includes(mode), `the server runs with ${mode}`);
  // a literal as the generated code writes them (defaults, captions), and one that makeSafe() escaped
  fs.writeFileSync(path.join(app.dir, 'escapes-probe.php'), String.raw`<?php include(__DIR__ . '/lib.php');
    echo json_encode([sqlValue("SELECT 'it\\'s c:\\\\'"), sqlValue("SELECT '" . makeSafe("it's c:\\") . "'")]);`);
  const r = await app.http.get('/escapes-probe.php');
  assert.deepEqual(JSON.parse(r.text), ["it's c:\\", "it's c:\\"], r.text.slice(0, 500));
});

test('filters on a lookup\'s caption list, count and sum the records that SQL finds by the joined caption, in every sort', async () => {
  // customers whose names go beyond ASCII, repeat but for case, are empty; orders of customers that
  // are gone; and over a thousand customers that one filter meets
  app.rows(`INSERT INTO \`customers\` (\`id\`, \`company\`, \`city\`, \`country\`) VALUES (5, ${q('Žluťoučký kůň')}, 'Brno', 'CZ'), (6, ${q('Čaj & spol')}, 'Brno', 'CZ'), (7, '', 'Zeta', 'CZ'), (8, ${q('žluťoučký koník')}, 'Aš', 'CZ')`);
  app.rows("INSERT INTO `customers` (`id`, `company`, `city`) SELECT `seq`, CONCAT('Many ', `seq`), CONCAT('Town ', `seq` % 7) FROM `seq_10_to_1300`");
  app.rows("INSERT INTO `orders` (`id`, `customer`, `order_date`, `ship_via`, `freight`, `ship_address`) SELECT `seq`, IF(`seq` % 11 = 0, 9998, IF(`seq` % 13 = 0, 9999, 1 + `seq` % 1300)), '2024-01-01', 1 + `seq` % 3, (`seq` % 9) * 1.5, 'x' FROM `seq_1001_to_3600`");
  app.rows("UPDATE `orders` SET `customer` = 5 + `id` % 4 WHERE `id` BETWEEN 1001 AND 1040");
  app.rows('ANALYZE TABLE `orders`, `customers`');
  const from = 'FROM `orders` LEFT JOIN `customers` AS c ON c.`id` = `orders`.`customer`';
  const caption = "IF(CHAR_LENGTH(c.`company`), CONCAT_WS('', c.`company`), '')";
  const field = String(filterNumber("IF(    CHAR_LENGTH(`customers1`.`company`), CONCAT_WS('',   `customers1`.`company`), '') /* Customer */"));
  const idField = String(filterNumber('`orders`.`id`'));
  assert.notEqual(field, '0');
  try {
    const first = await page({});
    const sorts = [
      ['default sort', {}, "IF(CHAR_LENGTH(c.`city`), CONCAT_WS('', c.`city`), '')", 'desc'],
      ['customer ascending', { SortField: String(sortNumber(first, 'customer')), SortDirection: 'asc' }, 'c.`company`', 'asc'],
      ['freight descending', { SortField: String(sortNumber(first, 'freight')), SortDirection: 'desc' }, '`orders`.`freight`', 'desc'],
    ];
    // [name, filter fields, the condition in SQL]
    const filters = [
      ['equal to, beyond ASCII', { 'FilterField[1]': field, 'FilterOperator[1]': 'equal-to', 'FilterValue[1]': 'žluťoučký kůň' }, `${caption} <=> ${q('žluťoučký kůň')}`],
      ['like, beyond ASCII', { 'FilterField[1]': field, 'FilterOperator[1]': 'like', 'FilterValue[1]': 'ŽLUŤ' }, `${caption} LIKE ${q('%ŽLUŤ%')}`],
      ['like, with &', { 'FilterField[1]': field, 'FilterOperator[1]': 'like', 'FilterValue[1]': 'Čaj &' }, `${caption} LIKE ${q('%Čaj &%')}`],
      ['like, over a thousand customers', { 'FilterField[1]': field, 'FilterOperator[1]': 'like', 'FilterValue[1]': 'Many' }, `${caption} LIKE ${q('%Many%')}`],
      ['greater than', { 'FilterField[1]': field, 'FilterOperator[1]': 'greater-than', 'FilterValue[1]': 'Many 5' }, `${caption} > ${q('Many 5')}`],
      ['not equal to (records without a customer meet it)', { 'FilterField[1]': field, 'FilterOperator[1]': 'not-equal-to', 'FilterValue[1]': 'Alfa' }, `${caption} != ${q('Alfa')}`],
      ['is empty', { 'FilterField[1]': field, 'FilterOperator[1]': 'is-empty' }, `(${caption} = '' OR ${caption} IS NULL)`],
      ['nobody', { 'FilterField[1]': field, 'FilterOperator[1]': 'equal-to', 'FilterValue[1]': 'Nobody' }, '0'],
      ['or, within a group and across groups', {
        'FilterField[1]': field, 'FilterOperator[1]': 'equal-to', 'FilterValue[1]': 'Alfa',
        'FilterAnd[2]': 'or', 'FilterField[2]': field, 'FilterOperator[2]': 'like', 'FilterValue[2]': 'koník',
        'FilterAnd[5]': 'and', 'FilterField[5]': idField, 'FilterOperator[5]': 'less-than', 'FilterValue[5]': '3000',
      }, `(${caption} <=> 'Alfa' OR ${caption} LIKE ${q('%koník%')}) AND \`orders\`.\`id\` < 3000`],
    ];
    for (const [name, filter, condition] of filters) {
      const [[count, sum]] = app.rows(`SELECT COUNT(*), IFNULL(SUM(\`orders\`.\`freight\`), 0) ${from} WHERE ${condition}`);
      for (const [sortName, sort, order, direction] of sorts)
        for (const [start, size] of [[1, 10], [11, 10]]) {
          const html = await page({ ...filter, ...sort, RecordsPerPage: String(size), FirstRecord: String(start) });
          const expected = app.rows(`SELECT \`orders\`.\`id\` ${from} WHERE ${condition} ORDER BY ${order} ${direction}, \`orders\`.\`id\` ${direction} LIMIT ${start - 1}, ${size}`).map(([id]) => Number(id));
          const label = `${name}, ${sortName}, from ${start} by ${size}`;
          assert.deepEqual(rowIds(html), expected, label);
          if (Number(count)) {
            assert.equal(recordCount(html), Number(count), `${label}: count`);
            assert.equal(freightSum(html), money(sum), `${label}: sum`);
          }
        }
      // the CSV export of the filtered records: the same records, in the default sort
      const csv = await send(app.http, 'POST', '/orders_view.php', [['CSV_x', '1'], ...Object.entries(filter)]);
      const csvIds = csv.text.replace(/^\uFEFF/, '').split('\n').slice(1).filter(Boolean).map((line) => Number(line.match(/^"(\d+)"/)?.[1]));
      const all = app.rows(`SELECT \`orders\`.\`id\` ${from} WHERE ${condition} ORDER BY ${sorts[0][2]} desc, \`orders\`.\`id\` desc`).map(([id]) => Number(id));
      assert.deepEqual(csvIds, all, `${name}: CSV export`);
    }
  } finally {
    app.rows('DELETE FROM `orders` WHERE `id` > 60');
    app.rows('DELETE FROM `customers` WHERE `id` > 4');
    app.rows('ANALYZE TABLE `orders`, `customers`');
  }
});

// ---- 3. one connection, the database's column types ------------------------------------------------------
test('the count runs on the page\'s connection: what the page\'s session set holds for it too', async () => {
  const hooks = path.join(app.dir, 'hooks/orders.php');
  const original = fs.readFileSync(hooks, 'utf8');
  // a hook narrows the list by a variable of the page's database session
  fs.writeFileSync(hooks, original.replace(/function orders_init\(&\$options, \$memberInfo, &\$args\) \{\r?\n/,
    "$&\t\tif(isset($_GET['upto'])) { sql('SET @upto = ' . intval($_GET['upto']), $eo); $options->QueryWhere = 'WHERE `orders`.`id` <= @upto'; }\n"));
  try {
    for (const upto of [3, 25]) {
      const html = await page({ SortField: '1', SortDirection: 'asc', RecordsPerPage: '10', upto: String(upto) });
      assert.equal(recordCount(html), upto, `up to ${upto}: count`);
      assert.deepEqual(rowIds(html), Array.from({ length: Math.min(10, upto) }, (_, i) => i + 1), `up to ${upto}: rows`);
      assert.equal(money(freightSum(html)), sumOf(Array.from({ length: upto }, (_, i) => i + 1)), `up to ${upto}: sum`);
    }
  } finally {
    fs.writeFileSync(hooks, original);
  }
});

test('a search with letters counts a column that the database holds as text though the project says number', async () => {
  // the project's DECIMAL freight stored as VARCHAR, some of it with words
  app.rows('ALTER TABLE `orders` MODIFY `freight` VARCHAR(40) NULL');
  app.rows("UPDATE `orders` SET `freight` = CONCAT(`freight`, ' pcs') WHERE `id` % 7 = 0");
  try {
    const expected = shown(app.rows("SELECT `id` FROM `orders` WHERE `freight` LIKE '%pcs%'").map(([id]) => Number(id)));
    assert.equal(expected.length, 8);
    for (const text of ['pcs', '0 pcs', 'PCS']) {
      const html = await page({ SortField: '1', SortDirection: 'asc', RecordsPerPage: '50', SearchString: text, Search_x: '1' });
      assert.deepEqual(rowIds(html), expected, `${text}: listed`);
      assert.equal(recordCount(html), expected.length, `${text}: counted`);
    }
  } finally {
    app.rows("UPDATE `orders` SET `freight` = TRIM(TRAILING ' pcs' FROM `freight`)");
    app.rows('ALTER TABLE `orders` MODIFY `freight` DECIMAL(10,2) UNSIGNED NULL');
  }
});

// ---- 4. a page view changes no schema ---------------------------------------------------------------------
test('a new session\'s first page alters no membership table', async () => {
  // statements that this request's own database session ran
  fs.writeFileSync(path.join(app.dir, 'alter-probe.php'), "<?php include(__DIR__ . '/lib.php'); $eo = ['silentErrors' => true];"
    + " $r = db_fetch_row(sql(\"SHOW SESSION STATUS LIKE 'Com_alter_table'\", $eo)); echo 'alters:' . $r[1];");
  for (const round of [1, 2]) {
    // the first page of a newly signed-in session sets the membership tables up
    const client = await signIn(app.server.url, admin.username, admin.password, '/alter-probe.php');
    const r = await client.get('/alter-probe.php');
    assert.equal(r.text.trim(), 'alters:0', `session ${round}: ${r.text.slice(0, 300)}`);
  }
  // the columns are as the upkeep wants them
  const [[type]] = app.rows("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'membership_users' AND COLUMN_NAME = 'pass_reset_expiry'");
  assert.match(type, /^int(\(10\))? unsigned$/);
});

// ---- 5. decimals within their column --------------------------------------------------------------------------
// A project's budget is a DECIMAL(10,2) with no limits of its own in the project file (the reader gives
// it -10000000001 to 9999999999, wider than the column): what is checked is what the column holds.
const budgetRange = 'Budget: This field must be a number between -99999999.99 and 99999999.99.';
// a number with more digits or decimals than DECIMAL(10,2) keeps
const budgetDigits = 'Budget: This field must be a number with up to 10 digits, including up to 2 decimal places.';
const budgets = [
  // [budget, stored]
  ['123456789', false],
  ['100000000', false],
  ['-100000000', false],
  ['99999999.995', false],
  ['99999999.99', true],
  ['-99999999.99', true],
  ['12.5', true],
];
async function formToken(table) {
  const r = await send(app.http, 'GET', `/${table}_view.php`);
  return r.text.match(/name="csrf_token" value="([0-9a-f]{32})"/)[1];
}
const redirected = (r) => decodeURIComponent((r.location ?? '').replace(/\+/g, ' '));
// the record script's message names the caption and shows the value as typed before the rule
const serverMessage = (typed, message) => message.replace(/^Budget: /, `Budget: "${typed}" — `);

test('insert, update and the import check refuse a decimal that its column cannot hold, with the digits message', async () => {
  app.rows("INSERT INTO `projects` (`code`, `title`, `budget`) VALUES ('P-1', 'Kept', 1)");
  try {
    for (const [budget, stored] of budgets) {
      const insert = await send(app.http, 'POST', '/projects_view.php', [['csrf_token', await formToken('projects')], ['insert_x', '1'], ['code', 'P-2'], ['title', 'New'], ['budget', budget]]);
      const added = redirected(insert);
      if (stored) {
        assert.match(added, /record-added-ok=/, `${budget}: ${insert.status} ${added} ${insert.text.slice(0, 500)}`);
        assert.equal(money(app.rows("SELECT `budget` FROM `projects` WHERE `code` = 'P-2'")[0][0]), money(budget), `${budget}: stored`);
        app.rows("DELETE FROM `projects` WHERE `code` = 'P-2'");
      } else {
        assert.ok(added.includes(serverMessage(budget, budgetDigits)), `${budget}: insert refused with the digits message: ${insert.status} ${added} ${insert.text.slice(0, 500)}`);
        assert.equal(app.rows("SELECT COUNT(*) FROM `projects` WHERE `code` = 'P-2'")[0][0], '0', `${budget}: nothing stored`);
      }

      const update = await send(app.http, 'POST', '/projects_view.php', [['csrf_token', await formToken('projects')], ['update_x', '1'], ['SelectedID', 'P-1'],
        ['code', 'P-1'], ['title', 'Kept'], ['budget', budget]]);
      const updated = redirected(update);
      if (stored) assert.match(updated, /record-updated-ok=/, `${budget}: ${update.status} ${updated} ${update.text.slice(0, 800)}`);
      else assert.ok(updated.includes(serverMessage(budget, budgetDigits)), `${budget}: update refused with the digits message: ${update.status} ${updated} ${update.text.slice(0, 800)}`);
      assert.equal(money(app.rows("SELECT `budget` FROM `projects` WHERE `code` = 'P-1'")[0][0]), money(stored ? budget : 1), `${budget}: after the update`);
      app.rows("UPDATE `projects` SET `budget` = 1 WHERE `code` = 'P-1'");
    }
  } finally {
    app.rows("DELETE FROM `projects` WHERE `code` IN ('P-1', 'P-2')");
  }

  // the check that the CSV import applies to each row
  fs.writeFileSync(path.join(app.dir, 'range-probe.php'), "<?php include(__DIR__ . '/lib.php'); echo json_encode(field_range_errors('projects', ['budget' => $_GET['v']]));");
  for (const [budget, stored] of budgets) {
    const r = await app.http.get(`/range-probe.php?v=${encodeURIComponent(budget)}`);
    assert.deepEqual(JSON.parse(r.text), stored ? [] : { budget: serverMessage(budget, budgetDigits) }, budget);
  }
});

// The error that the new-record form's own check shows under the budget box for each of `typed`, in
// Chromium ('' where it shows none).
async function formBudgetErrors(typed) {
  const browser = await launchBrowser({ viewport: { width: 1280, height: 900 } });
  try {
    await shareCookies(app.http, browser.context);
    const tab = await browser.context.newPage();
    await tab.goto(`${app.server.url}/projects_view.php?addNew_x=1`);
    await tab.waitForFunction(() => typeof window.$j === 'function' && $j.isReady && document.getElementById('budget'));
    const errors = [];
    for (const value of typed) {
      errors.push(await tab.evaluate((v) => {
        const box = $j('#budget');
        box.parents('.form-group').find('.help-block.error').remove();
        box.val(v);
        box[0].dispatchEvent(new Event('change'));
        return box.parents('.form-group').find('.help-block.error').text();
      }, value));
    }
    return errors;
  } finally {
    await browser.close();
  }
}

test('in Chromium the form refuses a budget that its column cannot hold with the digits message', async () => {
  const errors = await formBudgetErrors(budgets.map(([budget]) => budget));
  budgets.forEach(([budget, stored], i) => assert.equal(errors[i] && `Budget: ${errors[i]}`, stored ? '' : budgetDigits, budget));
});

// The browser's check and the record script read a typed number alike: the whole text is a number
// (sign, decimal point, exponent, thousands grouped by commas in threes, as the CSV import reads it)
// or it is refused, on both sides with the range message.
const typedBudgets = [
  // [typed, taken, stored]
  ['1,234.50', true, '1234.50'],
  ['$1,234.50', true, '1234.50'],
  ['1,23.4', false],
  ['1.234,50', false],
  ['12 EUR', true, '12.00'],
  ['12abc', false],
  ['1 234', false],
  ['1e3', true, '1000.00'],
  ['99999999.99', true, '99999999.99'],
  ['-12.5', true, '-12.50'],
  ['+12.5', true, '12.50'],
  [' 12.5 ', true, '12.50'],
  ['.5', true, '0.50'],
  ['', true, null],
];

test('the form\'s check and the record script give the same verdict on every typed budget', async () => {
  const verdicts = { server: [], browser: [] };
  for (const [typed, , stored] of typedBudgets) {
    const insert = await send(app.http, 'POST', '/projects_view.php', [['csrf_token', await formToken('projects')], ['insert_x', '1'], ['code', 'P-3'], ['title', 'New'], ['budget', typed]]);
    const added = redirected(insert);
    const kept = app.rows("SELECT IFNULL(`budget`, 'NULL') FROM `projects` WHERE `code` = 'P-3'").map(([v]) => v);
    app.rows("DELETE FROM `projects` WHERE `code` = 'P-3'");
    if (/record-added-ok=/.test(added)) {
      assert.deepEqual(kept, [stored ?? 'NULL'], `${JSON.stringify(typed)}: stored`);
      verdicts.server.push(true);
    } else {
      assert.ok(added.includes(serverMessage(typed, budgetRange)), `${JSON.stringify(typed)}: refused with the range message: ${insert.status} ${added} ${insert.text.slice(0, 500)}`);
      assert.deepEqual(kept, [], `${JSON.stringify(typed)}: nothing stored`);
      verdicts.server.push(false);
    }
  }

  const errors = await formBudgetErrors(typedBudgets.map(([typed]) => typed));
  typedBudgets.forEach(([typed], i) => {
    assert.ok(errors[i] === '' || `Budget: ${errors[i]}` === budgetRange, `${JSON.stringify(typed)}: ${errors[i]}`);
    verdicts.browser.push(errors[i] === '');
  });

  const expected = typedBudgets.map(([, taken]) => taken);
  assert.deepEqual(verdicts.server, expected, 'the record script');
  assert.deepEqual(verdicts.browser, expected, 'the form');
});

// ---- 6. addresses built from values ------------------------------------------------------------------------
test('the child-count links of a record carry its key encoded', async () => {
  // projects whose keys hold the characters an address reads as its own
  const keys = ['A&B#1', 'A', 'x+y z', '50%'];
  app.rows(`INSERT INTO \`projects\` (\`code\`, \`title\`) VALUES ${keys.map((k) => `(${q(k)}, ${q(`Project ${k}`)})`).join(', ')}`);
  app.rows("INSERT INTO `steps` (`project`, `name`, `location`) VALUES ('A&B#1', 'one', ''), ('A&B#1', 'two', ''), ('A', 'other', '')");
  try {
    const html = (await send(app.http, 'GET', '/projects_view.php', [['RecordsPerPage', '50']])).text;
    const links = [...html.matchAll(/<a href="(steps_view\.php\?filterer_project=[^"]*)"/g)].map((m) => decode(m[1]));
    assert.equal(links.length, keys.length, html.slice(0, 300));
    for (const key of keys) {
      const link = links.find((l) => new URL(l, `${app.server.url}/`).searchParams.get('filterer_project') === key);
      assert.ok(link, `${key}: a link carries the whole key (${links.join(' ')})`);
      assert.ok(link.startsWith(`steps_view.php?filterer_project=${encodeURIComponent(key)}&`), link);
    }
    // followed, the link lists the steps of that project alone
    const link = links.find((l) => l.includes('A%26B%231'));
    const steps = (await send(app.http, 'GET', `/${link}`)).text;
    assert.equal(recordCount(steps), 2);
  } finally {
    app.rows("DELETE FROM `steps` WHERE `project` IN ('A&B#1', 'A')");
    app.rows(`DELETE FROM \`projects\` WHERE \`code\` IN (${keys.map(q).join(', ')})`);
  }
});

// ---- 7. smaller pieces ------------------------------------------------------------------------------------------
test('the backup list answers an empty list while no backup exists', async () => {
  fs.rmSync(path.join(app.dir, 'admin/backups'), { recursive: true, force: true });
  const admin = await send(app.http, 'GET', '/admin/pageBackupRestore.php');
  const token = admin.text.match(/name="csrf_token" value="([0-9a-f]{32})"/)?.[1];
  assert.ok(token, 'the backup page carries the form token');
  const r = await send(app.http, 'POST', '/admin/pageBackupRestore.php', [['action', 'get_backup_files'], ['csrf_token', token]], { 'x-requested-with': 'XMLHttpRequest' });
  assert.equal(r.status, 200, r.text.slice(0, 300));
  assert.deepEqual(JSON.parse(r.text), []);
});

test('the password reset says that no mail can go out when the application has no way to send it', async () => {
  // PHP's server here has no sendmail program and the application no SMTP server
  app.rows("INSERT INTO `membership_users` (`memberID`, `passMD5`, `email`, `signupDate`, `groupID`, `isBanned`, `isApproved`) SELECT 'resetme', MD5('pw'), 'resetme@example.com', CURDATE(), MAX(`groupID`), 0, 1 FROM `membership_groups`");
  const client = new HttpClient(app.server.url);
  const token = /name="csrf_token" value="([0-9a-f]{32})"/.exec((await client.get('/membership_passwordReset.php')).text)?.[1];
  assert.ok(token, 'the reset form carries its token');
  const r = await client.post('/membership_passwordReset.php', { username: 'resetme', reset: 'OK', csrf_token: token });
  assert.equal(r.status, 200);
  assert.match(r.text, /id="password-reset-no-mail"/);
  assert.match(r.text, /This application can't send email at the moment, so no password reset instructions were sent\./);
  assert.doesNotMatch(r.text, /has been sent to your registered email address/);
  assert.deepEqual(app.rows("SELECT CONCAT('key:', IFNULL(`pass_reset_key`, '')) FROM `membership_users` WHERE `memberID` = 'resetme'"), [['key:']], 'no key made');
});

test('the service worker pre-caches only files that the installation has', async () => {
  const worker = (await app.http.get('/service-worker.js')).text;
  const urls = [...worker.slice(worker.indexOf('const urlsToCache = ['), worker.indexOf('];', worker.indexOf('const urlsToCache = ['))).matchAll(/^\t'([^']+)'/gm)].map((m) => m[1]);
  assert.ok(urls.length > 50, `${urls.length} files`);
  const missing = [];
  for (const u of urls) {
    const r = await fetch(`${app.server.url}/${u}`);
    await r.arrayBuffer();
    if (r.status !== 200) missing.push(`${u}: ${r.status}`);
  }
  assert.deepEqual(missing, []);
});

test('the backup list shows its times in the project\'s 24-hour format', async () => {
  assert.match(fs.readFileSync(exampleProject, 'utf8'), /<timeFormat>24<\/timeFormat>/);
  const folder = path.join(app.dir, 'admin/backups');
  fs.mkdirSync(folder, { recursive: true });
  const file = path.join(folder, '0123456789abcdef0.sql.php');
  fs.writeFileSync(file, '<?php __halt_compiler();\n-- Included groups: data\n');
  // an afternoon hour wherever the application's clock stands
  const afternoon = new Date('2024-05-06T12:00:00Z');
  fs.utimesSync(file, afternoon, afternoon);
  try {
    const admin = await send(app.http, 'GET', '/admin/pageBackupRestore.php');
    const token = admin.text.match(/name="csrf_token" value="([0-9a-f]{32})"/)?.[1];
    const r = await send(app.http, 'POST', '/admin/pageBackupRestore.php', [['action', 'get_backup_files'], ['csrf_token', token]], { 'x-requested-with': 'XMLHttpRequest' });
    const [entry] = JSON.parse(r.text);
    assert.equal(entry.md5_hash, '0123456789abcdef0');
    assert.match(entry.datetime, /\b([01]\d|2[0-3]):[0-5]\d$/, entry.datetime);
    assert.doesNotMatch(entry.datetime, /[ap]m/i);
  } finally {
    fs.rmSync(file);
  }
});
