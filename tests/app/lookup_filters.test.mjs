// Lookups that follow other lookups, as a member uses them on the fixture
// tests/fixtures/form/places.vnx served for real: a region that its country no longer allows is
// cleared in Chromium and refused by the record scripts; the page's lookup cache answers only what
// the server would answer (the filter of a lookup, the member's right to view a parent record);
// and a time typed into an empty time box.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser, requireEnvironment, shareCookies, source, sql, signedInPage } from './support/app.mjs';
import { signIn } from './support/datalist-app.mjs';
import { pressKey, settled } from './support/page-probe.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

let places, browser, stranger;
const rows = (s) => sql(s, places.dbName);
const place = (id) => rows(`SELECT country, IFNULL(region, ''), IFNULL(city, '') FROM places WHERE id=${id}`)[0];

before(async () => {
  places = await installedApp('places', { projectFile: path.join(source, 'tests/fixtures/form/places.vnx') });
  await places.http.get('/lang.js.php');
  rows("INSERT INTO countries (id, name, code) VALUES (1, 'Germany', 'DE'), (2, 'France', 'FR')");
  rows("INSERT INTO regions (id, name, country) VALUES (1, 'Bavaria', 1), (2, 'Saxony', 1), (3, 'Normandy', 2)");
  rows("INSERT INTO cities (id, name, region) VALUES (1, 'Munich', 1), (2, 'Nuremberg', 1), (3, 'Dresden', 2), (4, 'Rouen', 3)");
  rows("INSERT INTO kinds (id, name, note) VALUES (1, 'Museum', 'Old things'), (2, 'Park', 'Trees')");
  rows("INSERT INTO places (id, name, country, region, city, kind) VALUES (1, 'Alpha', 1, 1, 1, 1), (2, 'Beta', 1, 2, 3, 2), (3, 'Gamma', 1, 1, 2, 1)");
  for (const t of ['countries', 'regions', 'cities', 'kinds'])
    rows(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) SELECT '${t}', id, 'admin', 2, 0, 0 FROM ${t}`);
  rows("INSERT INTO membership_userrecords (tableName, pkValue, memberID, groupID, dateAdded, dateUpdated) VALUES ('places', '1', 'admin', 2, 0, 0), ('places', '2', 'admin', 2, 0, 0), ('places', '3', 'admin', 2, 0, 0)");
  // a member who may view every place, and the kinds, but no country
  rows("INSERT INTO membership_groups (name, description, allowSignup, needsApproval) VALUES ('Staff', '', 0, 0)");
  const [[staff]] = rows("SELECT groupID FROM membership_groups WHERE name = 'Staff'");
  rows(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) VALUES ('stranger', MD5('pw-stranger'), 'stranger@example.com', CURDATE(), ${staff}, 0, 1)`);
  for (const [t, view] of [['places', 3], ['kinds', 3], ['regions', 3], ['cities', 3], ['countries', 0]])
    rows(`INSERT INTO membership_userpermissions (memberID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES ('stranger', '${t}', 0, ${view}, 0, 0)`);
  stranger = await signIn(places.server.url, 'stranger', 'pw-stranger', '/places_view.php');
  browser = await launchBrowser({ viewport: { width: 1280, height: 900 } });
});
after(async () => {
  await browser?.close();
  await places?.close();
});

// A page of the application in a new tab signed in as `client`, once its start-up requests are done.
async function openPage(client, pathAndQuery) {
  await browser.context.clearCookies();
  await shareCookies(client, browser.context);
  const page = await browser.context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('dialog', (d) => d.dismiss());
  await page.goto(`${places.server.url}${pathAndQuery}`);
  await page.waitForFunction(() => typeof window.$j === 'function' && $j.isReady && $j.active === 0);
  return page;
}

// The form's token of the member's session and a post of the detail-view form with `fields`.
async function postForm(client, fields) {
  const r = await client.get('/places_view.php');
  const token = /name="csrf_token" value="([^"]+)"/.exec(r.text)?.[1];
  assert.ok(token, 'the page carries the form token');
  return client.post('/places_view.php', { csrf_token: token, ...fields });
}

