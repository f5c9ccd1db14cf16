// The example project generated, set up on MariaDB and served, with the test stand-in of a table page
// (tests/fixtures/datalist/standin_view.php) copied in for the tables it serves. Used by the data list
// tests and, with no stand-in (the generated table pages serve), by scripts/bench-app.
import fs from 'node:fs';
import path from 'node:path';

import { HttpClient, postSignIn, shareCookies, source, sql } from './app.mjs';
import { admin, installedApp } from './server-library.mjs';

export const exampleProject = path.join(source, 'installation/examples/orders.vnx');
export const standIns = path.join(source, 'tests/fixtures/datalist');

// The example's own hook code, which scripts/demo puts into the application's hooks folder as an
// owner would; a `prepare` for installedApp.
export function exampleHooks(dir) {
  const folder = path.join(source, 'installation/examples/orders-hooks');
  for (const name of fs.readdirSync(folder)) fs.copyFileSync(path.join(folder, name), path.join(dir, 'hooks', name));
}

// Generates the example project, serves it, completes the set-up wizard and installs the stand-in
// page as <table>_view.php for each of `tables` (with its row template when the fixtures hold one, which
// then also serves the selected row).
// Returns { dir, dbName, server, http (signed in as the administrator), rows(sql), close }.
export async function dataListApp(tables = ['orders']) {
  const app = await installedApp('orders', {
    projectFile: exampleProject,
    prepare: (dir) => {
      for (const table of tables) installStandIn(dir, table);
    },
  });
  try {
    // the first signed-in request sets up the membership tables
    await app.http.get('/lang.js.php');
  } catch (e) {
    await app.close();
    throw e;
  }
  return { ...app, rows: (statement) => sql(statement, app.dbName) };
}

export function installStandIn(dir, table) {
  listTable(dir, table);
  fs.copyFileSync(path.join(standIns, 'standin_view.php'), path.join(dir, `${table}_view.php`));
  const template = path.join(standIns, `${table}_templateTV.html`);
  fs.mkdirSync(path.join(dir, 'templates'), { recursive: true });
  if (fs.existsSync(template)) {
    fs.copyFileSync(template, path.join(dir, `templates/${table}_templateTV.html`));
    // the generated page's selected-row template names the generated page's fields, not the stand-in's
    fs.rmSync(path.join(dir, `templates/${table}_templateTVS.html`), { force: true });
  }
}

// A table of the test's own, which the project does not hold, is listed among the application's
// tables as an owner who adds a table by hand lists it in getTableList(): the application serves no
// other table.
function listTable(dir, table) {
  const file = path.join(dir, 'admin/incFunctions.php');
  const text = fs.readFileSync(file, 'utf8');
  if (text.includes(`'${table}' => ['`)) return;
  fs.writeFileSync(file, text.replace('$arrTables = [', `$arrTables = [\n\t\t\t'${table}' => ['${table}', '', '', ''],`));
}

// Members of the stand-in options file: { table: { member: value } }, applied before Render().
export function setOptions(dir, options = {}) {
  fs.writeFileSync(path.join(dir, 'standin-options.json'), JSON.stringify(options));
}

// The PHP warnings, notices and deprecations that requests raised since the last call.
export function takeErrors(dir) {
  const file = path.join(dir, 'standin-errors.log');
  if (!fs.existsSync(file)) return [];
  const lines = fs.readFileSync(file, 'utf8').split('\n').filter(Boolean);
  fs.rmSync(file);
  return lines;
}

// Signs `username` in through any page of the application; returns a client with the session.
export async function signIn(baseUrl, username, password, page = '/orders_view.php') {
  const client = new HttpClient(baseUrl);
  const r = await postSignIn(client, username, password, { page });
  if (r.status !== 302) throw new Error(`sign-in of ${username} answered ${r.status}: ${r.text.slice(0, 500)}`);
  return client;
}

// A page of `app` in a new tab of `browser` (launchBrowser's), in a session of its own signed in as
// the administrator, once its start-up requests are done; `errors` collects its script errors.
export async function openAdminPage(browser, app, pathAndQuery) {
  await browser.context.clearCookies();
  await shareCookies(await signIn(app.server.url, admin.username, admin.password, '/index.php'), browser.context);
  const page = await browser.context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('dialog', (d) => d.dismiss());
  await page.goto(`${app.server.url}${pathAndQuery}`);
  await page.waitForFunction(() => typeof window.$j === 'function' && $j.isReady && $j.active === 0);
  return page;
}

// A request with pairs (repeated names allowed) and extra headers, through the client's cookie jar:
// { status, headers, location, text, bytes }.
export async function send(client, method, pathname, pairs = [], headers = {}) {
  const h = { ...headers };
  const cookie = client.cookieHeader();
  if (cookie) h.cookie = cookie;
  const query = new URLSearchParams(pairs).toString();
  let url = client.baseUrl + pathname;
  let body;
  if (method === 'GET') {
    if (query) url += `?${query}`;
  } else {
    h['content-type'] = 'application/x-www-form-urlencoded';
    body = query;
  }
  const response = await fetch(url, { method, headers: h, body, redirect: 'manual' });
  client.keepCookies(response);
  const bytes = Buffer.from(await response.arrayBuffer());
  return { status: response.status, headers: response.headers, location: response.headers.get('location'), text: bytes.toString('utf8'), bytes };
}

// The records of a CSV export (quoted values, doubled quotes, line breaks inside quotes) as arrays of texts.
export function parseCsv(text) {
  const records = [];
  let record = [], value = '', quoted = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { value += '"'; i++; } else if (c === '"') quoted = false; else value += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') { record.push(value); value = ''; } else if (c === '\n') { record.push(value); records.push(record); record = []; value = ''; } else value += c;
  }
  if (value.length || record.length) { record.push(value); records.push(record); }
  return records;
}
