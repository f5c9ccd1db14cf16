<?php
final class RememberMeTfaTest extends LibTestCase {
	private function signInRemembered() {
		Authentication::initSession();
		self::postSignIn(['signIn' => 'signIn', 'username' => 'alice', 'password' => 'alice-secret', 'rememberMe' => '1']);
		self::redirectOf(function() { Authentication::signIn(); });
		return $_COOKIE[RememberMe::cookieName()];
	}

	/** A new browser session that sends the given remember-me cookie. */
	private function newSessionWithCookie($cookie) {
		self::endSession();
		Authentication::clearCache();
		session_id('t' . bin2hex(random_bytes(12)));
		$_POST = $_REQUEST = $_GET = [];
		$_SERVER['REQUEST_METHOD'] = 'GET';
		$_COOKIE = [RememberMe::cookieName() => $cookie];
		Authentication::initSession();
		Authentication::signIn();
	}

	public function testRememberedSignInResumesAndTokenIsStoredHashedAndRotated() {
		$cookie = $this->signInRemembered();
		list($member, $token) = explode(':', $cookie);
		$this->assertSame('alice', $member);
		$stored = sqlValue("SELECT token FROM membership_usersessions WHERE memberID='alice'");
		$this->assertMatchesRegularExpression('/^[0-9a-f]{64}$/', $stored);
		$this->assertStringNotContainsString($token, $stored, 'only a hash of the token is stored');

		$this->newSessionWithCookie($cookie);
		$this->assertFalse(Authentication::isGuest());
		$this->assertSame('alice', Authentication::getUser()['username']);
		$this->assertNotSame($cookie, $_COOKIE[RememberMe::cookieName()], 'a used token is replaced');

		// the old token cannot be used a second time
		$this->newSessionWithCookie($cookie);
		$this->assertTrue(Authentication::isGuest());
	}

	public function badCookies() {
		return [
			'tampered token' => [function($c) { return substr($c, 0, -1) . (substr($c, -1) === 'a' ? 'b' : 'a'); }],
			'other member' => [function($c) { return 'admin' . substr($c, strpos($c, ':')); }],
			'garbage' => [function($c) { return "x' OR 1=1 -- "; }],
			'no token' => [function($c) { return 'alice:'; }],
		];
	}

	/** @dataProvider badCookies */
	public function testTamperedCookieIsRefusedAndCleared($change) {
		$cookie = $this->signInRemembered();
		$this->newSessionWithCookie($change($cookie));
		$this->assertTrue(Authentication::isGuest());
		$this->assertArrayNotHasKey(RememberMe::cookieName(), $_COOKIE);
	}

	public function testExpiredOrOtherBrowserOrBannedMemberIsRefused() {
		$cookie = $this->signInRemembered();
		$_SERVER['HTTP_USER_AGENT'] = 'OtherBrowser/2.0';
		$this->newSessionWithCookie($cookie);
		$this->assertTrue(Authentication::isGuest(), 'another browser');

		$_SERVER['HTTP_USER_AGENT'] = 'TestBrowser/1.0';
		$cookie = $this->signInRemembered();
		mysqli_query(TestDb::$link, "UPDATE membership_usersessions SET expiry_ts=" . (time() - 10));
		$this->newSessionWithCookie($cookie);
		$this->assertTrue(Authentication::isGuest(), 'expired');

		$cookie = $this->signInRemembered();
		mysqli_query(TestDb::$link, "UPDATE membership_users SET isBanned=1 WHERE memberID='alice'");
		$this->newSessionWithCookie($cookie);
		$this->assertTrue(Authentication::isGuest(), 'banned since');
	}

	public function testANewKeyOfTheMemberRefusesTheRememberedSignIn() {
		$cookie = $this->signInRemembered();
		Authentication::renewMemberKey('alice');
		$this->newSessionWithCookie($cookie);
		$this->assertTrue(Authentication::isGuest());
		$this->assertArrayNotHasKey(RememberMe::cookieName(), $_COOKIE);
	}

