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
	 * A date, or a date and time, of a file as a field's data format writes it: $date and $time are
	 * the PHP formats (DateTime::createFromFormat) that read the format's date part and time part
	 * ('m/d/Y' and 'h:i A' for 12/31/2026 11:59 PM; '' for a format that shows no time). Read as
	 * Y-m-d H:i:s (Y-m-d when the format shows no time), the date alone also when a person left
	 * the time out; the zero date as the database writes it; a value that the format does not read
	 * is read as imported() reads it (the application's own date format). '' for an empty value,
	 * false when unreadable.
	 */
	public static function importedAs($value, $date, $time = '') {
		$value = trim((string) $value);
		if($value === '') return '';
		if(preg_match('/^0+([\/.-]0+){2}\b/', $value)) return self::imported(preg_replace('/\s.*$/', '', $value) . ($time === '' ? '' : ' 00:00:00'));
		$formats = array_filter([trim("{$date} {$time}"), $time === '' ? '' : $date], 'strlen');
		foreach(array_unique($formats) as $format) {
			$read = DateTime::createFromFormat('!' . $format, $value);
			$errors = DateTime::getLastErrors();
			if($read !== false && !($errors && ($errors['warning_count'] || $errors['error_count'])))
				return $read->format($time === '' ? 'Y-m-d' : 'Y-m-d H:i:s');
		}
		return self::imported($value);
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
		// the zero date that the database may hold for "no date" is written as it is held, never as empty
		if($column === 'timestamp') return self::isZero($value) ? '0000-00-00 00:00:00' : Request::typedTimestamp($value);
		return $value;
	}

	/** Whether $value is the zero date (or date and time) that the database may hold for "no date". */
	public static function isZero($value) {
		return is_string($value) && (bool) preg_match('/^0000-00-00(?:[ T]00:00(?::00)?)?$/', trim($value));
	}

	/**
	 * The date kind of a column of the database ('date', 'datetime', 'timestamp', 'time'), by its
	 * type as SHOW COLUMNS gives it; '' for a column of no date kind.
	 */
	public static function kindOfColumn($type) {
		$type = strtolower((string) $type);
		if(preg_match('/^(date|datetime|timestamp|time)\b/', $type, $m)) return $m[1];
		return '';
	}

	/**
	 * What a value of a file, as the field's reading gave it (imported(), importedTime()), is stored
	 * as in a column of the date kind $kind (kindOfColumn()): a date as Y-m-d, a date and time as
	 * Y-m-d H:i:s, a TIMESTAMP's wall time of the application's zone as the moment it names in UTC
	 * (with the zone's offset, for an hour that the zone shows twice), the zero date as the zero
	 * date, a time of day (or beyond a day) as the column holds it. False, with the reason in
	 * $reason ('unreadable', or 'no such moment' for a wall time that the zone skips), when it
	 * cannot be stored.
	 */
	public static function stored($value, $kind, &$reason = '') {
		$reason = '';
		$v = trim((string) $value);
		if($kind === 'time') {
			$v = self::importedTime($v);
			if($v === false || $v === '') $reason = 'unreadable';
			return $reason === '' ? $v : false;
		}
		// a wall time of a TIMESTAMP may name the zone's offset, for an hour that the zone shows twice
		$offset = ($kind === 'timestamp' && preg_match('/^(.*\d)\s*([-+]\d{2}:\d{2})$/', $v, $o)) ? $o[2] : '';
		if($offset !== '') $v = $o[1];
		$zero = self::isZero($v);
		if(!preg_match('/^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?$/', $v, $m) || (!$zero && !checkdate((int) $m[2], (int) $m[3], (int) $m[1])) || ($zero && $offset !== '')) {
			$reason = 'unreadable';
			return false;
		}
		if($kind === 'date') return sprintf('%04d-%02d-%02d', $m[1], $m[2], $m[3]);
		$v = sprintf('%04d-%02d-%02d', $m[1], $m[2], $m[3]) . (isset($m[4]) ? sprintf(' %02d:%02d:%02d', $m[4], $m[5], $m[6] ?? 0) : ' 00:00:00');
		if($kind !== 'timestamp' || $zero) return $v;
		// a TIMESTAMP is a wall time of the application's zone, stored as the moment it names in UTC
		// (the connection's zone), so that it reads back as in the file
		$utc = Request::utcTimestamp(trim("{$v} {$offset}"));
		if($utc === null) {
			$reason = 'no such moment';
			return false;
		}
		return $utc;
	}

	/**
	 * What values of a column of the date kind $kind are read as, for the import's page and its
	 * refusals; $example is how a date is written (the application's format, and the database's).
	 */
	public static function importReading($kind, $example) {
		$times = '23:59, 23:59:59 or 11:59 pm';
		if($kind === 'time') return "a time of day: write it as {$times}";
		return "a date: write it as {$example}" . ($kind === 'date' ? '' : ", with a time after it such as {$times}");
	}

	/**
	 * A stored time as the application shows it: a time of day (or the time of a date and time) in
	 * 24 hours (13:05:00) or, for $hours 12, in 12 hours (01:05:00 PM); '' for an empty value. A TIME
	 * that no clock shows (beyond a day, before its start, 24:00:00) and any text that is no time is
	 * shown as stored, never as another time: the form, the lists and the prints all show it so.
	 */
	public static function shownTime($stored, $hours = 24) {
		if($stored === null || $stored === false) return '';
		$text = trim((string) $stored);
		if($text === '' || $text === '0') return '';
		if(!preg_match('/^(?:\d{4}-\d{1,2}-\d{1,2}[ T])?(\d{1,2}):(\d{2})(?::(\d{2}))?$/', $text, $m) || $m[1] > 23 || $m[2] > 59 || ($m[3] ?? 0) > 59)
			return $text;
		$h = (int) $m[1];
		if((int) $hours !== 12) return sprintf('%02d:%02d:%02d', $h, $m[2], $m[3] ?? 0);
		return sprintf('%02d:%02d:%02d %s', $h % 12 ? $h % 12 : 12, $m[2], $m[3] ?? 0, $h < 12 ? 'AM' : 'PM');
	}

	/**
	 * A stored date ($kind 'date') or date and time ('datetime') as the application writes it
	 * (app_datetime()); '' for an empty value. The zero date and any text that is no date (a day
	 * that the month lacks, which a server may hold) are shown as stored, never as empty.
	 */
	public static function shownDate($stored, $kind = 'date') {
		if($stored === null) return '';
		$text = trim((string) $stored);
		if($text === '') return '';
		$shown = app_datetime($text, $kind === 'date' ? 'd' : 'dt');
		return $shown === '' ? $text : $shown;
	}

	/** Whether $value, stored in a column of the date kind $kind, is one that no form takes: a TIME beyond a day, or the zero date. */
	public static function beyondTheForm($value, $kind) {
		if(!is_string($value) || $kind === '') return false;
		if($kind === 'time') return (bool) preg_match('/^(-|\d{3}|2[4-9]|[3-9]\d)/', $value);
		return strncmp($value, '0000-00-00', 10) === 0;
	}
}
