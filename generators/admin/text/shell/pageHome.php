<?php
	require(__DIR__ . '/incCommon.php');
	$GLOBALS['page_title'] = $Translation['membership management homepage'];
	include(__DIR__ . '/incHeader.php');

	$eo = ['silentErrors' => true];

	$panelColClasses = 'col-md-4 same-height';

	// a record as its table view shows it (a lookup by its parent's caption, not by the bare key),
	// after its table's title; the raw values when the table view's query is not to be had
	// the table views' queries, from the members' area library
	include_once(__DIR__ . '/../incCommon.php');
	$recordText = function($tn, $pkValue) use ($eo) {
		$tables = getTableList(true);
		$title = isset($tables[$tn][0]) ? (string) $tables[$tn][0] : $tn;
		$fields = function_exists('get_sql_fields') ? get_sql_fields($tn) : false;
		$from = function_exists('get_sql_from') ? get_sql_from($tn, true) : false;
		$pk = getPKFieldName($tn);
		$row = false;
		if($fields && $from && $pk) {
			$res = sql("SELECT {$fields} FROM {$from} AND `{$tn}`.`{$pk}`='" . makeSafe($pkValue, false) . "' LIMIT 1", $eo);
			$row = $res ? db_fetch_assoc($res) : false;
		}
		if(!$row) return "{$title}: " . getCSVData($tn, $pkValue, false);

		// the values as text: a rich-text field's HTML gives its text, any other value is text already
		$schema = get_table_fields($tn);
		$values = [];
		foreach($row as $name => $value) {
			$value = (string) $value;
			if(!empty($schema[$name]['info']['rich'])) $value = html_entity_decode(strip_tags($value), ENT_QUOTES | ENT_HTML5, 'UTF-8');
			$value = trim($value);
			if($value !== '') $values[] = $value;
		}
		return "{$title}: " . implode(', ', $values);
	};

	/*
	 The figures of the ownership rows that the page shows, counted anew only when what they are
	 counted from changed: 'unowned' (a table of the application holds more records than ownership
	 rows with a group) and 'top' (the five members who own the most records of the application's
	 tables, each [name in lower case, count]; records without an owner member under ''). Counting
	 every record and ownership row takes seconds in a large application, so the figures are kept
	 with the moment of the last change of each of those tables as the server notes it (when a change
	 is committed, to the second) and the server's start; kept only where they were counted two
	 seconds or more after the last change, so that no change within the same second hides, and for
	 ten minutes at most. A server that notes no such moments (one not of MariaDB) counts on each visit.
	*/
	$ownerFigures = function() use ($eo) {
		$tables = array_keys(getTableList(true));
		$quoted = function($t) { return "'" . makeSafe($t, false) . "'"; };

		$from = null;
		if(db_is_mariadb()) {
			$res = sql("SELECT `TABLE_NAME`, UNIX_TIMESTAMP(`UPDATE_TIME`), UNIX_TIMESTAMP(), UNIX_TIMESTAMP() - (SELECT `VARIABLE_VALUE` FROM `information_schema`.`GLOBAL_STATUS` WHERE `VARIABLE_NAME`='UPTIME')"
				. " FROM `information_schema`.`TABLES` WHERE `TABLE_SCHEMA`=DATABASE() AND `TABLE_NAME` IN (" . implode(', ', array_map($quoted, array_merge($tables, ['membership_userrecords']))) . ") ORDER BY 1", $eo);
			$changes = [];
			$now = $start = $latest = 0;
			while($res && $res !== true && ($row = db_fetch_row($res))) {
				$changes[] = [(string) $row[0], $row[1]];
				list($now, $start) = [intval($row[2]), intval($row[3])];
				$latest = max($latest, intval($row[1]));
			}
			if(count($changes)) $from = ['changes' => md5(serialize([$changes, $tables])), 'start' => $start, 'latest' => $latest, 'now' => $now];
		}

		$kept = ($from ? sql("SELECT `response`, `request_ts` FROM `membership_cache` WHERE `request`='admin-home-owner-figures'", $eo) : false);
		$kept = ($kept && $kept !== true ? db_fetch_row($kept) : false);
		// (kept as a serialized array in base64: member names in the application's own charset as they are)
		$figures = ($kept ? @unserialize((string) base64_decode((string) $kept[0]), ['allowed_classes' => false]) : null);
		if(is_array($figures) && ($figures['changes'] ?? null) === $from['changes'] && abs(intval($figures['start'] ?? 0) - $from['start']) <= 2
			&& intval($kept[1]) >= time() - 600 && is_bool($figures['unowned'] ?? null) && is_array($figures['top'] ?? null))
			return $figures;

		// the first table with more records than ownership rows with a group
		$unowned = false;
		foreach($tables as $tn) {
			$countOwned = sqlValue("SELECT COUNT(1) FROM membership_userrecords WHERE tableName=" . $quoted($tn) . " AND NOT ISNULL(groupID)");
			$countAll = sqlValue("SELECT COUNT(1) FROM `" . str_replace('`', '``', $tn) . "`");
			if($countAll > $countOwned) {
				$unowned = true;
				break;
			}
		}

		// records without an owner member as ''
		$top = [];
		$res = sql("SELECT LCASE(`memberID`), COUNT(1) FROM `membership_userrecords` WHERE " . application_tables_sql('tableName') . " GROUP BY `memberID` ORDER BY 2 DESC LIMIT 5", $eo);
		while($res && $res !== true && ($row = db_fetch_row($res))) $top[] = [(string) $row[0], intval($row[1])];
		$counted = (bool) $res;

		$figures = ['unowned' => $unowned, 'top' => $top];
		if($from && $counted && $from['latest'] <= $from['now'] - 2)
			sql("REPLACE INTO `membership_cache` SET `request`='admin-home-owner-figures', `request_ts`='" . time() . "', `response`='"
				. base64_encode(serialize($figures + ['changes' => $from['changes'], 'start' => $from['start']])) . "'", $eo);
		return $figures;
	};

	// the notices: no group admits sign-ups; records without owners
	$notices = '';
	if(!sqlValue("SELECT COUNT(1) FROM `membership_groups` WHERE " . signup_groups_condition()))
		$notices .= HtmlTemplate::page(<<<'HTML'
		<div class="alert alert-info">
			<i><%%TRANSLATION(attention)%%></i>
			<br><%%TRANSLATION(visitor sign up)%%>
		</div>

HTML
		);

	// the figures of the ownership rows: whether a table holds more records than ownership rows with a
	// group (the notice of records without owners), and the members who own the most records
	$figures = $ownerFigures();
	if($figures['unowned']) {
		$notices .= HtmlTemplate::page(<<<'HTML'
			<div class="alert alert-info">
				<%%TRANSLATION(table data without owner)%%>
			</div>

HTML
		);
	}

	// a restore that did not finish: what it was, and the way back to the data as it was before; each
	// backup named as the list of backups names it
	if($restore = unfinished_restore()) {
		$forget = HtmlTemplate::page(<<<'HTML'
			<form method="post" action="pageBackupRestore.php" class="vspacer-md" id="forget-unfinished-restore">
				<input type="hidden" name="action" value="forget_restore_note">
				<input type="hidden" name="note" value="unfinished">
				<%%CSRF%%>
				<button type="submit" class="btn btn-default btn-sm">Dealt with: remove this notice</button>
			</form>

HTML
			, ['CSRF' => SafeHtml::from(csrf_token())]);
		// what both notices tell: which backup, since when, whether maintenance is still on, and the
		// button that removes the notice
		$told = [
			'BACKUP' => backup_list_name($restore['backup']),
			'STARTED' => @date(!empty($adminConfig['PHPDateTimeFormat']) ? $adminConfig['PHPDateTimeFormat'] : 'Y-m-d H:i:s', $restore['started']),
			'MAINTENANCE' => maintenance_mode() ? ' Maintenance mode is still on.' : '',
			'FORGET' => SafeHtml::from($forget),
		];
		if($restore['stage'] === 'safety') {
			$notices .= HtmlTemplate::page(<<<'HTML'
		<div class="alert alert-danger" id="unfinished-restore" data-stage="safety">
			<b>A restore did not finish.</b> The restore of <%%BACKUP%%>, started <%%STARTED%%>, was broken off while it made the
			safety copy of the data, before it loaded anything: the data are as they were.<%%MAINTENANCE%%>
			<%%CUT_OFF%%>
			<%%FORGET%%>
		</div>

HTML
			, $told + [
				'CUT_OFF' => $restore['safety_there']
					? ($restore['safety_whole'] ? '' : 'Its safety copy, ' . backup_list_name($restore['safety']) . ', was cut off: it holds only part of the data and can\'t be restored. Delete it on the backup page.')
					: '',
			]);
		} else {
			$notices .= HtmlTemplate::page(<<<'HTML'
		<div class="alert alert-danger" id="unfinished-restore" data-stage="restore">
			<b>A restore did not finish.</b> The restore of <%%BACKUP%%>, started <%%STARTED%%>, ended before it
			had loaded the whole backup: tables may be empty or hold only part of it.<%%MAINTENANCE%%>
			<%%WAY_BACK%%>
			<%%FORGET%%>
		</div>

HTML
			, $told + [
				'WAY_BACK' => SafeHtml::from($restore['safety_there'] && $restore['safety_whole'] ? HtmlTemplate::page(<<<'HTML'
			<form method="post" action="pageBackupRestore.php" class="vspacer-md">
				<input type="hidden" name="action" value="restore">
				<input type="hidden" name="answer" value="page">
				<input type="hidden" name="md5_hash" value="<%%SAFETY%%>">
				<%%CSRF%%>
				What the database held before is kept in the safety copy, <%%SAFETY_NAME%%>, taken before that restore.
				<button type="submit" class="btn btn-danger" id="restore-safety-copy"><i class="glyphicon glyphicon-upload"></i> Restore the safety copy</button>
			</form>

HTML
					, ['SAFETY' => $restore['safety'], 'SAFETY_NAME' => backup_list_name($restore['safety']), 'CSRF' => SafeHtml::from(csrf_token())])
					: HtmlTemplate::page(' Its safety copy, <%%SAFETY_NAME%%>, <%%WHY%%>', ['SAFETY_NAME' => backup_list_name($restore['safety']),
						'WHY' => $restore['safety_there'] ? 'was cut off and can\'t be restored.' : 'is no longer there.'])),
			]);
		}
	}

	// the tables that the last restore did not restore into the application, until they are dealt with
	if($leftOut = restore_left_out()) {
		$notices .= HtmlTemplate::page(<<<'HTML'
		<div class="alert alert-warning" id="restore-left-out">
			<b>A restore left data out of the application.</b> The restore of <%%BACKUP%%> on <%%RESTORED%%>: <%%TEXT%%>
			<form method="post" action="pageBackupRestore.php" class="vspacer-md">
				<input type="hidden" name="action" value="forget_restore_note">
				<input type="hidden" name="note" value="left_out">
				<%%CSRF%%>
				<button type="submit" class="btn btn-default btn-sm">Dealt with: remove this notice</button>
			</form>
		</div>

HTML
		, [
			'BACKUP' => backup_list_name($leftOut['backup']),
			'RESTORED' => @date(!empty($adminConfig['PHPDateTimeFormat']) ? $adminConfig['PHPDateTimeFormat'] : 'Y-m-d H:i:s', $leftOut['restored']),
			'TEXT' => restore_left_out_text($leftOut),
			'CSRF' => SafeHtml::from(csrf_token()),
		]);
	}

	// the changes of the database's structure that could not be made: each with its reason and what
	// to do, until one of its field works
	$refusals = schema_refusals();
	if(count($refusals)) {
		$items = '';
		foreach($refusals as $r) {
			$items .= HtmlTemplate::render(<<<'HTML'
				<li class="schema-refusal" data-table="<%%TABLE%%>" data-field="<%%FIELD%%>">
					<b class="refused-change"><%%SUBJECT%%></b> <samp><%%STATEMENT%%></samp>
					<div>Not applied: <span class="refusal-reason"><%%DETAIL%%><%%ERROR%%></span></div>
					<div class="refusal-todo"><%%TODO%%></div>
					<%%APPLY%%>
				</li>

HTML
			, [
				'TABLE' => $r['table'],
				'FIELD' => $r['field'],
				'SUBJECT' => $r['field'] !== '' ? "{$r['table']}.{$r['field']}" : $r['table'],
				'STATEMENT' => $r['statement'],
				'DETAIL' => $r['detail'] !== '' ? $r['detail'] . ' ' : '',
				'ERROR' => $r['error'],
				'TODO' => $r['field'] !== ''
					? 'What to do: change or remove the stored values that the new definition cannot hold (or change the field back in the project and generate the application again), then apply the change here or on View/Rebuild fields. Until then the column keeps its old definition, and the forms let records keep the values they hold.'
					: 'What to do: make the change possible (see the reason), then apply the project\'s definitions on View/Rebuild fields, or change the project back and generate the application again.',
				'APPLY' => $r['field'] !== ''
					? SafeHtml::from(HtmlTemplate::render(<<<'HTML'
<form method="post" action="pageRebuildFields.php" class="form-inline">
						<input type="hidden" name="csrf_token" value="<%%CSRF%%>">
						<input type="hidden" name="t" value="<%%TABLE%%>">
						<input type="hidden" name="f" value="<%%FIELD%%>">
						<button type="submit" class="btn btn-default btn-sm apply-schema-change"><i class="glyphicon glyphicon-cog"></i> Apply the change now</button>
					</form>
HTML
					, ['CSRF' => csrf_token(false, true), 'TABLE' => $r['table'], 'FIELD' => $r['field']]))
					: SafeHtml::none(),
			]);
		}
		$notices .= HtmlTemplate::render(<<<'HTML'
		<div class="alert alert-danger" id="schema-refusals">
			<i class="glyphicon glyphicon-exclamation-sign"></i>
			<b>Changes of the database that were not applied</b>
			<ul>
<%%ITEMS%%>			</ul>
			<a class="alert-link" href="pageRebuildFields.php">View/Rebuild fields</a>
		</div>

HTML
		, ['ITEMS' => SafeHtml::from($items)]);
	}

	if(maintenance_mode()) {
		$off_classes = 'btn-default locked_inactive';
		$on_classes = 'btn-danger unlocked_active';
	} else {
		$off_classes = 'btn-success locked_active';
		$on_classes = 'btn-default unlocked_inactive';
	}

	// the records of the application's own tables: a table deleted from the application keeps its
	// rows in the database, but they are shown to nobody
	$ownTables = application_tables_sql('tableName');

	// the two newest-records panels: by time of update, by time of creation
	$newestPanels = '';
	foreach([
		['Newest Updates', 'panel--1', 'newest updates', 'dateUpdated'],
		['Newest Entries', 'panel--2', 'newest entries', 'dateAdded'],
	] as list($panelName, $panelClass, $titleKey, $timeField)) {
		$rows = '';
		$res = sql("SELECT tableName, pkValue, {$timeField}, recID FROM membership_userrecords WHERE {$ownTables} ORDER BY {$timeField} DESC LIMIT 5", $eo);
		while($res && ($row = db_fetch_row($res)))
			$rows .= HtmlTemplate::page(<<<'HTML'
									<tr>
										<th style="min-width: 13em;"><%%TIME%%></th>
										<td class="remaining-width"><div class="clipped"><a href="pageEditOwnership.php?recID=<%%RECID%%>"><img src="images/data_icon.gif" alt="<%%TRANSLATION(view record details)%%>" title="<%%TRANSLATION(view record details)%%>"></a> <%%RECORD%%></div></td>
									</tr>

HTML
			, [
				'TIME' => @date($adminConfig['PHPDateTimeFormat'], $row[2]),
				'RECID' => urlencode($row[3]),
				'RECORD' => $recordText($row[0], $row[1]),
			]);

		$newestPanels .= HtmlTemplate::render(<<<'HTML'
			<!-- <%%NAME%%> Panel -->
			<div class="<%%COL_CLASSES%%>">
				<div class="panel panel-info <%%CLASS%%>">
					<div class="panel-heading">
						<h3 class="panel-title">
							<%%TITLE%%>
							<a class="btn btn-default btn-sm hspacer-md" href="pageViewRecords.php?sort=<%%TIME_FIELD%%>&sortDir=DESC"><i class="glyphicon glyphicon-chevron-right text-info"></i></a>
						</h3>
					</div>
					<div class="panel-body">
						<table class="table table-striped table-hover">
<%%ROWS%%>
						</table>
					</div>
				</div>
			</div>

HTML
		, [
			'NAME' => $panelName,
			'COL_CLASSES' => $panelColClasses,
			'CLASS' => $panelClass,
			'TITLE' => SafeHtml::from($Translation[$titleKey]),
			'TIME_FIELD' => $timeField,
			'ROWS' => SafeHtml::from($rows),
		]);
	}

	$topMembers = '';
	$topRows = $figures['top'];
	foreach($topRows as $row)
		$topMembers .= HtmlTemplate::page(<<<'HTML'
									<tr>
										<th class="" style="max-width: 10em;">
											<%%MEMBER%%>
										</th>
										<td class="remaining-width"><a href="pageViewRecords.php?memberID=<%%MEMBER_URL%%>"><img src="images/data_icon.gif" alt="<%%TRANSLATION(view member records)%%>" title="<%%TRANSLATION(view member records)%%>"></a> <%%COUNT%%> <%%TRANSLATION(records)%%></td>
									</tr>

HTML
		, [
			'MEMBER' => SafeHtml::from($row[0] != ''
				? HtmlTemplate::page('<a href="pageEditMember.php?memberID=<%%URL%%>" title="<%%TRANSLATION(edit member details)%%>"><i class="glyphicon glyphicon-pencil"></i> <%%MEMBER%%></a>', ['URL' => urlencode($row[0]), 'MEMBER' => $row[0]])
				: HtmlTemplate::page('<i class="glyphicon glyphicon-pencil text-muted"></i> <i><%%TRANSLATION(none)%%></i>')),
			'MEMBER_URL' => urlencode($row[0] != '' ? $row[0] : '{none}'),
			'COUNT' => intval($row[1]),
		]);

	$awaiting = intval(sqlValue("select count(1) from membership_users where isApproved=0"));

	$feedPanel = SafeHtml::none();
	// off unless the administrator switched it on (a configuration without the setting keeps it off)
	if(!($adminConfig['hide_twitter_feed'] ?? true))
		$feedPanel = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
				<!-- Feeds Panel -->
				<div class="<%%COL_CLASSES%%>">
					<div class="panel panel-info panel--tall panel--5">
						<div class="panel-heading">
							<h3 class="panel-title">
								<%%TRANSLATION(Holvark tweets)%%>
							</h3>
						</div>
						<div class="panel-body">
							<!-- the outside widget runs in a sandbox of its own, away from the admin session -->
							<iframe class="news-feed" sandbox="allow-scripts allow-popups" style="border: 0; width: 100%; height: 14em;" srcdoc="&lt;script async src=&quot;https://platform.twitter.com/widgets.js&quot; charset=&quot;utf-8&quot;&gt;&lt;/script&gt;"></iframe>
							<a href="pageSettings.php?search-settings=twitter"><span class="icon"><i class="glyphicon glyphicon-cog"></i></span> <span><%%TRANSLATION(remove feed)%%></span></a>
						</div>
					</div>
				</div>
