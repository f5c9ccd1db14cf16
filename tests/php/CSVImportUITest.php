<?php
/* Reading CSV records and cleaning their values for the import. */
final class CSVImportUITest extends PHPUnit\Framework\TestCase {
	private static function csv($bytes) {
		$path = tempnam(sys_get_temp_dir(), 'csvtest');
		file_put_contents($path, $bytes);
		return $path;
	}

	private static function records($bytes, $separator = ',', $quote = '"', $encoding = 'UTF-8') {
		$path = self::csv($bytes);
		list($fh, $enc) = CSVImportUI::openCsv($path, $encoding);
		$out = [];
		while(($r = CSVImportUI::readRecord($fh, $separator, $quote, $enc)) !== null) $out[] = $r;
		fclose($fh);
		unlink($path);
		return $out;
	}

	public function testNumbersKeepTheirSignAndDecimalPoint() {
		$cases = [
			// value, decimal and thousands separators, stored (false: refused)
			['$1,234.50', '.', ',', '1234.50'],
			['-$1,234.50', '.', ',', '-1234.50'],
			['$-1,234.50', '.', ',', '-1234.50'],
			['EUR -5', '.', ',', '-5'],
			['5 EUR', '.', ',', '5'],
			['-0.75', '.', ',', '-0.75'],
			['.5', '.', ',', '.5'],
			['12.50%', '.', ',', '12.50'],
			['1,234,567', '.', ',', '1234567'],
			['  ', '.', ',', ''],
			['abc', '.', ',', false],
			['1-2', '.', ',', false],
			['--5', '.', ',', false],
			['-$-5', '.', ',', false],
			// a decimal comma where commas separate thousands, or thousands where they do not group by three
			['12,5', '.', ',', false],
			['1,23.5', '.', ',', false],
			['1,234,5', '.', ',', false],
			['1.234.56', '.', ',', false],
			// the other way round
			['1.234,56', ',', '.', '1234.56'],
			['-12,5', ',', '.', '-12.5'],
			['EUR 1.234.567,8', ',', '.', '1234567.8'],
			['12.5', ',', '.', false],
			['1,234.56', ',', '.', false],
			// no thousands separators at all
			['1234.56', '.', '', '1234.56'],
			['1,234.56', '.', '', false],
		];
		foreach($cases as list($in, $decimal, $thousands, $out))
			$this->assertSame($out, CSVImportUI::number($in, $decimal, $thousands), "$in with '$decimal' '$thousands'");
		$this->assertSame('1,234.56 (a point before the decimals, a comma between thousands)', CSVImportUI::numberForm('.', ','));
		$this->assertSame('1234,56 (a comma before the decimals, no thousands separators)', CSVImportUI::numberForm(',', ''));
	}

	// The form's and the import's reading of a typed number: as stored, or shown with a point before the
	// decimals and commas between thousands; what does not read so stays as typed, for the rule to refuse
	public function testATypedNumberReadsAsStoredOrAsShown() {
		$cases = [
			['1,234.50', '1234.50'], ['$1,234.50', '1234.50'], ['-$5', '-5'], ['1234.5', '1234.5'], [' 12.5 ', ' 12.5 '],
			['1e3', '1e3'], ['', ''], ['12,5', '12,5'], ['1,23.4', '1,23.4'], ['1.234,50', '1.234,50'], ['abc', 'abc'], ['12abc', '12abc'], ['12 EUR', '12'],
		];
		foreach($cases as list($in, $out)) $this->assertSame($out, NumberValue::typed($in), $in);
		$this->assertNull(NumberValue::typed(null));
	}

	public function testTimesOfDayIn12Or24Hours() {
		$cases = [
			['23:59', '23:59:00'], ['7:05:09', '07:05:09'], ['0:00', '00:00:00'], ['11:59 PM', '23:59:00'], ['12:00 am', '00:00:00'],
			['12:30pm', '12:30:00'], ['1:05 p.m.', '13:05:00'], ['', ''],
			['24:00', false], ['13:99', false], ['25:61', false], ['abc', false], ['noon', false], ['13:00 pm', false], ['10:00:60', false],
			['2024-12-31 10:00', false], ['10', false],
			// what a TIME column holds beyond a day or before its start, as the export writes it
			['838:59:59', '838:59:59'], ['-838:59:59', '-838:59:59'], ['24:00:00', '24:00:00'], ['-00:30:00', '-00:30:00'],
			['839:00:00', false], ['100:00', false], ['-5:00', false],
		];
		foreach($cases as list($in, $out)) {
			$this->assertSame($out, DateTimeValue::importedTime($in), $in);
			// the name that hooks may call reads the same
			$this->assertSame($out, CSVImportUI::timeOfDay($in), $in);
		}
		// one reading of a time of day: a date's time reads as the time field's
		if(!function_exists('guessMySQLDateTime')) require_once dirname(__DIR__, 2) . '/generators/server/text/snippets/guessMySQLDateTime.php';
		foreach(['23:59', '7:05:09', '11:59 PM', '12:00 am', '1:05 p.m.', '24:00', '13:99', '13:00 pm', '10:00:60'] as $time) {
			$clock = DateTimeValue::clockTime($time);
			$this->assertSame($clock === false ? false : "2024-12-31 {$clock}", guessMySQLDateTime("2024-12-31 {$time}"), $time);
		}
	}

