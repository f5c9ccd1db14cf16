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

		// switching two-factor sign-in on for the administrators needs a way to send them their codes
		$silent = ['silentErrors' => true];
		$storedGroup = Request::val('groupID') ? db_fetch_assoc(sql("SELECT `name`, `allow_2fa` FROM `membership_groups` WHERE `groupID`='" . intval(Request::val('groupID')) . "'", $silent)) : false;
		$adminsGroup = ($name === Authentication::ADMIN_GROUP || ($storedGroup && $storedGroup['name'] === Authentication::ADMIN_GROUP));
		if($allow_2fa && $adminsGroup && !($storedGroup && $storedGroup['allow_2fa']) && !mail_transport_configured()) {
			echo '<div class="alert alert-danger text-center">' . $Translation['admins 2fa needs mail'] . '</div>';
			include(__DIR__ . '/incFooter.php');
		}

		$isNew = !Request::val('groupID');
		$groupID = ($isNew ? 0 : intval(Request::val('groupID')));

		// the anonymous group keeps its configured name and admits no sign-ups
		if(!$isNew && $anonGroupID !== false && $groupID == $anonGroupID) {
			$name = (string) $adminConfig['anonymousGroup'];
			$allowSignup = $needsApproval = $allowCSVImport = 0;
		}

		// no other group may bear the name
		$name_safe = makeSafe($name);
		$otherGroups = ($isNew ? '' : " AND `groupID`!='{$groupID}'");
		if(sqlValue("SELECT COUNT(1) FROM `membership_groups` WHERE `name`='{$name_safe}'{$otherGroups}")) {
			echo '<div class="alert alert-danger text-center">' . $Translation['group exists error'] . '</div>';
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
		if($isNew) {
			insert('membership_groups', $groupValues);
			$groupID = intval(db_insert_id(db_link()));
			$new_group = true;
		} else {
			update('membership_groups', $groupValues, ['groupID' => $groupID]);

			// the group's permissions on the application's tables are replaced below; rows of
			// tables that left the application stay as they are
			$tables = implode(',', array_map(function($tn) { return "'" . makeSafe($tn) . "'"; }, array_keys($table_list)));
			if($tables === '') $tables = "''";
			sql("DELETE FROM `membership_grouppermissions` WHERE `groupID`='{$groupID}' AND `tableName` IN ({$tables})", $eo);
		}

		if($groupID) {
			foreach($table_list as $tn => $tc) {
				insert('membership_grouppermissions', [
					'groupID' => $groupID,
					'tableName' => $tn,
					'allowInsert' => $perm["{$tn}_insert"],
					'allowView' => $perm["{$tn}_view"],
					'allowEdit' => $perm["{$tn}_edit"],
					'allowDelete' => $perm["{$tn}_delete"],
				]);
			}
		}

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

			$res = sql("SELECT * FROM `membership_grouppermissions` WHERE `groupID`='{$groupID}'", $eo);
			while($row = db_fetch_assoc($res)) {
				$tn = $row['tableName'];
				$perm["{$tn}_insert"] = $row['allowInsert'];
				$perm["{$tn}_view"] = $row['allowView'];
				$perm["{$tn}_edit"] = $row['allowEdit'];
				$perm["{$tn}_delete"] = $row['allowDelete'];
			}
		} else {
			echo '<div class="alert alert-danger text-center">' . $Translation['group not found error'] . '</div>';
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
?>

<?php if($msg == 'added') { ?>
	<div id="added-group-confirmation" class="alert alert-success alert-dismissible text-center">
		<button type="button" class="close" data-dismiss="alert">&times;</button>
		<?php echo $Translation['group added successfully']; ?>
	</div>
<?php } elseif($msg == 'saved') { ?>
	<div id="saved-group-confirmation" class="alert alert-success alert-dismissible text-center">
		<button type="button" class="close" data-dismiss="alert">&times;</button>
		<?php echo $Translation['group updated successfully']; ?>
	</div>
<?php } ?>

<div class="page-header">
	<h1>
		<?php if($groupID) { ?>
			<?php echo preg_replace('/\'?<GROUPNAME>\'?/', '<span class="text-info text-bold">' . html_attr($name) . '</span>', $Translation['edit group']); ?>
		<?php } else { ?>
			<?php echo $Translation['add new group']; ?>
		<?php } ?>

		<div class="pull-right flip">
			<div class="btn-group">
				<a href="pageViewGroups.php" class="btn btn-default btn-lg">
					<i class="glyphicon glyphicon-arrow-left"></i>
					<span class="hidden-xs hidden-sm"><?php echo $Translation['back to groups']; ?></span>
				</a>
				<?php if($groupID) { ?>
					<a href="pageViewMembers.php?groupID=<?php echo $groupID; ?>" class="btn btn-default btn-lg">
						<i class="glyphicon glyphicon-user"></i>
						<span class="hidden-xs hidden-sm"><?php echo $Translation['view group members']; ?></span>
					</a>
					<a href="pageEditMember.php?groupID=<?php echo $groupID; ?>" class="btn btn-default btn-lg">
						<i class="glyphicon glyphicon-plus"></i>
						<span class="hidden-xs hidden-sm"><?php echo $Translation['add member to group']; ?></span>
					</a>
					<a href="pageViewRecords.php?groupID=<?php echo $groupID; ?>" class="btn btn-default btn-lg">
						<i class="glyphicon glyphicon-th"></i>
						<span class="hidden-xs hidden-sm"><?php echo $Translation['view group records']; ?></span>
					</a>
				<?php } ?>
			</div>
		</div>
		<div class="clearfix"></div>
	</h1>
</div>

<?php if($isAnonGroup) { ?>
	<div class="alert alert-warning text-center"><?php echo $Translation['anonymous group attention']; ?></div>
<?php } elseif($isAdminGroup) { ?>
	<div class="alert alert-warning text-center"><?php echo $Translation['admin group attention']; ?></div>
<?php } ?>

<form method="post" action="pageEditGroup.php" class="form-horizontal">
	<?php echo csrf_token(); ?>
	<input type="hidden" name="groupID" value="<?php echo html_attr((string) $groupID); ?>">

	<div class="row">
		<div class="col-lg-3 col-lg-offset-9 col-sm-4 col-sm-offset-8">
			<button type="submit" name="saveChanges" value="1" class="btn btn-primary btn-lg pull-right flip btn-block" style="max-width: 15em;">
				<i class="glyphicon glyphicon-ok"></i>
				<?php echo $Translation['save changes']; ?>
			</button>
		</div>
	</div>

	<div class="checkbox">
		<label>
			<input type="checkbox" id="showToolTips" value="1" checked>
			<?php echo $Translation['show tool tips']; ?>
		</label>
	</div>

	<div style="height: 3em;"></div>

	<div class="form-group">
		<label for="group-name" class="col-sm-4 col-md-3 col-lg-2 col-lg-offset-2 control-label"><?php echo $Translation['group name']; ?></label>
		<div class="col-sm-8 col-md-9 col-lg-6">
			<?php if($isAnonGroup || $isAdminGroup) { ?>
				<p class="form-control-static"><?php echo html_attr($name); ?></p>
				<input type="hidden" name="name" value="<?php echo html_attr($name); ?>">
			<?php } else { ?>
				<input type="text" class="form-control" name="name" id="group-name" value="<?php echo html_attr($name); ?>" autofocus>
			<?php } ?>
		</div>
	</div>

	<div class="form-group">
		<label for="description" class="col-sm-4 col-md-3 col-lg-2 col-lg-offset-2 control-label"><?php echo $Translation['description']; ?></label>
		<div class="col-sm-8 col-md-9 col-lg-6">
			<textarea class="form-control" name="description" id="description" rows="5"><?php echo html_attr($description); ?></textarea>
		</div>
	</div>

	<?php if(!$isAnonGroup) { ?>
		<div class="form-group">
			<label class="col-sm-4 col-md-3 col-lg-2 col-lg-offset-2 control-label"></label>
			<div class="col-sm-8 col-md-9 col-lg-6">
				<div class="checkbox">
					<label>
						<?php if($isAdminGroup) { ?>
							<input type="checkbox" value="1" checked disabled>
							<input type="hidden" name="allowCSVImport" value="1">
						<?php } else { ?>
							<input type="checkbox" name="allowCSVImport" value="1"<?php echo ($allowCSVImport ? ' checked' : ''); ?>>
						<?php } ?>
						<?php echo $Translation['allow importing CSV files']; ?>
					</label>
				</div>
				<span class="help-block"><?php echo $Translation['description of import CSV files option']; ?></span>
			</div>
		</div>

		<div class="form-group">
			<label class="col-sm-4 col-md-3 col-lg-2 col-lg-offset-2 control-label"></label>
			<div class="col-sm-8 col-md-9 col-lg-6">
				<div class="checkbox">
					<label>
						<input type="checkbox" name="allow_2fa" value="1"<?php echo ($allow_2fa ? ' checked' : ''); ?>>
						<?php echo $Translation['Require 2FA']; ?>
					</label>
				</div>
				<span class="help-block"><?php echo $Translation['group require 2fa description']; ?></span>
			</div>
		</div>

		<div class="form-group">
			<label class="col-sm-4 col-md-3 col-lg-2 col-lg-offset-2 control-label"><?php echo $Translation['allow visitors sign up']; ?></label>
			<div class="col-sm-8 col-md-9 col-lg-6">
				<?php
					echo htmlRadioGroup(
						'visitorSignup',
						[0, 1, 2],
						array_map([SafeHtml::class, 'from'], [
							$Translation['admin add users'],
							$Translation['admin approve users'],
							$Translation['automatically approve users'],
						]),
						($groupID ? $visitorSignup : $adminConfig['defaultSignUp'])
					);
				?>
			</div>
		</div>

		<div style="height: 3em;"></div>
	<?php } ?>

	<?php
		// captions of the permission levels, by level
		$arrPermText = [
			0 => $Translation['no'],
			1 => $Translation['owner'],
			2 => $Translation['group'],
			3 => $Translation['all'],
		];

		// the "set all to x" menu items of a column or of a table's row
		$setAllItems = function($class, $dataName, $dataValue, $words) use ($Translation) {
			$items = '';
			foreach($words as $word) {
				$caption = str_replace('<x>', '<b>' . $Translation[$word] . '</b>', $Translation['set all to x']);
				$items .= '<li><a href="#" class="' . $class . '" data-' . $dataName . '="' . html_attr($dataValue) . '" data-value="' . $word . '">' . $caption . '</a></li>';
			}
			return $items;
		};
		$dropDown = function($items, $style = '') {
			return '<div class="btn-group always-shown-inline-block hspacer-sm">'
				. '<button type="button" class="btn btn-default dropdown-toggle" data-toggle="dropdown">'
				. '<i class="glyphicon glyphicon-ok"></i> <span class="caret"></span></button>'
				. '<ul class="dropdown-menu"' . ($style ? ' style="' . $style . '"' : '') . '>' . $items . '</ul>'
				. '</div>';
		};
		$levelWords = ['no', 'owner', 'group', 'all'];

		// the other groups, to copy permissions from
		$eo = ['silentErrors' => true];
		$otherGroups = [];
		$res = sql("SELECT `groupID`, `name` FROM `membership_groups` WHERE `groupID` != '" . intval($groupID) . "'", $eo);
		while($res && ($row = db_fetch_assoc($res))) $otherGroups[] = $row;
	?>

	<div class="table-responsive">
		<table class="table table-striped table-bordered table-hover">
			<caption>
				<h2 class="pull-left flip"><?php echo $Translation['group table permissions']; ?></h2>

				<div class="pull-right flip">
					<label for="copy-permissions"><?php echo $Translation['Copy permissions from another group']; ?></label>
					<div style="display: flex; align-items: center; gap: .5em;">
						<select id="copy-permissions" class="form-control" style="flex-grow: 1;">
							<option value=""><?php echo $Translation['select group']; ?></option>
							<?php foreach($otherGroups as $g) { ?>
								<option value="<?php echo html_attr($g['groupID']); ?>"><?php echo html_attr($g['name']); ?></option>
							<?php } ?>
						</select>
						<button type="button" id="btn-revert-permissions" class="btn btn-default" title="<?php echo html_attr($Translation['revert permissions']); ?>">
							<i class="glyphicon glyphicon-remove"></i>
						</button>
					</div>
				</div>
				<div class="pull-right flip hspacer-md" style="font-size: 2em;">&#128203;</div>
				<div class="clearfix"></div>
			</caption>

			<thead>
				<tr>
					<th><?php echo $Translation['table']; ?></th>
					<th>
						<?php echo $Translation['insert']; ?>
						<?php echo $dropDown($setAllItems('set-permission', 'permission', 'insert', ['no', 'yes'])); ?>
					</th>
					<th>
						<?php echo $Translation['view']; ?>
						<?php echo $dropDown($setAllItems('set-permission', 'permission', 'view', $levelWords)); ?>
					</th>
					<th>
						<?php echo $Translation['edit']; ?>
						<?php echo $dropDown($setAllItems('set-permission', 'permission', 'edit', $levelWords)); ?>
					</th>
					<th>
						<?php echo $Translation['delete']; ?>
						<?php echo $dropDown($setAllItems('set-permission', 'permission', 'delete', $levelWords), 'margin-left: -8em;'); ?>
					</th>
				</tr>
			</thead>

			<tbody>
				<?php foreach($table_list as $tn => $tc) { ?>
					<?php $insertChecked = !empty($perm["{$tn}_insert"]); ?>
					<tr id="<?php echo html_attr($tn); ?>-table-permissions" data-table="<?php echo html_attr($tn); ?>">
						<th>
							<?php echo $tc[0]; ?>
							<?php echo $dropDown($setAllItems('set-table', 'table', $tn, $levelWords)); ?>
						</th>
						<td class="insert-permission">
							<input type="checkbox" name="<?php echo html_attr("{$tn}_insert"); ?>" id="<?php echo html_attr("{$tn}_insert"); ?>" value="1"<?php echo ($insertChecked ? ' checked class="text-primary"' : ''); ?> onMouseOver="stm(<?php echo html_attr($tn); ?>_addTip, toolTipStyle);" onMouseOut="htm();">
						</td>
						<?php foreach(['view', 'edit', 'delete'] as $p) { ?>
							<td class="<?php echo $p; ?>-permission">
								<?php echo htmlRadioGroup("{$tn}_{$p}", array_keys($arrPermText), array_map([SafeHtml::class, 'from'], array_values($arrPermText)), (isset($perm["{$tn}_{$p}"]) ? $perm["{$tn}_{$p}"] : null), 'text-primary'); ?>
							</td>
						<?php } ?>
					</tr>
				<?php } ?>
			</tbody>
		</table>
	</div>

	<div class="row">
		<div class="col-lg-3 col-lg-offset-9 col-sm-4 col-sm-offset-8">
			<button type="submit" name="saveChanges" value="1" class="btn btn-primary btn-lg pull-right flip btn-block" style="max-width: 15em;">
				<i class="glyphicon glyphicon-ok"></i>
				<?php echo $Translation['save changes']; ?>
			</button>
		</div>
	</div>
</form>

<div style="height: 10em;"></div>

<script>
	$j(function() {
		var groupPermissions = <?php echo json_encode($groupPermissions ? $groupPermissions : [], JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?>;
		var editedGroupID = <?php echo json_encode($groupID); ?>;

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

<?php include(__DIR__ . '/incFooter.php');
