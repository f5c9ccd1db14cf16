<?php
	// Saves configurations holding awkward values with save_config() and reads them back.
	//   php config-roundtrip.php APP_DIR MARKER_FILE
	// Prints one JSON object: what was read back and what the files looked like.
	$appDir = $argv[1];
	$marker = $argv[2];
	$_SERVER['HTTP_HOST'] = 'example.test';
	$_SERVER['SCRIPT_NAME'] = '/index.php';

	require($appDir . '/settings-manager.php');

	$nasty = [
		'single' => "it's",
		'double' => 'say "hi"',
		'backslash' => 'C:\\path\\new',
		'dollar' => '$HOME ${HOME} {$x} $',
		'linebreak' => "one\ntwo\r\nthree",
		'trailingBackslash' => 'ends in \\',
		'escapes' => '\\n \\r \\t \\x41 \\101 \\u{41} \\\\',
		'breakOutSingle' => "'; file_put_contents('$marker', 'single'); \$x = '",
		'breakOutDouble' => "\"; file_put_contents('$marker', 'double'); \$x = \"",
		'breakOutTag' => "?><?php file_put_contents('$marker', 'tag'); ?>",
	];

	$result = ['saves' => [], 'backupHeldPrevious' => null];
	$previousText = null;
	foreach($nasty as $name => $value) {
		$config = [
			'dbServer' => $value,
			'dbUsername' => $value,
			'dbPassword' => $value,
			'dbDatabase' => $value,
			'dbPort' => '3306',
			'appURI' => $value,
			'host' => $value,
			'dbSSL' => ['key' => $value, 'ca' => null, 'no_verify' => true],
			'dbUseCompression' => false,
			'adminConfig' => ['adminUsername' => 'Admin', 'custom1' => $value, 'defaultSignUp' => 1, 'hide_twitter_feed' => false] + default_config()['adminConfig'],
		];
		$saved = save_config($config);

		$text = file_get_contents(configFileName());
		$lint = shell_exec('php -l ' . escapeshellarg(configFileName()) . ' 2>&1');

		// include it in a process of its own, as a page would
		$read = shell_exec('php -r ' . escapeshellarg('ob_start(); include ' . var_export(configFileName(), true) . '; $out = ob_get_clean(); echo json_encode(["out" => $out, "vars" => compact("dbServer", "dbUsername", "dbPassword", "dbDatabase", "dbPort", "appURI", "host", "dbSSL", "dbUseCompression", "adminConfig")]);'));
		$read = json_decode($read, true);

		$result['saves'][$name] = [
			'value' => $value,
			'saved' => $saved,
			'lintOk' => strpos($lint, 'No syntax errors') !== false,
			'output' => $read['out'] ?? null,
			'read' => $read['vars'] ?? null,
			'config' => [
				'dbPassword' => config('dbPassword'),
				'appURI' => config('appURI'),
				'dbSSL' => config('dbSSL'),
				'adminConfig' => config('adminConfig'),
			],
		];

		$backup = preg_replace('/\.php$/', '.bak.php', configFileName());
		if($previousText !== null)
			$result['backupHeldPrevious'] = ($result['backupHeldPrevious'] ?? true) && is_file($backup) && file_get_contents($backup) === $previousText;
		$previousText = $text;
	}

	$result['markerWritten'] = file_exists($marker);
	$result['leftovers'] = array_values(array_filter(scandir(dirname(configFileName())), function($f) {
		return strpos($f, '.tmp') !== false;
	}));
	$result['invalid'] = [save_config([]), save_config(['adminConfig' => []]), save_config('x')];

	echo json_encode($result);