	public function testUnreadableDatesAreFalseNeverTheStartOfTime() {
		$this->assertFalse(CSVImportUI::dateTime('not a date'));
		$this->assertFalse(CSVImportUI::dateTime('31/31/2024 25:99', 'H:i:s'));
		$this->assertSame('', CSVImportUI::dateTime('  '));
		$this->assertSame('2026-12-31 23:59:00', CSVImportUI::dateTime('Dec 31, 2026 11:59 PM'));
		$this->assertSame('23:59:00', CSVImportUI::dateTime('11:59 PM', 'H:i:s'));

		$this->assertFalse(CSVImportUI::readable('', '31/02/2024'));
		$this->assertSame('', CSVImportUI::readable('', ''));
		$this->assertSame('2024-02-01', CSVImportUI::readable('2024-02-01', '01/02/2024'));
	}

	/** A date that a data format writes reads back in the format's own order, not the application's. */
	public function testADateReadsBackAsItsDataFormatWritesIt() {
		$cases = [
			// [what the export wrote, the format's date part, its time part, read as]
			['05/03/2026 01:30 PM', 'd/m/Y', 'h:i A', '2026-03-05 13:30:00'],
			['05/03/2026 01:30 PM', 'm/d/Y', 'h:i A', '2026-05-03 13:30:00'],
			['05/03/2026', 'd/m/Y', 'h:i A', '2026-03-05 00:00:00'],
			['Dec 31, 2026 11:59 PM', 'M j, Y', 'h:i A', '2026-12-31 23:59:00'],
			['Thursday, December 31, 2026', 'l, F j, Y', '', '2026-12-31'],
			['2026-12-31 23:59', 'Y-m-d', 'H:i', '2026-12-31 23:59:00'],
			['00/00/0000 12:00 AM', 'd/m/Y', 'h:i A', '0000-00-00 00:00:00'],
			['  ', 'd/m/Y', '', ''],
		];
		foreach($cases as list($written, $date, $time, $read))
			$this->assertSame($read, DateTimeValue::importedAs($written, $date, $time), $written);
	}

	public function testRecordsWithQuotesSeparatorsAndLineBreaksInside() {
		$r = self::records("a,b,c\n\"x, y\",\"say \"\"hi\"\"\",\"two\nlines\"\nlast,,\n");
		$this->assertSame([['a', 'b', 'c'], ['x, y', 'say "hi"', "two\nlines"], ['last', '', '']], array_column($r, 'values'));
		// the record with a line break inside took two lines of the file
		$this->assertSame([1, 2, 1], array_column($r, 'lines'));
	}

	public function testAnEmptyTextIsToldFromAnEmptyField() {
		$r = self::records("a,\"\",,\" \"\n\"\",\"x\"\"\",\"\"\"\"\n\"two\nlines\",\"\"\r\n  \"\" ,\"\"x,\"\"");
		$this->assertSame([['a', '', '', ' '], ['', 'x"', '"'], ["two\nlines", ''], [' ', 'x', '']], array_column($r, 'values'));
		// the positions of the values written as two quotes with nothing between them
		$this->assertSame([[1 => true], [0 => true], [1 => true], [2 => true]], array_column($r, 'quoted'));
		$this->assertSame([1, 1, 2, 1], array_column($r, 'lines'));
		$r = self::records("x;'';\n", ';', "'");
		$this->assertSame([[1 => true]], array_column($r, 'quoted'));
	}

