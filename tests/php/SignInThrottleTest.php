<?php
final class SignInThrottleTest extends LibTestCase {
	protected function setUp(): void {
		parent::setUp();
		unset($GLOBALS['testConfig']['trustedProxies']);
	}

	protected function tearDown(): void {
		unset($GLOBALS['testConfig']['trustedProxies']);
		parent::tearDown();
	}

	/** Posts the sign-in form in a fresh session; returns the redirect URL. */
	private function attempt($username, $password) {
		self::endSession();
		session_id('t' . bin2hex(random_bytes(12)));
		Authentication::initSession();
		self::postSignIn(['signIn' => 'signIn', 'username' => $username, 'password' => $password]);
		return self::redirectOf(function() { Authentication::signIn(); });
	}

	public function testSuccessForgetsTheFailuresOfTheName() {
		for($i = 0; $i < 4; $i++) $this->assertSame('index.php?loginFailed=1', $this->attempt('alice', 'wrong'));
		$this->assertSame('index.php', $this->attempt('alice', 'alice-secret'));
		for($i = 0; $i < 4; $i++) $this->assertSame('index.php?loginFailed=1', $this->attempt('alice', 'wrong'));
		$this->assertSame('index.php', $this->attempt('Alice', 'alice-secret'), 'four failures since the last sign-in');
		$this->assertSame('index.php?loginFailed=1', $this->attempt('alice', 'wrong'));
	}

	public function testBlockedAttemptIsNotCheckedNorCounted() {
		for($i = 0; $i < 5; $i++) $this->attempt(' ALICE ', 'wrong');
		$GLOBALS['hookCalls'] = [];
		$this->assertSame('index.php?loginFailed=1', $this->attempt('alice', 'alice-secret'));
		$this->assertSame([['failed', 'alice']], $GLOBALS['hookCalls'], 'the failure hook still hears of it');
		$this->assertEquals(5, mysqli_fetch_row(mysqli_query(TestDb::$link, 'SELECT COUNT(*) FROM membership_signin_failures'))[0]);
		// other names from another address are not held up
		$_SERVER['REMOTE_ADDR'] = '198.51.100.4';
		$this->assertSame('index.php', $this->attempt('admin', 'admin-secret'));
	}

	public function testResetMailsAreCountedPerNameAndBlockNoSignIn() {
		$this->assertFalse(Authentication::resetMailsExhausted('alice'), 'nothing counted yet');
		for($i = 0; $i < Authentication::RESET_MAILS_PER_NAME; $i++) {
			$this->assertFalse(Authentication::resetMailsExhausted(' Alice '), "mail {$i}");
			$this->assertTrue(Authentication::takeResetMail('alice'));
		}
		$this->assertTrue(Authentication::resetMailsExhausted('ALICE'), 'the share is used up, in any letter case');
		$this->assertFalse(Authentication::resetMailsExhausted('bob'), 'another name has its own share');
		// the mails are no failed sign-ins: neither of the name nor of the address
		$this->assertFalse(Authentication::signInBlocked('alice', '192.0.2.7'));
		$this->assertSame('index.php', $this->attempt('alice', 'alice-secret'));
		$this->assertTrue(Authentication::resetMailsExhausted('alice'), 'a sign-in forgets no reset mail');
		// past the window the name gets mails again
		mysqli_query(TestDb::$link, 'UPDATE membership_signin_failures SET failed_ts = failed_ts - ' . (Authentication::SIGNIN_WINDOW + 1));
		$this->assertFalse(Authentication::resetMailsExhausted('alice'));
	}

	/** Posts the sign-in form in the session $sessionId (a fresh one when null); returns the redirect URL. */
	private function attemptIn(&$sessionId, $username, $password, array $more = []) {
		self::endSession();
		if($sessionId === null) $sessionId = 't' . bin2hex(random_bytes(12));
		session_id($sessionId);
		Authentication::initSession();
		self::postSignIn(['signIn' => 'signIn', 'username' => $username, 'password' => $password] + $more);
		$url = self::redirectOf(function() { Authentication::signIn(); });
		$sessionId = session_id();
		return $url;
	}

	private function from($address, $username, $password) {
		$_SERVER['REMOTE_ADDR'] = $address;
		return $this->attempt($username, $password);
	}

