// The client scripts that the installation supplies itself, driven in headless Chromium: the
// rich-text editor behind the nicEditor interface, the date drop-down calendar, the AJAX queue,
// the admin tooltips and the keyboard-shortcut map.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { waitLimitMs } from './support/limits.mjs';
import { probeScript, settled } from './support/page-probe.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const files = path.join(root, 'installation/files');
const res = (p) => path.join(files, p);
const origin = 'http://resources.invalid';

let browser;
before(async () => {
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu'] });
});
after(async () => { await browser?.close(); });

// A page served from a fake origin (no network: every request is answered here).
async function pageWith(body, routes = {}) {
  const page = await browser.newPage();
  page.setDefaultTimeout(waitLimitMs);
  await page.addInitScript(probeScript);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.route(`${origin}/**`, async (route) => {
    const url = new URL(route.request().url());
    if (routes[url.pathname]) return routes[url.pathname](route);
    if (url.pathname === '/page.html')
      return route.fulfill({ contentType: 'text/html', body: `<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>${body}</body></html>` });
    return route.fulfill({ status: 404, body: '' });
  });
  await page.goto(`${origin}/page.html`);
  page.errors = errors;
  return page;
}

test('rich-text editor: the nicEditor interface the forms call', async () => {
  const page = await pageWith(`
    <form id="f" onsubmit="return false;"><div class="form-group t-notes"><div class="col-lg-9 has-nicedit">
      <textarea id="notes" name="notes" rows="5">&lt;b&gt;bold&lt;/b&gt; &lt;img src="x" onerror="window.pwned=1"&gt;&lt;script&gt;window.pwned=2&lt;/script&gt;&lt;a href="javascript:alert(1)"&gt;l&lt;/a&gt;</textarea>
    </div></div></form>`);
  await page.addScriptTag({ path: res('nicEdit.js') });
  const r = await page.evaluate(() => {
    const ready = typeof bkLib !== 'undefined';
    new nicEditor({ fullPanel: true }).panelInstance('notes');
    const inst = nicEditors.findEditor('notes');
    const main = document.querySelector('.t-notes .nicEdit-main');
    return {
      ready,
      editors: nicEditors.editors.length,
      instances: nicEditors.editors[0].nicInstances.length,
      sameInstance: nicEditors.editors[0].instanceById('notes') === inst,
      editable: main && main.getAttribute('contenteditable'),
      textareaHidden: getComputedStyle(document.getElementById('notes')).display === 'none',
      content: inst.getContent(),
      buttons: document.querySelectorAll('.nicEdit-panel button').length,
      selects: document.querySelectorAll('.nicEdit-panel select.nicEdit-selectTxt').length,
    };
  });
  assert.equal(r.ready, true, 'bkLib is defined once the script is loaded');
  assert.equal(r.editors, 1);
  assert.equal(r.instances, 1);
  assert.equal(r.sameInstance, true);
  assert.equal(r.editable, 'true', 'the editing area sits in the field\'s form group');
  assert.equal(r.textareaHidden, true);
  assert.match(r.content, /<b>bold<\/b>/);
  assert.doesNotMatch(r.content, /onerror|<script|javascript:/i, 'stored markup is made inert');
  assert.ok(r.buttons >= 15 && r.selects === 3, 'the full panel');

  // The page is not scripted by the stored markup (a broken picture's handler would have run once
  // the page has settled).
  await settled(page);
  assert.equal(await page.evaluate(() => window.pwned), undefined);

  // setContent / saveContent, and the submit hook, carry the HTML into the text area.
  const saved = await page.evaluate(() => {
    const inst = nicEditors.findEditor('notes');
    inst.setContent('<p>first</p>');
    inst.saveContent();
    const afterSave = document.getElementById('notes').value;
    inst.getElm().innerHTML = '<p>typed</p>';
    document.getElementById('f').dispatchEvent(new Event('submit', { cancelable: true }));
    return { afterSave, afterSubmit: document.getElementById('notes').value };
  });
  assert.equal(saved.afterSave, '<p>first</p>');
  assert.equal(saved.afterSubmit, '<p>typed</p>');

  // A background colour is written as the inline rgb style the server turns into a class.
  await page.click('.nicEdit-main');
  await page.keyboard.press('Control+A');
  await page.click('.nicEdit-button-bgcolor');
  await page.click('.nicEdit-palette button[title="rgb(255,0,0)"]');
  const html = await page.evaluate(() => nicEditors.findEditor('notes').getContent());
  assert.match(html, / style="background-color: rgb\(255, 0, 0\);"/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('date picker: a calendar for the three date drop-downs', async () => {
  const opts = (from, to) => '<option value=""></option>' + Array.from({ length: to - from + 1 }, (_, i) => `<option value="${from + i}">${from + i}</option>`).join('');
  const page = await pageWith(`<div class="detail_view">
      <select id="due-mm">${opts(1, 12)}</select><select id="due-dd">${opts(1, 31)}</select><select id="due">${opts(2020, 2030)}</select>
    </div>`);
  await page.addStyleTag({ path: res('resources/datepicker/css/datepicker.css') });
  await page.addScriptTag({ path: res('resources/datepicker/js/datepicker.packed.js') });
  await page.evaluate(() => {
    window.changes = [];
    for (const id of ['due', 'due-mm', 'due-dd']) document.getElementById(id).addEventListener('change', () => changes.push(id));
    const y = document.getElementById('due'); y.value = '2024'; document.getElementById('due-mm').value = '2';
    document.getElementById('due-dd').value = '10';
  });
  await page.click('.date-picker-control[data-for="due"]');
  assert.equal(await page.isVisible('div.datePicker'), true);
  assert.equal(await page.textContent('div.datePicker .date-picker-title'), 'February 2024');
  assert.equal(await page.locator('div.datePicker td button[data-day]').count(), 29, 'a leap February');
  assert.equal(await page.textContent('div.datePicker .date-picker-selected-date'), '10');
  assert.ok(await page.locator('div.datePicker td.date-picker-highlight').count() >= 8, 'weekends are marked');
  await page.click('div.datePicker .next-but');
  await page.click('div.datePicker td button[data-day="15"]');
  const chosen = await page.evaluate(() => ({
    y: document.getElementById('due').value, m: document.getElementById('due-mm').value,
    d: document.getElementById('due-dd').value, changes: window.changes.sort(),
    open: !!document.querySelector('div.datePicker'),
  }));
  assert.deepEqual(chosen, { y: '2024', m: '3', d: '15', changes: ['due', 'due-dd', 'due-mm'], open: false });

  // Markup added later gets its button too; years the drop-down lacks cannot be reached.
  await page.evaluate(() => document.body.insertAdjacentHTML('beforeend',
    '<select id="x-mm"><option value="12">12</option></select><select id="x-dd"><option value="31">31</option></select><select id="x"><option value="2030">2030</option></select>'));
  await page.waitForSelector('.date-picker-control[data-for="x"]');
  await page.evaluate(() => { document.getElementById('x-mm').value = '12'; document.getElementById('x-dd').value = '31'; });
  await page.click('.date-picker-control[data-for="x"]');
  assert.equal(await page.isDisabled('div.datePicker .next-but'), true);
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('div.datePicker').count(), 0);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('AJAX queue: requests run one at a time, in order, and a waiting one can be aborted', async () => {
  let running = 0, most = 0;
  const served = [];
  const slow = async (route) => {
    running++; most = Math.max(most, running);
    served.push(new URL(route.request().url()).searchParams.get('n'));
    await new Promise((r) => setTimeout(r, 60));
    running--;
    await route.fulfill({ contentType: 'text/plain', body: 'ok' + served[served.length - 1] });
  };
  const page = await pageWith('', { '/slow': slow });
  const jquery = (await import('node:fs')).readdirSync(res('resources/jquery/js')).filter((f) => /^jquery-[\d.]+\.min\.js$/.test(f)).sort().pop();
  await page.addScriptTag({ path: res('resources/jquery/js/' + jquery) });
  await page.addScriptTag({ path: res('resources/jquery/js/jquery.ajax.min.js') });
  const r = await page.evaluate(async () => {
    const got = [];
    const reqs = [1, 2, 3, 4].map((n) => $.ajax({ url: '/slow', data: { n } }).done((t) => got.push(t)));
    const aborted = await new Promise((resolve) => { reqs[3].fail((x, status) => resolve(status)); reqs[3].abort(); });
    await Promise.allSettled(reqs.slice(0, 3).map((p) => new Promise((ok) => p.always(ok))));
    const viaGet = await $.get('/slow', { n: 5 });
    return { got, aborted, viaGet };
  });
  assert.deepEqual(r.got, ['ok1', 'ok2', 'ok3']);
  assert.equal(r.aborted, 'abort');
  assert.equal(r.viaGet, 'ok5');
  assert.deepEqual(served, ['1', '2', '3', '5'], 'the aborted request never reached the server');
  assert.equal(most, 1);
  await page.close();
});

test('admin tooltips and the shortcut key map', async () => {
  const page = await pageWith('<div id="TipLayer" style="visibility:hidden;position:absolute;z-index:1000;top:-100"></div><span id="target">x</span>');
  await page.addScriptTag({ path: res('toolTips.js') });
  await page.addScriptTag({ content: 'var spacer="&nbsp; "; var aTip=["", spacer+"Members may add records."]; toolTipStyle=["white","#00008B","#000099","#E6E6FA","","images/helpBg.gif","","","","\\"Trebuchet MS\\", sans-serif","","","","3",400,"",1,2,10,10,51,1,0,"",""]; applyCssFilter();' });
  await page.hover('#target');
  await page.evaluate(() => stm(aTip, toolTipStyle));
  assert.equal(await page.isVisible('#TipLayer'), true);
  assert.match(await page.textContent('#TipLayer'), /Members may add records\./);
  await page.evaluate(() => htm());
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('TipLayer')).visibility), 'hidden');

  await page.addScriptTag({ path: res('shortcuts.js') });
  const map = await page.evaluate(() => Object.entries(Dravona.shortcutKeyMap).map(([k, v]) => ({
    k, trigger: v.trigger, css: typeof v.css, handler: typeof v.handler, purpose: v.purpose === null ? null : typeof v.purpose,
  })));
  assert.ok(map.length >= 5);
  assert.ok(map.some((e) => e.k === 'F1' && e.trigger), 'F1 opens the shortcuts window even while they are off');
  for (const e of map) {
    assert.ok([false, 'focus', 'click', 'function'].includes(e.trigger), e.k);
    if (e.trigger === 'function') assert.equal(e.handler, 'function', e.k);
    if (e.trigger === 'focus' || e.trigger === 'click') assert.equal(e.css, 'string', e.k);
    assert.ok(e.purpose === null || e.purpose === 'string', e.k);
    // bound keys name their modifiers in the order the hotkeys plug-in builds them
    if (e.trigger) assert.match(e.k.toLowerCase(), /^(alt\+)?(ctrl\+)?(shift\+)?[^+]+$/, e.k);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The libraries in the order the page header loads them work together: each plug-in registers
// itself on the one jQuery, and the widgets the forms use can be built.
test('client libraries load together in the page header\'s order', async () => {
  const fs = await import('node:fs');
  const jquery = fs.readdirSync(res('resources/jquery/js')).filter((f) => /^jquery[-0-9.]*\.min\.js$/i.test(f)).sort().reverse()[0];
  const page = await pageWith(`<div class="container">
      <select id="list"><option value="1">One</option><option value="2">Two</option></select>
      <input id="t" type="text"><input id="dt" type="text"><p id="text">find the needle here</p></div>`);
  const serve = (p) => page.route(`${origin}/${p}`, (route) => route.fulfill({ path: res(p) }));
  for (const p of ['resources/initializr/fonts/glyphicons-halflings-regular.woff2', 'resources/select2/select2.png'])
    await serve(p);
  for (const css of ['resources/initializr/css/bootstrap.css', 'resources/select2/select2.css',
    'resources/timepicker/bootstrap-timepicker.min.css', 'resources/datepicker/css/datepicker.css',
    'resources/bootstrap-datetimepicker/bootstrap-datetimepicker.css'])
    await page.addStyleTag({ path: res(css) });
  for (const js of ['resources/jquery/js/' + jquery]) await page.addScriptTag({ path: res(js) });
  await page.addScriptTag({ content: 'var $j = jQuery.noConflict();' });
  for (const js of ['resources/moment/moment-with-locales.min.js', 'resources/jquery/js/jquery.mark.min.js',
    'resources/initializr/js/vendor/bootstrap.min.js', 'resources/select2/select2.min.js',
    'resources/timepicker/bootstrap-timepicker.min.js', 'resources/datepicker/js/datepicker.packed.js',
    'resources/bootstrap-datetimepicker/bootstrap-datetimepicker.min.js', 'resources/hotkeys/jquery.hotkeys.min.js',
    'nicEdit.js'])
    await page.addScriptTag({ path: res(js) });
  const r = await page.evaluate(() => {
    $j('#list').select2({ width: '200px' });
    $j('#t').timepicker({ showMeridian: false });
    $j('#dt').datetimepicker({ format: 'YYYY-MM-DD HH:mm' });
    $j('#text').mark('needle');
    let pressed = 0;
    $j.hotkeys.options.filterTextInputs = false;
    $j(document).bind('keydown', 'alt+ctrl+k', () => { pressed++; });
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'k', keyCode: 75, which: 75, altKey: true, ctrlKey: true, bubbles: true }));
    return {
      modal: typeof $j.fn.modal, select2: $j('.select2-container').length, timepicker: !!$j('#t').data('timepicker'),
      datetimepicker: !!$j('#dt').data('DateTimePicker'), marked: $j('#text mark').text(),
      locales: moment.locales().length, pressed, nic: typeof nicEditors.findEditor,
    };
  });
  assert.equal(r.modal, 'function');
  assert.equal(r.select2, 1);
  assert.equal(r.timepicker, true);
  assert.equal(r.datetimepicker, true);
  assert.equal(r.marked, 'needle');
  assert.ok(r.locales > 50, 'moment comes with its locales');
  assert.equal(r.pressed, 1);
  assert.equal(r.nic, 'function');
  assert.deepEqual(page.errors, []);
  await page.close();
});
