<?php
/**
 * The rules of a record that hold whoever writes it: the record page's insert and update, the CSV
 * import (adding and updating records), the admin area's record tools and its ownership editor.
 * Each writer reads its values its own way (a form, a row of a file) and asks here whether they may
 * be stored and how the record's owner is kept, so that a rule is changed in one place.
 *
 * The rules read the application's own description of its tables (get_table_fields(),
 * notNullFields(), lookup_parents(), getPKFieldName()); values go into SQL through makeSafe().
 */
class RecordRules {
	/**
	 * The fields of $table that need a value: those the database holds NOT NULL, and a key that is
	 * not numbered by the database. An empty text ('') is no value for them, whether a form left the
	 * field empty or a file wrote it as "". When $updating, a field that takes the person's location
	 * when a record is added (and never asks for it again) is not among them.
	 */
	public static function requiredFields($table, $updating = false) {
		$required = function_exists('notNullFields') ? notNullFields($table) : [];
		if(!$updating || !function_exists('get_table_fields')) return $required;
		$fields = get_table_fields($table) ?: [];
		return array_values(array_filter($required, function($field) use ($fields) {
			return empty($fields[$field]['info']['locatedOnInsert']);
		}));
	}

	/**
	 * Whether a writer of a record of $table takes the value of $field from its input (a form, a
	 * row of a file) when it adds the record or, $updating, changes it: as the record page takes it.
	 * It never does for a field whose value the application gives: a read-only or hidden field (a
	 * calculated one, a time stamp, the creator), but for a lookup that a new record of a child
	 * table gets from its parent; nor for an auto-increment key. A field that the table does not
	 * describe is not taken.
	 */
	public static function takesInput($table, $field, $updating = false) {
		$fields = function_exists('get_table_fields') ? (get_table_fields($table) ?: []) : [];
		if(!isset($fields[$field])) return false;
		return !in_array($updating ? 'update' : 'insert', $fields[$field]['info']['notTakenOn'] ?? [], true);
	}

	/** The part of $data (field => value) whose fields the writer takes from its input (takesInput()). */
	public static function inputPart($table, $data, $updating = false) {
		return array_filter($data, function($field) use ($table, $updating) {
			return self::takesInput($table, $field, $updating);
		}, ARRAY_FILTER_USE_KEY);
	}

	/**
	 * Field => refusal for each field of $data that needs a value (requiredFields(), of an update
	 * when $updating) and holds an empty text or nothing; [] when every such field has a value. A
	 * field that $data leaves out is not written, so not checked.
	 */
	public static function requiredErrors($table, $data, $updating = false) {
		global $Translation;
		$errors = [];
		$fields = function_exists('get_table_fields') ? (get_table_fields($table) ?: []) : [];
		foreach(self::requiredFields($table, $updating) as $field) {
			if(!array_key_exists($field, $data)) continue;
			$value = $data[$field];
			if(is_array($value) || ($value !== null && (string) $value !== '')) continue;
			$caption = strip_tags((string) ($fields[$field]['info']['caption'] ?? $field));
			$errors[$field] = ($caption === '' ? $field : $caption) . ': ' . $Translation['field not null'];
		}
		return $errors;
	}

	/**
	 * The rule of requiredErrors() as SQL: field => [condition, message] for each field of $table that
	 * needs a value and holds text ($columns: CSVImportUI::columnsOf()), the condition true for an
	 * empty text in the column `$table`.`field` (a column of another kind that needs a value holds one).
	 */
	public static function requiredConditions($table, $columns) {
		global $Translation;
		$conditions = [];
		foreach(self::requiredFields($table) as $field) {
			if(!isset($columns[$field]) || !CSVImportUI::holdsText($columns[$field])) continue;
			$conditions[$field] = ['CHAR_LENGTH(' . CSVImportUI::quoteName($table) . '.' . CSVImportUI::quoteName($field) . ') = 0', $Translation['field not null']];
		}
		return $conditions;
	}

