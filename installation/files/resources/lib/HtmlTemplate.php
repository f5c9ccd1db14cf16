<?php
/*
 * Fills the <%%NAME%%> slots of an HTML template in one pass, each value escaped for the place its
 * slot has in the markup:
 *
 *   text or comment        & < > " ' escaped; a SafeHtml object as it stands
 *   quoted attribute value & < > " ' escaped; a SafeHtml object stands for its text() there (a
 *                          JSON value, the text given with the markup) and is refused without one
 *   unquoted attribute     as a quoted one, and blanks, = and ` escaped too
 *   link address           an address attribute's value (href, src, action, ...) where what
 *                          stands before the slot in it (the template's text and the values of
 *                          the slots before it) leaves the address's scheme still open: as an
 *                          attribute, and only an address of http:, https: or mailto: or
 *                          one with no scheme (a page of the application), or a raster picture's
 *                          data: address; javascript:, other data: and any other scheme are refused
 *                          (a SafeHtml value with its text: an address the application vouches
 *                          for, such as the owner's own links of the home page)
 *   event handler          an on... attribute's value: a SafeHtml value (code the application
 *                          wrote, or JSON), or a plain value as in a script
 *   style attribute        a SafeHtml value with its text, or plain CSS declarations
 *                          (padding: 0; color: #333) or a CSS value as in a style
 *   inside a tag           attribute names only (e.g. "checked" or ""), none that starts an
 *                          event handler (on...), an address or a style
 *   tag name               right after a <: no value at all
 *   script                 a SafeHtml::json() value, or a plain value of letters, digits and
 *                          _ . - + % only (a number, a name, a URL-encoded text)
 *   style                  as in a script, and a harmless CSS value: colours (#ff0000,
 *                          rgb(1, 2, 3)), numbers with their units, words, lists of these
 *
 * Escaping is the application's (Charset::html): in an application of another encoding than
 * UTF-8 each stored byte reaches the page as it is.
 *
 *   echo HtmlTemplate::render('<a title="<%%NAME%%>"><%%BODY%%></a>',
 *       ['NAME' => $name, 'BODY' => SafeHtml::from(safe_html($stored))]);
 *
 * A slot the template names that has no value, and a value that cannot stand where its slot is,
 * are errors (an UnexpectedValueException), never a silent gap. Values are put in once: a value that
 * holds <%%...%%> is text like any other, not a slot.
 *
 * A template the application's owner may edit (the files under templates/) is filled with
 * HtmlTemplate::KEEP_UNFILLED and the template's name: a slot this page has no value for (a typing
 * slip, a slot of another version) then shows as its own text, as it always did, and the page still
 * opens. A value there is never an error either:
 *
 *   in a script            a JSON string (inside a quoted string or template literal of the
 *                          script, its quoted text), written so that it cannot end the string or
 *                          the script, nor start a ${...} of a template literal
 *   anywhere it cannot go  (a text in a style that is no plain CSS value, markup in an attribute)
 *                          a message naming the template and the slot stands in its place
 *
 *   echo HtmlTemplate::render($ownersTemplate, $slots, HtmlTemplate::KEEP_UNFILLED, 'templates/x_templateDV.html');
 */
class HtmlTemplate {
	const TEXT = 'text';
	const COMMENT = 'comment';
	const ATTRIBUTE = 'attribute value';
	const UNQUOTED = 'unquoted attribute value';
	const TAG = 'tag';
	const SCRIPT = 'script';
	const STYLE = 'style';
	const TAG_NAME = 'tag name';

	// what an attribute's value holds, for the slots in it
	const URL = 'link address';
	const HANDLER = 'event handler';
	const STYLE_ATTRIBUTE = 'style attribute';

	/** attributes whose value is an address the browser follows or loads */
	const URL_ATTRIBUTES = ['href', 'src', 'action', 'formaction', 'poster', 'cite', 'background', 'data', 'codebase',
		'srcset', 'xlink:href', 'manifest', 'ping', 'longdesc', 'usemap', 'lowsrc', 'dynsrc', 'archive', 'classid'];

	/** a slot with no value is an error */
	const STRICT = 0;
	/** a slot with no value is written out as its own text, escaped for where it stands */
	const KEEP_UNFILLED = 1;

