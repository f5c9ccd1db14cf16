<?php
// Draws the pictures of the designer's helpImages folder: the previews of the five table-view
// layouts that the layout dialog shows (tvt-<layout>.png), and the pictures of the help topics
// that show how a choice looks in the generated application (<topic id>.png), each a sketch of
// the page element. Their output is committed; run this again only to change a drawing.
// Usage: php scripts/draw-help-images.php [HELP_IMAGES_FOLDER]

$folder = rtrim($argv[1] ?? (__DIR__ . '/../installation/helpImages'), '/');
@mkdir($folder, 0755, true);

const S = 4; // drawn this many times larger, then scaled down for smooth edges

function canvas(int $w, int $h) {
	$im = imagecreatetruecolor($w * S, $h * S);
	imagefilledrectangle($im, 0, 0, $w * S, $h * S, c($im, 'ffffff'));
	return $im;
}
function c($im, string $hex) {
	return imagecolorallocate($im, hexdec(substr($hex, 0, 2)), hexdec(substr($hex, 2, 2)), hexdec(substr($hex, 4, 2)));
}
function rect($im, $x1, $y1, $x2, $y2, string $col) { imagefilledrectangle($im, (int)($x1 * S), (int)($y1 * S), (int)($x2 * S) - 1, (int)($y2 * S) - 1, c($im, $col)); }
function frame($im, $x1, $y1, $x2, $y2, string $col, $t = 1) {
	rect($im, $x1, $y1, $x2, $y1 + $t, $col); rect($im, $x1, $y2 - $t, $x2, $y2, $col);
	rect($im, $x1, $y1, $x1 + $t, $y2, $col); rect($im, $x2 - $t, $y1, $x2, $y2, $col);
}
function box($im, $x1, $y1, $x2, $y2, string $fill = 'ffffff', string $line = 'b8bec6') { rect($im, $x1, $y1, $x2, $y2, $fill); frame($im, $x1, $y1, $x2, $y2, $line); }
function disc($im, $cx, $cy, $r, string $col) { imagefilledellipse($im, (int)($cx * S), (int)($cy * S), (int)(2 * $r * S), (int)(2 * $r * S), c($im, $col)); }
function poly($im, array $pts, string $col) { $p = []; foreach ($pts as $v) $p[] = (int)($v * S); imagefilledpolygon($im, $p, c($im, $col)); }
function text($im, $x, $y, $size, string $col, string $s, bool $bold = false) {
	$font = $bold ? '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf' : '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
	imagettftext($im, $size * S, 0, (int)($x * S), (int)($y * S), c($im, $col), $font, $s);
}
// A line of text standing for a value: a rounded grey bar of the given length.
function bar($im, $x, $y, $len, string $col = 'c9ced6', $h = 5) { rect($im, $x, $y, $x + $len, $y + $h, $col); }
function save($im, int $w, int $h, string $path) {
	$out = imagecreatetruecolor($w, $h);
	imagecopyresampled($out, $im, 0, 0, 0, 0, $w, $h, $w * S, $h * S);
	imagedestroy($im);
	imagepng($out, $path, 9) or die("cannot write $path\n");
	imagedestroy($out);
	echo "$path\n";
}
// A picture placeholder: a framed square with hills and a sun.
function picture($im, $x1, $y1, $x2, $y2) {
	box($im, $x1, $y1, $x2, $y2, 'dbe8f5', '9fb6cf');
	$w = $x2 - $x1; $h = $y2 - $y1;
	disc($im, $x1 + 0.72 * $w, $y1 + 0.3 * $h, 0.1 * min($w, $h), 'f4c542');
	poly($im, [$x1 + 1, $y2 - 1, $x1 + 0.35 * $w, $y1 + 0.45 * $h, $x1 + 0.65 * $w, $y2 - 1], '6f9b5a');
	poly($im, [$x1 + 0.4 * $w, $y2 - 1, $x1 + 0.7 * $w, $y1 + 0.55 * $h, $x2 - 1, $y2 - 1], '88b070');
}
// The page around a table view: a title, then the records.
function page($im, int $w, string $title) {
	rect($im, 0, 0, $w, 22, '2d5f8b');
	text($im, 8, 15, 8, 'ffffff', $title, true);
}

