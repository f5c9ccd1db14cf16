<?php
	function logSlowQuery($statement, $duration) {
		writeQueryLog($statement, '`duration`=' . floatval($duration));
	}

	// Adds a row to the query log: the statement, `$detail` (the SQL of its duration or its error
	// column), the signed-in member and the address asked for.
	function writeQueryLog($statement, $detail) {
		if(!createQueryLogTable()) return;

		$o = [
			'silentErrors' => true,
			'noSlowQueryLog' => true,
			'noErrorQueryLog' => true,
		];
		$statement = makeSafe(trim(preg_replace('/^\s+/m', ' ', $statement)));
		$memberID = makeSafe(getLoggedMemberID());
		$uri = $_SERVER['REQUEST_URI'] ?? '';
		// for 'admin/ajax-sql.php' strip sql and csrf_token params from uri
		if(strpos($uri, 'admin/ajax-sql.php') !== false) $uri = stripParams($uri, ['sql', 'csrf_token']);
		// no secret of the request is kept either: a form's token, the key of a password reset link
		$secrets = ['csrf_token'];
		if(strpos($uri, 'membership_passwordReset.php') !== false) $secrets[] = 'key';
		parse_str((string) parse_url($uri, PHP_URL_QUERY), $params);
		if(array_intersect($secrets, array_keys($params))) $uri = stripParams($uri, $secrets);
		$uri = makeSafe($uri);

		sql("INSERT INTO `dravona_query_log` SET
			`statement`='$statement',
			$detail,
			`memberID`='$memberID',
			`uri`='$uri'
		", $o);
	}
