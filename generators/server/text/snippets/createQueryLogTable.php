<?php
	function createQueryLogTable() {
		static $created = false;
		if($created) return true;

		createTableIfNotExists('dravona_query_log');

		$created = true;
		return true;
	}

