<?php
	include_once(__DIR__ . '/lib.php');

	if(MULTI_TENANTS) redirect(SaaS::passResetUrl(), true);

	include_once(__DIR__ . '/header.php');

	$adminConfig = config('adminConfig');
	$adminUsername = strtolower(trim((string) ($adminConfig['adminUsername'] ?? '')));
	$reset_expiry = 86400; // a reset link works for 24 hours
	$change_tolerance = 900; // and its form may be sent up to 15 minutes later

	/*
		A reset key is a selector, which finds the member's row, and a secret of 256 random bits.
		The row keeps the selector and a digest of the secret only; the secret is compared in
		constant time, and a used key is cleared.
	*/
	function password_reset_new_key() {
		$selector = bin2hex(random_bytes(12));
		$secret = bin2hex(random_bytes(32));
		return ['key' => $selector . $secret, 'stored' => $selector . '$' . hash('sha256', $secret)];
	}

	/* The member row of a pending reset key still valid at $since, or false. */
	function password_reset_member($key, $since) {
		if(!is_string($key) || !preg_match('/^([0-9a-f]{24})([0-9a-f]{64})$/', $key, $m)) return false;
		list(, $selector, $secret) = $m;

		$since = intval($since);
		$eo = [];
		$res = sql("SELECT * FROM `membership_users` WHERE `pass_reset_key` LIKE '{$selector}\$%' AND `pass_reset_expiry`>{$since} LIMIT 1", $eo);
		$row = db_fetch_assoc($res);
		if(!$row) return false;

		$stored = substr((string) $row['pass_reset_key'], strlen($selector) + 1);
		if(!hash_equals($stored, hash('sha256', $secret))) return false;

		return $row;
	}

	/* A centred information notice. */
	function password_reset_notice($html, $iconStyle = '') {
		$style = ($iconStyle === '' ? '' : ' style="' . $iconStyle . '"');
		echo '<div class="row"><div class="col-md-6 col-md-offset-3"><div class="alert alert-info">'
			. '<i class="glyphicon glyphicon-info-sign"' . $style . '></i> ' . $html
			. '</div></div></div>';
	}

	function password_reset_invalid() {
		global $Translation;
		echo '<div class="alert alert-danger">' . $Translation['password reset invalid'] . '</div>';
	}

	// change of the password: the form of the mailed link was sent
	if(Request::val('changePassword') && Request::val('key')) {
		$row = password_reset_member(Request::val('key'), time() - $change_tolerance);
		if(!$row || strtolower($row['memberID']) === $adminUsername) {
			password_reset_invalid();
		} else {
			$newPassword = Request::val('newPassword');
			if(!is_string($newPassword) || $newPassword === '' || $newPassword !== Request::val('confirmPassword')) {
				echo '<div class="alert alert-danger">' . $Translation['password no match'] . '</div>';
				include_once(__DIR__ . '/footer.php');
				exit;
			}

			$hash = makeSafe(password_hash($newPassword, PASSWORD_DEFAULT));
			$memberID = makeSafe(strtolower($row['memberID']));
			$eo = [];
			sql("UPDATE `membership_users` SET `passMD5`='{$hash}', `pass_reset_expiry`=NULL, `pass_reset_key`=NULL WHERE LCASE(`memberID`)='{$memberID}'", $eo);
			password_reset_notice($Translation['password reset done']);
		}

		include_once(__DIR__ . '/footer.php');
		exit;
	}

	// the page of the mailed link: the form for the new password
	if(Request::val('key')) {
		$row = password_reset_member(Request::val('key'), time());
		if(!$row || strtolower($row['memberID']) === $adminUsername) {
			password_reset_invalid();
		} else {
			?>
			<div class="page-header"><h1><?php echo $Translation['password change']; ?></h1></div>
			<div class="row">
				<div class="col-sm-8 col-sm-offset-2 col-md-6 col-md-offset-3 col-lg-4 col-lg-offset-4">
					<form method="post" action="membership_passwordReset.php">
						<div class="form-group">
							<label class="control-label"><?php echo $Translation['username']; ?></label>
							<p class="lead"><?php echo html_attr($row['memberID']); ?></p>
						</div>
						<div class="form-group">
							<label for="newPassword" class="control-label"><?php echo $Translation['new password']; ?></label>
							<input type="password" id="newPassword" name="newPassword" autocomplete="new-password" placeholder="<?php echo html_attr($Translation['new password']); ?>" class="form-control">
						</div>
						<div class="form-group">
							<label for="confirmPassword" class="control-label"><?php echo $Translation['confirm password']; ?></label>
							<input type="password" id="confirmPassword" name="confirmPassword" autocomplete="new-password" placeholder="<?php echo html_attr($Translation['confirm password']); ?>" class="form-control">
						</div>

						<div class="row">
							<div class="col-sm-offset-3 col-sm-6">
								<button class="btn btn-primary btn-lg btn-block" value="changePassword" id="changePassword" type="submit" name="changePassword"><?php echo $Translation['ok']; ?></button>
							</div>
						</div>
						<input type="hidden" name="key" value="<?php echo html_attr(Request::val('key')); ?>">
					</form>
				</div>
			</div>
			<?php
		}

		include_once(__DIR__ . '/footer.php');
		exit;
	}

	// a reset is asked for: only by the form, posted with the session's token, so that no address
	// (an image on another site, say) makes a key and sends a mail
	$resetRefused = false;
	if(Request::val('reset')) {
		$resetRefused = !(is_post_request() && csrf_token(true));
	}
	if(Request::val('reset') && !$resetRefused) {
		$username = makeSafe(strtolower(trim(Request::text('username'))));
		$email = isEmail(trim(Request::text('email')));
		$email = ($email ? makeSafe($email) : '');

		if(!$username && !$email) redirect('membership_passwordReset.php?emptyData=1');

		?><div class="page-header"><h1><?php echo $Translation['password reset']; ?></h1></div><?php

		// without a way to send mail no instructions can go out: say so (the same for every member), and
		// make no reset key that nobody would receive
		if(!mail_transport_configured()) {
			echo '<div class="row"><div class="col-md-6 col-md-offset-3"><div class="alert alert-warning" id="password-reset-no-mail">'
				. '<i class="glyphicon glyphicon-exclamation-sign"></i> ' . $Translation['password reset no mail']
				. '</div></div></div>';
			include_once(__DIR__ . '/footer.php');
			exit;
		}

		$where = ($username ? "LCASE(`memberID`)='{$username}'" : "`email`='{$email}'");
		$eo = ['silentErrors' => true];
		$res = sql("SELECT * FROM `membership_users` WHERE {$where} LIMIT 1", $eo);
		$row = ($res ? db_fetch_assoc($res) : false);

		// the administrator's password is changed in the admin area only; a member whose share of
		// reset mails is used up gets none until the oldest of them is older than the window (the
		// share is counted and taken in one step, and no mail goes out when it cannot be counted)
		if($row && strtolower($row['memberID']) !== $adminUsername && Authentication::takeResetMail($row['memberID'])) {

			// a new key each time: only a digest of the last one is kept, so it cannot be mailed again
			$newKey = password_reset_new_key();
			$expiry = time() + $reset_expiry;
			$stored = makeSafe($newKey['stored']);
			$memberID = makeSafe($row['memberID']);
			@db_query("UPDATE `membership_users` SET `pass_reset_key`='{$stored}', `pass_reset_expiry`='{$expiry}' WHERE `memberID`='{$memberID}'");

			// the link is made from the application's configured address, never from the request's Host
			$resetLink = application_url("membership_passwordReset.php?key={$newKey['key']}");
			sendmail([
				'to' => $row['email'],
				'name' => $row['memberID'],
				'subject' => $Translation['password reset subject'],
				'message' => nl2br(str_replace('<ResetLink>', $resetLink, $Translation['password reset message'])),
			]);
		}

		// the same answer whether or not a member was found or a mail went out
		password_reset_notice($Translation['password reset ready'], 'font-size: xx-large; float: left; margin: 0 10px;');

		include_once(__DIR__ . '/footer.php');
		exit;
	}

	$guestTables = getTableList();
