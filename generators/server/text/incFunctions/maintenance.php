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
	function handle_maintenance($echo = false) {
		if(!maintenance_mode()) return;

		global $Translation;
		$adminConfig = config('adminConfig');

		$admin = getLoggedAdmin();
		if($admin) {
			return ($echo ? '<div class="alert alert-danger" style="margin: 5em auto -5em;"><b>' . $Translation['maintenance mode admin notification'] . '</b></div>' : '');
		}

		if(!$echo) exit;

		exit('<div class="alert alert-danger" style="margin-top: 5em; font-size: 2em;"><i class="glyphicon glyphicon-exclamation-sign"></i> ' . $adminConfig['maintenance_mode_message'] . '</div>');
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
	 * Whether the signed-in administrator may change, ban or delete the account $memberID: the super
	 * admin's account belongs to the super admin alone.
	 */
	function may_change_member_account($memberID) {
		$super = strtolower((string) (config('adminConfig')['adminUsername'] ?? ''));
		if($super === '' || strtolower(trim((string) $memberID)) !== $super) return true;

		return Authentication::getSuperAdmin() !== false;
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
	 * Rules for the .htaccess files that the application keeps. 'deny' refuses every request for the
	 * folder's files; 'no scripts' refuses requests for files that a server would run as scripts, so
	 * that nothing put into the folder ever runs, while other files are served as they are. Apache 2.4
	 * applies `Require`; the older form is only a fallback for servers without mod_authz_core.
	 */
	function htaccess_rules($kind) {
		$deny = "<IfModule mod_authz_core.c>\n\tRequire all denied\n</IfModule>\n" .
			"<IfModule !mod_authz_core.c>\n\tOrder allow,deny\n\tDeny from all\n</IfModule>\n";
		if($kind === 'deny') return "# No file of this folder is served.\n" . $deny;

		$indented = preg_replace('/^/m', "\t", $deny);
		return "# Nothing in this folder runs as a script: such files are refused, other files are served as they are.\n" .
			"<FilesMatch \"(?i)\\.(php[0-9]?|pht|phtml|phar|phps|inc|cgi|fcgi|pl|py|rb|sh|asp|aspx|jsp|shtml)(\\.|$)\">\n" .
			$indented . "</FilesMatch>\n";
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
		];
		$own = trim($current) === '' || in_array(trim($current), $earlier, true);

		return @file_put_contents($file, $own ? $rules : rtrim($current) . "\n\n" . $rules) !== false;
	}
	########################################################################
	/*
	 * The words of a database tool setting (the backup or restore command): a program and its
	 * options, run without a shell. False when the setting is empty or holds anything that only a
	 * shell would understand (quotes, redirections, pipes, variables, command lists ...).
	 */
	function db_tool_words($setting) {
		if(!is_string($setting)) return false;
		$words = preg_split('/[ \t]+/', trim($setting), -1, PREG_SPLIT_NO_EMPTY);
		if(!count($words)) return false;
		foreach($words as $word)
			if(!preg_match('/^[A-Za-z0-9_.\/=:,+@%-]+$/D', $word)) return false;

		return $words;
	}
