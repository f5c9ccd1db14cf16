<?php
	/* {{#TIME}} */
	$jsEditable .= "\tDravona.keepStoredTime('#{{FIELD}}', function() { \$j('#{{FIELD}}').addClass('always_shown').timepicker({ defaultTime: false, showSeconds: true, showMeridian: {{MERIDIAN}}, showInputs: false, minuteStep: Dravona.config.timeFieldMinutesStep || 5 }); }); Dravona.letTimeBeTyped('#{{FIELD}}');";
	/* {{/TIME}} */
	/* {{#DATETIME}} */
	$locale = isset($Translation['datetimepicker locale']) ? ', locale: ' . json_utf8($Translation['datetimepicker locale'], JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP) : '';
	$jsEditable .= "\t\$j('#{{FIELD}}').addClass('always_shown').parents('.input-group').datetimepicker({ toolbarPlacement: 'top', sideBySide: true, showClear: true, showTodayButton: true, showClose: true, icons: { close: 'glyphicon glyphicon-ok' }, keepInvalid: true, useStrict: true, parseInputDate: Dravona.parseTypedDateTime, format: Dravona.datetimeFormat('dt') {$locale} }); Dravona.keepTypedDateTime('#{{FIELD}}');";
	/* {{/DATETIME}} */
