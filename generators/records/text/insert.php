<?php
function {{TABLE}}_insert(&$error_message = '', &$field_errors = []) {
	global $Translation;

	// mm: can member insert record?
	$arrPerm = getTablePermissions('{{TABLE}}');
	if(!$arrPerm['insert']) {
		$error_message = $Translation['no insert permission'];
		return false;
	}

	// {{^WRITEABLE}}
	// nothing to insert as all fields are read-only
	return;
	// {{/WRITEABLE}}
	// {{#WRITEABLE}}
	// a record saved as a copy of another one: the source counts only when the member may view it
	$copy_source_id = Request::val('SelectedID');
	if(!is_scalar($copy_source_id) || !strlen($copy_source_id) || !check_record_permission('{{TABLE}}', $copy_source_id, 'view'))
		$copy_source_id = '';
	$copy_source_id = (string) $copy_source_id;

	// {{REQUEST_DATA}}
	// the owner: the member who adds it, or its parent's owner where the table takes its owner from
	// a parent lookup (the record's rules, which every writer follows)
	$recordOwner = RecordRules::newRecordOwner('{{TABLE}}', $data, getLoggedMemberID());

	$recID = tableInsert('{{TABLE}}', $data, $recordOwner, $error_message);
	if($recID === false) {
		// the files stored for the record go with it
		UploadedFile::discardWritten();
		return false;
	}
	UploadedFile::keepWritten();

	// if this record is a copy of another record, copy children if applicable: the record is saved
	// either way, and a child that could not be copied is named in $error_message
	if(strlen($copy_source_id))
		$error_message = {{TABLE}}_copy_children($recID, $copy_source_id);

	return $recID;
	// {{/WRITEABLE}}
}

