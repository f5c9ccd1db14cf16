<?php
	function getTableList($skip_authentication = false, $include_internal_tables = false) {
		$arrAccessTables = [];
		$arrTables = [
			/* 'table_name' => ['table caption', 'homepage description', 'icon', 'table group name'] */
			/* {{TABLE_LIST}} */
		];

		if($skip_authentication || getLoggedAdmin()) {
			if(!$include_internal_tables) return $arrTables;

			/* internal tables follow the project's tables, except a name that a project table already uses */
			$internalIcon = 'resources/images/dravona-icon.png';
			foreach(array_keys(get_table_fields(null, true)) as $tn) {
				if(isset($arrTables[$tn])) continue;
				$arrTables[$tn] = [$tn, '', $internalIcon, ''];
			}

			return $arrTables;
		}

		foreach($arrTables as $tn => $tc) {
			$arrPerm = getTablePermissions($tn);
			if(!empty($arrPerm['access'])) $arrAccessTables[$tn] = $tc;
		}

		return $arrAccessTables;
	}

	/*
		Whether $tn is one of the application's own tables, as this generation of the application
		has them. A table deleted from the application keeps its rows in the database (and its old
		pages may still lie in the folder), but nobody is served them any more, administrators
		included: every page and endpoint that reaches a table's records asks this first.
	*/
	function is_application_table($tn) {
		return is_string($tn) && $tn !== '' && array_key_exists($tn, getTableList(true));
	}

	// an SQL condition that holds where the column $column names one of the application's own tables
	function application_tables_sql($column) {
		$names = array_map(function($tn) { return "'" . makeSafe($tn, false) . "'"; }, array_keys(getTableList(true)));
		return count($names) ? "{$column} IN (" . implode(', ', $names) . ')' : '0';
	}
