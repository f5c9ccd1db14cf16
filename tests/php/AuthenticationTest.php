<?php
final class AuthenticationTest extends LibTestCase {
	/** Posts the sign-in form in a fresh session; returns [redirect URL, session id]. */
	private function signIn($username, $password, $remember = false) {
		Authentication::initSession();
		$fields = ['signIn' => 'signIn', 'username' => $username, 'password' => $password];
		if($remember) $fields['rememberMe'] = '1';
		self::postSignIn($fields);
		$url = self::redirectOf(function() { Authentication::signIn(); });
		return [$url, session_id()];
	}

	public function testRightPasswordSignsInWithNewSessionIdThatLastsIntoNextRequest() {
		Authentication::initSession();
		$before = session_id();
		list($url, $after) = $this->signIn('Alice', 'alice-secret');

		$this->assertSame('index.php', $url);
		$this->assertNotSame($before, $after, 'the session id is regenerated at sign-in');
		$this->assertFalse(Authentication::isGuest());
		$this->assertSame([['ok', 'alice']], $GLOBALS['hookCalls']);
		$this->assertArrayNotHasKey('password', $_REQUEST, 'the password does not stay in the request');

		self::nextRequest($after);
		Authentication::initSession();
		Authentication::signIn();
		$user = Authentication::getUser();
		$this->assertSame('alice', $user['memberId']);
		$this->assertSame('alice', $user['username']);
		$this->assertSame('Users', $user['group']);
		$this->assertEquals(3, Authentication::getLoggedGroupId());
		$this->assertFalse(Authentication::getAdmin());
	}

	public function memberChanges() {
		return [
			'deleted' => ["DELETE FROM membership_users WHERE memberID='alice'"],
			'banned' => ["UPDATE membership_users SET isBanned=1 WHERE memberID='alice'"],
			'no longer approved' => ["UPDATE membership_users SET isApproved=0 WHERE memberID='alice'"],
			// deleted and written again with the very same password hash: another member of the name
			'made again' => ["CREATE TEMPORARY TABLE kept_alice AS SELECT * FROM membership_users WHERE memberID='alice'",
				"DELETE FROM membership_users WHERE memberID='alice'",
				"INSERT INTO membership_users (memberID, passMD5, email, groupID, isBanned, isApproved) SELECT memberID, passMD5, 'new@example.com', 2, 0, 1 FROM kept_alice",
				'DROP TEMPORARY TABLE kept_alice'],
			'given a new key' => ["UPDATE membership_users SET session_key=REPEAT('ab', 32) WHERE memberID='alice'"],
		];
	}

	/** @dataProvider memberChanges */
	public function testASessionWhoseMemberMayNoLongerSignInIsAGuestsFromTheNextRequest(...$changes) {
		list(, $id) = $this->signIn('alice', 'alice-secret');
		foreach($changes as $change) $this->assertTrue(mysqli_query(TestDb::$link, $change), mysqli_error(TestDb::$link));

		self::nextRequest($id);
		Authentication::initSession();
		Authentication::signIn();
		$this->assertTrue(Authentication::isGuest());
		$this->assertSame('guest', Authentication::getUser()['username']);
		$this->assertSame('guest', Authentication::getMemberInfo()['username']);
		$this->assertFalse(Authentication::getAdmin());
		$this->assertArrayNotHasKey('memberID', $_SESSION, 'the sign-in has ended');
		// for good: approving the member again signs no session in
		mysqli_query(TestDb::$link, "UPDATE membership_users SET isBanned=0, isApproved=1 WHERE memberID='alice'");
		self::nextRequest(session_id());
		Authentication::initSession();
		$this->assertTrue(Authentication::isGuest());
	}

	public function membersWhoMayNotSignIn() {
		return array_intersect_key($this->memberChanges(), array_flip(['deleted', 'banned', 'no longer approved']));
	}

	/** @dataProvider membersWhoMayNotSignIn */
	public function testNoWayOfSigningInTakesAMemberWhoMayNotSignIn(...$changes) {
		$this->assertTrue(Authentication::maySignIn('Alice'));
		foreach($changes as $change) $this->assertTrue(mysqli_query(TestDb::$link, $change), mysqli_error(TestDb::$link));
		Authentication::clearCache();
		Authentication::initSession();
		$this->assertFalse(Authentication::maySignIn('alice'));
		// the step after the password or the code, and a token's sign-in for one request
		$this->assertFalse(Authentication::completeSignIn('alice', false, true));
		$this->assertArrayNotHasKey('memberID', $_SESSION);
		$this->assertFalse(Authentication::signInAs('alice'));
		$this->assertTrue(Authentication::isGuest());
	}

