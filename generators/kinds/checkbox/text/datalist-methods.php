<?php
	// Whether the column of field $name is a check box, which the table view shows as its icon.
	private function isCheckBox($name) {
		return is_array($this->options->CheckBoxFields) && in_array((string) $name, $this->options->CheckBoxFields, true);
	}

