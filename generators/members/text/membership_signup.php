<?php
	include_once(__DIR__ . '/lib.php');

	if(MULTI_TENANTS) redirect(SaaS::signupUrl(), true);

	$adminConfig = config('adminConfig');
	$app_name = APP_TITLE;

	// groups open to sign-up
	$cg = sqlValue("select count(1) from membership_groups where allowSignup=1");
	if(!$cg) {
		echo error_message($Translation['sign up disabled']);
		exit;
	}

	if(Request::val('signUp')) {
		// the post must come from the sign-up form of this session
		if(!csrf_token(true)) {
			@http_response_code(403);
			echo error_message($Translation['csrf token expired or invalid']);
			exit;
		}

		// received data
		$newUsername = Request::val('newUsername');
		$memberID = (is_string($newUsername) ? is_allowed_username($newUsername) : false);
		$email = isEmail(Request::val('email'));
		$password = Request::val('password');
		$confirmPassword = Request::val('confirmPassword');
		$groupID = intval(Request::val('groupID'));
		$custom = [];
		for($i = 1; $i <= 4; $i++) {
			$value = Request::val("custom{$i}");
			$custom[$i] = (is_string($value) ? $value : '');
		}

		// validate, in this order
		if(!$memberID) {
			echo error_message($Translation['username invalid']);
			exit;
		}
		if(!is_string($password) || strlen($password) < 4 || trim($password) !== $password) {
			echo error_message($Translation['password invalid']);
			exit;
		}
		if($password !== $confirmPassword) {
			echo error_message($Translation['password no match']);
			exit;
		}
		if(!$email) {
			echo error_message($Translation['email invalid']);
			exit;
		}
		if(!sqlValue("select count(1) from membership_groups where groupID='{$groupID}' and allowSignup=1")) {
			echo error_message($Translation['group invalid']);
			exit;
		}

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

		$eo = [];
		sql("INSERT INTO `membership_users` set memberID='{$safe['memberID']}', passMD5='{$safe['passMD5']}', email='{$safe['email']}', signupDate='{$signupDate}', groupID='{$groupID}', isBanned='0', isApproved='{$isApproved}', custom1='{$safe['custom1']}', custom2='{$safe['custom2']}', custom3='{$safe['custom3']}', custom4='{$safe['custom4']}', comments='member signed up through the registration form.'", $eo);

		// the administrator's mail: every value of the visitor is escaped for HTML
		$h = function($text) { return htmlspecialchars((string) $text, ENT_QUOTES, datalist_db_encoding); };
		$groupName = sqlValue("select name from membership_groups where groupID='{$groupID}'");
		$message = "A new member has signed up for " . $h($app_name) . ".\n\n"
			. "Member name: " . $h($memberID) . "\n"
			. "Member group: " . $h($groupName) . "\n"
			. "Member email: " . $h($email) . "\n"
			. "IP address: " . $h($_SERVER['REMOTE_ADDR'] ?? '') . "\n"
			. "Custom fields:\n";
		for($i = 1; $i <= 4; $i++)
			if(!empty($adminConfig["custom{$i}"]))
				$message .= $h($adminConfig["custom{$i}"]) . ": " . $h($custom[$i]) . "\n";
		$message = nl2br($message);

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
		"select groupID, concat(name, if(needsApproval=1, ' *', ' ')) from membership_groups where allowSignup=1 order by name",
		($cg == 1 ? sqlValue("select groupID from membership_groups where allowSignup=1 order by name limit 1") : 0)
	);
	$groupsDropDown = preg_replace('/<option.*?value="".*?><\/option>/i', '', $groupsDropDown);
	$groupsDropDown = str_replace('<select ', '<select class="form-control" ', $groupsDropDown);

	$availabilityText = function($text) {
		return str_ireplace(["'", '"', '<memberid>'], '', $text);
	};

	include_once(__DIR__ . '/header.php');
?>

