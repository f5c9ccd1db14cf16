<?php
	function get_defaults($table) {
		/* array of tables and their fields, with default values (or empty), excluding automatic values */
		$defaults = [
{{DEFAULTS}}		];

		return isset($defaults[$table]) ? $defaults[$table] : [];
	}
