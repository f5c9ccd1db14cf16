<?php
	#########################################################
	function get_parent_tables($table) {
		/* parents array:
		 * 'child table' => [parents], ...
		 *         where parents array:
		 *             'parent table' => [main lookup fields in child]
		 */
		$parents = [
{{PARENTS}}
		];

		return isset($parents[$table]) ? $parents[$table] : [];
	}
