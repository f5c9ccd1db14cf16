<?php
	/* includes and bootstrapping code common to setup, users area and admin area */

	// notices and warnings never show in a page: where PHP shows errors, only fatal and parse errors
	// are reported; where it only logs them, the server's own level stands, so its log misses nothing
	if(!in_array(strtolower(trim((string) ini_get('display_errors'))), ['', '0', 'off', 'false', 'no'], true))
		error_reporting(E_ERROR | E_PARSE);

	// no direct access to this file
	if(basename($_SERVER['SCRIPT_FILENAME'] ?? $_SERVER['SCRIPT_NAME'] ?? '') == basename(__FILE__)) {
		@header('Location: index.php');
		exit;
	}

	/*
	 hooks/__bootstrap.php, when present, is included before any other file. It is the place to
	 define the very first booting steps, like changing the session behaviour or overriding the
	 definitions of definitions.php. It is meant for experienced developers only.
	*/
	@include_once(__DIR__ . '/hooks/__bootstrap.php');

	require_once(__DIR__ . '/definitions.php');
	@date_default_timezone_set(TIMEZONE);
	require_once(APP_DIR . '/db.php');
	require_once(APP_DIR . '/admin/incFunctions.php');

	// autoloading classes
	spl_autoload_register(function($class) {
		@include_once(APP_DIR . '/resources/lib/' . str_replace('\\', '/', $class) . '.php');
	});
	// what the request carries, as the application stores it
	Request::readForms();

	loadLanguage();
{{TRIM_INPUT}}
	/************************************************/

	function configFileName() {
		return __DIR__ . '/config' . Authentication::tenantIdPadded() . '.php';
	}

	function default_config_host() {
		// no proxy is trusted before the settings are read
		return request_host(false, []);
	}

	function default_config() {
		$scriptDir = rtrim(dirname($_SERVER['SCRIPT_NAME'] ?? ''), '/\\');

		return [
			'dbServer' => '',
			'dbUsername' => '',
			'dbPassword' => '',
			'dbDatabase' => '',
			'dbPort' => '',
			'appURI' => '',
			'host' => default_config_host(),
			'dbSSL' => [],
			'dbUseCompression' => false,

			'adminConfig' => [
				'adminUsername' => '',
				'adminPassword' => '',
				'notifyAdminNewMembers' => false,
				'defaultSignUp' => 1,
				'anonymousGroup' => 'anonymous',
				'anonymousMember' => 'guest',
				'groupsPerPage' => 10,
				'membersPerPage' => 10,
				'recordsPerPage' => 10,
				'custom1' => 'Full Name',
				'custom2' => 'Address',
				'custom3' => 'City',
				'custom4' => 'State',
				'MySQLDateFormat' => {{MYSQL_DATE_FORMAT}},
				'PHPDateFormat' => {{PHP_DATE_FORMAT}},
				'PHPDateTimeFormat' => {{PHP_DATETIME_FORMAT}},
				'senderName' => 'Membership management',
				'senderEmail' => '',
				'approvalSubject' => 'Your membership is now approved',
				'approvalMessage' => "Dear member,\n\nYour membership is now approved by the admin. You can log in to your account here:\nhttp://" . ($_SERVER['HTTP_HOST'] ?? '') . $scriptDir . "\n\nRegards,\nAdmin",
				// the news panel loads an outside widget: off until the administrator switches it on
				'hide_twitter_feed' => true,
				'maintenance_mode_message' => "<b>Our website is currently down for maintenance</b><br>\r\nWe expect to be back in a couple hours. Thanks for your patience.",
				'mail_function' => 'mail',
				'smtp_server' => '',
				'smtp_encryption' => '',
				'smtp_port' => 25,
				'smtp_user' => '',
				'smtp_pass' => '',
				'googleAPIKey' => '',
				'baseUploadPath' => 'images',
				'dbBackupCommand' => DB_BACKUP_COMMAND,
				'dbRestoreCommand' => DB_RESTORE_COMMAND,
			],
		];
	}

	/*
	 * A script run from the command line (the calculated fields' updater, or one of the owner's own)
	 * that includes the application where the application can't start: not set up yet, config.php
	 * unreadable, the database out of reach. The reason goes to the error output and the script ends
	 * with status 5, never as if it had done its work. Nothing happens for a web request.
	 */
	function end_cli_start_failure($reason) {
		if(PHP_SAPI !== 'cli') return;
		while(ob_get_level()) @ob_end_clean();
		fwrite(STDERR, trim(html_entity_decode(strip_tags($reason), ENT_QUOTES, 'UTF-8')) . "\n");
		exit(5);
	}

	function detect_config($redirectToSetup = true) {
		$file = configFileName();
		$config_exists = is_readable($file);
		// a configuration file that is there but that the web server may not read (its owner or its
		// mode were changed) is not a missing one: no page runs without it, and the setup wizard,
		// which would write a new one in its place for whoever fills it in, does not open either
		if(!$config_exists && file_exists($file)) config_unreadable();
		if(!$redirectToSetup) return $config_exists;

		if(!$config_exists) {
			end_cli_start_failure('The application is not set up yet: it has no ' . basename($file) . '. Open setup.php in a browser to set it up.');
			if(MULTI_TENANTS) redirect(SaaS::loginUrl(), true);

			$setup = (request_outside_admin_folder() ? '' : '../') . 'setup.php';
			if(!headers_sent()) {
				header("Location: {$setup}");
			} else {
				echo '<meta http-equiv="refresh" content="0;url=' . $setup . '">';
				echo '<script>window.location = ' . json_encode($setup) . ';</script>';
			}
			exit;
		}

		if(!MULTI_TENANTS) update_config_app_uri();

		return true;
	}

	function config_unreadable() {
		end_cli_start_failure('The configuration file ' . basename(configFileName()) . ' of this application is there, but this user may not read it: run the script as the web server\'s user.');
		if(!headers_sent()) {
			http_response_code(503);
			header('Content-Type: text/plain; charset=UTF-8');
			header('Cache-Control: no-store');
		}
		exit('The configuration file ' . basename(configFileName()) . ' of this application is there, but the web server may not read it. ' .
			"Give the web server's user read access to it (its owner or its mode), then load this page again.\n");
	}

	function migrate_config() {
		if(MULTI_TENANTS) return false;

		$legacyFile = __DIR__ . '/admin/incConfig.php';
		if(!is_readable($legacyFile) || !is_readable(configFileName())) return false;

		// the legacy file first, so that the values of the configuration file win
		$vars = (function($legacy, $current) {
			@include($legacy);
			@include($current);
			unset($legacy, $current);
			return get_defined_vars();
		})($legacyFile, configFileName());

		$new_config = [
			'dbServer' => $vars['dbServer'] ?? '',
			'dbUsername' => $vars['dbUsername'] ?? '',
			'dbPassword' => $vars['dbPassword'] ?? '',
			'dbDatabase' => $vars['dbDatabase'] ?? '',
			'dbPort' => empty($vars['dbPort']) ? ini_get('mysqli.default_port') : $vars['dbPort'],
		];
		if(isset($vars['appURI'])) $new_config['appURI'] = $vars['appURI'];
		$new_config['host'] = $vars['host'] ?? default_config_host();
		$new_config['dbSSL'] = [];
		$new_config['dbUseCompression'] = false;
		$new_config['adminConfig'] = $vars['adminConfig'] ?? [];

		if(save_config($new_config) !== true) return false;

		@rename($legacyFile, __DIR__ . '/admin/incConfig.bak.php');
		if(is_file($legacyFile)) @unlink($legacyFile);

		return true;
	}

	function save_config($config_array = []) {
		if(
			!is_array($config_array) || empty($config_array)
			|| !isset($config_array['adminConfig'])
			|| !is_array($config_array['adminConfig']) || empty($config_array['adminConfig'])
		) return ['error' => 'Invalid config array'];

		if(isset($config_array['adminConfig']['adminUsername']))
			$config_array['adminConfig']['adminUsername'] = strtolower((string) $config_array['adminConfig']['adminUsername']);

		// the key that signs access tokens (jwt_key()): a saved key is kept for good, whatever the
		// caller passes; a configuration without one gets a new random key of 32 bytes
		$isKey = function($key) { return is_string($key) && strlen($key) >= 32; };
		$savedKey = (function($file) {
			@include($file);
			return $adminConfig['jwtSecret'] ?? null;
		})(configFileName());
		if($isKey($savedKey))
			$config_array['adminConfig']['jwtSecret'] = $savedKey;
		elseif(!$isKey($config_array['adminConfig']['jwtSecret'] ?? null))
			$config_array['adminConfig']['jwtSecret'] = bin2hex(random_bytes(32));

		// every value is written as a PHP literal made by var_export, so no value can end the
		// literal early or be run as code when the file is included; a list (one written into the
		// file by hand) is written as a list of such literals, its keys and values as they are
		$literal = function($value) use (&$literal) {
			if(is_array($value)) {
				$items = [];
				foreach($value as $key => $item)
					$items[] = (is_int($key) ? (string) $key : var_export((string) $key, true)) . ' => ' . $literal($item);
				return '[' . implode(', ', $items) . ']';
			}
			if(is_bool($value)) $value = $value ? '1' : '';
			elseif($value === null || !is_scalar($value)) $value = '';
			return var_export((string) $value, true);
		};

		$lines = ['<?php'];
		foreach(['dbServer', 'dbUsername', 'dbPassword', 'dbDatabase', 'dbPort'] as $key)
			$lines[] = "\t\${$key} = " . $literal($config_array[$key] ?? '') . ';';
		foreach(['appURI', 'host'] as $key)
			if(isset($config_array[$key]))
				$lines[] = "\t\${$key} = " . $literal($config_array[$key]) . ';';

		$lines[] = "\t\$dbSSL = [";
		if(!empty($config_array['dbSSL']) && is_array($config_array['dbSSL']))
			foreach($config_array['dbSSL'] as $key => $value)
				$lines[] = "\t\t" . $literal($key) . ' => ' . $literal($value) . ',';
		$lines[] = "\t];";
		$lines[] = "\t\$dbUseCompression = " . (empty($config_array['dbUseCompression']) ? 'false' : 'true') . ';';
		$lines[] = '';
		$lines[] = '';

		$lines[] = "\t\$adminConfig = [";
		foreach($config_array['adminConfig'] as $key => $value)
			$lines[] = "\t\t" . $literal($key) . ' => ' . $literal($value) . ',';
		$lines[] = "\t];";

		$text = implode("\n", $lines);

		// the file holds the database password: a new one is not readable by other users of the
		// server, and an existing one (and its backup) keeps the mode its owner gave it
		$file = configFileName();
		$mode = is_file($file) ? (fileperms($file) & 0777) : 0640;
		if(is_file($file)) {
			// the mode is set while the file is still empty, before the text is copied in
			$backup = preg_replace('/\.php$/', '.bak.php', $file);
			@touch($backup);
			@chmod($backup, $mode);
			@copy($file, $backup);
		}

		// write the whole text to a temporary file beside the configuration file and move it into
		// place: a reader never sees half a file, and a failed write leaves the old file as it was
		$tmp = preg_replace('/\.php$/', '.tmp-' . bin2hex(random_bytes(6)) . '.php', $file);
		@touch($tmp);
		@chmod($tmp, $mode);
		$written = @file_put_contents($tmp, $text);
		if($written !== strlen($text)) {
			@unlink($tmp);
			return ['error' => 'Unable to write to config file', 'config' => $text];
		}
		if(!@rename($tmp, $file)) {
			@unlink($tmp);
			return ['error' => 'Unable to write to config file', 'config' => $text];
		}
		if(function_exists('opcache_invalidate')) @opcache_invalidate($file, true);

		config('adminConfig', true);

		return true;
	}

	function config($var, $force_reload = false) {
		static $config = [];

		$default = default_config();

		if(empty($config) || $force_reload) {
			$vars = (function($file) {
				@include($file);
				unset($file);
				return get_defined_vars();
			})(configFileName());

			$config = [
				'dbServer' => $vars['dbServer'] ?? null,
				'dbDatabase' => $vars['dbDatabase'] ?? null,
				'dbPassword' => $vars['dbPassword'] ?? null,
				'dbUsername' => $vars['dbUsername'] ?? null,
				'dbPort' => empty($vars['dbPort']) ? ini_get('mysqli.default_port') : $vars['dbPort'],
				'appURI' => $vars['appURI'] ?? null,
				'host' => $vars['host'] ?? null,
				'dbSSL' => $vars['dbSSL'] ?? [],
				'dbUseCompression' => $vars['dbUseCompression'] ?? false,
				'adminConfig' => $vars['adminConfig'] ?? null,
			];

			if(empty($config['adminConfig']['baseUploadPath'])) {
				if(!is_array($config['adminConfig'])) $config['adminConfig'] = [];
				$config['adminConfig']['baseUploadPath'] = 'images';
			}
		}

		return isset($config[$var]) ? $config[$var] : ($default[$var] ?? null);
	}

	/**
	 * @param string $password  clear-text password
	 * @param string $hash  stored hash of the password
	 * @return bool  true when the password matches the hash
	 *
	 * A stored hash of 32 characters is an old MD5 digest. When it matches, it is replaced at once
	 * by a password_hash() hash wherever it is stored.
	 */
	function password_match($password, $hash) {
		$password = (string) $password;
		$hash = (string) $hash;

		if(strlen($hash) != 32) return password_verify($password, $hash);

		if(!hash_equals($hash, md5($password))) return false;

		password_rehash_md5($password, $hash);
		return true;
	}

	/**
	 * @param string $user  member name
	 * @param string $pass  clear-text password
	 * @param string $hash  stored hash of the member's password
	 * @return void  when the stored hash is an old MD5 digest, the member's hash is replaced by a
	 *               password_hash() hash
	 */
	function password_harden($user, $pass, $hash) {
		if(version_compare(PHP_VERSION, '5.5.0') == -1 || strlen($hash) > 32) return;

		$new_hash = makeSafe(password_hash($pass, PASSWORD_DEFAULT));
		$suser = makeSafe($user, false);
		sql("UPDATE `membership_users` SET `passMD5`='{$new_hash}' WHERE `memberID`='{$suser}'", $eo);
	}

	// replaces a matching old MD5 digest by a password_hash() hash in the member table and in the
	// super administrator's settings; failures leave the old digest, which still matches
	function password_rehash_md5($password, $md5) {
		if(!detect_config(false)) return;

		$new_hash = password_hash($password, PASSWORD_DEFAULT);

		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		if(function_exists('sql') && sql('SELECT 1', $eo) !== false) {
			$snew = makeSafe($new_hash, false);
			$sold = makeSafe($md5, false);
			sql("UPDATE `membership_users` SET `passMD5`='{$snew}' WHERE `passMD5`='{$sold}'", $eo);
		}

		$adminConfig = config('adminConfig');
		if(!isset($adminConfig['adminPassword']) || $adminConfig['adminPassword'] !== $md5) return;

		$vars = (function($file) {
			@include($file);
			unset($file);
			return get_defined_vars();
		})(configFileName());
		if(!isset($vars['dbServer'], $vars['adminConfig']) || !is_array($vars['adminConfig'])) return;

		$vars['adminConfig']['adminPassword'] = $new_hash;
		save_config($vars);
	}

	function update_config_app_uri() {
		if(!defined('HOMEPAGE') || !preg_match('/index\.php$/', $_SERVER['SCRIPT_NAME'] ?? '')) return;

		$vars = (function($file) {
			@include($file);
			unset($file);
			return get_defined_vars();
		})(configFileName());

		if(!isset($vars['dbServer'])) return;
		if(isset($vars['appURI'], $vars['host'])) return;

		save_config([
			'dbServer' => $vars['dbServer'],
			'dbUsername' => $vars['dbUsername'] ?? '',
			'dbPassword' => $vars['dbPassword'] ?? '',
			'dbDatabase' => $vars['dbDatabase'] ?? '',
			'dbPort' => empty($vars['dbPort']) ? ini_get('mysqli.default_port') : $vars['dbPort'],
			'appURI' => formatUri(dirname($_SERVER['SCRIPT_NAME'])),
			'host' => default_config_host(),
			'dbSSL' => $vars['dbSSL'] ?? [],
			'dbUseCompression' => $vars['dbUseCompression'] ?? false,
			'adminConfig' => $vars['adminConfig'] ?? [],
		]);
	}

