<?php
/**
 * Thumbnails of uploaded pictures, made with GD. The thumbnail lies beside
 * the picture, its name the picture's with the identifier of the specs
 * ("_tv", "_dv") put before the extension.
 */
class Thumbnail {
	/** Pictures larger than this many pixels are not loaded (memory). */
	const MAX_PIXELS = 40000000;

	/**
	 * @param string $img path of the picture
	 * @param array|false $specs ['width' => int, 'height' => int, 'identifier' => string]
	 * @return bool true when the thumbnail was written
	 */
	public static function create($img, $specs) {
		if(!is_array($specs) || !isset($specs['width'], $specs['height'], $specs['identifier'])) return false;
		if(!function_exists('imagecreatetruecolor')) return false;

		$img = (string) $img;
		if($img === '' || strpos($img, "\0") !== false || !is_file($img)) return false;

		$target = self::targetName($img, (string) $specs['identifier']);
		if($target === false) return false;

		$info = @getimagesize($img);
		if(!$info || $info[0] < 1 || $info[1] < 1 || $info[0] * $info[1] > self::MAX_PIXELS) return false;
		list($srcW, $srcH, $type) = $info;

		$src = self::load($img, $type);
		if(!$src) return false;

		$maxW = max(1, (int) $specs['width']);
		$maxH = max(1, (int) $specs['height']);
		$scale = min($maxW / $srcW, $maxH / $srcH, 1);
		$w = max(1, (int) round($srcW * $scale));
		$h = max(1, (int) round($srcH * $scale));

		$dst = imagecreatetruecolor($w, $h);
		if($type == IMAGETYPE_PNG || $type == IMAGETYPE_GIF || $type == IMAGETYPE_WEBP) {
			imagealphablending($dst, false);
			imagesavealpha($dst, true);
			imagefilledrectangle($dst, 0, 0, $w, $h, imagecolorallocatealpha($dst, 0, 0, 0, 127));
		}
		imagecopyresampled($dst, $src, 0, 0, 0, 0, $w, $h, $srcW, $srcH);

		$ok = self::save($dst, $target, $type);
		imagedestroy($src);
		imagedestroy($dst);
		return $ok;
	}

	/** Path of the thumbnail of $img with $identifier, or false for an unusable identifier. */
	public static function targetName($img, $identifier) {
		if(!preg_match('/^[A-Za-z0-9_-]{1,20}$/', $identifier)) return false;
		$cut = max((int) strrpos($img, '/'), (int) strrpos($img, '\\'));
		if($cut === 0 && $img[0] !== '/' && $img[0] !== '\\') $cut = -1;
		$prefix = substr($img, 0, $cut + 1);
		$base = substr($img, $cut + 1);
		$dot = strrpos($base, '.');
		$name = $dot === false ? $base . $identifier : substr($base, 0, $dot) . $identifier . substr($base, $dot);
		return $prefix . $name;
	}

	private static function load($path, $type) {
		switch($type) {
			case IMAGETYPE_JPEG: return @imagecreatefromjpeg($path);
			case IMAGETYPE_PNG: return @imagecreatefrompng($path);
			case IMAGETYPE_GIF: return @imagecreatefromgif($path);
			case IMAGETYPE_WEBP: return function_exists('imagecreatefromwebp') ? @imagecreatefromwebp($path) : false;
			case IMAGETYPE_BMP: return function_exists('imagecreatefrombmp') ? @imagecreatefrombmp($path) : false;
		}
		return false;
	}

	private static function save($im, $path, $type) {
		switch($type) {
			case IMAGETYPE_JPEG: return @imagejpeg($im, $path, 85);
			case IMAGETYPE_PNG: return @imagepng($im, $path, 6);
			case IMAGETYPE_GIF: return @imagegif($im, $path);
			case IMAGETYPE_WEBP: return function_exists('imagewebp') ? @imagewebp($im, $path, 85) : false;
			case IMAGETYPE_BMP: return function_exists('imagebmp') ? @imagebmp($im, $path) : false;
		}
		return false;
	}
}
