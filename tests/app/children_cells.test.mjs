// The cells of a child panel with values written by SQL, never through the form: a text holding
// references, quotes and markup, web links whose address is javascript:, e-mail addresses with
// markup in them, a rich text with an event handler and a script address, a memo with a script
// element, and a parent's caption with markup. Under the parent's detail view (and in the panel's
// printable form) each shows as the text it is (the rich text as its cleaned markup), every address
// and title reads back as stored, the link page refuses the script address, and nothing runs.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { fixtures, launchBrowser, shareCookies, sql, requireEnvironment } from './support/app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

let app;
const rows = (statement) => sql(statement, app.dbName);
// a text as the exact bytes of its UTF-8 form, for SQL
const bytes = (v) => `X'${Buffer.from(v, 'utf8').toString('hex')}'`;

const site = 'S&amp;<i>ite</i> "one"';
const stored = {
  title: `Tom &amp; "Jerry" <b>bold</b> 'x' &lt;`,
  address: 'javascript:window.ran.push("address")',
  address_icon: ' JavaScript:window.ran.push("icon")',
  address_titled: 'https://example.com/?a=1&amp;b=<2>',
  email: 'a&amp;b"<i>x</i>@example.com',
  email_icon: `c&amp;d"'@example.com`,
  notes: `<b>bold</b> &amp; <img src="x" onerror="window.ran.push('img')"> <a href="javascript:window.ran.push('a')">go</a>`,
  memo: 'one &amp; two\n<script>window.ran.push("memo")</script>',
};
const link = (field, id = 1) => `link.php?t=links&f=${field}&i=${id}`;

// what each cell of record 1 shows: its text, the addresses and titles in it
const expected = {
  site: { text: site, addresses: [], titles: [] },
  title: { text: stored.title, addresses: [], titles: [] },
  address: { text: stored.address, addresses: [link('address')], titles: [] },
  address_icon: { text: '', addresses: [link('address_icon')], titles: [stored.address_icon] },
  address_titled: { text: stored.title, addresses: [link('address_titled')], titles: [] },
  email: { text: stored.email, addresses: [`mailto:${stored.email}`], titles: [] },
  email_icon: { text: '', addresses: [`mailto:${stored.email_icon}`], titles: [stored.email_icon] },
  memo: { text: stored.memo, addresses: [], titles: [] },
};

before(async () => {
  app = await installedApp('children-cells-app', { projectFile: path.join(fixtures, 'children-cells-app.vnx') });
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  rows(`INSERT INTO sites (id, name) VALUES (1, ${bytes(site)})`);
  const columns = Object.keys(stored);
  rows(`INSERT INTO links (id, site, ${columns.join(', ')}) VALUES (1, 1, ${columns.map((c) => bytes(stored[c])).join(', ')})`);
  rows('INSERT INTO links (id, site) VALUES (2, 1)'); // every field empty
});
after(async () => { await app?.close(); });

// In the page: the cells of each record of the panel's table in `root`, by field.
function readCells(root) {
  const out = {};
  for (const tr of root.querySelectorAll('tbody tr[data-id]')) {
    const cells = {};
    for (const td of tr.querySelectorAll('td[id]')) {
      const field = td.className.split(' ')[0].replace(/^links-/, '');
      cells[field] = {
        id: td.id,
        text: td.textContent,
        addresses: [...td.querySelectorAll('[href], [src]')].map((e) => e.getAttribute('href') ?? e.getAttribute('src')),
        titles: [...td.querySelectorAll('[title]')].map((e) => e.getAttribute('title')),
        handlers: [...td.querySelectorAll('*')].flatMap((e) => [...e.attributes].filter((a) => /^on/i.test(a.name)).map((a) => a.name)),
        scriptAddresses: [...td.querySelectorAll('[href], [src]')].filter((e) => /^\s*javascript:/i.test(e.getAttribute('href') ?? e.getAttribute('src'))).length,
      };
    }
    out[tr.getAttribute('data-id')] = { cells, heads: root.querySelectorAll('thead th').length, tds: tr.querySelectorAll('td').length };
  }
  return out;
}

function checkCells(records, where) {
  assert.deepEqual(Object.keys(records).sort(), ['1', '2'], where);
  const one = records['1'].cells;
  for (const [field, want] of Object.entries(expected)) {
    const got = one[field];
    assert.ok(got, `${where}: a cell of ${field}`);
    assert.deepEqual({ text: got.text, addresses: got.addresses, titles: got.titles }, want, `${where}: ${field}`);
    assert.equal(got.id, `links-${field}-1`, `${where}: ${field}`);
  }
  // the rich text keeps its markup, cleaned of its handler and its script address
  assert.match(one.notes.text, /bold & +go/, where);
  for (const [field, cell] of Object.entries(one)) {
    assert.deepEqual(cell.handlers, [], `${where}: ${field} has no event handler`);
    assert.equal(cell.scriptAddresses, 0, `${where}: ${field} has no script address`);
  }
  // an empty record: every cell in its column, no link drawn around nothing
  for (const record of Object.values(records)) assert.equal(record.tds, record.heads, `${where}: one cell under each head`);
  assert.deepEqual(records['2'].cells.address.addresses, [], where);
}

test('in Chromium the panel shows each stored value as it is, and nothing of it runs', async () => {
  const browser = await launchBrowser();
  try {
    await shareCookies(app.http, browser.context);
    const page = await browser.context.newPage();
    const errors = [];
    const dialogs = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('dialog', (d) => { dialogs.push(d.message()); d.dismiss(); });
    await page.addInitScript(() => { window.ran = []; });

    await page.goto(`${app.server.url}/sites_view.php?SelectedID=1`);
    await page.waitForSelector('#panel_links-site table[data-tablename="links"] tbody tr[data-id="2"]');
    checkCells(await page.evaluate(`(${readCells})(document.querySelector('#panel_links-site'))`), 'panel');

    // the printable form of the panel, read by the browser's parser
    const printable = await page.evaluate(async () => {
      const body = new URLSearchParams({ ChildTable: 'links', ChildLookupField: 'site', SelectedID: '1', Operation: 'get-records-printable' });
      const r = await fetch('parent-children.php', { method: 'POST', body, credentials: 'same-origin' });
      return r.text();
    });
    checkCells(await page.evaluate(([html, read]) => {
      const doc = new DOMParser().parseFromString(html, 'text/html');
      return (0, eval)(`(${read})`)(doc);
    }, [printable, String(readCells)]), 'printable');

    // the page's own scripts done: its panel's badge holds the count
    await page.waitForFunction(() => $j('.child-count-links-site').text() === '2');
    assert.deepEqual(await page.evaluate(() => window.ran), []);
    assert.deepEqual({ dialogs, errors }, { dialogs: [], errors: [] });
  } finally {
    await browser.close();
  }
});

test('the link page follows a web address and refuses a script address', async () => {
  const cases = [
    // [field, status, where it sends the browser]
    ['address', 404, null],
    ['address_icon', 404, null],
    ['address_titled', 302, stored.address_titled],
  ];
  for (const [field, status, location] of cases) {
    const r = await app.http.get(`/${link(field)}`);
    assert.deepEqual({ status: r.status, location: r.location }, { status, location }, field);
  }
});

test('the panel raised no PHP warning', async () => {
  const mine = app.server.output().split('\n').filter((l) => /PHP (Warning|Notice|Deprecated|Fatal)/.test(l));
  assert.deepEqual(mine, []);
});