	public function testTheExportWritesEachValueSoThatTheImportReadsItBack() {
		$cases = [
			// value, of a column of bytes, cell, what the import reads
			[null, false, '', ''],
			['', false, '""', ''],
			['say "hi"', false, '"say ""hi"""', 'say "hi"'],
			['=1+1', false, '"\'=1+1"', '=1+1'],
			['-5', false, '"-5"', '-5'],
			["\xFF\x00A", true, '"0xff0041"', "\xFF\x00A"],
			['0x41', true, '"0x30783431"', '0x41'],
			['0x', true, '"0x"', '0x'],
			["line\r\nbreak\t", true, "\"line\r\nbreak\t\"", "line\r\nbreak\t"],
			['é', true, '"é"', 'é'],
			["\xC3(", true, '"0xc328"', "\xC3("],
		];
		foreach($cases as list($value, $bytes, $cell, $read)) {
			$this->assertSame($cell, CSVImportUI::csvCell($value, $bytes), json_encode([$value, $bytes], JSON_INVALID_UTF8_SUBSTITUTE));
			// (a row of one empty field is an empty line, which holds no values)
			$values = self::records($cell . "\n")[0]['values'];
			$back = CSVImportUI::formulaUnmarked($values[0] ?? '');
			$this->assertSame($read, $bytes ? CSVImportUI::bytesOfCell($back) : $back, $cell);
		}
	}

	public function testByteOrderMarkAndOtherSeparatorsAndQuotes() {
		$r = self::records("\xEF\xBB\xBFname;note\n'a;b';c\n", ';', "'");
		$this->assertSame([['name', 'note'], ['a;b', 'c']], array_column($r, 'values'));
		$r = self::records("x\ty\n1\t2\n", "\t");
		$this->assertSame([['x', 'y'], ['1', '2']], array_column($r, 'values'));
	}

	public function testEncodingsComeInAsUtf8() {
		$r = self::records("caf\xE9,na\xEFve\n", ',', '"', 'ISO-8859-1');
		$this->assertSame([['café', 'naïve']], array_column($r, 'values'));
		$r = self::records(mb_convert_encoding("\u{FEFF}Zoë,1\nÅsa,2\n", 'UTF-16LE', 'UTF-8'), ',', '"', 'UTF-16LE');
		$this->assertSame([['Zoë', '1'], ['Åsa', '2']], array_column($r, 'values'));
		// bytes that are not UTF-8 in a file said to be UTF-8 do not pass through as they are
		$r = self::records("ok,bad\xFF\n");
		$this->assertTrue(mb_check_encoding($r[0]['values'][1], 'UTF-8'));
	}

	public function testAUtf16FileWithABrokenCharacterIsFoundByLine() {
		// long enough that the check reads it in several pieces, with pairs of surrogates throughout
		$lines = ['Label'];
		for($i = 1; $i <= 9000; $i++) $lines[] = "row {$i} \u{1F600} caf\u{E9}";
		$text = "\u{FEFF}" . implode("\r\n", $lines) . "\r\n";
		foreach(['UTF-16LE', 'UTF-16BE'] as $encoding) {
			$whole = mb_convert_encoding($text, $encoding, 'UTF-8');
			$path = self::csv($whole);
			$this->assertSame(0, CSVImportUI::firstInvalidLine($path, $encoding), $encoding);
			$this->assertCount(9001, self::records($whole, ',', '"', $encoding), $encoding);

			// half of a pair on line 8000: the reading of the file would stop there
			$at = strpos($whole, mb_convert_encoding('row 7999 ', $encoding, 'UTF-8'));
			$half = $encoding === 'UTF-16LE' ? "\x3D\xD8" : "\xD8\x3D";
			file_put_contents($path, substr($whole, 0, $at) . $half . substr($whole, $at));
			$this->assertSame(8000, CSVImportUI::firstInvalidLine($path, $encoding), $encoding);

			// cut short in the middle of the last character
			file_put_contents($path, substr($whole, 0, -1));
			$this->assertSame(9001, CSVImportUI::firstInvalidLine($path, $encoding), $encoding);
			unlink($path);
		}
	}

	public function testReadingGoesOnWhereTheLastBatchStopped() {
		$lines = ['Label'];
		for($i = 1; $i <= 3000; $i++) $lines[] = "row {$i} caf\u{E9}";
		$text = "\u{FEFF}" . implode("\r\n", $lines) . "\r\n";
		foreach(['UTF-8', 'UTF-16LE', 'UTF-16BE'] as $encoding) {
			$path = self::csv($encoding === 'UTF-8' ? $text : mb_convert_encoding($text, $encoding, 'UTF-8'));
			$read = [];
			$offset = 0;
			$rounds = 0;
			do {
				$this->assertLessThan(5, $rounds++, "{$encoding}: the reading ends");
				list($fh, $enc) = CSVImportUI::openCsv($path, $encoding, $offset);
				for($n = 0; $n < 1000 && ($r = CSVImportUI::readRecord($fh, ',', '"', $enc)) !== null; $n++) $read[] = $r['values'][0];
				$offset = ftell($fh);
				$end = feof($fh) || $n < 1000;
				fclose($fh);
			} while(!$end);
			unlink($path);
			$this->assertSame($lines, $read, $encoding);
		}
	}

