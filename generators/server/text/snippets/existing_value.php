<?php
	#########################################################
	function existing_value($tn, $fn, $id, $cache = true) {
		/* cache results in records[tablename][id] */
		static $record = [];

		if($cache && !empty($record[$tn][$id])) return $record[$tn][$id][$fn] ?? null;

		$record[$tn][$id] = getRecord($tn, $id);

		return $record[$tn][$id][$fn] ?? null;
	}
