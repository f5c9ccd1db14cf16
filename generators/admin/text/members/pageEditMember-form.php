<?php
	$memberUrl = urlencode((string) $memberID);
	$safe_anonGroup = makeSafe($anonGroup, false);
	$textWithoutName = function($text) {
		return SafeHtml::from(str_ireplace(["'", '"', '<memberid>'], '', $text));
	};

	$title = SafeHtml::from($Translation['add new member'] . HtmlTemplate::render('<%%ADDEND%%>', ['ADDEND' => $addend]));
	if($memberID)
		$title = SafeHtml::from(str_replace('<MEMBERID>', HtmlTemplate::render('<span class="text-primary"><%%MEMBER%%></span>', ['MEMBER' => $memberID]), $Translation['edit member']));

	// the member's own pages, for a member that is there already
	$memberLinks = SafeHtml::none();
	$formButtons = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
<a href="pageViewMembers.php" class="btn btn-warning btn-lg"><i class="glyphicon glyphicon-remove"></i> <%%TRANSLATION(cancel)%%></a>
HTML
	));
	if($memberID) {
		$memberLinks = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
<a href="pageViewRecords.php?memberID=<%%MEMBER_URL%%>" class="btn btn-default btn-lg">
						<i class="glyphicon glyphicon-th"></i>
						<span class="hidden-xs hidden-sm"><%%TRANSLATION(View member records)%%></span>
					</a>
					<a href="pageMail.php?memberID=<%%MEMBER_URL%%>" class="btn btn-default btn-lg">
						<i class="glyphicon glyphicon-envelope"></i>
						<span class="hidden-xs hidden-sm"><%%TRANSLATION(send message to member)%%></span>
					</a>
HTML
		, ['MEMBER_URL' => $memberUrl]));
		$formButtons = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
<a href="pageEditMember.php?memberID=<%%MEMBER_URL%%>" class="btn btn-warning btn-lg"><i class="glyphicon glyphicon-remove"></i> <%%TRANSLATION(cancel)%%></a>
				<a href="pageViewMembers.php" class="btn btn-default btn-lg"><i class="glyphicon glyphicon-arrow-left"></i> <%%TRANSLATION(back to members)%%></a>