	public function testARememberedSignInOfATwoFactorGroupTakesTheCodeStep() {
		$cookie = $this->signInRemembered();
		mysqli_query(TestDb::$link, "UPDATE membership_groups SET allow_2fa=1 WHERE name='Users'");
		$sent = count($GLOBALS['sentMail']);
		$url = self::redirectOf(function() use ($cookie) { $this->newSessionWithCookie($cookie); });
		$this->assertMatchesRegularExpression('/^2fa\.php\?rid=[0-9a-f]{32}$/', $url);
		$this->assertTrue(Authentication::isGuest());
		$this->assertCount($sent + 1, $GLOBALS['sentMail']);
		$this->assertArrayNotHasKey(RememberMe::cookieName(), $_COOKIE, 'used up for the code step');

		preg_match('/rid=([0-9a-f]{32})/', $url, $m);
		$code = preg_replace('/\D/', '', strip_tags(preg_replace('/.*<b[^>]*>(\d{6})<\/b>.*/s', '$1', end($GLOBALS['sentMail'])['message'])));
		$this->assertSame('success', TFA::verify($m[1], $code));
		$this->assertSame('alice', Authentication::getUser()['username']);
		$this->assertArrayHasKey(RememberMe::cookieName(), $_COOKIE, 'remembered again');
	}

	public function testAMemberIsSentThreeCodesAQuarterHour() {
		for($i = 0; $i < Authentication::CODES_PER_MEMBER; $i++) $this->startTwoFactor();
		$sent = count($GLOBALS['sentMail']);
		Authentication::initSession();
		self::postSignIn(['signIn' => 'signIn', 'username' => 'carol', 'password' => 'carol-secret']);
		$this->assertSame('index.php?signIn=1', self::redirectOf(function() { Authentication::signIn(); }));
		$this->assertCount($sent, $GLOBALS['sentMail'], 'no fourth code');
		$this->assertStringContainsString('Too many verification codes were sent', WindowMessages::getHtml());
	}

	public function testLogoutForgetsRememberedSignIn() {
		$cookie = $this->signInRemembered();
		RememberMe::logout();
		$this->assertTrue(Authentication::isGuest());
		$this->assertSame('0', sqlValue("SELECT COUNT(1) FROM membership_usersessions"));
		$this->newSessionWithCookie($cookie);
		$this->assertTrue(Authentication::isGuest());
	}

	/* ---- two-factor step ---- */

	private function startTwoFactor($remember = false) {
		Authentication::initSession();
		$fields = ['signIn' => 'signIn', 'username' => 'carol', 'password' => 'carol-secret'];
		if($remember) $fields['rememberMe'] = 1;
		self::postSignIn($fields);
		$url = self::redirectOf(function() { Authentication::signIn(); });
		$this->assertMatchesRegularExpression('/rid=([0-9a-f]{32})/', $url);
		preg_match('/rid=([0-9a-f]{32})/', $url, $m);
		return $m[1];
	}

	private function mailedCode() {
		$mail = end($GLOBALS['sentMail']);
		$this->assertSame('carol@example.com', $mail['to']);
		$this->assertMatchesRegularExpression('/\b(\d{6})\b/', $mail['message']);
		preg_match('/\b(\d{6})\b/', $mail['message'], $m);
		return $m[1];
	}

	public function testRightCodeSignsInAndEndsRequest() {
		$rid = $this->startTwoFactor(true);
		$code = $this->mailedCode();
		$this->assertTrue(TFA::checkRequest($rid));
		$this->assertSame('000000', TFA::placeholderOTP());

		$this->assertSame('success', TFA::verify($rid, $code));
		$this->assertSame('carol', Authentication::getUser()['username']);
		$this->assertFalse(TFA::checkRequest($rid), 'a request is answered once');
		$this->assertArrayHasKey(RememberMe::cookieName(), $_COOKIE, 'remembered as asked at sign-in');
	}

