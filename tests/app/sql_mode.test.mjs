// The application's own database connection reads SQL as MariaDB's own dialect, whatever sql_mode
// the server has: CTest runs this file once on the shared server and once on a server of its own
// whose mode holds ANSI (ANSI_QUOTES, PIPES_AS_CONCAT...) and NO_BACKSLASH_ESCAPES.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { sql } from './support/app.mjs';
import { installedApp, runPage } from './support/server-library.mjs';

let app;
before(async () => { app = await installedApp('schema-app'); });
after(async () => { await app?.close(); });

test('the connection drops the modes that change how the application\'s SQL reads, and keeps the rest', async () => {
  const serverMode = sql('SELECT @@GLOBAL.sql_mode', app.dbName)[0][0].split(',');
  for (const mode of (process.env.DRAVONA_TEST_DB_SQL_MODE ?? '').split(',').filter(Boolean))
    assert.ok(serverMode.includes(mode), `the server runs with ${mode}: ${serverMode}`);

  const { json } = await runPage(app, 'sql-mode.php');
  const sessionMode = json.mode.split(',').filter(Boolean);
  for (const mode of ['ANSI_QUOTES', 'PIPES_AS_CONCAT', 'NO_BACKSLASH_ESCAPES', 'ANSI', 'ORACLE'])
    assert.ok(!sessionMode.includes(mode), `${mode} in the session's mode: ${json.mode}`);
  const dropped = ['ANSI_QUOTES', 'PIPES_AS_CONCAT', 'NO_BACKSLASH_ESCAPES', 'ANSI'];
  assert.deepEqual(sessionMode, serverMode.filter((mode) => mode !== '' && !dropped.includes(mode)), 'the rest of the server\'s mode');

  assert.deepEqual({ caption: json.caption, pipes: json.pipes, doubleQuoted: json.doubleQuoted, escaped: json.escaped },
    { caption: ', Smith', pipes: '0', doubleQuoted: '1', escaped: "it's a \\ backslash" });
});
