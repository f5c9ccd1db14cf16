<?php
	// combobox: {{FIELD}}
	$combo_{{FIELD}} = new Combo;
	$combo_{{FIELD}}->ListType = {{LIST_TYPE}};
	$combo_{{FIELD}}->MultipleSeparator = ', ';
	$combo_{{FIELD}}->ListBoxHeight = 10;
	$combo_{{FIELD}}->RadiosPerLine = 1;
	if(is_file(__DIR__ . {{CSV_LITERAL}})) {
		${{FIELD}}_data = implode('', @file(__DIR__ . {{CSV_LITERAL}}));
		$combo_{{FIELD}}->ListItem = array_trim(explode('||', entitiesToUTF8(convertLegacyOptions(${{FIELD}}_data))));
		$combo_{{FIELD}}->ListData = $combo_{{FIELD}}->ListItem;
	} else {
		$combo_{{FIELD}}->ListItem = array_trim(explode('||', entitiesToUTF8(convertLegacyOptions({{OPTIONS_LITERAL}}))));
		$combo_{{FIELD}}->ListData = $combo_{{FIELD}}->ListItem;
	}
	$combo_{{FIELD}}->SelectName = {{FIELD_LITERAL}};
	/* {{NOT_NULL}} */
