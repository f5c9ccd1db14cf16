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
		$value = Request::val($name, '');
		return is_scalar($value) ? (string) from_utf8((string) $value) : '';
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

	/*
	 * A server that does not answer, or answers at a crawl, holds the whole test no longer than
	 * TEST_MAIL_SECONDS: each wait (the connection, each answer) is shorter than that (the mailer
	 * waits five minutes by itself, and tries EHLO, then HELO, then QUIT, each with a wait of its
	 * own), and once the time is spent the conversation ends at its next step, the connection
	 * closed without a further word.
	 */
	define('TEST_MAIL_SECONDS', 15);
	$mail->Timeout = TEST_MAIL_SECONDS - 3;
	$transcript = '';
	$started = microtime(true);
	$timedOut = false;

	if($mailFunction == 'smtp') {
		$mail->isSMTP();
		$mail->getSMTPInstance()->Timelimit = TEST_MAIL_SECONDS - 3;
		$mail->SMTPDebug = 3;
		// the transcript is kept here, never written out: the answer is JSON alone
		$mail->Debugoutput = function($line, $level) use (&$transcript, &$timedOut, $started) {
			$transcript .= gmdate('Y-m-d H:i:s') . "\t" . trim((string) $line) . "\n";
			if(!$timedOut && microtime(true) - $started >= TEST_MAIL_SECONDS - 3) {
				$timedOut = true;
				throw new RuntimeException('out of time');
			}
		};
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
	$mail->msgHTML('If you are seeing this, your email configuration is working!');

	ob_start();
	try {
		$sent = $mail->send();
		// the end of the conversation (QUIT) belongs to the transcript, before the answer
		if($mailFunction == 'smtp') $mail->smtpClose();
	} catch(RuntimeException $e) {
		if(!$timedOut) throw $e;
		$sent = false;
	}
	if($timedOut) $mail->getSMTPInstance()->close();
	// nothing the mailer says after this point reaches the answer
	$mail->SMTPDebug = 0;
	$mail->Debugoutput = function() {};
	$output = trim($transcript . ob_get_clean());

	// a failure says why: the mailer's own reason after its transcript (mail() writes none), and
	// that the server did not answer in time when the time ran out
	if(!$sent) {
		$reason = trim((string) $mail->ErrorInfo);
		if($reason !== '' && strpos($output, $reason) === false) $output .= "\n{$reason}";
		if($mailFunction == 'smtp' && ($timedOut || microtime(true) - $started >= $mail->Timeout - 1))
			$output .= "\nThe SMTP server {$smtpServer}:{$smtpPort} did not answer within " . TEST_MAIL_SECONDS . ' seconds.';
		testMailAnswer(500, 'error', trim($output));
	}

	testMailAnswer(200, 'ok', str_replace('<EMAIL>', $senderEmail, $Translation['sending message ok']));
