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

	// entitiesToUTF8() for texts of the application's own encoding (option lists): each decimal
	// reference becomes its character in that encoding; one the encoding lacks stays as written
	function entitiesToCharset($input) {
		if(Charset::isUtf8()) return entitiesToUTF8($input);
		return preg_replace_callback('/&#([0-9]+);/', function($m) {
			$char = mb_chr(intval($m[1]), 'UTF-8');
			if($char === false) return $m[0];
			$converted = @iconv('UTF-8', Charset::converterName(), $char);
			return ($converted === false || $converted === '') ? $m[0] : $converted;
		}, $input);
	}
