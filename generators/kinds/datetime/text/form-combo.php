<?php
	// combobox: {{FIELD}}
	$combos['{{FIELD}}'] = new DateCombo;
	$combos['{{FIELD}}']->DateFormat = "{{DATE_ORDER}}";
	$combos['{{FIELD}}']->MinYear = defined('{{TABLE}}.{{FIELD}}.MinYear') ? constant('{{TABLE}}.{{FIELD}}.MinYear') : 1900;
	$combos['{{FIELD}}']->MaxYear = defined('{{TABLE}}.{{FIELD}}.MaxYear') ? constant('{{TABLE}}.{{FIELD}}.MaxYear') : 2100;
	$combos['{{FIELD}}']->DefaultDate = parseMySQLDate({{DEFAULT_LITERAL}}, {{DEFAULT_LITERAL}});
	$combos['{{FIELD}}']->MonthNames = $Translation['month names'];
	$combos['{{FIELD}}']->NamePrefix = '{{FIELD}}';