	/**
	 * How many of the records of $table that `SELECT ... FROM $from $where` reads a CSV import of
	 * them would refuse, by the rules that say so in SQL: the fields that need a value
	 * (requiredConditions()), the limits of the values (field_range_conditions()) and the option lists
	 * (choice_conditions()). Counted by one statement: ['records' => how many break a rule, 'rules' =>
	 * [[caption, message, how many], ...] of the rules broken]; null where the count could not be made.
	 * Not said in SQL, so not counted: a lookup's parent (the export writes its caption, and a value
	 * whose parent is gone as an empty one, which names no parent) and an uploaded file's name.
	 */
	public static function refusalCounts($table, $from, $where) {
		$columns = CSVImportUI::columnsOf($table);
		$fields = function_exists('get_table_fields') ? (get_table_fields($table) ?: []) : [];
		$rules = [];
		$add = function($field, $condition, $message) use (&$rules, $fields) {
			$caption = trim(strip_tags((string) ($fields[$field]['info']['caption'] ?? $field)));
			$rules[] = [$caption === '' ? $field : $caption, $message, $condition];
		};
		foreach(self::requiredConditions($table, $columns) as $field => list($condition, $message)) $add($field, $condition, $message);
		if(function_exists('field_range_conditions'))
			foreach(field_range_conditions($table) as $field => $said)
				foreach($said as list($condition, $message)) $add($field, $condition, $message);
		if(function_exists('choice_conditions'))
			foreach(choice_conditions($table) as $field => list($condition, $message)) $add($field, $condition, $message);
		if(!count($rules)) return ['records' => 0, 'rules' => []];

		$sums = [];
		$any = [];
		foreach($rules as list(, , $condition)) {
			$sums[] = "SUM(IFNULL({$condition}, 0))";
			$any[] = "IFNULL({$condition}, 0)";
		}
		// the listed records' own conditions, whole, and any rule broken
		$listed = trim(preg_replace('/^\s*where\s+/i', '', (string) $where));
		$where = 'WHERE ' . ($listed === '' ? '' : "({$listed}) AND ") . '(' . implode(' OR ', $any) . ')';
		$eo = ['silentErrors' => true];
		$res = sql('SELECT COUNT(1), ' . implode(', ', $sums) . " FROM {$from} {$where}", $eo);
		$row = ($res && $res !== true ? db_fetch_row($res) : false);
		if(!$row) return null;

		$broken = [];
		foreach($rules as $i => list($caption, $message)) {
			$count = intval($row[$i + 1] ?? 0);
			if($count > 0) $broken[] = [$caption, $message, $count];
		}
		return ['records' => intval($row[0]), 'rules' => $broken];
	}

	/**
	 * The lookup fields of other records that name a record of $table by one of its fields: [child
	 * table, lookup field, the field of $table that the lookup stores]. Auto-fill fields name no
	 * record of their own and are left out.
	 */
	public static function childLinks($table) {
		$links = [];
		if(!function_exists('lookup_parents')) return $links;
		foreach(lookup_parents() as $child => $lookups)
			foreach($lookups as $lookup => $parent) {
				list($parentTable, $parentField, , $autoFill) = $parent;
				if($parentTable === $table && !$autoFill) $links[] = [(string) $child, (string) $lookup, (string) $parentField];
			}
		return $links;
	}

	/**
	 * The child records that name the record $stored of $table (the record as the database holds
	 * it: field => value), one entry per lookup of a child table that some of them name it by:
	 * ['table' => child table, 'lookup' => its lookup field, 'key' => the value they name it by,
	 * 'count' => how many], in the order of childLinks(). [] when no record names it.
	 */
	public static function children($table, $stored) {
		$children = [];
		if(!is_array($stored)) return $children;
		foreach(self::childLinks($table) as list($child, $lookup, $parentField)) {
			$key = $stored[$parentField] ?? null;
			if($key === null) continue;
			$count = intval(sqlValue('SELECT COUNT(1) FROM ' . CSVImportUI::quoteName($child) . ' WHERE ' . CSVImportUI::quoteName($lookup) . "='" . makeSafe((string) $key, false) . "'"));
			if($count) $children[] = ['table' => $child, 'lookup' => $lookup, 'key' => (string) $key, 'count' => $count];
		}
		return $children;
	}

	/**
	 * Why the record $id of $table may not take the values $set (field => new value, null for
	 * NULL): a field that records of a child table name it by would change while they name it, and
	 * they would point nowhere. '' when the change may be stored. Children that the new value names
	 * as well (the same key in other letter case, or with trailing blanks) stay linked and do not
	 * count.
	 */
	public static function keyChangeRefusal($table, $id, $set) {
		global $Translation;
		$pk = getPKFieldName($table);
		if(!$pk) return '';
		foreach(self::childLinks($table) as list($child, $lookup, $parentField)) {
			if(!array_key_exists($parentField, $set) || is_array($set[$parentField])) continue;
			$current = sqlValue('SELECT ' . CSVImportUI::quoteName($parentField) . ' FROM ' . CSVImportUI::quoteName($table) . ' WHERE ' . CSVImportUI::quoteName($pk) . "='" . makeSafe((string) $id, false) . "'");
			if($current === null || $current === false) continue;
			$new = ($set[$parentField] === null ? 'NULL' : "'" . makeSafe((string) $set[$parentField], false) . "'");
			$children = intval(sqlValue('SELECT COUNT(1) FROM ' . CSVImportUI::quoteName($child) . ' WHERE ' . CSVImportUI::quoteName($lookup) . "='" . makeSafe((string) $current, false) .
				"' AND NOT (" . CSVImportUI::quoteName($lookup) . " <=> {$new})"));
			if($children)
				return str_replace(['<RelatedRecords>', '[<TableName>]', '<TableName>'], [$children, $child, $child], $Translation["couldn't change key"]);
		}
		return '';
	}

