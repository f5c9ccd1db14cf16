<?php
	function setupMembership() {
		// run once per session, but force proceeding if not all mem tables created; a visitor who is
		// not signed in sets up only membership tables that are missing (an installation whose
		// config.php was written by hand after the setup wizard could not write it has none yet, and
		// nobody could sign in to make them), asked once per session
		$visitor = empty($_SESSION) || empty($_SESSION['memberID']);
		if($visitor && isset($_SESSION['membershipTablesFound'])) return;

		// pages that must not run the set-up
		$excludedPages = [
			'pageEditMember.php',
			'membership_passwordReset.php',
			'membership_profile.php',
			'membership_signup.php',
			'pageChangeMemberStatus.php',
			'pageDeleteGroup.php',
			'pageDeleteMember.php',
			'pageEditGroup.php',
			'pageEditMemberPermissions.php',
			'pageRebuildFields.php',
			'pageSettings.php',
			'ajax_check_login.php',
			'parent-children.php',
		];
		if(in_array(basename($_SERVER['PHP_SELF']), $excludedPages, true)) return;

		// nor ajax requests
		if(is_ajax()) return;
		if(strpos(basename($_SERVER['PHP_SELF']), 'ajax-') === 0) return;

		$eo = [];
		$res = sql("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME LIKE 'membership!_%' ESCAPE '!'", $eo);
		$num_tables = db_num_rows($res);
		$mem_update_fn = membership_table_functions();
		if($num_tables >= count($mem_update_fn) && ($visitor || isset($_SESSION['setupMembership']))) {
			// a visitor's finding does not stand for the signed-in member's run of the upkeep
			if($visitor && session_status() == PHP_SESSION_ACTIVE) $_SESSION['membershipTablesFound'] = time();
			return;
		}

		runMembershipSetup();
	}
	########################################################################
	/**
	 * Creates or repairs the membership tables and the default groups with the super-admin member.
	 * The setup wizard calls it before it reports success, so that an installation is complete
	 * without a further request of the wizard's session.
	 *
	 * @return bool  true when every membership table and the super-admin member exist afterwards
	 */
	function runMembershipSetup() {
		$mem_update_fn = membership_table_functions();

		// call each update_membership_* function
		foreach($mem_update_fn as $mem_fn) $mem_fn();

		configure_anonymous_group();
		configure_admin_group();

		if(session_status() == PHP_SESSION_ACTIVE) $_SESSION['setupMembership'] = time();

		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		$tables = [];
		$res = sql("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME LIKE 'membership!_%' ESCAPE '!'", $eo);
		while($res && ($row = db_fetch_row($res))) $tables[] = strtolower($row[0]);
		foreach($mem_update_fn as $mem_fn)
			if(!in_array(substr($mem_fn, strlen('update_')), $tables, true)) return false;

		$admin = makeSafe(strtolower((string) (config('adminConfig')['adminUsername'] ?? '')));
		return $admin !== '' && sqlValue("SELECT COUNT(1) FROM `membership_users` WHERE LCASE(`memberID`)='{$admin}'") > 0;
	}
	########################################################################
	function membership_table_functions() {
		// returns a list of update_membership_* functions
		$arr = get_defined_functions();
		return array_filter($arr['user'], function($f) {
			return (strpos($f, 'update_membership_') !== false);
		});
	}
	########################################################################
	function configure_anonymous_group() {
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];

		$adminConfig = config('adminConfig');
		$today = @date('Y-m-d');

		$anon_group_safe = makeSafe($adminConfig['anonymousGroup']);
		$anon_user = strtolower($adminConfig['anonymousMember']);
		$anon_user_safe = makeSafe($anon_user);

		/* create anonymous group if not there and get its ID */
		$same_fields = "`allowSignup`=0, `needsApproval`=0";
		sql("INSERT INTO `membership_groups` SET
				`name`='{$anon_group_safe}', {$same_fields},
				`description`='Anonymous group created automatically on {$today}'
			ON DUPLICATE KEY UPDATE {$same_fields}",
		$eo);

		$anon_group_id = sqlValue("SELECT `groupID` FROM `membership_groups` WHERE `name`='{$anon_group_safe}'");
		if(!$anon_group_id) return;

		/*
		 * The guest member is looked up by its name. Other members of the anonymous group are
		 * left alone: a member that somebody moved there, or the guest of an earlier setting,
		 * is never deleted here.
		 */
		$guest_exists = sqlValue("SELECT COUNT(1) FROM `membership_users` WHERE LCASE(`memberID`)='{$anon_user_safe}'");
		if($guest_exists) return;

		sql("INSERT INTO `membership_users` SET
				`memberID`='{$anon_user_safe}',
				`signUpDate`='{$today}',
				`groupID`='{$anon_group_id}',
				`isBanned`=0,
				`isApproved`=1,
				`comments`='Anonymous member created automatically on {$today}'",
		$eo);
	}
	########################################################################
	/*
	 * The SQL condition that the groups open to visitors' sign-ups meet: those that allow sign-ups,
	 * but for the administrators' group, which nobody joins by signing up (however its row came to
	 * allow it; the membership upkeep closes it again too).
	 */
	function signup_groups_condition() {
		return "`allowSignup`=1 AND BINARY `name`<>'Admins'";
	}
	########################################################################
	function configure_admin_group() {
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];

		$adminConfig = config('adminConfig');
		$today = @date('Y-m-d');

		$admin_group_safe = 'Admins';
		$admin_user_safe = makeSafe(strtolower($adminConfig['adminUsername']));
		$admin_hash_safe = makeSafe($adminConfig['adminPassword']);
		$admin_email_safe = makeSafe($adminConfig['senderEmail']);

		/* create admin group if not there and get its ID */
		$same_fields = "`allowSignup`=0, `needsApproval`=1";
		sql("INSERT INTO `membership_groups` SET
				`name`='{$admin_group_safe}', {$same_fields},
				`description`='Admin group created automatically on {$today}'
			ON DUPLICATE KEY UPDATE {$same_fields}",
		$eo);

		$admin_group_id = sqlValue("SELECT `groupID` FROM `membership_groups` WHERE `name`='{$admin_group_safe}'");
		if(!$admin_group_id) return;

		/* create super-admin member if not there; an existing one keeps its password, email, group and flags */
		sql("INSERT INTO `membership_users` SET
				`memberID`='{$admin_user_safe}',
				`passMD5`='{$admin_hash_safe}',
				`email`='{$admin_email_safe}',
				`signUpDate`='{$today}',
				`groupID`='{$admin_group_id}',
				`isBanned`=0,
				`isApproved`=1,
				`comments`='Admin member created automatically on {$today}'",
		$eo);

		/* insert/update admin group permissions to allow full access to all tables */
		$tables = getTableList(true);
		foreach($tables as $tn => $ignore) {
			$tn_safe = makeSafe($tn);
			$same_fields = '`allowInsert`=1,`allowView`=3,`allowEdit`=3,`allowDelete`=3';
			sql("INSERT INTO `membership_grouppermissions` SET
					`groupID`='{$admin_group_id}',
					`tableName`='{$tn_safe}',
					{$same_fields}
				ON DUPLICATE KEY UPDATE {$same_fields}",
			$eo);
		}
	}
	########################################################################
	function get_table_keys($tn) {
		$keys = [];
		$eo = [];
		$res = sql("SHOW KEYS FROM `{$tn}`", $eo);
		while($row = db_fetch_assoc($res))
			$keys[$row['Key_name']][$row['Seq_in_index']] = $row;

		return $keys;
	}
