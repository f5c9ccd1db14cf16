<?php
/*
 * Router for PHP's built-in server, which reads no .htaccess: serves a generated application under
 * the rules that its .htaccess files give Apache.
 *   php -S 127.0.0.1:8080 -t <application folder> scripts/php-server-router.php
 * - files and folders whose names start with a dot (.htaccess, .user.ini, .git/) are refused,
 *   .well-known/ excepted;
 * - admin/backups/, admin/csv/ and tmp/ are refused, and so is the debug log admin/breakpoint.csv;
 * - in the upload folder (images/, and the folder the admin settings name in config.php) nothing
 *   runs: script files are refused, every file but a plain picture is sent as a download, and every
 *   file goes with nosniff and the sandboxing Content-Security-Policy.
 * Everything else is left to the server as it is.
 *
 * The rules go by the address asked for, inside the application folder, and by where the file the
 * server found really lies: a symbolic link neither takes a file out of the upload folder's rules
 * (images/link.php -> ../config.php is refused, a linked text is still a download) nor brings an
 * upload under other rules (a link elsewhere to a file in images/ is still an upload).
 */

$forbidden = function() {
	http_response_code(403);
	exit("Forbidden\n");
};

$root = realpath($_SERVER['DOCUMENT_ROOT'] ?? '');
if($root === false) return false;

// the address asked for, as folders and a name inside the application folder
$asked = rawurldecode((string) parse_url($_SERVER['REQUEST_URI'] ?? '/', PHP_URL_PATH));
if(strpos($asked, "\0") !== false) $forbidden();
$segments = [];
foreach(explode('/', $asked) as $segment) {
	if($segment === '' || $segment === '.') continue;
	// a folder up, also as a server that takes "\" for "/" reads it; a byte "\" of its own is no
	// folder here (it is the second byte of Shift_JIS, GBK and Big5 characters: 表.png is %95%5C.png)
	if($segment === '..' || in_array('..', explode('\\', $segment), true)) $forbidden();
	// hidden files and folders; .well-known/ holds what others must find (ACME challenges...)
	if($segment[0] === '.' && !($segment === '.well-known' && !$segments)) $forbidden();
	$segments[] = $segment;
}
$askedPath = implode('/', $segments);

// the file the server resolved the address to (the router itself when it found none), as named
// and where it really lies
$named = (string) ($_SERVER['SCRIPT_FILENAME'] ?? '');
$file = realpath($named);
if($file === false || $file === __FILE__) return false;
foreach([basename($named), basename($file)] as $name)
	if($name !== '' && $name[0] === '.' && $name !== '.well-known') $forbidden();

// true when the address asked for, or the file where it really lies, is inside one of $folders
// (relative to the application folder, or absolute)
$below = function($folders) use ($root, $askedPath, $file) {
	foreach($folders as $folder) {
		$folder = rtrim(str_replace('\\', '/', (string) $folder), '/');
		if($folder === '' || $folder === '.') continue;
		$absolute = $folder[0] === '/' ? $folder : $root . '/' . $folder;
		$dirs = array_filter(array_unique([$absolute, (string) realpath($absolute)]), function($dir) use ($root) {
			return $dir !== '' && $dir !== $root;
		});
		foreach($dirs as $dir) {
			if(strpos($file, $dir . '/') === 0) return true;
			// the same folder as the address names it
			if(strpos($dir . '/', $root . '/') === 0) {
				$inside = trim(substr($dir, strlen($root)), '/');
				if($inside !== '' && strpos($askedPath . '/', $inside . '/') === 0) return true;
			}
		}
		if($folder[0] !== '/') {
			$inside = trim(preg_replace('#(^|/)(\./)+#', '$1', $folder . '/'), '/');
			if($inside !== '' && strpos($askedPath . '/', $inside . '/') === 0) return true;
		}
	}
	return false;
};

if($below(['admin/backups', 'admin/csv', 'tmp'])) $forbidden();
// the debug log that breakpoint() writes, by its address or where it really lies
if($askedPath === 'admin/breakpoint.csv' || $file === realpath($root . '/admin/breakpoint.csv')) $forbidden();

// the upload folders that the application's configuration files name (one per tenant), read from
// their text (written as PHP literals), not run
$uploads = ['images'];
foreach(glob($root . '/config*.php') ?: [] as $config)
	if(preg_match("/'baseUploadPath'\\s*=>\\s*'((?:[^'\\\\]|\\\\.)*)'/", (string) @file_get_contents($config), $m))
		$uploads[] = strtr($m[1], ["\\\\" => "\\", "\\'" => "'"]);
if(!$below($uploads)) {
	// a file outside the application folder is served only by an address inside it that names it
	return false;
}

$scripts = '/\.(php[0-9]?|pht|phtml|phar|phps|inc|cgi|fcgi|pl|py|rb|sh|asp|aspx|jsp|shtml)(\.|$)/i';
$lastAsked = $segments ? end($segments) : '';
foreach([$lastAsked, basename($named), basename($file)] as $name)
	if(preg_match($scripts, $name)) $forbidden();
if(!is_file($file)) $forbidden();

$pictures = ['jpg' => 'image/jpeg', 'jpeg' => 'image/jpeg', 'jpe' => 'image/jpeg', 'png' => 'image/png', 'gif' => 'image/gif',
	'webp' => 'image/webp', 'bmp' => 'image/bmp', 'ico' => 'image/x-icon'];
// a picture only when the address and the file both say so
$ext = strtolower(pathinfo($lastAsked, PATHINFO_EXTENSION));
if(isset($pictures[$ext]) && strtolower(pathinfo($file, PATHINFO_EXTENSION)) === $ext) {
	header('Content-Type: ' . $pictures[$ext]);
} else {
	header('Content-Type: application/octet-stream');
	header('Content-Disposition: attachment');
}
header('X-Content-Type-Options: nosniff');
header("Content-Security-Policy: default-src 'none'; img-src 'self' data:; style-src 'unsafe-inline'; sandbox");
header('Content-Length: ' . filesize($file));
if(($_SERVER['REQUEST_METHOD'] ?? 'GET') !== 'HEAD') readfile($file);
