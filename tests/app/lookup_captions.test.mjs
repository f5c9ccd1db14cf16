// A lookup that shows two names of its parent joined by " / " (tests/fixtures/app/captions-app.vnx),
// in Windows-1250 and Shift_JIS: a parent whose second or first name is empty is shown by the other
// name alone, without the separator, in the table view, the auto-fill field, the drop-down and the
// radio buttons. The table view's pictures, whose stored names are the character set's bytes of
// letters beyond ASCII, zoom to the picture and show their thumbnails.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { fixtures, launchBrowser, requireEnvironment, sql, tempFolder } from './support/app.mjs';
import { waitOn } from './support/page-probe.mjs';
import { openAdminPage } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

// Each encoding: its name in the project, the tables' character set, a first and a last name, and
// the stored names of two pictures (表 ソ: second byte "\"; ダ 点: "_")
const cases = [
  { encoding: 'Windows-1250', charset: 'cp1250', first: 'Žofie', last: 'Dvořák', pictures: ['žluťoučký.png', 'Čáp.png'] },
  { encoding: 'shift_jis', charset: 'sjis', first: '表ソ', last: '能ダ', pictures: ['表ソ.png', 'ダ点.png'] },
];

const utf8Hex = (text) => Buffer.from(text, 'utf8').toString('hex').toUpperCase();
const bytesOf = (text, charset) => `CONVERT(_utf8mb4 X'${utf8Hex(text)}' USING ${charset})`;
// `text` in the character set `charset`, as the database writes it
const bytesIn = (text, charset) => Buffer.from(sql(`SELECT HEX(${bytesOf(text, charset)})`)[0][0], 'hex');

const png = execFileSync('php', ['-r', '$i = imagecreatetruecolor(30, 20); imagefill($i, 0, 0, imagecolorallocate($i, 20, 120, 200)); imagepng($i);']);

let browser;
const work = tempFolder('dravona-lookup-captions-');
const apps = new Map();

async function makeApp(c) {
  const project = path.join(work.dir, `captions-${cases.indexOf(c)}.vnx`);
  fs.writeFileSync(project, fs.readFileSync(path.join(fixtures, 'captions-app.vnx'), 'utf8')
    .replace(/<charEncoding>[^<]*<\/charEncoding>/, `<charEncoding>${c.encoding}</charEncoding>`)
    .replace(/<charEncodingMySQLMB4>[^<]*<\/charEncodingMySQLMB4>/, '<charEncodingMySQLMB4>False</charEncodingMySQLMB4>'));
  const app = await installedApp('captions-app', { projectFile: project });
  apps.set(c, app);
  const rows = (s) => sql(s, app.dbName);
  // person 1 has both names, 2 only the first, 3 only the last; 1 and 2 a picture in the folder
  const [one, two] = c.pictures;
  rows(`INSERT INTO people (id, first, last, picture) VALUES (1, ${bytesOf(c.first, c.charset)}, ${bytesOf(c.last, c.charset)}, ${bytesOf(one, c.charset)}),`
    + ` (2, ${bytesOf(c.first, c.charset)}, '', ${bytesOf(two, c.charset)}), (3, '', ${bytesOf(c.last, c.charset)}, NULL)`);
  rows('INSERT INTO visits (id, person, person_names, guest) VALUES (1, 2, 2, 2), (2, 3, 3, 3), (3, 1, 1, 1)');
  rows("INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES "
    + "('people', '1', 'admin', 2, 0, 0), ('people', '2', 'admin', 2, 0, 0), ('people', '3', 'admin', 2, 0, 0), "
    + "('visits', '1', 'admin', 2, 0, 0), ('visits', '2', 'admin', 2, 0, 0), ('visits', '3', 'admin', 2, 0, 0)");
  const folder = path.join(app.dir, 'images');
  fs.mkdirSync(folder, { recursive: true });
  for (const name of c.pictures) fs.writeFileSync(Buffer.concat([Buffer.from(`${folder}/`), bytesIn(name, c.charset)]), png);
}

before(async () => {
  browser = await launchBrowser({ viewport: { width: 1280, height: 900 } });
  await Promise.all(cases.map(makeApp));
});
after(async () => {
  await browser?.close();
  for (const app of apps.values()) await app.close();
  work.remove();
});

const openPage = (app, pathAndQuery) => openAdminPage(browser, app, pathAndQuery);

