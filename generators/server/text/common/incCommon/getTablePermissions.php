<?php
	function getTablePermissions($tn) {
		static $table_permissions = [];
		$none = [
			0 => false, 1 => 0, 2 => 0, 3 => 0, 4 => 0,
			'access' => false, 'insert' => 0, 'view' => 0, 'edit' => 0, 'delete' => 0,
		];
		// a table that the application doesn't have (any more): no rights, whatever is stored for it
		if(!is_application_table($tn)) return $none;
		// the rights belong to whoever is signed in when asked: a request that runs on as another
		// member (signInAs(), a sign-in, a sign-out) reads that member's and group's rights
		$groupID = makeSafe(getLoggedGroupID());
		$memberID = makeSafe(getLoggedMemberID());
		$asked = "{$memberID}\0{$groupID}";
		if(!isset($table_permissions[$asked])) {
			$perms = [];
			$res_group = sql("SELECT `tableName`, `allowInsert`, `allowView`, `allowEdit`, `allowDelete` FROM `membership_grouppermissions` WHERE `groupID`='{$groupID}'", $eo);
			$res_user  = sql("SELECT `tableName`, `allowInsert`, `allowView`, `allowEdit`, `allowDelete` FROM `membership_userpermissions`  WHERE `memberID`='{$memberID}'", $eo);

			// the group's permissions, then the member's own where stored: they overwrite his group's
			foreach([$res_group, $res_user] as $res) {
				while($row = db_fetch_assoc($res)) {
					$perms[$row['tableName']] = [
						1 => intval($row['allowInsert']),
						2 => intval($row['allowView']),
						3 => intval($row['allowEdit']),
						4 => intval($row['allowDelete']),
						'insert' => intval($row['allowInsert']),
						'view' => intval($row['allowView']),
						'edit' => intval($row['allowEdit']),
						'delete' => intval($row['allowDelete'])
					];
				}
			}

			// if user has any type of access, set 'access' flag
			foreach($perms as $t => $p) {
				$perms[$t]['access'] = $perms[$t][0] = ($p['insert'] || $p['view'] || $p['edit'] || $p['delete']);
			}
			$table_permissions[$asked] = $perms;
		}

		// a table the member's group has no permissions stored for: no access at all
		return $table_permissions[$asked][$tn] ?? $none;
	}
