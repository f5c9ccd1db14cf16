<?php
/**
 * The CSV import pages of the application: choose a table and upload a file (separator, quote
 * character, header line, encoding), preview its first rows and map its columns to the table's
 * fields, choose whether rows whose key exists already are skipped or update those records, import
 * in batches with a progress bar, and read the final report of rows imported, updated, skipped and
 * failed, each failure with its line and reason.
 *
 * The file is read as a stream, a batch of rows per request, so files of any length import without
 * holding them in memory or running into the time limit of one request. Each row goes through the
 * table's filter function (false skips it) and its transform function (which turns the application's
 * display forms back into stored values) before it is checked against the column's type and stored.
 *
 * Only members who may import, and who may insert into the target table (and, to update records,
 * edit them), get anywhere; every post carries the page's token against cross-site requests.
 */
class CSVImportUI {
	const BATCH_ROWS = 1000;
	const PREVIEW_ROWS = 10;
	const KEPT_FAILURES = 2000;
	const SEPARATORS = [',' => 'Comma (,)', ';' => 'Semicolon (;)', "\t" => 'Tab', '|' => 'Vertical bar (|)'];
	const QUOTES = ['"' => 'Double quote (")', "'" => "Single quote (')"];
	const ENCODINGS = ['UTF-8', 'ISO-8859-1', 'Windows-1252', 'UTF-16LE', 'UTF-16BE'];

	/** What the map page says of a field whose values no row sets (RecordRules::takesInput()). */
	const SET_BY_APPLICATION = 'set by the application, as on the record page: the values of the file are passed over';

	/** The encodings a file may be in: the application's own first (its CSV export is written in it), then the others. */
	public static function encodings() {
		$own = Charset::name();
		return array_values(array_merge([$own], array_filter(self::ENCODINGS, function($e) use ($own) { return strcasecmp($e, $own) !== 0; })));
	}

	/* the captions that lookup() found on several records: table => field => caption => true */
	private static $severalLookups = [];
	/* the cells that lookup() refused to read, with the reason: table => field => cell => why */
	private static $refusedLookups = [];

	private $transformFunctions;
	private $filterFunctions;
	private $numberFormats;
	private $yesNoFields;

	/**
	 * $numberFormats names, per table and field, the decimal and thousands separators of the numbers
	 * that the field shows formatted ([decimal, thousands]); other number fields read as the record
	 * page's form reads them (NumberValue::typed()): a point before the decimals, commas between
	 * thousands. $yesNoFields lists, per table,
	 * the check boxes and the fields shown as Yes or No, which read 1, Yes, 0 or No (CheckBoxValue).
	 */
	public function __construct($transformFunctions = [], $filterFunctions = [], $run = true, $numberFormats = [], $yesNoFields = []) {
		$this->transformFunctions = is_array($transformFunctions) ? $transformFunctions : [];
		$this->filterFunctions = is_array($filterFunctions) ? $filterFunctions : [];
		$this->numberFormats = is_array($numberFormats) ? $numberFormats : [];
		$this->yesNoFields = is_array($yesNoFields) ? $yesNoFields : [];
		if($run) $this->run();
	}

	/* ---------------------------------------------------------------------------------------------
	 * Values: reading CSV records and cleaning values. Pure functions, used by the import and by the
	 * generated transform functions.
	 * --------------------------------------------------------------------------------------------- */

	/**
	 * A number as shown (a currency sign or code, thousands separators, a percent sign) as stored;
	 * '' for an empty value, false for one that is not plainly a number (NumberValue::read(), the
	 * reading of the record page's form too).
	 */
	public static function number($value, $decimal = '.', $thousands = ',') {
		return NumberValue::read($value, $decimal, $thousands);
	}

	/** How a number of the form $decimal/$thousands is written, for the page and the report. */
	public static function numberForm($decimal = '.', $thousands = '') {
		$names = ['.' => 'a point', ',' => 'a comma'];
		return '1' . $thousands . '234' . $decimal . '56 (' . ($names[$decimal] ?? $decimal) . ' before the decimals, ' .
			($thousands === '' ? 'no thousands separators' : ($names[$thousands] ?? $thousands) . ' between thousands') . ')';
	}

	/** A time of day, or a TIME beyond a day, as stored: the time field's reading (DateTimeValue), for the hooks that call it by this name. */
	public static function timeOfDay($value) {
		return DateTimeValue::importedTime($value);
	}

	/**
	 * The key of the parent record that a lookup value names, by the record's caption, or by its key
	 * when no caption is the value: among the rows that the lookup offers the member (as its list
	 * shows them) first, then among all rows of the lookup's query, which the record scripts' check
	 * (lookup_value_errors()) then refuses with its message. '' for an empty value, false when no row
	 * of the lookup's query has it, or when several records have it as their caption (storedValue()
	 * then says so). A key that the export wrote marked and signed (LookupCell) is that key; a mark
	 * that is not signed reads as false, and storedValue() says why.
	 */
	public static function lookup($value, $table, $field) {
		$cell = LookupCell::read($value, $table, $field);
		if(isset($cell['key'])) return $cell['key'];
		if(isset($cell['refused'])) {
			self::$refusedLookups[$table][$field][(string) $value] = $cell['refused'];
			return false;
		}
		$written = $cell['caption'];
		$value = trim($written);
		if($value === '') return '';
		// a batch reads all its rows before it stores any: a value repeated in it is looked up once
		static $known = [];
		if(isset($known[$table][$field]) && array_key_exists($written, $known[$table][$field])) return $known[$table][$field][$written];
		if(count($known[$table][$field] ?? []) >= 10000) $known[$table][$field] = [];
		// a caption that begins with a blank, as the export writes it, names its record as written
		$found = ($written !== $value) ? self::lookupOnce($written, $table, $field) : false;
		if($found === false) $found = self::lookupOnce($value, $table, $field);
		return $known[$table][$field][$written] = $found;
	}

	private static function lookupOnce($value, $table, $field) {
		$eo = ['silentErrors' => true];
		$caption = "`q`.`lookup_caption`='" . makeSafe($value, false) . "'";
		// the keys of (at most two of) the rows that $rows selects
		$keys = function($rows) use (&$eo) {
			$found = [];
			$res = ($rows === false ? false : sql("SELECT DISTINCT `q`.`lookup_key` FROM {$rows} LIMIT 2", $eo));
			while($res && ($row = db_fetch_row($res))) if($row[0] !== null) $found[] = (string) $row[0];
			return $found;
		};
		// a caption that several records have names none of them: the one meant is written by its key
		$several = function($found) use ($table, $field, $value) {
			if(count($found) < 2) return false;
			self::$severalLookups[$table][$field][$value] = true;
			return true;
		};

		$offered = $keys(lookup_offered_rows($table, $field, [$caption]));
		if($several($offered)) return false;
		if(count($offered)) return $offered[0];
		if(lookup_offered_key($table, $field, 'lookup_key', $value) !== false) return $value;

		$query = lookupQuery($table, $field);
		if(!$query) return false;
		$all = $keys(lookup_rows_from($query) . " WHERE {$caption}");
		if($several($all)) return false;
		if(count($all)) return $all[0];
		$res = sql("SELECT COUNT(1) FROM " . lookup_rows_from($query) . " WHERE `q`.`lookup_key`='" . makeSafe($value, false) . "'", $eo);
		$row = $res ? db_fetch_row($res) : false;
		return ($row && $row[0] > 0) ? $value : false;
	}

	/** A date, or a date and time, as stored: the date fields' reading (DateTimeValue), for the hooks that call it by this name. */
	public static function dateValue($value) {
		return DateTimeValue::imported($value);
	}

	/** A date and/or time that PHP reads, in $format; '' for an empty value, false when unreadable. */
	public static function dateTime($value, $format = 'Y-m-d H:i:s') {
		$value = trim((string) $value);
		if($value === '') return '';
		$ts = strtotime($value);
		return $ts === false ? false : date($format, $ts);
	}

	/*
	 * The application's CSV export defuses text that a spreadsheet would run as a formula: one that
	 * begins with =, +, -, @, a tab or a line break and is not a plain number gets an apostrophe
	 * before it, and so does one that begins with apostrophes followed by such a text (so that no
	 * value is taken for another one's mark). The import removes exactly that mark: each value
	 * comes back as it was exported.
	 */

	/** $value as the export writes it: with the apostrophe before it when it would run as a formula. */
	public static function formulaMarked($value) {
		$value = (string) $value;
		return self::readsAsFormula($value) ? "'" . $value : $value;
	}

	/** $value of a CSV file without the apostrophe that the export puts before a formula-like text. */
	public static function formulaUnmarked($value) {
		$value = (string) $value;
		return (strlen($value) > 1 && $value[0] === "'" && self::readsAsFormula(substr($value, 1))) ? substr($value, 1) : $value;
	}

	/*
	 * One cell of the export: a value the record does not hold (NULL) is an empty field, every other
	 * value is quoted, so that an empty text ("") is told apart from it. Bytes of a BLOB or BINARY
	 * column that are no text of the file (or that read as the hex form below) are written as 0x
	 * followed by their bytes in hex, which the import reads back as those bytes.
	 */

	/** $value as one field of the export's CSV file; $bytes: it is the value of a column of bytes. */
	public static function csvCell($value, $bytes = false) {
		if($value === null) return '';
		$value = (string) $value;
		if($bytes && !self::bytesReadAsText($value)) return '"0x' . bin2hex($value) . '"';
		return '"' . str_replace('"', '""', self::formulaMarked($value)) . '"';
	}

	/** Whether a column of a query's result ($field, as mysqli_fetch_field_direct() gives it) holds bytes rather than text. */
	public static function holdsBytes($field) {
		if(!is_object($field) || (int) ($field->charsetnr ?? 0) !== 63) return false;
		return in_array((int) $field->type, [MYSQLI_TYPE_TINY_BLOB, MYSQLI_TYPE_MEDIUM_BLOB, MYSQLI_TYPE_LONG_BLOB, MYSQLI_TYPE_BLOB, MYSQLI_TYPE_VAR_STRING, MYSQLI_TYPE_STRING], true);
	}

	/** The bytes that a cell of a column of bytes stands for: the hex form read, any other text as it is. */
	public static function bytesOfCell($value) {
		$value = (string) $value;
		return preg_match(self::HEX_BYTES, $value) ? hex2bin(substr($value, 2)) : $value;
	}

	const HEX_BYTES = '/^0x(?:[0-9a-fA-F]{2})+$/';

	/* whether bytes go into the file as they are: text of the file's encoding without control characters, and no hex form */
	private static function bytesReadAsText($value) {
		if(preg_match(self::HEX_BYTES, $value) || preg_match('/[\x00-\x08\x0B\x0C\x0E-\x1F\x7F]/', $value)) return false;
		$utf8 = !defined('datalist_db_encoding') || strtoupper(datalist_db_encoding) === 'UTF-8';
		return $utf8 ? mb_check_encoding($value, 'UTF-8') : !preg_match('/[\x80-\xFF]/', $value);
	}

	/* whether the export marks $value: after any apostrophes, a formula's first character, and no number */
	private static function readsAsFormula($value) {
		$bare = ltrim($value, "'");
		return $bare !== '' && strpos("=+-@\t\r\n", $bare[0]) !== false && !preg_match('/^[-+]?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?$/', $bare);
	}

	/** A check box or a Yes/No value as stored: the check box's reading (CheckBoxValue), for the hooks that call it by this name. */
	public static function yesNo($value) {
		return CheckBoxValue::imported($value);
	}

	/** $converted, or false when it came out empty from a value that was not. */
	public static function readable($converted, $original) {
		if(($converted === '' || $converted === false || $converted === null) && trim((string) $original) !== '') return false;
		return $converted;
	}

