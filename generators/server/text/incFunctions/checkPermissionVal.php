<?php
	function checkPermissionVal($pvn) {
		// make sure the permission level posted in the given request variable is 1, 2 or 3; anything else gives 0
		$pvn = intval(Request::val($pvn));
		if($pvn != 1 && $pvn != 2 && $pvn != 3) return 0;

		return $pvn;
	}
