// The admin area in an application whose character set is not UTF-8 (ISO-8859-1): the subject and
// the message of a mass mail that the administrator types in its pages reach every member as typed,
// through the mail queue and the sender page's batches, with a local SMTP sink that keeps the
// bytes it receives; the settings page's test mail, whose script posts UTF-8, likewise; and a save
// of a form opened before another save keeps what that one changed, accented texts included. One
// generated application serves the file.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { execFileSync } from 'node:child_process';

import { sql, tempFolder } from './support/app.mjs';
import { copyOwnerPages, installedApp, mailHeader, mailPartText, projectInCharset, saveMemberSettings, startSmtpSink } from './support/server-library.mjs';

let app;
let sink;
let work;

before(async () => {
  sink = await startSmtpSink({ bytes: true });
  work = tempFolder('dravona-mail-charset-');
  const project = projectInCharset('members-app', 'iso-8859-1', work.dir);
  app = await installedApp('members-app', { projectFile: project, prepare: copyOwnerPages('member-settings.php') });
  // the administrator's first page runs the membership upkeep (groups, guest, permissions)
  assert.equal((await app.http.get('/index.php')).status, 200);
  await saveMemberSettings(app, {
    mail_function: 'smtp', smtp_server: '127.0.0.1', smtp_port: String(sink.port), smtp_encryption: '',
    smtp_user: '', smtp_pass: '', senderEmail: 'owner@example.com', senderName: 'The Owner',
  });
  sql("INSERT INTO membership_groups (name, allowSignup, needsApproval) VALUES ('Club', 0, 1)", app.dbName);
  sql(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
       SELECT CONCAT('club', n), '', CONCAT('club', n, '@example.com'), CURDATE(), groupID, 0, 1
       FROM membership_groups, (SELECT 1 n UNION SELECT 2 UNION SELECT 3) k WHERE name = 'Club'`, app.dbName);
});

after(async () => {
  await app?.close();
  await sink?.close();
  work?.remove();
});

// A form posted as a page in ISO-8859-1 posts it: each character as its one byte.
async function postLatin1(pathname, form) {
  const body = Object.entries(form).filter(([, v]) => v !== undefined).map(([k, v]) => `${encodeURIComponent(k)}=${
    [...Buffer.from(String(v), 'latin1')].map((b) => `%${b.toString(16).padStart(2, '0')}`).join('')}`).join('&');
  const response = await fetch(app.http.baseUrl + pathname, {
    method: 'POST', body, redirect: 'manual',
    headers: { 'content-type': 'application/x-www-form-urlencoded', cookie: app.http.cookieHeader() },
  });
  app.http.keepCookies(response);
  return { status: response.status, location: response.headers.get('location'), bytes: Buffer.from(await response.arrayBuffer()) };
}

test('a mail typed with accents in the ISO-8859-1 admin pages reaches every member as typed', async () => {
  const subject = 'Grüße à Zoë, ¿Qué tal?';
  const message = 'Liebe Mitglieder,\nça va? Tschüß, año ½ °C\n«Fin» <b>ß</b> & $x';
  const [[groupID]] = sql("SELECT groupID FROM membership_groups WHERE name = 'Club'", app.dbName);

  const page = await app.http.get(`/admin/pageMail.php?groupID=${groupID}`);
  assert.equal(page.status, 200);
  assert.match(page.text, /3 recipients/);
  const token = /name="csrf_token" value="([0-9a-f]+)"/.exec(page.text)[1];
  const queued = await postLatin1('/admin/pageMail.php', { csrf_token: token, saveChanges: '1', groupID, memberID: '', sendToAll: '0', mailSubject: subject, mailMessage: message });
  assert.equal(queued.status, 302, queued.bytes.toString('latin1').slice(0, 2000));
  const queue = /pageSender\.php\?queue=([0-9a-f]{32})/.exec(queued.location)?.[1];
  assert.ok(queue, queued.location);

  const sender = await app.http.get(`/admin/pageSender.php?queue=${queue}`);
  const senderToken = /token = "([0-9a-f]+)"/.exec(sender.text)[1];
  const before = sink.messages.length;
  let answer;
  for (let i = 0; i < 10 && !answer?.done; i++) {
    const r = await app.http.post('/admin/pageSender.php', { action: 'batch', queue, csrf_token: senderToken });
    assert.equal(r.status, 200, r.text.slice(0, 2000));
    answer = JSON.parse(r.text);
  }
  assert.equal(answer.done, true);
  assert.deepEqual([answer.sent, answer.failed], [3, 0], answer.log.join('\n'));

  const mails = sink.messages.slice(before);
  assert.deepEqual(mails.map((m) => m.to[0]).sort(), ['<club1@example.com>', '<club2@example.com>', '<club3@example.com>']);
  for (const mail of mails) {
    assert.equal(mailHeader(mail.data, 'Subject'), subject);
    assert.equal(mailPartText(mail.data, 'text/plain').replace(/\r\n/g, '\n').trim(), message);
    assert.match(mailPartText(mail.data, 'text/html'), /ça va\? Tschüß, año ½ °C<br \/>\s*«Fin» &lt;b&gt;ß&lt;\/b&gt; &amp; \$x/);
  }
});

test('the settings page\'s test mail, posted by its script in UTF-8, names the sender as typed', async () => {
  const settings = await app.http.get('/admin/pageSettings.php');
  assert.equal(settings.status, 200);
  const token = /id="csrf_token" value="([0-9a-f]+)"/.exec(settings.text)?.[1] ?? /name="csrf_token" value="([0-9a-f]+)"/.exec(settings.text)[1];
  const before = sink.messages.length;
  const r = await app.http.post('/admin/ajax-send-test-email.php', {
    csrf_token: token, senderEmail: 'owner@example.com', senderName: 'Café Müller ½', mailFunction: 'smtp',
    smtpServer: '127.0.0.1', smtpEncryption: '', smtpPort: String(sink.port), smtpUser: '', smtpPass: '',
  });
  assert.equal(r.status, 200, r.text);
  assert.equal(JSON.parse(r.text).status, 'ok', r.text);
  const [mail] = sink.messages.slice(before);
  assert.ok(mail, 'the test mail arrived');
  assert.equal(mailHeader(mail.data, 'From'), 'Café Müller ½ <owner@example.com>');
});

// A page of the application as the text of its ISO-8859-1 bytes.
async function getLatin1(pathname) {
  const response = await fetch(app.http.baseUrl + pathname, { headers: { cookie: app.http.cookieHeader() } });
  assert.equal(response.status, 200);
  return Buffer.from(await response.arrayBuffer()).toString('latin1');
}

const unescapeHtml = (s) => s.replace(/&quot;/g, '"').replace(/&#0?39;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
const attr = (tag, name) => {
  const m = new RegExp(`\\s${name}="([^"]*)"`).exec(tag);
  return m ? unescapeHtml(m[1]) : undefined;
};