test('in Chromium another country clears the region it no longer allows; saving stores no impossible pair', async () => {
  const page = await openPage(places.http, '/places_view.php?SelectedID=1');
  try {
    await page.waitForFunction(() => $j('#city-container').select2('data')?.text === 'Munich' && $j.active === 0);
    await page.evaluate(() => $j('#country-container').select2('data', { id: '2', text: 'France' }, true));
    // the region reloads with the new filter: Bavaria is not among France's regions
    await page.waitForFunction(() => $j.active === 0 && $j('[name=region]').val() !== '1');
    assert.deepEqual(await page.evaluate(() => [$j('[name=region]').val(), Dravona.current_region.value]), ['', '']);
    // the emptied region shows no value (not the answer's "No matches found!"), and the city that it
    // filtered is emptied too: no France with Munich
    assert.deepEqual(await page.evaluate(() => [$j('#region-container').select2('data')?.text, $j('#region-container').text().trim()]), ['', '']);
    await page.waitForFunction(() => $j.active === 0 && Dravona.current_city.value !== '1');
    assert.notEqual(await page.evaluate(() => $j('#city-container').select2('data')?.text), 'Munich');
    assert.ok(['', '{empty_value}'].includes(await page.evaluate(() => $j('[name=city]').val())));

    await Promise.all([page.waitForNavigation(), page.click('#update')]);
    assert.deepEqual(place(1), ['2', '', '']);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
    rows('UPDATE places SET country=1, region=1, city=1 WHERE id=1');
  }
});

