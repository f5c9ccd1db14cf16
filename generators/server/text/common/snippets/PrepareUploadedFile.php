<?php
	function PrepareUploadedFile($FieldName, $MaxSize, $FileTypes = 'jpg|jpeg|gif|png|webp', $NoRename = false, $dir = '') {
		global $Translation;

		if(!isset($_FILES[$FieldName])) return '';
		$f = $_FILES[$FieldName];
		if($f['error'] == 4 || !$f['name']) return '';

		$dir = getUploadDir($dir);

		/* the server's own upload limit */
		$serverMax = toBytes(ini_get('upload_max_filesize'));
		if($serverMax < $MaxSize) $MaxSize = $serverMax;

		if($f['size'] > $MaxSize || $f['error']) {
			$kb = intval($MaxSize / 1024);
			echo error_message(str_replace(['<MaxSize>', '{MaxSize}'], $kb, $Translation['file too large']));
			exit;
		}

		$extensions = implode('|', array_map(function($e) { return preg_quote($e, '/'); }, explode('|', $FileTypes)));
		if(!preg_match('/\.(' . $extensions . ')$/i', $f['name'], $ft)) {
			echo error_message(str_replace(['<FileTypes>', '{FileTypes}'], str_replace('|', ', ', $FileTypes), $Translation['invalid file type']));
			exit;
		}

		// the checks of every stored upload: a plain file name, no server-side code, content that
		// fits the extension
		$refusal = Request::uploadRefusal($f, $FileTypes);
		if($refusal !== '') {
			echo error_message(html_attr($refusal));
			exit;
		}

		// the name as sent, whole: PHP's own is cut at a second byte of a character that reads as a backslash
		$name = str_replace(' ', '_', Request::uploadName($f));
		if(!$NoRename) $name = substr(md5(microtime() . rand(0, 100000)), -17) . $ft[0];

		if(!file_exists($dir)) @mkdir($dir, 0777);

		/*
		 * A kept name never replaces a file that is already there, nor one that its thumbnails would
		 * be written over: the name is claimed first, and when it is taken "_1", "_2" ... go before
		 * the extension until a free name is found.
		 */
		$saveError = "Couldn't save the uploaded file. Try chmoding the upload folder '{$dir}' to 777.";
		$base = substr($name, 0, strlen($name) - strlen($ft[0]));
		for($i = 1; ; $i++) {
			if(!Request::uploadNameTaken($dir, $name)) {
				$fh = @fopen($dir . $name, 'x');
				if($fh) { fclose($fh); break; }
				if(!file_exists($dir . $name)) { echo error_message($saveError); exit; }
			}
			if($i > 1000) { echo error_message($saveError); exit; }
			$name = "{$base}_{$i}{$ft[0]}";
		}

		if(!@move_uploaded_file($f['tmp_name'], $dir . $name)) {
			@unlink($dir . $name);
			echo error_message($saveError);
			exit;
		}

		@chmod($dir . $name, 0666);
		return $name;
	}
