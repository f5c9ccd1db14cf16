<?php
	// the files of the record's upload fields: removed once the record is gone
	$res = sql("SELECT {{COLUMNS_SQL}} FROM {{TABLE_SQL}} WHERE {{PK_SQL}}='{$selected_id}'", $eo);
	$stored_files = db_fetch_assoc($res) ?: [];

