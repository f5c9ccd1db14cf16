<?php
	/**
	 * The automatic values (the creator, the time of creation or of the last edit...) that a record
	 * of $table takes when it is added ($insert) or changed, computed as its record script computes
	 * them from the defaults of its hidden and read-only fields: field => value.
	 */
	function automatic_values($table, $insert = true) {
		$values = [];
		foreach(automatic_fields($table)[$insert ? 'insert' : 'update'] as $field => list($code, $raw))
			$values[$field] = parseCode($code, $insert, $raw);
		return $values;
	}

	/**
	 * The fields of $table that take automatic values: ['insert' => [field => [default, raw]],
	 * 'update' => [...]], raw telling that dates and times come in the database's formats.
	 */
	function automatic_fields($table) {
		$fields = [
{{FIELDS}}
		];
		return ($fields[$table] ?? []) + ['insert' => [], 'update' => []];
	}
