<?php
	function permissions_sql($table, $level = 'all') {
		if(!in_array($level, ['user', 'group'])) { $level = 'all'; }
		$perm = getTablePermissions($table);
		$from = '';
		$where = '';
		$pk = getPKFieldName($table);
		$view = $perm['view'] ?? 0;

		if($view == 1 || ($view > 1 && $level == 'user')) { // view owner only
			$from = 'membership_userrecords';
			$where = '(' . owner_row_matches("`$table`.`$pk`", $table) . " and membership_userrecords.memberID='" . makeSafe(getLoggedMemberID()) . "')";
		} elseif($view == 2 || ($view > 2 && $level == 'group')) { // view group only
			$from = 'membership_userrecords';
			$where = '(' . owner_row_matches("`$table`.`$pk`", $table) . " and membership_userrecords.groupID='" . makeSafe(getLoggedGroupID()) . "')";
		} elseif($view == 3) { // view all
			// no further action
		} else { // view none
			return false;
		}

		return ['where' => $where, 'from' => $from, 0 => $where, 1 => $from];
	}
