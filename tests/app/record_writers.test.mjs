// Which fields a writer of a record may set: the record page's insert and update and the CSV import
// in both modes take a field's value from their input only where the record page's form takes it.
// A read-only text, a calculated field, a field hidden in the detail view and the auto-increment key
// sent with a record are passed over by every door, in a UTF-8 application and in a Windows-1250 one
// (tests/fixtures/app/writers-app.vnx). An import batch that the database undoes once is stored again
// whole, and the table's after-insert hook runs once for each record stored. The rules of a record's
// values are one, whoever writes it: a trip's town must lie in its land (a lookup filtered by
// another), and a motto beyond its field's limits that the record holds already stays, at every
// door and for the copies of a land's trips.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { dbSession, fixtures, requireEnvironment, sql } from './support/app.mjs';
import { importCsvOverHttp, importFailures, importToken, uploadCsv } from './support/csv-import.mjs';
import { send, signIn } from './support/datalist-app.mjs';
import { waitUntil } from './support/limits.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

// the after-insert hook of notes counts its calls, one line per record, outside any transaction
const countingHook = (dir) => fs.writeFileSync(path.join(dir, 'hooks/notes.php'), `<?php
  function notes_after_insert($data, $memberInfo, &$args) {
    file_put_contents(__DIR__ . '/after-insert.log', "{$data['selectedID']}\\n", FILE_APPEND);
    return TRUE;
  }
`);

const apps = {};
// SQL on an application's database, texts in UTF-8 whatever the tables' character set
const q = (app, statement) => sql(`SET NAMES utf8mb4; ${statement}`, app.dbName);
before(async () => {
  const utf8 = path.join(fixtures, 'writers-app.vnx');
  // the same project in Windows-1250: a copy beside the test's own application
  const single = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'dravona-writers-')), 'writers-app.vnx');
  fs.writeFileSync(single, fs.readFileSync(utf8, 'utf8').replace('<charEncoding>UTF-8</charEncoding>', '<charEncoding>Windows-1250</charEncoding>'));
  try {
    apps['UTF-8'] = await installedApp('writers-app', { projectFile: utf8, prepare: countingHook });
    apps['Windows-1250'] = await installedApp('writers-app', { projectFile: single });
  } finally {
    fs.rmSync(path.dirname(single), { recursive: true, force: true });
  }
  for (const app of Object.values(apps)) {
    const rows = (s) => sql(s, app.dbName);
    rows("INSERT INTO `membership_groups` (`name`, `description`, `allowSignup`, `needsApproval`, `allowCSVImport`) VALUES ('Writers', '', 0, 0, 1), ('Readers', '', 0, 0, 1)");
    const group = Object.fromEntries(rows('SELECT `name`, `groupID` FROM `membership_groups`'));
    for (const [name, g] of [['wendy', 'Writers'], ['rita', 'Readers']])
      rows(`INSERT INTO \`membership_users\` (\`memberID\`, \`passMD5\`, \`email\`, \`signupDate\`, \`groupID\`, \`isBanned\`, \`isApproved\`) VALUES ('${name}', MD5('pw-${name}'), '${name}@example.com', CURDATE(), ${group[g]}, 0, 1)`);
    // the readers may add records and import them, but change none
    for (const [g, table, edit] of [['Writers', 'notes', 3], ['Readers', 'notes', 0], ['Writers', 'codes', 3], ['Writers', 'lands', 3], ['Writers', 'towns', 3], ['Writers', 'trips', 3]])
      rows(`INSERT INTO \`membership_grouppermissions\` (\`groupID\`, \`tableName\`, \`allowInsert\`, \`allowView\`, \`allowEdit\`, \`allowDelete\`) VALUES (${group[g]}, '${table}', 1, 3, ${edit}, 0)`);
    app.members = {};
    for (const name of ['wendy', 'rita']) app.members[name] = await signIn(app.http.baseUrl, name, `pw-${name}`, '/notes_view.php');
  }
});
after(async () => {
  for (const app of Object.values(apps)) await app?.close();
});

// A text as a form of a page in the application's character set posts it: percent-encoded bytes of
// Windows-1250 (every text here has them), or of UTF-8.
const cp1250 = new Map([...new TextDecoder('windows-1250').decode(Uint8Array.from({ length: 128 }, (_, i) => 128 + i))].map((ch, i) => [ch, 128 + i]));
function formEncoded(text, encoding) {
  if (encoding === 'UTF-8') return encodeURIComponent(text);
  return [...text].map((ch) => (ch.charCodeAt(0) < 128 ? encodeURIComponent(ch) : `%${cp1250.get(ch).toString(16).toUpperCase()}`)).join('');
}

