<?php
/**
 * Sign-in state of the application: the PHP session, the sign-in form,
 * remembered sign-ins, the guest member and administrator checks.
 *
 * The signed-in member lives in $_SESSION['memberID'] (lower case). A visitor
 * without one browses as the guest member named by the `anonymousMember`
 * setting. Passwords are checked with password_verify(); an old 32-digit MD5
 * hash is accepted once (compared in constant time) and replaced at once by
 * a password_hash() hash.
 */
class Authentication {
	const ADMIN_GROUP = 'Admins';

	/** The password hash reads no more than this many bytes of a password. */
	const PASSWORD_MAX_BYTES = 72;
	const PASSWORD_TOO_LONG = 'The password is too long: it may hold at most 72 bytes (72 plain letters, digits and signs; accented letters and other characters take two to four bytes each).';

	/**
	 * Failed sign-ins: within SIGNIN_WINDOW seconds, a user name may fail
	 * SIGNIN_FAILURES_PER_NAME times from one address, and an address
	 * SIGNIN_FAILURES_PER_ADDRESS times; further attempts from there are
	 * refused, without a password check, until the oldest of those failures is
	 * older than the window. So a stranger's guesses hold up the stranger, not
	 * the member. Past SIGNIN_FAILURES_BEFORE_CAPTCHA failures of a name from
	 * all addresses together, a sign-in of that name also needs the captcha.
	 * Where no captcha can be drawn, the name is slowed down instead, so that
	 * no stranger can lock its owner out: an attempt is taken only once a wait
	 * has passed since the name's latest failure, a wait that doubles with
	 * every further failure, from one second up to SIGNIN_WAIT_MAX seconds
	 * (an attempt before then is refused unchecked and not counted). Names are counted as the
	 * database compares them: "Admin", "ádmin" and "admin" are one name. The
	 * failures are kept in the database, so every server process sees them.
	 */
	const SIGNIN_FAILURES_PER_NAME = 5;
	const SIGNIN_FAILURES_PER_ADDRESS = 20;
	const SIGNIN_FAILURES_BEFORE_CAPTCHA = 10;
	const SIGNIN_WINDOW = 900;
	const SIGNIN_WAIT_MAX = 60;
	const SIGNIN_FAILURES_TABLE = 'membership_signin_failures';

	/**
	 * Password reset mails: within SIGNIN_WINDOW seconds, one member name gets
	 * at most RESET_MAILS_PER_NAME of them, however often a reset is asked for.
	 * They are counted in the table of failed sign-ins, under a digest that no
	 * sign-in name has and an address that no client has, so they never block
	 * a sign-in.
	 */
	const RESET_MAILS_PER_NAME = 3;
	const RESET_MAIL_ADDRESS = 'password reset';

	/**
	 * Two-factor codes: within SIGNIN_WINDOW seconds, one member is mailed at most
	 * CODES_PER_MEMBER of them, however often the password is right; as each code
	 * takes TFA::MAX_TRIES guesses, a member's codes take at most fifteen guesses a
	 * quarter hour. Counted as the reset mails are, under a digest of their own.
	 */
	const CODES_PER_MEMBER = 3;

	/** Member that signInAs() set for the rest of the request (not kept in the session). */
	private static $requestMember = null;

	/** Member records read during this request, by member ID. */
	private static $cache = [];

	/** Marks of the members' passwords read with those records (see passwordMark()). */
	private static $passwordMarks = [];

	/** Session keys read with those records (see memberKey()); none where the column is missing. */
	private static $memberKeys = [];

	/** True once this request has run the membership upkeep for a missing key column. */
	private static $keyColumnAdded = false;

	/** True when the last member lookup could not ask the database. */
	private static $lookupFailed = false;

	/** Whether the member's group asks for the two-factor step, by member ID, as read during this request. */
	private static $codeRequired = [];

	/**
	 * Starts or resumes the application's session with safe cookie settings.
	 * A script that defines RESUME_SESSION_ONLY as true before it includes the
	 * library only resumes the session the browser already has: a visitor
	 * without a session cookie gets no session, and no cookie.
	 */
	public static function initSession() {
		if(session_status() == PHP_SESSION_ACTIVE) return;

		if(!headers_sent()) {
			@ini_set('session.use_strict_mode', '1');
			@ini_set('session.use_only_cookies', '1');
			@ini_set('session.cookie_httponly', '1');
			@ini_set('session.cookie_samesite', 'Lax');
			if(self::isHttps()) @ini_set('session.cookie_secure', '1');
			// the cookie goes to this installation's folder only, not to others on the same host
			@ini_set('session.cookie_path', self::cookiePath());
			session_name(self::sessionCookieName());
		}

		if(defined('RESUME_SESSION_ONLY') && RESUME_SESSION_ONLY && empty($_COOKIE[session_name()])) return;

		@session_start();
		if(session_status() == PHP_SESSION_ACTIVE) self::keepSessionToInstallation();
	}

	/**
	 * The name of the session cookie: the application's name, then a mark of this installation's
	 * folder (and tenant). Browsers send a cookie to every port of its host, so two installations
	 * served from one host at different ports would otherwise share one cookie: signing in to one
	 * would end the sign-in to the other, with what its session kept.
	 */
	public static function sessionCookieName() {
		$base = defined('SESSION_NAME') ? preg_replace('/[^A-Za-z0-9]/', '', SESSION_NAME) : '';
		if($base === '' || ctype_digit($base)) $base = 'app' . $base;
		$app = defined('APP_DIR') ? APP_DIR : dirname(__DIR__, 2);
		$dir = realpath($app);
		return $base . substr(hash('sha256', implode("\0", ['session cookie', $dir === false ? $app : $dir, self::tenantIdPadded()])), 0, 8);
	}

	/**
	 * A mark of this installation for the names of its other cookies: made from the random key that
	 * its setup wrote into its configuration (and its tenant), so it stays when the installation's
	 * folder moves, and tells apart installations in like folders of one host.
	 */
	public static function cookieMark() {
		return substr(hash('sha256', implode("\0", ['cookie', self::adminConfig('jwtSecret'), self::tenantIdPadded()])), 0, 8);
	}

	/**
	 * The folder of the application in the addresses of this request ('/shop/' for
	 * /shop/admin/pageHome.php), as cookies are scoped to it; '/' where it cannot
	 * be told from the script's name and file.
	 */
	public static function cookiePath() {
		$app = realpath(defined('APP_DIR') ? APP_DIR : dirname(__DIR__, 2));
		$script = realpath((string) ($_SERVER['SCRIPT_FILENAME'] ?? ''));
		$name = str_replace('\\', '/', (string) ($_SERVER['SCRIPT_NAME'] ?? ''));
		if($app === false || $script === false || strpos($script, $app . DIRECTORY_SEPARATOR) !== 0) return '/';

		// the script's place inside the application folder, taken off the end of its address
		$inside = '/' . str_replace('\\', '/', substr($script, strlen($app) + 1));
		if(strlen($name) <= strlen($inside) || substr($name, -strlen($inside)) !== $inside) return '/';
		$folder = substr($name, 0, -strlen($inside));
		if($folder === '' || $folder[0] !== '/') return '/';

		// as the browser sends it in its requests
		$path = implode('/', array_map('rawurlencode', explode('/', $folder))) . '/';
		return preg_match('/^\/[A-Za-z0-9\/%._~!$&\'()*+=:@-]*$/', $path) ? $path : '/';
	}

