<?php
	// combobox: {{FIELD}}{{FILTERABLE}}
	$combo_{{FIELD}} = new DataCombo;
