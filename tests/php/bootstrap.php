<?php
/*
 * Test bootstrap of the PHP classes of the installation's resources/lib.
 *
 * The classes call functions of the generated application's server library
 * (database access, configuration, redirects, mail, hooks). Minimal versions
 * of those are defined here, faithful to what the generated library does,
 * against a database of its own on the test MariaDB server
 * (DRAVONA_TEST_DB_HOST/PORT/USER/PASS), dropped again at the end.
 */

error_reporting(E_ALL);
define('LIB_DIR', dirname(__DIR__, 2) . '/installation/files/resources/lib');

// The copied libraries (HTML Purifier, PHPMailer) come from the set-up script.
if(!is_dir(LIB_DIR . '/htmlpurifier')) {
	passthru(escapeshellarg(dirname(__DIR__, 2) . '/scripts/fill-php-libraries') . ' >/dev/null', $rc);
	if($rc) { fwrite(STDERR, "could not fill resources/lib\n"); exit(1); }
}

spl_autoload_register(function($class) {
	$file = LIB_DIR . '/' . str_replace('\\', '/', $class) . '.php';
	if(is_file($file)) include_once $file;
});

define('SESSION_NAME', 'Test_app');
define('APP_TITLE', 'Test App');
define('datalist_db_encoding', 'UTF-8');
define('empty_lookup_value', '{empty_value}');
define('mysql_charset', 'utf8mb4');
define('DEFAULT_NAV_MENU', 'horizontal');

// Hold the runner's output back until the end, as a web server holds a page: sessions can then
// regenerate their ids and cookies can be set, as in a real request.
ob_start();

$sessionDir = sys_get_temp_dir() . '/dravona-php-sessions-' . getmypid();
@mkdir($sessionDir, 0700, true);
ini_set('session.save_path', $sessionDir);
ini_set('session.use_cookies', '0');
ini_set('session.cache_limiter', '');

/* ---- database ---- */

final class TestDb {
	public static $link;
	public static $name;

	public static function connect() {
		$host = getenv('DRAVONA_TEST_DB_HOST') ?: '127.0.0.1';
		$port = (int) (getenv('DRAVONA_TEST_DB_PORT') ?: 3306);
		$user = getenv('DRAVONA_TEST_DB_USER') ?: 'root';
		$pass = getenv('DRAVONA_TEST_DB_PASS') ?: '';
		mysqli_report(MYSQLI_REPORT_OFF);
		self::$link = @mysqli_connect($host, $user, $pass, '', $port);
		if(!self::$link) { fwrite(STDERR, "no test database server: " . mysqli_connect_error() . "\n"); exit(1); }
		mysqli_set_charset(self::$link, 'utf8mb4');
		self::$name = 'dravona_phplib_' . getmypid();
		mysqli_query(self::$link, 'DROP DATABASE IF EXISTS `' . self::$name . '`');
		mysqli_query(self::$link, 'CREATE DATABASE `' . self::$name . '`');
		mysqli_select_db(self::$link, self::$name);
		register_shutdown_function(function() {
			mysqli_query(TestDb::$link, 'DROP DATABASE IF EXISTS `' . TestDb::$name . '`');
		});
	}

	/** The internal tables the classes touch, as the generated library creates them. */
	public static function createTables() {
		$cs = mysql_charset;
		$statements = [
			"CREATE TABLE `membership_groups` (`groupID` INT UNSIGNED NOT NULL PRIMARY KEY AUTO_INCREMENT, `name` VARCHAR(100) NOT NULL UNIQUE, `description` TEXT, `allowSignup` TINYINT, `needsApproval` TINYINT, `allowCSVImport` TINYINT NOT NULL DEFAULT '0', `allow_2fa` TINYINT NOT NULL DEFAULT '0') CHARSET $cs",
			"CREATE TABLE `membership_users` (`memberID` VARCHAR(100) NOT NULL PRIMARY KEY, `passMD5` VARCHAR(255), `email` VARCHAR(100), `signupDate` DATE, `groupID` INT UNSIGNED, `isBanned` TINYINT, `isApproved` TINYINT, `custom1` TEXT, `custom2` TEXT, `custom3` TEXT, `custom4` TEXT, `comments` TEXT, `pass_reset_key` VARCHAR(100), `pass_reset_expiry` INT UNSIGNED, `flags` TEXT, `allowCSVImport` TINYINT NOT NULL DEFAULT '0', `data` LONGTEXT, `session_key` VARCHAR(64)) CHARSET $cs",
			"CREATE TABLE `membership_usersessions` (`memberID` VARCHAR(100) NOT NULL, `token` VARCHAR(100) NOT NULL, `agent` VARCHAR(100) NOT NULL, `expiry_ts` INT(10) UNSIGNED NOT NULL, UNIQUE INDEX `memberID_token_agent` (`memberID`, `token`(50), `agent`(50)), INDEX `memberID` (`memberID`), INDEX `expiry_ts` (`expiry_ts`)) CHARSET $cs",
			"CREATE TABLE `membership_2fa_requests` (`request_id` VARCHAR(32) NOT NULL PRIMARY KEY, `memberID` VARCHAR(100) NOT NULL, `otp` VARCHAR(10) NOT NULL, `expiry_ts` INT UNSIGNED NOT NULL, `remember_me` TINYINT NOT NULL DEFAULT '0', INDEX (`expiry_ts`)) CHARSET $cs",
			"CREATE TABLE `fruits` (`id` INT UNSIGNED NOT NULL PRIMARY KEY AUTO_INCREMENT, `name` VARCHAR(100)) CHARSET $cs",
		];
		foreach($statements as $s) if(!mysqli_query(self::$link, $s)) throw new RuntimeException(mysqli_error(self::$link));
	}

