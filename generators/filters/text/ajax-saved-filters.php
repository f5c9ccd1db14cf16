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
		echo json_utf8(['success' => false, 'error' => $error]);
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

	/*
	 * Titles and links are stored as the application stores its other texts: in its character set.
	 * The page's script sends them in UTF-8. Earlier versions stored what the script sent as it
	 * came, so in an application of another character set a text of theirs is UTF-8 holding more
	 * than ASCII. $savedFiltersUtf8 tells such a text: in a character set of one byte a character,
	 * a text of its own is no UTF-8 but by the oddest chance; in one of more bytes it may be, so
	 * there only a text whose characters the set holds counts. $savedFiltersEarlier gives it in the
	 * character set (null for any other text, or where the set lacks one of its characters); the
	 * member's earlier texts are stored so once, so that they are listed, replaced and deleted as the
	 * others are, and those the set cannot hold are still listed as they were typed.
	 */
	$singleByte = !Charset::isUtf8() && @iconv_strlen("\xC3\xA9\xE2\x82\xAC", Charset::converterName()) === 5;
	$savedFiltersUtf8 = function($stored) use ($singleByte) {
		$stored = (string) $stored;
		if(Charset::isUtf8() || !preg_match('/[\x80-\xFF]/', $stored) || !mb_check_encoding($stored, 'UTF-8')) return false;
		return $singleByte || Charset::fromEncoding($stored, 'UTF-8') !== false;
	};
	$savedFiltersEarlier = function($stored) use ($savedFiltersUtf8) {
		if(!$savedFiltersUtf8($stored)) return null;
		$own = Charset::fromEncoding((string) $stored, 'UTF-8');
		return $own === false ? null : $own;
	};
	if(!Charset::isUtf8()) {
		$eo = ['silentErrors' => true];
		$res = sql("SELECT `title`, `link` FROM `dravona_saved_filters` WHERE `username`='{$safeUsername}'", $eo);
		$earlier = [];
		while($res && ($row = db_fetch_assoc($res))) {
			$title = $savedFiltersEarlier($row['title']);
			$link = $savedFiltersEarlier($row['link']);
			if($title !== null || $link !== null) $earlier[] = [$row['title'], $title ?? $row['title'], $link ?? $row['link']];
		}
		// one whose title the member saved again since keeps its earlier form (the unique index refuses it)
		foreach($earlier as list($was, $title, $link))
			sql("UPDATE `dravona_saved_filters` SET `title`='" . makeSafe($title) . "', `link`='" . makeSafe($link) . "' " .
				"WHERE `username`='{$safeUsername}' AND `title`='" . makeSafe($was) . "'", $eo);
	}
	// a stored text as the answer gives it (UTF-8)
	$savedFiltersShown = function($stored) use ($savedFiltersUtf8) {
		return $savedFiltersUtf8($stored) ? (string) $stored : Charset::toUtf8((string) $stored);
	};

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

		// in the application's character set; a character it lacks is refused by name
		$lacked = null;
		$ownTitle = Charset::fromEncoding($title, 'UTF-8', $lacked);
		$ownLink = $ownTitle === false ? false : Charset::fromEncoding($link, 'UTF-8', $lacked);
		if($ownTitle === false || $ownLink === false)
			$savedFiltersRefuse('HTTP/1.0 400 Bad Request', $lacked !== null ? Request::lackedCharacter($lacked) : $Translation['saved filter title and link required']);
		$title = $ownTitle;
		$link = $ownLink;

		// counted as the column counts: characters of the character set
		if(Charset::length($title) > 150)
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

		// the title as stored: in the character set, or as an earlier version stored one it lacks
		$ownTitle = Charset::fromEncoding($title, 'UTF-8');
		$safeTitle = makeSafe($ownTitle === false ? $title : $ownTitle);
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
			'title' => $savedFiltersShown($row['title']),
			'link' => $savedFiltersShown($row['link']),
			'created_at' => $row['created_at'],
			'icon' => isset($tables[$tableName]['tableIcon']) ? $tables[$tableName]['tableIcon'] : 'table.gif'
		];
	}

	// the texts are UTF-8 already
	echo json_encode(['success' => true, 'filters' => $filters], JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP | JSON_INVALID_UTF8_SUBSTITUTE);
	exit;
