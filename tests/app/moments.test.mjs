// Dates and times where the browser's zone, the application's zone and UTC disagree: the application
// in Europe/Berlin seen from a browser in Pacific/Kiritimati, and the application in
// Pacific/Kiritimati seen from a browser in Europe/Berlin. A DATETIME is typed or picked as it stands
// (Berlin skips 2024-03-31 02:30, Kiritimati skipped 1994-12-31); a TIMESTAMP typed for Berlin's
// repeated autumn hour is the moment the person chose; an impossible date of the drop-downs is
// refused keeping the form; a radio lookup keeps its choice after a refusal; and a copy of a meeting
// copies its notes with every time stamp as it was, through the notes' own insert and directly.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { dateIn, fixtures, launchBrowser, requireEnvironment, shareCookies, sql, tempFolder, waitLimitMs } from './support/app.mjs';
import { send } from './support/datalist-app.mjs';
import { generateProject, installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');
const projectFile = path.join(fixtures, 'moments-app.vnx');

// hooks that change nothing: the values pass through them as hooks see them (wall times)
const hooks = {
  meetings: `<?php
	function meetings_before_insert(&$data, $memberInfo, &$args) { return true; }
	function meetings_before_update(&$data, $memberInfo, &$args) { return true; }
`,
  notes: `<?php
	function notes_before_insert(&$data, $memberInfo, &$args) { return true; }
`,
};

let work;
let berlin; // the application in Europe/Berlin
let kiritimati; // the application in Pacific/Kiritimati
let directScript; // meetings_dml.php of the project set to copy children in the request
const browsers = {};

async function momentsApp(zone) {
  const project = path.join(work.dir, `moments-${zone.replace('/', '-')}.vnx`);
  fs.writeFileSync(project, fs.readFileSync(projectFile, 'utf8').replace('<timeZone>Europe/Berlin</timeZone>', `<timeZone>${zone}</timeZone>`));
  const app = await installedApp('moments-app', {
    projectFile: project,
    // the copy of children through their insert makes requests to the application itself
    serverEnv: { PHP_CLI_SERVER_WORKERS: '4', TZ: 'America/Los_Angeles' },
    prepare: (dir) => {
      for (const [table, text] of Object.entries(hooks)) fs.writeFileSync(path.join(dir, `hooks/${table}.php`), text);
    },
  });
  app.zone = zone;
  app.rows = (statement) => sql(statement, app.dbName);
  app.rows("INSERT INTO kinds (id, name) VALUES (1, 'Alpha'), (2, 'Beta'), (3, 'Gamma')");
  return app;
}

before(async () => {
  work = tempFolder('dravona-moments-');
  [berlin, kiritimati] = await Promise.all([momentsApp('Europe/Berlin'), momentsApp('Pacific/Kiritimati')]);
  const direct = path.join(work.dir, 'direct.vnx');
  fs.writeFileSync(direct, fs.readFileSync(projectFile, 'utf8').replace('<copyChildrenViaCurl>True</copyChildrenViaCurl>', '<copyChildrenViaCurl>False</copyChildrenViaCurl>'));
  await generateProject(direct, path.join(work.dir, 'direct'));
  directScript = fs.readFileSync(path.join(work.dir, 'direct/meetings_dml.php'), 'utf8');
  assert.doesNotMatch(directScript, /curl_insert_handler/);
  browsers['Europe/Berlin'] = await launchBrowser({ timezoneId: 'Europe/Berlin' });
  browsers['Pacific/Kiritimati'] = await launchBrowser({ timezoneId: 'Pacific/Kiritimati' });
});
after(async () => {
  for (const b of Object.values(browsers)) await b.close();
  await berlin?.close();
  await kiritimati?.close();
  work?.remove();
});

// Each application with a browser in the other's zone: a page of the browser, signed in there.
const pairs = () => [[berlin, 'Pacific/Kiritimati'], [kiritimati, 'Europe/Berlin']];
async function pageOf(app, zone, address) {
  const { context } = browsers[zone];
  // both applications answer on 127.0.0.1 under one cookie name: the browser takes the session of the one it visits
  await shareCookies(app.http, context);
  const page = await context.newPage();
  await page.goto(`${app.server.url}${address}`);
  assert.equal(await page.evaluate(() => Intl.DateTimeFormat().resolvedOptions().timeZone), zone, 'the browser is in its zone');
  await page.waitForFunction(() => document.readyState === 'complete' && window.$j && $j.active === 0);
  return page;
}

async function formToken(app, address) {
  const form = await send(app.http, 'GET', address);
  return /name="csrf_token" value="([^"]+)"/.exec(form.text)[1];
}

