<?php
	/**
	 * Clean up membership_userrecords table by removing records that no longer exist in user-space tables.
	 */
	function cleanUpMembershipUserRecords() {
		$tables = array_keys(getTableList(true));
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];

		foreach($tables as $table) {
			$pk = getPKFieldName($table);
			if(!$pk) continue;

			$safeTable = makeSafe($table);
			sql("DELETE FROM membership_userrecords WHERE tableName = '{$safeTable}' AND pkValue NOT IN (SELECT `{$pk}` FROM `{$table}`)", $eo);
		}
	}


