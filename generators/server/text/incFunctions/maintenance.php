<?php
	function maintenance_mode($new_status = '') {
		$maintenance_file = __DIR__ . '/.maintenance';

		// only the booleans true and false switch the mode; anything else just reads it
		if($new_status === true) {
			@touch($maintenance_file);
		} elseif($new_status === false) {
			@unlink($maintenance_file);
		}

		clearstatcache();
		return is_file($maintenance_file);
	}
	########################################################################
	/*
	 * One maintenance job at a time: a backup, a restore, the owners repair, the calculated fields'
	 * update, a field rebuild or an ownership change takes this lock for its whole request, and
	 * another job that asks while it is held is refused (maintenance_job_busy()). Two restores at
	 * once would load two backups into each other's tables; a backup beside a restore would dump
	 * tables half replaced.
	 *
	 * The lock is a flock on a file of the admin folder: the system lets it go when the process that
	 * holds it ends, so a PHP worker that dies part way leaves no lock behind, and PHP lets it go when
	 * the request ends. Answers the lock's handle, to be handed to maintenance_job_unlock(), or false
	 * when another job holds it or the lock file can't be opened (maintenance_job_busy_message() says which).
	 *
	 * The web server and the owner's command line (the calculated fields' updater, run by hand or by
	 * another user's cron) share the lock: the file is left readable by every user, and a lock file
	 * that this user may not write is locked through a handle that only reads it, as flock allows.
	 */
	function maintenance_job_lock_file() {
		return __DIR__ . '/.maintenance-job.lock';
	}
	function maintenance_job_lock() {
		$file = maintenance_job_lock_file();
		$fp = @fopen($file, 'c');
		if($fp) @chmod($file, 0644);
		else $fp = @fopen($file, 'r');
		if(!$fp) return false;
		if(!@flock($fp, LOCK_EX | LOCK_NB)) {
			fclose($fp);
			return false;
		}

		return $fp;
	}
	function maintenance_job_unlock(&$lock) {
		if(!is_resource($lock)) return;
		@flock($lock, LOCK_UN);
		fclose($lock);
		$lock = false;
	}
	/*
	 * A restore notes in this file which backup it loads and which safety copy holds the data as it
	 * was, before it starts the safety copy ('stage' => 'safety'), and again before its database
	 * client starts ('stage' => 'restore'); it removes the note once the client has loaded the whole
	 * backup, or once it stopped before anything was loaded. A note found while no job holds the
	 * lock is a restore that did not finish: its worker or client was killed, or a statement failed.
	 */
	function restore_state_file() {
		return __DIR__ . '/backups/restore-running.json';
	}
	/*
	 * The restore that did not finish, as its note says: ['backup' => name, 'safety' => name of the
	 * safety copy, 'started' => time, 'stage' => 'safety' (broken off while the safety copy was
	 * made: nothing was loaded) or 'restore' (broken off while the backup was loaded),
	 * 'safety_there' => whether that copy is there, 'safety_whole' => whether it is a whole copy];
	 * null when there is none, or while a job runs (it may be that very restore). The temporary
	 * files that the broken job left go now.
	 */
	function unfinished_restore() {
		$file = restore_state_file();
		clearstatcache();
		if(!is_file($file)) return null;

		$lock = maintenance_job_lock();
		if(!$lock) return null;
		clear_job_temp_files();
		maintenance_job_unlock($lock);

		$state = @json_decode((string) @file_get_contents($file), true);
		$name = '/^[a-f0-9]{17,32}$/iD';
		if(!is_array($state) || !preg_match($name, (string) ($state['backup'] ?? '')) || !preg_match($name, (string) ($state['safety'] ?? '')))
			return null;

		$safetyFile = __DIR__ . "/backups/{$state['safety']}.sql.php";
		return [
			'backup' => $state['backup'],
			'safety' => $state['safety'],
			'started' => (int) ($state['started'] ?? 0),
			'stage' => ($state['stage'] ?? 'restore') === 'safety' ? 'safety' : 'restore',
			'safety_there' => is_file($safetyFile),
			'safety_whole' => is_file($safetyFile) && backup_file_is_whole($safetyFile),
		];
	}
	/*
	 * The folder of the temporary files of the maintenance jobs (the copy of a backup that the
	 * database client reads, the tools' messages): inside the backups' folder, which no request
	 * reaches, never in the system's shared temporary folder. Each job empties it once it holds the
	 * job lock, and so does the admin area when it finds a job that was broken off: a file there
	 * while no job holds the lock is one that a job can no longer remove. False when it can't be made.
	 */
	function job_temp_folder() {
		$dir = __DIR__ . '/backups/.job';
		if(!is_dir($dir) && !@mkdir($dir, 0700, true) && !is_dir($dir)) return false;
		return $dir;
	}
	/* removes the files of the jobs' temporary folder; only while the caller holds the job lock */
	function clear_job_temp_files() {
		$dir = __DIR__ . '/backups/.job';
		if(!is_dir($dir)) return;
		foreach((array) @scandir($dir) as $entry)
			if($entry !== '.' && $entry !== '..' && is_file("{$dir}/{$entry}")) @unlink("{$dir}/{$entry}");
	}
	/* whether the backup file $path ends with the closing line of a dump that ran to its end */
	function backup_file_is_whole($path) {
		$size = @filesize($path);
		$fp = $size ? @fopen($path, 'rb') : false;
		if(!$fp) return false;
		$length = min($size, 4096);
		fseek($fp, -$length, SEEK_END);
		$tail = (string) fread($fp, $length);
		fclose($fp);
		$lines = preg_split('/\r?\n/', rtrim($tail));
		$last = (string) end($lines);
		return strpos($last, '-- Dravona Backup complete') === 0 || (bool) preg_match('/^-- Dump completed( on .*)?$/', $last);
	}
	/*
	 * A backup as the list of backups names it: its date and time and its size, e.g.
	 * "the backup of 2026-12-17 10:04:11 (12 KB)"; a backup no longer there by its file's name.
	 */
	function backup_list_name($name) {
		$path = __DIR__ . "/backups/{$name}.sql.php";
		if(!preg_match('/^[a-f0-9]{17,32}$/iD', (string) $name) || !is_file($path)) return "the backup {$name} (no longer in the list)";
		$adminConfig = config('adminConfig');
		$format = !empty($adminConfig['PHPDateTimeFormat']) ? $adminConfig['PHPDateTimeFormat'] : 'Y-m-d H:i:s';
		$size = number_format(round(max(0, (int) @filesize($path) - strlen("<?php __halt_compiler();\n")) / 1024));
		return 'the backup of ' . date($format, (int) @filemtime($path)) . " ({$size} KB)";
	}
	/*
	 * A restore that left tables out of the application notes them in this file: tables of the
	 * backup that the application's design no longer has ('foreign': renamed or removed since the
	 * backup was made; the restore loaded their rows into tables of those names, which no page
	 * serves) and tables of the application that the backup does not hold ('missing': they keep the
	 * rows they held), and the columns of the application's tables that do not match the design
	 * after the restore ('columns': a backup made by another version of the application). The
	 * admin area's home page names them while a table of the backup stands beside the
	 * application's, or a restored table's columns still differ from the design.
	 */
	function restore_left_out_file() {
		return __DIR__ . '/backups/restore-left-out.json';
	}
	/* the note of the tables that the last restore left out, while it still holds; null otherwise */
	function restore_left_out() {
		$file = restore_left_out_file();
		clearstatcache();
		if(!is_file($file)) return null;
		$note = @json_decode((string) @file_get_contents($file), true);
		if(!is_array($note)) return null;
		$application = array_keys(getTableList(true));
		$eo = ['silentErrors' => true];
		$standing = [];
		foreach((array) ($note['foreign'] ?? []) as $table) {
			if(!is_string($table) || in_array($table, $application, true)) continue;
			if(sql("SELECT 1 FROM `" . str_replace('`', '``', $table) . "` LIMIT 0", $eo)) $standing[] = $table;
		}
		$columns = design_column_deviations(array_keys((array) ($note['columns'] ?? [])));
		// dealt with: the backup's tables are gone (dropped, or renamed into the application's), and
		// the restored tables have the design's columns
		if(!count($standing) && !count($columns)) {
			$lock = maintenance_job_lock();
			if($lock) {
				@unlink($file);
				maintenance_job_unlock($lock);
			}
			return null;
		}
		return [
			'backup' => (string) ($note['backup'] ?? ''),
			'restored' => (int) ($note['restored'] ?? 0),
			'foreign' => $standing,
			'missing' => array_values(array_filter((array) ($note['missing'] ?? []), 'is_string')),
			'columns' => $columns,
		];
	}
	/*
	 * The application's tables among $tables whose columns differ from the design, each as
	 * ['missing' => the design's fields that the table has no column for (its pages can't read the
	 * table), 'extra' => the table's columns that no field of the design names (no page shows their
	 * values)]. Tables that are not the application's, or don't exist, are left out. Column names
	 * compare as the database compares them, in any letter case.
	 */
	function design_column_deviations($tables) {
		$application = getTableList(true);
		$deviations = [];
		$eo = ['silentErrors' => true];
		foreach($tables as $table) {
			if(!is_string($table) || !isset($application[$table])) continue;
			$design = array_map('strval', array_keys(get_table_fields($table)));
			if(!count($design)) continue;
			$res = sql('SHOW COLUMNS FROM `' . str_replace('`', '``', $table) . '`', $eo);
			if(!$res) continue;
			$live = [];
			while($row = db_fetch_row($res)) $live[] = (string) $row[0];

			$missing = array_values(array_udiff($design, $live, 'strcasecmp'));
			$extra = array_values(array_udiff($live, $design, 'strcasecmp'));
			if(count($missing) || count($extra)) $deviations[$table] = ['missing' => $missing, 'extra' => $extra];
		}
		return $deviations;
	}
	/* what a restore left out of the application, as sentences; each part of the note may be empty */
	function restore_left_out_text($note) {
		$names = function($tables) { return implode(', ', array_map(function($t) { return "`{$t}`"; }, $tables)); };
		$text = 'Not restored into the application: ';
		if(count($note['foreign']))
			$text .= 'the backup\'s ' . (count($note['foreign']) == 1 ? 'table ' : 'tables ') . $names($note['foreign']) .
				(count($note['foreign']) == 1 ? ' is' : ' are') . ' not in the application\'s design (renamed or removed since the backup was made): ' .
				'its rows were loaded into a table of that name, which no page of the application serves.';
		if(count($note['missing']))
			$text .= (count($note['foreign']) ? ' ' : '') . 'The application\'s ' . (count($note['missing']) == 1 ? 'table ' : 'tables ') .
				$names($note['missing']) . ' ' . (count($note['missing']) == 1 ? 'is' : 'are') . ' not in the backup and kept the rows ' .
				(count($note['missing']) == 1 ? 'it' : 'they') . ' held before the restore.';
		$text = count($note['foreign']) || count($note['missing'])
			? $text . ' Move the rows you need into the application\'s tables (or rename the tables), then drop the backup\'s tables.'
			: '';
		$fields = function($fields) use ($names) { return (count($fields) == 1 ? 'field ' : 'fields ') . $names($fields); };
		foreach((array) ($note['columns'] ?? []) as $table => $differ) {
			$text .= ($text === '' ? '' : ' ') . "The restored table `{$table}` does not have the columns of the application's design " .
				'(as a backup made by another version of the application has them):';
			if(count($differ['missing']))
				$text .= ' it has no column for the ' . $fields($differ['missing']) . ', so its pages can\'t read the table' .
					' and no record of it can be saved;';
			if(count($differ['extra']))
				$text .= ' its ' . (count($differ['extra']) == 1 ? 'column ' : 'columns ') . $names($differ['extra']) .
					' ' . (count($differ['extra']) == 1 ? 'is' : 'are') . ' no field of the design, so no page shows the values restored into ' .
					(count($differ['extra']) == 1 ? 'it' : 'them') . ';';
			$text = rtrim($text, ';') . '.';
		}
		if(count((array) ($note['columns'] ?? [])))
			$text .= ' Rename or add the columns to match the design (carrying the values you need over), or restore a backup made by this version.';
		return $text;
	}
	/* the refusal of a job asked for while another one holds the lock, or while the lock can't be had at all */
	function maintenance_job_busy_message() {
		$file = maintenance_job_lock_file();
		clearstatcache();
		if(is_file($file) && !is_readable($file))
			return 'The lock of the maintenance jobs, admin/' . basename($file) . ', can\'t be opened by this user (' . maintenance_job_user() . '): nothing was done. ' .
				'Let the web server\'s user read it, or remove it while no backup, restore or maintenance job runs.';
		if(!is_file($file))
			return 'The lock of the maintenance jobs, admin/' . basename($file) . ', can\'t be made by this user (' . maintenance_job_user() . '): nothing was done. ' .
				'Let the web server\'s user write to the admin folder.';
		return 'Another backup, restore or maintenance job is running now: nothing was done. Try again once it has ended.';
	}
	/* the name of the user this PHP runs as, for the messages */
	function maintenance_job_user() {
		$uid = function_exists('posix_geteuid') ? posix_geteuid() : getmyuid();
		$user = function_exists('posix_getpwuid') ? (posix_getpwuid($uid)['name'] ?? '') : '';
		return $user !== '' ? $user : "user {$uid}";
	}
	/* ends a request that came while another maintenance job runs: 409, nothing done */
	function maintenance_job_busy() {
		while(ob_get_level()) ob_end_clean();
		@http_response_code(409);
		@header('Content-Type: text/plain; charset=UTF-8');
		echo maintenance_job_busy_message();
		exit;
	}
	########################################################################
	function handle_maintenance($echo = false) {
		if(!maintenance_mode()) return;

		global $Translation;
		$adminConfig = config('adminConfig');

		$admin = getLoggedAdmin();
		if($admin) {
			return ($echo ? '<div class="alert alert-danger" style="margin: 5em auto -5em;"><b>' . $Translation['maintenance mode admin notification'] . '</b></div>' : '');
		}

		// the sign-in pages stay open, so that an administrator signed out meanwhile (by a restore of
		// the accounts, say) can come back; a member who is no administrator sees the message once
		// signed in
		if($echo && defined('SIGN_IN_PAGE') && Authentication::isGuest())
			return '<div class="alert alert-warning" id="maintenance-sign-in-notice" style="margin-top: 5em;"><i class="glyphicon glyphicon-exclamation-sign"></i> ' .
				$adminConfig['maintenance_mode_message'] . '</div>';

		// for a visitor or a member the application is down for a while: clients and proxies are told
		// to come back later, and a save that arrives now is not taken for done
		if(!headers_sent()) {
			http_response_code(503);
			header('Retry-After: 300');
		}

		if(!$echo) exit;

		// a visitor finds the way to the sign-in, which stays open
		$signIn = '';
		if(Authentication::isGuest())
			$signIn = '<div class="text-center" style="margin-top: 2em;"><a id="maintenance-sign-in" href="' . (defined('PREPEND_PATH') ? PREPEND_PATH : '') .
				'index.php?signIn=1" class="btn btn-default">' . ($Translation['sign in'] ?? 'Sign in') . '</a></div>';

		exit('<div class="alert alert-danger" style="margin-top: 5em; font-size: 2em;"><i class="glyphicon glyphicon-exclamation-sign"></i> ' . $adminConfig['maintenance_mode_message'] . '</div>' . $signIn);
	}
	########################################################################
	/*
	 * Whether the application has a way to send mail: an SMTP server in the mail settings, or PHP's
	 * mail() with a sendmail program that exists.
	 */
	function mail_transport_configured() {
		$cfg = config('adminConfig');
		if(($cfg['mail_function'] ?? '') == 'smtp') return trim((string) ($cfg['smtp_server'] ?? '')) !== '';

		if(!function_exists('mail')) return false;
		$words = preg_split('/\s+/', trim((string) ini_get('sendmail_path')), -1, PREG_SPLIT_NO_EMPTY);
		return count($words) > 0 && @is_file($words[0]) && @is_executable($words[0]);
	}
	########################################################################
	/*
	 * Whether the database takes the member names $a and $b for the same name. Names are compared as
	 * the memberID column compares them (its collation ignores case, trailing blanks and, with the
	 * usual collations, accents: 'Ádmin ' is 'admin'), so a check here agrees with every query that
	 * finds a member by name. When the database can't tell, the names count as the same.
	 */
	function same_member_name($a, $b) {
		$a = is_scalar($a) ? (string) $a : '';
		$b = is_scalar($b) ? (string) $b : '';
		if(strtolower(trim($a)) === strtolower(trim($b))) return true;
		if(trim($a) === '' || trim($b) === '') return false;

		static $collation = null;
		if($collation === null) {
			$collation = (string) sqlValue("SELECT `COLLATION_NAME` FROM `information_schema`.`COLUMNS` WHERE `TABLE_SCHEMA`=DATABASE() AND `TABLE_NAME`='membership_users' AND `COLUMN_NAME`='memberID'");
			if(!preg_match('/^[a-z0-9]+_[a-z0-9_]+$/i', $collation)) $collation = '';
		}

		$safeA = makeSafe($a, false);
		$safeB = makeSafe($b, false);
		if($collation === '') {
			$same = sqlValue("SELECT '{$safeA}' = '{$safeB}'");
		} else {
			$charset = substr($collation, 0, strpos($collation, '_'));
			$same = sqlValue("SELECT CONVERT('{$safeA}' USING {$charset}) COLLATE {$collation} = CONVERT('{$safeB}' USING {$charset}) COLLATE {$collation}");
		}
		return $same === false || $same === null || intval($same) === 1;
	}
	/* whether the database takes $memberID for the super admin's name */
	function is_super_admin_name($memberID) {
		$super = (string) (config('adminConfig')['adminUsername'] ?? '');
		return $super !== '' && same_member_name($memberID, $super);
	}
	/*
	 * Whether the signed-in administrator may change, ban or delete the account $memberID: the super
	 * admin's account belongs to the super admin alone.
	 */
	function may_change_member_account($memberID) {
		if(!is_super_admin_name($memberID)) return true;

		return Authentication::getSuperAdmin() !== false;
	}
	/*
	 * The accounts that hold the administration's access: the super admin's, and the signed-in
	 * administrator's own.
	 */
	function is_admin_access_account($memberID) {
		if(is_super_admin_name($memberID)) return true;
		$own = (string) getLoggedMemberID();
		return $own !== '' && same_member_name($memberID, $own);
	}
	/*
	 * Whether the change $change of the account $memberID would take the administration's access
	 * away, whichever page or request asks for it: ['delete' => true], a ban ['isBanned' => 1], a
	 * withheld approval ['isApproved' => 0], or a move into another group ['groupID' => the group's
	 * ID] (keys it leaves out it does not change). The super admin's account and the signed-in
	 * administrator's own are kept signed-in-able; the super admin is the administrator by his name,
	 * any other administrator by his place in the Admins group, which his own hand does not take
	 * from him.
	 */
	function takes_admin_access($memberID, array $change) {
		if(!is_admin_access_account($memberID)) return false;
		if(!empty($change['delete']) || !empty($change['isBanned'])) return true;
		if(array_key_exists('isApproved', $change) && empty($change['isApproved'])) return true;
		if(array_key_exists('groupID', $change) && !is_super_admin_name($memberID))
			return sqlValue("SELECT `name` FROM `membership_groups` WHERE `groupID`='" . intval($change['groupID']) . "'") !== Authentication::ADMIN_GROUP;
		return false;
	}
	/* ends the request with the refusal of a change that would take the administration's access away */
	function refuse_admin_access_loss() {
		while(ob_get_level()) ob_end_clean();
		@http_response_code(403);
		echo '<div class="alert alert-danger">' . admin_access_loss_message() . '</div>';
		exit;
	}
	/* the words of that refusal */
	function admin_access_loss_message() {
		return "Your own account and the super admin's cannot be banned, disabled or deleted, nor can your own account leave the Admins group: the administration would lose its access.";
	}
	/* ends the request with the refusal to touch the super admin's account */
	function refuse_super_admin_account_change() {
		global $Translation;
		while(ob_get_level()) ob_end_clean();
		@http_response_code(403);
		echo '<div class="alert alert-danger">' . $Translation['super admin account protected'] . '</div>';
		exit;
	}
	########################################################################
	/*
	 * Rules for the .htaccess files that the application keeps. 'application' is for the application's
	 * own folder: hidden files and folders are refused (.well-known/ excepted), and a folder without an
	 * index page is refused rather than listed. 'deny' refuses every request for the folder's files.
	 * 'debug log' is for the admin folder: the debug log that breakpoint() writes there (requested
	 * addresses and whatever the owner logs) is refused, the folder's pages are not. 'no scripts' is
	 * for the upload folder, whose files come from members: files
	 * that a server would run as scripts are refused, so that nothing put there ever runs, and no
	 * file is shown as a page: every file but a plain picture is sent as a download (its type is
	 * application/octet-stream and, with mod_headers, it comes as an attachment), no type is guessed
	 * from the content, and a sandboxing Content-Security-Policy keeps script from running even if a
	 * browser shows one. Apache needs `AllowOverride AuthConfig FileInfo` (or All) for them: with
	 * only one of the two, every request for the folder answers 500. Apache 2.4 applies `Require`;
	 * the older form is only a fallback for servers without mod_authz_core.
	 */
	function htaccess_rules($kind) {
		$deny = "<IfModule mod_authz_core.c>\n\tRequire all denied\n</IfModule>\n" .
			"<IfModule !mod_authz_core.c>\n\tOrder allow,deny\n\tDeny from all\n</IfModule>\n";
		if($kind === 'deny') return "# No file of this folder is served.\n" . $deny;
		if($kind === 'debug log')
			return "# The debug log is not served.\n<Files \"breakpoint.csv\">\n" . preg_replace('/^/m', "\t", $deny) . "</Files>\n";
		if($kind === 'application')
			return "# Hidden files and folders (.git/, .env, .user.ini) are refused, .well-known/ excepted, and no\n" .
				"# folder without an index page is listed.\n" .
				"<IfModule mod_authz_core.c>\n" .
				"\t<If \"%{REQUEST_URI} =~ m#/\\.(?!well-known(/|$))#\">\n\t\tRequire all denied\n\t</If>\n" .
				"\t<If \"-d %{REQUEST_FILENAME} && !-f '%{REQUEST_FILENAME}/index.php' && !-f '%{REQUEST_FILENAME}/index.html'\">\n" .
				"\t\tRequire all denied\n\t</If>\n" .
				"</IfModule>\n";

		$indented = preg_replace('/^/m', "\t", $deny);
		return "# Nothing in this folder runs, and nothing is shown as a page: scripts are refused, files other\n" .
			"# than plain pictures are sent as downloads.\n" .
			"<FilesMatch \"(?i)\\.(php[0-9]?|pht|phtml|phar|phps|inc|cgi|fcgi|pl|py|rb|sh|asp|aspx|jsp|shtml)(\\.|$)\">\n" .
			$indented . "</FilesMatch>\n" .
			"<FilesMatch \"^(?!.*\\.(?i:jpe?g|jpe|png|gif|webp|bmp|ico)$)\">\n" .
			"\tForceType application/octet-stream\n" .
			"\t<IfModule mod_headers.c>\n\t\tHeader always set Content-Disposition attachment\n\t</IfModule>\n" .
			"</FilesMatch>\n" .
			"<IfModule mod_headers.c>\n" .
			"\tHeader always set X-Content-Type-Options nosniff\n" .
			"\tHeader always set Content-Security-Policy \"default-src 'none'; img-src 'self' data:; style-src 'unsafe-inline'; sandbox\"\n" .
			"</IfModule>\n";
	}
	########################################################################
	/*
	 * Keeps the rules in the .htaccess of $dir: writes the file when it is missing or holds only rules
	 * that an earlier version wrote, and adds the rules below an owner's own ones. False when the file
	 * can't be written.
	 */
	function keep_htaccess($dir, $rules) {
		$file = rtrim($dir, '\\/') . '/.htaccess';
		$current = is_file($file) ? (string) @file_get_contents($file) : '';
		if($current !== '' && strpos($current, $rules) !== false) return true;

		$earlier = [
			'deny from all',
			"<FilesMatch \"\\.(sql)$\">\n   Order allow,deny\n   Deny from all\n</FilesMatch>",
			// the upload folder's rules before files other than pictures were sent as downloads
			trim("# Nothing in this folder runs as a script: such files are refused, other files are served as they are.\n" .
				"<FilesMatch \"(?i)\\.(php[0-9]?|pht|phtml|phar|phps|inc|cgi|fcgi|pl|py|rb|sh|asp|aspx|jsp|shtml)(\\.|$)\">\n" .
				"\t<IfModule mod_authz_core.c>\n\t\tRequire all denied\n\t</IfModule>\n" .
				"\t<IfModule !mod_authz_core.c>\n\t\tOrder allow,deny\n\t\tDeny from all\n\t</IfModule>\n</FilesMatch>\n"),
		];
		$own = trim($current) === '' || in_array(trim($current), $earlier, true);

		return @file_put_contents($file, $own ? $rules : rtrim($current) . "\n\n" . $rules) !== false;
	}
	########################################################################
	/*
	 * What a database tool setting may hold, by $kind ('backup' or 'restore'): ['programs' => the
	 * database's own dump or client program, by these names (or a full path ending in one of them),
	 * 'options' => the options it may add; one ending in "=" takes a value of letters, digits, ".",
	 * "_" and "-"]. The page adds the connection's options itself. Options that name files or
	 * folders, load plug-ins or run commands are none of these: they would run whatever a file says.
	 */
	function db_tool_rules($kind) {
		$shared = ['--compress', '-C', '--default-character-set=', '--max-allowed-packet=', '--net-buffer-length=', '--protocol=', '--connect-timeout='];
		if($kind === 'backup') return [
			'programs' => ['mysqldump', 'mariadb-dump'],
			'options' => array_merge(['-y', '--no-tablespaces', '-e', '--extended-insert', '--skip-extended-insert', '--no-autocommit',
				'-q', '--quick', '--single-transaction', '--opt', '--skip-opt', '--lock-tables', '--skip-lock-tables', '--add-drop-table',
				'--skip-add-drop-table', '--add-locks', '--skip-add-locks', '--complete-insert', '--create-options', '--disable-keys',
				'--hex-blob', '--routines', '--triggers', '--skip-triggers', '--events', '--tz-utc', '--skip-tz-utc', '--comments',
				'--skip-comments', '--dump-date', '--skip-dump-date', '--set-charset', '--skip-set-charset', '--quote-names',
				'--order-by-primary', '--insert-ignore', '--force', '--column-statistics='], $shared),
		];
		if($kind === 'restore') return [
			'programs' => ['mysql', 'mariadb'],
			'options' => array_merge(['--force', '--binary-mode', '--comments', '--skip-comments', '--show-warnings'], $shared),
		];
		return ['programs' => [], 'options' => []];
	}

	/*
	 * The words of a database tool setting of $kind ('backup' or 'restore', see db_tool_rules()): the
	 * program and its options, run without a shell. False when the setting is empty, holds anything
	 * that only a shell would understand (quotes, redirections, pipes, variables, command lists ...),
	 * names another program or an option that is not allowed.
	 */
	function db_tool_words($setting, $kind) {
		if(!is_string($setting)) return false;
		$words = preg_split('/[ \t]+/', trim($setting), -1, PREG_SPLIT_NO_EMPTY);
		if(!count($words)) return false;
		foreach($words as $word)
			if(!preg_match('/^[A-Za-z0-9_.\/=:,+@%-]+$/D', $word)) return false;

		$rules = db_tool_rules($kind);
		// the program: by its name, or by a full path without "." or ".." along it
		$program = $words[0];
		if($program[0] === '/') {
			if(preg_match('#(^|/)\.{1,2}(/|$)#', $program)) return false;
			$program = substr($program, strrpos($program, '/') + 1);
		}
		if(!in_array($program, $rules['programs'], true)) return false;

		foreach(array_slice($words, 1) as $word) {
			if(in_array($word, $rules['options'], true)) continue;
			$equals = strpos($word, '=');
			if($equals === false || !in_array(substr($word, 0, $equals + 1), $rules['options'], true)) return false;
			if(!preg_match('/^[A-Za-z0-9._-]+$/D', substr($word, $equals + 1))) return false;
		}

		return $words;
	}

	/* Why a setting of $kind was refused: $template ('db tool command not accepted') with what is allowed, and $setting (HTML) for <SETTING>. */
	function db_tool_refusal($kind, $setting, $template) {
		$rules = db_tool_rules($kind);
		$options = array_map(function($option) { return substr($option, -1) === '=' ? "{$option}..." : $option; }, $rules['options']);
		return str_replace(['<SETTING>', '<PROGRAMS>', '<OPTIONS>'], [$setting, implode(' or ', $rules['programs']), implode(' ', $options)], $template);
	}