async function postForm(client, pathname, fields, encoding) {
  const body = Object.entries(fields).map(([k, v]) => `${encodeURIComponent(k)}=${formEncoded(String(v), encoding)}`).join('&');
  const response = await fetch(client.baseUrl + pathname, {
    method: 'POST', redirect: 'manual', body,
    headers: { cookie: client.cookieHeader(), 'content-type': 'application/x-www-form-urlencoded' },
  });
  return { status: response.status, location: response.headers.get('location'), text: await response.text() };
}

async function pageToken(client) {
  const r = await client.get('/notes_view.php');
  const m = /name="csrf_token" value="([0-9a-f]{32})"/.exec(r.text);
  assert.ok(m, 'the page form holds its token');
  return m[1];
}

// A CSV file of one heading line and `records`, in UTF-8 (the import reads it into the application's
// character set), and its mapping of columns to fields
function csvOf(records) {
  const fields = Object.keys(records[0]);
  const quoted = (v) => `"${String(v).replace(/"/g, '""')}"`;
  const csv = [fields.join(','), ...records.map((r) => fields.map((f) => quoted(r[f])).join(','))].join('\n') + '\n';
  return { csv: Buffer.from(csv, 'utf8'), mapping: Object.fromEntries(fields.map((f, i) => [i, f])) };
}

// What each field kind is sent by every door: none of them is taken
const sent = { label: 'Žluťoučký kůň', shout: 'RUČNĚ PSANÝ', memo: 'Podvržené' };
// what a record that another writer stored holds in them, kept by an update
const stored = { label: 'Původní štítek', memo: 'Skrytá poznámka' };

// The doors: each adds a record with `title` (insert) or changes the record `id` to have it
// (update), sending the other fields as `sent` and the key as `id`, as `member`; answers the key of
// the record written.
const doors = {
  'record page, insert': async (app, encoding, member, title) => {
    const client = app.members[member];
    const r = await postForm(client, '/notes_view.php', { insert_x: '1', csrf_token: await pageToken(client), id: '777', title, ...sent }, encoding);
    assert.equal(r.status, 302, r.text.slice(0, 500));
    return new URL(r.location, 'http://x/').searchParams.get('SelectedID');
  },
  'record page, update': async (app, encoding, member, title, id) => {
    const client = app.members[member];
    const r = await postForm(client, '/notes_view.php', { update_x: '1', csrf_token: await pageToken(client), SelectedID: id, id: '778', title, ...sent }, encoding);
    assert.equal(r.status, 302, r.text.slice(0, 500));
    return id;
  },
  'CSV import, adding records': async (app, encoding, member, title) => {
    const { csv, mapping } = csvOf([{ title, ...sent }]);
    const { job, answer } = await importCsvOverHttp(app.members[member], 'notes', csv, mapping, [['mode', 'insert']]);
    assert.deepEqual(await importFailures(app.members[member], job), []);
    assert.equal(answer.counts.imported, 1, JSON.stringify(answer.counts));
    return q(app, `SELECT \`id\` FROM \`notes\` WHERE \`title\`='${title}'`)[0][0];
  },
  'CSV import, updating records': async (app, encoding, member, title, id) => {
    const { csv, mapping } = csvOf([{ id, title, ...sent }]);
    const { job, answer } = await importCsvOverHttp(app.members[member], 'notes', csv, mapping, [['mode', 'update'], ['key', 'id']]);
    assert.deepEqual(await importFailures(app.members[member], job), []);
    assert.equal(answer.counts.updated, 1, JSON.stringify(answer.counts));
    return id;
  },
};

const record = (app, id) => q(app, `SELECT \`id\`, \`title\`, IFNULL(\`label\`, 'NULL'), IFNULL(\`shout\`, 'NULL'), IFNULL(\`memo\`, 'NULL') FROM \`notes\` WHERE \`id\`='${id}'`);

