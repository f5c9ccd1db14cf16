<?php
	if(!in_array(strtolower(trim((string) ini_get('display_errors'))), ['', '0', 'off', 'false', 'no'], true))
		error_reporting(E_ERROR | E_PARSE);
	$ssl = (
		(!empty($_SERVER['HTTPS']) && strtolower($_SERVER['HTTPS']) != 'off')
		// detect reverse proxy SSL
		|| (!empty($_SERVER['HTTP_X_FORWARDED_PROTO']) && strtolower($_SERVER['HTTP_X_FORWARDED_PROTO']) == 'https')
		|| (!empty($_SERVER['HTTP_X_FORWARDED_SSL']) && strtolower($_SERVER['HTTP_X_FORWARDED_SSL']) == 'on')
	);
	$http = ($ssl ? 'https://' : 'http://');

	// the host as the request named it; a server that passes it without the port (nginx's $host)
	// leaves the port it listens on to be added, unless that is the default one
	$host = (string) ($_SERVER['HTTP_HOST'] ?? $_SERVER['SERVER_NAME'] ?? '');
	$port = (string) ($_SERVER['SERVER_PORT'] ?? '');
	if(!preg_match('/:[0-9]*$/', preg_replace('/^\[[^\]]*\]/', '', $host)) && preg_match('/^[0-9]+$/', $port) && !in_array($port, ['80', '443'], true))
		$host .= ":{$port}";
	if(!preg_match('/^[a-z0-9.\-\[\]:]*$/i', $host)) $host = '';

	$uri   = rtrim(dirname($_SERVER['PHP_SELF'] ?? '/admin/index.php'), '/\\');

	header($host === '' ? 'Location: pageHome.php' : "Location: {$http}{$host}{$uri}/pageHome.php");
	exit;
