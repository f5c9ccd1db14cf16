<?php
	/**
	 * The messages of the values of $data (field => value to store) that lie outside the limits set
	 * for their fields of $table, by field name; empty when every value fits. An empty value is not
	 * checked; a whole-number field takes whole numbers only.
	 */
	function field_range_errors($table, $data) {
		global $Translation;

		// table => field => [lowest value, highest value, whole numbers only]
		$limits = [
{{LIMITS}}
		];
		if(empty($limits[$table]) || !is_array($data)) return [];

		$errors = [];
		foreach($limits[$table] as $field => list($low, $high, $whole)) {
			if(!isset($data[$field]) || !is_scalar($data[$field])) continue;
			$value = trim((string) $data[$field]);
			if($value === '') continue;

			$number = null;
			if($whole ? preg_match('/^[-+]?\d+$/', $value) : is_numeric($value)) $number = (float) $value;
			if($number !== null && $number >= $low && $number <= $high) continue;

			$message = $Translation[$whole ? 'field must be integer between x and y' : 'field must be number between x and y'];
			$caption = get_table_fields($table)[$field]['info']['caption'] ?? $field;
			$errors[$field] = $caption . ': ' . str_replace(['[x]', '[y]'], [(string) $low, (string) $high], $message);
		}
		return $errors;
	}
