<?php
	#########################################################
	/*
	 * Recomputes the calculated fields $formulas (field => query) of the record $id of $table and
	 * stores their values: a query that finds no row gives the field no value (NULL), as one that
	 * gives NULL does. A value is stored as its column keeps it (column_stored_form(): a number
	 * rounded to the column's decimals). Answers the calculations made; a field whose query fails,
	 * or whose new value the rules of the record refuse (RecordRules::valueErrors(), as every
	 * writer of a record asks them: a text too long, a number beyond its limits; keyChangeRefusal():
	 * child records name the record by it), keeps its stored value and is put in $failures
	 * (field => the reason), so that a caller can say so.
	 */
	function update_calc_fields($table, $id, $formulas, $mi = false, &$failures = null) {
		if(!is_array($failures)) $failures = [];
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

		// the record as stored, which the rules of its values compare with
		$stored = count($formulas) ? stored_record($table, $id) : false;

		foreach($formulas as $field => $query) {
			if(preg_match('/&#\d{2,5};/', $query)) $query = entitiesToCharset($query);
			$query = calc_field_query($query, $values);
			// the calculation sees NOW(), CURDATE() and TIMESTAMPs on the application's clock, in its
			// zone's offset of now (the connection is in UTC otherwise); a TIMESTAMP it gives is
			// stored as the moment it names
			sql("SET time_zone = '" . date('P') . "'", $eo);
			$qo = ['silentErrors' => true];
			$res = sql($query, $qo);
			$row = ($res && $res !== true) ? db_fetch_row($res) : false;
			sql("SET time_zone = '" . db_time_zone()[0] . "'", $eo);
			if(!$res) {
				$failures[$field] = calc_failure_reason($qo['error'] ?? '');
				continue;
			}
			// no row found: the field holds no value; a value in the form its column stores it
			// (an average rounded to the column's decimals), the one that is judged, written and answered
			$calc_value = $row ? column_stored_form($table, $field, $row[0]) : null;
			if($calc_value !== null && (timestamp_readings($table)[$field] ?? null) === true)
				$calc_value = Request::utcTimestamp($calc_value) ?? $calc_value;

			// the rules of the record's values, as every writer of a record asks them (the record
			// page's update among them): a value that they refuse (a text longer than the column
			// holds, a number beyond its range) is not written, where a database without strict mode
			// would cut it short or clip it; a value that the record holds already stays, as it does
			// on the record page
			if($refusals = RecordRules::valueErrors($table, [$field => $calc_value], $id, ['stored' => $stored])) {
				$failures[$field] = reset($refusals);
				continue;
			}

			// a value that records of a child table name this record by changes only as every writer
			// may change it (the record's rules): never while they would point nowhere
			if(($refusal = RecordRules::keyChangeRefusal($table, $id, [$field => $calc_value])) !== '') {
				$failures[$field] = $refusal;
				continue;
			}

			// update calculated field: a calculation that gives NULL stores NULL, not an empty text
			$stored_value = $calc_value === null ? 'NULL' : "'" . makeSafe($calc_value) . "'";
			$update_query = "UPDATE `{$table}` SET `{$field}`={$stored_value} " .
				"WHERE `{$pk}`='{$safe_id}'";
			$uo = ['silentErrors' => true];
			$res = sql($update_query, $uo);
			if(!$res) $failures[$field] = calc_failure_reason($uo['error'] ?? '');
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
	/* the database's reason for a failed statement as plain text, without the query shown to administrators */
	function calc_failure_reason($error) {
		$error = (string) $error;
		$pre = strpos($error, '<pre');
		if($pre !== false) $error = html_entity_decode(substr($error, 0, $pre), ENT_QUOTES | ENT_HTML5, 'UTF-8');
		$error = trim(strip_tags($error));
		return $error !== '' ? $error : 'the statement failed';
	}

	#########################################################
	/**
	 * The parent records that the record $id of $table names through its lookups, in the parent
	 * tables that have calculated fields: ["parent table\0parent key" => [parent table, parent key]].
	 * Read before a record is changed or deleted and again after it, so that the parents it left
	 * and the ones it joined are both recalculated (update_parent_calc_fields).
	 */
	function calc_parent_records($table, $id) {
		$records = [];
		$pk = getPKFieldName($table);
		if(!$pk || $id === null || (string) $id === '') return $records;

		$calc = calculated_fields();
		$lookups = [];
		foreach(get_parent_tables($table) as $parent_table => $lookup_fields)
			if(!empty($calc[$parent_table]))
				foreach($lookup_fields as $lookup_field) $lookups[$lookup_field] = $parent_table;
		if(!count($lookups)) return $records;

		$name = function($n) { return '`' . str_replace('`', '``', (string) $n) . '`'; };
		$eo = ['silentErrors' => true];
		$res = sql('SELECT ' . implode(', ', array_map($name, array_keys($lookups))) . ' FROM ' . $name($table) .
			' WHERE ' . $name($pk) . "='" . makeSafe((string) $id) . "'", $eo);
		$row = $res ? db_fetch_assoc($res) : false;
		if(!$row) return $records;

		foreach($lookups as $lookup_field => $parent_table) {
			$parent_id = $row[$lookup_field] ?? null;
			if($parent_id === null || (string) $parent_id === '') continue;
			$records[$parent_table . "\0" . $parent_id] = [$parent_table, (string) $parent_id];
		}
		return $records;
	}

	#########################################################
	/**
	 * Recalculates the calculated fields of the parent records of the record $id of $table (as it
	 * is now; null for a record that is gone) and of the parent records in $before (what
	 * calc_parent_records() answered before the record was changed or deleted). Answers the
	 * calculations made, as update_calc_fields() does, one list per parent record.
	 */
	function update_parent_calc_fields($table, $id, $before = []) {
		$records = (array) $before + ($id === null ? [] : calc_parent_records($table, $id));
		$calc = calculated_fields();
		$made = [];
		foreach($records as list($parent_table, $parent_id))
			if(!empty($calc[$parent_table])) $made[] = update_calc_fields($parent_table, $parent_id, $calc[$parent_table]);
		return $made;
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
			// a character whose second byte is a backslash or a quote (Shift_JIS 0x835C) is read whole, as the server reads it
			if(Charset::pairAt($query, $i)) { $out .= substr($query, $i++, 2); continue; }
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
