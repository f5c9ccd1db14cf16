<?php
	/*
	 The condition that joins a record's ownership row (`membership_userrecords`) to the record of
	 $table whose key is the SQL expression $key. An ownership row names its record by the key as the
	 database holds it, as text: the key is compared as text, so that the index of the ownership rows
	 serves from the record's side (a number compared with text would be compared as a number, which
	 no index of text can serve), and the same as a value of its own column, so that the record's key
	 serves from the ownership row's side.
	*/
	function owner_row_matches($key, $table) {
		return "{$key}=`membership_userrecords`.`pkValue` AND `membership_userrecords`.`pkValue`=CONCAT({$key}) AND `membership_userrecords`.`tableName`='" . makeSafe($table) . "'";
	}
