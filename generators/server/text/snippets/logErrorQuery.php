<?php
	function logErrorQuery($statement, $error) {
		if(!createQueryLogTable()) return;
		writeQueryLog($statement, "`error`='" . makeSafe($error) . "'");
	}

