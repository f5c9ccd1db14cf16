<?php
// Draws the pictures of the installation folder that every generated application carries: the
// static files of the application root, the admin icons, and the pictures of resources/images.
// Their output is committed; run this again only to change a drawing.
// Usage: php scripts/draw-static-images.php [INSTALLATION_FILES_FOLDER]

$files = rtrim($argv[1] ?? (__DIR__ . '/../installation/files'), '/');
$images = "$files/resources/images";
@mkdir($images, 0755, true);

const S = 4; // drawings are made this many times larger, then scaled down for smooth edges

function canvas(int $w, int $h) {
	$im = imagecreatetruecolor($w * S, $h * S);
	imagealphablending($im, false);
	imagefilledrectangle($im, 0, 0, $w * S, $h * S, imagecolorallocatealpha($im, 0, 0, 0, 127));
	imagealphablending($im, true);
	imagesavealpha($im, true);
	return $im;
}
function c($im, string $hex, int $alpha = 0) {
	$hex = ltrim($hex, '#');
	return imagecolorallocatealpha($im, hexdec(substr($hex, 0, 2)), hexdec(substr($hex, 2, 2)), hexdec(substr($hex, 4, 2)), $alpha);
}
// Shapes in picture units (scaled by S).
function rect($im, $x1, $y1, $x2, $y2, $col) { imagefilledrectangle($im, (int)($x1 * S), (int)($y1 * S), (int)($x2 * S) - 1, (int)($y2 * S) - 1, $col); }
function frame($im, $x1, $y1, $x2, $y2, $col, $t = 1) { rect($im, $x1, $y1, $x2, $y1 + $t, $col); rect($im, $x1, $y2 - $t, $x2, $y2, $col); rect($im, $x1, $y1, $x1 + $t, $y2, $col); rect($im, $x2 - $t, $y1, $x2, $y2, $col); }
function disc($im, $cx, $cy, $r, $col) { imagefilledellipse($im, (int)($cx * S), (int)($cy * S), (int)(2 * $r * S), (int)(2 * $r * S), $col); }
function arcband($im, $cx, $cy, $r, $start, $end, $col) { imagefilledarc($im, (int)($cx * S), (int)($cy * S), (int)(2 * $r * S), (int)(2 * $r * S), $start, $end, $col, IMG_ARC_PIE); }
function poly($im, array $pts, $col) { $p = []; foreach ($pts as $v) $p[] = (int)($v * S); imagefilledpolygon($im, $p, $col); }
function thick($im, $x1, $y1, $x2, $y2, $w, $col) {
	$dx = $x2 - $x1; $dy = $y2 - $y1; $len = sqrt($dx * $dx + $dy * $dy) ?: 1;
	$nx = -$dy / $len * $w / 2; $ny = $dx / $len * $w / 2;
	poly($im, [$x1 + $nx, $y1 + $ny, $x2 + $nx, $y2 + $ny, $x2 - $nx, $y2 - $ny, $x1 - $nx, $y1 - $ny], $col);
	disc($im, $x1, $y1, $w / 2, $col); disc($im, $x2, $y2, $w / 2, $col);
}
function text($im, $x, $y, $size, $col, string $s, bool $bold = true) {
	$font = $bold ? '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf' : '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
	imagettftext($im, $size * S, 0, (int)($x * S), (int)($y * S), $col, $font, $s);
}
function finish($im, int $w, int $h) {
	$out = imagecreatetruecolor($w, $h);
	imagealphablending($out, false);
	imagesavealpha($out, true);
	imagecopyresampled($out, $im, 0, 0, 0, 0, $w, $h, $w * S, $h * S);
	imagedestroy($im);
	return $out;
}
function savePng($im, string $path) { imagepng($im, $path, 9) or die("cannot write $path\n"); imagedestroy($im); echo "$path\n"; }
// GIF keeps one transparent colour: flatten onto $bg, or make pixels below half opacity transparent.
function gifFrom($im, ?string $bg = null) {
	$w = imagesx($im); $h = imagesy($im);
	$flat = imagecreatetruecolor($w, $h);
	$key = imagecolorallocate($flat, 255, 0, 255);
	imagefilledrectangle($flat, 0, 0, $w, $h, $bg === null ? $key : c($flat, $bg));
	for ($y = 0; $y < $h; $y++) for ($x = 0; $x < $w; $x++) {
		$rgba = imagecolorat($im, $x, $y);
		$a = ($rgba >> 24) & 127;
		if ($bg === null && $a > 63) continue;
		$k = $bg === null ? 0 : $a / 127;
		$base = imagecolorsforindex($flat, imagecolorat($flat, $x, $y));
		$r = (int)((($rgba >> 16) & 255) * (1 - $k) + $base['red'] * $k);
		$g = (int)((($rgba >> 8) & 255) * (1 - $k) + $base['green'] * $k);
		$b = (int)(($rgba & 255) * (1 - $k) + $base['blue'] * $k);
		imagesetpixel($flat, $x, $y, imagecolorallocate($flat, $r, $g, $b));
	}
	imagetruecolortopalette($flat, true, 255);
	if ($bg === null) { $i = imagecolorclosest($flat, 255, 0, 255); imagecolortransparent($flat, $i); }
	return $flat;
}
function saveGif($im, string $path, ?string $bg = null) { $g = gifFrom($im, $bg); imagegif($g, $path) or die("cannot write $path\n"); imagedestroy($g); imagedestroy($im); echo "$path\n"; }