	public function testAUtf16FileIsConvertedOnceToUtf8WithPairsSplitAcrossChunks() {
		// a character pair across the 64 KiB chunks of the conversion, and one at the very end
		$text = "\u{FEFF}Label\r\n" . str_repeat('a', 32767 - 8) . "\u{1F600}\r\nlast \u{1F600}";
		foreach(['UTF-16LE', 'UTF-16BE'] as $encoding) {
			$path = self::csv(mb_convert_encoding($text, $encoding, 'UTF-8'));
			$this->assertTrue(CSVImportUI::convertToUtf8($path, $encoding), $encoding);
			$this->assertSame($text, file_get_contents($path), $encoding);
			unlink($path);
		}
		// a UTF-8 file stays as it is
		$path = self::csv("x,\xE9\n");
		$this->assertTrue(CSVImportUI::convertToUtf8($path, 'UTF-8'));
		$this->assertSame("x,\xE9\n", file_get_contents($path));
		unlink($path);
	}

	public function testCheckBoxesReadOneZeroYesOrNoAndNothingElse() {
		$cases = [['1', '1'], ['Yes', '1'], [' yes ', '1'], ['TRUE', '1'], ['0', '0'], ['No', '0'], ['off', '0'], ['', ''], ['  ', ''],
			['2', false], ['-1', false], ['Maybe', false], ['10', false]];
		foreach($cases as list($in, $out)) {
			$this->assertSame($out, CheckBoxValue::imported($in), "'$in'");
			$this->assertSame($out, CSVImportUI::yesNo($in), "'$in'");
		}
	}

	public function testTheExportWritesBoxesAndTimesAsTheImportReadsThemBack() {
		foreach(['1', '0', 1, 0] as $stored) {
			$this->assertSame($stored, CheckBoxValue::exported($stored));
			$this->assertSame((string) $stored, CheckBoxValue::imported(CheckBoxValue::exported($stored)));
		}
		$this->assertNull(CheckBoxValue::exported(null));
		foreach(['00:00:00', '23:59:59', '838:59:59', '-838:59:59', '24:00:00', '-00:30:00'] as $stored) {
			$this->assertSame($stored, DateTimeValue::exported($stored, 'time'));
			$this->assertSame($stored, DateTimeValue::importedTime(DateTimeValue::exported($stored, 'time')), $stored);
		}
		// a date as the export's query wrote it in the application's format
		$this->assertSame('12/31/2024', DateTimeValue::exported('12/31/2024', 'date'));
		$this->assertSame('0000-00-00 00:00:00', DateTimeValue::exported('0000-00-00 00:00:00', 'datetime'));
		foreach(['date', 'datetime', 'time', 'timestamp'] as $column) $this->assertNull(DateTimeValue::exported(null, $column));
	}

	public function testATimestampIsExportedAsTheWallTimeThatReadsBackAsTheSameMoment() {
		$zone = date_default_timezone_get();
		date_default_timezone_set('America/New_York');
		try {
			// the wall time 01:30 of 3 November 2024 happens twice in New York: its offset tells which
			$cases = [['2024-11-03 05:30:00', '2024-11-03 01:30:00 -04:00'], ['2024-11-03 06:30:00', '2024-11-03 01:30:00 -05:00'],
				['2024-07-01 16:00:00', '2024-07-01 12:00:00']];
			foreach($cases as list($utc, $written)) {
				$this->assertSame($written, DateTimeValue::exported($utc, 'timestamp'), $utc);
				$this->assertSame($utc, Request::utcTimestamp($written), $written);
				$this->assertSame($utc, DateTimeValue::stored($written, 'timestamp'), $written);
			}
			// the zero moment that the column may hold is written as held, and read back as it
			$this->assertSame('0000-00-00 00:00:00', DateTimeValue::exported('0000-00-00 00:00:00', 'timestamp'));
			$this->assertSame('0000-00-00 00:00:00', DateTimeValue::stored('0000-00-00 00:00:00', 'timestamp'));
		} finally {
			date_default_timezone_set($zone);
		}
	}

