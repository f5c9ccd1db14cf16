// Support of the settings and plugin installer tests: a stand-in plugin store served by PHP's
// built-in server (an order page that answers prepared replies, and plugin archives), zip archives
// made with PHP's zip extension, and the configuration file of an application read back as JSON.
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

import { startPhpServer, tempFolder } from './app.mjs';

// The store's order page: logs each request and answers the prepared reply of the posted order
// number (replies/<order>.html), or an empty body for an order it does not know.
const ORDER_PAGE = `<?php
	file_put_contents(__DIR__ . '/requests.log', json_encode([
		'method' => $_SERVER['REQUEST_METHOD'],
		'email' => $_POST['email'] ?? null,
		'order' => $_POST['order'] ?? null,
		'referer' => $_SERVER['HTTP_REFERER'] ?? null,
	]) . "\\n", FILE_APPEND);
	$order = preg_replace('/[^A-Za-z0-9-]/', '', (string) ($_POST['order'] ?? ''));
	$reply = __DIR__ . "/replies/{$order}.html";
	if($order !== '' && is_file($reply)) readfile($reply);
`;

// Writes a zip archive with the given entries ({ name: content }), names exactly as given.
export function makeZip(file, entries) {
  execFileSync('php', ['-r', `
    $zip = new ZipArchive();
    if($zip->open($argv[1], ZipArchive::CREATE | ZipArchive::OVERWRITE) !== true) exit(1);
    foreach(json_decode($argv[2], true) as $name => $content) {
      // { link: target } is a symbolic link to target
      $zip->addFromString($name, is_array($content) ? $content['link'] : $content);
      if(is_array($content)) $zip->setExternalAttributesName($name, ZipArchive::OPSYS_UNIX, (0120777 << 16));
    }
    $zip->close();`, file, JSON.stringify(entries)]);
}

export function sha256OfFile(file) {
  return crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');
}

// A stand-in plugin store: { url, orderPage, addArchive(name, entries) -> sha256 (an entry { link: target }
// is a symbolic link),
// addFile(name, text) -> sha256, addZeros(name, bytes), reply(order, html), requests(), close() }.
export async function startPluginStore() {
  const folder = tempFolder('dravona-store-');
  fs.mkdirSync(path.join(folder.dir, 'replies'));
  fs.mkdirSync(path.join(folder.dir, 'files'));
  fs.writeFileSync(path.join(folder.dir, 'order.php'), ORDER_PAGE);
  const server = await startPhpServer(folder.dir);
  const log = path.join(folder.dir, 'requests.log');
  return {
    url: server.url,
    orderPage: `${server.url}/order.php`,
    addArchive(name, entries) {
      const file = path.join(folder.dir, 'files', name);
      makeZip(file, entries);
      return sha256OfFile(file);
    },
    addFile(name, text) {
      const file = path.join(folder.dir, 'files', name);
      fs.writeFileSync(file, text);
      return sha256OfFile(file);
    },
    // a file of `bytes` zero bytes that takes no room on disk (the store's web server reads it whole)
    addZeros(name, bytes) {
      const file = path.join(folder.dir, 'files', name);
      fs.writeFileSync(file, '');
      fs.truncateSync(file, bytes);
    },
    reply(order, html) { fs.writeFileSync(path.join(folder.dir, 'replies', `${order}.html`), html); },
    requests() {
      return fs.existsSync(log) ? fs.readFileSync(log, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l)) : [];
    },
    close: async () => { await server.stop(); folder.remove(); },
  };
}

// The configuration file of the application in `dir`: { adminConfig, appURI, host, dbServer, ... }.
export function readConfig(dir) {
  const out = execFileSync('php', ['-r', `
    include $argv[1];
    echo json_encode([
      'dbServer' => $dbServer, 'dbUsername' => $dbUsername, 'dbPassword' => $dbPassword, 'dbDatabase' => $dbDatabase,
      'dbPort' => $dbPort, 'appURI' => $appURI ?? null, 'host' => $host ?? null, 'adminConfig' => $adminConfig,
    ]);`, path.join(dir, 'config.php')], { encoding: 'utf8' });
  return JSON.parse(out);
}

// Whether `password` matches the hash, by PHP's own check.
export function passwordMatches(password, hash) {
  return execFileSync('php', ['-r', 'echo password_verify($argv[1], $argv[2]) ? "yes" : "no";', password, hash],
    { encoding: 'utf8' }) === 'yes';
}