// An animated GIF from single-frame GIF texts: header and global table of the first frame, each
// frame's image block with a graphic control extension, looping for ever.
function animatedGif(array $frames, int $delayCs): string {
	$parse = function (string $gif) {
		$flags = ord($gif[10]);
		$gct = ($flags & 0x80) ? 3 * (2 << ($flags & 7)) : 0;
		$pos = 13 + $gct;
		$screen = substr($gif, 6, 7);
		$table = substr($gif, 13, $gct);
		$transparent = null;
		while ($pos < strlen($gif) && $gif[$pos] === "\x21") { // extensions
			if ($gif[$pos + 1] === "\xF9" && (ord($gif[$pos + 3]) & 1)) $transparent = ord($gif[$pos + 6]);
			$pos += 2;
			while (($n = ord($gif[$pos])) > 0) $pos += $n + 1;
			$pos++;
		}
		$end = strrpos($gif, "\x3B");
		return [$screen, $table, substr($gif, $pos, $end - $pos), $transparent, $flags];
	};
	$out = '';
	foreach ($frames as $i => $gif) {
		[$screen, $table, $image, $transparent, $flags] = $parse($gif);
		// each frame keeps its own palette as a local colour table
		$bits = $flags & 7;
		$desc = substr($image, 0, 10);
		$desc[9] = chr(0x80 | $bits);
		$image = $desc . $table . substr($image, 10);
		if ($i == 0) {
			$screen[4] = chr(ord($screen[4]) & 0x70); // no global table
			$out = 'GIF89a' . $screen . "\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00";
		}
		$packed = 0x08 | ($transparent !== null ? 1 : 0); // dispose to background
		$out .= "\x21\xF9\x04" . chr($packed) . pack('v', $delayCs) . chr($transparent ?? 0) . "\x00" . $image;
	}
	return $out . "\x3B";
}

// ---------------------------------------------------------------------------------------------
// Static files of the application root

// blank.gif: one transparent pixel
$b = imagecreate(1, 1);
imagecolortransparent($b, imagecolorallocate($b, 255, 255, 255));
imagegif($b, "$files/blank.gif"); echo "$files/blank.gif\n";

// table.gif: the default table icon, a grid with a header row
$im = canvas(32, 32);
rect($im, 3, 6, 29, 27, c($im, '#ffffff'));
rect($im, 3, 6, 29, 11, c($im, '#3d7ab8'));
frame($im, 3, 6, 29, 27, c($im, '#2b5a8a'), 1.2);
foreach ([16, 21.5] as $y) rect($im, 3, $y, 29, $y + 1, c($im, '#9fb7cf'));
foreach ([11.5, 20.5] as $x) rect($im, $x, 11, $x + 1, 27, c($im, '#9fb7cf'));
saveGif(finish($im, 32, 32), "$files/table.gif");

// photo.gif: placeholder of a missing picture, a landscape in a frame
$im = canvas(120, 90);
rect($im, 0, 0, 120, 90, c($im, '#e9ecef'));
frame($im, 0, 0, 120, 90, c($im, '#c5cbd1'), 2);
disc($im, 84, 28, 9, c($im, '#f0b429'));
poly($im, [8, 80, 44, 34, 70, 80], c($im, '#8a9aa9'));
poly($im, [48, 80, 78, 46, 112, 80], c($im, '#aab6c2'));
saveGif(finish($im, 120, 90), "$files/photo.gif", '#e9ecef');

