<?php
/**
 * Remembered sign-ins. The browser keeps a cookie "<member>:<token>"; the
 * table `membership_usersessions` keeps only a SHA-256 hash of the token
 * and of the member's session key (Authentication::memberKey()), with a
 * digest of the browser's user agent and an expiry time. A token is good for
 * one use: each resumed sign-in replaces it by a new one. A new key of the
 * member (a new password, a new name, another member of the name) leaves
 * every token of the old one without its match.
 */
class RememberMe {
	/** Days a remembered sign-in lasts. */
	const DAYS = 30;

	/**
	 * The cookie's name: the application's name and a mark of the installation, as another
	 * installation on the same host (at another port) must neither read nor replace it.
	 */
	public static function cookieName() {
		$base = defined('SESSION_NAME') ? preg_replace('/[^A-Za-z0-9]/', '', SESSION_NAME) : '';
		return ($base === '' ? 'app' : $base) . Authentication::cookieMark() . '_rememberme';
	}

	/** Remembers the member's sign-in in this browser. */
	public static function login($memberID) {
		$memberID = strtolower((string) $memberID);
		if($memberID === '') return false;
		$key = Authentication::memberKey($memberID);
		if($key === '') return false;

		self::purgeExpired();
		$token = bin2hex(random_bytes(32));
		$expiry = time() + self::DAYS * 86400;

		$m = makeSafe($memberID, false);
		$t = makeSafe(self::hashToken($token, $key));
		$a = makeSafe(self::agent());
		$eo = ['silentErrors' => true];
		if(!sql("INSERT INTO `membership_usersessions` (`memberID`, `token`, `agent`, `expiry_ts`) VALUES ('{$m}', '{$t}', '{$a}', '{$expiry}')", $eo))
			return false;

		self::setCookie($memberID . ':' . $token, $expiry);
		return true;
	}

	/**
	 * The member ID of a valid remembered sign-in of this browser, or false.
	 * A cookie that does not match (tampered, expired, other browser, an
	 * earlier key of the member) is cleared; a matching one is used up, and
	 * replaced by a fresh token unless $renew is false (the browser is then
	 * remembered again only when asked, as after the two-factor step).
	 */
	public static function check($renew = true) {
		$parsed = self::parseCookie();
		if($parsed === false) {
			if(isset($_COOKIE[self::cookieName()])) self::setCookie('', 1);
			return false;
		}
		list($memberID, $token) = $parsed;

		$m = makeSafe($memberID, false);
		$a = makeSafe(self::agent());
		$now = time();
		$eo = ['silentErrors' => true];
		$res = sql("SELECT `token` FROM `membership_usersessions` WHERE `memberID`='{$m}' AND `agent`='{$a}' AND `expiry_ts`>{$now}", $eo);
		$found = false;
		$key = Authentication::memberKey($memberID);
		$hash = self::hashToken($token, $key);
		while($key !== '' && $res && ($row = db_fetch_assoc($res))) {
			if(hash_equals($row['token'], $hash)) { $found = true; break; }
		}

		if(!$found) {
			self::setCookie('', 1);
			return false;
		}

		// the member must still exist and be allowed to sign in
		$info = Authentication::getMemberInfo($memberID);
		// the request that removes the token is the one that uses it: of several browsers sending
		// it at once, only one is signed in
		$usedHere = self::forgetToken($memberID, $token, $key);
		if(!$usedHere || !Authentication::mayBeSignedIn($info)) {
			self::setCookie('', 1);
			return false;
		}

		if($renew) self::login($memberID);
		else self::setCookie('', 1);
		return $memberID;
	}

	/** Ends the sign-in of the session and forgets the remembered one of this browser. */
	public static function logout() {
		$parsed = self::parseCookie();
		if($parsed !== false) self::forgetToken($parsed[0], $parsed[1], Authentication::memberKey($parsed[0]));
		if(isset($_COOKIE[self::cookieName()])) self::setCookie('', 1);
		Authentication::signOut();
	}

	/** Forgets every remembered sign-in of a member, in all browsers. */
	public static function forgetMember($memberID) {
		$m = makeSafe(strtolower((string) $memberID), false);
		$eo = ['silentErrors' => true];
		sql("DELETE FROM `membership_usersessions` WHERE `memberID`='{$m}'", $eo);
	}

	/** The member whose remembered sign-in this browser's cookie names, or false. */
	public static function cookieMember() {
		$parsed = self::parseCookie();
		return $parsed === false ? false : $parsed[0];
	}

	private static function parseCookie() {
		$name = self::cookieName();
		if(empty($_COOKIE[$name]) || !is_string($_COOKIE[$name])) return false;
		if(!preg_match('/^(.{1,100}):([0-9a-f]{64})$/s', $_COOKIE[$name], $m)) return false;
		return [strtolower($m[1]), $m[2]];
	}

	private static function forgetToken($memberID, $token, $key) {
		$m = makeSafe($memberID, false);
		$t = makeSafe(self::hashToken($token, $key));
		$eo = ['silentErrors' => true];
		// whether this request removed it
		return sql("DELETE FROM `membership_usersessions` WHERE `memberID`='{$m}' AND `token`='{$t}'", $eo) && db_affected_rows() == 1;
	}

	private static function purgeExpired() {
		$now = time();
		$eo = ['silentErrors' => true];
		sql("DELETE FROM `membership_usersessions` WHERE `expiry_ts`<{$now}", $eo);
	}

	private static function hashToken($token, $key) {
		return hash('sha256', "remembered\0" . $key . "\0" . $token);
	}

	private static function agent() {
		$ua = isset($_SERVER['HTTP_USER_AGENT']) ? (string) $_SERVER['HTTP_USER_AGENT'] : '';
		return substr(hash('sha256', $ua), 0, 40);
	}

	private static function setCookie($value, $expires) {
		$name = self::cookieName();
		if(!headers_sent()) {
			// Secure exactly when the session cookie is
			$secure = Authentication::isHttps();
			@setcookie($name, $value, [
				'expires' => $expires,
				'path' => Authentication::cookiePath(),
				'secure' => $secure,
				'httponly' => true,
				'samesite' => 'Lax',
			]);
		}
		// later code of this request sees the cookie as the browser will send it
		if($value === '') unset($_COOKIE[$name]);
		else $_COOKIE[$name] = $value;
	}
}