	/**
	 * The next record of an open CSV file: ['values' => [...], 'lines' => lines it took, 'quoted' =>
	 * [position => true] for each value written as quotes with nothing between them ("", an empty
	 * text, where an empty field holds no value), 'lacked' => [position => code point] for each value
	 * holding a character that the application's encoding lacks, 'invalid' => [position => true]
	 * for each value holding bytes that are no text of $encoding], or null at the end. Values come
	 * from $encoding in the application's encoding, as its forms send them (a value of the
	 * application's own encoding byte for byte). The separators and quotes are found among the
	 * characters of $encoding: the second byte of a character of Shift_JIS, GBK or Big5 may be | or
	 * \, and is no separator there.
	 */
	public static function readRecord($fh, $separator, $quote, $encoding = 'UTF-8') {
		$lead = Charset::leadBytes((string) $encoding);
		// the lines of one record: a line break inside a quoted value does not end it
		$text = '';
		$quoted = [];
		$state = 'start';
		$field = 0;
		$empty = false;
		while(($line = fgets($fh)) !== false) {
			$text .= $line;
			if($state === 'start' && $field === 0 && strpos($line, $quote) === false) break;
			self::scanFields($line, $separator, $quote, $state, $field, $empty, $quoted, $lead);
			if($state !== 'quoted') break;
		}
		if($text === '') return null;
		if(substr($text, -2) === "\r\n") $text = substr($text, 0, -2);
		elseif(substr($text, -1) === "\n") $text = substr($text, 0, -1);
		// where every ASCII byte is that character, the bytes are read as the characters they are
		$values = $lead === '' ? str_getcsv($text, $separator, $quote, '') : self::splitRecord($text, $separator, $quote, $lead);
		$lines = 1;
		$lacked = [];
		$invalid = [];
		foreach($values as $i => $v) {
			$v = (string) $v;
			$lines += substr_count($v, "\n");
			$converted = Charset::fromEncoding($v, $encoding, $lacked[$i]);
			if($converted === false && $lacked[$i] === null) $invalid[$i] = true;
			// (what the preview shows of a value that is no text; the import refuses its row)
			$values[$i] = $converted !== false ? $converted : Charset::fromUtf8(self::toUtf8($v, $encoding));
		}
		$lacked = array_filter($lacked, function($c) { return $c !== null; });
		if(count($values) == 1 && $values[0] === '') $values = [];
		// a value that reads as empty and was written as two quotes
		$quoted = array_filter($quoted, function($i) use ($values) { return ($values[$i] ?? null) === ''; }, ARRAY_FILTER_USE_KEY);
		return ['values' => $values, 'lines' => $lines, 'quoted' => $quoted, 'lacked' => $lacked, 'invalid' => $invalid];
	}

	/**
	 * The values of one record's text (its last line break taken off) as str_getcsv($text,
	 * $separator, $quote, '') reads them, but walking the characters of an encoding whose
	 * characters of two bytes begin with a byte of $lead (Charset::leadBytes()) and may end in an
	 * ASCII byte: such a second byte is part of its character, never a separator. Blanks before a
	 * quoted value are passed over, a doubled quote inside quotes is a quote of the text, what
	 * follows the closing quote up to the separator belongs to the value, and a quote that is never
	 * closed takes the rest of the text.
	 */
	public static function splitRecord($text, $separator, $quote, $lead = '') {
		$text = (string) $text;
		// the record's own line break is no part of it, but for a value whose quotes it is inside
		$limit = strlen($text);
		$lineEnd = '';
		if(substr($text, -2) === "\r\n") $lineEnd = "\r\n";
		elseif($limit && ($text[$limit - 1] === "\n" || $text[$limit - 1] === "\r")) $lineEnd = $text[$limit - 1];
		$limit -= strlen($lineEnd);
		if($limit === 0) return [''];
		// the length in bytes of the character at $at
		$charLength = function($at) use ($text, $limit, $lead) {
			return ($lead !== '' && $at + 1 < $limit && strpos($lead, $text[$at]) !== false && ord($text[$at + 1]) >= 0x40) ? 2 : 1;
		};
		// the position of the first separator from $at on, or $limit
		$toSeparator = function($at) use ($text, $limit, $lead, $separator, $charLength) {
			while($at < $limit) {
				$run = strcspn($text, $separator . $lead, $at, $limit - $at);
				$at += $run;
				if($at >= $limit || $text[$at] === $separator) return min($at, $limit);
				$at += $charLength($at);
			}
			return $limit;
		};
		$values = [];
		$at = 0;
		do {
			// blanks before a quote are passed over
			$blank = $at;
			while($blank < $limit && $text[$blank] !== $separator && strpos(" \t\n\r\x0B\x0C", $text[$blank]) !== false) $blank++;
			if($blank < $limit && $text[$blank] === $quote) $at = $blank;
			if($at < $limit && $text[$at] === $quote) {
				$value = '';
				$at++;
				$closed = false;
				while($at < $limit) {
					// a quote is never the second byte of a character
					$run = strcspn($text, $quote, $at, $limit - $at);
					$value .= substr($text, $at, $run);
					$at += $run;
					if($at >= $limit) break;
					if($at + 1 < $limit && $text[$at + 1] === $quote) {
						$value .= $quote;
						$at += 2;
						continue;
					}
					$at++;
					$closed = true;
					break;
				}
				if(!$closed) {
					$values[] = $value . $lineEnd;
					break;
				}
				$end = $toSeparator($at);
				$values[] = $value . substr($text, $at, $end - $at);
				$at = $end;
			} else {
				$end = $toSeparator($at);
				$value = substr($text, $at, $end - $at);
				if(substr($value, -2) === "\r\n") $value = substr($value, 0, -2);
				elseif($value !== '' && ($value[strlen($value) - 1] === "\n" || $value[strlen($value) - 1] === "\r")) $value = substr($value, 0, -1);
				$values[] = $value;
				$at = $end;
			}
			if($at >= $limit) break;
			// past the separator
			$at++;
			if($at >= $limit) $values[] = '';
		} while($at < $limit);
		return $values;
	}

	/*
	 * Goes through $line of a record as str_getcsv() reads it, from $state ('start' of a value, inside
	 * a 'value' without quotes, 'quoted', or just after a 'quote' inside quotes) at value $field, and
	 * notes in $quoted the values that open with a quote and close it at once ($empty: the open
	 * value has had nothing between its quotes so far). A byte of $lead outside quotes begins a
	 * character of two bytes, whose second is no separator.
	 */
	private static function scanFields($line, $separator, $quote, &$state, &$field, &$empty, &$quoted, $lead = '') {
		$length = strlen($line);
		for($i = 0; $i < $length; $i++) {
			$c = $line[$i];
			if($lead !== '' && $state !== 'quoted' && strpos($lead, $c) !== false && $i + 1 < $length && ord($line[$i + 1]) >= 0x40) {
				if($state === 'quote' && $empty) $empty = false;
				$state = 'value';
				$i++;
				continue;
			}
			if($state === 'quoted') {
				$run = strcspn($line, $quote, $i);
				if($run > 0) {
					$empty = false;
					$i += $run - 1;
					continue;
				}
				$state = 'quote';
				continue;
			}
			if($state === 'quote') {
				if($c === $quote) {
					// a doubled quote is a quote of the text
					$empty = false;
					$state = 'quoted';
					continue;
				}
				if($empty && ($c === $separator || $c === "\r" || $c === "\n")) $quoted[$field] = true;
				$state = 'value';
			}
			if($c === $separator) {
				$field++;
				$state = 'start';
			} elseif($c === "\r" || $c === "\n") {
				return;
			} elseif($state === 'start' && $c === $quote) {
				$state = 'quoted';
				$empty = true;
			} elseif($state === 'start' && strpos(" \t", $c) !== false) {
				// blanks before a value
			} else {
				$state = 'value';
			}
		}
		// the last value of a file that ends without a line break
		if($state === 'quote' && $empty) $quoted[$field] = true;
	}

	/** A text of $encoding in UTF-8 (invalid bytes replaced). */
	public static function toUtf8($text, $encoding) {
		$encoding = strtoupper((string) $encoding);
		if($encoding === '' || $encoding === 'UTF-8') {
			return mb_check_encoding($text, 'UTF-8') ? $text : mb_convert_encoding($text, 'UTF-8', 'UTF-8');
		}
		if(!in_array($encoding, array_map('strtoupper', mb_list_encodings()), true)) {
			$converted = @iconv(Charset::CONVERTER_NAMES[strtolower($encoding)] ?? $encoding, 'UTF-8//IGNORE', $text);
			return $converted === false ? '' : $converted;
		}
		return mb_convert_encoding($text, 'UTF-8', $encoding);
	}

	/**
	 * The number of the first line of the file that is not valid text of $encoding: one that holds
	 * a byte that the encoding does not define, or a character cut short (the first byte of two
	 * without the second); 0 when every line is. (A character that the encoding defines and the
	 * application's encoding lacks is text: its row is refused, naming it.)
	 */
	public static function firstInvalidLine($path, $encoding) {
		$name = (string) $encoding;
		$encoding = strtoupper($name);
		if($encoding === 'UTF-16LE' || $encoding === 'UTF-16BE') return self::firstInvalidUtf16Line($path, $encoding);
		$fh = @fopen($path, 'rb');
		if(!$fh) return 0;
		$number = 0;
		while(($line = fgets($fh)) !== false) {
			$number++;
			if($number === 1 && strncmp($line, "\xEF\xBB\xBF", 3) === 0) $line = (string) substr($line, 3);
			$lacked = null;
			if($encoding === 'UTF-8' ? !mb_check_encoding($line, 'UTF-8') : (Charset::fromEncoding($line, $name, $lacked) === false && $lacked === null)) {
				fclose($fh);
				return $number;
			}
		}
		fclose($fh);
		return 0;
	}

	/**
	 * The same for UTF-16: a stray half of a character pair, or a last byte without its pair (a file
	 * cut short), would end the reading there, and the rest of the file would be lost.
	 */
	private static function firstInvalidUtf16Line($path, $encoding) {
		$fh = @fopen($path, 'rb');
		if(!$fh) return 0;
		$newline = $encoding === 'UTF-16LE' ? "\n\0" : "\0\n";
		$number = 1;
		$rest = '';
		$bad = 0;
		do {
			$chunk = fread($fh, 1 << 16);
			$last = ($chunk === false || $chunk === '' || feof($fh));
			$text = $rest . ($chunk === false ? '' : $chunk);
			// the whole lines of the text (a newline is a character at an even offset), and the last one when the file ends
			$lines = [];
			$from = 0;
			for($at = strpos($text, $newline); $at !== false; $at = strpos($text, $newline, $at + 1)) {
				if($at % 2) continue;
				$lines[] = substr($text, $from, $at + 2 - $from);
				$from = $at + 2;
			}
			$rest = (string) substr($text, $from);
			if($last && $rest !== '') {
				$lines[] = $rest;
				$rest = '';
			}
			if(count($lines) && !mb_check_encoding(implode('', $lines), $encoding)) {
				foreach($lines as $i => $line) if(!mb_check_encoding($line, $encoding)) { $bad = $number + $i; break; }
			}
			$number += count($lines);
		} while(!$bad && !$last);
		fclose($fh);
		return $bad;
	}