<div class="row">
	<div class="hidden-xs col-sm-4 col-md-6 col-lg-8" id="signup_splash">
		<!-- customized splash content here -->
	</div>

	<div class="col-sm-8 col-md-6 col-lg-4">
		<div class="panel panel-success">

			<div class="panel-heading">
				<h1 class="panel-title"><strong><?php echo $Translation['sign up here']; ?></strong></h1>
			</div>

			<div class="panel-body">
				<form method="post" action="membership_signup.php">
					<?php echo csrf_token(); ?>
					<div class="form-group">
						<label for="username" class="control-label"><?php echo $Translation['username']; ?></label>
						<input class="form-control input-lg" type="text" required placeholder="<?php echo html_attr($Translation['username']); ?>" id="username" name="newUsername">
						<span id="usernameAvailable" class="help-block hidden pull-left"><i class="glyphicon glyphicon-ok"></i> <?php echo $availabilityText($Translation['user available']); ?></span>
						<span id="usernameNotAvailable" class="help-block hidden pull-left"><i class="glyphicon glyphicon-remove"></i> <?php echo $availabilityText($Translation['username invalid']); ?></span>
						<div class="clearfix"></div>
					</div>

					<div class="row">
						<div class="col-sm-6">
							<div class="form-group">
								<label for="password" class="control-label"><?php echo $Translation['password']; ?></label>
								<input class="form-control" type="password" required autocomplete="new-password" placeholder="<?php echo html_attr($Translation['password']); ?>" id="password" name="password">
							</div>
						</div>
						<div class="col-sm-6">
							<div class="form-group">
								<label for="confirmPassword" class="control-label"><?php echo $Translation['confirm password']; ?></label>
								<input class="form-control" type="password" required autocomplete="new-password" placeholder="<?php echo html_attr($Translation['confirm password']); ?>" id="confirmPassword" name="confirmPassword">
							</div>
						</div>
					</div>

					<div class="form-group">
						<label for="email" class="control-label"><?php echo $Translation['email']; ?></label>
						<input class="form-control" type="text" required placeholder="<?php echo html_attr($Translation['email']); ?>" id="email" name="email">
					</div>

					<div class="form-group">
						<label for="group" class="control-label"><?php echo $Translation['group']; ?></label>
						<?php echo $groupsDropDown; ?>
						<span class="help-block"><?php echo $Translation['groups *']; ?></span>
					</div>

					<?php if(empty($adminConfig['hide_custom_user_fields_during_signup'])) { ?>
						<?php for($cf = 1; $cf <= 4; $cf++) { ?>
							<?php if(empty($adminConfig["custom{$cf}"])) continue; ?>
							<div class="row form-group">
								<div class="col-sm-3"><label class="control-label" for="custom<?php echo $cf; ?>"><?php echo htmlspecialchars($adminConfig["custom{$cf}"]); ?></label></div>
								<div class="col-sm-9"><input class="form-control" type="text" placeholder="<?php echo html_attr($adminConfig["custom{$cf}"]); ?>" id="custom<?php echo $cf; ?>" name="custom<?php echo $cf; ?>"></div>
							</div>
						<?php } ?>
					<?php } ?>

					<div class="row">
						<div class="col-sm-offset-3 col-sm-6">
							<button class="btn btn-primary btn-lg btn-block" value="signUp" id="submit" type="submit" name="signUp"><?php echo $Translation['sign up']; ?></button>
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

		$j('#password').on('keyup blur', function() {
			var group = $j('#password').parents('.form-group');
			var input = $j('#password');
			switch(passwordStrength(input.val(), $j('#username').val())) {
				case 'strong':
					group.removeClass('has-error has-warning').addClass('has-success');
					input.attr('title', <?php echo json_encode($Translation['Password strength: strong'], JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?>);
					break;
				case 'good':
					group.removeClass('has-success has-error').addClass('has-warning');
					input.attr('title', <?php echo json_encode($Translation['Password strength: good'], JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?>);
					break;
				default:
					group.removeClass('has-success has-warning').addClass('has-error');
					input.attr('title', <?php echo json_encode($Translation['Password strength: weak'], JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?>);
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

		function reset_username_status(status) {
			$j('#usernameAvailable, #usernameNotAvailable').addClass('hidden')
				.parents('.form-group').removeClass('has-error has-success');

			if(status == 'success') {
				$j('#usernameAvailable').removeClass('hidden').parents('.form-group').addClass('has-success');
			} else if(status == 'error') {
				$j('#usernameNotAvailable').removeClass('hidden').parents('.form-group').addClass('has-error');
			}
		}

		function showError(message, field) {
			modal_window({
				message: '<div class="alert alert-danger">' + message + '</div>',
				title: <?php echo json_encode(html_attr($Translation['error:']), JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?>,
				close: function() { $j('#' + field).focus(); }
			});
		}

		function jsValidateSignup() {
			if(!$j('#username').parents('.form-group').hasClass('has-success')) {
				showError(<?php echo json_encode(html_attr($Translation['username invalid']), JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?>, 'username');
				return false;
			}
			if($j('#password').val() != $j('#confirmPassword').val()) {
				showError(<?php echo json_encode(html_attr($Translation['password no match']), JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?>, 'confirmPassword');
				return false;
			}
			if(!validateEmail($j('#email').val())) {
				showError(<?php echo json_encode(html_attr($Translation['email invalid']), JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?>, 'email');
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

<?php include_once(__DIR__ . '/footer.php');
