<?php
	function thisOr($this_val, $or = '&nbsp;') {
		return ($this_val != '' ? $this_val : $or);
	}
	########################################################################
	function getUploadedFile($FieldName, $MaxSize = 0, $FileTypes = 'csv|txt', $NoRename = false, $dir = '') {
		$currDir = __DIR__;

		if(empty($_FILES) || empty($_FILES[$FieldName]))
			return "Your php settings don't allow file uploads.";

		if(!$MaxSize) $MaxSize = toBytes(ini_get('upload_max_filesize'));

		// readable by the web server, writable only by its owner; the files are for the application's
		// own code (an import reads them), never for a browser: the folder's .htaccess refuses them
		@mkdir("{$currDir}/csv/", 0755);
		if(is_dir("{$currDir}/csv")) keep_htaccess("{$currDir}/csv", htaccess_rules('deny'));

		$id = (is_dir($dir) && is_writable($dir) ? $dir : "{$currDir}/csv/");

		$file = $_FILES[$FieldName];
		if($file['error'] == 4 || !$file['name'])
			return 'An error occurred while uploading the file. Please try again.';

		if($file['size'] > $MaxSize || $file['error'])
			return 'File size exceeds maximum allowed of ' . intval($MaxSize / 1024) . 'KB';

		if(!preg_match('/\.(' . $FileTypes . ')$/i', $file['name'], $m))
			return 'File type not allowed. Only these file types are allowed: ' . str_replace('|', ', ', $FileTypes);

		// the checks of every stored upload: a plain file name, no server-side code, content that
		// fits the extension
		$refusal = Request::uploadRefusal($file, $FileTypes);
		if($refusal !== '') return $refusal;

		if($NoRename)
			$name = str_replace(' ', '_', Request::uploadName($file));
		else
			$name = str_replace(['0.', ' '], ['', '_'], microtime()) . $m[0];

		/*
		 * Never replace a file that is already there: claim the name first, and when it is taken
		 * add "_1", "_2" ... before the extension until a free name is found.
		 */
		$base = substr($name, 0, strlen($name) - strlen($m[0]));
		$storedName = $name;
		$saveError = "Couldn't save the uploaded file. Make sure the web server can write to the upload folder \"{$id}\".";
		for($i = 1; ; $i++) {
			$fh = @fopen($id . $storedName, 'x');
			if($fh) { fclose($fh); break; }
			if(!file_exists($id . $storedName) || $i > 1000) return $saveError;
			$storedName = "{$base}_{$i}{$m[0]}";
		}

		if(!@move_uploaded_file($file['tmp_name'], $id . $storedName)) {
			@unlink($id . $storedName);
			return $saveError;
		}

		@chmod($id . $storedName, 0644);

		return $id . $storedName;
	}
	########################################################################
	function toBytes($val) {
		$val = trim((string) $val);
		$last = strtolower(substr($val, -1));
		$val = intval($val);
		switch($last) {
			case 'g':
				$val *= 1024;
			case 'm':
				$val *= 1024;
			case 'k':
				$val *= 1024;
		}

		return $val;
	}
	########################################################################
	/**
	 * True for a posted request that reached the script incomplete: PHP dropped it whole, because it is
	 * larger than post_max_size (the script sees no field and no file at all), or kept only its first
	 * max_input_vars fields (requestFieldsCut()). Acted on, it would be taken for a form sent empty, or a
	 * form's later fields (a permission, a value) would be stored as cleared.
	 */
	function requestTooLarge() {
		return requestDroppedWhole() || requestFieldsCut();
	}
	########################################################################
	function requestDroppedWhole() {
		if(!is_post_request() || !empty($_POST) || !empty($_FILES)) return false;
		$limit = toBytes(ini_get('post_max_size'));
		return $limit > 0 && (int) ($_SERVER['CONTENT_LENGTH'] ?? 0) > $limit;
	}
	########################################################################
	/*
	 * True for a posted form of more fields than max_input_vars: PHP keeps the first ones and drops the
	 * rest. A form-encoded body is kept with one field over the limit, so a count over it tells; a form
	 * that repeats a name keeps fewer, so there the fields of the body itself are counted (where it
	 * has more separators than the limit). Of a multipart body PHP keeps exactly the limit and the body
	 * cannot be read again: a form of exactly as many fields as the limit is taken for one cut short.
	 */
	function requestFieldsCut() {
		if(!is_post_request() || empty($_POST)) return false;
		$limit = intval(ini_get('max_input_vars'));
		if($limit <= 0) return false;

		$kept = 0;
		array_walk_recursive($_POST, function() use (&$kept) { $kept++; });
		if($kept > $limit) return true;

		$type = strtolower((string) ($_SERVER['CONTENT_TYPE'] ?? ''));
		if(strpos($type, 'multipart/form-data') === 0) return $kept >= $limit;
		if(strpos($type, 'application/x-www-form-urlencoded') !== 0) return false;
		$body = (string) file_get_contents('php://input');
		return substr_count($body, '&') >= $limit && preg_match_all('/[^&]+/', $body) > $limit;
	}
	########################################################################
	/* Why a request that requestTooLarge() found is refused, as HTML. */
	function tooLargeRequestText() {
		global $Translation;

		if(requestFieldsCut()) {
			$text = $Translation['request too many fields'] ?? 'The form sent more fields than the server accepts (at most <MaxFields>): nothing was saved. The server\'s PHP setting max_input_vars must allow more.';
			return str_replace(['<MaxFields>', '{MaxFields}'], intval(ini_get('max_input_vars')), $text);
		}

		$kb = intval(toBytes(ini_get('post_max_size')) / 1024);
		$text = $Translation['request too large'] ?? 'The data sent is larger than the server accepts (at most <MaxSize> KB): nothing was saved. Send less at a time, for instance smaller files.';
		return str_replace(['<MaxSize>', '{MaxSize}'], $kb, $text);
	}
	########################################################################
	/* Answers a request that requestTooLarge() found with status 413 and says why: a page with the way back, or the text alone to a script. */
	function rejectTooLargeRequest() {
		$text = tooLargeRequestText();

		if(!headers_sent()) http_response_code(413);
		if(is_ajax() || !function_exists('error_message')) {
			if(!headers_sent()) header('Content-Type: text/plain; charset=UTF-8');
			exit(strip_tags($text));
		}
		echo error_message('<span id="request-too-large">' . $text . '</span>');
		exit;
	}
	########################################################################
	function convertLegacyOptions($CSVList) {
		$CSVList = str_replace(';;;', ';||', $CSVList);
		$CSVList = str_replace(';;', '||', $CSVList);
		// an option ending in a character whose second byte is "|" (Shift_JIS 0x837C) keeps it
		return Charset::trimmed($CSVList, '|');
	}
	########################################################################
	// The options of an option list as the project or hooks/<table>.<field>.csv writes them
	// (separated by ";;" or "||"), each trimmed, in the application's character set. The list is
	// split by its characters, where no byte of a character passes for a separator: in Shift_JIS,
	// GBK and Big5 the second byte of a character can be "|" (ポ, 東).
	function option_list_items($list) {
		return array_map('entitiesToCharset', array_trim(Charset::split('||', convertLegacyOptions((string) $list))));
	}
	########################################################################
	function getValueGivenCaption($query, $caption) {
		// the query kept whole (see lookup_rows_from()): its first row whose caption is $caption;
		// false when none, '' when the query does not run as a lookup's query
		$error = null;
		$found = sqlValue("SELECT `q`.`lookup_key` FROM " . lookup_rows_from($query) . " WHERE `q`.`lookup_caption`='" . makeSafe($caption) . "' LIMIT 1", $error);
		return $error !== null ? '' : $found;
	}
	########################################################################
	function time24($t = false) {
		if($t === false) $t = date('Y-m-d H:i:s'); // time now if $t not passed
		// the time of a date and time, or a TIME as stored where no clock shows it (838:59:59)
		return DateTimeValue::shownTime($t, 24);
	}
	########################################################################
	function time12($t = false) {
		if($t === false) $t = date('Y-m-d H:i:s'); // time now if $t not passed
		// the time of a date and time, or a TIME as stored where no clock shows it (838:59:59)
		return DateTimeValue::shownTime($t, 12);
	}
	########################################################################
	function normalize_path($path) {
		// step 1: fix slashes
		$path = str_replace('\\', '/', $path);

		// step 2: collapse runs of slashes, except at the very start (network paths)
		$path = preg_replace('|(?<=.)/+|', '/', $path);

		// step 3: upper-case the drive letter
		if(':' === substr($path, 1, 1)) $path = ucfirst($path);

		return $path;
	}
	########################################################################
	/*
	 * The host the request was sent to, from its Host header (or the server's name when it sent
	 * none), with its port. A server may pass the host without the port (nginx's $host, as Debian's
	 * fastcgi_params passes it): the port the request came in on (SERVER_PORT) is then added, unless
	 * it is a default one (80, or 443, which a server behind a TLS proxy may see without HTTPS) or the
	 * request came through a trusted proxy, whose host stands as the proxy passed it. $trustedProxies lists those proxies' addresses; null reads the
	 * list of the admin settings.
	 */
	function request_host($s = false, $trustedProxies = null) {
		if($s === false) $s = $_SERVER;

		$host = (isset($s['HTTP_HOST']) && is_string($s['HTTP_HOST']) && $s['HTTP_HOST'] !== '')
			? $s['HTTP_HOST'] : (isset($s['SERVER_NAME']) && is_string($s['SERVER_NAME']) ? $s['SERVER_NAME'] : '');
		if($host === '' || preg_match('/:[0-9]*$/', preg_replace('/^\[[^\]]*\]/', '', $host))) return $host;

		$port = isset($s['SERVER_PORT']) ? (string) $s['SERVER_PORT'] : '';
		if(!preg_match('/^[0-9]+$/', $port) || $port === '80' || $port === '443') return $host;

		if($trustedProxies === null) {
			$adminConfig = config('adminConfig');
			$trustedProxies = preg_split('/[\s,]+/', trim(is_array($adminConfig) && isset($adminConfig['trustedProxies']) ? (string) $adminConfig['trustedProxies'] : ''), -1, PREG_SPLIT_NO_EMPTY);
		}
		if(!empty($s['REMOTE_ADDR']) && in_array($s['REMOTE_ADDR'], $trustedProxies, true)) return $host;

		return "{$host}:{$port}";
	}
	########################################################################
	function application_url($page = '', $s = false) {
		if($s === false) $s = $_SERVER;

		$adminConfig = config('adminConfig');
		if(!is_array($adminConfig)) $adminConfig = [];

		/* a base URL that the administrator set wins over everything else */
		$baseUrl = trim(isset($adminConfig['baseUrl']) ? (string) $adminConfig['baseUrl'] : '');
		if(preg_match('/^https?:\/\/[a-z0-9.\-\[\]:]+(\/[^\s"\'<>]*)?$/i', $baseUrl))
			return rtrim($baseUrl, '/') . '/' . $page;

		/* forwarded headers count only when the request comes from a proxy that the administrator listed */
		$proxies = preg_split('/[\s,]+/', trim(isset($adminConfig['trustedProxies']) ? (string) $adminConfig['trustedProxies'] : ''), -1, PREG_SPLIT_NO_EMPTY);
		$fromProxy = !empty($s['REMOTE_ADDR']) && in_array($s['REMOTE_ADDR'], $proxies, true);

		$https = (!empty($s['HTTPS']) && strtolower($s['HTTPS']) != 'off')
			|| ($fromProxy && !empty($s['HTTP_X_FORWARDED_PROTO']) && strtolower($s['HTTP_X_FORWARDED_PROTO']) == 'https')
			|| ($fromProxy && !empty($s['HTTP_X_FORWARDED_SSL']) && strtolower($s['HTTP_X_FORWARDED_SSL']) == 'on');
		$scheme = ($https ? 'https:' : 'http:');

		/*
		 * The host saved at setup. The request's own host serves only an application that has
		 * none saved yet, and only when it looks like a host name.
		 */
		$host = (string) config('host');
		if($host === '') $host = request_host($s);
		if(!preg_match('/^[a-z0-9.\-\[\]:]*$/i', $host)) $host = '';

		$uri = (string) config('appURI');
		if($uri === '') $uri = '/';
		if($uri != '/') {
			if($uri[0] != '/') $uri = "/{$uri}";
			if(substr($uri, -1) != '/') $uri = "{$uri}/";
		}

		return "{$scheme}//{$host}{$uri}{$page}";
	}
	########################################################################
	function application_uri($page = '') {
		$url = application_url($page);
		return trim((string) parse_url($url, PHP_URL_PATH), '/');
	}
	########################################################################
	function is_ajax() {
		return (!empty($_SERVER['HTTP_X_REQUESTED_WITH']) && strtolower($_SERVER['HTTP_X_REQUESTED_WITH']) == 'xmlhttprequest');
	}
