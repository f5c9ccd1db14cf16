<?php
	function getChildTables($parentTable, $skipPermissions = false, $filterByPermission = 'view') {
		$pcConfig = getLookupFields($skipPermissions, $filterByPermission);
		$childTables = [];
		foreach($pcConfig as $tn => $lookupFields)
			foreach($lookupFields as $lfn => $lfData)
				if($lfData['parent-table'] == $parentTable)
					$childTables[$tn][$lfn] = $lfData;

		return $childTables;
	}
