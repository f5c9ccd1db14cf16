<?php
	require(__DIR__ . '/incCommon.php');

	if(!csrf_token(true)) {
		while(ob_get_level()) ob_end_clean();
		header('HTTP/1.0 403 Access Denied');
		exit;
	}

	// the bookmarked queries of the administrator: a JSON text that the page's script builds and reads
	$queries = Request::val('queries', null);
	if(is_string($queries)) setUserData('storedQueries', $queries);

	header('Content-Type: text/plain; charset=UTF-8');
	header('X-Content-Type-Options: nosniff');
	$stored = getUserData('storedQueries');
	if(is_string($stored)) echo $stored;