	/**
	 * Rewrites a UTF-16 file (checked by firstInvalidLine() before) in UTF-8, once, where it lies, so
	 * that the import reads it as any UTF-8 file and each batch goes on at the byte of the file where
	 * the last one stopped. False when it could not be rewritten; the file is then left as it was.
	 */
	public static function convertToUtf8($path, $encoding) {
		$encoding = strtoupper((string) $encoding);
		if($encoding !== 'UTF-16LE' && $encoding !== 'UTF-16BE') return true;
		$in = @fopen($path, 'rb');
		if(!$in) return false;
		$temp = $path . '.' . bin2hex(random_bytes(4));
		$out = @fopen($temp, 'wb');
		if(!$out) {
			fclose($in);
			return false;
		}
		$ok = true;
		$rest = '';
		while($ok && !feof($in)) {
			$chunk = fread($in, 1 << 16);
			if($chunk === false) { $ok = false; break; }
			$text = $rest . $chunk;
			// whole code units only, and never the first half of a character pair without its second
			$cut = strlen($text) - strlen($text) % 2;
			if($cut >= 2 && !feof($in)) {
				$unit = $encoding === 'UTF-16LE' ? ord($text[$cut - 1]) : ord($text[$cut - 2]);
				if($unit >= 0xD8 && $unit <= 0xDB) $cut -= 2;
			}
			if(feof($in)) $cut = strlen($text);
			$rest = (string) substr($text, $cut);
			$part = (string) substr($text, 0, $cut);
			if($part !== '' && fwrite($out, mb_convert_encoding($part, 'UTF-8', $encoding)) === false) $ok = false;
		}
		fclose($in);
		$ok = fclose($out) && $ok && $rest === '';
		if(!$ok || !@rename($temp, $path)) {
			@unlink($temp);
			return false;
		}
		return true;
	}

	/**
	 * Goes through the records of a file (UTF-8 or a single-byte encoding) as readRecord() reads them,
	 * for what it would read wrong. A line that ends in a carriage return alone (as some programs end
	 * lines, all of them or some), which readRecord() would take for a character of the value, is
	 * rewritten to end in a line feed; a carriage return inside a quoted value stays as it is. A
	 * quoted value still open at the end (a file cut short, or a quote missing) would take the rest
	 * of the file as its text: the answer is then the line on which that value opens. Else 0, or -1
	 * when the file could not be read or rewritten (it is then left as it was).
	 */
	public static function checkLineEnds($path, $separator, $quote, $encoding = 'UTF-8') {
		// outside quotes, a byte of $lead and the one after it are one character (Charset::leadBytes())
		$lead = Charset::leadBytes((string) $encoding);
		$trail = false;
		$in = @fopen($path, 'rb');
		if(!$in) return -1;
		$temp = $path . '.' . bin2hex(random_bytes(4));
		$out = @fopen($temp, 'wb');
		if(!$out) {
			fclose($in);
			return -1;
		}
		// where a value starts (blanks before a quote are passed over, as readRecord() does), inside
		// a value without quotes, inside a quoted value, and just after a quote inside one
		$state = 'start';
		$line = 1;
		$opened = 0;
		$rewritten = false;
		$ok = true;
		$first = true;
		$pendingCr = false;
		$plain = $separator . $quote . "\r\n" . $lead;
		while($ok && !feof($in)) {
			$chunk = fread($in, 1 << 16);
			if($chunk === false) { $ok = false; break; }
			if($first) {
				$first = false;
				if(strncmp($chunk, "\xEF\xBB\xBF", 3) === 0) {
					$ok = fwrite($out, "\xEF\xBB\xBF") !== false;
					$chunk = (string) substr($chunk, 3);
				}
			}
			$text = '';
			$length = strlen($chunk);
			for($i = 0; $i < $length; $i++) {
				$c = $chunk[$i];
				if($trail) {
					// the second byte of a character, also at the start of a chunk
					$trail = false;
					if(ord($c) >= 0x40) {
						$text .= $c;
						continue;
					}
				}
				if($pendingCr) {
					// a carriage return outside quotes ends its line; alone, it ends it as a line feed does
					$pendingCr = false;
					if($c === "\n") {
						$text .= "\r\n";
						continue;
					}
					$text .= "\n";
					$rewritten = true;
				}
				if($state === 'quoted') {
					$run = strcspn($chunk, $quote . "\n", $i);
					if($run > 0) {
						$text .= substr($chunk, $i, $run);
						$i += $run - 1;
						continue;
					}
					if($c === "\n") $line++;
					else $state = 'quote';
					$text .= $c;
					continue;
				}
				if($state === 'quote') {
					// a doubled quote is a quote of the text; any other character ends the quoted part
					if($c === $quote) {
						$state = 'quoted';
						$text .= $c;
						continue;
					}
					$state = 'value';
				}
				if($lead !== '' && strpos($lead, $c) !== false) {
					$state = 'value';
					$trail = true;
					$text .= $c;
					continue;
				}
				if($state === 'start' && $c === $quote) {
					$state = 'quoted';
					$opened = $line;
					$text .= $c;
					continue;
				}
				if($c === $separator) {
					$state = 'start';
				} elseif($c === "\r") {
					$state = 'start';
					$pendingCr = true;
					$line++;
					continue;
				} elseif($c === "\n") {
					$state = 'start';
					$line++;
				} elseif($state === 'start' && strpos(" \t\x0B\x0C", $c) !== false) {
					// blanks before a value
				} elseif($state === 'start' || $state === 'value') {
					$state = 'value';
					$run = strcspn($chunk, $plain, $i);
					if($run > 1) {
						$text .= substr($chunk, $i, $run);
						$i += $run - 1;
						continue;
					}
				}
				$text .= $c;
			}
			if($text !== '' && fwrite($out, $text) === false) $ok = false;
		}
		if($pendingCr && fwrite($out, "\r") === false) $ok = false;
		fclose($in);
		$ok = fclose($out) && $ok;
		if($ok && $state === 'quoted') {
			@unlink($temp);
			return $opened;
		}
		if(!$ok || ($rewritten && !@rename($temp, $path))) {
			@unlink($temp);
			return -1;
		}
		if(!$rewritten) @unlink($temp);
		return 0;
	}

	/**
	 * Whether the line $badLine, which firstInvalidLine() found, is the file's last and is UTF-8 but
	 * for the first bytes of a character at its very end: a UTF-8 file cut short, which no other
	 * encoding would read rightly.
	 */
	public static function utf8CutShort($path, $badLine) {
		$fh = @fopen($path, 'rb');
		if(!$fh) return false;
		$number = 0;
		$line = false;
		while(($read = fgets($fh)) !== false) {
			if(++$number !== (int) $badLine) continue;
			$line = $read;
			break;
		}
		$last = ($line !== false && fgets($fh) === false);
		fclose($fh);
		if(!$last) return false;
		$whole = preg_replace('/(?:[\xC2-\xDF]|[\xE0-\xEF][\x80-\xBF]?|[\xF0-\xF4][\x80-\xBF]{0,2})\z/', '', $line);
		return $whole !== $line && mb_check_encoding($whole, 'UTF-8');
	}

	/**
	 * The encoding that a file which is not valid $chosen is likely in: UTF-16 by its byte-order
	 * mark, else the first of UTF-8, the application's own encoding and Windows-1252 (other than
	 * $chosen) in which every line of it is text; $chosen itself when there is none (the file is
	 * damaged, or cut short). Without $chosen: UTF-16 by its mark, else Windows-1252.
	 */
	public static function likelyEncoding($path, $chosen = null) {
		$start = (string) @file_get_contents($path, false, null, 0, 2);
		if($start === "\xFF\xFE") return 'UTF-16LE';
		if($start === "\xFE\xFF") return 'UTF-16BE';
		if($chosen === null) return 'Windows-1252';
		foreach(array_unique(['UTF-8', Charset::name(), 'Windows-1252']) as $candidate)
			if(strcasecmp($candidate, (string) $chosen) !== 0 && self::firstInvalidLine($path, $candidate) === 0) return $candidate;
		return (string) $chosen;
	}

	/**
	 * Opens the file for reading CSV records of $encoding; UTF-16 files are converted to UTF-8 on the
	 * way in, and a byte-order mark is passed over. With $offset (a position that ftell() gave on such
	 * a handle before), reading goes on from there. Returns [handle, encoding the records are in].
	 */
	public static function openCsv($path, $encoding, $offset = 0) {
		$encoding = strtoupper((string) $encoding);
		$filtered = ($encoding === 'UTF-16LE' || $encoding === 'UTF-16BE');
		$open = function() use ($path, $encoding, $filtered) {
			$fh = @fopen($path, 'rb');
			if($fh && $filtered) stream_filter_append($fh, "convert.iconv.{$encoding}/UTF-8", STREAM_FILTER_READ);
			return $fh;
		};
		$fh = $open();
		if(!$fh) return [false, $encoding];
		// a byte-order mark is passed over; without one, reading starts again at the beginning
		if(fread($fh, 3) !== "\xEF\xBB\xBF") {
			fclose($fh);
			$fh = $open();
		}
		if($fh && $offset > 0) {
			if(!$filtered) {
				fseek($fh, $offset);
			} else {
				// a position in the converted text: fseek() would move in the file's own bytes (and say
				// it got there), so the text is read up to it
				while(!feof($fh) && ($left = $offset - ftell($fh)) > 0) fread($fh, min(1 << 16, $left));
			}
		}
		return [$fh, $filtered ? 'UTF-8' : $encoding];
	}

	/**
	 * Checks a value of the row against its column and gives what is stored: the text, null (SQL
	 * NULL), or ['default' => true] to leave the column to its default. Sets $error and answers
	 * false when the value does not fit. A column may say what its values are read as ('reads', such
	 * as "a number: write it as ...") and, for a lookup, what its parent records are ('lookup'), for
	 * the reason of a refusal; an upload field says so ('upload'), and takes plain file names only.
	 */
	public static function storedValue($value, $original, $column, &$error) {
		$error = '';
		// a refusal names the field by its caption, as the form does
		$name = (string) ($column['caption'] ?? $column['name']);
		$reads = (string) ($column['reads'] ?? '');
		if($value === false) {
			if(trim((string) $original) === '') $value = '';
			elseif(($column['lookup'] ?? '') !== '' && isset(self::$refusedLookups[$column['table'] ?? ''][$column['name']][(string) $original])) {
				$error = "{$name}: \"{$original}\" " . self::$refusedLookups[$column['table'] ?? ''][$column['name']][(string) $original];
				return false;
			} elseif(($column['lookup'] ?? '') !== '' && isset(self::$severalLookups[$column['table'] ?? ''][$column['name']][trim((string) $original)])) {
				$error = "{$name}: several {$column['lookup']} records are \"" . trim((string) $original) . "\": write the key of the one meant";
				return false;
			} elseif(($column['lookup'] ?? '') !== '') {
				$error = "{$name}: no such {$column['lookup']} \"{$original}\"";
				return false;
			} else {
				$error = "{$name}: \"{$original}\" " . ($reads !== '' ? "is not {$reads}" : 'could not be read');
				return false;
			}
		}
		if($value === null) $value = '';
		if(is_bool($value)) $value = $value ? '1' : '0';
		if(!is_scalar($value)) {
			$error = "{$name}: the value is not a text";
			return false;
		}
		$value = (string) $value;
		$type = strtolower($column['type']);

		if(trim($value) === '') {
			if($column['null']) return null;
			if($column['auto'] || $column['hasDefault']) return ['default' => true];
			// an empty text is no value either: the form refuses it for a field that needs one
			$error = "{$name}: a value is required";
			return false;
		}

		if(preg_match('/^(tinyint|smallint|mediumint|int|integer|bigint|year|bit)\b/', $type)) {
			$v = trim($value);
			if(!preg_match('/^[-+]?\d+$/', $v)) {
				$error = "{$name}: \"{$original}\" is not a whole number";
				return false;
			}
			if(strpos($type, 'unsigned') !== false && $v[0] === '-') {
				$error = "{$name}: \"{$original}\" may not be negative";
				return false;
			}
			return $v;
		}

		if(preg_match('/^(decimal|numeric|float|double|real|dec|fixed)\b/', $type)) {
			// written as stored or as the form takes it (1,234.50)
			$v = trim((string) NumberValue::typed(trim($value)));
			if(!preg_match('/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/', $v)) {
				$error = "{$name}: \"{$original}\" is not " . ($reads !== '' ? $reads : 'a number');
				return false;
			}
			return $v;
		}

		// the date kinds read their own values (DateTimeValue)
		if(($kind = DateTimeValue::kindOfColumn($type)) !== '') {
			$v = DateTimeValue::stored($value, $kind, $reason);
			if($v === false) {
				$error = "{$name}: \"{$original}\" " . ($reason === 'no such moment' ? 'is not a date and time that exist here'
					: 'is not ' . ($reads !== '' ? $reads : ($kind === 'time' ? 'a time of day' : 'a date')));
				return false;
			}
			return $v;
		}

		// the name of an uploaded file: the upload files' own rule
		if(!empty($column['upload']) && ($refusal = UploadedFile::importRefusal($value)) !== '') {
			$error = "{$name}: \"{$original}\" {$refusal}";
			return false;
		}

		// bytes as the export writes those that are no text
		if(preg_match('/blob|binary/', $type)) return self::bytesOfCell($value);

		if(preg_match('/^(var)?char\((\d+)\)/', $type, $m) && Charset::length($value) > (int) $m[2]) {
			$error = "{$name}: the value is longer than {$m[2]} characters";
			return false;
		}

		return $value;
	}

