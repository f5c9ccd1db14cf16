// Real web servers for the application tests that depend on the server: Apache 2.4 with mod_php and
// nginx with php-fpm, each started on loopback with a configuration of its own in a temporary folder
// (no system service, no system configuration but Debian's module files and fastcgi_params), as the
// tests start MariaDB. PHP reports everything into a log of the server's, which is checked for
// warnings like the log of PHP's built-in server.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { source, startOnOwnPort, tempFolder, waitUntil, watchPhpLog } from './app.mjs';

const E_ALL = 32767;
const modules = '/usr/lib/apache2/modules';

// The user the servers' workers run as when the tests run as root (servers refuse to serve as root).
const asRoot = process.getuid?.() === 0;
const workerUser = 'www-data';

// Readable by the servers' workers, and the application folder writable by them (the setup wizard
// writes config.php, uploads go to images/): the folders above `appDir` are opened for traversal.
export function openToServer(appDir) {
  for (let dir = path.dirname(appDir); dir !== path.dirname(dir); dir = path.dirname(dir)) {
    const mode = fs.statSync(dir).mode;
    if ((mode & 0o005) !== 0o005) fs.chmodSync(dir, mode | 0o005);
  }
  const open = (p) => {
    const stat = fs.lstatSync(p);
    if (stat.isSymbolicLink()) return;
    fs.chmodSync(p, stat.isDirectory() ? 0o777 : 0o666);
    if (stat.isDirectory()) for (const name of fs.readdirSync(p)) open(path.join(p, name));
  };
  open(appDir);
}

// Servers started here and not stopped yet: ended when the process exits.
const running = new Set();
let exitHooked = false;
function endAtExit(child) {
  running.add(child);
  if (exitHooked) return;
  exitHooked = true;
  process.on('exit', () => {
    for (const c of running) {
      try { process.kill(-c.pid, 'SIGKILL'); } catch { /* already gone */ }
    }
  });
}

function startProcess(program, args, { cwd }) {
  if (!fs.existsSync(program)) throw new Error(`${program} is missing (scripts/setup installs it)`);
  const child = spawn(program, args, { cwd, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
  endAtExit(child);
  let output = '';
  child.stdout.on('data', (d) => { output += d; });
  child.stderr.on('data', (d) => { output += d; });
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      const exited = new Promise((resolve) => child.once('exit', resolve));
      try { process.kill(-child.pid, 'SIGTERM'); } catch { /* already gone */ }
      await exited;
    }
    running.delete(child);
  };
  return { child, output: () => output, stop };
}

const readOr = (file) => (fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '');

