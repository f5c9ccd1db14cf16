<?php
/**
 * Messages for one browser window. Each window carries an id of its own
 * (the request key `window_id`); messages added for it wait in the session
 * until a page of that same window shows them, so that a message survives a
 * redirect without appearing in another tab.
 */
class WindowMessages {
	const KEY = 'window_id';

	private static $windowId = null;

	/** Id of the window that made this request (a new one when it sent none). */
	public static function windowId() {
		if(self::$windowId !== null) return self::$windowId;
		$id = isset($_REQUEST[self::KEY]) && is_string($_REQUEST[self::KEY]) ? $_REQUEST[self::KEY] : '';
		if(!preg_match('/^[A-Za-z0-9]{8,40}$/', $id)) $id = bin2hex(random_bytes(10));
		return self::$windowId = $id;
	}

	/** Query pair naming this window, without a leading separator: "window_id=...". */
	public static function windowIdQuery() {
		return self::KEY . '=' . urlencode(self::windowId());
	}

	/**
	 * Output-buffer callback: every form of an HTML page gets a hidden input
	 * with the window id, so that its submission stays in the same window.
	 */
	public static function injectWindowId($buffer) {
		if(!is_string($buffer) || stripos($buffer, '</form>') === false) return $buffer;
		$input = HtmlTemplate::render('<input type="hidden" name="<%%NAME%%>" value="<%%ID%%>">', ['NAME' => self::KEY, 'ID' => self::windowId()]);
		return preg_replace('/<\/form>/i', $input . '$0', $buffer);
	}

	/**
	 * Adds a message for this window. $html is shown as given (escape user
	 * text before); $class is the class of its box.
	 */
	public static function add($html, $class = 'alert alert-info') {
		if(session_status() != PHP_SESSION_ACTIVE) {
			// without a session the message can only reach this very request
			$GLOBALS['__windowMessages'][] = ['html' => (string) $html, 'class' => (string) $class];
			return;
		}
		$_SESSION['windowMessages'][self::windowId()][] = ['html' => (string) $html, 'class' => (string) $class];
	}

	/** The waiting messages of this window as HTML, and forgets them. */
	public static function getHtml() {
		$messages = [];
		if(!empty($GLOBALS['__windowMessages'])) {
			$messages = $GLOBALS['__windowMessages'];
			$GLOBALS['__windowMessages'] = [];
		}
		$id = self::windowId();
		if(session_status() == PHP_SESSION_ACTIVE && !empty($_SESSION['windowMessages'][$id])) {
			$messages = array_merge($messages, $_SESSION['windowMessages'][$id]);
			unset($_SESSION['windowMessages'][$id]);
		}

		$html = '';
		foreach($messages as $m)
			$html .= HtmlTemplate::render("<div class=\"<%%CLASS%%> window-message\"><%%MESSAGE%%></div>\n", ['CLASS' => $m['class'], 'MESSAGE' => SafeHtml::from($m['html'])]);
		return $html;
	}
}
