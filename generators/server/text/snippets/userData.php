<?php
	#########################################################
	function setUserData($key, $value = null) {
		/* store user data in membership_users.data as JSON */
		$mi = getMemberInfo();
		$username = (string) ($mi['username'] ?? '');
		$user = makeSafe($username);
		if(!$user) return false;

		// the reading, the change of one key and the writing are one step under a lock of the member's
		// data: two requests at once each changing a key of it both keep their change
		$lock = "CONCAT('member data ', MD5(CONCAT(DATABASE(), '/', LCASE('{$user}'))))";
		$eo = ['silentErrors' => true];
		$res = sql("SELECT GET_LOCK({$lock}, 10)", $eo);
		$row = $res ? db_fetch_row($res) : false;
		if(!$row || (string) $row[0] !== '1') return false;

		try {
			$dataJson = sqlValue("SELECT `data` FROM `membership_users` WHERE `memberID`='$user'");

			$data = [];
			if($dataJson) {
				$data = @json_decode($dataJson, true);
				if(!$data) $data = [];
			}

			$data[$key] = $value;

			$saved = update(
				'membership_users',
				['data' => @json_encode($data, JSON_PARTIAL_OUTPUT_ON_ERROR)],
				['memberID' => $username] // update() escapes the key itself
			);
		} finally {
			sql("SELECT RELEASE_LOCK({$lock})", $eo);
		}
		if($saved) storedUserData($user, $data);

		return $saved;
	}
	#########################################################
	function getUserData($key) {
		$mi = getMemberInfo();
		$user = makeSafe($mi['username'] ?? '');
		if(!$user) return null;

		$data = storedUserData($user);
		if(!isset($data[$key])) return null;

		return $data[$key];
	}
	#########################################################
	function storedUserData($user, $replace = null) {
		/* the member's stored data, read from the database once a request; setUserData() replaces it */
		static $read = [];
		if(is_array($replace)) return $read[$user] = $replace;

		if(!array_key_exists($user, $read)) {
			$dataJson = sqlValue("SELECT `data` FROM `membership_users` WHERE `memberID`='$user'");
			$data = ($dataJson ? @json_decode($dataJson, true) : []);
			$read[$user] = (is_array($data) ? $data : []);
		}

		return $read[$user];
	}