	private static $parsed = [];

	public static function render(string $template, array $slots, int $unfilled = self::STRICT, string $templateName = ''): string {
		$out = '';
		$parts = self::parse($template);
		$jsQuote = '';   // the quote of the script's string that the text so far leaves open
		$addressParts = [];   // part number => the text a slot put in an address ('' when the application vouched for it)
		foreach($parts as $index => $part) {
			if(is_string($part)) {
				$out .= $part;
				if($unfilled === self::KEEP_UNFILLED) $jsQuote = self::scriptQuoteAfter($part, $jsQuote);
				continue;
			}

			[$name, $place] = $part;
			$value = $slots[$name] ?? null;
			// a text as typed is its own escaping in text and in a plain attribute value, a plain text elsewhere
			if($value instanceof SafeHtml && $value->isTyped() && !($part[2] === '' && in_array($place, [self::TEXT, self::COMMENT, self::ATTRIBUTE], true)))
				$value = $value->text();
			// in an address: what stands before the slot, and whether the application vouched for its start
			[$before, $vouched] = isset($part[3]) ? self::addressBefore($part[3], $addressParts) : ['', false];
			if(isset($part[3])) $addressParts[$index] = array_key_exists($name, $slots) ? self::addressText($value) : "<%%{$name}%%>";
			if(!array_key_exists($name, $slots)) {
				if($unfilled === self::KEEP_UNFILLED) {
					$out .= self::keptSlot($name, $place);
					continue;
				}
				throw new UnexpectedValueException("the template names the slot <%%{$name}%%>, which has no value");
			}
			if($unfilled !== self::KEEP_UNFILLED) {
				$out .= self::escape($value, $place, $name, $part[2], $before, $vouched);
				continue;
			}

			// an owner's template: a value that cannot stand where its slot is gives way to a message
			try {
				if($place === self::SCRIPT && !($value instanceof SafeHtml && $value->isJson()))
					$out .= self::scriptString($value, $jsQuote);
				else
					$out .= self::escape($value, $place, $name, $part[2], $before, $vouched);
			} catch(UnexpectedValueException $e) {
				$out .= self::misplaced($templateName, $name, $place, $part[2]);
			}
		}
		return $out;
	}

	/**
	 * A page's own template: as render(), and each <%%TRANSLATION(name)%%> slot not given is the
	 * application's text of that name ($Translation), markup the application wrote itself (in an
	 * attribute, its text escaped). A name the language file has no text for (an older language
	 * file) shows as that name, as text: the page still opens.
	 *
	 *   echo HtmlTemplate::page('<th><%%TRANSLATION(group)%%></th><td><%%NAME%%></td>', ['NAME' => $name]);
	 */
	public static function page(string $template, array $slots = []): string {
		global $Translation;
		foreach(self::slots($template) as $name) {
			if(array_key_exists($name, $slots) || !preg_match('/^TRANSLATION\((.+)\)$/s', $name, $m)) continue;
			if(!isset($Translation[$m[1]])) { $slots[$name] = $m[1]; continue; }
			// an entity in the text (&nbsp;, &quot;) reads as its character also in an attribute
			$text = (string) $Translation[$m[1]];
			$slots[$name] = SafeHtml::from($text, html_entity_decode($text, ENT_QUOTES | ENT_HTML5, 'UTF-8'));
		}
		return self::render($template, $slots);
	}

	/** the slots a template names, each once, in their order */
	public static function slots(string $template): array {
		$names = [];
		foreach(self::parse($template) as $part)
			if(is_array($part)) $names[$part[0]] = true;
		return array_keys($names);
	}

	/*
	 * The text that stands before an address slot in its attribute value, from the slot's $pieces
	 * (the template's text, entities read as the browser reads them, and the part numbers of the slots
	 * before it, whose texts $addressParts holds): [text, whether a slot before it is an address the
	 * application vouched for]
	 */
	private static function addressBefore(array $pieces, array $addressParts): array {
		$before = '';
		foreach($pieces as $piece) {
			if(is_string($piece)) { $before .= html_entity_decode($piece, ENT_QUOTES | ENT_HTML5, 'UTF-8'); continue; }
			$text = $addressParts[$piece] ?? '';
			if($text === null) return [$before, true];
			$before .= $text;
		}
		return [$before, false];
	}

