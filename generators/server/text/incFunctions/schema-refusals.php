<?php
	/*
	 The changes of the database's structure that could not be made (a stored value that the new
	 column cannot hold, a change that the server refuses) are kept, each with what was said of it,
	 until a change of the same field works or the application no longer has the field; the admin
	 area's home page names them, with what to do. The application's forms follow the project
	 meanwhile.
	*/

	// [table, field] that an ALTER TABLE statement changes (field '' for none), or false for another statement
	function schema_change_subject($statement) {
		$name = '`((?:[^`]|``)+)`';
		if(!preg_match("/^\\s*ALTER\\s+TABLE\\s+$name\\s+(.*)$/is", (string) $statement, $m)) return false;
		$unquote = function($n) { return str_replace('``', '`', $n); };
		$table = $unquote($m[1]);
		$rest = $m[2];
		$field = '';
		// a rename is a change of the table it makes, which the application knows by its new name
		if(preg_match("/^RENAME(?:\\s+(?:TO|AS))?\\s+$name\\s*$/is", $rest, $r)) return [$unquote($r[1]), ''];
		if(preg_match("/^CHANGE(?:\\s+COLUMN)?\\s+$name\\s+$name/is", $rest, $f)) $field = $unquote($f[2]);
		elseif(preg_match("/^(?:MODIFY|ADD|DROP)(?:\\s+COLUMN)?\\s+$name/is", $rest, $f)) $field = $unquote($f[1]);
		elseif(preg_match("/^ADD\\s+UNIQUE\\b[^(]*\\(\\s*$name/is", $rest, $f)) $field = $unquote($f[1]);
		return [$table, $field];
	}

	// notes how a change of the structure went: a refusal is kept (in place of an older one of the
	// same field), a change that worked ends the refusals of its field
	function schema_change_outcome($statement, $ok, $error = '') {
		$subject = schema_change_subject($statement);
		if(!$subject) return;
		list($table, $field) = $subject;
		$t = makeSafe($table, false);
		$f = makeSafe($field, false);
		$same = $field !== '' ? "`fieldName` = '$f'" : "`statement` = '" . makeSafe($statement, false) . "'";
		@db_query("DELETE FROM `dravona_schema_refusals` WHERE `tableName` = '$t' AND $same");
		if($ok) return;

		$s = makeSafe($statement, false);
		$e = makeSafe((string) $error, false);
		$ts = time();
		@db_query("INSERT INTO `dravona_schema_refusals` SET `tableName` = '$t', `fieldName` = '$f', `statement` = '$s', `error` = '$e', `refused_ts` = '$ts'");
	}

	/*
	 The refusals that still stand: [['table', 'field', 'statement', 'error', 'time', 'detail'], ..],
	 oldest first; 'detail' says, of a text column that was to be shortened, how many stored values
	 are longer ('' otherwise). A refusal of a table or field that the application no longer has is
	 forgotten: the change is no longer wanted.
	*/
	function schema_refusals() {
		$eo = ['silentErrors' => true];
		$res = sql("SELECT `id`, `tableName`, `fieldName`, `statement`, `error`, `refused_ts` FROM `dravona_schema_refusals` ORDER BY `id`", $eo);
		if(!$res) return [];

		$refusals = [];
		while($row = db_fetch_assoc($res)) {
			$fields = is_application_table($row['tableName']) ? get_table_fields($row['tableName']) : [];
			// a refused rename is no longer wanted once the table it was to rename has left the
			// database (renamed or removed there by hand)
			$renameDone = $row['fieldName'] === '' &&
				preg_match('/^\s*ALTER\s+TABLE\s+`((?:[^`]|``)+)`\s+RENAME\b/is', $row['statement'], $r) &&
				!sql("SELECT 1 FROM `{$r[1]}` LIMIT 0", $eo);
			if(!$fields || $renameDone || ($row['fieldName'] !== '' && !isset($fields[$row['fieldName']]))) {
				sql("DELETE FROM `dravona_schema_refusals` WHERE `id` = '" . intval($row['id']) . "'", $eo);
				continue;
			}

			$detail = '';
			if($row['fieldName'] !== '' && preg_match('/\b(?:VAR)?CHAR\s*\(\s*(\d+)\s*\)/i', $row['statement'], $m)) {
				$column = '`' . str_replace('`', '``', $row['fieldName']) . '`';
				$longer = intval(sqlValue("SELECT COUNT(1) FROM `" . str_replace('`', '``', $row['tableName']) . "` WHERE CHAR_LENGTH($column) > " . intval($m[1]), $eo));
				if($longer) $detail = ($longer == 1 ? '1 stored value is' : "$longer stored values are") . " longer than {$m[1]} characters.";
			}

			$refusals[] = [
				'table' => $row['tableName'],
				'field' => $row['fieldName'],
				'statement' => $row['statement'],
				'error' => $row['error'],
				'time' => intval($row['refused_ts']),
				'detail' => $detail,
			];
		}
		return $refusals;
	}