	public function testARefusalNamesTheFieldByItsCaption() {
		CSVImportUI::storedValue('x', 'x', self::column('int(11)') + ['caption' => 'Size in mm'], $error);
		$this->assertSame('Size in mm: "x" is not a whole number', $error);
		CSVImportUI::storedValue('', '', self::column('int(11)', false) + ['caption' => 'Size in mm'], $error);
		$this->assertSame('Size in mm: a value is required', $error);
	}

	public function testLinesEndingInACarriageReturnAloneAreLinesAndAnOpenQuoteAtTheEndIsFound() {
		$cases = [
			// the file, the values of its records after the check (or the line of the quote left open)
			["a,b\rc,d\re,f\r", [['a', 'b'], ['c', 'd'], ['e', 'f']]],
			["a,b\r\nc,d\ne,f\rg,h", [['a', 'b'], ['c', 'd'], ['e', 'f'], ['g', 'h']]],
			// a carriage return inside quotes is the value's own, a doubled quote is no end of the quotes
			["a,\"x\ry\"\rb,\"say \"\"hi\"\"\r\"\r", [['a', "x\ry"], ['b', "say \"hi\"\r"]]],
			["\xEF\xBB\xBFh1;h2\r'q;r';s\r", [['h1', 'h2'], ['q;r', 's']], ';', "'"],
			// a quote inside a value without quotes is a character
			["5\" pipe,x\r6,y\r", [['5" pipe', 'x'], ['6', 'y']]],
			["a,b\r\n", [['a', 'b']]],
			// cut short inside a quoted value, or a quote missing: the rows after it would be one value
			["a,b\n1,\"open\n2,3\n4,5\n", 2],
			["a,b\r1,x\r2, \"open\r\r3,y\r", 3],
			["a,\"b\"\"\n", 1],
		];
		foreach($cases as $case) {
			list($bytes, $expected) = $case;
			$separator = $case[2] ?? ',';
			$quote = $case[3] ?? '"';
			$path = self::csv($bytes);
			$this->assertSame(is_int($expected) ? $expected : 0, CSVImportUI::checkLineEnds($path, $separator, $quote), json_encode($bytes));
			if(!is_int($expected)) {
				list($fh, $enc) = CSVImportUI::openCsv($path, 'UTF-8');
				$values = [];
				while(($r = CSVImportUI::readRecord($fh, $separator, $quote, $enc)) !== null) $values[] = $r['values'];
				fclose($fh);
				$this->assertSame($expected, $values, json_encode($bytes));
			} else {
				$this->assertSame($bytes, file_get_contents($path), 'a refused file is left as it was');
			}
			unlink($path);
			$this->assertSame([], glob($path . '.*'), 'no temporary file is left');
		}

		// a file whose lines end in line feeds is left byte for byte, a long one across chunks too
		$long = "h\n" . str_repeat("\"v\r\nw\",1\r\n", 20000);
		$path = self::csv($long);
		$this->assertSame(0, CSVImportUI::checkLineEnds($path, ',', '"'));
		$this->assertSame($long, file_get_contents($path));
		unlink($path);
	}

	public function testAUtf8FileCutInTheMiddleOfACharacterIsToldFromAnotherEncoding() {
		$cases = [
			// the file, the line firstInvalidLine() finds, whether it is UTF-8 cut short
			["Label\ncaf\xC3\xA9\ncaf\xC3", 3, true],
			["Label\n\xE2\x9C", 2, true],
			["Label\n\xF0\x9F\x98", 2, true],
			// Windows-1252 text, or a bad byte before the end
			["Label\ncaf\xE9\nx\n", 2, false],
			["Label\ncaf\xE9 au lait\xE9", 2, false],
			["a\xC3\nb\xC3", 1, false],
			["Label\nx\xC3\n", 2, false],
		];
		foreach($cases as list($bytes, $line, $cut)) {
			$path = self::csv($bytes);
			$this->assertSame($line, CSVImportUI::firstInvalidLine($path, 'UTF-8'), bin2hex($bytes));
			$this->assertSame($cut, CSVImportUI::utf8CutShort($path, $line), bin2hex($bytes));
			unlink($path);
		}
	}

	public function testBlankLinesHaveNoValues() {
		$r = self::records("a\n\nb\n");
		$this->assertSame([['a'], [], ['b']], array_column($r, 'values'));
	}

	private static function column($type, $null = true, $auto = false, $hasDefault = false) {
		return ['name' => 'f', 'type' => $type, 'null' => $null, 'auto' => $auto, 'hasDefault' => $hasDefault, 'key' => ''];
	}

