<?php
	// {{OPENING}}

	// only statements that read: SELECT ... FROM ..., or SHOW ...
	$sql = Request::val('sql');
	$sql = is_string($sql) ? trim($sql) : '';
	if(!preg_match('/^\s*(SELECT\s+.*?\s+FROM\s+\S+|SHOW\s+)/is', $sql)) {
		while(ob_get_level()) ob_end_clean();
		header('HTTP/1.0 404 Not Found');
		exit('Invalid query');
	}

	// a SELECT without a limit of its own returns at most 1000 rows
	if(!preg_match('/\s+limit\s+\d+(\s*,\s*\d+)?/i', $sql) && preg_match('/^select/i', $sql))
		$sql .= ' LIMIT 1000';

	$resp = ['titles' => [], 'data' => [], 'error' => ''];
	$eo = ['silentErrors' => true];
	$res = sql($sql, $eo);

	if($res === false) {
		$resp['error'] = $eo['error'] ?? null;
	} elseif($res !== true) {
		while($row = db_fetch_assoc($res)) {
			if(!count($resp['titles'])) $resp['titles'] = array_keys($row);
			$resp['data'][] = array_map(function($value) { return htmlspecialchars((string) $value); }, array_values($row));
		}
	}

	header('Content-type: application/json');
	echo json_encode($resp, JSON_PARTIAL_OUTPUT_ON_ERROR);