	/** Whether a column (as columnsOf() gives it) holds a text or bytes, which may be empty. */
	public static function holdsText($column) {
		return (bool) preg_match('/^(var)?char|text|blob|binary/', strtolower((string) $column['type']));
	}

	/** The columns of a table from the database: name => [name, type, null, auto, hasDefault, key]. */
	public static function columnsOf($table) {
		$columns = [];
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		$res = sql('SHOW COLUMNS FROM ' . self::quoteName($table), $eo);
		while($res && ($row = db_fetch_assoc($res))) {
			$columns[$row['Field']] = [
				'name' => $row['Field'],
				'type' => $row['Type'],
				'null' => strtoupper($row['Null']) === 'YES',
				'auto' => stripos($row['Extra'], 'auto_increment') !== false,
				'hasDefault' => $row['Default'] !== null,
				'key' => $row['Key'],
			];
		}
		return $columns;
	}

	public static function quoteName($name) {
		return '`' . str_replace('`', '``', (string) $name) . '`';
	}

	/** Suggested field for each CSV column: a field whose name or caption equals the heading. */
	public static function guessMapping($headings, $fields) {
		// letters and digits of any script, as characters (a heading in the application's encoding)
		$norm = function($s) {
			$letters = preg_replace('/[^\p{L}\p{N}]+/u', '', Charset::cleaned(Charset::toUtf8((string) $s)));
			return mb_strtolower((string) $letters, 'UTF-8');
		};
		$mapping = [];
		$used = [];
		foreach($headings as $i => $heading) {
			$mapping[$i] = '';
			foreach($fields as $name => $caption) {
				if(isset($used[$name])) continue;
				if($norm($heading) !== '' && ($norm($heading) === $norm($name) || $norm($heading) === $norm($caption))) {
					$mapping[$i] = $name;
					$used[$name] = true;
					break;
				}
			}
		}
		return $mapping;
	}

	/* ---------------------------------------------------------------------------------------------
	 * Pages
	 * --------------------------------------------------------------------------------------------- */

	private function run() {
		$action = Request::oneOf('action', ['', 'upload', 'map', 'start', 'progress', 'batch', 'report'], '');
		$isPost = is_post_request();

		if(!$this->memberMayImport()) {
			if($action === 'batch') $this->json(['error' => 'You are not allowed to import data.'], 403);
			$this->page('Import CSV data', SafeHtml::from('<div class="alert alert-danger">You are not allowed to import data. Please contact the administrator.</div>'), 403);
			return;
		}

		if($isPost && !csrf_token(true)) {
			if($action === 'batch') $this->json(['error' => 'The page has expired. Please go back and retry.'], 403);
			$this->page('Import CSV data', SafeHtml::from('<div class="alert alert-danger">The page has expired or the form is not valid. Please go back and retry.</div>'), 403);
			return;
		}

		switch($action) {
			case 'upload': if($isPost) { $this->upload(); return; } break;
			case 'map': $this->mapPage(); return;
			case 'start': if($isPost) { $this->start(); return; } break;
			case 'progress': $this->progressPage(); return;
			case 'batch': if($isPost) { $this->batch(); return; } $this->json(['error' => 'Not allowed'], 405);
			case 'report': $this->reportPage(); return;
		}
		$this->uploadPage();
	}

	private function memberMayImport() {
		$mi = getMemberInfo();
		if(empty($mi['username'])) return false;
		$guest = config('adminConfig')['anonymousMember'] ?? 'guest';
		if($mi['username'] == $guest) return false;
		return userCanImport() ? true : false;
	}

	/** Tables the member may insert into: name => caption. */
	private function tables() {
		$tables = [];
		foreach(getTableList() as $name => $info) {
			$perm = getTablePermissions($name);
			if(empty($perm['insert'])) continue;
			$tables[$name] = is_array($info) ? (string) ($info[0] ?? $name) : (string) $info;
		}
		return $tables;
	}

	/* the upload form; $chosen holds the choices to show again (table, separator, quote, encoding, header) */
	private function uploadPage($error = '', $chosen = []) {
		$tables = $this->tables();
		// the application's own encoding, which its CSV export writes, unless another was chosen
		$chosen += ['encoding' => Charset::name()];
		// the options of a list, the one chosen before selected; captions are text
		$options = function($key, $captions) use ($chosen) {
			$html = '';
			foreach($captions as $value => $caption) {
				$html .= HtmlTemplate::render('<option value="<%%VALUE%%>"<%%SELECTED%%>><%%CAPTION%%></option>', [
					'VALUE' => ($key === 'separator' && $value === "\t") ? 'tab' : $value,
					'SELECTED' => (isset($chosen[$key]) && (string) $chosen[$key] === (string) $value) ? ' selected' : '',
					'CAPTION' => $caption,
				]);
			}
			return SafeHtml::from($html);
		};

		$form = !count($tables) ? '<div class="alert alert-warning">There is no table that you may add records to.</div>' : HtmlTemplate::render(<<<'HTML'
			<form method="post" enctype="multipart/form-data" action="import-csv.php" id="csv-import-upload" class="form-horizontal">
				<%%TOKEN%%>
				<input type="hidden" name="action" value="upload">
				<div class="form-group">
					<label class="col-sm-3 control-label" for="csv-table">Table</label>
					<div class="col-sm-6"><select class="form-control" name="table" id="csv-table">
						<%%TABLES%%>
					</select></div>
				</div>
				<div class="form-group">
					<label class="col-sm-3 control-label" for="csv-file">CSV file</label>
					<div class="col-sm-6"><input type="file" name="csv_file" id="csv-file" accept=".csv,.txt,text/csv" required></div>
				</div>
				<div class="form-group">
					<label class="col-sm-3 control-label" for="csv-separator">Field separator</label>
					<div class="col-sm-3"><select class="form-control" name="separator" id="csv-separator">
						<%%SEPARATORS%%>
					</select></div>
				</div>
				<div class="form-group">
					<label class="col-sm-3 control-label" for="csv-quote">Quote character</label>
					<div class="col-sm-3"><select class="form-control" name="quote" id="csv-quote">
						<%%QUOTES%%>
					</select></div>
				</div>
				<div class="form-group">
					<label class="col-sm-3 control-label" for="csv-encoding">Encoding</label>
					<div class="col-sm-3"><select class="form-control" name="encoding" id="csv-encoding">
						<%%ENCODINGS%%>
					</select></div>
				</div>
				<div class="form-group">
					<div class="col-sm-offset-3 col-sm-6"><div class="checkbox"><label>
						<input type="checkbox" name="header" id="csv-header" value="1"<%%HEADER%%>> The first line holds the column names
					</label></div></div>
				</div>
				<div class="form-group">
					<div class="col-sm-offset-3 col-sm-6"><button type="submit" class="btn btn-primary" id="csv-upload">Preview &gt;</button></div>
				</div>
			</form>
HTML, [
			'TOKEN' => SafeHtml::from(csrf_token()),
			'TABLES' => $options('table', $tables),
			'SEPARATORS' => $options('separator', self::SEPARATORS),
			'QUOTES' => $options('quote', self::QUOTES),
			'ENCODINGS' => $options('encoding', array_combine(self::encodings(), self::encodings())),
			'HEADER' => ($chosen['header'] ?? true) ? ' checked' : '',
		]);

		$this->page('Import CSV data', SafeHtml::from(
			($error !== '' ? HtmlTemplate::render('<div class="alert alert-danger csv-import-error"><%%ERROR%%></div>', ['ERROR' => $error]) : '') . $form
		), $error === '' ? 200 : 400);
	}

	private function upload() {
		$table = Request::text('table');
		if(!array_key_exists($table, $this->tables())) {
			$this->uploadPage('Choose a table that you may add records to.');
			return;
		}

		$file = $_FILES['csv_file'] ?? null;
		if(!is_array($file) || is_array($file['error'] ?? null) || ($file['error'] ?? UPLOAD_ERR_NO_FILE) !== UPLOAD_ERR_OK || !is_uploaded_file($file['tmp_name'])) {
			$this->uploadPage('The CSV file could not be uploaded. Please try again.');
			return;
		}

		$separator = Request::val('separator');
		$separator = $separator === 'tab' ? "\t" : $separator;
		if(!is_string($separator) || !array_key_exists($separator, self::SEPARATORS)) $separator = ',';
		$quote = Request::oneOf('quote', array_keys(self::QUOTES), '"');
		$encoding = Request::oneOf('encoding', self::encodings());

		$folder = self::jobFolder();
		if($folder === false) {
			$this->uploadPage('The folder for import files could not be created.');
			return;
		}
		self::removeOldJobs($folder);
		$id = bin2hex(random_bytes(16));
		if(!move_uploaded_file($file['tmp_name'], "{$folder}/{$id}.csv")) {
			$this->uploadPage('The CSV file could not be stored.');
			return;
		}

		// a file that is not valid in the chosen encoding would lose its characters: refused, with the encoding it is likely in
		$bad = self::firstInvalidLine("{$folder}/{$id}.csv", $encoding);
		if($bad > 0) {
			$likely = ($encoding === 'UTF-8' && self::utf8CutShort("{$folder}/{$id}.csv", $bad)) ? 'UTF-8' : self::likelyEncoding("{$folder}/{$id}.csv", $encoding);
			@unlink("{$folder}/{$id}.csv");
			$this->uploadPage("The file is not valid {$encoding}: line {$bad} holds bytes that are no {$encoding} text, so its characters would be lost. " .
				($likely === $encoding ? 'The file may be damaged or cut short: save it again from the program that made it and upload it again.'
					: "It reads as {$likely}, chosen below: upload it again with the encoding it was saved in."),
				['table' => $table, 'separator' => $separator, 'quote' => $quote, 'encoding' => $likely, 'header' => (bool) Request::val('header')]);
			return;
		}

		// a UTF-16 file is read as the UTF-8 text it holds, converted once here
		if(!self::convertToUtf8("{$folder}/{$id}.csv", $encoding)) {
			@unlink("{$folder}/{$id}.csv");
			$this->uploadPage("The {$encoding} file could not be converted to UTF-8 for the import. Please try again.");
			return;
		}

		// lines that end in a carriage return alone are read as lines; a quoted value that the file
		// never closes would swallow the rows after it: refused, naming where it opens
		$open = self::checkLineEnds("{$folder}/{$id}.csv", $separator, $quote, ($encoding === 'UTF-16LE' || $encoding === 'UTF-16BE') ? 'UTF-8' : $encoding);
		if($open !== 0) {
			@unlink("{$folder}/{$id}.csv");
			$this->uploadPage($open < 0 ? 'The CSV file could not be read. Please try again.'
				: "The file ends inside the quoted value that begins on line {$open}: the file may be cut short, or a quote is missing there. " .
					'Nothing was imported: mend the file and upload it again.',
				['table' => $table, 'separator' => $separator, 'quote' => $quote, 'encoding' => $encoding, 'header' => (bool) Request::val('header')]);
			return;
		}

		$job = [
			'id' => $id,
			'member' => getLoggedMemberID(),
			'table' => $table,
			'fileName' => basename((string) ($file['name'] ?? 'file.csv')),
			'separator' => $separator,
			'quote' => $quote,
			'fileEncoding' => $encoding,
			'encoding' => ($encoding === 'UTF-16LE' || $encoding === 'UTF-16BE') ? 'UTF-8' : $encoding,
			'header' => (bool) Request::val('header'),
			'state' => 'new',
		];
		$this->saveJob($job);
		$this->redirect("import-csv.php?action=map&job={$id}");
	}