	public function testValuesAreCheckedAgainstTheirColumns() {
		$cases = [
			// value, column, stored (false: refused)
			['-12', self::column('int(11)'), '-12'],
			['-12', self::column('int(10) unsigned'), false],
			['12abc', self::column('int(11)'), false],
			['-1234.50', self::column('decimal(10,2)'), '-1234.50'],
			// a number as the form reads it too; thousands out of their groups of three are no number
			['1,234.50', self::column('decimal(10,2)'), '1234.50'],
			['1,23.50', self::column('decimal(10,2)'), false],
			['12abc', self::column('decimal(10,2)'), false],
			['', self::column('decimal(10,2)'), null],
			['', self::column('int(11)', false), false],
			['', self::column('int(11)', false, true), ['default' => true]],
			// a field that needs a value takes no empty text, nor blanks, of any text kind
			['', self::column('varchar(20)', false), false],
			['  ', self::column('text', false), false],
			['', self::column("enum('a','b')", false), false],
			['', self::column('varchar(20)', false, false, true), ['default' => true]],
			['', self::column('varchar(20)'), null],
			['2024-02-29', self::column('date'), '2024-02-29'],
			['0000-00-00', self::column('date'), '0000-00-00'],
			['0000-00-00 00:00:00', self::column('datetime'), '0000-00-00 00:00:00'],
			['0000-01-00', self::column('date'), false],
			['0x00ff41', self::column('blob'), "\x00\xFFA"],
			['0xABC', self::column('varbinary(8)'), '0xABC'],
			['0x41', self::column('varchar(8)'), '0x41'],
			['838:59:59', self::column('time'), '838:59:59'],
			['2023-02-29', self::column('date'), false],
			['2024-03-05 7:05', self::column('date'), '2024-03-05'],
			['2024-03-05 7:05', self::column('datetime'), '2024-03-05 07:05:00'],
			['1970-01-01x', self::column('datetime'), false],
			['23:59', self::column('time'), '23:59:00'],
			['11:59 pm', self::column('time'), '23:59:00'],
			['noon', self::column('time'), false],
			['24:00', self::column('time'), false],
			['13:99', self::column('time'), false],
			['<b>x</b>', self::column('varchar(20)'), '<b>x</b>'],
			['ééé', self::column('varchar(3)'), 'ééé'],
			['abcd', self::column('varchar(3)'), false],
			// an upload field takes a plain file name only; another text field takes any text
			['pic.png', self::column('varchar(40)') + ['upload' => true], 'pic.png'],
			['ünï cafe.pdf', self::column('varchar(40)') + ['upload' => true], 'ünï cafe.pdf'],
			['', self::column('varchar(40)') + ['upload' => true], null],
			['.htaccess', self::column('varchar(40)') + ['upload' => true], false],
			['..', self::column('varchar(40)') + ['upload' => true], false],
			['../config.php', self::column('varchar(40)') + ['upload' => true], false],
			['sub/pic.png', self::column('varchar(40)') + ['upload' => true], false],
			['sub\\pic.png', self::column('varchar(40)') + ['upload' => true], false],
			["pic.png\0.php", self::column('varchar(40)') + ['upload' => true], false],
			['../config.php', self::column('varchar(40)'), '../config.php'],
		];
		foreach($cases as list($value, $column, $stored)) {
			$got = CSVImportUI::storedValue($value, $value, $column, $error);
			$this->assertSame($stored, $got, "$value as {$column['type']}");
			$this->assertSame($stored === false, $error !== '', "$value as {$column['type']}: $error");
		}
	}

	public function testAConversionThatFailedIsReportedWithTheOriginalValue() {
		$got = CSVImportUI::storedValue(false, '31/13/2024', self::column('date'), $error);
		$this->assertFalse($got);
		$this->assertStringContainsString('31/13/2024', $error);
		// an empty cell that a conversion turned into false stays empty
		$this->assertNull(CSVImportUI::storedValue(false, '', self::column('date'), $error));
		// the reason says what the column reads, or which parent record is missing
		$date = self::column('date') + ['reads' => 'a date: write it as 31/12/2024 or 2024-12-31'];
		CSVImportUI::storedValue(false, '31/13/2024', $date, $error);
		$this->assertSame('f: "31/13/2024" is not a date: write it as 31/12/2024 or 2024-12-31', $error);
		CSVImportUI::storedValue(false, '99', self::column('int(10) unsigned') + ['lookup' => 'Customer'], $error);
		$this->assertSame('f: no such Customer "99"', $error);
		CSVImportUI::storedValue('12,5', '12,5', self::column('decimal(10,2)') + ['reads' => 'a number: write it as 1234.56'], $error);
		$this->assertSame('f: "12,5" is not a number: write it as 1234.56', $error);
	}

