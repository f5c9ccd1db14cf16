<?php
/**
 * Reading the HTTP request. Static helpers read the live $_REQUEST array, so
 * a value that the running script has written there is what later calls see.
 * Values come back as sent: escaping belongs to where they are used (the
 * object form offers the usual escaped forms of one value).
 */
class Request {
	/** Value as read (after the filter function, if one was given). */
	public $raw = '';
	/** Escaped for use between single quotes in SQL. */
	public $sql = '';
	/** Encoded for a URL query value. */
	public $url = '';
	/** Escaped for HTML text. */
	public $html = '';
	/** Escaped for an HTML attribute value. */
	public $attr = '';

	/** Extensions that are never stored, whatever the field allows: server-side code. */
	const FORBIDDEN_EXTENSIONS = ['php', 'php3', 'php4', 'php5', 'php7', 'php8', 'phtml', 'pht', 'phps', 'phar', 'inc',
		'cgi', 'pl', 'py', 'sh', 'asp', 'aspx', 'jsp', 'shtml', 'htaccess', 'htpasswd', 'ini', 'exe', 'bat', 'cmd', 'com'];

	/** Image formats recognised by content, mapped to getimagesize() types. */
	const IMAGE_TYPES = [
		'jpg' => [IMAGETYPE_JPEG], 'jpeg' => [IMAGETYPE_JPEG], 'jpe' => [IMAGETYPE_JPEG],
		'png' => [IMAGETYPE_PNG], 'gif' => [IMAGETYPE_GIF], 'bmp' => [IMAGETYPE_BMP],
		'webp' => [IMAGETYPE_WEBP], 'ico' => [IMAGETYPE_ICO], 'tif' => [IMAGETYPE_TIFF_II, IMAGETYPE_TIFF_MM],
		'tiff' => [IMAGETYPE_TIFF_II, IMAGETYPE_TIFF_MM],
	];

	/** Other formats recognised by content: accepted MIME types. */
	const CONTENT_TYPES = [
		'pdf' => ['application/pdf'],
		'zip' => ['application/zip', 'application/x-zip-compressed'],
		'docx' => ['application/vnd.openxmlformats-officedocument.wordprocessingml.document', 'application/zip'],
		'xlsx' => ['application/vnd.openxmlformats-officedocument.spreadsheetml.sheet', 'application/zip'],
		'pptx' => ['application/vnd.openxmlformats-officedocument.presentationml.presentation', 'application/zip'],
		'odt' => ['application/vnd.oasis.opendocument.text', 'application/zip'],
		'ods' => ['application/vnd.oasis.opendocument.spreadsheet', 'application/zip'],
		'mp3' => ['audio/mpeg'], 'mp4' => ['video/mp4'], 'gz' => ['application/gzip', 'application/x-gzip'],
	];

	/**
	 * Bounds of the check of an SVG picture (svgIsSafe()): its size in bytes, its tags, the
	 * attributes of one tag, the depth of its elements, and the time the check may take. A picture
	 * past one is refused as an unsafe one is, before the work it would cost.
	 */
	const SVG_MAX_BYTES = 8388608;
	const SVG_MAX_NODES = 200000;
	const SVG_MAX_ATTRIBUTES = 256;
	const SVG_MAX_DEPTH = 128;
	/** seconds a server gives the check of one picture (a busier server may want more) */
	public static $svgMaxSeconds = 5;

	/** True when the last SVG picture checked was refused for a bound of the check, not for what it holds. */
	private static $svgPastBound = false;

	/** Messages of the uploads refused in this request, by field name. */
	private static $uploadErrors = [];

	/** Messages of other values refused in this request (dates that do not exist...), by field name. */
	private static $inputErrors = [];

	/** The captions that messages name fields by (field name => caption); a field without one is named by its name. */
	private static $labels = [];

	/**
	 * @param string $name request key
	 * @param string|callable|null $filter name of a function applied to the value first
	 */
	public function __construct($name, $filter = null) {
		$value = self::val($name);
		if(is_array($value)) $value = '';
		$value = (string) $value;
		if($filter !== null && is_callable($filter)) $value = (string) call_user_func($filter, $value);

		$this->raw = $value;
		$this->sql = self::sqlEscape($value);
		$this->url = urlencode($value);
		$this->html = self::escapeHtml($value);
		$this->attr = self::escapeHtml($value);
	}

	/** The request value of $name (query or form), or $default when the request lacks it. */
	public static function val($name, $default = '') {
		if(!isset($_REQUEST[$name])) return $default;
		return $_REQUEST[$name];
	}

	/**
	 * The value as a string; a value of the wrong shape (an array, as `name[]=...` sends) reads as
	 * $default, as does a missing one.
	 */
	public static function text($name, $default = '') {
		$value = self::val($name, $default);
		return is_scalar($value) ? (string) $value : (string) $default;
	}

	/**
	 * A text that a script sent (fetch, XHR, FormData, URLSearchParams and JSON send UTF-8 whatever
	 * the page's character set) as the application stores and compares it: in its character set.
	 * $default when the request lacks it or sends a list. Null when the text holds a character that
	 * the character set lacks (refused by name: inputErrors() has the message under $name) or bytes
	 * that are no UTF-8 text; such a text matches nothing that is stored.
	 */
	public static function scriptText($name, $default = '') {
		$value = self::val($name, null);
		// as the script sent it, unless the running script has set another value since
		if(isset(self::$sent[$name]) && $value === Charset::fromForm(self::$sent[$name])) $value = self::$sent[$name];
		if($value === null || is_array($value)) return $default;
		return self::fromScript((string) $value, $name);
	}

	/** A text a script sent (UTF-8), found elsewhere than in a request value of its own (a JSON body, a list), as scriptText() reads it; $name names it in the refusal. */
	public static function fromScript($text, $name = '') {
		$own = Charset::fromEncoding((string) $text, 'UTF-8', $lacked);
		if($own !== false) return $own;
		if($lacked !== null && $name !== '') self::$inputErrors[(string) $name] = self::label($name) . ': ' . self::lackedCharacter($lacked);
		return null;
	}

	/** The request's values as they were sent, before readForms() read them. */
	private static $sent = null;

