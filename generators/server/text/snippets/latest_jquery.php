<?php
	#########################################################
	function latest_jquery() {
		$jquery_dir = __DIR__ . '/resources/jquery/js';

		$files = @scandir($jquery_dir, SCANDIR_SORT_DESCENDING);
		if(!$files) return '';

		foreach($files as $entry)
			if(preg_match('/^jquery[-0-9\.]*\.min\.js$/i', $entry))
				return $entry;

		return '';
	}