	public function testStrangersFailuresHoldUpTheStrangerNotTheOwner() {
		for($i = 0; $i < Authentication::SIGNIN_FAILURES_PER_NAME; $i++)
			$this->assertSame('index.php?loginFailed=1', $this->from('203.0.113.66', 'admin', "guess {$i}"));
		$this->assertSame('index.php?loginFailed=1', $this->from('203.0.113.66', 'admin', 'admin-secret'), 'the stranger waits, right password or not');
		$this->assertTrue(Authentication::signInBlocked('admin', '203.0.113.66'));
		$this->assertFalse(Authentication::signInBlocked('admin', '198.51.100.4'));
		$this->assertSame('index.php', $this->from('198.51.100.4', 'admin', 'admin-secret'), 'the owner from another address signs in');
		$this->assertSame('index.php?loginFailed=1', $this->from('203.0.113.66', 'admin', 'admin-secret'), "the owner's sign-in frees no stranger");
	}

	public function testEverySpellingOfANameSharesOneCount() {
		foreach(['Alice', 'ÁLICE', 'alíce', ' ålice ', 'ALIÇE'] as $spelling)
			$this->assertSame('index.php?loginFailed=1', $this->attempt($spelling, 'wrong'), $spelling);
		foreach(['alice', 'Älice', 'Alice'] as $spelling)
			$this->assertTrue(Authentication::signInBlocked($spelling, '192.0.2.7'), $spelling);
		$this->assertSame('index.php?loginFailed=1', $this->attempt('alice', 'alice-secret'));
		$this->assertFalse(Authentication::signInBlocked('bob', '192.0.2.7'), 'another name has a count of its own');
	}

	public function testPastTheNameBoundASignInNeedsTheCaptcha() {
		// strangers from several addresses, each below the bound of one address
		for($failures = 0; $failures < Authentication::SIGNIN_FAILURES_BEFORE_CAPTCHA; $failures++) {
			$a = 1 + intdiv($failures, Authentication::SIGNIN_FAILURES_PER_NAME - 1);
			$this->assertSame('index.php?loginFailed=1', $this->from("203.0.113.{$a}", 'Alice', 'wrong'));
		}
		$this->assertSame('captcha', Authentication::signInState('alice', '198.51.100.4'));
		$this->assertSame('open', Authentication::signInState('admin', '198.51.100.4'), 'other names are not touched');

		// the owner's right password: the form again, now with the captcha, and no failure counted
		$_SERVER['REMOTE_ADDR'] = '198.51.100.4';
		$GLOBALS['hookCalls'] = [];
		$owner = null;
		$this->assertSame('index.php?signIn=1', $this->attemptIn($owner, 'alice', 'alice-secret'));
		$this->assertTrue(Authentication::signInNeedsCaptcha());
		$this->assertSame([], $GLOBALS['hookCalls']);
		$counted = function() { return (int) mysqli_fetch_row(mysqli_query(TestDb::$link, 'SELECT COUNT(*) FROM membership_signin_failures'))[0]; };
		$before = $counted();

		// the form shows a picture; a wrong answer shows another, and checks no password
		Captcha::newCode();
		$this->assertSame('index.php?signIn=1', $this->attemptIn($owner, 'alice', 'alice-secret', [Captcha::FIELD => 'WRONG']));
		$this->assertSame($before, $counted());
		// the right answer lets the password be checked, once
		$code = Captcha::newCode();
		$this->assertSame('index.php', $this->attemptIn($owner, 'alice', 'alice-secret', [Captcha::FIELD => strtolower($code)]));
		$this->assertFalse(Authentication::signInNeedsCaptcha());

		// an answer is good for one attempt: a stranger who answered once guesses once
		$stranger = null;
		$_SERVER['REMOTE_ADDR'] = '203.0.113.99';
		$this->attemptIn($stranger, 'alice', 'wrong');
		$code = Captcha::newCode();
		$this->assertSame('index.php?loginFailed=1', $this->attemptIn($stranger, 'alice', 'wrong', [Captcha::FIELD => $code]));
		$this->assertSame('index.php?signIn=1', $this->attemptIn($stranger, 'alice', 'alice-secret'));
	}

	public function waits() {
		// [failures of the name, seconds since the latest, wait left]
		return [
			'below the bound' => [9, 0, 0],
			'at the bound' => [10, 0, 1],
			'one more' => [11, 0, 2],
			'three more' => [13, 0, 8],
			'five more' => [15, 0, 32],
			'six more: the longest' => [16, 0, 60],
			'many more: still the longest' => [40, 0, 60],
			'part of the wait passed' => [13, 5, 3],
			'the wait passed' => [16, 61, 0],
		];
	}

