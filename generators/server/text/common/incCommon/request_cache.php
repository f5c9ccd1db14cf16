<?php
	function request_cache($request, $force_fetch = false) {
		static $cache_table_exists = null;
		$max_cache_lifetime = 7 * 86400; // max cache lifetime in seconds before refreshing from source

		// check if cache table exists, once per request
		if($cache_table_exists === null)
			$cache_table_exists = (sqlValue("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'membership_cache'") !== false);

		/* retrieve response from cache if exists */
		if($cache_table_exists && !$force_fetch) {
			$res = sql("select response, request_ts from membership_cache where request='" . md5($request) . "'", $eo);
			if($row = db_fetch_array($res)) {
				if($row['request_ts'] >= time() - $max_cache_lifetime && $row['response'] != '')
					return $row['response'];
			}
		}

		// an answer is an oEmbed description of a few hundred bytes: one longer than this is not
		// read, and nothing of it is kept
		$max_answer_bytes = 256 * 1024;
		$response = false;
		$stream = @fopen($request, 'rb', false, stream_context_create(['http' => ['timeout' => 20]]));
		if($stream) {
			$response = stream_get_contents($stream, $max_answer_bytes + 1);
			fclose($stream);
		}
		if($response === false) {
			$error = error_get_last();
			$error_message = preg_replace('/.*: (.*)/', '$1', $error['message'] ?? '');
			return $error_message;
		}
		if(strlen($response) > $max_answer_bytes)
			return "The answer was longer than the {$max_answer_bytes} bytes that this request reads";

		if($cache_table_exists) {
			sql("replace into membership_cache set request='" . md5($request) . "', request_ts='" . time() . "', response='" . makeSafe($response, false) . "'", $eo);
		}

		return $response;
	}
