<?php

	/**
	 * Send a JSON response to the client and terminate
	 *
	 * @param mixed $dataOrMsg  data to send in case of success, or error message in case of error
	 * @param bool $isError  whether the response is an error response, default false
	 * @param int $errorStatusCode  HTTP status code of an error response, default 400
	 *
	 * Success response: {"status": "success", "data": ...}
	 * Error response: {"status": "error", "message": "..."}
	 *
	 * Examples:
	 *   json_response('Access denied', true);
	 *   json_response(['id' => 3, 'name' => 'John']);
	 */
	function json_response($dataOrMsg, $isError = false, $errorStatusCode = 400) {
		@header('Content-type: application/json');

		if($isError) {
			@header(($_SERVER['SERVER_PROTOCOL'] ?? 'HTTP/1.1') . " {$errorStatusCode} Internal Server Error");
			@header("Status: {$errorStatusCode} Bad Request");
			exit(json_utf8(['status' => 'error', 'message' => $dataOrMsg]));
		}

		exit(json_utf8(['status' => 'success', 'data' => $dataOrMsg]));
	}
