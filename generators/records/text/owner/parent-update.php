<?php
	// if {{LOOKUP}} changed, get owner of the parent record
	$owner = false; // update record edit timestamp only by default
	if((string) ($old_data[{{LOOKUP_LITERAL}}] ?? '') !== (string) ($data[{{LOOKUP_LITERAL}}] ?? ''))
		$owner = getRecordOwner({{PARENT_LITERAL}}, $data[{{LOOKUP_LITERAL}}]) ?? false;
	set_record_owner('{{TABLE}}', $selected_id, $owner);
