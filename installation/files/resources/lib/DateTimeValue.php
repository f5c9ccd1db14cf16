<?php
/**
 * How the values of the date and time fields (a date, a date and time, a timestamp, a time of day)
 * come in from a CSV file, and the one reading of a time of day that the application has: the
 * import and guessMySQLDateTime() both read times with clockTime().
 *
 * The CSV export writes each through exported(): a date in the application's date format (or as
 * the database writes it), a timestamp's wall time with the zone's offset after it where the zone
 * shows that hour twice, and a time of day as the column holds it; imported() and importedTime()
 * read each back as the same stored value.
 */
class DateTimeValue {
	/**
	 * A time of day in 24 hours (23:59, 23:59:59) or 12 hours (11:59 pm, 1:05 p.m.) as H:i:s; false
	 * for any other text (13:99, 25:61, 24:00, abc).
	 */
	public static function clockTime($text) {
		$text = trim((string) $text);
		if(preg_match('/^([01]?[0-9]|2[0-3]):([0-5][0-9])(:([0-5][0-9]))?$/', $text, $m))
			$hours = (int) $m[1];
		elseif(preg_match('/^(0?[1-9]|1[0-2]):([0-5][0-9])(:([0-5][0-9]))?\s*([ap])\.?(m\.?)?$/i', $text, $m))
			$hours = ((int) $m[1]) % 12 + (strtolower($m[5]) === 'p' ? 12 : 0);
		else
			return false;
		return sprintf('%02d:%02d:%02d', $hours, (int) $m[2], (int) ($m[4] ?? 0));
	}

	/**
	 * A time of day of a file as clockTime() reads it, or a TIME that the column holds beyond a day
	 * or before its start (-838:59:59 to 838:59:59, with its seconds); '' for an empty value, else
	 * false.
	 */
	public static function importedTime($value) {
		$value = trim((string) $value);
		if($value === '') return '';
		// a TIME beyond a day, or before its start, as the export writes what the column holds: with its seconds
		if(preg_match('/^(-?)(\d{1,3}):([0-5][0-9]):([0-5][0-9])$/', $value, $m) && ($m[1] === '-' || (int) $m[2] > 23) && (int) $m[2] <= 838)
			return sprintf('%s%02d:%02d:%02d', $m[1], (int) $m[2], (int) $m[3], (int) $m[4]);
		return self::clockTime($value);
	}

	/**
	 * A date, or a date and time, of a file as guessMySQLDateTime() reads it (the application's date
	 * format or the database's); the zero date as the database writes it (0000-00-00, also in the
	 * application's format: 00/00/0000); a TIMESTAMP's wall time with the zone's offset after it
	 * (as the export writes an hour that the zone shows twice) keeps that offset. '' for an empty
	 * value, false when unreadable.
	 */
	public static function imported($value) {
		$value = trim((string) $value);
		if($value === '') return '';
		if(preg_match('/^0+([\/.-]0+){2}(\s+0+(:0+){1,2})?$/', $value, $m)) return '0000-00-00' . (isset($m[2]) ? ' 00:00:00' : '');
		if(preg_match('/^(.*\d)\s*([-+]\d{2}:\d{2})$/', $value, $o) && ($wall = guessMySQLDateTime($o[1])) !== false && strlen($wall) > 10)
			return "{$wall} {$o[2]}";
		return guessMySQLDateTime($value);
	}

	/**
	 * A value of a date and time field as the CSV export writes it, by the field's column: 'timestamp'
	 * for a TIMESTAMP, whose $value is the moment in UTC as the connection reads it, gives its wall
	 * time of the application's zone, with the zone's offset after it where the zone shows that wall
	 * time twice (imported() keeps the offset, so the moment reads back as it was); a time of day
	 * ('time') as the column holds it, even beyond a day (importedTime() reads it back); a date
	 * ('date', 'datetime') as the export's query wrote it in the application's date format. Null,
	 * which the record does not hold, stays null.
	 */
	public static function exported($value, $column) {
		if($value === null) return null;
		if($column === 'timestamp') return Request::typedTimestamp($value);
		return $value;
	}
}
