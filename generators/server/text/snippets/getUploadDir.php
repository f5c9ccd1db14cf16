<?php
	#########################################################
	function getUploadDir($dir = '') {
		if($dir == '') $dir = config('adminConfig')['baseUploadPath'] ?? '';
		if($dir == '') $dir = 'images';

		$dir = rtrim((string) $dir, '\\/') . DIRECTORY_SEPARATOR;

		// nothing stored in an upload folder may ever run as a script. A relative folder is one of
		// the application folder, wherever the running script lies (an admin page runs in admin/,
		// whose images/ is no upload folder).
		static $kept = [];
		$onDisk = preg_match('#^([\\\\/]|[A-Za-z]:)#', $dir) ? $dir : (defined('APP_DIR') ? APP_DIR . DIRECTORY_SEPARATOR . $dir : '');
		if($onDisk !== '' && !isset($kept[$onDisk]) && is_dir($onDisk)) $kept[$onDisk] = keep_htaccess($onDisk, htaccess_rules('no scripts'));

		return $dir;
	}
