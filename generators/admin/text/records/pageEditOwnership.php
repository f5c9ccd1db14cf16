<?php
	require(__DIR__ . '/incCommon.php');

	$recID = null;
	$tableName = null;
	$pkValue = null;

	if(Request::val('saveChanges')) {
		// a save: from this page's form, or one record of the user area's change-owner command (AJAX)
		if(!csrf_token(true)) {
			echo $Translation['invalid security token'];
			exit;
		}

		$recID = intval(Request::val('recID'));
		$memberID = strtolower(Request::text('memberID'));
		$groupID = intval(Request::val('groupID'));

		if(is_ajax()) {
			$tableName = Request::val('t');
			$pkValue = Request::val('pkValue');
			if(!is_string($tableName) || !array_key_exists($tableName, getTableList())) {
				echo $Translation['invalid table'];
				exit;
			}
			if(!is_string($pkValue) || !$pkValue) {
				echo $Translation['invalid primary key'];
				exit;
			}
		}

		if($recID) {
			$tableName = sqlValue("select tableName from membership_userrecords where recID='{$recID}'");
			$pkValue = sqlValue("select pkValue from membership_userrecords where recID='{$recID}'");
		}

		// a group without a member: the group's longest-standing active member
		if($memberID === '' && $groupID)
			$memberID = sqlValue("SELECT LCASE(`memberID`) FROM `membership_users` WHERE `groupID` = '{$groupID}' AND `isBanned` = 0 AND `isApproved` = 1 ORDER BY `signupDate` LIMIT 1");

		// nothing to save when the ownership row named by the form is gone
		if($tableName !== false && $tableName !== null && $pkValue !== false && $pkValue !== null)
			set_record_owner($tableName, $pkValue, $memberID);

		if(is_ajax()) {
			echo 'OK';
			exit;
		}

		redirect("admin/pageEditOwnership.php?recID={$recID}");
	}

	if(Request::has('recID')) $recID = intval(Request::val('recID'));
	if(!$recID) redirect('admin/pageViewRecords.php');

	$GLOBALS['page_title'] = $Translation['edit Record Ownership'];
	include(__DIR__ . '/incHeader.php');

	$row = getRecord('membership_userrecords', $recID);
	if(!$row) {
		echo '<div class="alert alert-danger">' . $Translation['record not found error'] . '</div>';
		exit;
	}

	$tableName = $row['tableName'];
	$pkValue = $row['pkValue'];
	$memberID = strtolower((string) $row['memberID']);
	$groupID = intval($row['groupID']);
	$dateAdded = @date($adminConfig['PHPDateTimeFormat'], $row['dateAdded']);
	$dateUpdated = @date($adminConfig['PHPDateTimeFormat'], $row['dateUpdated']);
	$uploadDir = getUploadDir('');
?>

<div class="page-header"><h1><?php echo $Translation['edit Record Ownership']; ?></h1></div>

