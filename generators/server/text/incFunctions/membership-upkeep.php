<?php
	function update_membership_groups() {
		$tn = 'membership_groups';
		createTableIfNotExists($tn);

		updateField($tn, 'name', 'VARCHAR(100)', true);
		addIndex($tn, 'name', true);
		updateField($tn, 'allowCSVImport', 'TINYINT', true, '0');
		updateField($tn, 'allow_2fa', 'TINYINT', true, '0');
	}
	########################################################################
	function update_membership_users() {
		$tn = 'membership_users';
		createTableIfNotExists($tn);

		updateField($tn, 'pass_reset_key', 'VARCHAR(100)');
		updateField($tn, 'pass_reset_expiry', 'INT UNSIGNED');
		updateField($tn, 'passMD5', 'VARCHAR(255)');
		updateField($tn, 'memberID', 'VARCHAR(100)', true);
		addIndex($tn, 'groupID');
		updateField($tn, 'flags', 'TEXT');
		updateField($tn, 'allowCSVImport', 'TINYINT', true, '0');
		updateField($tn, 'data', 'LONGTEXT');
		// the key that binds sessions and remembered sign-ins to the member's record
		updateField($tn, 'session_key', 'VARCHAR(64)');
	}
	########################################################################
	function update_membership_2fa_requests() {
		$tn = 'membership_2fa_requests';
		createTableIfNotExists($tn);

		addIndex($tn, 'expiry_ts');
	}
	########################################################################
	function update_membership_userrecords() {
		$tn = 'membership_userrecords';
		createTableIfNotExists($tn);

		addIndex($tn, ['tableName' => null, 'pkValue' => 100], true);
		addIndex($tn, 'pkValue');
		addIndex($tn, 'tableName');
		addIndex($tn, 'memberID');
		addIndex($tn, 'groupID');
		// a member's or a group's records of one table, the newest added and updated records
		addIndex($tn, ['tableName', 'memberID']);
		addIndex($tn, ['tableName', 'groupID']);
		// the same with the records' keys whole: a member's or a group's records are listed, and a
		// record is found among them, from the index alone
		addIndex($tn, ['tableName', 'memberID', 'pkValue']);
		addIndex($tn, ['tableName', 'groupID', 'pkValue']);
		addIndex($tn, 'dateAdded');
		addIndex($tn, 'dateUpdated');
		// a page of the admin's record list of one table or member, newest or latest changed first
		addIndex($tn, ['tableName', 'dateAdded']);
		addIndex($tn, ['tableName', 'dateUpdated']);
		addIndex($tn, ['memberID', 'dateAdded']);
		addIndex($tn, ['memberID', 'dateUpdated']);
		// ... of one member's records of one table, of a group's, of a group's of one table
		addIndex($tn, ['tableName', 'memberID', 'dateAdded']);
		addIndex($tn, ['tableName', 'memberID', 'dateUpdated']);
		addIndex($tn, ['groupID', 'dateAdded']);
		addIndex($tn, ['groupID', 'dateUpdated']);
		addIndex($tn, ['tableName', 'groupID', 'dateAdded']);
		addIndex($tn, ['tableName', 'groupID', 'dateUpdated']);
		updateField($tn, 'memberID', 'VARCHAR(100)');
	}
	########################################################################
	function update_membership_grouppermissions() {
		$tn = 'membership_grouppermissions';
		createTableIfNotExists($tn);

		addIndex($tn, ['groupID', 'tableName'], true);
	}
	########################################################################
	function update_membership_userpermissions() {
		$tn = 'membership_userpermissions';
		createTableIfNotExists($tn);

		updateField($tn, 'memberID', 'VARCHAR(100)', true);
		addIndex($tn, ['memberID', 'tableName'], true);
	}
	########################################################################
	function update_membership_usersessions() {
		$tn = 'membership_usersessions';
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];

		sql("CREATE TABLE IF NOT EXISTS `$tn` (
				`memberID` VARCHAR(100) NOT NULL,
				`token` VARCHAR(100) NOT NULL,
				`agent` VARCHAR(100) NOT NULL,
				`expiry_ts` INT(10) UNSIGNED NOT NULL,
				UNIQUE INDEX `memberID_token_agent` (`memberID`, `token`(50), `agent`(50)),
				INDEX `memberID` (`memberID`),
				INDEX `expiry_ts` (`expiry_ts`)
			) CHARSET " . mysql_charset,
		$eo);
	}
	########################################################################
	function update_membership_cache() {
		$tn = 'membership_cache';
		createTableIfNotExists($tn);

		updateField($tn, 'response', 'LONGTEXT');
	}
	########################################################################
	function update_dravona_saved_filters() {
		$tn = 'dravona_saved_filters';
		createTableIfNotExists($tn);

		addIndex($tn, ['username', 'title'], true);
		addIndex($tn, 'username');
		addIndex($tn, 'title');
	}
