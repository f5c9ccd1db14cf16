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

	// {{CHILD_CHECKS}}
	// {{READ_FILES}}
	sql("DELETE FROM {{TABLE_SQL}} WHERE {{PK_SQL}}='{$selected_id}'", $eo);

	// hook: {{TABLE}}_after_delete
	if(function_exists('{{TABLE}}_after_delete')) {
		$args = [];
		{{TABLE}}_after_delete($selected_id, getMemberInfo(), $args);
	}

	// mm: delete ownership data
	sql("DELETE FROM `membership_userrecords` WHERE `tableName`='{{TABLE}}' AND `pkValue`='{$selected_id}'", $eo);
	// {{REMOVE_FILES}}
}

