<?php
	require(__DIR__ . '/incCommon.php');

	// the group being edited and its general settings; null while a new group is being added
	$groupID = $name = $description = $allowCSVImport = $visitorSignup = $allow_2fa = null;
	$new_group = false;

	// the group of visitors who are not signed in
	$anon_safe = makeSafe($adminConfig['anonymousGroup']);
	$anonGroupID = sqlValue("SELECT `groupID` FROM `membership_groups` WHERE `name`='{$anon_safe}'");

	$table_list = getTableList();
	$perm = [];
	$drawnValues = [];

	if(Request::val('saveChanges')) {
		// validate the security token before reading or writing anything
		if(!csrf_token(true))
			die(str_replace('pageSettings.php', 'pageViewGroups.php', $Translation['invalid security token']));

		// general fields: raw values for insert() and update(), which escape them, and
		// escaped ones for the statements written here
		$name = Request::text('name');
		$description = Request::text('description');
		$allowCSVImport = (Request::val('allowCSVImport') ? 1 : 0);
		$allow_2fa = (Request::val('allow_2fa') ? 1 : 0);

		$signup = Request::val('visitorSignup');
		$allowSignup = ($signup ? 1 : 0);
		$needsApproval = ($signup == 2 ? 0 : 1);

		// one permission set per table
		foreach($table_list as $tn => $tc) {
			foreach(['insert', 'view', 'edit', 'delete'] as $p)
				$perm["{$tn}_{$p}"] = checkPermissionVal("{$tn}_{$p}");
		}

		$silent = ['silentErrors' => true];

		// a value that the form sends as it was drawn (drawnValues) was left as it was: it keeps what is
		// stored now, so that a permission or an option that another administrator changed since the
		// form was opened is not undone by this save. A request without the mark (a script) writes
		// what it sends.
		$drawn = Request::val('groupID') ? json_decode(Request::text('drawnValues'), true) : null;
		$storedRes = is_array($drawn) ? sql("SELECT * FROM `membership_groups` WHERE `groupID`='" . intval(Request::val('groupID')) . "'", $silent) : false;
		$stored = $storedRes ? db_fetch_assoc($storedRes) : false;
		if($stored) {
			$untouched = function($field, $posted, $oneLine = false) use ($drawn) { return field_untouched($drawn, $field, $posted, $oneLine); };
			// (the name's box is one line: a name with line breaks comes back without them)
			if($untouched('name', $name, true)) $name = (string) $stored['name'];
			if($untouched('description', $description)) $description = (string) $stored['description'];
			if($untouched('visitorSignup', $signup)) {
				$allowSignup = ($stored['allowSignup'] ? 1 : 0);
				$needsApproval = ($stored['needsApproval'] ? 1 : 0);
			}
			if($untouched('allowCSVImport', $allowCSVImport)) $allowCSVImport = ($stored['allowCSVImport'] ? 1 : 0);
			if($untouched('allow_2fa', $allow_2fa)) $allow_2fa = ($stored['allow_2fa'] ? 1 : 0);

			$res = sql("SELECT * FROM `membership_grouppermissions` WHERE `groupID`='" . intval($stored['groupID']) . "'", $silent);
			while($res && ($row = db_fetch_assoc($res))) {
				$storedPerm = [
					'insert' => ($row['allowInsert'] ? 1 : 0), 'view' => intval($row['allowView']),
					'edit' => intval($row['allowEdit']), 'delete' => intval($row['allowDelete']),
				];
				foreach($storedPerm as $p => $value) {
					$key = "{$row['tableName']}_{$p}";
					if(array_key_exists($key, $perm) && $untouched($key, $perm[$key])) $perm[$key] = $value;
				}
			}
		}

		// switching two-factor sign-in on for the administrators needs a way to send them their codes
		$storedGroup = Request::val('groupID') ? db_fetch_assoc(sql("SELECT `name`, `allow_2fa` FROM `membership_groups` WHERE `groupID`='" . intval(Request::val('groupID')) . "'", $silent)) : false;
		$adminsGroup = ($name === Authentication::ADMIN_GROUP || ($storedGroup && $storedGroup['name'] === Authentication::ADMIN_GROUP));
		if($allow_2fa && $adminsGroup && !($storedGroup && $storedGroup['allow_2fa']) && !mail_transport_configured()) {
			echo HtmlTemplate::page('<div class="alert alert-danger text-center"><%%TRANSLATION(admins 2fa needs mail)%%></div>');
			include(__DIR__ . '/incFooter.php');
		}

		$isNew = !Request::val('groupID');
		$groupID = ($isNew ? 0 : intval(Request::val('groupID')));

		// the administrators' group keeps its name: its members' access goes with it
		if(!$isNew && $storedGroup && $storedGroup['name'] === Authentication::ADMIN_GROUP) $name = Authentication::ADMIN_GROUP;

		// a character that the application's character set lacks comes as a numeric reference
		// (&#128512;): a name or description that writes one is refused by the field's name, as every
		// form's texts are, not stored so
		$writtenTexts = [];
		foreach(['name' => $name, 'description' => $description] as $field => $value)
			if(!$stored || $value !== (string) $stored[$field]) $writtenTexts[$field] = $value;
		Request::useCaptions(['name' => strip_tags((string) $Translation['group name']), 'description' => strip_tags((string) $Translation['description'])]);
		if($lacked = Request::inputErrors($writtenTexts)) {
			echo HtmlTemplate::render('<div class="alert alert-danger text-center"><%%TEXT%%></div>', ['TEXT' => reset($lacked)]);
			include(__DIR__ . '/incFooter.php');
		}

		// the anonymous group keeps its configured name and admits no sign-ups
		if(!$isNew && $anonGroupID !== false && $groupID == $anonGroupID) {
			$name = (string) $adminConfig['anonymousGroup'];
			$allowSignup = $needsApproval = $allowCSVImport = 0;
		}

		// nobody becomes an administrator by signing up
		if($adminsGroup) {
			$allowSignup = 0;
			$needsApproval = 1;
		}

		// no other group may bear the name
		$name_safe = makeSafe($name);
		$otherGroups = ($isNew ? '' : " AND `groupID`!='{$groupID}'");
		if(sqlValue("SELECT COUNT(1) FROM `membership_groups` WHERE `name`='{$name_safe}'{$otherGroups}")) {
			echo HtmlTemplate::page('<div class="alert alert-danger text-center"><%%TRANSLATION(group exists error)%%></div>');
			include(__DIR__ . '/incFooter.php');
		}

		$groupValues = [
			'name' => $name,
			'description' => $description,
			'allowSignup' => $allowSignup,
			'needsApproval' => $needsApproval,
			'allowCSVImport' => $allowCSVImport,
			'allow_2fa' => $allow_2fa,
		];

		// the group and its permissions are saved as one: a save at the same time by another
		// administrator waits for this one, and a group deleted meanwhile is not brought back
		$saved = false;
		$silent = ['silentErrors' => true, 'noErrorQueryLog' => true];
		if(sql('START TRANSACTION', $silent)) {
			$saved = true;
			if($isNew) {
				$saved = (bool) insert('membership_groups', $groupValues);
				$groupID = $saved ? intval(db_insert_id(db_link())) : 0;
				$new_group = true;
			} else {
				// the group's row stays locked until the save ends
				$res = sql("SELECT `groupID` FROM `membership_groups` WHERE `groupID`='{$groupID}' FOR UPDATE", $silent);
				if($res && !db_fetch_row($res)) {
					sql('ROLLBACK', $silent);
					echo HtmlTemplate::page('<div class="alert alert-danger text-center"><%%TRANSLATION(group deleted meanwhile error)%%></div>');
					include(__DIR__ . '/incFooter.php');
				}
				$saved = $res && update('membership_groups', $groupValues, ['groupID' => $groupID]);

				// the group's permissions on the application's tables are replaced below; rows of
				// tables that left the application stay as they are
				$tables = implode(',', array_map(function($tn) { return "'" . makeSafe($tn) . "'"; }, array_keys($table_list)));
				if($tables === '') $tables = "''";
				$saved = $saved && sql("DELETE FROM `membership_grouppermissions` WHERE `groupID`='{$groupID}' AND `tableName` IN ({$tables})", $silent);
			}

			foreach($table_list as $tn => $tc) {
				if(!$saved || !$groupID) break;
				$saved = (bool) insert('membership_grouppermissions', [
					'groupID' => $groupID,
					'tableName' => $tn,
					'allowInsert' => $perm["{$tn}_insert"],
					'allowView' => $perm["{$tn}_view"],
					'allowEdit' => $perm["{$tn}_edit"],
					'allowDelete' => $perm["{$tn}_delete"],
				]);
			}
			$saved = $saved && sql('COMMIT', $silent);
		}
		if(!$saved) {
			sql('ROLLBACK', $silent);
			echo HtmlTemplate::page('<div class="alert alert-danger text-center"><%%TRANSLATION(group not saved error)%%></div>');
			include(__DIR__ . '/incFooter.php');
		}

		// the administrator who asks for the code of his own group goes on signed in; its other members take it
		if($allow_2fa && $groupID == Authentication::getLoggedGroupId()) Authentication::keepSessionPastCodeStep();

		redirect("admin/pageEditGroup.php?groupID={$groupID}&msg=" . ($new_group ? 'added' : 'saved'));
	}

	if(Request::val('groupID')) $groupID = intval(Request::val('groupID'));

	$GLOBALS['page_title'] = $Translation['view groups'];
	include(__DIR__ . '/incHeader.php');

	if($groupID !== null) {
		if($row = getRecord('membership_groups', $groupID)) {
			$name = $row['name'];
			$description = $row['description'];

			// visitor sign-up mode: 1 waits for approval, 2 approves at once, 0 admits nobody
			if($row['allowSignup'] == 1 && $row['needsApproval'] == 1)
				$visitorSignup = 1;
			elseif($row['allowSignup'] == 1)
				$visitorSignup = 2;
			else
				$visitorSignup = 0;

			$allowCSVImport = ($row['allowCSVImport'] || $name === 'Admins' ? 1 : 0);
			$allow_2fa = ($row['allow_2fa'] ? 1 : 0);

			// the values the form is drawn with (as it posts them): a save tells from them which ones
			// the administrator changed
			$drawnValues = [
				'name' => (string) $name, 'description' => (string) $description, 'visitorSignup' => (string) $visitorSignup,
				// (the administrators' group shows CSV import as allowed, whatever is stored)
				'allowCSVImport' => ($row['allowCSVImport'] ? '1' : '0'), 'allow_2fa' => (string) $allow_2fa,
			];

			$res = sql("SELECT * FROM `membership_grouppermissions` WHERE `groupID`='{$groupID}'", $eo);
			while($row = db_fetch_assoc($res)) {
				$tn = $row['tableName'];
				$perm["{$tn}_insert"] = $row['allowInsert'];
				$perm["{$tn}_view"] = $row['allowView'];
				$perm["{$tn}_edit"] = $row['allowEdit'];
				$perm["{$tn}_delete"] = $row['allowDelete'];
				foreach(['insert', 'view', 'edit', 'delete'] as $p) $drawnValues["{$tn}_{$p}"] = (string) intval($perm["{$tn}_{$p}"]);
			}
		} else {
			echo HtmlTemplate::page('<div class="alert alert-danger text-center"><%%TRANSLATION(group not found error)%%></div>');
			$groupID = 0;
		}
	}

	// the stored permissions of every group, for copying from another group and for reverting
	$groupPermissions = [];
	$res = sql("SELECT * FROM `membership_grouppermissions`", $eo);
	while($row = db_fetch_assoc($res))
		$groupPermissions[$row['groupID']][$row['tableName']] = $row;

	$isAnonGroup = ($groupID && $anonGroupID !== false && $groupID == $anonGroupID);
	$isAdminGroup = ($name === 'Admins');
	$msg = Request::val('msg');

	// the notice of a save that just went through
	$notice = SafeHtml::none();
	if($msg == 'added' || $msg == 'saved')
		$notice = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
	<div id="<%%ID%%>" class="alert alert-success alert-dismissible text-center">
		<button type="button" class="close" data-dismiss="alert">&times;</button>
		<%%TEXT%%>
	</div>

