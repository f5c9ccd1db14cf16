	// check all required fields have values
	const reqFields = [
		// [field-type, field-name, field-caption as HTML], ...
{{FIELDS}}
	];

	reqFields.map(function(rf) {
		// avoid displaying more error messages and overwhelming users
		if(rf.length != 3 || errors) return;
		// a stored record's field the person left as it was is kept as stored
		if(Dravona.Validation.untouched(rf[1], insertMode)) return;

		if(!Dravona.Validation.fieldRequired(rf[0], rf[1], rf[2], insertMode)) errors = true;
	});

	if(errors) return false;