	/**
	 * Why $memberID may not own records: '' for a member who exists, else the name of the text
	 * that says so. A name that nobody has (yet) owns nothing: whoever signed up with it later
	 * would find the records his. With a group ($groupID), the group must exist, and the records
	 * may be the group's without a member ($memberID empty); a member's records are in the member's
	 * own group (ownerGroup()).
	 */
	public static function ownerRefusal($memberID, $groupID = null) {
		$memberID = is_scalar($memberID) ? trim((string) $memberID) : '';
		if($groupID !== null) {
			$group = intval($groupID);
			if($group <= 0 || !intval(sqlValue("SELECT COUNT(1) FROM `membership_groups` WHERE `groupID`='{$group}'"))) return 'group not found error';
			if($memberID === '') return '';
		}
		if($memberID === '') return 'invalid username';
		$exists = sqlValue("SELECT COUNT(1) FROM `membership_users` WHERE `memberID`='" . makeSafe($memberID, false) . "'");
		return intval($exists) ? '' : 'invalid username';
	}

	/** The group of the records that $memberID (one ownerRefusal() takes) owns: the member's own; null for none. */
	public static function ownerGroup($memberID) {
		$group = sqlValue("SELECT `groupID` FROM `membership_users` WHERE `memberID`='" . makeSafe(trim((string) $memberID), false) . "'");
		return ($group === false || $group === null) ? null : intval($group);
	}

	/**
	 * Where the records of $table take their owner from: [parent table, lookup field] for a table
	 * whose record owner is its lookup to a parent table (tableRecordOwner()), whose records belong
	 * to the owner of the parent record that the lookup names (by its key); null for a table whose
	 * records belong to the member who adds them.
	 */
	public static function ownerParent($table) {
		$lookup = function_exists('tableRecordOwner') ? tableRecordOwner($table) : null;
		if(!is_string($lookup) || $lookup === '' || !function_exists('get_parent_tables')) return null;
		foreach(get_parent_tables($table) as $parent => $lookups)
			if(in_array($lookup, $lookups, true)) return [(string) $parent, $lookup];
		return null;
	}

	/** The tables whose records take their owner from a record of $table (ownerParent()): [[child table, its owner lookup], ...]. */
	public static function ownerChildren($table) {
		$children = [];
		foreach(array_keys(function_exists('getTableList') ? getTableList(true) : []) as $child) {
			$parent = self::ownerParent((string) $child);
			if($parent && $parent[0] === (string) $table) $children[] = [(string) $child, $parent[1]];
		}
		return $children;
	}

	/**
	 * The owner that a record of $table holding $data (field => value as stored) has by its parent:
	 * the owner of the parent record that its owner lookup names (ownerParent()); null where the
	 * table takes no owner from a parent, the lookup names no record, or that record has no owner.
	 */
	public static function parentOwner($table, $data) {
		$parent = self::ownerParent($table);
		if(!$parent || !is_array($data)) return null;
		$key = $data[$parent[1]] ?? null;
		if($key === null || is_array($key) || (string) $key === '') return null;
		return getRecordOwner($parent[0], (string) $key);
	}

	/**
	 * The owner of a new record of $table holding $data, added by $adder (the signed-in member): the
	 * owner of its parent where the table takes its owner from a parent lookup (parentOwner()), else
	 * the adder. Every door that adds records asks here: the record page, the copy of a record's
	 * children, the CSV import.
	 */
	public static function newRecordOwner($table, $data, $adder) {
		$owner = self::parentOwner($table, $data);
		return $owner !== null ? $owner : $adder;
	}

