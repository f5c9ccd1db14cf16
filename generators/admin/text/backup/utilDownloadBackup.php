<?php
	require(__DIR__ . '/incCommon.php');

	$protocol = $_SERVER['SERVER_PROTOCOL'] ?? 'HTTP/1.1';

	/* a refusal: the status line and an empty body, whatever the included files printed so far */
	$refuse = function($status) use ($protocol) {
		while(ob_get_level()) ob_end_clean();
		header("{$protocol} {$status}");
		exit;
	};

	if(!csrf_token(true)) $refuse('403 Forbidden');

	$md5_hash = Request::val('md5_hash');
	if(!is_string($md5_hash) || !preg_match('/^[a-f0-9]{17,32}$/iD', $md5_hash)) $refuse('400 Bad Request');

	// the backup lies behind a first line that stops PHP (see pageBackupRestore.php); the download is the dump alone
	$guard = "<?php __halt_compiler();\n";
	$file = __DIR__ . "/backups/{$md5_hash}.sql.php";
	if(!is_file($file)) $refuse('404 Not Found');

	$fp = @fopen($file, 'rb');
	if(!$fp) $refuse('404 Not Found');
	$first = (string) fread($fp, strlen($guard));
	if($first === $guard) $first = '';
	$size = filesize($file) - strlen($guard) + strlen($first);
	$download_name = 'backup_' . date('Y-m-d_H-i-s', filemtime($file)) . '.sql';

	header('Content-Description: File Transfer');
	header('Content-Type: application/octet-stream');
	header('Content-Disposition: attachment; filename="' . $download_name . '"');
	header('Content-Transfer-Encoding: binary');
	header('Expires: 0');
	header('Cache-Control: must-revalidate, post-check=0, pre-check=0');
	header('Pragma: public');
	header('Content-Length: ' . $size);

	// close the buffers that the admin area opened, so that the file streams out instead of piling up in memory
	while(ob_get_level()) ob_end_clean();
	flush();

	echo $first;
	fpassthru($fp);
	fclose($fp);
	exit;
