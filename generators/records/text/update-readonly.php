<?php
function {{TABLE}}_update(&$selected_id, &$error_message = '') {
	global $Translation;

	// mm: can member edit record?
	if(!check_record_permission('{{TABLE}}', $selected_id, 'edit')) return false;

	// nothing to update as all fields are read-only
	return;
}

