<?php
	function parseMySQLDateTime($datetime, $altDateTime) {
		// is $datetime valid?
		if(mysql_datetime($datetime)) return mysql_datetime($datetime);

		if($altDateTime === '') return '';

		// is $altDateTime valid?
		if(mysql_datetime($altDateTime)) return mysql_datetime($altDateTime);

		// a default as the designer writes it and the column holds it: a MySQL date and time
		// (yyyy-mm-dd hh:ii[:ss]), whatever the application's own date format
		if(preg_match('/^(\d{4})-(\d{1,2})-(\d{1,2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$/', trim($altDateTime), $m)
			&& checkdate((int) $m[2], (int) $m[3], (int) $m[1]) && ($m[4] ?? 0) <= 23 && ($m[5] ?? 0) <= 59 && ($m[6] ?? 0) <= 59)
			return sprintf('%04d-%02d-%02d %02d:%02d:%02d', $m[1], $m[2], $m[3], $m[4] ?? 0, $m[5] ?? 0, $m[6] ?? 0);

		/* parse $altDateTime */
		$matches = [];
		if(!preg_match('/^([+-])(\d+)(s|m|h|d)(0)?$/', $altDateTime, $matches))
			return '';

		$sign = ($matches[1] == '-' ? -1 : 1);
		$unit = $matches[3];
		$qty = $matches[2];

		// m0 means increment minutes, set seconds to 0
		// h0 means increment hours, set minutes and seconds to 0
		// d0 means increment days, set time to 00:00:00

		if($unit == 's') $seconds = $qty * $sign;
		if($unit == 'm') $seconds = $qty * 60 * $sign;
		if($unit == 'h') $seconds = $qty * 3600 * $sign;
		if($unit == 'd') $seconds = $qty * 86400 * $sign;

		if(isset($matches[4]) && $matches[4] === '0') {
			if($unit == 'm') return @date('Y-m-d H:i:00', @time() + $seconds);
			if($unit == 'h') return @date('Y-m-d H:00:00', @time() + $seconds);
			if($unit == 'd') return @date('Y-m-d 00:00:00', @time() + $seconds);
		}

		return @date('Y-m-d H:i:s', @time() + $seconds);
	}