	/** the text a value puts in an address; null for one the application wrote itself (SafeHtml with its text) */
	private static function addressText($value) {
		if($value instanceof SafeHtml) return $value->text() === null ? (string) $value : null;
		if(is_bool($value)) return $value ? '1' : '';
		return is_scalar($value) ? (string) $value : '';
	}

	/*
	 * $value escaped for $place; $holds is what the attribute value the slot stands in holds (an
	 * address, an event handler, a style), '' for anything else. In an address, $before is what
	 * stands before the slot in the attribute value and $vouched whether the application vouched for
	 * its start.
	 */
	private static function escape($value, string $place, string $name, string $holds = '', string $before = '', bool $vouched = false): string {
		if($place === self::TAG_NAME) {
			if(($value instanceof SafeHtml ? (string) $value : (string) $value) === '') return '';
			throw new UnexpectedValueException("the slot <%%{$name}%%> stands where a tag name begins, where no value can go");
		}

		$written = false;   // a value the application wrote itself (SafeHtml): code and styles of its own
		if($value instanceof SafeHtml && $value->isTyped()) return (string) $value;
		if($value instanceof SafeHtml) {
			if($place === self::TEXT || $place === self::COMMENT) return (string) $value;
			if($value->isJson() && ($place === self::SCRIPT || $place === self::STYLE)) return (string) $value;
			if($value->text() === null || $place === self::TAG || $place === self::SCRIPT || $place === self::STYLE)
				throw new UnexpectedValueException("the slot <%%{$name}%%> stands in a {$place}, where markup cannot go");
			$value = $value->text();
			$written = true;
		}

		if($value === null) $value = '';
		if(!is_scalar($value))
			throw new UnexpectedValueException("the slot <%%{$name}%%> was given a " . gettype($value) . ', not a text');
		$value = is_bool($value) ? ($value ? '1' : '') : (string) $value;

		if($holds !== '' && !self::fitsAttribute($value, $holds, $written || $vouched, $before))
			throw new UnexpectedValueException("the slot <%%{$name}%%> stands in " . ($holds === self::HANDLER ? 'an' : 'a') . " {$holds}, where this text cannot go: " . json_encode($value, JSON_INVALID_UTF8_SUBSTITUTE));

		switch($place) {
			case self::TEXT:
			case self::COMMENT:
			case self::ATTRIBUTE:
				return self::html($value);
			case self::UNQUOTED:
				// the second byte of a character (0x60 in Shift_JIS, GBK, Big5) is no backquote
				return Charset::replaced(self::html($value), [' ' => '&#32;', "\t" => '&#9;', "\n" => '&#10;', "\r" => '&#13;', "\f" => '&#12;', '=' => '&#61;', '`' => '&#96;']);
			case self::TAG:
				if(preg_match('/^\s*([A-Za-z_:][-A-Za-z0-9_:.]*\s*)*$/', $value) && !self::opensAnything($value)) return $value;
				break;
			case self::SCRIPT:
				if(preg_match('/^[A-Za-z0-9_.%+\-]*$/', $value)) return $value;
				break;
			case self::STYLE:
				if(preg_match('/^[A-Za-z0-9_.%+\-]*$/', $value) || self::isCssValue($value)) return $value;
				break;
		}
		throw new UnexpectedValueException("the slot <%%{$name}%%> stands in a {$place}, where this text cannot go: " . json_encode($value, JSON_INVALID_UTF8_SUBSTITUTE));
	}

	/*
	 * A value that may stand in an attribute holding an address, an event handler or a style:
	 * one that the application wrote itself (SafeHtml), or an address of a harmless scheme, or a
	 * handler's or style's value that can do nothing but be a name, number or plain style
	 */
	private static function fitsAttribute(string $value, string $holds, bool $written, string $before = ''): bool {
		switch($holds) {
			case self::URL:
				// what stands before the value may have fixed the scheme already (orders_view.php?id=, tel:)
				return $written || !self::schemeOpen($before) || self::isHarmlessAddress($before . $value);
			case self::HANDLER:
				return $written || preg_match('/^[A-Za-z0-9_.%+\-]*$/', $value);
			case self::STYLE_ATTRIBUTE:
				return $written || preg_match('/^[A-Za-z0-9_.%+\-]*$/', $value) || self::isCssValue($value) || self::isCssDeclarations($value);
		}
		return true;
	}

