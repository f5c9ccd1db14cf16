<?php
/*
 * Fills the <%%NAME%%> slots of an HTML template in one pass, each value escaped for the place its
 * slot has in the markup:
 *
 *   text or comment        & < > " ' escaped; a SafeHtml object as it stands
 *   quoted attribute value & < > " ' escaped; a SafeHtml object stands for its text() there (a
 *                          JSON value, the text given with the markup) and is refused without one
 *   unquoted attribute     as a quoted one, and blanks, = and ` escaped too
 *   inside a tag           attribute names only (e.g. "checked" or "")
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

	/** a slot with no value is an error */
	const STRICT = 0;
	/** a slot with no value is written out as its own text, escaped for where it stands */
	const KEEP_UNFILLED = 1;

	private static $parsed = [];

	public static function render(string $template, array $slots, int $unfilled = self::STRICT, string $templateName = ''): string {
		$out = '';
		$parts = self::parse($template);
		$jsQuote = '';   // the quote of the script's string that the text so far leaves open
		foreach($parts as $part) {
			if(is_string($part)) {
				$out .= $part;
				if($unfilled === self::KEEP_UNFILLED) $jsQuote = self::scriptQuoteAfter($part, $jsQuote);
				continue;
			}

			[$name, $place] = $part;
			if(!array_key_exists($name, $slots)) {
				if($unfilled === self::KEEP_UNFILLED) {
					$out .= self::keptSlot($name, $place);
					continue;
				}
				throw new UnexpectedValueException("the template names the slot <%%{$name}%%>, which has no value");
			}
			if($unfilled !== self::KEEP_UNFILLED) {
				$out .= self::escape($slots[$name], $place, $name);
				continue;
			}

			// an owner's template: a value that cannot stand where its slot is gives way to a message
			try {
				if($place === self::SCRIPT && !($slots[$name] instanceof SafeHtml && $slots[$name]->isJson()))
					$out .= self::scriptString($slots[$name], $jsQuote);
				else
					$out .= self::escape($slots[$name], $place, $name);
			} catch(UnexpectedValueException $e) {
				$out .= self::misplaced($templateName, $name, $place);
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

	private static function escape($value, string $place, string $name): string {
		if($value instanceof SafeHtml) {
			if($place === self::TEXT || $place === self::COMMENT) return (string) $value;
			if($value->isJson() && ($place === self::SCRIPT || $place === self::STYLE)) return (string) $value;
			if($value->text() === null || $place === self::TAG || $place === self::SCRIPT || $place === self::STYLE)
				throw new UnexpectedValueException("the slot <%%{$name}%%> stands in a {$place}, where markup cannot go");
			$value = $value->text();
		}

		if($value === null) $value = '';
		if(!is_scalar($value))
			throw new UnexpectedValueException("the slot <%%{$name}%%> was given a " . gettype($value) . ', not a text');
		$value = is_bool($value) ? ($value ? '1' : '') : (string) $value;

		switch($place) {
			case self::TEXT:
			case self::COMMENT:
			case self::ATTRIBUTE:
				return self::html($value);
			case self::UNQUOTED:
				return strtr(self::html($value), [' ' => '&#32;', "\t" => '&#9;', "\n" => '&#10;', "\r" => '&#13;', "\f" => '&#12;', '=' => '&#61;', '`' => '&#96;']);
			case self::TAG:
				if(preg_match('/^\s*([A-Za-z_:][-A-Za-z0-9_:.]*\s*)*$/', $value)) return $value;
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

	/** an unfilled slot's own text where it stands: shown as text, never read as markup or script */
	private static function keptSlot(string $name, string $place): string {
		if($place === self::TAG || $place === self::SCRIPT || $place === self::STYLE) return '';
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
	private static function misplaced(string $templateName, string $name, string $place): string {
		$message = ($templateName === '' ? 'Template' : "Template {$templateName}") . ": the value of <%%{$name}%%> cannot stand in this {$place}";
		switch($place) {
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
		$rawEnd = '';          // '</script' or '</style' while inside one
		$len = strlen($template);

		for($i = 0; $i < $len; $i++) {
			$c = $template[$i];

			if($c === '<' && substr_compare($template, '<%%', $i, 3) === 0 && ($end = strpos($template, '%%>', $i + 3)) !== false) {
				if($state === self::TAG && $afterEquals) { $state = self::UNQUOTED; $afterEquals = false; }
				$readingName = false;
				$parts[] = $literal;
				$parts[] = [substr($template, $i + 3, $end - $i - 3), $state];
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
					if($c === $quote) $state = self::TAG;
					break;

				case self::UNQUOTED:
					if(ctype_space($c)) { $state = self::TAG; break; }
					if($c === '>') $state = self::closeTag($tagName, $rawEnd);
					break;

				case self::TAG:
					if($readingName) {
						if(ctype_alnum($c) || $c === '/' || $c === '-' || $c === ':') { $tagName .= strtolower($c); break; }
						$readingName = false;
					}
					if($c === '>') { $state = self::closeTag($tagName, $rawEnd); break; }
					if($afterEquals) {
						if(ctype_space($c)) break;
						$afterEquals = false;
						if($c === '"' || $c === "'") { $state = self::ATTRIBUTE; $quote = $c; }
						else $state = self::UNQUOTED;
						break;
					}
					if($c === '=') $afterEquals = true;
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
