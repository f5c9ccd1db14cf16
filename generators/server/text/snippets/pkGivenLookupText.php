<?php
	#########################################################
	function pkGivenLookupText($val, $tn, $lookupField, $falseIfNotFound = false) {
		// the key found for a caption, or null where none is: what a caller gets for no key is its own choice
		static $cache = [];
		if(!isset($cache[$tn][$lookupField]) || !array_key_exists($val, $cache[$tn][$lookupField]))
			$cache[$tn][$lookupField][$val] = pkOfLookupText($val, $tn, $lookupField);

		$found = $cache[$tn][$lookupField][$val];
		if($found !== null) return $found;
		return $falseIfNotFound ? false : $val;
	}

	// the key of the first row of the lookup's query whose caption is $val; false where the query is
	// missing or does not run, null where no row has that caption
	function pkOfLookupText($val, $tn, $lookupField) {
		if(!$lookupQuery = lookupQuery($tn, $lookupField)) return false;

		$error = null;
		$found = sqlValue("SELECT `q`.`lookup_key` FROM " . lookup_rows_from($lookupQuery) . " WHERE `q`.`lookup_caption`='" . makeSafe($val) . "' LIMIT 1", $error);
		if($error !== null) return false;
		return ($found === false || $found === null) ? null : $found;
	}

	/*
		A lookup's query (its first column the parent record's key, its second the caption, any further
		ones its own) as a derived table `q` with the columns `lookup_key`, `lookup_caption` and
		`lookup_column_3` on, to select, filter, order and page from:
		"SELECT ... FROM " . lookup_rows_from($query) . " WHERE `q`.`lookup_caption` LIKE ...".
		The query is kept whole, whatever its line breaks, joins, WHERE, ORDER BY, LIMIT or comments;
		its columns are named by their place, so that the query may name them as it likes. The order
		the query gives is kept by ordering by lookup_query_order().
	*/
	function lookup_rows_from($query) {
		// a closing semicolon ends the statement: inside the derived table it has no place
		$query = lookup_query_statement($query);
		$columns = ['NULL AS `lookup_key`', 'NULL AS `lookup_caption`'];
		for($i = 3; $i <= count(lookup_query_columns($query)); $i++) $columns[] = "NULL AS `lookup_column_{$i}`";
		// the line breaks end a comment that closes the query before the parenthesis
		return '(SELECT ' . implode(', ', $columns) . " FROM DUAL WHERE FALSE UNION ALL (\n{$query}\n)) AS `q`";
	}

	/*
		$query up to the end of its last statement text: the blanks, semicolons and comments (--, #
		and C-style) that close it, such as "ORDER BY 2; -- by name", left out, whatever order they
		come in. Strings and quoted names are read whole, so that a semicolon or comment sign inside
		one stays; a comment inside the query stays too.
	*/
	function lookup_query_statement($query) {
		$query = (string) $query;
		$n = strlen($query);
		$end = 0;   // just after the last character that belongs to the statement
		for($i = 0; $i < $n; $i++) {
			$c = $query[$i];
			// a character of a name whose second byte is a backquote (Shift_JIS 0x8360) is read whole
			if(Charset::pairAt($query, $i)) { $end = ++$i + 1; continue; }
			if($c === "'" || $c === '"' || $c === '`') {
				$close = $i + 1;
				while($close < $n && $query[$close] !== $c) $close += (Charset::pairAt($query, $close) || ($query[$close] === '\\' && $c !== '`')) ? 2 : 1;
				$i = min($close, $n - 1);
				$end = $i + 1;
				continue;
			}
			$comment = null;
			if($c === '#' || ($c === '-' && preg_match('/\G--(\s|$)/', $query, $m, 0, $i))) $comment = "\n";
			elseif($c === '/' && ($query[$i + 1] ?? '') === '*' && ($query[$i + 2] ?? '') !== '!') $comment = '*/';
			if($comment !== null) {
				$close = strpos($query, $comment, $i + 2);
				$i = $close === false ? $n - 1 : $close + strlen($comment) - 1;
				continue;
			}
			if($c !== ';' && !ctype_space($c)) $end = $i + 1;
		}
		return substr($query, 0, $end);
	}

	/* the names of the columns that $query answers, as the server reads it (prepared, not run); [] where it cannot */
	function lookup_query_columns($query) {
		static $known = [];
		$query = lookup_query_statement($query);
		if(isset($known[$query])) return $known[$query];
		$names = [];
		try {
			$statement = db_link() ? @mysqli_prepare(db_link(), $query) : false;
			if($statement) {
				$meta = mysqli_stmt_result_metadata($statement);
				if($meta) {
					foreach(mysqli_fetch_fields($meta) as $column) $names[] = $column->name;
					mysqli_free_result($meta);
				}
				mysqli_stmt_close($statement);
			}
		} catch(Throwable $e) {
			$names = [];
		}
		return $known[$query] = $names;
	}

	/*
		The order that $query gives its rows, as an ORDER BY list on the columns of lookup_rows_from()'s
		`q`: its own ORDER BY at its end, each item a column's place or name, with ASC or DESC. '' when
		it has none, or one of other expressions.
	*/
	function lookup_query_order($query) {
		$query = lookup_query_statement($query);

		// the query's text at its top level: strings, quoted names, comments and what stands in
		// parentheses turned to blanks, each character where it was
		$top = '';
		$code = $query;   // the query with its comments turned to blanks
		$n = strlen($query);
		$depth = 0;
		for($i = 0; $i < $n; $i++) {
			$c = $query[$i];
			if(Charset::pairAt($query, $i)) { $top .= $depth > 0 ? '  ' : substr($query, $i++, 2); continue; }
			if($c === "'" || $c === '"' || $c === '`') {
				$end = $i + 1;
				while($end < $n && $query[$end] !== $c) $end += (Charset::pairAt($query, $end) || ($query[$end] === '\\' && $c !== '`')) ? 2 : 1;
				$top .= str_repeat(' ', min($end, $n - 1) - $i + 1);
				$i = $end;
				continue;
			}
			$comment = null;
			if($c === '#' || ($c === '-' && substr($query, $i, 3) === '-- ')) $comment = "\n";
			elseif($c === '/' && ($query[$i + 1] ?? '') === '*') $comment = '*/';
			if($comment !== null) {
				$end = strpos($query, $comment, $i + 1);
				$end = $end === false ? $n - 1 : $end + strlen($comment) - 1;
				$top .= str_repeat(' ', $end - $i + 1);
				$code = substr_replace($code, str_repeat(' ', $end - $i + 1), $i, $end - $i + 1);
				$i = $end;
				continue;
			}
			if($c === '(') $depth++;
			$top .= $depth > 0 ? ' ' : $c;
			if($c === ')' && $depth > 0) $depth--;
		}
		$top = substr($top, 0, $n);

		if(!preg_match_all('/\border\s+by\b/i', $top, $m, PREG_OFFSET_CAPTURE)) return '';
		$start = end($m[0])[1] + strlen(end($m[0])[0]);
		$list = substr($top, $start);
		if(preg_match('/\blimit\b/i', $list, $limit, PREG_OFFSET_CAPTURE)) $list = substr($list, 0, $limit[0][1]);
		if(preg_match('/\b(union|into|procedure|for|lock|from|where|group|having|window)\b/i', $list)) return '';

		$columns = array_map('strtolower', lookup_query_columns($query));
		$count = max(2, count($columns));
		$name = function($place) { return $place == 1 ? '`q`.`lookup_key`' : ($place == 2 ? '`q`.`lookup_caption`' : "`q`.`lookup_column_{$place}`"); };
		$order = [];
		$at = $start;
		foreach(explode(',', $list) as $piece) {
			$item = trim(substr($code, $at, strlen($piece)));
			$at += strlen($piece) + 1;
			if(!preg_match('/^(?:(\d+)|(?:`?[A-Za-z0-9_$]+`?\.)?`?([^`.\s]+)`?)(?:\s+(asc|desc))?$/i', $item, $part)) return '';
			if(($part[1] ?? '') !== '') {
				$place = (int) $part[1];
			} else {
				$places = array_keys($columns, strtolower($part[2]), true);
				if(count($places) !== 1) return '';
				$place = $places[0] + 1;
			}
			if($place < 1 || $place > $count) return '';
			$order[] = $name($place) . (isset($part[3]) && strtolower($part[3]) === 'desc' ? ' DESC' : '');
		}
		return implode(', ', $order);
	}
