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
?>

<div class="page-header">
	<h1><?php echo str_replace(
		['<MEMBER>', '<MEMBERID>', '<GROUPID>', '<GROUP>'],
		[$memberID->url, $memberID->html, $groupID, htmlspecialchars($group)],
		$Translation['user table permissions']
	); ?></h1>
</div>

<form method="post" action="pageEditMemberPermissions.php">
	<?php echo csrf_token(); ?>
	<input type="hidden" name="memberID" value="<?php echo $memberID->attr; ?>">

	<div class="text-right" style="margin: 2em 0;">
		<?php if(!$memberRows) { ?>
			<?php echo Notification::show([
				'message' => '<i class="glyphicon glyphicon-user"></i> ' . $Translation['no member permissions'],
				'class' => 'info',
				'dismiss_seconds' => 3600,
			]); ?>
		<?php } else { ?>
			<button type="submit" name="resetPermissions" value="1" class="btn btn-warning btn-lg reset-permissions"><i class="glyphicon glyphicon-refresh"></i> <?php echo html_attr($Translation['reset member permissions']); ?></button>
		<?php } ?>
		<button type="submit" name="saveChanges" value="1" class="btn btn-success btn-lg"><?php echo $saveButton; ?></button>
	</div>

	<div class="table-responsive">
		<table class="table table-striped table-hover">
			<thead>
				<tr>
					<th width="30%"><?php echo $Translation['table']; ?></th>
					<th width="10%" class="text-center"><?php echo $Translation['insert']; ?></th>
					<th width="20%"><?php echo $Translation['view']; ?></th>
					<th width="20%"><?php echo $Translation['edit']; ?></th>
					<th width="20%"><?php echo $Translation['delete']; ?></th>
				</tr>
			</thead>
			<tbody>
				<?php foreach($tables as $t => $tc) { ?>
					<?php
						$p = isset($permissions[$t]) ? $permissions[$t] : null;
						$insert = $p ? $p['allowInsert'] : 0;
						$view = $p ? $p['allowView'] : 0;
						$edit = $p ? $p['allowEdit'] : 0;
						$delete = $p ? $p['allowDelete'] : 0;
					?>
					<tr>
						<th><?php echo $tc[0]; ?></th>
						<td class="text-center"><input type="checkbox" name="<?php echo html_attr("{$t}_insert"); ?>" value="1"<?php echo ($insert ? ' checked' : ''); ?>></td>
						<td><?php echo htmlRadioGroup("{$t}_view", $arrPermVal, $arrPermText, $view); ?></td>
						<td><?php echo htmlRadioGroup("{$t}_edit", $arrPermVal, $arrPermText, $edit); ?></td>
						<td><?php echo htmlRadioGroup("{$t}_delete", $arrPermVal, $arrPermText, $delete); ?></td>
					</tr>
				<?php } ?>
			</tbody>
			<tfoot class="hidden-xs">
				<tr><td></td><td></td><td></td><td></td><td></td></tr>
			</tfoot>
		</table>
	</div>

	<div class="text-right">
		<button type="submit" name="saveChanges" value="1" class="btn btn-success btn-lg hidden-xs hidden-sm"><?php echo $saveButton; ?></button>
		<button type="submit" name="saveChanges" value="1" class="btn btn-success btn-lg btn-block visible-xs visible-sm"><?php echo $saveButton; ?></button>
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
			return confirm(<?php echo json_encode($Translation['remove special permissions'], JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?>);
		});

		$j('input[type=radio]').change(highlight_selections);
		highlight_selections();
	});
</script>

<?php
	include(__DIR__ . '/incFooter.php');