	/**
	 * An address the browser reads as http:, https:, mailto: or as one of the application's own
	 * (no scheme): it drops blanks and control characters at the ends, and tabs and line breaks
	 * anywhere, before it reads the scheme
	 */
	public static function isHarmlessAddress(string $value): bool {
		$address = str_replace(["\t", "\n", "\r"], '', trim($value, "\x00..\x20"));
		if(!preg_match('/^([A-Za-z][A-Za-z0-9+.\-]*):/', $address, $m)) return true;
		// a picture drawn by the application (a captcha) comes as a raster image's data address
		return in_array(strtolower($m[1]), ['http', 'https', 'mailto'], true)
			|| preg_match('#^data:image/(png|gif|jpeg|webp);base64,[A-Za-z0-9+/=]*$#i', $address);
	}

	/** whether the start $before of an address leaves its scheme open: nothing, or letters that may begin one */
	private static function schemeOpen(string $before): bool {
		$address = str_replace(["\t", "\n", "\r"], '', ltrim($before, "\x00..\x20"));
		return (bool) preg_match('/^([A-Za-z][A-Za-z0-9+.\-]*)?$/', $address);
	}

	/** attribute names in a tag that would start an event handler, an address or a style */
	private static function opensAnything(string $names): bool {
		foreach(preg_split('/\s+/', strtolower(trim($names)), -1, PREG_SPLIT_NO_EMPTY) as $attribute)
			if(self::holds($attribute) !== '') return true;
		return false;
	}

	/** what the value of the attribute $attribute holds: an address, an event handler, a style or '' */
	private static function holds(string $attribute): string {
		$attribute = strtolower($attribute);
		if(in_array($attribute, self::URL_ATTRIBUTES, true)) return self::URL;
		if(strncmp($attribute, 'on', 2) === 0 || $attribute === 'srcdoc') return self::HANDLER;
		if($attribute === 'style') return self::STYLE_ATTRIBUTE;
		return '';
	}

	/** plain CSS declarations: padding: 0; border: 1px solid #ccc; */
	private static function isCssDeclarations(string $value): bool {
		foreach(explode(';', $value) as $declaration) {
			if(trim($declaration) === '') continue;
			if(!preg_match('/^\s*-?[A-Za-z][-A-Za-z0-9]*\s*:(.*)$/s', $declaration, $m) || !self::isCssValue($m[1])) return false;
		}
		return true;
	}

	/** an unfilled slot's own text where it stands: shown as text, never read as markup or script */
	private static function keptSlot(string $name, string $place): string {
		if($place === self::TAG || $place === self::SCRIPT || $place === self::STYLE || $place === self::TAG_NAME) return '';
		return self::escape("<%%{$name}%%>", $place === self::UNQUOTED ? self::UNQUOTED : self::TEXT, $name);
	}

	/** a text for HTML text or a quoted attribute value, in the application's encoding */
	public static function html(string $value): string {
		return Charset::html($value);
	}

	/**
	 * A CSS value that can do nothing but style: colours, numbers with their units, words, and the
	 * colour functions, separated by blanks or commas (#ff0000, 12px, 1px solid rgb(0, 0, 0), bold)
	 */
	private static function isCssValue(string $value): bool {
		$token = '(?:#[0-9A-Fa-f]{3,8}|[+\-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[A-Za-z]+|%)?|-?-?[A-Za-z_][A-Za-z0-9_\-]*'
			. '|(?:rgba?|hsla?)\(\s*[0-9.%+\-]+(?:\s*[,\/ ]\s*[0-9.%+\-]+)*\s*\))';
		return (bool) preg_match("/^\\s*{$token}(?:\\s*,?\\s*{$token})*\\s*$/", $value);
	}

