<?php
include(__DIR__ . '/lib.php');

// json output header
header('Content-Type: application/json');

$manifest = [
	'name' => APP_TITLE,
	// the first 12 characters of the title, as the application's encoding has them
	'short_name' => Charset::cut(APP_TITLE, 12),
	'start_url' => './index.php',
	'display' => 'standalone',
	'background_color' => '#ffffff',
	'theme_color' => '#000000',
	'icons' => [
{{ICONS}}
	]
];

echo json_utf8($manifest, JSON_PARTIAL_OUTPUT_ON_ERROR);
