// An application whose character set is Windows-1250, which the multibyte string functions do not
// know: its mails, received by a local SMTP sink that keeps their bytes, carry the Czech names,
// subjects and texts as typed (the administrator's mail about a sign-up, the member's approval mail),
// each decoded in the character set that the mail names; and its pages that decode character
// references or cut a record's text show them as written; the administrator's SQL page runs a
// statement that its script sends in UTF-8 in the application's character set.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { after, before, test } from 'node:test';

import { HttpClient, sql, tempFolder } from './support/app.mjs';
import { copyOwnerPages, installedApp, mailHeader, mailPartText, projectInCharset, startSmtpSink } from './support/server-library.mjs';

let app;
let sink;
let work;
const q = (s) => sql(s, app.dbName);

// A text as a page in Windows-1250 posts it: its bytes in that character set, percent-encoded.
const cp1250 = (text) => [...execFileSync('iconv', ['-f', 'UTF-8', '-t', 'WINDOWS-1250'], { input: text })]
  .map((b) => `%${b.toString(16).padStart(2, '0')}`).join('');
async function postCp1250(client, pathname, form) {
  const body = Object.entries(form).map(([k, v]) => `${encodeURIComponent(k)}=${cp1250(String(v))}`).join('&');
  const response = await fetch(client.baseUrl + pathname, {
    method: 'POST', body, redirect: 'manual',
    headers: { 'content-type': 'application/x-www-form-urlencoded', cookie: client.cookieHeader() },
  });
  client.keepCookies(response);
  return { status: response.status, location: response.headers.get('location'), text: await response.text() };
}

const mailsTo = (address) => sink.messages.filter((m) => m.to.includes(`<${address}>`));

before(async () => {
  sink = await startSmtpSink({ bytes: true });
  work = tempFolder('dravona-mail-cp1250-');
  const project = projectInCharset('members-app', 'Windows-1250', work.dir);
  // with the administrator's SQL page
  fs.writeFileSync(project, fs.readFileSync(project, 'utf8').replace('<charEncoding>', '<adminInteractiveSQL>True</adminInteractiveSQL>\n  <charEncoding>'));
  app = await installedApp('members-app', { projectFile: project, prepare: copyOwnerPages('member-settings.php') });
  assert.equal((await app.http.get('/index.php')).status, 200);
  // the settings as the administrator's pages in Windows-1250 post them
  const saved = await postCp1250(app.http, '/member-settings.php', {
    mail_function: 'smtp', smtp_server: '127.0.0.1', smtp_port: String(sink.port), smtp_encryption: '',
    smtp_user: '', smtp_pass: '', senderEmail: 'owner@example.com', senderName: 'Jiří Čížek',
    notifyAdminNewMembers: '2', custom1: 'Celé jméno', approvalSubject: 'Účet schválen: žluťoučký kůň',
    approvalMessage: 'Dobrý den,\npřihlaste se. Žluťoučký kůň &ndash; Café &eacute;',
  });
  assert.equal(saved.status, 200, saved.text);
  q("INSERT INTO membership_groups (name, allowSignup, needsApproval) VALUES ('Klub', 1, 0), ('Vetted', 1, 1)");
});

after(async () => {
  await app?.close();
  await sink?.close();
  work?.remove();
});

