<?php
function {{TABLE}}_delete($selected_id, $AllowDeleteOfParents = false, $skipChecks = false) {
	// insure referential integrity ...
	global $Translation;
	$record_id = (string) $selected_id;
	$selected_id = makeSafe($record_id);
	$eo = [];

	// mm: can member delete record?
	if(!check_record_permission('{{TABLE}}', $record_id, 'delete')) {
		return $Translation['You don\'t have enough permissions to delete this record'];
	}

	// a record that is gone already (deleted by another person) is reported as not found
	$stored = stored_record('{{TABLE}}', $record_id);
	if(!is_array($stored)) return $Translation['record not found'];
	// the key as the record holds it, which its ownership row names (the request may write it
	// otherwise: 007 for 7)
	$stored_key = makeSafe((string) $stored['{{PK}}']);

	// hook: {{TABLE}}_before_delete
	if(function_exists('{{TABLE}}_before_delete')) {
		$args = [];
		if(!{{TABLE}}_before_delete($selected_id, $skipChecks, getMemberInfo(), $args))
			return $Translation['Couldn\'t delete this record'] . (
				!empty($args['error_message']) ?
					'<div class="text-bold">' . strip_tags($args['error_message']) . '</div>'
					: ''
			);
	}

	// {{#HAS_CHILDREN}}
	// the child records of every child table: a delete that would leave any of them pointing nowhere
	// is refused, or asked for naming each child table that has some
	$related = [];
	// {{#CHILD_LOOKUPS}}
	// child table: {{CHILD}}
	$res = sql("SELECT `{{PARENT_KEY}}` FROM `{{TABLE}}` WHERE `{{PK}}`='{$selected_id}'", $eo);
	$parent_key = db_fetch_row($res)[0] ?? '';
	$rires = sql("SELECT COUNT(1) FROM `{{CHILD}}` WHERE `{{LOOKUP}}`='" . makeSafe($parent_key) . "'", $eo);
	$rirow = db_fetch_row($rires);
	// a link to the children: the parent's key goes into the address, never into a format
	if($rirow[0]) $related[] = ['count' => $rirow[0], 'table' => '{{CHILD}}', 'href' => '{{CHILD}}_view.php?filterer_{{LOOKUP}}=' . urlencode($parent_key)];

	// {{/CHILD_LOOKUPS}}
	$childrenLink = function($child, $text) {
		return HtmlTemplate::render('<a class="alert-link" href="<%%HREF%%>"><%%TEXT%%></a>', ['HREF' => $child['href'], 'TEXT' => $text]);
	};
	if(count($related) && !$AllowDeleteOfParents && !$skipChecks) {
		$RetMsg = $Translation["couldn't delete"];
		$RetMsg = str_replace('<RelatedRecords>', $childrenLink($related[0], $related[0]['count']), $RetMsg);
		$RetMsg = str_replace(['[<TableName>]', '<TableName>'], $childrenLink($related[0], $related[0]['table']), $RetMsg);
		return $RetMsg;
	} elseif(count($related) && $AllowDeleteOfParents && !$skipChecks) {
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
		$confirmPost = 'Dravona.postForm(\'{{TABLE}}_view.php\', ' . json_utf8($confirmFields, JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT) . ');';
		$RetMsg = str_replace('<Delete>', HtmlTemplate::render('<input type="button" class="btn btn-danger confirm-delete" value="<%%LABEL%%>" onClick="<%%ACTION%%>">', ['LABEL' => $Translation['yes'], 'ACTION' => SafeHtml::from($confirmPost, $confirmPost)]), $RetMsg);
		// no goes back to the record, its key URL-encoded in the address
		$RetMsg = str_replace('<Cancel>', HtmlTemplate::render('<input type="button" class="btn btn-success" value="<%%LABEL%%>" onClick="window.location = `{{TABLE}}_view.php?SelectedID=<%%ID%%><%%EMBEDDED%%>`;">', ['LABEL' => $Translation['no'], 'ID' => urlencode($record_id), 'EMBEDDED' => SafeHtml::from('', Request::val('Embedded') ? '&Embedded=1' : '')]), $RetMsg);
		return $RetMsg;
	}

	// {{/HAS_CHILDREN}}
	// {{#REMOVES_FILES}}
	// the files of the record's upload fields: removed once the record is gone
	$res = sql("SELECT {{#FILES}}{{^FIRST}}, {{/FIRST}}`{{FIELD}}`{{/FILES}} FROM `{{TABLE}}` WHERE `{{PK}}`='{$selected_id}'", $eo);
	$stored_files = db_fetch_assoc($res) ?: [];

	// {{/REMOVES_FILES}}
	// the parent records it names: their calculated fields are recalculated without it
	$calc_parents = calc_parent_records('{{TABLE}}', $record_id);
	sql("DELETE FROM `{{TABLE}}` WHERE `{{PK}}`='{$selected_id}'", $eo);
	// another request deleted it meanwhile: nothing more to do here
	if(db_affected_rows() < 1) return $Translation['record not found'];
	update_parent_calc_fields('{{TABLE}}', null, $calc_parents);

	// hook: {{TABLE}}_after_delete
	if(function_exists('{{TABLE}}_after_delete')) {
		$args = [];
		{{TABLE}}_after_delete($selected_id, getMemberInfo(), $args);
	}

	// mm: delete ownership data
	sql("DELETE FROM `membership_userrecords` WHERE `tableName`='{{TABLE}}' AND `pkValue`='{$stored_key}'", $eo);
	// {{#FILES}}
	// {{AFTER_DELETE}}
	// {{/FILES}}
}

// whether a record of {{TABLE}} may be deleted with the child records that name it, once the person confirmed it
function {{TABLE}}_deletes_with_children() {
	return {{DELETES_WITH_CHILDREN}};
}
