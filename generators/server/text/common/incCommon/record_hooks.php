<?php
	/**
	 * Runs the before-insert or before-update hook of a table (hooks/<table>.php), as every writer of
	 * its records does (the record page, the CSV import in both modes), on $data, the record's values
	 * to store (field => value, as stored). The hook sees and sets TIMESTAMPs as wall times of the
	 * application's zone, as typed. $when is 'insert' or 'update'; $args is handed to the hook as it
	 * is (an update's holds 'old_data').
	 *
	 * @return bool true when the record may be stored, $data then as the hook left it; false when the
	 *              hook refused it, $errorMessage then the hook's $args['error_message'] (left as it
	 *              was when the hook gave none)
	 */
	function record_before_hook($tableName, $when, &$data, &$errorMessage, $args = []) {
		@include_once(__DIR__ . "/hooks/{$tableName}.php");
		$hook = "{$tableName}_before_{$when}";
		if(!function_exists($hook)) return true;

		$stored = $data;
		$data = wall_timestamps($tableName, $data);
		$saving = $hook($data, getMemberInfo(), $args);
		$data = utc_timestamps($tableName, $data, $stored);
		if($saving) return true;

		if(isset($args['error_message'])) $errorMessage = $args['error_message'];
		return false;
	}

	/**
	 * Runs the after-insert or after-update hook of a table on its record $id as stored (each value
	 * as the before hook saw it: not escaped for SQL), with 'selectedID' the record's key.
	 *
	 * @return bool the hook's answer (false: the owner's row of the record is left as it is); true
	 *              without a hook
	 */
	function record_after_hook($tableName, $when, $id, $args = []) {
		@include_once(__DIR__ . "/hooks/{$tableName}.php");
		$hook = "{$tableName}_after_{$when}";
		if(!function_exists($hook)) return true;

		$data = getRecord($tableName, $id);
		if(!is_array($data)) $data = [];
		$data['selectedID'] = $id;
		return (bool) $hook($data, getMemberInfo(), $args);
	}
