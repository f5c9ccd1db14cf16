<?php

	if(!function_exists('ctype_alnum')) {
		/**
		 * Check whether a text is alphanumeric
		 * defined here for PHP installations that lack it, as PHPMailer requires it
		 *
		 * @param string $str  text to check
		 * @return int  1 if the text is alphanumeric, 0 otherwise
		 */
		function ctype_alnum($str) {
			return preg_match('/^[a-zA-Z0-9]+$/', (string) $str);
		}
	}