// ---- the five table-view layouts (320 x 240) -----------------------------------------------------
const W = 320, H = 240;
$layouts = [
	'tvt-horizontal' => function ($im) {
		page($im, W, 'Table view: one record per row');
		rect($im, 10, 32, W - 10, 50, 'e8ecf1');
		foreach ([18, 92, 166, 240] as $x) text($im, $x, 45, 7, '334455', 'Field', true);
		for ($r = 0; $r < 8; $r++) {
			$y = 50 + 22 * $r;
			rect($im, 10, $y, W - 10, $y + 22, $r % 2 ? 'f7f9fb' : 'ffffff');
			rect($im, 10, $y + 21, W - 10, $y + 22, 'e0e4ea');
			foreach ([18, 92, 166, 240] as $i => $x) bar($im, $x, $y + 9, [50, 62, 40, 56][($i + $r) % 4]);
		}
		frame($im, 10, 32, W - 10, 226, 'c4cbd4');
	},
	'tvt-vertical1' => function ($im) {
		page($im, W, 'Table view: one field per line');
		foreach ([[10, 30], [166, 30], [10, 136], [166, 136]] as [$x, $y]) {
			box($im, $x, $y, $x + 144, $y + 96);
			bar($im, $x + 8, $y + 9, 80, '5a7fa6', 6);
			for ($l = 0; $l < 4; $l++) { bar($im, $x + 8, $y + 27 + 16 * $l, 34, '9aa4b1'); bar($im, $x + 50, $y + 27 + 16 * $l, [70, 52, 80, 60][$l]); }
		}
	},
	'tvt-vertical2' => function ($im) {
		page($im, W, 'Table view: two fields per line');
		foreach ([30, 136] as $y) {
			box($im, 10, $y, W - 10, $y + 96);
			bar($im, 18, $y + 9, 110, '5a7fa6', 6);
			for ($l = 0; $l < 4; $l++)
				foreach ([18, 164] as $x) { bar($im, $x, $y + 27 + 16 * $l, 34, '9aa4b1'); bar($im, $x + 42, $y + 27 + 16 * $l, [80, 60, 72, 50][($l + $x) % 4]); }
		}
	},
	'tvt-left-image' => function ($im) {
		page($im, W, 'Table view: image on the left');
		foreach ([30, 100, 170] as $y) {
			box($im, 10, $y, W - 10, $y + 62);
			picture($im, 16, $y + 6, 82, $y + 56);
			bar($im, 92, $y + 10, 120, '5a7fa6', 6);
			for ($l = 0; $l < 2; $l++) { bar($im, 92, $y + 28 + 14 * $l, 34, '9aa4b1'); bar($im, 134, $y + 28 + 14 * $l, [110, 80][$l]); }
		}
	},
	'tvt-right-image' => function ($im) {
		page($im, W, 'Table view: image on the right');
		foreach ([30, 100, 170] as $y) {
			box($im, 10, $y, W - 10, $y + 62);
			picture($im, W - 82, $y + 6, W - 16, $y + 56);
			bar($im, 18, $y + 10, 120, '5a7fa6', 6);
			for ($l = 0; $l < 2; $l++) { bar($im, 18, $y + 28 + 14 * $l, 34, '9aa4b1'); bar($im, 60, $y + 28 + 14 * $l, [110, 80][$l]); }
		}
	},
];
foreach ($layouts as $name => $draw) {
	$im = canvas(W, H);
	$draw($im);
	save($im, W, H, "$folder/$name.png");
}