// loading.gif: a ring of twelve dots, the bright one turning
$frames = [];
for ($f = 0; $f < 12; $f++) {
	$im = canvas(32, 32);
	for ($i = 0; $i < 12; $i++) {
		$age = ($f - $i + 12) % 12;
		$shade = min(220, 60 + $age * 16);
		$col = imagecolorallocate($im, $shade, $shade, $shade);
		$a = $i * M_PI / 6;
		disc($im, 16 + 11 * sin($a), 16 - 11 * cos($a), 2.6, $col);
	}
	$g = gifFrom(finish($im, 32, 32), '#ffffff');
	ob_start(); imagegif($g); $frames[] = ob_get_clean(); imagedestroy($g);
}
file_put_contents("$files/loading.gif", animatedGif($frames, 8)); echo "$files/loading.gif\n";

// logo.png: the application's logo on the set-up pages, a stack of database disks; the pages write
// the application's own title beside it
$im = canvas(56, 64);
foreach ([40, 28, 16] as $k => $y) {
	$col = c($im, ['#2b5a8a', '#3d7ab8', '#5b9bd5'][$k]);
	rect($im, 8, $y, 48, $y + 10, $col);
	imagefilledellipse($im, 28 * S, ($y + 10) * S, 40 * S, 10 * S, $col);
	imagefilledellipse($im, 28 * S, $y * S, 40 * S, 10 * S, c($im, '#d6e6f5'));
}
savePng(finish($im, 56, 64), "$files/logo.png");

// nicEditorIcons.gif: the tool buttons of the rich-text editor, 18 x 18 each, side by side, in
// the order the editor's script expects (see nicEdit.js, buttonIcons).
$icons = ['bold', 'italic', 'underline', 'left', 'center', 'right', 'justify', 'ol', 'ul',
	'subscript', 'superscript', 'strikethrough', 'removeformat', 'indent', 'outdent', 'hr',
	'image', 'link', 'unlink', 'forecolor', 'bgcolor', 'xhtml', 'fontsize', 'fontfamily', 'fontformat'];
