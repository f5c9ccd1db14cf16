<?php
	########################################################################
	function updateField($tn, $fn, $dataType, $notNull = false, $default = null, $extra = null) {
		$sqlNull = $notNull ? 'NOT NULL' : 'NULL';
		$sqlDefault = ($default === null ? '' : "DEFAULT '" . makeSafe($default) . "'");
		$sqlExtra = ($extra === null ? '' : $extra);

		// get current field definition
		$col = false;
		$eo = ['silentErrors' => true];
		// the column by its exact name: as a LIKE pattern, the _ of a_b would match axb too
		$res = sql("SHOW COLUMNS FROM `{$tn}` WHERE `Field` = '" . makeSafe($fn) . "'", $eo);
		if($res) $col = db_fetch_assoc($res);

		// if field does not exist, create it
		if(!$col) {
			sql("ALTER TABLE `{$tn}` ADD COLUMN `{$fn}` {$dataType} {$sqlNull} {$sqlDefault} {$sqlExtra}", $eo);
			return;
		}

		// if the field exists, alter it only where it differs from what is asked for: the types as the
		// database means them (it reports INT UNSIGNED as int(10) unsigned), so an unchanged column is
		// never altered again
		$typeKey = function($type) {
			$type = strtolower(trim(preg_replace('/\s+/', ' ', (string) $type)));
			$type = preg_replace('/^integer\b/', 'int', $type);
			// the display width of an integer type says nothing of what the column holds
			return preg_replace('/^(tinyint|smallint|mediumint|int|bigint) ?\(\d+\)/', '$1', $type);
		};
		$defaultKey = function($value) {
			// newer servers report a text default in quotes
			$value = strtolower((string) $value);
			if(strlen($value) >= 2 && $value[0] == "'" && substr($value, -1) == "'") $value = str_replace("''", "'", substr($value, 1, -1));
			return ($value === 'null' ? '' : $value);
		};
		if(
			$typeKey($col['Type']) != $typeKey($dataType) ||
			(strtolower($col['Null']) == 'yes' && $notNull) ||
			(strtolower($col['Null']) == 'no' && !$notNull) ||
			$defaultKey($col['Default'] ?? '') != $defaultKey($default ?? '') ||
			strtolower($col['Extra'] ?? '') != strtolower($extra ?? '')
		)
			sql("ALTER TABLE `{$tn}` CHANGE COLUMN `{$fn}` `{$fn}` {$dataType} {$sqlNull} {$sqlDefault} {$sqlExtra}", $eo);
	}

