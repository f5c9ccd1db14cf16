<?php

	// set records to read only if user can't insert new records and can't edit current record
	if(!$fieldsAreEditable) {
		$jsReadOnly = "\t" . 'var dvStatic = function(id, v) { var d = $j(\'<div class="form-control-static"></div>\'); if(id) d.attr(\'id\', id); $j.each(String(v == null ? \'\' : v).replace(/<br\\s*\\/?>(\\r?\\n)?/gi, \'\\n\').split(/\\r?\\n/), function(i, l) { if(i) d.append(\'<br>\'); d.append(document.createTextNode(l)); }); return d; };' . "\n";
		/* {{READ_ONLY}} */
		$jsReadOnly .= "\t" . '$j(\'.select2-container\').hide();' . "\n";

		$noUploads = true;
	} else {
		// temporarily disable form change handler till time and datetime pickers are enabled
		$jsEditable = "\t\$j('form').eq(0).data('already_changed', true);";
		/* {{EDITABLE}} */
		$jsEditable .= "\t\$j('form').eq(0).data('already_changed', false);"; // re-enable form change handler
	}
