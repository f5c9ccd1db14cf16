<?php
	require(__DIR__ . '/incCommon.php');

	$tables = getTableList();

	if(!Request::has('memberID')) redirect('admin/pageViewMembers.php');

	$memberID = new Request('memberID', 'strtolower');
	$eo = ['silentErrors' => true];

	$anonymousMember = strtolower((string) $adminConfig['anonymousMember']);
	$anonymousGroup = (string) $adminConfig['anonymousGroup'];
	$anonGroupID = sqlValue("SELECT `groupID` FROM `membership_groups` WHERE LCASE(`name`)='" . strtolower(makeSafe($anonymousGroup)) . "'");
	$adminGroupID = sqlValue("SELECT `groupID` FROM `membership_groups` WHERE `name`='Admins'");
	$groupID = sqlValue("SELECT `groupID` FROM `membership_users` WHERE LCASE(`memberID`)='{$memberID->sql}'");
	$group = (string) sqlValue("SELECT `name` FROM `membership_groups` WHERE `groupID`='" . intval($groupID) . "'");

	// the guest, the administrators and members of their groups keep their group's permissions
	if(
		$groupID == $anonGroupID
		|| $memberID->raw == $anonymousMember
		|| !$groupID
		|| $groupID == $adminGroupID
		|| is_super_admin_name($memberID->raw)
	) redirect('admin/pageViewMembers.php');

	$groupID = intval($groupID);

	// the permissions that apply to the member now, by table: his group's, then his own where he
	// has them (none for a table without either)
	$permissionsNow = function() use ($tables, $groupID, $memberID, $eo) {
		$rows = [];
		$res = sql("SELECT * FROM `membership_grouppermissions` WHERE `groupID` = '{$groupID}'", $eo);
		while($res && ($row = db_fetch_assoc($res))) $rows[$row['tableName']] = $row;
		$res = sql("SELECT * FROM `membership_userpermissions` WHERE LCASE(`memberID`) = '{$memberID->sql}'", $eo);
		while($res && ($row = db_fetch_assoc($res))) $rows[$row['tableName']] = $row;

		$now = [];
		foreach($tables as $t => $tc) {
			$p = isset($rows[$t]) ? $rows[$t] : null;
			$now[$t] = [
				'insert' => ($p && $p['allowInsert']) ? 1 : 0,
				'view' => $p ? intval($p['allowView']) : 0,
				'edit' => $p ? intval($p['allowEdit']) : 0,
				'delete' => $p ? intval($p['allowDelete']) : 0,
			];
		}
		return $now;
	};

	if(Request::has('saveChanges')) {
		if(!csrf_token(true)) {
			echo $Translation['invalid security token'];
			exit;
		}

		$tablePermissions = [];
		foreach($tables as $t => $tc) {
			$tablePermissions[$t] = [
				'insert' => checkPermissionVal("{$t}_insert"),
				'view' => checkPermissionVal("{$t}_view"),
				'edit' => checkPermissionVal("{$t}_edit"),
				'delete' => checkPermissionVal("{$t}_delete"),
			];
		}

		// a permission that the form sends as it was drawn (drawnValues) was left as it was: it takes
		// what applies now, so that a change that another administrator saved since the form was
		// opened is not undone by this save. A request without the mark (a script) writes what it sends.
		$drawn = json_decode(Request::text('drawnValues'), true);
		if(is_array($drawn)) {
			foreach($permissionsNow() as $t => $now)
				foreach($now as $p => $value)
					if(field_untouched($drawn, "{$t}_{$p}", $tablePermissions[$t][$p])) $tablePermissions[$t][$p] = $value;
		}

		// the member's rows are replaced by one row per table
		sql("DELETE FROM `membership_userpermissions` WHERE LCASE(`memberID`)='{$memberID->sql}'", $eo);

		$tuples = [];
		foreach($tablePermissions as $t => $p) {
			$safeTable = makeSafe($t);
			$tuples[] = "('{$memberID->sql}', '{$safeTable}', '{$p['insert']}', '{$p['view']}', '{$p['edit']}', '{$p['delete']}')";
		}
		if(count($tuples))
			sql(
				"INSERT INTO `membership_userpermissions` (`memberID`, `tableName`, `allowInsert`, `allowView`, `allowEdit`, `allowDelete`) VALUES " .
				implode(', ', $tuples),
				$eo
			);

		redirect("admin/pageEditMemberPermissions.php?saved=1&memberID={$memberID->url}");
	}

	if(Request::has('resetPermissions')) {
		if(!csrf_token(true)) {
			echo $Translation['invalid security token'];
			exit;
		}

		sql("DELETE FROM `membership_userpermissions` WHERE LCASE(`memberID`) = '{$memberID->sql}'", $eo);

		redirect("admin/pageEditMemberPermissions.php?reset=1&memberID={$memberID->url}");
	}

	$GLOBALS['page_title'] = $Translation['user table permissions'];
	include(__DIR__ . '/incHeader.php');

	// what the form shows: the group's permissions, then the member's own where he has them
	$permissions = [];
	$res = sql("SELECT * FROM `membership_grouppermissions` WHERE `groupID` = '{$groupID}'", $eo);
	while($row = db_fetch_assoc($res)) $permissions[$row['tableName']] = $row;

	$memberRows = 0;
	$res = sql("SELECT * FROM `membership_userpermissions` WHERE LCASE(`memberID`) = '{$memberID->sql}'", $eo);
	while($row = db_fetch_assoc($res)) {
		$memberRows++;
		$permissions[$row['tableName']] = $row;
	}

	$arrPermVal = [0, 1, 2, 3];
	$arrPermText = array_map([SafeHtml::class, 'from'], [$Translation['no'], $Translation['owner'], $Translation['group'], $Translation['all']]);

	if(Request::has('saved')) {
		echo Notification::show([
			'message' => '<i class="glyphicon glyphicon-ok"></i> ' . $Translation['member permissions saved'],
			'class' => 'success',
			'dismiss_seconds' => 10,
		]);
	} elseif(Request::has('reset')) {
		echo Notification::show([
			'message' => '<i class="glyphicon glyphicon-ok"></i> ' . $Translation['member permissions reset'],
			'class' => 'success',
			'dismiss_seconds' => 10,
		]);
	}

	$saveButton = '<i class="glyphicon glyphicon-ok"></i> ' . $Translation['save changes'];

	// one row per table: the caption is text
	$rowTemplate = <<<'HTML'