// Saves the form of `page` and answers the record's id from the address it goes to.
async function save(page, button = '#insert') {
  await Promise.all([page.waitForURL(/record-(added|updated)-ok=/), page.click(button)]);
  return new URL(page.url()).searchParams.get('SelectedID');
}

// 'YYYY-MM-DD HH:mm[:ss]' as the application's format (d.m.Y H:i:s) writes it
const typed = (wall) => { const [d, t] = wall.split(' '); const [y, m, day] = d.split('-'); return `${day}.${m}.${y} ${t}`; };

test('a DATETIME typed or picked in the form is saved as it stands, whatever the browser\'s zone skips', async () => {
  // [what is typed, what the picker is asked to do then, the date and time that the box and the column hold]
  const cases = [
    ['2024-03-31 02:30', null, '2024-03-31 02:30'],
    ['2024-03-31 01:30', ['incrementHours'], '2024-03-31 02:30'],
    ['2024-03-31 03:30', ['decrementHours'], '2024-03-31 02:30'],
    ['1994-12-31 12:00', null, '1994-12-31 12:00'],
    ['1994-12-30 12:00', ['day', '12/31/1994'], '1994-12-31 12:00'],
    ['1994-12-01 12:00', ['day', '12/31/1994'], '1994-12-31 12:00'],
  ];
  for (const [app, zone] of pairs()) {
    for (const [text, action, expected] of cases) {
      const what = `${zone} browser, ${app.zone} application: ${text} ${action ?? ''}`;
      const page = await pageOf(app, zone, '/meetings_view.php?addNew_x=1');
      await page.fill('#title', what.slice(0, 40));
      await page.fill('#starts', typed(text));
      await page.press('#starts', 'Tab');
      if (action) {
        await page.click('.meetings-starts .input-group-addon');
        await page.click(action[0] === 'day' ? `.bootstrap-datetimepicker-widget td.day[data-day="${action[1]}"]` : `.bootstrap-datetimepicker-widget [data-action="${action[0]}"]`);
        // the picker writes its value into the box once it has handled the click
        await page.waitForFunction((v) => document.getElementById('starts').value === v, typed(`${expected}:00`), { timeout: waitLimitMs }).catch(() => {});
      }
      // the picker writes the application's format, seconds included
      assert.equal(await page.inputValue('#starts'), typed(`${expected}:00`), `${what}: the box`);
      const id = await save(page);
      assert.equal(await page.inputValue('#starts'), typed(`${expected}:00`), `${what}: the box after the save`);
      await page.close();
      assert.equal(app.rows(`SELECT starts FROM meetings WHERE id = ${id}`)[0][0], `${expected}:00`, `${what}: stored`);
    }
  }
});