HTML
		, [
			'ID' => "{$msg}-group-confirmation",
			'TEXT' => SafeHtml::from($Translation[$msg == 'added' ? 'group added successfully' : 'group updated successfully']),
		]));

	// the heading: the group's name in the application's sentence, or the heading of a new group
	$heading = SafeHtml::from($Translation['add new group']);
	if($groupID)
		$heading = SafeHtml::from(HtmlTemplate::render(
			preg_replace('/\'?<GROUPNAME>\'?/', '<span class="text-info text-bold"><%%NAME%%></span>', $Translation['edit group']),
			['NAME' => $name]
		));

	$groupLinks = SafeHtml::none();
	if($groupID)
		$groupLinks = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
				<a href="pageViewMembers.php?groupID=<%%GROUPID%%>" class="btn btn-default btn-lg">
					<i class="glyphicon glyphicon-user"></i>
					<span class="hidden-xs hidden-sm"><%%TRANSLATION(view group members)%%></span>
				</a>
				<a href="pageEditMember.php?groupID=<%%GROUPID%%>" class="btn btn-default btn-lg">
					<i class="glyphicon glyphicon-plus"></i>
					<span class="hidden-xs hidden-sm"><%%TRANSLATION(add member to group)%%></span>
				</a>
				<a href="pageViewRecords.php?groupID=<%%GROUPID%%>" class="btn btn-default btn-lg">
					<i class="glyphicon glyphicon-th"></i>
					<span class="hidden-xs hidden-sm"><%%TRANSLATION(view group records)%%></span>
				</a>