	/**
	 * Reads the values that the request carries as the application stores them (see
	 * Charset::fromForm): a form of a page sends them in the browser's reading of the page's
	 * encoding. Run once at the start of every request; scriptText() still reads a value as the
	 * script sent it (in UTF-8).
	 */
	public static function readForms() {
		if(self::$sent !== null) return;
		self::$sent = $_REQUEST;
		$_GET = Charset::fromForm($_GET);
		$_POST = Charset::fromForm($_POST);
		$_REQUEST = Charset::fromForm($_REQUEST);
	}

	/** True when the request carries $name, whatever its value (also an empty one). */
	public static function has($name) {
		return array_key_exists($name, $_REQUEST) || array_key_exists($name, $_GET) || array_key_exists($name, $_POST);
	}

	/** The value when it is one of $allowed, else $default (the first allowed value when none is given). */
	public static function oneOf($name, $allowed, $default = null) {
		$allowed = array_values((array) $allowed);
		if($default === null && count($allowed)) $default = $allowed[0];
		$value = self::val($name, null);
		if($value === null || is_array($value)) return $default;
		foreach($allowed as $a) if((string) $a === (string) $value) return $a;
		return $default;
	}

	/** An array parameter (such as `ids[]`), an empty array when absent or not an array. */
	public static function array($name) {
		$value = self::val($name, []);
		return is_array($value) ? $value : [];
	}

	/** The key chosen in a lookup, '' for the "no parent" entry, $default when absent. */
	public static function lookup($name, $default = '') {
		$value = self::val($name, null);
		if($value === null || is_array($value)) return $default;
		$empty = defined('empty_lookup_value') ? empty_lookup_value : '{empty_value}';
		return $value === $empty ? '' : $value;
	}

	/** The value to store for the check box $name, $default when it is absent: the check box's own rule (CheckBoxValue). */
	public static function checkBox($name, $default = '') {
		return CheckBoxValue::requested($name, $default);
	}

	/**
	 * The date of the fields <name>Day, <name>Month and <name>Year as 'Y-m-d'; '' when the parts
	 * were sent empty (the user cleared the date), $default when none was sent. Parts that were
	 * sent but make no date (2024-02-30, a missing part, text) are refused: the refusal is kept for
	 * inputErrors() and $default is returned.
	 */
	public static function dateComponents($name, $default = '') {
		$parts = [];
		$sent = [];
		foreach(['Year', 'Month', 'Day'] as $p) {
			$v = self::val($name . $p, '');
			$v = is_array($v) ? '?' : trim((string) $v);
			$sent[] = $v;
			$parts[] = preg_match('/^\d{1,4}$/', $v) ? (int) $v : null;
		}
		if(implode('', $sent) === '')
			return (self::has($name . 'Year') || self::has($name . 'Month') || self::has($name . 'Day')) ? '' : $default;

		list($y, $m, $d) = $parts;
		if($y === null || $m === null || $d === null || $y < 1 || !checkdate($m, $d, $y)) {
			self::$inputErrors[$name] = self::label($name) . ': "' . implode('-', $sent) . '" is not a valid date.';
			return $default;
		}
		return sprintf('%04d-%02d-%02d', $y, $m, $d);
	}

	/**
	 * The submitted date and time as 'Y-m-d H:i:s'; '' when it was sent empty (the user cleared
	 * it), $default when it was not sent.
	 */
	public static function datetime($name, $default = '') {
		$value = self::val($name, null);
		if($value === null || is_array($value)) return $default;
		if(trim($value) === '') return '';
		$value = trim($value);

		if(function_exists('mysql_datetime')) {
			$dt = mysql_datetime($value);
			if($dt) return $dt;
		}

		// read in UTC: a date and time has no zone, and a wall time that the application's zone skips
		// (the hour a clock is put forward) is kept as typed
		$formats = ['Y-m-d H:i:s', 'Y-m-d H:i', 'Y-m-d\TH:i:s', 'Y-m-d\TH:i', 'Y-m-d'];
		foreach($formats as $f) {
			$d = DateTime::createFromFormat('!' . $f, $value, new DateTimeZone('UTC'));
			$errors = DateTime::getLastErrors();
			if($d && (!$errors || (!$errors['warning_count'] && !$errors['error_count'])))
				return $d->format('Y-m-d H:i:s');
		}
		self::$inputErrors[$name] = self::label($name) . ': "' . $value . '" is not a valid date and time.';
		return $default;
	}

	/**
	 * The submitted time of day as 'H:i:s' (hours, minutes and optional seconds; with
	 * $twelveHours an optional AM or PM); '' when it was sent empty, $default when it was not sent.
	 * A time that is none (25:00, 10:61, text) is refused: the refusal is kept for inputErrors()
	 * and $default is returned.
	 */
	public static function time($name, $default = '', $twelveHours = false) {
		$value = self::val($name, null);
		if($value === null || is_array($value)) return $default;
		$value = trim($value);
		if($value === '') return '';

		$hours = $twelveHours ? '(0?[0-9]|1[0-2])' : '([01]?[0-9]|2[0-3])';
		if(preg_match('/^' . $hours . ':([0-5]?[0-9])(?::([0-5]?[0-9]))?\s*([ap]\.?m?\.?)?$/i', $value, $m) && ($twelveHours || empty($m[4]))) {
			$h = (int) $m[1];
			$meridian = strtolower(substr($m[4] ?? '', 0, 1));
			if($meridian === 'p' && $h < 12) $h += 12;
			if($meridian === 'a' && $h == 12) $h = 0;
			return sprintf('%02d:%02d:%02d', $h, (int) $m[2], (int) ($m[3] ?? 0));
		}
		self::$inputErrors[$name] = self::label($name) . ': "' . $value . '" is not a valid time.';
		return $default;
	}