test('a TIMESTAMP typed for the repeated autumn hour is the moment chosen: inserted and edited, through a hook', async () => {
  const app = berlin;
  const first = Date.UTC(2024, 9, 27, 0, 30) / 1000, second = Date.UTC(2024, 9, 27, 1, 30) / 1000;
  const stored = (id) => Number(app.rows(`SELECT UNIX_TIMESTAMP(stamped) FROM meetings WHERE id = ${id}`)[0][0]);
  const shownNote = (page) => page.waitForSelector('.meetings-stamped .repeated-time button', { state: 'attached' });

  // a new meeting: the form asks which one is meant, and saves the one chosen
  // [button chosen (null: none), what the box then holds, the moment]
  for (const [choice, box, moment] of [[1, '2024-10-27 02:30:00 +01:00', second], [0, '2024-10-27 02:30:00 +02:00', first], [null, '2024-10-27 02:30', first]]) {
    const page = await pageOf(app, 'Pacific/Kiritimati', '/meetings_view.php?addNew_x=1');
    await page.fill('#title', `stamp ${choice}`);
    await page.fill('#stamped', '2024-10-27 02:30');
    await page.press('#stamped', 'Tab');
    await shownNote(page);
    const buttons = await page.$$eval('.meetings-stamped .repeated-time button', (b) => b.map((x) => x.textContent));
    assert.equal(buttons.length, 2, buttons.join());
    assert.ok(buttons[0].includes('2024-10-27 02:30:00 +02:00') && buttons[1].includes('2024-10-27 02:30:00 +01:00'), buttons.join());
    if (choice !== null) {
      await page.click(`.meetings-stamped .repeated-time button >> nth=${choice}`);
      await page.waitForSelector('.meetings-stamped .repeated-time', { state: 'detached' });
    }
    assert.equal(await page.inputValue('#stamped'), box);
    const id = await save(page);
    await page.close();
    assert.equal(stored(id), moment, `chosen ${choice}: ${box}`);
  }

  // an edited meeting: a summer moment changed to the second 02:30
  app.rows("SET time_zone = '+00:00'; INSERT INTO meetings (id, title, stamped) VALUES (50, 'summer', '2024-07-01 10:00:00')");
  const page = await pageOf(app, 'Pacific/Kiritimati', '/meetings_view.php?SelectedID=50');
  assert.equal(await page.inputValue('#stamped'), '2024-07-01 12:00:00');
  await page.fill('#stamped', '2024-10-27 02:30:00');
  await page.press('#stamped', 'Tab');
  await shownNote(page);
  await page.click('.meetings-stamped .repeated-time button >> nth=1');
  await save(page, '#update');
  await page.close();
  assert.equal(stored(50), second, 'the edited meeting holds the second 02:30');

  // an offset that the zone does not have at that wall time names no moment: refused
  const before = app.rows('SELECT COUNT(*) FROM meetings')[0][0];
  const token = await formToken(app, '/meetings_view.php?addNew_x=1');
  for (const wrong of ['2024-10-27 02:30 +03:00', '2024-07-01 12:00 +01:00']) {
    const r = await send(app.http, 'POST', '/meetings_view.php', [['csrf_token', token], ['insert_x', '1'], ['title', 'wrong'], ['stamped', wrong]]);
    assert.match(r.location, /record-added-error=/, wrong);
  }
  assert.equal(app.rows('SELECT COUNT(*) FROM meetings')[0][0], before);
});

// The moment (seconds since 1970) at which `zone` shows the wall time 'YYYY-MM-DD HH:mm:ss'.
function momentOfWall(wall, zone) {
  const [y, mo, d, h, mi, s] = wall.split(/[- :]/).map(Number);
  const asUtc = Date.UTC(y, mo - 1, d, h, mi, s);
  const shown = (ms) => {
    const o = Object.fromEntries(new Intl.DateTimeFormat('en-US', { timeZone: zone, hourCycle: 'h23', year: 'numeric', month: '2-digit', day: '2-digit',
      hour: '2-digit', minute: '2-digit', second: '2-digit' }).formatToParts(new Date(ms)).map((p) => [p.type, p.value]));
    return Date.UTC(+o.year, +o.month - 1, +o.day, +o.hour % 24, +o.minute, +o.second);
  };
  let at = asUtc;
  for (let i = 0; i < 3; i++) at = asUtc - (shown(at) - at);
  assert.equal(shown(at), asUtc, `${wall} is a wall time of ${zone}`);
  return at / 1000;
}

