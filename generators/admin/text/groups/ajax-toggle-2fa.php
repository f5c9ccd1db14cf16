<?php
	require(__DIR__ . '/incCommon.php');

	if(!csrf_token(true)) {
		header('HTTP/1.0 403 Access Denied');
		exit;
	}

	// one value for every group
	$enable = (Request::val('enable') ? 1 : 0);

	// the administrators' sign-in codes go by mail: without a way to send it, they would all be locked out
	if($enable && !mail_transport_configured()) {
		header('HTTP/1.0 409 Conflict');
		header('Content-Type: text/plain; charset=' . datalist_db_encoding);
		echo strip_tags($Translation['admins 2fa needs mail']);
		exit;
	}

	$eo = ['silentErrors' => true];
	// the administrator who asks for the code of every group goes on signed in; the others take it
	if($enable) Authentication::keepSessionPastCodeStep();
	sql("UPDATE `membership_groups` SET `allow_2fa`='{$enable}'", $eo);

	if(($enable && !TFA::enabledForAllGroups()) || (!$enable && !TFA::disabledForAllGroups())) {
		header('HTTP/1.0 500 Internal Server Error');
		echo 'Failed to update all groups';
		exit;
	}
