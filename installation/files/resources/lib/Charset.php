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
 *   Charset::length($text), Charset::cut($text, $n)  a text's characters counted and cut as the
 *                             encoding has them (what a column counts), not its bytes
 *   Charset::lacked($text)    the first character that a page of the application sent but that the
 *                             encoding cannot hold (a browser sends it as &#1046; in a page of a
 *                             single-byte encoding; a 3-byte UTF-8 database holds no emoji), as
 *                             its code point; null when it holds them all
 *   Charset::fromEncoding($text, $encoding, &$lacked)  a text of a file in $encoding as the
 *                             application stores it; false when it holds a character the
 *                             encoding lacks ($lacked its code point) or bytes that are no text
 *   Charset::characterName($codePoint)  how messages name a character: readable in every encoding
 *   Charset::own($utf8, $fallback)  a fixed text of the code (a dash of a message) in the encoding,
 *                             or its ASCII stand-in where the encoding lacks it
 *   Charset::holds($text, $ascii)  whether the text holds one of the ASCII characters $ascii as a
 *                             character of its own (not as the second byte of another)
 *   Charset::replaced($text, $map)  strtr() of ASCII characters (one character => its replacement)
 *                             that leaves the other characters of the encoding whole
 *   Charset::likeText($text, $wildcards)  a text for a LIKE pattern whose escape character is "!"
 *   Charset::pairAt($text, $offset)  whether a character of two bytes, the second maybe ASCII,
 *                             starts at byte $offset
 *   Charset::split($separator, $text)  explode() on an ASCII separator that only a separator
 *                             of its own splits; Charset::trimmed($text, $ascii) trim() of ASCII
 *                             characters that leaves a character ending in such a byte whole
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

	/** whether a UTF-8 application stores characters beyond three bytes (emoji): its tables are utf8mb4 */
	public static function holdsFourBytes(): bool {
		return !defined('mysql_charset') || stripos((string) mysql_charset, 'utf8mb4') === 0;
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

	/** the number of characters of $text in the application's encoding (a byte that is none counts as one) */
	public static function length($text): int {
		$text = (string) $text;
		if(self::isUtf8()) return mb_strlen($text, 'UTF-8');
		$length = @iconv_strlen($text, self::converterName());
		return $length === false ? strlen($text) : $length;
	}

	/** the first $count characters of $text in the application's encoding */
	public static function cut($text, int $count): string {
		$text = (string) $text;
		if(self::isUtf8()) return mb_substr($text, 0, $count, 'UTF-8');
		$cut = @iconv_substr($text, 0, $count, self::converterName());
		return $cut === false ? substr($text, 0, $count) : $cut;
	}

	/** $text with the bytes that are no character replaced, in a UTF-8 application; as it is in any other */
	public static function cleaned($text): string {
		$text = (string) $text;
		if(!self::isUtf8() || mb_check_encoding($text, 'UTF-8')) return $text;
		return mb_convert_encoding($text, 'UTF-8', 'UTF-8');
	}

	/**
	 * The code point of the first character of $text, as a page of the application sends it, that
	 * the application's encoding cannot hold; null when there is none. A browser sends a character
	 * that its page's single-byte (or other non-Unicode) encoding lacks as a numeric character
	 * reference (&#1046;), which would otherwise be stored as those seven characters; a UTF-8
	 * database of three bytes a character holds nothing beyond U+FFFF.
	 */
	public static function lacked($text) {
		$text = (string) $text;
		if(self::isUtf8()) {
			if(self::holdsFourBytes()) return null;
			return preg_match('/[\x{10000}-\x{10FFFF}]/u', $text, $m) ? mb_ord($m[0], 'UTF-8') : null;
		}
		if(strpos($text, '&#') === false || !preg_match_all(self::REFERENCE, $text, $all)) return null;
		foreach($all[1] as $reference) if(($codePoint = self::lackedReference($reference)) !== null) return $codePoint;
		return null;
	}

	const REFERENCE = '/&#([0-9]{1,7}|[xX][0-9A-Fa-f]{1,6});/';

	/* the code point of a numeric character reference (without its &# and ;) when the encoding lacks the character, else null */
	private static function lackedReference(string $reference) {
		$codePoint = strtolower($reference[0]) === 'x' ? hexdec(substr($reference, 1)) : (int) $reference;
		$char = ($codePoint > 0 && $codePoint <= 0x10FFFF) ? mb_chr($codePoint, 'UTF-8') : false;
		if($char === false) return null;
		$converted = @iconv('UTF-8', self::converterName(), $char);
		return ($converted === false || $converted === '') ? (int) $codePoint : null;
	}

	/**
	 * A value (or the values of a list) that a page of the application sent, in UTF-8 as the person
	 * typed it: the references that the browser wrote for the characters the encoding lacks are
	 * those characters again. For giving a refused form back what was typed.
	 */
	public static function typed($value) {
		if(is_array($value)) return array_map([self::class, 'typed'], $value);
		if(!is_string($value)) return $value;
		$utf8 = self::toUtf8($value);
		if(self::isUtf8() || strpos($utf8, '&#') === false) return $utf8;
		return preg_replace_callback(self::REFERENCE, function($m) {
			$codePoint = self::lackedReference($m[1]);
			return $codePoint === null ? $m[0] : mb_chr($codePoint, 'UTF-8');
		}, $utf8);
	}

	/**
	 * A text of a file in $encoding (an encoding of the import's list, or the application's own) as
	 * the application stores it. False when it holds bytes that are no text of $encoding ($lacked
	 * null) or a character that the application's encoding lacks ($lacked its code point).
	 */
	public static function fromEncoding($text, string $encoding, &$lacked = null) {
		$lacked = null;
		$text = (string) $text;
		$from = self::CONVERTER_NAMES[strtolower($encoding)] ?? $encoding;
		$own = strtolower($from) === strtolower(self::converterName()) || (self::isUtf8() && in_array(strtolower($from), ['utf-8', 'utf8'], true));
		if($own) {
			if(self::isUtf8() && !mb_check_encoding($text, 'UTF-8')) return false;
			if(!self::isUtf8() && @iconv($from, 'UTF-8', $text) === false) return false;
			$lacked = self::isUtf8() ? self::lacked($text) : null;
			return $lacked === null ? $text : false;
		}
		$utf8 = in_array(strtolower($from), ['utf-8', 'utf8'], true) ? $text : @iconv($from, 'UTF-8', $text);
		if($utf8 === false || !mb_check_encoding($utf8, 'UTF-8')) return false;
		if(self::isUtf8()) {
			$lacked = self::lacked($utf8);
			return $lacked === null ? $utf8 : false;
		}
		$converted = @iconv('UTF-8', self::converterName(), $utf8);
		if($converted !== false) return $converted;
		foreach(mb_str_split($utf8, 1, 'UTF-8') as $char) {
			$one = @iconv('UTF-8', self::converterName(), $char);
			if($one === false || $one === '') {
				$lacked = mb_ord($char, 'UTF-8');
				break;
			}
		}
		return false;
	}

	/**
	 * A character as messages name it: its code point (U+0416), after the character itself where
	 * the application's pages can show it. Readable in a page of any encoding.
	 */
	public static function characterName(int $codePoint): string {
		$code = sprintf('U+%04X', $codePoint);
		$char = mb_chr($codePoint, 'UTF-8');
		if($char === false) return $code;
		if(self::isUtf8()) return "\"{$char}\" ({$code})";
		$own = @iconv('UTF-8', self::converterName(), $char);
		return ($own === false || $own === '') ? $code : "\"{$own}\" ({$code})";
	}

	/**
	 * $utf8 (a fixed text of the code, written in UTF-8) in the application's encoding; $fallback
	 * (ASCII) where the encoding lacks a character of it
	 */
	public static function own(string $utf8, string $fallback): string {
		if(self::isUtf8()) return $utf8;
		$converted = @iconv('UTF-8', self::converterName(), $utf8);
		return ($converted === false || $converted === '') ? $fallback : $converted;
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

	/*
	 * The characters of two bytes of the encodings whose second byte may be an ASCII byte, as the
	 * database reads them (its character set => a pattern of one such character): in Shift_JIS ダ
	 * is 0x83 0x5F ("_"), ソ 0x83 0x5C ("\"), ポ 0x83 0x7C ("|"); GBK and Big5 have the like. A
	 * byte-wise search or replacement of an ASCII character meets those second bytes, so what looks
	 * for ASCII characters in such text steps over these characters whole. A lead byte without a
	 * second byte of its range is a character alone, as the database takes it. Every other encoding
	 * the designer offers (single bytes, UTF-8, EUC-JP, EUC-KR, GB2312) uses no ASCII byte inside
	 * another character: byte-wise is exact there.
	 */
	const ASCII_SECOND_BYTES = [
		'sjis' => '[\x81-\x9F\xE0-\xFC][\x40-\x7E\x80-\xFC]',
		'cp932' => '[\x81-\x9F\xE0-\xFC][\x40-\x7E\x80-\xFC]',
		'gbk' => '[\x81-\xFE][\x40-\x7E\x80-\xFE]',
		'big5' => '[\xA1-\xF9][\x40-\x7E\xA1-\xFE]',
	];
	/** the same by the names pages give these encodings, for an application that names no database character set */
	const ASCII_SECOND_BYTE_PAGES = ['shift_jis' => 'sjis', 'sjis' => 'sjis', 'gbk' => 'gbk', 'hz-gb-2312' => 'gbk', 'big5' => 'big5'];

	/* the pattern (without delimiters) of a character of two bytes whose second may be ASCII; null where the encoding has none */
	private static function pairPattern() {
		$charset = defined('mysql_charset') ? strtolower((string) mysql_charset) : '';
		if($charset === '') $charset = self::ASCII_SECOND_BYTE_PAGES[strtolower(self::name())] ?? '';
		return self::ASCII_SECOND_BYTES[$charset] ?? null;
	}

	/**
	 * Whether a character of two bytes whose second may be an ASCII byte starts at byte $offset of
	 * $text: what reads text byte by byte (a scanner of SQL) steps over both bytes then
	 */
	public static function pairAt($text, int $offset): bool {
		$pair = self::pairPattern();
		return $pair !== null && $offset >= 0 && preg_match('/\G(?:' . $pair . ')/', (string) $text, $m, 0, $offset) === 1;
	}

	/** whether $text holds one of the ASCII characters of $ascii as a character of its own */
	public static function holds($text, string $ascii): bool {
		$text = (string) $text;
		if($ascii === '' || strpbrk($text, $ascii) === false) return false;
		$pair = self::pairPattern();
		if($pair === null) return true;
		return preg_match('/(?:' . $pair . ')(*SKIP)(*FAIL)|[' . preg_quote($ascii, '/') . ']/', $text) === 1;
	}

	/**
	 * $text with each ASCII character that is a key of $map replaced by its value, as strtr() does,
	 * the characters of the encoding whose second byte is such a character left whole
	 */
	public static function replaced($text, array $map): string {
		$text = (string) $text;
		$map = array_filter($map, function($key) { return strlen((string) $key) === 1 && ord((string) $key) < 0x80; }, ARRAY_FILTER_USE_KEY);
		if(!count($map)) return $text;
		$pair = self::pairPattern();
		if($pair === null) return strtr($text, $map);
		$keys = preg_quote(implode('', array_map('strval', array_keys($map))), '/');
		return (string) preg_replace_callback('/' . $pair . '|[' . $keys . ']/', function($m) use ($map) {
			return strlen($m[0]) === 1 ? (string) $map[$m[0]] : $m[0];
		}, $text);
	}

	/** explode($separator, $text) for a separator of ASCII characters, found only where it stands as characters of its own */
	public static function split(string $separator, $text): array {
		$text = (string) $text;
		$pair = self::pairPattern();
		if($separator === '' || $pair === null || strpos($text, $separator) === false) return $separator === '' ? [$text] : explode($separator, $text);
		return preg_split('/(?:' . $pair . ')(*SKIP)(*FAIL)|' . preg_quote($separator, '/') . '/', $text);
	}

	/** trim($text, $ascii) for ASCII characters $ascii: the second byte of the last character is never cut */
	public static function trimmed($text, string $ascii): string {
		$text = ltrim((string) $text, $ascii);
		$pair = self::pairPattern();
		if($pair === null || $ascii === '' || strpbrk(substr($text, -1), $ascii) === false) return rtrim($text, $ascii);
		preg_match_all('/' . $pair . '|[\s\S]/', $text, $chars);
		$chars = $chars[0];
		while(count($chars) && strlen(end($chars)) === 1 && strpos($ascii, end($chars)) !== false) array_pop($chars);
		return implode('', $chars);
	}

	/**
	 * $text for a LIKE pattern whose escape character is "!" ("... LIKE '%{$text}%' ESCAPE '!'"),
	 * not yet escaped for an SQL string: its % and _ stand for themselves, or with $wildcards true
	 * keep their meaning as wildcards; a "!" always stands for itself. The second byte of a
	 * character is never taken for one of them.
	 */
	public static function likeText($text, bool $wildcards = false): string {
		return self::replaced($text, $wildcards ? ['!' => '!!'] : ['!' => '!!', '%' => '!%', '_' => '!_']);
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
