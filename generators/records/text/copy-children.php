<?php
function {{TABLE}}_copy_children($destination_id, $source_id) {
	global $Translation;
	$failed = []; // the children that could not be copied: "table key: why"
	$eo = ['silentErrors' => true];
	$safe_sid = makeSafe($source_id);
	$currentUsername = getLoggedMemberID();
	$errorMessage = '';
	// the records of the copy under way: on the way down to this record, each record copied and its
	// copy (a background copy request carries them on). None of them is copied again as a child, so
	// records whose parents run in a circle, or a copy given its source as parent, are copied once.
	$chain = json_decode((string) Request::val('copy_chain'), true);
	$chain = is_array($chain) ? array_values(array_filter($chain, 'is_string')) : [];
	array_push($chain, strtolower('{{TABLE}}:' . $source_id), strtolower('{{TABLE}}:' . $destination_id));
	// {{#VIA_CURL}}
	$requests = []; // curl handlers of the background insert requests, keyed by the child they copy
	$unanswered = []; // the children whose insert request got no answer: whether they were stored is not known
	// each copy goes through a request to the child's own insert, unless this server cannot answer one
	// while it serves this request (PHP's built-in server with one worker would wait for this request
	// to end, and each copy would time out though stored): the children are then stored here
	$inProcess = !function_exists('curl_init') || (PHP_SAPI === 'cli-server' && intval(getenv('PHP_CLI_SERVER_WORKERS')) < 2);
	// {{/VIA_CURL}}

	// {{#CHILDREN}}
	// copy {{CHILD}}
	$res = sql("SELECT * FROM `{{CHILD}}` WHERE `{{LOOKUP}}`='{$safe_sid}'", $eo);
	while($res && ($row = db_fetch_assoc($res))) {
		// only the child records that the member may view are copied
		if(!check_record_permission('{{CHILD}}', $row['{{PK}}'], 'view')) continue;
		if(in_array(strtolower('{{CHILD}}:' . $row['{{PK}}']), $chain, true)) continue;

		$child = '{{CHILD}} ' . $row['{{PK}}'];
		// {{#VIA_CURL}}
		if(!$inProcess) {
			$data = [
				// {{#CURL_FIELDS}}
				// {{#PARENT}}
				'{{FIELD}}' => $destination_id,
				// {{/PARENT}}
				// {{#PARENT_AS_FILTERER}}
				'filterer_{{FIELD}}' => $destination_id,
				// {{/PARENT_AS_FILTERER}}
				// {{#SOURCE_ID}}
				'SelectedID' => $row['{{FIELD}}'],
				// {{/SOURCE_ID}}
				// {{#STORED}}
				'{{FIELD}}' => $row['{{FIELD}}'],
				// {{/STORED}}
				// {{KIND_PIECE}}
				// {{#OWN}}
				// {{OWN_COPY}}
				// {{/OWN}}
				// {{/CURL_FIELDS}}
			];
			$data['copy_chain'] = json_encode($chain);
			$ch = curl_insert_handler('{{CHILD}}', $data);
			if($ch !== false)
				$requests[$child] = $ch;
			else
				$failed[] = $child;
			continue;
		}

		// {{/VIA_CURL}}
		$data = [
			// {{#FIELDS}}
			// {{#PARENT}}
			'{{FIELD}}' => $destination_id,
			// {{/PARENT}}
			// {{#PARENT_AS_FILTERER}}
			'filterer_{{FIELD}}' => $destination_id,
			// {{/PARENT_AS_FILTERER}}
			// {{#SOURCE_ID}}
			'SelectedID' => $row['{{FIELD}}'],
			// {{/SOURCE_ID}}
			// {{#STORED}}
			'{{FIELD}}' => $row['{{FIELD}}'],
			// {{/STORED}}
			// {{#OWN}}
			// {{OWN_COPY}}
			// {{/OWN}}
			// {{/FIELDS}}
		];

		// the owner: the member who copies it, or its parent's owner where the child table takes its
		// owner from a parent lookup (the record's rules)
		$recordOwner = RecordRules::newRecordOwner('{{CHILD}}', $data, $currentUsername);

		// the automatic values (the creator, the creation date...) as the child's own insert takes them
		$data = automatic_values('{{CHILD}}') + $data;

		// the copy's values as the child's own insert judges them (the rules of a record's values,
		// which every writer of a record asks): a child that they refuse is not copied, and named
		if($refusals = RecordRules::valueErrors('{{CHILD}}', $data)) {
			UploadedFile::discardWritten();
			$failed[] = $child . ': ' . implode(' ', $refusals);
			continue;
		}

		$errorMessage = '';
		if(tableInsert('{{CHILD}}', $data, $recordOwner, $errorMessage) === false) {
			UploadedFile::discardWritten();
			$failed[] = $child . ($errorMessage !== '' ? ': ' . $errorMessage : '');
		} else {
			UploadedFile::keepWritten();
		}
	}

	// {{/CHILDREN}}
	// {{#VIA_CURL}}
	// the requests run side by side; a child's insert that succeeded sends its page on with
	// record-added-ok, one that refused the record answers its form again; a request that got no
	// answer in time may have stored its child all the same, and is told as such
	foreach(curl_batch($requests) as $child => $answer) {
		if(preg_match('/[?&]record-added-ok=/', $answer['location'])) continue;
		if($answer['status'] == 0) $unanswered[] = $child;
		else $failed[] = $child;
	}
	// {{/VIA_CURL}}

	// the person is told which children were not copied
	$message = count($failed) ? $Translation['children not copied'] . ' ' . implode('; ', $failed) : '';
	// {{#VIA_CURL}}
	if(count($unanswered))
		$message .= ($message !== '' ? ' ' : '') . 'These child records may have been copied, but the server gave no answer in time: ' .
			implode('; ', $unanswered) . '. Look at the copy before adding them again.';
	// {{/VIA_CURL}}
	return $message;
}
