<?php
	#########################################################
	/**
	 * The fields of $table whose values are TIMESTAMPs read through the application's connection,
	 * which is in UTC: field => true for a TIMESTAMP column of the table; for a lookup that shows
	 * its parent's TIMESTAMP as (part of) its caption, field => [first part is one, second part is
	 * one (null for a caption of one part), separator of the parts].
	 */
	function timestamp_readings($table) {
		$readings = [
{{READINGS}}
		];

		return $readings[$table] ?? [];
	}
	#########################################################
	/**
	 * $row (field => value) of $table, read through the application's connection, with every
	 * TIMESTAMP as the wall time of the application's time zone that a person typed: the table's
	 * own TIMESTAMP columns and, when $joined (a row of captions, as get_joined_record() and the
	 * table view read them), the parent TIMESTAMPs that lookups show as their captions. Other
	 * values and keys that are no field of the table stay as they are.
	 */
	function wall_timestamps($table, $row, $joined = false) {
		if(!is_array($row)) return $row;
		foreach(timestamp_readings($table) as $field => $reading) {
			if(!isset($row[$field])) continue;
			if($reading === true)
				$row[$field] = Request::wallTimestamp($row[$field]);
			elseif($joined)
				$row[$field] = wall_timestamp_caption($reading, $row[$field]);
		}
		return $row;
	}
	#########################################################
	/**
	 * The caption $caption of a lookup whose caption parts are TIMESTAMPs as told by $reading (see
	 * timestamp_readings()), with those parts as wall times of the application's time zone. Of a
	 * caption of two parts, a part that is empty is left out with the separator, as the database
	 * joins them; a TIMESTAMP part is always 19 characters long.
	 */
	function wall_timestamp_caption($reading, $caption) {
		if($caption === null || !is_array($reading)) return $caption;
		list($first, $second, $separator) = $reading;
		$caption = (string) $caption;
		if($second === null) return $first ? Request::wallTimestamp($caption) : $caption;

		$stamp = '/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/';
		$length = strlen($caption);
		$head = substr($caption, 0, 19);
		$headDone = false;
		if($first && preg_match($stamp, $head) && ($length == 19 || substr($caption, 19, strlen($separator)) === $separator)) {
			$caption = Request::wallTimestamp($head) . substr($caption, 19);
			$headDone = true;
		}
		$tail = substr($caption, -19);
		if($second && $length >= 19 && !($length == 19 && $headDone) && preg_match($stamp, $tail) &&
			($length == 19 || ($length >= 19 + strlen($separator) && substr($caption, $length - 19 - strlen($separator), strlen($separator)) === $separator)))
			$caption = substr($caption, 0, $length - 19) . Request::wallTimestamp($tail);
		return $caption;
	}
	#########################################################
	/**
	 * $data (field => value to store in $table, as hooks see and change it) with the wall times of
	 * its TIMESTAMP columns as the UTC moments that the connection stores. A value that is no wall
	 * time of the application's zone is left as it is. $stored holds the moments that $data's wall
	 * times were read from (field => UTC, as before wall_timestamps()): a wall time left as it was
	 * read keeps its moment (the second of a wall time that happens twice among them).
	 */
	function utc_timestamps($table, $data, $stored = []) {
		if(!is_array($data)) return $data;
		foreach(timestamp_readings($table) as $field => $reading) {
			if($reading !== true || !isset($data[$field])) continue;
			// (the zero moment reads as no wall time: left empty, it stays the zero moment)
			if(isset($stored[$field]) && is_scalar($stored[$field]) && Request::wallTimestamp($stored[$field]) === $data[$field]) {
				$data[$field] = $stored[$field];
				continue;
			}
			if($data[$field] === '') continue;
			$utc = Request::utcTimestamp($data[$field]);
			if($utc !== null) $data[$field] = $utc;
		}
		return $data;
	}
