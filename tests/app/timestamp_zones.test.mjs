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
  ['2024-11-03 01:30:00', Date.UTC(2024, 10, 3, 5, 30) / 1000],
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
  for (const [wall, epoch] of moments) {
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
    assert.deepEqual(await shown(id), [wall, wall], `${wall} shown and exported as typed`);
    ids.push(id);
  }

  // the server's zone tables, loaded later: nothing moves
  const load = execFileSync('mariadb-tzinfo-to-sql', [`/usr/share/zoneinfo/${zone}`, zone], { encoding: 'utf8' });
  execFileSync('mariadb', ['--no-defaults', '-h', process.env.DRAVONA_TEST_DB_HOST, '-P', process.env.DRAVONA_TEST_DB_PORT,
    '-u', process.env.DRAVONA_TEST_DB_USER, 'mysql'], { input: load, env: { ...process.env, MYSQL_PWD: process.env.DRAVONA_TEST_DB_PASS } });
  moments.forEach(([wall, epoch], n) => {
    assert.equal(Number(rows(`SELECT UNIX_TIMESTAMP(t_stamp) FROM kinds WHERE id = ${ids[n]}`)[0][0]), epoch, `${wall} still the moment typed`);
  });
  for (const [n, [wall]] of moments.entries()) assert.deepEqual(await shown(ids[n]), [wall, wall], `${wall} still shown as typed`);

  // a wall time that New York skips is no moment: refused, nothing stored
  const before = rows('SELECT COUNT(*) FROM kinds')[0][0];
  const form = await send(app.http, 'GET', '/kinds_view.php', [['addNew_x', '1']]);
  const token = /name="csrf_token" value="([^"]+)"/.exec(form.text)[1];
  const r = await send(app.http, 'POST', '/kinds_view.php', [['csrf_token', token], ['insert_x', '1'], ['t_stamp', '2024-03-10 02:30:00']]);
  assert.match(r.location, /record-added-error=/);
  assert.equal(rows('SELECT COUNT(*) FROM kinds')[0][0], before);
});