	/**
	 * The submitted moment of a TIMESTAMP field, typed as a wall time of the application's time
	 * zone ('Y-m-d H:i' with optional seconds, or written in the application's date and time format
	 * as the form of a new record shows a default; and optionally the zone's UTC offset at that
	 * moment, ' +01:00', which tells which of the two moments of a wall time that happens twice is
	 * meant; see utcTimestamp()), as the UTC 'Y-m-d H:i:s' that the database
	 * connection (kept in UTC) stores; '' when it was sent empty, $default (a wall time converted
	 * likewise) when it was not sent. A text that is no such time, a wall time that the zone skips
	 * (the hour a clock is put forward) and a moment outside the column's range (1970-01-01
	 * 00:00:01 to 2038-01-19 03:14:07 UTC) are refused: the refusal is kept for inputErrors() and
	 * $default is returned.
	 */
	public static function timestamp($name, $default = '') {
		$value = self::val($name, null);
		if($value === null || is_array($value)) return self::utcTimestamp($default) ?? (string) $default;
		$value = trim($value);
		if($value === '') return '';

		$utc = self::utcTimestamp(self::wallTyped($value));
		if($utc === null) {
			self::$inputErrors[$name] = self::label($name) . ': "' . $value . '" is not a date and time that exist here (like ' . date('Y-m-d H:i:s') . ').';
			return self::utcTimestamp($default) ?? (string) $default;
		}
		if($utc < '1970-01-01 00:00:01' || $utc > '2038-01-19 03:14:07') {
			self::$inputErrors[$name] = self::label($name) . ': "' . $value . '" is not a date and time between ' . date('Y-m-d H:i:s', 1) . ' and ' . date('Y-m-d H:i:s', 2147483647) . '.';
			return self::utcTimestamp($default) ?? (string) $default;
		}
		return $utc;
	}

	/**
	 * The wall time $typed of a TIMESTAMP as utcTimestamp() reads it: a text written in the
	 * application's date and time format (mysql_datetime()) as 'Y-m-d H:i:s', the UTC offset after
	 * it kept; any other text as it is.
	 */
	public static function wallTyped($typed) {
		$typed = trim((string) $typed);
		if(preg_match('/^\d{4}-\d{1,2}-\d{1,2}[ T]/', $typed) || !function_exists('mysql_datetime')) return $typed;
		$offset = preg_match('/^(.*?)\s*((?:Z|[-+]\d{2}:?\d{2}))$/i', $typed, $o) ? $o[2] : '';
		$wall = mysql_datetime($offset === '' ? $typed : $o[1]);
		// a date alone is no moment
		if(!$wall || strlen($wall) < 19) return $typed;
		return trim("{$wall} {$offset}");
	}

	/**
	 * The wall time $wall ('Y-m-d H:i' with optional seconds) of the application's time zone as UTC
	 * 'Y-m-d H:i:s'; null for a text that is no such time or a wall time that the zone skips. Of the
	 * two moments of a repeated wall time (the hour a clock is put back), the first, unless the
	 * wall time ends with the zone's UTC offset at the moment meant (' +02:00', '+0100', ' Z' for
	 * +00:00): an offset that the zone does not have at that wall time makes it none.
	 */
	public static function utcTimestamp($wall) {
		if(!is_scalar($wall) || !preg_match('/^(\d{4})-(\d{1,2})-(\d{1,2})[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?(?:\s*(?:(Z)|([-+])(\d{2}):?(\d{2})))?$/i', trim((string) $wall), $m)) return null;
		list($y, $mo, $d, $h, $i, $sec) = [(int) $m[1], (int) $m[2], (int) $m[3], (int) $m[4], (int) $m[5], (int) ($m[6] ?? 0)];
		if(!checkdate($mo, $d, $y) || $h > 23 || $i > 59 || $sec > 59) return null;

		$typed = sprintf('%04d-%02d-%02d %02d:%02d:%02d', $y, $mo, $d, $h, $i, $sec);
		$moments = self::wallMoments($typed);
		if(!count($moments)) return null;
		if(($m[7] ?? '') === '' && ($m[8] ?? '') === '') return reset($moments);

		$offset = (($m[7] ?? '') !== '') ? 0 : (($m[8] === '-' ? -1 : 1) * ((int) $m[9] * 3600 + (int) $m[10] * 60));
		return $moments[$offset] ?? null;
	}

	/**
	 * The moments (UTC 'Y-m-d H:i:s') at which the application's zone shows the wall time $typed
	 * ('Y-m-d H:i:s'), by the zone's UTC offset (seconds) then, earliest first: none for a wall time
	 * that the zone skips, two for one that it shows twice.
	 */
	public static function wallMoments($typed) {
		$zone = new DateTimeZone(date_default_timezone_get());
		$utc = new DateTimeZone('UTC');
		$asUtc = DateTime::createFromFormat('!Y-m-d H:i:s', (string) $typed, $utc);
		if(!$asUtc) return [];
		$wall = $asUtc->getTimestamp();

		// the zone's offsets within a day of the wall time are the ones that can show it
		$offsets = [];
		foreach([-86400, 0, 86400] as $shift) {
			$at = new DateTime('@' . ($wall + $shift));
			$offsets[] = $zone->getOffset($at);
		}
		foreach($zone->getTransitions($wall - 2 * 86400, $wall + 2 * 86400) ?: [] as $t) $offsets[] = (int) $t['offset'];

		$moments = [];
		foreach(array_unique($offsets) as $offset) {
			$moment = (new DateTime('@' . ($wall - $offset)))->setTimezone($zone);
			if($moment->format('Y-m-d H:i:s') === $typed && $moment->getOffset() === $offset)
				$moments[$wall - $offset] = $offset;
		}
		ksort($moments);
		$found = [];
		foreach($moments as $epoch => $offset) $found[$offset] = gmdate('Y-m-d H:i:s', $epoch);
		return $found;
	}

	/** The UTC 'Y-m-d H:i:s' $utc (as the connection reads a TIMESTAMP) as a wall time of the application's zone; '' for none. */
	public static function wallTimestamp($utc) {
		$utc = trim((string) $utc);
		if($utc === '' || substr($utc, 0, 10) === '0000-00-00') return '';
		$moment = DateTime::createFromFormat('!Y-m-d H:i:s', $utc, new DateTimeZone('UTC'));
		if(!$moment) return $utc;
		return $moment->setTimezone(new DateTimeZone(date_default_timezone_get()))->format('Y-m-d H:i:s');
	}

