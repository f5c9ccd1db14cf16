<?php
	include_once(__DIR__ . '/lib.php');

	if(MULTI_TENANTS) redirect(SaaS::signupUrl(), true);

	$adminConfig = config('adminConfig');
	$app_name = APP_TITLE;

	// no one signs up while the application is in maintenance: the page shows the maintenance
	// message only, and a post (with the token of any open page) creates no member
	if(maintenance_mode() && !getLoggedAdmin()) {
		@http_response_code(503);
		include_once(__DIR__ . '/header.php');
		exit;
	}

	// groups open to sign-up
	$cg = sqlValue("select count(1) from membership_groups where " . signup_groups_condition());
	if(!$cg) {
		echo error_message($Translation['sign up disabled']);
		exit;
	}

	// a refused sign-up: the name of its text (or the text itself, $refusalText), and what the visitor typed
	$refusal = $refusalText = null;
	$typed = ['newUsername' => '', 'email' => '', 'groupID' => 0, 'custom' => [1 => '', 2 => '', 3 => '', 4 => '']];

	if(Request::val('signUp')) {
		// the post must come from the sign-up form of this session
		if(!csrf_token(true)) {
			@http_response_code(403);
			echo error_message($Translation['csrf token expired or invalid']);
			exit;
		}

		// one sign-up at a time: the checks of the name and the address and the new member's row
		// are one step, so that two visitors at once cannot both take one name or one address
		$signupLock = "CONCAT('membership sign-up ', MD5(DATABASE()))";
		sqlValue("SELECT GET_LOCK({$signupLock}, 20)");

		// received data
		$newUsername = Request::val('newUsername');
		$usernameRefusal = (is_string($newUsername) ? username_refusal($newUsername) : 'username rules');
		$memberID = ($usernameRefusal === '' ? is_allowed_username($newUsername) : false);
		$typedEmail = Request::val('email');
		$email = isEmail(is_string($typedEmail) ? trim($typedEmail) : null);
		$password = Authentication::postedPassword(Request::val('password'));
		$confirmPassword = Authentication::postedPassword(Request::val('confirmPassword'));
		$groupID = intval(Request::val('groupID'));
		$custom = [];
		for($i = 1; $i <= 4; $i++) {
			$value = Request::val("custom{$i}");
			$custom[$i] = (is_string($value) ? $value : '');
		}
		$typed = [
			'newUsername' => (is_string($newUsername) ? $newUsername : ''),
			'email' => (is_string($typedEmail) ? $typedEmail : ''),
			'groupID' => $groupID,
			'custom' => $custom,
		];

		// a character that the application's character set lacks comes as a numeric reference
		// (&#128512;): refused by the field's name, as the record page refuses it, not stored so
		Request::useCaptions(member_value_captions());
		$lackedErrors = Request::inputErrors(['custom1' => $custom[1], 'custom2' => $custom[2], 'custom3' => $custom[3], 'custom4' => $custom[4]]);
		// a value longer than its column holds is refused by its caption, never cut short
		$lengthErrors = member_value_errors(['email' => (is_string($typedEmail) ? trim($typedEmail) : ''), 'custom1' => $custom[1],
			'custom2' => $custom[2], 'custom3' => $custom[3], 'custom4' => $custom[4]]);

		// validate, in this order; a refusal shows the form again, with what was typed
		if($lackedErrors)
			$refusalText = Charset::html(reset($lackedErrors));
		elseif($lengthErrors)
			$refusalText = Charset::html(reset($lengthErrors));
		elseif(!$memberID)
			$refusal = ($usernameRefusal !== '' ? $usernameRefusal : 'username rules');
		elseif(($passwordRefusal = Authentication::newPasswordRefusal($password)) !== null)
			$refusal = $passwordRefusal;
		elseif($password !== $confirmPassword)
			$refusal = 'password no match';
		elseif(!$email)
			$refusal = 'email invalid';
		elseif(email_in_use($email))
			$refusal = 'email in use';
		elseif(!sqlValue("select count(1) from membership_groups where groupID='{$groupID}' and " . signup_groups_condition()))
			$refusal = 'group invalid';
		if($refusalText !== null) $refusal = 'lacked character';
		if($refusal !== null) sqlValue("SELECT RELEASE_LOCK({$signupLock})");
	}

	if(Request::val('signUp') && $refusal === null) {
		$needsApproval = (sqlValue("select needsApproval from membership_groups where groupID='{$groupID}'") == 1);

		// the new member
		$safe = [
			'memberID' => makeSafe($memberID),
			'passMD5' => makeSafe(password_hash($password, PASSWORD_DEFAULT)),
			'email' => makeSafe($email),
		];
		for($i = 1; $i <= 4; $i++) $safe["custom{$i}"] = makeSafe($custom[$i]);
		$isApproved = ($needsApproval ? '0' : '1');
		$signupDate = date('Y-m-d');

		$eo = ['silentErrors' => true];
		$added = sql("INSERT INTO `membership_users` set memberID='{$safe['memberID']}', passMD5='{$safe['passMD5']}', email='{$safe['email']}', signupDate='{$signupDate}', groupID='{$groupID}', isBanned='0', isApproved='{$isApproved}', custom1='{$safe['custom1']}', custom2='{$safe['custom2']}', custom3='{$safe['custom3']}', custom4='{$safe['custom4']}', comments='member signed up through the registration form.'", $eo);
		sqlValue("SELECT RELEASE_LOCK({$signupLock})");
		// the name was taken meanwhile (by the administrator, say): the sign-up's own refusal, never the database's
		if(!$added) $refusal = (email_in_use($email) && username_refusal($memberID) !== 'username taken' ? 'email in use' : 'username taken');
	}

	if(Request::val('signUp') && $refusal === null) {

		// the administrator's mail: every value of the visitor is text
		$customLines = '';
		for($i = 1; $i <= 4; $i++)
			if(!empty($adminConfig["custom{$i}"]))
				$customLines .= HtmlTemplate::render("<%%CAPTION%%>: <%%VALUE%%>\n", ['CAPTION' => $adminConfig["custom{$i}"], 'VALUE' => $custom[$i]]);
		$message = nl2br(HtmlTemplate::render(<<<'HTML'
A new member has signed up for <%%APP%%>.

Member name: <%%NAME%%>
Member group: <%%GROUP%%>
Member email: <%%EMAIL%%>
IP address: <%%IP%%>
Custom fields:
<%%CUSTOM%%>
HTML, [
			'APP' => $app_name,
			'NAME' => $memberID,
			'GROUP' => sqlValue("select name from membership_groups where groupID='{$groupID}'"),
			'EMAIL' => $email,
			'IP' => $_SERVER['REMOTE_ADDR'] ?? '',
			'CUSTOM' => SafeHtml::from($customLines),
		]));

		$notify = intval($adminConfig['notifyAdminNewMembers'] ?? 0);
		$subject = '';
		if($notify == 2 && !$needsApproval)
			$subject = "[{$app_name}] New member signup";
		elseif($notify >= 1 && $needsApproval)
			$subject = "[{$app_name}] New member awaiting approval";

		if($subject !== '')
			sendmail([
				'to' => $adminConfig['senderEmail'] ?? '',
				'name' => $adminConfig['senderName'] ?? '',
				'subject' => $subject,
				'message' => $message,
			]);

		// hook: member_activity
		if(function_exists('member_activity')) {
			$args = [];
			member_activity(getMemberInfo($memberID), ($needsApproval ? 'pending' : 'automatic'), $args);
		}

		redirect('membership_thankyou.php' . ($needsApproval ? '' : '?redir=1'));
	}

	// the sign-up form
	$groupsDropDown = htmlSQLSelect(
		'groupID',
		"select groupID, concat(name, if(needsApproval=1, ' *', ' ')) from membership_groups where " . signup_groups_condition() . " order by name",
		($cg == 1 ? sqlValue("select groupID from membership_groups where " . signup_groups_condition() . " order by name limit 1") : $typed['groupID'])
	);
	$groupsDropDown = preg_replace('/<option.*?value="".*?><\/option>/i', '', $groupsDropDown);
	$groupsDropDown = str_replace('<select ', '<select class="form-control" ', $groupsDropDown);

	$customFields = '';
	if(empty($adminConfig['hide_custom_user_fields_during_signup']))
		for($cf = 1; $cf <= 4; $cf++) {
			if(empty($adminConfig["custom{$cf}"])) continue;
			$customFields .= HtmlTemplate::render(<<<'HTML'
							<div class="row form-group">
								<div class="col-sm-3"><label class="control-label" for="custom<%%I%%>"><%%CAPTION%%></label></div>
								<div class="col-sm-9"><input class="form-control" type="text" placeholder="<%%CAPTION%%>" id="custom<%%I%%>" name="custom<%%I%%>" value="<%%VALUE%%>"></div>
							</div>

HTML, ['I' => $cf, 'CAPTION' => $adminConfig["custom{$cf}"], 'VALUE' => $typed['custom'][$cf]]);
		}

	// messages for the page's script, shown as markup in a window: the texts escaped
	$scriptMessage = function($key) use ($Translation) {
		return SafeHtml::json(HtmlTemplate::render('<%%TEXT%%>', ['TEXT' => $Translation[$key]]));
	};

	include_once(__DIR__ . '/header.php');

	echo HtmlTemplate::page(<<<'HTML'

<%%REFUSAL%%>
<div class="row">
	<div class="hidden-xs col-sm-4 col-md-6 col-lg-8" id="signup_splash">
		<!-- customized splash content here -->
	</div>

	<div class="col-sm-8 col-md-6 col-lg-4">
		<div class="panel panel-success">

			<div class="panel-heading">
				<h1 class="panel-title"><strong><%%TRANSLATION(sign up here)%%></strong></h1>
			</div>

			<div class="panel-body">
				<form method="post" action="membership_signup.php">
					<%%CSRF%%>
					<div class="form-group">
						<label for="username" class="control-label"><%%TRANSLATION(username)%%></label>
						<input class="form-control input-lg" type="text" required placeholder="<%%TRANSLATION(username)%%>" id="username" name="newUsername" value="<%%USERNAME%%>">
						<span id="usernameAvailable" class="help-block hidden pull-left"><i class="glyphicon glyphicon-ok"></i> <%%AVAILABLE%%></span>
						<span id="usernameNotAvailable" class="help-block hidden pull-left"><i class="glyphicon glyphicon-remove"></i> <span class="reason"></span></span>
						<div class="clearfix"></div>
					</div>

					<div class="row">
						<div class="col-sm-6">
							<div class="form-group">
								<label for="password" class="control-label"><%%TRANSLATION(password)%%></label>
								<input class="form-control" type="password" required autocomplete="new-password" placeholder="<%%TRANSLATION(password)%%>" id="password" name="password">
							</div>
						</div>
						<div class="col-sm-6">
							<div class="form-group">
								<label for="confirmPassword" class="control-label"><%%TRANSLATION(confirm password)%%></label>
								<input class="form-control" type="password" required autocomplete="new-password" placeholder="<%%TRANSLATION(confirm password)%%>" id="confirmPassword" name="confirmPassword">
							</div>
						</div>
					</div>

					<div class="form-group">
						<label for="email" class="control-label"><%%TRANSLATION(email)%%></label>
						<input class="form-control" type="text" required placeholder="<%%TRANSLATION(email)%%>" id="email" name="email" value="<%%EMAIL%%>">
					</div>

					<div class="form-group">
						<label for="group" class="control-label"><%%TRANSLATION(group)%%></label>
						<%%GROUPS%%>
						<span class="help-block"><%%TRANSLATION(groups *)%%></span>
					</div>

<%%CUSTOM_FIELDS%%>
					<div class="row">
						<div class="col-sm-offset-3 col-sm-6">
							<button class="btn btn-primary btn-lg btn-block" value="signUp" id="submit" type="submit" name="signUp"><%%TRANSLATION(sign up)%%></button>
						</div>
					</div>
				</form>
			</div>

		</div>
	</div>
</div>

<script>
	$j(function() {
		var uaro; // the pending availability request

		$j('#username').focus();
		$j('#usernameAvailable, #usernameNotAvailable').click(function() { $j('#username').focus(); });

		$j('#username').on('keyup blur', checkUser);
		// a name typed before a refusal is checked again at once
		if($j('#username').val().length) checkUser();

		$j('#password').on('keyup blur', function() {
			var group = $j('#password').parents('.form-group');
			var input = $j('#password');
			switch(passwordStrength(input.val(), $j('#username').val())) {
				case 'strong':
					group.removeClass('has-error has-warning').addClass('has-success');
					input.attr('title', <%%STRONG%%>);
					break;
				case 'good':
					group.removeClass('has-success has-error').addClass('has-warning');
					input.attr('title', <%%GOOD%%>);
					break;
				default:
					group.removeClass('has-success has-warning').addClass('has-error');
					input.attr('title', <%%WEAK%%>);
			}
		});

		$j('#confirmPassword').on('keyup blur', function() {
			var group = $j('#confirmPassword').parents('.form-group');
			var confirm = $j('#confirmPassword').val();
			if(confirm != $j('#password').val() || !confirm.length)
				group.removeClass('has-success').addClass('has-error');
			else
				group.removeClass('has-error').addClass('has-success');
		});

		$j('#email').change(function() {
			var group = $j('#email').parents('.form-group');
			if(validateEmail($j('#email').val()))
				group.removeClass('has-error').addClass('has-success');
			else
				group.removeClass('has-success').addClass('has-error');
		});

		$j('#submit').click(function() { return jsValidateSignup(); });

		function checkUser() {
			if(uaro !== undefined) uaro.abort();
			reset_username_status();

			uaro = $j.ajax({
				url: 'checkMemberID.php',
				type: 'GET',
				data: { memberID: $j('#username').val() },
				success: function(resp) {
					reset_username_status(String(resp).indexOf('username-available') > -1 ? 'success' : 'error');
				}
			});
		}

		// why the typed name cannot be taken: it is not a name a member may have, or a member has it
		function usernameRefusal() {
			var name = $j.trim(String($j('#username').val())).toLowerCase();
			var rules = new RegExp(<%%USERNAME_PATTERN%%>), runs = new RegExp(<%%USERNAME_RUNS%%>);
			return (rules.test(name) && !runs.test(name)) ? <%%USERNAME_TAKEN%%> : <%%USERNAME_RULES%%>;
		}

		function reset_username_status(status) {
			$j('#usernameAvailable, #usernameNotAvailable').addClass('hidden')
				.parents('.form-group').removeClass('has-error has-success');

			if(status == 'success') {
				$j('#usernameAvailable').removeClass('hidden').parents('.form-group').addClass('has-success');
			} else if(status == 'error') {
				$j('#usernameNotAvailable .reason').html(usernameRefusal());
				$j('#usernameNotAvailable').removeClass('hidden').parents('.form-group').addClass('has-error');
			}
		}

		function showError(message, field) {
			modal_window({
				message: '<div class="alert alert-danger">' + message + '</div>',
				title: <%%ERROR_TITLE%%>,
				close: function() { $j('#' + field).focus(); }
			});
		}

		function jsValidateSignup() {
			if(!$j('#username').parents('.form-group').hasClass('has-success')) {
				showError(usernameRefusal(), 'username');
				return false;
			}
			if($j('#password').val() != $j('#confirmPassword').val()) {
				showError(<%%PASSWORD_NO_MATCH%%>, 'confirmPassword');
				return false;
			}
			if(!validateEmail($j('#email').val())) {
				showError(<%%EMAIL_INVALID%%>, 'email');
				return false;
			}
			return true;
		}
	});
</script>

<script>
	// a splash without content of its own gives its room to the form, which then stands in the middle
	$j(function() {
		var splash = $j('#signup_splash');
		if(!splash.length || splash.children().length || $j.trim(splash.text()) !== '') return;
		splash.addClass('hidden').next().addClass('col-sm-offset-2 col-md-offset-3 col-lg-offset-4');
	});
</script>

<style>
	#usernameAvailable, #usernameNotAvailable { cursor: pointer; }
</style>

HTML, [
		'REFUSAL' => ($refusal === null ? SafeHtml::none() : SafeHtml::from(error_message($refusalText ?? $Translation[$refusal], false, false))),
		'CSRF' => SafeHtml::from(csrf_token()),
		'USERNAME' => $typed['newUsername'],
		'EMAIL' => $typed['email'],
		'AVAILABLE' => SafeHtml::from(str_ireplace(["'", '"', '<memberid>'], '', $Translation['user available'])),
		'GROUPS' => SafeHtml::from($groupsDropDown),
		'CUSTOM_FIELDS' => SafeHtml::from($customFields),
		'STRONG' => SafeHtml::json($Translation['Password strength: strong']),
		'GOOD' => SafeHtml::json($Translation['Password strength: good']),
		'WEAK' => SafeHtml::json($Translation['Password strength: weak']),
		'ERROR_TITLE' => $scriptMessage('error:'),
		'USERNAME_RULES' => $scriptMessage('username rules'),
		'USERNAME_TAKEN' => $scriptMessage('username taken'),
		'USERNAME_PATTERN' => SafeHtml::json(username_patterns()['name']),
		'USERNAME_RUNS' => SafeHtml::json(username_patterns()['runs']),
		'PASSWORD_NO_MATCH' => $scriptMessage('password no match'),
		'EMAIL_INVALID' => $scriptMessage('email invalid'),
	]);

	include_once(__DIR__ . '/footer.php');
