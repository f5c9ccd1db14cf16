// A lookup whose parent table holds thousands of rows, as its members use it: the drop-down's pages
// and search, the parent added from the form's own window and chosen, the auto-filled fields of the
// chosen parent, and members who may not add to the parent or not see it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchBrowser, postSignIn, requireEnvironment, shareCookies, sql, HttpClient } from './support/app.mjs';
import { exampleProject } from './support/datalist-app.mjs';
import { addGroup, addMember, installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

const customers = 6000;
let app, browser;
const rows = (s) => sql(s, app.dbName);
// customer n: its company, city and country, text beyond ASCII
const company = (n) => `Firma ${String(n).padStart(4, '0')} Žluťoučká`;
const city = (n) => `Město ${n}`;
const country = (n) => (n % 2 ? 'Austria' : 'Germany');

before(async () => {
  app = await installedApp('orders', { projectFile: exampleProject });
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  rows(`INSERT INTO customers (id, company, city, country)
    SELECT seq, CONCAT('Firma ', LPAD(seq, 4, '0'), ' Žluťoučká'), CONCAT('Město ', seq), IF(seq % 2, 'Austria', 'Germany')
    FROM seq_1_to_${customers}`);
  rows("INSERT INTO employees (id, last_name, first_name) VALUES (1, 'Doe', 'Jane')");
  browser = await launchBrowser({ viewport: { width: 1280, height: 900 } });
});
after(async () => {
  await browser?.close();
  await app?.close();
});

// A page of the application in a new tab of the member that `http` signed in, once its start-up
// requests are done.
async function openPage(address, http = app.http) {
  await browser.context.clearCookies();
  await shareCookies(http, browser.context);
  const page = await browser.context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(`${app.server.url}/${address}`);
  await page.waitForFunction(() => window.$j && $j.isReady && window.Dravona && $j.active === 0);
  return page;
}

test('the lookup\'s options come 50 a page over thousands of parents, a search finds any of them, a key names its own', async () => {
  const combo = async (query) => {
    const r = await app.http.get(`/ajax_combo.php?t=orders&f=customer&${query}`);
    assert.equal(r.status, 200, r.text);
    return JSON.parse(r.text);
  };
  const first = await combo('p=1');
  // the customer is required: no empty choice
  assert.deepEqual(first.results.slice(0, 2), [{ id: '1', text: company(1) }, { id: '2', text: company(2) }]);
  assert.equal(first.results.length, 50);
  assert.equal(first.more, true);
  const cases = [
    ['p=2', 50, '51', true],
    [`p=${customers / 50}`, 50, String(customers - 49), true],
    [`p=${customers / 50 + 1}`, 1, '', false],
    [`s=${encodeURIComponent('4321 Žluť')}`, 1, '4321', false],
    [`s=${encodeURIComponent('žluťoučká')}&p=3`, 50, '101', true],
    ['id=5999', 1, '5999', false],
  ];
  for (const [query, count, firstId, more] of cases) {
    const answer = await combo(query);
    assert.equal(answer.results.length, count, query);
    assert.equal(answer.results[0].id, firstId, query);
    if (firstId) assert.equal(answer.results[0].text, company(Number(firstId)), query);
    assert.equal(answer.more, more, query);
  }
});

test('in Chromium the drop-down loads its next page on scrolling, a search picks a parent deep in the list, the auto-filled fields follow', async () => {
  const page = await openPage('orders_view.php?addNew_x=1');
  try {
    await page.click('#s2id_customer-container a.select2-choice');
    const listed = () => page.evaluate(() => $j('.select2-drop-active .select2-result-selectable').length);
    await page.waitForFunction(() => $j('.select2-drop-active .select2-result-selectable').length === 50);
    // scrolled to its end, the list asks for the next page and shows it below
    await page.evaluate(() => { const r = $j('.select2-drop-active .select2-results')[0]; r.scrollTop = r.scrollHeight; $j(r).trigger('scroll'); });
    await page.waitForFunction(() => $j('.select2-drop-active .select2-result-selectable').length === 100);
    assert.equal(await listed(), 100);

    await page.locator('.select2-drop-active .select2-input').pressSequentially('4321 Žluť');
    await page.waitForFunction((c) => $j('.select2-drop-active .select2-result-selectable').length === 1
      && $j('.select2-drop-active .select2-result-selectable').text() === c, company(4321));
    await page.keyboard.press('Enter');
    await page.waitForFunction((c) => $j('#customer_city').text().trim() === c, city(4321));
    assert.equal((await page.locator('#customer_country').innerText()).trim(), country(4321));
    assert.equal(await page.locator('input[name=customer]').inputValue(), '4321');
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

test('in Chromium a parent added in the form\'s window is chosen, its values auto-filled, and the saved record names it', async () => {
  const page = await openPage('orders_view.php?addNew_x=1');
  try {
    await page.click('#customers_add_new');
    const frame = await (await page.locator('.modal iframe, .inpage-modal iframe').first().elementHandle()).contentFrame();
    await frame.waitForFunction(() => window.$j && $j.isReady && $j.active === 0 && document.activeElement && document.activeElement !== document.body);
    await frame.locator('#company').fill('Nová Firma Řeřicha');
    await frame.locator('#city').fill('Plzeň');
    // the country is a list of options
    await frame.evaluate(() => $j('#country').select2('val', 'Germany').trigger('change'));
    await Promise.all([frame.waitForURL(/record-added-ok=/), frame.click('#insert')]);
    const [[added]] = rows("SELECT id FROM customers WHERE company = 'Nová Firma Řeřicha'");
    assert.ok(Number(added) > customers, added);

    // the window closes by itself or by its close button; either way the lookup shows the new parent
    await page.evaluate(() => { if($j('.modal:visible, .inpage-modal:visible').length) $j('.modal:visible .close, .inpage-modal:visible .close').first().click(); });
    await page.waitForFunction(() => !$j('.modal:visible, .inpage-modal:visible').length);
    await page.waitForFunction((id) => $j('input[name=customer]').val() === id, added);
    assert.equal((await page.locator('#s2id_customer-container .select2-chosen').innerText()).trim(), 'Nová Firma Řeřicha');
    await page.waitForFunction(() => $j('#customer_city').text().trim() === 'Plzeň');
    assert.equal((await page.locator('#customer_country').innerText()).trim(), 'Germany');

    // the order date: day, month and year
    for (const [select, value] of [['#order_date-dd', '1'], ['#order_date-mm', '3'], ['#order_date', '2024']]) await page.selectOption(select, value, { force: true });
    await Promise.all([page.waitForURL(/record-added-ok=/), page.click('#insert')]);
    const saved = rows(`SELECT customer FROM orders WHERE customer = ${added}`);
    assert.equal(saved.length, 1);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

test('the form offers adding a parent only to a member who may add to it, and fills parent values only for one who may see them', async () => {
  // [insert, view] on the customers: the buttons next to the lookup, and what the auto-fill answers
  const cases = [
    [1, 3, { add: true, view: true, city: true }],
    [0, 3, { add: false, view: true, city: true }],
    [1, 0, { add: true, view: false, city: false }],
    [0, 0, { add: false, view: false, city: false }],
  ];
  for (const [insert, view, expected] of cases) {
    const name = `ins${insert}view${view}`;
    const group = addGroup(app, name, ['orders']);
    rows(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES (${group}, 'customers', ${insert}, ${view}, 0, 0)`);
    addMember(app, name, group);
    const member = new HttpClient(app.server.url);
    const signedIn = await postSignIn(member, name, `pw-${name}`);
    assert.equal(signedIn.status, 302, name);
    assert.doesNotMatch(signedIn.location ?? '', /loginFailed/, name);

    const form = await member.get('/orders_view.php?addNew_x=1');
    assert.equal(form.status, 200, name);
    assert.equal(/id="customers_add_new"/.test(form.text), expected.add, `${name}: add button`);
    assert.equal(/id="customers_view_parent"/.test(form.text), expected.view, `${name}: view button`);

    const filled = await member.get('/orders_autofill.php?mfk=customer&id=4321');
    assert.equal(filled.status, 200, name);
    // the city of customer 4321, Město 4321, as the script writes it
    assert.equal(filled.text.includes('M\\u011bsto 4321'), expected.city, `${name}: ${filled.text}`);
  }
});
