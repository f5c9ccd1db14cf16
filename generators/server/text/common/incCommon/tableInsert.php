<?php
	/**
	 * Inserts a new record in a table, performing various before and after tasks
	 * @param string $tableName the name of the table to insert into
	 * @param array $data associative array of field names and values to insert
	 * @param string $recordOwner the username of the record owner
	 * @param string $errorMessage error message to be set in case of failure
	 *
	 * @return mixed the ID of the inserted record if successful, false otherwise
	 */
	function tableInsert($tableName, $data, $recordOwner, &$errorMessage = '') {
		global $Translation;

		// mm: can member insert record?
		if(!(getTablePermissions($tableName)['insert'] ?? false)) {
			$errorMessage = $Translation['no insert permission'];
			return false;
		}

		// the fields that need a value (the record's rules, which every writer follows)
		if($required = RecordRules::requiredErrors($tableName, $data)) {
			$errorMessage = reset($required);
			return false;
		}

		// hook: before_insert
		if(!record_before_hook($tableName, 'insert', $data, $errorMessage)) return false;

		$pkIsAutoInc = pkIsAutoIncrement($tableName);
		$pkField = getPKFieldName($tableName);
		if(!$pkField) $pkField = '';

		// set empty fields to NULL
		$data = array_map(function($v) { return ($v === '' ? NULL : $v); }, $data);

		$error = '';
		insert($tableName, backtick_keys_once($data), $error);
		if($error) {
			// a number the column does not hold (a copy of a FLOAT at its limit, as the database wrote
			// it) is refused in the words of the record page, naming the field
			if(preg_match("/Out of range value for column '([^']+)'/i", $error, $m) && ($range = field_range_errors($tableName, array_intersect_key($data, [$m[1] => true])))) {
				$errorMessage = reset($range);
				return false;
			}
			// the database's own words (naming tables and columns) are for the administrator only
			// (given as HTML: the message of a failed save is text)
			$errorMessage = getLoggedAdmin() ? html_as_text($error) : $Translation["Couldn't save the new record"];
			return false;
		}

		$recID = $pkIsAutoInc ? db_insert_id() : ($pkField !== '' && isset($data[$pkField]) ? $data[$pkField] : false);
		// a key typed by the member is named as the database holds it (a number typed 0042 is 42):
		// the owner's row and the record's address must find it
		if(!$pkIsAutoInc && $recID !== false && ($stored = stored_record($tableName, $recID)))
			$recID = $stored[$pkField];

		// automatic values of calculated fields
		update_calc_fields($tableName, $recID, calculated_fields()[$tableName] ?? []);
		// and those of the parent records it names
		update_parent_calc_fields($tableName, $recID);

		// hook: after_insert (a false answer leaves the record without its owner's row)
		if(!record_after_hook($tableName, 'insert', $recID)) return $recID;

		// mm: save ownership data (an ownership row left from a record that is gone is replaced)
		RecordRules::ownNewRecords($tableName, [$recID], $recordOwner, get_group_id($recordOwner));

		return $recID;
	}
