<?php
	// {{OPENING}}

	/*
	 * True when the statement $sql only reads: none of its words, outside strings, quoted names and
	 * comments, writes a file, reads one from the server's disk or moves a sequence (INTO OUTFILE,
	 * INTO DUMPFILE, INTO @variable, LOAD_FILE, NEXTVAL...). A comment that the server runs
	 * ("/*!", "/*M!") is refused whole, as is text that ends inside a string or a comment.
	 * $scanned receives the statement's words (strings and comments blanked, each quoted name as
	 * "\x01<n>\x01") and its quoted names, by n.
	 */
	$sqlOnlyReads = function($sql, &$scanned = null) {
		$words = '';
		$names = [];
		$n = strlen($sql);
		for($i = 0; $i < $n; $i++) {
			$c = $sql[$i];
			if($c === "'" || $c === '"' || $c === '`') {
				$text = '';
				for($j = $i + 1; $j < $n; $j++) {
					if($c !== '`' && $sql[$j] === '\\') { $text .= substr($sql, $j, 2); $j++; continue; }
					if($sql[$j] === $c) {
						if($j + 1 < $n && $sql[$j + 1] === $c) { $text .= $c; $j++; continue; }
						break;
					}
					$text .= $sql[$j];
				}
				if($j >= $n) return false;
				if($c === '`') $names[] = strtolower($text);
				$words .= $c === '`' ? " \x01" . (count($names) - 1) . "\x01 " : ' _ ';
				$i = $j;
			} elseif($c === '/' && substr($sql, $i + 1, 1) === '*') {
				if(preg_match('/^\/\*M?!/i', substr($sql, $i, 4))) return false;
				$end = strpos($sql, '*/', $i + 2);
				if($end === false) return false;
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
		$writing = ['into', 'outfile', 'dumpfile', 'load_file', 'nextval', 'setval', 'lastval'];
		if(preg_match('/\b(' . implode('|', $writing) . ')\b|\bnext\s+value\b/i', $words)) return false;
		// a function may be called by its quoted name too
		foreach($names as $name) if(in_array(trim($name), ['load_file', 'nextval', 'setval', 'lastval'], true)) return false;
		$scanned = [$words, $names];
		return true;
	};

	/*
	 * True when the scanned statement calls a stored or loadable function of any database, directly
	 * or through a view that it reads (and the views that view reads): such a function runs with its
	 * definer's rights and may change the server (SET GLOBAL ...) however plainly the statement reads.
	 * True also where the server does not say which functions and views there are, or what a view
	 * that the statement names does.
	 */
	$sqlCallsFunction = function($scanned) use ($sqlOnlyReads) {
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		$functions = [];
		$res = sql("SELECT LOWER(`ROUTINE_NAME`) FROM `information_schema`.`ROUTINES` WHERE `ROUTINE_TYPE`='FUNCTION'", $eo);
		if(!$res) return true;
		while($row = db_fetch_row($res)) $functions[$row[0]] = true;
		// loadable functions, where the account may see them
		$res = sql('SELECT LOWER(`name`) FROM `mysql`.`func`', $eo);
		while($res && ($row = db_fetch_row($res))) $functions[$row[0]] = true;
		$views = [];
		$res = sql('SELECT LOWER(`TABLE_NAME`), `VIEW_DEFINITION` FROM `information_schema`.`VIEWS`', $eo);
		if(!$res) return true;
		while($row = db_fetch_row($res)) $views[$row[0]][] = (string) $row[1];

		$name = '(?:[A-Za-z0-9_$]+|\x01[0-9]+\x01)';
		$queue = [$scanned];
		$seen = [];
		while($queue) {
			list($words, $names) = array_shift($queue);
			$plain = function($token) use ($names) {
				return preg_match('/^\x01([0-9]+)\x01$/', $token, $m) ? trim($names[(int) $m[1]] ?? '') : strtolower($token);
			};
			preg_match_all("/({$name})\\s*\\(/", $words, $calls);
			foreach($calls[1] as $token) if(isset($functions[$plain($token)])) return true;
			preg_match_all("/{$name}/", $words, $read);
			foreach($read[0] as $token) {
				$view = $plain($token);
				if(!isset($views[$view]) || isset($seen[$view])) continue;
				$seen[$view] = true;
				foreach($views[$view] as $definition) {
					$inner = null;
					if(trim($definition) === '' || !$sqlOnlyReads($definition, $inner)) return true;
					$queue[] = $inner;
				}
			}
		}
		return false;
	};

	// only statements that read: SELECT ... FROM ..., or SHOW ...
	$sql = Request::val('sql');
	$sql = is_string($sql) ? trim($sql) : '';
	if(!preg_match('/^\s*(SELECT\s+.*?\s+FROM\s+\S+|SHOW\s+)/is', $sql) || !$sqlOnlyReads($sql)) {
		while(ob_get_level()) ob_end_clean();
		header('HTTP/1.0 404 Not Found');
		exit('Invalid query');
	}

	/*
	 * The statement without what follows its last word: comments and semicolons at its end go, so
	 * that a limit added after it counts. Also tells whether the statement ends with a LIMIT of its
	 * own, read outside strings, quoted names and comments.
	 */
	$statementEnd = function($sql) {
		$code = '';  // the statement with each string or quoted name as "_" and each comment as a blank
		$ends = [];  // for each character of $code, the length of $sql up to its end
		$n = strlen($sql);
		for($i = 0; $i < $n; $i++) {
			$c = $sql[$i];
			if($c === "'" || $c === '"' || $c === '`') {
				for($j = $i + 1; $j < $n; $j++) {
					if($c !== '`' && $sql[$j] === '\\') { $j++; continue; }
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
		$kept = rtrim($code, " \t\r\n;");
		$length = strlen($kept) ? $ends[strlen($kept) - 1] : 0;
		return [substr($sql, 0, $length), (bool) preg_match('/\blimit\s+\d+(\s*(,|\boffset\b)\s*\d+)?$/i', $kept)];
	};

	// a SELECT without a limit of its own returns at most 1000 rows
	list($sql, $limited) = $statementEnd($sql);
	if(!$limited && preg_match('/^select/i', $sql))
		$sql .= ' LIMIT 1000';

	$resp = ['titles' => [], 'data' => [], 'error' => ''];
	$eo = ['silentErrors' => true];
	// in a transaction that may not write, calling no stored function, and for ten seconds at most
	// (MariaDB's limit of a statement, or MySQL's of a SELECT): nothing run here holds the server long
	$refused = '';
	$scanned = null;
	$sqlOnlyReads($sql, $scanned);
	if($sqlCallsFunction($scanned)) $refused = 'This page runs no stored function: the statement calls one, or reads a view that does.';
	$seconds = 10;
	$quiet = ['silentErrors' => true, 'noErrorQueryLog' => true];
	$limited = !$refused && (sql("SET SESSION max_statement_time = {$seconds}", $quiet) || sql('SET SESSION max_execution_time = ' . ($seconds * 1000), $quiet));
	if(!$refused && !$limited) $refused = 'The database server cannot limit how long a statement runs: the statement is not run.';
	$readOnly = !$refused && sql('START TRANSACTION READ ONLY', $eo);
	$res = $readOnly ? sql($sql, $eo) : false;

	if($refused !== '') {
		$resp['error'] = $refused;
	} elseif($res === false) {
		$resp['error'] = $eo['error'] ?? null;
	} elseif($res !== true) {
		while($row = db_fetch_assoc($res)) {
			if(!count($resp['titles'])) $resp['titles'] = array_keys($row);
			// NULL stays null, so that the page shows it unlike an empty text
			$resp['data'][] = array_map(function($value) { return $value === null ? null : htmlspecialchars((string) $value); }, array_values($row));
		}
	}

	if($readOnly) sql('ROLLBACK', $eo);
	if($limited) sql('SET SESSION max_statement_time = DEFAULT', $quiet) || sql('SET SESSION max_execution_time = DEFAULT', $quiet);

	header('Content-type: application/json');
	echo json_utf8($resp, JSON_PARTIAL_OUTPUT_ON_ERROR);
