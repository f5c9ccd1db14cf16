<?php
	require(__DIR__ . '/incCommon.php');

	$GLOBALS['page_title'] = $Translation['send mail'];
	include(__DIR__ . '/incHeader.php');

	// the notice of an error, after which the page ends
	$failure = function($message, $class = 'danger') {
		return Notification::show([
			'message' => $message,
			'class' => $class,
			'dismiss_seconds' => 3600,
		]);
	};

	if(!isEmail($adminConfig['senderEmail'])) { echo $failure($Translation['can not send mail']); include(__DIR__ . '/incFooter.php'); }

	$memberID = new Request('memberID', 'strtolower');
	$groupID = intval(Request::val('groupID'));
	$sendToAll = intval(Request::val('sendToAll'));
	$showDebug = (bool) Request::val('showDebug');
	$simulate = (bool) Request::val('simulate');
	// a mail to a group or to all leaves out banned members and those not approved, unless ticked
	$includeInactive = (bool) Request::val('includeInactive');
	$oneMember = (!$sendToAll && $memberID->raw != '');

	// the recipients: all members, one member or one group
	$recipientCaption = function() use ($sendToAll, $memberID, $groupID, $Translation) {
		if($sendToAll) return $Translation['all groups'];
		if($memberID->raw != '') return sqlValue("select memberID from membership_users where lcase(memberID)='{$memberID->sql}'");
		return sqlValue("select name from membership_groups where groupID='{$groupID}'");
	};
	// the members the mail is for, as SQL conditions; $inactive: those banned or not approved (of a group or all)
	$whereMembers = function($inactive = null) use ($sendToAll, $memberID, $groupID) {
		if(!$sendToAll && $memberID->raw != '') return "lcase(memberID)='{$memberID->sql}'";
		$where = ($sendToAll ? '1=1' : "groupID='{$groupID}'");
		if($inactive === true) $where .= ' and (isBanned=1 or isApproved=0)';
		if($inactive === false) $where .= ' and isBanned=0 and isApproved=1';
		return $where;
	};

	$recipient = $recipientCaption();
	if(!$recipient) { echo $failure($Translation['no recipient']); include(__DIR__ . '/incFooter.php'); }

	if(Request::has('saveChanges')) {
		if(!csrf_token(true)) { echo $failure($Translation['csrf token expired or invalid'], 'warning'); include(__DIR__ . '/incFooter.php'); }

		// the subject and the message are sent as typed: the message is the text of the mail, tags and
		// every "<" included
		$mailSubject = (string) (new Request('mailSubject'))->raw;
		$mailMessage = (string) (new Request('mailMessage'))->raw;

		if(!$recipientCaption()) { echo $failure($Translation['no recipient']); include(__DIR__ . '/incFooter.php'); }

		$query = 'select email from membership_users where ' . $whereMembers(($oneMember || $includeInactive) ? null : false) . ' order by memberID';

		// each address once, however many members share it
		$to = [];
		$eo = ['silentErrors' => true];
		$res = sql($query, $eo);
		while($row = db_fetch_row($res)) {
			// an address as the forms store it, without blanks or line breaks around it (the mail goes there)
			$email = trim((string) $row[0]);
			if(!isEmail($email)) continue;
			$to[strtolower($email)] = $email;
		}

		if(!count($to)) { echo $failure($Translation['no recipient found']); include(__DIR__ . '/incFooter.php'); }

		// the queue: a JSON file outside the web folder, which pageSender.php reads as data and sends
		// from in batches, noting each address's outcome in it
		$queue = bin2hex(random_bytes(16));
		// its texts in UTF-8 whatever the application's encoding (the sender reads them back into it)
		$content = json_utf8([
			'subject' => $mailSubject,
			'message' => $mailMessage,
			'debug' => $showDebug,
			'simulate' => $simulate,
			'created' => time(),
			'recipients' => array_map(function($email) { return ['email' => $email, 'state' => 'pending']; }, array_values($to)),
		], JSON_INVALID_UTF8_SUBSTITUTE);

		// written in full under a temporary name first, so that the sender never reads half a queue;
		// queues left untouched for longer than they are kept go (admin_mail_queue_lifetime())
		$written = false;
		// (the sender of the last queue in the folder takes the folder away with it: made anew then)
		for($try = 0; $try < 3 && !$written; $try++) {
			$folder = admin_mail_queue_folder(true);
			$queueFolder = $folder['path'];
			if(!$folder['usable'] || $content === false) break;
			admin_mail_queue_remove_stale($queueFolder);
			$tempFile = "{$queueFolder}/{$queue}.tmp";
			$written = (@file_put_contents($tempFile, $content, LOCK_EX) === strlen($content)) && @rename($tempFile, "{$queueFolder}/{$queue}.json");
			if(!$written) @unlink($tempFile);
		}
		if(!$written && !$folder['usable'] && is_dir($queueFolder)) {
			// a folder that others may enter never holds the members' addresses
			echo $failure(str_replace('<CURRDIR>', HtmlTemplate::render('<%%FOLDER%%>', ['FOLDER' => $queueFolder]), $Translation['mail queue folder not private']));
			include(__DIR__ . '/incFooter.php');
		}
		if(!$written) {
			echo $failure(str_replace('<CURRDIR>', HtmlTemplate::render('<%%FOLDER%%>', ['FOLDER' => $queueFolder]), $Translation['mail queue not saved']));
			include(__DIR__ . '/incFooter.php');
		}

		redirect("admin/pageSender.php?queue={$queue}");
	}

	// how many members the mail would reach; of a group or all, how many more are banned or not approved
	$count = intval(sqlValue('select count(1) from membership_users where ' . $whereMembers($oneMember ? null : false)));
	$inactiveCount = ($oneMember ? 0 : intval(sqlValue('select count(1) from membership_users where ' . $whereMembers(true))));
	// all members: the guest is nobody to write to
	if($sendToAll && $count > 0) $count--;

	if($count > 100) {
		echo Notification::show([
			'message' => '<b>' . $Translation['attention'] . '</b><br>' . $Translation['send mail to too many members'],
			'class' => 'warning',
			'dismiss_days' => 3,
			'id' => 'send_mail_to_all_users',
		]);
	}

	if($sendToAll) $recipientLink = 'pageViewMembers.php';
	elseif($memberID->raw != '') $recipientLink = "pageEditMember.php?memberID={$memberID->url}";
	else $recipientLink = "pageViewMembers.php?groupID={$groupID}";

	echo HtmlTemplate::page(<<<'HTML'


<div class="page-header"><h1><%%TRANSLATION(send mail)%%></h1></div>

<form method="post" action="pageMail.php" class="form-horizontal">
	<%%CSRF_TOKEN%%>
	<input type="hidden" name="memberID" value="<%%MEMBER%%>">
	<input type="hidden" name="groupID" value="<%%GROUP_ID%%>">
	<input type="hidden" name="sendToAll" value="<%%SEND_TO_ALL%%>">
	<%%SIMULATE%%>

	<div class="form-group">
		<label class="col-sm-4 col-md-3 col-lg-2 col-lg-offset-2 control-label"><%%TRANSLATION(from)%%></label>
		<div class="col-sm-8 col-md-9 col-lg-6">
			<p class="form-control-static">
				<%%SENDER_NAME%%>
				&lt;<%%SENDER_EMAIL%%>&gt;
			</p>
			<a href="pageSettings.php?search-settings=smtp" class="btn btn-default"><i class="glyphicon glyphicon-pencil"></i> <%%TRANSLATION(configure mail settings)%%></a>
		</div>
	</div>

	<div class="form-group">
		<label class="col-sm-4 col-md-3 col-lg-2 col-lg-offset-2 control-label"><%%TRANSLATION(to)%%></label>
		<div class="col-sm-8 col-md-9 col-lg-6">
			<p class="form-control-static">
				<a href="<%%RECIPIENT_LINK%%>"><i class="glyphicon glyphicon-user"></i> <%%RECIPIENT%%></a>
				<span class="label label-default"><%%N_RECIPIENTS%%></span>
			</p>
			<div class="btn-group">
				<a href="pageViewGroups.php" class="btn btn-default"><%%TRANSLATION(send email to all members)%%></a>
				<a href="pageViewMembers.php" class="btn btn-default"><%%TRANSLATION(send email to member)%%></a>
			</div>
		</div>
	</div>

	<div class="form-group">
		<label for="mailSubject" class="col-sm-4 col-md-3 col-lg-2 col-lg-offset-2 control-label"><%%TRANSLATION(subject)%%></label>
		<div class="col-sm-8 col-md-9 col-lg-6">
			<input type="text" class="form-control" name="mailSubject" id="mailSubject" value="" autofocus>
		</div>
	</div>

	<div class="form-group">
		<label for="mailMessage" class="col-sm-4 col-md-3 col-lg-2 col-lg-offset-2 control-label"><%%TRANSLATION(message)%%></label>
		<div class="col-sm-8 col-md-9 col-lg-6">
			<textarea class="form-control" name="mailMessage" id="mailMessage" rows="10"></textarea>
		</div>
	</div>

	<%%INACTIVE_OPTION%%>

	<%%DEBUG_OPTION%%>

	<div class="form-group">
		<div class="col-sm-8 col-md-9 col-lg-6 col-sm-offset-4 col-md-offset-3 col-lg-offset-4">
			<button type="submit" name="saveChanges" value="1" class="btn btn-primary btn-lg"><i class="glyphicon glyphicon-envelope"></i> <%%TRANSLATION(send message)%%></button>
		</div>
	</div>
</form>

<script>
	$j(function() {
		$j('form.form-horizontal').submit(function() {
			return jsShowWait();
		});
	});
</script>

HTML
	, [
		'CSRF_TOKEN' => SafeHtml::from(csrf_token()),
		'MEMBER' => $memberID->raw,
		'GROUP_ID' => $groupID,
		'SEND_TO_ALL' => $sendToAll,
		'SIMULATE' => $simulate ? SafeHtml::from('<input type="hidden" name="simulate" value="1">') : SafeHtml::none(),
		'SENDER_NAME' => strip_tags((string) $adminConfig['senderName']),
		'SENDER_EMAIL' => $adminConfig['senderEmail'],
		'RECIPIENT_LINK' => $recipientLink,
		'RECIPIENT' => $recipient,
		'N_RECIPIENTS' => SafeHtml::from(sprintf($Translation['n recipients'], $count)),
		'INACTIVE_OPTION' => $inactiveCount > 0 ? SafeHtml::from(HtmlTemplate::render(<<<'HTML'
<div class="form-group">
			<div class="col-sm-8 col-md-9 col-lg-6 col-sm-offset-4 col-md-offset-3 col-lg-offset-4">
				<div class="checkbox">
					<label><input type="checkbox" name="includeInactive" id="includeInactive" value="1"> <%%LABEL%%></label>
				</div>
			</div>
		</div>
HTML
		, ['LABEL' => SafeHtml::from(str_replace('<N>', (string) intval($inactiveCount), $Translation['also mail inactive members']))])) : SafeHtml::none(),
		'DEBUG_OPTION' => $adminConfig['mail_function'] == 'smtp' ? SafeHtml::from(HtmlTemplate::page(<<<'HTML'
<div class="form-group">
			<div class="col-sm-8 col-md-9 col-lg-6 col-sm-offset-4 col-md-offset-3 col-lg-offset-4">
				<div class="checkbox">
					<label><input type="checkbox" name="showDebug" id="showDebug" value="1"> <%%TRANSLATION(display debugging info)%%></label>
				</div>
				<span class="help-block"><%%TRANSLATION(debugging info hint)%%></span>
			</div>
		</div>
HTML
		)) : SafeHtml::none(),
	]);

	include(__DIR__ . '/incFooter.php');
