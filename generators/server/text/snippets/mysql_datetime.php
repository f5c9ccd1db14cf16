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

		// convert time to 24hr format if necessary
		if($time && !$time24) $time = date('H:i:s', strtotime("2000-01-01 {$time}"));

		$mysql_datetime = trim("{$year}-{$month}-{$day} {$time}");

		// strtotime handles dates between 1902 and 2037 only
		// so we need another test date for dates outside this range ...
		$test = $mysql_datetime;
		if($year < 1902 || $year > 2037) $test = str_replace($year, '2000', $mysql_datetime);

		return (strtotime($test) ? $mysql_datetime : '');
	}
