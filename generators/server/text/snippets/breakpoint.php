<?php
	#########################################################
	/*
		Usage:
		breakpoint(__FILE__, __LINE__, 'message here');
	*/
	function breakpoint($file, $line, $msg) {
		if(!DEBUG_MODE) return;
		if(strpos($_SERVER['PHP_SELF'] ?? '', 'ajax_check_login.php') !== false) return;

		static $startTime = null, $fp = null;

		if($startTime === null) $startTime = microtime(true);

		if($fp === null) {
			// the log holds requested addresses and whatever is logged: the folder's .htaccess refuses it
			$logFile = __DIR__ . '/breakpoint.csv';
			keep_htaccess(__DIR__, htaccess_rules('debug log'));
			$isNew = !is_file($logFile);
			$fp = @fopen($logFile, 'a');
			if(!$fp) return;

			if($isNew) fputcsv($fp, ['Time offset', 'Requested script', 'Running script', 'Line #', 'Message']);
			fputcsv($fp, [date('Y-m-d H:i:s'), $_SERVER['REQUEST_URI'] ?? '', '', '', '']);
		}

		fputcsv($fp, [
			number_format(microtime(true) - $startTime, 3),
			basename($_SERVER['PHP_SELF'] ?? ''),
			str_replace(__DIR__, '', $file),
			$line,
			is_array($msg) ? json_encode($msg) : $msg
		]);
	}
