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
 *   Charset::fromTool($text)  a message of a database tool (its client speaks UTF-8 by default) as
 *                             UTF-8: as it is when it is UTF-8, else read in the application's encoding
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
 *   Charset::leadBytes($encoding)  the bytes that begin a character of two bytes whose second
 *                             may be an ASCII byte (\ _ | among them): what a walk through the
 *                             text's characters passes over; '' where an ASCII byte is always
 *                             that character (single-byte encodings, UTF-8, EUC)
 *   Charset::characterName($codePoint)  how messages name a character: readable in every encoding
 *   Charset::own($utf8, $fallback)  a fixed text of the code (a dash of a message) in the encoding,
 *                             or its ASCII stand-in where the encoding lacks it
 *   Charset::sentFileName($sent)  the name of a file that a page of the application sent, in UTF-8
 *   Charset::fileNamePart($utf8, &$lacked)  a part of a file name made one plain, safe word
 *   Charset::shown($utf8)     a text in the encoding for a message, each character it lacks as its code
 *   Charset::holdsAny($text, $chars)  whether a text holds one of some ASCII characters as a
 *                             character of its own, not as the second byte of another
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
	 * null) or a character that the application's encoding lacks ($lacked its code point). A text
	 * in the application's own encoding is kept byte for byte: it is checked, never converted.
	 */
	public static function fromEncoding($text, string $encoding, &$lacked = null) {
		$lacked = null;
		$text = (string) $text;
		$from = self::CONVERTER_NAMES[strtolower($encoding)] ?? $encoding;
		$own = strtolower($from) === strtolower(self::converterName()) || (self::isUtf8() && in_array(strtolower($from), ['utf-8', 'utf8'], true));
		if($own) {
			if(self::isUtf8() && !mb_check_encoding($text, 'UTF-8')) return false;
			if(!self::isUtf8()) {
				if(@iconv(self::readingName($from), 'UTF-8', $text) === false) return false;
				$lacked = self::lackedOfOwn($text, $from);
			} else {
				$lacked = self::lacked($text);
			}
			return $lacked === null ? $text : false;
		}
		$from = self::readingName($from);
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

	/* the encodings, by the converter's names, whose characters of two bytes may end in an ASCII byte, with the bytes that begin them */
	const LEAD_BYTES = [
		'shift_jis' => '81-9f e0-fc', 'shift-jis' => '81-9f e0-fc', 'sjis' => '81-9f e0-fc', 'sjis-win' => '81-9f e0-fc',
		'cp932' => '81-9f e0-fc', 'windows-31j' => '81-9f e0-fc', 'ms_kanji' => '81-9f e0-fc', 'x-sjis' => '81-9f e0-fc',
		'gbk' => '81-fe', 'cp936' => '81-fe', 'x-gbk' => '81-fe',
		'big5' => '81-fe', 'big-5' => '81-fe', 'cp950' => '81-fe', 'big5-hkscs' => '81-fe',
	];

	/**
	 * The bytes that begin a character of two bytes in $encoding (a page's or the import's name of
	 * it) whose second byte may be an ASCII one: in Shift_JIS, GBK and Big5 the second byte of ソ,
	 * 乗 or 許 is \, of ダ or 沖 _, of ポ or 東 |. A walk through a text's characters takes such a
	 * byte and the one after it (from 0x40 on) as one character. '' for an encoding in which an
	 * ASCII byte is always that character (single-byte encodings, UTF-8, EUC), where a walk
	 * through the bytes is exact.
	 */
	public static function leadBytes(string $encoding): string {
		static $bytes = [];
		$name = strtolower(self::CONVERTER_NAMES[strtolower($encoding)] ?? $encoding);
		if(!isset(self::LEAD_BYTES[$name])) return '';
		if(!isset($bytes[$name])) {
			$bytes[$name] = '';
			foreach(explode(' ', self::LEAD_BYTES[$name]) as $range) {
				list($first, $last) = array_map('hexdec', explode('-', $range));
				for($b = $first; $b <= $last; $b++) $bytes[$name] .= chr($b);
			}
		}
		return $bytes[$name];
	}

	/*
	 * The converter that reads text of $encoding (the converter's name) as pages and files write
	 * it: browsers and the programs of Windows write Shift_JIS as code page 932, whose characters
	 * beyond JIS X 0208 (the circled digits, 髙) the database's own Shift_JIS lacks.
	 */
	private static function readingName(string $from): string {
		return in_array(strtolower($from), ['shift_jis', 'shift-jis', 'sjis', 'x-sjis', 'ms_kanji'], true) ? 'CP932' : $from;
	}

	/*
	 * The code point of the first character of $text (bytes of the application's own encoding,
	 * $from, that its reading takes) that the database's character set lacks, as its reading
	 * names it; null when it holds them all
	 */
	private static function lackedOfOwn(string $text, string $from) {
		$reading = self::readingName($from);
		if($reading === $from || @iconv($from, 'UTF-8', $text) !== false) return null;
		foreach(mb_str_split($text, 1, $reading) as $char)
			if(@iconv($from, 'UTF-8', $char) === false) return mb_ord(iconv($reading, 'UTF-8', $char), 'UTF-8');
		return null;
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

	/** mbstring's names of the encodings whose characters' second bytes may be ASCII bytes, by the converter's own name */
	const MULTIBYTE_SETS = ['shift_jis' => 'SJIS-win', 'sjis' => 'SJIS-win', 'gbk' => 'CP936', 'big5' => 'CP950'];

	/**
	 * Whether $text, of the application's encoding, holds one of the ASCII characters of $chars as
	 * a character of its own: the second byte of Shift_JIS 表 or Big5 許 (0x5C) is no "\".
	 */
	public static function holdsAny($text, string $chars): bool {
		$text = (string) $text;
		if(strpbrk($text, $chars) === false) return false;
		$set = self::MULTIBYTE_SETS[strtolower(self::converterName())] ?? null;
		if($set === null || self::isUtf8()) return true;
		foreach(mb_str_split($text, 1, $set) as $char)
			if(strlen($char) === 1 && strpos($chars, $char) !== false) return true;
		return false;
	}

	/** the converters of the wider sets that browsers write for some encodings, by the converter's own name */
	const BROWSER_SETS = ['shift_jis' => 'CP932', 'sjis' => 'CP932', 'gbk' => 'CP936', 'big5' => 'CP950'];

	/**
	 * The name of a file that a page of the application sent (what a form's file field names), in
	 * UTF-8 as the person's system has it; false when its bytes are no text. A browser writes the
	 * name in the page's encoding, as it writes it (Shift_JIS as Windows has it, with ① and 髙, and
	 * "\" as 0x5C), and a reference (&#1046;) for each character the encoding lacks: the references
	 * are their characters again. Whether the application can hold each character is not asked here.
	 */
	public static function sentFileName($sent) {
		$sent = (string) $sent;
		if(self::isUtf8()) return mb_check_encoding($sent, 'UTF-8') ? $sent : false;
		$own = self::converterName();
		$utf8 = @iconv(self::BROWSER_SETS[strtolower($own)] ?? $own, 'UTF-8', $sent);
		if($utf8 === false) $utf8 = @iconv($own, 'UTF-8', $sent);
		if($utf8 === false || !mb_check_encoding($utf8, 'UTF-8')) return false;
		if(strpos($utf8, '&#') === false) return $utf8;
		return preg_replace_callback(self::REFERENCE, function($m) {
			$codePoint = strtolower($m[1][0]) === 'x' ? hexdec(substr($m[1], 1)) : (int) $m[1];
			$char = ($codePoint > 0 && $codePoint <= 0x10FFFF) ? mb_chr((int) $codePoint, 'UTF-8') : false;
			return $char === false ? $m[0] : $char;
		}, $utf8);
	}

	/**
	 * $utf8, a part of a file name (its stem), made one plain word that is safe as a file's name:
	 * its letters and digits of every script, with their accents composed, and "_" and "-" stay;
	 * every run of other characters (blanks, punctuation, dots, slashes, symbols, control and
	 * format characters) becomes one "_". In UTF-8; a text that is no UTF-8 keeps its ASCII
	 * letters and digits alone. $lacked: the code point of the first character kept that the
	 * application's encoding cannot hold (such a name is refused, or the character taken as "_"),
	 * null when it holds them all.
	 */
	public static function fileNamePart($utf8, &$lacked = null): string {
		$lacked = null;
		$utf8 = (string) $utf8;
		if(!mb_check_encoding($utf8, 'UTF-8')) return (string) preg_replace('/[^A-Za-z0-9_-]+/', '_', $utf8);
		if(class_exists('Normalizer')) {
			$composed = Normalizer::normalize($utf8, Normalizer::FORM_C);
			// (an encoding that writes accents apart keeps them apart)
			if(is_string($composed) && (self::isUtf8() || @iconv('UTF-8', self::converterName(), $composed) !== false || @iconv('UTF-8', self::converterName(), $utf8) === false))
				$utf8 = $composed;
		}
		$part = (string) preg_replace('/[^\p{L}\p{M}\p{N}_-]+/u', '_', $utf8);
		if(self::isUtf8()) {
			$lacked = self::lacked($part);
		} elseif(@iconv('UTF-8', self::converterName(), $part) === false) {
			foreach(mb_str_split($part, 1, 'UTF-8') as $char) {
				$one = @iconv('UTF-8', self::converterName(), $char);
				if($one === false || $one === '') {
					$lacked = mb_ord($char, 'UTF-8');
					break;
				}
			}
		}
		return $part;
	}

	/**
	 * $utf8 in the application's encoding for a message: each character the encoding lacks (or a
	 * 3-byte UTF-8 database) is written as its code (U+0416), so nothing of it is lost or misread.
	 */
	public static function shown($utf8): string {
		$utf8 = (string) $utf8;
		if(!mb_check_encoding($utf8, 'UTF-8')) $utf8 = mb_convert_encoding($utf8, 'UTF-8', 'UTF-8');
		$shown = '';
		foreach(mb_str_split($utf8, 1, 'UTF-8') as $char) {
			$code = mb_ord($char, 'UTF-8');
			if(self::isUtf8()) $own = ($code > 0xFFFF && !self::holdsFourBytes()) ? false : $char;
			else $own = @iconv('UTF-8', self::converterName(), $char);
			$shown .= ($own === false || $own === '') ? sprintf('U+%04X', $code) : $own;
		}
		return $shown;
	}

	public static function toUtf8($value) {
		return self::convert($value, self::converterName(), 'UTF-8');
	}

	public static function fromUtf8($value) {
		return self::convert($value, 'UTF-8', self::converterName());
	}

	/*
	 * A database tool's messages (the dump and the client) as UTF-8. The tools speak their own
	 * default character set, UTF-8, whatever the application's encoding: their text is kept as it
	 * is, since read in a single-byte encoding it would be encoded twice (a name with accents in a
	 * message would come out garbled). Only a text that is no UTF-8 (a tool told to speak the
	 * application's encoding) is read in the application's encoding.
	 */
	public static function fromTool($text): string {
		$text = (string) $text;
		return mb_check_encoding($text, 'UTF-8') ? $text : (string) self::toUtf8($text);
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