	/**
	 * What tells this installation from any other on the host: its folder, its tenant and
	 * the random key that its setup wrote into its configuration.
	 */
	private static function installationMark() {
		$app = defined('APP_DIR') ? APP_DIR : dirname(__DIR__, 2);
		$dir = realpath($app);
		return hash('sha256', implode("\0", ['installation', $dir === false ? $app : $dir, self::tenantIdPadded(), self::adminConfig('jwtSecret')]));
	}

	/**
	 * A session is good only in the installation that made it: a session of another one
	 * (another folder on the same host, or this folder before a new setup) is left as it is
	 * to its owner, and this request goes on in a new, empty session.
	 */
	private static function keepSessionToInstallation() {
		$mark = self::installationMark();
		if(isset($_SESSION['installation']) && is_string($_SESSION['installation']) && hash_equals($_SESSION['installation'], $mark)) return;

		if(!empty($_SESSION)) {
			@session_regenerate_id(false);
			$_SESSION = [];
		}
		$_SESSION['installation'] = $mark;
		self::$requestMember = null;
		self::clearCache();
	}

	/**
	 * Handles a sign-in request of the current request: a posted form that
	 * carries `signIn`, `username` and `password` (and `rememberMe` when the
	 * sign-in is to be remembered). Without one, a remembered sign-in is
	 * resumed for a visitor who is not signed in. Redirects after a posted
	 * attempt: to the two-factor step, to the hook's address or index.php, or
	 * to index.php?loginFailed=1.
	 *
	 * The form must carry the session's token against cross-site requests
	 * (`csrf_token`): without it the attempt fails before any password check,
	 * so that another site cannot sign a visitor's browser in to an account of
	 * its choosing. Such an attempt is neither counted as a failure of the
	 * name nor reported to the `login_failed` hook.
	 */
	public static function signIn() {
		self::initSession();

		if(!self::isSignInRequest()) {
			if(session_status() != PHP_SESSION_ACTIVE) return;
			// a member whose group came to ask for the code after this session signed in without it
			$awaiting = self::sessionAwaitingCode();
			if($awaiting !== null) {
				self::resumeAtSecondStep($awaiting);
				return;
			}
			// a remembered sign-in is resumed into a session; without one there is nothing to resume into
			if(self::sessionMember() === null) self::resumeRemembered();
			return;
		}

		$username = strtolower(trim(Request::text('username')));
		$posted = Request::text('password');
		$password = self::postedPassword($posted);
		$remember = (bool) Request::val('rememberMe');
		// the password must not travel further in the request arrays
		unset($_POST['password'], $_REQUEST['password']);

		if(!self::signInTokenValid()) {
			self::go('index.php?loginFailed=1');
			return;
		}

		// too many failures of this name from this address, or from this address: refused without a
		// password check; too many of this name from anywhere: the captcha first
		$address = self::clientAddress();
		$state = self::signInState($username, $address);
		if($state === 'captcha') {
			if(!class_exists('Captcha') || !Captcha::available()) {
				// no captcha to ask for: the name is slowed down, its owner is not shut out
				$wait = self::signInWait($username);
				if($wait > 0) {
					self::failedSignInHook($username, $posted);
					WindowMessages::add(self::waitMessage($wait), 'alert alert-danger');
					self::go('index.php?signIn=1');
					return;
				}
			} elseif(!self::signInCaptchaAnswered($username)) {
				self::go('index.php?signIn=1');
				return;
			}
		}
		$blocked = ($state === 'blocked');
		$memberID = $blocked ? false : self::checkPassword($username, $password, $posted);
		if($memberID === false) {
			if(!$blocked) self::recordFailedSignIn($username, $address);
			self::failedSignInHook($username, $posted);
			self::go('index.php?loginFailed=1');
			return;
		}
		self::forgetFailedSignIns($username, $address);

		if(self::groupRequires2fa($memberID)) {
			self::secondStep($memberID, $remember);
			return;
		}

		$url = self::completeSignIn($memberID, $remember);
		if($url === false) {
			self::go('index.php?loginFailed=1');
			return;
		}
		self::go($url ? $url : 'index.php', (bool) preg_match('/^https?:\/\//i', (string) $url));
	}

	/**
	 * Sends a member whose first step was right (the password, or a remembered sign-in) to the
	 * two-factor step with a new mailed code. When no code can go out, the sign-in form says so
	 * (TFA says why when the mail failed, or that too many codes went out), not that the password
	 * was wrong.
	 */
	private static function secondStep($memberID, $remember) {
		$mailable = !function_exists('mail_transport_configured') || mail_transport_configured();
		$rid = $mailable ? TFA::startRequest($memberID, $remember) : false;
		if($rid === false) {
			if(!$mailable) WindowMessages::add(self::text('2fa_error_sending_mail', "Couldn't send the verification code by email. Please try again later or contact the admin."), 'alert alert-danger');
			self::go('index.php?signIn=1');
			return;
		}
		self::go('2fa.php?rid=' . urlencode($rid));
	}

	/**
	 * Resumes the remembered sign-in of this browser, if it has a valid one. A member whose group
	 * asks for two-factor sign-in takes the second step first, as after a password: the remembered
	 * sign-in is used up for it, and the code's step remembers the browser again once it is done.
	 * A request that cannot show that step (a script's request, a posted form) leaves the
	 * remembered sign-in for a page to take.
	 */
	private static function resumeRemembered() {
		$memberID = RememberMe::cookieMember();
		if($memberID === false) {
			RememberMe::check();
			return;
		}
		if(!self::groupRequires2fa($memberID)) {
			$remembered = RememberMe::check();
			if($remembered !== false) self::completeSignIn($remembered, false, false);
			return;
		}

		$method = strtoupper((string) ($_SERVER['REQUEST_METHOD'] ?? ''));
		$pageRequest = ($method === 'GET') && !(function_exists('is_ajax') && is_ajax());
		if(!$pageRequest) return;
		$remembered = RememberMe::check(false);
		if($remembered === false) return;
		self::secondStep($remembered, true);
	}

