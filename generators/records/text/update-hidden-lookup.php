<?php
	// since {{TABLE}}.{{FIELD}} is hidden in DV, force its stored value rather than submitted value
	$_REQUEST['{{FIELD}}'] = sqlValue("SELECT {{FIELD_SQL}} FROM {{TABLE_SQL}} WHERE {{PK_SQL}}='" . makeSafe($selected_id) . "'");

