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

		$m = [];

		// quit if query can't be parsed
		if(!preg_match('/select\s+(.*?),\s+(.*?)\s+from\s+(.*)/i', $lookupQuery, $m)) {
			$cache[$tn][$lookupField][$val] = false;
			return false;
		}

		list($all, $pkField, $lookupFieldExpr, $from) = $m;
		$from = preg_replace('/\s+order\s+by.*$/i', '', $from);
		if(!$lookupFieldExpr || !$from) {
			$cache[$tn][$lookupField][$val] = false;
			return false;
		}

		// append WHERE if not already there
		if(!preg_match('/\s+where\s+/i', $from)) $from .= ' WHERE 1=1 AND';
		else $from .= ' AND';

		$safeVal = makeSafe($val);
		$found = sqlValue("SELECT {$pkField} FROM {$from} {$lookupFieldExpr}='{$safeVal}'");
		if($found === false || $found === null) {
			$cache[$tn][$lookupField][$val] = ($falseIfNotFound ? false : $val);
			return $cache[$tn][$lookupField][$val];
		}

		$cache[$tn][$lookupField][$val] = $found;
		return $found;
	}