	public function testASessionOfAnotherInstallationStartsAfreshAndIsLeftToItsOwner() {
		list(, $id) = $this->signIn('admin', 'admin-secret');
		$_SESSION['installation'] = 'another installation';
		self::nextRequest($id);

		Authentication::initSession();
		$this->assertTrue(Authentication::isGuest());
		$this->assertFalse(Authentication::getAdmin());
		$this->assertNotSame($id, session_id(), 'a session of its own');
		$this->assertSame(['installation'], array_keys($_SESSION));
		self::nextRequest($id);
		session_start();
		$this->assertSame(['admin', 'another installation'], [$_SESSION['memberID'] ?? null, $_SESSION['installation'] ?? null], "the other installation's session as it was");
	}

	public function refusedAttempts() {
		return [
			'wrong password' => ['alice', 'wrong'],
			'empty password' => ['alice', ''],
			'unknown member' => ['nobody', 'alice-secret'],
			'banned member' => ['banned', 'banned-secret'],
			'member awaiting approval' => ['pending', 'pending-secret'],
			'guest member without password' => ['guest', ''],
			'SQL in the name' => ["alice' OR '1'='1", 'x'],
			'legacy hash, wrong password' => ['oldtimer', 'wrong'],
		];
	}

	/** @dataProvider refusedAttempts */
	public function testRefusedSignInRedirectsToFailureAndStaysGuest($user, $pass) {
		list($url) = $this->signIn($user, $pass);
		$this->assertSame('index.php?loginFailed=1', $url);
		$this->assertTrue(Authentication::isGuest());
		$this->assertSame('guest', Authentication::getUser()['username']);
		$this->assertSame([['failed', strtolower($user)]], $GLOBALS['hookCalls']);
	}

	public function forgedTokens() {
		return [
			'no token' => [null],
			'empty token' => [''],
			'token of another session' => [bin2hex(random_bytes(16))],
			'token as a list' => [['x']],
		];
	}

	/** @dataProvider forgedTokens */
	public function testSignInWithoutTheSessionsTokenFailsUnchecked($token) {
		Authentication::initSession();
		csrf_token(); // the session holds a token, which the post does not carry
		$fields = ['signIn' => 'signIn', 'username' => 'alice', 'password' => 'alice-secret'];
		if($token !== null) $fields['csrf_token'] = $token;
		self::post($fields);

		$this->assertSame('index.php?loginFailed=1', self::redirectOf(function() { Authentication::signIn(); }));
		$this->assertTrue(Authentication::isGuest());
		$this->assertArrayNotHasKey('memberID', $_SESSION);
		$this->assertSame([], $GLOBALS['hookCalls'], 'neither login_ok nor login_failed is called');
		$this->assertArrayNotHasKey('password', $_REQUEST, 'the password does not stay in the request');
		$this->assertFalse(sqlValue('SELECT COUNT(1) FROM `membership_signin_failures`'), 'no failure is recorded');
	}

	public function testSignInInSessionWithoutTokenFails() {
		// a browser whose session never showed a form (the post of a foreign page)
		Authentication::initSession();
		self::post(['signIn' => 'signIn', 'username' => 'alice', 'password' => 'alice-secret', 'csrf_token' => '']);
		$this->assertSame('index.php?loginFailed=1', self::redirectOf(function() { Authentication::signIn(); }));
		$this->assertTrue(Authentication::isGuest());
	}

	public function testCredentialsInQueryStringAreIgnored() {
		Authentication::initSession();
		$_GET = $_REQUEST = ['signIn' => 1, 'username' => 'alice', 'password' => 'alice-secret'];
		$this->assertNull(self::redirectOf(function() { Authentication::signIn(); }));
		$this->assertTrue(Authentication::isGuest());
	}

	public function testLegacyMd5HashIsAcceptedOnceAndReplaced() {
		list($url) = $this->signIn('oldtimer', 'old-secret');
		$this->assertSame('index.php', $url);
		$hash = sqlValue("SELECT passMD5 FROM membership_users WHERE memberID='oldtimer'");
		$this->assertStringStartsWith('$2y$', $hash);
		$this->assertTrue(password_verify('old-secret', $hash));
	}

