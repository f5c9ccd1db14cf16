<?php
	function get_tables_info($skip_authentication = false) {
		static $all_tables = [], $accessible_tables = [];

		/* return cached results, if found: the accessible tables are those of whoever is signed in when asked */
		$all = ($skip_authentication || getLoggedAdmin());
		if($all && count($all_tables)) return $all_tables;
		$asked = $all ? '' : getLoggedMemberID() . "\0" . getLoggedGroupID();
		if(!$all && !empty($accessible_tables[$asked])) return $accessible_tables[$asked];

		/* table groups */
		$tg = [
			/* {{TABLE_GROUPS}} */
		];

		$all_tables = [
			/* ['table_name' => [table props assoc array] */
				/* {{ALL_TABLES}} */
		];

		if($all) return $all_tables;

		$accessible_tables[$asked] = [];
		foreach($all_tables as $tn => $ti) {
			$arrPerm = getTablePermissions($tn);
			if(!empty($arrPerm['access'])) $accessible_tables[$asked][$tn] = $ti;
		}

		return $accessible_tables[$asked];
	}
