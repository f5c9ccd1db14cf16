// The support of the application tests ends every process it starts: with workers, PHP's built-in
// server is a parent and its workers, and ending the parent alone leaves the workers running.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { liveProcessesOfGroup, startPhpServer, tempFolder } from './support/app.mjs';

test('stopping a PHP server with workers ends the workers too', async (t) => {
  const root = tempFolder();
  t.after(() => root.remove());
  const server = await startPhpServer(root.dir, { env: { PHP_CLI_SERVER_WORKERS: '3' } });
  // The workers may still be on their way when the port first answers.
  for (let i = 0; i < 100 && liveProcessesOfGroup(server.group).length < 4; i++) await new Promise((r) => setTimeout(r, 20));
  assert.equal(liveProcessesOfGroup(server.group).length, 4, 'the server and its three workers');
  await server.stop();
  assert.deepEqual(liveProcessesOfGroup(server.group), []);
});