	/**
	 * A value in an owner's script: a JSON string that cannot end the script, nor the quoted string
	 * ($quote) it stands in, nor run as a template literal's ${...}
	 */
	private static function scriptString($value, string $quote): string {
		if($value instanceof SafeHtml) $value = $value->text() ?? (string) $value;
		if(is_bool($value)) $value = $value ? '1' : '';
		if(!is_scalar($value) && $value !== null) throw new UnexpectedValueException('not a text');
		$json = json_encode(Charset::toUtf8((string) $value), JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP | JSON_INVALID_UTF8_SUBSTITUTE);
		$json = strtr($json, ['`' => '\u0060', '$' => '\u0024']);
		return $quote === '' ? $json : substr($json, 1, -1);
	}

	/**
	 * The quote of the string a script leaves open after $text, when $quote was open before it: a
	 * script element's start begins afresh. Comments are skipped; escapes inside a string too.
	 */
	private static function scriptQuoteAfter(string $text, string $quote): string {
		if(preg_match_all('/<script\b[^>]*>/i', $text, $m, PREG_OFFSET_CAPTURE)) {
			$last = end($m[0]);
			$text = substr($text, $last[1] + strlen($last[0]));
			$quote = '';
		}
		$n = strlen($text);
		for($i = 0; $i < $n; $i++) {
			$c = $text[$i];
			if($quote !== '') {
				if($c === '\\') $i++;
				elseif($c === $quote) $quote = '';
				continue;
			}
			if($c === "'" || $c === '"' || $c === '`') { $quote = $c; continue; }
			if($c === '/' && ($text[$i + 1] ?? '') === '/') {
				$end = strpos($text, "\n", $i);
				$i = $end === false ? $n : $end;
			} elseif($c === '/' && ($text[$i + 1] ?? '') === '*') {
				$end = strpos($text, '*/', $i + 2);
				$i = $end === false ? $n : $end + 1;
			}
		}
		return $quote;
	}

	/** what stands in an owner's template in place of a value that cannot go where its slot is */
	private static function misplaced(string $templateName, string $name, string $place, string $holds = ''): string {
		$message = ($templateName === '' ? 'Template' : "Template {$templateName}") . ": the value of <%%{$name}%%> cannot stand in this " . ($holds === '' ? $place : $holds);
		switch($place) {
			case self::TAG_NAME:
				// a < with a blank after it is text
				return ' ' . self::html($message);
			case self::STYLE:
				// a comment in the style sheet: its text cannot end the comment or the style element
				return '/* ' . strtr($message, ['*/' => '* /', '<' => '(', '>' => ')']) . ' */';
			case self::TAG:
				return ' data-template-error="' . self::html($message) . '"';
			case self::UNQUOTED:
				return self::escape($message, self::UNQUOTED, $name);
			default:
				return self::html($message);
		}
	}