<form method="post" action="pageEditOwnership.php" class="form-horizontal">
	<?php echo csrf_token(); ?>
	<input type="hidden" name="recID" value="<?php echo html_attr($recID); ?>">

	<div class="form-group">
		<label for="groupID" class="control-label col-xs-12 col-sm-4 col-md-3 col-lg-2 col-lg-offset-2"><?php echo $Translation['owner group']; ?></label>
		<div class="col-xs-10 col-sm-7 col-md-8 col-lg-5">
			<?php echo bootstrapSQLSelect('groupID', 'select g.groupID, g.name from membership_groups g order by name', $groupID); ?>
		</div>
		<div class="col-xs-2 col-sm-1">
			<a href="pageViewRecords.php?groupID=<?php echo urlencode($groupID); ?>" class="btn btn-default" title="<?php echo html_attr($Translation['view all records by group']); ?>"><i class="glyphicon glyphicon-chevron-right"></i></a>
		</div>
	</div>

	<div class="form-group">
		<label for="memberID" class="control-label col-xs-12 col-sm-4 col-md-3 col-lg-2 col-lg-offset-2"><?php echo $Translation['owner member']; ?></label>
		<div class="col-xs-10 col-sm-7 col-md-8 col-lg-5">
			<?php echo bootstrapSQLSelect('memberID', "select lcase(memberID), lcase(memberID) from membership_users where groupID='{$groupID}' order by memberID", $memberID); ?>
			<span class="help-block"><?php echo $Translation['switch record ownership']; ?></span>
		</div>
		<div class="col-xs-2 col-sm-1">
			<a href="pageViewRecords.php?memberID=<?php echo urlencode($memberID); ?>" class="btn btn-default" title="<?php echo html_attr($Translation['view all records by member']); ?>"><span class="glyphicon glyphicon-chevron-right"></span></a>
		</div>
	</div>

	<div class="form-group">
		<div class="col-sm-8 col-sm-offset-4 col-md-9 col-md-offset-3 col-lg-6 col-lg-offset-4">
			<button type="submit" name="saveChanges" value="1" class="btn btn-primary btn-lg hidden-xs hidden-sm"><i class="glyphicon glyphicon-ok"></i> <?php echo $Translation['save changes']; ?></button>
			<button type="submit" name="saveChanges" value="1" class="btn btn-primary btn-lg btn-block hidden-md hidden-lg"><i class="glyphicon glyphicon-ok"></i> <?php echo $Translation['save changes']; ?></button>
		</div>
	</div>

	<div class="form-group">
		<label class="control-label col-sm-4 col-md-3 col-lg-2 col-lg-offset-2"><?php echo $Translation['record created on']; ?></label>
		<div class="col-sm-8 col-md-9 col-lg-6"><p class="form-control-static"><?php echo html_attr($dateAdded); ?></p></div>
	</div>

	<div class="form-group">
		<label class="control-label col-sm-4 col-md-3 col-lg-2 col-lg-offset-2"><?php echo $Translation['record modified on']; ?></label>
		<div class="col-sm-8 col-md-9 col-lg-6"><p class="form-control-static"><?php echo html_attr($dateUpdated); ?></p></div>
	</div>

	<div class="form-group">
		<label class="control-label col-sm-4 col-md-3 col-lg-2 col-lg-offset-2"><?php echo $Translation['table']; ?></label>
		<div class="col-sm-8 col-md-9 col-lg-6">
			<p class="form-control-static">
				<a href="pageViewRecords.php?tableName=<?php echo urlencode($tableName); ?>" title="<?php echo html_attr($Translation['view all records of table']); ?>"><?php echo html_attr($tableName); ?> <i class="glyphicon glyphicon-th"></i></a>
			</p>
		</div>
	</div>

	<div class="form-group">
		<label class="control-label col-sm-4 col-md-3 col-lg-2 col-lg-offset-2"><?php echo $Translation['record data']; ?></label>
		<div class="col-sm-8 col-md-9 col-lg-6">
			<div class="form-control-static">
			<?php
				$record = getRecord($tableName, $pkValue);
				if($record === false || $record === null) {
					echo '<div class="alert alert-danger">' . $Translation['record not found error'] . '</div>';
				} else {
					$viewUrl = '../' . rawurlencode($tableName) . '_view.php?SelectedID=' . urlencode($pkValue);
					?>
					<div class="bspacer-lg">
						<a href="<?php echo html_attr($viewUrl . '&dvprint_x=1'); ?>" target="_blank" class="btn btn-default"><i class="glyphicon glyphicon-print"></i> <?php echo $Translation['print']; ?></a>
						<a href="<?php echo html_attr($viewUrl); ?>" target="_blank" class="btn btn-default"><i class="glyphicon glyphicon-pencil"></i> <?php echo $Translation['edit']; ?></a>
					</div>
					<table class="table table-striped table-bordered">
						<thead>
							<tr>
								<th style="width: 30%;"><?php echo $Translation['field name']; ?></th>
								<th><?php echo $Translation['value']; ?></th>
							</tr>
						</thead>
						<tbody>
							<?php foreach($record as $field => $value) { ?>
								<tr>
									<td><?php echo html_attr($field); ?></td>
									<td><?php
										$value = (string) $value;
										if($value !== '' && basename($value) === $value && @is_file(__DIR__ . '/../' . $uploadDir . $value)) {
											echo '<a href="' . html_attr('../' . str_replace('\\', '/', $uploadDir) . rawurlencode($value)) . '" target="_blank">' . html_attr($value) . '</a>';
										} else {
											echo nl2br(htmlspecialchars($value, ENT_NOQUOTES | ENT_COMPAT | ENT_HTML401, datalist_db_encoding));
										}
									?></td>
								</tr>
							<?php } ?>
						</tbody>
					</table>
					<?php
				}
			?>
			</div>
		</div>
	</div>
</form>

<div class="vspacer-lg"></div>
<style>
	.form-control{ width: 100% !important; }
</style>

<?php
	include(__DIR__ . '/incFooter.php');
