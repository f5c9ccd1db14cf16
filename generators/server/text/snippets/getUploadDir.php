<?php
	#########################################################
	function getUploadDir($dir = '') {
		if($dir == '') $dir = config('adminConfig')['baseUploadPath'] ?? '';
		if($dir == '') $dir = 'images';

		return rtrim((string) $dir, '\\/') . DIRECTORY_SEPARATOR;
	}
