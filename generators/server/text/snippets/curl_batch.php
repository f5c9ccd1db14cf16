<?php
	function curl_insert_handler($table, $data) {
		if(!function_exists('curl_init')) return false;
		$ch = curl_init();

		$payload = $data;
		$payload['insert_x'] = 1;

		$url = application_url("{$table}_view.php");

		$clean = function($v) { return str_replace(["\r", "\n"], '', (string) $v); };
		$headers = [
			'User-Agent: ' . $clean($_SERVER['HTTP_USER_AGENT'] ?? ''),
			'Accept: ' . $clean($_SERVER['HTTP_ACCEPT'] ?? ''),
		];

		// the member's token is sent only to this application's own configured address
		if(curl_insert_target_is_own($url)) {
			$token = jwt_token();
			$headers[] = "Authorization: Bearer {$token}";
			$headers[] = "X-Authorization: Bearer {$token}";
		}

		$options = [
			CURLOPT_URL => $url,
			CURLOPT_POST => true,
			CURLOPT_POSTFIELDS => http_build_query($payload),
			CURLOPT_HTTPHEADER => $headers,
			// redirects are not followed, so the token never travels to another address
			CURLOPT_FOLLOWLOCATION => false,
			// only the status and the redirect are read: the answer's page is let through and kept nowhere
			CURLOPT_WRITEFUNCTION => function($curl, $data) { return strlen($data); },
			CURLOPT_SSL_VERIFYPEER => true,
			CURLOPT_SSL_VERIFYHOST => 2,
			// a request to the application itself: its answer tells whether the record was saved
			CURLOPT_TIMEOUT => 30,
		];

		if(defined('CURLOPT_PROTOCOLS')) $options[CURLOPT_PROTOCOLS] = CURLPROTO_HTTP | CURLPROTO_HTTPS;
		if(defined('CURLOPT_TCP_FASTOPEN')) $options[CURLOPT_TCP_FASTOPEN] = true;
		if(defined('CURLOPT_SAFE_UPLOAD'))
			$options[CURLOPT_SAFE_UPLOAD] = function_exists('curl_file_create');

		curl_setopt_array($ch, $options);

		return $ch;
	}
	########################################################################
	function curl_insert_target_is_own($url) {
		// true only when $url lies inside the application's address saved at setup
		$host = strtolower(trim((string) config('host')));
		if($host === '') return false;

		$parts = parse_url($url);
		if(!$parts || empty($parts['host'])) return false;
		if(!in_array(strtolower($parts['scheme'] ?? ''), ['http', 'https'])) return false;
		if(isset($parts['user']) || isset($parts['pass'])) return false;

		$urlHost = strtolower($parts['host']) . (isset($parts['port']) ? ':' . $parts['port'] : '');
		if($urlHost !== $host && strtolower($parts['host']) !== $host) return false;

		$appPath = '/' . trim(str_replace('\\', '/', (string) config('appURI')), '/') . '/';
		$appPath = str_replace('//', '/', $appPath);
		$path = $parts['path'] ?? '/';

		return strpos($path, $appPath) === 0 && strpos($path, '/../') === false;
	}
	########################################################################
	// Runs the requests of $handlers side by side and answers, under each handler's key, its
	// ['status' => HTTP status (0 when none came), 'location' => the address it redirects to, or ''].
	function curl_batch($handlers) {
		if(!function_exists('curl_init')) return [];
		if(!is_array($handlers)) return [];
		if(!count($handlers)) return [];

		$mh = curl_multi_init();
		if(function_exists('curl_multi_setopt')) {
			// requests share connections where the protocol allows it (HTTP/2); pipelining of HTTP/1.1 is gone from curl
			if(defined('CURLPIPE_MULTIPLEX')) curl_multi_setopt($mh, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
			curl_multi_setopt($mh, CURLMOPT_MAXCONNECTS, min(20, count($handlers)));
		}

		foreach($handlers as $ch) {
			@curl_multi_add_handle($mh, $ch);
		}

		do {
			$status = curl_multi_exec($mh, $running);
			// wait for activity on the transfers rather than spinning
			if($running > 0 && $status == CURLM_OK) curl_multi_select($mh, 1.0);
		} while($running > 0 && $status == CURLM_OK);

		$answers = [];
		foreach($handlers as $key => $ch) {
			$answers[$key] = [
				'status' => (int) curl_getinfo($ch, CURLINFO_RESPONSE_CODE),
				'location' => (string) curl_getinfo($ch, CURLINFO_REDIRECT_URL),
			];
			@curl_multi_remove_handle($mh, $ch);
		}
		curl_multi_close($mh);

		return $answers;
	}