	/*
	 * The template as literal texts and [slot name, place] pairs. A page fills the same template for
	 * each of its records: the parts are kept for the few templates seen last.
	 */
	private static function parse(string $template): array {
		if(isset(self::$parsed[$template])) return self::$parsed[$template];

		$parts = [];
		$literal = '';
		$state = self::TEXT;   // TEXT, COMMENT, TAG, ATTRIBUTE (quoted by $quote), UNQUOTED, SCRIPT, STYLE
		$quote = '';
		$tagName = '';         // the name of the tag being read, lower case, '/' first for a closing tag
		$readingName = false;  // still reading the tag's name
		$afterEquals = false;  // an attribute's = was read: its value comes next
		$attribute = '';       // the name of the attribute being read in a tag, lower case
		$nameEnded = true;     // the attribute's name has ended: a letter now starts another
		$holds = '';           // what the attribute value being read holds (self::holds())
		$valueText = '';       // the template's text of the attribute value since its start or its last slot
		$valuePieces = [];     // the value before that: texts and the part numbers of its slots
		$rawEnd = '';          // '</script' or '</style' while inside one
		$len = strlen($template);

		for($i = 0; $i < $len; $i++) {
			$c = $template[$i];

			if($c === '<' && substr_compare($template, '<%%', $i, 3) === 0 && ($end = strpos($template, '%%>', $i + 3)) !== false) {
				if($state === self::TAG && $afterEquals) {
					$state = self::UNQUOTED;
					$afterEquals = false;
					$holds = strpos($attribute, "\x00") !== false ? '' : self::holds($attribute);
					$valueText = '';
					$valuePieces = [];
				}
				$place = $state;
				$slotHolds = '';
				if(($state === self::TEXT && substr($literal, -1) === '<') || ($state === self::TAG && $readingName)) {
					$place = self::TAG_NAME;
				} elseif($state === self::ATTRIBUTE || $state === self::UNQUOTED) {
					// an address is judged with what stands before the slot in it
					$slotHolds = $holds;
				} elseif($state === self::TAG) {
					// a slot that is (part of) an attribute's name: the name goes on after it
					if($nameEnded) $attribute = '';
					$nameEnded = false;
					$attribute .= "\x00";
				}
				$readingName = false;
				$parts[] = $literal;
				$slot = [substr($template, $i + 3, $end - $i - 3), $place, $slotHolds];
				if($slotHolds === self::URL) {
					$slot[] = array_merge($valuePieces, [$valueText]);
					array_push($valuePieces, $valueText, count($parts));
					$valueText = '';
				}
				$parts[] = $slot;
				$literal = '';
				$i = $end + 2;
				continue;
			}
			$literal .= $c;

			switch($state) {
				case self::TEXT:
					if($c !== '<') break;
					if(substr_compare($template, '!--', $i + 1, 3) === 0) {
						$state = self::COMMENT;
						$literal .= '!--';
						$i += 3;
					} elseif($i + 1 < $len && (ctype_alpha($template[$i + 1]) || $template[$i + 1] === '/')) {
						$state = self::TAG;
						$tagName = '';
						$readingName = true;
						$afterEquals = false;
					}
					break;

				case self::COMMENT:
					if($c === '>' && substr($literal, -3) === '-->') $state = self::TEXT;
					break;

				case self::SCRIPT:
				case self::STYLE:
					if($c === '<' && strncasecmp(substr($template, $i, strlen($rawEnd)), $rawEnd, strlen($rawEnd)) === 0) {
						$state = self::TAG;
						$tagName = '/';
						$readingName = false;
						$afterEquals = false;
					}
					break;

				case self::ATTRIBUTE:
					if($c === $quote) { $state = self::TAG; $nameEnded = true; break; }
					$valueText .= $c;
					break;

				case self::UNQUOTED:
					if(ctype_space($c)) { $state = self::TAG; $nameEnded = true; break; }
					if($c === '>') { $state = self::closeTag($tagName, $rawEnd); break; }
					$valueText .= $c;
					break;

				case self::TAG:
					if($readingName) {
						if(ctype_alnum($c) || $c === '/' || $c === '-' || $c === ':') { $tagName .= strtolower($c); break; }
						$readingName = false;
						$attribute = '';
						$nameEnded = true;
					}
					if($c === '>') { $state = self::closeTag($tagName, $rawEnd); break; }
					if($afterEquals) {
						if(ctype_space($c)) break;
						$afterEquals = false;
						// a name that a slot is part of is read as the slot's value is: it cannot open anything
						$holds = strpos($attribute, "\x00") !== false ? '' : self::holds($attribute);
						$valueText = '';
						$valuePieces = [];
						if($c === '"' || $c === "'") { $state = self::ATTRIBUTE; $quote = $c; }
						break;
					}
					if($c === '=') { $afterEquals = true; $nameEnded = true; break; }
					if(ctype_space($c) || $c === '/') { $nameEnded = true; break; }
					if($nameEnded) { $attribute = ''; $nameEnded = false; }
					$attribute .= strtolower($c);
					break;
			}
		}
		$parts[] = $literal;

		if(count(self::$parsed) >= 16) self::$parsed = [];
		return self::$parsed[$template] = $parts;
	}

	/** the state after the > that ends a tag: inside a script or style element, or text */
	private static function closeTag(string $tagName, string &$rawEnd): string {
		if($tagName === 'script' || $tagName === 'style') {
			$rawEnd = '</' . $tagName;
			return $tagName === 'script' ? self::SCRIPT : self::STYLE;
		}
		return self::TEXT;
	}
}
