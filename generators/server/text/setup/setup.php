<?php
	define('DRAVONA_SETUP', true); // needed in included files to tell that this is the setup script
	define('DEFAULT_MYSQL_PORT', ini_get('mysqli.default_port'));

	// the administrator's password and its confirmation as they were posted: the bootstrap below
	// trims every request value, and blanks at the ends of a password are refused, never cut off
	$untrimmedPasswords = [$_POST['password'] ?? null, $_POST['confirmPassword'] ?? null];

	include_once(__DIR__ . '/settings-manager.php');

	if(MULTI_TENANTS) denyAccess('Access denied');

	/*
	 Scenarios, chosen by the request keys:
	 1. connection test (test): the form's script posts the database fields; answers 200 or 406, no page
	 2. save (submit): checks the posted form, creates the database and the tables, writes the
	    configuration file and signs the administrator in
	 3. finish (finish): the page shown after a successful save
	 4. form (show-form): the setup form
	 5. instructions (none of the above): requirement checks and introduction
	*/
	$submit = Request::has('submit');
	$test = Request::has('test');
	$form = Request::has('show-form');
	$finish = Request::has('finish');

	// once configured, setup sends every request to the home page, whatever it carries; only the
	// plain display of the finish page stays, for the administrator who has just saved the form
	$finishPage = $finish && !$submit && !$test && !$form
		&& in_array($_SERVER['REQUEST_METHOD'] ?? 'GET', ['GET', 'HEAD'], true);
	// asked on every request: a configuration file that is there but cannot be read ends it here
	$configured = detect_config(false);
	if(!$finishPage && $configured) {
		@header('Location: index.php');
		exit;
	}

	if(maintenance_mode()) exit($Translation['maintenance mode']);

	Authentication::initSession();

	if(FORCE_SETUP_CAPTCHA && Captcha::available() && !Captcha::verified()) {
		// unauthorized, so that web application firewalls can block brute-force attempts
		http_response_code(401);

		// characters that were typed and did not match: say so first, then how to do without the captcha
		$hint = '';
		if(is_post_request())
			$hint = '<div style="color: #a40332; border: 1px solid #a40332; padding: 1em; background-color: #fdf2f5; border-radius: 4px;">' .
				'<p id="captcha-mismatch"><b>' . $Translation['captcha mismatch'] . '</b></p>' .
				sprintf(
					$Translation['setup captcha trouble'],
					"<pre>@define('FORCE_SETUP_CAPTCHA', true);</pre>",
					'<code>definitions.php</code>',
					"<pre>@define('FORCE_SETUP_CAPTCHA', false);</pre>"
				) .
			'</div>';

		exit(str_replace('</form>', $hint . '</form>', Captcha::standAloneForm('setup.php')));
	}

	$_REQUEST['Embedded'] = 1; // to prevent displaying the navigation bar
	$x = new StdClass;
	$x->TableTitle = $Translation['Setup Data'];
	if(!$test) include_once(__DIR__ . '/header.php');

	if($submit || $test) {
		// a posted value as text; a list where a text belongs reads as empty
		$posted = function($key, $default = null) {
			$value = func_num_args() > 1 ? Request::val($key, $default) : Request::val($key);
			return is_array($value) ? '' : $value;
		};

		$errors = [];

		// the form and its connection test come from the setup form of this session
		$tokenValid = csrf_token(true);
		if(!$tokenValid) {
			if($test) {
				http_response_code(406);
				exit;
			}
			$errors[] = SafeHtml::from($Translation['csrf token expired or invalid']);
		}

		if($submit) {
			$username = $posted('username');
			$username = Authentication::validUsername($username) ? $username : false;
			$email = isEmail($posted('email'));
			list($password, $confirmPassword) = array_map(function($p) { return is_string($p) ? $p : ''; }, $untrimmedPasswords);
		}

		$db_name = str_replace('`', '', (string) $posted('db_name'));
		$db_password = $posted('db_password');
		$db_server = $posted('db_server');
		$db_username = $posted('db_username');
		$db_port = $posted('db_port', DEFAULT_MYSQL_PORT);
		if(!$db_port) $db_port = null;
		$db_use_compression = (bool) $posted('db_use_compression');
		$db_ssl_chk = (bool) $posted('db_ssl_chk');

		$ssl = [];
		if($db_ssl_chk) {
			$ssl['key'] = $posted('db_ssl_key') ?: null;
			$ssl['cert'] = $posted('db_ssl_cert') ?: null;
			$ssl['ca'] = $posted('db_ssl_ca') ?: null;
			$ssl['no_verify'] = (bool) $posted('db_ssl_no_verify');
		}

		if($submit) {
			// the guest member's name belongs to visitors who are not signed in
			$guestName = strtolower(trim((string) (default_config()['adminConfig']['anonymousMember'] ?? '')));
			if($username === false || strtolower(trim($username)) === $guestName) $errors[] = SafeHtml::from($Translation['username invalid']);

			// at least 4 characters, no blanks at either end; the ends are checked on the password as
			// it was posted, since the password is stored exactly as typed
			if(!preg_match('/^.{4,}$/su', $password) || trim($password) !== $password) $errors[] = SafeHtml::from($Translation['password invalid']);
			// the password hash reads no more than the first 72 bytes: a longer password is refused
			// rather than cut short without a word
			elseif(Authentication::passwordTooLong($password)) $errors[] = Authentication::PASSWORD_TOO_LONG;
			// the form marks a weak password red: it is refused, with what makes a strong one
			elseif(Authentication::passwordStrength($password, (string) $username) === 'weak') $errors[] = Authentication::PASSWORD_TOO_WEAK;
			if($password !== $confirmPassword) $errors[] = SafeHtml::from($Translation['password no match']);
			if($email === false) $errors[] = SafeHtml::from($Translation['email invalid']);
			// the address is the administrator's as a member too: one that his row would not hold is refused
			elseif($tooLong = member_value_errors(['email' => $email], ['email' => $Translation['email']])) $errors[] = SafeHtml::from(Charset::html(reset($tooLong)));
		}

		// why the connection failed, as text: what the person can set right
		$connectionFailure = function() use ($db_server, $db_port) {
			if($db_port !== null && !is_numeric($db_port)) return 'The port is not a number.';
			$code = (int) @mysqli_connect_errno();
			$message = (string) @mysqli_connect_error();
			$where = (string) $db_server . ($db_port ? ":{$db_port}" : '');
			if($code == 1045 || $code == 1044 || $code == 1698)
				$why = 'The database server refused the user name or the password.';
			elseif($code == 1049)
				$why = 'There is no database of that name.';
			elseif($code == 2002 && stripos($message, 'refused') !== false)
				$why = "The database server at {$where} refused the connection: is it running, and on that port?";
			elseif($code == 2002 && (stripos($message, 'No such file') !== false || strtolower(trim((string) $db_server)) === 'localhost'))
				$why = 'No socket of a database server was found on this machine: for "localhost" PHP looks for a socket. Is the server running here? Try 127.0.0.1 to connect through its port instead.';
			elseif($code == 2005 || stripos($message, 'getaddrinfo') !== false)
				$why = "The database server's host name ({$db_server}) is unknown.";
			else
				$why = "The database server at {$where} could not be reached" . ($message !== '' ? ": {$message}" : '.');
			return $why;
		};

		// nothing of the database is touched for a request that failed its token
		$connection = false;
		$connectionError = '';
		if($tokenValid) {
			$connection = @db_connect($db_server, $db_username, $db_password, NULL, $db_port, NULL, $ssl, $db_use_compression);
			if(!$connection) {
				$connectionError = $connectionFailure();
				$errors[] = SafeHtml::from(HtmlTemplate::page('<%%TRANSLATION(Database connection error)%%> <%%WHY%%>', ['WHY' => $connectionError]));
			}
		}

		$databaseMissing = false;
		if($connection && !@db_select_db($db_name, $connection)) {
			$missing = (@db_errno($connection) == 1049);
			if($missing && ($test || count($errors))) {
				// a database that does not exist yet is fine for a connection test, and is created
				// only by a save whose every field is valid
				$databaseMissing = true;
			} elseif($missing) {
				if(!@db_query("CREATE DATABASE IF NOT EXISTS `{$db_name}`"))
					$errors[] = (string) @db_error($connection);
				elseif(!@db_select_db($db_name, $connection))
					$errors[] = (string) @db_error($connection);
			} else {
				// the server's own text may repeat what was posted (the database name)
				$errors[] = (string) @db_error($connection);
			}
		}

		// a database that already holds members (of an earlier installation, or of another
		// application) keeps them as they are: a member of the chosen name becomes the application's
		// administrator only with that member's own password, since the wizard changes no member
		if($submit && !count($errors) && $connection && !$databaseMissing && $username !== false) {
			$memberName = strtolower(trim($username));
			$res = @db_query("SELECT `passMD5` FROM `membership_users` WHERE LCASE(`memberID`)='" . makeSafe($memberName) . "' LIMIT 1", $connection);
			$row = $res ? @db_fetch_row($res) : false;
			// the stored password as a sign-in checks it (an old 32-digit MD5 digest, or a password hash)
			$hash = $row ? (string) $row[0] : '';
			$ownPassword = preg_match('/^[0-9a-f]{32}$/i', $hash)
				? hash_equals(strtolower($hash), md5($password))
				: ($hash !== '' && password_verify($password, $hash));
			if($row && !$ownPassword)
				$errors[] = SafeHtml::from(HtmlTemplate::render(
					'The database &quot;<%%DATABASE%%>&quot; already has a member named &quot;<%%NAME%%>&quot;, who does not sign in with this password. ' .
					'Enter that member\'s own password to make them the administrator, or choose another user name or another database.',
					['DATABASE' => $db_name, 'NAME' => $memberName]));
		}

		if(count($errors) && $test) {
			// the form shows why, beside its word that the connection failed
			http_response_code(406);
			$reasons = $connectionError !== '' ? [$connectionError] : $errors;
			echo implode('<br>', array_map(function($reason) {
				return HtmlTemplate::render('<%%REASON%%>', ['REASON' => $reason]);
			}, $reasons));
			exit;
		}

		if(count($errors)) {
			$items = '';
			foreach($errors as $error)
				$items .= HtmlTemplate::render(<<<'HTML'

							<li><%%ERROR%%></li>
HTML
					, ['ERROR' => $error]);
			echo HtmlTemplate::page(<<<'HTML'
			<div class="row">
				<div class="col-md-8 col-md-offset-2 col-lg-6 col-lg-offset-3">
					<h2 class="text-danger"><%%TRANSLATION(The following errors occurred)%%></h2>
					<div class="alert alert-danger"><ul><%%ITEMS%%>
					</ul></div>
					<a class="btn btn-default btn-lg vspacer-lg" href="#" onclick="history.go(-1); return false;"><i class="glyphicon glyphicon-chevron-left"></i> <%%TRANSLATION(< back)%%></a>
				</div>
			</div>

HTML
				, ['ITEMS' => SafeHtml::from($items)]);
			include_once(__DIR__ . '/footer.php');
			exit;
		}

		if($test && $db_ssl_chk) {
			$status = [];
			$res = @mysqli_query($connection, "SHOW SESSION STATUS WHERE Variable_name IN ('Ssl_cipher', 'Ssl_version')");
			while($res && ($row = @mysqli_fetch_assoc($res))) $status[$row['Variable_name']] = $row['Value'];

			if(empty($status['Ssl_cipher']))
				echo HtmlTemplate::page('<span class="text-danger"><i class="glyphicon glyphicon-warning-sign"></i> <%%TRANSLATION(mysql connection not encrypted)%%></span>');
			elseif(empty($status['Ssl_version']))
				echo HtmlTemplate::page('<span><i class="glyphicon glyphicon-lock"></i> <%%TRANSLATION(mysql connection encrypted)%%></span>');
			else
				echo HtmlTemplate::page('<span><i class="glyphicon glyphicon-lock"></i> <%%TRANSLATION(mysql connection encrypted)%%> -- <%%VERSION%%> (<%%CIPHER%%>)</span>',
					['VERSION' => $status['Ssl_version'], 'CIPHER' => $status['Ssl_cipher']]);

			http_response_code(200);
			exit;
		}

		if($test) {
			http_response_code(200);
			if($databaseMissing) echo HtmlTemplate::render('There is no database named &quot;<%%NAME%%>&quot; yet: saving the form creates it.', ['NAME' => $db_name]);
			exit;
		}

		/* the form is valid and the database stands: create the tables, save the configuration, sign in */

		// the guard file of an earlier installation in this folder says nothing of this database
		@unlink(__DIR__ . '/setup' . Authentication::tenantIdPadded() . '.md5');
		include_once(__DIR__ . '/updateDB.php');

		$defCfg = default_config();

		$host = request_host();

		$new_config = [
			'dbServer' => $db_server,
			'dbUsername' => $db_username,
			'dbPassword' => $db_password,
			'dbDatabase' => $db_name,
			'dbPort' => $db_port,
			'appURI' => formatUri(dirname($_SERVER['SCRIPT_NAME'])),
			'host' => $host,
			'dbSSL' => $ssl,
			'dbUseCompression' => $db_use_compression,
			'adminConfig' => [
				'adminUsername' => $username,
				'adminPassword' => password_hash($password, PASSWORD_DEFAULT),
				'senderEmail' => $email,
			] + $defCfg['adminConfig'],
		];

		// save_config() adds the random key that signs access tokens
		$save_result = save_config($new_config);
		if($save_result !== true) {
			echo HtmlTemplate::page(<<<'HTML'
			<div class="row">
				<div class="col-md-8 col-md-offset-2 col-lg-6 col-lg-offset-3">
					<p style="background-color: white; padding: 20px; margin-bottom: 40px; border-radius: 4px;"><img src="logo.png" alt="" style="vertical-align: middle;"> <span class="h3 setup-app-title" style="vertical-align: middle;"><%%APP_TITLE%%></span></p>
					<div class="alert alert-danger"><%%TRANSLATION(error:)%%> <%%ERROR%%></div>
					<%%INSTRUCTIONS%%>
					<pre style="overflow: scroll; font-size: large;"><%%CONFIG%%></pre>
				</div>
			</div>

HTML
				, [
					'APP_TITLE' => APP_TITLE,
					'ERROR' => $save_result['error'],
					'INSTRUCTIONS' => SafeHtml::from(sprintf($Translation['failed to create config instructions'],
						HtmlTemplate::render('<strong><%%FOLDER%%></strong>', ['FOLDER' => __DIR__]))),
					'CONFIG' => (string) ($save_result['config'] ?? ''),
				]);
			exit;
		}

		// the upload folder is protected from the start, not only once a page with an upload field opens
		$uploadBase = trim((string) ($new_config['adminConfig']['baseUploadPath'] ?? ''), '\\/');
		$uploadDir = __DIR__ . '/' . ($uploadBase === '' ? 'images' : $uploadBase);
		if(!is_dir($uploadDir)) @mkdir($uploadDir, 0775);
		if(is_dir($uploadDir)) keep_htaccess($uploadDir, htaccess_rules('no scripts'));
		// as are hidden files, and folders are not listed
		keep_htaccess(__DIR__, htaccess_rules('application'));

		// the membership tables, the default groups and the administrator's account exist before the
		// wizard reports success: a later sign-in must not depend on another request of this session
		$membershipReady = runMembershipSetup();
		Authentication::signInAsAdmin();
		if(!$membershipReady) {
			// the administrator stays signed in to this session, whose next page tries again
			echo HtmlTemplate::page(<<<'HTML'
			<div class="row">
				<div class="col-md-8 col-md-offset-2 col-lg-6 col-lg-offset-3">
					<h2 class="text-danger"><%%TRANSLATION(The following errors occurred)%%></h2>
					<div class="alert alert-danger" id="membership-setup-failed"><%%TRANSLATION(error:)%%> The membership tables and the administrator's account could not be created. Check that the database user may create tables, then open <a href="index.php">the application</a> in this browser to try again.</div>
				</div>
			</div>

HTML
			);
			include_once(__DIR__ . '/footer.php');
			exit;
		}
		echo HtmlTemplate::render(<<<'HTML'
		<script>
			$j(function() {
				var a = window.location.href + '?finish=1';

				if($j('div[class="text-danger"]').length) {
					$j('body').append('<p class="text-center"><a href="' + a + '" class="btn btn-default vspacer-lg">' + <%%CONTINUE%%> + ' <i class="glyphicon glyphicon-chevron-right"></i></a></p>');
				} else {
					$j('body').append('<div id="manual-redir" style="width: 400px; margin: 10px auto;">If not redirected automatically, <a href="' + <%%SELF%%> + '?finish=1">click here</a>!</div>');
					window.location = a;
				}
			});
		</script>

HTML
			, ['CONTINUE' => SafeHtml::json($Translation['Continue']), 'SELF' => SafeHtml::json(basename(__FILE__))]);
		include_once(__DIR__ . '/footer.php');
		exit;
	}

	if($finish) detect_config();