HTML
		, ['COL_CLASSES' => $panelColClasses]));

	echo HtmlTemplate::page(<<<'HTML'
<%%NOTICES%%>
<style>
	.same-height .panel {
		height: 25em !important;
	}
	.same-height .panel-heading {
		height: 4em !important;
		display: flex;
		align-items: center;
	}
</style>

<div class="page-header"><h1><%%TRANSLATION(membership management homepage)%%></h1></div>

<div class="row">
	<div class="col-md-12 text-right vspacer-lg">
		<label><%%TRANSLATION(maintenance mode)%%></label>
		<div class="btn-group" id="toggle_maintenance_mode">
			<button type="button" class="btn <%%OFF_CLASSES%%>"><%%TRANSLATION(OFF)%%></button>
			<button type="button" class="btn <%%ON_CLASSES%%>"><%%TRANSLATION(ON)%%></button>
		</div>
	</div>
</div>

<script>
	$j('#toggle_maintenance_mode button').click(function() {
		// while maintenance mode is off, either button asks to switch it on; while on, to switch it off
		var off = $j(this).hasClass('locked_active') || $j(this).hasClass('unlocked_inactive');
		var question = off ?
			<%%ENABLE_QUESTION%%> :
			<%%DISABLE_QUESTION%%>;
		if(!confirm(question)) return;

		$j.ajax({
			url: 'ajax-maintenance-mode.php',
			type: 'POST',
			data: { status: off ? 'on' : 'off', csrf_token: '<%%CSRF_TOKEN%%>' },
			// refused while a job runs: the reason first
			error: function(xhr) {
				if(xhr.responseText) alert(xhr.responseText);
			},
			complete: function() {
				location.reload();
			}
		});
	});
</script>

<section class="admin-dashboard">
	<main class="page">
		<section class="row" id="panel-grid">
<%%NEWEST_PANELS%%>
			<!-- Top Members Panel -->
			<div class="<%%COL_CLASSES%%>">
				<div class="panel panel-info panel--3">
					<div class="panel-heading">
						<h3 class="panel-title"><%%TRANSLATION(top members)%%></h3>
					</div>
					<div class="panel-body">
						<table class="table table-striped table-hover">
<%%TOP_MEMBERS%%>
						</table>
					</div>
				</div>
			</div>

			<!-- Members Stats Panel -->
			<div class="<%%COL_CLASSES%%>">
				<div class="panel panel-info panel--4">
					<div class="panel-heading">
						<h3 class="panel-title"><%%TRANSLATION(members stats)%%></h3>
					</div>
					<div class="panel-body">
						<table class="table table-striped table-hover">
							<tr>
								<th><%%TRANSLATION(total groups)%%></th>
								<td><a href="pageViewGroups.php" title="<%%TRANSLATION(view groups)%%>"><i class="glyphicon glyphicon-search"></i> <%%GROUPS%%></a></td>
							</tr>
							<tr>
								<th><%%TRANSLATION(active members)%%></th>
								<td><a href="pageViewMembers.php?status=2" title="<%%TRANSLATION(view active members)%%>"><i class="glyphicon glyphicon-search"></i> <%%ACTIVE%%></a></td>
							</tr>
							<tr>
								<%%AWAITING_HEADING%%>
								<td><a href="pageViewMembers.php?status=1" title="<%%TRANSLATION(view members awaiting approval)%%>"><i class="glyphicon glyphicon-search"></i> <%%AWAITING%%></a></td>
							</tr>
							<tr>
								<th><%%TRANSLATION(banned members)%%></th>
								<td><a href="pageViewMembers.php?status=3" title="<%%TRANSLATION(view banned members)%%>"><i class="glyphicon glyphicon-search"></i> <%%BANNED%%></a></td>
							</tr>
							<tr>
								<th><%%TRANSLATION(total members)%%></th>
								<td><a href="pageViewMembers.php" title="<%%TRANSLATION(view all members)%%>"><i class="glyphicon glyphicon-search"></i> <%%MEMBERS%%></a></td>
							</tr>
						</table>
					</div>
				</div>
			</div>

<%%FEED_PANEL%%>
		</section>
	</main>
</section>

<script>
	$j(function() {
		$j(window).resize(function() {
			$j('.remaining-width').each(function() {
				var panel_width = $j(this).parents('.panel-body').width();
				var other_cell_width = $j(this).prev().width();
				$j(this).attr('style', 'max-width: ' + (panel_width * .9 - other_cell_width) + 'px !important;');
			});
		}).resize();
	});
</script>

HTML
	, [
		'NOTICES' => SafeHtml::from($notices),
		'OFF_CLASSES' => $off_classes,
		'ON_CLASSES' => $on_classes,
		'ENABLE_QUESTION' => SafeHtml::json($Translation['enable maintenance mode?']),
		'DISABLE_QUESTION' => SafeHtml::json($Translation['disable maintenance mode?']),
		'CSRF_TOKEN' => csrf_token(false, true),
		'NEWEST_PANELS' => SafeHtml::from($newestPanels),
		'COL_CLASSES' => $panelColClasses,
		'TOP_MEMBERS' => SafeHtml::from($topMembers),
		'GROUPS' => sqlValue("select count(1) from membership_groups"),
		'ACTIVE' => sqlValue("select count(1) from membership_users where isApproved=1 and isBanned=0"),
		'AWAITING_HEADING' => SafeHtml::from(HtmlTemplate::render(
			$awaiting ? '<th class="danger"><%%TEXT%%></th>' : '<th ><%%TEXT%%></th>',
			['TEXT' => $Translation['members awaiting approval']]
		)),
		'AWAITING' => $awaiting,
		'BANNED' => sqlValue("select count(1) from membership_users where isApproved=1 and isBanned=1"),
		'MEMBERS' => sqlValue("select count(1) from membership_users"),
		'FEED_PANEL' => $feedPanel,
	]);

	include(__DIR__ . '/incFooter.php');
