<?php
	function parseMySQLDate($date, $altDate) {
		// is $date valid?
		if(validMySQLDate($date)) return trim($date);

		if($date != '--' && validMySQLDate($altDate)) return trim($altDate);

		if($date != '--' && $altDate && is_numeric($altDate))
			return @date('Y-m-d', (int) (@time() + ($altDate >= 1 ? $altDate - 1 : $altDate) * 86400));

		return '';
	}
