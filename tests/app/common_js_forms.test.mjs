// The form and data features of the generated common.js: the pure helpers as tables in node, and
// the features in headless Chromium on the generated example application, served with PHP's
// built-in server on MariaDB and used by the signed-in administrator: the new-step form (required
// name, effort 1..10, unique reference, a sketch of 100 KB at most, a start time and a location
// taken from the browser's position), the projects' table view with the counts of their steps and
// the calculated fields they feed, and the saved filters of the steps.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { isDeepStrictEqual } from 'node:util';

import { launchBrowser, shareCookies, sql, requireEnvironment, waitUntil } from './support/app.mjs';
import { exampleProject } from './support/datalist-app.mjs';
import { loadCommonJsInNode } from './support/client-page.mjs';
import { installedApp } from './support/server-library.mjs';
import { settled, submittedForms } from './support/page-probe.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

let app, browser, commonJs;
const rows = (statement) => sql(statement, app.dbName);
const one = (statement) => rows(statement)[0]?.[0];
const stepCount = () => Number(one('SELECT COUNT(*) FROM steps'));

// the browser's position, and the map link the form stores for it
const here = { latitude: 51.5, longitude: -0.125 };
const hereLink = 'https://www.google.com/maps/search/?api=1&query=51.5,-0.125';

before(async () => {
  app = await installedApp('orders', { projectFile: exampleProject });
  assert.equal((await app.http.get('/lang.js.php')).status, 200); // membership tables set up
  commonJs = fs.readFileSync(path.join(app.dir, 'common.js'), 'utf8');

  // a key with a blank and a dot shows that the pages find the cells of any key
  rows("INSERT INTO projects (code, title) VALUES ('P1', 'Alpha'), ('P2', 'Beta'), ('P3', 'Gamma'), ('a b.c', 'Odd')");
  rows("INSERT INTO steps (id, project, name, ref, location) VALUES (1, 'P1', 'Plan', 'R-1', 'x'), (2, 'P1', 'Draw', NULL, 'x'), (3, 'P2', 'Ship', NULL, 'x'), (4, 'a b.c', 'Odd one', NULL, 'x')");
  rows("INSERT INTO tasks (id, project, name) VALUES (1, 'P2', 'Book')");
  rows("INSERT INTO shippers (id, company) VALUES (1, 'Fast'), (2, 'Slow')");
  browser = await launchBrowser();
  await shareCookies(app.http, browser.context);
});
after(async () => { await clockBrowser?.close(); await browser?.close(); await app?.close(); });

const nodeLibrary = () => loadCommonJsInNode(commonJs);

// A fake clock, once installed, stays on its browser's whole context: the cases that install one
// open their pages in a browser of their own, so that the other cases' pages keep the real clock.
let clockBrowser;
async function clockContext() {
  if (!clockBrowser) {
    clockBrowser = await launchBrowser();
    await shareCookies(app.http, clockBrowser.context);
  }
  return clockBrowser.context;
}

// A page of the application in the signed-in browser. page.errors collects its script errors,
// page.posts the addresses of the forms it sends; `clock` installs the fake clock before it loads.
async function openPage(address, { clock = false } = {}) {
  const page = await (clock ? await clockContext() : browser.context).newPage();
  page.errors = [];
  page.posts = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('request', (r) => { if (r.method() === 'POST' && r.isNavigationRequest()) page.posts.push(new URL(r.url()).pathname); });
  if (clock) await page.clock.install();
  await page.goto(app.server.url + address);
  // a detail view is shown only once its start-up script has arranged it
  if (/[?&](addNew_x|SelectedID)=/.test(address)) await page.waitForSelector('.detail_view .form-group:visible');
  return page;
}

// Waits until every action button of the step form is enabled again: the buttons stay disabled
// while a lookup, auto-fill or uniqueness request runs, so this also waits for those.
const actionButtonsEnabled = (page) => page.waitForFunction(() => $j('#steps_dv_action_buttons button').toArray().every((b) => !b.disabled));

// Waits until `condition` (a function of the node side) holds. It polls from node, so it also works
// while the page runs on the fake clock.
const until = (condition, what = 'condition') => waitUntil(condition, what);

const dialogText = (page) => page.evaluate(() => $j('.modal:visible .modal-body').first().clone().children('button.close').remove().end().text().trim());
const closeDialog = async (page) => {
  await page.click('.modal:visible [data-dismiss=modal]');
  await page.waitForSelector('.modal', { state: 'hidden' });
};
// a PNG image made by PHP, padded with zeros to `size` bytes when asked (viewers stop at its end)
function png(size = 0) {
  const image = execFileSync('php', ['-r', '$i = imagecreatetruecolor(40, 30); imagefill($i, 0, 0, imagecolorallocate($i, 200, 50, 50)); imagepng($i);']);
  return size > image.length ? Buffer.concat([image, Buffer.alloc(size - image.length)]) : image;
}

test('node --check accepts the generated common.js', () => {
  const file = path.join(app.dir, 'common.js');
  execFileSync(process.execPath, ['--check', file]);
});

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

// ---- the new-step form -------------------------------------------------------------------------------

