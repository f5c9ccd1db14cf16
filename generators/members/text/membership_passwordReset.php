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

	/* A centred information notice: $html is the application's own text. */
	function password_reset_notice($html, $iconStyle = '') {
		echo HtmlTemplate::render($iconStyle === '' ? <<<'HTML'
<div class="row"><div class="col-md-6 col-md-offset-3"><div class="alert alert-info"><i class="glyphicon glyphicon-info-sign"></i> <%%MESSAGE%%></div></div></div>
HTML : <<<'HTML'
<div class="row"><div class="col-md-6 col-md-offset-3"><div class="alert alert-info"><i class="glyphicon glyphicon-info-sign" style="<%%STYLE%%>"></i> <%%MESSAGE%%></div></div></div>
HTML, ['MESSAGE' => SafeHtml::from($html), 'STYLE' => $iconStyle]);
	}

	function password_reset_invalid() {
		echo HtmlTemplate::page('<div class="alert alert-danger"><%%TRANSLATION(password reset invalid)%%></div>');
	}

	/* The form for the new password of the mailed link's member; after a refusal, its reason above. */
	function password_reset_change_form($memberID, $key, $refusal = null) {
		echo HtmlTemplate::page(<<<'HTML'
			<div class="page-header"><h1><%%TRANSLATION(password change)%%></h1></div>
			<div class="row">
				<div class="col-sm-8 col-sm-offset-2 col-md-6 col-md-offset-3 col-lg-4 col-lg-offset-4">
<%%REFUSAL%%>					<form method="post" action="membership_passwordReset.php">
						<div class="form-group">
							<label class="control-label"><%%TRANSLATION(username)%%></label>
							<p class="lead"><%%MEMBER%%></p>
						</div>
						<div class="form-group">
							<label for="newPassword" class="control-label"><%%TRANSLATION(new password)%%></label>
							<input type="password" id="newPassword" name="newPassword" autocomplete="new-password" placeholder="<%%TRANSLATION(new password)%%>" class="form-control">
						</div>
						<div class="form-group">
							<label for="confirmPassword" class="control-label"><%%TRANSLATION(confirm password)%%></label>
							<input type="password" id="confirmPassword" name="confirmPassword" autocomplete="new-password" placeholder="<%%TRANSLATION(confirm password)%%>" class="form-control">
						</div>

						<div class="row">
							<div class="col-sm-offset-3 col-sm-6">
								<button class="btn btn-primary btn-lg btn-block" value="changePassword" id="changePassword" type="submit" name="changePassword"><%%TRANSLATION(ok)%%></button>
							</div>
						</div>
						<input type="hidden" name="key" value="<%%KEY%%>">
					</form>
				</div>
			</div>

HTML, [
			'REFUSAL' => ($refusal === null ? SafeHtml::none() : SafeHtml::from(HtmlTemplate::page(<<<'HTML'
					<div class="alert alert-danger" id="password-change-refused"><%%MESSAGE%%></div>

HTML, ['MESSAGE' => SafeHtml::from($refusal)]))),
			'MEMBER' => $memberID,
			'KEY' => $key,
		]);
	}

	// change of the password: the form of the mailed link was posted (a new password never travels in
	// an address, where server logs and histories would keep it; such a request shows the form)
	if(is_post_request() && Request::val('changePassword') && Request::val('key')) {
		$row = password_reset_member(Request::val('key'), time() - $change_tolerance);
		if(!$row || strtolower($row['memberID']) === $adminUsername) {
			password_reset_invalid();
		} else {
			$newPassword = Authentication::postedPassword(Request::val('newPassword'));
			$passwordRefusal = Authentication::newPasswordRefusal($newPassword);
			if($passwordRefusal === null && $newPassword !== Authentication::postedPassword(Request::val('confirmPassword'))) $passwordRefusal = 'password no match';
			if($passwordRefusal !== null) {
				// the form again, for another try (no password is sent back)
				password_reset_change_form($row['memberID'], Request::text('key'), $Translation[$passwordRefusal]);
				include_once(__DIR__ . '/footer.php');
				exit;
			}

			$hash = makeSafe(password_hash($newPassword, PASSWORD_DEFAULT));
			$memberID = makeSafe(strtolower($row['memberID']));
			$eo = [];
			sql("UPDATE `membership_users` SET `passMD5`='{$hash}', `pass_reset_expiry`=NULL, `pass_reset_key`=NULL WHERE LCASE(`memberID`)='{$memberID}'", $eo);
			// whoever was signed in as the member, or remembered as him, is not any more
			Authentication::passwordChanged($row['memberID']);
			password_reset_notice($Translation['password reset done']);
		}

		include_once(__DIR__ . '/footer.php');
		exit;
	}

	// the page of the mailed link: the form for the new password
	if(Request::val('key')) {
		$row = password_reset_member(Request::val('key'), time());
		if(!$row || strtolower($row['memberID']) === $adminUsername)
			password_reset_invalid();
		else
			password_reset_change_form($row['memberID'], Request::text('key'));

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

		echo HtmlTemplate::page('<div class="page-header"><h1><%%TRANSLATION(password reset)%%></h1></div>');

		// without a way to send mail no instructions can go out: say so (the same for every member), and
		// make no reset key that nobody would receive
		if(!mail_transport_configured()) {
			echo HtmlTemplate::page(<<<'HTML'
<div class="row"><div class="col-md-6 col-md-offset-3"><div class="alert alert-warning" id="password-reset-no-mail"><i class="glyphicon glyphicon-exclamation-sign"></i> <%%TRANSLATION(password reset no mail)%%></div></div></div>
HTML);
			include_once(__DIR__ . '/footer.php');
			exit;
		}

		// an address finds its member only when no other member has it (addresses compared as typed
		// ones mean them); an address that two members share is answered as an unknown one
		$email = strtolower($email);
		$where = ($username ? "LCASE(`memberID`)='{$username}'" : "LCASE(TRIM(`email`))='{$email}'");
		$eo = ['silentErrors' => true];
		$res = sql("SELECT * FROM `membership_users` WHERE {$where} LIMIT 2", $eo);
		$row = ($res ? db_fetch_assoc($res) : false);
		if($row && db_fetch_assoc($res)) $row = false;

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

	// the form that asks for a reset; refused, it keeps what was typed
	$guestTables = getTableList();
	echo HtmlTemplate::page(<<<'HTML'

<div class="page-header"><h1><%%TRANSLATION(password reset)%%></h1></div>

<div class="row">
	<div class="col-sm-8 col-sm-offset-2 col-md-6 col-md-offset-3 col-lg-4 col-lg-offset-4">
		<form method="post" action="membership_passwordReset.php">
<%%REFUSED%%>			<div class="alert alert-info"><%%TRANSLATION(password reset details)%%></div>
			<%%CSRF%%>

			<div class="form-group">
				<label for="username" class="control-label"><%%TRANSLATION(username)%%></label>
				<input type="text" class="form-control" name="username" id="username" placeholder="<%%TRANSLATION(username)%%>" value="<%%USERNAME%%>">
			</div>
			<div class="form-group">
				<label for="email" class="control-label"><i><%%TRANSLATION(or)%%>:</i> <%%TRANSLATION(email)%%></label>
				<input type="email" class="form-control" name="email" id="email" placeholder="<%%TRANSLATION(email)%%>" value="<%%EMAIL%%>">
			</div>

			<div class="row">
				<div class="col-sm-offset-3 col-sm-6">
					<button name="reset" id="reset" type="submit" value="<%%TRANSLATION(ok)%%>" class="btn btn-primary btn-lg btn-block"><%%TRANSLATION(ok)%%></button>
				</div>
			</div>

<%%GUEST_LINK%%>		</form>
	</div>
</div>

<script>
	$j(function() {
		$j('#username').focus();
		if(<%%EMPTY_DATA%%>) $j('#username, #email').parent().addClass('has-error');
	});
</script>

HTML, [
		'REFUSED' => (!$resetRefused ? SafeHtml::none() : SafeHtml::from(HtmlTemplate::page(<<<'HTML'
			<div class="alert alert-danger" id="password-reset-refused"><%%TRANSLATION(csrf token expired or invalid)%%></div>

HTML))),
		'CSRF' => SafeHtml::from(csrf_token()),
		'USERNAME' => ($resetRefused ? Request::text('username') : ''),
		'EMAIL' => ($resetRefused ? Request::text('email') : ''),
		'GUEST_LINK' => (!(is_array($guestTables) && count($guestTables)) ? SafeHtml::none() : SafeHtml::from(HtmlTemplate::page(<<<'HTML'
			<p style="margin-top: 1.5em;">
				<a href="index.php"><i class="glyphicon glyphicon-user text-muted"></i> <%%TRANSLATION(continue browsing as guest)%%></a>
			</p>

HTML))),
		'EMPTY_DATA' => SafeHtml::json((bool) Request::val('emptyData')),
	]);

	include_once(__DIR__ . '/footer.php');
