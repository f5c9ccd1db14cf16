// A TIMESTAMP on a MariaDB server of its own that starts without time zone tables, as
// mariadb-install-db leaves it, with the application (America/New_York), PHP's server, MariaDB and
// the browser each in another zone: a summer and a winter moment typed into the form read back as
// typed, whatever the season now, and still do after the server's zone tables are loaded.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser, requireEnvironment, shareCookies, source, sql, tempFolder } from './support/app.mjs';
import { parseCsv, send } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');
const projectFile = path.join(source, 'tests/fixtures/records/every-type.vnx');
const support = path.join(source, 'tests/support');
const zone = 'America/New_York';

let server;
let app;
let browser;
const rows = (statement) => sql(statement, app.dbName);

// [typed wall time of New York, the moment it is (seconds since 1970)]
const moments = [
  ['2024-07-15 12:00:00', Date.UTC(2024, 6, 15, 16) / 1000],
  ['2024-01-15 12:00:00', Date.UTC(2024, 0, 15, 17) / 1000],
  // New York shows this wall time twice: the export names the zone's offset, so that it reads back as this moment
  ['2024-11-03 01:30:00', Date.UTC(2024, 10, 3, 5, 30) / 1000, '2024-11-03 01:30:00 -04:00'],
];

before(async () => {
  // a server of this file's own, in a zone of its own: the shared one may hold zone tables already
  server = tempFolder('dravona-tz-db-');
  execFileSync(path.join(support, 'mariadb-start'), [server.dir], { env: { ...process.env, TZ: 'Asia/Kolkata' }, stdio: 'ignore' });
  for (const line of fs.readFileSync(path.join(server.dir, 'env'), 'utf8').split('\n')) {
    const m = /^(?:export\s+)?(DRAVONA_TEST_DB_[A-Z]+)=["']?([^"']*)["']?$/.exec(line.trim());
    if (m) process.env[m[1]] = m[2];
  }
  assert.equal(sql('SELECT COUNT(*) FROM mysql.time_zone_name', 'mysql')[0][0], '0', 'the server starts without zone tables');
  app = await installedApp('every-type', { projectFile, serverEnv: { TZ: 'Europe/Lisbon' } });
  browser = await launchBrowser({ timezoneId: 'Asia/Tokyo' });
  await shareCookies(app.http, browser.context);
});
after(async () => {
  await browser?.close();
  await app?.close();
  if (server) {
    execFileSync(path.join(support, 'mariadb-stop'), [server.dir], { stdio: 'ignore' });
    server.remove();
  }
});

// What the application shows of record `id`: the form's box, and the CSV export's column.
async function shown(id) {
  const form = await send(app.http, 'GET', '/kinds_view.php', [['SelectedID', String(id)]]);
  const box = /id="t_stamp" value="([^"]*)"/.exec(form.text)?.[1];
  const csv = await send(app.http, 'POST', '/kinds_view.php', [['CSV_x', '1']]);
  const [header, ...records] = parseCsv(csv.text.replace(/^\uFEFF/, ''));
  const record = records.find((r) => r[header.indexOf('id')] === String(id));
  return [box, record?.[header.indexOf('t_stamp')]];
}

test('a TIMESTAMP typed at any date reads back as typed, without zone tables and after they are loaded', async () => {
  const ids = [];
  for (const [wall, epoch, exported] of moments) {
    const page = await browser.context.newPage();
    await page.goto(`${app.server.url}/kinds_view.php?addNew_x=1`);
    await page.waitForSelector('.nicEdit-main');
    await page.fill('#t_stamp', wall);
    await page.press('#t_stamp', 'Tab');
    await Promise.all([page.waitForURL(/record-added-ok=/), page.click('#insert')]);
    const id = new URL(page.url()).searchParams.get('SelectedID');
    assert.equal(await page.inputValue('#t_stamp'), wall, `${wall} in the form after the save`);
    await page.close();
    assert.equal(Number(rows(`SELECT UNIX_TIMESTAMP(t_stamp) FROM kinds WHERE id = ${id}`)[0][0]), epoch, `${wall} is the moment typed`);
    assert.deepEqual(await shown(id), [wall, exported ?? wall], `${wall} shown and exported as typed`);
    ids.push(id);
  }

  // the server's zone tables, loaded later: nothing moves
  const load = execFileSync('mariadb-tzinfo-to-sql', [`/usr/share/zoneinfo/${zone}`, zone], { encoding: 'utf8' });
  execFileSync('mariadb', ['--no-defaults', '-h', process.env.DRAVONA_TEST_DB_HOST, '-P', process.env.DRAVONA_TEST_DB_PORT,
    '-u', process.env.DRAVONA_TEST_DB_USER, 'mysql'], { input: load, env: { ...process.env, MYSQL_PWD: process.env.DRAVONA_TEST_DB_PASS } });
  moments.forEach(([wall, epoch], n) => {
    assert.equal(Number(rows(`SELECT UNIX_TIMESTAMP(t_stamp) FROM kinds WHERE id = ${ids[n]}`)[0][0]), epoch, `${wall} still the moment typed`);
  });
  for (const [n, [wall, , exported]] of moments.entries()) assert.deepEqual(await shown(ids[n]), [wall, exported ?? wall], `${wall} still shown as typed`);

  // a wall time that New York skips is no moment: refused, nothing stored
  const before = rows('SELECT COUNT(*) FROM kinds')[0][0];
  const form = await send(app.http, 'GET', '/kinds_view.php', [['addNew_x', '1']]);
  const token = /name="csrf_token" value="([^"]+)"/.exec(form.text)[1];
  const r = await send(app.http, 'POST', '/kinds_view.php', [['csrf_token', token], ['insert_x', '1'], ['t_stamp', '2024-03-10 02:30:00']]);
  assert.match(r.location, /record-added-error=/);
  assert.equal(rows('SELECT COUNT(*) FROM kinds')[0][0], before);
});

