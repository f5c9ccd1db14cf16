<?php

	if($hasSelectedId) {
		if(!($row = getRecord({{TABLE_LITERAL}}, $selectedId))) {
			return error_message($Translation['No records found'], {{VIEW_LITERAL}}, false);
		}
		/* {{SELECTED}} */
		$urow = $row; /* unsanitized data */
		$row = array_map('safe_html', $row);
	} else {
		$filterField = Request::val('FilterField');
		$filterOperator = Request::val('FilterOperator');
		$filterValue = Request::val('FilterValue');
		/* {{NEW}} */
	}
