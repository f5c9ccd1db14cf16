<?php
	require(__DIR__ . '/incCommon.php');

	/*
	 * Sends one test message with the mail settings that the settings page is editing, before they
	 * are saved, and answers in JSON whether it went out: {"status": "ok"|"error", "message": ...}.
	 * The message goes from the sender address to itself. POST fields: csrf_token, senderEmail,
	 * senderName, mailFunction ('smtp' or 'mail') and, for 'smtp' only, smtpServer,
	 * smtpEncryption, smtpPort, smtpUser and smtpPass.
	 */

	// the settings page shows this in place of the stored SMTP password, which it never writes
	// into the page; a test with it uses the stored password, but only towards the stored server
	// and user
	define('SETTINGS_SECRET_KEPT', {{SECRET_KEPT}});

	if(!csrf_token(true)) {
		http_response_code(403);
		exit;
	}

	header('Content-Type: application/json; charset=UTF-8');

	function testMailAnswer($httpStatus, $status, $message) {
		http_response_code($httpStatus);
		echo json_utf8(['status' => $status, 'message' => (string) $message], JSON_INVALID_UTF8_SUBSTITUTE);
		exit;
	}

	// the page's script posts UTF-8: each value as the application's settings hold it, so that the
	// test sends the name and signs in with the password as the saved settings will
	$text = function($name) {
		$value = Request::scriptText($name);
		if($value === null) testMailAnswer(400, 'error', implode(' ', Request::inputErrors()));
		return is_scalar($value) ? (string) $value : '';
	};

	$senderEmail = $text('senderEmail');
	$senderName = $text('senderName');
	$mailFunction = Request::oneOf('mailFunction', ['smtp', 'mail'], false);

	if(!isEmail($senderEmail)) testMailAnswer(400, 'error', $Translation['invalid email']);
	if($senderName === '') $senderName = $senderEmail;
	if(!$mailFunction) testMailAnswer(400, 'error', $Translation['mail_function']);

	if($mailFunction == 'smtp') {
		$smtpServer = $text('smtpServer');
		$smtpEncryption = $text('smtpEncryption');
		$smtpPort = intval($text('smtpPort'));
		$smtpUser = $text('smtpUser');
		$smtpPass = $text('smtpPass');

		if($smtpPass === SETTINGS_SECRET_KEPT) {
			$smtpPass = '';
			if($smtpServer === (string) ($adminConfig['smtp_server'] ?? '') && $smtpUser === (string) ($adminConfig['smtp_user'] ?? ''))
				$smtpPass = (string) ($adminConfig['smtp_pass'] ?? '');
		}
	}

	$mail = new PHPMailer\PHPMailer\PHPMailer();
	$mail->CharSet = datalist_db_encoding;

	// the test keeps to the time that every mail of the application keeps to (sendmail_in_time())
	$transcript = '';
	if($mailFunction == 'smtp') {
		$mail->isSMTP();
		$mail->Host = $smtpServer;
		$mail->Port = $smtpPort;
		$mail->SMTPAuth = (!empty($smtpUser) || !empty($smtpPass));
		$mail->SMTPSecure = $smtpEncryption;
		$mail->SMTPAutoTLS = !empty($smtpEncryption);
		$mail->Username = $smtpUser;
		$mail->Password = $smtpPass;
	}

	$mail->setFrom($senderEmail, $senderName);
	$mail->addReplyTo($senderEmail, $senderName);
	$mail->addAddress($senderEmail, $senderName);
	$mail->Subject = 'Test email from ' . APP_TITLE;
	$mail->msgHTML('If you are seeing this, your email configuration is working!', '', 'mail_text_of_html');

	ob_start();
	// the transcript is kept here, never written out: the answer is JSON alone
	$sent = sendmail_in_time($mail, $timedOut, function($line) use (&$transcript) {
		$transcript .= gmdate('Y-m-d H:i:s') . "\t" . trim($line) . "\n";
	});
	$output = trim($transcript . ob_get_clean());

	// a failure says why: the mailer's own reason after its transcript (mail() writes none), and
	// that the server did not answer in time when the time ran out
	if(!$sent) {
		foreach(explode("\n", trim((string) $mail->ErrorInfo)) as $reason)
			if($reason !== '' && strpos($output, $reason) === false) $output .= "\n{$reason}";
		testMailAnswer(500, 'error', trim($output));
	}

	testMailAnswer(200, 'ok', str_replace('<EMAIL>', $senderEmail, $Translation['sending message ok']));
