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

	/*
	 * The multi-byte character sets whose bytes a browser reads otherwise than the database does: the
	 * database's reading of their bytes (a converter of PHP, and where it reads otherwise the
	 * database's own, code point in hex, empty for bytes that are no character there), and the
	 * browser's reading of the bytes where it is not the database's (or, where the database has no
	 * character, not the browser converter's).
	 */
	const TABLED = [
		'shift_jis' => ['db' => ['mb', 'SJIS'], 'browser' => ['mb', 'CP932'], 'lead' => '\x81-\x9F\xE0-\xFC', 'trail' => '\x40-\x7E\x80-\xFC',
			'dbTable' => '',
			'browserTable' => '80:80 8160:FF5E 8161:2225 8191:FFE0 8192:FFE1 817C:FF0D 81CA:FFE2 '],
		'gbk' => ['db' => ['iconv', 'GBK'], 'browser' => ['mb', 'GB18030'], 'lead' => '\x81-\xFE', 'trail' => '\x40-\x7E\x80-\xFE',
			'dbTable' => '80: ',
			'browserTable' => '80:20AC A3A0:3000 A6D9:FE10 A6DA:FE12 A6DB:FE11 A6DC:FE13 A6DD:FE14 A6DE:FE15 A6DF:FE16 A6EC:FE17 ' .
			'A6ED:FE18 A6F3:FE19 A8BC:1E3F FE59:9FB4 FE61:9FB5 FE66:9FB6 FE67:9FB7 FE6D:9FB8 FE7E:9FB9 FE90:9FBA ' .
			'FEA0:9FBB '],
		'big5' => ['db' => ['mb', 'BIG-5'], 'browser' => ['iconv', 'BIG5-HKSCS'], 'lead' => '\x81-\xFE', 'trail' => '\x40-\x7E\xA1-\xFE',
			'dbTable' => 'A244:A5 F9DD: F9DE: F9DF: F9E0: F9E1: F9E2: F9E3: F9E4: F9E5: F9E6: F9E7: F9E8: F9E9: F9EA: F9EB: ' .
			'F9EC: F9ED: F9EE: F9EF: F9F0: F9F1: F9F2: F9F3: F9F4: F9F5: F9F6: F9F7: F9F8: F9F9: F9FA: F9FB: ' .
			'F9FC: F9FD: F9FE: ',
			'browserTable' => '9244:8503 9447:6D67 9644:975D 8E69:7BB8 8E6F:7C06 8E7E:7CCE 8EAB:7DD2 8EB4:7E1D 8ECD:8005 8ED0:8028 ' .
			'8F57:83C1 8F69:84A8 8F6E:840F 8FCB:89A6 8FCC:89A9 8FFE:8D77 906D:90FD 907A:92B9 90DC:975C 90F1:97FF ' .
			'91BF:9F16 92AF:5159 92B0:515B 92B1:515D 92B2:515E 92C8:936E 92D1:7479 94CA:799B 95D9:9097 96ED:701E ' .
			'96FC:5B28 9B76:7201 9B78:77D7 9B7B:7E87 9BC6:99D6 9BDE:91D4 9BEC:60DE 9BF6:6FB6 9C42:8F36 9C53:4FBB ' .
			'9C62:71DF 9C68:9104 9C6B:9DF0 9C77:83CF 9CBC:5C10 9CBD:79E3 9CD0:5A67 9D57:8F0B 9D5A:7B51 9DC4:62D0 ' .
			'9EA9:6062 9EEF:75F9 9EFD:6C4A 9F60:9B2E 9F66:9F17 9FCB:50ED 9FD8:5F0C A063:880F A077:62CE A0D5:7468 ' .
			'A0DF:7162 A0E4:7250 A145:2027 A14E:FE51 A15A:2574 A1C2:AF A1C3:FFE3 A1C5:2CD A1E3:FF5E A1F2:2295 ' .
			'A1F3:2299 A1FE:FF0F A240:FF3C A241:2215 A242:FE68 A244:FFE5 A246:FFE0 A247:FFE1 A2CC:5341 A2CE:5345 ' .
			'A3C0:2400 A3C1:2401 A3C2:2402 A3C3:2403 A3C4:2404 A3C5:2405 A3C6:2406 A3C7:2407 A3C8:2408 A3C9:2409 ' .
			'A3CA:240A A3CB:240B A3CC:240C A3CD:240D A3CE:240E A3CF:240F A3D0:2410 A3D1:2411 A3D2:2412 A3D3:2413 ' .
			'A3D4:2414 A3D5:2415 A3D6:2416 A3D7:2417 A3D8:2418 A3D9:2419 A3DA:241A A3DB:241B A3DC:241C A3DD:241D ' .
			'A3DE:241E A3DF:241F A3E0:2421 A3E1:20AC C6A1:2460 C6A2:2461 C6A3:2462 C6A4:2463 C6A5:2464 C6A6:2465 ' .
			'C6A7:2466 C6A8:2467 C6A9:2468 C6AA:2469 C6AB:2474 C6AC:2475 C6AD:2476 C6AE:2477 C6AF:2478 C6B0:2479 ' .
			'C6B1:247A C6B2:247B C6B3:247C C6B4:247D C6B5:2170 C6B6:2171 C6B7:2172 C6B8:2173 C6B9:2174 C6BA:2175 ' .
			'C6BB:2176 C6BC:2177 C6BD:2178 C6BE:2179 C6BF:4E36 C6C0:4E3F C6C1:4E85 C6C2:4EA0 C6C3:5182 C6C4:5196 ' .
			'C6C5:51AB C6C6:52F9 C6C7:5338 C6C8:5369 C6C9:53B6 C6CA:590A C6CB:5B80 C6CC:5DDB C6CD:2F33 C6CE:5E7F ' .
			'C6CF:5EF4 C6D0:5F50 C6D1:5F61 C6D2:6534 C6D3:65E0 C6D4:7592 C6D5:7676 C6D6:8FB5 C6D7:96B6 C6D8:A8 ' .
			'C6D9:2C6 C6DA:30FD C6DB:30FE C6DC:309D C6DD:309E C6DE:3003 C6DF:4EDD C6E0:3005 C6E1:3006 C6E2:3007 ' .
			'C6E3:30FC C6E4:FF3B C6E5:FF3D C6E6:273D C6E7:3041 C6E8:3042 C6E9:3043 C6EA:3044 C6EB:3045 C6EC:3046 ' .
			'C6ED:3047 C6EE:3048 C6EF:3049 C6F0:304A C6F1:304B C6F2:304C C6F3:304D C6F4:304E C6F5:304F C6F6:3050 ' .
			'C6F7:3051 C6F8:3052 C6F9:3053 C6FA:3054 C6FB:3055 C6FC:3056 C6FD:3057 C6FE:3058 C740:3059 C741:305A ' .
			'C742:305B C743:305C C744:305D C745:305E C746:305F C747:3060 C748:3061 C749:3062 C74A:3063 C74B:3064 ' .
			'C74C:3065 C74D:3066 C74E:3067 C74F:3068 C750:3069 C751:306A C752:306B C753:306C C754:306D C755:306E ' .
			'C756:306F C757:3070 C758:3071 C759:3072 C75A:3073 C75B:3074 C75C:3075 C75D:3076 C75E:3077 C75F:3078 ' .
			'C760:3079 C761:307A C762:307B C763:307C C764:307D C765:307E C766:307F C767:3080 C768:3081 C769:3082 ' .
			'C76A:3083 C76B:3084 C76C:3085 C76D:3086 C76E:3087 C76F:3088 C770:3089 C771:308A C772:308B C773:308C ' .
			'C774:308D C775:308E C776:308F C777:3090 C778:3091 C779:3092 C77A:3093 C77B:30A1 C77C:30A2 C77D:30A3 ' .
			'C77E:30A4 C7A1:30A5 C7A2:30A6 C7A3:30A7 C7A4:30A8 C7A5:30A9 C7A6:30AA C7A7:30AB C7A8:30AC C7A9:30AD ' .
			'C7AA:30AE C7AB:30AF C7AC:30B0 C7AD:30B1 C7AE:30B2 C7AF:30B3 C7B0:30B4 C7B1:30B5 C7B2:30B6 C7B3:30B7 ' .
			'C7B4:30B8 C7B5:30B9 C7B6:30BA C7B7:30BB C7B8:30BC C7B9:30BD C7BA:30BE C7BB:30BF C7BC:30C0 C7BD:30C1 ' .
			'C7BE:30C2 C7BF:30C3 C7C0:30C4 C7C1:30C5 C7C2:30C6 C7C3:30C7 C7C4:30C8 C7C5:30C9 C7C6:30CA C7C7:30CB ' .
			'C7C8:30CC C7C9:30CD C7CA:30CE C7CB:30CF C7CC:30D0 C7CD:30D1 C7CE:30D2 C7CF:30D3 C7D0:30D4 C7D1:30D5 ' .
			'C7D2:30D6 C7D3:30D7 C7D4:30D8 C7D5:30D9 C7D6:30DA C7D7:30DB C7D8:30DC C7D9:30DD C7DA:30DE C7DB:30DF ' .
			'C7DC:30E0 C7DD:30E1 C7DE:30E2 C7DF:30E3 C7E0:30E4 C7E1:30E5 C7E2:30E6 C7E3:30E7 C7E4:30E8 C7E5:30E9 ' .
			'C7E6:30EA C7E7:30EB C7E8:30EC C7E9:30ED C7EA:30EE C7EB:30EF C7EC:30F0 C7ED:30F1 C7EE:30F2 C7EF:30F3 ' .
			'C7F0:30F4 C7F1:30F5 C7F2:30F6 C7F3:410 C7F4:411 C7F5:412 C7F6:413 C7F7:414 C7F8:415 C7F9:401 ' .
			'C7FA:416 C7FB:417 C7FC:418 FA5F:5029 FA66:507D FABD:5305 FAC5:5344 FAD5:537F FB48:5605 FBB8:5A77 ' .
			'FBF3:5E75 FBF9:5ED0 FC4F:5F58 FC6C:60A4 FCB9:6490 FCE2:6674 FCF1:675E FDB7:6C9C FDB8:6E1D FDBB:6E2F ' .
			'FDF1:716E FE52:732A FE6F:745C FEAA:74E9 FEDD:7809 '],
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
		return self::forBrowser(htmlspecialchars($text, ENT_QUOTES, 'ISO-8859-1', $doubleEncode));
	}

	/**
	 * A text as a page of the application sent it, escaped for HTML as html() does, but the numeric
	 * references that stand for the characters the encoding lacks (see lacked()) kept: the HTML shows
	 * the character that was typed.
	 */
	public static function htmlOfTyped($text): string {
		$html = self::html($text);
		if(strpos($html, '&amp;#') === false) return $html;
		return preg_replace_callback('/&amp;#([0-9]{1,7}|[xX][0-9A-Fa-f]{1,6});/', function($m) {
			return self::lackedReference($m[1]) === null ? $m[0] : "&#{$m[1]};";
		}, $html);
	}

	/** HTML entities of $html decoded to the characters they name, in the application's encoding */
	public static function decodeEntities($html): string {
		$html = isset($html) ? (string) $html : '';
		if(self::isUtf8()) return html_entity_decode($html, ENT_QUOTES | ENT_HTML5, 'UTF-8');
		// an entity of a character the encoding lacks stays as it is written
		return preg_replace_callback('/&(?:[A-Za-z][A-Za-z0-9]*|#[0-9]+|#[xX][0-9A-Fa-f]+);/', function($m) {
			$char = html_entity_decode($m[0], ENT_QUOTES | ENT_HTML5, 'UTF-8');
			if($char === $m[0]) return $m[0];
			$converted = self::ownText($char);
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
		$converted = self::ownText($char);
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
		$converted = self::ownText($utf8);
		if($converted !== false) return $converted;
		foreach(mb_str_split($utf8, 1, 'UTF-8') as $char) {
			$one = self::ownText($char);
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
		$own = self::ownText($char);
		return ($own === false || $own === '') ? $code : "\"{$own}\" ({$code})";
	}

	/**
	 * $utf8 (a fixed text of the code, written in UTF-8) in the application's encoding; $fallback
	 * (ASCII) where the encoding lacks a character of it
	 */
	public static function own(string $utf8, string $fallback): string {
		if(self::isUtf8()) return $utf8;
		$converted = self::ownText($utf8);
		return ($converted === false || $converted === '') ? $fallback : $converted;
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

	/** @var array the tables of TABLED read, by encoding */
	private static $tables = [];

	/** the table of the application's encoding when a browser reads its bytes otherwise than the database, else null */
	private static function tabled() {
		$key = strtolower(self::name());
		if(!isset(self::TABLED[$key])) return null;
		if(!isset(self::$tables[$key])) {
			$t = self::TABLED[$key];
			$read = function($list) {
				$map = [];
				foreach(preg_split('/\s+/', trim($list), -1, PREG_SPLIT_NO_EMPTY) as $pair) {
					list($hex, $codePoint) = explode(':', $pair);
					$map[hex2bin(strlen($hex) % 2 ? "0{$hex}" : $hex)] = $codePoint === '' ? null : hexdec($codePoint);
				}
				return $map;
			};
			$t['dbTable'] = $read($t['dbTable']);
			$t['browserTable'] = $read($t['browserTable']);
			$t['dbBytes'] = [];
			foreach($t['dbTable'] as $bytes => $codePoint) if($codePoint !== null) $t['dbBytes'][$codePoint] = $bytes;
			// a big5 browser writes no character with the bytes of its extension before 0xA1
			$t['browserWrites'] = [];
			foreach($t['browserTable'] as $bytes => $codePoint)
				if($codePoint !== null && ($key !== 'big5' || strlen($bytes) < 2 || ord($bytes[0]) >= 0xA1)) $t['browserWrites'][$codePoint] = true;
			$t['key'] = $key;
			$t['characters'] = "/[{$t['lead']}][{$t['trail']}]|[\\x80-\\xFF]/";
			$t['sent'] = "/&#(?:[0-9]{1,7}|[xX][0-9A-Fa-f]{1,6});|[{$t['lead']}][{$t['trail']}]|[\\x80-\\xFF]/";
			self::$tables[$key] = $t;
		}
		return self::$tables[$key];
	}

	/** the code point of the one character $bytes in the converter $converter, null when they are none */
	private static function readWith(array $converter, string $bytes) {
		if($converter[0] === 'mb') {
			if(!mb_check_encoding($bytes, $converter[1])) return null;
			$utf8 = mb_convert_encoding($bytes, 'UTF-8', $converter[1]);
		} else {
			$utf8 = @iconv($converter[1], 'UTF-8', $bytes);
		}
		return (is_string($utf8) && $utf8 !== '' && mb_strlen($utf8, 'UTF-8') === 1) ? mb_ord($utf8, 'UTF-8') : null;
	}

	/** the bytes of the code point $codePoint in the converter $converter, null when it has none */
	private static function writeWith(array $converter, int $codePoint) {
		$char = mb_chr($codePoint, 'UTF-8');
		if($char === false) return null;
		$bytes = $converter[0] === 'mb' ? mb_convert_encoding($char, $converter[1], 'UTF-8') : @iconv('UTF-8', $converter[1], $char);
		if(!is_string($bytes) || $bytes === '' || ($bytes === '?' && $codePoint !== 0x3F)) return null;
		return $bytes;
	}

	/** the character (code point) that the database reads in the bytes of one character, null for none */
	private static function dbReads(array $t, string $bytes) {
		if(strlen($bytes) === 1 && ord($bytes) < 0x80) return ord($bytes);
		if(array_key_exists($bytes, $t['dbTable'])) return $t['dbTable'][$bytes];
		return self::readWith($t['db'], $bytes);
	}

	/** the bytes the database stores the character $codePoint as, null where it has none */
	private static function dbWrites(array $t, int $codePoint) {
		if($codePoint < 0x80) return chr($codePoint);
		if(isset($t['dbBytes'][$codePoint])) return $t['dbBytes'][$codePoint];
		$bytes = self::writeWith($t['db'], $codePoint);
		return ($bytes !== null && self::dbReads($t, $bytes) === $codePoint) ? $bytes : null;
	}

	/** the character (code point) that a browser reads in the bytes of one character, null for none */
	private static function browserReads(array $t, string $bytes) {
		if(array_key_exists($bytes, $t['browserTable'])) return $t['browserTable'][$bytes];
		$codePoint = self::dbReads($t, $bytes);
		return $codePoint !== null ? $codePoint : self::readWith($t['browser'], $bytes);
	}

	/** whether a browser writes the character $codePoint in a form of a page (else it sends a reference) */
	private static function browserWrites(array $t, int $codePoint) {
		if($codePoint < 0x80 || isset($t['browserWrites'][$codePoint])) return true;
		// characters that a browser writes as others: ¥ and ‾ as ASCII, − as －, € as 0x80
		$folded = ['shift_jis' => [0xA5, 0x203E, 0x2212], 'gbk' => [0x20AC], 'big5' => []];
		if(in_array($codePoint, $folded[$t['key']], true)) return true;
		if($codePoint >= 0xE000 && $codePoint <= 0xF8FF && $t['key'] !== 'gbk') return false;
		$bytes = self::writeWith($t['browser'], $codePoint);
		if($bytes === null || strlen($bytes) !== 2 || ($t['key'] === 'big5' && ord($bytes[0]) < 0xA1)) return false;
		return self::browserReads($t, $bytes) === $codePoint;
	}

	/** $utf8 in the application's encoding; false when it holds a character that the encoding lacks */
	private static function ownText(string $utf8) {
		$t = self::tabled();
		if($t === null) return @iconv('UTF-8', self::converterName(), $utf8);
		if(!mb_check_encoding($utf8, 'UTF-8')) return false;
		$own = '';
		foreach(mb_str_split($utf8, 1, 'UTF-8') as $char) {
			$bytes = self::dbWrites($t, mb_ord($char, 'UTF-8'));
			if($bytes === null) return false;
			$own .= $bytes;
		}
		return $own;
	}

	/**
	 * A text as a form of a page of the application sent it, as the application stores it: in
	 * the application's encoding, each character as the database reads it (where a browser reads
	 * the bytes of a character otherwise than the database, the bytes the database has for the
	 * browser's character), and a character that the browser's encoding lacks (sent as a numeric
	 * reference) in the database's bytes for it. A character that the database lacks is written as
	 * its numeric reference, which lacked() finds and typed() gives back as the character typed;
	 * bytes that are no character, as the reference of U+FFFD. A reference of a character that the
	 * browser writes itself was typed as it is, and stays. Values of a list are read one by one.
	 */
	public static function fromForm($value) {
		if(is_array($value)) return array_map([self::class, 'fromForm'], $value);
		if(!is_string($value) || ($t = self::tabled()) === null || !preg_match('/[\x80-\xFF]|&#/', $value)) return $value;
		$read = preg_replace_callback($t['sent'], function($m) use ($t) {
			$sent = $m[0];
			if($sent[0] === '&') {
				$codePoint = strtolower($sent[2]) === 'x' ? hexdec(substr($sent, 3, -1)) : (int) substr($sent, 2, -1);
				if($codePoint <= 0 || $codePoint > 0x10FFFF || self::browserWrites($t, $codePoint)) return $sent;
				return self::dbWrites($t, $codePoint) ?? $sent;
			}
			if(!array_key_exists($sent, $t['browserTable']) && self::dbReads($t, $sent) !== null) return $sent;
			$codePoint = self::browserReads($t, $sent);
			if($codePoint === null) return '&#65533;';
			return self::dbWrites($t, $codePoint) ?? "&#{$codePoint};";
		}, $value);
		return $read === null ? $value : $read;
	}

	/** $html (escaped) for a page: a character whose bytes a browser reads as another is written as its reference */
	private static function forBrowser(string $html): string {
		$t = self::tabled();
		if($t === null || !preg_match('/[\x80-\xFF]/', $html)) return $html;
		$shown = preg_replace_callback($t['characters'], function($m) use ($t) {
			if(!array_key_exists($m[0], $t['browserTable'])) return $m[0];
			$codePoint = self::dbReads($t, $m[0]);
			return $codePoint === null ? $m[0] : "&#{$codePoint};";
		}, $html);
		return $shown === null ? $html : $shown;
	}

	/** a text of the application's (tabled) encoding in UTF-8, or back; what is no character dropped */
	private static function convertTabled(array $t, string $value, bool $toUtf8): string {
		if(!preg_match('/[\x80-\xFF]/', $value)) return $value;
		if($toUtf8) {
			$converted = preg_replace_callback($t['characters'], function($m) use ($t) {
				$codePoint = self::dbReads($t, $m[0]);
				return $codePoint === null ? '' : mb_chr($codePoint, 'UTF-8');
			}, $value);
		} else {
			$converted = preg_replace_callback('/[\x{80}-\x{10FFFF}]/u', function($m) use ($t) {
				return self::dbWrites($t, mb_ord($m[0], 'UTF-8')) ?? '';
			}, mb_convert_encoding($value, 'UTF-8', 'UTF-8'));
		}
		return $converted === null ? '' : $converted;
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
		if(($t = self::tabled()) !== null) return self::convertTabled($t, $value, $to === 'UTF-8');
		// a byte that is no character of the source encoding is dropped, never the whole text
		$converted = @iconv($from, $to . '//IGNORE', $value);
		return $converted === false ? '' : $converted;
	}
}
