<?php

	/**
	 * Retrieve owner username of the record with the given primary key value
	 *
	 * @param string $tn table name
	 * @param string $pkValue primary key value of the record
	 * @return string|null owner's username, or null if not found
	 */
	function getRecordOwner($tn, $pkValue) {
		$tn = makeSafe($tn);
		$pkValue = makeSafe($pkValue);
		$owner = sqlValue("SELECT `memberID` FROM `membership_userrecords` WHERE `tableName`='{$tn}' AND `pkValue`='$pkValue'");

		if(!strlen((string) $owner)) return null;
		return $owner;
	}
