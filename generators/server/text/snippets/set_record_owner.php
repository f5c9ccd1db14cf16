<?php
	#########################################################
	/**
	 * Set or update the owner of the given record, and of the records that follow it (the records of
	 * tables that take their owner from it, which had its former owner)
	 *
	 * @param string $tn table name
	 * @param string $pk primary key value of the record
	 * @param string|bool $user user name to set as owner. If not provided (or false), update dateUpdated only
	 * @return bool success or failure
	 */
	function set_record_owner($tn, $pk, $user = false) {
		$fields = [
			'memberID' => strtolower((string) $user),
			'dateUpdated' => time(),
			'groupID' => get_group_id($user),
		];

		// if no user specified, we'll update dateUpdated only
		if($user === false) {
			unset($fields['memberID']);
			unset($fields['groupID']);
		}

		$where_array = ['tableName' => $tn, 'pkValue' => $pk];
		$where = prepare_sql_set($where_array, ' AND ');
		if(!$where) return false;

		$eo = [];
		$res = sql("SELECT * FROM `membership_userrecords` WHERE {$where}", $eo);
		if($row = db_fetch_assoc($res)) {
			// (names compared as texts: '10' and '1e1' are two members)
			if((string) $row['memberID'] === (string) $user) return true;

			if(!update('membership_userrecords', backtick_keys_once($fields), $where_array)) return false;
			// the records that take their owner from this one and had its former owner follow it
			// to the new one (the record's rules)
			if($user !== false) RecordRules::passOwnerToFollowers($tn, $pk, $row['memberID'], $fields['memberID'], $fields['groupID'], $fields['dateUpdated']);
			return true;
		}

		// no existing owner record, so insert one
		$fields = array_merge($fields, $where_array, ['dateAdded' => time()]);
		return insert('membership_userrecords', backtick_keys_once($fields)) ? true : false;
	}
