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
			// the key as the script sends it (UTF-8), read in the application's own encoding
			$pkValue = Request::scriptText('pkValue', null);
			if(!is_string($tableName) || !array_key_exists($tableName, getTableList())) {
				echo $Translation['invalid table'];
				exit;
			}
			if(!is_string($pkValue) || !$pkValue) {
				echo $Translation['invalid primary key'];
				exit;
			}
			// a record that is gone (deleted by another person meanwhile) gets no owner: the command says so
			// (the application's own functions read the record as the database holds it)
			include_once(__DIR__ . '/../incCommon.php');
			$record = stored_record($tableName, $pkValue);
			if(!is_array($record)) {
				echo $Translation['record not found'];
				exit;
			}
			// the key as the record holds it, which its ownership row names (the request may write
			// it otherwise: 007 for 7)
			$pkValue = (string) $record[getPKFieldName($tableName)];
		}

		if($recID) {
			$tableName = sqlValue("select tableName from membership_userrecords where recID='{$recID}'");
			$pkValue = sqlValue("select pkValue from membership_userrecords where recID='{$recID}'");
			// no owner is set on records of a table that the application no longer has
			if(!is_application_table($tableName)) $tableName = false;
		}

		// a group without a member: the group's longest-standing active member
		if($memberID === '' && $groupID)
			$memberID = sqlValue("SELECT LCASE(`memberID`) FROM `membership_users` WHERE `groupID` = '{$groupID}' AND `isBanned` = 0 AND `isApproved` = 1 ORDER BY `signupDate` LIMIT 1");

		// an owner is a member who exists, of a group that exists: a name that nobody has yet would
		// hand the records to whoever signs up with it later
		$member = is_string($memberID) ? $memberID : '';
		$refusal = ($groupID || $member !== '') ? RecordRules::ownerRefusal($member, $groupID ? $groupID : null) : '';
		if($refusal !== '') {
			$refusal = $Translation[$refusal];
			if(is_ajax()) {
				echo $refusal;
				exit;
			}
			$GLOBALS['page_title'] = $Translation['edit Record Ownership'];
			include(__DIR__ . '/incHeader.php');
			errorMsg(html_attr($refusal));
			echo HtmlTemplate::render('<a href="pageEditOwnership.php?recID=<%%RECID%%>" class="btn btn-default"><%%BACK%%></a>', ['RECID' => $recID, 'BACK' => $Translation['< back']]);
			include(__DIR__ . '/incFooter.php');
		}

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

	// the ownership row of a record of a table that the application no longer has is not to be had either
	$row = getRecord('membership_userrecords', $recID);
	if(!$row || !is_application_table($row['tableName'])) {
		echo HtmlTemplate::page('<div class="alert alert-danger"><%%TRANSLATION(record not found error)%%></div>');
		exit;
	}

	$tableName = $row['tableName'];
	$pkValue = $row['pkValue'];
	$memberID = strtolower((string) $row['memberID']);
	$groupID = intval($row['groupID']);
	$dateAdded = @date($adminConfig['PHPDateTimeFormat'], $row['dateAdded']);
	$dateUpdated = @date($adminConfig['PHPDateTimeFormat'], $row['dateUpdated']);

	// the record itself, with links to print it and to open it in its table
	$record = getRecord($tableName, $pkValue);
	if($record === false || $record === null) {
		$recordData = SafeHtml::from(HtmlTemplate::page('<div class="alert alert-danger"><%%TRANSLATION(record not found error)%%></div>'));
	} else {
		$viewUrl = '../' . rawurlencode($tableName) . '_view.php?SelectedID=' . urlencode($pkValue);
		$recordData = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
					<div class="bspacer-lg">
						<a href="<%%PRINT_URL%%>" target="_blank" class="btn btn-default"><i class="glyphicon glyphicon-print"></i> <%%TRANSLATION(print)%%></a>
						<a href="<%%VIEW_URL%%>" target="_blank" class="btn btn-default"><i class="glyphicon glyphicon-pencil"></i> <%%TRANSLATION(edit)%%></a>
					</div>
<%%RECORD%%>
HTML
		, ['PRINT_URL' => $viewUrl . '&dvprint_x=1', 'VIEW_URL' => $viewUrl, 'RECORD' => SafeHtml::from(admin_record_table($tableName, $record))]));
	}

	echo HtmlTemplate::page(<<<'HTML'

<div class="page-header"><h1><%%TRANSLATION(edit Record Ownership)%%></h1></div>

<form method="post" action="pageEditOwnership.php" class="form-horizontal">
	<%%CSRF%%>
	<input type="hidden" name="recID" value="<%%RECID%%>">

	<div class="form-group">
		<label for="groupID" class="control-label col-xs-12 col-sm-4 col-md-3 col-lg-2 col-lg-offset-2"><%%TRANSLATION(owner group)%%></label>
		<div class="col-xs-10 col-sm-7 col-md-8 col-lg-5">
			<%%GROUP_SELECT%%>
		</div>
		<div class="col-xs-2 col-sm-1">
			<a href="pageViewRecords.php?groupID=<%%GROUP_URL%%>" class="btn btn-default" title="<%%TRANSLATION(view all records by group)%%>"><i class="glyphicon glyphicon-chevron-right"></i></a>
		</div>
	</div>

	<div class="form-group">
		<label for="memberID" class="control-label col-xs-12 col-sm-4 col-md-3 col-lg-2 col-lg-offset-2"><%%TRANSLATION(owner member)%%></label>
		<div class="col-xs-10 col-sm-7 col-md-8 col-lg-5">
			<%%MEMBER_SELECT%%>
			<span class="help-block"><%%TRANSLATION(switch record ownership)%%></span>
		</div>
		<div class="col-xs-2 col-sm-1">
			<a href="pageViewRecords.php?memberID=<%%MEMBER_URL%%>" class="btn btn-default" title="<%%TRANSLATION(view all records by member)%%>"><span class="glyphicon glyphicon-chevron-right"></span></a>
		</div>
	</div>

	<div class="form-group">
		<div class="col-sm-8 col-sm-offset-4 col-md-9 col-md-offset-3 col-lg-6 col-lg-offset-4">
			<button type="submit" name="saveChanges" value="1" class="btn btn-primary btn-lg hidden-xs hidden-sm"><i class="glyphicon glyphicon-ok"></i> <%%TRANSLATION(save changes)%%></button>
			<button type="submit" name="saveChanges" value="1" class="btn btn-primary btn-lg btn-block hidden-md hidden-lg"><i class="glyphicon glyphicon-ok"></i> <%%TRANSLATION(save changes)%%></button>
		</div>
	</div>

	<div class="form-group">
		<label class="control-label col-sm-4 col-md-3 col-lg-2 col-lg-offset-2"><%%TRANSLATION(record created on)%%></label>
		<div class="col-sm-8 col-md-9 col-lg-6"><p class="form-control-static"><%%ADDED%%></p></div>
	</div>

	<div class="form-group">
		<label class="control-label col-sm-4 col-md-3 col-lg-2 col-lg-offset-2"><%%TRANSLATION(record modified on)%%></label>
		<div class="col-sm-8 col-md-9 col-lg-6"><p class="form-control-static"><%%UPDATED%%></p></div>
	</div>

	<div class="form-group">
		<label class="control-label col-sm-4 col-md-3 col-lg-2 col-lg-offset-2"><%%TRANSLATION(table)%%></label>
		<div class="col-sm-8 col-md-9 col-lg-6">
			<p class="form-control-static">
				<a href="pageViewRecords.php?tableName=<%%TABLE_URL%%>" title="<%%TRANSLATION(view all records of table)%%>"><%%TABLE%%> <i class="glyphicon glyphicon-th"></i></a>
			</p>
		</div>
	</div>

	<div class="form-group">
		<label class="control-label col-sm-4 col-md-3 col-lg-2 col-lg-offset-2"><%%TRANSLATION(record data)%%></label>
		<div class="col-sm-8 col-md-9 col-lg-6">
			<div class="form-control-static">
<%%RECORD%%>
			</div>
		</div>
	</div>
</form>

<div class="vspacer-lg"></div>
<style>
	.form-control{ width: 100% !important; }
</style>

HTML
	, [
		'CSRF' => SafeHtml::from(csrf_token()),
		'RECID' => $recID,
		'GROUP_SELECT' => SafeHtml::from(bootstrapSQLSelect('groupID', 'select g.groupID, g.name from membership_groups g order by name', $groupID)),
		'GROUP_URL' => urlencode($groupID),
		'MEMBER_SELECT' => SafeHtml::from(bootstrapSQLSelect('memberID', "select lcase(memberID), lcase(memberID) from membership_users where groupID='{$groupID}' order by memberID", $memberID)),
		'MEMBER_URL' => urlencode($memberID),
		'ADDED' => $dateAdded,
		'UPDATED' => $dateUpdated,
		'TABLE_URL' => urlencode($tableName),
		'TABLE' => $tableName,
		'RECORD' => $recordData,
	]);

	include(__DIR__ . '/incFooter.php');
