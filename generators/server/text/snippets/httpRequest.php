<?php

	/**
	 * Perform an HTTP request and return the response, including headers and body, with support for cookies
	 *
	 * @param string $url  URL to request
	 * @param array $payload  payload to send with the request
	 * @param array $headers  headers to send with the request, in the format ['header' => 'value']
	 * @param string $type  request type, either 'GET' or 'POST'
	 * @param string $cookieJar  path to a file to read and store cookies in
	 * @param bool $skipCertVerification  whether to skip verification of the server's certificate, default false
	 * @param int $maxBytes  the most bytes of the answer's body that are read; a longer answer fails the
	 *                       request with nothing of it kept, and `tooLarge` set in the error info
	 *
	 * @return array  response, including `headers` and `body`, or error info, including `error` and `info`
	 */
	function httpRequest($url, $payload = [], $headers = [], $type = 'GET', $cookieJar = null, $skipCertVerification = false, $maxBytes = 1048576) {
		if(!function_exists('curl_init')) return ['error' => 'The curl extension of PHP is not available', 'info' => []];

		if(!isset($headers['User-Agent'])) $headers['User-Agent'] = $_SERVER['HTTP_USER_AGENT'] ?? '';
		if(!isset($headers['Accept'])) $headers['Accept'] = $_SERVER['HTTP_ACCEPT'] ?? '';

		// prepare raw headers
		$rawHeaders = [];
		foreach($headers as $name => $value)
			$rawHeaders[] = str_replace(["\r", "\n"], '', "{$name}: {$value}");

		$payloadQuery = http_build_query($payload);

		if($type === 'GET' && strlen($payloadQuery)) $url .= '?' . $payloadQuery;

		$respHeaders = [];
		$headerBytes = 0;
		$maxHeaderBytes = 262144;
		$body = '';
		$tooLarge = false;
		$ch = curl_init();
		$options = [
			CURLOPT_URL => $url,
			CURLOPT_POST => ($type === 'POST'),
			CURLOPT_HEADER => false,
			CURLOPT_HEADERFUNCTION => function($curl, $header) use (&$respHeaders, &$headerBytes, $maxHeaderBytes, &$tooLarge) {
				$headerBytes += strlen($header);
				// returning less than was given ends the transfer
				if($headerBytes > $maxHeaderBytes) { $tooLarge = "The answer's header lines were longer than {$maxHeaderBytes} bytes"; return 0; }
				$parts = explode(': ', $header);
				$name = trim($parts[0]);
				$value = isset($parts[1]) ? trim($parts[1]) : '';
				$respHeaders[$name] = $value;
				return strlen($header);
			},
			CURLOPT_HTTPHEADER => $rawHeaders,
			CURLOPT_FOLLOWLOCATION => true,
			// the body is gathered here, up to $maxBytes: an answer of any size is never read whole into memory
			CURLOPT_WRITEFUNCTION => function($curl, $data) use (&$body, $maxBytes, &$tooLarge) {
				if(strlen($body) + strlen($data) > $maxBytes) { $tooLarge = "The answer was longer than the {$maxBytes} bytes that this request reads"; return 0; }
				$body .= $data;
				return strlen($data);
			},
		];

		if($type === 'POST' && strlen($payloadQuery)) $options[CURLOPT_POSTFIELDS] = $payloadQuery;

		// skip certificate verification for localhost, or when asked
		if($skipCertVerification || preg_match('/^https?:\/\/(localhost|127\.0\.0\.1)/i', $url)) {
			$options[CURLOPT_SSL_VERIFYPEER] = false;
			$options[CURLOPT_SSL_VERIFYHOST] = 0;
		}

		if($cookieJar) {
			$options[CURLOPT_COOKIEFILE] = $cookieJar;
			$options[CURLOPT_COOKIEJAR] = $cookieJar;
		}

		if(defined('CURLOPT_TCP_FASTOPEN')) $options[CURLOPT_TCP_FASTOPEN] = true;

		curl_setopt_array($ch, $options);

		$done = curl_exec($ch);
		if($tooLarge) {
			// nothing of an answer cut short is handed on as if it were the answer
			$body = '';
			$respHeaders = [];
			return ['error' => $tooLarge, 'tooLarge' => true, 'info' => curl_getinfo($ch)];
		}
		if($done === false) return ['error' => curl_error($ch), 'info' => curl_getinfo($ch)];

		curl_close($ch);
		usleep(50000);

		return ['headers' => $respHeaders, 'body' => $body];
	}