// Apache 2.4 with mod_php (prefork) serving `appDir` at /<its name>/ of the address. The document
// root is the folder above `appDir`; `allowOverride` is the AllowOverride of that root (Debian's
// default is None); `directoryRules` adds configuration inside the server (e.g. <Directory>
// blocks); `headers` loads mod_headers (Debian leaves it off). Returns { url, appUrl, log, stop }.
export async function startApache(appDir, { allowOverride = 'All', directoryRules = '', headers = true } = {}) {
  const work = tempFolder('dravona-apache-');
  const root = path.dirname(appDir);
  openToServer(appDir);
  fs.mkdirSync(path.join(work.dir, 'run'));
  fs.mkdirSync(path.join(work.dir, 'sessions'), { mode: 0o1733 });
  fs.chmodSync(work.dir, 0o755);
  fs.chmodSync(path.join(work.dir, 'sessions'), 0o1733);
  const phpLog = path.join(work.dir, 'php.log');
  fs.writeFileSync(phpLog, '');
  fs.chmodSync(phpLog, 0o666);
  const load = (name, file) => `LoadModule ${name} ${modules}/${file}`;
  const conf = (port) => [
    `ServerRoot ${work.dir}`,
    'ServerName 127.0.0.1',
    `Listen 127.0.0.1:${port}`,
    `PidFile ${work.dir}/run/apache.pid`,
    `DefaultRuntimeDir ${work.dir}/run`,
    `Mutex file:${work.dir}/run default`,
    `ErrorLog ${work.dir}/error.log`,
    'LogLevel warn',
    ...(asRoot ? [`User ${workerUser}`, `Group ${workerUser}`] : []),
    load('mpm_prefork_module', 'mod_mpm_prefork.so'),
    load('authz_core_module', 'mod_authz_core.so'),
    load('authz_host_module', 'mod_authz_host.so'),
    load('mime_module', 'mod_mime.so'),
    load('dir_module', 'mod_dir.so'),
    // folders are listed where nothing says otherwise, as Debian's configuration has it for /var/www
    load('autoindex_module', 'mod_autoindex.so'),
    load('php_module', 'libphp8.2.so'),
    ...(headers ? [load('headers_module', 'mod_headers.so')] : []),
    'StartServers 2', 'MinSpareServers 1', 'MaxSpareServers 4', 'MaxRequestWorkers 8',
    // a connection per request: Apache closes an idle kept connection after five seconds, and node's
    // fetch, slowed on a busy machine, may send its next request on one just as Apache closes it
    // ("fetch failed"); nginx keeps them 75 seconds, PHP's server never
    'KeepAlive Off',
    'TypesConfig /etc/mime.types',
    'DirectoryIndex index.php index.html',
    'AccessFileName .htaccess',
    `DocumentRoot ${root}`,
    '<Directory />', '\tAllowOverride None', '\tRequire all denied', '</Directory>',
    `<Directory ${root}>`, '\tOptions Indexes FollowSymLinks', `\tAllowOverride ${allowOverride}`, '\tRequire all granted', '</Directory>',
    '<FilesMatch "^\\.ht">', '\tRequire all denied', '</FilesMatch>',
    // as Debian's php8.2.conf hands PHP files to PHP
    '<FilesMatch ".+\\.ph(?:ar|p|tml)$">', '\tSetHandler application/x-httpd-php', '</FilesMatch>',
    `php_admin_value error_log ${phpLog}`,
    'php_admin_flag log_errors on',
    'php_admin_flag display_errors off',
    `php_admin_value error_reporting ${E_ALL}`,
    `php_admin_value session.save_path ${work.dir}/sessions`,
    'php_admin_value opcache.enable 0',
    directoryRules,
    '',
  ].join('\n');
  const confFile = path.join(work.dir, 'apache2.conf');
  const errorLog = () => readOr(path.join(work.dir, 'error.log'));
  let port;
  let server;
  try {
    ({ port, ...server } = await startOnOwnPort('apache2', async (port) => {
      fs.writeFileSync(confFile, conf(port));
      fs.rmSync(path.join(work.dir, 'error.log'), { force: true });
      const started = startProcess('/usr/sbin/apache2', ['-f', confFile, '-DFOREGROUND'], { cwd: work.dir });
      return { ...started, said: () => `${started.output()}${errorLog()}` };
    }));
  } catch (e) {
    work.remove();
    throw e;
  }
  // the log outlives the server's folder, for the check at exit
  let kept = null;
  const log = () => kept ?? readOr(phpLog);
  const stop = async () => { await server.stop(); kept = log(); work.remove(); };
  const url = `http://127.0.0.1:${port}`;
  watchPhpLog(`apache2 ${url}`, log);
  return { url, appUrl: `${url}/${path.basename(appDir)}`, stop, log, errorLog };
}