for (const c of cases) {
  const both = `${c.first} / ${c.last}`;

  test(`${c.encoding}: a parent with one name empty is shown by the other alone, without the separator, in the table view, the auto-fill field, the drop-down and the radio buttons`, async () => {
    const app = apps.get(c);
    const table = await openPage(app, '/visits_view.php?SortField=1&SortDirection=asc');
    try {
      // each visit's person and names, as the table view shows them
      const cells = await waitOn(table, () => table.waitForFunction(() => {
        const rows = $j('tr[data-id]').map((i, tr) => [[
          $j(tr).attr('data-id'),
          $j(tr).find('td.visits-person').text().trim(),
          $j(tr).find('td.visits-person_names').text().trim(),
          $j(tr).find('td.visits-guest').text().trim(),
        ]]).get();
        return rows.length === 3 && rows;
      }), table.errors).then((h) => h.jsonValue());
      assert.deepEqual(cells, [['1', c.first, c.first, c.first], ['2', c.last, c.last, c.last], ['3', both, both, both]]);
      assert.deepEqual(table.errors, []);
    } finally {
      await table.close();
    }

    for (const [id, shown] of [['1', c.first], ['2', c.last], ['3', both]]) {
      const detail = await openPage(app, `/visits_view.php?SelectedID=${id}`);
      try {
        await waitOn(detail, () => detail.waitForFunction(() => $j('#person-container').data('select2') && $j('#person-container').select2('data')), detail.errors);
        assert.equal(await detail.evaluate(() => $j('#person-container').select2('data').text), shown, `visit ${id}: the drop-down's caption`);
        await waitOn(detail, () => detail.waitForFunction(() => $j('#person_names').text().trim() !== '' && $j.active === 0), detail.errors);
        assert.equal(await detail.evaluate(() => $j('#person_names').text().trim()), shown, `visit ${id}: the auto-fill field`);
        await waitOn(detail, () => detail.waitForFunction(() => $j('input[name=guest]').length === 3 && $j.active === 0), detail.errors);
        const radios = await detail.evaluate(() => $j('input[name=guest]').map((i, e) => [[e.value, $j(e).parent().text().trim(), e.checked]]).get());
        assert.deepEqual(radios.sort((a, b) => a[0].localeCompare(b[0])),
          [['1', both, id === '3'], ['2', c.first, id === '1'], ['3', c.last, id === '2']], `visit ${id}: the radio buttons`);
        assert.deepEqual(detail.errors, []);
      } finally {
        await detail.close();
      }
    }

    const page = await openPage(app, '/visits_view.php?addNew_x=1');
    try {
      await waitOn(page, () => page.waitForFunction(() => $j('#person-container').data('select2') !== undefined), page.errors);
      await page.evaluate(() => $j('#person-container').select2('open'));
      await waitOn(page, () => page.waitForFunction(() => $j('.select2-drop-active .select2-result-label').length >= 3 && $j.active === 0), page.errors);
      const labels = await page.evaluate(() => $j('.select2-drop-active .select2-result-label').map((i, e) => $j(e).text()).get());
      assert.deepEqual(labels.filter((l) => l !== '<None>').sort(), [both, c.first, c.last].sort(), JSON.stringify(labels));
      // the search finds the person with only a last name by that name
      await page.fill('.select2-drop-active input.select2-input', c.last);
      await waitOn(page, () => page.waitForFunction(([last, first]) => {
        const found = $j('.select2-drop-active .select2-result-label').map((i, e) => $j(e).text()).get();
        return $j.active === 0 && found.includes(last) && !found.includes(first);
      }, [c.last, c.first]), page.errors);
      const found = await page.evaluate(() => $j('.select2-drop-active .select2-result-label').map((i, e) => $j(e).text()).get());
      assert.deepEqual(found.filter((l) => l !== '<None>').sort(), [both, c.last].sort(), JSON.stringify(found));
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });

  test(`${c.encoding}: the table view's pictures named beyond ASCII zoom to the picture and show their thumbnails`, async () => {
    const app = apps.get(c);
    const table = await openPage(app, '/people_view.php?SortField=1&SortDirection=asc');
    try {
      const links = await waitOn(table, () => table.waitForFunction(() => {
        const zooms = $j('tr[data-id] a[data-lightbox]').filter((i, a) => $j(a).find('img').length);
        const images = zooms.find('img').get();
        return zooms.length === 2 && images.every((img) => img.complete && img.naturalWidth > 0)
          && zooms.map((i, a) => [[a.href, $j(a).find('img')[0].src]]).get();
      }), table.errors).then((h) => h.jsonValue());
      for (const [[href, thumbnail], name] of links.map((l, i) => [l, c.pictures[i]])) {
        const picture = await table.request.get(href);
        assert.equal(picture.status(), 200, `${href}: ${name}`);
        assert.deepEqual(await picture.body(), png, `${href} is the picture ${name}`);
        const thumb = await table.request.get(thumbnail);
        assert.equal(thumb.status(), 200, `${thumbnail}: ${name}`);
        assert.match(thumb.headers()['content-type'] ?? '', /^image\//, thumbnail);
      }
      assert.deepEqual(table.errors, []);
    } finally {
      await table.close();
    }
  });
}