// What the settings form posts as the page shows it: named inputs (the checked radio buttons and box) and text areas.
function settingsForm(html) {
  const form = /<form method="post" action="pageSettings\.php"[\s\S]*?<\/form>/.exec(html)?.[0];
  assert.ok(form, 'the page shows the settings form');
  const fields = {};
  for (const [tag] of form.matchAll(/<input\b[^>]*>/g)) {
    const name = attr(tag, 'name');
    const type = attr(tag, 'type') ?? 'text';
    if (!name || ((type === 'radio' || type === 'checkbox') && !/\schecked\b/.test(tag))) continue;
    fields[name] = attr(tag, 'value') ?? '';
  }
  for (const m of form.matchAll(/<textarea\b([^>]*)>([\s\S]*?)<\/textarea>/g)) fields[attr(m[1], 'name')] = unescapeHtml(m[2]);
  return fields;
}

// Settings of the configuration file, read as ISO-8859-1 text.
const storedSettings = (...keys) => JSON.parse(execFileSync('php', ['-r',
  'include $argv[1]; echo json_encode(array_map(function($k) use ($adminConfig) { return bin2hex((string) $adminConfig[$k]); }, array_slice($argv, 2)));',
  path.join(app.dir, 'config.php'), ...keys], { encoding: 'utf8' })).map((hex) => Buffer.from(hex, 'hex').toString('latin1'));

test('a settings save from a form opened before another save keeps the accented texts that one changed', async () => {
  const saved = async (form) => assert.match((await postLatin1('/admin/pageSettings.php', { ...form, saveChanges: '1' })).bytes.toString('latin1'), /alert alert-success/);
  await saved({ ...settingsForm(await getLatin1('/admin/pageSettings.php')), senderName: 'Café Müller', custom2: 'Téléphone' });
  assert.deepEqual(storedSettings('senderName', 'custom2'), ['Café Müller', 'Téléphone']);

  // two forms drawn with the same settings: the first changes the texts, the second, saved after it, the records per page only
  const mine = settingsForm(await getLatin1('/admin/pageSettings.php'));
  const theirs = settingsForm(await getLatin1('/admin/pageSettings.php'));
  assert.equal(theirs.senderName, 'Café Müller');
  await saved({ ...mine, senderName: 'Café Müller & Söhne', custom2: 'Téléphone portable' });
  await saved({ ...theirs, recordsPerPage: '17' });
  assert.deepEqual(storedSettings('senderName', 'custom2', 'recordsPerPage'), ['Café Müller & Söhne', 'Téléphone portable', '17']);
});

test('a setting typed with a character that ISO-8859-1 lacks is refused by its name, and nothing of the save is kept', async () => {
  const before = storedSettings('senderName', 'custom3');
  // the page's form sends the character as a numeric reference
  const r = await postLatin1('/admin/pageSettings.php', {
    ...settingsForm(await getLatin1('/admin/pageSettings.php')), senderName: 'Café &#128512;', custom3: 'Changed', saveChanges: '1',
  });
  const text = r.bytes.toString('latin1');
  assert.doesNotMatch(text, /alert alert-success/);
  assert.match(text, /<li>&quot;senderName&quot;: the character [^<]*U\+1F600[^<]*cannot be stored in this application/);
  assert.deepEqual(storedSettings('senderName', 'custom3'), before);
});