for (const encoding of ['UTF-8', 'Windows-1250']) {
  test(`${encoding}: no door takes a read-only, calculated or hidden field, nor the auto-increment key, from what it is sent`, async () => {
    const app = apps[encoding];
    for (const [n, [door, write]] of Object.entries(doors).entries()) {
      const title = `Záznam č. ${n + 1}`;
      const updating = /updat/.test(door);
      // an update changes a record that holds values of its own in the fields it may not set
      let id;
      if (updating) {
        [[id]] = q(app, `INSERT INTO \`notes\` (\`title\`, \`label\`, \`memo\`) VALUES ('Starý ${n}', '${stored.label}', '${stored.memo}'); SELECT LAST_INSERT_ID()`);
      }
      const written = await write(app, encoding, 'wendy', title, id);
      assert.ok(written, door);
      assert.deepEqual(record(app, written), [[
        updating ? id : written, title,
        updating ? stored.label : 'NULL',
        // the calculated field as the application computes it, whatever was sent
        title.toUpperCase(),
        updating ? stored.memo : 'NULL',
      ]], door);
      assert.ok(!['777', '778'].includes(written), `${door}: the key is the database's`);
    }
    assert.deepEqual(sql("SELECT COUNT(*) FROM `notes` WHERE `id` IN (777, 778)", app.dbName), [['0']]);

    // the import's map page says so of each field no row sets
    const { csv } = csvOf([{ title: 'x', ...sent }]);
    const upload = await uploadCsv(app.members.wendy, { table: 'notes', csv, token: await importToken(app.members.wendy) });
    assert.equal(upload.status, 302, upload.text.slice(0, 500));
    const map = await send(app.members.wendy, 'GET', '/' + upload.location.replace(/^.*?import-csv\.php/, 'import-csv.php'));
    const reads = Object.fromEntries([...map.text.matchAll(/<li><b>([^<]+)<\/b>: ([^<]+)<\/li>/g)].map((m) => [m[1], m[2]]));
    const passedOver = 'set by the application, as on the record page: the values of the file are passed over';
    assert.deepEqual(reads, { Label: passedOver, Shout: passedOver, Memo: passedOver });
  });

  test(`${encoding}: a member whose group may add records but change none changes no record through the page or an import`, async () => {
    const app = apps[encoding];
    const [[id]] = q(app, `INSERT INTO \`notes\` (\`title\`, \`label\`) VALUES ('Cizí', '${stored.label}'); SELECT LAST_INSERT_ID()`);
    const before = record(app, id);
    const client = app.members.rita;
    await postForm(client, '/notes_view.php', { update_x: '1', csrf_token: await pageToken(client), SelectedID: id, title: 'Přepsáno', ...sent }, encoding);
    assert.deepEqual(record(app, id), before, 'the record page');
    // the import refuses to start updating records
    await assert.rejects(doors['CSV import, updating records'](app, encoding, 'rita', 'Přepsáno', id), (e) => e.actual === 403, 'the import');
    assert.deepEqual(record(app, id), before, 'the import');
    // what she may do, she does as every member does it: a new record, without the values no door takes
    const added = await doors['CSV import, adding records'](app, encoding, 'rita', 'Její záznam');
    assert.deepEqual(record(app, added), [[added, 'Její záznam', 'NULL', 'JEJÍ ZÁZNAM', 'NULL']]);
  });
}

test('a new record of an import takes the key that its row names, as the table\'s export restored; a record the key finds keeps it', async () => {
  const app = apps['UTF-8'];
  const { csv, mapping } = csvOf([{ id: 501, title: 'Obnovený', label: 'Žluť' }]);
  const { answer } = await importCsvOverHttp(app.members.wendy, 'notes', csv, mapping, [['mode', 'insert'], ['key', 'id']]);
  assert.equal(answer.counts.imported, 1, JSON.stringify(answer.counts));
  assert.deepEqual(record(app, 501), [['501', 'Obnovený', 'NULL', 'OBNOVENÝ', 'NULL']]);
});

test('a key that the record page lets change changes through an import\'s update, its owner following; one that child records name does not', async () => {
  const app = apps['UTF-8'];
  q(app, "INSERT INTO `codes` (`code`, `name`) VALUES ('K-1', 'Jedna'), ('K-2', 'Dvě'), ('K-3', 'Tři'); INSERT INTO `uses` (`code`) VALUES ('K-3')");
  q(app, "INSERT INTO `membership_userrecords` (`tableName`, `pkValue`, `memberID`, `dateAdded`, `dateUpdated`, `groupID`) VALUES " +
    "('codes', 'K-1', 'wendy', 1, 1, NULL), ('codes', 'K-2', 'wendy', 1, 1, NULL), ('codes', 'K-3', 'wendy', 1, 1, NULL)");
  // matched on the name: K-1 takes a new key, K-2 keeps its own, K-3 is named by a record of uses
  const { csv, mapping } = csvOf([{ name: 'Jedna', code: 'K-10' }, { name: 'Dvě', code: 'K-2' }, { name: 'Tři', code: 'K-30' }]);
  const { job, answer } = await importCsvOverHttp(app.members.wendy, 'codes', csv, mapping, [['mode', 'update'], ['key', 'name']]);
  assert.deepEqual(answer.counts, { rows: 3, imported: 0, updated: 2, skipped: 0, failed: 1 });
  assert.deepEqual((await importFailures(app.members.wendy, job)).map(([line]) => line), [4]);
  assert.deepEqual(q(app, 'SELECT `code`, `name` FROM `codes` ORDER BY `code`'), [['K-10', 'Jedna'], ['K-2', 'Dvě'], ['K-3', 'Tři']]);
  assert.deepEqual(q(app, "SELECT `pkValue`, `memberID` FROM `membership_userrecords` WHERE `tableName`='codes' ORDER BY `pkValue`"),
    [['K-10', 'wendy'], ['K-2', 'wendy'], ['K-3', 'wendy']]);
});

