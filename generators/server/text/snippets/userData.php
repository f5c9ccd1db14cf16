<?php
	#########################################################
	function setUserData($key, $value = null) {
		/* store user data in membership_users.data as JSON */
		$mi = getMemberInfo();
		$username = (string) ($mi['username'] ?? '');
		$user = makeSafe($username);
		if(!$user) return false;

		$dataJson = sqlValue("SELECT `data` FROM `membership_users` WHERE `memberID`='$user'");

		$data = [];
		if($dataJson) {
			$data = @json_decode($dataJson, true);
			if(!$data) $data = [];
		}

		$data[$key] = $value;

		return update(
			'membership_users',
			['data' => @json_encode($data, JSON_PARTIAL_OUTPUT_ON_ERROR)],
			['memberID' => $username] // update() escapes the key itself
		);
	}
	#########################################################
	function getUserData($key) {
		$mi = getMemberInfo();
		$user = makeSafe($mi['username'] ?? '');
		if(!$user) return null;

		$dataJson = sqlValue("SELECT `data` FROM `membership_users` WHERE `memberID`='$user'");
		if(!$dataJson) return null;

		$data = @json_decode($dataJson, true);
		if(!$data) return null;

		if(!isset($data[$key])) return null;

		return $data[$key];
	}