test('a new step: required, range, uniqueness and upload checks stop the save; a valid save stores the row with the position', async () => {
  await browser.context.grantPermissions(['geolocation'], { origin: app.server.url });
  await browser.context.setGeolocation(here);
  const before = stepCount();

  // saved empty: the message of the first required field, and nothing sent
  let page = await openPage('/steps_view.php?addNew_x=1');
  await page.click('#insert');
  await page.waitForSelector('.modal .modal-footer .btn', { state: 'visible' });
  assert.equal(await dialogText(page), 'You cannot leave this field empty.');
  assert.equal(await page.evaluate(() => $j('.modal:visible .modal-title').text()), 'Error: Project');
  await page.click('.modal:visible .modal-footer .btn');
  await page.waitForFunction(() => $j('.steps-project').hasClass('has-error'));
  assert.deepEqual(page.posts, []);
  await actionButtonsEnabled(page);
  assert.deepEqual(page.errors, []);
  await page.close();

  // the rest on a new step of project P1 (opened from the project, as its panel does)
  page = await openPage('/steps_view.php?addNew_x=1&filterer_project=P1');
  assert.equal(await page.inputValue('#project'), 'P1');
  const storedPicture = await page.getAttribute('#sketch-image', 'src');
  await page.click('#insert');
  await page.waitForSelector('.modal .modal-footer .btn', { state: 'visible' });
  assert.equal(await page.evaluate(() => $j('.modal:visible .modal-title').text()), 'Error: Step');
  await page.click('.modal:visible .modal-footer .btn');
  await page.waitForSelector('.modal', { state: 'hidden' });
  // closing the message points out the field
  await page.waitForFunction(() => document.activeElement.id === 'name' && $j('.steps-name').hasClass('has-error'));

  // 11: the inline range error, once, and nothing sent
  await page.fill('#name', 'Survey');
  await page.fill('#effort', '11');
  await page.press('#effort', 'Tab');
  await page.click('#insert');
  await page.waitForFunction(() => !$j('#insert').prop('disabled'));
  const range = await page.evaluate(() => ({
    messages: $j('.steps-effort .help-block.error').length,
    text: $j('.steps-effort .help-block.error').text(),
    marked: $j('.steps-effort').hasClass('has-error'),
  }));
  assert.deepEqual(range, { messages: 1, text: 'This field must be an integer between 1 and 10.', marked: true });
  assert.deepEqual(page.posts, []);

  // a reference that step 1 holds: the note, and the save refused
  await page.fill('#effort', '5');
  await page.press('#effort', 'Tab');
  await page.fill('#ref', 'R-1');
  await page.press('#ref', 'Tab');
  await page.waitForFunction(() => $j('#ref-uniqueness-note').is(':visible'));
  await page.waitForFunction(() => Dravona.count_ajaxes_blocking_saving === 0);
  // the save checks again, with the server, and goes no further
  await page.evaluate(() => $j('#insert').prop('disabled', false).click());
  assert.equal(await page.evaluate(() => $j('.steps-ref').hasClass('has-error')), true);
  assert.deepEqual(page.posts, []);
  assert.equal(stepCount(), before);

  // a new reference clears the note, and the save stays usable: the failure just before does not
  // disable it afterwards
  await page.fill('#ref', 'R-9');
  await page.press('#ref', 'Tab');
  await page.waitForFunction(() => !$j('#ref-uniqueness-note').is(':visible') && !$j('#insert').prop('disabled'));
  // a late disabling of the failed check would have run by the time the page settles
  await settled(page);
  assert.equal(await page.isDisabled('#insert'), false);

  // a 200 KB sketch: refused with its limit, and kept out of the save
  await page.setInputFiles('#sketch', { name: 'big.png', mimeType: 'image/png', buffer: png(200 * 1024) });
  const big = await page.evaluate(() => ({
    shown: $j('.steps-sketch .file-size-error').is(':visible'), text: $j('.steps-sketch .file-size-error').text(),
    marked: $j('.steps-sketch').hasClass('has-error'),
  }));
  assert.deepEqual(big, { shown: true, text: 'Error: The file you uploaded exceeds the maximum allowed size of 100 KB', marked: true });
  await page.click('#insert');
  await settled(page);
  assert.deepEqual(await submittedForms(page), []);
  assert.deepEqual(page.posts, []);
  assert.equal(stepCount(), before);

  // a wrong type names the allowed types; clearing the choice restores the stored picture
  await page.setInputFiles('#sketch', { name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('notes') });
  assert.equal(await page.evaluate(() => $j('.steps-sketch .file-type-error:visible').text()),
    'Error: This file type is not allowed. Only jpg, jpeg, png, gif files can be uploaded');
  await page.click('.steps-sketch .clear-upload');
  await page.waitForFunction((src) => $j('#sketch-image').attr('src') === src, storedPicture);
  assert.deepEqual(await page.evaluate(() => [$j('.steps-sketch .file-type-error').is(':visible'), $j('.steps-sketch').hasClass('has-error'), $j('#sketch').val()]),
    [false, false, '']);

  // a valid save: stored with the browser's position, then the success note
  await page.setInputFiles('#sketch', { name: 'small.png', mimeType: 'image/png', buffer: png() });
  await page.waitForFunction(() => $j('#sketch-image').attr('src').startsWith('data:image/png'));
  await page.waitForFunction(() => !$j('.steps-sketch .file-size-error').is(':visible'));
  await page.fill('#start_time', '09:30:00');
  let asked = false;
  page.on('dialog', (d) => { asked = true; d.accept(); });
  await Promise.all([page.waitForURL(/record-added-ok=/), page.click('#insert')]);
  assert.equal(asked, false, 'a save leaves without asking');
  await page.waitForSelector('.alert-success');
  assert.match(await page.textContent('.alert-success'), /The new record has been saved successfully\./);
  assert.equal(stepCount(), before + 1);
  const [stored] = rows("SELECT project, name, effort, ref, start_time, location, sketch <> '' FROM steps WHERE ref = 'R-9'");
  assert.deepEqual(stored, ['P1', 'Survey', '5', 'R-9', '09:30:00', hereLink, '1']);
  assert.deepEqual(page.posts, ['/steps_view.php']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the table view shows the map picture of a stored position, and a blank picture for a location that is no map link', async () => {
  const page = (await app.http.get('/steps_view.php')).text;
  const picture = (id) => new RegExp(`<td id="steps-location-${id}"[^>]*>(?:<a [^>]*>)?<img src="([^"]*)"`).exec(page)?.[1];
  const saved = one("SELECT id FROM steps WHERE ref = 'R-9'");
  assert.equal(picture(saved), 'https://maps.googleapis.com/maps/api/staticmap?key=&amp;zoom=15&amp;maptype=roadmap&amp;size=480x360&amp;center=51.5%2C-0.125&amp;markers=51.5%2C-0.125');
  assert.equal(picture(1), 'blank.gif');
});

test('a new step with the position refused shows the dialog and stores nothing', async () => {
  await browser.context.clearPermissions();
  const before = stepCount();
  const page = await openPage('/steps_view.php?addNew_x=1&filterer_project=P2');
  await page.fill('#name', 'Nowhere');
  await page.click('#insert');
  await page.waitForSelector('.modal .modal-body.alert-danger', { state: 'visible' });
  assert.equal(await dialogText(page), 'You must allow the browser to capture your location');
  assert.equal(await page.evaluate(() => $j('.modal:visible .modal-body > button.close[data-dismiss=modal]').length), 1);
  await actionButtonsEnabled(page);
  await closeDialog(page);
  assert.deepEqual(page.posts, []);
  assert.equal(stepCount(), before);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a position that never comes: Save ends within the time limit, with the message for a required location; an optional one does not stop the save', async () => {
  await browser.context.grantPermissions(['geolocation'], { origin: app.server.url });
  const before = stepCount();
  const page = await browser.context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  // the permission is granted, and the browser never answers
  await page.addInitScript(() => {
    const silent = { getCurrentPosition() {}, watchPosition() { return 1; }, clearWatch() {} };
    Object.defineProperty(Navigator.prototype, 'geolocation', { get: () => silent, configurable: true });
  });
  await page.goto(`${app.server.url}/steps_view.php?addNew_x=1&filterer_project=P2`);
  await page.waitForSelector('.detail_view .form-group:visible');
  await page.fill('#name', 'Waiting');
  assert.equal(await page.inputValue('#name'), 'Waiting');
  const limit = await page.evaluate(() => Dravona.geolocationTimeout);
  assert.ok(limit > 0 && limit <= 30000, `a limit of ${limit} ms`);

  // the location is required: the message, within the limit, and nothing sent
  let started = Date.now();
  await page.click('#insert');
  await page.waitForSelector('.modal .modal-body.alert-danger', { state: 'visible' });
  assert.ok(Date.now() - started < limit + 15000, `the message came after ${Date.now() - started} ms`);
  assert.equal(await dialogText(page), 'You must allow the browser to capture your location');
  await actionButtonsEnabled(page);
  await closeDialog(page);
  assert.equal(stepCount(), before);

  // a location that is not required: the save's wait for the position ends at the limit and the
  // save goes on without it (the step's own checks then decide)
  const optional = await page.evaluate(() => new Promise((resolve) => {
    $j('#location').removeAttr('required');
    Dravona.geolocationTimeout = 2000;
    const started = Date.now();
    Dravona.populateAutomaticGeolocationFields((result) => resolve({ goesOn: result === NO_GEOLOCATION, ms: Date.now() - started }), true);
  }));
  assert.equal(optional.goesOn, true);
  assert.ok(optional.ms < 2000 + 15000, `the wait ended after ${optional.ms} ms`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// ---- an existing step ----------------------------------------------------------------------------------

test('after a change Back reads Cancel and leaving asks first; nothing is stored', async () => {
  const page = await openPage('/steps_view.php?SelectedID=2');
  assert.equal(await page.textContent('#deselect'), ' Back');
  await page.fill('#name', 'Draw more');
  await page.press('#name', 'Tab');
  const back = await page.evaluate(() => ({
    text: $j('#deselect').text(), icon: $j('#deselect i.glyphicon-chevron-left').length, warning: $j('#deselect').is('.btn-warning:not(.btn-default)'),
  }));
  assert.deepEqual(back, { text: ' Cancel', icon: 1, warning: true });

  // leaving the page asks first; staying keeps the page and the typed name
  const dialogs = [];
  page.on('dialog', (d) => { dialogs.push(d.type()); d.dismiss(); });
  await Promise.all([page.waitForEvent('dialog'), page.evaluate((to) => { window.location.href = to; }, '/projects_view.php')]);
  assert.deepEqual(dialogs, ['beforeunload']);
  assert.equal(new URL(page.url()).pathname, '/steps_view.php');
  assert.equal(await page.inputValue('#name'), 'Draw more');
  assert.equal(one('SELECT name FROM steps WHERE id = 2'), 'Draw');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the page after saving a change opens with the save button locked until the lock is opened', async () => {
  const page = await openPage('/steps_view.php?SelectedID=3');
  const lock = () => page.evaluate(() => ({
    disabled: $j('#update').prop('disabled'), userLocked: $j('#update').hasClass('user-locked'),
    active: $j('.btn-update-locker').hasClass('active'), title: $j('.btn-update-locker').prop('title'),
  }));
  await page.waitForFunction(() => !$j('#update').prop('disabled')); // the lookup's request has ended
  assert.deepEqual(await lock(), { disabled: false, userLocked: false, active: false, title: 'Disable' });
  await page.fill('#name', 'Ship soon');
  await Promise.all([page.waitForURL(/record-updated-ok=/), page.click('#update')]);
  assert.equal(one('SELECT name FROM steps WHERE id = 3'), 'Ship soon');

  assert.deepEqual(await lock(), { disabled: true, userLocked: true, active: true, title: 'Enable' });
  // a background request that ends leaves a locked button alone
  await page.evaluate(() => new Promise((r) => $j.get('ajax_check_login.php').always(() => setTimeout(r, 0))));
  assert.deepEqual(await lock(), { disabled: true, userLocked: true, active: true, title: 'Enable' });
  await page.click('.btn-update-locker');
  assert.deepEqual(await lock(), { disabled: false, userLocked: false, active: false, title: 'Disable' });
  await page.click('.btn-update-locker');
  assert.deepEqual(await lock(), { disabled: true, userLocked: true, active: true, title: 'Enable' });

  // the lock clicked while a lookup's request holds Save Changes back: the lock's own state turns
  // round, and once the request ends the button is as the lock says
  const clickedDuringRequest = () => page.evaluate(() => new Promise((resolve) => {
    const request = $j.get('ajax_combo.php', { t: 'steps', f: 'project', id: '' });
    const during = { held: Dravona.count_ajaxes_blocking_saving > 0 };
    $j('.btn-update-locker').click();
    Object.assign(during, { disabled: $j('#update').prop('disabled'), userLocked: $j('#update').hasClass('user-locked'), active: $j('.btn-update-locker').hasClass('active') });
    request.always(() => setTimeout(() => resolve({ during, after: { disabled: $j('#update').prop('disabled'), userLocked: $j('#update').hasClass('user-locked'), active: $j('.btn-update-locker').hasClass('active') } }), 0));
  }));
  assert.deepEqual(await clickedDuringRequest(), {
    during: { held: true, disabled: true, userLocked: false, active: false }, after: { disabled: false, userLocked: false, active: false },
  });
  assert.deepEqual(await clickedDuringRequest(), {
    during: { held: true, disabled: true, userLocked: true, active: true }, after: { disabled: true, userLocked: true, active: true },
  });
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('time field: Down from between steps goes to the step below, and each step counts as a change', async () => {
  const page = await openPage('/steps_view.php?SelectedID=1');
  await page.waitForSelector('#start_time + .input-group-btn');
  const press = async (n, value) => {
    if (value !== undefined) await page.evaluate((v) => $j('#start_time').val(v), value);
    await page.click(`#start_time + .input-group-btn > button:nth-child(${n})`);
    return page.inputValue('#start_time');
  };
  // the example shows times on the 24-hour clock
  assert.equal(await press(4, '10:07:30'), '10:05:00');
  assert.equal(await press(4), '10:00:00');
  assert.equal(await press(3, '10:07:30'), '10:10:00');
  assert.equal(await press(3, '23:58:00'), '00:00:00');
  assert.equal(await press(1), '');
  assert.equal(await press(3), '', 'no step from an empty time');
  assert.match(await press(2), /^([01]\d|2[0-3]):[0-5]\d:[0-5]\d$/);
  assert.equal(await page.textContent('#deselect'), ' Cancel', 'the steps count as changes');
  const shape = await page.evaluate(() => ({
    icons: $j('#start_time + .input-group-btn > button.btn.btn-default[type=button] > i').map(function () { return this.className; }).get(),
    groups: $j('.steps-start_time .input-group-btn').length,
  }));
  assert.deepEqual(shape, {
    groups: 1,
    icons: ['glyphicon glyphicon-remove', 'glyphicon glyphicon-time', 'glyphicon glyphicon-chevron-up', 'glyphicon glyphicon-chevron-down'],
  });
  assert.deepEqual(page.errors, []);
  await page.close();

  // the owner's settings, in hooks/header-extras.php: another step, or no buttons at all
  const extras = path.join(app.dir, 'hooks/header-extras.php');
  try {
    fs.writeFileSync(extras, '<script>Dravona.config.timeFieldMinutesStep = 15;</script>');
    const fifteen = await openPage('/steps_view.php?SelectedID=1');
    await fifteen.waitForSelector('#start_time + .input-group-btn');
    await fifteen.evaluate(() => $j('#start_time').val('10:07:30'));
    await fifteen.click('#start_time + .input-group-btn > button:nth-child(3)');
    assert.equal(await fifteen.inputValue('#start_time'), '10:15:00');
    await fifteen.close();

    fs.writeFileSync(extras, '<script>Dravona.config.disableTimeFieldQuickActions = true;</script>');
    const off = await openPage('/steps_view.php?SelectedID=1');
    await off.waitForFunction(() => $j('#start_time').data('timepicker') !== undefined);
    // the buttons are added after the start-up block, when the page's timer runs
    await settled(off);
    assert.equal(await off.evaluate(() => $j('.steps-start_time .input-group-btn').length), 0);
    await off.close();
  } finally {
    fs.rmSync(extras, { force: true });
  }
});

// ---- child counts and calculated fields -------------------------------------------------------------

test('child counts equal the database\'s and follow its changes; the parents\' calculated fields follow as text; a failed count waits longer', async () => {
  const page = await openPage('/projects_view.php', { clock: true });
  const dbCounts = () => Object.fromEntries(rows('SELECT p.code, COUNT(t.id) FROM projects p LEFT JOIN steps t ON t.project = p.code GROUP BY p.code'));
  const shown = () => page.evaluate(() => Object.fromEntries($j('td.child-records-info').map(function () {
    return [[$j(this).attr('data-id'), $j(this).find('.children-count').text()]];
  }).get()));
  const calculated = () => page.evaluate(() => Object.fromEntries($j('td[id^="projects-step_count-"]').map(function () {
    const code = this.id.replace('projects-step_count-', '');
    const latest = $j(document.getElementById(`projects-latest_step-${code}`));
    // an empty cell holds a no-break space
    const text = (cell) => cell.text().replace(/^\u00a0$/, '');
    return [[code, [text($j(this)), text(latest), latest.find('*').not('a').length]]];
  }).get()));
  const storedCalculations = () => Object.fromEntries(rows("SELECT code, step_count, IFNULL(latest_step, '') FROM projects").map(([c, n, l]) => [c, [n, l]]));
  // no request of the page's own (a count cycle, or the recalculation that a changed count starts)
  // is running: jQuery counts them, and a count cycle's answer starts the recalculation before its
  // own request leaves the count
  const idle = () => page.evaluate(() => $j.active === 0);
  // Waits until the page has ended its requests and shows what the database holds; then compares
  // them, to show any difference. Equal values alone are not enough: between a count's answer and
  // the recalculation's, the page shows the new count beside the old calculated values, and so does
  // the database until the recalculation stores the new ones.
  const same = async (what) => {
    const expected = () => Object.fromEntries(Object.entries(storedCalculations()).map(([c, [n, l]]) => [c, [n, l, 0]]));
    const settledAndSame = async () => {
      if (!await idle()) return false;
      const onPage = [await shown(), await calculated()];
      return await idle() && isDeepStrictEqual(onPage, [dbCounts(), expected()]);
    };
    // a timeout is shown by the comparisons below; any other error is the test's own. Once settled
    // and equal, nothing more is asked: the polling goes on, and its next cycle may start at any time
    const settled = await until(settledAndSame, what).then(() => true, (e) => { if (!/^waited .* in vain for/.test(e.message)) throw e; return false; });
    if (settled) return;
    assert.deepEqual([await shown(), await calculated()], [dbCounts(), expected()], what);
    assert.ok(await idle(), `${what}: the page's requests have ended`);
  };

  let countRequests = 0;
  page.on('request', (r) => { if (new URL(r.url()).pathname === '/parent-children.php') countRequests++; });

  await same('on opening');
  assert.deepEqual(dbCounts(), { P1: '3', P2: '1', P3: '0', 'a b.c': '1' });
  assert.deepEqual(storedCalculations(), { P1: ['3', 'Survey'], P2: ['1', 'Ship soon'], P3: ['0', ''], 'a b.c': ['1', 'Odd one'] });

  // a step added elsewhere, named with markup: the next cycle shows the new count, and the
  // parent's calculated fields, recalculated on the server, show the name as text
  const markup = '<img src=x onerror="window.ran=1">';
  rows(`INSERT INTO steps (project, name, location) VALUES ('P3', '${markup}', 'x')`);
  // The clock runs on as the real one does, so on a busy machine a cycle may take over two seconds,
  // and the next one then comes after a minute instead of ten seconds: a minute brings a cycle
  // either way.
  await page.clock.runFor(60000);
  await same('after a step was added');
  assert.deepEqual(storedCalculations().P3, ['1', markup]);
  assert.equal(await page.evaluate(() => window.ran), undefined);

  // the refresh button: one cycle, the button usable again after it
  rows("DELETE FROM steps WHERE project = 'P3'");
  await page.click('.update-children-count');
  await same('after a step was deleted');
  assert.equal(await page.isDisabled('.update-children-count'), false);

  // The real application cannot be made to fail the count request, so here its answer is
  // replaced: a failure gives the buttons back and the polling goes on, after a longer pause.
  // The pauses the page plans are recorded as it plans them: the page's clock runs on with the
  // real one, so on a busy machine a cycle may come due while the test looks.
  await page.evaluate(() => {
    window.__countPauses = [];
    const plan = window.setTimeout;
    window.setTimeout = function (fn, ms, ...rest) {
      if (typeof fn === 'function' && /updateChildrenCount\(\)/.test(String(fn))) window.__countPauses.push([ms, Dravona._childrenCountFailures || 0]);
      return plan.call(this, fn, ms, ...rest);
    };
  });
  await page.route('**/parent-children.php', (route) => route.fulfill({ status: 500, body: 'down' }));
  let before = countRequests;
  await page.click('.update-children-count');
  await until(() => countRequests >= before + 1, 'the refresh');
  await page.waitForFunction(() => !$j('.update-children-count').prop('disabled'));
  before = countRequests;
  // the polling's next cycle fails too: it plans the next one a minute later, not ten seconds
  await page.clock.runFor(60000);
  await until(() => page.evaluate(() => window.__countPauses.some(([, failures]) => failures > 0)), 'the failing cycle\'s answer handled');
  assert.ok(countRequests >= before + 1, 'the failing cycle sent its request');
  const [pause, failures] = await page.evaluate(() => window.__countPauses.find(([, f]) => f > 0));
  assert.equal(pause, Math.min(60000 * 2 ** (failures - 1), 600000), 'waits longer after a failure');
  assert.ok(pause >= 60000, 'waits longer after a failure');
  await page.unroute('**/parent-children.php');
  rows("INSERT INTO steps (project, name, location) VALUES ('P2', 'Pack', 'x')");
  const afterFailure = countRequests;
  await page.clock.runFor(pause + 1000);
  await until(() => countRequests > afterFailure, 'the cycle after the pause');
  await same('after the failure');
  assert.equal(dbCounts().P2, '2');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a step added in the panel of its project\'s detail view updates the project\'s calculated fields there', async () => {
  await browser.context.grantPermissions(['geolocation'], { origin: app.server.url });
  await browser.context.setGeolocation(here);
  const before = one("SELECT COUNT(*) FROM steps WHERE project = 'P3'");
  const page = await openPage('/projects_view.php?SelectedID=P3');
  await page.waitForFunction((n) => $j('#step_count').text() === n, before);
  await page.click('#tab_steps-project');
  await page.click('#panel_steps-project a.btn-success');
  const frame = await (await page.waitForSelector('.modal iframe')).contentFrame();
  await frame.waitForSelector('.detail_view .form-group:visible');
  // the modal and then the framed form take the focus as they open: typing waits for the form's
  // first focus, so that no key goes astray
  await frame.waitForFunction(() => $j(document.activeElement).closest('.detail_view .form-group').length === 1);
  await page.waitForFunction(() => document.activeElement === $j('.modal:visible iframe')[0]);
  await frame.fill('#name', 'Inspect');
  assert.equal(await frame.inputValue('#name'), 'Inspect');
  await Promise.all([frame.waitForNavigation(), frame.click('#insert')]);
  assert.equal(one("SELECT COUNT(*) FROM steps WHERE project = 'P3'"), String(Number(before) + 1));
  assert.equal(one("SELECT location FROM steps WHERE name = 'Inspect'"), hereLink);

  await page.evaluate(() => $j('.modal').dravonaModal('hide'));
  await page.waitForFunction((n) => $j('#step_count').text() === n, String(Number(before) + 1));
  assert.equal(await page.textContent('#latest_step'), 'Inspect');
  assert.deepEqual(rows("SELECT step_count, latest_step FROM projects WHERE code = 'P3'"), [[String(Number(before) + 1), 'Inspect']]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// ---- checks and helpers of the detail view ------------------------------------------------------------

test('field checks on the form\'s own inputs: integer and number ranges, whole-number digits, required by kind of control', async () => {
  const page = await openPage('/steps_view.php?addNew_x=1');
  // each case through the field check that the form runs, Validation.value with the field's rule
  const run = (rule, cases) => page.evaluate(([rule, values]) => values.map((value) => {
    $j('#effort').val(value);
    return Dravona.Validation.value('effort', rule);
  }), [rule, cases.map(([v]) => v)]);
  // a value passes when the whole of it is a number as the server reads it on saving: 3.9 is no
  // integer, no trailing text (4x) is read away, and a whole number takes no grouping (1,0); a
  // number may group its thousands by commas in threes (1,000), as the CSV import reads it
  const integer = [['', true], ['  ', true], ['10', true], ['11', false], ['1', true], ['0', false], ['3.9', false], ['x3', false], ['-2', false],
    ['+4', true], [' 4 ', true], ['4x', false], ['1,0', false]];
  assert.deepEqual(await run({ kind: 'whole', low: '1', high: '10' }, integer), integer.map((c) => c[1]));
  const float = [['1e3', true], ['.5', true], ['1000.01', false], ['abc', false], ['0.5', true], ['1,000', true], ['1,000.5', false], ['1,00', false], ['$999.50', true], ['12abc', false], ['5.', true], ['-1e-3', false]];
  assert.deepEqual(await run({ kind: 'number', low: 0.5, high: 1000, digits: -1, whole: -1, decimals: -1, single: false }, float), float.map((c) => c[1]));
  // a DECIMAL(5,2): at most three whole-number digits, without sign and leading zeros, and two decimals
  const decimal = [['123.456', false], ['-999', true], ['1234', false], ['0001', true], ['', true], ['.5', true],
    ['+999.9', true], ['abc', false], ['12345678901234567890', false], ['999e99', false]];
  assert.deepEqual(await run({ kind: 'number', low: -999.99, high: 999.99, digits: 5, whole: 3, decimals: 2, single: false }, decimal), decimal.map((c) => c[1]));

  // typing into the field runs its own check: one message however often it fails; a passing value clears it
  const marks = async (value) => {
    await page.fill('#effort', value);
    await page.press('#effort', 'Tab');
    return page.evaluate(() => [$j('.steps-effort .help-block.error').length, $j('.steps-effort').hasClass('has-error')]);
  };
  assert.deepEqual(await marks('11'), [1, true]);
  assert.deepEqual(await marks('12'), [1, true]);
  assert.deepEqual(await marks('4'), [0, false]);

  // the geolocation input counts as filled while the position is still to come on a new record
  const empty = await page.evaluate(() => {
    const e = Dravona.Validation._empty;
    const r = { done: e.checkbox('done'), geoInsert: e.text('location', true), geoUpdate: e.text('location', false) };
    $j('#done').prop('checked', true);
    r.after = e.checkbox('done');
    return r;
  });
  assert.deepEqual(empty, { done: true, geoInsert: true, geoUpdate: false, after: false });
  assert.deepEqual(page.errors, []);
  await page.close();

  // a radio lookup: empty until one of its choices is picked
  const orders = await openPage('/orders_view.php?addNew_x=1');
  await orders.waitForSelector('input[type=radio][name=ship_via]');
  assert.equal(await orders.evaluate(() => Dravona.Validation._empty.radio('ship_via')), true);
  await orders.check('input[type=radio][name=ship_via][value="2"]');
  assert.equal(await orders.evaluate(() => Dravona.Validation._empty.radio('ship_via')), false);
  assert.deepEqual(orders.errors, []);
  await orders.close();
});

test('a number message writes its limits as the field takes them, and typing a limit it shows passes the check', async () => {
  const page = await openPage('/steps_view.php?addNew_x=1');
  const rules = [
    { kind: 'whole', low: '-2147483648', high: '2147483647' },
    { kind: 'number', low: -99999999.99, high: 99999999.99, digits: -1, whole: -1, decimals: -1, single: false },
    { kind: 'number', low: 1000.5, high: 1234567.25, digits: -1, whole: -1, decimals: -1, single: false },
  ];
  const shown = [];
  for (const rule of rules) {
    const limits = await page.evaluate(async (rule) => {
      $j('#effort').val('99999999999999');
      Dravona.Validation.value('effort', rule);
      // the page formats numbers in the browser's locale as they appear: a number of its own,
      // added after the message, is formatted once the message's numbers would have been
      const probe = $j('<span class="locale-float" id="locale-probe">1234.5</span>').appendTo('body');
      await new Promise((resolve) => { const seen = new MutationObserver(() => { seen.disconnect(); resolve(); }); seen.observe(probe[0], { childList: true, characterData: true, subtree: true }); });
      const probeText = probe.text();
      probe.remove();
      return { probe: probeText, limits: $j('.steps-effort .help-block.error code').toArray().map((c) => c.textContent) };
    }, rule);
    assert.equal(limits.probe, '1,234.5', 'the page formats its numbers');
    shown.push(limits.limits);
    // each limit as shown is a value the field takes
    for (const limit of limits.limits)
      assert.equal(await page.evaluate(([rule, limit]) => { $j('#effort').val(limit); return Dravona.Validation.value('effort', rule, true); }, [rule, limit]), true, limit);
  }
  assert.deepEqual(shown, [['-2147483648', '2147483647'], ['-99999999.99', '99999999.99'], ['1000.5', '1234567.25']]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('detail view helpers: first focus, date clearing, browser checks off, lookup text, uniqueness of an existing record', async () => {
  const page = await openPage('/steps_view.php?SelectedID=1');
  const combos = [];
  page.on('request', (r) => { const url = new URL(r.url()); if (url.pathname === '/ajax_combo.php' && url.searchParams.get('t') === 'steps' && url.searchParams.get('id') !== 'P1') combos.push(url.search); });

  // the first focus: the control of the field (the year of a year-month-day date), nothing for no field
  const focused = await page.evaluate(() => [['steps', 'due'], ['steps', 'name'], ['steps', ''], ['steps', 'nothing']].map(([t, f]) => {
    document.activeElement.blur();
    Dravona.focusFormElement(t, f);
    return document.activeElement.id || document.activeElement.tagName;
  }));
  assert.deepEqual(focused, ['due', 'name', 'BODY', 'BODY']);

  // clearing a set date empties its three drop-downs and marks the form changed once
  await page.selectOption('#due', '2024');
  await page.selectOption('#due-mm', '4');
  await page.selectOption('#due-dd', '3');
  await page.evaluate(() => { window.formChanges = 0; $j('form').on('change', () => formChanges++); });
  await page.click('.fd-date-clearer[data-for=due]');
  await page.click('.fd-date-clearer[data-for=due]');
  assert.deepEqual(await page.evaluate(() => [$j('#due').val(), $j('#due-mm').val(), $j('#due-dd').val(), formChanges]), ['', '', '', 1]);
  // a click on anything but the save buttons switched the browser's own checks off
  assert.equal(await page.getAttribute('form[name=myform]', 'novalidate'), 'novalidate');

  // lookup text: the parent's caption from the server; wrong options say what is wrong
  const lookups = await page.evaluate(async () => {
    const call = (o) => Dravona.lookupText(o);
    const codes = [call(), call({ id: 0, table: 't', field: 'f', callback() {} }), call({ id: '5', field: 'f', callback() {} }),
      call({ id: '5', table: 't', callback() {} }), call({ id: '5', table: 't', field: 'f' }), call({ id: '5', table: 't', field: 'f', callback: 'x' })];
    // the options given are completed with the default of caching
    const options = { id: 'P2', table: 'steps', field: 'project', callback() {} };
    const sent = call(options);
    const answers = await Promise.all([{ id: 'P2' }, { id: 'none', cache: false }]
      .map((o) => new Promise((resolve) => call({ table: 'steps', field: 'project', ...o, callback: resolve }))));
    return { codes, answers, sent, cacheSet: options.cache };
  });
  assert.deepEqual(lookups.codes, ['options?', 'options.id?', 'options.table?', 'options.field?', 'options.callback?', 'options.callback!']);
  assert.deepEqual(lookups.answers[0], { id: 'P2', text: 'Beta' });
  assert.equal(lookups.answers[1].id, '');
  assert.deepEqual([lookups.sent, lookups.cacheSet], [true, true]);
  // a lookup asked not to be cached goes to the server with an address of its own
  await until(() => combos.some((q) => q.includes('id=none')), 'the lookup requests');
  const cachedRequests = combos.filter((q) => q.includes('id=P2'));
  assert.ok(cachedRequests.length > 0);
  assert.deepEqual(new Set(cachedRequests), new Set(['?id=P2&t=steps&f=project']));
  assert.match(combos.find((q) => q.includes('id=none')), /^\?id=none&t=steps&f=project&_=\d+$/);

  // uniqueness of the displayed record: its own value is no duplicate, but a copy of it would be
  const unique = await page.evaluate(() => [Dravona.checkUnique('steps', 'ref', true, false), Dravona.checkUnique('steps', 'ref', false, false)]);
  assert.deepEqual(unique, [true, false]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a detail view reached from the table view: the title link goes back as Back does', async () => {
  const page = await openPage('/steps_view.php');
  // a record link posts the table page's form with the record's key
  await Promise.all([page.waitForNavigation(), page.click('.table_view a.record-link[data-id="1"]')]);
  await page.waitForSelector('.detail_view .form-group:visible');
  assert.equal(new URL(page.url()).searchParams.has('SelectedID'), false);
  assert.equal(await page.inputValue('#name'), 'Plan');
  await Promise.all([page.waitForNavigation(), page.evaluate(() => $j('a.title-link').first().trigger('click'))]);
  assert.equal(await page.evaluate(() => $j('#deselect').length), 0, 'back in the table view');
  assert.ok(await page.isVisible('.table_view a.record-link[data-id="1"]'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a location captured on demand: granted fills the field, refused shows the error', async () => {
  await browser.context.grantPermissions(['geolocation'], { origin: app.server.url });
  await browser.context.setGeolocation(here);
  let page = await openPage('/shippers_view.php?addNew_x=1');
  await page.click('.capture-geolocation');
  await page.waitForFunction(() => $j('#depot').val() !== '');
  assert.equal(await page.inputValue('#depot'), hereLink);
  assert.equal(await page.evaluate(() => $j('.geolocation-error').hasClass('hidden')), true);
  assert.match(await page.getAttribute('.shippers-depot .googlemap-container iframe', 'src'), /&q=51\.5,-0\.125&/);
  assert.deepEqual(page.errors, []);
  await page.close();

  await browser.context.clearPermissions();
  page = await openPage('/shippers_view.php?addNew_x=1');
  await page.click('.capture-geolocation');
  await page.waitForFunction(() => !$j('.geolocation-error').hasClass('hidden'));
  assert.deepEqual(await page.evaluate(() => [$j('#depot').val(), $j('.shippers-depot').hasClass('has-error'), $j('.capture-geolocation').prop('disabled')]), ['', true, false]);
  await page.close();
});

test('calculated fields of a detail view: the record\'s own values, a child table without calculations left alone, a retry after a failure', async () => {
  rows("UPDATE projects SET step_count = 99, latest_step = 'stale' WHERE code = 'P2'");
  const asked = [];
  let fail = true;
  const page = await (await clockContext()).newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('request', (r) => {
    if (new URL(r.url()).pathname !== '/ajax-update-calculated-fields.php') return;
    const form = new URLSearchParams(r.postData());
    asked.push(`${form.get('table')}:${form.getAll('id[]').join(',')}`);
  });
  // every request for calculated fields that the page has sent has been answered, and seen here
  const allAnswered = async () => {
    await until(() => page.evaluate(() => __probe.running === 0 && $j.active === 0), 'the answers');
    const sent = await page.evaluate(() => __probe.requests.filter(([, address]) => /ajax-update-calculated-fields\.php/.test(address)).length);
    await until(() => asked.length === sent, `the ${sent} requests sent`);
  };
  await page.clock.install();
  // The real application answers these requests; to see the retry after a failure, the first
  // answers are replaced by an error.
  await page.route('**/ajax-update-calculated-fields.php', (route) => (fail ? route.fulfill({ status: 503, body: 'busy' }) : route.continue()));
  await page.goto(`${app.server.url}/projects_view.php?SelectedID=P2`);
  await until(() => asked.includes('projects:P2') && asked.some((a) => a.startsWith('steps:')) && asked.some((a) => a.startsWith('tasks:')), 'the first requests');
  assert.equal(await page.textContent('#step_count'), '99');
  // the failed answers have been handled, so the page has planned its retries before the clock runs
  await until(() => page.evaluate(() => $j.active === 0), 'the failed answers');

  fail = false;
  const before = asked.length;
  await page.clock.runFor(20000);
  await until(async () => (await page.textContent('#step_count')) === one("SELECT COUNT(*) FROM steps WHERE project = 'P2'"), 'the retried values');
  assert.equal(await page.textContent('#latest_step'), one("SELECT name FROM steps WHERE project = 'P2' ORDER BY id DESC LIMIT 1"));
  assert.deepEqual(rows("SELECT step_count, latest_step FROM projects WHERE code = 'P2'")[0], [await page.textContent('#step_count'), await page.textContent('#latest_step')]);
  await until(async () => page.evaluate(() => Dravona.calculatedFields._tablesWithoutCalculations.includes('tasks')), 'the answer for tasks');
  assert.ok(asked.length > before);

  // later refreshes leave out the table without calculations
  await allAnswered();
  const later = asked.length;
  await page.evaluate(() => Dravona.calculatedFields.init());
  await until(() => asked.length > later, 'the refresh');
  await allAnswered();
  assert.deepEqual(asked.slice(later).filter((a) => a.startsWith('tasks:')), []);
  assert.ok(asked.slice(later).includes('projects:P2'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

// ---- saved filters --------------------------------------------------------------------------------

const savedFilters = () => rows("SELECT title, link FROM dravona_saved_filters WHERE username = 'admin' ORDER BY title");
const menuEntries = async (page) => {
  await page.click('.filter-links .select2-choice');
  const entries = await page.evaluate(() => $j('.select2-result-label').map(function () {
    const a = $j(this).find('a');
    return [[a.text().trim(), a.attr('href') ?? null]];
  }).get());
  await page.keyboard.press('Escape');
  return entries;
};

test('saving a filter shows the banner and the menu entry; deleting it removes both', async () => {
  const filter = 'FilterAnd%5B1%5D=and&FilterField%5B1%5D=3&FilterOperator%5B1%5D=like&FilterValue%5B1%5D=a';
  const page = await openPage(`/steps_view.php?${filter}&SaveFilter_x=1`);
  assert.equal(await page.isVisible('.filter-links'), false, 'no saved filters: no menu');
  const link = await page.getAttribute('#save-filter-link', 'href');
  assert.equal(link, `${app.server.url}/steps_view.php?SortField=&SortDirection=&${filter}`);

  const title = 'Tasks with "a" & <more>';
  await page.fill('#save-filter-title', '   ');
  assert.equal(await page.isDisabled('#save-filter-btn'), true);
  await page.fill('#save-filter-title', title);
  await Promise.all([page.waitForURL(/filterLinkTitle=/), page.click('#save-filter-btn')]);
  assert.equal(new URL(page.url()).searchParams.get('filterLinkTitle'), title);
  // the server keeps the title without its markup
  const stored = 'Tasks with "a" & ';
  assert.deepEqual(savedFilters(), [[stored.trim(), link]]);

  await page.waitForSelector('.filter-links:not(.hidden)');
  assert.deepEqual(await page.evaluate(() => $j('.applied-saved-filter').map(function () { return $j(this).text().trim(); }).get()),
    [`${stored.trim()}  Show All Delete saved filter`]);
  assert.equal(await page.evaluate(() => $j('.applied-saved-filter').next().hasClass('page-header')), true);
  assert.deepEqual(await menuEntries(page), [[stored.trim(), `${link}&filterLinkTitle=${encodeURIComponent(stored.trim())}`]]);
  await page.click('.filter-links .select2-choice');
  assert.match(await page.evaluate(() => $j('.select2-result-label img').attr('src')), /\/contact-new\.png$/);
  await page.keyboard.press('Escape');
  // the filter is applied: only the steps with an "a" in their name
  const shownIds = () => page.evaluate(() => $j('.table_view tbody tr[data-id]').map(function () { return $j(this).attr('data-id'); }).get().sort());
  const filtered = rows("SELECT id FROM steps WHERE name LIKE '%a%'").map((r) => r[0]).sort();
  assert.ok(filtered.length > 0 && filtered.length < stepCount());
  assert.deepEqual(await shownIds(), filtered);

  // the banner's reset shows every step again, without the banner
  await Promise.all([page.waitForNavigation(), page.click('.applied-saved-filter .btn:not(.pull-right)')]);
  assert.equal((await shownIds()).length, stepCount());
  assert.equal(await page.evaluate(() => $j('.applied-saved-filter').length), 0);

  // the banner names the title of the address; deleting by it asks first
  const dialogs = [];
  page.on('dialog', (d) => { dialogs.push(d.message()); d.accept(); });
  await page.goto(`${link}&filterLinkTitle=${encodeURIComponent(stored.trim())}`);
  await page.waitForSelector('.filter-links:not(.hidden)');
  await page.click('.applied-saved-filter .btn.pull-right');
  await page.waitForFunction(() => $j('.applied-saved-filter').text().includes('deleted'));
  assert.deepEqual(dialogs, [`Are you sure you want to delete this saved filter? "${stored.trim()}"?`]);
  assert.deepEqual(savedFilters(), []);
  assert.equal(await page.isVisible('.filter-links'), false, 'the last filter gone: no menu');
  assert.equal(new URL(page.url()).searchParams.has('filterLinkTitle'), false);
  await page.waitForSelector('.applied-saved-filter', { state: 'detached' });
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a saved filter the server refuses says why, in the page\'s words', async () => {
  const page = await openPage('/steps_view.php?SaveFilter_x=1');
  // counted in characters: 151 of them, most beyond ASCII
  await page.fill('#save-filter-title', `Ä${'é'.repeat(150)}`);
  const answer = page.waitForResponse((r) => r.url().endsWith('/ajax-saved-filters.php') && r.request().method() === 'POST');
  await page.click('#save-filter-btn');
  assert.equal((await answer).status(), 400);
  await page.waitForSelector('.modal-body.alert-danger');
  assert.equal((await page.textContent('.modal-body.alert-danger')).replace(/×\s*$/, '').trim(),
    'Error saving filter: Filter title is too long (maximum 150 characters)');
  assert.deepEqual(savedFilters(), []);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a saved filter\'s link is followed only when it is an address of the application', async () => {
  // the endpoint keeps whatever link it is given; the menu must not follow the foreign ones
  const token = /name="csrf_token" value="([^"]+)"/.exec((await app.http.get('/steps_view.php')).text)[1];
  const links = {
    script: 'javascript:window.ran=1', away: 'https://elsewhere.invalid/steps_view.php', data: 'data:text/html,x',
    home: `${app.server.url}/steps_view.php?SortField=3`, relative: 'steps_view.php?SortField=4',
  };
  for (const [title, link] of Object.entries(links)) {
    const r = await app.http.post('/ajax-saved-filters.php', { csrf_token: token, title, link });
    assert.equal(r.status, 200, r.text);
  }
  // a title of nothing but markup and blanks shows no banner
  const page = await openPage('/steps_view.php?filterLinkTitle=%3Cb%3E%3C%2Fb%3E%20');
  await page.waitForSelector('.filter-links:not(.hidden)');
  assert.equal(await page.evaluate(() => $j('.applied-saved-filter').length), 0);
  const entries = Object.fromEntries(await menuEntries(page));
  assert.deepEqual(entries, {
    script: null, away: null, data: null,
    home: `${links.home}&filterLinkTitle=home`, relative: `${links.relative}&filterLinkTitle=relative`,
  });
  await page.click('.filter-links .select2-choice');
  await page.click('.select2-result-label:has-text("script")');
  await settled(page);
  assert.deepEqual(await submittedForms(page), []);
  assert.equal(await page.evaluate(() => window.ran), undefined);
  assert.equal(new URL(page.url()).pathname, '/steps_view.php');
  await page.click('.filter-links .select2-choice');
  await Promise.all([page.waitForURL(/filterLinkTitle=relative/), page.click('.select2-result-label:has-text("relative")')]);
  assert.equal(new URL(page.url()).searchParams.get('SortField'), '4');
  assert.deepEqual(page.errors, []);
  await page.close();
  rows("DELETE FROM dravona_saved_filters");
});

test('one click on Save right after typing into the unique reference saves a unique one and points out a duplicate', async () => {
  // Leaving the reference for the button starts its uniqueness check, which keeps the buttons
  // disabled while it runs: the click that left the field still counts.
  await browser.context.grantPermissions(['geolocation'], { origin: app.server.url });
  await browser.context.setGeolocation(here);
  const cases = [
    // [reference typed, saved]
    ['R-1', false],
    ['R-77', true],
  ];
  for (const [ref, saved] of cases) {
    const before = stepCount();
    const page = await openPage('/steps_view.php?addNew_x=1&filterer_project=P2');
    await page.fill('#name', `Check ${ref}`);
    await page.press('#name', 'Tab');
    await settled(page);
    await page.fill('#ref', ref);
    if (saved) {
      await Promise.all([page.waitForURL(/record-added-ok=/), page.click('#insert')]);
      assert.equal(stepCount(), before + 1, ref);
      assert.deepEqual(rows(`SELECT name FROM steps WHERE ref = '${ref}'`), [[`Check ${ref}`]]);
    } else {
      await page.click('#insert');
      // the note says why, and the field waits for a new value
      await page.waitForFunction(() => $j('#ref-uniqueness-note').is(':visible') && document.activeElement.id === 'ref');
      await settled(page);
      assert.deepEqual(page.posts, [], ref);
      assert.equal(stepCount(), before, ref);
    }
    assert.deepEqual(page.errors, [], ref);
    await page.close();
  }
  rows("DELETE FROM steps WHERE ref = 'R-77'");
});

test('a duplicate found while the person types in the next field: the note shows, and what they type stays in that field', async () => {
  const page = await openPage('/steps_view.php?addNew_x=1&filterer_project=P2');
  // the answer of the uniqueness check comes once the person is typing in the next field
  let release, asked;
  const answered = new Promise((resolve) => { release = resolve; });
  const checked = new Promise((resolve) => { asked = resolve; });
  await page.route('**/ajax_check_unique.php*', async (route) => {
    const answer = await route.fetch();
    asked();
    await answered;
    await route.fulfill({ response: answer });
  });
  try {
    await page.fill('#ref', 'R-1');
    await page.press('#ref', 'Tab');
    await checked;
    await page.focus('#name');
    await page.keyboard.type('Next ');
    release();
    await page.waitForFunction(() => $j('#ref-uniqueness-note').is(':visible'));
    await page.keyboard.type('field');
    assert.deepEqual(await page.evaluate(() => [$j('#ref').val(), $j('#name').val(), document.activeElement.id]),
      ['R-1', 'Next field', 'name']);
    assert.deepEqual(page.errors, []);
  } finally {
    release();
    await page.unroute('**/ajax_check_unique.php*');
    await page.close();
  }
});

// The projects' table view with its child counts settled, and how to read a project's count on the
// page and in the database.
async function openCountsPage() {
  const page = await openPage('/projects_view.php', { clock: true });
  const dbCount = (code) => one(`SELECT COUNT(*) FROM steps WHERE project = '${code}'`);
  const shownCount = (code) => page.evaluate((c) => $j('td.child-records-info').filter(function () { return $j(this).attr('data-id') === c; }).find('.children-count').text(), code);
  await until(async () => await shownCount('P3') === dbCount('P3'), 'the counts on opening');
  await settled(page);
  // From here on the page's time moves only as the test runs the clock: no polling cycle of the
  // page's own starts between the test's steps (on a slow machine ten seconds pass between them).
  // The clock is the browser context's: the test resumes it when it ends.
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
  return { page, dbCount, shownCount };
}

// Holds the answer to the page's next count request: `sent` resolves once the server has answered
// it, and the page gets the answer on `release()`. Later requests go through.
async function holdFirstCountAnswer(page) {
  let release, asked;
  const released = new Promise((resolve) => { release = resolve; });
  const sent = new Promise((resolve) => { asked = resolve; });
  let held = false;
  await page.route('**/parent-children.php', async (route) => {
    if (held) return route.continue();
    held = true;
    const answer = await route.fetch();
    asked();
    await released;
    await route.fulfill({ response: answer });
  });
  return { sent, release };
}

test('a click on the count refresh while a cycle of the counts runs is not lost: the counts follow the change it was clicked for', async () => {
  const { page, dbCount, shownCount } = await openCountsPage();

  // the polling's next cycle counts, and its answer comes late: after the step was added and the
  // refresh clicked (on the button the running cycle keeps disabled, as a person clicks it)
  const { sent, release } = await holdFirstCountAnswer(page);
  await page.clock.runFor(60000);
  await sent;
  await page.waitForFunction(() => $j('.update-children-count').first().prop('disabled'));
  rows("INSERT INTO steps (project, name, location) VALUES ('P3', 'Late', 'x')");
  await page.click('.update-children-count >> nth=0', { force: true });
  release();
  try {
    await until(async () => await shownCount('P3') === dbCount('P3'), 'the counts after the refresh');
    assert.equal(await shownCount('P3'), dbCount('P3'));
    assert.deepEqual(page.errors, []);
  } finally {
    await page.clock.resume();
    await page.unroute('**/parent-children.php');
    rows("DELETE FROM steps WHERE project = 'P3' AND name = 'Late'");
    await page.close();
  }
});

test('count cycles that overlap: an older cycle\'s answer that comes after a newer one\'s leaves the newer count shown', async () => {
  const { page, dbCount, shownCount } = await openCountsPage();
  const counted = dbCount('P3');

  // the refresh's cycle counts, and its answer comes late: after a step was added and the polling's
  // next cycle, which runs meanwhile, has counted it and shown its count
  const { sent, release } = await holdFirstCountAnswer(page);
  try {
    await page.click('.update-children-count >> nth=0');
    await sent;
    rows("INSERT INTO steps (project, name, location) VALUES ('P3', 'Overtaken', 'x')");
    assert.notEqual(dbCount('P3'), counted);
    await page.clock.runFor(60000);
    await until(async () => await shownCount('P3') === dbCount('P3'), 'the polling cycle\'s count');

    release();
    await page.waitForFunction(() => Dravona._childrenCountCycles === 0);
    assert.equal(await shownCount('P3'), dbCount('P3'), 'the older answer is left out');
    assert.deepEqual(page.errors, []);
  } finally {
    release();
    await page.clock.resume();
    await page.unroute('**/parent-children.php');
    rows("DELETE FROM steps WHERE project = 'P3' AND name = 'Overtaken'");
    await page.close();
  }
});
