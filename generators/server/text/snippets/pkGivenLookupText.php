<?php
	#########################################################
	function pkGivenLookupText($val, $tn, $lookupField, $falseIfNotFound = false) {
		static $cache = [];
		if(isset($cache[$tn][$lookupField]) && array_key_exists($val, $cache[$tn][$lookupField]))
			return $cache[$tn][$lookupField][$val];

		if(!$lookupQuery = lookupQuery($tn, $lookupField)) {
			$cache[$tn][$lookupField][$val] = false;
			return false;
		}

		// the first row of the query whose caption is $val; a query that does not run gives false
		$error = null;
		$found = sqlValue("SELECT `q`.`lookup_key` FROM " . lookup_rows_from($lookupQuery) . " WHERE `q`.`lookup_caption`='" . makeSafe($val) . "' LIMIT 1", $error);
		if($error !== null) {
			$cache[$tn][$lookupField][$val] = false;
			return false;
		}

		if($found === false || $found === null) {
			$cache[$tn][$lookupField][$val] = ($falseIfNotFound ? false : $val);
			return $cache[$tn][$lookupField][$val];
		}

		$cache[$tn][$lookupField][$val] = $found;
		return $found;
	}

	/*
		A lookup's query (its first column the parent record's key, its second the caption) as a derived
		table `q` with the columns `lookup_key` and `lookup_caption`, to select, filter, order and page
		from: "SELECT ... FROM " . lookup_rows_from($query) . " WHERE `q`.`lookup_caption` LIKE ...".
		The query is kept whole, whatever its line breaks, joins, WHERE, ORDER BY, LIMIT or comments;
		its columns are named by their place, so that the query may name them as it likes.
	*/
	function lookup_rows_from($query) {
		// a closing semicolon ends the statement: inside the derived table it has no place
		$query = preg_replace('/[\s;]+$/', '', (string) $query);
		// the line breaks end a comment that closes the query before the parenthesis
		return "(SELECT NULL AS `lookup_key`, NULL AS `lookup_caption` FROM DUAL WHERE FALSE UNION ALL (\n{$query}\n)) AS `q`";
	}
