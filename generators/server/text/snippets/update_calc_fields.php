<?php
	#########################################################
	function update_calc_fields($table, $id, $formulas, $mi = false) {
		if($mi === false) $mi = getMemberInfo();
		$pk = getPKFieldName($table);
		$safe_id = makeSafe($id);
		$eo = ['silentErrors' => true];
		$caluclations_made = [];
		$values = [
			'ID' => $id,
			'USERNAME' => $mi['username'] ?? '',
			'GROUPID' => $mi['groupID'] ?? '',
			'GROUP' => $mi['group'] ?? '',
			'TABLENAME' => $table,
			'PKFIELD' => $pk,
		];

		foreach($formulas as $field => $query) {
			if(preg_match('/&#\d{2,5};/', $query)) $query = entitiesToUTF8($query);
			$query = calc_field_query($query, $values);
			// the calculation sees NOW(), CURDATE() and TIMESTAMPs on the application's clock, in its
			// zone's offset of now (the connection is in UTC otherwise); a TIMESTAMP it gives is
			// stored as the moment it names
			sql("SET time_zone = '" . date('P') . "'", $eo);
			$calc_value = sqlValue($query);
			sql("SET time_zone = '" . db_time_zone()[0] . "'", $eo);
			if($calc_value === false) continue;
			if($calc_value !== null && (timestamp_readings($table)[$field] ?? null) === true)
				$calc_value = Request::utcTimestamp($calc_value) ?? $calc_value;

			// update calculated field
			$safe_calc_value = makeSafe($calc_value);
			$update_query = "UPDATE `{$table}` SET `{$field}`='{$safe_calc_value}' " .
				"WHERE `{$pk}`='{$safe_id}'";
			$res = sql($update_query, $eo);
			if($res) $caluclations_made[] = [
				'table' => $table,
				'id' => $id,
				'field' => $field,
				'value' => $calc_value,
			];
		}

		return $caluclations_made;
	}

	#########################################################
	/**
	 * Puts the values of the variables (%ID%, %USERNAME%, ...) into a calculated field's query. A
	 * value never becomes SQL of its own: inside a quoted string of the query it is escaped for that
	 * string, inside backticks it is escaped as a name, and anywhere else it is written as a quoted
	 * string (the table and key names as backticked names).
	 */
	function calc_field_query($query, $values, $escape = 'makeSafe') {
		$names = ['TABLENAME' => true, 'PKFIELD' => true];
		$out = '';
		$quote = ''; // the quote character of the string or name the scan is in
		$len = strlen($query);
		for($i = 0; $i < $len; $i++) {
			$c = $query[$i];
			if($quote !== '') {
				if($c === '\\' && $quote !== '`' && $i + 1 < $len) { $out .= $c . $query[++$i]; continue; }
				if($c === $quote) {
					if($i + 1 < $len && $query[$i + 1] === $quote) { $out .= $c . $c; $i++; continue; }
					$quote = '';
					$out .= $c;
					continue;
				}
			} elseif($c === "'" || $c === '"' || $c === '`') {
				$quote = $c;
				$out .= $c;
				continue;
			}

			if($c === '%' && preg_match('/\\G%([A-Z]+)%/', $query, $m, 0, $i) && array_key_exists($m[1], $values)) {
				$value = (string) $values[$m[1]];
				$i += strlen($m[0]) - 1;
				if($quote === '`') $out .= str_replace('`', '``', $value);
				elseif($quote !== '') $out .= $escape($value);
				elseif(isset($names[$m[1]])) $out .= '`' . str_replace('`', '``', $value) . '`';
				else $out .= "'" . $escape($value) . "'";
				continue;
			}
			$out .= $c;
		}
		return $out;
	}