	/**
	 * Sends the session's member, whose group asks for the two-factor step that this session's
	 * sign-in did not pass (the member was moved into the group, or the group came to ask for it,
	 * while signed in), to that step as a fresh sign-in would be: the session's sign-in ends, and a
	 * page request goes on to the code mailed to the member, with the browser remembered again after
	 * it when it was. A request that cannot show that step (a script's request, a posted form) goes
	 * on as a guest's and leaves the session to a page request.
	 */
	private static function resumeAtSecondStep($memberID) {
		$method = strtoupper((string) ($_SERVER['REQUEST_METHOD'] ?? ''));
		$pageRequest = ($method === 'GET') && !(function_exists('is_ajax') && is_ajax());
		if(!$pageRequest) return;

		self::forgetSessionMember();
		if(!headers_sent()) @session_regenerate_id(true);
		self::$requestMember = null;
		// the browser's remembered sign-in of the member is used up here, or the step's own page
		// would take it for another second step
		$remembered = (RememberMe::cookieMember() === $memberID) && RememberMe::check(false) === $memberID;
		self::secondStep($memberID, $remembered);
	}

	/**
	 * True while the user name has failed too often from the address, or the
	 * address too often, within the last SIGNIN_WINDOW seconds.
	 */
	public static function signInBlocked($username, $address) {
		return self::signInState($username, $address) === 'blocked';
	}

