<?php
// Draws the preview pictures of the theme stylesheets: <theme>-desktop.png and <theme>-mobile.png
// beside <theme>.css, a sketch of a page (navigation bar, a panel with text, buttons) in the
// theme's own colours as its stylesheet sets them.
// With --views FOLDER, also the designer's theme window pictures in FOLDER:
// <theme>-table-view.png (a table of records) and <theme>-detail-view.png (a record's form).
// Usage: php draw-theme-previews.php [--views FOLDER] CSS_FOLDER THEME...

$views = null;
if ($argc > 2 && $argv[1] === '--views') {
	$views = rtrim($argv[2], '/');
	array_splice($argv, 1, 2);
	$argc -= 2;
}
if ($argc < 3) {
	fwrite(STDERR, "usage: draw-theme-previews.php [--views FOLDER] CSS_FOLDER THEME...\n");
	exit(2);
}
if (!function_exists('imagecreatetruecolor')) {
	fwrite(STDERR, "draw-theme-previews: the gd extension of php is missing\n");
	exit(1);
}

// The value of a declaration inside the first rule whose selector list equals $selector.
function declared(string $css, string $selector, string $property): ?string {
	$sel = preg_quote($selector, '/');
	if (!preg_match_all('/(?:^|[}\s])' . $sel . '\s*\{([^}]*)\}/m', $css, $rules)) return null;
	foreach ($rules[1] as $body) {
		if (preg_match('/(?:^|;|\s)' . preg_quote($property, '/') . '\s*:\s*([^;]+)/', $body, $m))
			return trim(str_replace('!important', '', $m[1]));
	}
	return null;
}

// [r, g, b] of a CSS colour: #rgb, #rrggbb, rgb()/rgba(), a few names; null when not understood.
function rgb(?string $c): ?array {
	if ($c === null) return null;
	$c = strtolower(trim($c));
	$names = ['white' => '#ffffff', 'black' => '#000000', 'transparent' => null];
	if (array_key_exists($c, $names)) $c = $names[$c];
	if ($c === null) return null;
	if (preg_match('/^#([0-9a-f])([0-9a-f])([0-9a-f])$/', $c, $m))
		return [hexdec($m[1] . $m[1]), hexdec($m[2] . $m[2]), hexdec($m[3] . $m[3])];
	if (preg_match('/^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/', $c, $m))
		return [hexdec($m[1]), hexdec($m[2]), hexdec($m[3])];
	if (preg_match('/^rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)/', $c, $m))
		return [(int)$m[1], (int)$m[2], (int)$m[3]];
	return null;
}

function palette(string $css): array {
	$pick = function (array $candidates, array $fallback) use ($css) {
		foreach ($candidates as [$selector, $property]) {
			$c = rgb(declared($css, $selector, $property));
			if ($c !== null) return $c;
		}
		return $fallback;
	};
	return [
		'page' => $pick([['body', 'background-color']], [255, 255, 255]),
		'text' => $pick([['body', 'color']], [51, 51, 51]),
		'nav' => $pick([['.navbar-default', 'background-color']], [248, 248, 248]),
		'navText' => $pick([['.navbar-default .navbar-brand', 'color'], ['.navbar-default .navbar-nav > li > a', 'color']], [119, 119, 119]),
		'primary' => $pick([['.btn-primary', 'background-color']], [51, 122, 183]),
		'success' => $pick([['.btn-success', 'background-color']], [92, 184, 92]),
		'danger' => $pick([['.btn-danger', 'background-color']], [217, 83, 79]),
		'panel' => $pick([['.panel', 'background-color']], [255, 255, 255]),
		'heading' => $pick([['.panel-default > .panel-heading', 'background-color']], [245, 245, 245]),
		'border' => $pick([['.panel-default', 'border-color']], [221, 221, 221]),
		'link' => $pick([['a', 'color']], [51, 122, 183]),
	];
}

