<?php
/*
 * A piece of markup that a page may put out as it stands: HTML the application wrote itself (a
 * button, a drop-down drawn by Combo) or a stored rich text after safe_html() has cleaned it, or a
 * value encoded as JSON for a script.
 *
 * HtmlTemplate::render() escapes every other value for the place its slot has in the template;
 * only a SafeHtml object passes through. Wrap a value only where it is known to be clean.
 */
class SafeHtml {
	const HTML = 'html';
	const JSON = 'json';
	const TYPED = 'typed';

	private $markup;
	private $kind;
	private $text;

	private function __construct(string $markup, string $kind, $text = null) {
		$this->markup = $markup;
		$this->kind = $kind;
		$this->text = $text;
	}

	/**
	 * markup that is known to be clean: written by the application or cleaned by safe_html();
	 * $text, when given, is what the value stands for where no markup can go (an attribute)
	 */
	public static function from($markup, $text = null): SafeHtml {
		return new SafeHtml(isset($markup) ? (string) $markup : '', self::HTML, isset($text) ? (string) $text : null);
	}

	/** a plain text, escaped, its line breaks shown as <br>; in an attribute, the text as it is */
	public static function lines($text): SafeHtml {
		$text = isset($text) ? (string) $text : '';
		return new SafeHtml(nl2br(Charset::html($text)), self::HTML, $text);
	}

	/**
	 * a text as a page of the application sent it (what a person typed in a search box): escaped
	 * in text and in a quoted attribute value, but the references that stand for the characters the
	 * encoding lacks kept (see Charset::htmlOfTyped), so the page shows what was typed and a form
	 * sends it as it was sent; anywhere else it is the plain text
	 */
	public static function typed($text): SafeHtml {
		$text = isset($text) ? (string) $text : '';
		return new SafeHtml(Charset::htmlOfTyped($text), self::TYPED, $text);
	}

	public function isTyped(): bool {
		return $this->kind === self::TYPED;
	}

	/** nothing at all: a slot the page leaves empty */
	public static function none(): SafeHtml {
		return new SafeHtml('', self::HTML);
	}

	/**
	 * a value as a JSON literal that reads the same in a script, in text and in an attribute:
	 * <, >, &, ' and " are written as \u escapes, and so is every character past ASCII (the texts
	 * are read in the application's encoding), so it reads the same in a page of any encoding
	 */
	public static function json($value): SafeHtml {
		$json = json_encode(Charset::toUtf8($value), JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP | JSON_INVALID_UTF8_SUBSTITUTE);
		if($json === false) throw new InvalidArgumentException('value cannot be written as JSON: ' . json_last_error_msg());
		return new SafeHtml($json, self::JSON);
	}

	public function isJson(): bool {
		return $this->kind === self::JSON;
	}

	/** the text the value stands for where no markup can go; null when it has none */
	public function text() {
		return $this->kind === self::JSON ? $this->markup : $this->text;
	}

	public function __toString(): string {
		return $this->markup;
	}
}
