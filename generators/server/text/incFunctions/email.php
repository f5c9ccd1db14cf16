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
