<?php
	function createQueryLogTable() {
		// whether the query log's table is there, made when it is missing: false when it cannot be
		// made (a database user without the right to create tables), so that the log page says so and
		// no entry is written into a table that is not there; the answer holds for the whole request
		static $there = null;
		if($there !== null) return $there;

		$eo = ['silentErrors' => true, 'noSlowQueryLog' => true, 'noErrorQueryLog' => true];
		$exists = function() use ($eo) {
			$res = sql("SELECT 1 FROM information_schema.`TABLES` WHERE `TABLE_SCHEMA`=DATABASE() AND `TABLE_NAME`='dravona_query_log'", $eo);
			return ($res && db_fetch_row($res)) ? true : false;
		};

		// making a table ends the transaction that is open (a save's locked write, which a slow
		// statement of it would lose): inside one, the log is written only where its table is there
		$res = sql('SELECT @@in_transaction', $eo);
		$row = $res ? db_fetch_row($res) : false;
		if($row && intval($row[0])) {
			if(!$exists()) return false;
			$there = true;
			return true;
		}

		createTableIfNotExists('dravona_query_log');

		$there = $exists();
		return $there;
	}