	/** @dataProvider waits */
	public function testWithoutACaptchaEachFailurePastTheBoundDoublesTheWait($failures, $ago, $left) {
		for($i = 0; $i < $failures; $i++) Authentication::recordFailedSignIn('alice', '203.0.113.' . $i);
		$at = time();
		mysqli_query(TestDb::$link, 'UPDATE membership_signin_failures SET failed_ts = ' . ($at - $ago));
		// a second may have begun since
		$this->assertContains(Authentication::signInWait('Alice'), array_unique([$left, max(0, $left - (time() - $at))]));
		$this->assertSame(0, Authentication::signInWait('bob'), 'another name waits for nothing');
	}

	public function testResetMailsCountAgainstNoSignInAddress() {
		// a server that passes no client address: the reset mails of many names are no failures from ''
		$_SERVER['REMOTE_ADDR'] = '';
		for($n = 0; $n < 8; $n++)
			for($i = 0; $i < Authentication::RESET_MAILS_PER_NAME; $i++)
				$this->assertTrue(Authentication::takeResetMail("member{$n}"), "member{$n}, mail {$i}");
		$this->assertFalse(Authentication::takeResetMail('member0'), 'the share of a name is used up');
		$this->assertFalse(Authentication::signInBlocked('alice', ''));
		$this->assertSame('index.php', $this->attempt('alice', 'alice-secret'));
	}

	public function testNoResetMailWhereTheCountCannotBeMade() {
		mysqli_query(TestDb::$link, 'CREATE TABLE `membership_signin_failures` (`unrelated` INT)');
		$this->assertTrue(Authentication::resetMailsExhausted('alice'));
		$this->assertFalse(Authentication::takeResetMail('alice'));
	}

	public function addresses() {
		return [
			'no proxy listed' => ['', '203.0.113.5', '198.51.100.1', '203.0.113.5'],
			'from a listed proxy' => ['10.0.0.1 203.0.113.5', '203.0.113.5', '198.51.100.1', '198.51.100.1'],
			'the address the proxy appended' => ['203.0.113.5', '203.0.113.5', '1.1.1.1, 198.51.100.1', '198.51.100.1'],
			'not an address' => ['203.0.113.5', '203.0.113.5', 'unknown', '203.0.113.5'],
			'IPv6' => ['::1', '::1', '2001:db8::7', '2001:db8::7'],
			'from an address that is no proxy' => ['10.0.0.1', '203.0.113.5', '198.51.100.1', '203.0.113.5'],
		];
	}

	/** @dataProvider addresses */
	public function testClientAddress($proxies, $remote, $forwardedFor, $expected) {
		$GLOBALS['testConfig']['trustedProxies'] = $proxies;
		$_SERVER['REMOTE_ADDR'] = $remote;
		$_SERVER['HTTP_X_FORWARDED_FOR'] = $forwardedFor;
		try {
			$this->assertSame($expected, Authentication::clientAddress());
		} finally {
			unset($_SERVER['HTTP_X_FORWARDED_FOR']);
		}
	}

	public function schemes() {
		return [
			'direct HTTPS' => ['', ['HTTPS' => 'on'], true],
			'HTTPS off' => ['', ['HTTPS' => 'off'], false],
			'forwarded by a listed proxy' => ['192.0.2.7', ['HTTP_X_FORWARDED_PROTO' => 'HTTPS'], true],
			'forwarded SSL by a listed proxy' => ['192.0.2.7', ['HTTP_X_FORWARDED_SSL' => 'on'], true],
			'forwarded HTTP by a listed proxy' => ['192.0.2.7', ['HTTP_X_FORWARDED_PROTO' => 'http'], false],
			'forwarded by an address that is no proxy' => ['10.0.0.1', ['HTTP_X_FORWARDED_PROTO' => 'https'], false],
		];
	}

	/** @dataProvider schemes */
	public function testHttpsCountsForwardedHeadersOfListedProxiesOnly($proxies, $server, $expected) {
		$GLOBALS['testConfig']['trustedProxies'] = $proxies;
		$saved = $_SERVER;
		$_SERVER = $server + $_SERVER;
		try {
			$this->assertSame($expected, Authentication::isHttps());
		} finally {
			$_SERVER = $saved;
		}
	}
}
