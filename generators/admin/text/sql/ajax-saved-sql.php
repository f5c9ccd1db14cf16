<?php
	// {{OPENING}}

	// the bookmarked queries of the administrator: a JSON text that the page's script builds and reads
	$queries = Request::val('queries', null);
	if(is_string($queries)) setUserData('storedQueries', $queries);

	header('Content-Type: text/plain; charset=UTF-8');
	header('X-Content-Type-Options: nosniff');
	$stored = getUserData('storedQueries');
	if(is_string($stored)) echo $stored;
