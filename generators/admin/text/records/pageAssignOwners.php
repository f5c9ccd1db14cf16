<?php
	@set_time_limit(0);
	require(__DIR__ . '/incCommon.php');

	$GLOBALS['page_title'] = $Translation['data ownership assign'];
	include(__DIR__ . '/incHeader.php');

	/**
	 * What follows "select ..." to read the records of table $tn that have no ownership row of their
	 * own: a record is owned when a row of the table names its key as the application's pages match
	 * it, so rows whose records are gone (or that name another table) leave no record out. False for
	 * a table without a primary key.
	 * The owned records are found from the table's ownership rows, each by the record's key (a number
	 * key compared with the row's text is compared as a number, as before): one pass over those rows,
	 * where asking each record for its row would read all the table's rows for each record.
	 */
	function recordsWithoutOwnersFrom($tn) {
		$pkf = getPKFieldName($tn);
		if(!$pkf) return false;
		$stn = makeSafe($tn, false);
		return "from `{$tn}` where `{$tn}`.`{$pkf}` not in (select `owned`.`{$pkf}` from `membership_userrecords` " .
			"join `{$tn}` as `owned` on `owned`.`{$pkf}`=`membership_userrecords`.`pkValue` where `membership_userrecords`.`tableName`='{$stn}')";
	}

	/**
	 * The tables that hold records without ownership rows: table name => [caption, records without owners].
	 * A table whose records cannot be counted (missing, damaged) goes to $uncounted, never among those done.
	 */
	function tablesWithoutOwners(&$uncounted = []) {
		$list = [];
		$uncounted = [];
		foreach(getTableList() as $tn => $tc) {
			$from = recordsWithoutOwnersFrom($tn);
			$unowned = $from === false ? false : sqlValue("select count(1) {$from}");
			if($unowned === false) {
				$uncounted[] = $tn;
				continue;
			}
			if($unowned > 0) $list[$tn] = [$tc[0], $unowned];
		}
		return $list;
	}

	$uncounted = [];
	$tables = tablesWithoutOwners($uncounted);
	$status = '';
	$refused = '';

	if(count($_POST)) {
		if(!csrf_token(true)) {
			echo $Translation['invalid security token'];
			exit;
		}

		// no assignment runs beside a backup, a restore or another maintenance job; the lock
		// lasts until the request ends
		$maintenanceJobLock = maintenance_job_lock();
		if(!$maintenanceJobLock) maintenance_job_busy();

		// the assignment completes even when the browser goes away
		ignore_user_abort(true);

		$eo = [];
		foreach($tables as $tn => $info) {
			$groupID = intval(Request::val("ownerGroup_{$tn}"));
			$member = strtolower(Request::text("ownerMember_{$tn}"));
			if(!$groupID) continue;

			// an owner as every door that gives records owners takes one (the record's rules): a group
			// that exists and, where a member is named, a member who exists, whose records are in the
			// member's own group
			if(($refusal = RecordRules::ownerRefusal($member, $groupID)) !== '') {
				$refused .= HtmlTemplate::render('<%%TABLE%%>: <%%WHY%%><br>', ['TABLE' => $tn, 'WHY' => $Translation[$refusal]]);
				continue;
			}
			if($member !== '') $groupID = RecordRules::ownerGroup($member);

			$memberID = makeSafe($member);
			$pkf = getPKFieldName($tn);
			$stn = makeSafe($tn, false);
			$ts = time();

			// only the records without an ownership row get one: a row that names a record in another
			// way than its key is written (by hand, by another program) stays that record's only row
			$assigned = 0;
			$from = recordsWithoutOwnersFrom($tn);
			if($from !== false && sql(
				'insert ignore into membership_userrecords (tableName, pkValue, groupID, memberID, dateAdded, dateUpdated) ' .
				"select '{$stn}', `{$tn}`.`{$pkf}`, '{$groupID}', " . ($memberID !== '' ? "'{$memberID}'" : 'NULL') . ", {$ts}, {$ts} {$from}",
				$eo
			)) $assigned = max(0, db_affected_rows(db_link()));

			// the application's sentence with its place-holders as slots: the names in it show as text
			$groupName = sqlValue("select name from membership_groups where groupID='{$groupID}'");
			$line = $Translation[$member !== '' ? 'assigned table records to group and member' : 'assigned table records to group'];
			$status .= HtmlTemplate::render(
				str_replace(['<NUMBER>', '<TABLE>', '<GROUP>', '<MEMBERID>'], ['<%%NUMBER%%>', '<%%TABLE%%>', '<%%GROUP%%>', '<%%MEMBERID%%>'], $line) . '.<br>',
				['NUMBER' => number_format($assigned), 'TABLE' => $tn, 'GROUP' => (string) $groupName, 'MEMBERID' => $member]
			);
		}

		$tables = tablesWithoutOwners($uncounted);
	}

	echo HtmlTemplate::page('<div class="page-header"><h1><%%TRANSLATION(data ownership assign)%%></h1></div>');

	if(count($uncounted)) {
		$lines = '';
		foreach($uncounted as $tn)
			$lines .= HtmlTemplate::render(str_replace('<TableName>', '<%%TABLE%%>', $Translation['couldnt count']) . '<br>', ['TABLE' => $tn]);
		echo HtmlTemplate::render('<div class="alert alert-danger"><%%LINES%%></div>', ['LINES' => SafeHtml::from($lines)]);
	} elseif(!count($tables)) {
		echo HtmlTemplate::page('<div class="alert alert-success"><i class="glyphicon glyphicon-ok"></i> <%%TRANSLATION(records ownership done)%%></div>');
	}
	if(!count($tables)) include(__DIR__ . '/incFooter.php');

	if($refused != '') echo HtmlTemplate::render('<div class="alert alert-danger"><%%REFUSED%%></div>', ['REFUSED' => SafeHtml::from($refused)]);
	if($status != '') echo HtmlTemplate::render('<div class="alert alert-info"><%%STATUS%%></div>', ['STATUS' => SafeHtml::from($status)]);

	// group choices, shared by every table's list
	$groupOptions = HtmlTemplate::page('<option value="0">--- <%%TRANSLATION(select group)%%> ---</option>');
	$eo = [];
	$res = sql('SELECT `groupID`, `name` FROM `membership_groups` ORDER BY `name`', $eo);
	while($row = db_fetch_row($res))
		$groupOptions .= HtmlTemplate::render('<option value="<%%ID%%>"><%%NAME%%></option>', ['ID' => intval($row[0]), 'NAME' => $row[1]]);
	$groupOptions .= '</select>';

	// members of each group, for the member lists
	$members = [];
	$res = sql('select groupID, lcase(memberID) from membership_users order by groupID, memberID', $eo);
	while($row = db_fetch_row($res)) $members[intval($row[0])][] = $row[1];

	// a row per table with records that have no owner: its caption is text
	$rows = '';
	foreach($tables as $tn => $info) {
		$rows .= HtmlTemplate::render(<<<'HTML'
					<tr>
						<td><%%CAPTION%%></td>
						<td class="text-right"><%%COUNT%%></td>
						<td><select class="form-control" name="<%%GROUP_SELECT%%>" onchange="populateMembers(<%%MEMBER_SELECT_JSON%%>, <%%GROUP_SELECT_JSON%%>);"><%%GROUP_OPTIONS%%></td>
						<td><select class="form-control" name="<%%MEMBER_SELECT%%>" style="width: 120px;"></select></td>
					</tr>

HTML
		, [
			'CAPTION' => $info[0],
			'COUNT' => number_format($info[1]),
			'GROUP_SELECT' => "ownerGroup_{$tn}",
			'MEMBER_SELECT' => "ownerMember_{$tn}",
			'GROUP_SELECT_JSON' => SafeHtml::json("ownerGroup_{$tn}"),
			'MEMBER_SELECT_JSON' => SafeHtml::json("ownerMember_{$tn}"),
			'GROUP_OPTIONS' => SafeHtml::from($groupOptions),
		]);
	}

	echo HtmlTemplate::page(<<<'HTML'

<script>
	var members = <%%MEMBERS%%>;

	function populateMembers(memberSelect, groupSelect) {
		var ms = document.getElementsByName(memberSelect)[0];
		var gs = document.getElementsByName(groupSelect)[0];

		while(ms.options.length) ms.remove(0);

		var groupID = gs.options[gs.selectedIndex].value;
		if(groupID == 0 || members[groupID] === undefined) return 0;

		for(var i = 0; i < members[groupID].length; i++)
			ms.options[ms.options.length] = new Option(members[groupID][i], members[groupID][i]);

		return 0;
	}
</script>

<form method="post" action="pageAssignOwners.php" id="assign-owners-form">
	<%%CSRF%%>

	<p><%%TRANSLATION(data ownership)%%></p>

	<div class="table-responsive">
		<table class="table table-striped">
			<thead>
				<tr>
					<th><%%TRANSLATION(table)%%></th>
					<th class="text-right"><%%TRANSLATION(records with no owners)%%></th>
					<th><%%TRANSLATION(new owner group)%%></th>
					<th><%%TRANSLATION(new owner member)%%></th>
				</tr>
			</thead>
			<tbody>
<%%ROWS%%>
				<tr>
					<td colspan="4" class="text-center">
						<input type="button" value="<%%TRANSLATION(cancel)%%>" onclick="window.location = 'pageHome.php';">
						<input type="button" name="assignOwners" id="assignOwners" value="<%%TRANSLATION(assign new owners)%%>" onclick="this.value = <%%PLEASE_WAIT%%>; this.disabled = true; document.getElementById('assign-owners-form').submit();">
					</td>
				</tr>
			</tbody>
		</table>
	</div>

	<p><%%TRANSLATION(if no owner member assigned)%%></p>
</form>

HTML
	, [
		'MEMBERS' => SafeHtml::json((object) $members),
		'CSRF' => SafeHtml::from(csrf_token()),
		'ROWS' => SafeHtml::from($rows),
		'PLEASE_WAIT' => SafeHtml::json($Translation['please wait']),
	]);

	include(__DIR__ . '/incFooter.php');