// ---- help topics: how a choice looks on the generated form (220 x 110) ---------------------------
const TW = 220, TH = 110;
function label($im, $y, string $caption) { text($im, 10, $y, 8, '333333', $caption, true); }
function radio($im, $x, $y, bool $on, string $caption) {
	disc($im, $x + 6, $y + 6, 6, '8a96a3'); disc($im, $x + 6, $y + 6, 5, 'ffffff');
	if ($on) disc($im, $x + 6, $y + 6, 3, '2d6cb5');
	text($im, $x + 17, $y + 10, 8, '333333', $caption);
}
function check($im, $x, $y, bool $on, string $caption) {
	box($im, $x, $y, $x + 12, $y + 12, 'ffffff', '8a96a3');
	if ($on) { poly($im, [$x + 2, $y + 6, $x + 4, $y + 4, $x + 5.5, $y + 7, $x + 10, $y + 1.5, $x + 11, $y + 3.5, $x + 5.5, $y + 10.5], '2d6cb5'); }
	text($im, $x + 18, $y + 10, 8, '333333', $caption);
}
function dropdown($im, $x1, $y1, $x2, string $value) {
	box($im, $x1, $y1, $x2, $y1 + 20);
	text($im, $x1 + 6, $y1 + 14, 8, '333333', $value);
	poly($im, [$x2 - 15, $y1 + 8, $x2 - 7, $y1 + 8, $x2 - 11, $y1 + 13], '555555');
}
$topics = [
	'opListDropDown' => function ($im) {
		label($im, 14, 'Status');
		dropdown($im, 10, 20, 150, 'Shipped');
		box($im, 10, 40, 150, 100, 'ffffff', '8a96a3');
		foreach (['Pending', 'Shipped', 'Delivered'] as $i => $o) {
			if ($i == 1) rect($im, 11, 41 + 19 * $i, 149, 60 + 19 * $i, '2d6cb5');
			text($im, 17, 55 + 19 * $i, 8, $i == 1 ? 'ffffff' : '333333', $o);
		}
	},
	'opListRadio' => function ($im) {
		label($im, 14, 'Status');
		foreach (['Pending', 'Shipped', 'Delivered'] as $i => $o) radio($im, 12, 24 + 24 * $i, $i == 1, $o);
	},
	'opListMultiBox' => function ($im) {
		label($im, 14, 'Colours');
		box($im, 10, 20, 160, 100);
		foreach (['Red', 'Green', 'Blue', 'White'] as $i => $o) {
			if ($i == 0 || $i == 2) rect($im, 11, 21 + 19.5 * $i, 159, 40 + 19.5 * $i, 'cfe0f5');
			text($im, 17, 35 + 19.5 * $i, 8, '333333', $o);
		}
	},
	'opListQuickList' => function ($im) {
		label($im, 14, 'List values');
		box($im, 10, 20, 130, 100);
		foreach (['Monday', 'Tuesday', 'Wednesday', '...'] as $i => $o) text($im, 16, 34 + 18 * $i, 8, '333333', $o);
		box($im, 140, 20, 210, 42, 'eef1f5', '8a96a3');
		text($im, 146, 35, 8, '333333', 'Days ▾');
	},
	'lookupRadio' => function ($im) {
		label($im, 14, 'Customer');
		foreach (['Alfreds Futterkiste', 'Berglunds snabbköp', 'Bon app\''] as $i => $o) radio($im, 12, 24 + 24 * $i, $i == 0, $o);
	},
	'chkbox' => function ($im) {
		check($im, 12, 20, true, 'Discontinued');
		check($im, 12, 48, false, 'Featured');
		text($im, 12, 92, 7, '777777', 'checked: 1, unchecked: 0');
	},
	'textarea' => function ($im) {
		label($im, 14, 'Notes');
		box($im, 10, 20, 210, 100);
		foreach ([170, 182, 120] as $i => $len) bar($im, 16, 28 + 14 * $i, $len);
		poly($im, [203, 98, 208, 93, 208, 98], '9aa4b1');
	},
	'htmlarea' => function ($im) {
		label($im, 14, 'Description');
		box($im, 10, 20, 210, 100);
		rect($im, 11, 21, 209, 38, 'eef1f5');
		text($im, 16, 34, 9, '333333', 'B', true);
		text($im, 32, 34, 9, '333333', 'I');
		text($im, 46, 34, 9, '333333', 'U');
		foreach ([64, 80, 96] as $x) { bar($im, $x, 26, 10, '8a96a3', 2); bar($im, $x, 30, 7, '8a96a3', 2); }
		text($im, 16, 54, 8, '333333', 'Some ', false);
		text($im, 50, 54, 8, '333333', 'bold', true);
		text($im, 78, 54, 8, '333333', 'text', false);
		bar($im, 16, 64, 150); bar($im, 16, 78, 100);
	},
	'media_option_image' => function ($im) {
		label($im, 14, 'Photo');
		picture($im, 10, 22, 90, 100);
		text($im, 100, 60, 7, '777777', 'thumbnail; click to zoom');
	},
	'media_option_file' => function ($im) {
		label($im, 14, 'Attachment');
		box($im, 10, 22, 84, 42, 'eef1f5', '8a96a3');
		text($im, 17, 36, 8, '333333', 'Browse...');
		text($im, 92, 36, 8, '777777', 'report.pdf');
		text($im, 10, 72, 8, '2d6cb5', 'report.pdf');
		rect($im, 10, 74, 62, 75, '2d6cb5');
		text($im, 10, 94, 7, '777777', 'kept on the server, linked from the record');
	},
	'media_option_map' => function ($im) {
		label($im, 14, 'Location');
		box($im, 10, 20, 210, 104, 'e4eddc', 'a9b79c');
		rect($im, 10, 58, 210, 64, 'ffffff'); rect($im, 120, 20, 126, 104, 'ffffff');
		rect($im, 30, 20, 34, 104, 'f2e6b5');
		disc($im, 123, 46, 8, 'd9403a'); poly($im, [116, 49, 130, 49, 123, 62], 'd9403a'); disc($im, 123, 46, 3, 'ffffff');
	},
	'media_option_youtube' => function ($im) {
		label($im, 14, 'Video');
		box($im, 10, 20, 170, 104, '2b2b2b', '2b2b2b');
		box($im, 72, 48, 108, 74, 'd9403a', 'd9403a');
		poly($im, [85, 53, 85, 69, 97, 61], 'ffffff');
		rect($im, 16, 96, 164, 98, '777777'); rect($im, 16, 96, 60, 98, 'd9403a');
	},
	'media_option_link' => function ($im) {
		label($im, 14, 'Website');
		text($im, 10, 40, 9, '2d6cb5', 'www.example.com');
		rect($im, 10, 42, 106, 43, '2d6cb5');
		text($im, 10, 70, 8, '777777', 'opens the detail view, the address,');
		text($im, 10, 84, 8, '777777', 'or a new e-mail when clicked');
	},
];
foreach ($topics as $name => $draw) {
	$im = canvas(TW, TH);
	$draw($im);
	save($im, TW, TH, "$folder/$name.png");
}
