<?php
	#########################################################
	function backtick_keys_once($arr_data) {
		return array_combine(
			/* add backticks to keys */
			array_map(
				function($e) { return '`' . trim($e, '`') . '`'; },
				array_keys($arr_data)
			),
			/* and combine with values */
			array_values($arr_data)
		);
	}
