<?php
	require(__DIR__ . '/incCommon.php');

	$GLOBALS['page_title'] = $Translation['ownership batch transfer'];
	include(__DIR__ . '/incHeader.php');

	// the wizard's state travels in the query string of its own form
	$sourceGroupID = intval(Request::val('sourceGroupID'));
	$sourceMember = strtolower((new Request('sourceMemberID'))->raw);
	$sourceMemberID = makeSafe($sourceMember);
	$destinationGroupID = intval(Request::val('destinationGroupID'));
	$destinationMember = strtolower((new Request('destinationMemberID'))->raw);
	$destinationMemberID = makeSafe($destinationMember);
	$moveMembers = intval(Request::val('moveMembers'));

	$statuses = [];
	$eo = [];

	$fill = function($key, $values) use ($Translation) {
		return str_replace(array_keys($values), array_values($values), $Translation[$key]);
	};
	$html = function($text) { return htmlspecialchars((string) $text, ENT_QUOTES, datalist_db_encoding); };

	if($sourceGroupID && $sourceMember !== '' && $destinationGroupID && ($destinationMember !== '' || $moveMembers) && Request::has('beginTransfer')) {
		if(!csrf_token(true)) {
			echo str_replace('pageSettings.php', basename(htmlspecialchars($_SERVER['PHP_SELF'])), $Translation['invalid security token']);
			exit;
		}

		// the super admin's account and records move only at his own hand: a transfer from him, or
		// from all of a group that holds him
		$superAdmin = (string) $adminConfig['adminUsername'];
		$fromSuperAdmin = ($sourceMember != '-1' ? is_super_admin_name($sourceMember)
			: intval(sqlValue("select count(1) from membership_users where memberID='" . makeSafe($superAdmin) . "' and groupID='{$sourceGroupID}'")) > 0);
		if($fromSuperAdmin && !may_change_member_account($superAdmin)) refuse_super_admin_account_change();

		$count = sqlValue("select count(1) from membership_users where lcase(memberID)='{$sourceMemberID}' and groupID='{$sourceGroupID}'");
		if(!$count && $sourceMember != '-1') {
			errorMsg($Translation['invalid source member']);
			include(__DIR__ . '/incFooter.php');
		}

		if(!$moveMembers) {
			$count = sqlValue("select count(1) from membership_users where lcase(memberID)='{$destinationMemberID}' and groupID='{$destinationGroupID}'");
			if(!$count) {
				errorMsg($Translation['invalid destination member']);
				include(__DIR__ . '/incFooter.php');
			}
		}

		$sourceGroup = $html(sqlValue("select name from membership_groups where groupID='{$sourceGroupID}'"));
		$destinationGroup = $html(sqlValue("select name from membership_groups where groupID='{$destinationGroupID}'"));
		$sourceMemberHtml = $html($sourceMember);
		$destinationMemberHtml = $html($destinationMember);

		if($moveMembers && $sourceMember != '-1') {
			// one member, with his records, into the destination group
			$statuses[] = $fill('moving member', [
				'<MEMBERID>' => $sourceMemberHtml, '<SOURCEGROUP>' => $sourceGroup, '<DESTINATIONGROUP>' => $destinationGroup,
			]);

			sql("update membership_users set groupID='{$destinationGroupID}' where lcase(memberID)='{$sourceMemberID}' and groupID='{$sourceGroupID}'", $eo);
			$newGroup = sqlValue("select name from membership_users u, membership_groups g where u.groupID=g.groupID and lcase(u.memberID)='{$sourceMemberID}'");
			sql("update membership_userrecords set groupID='{$destinationGroupID}' where lcase(memberID)='{$sourceMemberID}' and groupID='{$sourceGroupID}'", $eo);
			$records = sqlValue("select count(1) from membership_userrecords where lcase(memberID)='{$sourceMemberID}' and groupID='{$destinationGroupID}'");

			$statuses[] = $fill('data records transferred', [
				'<MEMBERID>' => $sourceMemberHtml, '<NEWGROUP>' => $html($newGroup), '<DATARECORDS>' => intval($records),
			]);

		} elseif(!$moveMembers && $sourceMember != '-1') {
			// one member's records to the destination member
			$statuses[] = $fill('moving data', [
				'<SOURCEMEMBER>' => $sourceMemberHtml, '<SOURCEGROUP>' => $sourceGroup,
				'<DESTINATIONMEMBER>' => $destinationMemberHtml, '<DESTINATIONGROUP>' => $destinationGroup,
			]);

			$countSql = "select count(1) from membership_userrecords where lcase(memberID)='{$sourceMemberID}' and groupID='{$sourceGroupID}'";
			$before = intval(sqlValue($countSql));
			sql("update membership_userrecords set groupID='{$destinationGroupID}', memberID='{$destinationMemberID}' where lcase(memberID)='{$sourceMemberID}' and groupID='{$sourceGroupID}'", $eo);
			$after = intval(sqlValue($countSql));

			$statuses[] = $fill('member records status', [
				'<SOURCEMEMBER>' => $sourceMemberHtml, '<SOURCEGROUP>' => $sourceGroup, '<DATABEFORE>' => $before,
				'<TRANSFERSTATUS>' => ($after > 0 ? 'No records were transferred' : 'These records now belong'),
				'<DESTINATIONMEMBER>' => $destinationMemberHtml, '<DESTINATIONGROUP>' => $destinationGroup,
			]);

		} elseif($moveMembers) {
			// every member of the source group, with the group's records, into the destination group
			$statuses[] = $fill('moving all group members', [
				'<SOURCEGROUP>' => $sourceGroup, '<DESTINATIONGROUP>' => $destinationGroup,
			]);

			sql("update membership_users set groupID='{$destinationGroupID}' where groupID='{$sourceGroupID}'", $eo);
			$left = intval(sqlValue("select count(1) from membership_users where groupID='{$sourceGroupID}'"));

			if($left) {
				$statuses[] = $fill('failed transferring group members', [
					'<SOURCEGROUP>' => $sourceGroup, '<DESTINATIONGROUP>' => $destinationGroup,
				]);
			} else {
				$countSql = "select count(1) from membership_userrecords where groupID='{$sourceGroupID}'";
				$before = intval(sqlValue($countSql));
				sql("update membership_userrecords set groupID='{$destinationGroupID}' where groupID='{$sourceGroupID}'", $eo);
				$after = intval(sqlValue($countSql));

				$statuses[] = $fill('group members transferred', [
					'<SOURCEGROUP>' => $sourceGroup, '<DESTINATIONGROUP>' => $destinationGroup,
				]) . ($after ?
					$Translation['failed transfer data records'] :
					$fill('data records were transferred', ['<DATABEFORE>' => $before])
				);
			}

		} else {
			// the records of every member of the source group to the destination member
			$statuses[] = $fill('moving group data to member', [
				'<SOURCEGROUP>' => $sourceGroup, '<DESTINATIONMEMBER>' => $destinationMemberHtml, '<DESTINATIONGROUP>' => $destinationGroup,
			]);

			$countSql = "select count(1) from membership_userrecords where lcase(memberID)='{$destinationMemberID}'";
			$before = intval(sqlValue($countSql));
			sql("update membership_userrecords set groupID='{$destinationGroupID}', memberID='{$destinationMemberID}' where groupID='{$sourceGroupID}'", $eo);
			$after = intval(sqlValue($countSql));

			$statuses[] = $fill('moving group data to member status', [
				'<NUMBER>' => $after - $before, '<SOURCEGROUP>' => $sourceGroup,
				'<DESTINATIONMEMBER>' => $destinationMemberHtml, '<DESTINATIONGROUP>' => $destinationGroup,
			]);
		}

		echo Notification::show([
			'message' => '<b>' . $Translation['status'] . '</b><br>' . implode('<br>', $statuses),
			'class' => 'info',
			'dismiss_seconds' => 3600,
		]);

		echo '<div class="transfer-link">' . $fill('batch transfer link', [
			'<SOURCEGROUP>' => $sourceGroupID,
			'<SOURCEMEMBER>' => html_attr(urlencode($sourceMember)),
			'<DESTINATIONGROUP>' => $destinationGroupID,
			'<DESTINATIONMEMBER>' => html_attr(urlencode($destinationMember)),
			'<MOVEMEMBERS>' => $moveMembers,
		]) . '</div>';

		echo '<a href="pageTransferOwnership.php" class="btn btn-default btn-lg vspacer-lg"><i class="glyphicon glyphicon-chevron-left"></i> ' . $Translation['batch transfer'] . '</a>';

		include(__DIR__ . '/incFooter.php');
	}

	/* the wizard */

	// the heading of one step: its number and, once its value is set, the value
	$stepHeading = function($step, $captionKey, $value) use ($Translation) {
		$heading = '<h3 class="panel-title"><b>' . $Translation[$step] . '</b>';
		if($value !== '' && $value !== null)
			$heading .= '<span class="pull-right text-success"><i class="glyphicon glyphicon-ok"></i> ' . $Translation[$captionKey] . ': <b>' . $value . '</b></span>';
		return $heading . '</h3>';
	};
	$stepButton = function($isSet) use ($Translation) {
		return '<div class="col-sm-4 col-md-2"><button type="submit" class="btn btn-block btn-primary"><i class="glyphicon glyphicon-ok"></i> ' .
			($isSet ? $Translation['update'] : $Translation['next step']) . '</button></div>';
	};

	$sourceGroupName = $sourceGroupID ? sqlValue("select name from membership_groups where groupID='{$sourceGroupID}'") : '';
	$destinationGroupName = $destinationGroupID ? sqlValue("select name from membership_groups where groupID='{$destinationGroupID}'") : '';
