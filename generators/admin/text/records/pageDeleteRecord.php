<?php
	require(__DIR__ . '/incCommon.php');
	// the application's own functions, which the record scripts rely on
	include_once(__DIR__ . '/../incCommon.php');

	$recID = intval(Request::val('recID'));

	if(!csrf_token(true)) {
		echo $Translation['csrf token expired or invalid'];
		exit;
	}

	$eo = ['silentErrors' => true];
	$res = sql("SELECT `tableName`, `pkValue` FROM `membership_userrecords` WHERE `recID`='{$recID}'", $eo);
	if($row = db_fetch_row($res)) {
		list($tableName, $pkValue) = $row;

		// a record of the application's own tables is deleted by its table's delete, as from the
		// table's page: the before and after hooks run, child records refuse it as there, and its
		// uploaded files and its ownership row go with it
		$refusal = '';
		// a table that the application does not have (any more): its row and its record are none of
		// this page's business, and nothing is changed
		if(!is_application_table($tableName)) $refusal = html_attr($Translation['invalid table']);
		elseif(getPKFieldName($tableName) && is_array(stored_record($tableName, $pkValue))) {
			@include_once(__DIR__ . "/../hooks/{$tableName}.php");
			include_once(__DIR__ . "/../{$tableName}_dml.php");
			// the administrator confirmed the delete: children go as the project lets them go with
			// their parent from its page, or refuse it
			$withChildren = function_exists("{$tableName}_deletes_with_children") && call_user_func("{$tableName}_deletes_with_children");
			$refusal = (string) call_user_func("{$tableName}_delete", $pkValue, $withChildren, $withChildren);
			// deleted meanwhile by another request: nothing left but the ownership row
			if($refusal === $Translation['record not found']) $refusal = '';
		}

		if($refusal !== '') {
			$GLOBALS['page_title'] = $Translation['data records'];
			include(__DIR__ . '/incHeader.php');
			// the message links to the table pages, which lie one folder up
			$refusal = str_replace(' href="', ' href="../', $refusal);
			echo HtmlTemplate::render('<div class="alert alert-danger" id="delete-refused"><%%MESSAGE%%></div>', ['MESSAGE' => SafeHtml::from($refusal)]);
			echo HtmlTemplate::page('<a class="btn btn-default" href="pageViewRecords.php"><i class="glyphicon glyphicon-arrow-left"></i> <%%TRANSLATION(data records)%%></a>');
			include(__DIR__ . '/incFooter.php');
		}

		// an ownership row whose record is gone goes alone
		sql("DELETE FROM `membership_userrecords` WHERE `recID`='{$recID}'", $eo);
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
