<?php
	function toMySQLDate($formattedDate, $sep = datalist_date_separator, $ord = datalist_date_format) {
		// extract date elements
		$de = explode($sep, $formattedDate);
		$mySQLDate = intval($de[strpos($ord, 'Y')] ?? 0) . '-' . intval($de[strpos($ord, 'm')] ?? 0) . '-' . intval($de[strpos($ord, 'd')] ?? 0);
		return $mySQLDate;
	}
