<?php
	function makeSafe($string, $is_gpc = true) {
		static $cached = []; /* str => escaped_str */

		// $is_gpc is kept for callers that pass it; it has no effect
		// a request parameter of the wrong shape (an array) is read as empty
		if($string === null || is_array($string) || (is_object($string) && !method_exists($string, '__toString'))) return '';
		if(!strlen((string) $string)) return '';

		// escaping needs a database link: open one when there is none yet
		if(!db_link()) { $eo = []; sql("SELECT 1+1", $eo); }

		// numbers are not cached so that a string such as '3.5' is never taken for '3' as an array index
		if(is_numeric($string)) return db_escape($string);

		// every call escapes its input once: the cache is looked up by the raw string only, so a
		// raw string that happens to equal an earlier escaped result is escaped like any other
		$string = (string) $string;
		if(!isset($cached[$string])) $cached[$string] = db_escape($string);

		return $cached[$string];
	}

	/*
	 Text for a LIKE pattern whose escape character is "!", escaped for an SQL string as makeSafe()
	 escapes it; the statement says so: "... LIKE '%{$text}%' ESCAPE '!'". A backslash is no LIKE
	 escape under every sql_mode (NO_BACKSLASH_ESCAPES makes it a plain character), "!" is. By
	 default %, _ and ! stand for themselves; with $wildcards true, % and _ keep their meaning as
	 wildcards and only ! is escaped. The text is read as characters of the application's character
	 set: the second byte of a character (0x5F of a Shift_JIS or GBK character) is no _ to escape.
	*/
	function makeSafeLike($text, $wildcards = false) {
		if($text === null || is_array($text) || (is_object($text) && !method_exists($text, '__toString'))) return '';

		return makeSafe(Charset::likeText((string) $text, (bool) $wildcards));
	}