?>

<div class="page-header"><h1><?php echo $Translation['password reset']; ?></h1></div>

<div class="row">
	<div class="col-sm-8 col-sm-offset-2 col-md-6 col-md-offset-3 col-lg-4 col-lg-offset-4">
		<form method="post" action="membership_passwordReset.php">
			<?php if($resetRefused) { ?>
				<div class="alert alert-danger" id="password-reset-refused"><?php echo $Translation['csrf token expired or invalid']; ?></div>
			<?php } ?>
			<div class="alert alert-info"><?php echo $Translation['password reset details']; ?></div>
			<?php echo csrf_token(); ?>

			<div class="form-group">
				<label for="username" class="control-label"><?php echo $Translation['username']; ?></label>
				<input type="text" class="form-control" name="username" id="username" placeholder="<?php echo html_attr($Translation['username']); ?>">
			</div>
			<div class="form-group">
				<label for="email" class="control-label"><i><?php echo $Translation['or']; ?>:</i> <?php echo $Translation['email']; ?></label>
				<input type="email" class="form-control" name="email" id="email" placeholder="<?php echo html_attr($Translation['email']); ?>">
			</div>

			<div class="row">
				<div class="col-sm-offset-3 col-sm-6">
					<button name="reset" id="reset" type="submit" value="<?php echo html_attr($Translation['ok']); ?>" class="btn btn-primary btn-lg btn-block"><?php echo $Translation['ok']; ?></button>
				</div>
			</div>

			<?php if(is_array($guestTables) && count($guestTables)) { ?>
				<p style="margin-top: 1.5em;">
					<a href="index.php"><i class="glyphicon glyphicon-user text-muted"></i> <?php echo $Translation['continue browsing as guest']; ?></a>
				</p>
			<?php } ?>
		</form>
	</div>
</div>

<script>
	$j(function() {
		$j('#username').focus();
<?php if(Request::val('emptyData')) { ?>
		$j('#username, #email').parent().addClass('has-error');
<?php } ?>
	});
</script>

<?php include_once(__DIR__ . '/footer.php');
