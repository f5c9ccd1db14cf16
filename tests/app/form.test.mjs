// The detail-view form of a table page: what members with different rights get (buttons, static
// text, the access-denied page), values and dates, filter presets, the print preview, and in
// Chromium the lookup scripts (dependent drop-downs, radio lookups, auto-fill), the pickers, the
// read-only scripts and the owner's option files. The example project serves the rights and the
// print preview; the fixture tests/fixtures/form/places.vnx the lookup chains and the field kinds.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { filesWithExtension, launchBrowser, phpLintAll, shareCookies, source, sql, requireEnvironment, signedInPage } from './support/app.mjs';
import { exampleProject, parseCsv, send, signIn } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';
import { openedWindows, settled } from './support/page-probe.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');
const fixtureDir = path.join(source, 'tests/fixtures/form');

// Members with their own rights on one table: [insert, view, edit, delete].
function addMembers(dbName, table, members) {
  const rows = (s) => sql(s, dbName);
  rows("INSERT INTO `membership_groups` (`name`, `description`, `allowSignup`, `needsApproval`) VALUES ('Staff', '', 0, 0)");
  const [[staff]] = rows("SELECT `groupID` FROM `membership_groups` WHERE `name` = 'Staff'");
  for (const [name, [ins, view, edit, del]] of Object.entries(members)) {
    rows(`INSERT INTO \`membership_users\` (\`memberID\`, \`passMD5\`, \`email\`, \`signupDate\`, \`groupID\`, \`isBanned\`, \`isApproved\`) VALUES ('${name}', MD5('pw-${name}'), '${name}@example.com', CURDATE(), ${staff}, 0, 1)`);
    rows(`INSERT INTO \`membership_userpermissions\` (\`memberID\`, \`tableName\`, \`allowInsert\`, \`allowView\`, \`allowEdit\`, \`allowDelete\`) VALUES ('${name}', '${table}', ${ins}, ${view}, ${edit}, ${del})`);
  }
}

const hasButton = (html, id) => new RegExp(`<button[^>]*\\bid="${id}"`).test(html);

// ---- the example project -------------------------------------------------------------------------

let example;
const exampleMembers = {};
before(async () => {
  example = await installedApp('orders', { projectFile: exampleProject });
  await example.http.get('/lang.js.php'); // membership tables
  const rows = (s) => sql(s, example.dbName);
  rows("INSERT INTO customers (id, company, city, country) VALUES (1, 'ACME', 'Berlin', 'Germany'), (2, 'Bistro', 'Paris', 'France')");
  rows("INSERT INTO orders (id, customer, order_date, shipped_date, ship_address) VALUES (1, 1, '2026-01-02', '2026-03-04 05:06:07', 'Main <b>Street</b> 1')");
  rows("INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('orders', '1', 'admin', 2, 0, 0)");
  addMembers(example.dbName, 'orders', { editor: [1, 3, 3, 3], viewer: [0, 3, 0, 0], outsider: [1, 0, 0, 0], ownonly: [0, 1, 0, 0] });
  for (const name of ['editor', 'viewer', 'outsider', 'ownonly'])
    exampleMembers[name] = await signIn(example.server.url, name, `pw-${name}`, '/orders_view.php');
});
after(async () => { await example?.close(); });

test('every generated record script passes php -l', async () => {
  const scripts = filesWithExtension(example.dir, '_dml.php');
  assert.ok(scripts.length >= 8, scripts.join(', '));
  assert.deepEqual(await phpLintAll(scripts), []);
});

