// The form and data features of the generated common.js: the pure helpers as tables in node, and
// the features in headless Chromium on small stand-in pages that carry the markup the record forms
// and table views write, with their endpoints answered by the test.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { generateApp } from './support/app.mjs';
import { launchChromium, openClientPage } from './support/client-form-page.mjs';

// a secure address, so that the browser offers its position
const origin = 'https://forms.invalid';

const translations = {
  'error:': 'Error:', ok: 'Ok', 'field not null': 'You cannot leave this field empty.',
  'field must be integer between x and y': 'This field must be an integer between [x] and [y].',
  'unique field error': 'This value already exists or is invalid. Please make sure to specify a unique valid value.',
  'You must allow the browser to capture your location': 'You must allow the browser to capture your location',
  Cancel: 'Cancel', 'discard changes confirm': 'Discard changes to this record?', Enable: 'Enable', Disable: 'Disable',
  'Error saving filter': 'Error saving filter', 'Reset Filters': 'Show All', 'delete saved filter': 'Delete saved filter',
  'saved filters': 'Saved filters', 'confirm delete saved filter': 'Are you sure you want to delete this saved filter?',
  'saved filter deleted successfully': 'Saved filter link deleted successfully', 'datetimepicker locale': 'en',
  'are you sure?': 'Are you sure?',
};

let browser, app, commonJs;
before(async () => {
  app = await generateApp('client-app');
  commonJs = fs.readFileSync(path.join(app.dir, 'common.js'), 'utf8');
  browser = await launchChromium();
});
after(async () => { await browser?.close(); app?.remove(); });

// common.js loaded in node with a do-nothing jQuery: enough for the helpers that touch no page.
function nodeLibrary() {
  const $ = function () { return $; };
  $.fn = {};
  const context = { console, jQuery: $, $j: $, window: {}, navigator: { userAgent: '' }, document: {} };
  vm.createContext(context);
  vm.runInContext(commonJs, context);
  return vm.runInContext('Dravona', context);
}

// A stand-in page at `pagePath` with select2, the application's settings and texts, and stand-ins
// for the scrolling helpers where this build lacks them (a record of their calls instead).
function standIn(body, { pagePath = '/items_view.php', routes = {}, config = {}, afterLibrary = '', context, clock = false } = {}) {
  return openClientPage(context ?? browser, {
    origin, pagePath, commonJs, body, clock, select2: true,
    routes: { '/blank.gif': (route) => route.fulfill({ contentType: 'image/gif', body: '' }), ...routes },
    beforeCommonJs: `<script>var Dravona = { config: ${JSON.stringify({ appTitle: 'Shop', url: `${origin}/`, imgFolder: 'images/', ...config })} };
      Dravona.Translate = { _map: ${JSON.stringify(translations)} };</script>`,
    afterCommonJs: `<script>
        window.scrolled = [];
        // record the scrolling the form asks for, then scroll as the library does
        const scrollTo = Dravona.scrollTo, scrollToDOMElement = Dravona.scrollToDOMElement;
        Dravona.scrollTo = function(id, ...rest) { scrolled.push(id); return scrollTo.call(this, id, ...rest); };
        Dravona.scrollToDOMElement = function(elm, ...rest) { scrolled.push($j(elm).attr('id')); return scrollToDOMElement.call(this, elm, ...rest); };
      </script>${afterLibrary}`,
  });
}

// Waits until `condition` (a function of the node side) holds, for at most five seconds.
async function until(condition, what = 'condition') {
  for (let i = 0; i < 200; i++) {
    if (await condition()) return;
    await new Promise((r) => setTimeout(r, 25));
  }
  throw new Error(`timed out waiting for ${what}`);
}

const json = (route, data, status = 200) => route.fulfill({ status, contentType: 'application/json', body: JSON.stringify(data) });

// ---- pure helpers -------------------------------------------------------------------------------

test('filterURIComponents: condition and field numbers, joining words, operators, values', () => {
  const D = nodeLibrary();
  const ops = ['equal-to', 'not-equal-to', 'greater-than', 'greater-than-or-equal-to', 'less-than',
    'less-than-or-equal-to', 'like', 'not-like', 'is-empty', 'is-not-empty'];
  const cases = [
    [[2, 'OR', 3, 'like', 'a b'], 'FilterAnd%5B2%5D=or&FilterField%5B2%5D=3&FilterOperator%5B2%5D=like&FilterValue%5B2%5D=a%20b'],
    [[0, 'and', 1, 'like', 'x'], ''], [[61, 'and', 1, 'like', 'x'], ''], [['x', 'and', 1, 'like', 'x'], ''],
    [[1, 'and', 0, 'like', 'x'], ''], [[1, 'and', 1001, 'like', 'x'], ''], [[1, 'and', null, 'like', 'x'], ''],
    [['5x', 'Or', '1000', 'no-such', null], 'FilterAnd%5B5%5D=or&FilterField%5B5%5D=1000&FilterOperator%5B5%5D=like&FilterValue%5B5%5D='],
    [[60, 'xor', 1, 'equal-to', 'a&b=c'], 'FilterAnd%5B60%5D=and&FilterField%5B60%5D=1&FilterOperator%5B60%5D=equal-to&FilterValue%5B60%5D=a%26b%3Dc'],
    [[1, undefined, 1, undefined, undefined], 'FilterAnd%5B1%5D=and&FilterField%5B1%5D=1&FilterOperator%5B1%5D=like&FilterValue%5B1%5D='],
    ...ops.map((op) => [[1, 'and', 2, op, 'v'], `FilterAnd%5B1%5D=and&FilterField%5B1%5D=2&FilterOperator%5B1%5D=${op}&FilterValue%5B1%5D=v`]),
  ];
  for (const [args, expected] of cases) assert.equal(D.filterURIComponents(...args), expected, JSON.stringify(args));
});

