<?php
	/**
	 * Retrieve not-nullable fields of the given table
	 *
	 * @param string $tn table name
	 * @return array list of not-nullable fields
	 */
	function notNullFields($tn) {
		$fields = get_table_fields($tn);
		if(!$fields) return [];

		$notNullFields = [];
		foreach($fields as $fn => $fdesc) {
			$def = $fdesc['dravona'];
			if(strpos($def, 'AUTO_INCREMENT') !== false) continue;
			if(strpos($def, 'NOT NULL') === false && strpos($def, 'PRIMARY KEY') === false) continue;

			$notNullFields[] = $fn;
		}

		return $notNullFields;
	}

