<?php
/*
 * Router for PHP's built-in server, which reads no .htaccess: serves a generated application under
 * the rules that its .htaccess files give Apache.
 *   php -S 127.0.0.1:8080 -t <application folder> scripts/php-server-router.php
 * - admin/backups/ and tmp/ are refused;
 * - in the upload folder (images/, and the folder the admin settings name in config.php) nothing
 *   runs: script files are refused, every file but a plain picture is sent as a download, and every
 *   file goes with nosniff and the sandboxing Content-Security-Policy.
 * Everything else is left to the server as it is.
 */

$root = realpath($_SERVER['DOCUMENT_ROOT'] ?? '');
// the file the server resolved the address to (the router itself when it found none)
$file = realpath($_SERVER['SCRIPT_FILENAME'] ?? '');
if($root === false || $file === false || $file === __FILE__ || strpos($file, $root . '/') !== 0) return false;

$below = function($folders) use ($root, $file) {
	foreach($folders as $folder) {
		$dir = realpath($root . '/' . trim((string) $folder, '/\\'));
		if($dir !== false && $dir !== $root && strpos($file, $dir . '/') === 0) return true;
	}
	return false;
};

if($below(['admin/backups', 'tmp'])) {
	http_response_code(403);
	exit("Forbidden\n");
}

// the upload folders that the application's configuration files name (one per tenant), read from
// their text (written as PHP literals), not run
$uploads = ['images'];
foreach(glob($root . '/config*.php') ?: [] as $config)
	if(preg_match("/'baseUploadPath'\\s*=>\\s*'((?:[^'\\\\]|\\\\.)*)'/", (string) @file_get_contents($config), $m))
		$uploads[] = strtr($m[1], ["\\\\" => "\\", "\\'" => "'"]);
if(!$below($uploads)) return false;

$name = basename($file);
if(preg_match('/\.(php[0-9]?|pht|phtml|phar|phps|inc|cgi|fcgi|pl|py|rb|sh|asp|aspx|jsp|shtml)(\.|$)/i', $name)) {
	http_response_code(403);
	exit("Forbidden\n");
}

$pictures = ['jpg' => 'image/jpeg', 'jpeg' => 'image/jpeg', 'jpe' => 'image/jpeg', 'png' => 'image/png', 'gif' => 'image/gif',
	'webp' => 'image/webp', 'bmp' => 'image/bmp', 'ico' => 'image/x-icon'];
$ext = strtolower(pathinfo($name, PATHINFO_EXTENSION));
if(isset($pictures[$ext])) {
	header('Content-Type: ' . $pictures[$ext]);
} else {
	header('Content-Type: application/octet-stream');
	header('Content-Disposition: attachment');
}
header('X-Content-Type-Options: nosniff');
header("Content-Security-Policy: default-src 'none'; img-src 'self' data:; style-src 'unsafe-inline'; sandbox");
header('Content-Length: ' . filesize($file));
if(($_SERVER['REQUEST_METHOD'] ?? 'GET') !== 'HEAD') readfile($file);
