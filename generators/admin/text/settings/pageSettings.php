<?php
	require(__DIR__ . '/incCommon.php');

	// only the super administrator edits these settings
	if(!Authentication::getSuperAdmin()) redirect('admin');

	// the value that the form shows in place of a stored secret, which is never written into the
	// page; posted back unchanged, it keeps the stored secret
	define('SETTINGS_SECRET_KEPT', {{SECRET_KEPT}});

	// the settings that the form shows in a box of several lines
	define('SETTINGS_MULTILINE', ['maintenance_mode_message', 'approvalMessage']);

	$GLOBALS['page_title'] = $Translation['admin settings'];
	include(__DIR__ . '/incHeader.php');

	if(Request::has('saveChanges')) {
		if(!csrf_token(true)) {
			echo '<div class="alert alert-danger">' . $Translation['invalid security token'] . '</div>';
			include(__DIR__ . '/incFooter.php');
		}

		$post = $_POST;

		// a setting that the form sends as it was drawn (drawnSettings) was left as it was: it takes
		// what is stored now, so that a save from a form opened before another save (in another
		// browser, by another administrator) does not undo that one. A post without the mark (a
		// script) writes what it sends.
		$drawn = json_decode(Request::text('drawnSettings'), true);
		if(is_array($drawn)) {
			foreach(settings_form_values($adminConfig) as $field => $stored) {
				$sent = (isset($post[$field]) && is_scalar($post[$field])) ? (string) $post[$field] : '';
				if(!field_untouched($drawn, $field, $sent, !in_array($field, SETTINGS_MULTILINE, true))) continue;
				$post[$field] = $stored;
				// a box that is not ticked sends nothing
				if($field === 'hide_twitter_feed' && $stored === '') unset($post[$field]);
			}
		}

		// a posted text, or null for a key that the post lacks (or that holds no text)
		$posted = function($key) use ($post) {
			return (isset($post[$key]) && is_scalar($post[$key])) ? (string) $post[$key] : null;
		};

		/* validation: every check runs, and all the messages are listed together */
		$errors = [];

		// the administrator's and the guest's new names are member names: they follow the rule of every
		// member name, another member's name is not free (in any letter case), nor is the other one's
		// present name, and the two never become one name (the guest would then have the
		// administrator's row and group, and the administrator could not sign in any more)
		$nameOf = function($name) { return strtolower(trim((string) $name)); };
		$newAdmin = $nameOf($posted('adminUsername'));
		$adminChanged = ($newAdmin !== $nameOf($adminConfig['adminUsername']));
		$newGuest = $nameOf($posted('anonymousMember'));
		$guestChanged = ($newGuest !== $nameOf($adminConfig['anonymousMember']));
		$adminRefusal = ($adminChanged ? username_refusal($newAdmin) : '');
		$guestRefusal = ($guestChanged ? username_refusal($newGuest) : '');
		if($guestRefusal === '' && $newGuest === $newAdmin && ($adminChanged || $guestChanged)) $guestRefusal = 'username taken';
		if($adminRefusal === 'username taken') $errors[] = $Translation['unique admin username error'];
		if($guestRefusal === 'username taken') $errors[] = $Translation['unique anonymous username error'];

		$newGroup = (string) $posted('anonymousGroup');
		$groupChanged = ($newGroup !== (string) $adminConfig['anonymousGroup']);
		$anonymousGroup = makeSafe($newGroup);
		if($groupChanged && intval(sqlValue("select count(1) from membership_groups where name='$anonymousGroup'")))
			$errors[] = $Translation['unique anonymous group name error'];
		// the group is renamed to it, so it must be a name that the groups' column holds
		if($groupChanged && (trim($newGroup) === '' || Charset::length($newGroup) > 100))
			$errors[] = $Translation['anonymous group name length error'] ?? 'The name of the anonymous group must have 1 to 100 characters.';

		$adminPassword = Authentication::postedPassword($posted('adminPassword'));
		if(strlen($adminPassword)) {
			if($adminPassword !== Authentication::postedPassword($posted('confirmPassword')))
				$errors[] = $Translation['admin password mismatch'];
			// the members' rule holds for the super administrator's password too
			elseif(($refusal = Authentication::newPasswordRefusal($adminPassword)) !== null)
				$errors[] = ($refusal === 'password too long' || !isset($Translation[$refusal]))
					? SafeHtml::lines(Authentication::PASSWORD_TOO_LONG) : $Translation[$refusal];
			else
				$adminPassword = password_hash($adminPassword, PASSWORD_DEFAULT);
		} else {
			$adminPassword = $adminConfig['adminPassword'];
		}

		if(!isEmail($posted('senderEmail')))
			$errors[] = $Translation['invalid sender email'];
		// the sender's address is the super administrator's as a member too: one that his row would not hold is refused
		elseif($tooLong = member_value_errors(['email' => $posted('senderEmail')], ['email' => $Translation['sender email']]))
			$errors[] = Charset::html(reset($tooLong));

		// the upload folder is a folder of its own inside the application's: its rules keep anything
		// in it from running, which the application's own folders can't have
		$post['baseUploadPath'] = trim((string) $posted('baseUploadPath'), '/\\');
		if($post['baseUploadPath'] === '') $post['baseUploadPath'] = 'images';
		$uploadDir = __DIR__ . '/../' . $post['baseUploadPath'];
		$ownFolder = !preg_match('#(^|[/\\\\])\.{0,2}([/\\\\]|$)#', $post['baseUploadPath'])
			&& !preg_match('#^(admin|resources|hooks|tmp)([/\\\\]|$)#i', $post['baseUploadPath']);
		if($ownFolder && !is_dir($uploadDir)) @mkdir($uploadDir);
		if(!$ownFolder || !is_dir($uploadDir))
			$errors[] = $Translation['invalid upload path'];
		else
			keep_htaccess($uploadDir, htaccess_rules('no scripts'));
		keep_htaccess(__DIR__ . '/..', htaccess_rules('application'));

		// the database tools run without a shell: a setting names the database's dump or client
		// program and some harmless options only
		foreach(['dbBackupCommand' => ['db backup command', 'backup'], 'dbRestoreCommand' => ['db restore command', 'restore']] as $setting => list($label, $kind)) {
			$command = trim((string) $posted($setting));
			if($command !== '' && db_tool_words($command, $kind) === false)
				$errors[] = db_tool_refusal($kind, '<i>' . $Translation[$label] . '</i>', $Translation['db tool command not accepted']);
		}

		// a new administrator or guest name must be one that members can sign in with
		if($adminRefusal === 'username rules' || $guestRefusal === 'username rules')
			$errors[] = $Translation['invalid username'];

		// a character that the application's character set lacks comes as a numeric reference
		// (&#128512;): a setting changed to hold one is refused by its name, as every form's texts
		// are, not stored so
		$changedTexts = [];
		foreach(settings_form_values($adminConfig) as $field => $stored) {
			$sent = $posted($field);
			if($sent !== null && $sent !== (string) $stored) $changedTexts[$field] = $sent;
		}
		foreach(Request::inputErrors($changedTexts) as $message) $errors[] = Charset::html($message);

		if(count($errors)) {
			// the errors are the application's own sentences
			echo HtmlTemplate::page(<<<'HTML'
			<div class="alert alert-danger">
				<%%TRANSLATION(errors occurred)%%>
				<ul><li><%%ERRORS%%></li></ul>
				<%%TRANSLATION(go back)%%>
			</div>

HTML
			, ['ERRORS' => SafeHtml::from(implode('</li><li>', $errors))]);
			include(__DIR__ . '/incFooter.php');
		}

		/* saving */
		$count = function($key) use ($posted, $adminConfig) {
			$n = intval($posted($key));
			return $n > 0 ? $n : $adminConfig[$key];
		};

		// a stored secret is kept when the form posts back its stand-in, and dropped when it posts nothing
		$smtpPass = $posted('smtp_pass');
		if($smtpPass === SETTINGS_SECRET_KEPT) $smtpPass = (string) ($adminConfig['smtp_pass'] ?? '');

		$newSettings = [
			'adminUsername' => $newAdmin,
			'adminPassword' => $adminPassword,
			'notifyAdminNewMembers' => intval($posted('notifyAdminNewMembers')),
			'defaultSignUp' => intval($posted('visitorSignup')),
			'anonymousGroup' => $posted('anonymousGroup'),
			'anonymousMember' => $newGuest,
			'groupsPerPage' => $count('groupsPerPage'),
			'membersPerPage' => $count('membersPerPage'),
			'recordsPerPage' => $count('recordsPerPage'),
			'custom1' => $posted('custom1'),
			'custom2' => $posted('custom2'),
			'custom3' => $posted('custom3'),
			'custom4' => $posted('custom4'),
			'MySQLDateFormat' => $posted('MySQLDateFormat'),
			'PHPDateFormat' => $posted('PHPDateFormat'),
			'PHPDateTimeFormat' => $posted('PHPDateTimeFormat'),
			'senderName' => $posted('senderName'),
			'senderEmail' => $posted('senderEmail'),
			'approvalSubject' => $posted('approvalSubject'),
			'approvalMessage' => $posted('approvalMessage'),
			'hide_twitter_feed' => (strlen((string) $posted('hide_twitter_feed')) && $posted('hide_twitter_feed') !== '0'),
			'maintenance_mode_message' => $posted('maintenance_mode_message'),
			'mail_function' => in_array($posted('mail_function'), ['smtp', 'mail'], true) ? $posted('mail_function') : 'mail',
			'smtp_server' => $posted('smtp_server'),
			'smtp_encryption' => in_array($posted('smtp_encryption'), ['ssl', 'tls'], true) ? $posted('smtp_encryption') : '',
			'smtp_port' => intval($posted('smtp_port')) > 0 ? intval($posted('smtp_port')) : 25,
			'smtp_user' => $posted('smtp_user'),
			'smtp_pass' => $smtpPass,
			'googleAPIKey' => $posted('googleAPIKey'),
			'baseUploadPath' => (strlen($post['baseUploadPath']) && $post['baseUploadPath'] !== '0') ? $post['baseUploadPath'] : 'images',
			'dbBackupCommand' => $posted('dbBackupCommand'),
			'dbRestoreCommand' => $posted('dbRestoreCommand'),
		];

		// settings that this page does not edit (added to the configuration file by hand, or by
		// other parts of the application) are kept after the ones above
		$otherSettings = array_diff_key(is_array($adminConfig) ? $adminConfig : [], $newSettings);

		// the anonymous group is renamed first: the settings name the group that the guest is in, so
		// they are written only once the group bears the new name, and a rename that fails saves nothing
		$silent = ['silentErrors' => true];
		$renameGroup = function($from, $to) use (&$silent) {
			return (bool) sql("UPDATE `membership_groups` SET `name`='" . makeSafe($to) . "' WHERE `name`='" . makeSafe($from) . "'", $silent);
		};
		if($groupChanged && !$renameGroup((string) $adminConfig['anonymousGroup'], $newGroup)) {
			echo HtmlTemplate::render('<div class="alert alert-danger"><h3>' . str_replace('<ERROR>', '<%%ERROR%%>', $Translation['admin settings not saved']) . '</h3></div>', ['ERROR' => (string) ($silent['error'] ?? '')]);
			include(__DIR__ . '/incFooter.php');
		}

		$result = save_config([
			'dbServer' => config('dbServer'),
			'dbUsername' => config('dbUsername'),
			'dbPassword' => config('dbPassword'),
			'dbDatabase' => config('dbDatabase'),
			'dbPort' => config('dbPort'),
			'appURI' => formatUri(preg_replace('/admin$/', '', dirname($_SERVER['SCRIPT_NAME']))),
			'host' => config('host'),
			'dbSSL' => config('dbSSL'),
			'dbUseCompression' => config('dbUseCompression'),
			'adminConfig' => array_merge($newSettings, $otherSettings),
		]);

		if($result === true) {
			$comment = str_replace('<DATE>', @date('Y-m-d'), $Translation['record updated automatically']);

			$safeOldAdmin = makeSafe($adminConfig['adminUsername']);
			$safeNewAdmin = Authentication::safeMemberID($posted('adminUsername'));

			$comments = sqlValue("SELECT `comments` FROM `membership_users` WHERE LCASE(`memberID`)='$safeOldAdmin'");
			if($comments === false || $comments === null) $comments = '';

			// update() makes each value safe itself, so it gets the plain values
			$updateError = '';
			update('membership_users', [
				'memberID' => strtolower(trim((string) $posted('adminUsername'))),
				'passMD5' => $adminPassword,
				'email' => $posted('senderEmail'),
				'comments' => $comments . "\n" . $comment,
			], ['memberID' => $adminConfig['adminUsername']], $updateError);

			// the super administrator stays signed in under the new name
			if(!$updateError && $safeNewAdmin != $safeOldAdmin) {
				RememberMe::forgetMember($adminConfig['adminUsername']);
				Authentication::renewMemberKey($posted('adminUsername'));
				Authentication::signInAsAdmin($adminConfig['adminUsername']);
			}

			// a new password ends his sign-ins in other browsers and his remembered ones
			if(!$updateError && $adminPassword !== $adminConfig['adminPassword'])
				Authentication::passwordChanged($posted('adminUsername'));

			// his records and saved filters go with him (the guest's too, below)
			move_member_belongings(Authentication::safeMemberID($adminConfig['adminUsername']), $safeNewAdmin);

			$safeOldGuest = Authentication::safeMemberID($adminConfig['anonymousMember']);
			$safeNewGuest = Authentication::safeMemberID($posted('anonymousMember'));
			if($safeOldGuest != $safeNewGuest) {
				sql("UPDATE `membership_users` SET `memberID`='{$safeNewGuest}' WHERE `memberID`='{$safeOldGuest}'", $eo);
				move_member_belongings($safeOldGuest, $safeNewGuest);
			}

			echo HtmlTemplate::page('<div class="alert alert-success"><h3><%%TRANSLATION(admin settings saved)%%></h3></div>');
		} else {
			if($groupChanged) $renameGroup($newGroup, (string) $adminConfig['anonymousGroup']);
			$reason = is_array($result) && isset($result['error']) ? $result['error'] : '';
			echo HtmlTemplate::render('<div class="alert alert-danger"><h3>' . str_replace('<ERROR>', '<%%ERROR%%>', $Translation['admin settings not saved']) . '</h3></div>', ['ERROR' => $reason]);
		}

		include(__DIR__ . '/incFooter.php');
	}

	/* the form's rows */

	/*
		What the form sends for each setting it shows, left as it is drawn from $cfg: a box's text,
		the value of the ticked radio button, the value of a ticked box or '' for one not ticked.
		Passwords are not among them: the form shows none, and an empty box keeps them.
	*/
	function settings_form_values($cfg) {
		$text = function($key, $default = '') use ($cfg) { return (string) thisOr($cfg[$key] ?? '', $default); };
		$values = [];
		foreach(['groupsPerPage', 'membersPerPage', 'recordsPerPage', 'custom1', 'custom2', 'custom3', 'custom4',
			'approvalSubject', 'senderEmail', 'senderName', 'smtp_server', 'smtp_encryption', 'smtp_port', 'smtp_user',
			'adminUsername', 'anonymousGroup', 'anonymousMember', 'MySQLDateFormat', 'PHPDateFormat', 'PHPDateTimeFormat',
			'googleAPIKey', 'baseUploadPath'] as $key) $values[$key] = $text($key);
		// a stored "\n" (backslash, n) is a line break, and a stored "\r" is dropped (see settings_textarea())
		foreach(SETTINGS_MULTILINE as $key) $values[$key] = str_replace(['\r', '\n'], ['', "\n"], $text($key));
		$values['hide_twitter_feed'] = (($cfg['hide_twitter_feed'] ?? true) == '1' ? '1' : '');
		$values['notifyAdminNewMembers'] = (string) intval($cfg['notifyAdminNewMembers'] ?? 0);
		$values['visitorSignup'] = (string) intval($cfg['defaultSignUp'] ?? 0);
		$values['mail_function'] = $text('mail_function', 'mail');
		$values['dbBackupCommand'] = $text('dbBackupCommand', DB_BACKUP_COMMAND);
		$values['dbRestoreCommand'] = $text('dbRestoreCommand', DB_RESTORE_COMMAND);
		return $values;
	}

	function setNewPasswordAttribute($html) {
		return str_replace(' type="password" ', ' type="password" autocomplete="new-password" ', $html);
	}

	function settings_label_text($label) {
		return str_ireplace('<br>', ' ', $label);
	}

	// a hint under a setting: the application's own text, or nothing
	function settings_hint($hint) {
		if(!$hint) return SafeHtml::none();
		return SafeHtml::from(HtmlTemplate::render('<span class="help-block"><%%HINT%%></span>', ['HINT' => SafeHtml::from($hint)]));
	}

	// a setting's row: its label, then $control (markup) with the hint under it
	function settings_row($name, $label, $control, $hint) {
		return HtmlTemplate::render(<<<'HTML'
		<div class="form-group">
			<label for="<%%NAME%%>" class="col-sm-4 col-md-3 col-lg-offset-1 control-label"><%%LABEL%%></label>
			<div class="col-sm-8 col-md-9 col-lg-6">
				<%%CONTROL%%>
				<%%HINT%%>
			</div>
		</div>

HTML
		, [
			'NAME' => $name,
			'LABEL' => SafeHtml::from(settings_label_text($label)),
			'CONTROL' => SafeHtml::from($control),
			'HINT' => settings_hint($hint),
		]);
	}

	function settings_textbox($name, $label, $value, $hint = '', $type = 'text') {
		return settings_row($name, $label, HtmlTemplate::render(
			'<input type="<%%TYPE%%>" name="<%%NAME%%>" id="<%%NAME%%>" value="<%%VALUE%%>" class="form-control">',
			['TYPE' => $type, 'NAME' => $name, 'VALUE' => $value]
		), $hint);
	}

	function settings_textarea($name, $label, $value, $height = 6, $hint = '') {
		// a stored "\n" (backslash, n) is a line break, and a stored "\r" is dropped
		$value = str_replace(['\r', '\n'], ['', "\n"], (string) $value);
		return settings_row($name, $label, HtmlTemplate::render(
			'<textarea rows="<%%ROWS%%>" name="<%%NAME%%>" id="<%%NAME%%>" class="form-control"><%%VALUE%%></textarea>',
			['ROWS' => abs(intval($height)), 'NAME' => $name, 'VALUE' => $value]
		), $hint);
	}

	function settings_radiogroup($name, $label, $value, $options) {
		$radios = '';
		foreach($options as $optionValue => $optionText)
			$radios .= HtmlTemplate::render(<<<'HTML'
					<div class="radio-inline">
						<label>
							<input type="radio" name="<%%NAME%%>" id="<%%ID%%>" value="<%%VALUE%%>"<%%CHECKED%%>>
							<%%TEXT%%>
						</label>
					</div>

HTML
			, [
				'NAME' => $name,
				'ID' => $name . $optionValue,
				'VALUE' => $optionValue,
				'CHECKED' => $value == $optionValue ? ' checked' : '',
				'TEXT' => SafeHtml::from($optionText),
			]);

		return HtmlTemplate::render(<<<'HTML'
		<div class="form-group">
			<label class="col-sm-4 col-md-3 col-lg-offset-1 control-label"><%%LABEL%%></label>
			<div class="col-sm-8 col-md-9 col-lg-6">
<%%RADIOS%%>
			</div>
		</div>

HTML
		, ['LABEL' => SafeHtml::from(settings_label_text($label)), 'RADIOS' => SafeHtml::from($radios)]);
	}

	function settings_checkbox($name, $label, $value, $set_value, $hint = '') {
		return HtmlTemplate::render(<<<'HTML'
		<div class="form-group">
			<label class="col-sm-4 col-md-3 col-lg-offset-1 control-label"></label>
			<div class="col-sm-8 col-md-9 col-lg-6">
				<div class="checkbox">
					<label>
						<input type="checkbox" name="<%%NAME%%>" id="<%%NAME%%>" value="<%%VALUE%%>"<%%CHECKED%%>>
						<%%LABEL%%>
					</label>
				</div>
				<%%HINT%%>
			</div>
		</div>

HTML
		, [
			'NAME' => $name,
			'VALUE' => $value,
			'CHECKED' => $value == $set_value ? ' checked' : '',
			'LABEL' => SafeHtml::from(settings_label_text($label)),
			'HINT' => settings_hint($hint),
		]);
	}

	$storedSmtpPass = (string) ($adminConfig['smtp_pass'] ?? '');