test('a TIMESTAMP\'s default is the moment it names in a new record\'s form, written as the application writes it, and saved as that moment', async () => {
  for (const [app, zone] of pairs()) {
    // [table, field, the wall time its default names: a fixed one, yesterday at midnight in the application's zone]
    const yesterday = `${dateIn(app.zone, new Date(Date.now() - 86400000))} 00:00:00`;
    for (const [table, field, wall, title] of [['meetings', 'stamped', '2024-07-01 12:00:00', 'title'], ['notes', 'written', yesterday, 'text']]) {
      const what = `${app.zone}, ${table}.${field}`;
      const page = await pageOf(app, zone, `/${table}_view.php?addNew_x=1`);
      assert.equal(await page.inputValue(`#${field}`), typed(wall), `${what}: the box`);
      await page.fill(`#${title}`, `default of ${field}`);
      const id = await save(page);
      await page.close();
      assert.equal(Number(app.rows(`SELECT UNIX_TIMESTAMP(${field}) FROM ${table} WHERE id = ${id}`)[0][0]), momentOfWall(wall, app.zone), `${what}: stored`);

      // a save that leaves the field out takes the same moment
      const token = await formToken(app, `/${table}_view.php?addNew_x=1`);
      const r = await send(app.http, 'POST', `/${table}_view.php`, [['csrf_token', token], ['insert_x', '1'], [title, `without ${field}`]]);
      const other = /SelectedID=(\d+)/.exec(r.location ?? '')?.[1];
      assert.ok(other && /record-added-ok=/.test(r.location), `${what}: ${r.location}`);
      assert.equal(Number(app.rows(`SELECT UNIX_TIMESTAMP(${field}) FROM ${table} WHERE id = ${other}`)[0][0]), momentOfWall(wall, app.zone), `${what}: stored without the box`);
    }
  }
});

test('a date picked in the drop-downs that does not exist is refused with a mark, and the form keeps it', async () => {
  for (const [app, zone] of pairs()) {
    // the browser marks it and does not send it
    const page = await pageOf(app, zone, '/meetings_view.php?addNew_x=1');
    await page.selectOption('#day', '2024');
    await page.selectOption('#day-dd', '30');
    await page.selectOption('#day-mm', '2');
    await page.waitForSelector('.meetings-day .help-block.error');
    assert.equal(await page.evaluate(() => Dravona.limitDateDays()), false, `${zone}: the form's check fails`);
    await page.close();

    // sent all the same: the server refuses it, stores nothing, and the form comes back as it was
    const before = app.rows('SELECT COUNT(*) FROM meetings')[0][0];
    const token = await formToken(app, '/meetings_view.php?addNew_x=1');
    const r = await send(app.http, 'POST', '/meetings_view.php', [['csrf_token', token], ['insert_x', '1'], ['title', 'February'],
      ['dayDay', '30'], ['dayMonth', '2'], ['dayYear', '2024']]);
    assert.match(r.location, /record-added-error=/);
    assert.equal(app.rows('SELECT COUNT(*) FROM meetings')[0][0], before, `${zone}: nothing stored`);
    const back = await pageOf(app, zone, `/${r.location}`);
    await back.waitForSelector('.meetings-day .help-block.error');
    assert.deepEqual(await back.evaluate(() => ['#day', '#day-mm', '#day-dd', '#title'].map((s) => $j(s).val())), ['2024', '2', '30', 'February'], `${zone}: the form as sent`);
    await back.close();
  }
});