HTML
		, ['GROUPID' => $groupID]));

	$attention = SafeHtml::none();
	if($isAnonGroup || $isAdminGroup)
		$attention = SafeHtml::from(HtmlTemplate::render('<div class="alert alert-warning text-center"><%%TEXT%%></div>', [
			'TEXT' => SafeHtml::from($Translation[$isAnonGroup ? 'anonymous group attention' : 'admin group attention']),
		]));

	// the name: fixed for the anonymous and the administrators' groups
	$nameField = HtmlTemplate::render($isAnonGroup || $isAdminGroup ? <<<'HTML'
				<p class="form-control-static"><%%NAME%%></p>
				<input type="hidden" name="name" value="<%%NAME%%>">
HTML
		: <<<'HTML'
				<input type="text" class="form-control" name="name" id="group-name" value="<%%NAME%%>" autofocus>
HTML
		, ['NAME' => $name]);

	// the group's options, but for the anonymous group
	$options = SafeHtml::none();
	if(!$isAnonGroup)
		$options = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
		<div class="form-group">
			<label class="col-sm-4 col-md-3 col-lg-2 col-lg-offset-2 control-label"></label>
			<div class="col-sm-8 col-md-9 col-lg-6">
				<div class="checkbox">
					<label>
						<%%CSV_BOX%%>
						<%%TRANSLATION(allow importing CSV files)%%>
					</label>
				</div>
				<span class="help-block"><%%TRANSLATION(description of import CSV files option)%%></span>
			</div>
		</div>

		<div class="form-group">
			<label class="col-sm-4 col-md-3 col-lg-2 col-lg-offset-2 control-label"></label>
			<div class="col-sm-8 col-md-9 col-lg-6">
				<div class="checkbox">
					<label>
						<input type="checkbox" name="allow_2fa" value="1"<%%TFA_CHECKED%%>>
						<%%TRANSLATION(Require 2FA)%%>
					</label>
				</div>
				<span class="help-block"><%%TRANSLATION(group require 2fa description)%%></span>
			</div>
		</div>

