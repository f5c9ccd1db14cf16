<?php
	#########################################################
	function guessMySQLDateTime($dt) {
		// extract date and time, assuming a space separator between date and time
		$dt = trim((string) $dt);
		$parts = preg_split('/\s+/', $dt);
		$date = $parts[0] ?? '';
		$time = $parts[1] ?? '';
		$ampm = $parts[2] ?? '';

		// if date is not already in mysql format, try app format
		if(!preg_match('/^[0-9]{4}-(0?[1-9]|1[0-2])-([1-2][0-9]|30|31|0?[1-9])$/', $date) || !strtotime($date)) {
			$date = mysql_datetime($date);
			if($date === '') return false;
		}

		// if time 12h, convert to 24h, else if 24h keep it, else no time
		if($t = time12(trim("$time $ampm")))
			$time = time24($t);
		elseif($t = time24($time))
			$time = $t;
		else
			$time = '';

		return trim("$date $time");
	}