test('the administrator\'s mail about a sign-up and the member\'s approval mail carry the Czech texts as typed', async () => {
  const [[open]] = q("SELECT groupID FROM membership_groups WHERE name = 'Klub'");
  const [[vetted]] = q("SELECT groupID FROM membership_groups WHERE name = 'Vetted'");
  for (const [name, group] of [['novak', open], ['dvorak', vetted]]) {
    const visitor = new HttpClient(app.server.url);
    const form = await visitor.get('/membership_signup.php');
    const token = /name="csrf_token" value="([^"]+)"/.exec(form.text)?.[1];
    assert.ok(token, form.text.slice(0, 2000));
    const r = await postCp1250(visitor, '/membership_signup.php', {
      newUsername: name, password: 'new-pass-1', confirmPassword: 'new-pass-1', email: `${name}@example.com`,
      groupID: group, custom1: 'Příliš žluťoučký kůň úpěl ďábelské ódy', signUp: 'signUp', csrf_token: token,
    });
    assert.equal(r.status, 302, r.text.slice(0, 2000));
  }
  const told = mailsTo('owner@example.com');
  assert.equal(told.length, 2);
  for (const mail of told) {
    assert.match(mailPartText(mail.data, 'text/html'), /Příliš žluťoučký kůň úpěl ďábelské ódy/);
    assert.equal(mailHeader(mail.data, 'From'), 'Jiří Čížek <owner@example.com>');
  }

  // the administrator approves the member who waits; the member is told in the saved words
  const page = await app.http.get('/admin/pageEditMember.php');
  const token = /name="csrf_token" value="([0-9a-f]+)"/.exec(page.text)[1];
  const approve = await app.http.post('/admin/pageChangeMemberStatus.php', { memberID: 'dvorak', approve: '1', csrf_token: token });
  assert.equal(approve.status, 302, approve.text.slice(0, 2000));
  const [mail] = mailsTo('dvorak@example.com');
  assert.ok(mail, 'the member was mailed');
  assert.equal(mailHeader(mail.data, 'Subject'), 'Účet schválen: žluťoučký kůň');
  assert.match(mailPartText(mail.data, 'text/html'), /Dobrý den,<br \/>\s*přihlaste se\. Žluťoučký kůň &ndash; Café &eacute;/);
  // its text part with the references decoded
  assert.match(mailPartText(mail.data, 'text/plain'), /Dobrý den,\s*přihlaste se\. Žluťoučký kůň – Café é/);
});

test('pages that decode character references or cut a record\'s text work in Windows-1250: the home page\'s table title, the records of members', async () => {
  // the description "People who <b>order</b> &#169; things." as the title of its table's link
  const home = await fetch(`${app.server.url}/index.php`, { headers: { cookie: app.http.cookieHeader() } });
  assert.equal(home.status, 200);
  const text = new TextDecoder('windows-1250').decode(Buffer.from(await home.arrayBuffer()));
  assert.match(text, /title="People who order © things\."/);

  // a record of a member: its text, cut for the list, shows as stored
  q("INSERT INTO customers (id, name) VALUES (71, 'Žluťoučký kůň')");
  q("INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID) SELECT 'customers', '71', 'novak', UNIX_TIMESTAMP(), UNIX_TIMESTAMP(), groupID FROM membership_users WHERE memberID = 'novak'");
  const records = await fetch(`${app.server.url}/admin/pageViewRecords.php`, { headers: { cookie: app.http.cookieHeader() } });
  assert.equal(records.status, 200);
  assert.match(new TextDecoder('windows-1250').decode(Buffer.from(await records.arrayBuffer())), /71, Žluťoučký kůň/);
});

