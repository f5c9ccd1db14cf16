// Support of the tests of the generated server library on a real database: generation of a
// project file into a given folder (also again, with the editor's pending schema changes made by
// the test driver), the set-up wizard over HTTP, owner-style pages from tests/fixtures/app/pages
// run inside the generated application, and a small SMTP sink.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { promisify } from 'node:util';

import {
  HttpClient, dbConfig, fixtures, newDatabaseName, setupFormToken, sql, startPhpServer, tempFolder,
} from './app.mjs';

const execFileAsync = promisify(execFile);

export const pages = path.join(fixtures, 'pages');

async function runGenerator(program, args, log) {
  try {
    const { stdout } = await execFileAsync(program, args);
    return stdout;
  } catch (e) {
    const text = log && fs.existsSync(log) ? fs.readFileSync(log, 'utf8') : '';
    throw new Error(`generation failed: ${e.message}\n${e.stdout ?? ''}${e.stderr ?? ''}${text}`);
  }
}

// Generates the project file into `out` with the dravona program (a first generation or again);
// returns what the program printed (the generation log).
export async function generateProject(project, out) {
  const binary = process.env.DRAVONA_BINARY;
  if (!binary) throw new Error('DRAVONA_BINARY is not set');
  fs.mkdirSync(out, { recursive: true });
  const log = path.join(path.dirname(out), `generation-${Date.now()}.log`);
  const said = await runGenerator(binary, ['--generate', project, '--output', out, '--log', log], log);
  fs.mkdirSync(path.join(out, 'images'), { recursive: true });
  return said;
}

// The regeneration driver (tests/app/support/regenerate-driver.cpp), or '' when it is not built.
export const regenerateDriver = process.env.DRAVONA_REGENERATE ?? '';

// Opens the project, makes the edits as the editor would (through its commands), generates it
// again into `out` (every file replaced) and saves the edited project as `saveAs`. Edits, one key
// each, named like the driver's options (tests/app/support/regenerate-driver.cpp):
//   { renameTable: [old, new] }   a table's node renamed in the tree
//   { newField: [table, name] }   New field on the table, its node then renamed
//   { renameField: [table, old, new] }, { deleteField: [table, field] } (its column dropped too),
//   { pasteField: [table, field, toTable] }, { moveField: [table, field, 'up'|'down'|'top'|'bottom'] },
//   { setUnique: [table, field] }, { setLength: [table, field, n] }, { setType: [table, field, code] }
//   (the data type's number, as the project file stores it), { setRequired: [table, field] },
//   { deleteTable: [table] }
export async function regenerateWithEdits(project, out, saveAs, edits) {
  return runDriver([project, out, saveAs], edits);
}

// Makes the edits of regenerateWithEdits and saves the project as `saveAs` without generating it:
// its schema changes stay pending in the file, for a generation from the command line.
export async function editProject(project, saveAs, edits) {
  return runDriver([project, '-', saveAs], edits);
}

async function runDriver(args, edits) {
  if (!regenerateDriver) throw new Error('DRAVONA_REGENERATE is not set');
  for (const e of edits) {
    const entries = Object.entries(e);
    if (entries.length !== 1) throw new Error(`unknown edit ${JSON.stringify(e)}`);
    const [name, values] = entries[0];
    args.push(`--${name.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`)}`, ...values.map(String));
  }
  return runGenerator(regenerateDriver, args);
}

// The captcha of the set-up wizard is for people; the tests switch it off the way an owner would.
export function disableSetupCaptcha(dir) {
  fs.mkdirSync(path.join(dir, 'hooks'), { recursive: true });
  fs.writeFileSync(path.join(dir, 'hooks/__bootstrap.php'), "<?php\n\tdefine('FORCE_SETUP_CAPTCHA', false);\n");
}

export const admin = { username: 'admin', email: 'admin@example.com', password: 'S3cret pass!x' };

// Completes the wizard over HTTP with a new database; the client is then signed in as the
// administrator. Returns the database's name.
export async function completeSetup(http, dbName = newDatabaseName()) {
  const csrf = await setupFormToken(http);
  const r = await http.post('/setup.php', {
    db_server: dbConfig.host, db_username: dbConfig.user, db_password: dbConfig.password, db_port: String(dbConfig.port),
    db_name: dbName, username: admin.username, email: admin.email, password: admin.password,
    confirmPassword: admin.password, submit: 'submit', csrf_token: csrf,
  });
  if (r.status !== 200 || !/\?finish=1/.test(r.text)) throw new Error(`set-up failed (${r.status}): ${r.text.slice(0, 2000)}`);
  return dbName;
}

export function md5OfFile(file) {
  return crypto.createHash('md5').update(fs.readFileSync(file)).digest('hex');
}

export function tableNames(dbName) {
  return sql('SHOW TABLES', dbName).map((r) => r[0]);
}

// A generated application of the fixture project, set up on a new database and served:
// { dir, dbName, http (signed in as the administrator), server, close }. Options: `projectFile`, a
// project file to generate instead of the fixture; `prepare(dir)`, run on the generated folder
// before it is served; `serverEnv`, added to the server's environment (e.g. PHP_CLI_SERVER_WORKERS
// for pages that make requests to the application itself); `opcache`, served with PHP's opcode cache
// (for a test that sends many requests and changes no file of the application once it is served).
export async function installedApp(fixtureName, { projectFile = path.join(fixtures, `${fixtureName}.vnx`), prepare, serverEnv = {}, opcache = false } = {}) {
  const work = tempFolder('dravona-server-library-');
  const dir = path.join(work.dir, 'app');
  const project = path.join(work.dir, path.basename(projectFile));
  fs.copyFileSync(projectFile, project);
  let server;
  let dbName;
  const close = async () => {
    if (server) await server.stop();
    if (dbName) sql(`DROP DATABASE IF EXISTS \`${dbName}\``);
    work.remove();
  };
  try {
    await generateProject(project, dir);
    disableSetupCaptcha(dir);
    if (prepare) prepare(dir);
    server = await startPhpServer(dir, { env: serverEnv, opcache });
    const http = new HttpClient(server.url);
    dbName = newDatabaseName();
    await completeSetup(http, dbName);
    return { work: work.dir, project, dir, dbName, http, server, close };
  } catch (e) {
    await close();
    throw e;
  }
}