	/** Empties the tables and writes the default groups and members. */
	public static function reset() {
		foreach(['membership_users', 'membership_groups', 'membership_usersessions', 'membership_2fa_requests', 'fruits'] as $t)
			mysqli_query(self::$link, "TRUNCATE `$t`");
		// failed sign-ins: the first failure of a test creates the table again
		mysqli_query(self::$link, 'DROP TABLE IF EXISTS `membership_signin_failures`');
		$today = date('Y-m-d');
		$q = [
			"INSERT INTO membership_groups (groupID, name, allowSignup, needsApproval) VALUES (1, 'anonymous', 0, 0), (2, 'Admins', 0, 1), (3, 'Users', 1, 0), (4, 'Guarded', 1, 0)",
			"UPDATE membership_groups SET allow_2fa=1 WHERE name='Guarded'",
			"INSERT INTO membership_users (memberID, passMD5, email, signupDate, groupID, isBanned, isApproved, custom1) VALUES
				('guest', NULL, NULL, '$today', 1, 0, 1, NULL),
				('admin', '" . password_hash('admin-secret', PASSWORD_DEFAULT) . "', 'admin@example.com', '$today', 2, 0, 1, 'Ada Admin'),
				('alice', '" . password_hash('alice-secret', PASSWORD_DEFAULT) . "', 'alice@example.com', '$today', 3, 0, 1, 'Alice'),
				('oldtimer', '" . md5('old-secret') . "', 'old@example.com', '$today', 3, 0, 1, NULL),
				('banned', '" . password_hash('banned-secret', PASSWORD_DEFAULT) . "', 'b@example.com', '$today', 3, 1, 1, NULL),
				('pending', '" . password_hash('pending-secret', PASSWORD_DEFAULT) . "', 'p@example.com', '$today', 3, 0, 0, NULL),
				('carol', '" . password_hash('carol-secret', PASSWORD_DEFAULT) . "', 'carol@example.com', '$today', 4, 0, 1, NULL)",
			"INSERT INTO fruits (id, name) VALUES (1, 'Apple'), (2, 'Pear <b>&</b> \"Quince\"'), (3, 'Plum')",
		];
		foreach($q as $s) if(!mysqli_query(self::$link, $s)) throw new RuntimeException(mysqli_error(self::$link));
	}
}

TestDb::connect();
TestDb::createTables();

/* ---- the generated library's functions, in their minimal form ---- */

function sql($statement, &$o) {
	$res = mysqli_query(TestDb::$link, $statement);
	if($res === false) {
		$o['error'] = mysqli_error(TestDb::$link);
		// the application's error log asks who is signed in, as a test can make it do here
		if(isset($GLOBALS['sqlErrorHook'])) ($GLOBALS['sqlErrorHook'])($statement);
		if(empty($o['silentErrors'])) throw new RuntimeException('SQL error: ' . $o['error'] . " in $statement");
		return false;
	}
	return $res;
}

function makeSafe($string, $is_gpc = true) {
	if($string === null || $string === '') return '';
	if(is_numeric($string)) return $string;
	return mysqli_real_escape_string(TestDb::$link, (string) $string);
}

require_once __DIR__ . '/../fixtures/common/sql-value.php';

function db_fetch_assoc($res) { return mysqli_fetch_assoc($res); }
function db_fetch_row($res) { return mysqli_fetch_row($res); }
function db_affected_rows($link = NULL) { return mysqli_affected_rows($link ?: TestDb::$link); }

$GLOBALS['testConfig'] = [
	'adminUsername' => 'admin',
	'anonymousGroup' => 'anonymous',
	'anonymousMember' => 'guest',
	'baseUploadPath' => 'images',
];
function config($var, $force_reload = false) {
	return $var === 'adminConfig' ? $GLOBALS['testConfig'] : '';
}

/** The key that signs the application's tokens, as the generated library keeps it in the configuration; false without one. */
function jwt_key() {
	$key = $GLOBALS['testConfig']['jwtSecret'] ?? '';
	return (is_string($key) && strlen($key) >= 32) ? $key : false;
}

