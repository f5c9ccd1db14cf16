<?php
/**
 * Two-factor sign-in: a code of six digits mailed to the member for each
 * sign-in request (`membership_2fa_requests`). A request lasts ten minutes,
 * belongs to the session that made it and allows five tries. A member is
 * mailed Authentication::CODES_PER_MEMBER codes at most within a quarter hour.
 */
class TFA {
	const LIFETIME = 600;
	const MAX_TRIES = 5;
	const CODE_LENGTH = 6;

	/**
	 * Makes a request for a member whose password was right and mails its code.
	 * Returns the request id, or false when no code could be sent.
	 */
	public static function startRequest($memberID, $rememberMe = false) {
		$info = Authentication::getMemberInfo($memberID);
		if(!$info) return false;

		if(!Authentication::takeTwoFactorCode($info['username'])) {
			$minutes = (int) ceil(Authentication::twoFactorCodeWait($info['username']) / 60);
			$text = self::text('2fa too many codes', 'Too many verification codes were sent for this account. Please wait <MINUTES> minutes before you sign in again.');
			WindowMessages::add(str_replace('<MINUTES>', (string) max(1, $minutes), $text), 'alert alert-danger');
			return false;
		}

		$now = time();
		$eo = ['silentErrors' => true];
		sql("DELETE FROM `membership_2fa_requests` WHERE `expiry_ts`<{$now}", $eo);

		$rid = bin2hex(random_bytes(16));
		$otp = self::newCode();
		$m = makeSafe($info['username'], false);
		$expiry = $now + self::LIFETIME;
		$rm = $rememberMe ? 1 : 0;
		if(!sql("INSERT INTO `membership_2fa_requests` (`request_id`, `memberID`, `otp`, `expiry_ts`, `remember_me`) VALUES ('{$rid}', '{$m}', '{$otp}', '{$expiry}', '{$rm}')", $eo))
			return false;

		$sent = self::mailCode($info, $otp);
		if($sent !== true) {
			sql("DELETE FROM `membership_2fa_requests` WHERE `request_id`='{$rid}'", $eo);
			WindowMessages::add(self::text('2fa_error_sending_mail', 'The verification code could not be sent. Please try again later.'), 'alert alert-danger');
			return false;
		}

		Authentication::initSession();
		$_SESSION['tfa_rid'] = $rid;
		$_SESSION['tfa_tries'] = 0;
		// the member record and password the first step was right for
		$_SESSION['tfa_mark'] = Authentication::accessMark($info['username']);
		return $rid;
	}

	/** True when the request exists and has not expired. */
	public static function checkRequest($rid) {
		return self::getRequest($rid) !== false;
	}

	/**
	 * Checks a code: "success" (the member is signed in), "invalid" (wrong
	 * code, try again), "tries" (this was the last of the wrong codes the
	 * request takes) or "expired" (the request can no longer be answered,
	 * also when the member's password or record changed since the first step).
	 */
	public static function verify($rid, $otp) {
		$req = self::getRequest($rid);
		if($req === false) return 'expired';

		Authentication::initSession();
		if(!isset($_SESSION['tfa_rid']) || !hash_equals((string) $_SESSION['tfa_rid'], (string) $rid)) return 'expired';

		$otp = preg_replace('/\s+/', '', (string) $otp);
		if(!hash_equals((string) $req['otp'], $otp)) {
			$_SESSION['tfa_tries'] = (isset($_SESSION['tfa_tries']) ? (int) $_SESSION['tfa_tries'] : 0) + 1;
			if($_SESSION['tfa_tries'] >= self::MAX_TRIES) {
				self::deleteRequest($rid);
				unset($_SESSION['tfa_rid'], $_SESSION['tfa_tries']);
				return 'tries';
			}
			return 'invalid';
		}

		// a right code signs in only the member record of the first step, under the password it took:
		// not after a new password, nor a later member of the name
		$mark = Authentication::accessMark($req['memberID']);
		$firstStep = $_SESSION['tfa_mark'] ?? null;
		self::deleteRequest($rid);
		unset($_SESSION['tfa_rid'], $_SESSION['tfa_tries'], $_SESSION['tfa_mark']);
		if($mark === '' || !is_string($firstStep) || !hash_equals($mark, $firstStep)) return 'expired';

		// a member banned or no longer approved since the first step is not signed in by his code
		if(Authentication::completeSignIn($req['memberID'], !empty($req['remember_me']), true, false, true) === false) return 'expired';
		return 'success';
	}

	/**
	 * Ends the two-factor step that this session has open, if any: its code signs nobody in any
	 * more, as the member gave up the sign-in (or signed out) in this browser.
	 */
	public static function endPending() {
		if(session_status() != PHP_SESSION_ACTIVE || !isset($_SESSION['tfa_rid'])) return;
		if(is_string($_SESSION['tfa_rid'])) self::deleteRequest($_SESSION['tfa_rid']);
		unset($_SESSION['tfa_rid'], $_SESSION['tfa_tries'], $_SESSION['tfa_mark']);
	}

	public static function placeholderOTP() {
		return str_repeat('0', self::CODE_LENGTH);
	}

	/** True when there are groups and every one requires two-factor sign-in. */
	public static function enabledForAllGroups() {
		$all = sqlValue("SELECT COUNT(1) FROM `membership_groups`");
		$off = sqlValue("SELECT COUNT(1) FROM `membership_groups` WHERE NOT `allow_2fa`");
		return $all !== false && $off !== false && (int) $all > 0 && (int) $off === 0;
	}

	/** True when no group requires two-factor sign-in. */
	public static function disabledForAllGroups() {
		$on = sqlValue("SELECT COUNT(1) FROM `membership_groups` WHERE `allow_2fa`");
		return $on !== false && (int) $on === 0;
	}

	private static function getRequest($rid) {
		if(!is_string($rid) || !preg_match('/^[0-9a-f]{32}$/', $rid)) return false;
		$now = time();
		$eo = ['silentErrors' => true];
		$res = sql("SELECT * FROM `membership_2fa_requests` WHERE `request_id`='{$rid}' AND `expiry_ts`>{$now}", $eo);
		$row = $res ? db_fetch_assoc($res) : false;
		return $row ? $row : false;
	}

	private static function deleteRequest($rid) {
		if(!preg_match('/^[0-9a-f]{32}$/', $rid)) return;
		$eo = ['silentErrors' => true];
		sql("DELETE FROM `membership_2fa_requests` WHERE `request_id`='{$rid}'", $eo);
	}

	private static function newCode() {
		$code = '';
		for($i = 0; $i < self::CODE_LENGTH; $i++) $code .= random_int(0, 9);
		return $code;
	}

	private static function mailCode($info, $otp) {
		if(empty($info['email']) || !function_exists('sendmail')) return false;
		$title = defined('APP_TITLE') ? APP_TITLE : '';
		$subject = self::text('2fa_heading', 'Sign-in verification code') . ($title !== '' ? " - $title" : '');
		$message = self::text('2fa_instruction', 'Use this code to complete your sign-in:')
			. '<br><br><b style="font-size: 1.5em; letter-spacing: 0.2em;">' . $otp . '</b><br><br>'
			. sprintf('This code expires in %d minutes.', self::LIFETIME / 60);

		return sendmail(['to' => $info['email'], 'name' => $info['username'], 'subject' => $subject, 'message' => $message]);
	}

	private static function text($key, $fallback) {
		global $Translation;
		return isset($Translation[$key]) ? $Translation[$key] : $fallback;
	}
}