// The fixture project tests/fixtures/app/<name>.vnx written into `dir` as an application in the
// single-byte character set `charset` (MariaDB's 3-byte UTF-8 left off); returns the new file's path.
export function projectInCharset(name, charset, dir) {
  const project = path.join(dir, `${name}-${charset}.vnx`);
  fs.writeFileSync(project, fs.readFileSync(path.join(fixtures, `${name}.vnx`), 'utf8')
    .replace(/<charEncoding>[^<]*<\/charEncoding>/, `<charEncoding>${charset}</charEncoding>`)
    .replace(/<charEncodingMySQLMB4>[^<]*<\/charEncodingMySQLMB4>/, '<charEncodingMySQLMB4>False</charEncodingMySQLMB4>'));
  return project;
}

// A `prepare` for installedApp: copies the owner-style pages tests/fixtures/app/pages/<name> into
// the generated folder.
export function copyOwnerPages(...names) {
  return (dir) => {
    for (const name of names) fs.copyFileSync(path.join(pages, name), path.join(dir, name));
  };
}

// The application of tests/fixtures/app/members-app.vnx with the owner pages `ownerPages` copied in,
// after the administrator's first page, which runs the membership upkeep (groups, guest, permissions).
export async function installedMembersApp(...ownerPages) {
  const app = await installedApp('members-app', { prepare: copyOwnerPages(...ownerPages) });
  const first = await app.http.get('/index.php');
  assert.equal(first.status, 200, first.text.slice(0, 2000));
  return app;
}

// Stores administrator settings through the owner page tests/fixtures/app/pages/member-settings.php
// (copied in with copyOwnerPages).
export async function saveMemberSettings(app, settings) {
  const r = await app.http.post('/member-settings.php', settings);
  assert.equal(r.status, 200, r.text);
  assert.equal(JSON.parse(r.text).saved, true, r.text);
}

// A group of the installed application `app` written by SQL, as another program would, with the
// same rights (insert; view, edit and delete: 3 for all records) on each of `tables`; `columns` sets
// more of its columns (e.g. { allowCSVImport: 1 }). Returns its ID.
export function addGroup(app, name, tables, columns = {}) {
  const set = { name, description: '', allowSignup: 0, needsApproval: 0, ...columns };
  sql(`INSERT INTO membership_groups (${Object.keys(set).join(', ')}) VALUES (${Object.values(set).map((v) => `'${v}'`).join(', ')})`, app.dbName);
  const [[groupID]] = sql(`SELECT groupID FROM membership_groups WHERE name='${name}'`, app.dbName);
  for (const table of tables)
    sql(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES (${groupID}, '${table}', 1, 3, 3, 3)`, app.dbName);
  return groupID;
}

// An approved member `name` of group `groupID` written by SQL, with the password `pw-<name>`.
export function addMember(app, name, groupID) {
  sql(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) VALUES ('${name}', MD5('pw-${name}'), '${name}@example.com', CURDATE(), ${groupID}, 0, 1)`, app.dbName);
}

// Copies the owner-style page tests/fixtures/app/pages/<name> into the application and requests
// it (a POST when `form` is given); the page answers JSON. Returns { status, json, text }.
export async function runPage(app, name, query = '', { form, http = app.http } = {}) {
  fs.copyFileSync(path.join(pages, name), path.join(app.dir, name));
  const r = form ? await http.post(`/${name}${query}`, form) : await http.get(`/${name}${query}`);
  let json;
  try { json = JSON.parse(r.text); } catch { json = undefined; }
  if (json === undefined) throw new Error(`${name}${query} answered ${r.status} without JSON:\n${r.text.slice(0, 3000)}\n${app.server.output().slice(-3000)}`);
  return { status: r.status, json, text: r.text };
}

