<?php
	/**
	 * The messages of the values of $data (field => value to store) that are not among the choices
	 * that the detail-view form offers, by field name: an option (or, in a multiple-choice list, any
	 * of the options) outside the field's list, which hooks/<table>.<field>.csv replaces as it does in
	 * the form. An empty value is not checked; on an update ($id the key of the record) a value that
	 * the record holds already stays allowed. Lookup values are checked by lookup_value_errors().
	 */
	function choice_errors($table, $data, $id = null) {
		global $Translation;

		$options = choice_options();
		if(empty($options[$table]) || !is_array($data)) return [];

		$old = null;
		$unchanged = function($field, $value) use ($table, $id, &$old) {
			if($id === null) return false;
			if($old === null) $old = getRecord($table, $id);
			return is_array($old) && isset($old[$field]) && (string) $old[$field] === $value;
		};
		$refused = function($field, $message) use ($table) {
			$caption = get_table_fields($table)[$field]['info']['caption'] ?? $field;
			return $caption . ': ' . $message;
		};

		// whether $value is options joined with ", " (as a multiple choice is stored; an option may
		// hold ", " itself): the places where a next option may start, from the first on
		$joined_options = function($value, $allowed) {
			$length = strlen($value);
			$starts = [0 => true];
			for($at = 0; $at < $length; $at++) {
				if(empty($starts[$at])) continue;
				foreach($allowed as $option) {
					if($option === '' || substr($value, $at, strlen($option)) !== $option) continue;
					$end = $at + strlen($option);
					if($end == $length) return true;
					if(substr($value, $end, 2) === ', ') $starts[$end + 2] = true;
				}
			}
			return false;
		};

		$errors = [];
		foreach($options[$table] ?? [] as $field => list($list, $multiple)) {
			if(!isset($data[$field]) || !is_scalar($data[$field])) continue;
			$value = (string) $data[$field];
			if($value === '' || $unchanged($field, $value)) continue;

			$allowed = allowed_choices($table, $field, $list);
			if(in_array($value, $allowed, true) || ($multiple && $joined_options($value, $allowed))) continue;
			$errors[$field] = $refused($field, $Translation['value not among options']);
		}
		return $errors;
	}

	// table => option-list field => [the project's options, whether several may be chosen]
	function choice_options() {
		return [
{{OPTIONS}}
		];
	}

	// The options of field $field of $table ($list: the project's), which hooks/<table>.<field>.csv replaces.
	function allowed_choices($table, $field, $list) {
		$file = __DIR__ . "/hooks/{$table}.{$field}.csv";
		if(is_file($file)) $list = implode('', @file($file));
		return array_map('strval', array_trim(Charset::split('||', entitiesToCharset(convertLegacyOptions($list)))));
	}

	/**
	 * The rule of choice_errors() as SQL: field => [condition, message] for each option-list field of
	 * $table, the condition true for a stored value of the column `$table`.`field` that the rule
	 * refuses: one that is not empty and is no option, nor (where several may be chosen) options
	 * joined with ", ". The options compare byte for byte, as the rule compares them.
	 */
	function choice_conditions($table) {
		global $Translation;
		$conditions = [];
		foreach(choice_options()[$table] ?? [] as $field => list($list, $multiple)) {
			$column = '`' . str_replace('`', '``', $table) . '`.`' . str_replace('`', '``', $field) . '`';
			$allowed = array_values(array_filter(allowed_choices($table, $field, $list), 'strlen'));
			$bytes = "CAST({$column} AS BINARY)";
			if(!count($allowed)) $outside = '1';
			elseif(!$multiple) $outside = "{$bytes} NOT IN (" . implode(', ', array_map(function($option) { return "'" . makeSafe($option, false) . "'"; }, $allowed)) . ')';
			else {
				$one = '(?:' . implode('|', array_map(function($option) { return preg_quote($option); }, $allowed)) . ')';
				$outside = "{$bytes} NOT REGEXP '" . makeSafe('^' . $one . '(?:, ' . $one . ')*\\z', false) . "'";
			}
			$conditions[$field] = ["(CHAR_LENGTH({$column}) > 0 AND {$outside})", $Translation['value not among options']];
		}
		return $conditions;
	}
