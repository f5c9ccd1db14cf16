<?php
		if($this->isCheckBox($name))
			return '<i class="glyphicon glyphicon-' . (is_numeric($value) && $value != 0 ? 'check' : 'unchecked') . '"></i>';
