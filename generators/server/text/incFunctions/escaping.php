<?php
	function html_attr($str) {
		return htmlspecialchars(isset($str) ? $str : '', ENT_QUOTES, datalist_db_encoding, false);
	}
	#########################################################
	function html_attr_tags_ok($str) {
		// use this instead of html_attr() if you don't want html tags to be escaped
		return str_replace(['&lt;', '&gt;'], ['<', '>'], html_attr($str));
	}
