<?php
	require(__DIR__ . '/incCommon.php');

	$recID = intval(Request::val('recID'));

	if(!csrf_token(true)) {
		echo $Translation['csrf token expired or invalid'];
		exit;
	}

	$eo = ['silentErrors' => true];
	$res = sql("SELECT `tableName`, `pkValue` FROM `membership_userrecords` WHERE `recID`='{$recID}'", $eo);
	if($row = db_fetch_row($res)) {
		// the ownership row first, then the record itself
		sql("DELETE FROM `membership_userrecords` WHERE `recID`='{$recID}'", $eo);

		// records are deleted only from the application's own tables
		if(array_key_exists($row[0], getTableList()) && ($pkName = getPKFieldName($row[0])))
			sql("DELETE FROM `{$row[0]}` WHERE `{$pkName}`='" . makeSafe($row[1], false) . "'", $eo);
	}

	// back to the page that sent the request, when it is one of this application's
	$referer = isset($_SERVER['HTTP_REFERER']) ? (string) $_SERVER['HTTP_REFERER'] : '';
	if($referer !== '') {
		$from = parse_url($referer);
		$here = strtolower(request_host());
		$fromHost = isset($from['host']) ? strtolower($from['host'] . (isset($from['port']) ? ':' . $from['port'] : '')) : '';
		$scheme = isset($from['scheme']) ? strtolower($from['scheme']) : '';
		if(in_array($scheme, ['http', 'https'], true) && $fromHost !== '' && $fromHost === $here)
			redirect($referer, true);
	}

	redirect('admin/pageViewRecords.php');