$n = count($icons);
$im = canvas(18 * $n, 18);
$ink = c($im, '#333333');
foreach ($icons as $i => $name) {
	$x = 18 * $i;
	switch ($name) {
		case 'bold': text($im, $x + 3.5, 14.5, 11, $ink, 'B'); break;
		case 'italic': thick($im, $x + 7, 14.5, $x + 11, 3.5, 1.8, $ink); rect($im, $x + 8.5, 3, $x + 14, 4.2, $ink); rect($im, $x + 4, 13.8, $x + 9.5, 15, $ink); break;
		case 'underline': text($im, $x + 3.5, 13, 10, $ink, 'U', false); rect($im, $x + 3, 15, $x + 15, 16, $ink); break;
		case 'strikethrough': text($im, $x + 4, 14, 10, $ink, 'S', false); rect($im, $x + 2, 9, $x + 16, 10, c($im, '#c0392b')); break;
		case 'subscript': text($im, $x + 1.5, 12, 9, $ink, 'x', false); text($im, $x + 10, 16.5, 6, c($im, '#c0392b'), '2'); break;
		case 'superscript': text($im, $x + 1.5, 15, 9, $ink, 'x', false); text($im, $x + 10, 8, 6, c($im, '#c0392b'), '2'); break;
		case 'left': case 'center': case 'right': case 'justify':
			foreach ([0, 1, 2, 3] as $r) {
				$len = $name == 'justify' ? 14 : ($r % 2 ? 9 : 14);
				$x1 = $x + 2 + ($name == 'center' ? (14 - $len) / 2 : ($name == 'right' ? 14 - $len : 0));
				rect($im, $x1, 3 + 3.5 * $r, $x1 + $len, 4.5 + 3.5 * $r, $ink);
			}
			break;
		case 'ol': case 'ul':
			foreach ([0, 1, 2] as $r) {
				$y = 4 + 5 * $r;
				if ($name == 'ul') disc($im, $x + 3.5, $y + 0.7, 1.4, $ink); else text($im, $x + 1.5, $y + 2.5, 4.5, $ink, (string)($r + 1));
				rect($im, $x + 7, $y, $x + 16, $y + 1.5, $ink);
			}
			break;
		case 'indent': case 'outdent':
			foreach ([0, 1, 2, 3] as $r) rect($im, $x + ($r == 0 || $r == 3 ? 2 : 8), 3 + 3.5 * $r, $x + 16, 4.5 + 3.5 * $r, $ink);
			$dir = $name == 'indent' ? 1 : -1;
			$bx = $name == 'indent' ? 2 : 6.5;
			poly($im, [$x + $bx + ($dir < 0 ? 4.5 : 0), 7, $x + $bx + ($dir < 0 ? 4.5 : 0), 13.5, $x + $bx + ($dir > 0 ? 4.5 : 0), 10.25], c($im, '#2b5a8a'));
			break;
		case 'removeformat': text($im, $x + 2, 13, 9, $ink, 'T', false); thick($im, $x + 10, 10, $x + 16, 16, 1.4, c($im, '#c0392b')); thick($im, $x + 16, 10, $x + 10, 16, 1.4, c($im, '#c0392b')); break;
		case 'hr': rect($im, $x + 1, 8.5, $x + 17, 10, $ink); break;
		case 'image':
			rect($im, $x + 2, 3, $x + 16, 15, c($im, '#dce8f3')); frame($im, $x + 2, 3, $x + 16, 15, $ink, 1);
			poly($im, [$x + 3, 14, $x + 8, 8, $x + 12, 14], c($im, '#4a8a3a')); disc($im, $x + 12.5, 6.5, 1.6, c($im, '#f0b429'));
			break;
		case 'link': case 'unlink':
			$col = c($im, '#2b5a8a');
			// two chain links, each a loop of four strokes
			foreach ([[2.5, 12.5], [8.5, 6.5]] as [$lx, $ly]) {
				thick($im, $x + $lx, $ly - 1.5, $x + $lx + 5, $ly - 1.5, 1.4, $col);
				thick($im, $x + $lx, $ly + 1.5, $x + $lx + 5, $ly + 1.5, 1.4, $col);
				thick($im, $x + $lx, $ly - 1.5, $x + $lx, $ly + 1.5, 1.4, $col);
				thick($im, $x + $lx + 5, $ly - 1.5, $x + $lx + 5, $ly + 1.5, 1.4, $col);
			}
			thick($im, $x + 6.5, 11, $x + 11.5, 8, 1.4, $col);
			if ($name == 'unlink') thick($im, $x + 3, 15, $x + 15, 3, 1.4, c($im, '#c0392b'));
			break;
		case 'forecolor': text($im, $x + 4, 12, 10, $ink, 'A'); rect($im, $x + 2, 14, $x + 16, 17, c($im, '#c0392b')); break;
		case 'bgcolor': rect($im, $x + 2, 2, $x + 16, 16, c($im, '#f7e463')); text($im, $x + 4, 14, 10, $ink, 'A'); break;
		case 'xhtml': text($im, $x + 0.5, 12.5, 6.5, $ink, '</>'); break;
		case 'fontsize': text($im, $x + 1, 14, 7, $ink, 'A'); text($im, $x + 8, 14, 10, $ink, 'A'); break;
		case 'fontfamily': text($im, $x + 2, 14, 10, $ink, 'F', false); text($im, $x + 10, 14, 7, $ink, 'f'); break;
		case 'fontformat': text($im, $x + 1.5, 14, 9, $ink, 'H'); text($im, $x + 11, 16, 6, $ink, '1'); break;
	}
}
saveGif(finish($im, 18 * $n, 18), "$files/nicEditorIcons.gif");

// helpBg.gif: the pale background of the admin area's tooltips
$im = canvas(16, 16);
rect($im, 0, 0, 16, 16, c($im, '#eef0fb'));
for ($i = -16; $i < 16; $i += 4) thick($im, $i, 16, $i + 16, 0, 0.6, c($im, '#e3e6f7'));
saveGif(finish($im, 16, 16), "$files/helpBg.gif", '#eef0fb');

