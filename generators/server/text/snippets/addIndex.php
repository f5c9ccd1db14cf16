<?php
	########################################################################
	function addIndex($tn, $fields, $unique = false) {
		// if $fields is not a list of fields, convert it to a list
		if(!is_array($fields)) $fields = [$fields];

		// reshape fields into name => prefix length (null for the whole column)
		$cols = [];
		foreach($fields as $k => $v) {
			if(is_int($k))
				$cols[$v] = null;
			else
				$cols[$k] = $v;
		}

		$index_name = implode('_', array_keys($cols));
		$colParts = [];
		foreach($cols as $col => $len)
			$colParts[] = "`{$col}`" . ($len === null ? '' : "({$len})");

		$create_sql = "ALTER TABLE `{$tn}` ADD " . ($unique ? 'UNIQUE ' : '') . "INDEX `{$index_name}` (" . implode(',', $colParts) . ")";

		$eo = ['silentErrors' => true];

		// get current indexes, grouped by name and position
		$indexes = [];
		$res = sql("SHOW INDEXES FROM `{$tn}`", $eo);
		if($res)
			while($row = db_fetch_assoc($res))
				$indexes[$row['Key_name']][$row['Seq_in_index']] = $row;

		// if index does not exist, create it
		if(!isset($indexes[$index_name])) {
			sql($create_sql, $eo);
			return;
		}

		// if index exists, check whether it differs from the requested one
		$index = $indexes[$index_name];
		$changed = (count($index) != count($cols));
		if(!$changed) {
			foreach($cols as $col => $len) {
				$found = null;
				foreach($index as $row)
					if($row['Column_name'] == $col) { $found = $row; break; }

				if(!$found) { $changed = true; break; }
				if($len !== null && $len != $found['Sub_part']) { $changed = true; break; }
				if($unique && $found['Non_unique'] == 1) { $changed = true; break; }
				if(!$unique && $found['Non_unique'] == 0) { $changed = true; break; }
			}
		}

		if(!$changed) return;

		sql("ALTER TABLE `{$tn}` DROP INDEX `{$index_name}`", $eo);
		sql($create_sql, $eo);
	}

