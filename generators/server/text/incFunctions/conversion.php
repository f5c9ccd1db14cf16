<?php
	function app_datetime($mysql_datetime, $datetime = 'd') {
		$mysql_datetime = (string) $mysql_datetime;
		$pyear = $myear = substr($mysql_datetime, 0, 4);

		// if date is 0 (0000-00-00) return empty string
		if(!$mysql_datetime || substr($mysql_datetime, 0, 10) == '0000-00-00') return '';

		// strtotime handles dates between 1902 and 2037 only, so format other years through a stand-in year
		if($myear < 1902 || $myear > 2037) {
			$pyear = '2000';
			$mysql_datetime = str_replace($myear, $pyear, $mysql_datetime);
		}

		$ts = strtotime($mysql_datetime);
		if(!$ts) return '';

		$pdate = date(app_datetime_format('php', $datetime), $ts);
		return str_replace($pyear, $myear, $pdate);
	}
	#########################################################
	function to_utf8($str) {
		if(!defined('datalist_db_encoding') || datalist_db_encoding === 'UTF-8') return $str;
		return iconv(datalist_db_encoding, 'UTF-8', $str);
	}
	#########################################################
	function from_utf8($str) {
		if(!$str) return $str;
		if(!defined('datalist_db_encoding') || datalist_db_encoding === 'UTF-8') return $str;
		return iconv('UTF-8', datalist_db_encoding, $str);
	}
	#########################################################
	function array_trim($arr) {
		if(!is_array($arr)) return trim((string) $arr);
		return array_map('array_trim', $arr);
	}
	#########################################################
	function request_outside_admin_folder() {
		return (realpath(__DIR__) != realpath(dirname($_SERVER['SCRIPT_FILENAME'])));
	}
