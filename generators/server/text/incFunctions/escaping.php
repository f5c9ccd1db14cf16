<?php
	function html_attr($str) {
		return htmlspecialchars(isset($str) ? $str : '', ENT_QUOTES, datalist_db_encoding, false);
	}
	#########################################################
	function html_attr_tags_ok($str) {
		// use this instead of html_attr() if you don't want html tags to be escaped
		return str_replace(['&lt;', '&gt;'], ['<', '>'], html_attr($str));
	}
	#########################################################
	function html_value($str) {
		// a stored value as HTML text or attribute value that the browser reads back exactly as
		// stored: every &, <, > and quote is escaped, even where it already looks like an entity
		return htmlspecialchars(isset($str) ? (string) $str : '', ENT_QUOTES | ENT_SUBSTITUTE, datalist_db_encoding);
	}