	public function testMemberLookupThatFailsDoesNotAskAgainWithoutEnd() {
		// before setup has created the membership tables, the failing query's error handling asks
		// for the member again: that inner question must be answered, not queried once more
		$calls = 0;
		$GLOBALS['sqlErrorHook'] = function() use (&$calls) {
			if(++$calls > 5) throw new RuntimeException('member lookup keeps querying');
			Authentication::getMemberInfo('nobody-here');
		};
		mysqli_query(TestDb::$link, 'RENAME TABLE `membership_users` TO `membership_users_away`');
		try {
			$this->assertSame([], Authentication::getMemberInfo('nobody-here'));
			$this->assertSame(1, $calls);
		} finally {
			unset($GLOBALS['sqlErrorHook']);
			mysqli_query(TestDb::$link, 'RENAME TABLE `membership_users_away` TO `membership_users`');
		}
	}

	public function testGuestAndAdminChecks() {
		Authentication::initSession();
		$this->assertTrue(Authentication::isGuest());
		$this->assertFalse(Authentication::getAdmin());
		$this->assertFalse(Authentication::getSuperAdmin());
		$this->assertEquals(1, Authentication::getLoggedGroupId());

		list(, $sid) = $this->signIn('admin', 'admin-secret');
		$this->assertSame('admin', Authentication::getAdmin());
		$this->assertSame('admin', Authentication::getSuperAdmin());

		// an administrator who is not the super administrator
		mysqli_query(TestDb::$link, "UPDATE membership_users SET groupID=2 WHERE memberID='alice'");
		Authentication::clearCache();
		$this->signIn('alice', 'alice-secret');
		$this->assertSame('alice', Authentication::getAdmin());
		$this->assertFalse(Authentication::getSuperAdmin());
	}

	public function testSignInAsAdminLastsIntoNextRequest() {
		Authentication::initSession();
		$this->assertTrue(Authentication::signInAsAdmin());
		$sid = session_id();
		self::nextRequest($sid);
		Authentication::initSession();
		$this->assertNotFalse(Authentication::getAdmin());
	}

	public function adminSignIns() {
		return [
			'the administrator who renamed himself goes on' => ['admin', 'ADMIN', true],
			'the session of another member' => ['alice', 'admin', false],
			'no former name' => ['admin', null, false],
		];
	}

	/** @dataProvider adminSignIns */
	public function testSignInAsAdminKeepsTheFormTokenOfTheRenamedAdministratorOnly($sessionMember, $renamedFrom, $kept) {
		Authentication::initSession();
		Authentication::completeSignIn($sessionMember, false, false);
		$token = csrf_token(false, true);
		// the administrator's account under his new name, as the settings page renames it
		mysqli_query(TestDb::$link, "UPDATE membership_users SET memberID='boss' WHERE memberID='admin'");
		Authentication::clearCache();
		$GLOBALS['testConfig']['adminUsername'] = 'boss';
		try {
			$this->assertTrue(Authentication::signInAsAdmin($renamedFrom));
		} finally {
			$GLOBALS['testConfig']['adminUsername'] = 'admin';
		}
		$this->assertSame('boss', $_SESSION['memberID']);
		$this->assertSame($kept, csrf_token(false, true) === $token);
	}

	public function renamedAdministratorsOfATwoFactorGroup() {
		return [
			'a session that passed the code goes on' => [true, null],
			'a session that did not is sent to the code step' => [false, '/^2fa\.php\?rid=[0-9a-f]{32}$/'],
		];
	}

	/** @dataProvider renamedAdministratorsOfATwoFactorGroup */
	public function testAnAdministratorWhoRenamesHimselfKeepsTheCodeStepHisSessionPassed($passedCode, $step) {
		mysqli_query(TestDb::$link, "UPDATE membership_groups SET allow_2fa=1 WHERE name='Admins'");
		Authentication::initSession();
		Authentication::completeSignIn('admin', false, false, false, $passedCode);
		mysqli_query(TestDb::$link, "UPDATE membership_users SET memberID='boss' WHERE memberID='admin'");
		Authentication::clearCache();
		$GLOBALS['testConfig']['adminUsername'] = 'boss';
		try {
			$this->assertTrue(Authentication::signInAsAdmin('admin'));
			self::nextRequest(session_id());
			Authentication::initSession();
			$url = self::redirectOf(function() { Authentication::signIn(); });
			$step === null ? $this->assertNull($url) : $this->assertMatchesRegularExpression($step, (string) $url);
			$this->assertSame($passedCode ? 'boss' : false, Authentication::getAdmin());
		} finally {
			$GLOBALS['testConfig']['adminUsername'] = 'admin';
		}
	}

