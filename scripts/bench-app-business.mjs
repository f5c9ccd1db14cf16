// Benchmark (not a test), run by scripts/bench-app: the example application at a business's size.
// The example project is generated, set up on a throwaway MariaDB server and served by PHP's server
// (8 workers, opcode cache on, as PHP ships). 30 members of a group that sees, changes and adds its
// own records of customers, products, orders and order lines (and sees every record of the other
// tables) each own a share of the records, through one ownership row per record. Each page is timed
// on a nearly empty database first (a few rows of each table), then on the same application filled
// by SQL to a year of a business: 50,000 customers, 5,000 products, 500,000 orders, 2,000,000 order
// lines and their 2,555,000 ownership rows, and 30,000 more members (customers who signed up, who
// own no records). Then 40 signed-in sessions browse and save at once.
// Environment: BENCH_ROUNDS (timed requests per page, default 7), BENCH_MINUTES (of the concurrent
// run, default 5), BENCH_SESSIONS (default 40).
import fs from 'node:fs';
import path from 'node:path';
import { performance } from 'node:perf_hooks';

const support = path.join(process.env.DRAVONA_SOURCE, 'tests/app/support');
const { HttpClient, startPhpServer, sql } = await import(path.join(support, 'app.mjs'));
const { dataListApp, send, signIn } = await import(path.join(support, 'datalist-app.mjs'));

const rounds = Number(process.env.BENCH_ROUNDS || 7);
const minutes = Number(process.env.BENCH_MINUTES || 5);
const sessions = Number(process.env.BENCH_SESSIONS || 40);
const members = 30;
const memberName = (k) => `sales${String(k).padStart(2, '0')}`;
// the owner of a record of a table: that of its order for an order line
const ownerOf = (column) => `CONCAT('sales', LPAD(1 + ${column} % ${members}, 2, '0'))`;
const small = { customers: 10, products: 10, orders: 60, order_details: 240 };
const large = { customers: 50000, products: 5000, orders: 500000, order_details: 2000000 };
const signedUp = { small: 5, large: 30000 };

const seconds = (t0) => ((performance.now() - t0) / 1000).toFixed(1);
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
const quantile = (a, q) => { const s = [...a].sort((x, y) => x - y); return s[Math.min(s.length - 1, Math.floor(s.length * q))]; };