	/**
	 * How a sign-in of the user name from the address goes: 'blocked' (refused
	 * without a password check), 'captcha' (the name has failed too often from
	 * all addresses: the captcha first) or 'open'. Without the failures table
	 * everything is open.
	 */
	public static function signInState($username, $address) {
		$since = time() - self::SIGNIN_WINDOW;
		$t = self::SIGNIN_FAILURES_TABLE;
		$name = self::nameDigest($username);
		$addr = makeSafe(substr((string) $address, 0, 45), false);
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		$res = sql("SELECT
				(SELECT COUNT(1) FROM `{$t}` WHERE `name_digest`='{$name}' AND `address`='{$addr}' AND `failed_ts`>{$since}),
				(SELECT COUNT(1) FROM `{$t}` WHERE `address`='{$addr}' AND `failed_ts`>{$since}),
				(SELECT COUNT(1) FROM `{$t}` WHERE `name_digest`='{$name}' AND `failed_ts`>{$since})", $eo);
		$row = $res ? db_fetch_row($res) : false;
		if(!$row) return 'open';

		if((int) $row[0] >= self::SIGNIN_FAILURES_PER_NAME || (int) $row[1] >= self::SIGNIN_FAILURES_PER_ADDRESS) return 'blocked';
		return (int) $row[2] >= self::SIGNIN_FAILURES_BEFORE_CAPTCHA ? 'captcha' : 'open';
	}

	/**
	 * Seconds that a sign-in of the user name must still wait where no captcha
	 * can be asked for: 0 below SIGNIN_FAILURES_BEFORE_CAPTCHA failures of the
	 * name within the window; from there one second after the name's latest
	 * failure, doubled with each further failure, at most SIGNIN_WAIT_MAX.
	 */
	public static function signInWait($username) {
		$since = time() - self::SIGNIN_WINDOW;
		$t = self::SIGNIN_FAILURES_TABLE;
		$name = self::nameDigest($username);
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		$res = sql("SELECT COUNT(1), MAX(`failed_ts`) FROM `{$t}` WHERE `name_digest`='{$name}' AND `failed_ts`>{$since}", $eo);
		$row = $res ? db_fetch_row($res) : false;
		if(!$row) return 0;

		$beyond = (int) $row[0] - self::SIGNIN_FAILURES_BEFORE_CAPTCHA;
		if($beyond < 0) return 0;
		$delay = $beyond >= 6 ? self::SIGNIN_WAIT_MAX : min(self::SIGNIN_WAIT_MAX, 1 << $beyond);
		return max(0, (int) $row[1] + $delay - time());
	}

	/** What the sign-in form says to a name that must wait $seconds. */
	public static function waitMessage($seconds) {
		$text = self::text('sign in wait', 'This user name has failed to sign in too often: please wait <SECONDS> seconds before you try again.');
		return str_replace('<SECONDS>', (string) (int) $seconds, $text);
	}

	/** Tells the `login_failed` hook of a failed sign-in. */
	private static function failedSignInHook($username, $password) {
		if(!function_exists('login_failed')) return;
		$args = [];
		login_failed([
			'username' => $username,
			'password' => $password,
			'IP' => isset($_SERVER['REMOTE_ADDR']) ? $_SERVER['REMOTE_ADDR'] : '',
		], $args);
	}

	/**
	 * True when this sign-in carries the right answer to the captcha that the
	 * sign-in form showed. An answer is good for one attempt; without one, the
	 * form shows the captcha for the name next time.
	 */
	private static function signInCaptchaAnswered($username) {
		$answered = Captcha::verified();
		unset($_SESSION['captcha_verified']);
		if(!$answered) $_SESSION['signin_captcha'] = true;
		return $answered;
	}

	/** True while the sign-in form of this session is to show the captcha. */
	public static function signInNeedsCaptcha() {
		return session_status() == PHP_SESSION_ACTIVE && !empty($_SESSION['signin_captcha'])
			&& class_exists('Captcha') && Captcha::available();
	}

	/** Records a failed sign-in of the user name from the address; failures past the window go. */
	public static function recordFailedSignIn($username, $address) {
		self::recordAttempt(self::nameDigest($username), $address);
	}

	/**
	 * True while the member name has had its share of password reset mails
	 * within the window, or when that cannot be told (a mail goes out only
	 * where the count said it may).
	 */
	public static function resetMailsExhausted($username) {
		return self::allowanceUsed(self::resetDigest($username), self::RESET_MAILS_PER_NAME);
	}

	/**
	 * True while $max rows of the digest lie within the window, or when that cannot be told.
	 */
	private static function allowanceUsed($name, $max) {
		$since = time() - self::SIGNIN_WINDOW;
		$t = self::SIGNIN_FAILURES_TABLE;
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		$res = sql("SELECT COUNT(1) FROM `{$t}` WHERE `name_digest`='{$name}' AND `failed_ts`>{$since}", $eo);
		if(!$res) {
			// no mail was counted yet: the table comes with the first
			self::createFailuresTable();
			$res = sql("SELECT COUNT(1) FROM `{$t}` WHERE `name_digest`='{$name}' AND `failed_ts`>{$since}", $eo);
		}
		$row = $res ? db_fetch_row($res) : false;

		return !$row || (int) $row[0] >= $max;
	}

	/**
	 * Takes one of the member name's password reset mails: true (and counted)
	 * while the name has mails left within the window, false when it has none
	 * or when that cannot be told. The count and the record are one step
	 * under a lock of the name, so that requests at the same moment cannot all
	 * pass the count.
	 */
	public static function takeResetMail($username) {
		return self::takeAllowance(self::resetDigest($username), self::RESET_MAILS_PER_NAME);
	}

	/**
	 * Takes one of the member's two-factor codes: true (and counted) while the member has codes
	 * left within the window, false when none are left or when that cannot be told.
	 */
	public static function takeTwoFactorCode($memberID) {
		return self::takeAllowance(self::codeDigest($memberID), self::CODES_PER_MEMBER);
	}

	/**
	 * Seconds until the member may be mailed a two-factor code again (0 when a code may go now).
	 */
	public static function twoFactorCodeWait($memberID) {
		if(!self::allowanceUsed(self::codeDigest($memberID), self::CODES_PER_MEMBER)) return 0;
		$t = self::SIGNIN_FAILURES_TABLE;
		$name = self::codeDigest($memberID);
		$since = time() - self::SIGNIN_WINDOW;
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		$res = sql("SELECT `failed_ts` FROM `{$t}` WHERE `name_digest`='{$name}' AND `failed_ts`>{$since} ORDER BY `failed_ts` DESC LIMIT " . (self::CODES_PER_MEMBER - 1) . ", 1", $eo);
		$row = $res ? db_fetch_row($res) : false;
		return $row ? max(1, (int) $row[0] + self::SIGNIN_WINDOW - time()) : self::SIGNIN_WINDOW;
	}

	/**
	 * Counts one use of the digest's allowance of $max uses within the window, when one is left.
	 * The count and the record are one step under a lock of the digest, so that requests at the
	 * same moment cannot all pass the count.
	 */
	private static function takeAllowance($name, $max) {
		$lock = "'" . makeSafe('allowance ' . substr($name, 0, 40), false) . "'";
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		$res = sql("SELECT GET_LOCK({$lock}, 10)", $eo);
		$row = $res ? db_fetch_row($res) : false;
		if(!$row || (string) $row[0] !== '1') return false;
		try {
			if(self::allowanceUsed($name, $max)) return false;
			return self::recordAttempt($name, self::RESET_MAIL_ADDRESS);
		} finally {
			sql("SELECT RELEASE_LOCK({$lock})", $eo);
		}
	}

	/**
	 * One row of the failures table for the name digest and the address; rows
	 * past the window go. True when the row was written.
	 */
	private static function recordAttempt($name, $address) {
		$t = self::SIGNIN_FAILURES_TABLE;
		$now = time();
		$since = $now - self::SIGNIN_WINDOW;
		$addr = makeSafe(substr((string) $address, 0, 45), false);
		$insert = "INSERT INTO `{$t}` (`name_digest`, `address`, `failed_ts`) VALUES ('{$name}', '{$addr}', {$now})";
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		$written = (bool) sql($insert, $eo);
		if(!$written) {
			// the first failure of the application creates the table
			self::createFailuresTable();
			$written = (bool) sql($insert, $eo);
		}
		sql("DELETE FROM `{$t}` WHERE `failed_ts`<={$since}", $eo);
		return $written;
	}

	private static function createFailuresTable() {
		$t = self::SIGNIN_FAILURES_TABLE;
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		sql("CREATE TABLE IF NOT EXISTS `{$t}` (
				`name_digest` CHAR(64) NOT NULL,
				`address` VARCHAR(45) NOT NULL,
				`failed_ts` INT UNSIGNED NOT NULL,
				INDEX `name_digest_ts` (`name_digest`, `failed_ts`),
				INDEX `address_ts` (`address`, `failed_ts`),
				INDEX `failed_ts` (`failed_ts`)
			)", $eo);
	}

	/**
	 * Forgets the failures of a user name from the address, after its member
	 * has signed in from there (without an address: from every address).
	 */
	public static function forgetFailedSignIns($username, $address = null) {
		$t = self::SIGNIN_FAILURES_TABLE;
		$name = self::nameDigest($username);
		$where = "`name_digest`='{$name}'";
		if($address !== null) $where .= " AND `address`='" . makeSafe(substr((string) $address, 0, 45), false) . "'";
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		sql("DELETE FROM `{$t}` WHERE {$where}", $eo);
		unset($_SESSION['signin_captcha']);
	}

	/**
	 * The visitor's address: the connection's, or the one that a proxy listed
	 * in the `trustedProxies` setting reports in X-Forwarded-For.
	 */
	public static function clientAddress() {
		$remote = isset($_SERVER['REMOTE_ADDR']) ? (string) $_SERVER['REMOTE_ADDR'] : '';
		if(!self::fromTrustedProxy()) return $remote;

		// the proxy appends the address it saw; what comes before it is the client's own say
		$hops = preg_split('/\s*,\s*/', trim((string) ($_SERVER['HTTP_X_FORWARDED_FOR'] ?? '')), -1, PREG_SPLIT_NO_EMPTY);
		$last = end($hops);
		return ($last !== false && filter_var($last, FILTER_VALIDATE_IP)) ? $last : $remote;
	}

	/**
	 * True for a request that reached the application over HTTPS: directly, or
	 * through a proxy listed in the `trustedProxies` setting that says so. The
	 * session cookie and the remembered sign-in's cookie are then Secure.
	 */
	public static function isHttps() {
		if(!empty($_SERVER['HTTPS']) && strtolower((string) $_SERVER['HTTPS']) !== 'off') return true;
		if(!self::fromTrustedProxy()) return false;

		return strtolower((string) ($_SERVER['HTTP_X_FORWARDED_PROTO'] ?? '')) === 'https'
			|| strtolower((string) ($_SERVER['HTTP_X_FORWARDED_SSL'] ?? '')) === 'on';
	}

	const PASSWORD_TOO_WEAK = 'The password is too weak: use at least 8 characters with upper and lower case letters, digits and signs such as !@#$%, and neither the user name nor a widely used password.';

	/**
	 * How strong a password is, as the forms' script (passwordStrength() of common.js) rates it
	 * while it is typed: 'weak' (marked red), 'good' or 'strong'. Lengths count characters.
	 */
	public static function passwordStrength($password, $username = '') {
		$password = (string) $password;
		$username = (string) $username;
		$lower = mb_strtolower($password, 'UTF-8');
		$length = strlen(mb_convert_encoding($password, 'UTF-16LE', 'UTF-8')) / 2;
		$common = ['123456', '12345678', '123456789', '1234567890', '12345', '111111', '000000', '654321', '987654321',
			'qwerty', 'qwertyuiop', 'asdfgh', 'asdfghjkl', 'zxcvbnm', '1q2w3e4r',
			'password', 'password1', 'passw0rd', 'letmein', 'welcome', 'welcome1', 'admin', 'master',
			'monkey', 'dragon', 'football', 'baseball', 'sunshine', 'iloveyou', 'princess'];

		$score = 0;
		if($username !== '' && mb_strpos($lower, mb_strtolower($username, 'UTF-8'), 0, 'UTF-8') !== false) $score -= 5;
		if($length < 8) $score -= 3;
		elseif($length >= 12) $score += 5;
		else $score += 3;
		if(preg_match('/[0-9]/', $password)) $score += 2;
		if(preg_match('/[!@#$%^&*?_~]/', $password)) $score += 3;
		if(preg_match('/[a-z]/', $password) && preg_match('/[A-Z]/', $password)) $score += 3;
		if(preg_match('/(.)\1\1/su', $password)) $score -= 2;
		if(in_array($lower, $common, true)) $score -= 5;

		if($score >= 9) return 'strong';
		if($score >= 6) return 'good';
		return 'weak';
	}

	/**
	 * Why a member's new password is refused (the sign-up, the profile, the reset link and the
	 * member editor hold every new password to this one rule): null for a good one, else the name
	 * of the language text that says why. A password has 4 characters or more (of text), no blank
	 * at its start or end (as that text says), and no more bytes than the password hash reads.
	 */
	public static function newPasswordRefusal($password) {
		if(!is_string($password) || !mb_check_encoding($password, 'UTF-8') || mb_strlen($password, 'UTF-8') < 4
			|| preg_match('/^\s|\s$/u', $password) !== 0) return 'password invalid';
		if(self::passwordTooLong($password)) return 'password too long';
		return null;
	}

	/** True for a password longer than the password hash reads. */
	public static function passwordTooLong($password) {
		return strlen((string) $password) > self::PASSWORD_MAX_BYTES;
	}

	/**
	 * A password that a form of the application's pages posted, as the text that every password is
	 * hashed and checked as: UTF-8, the way the pages' scripts (the profile) and the setup wizard send
	 * it. A page of an application in another encoding posts its forms in that encoding (a character
	 * that the encoding lacks as a reference such as "&#1046;"): read so, one password is one text
	 * whichever page it was typed into. A value that is no text reads as ''.
	 */
	public static function postedPassword($value) {
		return is_string($value) ? (string) Charset::typed($value) : '';
	}

	/**
	 * Member ID of the member whose password matches, or false. Banned and
	 * unapproved members, the guest member and members without a password
	 * are refused. $asPosted is the password as the request carried it, before postedPassword()
	 * read it: a hash made of those bytes (by a script that posted UTF-8 to a page of another
	 * encoding, or before passwords were kept as UTF-8 text) matches too.
	 */
	public static function checkPassword($username, $password, $asPosted = null) {
		$username = strtolower(trim((string) $username));
		if($username === '' || (string) $password === '') return false;
		if($username === self::anonymousMember()) return false;

		$safeUser = makeSafe($username, false);
		$eo = ['silentErrors' => true];
		$res = sql("SELECT `memberID`, `passMD5`, `isBanned`, `isApproved` FROM `membership_users` WHERE `memberID`='{$safeUser}' LIMIT 1", $eo);
		$row = $res ? db_fetch_assoc($res) : false;
		if(!$row || empty($row['passMD5'])) {
			// spend about the same time as a real check, so that unknown names do not stand out
			password_verify((string) $password, '$2y$10$' . str_repeat('a', 53));
			return false;
		}
		if(!self::mayBeSignedIn($row)) return false;

		$hash = $row['passMD5'];
		$memberID = strtolower($row['memberID']);

		// a password is checked as typed; one typed with blanks at its ends may also be one that was
		// stored while the application cut the blanks off every posted value
		$password = (string) $password;
		// each candidate with the password that a new hash is made of, when one is made
		$typed = [[$password, $password]];
		if(trim($password) !== $password && trim($password) !== '') $typed[] = [trim($password), trim($password)];
		if(is_string($asPosted) && $asPosted !== '' && $asPosted !== $password) $typed[] = [$asPosted, $password];
		foreach($typed as list($candidate, $kept)) {
			if(preg_match('/^[0-9a-f]{32}$/i', $hash)) {
				if(!hash_equals(strtolower($hash), md5($candidate))) continue;
				self::storeHash($memberID, $kept);
				return $memberID;
			}

			if(!password_verify($candidate, $hash)) continue;
			if(password_needs_rehash($hash, PASSWORD_DEFAULT)) self::storeHash($memberID, $kept);
			return $memberID;
		}

		return false;
	}

	/**
	 * Makes the member the signed-in member of the session: a new session id, a new form token,
	 * the member in the session, a remembered sign-in when asked for, and the
	 * `login_ok` hook. Returns the address the hook asks for ('' for none). `$keepFormToken`
	 * is for the one member who goes on under a new name only (see signInAsAdmin()), who keeps
	 * the two-factor step that the session passed too. `$passedCode` is for the sign-in that
	 * the two-factor step completes: the session keeps that it passed the step.
	 *
	 * A member who may not sign in now (banned, no longer approved or gone since the step that
	 * led here: the password, the remembered sign-in or the code) is not signed in, and no hook
	 * runs: false, and the session goes on as it was (a guest's).
	 */
	public static function completeSignIn($memberID, $remember = false, $callHook = true, $keepFormToken = false, $passedCode = false) {
		self::initSession();
		$memberID = strtolower((string) $memberID);
		self::forgetCachedMember($memberID);
		if(!self::maySignIn($memberID)) return false;
		if(session_status() == PHP_SESSION_ACTIVE) @session_regenerate_id(true);
		$passedCode = $passedCode || ($keepFormToken && !empty($_SESSION['tfa_passed']));

		// a sign-in over another member's sign-in (the form posted without signing out first)
		// takes nothing of that member's over
		$previous = strtolower((string) ($_SESSION['memberID'] ?? ''));
		if($previous !== '' && $previous !== self::anonymousMember() && $previous !== $memberID) self::forgetSessionMember(!$keepFormToken);
		// forms drawn before the sign-in (for the guest, or planted by someone else) no longer pass
		if(!$keepFormToken) self::renewFormToken();

		$_SESSION['memberID'] = $memberID;
		// the configuration may be new since the session began (the setup signs its administrator in)
		$_SESSION['installation'] = self::installationMark();
		// the password may have been hashed anew by this sign-in
		self::forgetCachedMember($memberID);
		$info = self::getMemberInfo($memberID);
		$_SESSION['passwordMark'] = self::passwordMark($memberID);
		$_SESSION['memberKey'] = self::memberKey($memberID);
		$_SESSION['memberGroupID'] = isset($info['groupID']) ? $info['groupID'] : null;
		unset($_SESSION['tfa_tries']);
		// a session that did not pass the two-factor step is sent to it once the member's group asks for it
		if($passedCode) $_SESSION['tfa_passed'] = true;
		else unset($_SESSION['tfa_passed']);
		self::$requestMember = null;

		if($remember) RememberMe::login($memberID);

		if(!$callHook || !function_exists('login_ok')) return '';
		$args = [];
		$url = login_ok($info, $args);
		return is_string($url) ? $url : '';
	}

	/**
	 * For the administrator who has just made his own group ask for the two-factor code: his
	 * session goes on, as it is the one that asked for it (his next sign-in takes the code). The
	 * sessions of the group's other members are sent to the code step at their next page.
	 */
	public static function keepSessionPastCodeStep() {
		if(session_status() == PHP_SESSION_ACTIVE && self::sessionMember() !== null) $_SESSION['tfa_passed'] = true;
	}

	/**
	 * Ends the sign-in of the session, and a sign-in that waits for its two-factor code there (the
	 * code step's cancel signs out): the visitor is the guest member afterwards.
	 */
	public static function signOut() {
		self::$requestMember = null;
		self::clearCache();
		if(session_status() != PHP_SESSION_ACTIVE) return;
		TFA::endPending();
		self::forgetSessionMember();
		@session_regenerate_id(true);
	}

	/**
	 * Takes the member out of the session, with what the session keeps of that member's work: the
	 * values typed into forms whose save was refused and the details of failed saves, which the
	 * next page of the member would show. Whoever uses the browser next (a guest, or another member
	 * who signs in there) finds none of them, nor the token of the forms the member was shown.
	 */
	private static function forgetSessionMember($renewFormToken = true) {
		unset($_SESSION['memberID'], $_SESSION['memberGroupID'], $_SESSION['passwordMark'], $_SESSION['memberKey'], $_SESSION['tfa_passed']);
		unset($_SESSION['typed_forms'], $_SESSION['save_errors']);
		if($renewFormToken) self::renewFormToken();
	}

	/**
	 * Drops the session's form token (kept by csrf_token() under `csrf_token` and
	 * `csrf_token_expiry`) whenever the member of the session changes: the next page draws its
	 * forms with a new one, and a form drawn before, for whoever used the browser then, is
	 * refused as one with an expired token.
	 */
	private static function renewFormToken() {
		unset($_SESSION['csrf_token'], $_SESSION['csrf_token_expiry']);
	}

	/** Runs the rest of this request as the given member, without touching the session. */
	public static function signInAs($memberID) {
		$memberID = strtolower(trim((string) $memberID));
		if($memberID === '' || !self::maySignIn($memberID)) return false;
		self::$requestMember = $memberID;
		return true;
	}

	/**
	 * Signs the session in as the super administrator that the configuration names. Given the
	 * name the administrator had before renaming himself, a session signed in under that name
	 * goes on with its form token, as the same person goes on signed in: the forms of the page
	 * that saved the new name still pass.
	 */
	public static function signInAsAdmin($renamedFrom = null) {
		$admin = self::superAdminName();
		if($admin === '') return false;
		$current = strtolower((string) ($_SESSION['memberID'] ?? ''));
		$renamed = ($renamedFrom !== null && $current !== '' && strtolower(trim((string) $renamedFrom)) === $current);
		return self::completeSignIn($admin, false, false, $renamed) !== false;
	}

	/** Drops any signed-in member: the request and the session continue as the guest. */
	public static function setAnonymousAccess() {
		self::signOut();
		return true;
	}

	/**
	 * The current user: ['memberId', 'username', 'groupId', 'group'] of the
	 * signed-in member, of the guest member for a visitor who is not signed in,
	 * or false when there is neither.
	 */
	public static function getUser() {
		$memberID = self::currentMember();
		if($memberID === null) $memberID = self::anonymousMember();
		if($memberID === '') return false;

		$info = self::getMemberInfo($memberID);
		if(!$info) return false;

		return [
			'memberId' => $info['username'],
			'username' => $info['username'],
			'groupId' => $info['groupID'],
			'group' => $info['group'],
		];
	}

	/** True while no member is signed in. */
	public static function isGuest() {
		return self::currentMember() === null;
	}

	public static function getLoggedGroupId() {
		$user = self::getUser();
		return $user ? $user['groupId'] : false;
	}

	/** The signed-in administrator's member ID, or false. */
	public static function getAdmin() {
		$memberID = self::currentMember();
		if($memberID === null) return false;
		if($memberID === self::superAdminName()) return $memberID;

		$info = self::getMemberInfo($memberID);
		return ($info && $info['group'] === self::ADMIN_GROUP) ? $memberID : false;
	}

	/** The signed-in super administrator's member ID, or false. */
	public static function getSuperAdmin() {
		$admin = self::getAdmin();
		if($admin === false) return false;
		if($admin === self::superAdminName()) return $admin;
		return (defined('MULTIPLE_SUPER_ADMINS') && MULTIPLE_SUPER_ADMINS) ? $admin : false;
	}

	/**
	 * Information on a member: username, groupID, group, email, custom (four
	 * values), IP, signupDate, isBanned, isApproved, comments and admin.
	 * An empty array for an unknown member.
	 */
	public static function getMemberInfo($memberID = null) {
		if($memberID === null) {
			$memberID = self::currentMember();
			if($memberID === null) $memberID = self::anonymousMember();
		}
		$memberID = strtolower(trim((string) $memberID));
		if($memberID === '') return [];
		if(isset(self::$cache[$memberID])) return self::$cache[$memberID];

		// The query's own error handling may ask who is signed in: answer that from here
		// rather than querying again without end (as before the membership tables exist).
		static $looking = [];
		if(isset($looking[$memberID])) { self::$lookupFailed = true; return []; }
		$looking[$memberID] = true;

		// every request reads its member's row: by the name through the table's key, which the
		// column's collation (the application character set's own, which ignores case) compares
		// without regard to case, as reading every member's name in lower case would
		$safe = makeSafe($memberID, false);
		$eo = ['silentErrors' => true];
		$res = sql("SELECT u.*, g.`name` AS `groupName` FROM `membership_users` u LEFT JOIN `membership_groups` g ON u.`groupID`=g.`groupID` WHERE u.`memberID`='{$safe}' LIMIT 1", $eo);
		if(!$res) self::$lookupFailed = true;
		$row = $res ? db_fetch_assoc($res) : false;
		unset($looking[$memberID]);
		if(!$row) return [];

		$info = [
			'username' => strtolower($row['memberID']),
			'groupID' => $row['groupID'],
			'group' => $row['groupName'],
			'email' => $row['email'],
			'custom' => [$row['custom1'], $row['custom2'], $row['custom3'], $row['custom4']],
			'IP' => isset($_SERVER['REMOTE_ADDR']) ? $_SERVER['REMOTE_ADDR'] : '',
			'signupDate' => $row['signupDate'],
			'isBanned' => (int) $row['isBanned'],
			'isApproved' => (int) $row['isApproved'],
			'comments' => $row['comments'],
			'admin' => ($row['groupName'] === self::ADMIN_GROUP),
		];
		self::$cache[$memberID] = $info;
		self::$passwordMarks[$memberID] = hash('sha256', "password\0" . (string) $row['passMD5']);
		if(array_key_exists('session_key', $row)) self::$memberKeys[$memberID] = (string) $row['session_key'];
		return $info;
	}

	/** Forgets the member records read so far in this request. */
	public static function clearCache() {
		self::$cache = [];
		self::$passwordMarks = [];
		self::$memberKeys = [];
		self::$codeRequired = [];
	}

	private static function forgetCachedMember($memberID) {
		unset(self::$cache[$memberID], self::$passwordMarks[$memberID], self::$memberKeys[$memberID], self::$codeRequired[$memberID]);
	}

	/**
	 * The member's session key: a random value kept with the member's record, which a session
	 * and a remembered sign-in take from their sign-in and must find again at every request. A
	 * member deleted and made again under the same name, renamed, or given a new password has
	 * another key, so nothing signed in before stands for the member now. A member written
	 * without one (by the setup, the sign-up, by hand) gets it here; an installation from before
	 * the keys gets the column through the membership upkeep. '' for an unknown member, or where
	 * the database can give no key (then the lookup counts as failed).
	 */
	public static function memberKey($memberID) {
		$memberID = strtolower(trim((string) $memberID));
		if($memberID === '' || !self::getMemberInfo($memberID)) return '';

		if(!array_key_exists($memberID, self::$memberKeys) && !self::$keyColumnAdded && function_exists('update_membership_users')) {
			self::$keyColumnAdded = true;
			update_membership_users();
			self::forgetCachedMember($memberID);
			if(!self::getMemberInfo($memberID)) return '';
		}
		$key = self::$memberKeys[$memberID] ?? null;
		if($key === null) {
			self::$lookupFailed = true;
			return '';
		}
		if(self::wellFormedKey($key)) return $key;

		// of two requests that make the key at once, the first one's stays
		$new = bin2hex(random_bytes(32));
		$safe = makeSafe($memberID, false);
		$eo = ['silentErrors' => true];
		sql("UPDATE `membership_users` SET `session_key`='{$new}' WHERE `memberID`='{$safe}' AND (`session_key` IS NULL OR `session_key` NOT REGEXP '^[0-9a-f]{64}\$')", $eo);
		self::forgetCachedMember($memberID);
		if(!self::getMemberInfo($memberID)) return '';
		$key = self::$memberKeys[$memberID] ?? '';
		if(self::wellFormedKey($key)) return $key;

		self::$lookupFailed = true;
		return '';
	}

	/**
	 * What a sign-in step or credential apart from the session (a pending two-factor code, an access
	 * token) keeps of the member, so as to stand for this very record under its present password, as
	 * a session does: a digest of the member's session key and password. '' for an unknown member, or
	 * where the database gives no key.
	 */
	public static function accessMark($memberID) {
		$memberID = strtolower(trim((string) $memberID));
		$key = self::memberKey($memberID);
		if($key === '') return '';
		return hash('sha256', "access\0" . $key . "\0" . self::passwordMark($memberID));
	}

	/**
	 * Gives the member a new session key: every session and remembered sign-in of the member
	 * ends, in this browser too (passwordChanged() keeps this session's).
	 */
	public static function renewMemberKey($memberID) {
		$memberID = strtolower(trim((string) $memberID));
		if($memberID === '') return;
		$new = bin2hex(random_bytes(32));
		$safe = makeSafe($memberID, false);
		$eo = ['silentErrors' => true];
		sql("UPDATE `membership_users` SET `session_key`='{$new}' WHERE `memberID`='{$safe}'", $eo);
		self::forgetCachedMember($memberID);
	}

	private static function wellFormedKey($key) {
		return is_string($key) && (bool) preg_match('/^[0-9a-f]{64}$/i', $key);
	}

	/**
	 * A digest of the member's stored password hash, as the session keeps it from its sign-in: a
	 * session whose mark is not the member's any more began under another password. '' for an
	 * unknown member.
	 */
	private static function passwordMark($memberID) {
		if(!self::getMemberInfo($memberID)) return '';
		return isset(self::$passwordMarks[$memberID]) ? self::$passwordMarks[$memberID] : '';
	}

	/**
	 * To be called once a member's password has changed: the member's remembered sign-ins end in
	 * every browser, and so do the member's sessions in other browsers (from their next request),
	 * and a password reset link mailed before sets no password any more. The session of this
	 * request, when it is the member's, goes on under the new password, and stays remembered in
	 * this browser if it was.
	 */
	public static function passwordChanged($memberID) {
		$memberID = strtolower(trim((string) $memberID));
		if($memberID === '') return;

		$rememberedHere = (RememberMe::cookieMember() === $memberID);
		RememberMe::forgetMember($memberID);
		self::renewMemberKey($memberID);
		$safe = makeSafe($memberID, false);
		$eo = ['silentErrors' => true];
		sql("UPDATE `membership_users` SET `pass_reset_key`=NULL, `pass_reset_expiry`=NULL WHERE `memberID`='{$safe}'", $eo);

		if(session_status() != PHP_SESSION_ACTIVE || empty($_SESSION['memberID'])) return;
		if(strtolower((string) $_SESSION['memberID']) !== $memberID) return;

		$_SESSION['passwordMark'] = self::passwordMark($memberID);
		$_SESSION['memberKey'] = self::memberKey($memberID);
		if($rememberedHere) RememberMe::login($memberID);
	}

	/**
	 * To be called once a member's e-mail address is saved, with the address stored before and the
	 * one saved: when they are not the same address (letter case and surrounding blanks aside, as
	 * the password reset compares them), a reset link mailed to the address before sets no password
	 * any more, so that whoever reads a mailbox the member has left is not let in by it.
	 */
	public static function emailSaved($memberID, $before, $after) {
		$memberID = strtolower(trim((string) $memberID));
		if($memberID === '') return;
		if(strtolower(trim((string) $before)) === strtolower(trim((string) $after))) return;

		$safe = makeSafe($memberID, false);
		$eo = ['silentErrors' => true];
		sql("UPDATE `membership_users` SET `pass_reset_key`=NULL, `pass_reset_expiry`=NULL WHERE `memberID`='{$safe}'", $eo);
	}

	/** Tenant part of per-tenant file names: '' for an application without tenants. */
	public static function tenantIdPadded() {
		if(!defined('MULTI_TENANTS') || !MULTI_TENANTS) return '';
		$id = SaaS::tenantId();
		return $id === '' ? '' : '-' . $id;
	}

	/**
	 * True for an acceptable member name: 4 to 100 characters of letters,
	 * digits, blanks and "_.@-", beginning and ending with a letter or digit.
	 */
	public static function validUsername($username) {
		if(!is_string($username)) return false;
		return (bool) preg_match('/^[\p{L}\p{N}][\p{L}\p{N} _.@-]{2,98}[\p{L}\p{N}]$/u', $username);
	}

	/** The member name as memberID columns hold it, escaped for a single-quoted SQL string. */
	public static function safeMemberID($memberID) {
		return makeSafe(strtolower(trim((string) $memberID)), false);
	}

	/** Signed-in member of this request, null for a guest. */
	private static function currentMember() {
		if(self::$requestMember !== null) return self::$requestMember;
		return self::sessionMember();
	}

	/**
	 * The member the session is signed in as, null for a guest. A member whose group asks for the
	 * two-factor step that the session's sign-in did not pass is none either, until that step is
	 * passed (see sessionAwaitingCode()).
	 */
	private static function sessionMember() {
		$memberID = self::sessionSignedIn();
		if($memberID === null || !empty($_SESSION['tfa_passed']) || !self::groupRequires2fa($memberID)) return $memberID;
		return null;
	}

	/**
	 * The member the session signed in as without the two-factor step that the member's group asks
	 * for now, or null.
	 */
	private static function sessionAwaitingCode() {
		$memberID = self::sessionSignedIn();
		if($memberID === null || !empty($_SESSION['tfa_passed']) || !self::groupRequires2fa($memberID)) return null;
		return $memberID;
	}

	/**
	 * The member the session signed in as, null for a guest. A member who no longer
	 * exists, is banned or is no longer approved is no member of the session any more, nor is
	 * one whose password changed since the session signed in (elsewhere than in this session),
	 * nor a later member of the same name (the session's key is the record's it signed in as):
	 * the session goes on as a guest's from this request.
	 */
	private static function sessionSignedIn() {
		if(empty($_SESSION['memberID'])) return null;
		$memberID = strtolower((string) $_SESSION['memberID']);
		if($memberID === self::anonymousMember()) return null;

		self::$lookupFailed = false;
		$info = self::getMemberInfo($memberID);
		if(self::mayBeSignedIn($info)) {
			// the session must have been signed in as this very record, under its present password
			$mark = self::passwordMark($memberID);
			$key = self::memberKey($memberID);
			$sessionMark = $_SESSION['passwordMark'] ?? null;
			$sessionKey = $_SESSION['memberKey'] ?? null;
			if($key !== '' && is_string($sessionKey) && hash_equals($key, $sessionKey)
				&& is_string($sessionMark) && hash_equals($mark, $sessionMark)) return $memberID;
		}

		// the sign-in ends for good, unless the database could not say (it may answer next time)
		if(!self::$lookupFailed && session_status() == PHP_SESSION_ACTIVE) {
			self::forgetSessionMember();
			if(!headers_sent()) @session_regenerate_id(true);
		}
		return null;
	}

	/**
	 * Whether the member $memberID may be signed in now, by any way of signing in (the form, the
	 * code step, a remembered sign-in, a token): the account exists, is approved and is not banned.
	 * The guest member is never signed in.
	 */
	public static function maySignIn($memberID) {
		$memberID = strtolower(trim((string) $memberID));
		if($memberID === '' || $memberID === self::anonymousMember()) return false;
		return self::mayBeSignedIn(self::getMemberInfo($memberID));
	}

	/** maySignIn() of an account's row (or getMemberInfo()), read already: approved and not banned */
	public static function mayBeSignedIn($account) {
		return is_array($account) && $account && empty($account['isBanned']) && !empty($account['isApproved']);
	}

	private static function isSignInRequest() {
		if(!Request::has('signIn')) return false;
		// credentials are accepted from a posted form only, never from a URL
		return is_post_request() && isset($_POST['username'], $_POST['password']);
	}

	/** True when the posted sign-in carries the token that this session's forms carry. */
	private static function signInTokenValid() {
		if(session_status() != PHP_SESSION_ACTIVE || !function_exists('csrf_token')) return false;
		return csrf_token(true) === true;
	}

	private static function groupRequires2fa($memberID) {
		$memberID = strtolower((string) $memberID);
		if(isset(self::$codeRequired[$memberID])) return self::$codeRequired[$memberID];

		$safe = makeSafe($memberID, false);
		$eo = ['silentErrors' => true];
		$res = sql("SELECT g.`allow_2fa` FROM `membership_users` u JOIN `membership_groups` g ON u.`groupID`=g.`groupID` WHERE u.`memberID`='{$safe}'", $eo);
		$row = $res ? db_fetch_assoc($res) : false;
		return self::$codeRequired[$memberID] = ($row && !empty($row['allow_2fa']));
	}

	private static function storeHash($memberID, $password) {
		$hash = makeSafe(password_hash((string) $password, PASSWORD_DEFAULT));
		$safe = makeSafe($memberID, false);
		$eo = ['silentErrors' => true];
		sql("UPDATE `membership_users` SET `passMD5`='{$hash}' WHERE `memberID`='{$safe}'", $eo);
	}

	private static function adminConfig($key) {
		if(!function_exists('config')) return '';
		$cfg = config('adminConfig');
		return (is_array($cfg) && isset($cfg[$key])) ? (string) $cfg[$key] : '';
	}

	private static function anonymousMember() {
		return strtolower(trim(self::adminConfig('anonymousMember')));
	}

	private static function superAdminName() {
		return strtolower(trim(self::adminConfig('adminUsername')));
	}

	private static function fromTrustedProxy() {
		$remote = isset($_SERVER['REMOTE_ADDR']) ? (string) $_SERVER['REMOTE_ADDR'] : '';
		if($remote === '') return false;
		$proxies = preg_split('/[\s,]+/', trim(self::adminConfig('trustedProxies')), -1, PREG_SPLIT_NO_EMPTY);
		return in_array($remote, $proxies, true);
	}

	/**
	 * The digest under which the failures of a name are counted: of the name as
	 * the memberID column compares it (its collation folds case, trailing blanks
	 * and, with the usual collations, accents), so that every spelling of one
	 * member's name shares one count. Where the database cannot tell, of the
	 * name in lower case.
	 */
	private static function nameDigest($username) {
		$username = trim((string) $username);
		static $collation = null, $digests = [];
		if(isset($digests[$username])) return $digests[$username];

		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		if($collation === null) {
			$res = sql("SELECT `COLLATION_NAME` FROM `information_schema`.`COLUMNS` WHERE `TABLE_SCHEMA`=DATABASE() AND `TABLE_NAME`='membership_users' AND `COLUMN_NAME`='memberID'", $eo);
			$row = $res ? db_fetch_row($res) : false;
			$collation = ($row && preg_match('/^[a-z0-9]+_[a-z0-9_]+$/i', (string) $row[0])) ? (string) $row[0] : '';
		}

		$digest = '';
		if($collation !== '' && $username !== '') {
			$charset = substr($collation, 0, strpos($collation, '_'));
			$safe = makeSafe($username, false);
			$res = sql("SELECT SHA2(CONCAT('{$collation}:', HEX(WEIGHT_STRING(CONVERT('{$safe}' USING {$charset}) COLLATE {$collation}))), 256)", $eo);
			$row = $res ? db_fetch_row($res) : false;
			if($row && preg_match('/^[0-9a-f]{64}$/', (string) $row[0])) $digest = (string) $row[0];
		}
		if($digest === '') $digest = hash('sha256', mb_strtolower($username, 'UTF-8'));
		if(count($digests) < 100) $digests[$username] = $digest;
		return $digest;
	}

	/** The digest under which the reset mails of a name are counted: never that of a sign-in name. */
	private static function resetDigest($username) {
		return hash('sha256', "password reset\0" . strtolower(trim((string) $username)));
	}

	/** The digest under which the two-factor codes of a member are counted. */
	private static function codeDigest($memberID) {
		return hash('sha256', "two-factor code\0" . strtolower(trim((string) $memberID)));
	}

	/** A text of the application's language, or $fallback. */
	private static function text($key, $fallback) {
		return (isset($GLOBALS['Translation'][$key]) && is_string($GLOBALS['Translation'][$key])) ? $GLOBALS['Translation'][$key] : $fallback;
	}

	private static function go($url, $absolute = false) {
		if(function_exists('redirect')) { redirect($url, $absolute); return; }
		if(!headers_sent()) header('Location: ' . $url);
		exit;
	}
}
