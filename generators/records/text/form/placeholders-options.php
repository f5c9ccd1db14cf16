<?php
	$templateCode = str_replace('<%%COMBO({{FIELD}})%%>', $combo_{{FIELD}}->HTML, $templateCode);
	$templateCode = str_replace('<%%COMBOTEXT({{FIELD}})%%>', html_attr($combo_{{FIELD}}->SelectedData), $templateCode);
