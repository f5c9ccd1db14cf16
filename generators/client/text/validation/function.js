function {{TABLE}}_validateData(insertMode) {
	$j('.has-error').removeClass('has-error');
	$j('.help-block.error').remove();
	var errors = false;

{{REQUIRED}}
{{UPLOADS}}
{{RANGES}}
	return !errors;
}
