<?php
function {{TABLE}}_update(&$selected_id, &$error_message = '', &$field_errors = []) {
	global $Translation;

	// mm: can member edit record?
	if(!check_record_permission('{{TABLE}}', $selected_id, 'edit')) return false;

	// {{^WRITEABLE}}
	// nothing to update as all fields are read-only
	return;
	// {{/WRITEABLE}}
	// {{#WRITEABLE}}
	// a record that someone deleted meanwhile is not saved (nor given an owner again): the person is told
	if(!intval(sqlValue("SELECT COUNT(1) FROM `{{TABLE}}` WHERE `{{PK}}`='" . makeSafe($selected_id) . "'"))) {
		$error_message = $Translation['record not found'];
		return false;
	}

	// {{#HIDDEN_LOOKUPS}}
	// since {{TABLE}}.{{FIELD}} is hidden in DV, force its stored value rather than submitted value
	$_REQUEST['{{FIELD}}'] = sqlValue("SELECT `{{FIELD}}` FROM `{{TABLE}}` WHERE `{{PK}}`='" . makeSafe($selected_id) . "'");

	// {{/HIDDEN_LOOKUPS}}
	// old files of replaced or cleared uploads: let go once the record no longer names them
	$files_to_release = [];

	// {{REQUEST_DATA}}
	// the parent records it names now: their calculated fields follow the change
	$calc_parents = calc_parent_records('{{TABLE}}', $selected_id);

	// get existing values
	$old_data = getRecord('{{TABLE}}', $selected_id);
	$stored_before = is_array($old_data) ? $old_data : [];
	if(is_array($old_data)) {
		$old_data = array_map('makeSafe', $old_data);
		$old_data['selectedID'] = makeSafe($selected_id);
	}

	$data['selectedID'] = makeSafe($selected_id);

	// hook: {{TABLE}}_before_update
	$seen = $data;
	$saving = record_before_hook('{{TABLE}}', 'update', $data, $error_message, ['old_data' => $old_data]);
	// a field that the hook set is written too
	if($written_fields !== null)
		foreach($data as $field => $value)
			if($field != 'selectedID' && (!array_key_exists($field, $seen) || (string) $seen[$field] !== (string) $value || ($seen[$field] === null) !== ($value === null)))
				$written_fields[] = $field;
	if(!$saving) {
		UploadedFile::discardWritten();
		return false;
	}

	// what the person (or the hook) changed: a field left as it was is not written back
	$set = written_part($data, $written_fields); unset($set['selectedID']);
	foreach ($set as $field => $value) {
		$set[$field] = ($value !== '' && $value !== NULL) ? $value : NULL;
	}

	// a key that child records name does not change while they name it: they would point nowhere
	// (the record's rules, which every writer follows)
	if(($refusal = RecordRules::keyChangeRefusal('{{TABLE}}', $selected_id, $set)) !== '') {
		UploadedFile::discardWritten();
		$error_message = $refusal;
		return false;
	}

	// written only while the fields checked above still hold what the check saw (see
	// edited_record_update()): a save of another person at the same moment is refused as the check
	// refuses it, or the record that is gone meanwhile said to be gone
	$conflicts = [];
	if($set && !edited_record_update('{{TABLE}}', '{{PK}}', $selected_id, backtick_keys_once($set), $edited, $error_message, $conflicts)) {
		UploadedFile::discardWritten();
		if($conflicts) {
			$field_errors = array_filter($conflicts, 'strlen', ARRAY_FILTER_USE_KEY);
			$error_message = implode(' ', $conflicts);
			return false;
		}
		// the database's own words (naming tables and columns) are for the administrator only
		// (given as HTML: the message of a failed save is text)
		$error_message = (getLoggedAdmin() ? html_as_text($error_message) : '');
		return false;
	}
	UploadedFile::keepWritten();

	// the files that the record no longer names
	foreach($files_to_release as $file)
		UploadedFile::letGo('{{TABLE}}', $file['field'], $file['name']);

	// {{^PK_AUTO_INCREMENT}}
	$data['selectedID'] = $data['{{PK}}'];
	$newID = $data['{{PK}}'];
	// {{/PK_AUTO_INCREMENT}}

	update_calc_fields('{{TABLE}}', $data['selectedID'], calculated_fields()['{{TABLE}}'] ?? []);
	update_parent_calc_fields('{{TABLE}}', $data['selectedID'], $calc_parents);

	// hook: {{TABLE}}_after_update
	if(function_exists('{{TABLE}}_after_update')) {
		// the record as stored, each value as the before hook saw it: not escaped for SQL
		if($row = getRecord('{{TABLE}}', $data['selectedID'])) $data = $row;

		$data['selectedID'] = $data['{{PK}}'];
		$args = ['old_data' => $old_data];
		if(!{{TABLE}}_after_update($data, getMemberInfo(), $args)) return;
	}

	// the record's update time; where the table takes its owner from a parent lookup that now names
	// another parent, that parent's owner too, with the records that follow it (the record's rules)
	$owner = RecordRules::changedRecordOwner('{{TABLE}}', $stored_before, $data);
	set_record_owner('{{TABLE}}', $selected_id, $owner);
	// {{^PK_AUTO_INCREMENT}}

	// if PK value changed, update ownership and $selected_id (keys compare as text)
	if((string) $selected_id !== (string) $newID) {
		update('membership_userrecords', ['pkValue' => $newID], ['pkValue' => $selected_id, 'tableName' => '{{TABLE}}']);
		$selected_id = $newID;
	}
	// {{/PK_AUTO_INCREMENT}}
	// {{/WRITEABLE}}
}