test('in Chromium the region that still fits the country stays; the cache answers the saved value', async () => {
  const page = await openPage(places.http, '/places_view.php?SelectedID=3');
  try {
    await page.waitForFunction(() => $j('#city-container').select2('data')?.text === 'Nuremberg' && $j.active === 0);
    // Germany again: Bavaria and Nuremberg belong to it
    await page.evaluate(() => $j('#country-container').select2('data', { id: '1', text: 'Germany' }, true));
    await page.waitForFunction(() => $j.active === 0);
    assert.deepEqual(await page.evaluate(() => [$j('[name=region]').val(), $j('#region-container').select2('data')?.text, $j('[name=city]').val()]), ['1', 'Bavaria', '2']);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

// Holds the page's requests for the caption of a region key (the reload after a country change)
// until `release()`; `held(n)` waits until n such requests are held; `seen` lists the lookup
// requests the page has sent.
async function holdRegionKeys(page) {
  const held = [], seen = [];
  let open = false, arrived = () => {};
  page.on('request', (r) => { if (/ajax_combo\.php/.test(r.url())) seen.push(new URL(r.url()).searchParams); });
  await page.route((u) => /ajax_combo\.php$/.test(u.pathname) && u.searchParams.get('f') === 'region' && u.searchParams.has('id'), async (route) => {
    if (open) return route.continue();
    await new Promise((resolve) => { held.push(resolve); arrived(); });
    await route.continue();
  });
  return {
    seen,
    held: (n) => new Promise((resolve) => {
      arrived = () => { if (held.length >= n) resolve(held.length); };
      arrived();
    }),
    release: () => { open = true; held.splice(0).forEach((resolve) => resolve()); },
  };
}
const keyRequests = (seen, field) => seen.filter((q) => q.get('f') === field && q.has('id'));

test('in Chromium the region list opened while the region reloads stays open and answers; a choice made meanwhile stands', async () => {
  const page = await openPage(places.http, '/places_view.php?SelectedID=1');
  try {
    await page.waitForFunction(() => $j('#city-container').select2('data')?.text === 'Munich' && $j.active === 0);
    const hold = await holdRegionKeys(page);
    await page.evaluate(() => $j('#country-container').select2('data', { id: '2', text: 'France' }, true));
    await hold.held(1);
    await page.evaluate(() => $j('#region-container').select2('open'));
    await page.waitForFunction(() => $j('.select2-drop-active .select2-result-label').length === 2);
    await hold.held(1);
    // the region's key comes back empty under France, while the list is open
    hold.release();
    await page.waitForFunction(() => $j.active === 0 && $j('[name=region]').val() === '');
    assert.equal(await page.evaluate(() => $j('#region-container').select2('opened')), true);
    assert.deepEqual(await page.evaluate(() => $j('.select2-drop-active .select2-result-label').map((i, e) => $j(e).text()).get()), ['<None>', 'Normandy']);
    const before = keyRequests(hold.seen, 'city').length;
    await page.click('.select2-drop-active .select2-result-label:text("Normandy")');
    await page.waitForFunction(() => $j.active === 0 && $j('[name=region]').val() === '3');
    // the city reloads once for the choice, under the new region
    assert.deepEqual(keyRequests(hold.seen, 'city').slice(before).map((q) => q.get('filterer_region')), ['3']);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }

  // the member picks Normandy before the reload's answer comes: the answer does not undo the choice
  const again = await openPage(places.http, '/places_view.php?SelectedID=1');
  try {
    await again.waitForFunction(() => $j('#city-container').select2('data')?.text === 'Munich' && $j.active === 0);
    const hold = await holdRegionKeys(again);
    await again.evaluate(() => $j('#country-container').select2('data', { id: '2', text: 'France' }, true));
    await hold.held(1);
    await again.evaluate(() => $j('#region-container').select2('open'));
    await again.click('.select2-drop-active .select2-result-label:text("Normandy")');
    await again.waitForFunction(() => $j('[name=region]').val() === '3');
    hold.release();
    await again.waitForFunction(() => $j.active === 0);
    assert.deepEqual(await again.evaluate(() => [$j('[name=region]').val(), Dravona.current_region.value, $j('#region-container').select2('data')?.text]), ['3', '3', 'Normandy']);
    assert.deepEqual(again.errors, []);
  } finally {
    await again.close();
  }
});

test('in Chromium two country changes in a row: the region follows the last one, the first reload\'s late answer is dropped', async () => {
  const page = await openPage(places.http, '/places_view.php?SelectedID=1');
  try {
    await page.waitForFunction(() => $j('#city-container').select2('data')?.text === 'Munich' && $j.active === 0);
    const hold = await holdRegionKeys(page);
    await page.evaluate(() => $j('#country-container').select2('data', { id: '2', text: 'France' }, true));
    await page.evaluate(() => $j('#country-container').select2('data', { id: '1', text: 'Germany' }, true));
    // the second reload's key request is answered by the cache (the record's own country): France's
    // is held, and comes back after it
    await hold.held(1);
    hold.release();
    // a script error in the late answer's handler leaves its request counted as running
    await Promise.race([
      page.waitForFunction(() => $j.active === 0),
      page.waitForEvent('pageerror').then((e) => { throw e; }),
    ]);
    assert.deepEqual(await page.evaluate(() => [$j('[name=region]').val(), Dravona.current_region.value, $j('#region-container').select2('data')?.text]), ['1', '1', 'Bavaria']);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

test('insert and update refuse a region or city that does not belong to the chosen country or region', async () => {
  const cases = [
    // [what, fields, stored]
    ['a region of another country', { country: '2', region: '1', city: '' }, false],
    ['a city of another region', { country: '1', region: '2', city: '1' }, false],
    ['a region of the country and its city', { country: '2', region: '3', city: '4' }, true],
    ['no region and no city', { country: '2', region: '', city: '' }, true],
  ];
  for (const [what, fields, stored] of cases) {
    const updated = await postForm(places.http, { update_x: '1', SelectedID: '2', name: 'Beta', ...fields });
    assert.equal(updated.status, 302, what);
    const after = place(2);
    if (stored) {
      assert.deepEqual(after, [fields.country, fields.region, fields.city], what);
      assert.doesNotMatch(updated.location, /record-updated-error/, what);
    } else {
      assert.deepEqual(after, ['1', '2', '3'], `${what}: the record is unchanged`);
      assert.match(updated.location, /record-updated-error/, what);
    }
    rows('UPDATE places SET country=1, region=2, city=3 WHERE id=2');

    const before = rows('SELECT COUNT(*) FROM places')[0][0];
    const inserted = await postForm(places.http, { insert_x: '1', name: `New ${what}`, ...fields });
    const count = rows('SELECT COUNT(*) FROM places')[0][0];
    assert.equal(Number(count) - Number(before), stored ? 1 : 0, `insert: ${what} (${inserted.status} ${inserted.location})`);
    rows('DELETE FROM places WHERE id > 3');
  }
});

test('in Chromium the lookup cache fills no auto-fill value of a parent record that the member may not view', async () => {
  // the auto-fill endpoint itself blanks the country's code for this member
  const direct = await stranger.get('/places_autofill.php?mfk=country&id=1');
  assert.doesNotMatch(direct.text, /DE/);

  const page = await openPage(stranger, '/places_view.php?SelectedID=1');
  try {
    // the country's caption and its auto-fill values come from the cache in one step; from the
    // endpoint, they come with the last request
    await page.waitForFunction(() => $j('#country-container .match-text').text() === 'Germany' && $j.active === 0);
    assert.doesNotMatch(await page.evaluate(() => $j('#country_code').text()), /DE/);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
  // the administrator still gets it from the cache
  const admin = await openPage(places.http, '/places_view.php?SelectedID=1');
  try {
    await admin.waitForFunction(() => $j('#country_code').text().includes('DE'));
  } finally {
    await admin.close();
  }
});

test('in Chromium a time typed into an empty time box becomes its value', async () => {
  const page = await openPage(places.http, '/places_view.php?addNew_x=1');
  try {
    await page.waitForFunction(() => $j('#opens').data('timepicker') !== undefined);
    assert.equal(await page.inputValue('#opens'), '');
    console.log('A', await page.evaluate(() => [performance.now(), $j('#opens').parent().is('.input-group'), $j.isReady]));
    await page.click('#opens');
    console.log('B', await page.evaluate(() => [performance.now(), $j('#opens').parent().is('.input-group'), $j('#opens').val(), document.activeElement.id]));
    await page.keyboard.type('10:15');
    console.log('C', await page.evaluate(() => [performance.now(), $j('#opens').parent().is('.input-group'), $j('#opens').val(), document.activeElement.id]));
    await page.keyboard.press('Tab');
    await page.waitForFunction(() => /^10:15/.test($j('#opens').val()));
    assert.match(await page.inputValue('#opens'), /^10:15(:00)?$/);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
  }
});

test('in Chromium a time typed into the time box as soon as the page opens becomes its value', async () => {
  // The box is clicked as soon as its picker is there, and typed into once the page has finished
  // starting up: what the page adds to the box (its quick-action buttons) is there from the start
  // and leaves the box its focus and what is typed. Also a step up from the typed time and a box
  // cleared and typed again.
  const cases = [
    // [what, keys after the click, value]
    ['a typed time', [['type', '10:15'], ['press', 'Tab']], /^10:15(:00)?$/],
    ['a step up from a typed time', [['type', '10:15'], ['press', 'Tab'], ['click', '.glyphicon-chevron-up']], /^10:20(:00)?$/],
    ['a time typed again over a cleared box', [['type', '08:30'], ['press', 'ControlOrMeta+a'], ['press', 'Backspace'], ['type', '10:15'], ['press', 'Tab']], /^10:15(:00)?$/],
  ];
  for (const [what, keys, value] of cases) {
    await browser.context.clearCookies();
    const { page, errors } = await signedInPage(browser, places.http);
    try {
      await page.goto(`${places.server.url}/places_view.php?addNew_x=1`, { waitUntil: 'commit' });
      const buttonsWithPicker = await page.waitForFunction(
        () => window.$j && $j('#opens').data('timepicker') !== undefined && [$j('#opens').siblings('.input-group-btn').find('button').length],
        undefined, { polling: 'raf' });
      assert.deepEqual(await buttonsWithPicker.jsonValue(), [4], `${what}: the box has its buttons as soon as it has its picker`);
      await page.click('#opens');
      await settled(page);
      for (const [how, text] of keys) {
        if (how === 'type') await page.keyboard.type(text);
        else if (how === 'click') await page.click(`.input-group:has(#opens) ${text}`);
        else await pressKey(page, text);
      }
      await settled(page);
      assert.match(await page.inputValue('#opens'), value, what);
      assert.deepEqual(errors, [], what);
    } finally {
      await page.close();
    }
  }
});
