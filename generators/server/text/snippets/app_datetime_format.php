<?php
	#########################################################
	/**
	 * Get date/time format string for use in different cases.
	 *
	 * @param string $destination can be 'php' (see date function), 'mysql' or 'moment'
	 * @param string $datetime 'd' = date, 't' = time, 'dt' = both
	 * @return string format string
	 */
	function app_datetime_format($destination = 'php', $datetime = 'd') {
		switch(strtolower($destination)) {
			case 'mysql':
				$date = {{MYSQL_DATE}};
				$time = {{MYSQL_TIME}};
				break;
			case 'moment':
				$date = {{MOMENT_DATE}};
				$time = {{MOMENT_TIME}};
				break;
			case 'phps': // php short format
				$date = {{PHPS_DATE}};
				$time = {{PHPS_TIME}};
				break;
			default: // php
				$date = {{PHP_DATE}};
				$time = {{PHP_TIME}};
		}

		$datetime = strtolower($datetime);

		if($datetime == 'dt' || $datetime == 'td') return "{$date} {$time}";
		if($datetime == 't') return $time;

		// default case of 'd'
		return $date;
	}
