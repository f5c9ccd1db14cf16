<?php

	// The application's database functions, over PHP's mysqli.


	// no direct access to this file
	if(basename($_SERVER['SCRIPT_FILENAME'] ?? $_SERVER['SCRIPT_NAME'] ?? '') == basename(__FILE__)) {
		@header('Location: index.php');
		exit;
	}

	function db_link($link = NULL) {
		static $db_link;

		if($link) $db_link = $link;
		elseif($link === false) $db_link = NULL;

		return $db_link;
	}

	function db_close($link = NULL) {
		db_link(false);

		return mysqli_close($link);
	}

	function db_select_db($dbname, $link = NULL) {
		if(!$link) $link = db_link();

		return mysqli_select_db($link, $dbname);
	}

	function db_fetch_array($res) {
		if(!$res) return false;

		return @mysqli_fetch_array($res, MYSQLI_BOTH);
	}

	function db_fetch_assoc($res) {
		if(!$res) return false;

		return @mysqli_fetch_assoc($res);
	}

	function db_fetch_row($res) {
		if(!$res) return false;

		return @mysqli_fetch_row($res);
	}

	function db_num_fields($res) {
		return @mysqli_num_fields($res);
	}

	function db_num_rows($res) {
		return @mysqli_num_rows($res);
	}

	function db_affected_rows($link = NULL) {
		if(!$link) $link = db_link();
		if(!$link) return false;

		return mysqli_affected_rows($link);
	}

	// the rows that the condition of the last UPDATE found, whether it changed them or not (the
	// affected rows are only those it changed); null when the server does not say. The server says
	// it in its own language ("Rows matched: 1  Changed: 0  Warnings: 0"), the found rows first.
	function db_matched_rows($link = NULL) {
		if(!$link) $link = db_link();
		if(!$link) return null;

		$info = mysqli_info($link);
		return (is_string($info) && preg_match('/\d+/', $info, $m)) ? intval($m[0]) : null;
	}

	// with $unbuffered, the rows stay with the server until they are fetched, one by one; no other
	// statement may run on the link until they all are, or the result is freed
	function db_query($query, $link = NULL, $unbuffered = false) {
		if(!$link) $link = db_link();
		if(!$link) return false;

		return @mysqli_query($link, $query, $unbuffered ? MYSQLI_USE_RESULT : MYSQLI_STORE_RESULT);
	}

	// frees a result; of an unbuffered one, the rows not fetched are read and dropped
	function db_free_result($res) {
		if($res instanceof mysqli_result) mysqli_free_result($res);
	}

	/*
	 A change of a table's structure, run so that the database refuses it rather than cut,
	 convert or blank a stored value that the new column cannot hold: strict mode for this statement
	 only, whatever the server's own mode, which the session gets back afterwards. Returns whether
	 it worked; $error receives what the server said of a failure.
	*/
	function db_alter_keeping_values($statement, &$error = null, $link = NULL) {
		$error = '';
		if(!$link) $link = db_link();
		if(!$link) {
			$error = 'No database connection.';
			return false;
		}

		$res = @mysqli_query($link, 'SELECT @@SESSION.sql_mode');
		$mode = $res ? @mysqli_fetch_row($res) : false;
		$mode = is_array($mode) ? (string) $mode[0] : null;
		$strict = implode(',', array_filter(['STRICT_ALL_TABLES', $mode], 'strlen'));
		if($mode === null || !@mysqli_query($link, "SET SESSION sql_mode = '" . mysqli_real_escape_string($link, $strict) . "'")) {
			// without strict mode the change could cut values short without a word: it is not made
			$error = 'The database session could not be switched to strict mode: ' . mysqli_error($link);
			return false;
		}

		$ok = db_column_change_keeps_values($statement, $error, $link);
		if($ok) {
			$ok = (bool) @mysqli_query($link, $statement);
			if(!$ok) $error = (string) mysqli_error($link);
		}
		@mysqli_query($link, "SET SESSION sql_mode = '" . mysqli_real_escape_string($link, $mode) . "'");
		return $ok;
	}

	/*
	 Whether a change of one column's definition (ALTER TABLE `t` CHANGE `c` `d` ... or MODIFY `c` ...)
	 leaves every stored value as it is; any other statement passes. Strict mode refuses a value that
	 the new column cannot hold, but not one that it holds converted: a number rounded to fewer
	 decimals, a date-time cut to its date. So the column's values go through the new definition
	 and back in a temporary copy first, and a value that comes back different stops the change;
	 $error then says which, and how many. Runs in the caller's (strict) session; a check that
	 cannot be made leaves the change to strict mode alone.
	*/
	function db_column_change_keeps_values($statement, &$error, $link) {
		$name = '`(?:[^`]|``)+`';
		if(!preg_match("/^\\s*ALTER\\s+TABLE\\s+($name)\\s+(?:CHANGE(?:\\s+COLUMN)?\\s+($name)\\s+$name|MODIFY(?:\\s+COLUMN)?\\s+($name))\\s+(.+)$/is", $statement, $m)) return true;
		$table = $m[1];
		$column = $m[2] !== '' ? $m[2] : $m[3];
		// the keys and the counter belong to the table, not to the values
		$definition = preg_replace_callback("/'(?:[^'\\\\]|\\\\.|'')*'|\\b(?:PRIMARY\\s+KEY|UNIQUE(?:\\s+KEY)?|AUTO_INCREMENT)\\b/i",
			function($k) { return $k[0][0] == "'" ? $k[0] : ''; }, $m[4]);

		$copy = '`dravona_column_change_check`';
		$steps = [
			"DROP TEMPORARY TABLE IF EXISTS $copy",
			"CREATE TEMPORARY TABLE $copy AS SELECT $column AS `stored`, $column AS `changed`, $column AS `back` FROM $table",
			"ALTER TABLE $copy MODIFY `changed` $definition",
			// every column set, so that none takes the present time on its own
			"UPDATE $copy SET `back` = `changed`, `stored` = `stored`",
		];
		// a step that fails leaves the judgement to the change itself, made in strict mode, which
		// says in its own words why a value does not fit (or, say, why a key cannot be made)
		$ok = true;
		$done = 0;
		foreach($steps as $step) {
			if(!@mysqli_query($link, $step)) break;
			$done++;
		}
		if($done == count($steps)) {
			$differs = "FROM $copy WHERE NOT (`stored` <=> `back`)";
			$res = @mysqli_query($link, "SELECT `stored`, `changed` $differs LIMIT 1");
			$example = $res ? mysqli_fetch_row($res) : null;
			if($example) {
				$res = @mysqli_query($link, "SELECT COUNT(*) $differs");
				$count = $res ? (int) mysqli_fetch_row($res)[0] : 0;
				$shown = function($v) { return $v === null ? 'NULL' : "'$v'"; };
				$error = "Stored values of $column would change: " . $shown($example[0]) . ' would become ' . $shown($example[1]) .
					($count > 1 ? " ($count values in all)" : '') . '; the column was left as it is.';
				$ok = false;
			}
		}
		@mysqli_query($link, "DROP TEMPORARY TABLE IF EXISTS $copy");
		return $ok;
	}

	function db_insert_id($link = NULL) {
		if(!$link) $link = db_link();
		if(!$link) return false;

		return mysqli_insert_id($link);
	}

	function db_field_name($res, $field_offset) {
		$field = @mysqli_fetch_field_direct($res, $field_offset);
		return $field ? $field->name : false;
	}

	function db_field_type($res, $field_offset) {
		$field = @mysqli_fetch_field_direct($res, $field_offset);
		return $field ? $field->type : false;
	}

	function db_escape($str = NULL, $link = NULL) {
		if(!$link) $link = db_link();

		return mysqli_real_escape_string($link, $str);
	}

	/*
	 The time zone of a new connection: UTC, which every server knows, with or without its time zone
	 tables. The database keeps a TIMESTAMP as a moment in UTC and reads and writes it in the
	 connection's zone; the application converts between UTC and its own zone itself
	 (Request::timestamp(), Request::wallTimestamp()), so a TIMESTAMP reads back as typed at any date
	 and does not move when the server's zone tables are loaded later. The application writes its
	 other dates and times with PHP's date(), in its own zone.
	*/
	function db_time_zone() {
		return ['+00:00'];
	}

	// Sets the connection's time zone through $set (a function taking a zone that answers whether
	// the server took it); logs when the server takes none of them.
	function db_set_time_zone($set) {
		$zones = db_time_zone();
		foreach($zones as $zone) if($set($zone)) return true;
		error_log('the database server took neither the time zone ' . implode(' nor ', $zones) . ': its clock is not the application\'s');
		return false;
	}

	function db_connect($host = NULL, $username = NULL, $passwd = NULL, $dbname = NULL, $port = NULL, $socket = NULL, $ssl = [], $compression = false) {
		if($host === NULL) $host = ini_get('mysqli.default_host');
		if($username === NULL) $username = ini_get('mysqli.default_user');
		if($passwd === NULL) $passwd = ini_get('mysqli.default_pw');
		if($socket === NULL) $socket = ini_get('mysqli.default_socket');
		if($dbname === NULL) $dbname = '';

		// revert PHP 8.1 mysql error reporting behavior
		// see https://www.php.net/manual/en/mysqli-driver.report-mode.php
		@mysqli_report(MYSQLI_REPORT_OFF);

		$link = mysqli_init();
		if(!$link) return false;

		// a port that is no number would stop the request with a type error: report it as a
		// failed connection instead
		if($port === '' || $port === false) $port = NULL;
		if($port !== NULL && !is_numeric($port)) return false;
		if($port !== NULL) $port = (int) $port;

		$mysqlFlags = $compression ? MYSQLI_CLIENT_COMPRESS : 0;

		if(!empty($ssl)) {
			$noVerify = !empty($ssl['no_verify']);
			@mysqli_ssl_set(
				$link,
				$ssl['key'] ?? NULL,
				$ssl['cert'] ?? NULL,
				$noVerify ? NULL : ($ssl['ca'] ?? NULL),
				NULL,
				NULL
			);
			$mysqlFlags |= MYSQLI_CLIENT_SSL;
			if($noVerify) $mysqlFlags |= MYSQLI_CLIENT_SSL_DONT_VERIFY_SERVER_CERT;
		}

		if(!@mysqli_real_connect($link, $host, $username, $passwd, $dbname, $port, $socket, $mysqlFlags))
			return false;

		db_link($link);
{{SET_CHARSET}}
		// the application's SQL reads as MariaDB's own dialect whatever the server's sql_mode:
		// backslash escapes in strings (no NO_BACKSLASH_ESCAPES), "..." a string and not a name
		// (no ANSI_QUOTES), || an OR and CONCAT() the joining of texts (no PIPES_AS_CONCAT), and
		// none of the modes that bring those in (ANSI, ORACLE...). The rest of the mode is kept.
		$sqlModeDropped = ['NO_BACKSLASH_ESCAPES', 'ANSI_QUOTES', 'PIPES_AS_CONCAT', 'ANSI', 'ORACLE', 'MSSQL', 'DB2', 'POSTGRESQL', 'MAXDB'];
		$sqlMode = "CONCAT(',', @@SESSION.sql_mode, ',')";
		foreach($sqlModeDropped as $mode) $sqlMode = "REPLACE({$sqlMode}, ',{$mode},', ',')";
		@mysqli_query($link, "SET SESSION sql_mode = TRIM(BOTH ',' FROM {$sqlMode})");
		// the connection's clock in the application's time zone (see db_time_zone())
		db_set_time_zone(function($zone) use($link) {
			return (bool) @mysqli_query($link, "SET time_zone = '" . mysqli_real_escape_string($link, $zone) . "'");
		});

		return $link;
	}

	function db_errno($link = NULL, $mysqli_connect = false) {
		if($mysqli_connect) return mysqli_connect_errno();

		if(!$link) $link = db_link();
		if(!$link) return false;

		return mysqli_errno($link);
	}

	function db_error($link = NULL, $mysqli_connect = false) {
		if($mysqli_connect) return mysqli_connect_error();

		if(!$link) $link = db_link();
		if(!$link) return false;

		return mysqli_error($link);
	}

	/*
	 Whether the connected server is MariaDB, of version $since or later where it is given (a MariaDB
	 server may name itself "5.5.5-10.11.6-MariaDB" to older clients).
	*/
	function db_is_mariadb($since = '0', $link = NULL) {
		if(!$link) $link = db_link();
		$server = ($link ? (string) @mysqli_get_server_info($link) : '');
		if(stripos($server, 'mariadb') === false) return false;
		return (preg_match('/^(?:5\.5\.5-)?(\d+)\.(\d+)\.(\d+)/', $server, $v) && version_compare("{$v[1]}.{$v[2]}.{$v[3]}", $since, '>='));
	}