<tr>
	<th><%%CAPTION%%></th>
	<td class="text-center"><input type="checkbox" name="<%%INSERT_NAME%%>" value="1" <%%INSERT_CHECKED%%>></td>
	<td><%%VIEW%%></td>
	<td><%%EDIT%%></td>
	<td><%%DELETE%%></td>
</tr>
HTML;
	$rows = '';
	foreach($tables as $t => $tc) {
		$p = isset($permissions[$t]) ? $permissions[$t] : null;
		$rows .= HtmlTemplate::render($rowTemplate, [
			'CAPTION' => $tc[0],
			'INSERT_NAME' => "{$t}_insert",
			'INSERT_CHECKED' => ($p && $p['allowInsert']) ? 'checked' : '',
			'VIEW' => SafeHtml::from(htmlRadioGroup("{$t}_view", $arrPermVal, $arrPermText, $p ? $p['allowView'] : 0)),
			'EDIT' => SafeHtml::from(htmlRadioGroup("{$t}_edit", $arrPermVal, $arrPermText, $p ? $p['allowEdit'] : 0)),
			'DELETE' => SafeHtml::from(htmlRadioGroup("{$t}_delete", $arrPermVal, $arrPermText, $p ? $p['allowDelete'] : 0)),
		]) . "\n";
	}

	// without his own permissions, the member has nothing to reset
	$reset = SafeHtml::from(HtmlTemplate::page('<button type="submit" name="resetPermissions" value="1" class="btn btn-warning btn-lg reset-permissions"><i class="glyphicon glyphicon-refresh"></i> <%%CAPTION%%></button>', ['CAPTION' => $Translation['reset member permissions']]));
	if(!$memberRows)
		$reset = SafeHtml::from(Notification::show([
			'message' => '<i class="glyphicon glyphicon-user"></i> ' . $Translation['no member permissions'],
			'class' => 'info',
			'dismiss_seconds' => 3600,
		]));

	echo HtmlTemplate::page(<<<'HTML'


<div class="page-header">
	<h1><%%TITLE%%></h1>
</div>

<form method="post" action="pageEditMemberPermissions.php">
	<%%CSRF_TOKEN%%>
	<input type="hidden" name="memberID" value="<%%MEMBER%%>">
	<input type="hidden" name="drawnValues" value="<%%DRAWN_VALUES%%>">

	<div class="text-right" style="margin: 2em 0;">
		<%%RESET%%>
		<button type="submit" name="saveChanges" value="1" class="btn btn-success btn-lg"><%%SAVE_BUTTON%%></button>
	</div>

	<div class="table-responsive">
		<table class="table table-striped table-hover">
			<thead>
				<tr>
					<th width="30%"><%%TRANSLATION(table)%%></th>
					<th width="10%" class="text-center"><%%TRANSLATION(insert)%%></th>
					<th width="20%"><%%TRANSLATION(view)%%></th>
					<th width="20%"><%%TRANSLATION(edit)%%></th>
					<th width="20%"><%%TRANSLATION(delete)%%></th>
				</tr>
			</thead>
			<tbody>
				<%%ROWS%%>
			</tbody>
			<tfoot class="hidden-xs">
				<tr><td></td><td></td><td></td><td></td><td></td></tr>
			</tfoot>
		</table>
	</div>

	<div class="text-right">
		<button type="submit" name="saveChanges" value="1" class="btn btn-success btn-lg hidden-xs hidden-sm"><%%SAVE_BUTTON%%></button>
		<button type="submit" name="saveChanges" value="1" class="btn btn-success btn-lg btn-block visible-xs visible-sm"><%%SAVE_BUTTON%%></button>
	</div>
</form>

<div style="height: 3em;"></div>

<style>
	div.text-primary label{ font-weight: bold; }
</style>

<script>
	$j(function() {
		var highlight_selections = function() {
			$j('input[type=radio]').parent().parent().removeClass('bg-warning text-primary text-bold');
			$j('input[type=radio]:checked').parent().parent().addClass('bg-warning text-primary text-bold');
		};

		$j('.reset-permissions').click(function() {
			return confirm(<%%REMOVE_CONFIRM%%>);
		});

		$j('input[type=radio]').change(highlight_selections);
		highlight_selections();
	});
</script>

HTML
	, [
		// the application's heading with the member's name, his group's number and name in it
		'TITLE' => SafeHtml::from(str_replace(
			['<MEMBER>', '<MEMBERID>', '<GROUPID>', '<GROUP>'],
			[
				$memberID->url,
				HtmlTemplate::render('<%%V%%>', ['V' => $memberID->raw]),
				$groupID,
				HtmlTemplate::render('<%%V%%>', ['V' => $group]),
			],
			$Translation['user table permissions']
		)),
		'CSRF_TOKEN' => SafeHtml::from(csrf_token()),
		'MEMBER' => $memberID->raw,
		// the values the form is drawn with: a save tells from them which ones the administrator changed
		'DRAWN_VALUES' => (string) json_encode(call_user_func(function() use ($permissionsNow) {
			$drawn = [];
			foreach($permissionsNow() as $t => $now) foreach($now as $p => $value) $drawn["{$t}_{$p}"] = (string) $value;
			return $drawn;
		})),
		'RESET' => $reset,
		'SAVE_BUTTON' => SafeHtml::from($saveButton),
		'ROWS' => SafeHtml::from($rows),
		'REMOVE_CONFIRM' => SafeHtml::json($Translation['remove special permissions']),
	]);

	include(__DIR__ . '/incFooter.php');
