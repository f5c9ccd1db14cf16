<?php
	function app_datetime($mysql_datetime, $datetime = 'd') {
		$mysql_datetime = trim((string) $mysql_datetime);

		// if date is 0 (0000-00-00) return empty string
		if(!$mysql_datetime || substr($mysql_datetime, 0, 10) == '0000-00-00') return '';

		// a stored date and time has no zone: its parts are written out as they stand, so that any
		// year and any wall time (also one that a daylight-saving change skips) read as stored
		if(!preg_match('/^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?/', $mysql_datetime, $m)) return '';
		list($y, $mo, $d) = [(int) $m[1], (int) $m[2], (int) $m[3]];
		list($h, $i, $s) = [(int) ($m[4] ?? 0), (int) ($m[5] ?? 0), (int) ($m[6] ?? 0)];
		if(!checkdate($mo, $d, $y) || $h > 23 || $i > 59 || $s > 59) return '';

		$h12 = ($h % 12 ? $h % 12 : 12);
		$parts = [
			'Y' => sprintf('%04d', $y), 'y' => sprintf('%02d', $y % 100),
			'm' => sprintf('%02d', $mo), 'n' => (string) $mo,
			'd' => sprintf('%02d', $d), 'j' => (string) $d,
			'H' => sprintf('%02d', $h), 'G' => (string) $h,
			'h' => sprintf('%02d', $h12), 'g' => (string) $h12,
			'i' => sprintf('%02d', $i), 's' => sprintf('%02d', $s),
			'A' => ($h < 12 ? 'AM' : 'PM'), 'a' => ($h < 12 ? 'am' : 'pm'),
		];

		$format = app_datetime_format('php', $datetime);
		$out = '';
		for($k = 0; $k < strlen($format); $k++) {
			$c = $format[$k];
			if($c === '\\' && $k + 1 < strlen($format)) { $out .= $format[++$k]; continue; }
			$out .= $parts[$c] ?? $c;
		}
		return $out;
	}
	#########################################################
	/**
	 * A FLOAT(M,D) column's value $text (as the database writes it, D decimals) with the decimals
	 * that the single-precision number it holds needs: 99999.99 stored is shown so, not as
	 * 99999.992. Given M ($digits), a number at the column's limit is written as the limit: FLOAT(8,3)
	 * holds 99999.999 as the single-precision 100000, which the database writes as 100000.000 and
	 * the column would not take back; 99999.999 is the same number and the column takes it. Other
	 * texts come back as they are.
	 */
	function shown_float($text, $decimals, $digits = null) {
		$text = (string) $text;
		if(!is_numeric($text) || !is_finite((float) $text)) return $text;
		$single = function($number) { return unpack('g', pack('g', (float) $number))[1]; };
		$held = $single($text);
		$decimals = max(0, (int) $decimals);
		if($digits !== null && (int) $digits > $decimals) {
			$limit = str_repeat('9', (int) $digits - $decimals) . ($decimals ? '.' . str_repeat('9', $decimals) : '');
			if(abs($held) >= $single($limit)) return ($held < 0 ? '-' : '') . $limit;
		}
		for($places = 0; $places <= $decimals; $places++) {
			$shown = sprintf("%.{$places}F", $held);
			if($single($shown) == $held) return $shown;
		}
		return $text;
	}
	#########################################################
	function to_utf8($str) {
		// a text, or the texts of a list, from the application's encoding to UTF-8 (for json_encode)
		return Charset::toUtf8($str);
	}
	#########################################################
	function from_utf8($str) {
		// a text a script sent (scripts send UTF-8) as the application stores it
		return Charset::fromUtf8($str);
	}
	#########################################################
	function json_utf8($value, $flags = JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP) {
		// json_encode of a value read in the application's encoding: its texts as UTF-8, the answer ASCII
		return Charset::json($value, $flags);
	}
	#########################################################
	/*
		Whether a form's field came back as the form was drawn: $drawn holds the values the form was
		drawn with (its drawnValues, decoded), $posted what it sent. A save writes only the fields
		that did not (the member editor, the member's profile, the group and settings forms), so that
		a change another person saved since the form was opened is not undone by a field left as it
		was. Line ends and blanks at the ends count as the box shows them; a one-line box ($oneLine)
		shows no line breaks at all, and sends its value without them. A field the form was not drawn
		with counts as changed. The drawn values are JSON, in UTF-8 (json_utf8()); the posted one is
		in the application's encoding.
	*/
	function field_untouched($drawn, $field, $posted, $oneLine = false) {
		if(!is_array($drawn) || !array_key_exists($field, $drawn) || !is_scalar($drawn[$field]) || !is_scalar($posted)) return false;
		$shown = function($value) use ($oneLine) {
			$value = str_replace(["\r\n", "\r"], "\n", (string) $value);
			return trim($oneLine ? str_replace("\n", '', $value) : $value);
		};
		return $shown(to_utf8((string) $posted)) === $shown($drawn[$field]);
	}
	#########################################################
	function array_trim($arr) {
		if(!is_array($arr)) return trim((string) $arr);
		return array_map('array_trim', $arr);
	}
	#########################################################
	/*
		The posted or queried values with the blanks at their ends cut, except a password's: it is
		checked and stored as typed, so that the password rule can refuse blanks at its ends rather
		than a shorter password being stored than the one typed.
	*/
	function trim_request_values($values) {
		$secrets = ['password', 'confirmPassword', 'newPassword', 'oldPassword', 'adminPassword', 'smtp_pass', 'db_password'];
		foreach($values as $name => $value)
			if(!in_array($name, $secrets, true)) $values[$name] = array_trim($value);
		return $values;
	}
	#########################################################
	function request_outside_admin_folder() {
		return (realpath(__DIR__) != realpath(dirname($_SERVER['SCRIPT_FILENAME'])));
	}
