<?php
	require(__DIR__ . '/incCommon.php');

	// a request without the session's form token gets a bare refusal
	if(!csrf_token(true)) {
		while(ob_get_level()) ob_end_clean();
		header('HTTP/1.0 403 Access Denied');
		exit;
	}