// nginx with php-fpm serving `appDir` at /<its name>/, with the rules `locations` (nginx text, for
// the application's folder) before the location that hands .php files to PHP, which takes Debian's
// fastcgi_params as they stand (their HTTP_HOST is nginx's $host: the host without the port).
// `serverName` is the server block's server_name ("_": the catch-all, which PHP then sees as
// SERVER_NAME). Returns { url, appUrl, log, stop }.
export async function startNginx(appDir, { locations = '', serverName = 'localhost' } = {}) {
  const work = tempFolder('dravona-nginx-');
  const root = path.dirname(appDir);
  openToServer(appDir);
  fs.chmodSync(work.dir, 0o755);
  for (const d of ['sessions', 'temp']) fs.mkdirSync(path.join(work.dir, d), { mode: 0o1777 });
  fs.chmodSync(path.join(work.dir, 'sessions'), 0o1733);
  fs.chmodSync(path.join(work.dir, 'temp'), 0o1777);
  const phpLog = path.join(work.dir, 'php.log');
  fs.writeFileSync(phpLog, '');
  fs.chmodSync(phpLog, 0o666);
  const socket = path.join(work.dir, 'fpm.sock');

  const fpmConf = path.join(work.dir, 'php-fpm.conf');
  fs.writeFileSync(fpmConf, [
    '[global]',
    `pid = ${work.dir}/php-fpm.pid`,
    `error_log = ${work.dir}/php-fpm.log`,
    'daemonize = no',
    '[app]',
    ...(asRoot ? [`user = ${workerUser}`, `group = ${workerUser}`] : []),
    `listen = ${socket}`,
    'listen.mode = 0666',
    'pm = static',
    'pm.max_children = 4',
    'clear_env = no',
    `php_admin_value[error_log] = ${phpLog}`,
    'php_admin_flag[log_errors] = on',
    'php_admin_flag[display_errors] = off',
    `php_admin_value[error_reporting] = ${E_ALL}`,
    `php_admin_value[session.save_path] = ${work.dir}/sessions`,
    'php_admin_value[opcache.enable] = 0',
    '',
  ].join('\n'));

  const nginxConf = path.join(work.dir, 'nginx.conf');
  const temp = (name) => `${name}_temp_path ${work.dir}/temp/${name};`;
  const nginxText = (port) => [
    'daemon off;',
    'worker_processes 1;',
    `pid ${work.dir}/nginx.pid;`,
    `error_log ${work.dir}/nginx-error.log warn;`,
    ...(asRoot ? [`user ${workerUser};`] : []),
    'events { worker_connections 64; }',
    'http {',
    '  include /etc/nginx/mime.types;',
    '  default_type application/octet-stream;',
    '  access_log off;',
    `  ${temp('client_body')} ${temp('proxy')} ${temp('fastcgi')} ${temp('uwsgi')} ${temp('scgi')}`,
    '  server {',
    `    listen 127.0.0.1:${port};`,
    `    server_name ${serverName};`,
    `    root ${root};`,
    '    index index.php index.html;',
    locations,
    '    location ~ \\.php$ {',
    '      try_files $fastcgi_script_name =404;',
    '      include /etc/nginx/fastcgi_params;',
    '      fastcgi_param SCRIPT_FILENAME $document_root$fastcgi_script_name;',
    `      fastcgi_pass unix:${socket};`,
    '    }',
    '  }',
    '}',
    '',
  ].join('\n');

  const fpm = startProcess('/usr/sbin/php-fpm8.2', ['-y', fpmConf, '-F', '-c', '/etc/php/8.2/fpm/php.ini'], { cwd: work.dir });
  const errorLog = () => readOr(path.join(work.dir, 'nginx-error.log'));
  let nginx = null;
  let port;
  let kept = null;
  const log = () => kept ?? readOr(phpLog);
  const stop = async () => { await nginx?.stop(); await fpm.stop(); kept = log(); work.remove(); };
  try {
    await waitUntil(() => {
      if (fpm.child.exitCode !== null) throw new Error(`php-fpm ended with ${fpm.child.exitCode}:\n${fpm.output()}`);
      return fs.existsSync(socket);
    }, () => `the socket of php-fpm:\n${fpm.output()}${readOr(path.join(work.dir, 'php-fpm.log'))}`);
    ({ port, ...nginx } = await startOnOwnPort('nginx', async (port) => {
      fs.writeFileSync(nginxConf, nginxText(port));
      fs.rmSync(path.join(work.dir, 'nginx-error.log'), { force: true });
      const started = startProcess('/usr/sbin/nginx', ['-c', nginxConf, '-p', work.dir, '-e', `${work.dir}/nginx-error.log`], { cwd: work.dir });
      return { ...started, said: () => `${started.output()}${errorLog()}` };
    }));
  } catch (e) {
    e.message += `\n${readOr(path.join(work.dir, 'php-fpm.log'))}`;
    await stop();
    throw e;
  }
  const url = `http://127.0.0.1:${port}`;
  watchPhpLog(`nginx ${url}`, log);
  return { url, appUrl: `${url}/${path.basename(appDir)}`, stop, log };
}

// A block of server configuration from the README's deployment section: the indented block that
// follows the paragraph holding `marker`, with its lines unindented.
export function readmeBlock(marker) {
  const lines = fs.readFileSync(path.join(source, 'README.md'), 'utf8').split('\n');
  let i = lines.findIndex((l) => l.includes(marker));
  if (i < 0) throw new Error(`the README has no "${marker}"`);
  while (i < lines.length && !/^ {4}\S/.test(lines[i])) i++;
  const block = [];
  for (; i < lines.length && (/^ {4}/.test(lines[i]) || lines[i] === ''); i++) block.push(lines[i].slice(4));
  while (block.length && block.at(-1) === '') block.pop();
  if (!block.length) throw new Error(`the README has no block after "${marker}"`);
  return block.join('\n');
}
