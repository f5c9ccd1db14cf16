<?php
	function isEmail($email) {
		// the broken bar of the allowed characters is written as its byte, so the check is the same in every encoding of this file
		if(!is_string($email)) return false;
		if(preg_match('/^([*+!.&#$\xA6\'\\%\/0-9a-z^_`{}=?~:-]+)@(([0-9a-z-]+\.)+[0-9a-z]{2,30})$/i', $email))
			return $email;

		return false;
	}
	########################################################################
	/*
	 * Whether a member other than $exceptMemberID has the email address, compared as typed
	 * addresses mean it: without blanks around it and in any case. An address identifies one
	 * member only (a password reset asked for by address goes to that member).
	 */
	function email_in_use($email, $exceptMemberID = '') {
		$email = makeSafe(strtolower(trim((string) $email)), false);
		if($email === '') return false;
		$except = makeSafe(strtolower(trim((string) $exceptMemberID)), false);
		$others = ($except === '' ? '' : " AND LCASE(`memberID`)<>'{$except}'");
		return sqlValue("SELECT COUNT(1) FROM `membership_users` WHERE LCASE(TRIM(`email`))='{$email}'{$others}") > 0;
	}
	########################################################################
	/*
	 * The messages of the member's values in $values (field => text as it will be stored: `email`,
	 * `custom1` to `custom4`, `comments`) that their columns of membership_users would not hold, by
	 * field, each after the field's caption: the one in $captions, else member_value_captions()'s
	 * (its name where it has none); empty when every value fits. Lengths count as the columns count
	 * them, in the application's character set: an address of at most 100 characters, a text of at
	 * most 65535 bytes. Every page that stores a member's values asks this first, so that none is cut
	 * short or refused by the database.
	 */
	function member_value_errors($values, $captions = []) {
		$limits = ['email' => [100, 0], 'custom1' => [0, 65535], 'custom2' => [0, 65535], 'custom3' => [0, 65535], 'custom4' => [0, 65535], 'comments' => [0, 65535]];
		$errors = [];
		foreach($limits as $field => list($chars, $bytes)) {
			if(!isset($values[$field]) || !is_string($values[$field])) continue;
			$message = text_length_error($values[$field], $chars, $bytes);
			if($message === '') continue;
			$caption = (string) ($captions[$field] ?? member_value_captions()[$field]);
			$errors[$field] = ($caption === '' ? $field : $caption) . ': ' . $message;
		}
		return $errors;
	}
	########################################################################
	/* The captions of a member's values, by field, as the pages that take them name them. */
	function member_value_captions() {
		global $Translation;
		$adminConfig = config('adminConfig');
		$captions = ['email' => (string) ($Translation['email'] ?? '')];
		for($i = 1; $i <= 4; $i++) $captions["custom{$i}"] = (string) ($adminConfig["custom{$i}"] ?? '');
		return $captions + ['comments' => (string) ($Translation['comments'] ?? '')];
	}
	########################################################################
	/*
	 * The message of a text longer than a column of at most $chars characters and $bytes bytes holds
	 * (0: no such limit), counted in the application's character set; '' for one that fits.
	 */
	function text_length_error($value, $chars, $bytes) {
		global $Translation;
		$value = (string) $value;
		if($chars == 1 && Charset::length($value) > 1) return $Translation['field must be text of one character'];
		if($chars > 0 && Charset::length($value) > $chars) return str_replace('[x]', (string) $chars, $Translation['field must be text of at most x characters']);
		if($bytes > 0 && strlen($value) > $bytes) return str_replace('[x]', (string) $bytes, $Translation['field must be text of at most x bytes']);
		return '';
	}
	########################################################################
	function notifyMemberApproval($memberID) {
		// $memberID is expected to be escaped for SQL by the caller
		$adminConfig = config('adminConfig');
		$memberID = strtolower($memberID);

		$email = sqlValue("select email from membership_users where lcase(memberID)='{$memberID}'");

		return sendmail([
			'to' => $email,
			'name' => $memberID,
			'subject' => $adminConfig['approvalSubject'],
			'message' => nl2br($adminConfig['approvalMessage']),
		]);
	}
	########################################################################
	/*
	 * Mails the member that he was approved (notifyMemberApproval(), $memberID escaped for SQL
	 * likewise). When the mail cannot go, the administrator's next page says that the member was not
	 * told, and why. Returns true when the mail went.
	 */
	function tell_member_approved($memberID) {
		global $Translation;
		$sent = notifyMemberApproval($memberID);
		if($sent === true) return true;

		$why = (is_string($sent) && trim($sent) !== '') ? $sent : 'unknown error';
		$text = $Translation['member not told of approval'] ?? 'The member was approved, but the approval email could not be sent, so the member was not told: <ERROR>';
		WindowMessages::add(str_replace('<ERROR>', HtmlTemplate::render('<%%WHY%%>', ['WHY' => $why]), $text), 'alert alert-warning approval-not-mailed');
		return false;
	}
