<?php
	/**
	 * The lookup fields of the tables: table => lookup field => [parent table, the parent's field that
	 * the lookup stores, whether the lookup inherits the permissions of the parent table, whether it
	 * is an auto-fill field (which shows a further caption of the record that another lookup stores)].
	 */
	function lookup_parents() {
		return [
{{LOOKUPS}}
		];
	}

	/**
	 * The rows of the lookup field $field of $table that the member is offered, as the FROM and WHERE
	 * part of a query on the derived table `q` (columns `lookup_key` and `lookup_caption`, see
	 * lookup_rows_from()): the rows of the lookup's query (lookupQuery(): the designer's own query, or
	 * the default one), kept whole; where the lookup inherits the permissions of its parent table, and
	 * for an auto-fill field (whose values the auto-fill script answers only for parent records the
	 * member may view), only those of the parent records the member may view; and only those that meet
	 * $conditions (SQL on the columns of `q`). False when $field is no lookup of $table, or when the
	 * member may view no record of the parent table of such a lookup.
	 *
	 * The lookup lists (ajax_combo.php), the checks of a saved or imported value and the CSV import's
	 * reading of captions all go through here, so that they agree on what a lookup offers.
	 */
	function lookup_offered_rows($table, $field, $conditions = []) {
		$lookup = lookup_parents()[$table][$field] ?? null;
		if(!$lookup || !($query = lookupQuery($table, $field))) return false;
		list($parent, $parentField, $inherits, $autoFill) = $lookup;

		if($inherits || $autoFill) {
			$perm = permissions_sql($parent);
			if($perm === false) return false;
			if($perm['where'] !== '')
				$conditions[] = "`q`.`lookup_key` IN (SELECT `{$parent}`.`{$parentField}` FROM `{$parent}`" .
					($perm['from'] !== '' ? ", {$perm['from']}" : '') . " WHERE {$perm['where']})";
		}

		return lookup_rows_from($query) . ($conditions ? ' WHERE ' . implode(' AND ', $conditions) : '');
	}

	/**
	 * The key of the first row that lookup $field of $table offers the member (lookup_offered_rows())
	 * and whose $column ('lookup_key' or 'lookup_caption') is $value; false when there is none or the
	 * lookup's query does not run.
	 */
	function lookup_offered_key($table, $field, $column, $value) {
		$column = ($column === 'lookup_caption' ? 'lookup_caption' : 'lookup_key');
		$rows = lookup_offered_rows($table, $field, ["`q`.`{$column}`='" . makeSafe((string) $value, false) . "'"]);
		if($rows === false) return false;
		$eo = ['silentErrors' => true];
		$res = sql("SELECT `q`.`lookup_key` FROM {$rows} LIMIT 1", $eo);
		$row = $res ? db_fetch_row($res) : false;
		return ($row && $row[0] !== null) ? (string) $row[0] : false;
	}

	/**
	 * The value $value of field $field of $table as a person knows it, as text: a lookup's caption
	 * (among the rows it offers the member; the key itself when it offers none of that key), a rich
	 * text's text without its markup, any other value as it is.
	 */
	function shown_value_text($table, $field, $value) {
		$value = (string) $value;
		if($value !== '' && isset(lookup_parents()[$table][$field])) {
			$rows = lookup_offered_rows($table, $field, ["`q`.`lookup_key`='" . makeSafe($value, false) . "'"]);
			$eo = ['silentErrors' => true];
			$res = ($rows === false ? false : sql("SELECT `q`.`lookup_caption` FROM {$rows} LIMIT 1", $eo));
			$row = $res ? db_fetch_row($res) : false;
			return ($row && $row[0] !== null) ? (string) $row[0] : $value;
		}
		if(!empty(get_table_fields($table)[$field]['info']['rich'])) return html_as_text($value);
		return $value;
	}

	/**
	 * The messages of the lookup values of $data (field => value to store) that are not among the rows
	 * that the lookup offers the member (lookup_offered_rows(): what its list shows, with the same
	 * permissions), by field name. An empty value names no parent. On an update ($id the key of the
	 * record) a value that the record holds already stays allowed.
	 */
	function lookup_value_errors($table, $data, $id = null) {
		global $Translation;
		$lookups = lookup_parents()[$table] ?? [];
		if(!$lookups || !is_array($data)) return [];

		$old = null;
		$errors = [];
		foreach($lookups as $field => $lookup) {
			if(!empty($lookup[3]) || !isset($data[$field]) || !is_scalar($data[$field])) continue;
			$value = (string) $data[$field];
			if($value === '') continue;
			if($id !== null) {
				if($old === null) $old = getRecord($table, $id);
				if(is_array($old) && isset($old[$field]) && (string) $old[$field] === $value) continue;
			}
			// keys compare as the database compares them with the stored column (a number as a number)
			if(lookup_offered_key($table, $field, 'lookup_key', $value) !== false) continue;

			$caption = get_table_fields($table)[$field]['info']['caption'] ?? $field;
			$errors[$field] = $caption . ': ' . $Translation['record not found error'];
		}
		return $errors;
	}