// The hooks of visits write what they were handed, and what the record helpers read, to a file
// beside the application; before_insert sets Seen when it came empty.
const visitHooks = `<?php
	function visits_seen($name, $data) {
		$file = __DIR__ . '/../hooks-seen.json';
		$seen = is_file($file) ? json_decode(file_get_contents($file), true) : [];
		$seen[$name] = $data;
		file_put_contents($file, json_encode($seen));
	}
	function visits_read($id) {
		$kind = getRecord('visits', $id)['kind'] ?? '';
		return [
			'record' => getRecord('visits', $id),
			'kind' => getRecord('kinds', $kind)['t_stamp'] ?? null,
			'existing' => existing_value('kinds', 't_stamp', $kind, false),
			'joined' => array_intersect_key(get_joined_record('visits', $id), ['kind' => 1, 'kind_stamp' => 1, 'kind_named' => 1, 'seen' => 1]),
		];
	}
	function visits_before_insert(&$data, $memberInfo, &$args) {
		visits_seen('before_insert', $data['seen']);
		if($data['seen'] === '') $data['seen'] = '2024-07-04 09:00:00';
		return true;
	}
	function visits_after_insert($data, $memberInfo, &$args) {
		visits_seen('after_insert', ['seen' => $data['seen'], 'read' => visits_read($data['selectedID'])]);
		return true;
	}
	function visits_before_update(&$data, $memberInfo, &$args) {
		visits_seen('before_update', ['seen' => $data['seen'], 'old' => $args['old_data']['seen']]);
		return true;
	}
	function visits_after_update($data, $memberInfo, &$args) {
		visits_seen('after_update', ['seen' => $data['seen'], 'added' => $data['added']]);
		return true;
	}
`;

// Posts the form of a visit (a new one without `id`) with `fields`; answers the visit's id.
async function saveVisit(fields, id) {
  const form = await send(app.http, 'GET', '/visits_view.php', id ? [['SelectedID', id]] : [['addNew_x', '1']]);
  const token = /name="csrf_token" value="([^"]+)"/.exec(form.text)[1];
  const pairs = [['csrf_token', token], ...Object.entries(fields)];
  const r = await send(app.http, 'POST', '/visits_view.php', id ? [...pairs, ['SelectedID', id], ['update_x', '1']] : [...pairs, ['insert_x', '1']]);
  assert.match(r.location ?? '', id ? /record-updated-ok=/ : /record-added-ok=/, r.text.slice(0, 300));
  return id ?? new URL(r.location, app.server.url).searchParams.get('SelectedID');
}