function sketch(array $p, int $w, int $h, bool $mobile) {
	$im = imagecreatetruecolor($w, $h);
	$col = fn(array $c) => imagecolorallocate($im, $c[0], $c[1], $c[2]);
	imagefilledrectangle($im, 0, 0, $w - 1, $h - 1, $col($p['page']));
	$nav = (int)round($h * 0.12);
	imagefilledrectangle($im, 0, 0, $w - 1, $nav, $col($p['nav']));
	// brand and menu entries
	imagefilledrectangle($im, 10, (int)($nav * 0.35), 10 + (int)($w * 0.22), (int)($nav * 0.65), $col($p['navText']));
	if ($mobile) {
		for ($i = 0; $i < 3; $i++) {
			$y = (int)($nav * 0.3) + $i * (int)max(2, $nav * 0.18);
			imagefilledrectangle($im, $w - 28, $y, $w - 10, $y + 2, $col($p['navText']));
		}
	} else {
		for ($i = 0; $i < 3; $i++) {
			$x = (int)($w * 0.4) + $i * (int)($w * 0.12);
			imagefilledrectangle($im, $x, (int)($nav * 0.4), $x + (int)($w * 0.08), (int)($nav * 0.6), $col($p['navText']));
		}
	}
	// a panel with a heading and lines of text
	$m = $mobile ? 8 : 20;
	$top = $nav + $m;
	$bottom = $h - ($mobile ? 60 : 50);
	imagefilledrectangle($im, $m, $top, $w - $m - 1, $bottom, $col($p['panel']));
	imagerectangle($im, $m, $top, $w - $m - 1, $bottom, $col($p['border']));
	imagefilledrectangle($im, $m + 1, $top + 1, $w - $m - 2, $top + 22, $col($p['heading']));
	imagefilledrectangle($im, $m + 10, $top + 9, $m + 10 + (int)($w * 0.25), $top + 13, $col($p['text']));
	$lineEnds = [0.9, 0.75, 0.85, 0.6, 0.8, 0.7];
	$y = $top + 34;
	foreach ($lineEnds as $i => $end) {
		if ($y + 4 > $bottom - 6) break;
		$c = $i == 2 ? $p['link'] : $p['text'];
		imagefilledrectangle($im, $m + 10, $y, $m + 10 + (int)(($w - 2 * $m - 20) * $end), $y + 3, $col($c));
		$y += 14;
	}
	// buttons
	$by = $bottom + ($mobile ? 12 : 14);
	$bw = $mobile ? (int)(($w - 2 * $m - 10) / 2) : 70;
	$x = $m;
	foreach (['primary', 'success', 'danger'] as $i => $kind) {
		if ($mobile && $i == 2) break;
		imagefilledrectangle($im, $x, $by, $x + $bw, $by + 22, $col($p[$kind]));
		$x += $bw + 10;
	}
	return $im;
}

// The page frame of the designer's pictures: navigation bar and a panel with a heading; returns
// the image, its colour function and the panel's inner box [left, top, right, bottom].
function frame(array $p, int $w, int $h): array {
	$im = imagecreatetruecolor($w, $h);
	$col = fn(array $c) => imagecolorallocate($im, $c[0], $c[1], $c[2]);
	imagefilledrectangle($im, 0, 0, $w - 1, $h - 1, $col($p['page']));
	$nav = 40;
	imagefilledrectangle($im, 0, 0, $w - 1, $nav, $col($p['nav']));
	imagefilledrectangle($im, 12, 15, 120, 25, $col($p['navText']));
	for ($i = 0; $i < 4; $i++) imagefilledrectangle($im, 200 + $i * 80, 17, 250 + $i * 80, 23, $col($p['navText']));
	$m = 20;
	$top = $nav + $m;
	imagefilledrectangle($im, $m, $top, $w - $m - 1, $h - $m, $col($p['panel']));
	imagerectangle($im, $m, $top, $w - $m - 1, $h - $m, $col($p['border']));
	imagefilledrectangle($im, $m + 1, $top + 1, $w - $m - 2, $top + 30, $col($p['heading']));
	imagefilledrectangle($im, $m + 12, $top + 12, $m + 180, $top + 18, $col($p['text']));
	return [$im, $col, [$m + 12, $top + 44, $w - $m - 12, $h - $m - 12]];
}