	public function testSignInAsLastsForTheRequestOnly() {
		Authentication::initSession();
		$this->assertTrue(Authentication::signInAs('Alice'));
		$this->assertSame('alice', Authentication::getUser()['memberId']);
		$this->assertArrayNotHasKey('memberID', $_SESSION);
		$this->assertFalse(Authentication::signInAs('nobody'));
	}

	public function testMemberInfo() {
		$info = Authentication::getMemberInfo('ADMIN');
		$this->assertSame('admin', $info['username']);
		$this->assertSame('Admins', $info['group']);
		$this->assertEquals(2, $info['groupID']);
		$this->assertSame('admin@example.com', $info['email']);
		$this->assertSame(['Ada Admin', null, null, null], $info['custom']);
		$this->assertSame('192.0.2.7', $info['IP']);
		$this->assertSame([], Authentication::getMemberInfo('nobody'));
		$this->assertSame([], Authentication::getMemberInfo(''));
	}

	public function testNoUserWithoutGuestMember() {
		mysqli_query(TestDb::$link, "DELETE FROM membership_users WHERE memberID='guest'");
		Authentication::initSession();
		$this->assertFalse(Authentication::getUser());
		$this->assertTrue(Authentication::isGuest());
	}

	public function newPasswords() {
		return [
			'four characters' => ['abcd', null],
			'blanks inside' => ['a b c', null],
			'72 bytes' => [str_repeat('é', 36), null],
			'one letter' => ['x', 'password invalid'],
			'three characters' => ['äöü', 'password invalid'],
			'a blank before' => [' abcd', 'password invalid'],
			'a line end after' => ["abcd\n", 'password invalid'],
			'bytes that are not text' => ["\xff\xfe\xfd\xfc", 'password invalid'],
			'not a text' => [['abcd'], 'password invalid'],
			'73 bytes' => [str_repeat('é', 36) . 'x', 'password too long'],
		];
	}

	/** @dataProvider newPasswords */
	public function testOneRuleForNewPasswords($password, $refusal) {
		$this->assertSame($refusal, Authentication::newPasswordRefusal($password));
	}

	public function testANewKeyEndsEverySessionOfTheMemberButPasswordChangedKeepsThisOne() {
		list(, $other) = $this->signIn('alice', 'alice-secret');
		self::endSession();
		session_id('t' . bin2hex(random_bytes(12)));
		list(, $own) = $this->signIn('alice', 'alice-secret');
		Authentication::passwordChanged('alice');

		self::nextRequest($own);
		Authentication::initSession();
		$this->assertSame('alice', Authentication::getUser()['username'], 'the changing session stays');
		self::nextRequest($other);
		Authentication::initSession();
		$this->assertTrue(Authentication::isGuest(), 'the other session ends');

		Authentication::renewMemberKey('alice');
		self::nextRequest($own);
		Authentication::initSession();
		$this->assertTrue(Authentication::isGuest(), 'a new key ends this one too');
	}

	public function testTwoFactorGroupGoesToCodeStep() {
		list($url) = $this->signIn('carol', 'carol-secret');
		$this->assertMatchesRegularExpression('/^2fa\.php\?rid=[0-9a-f]{32}$/', $url);
		$this->assertTrue(Authentication::isGuest(), 'not signed in before the code is given');
		$this->assertCount(1, $GLOBALS['sentMail']);
	}

	public function testUsernameRulesAndSafeMemberID() {
		foreach(['alice', 'bob.smith', 'jo@example.com', 'Zoë_99'] as $ok) $this->assertTrue(Authentication::validUsername($ok), $ok);
		foreach(['', 'ab', ' alice', "al'ice", 'a<b>c', str_repeat('x', 101), ['alice']] as $bad)
			$this->assertFalse(Authentication::validUsername($bad), json_encode($bad));
		$this->assertSame("o\\'hara", Authentication::safeMemberID(" O'Hara "));
		$this->assertSame('', Authentication::tenantIdPadded());
	}

	public function testSignOutEndsSignIn() {
		list(, $sid) = $this->signIn('alice', 'alice-secret');
		RememberMe::logout();
		$this->assertTrue(Authentication::isGuest());
		$sid2 = session_id();
		self::nextRequest($sid2);
		Authentication::initSession();
		$this->assertTrue(Authentication::isGuest());
	}
}
