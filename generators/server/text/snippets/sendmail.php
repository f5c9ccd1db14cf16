<?php
	function addMailRecipients(&$pm, $recipients, $type = 'to') {
		if(empty($recipients)) return;

		switch(strtolower($type)) {
			case 'cc':
				$func = [$pm, 'addCC'];
				break;
			case 'bcc':
				$func = [$pm, 'addBCC'];
				break;
			default:
				$func = [$pm, 'addAddress'];
		}

		// if recipients is a str, arrayify it!
		if(is_string($recipients)) $recipients = [[$recipients]];
		if(!is_array($recipients)) return;

		// an address is taken without blanks around it, as the forms store it (one written in
		// another way may have them)
		foreach($recipients as $rcpt) {
			if(is_string($rcpt) && isEmail(trim($rcpt))) {
				call_user_func_array($func, [trim($rcpt)]);
				continue;
			}

			if(is_array($rcpt) && isset($rcpt[0]) && is_string($rcpt[0]) && isEmail(trim($rcpt[0])))
				call_user_func_array($func, [trim($rcpt[0]), empty($rcpt[1]) ? '' : $rcpt[1]]);
		}
	}
	#########################################################
	/*
	 * The seconds that one mail may keep the application waiting for its SMTP server, in all: a
	 * server that takes the connection and then answers slowly or not at all is given up after
	 * this long (the mailer by itself waits five minutes for each answer, and tries EHLO, then
	 * HELO, then QUIT, each with a wait of its own). Every mail the application sends keeps to it.
	 */
	function mail_time_limit() {
		return 15;
	}

	/*
	 * A mail is handed over in UTF-8: its subject, body and every name converted from the
	 * application's character set, so that it reads as written and carries every character that
	 * was typed for it (one that the character set lacks is held as its numeric reference, written
	 * as that character again). The mailer encodes names and subjects with the multibyte string
	 * functions, which know some character sets only (not Windows-1250, for one) and stop the
	 * script on any other: a mail that a hook set in such another one is converted from it too.
	 */
	function mail_text_of_html($html) {
		// the plain text part of a mail written in HTML, in the application's character set (the
		// mailer's own conversion decodes references in the character sets that PHP's HTML functions
		// know only)
		$html = preg_replace('/<(head|title|style|script)[^>]*>.*?<\/\1>/si', '', (string) $html);
		return Charset::decodeEntities(trim(strip_tags($html)));
	}

	function mail_in_known_charset($pm) {
		$charset = (string) $pm->CharSet;
		if(strcasecmp($charset, 'UTF-8') === 0) return;
		$own = strcasecmp($charset, Charset::name()) === 0;
		if(!$own) try {
			mb_strlen('', $charset);
			return;
		} catch(ValueError $e) {
			// a character set that the multibyte functions lack
		}

		$utf8 = function($text) use ($charset, $own) {
			$text = (string) $text;
			if($own) return (string) Charset::typed($text);
			$converted = @iconv($charset, 'UTF-8', $text);
			return $converted === false ? $text : $converted;
		};
		$pm->Subject = $utf8($pm->Subject);
		$pm->FromName = $utf8($pm->FromName);
		$pm->Body = $utf8($pm->Body);
		$pm->AltBody = $utf8($pm->AltBody);

		$lists = [
			'addAddress' => $pm->getToAddresses(),
			'addCC' => $pm->getCcAddresses(),
			'addBCC' => $pm->getBccAddresses(),
			'addReplyTo' => array_values($pm->getReplyToAddresses()),
		];
		$pm->clearAllRecipients();
		$pm->clearReplyTos();
		foreach($lists as $add => $list)
			foreach($list as $entry) $pm->$add($entry[0], $utf8($entry[1] ?? ''));

		$pm->CharSet = 'UTF-8';
	}
	#########################################################
	/*
	 * Sends the mailer's mail; through SMTP held to mail_time_limit(): each wait (the connection,
	 * each answer) is shorter than that, and once the time is spent the conversation ends at its
	 * next step, the connection closed without a further word. $debugLine($line), when given,
	 * receives the conversation (the end of it, QUIT, included). $timedOut tells afterwards
	 * whether the server failed to answer in time; the mailer's ErrorInfo then says so.
	 */
	function sendmail_in_time($pm, &$timedOut = false, $debugLine = null) {
		$timedOut = false;
		mail_in_known_charset($pm);
		if($pm->Mailer !== 'smtp') return $pm->send();

		$wait = mail_time_limit() - 3;
		$pm->Timeout = $wait;
		$pm->getSMTPInstance()->Timelimit = $wait;
		$started = microtime(true);
		// the conversation's steps are where the time is looked at: they are reported at level 3
		$pm->SMTPDebug = 3;
		$pm->Debugoutput = function($line, $level) use (&$timedOut, $started, $wait, $debugLine) {
			if($debugLine) $debugLine((string) $line);
			if(!$timedOut && microtime(true) - $started >= $wait) {
				$timedOut = true;
				throw new RuntimeException('out of time');
			}
		};

		try {
			$sent = $pm->send();
			$pm->smtpClose();
		} catch(RuntimeException $e) {
			if(!$timedOut) throw $e;
			$sent = false;
		}
		if($timedOut) $pm->getSMTPInstance()->close();
		// nothing the mailer says after this point is reported
		$pm->SMTPDebug = 0;
		$pm->Debugoutput = function() {};

		// a connection or an answer that took the whole wait ran out of time as well
		if(!$sent && ($timedOut || microtime(true) - $started >= $wait - 1)) {
			$timedOut = true;
			$reason = trim((string) $pm->ErrorInfo);
			$late = "The SMTP server {$pm->Host}:{$pm->Port} did not answer within " . mail_time_limit() . ' seconds.';
			$pm->ErrorInfo = ($reason === '' || strpos($reason, $late) !== false ? $late : "{$reason}\n{$late}");
		}
		return $sent;
	}
	#########################################################
	/**
	 * Send an email using PHPMailer
	 *
	 * @param array $mail  mail options:
	 *   'to'      => recipient email as a string, or a list of recipients, each an array of email and, optionally, name
	 *                examples: [['john@example.com', 'John Doe'], ['jane@example.com']]
	 *                          'john@example.com'
	 *   'name'    => recipient name, used only when 'to' is a string (optional)
	 *   'cc'      => copy recipients, same forms as 'to' (optional)
	 *   'bcc'     => blind copy recipients, same forms as 'to' (optional)
	 *   'subject' => subject line (optional)
	 *   'message' => body; a body without any HTML tag has its line breaks converted to <br> (optional)
	 *   'debug'   => SMTP debug level, 0 to 4, used only with SMTP; output is printed as HTML (optional, default 0)
	 *   'tag'     => any value, attached to the mail object as its property 'tag' for use in sendmail_handler() (optional)
	 *
	 * @return bool|string  true on success or a string with the error message on failure
	 */
	function sendmail($mail) {
		if(empty($mail['to'])) return 'No recipient defined';

		// convert legacy 'to' and 'name' to new format [[to, name]]
		if(is_string($mail['to']))
			$mail['to'] = [
				[
					$mail['to'],
					empty($mail['name']) ? '' : $mail['name']
				]
			];

		if(!is_array($mail['to']) || !isset($mail['to'][0]) || !is_array($mail['to'][0]) || !isset($mail['to'][0][0]) || !is_string($mail['to'][0][0]) || !isEmail(trim($mail['to'][0][0])))
			return 'Invalid recipient email';

		$cfg = config('adminConfig');
		$smtp = (($cfg['mail_function'] ?? '') == 'smtp');

		// PHPMailer is copied into resources/lib with the application
		if(!class_exists('PHPMailer\PHPMailer\PHPMailer')) {
			$pmDir = __DIR__ . '/../resources/lib/PHPMailer';
			if(is_file("{$pmDir}/autoload.php")) {
				include_once("{$pmDir}/autoload.php");
			} else {
				foreach(['Exception', 'PHPMailer', 'SMTP'] as $pmClass)
					if(is_file("{$pmDir}/src/{$pmClass}.php")) include_once("{$pmDir}/src/{$pmClass}.php");
			}
		}
		if(!class_exists('PHPMailer\PHPMailer\PHPMailer')) return 'The mail library is not installed';

		$pm = new PHPMailer\PHPMailer\PHPMailer();
		$pm->CharSet = datalist_db_encoding;

		if($smtp) {
			$pm->isSMTP();
			$debug = isset($mail['debug']) ? min(4, max(0, intval($mail['debug']))) : 0;
			$pm->Host = $cfg['smtp_server'] ?? '';
			$pm->Port = $cfg['smtp_port'] ?? 25;
			$pm->SMTPAuth = !empty($cfg['smtp_user']) || !empty($cfg['smtp_pass']);
			$pm->SMTPSecure = $cfg['smtp_encryption'] ?? '';
			$pm->SMTPAutoTLS = !empty($cfg['smtp_encryption']);
			$pm->Username = $cfg['smtp_user'] ?? '';
			$pm->Password = $cfg['smtp_pass'] ?? '';
		}

		try {
			$pm->setFrom($cfg['senderEmail'] ?? '', $cfg['senderName'] ?? '');
			$pm->addReplyTo($cfg['senderEmail'] ?? '', $cfg['senderName'] ?? '');

			$pm->Subject = isset($mail['subject']) ? $mail['subject'] : '';

			// handle recipients
			addMailRecipients($pm, $mail['to']);
			if(!empty($mail['cc'])) addMailRecipients($pm, $mail['cc'], 'cc');
			if(!empty($mail['bcc'])) addMailRecipients($pm, $mail['bcc'], 'bcc');

			// if message is not html, convert new lines to <br>
			$body = isset($mail['message']) ? (string) $mail['message'] : '';
			if($body == strip_tags($body)) $body = nl2br($body);

			$pm->msgHTML($body, realpath(__DIR__ . '/..'), 'mail_text_of_html');

			/*
			 * pass sendmail_handler hook the mail object
			 * and allow it to modify it as needed
			 */
			if(!empty($mail['tag'])) $pm->tag = $mail['tag'];
			if(function_exists('sendmail_handler')) sendmail_handler($pm);

			// the conversation, when asked for, is printed as HTML
			$debugLine = null;
			if($smtp && $debug) $debugLine = function($line) {
				echo gmdate('Y-m-d H:i:s'), ' ', htmlspecialchars(preg_replace('/[\r\n]+/', '', $line), ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8'), "<br>\n";
			};
			if(!sendmail_in_time($pm, $timedOut, $debugLine)) return $pm->ErrorInfo;
		} catch(Exception $e) {
			return $pm->ErrorInfo ? $pm->ErrorInfo : $e->getMessage();
		}

		return true;
	}
