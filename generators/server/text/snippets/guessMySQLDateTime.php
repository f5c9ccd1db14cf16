<?php
	#########################################################
	function guessMySQLDateTime($dt) {
		// extract date and time, assuming a space (or the "T" of 2024-12-31T10:00:00) between date and time
		$dt = trim((string) $dt);
		$dt = preg_replace('/^([0-9]{4}-[0-9]{1,2}-[0-9]{1,2})T(?=[0-9])/', '$1 ', $dt);
		$parts = preg_split('/\s+/', $dt);
		if(count($parts) > 3) return false;
		$date = $parts[0] ?? '';
		$time = trim(($parts[1] ?? '') . ' ' . ($parts[2] ?? ''));

		// if date is not already in mysql format, try app format
		if(!preg_match('/^[0-9]{4}-(0?[1-9]|1[0-2])-([1-2][0-9]|30|31|0?[1-9])$/', $date) || !strtotime($date)) {
			$date = mysql_datetime($date);
			if($date === '') return false;
		}

		// a time of day, in 12 or 24 hours; a time given that is none (13:99, 25:61, 24:00, abc) makes the whole value unreadable
		if($time === '') return $date;
		$time = DateTimeValue::clockTime($time);
		return $time === false ? false : $date . ' ' . $time;
	}
