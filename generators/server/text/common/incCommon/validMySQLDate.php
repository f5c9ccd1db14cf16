<?php
	function validMySQLDate($date) {
		$date = trim($date);

		try {
			$dtObj = new DateTime($date);
		} catch(Exception $e) {
			return false;
		}

		$parts = explode('-', $date);
		return (
			count($parts) == 3
			// see https://dev.mysql.com/doc/refman/8.0/en/date-and-time-types.html
			&& intval($parts[0]) >= 1000 && intval($parts[0]) <= 9999
			&& intval($parts[1]) >= 1 && intval($parts[1]) <= 12
			&& intval($parts[2]) >= 1 && intval($parts[2]) <= 31
		);
	}