test('a TIMESTAMP reads as typed wherever it is shown or handed on: captions, auto-fill, child lists, record helpers, hooks, import, automatic values', async () => {
  fs.writeFileSync(path.join(app.dir, 'hooks/visits.php'), visitHooks);
  const seenFile = path.join(app.dir, 'hooks-seen.json');
  // a kind of 2024-07-16 12:00 in New York, stored as the moment in UTC
  rows("SET time_zone = '+00:00'; INSERT INTO kinds (id, t_stamp, t_varchar5) VALUES (901, '2024-07-16 16:00:00', 'July')");
  const wall = '2024-07-16 12:00:00';

  // the lookup's captions: the list, one key's caption, and the key of a caption
  const combo = async (pairs) => JSON.parse((await send(app.http, 'GET', '/ajax_combo.php', [['t', 'visits'], ...pairs])).text).results;
  assert.ok((await combo([['f', 'kind']])).some((r) => r.id === '901' && r.text === wall), 'the list of captions');
  assert.deepEqual(await combo([['f', 'kind'], ['id', '901']]), [{ id: '901', text: wall }]);
  assert.deepEqual(await combo([['f', 'kind_named'], ['id', '901']]), [{ id: '901', text: `July @ ${wall}` }]);
  assert.equal((await combo([['f', 'kind'], ['text', wall]]))[0].id, '901', 'a caption typed names its key');
  // the auto-fill of a chosen kind
  const fill = await send(app.http, 'GET', '/visits_autofill.php', [['mfk', 'kind'], ['id', '901']]);
  assert.ok(fill.text.includes(wall) && !fill.text.includes('16:00:00'), fill.text);

  // a visit typed with its own moment; the hooks see the wall times typed, the database holds the moments
  fs.rmSync(seenFile, { force: true });
  const id = await saveVisit({ kind: '901', kind_named: '901', seen: '2024-01-15 12:00:00' });
  let seen = JSON.parse(fs.readFileSync(seenFile, 'utf8'));
  assert.equal(seen.before_insert, '2024-01-15 12:00:00');
  assert.equal(seen.after_insert.seen, '2024-01-15 12:00:00');
  assert.deepEqual(seen.after_insert.read.kind, wall, 'getRecord() of the parent');
  assert.deepEqual(seen.after_insert.read.existing, wall, 'existing_value()');
  assert.equal(seen.after_insert.read.record.seen, '2024-01-15 12:00:00');
  assert.deepEqual(seen.after_insert.read.joined,
    { kind: wall, kind_stamp: wall, kind_named: `July @ ${wall}`, seen: '2024-01-15 12:00:00' }, 'get_joined_record()');
  assert.equal(Number(rows(`SELECT UNIX_TIMESTAMP(seen) FROM visits WHERE id = ${id}`)[0][0]), Date.UTC(2024, 0, 15, 17) / 1000);
  // taken on creation: the moment of the save, not the wall time of New York read as UTC
  const added = Number(rows(`SELECT UNIX_TIMESTAMP(added) FROM visits WHERE id = ${id}`)[0][0]);
  assert.ok(Math.abs(added - Date.now() / 1000) < 300, `added ${added} is now`);
  // a calculation on the database's clock tells the application's time
  const clock = rows(`SELECT clock FROM visits WHERE id = ${id}`)[0][0];
  const newYork = new Date(new Date().toLocaleString('en-US', { timeZone: zone }) + ' UTC');
  assert.ok(Math.abs(Date.parse(clock.replace(' ', 'T') + 'Z') - newYork.getTime()) < 300000, `NOW() ${clock} is New York's time`);

  // a hook that sets a TIMESTAMP sets the wall time of the application's zone
  const set = await saveVisit({ kind: '901', seen: '' });
  assert.equal(Number(rows(`SELECT UNIX_TIMESTAMP(seen) FROM visits WHERE id = ${set}`)[0][0]), Date.UTC(2024, 6, 4, 13) / 1000);

  // an edit: before_update sees the typed and the old wall time, after_update what is stored
  await saveVisit({ kind: '901', kind_named: '901', seen: '2024-11-03 01:30:00' }, id);
  seen = JSON.parse(fs.readFileSync(seenFile, 'utf8'));
  assert.deepEqual(seen.before_update, { seen: '2024-11-03 01:30:00', old: '2024-01-15 12:00:00' });
  assert.equal(seen.after_update.seen, '2024-11-03 01:30:00');
  assert.equal(Number(rows(`SELECT UNIX_TIMESTAMP(seen) FROM visits WHERE id = ${id}`)[0][0]), Date.UTC(2024, 10, 3, 5, 30) / 1000);

  // the table view, its CSV export and the kind's list of visits show the kind's wall time (the
  // export names the offset of a wall time that the zone shows twice)
  const table = await send(app.http, 'GET', '/visits_view.php');
  assert.ok(table.text.includes(wall) && !table.text.includes('2024-07-16 16:00:00'), 'table view');
  const csv = await send(app.http, 'POST', '/visits_view.php', [['CSV_x', '1']]);
  const [header, ...records] = parseCsv(csv.text.replace(/^\uFEFF/, ''));
  const record = records.find((r) => r[header.indexOf('id')] === id);
  assert.deepEqual(['kind', 'kind_stamp', 'kind_named', 'seen'].map((f) => record[header.indexOf(f)]),
    [wall, wall, `July @ ${wall}`, '2024-11-03 01:30:00 -04:00']);
  const children = await send(app.http, 'GET', '/parent-children.php',
    [['ParentTable', 'kinds'], ['ChildTable', 'visits'], ['ChildLookupField', 'kind'], ['SelectedID', '901'], ['Operation', 'get-records'], ['Page', '1']]);
  assert.ok(children.text.includes(wall) && children.text.includes('2024-11-03 01:30:00') && !children.text.includes('16:00:00'), 'child list');

  // the form of the visit names the chosen kind by its wall time, and auto-fills it so
  const page = await browser.context.newPage();
  await page.goto(`${app.server.url}/visits_view.php?SelectedID=${id}`);
  await page.waitForFunction((w) => document.querySelector('[id^="s2id_kind-container"] .select2-chosen')?.textContent === w &&
    document.querySelector('[id^="s2id_kind_named-container"] .select2-chosen')?.textContent === `July @ ${w}` &&
    document.getElementById('kind_stamp')?.textContent.includes(w), wall);
  assert.equal(await page.inputValue('#seen'), '2024-11-03 01:30:00');
  await page.close();
});

