<?php
	// copy {{CHILD}}
	$res = sql("SELECT * FROM {{CHILD_SQL}} WHERE {{LOOKUP_SQL}}='{$safe_sid}'", $eo);
	while($res && ($row = db_fetch_assoc($res))) {
		// only the child records that the member may view are copied
		if(!check_record_permission({{CHILD_LITERAL}}, $row[{{PK_LITERAL}}], 'view')) continue;

		$data = [
			// {{ENTRIES}}
		];

		// {{STORE}}
	}