	/**
	 * The UTC 'Y-m-d H:i:s' $utc as the wall time that timestamp() reads back as the same moment:
	 * wallTimestamp(), followed by the zone's UTC offset (' +01:00') when the zone shows that wall
	 * time twice; '' for none.
	 */
	public static function typedTimestamp($utc) {
		$wall = self::wallTimestamp($utc);
		if($wall === '' || count(self::wallMoments($wall)) < 2) return $wall;
		$moment = DateTime::createFromFormat('!Y-m-d H:i:s', trim((string) $utc), new DateTimeZone('UTC'));
		return $wall . ' ' . $moment->setTimezone(new DateTimeZone(date_default_timezone_get()))->format('P');
	}

	/**
	 * The messages of the values and uploads refused so far in this request, by field name (plain
	 * text; escape them where they are shown), and of the values of $data (field => value to store)
	 * that are lists. Empty when nothing was refused.
	 */
	public static function inputErrors($data = []) {
		$errors = array_merge(self::$inputErrors, self::$uploadErrors);
		// a field of the form holds one value: one sent as a list (name[]=...) is refused
		foreach((array) $data as $name => $value) {
			if(isset($errors[$name])) continue;
			if(is_array($value)) $errors[$name] = self::label($name) . ': one value was expected, not a list.';
			// a character that the application's character set lacks would be stored as something else
			elseif(is_string($value) && ($lacked = Charset::lacked($value)) !== null) $errors[$name] = self::label($name) . ': ' . self::lackedCharacter($lacked);
		}
		return $errors;
	}

	/** Why a text holding the character $codePoint, which the application's character set lacks, is refused: readable in any character set. */
	public static function lackedCharacter($codePoint) {
		// a UTF-8 application's pages hold every character: its database's 3-byte utf8 is what lacks one
		$set = Charset::isUtf8() && !Charset::holdsFourBytes() ? "the database's 3-byte utf8, which holds no character beyond U+FFFF" :
			preg_replace('/[^A-Za-z0-9_.:-]/', '', Charset::name());
		return 'the character ' . Charset::characterName((int) $codePoint) . ' cannot be stored in this application\'s character set (' .
			$set . '): remove it or write it another way.';
	}

	/** Forgets the refusals so far (a request that handles several records). */
	public static function clearInputErrors() {
		self::$inputErrors = [];
		self::$uploadErrors = [];
	}

	/** Has the messages of refused values name the fields of $captions (field name => caption) by their captions. */
	public static function useCaptions($captions) {
		self::$labels = [];
		foreach((array) $captions as $name => $caption)
			if(is_scalar($caption) && trim((string) $caption) !== '') self::$labels[(string) $name] = (string) $caption;
	}

	private static function label($name) {
		$name = (string) $name;
		if(isset(self::$labels[$name])) return preg_replace('/[\x00-\x1f\x7f]/', '', self::$labels[$name]);
		return '"' . preg_replace('/[\x00-\x1f\x7f]/', '', $name) . '"';
	}

	/** The choices of a multiple-choice list joined with ", ", else $default. */
	public static function multipleChoice($name, $default = '') {
		$value = self::val($name, null);
		if($value === null) return $default;
		if(!is_array($value)) return $value;
		$choices = array_filter(array_map('strval', $value), function($v) { return $v !== ''; });
		return implode(', ', $choices);
	}

	/**
	 * Stores the file uploaded in field $name and returns the value to store:
	 * the stored file name, or the result of the `failure` callback when no
	 * file was stored ('' without one). Options: maxSize (bytes), types
	 * (extensions joined by "|"), noRename, dir, id, success($path, $id),
	 * removeOnSuccess, removeOnRequest, remove($id), failure($id, $fileRemoved),
	 * maxLength (characters the stored name may take: the length of the
	 * field's column; 0 for no limit).
	 *
	 * A file is refused when it is too large, when its extension is not
	 * allowed or is server-side code, or when its content does not match its
	 * extension; the refusal is shown to the user as a window message.
	 */
	public static function fileUpload($name, $options = []) {
		$o = array_merge([
			'maxSize' => 0, 'types' => '', 'noRename' => false, 'dir' => '', 'id' => null, 'maxLength' => 0,
			'success' => null, 'removeOnSuccess' => false, 'removeOnRequest' => false,
			'remove' => null, 'failure' => null,
		], (array) $options);
		$id = $o['id'];

		$fileRemoved = false;
		if($o['removeOnRequest'] && (string) self::val($name . '_remove') === '1') {
			if(is_callable($o['remove'])) call_user_func($o['remove'], $id);
			$fileRemoved = true;
		}

		$fail = function() use ($o, $id, &$fileRemoved) {
			return is_callable($o['failure']) ? call_user_func($o['failure'], $id, $fileRemoved) : '';
		};

		$file = isset($_FILES[$name]) ? $_FILES[$name] : null;
		if(!is_array($file) || !isset($file['error']) || is_array($file['error']) || $file['error'] == UPLOAD_ERR_NO_FILE)
			return $fail();

		$error = '';
		$stored = static::storeUpload($file, $o, $error);
		if($stored === false) {
			// named by the field's caption where the record's script gave it
			if(isset(self::$labels[$name])) $error = self::label($name) . ': ' . $error;
			self::$uploadErrors[$name] = $error;
			if(class_exists('WindowMessages')) WindowMessages::add(self::escapeHtml($error), 'alert alert-danger');
			return $fail();
		}

		if($o['removeOnSuccess'] && !$fileRemoved && is_callable($o['remove'])) call_user_func($o['remove'], $id);
		if(is_callable($o['success'])) call_user_func($o['success'], $stored['path'], $id);

		return $stored['name'];
	}

	/** Message of the refused upload of field $name in this request, '' when none. */
	public static function uploadError($name) {
		return isset(self::$uploadErrors[$name]) ? self::$uploadErrors[$name] : '';
	}

