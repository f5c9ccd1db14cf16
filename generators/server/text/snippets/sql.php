<?php
	function sql($statement, &$o) {

		/*
			Supported options that can be passed in $o options array (as array keys):
			'silentErrors': If true, errors will be returned in $o['error'] rather than displaying them on screen and exiting.
			'noSlowQueryLog': don't log slow query if true
			'noErrorQueryLog': don't log error query if true
			'unbuffered': the rows of the result stay with the server until fetched (see db_query())
			'readMatchedRows': of an UPDATE, the rows its condition found (changed or not) are put in
				$o['matchedRows'] (see db_matched_rows()), read before anything else runs on the link
		*/

		global $Translation;

		$db_link = openDBConnection($o);

		/*
		 openDBConnection() ends the script on failure unless 'silentErrors' is set,
		 in which case sql() returns false at once: $o['error'] is already set
		*/
		if(!$db_link) return false;

		$t0 = microtime(true);

		if(!$result = @db_query($statement, $db_link, !empty($o['unbuffered']))) {
			if(!stristr($statement, 'show columns')) {
				// retrieve error text
				$o['error'] = db_error($db_link);

				if(empty($o['noErrorQueryLog']))
					logErrorQuery($statement, $o['error']);

				if(getLoggedAdmin()) {
					$o['error'] = htmlspecialchars((string) $o['error']) .
						'<pre class="ltr">' . $Translation['query:'] . "\n" . htmlspecialchars($statement) . '</pre>' .
						'<p><i class="text-right">' . $Translation['admin-only info'] . '</i></p>' .
						'<p><a href="' . htmlspecialchars(application_url('admin/pageRebuildFields.php')) . '">' . $Translation['try rebuild fields'] . '</a></p>';
				}

				if(!empty($o['silentErrors'])) return false;

				dieErrorPage($o['error']);
			}
		}

		$t1 = microtime(true);
		if(!empty($o['readMatchedRows'])) $o['matchedRows'] = db_matched_rows($db_link);

		// log queries taking more than 1 second as slow
		if($t1 - $t0 > 1.0 && empty($o['noSlowQueryLog']))
			logSlowQuery($statement, $t1 - $t0);

		return $result;
	}
