<?php
	// $code with its creation ($isInsert) or edit codes filled in: dates and times as the application
	// shows them, in the database's formats with $rawData, and with $rawData 'utc' in UTC, as the
	// connection (in UTC) writes a TIMESTAMP.
	function parseCode($code, $isInsert = true, $rawData = false) {
		$mi = Authentication::getUser();
		$stamp = ($rawData === 'utc' ? 'gmdate' : 'date');

		if($isInsert) {
			$arrCodes = [
				'<%%creatorusername%%>' => $mi['username'] ?? '',
				'<%%creatorgroupid%%>' => $mi['groupId'] ?? '',
				'<%%creatorip%%>' => $_SERVER['REMOTE_ADDR'] ?? '',
				'<%%creatorgroup%%>' => $mi['group'] ?? '',

				'<%%creationdate%%>' => ($rawData ? $stamp('Y-m-d') : date(app_datetime_format('phps'))),
				'<%%creationtime%%>' => ($rawData ? $stamp('H:i:s') : date(app_datetime_format('phps', 't'))),
				'<%%creationdatetime%%>' => ($rawData ? $stamp('Y-m-d H:i:s') : date(app_datetime_format('phps', 'dt'))),
				'<%%creationtimestamp%%>' => ($rawData ? $stamp('Y-m-d H:i:s') : time()),
			];
		} else {
			$arrCodes = [
				'<%%editorusername%%>' => $mi['username'] ?? '',
				'<%%editorgroupid%%>' => $mi['groupId'] ?? '',
				'<%%editorip%%>' => $_SERVER['REMOTE_ADDR'] ?? '',
				'<%%editorgroup%%>' => $mi['group'] ?? '',

				'<%%editingdate%%>' => ($rawData ? $stamp('Y-m-d') : date(app_datetime_format('phps'))),
				'<%%editingtime%%>' => ($rawData ? $stamp('H:i:s') : date(app_datetime_format('phps', 't'))),
				'<%%editingdatetime%%>' => ($rawData ? $stamp('Y-m-d H:i:s') : date(app_datetime_format('phps', 'dt'))),
				'<%%editingtimestamp%%>' => ($rawData ? $stamp('Y-m-d H:i:s') : time()),
			];
		}

		$pc = str_ireplace(array_keys($arrCodes), array_map('strval', array_values($arrCodes)), (string) $code);

		return $pc;
	}
