<?php
	// $code with its creation ($isInsert) or edit codes filled in: dates and times as the application
	// shows them, in the database's formats with $rawData, and with $rawData 'utc' in UTC, as the
	// connection (in UTC) writes a TIMESTAMP.
	function parseCode($code, $isInsert = true, $rawData = false) {
		$mi = Authentication::getUser();
		$stamp = ($rawData === 'utc' ? 'gmdate' : 'date');

		// one list of codes: <%%creator...%%> and <%%creation...%%> on insert, <%%editor...%%> and <%%editing...%%> on edit
		list($who, $when) = ($isInsert ? ['creator', 'creation'] : ['editor', 'editing']);
		$arrCodes = [
			"<%%{$who}username%%>" => $mi['username'] ?? '',
			"<%%{$who}groupid%%>" => $mi['groupId'] ?? '',
			"<%%{$who}ip%%>" => $_SERVER['REMOTE_ADDR'] ?? '',
			"<%%{$who}group%%>" => $mi['group'] ?? '',

			"<%%{$when}date%%>" => ($rawData ? $stamp('Y-m-d') : date(app_datetime_format('phps'))),
			"<%%{$when}time%%>" => ($rawData ? $stamp('H:i:s') : date(app_datetime_format('phps', 't'))),
			"<%%{$when}datetime%%>" => ($rawData ? $stamp('Y-m-d H:i:s') : date(app_datetime_format('phps', 'dt'))),
			"<%%{$when}timestamp%%>" => ($rawData ? $stamp('Y-m-d H:i:s') : time()),
		];

		$pc = str_ireplace(array_keys($arrCodes), array_map('strval', array_values($arrCodes)), (string) $code);

		return $pc;
	}
