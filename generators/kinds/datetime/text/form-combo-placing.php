<?php
	$slots['COMBO({{FIELD}})'] = SafeHtml::from(!$fieldsAreEditable ?
		'<div class="form-control-static">' . $combos['{{FIELD}}']->GetHTML(true) . '</div>' :
		$combos['{{FIELD}}']->GetHTML()
	);
	$slots['COMBOTEXT({{FIELD}})'] = SafeHtml::from($combos['{{FIELD}}']->GetHTML(true));
