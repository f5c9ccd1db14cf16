<?php
/**
 * Cleaning of rich text before it is shown: HTML Purifier with a white list
 * of formatting markup. Script, event handlers, javascript: addresses,
 * styles that can load code and unknown elements go; ordinary formatting
 * tags, links, pictures, tables, the rich-text editor's background-colour
 * class "nicedit-bg" with its data-nicedit_r/g/b attributes, and video and
 * map frames from known embed addresses stay.
 */
class CI_Input {
	private $encoding;
	private static $purifiers = [];

	public function __construct($encoding = 'UTF-8') {
		$this->encoding = is_string($encoding) && $encoding !== '' ? $encoding : 'UTF-8';
	}

	/**
	 * @param string|array $str text (or array of texts) to clean
	 * @return string|array the cleaned text
	 */
	public function xss_clean($str, $is_image = false) {
		if(is_array($str)) {
			foreach($str as $k => $v) $str[$k] = $this->xss_clean($v, $is_image);
			return $str;
		}
		if($str === null || $str === '' || is_bool($str) || is_int($str) || is_float($str)) return $str;
		$str = (string) $str;

		$utf8 = strtoupper($this->encoding) === 'UTF-8' ? $str : @iconv($this->encoding, 'UTF-8//IGNORE', $str);
		if($utf8 === false) $utf8 = '';
		// the packaged HTML Purifier predates PHP 8.2 and raises deprecation notices only
		$level = error_reporting(error_reporting() & ~E_DEPRECATED);
		try {
			$clean = self::purifier()->purify($utf8);
		} finally {
			error_reporting($level);
		}
		if(strtoupper($this->encoding) !== 'UTF-8') {
			$back = @iconv('UTF-8', $this->encoding . '//TRANSLIT', $clean);
			if($back !== false) $clean = $back;
		}
		return $clean;
	}

	private static function purifier() {
		if(isset(self::$purifiers['default'])) return self::$purifiers['default'];
		self::loadLibrary();

		$config = HTMLPurifier_Config::createDefault();
		$config->set('Core.Encoding', 'UTF-8');
		$config->set('HTML.Doctype', 'HTML 4.01 Transitional');
		$config->set('Cache.DefinitionImpl', null);
		$config->set('Attr.EnableID', false);
		$config->set('Attr.AllowedFrameTargets', ['_blank', '_self']);
		$config->set('URI.AllowedSchemes', ['http' => true, 'https' => true, 'mailto' => true, 'tel' => true, 'ftp' => true, 'data' => true]);
		$config->set('HTML.SafeIframe', true);
		$config->set('URI.SafeIframeRegexp', '%^https://(www\.youtube(-nocookie)?\.com/embed/|player\.vimeo\.com/video/|www\.google\.com/maps/(embed|/)|maps\.google\.com/)%');
		$config->set('HTML.DefinitionID', 'dravona-rich-text');
		$config->set('HTML.DefinitionRev', 2);

		$def = $config->maybeGetRawHTMLDefinition();
		if($def) {
			// colour components: whole numbers, 0 included (the type 'Number' would drop a 0)
			foreach(['span', 'div', 'p', 'font', 'td', 'th', 'li', 'b', 'strong', 'i', 'em', 'u', 'a'] as $el) {
				foreach(['r', 'g', 'b'] as $component)
					$def->addAttribute($el, "data-nicedit_{$component}", new HTMLPurifier_AttrDef_Integer(false, true, true));
			}
			$def->addAttribute('iframe', 'allowfullscreen', 'Bool');
			$def->addAttribute('iframe', 'sandbox', 'Text');
		}

		return self::$purifiers['default'] = new HTMLPurifier($config);
	}

	/** Loads HTML Purifier: the copy beside this class, else the system's. */
	private static function loadLibrary() {
		if(class_exists('HTMLPurifier_Config', false)) return;
		$candidates = [__DIR__ . '/htmlpurifier/HTMLPurifier.auto.php'];
		$system = stream_resolve_include_path('HTMLPurifier.auto.php');
		if($system) $candidates[] = $system;
		foreach($candidates as $file) {
			if(is_file($file)) { require_once $file; return; }
		}
		throw new RuntimeException('HTML Purifier is missing from resources/lib/htmlpurifier');
	}
}
