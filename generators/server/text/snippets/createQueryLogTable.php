<?php
	function createQueryLogTable() {
		static $created = false;
		if($created) return true;

		// making a table ends the transaction that is open (a save's locked write, which a slow
		// statement of it would lose): inside one, the log is written only where its table is there
		$eo = ['silentErrors' => true, 'noSlowQueryLog' => true, 'noErrorQueryLog' => true];
		$res = sql('SELECT @@in_transaction', $eo);
		$row = $res ? db_fetch_row($res) : false;
		if($row && intval($row[0])) {
			$res = sql("SHOW TABLES LIKE 'dravona_query_log'", $eo);
			if(!$res || !db_fetch_row($res)) return false;
			$created = true;
			return true;
		}

		createTableIfNotExists('dravona_query_log');

		$created = true;
		return true;
	}