?>
<div class="row"><div class="col-md-8 col-md-offset-2 col-lg-6 col-lg-offset-3">
<?php if(!$form && !$finish) { ?>
	<?php
		$checks = [];

		if(!extension_loaded('mysql') && !extension_loaded('mysqli'))
			$checks[] = [
				'class' => 'danger',
				'message' => 'ERROR: PHP is not configured to connect to MySQL on this machine. Please see <a href=https://www.php.net/manual/en/ref.mysql.php>this page</a> for help on how to configure MySQL.'
			];

		if(!extension_loaded('iconv'))
			$checks[] = [
				'class' => 'danger',
				'message' => 'PHP is not configured to use iconv on this machine. Some features of this application might not function correctly. Please see <a href=https://www.php.net/manual/en/book.iconv.php>this page</a> for help on how to configure iconv.'
			];

		if(!extension_loaded('gd'))
			$checks[] = [
				'class' => 'warning',
				'message' => 'PHP is not configured to use GD on this machine. This will prevent creating thumbnails of uploaded images. Please see <a href=https://www.php.net/manual/en/book.image.php>this page</a> for help on how to configure GD.'
			];

		if(!extension_loaded('xml'))
			$checks[] = [
				'class' => 'warning',
				'message' => 'PHP is not configured to use XML extension on this machine. This will prevent some app functions. If you\'re using a Windows server, make sure to enable XML extension in <code>php.ini</code>. If you\'re using a Linux server, you should install the appropriate <code>php-xml</code> package for your Linux flavor and PHP version.'
			];

		if(!extension_loaded('mbstring'))
			$checks[] = [
				'class' => 'warning',
				'message' => 'PHP is not configured to use mbstring extension on this machine. This will prevent some app functions. If you\'re using a Windows server, make sure to enable mbstring extension in <code>php.ini</code>. If you\'re using a Linux server, you should install the appropriate <code>php-mbstring</code> package for your Linux flavor and PHP version.'
			];

		if(!@is_writable(__DIR__ . '/images'))
			$checks[] = [
				'class' => 'warning',
				'message' => HtmlTemplate::render('<dfn><abbr title="<%%FOLDER%%>/images">images</abbr></dfn> folder is not writeable (or doesn\'t exist). This will prevent file uploads from working correctly. Please create or set that folder as writeable.' .
					'<br><br>' .
					'For example, you might need to <code>chmod 777</code> using FTP, or if this is a linux system and you have shell access, better try using <code>chown -R www-data:www-data <%%FOLDER%%></code>, replacing <i>www-data</i> with the actual username running the server process if necessary.', ['FOLDER' => __DIR__])
			];

		if(count($checks) && !Request::has('test')) {
			$stop_setup = false;
			$items = '';
			foreach($checks as $chk) {
				if($chk['class'] == 'danger') $stop_setup = true;
				$items .= HtmlTemplate::render(<<<'HTML'

						<div class="text-<%%CLASS%%> vspacer-lg" style="direction: ltr; text-align: left;">
							<i class="glyphicon glyphicon-<%%ICON%%>"></i>
							<%%MESSAGE%%>
						</div>
HTML
					, ['CLASS' => $chk['class'], 'ICON' => $chk['class'] == 'danger' ? 'remove' : 'exclamation-sign', 'MESSAGE' => SafeHtml::from($chk['message'])]);
			}
			echo HtmlTemplate::render(<<<'HTML'
			<div class="panel panel-warning vspacer-lg">
				<div class="panel-heading"><h3 class="panel-title">Warnings</h3></div>
				<div class="panel-body"><%%ITEMS%%>
					<a href="setup.php" class="btn btn-success pull-right vspacer-lg hspacer-lg"><i class="glyphicon glyphicon-refresh"></i> Recheck</a>
				</div><%%FOOTER%%>
			</div>

HTML
				, ['ITEMS' => SafeHtml::from($items), 'FOOTER' => $stop_setup ? SafeHtml::from(<<<'HTML'

					<div class="panel-footer">You must fix at least the issues marked with <i class="glyphicon glyphicon-remove text-danger"></i> before continuing ...</div>
HTML
				) : SafeHtml::none()]);
			if($stop_setup) exit;
		}
	?>

<?php
	echo HtmlTemplate::page(<<<'HTML'
	<div class="instructions" id="intro1">
		<p style="background-color: white; padding: 20px; margin-bottom: 40px; border-radius: 4px;"><img src="logo.png" alt="" style="vertical-align: middle;"> <span class="h3 setup-app-title" style="vertical-align: middle;"><%%APP_TITLE%%></span></p>
		<p><%%TRANSLATION(setup intro 1)%%></p>
		<br><br>
		<p class="text-center"><button class="btn btn-default" id="show-intro2" type="button"><%%TRANSLATION(Continue)%%> <i class="glyphicon glyphicon-chevron-right"></i></button></p>
	</div>

	<div class="instructions" id="intro2" style="display: none;">
		<p style="background-color: white; padding: 20px; margin-bottom: 40px; border-radius: 4px;"><img src="logo.png" alt="" style="vertical-align: middle;"> <span class="h3 setup-app-title" style="vertical-align: middle;"><%%APP_TITLE%%></span></p>
		<p><%%TRANSLATION(setup intro 2)%%></p>
		<br><br>
		<p class="text-center"><button class="btn btn-success btn-lg" id="show-login-form" type="button"><i class="glyphicon glyphicon-ok"></i> <%%TRANSLATION(Lets go)%%></button></p>
	</div>

HTML
		, ['APP_TITLE' => APP_TITLE]);
?>

<?php } elseif($form) { ?>
<?php
	echo HtmlTemplate::page(<<<'HTML'

	<div class="page-header"><h1><%%TRANSLATION(Setup Data)%%></h1></div>

	<form method="post" action="<%%SELF%%>" onsubmit="return jsValidateSetup();" id="login-form" style="display: none;">
		<%%CSRF%%>
		<fieldset id="database" class="form-horizontal">
			<legend><%%TRANSLATION(Database Information)%%></legend>

			<div class="form-group">
				<label for="db_server" class="control-label col-sm-4"><%%TRANSLATION(mysql server)%%></label>
				<div class="col-sm-8">
					<div class="input-group">
						<input type="text" class="form-control" id="db_server" name="db_server" placeholder="<%%TRANSLATION(mysql server)%%>" value="localhost">
						<span class="input-group-btn">
							<button type="button" class="btn btn-info" data-toggle="collapse" data-target="#db_server-help" tabindex="-1"><i class="glyphicon glyphicon-info-sign"></i></button>
						</span>
					</div>
					<span class="help-block collapse" id="db_server-help"><%%TRANSLATION(db_server help)%%></span>
				</div>
			</div>
			<div class="form-group">
				<label for="db_name" class="control-label col-sm-4"><%%TRANSLATION(mysql db)%%></label>
				<div class="col-sm-8">
					<div class="input-group">
						<input type="text" class="form-control" id="db_name" name="db_name" placeholder="<%%TRANSLATION(mysql db)%%>">
						<span class="input-group-btn">
							<button type="button" class="btn btn-info" data-toggle="collapse" data-target="#db_name-help" tabindex="-1"><i class="glyphicon glyphicon-info-sign"></i></button>
						</span>
					</div>
					<span class="help-block collapse" id="db_name-help"><%%TRANSLATION(db_name help)%%></span>
				</div>
			</div>
			<div class="form-group">
				<label for="db_username" class="control-label col-sm-4"><%%TRANSLATION(mysql username)%%></label>
				<div class="col-sm-8">
					<div class="input-group">
						<input type="text" class="form-control" id="db_username" name="db_username" placeholder="<%%TRANSLATION(mysql username)%%>">
						<span class="input-group-btn">
							<button type="button" class="btn btn-info" data-toggle="collapse" data-target="#db_username-help" tabindex="-1"><i class="glyphicon glyphicon-info-sign"></i></button>
						</span>
					</div>
					<span class="help-block collapse" id="db_username-help"><%%TRANSLATION(db_username help)%%></span>
				</div>
			</div>
			<div class="form-group">
				<label for="db_password" class="control-label col-sm-4"><%%TRANSLATION(mysql password)%%></label>
				<div class="col-sm-8">
					<div class="input-group">
						<input type="password" class="form-control" id="db_password" name="db_password" placeholder="<%%TRANSLATION(mysql password)%%>">
						<span class="input-group-btn">
							<button type="button" class="btn btn-info" data-toggle="collapse" data-target="#db_password-help" tabindex="-1"><i class="glyphicon glyphicon-info-sign"></i></button>
						</span>
					</div>
					<span class="help-block collapse" id="db_password-help"><%%TRANSLATION(db_password help)%%></span>
				</div>
			</div>

			<details id="advanced-settings">
				<summary class="text-right h5 pointer"><%%TRANSLATION(advanced settings)%%> <small class="glyphicon glyphicon-chevron-down"></small></summary>
				<div class="well">
					<div class="form-group">
						<label for="db_port" class="control-label col-sm-4"><%%TRANSLATION(mysql port)%%></label>
						<div class="col-sm-8">
							<input type="number" class="form-control" id="db_port" name="db_port" placeholder="<%%TRANSLATION(mysql port)%%>" value="<%%PORT%%>">
							<span class="help-block" id="db_port-help"><%%PORT_HELP%%></span>
						</div>
					</div>
					<div class="form-group">
						<div class="col-sm-offset-4 col-sm-8">
							<div class="checkbox">
								<label><input type="checkbox" id="db_use_compression" name="db_use_compression" value="1"> <strong><%%TRANSLATION(mysql compression)%%></strong></label>
							</div>
							<span class="help-block" id="db_use_compression-help"><%%TRANSLATION(mysql compression help)%%></span>
						</div>
					</div>
					<div class="form-group">
						<div class="col-sm-offset-4 col-sm-8">
							<div class="checkbox">
								<label><input type="checkbox" id="db_ssl_chk" name="db_ssl_chk" value="1"> <strong><%%TRANSLATION(mysql ssl)%%></strong></label>
							</div>
							<span class="help-block" id="db_ssl_chk-help"><%%TRANSLATION(mysql ssl help)%%></span>
						</div>
					</div>

					<div id="ssl-inputs" class="collapse">
					<div class="form-group">
						<label for="db_ssl_key" class="control-label col-sm-4"><%%TRANSLATION(mysql ssl key)%%></label>
						<div class="col-sm-8">
							<input type="text" class="form-control" id="db_ssl_key" name="db_ssl_key" placeholder="<%%TRANSLATION(mysql ssl key)%%>">
							<span class="help-block" id="db_ssl_key-help"><%%TRANSLATION(mysql ssl key help)%%></span>
						</div>
					</div>
					<div class="form-group">
						<label for="db_ssl_cert" class="control-label col-sm-4"><%%TRANSLATION(mysql ssl cert)%%></label>
						<div class="col-sm-8">
							<input type="text" class="form-control" id="db_ssl_cert" name="db_ssl_cert" placeholder="<%%TRANSLATION(mysql ssl cert)%%>">
							<span class="help-block" id="db_ssl_cert-help"><%%TRANSLATION(mysql ssl cert help)%%></span>
						</div>
					</div>
					<div class="form-group">
						<label for="db_ssl_ca" class="control-label col-sm-4"><%%TRANSLATION(mysql ssl ca)%%></label>
						<div class="col-sm-8">
							<input type="text" class="form-control" id="db_ssl_ca" name="db_ssl_ca" placeholder="<%%TRANSLATION(mysql ssl ca)%%>">
							<span class="help-block" id="db_ssl_ca-help"><%%TRANSLATION(mysql ssl ca help)%%></span>
						</div>
					</div>
					<div class="form-group">
						<div class="col-sm-offset-4 col-sm-8">
							<div class="checkbox">
								<label><input type="checkbox" id="db_ssl_no_verify" name="db_ssl_no_verify" value="1"> <%%TRANSLATION(mysql ssl no verify)%%></label>
							</div>
							<span class="help-block" id="db_ssl_no_verify-help"><%%TRANSLATION(mysql ssl no verify help)%%></span>
						</div>
					</div>
					</div>
				</div>
			</details>

			<div id="db_test" class="alert hidden"></div>
		</fieldset>

		<fieldset id="inputs" class="form-horizontal">
			<legend><%%TRANSLATION(Admin Information)%%></legend>

			<div class="form-group row">
				<label for="username" class="control-label col-sm-4"><%%TRANSLATION(username)%%></label>
				<div class="col-sm-8">
					<div class="input-group">
						<input type="text" class="form-control" id="username" name="username" placeholder="<%%TRANSLATION(username)%%>" required>
						<span class="input-group-btn">
							<button type="button" class="btn btn-info" data-toggle="collapse" data-target="#username-help" tabindex="-1"><i class="glyphicon glyphicon-info-sign"></i></button>
						</span>
					</div>
					<span class="help-block collapse" id="username-help"><%%TRANSLATION(username help)%%></span>
				</div>
			</div>
			<div class="form-group">
				<label for="email" class="control-label col-sm-4"><%%TRANSLATION(email)%%></label>
				<div class="col-sm-8">
					<div class="input-group">
						<input type="text" class="form-control" id="email" name="email" placeholder="<%%TRANSLATION(email)%%>" required>
						<span class="input-group-btn">
							<button type="button" class="btn btn-info" data-toggle="collapse" data-target="#email-help" tabindex="-1"><i class="glyphicon glyphicon-info-sign"></i></button>
						</span>
					</div>
					<span class="help-block collapse" id="email-help"><%%TRANSLATION(email help)%%></span>
				</div>
			</div>
		</fieldset>

		<div class="row">
			<div class="col-sm-6">
				<div class="form-group">
					<label for="password" class="control-label"><%%TRANSLATION(password)%%></label>
					<div class="input-group">
						<input type="password" class="form-control" id="password" name="password" placeholder="<%%TRANSLATION(password)%%>" required autocomplete="new-password">
						<span class="input-group-btn">
							<button type="button" class="btn btn-info" data-toggle="collapse" data-target="#password-help" tabindex="-1"><i class="glyphicon glyphicon-info-sign"></i></button>
						</span>
					</div>
					<span class="help-block collapse" id="password-help"><%%TRANSLATION(password help)%%></span>
				</div>
			</div>
			<div class="col-sm-6">
				<div class="form-group">
					<label for="confirmPassword" class="control-label"><%%TRANSLATION(confirm password)%%></label>
					<input type="password" class="form-control" id="confirmPassword" name="confirmPassword" placeholder="<%%TRANSLATION(confirm password)%%>" required autocomplete="new-password">
				</div>
			</div>
		</div>

		<div class="row" style="margin-top: 2em;">
			<div class="col-sm-offset-3 col-sm-6 col-lg-offset-4 col-lg-4">
				<button type="submit" name="submit" value="submit" id="submit" class="btn btn-primary btn-lg btn-block"><i class="glyphicon glyphicon-ok"></i> <%%TRANSLATION(Submit)%%></button>
			</div>
		</div>
	</form>

HTML
		, [
			'SELF' => basename(__FILE__),
			'CSRF' => SafeHtml::from(csrf_token()),
			'PORT' => DEFAULT_MYSQL_PORT,
			'PORT_HELP' => SafeHtml::from(sprintf($Translation['db_port help'], HtmlTemplate::render('<%%PORT%%>', ['PORT' => DEFAULT_MYSQL_PORT]))),
		]);
?>
<?php } elseif($finish) { ?>
	<?php if(Authentication::getAdmin() === false) { ?>
		<div id="manual-redir" style="width: 400px; margin: 10px auto;">If not redirected automatically, <a href="index.php">click here</a>!</div>
		<script>window.location = 'index.php';</script>
		<?php exit; ?>
	<?php } ?>

<?php
	echo HtmlTemplate::page(<<<'HTML'
	<div class="instructions">
		<p style="background-color: white; padding: 20px; margin-bottom: 40px; border-radius: 4px;"><img src="logo.png" alt="" style="vertical-align: middle;"> <span class="h3 setup-app-title" style="vertical-align: middle;"><%%APP_TITLE%%></span></p>
		<div class="panel panel-success">
			<div class="panel-heading">
				<h3 class="panel-title text-center" style="padding: 1em; line-height: 1.25;"><i class="glyphicon glyphicon-ok"></i> <%%TRANSLATION(setup finished)%%></h3>
			</div>
			<div class="panel-content">
				<div id="next-actions" style="padding: 2em; display: grid; grid-template-columns: repeat(auto-fit, minmax(200px, 1fr)); grid-gap: 1em;">
					<div class="text-center well hspacer-lg vspacer-lg"><a href="index.php"><h2 style="font-size: 4em;"><i class="glyphicon glyphicon-play"></i></h2><%%TRANSLATION(setup next 1)%%></a></div>
					<div class="text-center well hspacer-lg vspacer-lg"><a href="import-csv.php"><h2 style="font-size: 4em;"><i class="glyphicon glyphicon-upload"></i></h2><%%TRANSLATION(setup next 2)%%></a></div>
					<div class="text-center well hspacer-lg vspacer-lg"><a href="admin/pageHome.php"><h2 style="font-size: 4em;"><i class="glyphicon glyphicon-cog"></i></h2><%%TRANSLATION(setup next 3)%%></a></div>
				</div>
			</div>
		</div>
	</div>
HTML
		, ['APP_TITLE' => APP_TITLE]);
?>
<?php } ?>
</div></div>

