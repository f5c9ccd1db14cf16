<?php
		if($this->isCheckBox($name))
			return HtmlTemplate::render('<i class="glyphicon glyphicon-<%%ICON%%>"></i>', ['ICON' => (is_numeric($value) && $value != 0 ? 'check' : 'unchecked')]);