	/** Checks an uploaded file and moves it into the upload folder: ['name', 'path'] or false. */
	protected static function storeUpload($file, $o, &$error) {
		$label = self::uploadLabel($file);

		if($file['error'] == UPLOAD_ERR_INI_SIZE || $file['error'] == UPLOAD_ERR_FORM_SIZE) {
			$error = "$label is too large.";
			return false;
		}
		if($file['error'] != UPLOAD_ERR_OK || empty($file['tmp_name']) || !static::isUploadedFile($file['tmp_name'])) {
			$error = "$label could not be uploaded.";
			return false;
		}

		$size = @filesize($file['tmp_name']);
		$maxSize = (int) $o['maxSize'];
		if($size === false || ($maxSize > 0 && $size > $maxSize)) {
			$error = "$label is too large: the limit is " . self::humanSize($maxSize) . '.';
			return false;
		}

		$error = self::uploadRefusal($file, $o['types']);
		if($error !== '') return false;
		// the name as sent, in UTF-8: its stem made safe and written in the application's encoding
		$sent = self::sentUploadName($file);
		$dot = strrpos($sent, '.');
		$ext = $dot === false ? '' : strtolower(substr($sent, $dot + 1));
		$stem = Charset::fileNamePart($dot === false ? $sent : substr($sent, 0, $dot));
		if(!Charset::isUtf8()) $stem = (string) @iconv('UTF-8', Charset::converterName(), $stem);

		$dir = function_exists('getUploadDir') ? getUploadDir($o['dir']) : rtrim((string) $o['dir'], '\\/') . DIRECTORY_SEPARATOR;
		if(!is_dir($dir)) @mkdir($dir, 0775, true);
		$realDir = realpath($dir);
		if($realDir === false || !is_writable($realDir)) {
			$error = "$label could not be stored: the upload folder is missing or not writable.";
			return false;
		}

		/*
		 * A name is taken by creating its file, exclusively: of two saves that want the same name at
		 * once only one creates it, and the other goes on to the next name. The uploaded file then
		 * takes the place of the empty one this request made.
		 */
		$claimed = false;
		$unwritable = false;
		$name = self::storedName($stem, $ext, $o['noRename'], (int) $o['maxLength'], function($name) use ($realDir, &$claimed, &$unwritable) {
			// a file that can't be made ends the search (the caller refuses the upload)
			if($unwritable) return false;
			if(self::uploadNameTaken($realDir, $name)) return true;
			$path = $realDir . DIRECTORY_SEPARATOR . $name;
			$fh = dirname($path) === $realDir ? @fopen($path, 'x') : false;
			if(!$fh) {
				// taken by another request since the check, or not to be made at all
				if(file_exists($path)) return true;
				$unwritable = true;
				return false;
			}
			fclose($fh);
			$claimed = $path;
			return false;
		});
		if($unwritable) {
			if($claimed !== false) @unlink($claimed);
			$error = "$label could not be stored: the upload folder is not writable.";
			return false;
		}
		if($name === false) {
			$error = "$label could not be stored: the field is too short for the name of a .$ext file.";
			return false;
		}

		$target = $realDir . DIRECTORY_SEPARATOR . $name;
		if($claimed !== $target || !static::moveUploadedFile($file['tmp_name'], $target)) {
			if($claimed !== false) @unlink($claimed);
			$error = "$label could not be stored.";
			return false;
		}
		@chmod($target, 0644);
		if(class_exists('UploadedFile')) UploadedFile::track($target);

		return ['name' => $name, 'path' => $dir . $name];
	}

	/**
	 * Why the uploaded file $file (an entry of $_FILES, its temporary file in place) may not be
	 * stored as a file of one of $types (extensions joined by "|"); '' when it may. Its name must be
	 * a plain file name (no folder, not hidden), its extension one of $types and never one of
	 * server-side code, and its content what the extension says. Every way of storing an upload
	 * goes through this check: the record forms' fileUpload() and the helpers that hooks call.
	 */
	public static function uploadRefusal($file, $types) {
		$label = self::uploadLabel($file);

		// a browser sends the file's own name: a name with folders in it is refused, not shortened
		$base = self::sentUploadName($file);
		if($base === '' || strpbrk($base, "/\\\0") !== false || $base[0] === '.')
			return "$label has no acceptable name.";
		$dot = strrpos($base, '.');
		$ext = $dot === false ? '' : strtolower(substr($base, $dot + 1));
		// a letter of the name that the application cannot hold would be lost from it
		Charset::fileNamePart($dot === false ? $base : substr($base, 0, $dot), $lacked);
		if($lacked !== null) return "$label cannot be stored under its name: " . self::lackedCharacter($lacked);

		$allowed = array_filter(array_map('trim', explode('|', strtolower((string) $types))), 'strlen');
		if($ext === '' || in_array($ext, self::FORBIDDEN_EXTENSIONS, true) || !in_array($ext, $allowed, true))
			return "$label is not of an allowed type" . ($allowed ? ' (' . implode(', ', $allowed) . ').' : '.');

		$tmp = isset($file['tmp_name']) && is_string($file['tmp_name']) ? $file['tmp_name'] : '';
		self::$svgPastBound = false;
		if($tmp === '' || !self::contentMatches($tmp, $ext))
			return ($ext === 'svg' && self::$svgPastBound)
				? "$label is too large or too complex a drawing to be checked ($ext)."
				: "$label does not hold what its name says ($ext).";

		return '';
	}

	/**
	 * The name that the browser sent for the uploaded file $file (an entry of $_FILES), whole and in
	 * UTF-8 (see Charset::sentFileName()); '' when it sent none or no text. PHP keeps the name as sent
	 * under full_path: its own `name` is cut at the last byte "/" or "\\", which may be the second
	 * byte of a character (Shift_JIS 表 ソ, Big5 許).
	 */
	public static function sentUploadName($file) {
		if(!is_array($file)) return '';
		$sent = isset($file['full_path']) && is_string($file['full_path']) && $file['full_path'] !== '' ? $file['full_path']
			: (isset($file['name']) && is_string($file['name']) ? $file['name'] : '');
		$name = Charset::sentFileName($sent);
		return $name === false ? '' : $name;
	}

	/**
	 * The name of the uploaded file $file as sent, in the application's encoding, for a helper that
	 * keeps the names of the files it stores (a character the encoding lacks as "_"); '' when the
	 * browser sent no acceptable one (see uploadRefusal()).
	 */
	public static function uploadName($file) {
		$name = self::sentUploadName($file);
		if($name === '' || Charset::isUtf8()) return $name;
		$own = '';
		foreach(mb_str_split($name, 1, 'UTF-8') as $char) {
			$one = @iconv('UTF-8', Charset::converterName(), $char);
			$own .= ($one === false || $one === '') ? '_' : $one;
		}
		return $own;
	}