test('a member who may edit gets Save Changes and Delete; one who may only view gets static text; one who may not view is refused', async () => {
  const open = (who, query = 'SelectedID=1') => exampleMembers[who].get(`/orders_view.php?${query}`);

  const edit = await open('editor');
  assert.equal(edit.status, 200);
  assert.ok(hasButton(edit.text, 'update') && hasButton(edit.text, 'delete'), 'Save Changes and Delete');
  assert.match(edit.text, /Save Changes/);
  assert.ok(hasButton(edit.text, 'insert'), 'Save As Copy for a member who may insert');
  assert.match(edit.text, /<span id="customer-container"><\/span><input type="hidden" name="customer" id="customer" value="1">/);

  const view = await open('viewer');
  assert.equal(view.status, 200);
  for (const id of ['update', 'delete', 'insert']) assert.ok(!hasButton(view.text, id), `no ${id} button for a viewer`);
  assert.ok(hasButton(view.text, 'deselect'), 'the Back button stays');
  // the read-only form: the lookup as its read-only container, the date as text, the script that
  // turns the inputs into static text
  assert.match(view.text, /<span id="customer-container"><\/span>/);
  assert.match(view.text, /function customer_reload\(\) \{\s*\$j\.ajax\(/, 'the lookup is filled as text, not set up as a drop-down');
  assert.match(view.text, /<div class="form-control-static">2026-01-02<\/div>/);
  assert.match(view.text, /var dvStatic = function/);
  assert.match(view.text, /\$j\('\.select2-container'\)\.hide\(\);/);

  // the table is open to them (one may add, one may view her own orders), this record is not: the
  // refusal says so of the record
  for (const who of ['outsider', 'ownonly']) {
    const refused = await open(who);
    assert.doesNotMatch(refused.text, /id="orders_dv_form"/, who);
    assert.match(refused.text, /<div class="alert alert-danger">Sorry! You may not see this record\./, who);
    assert.doesNotMatch(refused.text, /permission to access this table/, who);
  }
});

test('the form leaves no placeholder behind, for a record and for a new one', async () => {
  for (const who of ['editor', 'viewer']) {
    const r = await exampleMembers[who].get('/orders_view.php?SelectedID=1');
    assert.doesNotMatch(r.text, /<%%|%%>|&lt;%%/, who);
    assert.match(r.text, /name="ship_address" id="ship_address" value="Main &lt;b&gt;Street&lt;\/b&gt; 1"/, who);
  }
  const fresh = await exampleMembers.editor.get('/orders_view.php?addNew_x=1');
  assert.ok(hasButton(fresh.text, 'insert'), 'Save New');
  assert.match(fresh.text, /Save New/);
  assert.ok(!hasButton(fresh.text, 'update') && !hasButton(fresh.text, 'delete'));
  assert.doesNotMatch(fresh.text, /<%%|%%>|&lt;%%/);
  assert.match(fresh.text, /name="freight" id="freight" value="0\.00"/);
});

test('a new record opened with a filter on a lookup starts with that parent', async () => {
  const r = await exampleMembers.editor.get('/orders_view.php?addNew_x=1&filterer_customer=2');
  assert.match(r.text, /<input type="hidden" name="customer" id="customer" value="2">/);
  assert.match(r.text, /Dravona\.current_customer = \{ text: "", value: "2"\}/);
  // a value meant to break out of the script stays a string
  const hostile = await exampleMembers.editor.get(`/orders_view.php?addNew_x=1&filterer_customer=${encodeURIComponent('"};</script><script>alert(1)//')}`);
  assert.doesNotMatch(hostile.text, /<script>alert\(1\)/);
  assert.match(hostile.text, /value: "\\u0022};\\u003C\\\/script\\u003E/);
  // a filterer given as a list counts as none
  const list = await exampleMembers.editor.get('/orders_view.php?addNew_x=1&filterer_customer[]=2');
  assert.equal(list.status, 200);
  assert.match(list.text, /<input type="hidden" name="customer" id="customer" value="">/);
});

test('the print preview uses the printable template, without buttons or page script', async () => {
  const r = await exampleMembers.viewer.get('/orders_view.php?SelectedID=1&dvprint_x=1');
  assert.equal(r.status, 200);
  assert.match(r.text, /onclick="window\.print\(\);"/);
  assert.ok(!hasButton(r.text, 'update') && !hasButton(r.text, 'deselect'));
  assert.doesNotMatch(r.text, /_link'\)\.removeClass\('hidden'\)/);
  assert.match(r.text, /2026-01-02/);
  assert.doesNotMatch(r.text, /<%%|%%>|&lt;%%/);
  // the lookup functions and ids carry the form's random number
  const m = /Dravona\.current_customer(\d{7}) = /.exec(r.text);
  assert.ok(m, 'the lookup state of a printed form carries its number');
  assert.match(r.text, new RegExp(`customer_reload${m[1]}\\(`));
});

test('the owner\'s template takes each value as text wherever its slot stands; a slot the form has no value for shows as its own text and the page opens', async () => {
  const file = path.join(example.dir, 'templates/orders_templateDV.html');
  const original = fs.readFileSync(file, 'utf8');
  const open = () => exampleMembers.editor.get('/orders_view.php?SelectedID=1');
  try {
    fs.writeFileSync(file, '<span id="probe" title="<%%VALUE(ship_address)%%>" data-bare=<%%VALUE(ship_address)%%>><%%VALUE(ship_address)%%></span>'
      + '<a id="probe-link" href="orders_view.php?a=<%%URLVALUE(ship_address)%%>">a</a>'
      + '<p id="slip" title="<%%VALUE(nosuchfield)%%>"><%%VALUE(nosuchfield)%%></p>' + original);
    const r = await open();
    assert.equal(r.status, 200, r.text.slice(0, 300));
    const shown = 'Main &lt;b&gt;Street&lt;/b&gt; 1';
    assert.ok(r.text.includes(`<span id="probe" title="${shown}" data-bare=Main&#32;&lt;b&gt;Street&lt;/b&gt;&#32;1>${shown}</span>`), r.text.slice(0, 300));
    // (percent-escaped as an address's path needs it, which a query string reads alike)
    assert.ok(r.text.includes('<a id="probe-link" href="orders_view.php?a=Main%20%3Cb%3EStreet%3C%2Fb%3E%201">'));
    // the owner's typing slip: the slot as text, where it used to vanish into a comment
    assert.ok(r.text.includes('<p id="slip" title="&lt;%%VALUE(nosuchfield)%%&gt;">&lt;%%VALUE(nosuchfield)%%&gt;</p>'), r.text.slice(0, 600));
    assert.match(r.text, /id="orders_dv_form"/);
    assert.ok(hasButton(r.text, 'update'));
  } finally {
    fs.writeFileSync(file, original);
  }
  assert.equal((await open()).status, 200);
});

test('an owner\'s template with values in a script and a style opens, the script reads the values, and a hostile value runs nothing', async () => {
  const file = path.join(example.dir, 'templates/orders_templateDV.html');
  const original = fs.readFileSync(file, 'utf8');
  const [[address]] = sql('SELECT ship_address FROM orders WHERE id = 1', example.dbName);
  const hostile = 'John </script><script>window.ran = 1</script> \'"` ${window.ran = 2} é';
  fs.writeFileSync(file, '<script>window.probe = { id: <%%VALUE(id)%%>, address: \'<%%VALUE(ship_address)%%>\', again: `<%%VALUE(ship_address)%%>` };</script>'
    + '<style>#probe-style { z-index: <%%VALUE(id)%%>; color: <%%VALUE(ship_address)%%>; }</style><p id="probe-style">s</p>' + original);
  const browser = await launchBrowser();
  const opened = async () => {
    await browser.context.clearCookies();
    const { page, errors } = await signedInPage(browser, example.http);
    const answer = await page.goto(`${example.server.url}/orders_view.php?SelectedID=1`);
    await page.waitForSelector('#orders_dv_form');
    const seen = await page.evaluate(() => ({ probe: window.probe, ran: window.ran ?? null, zIndex: getComputedStyle(document.getElementById('probe-style')).zIndex }));
    const html = await answer.text();
    await page.close();
    return { status: answer.status(), errors, html, ...seen };
  };
  try {
    for (const value of ['Main Street 1', hostile]) {
      sql(`UPDATE orders SET ship_address = '${value.replace(/\\/g, '\\\\').replace(/'/g, "\\'")}' WHERE id = 1`, example.dbName);
      const r = await opened();
      assert.equal(r.status, 200, r.html.slice(0, 300));
      assert.deepEqual(r.errors, []);
      assert.deepEqual(r.probe, { id: '1', address: value, again: value });
      assert.equal(r.ran, null, 'the value ran no script');
      assert.equal(r.zIndex, '1');
      // a text that is no plain CSS value stands in the style as a message that names the template and the slot
      if (value === hostile) assert.ok(r.html.includes('color: /* Template templates/orders_templateDV.html: the value of (%%VALUE(ship_address)%%) cannot stand in this style */;'), r.html.slice(0, 600));
    }
  } finally {
    fs.writeFileSync(file, original);
    sql(`UPDATE orders SET ship_address = '${address.replace(/\\/g, '\\\\').replace(/'/g, "\\'")}' WHERE id = 1`, example.dbName);
    await browser.close();
  }
});

test('a rich text stands in the form as its cleaned markup, in the editor as that markup\'s text; an upload\'s file name as text', async () => {
  const rows = (s) => sql(s, example.dbName);
  const rich = '<b>x</b> & "q" \'a\' <img src=x onerror="alert(1)">';
  const name = '<b>x</b> & "q" \'a\'.jpg';
  const q = (v) => `'${v.replace(/\\/g, '\\\\').replace(/'/g, "\\'")}'`;
  rows(`INSERT INTO employees (id, last_name, first_name, notes, photo) VALUES (90, 'Doe', 'Jo', ${q(rich)}, ${q(name)})`);
  rows("INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('employees', '90', 'admin', 2, 0, 0)");
  try {
    const edit = await example.http.get('/employees_view.php?SelectedID=90');
    assert.equal(edit.status, 200);
    const editor = /<textarea [^>]*name="notes" id="notes" rows="5">([^<]*)<\/textarea>/.exec(edit.text);
    assert.ok(editor, 'the rich text editor\'s text area');
    // (the cleaned markup writes the & as &amp;)
    assert.match(editor[1], /^&lt;b&gt;x&lt;\/b&gt; &amp;amp; &quot;q&quot; &#039;a&#039; &lt;img src=&quot;x&quot;/);
    assert.doesNotMatch(editor[1], /onerror/);
    const shownName = '&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &#039;a&#039;.jpg';
    assert.ok(edit.text.includes(`data-file-value="${shownName}"`), 'the file name in its attribute');
    assert.doesNotMatch(edit.text, /<b>x<\/b> & "q" 'a'\.jpg/);

    const print = await example.http.get('/employees_view.php?SelectedID=90&dvprint_x=1');
    assert.equal(print.status, 200);
    // the printed rich text is markup, cleaned: the bold stays, the handler does not
    assert.match(print.text, /<div class="form-control-static"><b>x<\/b> &amp; "q" 'a' <img src="x"[^>]*><\/div>/);
    assert.doesNotMatch(print.text, /onerror/);
    assert.ok(print.text.includes('data-full="images/%3Cb%3Ex%3C%2Fb%3E%20%26%20%22q%22%20%27a%27.jpg"'), 'the file name in the print');
  } finally {
    rows("DELETE FROM membership_userrecords WHERE tableName = 'employees' AND pkValue = '90'");
    rows('DELETE FROM employees WHERE id = 90');
  }
});

// ---- the fixture project -------------------------------------------------------------------------

let places;
let browser;
let viewer;
const xssImage = '<img src=x onerror="window.__xss=(window.__xss||0)+1">';

before(async () => {
  places = await installedApp('places', { projectFile: path.join(fixtureDir, 'places.vnx') });
  await places.http.get('/lang.js.php');
  const rows = (s) => sql(s, places.dbName);
  rows("INSERT INTO countries (id, name, code) VALUES (1, 'Germany', 'DE'), (2, 'France', 'FR')");
  rows("INSERT INTO regions (id, name, country) VALUES (1, 'Bavaria', 1), (2, 'Saxony', 1), (3, 'Normandy', 2)");
  rows("INSERT INTO cities (id, name, region) VALUES (1, 'Munich', 1), (2, 'Nuremberg', 1), (3, 'Dresden', 2), (4, 'Rouen', 3)");
  rows("INSERT INTO kinds (id, name, note) VALUES (1, 'Museum', 'Old things'), (2, 'Park', 'Trees')");
  const q = (v) => `'${v.replace(/\\/g, '\\\\').replace(/'/g, "\\'")}'`;
  rows('INSERT INTO places (id, name, country, region, city, kind, size, founded, opens, visited, site, mail, notes, remark, shown_note, `open`) VALUES '
    + `(1, 'Alpha', 1, 1, 1, 1, 'Large', '2001-02-03', '08:30:00', '2020-05-06 07:08:00', 'javascript:window.__xss=1', 'a@example.com', ${q(xssImage)}, ${q(`${xssImage}\nsecond line`)}, ${q(xssImage)}, 1), `
    + `(2, 'Beta', 2, 3, 4, 2, 'Small', NULL, NULL, NULL, 'https://example.com/', '', ${q('&lt;img src=x onerror=window.__xss=1&gt;')}, '', '', 0)`);
  rows("INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('places', '1', 'admin', 2, 0, 0), ('places', '2', 'admin', 2, 0, 0)");
  for (const t of ['countries', 'regions', 'cities', 'kinds'])
    rows(`INSERT INTO membership_userpermissions (memberID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES ('reader', '${t}', 0, 3, 0, 0)`);
  addMembers(places.dbName, 'places', { reader: [0, 3, 0, 0] });
  viewer = await signIn(places.server.url, 'reader', 'pw-reader', '/places_view.php');
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await places?.close();
});

// A page of the fixture application in a fresh browser tab signed in as `client`; collects the
// page's errors, dialogs and lookup requests. `wait` waits for a condition on the page; when it
// times out, the error tells what the page asked for, what it got and what the server logged.
async function openPage(client, pathAndQuery) {
  const context = browser.context;
  await context.clearCookies();
  await shareCookies(client, context);
  const page = await context.newPage();
  const seen = { errors: [], dialogs: [], requests: [], answers: [] };
  const lookupUrl = (u) => /ajax_combo\.php|_autofill\.php/.test(u);
  page.on('pageerror', (e) => seen.errors.push(e.message));
  page.on('dialog', async (d) => { seen.dialogs.push(d.message()); await d.dismiss(); });
  page.on('request', (r) => { if (lookupUrl(r.url())) seen.requests.push(new URL(r.url())); });
  page.on('response', (r) => { if (lookupUrl(r.url())) seen.answers.push(`${r.status()} ${r.url()}`); });
  page.on('requestfailed', (r) => seen.answers.push(`failed (${r.failure()?.errorText}) ${r.url()}`));
  const serverLogStart = places.server.output().length;
  const wait = async (condition, arg) => {
    try {
      await page.waitForFunction(condition, arg);
    } catch (e) {
      const log = places.server.output().slice(serverLogStart).split('\n').filter((l) => /\[\d{3}\]: \w+ \/\S*\.php|rror|arning/.test(l));
      e.message += `\nlookup requests:\n  ${seen.requests.join('\n  ')}\nanswers:\n  ${seen.answers.join('\n  ')}` +
        `\npage errors: ${JSON.stringify(seen.errors)}\nserver log:\n  ${log.slice(-60).join('\n  ')}`;
      throw e;
    }
  };
  await page.goto(`${places.server.url}${pathAndQuery}`);
  await wait(() => typeof window.$j === 'function' && window.$j.active === 0);
  return { page, seen, wait, close: () => page.close() };
}

// Opens a lookup drop-down and returns the captions it offers.
async function searchResults(page, field) {
  await page.evaluate((f) => { $j('.select2-drop-active').length && $j('.select2-container-active').prev().select2('close'); $j(`#${f}-container`).select2('open'); }, field);
  await page.waitForFunction(() => $j('.select2-drop-active .select2-result-label').length > 0 && $j.active === 0);
  const labels = await page.evaluate(() => $j('.select2-drop-active .select2-result-label').map((i, e) => $j(e).text()).get());
  await page.evaluate((f) => $j(`#${f}-container`).select2('close'), field);
  return labels;
}

const lastRequest = (seen, field) => [...seen.requests].reverse().find((u) => u.searchParams.get('f') === field || u.searchParams.get('mfk') === field);

test('dates and times show in the application\'s format (day-month-year here)', async () => {
  const edit = await places.http.get('/places_view.php?SelectedID=1');
  assert.match(edit.text, /name="visited" id="visited" value="06-05-2020 07:08:00"/);
  assert.match(edit.text, /<select name="foundedDay" id="founded-dd"[^>]*>[\s\S]*?<option value="3" selected>/);
  assert.ok(edit.text.indexOf('id="founded-dd"') < edit.text.indexOf('id="founded-mm"'), 'day before month');
  const view = await viewer.get('/places_view.php?SelectedID=1');
  assert.match(view.text, /<div class="form-control-static">03-02-2001<\/div>/);
  const print = await viewer.get('/places_view.php?SelectedID=1&dvprint_x=1');
  assert.match(print.text, /03-02-2001/);
  assert.match(print.text, /06-05-2020 07:08:00/);
  assert.doesNotMatch(print.text, /<%%|%%>|&lt;%%/);
});

test('in Chromium dependent drop-downs reload with their parent\'s filter: country, region, city', async () => {
  const { page, seen, wait, close } = await openPage(places.http, '/places_view.php?SelectedID=1');
  try {
    await wait(() => $j('#s2id_city-container').length > 0 && $j('#city-container').select2('data')?.text === 'Munich');
    assert.equal(await page.evaluate(() => $j('#region-container').select2('data').text), 'Bavaria');

    // France: the region drop-down is set up again with the country as its filter, and its search
    // offers only the regions of France
    await page.evaluate(() => $j('#country-container').select2('data', { id: '2', text: 'France' }, true));
    assert.equal(await page.evaluate(() => Dravona.current_country.value), '2');
    assert.deepEqual(await searchResults(page, 'region'), ['<None>', 'Normandy']);
    assert.equal(lastRequest(seen, 'region').searchParams.get('filterer_country'), '2');

    // Normandy: the city drop-down follows with the region
    await page.evaluate(() => $j('#region-container').select2('data', { id: '3', text: 'Normandy' }, true));
    assert.equal(await page.evaluate(() => $j('[name=region]').val()), '3');
    assert.deepEqual(await searchResults(page, 'city'), ['<None>', 'Rouen']);
    assert.equal(lastRequest(seen, 'city').searchParams.get('filterer_region'), '3');
    assert.deepEqual(seen.errors, []);
  } finally {
    await close();
  }
});

test('in Chromium a radio lookup loads its list, follows a choice and fills its auto-fill field; a drop-down fills its own', async () => {
  const { page, seen, wait, close } = await openPage(places.http, '/places_view.php?SelectedID=1');
  try {
    await wait(() => $j('input[name=kind]').length === 2 && $j('#kind_note').text().includes('Old things'));
    assert.equal(await page.evaluate(() => $j('input[name=kind]:checked').val()), '1');
    assert.equal(await page.evaluate(() => Dravona.current_kind.value), '1');
    // no auto-fill request goes out before the radio list is there: its empty answer could come
    // last and empty the auto-fill field again
    assert.deepEqual(seen.requests.filter((u) => u.searchParams.get('mfk') === 'kind').map((u) => u.searchParams.get('id')), ['1']);
    await wait(() => $j('#country_code').text().includes('DE'));

    await page.click('input[name=kind][value="2"]');
    await wait(() => $j('#kind_note').text().includes('Trees'));
    assert.equal(await page.evaluate(() => Dravona.current_kind.value), '2');
    assert.equal(lastRequest(seen, 'kind').searchParams.get('id'), '2');

    // a drop-down choice asks the auto-fill endpoint for the new parent
    await page.evaluate(() => $j('#country-container').select2('data', { id: '2', text: 'France' }, true));
    await wait(() => $j('#country_code').text().includes('FR'));
    assert.deepEqual(seen.errors, []);
  } finally {
    await close();
  }
  // the read-only form shows the chosen option's caption alone, and fills the auto-fill field from the stored parent
  const readOnly = await openPage(viewer, '/places_view.php?SelectedID=1');
  try {
    await readOnly.wait(() => $j('#kind-container').text().includes('Museum') && $j('#kind_note').text().includes('Old things'));
    assert.deepEqual(readOnly.seen.requests.filter((u) => u.searchParams.get('mfk') === 'kind').map((u) => u.searchParams.get('id')), ['1']);
    assert.deepEqual(readOnly.seen.errors, []);
  } finally {
    await readOnly.close();
  }
});

test('in Chromium the print preview fills its lookups and auto-fill fields under the form\'s own ids', async () => {
  const { page, seen, wait, close } = await openPage(viewer, '/places_view.php?SelectedID=1&dvprint_x=1');
  try {
    const rnd = await page.evaluate(() => Object.keys(Dravona).find((k) => /^current_kind\d{7}$/.test(k))?.slice('current_kind'.length));
    assert.match(rnd ?? '', /^\d{7}$/);
    await wait((r) => $j(`#kind_note${r}`).text().includes('Old things') && $j(`#country_code${r}`).text().includes('DE'), rnd);
    // the auto-fill request names the form's ids; the lookup's own request may come before or after it
    const autofill = [...seen.requests].reverse().find((u) => u.searchParams.get('mfk') === 'kind');
    assert.equal(autofill?.searchParams.get('rnd1'), rnd);
    await wait((r) => $j(`#country-container-readonly${r}`).text() === 'Germany', rnd);
    assert.deepEqual(seen.errors, []);
  } finally {
    await close();
  }
});

test('in Chromium the time and date-time pickers attach without marking the form changed', async () => {
  const { page, seen, wait, close } = await openPage(places.http, '/places_view.php?SelectedID=1');
  try {
    await wait(() => $j('#opens').hasClass('always_shown') && $j('#visited').hasClass('always_shown'));
    assert.equal(await page.evaluate(() => typeof $j('#opens').data('timepicker')), 'object');
    assert.equal(await page.evaluate(() => typeof $j('#visited').parents('.input-group').data('DateTimePicker')), 'object');
    assert.equal(await page.evaluate(() => $j('form').eq(0).data('already_changed')), false);
    assert.equal(await page.evaluate(() => $j('#deselect').hasClass('btn-warning')), false, 'the Back button is not turned into Cancel');
    assert.deepEqual(seen.errors, []);
  } finally {
    await close();
  }
});

test('in Chromium values that no control of the form shows are shown as stored or noted, kept on a save of another field: a TIME beyond a day, the zero date, a radio lookup whose parent is gone', async () => {
  const rows = (s) => sql(s, places.dbName);
  // [the time, the date and time, the date] as another program stored them
  const cases = [['838:59:59', '0000-00-00 00:00:00', '0000-00-00'], ['-01:30:00', '2020-05-06 07:08:00', '0000-00-00'], ['24:00:00', '0000-00-00 00:00:00', '2001-02-03']];
  for (const [n, [opens, visited, founded]] of cases.entries()) {
    const id = 10 + n;
    rows(`INSERT INTO places (id, name, country, region, city, kind, opens, visited, founded) VALUES (${id}, 'Odd ${n}', 1, 1, 1, 99, '${opens}', '${visited}', '${founded}')`);
    rows(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('places', '${id}', 'admin', 2, 0, 0)`);
    const before = rows(`SELECT HEX(CONCAT_WS('|', opens, visited, founded, kind)) FROM places WHERE id = ${id}`);
    const { page, seen, wait, close } = await openPage(places.http, `/places_view.php?SelectedID=${id}`);
    try {
      // the radio list came: no option ticked, noted as the drop-down notes a parent that is gone
      await wait(() => $j('input[name=kind]').length === 2 && $j('.lookup-not-found').length === 1 && $j('#opens').data('timepicker') !== undefined);
      assert.equal(await page.evaluate(() => $j('input[name=kind]:checked').length), 0);
      assert.equal(await page.evaluate(() => $j('.lookup-not-found').closest('.form-group').find('#kind-container').length), 1);
      // shown as stored, each noted with the rule it breaks (not as an error)
      assert.equal(await page.inputValue('#opens'), opens);
      const shownVisited = visited.startsWith('0000') ? visited : '06-05-2020 07:08:00';
      assert.equal(await page.inputValue('#visited'), shownVisited);
      const notes = await page.evaluate(() => $j('.stored-value-note').map((i, e) => { const g = $j(e).closest('.form-group'); return g.find('select').last().attr('id') || g.find('input').attr('id'); }).get().sort());
      const expected = ['opens'];
      if (visited.startsWith('0000')) expected.push('visited');
      if (founded.startsWith('0000')) expected.push('founded');
      assert.deepEqual(notes, expected.sort());
      if (founded.startsWith('0000')) assert.match(await page.evaluate(() => $j('.form-group:has(#founded) .stored-value-note').text()), /^0000-00-00 /);
      // leaving the time box as drawn keeps it as stored, without an error
      await page.click('#opens');
      await page.press('#opens', 'Tab');
      assert.equal(await page.inputValue('#opens'), opens);
      assert.equal(await page.evaluate(() => $j('.help-block.error:visible').length), 0);
      // a save of another field keeps them byte for byte
      await page.fill('#name', `Odd ${n} changed`);
      await Promise.all([page.waitForURL(/record-updated-ok=/), page.click('#update')]);
      assert.deepEqual(rows(`SELECT HEX(CONCAT_WS('|', opens, visited, founded, kind)) FROM places WHERE id = ${id}`), before);
      assert.deepEqual(rows(`SELECT name FROM places WHERE id = ${id}`), [[`Odd ${n} changed`]]);
      assert.deepEqual(seen.errors, []);
    } finally {
      await close();
    }
  }
  // the read-only form and the print show them as stored
  const view = await viewer.get('/places_view.php?SelectedID=10');
  assert.match(view.text, /<div class="form-control-static">0000-00-00<\/div>/);
  const print = await viewer.get('/places_view.php?SelectedID=10&dvprint_x=1');
  assert.match(print.text, /0000-00-00 00:00:00/);
  assert.match(print.text, /838:59:59/);
});

test('in Chromium a member who may only view gets static text; stored markup and script links run nothing', async () => {
  for (const id of [1, 2]) {
    const { page, seen, wait, close } = await openPage(viewer, `/places_view.php?SelectedID=${id}`);
    try {
      await wait(() => $j('div.form-control-static#name').length > 0);
      await wait(() => $j.active === 0 && $j('#country-container .match-text').length > 0);
      await settled(page);
      assert.equal(await page.evaluate(() => window.__xss), undefined, `record ${id}: nothing ran`);
      assert.deepEqual(seen.dialogs, []);
      assert.deepEqual(seen.errors, []);
      assert.equal(await page.evaluate(() => $j('#insert, #update, #delete').length), 0);
      // no element of the form came from a stored value
      assert.equal(await page.evaluate(() => $j('#places_dv_form [onerror], #places_dv_form a[href^="javascript"]:not(.select2-choice)').length), 0);
      // an input's value becomes text, not markup
      assert.equal(await page.evaluate(() => $j('div.form-control-static#notes img').length), 0);
      const notes = await page.evaluate(() => $j('div.form-control-static#notes').text());
      if (id === 1) {
        // the stored text as it stands, as text
        assert.match(notes, /^<img src=x onerror=/);
        // a javascript: address gets no link; the text is shown
        assert.equal(await page.evaluate(() => $j('div.form-control-static#site').text()), 'javascript:window.__xss=1');
        assert.equal(await page.evaluate(() => $j('div.form-control-static#site a').length), 0);
        assert.equal(await page.evaluate(() => $j('div.form-control-static#mail a').attr('href')), 'mailto:a@example.com');
        // line breaks of a text area survive as line breaks
        assert.equal(await page.evaluate(() => $j('div.form-control-static#remark br').length), 1);
        assert.equal(await page.evaluate(() => $j('div.form-control-static#size').text()), 'Large');
        // the read-only date: the control gives way to the date as text
        assert.equal(await page.evaluate(() => $j('#founded-dd, #founded-mm').length), 0);
        assert.match(await page.evaluate(() => $j('.places-founded').text()), /03-02-2001/);
      } else {
        // text that looks like an entity is shown as stored, not decoded
        assert.equal(notes, '&lt;img src=x onerror=window.__xss=1&gt;');
        assert.equal(await page.evaluate(() => $j('div.form-control-static#site a').attr('href')), 'https://example.com/');
      }
    } finally {
      await close();
    }
  }
});

test('in Chromium the web-link button of an editable form opens only http and https addresses', async () => {
  for (const [id, opens] of [[1, null], [2, 'https://example.com/']]) {
    const { page, seen, wait, close } = await openPage(places.http, `/places_view.php?SelectedID=${id}`);
    try {
      await page.context().route('https://example.com/**', (route) => route.fulfill({ contentType: 'text/html', body: 'elsewhere' }));
      const popup = opens ? page.waitForEvent('popup') : null;
      await page.click('#site-link');
      // the button's handler has run: a window it opens is opened by then
      await settled(page);
      assert.equal(await page.evaluate(() => window.__xss), undefined, `record ${id}: nothing ran`);
      assert.deepEqual(await openedWindows(page), opens ? [opens] : [], `record ${id}`);
      if (popup) {
        const opened = await popup;
        await opened.waitForURL(opens);
        await opened.close();
      }
      assert.deepEqual(seen.errors, []);
    } finally {
      await page.context().unrouteAll({ behavior: 'ignoreErrors' });
      await close();
    }
  }
});

test('in Chromium the read-only date script disables the date control\'s day, month and year', async () => {
  const { page, wait, close } = await openPage(viewer, '/places_view.php?SelectedID=1');
  try {
    await wait(() => $j('div.form-control-static#name').length > 0);
    // in the read-only form the date shows as text; the statement that disables the control, run
    // again on a date control put into the page, finds its three selectors
    const statement = await page.evaluate(() => [...document.scripts].map((s) => s.text).join('\n').match(/\$j\('#founded-dd, #founded-mm, #founded'\)[^;]*;/)?.[0]);
    assert.ok(statement, 'the read-only script addresses the date control by its ids');
    const disabled = await page.evaluate((s) => {
      $j('body').append('<div id="probe"><select id="founded-dd"></select><select id="founded-mm"></select><select id="founded"></select></div>');
      new Function(s)();
      return $j('#probe select').map((i, e) => e.disabled).get();
    }, statement);
    assert.deepEqual(disabled, [true, true, true]);
  } finally {
    await close();
  }
});

test('in Chromium hooks/<table>.<field>.csv replaces the field\'s options, written as they stand', async () => {
  const csv = path.join(places.dir, 'hooks/places.size.csv');
  fs.writeFileSync(csv, "Tiny||O'Brien's \"big\" one||Back\\slash\n");
  try {
    const { page, close } = await openPage(places.http, '/places_view.php?addNew_x=1');
    try {
      const options = await page.evaluate(() => $j('select#size option').map((i, e) => e.value).get().filter((v) => v !== ''));
      assert.deepEqual(options, ['Tiny', "O'Brien's \"big\" one", 'Back\\slash']);
    } finally {
      await close();
    }
  } finally {
    fs.rmSync(csv);
  }
  // without the file, the project's list
  const r = await places.http.get('/places_view.php?addNew_x=1');
  assert.match(r.text, /<option value="Medium" selected>Medium<\/option>/);
});

test('a new record opened with a filter on a hidden lookup fills that lookup\'s hidden input', async () => {
  // zone is the 19th field of places, hidden in the detail view
  const q = 'addNew_x=1&filterer_zone=3&FilterAnd[1]=and&FilterField[1]=19&FilterOperator[1]=%3C%3D%3E&FilterValue[1]=3';
  const r = await places.http.get(`/places_view.php?${q}`);
  assert.match(r.text, /<input type="hidden" name="zone" value="3">/);
  const plain = await places.http.get('/places_view.php?addNew_x=1&filterer_zone=3');
  assert.match(plain.text, /<input type="hidden" name="zone" value="">/);
  // the filter value reaches the page escaped
  const hostile = await places.http.get(`/places_view.php?addNew_x=1&filterer_zone=${encodeURIComponent('"><script>alert(1)</script>')}&FilterField[1]=19&FilterOperator[1]=%3C%3D%3E`);
  assert.doesNotMatch(hostile.text, /<script>alert\(1\)/);
});

test('a stored value that looks like markup stands as text in every kind the form and its print show: text, text area, read-only, options, lookup, auto-fill, upload name', async () => {
  const rows = (s) => sql(s, places.dbName);
  const q = (v) => `'${v.replace(/\\/g, '\\\\').replace(/'/g, "\\'")}'`;
  // what looks like an entity is text too: it reads back as stored
  const v = '<b>x</b> & "q" \'a\' &amp;';
  const shown = '&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &#039;a&#039; &amp;amp;';
  // an option as long as the column holds
  const option = '<b>x</b> &amp; "q"';
  const shownOption = '&lt;b&gt;x&lt;/b&gt; &amp;amp; &quot;q&quot;';
  try {
    rows(`INSERT INTO kinds (id, name, note, leaflet) VALUES (5, ${q(v)}, ${q(v)}, ${q(v)})`);
    rows(`INSERT INTO places (id, name, country, kind, size, notes, remark, shown_note, leaflet) VALUES (5, ${q(v)}, 1, 5, ${q(option)}, ${q(v)}, ${q(`${v}\n${v}`)}, ${q(v)}, 5)`);
    rows("INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('places', '5', 'admin', 2, 0, 0), ('kinds', '5', 'admin', 2, 0, 0)");
    const form = await places.http.get('/places_view.php?SelectedID=5');
    assert.equal(form.status, 200);
    for (const f of ['name', 'notes']) assert.ok(form.text.includes(`name="${f}" id="${f}" value="${shown}"`), f);
    assert.match(form.text, new RegExp(`name="remark" id="remark" rows="5"[^>]*>${shown.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}\\n`));
    assert.ok(form.text.includes(`<div class="form-control-static" id="shown_note">${shown}</div>`), 'read-only');
    assert.match(form.text, /<input type="hidden" name="leaflet" id="leaflet" value="5">/);
    assert.doesNotMatch(form.text, /<b>x<\/b>/);

    const print = await viewer.get('/places_view.php?SelectedID=5&dvprint_x=1');
    assert.equal(print.status, 200);
    for (const [what, text] of [['text', shown], ['text area', `${shown}<br />\n${shown}`], ['options', shownOption]])
      assert.ok(print.text.includes(`<div class="form-control-static">${text}</div>`), what);
    assert.doesNotMatch(print.text, /<b>x<\/b>/);

    // the upload's file name, in the parent's form
    const kind = await places.http.get('/kinds_view.php?SelectedID=5');
    assert.equal(kind.status, 200);
    assert.ok(kind.text.includes(`data-file-value="${shown}"`) && kind.text.includes(`class="rspacer-lg">${shown}</a>`), 'upload name');
    assert.doesNotMatch(kind.text, /<b>x<\/b>/);

    // the auto-fill field: the markup its script puts in is the value as text
    const autofill = await places.http.get('/places_autofill.php?mfk=kind&id=5');
    const html = /\.html\(("(?:[^"\\]|\\.)*")\);/.exec(autofill.text);
    assert.ok(html, autofill.text);
    assert.equal(JSON.parse(html[1]), `${shown}&nbsp;`);
  } finally {
    rows("DELETE FROM membership_userrecords WHERE pkValue = '5' AND tableName IN ('places', 'kinds')");
    rows('DELETE FROM places WHERE id = 5');
    rows('DELETE FROM kinds WHERE id = 5');
  }
});

// Stored text that looks like markup, in the parent records that lookups and auto-fill fields show.
const hostileParent = { country: 'Smith <Jones> Ltd <b>x</b> <img src=x>', code: '<b>x', region: '<img src=x>',
  kind: '<b>Zoo</b>', note: 'Müller-<Lüdenscheidt> <img src=x>', place: 'Café <Jones> & <img src=x>',
  leaflet: 'Plan <b>x</b> & "50%" #1.pdf' };

test('in Chromium lookups, auto-fill fields, the print, the table view, the child panel and the admin home show stored markup as the text it is, and load nothing it names', async () => {
  const rows = (s) => sql(s, places.dbName);
  const q = (v) => `'${v.replace(/\\/g, '\\\\').replace(/'/g, "\\'")}'`;
  const h = hostileParent;
  rows(`INSERT INTO countries (id, name, code) VALUES (3, ${q(h.country)}, ${q(h.code)})`);
  rows(`INSERT INTO regions (id, name, country) VALUES (4, ${q(h.region)}, 3)`);
  rows(`INSERT INTO kinds (id, name, note, leaflet) VALUES (3, ${q(h.kind)}, ${q(h.note)}, ${q(h.leaflet)})`);
  rows(`INSERT INTO places (id, name, country, region, kind, size, leaflet, brochure) VALUES (3, ${q(h.place)}, 3, 4, 3, 'Small', 3, 3)`);
  rows("INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('places', '3', 'admin', 2, 2000000000, 2000000000)");
  // every request for /x, from any page of the browser
  const loaded = [];
  const watch = (page) => page.on('request', (r) => { if (new URL(r.url()).pathname === '/x') loaded.push(r.url()); });
  try {
    // the editable form: the chosen caption, the drop-down opened and searched, the radio lookup, the auto-fill fields
    {
      const { page, seen, wait, close } = await openPage(places.http, '/places_view.php?SelectedID=3');
      watch(page);
      try {
        await wait(() => $j('#country-container').select2('data')?.id === '3' && $j('#region-container').select2('data')?.id === '4' && $j('#leaflet-container').select2('data')?.id === '3');
        await wait(() => $j('#country_code').text().trim() !== '' && $j('#kind_note').text().trim() !== '' && $j('input[name=kind]').length === 3);
        const shown = await page.evaluate(() => ({
          country: $j('#s2id_country-container .select2-chosen').text(),
          region: $j('#s2id_region-container .select2-chosen').text(),
          leaflet: $j('#s2id_leaflet-container .select2-chosen').text(),
          code: $j('#country_code').text().trim(),
          note: $j('#kind_note').text().trim(),
          kind: $j('input[name=kind][value=3]').parent().text().trim(),
        }));
        assert.deepEqual(shown, { country: h.country, region: h.region, leaflet: h.leaflet, code: h.code, note: h.note, kind: h.kind });
        assert.ok((await searchResults(page, 'country')).includes(h.country), 'the opened list');
        // a search for part of the caption offers it as it stands
        await page.evaluate(() => $j('#country-container').select2('open'));
        await page.fill('.select2-drop-active input.select2-input', 'Jones');
        await wait((c) => $j('.select2-drop-active .select2-result-label').map((i, e) => $j(e).text()).get().includes(c) && $j.active === 0, h.country);
        await page.evaluate(() => $j('#country-container').select2('close'));
        assert.ok((await searchResults(page, 'leaflet')).includes(h.leaflet), 'the file names of a lookup shown as a file link');
        await settled(page);
        assert.equal(await page.evaluate(() => $j('img[src="x"]').length), 0);
        assert.deepEqual(seen.errors, []);
      } finally {
        await close();
      }
    }
    // the read-only form and its print: the captions of the lookups and the auto-fill fields (of a
    // drop-down and of a radio lookup) as text
    for (const query of ['', '&dvprint_x=1']) {
      const { page, seen, wait, close } = await openPage(viewer, `/places_view.php?SelectedID=3${query}`);
      watch(page);
      try {
        await wait(() => $j('[id^=country-container] .match-text').text() !== '' && $j('[id^=leaflet-container] .match-text').text() !== ''
          && $j('[id^=kind_note]').text().trim() !== '' && $j('[id^=country_code]').text().trim() !== '');
        const shown = await page.evaluate(() => ({
          country: $j('[id^=country-container] .match-text').text(),
          leaflet: $j('[id^=leaflet-container] .match-text').text(),
          code: $j('[id^=country_code]').text().trim(),
          note: $j('[id^=kind_note]').text().trim(),
        }));
        assert.deepEqual(shown, { country: h.country, leaflet: h.leaflet, code: h.code, note: h.note }, query);
        await settled(page);
        assert.equal(await page.evaluate(() => $j('img[src="x"]').length), 0, query);
        assert.deepEqual(seen.errors, [], query);
      } finally {
        await close();
      }
    }
    // the table view and its print: a lookup shown as a file link is a link to the uploaded file
    // named by the parent's field (brochure), or with the web link of files of old versions one link
    // to it through link.php (leaflet), the file name its text (a printout drops the addresses of its
    // links); the export holds the name
    const fileLink = async (page, cell) => page.evaluate((c) => $j(c).find('a')
      .map((i, a) => ({ text: $j(a).text(), href: a.hasAttribute('href') ? decodeURIComponent(a.getAttribute('href')) : null })).get()
      .concat($j(c).find('b').length ? ['markup'] : []), cell);
    const expectedLink = [{ text: h.leaflet, href: 'link.php?t=places&f=leaflet&i=3' }];
    const expectedFile = [{ text: h.leaflet, href: `images/${h.leaflet}` }];
    const printed = [{ text: h.leaflet, href: null }];
    for (const [query, expected, expectedBrochure] of [['', expectedLink, expectedFile], ['?PrintTV=1', printed, printed]]) {
      const { page, seen, close } = await openPage(places.http, `/places_view.php${query}`);
      watch(page);
      try {
        assert.deepEqual(await fileLink(page, 'tr[data-id="3"] td.places-leaflet'), expected, `table view${query}`);
        assert.deepEqual(await fileLink(page, 'tr[data-id="3"] td.places-brochure'), expectedBrochure, `table view${query}`);
        assert.deepEqual(seen.errors, [], query);
      } finally {
        await close();
      }
    }
    const csv = await send(places.http, 'POST', '/places_view.php', [['CSV_x', '1']]);
    assert.equal(csv.status, 200);
    const [header, ...records] = parseCsv(csv.text.replace(/^\uFEFF/, ''));
    assert.deepEqual(records.filter((r) => r[header.indexOf('id')] === '3').map((r) => r[header.indexOf('leaflet')]), [h.leaflet], 'the export');
    // the kind's panel of its places: the same link
    {
      const { page, seen, wait, close } = await openPage(viewer, '/kinds_view.php?SelectedID=3');
      watch(page);
      try {
        await wait(() => $j('#panel_places-kind td.places-leaflet').length > 0);
        assert.deepEqual(await fileLink(page, '#panel_places-kind td.places-leaflet'), expectedLink, 'child panel');
        assert.deepEqual(await fileLink(page, '#panel_places-kind td.places-brochure'), expectedFile, 'child panel');
        assert.deepEqual(seen.errors, []);
      } finally {
        await close();
      }
    }
    // the administrator's home: the newest update reads as stored
    {
      const context = browser.context;
      await context.clearCookies();
      await shareCookies(places.http, context);
      const page = await context.newPage();
      watch(page);
      try {
        await page.goto(`${places.server.url}/admin/pageHome.php`);
        const newest = await page.locator('.panel--1 td .clipped').first().innerText();
        assert.ok(newest.includes(h.place) && newest.includes(h.country), newest);
        assert.equal(await page.locator('.panel--1 img[src="x"]').count(), 0);
      } finally {
        await page.close();
      }
    }
    assert.deepEqual(loaded, [], 'no request for /x');
  } finally {
    rows("DELETE FROM membership_userrecords WHERE tableName = 'places' AND pkValue = '3'");
    rows('DELETE FROM places WHERE id = 3');
    rows('DELETE FROM kinds WHERE id = 3');
    rows('DELETE FROM regions WHERE id = 4');
    rows('DELETE FROM countries WHERE id = 3');
  }
});

// A lookup shown as a link to its parent's uploaded file whose link behaviour is a web link (what
// project files of old versions give, as the fixture is: places.leaflet): one link, through
// link.php, wherever its cell is drawn; and link.php sends the parent's file to whoever may view
// the record.
test('in Chromium a lookup shown as a file link whose link behaviour is a web link is one link through link.php, which sends the parent\'s file', async () => {
  const rows = (s) => sql(s, places.dbName);
  const file = 'Garden plan 2.pdf', bytes = '%PDF-1.4 garden plan\n';
  fs.writeFileSync(path.join(places.dir, 'images', file), bytes);
  rows(`INSERT INTO kinds (id, name, leaflet) VALUES (4, 'Garden', '${file}'), (5, 'Lake', 'missing.pdf')`);
  rows("INSERT INTO places (id, name, country, region, kind, size, leaflet) VALUES (4, 'Gamma', 1, 1, 4, 'Small', 4), (5, 'Delta', 1, 1, 4, 'Small', 5)");
  rows("INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('places', '4', 'admin', 2, 0, 0), ('places', '5', 'admin', 2, 0, 0)");
  try {
    const linksIn = (page, cell) => page.evaluate((c) => $j(c).find('a')
      .map((i, a) => ({ text: $j(a).text(), href: a.getAttribute('href') })).get(), cell);
    const link = { text: file, href: 'link.php?t=places&f=leaflet&i=4' };
    // the table view and its print (which drops the addresses of its links), the kind's panel of its places
    for (const [client, address, cell, expected] of [
      [places.http, '/places_view.php', 'tr[data-id="4"] td.places-leaflet', [link]],
      [places.http, '/places_view.php?PrintTV=1', 'tr[data-id="4"] td.places-leaflet', [{ text: file, href: null }]],
      [viewer, '/kinds_view.php?SelectedID=4', '#panel_places-kind tr:has(td:contains("Gamma")) td.places-leaflet', [link]],
    ]) {
      const { page, seen, wait, close } = await openPage(client, address);
      try {
        await wait((c) => $j(c).length > 0, cell);
        assert.deepEqual(await linksIn(page, cell), expected, address);
        assert.deepEqual(seen.errors, [], address);
      } finally {
        await close();
      }
    }
    // the link: the file for a member who may view the record, nothing for a visitor who may not
    const visitor = { cookieHeader: () => '' };
    for (const [who, query, status, body] of [
      [viewer, 't=places&f=leaflet&i=4', 200, bytes],
      [visitor, 't=places&f=leaflet&i=4', 200, ''],
      [viewer, 't=places&f=leaflet&i=5', 404, ''],
    ]) {
      const r = await fetch(`${places.server.url}/link.php?${query}`, { headers: { cookie: who.cookieHeader() }, redirect: 'manual' });
      const where = `${query} ${who === visitor ? 'visitor' : 'reader'}`;
      assert.equal(r.status, status, where);
      assert.equal(await r.text(), body, where);
      if (body) assert.match(r.headers.get('content-disposition'), /^inline; filename="Garden plan 2\.pdf"; filename\*=UTF-8''Garden%20plan%202\.pdf$/, where);
    }
  } finally {
    rows("DELETE FROM membership_userrecords WHERE tableName = 'places' AND pkValue IN ('4', '5')");
    rows('DELETE FROM places WHERE id IN (4, 5)');
    rows('DELETE FROM kinds WHERE id IN (4, 5)');
    fs.rmSync(path.join(places.dir, 'images', file));
  }
});

test('the form functions raised no PHP warning or notice on any of the requests above', () => {
  for (const [name, app] of [['example', example], ['fixture', places]]) {
    const problems = app.server.output().split('\n').filter((l) => /PHP (Warning|Notice|Deprecated|Fatal)/.test(l) && /_dml\.php/.test(l));
    assert.deepEqual(problems, [], name);
  }
});