<%%SIGNUP%%>
		<div style="height: 3em;"></div>
HTML
		, [
			'CSV_BOX' => SafeHtml::from($isAdminGroup
				? "<input type=\"checkbox\" value=\"1\" checked disabled>\n\t\t\t\t\t\t\t<input type=\"hidden\" name=\"allowCSVImport\" value=\"1\">"
				: HtmlTemplate::render('<input type="checkbox" name="allowCSVImport" value="1"<%%CHECKED%%>>', ['CHECKED' => $allowCSVImport ? ' checked' : ''])),
			'TFA_CHECKED' => $allow_2fa ? ' checked' : '',
			// the administrators' group admits no sign-ups: it offers no choice
			'SIGNUP' => ($isAdminGroup ? SafeHtml::none() : SafeHtml::from(HtmlTemplate::page(<<<'HTML'
		<div class="form-group">
			<label class="col-sm-4 col-md-3 col-lg-2 col-lg-offset-2 control-label"><%%TRANSLATION(allow visitors sign up)%%></label>
			<div class="col-sm-8 col-md-9 col-lg-6">
				<%%RADIOS%%>
			</div>
		</div>

HTML
				, ['RADIOS' => SafeHtml::from(htmlRadioGroup(
					'visitorSignup',
					[0, 1, 2],
					array_map([SafeHtml::class, 'from'], [
						$Translation['admin add users'],
						$Translation['admin approve users'],
						$Translation['automatically approve users'],
					]),
					($groupID ? $visitorSignup : $adminConfig['defaultSignUp'])
				))]))),
		]));

	// captions of the permission levels, by level
	$arrPermText = [
		0 => $Translation['no'],
		1 => $Translation['owner'],
		2 => $Translation['group'],
		3 => $Translation['all'],
	];

	// the "set all to x" menu of a column or of a table's row
	$setAllMenu = function($class, $dataName, $dataValue, $words, $style = '') use ($Translation) {
		$items = '';
		foreach($words as $word)
			$items .= HtmlTemplate::render('<li><a href="#" class="<%%CLASS%%>" data-<%%DATA_NAME%%>="<%%DATA_VALUE%%>" data-value="<%%WORD%%>"><%%CAPTION%%></a></li>', [
				'CLASS' => $class,
				'DATA_NAME' => $dataName,
				'DATA_VALUE' => $dataValue,
				'WORD' => $word,
				'CAPTION' => SafeHtml::from(str_replace('<x>', '<b>' . $Translation[$word] . '</b>', $Translation['set all to x'])),
			]);

		return SafeHtml::from(HtmlTemplate::render(
			'<div class="btn-group always-shown-inline-block hspacer-sm">'
			. '<button type="button" class="btn btn-default dropdown-toggle" data-toggle="dropdown">'
			. '<i class="glyphicon glyphicon-ok"></i> <span class="caret"></span></button>'
			. ($style === '' ? '<ul class="dropdown-menu">' : '<ul class="dropdown-menu" style="<%%STYLE%%>">') . '<%%ITEMS%%></ul>'
			. '</div>',
			['STYLE' => $style, 'ITEMS' => SafeHtml::from($items)]
		));
	};
	$levelWords = ['no', 'owner', 'group', 'all'];

	// the other groups, to copy permissions from
	$eo = ['silentErrors' => true];
	$groupOptions = '';
	$res = sql("SELECT `groupID`, `name` FROM `membership_groups` WHERE `groupID` != '" . intval($groupID) . "'", $eo);
	while($res && ($row = db_fetch_assoc($res)))
		$groupOptions .= HtmlTemplate::render(<<<'HTML'
							<option value="<%%ID%%>"><%%NAME%%></option>

HTML
		, ['ID' => $row['groupID'], 'NAME' => $row['name']]);

	// a row of permissions per table; a table's caption is text
	$permissionRows = '';
	foreach($table_list as $tn => $tc) {
		// a cell of choices per level: viewing, editing and deleting
		$levels = '';
		foreach(['view', 'edit', 'delete'] as $p)
			$levels .= HtmlTemplate::render(<<<'HTML'
						<td class="<%%WHICH%%>-permission">
							<%%RADIOS%%>
						</td>

HTML
			, [
				'WHICH' => $p,
				'RADIOS' => SafeHtml::from(htmlRadioGroup("{$tn}_{$p}", array_keys($arrPermText), array_map([SafeHtml::class, 'from'], array_values($arrPermText)), (isset($perm["{$tn}_{$p}"]) ? $perm["{$tn}_{$p}"] : null), 'text-primary')),
			]);

		$permissionRows .= HtmlTemplate::render(<<<'HTML'
					<tr id="<%%TABLE%%>-table-permissions" data-table="<%%TABLE%%>">
						<th>
							<%%CAPTION%%>
							<%%MENU%%>
						</th>
						<td class="insert-permission">
							<%%INSERT_BOX%%>
						</td>
<%%LEVELS%%>
					</tr>

HTML
		, [
			'TABLE' => $tn,
			'CAPTION' => $tc[0],
			'MENU' => $setAllMenu('set-table', 'table', $tn, $levelWords),
			'INSERT_BOX' => SafeHtml::from(HtmlTemplate::render(!empty($perm["{$tn}_insert"])
				? '<input type="checkbox" name="<%%NAME%%>" id="<%%NAME%%>" value="1" checked class="text-primary" onMouseOver="stm(<%%TABLE%%>_addTip, toolTipStyle);" onMouseOut="htm();">'
				: '<input type="checkbox" name="<%%NAME%%>" id="<%%NAME%%>" value="1" onMouseOver="stm(<%%TABLE%%>_addTip, toolTipStyle);" onMouseOut="htm();">',
				['NAME' => "{$tn}_insert", 'TABLE' => $tn]
			)),
			'LEVELS' => SafeHtml::from($levels),
		]);
	}

	// the save button, above the form's fields and below them
	$saveRow = HtmlTemplate::page(<<<'HTML'
	<div class="row">
		<div class="col-lg-3 col-lg-offset-9 col-sm-4 col-sm-offset-8">
			<button type="submit" name="saveChanges" value="1" class="btn btn-primary btn-lg pull-right flip btn-block" style="max-width: 15em;">
				<i class="glyphicon glyphicon-ok"></i>
				<%%TRANSLATION(save changes)%%>
			</button>
		</div>
	</div>
HTML
	);

	echo HtmlTemplate::page(<<<'HTML'

<%%NOTICE%%>
<div class="page-header">
	<h1>
		<%%HEADING%%>

		<div class="pull-right flip">
			<div class="btn-group">
				<a href="pageViewGroups.php" class="btn btn-default btn-lg">
					<i class="glyphicon glyphicon-arrow-left"></i>
					<span class="hidden-xs hidden-sm"><%%TRANSLATION(back to groups)%%></span>
				</a>
<%%GROUP_LINKS%%>
			</div>
		</div>
		<div class="clearfix"></div>
	</h1>
</div>

<%%ATTENTION%%>

<form method="post" action="pageEditGroup.php" class="form-horizontal">
	<%%CSRF%%>
	<input type="hidden" name="groupID" value="<%%GROUPID%%>">
	<input type="hidden" name="drawnValues" value="<%%DRAWN_VALUES%%>">

<%%SAVE_ROW%%>

	<div class="checkbox">
		<label>
			<input type="checkbox" id="showToolTips" value="1" checked>
			<%%TRANSLATION(show tool tips)%%>
		</label>
	</div>

	<div style="height: 3em;"></div>

	<div class="form-group">
		<label for="group-name" class="col-sm-4 col-md-3 col-lg-2 col-lg-offset-2 control-label"><%%TRANSLATION(group name)%%></label>
		<div class="col-sm-8 col-md-9 col-lg-6">
<%%NAME_FIELD%%>
		</div>
	</div>

	<div class="form-group">
		<label for="description" class="col-sm-4 col-md-3 col-lg-2 col-lg-offset-2 control-label"><%%TRANSLATION(description)%%></label>
		<div class="col-sm-8 col-md-9 col-lg-6">
			<textarea class="form-control" name="description" id="description" rows="5"><%%DESCRIPTION%%></textarea>
		</div>
	</div>

<%%OPTIONS%%>

	<div class="table-responsive">
		<table class="table table-striped table-bordered table-hover">
			<caption>
				<h2 class="pull-left flip"><%%TRANSLATION(group table permissions)%%></h2>

				<div class="pull-right flip">
					<label for="copy-permissions"><%%TRANSLATION(Copy permissions from another group)%%></label>
					<div style="display: flex; align-items: center; gap: .5em;">
						<select id="copy-permissions" class="form-control" style="flex-grow: 1;">
							<option value=""><%%TRANSLATION(select group)%%></option>
<%%GROUP_OPTIONS%%>
						</select>
						<button type="button" id="btn-revert-permissions" class="btn btn-default" title="<%%TRANSLATION(revert permissions)%%>">
							<i class="glyphicon glyphicon-remove"></i>
						</button>
					</div>
				</div>
				<div class="pull-right flip hspacer-md" style="font-size: 2em;">&#128203;</div>
				<div class="clearfix"></div>
			</caption>

			<thead>
				<tr>
					<th><%%TRANSLATION(table)%%></th>
					<th>
						<%%TRANSLATION(insert)%%>
						<%%INSERT_MENU%%>
					</th>
					<th>
						<%%TRANSLATION(view)%%>
						<%%VIEW_MENU%%>
					</th>
					<th>
						<%%TRANSLATION(edit)%%>
						<%%EDIT_MENU%%>
					</th>
					<th>
						<%%TRANSLATION(delete)%%>
						<%%DELETE_MENU%%>
					</th>
				</tr>
			</thead>

			<tbody>
<%%PERMISSION_ROWS%%>
			</tbody>
		</table>
	</div>

<%%SAVE_ROW%%>
</form>

<div style="height: 10em;"></div>

<script>
	$j(function() {
		var groupPermissions = <%%GROUP_PERMISSIONS%%>;
		var editedGroupID = <%%GROUP_ID_JSON%%>;

		var levelOf = function(word) {
			return ({ owner: 1, group: 2, all: 3 })[word] || 0;
		};

		var highlight_selections = function() {
			$j('input[type=radio]:checked').parent().parent().addClass('bg-warning text-primary text-bold');
			$j('input[type=radio]:not(:checked)').parent().parent().removeClass('bg-warning text-primary text-bold');
		};

		var setPermissionTo = function(permission, toWhat) {
			if(permission == 'insert') {
				$j('.insert-permission input[type=checkbox]').prop('checked', toWhat == 'yes');
			} else {
				var num = levelOf(toWhat);
				$j('.' + permission + '-permission input[type=radio]').filter(function() {
					return this.value == num;
				}).prop('checked', true);
			}
			highlight_selections();
		};

		var setTableTo = function(tableName, toWhat) {
			var num = levelOf(toWhat);
			var row = $j(document.getElementById(tableName + '-table-permissions'));
			row.find('.insert-permission input[type=checkbox]').prop('checked', num > 0);
			row.find('.view-permission, .edit-permission, .delete-permission').each(function() {
				$j(this).find('input[type=radio]').eq(num).prop('checked', true);
			});
			highlight_selections();
		};

		// applies the stored rows of a group to the grid; tables the group has no row for keep what they show
		var copyFrom = function(gid) {
			if(gid === '' || gid === null || groupPermissions[gid] === undefined) return;
			$j.each(groupPermissions[gid], function(tn, p) {
				$j(document.getElementById(tn + '_insert')).prop('checked', p.allowInsert == 1);
				$j(document.getElementById(tn + '_view' + p.allowView)).prop('checked', true);
				$j(document.getElementById(tn + '_edit' + p.allowEdit)).prop('checked', true);
				$j(document.getElementById(tn + '_delete' + p.allowDelete)).prop('checked', true);
			});
			highlight_selections();
		};

		$j('input[type=radio]').on('change', highlight_selections);

		$j('.set-permission').on('click', function(e) {
			e.preventDefault();
			setPermissionTo($j(this).data('permission'), $j(this).data('value'));
		});

		$j('.set-table').on('click', function(e) {
			e.preventDefault();
			setTableTo(String($j(this).data('table')), $j(this).data('value'));
		});

		highlight_selections();

		// tooltips of the radios: <name><value>Tip, defined in toolTipData.js
		$j('input[type=radio]').each(function() {
			var tipName = this.name + this.value + 'Tip';
			$j(this).parent('label')
				.on('mouseover', function() { if(window[tipName] !== undefined) stm(window[tipName], toolTipStyle); })
				.on('mouseout', function() { htm(); });
		});

		$j('#copy-permissions').on('change', function() {
			copyFrom($j(this).val());
		});

		$j('#btn-revert-permissions').on('click', function() {
			if(editedGroupID && groupPermissions[editedGroupID] !== undefined) {
				copyFrom(String(editedGroupID));
			} else {
				setPermissionTo('insert', 'no');
				setPermissionTo('view', 'no');
				setPermissionTo('edit', 'no');
				setPermissionTo('delete', 'no');
			}
			$j('#copy-permissions').val('');
		});
	});
</script>

<style>
	thead th { width: 19%; }
	thead th:first-child { width: 24%; }
	th, td.insert-permission { vertical-align: middle !important; text-align: center !important; }
</style>

HTML
	, [
		'NOTICE' => $notice,
		'SAVE_ROW' => SafeHtml::from($saveRow),
		'HEADING' => $heading,
		'GROUP_LINKS' => $groupLinks,
		'ATTENTION' => $attention,
		'CSRF' => SafeHtml::from(csrf_token()),
		'GROUPID' => (string) $groupID,
		'DRAWN_VALUES' => $groupID ? (string) json_utf8($drawnValues, JSON_INVALID_UTF8_SUBSTITUTE) : '',
		'NAME_FIELD' => SafeHtml::from($nameField),
		'DESCRIPTION' => $description,
		'OPTIONS' => $options,
		'GROUP_OPTIONS' => SafeHtml::from($groupOptions),
		'INSERT_MENU' => $setAllMenu('set-permission', 'permission', 'insert', ['no', 'yes']),
		'VIEW_MENU' => $setAllMenu('set-permission', 'permission', 'view', $levelWords),
		'EDIT_MENU' => $setAllMenu('set-permission', 'permission', 'edit', $levelWords),
		'DELETE_MENU' => $setAllMenu('set-permission', 'permission', 'delete', $levelWords, 'margin-left: -8em;'),
		'PERMISSION_ROWS' => SafeHtml::from($permissionRows),
		'GROUP_PERMISSIONS' => SafeHtml::json($groupPermissions ? $groupPermissions : []),
		'GROUP_ID_JSON' => SafeHtml::json($groupID),
	]);

	include(__DIR__ . '/incFooter.php');