	/** How messages name the uploaded file $file: its name as sent, in quotes, readable in the application's encoding. */
	private static function uploadLabel($file) {
		$name = self::sentUploadName($file);
		$parts = preg_split('#[/\\\\]#', $name);
		$base = (string) end($parts);
		return $base === '' ? 'The file' : '"' . preg_replace('/[\x00-\x1f\x7f]/', '', Charset::shown($base)) . '"';
	}

	/**
	 * Whether an upload may not be stored as `$name` in `$folder`: a file of that name is there, or a
	 * file that one of its thumbnails would be written over (a kept name "leaf.png" beside another
	 * record's "leaf_tv.png").
	 */
	public static function uploadNameTaken($folder, $name) {
		$folder = rtrim((string) $folder, '\\/') . DIRECTORY_SEPARATOR;
		if(file_exists($folder . $name)) return true;
		if(!class_exists('UploadedFile')) return false;
		foreach(UploadedFile::THUMBNAILS as $id) {
			$thumb = UploadedFile::thumbnailName($name, $id);
			if($thumb !== false && file_exists($folder . $thumb)) return true;
		}
		return false;
	}

	/**
	 * The name a file sent as <$stem>.<$ext> is stored under: the stem made safe, with a random part
	 * unless $noRename, never the name of a file that $taken($name) says exists, and at most
	 * $maxLength characters long (0: no limit). The stem is shortened to fit (on a character
	 * boundary; the extension and the random part stay), and a kept name that cannot be made to fit
	 * and unique gets the random form. False when not even the random form fits.
	 *
	 * $stem, the name and what $taken is asked are texts of the application's encoding, as the
	 * upload field stores them and the upload folder names its files. The safe stem keeps letters
	 * and digits of every script that the encoding holds (café, Žluťoučký, Портрет, 東京, 表示), with
	 * their accents composed, and the underscore and hyphen; any run of other characters (blanks,
	 * punctuation, dots, slashes, control and format characters, and one the encoding lacks) becomes
	 * one underscore (see Charset::fileNamePart()), so the name is one plain path segment. A stem
	 * that is no text of the encoding keeps only its ASCII letters and digits. An empty $ext makes a
	 * name without extension.
	 */
	public static function storedName($stem, $ext, $noRename, $maxLength, $taken) {
		$cut = function($text, $length) {
			if($length <= 0) return '';
			return mb_substr($text, 0, $length, 'UTF-8');
		};
		$fits = function($name) use ($maxLength) {
			return $maxLength <= 0 || mb_strlen($name, 'UTF-8') <= $maxLength;
		};
		$room = function($rest) use ($maxLength) {
			return $maxLength <= 0 ? PHP_INT_MAX : $maxLength - mb_strlen($rest, 'UTF-8');
		};
		// the name is made in UTF-8, of characters that the encoding holds, and stored in the encoding
		$own = function($utf8) {
			return Charset::isUtf8() ? $utf8 : (string) @iconv('UTF-8', Charset::converterName(), $utf8);
		};
		$held = function($char) use ($own) {
			return Charset::isUtf8() ? Charset::lacked($char) === null : $own($char) !== '';
		};

		$stem = (string) $stem;
		$dotExt = (string) $ext === '' ? '' : ".$ext";
		$text = Charset::isUtf8() ? $stem : @iconv(Charset::converterName(), 'UTF-8', $stem);
		if($text === false || !mb_check_encoding($text, 'UTF-8')) {
			$safeStem = (string) preg_replace('/[^A-Za-z0-9_-]+/', '_', $stem);
		} else {
			$safeStem = Charset::fileNamePart($text, $lacked);
			// a character that the encoding cannot hold is none of the name's (an upload that holds one
			// was refused by name before)
			if($lacked !== null) {
				$safeStem = '';
				foreach(mb_str_split(Charset::fileNamePart($text), 1, 'UTF-8') as $char) $safeStem .= $held($char) ? $char : '_';
				$safeStem = (string) preg_replace('/__+/', '_', $safeStem);
			}
		}
		$safeStem = trim(mb_substr($safeStem, 0, 60, 'UTF-8'), '_-');
		if($noRename) {
			if($safeStem === '') $safeStem = 'file';
			// keep the sent name, shortened to fit, but never overwrite another file
			for($i = 0; $i < 1000; $i++) {
				$suffix = ($i ? "_{$i}" : '') . $dotExt;
				$kept = rtrim($cut($safeStem, min(60, $room($suffix))), '_-');
				if($kept === '') break;
				$name = $own($kept . $suffix);
				if($fits($kept . $suffix) && !$taken($name)) return $name;
			}
		}

		// lower-cased where the encoding holds the small letter too
		$prefix = '';
		foreach(mb_str_split((string) preg_replace('/-+/', '_', $noRename ? '' : $safeStem), 1, 'UTF-8') as $char) {
			$small = mb_strtolower($char, 'UTF-8');
			$prefix .= $held($small) ? $small : $char;
		}
		do {
			$random = bin2hex(random_bytes(8)) . $dotExt;
			if(!$fits($random)) return false;
			// the sent name's beginning leads when there is room for it
			$lead = trim($cut(trim($prefix, '_'), min(40, $room('_' . $random))), '_');
			$name = $own(($lead === '' ? '' : $lead . '_') . $random);
		} while($taken($name));
		return $name;
	}

	protected static function isUploadedFile($path) {
		return is_uploaded_file($path);
	}

	protected static function moveUploadedFile($from, $to) {
		return move_uploaded_file($from, $to);
	}

	/** True when the file's content fits its extension. */
	private static function contentMatches($path, $ext) {
		$mime = function_exists('finfo_open') ? @finfo_file(finfo_open(FILEINFO_MIME_TYPE), $path) : '';

		if(isset(self::IMAGE_TYPES[$ext])) {
			$info = @getimagesize($path);
			if(!$info || !in_array($info[2], self::IMAGE_TYPES[$ext], true)) return false;
			// an image that carries PHP code is refused all the same
			return !self::holdsPhpCode((string) @file_get_contents($path));
		}
		if($ext === 'svg') {
			// pictures that can carry script are only stored when they hold none; a file too large
			// to check is not read at all
			$size = @filesize($path);
			if($size === false) return false;
			if($size > self::SVG_MAX_BYTES) return !(self::$svgPastBound = true);
			return self::svgIsSafe((string) @file_get_contents($path));
		}
		if(isset(self::CONTENT_TYPES[$ext])) return in_array($mime, self::CONTENT_TYPES[$ext], true);

		// any other allowed type: refuse only PHP code or HTML in disguise
		if(preg_match('/^text\/(x-php|html)/', (string) $mime) && !in_array($ext, ['html', 'htm', 'txt'], true)) return false;
		return in_array($ext, ['txt', 'csv', 'md'], true) || !self::holdsPhpCode((string) @file_get_contents($path));
	}