?>

<div class="page-header"><h1><?php echo $Translation['ownership batch transfer']; ?></h1></div>

<form method="get" action="pageTransferOwnership.php" class="form-horizontal">
	<?php /* the steps move on by address; only the transfer itself is posted, and only it sends the token */ ?>
	<input type="hidden" id="transfer-token" name="csrf_token" value="<?php echo html_attr(csrf_token(false, true)); ?>" disabled>

	<div class="panel panel-default" id="step-1">
		<div class="panel-heading">
			<?php echo $stepHeading('step 1', 'source group', $sourceGroupID ? $html($sourceGroupName) : ''); ?>
		</div>
		<div class="panel-body">
			<div class="step-details"><?php echo $Translation['batch transfer wizard']; ?></div>
			<div class="form-group">
				<label for="sourceGroupID" class="control-label col-sm-2"><?php echo $Translation['source group']; ?></label>
				<div class="col-sm-6 col-md-4">
					<?php echo htmlSQLSelect('sourceGroupID', 'select distinct g.groupID, g.name from membership_groups g, membership_users u where g.groupID=u.groupID order by g.name', $sourceGroupID); ?>
					<?php if($sourceGroupID) { ?>
						<span class="help-block text-info"><i class="glyphicon glyphicon-info-sign"></i> <?php
							echo $fill('group statistics', [
								'<MEMBERS>' => intval(sqlValue("select count(1) from membership_users where groupID='{$sourceGroupID}'")),
								'<RECORDS>' => intval(sqlValue("select count(1) from membership_userrecords where groupID='{$sourceGroupID}'")),
							]);
						?></span>
					<?php } ?>
				</div>
				<?php echo $stepButton($sourceGroupID); ?>
			</div>
		</div>
	</div>

	<?php if($sourceGroupID) { ?>
		<div class="panel panel-default" id="step-2">
			<div class="panel-heading">
				<?php echo $stepHeading('step 2', 'source member', $html($sourceMember)); ?>
			</div>
			<div class="panel-body">
				<div class="step-details"><?php echo $Translation['source member message']; ?></div>
				<div class="form-group">
					<label for="sourceMemberID" class="control-label col-sm-2"><?php echo $Translation['source member']; ?></label>
					<div class="col-sm-6 col-md-4">
						<?php
							$values = ['', '-1'];
							$captions = ['', str_replace('<GROUPNAME>', html_attr($sourceGroupName), $Translation['all group members'])];
							$res = sql("select lcase(memberID), lcase(memberID) from membership_users where groupID='{$sourceGroupID}' order by memberID", $eo);
							while($row = db_fetch_row($res)) {
								$values[] = $row[0];
								$captions[] = $row[1];
							}
							echo htmlSelect('sourceMemberID', $values, $captions, $sourceMember);
						?>
						<?php if($sourceMember !== '') { ?>
							<span class="help-block text-info"><i class="glyphicon glyphicon-info-sign"></i> <?php
								$records = ($sourceMember == '-1' ?
									sqlValue("select count(1) from membership_userrecords where groupID='{$sourceGroupID}'") :
									sqlValue("select count(1) from membership_userrecords where memberID='{$sourceMemberID}'")
								);
								echo $fill('member statistics', ['<RECORDS>' => intval($records)]);
							?></span>
						<?php } ?>
					</div>
					<?php echo $stepButton($sourceMember !== ''); ?>
				</div>
			</div>
		</div>
	<?php } ?>

	<?php if($sourceMember !== '') { ?>
		<div class="panel panel-default" id="step-3">
			<div class="panel-heading">
				<?php echo $stepHeading('step 3', 'destination group', $destinationGroupID ? $html($destinationGroupName) : ''); ?>
			</div>
			<div class="panel-body">
				<div class="step-details"><?php echo $Translation['destination group message']; ?></div>
				<div class="form-group">
					<label for="destinationGroupID" class="control-label col-sm-2"><?php echo $Translation['destination group']; ?></label>
					<div class="col-sm-6 col-md-4">
						<?php echo htmlSQLSelect('destinationGroupID', 'select distinct membership_groups.groupID, name from membership_groups, membership_users where membership_groups.groupID=membership_users.groupID order by name', $destinationGroupID); ?>
						<span class="help-block"></span>
					</div>
					<?php echo $stepButton($destinationGroupID); ?>
				</div>
			</div>
		</div>
	<?php } ?>

	<?php if($destinationGroupID && $destinationGroupID == $sourceGroupID) { ?>
		<div class="panel panel-default" id="step-4">
			<div class="panel-heading">
				<?php echo $stepHeading('step 4', 'destination member', $html($destinationMember)); ?>
			</div>
			<div class="panel-body">
				<div class="step-details"><?php echo $Translation['destination member message']; ?></div>
				<div class="form-group">
					<label for="destinationMemberID" class="control-label col-sm-2"><?php echo $Translation['destination member']; ?></label>
					<div class="col-sm-6 col-md-4">
						<?php echo htmlSQLSelect('destinationMemberID', "select lcase(memberID), lcase(memberID) from membership_users where groupID='{$destinationGroupID}' and lcase(memberID)!='{$sourceMemberID}' order by memberID", $destinationMember); ?>
					</div>
				</div>
			</div>
		</div>
	<?php } elseif($destinationGroupID) { ?>
		<?php
			$anon_group_safe = makeSafe($adminConfig['anonymousGroup']);
			$anonGroupID = sqlValue("SELECT groupID FROM membership_groups WHERE name='{$anon_group_safe}'");
			$noMove = ($sourceGroupID == $anonGroupID || $destinationGroupID == $anonGroupID || $sourceMember == '-1' || is_super_admin_name($sourceMember));
			$destinationMembers = intval(sqlValue("SELECT COUNT(1) FROM membership_users WHERE groupID='{$destinationGroupID}'"));
		?>
		<div class="panel panel-default" id="step-4">
			<div class="panel-heading">
				<?php echo $stepHeading('step 4', 'destination member', ''); ?>
			</div>
			<div class="panel-body">
				<div class="step-details"><?php echo (!$noMove ? $Translation['move records'] : ''); ?></div>
				<?php if($destinationMembers) { ?>
					<div class="form-group">
						<label class="col-xs-12 col-sm-8 col-md-6">
							<input type="radio" name="moveMembers" id="dontMoveMembers" value="0"<?php echo (!$moveMembers ? ' checked' : ''); ?>>
							<?php echo $Translation['move data records to member']; ?>
							<?php echo htmlSQLSelect('destinationMemberID', "select lcase(memberID), lcase(memberID) from membership_users where groupID='{$destinationGroupID}' order by memberID", $destinationMember); ?>
						</label>
					</div>
				<?php } ?>
				<?php if(!$noMove) { ?>
					<div class="form-group">
						<label class="col-md-10">
							<input type="radio" name="moveMembers" id="moveMembers" value="1"<?php echo ($moveMembers || !$destinationMembers ? ' checked' : ''); ?>>
							<?php echo str_replace('<GROUPNAME>', $html($destinationGroupName), $Translation['move source member to group']); ?>
						</label>
					</div>
				<?php } ?>
			</div>
		</div>
	<?php } ?>

	<?php if($destinationGroupID) { ?>
		<div class="row">
			<div class="col-sm-8 col-sm-offset-2 col-md-6 col-md-offset-3 col-lg-4 col-lg-offset-4">
				<button type="submit" name="beginTransfer" value="1" formmethod="post" class="btn btn-lg btn-success btn-block" onclick="if(jsConfirmTransfer() === false) return false; document.getElementById('transfer-token').disabled = false;"><i class="glyphicon glyphicon-ok"></i> <?php echo $Translation['begin transfer']; ?></button>
			</div>
		</div>
	<?php } ?>
</form>

<style>
	.step-details { margin: 1em 0; font-size: 1.2em; }
	form { margin-bottom: 2em; }
</style>

<script>
	$j(function() {
		$j('select').addClass('form-control').attr('style', 'width: 100% !important;');

		// choosing a value moves the wizard on: the step's own button sends the form
		$j('select').on('change', function() {
			$j(this).parent().next().children('.btn').click();
		});
	});
</script>

<?php
	include(__DIR__ . '/incFooter.php');
