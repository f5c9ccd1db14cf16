<?php
	require(__DIR__ . '/incCommon.php');

	// a plain link changes the member's status: it must carry the session's token
	if(!csrf_token(true)) {
		echo $Translation['csrf token expired or invalid'];
		exit;
	}

	$memberID = new Request('memberID', 'strtolower');
	$unban = (Request::val('unban') == 1);
	$approve = (Request::val('approve') == 1);
	$ban = (Request::val('ban') == 1);

	if(($unban || $approve || $ban) && !may_change_member_account($memberID->raw)) refuse_super_admin_account_change();
	// (the first of the actions is the one done: a ban only when it comes alone)
	if($ban && !$unban && !$approve && takes_admin_access($memberID->raw, ['isBanned' => 1])) refuse_admin_access_loss();

	$eo = ['silentErrors' => true];

	// one action at most, the first of unban, approve and ban
	if($unban) {
		sql("UPDATE `membership_users` SET `isBanned`=0 WHERE LCASE(`memberID`)='{$memberID->sql}'", $eo);
	} elseif($approve) {
		sql("UPDATE `membership_users` SET `isBanned`=0, `isApproved`=1 WHERE LCASE(`memberID`)='{$memberID->sql}'", $eo);
		tell_member_approved($memberID->sql);
	} elseif($ban) {
		sql("UPDATE `membership_users` SET `isBanned`=1, `isApproved`=1 WHERE LCASE(`memberID`)='{$memberID->sql}'", $eo);
	}

	// back to the page that linked here, when that page belongs to this application
	$referer = isset($_SERVER['HTTP_REFERER']) ? (string) $_SERVER['HTTP_REFERER'] : '';
	if($referer !== '' && strpos($referer, application_url()) === 0 && !preg_match('/[\r\n]/', $referer))
		redirect($referer, true);

	redirect('admin/pageViewMembers.php');