	/**
	 * True when $svg is an SVG picture that can neither run script nor reach beyond itself, as its
	 * XML is read (a check of its text would miss a prefixed <x:script>, or an entity that spells
	 * one): a well-formed document without DOCTYPE, entity or processing instruction, its root the
	 * SVG element, no script, foreignObject or XHTML element (in any namespace or letter case), no
	 * event attribute, no animation of a link, no javascript:, vbscript: or data: address but for
	 * pictures, and no reference outside the picture itself (links, images, styles' url() and
	 * @import) but to embedded pictures.
	 *
	 * Its bytes must read the same to this check as to a browser (see svgText()), and the work of
	 * the check is bounded before and while the picture is read: at most SVG_MAX_BYTES bytes,
	 * SVG_MAX_NODES tags, SVG_MAX_ATTRIBUTES attributes in one tag, SVG_MAX_DEPTH nested elements
	 * and $svgMaxSeconds seconds. A picture past a bound is refused, as an unsafe one is (the
	 * upload's message tells the two apart).
	 */
	public static function svgIsSafe($svg) {
		$deadline = microtime(true) + self::$svgMaxSeconds;
		$svg = (string) $svg;
		self::$svgPastBound = false;
		$pastBound = function() { self::$svgPastBound = true; return false; };
		if(strlen($svg) > self::SVG_MAX_BYTES) return $pastBound();
		if(!class_exists('DOMDocument')) return false;
		$text = self::svgText($svg);
		if($text === false) return false;
		if(!self::svgWithinBounds($text)) return $pastBound();
		if(self::holdsPhpCode($svg)) return false;

		$doc = new DOMDocument();
		$errors = libxml_use_internal_errors(true);
		$loaded = $doc->loadXML($text, LIBXML_NONET | LIBXML_COMPACT);
		libxml_clear_errors();
		libxml_use_internal_errors($errors);
		if(!$loaded || !$doc->documentElement) return false;
		// entities could spell anything, and an SVG picture needs no DOCTYPE: the parsed document
		// decides, so that no way of writing one hides it from a look at the text
		if($doc->doctype !== null) return false;

		$svgNS = 'http://www.w3.org/2000/svg';
		$root = $doc->documentElement;
		if($root->localName !== 'svg' || $root->namespaceURI !== $svgNS) return false;

		$active = ['script', 'foreignobject', 'iframe', 'embed', 'object', 'handler', 'listener', 'meta', 'base', 'link', 'applet', 'frame', 'frameset'];
		$linkAttributes = ['href', 'src', 'action', 'formaction', 'base'];
		// an address that stays inside the picture: a fragment, or an embedded raster picture
		$inside = function($value) {
			$value = strtolower(preg_replace('/[\x00-\x20]+/', '', $value));
			return $value === '' || $value[0] === '#' || preg_match('#^data:image/(png|gif|jpe?g|webp)[;,]#', $value);
		};
		$imageFunction = '/(?<![a-z0-9_-])(?:-[a-z]+-)?(?:image-set|image|cross-fade|src)\s*\(/i';
		$safeStyle = function($css) use ($inside, $imageFunction) {
			$css = strtolower(preg_replace('/\/\*.*?\*\//s', '', $css));
			if(preg_match('/@import|expression\s*\(|behavior\s*:|-moz-binding|\\\\/', $css)) return false;
			if(preg_match_all('/url\s*\(\s*([\'"]?)(.*?)\1\s*\)/s', $css, $m))
				foreach($m[2] as $address) if(!$inside($address)) return false;
			// image-set() and its kin take an address as a plain string: where one is used, every
			// string of the style must stay inside the picture
			if(preg_match($imageFunction, $css) && preg_match_all('/([\'"])(.*?)\1/s', $css, $m))
				foreach($m[2] as $address) if(!$inside($address)) return false;
			return true;
		};

		// every node of the document, depth first, without a list of them all in memory
		$node = $doc->firstChild;
		$depth = 0;
		$seen = 0;
		while($node !== null) {
			if(!(++$seen & 1023) && microtime(true) > $deadline) return $pastBound();
			if($node instanceof DOMProcessingInstruction || $node instanceof DOMEntityReference || $node instanceof DOMEntity) return false;
			if($node instanceof DOMElement) {
				$name = strtolower((string) $node->localName);
				if(in_array($name, $active, true) || $node->namespaceURI === 'http://www.w3.org/1999/xhtml') return false;
				if($name === 'style' && !$safeStyle($node->textContent)) return false;
				// an animation that sets a link could set it to script
				if(in_array($name, ['set', 'animate'], true) && preg_match('/href/i', (string) $node->getAttribute('attributeName'))) return false;

				foreach($node->attributes as $attribute) {
					$attr = strtolower((string) $attribute->localName);
					$value = (string) $attribute->value;
					$plain = strtolower(preg_replace('/[\x00-\x20]+/', '', $value));
					if(substr($attr, 0, 2) === 'on') return false;
					if(preg_match('/(javascript|vbscript|livescript):|data:(?!image\/(png|gif|jpe?g|webp)[;,])/', $plain)) return false;
					if(in_array($attr, $linkAttributes, true) && !$inside($value)) return false;
					if($attr === 'style' && !$safeStyle($value)) return false;
					if((preg_match('/url\s*\(/i', $value) || preg_match($imageFunction, $value)) && !$safeStyle($value)) return false;
				}
			}

			if($node->firstChild !== null) {
				if(++$depth > self::SVG_MAX_DEPTH) return $pastBound();
				$node = $node->firstChild;
				continue;
			}
			while($node !== null && $node->nextSibling === null) {
				$node = $node->parentNode;
				$depth--;
				if($node === $doc || $node === null) { $node = null; break; }
			}
			if($node !== null) $node = $node->nextSibling;
		}

		return true;
	}

