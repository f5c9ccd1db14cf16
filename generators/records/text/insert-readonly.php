<?php
function {{TABLE}}_insert(&$error_message = '') {
	global $Translation;

	// mm: can member insert record?
	$arrPerm = getTablePermissions('{{TABLE}}');
	if(!$arrPerm['insert']) {
		$error_message = $Translation['no insert permission'];
		return false;
	}

	// nothing to insert as all fields are read-only
	return;
}

