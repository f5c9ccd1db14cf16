<?php
	require(__DIR__ . '/incCommon.php');

	$groupID = intval(Request::val('groupID'));

	// deleting is a link action: it must carry the session's token
	if(!csrf_token(true)) die($Translation['csrf token expired or invalid']);

	// a group that still has members, or still owns records, stays
	if(sqlValue("select count(1) from membership_users where groupID='{$groupID}'")) {
		errorMsg($Translation['can not delete group remove members']);
		include(__DIR__ . '/incFooter.php');
	}

	// (whether it owns any: the first of its rows is enough)
	if(sqlValue("SELECT EXISTS(SELECT 1 FROM membership_userrecords WHERE groupID='{$groupID}')")) {
		errorMsg($Translation['can not delete group transfer records']);
		include(__DIR__ . '/incFooter.php');
	}

	$eo = ['silentErrors' => true];
	sql("delete from membership_groups where groupID='{$groupID}'", $eo);
	sql("delete from membership_grouppermissions where groupID='{$groupID}'", $eo);

	// back to the page the link was on, when that page belongs to this application
	$referer = isset($_SERVER['HTTP_REFERER']) ? (string) $_SERVER['HTTP_REFERER'] : '';
	$appRoot = application_url();
	if($referer !== '' && strpos($referer, $appRoot) === 0 && !preg_match('/[\r\n]/', $referer))
		redirect($referer, true);

	redirect('admin/pageViewGroups.php');