test('an import batch that the database undoes once, in a deadlock, is stored whole, and the after-insert hook runs once for each record', async () => {
  const app = apps['UTF-8'];
  const log = path.join(app.dir, 'hooks/after-insert.log');
  fs.rmSync(log, { force: true });
  sql('CREATE TABLE `ballast` (`n` INT) ENGINE=InnoDB', app.dbName);
  const other = dbSession(app.dbName);
  try {
    // another program's transaction: heavier than the import's (so that the database undoes the
    // import's when both wait for each other), holding the key of the batch's second row
    await other.run('START TRANSACTION');
    await other.run('INSERT INTO `ballast` SELECT `seq` FROM `seq_1_to_500`');
    await other.run("INSERT INTO `notes` (`id`, `title`) VALUES (902, 'held')");

    const { csv, mapping } = csvOf([{ id: 901, title: 'První' }, { id: 902, title: 'Druhý' }, { id: 903, title: 'Třetí' }]);
    const importing = importCsvOverHttp(app.members.wendy, 'notes', csv, mapping, [['mode', 'insert'], ['key', 'id']]);
    // the import has added 901 and waits for 902: its statement stands in the process list (the
    // server's table of transactions is a copy that reads closer together than 0.1 s never renew,
    // as a wait's quick checks are on an idle machine)
    const waiting = () => Number(sql(`SELECT COUNT(*) FROM information_schema.PROCESSLIST
      WHERE DB = '${app.dbName}' AND ID <> CONNECTION_ID() AND INFO LIKE 'INSERT INTO _notes_%''902''%'`)[0][0]) > 0;
    await waitUntil(waiting, 'the import waiting for the key that the other transaction holds');
    // the other transaction asks for 901: each waits for the other, and the import's is undone
    await other.run("INSERT INTO `notes` (`id`, `title`) VALUES (901, 'held too')");
    await other.run('ROLLBACK');

    const { job, answer } = await importing;
    assert.deepEqual(await importFailures(app.members.wendy, job), []);
    assert.deepEqual(answer.counts, { rows: 3, imported: 3, updated: 0, skipped: 0, failed: 0 });
    assert.deepEqual(q(app, 'SELECT `id`, `title` FROM `notes` WHERE `id` BETWEEN 901 AND 903 ORDER BY `id`'),
      [['901', 'První'], ['902', 'Druhý'], ['903', 'Třetí']]);
    assert.deepEqual(sql("SELECT `pkValue`, `memberID` FROM `membership_userrecords` WHERE `tableName`='notes' AND `pkValue` BETWEEN 901 AND 903 ORDER BY `pkValue`", app.dbName),
      [['901', 'wendy'], ['902', 'wendy'], ['903', 'wendy']]);
    assert.equal(fs.readFileSync(log, 'utf8'), '901\n902\n903\n', 'each record\'s after-insert hook ran once');
  } finally {
    await other.close();
    fs.rmSync(log, { force: true });
  }
});