	/**
	 * The SVG file $bytes as UTF-8 text, its XML declaration saying so, or false for bytes that a
	 * browser could read otherwise than this check. A browser decides by the byte-order mark, then by
	 * the declaration, and reads UTF-8 where it knows no other name; the XML parser knows more names
	 * (UTF-7, UTF-32, EBCDIC...). So only these pass: UTF-8 (with or without its mark), UTF-16 with
	 * its mark, and ASCII, ISO-8859-1 and windows-1252 declared by name, whose markup is the same
	 * bytes in every reading (they are read as windows-1252, as a browser reads them).
	 */
	private static function svgText($bytes) {
		$declared = function($text) {
			if(!preg_match('/^<\?xml\s[^>]*?\bencoding\s*=\s*(["\'])([^"\']*)\1/', $text, $m)) return '';
			return strtolower($m[2]);
		};

		if(strncmp($bytes, "\xEF\xBB\xBF", 3) === 0) {
			$text = substr($bytes, 3);
			if(!in_array($declared($text), ['', 'utf-8'], true)) return false;
		} elseif(strncmp($bytes, "\xFF\xFE", 2) === 0 || strncmp($bytes, "\xFE\xFF", 2) === 0) {
			$from = $bytes[0] === "\xFF" ? 'UTF-16LE' : 'UTF-16BE';
			$body = substr($bytes, 2);
			// FF FE 00 00 is the mark of UTF-32
			if(strncmp($body, "\0\0", 2) === 0 || !mb_check_encoding($body, $from)) return false;
			$text = mb_convert_encoding($body, 'UTF-8', $from);
			if(!in_array($declared($text), ['', 'utf-16', strtolower($from)], true)) return false;
		} else {
			if($bytes === '' || $bytes[0] === "\0") return false;
			$encoding = $declared($bytes);
			if($encoding === '' || $encoding === 'utf-8') {
				$text = $bytes;
			} elseif(in_array($encoding, ['us-ascii', 'ascii'], true)) {
				if(preg_match('/[\x80-\xFF]/', $bytes)) return false;
				$text = $bytes;
			} elseif(in_array($encoding, ['iso-8859-1', 'windows-1252'], true)) {
				$text = mb_convert_encoding($bytes, 'UTF-8', 'Windows-1252');
			} else {
				return false;
			}
		}
		if(!mb_check_encoding($text, 'UTF-8') || strpos($text, "\0") !== false) return false;

		// the parser reads the text as the UTF-8 that it now is
		return preg_replace('/^(<\?xml\s[^>]*?\bencoding\s*=\s*)(["\'])[^"\']*\2/', '$1"UTF-8"', $text, 1);
	}

	/**
	 * True when the SVG text $text stays within the bounds of a check: at most SVG_MAX_NODES tags
	 * (and comments, sections...), none with more than SVG_MAX_ATTRIBUTES attributes. A value
	 * cannot hold "<", so all of a tag lies between its "<" and the next; within that, the tag ends
	 * at the first ">" outside its quoted values, and each "=" outside them counts as an attribute.
	 * What follows the tag (the text of an element) and comments and CDATA sections hold no
	 * attribute, whatever "=" they hold.
	 */
	private static function svgWithinBounds($text) {
		$tags = 0;
		$at = strpos($text, '<');
		while($at !== false) {
			if(++$tags > self::SVG_MAX_NODES) return false;
			$next = strpos($text, '<', $at + 1);
			$length = ($next === false ? strlen($text) : $next) - $at;
			if(substr_count($text, '=', $at, $length) > self::SVG_MAX_ATTRIBUTES) {
				$part = substr($text, $at, $length);
				if(strncmp($part, '<!--', 4) !== 0 && strncmp($part, '<![CDATA[', 9) !== 0) {
					preg_match('/^<(?:[^>"\']++|"[^"]*+"|\'[^\']*+\')*+/', $part, $tag);
					if(substr_count(preg_replace('/"[^"]*+"|\'[^\']*+\'/', '', $tag[0] ?? $part), '=') > self::SVG_MAX_ATTRIBUTES) return false;
				}
			}
			$at = $next;
		}
		return true;
	}

	/**
	 * True when PHP would find code to run in $content, were the file ever run as a script: an open
	 * tag ("<?php", "<?=", or the short "<?" that servers with short_open_tag accept) in a text that
	 * PHP can parse. The content is read both as a server with short open tags reads it and as one
	 * without. Bytes that only look like a tag, as the compressed data of a picture holds by chance
	 * or an XML declaration, leave a text that PHP refuses to parse: such a file could never run.
	 */
	public static function holdsPhpCode($content) {
		$content = (string) $content;
		if(strpos($content, '<?') === false) return false;

		// "<?" that is neither "<?=" nor "<?php" followed by a blank or the end: a tag only with short tags
		$short = '/<\?(?!=|php(?:\s|$))/i';
		$readings = [preg_replace($short, '<?php ', $content), preg_replace($short, '< ?', $content)];
		foreach($readings as $code) {
			if($code === null) return true;
			if(!preg_match('/<\?(?:=|php(?:\s|$))/i', $code)) continue;
			if(!function_exists('token_get_all')) return true;
			try {
				token_get_all($code, TOKEN_PARSE);
				return true;
			} catch(ParseError $e) {
				// not a script PHP can run
			} catch(Throwable $e) {
				return true;
			}
		}

		return false;
	}

	private static function humanSize($bytes) {
		if($bytes >= 1048576) return round($bytes / 1048576, 1) . ' MB';
		if($bytes >= 1024) return round($bytes / 1024) . ' KB';
		return $bytes . ' bytes';
	}

	private static function escapeHtml($value) {
		return Charset::html($value);
	}

	private static function sqlEscape($value) {
		if(function_exists('makeSafe')) return makeSafe($value, false);
		return strtr($value, ["\\" => "\\\\", "\0" => "\\0", "\n" => "\\n", "\r" => "\\r", "'" => "\\'", '"' => '\\"', "\x1a" => "\\Z"]);
	}
}
