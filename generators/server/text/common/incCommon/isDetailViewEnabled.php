<?php
	function isDetailViewEnabled($tn) {
		$tables = [{{DV_ENABLED}}];
		return in_array($tn, $tables);
	}
