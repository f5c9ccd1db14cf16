<?php
	require(__DIR__ . '/incCommon.php');

	if(!csrf_token(true)) {
		header('HTTP/1.0 403 Access Denied');
		exit;
	}

	// one value for every group
	$enable = (Request::val('enable') ? 1 : 0);

	$eo = ['silentErrors' => true];
	sql("UPDATE `membership_groups` SET `allow_2fa`='{$enable}'", $eo);

	if(($enable && !TFA::enabledForAllGroups()) || (!$enable && !TFA::disabledForAllGroups())) {
		header('HTTP/1.0 500 Internal Server Error');
		echo 'Failed to update all groups';
		exit;
	}
