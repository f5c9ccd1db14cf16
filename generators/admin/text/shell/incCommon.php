<?php
	// incCommon.php is included only in the admin area, so if this flag is defined, this indicates we're in admin area
	define('ADMIN_AREA', true);

	include_once(__DIR__ . '/../settings-manager.php');

	// check if initial setup was performed or not
	detect_config();
	migrate_config();

	$adminConfig = config('adminConfig');

	checkAppRequirements();

	ob_start();
	initSession();

	// check if membership system exists
	setupMembership();

	@include_once(__DIR__ . '/../hooks/__global.php');

	if(!Authentication::getAdmin()) Authentication::signIn();
	if(!Authentication::getAdmin()) redirect('index.php');

	loadLanguage();


	// a post larger than the server accepts reaches PHP without a field, one of more fields than it
	// accepts without its last ones: it is refused with 413, never taken for the form as it was sent
	if(requestTooLarge()) {
		if(is_ajax()) rejectTooLargeRequest();
		while(ob_get_level()) ob_end_clean();
		http_response_code(413);
		$tooLarge = tooLargeRequestText();
		include(__DIR__ . '/incHeader.php');
		echo HtmlTemplate::render('<div class="alert alert-danger" id="request-too-large"><%%MESSAGE%%></div>', [
			'MESSAGE' => SafeHtml::from($tooLarge),
		]);
		include(__DIR__ . '/incFooter.php');
	}

	/*
		A stored value that names a file in the upload folder, as a link to that file; null for any
		other value. For the admin pages that list a record's fields.
	*/
	function admin_file_link($value) {
		$value = (string) $value;
		$uploadDir = getUploadDir('');
		if($value === '' || basename($value) !== $value || !@is_file(__DIR__ . '/../' . $uploadDir . $value)) return null;

		return SafeHtml::from(HtmlTemplate::render('<a href="<%%HREF%%>" target="_blank"><%%FILE%%></a>', [
			'HREF' => '../' . str_replace('\\', '/', $uploadDir) . rawurlencode($value),
			'FILE' => $value,
		]));
	}

	/*
		A record of $tableName as a table of its fields and their values, the key field marked: a file in
		the upload folder as a link to it, a rich text as the detail view shows it (its cleaned markup),
		any other value as text with its line breaks. For the admin pages that show one record.
	*/
	function admin_record_table($tableName, $record) {
		$pkName = getPKFieldName($tableName);
		$schema = get_table_fields($tableName);
		$fields = '';
		foreach($record as $field => $value) {
			$rich = !empty($schema[$field]['info']['rich']) && $value !== null;
			$isPK = ($field == $pkName);
			$fields .= HtmlTemplate::render(<<<'HTML'
			<tr class="<%%CLASS%%>">
				<th valign="top"><%%KEY%%><%%FIELD%%></th>
				<td valign="top"><%%VALUE%%></td>
			</tr>

HTML
			, [
				'CLASS' => $isPK ? 'text-primary' : '',
				'KEY' => SafeHtml::from($isPK ? '<i class="glyphicon glyphicon-star"></i> ' : ''),
				'FIELD' => $field,
				'VALUE' => admin_file_link($value) ?? ($rich ? SafeHtml::from(safe_html($value)) : SafeHtml::lines($value)),
			]);
		}

		return HtmlTemplate::page(<<<'HTML'
<table class="table table-striped table-bordered table-hover">
	<thead>
		<tr>
			<th style="width: 30%;"><%%TRANSLATION(field name)%%></th>
			<th><%%TRANSLATION(value)%%></th>
		</tr>
	</thead>
	<tbody>
<%%FIELDS%%>
	</tbody>
</table>
HTML
		, ['FIELDS' => SafeHtml::from($fields)]);
	}

	/*
		An action of a list row that changes data (delete, ban, approve...): a button that looks and sits
		as the icon link would, and sends a small form by POST with the session's token, so that no
		address carries the token or changes anything. The form goes to $forms, which the page prints
		outside any form of its own (the button names its form), so rows inside a search form work too.
		$confirm, when given, is the question that the browser asks first.
	*/
	function admin_row_action(&$forms, $page, $fields, $content, $confirm = '', $class = '') {
		$id = 'row-action-' . (count($forms) + 1);
		$inputs = '';
		foreach($fields + ['csrf_token' => csrf_token(false, true)] as $name => $value)
			$inputs .= HtmlTemplate::render('<input type="hidden" name="<%%NAME%%>" value="<%%VALUE%%>">', ['NAME' => $name, 'VALUE' => $value]);
		$forms[] = HtmlTemplate::render('<form id="<%%ID%%>" method="post" action="<%%PAGE%%>" class="hidden row-action-form"><%%INPUTS%%></form>', [
			'ID' => $id, 'PAGE' => $page, 'INPUTS' => SafeHtml::from($inputs),
		]);

		// $content is the caller's own markup (an icon)
		$style = 'padding: 0; border: 0; vertical-align: baseline; font-size: inherit; line-height: inherit;';
		return HtmlTemplate::render($confirm === ''
			? '<button type="submit" form="<%%ID%%>" class="btn btn-link row-action<%%CLASS%%>" style="<%%STYLE%%>"><%%CONTENT%%></button>'
			: '<button type="submit" form="<%%ID%%>" class="btn btn-link row-action<%%CLASS%%>" style="<%%STYLE%%>" onclick="return confirm(<%%CONFIRM%%>);"><%%CONTENT%%></button>',
			[
				'ID' => $id,
				'CLASS' => $class === '' ? '' : " {$class}",
				'STYLE' => $style,
				'CONFIRM' => SafeHtml::json((string) $confirm),
				'CONTENT' => SafeHtml::from($content),
			]
		);
	}

	/*
		The pager row at the foot of an admin list, across its $colspan columns: the way to the page
		before and to the page after this one where there is one, and $shown (what this page shows, of
		how many) between them. $address($toPage) is the address of another page of the same list, with
		its search and order; where it is null the list stands in a form of its own that carries them,
		and the ways are that form's submit buttons. $class names the row for the page's own script.
	*/
	function admin_pager($colspan, $page, $lastPage, $address, $shown, $class = '') {
		$way = function($toPage, $which) use ($address) {
			if($address === null)
				return SafeHtml::from(HtmlTemplate::page("<button type=\"submit\" name=\"page\" value=\"<%%PAGE%%>\" class=\"btn btn-default btn-{$which}\"><%%TRANSLATION({$which})%%></button>", ['PAGE' => $toPage]));
			return SafeHtml::from(HtmlTemplate::page("<a class=\"btn btn-default btn-{$which}\" href=\"<%%HREF%%>\"><%%TRANSLATION({$which})%%></a>", ['HREF' => $address($toPage)]));
		};

		return HtmlTemplate::render(<<<'HTML'
		<tr class="admin-pager<%%CLASS%%>">
			<td colspan="<%%COLSPAN%%>">
				<div class="row">
					<div class="col-xs-4 text-left flip">
						<%%PREVIOUS%%>
					</div>
					<div class="col-xs-4 text-center">
						<%%SHOWN%%>
					</div>
					<div class="col-xs-4 text-right flip">
						<%%NEXT%%>
					</div>
				</div>
			</td>
		</tr>
HTML
		, [
			'CLASS' => $class === '' ? '' : " {$class}",
			'COLSPAN' => intval($colspan),
			'PREVIOUS' => $page > 1 ? $way($page - 1, 'previous') : SafeHtml::none(),
			'SHOWN' => SafeHtml::from($shown),
			'NEXT' => $page < $lastPage ? $way($page + 1, 'next') : SafeHtml::none(),
		]);
	}

	/*
		The body and foot of an admin list's table: $rows (markup) in the body; in the foot the pager
		row (admin_pager) and after it $footRows (markup, such as admin_list_key's row).
	*/
	function admin_list_body($rows, $pager, $footRows = '') {
		return HtmlTemplate::render(<<<'HTML'
	<tbody>
<%%ROWS%%>
	</tbody>

	<tfoot>
<%%PAGER%%>
<%%FOOT%%>
	</tfoot>
HTML
		, ['ROWS' => SafeHtml::from($rows), 'PAGER' => SafeHtml::from($pager), 'FOOT' => SafeHtml::from($footRows)]);
	}

	/*
		The key row at the foot of an admin list, across its $colspan columns: what each icon of its
		rows does. $icons maps an icon's classes (glyphicon-pencil text-info) to the name of its
		words in the translation; $cellClass is the grid class of each entry.
	*/
	function admin_list_key($colspan, $cellClass, $icons) {
		$entries = [];
		foreach($icons as $icon => $words)
			$entries[] = HtmlTemplate::page("\t\t\t\t\t<div class=\"{$cellClass}\"><i class=\"glyphicon {$icon}\"></i> <%%TRANSLATION({$words})%%></div>");

		return HtmlTemplate::page(<<<'HTML'
		<tr>
			<td colspan="<%%COLSPAN%%>">
				<b><%%TRANSLATION(key)%%></b>
				<div class="row">
<%%ENTRIES%%>
				</div>
			</td>
		</tr>
HTML
		, ['COLSPAN' => intval($colspan), 'ENTRIES' => SafeHtml::from(implode("\n", $entries))]);
	}

	/*
		How long a mail queue is kept after it was last written (queued, sent from, or readied to be
		sent again): a queue untouched for longer goes when the next mail is queued. Its sender page
		tells the administrator until when a queue kept for a new try stays (admin_mail_queue_kept_until()).
	*/
	function admin_mail_queue_lifetime() {
		return 7 * 86400;
	}

	/* Removes the queues of $queueFolder (and their other files) untouched for longer than they are kept. */
	function admin_mail_queue_remove_stale($queueFolder) {
		foreach(glob("{$queueFolder}/*") ?: [] as $old) {
			if(@filemtime($old) >= time() - admin_mail_queue_lifetime()) continue;
			@unlink($old);
			// a queue's lock goes with it
			if(substr($old, -5) === '.json') @unlink(substr($old, 0, -5) . '.lock');
		}
	}

	/* The Unix time until which the queue in $queueFile is kept unless it is written again. */
	function admin_mail_queue_kept_until($queueFile) {
		clearstatcache(true, $queueFile);
		$written = @filemtime($queueFile);
		return ($written === false ? time() : $written) + admin_mail_queue_lifetime();
	}

	/*
		The folder of the mass mail's queues, which pageMail.php writes and pageSender.php sends from:
		outside the web folder, in the system's temporary folder, under a name of the application's
		own, made (closed to other users) when $make is true. It serves only as a folder of this
		server's own user that no other user may enter: one of that name that another user of a
		shared temporary folder made beforehand would let that user read the members' addresses and
		change the mail. Answers ['path' => the folder, 'usable' => whether it serves].
	*/
	function admin_mail_queue_folder($make = false) {
		$folder = rtrim(sys_get_temp_dir(), '/\\') . '/dravona-mail-queue-' . md5(realpath(__DIR__ . '/..') ?: __DIR__);
		if($make && !is_dir($folder)) @mkdir($folder, 0700, true);
		clearstatcache(true, $folder);
		$usable = is_dir($folder) && !is_link($folder);
		// on a system with users and modes: this user's folder, closed to the others
		if($usable && DIRECTORY_SEPARATOR === '/') {
			if(function_exists('posix_geteuid')) {
				$own = (@fileowner($folder) === posix_geteuid());
			} else {
				// the owner of a file made in it is this process's user
				$probe = @tempnam($folder, 'owner');
				$own = ($probe !== false && dirname($probe) === $folder && @fileowner($probe) === @fileowner($folder));
				if($probe !== false) @unlink($probe);
			}
			$usable = $own && ((@fileperms($folder) & 0077) === 0);
		}
		return ['path' => $folder, 'usable' => $usable];
	}
