<?php
	function parseCode($code, $isInsert = true, $rawData = false) {
		$mi = Authentication::getUser();

		if($isInsert) {
			$arrCodes = [
				'<%%creatorusername%%>' => $mi['username'] ?? '',
				'<%%creatorgroupid%%>' => $mi['groupId'] ?? '',
				'<%%creatorip%%>' => $_SERVER['REMOTE_ADDR'] ?? '',
				'<%%creatorgroup%%>' => $mi['group'] ?? '',

				'<%%creationdate%%>' => ($rawData ? date('Y-m-d') : date(app_datetime_format('phps'))),
				'<%%creationtime%%>' => ($rawData ? date('H:i:s') : date(app_datetime_format('phps', 't'))),
				'<%%creationdatetime%%>' => ($rawData ? date('Y-m-d H:i:s') : date(app_datetime_format('phps', 'dt'))),
				'<%%creationtimestamp%%>' => ($rawData ? date('Y-m-d H:i:s') : time()),
			];
		} else {
			$arrCodes = [
				'<%%editorusername%%>' => $mi['username'] ?? '',
				'<%%editorgroupid%%>' => $mi['groupId'] ?? '',
				'<%%editorip%%>' => $_SERVER['REMOTE_ADDR'] ?? '',
				'<%%editorgroup%%>' => $mi['group'] ?? '',

				'<%%editingdate%%>' => ($rawData ? date('Y-m-d') : date(app_datetime_format('phps'))),
				'<%%editingtime%%>' => ($rawData ? date('H:i:s') : date(app_datetime_format('phps', 't'))),
				'<%%editingdatetime%%>' => ($rawData ? date('Y-m-d H:i:s') : date(app_datetime_format('phps', 'dt'))),
				'<%%editingtimestamp%%>' => ($rawData ? date('Y-m-d H:i:s') : time()),
			];
		}

		$pc = str_ireplace(array_keys($arrCodes), array_map('strval', array_values($arrCodes)), (string) $code);

		return $pc;
	}
