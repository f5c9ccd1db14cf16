<?php
	/**
	 * The messages of the lookup values of $data (field => value to store) that name a parent record
	 * the member may not view, for the lookups of $table that inherit the permissions of their parent
	 * table, by field name: the rule of the lookup lists, which offer the member only those records.
	 * An empty value names no parent. On an update ($id the key of the record) a value that the record
	 * holds already stays allowed.
	 */
	function lookup_permission_errors($table, $data, $id = null) {
		global $Translation;

		// table => lookup field => [parent table, the parent's field that the lookup stores]
		$lookups = [
{{LOOKUPS}}
		];
		if(empty($lookups[$table]) || !is_array($data)) return [];

		$old = null;
		$errors = [];
		foreach($lookups[$table] as $field => list($parent, $parentField)) {
			if(!isset($data[$field]) || !is_scalar($data[$field])) continue;
			$value = (string) $data[$field];
			if($value === '') continue;
			if($id !== null) {
				if($old === null) $old = getRecord($table, $id);
				if(is_array($old) && isset($old[$field]) && (string) $old[$field] === $value) continue;
			}

			$perm = permissions_sql($parent);
			if($perm !== false) {
				$from = "`{$parent}`" . ($perm['from'] !== '' ? ", {$perm['from']}" : '');
				$where = "`{$parent}`.`{$parentField}`='" . makeSafe($value, false) . "'" . ($perm['where'] !== '' ? " AND {$perm['where']}" : '');
				if(sqlValue("SELECT COUNT(1) FROM {$from} WHERE {$where}") > 0) continue;
			}

			$caption = get_table_fields($table)[$field]['info']['caption'] ?? $field;
			$errors[$field] = $caption . ': ' . $Translation['record not found error'];
		}
		return $errors;
	}