test('time-field steps: up to the next step, down to the step below (from between steps: the step just under)', () => {
  const D = nodeLibrary();
  const cases = [
    // step, time, up, down
    [5, '10:07:30', '10:10', '10:05'], [5, '10:10:45', '10:15', '10:10'], [5, '10:10:00', '10:15', '10:05'],
    [5, '10:55:00', '11:00', '10:50'], [5, '10:02:00', '10:05', '10:00'], [5, '23:58:00', '00:00', '23:55'],
    [5, '00:03:00', '00:05', '00:00'], [5, '00:00:00', '00:05', '23:55'], [15, '10:07:00', '10:15', '10:00'],
    [15, '10:00:00', '10:15', '09:45'], [7, '10:59:00', '11:03', '10:56'], [7, '11:00:00', '11:07', '10:53'],
    [60, '10:00:00', '11:00', '09:00'], [1, '10:07:30', '10:08', '10:07'],
  ];
  const fmt = ([h, m]) => `${String(h).padStart(2, '0')}:${String(m).padStart(2, '0')}`;
  for (const [step, time, up, down] of cases) {
    const [h, m, s] = time.split(':').map(Number);
    assert.equal(fmt(D.timeFieldStep(h, m, s, step, true)), up, `${time} up by ${step}`);
    assert.equal(fmt(D.timeFieldStep(h, m, s, step, false)), down, `${time} down by ${step}`);
  }
});

test('upload checks: type by the name\'s ending, size against the limit in bytes', () => {
  const D = nodeLibrary();
  const types = [
    ['photo.jpg', 'jpg|jpeg|gif|png|webp', true], ['PHOTO.PNG', 'jpg|png', true], ['archive.tar.png', 'jpg|png', true],
    ['photojpg', 'jpg|png', false], ['photo.jpg.exe', 'jpg|png', false], ['photo.', 'jpg|png', false],
    ['photo.jpeg', 'jpg', false], ['notes.c++', 'c++|txt', true], ['notesxc', 'c++|txt', false],
    ['a.txt', 't.t', false], ['a.t.t', 't.t', true], ['a.png', '(', false],
  ];
  for (const [name, ext, ok] of types) assert.equal(D.fileTypeAllowed(name, ext), ok, `${name} / ${ext}`);
  const sizes = [
    [102400, 102400, true], [102401, 102400, false], [1, 0, true], [5e9, 0, true], [10, -1, true],
    [513, 512, false], [512, '512', true], [204800, 102400, false],
  ];
  for (const [size, max, ok] of sizes) assert.equal(D.fileSizeAllowed(size, max), ok, `${size} / ${max}`);
});

test('relevance order of lookup results', () => {
  const D = nodeLibrary();
  const order = (texts, term) => D.sortSelect2ByRelevence(texts.map((text) => ({ text })), null, { term }).map((r) => r.text);
  assert.deepEqual(order(['xab', 'abz', 'cab', 'Abc'], 'ab'), ['Abc', 'abz', 'cab', 'xab']);
  assert.deepEqual(order(['a', ' ', 'B'], ''), [' ', 'B', 'a']);
  assert.deepEqual(order(['b', '', 'a', 'a'], undefined), ['', 'a', 'a', 'b']);
  assert.deepEqual(order(['x(y', 'a.b', '(yx', 'a.c'], '(y'), ['(yx', 'a.b', 'a.c', 'x(y']);
  assert.deepEqual(order(['ab', 'a.b', 'axb'], 'a.'), ['a.b', 'ab', 'axb']);
  assert.deepEqual(order(['zeta', ' ', 'Zeta'], 'ze'), ['Zeta', 'zeta', ' ']);
});

// ---- record form ---------------------------------------------------------------------------------

// The detail view of a new `items` record: required unique title, rank 1..10, image of 100 KB at
// most, and optionally a geolocation field filled on every save.
function itemsForm({ geolocation = '', selectedID = '' } = {}) {
  const geo = geolocation
    ? `<div class="form-group items-location"><label>Location</label><div class="form-control-static"><div class="googlemap-container"></div>
        <input class="form-control hidden requests-geolocation" id="location" name="location" type="text" ${geolocation === 'required' ? 'required' : ''}></div></div>`
    : '';
  const update = selectedID ? '<button type="submit" id="update" name="update_x" value="1" class="btn btn-success btn-lg"><i class="glyphicon glyphicon-ok"></i> Save Changes</button>' : '';
  return `
  <form method="post" name="myform" action="items_view.php" enctype="multipart/form-data">
    <input type="hidden" name="csrf_token" value="token">
    <div class="row"><div class="detail_view table-items"><div id="items_dv_form"><fieldset class="form-horizontal">
      <div class="form-group items-title"><label>Title</label><input class="form-control" id="title" name="title" type="text" required>
        <div class="text-danger vspacer-md" id="title-uniqueness-note" style="display: none;">${translations['unique field error']}</div></div>
      <div class="form-group items-rank"><label>Rank</label>
        <input class="form-control" id="rank" name="rank" type="text" onchange="Dravona.Validation.integer('rank', 1, 10)"></div>
      <div class="form-group items-photo"><label>Photo</label><div class="form-control-static">
        <img id="photo-image" src="blank.gif">
        <input type="file" id="photo" name="photo" data-filetypes="jpg|png" data-maxsize="102400" accept="capture=camera,image/*">
        <i class="clear-upload hidden">x</i>
        <div class="text-bold text-danger file-type-error hidden">Error: This file type is not allowed. Only {FileTypes} files can be uploaded</div>
        <div class="text-bold text-danger file-size-error hidden">Error: The file you uploaded exceeds the maximum allowed size of {MaxSize} KB</div>
      </div></div>
      ${geo}
    </fieldset></div>
    <div id="items_dv_action_buttons" class="dv-action-buttons"><div class="btn-toolbar">
      <div class="btn-group-vertical btn-group-lg" style="width: 100%">${update}
        <button type="submit" id="insert" name="insert_x" value="1" class="btn btn-success btn-lg"><i class="glyphicon glyphicon-plus-sign"></i> Save New</button></div>
      <div class="btn-group-vertical btn-group-lg" style="width: 100%">
        <button type="submit" id="deselect" name="deselect_x" value="1" class="btn btn-default"><i class="glyphicon glyphicon-chevron-left"></i> Back</button></div>
    </div></div></div></div>
    <input type="hidden" name="SelectedID" value="${selectedID}">
  </form>
  <script>var itemsUniqueFields = ['title']; $j(function() { enforce_uniqueness('items', 'title'); });</script>`;
}

