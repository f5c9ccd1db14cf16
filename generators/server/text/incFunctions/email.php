<?php
	function isEmail($email) {
		// the broken bar of the allowed characters is written as its byte, so the check is the same in every encoding of this file
		if(!is_string($email)) return false;
		if(preg_match('/^([*+!.&#$\xA6\'\\%\/0-9a-z^_`{}=?~:-]+)@(([0-9a-z-]+\.)+[0-9a-z]{2,30})$/i', $email))
			return $email;

		return false;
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
