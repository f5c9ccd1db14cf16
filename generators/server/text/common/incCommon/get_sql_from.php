<?php
	function get_sql_from($table_name, $skip_permissions = false, $skip_joins = false, $lower_permissions = false) {
		$sql_from = [
{{SQL_FROM}}		];

		$pkey = [
{{PKEY}}		];

		if(!isset($sql_from[$table_name])) return false;

		$from = ($skip_joins ? "`{$table_name}`" : $sql_from[$table_name]);

		if($skip_permissions) return $from . ' WHERE 1=1';

		// mm: build the query based on current member's permissions
		// allowing lower permissions if $lower_permissions set to 'user' or 'group'
		$perm = getTablePermissions($table_name);
		$view = $perm['view'] ?? 0;
		if($view == 1 || ($view > 1 && $lower_permissions == 'user')) { // view owner only
			$from .= ", `membership_userrecords` WHERE " . owner_row_matches("`{$table_name}`.`{$pkey[$table_name]}`", $table_name) . " AND `membership_userrecords`.`memberID`='" . makeSafe(getLoggedMemberID()) . "'";
		} elseif($view == 2 || ($view > 2 && $lower_permissions == 'group')) { // view group only
			$from .= ", `membership_userrecords` WHERE " . owner_row_matches("`{$table_name}`.`{$pkey[$table_name]}`", $table_name) . " AND `membership_userrecords`.`groupID`='" . makeSafe(getLoggedGroupID()) . "'";
		} elseif($view == 3) { // view all
			$from .= ' WHERE 1=1';
		} else { // view none
			return false;
		}

		return $from;
	}