// A table view: buttons, a header row and striped record rows with a link column.
function tableView(array $p, int $w, int $h) {
	[$im, $col, [$l, $t, $r, $b]] = frame($p, $w, $h);
	foreach (['success', 'primary', 'danger'] as $i => $kind)
		imagefilledrectangle($im, $l + $i * 90, $t, $l + $i * 90 + 80, $t + 24, $col($p[$kind]));
	$y = $t + 40;
	$cols = [0.0, 0.08, 0.35, 0.6, 0.8, 1.0];
	imagefilledrectangle($im, $l, $y, $r, $y + 24, $col($p['heading']));
	for ($c = 0; $c + 1 < count($cols); $c++)
		imagefilledrectangle($im, $l + 8 + (int)(($r - $l) * $cols[$c]), $y + 9, $l + (int)(($r - $l) * ($cols[$c] + ($cols[$c + 1] - $cols[$c]) * 0.6)), $y + 14, $col($p['text']));
	$y += 28;
	for ($row = 0; $y + 24 < $b; $row++, $y += 28) {
		if ($row % 2) imagefilledrectangle($im, $l, $y, $r, $y + 24, $col($p['heading']));
		imageline($im, $l, $y + 26, $r, $y + 26, $col($p['border']));
		for ($c = 0; $c + 1 < count($cols); $c++) {
			$end = $cols[$c] + ($cols[$c + 1] - $cols[$c]) * (0.4 + 0.1 * (($row + $c) % 4));
			imagefilledrectangle($im, $l + 8 + (int)(($r - $l) * $cols[$c]), $y + 10, $l + (int)(($r - $l) * $end), $y + 14, $col($c == 1 ? $p['link'] : $p['text']));
		}
	}
	return $im;
}

// A detail view: labelled input boxes and the form's buttons beside them.
function detailView(array $p, int $w, int $h) {
	[$im, $col, [$l, $t, $r, $b]] = frame($p, $w, $h);
	$formRight = $l + (int)(($r - $l) * 0.75);
	$y = $t;
	foreach ([0.5, 0.8, 0.35, 0.6, 0.45, 0.7, 0.3] as $width) {
		if ($y + 30 > $b) break;
		imagefilledrectangle($im, $l, $y + 10, $l + 110, $y + 15, $col($p['text']));
		imagefilledrectangle($im, $l + 130, $y, $l + 130 + (int)(($formRight - $l - 130) * $width), $y + 26, $col($p['panel']));
		imagerectangle($im, $l + 130, $y, $l + 130 + (int)(($formRight - $l - 130) * $width), $y + 26, $col($p['border']));
		$y += 40;
	}
	foreach (['success', 'primary', 'danger'] as $i => $kind)
		imagefilledrectangle($im, $formRight + 20, $t + $i * 36, $r, $t + $i * 36 + 26, $col($p[$kind]));
	return $im;
}

function writePng($im, string $out): bool {
	$ok = imagepng($im, "$out.tmp", 9) && rename("$out.tmp", $out);
	imagedestroy($im);
	if (!$ok) fwrite(STDERR, "draw-theme-previews: cannot write $out\n");
	return $ok;
}

$folder = rtrim($argv[1], '/');
$status = 0;
foreach (array_slice($argv, 2) as $theme) {
	$file = "$folder/$theme.css";
	$css = @file_get_contents($file);
	if ($css === false) {
		fwrite(STDERR, "draw-theme-previews: cannot read $file\n");
		$status = 1;
		continue;
	}
	$p = palette($css);
	foreach (['desktop' => [400, 250, false], 'mobile' => [160, 280, true]] as $kind => [$w, $h, $mobile]) {
		$im = sketch($p, $w, $h, $mobile);
		$out = "$folder/$theme-$kind.png";
		if (!imagepng($im, "$out.tmp", 9) || !rename("$out.tmp", $out)) {
			fwrite(STDERR, "draw-theme-previews: cannot write $out\n");
			$status = 1;
		}
		imagedestroy($im);
	}
	if ($views !== null) {
		// Named after the theme's display name as the theme window forms it.
		$base = strtolower(str_replace(['-', ' '], '_', $theme));
		if (!is_dir($views)) @mkdir($views, 0777, true);
		if (!writePng(tableView($p, 800, 500), "$views/$base-table-view.png")) $status = 1;
		if (!writePng(detailView($p, 800, 500), "$views/$base-detail-view.png")) $status = 1;
	}
}
exit($status);
