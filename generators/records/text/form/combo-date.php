<?php
	// combobox: {{FIELD}}
	$combo_{{FIELD}} = new DateCombo;
	$combo_{{FIELD}}->DateFormat = "{{ORDER}}";
	$combo_{{FIELD}}->MinYear = defined({{MIN_YEAR_LITERAL}}) ? constant({{MIN_YEAR_LITERAL}}) : 1900;
	$combo_{{FIELD}}->MaxYear = defined({{MAX_YEAR_LITERAL}}) ? constant({{MAX_YEAR_LITERAL}}) : 2100;
	$combo_{{FIELD}}->DefaultDate = parseMySQLDate({{DEFAULT_LITERAL}}, {{DEFAULT_LITERAL}});
	$combo_{{FIELD}}->MonthNames = $Translation['month names'];
	$combo_{{FIELD}}->NamePrefix = {{FIELD_LITERAL}};
