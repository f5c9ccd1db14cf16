<?php
	/*
	 * A member's saved filter links, as JSON:
	 *   POST title, link, csrf_token   saves the link under the title (replacing one of the same title)
	 *   DELETE title, csrf_token       deletes the link of that title
	 *   any other method               lists the links
	 * Each answers the member's list; a refusal answers an error status with the reason.
	 */
	define('PREPEND_PATH', '');
	include_once(__DIR__ . '/lib.php');

	handle_maintenance();

	header('Content-type: application/json');

	$savedFiltersRefuse = function($statusLine, $error) {
		header($statusLine);
		echo json_encode(['success' => false, 'error' => $error], JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP);
		exit;
	};

	$method = request_method();

	// the fields of a DELETE come in its body, form-encoded
	if($method == 'DELETE') {
		$bodyFields = [];
		parse_str((string) file_get_contents('php://input'), $bodyFields);
		$_POST = array_merge($_POST, $bodyFields);
		$_REQUEST = array_merge($_REQUEST, $bodyFields);
	}

	if(($method == 'POST' || $method == 'DELETE') && !csrf_token(true))
		$savedFiltersRefuse('HTTP/1.0 403 Forbidden', $Translation['csrf token expired or invalid']);

	if(Authentication::isGuest())
		$savedFiltersRefuse('HTTP/1.0 403 Forbidden', $Translation['Not allowed']);

	$username = getLoggedMemberID();
	$safeUsername = makeSafe($username);
	update_dravona_saved_filters();

	$savedFiltersText = function($name) {
		$value = Request::val($name, '');
		return is_array($value) ? '' : trim((string) $value);
	};

	// a title is kept free of markup: its tags are taken out, but a "<" that begins no tag is text
	// and stays ("Qty <= 5", "before <2024")
	$savedFiltersTitle = function($text) {
		do {
			$before = $text;
			$text = (string) preg_replace('/<[a-zA-Z\/!?][^<>]*>/u', '', $text);
		} while($text !== $before);
		return trim($text);
	};

	if($method == 'POST') {
		$title = $savedFiltersTitle($savedFiltersText('title'));
		$link = $savedFiltersText('link');

		if(!$title || !$link)
			$savedFiltersRefuse('HTTP/1.0 400 Bad Request', $Translation['saved filter title and link required']);

		if(mb_strlen($title, 'UTF-8') > 150)
			$savedFiltersRefuse('HTTP/1.0 400 Bad Request', $Translation['saved filter title too long']);

		$count = sqlValue("SELECT COUNT(*) FROM `dravona_saved_filters` WHERE `username`='{$safeUsername}'");
		if($count !== false && intval($count) >= MAX_FILTER_LINKS_PER_USER)
			$savedFiltersRefuse('HTTP/1.0 429 Too Many Requests', sprintf($Translation['saved filter limit reached'], MAX_FILTER_LINKS_PER_USER));

		$safeTitle = makeSafe($title);
		$safeLink = makeSafe($link);
		$eo = ['silentErrors' => true];
		$saved = sql(
			"INSERT INTO `dravona_saved_filters` SET `username`='{$safeUsername}', `title`='{$safeTitle}', `link`='{$safeLink}', `created_at`=NOW() " .
			"ON DUPLICATE KEY UPDATE `link`='{$safeLink}', `created_at`=NOW()",
			$eo
		);
		if(!$saved)
			$savedFiltersRefuse('HTTP/1.0 500 Internal Server Error', $Translation['saved filter save failed']);

	} elseif($method == 'DELETE') {
		$title = $savedFiltersText('title');
		if(!$title)
			$savedFiltersRefuse('HTTP/1.0 400 Bad Request', $Translation['saved filter title required']);

		$safeTitle = makeSafe($title);
		$eo = ['silentErrors' => true];
		$deleted = sql("DELETE FROM `dravona_saved_filters` WHERE `username`='{$safeUsername}' AND `title`='{$safeTitle}'", $eo);
		if(!$deleted)
			$savedFiltersRefuse('HTTP/1.0 500 Internal Server Error', $Translation['saved filter delete failed']);
	}

	// the list, ordered by link, each with the icon of the table its link shows
	$tables = get_tables_info();
	$filters = [];
	$eo = ['silentErrors' => true];
	$res = sql("SELECT `title`, `link`, `created_at` FROM `dravona_saved_filters` WHERE `username`='{$safeUsername}' ORDER BY `link`", $eo);
	while($res && ($row = db_fetch_assoc($res))) {
		$tableName = preg_match('/\/?([a-zA-Z0-9_]+)_view\.php/', $row['link'], $m) ? $m[1] : 'N/A';
		$filters[] = [
			'title' => $row['title'],
			'link' => $row['link'],
			'created_at' => $row['created_at'],
			'icon' => isset($tables[$tableName]['tableIcon']) ? $tables[$tableName]['tableIcon'] : 'table.gif'
		];
	}

	echo json_encode(['success' => true, 'filters' => $filters], JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP);
	exit;
