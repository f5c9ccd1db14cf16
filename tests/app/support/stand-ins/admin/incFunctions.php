<?php
	// Stand-in used only by the configuration round-trip test while the generated application has
	// no function library yet: the few functions that settings-manager.php calls while it loads.
	function loadLanguage() { return 'en'; }
	function array_trim($arr) { return is_array($arr) ? array_map('array_trim', $arr) : trim($arr); }
	function formatUri($uri) { return trim(str_replace('\\', '/', $uri), '/'); }