// Admin icons, 16 x 16
$person = function ($im, $cx, $top, $scale, $col) {
	disc($im, $cx, $top + 3.2 * $scale, 3 * $scale, $col);
	arcband($im, $cx, $top + 13 * $scale, 5.5 * $scale, 180, 360, $col);
};
$im = canvas(16, 16); disc($im, 8, 8, 7.5, c($im, '#2e8b3a')); thick($im, 4.3, 8.3, 7, 11, 1.8, c($im, '#ffffff')); thick($im, 7, 11, 11.8, 5, 1.8, c($im, '#ffffff'));
saveGif(finish($im, 16, 16), "$files/approve_icon.gif");
$im = canvas(16, 16); poly($im, [3, 1, 10, 1, 13, 4, 13, 15, 3, 15], c($im, '#ffffff')); poly($im, [10, 1, 13, 4, 10, 4], c($im, '#c9d3dd'));
frame($im, 3, 1, 13, 15, c($im, '#56626e'), 0.8); foreach ([6, 8.5, 11] as $y) rect($im, 5, $y, 11, $y + 1, c($im, '#3d7ab8'));
saveGif(finish($im, 16, 16), "$files/data_icon.gif");
$im = canvas(16, 16); $person($im, 8, 1, 1, c($im, '#3d7ab8'));
saveGif(finish($im, 16, 16), "$files/member_icon.gif");
$im = canvas(16, 16); $person($im, 10.5, 0.5, 0.85, c($im, '#7aa6d1')); $person($im, 6, 2, 0.95, c($im, '#2b5a8a'));
saveGif(finish($im, 16, 16), "$files/members_icon.gif");
$im = canvas(16, 16); disc($im, 8, 8, 7.5, c($im, '#c0392b')); rect($im, 3.5, 6.8, 12.5, 9.2, c($im, '#ffffff'));
saveGif(finish($im, 16, 16), "$files/stop_icon.gif");

// ---------------------------------------------------------------------------------------------
// resources/images

// The application icon: favicon and the installed web app's icons, a stack of disks on blue
$appIcon = function (int $size) {
	$u = 64; // drawn on a 64-unit square, scaled to $size
	$im = canvas($u, $u);
	$bg = c($im, '#2b5a8a');
	rect($im, 6, 0, 58, 64, $bg); rect($im, 0, 6, 64, 58, $bg);
	foreach ([[6, 6], [58, 6], [6, 58], [58, 58]] as [$x, $y]) disc($im, $x, $y, 6, $bg);
	foreach ([38, 27, 16] as $y) {
		rect($im, 16, $y, 48, $y + 9, c($im, '#ffffff'));
		imagefilledellipse($im, 32 * S, ($y + 9) * S, 32 * S, 9 * S, c($im, '#ffffff'));
		imagefilledellipse($im, 32 * S, $y * S, 32 * S, 9 * S, c($im, '#9cc3e6'));
		imagefilledellipse($im, 32 * S, ($y + 9) * S, 30 * S, 1 * S, c($im, '#2b5a8a', 80));
	}
	$small = finish($im, $u, $u);
	$out = imagecreatetruecolor($size, $size);
	imagealphablending($out, false); imagesavealpha($out, true);
	imagecopyresampled($out, $small, 0, 0, 0, 0, $size, $size, $u, $u);
	imagedestroy($small);
	return $out;
};
savePng($appIcon(32), "$images/dravona-icon.png");
foreach ([72, 96, 144, 192, 384, 512] as $size) savePng($appIcon($size), "$images/app-icon-$size.png");

// keyboard.png and keyboard-disabled.png: the shortcuts launcher
foreach (['keyboard' => '#3d4852', 'keyboard-disabled' => '#a7b0b8'] as $name => $tone) {
	$im = canvas(32, 32);
	rect($im, 2, 8, 30, 25, c($im, $tone));
	foreach ([0, 1] as $r) for ($k = 0; $k < 6; $k++) rect($im, 4.5 + 4.3 * $k, 10.5 + 4.5 * $r, 7.5 + 4.3 * $k, 13.5 + 4.5 * $r, c($im, '#ffffff'));
	rect($im, 8.5, 19.5, 23.5, 22.5, c($im, '#ffffff'));
	if ($name == 'keyboard-disabled') thick($im, 4, 28, 28, 4, 2.4, c($im, '#c0392b'));
	savePng(finish($im, 32, 32), "$images/$name.png");
}

// Detail view layout switches: one, two or three columns of fields
foreach (['single' => 1, 'double' => 2, 'triple' => 3] as $name => $cols) {
	$im = canvas(24, 24);
	frame($im, 1, 2, 23, 22, c($im, '#56626e'), 1.2);
	$w = (20 - ($cols - 1) * 2) / $cols;
	for ($k = 0; $k < $cols; $k++) {
		$x = 3 + $k * ($w + 2);
		foreach ([5, 9.5, 14] as $y) rect($im, $x, $y, $x + $w, $y + 2.5, c($im, '#3d7ab8'));
	}
	savePng(finish($im, 24, 24), "$images/$name-column-layout.png");
}
