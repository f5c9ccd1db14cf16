// The schema script of a generated application, end to end on MariaDB: after set-up the first
// request creates the project's tables through updateDB.php; after a table is renamed and a field
// added in the project (as the editor queues them) and the project is generated again, one request
// renames the table, adds the column, keeps every row and writes its guard file; a third generation's
// updateDB.php has nothing left to run.
//
// It needs the generation run (`dravona --generate`), the set-up wizard and the application test
// support (tests/app/support/app.mjs), and a way to queue the rename and the new field between two
// generations; it skips, saying what is missing, until they are there. The same behaviour is tested
// without them by tests/unit/common_library_test.cpp (UpdateDBCreatesRenamesAndAddsAcrossGenerations),
// which runs the generated updateDB.php against MariaDB directly.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const supportFile = path.join(here, 'support/app.mjs');
const binary = process.env.DRAVONA_BINARY || '';

async function missingPieces() {
  const missing = [];
  if (!binary || !fs.existsSync(binary)) missing.push('the dravona binary (DRAVONA_BINARY)');
  if (!fs.existsSync(supportFile)) {
    missing.push('tests/app/support/app.mjs (set-up and requests of a generated application)');
    return missing;
  }
  const support = await import(supportFile);
  for (const name of ['writeProject', 'generateApp', 'startApp', 'completeSetup', 'queueSchemaChanges'])
    if (typeof support[name] !== 'function') missing.push(`${name}() of tests/app/support/app.mjs`);
  return missing;
}

const missing = await missingPieces();

test('updateDB.php creates, renames and adds across generations', {
  skip: missing.length ? `needs ${missing.join(', ')}` : false,
}, async () => {
  const { writeProject, generateApp, startApp, completeSetup, queueSchemaChanges } = await import(supportFile);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dravona-schema-'));
  // clients (id, name) and orders (id, client looking clients up)
  const project = await writeProject(path.join(work, 'shop.vnx'), {
    tables: [
      { name: 'clients', fields: [{ name: 'id', type: 'INT', primaryKey: true, autoIncrement: true }, { name: 'name', type: 'VARCHAR(40)' }] },
      { name: 'orders', fields: [{ name: 'id', type: 'INT', primaryKey: true, autoIncrement: true }, { name: 'client', type: 'INT', lookup: ['clients', 'id', 'name'] }] },
    ],
  });

  // first generation, set-up, first request
  await generateApp(project, path.join(work, 'app'));
  const app = await startApp(path.join(work, 'app'));
  try {
    await completeSetup(app);
    await app.get('index.php');
    assert.ok(await app.tableExists('clients'));
    await app.query("INSERT INTO `clients` (`name`) VALUES ('Ann'), ('Ben')");

    // rename clients to customers and add the field email, then generate again
    await queueSchemaChanges(project, { renameTable: ['clients', 'customers'], addField: ['customers', 'email', 'VARCHAR(80)'] });
    await generateApp(project, path.join(work, 'app'));
    await app.get('index.php');
    assert.ok(await app.tableExists('customers'));
    assert.ok(!(await app.tableExists('clients')));
    assert.deepEqual(await app.query('SELECT `name` FROM `customers` ORDER BY `id`'), [{ name: 'Ann' }, { name: 'Ben' }]);
    assert.ok((await app.query("SHOW COLUMNS FROM `customers` LIKE 'email'")).length === 1);
    const guard = fs.readFileSync(path.join(work, 'app/setup.md5'), 'utf8');
    assert.equal(guard, await app.md5OfFile('updateDB.php'));

    // a third generation has nothing left to run
    await generateApp(project, path.join(work, 'app'));
    const script = fs.readFileSync(path.join(work, 'app/updateDB.php'), 'utf8');
    assert.ok(!/RENAME|ADD COLUMN/.test(script));
  } finally {
    await app.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
});
