<?php
	include_once(__DIR__ . '/lib.php');

	handle_maintenance();

	// image paths
	$p = [
{{PATHS}}
	];

	if(!count($p)) exit;

	// receive user input
	$t = Request::val('t'); // table name
	$f = Request::val('f'); // field name
	$v = Request::val('v'); // thumbnail view type: 'tv' or 'dv'
	$i = Request::val('i'); // original image file name

	// validate input
	if(!is_string($t) || !is_string($f) || !is_string($v) || !is_string($i)) getImage();
	if(!in_array($t, array_keys($p)))  getImage();
	if(!in_array($f, array_keys($p[$t])))  getImage();
	// a picture's name as uploads are stored: a plain file name (its letters of any script that the
	// application's encoding holds), never a path
	if(!UploadedFile::plainName($i) || !preg_match('/\.(jpg|jpeg|gif|png|webp)$/i', $i, $m)) getImage();
	if($v != 'tv' && $v != 'dv')   getImage();
	if($i == 'blank.gif') getImage();

	$img = $p[$t][$f] . $i;
	$thumb = str_replace(".{$m[1]}ffffgggg", "_$v.{$m[1]}", $img . 'ffffgggg');

	// if thumbnail exists and the user is not admin, output it without rebuilding the thumbnail
	if(!getLoggedAdmin() && getImage($thumb))  exit;

	// otherwise, try to create the thumbnail and output it: only of a picture that a record holds in
	// this field, so never of a thumbnail (whose thumbnail could be asked for in turn, without end)
	if(!isStoredPicture($t, $f, $i))  getImage();
	// a file of the thumbnail's name that a record holds as its own is never written over
	if(UploadedFile::namedByRecord(basename($thumb)))  getImage();
	if(!Thumbnail::create($img, getThumbnailSpecs($t, $f, $v)))  getImage();
	if(!getImage($thumb))  getImage();

	function isStoredPicture($table, $field, $name) {
		$table = str_replace('`', '``', $table);
		$field = str_replace('`', '``', $field);
		return sqlValue("SELECT `{$field}` FROM `{$table}` WHERE `{$field}`='" . makeSafe($name, false) . "'") !== false;
	}

	function getImage($img = '') {
		$exit = false;
		if(!$img) { // default image to return
			$img = './photo.gif';
			$exit = true;
		}

		/* force caching */
		$last_modified = @filemtime($img);
		if($last_modified) {
			$last_modified_gmt = gmdate('D, d M Y H:i:s', $last_modified) . ' GMT';
			$expires_gmt = gmdate('D, d M Y H:i:s', $last_modified + 864000) . ' GMT';
			// header names are case-insensitive: the server variable holds the header however it was spelled
			$since = $_SERVER['HTTP_IF_MODIFIED_SINCE'] ?? '';
			if($since !== '' && (strtotime($since) == $last_modified)) {
				@header("Last-Modified: {$last_modified_gmt}", true, 304);
				@header("Cache-Control: private, max-age=864000", true);
				@header("Expires: {$expires_gmt}");
				exit;
			}
		}

		$thumbInfo = @getimagesize($img);
		$fp = @fopen($img, 'rb');
		if($thumbInfo && $fp) {
			$file_size = filesize($img);
			@header("Last-Modified: {$last_modified_gmt}", true, 200);
			@header("Cache-Control: private, max-age=864000", true);
			@header("Content-type: {$thumbInfo['mime']}");
			@header("Content-Length: {$file_size}");
			@header("Expires: {$expires_gmt}");
			if(ob_get_level()) ob_end_clean();
			@fpassthru($fp);
			if(!$exit) return true; else exit;
		}

		if(!$exit) return false; else exit;
	}
