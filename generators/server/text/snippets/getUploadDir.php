<?php
	#########################################################
	function getUploadDir($dir = '') {
		if($dir == '') $dir = config('adminConfig')['baseUploadPath'] ?? '';
		if($dir == '') $dir = 'images';

		$dir = rtrim((string) $dir, '\\/') . DIRECTORY_SEPARATOR;

		// nothing stored in an upload folder may ever run as a script
		static $kept = [];
		if(!isset($kept[$dir]) && is_dir($dir)) $kept[$dir] = keep_htaccess($dir, htaccess_rules('no scripts'));

		return $dir;
	}
