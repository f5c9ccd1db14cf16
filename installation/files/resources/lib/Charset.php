<?php
/*
 * The application's character encoding (datalist_db_encoding, UTF-8 when none is set) and the
 * few things that depend on it:
 *
 *   Charset::html($text)      & < > " ' escaped. A UTF-8 application replaces bytes that are not
 *                             UTF-8; in any other encoding every other byte passes as it is, so a
 *                             stored Windows-1250 or ISO-8859-2 text reaches the page byte for byte.
 *   Charset::toUtf8($value)   a text (or the texts of a list, at any depth) from the application's
 *                             encoding to UTF-8: what json_encode needs
 *   Charset::fromUtf8($value) back: a text a script sent (scripts send UTF-8) as the application
 *                             stores it
 *   Charset::json($value, $flags)  json_encode of the value's texts in UTF-8. Without
 *                             JSON_UNESCAPED_UNICODE the answer is plain ASCII, so it reads the same
 *                             in a page of any encoding.
 *
 * Every encoding the designer offers keeps the five characters & < > " ' as their ASCII bytes and
 * never uses those bytes inside another character, so escaping them byte-wise is right for all.
 */
class Charset {
	/** the converter's names of the encodings whose page name it does not know */
	const CONVERTER_NAMES = [
		'iso-8869-4' => 'ISO-8859-4', 'x-euc-jp' => 'EUC-JP', 'ks_c_5601' => 'CP949', 'dos-862' => 'CP862',
		'hz-gb-2312' => 'GB2312', 'us-ascii' => 'ISO-8859-1', '' => 'WINDOWS-1252', '0' => 'ISO-8859-1',
	];

	/** the application's encoding as pages name it */
	public static function name(): string {
		return defined('datalist_db_encoding') ? (string) datalist_db_encoding : 'UTF-8';
	}

	public static function isUtf8(): bool {
		return in_array(strtolower(self::name()), ['utf-8', 'utf8'], true);
	}

	/** the application's encoding as iconv names it */
	public static function converterName(): string {
		$name = self::name();
		return self::CONVERTER_NAMES[strtolower($name)] ?? $name;
	}

	/** a text for HTML text or a quoted attribute value; $doubleEncode false keeps entities it holds */
	public static function html($text, bool $doubleEncode = true): string {
		$text = isset($text) ? (string) $text : '';
		if(self::isUtf8()) return htmlspecialchars($text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8', $doubleEncode);
		// one byte, one character for htmlspecialchars: only the five ASCII bytes are touched
		return htmlspecialchars($text, ENT_QUOTES, 'ISO-8859-1', $doubleEncode);
	}

	/** HTML entities of $html decoded to the characters they name, in the application's encoding */
	public static function decodeEntities($html): string {
		$html = isset($html) ? (string) $html : '';
		if(self::isUtf8()) return html_entity_decode($html, ENT_QUOTES | ENT_HTML5, 'UTF-8');
		// an entity of a character the encoding lacks stays as it is written
		return preg_replace_callback('/&(?:[A-Za-z][A-Za-z0-9]*|#[0-9]+|#[xX][0-9A-Fa-f]+);/', function($m) {
			$char = html_entity_decode($m[0], ENT_QUOTES | ENT_HTML5, 'UTF-8');
			if($char === $m[0]) return $m[0];
			$converted = @iconv('UTF-8', self::converterName(), $char);
			return ($converted === false || $converted === '') ? $m[0] : $converted;
		}, $html);
	}

	public static function toUtf8($value) {
		return self::convert($value, self::converterName(), 'UTF-8');
	}

	public static function fromUtf8($value) {
		return self::convert($value, 'UTF-8', self::converterName());
	}

	/** json_encode($value, $flags) of the value with its texts in UTF-8 */
	public static function json($value, int $flags = 0) {
		return json_encode(self::toUtf8($value), $flags);
	}

	private static function convert($value, string $from, string $to) {
		if(self::isUtf8()) return $value;
		if(is_array($value)) {
			$converted = [];
			foreach($value as $k => $v) $converted[is_string($k) ? self::convert($k, $from, $to) : $k] = self::convert($v, $from, $to);
			return $converted;
		}
		if(!is_string($value) || $value === '') return $value;
		// a byte that is no character of the source encoding is dropped, never the whole text
		$converted = @iconv($from, $to . '//IGNORE', $value);
		return $converted === false ? '' : $converted;
	}
}
