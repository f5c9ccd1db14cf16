<?php
	@set_time_limit(0);
	require(__DIR__ . '/incCommon.php');

	$GLOBALS['page_title'] = $Translation['data ownership assign'];
	include(__DIR__ . '/incHeader.php');

	/**
	 * The tables that hold more records than ownership rows: table name => [caption, records without owners].
	 * A table whose records cannot be counted (missing, damaged) goes to $uncounted, never among those done.
	 */
	function tablesWithoutOwners(&$uncounted = []) {
		$list = [];
		$uncounted = [];
		foreach(getTableList() as $tn => $tc) {
			$stn = makeSafe($tn, false);
			$owned = sqlValue("select count(1) from membership_userrecords where tableName='{$stn}'");
			$all = sqlValue("select count(1) from `{$tn}`");
			if($owned === false || $all === false) {
				$uncounted[] = $tn;
				continue;
			}
			if($all > $owned) $list[$tn] = [$tc[0], $all - $owned];
		}
		return $list;
	}

	$uncounted = [];
	$tables = tablesWithoutOwners($uncounted);
	$status = '';

	if(count($_POST)) {
		if(!csrf_token(true)) {
			echo $Translation['invalid security token'];
			exit;
		}

		// the assignment completes even when the browser goes away
		ignore_user_abort(true);

		$eo = [];
		foreach($tables as $tn => $info) {
			$groupID = intval(Request::val("ownerGroup_{$tn}"));
			$member = strtolower(Request::text("ownerMember_{$tn}"));
			if(!$groupID) continue;

			$memberID = makeSafe($member);
			$pkf = getPKFieldName($tn);
			$stn = makeSafe($tn, false);
			$ts = time();
			$assigned = 0;

			// records that already have a row are skipped by the unique index on (tableName, pkValue)
			$flush = function($values) use ($stn, &$assigned, &$eo) {
				if($values === '') return;
				sql(
					'insert ignore into membership_userrecords (tableName, pkValue, groupID, memberID, dateAdded, dateUpdated) values ' .
					substr($values, 0, -1),
					$eo
				);
				$assigned += max(0, db_affected_rows(db_link()));
			};

			$insert = '';
			$res = sql("select `{$tn}`.`{$pkf}` from `{$tn}`", $eo);
			while($row = db_fetch_row($res)) {
				$pkValue = makeSafe($row[0], false);
				$insert .= "('{$stn}', '{$pkValue}', '{$groupID}', " . ($memberID !== '' ? "'{$memberID}'" : 'NULL') . ", {$ts}, {$ts}),";
				if(strlen($insert) > 50000) {
					$flush($insert);
					$insert = '';
				}
			}
			$flush($insert);

			$groupName = sqlValue("select name from membership_groups where groupID='{$groupID}'");
			$line = ($member !== '' ?
				str_replace('<MEMBERID>', html_attr($member), $Translation['assigned table records to group and member']) :
				$Translation['assigned table records to group']
			);
			$line = str_replace(
				['<NUMBER>', '<TABLE>', '<GROUP>'],
				[number_format($assigned), html_attr($tn), html_attr((string) $groupName)],
				$line
			);
			$status .= $line . '.<br>';
		}

		$tables = tablesWithoutOwners($uncounted);
	}
?>

<div class="page-header"><h1><?php echo $Translation['data ownership assign']; ?></h1></div>

<?php
	if(count($uncounted)) {
		echo '<div class="alert alert-danger">';
		foreach($uncounted as $tn)
			echo str_replace('<TableName>', html_attr($tn), $Translation['couldnt count']) . '<br>';
		echo '</div>';
	} elseif(!count($tables)) {
		echo '<div class="alert alert-success"><i class="glyphicon glyphicon-ok"></i> ' . $Translation['records ownership done'] . '</div>';
	}
	if(!count($tables)) include(__DIR__ . '/incFooter.php');

	if($status != '') echo '<div class="alert alert-info">' . $status . '</div>';

	// group choices, shared by every table's list
	$groupOptions = '<option value="0">--- ' . $Translation['select group'] . ' ---</option>';
	$eo = [];
	$res = sql('SELECT `groupID`, `name` FROM `membership_groups` ORDER BY `name`', $eo);
	while($row = db_fetch_row($res))
		$groupOptions .= '<option value="' . intval($row[0]) . '">' . html_attr($row[1]) . '</option>';
	$groupOptions .= '</select>';

	// members of each group, for the member lists
	$members = [];
	$res = sql('select groupID, lcase(memberID) from membership_users order by groupID, memberID', $eo);
	while($row = db_fetch_row($res)) $members[intval($row[0])][] = $row[1];
	$jsonFlags = JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT;
?>

<script>
	var members = <?php echo json_encode((object) $members, $jsonFlags); ?>;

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
	<?php echo csrf_token(); ?>

	<p><?php echo $Translation['data ownership']; ?></p>

	<div class="table-responsive">
		<table class="table table-striped">
			<thead>
				<tr>
					<th><?php echo $Translation['table']; ?></th>
					<th class="text-right"><?php echo $Translation['records with no owners']; ?></th>
					<th><?php echo $Translation['new owner group']; ?></th>
					<th><?php echo $Translation['new owner member']; ?></th>
				</tr>
			</thead>
			<tbody>
				<?php foreach($tables as $tn => $info) { ?>
					<?php
						$groupSelect = html_attr("ownerGroup_{$tn}");
						$memberSelect = html_attr("ownerMember_{$tn}");
						$onChange = html_attr('populateMembers(' . json_encode("ownerMember_{$tn}", $jsonFlags) . ', ' . json_encode("ownerGroup_{$tn}", $jsonFlags) . ');');
					?>
					<tr>
						<td><?php echo $info[0]; ?></td>
						<td class="text-right"><?php echo number_format($info[1]); ?></td>
						<td><select class="form-control" name="<?php echo $groupSelect; ?>" onchange="<?php echo $onChange; ?>"><?php echo $groupOptions; ?></td>
						<td><select class="form-control" name="<?php echo $memberSelect; ?>" style="width: 120px;"></select></td>
					</tr>
				<?php } ?>
				<tr>
					<td colspan="4" class="text-center">
						<input type="button" value="<?php echo html_attr($Translation['cancel']); ?>" onclick="window.location = 'pageHome.php';">
						<input type="button" name="assignOwners" id="assignOwners" value="<?php echo html_attr($Translation['assign new owners']); ?>" onclick="this.value = <?php echo html_attr(json_encode($Translation['please wait'], $jsonFlags)); ?>; this.disabled = true; document.getElementById('assign-owners-form').submit();">
					</td>
				</tr>
			</tbody>
		</table>
	</div>

	<p><?php echo $Translation['if no owner member assigned']; ?></p>
</form>

<?php
	include(__DIR__ . '/incFooter.php');