HTML
		, ['MEMBER_URL' => $memberUrl]));
	}

	// name, password, e-mail, group and status: the super admin's come from the admin settings
	$accountFields = SafeHtml::none();
	if(!$superadmin) {
		// the member's status, a check box each: approved (a new member too), banned
		$statusBoxes = [];
		foreach(['isApproved' => ['approved', $isApproved || !$memberID], 'isBanned' => ['banned', $isBanned]] as $name => [$words, $checked])
			$statusBoxes[] = HtmlTemplate::page(<<<HTML
		<div class="form-group">
			<div class="label-classes"></div>
			<div class="input-classes">
				<div class="checkbox">
					<label><input type="checkbox" name="<%%NAME%%>" value="1" <%%CHECKED%%>> <%%TRANSLATION({$words})%%></label>
				</div>
			</div>
		</div>
HTML
			, ['NAME' => $name, 'CHECKED' => $checked ? 'checked' : '']);

		$accountFields = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
<div class="form-group">
			<label for="memberID" class="control-label label-classes"><%%TRANSLATION(member username)%%></label>
			<div class="input-classes">
				<input type="text" class="form-control" name="memberID" id="memberID" value="<%%MEMBER%%>" autofocus>
				<div class="input-group hidden" id="memberID-input-group">
					<span class="input-group-btn">
						<button type="button" class="btn btn-default"><i class="glyphicon glyphicon-pencil"></i></button>
					</span>
				</div>
				<span class="help-block hidden" id="username-available"><i class="glyphicon glyphicon-ok"></i> <%%USER_AVAILABLE%%></span>
				<span class="help-block hidden" id="username-not-available"><i class="glyphicon glyphicon-remove"></i> <span class="reason"><%%USERNAME_RULES%%></span></span>
			</div>
		</div>

		<div class="row password-hider vspacer-lg hidden">
			<div class="label-classes"></div>
			<div class="input-classes">
				<button type="button" class="btn btn-default"><i class="glyphicon glyphicon-pencil"></i> <%%TRANSLATION(Update password)%%></button>
			</div>
		</div>

		<div class="form-group">
			<label for="password" class="control-label label-classes"><%%TRANSLATION(password)%%></label>
			<div class="input-classes">
				<input type="password" class="form-control" name="password" id="password" autocomplete="new-password" value="">
				<%%CHANGE_PASSWORD%%>
			</div>
		</div>

		<div class="form-group">
			<label for="confirmPassword" class="control-label label-classes"><%%TRANSLATION(confirm password)%%></label>
			<div class="input-classes">
				<input type="password" class="form-control" name="confirmPassword" id="confirmPassword" autocomplete="new-password" value="">
			</div>
		</div>

		<div class="form-group">
			<label for="email" class="control-label label-classes"><%%TRANSLATION(email)%%></label>
			<div class="input-classes">
				<input type="email" class="form-control" name="email" id="email" value="<%%EMAIL%%>" required>
			</div>
		</div>

		<div class="form-group">
			<label for="groupID" class="control-label label-classes"><%%TRANSLATION(group)%%></label>
			<div class="input-classes">
				<%%GROUP_SELECT%%>
				<%%PERMISSIONS_NOTE%%>
			</div>
		</div>

<%%STATUS_BOXES%%>
HTML
		, [
			'MEMBER' => $memberID,
			'USER_AVAILABLE' => $textWithoutName($Translation['user available']),
			'USERNAME_RULES' => SafeHtml::from($Translation['username rules']),
			'CHANGE_PASSWORD' => $memberID ? SafeHtml::from(HtmlTemplate::page('<span class="help-block"><%%TRANSLATION(change password)%%></span>')) : SafeHtml::none(),
			'EMAIL' => $email,
			'GROUP_SELECT' => SafeHtml::from(bootstrapSQLSelect('groupID', "select groupID, name from membership_groups where name!='{$safe_anonGroup}' order by name", $groupID)),
			'PERMISSIONS_NOTE' => SafeHtml::from($userPermissionsNote),
			'STATUS_BOXES' => SafeHtml::from(implode("\n\n", $statusBoxes)),
		]));
	}

	// the custom fields the admin settings name
	$customFields = '';
	for($i = 1; $i <= 4; $i++) {
		if(empty($adminConfig["custom{$i}"])) continue;
		$customFields .= HtmlTemplate::render(<<<'HTML'
<div class="form-group">
			<label for="custom<%%I%%>" class="control-label label-classes"><%%CAPTION%%></label>
			<div class="input-classes">
				<input type="text" class="form-control" name="custom<%%I%%>" id="custom<%%I%%>" value="<%%VALUE%%>">
			</div>
		</div>

HTML
		, ['I' => $i, 'CAPTION' => $adminConfig["custom{$i}"], 'VALUE' => isset($customs[$i]) ? $customs[$i] : '']);
	}

	echo HtmlTemplate::page(<<<'HTML'
<div class="page-header">
	<h1>
		<%%TITLE%%>

		<div class="pull-right flip">
			<div class="btn-group">
				<a href="pageViewMembers.php" class="btn btn-default btn-lg">
					<i class="glyphicon glyphicon-arrow-left"></i>
					<span class="hidden-xs hidden-sm"><%%TRANSLATION(back to members)%%></span>
				</a>
				<%%MEMBER_LINKS%%>
			</div>
		</div>
		<div class="clearfix"></div>
	</h1>
</div>

<div style="height: 3em;"></div>

<%%SUPER_ADMIN_NOTE%%>

<form method="post" action="pageEditMember.php" class="form-horizontal">
	<%%CSRF_TOKEN%%>
	<input type="hidden" name="oldMemberID" value="<%%MEMBER%%>">
	<input type="hidden" name="drawnValues" value="<%%DRAWN_VALUES%%>">

	<%%ACCOUNT_FIELDS%%>

	<%%CUSTOM_FIELDS%%>

	<div class="form-group">
		<label for="comments" class="control-label label-classes"><%%TRANSLATION(comments)%%></label>
		<div class="input-classes">
			<textarea class="form-control" name="comments" id="comments" rows="10"><%%COMMENTS%%></textarea>
		</div>
	</div>

	<div class="form-group">
		<div class="label-classes"></div>
		<div class="input-classes">
			<button type="button" id="saveChanges" class="btn btn-primary btn-lg"><i class="glyphicon glyphicon-ok"></i> <%%TRANSLATION(save changes)%%></button>
			<%%FORM_BUTTONS%%>
		</div>
	</div>
</form>

<style>
	#username-available, #username-not-available { cursor: pointer; }
</style>

<script>
	$j(function() {
		var texts = {
			passwordMismatch: <%%PASSWORD_MISMATCH%%>,
			emailInvalid: <%%EMAIL_INVALID%%>,
			groupInvalid: <%%GROUP_INVALID%%>,
			fixErrors: <%%FIX_ERRORS%%>,
			sureContinue: <%%SURE_CONTINUE%%>,
			usernameRules: <%%USERNAME_RULES%%>,
			usernameTaken: <%%USERNAME_TAKEN%%>
		};
		// why a name cannot be taken: it is not a name a member may have, or a member has it
		var usernameRefusal = function(name) {
			name = $j.trim(String(name)).toLowerCase();
			var rules = new RegExp(<%%USERNAME_PATTERN%%>), runs = new RegExp(<%%USERNAME_RUNS%%>);
			return (rules.test(name) && !runs.test(name)) ? texts.usernameTaken : texts.usernameRules;
		};
		var new_member = ($j('input[name=oldMemberID]').val() == '');
		var check_request = null;

		var notify = function(id, message, seconds) {
			$j('#' + id).remove();
			show_notification({ message: message, 'class': 'danger', dismiss_seconds: seconds, id: id });
		};

		var check_user = function() {
			if(check_request) check_request.abort();

			var field = $j('#memberID');
			if(!field.length) return;

			var group = field.parents('.form-group');
			var oldMemberID = $j('input[name=oldMemberID]').val();
			var name = field.val();

			if(oldMemberID != '' && oldMemberID === name) {
				$j('#username-available, #username-not-available').addClass('hidden');
				group.removeClass('has-error has-success');
				return;
			}

			if(name == '') {
				$j('#username-not-available').removeClass('hidden');
				group.addClass('has-error');
				return;
			}

			check_request = $j.ajax({
				url: '../checkMemberID.php',
				type: 'GET',
				dataType: 'text',
				data: { memberID: name, currentUser: oldMemberID },
				beforeSend: function() {
					$j('#username-available, #username-not-available').addClass('hidden');
					group.removeClass('has-error has-success');
				},
				success: function(resp) {
					if(String(resp).indexOf('username-available') > -1) {
						$j('#username-available').removeClass('hidden');
						group.addClass('has-success');
					} else {
						$j('#username-not-available .reason').html(usernameRefusal(name));
						$j('#username-not-available').removeClass('hidden');
						group.addClass('has-error');
					}
				}
			});
		};

		var validate_password = function() {
			var pass = $j('#password');
			if(!pass.length) return true;

			var groups = pass.parents('.form-group').add($j('#confirmPassword').parents('.form-group'));
			groups.removeClass('has-error');
			$j('#password-mismatch-alert').remove();

			var p = pass.val(), c = $j('#confirmPassword').val();
			if((p != '' && p !== c) || (p == '' && new_member)) {
				notify('password-mismatch-alert', texts.passwordMismatch, 10);
				groups.addClass('has-error');
				pass.focus();
				return false;
			}

			return true;
		};

		// clears a field's earlier mark and alert; then, unless `valid` accepts its value, marks its
		// group in error, raises the alert and focuses it
		var check_field = function(field, alertId, message, valid) {
			if(!field.length) return true;

			field.parents('.form-group').removeClass('has-error');
			$j('#' + alertId).remove();
			if(valid(field.val())) return true;

			notify(alertId, message, 20);
			field.focus();
			field.parents('.form-group').addClass('has-error');
			return false;
		};

		var validate_email = function() {
			var re = /^(([^<>()\[\]\\.,;:\s@"]+(\.[^<>()\[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$/;
			return check_field($j('#email'), 'invalid-email-alert', texts.emailInvalid, function(value) { return re.test(value); });
		};

		var validate_group = function() {
			return check_field($j('#groupID'), 'invalid-group-alert', texts.groupInvalid, function(value) { return !!value; });
		};

		var disable_existing_member_edits_initially = function() {
			if(new_member) return;

			$j('#email').focus();

			var inputGroup = $j('#memberID-input-group');
			$j('#memberID').prop('disabled', true).prependTo(inputGroup);
			inputGroup.removeClass('hidden');
			inputGroup.find('.input-group-btn button').click(function() {
				$j('#memberID').prop('disabled', false).focus();
			});

			var passwordGroups = $j('#password').parents('.form-group').add($j('#confirmPassword').parents('.form-group'));
			passwordGroups.addClass('hidden');
			$j('.password-hider').removeClass('hidden');
			$j('.password-hider button').click(function() {
				passwordGroups.removeClass('hidden');
				$j('.password-hider').addClass('hidden');
				$j('#password').focus();
			});
		};

		$j('#username-available, #username-not-available').click(function() {
			$j('#memberID').focus();
		});

		$j('#memberID').on('keyup blur', check_user);

		$j(document).ajaxStart(function() {
			$j('#saveChanges').prop('disabled', true);
		}).ajaxStop(function() {
			$j('#saveChanges').prop('disabled', false);
		});

		$j('#saveChanges').click(function() {
			if($j.active) return;

			$j('#general-error-alert').remove();

			if(!validate_password()) return;
			if(!validate_email()) return;
			if(!validate_group()) return;

			check_user();

			var errors = $j('form .form-group.has-error');
			if(errors.length) {
				if(!$j('.notifcation-placeholder .alert:not(.invisible)').length) {
					notify('general-error-alert', texts.fixErrors, 20);
					errors.first().find('input, select, textarea').first().focus();
				}
				return;
			}

			$j('#memberID').prop('disabled', false);
			var form = $j(this).parents('form');
			$j('<input type="hidden" name="saveChanges" value="1">').appendTo(form);
			form.submit();
		});

		$j('#special-permissions').click(function() {
			if(!confirm(texts.sureContinue)) return;
			window.location = 'pageEditMemberPermissions.php?memberID=' + encodeURIComponent($j('input[name=oldMemberID]').val());
		});

		$j('.label-classes').addClass('col-sm-4 col-md-3 col-lg-2 col-lg-offset-2');
		$j('.input-classes').addClass('col-sm-8 col-md-9 col-lg-6');

		disable_existing_member_edits_initially();
	});
</script>

HTML
	, [
		'TITLE' => $title,
		'MEMBER_LINKS' => $memberLinks,
		'SUPER_ADMIN_NOTE' => $superadmin ? SafeHtml::from(HtmlTemplate::page('<div class="alert alert-warning text-center"><%%TRANSLATION(admin member)%%></div>')) : SafeHtml::none(),
		'CSRF_TOKEN' => SafeHtml::from(csrf_token()),
		'MEMBER' => $memberID,
		'ACCOUNT_FIELDS' => $accountFields,
		'CUSTOM_FIELDS' => SafeHtml::from($customFields),
		'COMMENTS' => $comments,
		// the values the form is drawn with: a save tells from them which ones the administrator changed
		'DRAWN_VALUES' => $memberID ? json_utf8(['email' => (string) $email, 'groupID' => (string) $groupID, 'isApproved' => $isApproved ? '1' : '0', 'isBanned' => $isBanned ? '1' : '0', 'comments' => (string) $comments]
			+ array_map(function($i) use ($customs) { return (string) ($customs[$i] ?? ''); }, ['custom1' => 1, 'custom2' => 2, 'custom3' => 3, 'custom4' => 4]), JSON_INVALID_UTF8_SUBSTITUTE) : '',
		'FORM_BUTTONS' => $formButtons,
		'PASSWORD_MISMATCH' => SafeHtml::json($Translation['password mismatch']),
		'EMAIL_INVALID' => SafeHtml::json($Translation['email invalid']),
		'GROUP_INVALID' => SafeHtml::json($Translation['group invalid']),
		'FIX_ERRORS' => SafeHtml::json($Translation['fix errors before submitting']),
		'SURE_CONTINUE' => SafeHtml::json($Translation['sure continue']),
		'USERNAME_RULES' => SafeHtml::json($Translation['username rules']),
		'USERNAME_TAKEN' => SafeHtml::json($Translation['username taken']),
		'USERNAME_PATTERN' => SafeHtml::json(username_patterns()['name']),
		'USERNAME_RUNS' => SafeHtml::json(username_patterns()['runs']),
	]);

	include(__DIR__ . '/incFooter.php');
