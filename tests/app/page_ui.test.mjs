// The page interface of the generated common.js in headless Chromium, on stand-in pages with the
// markup that the table, detail-view and frame generators write: modal windows and framed pages,
// records per page and the page menu, column layouts, keyboard shortcuts, scrolling, themes, the
// lightbox and the small-screen layout.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { generateApp } from './support/app.mjs';
import { openClientPage, origin } from './support/client-page.mjs';

const iPhone = {
  viewport: { width: 375, height: 667 }, isMobile: true, hasTouch: true,
  userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1',
};

let browser, app, commonJs, dynamicCss;
before(async () => {
  app = await generateApp('client-app');
  commonJs = fs.readFileSync(path.join(app.dir, 'common.js'), 'utf8');
  dynamicCss = fs.readFileSync(path.join(app.dir, 'dynamic.css'), 'utf8');
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu'] });
});
after(async () => { await browser?.close(); app?.remove(); });

const pageWith = (body, options = {}) => openClientPage(browser, commonJs, body, options);

// The state of the modal with id `id` and of the page's main container.
const modalState = (page, id) => page.evaluate((id) => {
  const modal = $j('[id="' + id + '"]');
  return {
    mode: modal.hasClass('inpage-modal') ? 'inpage' : modal.hasClass('modal') ? 'bootstrap' : 'none',
    visible: modal.is(':visible'),
    container: $j('.container').first().is(':visible'),
  };
}, id);

