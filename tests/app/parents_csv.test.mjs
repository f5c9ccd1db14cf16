// A parent with calculated fields over its children (teams: the count and the sum of points of
// their players) and the players' own table page: the application's CSV export of the players,
// with values written by SQL that a form never sends, imports back into the emptied table byte for
// byte; a player added, moved, deleted or imported from the players' page leaves each team's
// stored calculations right, so that a filter on them finds the team; the after-save hooks get the
// values as the before-save hooks do; a calculated value that children name the team by (trophies
// name a team by its calculated code) changes in no updater while they name it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { execFile } from 'node:child_process';

import { sql, requireEnvironment } from './support/app.mjs';
import { parseCsv, send } from './support/datalist-app.mjs';
import { installedApp } from './support/server-library.mjs';

requireEnvironment('DRAVONA_BINARY', 'the dravona program that generates the application under test');

let app;
const rows = (statement) => sql(statement, app.dbName);
// a text as the exact bytes of its UTF-8 form, for SQL
const bytes = (v) => (v === null ? 'NULL' : v === '' ? "''" : `X'${Buffer.from(v, 'utf8').toString('hex')}'`);
const columns = ['id', 'name', 'team', 'points', 'phone', 'note'];
const hexRows = () => rows(`SELECT ${columns.map((c) => `IFNULL(HEX(\`${c}\`), 'null')`).join(', ')} FROM players ORDER BY id`);
const teams = () => rows('SELECT id, player_count, points_total FROM teams ORDER BY id');
// the calculations as the database works them out from the players
const expectedTeams = () => rows('SELECT t.id, COUNT(p.id), IFNULL(SUM(p.points), 0) FROM teams t LEFT JOIN players p ON p.team = t.id GROUP BY t.id ORDER BY t.id');

const hookLog = () => path.join(app.dir, 'hook-log.json');

before(async () => {
  app = await installedApp('parents-app', {
    // the generated hooks of the players, each insert and update hook noting what it gets
    prepare: (dir) => {
      const file = path.join(dir, 'hooks/players.php');
      let hooks = fs.readFileSync(file, 'utf8');
      for (const hook of ['before_insert', 'after_insert', 'before_update', 'after_update']) {
        const head = new RegExp(`(function players_${hook}\\([^)]*\\) \\{)`);
        assert.match(hooks, head, hook);
        hooks = hooks.replace(head, `$1 players_note('${hook}', $data);`);
      }
      fs.writeFileSync(file, hooks + `
	function players_note($hook, $data) {
		$file = __DIR__ . '/../hook-log.json';
		$log = is_file($file) ? json_decode(file_get_contents($file), true) : [];
		$log[$hook] = ['name' => $data['name'] ?? null, 'note' => $data['note'] ?? null, 'selectedID' => isset($data['selectedID']) ? (string) $data['selectedID'] : null];
		file_put_contents($file, json_encode($log));
	}
`);
    },
  });
  assert.equal((await app.http.get('/lang.js.php')).status, 200);
  rows("INSERT INTO teams (id, name) VALUES (1, 'Reds'), (2, 'Blues'), (3, 'Greens')");
});
after(async () => { await app?.close(); });

async function formToken(pathname) {
  const r = await send(app.http, 'GET', pathname, [['addNew_x', '1']]);
  assert.equal(r.status, 200, r.text.slice(0, 300));
  return /name="csrf_token" value="([^"]+)"/.exec(r.text)[1];
}

// Uploads `csv` to the import of `table`, maps column i to field mapping[i] and imports every batch.
async function importCsv(table, csv, mapping, mode = 'insert') {
  const page = await send(app.http, 'GET', '/import-csv.php');
  const token = /name="csrf_token" value="([0-9a-f]+)"/.exec(page.text)[1];
  const form = new FormData();
  for (const [k, v] of Object.entries({ action: 'upload', table, separator: ',', quote: '"', encoding: 'UTF-8', header: '1', csrf_token: token }))
    form.append(k, v);
  form.append('csv_file', new Blob([csv], { type: 'text/csv' }), 'data.csv');
  const r = await fetch(`${app.http.baseUrl}/import-csv.php`, { method: 'POST', body: form, redirect: 'manual', headers: { cookie: app.http.cookieHeader() } });
  assert.equal(r.status, 302, await r.text());
  const job = /job=([0-9a-f]{32})/.exec(r.headers.get('location'))[1];
  const start = await send(app.http, 'POST', '/import-csv.php', [['action', 'start'], ['job', job], ['mode', mode], ['csrf_token', token],
    ...mapping.map((field, i) => [`map[${i}]`, field])]);
  assert.equal(start.status, 302, start.text.slice(0, 500));
  let answer;
  do {
    const b = await send(app.http, 'POST', '/import-csv.php', [['action', 'batch'], ['job', job], ['csrf_token', token]]);
    assert.equal(b.status, 200, b.text.slice(0, 500));
    answer = JSON.parse(b.text);
  } while (!answer.done);
  return answer.counts;
}

// [name, team, points, phone, note]: what the export must defuse and the import give back as it was
const tricky = [
  ['=SUM(A1)', 1, 5, '+49 (0)30 1234-567', '-x\r\ny'],
  ['\'quoted\' "double" , comma', 2, -3, '@home', '  lead and trail  '],
  ['\'=already an apostrophe', null, null, '\'-5', '\ttab first'],
  ['Café Müller 😀 <b>&amp;</b>', 1, 0, '-5', null],
  ['\'\'=two apostrophes', 2, 7, '\'plain', 'x\r\n'],
  ['-', 3, 12, '+', '='],
  ['\'', 3, 1, '@', '\n\nlines first'],
];

test('the CSV export of the players imports back into the emptied table byte for byte', async () => {
  rows('INSERT INTO players (id, name, team, points, phone, note) VALUES ' + tricky.map(([name, team, points, phone, note], i) =>
    `(${i + 1}, ${bytes(name)}, ${team ?? 'NULL'}, ${points ?? 'NULL'}, ${bytes(phone)}, ${bytes(note)})`).join(', '));
  const stored = hexRows();

  const csrf = await formToken('/players_view.php');
  const exported = await send(app.http, 'POST', '/players_view.php', [['CSV_x', '1'], ['csrf_token', csrf], ['SortField', '1'], ['SortDirection', 'asc']]);
  assert.equal(exported.status, 200);
  const text = exported.bytes.subarray(3).toString('utf8');
  const records = parseCsv(text.replace(/\n$/, ''));
  assert.equal(records.length, tricky.length + 1, text);
  // the export defuses what a spreadsheet would run, and only that
  assert.deepEqual(records.slice(1).map((r) => [r[1], r[4]]), [
    ['\'=SUM(A1)', '\'+49 (0)30 1234-567'],
    ['\'quoted\' "double" , comma', '\'@home'],
    ['\'\'=already an apostrophe', '\'-5'],
    ['Café Müller 😀 <b>&amp;</b>', '-5'],
    ['\'\'\'=two apostrophes', '\'plain'],
    ['\'-', '\'+'],
    ['\'', '\'@'],
  ]);

  rows('DELETE FROM players');
  const counts = await importCsv('players', text, ['id', 'name', 'team', 'points', 'phone', 'note']);
  assert.deepEqual(counts, { rows: tricky.length, imported: tricky.length, updated: 0, skipped: 0, failed: 0 });
  assert.deepEqual(hexRows(), stored);
  // the imported players count in their teams' calculated fields
  assert.deepEqual(teams(), expectedTeams());
  assert.deepEqual(teams(), [['1', '2', '5'], ['2', '2', '4'], ['3', '2', '13']]);
});

test('a value that really begins with an apostrophe keeps it on import; only the export\'s mark goes', async () => {
  const csv = 'ID,Name,Phone\n101,"\'+1 555","\'\'+x"\n102,"\'x","\'-5"\n103,"\'\'","\'"\n';
  const counts = await importCsv('players', csv, ['id', 'name', 'phone']);
  assert.equal(counts.imported, 3);
  assert.deepEqual(rows('SELECT name, phone FROM players WHERE id > 100 ORDER BY id'), [['+1 555', '\'+x'], ['\'x', '\'-5'], ['\'\'', '\'']]);
  rows('DELETE FROM players WHERE id > 100');
});

test('a player added, moved, deleted or imported on the players\' page keeps the teams\' calculated fields right, and a filter on them finds the team', async () => {
  const csrf = await formToken('/players_view.php');
  const save = async (pairs) => {
    const r = await send(app.http, 'POST', '/players_view.php', [['csrf_token', csrf], ...pairs]);
    assert.ok(r.status === 302 || r.status === 200, r.text.slice(0, 300));
    assert.doesNotMatch(r.location ?? '', /error/, r.location);
    return r;
  };
  const cases = [
    // [what is done, the teams' [count, sum] after it]
    ['a new player of the Greens', () => save([['insert_x', '1'], ['name', 'Newcomer'], ['team', '3'], ['points', '20']]), [['2', '5'], ['2', '4'], ['3', '33']]],
    ['a player moved from the Reds to the Blues', () => save([['update_x', '1'], ['SelectedID', '1'], ['name', '=SUM(A1)'], ['team', '2'], ['points', '6'],
      ['phone', '+49 (0)30 1234-567'], ['note', '-x\r\ny']]), [['1', '0'], ['3', '10'], ['3', '33']]],
    ['a player of the Greens deleted', () => save([['delete_x', '1'], ['SelectedID', '6']]), [['1', '0'], ['3', '10'], ['2', '21']]],
    ['players imported, one updating an existing one', () => importCsv('players', 'ID,Name,Team,Points\n4,Moved,Greens,2\n200,Fresh,Reds,50\n',
      ['id', 'name', 'team', 'points'], 'update'), [['1', '50'], ['3', '10'], ['3', '23']]],
  ];
  for (const [what, act, expected] of cases) {
    await act();
    assert.deepEqual(teams().map((t) => t.slice(1)), expected, what);
    assert.deepEqual(teams(), expectedTeams(), what);
  }

  // the teams' filters read the stored calculations: 3 players are the Blues and the Greens, 50 points the Reds
  const filtered = async (field, value) => {
    const r = await send(app.http, 'GET', '/teams_view.php', [['FilterAnd[1]', 'and'], ['FilterField[1]', field], ['FilterOperator[1]', 'equal-to'], ['FilterValue[1]', value]]);
    assert.equal(r.status, 200);
    return ['Reds', 'Blues', 'Greens'].filter((name) => r.text.includes(`>${name}<`));
  };
  assert.deepEqual(await filtered('3', '3'), ['Blues', 'Greens']);
  assert.deepEqual(await filtered('4', '50'), ['Reds']);
});

test('the after-save hooks get the values as stored, as the before-save hooks do, not escaped for SQL', async () => {
  fs.rmSync(hookLog(), { force: true });
  const csrf = await formToken('/players_view.php');
  const name = 'O\'Brien \\ "x"';
  const note = 'it\'s\r\nfine';
  const r = await send(app.http, 'POST', '/players_view.php', [['csrf_token', csrf], ['insert_x', '1'], ['name', name], ['note', note], ['team', '1']]);
  assert.equal(r.status, 302, r.text.slice(0, 300));
  const id = rows(`SELECT id FROM players WHERE name = ${bytes(name)}`)[0][0];
  const u = await send(app.http, 'POST', '/players_view.php', [['csrf_token', csrf], ['update_x', '1'], ['SelectedID', id], ['name', name], ['note', note], ['team', '1']]);
  assert.equal(u.status, 302, u.text.slice(0, 300));
  const log = JSON.parse(fs.readFileSync(hookLog(), 'utf8'));
  for (const hook of ['before_insert', 'after_insert', 'before_update', 'after_update'])
    assert.deepEqual([log[hook]?.name, log[hook]?.note], [name, note], hook);
  assert.equal(log.after_insert.selectedID, id);
  assert.equal(log.after_update.selectedID, id);
});

// The updaters of calculated fields write as every writer of a record does: a calculated value that
// records of a child table name the record by (the trophies name a team by its code) does not
// change while they name it; the updater says why, counts the record failed, and the child stays
// linked. A code that no child names changes as before.
test('a calculated value that children name a record by is kept by the updaters while they name it, with the reason', async () => {
  const cli = (...args) => new Promise((resolve) => {
    execFile('php', ['cli-update-calculated-fields.php', ...args], { cwd: app.dir }, (error, stdout, stderr) =>
      resolve({ status: error ? error.code : 0, stdout, stderr }));
  });
  rows(`INSERT INTO teams (id, name) VALUES (41, ${bytes('Ölfüße')}), (42, ${bytes('Żubry')})`);
  const first = await cli('-t', 'teams');
  assert.equal(first.status, 0, first.stdout + first.stderr);
  assert.deepEqual(rows('SELECT id, HEX(code) FROM teams WHERE id > 40 ORDER BY id'),
    [['41', Buffer.from('ÖLF-41').toString('hex').toUpperCase()], ['42', Buffer.from('ŻUB-42').toString('hex').toUpperCase()]]);
  rows(`INSERT INTO trophies (id, title, team_code) VALUES (1, ${bytes('Coupe d’été')}, ${bytes('ÖLF-41')})`);

  // both teams renamed outside the application: the named code stays, the other one follows
  rows(`UPDATE teams SET name = ${bytes('Zürich')} WHERE id = 41`);
  rows(`UPDATE teams SET name = ${bytes('Ävä')} WHERE id = 42`);
  const second = await cli('-t', 'teams');
  assert.equal(second.status, 3, second.stdout + second.stderr);
  // the failing field is named with its reason
  assert.match(second.stderr, /code/);
  assert.match(second.stderr, /1 related record\(s\) in table \[?trophies\]? point to it/);
  assert.match(second.stdout, /1 failed/);
  const codes = () => rows('SELECT id, HEX(code) FROM teams WHERE id > 40 ORDER BY id');
  assert.deepEqual(codes(), [['41', Buffer.from('ÖLF-41').toString('hex').toUpperCase()], ['42', Buffer.from('ÄVÄ-42').toString('hex').toUpperCase()]]);
  assert.deepEqual(rows('SELECT COUNT(1) FROM trophies t JOIN teams ON teams.code = t.team_code'), [['1']]);

  // the background updater of the admin pages answers the same refusal for the record
  const token = /name="csrf_token" value="([0-9a-f]+)"/.exec((await send(app.http, 'GET', '/admin/pageQueryLogs.php')).text)?.[1];
  assert.ok(token, 'the admin page of calculated fields gives a token');
  const answer = await send(app.http, 'POST', '/ajax-update-calculated-fields.php', [['table', 'teams'], ['id', '41'], ['csrf_token', token]]);
  assert.equal(answer.status, 200, answer.text.slice(0, 300));
  const { failed } = JSON.parse(answer.text);
  assert.ok(Array.isArray(failed) && failed.some((f) => f.field === 'code' && /trophies/.test(f.reason)), answer.text);
  assert.deepEqual(codes()[0], ['41', Buffer.from('ÖLF-41').toString('hex').toUpperCase()]);

  // once no trophy names the old code, it follows the name
  rows('DELETE FROM trophies');
  const third = await cli('-t', 'teams');
  assert.equal(third.status, 0, third.stdout + third.stderr);
  assert.deepEqual(codes()[0], ['41', Buffer.from('ZÜR-41').toString('hex').toUpperCase()]);
  rows('DELETE FROM teams WHERE id > 40');
});
