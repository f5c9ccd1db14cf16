<?php
	/**
	 * Compact filters by removing empty conditions and groups
	 *
	 * @param array $FilterAnd passed by reference
	 * @param array $FilterField passed by reference
	 * @param array $FilterOperator passed by reference
	 * @param array $FilterValue passed by reference
	 */
	function compactFilters(&$FilterAnd, &$FilterField, &$FilterOperator, &$FilterValue) {
		$groups = [];
		for($g = 1; $g <= FILTER_GROUPS; $g++) {
			$conditions = [];
			for($c = 1; $c <= FILTERS_PER_GROUP; $c++) {
				$k = ($g - 1) * FILTERS_PER_GROUP + $c;
				if(empty($FilterField[$k]) || empty($FilterOperator[$k])) continue;
				$conditions[] = $k;
			}
			if(count($conditions)) $groups[] = $conditions;
		}

		$newAnd = $newField = $newOperator = $newValue = [];
		foreach($groups as $p => $conditions) {
			foreach($conditions as $q => $k) {
				$i = $p * FILTERS_PER_GROUP + $q + 1;
				$newAnd[$i] = $FilterAnd[$k] ?? null;
				$newField[$i] = $FilterField[$k] ?? null;
				$newOperator[$i] = $FilterOperator[$k] ?? null;
				$newValue[$i] = $FilterValue[$k] ?? null;
			}
		}

		$FilterAnd = $newAnd;
		$FilterField = $newField;
		$FilterOperator = $newOperator;
		$FilterValue = $newValue;
	}