test('full-size modals: a Bootstrap modal on the desktop, an in-page modal on an iPhone', async () => {
  for (const [device, context, mode] of [['desktop', {}, 'bootstrap'], ['iPhone', iPhone, 'inpage']]) {
    const page = await pageWith('<p>page content</p>', { context });
    const id = await page.evaluate(() => {
      window.events = [];
      const modal = $j('body').dravonaModal({
        message: '<p class="msg">Hello</p>', title: '<b>Title</b>', size: 'full', noAnimation: true,
        footer: [{ label: 'Keep', causes_closing: 0 }, { label: 'Bad', bs_class: '' }],
        show: () => events.push('show'), close: () => events.push('close'),
      });
      modal.on('show.bs.modal shown.bs.modal hide.bs.modal hidden.bs.modal', (e) => events.push(e.type + '.' + e.namespace));
      modal.dravonaModal('show');
      return modal.attr('id');
    });
    await page.waitForFunction((id) => $j('[id="' + id + '"]').is(':visible') && events.includes('show'), id);
    assert.deepEqual(await modalState(page, id), { mode, visible: true, container: false }, device);

    const shape = await page.evaluate((id) => {
      const m = $j('[id="' + id + '"]'), inpage = m.hasClass('inpage-modal'), p = inpage ? '.inpage-modal-' : '.modal-';
      const body = m.find(p + 'body'), dialog = m.find(p + 'dialog');
      const margin = parseFloat(dialog.css('margin-top'));
      const chrome = (m.find(p + 'header').outerHeight() || 0) + (m.find(p + 'footer').outerHeight() || 0);
      return {
        title: m.find(inpage ? '.inpage-modal-title .h4' : '.modal-title').html(),
        order: m.find(p + 'content').children().map(function () { return this.className.split(' ')[0]; }).get(),
        buttons: m.find(p + 'footer button').map(function () { return this.className; }).get(),
        containerClasses: inpage ? m.hasClass('container') : null,
        bodyHeight: Math.round(body.outerHeight()), expectedHeight: Math.round(window.innerHeight - chrome - 2 * margin - 6),
        dialogWidth: Math.round(dialog.outerWidth()), expectedWidth: Math.round(m.width() - 2 * margin),
      };
    }, id);
    assert.equal(shape.title, '<b>Title</b>');
    assert.equal(shape.bodyHeight, shape.expectedHeight, device);
    if (mode === 'bootstrap') {
      assert.deepEqual(shape.order, ['modal-header', 'modal-body', 'modal-footer']);
      assert.deepEqual(shape.buttons, ['btn btn-default', 'btn btn-']);
      assert.equal(shape.dialogWidth, shape.expectedWidth);
    } else {
      // the buttons stand above the body; a button with causes_closing 0 closes an in-page modal
      assert.deepEqual(shape.order, ['inpage-modal-header', 'inpage-modal-footer', 'inpage-modal-body']);
      assert.deepEqual(shape.buttons, ['hspacer-lg vspacer-lg btn btn-default closes-inpage-modal', 'hspacer-lg vspacer-lg btn btn-default closes-inpage-modal']);
      assert.equal(shape.containerClasses, true);
    }

    await page.click(`[id="${id}"] button:has-text("Keep")`);
    await page.waitForTimeout(100);
    assert.equal((await modalState(page, id)).visible, mode === 'bootstrap', `${device}: the Keep button`);
    if (mode === 'bootstrap') await page.click(`[id="${id}"] .modal-header .close`);
    await page.waitForFunction((id) => !$j('[id="' + id + '"]').is(':visible'), id);
    assert.deepEqual(await modalState(page, id), { mode, visible: false, container: true }, device);
    const events = await page.evaluate(() => events);
    // the plugin's own handlers run first
    assert.deepEqual(events, ['show.bs.modal', 'show', 'shown.bs.modal', 'hide.bs.modal', 'close', 'hidden.bs.modal'], device);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

test('in-page modals: forced on the desktop only at full size; commands, beforeClose and the dismiss control', async () => {
  const page = await pageWith('<p>page</p>');
  const r = await page.evaluate(() => {
    const small = modal_window({ message: 'x', forceIPM: true, noAnimation: true });
    const full = modal_window({ message: '<p>in page</p>', title: 'T', forceIPM: true, size: 'full', beforeClose: () => !window.keep && undefined });
    return { small: $j('#' + small).hasClass('modal'), full, inpage: $j('#' + full).hasClass('inpage-modal') };
  });
  assert.equal(r.small, true);
  assert.equal(r.inpage, true);
  await page.evaluate(() => $j('.modal').modal('hide'));
  await page.waitForFunction(() => !$j('.modal:visible').length);

  // beforeClose answering false keeps it open, for the dismiss control and for the 'hide' command
  await page.evaluate(() => { window.keep = true; });
  await page.click(`[id="${r.full}"] .inpage-modal-dismiss`);
  await page.evaluate((id) => $j('[id="' + id + '"]').dravonaModal('hide'), r.full);
  assert.equal((await modalState(page, r.full)).visible, true);
  await page.evaluate(() => { window.keep = false; });
  await page.click(`[id="${r.full}"] .inpage-modal-dismiss`);
  assert.deepEqual(await modalState(page, r.full), { mode: 'inpage', visible: false, container: true });
  await page.evaluate((id) => $j('[id="' + id + '"]').dravonaModal('show'), r.full);
  assert.deepEqual(await modalState(page, r.full), { mode: 'inpage', visible: true, container: false });
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The framed form marks its parent modal as the form scripts do on a change and on saving.
test('a framed page finds and closes its parent modal, and a changed form asks before its modal closes', async () => {
  for (const forceIPM of [false, true]) {
    const page = await pageWith('<p>parent</p>', { pages: { '/items_view.php': '<form><input id="name"></form><button id="back">Back</button>' } });
    const dialogs = [];
    page.on('dialog', (d) => { dialogs.push(d.message()); d[page.answer ? 'accept' : 'dismiss'](); });
    const open = () => page.evaluate((forceIPM) => {
      window.closes = 0;
      return modal_window({
        url: 'items_view.php?Embedded=1', size: 'full', title: 'Items', forceIPM, noAnimation: true,
        beforeClose: Dravona.confirmBeforeClosingModal, close: () => window.closes++,
      });
    }, forceIPM);
    const frameOf = async () => {
      const handle = await page.waitForSelector('iframe');
      const frame = await handle.contentFrame();
      await frame.waitForFunction(() => window.Dravona && Dravona.getParentModal && Dravona.ImInsideModal());
      return frame;
    };
    const closeControl = forceIPM ? '.inpage-modal-dismiss' : '.modal-header .close';

    let id = await open();
    let frame = await frameOf();
    assert.equal(await frame.evaluate(() => Dravona.getParentModal().attr('id')), id);
    assert.equal(await page.evaluate(() => Dravona.ImInsideModal()), true, 'an unframed page looks at its own modals');
    await frame.evaluate(() => Dravona.getParentModal().data('unsaved_changes', true));

    page.answer = false;
    await page.click(`[id="${id}"] ${closeControl}`);
    await page.waitForTimeout(200);
    assert.equal((await modalState(page, id)).visible, true, 'declined: the modal stays');
    assert.equal(await page.evaluate((id) => $j('[id="' + id + '"]').data('unsaved_changes'), id), true);

    page.answer = true;
    await page.click(`[id="${id}"] ${closeControl}`);
    await page.waitForFunction((id) => !$j('[id="' + id + '"]').is(':visible'), id);
    assert.equal(await page.evaluate(() => window.closes), 1);
    assert.deepEqual(dialogs, Array(2).fill('You made changes to this record without saving. Do you want to discard these changes?'));

    // saved (the mark cleared): the framed page's Back closes the modal without a question
    await page.evaluate(() => $j('iframe').remove());
    id = await open();
    frame = await frameOf();
    await frame.evaluate(() => { Dravona.getParentModal().data('unsaved_changes', false); Dravona.closeParentModal(); });
    await page.waitForFunction((id) => !$j('[id="' + id + '"]').is(':visible'), id);
    assert.equal(dialogs.length, 2);
    assert.equal(await page.evaluate(() => [window.closes, Dravona.ImInsideModal(), Dravona.getModal(), Dravona.modalOpen()].join()), '1,false,,false');
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

// A table view of orders as the data list writes it, with `records` records per page in effect.
const tableView = (view = 'TV') => (params) => `
  <form method="post" action="orders_view.php">
    <input type="hidden" id="current_view" name="current_view" value="${view}">
    <input type="hidden" name="FirstRecord" value="${params.get('FirstRecord') ?? 1}"><input type="hidden" name="NoDV" value="">
    <input type="hidden" name="RecordsPerPage" value="${params.get('RecordsPerPage') || 10}">
    <table class="table"><tfoot><tr><td class="record-count-info">Records 1 to 10 of 20001</td></tr></tfoot></table>
    <label>Go to page: <select id="orders_pagesMenu"></select></label>
  </form>
  <a id="own" href="orders_view.php?x=1">orders</a><a id="sub" href="/sub/orders_view.php?RecordsPerPage=5&amp;y=2">orders</a>
  <a id="longer" href="customer_orders_view.php">customer orders</a><a id="other" href="customers_view.php">customers</a>`;

// Waits until `condition()` holds (checked every 20 ms), at most 5 s.
async function until(condition) {
  for (let waited = 0; !condition(); waited += 20) {
    if (waited > 5000) throw new Error('condition not met: ' + condition);
    await new Promise((r) => setTimeout(r, 20));
  }
}

const posted = (request) => Object.fromEntries(new URLSearchParams(request.post ?? ''));

test('records per page: the choice is kept per table, applied on opening, and carried by the table links', async () => {
  const page = await pageWith(tableView(), { query: '?record-deleted-ok=1&error_message=%22quoted%22%20%26amp;&foo=2' });
  const fresh = await page.evaluate(() => ({
    options: $j('#records-per-page-selector option').map(function () { return this.value + '=' + this.text; }).get().join(),
    value: $j('#records-per-page-selector').val(), label: $j('.record-count-info label').text().trim(),
    stored: localStorage.getItem('Shop-orders.recordsPerPage'),
  }));
  assert.deepEqual(fresh, {
    options: '5=5,10=10,20=20,30=30,40=40,50=50,100=100,200=200', value: '10', label: 'Records per page', stored: null,
  });
  assert.equal(page.requests.length, 1);

  // a change stores and submits from the first record, with the status parameters of the address
  await Promise.all([page.waitForNavigation(), page.selectOption('#records-per-page-selector', '50')]);
  assert.equal(page.requests.length, 2);
  assert.deepEqual(posted(page.requests[1]), {
    current_view: 'TV', FirstRecord: '1', NoDV: '1', RecordsPerPage: '50', 'record-deleted-ok': '1', error_message: '"quoted" &amp;',
  });
  assert.equal(await page.evaluate(() => localStorage.getItem('Shop-orders.recordsPerPage')), '"50"');
  await page.waitForTimeout(200);
  assert.equal(page.requests.length, 2, 'the stored value in effect: no resubmission');
  assert.equal(await page.evaluate(() => $j('#records-per-page-selector').val()), '50');

  // opening the table view with another value in effect submits once more with the stored one
  await page.goto(`${origin}/orders_view.php`);
  await until(() => page.requests.length === 4);
  await page.waitForFunction(() => window.$j && $j.isReady && $j('[name=RecordsPerPage]').val() === '50');
  await page.waitForTimeout(200);
  assert.deepEqual(page.requests.slice(2).map((r) => r.method + ' ' + (posted(r).RecordsPerPage ?? '')), ['GET ', 'POST 50']);
  const links = await page.evaluate(() => ['own', 'sub', 'longer', 'other'].map((id) => $j('#' + id).attr('href')));
  assert.deepEqual(links, [
    `${origin}/orders_view.php?x=1&RecordsPerPage=50`, `${origin}/sub/orders_view.php?RecordsPerPage=50&y=2`,
    'customer_orders_view.php', 'customers_view.php',
  ]);

  // the page menu of a long table: the worked example, and choosing a gap entry
  const menu = await page.evaluate(() => {
    Dravona.preparePagesMenu(50, 'orders_pagesMenu', 400, 200, 50);
    Dravona.preparePagesMenu(50, 'orders_pagesMenu', 400, 200, 50);
    const options = $j('#orders_pagesMenu option');
    return {
      count: options.length, selected: $j('#orders_pagesMenu').val() + '=' + options.filter(':selected').text(),
      around: [49, 50, 51, 102, 103].map((i) => options.eq(i).val() + '=' + options.eq(i).text()),
    };
  });
  assert.deepEqual(menu, { count: 154, selected: '200=201', around: ['49=50', '174= ... ', '175=176', '349= ... ', '350=351'] });
  await Promise.all([page.waitForNavigation(), page.selectOption('#orders_pagesMenu', '174')]);
  assert.equal(page.requests.length, 5, 'one submission for a menu prepared twice');
  assert.deepEqual(posted(page.requests[4]), { current_view: 'TV', FirstRecord: '8701', NoDV: '1', RecordsPerPage: '50' });
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('records per page: no selector beside a detail view, an empty list of options from the owner', async () => {
  const tvdv = await pageWith(tableView('TVDV'));
  await tvdv.evaluate(() => Dravona.localStorage.setItem('orders.recordsPerPage', '20'));
  await tvdv.reload();
  await tvdv.waitForTimeout(200);
  assert.deepEqual(await tvdv.evaluate(() => [$j('#records-per-page-selector').length, $j('#own').attr('href')]),
    [0, `${origin}/orders_view.php?x=1&RecordsPerPage=20`]);
  assert.equal(tvdv.requests.length, 2);
  await tvdv.close();

  const empty = await pageWith(tableView(), { config: { appTitle: 'Shop', recordsPerPageOptions: [] } });
  assert.equal(await empty.evaluate(() => $j('#records-per-page-selector').length + ':' + $j('#records-per-page-selector option').length), '1:0');
  await empty.close();
});

// A detail view of orders with `n` field rows, in the view `view`.
const detailView = (n, view = 'DV') => `
  <form><input type="hidden" name="current_view" value="${view}">
    <div class="detail_view"><div class="panel panel-default"><div class="panel-body">
      <fieldset class="form-horizontal">${Array.from({ length: n }, (_, i) => `<div class="form-group">r${i + 1}</div>`).join('')}</fieldset>
    </div></div></div></form>`;

// Rows of every column fieldset, and the toolbar's shown links.
const layoutOf = (page) => page.evaluate(() => ({
  columns: $j('fieldset.form-horizontal').map(function () { return $j(this).children('div').map(function () { return this.textContent; }).get().join(' '); }).get(),
  classes: $j('fieldset').map(function () { return this.className; }).get().join('|'),
  links: $j('.detail_view-layout a:visible').map(function () { return this.className.replace('switch-to-', '').replace('-column-layout', ''); }).get().join(),
  stored: Dravona.storedLayout(),
}));

test('detail-view columns: chosen on the toolbar, split in order, kept per table and view, applied by window width', async () => {
  const page = await pageWith(detailView(7), { dynamicCss, context: { viewport: { width: 1600, height: 800 } } });
  const toolbar = await page.evaluate(() => ({
    before: $j('.detail_view-layout').next().is('fieldset.form-horizontal'), print: $j('.detail_view-layout').hasClass('hidden-print'),
    images: $j('.detail_view-layout img').map(function () { return $j(this).attr('src'); }).get(),
  }));
  assert.deepEqual(toolbar, {
    before: true, print: true,
    images: ['single', 'double', 'triple'].map((n) => `${origin}/resources/images/${n}-column-layout.png`),
  });
  assert.deepEqual(await layoutOf(page), { columns: ['r1 r2 r3 r4 r5 r6 r7'], classes: 'form-horizontal', links: 'single,double,triple', stored: null });

  await page.click('.switch-to-triple-column-layout');
  assert.deepEqual(await layoutOf(page), {
    columns: ['r1 r2 r3', 'r4 r5 r6', 'r7'], classes: Array(3).fill('form-horizontal triple-column-layout').join('|'),
    links: 'single,double,triple', stored: 'triple-column-layout',
  });
  await page.click('.switch-to-double-column-layout');
  assert.deepEqual((await layoutOf(page)).columns, ['r1 r2 r3 r4', 'r5 r6 r7']);
  await page.click('.switch-to-triple-column-layout');
  await page.click('.switch-to-single-column-layout');
  assert.deepEqual(await layoutOf(page), { columns: ['r1 r2 r3 r4 r5 r6 r7'], classes: 'form-horizontal', links: 'single,double,triple', stored: 'single-column-layout' });

  // kept across a reload in a window wide enough; a narrower window shows one column and keeps the choice
  const reloadAt = async (width) => { await page.setViewportSize({ width, height: 800 }); await page.reload(); return layoutOf(page); };
  await page.click('.switch-to-triple-column-layout');
  assert.deepEqual((await reloadAt(1600)).columns, ['r1 r2 r3', 'r4 r5 r6', 'r7']);
  assert.deepEqual(await reloadAt(1549), { columns: ['r1 r2 r3 r4 r5 r6 r7'], classes: 'form-horizontal', links: 'single,double', stored: 'triple-column-layout' });
  await page.click('.switch-to-double-column-layout');
  assert.deepEqual((await reloadAt(900)).columns, ['r1 r2 r3 r4', 'r5 r6 r7']);
  assert.deepEqual(await reloadAt(899), { columns: ['r1 r2 r3 r4 r5 r6 r7'], classes: 'form-horizontal', links: '', stored: 'double-column-layout' });

  // the detail view that shares the table view keeps a choice of its own
  const shared = await pageWith(detailView(3, 'TVDV'), { context: { viewport: { width: 1600, height: 800 } } });
  await shared.evaluate(() => Dravona.localStorage.setItem('orders.DV.layout', 'double-column-layout'));
  await shared.reload();
  assert.equal((await layoutOf(shared)).columns.length, 1);
  await shared.click('.switch-to-triple-column-layout');
  assert.deepEqual(await shared.evaluate(() => [localStorage.getItem('Shop-orders.DV.layout'), localStorage.getItem('Shop-orders.TVDV.layout')]),
    ['"double-column-layout"', '"triple-column-layout"']);
  await shared.close();

  // the splits of other row counts, on a form rebuilt with n rows
  await page.setViewportSize({ width: 1600, height: 800 });
  for (const [n, layout, columns] of [
    [3, 'triple', ['r1', 'r2', 'r3']], [4, 'triple', ['r1 r2', 'r3 r4', '']], [5, 'triple', ['r1 r2', 'r3 r4', 'r5']],
    [10, 'triple', ['r1 r2 r3 r4', 'r5 r6 r7 r8', 'r9 r10']], [3, 'double', ['r1 r2', 'r3']], [5, 'double', ['r1 r2 r3', 'r4 r5']],
  ]) {
    await page.evaluate((n) => {
      Dravona.applySingleColumnLayout();
      $j('fieldset.form-horizontal').html(Array.from({ length: n }, (_, i) => `<div class="form-group">r${i + 1}</div>`).join(''));
    }, n);
    await page.click(`.switch-to-${layout}-column-layout`);
    assert.deepEqual((await layoutOf(page)).columns, columns, `${n} rows, ${layout}`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('detail-view columns: no toolbar for fewer than three rows, nor on a page without a detail view', async () => {
  for (const body of [detailView(2), detailView(5).replace('detail_view', 'table_view')]) {
    const page = await pageWith(body, { context: { viewport: { width: 1600, height: 800 } } });
    await page.evaluate(() => Dravona.localStorage.setItem('orders.DV.layout', 'double-column-layout'));
    await page.reload();
    assert.equal(await page.evaluate(() => $j('.detail_view-layout').length + ':' + $j('fieldset').length), '0:1');
    await page.close();
  }
});

const shortcutsPage = `
  <nav class="navbar"><a href="#" class="help-shortcuts-launcher"><img src="/resources/images/keyboard.png"></a></nav>
  <button id="save" type="button" onclick="hits.push('save')">Save</button>
  <a class="go" style="display: none" onclick="hits.push('go1')">Go1</a>
  <a class="go" id="go2" onclick="hits.push('go2')">Go <b>&lt;img src=x onerror=window.pwned=1&gt;</b> and on
  a second line</a><a class="go" onclick="hits.push('go3')">Go3</a>
  <input id="search" type="text">`;

const shortcutMap = `<script>
  window.hits = [];
  Object.assign(Dravona.Translate._map, {
    help: 'Show help', save: 'Save the record', 'focus save': 'Focus save', listed: 'Listed entry', missing: 'Missing',
    open: 'Open <b><x></b> navigation menu',
  });
  Dravona.shortcutKeyMap = {
    'F1': { trigger: 'function', handler: () => hits.push('F1'), purpose: 'help' },
    'Ctrl+F1': { trigger: 'function', handler: () => hits.push('Ctrl+F1'), purpose: null },
    'F11': { trigger: 'function', handler: () => hits.push('F11'), purpose: null },
    'Alt+S': { trigger: 'click', css: '#save', purpose: 'save' },
    'Alt+G': { trigger: 'click', css: '.go', purpose: null },
    'Alt+F': { trigger: 'focus', css: '#save', purpose: 'focus save' },
    'Alt+F2': { trigger: 'focus', css: '#save', purpose: 'focus save' },
    'Ctrl+Shift+ArrowLeft/Alt+F3': { trigger: false, css: '#missing', purpose: 'listed' },
    'Alt+M': { trigger: 'focus', css: '#missing', purpose: 'missing' },
    'Alt+T': { trigger: 'click', css: '#go2', purpose: 'open' },
    'Alt+X': { trigger: 'click', css: '#save', purpose: 'untranslated' },
  };
</script>`;

// The open shortcut list: its title, button and rows (the keys of each row, and its description).
const shortcutList = (page) => page.evaluate(() => {
  const modal = $j('.modal:visible');
  return {
    title: modal.find('.modal-title span').text(), titleClass: modal.find('.modal-title span').attr('class'),
    icon: modal.find('.modal-title img').attr('src'),
    button: modal.find('.modal-title button').text().trim() + ' ' + modal.find('.modal-title button').attr('class'),
    rows: modal.find('.shortcut-keys').map(function () {
      const row = $j(this);
      return row.children('kbd').map(function () { return this.textContent; }).get().join(' ') + ' : ' + row.find('.hspacer-lg').text();
    }).get(),
    bold: modal.find('.shortcut-keys b').text(),
  };
});

test('keyboard shortcuts: off by default with F1 only, the list with its texts, and all keys once enabled', async () => {
  const page = await pageWith(shortcutsPage, { after: shortcutMap });
  assert.match(await page.getAttribute('.help-shortcuts-launcher img', 'src'), /\/resources\/images\/keyboard-disabled\.png$/);
  for (const key of ['F1', 'F11', 'Alt+s', 'Alt+g', 'Control+F1']) await page.keyboard.press(key);
  assert.deepEqual(await page.evaluate(() => hits), ['F1', 'Ctrl+F1']);

  await page.click('.help-shortcuts-launcher');
  await page.waitForSelector('.modal .shortcut-keys');
  const off = await shortcutList(page);
  assert.deepEqual(off, {
    title: 'Keyboard shortcuts are disabled', titleClass: 'text-danger', icon: '/resources/images/keyboard-disabled.png',
    button: 'Enable hspacer-lg btn btn-lg btn-success enable-shortcuts',
    rows: [
      'F1 : Show help',
      'Alt S : Save the record',
      'Alt F Enter : Focus save',
      'Alt F2 : Focus save',
      'Ctrl Shift ← Alt F3 : Listed entry',
      'Alt T : Open Go <img src=x onerror=window.p navigation menu',
      'Alt X : Save',
    ],
    bold: 'Go <img src=x onerror=window.p',
  });
  assert.equal(await page.evaluate(() => $j('.modal .shortcut-keys').eq(4).text().includes(' Or ')), true);
  assert.equal(await page.evaluate(() => window.pwned), undefined);

  // the reference window does not open over another modal
  await page.evaluate(() => Dravona.showKeyboardShortcuts());
  assert.equal(await page.evaluate(() => $j('.modal').length), 1);

  await page.click('.modal .enable-shortcuts');
  await page.waitForFunction(() => $j('.modal:visible .disable-shortcuts').length === 1);
  const on = await shortcutList(page);
  assert.equal(on.title, 'Keyboard shortcuts are enabled');
  assert.equal(on.button, 'Disable hspacer-lg btn btn-lg btn-default disable-shortcuts');
  assert.match(await page.getAttribute('nav .help-shortcuts-launcher img', 'src'), /\/keyboard\.png$/);
  assert.equal(await page.evaluate(() => localStorage.getItem('Shop-shortcutKeysEnabled')), 'true');

  await page.click('.modal:visible .modal-header .close');
  await page.waitForFunction(() => !Dravona.modalOpen());
  await page.evaluate(() => { hits.length = 0; });
  await page.focus('#search');
  await page.keyboard.type('ab');
  assert.equal(await page.evaluate(() => Dravona.inputHasFocus()), 2);
  for (const key of ['Alt+s', 'Alt+g', 'F11']) await page.keyboard.press(key);
  assert.deepEqual(await page.evaluate(() => hits), ['save', 'go2', 'F11'], 'keys act inside a text input too; the first visible target is clicked');
  await page.evaluate(() => $j('#search').val('').blur());
  assert.equal(await page.evaluate(() => Dravona.inputHasFocus()), false);

  // the setting lasts across pages; switching off again
  await page.reload();
  assert.match(await page.getAttribute('.help-shortcuts-launcher img', 'src'), /\/keyboard\.png$/);
  await page.click('.help-shortcuts-launcher');
  await page.click('.modal .disable-shortcuts');
  await page.waitForFunction(() => $j('.modal:visible .enable-shortcuts').length === 1);
  assert.equal(await page.evaluate(() => localStorage.getItem('Shop-shortcutKeysEnabled')), 'false');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('scrolling helpers put the element a quarter of the window below the top', async () => {
  const page = await pageWith(`
    <div style="height: 100px"></div>
    <div id="near" style="height: 900px">near</div>
    <div id="target" style="height: 500px">target</div>
    <div id="lookup-box" style="height: 500px"><select id="lookup" style="display: none"></select>widget</div>
    <div style="height: 500px"><input type="radio" name="opt" value="1"><input type="radio" name="opt" value="2"></div>
    <div style="display: none"><span id="collapsed">x</span></div>
    <div style="height: 3000px; width: 3000px"></div>`, { context: { viewport: { width: 1000, height: 800 } } });
  const r = await page.evaluate(() => {
    const at = (call) => { window.scrollTo(400, 1234); call(); return [Math.round(window.scrollX), Math.round(window.scrollY)]; };
    const h = $j(window).height(), q = h / 4;
    const radioTop = Math.round($j('[name=opt]')[0].getBoundingClientRect().top + window.scrollY);
    return {
      got: [
        at(() => Dravona.scrollTo('target')),
        at(() => Dravona.scrollToDOMElement(document.getElementById('target'), -100)),
        at(() => Dravona.scrollTo('near')),
        at(() => Dravona.scrollTo('lookup')),
        at(() => Dravona.scrollTo('opt', true)),
        at(() => Dravona.scrollTo('collapsed')),
        at(() => Dravona.scrollTo('nothing')),
        at(() => Dravona.scrollToDOMElement(null)),
      ],
      expected: [[0, 1000 - q], [0, 900 - q], [0, 0], [0, 1500 - q], [0, radioTop - q], [400, 1234], [400, 1234], [400, 1234]]
        .map(([x, y]) => [x, Math.round(y)]),
      h,
    };
  });
  assert.ok(r.h > 700, `window height ${r.h}`);
  assert.deepEqual(r.got, r.expected);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('dark themes and rich-text background colours', async () => {
  for (const [theme, dark] of [['theme-darkly', true], ['theme-superhero', true], ['theme-united', false], ['', false]]) {
    const page = await pageWith('<p>x</p>', { containerClass: `container ${theme}` });
    assert.deepEqual(await page.evaluate(() => [Dravona.darkTheme(), Dravona.lightTheme()]), [dark, !dark], theme);
    if (dark) assert.deepEqual(await page.evaluate(() => { Dravona.darkThemes = []; return [Dravona.darkTheme(), Dravona.lightTheme()]; }), [false, true]);
    await page.close();
  }

  // the start-up block colours the elements once they appear
  const page = await pageWith('<div id="text"></div>');
  await page.evaluate(() => $j('#text').html(
    '<span id="red" class="nicedit-bg" data-nicedit_r="255" data-nicedit_g="0" data-nicedit_b="0">red</span>' +
    '<span id="broken" class="nicedit-bg" data-nicedit_r="255" data-nicedit_g="0">broken</span>'));
  await page.waitForFunction(() => $j('#red').hasClass('nicedit-bg-applied'));
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('red')).backgroundColor), 'rgb(255, 0, 0)');
  const colours = await page.evaluate(() => {
    $j('#red').css('background-color', 'rgb(0, 0, 255)');
    Dravona.applyNiceditBgColors();
    return ['red', 'broken'].map((id) => [$j('#' + id).hasClass('nicedit-bg-applied'), getComputedStyle(document.getElementById(id)).backgroundColor]);
  });
  assert.deepEqual(colours, [[true, 'rgb(0, 0, 255)'], [true, 'rgba(0, 0, 0, 0)']], 'coloured once; an incomplete colour is ignored');
  assert.deepEqual(page.errors, []);
  await page.close();
});

const img = (name) => `/resources/images/${name}.png`;
const lightboxLink = (group, name, id = '') => `<a ${id ? `id="${id}" ` : ''}href="${img(name)}" data-lightbox="${group}"><img src="${img(name)}" width="20"></a>`;

// The open lightbox: its title, slides (image names, "*" for the active one) and indicators.
const lightboxOf = (page) => page.evaluate(() => {
  const modal = $j('.modal:visible').last(), name = (src) => src.replace(/^.*\/(.*)\.png$/, '$1');
  return {
    title: modal.find('.modal-title').length ? modal.find('.modal-title').text() : null,
    single: modal.find('.lightbox-image img').map(function () { return name(this.getAttribute('src')); }).get().join(),
    slides: modal.find('.carousel-inner .item').map(function () { return name($j(this).find('img').attr('src')) + ($j(this).hasClass('active') ? '*' : ''); }).get().join(),
    indicators: modal.find('.carousel-indicators li').map(function () { return $j(this).data('slide-to') + ($j(this).hasClass('active') ? '*' : ''); }).get().join(),
    targets: modal.find('[data-target], .carousel-control').map(function () { return ($j(this).attr('data-target') || $j(this).attr('href')) === '#' + modal.find('.carousel').attr('id'); }).get().every(Boolean),
    controls: modal.find('.left.carousel-control[data-slide=prev], .right.carousel-control[data-slide=next]').length,
  };
});

const closeModals = async (page) => {
  await page.evaluate(() => $j('.modal:visible').modal('hide'));
  await page.waitForFunction(() => !$j('.modal:visible').length && !$j('.modal-backdrop').length);
};

test('lightbox: one image alone, several as a carousel at the clicked one, titled from the page', async () => {
  const page = await pageWith(`
    <h1><a class="table-title" href="orders_view.php">Orders</a> list</h1>
    <table class="table"><thead><tr><th class="orders-photo"> &lt;b&gt;Photo </th></tr></thead><tbody>
      ${['keyboard', 'keyboard-disabled', 'single-column-layout'].map((n, i) => `<tr><td>${lightboxLink('orders-photo', n, `p${i}`)}</td></tr>`).join('')}
    </tbody></table>
    <div class="form-group"><label> Picture </label>${lightboxLink('orders_dv', 'double-column-layout', 'single')}</div>
    <div>${lightboxLink('orders-scan', 'keyboard', 'scan1')}${lightboxLink('orders-scan', 'keyboard', 'scan2')}${lightboxLink('orders-scan', 'dravona-icon')}</div>`);
  await page.evaluate(() => Dravona.handleLightbox());

  await page.click('#p1');
  await page.waitForSelector('.modal.in .lightbox-carousel', { state: 'visible' });
  assert.deepEqual(await lightboxOf(page), {
    title: '<b>Photo', single: '', slides: 'keyboard,keyboard-disabled*,single-column-layout', indicators: '0,1*,2', targets: true, controls: 2,
  });
  assert.equal(page.url(), `${origin}/orders_view.php`);
  assert.equal(await page.evaluate(() => $j('.modal').length), 1, 'one handler only');
  await page.click('.modal .right.carousel-control');
  await page.waitForFunction(() => $j('.modal .carousel-inner .item.active img').attr('src').includes('single-column-layout'));
  await closeModals(page);

  await page.click('#single');
  await page.waitForSelector('.modal.in .lightbox-image', { state: 'visible' });
  assert.deepEqual(await lightboxOf(page), { title: 'Picture', single: 'double-column-layout', slides: '', indicators: '', targets: true, controls: 0 });
  await closeModals(page);

  // the same address twice opens at the first; without a column header the page heading gives the title
  await page.click('#scan2');
  await page.waitForSelector('.modal.in .lightbox-carousel', { state: 'visible' });
  assert.deepEqual(await lightboxOf(page), {
    title: 'Orders', single: '', slides: 'keyboard*,keyboard,dravona-icon', indicators: '0*,1,2', targets: true, controls: 2,
  });
  await closeModals(page);

  // links added later are served; more than 20 images have no indicators
  await page.evaluate(() => {
    const links = Array.from({ length: 21 }, (_, i) => `<a href="/resources/images/app-icon-${i}.png" data-lightbox="orders-many" id="m${i}">${i}</a>`);
    $j('h1').remove();
    $j('body').append(links.join(''));
  });
  await page.click('#m20');
  await page.waitForSelector('.modal.in .lightbox-carousel', { state: 'visible' });
  const many = await lightboxOf(page);
  assert.equal(many.title, null);
  assert.equal(many.indicators, '');
  assert.equal(many.controls, 2);
  assert.match(many.slides, /^(app-icon-\d+,){20}app-icon-20\*$/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A detail view of its own page, as the page frame, the data list and the detail-view template write it.
const dvPage = `
  <nav class="navbar navbar-default navbar-fixed-top hidden-print" style="background-color: rgba(10, 20, 30, 0.5);">
    <div class="navbar-header">
      <button type="button" class="navbar-toggle" data-toggle="collapse" data-target=".navbar-collapse"><span class="glyphicon glyphicon-menu-hamburger"></span></button>
      <a class="navbar-brand" href="index.php">Shop</a>
      <p class="navbar-text pull-left navbar-sub-brand-separator hidden">/</p>
      <a class="navbar-brand navbar-sub-brand title-link hidden"></a>
    </div>
    <div class="collapse navbar-collapse"><ul class="nav navbar-nav"><li><a href="#">Orders</a></li></ul></div>
  </nav>
  <form method="post" action="orders_view.php">
    <div class="page-header"><h1><a class="table-title" href="orders_view.php"><img src="/resources/images/dravona-icon.png" height="16"> Orders</a></h1></div>
    <div class="detail_view">
      <div class="panel panel-default">
        <div class="panel-heading"><h3 class="panel-title">Order</h3></div>
        <div class="panel-body"><div class="row">
          <div class="col-md-8"><fieldset class="form-horizontal"><div class="form-group">r1</div></fieldset></div>
          <div class="col-md-4 col-lg-3 dv-action-buttons" id="orders_dv_action_buttons"><div class="btn-toolbar">
            <div class="btn-group-vertical btn-group-lg" style="width: 100%;">
              <button type="submit" class="btn btn-success btn-lg" id="update" name="update_x" value="1"><i class="glyphicon glyphicon-ok"></i> Save Changes</button>
              <button type="submit" class="btn btn-default btn-lg" id="insert" name="insert_x" value="1"><i class="glyphicon glyphicon-plus-sign"></i> Save As Copy</button>
            </div>
            <div class="btn-group-vertical btn-group-lg vspacer-lg" style="width: 100%;">
              <button type="submit" class="btn btn-default" id="deselect" name="deselect_x" value="1"><i class="glyphicon glyphicon-chevron-left"></i> Back</button>
              <button type="submit" class="btn btn-default" id="dvprint" name="dvprint_x" value="1"><i class="glyphicon glyphicon-print"></i> Print Preview</button>
              <button type="submit" class="btn btn-danger" id="delete" name="delete_x" value="1"><i class="glyphicon glyphicon-trash"></i> Delete</button>
            </div>
            <button type="submit" class="btn btn-default" name="previousRecordDV" value="1"><i class="glyphicon glyphicon-chevron-left"></i></button>
            <button type="submit" class="btn btn-default" name="nextRecordDV" value="1"><i class="glyphicon glyphicon-chevron-right"></i></button>
          </div></div>
        </div></div>
      </div>
    </div>
  </form>`;

const mobileState = (page) => page.evaluate(() => {
  const bar = $j('.dv-action-buttons'), rect = bar[0].getBoundingClientRect();
  const label = (elm) => elm.id || elm.getAttribute('name') || elm.tagName.toLowerCase() + '.' + elm.className.split(' ').pop();
  return {
    bar: bar.hasClass('navbar navbar-fixed-bottom') && !bar.hasClass('col-md-4') && !bar.hasClass('col-lg-3'),
    atBottom: Math.round(rect.bottom) === window.innerHeight && Math.round(rect.width) === window.innerWidth,
    colour: bar.css('background-color'),
    row: bar.children('.btn-group').children().map(function () { return label(this); }).get().join(' '),
    dropup: bar.children('.btn-group').hasClass('dropup'),
    menu: $j('#update-li > #update, #insert-li > #insert').map(function () { return this.textContent.trim(); }).get().join(' | '),
    textless: $j('#deselect, #delete, #dvprint').map(function () { return $j(this).contents().filter(function () { return this.nodeType === 3; }).length; }).get().join(),
    toolbars: bar.find('.btn-toolbar').length,
    subBrand: $j('.navbar-sub-brand').is(':visible') ? $j('.navbar-sub-brand').text().trim() + ' ' + $j('.navbar-sub-brand').attr('href') + ' ' + $j('.navbar-sub-brand img').length : null,
    separator: $j('.navbar-sub-brand-separator').is(':visible'),
    title: $j('.page-header a.table-title').hasClass('hidden'),
    panel: $j('.detail_view > div').attr('class') + ' / ' + $j('.detail_view > div > div').map(function () { return this.className; }).get().join(' ') + ' / ' + $j('.detail_view h3').attr('class'),
  };
});

test('at 375 px the action bar sits at the bottom with one drop-up save, and the table title moves into the navigation bar', async () => {
  const page = await pageWith(dvPage, { dynamicCss, context: iPhone });
  await page.waitForFunction(() => $j('.dv-action-buttons').hasClass('navbar-fixed-bottom'));
  assert.deepEqual(await mobileState(page), {
    bar: true, atBottom: true, colour: 'rgb(10, 20, 30)',
    row: 'deselect button.dropdown-toggle ul.dropdown-menu delete dvprint previousRecordDV nextRecordDV', dropup: true,
    menu: 'Save changes | Save As Copy', textless: '0,0,0', toolbars: 0,
    subBrand: 'Orders orders_view.php 1', separator: true, title: true,
    panel: 'xs-panel / xs-panel-heading xs-panel-body / xs-panel-title',
  });

  await page.click('.dv-action-buttons .dropdown-toggle');
  const menu = await page.evaluate(() => {
    const toggle = $j('.dv-action-buttons .dropdown-toggle')[0].getBoundingClientRect(), list = $j('.dv-action-buttons .dropdown-menu');
    return { open: list.is(':visible'), upwards: list[0].getBoundingClientRect().bottom <= toggle.top + 1, url: location.pathname };
  });
  assert.deepEqual(menu, { open: true, upwards: true, url: '/orders_view.php' });
  await page.click('.dropdown-backdrop');

  const icons = [];
  for (let i = 0; i < 2; i++) {
    await page.click('.navbar-toggle');
    icons.push(await page.getAttribute('.navbar-toggle .glyphicon', 'class'));
  }
  assert.deepEqual(icons, ['glyphicon glyphicon-remove', 'glyphicon glyphicon-menu-hamburger']);

  // called again: nothing more happens
  await page.evaluate(() => { Dravona.enhanceMobileUX(); Dravona.fixDVActionButtonsToBottom(); Dravona.promoteTableTitle(); Dravona.noDVPanel(); });
  await page.waitForTimeout(100);
  assert.equal(await page.evaluate(() => $j('.dv-action-buttons .btn-group').length + ':' + $j('.dropdown-toggle').length + ':' + $j('.navbar-sub-brand img').length), '1:1:1');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('wider than extra-small the page keeps its layout, also after narrowing', async () => {
  const page = await pageWith(dvPage, { dynamicCss, context: { viewport: { width: 1024, height: 700 } } });
  await page.waitForTimeout(150);
  const wide = await page.evaluate(() => ({
    bar: $j('.dv-action-buttons').attr('class'), subBrand: $j('.navbar-sub-brand').attr('class'),
    title: $j('.table-title').hasClass('hidden'), panel: $j('.detail_view > div').attr('class'), toolbar: $j('.btn-toolbar').length,
  }));
  const expected = {
    bar: 'col-md-4 col-lg-3 dv-action-buttons', subBrand: 'navbar-brand navbar-sub-brand title-link hidden',
    title: false, panel: 'panel panel-default', toolbar: 1,
  };
  assert.deepEqual(wide, expected);
  await page.setViewportSize({ width: 375, height: 667 });
  await page.evaluate(() => Dravona.enhanceMobileUX());
  await page.waitForTimeout(150);
  assert.equal(await page.evaluate(() => $j('.dv-action-buttons').attr('class')), expected.bar);
  await page.close();
});

test('the form toggle: hidden without child-table buttons, captioned by the state of the form', async () => {
  const toggles = (childClass) => `<div class="detail_view"><div class="children-links">
      <a class="btn btn-default hidden-xs dv-form-toggle" data-toggle="collapse" data-target="#orders_dv_form_container" data-title="Hide DV" title="Hide detail view form"><i class="glyphicon glyphicon-chevron-up"></i></a>
      <a class="btn btn-default visible-xs dv-form-toggle" data-toggle="collapse" data-target="#orders_dv_form_container"><span data-translate="Hide DV">Hide detail view form</span></a>
      <a class="btn btn-default ${childClass}" id="items_link" href="items_view.php">Items</a><a class="btn btn-default hidden" id="xs_items_link">Items</a>
    </div><hr class="dv-form-top-border"><div id="orders_dv_form_container" class="collapse in">the form</div></div>`;

  const none = await pageWith(toggles('hidden'));
  await none.waitForFunction(() => $j('.dv-form-toggle.hidden').length === 2 && $j('.dv-form-top-border').hasClass('hidden'));
  await none.close();

  const page = await pageWith(toggles(''));
  await page.evaluate(() => Dravona.handleToggleDV());
  const captions = [];
  for (let i = 0; i < 2; i++) {
    await page.click('.hidden-xs.dv-form-toggle');
    await page.waitForTimeout(450);
    captions.push(await page.evaluate(() => [
      $j('.hidden-xs.dv-form-toggle').attr('title'), $j('#orders_dv_form_container').is(':visible'), $j('.visible-xs.dv-form-toggle span').text(),
    ].join(' | ')));
  }
  assert.deepEqual(captions, [
    'Show detail view form | false | Hide detail view form',
    'Hide detail view form | true | Hide detail view form',
  ]);
  assert.equal(await page.evaluate(() => $j('.dv-form-toggle.hidden').length), 0);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('hidden parent links stay hidden; profile menu items show their texts as text; theme-derived classes', async () => {
  const page = await pageWith(`
    <div class="form-group"><label data-parent_link="view_parent_hidden">Customer</label><div><select></select><button class="view_parent" id="vp1">view</button></div></div>
    <div class="form-group"><label data-parent_link="view_parent_modal">Agent</label><button class="view_parent" id="vp2">view</button></div>
    <ul class="profile-menu"><li><a href="membership_profile.php">Account</a></li></ul>
    <div class="form-control-static" id="drop">drop here</div><div class="alert alert-info" id="info">info</div>`);
  const parents = await page.evaluate(() => {
    Dravona.hideViewParentLinks();
    $j('#vp1').show();
    Dravona.hideViewParentLinks();
    return [$j('#vp1').css('display'), $j('#vp2').css('display')];
  });
  assert.deepEqual(parents, ['none', 'inline-block']);

  const menu = await page.evaluate(() => {
    const divider = Dravona.addToProfileMenu('--');
    Dravona.addToProfileMenu({ href: 'report.php', text: '  <b>Report</b> & more ', target: '_blank', class: 'x y', icon: 'ok' });
    Dravona.addToProfileMenu({ text: 'Picture', img: '/resources/images/keyboard.png', icon: 'ok' });
    Dravona.addToProfileMenu({});
    Dravona.addToProfileMenu('other text');
    return {
      divider: divider.is('li.divider') && divider.parent().is('.profile-menu'),
      items: $j('.profile-menu > li').slice(1).map(function () { return this.outerHTML; }).get(),
      bold: $j('.profile-menu b').length,
    };
  });
  assert.deepEqual(menu, {
    divider: true,
    items: [
      '<li class="divider"></li>',
      '<li><a href="report.php" class="x y" target="_blank"><i class="glyphicon glyphicon-ok rspacer-md"></i>&lt;b&gt;Report&lt;/b&gt; &amp; more</a></li>',
      '<li><a href="" target=""><img class="rspacer-sm" src="/resources/images/keyboard.png" style="max-height: 1.5em; max-width: 1.5em; margin-left: -0.4em;">Picture</a></li>',
      '<li><a href="" target=""></a></li>',
      '<li><a href="" target=""></a></li>',
    ],
    bold: 0,
  });

  // the start-up block's drop-target classes follow the theme's alert colours
  const classes = await page.evaluate(() => {
    const info = getComputedStyle(document.getElementById('info')).borderTopColor;
    $j('#drop').addClass('dragover');
    const drop = getComputedStyle(document.getElementById('drop'));
    Dravona.createCSSClass('twice', 'alert', [], { color: 'rgb(1, 2, 3)' });
    Dravona.createCSSClass('twice', 'alert  alert-info ', ['border-top-color'], { color: 'rgb(4, 5, 6)' });
    $j('#drop').addClass('twice');
    return {
      rule: $j('head style').filter(function () { return this.textContent.startsWith('.dragover {'); }).text(),
      info, drop: [drop.borderTopColor, drop.borderTopWidth, drop.borderTopStyle].join(' '),
      twice: $j('head style').filter(function () { return this.textContent.startsWith('.twice {'); }).map(function () { return this.textContent; }).get(),
      colour: getComputedStyle(document.getElementById('drop')).color,
      probes: $j('body > div.hidden').length,
    };
  });
  assert.equal(classes.rule, `.dragover {border-color: ${classes.info}; border-width: 3px; border-style: dashed; }`);
  assert.equal(classes.drop, `${classes.info} 3px dashed`);
  assert.deepEqual(classes.twice, ['.twice {color: rgb(1, 2, 3); }', `.twice {border-top-color: ${classes.info}; color: rgb(4, 5, 6); }`]);
  assert.equal(classes.colour, 'rgb(4, 5, 6)');
  assert.equal(classes.probes, 0);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The installed app. Chromium's DevTools emulation does not cover the display mode, so the page's
// own view of it is set before its scripts run: the display-mode media query of an installed app,
// or the flag of an app started from an iOS home screen.
const installedApp = {
  'display-mode': () => {
    const matchMedia = window.matchMedia.bind(window);
    window.matchMedia = (query) => (/^\(display-mode:\s*standalone\)$/.test(query.trim())
      ? { matches: true, media: query, addListener() {}, removeListener() {}, addEventListener() {}, removeEventListener() {} }
      : matchMedia(query));
  },
  'iOS home screen': () => Object.defineProperty(Navigator.prototype, 'standalone', { get: () => true }),
  'browser tab': () => {},
};

test('the back button of an installed app closes it, or goes back past the page where it cannot', async () => {
  for (const [mode, emulate] of Object.entries(installedApp)) {
    const standalone = mode !== 'browser tab';
    const page = await pageWith('<p>home</p>', { pagePath: '/index.php', pages: { '/orders_view.php': '<p>orders</p>' } });
    await page.addInitScript(emulate);
    await page.addInitScript(() => {
      const close = window.close.bind(window);
      window.close = () => { sessionStorage.setItem('closed', String(Number(sessionStorage.getItem('closed') || 0) + 1)); close(); };
    });
    for (const address of ['index.php', 'orders_view.php']) {
      await page.goto(`${origin}/${address}`);
      await page.waitForFunction(() => window.$j && $j.isReady);
    }
    assert.equal(await page.evaluate(() => history.length), standalone ? 5 : 3, mode);

    // back: the pushed entry is left, the window is asked to close, and, kept open, goes one more step back
    await page.evaluate(() => history.back());
    await page.waitForURL(`${origin}/index.php`);
    await page.waitForFunction(() => window.$j && $j.isReady);
    assert.equal(await page.evaluate(() => sessionStorage.getItem('closed')), standalone ? '1' : null, mode);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

test('a detail view framed in a modal at 375 px: adapted after a Bootstrap modal has opened, at once in an in-page modal', async () => {
  const framed = dvPage.replace(/<nav[\s\S]*<\/nav>/, '').replace(/<div class="page-header">[\s\S]*?<\/div>/, '').replace(/<button[^>]*id="dvprint"[\s\S]*?<\/button>/, '');
  for (const [device, context, deferred] of [['phone-sized desktop', { viewport: { width: 375, height: 667 } }, true], ['iPhone', iPhone, undefined]]) {
    const page = await pageWith('<p>parent</p>', { context, pages: { '/orders_dv.php': framed } });
    await page.evaluate(() => modal_window({ url: 'orders_dv.php?Embedded=1', size: 'full', title: 'Order' }));
    const frame = await (await page.waitForSelector('iframe')).contentFrame();
    await frame.waitForFunction(() => window.$j && $j('.dv-action-buttons').hasClass('navbar-fixed-bottom'));
    const r = await frame.evaluate(() => ({
      deferred: Dravona._enhanceMobileUXModalDeferred, colour: $j('.dv-action-buttons').css('background-color'),
      row: $j('.dv-action-buttons .btn-group').children().length, panel: $j('.detail_view > .xs-panel').length,
    }));
    assert.deepEqual(r, { deferred, colour: 'rgb(255, 255, 255)', row: 6, panel: 1 }, device);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});
