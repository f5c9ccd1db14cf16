<?php

	/**
	 * Get the MIME type of a file
	 *
	 * @param string $filePath  path of the file
	 * @return string|bool  MIME type of the file, or false if the file does not exist
	 */
	function getMimeType($filePath) {
		if(!is_file($filePath)) return false;

		$mimeType = 'application/octet-stream';

		if(function_exists('finfo_open')) {
			$finfo = finfo_open(FILEINFO_MIME_TYPE);
			if($finfo) {
				$detected = finfo_file($finfo, $filePath);
				if($detected) $mimeType = $detected;
				finfo_close($finfo);
			}
		} elseif(function_exists('mime_content_type')) {
			$detected = mime_content_type($filePath);
			if($detected) $mimeType = $detected;
		}

		return $mimeType;
	}