/** The session's token against cross-site requests, as the generated library issues and checks it. */
function csrf_token($validate = false, $token_only = false) {
	$token = $_SESSION['csrf_token'] ?? false;
	$expiry = $_SESSION['csrf_token_expiry'] ?? false;
	if(!$validate) {
		if($expiry < time() || !$token) {
			$token = bin2hex(random_bytes(16));
			$_SESSION['csrf_token'] = $token;
			$_SESSION['csrf_token_expiry'] = time() + 86400 * 2;
		}
		return $token_only ? $token : '<input type="hidden" id="csrf_token" name="csrf_token" value="' . $token . '">';
	}
	// only a token in the body of a POST counts, never one in the address
	if(!in_array(strtoupper($_SERVER['REQUEST_METHOD'] ?? ''), ['POST', 'DELETE'], true)) return false;
	$sent = $_POST['csrf_token'] ?? false;
	if($expiry < time() || !$token || !$sent || !is_string($sent)) return false;
	return hash_equals((string) $token, $sent);
}

/** Whether the request is a POST, as the generated library tells it. */
function is_post_request() { return strtoupper($_SERVER['REQUEST_METHOD'] ?? '') === 'POST'; }

function application_url($page = '') { return 'http://localhost/app/' . $page; }

function getUploadDir($dir = '') {
	if($dir == '') $dir = $GLOBALS['testConfig']['baseUploadPath'];
	return rtrim($dir, '\\/') . DIRECTORY_SEPARATOR;
}

/** The generated redirect() ends the request; here it reports where it would have gone. */
final class RedirectException extends Exception {
	public $url;
	public function __construct($url) { parent::__construct("redirect to $url"); $this->url = $url; }
}
function redirect($url, $absolute = false) { throw new RedirectException($url); }

$GLOBALS['sentMail'] = [];
$GLOBALS['mailFails'] = false;
function sendmail($mail) {
	if($GLOBALS['mailFails']) return 'Mailer error';
	$GLOBALS['sentMail'][] = $mail;
	return true;
}

$GLOBALS['hookCalls'] = [];
function login_ok($memberInfo, &$args) { $GLOBALS['hookCalls'][] = ['ok', $memberInfo['username']]; return ''; }
function login_failed($attempt, &$args) { $GLOBALS['hookCalls'][] = ['failed', $attempt['username']]; }

$GLOBALS['userData'] = [];
function getUserData($key) { return isset($GLOBALS['userData'][$key]) ? $GLOBALS['userData'][$key] : null; }
function getTableList() {
	return [
		'fruits' => ['Fruits <i>all</i>', 'Fruit of all kinds', 'resources/table_icons/apple.png', 'Food'],
		'orders' => ['Orders', '', '', 'Sales'],
	];
}

/* ---- shared test helpers ---- */

abstract class LibTestCase extends PHPUnit\Framework\TestCase {
	protected function setUp(): void {
		TestDb::reset();
		Authentication::clearCache();
		self::endSession();
		// every test starts as a new browser: an unknown id is replaced by a fresh session
		session_id('t' . bin2hex(random_bytes(12)));
		$_GET = $_POST = $_REQUEST = $_COOKIE = $_FILES = [];
		$_SERVER['REQUEST_METHOD'] = 'GET';
		$_SERVER['REMOTE_ADDR'] = '192.0.2.7';
		$_SERVER['HTTP_USER_AGENT'] = 'TestBrowser/1.0';
		$GLOBALS['sentMail'] = [];
		$GLOBALS['mailFails'] = false;
		$GLOBALS['hookCalls'] = [];
		$GLOBALS['userData'] = [];
		$GLOBALS['__windowMessages'] = [];
	}

	/** Closes the session as the end of a request would, forgetting it in memory. */
	protected static function endSession() {
		if(session_status() == PHP_SESSION_ACTIVE) session_write_close();
		$_SESSION = [];
		Authentication::setAnonymousAccess();
	}

	/** Starts the next request of the same browser: same session id, fresh request state. */
	protected static function nextRequest($sessionId, $post = null) {
		self::endSession();
		Authentication::clearCache();
		session_id($sessionId);
		$_GET = $_REQUEST = $_POST = [];
		$_SERVER['REQUEST_METHOD'] = 'GET';
		if($post !== null) {
			$_POST = $post;
			$_REQUEST = $post;
			$_SERVER['REQUEST_METHOD'] = 'POST';
		}
	}

	protected static function post(array $fields) {
		$_POST = $fields;
		$_REQUEST = array_merge($_GET, $fields);
		$_SERVER['REQUEST_METHOD'] = 'POST';
	}

	/** Posts the sign-in form as the session's own form sends it: the fields and the session's token. */
	protected static function postSignIn(array $fields) {
		self::post($fields + ['csrf_token' => csrf_token(false, true)]);
	}

	/** Runs $fn and returns the URL it redirected to, or null. */
	protected static function redirectOf(callable $fn) {
		try { $fn(); } catch(RedirectException $e) { return $e->url; }
		return null;
	}
}
