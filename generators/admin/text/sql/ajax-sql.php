<?php
	// {{OPENING}}

	/*
	 * True when the statement $sql only reads: none of its words, outside strings, quoted names and
	 * comments, writes a file, reads one from the server's disk or moves a sequence (INTO OUTFILE,
	 * INTO DUMPFILE, INTO @variable, LOAD_FILE, NEXTVAL...). A comment that the server runs
	 * ("/*!", "/*M!") is refused whole, as is text that ends inside a string or a comment.
	 */
	$sqlOnlyReads = function($sql) {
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
				$words .= ' _ ';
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
		return true;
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
	// in a transaction that may not write: a stored function that the statement calls cannot either
	$readOnly = sql('START TRANSACTION READ ONLY', $eo);
	$res = $readOnly ? sql($sql, $eo) : false;

	if($res === false) {
		$resp['error'] = $eo['error'] ?? null;
	} elseif($res !== true) {
		while($row = db_fetch_assoc($res)) {
			if(!count($resp['titles'])) $resp['titles'] = array_keys($row);
			// NULL stays null, so that the page shows it unlike an empty text
			$resp['data'][] = array_map(function($value) { return $value === null ? null : htmlspecialchars((string) $value); }, array_values($row));
		}
	}

	if($readOnly) sql('ROLLBACK', $eo);

	header('Content-type: application/json');
	echo json_encode($resp, JSON_PARTIAL_OUTPUT_ON_ERROR);
