<?php
/**
 * A picture captcha drawn with GD. The code lives in the session as a hash,
 * is good for one answer and for ten minutes; a session that answered right
 * stays verified.
 */
class Captcha {
	const FIELD = 'captcha_answer';
	const LENGTH = 5;
	const LIFETIME = 600;
	/** Letters and digits that cannot be mistaken for each other. */
	const ALPHABET = 'ABCDEFGHJKMNPQRSTUVWXYZ23456789';

	public static function available() {
		return function_exists('imagecreatetruecolor') && function_exists('imagepng') && function_exists('imagestring');
	}

	/** True when the session passed the captcha, checking a posted answer first. */
	public static function verified() {
		if(session_status() != PHP_SESSION_ACTIVE) return false;
		if(!empty($_SESSION['captcha_verified'])) return true;

		if(!is_post_request() || !isset($_POST[self::FIELD]) || !is_string($_POST[self::FIELD])) return false;
		if(empty($_SESSION['captcha_hash']) || empty($_SESSION['captcha_expiry'])) return false;

		$hash = $_SESSION['captcha_hash'];
		$expired = $_SESSION['captcha_expiry'] < time();
		// one answer per code, right or wrong
		unset($_SESSION['captcha_hash'], $_SESSION['captcha_expiry']);
		if($expired) return false;

		$answer = strtoupper(preg_replace('/\s+/', '', $_POST[self::FIELD]));
		if(!hash_equals($hash, self::hash($answer))) return false;

		$_SESSION['captcha_verified'] = true;
		@session_regenerate_id(true);
		return true;
	}

	/** A whole HTML page with the captcha form, posting to $action. */
	public static function standAloneForm($action) {
		$code = self::newCode();
		$img = self::image($code);

		return HtmlTemplate::render(<<<'HTML'
<!DOCTYPE html>
<html>
<head>
	<meta charset="utf-8">
	<meta name="viewport" content="width=device-width, initial-scale=1">
	<title><%%TITLE%%></title>
	<style>
		body { font-family: sans-serif; background: #f5f5f5; }
		.captcha-box { max-width: 22em; margin: 4em auto; padding: 1.5em; background: #fff; border: 1px solid #ddd; border-radius: 4px; text-align: center; }
		.captcha-box img { display: block; margin: 1em auto; border: 1px solid #ccc; }
		.captcha-box input[type=text] { font-size: 1.3em; width: 8em; text-align: center; letter-spacing: 0.2em; }
		.captcha-box button { margin-top: 1em; font-size: 1.1em; }
	</style>
</head>
<body>
	<form method="post" action="<%%ACTION%%>" class="captcha-box">
		<p>Please type the characters you see in the picture.</p>
		<img src="<%%IMAGE%%>" alt="captcha" width="150" height="50">
		<input type="text" name="<%%FIELD%%>" autocomplete="off" autofocus required>
		<br><button type="submit">Continue</button>
	</form>
</body>
</html>
HTML, ['TITLE' => defined('APP_TITLE') ? APP_TITLE : 'Verification', 'ACTION' => $action, 'IMAGE' => $img, 'FIELD' => self::FIELD]);
	}

	/** Makes and remembers a new code, and returns its picture as a PNG data URI ('' without GD). */
	public static function newImage() {
		return self::image(self::newCode());
	}

	/** Makes and remembers a new code. */
	public static function newCode() {
		$code = '';
		$max = strlen(self::ALPHABET) - 1;
		for($i = 0; $i < self::LENGTH; $i++) $code .= self::ALPHABET[random_int(0, $max)];
		if(session_status() == PHP_SESSION_ACTIVE) {
			$_SESSION['captcha_hash'] = self::hash($code);
			$_SESSION['captcha_expiry'] = time() + self::LIFETIME;
		}
		return $code;
	}

	private static function hash($code) {
		return hash_hmac('sha256', $code, session_id() . __FILE__);
	}

	/** The code drawn as a PNG data URI ('' without GD). */
	private static function image($code) {
		if(!self::available()) return '';
		$w = 150; $h = 50;
		$im = imagecreatetruecolor($w, $h);
		imagefilledrectangle($im, 0, 0, $w, $h, imagecolorallocate($im, 245, 245, 245));
		for($i = 0; $i < 6; $i++) {
			$c = imagecolorallocate($im, random_int(120, 200), random_int(120, 200), random_int(120, 200));
			imageline($im, random_int(0, $w), random_int(0, $h), random_int(0, $w), random_int(0, $h), $c);
		}
		for($i = 0; $i < strlen($code); $i++) {
			$c = imagecolorallocate($im, random_int(0, 90), random_int(0, 90), random_int(0, 90));
			imagestring($im, 5, 18 + $i * 24 + random_int(-3, 3), 16 + random_int(-8, 8), $code[$i], $c);
		}
		ob_start();
		imagepng($im);
		$png = ob_get_clean();
		imagedestroy($im);
		return 'data:image/png;base64,' . base64_encode($png);
	}
}
