<?php
	@set_time_limit(0);

	define('UPLOAD_KEY', {{UPLOAD_KEY}});
	define('APP_VERSION', {{APP_VERSION}});

	define('DRAVONA_DIRS', [
{{DIRS}}
	]);
	define('EXCLUDES', [
{{EXCLUDES}}
	]);

##########################################################
	denyAccessOnError();

	define('INVALID_FOLDER', 'Invalid!');

	/*
	 * Sending maintenance=on in a POST request turns on maintenance mode.
	 * Sending maintenance=off in a POST request turns off maintenance mode.
	 */
	handleMaintenanceModeRequest();

	/*
	 * Sending version=1 in a POST request returns the app version used to generate this file.
	 * This is used by the app to determine if the file-uploader needs to be updated.
	 */
	if(isset($_POST['version']) && $_POST['version'] == '1') {
		@header('Content-type: text/plain');
		echo APP_VERSION;
		exit;
	}

	// if this is just an md5 check rather than an upload request,
	// return md5sum of every file
	if(empty($_FILES)) {
		define('FILES_LIST', filesList());
		define('APP_DIR', __DIR__);
		register_shutdown_function('retrieveMD5Sums');
		exit;
	}

	createNonExistentDirs();
	handleFileUpload();

##########################################################
	function getProcessOwner() {
		if(!function_exists('posix_getpwuid') || !function_exists('posix_geteuid')) return false;
		$user = @posix_getpwuid(posix_geteuid());
		return is_array($user) && isset($user['name']) ? $user['name'] : false;
	}

	function getProcessOwnerGroup() {
		if(!function_exists('posix_getgrgid') || !function_exists('posix_getegid')) return false;
		$group = @posix_getgrgid(posix_getegid());
		return is_array($group) && isset($group['name']) ? $group['name'] : false;
	}

	function handleMaintenanceModeRequest() {
		if(!isset($_POST['maintenance'])) return;

		$admin = __DIR__ . '/admin';
		if(!is_dir($admin)) @mkdir($admin);

		if($_POST['maintenance'] === 'on')
			@touch("{$admin}/.maintenance");
		else
			@unlink("{$admin}/.maintenance");

		exit;
	}

	function denyAccessOnError() {
		$reason = '';

		// HTTPS as the server saw it, or as a proxy listed in the configuration says the browser used it
		$fromProxy = fromTrustedProxy();
		$secure = (isset($_SERVER['HTTPS']) && strtolower((string) $_SERVER['HTTPS']) !== 'off' && $_SERVER['HTTPS'] !== '')
			|| ($fromProxy && (
				strtolower((string) ($_SERVER['HTTP_X_FORWARDED_PROTO'] ?? '')) === 'https'
				|| strtolower((string) ($_SERVER['HTTP_X_FORWARDED_SSL'] ?? '')) === 'on'
			))
			|| (!$fromProxy && onThisMachine());
		if(!$secure) $reason = 'Not on a secure connection';

		// the key is compared in constant time; a script without a key accepts nobody
		$key = isset($_POST['UPLOAD_KEY']) && is_string($_POST['UPLOAD_KEY']) ? $_POST['UPLOAD_KEY'] : '';
		if(UPLOAD_KEY === '' || $key === '' || !hash_equals(UPLOAD_KEY, $key))
			$reason = 'Invalid or missing UPLOAD_KEY';

		if($reason === '') return;

		@http_response_code(403);
		@header('Content-type: text/plain');
		echo "Access denied! {$reason}";
		exit;
	}

	/*
	 * True when the request comes from a proxy listed in `trustedProxies` of the application's
	 * configuration (config.php beside this script): only such a proxy's forwarding headers count,
	 * and its requests never count as ones from this machine.
	 */
	function fromTrustedProxy() {
		$remote = isset($_SERVER['REMOTE_ADDR']) ? (string) $_SERVER['REMOTE_ADDR'] : '';
		if($remote === '' || !is_file(__DIR__ . '/config.php')) return false;
		// read from the file's text (a PHP literal), not run
		if(!preg_match("/'trustedProxies'\\s*=>\\s*'([^'\\\\]*)'/", (string) @file_get_contents(__DIR__ . '/config.php'), $m)) return false;
		return in_array($remote, preg_split('/[\s,]+/', trim($m[1]), -1, PREG_SPLIT_NO_EMPTY), true);
	}

	/*
	 * A plain connection is safe when it never left this machine: the client's address and the
	 * server's own address are loopback ones (PHP's built-in server gives no SERVER_ADDR; it
	 * listens only where it was told). The names in the request do not count, and a request that
	 * a proxy passed on came from elsewhere: one that says so, and any from a listed proxy.
	 */
	function onThisMachine() {
		foreach(['HTTP_FORWARDED', 'HTTP_X_FORWARDED_FOR', 'HTTP_X_FORWARDED_PROTO', 'HTTP_X_FORWARDED_SSL', 'HTTP_X_FORWARDED_HOST',
			'HTTP_X_FORWARDED_PORT', 'HTTP_X_REAL_IP'] as $header)
			if(isset($_SERVER[$header])) return false;

		if(!isLoopbackAddress(isset($_SERVER['REMOTE_ADDR']) ? $_SERVER['REMOTE_ADDR'] : '')) return false;
		if(isset($_SERVER['SERVER_ADDR'])) return isLoopbackAddress($_SERVER['SERVER_ADDR']);
		return PHP_SAPI === 'cli-server';
	}

	function isLoopbackAddress($address) {
		if(!is_string($address)) return false;
		$bytes = @inet_pton(trim($address, '[]'));
		if($bytes === false) return false;
		if(strlen($bytes) === 4) return ord($bytes[0]) === 127;
		if($bytes === str_repeat("\0", 15) . "\1") return true;
		return substr($bytes, 0, 12) === str_repeat("\0", 10) . "\xff\xff" && ord($bytes[12]) === 127;
	}

	function createNonExistentDirs() {
		foreach(DRAVONA_DIRS as $dir) {
			if($dir === '') continue;
			$path = __DIR__ . "/{$dir}";
			if(!is_dir($path)) @mkdir($path, 0777, true);
		}
	}

	function filesList() {
		static $list = [];
		if(count($list)) return $list;

		foreach(DRAVONA_DIRS as $dir)
			$list = array_merge($list, subdirList($dir));

		return $list;
	}

	function subdirList($subdir = '') {
		if($subdir === '.' || $subdir === '..') return [];
		if(substr($subdir, -2) === '/.' || substr($subdir, -3) === '/..') return [];

		$path = $subdir === '' ? __DIR__ : __DIR__ . "/{$subdir}";
		if(!is_dir($path)) return [];

		$names = @scandir($path);
		if(!is_array($names)) return [];

		$list = [];
		foreach($names as $name) {
			if($name === '.' || $name === '..') continue;
			$entry = $subdir === '' ? $name : "{$subdir}/{$name}";

			foreach(EXCLUDES as $exclude)
				if(strpos($entry, $exclude) === 0) continue 2;

			$list[] = $entry;
		}

		return $list;
	}

	function retrieveMD5Sums() {
		@header('Content-type: text/plain');

		$lines = [];
		foreach(FILES_LIST as $entry) {
			$path = APP_DIR . "/{$entry}";
			if(is_dir($path)) {
				$lines[] = "{$entry}: DIR";
				continue;
			}

			$md5 = @md5_file($path);
			$lines[] = "{$entry}: " . ($md5 === false ? '' : $md5);
		}

		if(!count($lines)) $lines[] = 'No files found!';

		echo implode("\n", $lines);
	}

	function retrieveDirs() {
		return array_values(array_filter(filesList(), function($entry) {
			return is_dir(__DIR__ . "/{$entry}");
		}));
	}

	function appFolder($folder) {
		return $folder === '' || in_array($folder, retrieveDirs(), true);
	}

	function allowedFileName($name) {
		$name = basename($name);
		$folder = getFolder();
		if($folder === INVALID_FOLDER) return false;

		// a bare name only: no folder parts, no control characters, no "." or ".."
		if($name === '' || $name === '.' || $name === '..' || preg_match('/[\x00-\x1f\/\\\\]/', $name)) return false;

		return !in_array(trim("{$folder}/{$name}", '/'), EXCLUDES, true);
	}

	function getFolder() {
		$folder = isset($_POST['folder']) && is_string($_POST['folder']) ? $_POST['folder'] : '';
		$folder = str_replace('\\', '/', $folder);
		if(strpos($folder, "\0") !== false) return INVALID_FOLDER;

		return appFolder($folder) ? $folder : INVALID_FOLDER;
	}

	function toFullPath($folder, $name) {
		$name = basename($name);
		if($folder === '') return __DIR__ . "/{$name}";

		return __DIR__ . '/' . trim($folder, '/') . "/{$name}";
	}

	function handleFileUpload() {
		$file = isset($_FILES['appFile']) && is_array($_FILES['appFile']) ? $_FILES['appFile'] : null;
		$folder = getFolder();
		$name = $file !== null && isset($file['name']) && is_string($file['name']) ? $file['name'] : '';

		$acceptable = $name !== ''
			&& $file !== null
			&& $folder !== INVALID_FOLDER
			&& isset($file['error'])
			&& $file['error'] === UPLOAD_ERR_OK
			&& allowedFileName($name)
			&& !empty($file['tmp_name']);
		$stored = $acceptable ? storeUploadedFile($file['tmp_name'], toFullPath($folder, $name)) : false;

		if($stored === 'damaged') {
			@http_response_code(422);
			@header('Content-type: text/plain');
			echo "Upload failed! name: {$name}, folder: {$folder}. The file arrived damaged (its md5 checksum differs).";
			exit;
		}

		if($stored !== true) {
			$hint = '';
			$owner = getProcessOwner();
			$group = getProcessOwnerGroup();
			if($owner !== false && $group !== false)
				$hint = ". Try running this command on the server: sudo chown -R {$owner}:{$group} " . __DIR__;

			@http_response_code(403);
			@header('Content-type: text/plain');
			echo "Access denied! name: {$name}, folder: {$folder}{$hint}";
			exit;
		}

		@header('Content-type: text/plain');
		echo 'OK';
	}

	/*
	 * Moves the uploaded file beside its target under a temporary name, checks that it arrived
	 * whole when the client sent its md5 checksum, then puts it in place with one rename, so that
	 * nobody ever sees a half-written file. Returns true when the file is in place, 'damaged' when
	 * its checksum differs, false when it could not be stored.
	 */
	function storeUploadedFile($tmpName, $target) {
		if(is_dir($target)) return false;

		$temp = dirname($target) . '/.upload-' . bin2hex(random_bytes(8)) . '.tmp';
		if(!@move_uploaded_file($tmpName, $temp)) return false;

		$md5 = isset($_POST['md5']) && is_string($_POST['md5']) ? strtolower($_POST['md5']) : '';
		$arrived = @md5_file($temp);
		if($md5 !== '' && ($arrived === false || !hash_equals($md5, $arrived))) {
			@unlink($temp);
			return 'damaged';
		}

		if(!@rename($temp, $target)) {
			@unlink($temp);
			return false;
		}

		return true;
	}
