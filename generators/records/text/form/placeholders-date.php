<?php
	$templateCode = str_replace(
		'<%%COMBO({{FIELD}})%%>',
		(!$fieldsAreEditable ?
			'<div class="form-control-static">' . $combo_{{FIELD}}->GetHTML(true) . '</div>' :
			$combo_{{FIELD}}->GetHTML()
		), $templateCode);
	$templateCode = str_replace('<%%COMBOTEXT({{FIELD}})%%>', $combo_{{FIELD}}->GetHTML(true), $templateCode);
