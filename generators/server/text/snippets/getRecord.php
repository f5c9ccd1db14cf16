<?php
	#########################################################
	// The record of $table whose key is $id (field => value, a TIMESTAMP as the wall time typed), or false.
	function getRecord($table, $id) {
		// get PK fieldname
		if(!$pk = getPKFieldName($table)) return false;

		$safeId = makeSafe($id);
		$eo = ['silentErrors' => true];
		$res = sql("SELECT * FROM `{$table}` WHERE `{$pk}`='{$safeId}'", $eo);
		return wall_timestamps($table, db_fetch_assoc($res));
	}