	private function mapPage() {
		$job = $this->loadJob();
		if(!$job) return;
		$columns = self::columnsOf($job['table']);
		$fields = $this->fieldCaptions($job['table'], $columns);

		list($fh, $encoding) = self::openCsv(self::jobFolder() . "/{$job['id']}.csv", $job['encoding']);
		$rows = [];
		$headings = [];
		while($fh && count($rows) < self::PREVIEW_ROWS + ($job['header'] ? 1 : 0)) {
			$record = self::readRecord($fh, $job['separator'], $job['quote'], $encoding);
			if($record === null) break;
			if(!count($record['values'])) continue;
			$rows[] = $record['values'];
		}
		if($fh) fclose($fh);
		if(!count($rows)) {
			$this->page('Import CSV data', SafeHtml::from('<div class="alert alert-danger">The CSV file holds no data.</div><a href="import-csv.php" class="btn btn-default">&lt; Back</a>'), 400);
			return;
		}
		if($job['header']) $headings = array_shift($rows);
		$width = max(array_map('count', array_merge([$headings], $rows)));
		for($i = count($headings); $i < $width; $i++) $headings[$i] = 'Column ' . ($i + 1);
		$mapping = self::guessMapping($headings, $fields);

		$keys = $this->keyFields($columns);
		$perm = getTablePermissions($job['table']);

		$headingCells = '';
		$mapCells = '';
		foreach($headings as $i => $heading) {
			$headingCells .= HtmlTemplate::render('<th><%%HEADING%%></th>', ['HEADING' => $heading]);
			$fieldOptions = '';
			foreach($fields as $name => $caption)
				$fieldOptions .= HtmlTemplate::render('<option value="<%%VALUE%%>"<%%SELECTED%%>><%%CAPTION%%></option>', ['VALUE' => $name, 'SELECTED' => $mapping[$i] === $name ? ' selected' : '', 'CAPTION' => $caption]);
			$mapCells .= HtmlTemplate::render(<<<'HTML'
						<td><select class="form-control input-sm csv-map" name="map[<%%I%%>]" data-column="<%%I%%>">
							<option value="">(do not import)</option>
							<%%OPTIONS%%>
						</select></td>
HTML, ['I' => $i, 'OPTIONS' => SafeHtml::from($fieldOptions)]);
		}
		$previewRows = '';
		foreach($rows as $row) {
			$cells = '';
			for($i = 0; $i < $width; $i++) $cells .= HtmlTemplate::render('<td><%%CELL%%></td>', ['CELL' => $row[$i] ?? '']);
			$previewRows .= "<tr>{$cells}</tr>";
		}
		$readings = '';
		foreach($this->readingOf($job['table'], $columns, $fields) as $field => $reads)
			$readings .= HtmlTemplate::render('<li><b><%%FIELD%%></b>: <%%READS%%></li>', ['FIELD' => $fields[$field], 'READS' => $reads]);

		// the box that says how values are read, where the table has fields read in a way of their own
		if($readings !== '')
			$readings = HtmlTemplate::render(<<<'HTML'
			<div class="well well-sm" id="csv-reads">
				<p>How the values are read:</p>
				<ul>
					<%%READINGS%%>
				</ul>
				<p>A value that is not one of these is refused, with its line and the reason, and its row is not imported.</p>
			</div>

HTML, ['READINGS' => SafeHtml::from($readings)]);

		$keyChoice = '<input type="hidden" name="mode" value="insert">';
		if(count($keys)) {
			$keyOptions = '';
			foreach($keys as $k) $keyOptions .= HtmlTemplate::render('<option value="<%%VALUE%%>"><%%CAPTION%%></option>', ['VALUE' => $k, 'CAPTION' => $fields[$k] ?? $k]);
			$keyChoice = HtmlTemplate::render(<<<'HTML'
			<div class="form-group">
				<label for="csv-key">Records are the same when they have the same</label>
				<select class="form-control" name="key" id="csv-key" style="max-width: 20em;">
					<%%KEYS%%>
				</select>
			</div>
			<div class="radio"><label><input type="radio" name="mode" value="insert" id="csv-mode-insert" checked> Skip rows whose record exists already (add new records only)</label></div>
			<div class="radio"><label><input type="radio" name="mode" value="update" id="csv-mode-update"<%%UPDATE_OFF%%>> Update the existing records from those rows (an empty cell leaves the record's value as it is)</label></div>
HTML, ['KEYS' => SafeHtml::from($keyOptions), 'UPDATE_OFF' => empty($perm['edit']) ? ' disabled' : '']);
		}

		$this->page('Import CSV data: map the columns', SafeHtml::from(HtmlTemplate::render(<<<'HTML'
		<p>Table <b><%%TABLE%%></b>, file <b><%%FILE%%></b>. The first rows of the file:</p>
		<form method="post" action="import-csv.php" id="csv-import-map">
			<%%TOKEN%%>
			<input type="hidden" name="action" value="start">
			<input type="hidden" name="job" value="<%%JOB%%>">
			<div class="table-responsive"><table class="table table-bordered table-condensed table-striped" id="csv-preview">
				<thead>
					<tr><%%HEADINGS%%></tr>
					<tr><%%MAP%%></tr>
				</thead>
				<tbody><%%ROWS%%></tbody>
			</table></div>

			<%%READINGS%%>
			<%%KEY_CHOICE%%>
			<p>
				<a href="import-csv.php" class="btn btn-default">&lt; Start again</a>
				<button type="submit" class="btn btn-primary" id="csv-start">Import &gt;</button>
			</p>
		</form>
HTML, [
			'TABLE' => $this->tables()[$job['table']] ?? $job['table'],
			'FILE' => $job['fileName'],
			'TOKEN' => SafeHtml::from(csrf_token()),
			'JOB' => $job['id'],
			'HEADINGS' => SafeHtml::from($headingCells),
			'MAP' => SafeHtml::from($mapCells),
			'ROWS' => SafeHtml::from($previewRows),
			'READINGS' => SafeHtml::from($readings),
			'KEY_CHOICE' => SafeHtml::from($keyChoice),
		])));
	}

	private function start() {
		$job = $this->loadJob();
		if(!$job) return;
		$columns = self::columnsOf($job['table']);
		$fields = $this->fieldCaptions($job['table'], $columns);

		$map = Request::array('map');
		$mapping = [];
		foreach($map as $i => $field) {
			if(!is_string($field) || $field === '' || !isset($fields[$field]) || in_array($field, $mapping, true)) continue;
			$mapping[(int) $i] = $field;
		}
		if(!count($mapping)) {
			$this->page('Import CSV data', SafeHtml::from(HtmlTemplate::render('<div class="alert alert-danger">Choose the field of at least one column.</div><a href="import-csv.php?action=map&amp;job=<%%JOB%%>" class="btn btn-default">&lt; Back</a>', ['JOB' => urlencode($job['id'])])), 400);
			return;
		}

		$mode = Request::oneOf('mode', ['insert', 'update'], 'insert');
		$keys = $this->keyFields($columns);
		$key = Request::oneOf('key', count($keys) ? $keys : [''], count($keys) ? $keys[0] : '');
		if($mode === 'update') {
			$perm = getTablePermissions($job['table']);
			if(empty($perm['edit'])) {
				$this->page('Import CSV data', SafeHtml::from('<div class="alert alert-danger">You may not edit records of this table, so existing records cannot be updated.</div>'), 403);
				return;
			}
		}

		// the number of values a row has: the heading line's, or the first row's
		list($fh, $encoding) = self::openCsv(self::jobFolder() . "/{$job['id']}.csv", $job['encoding']);
		$job['width'] = 0;
		while($fh && ($record = self::readRecord($fh, $job['separator'], $job['quote'], $encoding)) !== null) {
			if(!count($record['values'])) continue;
			$job['width'] = count($record['values']);
			break;
		}
		if($fh) fclose($fh);

		$job['mapping'] = $mapping;
		$job['mode'] = $mode;
		$job['key'] = in_array($key, array_values($mapping), true) ? $key : '';
		$job['offset'] = 0;
		$job['line'] = 1;
		$job['size'] = (int) @filesize(self::jobFolder() . "/{$job['id']}.csv");
		$job['counts'] = ['rows' => 0, 'imported' => 0, 'updated' => 0, 'skipped' => 0, 'failed' => 0];
		$job['failures'] = [];
		$job['skips'] = [];
		$job['state'] = 'running';
		$this->saveJob($job);
		$this->redirect("import-csv.php?action=progress&job={$job['id']}");
	}

	private function progressPage() {
		$job = $this->loadJob();
		if(!$job) return;
		$this->page('Import CSV data: importing', SafeHtml::from(HtmlTemplate::render(<<<'HTML'
		<p>Importing <b><%%FILE%%></b> into <b><%%TABLE%%></b> ...</p>
		<div class="progress"><div class="progress-bar progress-bar-striped active" id="csv-progress" role="progressbar" style="width: 0%;" aria-valuemin="0" aria-valuemax="100" aria-valuenow="0">0%</div></div>
		<p id="csv-progress-counts" class="text-muted"></p>
		<div class="alert alert-danger hidden" id="csv-progress-error"></div>
		<script>
			(function() {
				var job = <%%JOB%%>;
				var token = <%%TOKEN%%>;
				var bar = document.getElementById('csv-progress'), counts = document.getElementById('csv-progress-counts');
				var fail = function(message) {
					var box = document.getElementById('csv-progress-error');
					box.textContent = message;
					box.className = 'alert alert-danger';
				};
				var next = function() {
					var body = new URLSearchParams({ action: 'batch', job: job, csrf_token: token });
					fetch('import-csv.php', { method: 'POST', body: body, credentials: 'same-origin' })
						.then(function(r) { return r.json(); })
						.then(function(r) {
							if(r.error) { fail(r.error); return; }
							bar.style.width = r.percent + '%';
							bar.textContent = r.percent + '%';
							bar.setAttribute('aria-valuenow', r.percent);
							counts.textContent = r.counts.rows + ' rows read: ' + r.counts.imported + ' imported, ' + r.counts.updated + ' updated, ' +
								r.counts.skipped + ' skipped, ' + r.counts.failed + ' failed';
							if(r.done) { location.href = 'import-csv.php?action=report&job=' + encodeURIComponent(job); return; }
							next();
						})
						.catch(function(e) { fail('The import stopped: ' + e); });
				};
				next();
			})();
		</script>
HTML, [
			'FILE' => $job['fileName'],
			'TABLE' => $this->tables()[$job['table']] ?? $job['table'],
			'JOB' => SafeHtml::json($job['id']),
			'TOKEN' => SafeHtml::json(csrf_token(false, true)),
		])));
	}

	private function reportPage() {
		$job = $this->loadJob();
		if(!$job) return;
		$c = $job['counts'] ?? ['rows' => 0, 'imported' => 0, 'updated' => 0, 'skipped' => 0, 'failed' => 0];
		$lists = '';
		foreach(['failures' => 'Rows that failed', 'skips' => 'Rows skipped'] as $list => $title) {
			if(empty($job[$list])) continue;
			$rows = '';
			foreach($job[$list] as $f)
				$rows .= HtmlTemplate::render('<tr><td class="csv-line"><%%LINE%%></td><td class="csv-reason"><%%REASON%%></td></tr>', ['LINE' => (int) $f[0], 'REASON' => $f[1]]);
			$lists .= HtmlTemplate::render(<<<'HTML'
			<h4><%%TITLE%%></h4>
			<table class="table table-bordered table-condensed" id="csv-<%%LIST%%>">
				<thead><tr><th>Line</th><th>Reason</th></tr></thead>
				<tbody><%%ROWS%%></tbody>
			</table>
			<%%MORE%%>
HTML, [
				'TITLE' => $title, 'LIST' => $list, 'ROWS' => SafeHtml::from($rows),
				'MORE' => SafeHtml::from(count($job[$list]) >= self::KEPT_FAILURES ? '<p class="text-muted">Only the first ' . self::KEPT_FAILURES . ' are listed.</p>' : ''),
			]);
		}

		$this->page('Import CSV data: report', SafeHtml::from(HtmlTemplate::render(<<<'HTML'
		<%%UNFINISHED%%>
		<table class="table table-condensed" id="csv-report" style="max-width: 30em;">
			<tr><th>Rows read</th><td class="csv-rows"><%%ROWS%%></td></tr>
			<tr><th>Imported</th><td class="csv-imported"><%%IMPORTED%%></td></tr>
			<tr><th>Updated</th><td class="csv-updated"><%%UPDATED%%></td></tr>
			<tr><th>Skipped</th><td class="csv-skipped"><%%SKIPPED%%></td></tr>
			<tr><th>Failed</th><td class="csv-failed"><%%FAILED%%></td></tr>
		</table>
		<%%LISTS%%>
		<p><a href="import-csv.php" class="btn btn-default">Import another file</a>
		<a href="<%%TABLE%%>_view.php" class="btn btn-primary">Open the table</a></p>
HTML, [
			'UNFINISHED' => SafeHtml::from(($job['state'] ?? '') !== 'done' ? '<div class="alert alert-warning">This import has not finished.</div>' : ''),
			'ROWS' => (int) $c['rows'], 'IMPORTED' => (int) $c['imported'], 'UPDATED' => (int) $c['updated'],
			'SKIPPED' => (int) $c['skipped'], 'FAILED' => (int) $c['failed'],
			'LISTS' => SafeHtml::from($lists),
			'TABLE' => urlencode($job['table']),
		])));
	}

	/* ---------------------------------------------------------------------------------------------
	 * Importing one batch
	 * --------------------------------------------------------------------------------------------- */

	private function batch() {
		$job = $this->loadJob(true);
		if(!$job) return;
		if(($job['state'] ?? '') === 'done') $this->json($this->progress($job, true));
		if(($job['state'] ?? '') !== 'running') $this->json(['error' => 'Invalid import job'], 400);

		$table = $job['table'];
		$perm = getTablePermissions($table);
		if(empty($perm['insert']) || ($job['mode'] === 'update' && empty($perm['edit'])))
			$this->json(['error' => 'You may no longer import into this table.'], 403);

		// one batch of a job at a time: a second request while one runs would import rows twice
		$lock = @fopen(self::jobFolder() . "/{$job['id']}.lock", 'c');
		if(!$lock || !flock($lock, LOCK_EX | LOCK_NB))
			$this->json(['error' => 'This import job is being processed by another process. Please wait until it finishes.'], 409);
		// the state as it is now that the lock is held
		$job = $this->loadJob(true);
		if(($job['state'] ?? '') === 'done') $this->json($this->progress($job, true));

		@set_time_limit(120);
		$path = self::jobFolder() . "/{$job['id']}.csv";
		list($fh, $encoding) = self::openCsv($path, $job['encoding'], (int) $job['offset']);
		if(!$fh) $this->json(['error' => 'The CSV file could not be read.'], 500);

		$rows = [];
		$line = (int) $job['line'];
		if($job['offset'] == 0 && $job['header']) {
			// the heading line
			do { $record = self::readRecord($fh, $job['separator'], $job['quote'], $encoding); if($record) $line += $record['lines']; }
			while($record !== null && !count($record['values']));
		}

		$lacking = [];
		while(count($rows) < self::BATCH_ROWS) {
			$record = self::readRecord($fh, $job['separator'], $job['quote'], $encoding);
			if($record === null) break;
			$start = $line;
			$line += $record['lines'];
			// an empty line holds no row, nor does one of separators only (a spreadsheet's empty row)
			if(implode('', $record['values']) === '') continue;
			// a character that the application's encoding lacks would be stored as another, and bytes
			// that are no text would be lost: the row is refused
			$lacked = array_intersect_key($record['lacked'], array_filter($job['mapping'], 'strlen'));
			$invalid = array_intersect_key($record['invalid'], array_filter($job['mapping'], 'strlen'));
			if(count($lacked) || count($invalid)) {
				$lacking[] = [$start, $lacked, $invalid];
				continue;
			}
			$rows[] = [$start, $record['values'], $record['quoted']];
		}
		$job['offset'] = ftell($fh);
		$finished = feof($fh) || count($rows) < self::BATCH_ROWS;
		fclose($fh);
		$job['line'] = $line;

		if(count($lacking)) {
			$captions = $this->fieldCaptions($job['table'], self::columnsOf($job['table']));
			foreach($lacking as list($at, $lacked, $invalid)) {
				$job['counts']['rows']++;
				$position = count($lacked) ? key($lacked) : key($invalid);
				$field = $job['mapping'][$position];
				$this->fail($job, $at, ($captions[$field] ?? $field) . ': ' . (count($lacked) ? Request::lackedCharacter(current($lacked))
					: "the value holds bytes that are no {$job['encoding']} text, so its characters would be lost"));
			}
		}
		$this->importRows($job, $rows);
		// a batch notes refusals in two passes: the report lists them by line, each once
		foreach(['failures', 'skips'] as $list) {
			usort($job[$list], function($a, $b) { return $a[0] <=> $b[0]; });
			$job[$list] = array_slice($job[$list], 0, self::KEPT_FAILURES);
		}

		if($finished) {
			$job['state'] = 'done';
			@unlink($path);
		}
		$this->saveJob($job);
		flock($lock, LOCK_UN);
		fclose($lock);
		$this->json($this->progress($job, $finished));
	}

	private function progress($job, $done) {
		$percent = $done ? 100 : ($job['size'] > 0 ? min(99, (int) floor($job['offset'] * 100 / $job['size'])) : 0);
		return ['done' => $done, 'percent' => $percent, 'counts' => $job['counts']];
	}

	/** Imports rows ([line, values, positions of values written as ""]) into the job's table and counts them in the job. */
	private function importRows(&$job, $rows) {
		$table = $job['table'];
		$columns = self::columnsOf($table);
		$captions = $this->fieldCaptions($table, $columns);
		foreach($captions as $field => $caption) $columns[$field]['caption'] = $caption;
		foreach($this->readingOf($table, $columns, $captions) as $field => $reads) $columns[$field]['reads'] = $reads;
		// upload fields hold the name of a file of their folder: a plain file name only
		$schema = function_exists('get_table_fields') ? (get_table_fields($table) ?: []) : [];
		foreach($columns as $field => $column) if(!empty($schema[$field]['info']['upload'])) $columns[$field]['upload'] = true;
		foreach($columns as $field => $column)
			if(function_exists('lookupQuery') && lookupQuery($table, $field)) $columns[$field] += ['lookup' => $captions[$field] ?? $field, 'table' => $table];
		$width = (int) ($job['width'] ?? 0);
		$pk = getPKFieldName($table);
		$key = $job['key'];
		$transform = $this->transformFunctions[$table] ?? null;
		$filter = $this->filterFunctions[$table] ?? null;
		$options = ['table' => $table, 'mode' => $job['mode']];
		$calc = function_exists('calculated_fields') ? (calculated_fields()[$table] ?? []) : [];
		$editAll = (getTablePermissions($table)['edit'] ?? 0) == 3;
		// fields whose values the application computes (creator, creation and edit times): never taken from the file
		$automatic = function_exists('automatic_fields') ? automatic_fields($table) : ['insert' => [], 'update' => []];
		$computed = array_merge($automatic['insert'], $automatic['update']);
		$automaticValues = function($insert) use ($table) {
			return function_exists('automatic_values') ? automatic_values($table, $insert) : [];
		};
		// a column of the file whose field the record page does not take from what a person sends
		// (read-only, calculated, an auto-increment key...) is not taken when a row adds a record, or
		// changes one ($updating): the value is passed over, as the page passes over such a value. The
		// column that names the records ($key) says which record a row is: a new record is stored
		// under it (a table restored from its export keeps its keys), and an existing one is found by it.
		$fromFile = array_flip(array_filter(array_values($job['mapping']), 'strlen'));
		$notTaken = function($field, $updating) use ($table, $fromFile, $key) {
			if(!isset($fromFile[$field]) || (!$updating && $field === $key)) return false;
			return !RecordRules::takesInput($table, $field, $updating);
		};
		// the rules of a record's values, as every writer of a record asks them (the record page's
		// insert and update among them), of the values a row writes to a new record or to the stored
		// record $id; with the import's own exceptions: the values that only the column's own range
		// holds, as the export writes what was stored another way (a TIME beyond a day, the zero
		// date), are not held to the form's limits, and a key that the export wrote signed is stored
		// as it was, also where it names no record any more
		$refused = function($stored, $id = null) use ($table, $columns) {
			return implode(' ', RecordRules::valueErrors($table, $stored, $id, ['beyondTheForm' => $columns, 'signedOrphans' => true]));
		};

		// the defaults that the form of a new record fills in, for the fields that the file leaves out
		$formDefaults = [];
		if(function_exists('get_defaults')) {
			foreach(get_defaults($table) as $field => $default) {
				$default = is_scalar($default) ? trim((string) $default) : '';
				if($default === '' || !isset($columns[$field]) || isset($computed[$field])) continue;
				$type = strtolower($columns[$field]['type']);
				if(preg_match('/^date\b/', $type) && function_exists('parseMySQLDate')) $value = parseMySQLDate('', $default);
				elseif(preg_match('/^(datetime|timestamp)\b/', $type) && function_exists('parseMySQLDateTime')) $value = parseMySQLDateTime('', $default);
				else $value = $default;
				$error = '';
				$v = self::storedValue($value, $value, $columns[$field], $error);
				if($v !== false) $formDefaults[$field] = $v;
			}
		}

		$prepared = [];
		foreach($rows as list($line, $values, $quoted)) {
			$job['counts']['rows']++;
			if($width > 0 && count($values) != $width) {
				$this->fail($job, $line, 'The row has ' . count($values) . ' values where ' . ($job['header'] ? 'the heading line' : 'the first row') .
					" has {$width}: a separator or a quote may be missing or too many");
				continue;
			}
			$data = [];
			// each value as the file holds it (a text keeps its edge blanks and line breaks; the
			// readings of numbers, dates and lookups pass over blanks), without the export's formula mark
			foreach($job['mapping'] as $i => $field) $data[$field] = isset($values[$i]) ? self::formulaUnmarked($values[$i]) : '';
			$original = $data;

			if(is_callable($filter) && !call_user_func_array($filter, [$data, $options])) {
				$this->note($job, 'skips', $line, 'Left out by the filter of the table');
				$job['counts']['skipped']++;
				continue;
			}
			if(is_callable($transform)) $data = call_user_func_array($transform, [$data, $options]);
			if(!is_array($data)) {
				$this->fail($job, $line, 'The row could not be converted');
				continue;
			}

			// the cells written as "" of the fields that hold text: an empty text, where an empty cell holds no value
			$emptyText = [];
			foreach($job['mapping'] as $i => $field)
				if(isset($quoted[$i], $columns[$field]) && ($data[$field] ?? null) === '' && self::holdsText($columns[$field])) $emptyText[$field] = true;

			// the cells left empty (and not filled by the transform): an update leaves those values as they are
			$blank = [];
			foreach($original as $field => $cell) {
				if(isset($emptyText[$field])) continue;
				$value = $data[$field] ?? '';
				if(trim($cell) === '' && ($value === false || (is_scalar($value) && trim((string) $value) === ''))) $blank[$field] = true;
			}

			$stored = [];
			$error = '';
			// what an empty cell of a field that needs a value would be refused for when the row adds a
			// record (an update keeps the stored value)
			$needed = '';
			// the fields of the file's columns, and those that the table's transform (an owner's hook)
			// sets besides them
			foreach($data as $field => $value) {
				if(!isset($columns[$field]) || isset($computed[$field])) continue;
				// nor read, where no write takes it (the key names the record)
				if($field !== $key && $notTaken($field, false) && $notTaken($field, true)) continue;
				if(isset($emptyText[$field])) {
					$stored[$field] = '';
					continue;
				}
				$v = self::storedValue($value, $original[$field] ?? '', $columns[$field], $error);
				if($v === false && $job['mode'] === 'update' && isset($blank[$field]) && trim((string) $value) === '') {
					if($needed === '') $needed = $error;
					$error = '';
					continue;
				}
				if($v === false) break;
				$stored[$field] = $v;
			}
			if($error !== '') {
				$this->fail($job, $line, $error);
				continue;
			}
			$prepared[] = [$line, $stored, $blank, $needed];
		}

		// the batch is stored as one transaction, each row behind a savepoint: a row that the database
		// refuses is undone alone, and when the database undoes the whole transaction (a deadlock with
		// another import, a lost connection) none of the batch is stored: it is tried once more as a
		// whole, and else reported as not stored, row by row
		$before = $job;
		$keyCaption = $captions[$key] ?? $key;
		$with = compact('table', 'columns', 'pk', 'key', 'keyCaption', 'editAll', 'refused', 'automaticValues', 'formDefaults', 'calc', 'notTaken');
		$broken = $this->storeRows($job, $prepared, $with);
		if($broken !== '') {
			$job = $before;
			$broken = $this->storeRows($job, $prepared, $with);
		}
		if($broken !== '') {
			$job = $before;
			$lines = array_column($prepared, 0);
			$reason = 'Not stored: the database undid the whole batch of lines ' . min($lines) . ' to ' . max($lines) .
				", twice, so none of its rows was stored ({$broken})";
			foreach($lines as $line) $this->fail($job, $line, $reason);
		}
	}

	/**
	 * Stores the rows that importRows() prepared, in one transaction, and counts them in the job.
	 * Answers '' when the transaction was committed, else the database's error: the transaction is
	 * then rolled back and the job's counts of this batch are not to be believed. The table's after
	 * hooks run once the transaction is committed, once for each record stored: a batch that the
	 * database undid and that is stored again runs them once, and one never stored not at all.
	 */
	private function storeRows(&$job, $prepared, $with) {
		extract($with);
		if(!count($prepared)) return '';

		// records that exist already, by key value
		$existing = [];
		if($key !== '' && $pk) {
			$values = [];
			foreach($prepared as list(, $stored))
				if(isset($stored[$key]) && is_string($stored[$key])) $values["'" . makeSafe($stored[$key], false) . "'"] = true;
			if(count($values)) {
				$lookup = ['silentErrors' => true];
				$res = sql('SELECT ' . self::quoteName($key) . ', ' . self::quoteName($pk) . ' FROM ' . self::quoteName($table) .
					' WHERE ' . self::quoteName($key) . ' IN (' . implode(',', array_keys($values)) . ')', $lookup);
				while($res && ($row = db_fetch_row($res))) $existing[strtolower((string) $row[0])] = (string) $row[1];
			}
		}

		$error = '';
		if(!$this->query('START TRANSACTION', $error)) return $error;
		// undoes the row's statements; false when the database undid the whole transaction instead
		$undoRow = function() {
			$undo = '';
			return $this->query('ROLLBACK TO SAVEPOINT `csv_row`', $undo);
		};
		$abandon = function($error) {
			$ignored = '';
			$this->query('ROLLBACK', $ignored);
			return $error;
		};
		$owned = [];
		$parents = [];
		// the after hooks to run once the batch is committed: [when, key, arguments]
		$afterHooks = [];
		// the files that updated records no longer name, let go once the batch is committed:
		// [field, name]
		$filesLetGo = [];
		$now = time();
		foreach($prepared as list($line, $stored, $blank, $needed)) {
			$keyValue = ($key !== '' && isset($stored[$key]) && is_string($stored[$key])) ? strtolower($stored[$key]) : null;
			if(!$this->query('SAVEPOINT `csv_row`', $error)) return $abandon($error);

			if($keyValue !== null && isset($existing[$keyValue])) {
				if($job['mode'] !== 'update') {
					$this->note($job, 'skips', $line, "A record with {$keyCaption} \"{$stored[$key]}\" exists already");
					$job['counts']['skipped']++;
					continue;
				}
				$id = $existing[$keyValue];
				if(!$editAll && !check_record_permission($table, $id, 'edit')) {
					$this->fail($job, $line, "You may not edit the record with {$keyCaption} \"{$stored[$key]}\"");
					continue;
				}
				// the values that an update does not take from its input (the key among them, which found the record)
				$stored = array_filter($stored, function($field) use ($notTaken) { return !$notTaken($field, true); }, ARRAY_FILTER_USE_KEY);
				// a cell left empty keeps the value the record holds: what the row writes is judged with it
				$stored = array_diff_key($stored, $blank);
				if(($error = $refused($stored, $id)) !== '') {
					$this->fail($job, $line, $error);
					continue;
				}
				$stored = array_merge($stored, $automaticValues(false));
				// the table's before-update hook may refuse the change, or set fields, as on the record page
				$oldData = null;
				if(($error = self::beforeHookRefusal($table, 'update', $stored, $columns, $id, $oldData)) !== '') {
					$this->fail($job, $line, $error);
					continue;
				}
				// a key that child records name changes only as the record page lets it change
				if(($error = RecordRules::keyChangeRefusal($table, $id, array_filter($stored, function($v) { return !is_array($v); }))) !== '') {
					$this->fail($job, $line, $error);
					continue;
				}
				$sets = [];
				$filesBefore = [];
				foreach($stored as $field => $v) {
					if(is_array($v)) continue;
					$sets[] = self::quoteName($field) . '=' . ($v === null ? 'NULL' : "'" . makeSafe($v, false) . "'");
					if(!empty($columns[$field]['upload'])) $filesBefore[$field] = true;
				}
				// the files the record names before the change
				if(count($filesBefore)) {
					$before = stored_record($table, $id);
					foreach($filesBefore as $field => $unused)
						$filesBefore[$field] = is_array($before) ? (string) ($before[$field] ?? '') : '';
				}
				$parentsBefore = function_exists('calc_parent_records') ? calc_parent_records($table, $id) : [];
				$oldStored = stored_record($table, $id);
				$error = '';
				if(count($sets) && !$this->query('UPDATE ' . self::quoteName($table) . ' SET ' . implode(', ', $sets) .
						' WHERE ' . self::quoteName($pk) . "='" . makeSafe($id, false) . "'", $error)) {
					if(!$undoRow()) return $abandon($error);
					$this->fail($job, $line, $error);
					continue;
				}
				// a record whose key the file changed keeps its owner under the new key
				$newId = $id;
				if($pk && isset($stored[$pk]) && is_string($stored[$pk]) && $stored[$pk] !== $id)
					$newId = self::keyAsStored($table, $pk, $stored[$pk]);
				if(!$this->query("UPDATE `membership_userrecords` SET `pkValue`='" . makeSafe($newId, false) . "', `dateUpdated`={$now} WHERE `tableName`='" .
						makeSafe($table, false) . "' AND `pkValue`='" . makeSafe($id, false) . "'", $error)) {
					if(!$undoRow()) return $abandon($error);
					$this->fail($job, $line, $error);
					continue;
				}
				// a record whose owner lookup names another parent now goes to that parent's owner, with
				// the records that follow it, as on the record page
				$owner = RecordRules::changedRecordOwner($table, $oldStored, $stored);
				if($owner !== false && !set_record_owner($table, $newId, $owner)) {
					$error = 'The owner of the record could not be stored';
					if(!$undoRow()) return $abandon($error);
					$this->fail($job, $line, $error);
					continue;
				}
				$existing[$keyValue] = $newId;
				foreach($filesBefore as $field => $name)
					if($name !== '' && $name !== (string) ($stored[$field] ?? '')) $filesLetGo[] = [$field, $name];
				if(count($calc)) update_calc_fields($table, $newId, $calc);
				if(function_exists('calc_parent_records')) $parents += $parentsBefore + calc_parent_records($table, $newId);
				$afterHooks[] = ['update', $newId, ['old_data' => $oldData]];
				$job['counts']['updated']++;
				continue;
			}

			if($needed !== '') {
				$this->fail($job, $line, $needed);
				continue;
			}
			// the values that an insert does not take from its input
			$stored = array_filter($stored, function($field) use ($notTaken) { return !$notTaken($field, false); }, ARRAY_FILTER_USE_KEY);
			if(($error = $refused($stored)) !== '') {
				$this->fail($job, $line, $error);
				continue;
			}
			$stored = array_merge($stored + $formDefaults, $automaticValues(true));
			// the table's before-insert hook may refuse the record, or set fields, as on the record page
			$oldData = null;
			if(($error = self::beforeHookRefusal($table, 'insert', $stored, $columns, null, $oldData)) !== '') {
				$this->fail($job, $line, $error);
				continue;
			}
			$names = [];
			$vals = [];
			foreach($stored as $field => $v) {
				$names[] = self::quoteName($field);
				$vals[] = is_array($v) ? 'DEFAULT' : ($v === null ? 'NULL' : "'" . makeSafe($v, false) . "'");
			}
			$error = '';
			$statement = 'INSERT INTO ' . self::quoteName($table) . ' (' . implode(', ', $names) . ') VALUES (' . implode(', ', $vals) . ')';
			if(!count($names)) $statement = 'INSERT INTO ' . self::quoteName($table) . ' () VALUES ()';
			if(!$this->query($statement, $error)) {
				if(!$undoRow()) return $abandon($error);
				if(stripos($error, 'Duplicate entry') === 0 && $job['mode'] !== 'update') {
					$this->note($job, 'skips', $line, $error);
					$job['counts']['skipped']++;
				} else {
					$this->fail($job, $line, $error);
				}
				continue;
			}
			// the owner row names the key as the database holds it: the ownership checks compare keys as text
			$id = ($pk && isset($stored[$pk]) && is_string($stored[$pk])) ? self::keyAsStored($table, $pk, $stored[$pk]) : (string) db_insert_id(db_link());
			if($keyValue !== null) $existing[$keyValue] = $id;
			if(count($calc)) update_calc_fields($table, $id, $calc);
			if(function_exists('calc_parent_records')) $parents += calc_parent_records($table, $id);
			// its owner: the importer, or its parent's owner where the table takes its owner so
			$owned[(string) RecordRules::newRecordOwner($table, $stored, getLoggedMemberID())][] = $id;
			$afterHooks[] = ['insert', $id, []];
			$job['counts']['imported']++;
		}

		// the calculated fields of the parent records that the rows named, before and after, once each
		if(count($parents)) update_parent_calc_fields($table, null, $parents);

		// the records added belong to their owners, each in the owner's group (an ownership row left
		// from a record that is gone is replaced): without their owner they are not stored
		foreach($owned as $owner => $ids)
			if(($error = RecordRules::ownNewRecords($table, $ids, $owner, get_group_id($owner), $now)) !== '')
				return $abandon($error);
		if(!$this->query('COMMIT', $error)) return $abandon($error);

		// a file that an updated record no longer names goes as the record page lets it go
		foreach($filesLetGo as list($field, $name)) UploadedFile::letGo($table, $field, $name);

		// the after hooks of the records stored, in the order of the rows; an after-insert hook that
		// answers false leaves its record without an owner, as on the record page
		if(function_exists('record_after_hook'))
			foreach($afterHooks as list($when, $id, $args))
				if(!record_after_hook($table, $when, $id, $args) && $when === 'insert')
					$this->query("DELETE FROM `membership_userrecords` WHERE `tableName`='" . makeSafe($table, false) . "' AND `pkValue`='" . makeSafe((string) $id, false) . "'", $error);
		return '';
	}

	/**
	 * Runs the table's before-insert or before-update hook on a row to store ($stored: field => value as
	 * stored), as the record page runs it: an update's hook sees the record as the row would leave it,
	 * 'selectedID' its key, and in $args['old_data'] the record as it was (given back in $oldData). The
	 * fields that the hook sets are stored too. Answers '' when the row may be stored, else why not.
	 */
	private static function beforeHookRefusal($table, $when, &$stored, $columns, $id, &$oldData) {
		if(!function_exists('record_before_hook')) return '';
		$values = array_filter($stored, function($v) { return !is_array($v); });
		$args = [];
		if($when === 'update') {
			$record = stored_record($table, $id);
			if(is_array($record)) $values += $record;
			$oldData = getRecord($table, $id);
			if(is_array($oldData)) {
				$oldData = array_map('makeSafe', $oldData);
				$oldData['selectedID'] = makeSafe($id);
			}
			$values['selectedID'] = makeSafe($id);
			$args['old_data'] = $oldData;
		}
		$seen = $values;
		$message = '';
		if(!record_before_hook($table, $when, $values, $message, $args))
			return trim(strip_tags((string) $message)) !== '' ? trim(strip_tags((string) $message)) : "Refused by the before-{$when} hook of this table";
		foreach($values as $field => $v) {
			if(!isset($columns[$field]) || is_array($v) || is_object($v)) continue;
			if(array_key_exists($field, $stored) || !array_key_exists($field, $seen) || (string) $seen[$field] !== (string) $v || ($seen[$field] === null) !== ($v === null))
				$stored[$field] = $v;
		}
		return '';
	}

	/** The key $value of a record of $table as the database holds it (a number written 007 is 7). */
	private static function keyAsStored($table, $pk, $value) {
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		$res = sql('SELECT ' . self::quoteName($pk) . ' FROM ' . self::quoteName($table) . ' WHERE ' . self::quoteName($pk) .
			"='" . makeSafe($value, false) . "'", $eo);
		$row = $res ? db_fetch_row($res) : null;
		return $row ? (string) $row[0] : $value;
	}

	/** Runs a statement; false with the database's own error text in $error when it fails. */
	private function query($statement, &$error) {
		$error = '';
		try {
			$ok = db_query($statement, db_link());
		} catch(Throwable $e) {
			$error = $e->getMessage();
			return false;
		}
		if($ok) return true;
		$error = (string) db_error(db_link());
		if($error === '') $error = 'The record could not be stored';
		return false;
	}

	private function fail(&$job, $line, $reason) {
		$job['counts']['failed']++;
		$this->note($job, 'failures', $line, $reason);
	}

	/* notes a row in the report's list; the batch keeps the first KEPT_FAILURES by line */
	private function note(&$job, $list, $line, $reason) {
		$job[$list][] = [$line, $reason];
	}

	/* ---------------------------------------------------------------------------------------------
	 * Jobs: the uploaded file and the job's state, kept outside the web folder, one per member
	 * --------------------------------------------------------------------------------------------- */

	public static function jobFolder() {
		$folder = rtrim(sys_get_temp_dir(), '/\\') . '/dravona-csv-import-' . md5(function_exists('appDir') ? appDir() : __DIR__);
		if(!is_dir($folder) && !@mkdir($folder, 0700, true) && !is_dir($folder)) return false;
		return $folder;
	}

	/**
	 * A table renamed in the database (the schema update renames it): the jobs of the members that
	 * import into it go on into it under its new name. A batch of such a job running meanwhile is
	 * waited for.
	 */
	public static function tableRenamed($from, $to) {
		$folder = self::jobFolder();
		if(!$folder) return;
		foreach(glob("{$folder}/*.json") ?: [] as $file) {
			$id = basename($file, '.json');
			if(!preg_match('/^[0-9a-f]{32}$/', $id)) continue;
			$lock = @fopen("{$folder}/{$id}.lock", 'c');
			if($lock) @flock($lock, LOCK_EX);
			// the job's texts are UTF-8; a table's name is the same in any of the character sets
			$job = json_decode((string) @file_get_contents($file), true);
			if(is_array($job) && ($job['table'] ?? null) === (string) $from) {
				$job['table'] = (string) $to;
				$temp = $file . '.' . bin2hex(random_bytes(4));
				$text = json_encode($job, JSON_INVALID_UTF8_SUBSTITUTE);
				if($text === false || @file_put_contents($temp, $text) !== strlen($text) || !@rename($temp, $file)) @unlink($temp);
			}
			if($lock) { @flock($lock, LOCK_UN); @fclose($lock); }
		}
	}

	/** Files of jobs left for more than two days (an upload never imported, a finished job's state). */
	private static function removeOldJobs($folder) {
		$before = time() - 2 * 86400;
		foreach(glob("{$folder}/*.{csv,json,lock}", GLOB_BRACE) ?: [] as $file)
			if(@filemtime($file) < $before) @unlink($file);
	}

	private function saveJob($job) {
		$file = self::jobFolder() . "/{$job['id']}.json";
		$temp = $file . '.' . bin2hex(random_bytes(4));
		// JSON holds UTF-8: the texts of the job (the report's reasons quote the file) are kept in it and read back as they were
		file_put_contents($temp, json_encode(Charset::toUtf8($job), JSON_INVALID_UTF8_SUBSTITUTE));
		rename($temp, $file);
	}

	/** The job named by the request, when it is the signed-in member's; else answers an error. */
	private function loadJob($asJson = false) {
		$id = Request::text('job');
		$job = null;
		if(preg_match('/^[0-9a-f]{32}$/', $id)) {
			$text = @file_get_contents(self::jobFolder() . "/{$id}.json");
			$job = $text === false ? null : Charset::fromUtf8(json_decode($text, true));
		}
		if(is_array($job) && ($job['member'] ?? null) === getLoggedMemberID() && !array_key_exists($job['table'] ?? '', $this->tables())) {
			// the member's job, for a table that is gone or no longer open to him: said so, with what it did
			$imported = (int) ($job['counts']['imported'] ?? 0) + (int) ($job['counts']['updated'] ?? 0);
			$error = 'This import cannot go on: its table, ' . ($job['table'] ?? '') . ', is no longer one you may import into. '
				. "{$imported} rows of its file were imported before; nothing more of it is imported.";
			if($asJson) $this->json(['error' => $error], 409);
			$this->page('Import CSV data', SafeHtml::from(HtmlTemplate::render('<div class="alert alert-danger"><%%ERROR%%></div><a href="import-csv.php" class="btn btn-default">&lt; Start again</a>', ['ERROR' => $error])), 409);
			return false;
		}
		if(!is_array($job) || ($job['member'] ?? null) !== getLoggedMemberID()) {
			if($asJson) $this->json(['error' => 'Invalid import job'], 404);
			$this->page('Import CSV data', SafeHtml::from('<div class="alert alert-danger">Invalid import job</div><a href="import-csv.php" class="btn btn-default">&lt; Start again</a>'), 404);
			return false;
		}
		if(isset($job['mapping'])) {
			$mapping = [];
			foreach($job['mapping'] as $i => $f) $mapping[(int) $i] = $f;
			$job['mapping'] = $mapping;
		}
		return $job;
	}

	/** Field name => caption of the table's fields that exist as columns. */
	private function fieldCaptions($table, $columns) {
		$captions = [];
		$fields = function_exists('get_table_fields') ? get_table_fields($table) : [];
		foreach($columns as $name => $column) {
			$caption = is_array($fields[$name] ?? null) ? ($fields[$name]['info']['caption'] ?? $name) : $name;
			$captions[$name] = strip_tags((string) $caption) ?: $name;
		}
		return $captions;
	}

	/**
	 * What the values of the table's date, time and number fields are read as, by field: the text
	 * that the map page shows and that a refusal gives as its reason.
	 */
	private function readingOf($table, $columns, $fields) {
		$example = '2024-12-31';
		$shown = function_exists('app_datetime_format') ? date(app_datetime_format('php', 'd'), mktime(0, 0, 0, 12, 31, 2024)) : $example;
		if($shown !== $example) $example = "{$shown} or {$example}";
		$reads = [];
		foreach($columns as $name => $column) {
			if(!isset($fields[$name]) || $column['auto']) continue;
			// a field that the record page sets itself, as no row does (a key names the record a row is)
			if(!in_array($column['key'], ['PRI', 'UNI'], true) && !RecordRules::takesInput($table, $name, false) && !RecordRules::takesInput($table, $name, true)) {
				$reads[$name] = self::SET_BY_APPLICATION;
				continue;
			}
			$type = strtolower($column['type']);
			if(function_exists('lookupQuery') && lookupQuery($table, $name))
				$reads[$name] = "a record's caption as the field's list shows it, or the record's key";
			elseif(in_array($name, $this->yesNoFields[$table] ?? [], true))
				$reads[$name] = CheckBoxValue::IMPORT_READING;
			elseif(($kind = DateTimeValue::kindOfColumn($type)) !== '')
				$reads[$name] = DateTimeValue::importReading($kind, $example);
			elseif(preg_match('/^(decimal|numeric|float|double|real|dec|fixed|tinyint|smallint|mediumint|int|integer|bigint)\b/', $type)) {
				$format = $this->numberFormats[$table][$name] ?? null;
				if(is_array($format)) $reads[$name] = 'a number: write it as ' . self::numberForm((string) $format[0], (string) $format[1]);
				elseif(preg_match('/int/', $type)) $reads[$name] = 'a whole number: write it as 1234 (no thousands separators)';
				else $reads[$name] = 'a number: write it as ' . self::numberForm('.', ',');
			}
		}
		return $reads;
	}

	/** Columns that identify a record: the primary key and unique columns. */
	private function keyFields($columns) {
		$keys = [];
		foreach($columns as $name => $c) if($c['key'] === 'PRI') $keys[] = $name;
		foreach($columns as $name => $c) if($c['key'] === 'UNI') $keys[] = $name;
		return $keys;
	}

	/* ---------------------------------------------------------------------------------------------
	 * Output
	 * --------------------------------------------------------------------------------------------- */

	/* the page around $body (markup of this class) */
	private function page($title, SafeHtml $body, $status = 200) {
		global $Translation;
		http_response_code($status);
		$headerFile = function_exists('appDir') ? appDir('header.php') : '';
		$footerFile = function_exists('appDir') ? appDir('footer.php') : '';
		if($headerFile && is_file($headerFile)) include($headerFile);
		else echo HtmlTemplate::render('<!DOCTYPE html><html><head><meta charset="utf-8"><title><%%TITLE%%></title></head><body>', ['TITLE' => $title]);
		echo HtmlTemplate::render('<div class="page-header"><h1><%%TITLE%%></h1></div><div id="csv-import"><%%BODY%%></div>', ['TITLE' => $title, 'BODY' => $body]);
		if($footerFile && is_file($footerFile)) include($footerFile);
		else echo '</body></html>';
	}

	private function json($data, $status = 200) {
		while(ob_get_level()) ob_end_clean();
		http_response_code($status);
		header('Content-type: application/json');
		echo json_encode($data, JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_INVALID_UTF8_SUBSTITUTE);
		exit;
	}

	private function redirect($url) {
		header('Location: ' . $url);
		exit;
	}
}
