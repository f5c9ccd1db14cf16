// The lengths of a member's values, asked by every page that stores them: the sign-up, the member's
// own profile and the administrator's member editor (a new member and a saved one). An address holds
// at most 100 characters, a custom field and the comments at most 65535 bytes, counted in the
// application's character set; a value one past its column is refused by its caption and nothing of
// the save is stored (the database would cut it short or refuse the whole row), one that fits is
// stored whole. Two applications of tests/fixtures/app/members-app.vnx, one in UTF-8 and one in
// Windows-1250, where a letter with an accent takes two bytes and one byte.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { after, before, test } from 'node:test';

import { HttpClient, postSignIn, sql, tempFolder } from './support/app.mjs';
import { copyOwnerPages, installedApp, projectInCharset } from './support/server-library.mjs';

const apps = {};
let work;

// A form as a page of `app` posts it: in Windows-1250 its bytes in that character set.
async function postForm(app, client, pathname, form) {
  if (app.charset === 'UTF-8') return client.post(pathname, form);
  const encode = (text) => [...execFileSync('iconv', ['-f', 'UTF-8', '-t', 'WINDOWS-1250'], { input: text })]
    .map((b) => `%${b.toString(16).padStart(2, '0')}`).join('');
  const body = Object.entries(form).map(([k, v]) => `${encodeURIComponent(k)}=${encode(String(v))}`).join('&');
  const response = await fetch(client.baseUrl + pathname, {
    method: 'POST', body, redirect: 'manual',
    headers: { 'content-type': 'application/x-www-form-urlencoded', cookie: client.cookieHeader() },
  });
  client.keepCookies(response);
  return { status: response.status, location: response.headers.get('location'), text: await response.text() };
}

const csrfOf = (text) => {
  const m = /name="csrf_token" value="([0-9a-f]+)"/.exec(text);
  assert.ok(m, `the page carries the token: ${text.slice(0, 1000)}`);
  return m[1];
};

async function installed(charset) {
  const project = projectInCharset('members-app', charset, work.dir);
  const app = await installedApp('members-app', { projectFile: project, prepare: copyOwnerPages('member-settings.php') });
  app.charset = charset;
  app.q = (s) => sql(s, app.dbName);
  assert.equal((await app.http.get('/index.php')).status, 200);
  const saved = await app.http.post('/member-settings.php', { custom1: 'Nickname', custom2: '', custom3: '', custom4: '', senderEmail: 'owner@example.com' });
  assert.equal(JSON.parse(saved.text).saved, true, saved.text);
  app.q("INSERT INTO membership_groups (name, allowSignup, needsApproval) VALUES ('Klub', 1, 0)");
  app.group = app.q("SELECT groupID FROM membership_groups WHERE name='Klub'")[0][0];
  return app;
}

before(async () => {
  work = tempFolder('dravona-member-values-');
  apps.utf8 = await installed('UTF-8');
  apps.cp1250 = await installed('Windows-1250');
});

after(async () => {
  for (const app of Object.values(apps)) await app?.close();
  work?.remove();
});

// The most of a letter with an accent that 65535 bytes hold in the application's character set.
const fullText = (app) => (app.charset === 'UTF-8' ? 'ž'.repeat(32767) + 'a' : 'ž'.repeat(65535));
// An address of `length` characters of its own for the member `name` (an address is one member's).
const address = (name, length) => name + 'a'.repeat(length - name.length - '@example.com'.length) + '@example.com';
const md5 = (text) => crypto.createHash('md5').update(text, 'utf8').digest('hex');

// The stored values of a member as the MD5 of their UTF-8 text, or null when there is no member.
function stored(app, name, fields) {
  const rows = app.q(`SELECT ${fields.map((f) => `MD5(CONVERT(${f} USING utf8mb4))`).join(', ')} FROM membership_users WHERE memberID='${name}'`);
  return rows.length ? rows[0] : null;
}

