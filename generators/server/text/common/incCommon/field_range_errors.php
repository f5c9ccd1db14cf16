<?php
	/**
	 * The messages of the values of $data (field => value to store) that the columns of $table would
	 * not hold as typed, by field name; empty when every value fits. The rules are those that the
	 * detail-view form checks in the browser: whole numbers within the column's (or the field's)
	 * limits; numbers with no more digits and decimals than the column keeps, within its limits as
	 * the column would store them; text of no more characters or bytes than the column holds; a
	 * TIMESTAMP within the range of its column. An empty value is not checked, nor one that the
	 * stored record $stored (field => value, of a save of a stored record) holds already: a column
	 * not yet changed to the field's new definition may hold it, and the save keeps it.
	 */
	function field_range_errors($table, $data, $stored = null) {
		global $Translation;

		$rules = field_value_rules();
		if(empty($rules[$table]) || !is_array($data)) return [];

		$errors = [];
		foreach($rules[$table] as $field => $rule) {
			if(!isset($data[$field]) || !is_scalar($data[$field])) continue;
			$value = (string) $data[$field];
			if($rule['kind'] != 'text') $value = trim($value);
			if($value === '') continue;
			if(is_array($stored) && isset($stored[$field]) && (string) $stored[$field] === (string) $data[$field]) continue;

			$message = field_rule_error($rule, $value);
			if($message === '') continue;

			// named by the field's caption, with the value as typed where it is short; the dash in the
			// application's character set (an ASCII one where it lacks the dash)
			$caption = get_table_fields($table)[$field]['info']['caption'] ?? $field;
			$errors[$field] = $caption . ': ' . (Charset::length($value) <= 20 && strpbrk($value, "\r\n") === false ? '"' . $value . '" ' . Charset::own("\u{2014}", '-') . ' ' : '') . $message;
		}
		return $errors;
	}

	// The rules of the typed values: table => field => rule (see field_rule_error()).
	function field_value_rules() {
		return [
{{LIMITS}}
		];
	}

	/**
	 * A value of field $field of $table as the database wrote it, as the column takes it back: a
	 * FLOAT(M,D) at its limit, written as the single-precision number it holds (100000.000 for
	 * 99999.999), as the limit; any other value as it is.
	 */
	function column_value($table, $field, $value) {
		$rule = field_value_rules()[$table][$field] ?? null;
		if($value === null || !is_array($rule) || empty($rule['single']) || $rule['decimals'] < 0) return $value;
		return shown_float($value, $rule['decimals'], $rule['digits']);
	}

	/**
	 * $value, a value that the application computed for field $field of $table (a calculated
	 * field), as the column stores it under any sql_mode: a number rounded half away from zero to
	 * the column's decimals (a whole number to none), a date and time or a time without the
	 * fraction of its second. A computed value is judged by field_range_errors() and written in
	 * this form, so that an average with more decimals than its column keeps is stored rounded
	 * rather than refused. Any other value, and one that reads as no number or time, as it is.
	 */
	function column_stored_form($table, $field, $value) {
		$rule = field_value_rules()[$table][$field] ?? null;
		if(!is_array($rule) || !is_scalar($value) || is_bool($value)) return $value;
		$text = trim((string) $value);
		switch($rule['kind']) {
			case 'whole':
				return rounded_number_text($text, 0) ?? $value;
			case 'number':
				return $rule['decimals'] >= 0 ? (rounded_number_text($text, $rule['decimals']) ?? $value) : $value;
			case 'timestamp':
			case 'datetime':
			case 'time':
				return preg_match('/^(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}|\d{2}:\d{2}:\d{2})\.\d*$/', $text, $m) ? $m[1] : $value;
		}
		return $value;
	}

	/**
	 * The number written in $text (digits with an optional sign, point and exponent: -1.25, 2e3)
	 * rounded half away from zero to $decimals places and written with exactly that many, as the
	 * database rounds it: 2.6667 to two places is 2.67, -2.5 to none -3; worked on its digits, so
	 * that a number of any size keeps them all. null for a text that is no such number.
	 */
	function rounded_number_text($text, $decimals) {
		if(!preg_match('/^([-+]?)(\d*)(?:\.(\d*))?(?:[eE]([-+]?\d{1,4}))?$/', (string) $text, $m) || ($m[2] . ($m[3] ?? '')) === '') return null;
		$decimals = max(0, intval($decimals));

		// the digits around the point that the exponent puts them at
		$digits = $m[2] . ($m[3] ?? '');
		$point = strlen($m[2]) + intval($m[4] ?? 0);
		if($point < 0) {
			$digits = str_repeat('0', -$point) . $digits;
			$point = 0;
		}
		$digits = str_pad($digits, $point + $decimals + 1, '0');

		// the digits kept, plus one in the last of them where the first one dropped is 5 or more
		$kept = substr($digits, 0, $point + $decimals);
		if($digits[$point + $decimals] >= '5') {
			$i = strlen($kept) - 1;
			while($i >= 0 && $kept[$i] === '9') $kept[$i--] = '0';
			$kept = ($i < 0 ? '1' . $kept : substr_replace($kept, chr(ord($kept[$i]) + 1), $i, 1));
		}

		$whole = ltrim(substr($kept, 0, strlen($kept) - $decimals), '0');
		$number = ($whole === '' ? '0' : $whole) . ($decimals ? '.' . substr($kept, -$decimals) : '');
		return ($m[1] === '-' && trim($kept, '0') !== '' ? '-' : '') . $number;
	}

	/**
	 * $data (field => value to store) with the numbers of the number fields of $table read as the
	 * form and the CSV import read them (NumberValue::typed(): 1,234.50 is 1234.50); a value that
	 * does not read as a number stays as sent, for field_range_errors() to refuse.
	 */
	function field_number_readings($table, $data) {
		$rules = field_value_rules()[$table] ?? [];
		if(!is_array($data)) return $data;
		foreach($rules as $field => $rule) {
			if($rule['kind'] == 'number' && isset($data[$field]) && is_string($data[$field]))
				$data[$field] = NumberValue::typed($data[$field]);
		}
		return $data;
	}

	// The message of a value that breaks a field's rule (see field_range_errors()), '' for one that keeps it.
	function field_rule_error($rule, $value) {
		global $Translation;
		$say = function($key, $x, $y = '') use($Translation) {
			return str_replace(['[x]', '[y]'], [(string) $x, (string) $y], $Translation[$key]);
		};

		switch($rule['kind']) {
			case 'whole':
				// compared as digits: a BIGINT's limits are beyond the exact integers of a float
				if(!preg_match('/^[-+]?\d+$/', $value) || compare_integers($value, $rule['low']) < 0 || compare_integers($value, $rule['high']) > 0)
					return $say('field must be integer between x and y', $rule['low'], $rule['high']);
				return '';

			case 'number':
				if(!preg_match('/^[-+]?(\d*)(?:\.(\d*))?(?:[eE]([-+]?\d+))?$/', $value, $m) || ($m[1] ?? '') . ($m[2] ?? '') === '')
					return $say('field must be number between x and y', $rule['low'], $rule['high']);

				// the digits before and after the point, as written (1.50 has one decimal, 1e3 none)
				$digits = ($m[1] ?? '') . ($m[2] ?? '');
				$point = strlen($m[1] ?? '') + intval($m[3] ?? 0);
				$lead = strlen($digits) - strlen(ltrim($digits, '0'));
				$digits = rtrim(substr($digits, $lead), '0');
				$point -= $lead;
				$whole = ($digits === '' ? 0 : max(0, $point));
				$decimals = ($digits === '' ? 0 : max(0, strlen($digits) - $point));
				if(($rule['decimals'] >= 0 && $decimals > $rule['decimals']) || ($rule['whole'] >= 0 && $whole > $rule['whole']))
					return ($rule['digits'] > 0
						? ($rule['decimals'] == 0
							? $say('field must be whole number with max x digits', $rule['digits'])
							: $say('field must be number with max x digits and y decimals', $rule['digits'], $rule['decimals']))
						: $say('field must be number between x and y', $rule['low'], $rule['high']));

				// the number as the column checks it: rounded to its decimals where it has them (a
				// FLOAT(8,3) takes 99999.999, which it keeps as the single-precision 100000), else a
				// FLOAT in single precision
				$number = (float) $value;
				if($rule['decimals'] >= 0 && is_finite($number)) $number = round($number, $rule['decimals']);
				elseif($rule['single'] && is_finite($number)) $number = unpack('g', pack('g', $number))[1];
				if(!is_finite($number) || $number < $rule['low'] || $number > $rule['high'])
					return $say('field must be number between x and y', $rule['low'], $rule['high']);
				return '';

			case 'text':
				// as sent, line breaks as CR LF
				// characters as the column's character set counts them
				$tooLong = text_length_error($value, $rule['chars'], $rule['bytes']);
				if($tooLong !== '') return $tooLong;
				// an address as a browser takes it in an e-mail field (the form checks the same)
				if(!empty($rule['email']) && !preg_match('/' . field_email_pattern() . '/', trim($value)))
					return $Translation['invalid email'];
				return '';

			case 'timestamp':
				// the moment in UTC, as the connection writes it (see Request::timestamp()): 1970-01-01
				// 00:00:01 to 2038-01-19 03:14:07 UTC, told in the application's time zone
				if(!preg_match('/^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/', $value))
					return $say('field must be valid date time', date('Y-m-d H:i:s'));
				if($value < '1970-01-01 00:00:01' || $value > '2038-01-19 03:14:07')
					return $say('field must be date time between x and y', date('Y-m-d H:i:s', 1), date('Y-m-d H:i:s', 2147483647));
				return '';

			case 'datetime':
				// as stored: a date that exists, of the years a DATETIME holds (1000 to 9999)
				if(!preg_match('/^(\d{4})-(\d{2})-(\d{2})(?: (\d{2}):(\d{2}):(\d{2}))?$/', $value, $m)
					|| $m[1] < 1000 || !checkdate((int) $m[2], (int) $m[3], (int) $m[1])
					|| (isset($m[4]) && ($m[4] > 23 || $m[5] > 59 || $m[6] > 59)))
					return $say('field must be valid date time', date(app_datetime_format('php', 'dt')));
				return '';

			case 'time':
				// as stored: a time of day
				if(!preg_match('/^(\d{2}):(\d{2}):(\d{2})$/', $value, $m) || $m[1] > 23 || $m[2] > 59 || $m[3] > 59)
					return $say('field must be valid time', date(app_datetime_format('php', 't')));
				return '';
		}
		return '';
	}

	// An e-mail address as a browser takes it in an e-mail field (the form checks the same), as a
	// pattern that PHP and the database read alike.
	function field_email_pattern() {
		return '^[a-zA-Z0-9.!#$%&\'*+\/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?(?:\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$';
	}

	/**
	 * The rules of field_range_errors() for $table that SQL says as the check does, as field =>
	 * [[condition, message], ...]: each condition true for a stored value of the column
	 * `$table`.`field` that the rule refuses, never for NULL or an empty value. Said: whole numbers
	 * and numbers beyond their limits, texts beyond their characters or bytes, an address that is no
	 * e-mail address. Left out: a number's digits and decimals and a FLOAT's limits (the column keeps
	 * its digits, and writes a FLOAT at its limit as the number beyond it that the export writes as
	 * the limit), and the date kinds (a column holds their values, or one that the rule lets pass).
	 */
	function field_range_conditions($table) {
		global $Translation;
		$say = function($key, $x, $y = '') use($Translation) {
			return str_replace(['[x]', '[y]'], [(string) $x, (string) $y], $Translation[$key]);
		};
		$number = function($n) {
			$n = trim((string) $n);
			return preg_match('/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/', $n) ? $n : null;
		};

		$conditions = [];
		foreach(field_value_rules()[$table] ?? [] as $field => $rule) {
			$column = '`' . str_replace('`', '``', $table) . '`.`' . str_replace('`', '``', $field) . '`';
			$said = [];
			switch($rule['kind']) {
				case 'whole':
				case 'number':
					if($rule['kind'] == 'number' && $rule['single']) break;
					$low = $number($rule['low']);
					$high = $number($rule['high']);
					if($low === null || $high === null) break;
					$said[] = ["({$column} < {$low} OR {$column} > {$high})", $say($rule['kind'] == 'whole' ? 'field must be integer between x and y' : 'field must be number between x and y', $rule['low'], $rule['high'])];
					break;

				case 'text':
					if($rule['chars'] > 0)
						$said[] = ["CHAR_LENGTH({$column}) > " . intval($rule['chars']), $rule['chars'] == 1 ? $Translation['field must be text of one character'] : $say('field must be text of at most x characters', $rule['chars'])];
					if($rule['bytes'] > 0)
						$said[] = ["LENGTH({$column}) > " . intval($rule['bytes']), $say('field must be text of at most x bytes', $rule['bytes'])];
					if(!empty($rule['email']))
						$said[] = ["(CHAR_LENGTH({$column}) > 0 AND TRIM({$column}) NOT REGEXP '" . makeSafe(field_email_pattern(), false) . "')", $Translation['invalid email']];
					break;
			}
			if(count($said)) $conditions[$field] = $said;
		}
		return $conditions;
	}

	// -1, 0 or 1 as the integer written in $a is below, equal to or above the one in $b, of any size.
	function compare_integers($a, $b) {
		$sign = function($s) { return $s[0] === '-' ? -1 : 1; };
		$digits = function($s) { $d = ltrim(ltrim($s, '+-'), '0'); return $d === '' ? '0' : $d; };
		list($da, $db) = [$digits($a), $digits($b)];
		list($sa, $sb) = [$da === '0' ? 1 : $sign($a), $db === '0' ? 1 : $sign($b)];
		if($sa != $sb) return $sa < $sb ? -1 : 1;

		$magnitude = (strlen($da) != strlen($db) ? (strlen($da) < strlen($db) ? -1 : 1) : strcmp($da, $db) <=> 0);
		return $sa * $magnitude;
	}
