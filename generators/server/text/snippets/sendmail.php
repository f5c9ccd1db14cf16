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
			$pm->SMTPDebug = isset($mail['debug']) ? min(4, max(0, intval($mail['debug']))) : 0;
			$pm->Debugoutput = 'html';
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

			$pm->msgHTML($body, realpath(__DIR__ . '/..'));

			/*
			 * pass sendmail_handler hook the mail object
			 * and allow it to modify it as needed
			 */
			if(!empty($mail['tag'])) $pm->tag = $mail['tag'];
			if(function_exists('sendmail_handler')) sendmail_handler($pm);

			if(!$pm->send()) return $pm->ErrorInfo;
		} catch(Exception $e) {
			return $pm->ErrorInfo ? $pm->ErrorInfo : $e->getMessage();
		}

		return true;
	}
