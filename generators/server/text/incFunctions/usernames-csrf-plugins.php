<?php
	function is_allowed_username($username, $exception = false) {
		$username = trim(strtolower((string) $username));
		if(!preg_match('/^[a-z0-9][a-z0-9 _.@]{3,100}$/', $username) || preg_match('/(@@|  |\.\.|___)/', $username)) return false;

		if($exception !== false && $username === (string) $exception) return $username;

		// the name holds no quote or backslash here, so it can stand in the statement as it is
		if(sqlValue("select count(1) from membership_users where lcase(memberID)='{$username}'")) return false;

		return $username;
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
		$method = strtoupper(isset($_SERVER['REQUEST_METHOD']) ? (string) $_SERVER['REQUEST_METHOD'] : '');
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
