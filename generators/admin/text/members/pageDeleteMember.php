<?php
	require(__DIR__ . '/incCommon.php');

	$memberID = new Request('memberID', 'strtolower');

	// a plain link deletes the member: it must carry the session's token
	if(!csrf_token(true)) {
		echo $Translation['csrf token expired or invalid'];
		exit;
	}

	if(!may_change_member_account($memberID->raw)) refuse_super_admin_account_change();
	if(takes_admin_access($memberID->raw, ['delete' => true])) refuse_admin_access_loss();

	$eo = ['silentErrors' => true];

	// the member, his own permissions, remembered sign-ins and saved filters go (a later member of
	// the name gets none of them); his records stay, without an owner
	sql("DELETE FROM `membership_users` WHERE LCASE(`memberID`)='{$memberID->sql}'", $eo);
	sql("DELETE FROM `membership_userpermissions` WHERE LCASE(`memberID`)='{$memberID->sql}'", $eo);
	sql("DELETE FROM `membership_usersessions` WHERE LCASE(`memberID`)='{$memberID->sql}'", $eo);
	// (the table of saved filters exists once somebody used them)
	sql("DELETE FROM `dravona_saved_filters` WHERE LCASE(`username`)='{$memberID->sql}'", $eo);
	// (the ownership rows by their index of member: the collation compares names in either case)
	sql("UPDATE `membership_userrecords` SET `memberID`='' WHERE `memberID`='{$memberID->sql}'", $eo);
	WindowMessages::add(HtmlTemplate::render('<%%TEXT%%>', ['TEXT' => str_replace('<USERNAME>', $memberID->raw, $Translation['member deleted'])]), 'alert alert-success member-deleted');

	// back to the page that linked here, when that page belongs to this application
	$referer = isset($_SERVER['HTTP_REFERER']) ? (string) $_SERVER['HTTP_REFERER'] : '';
	if($referer !== '' && strpos($referer, application_url()) === 0 && !preg_match('/[\r\n]/', $referer))
		redirect($referer, true);

	redirect('admin/pageViewMembers.php');
