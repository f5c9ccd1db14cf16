// The support of the application tests ends every process it starts (with workers, PHP's built-in
// server is a parent and its workers, and ending the parent alone leaves the workers running), and
// the servers it starts listen on ports of their own before a test makes its first request.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { test } from 'node:test';

import { groupListensOn, liveProcessesOfGroup, startOnOwnPort, startPhpServer, tempFolder, waitUntil } from './support/app.mjs';

test('stopping a PHP server with workers ends the workers too', async (t) => {
  const root = tempFolder();
  t.after(() => root.remove());
  const server = await startPhpServer(root.dir, { env: { PHP_CLI_SERVER_WORKERS: '3' } });
  // The workers may still be on their way when the port first answers.
  await waitUntil(() => liveProcessesOfGroup(server.group).length >= 4, 'the three workers');
  assert.equal(liveProcessesOfGroup(server.group).length, 4, 'the server and its three workers');
  await server.stop();
  assert.deepEqual(liveProcessesOfGroup(server.group), []);
});

test('a server starts on a port of its own: a port taken before the server binds it makes it start on another', async (t) => {
  const root = tempFolder();
  t.after(() => root.remove());
  // the first free port is taken by someone else before PHP's server binds it, as another test's
  // server may take it on a busy machine
  const taken = [];
  const others = [];
  t.after(() => Promise.all(others.map((o) => new Promise((r) => o.close(r)))));
  const started = [];
  const server = await startOnOwnPort('php -S', async (port) => {
    if (!taken.length) {
      const other = net.createServer();
      await new Promise((r) => other.listen(port, '127.0.0.1', r));
      others.push(other);
      taken.push(port);
    }
    const child = spawn('php', ['-S', `127.0.0.1:${port}`, '-t', root.dir], { stdio: ['ignore', 'pipe', 'pipe'], detached: true });
    let output = '';
    child.stdout.on('data', (d) => { output += d; });
    child.stderr.on('data', (d) => { output += d; });
    const stop = async () => {
      if (child.exitCode === null && child.signalCode === null) {
        const exited = new Promise((r) => child.once('exit', r));
        process.kill(-child.pid, 'SIGTERM');
        await exited;
      }
    };
    started.push(port);
    return { child, said: () => output, stop };
  });
  t.after(() => server.stop());
  assert.equal(started.length, 2, 'started again after the port was taken');
  assert.equal(started[0], taken[0]);
  assert.equal(server.port, started[1]);
  assert.notEqual(server.port, taken[0]);
  // the port is the server's own, the taken one someone else's
  for (const [port, own] of [[server.port, true], [taken[0], false]])
    assert.equal(groupListensOn(server.child.pid, port), own, `port ${port}`);
  fs.writeFileSync(path.join(root.dir, 'here.txt'), 'served');
  assert.equal(await (await fetch(`http://127.0.0.1:${server.port}/here.txt`)).text(), 'served');
});
