<?php
	include_once(__DIR__ . '/lib.php');

	// upload paths
	$p = [
{{PATHS}}
	];

	if(!count($p)) getLink();

	// default links
	$dL = [
{{DEFAULTS}}
	];

	// receive user input (a key sent as a list counts as missing)
	$t = linkRequestValue('t'); // table name
	$f = linkRequestValue('f'); // field name
	$i = linkRequestValue('i'); // id
	$v = linkRequestValue('v'); // in case value rather than id is sent, e.g. for lookup fields from other tables

	// in case value is sent instead of id, get the id using the value
	if($v !== '' && $t !== '' && $f !== '' && $f != 'primary key' && isset($p[$t][$f])) {
		$pk = $p[$t]['primary key'];
		$i = sqlValue("SELECT `$pk` FROM `$t` WHERE `$f`='" . makeSafe($v) . "'");
	}

	// validate input
	if(!array_key_exists($t, $p)) getLink();
	if(!array_key_exists($f, $p[$t]) || $f == 'primary key') getLink();
	if(!$i && empty($dL[$t][$f])) getLink();

	// user has view access to the requested table?
	if(!check_record_permission($t, $i)) getLink();

	// send default link if no id provided, e.g. new record
	if(!$i) {
		$defaultLink = $dL[$t][$f];
		if(isWebAddress($defaultLink)) {
			@header("Location: {$defaultLink}");
			exit;
		}

		sendUploadedFile($p[$t][$f], $defaultLink);
	}

	getLink($t, $f, $p[$t]['primary key'], $i, $p[$t][$f], $p);

	function linkRequestValue($name) {
		$value = Request::val($name);
		return is_scalar($value) ? (string) $value : '';
	}

	// only absolute addresses of the web and of file servers are followed
	function isWebAddress($link) {
		return (bool) preg_match('/^(https?|ftp):\/\/[^\s]+$/i', $link);
	}

	// $paths: the list of upload paths, where a lookup finds the folder of its parent's file
	function getLink($table = '', $linkField = '', $pk = '', $id = '', $path = '', $paths = []) {
		if(!$id || !$table || !$linkField || !$pk) // default link to return
			exit;

		$id = makeSafe($id);

		if(preg_match('/^Lookup: (.*?)::(.*?)::(.*?)$/', $path, $m)) {
			// the link the parent record holds: a web address, or a file of the parent's upload field
			// (served only when the member may view that parent record too)
			$linkID = sqlValue("SELECT `$linkField` FROM `$table` WHERE `$pk`='$id'");
			if($linkID === false || $linkID === null || (string) $linkID === '' || !check_record_permission($m[1], $linkID)) exit;
			$linkID = makeSafe($linkID);
			$link = sqlValue("SELECT `{$m[3]}` FROM `{$m[1]}` WHERE `{$m[2]}`='$linkID'");
			$path = (isset($paths[$m[1]][$m[3]]) ? $paths[$m[1]][$m[3]] : '');
		} else {
			$link = sqlValue("SELECT `$linkField` FROM `$table` WHERE `$pk`='$id'");
		}

		if(!$link) exit;

		// a link to an outside address: redirect to it directly
		if(isWebAddress($link)) {
			@header("Location: $link");
			exit;
		}

		sendUploadedFile($path, $link);
	}

	// Sends the file that $link names from the upload folder $folder, and nothing from anywhere else:
	// the stored name must be a plain file name and the resolved path must stay inside the folder.
	// Anything that cannot be served that way is answered 404.
	function sendUploadedFile($folder, $link) {
		$file = uploadedFilePath($folder, $link);
		if($file === false) {
			header($_SERVER['SERVER_PROTOCOL'] . ' 404 Not Found');
			exit;
		}

		// pass through the file to the browser, under its name in UTF-8 (the stored name is of the
		// application's encoding; the quoted name is its ASCII stand-in for old browsers)
		$utf8 = (string) (class_exists('Charset') ? Charset::toUtf8(basename($file)) : basename($file));
		$name = preg_replace('/[^\x20-\x7e]|["\\\\%]/u', '_', $utf8);
		$mimeType = getMimeType($file);
		header("Content-Type: $mimeType");
		header('X-Content-Type-Options: nosniff');
		// pages and pictures that can carry script are downloaded, never shown by the browser as part of this site
		$disposition = servedAsDownload($file, $mimeType) ? 'attachment' : 'inline';
		header("Content-Disposition: {$disposition}; filename=\"{$name}\"; filename*=UTF-8''" . rawurlencode($utf8));
		readfile($file);
		exit;
	}

	function servedAsDownload($file, $mimeType) {
		$ext = strtolower(pathinfo($file, PATHINFO_EXTENSION));
		if(in_array($ext, ['html', 'htm', 'xhtml', 'shtml', 'svg', 'svgz', 'xml', 'xsl', 'xslt', 'xht', 'mht', 'mhtml'], true)) return true;
		return (bool) preg_match('/(html|xml|svg)/i', (string) $mimeType);
	}

	function uploadedFilePath($folder, $link) {
		// no upload folder: a web link field whose value is no web address
		if($folder === '' || strpos($folder, 'Lookup: ') === 0) return false;

		// a plain file name only: a name with a folder in it, or a hidden one (the folder's .htaccess), names no upload
		$name = (string) $link;
		if(!UploadedFile::plainName($name)) return false;

		$folder = rtrim($folder, '\\/');
		if(!preg_match('/^([a-z]:)?[\\\\\/]/i', $folder)) $folder = __DIR__ . '/' . $folder;
		$base = realpath($folder);
		$appRoot = realpath(__DIR__);
		if($base === false || !is_dir($base) || $appRoot === false) return false;

		// an upload folder that holds the application itself would open its scripts and configuration
		if(strpos($appRoot . DIRECTORY_SEPARATOR, rtrim($base, DIRECTORY_SEPARATOR) . DIRECTORY_SEPARATOR) === 0) return false;

		$file = realpath($base . DIRECTORY_SEPARATOR . $name);
		if($file === false || !is_file($file)) return false;
		if(strpos($file, rtrim($base, DIRECTORY_SEPARATOR) . DIRECTORY_SEPARATOR) !== 0) return false;

		return $file;
	}
