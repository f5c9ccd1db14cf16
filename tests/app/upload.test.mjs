// The whole road of an upload with the real program: the example application is generated, only its
// file-uploader.php is put into an empty folder served by PHP, `dravona --upload` sends the rest, and
// the copy on the server is then installed through its setup wizard and every table page opened.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';

import { HttpClient, startPhpServer, sql, tempFolder } from './support/app.mjs';
import { exampleProject } from './support/datalist-app.mjs';
import { completeSetup, disableSetupCaptcha } from './support/server-library.mjs';

const execFileAsync = promisify(execFile);
const key = '0123456789ABCDEF0123456789ABCDEF';

let work;
let out;
let site;
let project;
let server;
let dbName;

// Runs the program with its settings under the test's own configuration folder.
async function dravona(...args) {
  const binary = process.env.DRAVONA_BINARY;
  if (!binary) throw new Error('DRAVONA_BINARY is not set');
  const env = { ...process.env, XDG_CONFIG_HOME: path.join(work.dir, 'config') };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  try {
    const { stdout, stderr } = await execFileAsync(binary, args, { cwd: work.dir, env, maxBuffer: 64 << 20 });
    return { status: 0, stdout, stderr };
  } catch (e) {
    return { status: e.code, stdout: e.stdout ?? '', stderr: e.stderr ?? '' };
  }
}

// The application's files relative to `dir`, "/" between folder names.
function filesBelow(dir, rel = '') {
  const found = [];
  for (const entry of fs.readdirSync(path.join(dir, rel), { withFileTypes: true })) {
    const p = rel ? `${rel}/${entry.name}` : entry.name;
    if (entry.isDirectory()) found.push(...filesBelow(dir, p));
    else if (entry.isFile()) found.push(p);
  }
  return found;
}

// What an upload leaves out on purpose: the server's own configuration, logs and dumps, run files.
function leftOutOnPurpose(rel) {
  const name = path.posix.basename(rel);
  return ['config.php', 'setup.md5', 'file-uploader.php', '.htaccess', 'upload.log'].includes(name) ||
    /\.(zip|sql|log|bak|tmp|bat)$/.test(name) || rel.startsWith('.') || rel.includes('/.');
}

before(async () => {
  work = tempFolder('dravona-upload-');
  out = path.join(work.dir, 'out');
  site = path.join(work.dir, 'site');
  fs.mkdirSync(out);
  fs.mkdirSync(site);
  fs.mkdirSync(path.join(work.dir, 'config/dravona'), { recursive: true });
  const settings = path.join(work.dir, 'config/dravona/dravona-config.xml');
  fs.writeFileSync(settings, `<?xml version="1.0" encoding="UTF-8"?>\n<settings>\n  <secretUploadKey>${key}</secretUploadKey>\n  <No_Startup>1</No_Startup>\n</settings>\n`);
  fs.chmodSync(settings, 0o600);
  project = path.join(work.dir, 'orders.vnx');
  const vnx = fs.readFileSync(exampleProject, 'utf8');
  assert.ok(vnx.includes('<outputFolder/>'));
  fs.writeFileSync(project, vnx.replace('<outputFolder/>', `<outputFolder>${out}</outputFolder>`));

  const generated = await dravona('--generate', project, '--output', out);
  assert.equal(generated.status, 0, generated.stderr);
  fs.copyFileSync(path.join(out, 'file-uploader.php'), path.join(site, 'file-uploader.php'));
  // the upload script takes a server named localhost for a secure one
  server = await startPhpServer(site, { host: 'localhost' });
});

after(async () => {
  await server?.stop();
  if (dbName) sql(`DROP DATABASE IF EXISTS \`${dbName}\``);
  work?.remove();
});

test('an upload sends every file of the application, nested library folders too, and then finds it up to date', async () => {
  const first = await dravona('--open', project, '--upload', `${server.url}/`);
  assert.equal(first.status, 0, `${first.stdout}\n${first.stderr}`);

  const local = filesBelow(out).filter((f) => !leftOutOnPurpose(f));
  assert.ok(local.some((f) => f.startsWith('resources/lib/htmlpurifier/')), 'the example holds the rich-text cleaner');
  const missing = local.filter((f) => !fs.existsSync(path.join(site, f)) ||
    !fs.readFileSync(path.join(site, f)).equals(fs.readFileSync(path.join(out, f))));
  assert.deepEqual(missing, [], `${missing.length} of ${local.length} files did not arrive as they are`);
  for (const nested of ['resources/lib/htmlpurifier', 'resources/lib/BaconQrCode', 'resources/lib/DASPRiD', 'resources/lib/PHPMailer/language'])
    assert.ok(fs.existsSync(path.join(site, nested)), nested);

  const second = await dravona('--open', project, '--upload', `${server.url}/`);
  assert.equal(second.status, 0, `${second.stdout}\n${second.stderr}`);
  assert.match(second.stdout, /are up-to-date/);

  // the log shows the request of the key check with the key masked, never the key itself
  const log = fs.readFileSync(path.join(out, 'upload.log'), 'utf8');
  assert.ok(!log.includes(key));
  assert.match(log, /curl command \(upload key stripped\): .*UPLOAD_KEY=\*{18}(?!\*)/);
});

test('the uploaded copy installs through its setup wizard and answers every table page without a PHP error', async () => {
  disableSetupCaptcha(site);
  const http = new HttpClient(server.url);
  dbName = await completeSetup(http);
  const pages = fs.readdirSync(site).filter((f) => f.endsWith('_view.php')).sort();
  assert.ok(pages.length >= 5, pages.join(', '));
  for (const page of pages) {
    const r = await http.get(`/${page}`);
    assert.equal(r.status, 200, `${page}: ${r.text.slice(0, 1500)}`);
    assert.doesNotMatch(r.text, /(Fatal error|Parse error|Warning|Notice|Deprecated)<\/b>:|Uncaught /, page);
  }
  assert.doesNotMatch(server.output(), /PHP (Fatal error|Parse error|Warning|Notice|Deprecated)/);
});

test('the upload folder of the installed copy carries rules that stop scripts in it, in the form Apache 2.4 applies', () => {
  const rules = fs.readFileSync(path.join(site, 'images/.htaccess'), 'utf8');
  const files = /<FilesMatch "([^"]+)">\n([^]*?)<\/FilesMatch>/.exec(rules);
  assert.ok(files, rules);
  const pattern = new RegExp(files[1].replace('(?i)', ''), 'i');
  for (const name of ['probe.php', 'x.PHTML', 'a.php7', 'shell.phar', 'b.php.jpg', 'run.cgi', 'p.pl'])
    assert.match(name, pattern, name);
  for (const name of ['photo.jpg', 'doc.pdf', 'phpinfo.txt', 'notes.html'])
    assert.doesNotMatch(name, pattern, name);
  assert.match(files[2], /^\t<IfModule mod_authz_core\.c>\n\t\tRequire all denied\n\t<\/IfModule>$/m);
  assert.match(files[2], /<IfModule !mod_authz_core\.c>\n\t\tOrder allow,deny\n\t\tDeny from all\n\t<\/IfModule>/);
});
