// The project's names and captions as their owner typed them, in every page that shows them, for
// real: one generated application (tests/fixtures/app/names-app.vnx: table groups `A & B`, `C, D` and
// `Médecins`, stored encoded in the project file; table and field captions and a detail-view title
// with "&", markup and accents), PHP's built-in server, MariaDB and headless Chromium, signed in as
// the administrator. A caption is text: it shows as typed and never becomes markup.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchBrowser, shareCookies, sql } from './support/app.mjs';
import { installedApp } from './support/server-library.mjs';

const GROUPS = ['A & B', 'C, D', 'Médecins'];
const ORDERS = 'Orders & <b>Bills</b> é';
const CLIENTS = 'Clients, Ltd';
const DOCTORS = 'Médecins & co';
const AMOUNT = 'Price & <b>Tax</b> ç';
const CLIENT = 'Client & <b>c</b> é';
const CODE = 'Code & <i>k</i> ñ';
const DV_TITLE = 'Order & <i>details</i> ü';
// 2023-11-14 22:13:20 UTC is 2023-11-15 03:58:20 in the application's zone (Asia/Kathmandu, +05:45)
const ADDED = 1700000000;

let app;
let browser;
let q;

before(async () => {
  app = await installedApp('names-app');
  q = (statement) => sql(statement, app.dbName);
  q("INSERT INTO `clients` (`id`, `name`) VALUES (1, 'Acme')");
  q("INSERT INTO `orders` (`id`, `amount`, `client`, `notes`) VALUES (1, '12', 1, '<p>Hello <b>world</b> &amp; more</p>')");
  q("INSERT INTO `doctors` (`id`, `name`) VALUES (1, 'Dr. Who')");
  q(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID)
     VALUES ('orders', '1', 'admin', ${ADDED}, ${ADDED}, (SELECT groupID FROM membership_users WHERE memberID='admin'))`);
  browser = await launchBrowser();
  await shareCookies(app.http, browser.context);
});
after(async () => {
  await browser?.close();
  await app?.close();
});

const open = async (address) => {
  const page = await browser.context.newPage();
  const response = await page.goto(`${app.server.url}${address}`);
  assert.equal(response.status(), 200, address);
  return page;
};
const texts = (locator) => locator.evaluateAll((nodes) => nodes.map((n) => n.textContent.replace(/\s+/g, ' ').trim()));
// markup of a caption that the page took for its own
const noMarkup = async (page) => assert.equal(await page.locator('b:text-is("Bills"), b:text-is("Tax"), b:text-is("c"), i:text-is("k"), i:text-is("details")').count(), 0);

test('the home page shows the groups and captions as typed', async () => {
  const page = await open('/index.php');
  assert.deepEqual(await texts(page.locator('a.collapser')), GROUPS);
  assert.equal(await page.locator('#orders-tile strong.table-caption').textContent(), ORDERS);
  assert.equal(await page.locator('#clients-tile strong.table-caption').textContent(), CLIENTS);
  assert.equal(await page.locator('#doctors-tile strong.table-caption').textContent(), DOCTORS);
  await noMarkup(page);
  await page.close();
});

test('the side menu shows the groups and captions as typed', async () => {
  q(`UPDATE membership_users SET data='{"navMenu":"vertical"}' WHERE memberID='admin'`);
  try {
    const page = await open('/orders_view.php');
    assert.deepEqual(await texts(page.locator('#vertical-nav .panel-title a')), GROUPS);
    assert.deepEqual(await texts(page.locator('#vertical-nav .vertical-nav-link a')), [ORDERS, CLIENTS, DOCTORS]);
    await noMarkup(page);
    await page.close();
  } finally {
    q(`UPDATE membership_users SET data=NULL WHERE memberID='admin'`);
  }
});

test('the navigation menu, table view, detail view and print view show captions as text', async () => {
  const tv = await open('/orders_view.php');
  // the top menus: one per group, named as typed, each table under its caption
  const menus = await texts(tv.locator('nav .dropdown-toggle'));
  for (const g of GROUPS) assert.ok(menus.includes(g), `menu ${g}: ${menus}`);
  const items = await texts(tv.locator('.dropdown-menu a[href*="_view.php?t="]'));
  assert.deepEqual(items, [ORDERS, CLIENTS, DOCTORS]);
  assert.match(await tv.title(), new RegExp(`\\| ${ORDERS.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`));
  assert.equal((await tv.locator('th.orders-amount').textContent()).trim(), AMOUNT);
  assert.equal((await tv.locator('th.orders-client').textContent()).trim(), CLIENT);
  await noMarkup(tv);
  await tv.close();

  const dv = await open('/orders_view.php?SelectedID=1');
  assert.equal(await dv.locator('.panel-title strong').first().textContent(), DV_TITLE);
  assert.match(await dv.locator('label[for="amount"]').textContent(), new RegExp(`^\\s*${AMOUNT.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}`));
  // the tooltip of the lookup's view-parent button
  assert.equal(await dv.locator('#clients_view_parent').getAttribute('title'), `View ${CLIENT}`);
  await noMarkup(dv);
  await dv.close();

  const dvp = await open('/orders_view.php?SelectedID=1&dvprint_x=1');
  const labels = await texts(dvp.locator('label.control-label'));
  assert.ok(labels.includes(AMOUNT), `print view labels: ${labels}`);
  assert.ok(labels.includes(CLIENT), `print view labels: ${labels}`);
  assert.ok((await texts(dvp.locator('strong'))).includes(DV_TITLE));
  await noMarkup(dvp);
  await dvp.close();
});

test('a refused save names the field by its caption and quotes the typed value as text', async () => {
  const page = await open('/orders_view.php?SelectedID=1');
  // longer than the column holds, and markup: the server refuses it
  await page.locator('#code').fill('<b>x</b>');
  // the browser's own checks passed by, as an older page would
  await page.evaluate(() => { window.orders_validateData = () => true; });
  await Promise.all([page.waitForURL(/record-updated-error=/), page.click('#update')]);
  const detail = page.locator('.alert-danger .text-bold');
  const message = await detail.textContent();
  assert.ok(message.startsWith(`${CODE}: "<b>x</b>" — `), message);
  assert.equal(await detail.locator('b').count(), 0);
  assert.equal(q("SELECT `code` IS NULL FROM `orders` WHERE `id`=1")[0][0], '1', 'nothing saved');
  await page.close();
});

test('the database\'s refusal of a save shows the administrator its words as text, decoded once', async () => {
  q(`CREATE TRIGGER orders_refused BEFORE UPDATE ON orders FOR EACH ROW
     SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Can''t save "it" <b>now</b> &amp; later'`);
  try {
    const page = await open('/orders_view.php?SelectedID=1');
    await page.locator('#amount').fill('13');
    await Promise.all([page.waitForURL(/record-updated-error=/), page.click('#update')]);
    const detail = page.locator('.alert-danger .text-bold');
    const message = await detail.textContent();
    assert.ok(message.startsWith('Can\'t save "it" <b>now</b> &amp; later'), message);
    assert.ok(message.includes('UPDATE'), `the statement follows for the administrator: ${message}`);
    assert.equal(await detail.locator('b, pre').count(), 0);
    assert.equal(q('SELECT `amount` FROM `orders` WHERE `id`=1')[0][0], '12', 'nothing saved');
    await page.close();
  } finally {
    q('DROP TRIGGER IF EXISTS orders_refused');
  }
});

test('the admin pages show table captions as text, and times in the application\'s zone', async () => {
  // the group's permissions: a row per table, and the tooltips that name the table
  const group = await open('/admin/pageEditGroup.php');
  const rows = (await texts(group.locator('body'))).join(' ');
  for (const c of [ORDERS, CLIENTS, DOCTORS]) assert.ok(rows.includes(c), `pageEditGroup lacks ${c}`);
  const tip = await group.evaluate(() => {
    const div = document.createElement('div');
    div.innerHTML = window.orders_addTip[1];
    return div.textContent;
  });
  assert.ok(tip.includes(`'${ORDERS}' table`), tip);
  await noMarkup(group);
  await group.close();

  // the records list: its table drop-down and the time the record was added
  const records = await open('/admin/pageViewRecords.php');
  const options = await texts(records.locator('select[name="tableName"] option'));
  for (const c of [ORDERS, CLIENTS, DOCTORS]) assert.ok(options.includes(c), `table drop-down: ${options}`);
  const list = (await texts(records.locator('table tbody tr'))).join('\n');
  assert.match(list, /03:58/, list);
  assert.doesNotMatch(list, /22:13|10:13/, list);
  await records.close();

  // the admin home: the newest entries with their table's caption and time
  const home = await open('/admin/pageHome.php');
  const newest = (await texts(home.locator('.panel--2 tr'))).join('\n');
  assert.ok(newest.includes(`${ORDERS}:`), newest);
  assert.match(newest, /03:58/, newest);
  assert.doesNotMatch(newest, /22:13|10:13/, newest);
  await noMarkup(home);
  await home.close();
});

test('"Edit Record Ownership" shows a rich text as the detail view does', async () => {
  const recID = q("SELECT recID FROM membership_userrecords WHERE tableName='orders' AND pkValue='1'")[0][0];
  const page = await open(`/admin/pageEditOwnership.php?recID=${recID}`);
  const cell = page.locator('td', { has: page.locator('b', { hasText: 'world' }) });
  assert.equal(await cell.count(), 1, 'the rich text drawn as its markup');
  assert.equal((await cell.textContent()).trim(), 'Hello world & more');
  assert.equal(await page.getByText('<p>', { exact: false }).count(), 0, 'no markup shown as text');
  await page.close();
});
