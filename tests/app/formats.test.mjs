// Dates and data formats in the columns of a generated application, for real: a project in
// day.month.year order with a 24-hour clock and a field with a data format of the installation's
// catalogue, generated from the command line, set up by its wizard on MariaDB; rows inserted with
// SQL come back through the column list and joins that the application's own pages use.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { sql } from './support/app.mjs';
import { installedApp, runPage } from './support/server-library.mjs';

let app;
before(async () => { app = await installedApp('formats-app'); });
after(async () => { await app?.close(); });

const joinedRecord = async (table, id) => {
  const { status, json } = await runPage(app, 'joined-record.php', `?table=${table}&id=${id}`);
  assert.equal(status, 200);
  assert.ok(json.record, `no ${table} record ${id}: ${JSON.stringify(json)}`);
  return json;
};

test('dates show in the project\'s format in table columns and lookup captions', async () => {
  sql("INSERT INTO `events` (`id`, `day`, `starts`, `price`) VALUES (7, '2026-12-31', '2026-12-31 23:59:00', 1234.5)", app.dbName);
  sql('INSERT INTO `bookings` (`id`, `event`) VALUES (3, 7)', app.dbName);

  const events = await joinedRecord('events', 7);
  assert.equal(events.record.day, '31.12.2026', events.fields);
  assert.equal(events.record.starts, '31.12.2026 23:59:00', events.fields);  // to the second, as stored

  const bookings = await joinedRecord('bookings', 3);
  assert.equal(bookings.record.event, '31.12.2026', bookings.fields);

  // a row without a date shows none, rather than a made-up one
  sql("INSERT INTO `events` (`id`, `price`) VALUES (8, 1)", app.dbName);
  const empty = await joinedRecord('events', 8);
  assert.equal(empty.record.day, '');
  assert.equal(empty.record.starts, '');

  // the administrator's date setting starts as the project's format too
  const settings = fs.readFileSync(path.join(app.dir, 'settings-manager.php'), 'utf8');
  assert.match(settings, /'MySQLDateFormat' => '%d\.%m\.%Y',/);
});

test('a field with a data format of the installation\'s catalogue is selected through it', async () => {
  const common = fs.readFileSync(path.join(app.dir, 'incCommon.php'), 'utf8');
  // the column list is a single-quoted PHP literal, so the alias's quotes carry a backslash
  assert.ok(common.includes("FORMAT(`events`.`price`, 2) as \\'price\\'"), 'the formatted column in get_sql_fields()');
  const events = await joinedRecord('events', 7);
  assert.equal(events.record.price, '1,234.50', events.fields);
});
