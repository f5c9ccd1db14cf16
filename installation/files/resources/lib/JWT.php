<?php
/**
 * Compact JSON web tokens signed with HMAC-SHA256.
 *
 * Only HS256 is made and accepted: a token whose header names any other
 * algorithm ("none" included) is refused, signatures are compared in constant
 * time, and the registered claims "exp" and "nbf" are honoured when present.
 */
class JWT {
	const ALGORITHM = 'HS256';

	/** Seconds of clock difference tolerated for "exp" and "nbf". */
	public static $leeway = 0;

	/**
	 * @param array $payload claims to carry
	 * @param string $key secret key, must not be empty
	 * @return string|false the token, or false for an empty key or an unencodable payload
	 */
	public static function encode($payload, $key) {
		if(!is_string($key) || $key === '' || !is_array($payload)) return false;

		$header = self::jsonEncode(['typ' => 'JWT', 'alg' => self::ALGORITHM]);
		$body = self::jsonEncode($payload);
		if($header === false || $body === false) return false;

		$signingInput = self::base64UrlEncode($header) . '.' . self::base64UrlEncode($body);
		$signature = hash_hmac('sha256', $signingInput, $key, true);

		return $signingInput . '.' . self::base64UrlEncode($signature);
	}

	/**
	 * @param string $token the token to check
	 * @param string $key the key it must be signed with
	 * @param string $error receives the reason of a refusal, '' on success
	 * @return array|null the payload of a valid token, null otherwise
	 */
	public static function decode($token, $key, &$error = '') {
		$error = '';
		if(!is_string($key) || $key === '') { $error = 'No key'; return null; }
		if(!is_string($token) || $token === '') { $error = 'No token'; return null; }

		$parts = explode('.', $token);
		if(count($parts) !== 3) { $error = 'Malformed token'; return null; }
		list($h64, $p64, $s64) = $parts;

		$header = json_decode((string) self::base64UrlDecode($h64), true);
		if(!is_array($header)) { $error = 'Malformed header'; return null; }
		if(!isset($header['alg']) || $header['alg'] !== self::ALGORITHM) {
			$error = 'Algorithm not allowed';
			return null;
		}

		$signature = self::base64UrlDecode($s64);
		$expected = hash_hmac('sha256', "$h64.$p64", $key, true);
		if($signature === false || !hash_equals($expected, $signature)) {
			$error = 'Signature verification failed';
			return null;
		}

		$payload = json_decode((string) self::base64UrlDecode($p64), true);
		if(!is_array($payload)) { $error = 'Malformed payload'; return null; }

		$now = time();
		if(isset($payload['exp']) && (!is_numeric($payload['exp']) || $now - self::$leeway >= $payload['exp'])) {
			$error = 'Expired token';
			return null;
		}
		if(isset($payload['nbf']) && (!is_numeric($payload['nbf']) || $now + self::$leeway < $payload['nbf'])) {
			$error = 'Token not yet valid';
			return null;
		}

		return $payload;
	}

	private static function jsonEncode($data) {
		return json_encode($data, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE);
	}

	private static function base64UrlEncode($data) {
		return rtrim(strtr(base64_encode($data), '+/', '-_'), '=');
	}

	private static function base64UrlDecode($data) {
		if(!preg_match('/^[A-Za-z0-9_-]*$/', $data)) return false;
		$padded = strtr($data, '-_', '+/');
		$rem = strlen($padded) % 4;
		if($rem) $padded .= str_repeat('=', 4 - $rem);
		return base64_decode($padded, true);
	}
}