	public function testWrongCodesAreLimited() {
		$rid = $this->startTwoFactor();
		$code = $this->mailedCode();
		$wrong = $code === '111111' ? '222222' : '111111';
		for($i = 1; $i < TFA::MAX_TRIES; $i++) $this->assertSame('invalid', TFA::verify($rid, $wrong), "try $i");
		$this->assertTrue(Authentication::isGuest());
		$this->assertSame('tries', TFA::verify($rid, $wrong), 'the last try closes the request');
		$this->assertSame('expired', TFA::verify($rid, $code), 'even the right code is too late');
		$this->assertTrue(Authentication::isGuest());
	}

	public function testExpiredForeignOrMalformedRequests() {
		$rid = $this->startTwoFactor();
		$code = $this->mailedCode();

		foreach(['', 'nope', "' OR 1=1 -- ", str_repeat('0', 32)] as $bad) {
			$this->assertFalse(TFA::checkRequest($bad));
			$this->assertSame('expired', TFA::verify($bad, $code));
		}

		// another browser session cannot answer the request
		$sid = session_id();
		self::endSession();
		session_id('t' . bin2hex(random_bytes(12)));
		Authentication::initSession();
		$this->assertSame('expired', TFA::verify($rid, $code));
		self::nextRequest($sid);
		Authentication::initSession();

		mysqli_query(TestDb::$link, "UPDATE membership_2fa_requests SET expiry_ts=" . (time() - 1));
		$this->assertFalse(TFA::checkRequest($rid));
		$this->assertSame('expired', TFA::verify($rid, $code));
		$this->assertTrue(Authentication::isGuest());
	}

	public function changesBetweenTheSteps() {
		return [
			'a new password' => [function() {
				mysqli_query(TestDb::$link, "UPDATE membership_users SET passMD5='" . password_hash('carol-new', PASSWORD_DEFAULT) . "' WHERE memberID='carol'");
			}],
			'a new key (a new name and back, say)' => [function() { Authentication::renewMemberKey('carol'); }],
			'deleted and made again with the same password' => [function() {
				mysqli_query(TestDb::$link, "CREATE TEMPORARY TABLE carol_copy AS SELECT * FROM membership_users WHERE memberID='carol'");
				mysqli_query(TestDb::$link, "DELETE FROM membership_users WHERE memberID='carol'");
				mysqli_query(TestDb::$link, "INSERT INTO membership_users SELECT * FROM carol_copy");
				mysqli_query(TestDb::$link, "UPDATE membership_users SET session_key=NULL, email='new.carol@example.com' WHERE memberID='carol'");
			}],
		];
	}

	/** @dataProvider changesBetweenTheSteps */
	public function testARightCodeSignsInNobodyAfterTheMemberChangedSinceThePassword($change) {
		$rid = $this->startTwoFactor();
		$code = $this->mailedCode();
		$change();
		self::nextRequest(session_id());
		Authentication::clearCache();
		Authentication::initSession();

		$this->assertSame('expired', TFA::verify($rid, $code));
		$this->assertTrue(Authentication::isGuest());
		$this->assertFalse(TFA::checkRequest($rid), 'the request is gone');
	}

	public function testMailFailureFailsSignIn() {
		$GLOBALS['mailFails'] = true;
		Authentication::initSession();
		self::postSignIn(['signIn' => 'signIn', 'username' => 'carol', 'password' => 'carol-secret']);
		// back to the sign-in form with the reason, not with the message of a wrong password
		$this->assertSame('index.php?signIn=1', self::redirectOf(function() { Authentication::signIn(); }));
		$this->assertTrue(Authentication::isGuest());
		$this->assertSame('0', sqlValue('SELECT COUNT(1) FROM membership_2fa_requests'));
		$this->assertStringContainsString('could not be sent', WindowMessages::getHtml());
	}

	public function testGroupSwitches() {
		$this->assertFalse(TFA::enabledForAllGroups());
		$this->assertFalse(TFA::disabledForAllGroups());
		mysqli_query(TestDb::$link, 'UPDATE membership_groups SET allow_2fa=1');
		$this->assertTrue(TFA::enabledForAllGroups());
		mysqli_query(TestDb::$link, 'UPDATE membership_groups SET allow_2fa=0');
		$this->assertTrue(TFA::disabledForAllGroups());
		$this->assertFalse(TFA::enabledForAllGroups());
	}
}
