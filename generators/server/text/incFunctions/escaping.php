<?php
	function html_attr($str) {
		// in the application's encoding: a stored byte that is not UTF-8 reaches the page as it is
		return Charset::html($str, false);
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
		return Charset::html($str);
	}
	#########################################################
	function html_as_text($html) {
		// the text that a piece of HTML shows (a message written as HTML, to be shown as text):
		// tags dropped, a paragraph or preformatted block on a line of its own, references decoded once
		$html = preg_replace('/<(p|pre|div|br)\b/i', "\n$0", (string) $html);
		return trim(Charset::decodeEntities(strip_tags($html)));
	}
