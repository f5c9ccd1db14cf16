<?php
	function is_allowed_username($username, $exception = false) {
		return username_refusal($username, $exception) === '' ? trim(strtolower((string) $username)) : false;
	}
	########################################################################
	/*
	 * Why a new member name is refused: '' when it may be taken, 'username rules' when it is not a
	 * name that a member may have (the text of that key says what one holds: 4 to 100 characters,
	 * as the memberID column holds), 'username taken' when a member has it ($exception, a member's
	 * own name, excepted). The names of the guest and of the super admin that the settings name are
	 * theirs also while no row holds them (the membership upkeep makes those rows again): one taken
	 * by somebody else would give every visitor that member's rights, or make him the super admin.
	 */
	function username_refusal($username, $exception = false) {
		$username = trim(strtolower((string) $username));
		$patterns = username_patterns();
		if(!preg_match("/{$patterns['name']}/", $username) || preg_match("/{$patterns['runs']}/", $username)) return 'username rules';

		if($exception !== false && $username === (string) $exception) return '';

		$adminConfig = config('adminConfig');
		foreach(['anonymousMember', 'adminUsername'] as $reserved)
			if($username === strtolower(trim((string) ($adminConfig[$reserved] ?? '')))) return 'username taken';

		// the name holds no quote or backslash here, so it can stand in the statement as it is
		if(sqlValue("select count(1) from membership_users where lcase(memberID)='{$username}'")) return 'username taken';

		return '';
	}
	########################################################################
	/*
	 * What is a member's by his name goes with him when the name changes from $oldName to $newName
	 * (both escaped for SQL, lower-cased as memberID columns hold them): the ownership of his records,
	 * his special permissions and his saved filters. Saved filters that a former member of the new
	 * name left behind are not his, and go.
	 */
	function move_member_belongings($oldName, $newName) {
		if($oldName === '' || $newName === '' || $oldName === $newName) return;

		$eo = [];
		// (the ownership rows by their index of member: the collation compares names in either case)
		sql("UPDATE `membership_userrecords` SET `memberID`='{$newName}' WHERE `memberID`='{$oldName}'", $eo);
		sql("UPDATE `membership_userpermissions` SET `memberID`='{$newName}' WHERE LCASE(`memberID`)='{$oldName}'", $eo);
		// (the table of saved filters exists once somebody used them)
		$silent = ['silentErrors' => true];
		sql("DELETE FROM `dravona_saved_filters` WHERE LCASE(`username`)='{$newName}'", $silent);
		sql("UPDATE `dravona_saved_filters` SET `username`='{$newName}' WHERE LCASE(`username`)='{$oldName}'", $silent);
	}
	########################################################################
	/*
	 * The rules of a member name, as regular expressions that PHP and the pages' script read
	 * alike: 'name' is what a name (trimmed, in lower case) must match, 'runs' what it must not hold.
	 */
	function username_patterns() {
		return ['name' => '^[a-z0-9][a-z0-9 _.@]{3,99}$', 'runs' => '(@@|  |\\.\\.|___)'];
	}
	########################################################################
	/**
	 * Issues or validates the session's token against cross-site request forgery.
	 *
	 * @param bool $validate  false to issue the token, true to validate the token posted with the request
	 * @param bool $token_only  when issuing, return the bare token instead of a hidden input that holds it
	 * @return string|bool  the hidden input or the token when issuing; true or false when validating
	 */
	function csrf_token($validate = false, $token_only = false) {
		$token_age = 86400 * 2;

		$token = (isset($_SESSION['csrf_token']) ? $_SESSION['csrf_token'] : false);
		$token_expiry = (isset($_SESSION['csrf_token_expiry']) ? $_SESSION['csrf_token_expiry'] : false);

		if(!$validate) {
			// create a new token if none yet or if the current one has lapsed
			if($token_expiry < time() || !$token) {
				$token = bin2hex(random_bytes(16));
				$_SESSION['csrf_token'] = $token;
				$_SESSION['csrf_token_expiry'] = time() + $token_age;
			}

			if($token_only) return $token;
			return '<input type="hidden" id="csrf_token" name="csrf_token" value="' . $token . '">';
		}

		// validate the token sent in the body of a POST; one in the address counts for nothing, so that
		// no link changes anything and no token travels into logs or histories. This never creates,
		// renews or removes a token.
		$method = request_method();
		if($method !== 'POST' && $method !== 'DELETE') return false;
		$user_token = (isset($_POST['csrf_token']) ? $_POST['csrf_token'] : false);
		// PHP reads the body of a POST only: a DELETE carries its fields form-encoded in its body
		if($method === 'DELETE' && $user_token === false && preg_match('#^application/x-www-form-urlencoded\b#i', (string) ($_SERVER['CONTENT_TYPE'] ?? ''))) {
			$body = [];
			parse_str((string) file_get_contents('php://input', false, null, 0, 65536), $body);
			$user_token = (isset($body['csrf_token']) ? $body['csrf_token'] : false);
		}
		if($token_expiry < time() || !$token || !$user_token || !is_string($user_token)) return false;

		return hash_equals((string) $token, $user_token);
	}
	########################################################################
	/* The method of the request in capitals ('POST', 'GET'...), or '' when there is none (a script run from the command line). */
	function request_method() {
		return strtoupper(isset($_SERVER['REQUEST_METHOD']) ? (string) $_SERVER['REQUEST_METHOD'] : '');
	}
	########################################################################
	/* True for a POST request, whatever else it carries. */
	function is_post_request() {
		return request_method() === 'POST';
	}
	########################################################################
	/*
	 * The script that defines Dravona.postForm(action, fields), in the head of both page frames (header.php
	 * and admin/incHeader.php): it posts a small form made on the spot, one hidden field per member of
	 * fields, to the address action. Whatever changes data
	 * from a click (signing out, a confirmed delete, a download asked for with the token) goes through
	 * it, with the session's token among its fields, so that no address carries the token or changes
	 * anything. The form goes at the end of the page: the page's own scripts take its first form.
	 */
	function post_form_script() {
		ob_start();
		?>
		<script>
			Dravona.postForm = function(action, fields) {
				var form = document.createElement('form');
				form.method = 'post';
				form.action = action;
				form.className = 'hidden';
				for(var name in fields) {
					var input = document.createElement('input');
					input.type = 'hidden';
					input.name = name;
					input.value = fields[name];
					form.appendChild(input);
				}
				document.body.appendChild(form);
				form.submit();
			};
		</script>
		<?php
		return ob_get_clean();
	}
	########################################################################
	/* The script of the user bar and of the admin header that turns a click on a sign-out link (a.sign-out-link) into a form posted with the session's token. */
	function sign_out_script() {
		$flags = JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT;
		$action = json_encode((defined('PREPEND_PATH') ? PREPEND_PATH : '') . 'index.php', $flags);
		$fields = json_encode(['signOut' => '1', 'csrf_token' => csrf_token(false, true)], $flags);

		ob_start();
		?>
		<script>
			/* a sign-out link posts a form made on the click, with the session's token: an address alone signs nobody out */
			document.addEventListener('click', function(e) {
				var link = (e.target && e.target.closest) ? e.target.closest('a.sign-out-link') : null;
				if(!link || e.defaultPrevented) return;
				e.preventDefault();
				Dravona.postForm(<?php echo $action; ?>, <?php echo $fields; ?>);
			});
		</script>
		<?php
		return ob_get_clean();
	}
	########################################################################
	function get_plugins() {
		$plugins = [];
		$plugins_path = __DIR__ . '/../plugins/';

		if(!is_dir($plugins_path)) return $plugins;

		$pd = @opendir($plugins_path);
		if(!$pd) return $plugins;

		while(($plugin = readdir($pd)) !== false) {
			if(in_array($plugin, ['projects', 'plugins-resources', '.', '..'], true)) continue;
			if(!is_dir("{$plugins_path}{$plugin}")) continue;

			$info_file = "{$plugins_path}{$plugin}/plugin-info.json";
			if(!is_file($info_file)) continue;

			$info = json_decode((string) @file_get_contents($info_file), true);
			if(!is_array($info)) $info = [];
			$info['admin_path'] = "../plugins/{$plugin}";
			$plugins[] = $info;
		}

		closedir($pd);

		return $plugins;
	}
