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

	// the application's sentence $key with each of its place-holders ("<NAME>") a slot: the values show as text
	$fill = function($key, $values) use ($Translation) {
		$slots = [];
		foreach($values as $placeholder => $value) $slots['<%%' . trim($placeholder, '<>') . '%%>'] = $value;
		return HtmlTemplate::render(
			str_replace(array_keys($values), array_keys($slots), $Translation[$key]),
			array_combine(array_map(function($slot) { return substr($slot, 3, -3); }, array_keys($slots)), array_values($slots))
		);
	};

	if($sourceGroupID && $sourceMember !== '' && $destinationGroupID && ($destinationMember !== '' || $moveMembers) && Request::has('beginTransfer')) {
		if(!csrf_token(true)) {
			echo str_replace('pageSettings.php', basename(htmlspecialchars($_SERVER['PHP_SELF'])), $Translation['invalid security token']);
			exit;
		}

		// no transfer runs beside a backup, a restore or another maintenance job; the lock lasts
		// until the request ends
		$maintenanceJobLock = maintenance_job_lock();
		if(!$maintenanceJobLock) maintenance_job_busy();

		// the super admin's account and records move only at his own hand: a transfer from him, or
		// from all of a group that holds him
		$superAdmin = (string) $adminConfig['adminUsername'];
		$fromSuperAdmin = ($sourceMember != '-1' ? is_super_admin_name($sourceMember)
			: intval(sqlValue("select count(1) from membership_users where memberID='" . makeSafe($superAdmin) . "' and groupID='{$sourceGroupID}'")) > 0);
		if($fromSuperAdmin && !may_change_member_account($superAdmin)) refuse_super_admin_account_change();

		// nor does a move take the administration's access away: the administrator's own account
		// leaves the Admins group neither alone nor with all of its group
		if($moveMembers) {
			$ownAccount = strtolower((string) getLoggedMemberID());
			$moved = ($sourceMember != '-1' ? $sourceMember
				: (intval(sqlValue("select count(1) from membership_users where lcase(memberID)='" . makeSafe($ownAccount) . "' and groupID='{$sourceGroupID}'")) ? $ownAccount : ''));
			if($moved !== '' && $destinationGroupID != $sourceGroupID && takes_admin_access($moved, ['groupID' => $destinationGroupID])) refuse_admin_access_loss();
		}

		// members move only between groups that the form offers for it: never into or out of the
		// guests' group, whose account stands for every visitor who is not signed in
		$anonGroupID = intval(sqlValue("SELECT groupID FROM membership_groups WHERE name='" . makeSafe($adminConfig['anonymousGroup']) . "'"));
		if($moveMembers && ($sourceGroupID == $anonGroupID || $destinationGroupID == $anonGroupID || !intval(sqlValue("select count(1) from membership_groups where groupID='{$destinationGroupID}'")))) {
			errorMsg($Translation['invalid destination member']);
			include(__DIR__ . '/incFooter.php');
		}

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

		$sourceGroup = (string) sqlValue("select name from membership_groups where groupID='{$sourceGroupID}'");
		$destinationGroup = (string) sqlValue("select name from membership_groups where groupID='{$destinationGroupID}'");

		if($moveMembers && $sourceMember != '-1') {
			// one member, with his records, into the destination group
			$statuses[] = $fill('moving member', [
				'<MEMBERID>' => $sourceMember, '<SOURCEGROUP>' => $sourceGroup, '<DESTINATIONGROUP>' => $destinationGroup,
			]);

			sql("update membership_users set groupID='{$destinationGroupID}' where lcase(memberID)='{$sourceMemberID}' and groupID='{$sourceGroupID}'", $eo);
			$newGroup = sqlValue("select name from membership_users u, membership_groups g where u.groupID=g.groupID and lcase(u.memberID)='{$sourceMemberID}'");
			sql("update membership_userrecords set groupID='{$destinationGroupID}' where memberID='{$sourceMemberID}' and groupID='{$sourceGroupID}'", $eo);
			$records = sqlValue("select count(1) from membership_userrecords where memberID='{$sourceMemberID}' and groupID='{$destinationGroupID}'");

			$statuses[] = $fill('data records transferred', [
				'<MEMBERID>' => $sourceMember, '<NEWGROUP>' => (string) $newGroup, '<DATARECORDS>' => intval($records),
			]);

		} elseif(!$moveMembers && $sourceMember != '-1') {
			// one member's records to the destination member
			$statuses[] = $fill('moving data', [
				'<SOURCEMEMBER>' => $sourceMember, '<SOURCEGROUP>' => $sourceGroup,
				'<DESTINATIONMEMBER>' => $destinationMember, '<DESTINATIONGROUP>' => $destinationGroup,
			]);

			$countSql = "select count(1) from membership_userrecords where memberID='{$sourceMemberID}' and groupID='{$sourceGroupID}'";
			$before = intval(sqlValue($countSql));
			sql("update membership_userrecords set groupID='{$destinationGroupID}', memberID='{$destinationMemberID}' where memberID='{$sourceMemberID}' and groupID='{$sourceGroupID}'", $eo);
			$after = intval(sqlValue($countSql));

			$statuses[] = $fill('member records status', [
				'<SOURCEMEMBER>' => $sourceMember, '<SOURCEGROUP>' => $sourceGroup, '<DATABEFORE>' => $before,
				'<TRANSFERSTATUS>' => ($after > 0 ? 'No records were transferred' : 'These records now belong'),
				'<DESTINATIONMEMBER>' => $destinationMember, '<DESTINATIONGROUP>' => $destinationGroup,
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
				'<SOURCEGROUP>' => $sourceGroup, '<DESTINATIONMEMBER>' => $destinationMember, '<DESTINATIONGROUP>' => $destinationGroup,
			]);

			$countSql = "select count(1) from membership_userrecords where memberID='{$destinationMemberID}'";
			$before = intval(sqlValue($countSql));
			sql("update membership_userrecords set groupID='{$destinationGroupID}', memberID='{$destinationMemberID}' where groupID='{$sourceGroupID}'", $eo);
			$after = intval(sqlValue($countSql));

			$statuses[] = $fill('moving group data to member status', [
				'<NUMBER>' => $after - $before, '<SOURCEGROUP>' => $sourceGroup,
				'<DESTINATIONMEMBER>' => $destinationMember, '<DESTINATIONGROUP>' => $destinationGroup,
			]);
		}

		echo Notification::show([
			'message' => '<b>' . $Translation['status'] . '</b><br>' . implode('<br>', $statuses),
			'class' => 'info',
			'dismiss_seconds' => 3600,
		]);

		echo HtmlTemplate::page('<div class="transfer-link"><%%LINK%%></div><a href="pageTransferOwnership.php" class="btn btn-default btn-lg vspacer-lg"><i class="glyphicon glyphicon-chevron-left"></i> <%%TRANSLATION(batch transfer)%%></a>', [
			'LINK' => SafeHtml::from($fill('batch transfer link', [
				'<SOURCEGROUP>' => $sourceGroupID,
				'<SOURCEMEMBER>' => urlencode($sourceMember),
				'<DESTINATIONGROUP>' => $destinationGroupID,
				'<DESTINATIONMEMBER>' => urlencode($destinationMember),
				'<MOVEMEMBERS>' => $moveMembers,
			])),
		]);

		include(__DIR__ . '/incFooter.php');
	}

	/* the wizard */

	// one step of the wizard, a panel: its heading (its number and, once its value is set, the value
	// as text), the words that explain it, then its body
	$step = function($number, $captionKey, $value, $details, $body) use ($Translation) {
		$heading = ($value === '' || $value === null)
			? HtmlTemplate::render('<h3 class="panel-title"><b><%%STEP%%></b></h3>', ['STEP' => SafeHtml::from($Translation["step {$number}"])])
			: HtmlTemplate::render(
				'<h3 class="panel-title"><b><%%STEP%%></b><span class="pull-right text-success"><i class="glyphicon glyphicon-ok"></i> <%%CAPTION%%>: <b><%%VALUE%%></b></span></h3>',
				['STEP' => SafeHtml::from($Translation["step {$number}"]), 'CAPTION' => SafeHtml::from($Translation[$captionKey]), 'VALUE' => $value]
			);

		return HtmlTemplate::render(<<<'HTML'
	<div class="panel panel-default" id="step-<%%NUMBER%%>">
		<div class="panel-heading">
			<%%HEADING%%>
		</div>
		<div class="panel-body">
			<div class="step-details"><%%DETAILS%%></div>
			<%%BODY%%>
		</div>
	</div>
HTML
		, [
			'NUMBER' => intval($number),
			'HEADING' => SafeHtml::from($heading),
			'DETAILS' => SafeHtml::from($details),
			'BODY' => SafeHtml::from($body),
		]);
	};
	// the list that chooses a step's value, with its label, the help line under it where there is
	// one, and the button that moves the wizard on where the step has one ($isSet: its value is set)
	$stepChoice = function($for, $labelKey, $select, $help = null, $isSet = null) use ($Translation) {
		return HtmlTemplate::render(<<<'HTML'
			<div class="form-group">
				<label for="<%%FOR%%>" class="control-label col-sm-2"><%%LABEL%%></label>
				<div class="col-sm-6 col-md-4">
					<%%SELECT%%>
					<%%HELP%%>
				</div>
				<%%BUTTON%%>
			</div>
HTML
		, [
			'FOR' => $for,
			'LABEL' => SafeHtml::from($Translation[$labelKey]),
			'SELECT' => SafeHtml::from($select),
			'HELP' => $help ?? SafeHtml::none(),
			'BUTTON' => $isSet === null ? SafeHtml::none() : SafeHtml::from(HtmlTemplate::render(
				'<div class="col-sm-4 col-md-2"><button type="submit" class="btn btn-block btn-primary"><i class="glyphicon glyphicon-ok"></i> <%%CAPTION%%></button></div>',
				['CAPTION' => SafeHtml::from($isSet ? $Translation['update'] : $Translation['next step'])]
			)),
		]);
	};
	// a help line under a list: the application's sentence, its numbers filled in
	$helpLine = function($text) {
		return SafeHtml::from(HtmlTemplate::render('<span class="help-block text-info"><i class="glyphicon glyphicon-info-sign"></i> <%%TEXT%%></span>', ['TEXT' => SafeHtml::from($text)]));
	};

	$sourceGroupName = $sourceGroupID ? sqlValue("select name from membership_groups where groupID='{$sourceGroupID}'") : '';
	$destinationGroupName = $destinationGroupID ? sqlValue("select name from membership_groups where groupID='{$destinationGroupID}'") : '';

	// step 1: the source group
	$step1 = $step(1, 'source group', $sourceGroupID ? $sourceGroupName : '', $Translation['batch transfer wizard'], $stepChoice(
		'sourceGroupID', 'source group',
		htmlSQLSelect('sourceGroupID', 'select distinct g.groupID, g.name from membership_groups g, membership_users u where g.groupID=u.groupID order by g.name', $sourceGroupID),
		!$sourceGroupID ? null : $helpLine($fill('group statistics', [
			'<MEMBERS>' => intval(sqlValue("select count(1) from membership_users where groupID='{$sourceGroupID}'")),
			'<RECORDS>' => intval(sqlValue("select count(1) from membership_userrecords where groupID='{$sourceGroupID}'")),
		])),
		(bool) $sourceGroupID
	));

	// step 2: the source member, or all members of the group
	$step2 = '';
	if($sourceGroupID) {
		$values = ['', '-1'];
		$captions = ['', str_replace('<GROUPNAME>', $sourceGroupName, $Translation['all group members'])];
		$res = sql("select lcase(memberID), lcase(memberID) from membership_users where groupID='{$sourceGroupID}' order by memberID", $eo);
		while($row = db_fetch_row($res)) {
			$values[] = $row[0];
			$captions[] = $row[1];
		}
		$records = 0;
		if($sourceMember !== '')
			$records = ($sourceMember == '-1' ?
				sqlValue("select count(1) from membership_userrecords where groupID='{$sourceGroupID}'") :
				sqlValue("select count(1) from membership_userrecords where memberID='{$sourceMemberID}'")
			);

		$step2 = $step(2, 'source member', $sourceMember, $Translation['source member message'], $stepChoice(
			'sourceMemberID', 'source member',
			htmlSelect('sourceMemberID', $values, $captions, $sourceMember),
			$sourceMember === '' ? null : $helpLine($fill('member statistics', ['<RECORDS>' => intval($records)])),
			$sourceMember !== ''
		));
	}

	// step 3: the destination group
	$step3 = '';
	if($sourceMember !== '')
		$step3 = $step(3, 'destination group', $destinationGroupID ? $destinationGroupName : '', $Translation['destination group message'], $stepChoice(
			'destinationGroupID', 'destination group',
			htmlSQLSelect('destinationGroupID', 'select distinct membership_groups.groupID, name from membership_groups, membership_users where membership_groups.groupID=membership_users.groupID order by name', $destinationGroupID),
			null,
			(bool) $destinationGroupID
		));

	// step 4: the destination member; into another group, the members themselves may move
	$step4 = '';
	if($destinationGroupID && $destinationGroupID == $sourceGroupID) {
		$step4 = $step(4, 'destination member', $destinationMember, $Translation['destination member message'], $stepChoice(
			'destinationMemberID', 'destination member',
			htmlSQLSelect('destinationMemberID', "select lcase(memberID), lcase(memberID) from membership_users where groupID='{$destinationGroupID}' and lcase(memberID)!='{$sourceMemberID}' order by memberID", $destinationMember)
		));
	} elseif($destinationGroupID) {
		$anon_group_safe = makeSafe($adminConfig['anonymousGroup']);
		$anonGroupID = sqlValue("SELECT groupID FROM membership_groups WHERE name='{$anon_group_safe}'");
		$noMove = ($sourceGroupID == $anonGroupID || $destinationGroupID == $anonGroupID || $sourceMember == '-1' || is_super_admin_name($sourceMember));
		$destinationMembers = intval(sqlValue("SELECT COUNT(1) FROM membership_users WHERE groupID='{$destinationGroupID}'"));

		$toMember = SafeHtml::none();
		if($destinationMembers)
			$toMember = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
					<div class="form-group">
						<label class="col-xs-12 col-sm-8 col-md-6">
							<input type="radio" name="moveMembers" id="dontMoveMembers" value="0"<%%CHECKED%%>>
							<%%TRANSLATION(move data records to member)%%>
							<%%SELECT%%>
						</label>
					</div>
HTML
			, [
				'CHECKED' => !$moveMembers ? ' checked' : '',
				'SELECT' => SafeHtml::from(htmlSQLSelect('destinationMemberID', "select lcase(memberID), lcase(memberID) from membership_users where groupID='{$destinationGroupID}' order by memberID", $destinationMember)),
			]));

		$moveThem = SafeHtml::none();
		if(!$noMove)
			$moveThem = SafeHtml::from(HtmlTemplate::render(<<<'HTML'
					<div class="form-group">
						<label class="col-md-10">
							<input type="radio" name="moveMembers" id="moveMembers" value="1"<%%CHECKED%%>>
							<%%TEXT%%>
						</label>
					</div>
HTML
			, [
				'CHECKED' => $moveMembers || !$destinationMembers ? ' checked' : '',
				'TEXT' => SafeHtml::from($fill('move source member to group', ['<GROUPNAME>' => $destinationGroupName])),
			]));

		$step4 = $step(4, 'destination member', '', !$noMove ? $Translation['move records'] : '', $toMember . "\n" . $moveThem);
	}

	$begin = SafeHtml::none();
	if($destinationGroupID)
		$begin = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
		<div class="row">
			<div class="col-sm-8 col-sm-offset-2 col-md-6 col-md-offset-3 col-lg-4 col-lg-offset-4">
				<button type="submit" name="beginTransfer" value="1" formmethod="post" class="btn btn-lg btn-success btn-block" onclick="if(jsConfirmTransfer() === false) return false; document.getElementById('transfer-token').disabled = false;"><i class="glyphicon glyphicon-ok"></i> <%%TRANSLATION(begin transfer)%%></button>
			</div>
		</div>
HTML
		));

	// the steps move on by address; only the transfer itself is posted, and only it sends the token
	echo HtmlTemplate::page(<<<'HTML'

<div class="page-header"><h1><%%TRANSLATION(ownership batch transfer)%%></h1></div>

<form method="get" action="pageTransferOwnership.php" class="form-horizontal">
	<input type="hidden" id="transfer-token" name="csrf_token" value="<%%CSRF_TOKEN%%>" disabled>

<%%STEP1%%>

<%%STEP2%%>

<%%STEP3%%>

<%%STEP4%%>

<%%BEGIN%%>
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

HTML
	, [
		'CSRF_TOKEN' => csrf_token(false, true),
		'STEP1' => SafeHtml::from($step1),
		'STEP2' => SafeHtml::from($step2),
		'STEP3' => SafeHtml::from($step3),
		'STEP4' => SafeHtml::from($step4),
		'BEGIN' => $begin,
	]);

	include(__DIR__ . '/incFooter.php');