// Serves the items form, answers the uniqueness checks ("Taken" is taken) and records the posts.
async function itemsPage(options = {}, context) {
  const seen = { posts: [], unique: [] };
  const page = await standIn(itemsForm(options), {
    context,
    routes: {
      '/ajax_check_unique.php': (route, url) => {
        seen.unique.push(Object.fromEntries(url.searchParams));
        return json(route, { result: url.searchParams.get('value') === 'Taken' ? 'error' : 'ok' });
      },
      '/items_view.php': (route) => {
        seen.posts.push(route.request().postDataBuffer()?.toString('latin1') ?? '');
        return route.fulfill({ contentType: 'text/html', body: '<p id="saved">The new record has been saved successfully.</p>' });
      },
    },
  });
  page.seen = seen;
  return page;
}

// Types a value and leaves the field; waits until the uniqueness check it starts has released the save buttons.
async function settle(page, selector, value) {
  await page.fill(selector, value);
  await page.press(selector, 'Tab');
  await page.waitForFunction(() => Dravona.count_ajaxes_blocking_saving === 0 && !$j('#insert').prop('disabled'));
}

const dialogText = (page) => page.evaluate(() => $j('.modal:visible .modal-body').text().trim());
const buttonsEnabled = (page) => page.evaluate(() => $j('#items_dv_action_buttons button').toArray().every((b) => !b.disabled));

