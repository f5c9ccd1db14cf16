<?php
	function safe_html($str, $preserveNewLines = false) {
		$str = (isset($str) ? (string) $str : '');

		// text without HTML tags: make its line breaks visible (unless asked not to)
		if($str === strip_tags($str)) return ($preserveNewLines ? $str : nl2br($str));

		$str = bgStyleToClass($str);
		$hc = new CI_Input(datalist_db_encoding);
		$str = $hc->xss_clean($str);

		// sandbox iframes if they aren't already
		$str = preg_replace('/(<|&lt;)iframe(\s+sandbox)*(.*?)(>|&gt;)/i', '$1iframe sandbox$3$4', $str);

		return $str;
	}
	#########################################################
	function cleaned_html($str) {
		// a stored rich text, cleaned by safe_html(), as the markup a page template puts out as it stands
		return SafeHtml::from(safe_html($str));
	}
	#########################################################
	function getLoggedGroupID() {
		return Authentication::getLoggedGroupId();
	}
	#########################################################
	function getLoggedMemberID() {
		$u = Authentication::getUser();
		return ($u ? $u['username'] : false);
	}
	#########################################################
	function setAnonymousAccess() {
		return Authentication::setAnonymousAccess();
	}
	#########################################################
	function getMemberInfo($memberID = null) {
		if($memberID === null) {
			$u = Authentication::getUser();
			if(!$u) return [];

			$memberID = $u['username'];
		}

		return Authentication::getMemberInfo($memberID);
	}
	#########################################################
	function get_group_id($user = null) {
		$mi = getMemberInfo($user);
		return (isset($mi['groupID']) ? $mi['groupID'] : null);
	}
	#########################################################
	/**
	 * Prepares data for a SET or WHERE clause, to be used in an INSERT/UPDATE query
	 *
	 * @param [in] $set_array Assoc array of field names => values
	 * @param [in] $glue optional glue. Set to ' AND ' or ' OR ' if preparing a WHERE clause, or to ',' (default) for a SET clause
	 * @return string containing the prepared SQL clause, or an empty string if $set_array is empty
	 */
	function prepare_sql_set($set_array, $glue = ', ') {
		$is_set = (trim($glue) == ',');
		$fnvs = [];
		foreach($set_array as $fn => $fv) {
			if($fv === null && $is_set) { $fnvs[] = "{$fn}=NULL"; continue; }
			if($fv === null) { $fnvs[] = "{$fn} IS NULL"; continue; }

			if(is_array($fv) && !$is_set) {
				$fnvs[] = "{$fn} IN ('" . implode("','", array_map('makeSafe', $fv)) . "')";
				continue;
			}

			// a list in a SET clause is stored as its values joined by a comma and a blank
			if(is_array($fv)) $fv = implode(', ', $fv);

			$fnvs[] = "{$fn}='" . makeSafe($fv) . "'";
		}

		return implode($glue, $fnvs);
	}
	#########################################################
	/**
	 * Inserts a record to the database
	 *
	 * @param [in] $tn table name where the record would be inserted
	 * @param [in] $set_array Assoc array of field names => values to be inserted
	 * @param [out] $error optional string containing error message if insert fails
	 * @return boolean indicating success/failure
	 */
	function insert($tn, $set_array, &$error = '') {
		$set = prepare_sql_set($set_array);
		if(!$set) return false;

		$eo = ['silentErrors' => true];
		$res = sql("INSERT INTO `{$tn}` SET {$set}", $eo);
		if($res) return true;

		$error = (isset($eo['error']) ? $eo['error'] : '');
		return false;
	}
	#########################################################
	/**
	 * Updates a record in the database
	 *
	 * @param [in] $tn table name where the record would be updated
	 * @param [in] $set_array Assoc array of field names => values to be updated
	 * @param [in] $where_array Assoc array of field names => values used to build the WHERE clause
	 * @param [out] $error optional string containing error message if update fails
	 * @return boolean indicating success/failure
	 */
	function update($tn, $set_array, $where_array, &$error = '') {
		$set = prepare_sql_set($set_array);
		if(!$set) return false;

		$where = prepare_sql_set($where_array, ' AND ');
		if(!$where) $where = '1=1';

		$eo = ['silentErrors' => true];
		$res = sql("UPDATE `{$tn}` SET {$set} WHERE {$where}", $eo);
		if($res) return true;

		$error = (isset($eo['error']) ? $eo['error'] : '');
		return false;
	}