	public function testColumnsAreMatchedByNameOrCaption() {
		$fields = ['id' => 'ID', 'order_date' => 'Order date', 'customer' => 'Customer'];
		$this->assertSame(['customer', 'order_date', '', 'id'],
			CSVImportUI::guessMapping(['Customer', 'Order Date', 'Remarks', 'ID'], $fields));
		// a field is taken once
		$this->assertSame(['customer', ''], CSVImportUI::guessMapping(['customer', 'Customer'], $fields));
	}

	public function testNamesAreQuotedAsIdentifiers() {
		$this->assertSame('`a``b`', CSVImportUI::quoteName('a`b'));
	}

	public function testARecordSplitsAsStrGetcsvSplitsItWhereEveryByteIsACharacter() {
		$texts = ['', 'a', 'a,', ',a', ',,', '"a"', ' "a" ,b', "\t\"a\"", '"a""b"', '"a"x,b', '"unclosed', "\"open\r\n", "a\r", "a\r\n", '""', '"",""',
			'a b , c', "'q';'r'", '"a|b"|c', "x\ty\t\"z\"", ' ', '  ""x', '"a"  "b"'];
		// and texts of the bytes that matter, drawn at random (the same every run)
		mt_srand(7);
		$alphabet = ['a', 'b', ',', ';', '|', "\t", '"', "'", ' ', "\n", "\r"];
		for($n = 0; $n < 3000; $n++) {
			$text = '';
			for($length = mt_rand(0, 9); $length > 0; $length--) $text .= $alphabet[mt_rand(0, count($alphabet) - 1)];
			$texts[] = $text;
		}
		foreach($texts as $text)
			foreach([',', ';', "\t", '|'] as $separator)
				foreach(['"', "'"] as $quote) {
					// (a quote never closed is a file cut short, which the upload refuses; str_getcsv()
					// then reads past the text's end, or writes its line break twice)
					if(self::endsInsideQuotes($text, $separator, $quote)) continue;
					$expected = array_map('strval', str_getcsv($text, $separator, $quote, ''));
					$case = json_encode([$text, $separator, $quote]);
					$this->assertSame($expected, CSVImportUI::splitRecord($text, $separator, $quote), $case);
					// the walk through characters of two bytes, where the text has none
					$this->assertSame($expected, CSVImportUI::splitRecord($text, $separator, $quote, Charset::leadBytes('shift_jis')), $case);
				}
	}

	private static function endsInsideQuotes($text, $separator, $quote) {
		$state = 'start';
		foreach(str_split($text) as $c) {
			if($state === 'quoted') $state = $c === $quote ? 'closed' : 'quoted';
			elseif($c === $quote && $state !== 'value') $state = 'quoted';
			elseif($c === $separator) $state = 'start';
			elseif(!($state === 'start' && strpos(" \t\n\r\x0B\x0C", $c) !== false)) $state = 'value';
		}
		return $state === 'quoted';
	}

	public function testAQuoteNeverClosedTakesTheRestOfTheRecord() {
		$this->assertSame(['a', "open\nmore|b"], CSVImportUI::splitRecord("a|\"open\nmore|b", '|', '"', Charset::leadBytes('GBK')));
		$this->assertSame(['a', "\x96\x7C|b\n"], CSVImportUI::splitRecord("a|\"\x96\x7C|b\n", '|', '"', Charset::leadBytes('GBK')));
	}

	/* texts whose characters of two bytes end in \ _ or | in the encoding, and ASCII ones among them */
	const TRAIL_TEXTS = [
		'shift_jis' => ['ソ表十予能', 'ダ点神論', 'ポ竹', 'ソ|ポ\\ダ_', 'x', ''],
		'GBK' => ['乗客', '沖', '東京', '東|乗\\沖_', 'x', ''],
		'big5' => ['許功', '北于', '四帆', '許|功\\北_', 'x', ''],
	];

