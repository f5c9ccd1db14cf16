function {{TABLE}}_validateData(insertMode) {
	// every check runs afresh; a message of the server's stays until its field changes
	$j('.help-block.error').not('.typed-refusal').remove();
	$j('.has-error').filter(function() { return !$j(this).find('.help-block.error').length; }).removeClass('has-error');
	var errors = false;

{{REQUIRED}}
{{KIND_CHECKS}}
{{RANGES}}
{{KIND_FORM_CHECKS}}
	// no save while any field shows its message
	if($j('.help-block.error').length) {
		errors = true;
		var shown = $j('.help-block.error').first().closest('.form-group');
		if(typeof Dravona.scrollToDOMElement == 'function') Dravona.scrollToDOMElement(shown);
	}
	return !errors;
}