const app = await dataListApp([]);
let server;
try {
  const run = (statement) => sql(statement, app.dbName);

  // the group of the members and its rights: own records of the business's tables, all of the others
  run("INSERT INTO membership_groups (name, description, allowSignup, needsApproval) VALUES ('Sales', '', 0, 0)");
  const [[groupID]] = run("SELECT groupID FROM membership_groups WHERE name='Sales'");
  const own = ['customers', 'products', 'orders', 'order_details'];
  const tables = run('SHOW TABLES').map((r) => r[0]).filter((t) => !/^(membership_|dravona_)/.test(t));
  for (const table of tables) {
    const [insert, view, edit, del] = own.includes(table) ? [1, 1, 1, 1] : [0, 3, 0, 0];
    run(`INSERT INTO membership_grouppermissions (groupID, tableName, allowInsert, allowView, allowEdit, allowDelete) VALUES (${groupID}, '${table}', ${insert}, ${view}, ${edit}, ${del})`);
  }
  run(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved) SELECT ${ownerOf('seq - 1')}, MD5(CONCAT('pw-', ${ownerOf('seq - 1')})), CONCAT(${ownerOf('seq - 1')}, '@example.com'), CURDATE(), ${groupID}, 0, 1 FROM seq_1_to_${members}`);
  run("INSERT INTO shippers (id, company) VALUES (1, 'Speedy'), (2, 'United'), (3, 'Federal')");
  run("INSERT INTO employees (id, last_name, first_name) SELECT seq, CONCAT('Last ', seq), CONCAT('First ', seq) FROM seq_1_to_9");
  run("INSERT INTO categories (id, name) SELECT seq, CONCAT('Category ', seq) FROM seq_1_to_8");
  run("INSERT INTO suppliers (id, company) SELECT seq, CONCAT('Supplier ', seq) FROM seq_1_to_30");
  run("INSERT INTO membership_groups (name, description, allowSignup, needsApproval) VALUES ('Customers', '', 1, 0)");
  const [[customersGroup]] = run("SELECT groupID FROM membership_groups WHERE name='Customers'");
  // members [from, to] of those who signed up: some waiting for approval, some banned
  const signUps = (from, to) => run(`INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved, custom1) SELECT CONCAT('buyer', LPAD(seq, 5, '0')), MD5(CONCAT('pw-', seq)), CONCAT('buyer', seq, '@example.com'), CURDATE() - INTERVAL (seq % 700) DAY, ${customersGroup}, seq % 50 = 0, seq % 30 <> 0, CONCAT('Ústí ', seq % 100) FROM seq_${from}_to_${to}`);

  // rows [from, to] of each table of the business, with their ownership rows, by SQL from sequences
  const fill = (from, sizes) => {
    const range = (table) => `seq_${from[table]}_to_${sizes[table]}`;
    run(`INSERT INTO customers (id, company, contact, city, country) SELECT seq, CONCAT(UPPER(LEFT(MD5(seq), 5)), ' Trading ', seq), CONCAT('Contact ', seq), CONCAT('City ', seq % 500), CONCAT('Country ', seq % 40) FROM ${range('customers')}`);
    run(`INSERT INTO products (id, name, supplier, category, unit_price, in_stock) SELECT seq, CONCAT('Product ', UPPER(LEFT(MD5(seq), 4)), ' ', seq), 1 + seq % 30, 1 + seq % 8, 1 + (seq * 37) % 500, seq % 100 FROM ${range('products')}`);
    run(`INSERT INTO orders (id, customer, employee, order_date, ship_via, freight, ship_address) SELECT seq, 1 + (seq * 7919) % ${sizes.customers}, 1 + seq % 9, '2025-01-01' + INTERVAL (seq % 365) DAY, 1 + seq % 3, (seq * 7919) % 100000 / 100, CONCAT('Street ', seq) FROM ${range('orders')}`);
    run(`INSERT INTO order_details (id, order_id, product, unit_price, quantity, discount) SELECT seq, 1 + (seq - 1) DIV 4, 1 + (seq * 31) % ${sizes.products}, 1 + (seq * 37) % 500, 1 + seq % 20, 0 FROM ${range('order_details')}`);
    // each record's owner and time of creation and change (a record added every few seconds)
    let at = 1735689600;
    for (const table of own) {
      const owner = table === 'order_details' ? ownerOf('(1 + (seq - 1) DIV 4)') : ownerOf('seq');
      run(`INSERT INTO membership_userrecords (tableName, pkValue, memberID, dateAdded, dateUpdated, groupID) SELECT '${table}', seq, ${owner}, ${at} + seq * 7, ${at} + seq * 7 + 600, ${groupID} FROM ${range(table)}`);
      at += 3600;
    }
    run('ANALYZE TABLE customers, products, orders, order_details, membership_userrecords');
  };

  // the application as PHP ships it: 8 workers, the opcode cache on
  server = await startPhpServer(app.dir, { opcache: true, env: { PHP_CLI_SERVER_WORKERS: '8' } });
  const admin = new HttpClient(server.url);
  admin.cookies = new Map(app.http.cookies);
  const member = await signIn(server.url, memberName(1), `pw-${memberName(1)}`, '/index.php');

  // the sort column of a lookup (the shipper) and the order that member 1 owns
  const view = fs.readFileSync(path.join(app.dir, 'orders_view.php'), 'utf8');
  const shipperSort = [...view.matchAll(/SortFields = \[([\s\S]*?)\];/g)][0]?.[1].split('\n').find((l) => /shippers1/.test(l))?.match(/(\d+)\s*=>/)?.[1];
  if (!shipperSort) throw new Error('no sort column of the shipper in orders_view.php');
  const order = String(members * 2);   // owned by member 1: 1 + 60 % 30 = 1

  const pages = [
    ['admin home', admin, 'GET', '/admin/pageHome.php', []],
    ['admin: Orders, default sort', admin, 'GET', '/orders_view.php', []],
    ['admin: Orders, sorted by shipper', admin, 'GET', '/orders_view.php', [['SortField', shipperSort], ['SortDirection', 'asc']]],
    ['admin: Orders, quick search', admin, 'GET', '/orders_view.php', [['SearchString', 'Street 12'], ['Search_x', '1']]],
    ['admin: one order, detail view', admin, 'GET', '/orders_view.php', [['SelectedID', order]]],
    ['admin: one order, print', admin, 'GET', '/orders_view.php', [['SelectedID', order], ['dvprint_x', '1']]],
    ['admin: new order form', admin, 'GET', '/orders_view.php', [['addNew_x', '1']]],
    ['admin: record list', admin, 'GET', '/admin/pageViewRecords.php', []],
    ['admin: members list', admin, 'GET', '/admin/pageViewMembers.php', []],
    ['admin: records without owners', admin, 'GET', '/admin/pageAssignOwners.php', []],
    ['admin: customer drop-down, page 2', admin, 'GET', '/ajax_combo.php', [['t', 'orders'], ['f', 'customer'], ['p', '2']]],
    ['admin: customer drop-down, search', admin, 'GET', '/ajax_combo.php', [['t', 'orders'], ['f', 'customer'], ['s', 'Trading 12'], ['p', '1']]],
    ['admin: order drop-down of a line', admin, 'GET', '/ajax_combo.php', [['t', 'order_details'], ['f', 'order_id'], ['p', '1']]],
    ['admin: Orders filtered by customer', admin, 'GET', '/orders_view.php', [['FilterField[1]', '2'], ['FilterOperator[1]', 'equal-to'], ['FilterValue[1]', '8F14E Trading 7']]],
    ['admin: a shipper\'s orders panel', admin, 'POST', '/parent-children.php', [['ParentTable', 'shippers'], ['ChildTable', 'orders'], ['ChildLookupField', 'ship_via'], ['SelectedID', '1'], ['Page', '1'], ['Operation', 'get-records']]],
    ['admin: auto-fill of a customer', admin, 'GET', '/orders_autofill.php', [['mfk', 'customer'], ['id', '7']]],
    ['member: Orders, default sort', member, 'GET', '/orders_view.php', []],
    ['member: Orders, sorted by shipper', member, 'GET', '/orders_view.php', [['SortField', shipperSort], ['SortDirection', 'asc']]],
    ['member: Orders, quick search', member, 'GET', '/orders_view.php', [['SearchString', 'Street 12'], ['Search_x', '1']]],
    ['member: one order, detail view', member, 'GET', '/orders_view.php', [['SelectedID', order]]],
    ['member: one order, lines panel', member, 'POST', '/parent-children.php', [['ParentTable', 'orders'], ['ChildTable', 'order_details'], ['ChildLookupField', 'order_id'], ['SelectedID', order], ['Page', '1'], ['Operation', 'get-records']]],
  ];
  const timePages = async () => {
    const figures = [];
    for (const [name, client, method, pathname, params] of pages) {
      const times = [];
      for (let i = 0; i < rounds + 2; i++) {
        const t0 = performance.now();
        const r = await send(client, method, pathname, params);
        const ms = performance.now() - t0;
        if (r.status !== 200) throw new Error(`${name} answered ${r.status}: ${r.text.slice(0, 500)}`);
        if (name.includes('lines panel') && !r.text.includes('order_details')) throw new Error(`${name} shows no lines: ${r.text.slice(0, 500)}`);
        if (i >= 2) times.push(ms);
      }
      figures.push(median(times));
    }
    return figures;
  };

  let t0 = performance.now();
  fill({ customers: 1, products: 1, orders: 1, order_details: 1 }, small);
  signUps(1, signedUp.small);
  const empty = await timePages();
  console.log(`nearly empty database: ${small.orders} orders, timed in ${seconds(t0)} s`);

  t0 = performance.now();
  fill({ customers: small.customers + 1, products: small.products + 1, orders: small.orders + 1, order_details: small.order_details + 1 }, large);
  signUps(signedUp.small + 1, signedUp.large);
  run('ANALYZE TABLE membership_users');
  const [[ownership]] = run('SELECT COUNT(*) FROM membership_userrecords');
  console.log(`filled to ${large.customers} customers, ${large.products} products, ${large.orders} orders, ${large.order_details} order lines, ${ownership} ownership rows, ${members + signedUp.large} members in ${seconds(t0)} s`);
  t0 = performance.now();
  const full = await timePages();
  console.log(`timed in ${seconds(t0)} s; median of ${rounds} requests each\n`);

  console.log(`${'page'.padEnd(38)} ${'nearly empty ms'.padStart(15)} ${'business ms'.padStart(12)} ${'ratio'.padStart(6)}`);
  let worst = 0;
  for (const [i, [name]] of pages.entries()) {
    const ratio = full[i] / empty[i];
    worst = Math.max(worst, ratio);
    console.log(`${name.padEnd(38)} ${empty[i].toFixed(1).padStart(15)} ${full[i].toFixed(1).padStart(12)} ${ratio.toFixed(2).padStart(6)}${ratio > 5 ? '  > 5x' : ''}`);
  }
  console.log(`highest ratio ${worst.toFixed(2)} (goal: none above 5, aim 3)`);

  if (minutes > 0) {
    // signed-in sessions that browse and save at once: members (some signed in twice) and administrators
    const clients = [];
    for (let i = 0; i < sessions; i++) {
      if (i % 10 === 9) {
        const c = new HttpClient(server.url);
        c.cookies = new Map(app.http.cookies);
        clients.push({ client: c, k: 0 });
      } else {
        const k = 1 + (i % members);
        clients.push({ client: await signIn(server.url, memberName(k), `pw-${memberName(k)}`, '/index.php'), k });
      }
    }
    const stats = { requests: 0, failed: 0, timedOut: 0, saves: 0, savesRefused: 0, times: [], failures: new Map() };
    const until = performance.now() + minutes * 60000;
    const browse = async ({ client, k }) => {
      let n = 0;
      const request = async (method, pathname, params) => {
        const t = performance.now();
        let timer;
        const timeout = new Promise((resolve) => { timer = setTimeout(() => resolve('timeout'), 60000); });
        const r = await Promise.race([send(client, method, pathname, params).catch((e) => ({ status: String(e.message) })), timeout]);
        clearTimeout(timer);
        stats.requests++;
        stats.times.push(performance.now() - t);
        if (r === 'timeout') { stats.timedOut++; return null; }
        if (r.status !== 200 && r.status !== 302) {
          stats.failed++;
          const key = `${r.status} ${pathname}`;
          stats.failures.set(key, (stats.failures.get(key) ?? 0) + 1);
          return null;
        }
        return r;
      };
      while (performance.now() < until) {
        n++;
        // an order of the member's own (any order for an administrator)
        const id = k ? k - 1 + members * (1 + Math.floor(Math.random() * (large.orders / members - 1))) : 1 + Math.floor(Math.random() * large.orders);
        const step = n % 6;
        if (step === 0) await request('GET', '/orders_view.php', [['FirstRecord', String(1 + 10 * Math.floor(Math.random() * 50))]]);
        else if (step === 1) await request('GET', '/orders_view.php', [['SortField', shipperSort], ['SortDirection', Math.random() < 0.5 ? 'asc' : 'desc']]);
        else if (step === 2) await request('GET', '/orders_view.php', [['SearchString', `Street ${Math.floor(Math.random() * 1000)}`], ['Search_x', '1']]);
        else if (step === 3) await request('POST', '/parent-children.php', [['ParentTable', 'orders'], ['ChildTable', 'order_details'], ['ChildLookupField', 'order_id'], ['SelectedID', String(id)], ['Page', '1'], ['Operation', 'get-records']]);
        else {
          // the order's detail view, then a save of its freight through the form
          const dv = await request('GET', '/orders_view.php', [['SelectedID', String(id)]]);
          const csrf = dv && /name="csrf_token" value="([^"]+)"/.exec(dv.text)?.[1];
          const prints = dv && /name="dv_fingerprints" id="dv_fingerprints" value="([^"]*)"/.exec(dv.text)?.[1];
          if (!csrf || prints === undefined) continue;
          const fingerprints = prints.replace(/&quot;/g, '"').replace(/&amp;/g, '&');
          const saved = await request('POST', '/orders_view.php', [['csrf_token', csrf], ['update_x', '1'], ['SelectedID', String(id)],
            ['freight', (Math.random() * 100).toFixed(2)], ['dv_changed', '["freight"]'], ['dv_fingerprints', fingerprints]]);
          if (saved) {
            stats.saves++;
            if (!/record-updated-ok/.test(saved.location ?? '')) stats.savesRefused++;
          }
        }
      }
    };
    t0 = performance.now();
    await Promise.all(clients.map(browse));
    console.log(`\n${sessions} signed-in sessions browsing and saving for ${minutes} min (${seconds(t0)} s): ${stats.requests} requests, `
      + `${stats.timedOut} timed out (60 s), ${stats.failed} failed, ${stats.saves} saves (${stats.savesRefused} refused); `
      + `median ${median(stats.times).toFixed(0)} ms, 95% ${quantile(stats.times, 0.95).toFixed(0)} ms, slowest ${Math.max(...stats.times).toFixed(0)} ms`);
    for (const [key, count] of stats.failures) console.log(`  ${count} x ${key}`);
  }
} finally {
  if (server) await server.stop();
  await app.close();
}
