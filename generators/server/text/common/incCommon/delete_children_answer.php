<?php
	/*
		What the delete of the record $record_id of $table ($stored: the record as the database holds
		it) answers about the child records that name it (RecordRules::children(), the record's
		rules): '' when none does, or when $skipChecks lets it go without a word; else a refusal when
		the delete may not take children with it ($AllowDeleteOfParents false), or the question that
		names each child table with some, whose yes posts the delete again, confirmed.
	*/
	function delete_children_answer($table, $record_id, $stored, $AllowDeleteOfParents, $skipChecks) {
		global $Translation;
		if($skipChecks) return '';
		$related = [];
		// a link to the children: the parent's key goes into the address, never into a format
		foreach(RecordRules::children($table, $stored) as $child)
			$related[] = ['count' => $child['count'], 'table' => $child['table'], 'href' => $child['table'] . '_view.php?filterer_' . urlencode($child['lookup']) . '=' . urlencode($child['key'])];
		if(!count($related)) return '';

		$childrenLink = function($child, $text) {
			return HtmlTemplate::render('<a class="alert-link" href="<%%HREF%%>"><%%TEXT%%></a>', ['HREF' => $child['href'], 'TEXT' => $text]);
		};
		if(!$AllowDeleteOfParents) {
			$RetMsg = $Translation["couldn't delete"];
			$RetMsg = str_replace('<RelatedRecords>', $childrenLink($related[0], $related[0]['count']), $RetMsg);
			$RetMsg = str_replace(['[<TableName>]', '<TableName>'], $childrenLink($related[0], $related[0]['table']), $RetMsg);
			return $RetMsg;
		}

		$RetMsg = $Translation['confirm delete'];
		$RetMsg = str_replace('<RelatedRecords>', $childrenLink($related[0], $related[0]['count']), $RetMsg);
		// the first child table in the sentence, each further one after it
		$tables = $childrenLink($related[0], $related[0]['table']);
		foreach(array_slice($related, 1) as $child)
			$tables .= str_replace(
				['<RelatedRecords>', '[<TableName>]', '<TableName>'],
				[$childrenLink($child, $child['count']), $childrenLink($child, $child['table']), $childrenLink($child, $child['table'])],
				$Translation['and related records']
			);
		$RetMsg = str_replace(['[<TableName>]', '<TableName>'], $tables, $RetMsg);
		// yes posts the delete with the token (a form built on the click: the message may stand inside the page's own form)
		$confirmFields = ['SelectedID' => (string) $record_id, 'delete_x' => 1, 'confirmed' => 1, 'csrf_token' => csrf_token(false, true)];
		if(Request::val('Embedded')) $confirmFields['Embedded'] = 1;
		// (the table's name is a name of the application's own, of letters, digits and underscores)
		$confirmPost = 'Dravona.postForm(\'' . $table . '_view.php\', ' . json_utf8($confirmFields, JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT) . ');';
		$RetMsg = str_replace('<Delete>', HtmlTemplate::render('<input type="button" class="btn btn-danger confirm-delete" value="<%%LABEL%%>" onClick="<%%ACTION%%>">', ['LABEL' => $Translation['yes'], 'ACTION' => SafeHtml::from($confirmPost, $confirmPost)]), $RetMsg);
		// no goes back to the record, its key URL-encoded in the address
		$RetMsg = str_replace('<Cancel>', HtmlTemplate::render('<input type="button" class="btn btn-success" value="<%%LABEL%%>" onClick="window.location = `<%%TABLE%%>_view.php?SelectedID=<%%ID%%><%%EMBEDDED%%>`;">', ['LABEL' => $Translation['no'], 'TABLE' => $table, 'ID' => urlencode($record_id), 'EMBEDDED' => SafeHtml::from('', Request::val('Embedded') ? '&Embedded=1' : '')]), $RetMsg);
		return $RetMsg;
	}