<script>
<?php if(!$form && !$finish) { ?>
	$j(function() {
		$j('#show-intro2').click(function() {
			$j('#intro1').addClass('hidden');
			$j('#intro2').fadeIn(1000);
		});

		$j('#show-login-form').click(function() {
			window.location = window.location.href + '?show-form=1';
		});
	});
<?php } elseif($form) {
	echo HtmlTemplate::render(<<<'HTML'
	// one test of the database details at a time; details changed while one runs are tested when it ends
	var db_test_in_progress = false, db_test_again = false, db_test_timer = null;

	$j(function() {
		$j('#password').on('keyup', function() {
			var fg = $j('#password').parents('.form-group');
			switch(passwordStrength($j('#password').val(), $j('#username').val())) {
				case 'strong':
					fg.removeClass('has-error has-warning').addClass('has-success');
					$j('#password').attr('title', <%%T_PASSWORD_STRENGTH_STRONG%%>);
					break;
				case 'good':
					fg.removeClass('has-error has-success').addClass('has-warning');
					$j('#password').attr('title', <%%T_PASSWORD_STRENGTH_GOOD%%>);
					break;
				default:
					fg.removeClass('has-success has-warning').addClass('has-error');
					$j('#password').attr('title', <%%T_PASSWORD_STRENGTH_WEAK%%>);
			}
		});

		$j('#confirmPassword').on('keyup', function() {
			var fg = $j('#confirmPassword').parents('.form-group');
			if($j('#confirmPassword').val() != $j('#password').val() || !$j('#confirmPassword').val().length)
				fg.removeClass('has-success').addClass('has-error');
			else
				fg.removeClass('has-error').addClass('has-success');
		});

		$j('#email').on('change', function() {
			var fg = $j('#email').parents('.form-group');
			if(validateEmail($j('#email').val()))
				fg.removeClass('has-error').addClass('has-success');
			else
				fg.removeClass('has-success').addClass('has-error');
		});

		$j('#login-form').fadeIn(1000, function() { $j('#db_name').focus(); });

		$j('#db_ssl_chk').on('change', function() {
			$j('#ssl-inputs').collapse($j('#db_ssl_chk').prop('checked') ? 'show' : 'hide');
		});

		$j('#db_name, #db_password, #db_server, #db_username, #db_port, #db_ssl_chk, #db_use_compression, #db_ssl_key, #db_ssl_cert, #db_ssl_ca, #db_ssl_no_verify').on('change', function() {
			db_test(true);
		});
	});

	function jsValidateSetup() {
		var p1 = $j('#password').val();
		var p2 = $j('#confirmPassword').val();
		var user = $j('#username').val();

		// the rules of the server: at least 4 characters, no blanks at the ends, at most 72 bytes
		var passwordError = '';
		if(Array.from(p1).length < 4 || p1.trim() !== p1)
			passwordError = <%%T_PASSWORD_INVALID%%>;
		else if(new TextEncoder().encode(p1).length > <%%MAX_BYTES%%>)
			passwordError = <%%TOO_LONG%%>;
		else if(passwordStrength(p1, user) == 'weak')
			passwordError = <%%TOO_WEAK%%>;
		if(passwordError) {
			modal_window({
				message: '<div class="alert alert-danger">' + passwordError + '</div>',
				title: <%%T_ERROR%%>,
				close: function() { $j('#password').focus(); }
			});
			return false;
		}

		if(p1 != p2) {
			modal_window({
				message: '<div class="alert alert-danger">' + <%%T_PASSWORD_NO_MATCH%%> + '</div>',
				title: <%%T_ERROR%%>,
				close: function() { $j('#confirmPassword').focus(); }
			});
			return false;
		}

		if(!/^\w[\w\. @]{3,100}$/.test(user) || /(@@|  |\.\.|___)/.test(user) || user.trim().toLowerCase() == <%%GUEST%%>) {
			modal_window({
				message: '<div class="alert alert-danger">' + <%%T_USERNAME_INVALID%%> + '</div>',
				title: <%%T_ERROR%%>,
				close: function() { $j('#username').focus(); }
			});
			return false;
		}

		return true;
	}

	function db_test(delay) {
		if(!$j('#db_name').val().length || !$j('#db_username').val().length || !$j('#db_server').val().length) return;
		if($j('#db_password').is(':focus')) return;
		if(db_test_in_progress) {
			db_test_again = true;
			return;
		}

		clearTimeout(db_test_timer);
		db_test_timer = setTimeout(function() {
			db_test_timer = null;
			db_test_in_progress = true;
			db_test_again = false;

			var box = $j('#db_test');
			box.html(<%%T_CHECKING_DATABASE_INFO%%>)
				.removeClass('alert-danger alert-success hidden')
				.addClass('alert-warning');

			var data = {};
			$j.each(['csrf_token', 'db_name', 'db_password', 'db_server', 'db_username', 'db_port', 'db_ssl_key', 'db_ssl_cert', 'db_ssl_ca'], function(i, id) {
				data[id] = $j('#' + id).val();
			});
			$j.each(['db_ssl_chk', 'db_use_compression', 'db_ssl_no_verify'], function(i, id) {
				if($j('#' + id).prop('checked')) data[id] = 1;
			});

			$j.ajax({
				url: <%%SELF%%> + '?test=1',
				type: 'POST',
				data: data,
				success: function(resp) {
					box.addClass('alert-success').html(<%%T_DATABASE_INFO_IS_CORRECT%%>);
					if(resp.length) box.append('<br><small>' + resp + '</small>');
				},
				error: function(xhr) {
					box.addClass('alert-danger').html(<%%T_DATABASE_CONNECTION_ERROR%%>);
					// the server says why, in text it has made safe for the page
					if(xhr.responseText) box.append('<br><small id="db_test_reason">' + xhr.responseText + '</small>');
				},
				complete: function() {
					db_test_in_progress = false;
					box.removeClass('alert-warning');
					$j('<button type="button" class="btn btn-default btn-alert pull-right"><i class="glyphicon glyphicon-refresh"></i></button>')
						.on('click', function() { db_test(false); })
						.appendTo(box);
					if(db_test_again) {
						db_test_again = false;
						db_test(false);
					}
				}
			});
		}, delay ? 1000 : 50);
	}
HTML
		, [
			'T_PASSWORD_STRENGTH_STRONG' => SafeHtml::json($Translation['Password strength: strong']),
			'T_PASSWORD_STRENGTH_GOOD' => SafeHtml::json($Translation['Password strength: good']),
			'T_PASSWORD_STRENGTH_WEAK' => SafeHtml::json($Translation['Password strength: weak']),
			'T_PASSWORD_INVALID' => SafeHtml::json($Translation['password invalid']),
			'T_ERROR' => SafeHtml::json($Translation['error:']),
			'T_CHECKING_DATABASE_INFO' => SafeHtml::json($Translation['checking database info']),
			'T_DATABASE_INFO_IS_CORRECT' => SafeHtml::json($Translation['Database info is correct']),
			'T_DATABASE_CONNECTION_ERROR' => SafeHtml::json($Translation['Database connection error']),
			'T_PASSWORD_NO_MATCH' => SafeHtml::json($Translation['password no match']),
			'T_USERNAME_INVALID' => SafeHtml::json($Translation['username invalid']),
			'MAX_BYTES' => Authentication::PASSWORD_MAX_BYTES,
			'TOO_LONG' => SafeHtml::json(HtmlTemplate::render('<%%TEXT%%>', ['TEXT' => Authentication::PASSWORD_TOO_LONG])),
			'TOO_WEAK' => SafeHtml::json(HtmlTemplate::render('<%%TEXT%%>', ['TEXT' => Authentication::PASSWORD_TOO_WEAK])),
			'GUEST' => SafeHtml::json(strtolower(trim((string) default_config()['adminConfig']['anonymousMember']))),
			'SELF' => SafeHtml::json(basename(__FILE__)),
		]);
?>
<?php } ?>
</script>

<style>
	legend { font-weight: bold; }
	.instructions { padding: 30px; margin: 40px auto; border: solid 1px silver; border-radius: 4px; }
	.instructions img { display: block; margin: auto; }
	/* rotate the arrow when details is open */
	details[open] summary .glyphicon-chevron-down { transform: rotate(180deg); }
</style>

<?php include_once(__DIR__ . '/footer.php');