// A tiny SMTP server: it greets, then answers each command as `answer(command)` says (a reply
// line, or null to say nothing more): { port, close }.
export async function startFakeSmtp(answer, greeting = '220 fake.example ESMTP') {
  const held = new Set();
  const server = net.createServer((socket) => {
    held.add(socket);
    socket.on('close', () => held.delete(socket));
    socket.on('error', () => {});
    socket.write(`${greeting}\r\n`);
    let buffered = '';
    socket.on('data', (d) => {
      buffered += d;
      let end;
      while ((end = buffered.indexOf('\r\n')) >= 0) {
        const line = buffered.slice(0, end);
        buffered = buffered.slice(end + 2);
        const reply = answer(line);
        if (reply !== null) socket.write(`${reply}\r\n`);
      }
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    port: server.address().port,
    close: async () => { for (const socket of held) socket.destroy(); await new Promise((resolve) => server.close(resolve)); },
  };
}

// Bytes (one character each) of a quoted-printable body or header word.
const fromQuotedPrintable = (text) => Buffer.from(text.replace(/=\r\n/g, '').replace(/=([0-9A-F]{2})/gi, (m, h) => String.fromCharCode(parseInt(h, 16))), 'latin1');
const decodeIn = (bytes, charset) => new TextDecoder(charset).decode(bytes);

// A header of a mail the sink received with `{ bytes: true }`, its encoded words decoded in their
// character sets.
export function mailHeader(data, name) {
  const header = new RegExp(`\r\n${name}: (.*(?:\r\n[ \t].*)*)`).exec(`\r\n${data.split('\r\n\r\n')[0]}`)[1].replace(/\r\n[ \t]/g, ' ');
  // the blanks between two encoded words are no part of the text
  return header.replace(/(\?=)\s+(?==\?)/g, '$1').replace(/=\?([^?]+)\?([QB])\?([^?]*)\?=/gi, (m, charset, kind, text) => decodeIn(kind.toUpperCase() === 'B'
    ? Buffer.from(text, 'base64') : fromQuotedPrintable(text.replace(/_/g, ' ')), charset));
}

// The text of the part of the given type of a mail the sink received with `{ bytes: true }`,
// decoded as the part's headers say.
export function mailPartText(data, type) {
  const part = data.split(/\r\n--/).find((p) => new RegExp(`Content-Type: ${type}`, 'i').test(p));
  assert.ok(part, data);
  const [head, ...rest] = part.split('\r\n\r\n');
  const body = rest.join('\r\n\r\n');
  const charset = /charset=([^;\s]+)/i.exec(head)[1];
  const encoding = (/Content-Transfer-Encoding: (\S+)/i.exec(head)?.[1] ?? '8bit').toLowerCase();
  const bytes = encoding === 'quoted-printable' ? fromQuotedPrintable(body)
    : encoding === 'base64' ? Buffer.from(body.replace(/\s+/g, ''), 'base64') : Buffer.from(body, 'latin1');
  return decodeIn(bytes, charset);
}

// A local SMTP server that accepts every message: { port, messages, close }. Each message is
// { from, to: [..], data } with the DATA text as received (dot-stuffing undone), read as UTF-8, or
// with `{ bytes: true }` one character per byte (latin1), for mails in another character set.
export async function startSmtpSink({ bytes = false } = {}) {
  const messages = [];
  const sockets = new Set();
  const server = net.createServer((socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
    socket.setEncoding(bytes ? 'latin1' : 'utf8');
    let buffer = '';
    let inData = false;
    let current = { from: '', to: [], data: '' };
    const reply = (line) => socket.write(`${line}\r\n`);
    reply('220 sink.test ESMTP ready');
    socket.on('data', (chunk) => {
      buffer += chunk;
      let eol;
      while ((eol = buffer.indexOf('\r\n')) >= 0) {
        const line = buffer.slice(0, eol);
        buffer = buffer.slice(eol + 2);
        if (inData) {
          if (line === '.') {
            inData = false;
            messages.push(current);
            current = { from: '', to: [], data: '' };
            reply('250 2.0.0 queued');
          } else {
            current.data += (line.startsWith('..') ? line.slice(1) : line) + '\r\n';
          }
          continue;
        }
        const verb = line.split(' ')[0].toUpperCase();
        if (verb === 'EHLO') socket.write('250-sink.test\r\n250 8BITMIME\r\n');
        else if (verb === 'HELO') reply('250 sink.test');
        else if (verb === 'MAIL') { current.from = line.replace(/^MAIL FROM:\s*/i, ''); reply('250 2.1.0 ok'); }
        else if (verb === 'RCPT') { current.to.push(line.replace(/^RCPT TO:\s*/i, '')); reply('250 2.1.5 ok'); }
        else if (verb === 'DATA') { inData = true; reply('354 end with <CRLF>.<CRLF>'); }
        else if (verb === 'RSET') { current = { from: '', to: [], data: '' }; reply('250 ok'); }
        else if (verb === 'NOOP') reply('250 ok');
        else if (verb === 'QUIT') { reply('221 bye'); socket.end(); }
        else reply('502 5.5.2 not implemented');
      }
    });
    socket.on('error', () => {});
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    port: server.address().port,
    messages,
    close: () => new Promise((resolve) => {
      for (const s of sockets) s.destroy();
      server.close(() => resolve());
    }),
  };
}