test('after a refusal by the server a radio lookup keeps the choice that was typed, new and edited', async () => {
  const app = berlin;
  app.rows("INSERT INTO meetings (id, title, kind) VALUES (60, 'with Alpha', 1)");
  // a wall time that Berlin skips is refused by the server
  for (const [address, button, was] of [['/meetings_view.php?addNew_x=1', '#insert', null], ['/meetings_view.php?SelectedID=60', '#update', '1']]) {
    const page = await pageOf(app, 'Pacific/Kiritimati', address);
    await page.waitForSelector('input[name=kind][value="2"]');
    assert.equal(await page.$eval('input[name=kind]:checked', (r) => r.value).catch(() => null), was);
    await page.check('input[name=kind][value="2"]');
    await page.fill('#stamped', '2024-03-31 02:30');
    await Promise.all([page.waitForURL(/record-(added|updated)-error=/), page.click(button)]);
    await page.waitForSelector('.meetings-stamped .help-block.error');
    // the buttons arrive after the page: the typed choice is ticked among them
    await page.waitForSelector('input[name=kind][value="2"]');
    await page.waitForFunction(() => $j.active === 0);
    assert.deepEqual(await page.$$eval('input[name=kind]:checked', (r) => r.map((x) => x.value)), ['2'], address);
    assert.equal(await page.inputValue('#stamped'), '2024-03-31 02:30');
    await page.close();
  }
  assert.equal(app.rows('SELECT kind FROM meetings WHERE id = 60')[0][0], '1', 'the refused edit changed nothing');
});

test('a copy of a meeting copies its notes with every time stamp, date and time as they were', async () => {
  // the notes' moments in UTC: summer and winter, both of Berlin's repeated 02:30, a day that
  // Kiritimati skipped and the first of its new days
  const notes = [
    ['summer', '2024-07-15 10:00:00', '2024-03-31 02:30:00', '2024-07-15'],
    ['winter', '2024-01-15 11:00:00', '1994-12-31 12:00:00', '2024-01-15'],
    ['first 02:30', '2024-10-27 00:30:00', '2024-10-27 02:30:00', '2024-10-27'],
    ['second 02:30', '2024-10-27 01:30:00', '2024-10-27 02:30:00', '2024-10-27'],
    ['before the skip', '1994-12-30 22:00:00', '1994-12-30 12:00:00', '1994-12-30'],
    ['after the skip', '1994-12-31 10:00:00', '1995-01-01 00:00:00', '1995-01-01'],
  ];
  const of = (app, meeting) => app.rows(`SELECT text, UNIX_TIMESTAMP(written), HEX(due), on_day FROM notes WHERE meeting = ${meeting} ORDER BY text`);
  let n = 0;
  for (const app of [berlin, kiritimati]) {
    const script = path.join(app.dir, 'meetings_dml.php');
    const saved = fs.readFileSync(script);
    try {
      for (const way of ['through the notes\' insert', 'directly']) {
        if (way === 'directly') fs.writeFileSync(script, directScript);
        // far apart: each copy takes the next key
        const source = 500 + 100 * n++;
        app.rows(`SET time_zone = '+00:00'; INSERT INTO meetings (id, title) VALUES (${source}, 'source ${source}'); ` +
          notes.map(([text, written, due, day]) => `INSERT INTO notes (meeting, text, written, due, on_day) VALUES (${source}, '${text}', '${written}', '${due}', '${day}');`).join(' '));
        const expected = of(app, source);
        assert.equal(expected.length, notes.length);

        const token = await formToken(app, `/meetings_view.php?SelectedID=${source}`);
        const r = await send(app.http, 'POST', '/meetings_view.php', [['csrf_token', token], ['insert_x', '1'], ['SelectedID', String(source)], ['title', `copy of ${source}`]]);
        const copy = new URL(r.location, app.server.url).searchParams.get('SelectedID');
        assert.ok(copy && copy !== String(source) && /record-added-ok=/.test(r.location), `${app.zone}, ${way}: ${r.location}`);
        assert.deepEqual(of(app, copy), expected, `${app.zone}, ${way}: the copied notes`);
      }
    } finally {
      fs.writeFileSync(script, saved);
    }
  }
});