	/**
	 * The owner that a record of $table takes when a change leaves it holding $data, having held
	 * $before (both field => value as stored): where its owner lookup names another parent record
	 * now, the owner of that record; false (the record keeps its owner) where it names the same one
	 * or $data leaves it out, where the table takes no owner from a parent, or where the new parent
	 * has no owner.
	 */
	public static function changedRecordOwner($table, $before, $data) {
		$parent = self::ownerParent($table);
		if(!$parent || !is_array($data) || !array_key_exists($parent[1], $data)) return false;
		$now = $data[$parent[1]];
		$was = is_array($before) ? ($before[$parent[1]] ?? null) : null;
		if(is_array($now) || is_array($was) || (string) $now === (string) $was) return false;
		$owner = self::parentOwner($table, $data);
		return $owner === null ? false : $owner;
	}

	/**
	 * Hands the records that follow the record $pkValue (its key as stored) of $table to its new
	 * owner $memberID of group $groupID: the records of the tables that take their owner from it
	 * (ownerChildren()) whose lookup names it and whose owner is its former owner $formerOwner, and
	 * theirs in turn, each record once. A record that another member owns (given him by hand) keeps
	 * him, and so do the records that follow it. Answers how many ownership rows changed.
	 */
	public static function passOwnerToFollowers($table, $pkValue, $formerOwner, $memberID, $groupID, $time = null) {
		$former = trim((string) $formerOwner);
		$member = strtolower(trim((string) $memberID));
		if($former === '' || strtolower($former) === $member) return 0;
		$time = intval($time === null ? time() : $time);
		$set = "`memberID`='" . makeSafe($member, false) . "', `groupID`=" . (($groupID === null || $groupID === false || $groupID === '') ? 'NULL' : intval($groupID)) . ", `dateUpdated`={$time}";
		$eo = ['silentErrors' => true];
		$changed = 0;
		$seen = [];
		$parents = [[(string) $table, (string) $pkValue]];
		while($parents) {
			list($parentTable, $parentKey) = array_shift($parents);
			foreach(self::ownerChildren($parentTable) as list($child, $lookup)) {
				$pk = getPKFieldName($child);
				if(!$pk) continue;
				$safeChild = makeSafe($child, false);
				// (the ownership row names the key as text, as the record's own checks compare it)
				$res = sql("SELECT CONCAT(c.`{$pk}`) FROM `{$child}` c JOIN `membership_userrecords` r ON r.`tableName`='{$safeChild}' AND r.`pkValue`=CONCAT(c.`{$pk}`) " .
					"WHERE c.`{$lookup}`='" . makeSafe($parentKey, false) . "' AND r.`memberID`='" . makeSafe($former, false) . "'", $eo);
				$keys = [];
				while($res && ($row = db_fetch_row($res))) {
					if(isset($seen["{$child}\0{$row[0]}"])) continue;
					$seen["{$child}\0{$row[0]}"] = true;
					$keys[] = "'" . makeSafe((string) $row[0], false) . "'";
					$parents[] = [$child, (string) $row[0]];
				}
				if(!$keys) continue;
				if(sql("UPDATE `membership_userrecords` SET {$set} WHERE `tableName`='{$safeChild}' AND `pkValue` IN (" . implode(', ', $keys) . ')', $eo))
					$changed += max(0, db_affected_rows());
			}
		}
		return $changed;
	}

	/**
	 * Gives the records $pkValues (keys as the database holds them) of $table, just added, to
	 * $memberID of group $groupID. An ownership row that names one of these keys already is left
	 * from a record that is gone (deleted in SQL, or restored without its rows): it is replaced, so
	 * that the new record is its adder's. Answers '' or the database's error.
	 */
	public static function ownNewRecords($table, $pkValues, $memberID, $groupID, $time = null) {
		if(!count($pkValues)) return '';
		$time = intval($time === null ? time() : $time);
		$safeTable = makeSafe((string) $table, false);
		$member = ($memberID === null || $memberID === false) ? 'NULL' : "'" . makeSafe(strtolower((string) $memberID), false) . "'";
		$group = ($groupID === null || $groupID === false || $groupID === '') ? 'NULL' : intval($groupID);
		$keys = [];
		$rows = [];
		foreach($pkValues as $pk) {
			$key = "'" . makeSafe((string) $pk, false) . "'";
			$keys[] = $key;
			$rows[] = "('{$safeTable}', {$key}, {$member}, {$time}, {$time}, {$group})";
		}
		$eo = ['silentErrors' => true];
		if(!sql("DELETE FROM `membership_userrecords` WHERE `tableName`='{$safeTable}' AND `pkValue` IN (" . implode(', ', $keys) . ')', $eo))
			return self::lastError($eo);
		if(!sql('INSERT INTO `membership_userrecords` (`tableName`, `pkValue`, `memberID`, `dateAdded`, `dateUpdated`, `groupID`) VALUES ' . implode(', ', $rows), $eo))
			return self::lastError($eo);
		return '';
	}

