<?php
	// child table: {{CHILD}}
	$res = sql("SELECT {{PARENT_KEY_SQL}} FROM {{TABLE_SQL}} WHERE {{PK_SQL}}='{$selected_id}'", $eo);
	$parent_key = db_fetch_row($res)[0] ?? '';
	$rires = sql("SELECT COUNT(1) FROM {{CHILD_SQL}} WHERE {{LOOKUP_SQL}}='" . makeSafe($parent_key) . "'", $eo);
	$rirow = db_fetch_row($rires);
	$childrenATag = '<a class="alert-link" href="{{CHILD}}_view.php?filterer_{{LOOKUP}}=' . urlencode($parent_key) . '">%s</a>';
	if($rirow[0] && !$AllowDeleteOfParents && !$skipChecks) {
		$RetMsg = $Translation["couldn't delete"];
		$RetMsg = str_replace('<RelatedRecords>', sprintf($childrenATag, $rirow[0]), $RetMsg);
		$RetMsg = str_replace(['[<TableName>]', '<TableName>'], sprintf($childrenATag, '{{CHILD}}'), $RetMsg);
		return $RetMsg;
	} elseif($rirow[0] && $AllowDeleteOfParents && !$skipChecks) {
		$RetMsg = $Translation['confirm delete'];
		$RetMsg = str_replace('<RelatedRecords>', sprintf($childrenATag, $rirow[0]), $RetMsg);
		$RetMsg = str_replace(['[<TableName>]', '<TableName>'], sprintf($childrenATag, '{{CHILD}}'), $RetMsg);
		// yes posts the delete with the token (a form built on the click: the message may stand inside the page's own form)
		$confirmFields = ['SelectedID' => (string) $record_id, 'delete_x' => 1, 'confirmed' => 1, 'csrf_token' => csrf_token(false, true)];
		if(Request::val('Embedded')) $confirmFields['Embedded'] = 1;
		$confirmPost = 'Dravona.postForm(\'{{TABLE}}_view.php\', ' . json_encode($confirmFields, JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT) . ');';
		$RetMsg = str_replace('<Delete>', '<input type="button" class="btn btn-danger confirm-delete" value="' . html_attr($Translation['yes']) . '" onClick="' . html_attr($confirmPost) . '">', $RetMsg);
		$RetMsg = str_replace('<Cancel>', '<input type="button" class="btn btn-success" value="' . html_attr($Translation[ 'no']) . '" onClick="window.location = `{{TABLE}}_view.php?SelectedID=' . urlencode($record_id) . (Request::val('Embedded') ? '&Embedded=1' : '') . '`;">', $RetMsg);
		return $RetMsg;
	}

