<?php
function {{TABLE}}_delete($selected_id, $AllowDeleteOfParents = false, $skipChecks = false) {
	// insure referential integrity ...
	global $Translation;
	$record_id = (string) $selected_id;
	$selected_id = makeSafe($record_id);
	$eo = [];

	// mm: can member delete record?
	if(!check_record_permission('{{TABLE}}', $record_id, 'delete')) {
		return $Translation['You don\'t have enough permissions to delete this record'];
	}

	// a record that is gone already (deleted by another person) is reported as not found
	$stored = stored_record('{{TABLE}}', $record_id);
	if(!is_array($stored)) return $Translation['record not found'];
	// the key as the record holds it, which its ownership row names (the request may write it
	// otherwise: 007 for 7)
	$stored_key = makeSafe((string) $stored['{{PK}}']);

	// hook: {{TABLE}}_before_delete
	if(function_exists('{{TABLE}}_before_delete')) {
		$args = [];
		if(!{{TABLE}}_before_delete($selected_id, $skipChecks, getMemberInfo(), $args))
			return $Translation['Couldn\'t delete this record'] . (
				!empty($args['error_message']) ?
					'<div class="text-bold">' . strip_tags($args['error_message']) . '</div>'
					: ''
			);
	}

	// the child records that name it (the record's rules): a delete that would leave any of them
	// pointing nowhere is refused, or asked for naming each child table that has some
	if(($RetMsg = delete_children_answer('{{TABLE}}', $record_id, $stored, $AllowDeleteOfParents, $skipChecks)) !== '') return $RetMsg;

	// {{#REMOVES_FILES}}
	// the files of the record's upload fields: removed once the record is gone
	$res = sql("SELECT {{#FILES}}{{^FIRST}}, {{/FIRST}}`{{FIELD}}`{{/FILES}} FROM `{{TABLE}}` WHERE `{{PK}}`='{$selected_id}'", $eo);
	$stored_files = db_fetch_assoc($res) ?: [];

	// {{/REMOVES_FILES}}
	// the parent records it names: their calculated fields are recalculated without it
	$calc_parents = calc_parent_records('{{TABLE}}', $record_id);
	sql("DELETE FROM `{{TABLE}}` WHERE `{{PK}}`='{$selected_id}'", $eo);
	// another request deleted it meanwhile: nothing more to do here
	if(db_affected_rows() < 1) return $Translation['record not found'];
	update_parent_calc_fields('{{TABLE}}', null, $calc_parents);

	// hook: {{TABLE}}_after_delete
	if(function_exists('{{TABLE}}_after_delete')) {
		$args = [];
		{{TABLE}}_after_delete($selected_id, getMemberInfo(), $args);
	}

	// mm: delete ownership data
	sql("DELETE FROM `membership_userrecords` WHERE `tableName`='{{TABLE}}' AND `pkValue`='{$stored_key}'", $eo);
	// {{#FILES}}
	// {{AFTER_DELETE}}
	// {{/FILES}}
}

// whether a record of {{TABLE}} may be deleted with the child records that name it, once the person confirmed it
function {{TABLE}}_deletes_with_children() {
	return {{DELETES_WITH_CHILDREN}};
}
