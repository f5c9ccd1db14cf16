// The generated client script library common.js, driven in headless Chromium on a static page with
// jQuery, Bootstrap and moment: password and e-mail checks, per-table validation, modal windows, the
// start-up block, the request cache, local storage and the small utilities.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { generateApp } from './support/app.mjs';
import { openClientPage, origin } from './support/client-page.mjs';
import { intervalsRanAgain, settled } from './support/page-probe.mjs';

let browser, app, commonJs;
before(async () => {
  app = await generateApp('client-app');
  commonJs = fs.readFileSync(path.join(app.dir, 'common.js'), 'utf8');
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu'] });
});
after(async () => { await browser?.close(); app?.remove(); });

// A stand-in page of the fake origin that loads common.js.
const pageWith = (body, options = {}) => openClientPage(browser, commonJs, body, options);

test('common.js passes node --check and loads without errors, also without translations', async () => {
  const file = path.join(app.dir, 'common.js');
  execFileSync('node', ['--check', file]);
  assert.ok(commonJs.startsWith('var Dravona = Dravona || {};\r\n\r\nDravona.version = '));
  const page = await pageWith('<p>setup</p>', { pagePath: '/setup.php', translate: false });
  const r = await page.evaluate(() => ({
    fns: [typeof passwordStrength, typeof validateEmail, typeof modal_window, typeof $j.fn.dravonaModal, typeof orders_validateData],
  }));
  await settled(page);
  assert.deepEqual(r.fns, ['function', 'function', 'function', 'function', 'function']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('passwordStrength and validateEmail', async () => {
  const page = await pageWith('');
  const passwords = [
    ['', '', 'weak'], ['aB1!', '', 'weak'], ['abcdefgh', '', 'weak'], ['abcdefg1', '', 'weak'],
    ['abcdefg!', '', 'good'], ['abcdEfgh', '', 'good'], ['abcdEfg1', '', 'good'], ['abcdEfg!', '', 'strong'],
    ['abcdefghijkl', '', 'weak'], ['abcdefghijk1', '', 'good'], ['abcdefghiJk1', '', 'strong'], ['abcdefghiJk1!', '', 'strong'],
    ['aaacdefghij1', '', 'weak'], ['PassWord', '', 'weak'], ['Xpassword1!', '', 'strong'],
    ['JohnSmith12!', 'johnsmith', 'good'], ['JohnSmith12!', '', 'strong'],
  ];
  const emails = [
    ['john@example.com', true], ['john@example', false], ['john@example.c', false], ['john@example.123', false],
    ['.john@example.com', false], ['john.@example.com', false], ['jo..hn@example.com', false], ['jo hn@example.com', false],
    ['john@[999.999.999.999]', true], ['"john smith"@example.com', true], ['john@-example.com', true],
    ['jöhn@example.com', true], ['john@exämple.com', false], ['', false],
  ];
  const r = await page.evaluate(([p, e]) => ({
    p: p.map(([pw, user]) => passwordStrength(pw, user)),
    e: e.map(([m]) => validateEmail(m)),
    common: getCommonPasswords(),
    undef: passwordStrength('abcdEfg!'),
  }), [passwords, emails]);
  assert.deepEqual(r.p, passwords.map((c) => c[2]));
  assert.deepEqual(r.e, emails.map((c) => c[1]));
  assert.equal(r.common.length, 30);
  for (const c of r.common) assert.match(c, /^[a-z0-9]{5,10}$/);
  assert.equal(r.undef, 'strong');
  await page.close();
});

test('per-table validation: required fields, then ranges', async () => {
  const page = await pageWith('<form><input id="customer"><input id="qty"></form>');
  const cases = [
    { customer: '', qty: '5', result: false, calls: ['req:text|customer|Customer\'s "name" </script>|true'] },
    { customer: 'Ann', qty: '50', result: false, calls: ['req:text|customer|Customer\'s "name" </script>|true', 'val:customer|text|100', 'val:qty|whole|1..10'] },
    { customer: 'Ann', qty: '5', result: true, calls: ['req:text|customer|Customer\'s "name" </script>|true', 'val:customer|text|100', 'val:qty|whole|1..10'] },
  ];
  for (const c of cases) {
    const r = await page.evaluate(({ customer, qty }) => {
      const calls = [];
      $j('#customer').val(customer); $j('#qty').val(qty);
      $j('body').append('<div class="has-error"><span class="help-block error">old</span></div>');
      Dravona.Validation = {
        // a new record: every field is checked
        untouched: () => false,
        fieldRequired: (type, name, caption, insertMode) => { calls.push(`req:${type}|${name}|${caption}|${insertMode}`); return $j('#' + name).val() !== ''; },
        // one rule a field: its kind and limits, as the page's value check takes them
        value: (name, rule) => {
          if (rule.kind === 'text') { calls.push(`val:${name}|text|${rule.chars}`); return true; }
          calls.push(`val:${name}|${rule.kind}|${rule.low}..${rule.high}`);
          const v = Number($j('#' + name).val());
          return v >= Number(rule.low) && v <= Number(rule.high);
        },
      };
      const result = orders_validateData(true);
      return { result, calls, marks: $j('.has-error, .help-block.error').length };
    }, c);
    assert.equal(r.result, c.result);
    assert.deepEqual(r.calls, c.calls);
    assert.equal(r.marks, 0);
  }
  await page.close();
});

test('modal_window opens, runs its buttons and closes', async () => {
  const page = await pageWith('<div id="taken">old element</div>');
  const id = await page.evaluate(() => {
    window.events = [];
    return modal_window({
      id: 'taken', message: '<p class="msg">Hello</p>', title: 'T', noAnimation: true,
      close: () => events.push('close'),
      beforeClose: () => { events.push('beforeClose'); return window.keepOpen ? false : undefined; },
      footer: [{ label: 'Go', bs_class: 'danger', click: () => events.push('click') }, { label: 42 }, { label: 'Stay', causes_closing: false }],
    });
  });
  assert.equal(id, 'taken');
  await page.waitForSelector('#taken.modal .msg', { state: 'visible' });
  const shape = await page.evaluate(() => ({
    old: $j('div#taken:not(.modal)').length,
    buttons: $j('#taken .modal-footer button').map(function () { return this.id.replace(/[A-Za-z0-9]{10}$/, '*') + ' ' + this.className; }).get(),
  }));
  assert.equal(shape.old, 0);
  assert.deepEqual(shape.buttons, ['taken_footer_button_* btn btn-danger', 'taken_footer_button_* btn btn-default']);

  await page.click('#taken .modal-footer button:nth-child(2)');
  await settled(page);
  assert.equal(await page.isVisible('#taken'), true);
  await page.evaluate(() => { window.keepOpen = true; });
  await page.click('#taken .modal-footer .btn-danger');
  // the question to the callback was asked; a closing it did not stop would have ended by the time the page settles
  await page.waitForFunction(() => events.includes('beforeClose'));
  await settled(page);
  assert.equal(await page.isVisible('#taken'), true);
  await page.evaluate(() => { window.keepOpen = false; });
  await page.click('#taken .modal-footer .btn-danger');
  await page.waitForSelector('#taken', { state: 'hidden' });
  assert.deepEqual(await page.evaluate(() => events), ['click', 'beforeClose', 'click', 'beforeClose', 'close']);

  const r = await page.evaluate(() => {
    const auto = modal_window({ message: 'x' });
    const none = modal_window({ title: 'nothing' });
    return { auto, none, count: $j('.modal').length };
  });
  assert.match(r.auto, /^[A-Za-z0-9]{20}$/);
  assert.equal(r.none, undefined);
  assert.equal(r.count, 2);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// What the progress window of a batch action over selected records shows: its title, its bar (class,
// style, text), the outcome listed for each record, whether the list is hidden, and its footer's buttons.
const progressWindow = (page) => page.evaluate(() => {
  const win = $j('.progress-bar').closest('.modal');
  return {
    title: win.find('.modal-title').text().trim(),
    bar: [win.find('.progress-bar').attr('class'), win.find('.progress-bar').attr('style'), win.find('.progress-bar').text()],
    outcomes: win.find('.details_list li').map(function () { return this.className + ': ' + $j(this).text(); }).get(),
    detailsHidden: win.find('.details_list').hasClass('hidden'),
    footer: win.find('.modal-footer button').map(function () { return this.className + ': ' + $j(this).text().trim(); }).get(),
  };
});

test('deleting selected records asks first, then reports each record in its progress window', async () => {
  const asked = [];
  const page = await pageWith(
    '<input type="hidden" id="csrf_token" value="tok"><span class="record-count">2</span>' +
    '<table><tr><td><input type="checkbox" id="record_selector_1" checked></td></tr>' +
    '<tr><td><input type="checkbox" id="record_selector_2" checked></td></tr></table>',
    { routes: { '/orders_view.php': (route) => {
      const sent = new URLSearchParams(route.request().postData());
      asked.push([sent.get('SelectedID'), sent.get('csrf_token')]);
      route.fulfill({ contentType: 'text/plain', body: sent.get('SelectedID') === '1' ? 'OK' : '<b>refused</b>' });
    } } });
  await page.evaluate(() => mass_delete('orders', ['1', '2']));
  await page.click('.modal .modal-footer .btn-danger');
  await page.waitForSelector('.well.details_list li.text-danger', { state: 'attached' });
  // the failure opens the details and turns the window's Cancel into Ok
  await page.waitForSelector('.well.details_list:not(.hidden)');
  const r = await page.evaluate(() => ({
    count: $j('.record-count').text(),
    selected: [$j('#record_selector_1').prop('checked'), $j('#record_selector_2').prop('checked')],
  }));
  assert.deepEqual(asked, [['1', 'tok'], ['2', 'tok']]);
  assert.deepEqual(await progressWindow(page), {
    title: 'Delete progress',
    bar: ['progress-bar progress-bar-warning', 'width: 100%;', 'Deleting record 2 of 2'],
    outcomes: ['text-success: The record has been deleted successfully', 'text-danger: refused'],
    detailsHidden: false,
    footer: ['btn btn-default: Ok'],
  });
  assert.deepEqual(r, { count: '1', selected: [false, true] });
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('changing the owner of selected records sends each record in turn and ends with Ok once all are updated', async () => {
  const asked = [];
  const page = await pageWith(
    '<input type="hidden" id="csrf_token" value="tok"><input type="checkbox" id="select_all_records" checked>' +
    '<table><tr><td><input type="checkbox" id="record_selector_1" checked></td></tr>' +
    '<tr><td><input type="checkbox" id="record_selector_2" checked></td></tr>' +
    '<tr><td><input type="checkbox" id="record_selector_3" checked></td></tr></table>',
    { routes: { '/admin/pageEditOwnership.php': (route) => {
      const sent = new URLSearchParams(route.request().postData());
      asked.push([sent.get('pkValue'), sent.get('t'), sent.get('memberID'), sent.get('saveChanges'), sent.get('csrf_token')]);
      route.fulfill({ contentType: 'text/plain', body: 'OK' });
    } } });
  await page.evaluate(() => mass_change_owner('orders', ['1', '2']));
  // the owner as the picker would have put it
  await page.evaluate(() => $j('input[name=new_owner_for_selected_records]').val("o'neil"));
  await page.click('.modal .modal-footer .btn-success');
  // every record updated: the progress window's Cancel turns into a green Ok, the details stay closed
  await page.waitForFunction(() => $j('.progress-bar').closest('.modal').find('.modal-footer .btn-success').length === 1);
  const selected = await page.evaluate(() => ['#select_all_records', '#record_selector_1', '#record_selector_2', '#record_selector_3']
    .map((id) => $j(id).prop('checked')));
  assert.deepEqual(asked, [['1', 'orders', "o'neil", '1', 'tok'], ['2', 'orders', "o'neil", '1', 'tok']]);
  assert.deepEqual(await progressWindow(page), {
    title: 'Update progress',
    bar: ['progress-bar progress-bar-success', 'width: 100%;', 'Updating record 2 of 2'],
    outcomes: ['text-success: The changes have been saved successfully.', 'text-success: The changes have been saved successfully.'],
    detailsHidden: true,
    footer: ['btn btn-success: Ok'],
  });
  assert.deepEqual(selected, [false, false, false, true]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('start-up block: record selectors, page fixes and the saving guard', async () => {
  let release;
  const held = new Promise((r) => { release = r; });
  const page = await pageWith(`
    <nav><ul><li class="dropdown" id="empty-menu"><ul class="dropdown-menu"></ul></li>
      <li class="dropdown" id="full-menu"><ul class="dropdown-menu"><li>x</li></ul></li></ul></nav>
    <div class="theme-rtl"><span class="pull-left" id="pl"></span></div>
    <div class="alert"><a id="in-alert" href="#">x</a><a id="btn-in-alert" class="btn" href="#">y</a></div>
    <a id="mail" href="mailto:">nobody</a><table class="table"><tr><td><a id="img-link" href="images/">none</a></td></tr></table>
    <button class="selected_records hidden" id="batch">batch</button>
    <input type="checkbox" id="select_all_records">
    <table><tr><td><input type="checkbox" class="record_selector" value="1" id="record_selector_1"></td></tr>
      <tr><td><input type="checkbox" class="record_selector" value="2" id="record_selector_2"></td></tr></table>
    <form onsubmit="return false"><button id="update" type="button">Save</button><button id="insert" type="button">Add</button></form>`,
  { routes: { '/ajax_combo.php': async (route) => { await held; route.fulfill({ body: 'x' }); } } });

  const fixes = await page.evaluate(() => ({
    menus: [$j('#empty-menu').length, $j('#full-menu').length],
    flip: $j('#pl').hasClass('flip'),
    alertLinks: [$j('#in-alert').hasClass('alert-link'), $j('#btn-in-alert').hasClass('alert-link')],
    removed: [$j('#mail').length, $j('#img-link').length],
    hidden: $j('#batch').hasClass('hidden'),
  }));
  assert.deepEqual(fixes, { menus: [0, 1], flip: true, alertLinks: [true, false], removed: [0, 0], hidden: true });

  const steps = [
    ['#record_selector_1', { hidden: false, all: false, ids: ['1'] }],
    ['#record_selector_2', { hidden: false, all: true, ids: ['1', '2'] }],
    ['#record_selector_1', { hidden: false, all: false, ids: ['2'] }],
    ['#select_all_records', { hidden: false, all: true, ids: ['1', '2'] }],
    ['#select_all_records', { hidden: true, all: false, ids: [] }],
  ];
  for (const [selector, expected] of steps) {
    await page.click(selector);
    const state = await page.evaluate(() => ({
      hidden: $j('#batch').hasClass('hidden'), all: $j('#select_all_records').prop('checked'), ids: get_selected_records_ids(),
    }));
    assert.deepEqual(state, expected, selector);
  }
  // the rows' highlight follows the selectors when its watch runs
  await intervalsRanAgain(page);
  assert.equal(await page.evaluate(() => $j('#record_selector_1').closest('tr').hasClass('highlighted-record')), false);

  // two overlapping lookup requests keep the save buttons disabled until both have completed
  await page.evaluate(() => { window.done = 0; $j.get('ajax_combo.php?a=1', () => done++); $j.get('ajax_combo.php?a=2', () => done++); });
  const during = await page.evaluate(() => ({
    count: Dravona.count_ajaxes_blocking_saving, disabled: $j('#update').prop('disabled') && $j('#insert').prop('disabled'),
    spinner: $j('#update .loop-rotate').length,
  }));
  assert.deepEqual(during, { count: 2, disabled: true, spinner: 1 });
  release();
  await page.waitForFunction(() => window.done === 2);
  const afterwards = await page.evaluate(() => ({
    count: Dravona.count_ajaxes_blocking_saving, disabled: $j('#update').prop('disabled'), labels: [$j('#update').html(), $j('#insert').html()],
  }));
  assert.deepEqual(afterwards, { count: 0, disabled: false, labels: ['Save', 'Add'] });
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('request cache answers from checks; cache: false requests go out', async () => {
  let served = 0;
  const page = await pageWith('', { routes: { '/ajax_combo.php': (route) => { served++; route.fulfill({ body: 'server' }); } } });
  const r = await page.evaluate(async () => {
    const seen = [];
    const cache = Dravona.ajaxCache();
    cache.start(); // no checks yet: never answers
    cache.addCheck('not a function');
    cache.addCheck((url, data) => { seen.push([url, JSON.stringify(data)]); return data.id == '5' ? 'cached' : false; });
    const answers = [];
    const data = { p: 1 };
    await $j.ajax({ url: 'ajax_combo.php?t=orders&f=customer&id=5', data, success: (a) => answers.push(a) }).catch(() => {});
    cache.start();
    const data2 = { p: 1 };
    await $j.ajax({ url: 'ajax_combo.php?t=orders&f=customer&id=5', data: data2, success: (a) => answers.push(a) }).catch(() => {});
    await $j.ajax({ url: 'ajax_combo.php?q=a%26b&x=1=2&=skip&id=6', success: (a) => answers.push(a) });
    await $j.ajax({ url: 'ajax_combo.php?id=5', cache: false, success: (a) => answers.push(a) });
    return { answers, seen, data2 };
  });
  assert.deepEqual(r.answers, ['server', 'cached', 'server', 'server']);
  assert.deepEqual(r.seen, [
    ['ajax_combo.php', JSON.stringify({ p: 1, t: 'orders', f: 'customer', id: '5' })],
    ['ajax_combo.php', JSON.stringify({ q: 'a', b: '', x: '1', id: '6' })],
  ]);
  assert.deepEqual(r.data2, { p: 1, t: 'orders', f: 'customer', id: '5' });
  assert.equal(served, 3);
  await page.close();
});

test('local storage under the application prefix', async () => {
  const page = await pageWith('');
  const r = await page.evaluate(() => {
    localStorage.clear();
    const ls = Dravona.localStorage;
    ls.setItem('xyz', 25);
    ls.setItem('obj', { a: [1, 2] });
    ls.setItem('orders.recordsPerPage', 10);
    ls.setItem('customers.recordsPerPage', 20);
    ls.setItem('orders.list.layout', 'x');
    localStorage.setItem('Shop-raw', 'not json');
    localStorage.setItem('Other-xyz', '1');
    const found = ls.findKeys(/^(\w+)\.recordsPerPage$/).map((f) => [f.key, f.value, f.match[1]]).sort();
    const byText = ls.findKeys('recordsPerPage$').length;
    const out = { prefix: ls.prefix, xyz: ls.getItem('xyz'), obj: ls.getItem('obj'), raw: ls.getItem('raw'), missing: ls.getItem('nope'), found, byText };
    ls.removeItem('xyz');
    out.removed = ls.getItem('xyz');
    ls.clear();
    out.left = Object.keys(localStorage).sort();
    return out;
  });
  assert.deepEqual(r, {
    prefix: 'Shop-', xyz: 25, obj: { a: [1, 2] }, raw: 'not json', missing: null,
    found: [['customers.recordsPerPage', 20, 'customers'], ['orders.recordsPerPage', 10, 'orders']], byText: 2,
    removed: null, left: ['Other-xyz'],
  });
  await page.close();
});

test('utilities: table name, embedding, locale format, text helpers, timers', async () => {
  const page = await pageWith('<input name="SelectedID" value="0">', { pagePath: '/orders_view.php' });
  const r = await page.evaluate(async () => {
    const lf = (t, i, l) => Dravona.localeFormat(t, i, l);
    const waited = await new Promise((resolve) => {
      const started = Date.now();
      Dravona.once({ condition: () => Date.now() - started > 120, action: () => resolve(true), timeout: 5000 });
    });
    const timedOut = await new Promise((resolve) => {
      Dravona.once({ condition: () => false, action: () => resolve('action'), timeout: 100, doActionOnTimeout: true });
    });
    return {
      table: Dravona.currentTableName(), embedded: Dravona.isEmbedded(), selected: Dravona.selectedID(),
      en: [lf('1234.5', false, 'en-US'), lf('1234', true, 'en-US'), lf('1,234.5', false, 'en-US'), lf('1234.5678', false, 'en-US'), lf('N/A', false, 'en-US'), lf('', false, 'en-US'), lf('$63.29', false, 'en-US'), lf('12.50 kg', false, 'en-US'), lf('-3.5', false, 'en-US')],
      de: [lf('1234.5', false, 'de-DE'), lf('1234,5', false, 'de-DE'), lf('1.234', true, 'de-DE'), lf('1.234', false, 'de-DE'), lf('1.234,5', false, 'de-DE')],
      entities: Dravona.htmlEntitiesToText('&lt;b&gt;x&lt;/b&gt; &amp; <i>y</i>'),
      sanitized: Dravona.sanitizeString('<b>x</b> &amp; <img src="nowhere.png" onerror="window.ran = 1">'),
      ran: window.ran === 1,
      random: [random_string(0), random_string(20).length],
      waited, timedOut,
      ts: (() => { const t = Dravona.unixTimestamp(); return Number.isInteger(t.msec) && Number.isInteger(t.sec); })(),
      screen: ['xs', 'sm', 'md', 'lg', 'xl'].map((s) => screen_size(s)),
    };
  });
  // a picture of the sanitized markup would have failed to load by the time the page settles
  await settled(page);
  assert.deepEqual(r, {
    table: 'orders', embedded: false, selected: '0',
    en: ['1,234.5', '1,234', '1,234.5', '1,234.5678', 'N/A', '', '$63.29', '12.50 kg', '-3.5'],
    de: ['1.234,5', '1.234,5', '1.234', '1,234', '1.234,5'],
    entities: '<b>x</b> & <i>y</i>', sanitized: 'x & ', ran: false,
    random: ['', 20], waited: true, timedOut: 'action', ts: true,
    screen: [false, false, false, true, false],
  });
  assert.equal(await page.evaluate(() => window.ran === 1), false);
  await page.close();

  const embedded = await pageWith('<input type="checkbox" class="record_selector">', { pagePath: '/index.php' });
  await embedded.goto(`${origin}/index.php?Embedded=1`);
  const e = await embedded.evaluate(() => ({ table: Dravona.currentTableName(), embedded: Dravona.isEmbedded(), selectors: $j('.record_selector').length }));
  assert.deepEqual(e, { table: false, embedded: true, selectors: 0 });
  await embedded.close();
});