// The trips: a land, a town that its land filters, a motto of at most 8 characters (the column
// holds more, as a column not yet changed to the field's new definition does)
const lands = { 'Čechy': 1, 'Morava': 2 };
const towns = { 'Plzeň': 1, 'Brno': 2 };
const longMotto = 'Příliš dlouhé heslo';
const trip = (app, id) => q(app, `SELECT \`title\`, IFNULL(\`land\`, ''), IFNULL(\`town\`, ''), IFNULL(\`motto\`, '') FROM \`trips\` WHERE \`id\`='${id}'`)[0];
function prepareTrips(app) {
  if (app.tripsReady) return;
  q(app, "INSERT INTO `lands` (`id`, `name`) VALUES (1, 'Čechy'), (2, 'Morava'); INSERT INTO `towns` (`id`, `name`, `land`) VALUES (1, 'Plzeň', 1), (2, 'Brno', 2)");
  sql('ALTER TABLE `trips` MODIFY `motto` VARCHAR(40)', app.dbName);
  app.tripsReady = true;
}
// The lines that an import refused, the page read in the application's character set
async function refusals(app, encoding, job) {
  const report = await send(app.members.wendy, 'GET', '/import-csv.php', [['action', 'report'], ['job', job]]);
  const text = new TextDecoder(encoding.toLowerCase()).decode(report.bytes);
  const unescaped = (html) => html.replace(/&quot;/g, '"').replace(/&#0?39;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
  return [...text.matchAll(/<td class="csv-line">(\d+)<\/td><td class="csv-reason">([^<]*)<\/td>/g)].map((m) => [Number(m[1]), unescaped(m[2])]);
}

// The doors of a trip: each writes `fields` (land and town by name, as a person chooses them) to a
// new trip or to the trip `id`, as wendy; answers [whether the door stored it, the reason it gave].
const tripDoors = {
  'record page, insert': async (app, encoding, fields) => {
    const client = app.members.wendy;
    const sent = { ...fields, land: lands[fields.land] ?? '', town: towns[fields.town] ?? '' };
    const r = await postForm(client, '/trips_view.php', { insert_x: '1', csrf_token: await pageToken(client), ...sent }, encoding);
    assert.equal(r.status, 302, r.text.slice(0, 500));
    return [/record-added-ok/.test(r.location), new URL(r.location, 'http://x/').searchParams.get('error_message') ?? r.location];
  },
  'record page, update': async (app, encoding, fields, id) => {
    const client = app.members.wendy;
    const sent = { ...fields, land: lands[fields.land] ?? '', town: towns[fields.town] ?? '' };
    const r = await postForm(client, '/trips_view.php', { update_x: '1', csrf_token: await pageToken(client), SelectedID: id, ...sent }, encoding);
    assert.equal(r.status, 302, r.text.slice(0, 500));
    return [!/record-updated-error/.test(r.location), r.location];
  },
  'CSV import, adding records': async (app, encoding, fields) => {
    const { csv, mapping } = csvOf([fields]);
    const { job, answer } = await importCsvOverHttp(app.members.wendy, 'trips', csv, mapping, [['mode', 'insert']]);
    return [answer.counts.imported === 1, (await refusals(app, encoding, job)).map(([, reason]) => reason).join(' ')];
  },
  'CSV import, updating records': async (app, encoding, fields, id) => {
    const { csv, mapping } = csvOf([{ id, ...fields }]);
    const { job, answer } = await importCsvOverHttp(app.members.wendy, 'trips', csv, mapping, [['mode', 'update'], ['key', 'id']]);
    return [answer.counts.updated === 1, (await refusals(app, encoding, job)).map(([, reason]) => reason).join(' ')];
  },
};

for (const encoding of ['UTF-8', 'Windows-1250']) {
  test(`${encoding}: every door refuses a town outside the trip's land, as the record page refuses it, and stores one inside it`, async () => {
    const app = apps[encoding];
    prepareTrips(app);
    const outside = 'Město: A chosen value does not belong to the value of the field that filters it.';
    const cases = [
      // [what, land, town, stored]
      ['a town of another land', 'Čechy', 'Brno', false],
      ['a town of its land', 'Morava', 'Brno', true],
      ['no town', 'Čechy', '', true],
    ];
    for (const [door, write] of Object.entries(tripDoors)) {
      for (const [n, [what, land, town, stored]] of cases.entries()) {
        const title = `Výlet ${door} ${n}`;
        let id;
        if (/updat/.test(door)) [[id]] = q(app, `INSERT INTO \`trips\` (\`title\`, \`land\`, \`town\`) VALUES ('Starý výlet', 1, 1); SELECT LAST_INSERT_ID()`);
        const [written, reason] = await write(app, encoding, { title, land, town }, id);
        assert.equal(written, stored, `${door}, ${what}: ${reason}`);
        const [row] = q(app, `SELECT \`id\` FROM \`trips\` WHERE \`title\`='${title}'`);
        // (a cell left empty in a row that updates a trip keeps the town the trip holds)
        const kept = door === 'CSV import, updating records' ? '1' : '';
        if (stored) assert.deepEqual(trip(app, row[0]), [title, String(lands[land]), town ? String(towns[town]) : kept, ''], `${door}, ${what}`);
        else assert.equal(row, undefined, `${door}, ${what}: nothing stored`);
        if (id && !stored) assert.deepEqual(trip(app, id), ['Starý výlet', '1', '1', ''], `${door}, ${what}: the trip is unchanged`);
        // the import names the field and the rule, as the record page's message does
        if (!stored && /CSV/.test(door)) assert.equal(reason, outside, `${door}, ${what}`);
        // (the page's message travels in the application's character set)
        if (!stored && door === 'record page, insert' && encoding === 'UTF-8') assert.equal(reason, outside, what);
      }
    }

    // a row that takes the trip to another land and leaves its town as stored leaves a town outside
    // the land: refused, as the record page refuses the pair
    const [[id]] = q(app, "INSERT INTO `trips` (`title`, `land`, `town`) VALUES ('Plzeňský výlet', 1, 1); SELECT LAST_INSERT_ID()");
    const { csv, mapping } = csvOf([{ id, land: 'Morava' }]);
    const { job, answer } = await importCsvOverHttp(app.members.wendy, 'trips', csv, mapping, [['mode', 'update'], ['key', 'id']]);
    assert.equal(answer.counts.failed, 1, JSON.stringify(answer.counts));
    assert.deepEqual(await refusals(app, encoding, job), [[2, outside]]);
    assert.deepEqual(trip(app, id), ['Plzeňský výlet', '1', '1', '']);
  });

  test(`${encoding}: an update keeps a value beyond its field's limits that the record holds already, and refuses a new one, at every door`, async () => {
    const app = apps[encoding];
    prepareTrips(app);
    const tooLong = (value) => `Heslo: "${value}" — This field can hold up to 8 characters.`;
    for (const [door, write] of Object.entries(tripDoors)) {
      const updating = /updat/.test(door);
      const [[id]] = q(app, `INSERT INTO \`trips\` (\`title\`, \`motto\`) VALUES ('S heslem', '${longMotto}'); SELECT LAST_INSERT_ID()`);
      if (updating) {
        // the motto as the record holds it, with another title: stored
        const [kept, reason] = await write(app, encoding, { title: 'Přejmenováno', land: '', town: '', motto: longMotto }, id);
        assert.ok(kept, `${door}: ${reason}`);
        assert.deepEqual(trip(app, id), ['Přejmenováno', '', '', longMotto], door);
      }
      // another motto beyond the limits: refused
      const other = 'Jiné příliš dlouhé';
      const [written, reason] = await write(app, encoding, { title: `Nové ${door}`, land: '', town: '', motto: other }, id);
      assert.equal(written, false, door);
      if (/CSV/.test(door)) assert.equal(reason, tooLong(other), door);
      assert.deepEqual(q(app, `SELECT COUNT(*) FROM \`trips\` WHERE \`motto\`='${other}'`), [['0']], door);
    }
  });

  test(`${encoding}: a copy of a land copies the trips that its rules take, as the trip's own insert takes them, and names the others`, async () => {
    const app = apps[encoding];
    prepareTrips(app);
    q(app, "DELETE FROM `trips` WHERE `land`=1");
    q(app, "INSERT INTO `trips` (`title`, `land`, `town`) VALUES ('Do Plzně', 1, 1), ('Kamkoli', 1, NULL)");
    const client = app.members.wendy;
    const r = await postForm(client, '/lands_view.php', { insert_x: '1', csrf_token: await pageToken(client), SelectedID: '1', name: 'Čechy II' }, encoding);
    assert.equal(r.status, 302, r.text.slice(0, 500));
    const [[copy]] = q(app, "SELECT `id` FROM `lands` WHERE `name`='Čechy II'");
    // Plzeň lies in the land copied from, not in the copy: that trip is not copied, and the person is told
    assert.deepEqual(q(app, `SELECT \`title\`, IFNULL(\`town\`, '') FROM \`trips\` WHERE \`land\`='${copy}'`), [['Kamkoli', '']]);
    assert.match(r.location, /record-added-warning/);
    if (encoding === 'UTF-8')
      assert.match(new URL(r.location, 'http://x/').searchParams.get('error_message') ?? '', /These child records could not be copied: trips \d+: Město: A chosen value does not belong/);
    q(app, `DELETE FROM \`trips\` WHERE \`land\`='${copy}'; DELETE FROM \`lands\` WHERE \`id\`='${copy}'`);
  });
}