	public function testSeparatorsAndQuotesAreFoundAmongTheCharactersOfShiftJisGbkAndBig5() {
		foreach(self::TRAIL_TEXTS as $encoding => $texts) {
			$bytes = array_map(function($t) use ($encoding) { return iconv('UTF-8', $encoding === 'shift_jis' ? 'CP932' : $encoding, $t); }, $texts);
			// each text holds such a character, but for the two last
			foreach(array_slice($bytes, 0, 4) as $i => $b) $this->assertMatch('/[\x81-\xFE][\x5C\x5F\x7C]/', $b, "{$encoding} {$texts[$i]}");
			foreach([',', ';', "\t", '|'] as $separator) {
				$case = "{$encoding}, " . json_encode($separator);
				// unquoted cells (but the one that holds the separator itself), and every cell quoted
				$plain = implode($separator, array_map(function($b, $t) use ($separator) {
					return strpos($t, $separator) === false ? $b : '"' . $b . '"';
				}, $bytes, $texts));
				$quoted = implode($separator, array_map(function($b) { return '"' . $b . '"'; }, $bytes));
				$r = self::records("{$plain}\n{$quoted}\r\n\"two\nlines " . $bytes[2] . "\"{$separator}\"\"\n", $separator, '"', $encoding);
				$this->assertSame([$texts, $texts, ["two\nlines {$texts[2]}", '']], array_column($r, 'values'), $case);
				$this->assertSame([[], [], []], array_column($r, 'invalid'), $case);
				$this->assertSame([[], [5 => true], [1 => true]], array_column($r, 'quoted'), $case);
				$this->assertSame([1, 1, 2], array_column($r, 'lines'), $case);
			}
		}
	}

	private function assertMatch($pattern, $subject, $message) {
		$this->assertSame(1, preg_match($pattern, $subject), $message);
	}

	public function testAQuoteAfterTheSecondByteOfACharacterOpensNoQuotedValue() {
		// ポ ends in |: read as bytes, the | would end the value and the quote after it open one that the file never closes
		$file = "a|" . "\x83\x7C" . "\"b\nc|d\n";
		$path = self::csv($file);
		$this->assertSame(0, CSVImportUI::checkLineEnds($path, '|', '"', 'shift_jis'));
		$this->assertSame(1, CSVImportUI::checkLineEnds($path, '|', '"', 'UTF-8'));
		unlink($path);
		$this->assertSame([['a', 'ポ"b'], ['c', 'd']], array_column(self::records($file, '|', '"', 'shift_jis'), 'values'));
		// the same across the pieces that the check reads: the second byte begins the next piece
		$long = str_repeat('x', (1 << 16) - 3) . "|\x83" . "\x7C\"y\r" . "z|w\n";
		$path = self::csv($long);
		$this->assertSame(0, CSVImportUI::checkLineEnds($path, '|', '"', 'shift_jis'));
		$this->assertTrue(str_replace("\r", "\n", $long) === file_get_contents($path), 'the carriage return alone is a line end');
		unlink($path);
	}

	public function testAFileWithBytesThatItsEncodingDoesNotDefineIsFoundByLine() {
		$cases = [
			// encoding, file, the first line that is no text of it
			['Windows-1250', "name\nok \x8A\na\x81b\n", 3],
			['Windows-1252', "a\nb\n\x81\n", 3],
			['iso-8859-2', "every byte \x81\xA0\xFF is a character\n", 0],
			// the first byte of a character without its second, at the end of a line and of the file
			['shift_jis', "ok\nx\x83\ny\n", 2],
			['shift_jis', "ok\nx\x83", 2],
			['shift_jis', "\x80\n", 1],
			// ① as the programs of Windows and browsers write Shift_JIS: a character (which the row names, where the application lacks it)
			['shift_jis', "x\x87\x40y\n", 0],
			['GBK', "\xB6\x7C|\xC7\xAC\n\xA5\x5C\n", 2],
			['GBK', "\xFF\n", 1],
			['big5', "\xA5\x5C\n\x87\x40\n", 2],
			['UTF-8', "ok\n\xC3(\n", 2],
		];
		foreach($cases as list($encoding, $file, $line)) {
			$path = self::csv($file);
			$this->assertSame($line, CSVImportUI::firstInvalidLine($path, $encoding), "{$encoding} " . bin2hex($file));
			unlink($path);
		}
		// a value of such bytes is said to be no text, never passed on with them dropped
		$r = self::records("a,b\x81c\n", ',', '"', 'Windows-1250');
		$this->assertSame([1 => true], $r[0]['invalid']);
		$r = self::records("\"x\x83\",y\n", ',', '"', 'shift_jis');
		$this->assertSame([0 => true], $r[0]['invalid']);
	}

	public function testHeadingsMatchFieldsByTheirLettersInAnyScript() {
		$fields = ['a' => 'A', 'name' => '名前', 'city' => 'Město'];
		$this->assertSame(['name', 'city', ''], CSVImportUI::guessMapping(['名前', 'MĚSTO', 'ア'], $fields));
	}
}