function addMember(app, name) {
  app.q(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved, custom1, comments)
         VALUES ('${name}', MD5('${name}-pass-1'), '${name}@example.com', CURDATE(), ${app.group}, 0, 1, 'before', 'before')`);
}

let serial = 0;

// Each page that stores a member's values: stores `values` for a member of its own, and answers
// whether it stored them and what it showed; `kept` is what the member has when it refuses them.
const doors = {
  'the sign-up': {
    fields: ['email', 'custom1'],
    async save(app, name, values) {
      const visitor = new HttpClient(app.server.url);
      const token = csrfOf((await visitor.get('/membership_signup.php')).text);
      const r = await postForm(app, visitor, '/membership_signup.php', {
        newUsername: name, password: 'new-pass-1', confirmPassword: 'new-pass-1', email: `${name}@example.com`, groupID: app.group,
        custom1: '', signUp: 'signUp', csrf_token: token, ...values,
      });
      return { saved: r.status === 302, text: r.text };
    },
    kept: () => null,
  },
  'the member\'s profile': {
    fields: ['email', 'custom1'],
    async save(app, name, values) {
      addMember(app, name);
      const own = new HttpClient(app.server.url);
      const signed = await postSignIn(own, name, `${name}-pass-1`);
      assert.doesNotMatch(signed.location ?? 'loginFailed', /loginFailed/);
      const token = csrfOf((await own.get('/membership_profile.php')).text);
      // the page's script posts UTF-8 whatever the application's character set
      const r = await own.post('/membership_profile.php', { action: 'saveProfile', csrf_token: token, ...values });
      assert.ok(r.status === 200 || r.status === 400, `${r.status} ${r.text.slice(0, 500)}`);
      return { saved: r.status === 200, text: r.text };
    },
    kept: (name, fields) => fields.map((f) => md5(f === 'email' ? `${name}@example.com` : 'before')),
  },
  'the member editor, a new member': {
    fields: ['email', 'custom1', 'comments'],
    async save(app, name, values) {
      const token = csrfOf((await app.http.get('/admin/pageEditMember.php')).text);
      const r = await postForm(app, app.http, '/admin/pageEditMember.php', {
        saveChanges: '1', csrf_token: token, oldMemberID: '', memberID: name, password: 'new-pass-1', confirmPassword: 'new-pass-1',
        email: `${name}@example.com`, groupID: app.group, isApproved: '1', ...values,
      });
      return { saved: r.status === 302, text: r.text };
    },
    kept: () => null,
  },
  'the member editor, a saved member': {
    fields: ['email', 'custom1', 'comments'],
    async save(app, name, values) {
      addMember(app, name);
      const token = csrfOf((await app.http.get(`/admin/pageEditMember.php?memberID=${name}`)).text);
      const r = await postForm(app, app.http, '/admin/pageEditMember.php', {
        saveChanges: '1', csrf_token: token, oldMemberID: name, memberID: name, email: `${name}@example.com`,
        groupID: app.group, isApproved: '1', custom1: 'before', comments: 'before', ...values,
      });
      return { saved: r.status === 302, text: r.text };
    },
    kept: (name, fields) => fields.map((f) => md5(f === 'email' ? `${name}@example.com` : 'before')),
  },
};

test('every page that stores a member\'s values refuses one longer than its column, counted in the application\'s character set, and stores one that fits whole', async () => {
  for (const app of Object.values(apps)) {
    const full = fullText(app);
    const cases = [
      // field, value, whether it fits, the message of a refusal
      ['email', (name) => address(name, 100), true],
      ['email', (name) => address(name, 101), false, /Email Address: This field can hold up to 100 characters\./],
      ['custom1', () => full, true],
      ['custom1', () => full + 'a', false, /Nickname: This field can hold up to 65535 bytes/],
      ['comments', () => full, true],
      ['comments', () => full + 'ž', false, /Comments: This field can hold up to 65535 bytes/],
      // in Windows-1250 a letter with an accent is one byte: what UTF-8 holds twice over fits
      app.charset === 'UTF-8'
        ? ['custom1', () => 'ž'.repeat(40000), false, /Nickname: This field can hold up to 65535 bytes/]
        : ['custom1', () => 'ž'.repeat(40000), true],
    ];

    const found = [];
    const wanted = [];
    for (const [door, { fields, save, kept }] of Object.entries(doors)) {
      for (const [field, make, fits, message] of cases) {
        if (!fields.includes(field)) continue;
        const name = `member${++serial}`;
        const value = make(name);
        const { saved, text } = await save(app, name, { [field]: value });
        const label = `${app.charset}, ${door}, ${field} of ${value.length} characters`;
        const now = stored(app, name, [field]);
        found.push([label, saved, fits ? now?.[0] : (message.test(text) ? 'refused by its caption' : text.slice(0, 300))]);
        wanted.push([label, fits, fits ? md5(value) : 'refused by its caption']);
        // a refused save stores nothing: no new member, or the member as he was
        if (!fits) assert.deepEqual(stored(app, name, fields), kept(name, fields), label);
      }
    }
    assert.deepEqual(found, wanted);
  }
});
