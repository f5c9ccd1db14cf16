<?php
		if($this->isCheckBox($name))
			return HtmlTemplate::render('<i class="glyphicon glyphicon-<%%ICON%%>"></i>', ['ICON' => (CheckBoxValue::ticked($value) ? 'check' : 'unchecked')]);
