<?php
	/**
	 * The record of $table whose key is $id as the database holds it (field => value, a TIMESTAMP in
	 * UTC as the application's connection reads it, NULL as null), or false.
	 */
	function stored_record($table, $id) {
		if(!$pk = getPKFieldName($table)) return false;
		$eo = ['silentErrors' => true];
		$res = sql("SELECT * FROM `{$table}` WHERE `{$pk}`='" . makeSafe($id) . "'", $eo);
		return $res ? db_fetch_assoc($res) : false;
	}

	/**
	 * The record $id of $table as stored_record() gives it, read in one statement with the database's
	 * own fingerprint of each of $fields (fields of the table): the MD5 of the value as the database
	 * holds it, null for NULL. A write whose condition holds these fingerprints finds the record only
	 * while those fields still hold what was read here (see edited_record_update()).
	 *
	 * Returns ['record' => the record or false, 'marks' => field => fingerprint].
	 */
	function stored_record_marked($table, $id, $fields) {
		$fields = array_values(array_intersect((array) $fields, array_keys(get_table_fields($table))));
		if(!$fields || !$pk = getPKFieldName($table))
			return ['record' => stored_record($table, $id), 'marks' => []];

		$marks = array_map(function($field) { return 'MD5(`' . str_replace('`', '``', $field) . '`)'; }, $fields);
		$eo = ['silentErrors' => true];
		$res = sql('SELECT ' . implode(', ', $marks) . ", `{$table}`.* FROM `{$table}` WHERE `{$pk}`='" . makeSafe($id) . "'", $eo);
		// (a field the database does not have: read as before, without fingerprints)
		if(!$res) return ['record' => stored_record($table, $id), 'marks' => []];
		$row = db_fetch_row($res);
		if(!$row) return ['record' => false, 'marks' => []];

		$record = [];
		for($i = count($fields); $i < count($row); $i++) $record[db_field_name($res, $i)] = $row[$i];
		return ['record' => $record, 'marks' => array_combine($fields, array_slice($row, 0, count($fields)))];
	}

	/** The fingerprint of a stored value: the MD5 of its bytes, null for NULL. */
	function stored_fingerprint($value) {
		return $value === null ? null : md5((string) $value);
	}

	/**
	 * The hidden box that a detail-view form of the stored record $id of $table carries: the
	 * fingerprint of each stored value the form was drawn with (field => MD5 of its bytes, null
	 * for NULL). With it the page says at a save which fields the person changed (dv_changed), and
	 * the save tells when another person changed one of them in the meantime (edited_fields()).
	 */
	function stored_fingerprints_input($table, $id) {
		$row = stored_record($table, $id);
		if(!is_array($row)) return '';
		$json = json_encode(array_map('stored_fingerprint', $row), JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP);
		if($json === false) return '';
		return HtmlTemplate::render("\n<input type=\"hidden\" name=\"dv_fingerprints\" id=\"dv_fingerprints\" value=\"<%%VALUE%%>\">\n", ['VALUE' => $json]);
	}

	/**
	 * A save of the stored record $id of $table: $data (field => value to store, as read from the
	 * request) made ready for it.
	 *
	 * A detail-view form says which fields the person changed (dv_changed, a JSON list of names)
	 * and with which stored values it was drawn (dv_fingerprints, see stored_fingerprints_input()).
	 * Then every other field of $data takes the value the record holds, so that a value the form
	 * could not show as it is (an option outside the list, a line break in a one-line box, bytes
	 * that are no text, a moment of a repeated hour) is never written back unless replaced; and a
	 * changed field whose stored value differs from the one the form was drawn with, because another
	 * person saved it in the meantime, is refused with the value it now holds.
	 *
	 * A request without these marks (a page of an older version, a script) writes every field it
	 * sends, as it always did.
	 *
	 * $always: the fields the server sets at every save (editing time and member); $follows: field
	 * => the fields whose change changes it too (an auto-fill field follows its lookup, a filtered
	 * lookup the lookups that filter it).
	 *
	 * The check and the write are one step: the write that follows (edited_record_update()) finds the
	 * record only while the fields compared here still hold what they held at the check, so that of
	 * two saves of one field at the same moment the later one is refused as well.
	 *
	 * Returns ['data' => $data, 'written' => the fields to write (null: all of $data), 'conflicts'
	 * => field => message, 'compared' => field => the fingerprint of the value the form was drawn
	 * with, 'guard' => field => the database's fingerprint of that value (stored_record_marked()),
	 * 'writes' => field => the value this save writes to each compared field, as stored].
	 */
	function edited_fields($table, $id, $data, $always = [], $follows = []) {
		$result = ['data' => $data, 'written' => null, 'conflicts' => [], 'compared' => [], 'guard' => [], 'writes' => []];

		$changed = posted_changed_fields();
		if($changed === null) return $result;
		$drawn = json_decode(Request::text('dv_fingerprints'), true);
		if(!is_array($drawn)) $drawn = [];
		$compared = [];
		foreach($changed as $field)
			if(array_key_exists($field, $drawn)) $compared[$field] = $drawn[$field];

		$read = stored_record_marked($table, $id, array_keys($compared));
		$stored = $read['record'];
		if(!is_array($stored)) return $result;

		$written = with_followers(
			array_merge(array_intersect($changed, array_keys($data)), array_intersect((array) $always, array_keys($data))),
			$follows, array_keys($data)
		);

		// the untouched fields keep their stored values: what the hooks see is the record
		foreach($data as $field => $value)
			if(!in_array($field, $written, true) && array_key_exists($field, $stored)) $data[$field] = $stored[$field];

		// a field the person changed, which another person changed since the form was drawn
		$compared = array_intersect_key($compared, $stored);
		// (a field that holds already what this save writes is none: the same form sent again
		// once its first answer was lost, or another person's same change)
		$writes = array_intersect_key(field_number_readings($table, $data), $compared);
		$result['conflicts'] = changed_meanwhile($table, $stored, $compared, $writes);
		$result['compared'] = $compared;
		$result['writes'] = $writes;
		if(!$result['conflicts']) $result['guard'] = array_intersect_key($read['marks'], $compared);

		$result['data'] = $data;
		$result['written'] = $written;
		return $result;
	}

	/**
	 * The fields of $compared (field => the fingerprint of the value a form was drawn with) whose
	 * value in $stored (the record as stored now) is another, each with the message that says so
	 * and shows the value it holds now. The form given back for the next try counts as drawn with
	 * the values shown. A field whose stored value is, byte for byte, the one that the save writes
	 * ($writes: field => value as read for storing; '' and NULL both store NULL) is not refused:
	 * the record holds what the person typed already.
	 */
	function changed_meanwhile($table, $stored, $compared, $writes = []) {
		global $Translation;
		$conflicts = [];
		$shown = wall_timestamps($table, $stored);
		$captions = get_table_fields($table);
		$drawn = null;
		foreach($compared as $field => $fingerprint) {
			if(!array_key_exists($field, $stored) || stored_fingerprint($stored[$field]) === $fingerprint) continue;
			if(array_key_exists($field, $writes) && (is_scalar($writes[$field]) || $writes[$field] === null)) {
				$writing = (string) $writes[$field];
				if($stored[$field] === null ? $writing === '' : ($writing !== '' && (string) $stored[$field] === $writing)) continue;
			}

			$other = shown_value_text($table, $field, $shown[$field] ?? '');
			// the value in the application's character set, as the page shows it
			$other = Charset::cleaned($other);
			if(Charset::length($other) > 300) $other = Charset::cut($other, 300) . Charset::own("\u{2026}", '...');
			$caption = Charset::decodeEntities(strip_tags($captions[$field]['info']['caption'] ?? $field));
			$message = $Translation['changed by another person'] ?? 'Another person changed this field since you opened the record. It now holds: "<VALUE>". Save again to replace it with what you typed.';
			$conflicts[$field] = $caption . ': ' . str_replace('<VALUE>', $other, $message);
			// the form given back for the next try was drawn with the value the person was now shown
			if($drawn === null) {
				$drawn = json_decode(Request::text('dv_fingerprints'), true);
				if(!is_array($drawn)) $drawn = [];
			}
			$drawn[$field] = stored_fingerprint($stored[$field]);
		}
		if($drawn !== null) $_POST['dv_fingerprints'] = json_encode($drawn);
		return $conflicts;
	}

	/**
	 * Writes $set (`field` => value, as update() takes it) to the record of $table whose field $key
	 * (the table's key) is $id, which edited_fields() gave $edited for. The write's condition holds
	 * the fingerprints of the fields that the check compared, so it finds the record only while
	 * none of them changed since: a save of another person landing between the check and this
	 * write is not undone, and this one is refused as the check refuses it (a write that finds the
	 * record but changes nothing is a save).
	 *
	 * Returns true when written. Else false, with $conflicts (field => message, as
	 * edited_fields() gives them; '' => a message when the record is gone) or, where the database
	 * refused the statement, $error (its own words).
	 */
	function edited_record_update($table, $key, $id, $set, $edited, &$error, &$conflicts) {
		global $Translation;
		$conflicts = [];
		$guard = $edited['guard'] ?? [];
		if(!$set) return false;

		// a field changed and changed back meanwhile leaves nothing to refuse: the write is tried
		// again with the record as it is then, a few times at most
		for($try = 0; $try < 3; $try++) {
			$where = ['`' . str_replace('`', '``', $key) . '`' => $id];
			foreach($guard as $field => $mark) $where['MD5(`' . str_replace('`', '``', $field) . '`)'] = $mark;

			$eo = ['silentErrors' => true, 'readMatchedRows' => true];
			if(!sql("UPDATE `{$table}` SET " . prepare_sql_set($set) . ' WHERE ' . prepare_sql_set($where, ' AND '), $eo)) {
				$error = $eo['error'] ?? '';
				return false;
			}
			// (the rows found, not those changed: a write of the values the record holds finds it)
			if(!$guard || ($eo['matchedRows'] ?? null) !== 0) return true;

			$read = stored_record_marked($table, $id, array_keys($guard));
			if(!is_array($read['record'])) {
				$conflicts = ['' => $Translation['record not found']];
				return false;
			}
			$conflicts = changed_meanwhile($table, $read['record'], array_intersect_key($edited['compared'] ?? [], $guard), $edited['writes'] ?? []);
			if($conflicts) return false;
			$marks = array_intersect_key($read['marks'], $guard);
			if(count($marks) < count($guard)) break;
			$guard = $marks;
		}
		$error = '';
		return false;
	}

	/**
	 * A new record saved as a copy of the stored record $source_id of $table (the member may view it):
	 * $data (field => value to store, as read from the request) made ready for it.
	 *
	 * The form of the stored record says which fields the person changed (dv_changed, see
	 * edited_fields()). Every other field of $copied takes the value the source record holds, so that
	 * a value the form could not show as it is (a line break in a one-line box, blanks at its edges,
	 * a lookup naming no parent) is copied unchanged. The fields left out of $copied (the key, unique
	 * fields, files, the server's own values) are read from the request as for any new record.
	 *
	 * A request without that mark (a page of an older version, a script) stores what it sends.
	 *
	 * $follows: field => the fields whose change changes it too (as in edited_fields()).
	 *
	 * Returns ['data' => $data, 'written' => the fields taken from the request (null: all of $data)].
	 */
	function copied_fields($table, $source_id, $data, $copied = [], $follows = []) {
		$result = ['data' => $data, 'written' => null];
		if(!strlen((string) $source_id)) return $result;

		$changed = posted_changed_fields();
		if($changed === null) return $result;

		$stored = stored_record($table, $source_id);
		if(!is_array($stored)) return $result;

		// a field whose change changes another: that one is taken from the form too
		$changed = with_followers($changed, $follows);

		$written = [];
		foreach($data as $field => $value) {
			if(in_array($field, (array) $copied, true) && !in_array($field, $changed, true) && array_key_exists($field, $stored))
				$data[$field] = column_value($table, $field, $stored[$field]);
			else
				$written[] = $field;
		}

		$result['data'] = $data;
		$result['written'] = $written;
		return $result;
	}

	/** The fields the form says the person changed (dv_changed); null when the request does not say. */
	function posted_changed_fields() {
		$changed = json_decode(Request::text('dv_changed', '-'), true);
		return is_array($changed) ? array_values(array_filter($changed, 'is_string')) : null;
	}

	/**
	 * $fields with every field that follows one of them ($follows: field => the fields whose change
	 * changes it too), and those that follow these in turn; only fields of $among, where given.
	 */
	function with_followers($fields, $follows, $among = null) {
		do {
			$more = false;
			foreach((array) $follows as $field => $leaders) {
				if(in_array($field, $fields, true) || ($among !== null && !in_array($field, $among, true))) continue;
				if(!array_intersect((array) $leaders, $fields)) continue;
				$fields[] = $field;
				$more = true;
			}
		} while($more);
		return array_values(array_unique($fields));
	}

	/** The entries of $values (field => anything) whose fields a save writes ($written; null: all). */
	function written_part($values, $written) {
		if($written === null) return $values;
		return array_intersect_key((array) $values, array_flip($written));
	}

