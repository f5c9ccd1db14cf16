<?php
	function check_record_permission($table, $id, $perm = 'view') {
		if($perm != 'edit' && $perm != 'delete') $perm = 'view';

		$perms = getTablePermissions($table);
		if(empty($perms[$perm])) return false;

		// record keys are compared as text, so that '12', '012' and '12abc' are different records
		$safe_id = makeSafe((string) $id, false);
		$safe_table = makeSafe($table);

		// a record without an ownership row, or whose row names no owner (NULL or empty), is nobody's
		// own and no group's
		if($perms[$perm] == 1) { // own records only
			$owner = (string) sqlValue("select memberID from membership_userrecords where tableName='{$safe_table}' and pkValue='{$safe_id}'");
			return $owner !== '' && strtolower($owner) === strtolower((string) getLoggedMemberID());
		} elseif($perms[$perm] == 2) { // group records
			$group_id = (string) sqlValue("select groupID from membership_userrecords where tableName='{$safe_table}' and pkValue='{$safe_id}'");
			return $group_id !== '' && $group_id === (string) getLoggedGroupID();
		} elseif($perms[$perm] == 3) { // all records
			return true;
		}

		return false;
	}