	/**
	 * Field => refusal for each value of $data (field => value to store, as the writer read it from
	 * its input: a text, null for NULL, an array to leave the column to its default) of a record of
	 * $table that the rules of a record's values refuse; [] when all may be stored. Every writer of
	 * a record asks here: the record page's insert and update, the CSV import (adding and updating
	 * records), the copy of child records and the calculated-field updater, so that a rule changed
	 * here holds at every door. The rules, in the order their refusals come:
	 *  - the limits of a field's values (field_range_errors()), of a value that the record does not
	 *    hold already;
	 *  - a lookup's value among the rows that its list offers the member (lookup_value_errors()),
	 *    and a filtered lookup's among the parent records that the lookups filtering it allow
	 *    (filtered_lookups()): judged where the lookup or one of its filterers is written, with the
	 *    record's own values for the fields that are not;
	 *  - an option among its field's options (choice_errors());
	 *  - a field that needs a value (requiredErrors(), of an update when $id is given).
	 * $id is the key of the stored record that the values change, null for a new record: a lookup's
	 * value or an option that the record holds already stays allowed, as does a value beyond a
	 * field's limits (a column not yet changed to the field's new definition may hold it).
	 *
	 * Options, each writer's own:
	 *  'written' => the fields of $data that the writer writes (null, the default: all of them);
	 *    the others hold the record as it stands and are not judged.
	 *  'stored' => the record $id as stored_record() reads it, for a writer that read it already.
	 *  'beyondTheForm' => the table's columns (CSVImportUI::columnsOf()): a value that only its
	 *    column's own range holds, as an export writes what was stored another way (a TIME beyond a
	 *    day, the zero date), is not held to the limits that the form sets.
	 *  'signedOrphans' => true: a lookup key that the CSV import read from a signed mark of the
	 *    export and that names no parent record any more is stored as it was
	 *    (LookupCell::withoutSignedOrphans()).
	 */
	public static function valueErrors($table, $data, $id = null, $options = []) {
		global $Translation;
		if(!is_array($data)) return [];
		$written = $options['written'] ?? null;
		$checked = ($written === null ? $data : array_intersect_key($data, array_flip((array) $written)));
		$stored = null;
		if($id !== null) {
			$stored = array_key_exists('stored', $options) ? $options['stored'] : (function_exists('stored_record') ? stored_record($table, $id) : false);
			if(!is_array($stored)) $stored = null;
		}
		// the values that a rule of a value judges: null and a column's default are none
		$values = array_filter($checked, function($v) { return is_scalar($v); });
		$caption = function($field) use ($table) {
			$fields = function_exists('get_table_fields') ? (get_table_fields($table) ?: []) : [];
			$caption = strip_tags((string) ($fields[$field]['info']['caption'] ?? $field));
			return $caption === '' ? $field : $caption;
		};

		$ranged = $values;
		if(!empty($options['beyondTheForm']) && is_array($options['beyondTheForm'])) {
			$columns = $options['beyondTheForm'];
			$ranged = array_filter($values, function($value, $field) use ($columns) {
				return !isset($columns[$field]) || !DateTimeValue::beyondTheForm($value, DateTimeValue::kindOfColumn($columns[$field]['type']));
			}, ARRAY_FILTER_USE_BOTH);
		}
		$errors = function_exists('field_range_errors') ? field_range_errors($table, $ranged, $stored) : [];

		$lookups = function_exists('lookup_value_errors') ? lookup_value_errors($table, $values, $id) : [];
		if(function_exists('filtered_lookups') && function_exists('filtered_lookups_fit')) {
			$record = $data + ($stored ?: []);
			foreach(filtered_lookups()[$table] ?? [] as $field => $lookup) {
				if(isset($lookups[$field]) || !array_intersect(array_merge([$field], array_keys($lookup[2])), array_keys($checked))) continue;
				if(!filtered_lookups_fit($record, [$field => $lookup]))
					$lookups[$field] = $caption($field) . ': ' . $Translation['lookup value outside its filter'];
			}
		}
		if(!empty($options['signedOrphans'])) $lookups = LookupCell::withoutSignedOrphans($table, $lookups, $values);
		$errors += $lookups;

		if(function_exists('choice_errors')) $errors += choice_errors($table, array_filter($values, 'is_string'), $id);
		$errors += self::requiredErrors($table, $checked, $id !== null);
		return $errors;
	}

	private static function lastError($eo) {
		$error = (string) ($eo['error'] ?? '');
		return $error !== '' ? $error : 'The owner of the record could not be stored';
	}
}
