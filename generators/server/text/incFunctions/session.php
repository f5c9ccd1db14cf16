<?php
	function sqlValue($statement, &$error = NULL) {
		// executes a statement that retrieves a single data value and returns the value retrieved
		$eo = ['silentErrors' => true];
		if(!$res = sql($statement, $eo)) {
			$error = isset($eo['error']) ? $eo['error'] : '';
			return false;
		}

		// a statement without rows has nothing to return
		if($res === true) return false;
		if(!$row = db_fetch_row($res)) return false;

		return $row[0];
	}
	########################################################################
	function getLoggedAdmin() {
		// returns the signed-in administrator, or false when there is none
		return Authentication::getAdmin();
	}
	########################################################################
	function initSession() {
		Authentication::initSession();
	}