test('record form: required, range, uniqueness and upload checks stop the save; a valid save posts', async () => {
  const page = await itemsPage();

  // empty required field: the dialog, nothing posted, buttons usable, the field pointed out on closing
  await page.click('#insert');
  await page.waitForSelector('.modal .modal-footer .btn', { state: 'visible' });
  assert.equal(await dialogText(page), 'You cannot leave this field empty.');
  assert.equal(await page.evaluate(() => $j('.modal:visible .modal-title').text()), 'Error: Title');
  assert.equal(await buttonsEnabled(page), true);
  await page.click('.modal .modal-footer .btn');
  await page.waitForFunction(() => $j('.items-title').hasClass('has-error'));
  assert.equal(await page.evaluate(() => document.activeElement.id), 'title');
  assert.deepEqual(page.seen.unique, [], 'an empty unique field sends no check');

  // out of range: the inline message, once, and nothing posted
  await settle(page, '#title', 'Fresh');
  await page.fill('#rank', '11');
  await page.click('#insert');
  await page.click('#insert');
  await page.waitForFunction(() => !$j('#insert').prop('disabled'));
  const range = await page.evaluate(() => ({
    messages: $j('.items-rank .help-block.error').length,
    text: $j('.items-rank .help-block.error').text(),
    codes: $j('.items-rank .help-block.error code.locale-int').length,
  }));
  assert.deepEqual(range, { messages: 1, text: 'This field must be an integer between 1 and 10.', codes: 2 });

  // a duplicate: the note, the mark, one check per save, nothing posted
  await page.fill('#rank', '5');
  await page.fill('#title', 'Taken');
  await page.press('#title', 'Tab');
  await page.waitForFunction(() => $j('#title-uniqueness-note').is(':visible'));
  const checks = page.seen.unique.length;
  await page.waitForTimeout(600);
  assert.equal(await page.evaluate(() => $j('#insert').prop('disabled')), true, 'save stays disabled after a failed check');
  await page.evaluate(() => $j('#insert').prop('disabled', false).click());
  await page.waitForTimeout(100);
  assert.equal(page.seen.unique.length, checks + 1);
  assert.deepEqual(page.seen.unique.at(-1), { t: 'items', f: 'title', value: 'Taken' }, 'inserting compares with every record');
  assert.equal(await page.evaluate(() => $j('.items-title').hasClass('has-error')), true);
  await page.waitForTimeout(600);

  // a passing check clears the note and lets saving go on
  await settle(page, '#title', 'Fresh');
  assert.deepEqual(await page.evaluate(() => [$j('#title-uniqueness-note').is(':visible'), $j('.items-title').hasClass('has-error')]), [false, false]);

  // a 200 KB image is refused with its limit, and kept out of the save
  await page.setInputFiles('#photo', { name: 'big.png', mimeType: 'image/png', buffer: Buffer.alloc(200 * 1024) });
  const big = await page.evaluate(() => ({
    size: $j('.file-size-error').is(':visible'), text: $j('.file-size-error').text(), type: $j('.file-type-error').is(':visible'),
    mark: $j('.items-photo').hasClass('has-error'), clear: !$j('.clear-upload').hasClass('hidden'),
  }));
  assert.deepEqual(big, { size: true, text: 'Error: The file you uploaded exceeds the maximum allowed size of 100 KB', type: false, mark: true, clear: true });
  await page.waitForFunction(() => $j('#photo-image').attr('src').startsWith('data:image/png'));
  await page.click('#insert');
  await page.waitForTimeout(200);
  assert.deepEqual(await page.evaluate(() => window.scrolled.includes('photo')), true);

  // a wrong type names the allowed types; clearing the choice restores the stored image
  await page.setInputFiles('#photo', { name: 'photo.gif', mimeType: 'image/gif', buffer: Buffer.alloc(10) });
  assert.equal(await page.evaluate(() => $j('.file-type-error:visible').text()), 'Error: This file type is not allowed. Only jpg, png files can be uploaded');
  await page.click('.clear-upload');
  await page.waitForFunction(() => $j('#photo-image').attr('src') === 'blank.gif');
  assert.deepEqual(await page.evaluate(() => [$j('.file-type-error').is(':visible'), $j('.items-photo').hasClass('has-error')]), [false, false]);
  assert.equal(page.seen.posts.length, 0);

  // a valid save posts the record with insert_x and leaves without asking
  let asked = false;
  page.on('dialog', (d) => { asked = true; d.accept(); });
  await page.setInputFiles('#photo', { name: 'small.PNG', mimeType: 'image/png', buffer: Buffer.alloc(1024) });
  await Promise.all([page.waitForSelector('#saved'), page.click('#insert')]);
  assert.equal(page.seen.posts.length, 1);
  const post = page.seen.posts[0];
  for (const part of ['name="insert_x"\r\n\r\n1', 'name="title"\r\n\r\nFresh', 'name="rank"\r\n\r\n5', 'filename="small.PNG"'])
    assert.ok(post.includes(part), part);
  assert.ok(!post.includes('name="update_x"'));
  assert.equal(asked, false);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('record form: geolocation granted fills the field, refused while required shows the dialog', async () => {
  const granted = await browser.newContext({ permissions: ['geolocation'], geolocation: { latitude: 51.5, longitude: -0.125 } });
  let page = await itemsPage({ geolocation: 'required' }, granted);
  await settle(page, '#title', 'Somewhere');
  await Promise.all([page.waitForSelector('#saved'), page.click('#insert')]);
  assert.ok(page.seen.posts[0].includes('name="location"\r\n\r\nhttps://www.google.com/maps/search/?api=1&query=51.5,-0.125'));
  await granted.close();

  const refused = await browser.newContext({ permissions: [] });
  page = await itemsPage({ geolocation: 'required' }, refused);
  await page.click('#insert');
  await page.waitForSelector('.modal .modal-body.alert-danger', { state: 'visible' });
  const shown = await page.evaluate(() => ({
    text: $j('.modal:visible .modal-body').clone().children('button.close').remove().end().text(),
    close: $j('.modal:visible .modal-body > button.close[data-dismiss=modal]').length,
    required: $j('.modal:visible').length,
  }));
  assert.deepEqual(shown, { text: 'You must allow the browser to capture your location', close: 1, required: 1 });
  assert.equal(await buttonsEnabled(page), true);
  assert.equal(page.seen.posts.length, 0);
  await refused.close();

  // not required: the save goes on without a position
  const optional = await browser.newContext({ permissions: [] });
  page = await itemsPage({ geolocation: 'optional' }, optional);
  await settle(page, '#title', 'Anywhere');
  await Promise.all([page.waitForSelector('#saved'), page.click('#insert')]);
  assert.ok(page.seen.posts[0].includes('name="location"\r\n\r\n\r\n'));
  await optional.close();
});

test('unsaved changes: Back reads Cancel and leaving asks; the update lock after a save', async () => {
  const page = await itemsPage();
  assert.equal(await page.evaluate(() => typeof window.onbeforeunload), 'object', 'no prompt before a change');
  await page.fill('#title', 'Changed');
  await page.press('#title', 'Tab');
  const back = await page.evaluate(() => ({
    text: $j('#deselect').text(), icon: $j('#deselect i.glyphicon-chevron-left').length, warning: $j('#deselect').is('.btn-warning:not(.btn-default)'),
  }));
  assert.deepEqual(back, { text: ' Cancel', icon: 1, warning: true });
  const dialogs = [];
  page.on('dialog', (d) => { dialogs.push(d.type()); d.dismiss(); });
  await page.goto(`${origin}/elsewhere.php`).catch(() => {});
  assert.deepEqual(dialogs, ['beforeunload']);
  assert.equal(new URL(page.url()).pathname, '/items_view.php');
  await page.close();

  // the page shown after a save opens locked; the request guard leaves a locked button alone
  const locked = await standIn(itemsForm({ selectedID: '7' }), {
    pagePath: '/items_view.php?record-updated-ok=123',
    routes: { '/ajax_combo.php': (route) => json(route, { results: [] }) },
  });
  const state = () => locked.evaluate(() => ({
    disabled: $j('#update').prop('disabled'), userLocked: $j('#update').hasClass('user-locked'),
    active: $j('.btn-update-locker').hasClass('active'), title: $j('.btn-update-locker').prop('title'),
  }));
  assert.deepEqual(await state(), { disabled: true, userLocked: true, active: true, title: 'Enable' });
  await locked.evaluate(() => new Promise((r) => $j.get('ajax_combo.php?x=1').always(() => setTimeout(r, 0))));
  assert.deepEqual(await state(), { disabled: true, userLocked: true, active: true, title: 'Enable' });
  await locked.click('.btn-update-locker');
  assert.deepEqual(await state(), { disabled: false, userLocked: false, active: false, title: 'Disable' });
  assert.equal(await locked.evaluate(() => $j('.btn-update-locker').length), 1);
  await locked.close();
});

// ---- table view: child counts and calculated fields ----------------------------------------------

test('child counts match the server, refresh after changes, survive failures; calculated values follow as text', async () => {
  const server = { counts: { 1: 2, 'a b.c': 0 }, total: { 1: '<b>9</b>', 'a b.c': '4' }, failCounts: false, countRequests: 0, calcRequests: [] };
  const body = `
    <div class="row has-calculated-fields"><form name="myform"><div class="table_view"><table>
      <thead><tr><th class="child-records-info" data-table="lines" data-lookup-field="order">Lines
        <button type="button" class="btn-link update-children-count"><i class="glyphicon glyphicon-refresh"></i></button></th><th>Total</th></tr></thead>
      <tbody>
        <tr data-id="1"><td class="child-lines-order child-records-info" data-id="1" data-table="lines" data-lookup-field="order">
          <a class="children-count-link" style="visibility: hidden;"><span class="children-count">0</span></a></td>
          <td id="orders-total-1"><a href="orders_view.php?SelectedID=1">0</a></td></tr>
        <tr data-id="a b.c"><td class="child-lines-order child-records-info" data-id="a b.c" data-table="lines" data-lookup-field="order">
          <a class="children-count-link" style="visibility: hidden;"><span class="children-count">0</span></a></td>
          <td id="orders-total-a b.c">0</td></tr>
      </tbody>
      <tfoot><tr><td class="child-records-info sum"></td></tr></tfoot></table></div></form></div>`;
  const p = await standIn(body, {
    pagePath: '/orders_view.php',
    clock: true,
    routes: {
      '/parent-children.php': async (route) => {
        server.countRequests++;
        const form = new URLSearchParams(route.request().postData());
        if (server.failCounts) return route.fulfill({ status: 500, body: 'down' });
        assert.equal(form.get('Operation'), 'get-count');
        const counts = Object.fromEntries(form.getAll('IDs[]').map((id) => [id, server.counts[id] ?? 0]));
        return json(route, { status: 'success', data: { counts } });
      },
      '/ajax-update-calculated-fields.php': (route) => {
        const form = new URLSearchParams(route.request().postData());
        server.calcRequests.push([form.get('table'), form.getAll('id[]')]);
        const ids = form.getAll('id[]');
        return json(route, { data: ids.map((id) => [{ table: 'orders', id, field: 'total', value: server.total[id] }]), error: '' });
      },
    },
  });
  const shown = () => p.evaluate(() => ({
    counts: $j('.children-count').map(function () { return $j(this).text(); }).get(),
    totals: [$j('[id="orders-total-1"] a').html(), $j('[id="orders-total-a b.c"]').html()],
    buttonsDisabled: $j('.update-children-count').prop('disabled'),
  }));
  await p.waitForFunction(() => $j('.children-count').first().text() === '2');
  await p.waitForFunction(() => $j('[id="orders-total-a b.c"]').text() === '4');
  assert.deepEqual(await shown(), { counts: ['2', '0'], totals: ['&lt;b&gt;9&lt;/b&gt;', '4'], buttonsDisabled: false });
  // the start-up refresh, then the one after the first counts arrived
  assert.deepEqual(server.calcRequests, [['orders', ['1', 'a b.c']], ['orders', ['1', 'a b.c']]]);

  // a child record added: the next cycle shows it and refreshes the parent's calculated field
  server.counts[1] = 3;
  server.total[1] = '12';
  await p.clock.runFor(10000);
  await p.waitForFunction(() => $j('[id="orders-total-1"] a').text() === '12');
  assert.deepEqual((await shown()).counts, ['3', '0']);
  assert.equal(server.calcRequests.length, 3);

  // unchanged counts write nothing and refresh nothing
  const requests = server.countRequests;
  await p.clock.runFor(10000);
  await until(() => server.countRequests > requests, 'the next cycle');
  await p.waitForTimeout(100);
  assert.equal(server.calcRequests.length, 3);

  // a failed request: the refresh buttons come back and polling goes on, with a longer pause
  server.failCounts = true;
  const before = server.countRequests;
  await p.click('.update-children-count');
  await p.waitForTimeout(200);
  assert.equal(server.countRequests, before + 1);
  assert.equal((await shown()).buttonsDisabled, false);
  await p.clock.runFor(10000);
  await p.waitForTimeout(200);
  assert.equal(server.countRequests, before + 2, 'the chain runs its next cycle');
  await p.clock.runFor(30000);
  await p.waitForTimeout(100);
  assert.equal(server.countRequests, before + 2, 'waits longer after a failure');
  server.failCounts = false;
  server.counts['a b.c'] = 1;
  await p.clock.runFor(31000);
  await p.waitForFunction(() => $j('.children-count').last().text() === '1');
  assert.deepEqual(p.errors, []);
  await p.close();
});

// ---- saved filters ---------------------------------------------------------------------------------

test('saved filters: saving shows the banner and the menu entry, deleting removes both; foreign links are never followed', async () => {
  const filterLink = 'orders_view.php?SortField=2&FilterAnd%5B1%5D=and&FilterField%5B1%5D=2&FilterOperator%5B1%5D=like&FilterValue%5B1%5D=a';
  const saved = [];
  const requests = [];
  const body = `
    <div class="filter-links navbar-form navbar-text hidden"><div class="form-group"><input type="hidden" id="filter-links-select2-placeholder"></div></div>
    <div class="page-header"><h1>Orders</h1></div>
    <form name="myform"><input type="hidden" name="csrf_token" value="tok-1">
      <button type="button" id="NoFilter" onclick="window.resetClicked = true">Reset</button>
      <div id="save-filter-panel" class="row tspacer-lg"><a id="save-filter-link" href="${filterLink}">link</a>
        <input type="text" id="save-filter-title"><button type="button" id="save-filter-btn" disabled>Save filter link</button></div>
    </form>`;
  const routes = {
    '/ajax-saved-filters.php': (route) => {
      const req = route.request();
      const form = new URLSearchParams(req.postData() ?? '');
      requests.push([req.method(), form.get('csrf_token'), form.get('title')]);
      if (req.method() === 'POST') saved.push({ title: form.get('title').replace(/<[^>]*>/g, ''), link: form.get('link'), icon: 'table_icons/cart.png' });
      if (req.method() === 'DELETE') saved.splice(saved.findIndex((f) => f.title === form.get('title')), 1);
      return json(route, { success: true, filters: saved });
    },
  };
  const page = await standIn(body, { pagePath: '/orders_view.php', routes });
  assert.equal(await page.isVisible('.filter-links'), false, 'no saved filters: no menu');

  const title = 'Big \'orders\' "a" & more';
  await page.fill('#save-filter-title', '   ');
  assert.equal(await page.isDisabled('#save-filter-btn'), true);
  await page.fill('#save-filter-title', title);
  assert.equal(await page.isDisabled('#save-filter-btn'), false);
  await Promise.all([page.waitForURL(/filterLinkTitle=/), page.click('#save-filter-btn')]);
  assert.ok(page.url().startsWith(`${origin}/${filterLink}&filterLinkTitle=`));
  assert.equal(new URL(page.url()).searchParams.get('filterLinkTitle'), title);
  assert.deepEqual(saved, [{ title, link: filterLink, icon: 'table_icons/cart.png' }]);

  await page.waitForSelector('.filter-links:not(.hidden)');
  const banner = await page.evaluate(() => ({
    count: $j('.applied-saved-filter').length, text: $j('.applied-saved-filter').text(),
    beforeHeader: $j('.page-header').prev().hasClass('applied-saved-filter'),
  }));
  assert.deepEqual(banner, { count: 1, text: ` ${title}  Show All Delete saved filter`, beforeHeader: true });
  await page.click('.applied-saved-filter .btn:not(.pull-right)');
  assert.equal(await page.evaluate(() => window.resetClicked), true);

  await page.click('.filter-links .select2-choice');
  const entry = await page.evaluate(() => $j('.select2-result-label a').map(function () { return [[$j(this).attr('href'), $j(this).text(), $j(this).find('img').attr('src')]]; }).get());
  assert.deepEqual(entry, [[`${filterLink}&filterLinkTitle=${encodeURIComponent(title)}`, ` ${title}`, `${origin}/table_icons/cart.png`]]);
  await page.keyboard.press('Escape');

  const dialogs = [];
  page.on('dialog', (d) => { dialogs.push(d.message()); d.accept(); });
  await page.click('.applied-saved-filter .btn.pull-right');
  await page.waitForFunction(() => $j('.applied-saved-filter').text().includes('deleted'));
  assert.deepEqual(dialogs, [`Are you sure you want to delete this saved filter? "${title}"?`]);
  assert.deepEqual(requests.at(-1), ['DELETE', 'tok-1', title]);
  assert.equal(await page.isVisible('.filter-links'), false, 'the last filter gone: menu hidden');
  assert.equal(new URL(page.url()).searchParams.has('filterLinkTitle'), false);
  await page.waitForSelector('.applied-saved-filter', { state: 'detached', timeout: 4000 });
  assert.deepEqual(page.errors, []);
  await page.close();

  // links that lead out of the application are listed but never followed
  saved.push({ title: 'script', link: 'javascript:alert(1)', icon: '' }, { title: 'away', link: 'https://elsewhere.invalid/orders_view.php', icon: '' },
    { title: 'home', link: `${origin}/orders_view.php?x=1`, icon: '' });
  // a title of nothing but markup and blanks shows no banner
  const list = await standIn(body, { pagePath: '/orders_view.php?filterLinkTitle=%3Cb%3E%3C%2Fb%3E%20', routes });
  await list.waitForSelector('.filter-links:not(.hidden)');
  assert.equal(await list.evaluate(() => $j('.applied-saved-filter').length), 0);
  await list.click('.filter-links .select2-choice');
  const hrefs = await list.evaluate(() => $j('.select2-result-label a').map(function () { return [[$j(this).text().trim(), $j(this).attr('href') ?? null, $j(this).find('img').attr('src')]]; }).get());
  assert.deepEqual(hrefs, [
    ['script', null, `${origin}/table.gif`], ['away', null, `${origin}/table.gif`],
    ['home', `${origin}/orders_view.php?x=1&filterLinkTitle=home`, `${origin}/table.gif`],
  ]);
  await list.click('.select2-result-label:has-text("script")');
  await list.waitForTimeout(200);
  assert.equal(new URL(list.url()).pathname, '/orders_view.php');
  assert.equal(await list.evaluate(() => $j('.page-header').length), 1, 'still the same page');
  await list.close();
});

// ---- time fields -------------------------------------------------------------------------------------

test('time fields: four buttons once, clear, now and steps that count as edits', async () => {
  const body = `<form><input type="text" id="start" value="10:07:30 AM"><input type="text" id="plain" value="x"></form>`;
  // the detail view's own script attaches the time pickers after the start-up block
  const afterLibrary = `<script>$j(function() { $j('#start').data('timepicker', {}); window.changes = 0; $j('#start').on('change', function() { changes++; }); });</script>`;
  const page = await standIn(body, { pagePath: '/orders_view.php', afterLibrary });
  await page.waitForSelector('#start + .input-group-btn');
  await page.evaluate(() => Dravona.addTimeFieldQuickActions());
  await page.waitForTimeout(500);
  const shape = await page.evaluate(() => ({
    wrapped: $j('#start').parent().is('.input-group'),
    icons: $j('#start + .input-group-btn > button.btn.btn-default[type=button] > i').map(function () { return this.className; }).get(),
    plain: $j('#plain').parent().is('.input-group'),
  }));
  assert.deepEqual(shape, {
    wrapped: true, plain: false,
    icons: ['glyphicon glyphicon-remove', 'glyphicon glyphicon-time', 'glyphicon glyphicon-chevron-up', 'glyphicon glyphicon-chevron-down'],
  });

  const press = async (n, value) => {
    if (value !== undefined) await page.evaluate((v) => $j('#start').val(v), value);
    await page.click(`#start + .input-group-btn > button:nth-child(${n})`);
    return page.evaluate(() => [$j('#start').val(), window.changes]);
  };
  assert.deepEqual(await press(4), ['10:05:00 AM', 1]);
  assert.deepEqual(await press(4), ['10:00:00 AM', 2]);
  assert.deepEqual(await press(3, '11:58:00 PM'), ['12:00:00 AM', 3]);
  assert.deepEqual(await press(4, '12:03:00 AM'), ['12:00:00 AM', 4]);
  assert.deepEqual(await press(4), ['11:55:00 PM', 5]);
  assert.deepEqual(await press(3, 'soon'), ['soon', 5]);
  assert.deepEqual(await press(1), ['', 6]);
  assert.deepEqual(await press(3), ['', 6]);
  const [now] = await press(2);
  assert.match(now, /^(0[1-9]|1[0-2]):[0-5]\d:[0-5]\d (AM|PM)$/);
  assert.deepEqual(page.errors, []);
  await page.close();

  // switched off by the owner, and another step
  const off = await standIn(body, { pagePath: '/orders_view.php', afterLibrary, config: { disableTimeFieldQuickActions: true } });
  await off.waitForTimeout(600);
  assert.equal(await off.evaluate(() => $j('.input-group-btn').length), 0);
  await off.close();
  const fifteen = await standIn(body, { pagePath: '/orders_view.php', afterLibrary, config: { timeFieldMinutesStep: 15 } });
  await fifteen.waitForSelector('#start + .input-group-btn');
  await fifteen.click('#start + .input-group-btn > button:nth-child(3)');
  assert.equal(await fifteen.evaluate(() => $j('#start').val()), '10:15:00 AM');
  await fifteen.close();
});

// ---- detail-view helpers ---------------------------------------------------------------------------

test('detail view: first focus, date clearing, title link, browser checks off, lookup text, uniqueness of an existing record', async () => {
  const option = (v) => `<option value="${v}">${v || '-'}</option>`;
  const body = `
    <nav><a class="title-link" href="index.php">Shop</a></nav>
    <form method="post" action="orders_view.php"><div class="detail_view table-orders">
      <div class="form-group orders-when">
        <select id="when-dd" disabled>${option('')}${option('3')}</select>
        <select id="when-mm">${option('')}${option('4')}</select>
        <select id="when">${option('')}${option('2024')}</select>
        <span class="fd-date-clearer" data-for="when">x</span><span class="fd-date-clearer" id="no-field">y</span></div>
      <div class="form-group orders-customer"><input type="text" id="customer" value="Taken">
        <div id="customer-uniqueness-note" style="display: none;">note</div></div>
      <button type="submit" id="update">Save</button><button type="submit" id="insert">Copy</button>
      <button type="submit" id="deselect" onclick="window.backClicked = (window.backClicked || 0) + 1; return false;"><i></i> Back</button>
      <input type="hidden" name="SelectedID" value="7">
    </div></form>`;
  const combos = [];
  const uniques = [];
  const page = await standIn(body, {
    pagePath: '/orders_view.php',
    routes: {
      '/ajax_combo.php': (route, url) => {
        combos.push(url.search);
        const id = url.searchParams.get('id');
        if (id === 'radio') return route.fulfill({ contentType: 'text/html', body: '<input type="radio">' });
        return json(route, { results: [id === '99' ? { id: '', text: 'No matches found!' } : { id, text: `Customer ${id}` }] });
      },
      '/ajax_check_unique.php': (route, url) => { uniques.push(Object.fromEntries(url.searchParams)); return json(route, { result: 'ok' }); },
    },
  });

  // the month drop-down leads a date in a month-day-year project; the disabled day is skipped
  await page.evaluate(() => { $j('body').append('<div class="alert alert-success">Saved</div>'); Dravona.focusFormElement('orders', 'when'); });
  assert.deepEqual(await page.evaluate(() => [document.activeElement.id, window.scrolled.length]), ['when-mm', 0]);
  await page.evaluate(() => { $j('.alert').remove(); $j('#when-mm').prop('disabled', true); Dravona.focusFormElement('orders', 'when'); });
  assert.deepEqual(await page.evaluate(() => [document.activeElement.id, window.scrolled.length]), ['when', 1]);
  await page.evaluate(() => { document.activeElement.blur(); $j('#when-mm').prop('disabled', false); Dravona.focusFormElement('orders', ''); Dravona.focusFormElement('orders', 'nothing'); });
  assert.equal(await page.evaluate(() => document.activeElement.tagName), 'BODY');

  // clearing a set date empties it and marks the form changed once; an empty date changes nothing
  await page.evaluate(() => {
    window.formChanges = 0;
    $j('form').on('change', () => formChanges++);
    $j('#when-dd').prop('disabled', false).val('3'); $j('#when-mm').val('4'); $j('#when').val('2024');
  });
  await page.click('#no-field');
  assert.deepEqual(await page.evaluate(() => [$j('#when').val(), formChanges]), ['2024', 0]);
  await page.click('.fd-date-clearer[data-for]');
  await page.click('.fd-date-clearer[data-for]');
  assert.deepEqual(await page.evaluate(() => [$j('#when-dd').val(), $j('#when-mm').val(), $j('#when').val(), formChanges]), ['', '', '', 1]);
  await page.evaluate(() => Dravona.handleClearingDates());
  await page.evaluate(() => $j('#when').val('2024'));
  await page.click('.fd-date-clearer[data-for]');
  assert.equal(await page.evaluate(() => formChanges), 2, 'one handler only');

  // a click on anything but the save buttons switches the browser's checks off
  assert.equal(await page.evaluate(() => $j('form').attr('novalidate')), 'novalidate', 'the clicks above did it');
  // reached by a post: the title link goes back through the Back button
  await page.click('a.title-link');
  assert.equal(await page.evaluate(() => window.backClicked), 1);
  assert.equal(new URL(page.url()).pathname, '/orders_view.php');

  // lookup text
  const lookups = await page.evaluate(async () => {
    const answers = [];
    const call = (o) => Dravona.lookupText(o);
    const codes = [call(), call({ id: 0, table: 't', field: 'f', callback() {} }), call({ id: '5', field: 'f', callback() {} }),
      call({ id: '5', table: 't', callback() {} }), call({ id: '5', table: 't', field: 'f' }), call({ id: '5', table: 't', field: 'f', callback: 'x' })];
    const options = { id: '5', table: 'orders', field: 'customer', callback: (e) => answers.push(e) };
    const sent = [call(options), call({ id: '99', table: 'orders', field: 'customer', cache: false, callback: (e) => answers.push(e) }),
      call({ id: 'radio', table: 'orders', field: 'customer', callback: (e) => answers.push(e) })];
    await new Promise((r) => setTimeout(r, 300));
    // the replies may come in any order
    answers.sort((a, b) => a.id.localeCompare(b.id));
    return { codes, sent, cacheSet: options.cache, answers };
  });
  assert.deepEqual(lookups, {
    codes: ['options?', 'options.id?', 'options.table?', 'options.field?', 'options.callback?', 'options.callback!'],
    sent: [true, true, true], cacheSet: true,
    answers: [{ id: '', text: 'No matches found!' }, { id: '5', text: 'Customer 5' }],
  });
  assert.equal(combos.length, 3);
  assert.match(combos[1], /^\?id=99&t=orders&f=customer&_=\d+$/);

  // uniqueness of an existing record: its own key goes along unless told otherwise; blanks send nothing
  const u = await page.evaluate(async () => {
    const sync = Dravona.checkUnique('orders', 'customer', true, false);
    const copy = Dravona.checkUnique('orders', 'customer', false, false);
    $j('#customer').val('   ');
    return [sync, copy, Dravona.checkUnique('orders', 'customer'), Dravona.checkUnique('orders', 'customer', true, false)];
  });
  assert.deepEqual(u, [true, true, null, true]);
  assert.deepEqual(uniques, [{ t: 'orders', f: 'customer', value: 'Taken', id: '7' }, { t: 'orders', f: 'customer', value: 'Taken' }]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('calculated fields: detail view values, tables without calculations, retries after a failure', async () => {
  const server = { fail: true, requests: [] };
  const body = `
    <div class="row has-calculated-fields"><form>
      <div class="detail_view table-orders">
        <input type="text" id="total" value="0"><span id="summary">old</span>
        <div data-tablename="lines"></div><div data-tablename="notes"></div>
        <input type="hidden" name="SelectedID" value="7"></div>
      <div id="panel_lines-order"><table><tr data-id="31"><td id="lines-amount-31">0</td></tr></table></div>
      <div id="panel_notes-order"><table><tr data-id="41"><td id="notes-size-41">0</td></tr></table></div>
    </form></div>`;
  const page = await standIn(body, {
    pagePath: '/orders_view.php',
    clock: true,
    routes: {
      '/ajax-update-calculated-fields.php': (route) => {
        const form = new URLSearchParams(route.request().postData());
        const table = form.get('table'), ids = form.getAll('id[]');
        server.requests.push(`${table}:${ids.join(',')}`);
        if (server.fail) return route.fulfill({ status: 503, body: 'busy' });
        if (table === 'notes') return json(route, { data: { table: 'notes' }, error: 'No fields to calculate in this table' });
        if (table === 'lines')
          return json(route, { data: [[{ table: 'lines', id: '31', field: 'amount', value: '5' }], [{ table: 'orders', id: '7', field: 'total', value: '15' }, { table: 'orders', id: '8', field: 'summary', value: 'other record' }]], error: '' });
        return json(route, { data: [[{ table: 'orders', id: '7', field: 'summary', value: '<img src=x onerror="window.ran=1">' }, { table: 'orders', id: '7', field: 'total', value: null }]], error: '' });
      },
    },
  });
  await until(() => server.requests.length === 3, 'the first requests');
  assert.deepEqual(server.requests, ['orders:7', 'lines:31', 'notes:41']);
  server.fail = false;
  await page.clock.runFor(20000);
  await until(() => server.requests.length === 6, 'the retries');
  await page.waitForFunction(() => $j('#lines-amount-31').text() === '5');
  const shown = await page.evaluate(() => ({
    total: $j('#total').val(), summary: $j('#summary').text(), ran: window.ran === 1, imgs: $j('#summary img').length,
  }));
  // the orders answer and the lines answer may come in either order; the summary is text either way
  assert.equal(shown.summary, '<img src=x onerror="window.ran=1">');
  assert.deepEqual([shown.ran, shown.imgs], [false, 0]);
  assert.ok(['', '15'].includes(shown.total));
  assert.deepEqual(await page.evaluate(() => Dravona.calculatedFields._tablesWithoutCalculations), ['notes']);

  // later refreshes leave out the table without calculations
  const before = server.requests.length;
  await page.evaluate(() => Dravona.calculatedFields.init());
  await until(() => server.requests.length === before + 2, 'the refresh');
  await page.waitForTimeout(100);
  assert.deepEqual(server.requests.slice(before).sort(), ['lines:31', 'orders:7']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('field checks: integer and number ranges, whole-number digits, required by kind of control', async () => {
  const page = await standIn(`<form>
    <div class="form-group"><input type="text" id="n"></div>
    <div class="form-group"><input type="checkbox" id="flag"></div>
    <div class="form-group"><input type="radio" name="size" value="s"><input type="radio" name="size" value="m"></div>
    <div class="form-group"><input type="text" id="geo" class="requests-geolocation-if-new"></div></form>`, { pagePath: '/orders_view.php' });
  const run = (check, cases) => page.evaluate(([check, cases]) => cases.map(([value, ...args]) => {
    $j('#n').val(value);
    return Dravona.Validation[check]('n', ...args);
  }), [check, cases]);
  const integer = [['', true], ['  ', true], ['10', true], ['11', false], ['1', true], ['0', false], ['3.9', true], ['x3', false], ['-2', false]];
  assert.deepEqual(await run('integer', integer.map(([v]) => [v, 1, 10])), integer.map((c) => c[1]));
  const float = [['1e3', true], ['.5', true], ['1000.01', false], ['abc', false], ['0.5', true]];
  assert.deepEqual(await run('float', float.map(([v]) => [v, 0.5, 1000])), float.map((c) => c[1]));
  const decimal = [['123.456', true], ['-999', true], ['1234', false], ['0001', true], ['', true], ['.5', true],
    ['+999.9', true], ['abc', false], ['12345678901234567890', false], ['999e99', true]];
  assert.deepEqual(await run('decimal', decimal.map(([v]) => [v, 5, 2])), decimal.map((c) => c[1]));

  // one message however often a value fails; a passing value clears message and mark
  const marks = await page.evaluate(() => {
    $j('#n').val('11');
    Dravona.Validation.integer('n', 1, 10);
    Dravona.Validation.integer('n', 1, 10);
    const failed = [$j('.help-block.error').length, $j('#n').closest('.form-group').hasClass('has-error')];
    $j('#n').val('4');
    Dravona.Validation.integer('n', 1, 10);
    return [failed, [$j('.help-block.error').length, $j('#n').closest('.form-group').hasClass('has-error')]];
  });
  assert.deepEqual(marks, [[1, true], [0, false]]);

  const empty = await page.evaluate(() => {
    const e = Dravona.Validation._empty;
    const r = { flag: e.checkbox('flag'), size: e.radio('size'), geoInsert: e.text('geo', true), geoUpdate: e.text('geo', false) };
    $j('#flag').prop('checked', true); $j('input[name=size]').last().prop('checked', true);
    r.after = [e.checkbox('flag'), e.radio('size')];
    return r;
  });
  assert.deepEqual(empty, { flag: true, size: true, geoInsert: true, geoUpdate: false, after: [false, false] });
  assert.deepEqual(page.errors, []);
  await page.close();
});
