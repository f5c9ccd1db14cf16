<?php
	function jwt_key() {
		// tokens are signed with a dedicated random key kept in the configuration;
		// without one, no token is issued or accepted
		$adminConfig = config('adminConfig');
		$key = is_array($adminConfig) ? ($adminConfig['jwtSecret'] ?? '') : '';
		if(!is_string($key) || strlen($key) < 32) return false;

		return $key;
	}
	########################################################################
	function jwt_token($user = false) {
		if($user === false) {
			$u = Authentication::getUser();
			if(!$u) return false;

			$user = $u['memberId'];
		}

		$key = jwt_key();
		if(!$key) return false;

		// the token stands for this very record of the member under its present password, as a session
		// does: it carries a mark of the member's session key and password, which a new password, a new
		// name, or a deletion and a new member of the name change
		$mark = jwt_member_mark($user, $key);
		if($mark === '') return false;

		// tokens serve background requests started right away, so they expire soon
		$now = time();
		return JWT::encode(['user' => $user, 'key' => $mark, 'iat' => $now, 'exp' => $now + 120], $key);
	}
	########################################################################
	function jwt_member_mark($user, $key) {
		// the member's mark of his session key and password, under the signing key (neither leaves
		// the database); '' for an unknown member or where the database gives no key
		$mark = Authentication::accessMark($user);
		if($mark === '') return '';

		return hash_hmac('sha256', "access token\0" . $mark, $key);
	}
	########################################################################
	function jwt_header() {
		// the authorization header, from the first source that the server provides
		$headers = null;
		if(isset($_SERVER['Authorization'])) {
			$headers = trim($_SERVER['Authorization']);
		} elseif(isset($_SERVER['HTTP_AUTHORIZATION'])) { // Nginx or fast CGI
			$headers = trim($_SERVER['HTTP_AUTHORIZATION']);
		} elseif(isset($_SERVER['HTTP_X_AUTHORIZATION'])) { // last resort
			$headers = trim($_SERVER['HTTP_X_AUTHORIZATION']);
		} elseif(function_exists('apache_request_headers')) {
			$requestHeaders = apache_request_headers();
			// Server-side fix for bug in old Android versions (a nice side-effect of this fix means we don't care about capitalization for Authorization)
			$requestHeaders = array_combine(array_map('ucwords', array_keys($requestHeaders)), array_values($requestHeaders));
			if(isset($requestHeaders['Authorization'])) {
				$headers = trim($requestHeaders['Authorization']);
			} elseif(isset($requestHeaders['X-Authorization'])) {
				$headers = trim($requestHeaders['X-Authorization']);
			}
		}

		// get the access token from the header
		if(!empty($headers) && preg_match('/Bearer\s(\S+)/', $headers, $matches)) return $matches[1];

		return null;
	}
	########################################################################
	function jwt_check_login() {
		// do we have an Authorization Bearer header?
		$token = jwt_header();
		if(!$token) return false;

		$key = jwt_key();
		if(!$key) return false;

		$error = '';
		$payload = JWT::decode($token, $key, $error);
		if(!is_array($payload) || empty($payload['user'])) return false;

		// the token must carry an expiry that has not passed yet
		if(!isset($payload['exp']) || !is_numeric($payload['exp']) || intval($payload['exp']) < time()) return false;

		// the member must still exist, be approved and not banned
		if(!is_string($payload['user']) || !Authentication::maySignIn($payload['user'])) return false;

		// and be the very record the token was made for, under the same password
		$mark = jwt_member_mark($payload['user'], $key);
		if($mark === '' || !isset($payload['key']) || !is_string($payload['key']) || !hash_equals($mark, $payload['key'])) return false;

		// sign in the token's member for the rest of this request
		Authentication::signInAs($payload['user']);

		// for API calls that just trigger an action and then close connection,
		// we need to continue running
		@ignore_user_abort(true);
		@set_time_limit(120);

		return true;
	}
