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