?>

<div class="page-header"><h1><?php echo $Translation['admin settings']; ?></h1></div>

<form method="post" action="pageSettings.php" class="form-horizontal">
	<?php echo csrf_token(); ?>
	<?php echo HtmlTemplate::render('<input type="hidden" name="drawnSettings" value="<%%VALUES%%>">', ['VALUES' => (string) json_utf8(settings_form_values($adminConfig), JSON_INVALID_UTF8_SUBSTITUTE)]); ?>

	<div class="form-group" style="margin-top: 2em; margin-bottom: 2em;">
		<div class="col-sm-6">
			<div class="input-group">
				<input type="text" id="search-settings" class="form-control" autofocus>
				<span class="input-group-btn">
					<button id="find-setting" type="button" class="btn btn-default"><i class="glyphicon glyphicon-search"></i></button>
				</span>
			</div>
		</div>
		<div class="col-sm-6 text-right">
			<div class="visible-xs-block" style="height: 1em;"></div>
			<button type="submit" name="saveChanges" value="1" class="btn btn-primary btn-lg hspacer-md" onclick="return jsValidateAdminSettings();"><i class="glyphicon glyphicon-ok"></i> <?php echo $Translation['save changes']; ?></button>
			<a href="pageSettings.php" class="btn btn-warning btn-lg"><i class="glyphicon glyphicon-remove"></i> <?php echo $Translation['cancel']; ?></a>
		</div>
	</div>

	<ul class="nav nav-tabs">
		<li class="active"><a href="#display-settings" data-toggle="tab"><i class="glyphicon glyphicon-eye-open"></i> <?php echo $Translation['Appearance']; ?></a></li>
		<li><a href="#signup-settings" data-toggle="tab"><i class="glyphicon glyphicon-user"></i> <?php echo $Translation['signup']; ?></a></li>
		<li><a href="#mail-settings" data-toggle="tab"><i class="glyphicon glyphicon-envelope"></i> <?php echo $Translation['Mail']; ?></a></li>
		<li><a href="#users-settings" data-toggle="tab"><i class="glyphicon glyphicon-user"></i> <?php echo $Translation['Preconfigured users and groups']; ?></a></li>
		<li><a href="#app-settings" data-toggle="tab"><i class="glyphicon glyphicon-cog"></i> <?php echo $Translation['Application']; ?></a></li>
	</ul>

	<div class="tab-content">
		<div class="tab-pane active" id="display-settings">
			<div style="height: 3em;"></div>
			<?php echo settings_textbox('groupsPerPage', $Translation['groups per page'], $adminConfig['groupsPerPage']); ?>
			<?php echo settings_textbox('membersPerPage', $Translation['members per page'], $adminConfig['membersPerPage']); ?>
			<?php echo settings_textbox('recordsPerPage', $Translation['records per page'], $adminConfig['recordsPerPage']); ?>
			<?php echo settings_checkbox('hide_twitter_feed', $Translation['hide twitter feed'], '1', $adminConfig['hide_twitter_feed'], $Translation['twitter feed']); ?>
			<?php echo settings_textarea('maintenance_mode_message', $Translation['maintenance mode message'], $adminConfig['maintenance_mode_message']); ?>
		</div>

		<div class="tab-pane" id="signup-settings">
			<div style="height: 3em;"></div>
			<?php echo settings_radiogroup('notifyAdminNewMembers', $Translation['admin notifications'], intval($adminConfig['notifyAdminNewMembers']), [
				0 => $Translation['no email notifications'],
				1 => $Translation['member waiting approval'],
				2 => $Translation['new sign-ups'],
			]); ?>
			<?php echo settings_radiogroup('visitorSignup', $Translation['default sign-up mode'], intval($adminConfig['defaultSignUp']), [
				0 => $Translation['no sign-up allowed'],
				1 => $Translation['admin approve members'],
				2 => $Translation['automatically approve members'],
			]); ?>
			<hr>
			<?php for($i = 1; $i <= 4; $i++) echo settings_textbox("custom{$i}", $Translation["members custom field {$i}"], $adminConfig["custom{$i}"]); ?>
			<hr>
			<?php echo settings_textbox('approvalSubject', $Translation['member approval email subject'], $adminConfig['approvalSubject'], $Translation['member approval email subject control']); ?>
			<?php echo settings_textarea('approvalMessage', $Translation['member approval email message'], $adminConfig['approvalMessage']); ?>
		</div>

		<div class="tab-pane" id="mail-settings">
			<div style="height: 3em;"></div>
			<?php echo settings_textbox('senderEmail', $Translation['sender email'], $adminConfig['senderEmail'], $Translation['sender name and email'] . ' ' . $Translation['email messages']); ?>
			<?php echo settings_textbox('senderName', $Translation['sender name'], $adminConfig['senderName']); ?>
			<?php echo settings_radiogroup('mail_function', $Translation['mail_function'], thisOr($adminConfig['mail_function'], 'mail'), [
				'mail' => 'PHP mail()',
				'smtp' => 'SMTP',
			]); ?>
			<?php echo settings_textbox('smtp_server', $Translation['smtp_server'], $adminConfig['smtp_server']); ?>
			<?php echo settings_radiogroup('smtp_encryption', $Translation['smtp_encryption'], $adminConfig['smtp_encryption'], [
				'' => $Translation['none'],
				'ssl' => 'SSL',
				'tls' => 'TLS',
			]); ?>
			<?php echo settings_textbox('smtp_port', $Translation['smtp_port'], $adminConfig['smtp_port'], $Translation['smtp_port_hint']); ?>
			<?php echo settings_textbox('smtp_user', $Translation['smtp_user'], $adminConfig['smtp_user']); ?>
			<?php echo setNewPasswordAttribute(settings_textbox('smtp_pass', $Translation['smtp_pass'], strlen($storedSmtpPass) ? SETTINGS_SECRET_KEPT : '', '', 'password')); ?>

			<div class="text-center">
				<button type="button" class="btn btn-info" onclick="sendTestEmail();"><i class="glyphicon glyphicon-send hspacer-sm"></i> <?php echo $Translation['send test email']; ?></button>
			</div>

			<div class="modal fade" id="testEmailModal" tabindex="-1" role="dialog" aria-labelledby="testEmailModalLabel" aria-hidden="true">
				<div class="modal-dialog modal-lg">
					<div class="modal-content">
						<div class="modal-header">
							<button type="button" class="close" data-dismiss="modal" aria-hidden="true">&times;</button>
							<h4 class="modal-title" id="testEmailModalLabel"><?php echo $Translation['test email output']; ?></h4>
						</div>
						<div class="modal-body">
							<pre id="testEmailOutput" style="white-space: pre-wrap; word-wrap: break-word;"></pre>
						</div>
						<div class="modal-footer">
							<button type="button" class="btn btn-default" data-dismiss="modal"><?php echo $Translation['close']; ?></button>
						</div>
					</div>
				</div>
			</div>

			<script>
				function sendTestEmail() {
					var buttons = $j('.btn-info'), buttonHtml = buttons.first().html();
					buttons.prop('disabled', true).empty().append(
						'<i class="glyphicon glyphicon-refresh spin"></i> ',
						document.createTextNode(<?php echo json_utf8($Translation['send test email'], JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?>)
					);

					var method = $j('input[name="mail_function"]:checked').val();
					var data = {
						csrf_token: $j('#csrf_token').val(),
						senderEmail: $j('#senderEmail').val(),
						senderName: $j('#senderName').val(),
						mailFunction: method
					};
					if(method === 'smtp') {
						data.smtpServer = $j('#smtp_server').val();
						data.smtpEncryption = $j('input[name="smtp_encryption"]:checked').val();
						data.smtpPort = $j('#smtp_port').val();
						data.smtpUser = $j('#smtp_user').val();
						data.smtpPass = $j('#smtp_pass').val();
					}

					var showOutput = function(text) {
						$j('#testEmailOutput').text(text);
						$j('#testEmailModal').modal('show');
					};

					$j.ajax({
						url: 'ajax-send-test-email.php',
						type: 'POST',
						data: data,
						success: function(resp) {
							showOutput(resp && resp.message !== undefined ? resp.message : '');
						},
						error: function(xhr, status, error) {
							var msg = error || status || xhr.statusText;
							try {
								var resp = JSON.parse(xhr.responseText);
								if(resp && resp.status == 'error' && resp.message) msg = resp.message;
							} catch(e) { /* not JSON: keep the HTTP error text */ }
							showOutput(msg);
						},
						complete: function() {
							buttons.prop('disabled', false).html(buttonHtml);
						}
					});
				}
			</script>
		</div>

		<div class="tab-pane" id="users-settings">
			<div style="height: 3em;"></div>
			<?php echo settings_textbox('adminUsername', $Translation['admin username'], $adminConfig['adminUsername']); ?>
			<?php echo setNewPasswordAttribute(settings_textbox('adminPassword', $Translation['admin password'], '', $Translation['change admin password'], 'password')); ?>
			<?php echo setNewPasswordAttribute(settings_textbox('confirmPassword', $Translation['confirm password'], '', '', 'password')); ?>
			<hr>
			<?php echo settings_textbox('anonymousGroup', $Translation['anonymous group'], $adminConfig['anonymousGroup']); ?>
			<?php echo settings_textbox('anonymousMember', $Translation['anonymous user name'], $adminConfig['anonymousMember']); ?>
		</div>

		<div class="tab-pane" id="app-settings">
			<div style="height: 3em;"></div>
			<?php echo settings_textbox('MySQLDateFormat', $Translation['MySQL date'], $adminConfig['MySQLDateFormat'], $Translation['MySQL reference']); ?>
			<?php echo settings_textbox('PHPDateFormat', $Translation['PHP short date'], $adminConfig['PHPDateFormat'], $Translation['PHP manual']); ?>
			<?php echo settings_textbox('PHPDateTimeFormat', $Translation['PHP long date'], $adminConfig['PHPDateTimeFormat'], $Translation['PHP manual']); ?>
			<?php echo settings_textbox('googleAPIKey', $Translation['google API key'], $adminConfig['googleAPIKey'],
				'<a href="https://developers.google.com/maps/documentation/javascript/get-api-key" target="_blank" rel="noopener">' . $Translation['google API key instructions'] . '</a>' .
				'<div class="text-danger">' . $Translation['restrict API key'] . '</div>'
			); ?>
			<?php echo settings_textbox('baseUploadPath', $Translation['base upload path'], $adminConfig['baseUploadPath'],
				$Translation['base upload path instructions'] .
				'<div id="baseUploadPath-change-warning" class="text-danger hidden text-bold">' . $Translation['base upload path change warning'] . '</div>'
			); ?>
			<hr>
			<?php echo settings_textbox('dbBackupCommand', $Translation['db backup command'], thisOr($adminConfig['dbBackupCommand'], DB_BACKUP_COMMAND), $Translation['db backup command hint']); ?>
			<?php echo settings_textbox('dbRestoreCommand', $Translation['db restore command'], thisOr($adminConfig['dbRestoreCommand'], DB_RESTORE_COMMAND), $Translation['db restore command hint']); ?>
		</div>
	</div>
</form>

<div style="height: 3em;"></div>

<style>
	.form-group { margin-bottom: 1.5em; }
	.nav-tabs li > a { display: block !important; }
</style>

<script>
	var _tabsContent;

	$j(function() {
		// a password that the browser filled in by itself is not sent
		setTimeout(function() { $j('#adminPassword').val(''); }, 500);

		// the SMTP fields are editable only while SMTP is the chosen method
		var smtpFields = $j('#smtp_server, #smtp_port, #smtp_user, #smtp_pass, input[name="smtp_encryption"]');
		var observeMailFunction = function() {
			var smtp = $j('#mail_functionsmtp').prop('checked');
			smtpFields.prop('readonly', !smtp).toggleClass('text-muted bg-muted', !smtp);
			smtpFields.parents('.form-group').toggleClass('text-muted', !smtp);
		};
		$j('#mail_functionsmtp, #mail_functionmail').on('click', observeMailFunction);
		observeMailFunction();

		$j('#baseUploadPath').on('change keyup', function() {
			$j('#baseUploadPath-change-warning').removeClass('hidden');
		});

		_tabsContent = {};

		var labelText = function(label) {
			return $j.trim($j(label).text()).replace(/\s+/, ' ').toLowerCase();
		};
		var removeHighlights = function() {
			$j('.tab-pane label').removeClass('bg-warning text-danger');
		};

		// shows the first tab, in page order, whose labels hold the text, and highlights them there;
		// when the shown tab matches and shows highlights already, moves on to the next matching tab
		var findSetting = function(searchStr) {
			if(_tabsContent['app-settings'] === undefined) {
				$j('.tab-pane label').each(function() {
					var paneId = $j(this).closest('.tab-pane').attr('id');
					if(_tabsContent[paneId] === undefined) _tabsContent[paneId] = [];
					_tabsContent[paneId].push(labelText(this));
				});
			}

			var search = $j.trim(String(searchStr)).toLowerCase();
			if(search.length < 2) {
				removeHighlights();
				return;
			}

			var hasMatches = function(paneId) {
				return $j.grep(_tabsContent[paneId] || [], function(text) { return text.indexOf(search) > -1; }).length > 0;
			};

			var activeId = ($j('.nav-tabs li.active > a').attr('href') || '').replace('#', '');
			var findNext = activeId !== '' && hasMatches(activeId) && $j('#' + activeId + ' label.bg-warning').length > 0;

			for(var paneId in _tabsContent) {
				if(!_tabsContent.hasOwnProperty(paneId)) continue;
				if(findNext && paneId == activeId) continue;
				if(!hasMatches(paneId)) continue;

				removeHighlights();
				$j('.nav-tabs a[href="#' + paneId + '"]').tab('show');
				$j('#' + paneId + ' label').each(function(i) {
					if((_tabsContent[paneId][i] || '').indexOf(search) > -1) $j(this).addClass('bg-warning text-danger');
				});
				return;
			}

			if(!findNext) removeHighlights();
		};

		// a key that leaves the text as it was (End, an arrow) searches nothing again
		var searched = null;
		$j('#search-settings').on('keyup', function() {
			var text = $j(this).val();
			if(text === searched) return;
			searched = text;
			findSetting(text);
		});
		$j('#find-setting').on('click', function() {
			findSetting($j('#search-settings').val());
		});

		// pageSettings.php?search-settings=<word> opens the page at that setting
		var searchQuery = window.location.search.match(/search-settings=(\w*)/);
		if(searchQuery) $j('#search-settings').val(searchQuery[1]).trigger('keyup');
	});
</script>

<?php include(__DIR__ . '/incFooter.php');
