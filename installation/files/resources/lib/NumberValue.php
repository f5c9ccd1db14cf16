<?php
/**
 * How a number that a person writes is read: the one reading of the record page's form and of the
 * CSV import. A number may be written as stored (1234.5) or as it is shown: with a currency sign
 * or code before or after it, its thousands separated in groups of three digits, a percent sign
 * after it. The form's check in the browser (Dravona.Validation.number) reads the same way.
 */
class NumberValue {
	/**
	 * $value as stored, with a point before its decimals: '' for an empty value, false for one that
	 * is not plainly a number with $decimal before its decimals and $thousands between groups of
	 * three digits ("12,5" where the comma separates thousands is refused, never read as 125).
	 */
	public static function read($value, $decimal = '.', $thousands = ',') {
		// read as UTF-8, whatever the application's encoding: a currency sign beyond ASCII is one character
		$value = trim((string) Charset::toUtf8((string) $value));
		if($value === '') return '';
		// the sign before or after a currency sign or code ("-$5", "$-5", "EUR -5"), a percent sign after
		// the number; a code is written in capitals (12abc is no number)
		$currency = '(?:[$\x{20AC}\x{A3}\x{A5}]|[A-Z]{3})';
		if(!preg_match('/^([-+]?)\s*' . $currency . '?\s*([-+]?)\s*([0-9.,]+)\s*(?:%|' . $currency . ')?$/u', $value, $m)) return false;
		if($m[1] !== '' && $m[2] !== '') return false;

		$d = preg_quote($decimal, '/');
		$t = preg_quote($thousands, '/');
		$plain = "/^([0-9]+({$d}[0-9]*)?|{$d}[0-9]+)$/";
		$grouped = "/^[0-9]{1,3}({$t}[0-9]{3})+({$d}[0-9]*)?$/";
		if(!preg_match($plain, $m[3]) && ($thousands === '' || !preg_match($grouped, $m[3]))) return false;

		$number = $thousands === '' ? $m[3] : str_replace($thousands, '', $m[3]);
		$number = str_replace($decimal, '.', $number);
		return ($m[1] . $m[2] === '-' ? '-' : '') . $number;
	}

	/**
	 * A typed number (a point before the decimals, commas between thousands) as stored; a value
	 * written as stored, and one that does not read as a number, come back as they are, for the
	 * field's rule to take or refuse.
	 */
	public static function typed($value) {
		if(!is_scalar($value) || is_bool($value)) return $value;
		$text = trim((string) $value);
		if(preg_match('/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/', $text)) return $value;
		$read = self::read($text);
		return ($read === false || $read === '') ? $value : $read;
	}
}
