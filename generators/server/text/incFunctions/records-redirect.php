<?php
	function logOutUser() {
		RememberMe::logout();
	}
	########################################################################
	function getPKFieldName($tn) {
		// get pk field name of given table
		static $pk = [];
		if(array_key_exists($tn, $pk)) return $pk[$tn];

		$stn = makeSafe($tn, false);
		$eo = ['silentErrors' => true];
		if(!$res = sql("SHOW FIELDS FROM `$stn`", $eo)) return $pk[$tn] = false;

		while($row = db_fetch_assoc($res)) {
			if($row['Key'] == 'PRI') return $pk[$tn] = $row['Field'];
		}

		return $pk[$tn] = false;
	}
	########################################################################
	function getCSVData($tn, $pkValue, $stripTags = true) {
		// the records of a table that the application doesn't have are served to nobody
		if(!is_application_table($tn)) return '';

		// get pk field name for given table
		if(!$pkField = getPKFieldName($tn)) return '';

		// get a concat string to produce a csv list of field values for given table record
		$eo = [];
		if(!$res = sql("SHOW FIELDS FROM `$tn`", $eo)) return '';

		$csvFieldList = '';
		while($row = db_fetch_assoc($res))
			$csvFieldList .= "`{$row['Field']}`,";
		$csvFieldList = substr($csvFieldList, 0, -1);

		$csvData = sqlValue("SELECT CONCAT_WS(', ', $csvFieldList) FROM `$tn` WHERE `$pkField`='" . makeSafe($pkValue, false) . "'");

		return ($stripTags ? strip_tags((string) $csvData) : $csvData);
	}
	########################################################################
	function errorMsg($msg) {
		echo "<div class=\"alert alert-danger\">{$msg}</div>";
	}
	########################################################################
	/**
	 * Sends the browser to another page and ends the request.
	 *
	 * @param string $url  the page to go to, relative to the application's root folder unless $absolute is true
	 * @param bool $absolute  true when $url is already a full address
	 * @return void  never returns: the request ends here
	 */
	function redirect($url, $absolute = false) {
		$fullURL = ($absolute ? $url : application_url($url));

		// keep the browser window's identity across the redirect
		$fullURL .= (strpos($fullURL, '?') === false ? '?' : '&') . WindowMessages::windowIdQuery();

		if(!headers_sent()) header("Location: {$fullURL}");

		// for output already under way, redirect from the page itself
		$htmlURL = html_attr($fullURL);
		echo "<META HTTP-EQUIV=\"Refresh\" CONTENT=\"0;url={$htmlURL}\">";
		echo "<br><br><a href=\"{$htmlURL}\">Click here</a> if you aren't automatically redirected.";
		exit;
	}