test('a TIMESTAMP imported from a CSV file reads back as in the file', async () => {
  const r = await send(app.http, 'GET', '/import-csv.php');
  const token = /name="csrf_token" value="([0-9a-f]+)"/.exec(r.text)[1];
  const form = new FormData();
  for (const [k, v] of Object.entries({ action: 'upload', table: 'kinds', separator: ',', quote: '"', encoding: 'UTF-8', header: '1', csrf_token: token }))
    form.append(k, v);
  const csv = 'id,Time stamp\n911,2024-07-15 12:00:00\n912,2024-01-15 12:00\n913,2024-03-10 02:30:00\n';
  form.append('csv_file', new Blob([csv], { type: 'text/csv' }), 'kinds.csv');
  const upload = await fetch(`${app.server.url}/import-csv.php`, { method: 'POST', body: form, redirect: 'manual', headers: { cookie: app.http.cookieHeader() } });
  const job = /job=([0-9a-f]{32})/.exec(upload.headers.get('location'))[1];
  await send(app.http, 'POST', '/import-csv.php', [['action', 'start'], ['job', job], ['map[0]', 'id'], ['map[1]', 't_stamp'], ['mode', 'insert'], ['csrf_token', token]]);
  let answer;
  do answer = JSON.parse((await send(app.http, 'POST', '/import-csv.php', [['action', 'batch'], ['job', job], ['csrf_token', token]])).text);
  while (!answer.done);
  assert.equal(answer.counts.imported, 2);
  assert.equal(answer.counts.failed, 1, 'a wall time that New York skips is refused');
  assert.deepEqual(rows('SELECT id, UNIX_TIMESTAMP(t_stamp) FROM kinds WHERE id IN (911, 912, 913) ORDER BY id'),
    [['911', String(Date.UTC(2024, 6, 15, 16) / 1000)], ['912', String(Date.UTC(2024, 0, 15, 17) / 1000)]]);
  assert.deepEqual(await shown(911), ['2024-07-15 12:00:00', '2024-07-15 12:00:00']);
});

test('"now" and "today" of the form are the application\'s time, not the browser\'s (Tokyo)', async () => {
  // New York's wall time now, as minutes of its day, and its date
  const newYork = () => {
    const parts = Object.fromEntries(new Intl.DateTimeFormat('en-CA', { timeZone: zone, hourCycle: 'h23', year: 'numeric', month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit' })
      .formatToParts(new Date()).map((p) => [p.type, p.value]));
    return { date: `${parts.year}-${parts.month}-${parts.day}`, minutes: Number(parts.hour) * 60 + Number(parts.minute) };
  };
  const near = (hhmm, what) => {
    const [h, m] = hhmm.split(':').map(Number);
    const off = Math.abs(h * 60 + m - newYork().minutes);
    assert.ok(Math.min(off, 1440 - off) <= 5, `${what} ${hhmm} is New York's time (${JSON.stringify(newYork())})`);
  };

  const page = await browser.context.newPage();
  await page.goto(`${app.server.url}/kinds_view.php?addNew_x=1`);
  await page.waitForSelector('.nicEdit-main');
  assert.notEqual(await page.evaluate(() => Intl.DateTimeFormat().resolvedOptions().timeZone), zone, 'the browser is elsewhere');

  // the time box's "now" button
  await page.waitForSelector('.kinds-t_time .glyphicon-time');
  await page.click('.kinds-t_time .glyphicon-time');
  near(await page.inputValue('#t_time'), 'now of the time box');

  // the date-time picker's "today"
  await page.click('.kinds-t_datetime .input-group-addon');
  await page.click('.bootstrap-datetimepicker-widget [data-action="today"]');
  const m = /^(\d{4}-\d\d-\d\d) (\d\d:\d\d)/.exec(await page.inputValue('#t_datetime'));
  assert.ok(m, 'today fills the box');
  const now = newYork();
  // the date is New York's (unless its day turned over in between)
  assert.ok(m[1] === now.date || now.minutes < 5, `today ${m[1]} is New York's ${now.date}`);
  near(m[2], 'today of the date-time picker');
  await page.close();
});
