<?php
	// {{OPENING}}

	/*
	 * Why the statement $sql may not run on this page, or '' when it only reads: none of its words,
	 * outside strings, quoted names and comments, writes a file, reads one from the server's disk or
	 * moves a sequence (INTO OUTFILE, INTO DUMPFILE, INTO @variable, LOAD_FILE, NEXTVAL...). A comment
	 * that the server runs ("/*!", "/*M!") is refused whole, as is text that ends inside a string or a
	 * comment. $scanned receives the statement's words (strings and comments blanked, each quoted name
	 * as "\x01<n>\x01") and its quoted names, by n.
	 */
	$sqlRefusal = function($sql, &$scanned = null) {
		$words = '';
		$names = [];
		$n = strlen($sql);
		$unended = 'The statement ends inside a string, a quoted name or a comment.';
		for($i = 0; $i < $n; $i++) {
			$c = $sql[$i];
			if(Charset::pairAt($sql, $i)) {
				// a character of a name outside quotes, whose second byte may be a backquote
				$words .= '_';
				$i++;
			} elseif($c === "'" || $c === '"' || $c === '`') {
				$text = '';
				for($j = $i + 1; $j < $n; $j++) {
					// a character whose second byte is a backslash or a quote (Shift_JIS 0x835C) is read whole, as the server reads it
					if(Charset::pairAt($sql, $j) || ($c !== '`' && $sql[$j] === '\\')) { $text .= substr($sql, $j, 2); $j++; continue; }
					if($sql[$j] === $c) {
						if($j + 1 < $n && $sql[$j + 1] === $c) { $text .= $c; $j++; continue; }
						break;
					}
					$text .= $sql[$j];
				}
				if($j >= $n) return $unended;
				if($c === '`') $names[] = $text;
				$words .= $c === '`' ? " \x01" . (count($names) - 1) . "\x01 " : ' _ ';
				$i = $j;
			} elseif($c === '/' && substr($sql, $i + 1, 1) === '*') {
				if(preg_match('/^\/\*M?!/i', substr($sql, $i, 4)))
					return 'This page runs no comment that the server reads as code (/*! ... */ or /*M! ... */).';
				$end = strpos($sql, '*/', $i + 2);
				if($end === false) return $unended;
				$words .= ' ';
				$i = $end + 1;
			} elseif($c === '#' || ($c === '-' && preg_match('/^--(\s|$)/', substr($sql, $i, 3)))) {
				$end = strpos($sql, "\n", $i);
				if($end === false) break;
				$words .= ' ';
				$i = $end;
			} else {
				$words .= $c;
			}
		}
		$only = 'This page only reads: ';
		if(preg_match('/\binto\b/i', $words))
			return $only . 'a statement with INTO (a file on the server, a variable) is not run here.';
		$server = ['load_file' => 'LOAD_FILE reads a file of the server', 'nextval' => 'NEXTVAL moves a sequence',
			'setval' => 'SETVAL moves a sequence', 'lastval' => 'LASTVAL reads a sequence', 'outfile' => 'OUTFILE writes a file',
			'dumpfile' => 'DUMPFILE writes a file'];
		if(preg_match('/\b(' . implode('|', array_keys($server)) . ')\b/i', $words, $m))
			return $only . $server[strtolower($m[1])] . ', which is not run here.';
		if(preg_match('/\bnext\s+value\b/i', $words)) return $only . 'NEXT VALUE moves a sequence, which is not run here.';
		// a function may be called by its quoted name too
		foreach($names as $name)
			if(isset($server[strtolower(trim($name))])) return $only . $server[strtolower(trim($name))] . ', which is not run here.';
		$scanned = [$words, $names];
		return '';
	};

	/*
	 * Why the scanned statement may not run because it calls a stored routine or a loadable function,
	 * directly or through a view that it reads (and the views that view reads), or '' when it calls
	 * none: such a function runs with its definer's rights and may change the server (SET GLOBAL ...)
	 * however plainly the statement reads. What a name is, the server decides: every name of the
	 * statement that is followed by "(" is looked up among the routines that the server lists, and
	 * every name among its views, compared as the server compares such names (letter case and accents
	 * aside). A name may hold any letter (é, €, 漢), so the statement's names are its runs of ASCII
	 * letters, digits, "_", "$" and of any byte of a character beyond ASCII, and its quoted names.
	 * The statement is refused too where the server does not say which routines and views there are,
	 * or what a view that the statement names does.
	 */
	$sqlCallsRoutine = function($scanned) use ($sqlRefusal) {
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		$doubt = 'This page runs no stored function, and the database server did not say which functions and views there are: the statement is not run.';
		$shown = function($name) { return html_value($name); };
		// the names of $names (a list) that the server knows in $query ("... WHERE <column> IN (%s)"), as it spells them
		$known = function($query, $column, $names) use ($eo) {
			$found = [];
			foreach(array_chunk(array_values(array_unique($names)), 200) as $chunk) {
				$list = implode(', ', array_map(function($name) { return "'" . makeSafe($name, false) . "'"; }, $chunk));
				$res = sql(sprintf($query, "CONVERT({$column} USING utf8mb4) COLLATE utf8mb4_general_ci IN ({$list})"), $eo);
				if(!$res) return false;
				while($row = db_fetch_row($res)) $found[] = $row;
			}
			return $found;
		};

		$name = '(?:[A-Za-z0-9_$\x80-\xff]+|\x01[0-9]+\x01)';
		$queue = [[$scanned, '']];
		$seen = [];
		while($queue) {
			list(list($words, $names), $view) = array_shift($queue);
			$plain = function($token) use ($names) {
				return preg_match('/^\x01([0-9]+)\x01$/', $token, $m) ? trim($names[(int) $m[1]] ?? '') : $token;
			};
			$through = $view === '' ? '' : ' through the view ' . $shown($view);

			preg_match_all("/({$name})\\s*\\(/", $words, $calls);
			$called = array_filter(array_map($plain, $calls[1]), 'strlen');
			if($called) {
				$routines = $known('SELECT `ROUTINE_NAME` FROM `information_schema`.`ROUTINES` WHERE %s', '`ROUTINE_NAME`', $called);
				if($routines === false) return $doubt;
				if($routines) return 'This page runs no stored function: the statement calls ' . $shown($routines[0][0]) . "(){$through}.";
				// loadable functions, where the account may see them
				$loadable = $known('SELECT `name` FROM `mysql`.`func` WHERE %s', '`name`', $called);
				if($loadable) return 'This page runs no loadable function: the statement calls ' . $shown($loadable[0][0]) . "(){$through}.";
			}

			preg_match_all("/{$name}/", $words, $read);
			$read = array_filter(array_map($plain, $read[0]), 'strlen');
			if(!$read) continue;
			$views = $known('SELECT `TABLE_SCHEMA`, `TABLE_NAME`, `VIEW_DEFINITION` FROM `information_schema`.`VIEWS` WHERE %s', '`TABLE_NAME`', $read);
			if($views === false) return $doubt;
			foreach($views as list($schema, $table, $definition)) {
				$key = strtolower("{$schema}.{$table}");
				if(isset($seen[$key])) continue;
				$seen[$key] = true;
				$inner = null;
				if(trim((string) $definition) === '' || $sqlRefusal((string) $definition, $inner) !== '')
					return 'This page reads no view whose definition the database server does not show or that does more than read: the statement reads ' . $shown($table) . '.';
				$queue[] = [$inner, $table];
			}
		}
		return '';
	};

	// only statements that read: SELECT ... (with or without FROM: SELECT NOW() reads too), or SHOW ...
	// the page's script sends the statement in UTF-8, whatever the application's character set: it runs
	// in that character set, so that a text beyond ASCII in it meets the same text as stored. A
	// character that the set lacks would reach the server as another one: such a statement is not run
	$sql = Request::scriptText('sql', '');
	if($sql === null) {
		$why = implode(' ', Request::inputErrors());
		header('Content-type: application/json');
		echo json_utf8(['titles' => [], 'data' => [], 'error' => html_value($why !== '' ? $why : 'The statement was not sent as UTF-8 text: it is not run.')], JSON_PARTIAL_OUTPUT_ON_ERROR);
		exit;
	}
	$sql = trim($sql);
	if(!preg_match('/^\s*(SELECT\s+\S|SHOW\s+)/is', $sql)) {
		while(ob_get_level()) ob_end_clean();
		header('HTTP/1.0 404 Not Found');
		exit('Invalid query');
	}

	/*
	 * The statement in parts, read outside strings, quoted names and comments: [its head, its tail,
	 * whether the head ends with a limit of its own, whether the tail locks rows FOR UPDATE]. The tail is what must follow a LIMIT (PROCEDURE
	 * ..., FOR UPDATE ..., LOCK IN SHARE MODE ... of the outer statement), the head what comes before;
	 * comments and semicolons at the end go, so that a limit added between the two counts.
	 */
	$statementParts = function($sql) {
		$code = '';  // the statement with each string or quoted name as "_" and each comment as a blank
		$ends = [];  // for each character of $code, the length of $sql up to its end
		$n = strlen($sql);
		for($i = 0; $i < $n; $i++) {
			$c = $sql[$i];
			if(Charset::pairAt($sql, $i)) {
				$i++;
				$code .= '_';
			} elseif($c === "'" || $c === '"' || $c === '`') {
				for($j = $i + 1; $j < $n; $j++) {
					if(Charset::pairAt($sql, $j) || ($c !== '`' && $sql[$j] === '\\')) { $j++; continue; }
					if($sql[$j] === $c) {
						if($j + 1 < $n && $sql[$j + 1] === $c) { $j++; continue; }
						break;
					}
				}
				$i = min($j, $n - 1);
				$code .= '_';
			} elseif($c === '/' && substr($sql, $i + 1, 1) === '*') {
				$end = strpos($sql, '*/', $i + 2);
				$i = $end === false ? $n - 1 : $end + 1;
				$code .= ' ';
			} elseif($c === '#' || ($c === '-' && preg_match('/^--(\s|$)/', substr($sql, $i, 3)))) {
				$end = strpos($sql, "\n", $i);
				$i = $end === false ? $n - 1 : $end;
				$code .= ' ';
			} else {
				$code .= $c;
			}
			$ends[] = $i + 1;
		}
		$sqlLength = function($codeLength) use ($ends) { return $codeLength ? $ends[$codeLength - 1] : 0; };
		$kept = rtrim($code, " \t\r\n;");

		// the first clause, outside parentheses, that a LIMIT must come before
		$tailAt = strlen($kept);
		preg_match_all('/\b(procedure\s+[^\s(]+\s*\(|for\s+update\b|lock\s+in\s+share\s+mode\b)/i', $kept, $clauses, PREG_OFFSET_CAPTURE);
		foreach($clauses[0] as list(, $at)) {
			$before = substr($kept, 0, $at);
			if(substr_count($before, '(') === substr_count($before, ')')) { $tailAt = $at; break; }
		}
		$head = rtrim(substr($kept, 0, $tailAt));
		$limited = (bool) preg_match('/\b(limit\s+\d+(\s*(,|\boffset\b)\s*\d+)?(\s+rows\s+examined\s+\d+)?|fetch\s+(first|next)\s+(\d+\s+)?rows?\s+(only|with\s+ties))$/i', $head);
		$headLength = $sqlLength(strlen($head));
		$locking = (bool) preg_match('/\bfor\s+update\b/i', substr($kept, $tailAt));
		return [substr($sql, 0, $headLength), substr($sql, $headLength, $sqlLength(strlen($kept)) - $headLength), $limited, $locking];
	};

	// what the statement does is read from it as it was sent: a comment at its end that the server
	// would run refuses it, though the comment goes before a limit is added
	$refused = $sqlRefusal($sql);

	// the page shows 1000 rows at most: a SELECT without a limit of its own gets one, and of any
	// statement no more rows than that are read
	$maxRows = 1000;
	list($head, $tail, $limited, $locking) = $statementParts($sql);
	$sql = $head . (!$limited && preg_match('/^select/i', $head) ? " LIMIT {$maxRows}" : '') . $tail;

	$resp = ['titles' => [], 'data' => [], 'error' => ''];
	$eo = ['silentErrors' => true];
	// in a transaction that may not write, calling no stored function, and for ten seconds at most
	// (MariaDB's limit of a statement, or MySQL's of a SELECT): nothing run here holds the server long
	$scanned = null;
	if($refused === '') $refused = $sqlRefusal($sql, $scanned);
	if($refused === '') $refused = $sqlCallsRoutine($scanned);
	else $refused = html_value($refused);
	$seconds = 10;
	$quiet = ['silentErrors' => true, 'noErrorQueryLog' => true];
	$timed = $refused === '' && (sql("SET SESSION max_statement_time = {$seconds}", $quiet) || sql('SET SESSION max_execution_time = ' . ($seconds * 1000), $quiet));
	if($refused === '' && !$timed) $refused = 'The database server cannot limit how long a statement runs: the statement is not run.';
	// a FOR UPDATE is refused in a transaction that may not write; it writes nothing either, since the
	// statement calls no function and writes into nothing
	$inTransaction = $refused === '' && sql($locking ? 'START TRANSACTION' : 'START TRANSACTION READ ONLY', $eo);
	// the rows are read one by one from the server, so that no more of them than are shown take memory
	$ro = $eo + ['unbuffered' => true];
	$res = $inTransaction ? sql($sql, $ro) : false;

	if($refused !== '') {
		$resp['error'] = $refused;
	} elseif($res === false) {
		$resp['error'] = $ro['error'] ?? $eo['error'] ?? null;
	} elseif($res !== true) {
		// what the rows may take of the memory that is left, escaped, with room for the answer's text
		$memoryLimit = toBytes(ini_get('memory_limit'));
		$budget = $memoryLimit > 0 ? max(1 << 20, intdiv($memoryLimit - memory_get_usage(), 4)) : 64 << 20;
		$used = 0;
		$ended = true;
		while($row = db_fetch_assoc($res)) {
			if(!count($resp['titles'])) $resp['titles'] = array_keys($row);
			// NULL stays null, so that the page shows it unlike an empty text; a value is escaped in
			// the application's character set, so that its characters arrive as they are stored
			$values = array_map(function($value) { return $value === null ? null : html_value($value); }, array_values($row));
			foreach($values as $value) $used += strlen((string) $value) + 16;
			if($used > $budget) {
				$resp = ['titles' => [], 'data' => [], 'error' => html_value("The result is too large for this page: its first " .
					count($resp['data']) . ' rows already take more memory than the page may use. Read fewer rows or shorter values (LIMIT, LEFT(...)).')];
				$ended = false;
				break;
			}
			$resp['data'][] = $values;
			if(count($resp['data']) >= $maxRows) { $ended = false; break; }
		}
		// a statement stopped while its rows came (by the time limit) says so
		if($ended && db_errno()) $resp = ['titles' => [], 'data' => [], 'error' => html_value(db_error())];
		db_free_result($res);
	}

	if($inTransaction) sql('ROLLBACK', $eo);
	if($timed) sql('SET SESSION max_statement_time = DEFAULT', $quiet) || sql('SET SESSION max_execution_time = DEFAULT', $quiet);

	header('Content-type: application/json');
	echo json_utf8($resp, JSON_PARTIAL_OUTPUT_ON_ERROR);
