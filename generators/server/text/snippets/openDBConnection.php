<?php
	function openDBConnection(&$o) {
		static $connected = false, $db_link;

		$dbServer = config('dbServer');
		$dbUsername = config('dbUsername');
		$dbPassword = config('dbPassword');
		$dbDatabase = config('dbDatabase');
		$dbPort = config('dbPort');
		$dbSSL = config('dbSSL');
		$dbUseCompression = config('dbUseCompression');

		if($connected) return $db_link;

		global $Translation;

		/****** Check that MySQL module is enabled ******/
		if(!extension_loaded('mysql') && !extension_loaded('mysqli')) {
			$o['error'] = 'PHP is not configured to connect to MySQL on this machine. Please see <a href="https://www.php.net/manual/en/mysqli.installation.php">this page</a> for help on how to configure MySQL.';
			if(!empty($o['silentErrors'])) return false;

			dieErrorPage($o['error']);
		}

		/****** Connect to MySQL ******/
		if(!($db_link = @db_connect($dbServer, $dbUsername, $dbPassword, NULL, $dbPort, NULL, $dbSSL, $dbUseCompression))) {
			$o['error'] = db_error($db_link, true);
			if(!empty($o['silentErrors'])) return false;

			dieDatabaseUnavailable('no db connection');
		}

		/****** Select DB ********/
		if(!db_select_db($dbDatabase, $db_link)) {
			$o['error'] = db_error($db_link);
			if(!empty($o['silentErrors'])) return false;

			dieDatabaseUnavailable('no db name');
		}

		$connected = true;
		return $db_link;
	}

	/*
	 Ends the request when the database cannot be reached: status 503 and a plain page with the text
	 of $textKey in the language of the application. Nothing of the page frame runs (it needs the
	 database), and the answer names no file, address, server, user or database. Nothing is kept:
	 the next request tries to connect again.
	*/
	function dieDatabaseUnavailable($textKey = 'no db connection') {
		global $Translation;

		$text = (is_array($Translation) && isset($Translation[$textKey]) && is_string($Translation[$textKey])) ? $Translation[$textKey] : '';
		if($text === '') {
			// the language is not loaded yet (loading it reads the member's choice from the database):
			// the texts of the application's default language, then English
			$text = (function($textKey) {
				$files = [];
				if(defined('DEFAULT_LANGUAGE') && preg_match('/^[a-z]{2}$/i', DEFAULT_LANGUAGE))
					$files[] = APP_DIR . '/language/' . DEFAULT_LANGUAGE . '/language.php';
				$files[] = APP_DIR . '/defaultLang.php';
				foreach($files as $file) {
					if(!is_file($file)) continue;
					$Translation = $TranslationEn = [];
					@include($file);
					foreach([$Translation, $TranslationEn] as $texts)
						if(is_array($texts) && isset($texts[$textKey]) && is_string($texts[$textKey]) && $texts[$textKey] !== '')
							return $texts[$textKey];
				}
				return '';
			})($textKey);
		}
		if($text === '') $text = "Couldn't establish a database connection.";
		// the database's name stays out of the page
		$text = str_replace('<DBName>', '****', $text);
		end_cli_start_failure($text);

		while(ob_get_level() && @ob_end_clean());
		if(!headers_sent()) {
			http_response_code(503);
			header('Content-Type: text/html; charset=UTF-8');
			header('Retry-After: 60');
			header('Cache-Control: no-store');
		}
		echo '<!DOCTYPE html><html><head><meta charset="UTF-8"><meta name="robots" content="noindex">' .
			'<title>' . strip_tags($text) . '</title></head>' .
			'<body style="font-family: sans-serif; margin: 3em;"><p id="database-unavailable">' . $text . '</p></body></html>';
		exit;
	}

