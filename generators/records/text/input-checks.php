<?php
	// a refused value or file changes nothing and says why
	$input_errors = Request::inputErrors($data);
	// numbers outside the limits of their fields
	$input_errors += field_range_errors('{{TABLE}}', $data);
	// parent records that the member may not view, where a lookup inherits their permissions
	$input_errors += lookup_permission_errors('{{TABLE}}', $data, {{RECORD}});
	if($input_errors) {
		UploadedFile::discardWritten();
		$error_message = implode(' ', $input_errors);
		return false;
	}

