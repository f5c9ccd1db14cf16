<?php
	function entitiesToUTF8($input) {
		return preg_replace_callback('/(&#[0-9]+;)/', '_toUTF8', $input);
	}

	function _toUTF8($m) {
		if(function_exists('mb_convert_encoding')) {
			// the character of a decimal reference, in UTF-8
			$char = mb_chr(intval(substr($m[1], 2, -1)), 'UTF-8');
			return $char === false ? $m[1] : $char;
		}

		return $m[1];
	}
