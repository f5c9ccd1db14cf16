<?php
	#########################################################
	/**
	 * @param string $app_datetime date/time in the application's format
	 * @return string MySQL-formatted date/time, 'yyyy-mm-dd H:i:s', or an empty string on error
	 */
	function mysql_datetime($app_datetime, $date_format = null, $time_format = null) {
		$app_datetime = trim((string) $app_datetime);

		if($date_format === null) $date_format = app_datetime_format('php', 'd');
		$sep = substr($date_format, 1, 1);
		if($time_format === null) $time_format = app_datetime_format('php', 't');
		$time24 = (strpos($time_format, 'H') !== false);

		$date_regex = str_replace(
			['Y', 'm', 'd', '/', '.'],
			['([0-9]{4})', '(1[012]|0?[1-9])', '([12][0-9]|3[01]|0?[1-9])', '\/', '\.'],
			$date_format
		);

		$time_regex = str_replace(
			['H', 'h', ':i', ':s'],
			['(1[0-9]|2[0-3]|0?[0-9])', '(1[012]|0?[0-9])', '(:([1-5][0-9]|0?[0-9]))', '(:([1-5][0-9]|0?[0-9]))?'],
			$time_format
		);
		if(stripos($time_regex, ' a', 1))
			$time_regex = str_ireplace(' a', '\s*(am|pm|a|p)?', $time_regex);
		else
			$time_regex = str_ireplace('a', '\s*(am|pm|a|p)?', $time_regex);

		$matches = [];
		if(!preg_match("/^({$date_regex})(\s+{$time_regex})?$/i", $app_datetime, $matches)) return '';
		if(count($matches) < 5) return '';

		$time = '';
		if(count($matches) >= 8) {
			$time = trim($matches[5]);
			if(preg_match('/[ap]$/i', $time)) $time .= 'm';
		}

		$date_order = str_replace($sep, '', $date_format);
		$day = $matches[stripos($date_order, 'd') + 2];
		$month = $matches[stripos($date_order, 'm') + 2];
		$year = $matches[stripos($date_order, 'y') + 2];

		// a day that the month does not have (such as 2/30) is no date
		if(!checkdate(intval($month), intval($day), intval($year))) return '';

		// the time in 24-hour form, worked out from its parts: a wall time has no zone, and any
		// year and hour (also one that a daylight-saving change skips) are kept as typed
		if($time !== '') {
			if(!preg_match('/^(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*(am|pm)?$/i', $time, $t)) return '';
			list($h, $i, $s) = [(int) $t[1], (int) $t[2], (int) ($t[3] ?? 0)];
			$meridian = strtolower($t[4] ?? '');
			if($meridian === 'pm' && $h < 12) $h += 12;
			if($meridian === 'am' && $h == 12) $h = 0;
			if($h > 23 || $i > 59 || $s > 59) return '';
			$time = sprintf('%02d:%02d:%02d', $h, $i, $s);
		}

		return trim(sprintf('%04d-%02d-%02d', $year, $month, $day) . " {$time}");
	}
