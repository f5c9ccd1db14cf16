<?php
	// column sums
	if(strpos($x->HTML, '<!-- tv data below -->')) {
		// a print of ticked records sums those of them that the list holds; otherwise the list's
		// sums came with its record count
		$record_selector = Request::val('record_selector');
		if(Request::val('Print_x') && is_array($record_selector)) {
			$keys = [];
			foreach($record_selector as $id) {
				if($id === '' || !is_scalar($id)) continue;
				$keys[] = "'" . makeSafe($id) . "'";
			}
			$QueryWhere = (count($keys) ? "{$x->QueryWhere} AND " . {{PRIMARY_KEY}} . ' IN (' . implode(',', $keys) . ')' : 'WHERE 1=0');
			$res = sql("SELECT {$x->QuerySums} FROM {$x->QueryFrom} {$QueryWhere}", $eo);
			$row = db_fetch_row($res);
		} else {
			$row = $x->SumRow;
		}

		if($row) {
			$sumRow = '<tr class="success sum">';
			if(!Request::val('Print_x')) $sumRow .= '<th class="text-center sum">&sum;</th>';
			// {{SUM_CELLS}}
			$sumRow .= '</tr>';

			$x->HTML = str_replace('<!-- tv data below -->', '', $x->HTML);
			$x->HTML = str_replace('<!-- tv data above -->', $sumRow, $x->HTML);
		}
	}
