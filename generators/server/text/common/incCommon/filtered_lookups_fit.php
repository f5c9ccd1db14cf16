<?php
	/*
		Whether every filtered lookup value of a record about to be saved belongs to the values of
		the lookups that filter it, as the lookup's options would have offered it. `$data` holds the
		record's values by field name; `$filtered` describes the table's filtered lookups:
			[lookup field => [parent table, parent key field, [filterer field => parent column, ...]], ...]
		An empty lookup value fits, and an empty (or "0") filterer filters nothing, as in the options.
	*/
	function filtered_lookups_fit($data, $filtered) {
		$text = function($name) use ($data) {
			return (isset($data[$name]) && is_scalar($data[$name])) ? (string) $data[$name] : '';
		};
		$identifier = function($name) {
			return '`' . str_replace('`', '``', $name) . '`';
		};

		foreach($filtered as $field => $lookup) {
			list($parentTable, $parentKey, $filterers) = $lookup;
			$value = $text($field);
			if($value === '') continue;

			$conditions = [];
			foreach($filterers as $filterer => $column) {
				$fv = $text($filterer);
				if($fv === '' || $fv === '0') continue;
				$conditions[] = $identifier($column) . "='" . makeSafe($fv) . "'";
			}
			if(!count($conditions)) continue;

			$found = sqlValue('SELECT COUNT(1) FROM ' . $identifier($parentTable) . ' WHERE ' . $identifier($parentKey) . "='" . makeSafe($value) . "' AND " . implode(' AND ', $conditions));
			if(!$found) return false;
		}

		return true;
	}

	/**
	 * The filtered lookups of the tables, as filtered_lookups_fit() takes them: table => lookup field
	 * => [parent table, parent key field, [filterer field => the parent's column that holds the
	 * filterer's value, ...]]. Every writer of a record checks a filtered lookup's value by them
	 * (RecordRules::valueErrors()).
	 */
	function filtered_lookups() {
		return [
{{FILTERED_LOOKUPS}}
		];
	}