test('the SQL page runs a statement with Czech text as the script sends it, in UTF-8, and refuses one with a character that Windows-1250 lacks', async () => {
  q("INSERT INTO customers (id, name) VALUES (72, 'Příliš žluťoučký kůň'), (73, 'Prilis zlutoucky kun')");
  const page = await app.http.get('/admin/pageSQL.php');
  assert.equal(page.status, 200, page.text.slice(0, 1000));
  const csrf = /name="csrf_token" value="([0-9a-f]+)"/.exec(page.text)?.[1];
  assert.ok(csrf, page.text.slice(0, 3000));
  // the page's script sends its fields in UTF-8, percent-encoded, whatever the page's character set
  const run = async (statement) => {
    const r = await app.http.post('/admin/ajax-sql.php', { sql: statement, csrf_token: csrf });
    assert.equal(r.status, 200, r.text);
    return JSON.parse(r.text);
  };
  const cases = [
    ["SELECT `id`, `name` FROM `customers` WHERE `name` = 'Příliš žluťoučký kůň'", { titles: ['id', 'name'], data: [['72', 'Příliš žluťoučký kůň']], error: '' }],
    ["SELECT `id` FROM `customers` WHERE BINARY `name` = 'Příliš žluťoučký kůň' ORDER BY `id`", { titles: ['id'], data: [['72']], error: '' }],
    ["SELECT 'Čížek' AS `příjmení` FROM `customers` WHERE `id` = 73", { titles: ['příjmení'], data: [['Čížek']], error: '' }],
  ];
  for (const [statement, answer] of cases) assert.deepEqual(await run(statement), answer, statement);

  // a character that the set lacks would reach the server as another one: the statement is not run
  const lacking = await run("SELECT `id` FROM `customers` WHERE `name` = 'Kůň 漢'");
  assert.deepEqual([lacking.titles, lacking.data], [[], []]);
  // (as HTML, which the page shows)
  assert.match(lacking.error, /U\+6F22 cannot be stored in this application&#039;s character set \(windows-1250\)/i);

  // bytes that are no UTF-8 (a Windows-1250 "é" alone) are not run either, and say so
  const raw = await fetch(`${app.server.url}/admin/ajax-sql.php`, {
    method: 'POST', body: `sql=SELECT+%60id%60+FROM+%60customers%60+WHERE+%60name%60+%3D+%27Caf%E9%27&csrf_token=${csrf}`,
    headers: { 'content-type': 'application/x-www-form-urlencoded', cookie: app.http.cookieHeader() },
  });
  assert.equal(raw.status, 200);
  const notUtf8 = await raw.json();
  assert.deepEqual([notUtf8.titles, notUtf8.data], [[], []]);
  assert.match(notUtf8.error, /not sent as UTF-8 text/);
  q('DELETE FROM customers WHERE id IN (72, 73)');
});

// A text as a page in Windows-1250 posts it: its bytes, and a character that the set lacks as the
// numeric reference that the browser writes for it.
const typedCp1250 = (text) => [...text].map((ch) => {
  try {
    return cp1250(ch);
  } catch {
    return encodeURIComponent(`&#${ch.codePointAt(0)};`);
  }
}).join('');

test('a mass mail carries every character typed for it, those that Windows-1250 lacks too, in its subject and both its parts', async () => {
  q("INSERT INTO membership_groups (name, allowSignup, needsApproval) VALUES ('Posta', 0, 1)");
  q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved)
     SELECT CONCAT('posta', n), '', CONCAT('posta', n, '@example.com'), CURDATE(), groupID, 0, 1
     FROM membership_groups, (SELECT 1 n UNION SELECT 2) k WHERE name = 'Posta'`);
  const [[groupID]] = q("SELECT groupID FROM membership_groups WHERE name = 'Posta'");
  const subject = 'Žluťoučký Ж 😀';
  const message = 'Kůň Ж a 😀\n&#65; zůstává';
  const page = await app.http.get(`/admin/pageMail.php?groupID=${groupID}`);
  const token = /name="csrf_token" value="([0-9a-f]+)"/.exec(page.text)[1];
  const form = { csrf_token: token, saveChanges: '1', groupID, memberID: '', sendToAll: '0', mailSubject: subject, mailMessage: message };
  const body = Object.entries(form).map(([k, v]) => `${encodeURIComponent(k)}=${k.startsWith('mail') ? typedCp1250(String(v)) : encodeURIComponent(String(v))}`).join('&');
  const queued = await fetch(app.http.baseUrl + '/admin/pageMail.php', {
    method: 'POST', body, redirect: 'manual',
    headers: { 'content-type': 'application/x-www-form-urlencoded', cookie: app.http.cookieHeader() },
  });
  assert.equal(queued.status, 302, (await queued.text()).slice(0, 2000));
  const queue = /pageSender\.php\?queue=([0-9a-f]{32})/.exec(queued.headers.get('location'))?.[1];
  assert.ok(queue);

  const sender = await app.http.get(`/admin/pageSender.php?queue=${queue}`);
  const senderToken = /token = "([0-9a-f]+)"/.exec(sender.text)[1];
  const before = sink.messages.length;
  let answer;
  for (let i = 0; i < 10 && !answer?.done; i++) {
    const r = await app.http.post('/admin/pageSender.php', { action: 'batch', queue, csrf_token: senderToken });
    assert.equal(r.status, 200, r.text.slice(0, 2000));
    answer = JSON.parse(r.text);
  }
  assert.deepEqual([answer.done, answer.sent, answer.failed], [true, 2, 0], answer.log.join('\n'));
  const mails = sink.messages.slice(before);
  assert.equal(mails.length, 2);
  for (const mail of mails) {
    assert.equal(mailHeader(mail.data, 'Subject'), subject);
    // a reference typed as text (one of a character that the set holds) stays text
    assert.equal(mailPartText(mail.data, 'text/plain').replace(/\r\n/g, '\n').trim(), message);
    assert.match(mailPartText(mail.data, 'text/html'), /Kůň Ж a 😀<br \/>\s*&amp;#65; zůstává/);
  }
});
