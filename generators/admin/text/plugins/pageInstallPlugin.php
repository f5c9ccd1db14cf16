<?php
	require(__DIR__ . '/incCommon.php');

	/*
	 * The plugin installer. Requests to this page:
	 *   GET (any query): the installer page.
	 *   POST email, orderNum, csrf_token: logs in with the order at the plugin store's download
	 *     page and answers, in JSON, the plugins that the order may download.
	 *   POST installPlugin, pluginUrl, csrf_token: downloads one plugin that the last order login
	 *     of this session listed, checks its archive against the checksum that the store listed
	 *     with it, and extracts it into plugins/<slug>/; answers in JSON.
	 * The store is reached over https only (plain http only on this machine). Its addresses can be
	 * changed by defining PLUGINS_STORE_SITE (scheme and host, no trailing slash) and
	 * PLUGINS_STORE_ORDER_PAGE in hooks/__bootstrap.php.
	 */

	if(!defined('PLUGINS_STORE_SITE')) define('PLUGINS_STORE_SITE', 'https://dravona.org');
	if(!defined('PLUGINS_STORE_ORDER_PAGE')) define('PLUGINS_STORE_ORDER_PAGE', 'https://dravona.org/plugins/downloads');

	// The most bytes read from the store: its order page is a page of download links, a plugin
	// archive holds a plugin's scripts and images. A longer answer fails, and nothing of it is kept.
	define('PLUGINS_ORDER_PAGE_MAX_BYTES', 1024 * 1024);
	define('PLUGINS_ARCHIVE_MAX_BYTES', 64 * 1024 * 1024);

	if($_SERVER['REQUEST_METHOD'] == 'GET') showPage();

	if(!csrf_token(true)) {
		if(is_ajax()) json_response($Translation['csrf token expired or invalid'], true);
		exit($Translation['csrf token expired or invalid']);
	}

	if(Request::val('email') && Request::val('orderNum')) handleOrderLogin();
	if(Request::val('installPlugin')) handlePluginInstall();

	exit('Invalid request');

	function showPage() {
		global $Translation;

		$missing = missingDependencies();

		include(__DIR__ . '/incHeader.php');
		?>
		<div class="page-header"><h1><small class="glyphicon glyphicon-download-alt"></small> <?php echo $Translation['Install a plugin']; ?></h1></div>
		<?php

		if($missing) {
			?>
			<div class="alert alert-danger">
				<p><?php echo $Translation['missing dependencies']; ?></p>
				<ul>
					<?php foreach($missing as $m) { ?>
						<li><?php echo $m; ?></li>
					<?php } ?>
				</ul>
			</div>
			<?php
			include(__DIR__ . '/incFooter.php');
		}

		$steps = [
			1 => $Translation['plugin check instructions'],
			2 => $Translation['select plugins to install'],
			3 => $Translation['plugins install progress'],
		];
		?>
		<div class="panel-group" id="accordion">
			<?php foreach($steps as $step => $title) { ?>
				<div class="panel panel-default" id="step<?php echo $step; ?>">
					<div class="panel-heading">
						<h4 class="panel-title">
							<span class="glyphicon glyphicon-chevron-down"></span><span class="glyphicon glyphicon-chevron-right"></span>
							<?php echo $Translation["step {$step}"]; ?> <?php echo $title; ?>
						</h4>
					</div>
					<div class="panel-body hidden"><?php if($step == 1) { ?>
						<form id="order-login-form">
							<div class="alert alert-danger hidden" id="order-login-error"></div>
							<div class="form-group">
								<label class="control-label" for="email"><?php echo $Translation['email']; ?></label>
								<input type="email" id="email" name="email" class="form-control ltr" required>
							</div>
							<div class="form-group">
								<label class="control-label" for="orderNum"><?php echo $Translation['order number']; ?></label>
								<input type="text" id="orderNum" name="orderNum" class="form-control ltr" required>
							</div>
							<button type="button" class="btn btn-lg btn-primary">
								<span class="glyphicon glyphicon-refresh loop-rotate hidden"></span>
								<span class="glyphicon glyphicon-play-circle"></span>
								<?php echo $Translation['view available plugins']; ?>
							</button>
						</form>
					<?php } ?></div>
				</div>
			<?php } ?>
		</div>

		<p class="help-block" id="plugin-archive-layout">A plugin's archive holds its files under
			<code>plugins/&lt;name&gt;/</code> (for example <code>plugins/&lt;name&gt;/index.php</code>), where
			&lt;name&gt; is the plugin's name in the store. Entries elsewhere, entries whose names hold
			<code>..</code> or begin with <code>/</code>, and links are skipped, and listed with the reason.</p>

		<?php echo pageJS(); ?>

		<style>
			.panel-group { max-width: 70em; }
			.panel-title { padding: 1em; }
			.panel.expanded .panel-title .glyphicon-chevron-down { display: inline; }
			.panel.expanded .panel-title .glyphicon-chevron-right { display: none; }
			.panel:not(.expanded) .panel-title .glyphicon-chevron-down { display: none; }
			.panel:not(.expanded) .panel-title .glyphicon-chevron-right { display: inline; }
			.progress { height: 3em; }
			.progress-bar { line-height: 3em; }
			.progress-bar.text-left { padding-left: 1em !important; text-align: left !important; }
		</style>
		<?php
		include(__DIR__ . '/incFooter.php');
	}

	function pageJS() {
		global $Translation;

		$json = function($value) {
			return json_utf8($value, JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT);
		};
		$pluginsOrderNum = getUserData('pluginsOrderNum');
		$pluginsEmail = getUserData('pluginsEmail');
		$texts = [];
		foreach(['already installed', 'install selected plugins', 'invalid email', 'invalid order login', 'invalid order number',
			'no plugins available', 'plugin install failed', 'plugin installed successfully'] as $key)
			$texts[$key] = $Translation[$key];

		ob_start();
		?>
		<script>
			$j(function() {
				const numSteps = $j('#accordion .panel').length;
				const csrf_token = '<?php echo csrf_token(false, true); ?>';
				const pluginsOrderNum = <?php echo $json($pluginsOrderNum); ?>;
				const pluginsEmail = <?php echo $json($pluginsEmail); ?>;
				const text = <?php echo $json($texts); ?>;

				const expandStep = function(step) {
					for(let i = 1; i <= numSteps; i++) {
						const panel = $j('#step' + i);
						panel.toggleClass('expanded', i == step);
						panel.children('.panel-body').toggleClass('hidden', i != step);
					}
				};

				// the message of a refused request, or the step's own text when the reply has none
				const replyMessage = function(xhr, fallback) {
					try {
						const reply = JSON.parse(xhr.responseText);
						if(reply && reply.message) return reply.message;
					} catch(e) { /* not JSON */ }
					return fallback;
				};

				if(pluginsEmail !== null) $j('#email').val(pluginsEmail);
				if(pluginsOrderNum !== null) $j('#orderNum').val(pluginsOrderNum);
				expandStep(1);

				const showLoginError = function(html) {
					$j('#order-login-error').html(html).removeClass('hidden');
				};

				$j(document).on('click', '#step1 button', function() {
					const email = $j('#email'), orderNum = $j('#orderNum');
					let failed = false;

					email.parent().removeClass('has-error');
					orderNum.parent().removeClass('has-error');
					$j('#order-login-error').addClass('hidden');

					if(!/^[a-z0-9\-]{5,20}$/i.test(orderNum.val())) {
						orderNum.parent().addClass('has-error');
						showLoginError(text['invalid order number']);
						orderNum.focus();
						failed = true;
					}

					if(!email[0].checkValidity()) {
						email.parent().addClass('has-error');
						showLoginError(text['invalid email']);
						email.focus();
						failed = true;
					}

					if(failed) return;

					const button = $j(this);
					button.find('.glyphicon-play-circle').addClass('hidden');
					button.find('.glyphicon-refresh').removeClass('hidden');

					$j.ajax({
						url: window.location.href,
						type: 'POST',
						dataType: 'json',
						data: { email: email.val(), orderNum: orderNum.val(), csrf_token: csrf_token },
						success: function(reply) {
							if(reply.status == 'error') return showLoginError(reply.message);
							if(!Array.isArray(reply.data)) return showLoginError(text['invalid order login']);
							if(!reply.data.length) return showLoginError(text['no plugins available']);

							$j('#order-login-error').addClass('hidden');
							populatePlugins(reply.data);
						},
						error: function(xhr) {
							showLoginError(replyMessage(xhr, text['invalid order login']));
						},
						complete: function() {
							const firstButton = $j('#accordion .panel:first button');
							firstButton.find('.glyphicon-play-circle').removeClass('hidden');
							firstButton.find('.glyphicon-refresh').addClass('hidden');
						}
					});
				});

				const populatePlugins = function(plugins) {
					const body = $j('#step2 .panel-body').empty();
					$j.each(plugins, function(i, plugin) {
						const label = $j('<label>').append(
							$j('<input type="checkbox" name="plugins">').val(plugin.slug).attr('data-url', plugin.url),
							document.createTextNode(' ' + plugin.name + ' ')
						);
						if(plugin.installed === true)
							label.append($j('<span class="label label-warning">').text(text['already installed'].replace('%s', plugin.installDate)));
						body.append($j('<div class="checkbox">').append(label));
					});
					body.append(
						$j('<button type="button" class="btn btn-lg btn-primary">').append(
							'<span class="glyphicon glyphicon-refresh loop-rotate hidden"></span> ',
							'<span class="glyphicon glyphicon-play-circle"></span> ',
							document.createTextNode(text['install selected plugins'])
						)
					);
					expandStep(2);
				};

				$j(document).on('click', '#step2 button', function() {
					const ticked = $j('#step2 input[type="checkbox"]:checked');
					if(!ticked.length) return;

					expandStep(3);

					ticked.each(function() {
						const slug = $j(this).val(), url = $j(this).attr('data-url');
						const name = $j.trim($j(this).closest('label').text());

						const track = $j('<div class="progress">').attr('id', slug + '-progress').append(
							$j('<div class="progress-bar progress-bar-striped progress-bar-warning active" style="width: 100%;">').append(
								'<span class="glyphicon glyphicon-ok hidden"></span> ',
								'<span class="glyphicon glyphicon-remove hidden"></span> ',
								$j('<span class="text-bold">').text(name)
							)
						);
						$j('#step3 .panel-body').append(track);
						// found by its element, not by a selector made from the slug
						const bar = track.children('.progress-bar');

						const pluginError = function(msg) {
							bar.removeClass('progress-bar-striped progress-bar-warning active').addClass('progress-bar-danger text-left');
							bar.children('.glyphicon-remove').removeClass('hidden');
							bar.append($j('<span class="text-italic hspacer-lg">').html(msg));
						};

						$j.ajax({
							url: window.location.href,
							type: 'POST',
							dataType: 'json',
							data: { installPlugin: slug, pluginUrl: url, csrf_token: csrf_token },
							success: function(reply) {
								if(reply.status == 'error') return pluginError(reply.message);

								bar.removeClass('progress-bar-striped progress-bar-warning active').addClass('progress-bar-success text-left');
								bar.children('.glyphicon-ok').removeClass('hidden');
								const data = reply.data || {};
								bar.append($j('<span class="text-italic hspacer-lg">').text(data.message || text['plugin installed successfully']));
								bar.wrap($j('<a target="_blank" rel="noopener"></a>').attr('href', '../plugins/' + encodeURIComponent(slug)));
								// what the archive held that was not installed, and why
								if(Array.isArray(data.skipped) && data.skipped.length) {
									const list = $j('<ul class="plugin-skipped">');
									data.skipped.forEach(function(s) {
										list.append($j('<li>').append($j('<code>').text(s.entry), document.createTextNode(': ' + s.why)));
									});
									track.after($j('<div class="alert alert-warning">').text('Skipped entries of the archive:').append(list));
								}
							},
							error: function(xhr) {
								pluginError(replyMessage(xhr, text['plugin install failed']));
							}
						});
					});
				});
			});
		</script>
		<?php
		return ob_get_clean();
	}

	function missingDependencies() {
		$pluginsDir = __DIR__ . '/../plugins';
		if(!is_dir($pluginsDir)) @mkdir($pluginsDir, 0777, true);

		$missing = [];
		if(!class_exists('ZipArchive')) $missing[] = 'ZipArchive not enabled';
		if(!function_exists('curl_init')) $missing[] = 'cURL extension not enabled';
		if(!is_writable($pluginsDir)) $missing[] = 'Plugins folder not writable';
		if(ini_get('allow_url_fopen') != 1) $missing[] = 'allow_url_fopen is disabled in php.ini';

		return count($missing) ? $missing : false;
	}

	// Whether $url may be fetched from the plugin store: https (plain http only on this machine),
	// no credentials in the address, and the store's own host and port.
	function pluginStoreAddress($url) {
		$parts = parse_url($url);
		$store = parse_url(PLUGINS_STORE_SITE);
		if(!is_array($parts) || !is_array($store) || empty($parts['host']) || empty($store['host'])) return false;
		if(isset($parts['user']) || isset($parts['pass'])) return false;

		$scheme = strtolower($parts['scheme'] ?? '');
		$host = strtolower(trim($parts['host'], '[]'));
		$local = in_array($host, ['localhost', '127.0.0.1', '::1'], true);
		if($scheme !== 'https' && !($scheme === 'http' && $local)) return false;

		return $host === strtolower(trim($store['host'], '[]'))
			&& ($parts['port'] ?? null) === ($store['port'] ?? null);
	}

	function handleOrderLogin() {
		global $Translation;

		$email = Request::val('email');
		$orderNum = Request::val('orderNum');

		if(!isEmail($email)) json_response($Translation['invalid email'], true);
		if(!is_string($orderNum) || !preg_match('/^[a-z0-9\-]{5,20}$/i', $orderNum)) json_response($Translation['invalid order number'], true);

		// the order's e-mail address and number go to the store only
		$resp = ['body' => ''];
		if(pluginStoreAddress(PLUGINS_STORE_ORDER_PAGE))
			$resp = httpRequest(PLUGINS_STORE_ORDER_PAGE, ['email' => $email, 'order' => $orderNum], ['Referer' => PLUGINS_STORE_ORDER_PAGE], 'POST', null, false, PLUGINS_ORDER_PAGE_MAX_BYTES);
		if(!empty($resp['tooLarge'])) json_response('The plugin store\'s answer to the order login was not read: ' . $resp['error'] . '.', true);
		if(empty($resp['body']) || !is_string($resp['body'])) json_response($Translation['invalid order login'], true);

		// each download link stands in a block of its own, with the checksum of its archive
		$links = [];
		preg_match_all('/<div class="download-link">.*?<\/div>/s', $resp['body'], $blocks);
		foreach($blocks[0] as $block) {
			if(!preg_match('/<a.*?href="([a-z0-9_\/\.]*)"/s', $block, $m) || $m[1] === '') continue;
			$links[] = [
				'url' => $m[1],
				'sha256' => preg_match('/\bdata-sha256="([0-9a-f]{64})"/i', $block, $h) ? strtolower($h[1]) : '',
			];
		}

		if(!count($links)) json_response($Translation['no plugins available'], true);

		setUserData('pluginsOrderNum', $orderNum);
		setUserData('pluginsEmail', $email);

		$plugins = [];
		$downloads = [];
		foreach($links as $link) {
			$slug = basename($link['url'], '.zip');
			$name = str_replace(['-', '_'], ' ', ucfirst($slug));
			if(!$name) continue;

			$infoFile = __DIR__ . "/../plugins/{$slug}/plugin-info.json";
			$installed = is_file($infoFile);
			$plugins[] = [
				'name' => $name,
				'url' => $link['url'],
				'installed' => $installed,
				'installDate' => $installed ? @date('Y-m-d', filemtime($infoFile)) : '',
				'slug' => $slug,
			];
			$downloads[$slug] = $link;
		}

		// the installation takes only what this login listed
		$_SESSION['pluginDownloads'] = $downloads;

		if(!count($plugins)) json_response($Translation['no plugins available'], true);

		json_response($plugins);
	}

	function handlePluginInstall() {
		global $Translation;

		$fail = function($line) use ($Translation) {
			json_response($Translation['plugin install failed'] . ' LINE# ' . $line, true);
		};

		$slug = Request::val('installPlugin');
		$pluginUrl = Request::val('pluginUrl');
		if(!is_string($slug) || !is_string($pluginUrl)) $fail(__LINE__);
		$url = PLUGINS_STORE_SITE . $pluginUrl;

		if(!preg_match('/^[a-z0-9\-_]{3,30}$/i', $slug)) $fail(__LINE__);
		if(!filter_var($url, FILTER_VALIDATE_URL)) $fail(__LINE__);

		// only an archive listed by this session's last order login, from the store itself, with a checksum
		$listed = $_SESSION['pluginDownloads'][$slug] ?? null;
		if(!is_array($listed) || $listed['url'] !== $pluginUrl || $listed['sha256'] === '' || !pluginStoreAddress($url)) $fail(__LINE__);

		$tmpDir = APP_DIR . '/tmp';
		if(!is_dir($tmpDir)) @mkdir($tmpDir, 0777);
		keep_htaccess($tmpDir, htaccess_rules('deny'));

		$zipFile = "{$tmpDir}/{$slug}.zip";
		$context = stream_context_create([
			'http' => ['timeout' => 120],
			'ssl' => ['verify_peer' => true, 'verify_peer_name' => true],
		]);
		$copied = copyAtMost($url, $zipFile, PLUGINS_ARCHIVE_MAX_BYTES, $context);
		if($copied !== true) {
			@unlink($zipFile);
			if($copied === 'tooLarge')
				json_response('The plugin was not installed: its archive is larger than the ' . PLUGINS_ARCHIVE_MAX_BYTES . ' bytes that the installer downloads.', true);
			$fail(__LINE__);
		}

		// code from outside runs here only when it is exactly the archive that the store listed
		if(!hash_equals($listed['sha256'], (string) hash_file('sha256', $zipFile))) {
			@unlink($zipFile);
			$fail(__LINE__);
		}

		$notes = [];
		$report = [];
		$extracted = unzip($zipFile, APP_DIR, $notes, "plugins/{$slug}/", $report);
		@unlink($zipFile);
		if(!$extracted) $fail(__LINE__);

		// what was skipped, and why, one line each
		$skipped = array_map(function($s) { return ['entry' => $s['entry'], 'why' => $s['why']]; }, $report['skipped']);
		$skippedHtml = '';
		if(count($skipped)) {
			$skippedHtml = '<br>Skipped entries of the archive:<ul>';
			foreach($skipped as $s) $skippedHtml .= '<li><code>' . html_attr($s['entry']) . '</code>: ' . html_attr($s['why']) . '</li>';
			$skippedHtml .= '</ul>';
		}

		// installed: at least one file of the plugin's folder is in place (written now, or kept as it was)
		if(!$report['written'] && !$report['kept'])
			json_response('Nothing was installed: the archive holds no file under plugins/' . html_attr($slug) . '/, where a plugin\'s files must be ' .
				'(for example plugins/' . html_attr($slug) . '/index.php).' . $skippedHtml, true);

		$replaced = $report['replaced'];
		json_response([
			'message' => count($replaced)
				? 'The plugin was installed again: ' . count($replaced) . ' file' . (count($replaced) == 1 ? '' : 's') .
					' on the server differed from the archive and ' . (count($replaced) == 1 ? 'was' : 'were') . ' replaced with the archive\'s: ' . implode(', ', $replaced) . '.'
				: ($report['written'] ? $Translation['plugin installed successfully']
					: 'The plugin\'s files are installed already, as they are in the archive: nothing was changed.'),
			'written' => $report['written'],
			'kept' => $report['kept'],
			'replaced' => $replaced,
			'skipped' => $skipped,
		]);
	}

	// Copies what $url answers into $file, reading no more than $maxBytes: true when done,
	// 'tooLarge' when the answer is longer (the file then holds an unfinished part), false on failure.
	function copyAtMost($url, $file, $maxBytes, $context) {
		$in = @fopen($url, 'rb', false, $context);
		if(!$in) return false;
		$out = @fopen($file, 'wb');
		if(!$out) { fclose($in); return false; }

		$result = true;
		$copied = 0;
		while(!feof($in)) {
			$chunk = fread($in, 65536);
			if($chunk === false) { $result = false; break; }
			$copied += strlen($chunk);
			if($copied > $maxBytes) { $result = 'tooLarge'; break; }
			if(fwrite($out, $chunk) !== strlen($chunk)) { $result = false; break; }
		}
		fclose($in);
		if(!fclose($out)) $result = false;

		return $result;
	}

	// Whether an archive entry may be written: a relative '/'-separated path without '.' or '..'
	// parts, backslashes or drive letters, inside $onlyUnder when one is given.
	function unzipEntryAllowed($name, $onlyUnder = '') {
		if(!is_string($name) || $name === '' || strpbrk($name, "\\\0") !== false) return false;
		if($name[0] === '/' || preg_match('/^[a-z]:/i', $name)) return false;
		foreach(explode('/', rtrim($name, '/')) as $part)
			if($part === '' || $part === '.' || $part === '..') return false;

		return $onlyUnder === '' || strpos($name, $onlyUnder) === 0;
	}

	// Extracts the entries of an archive that may be written (see unzipEntryAllowed()). $report
	// tells what came of them: 'written' (files written), 'kept' (files already there with the
	// archive's content), 'replaced' (the names of files that were there with another content, now
	// written with the archive's) and 'skipped' (['entry' => name, 'why' => reason] for every entry
	// left out).
	function unzip($zipFilePath, $outputPath, &$errorLog, $onlyUnder = '', &$report = null) {
		$errorLog = [];
		$report = ['written' => 0, 'kept' => 0, 'replaced' => [], 'skipped' => []];
		$skip = function($entry, $why) use (&$report, &$errorLog) {
			$report['skipped'][] = ['entry' => $entry, 'why' => $why];
			$errorLog[] = "Entry {$entry} skipped: {$why}";
		};

		if(!class_exists('ZipArchive')) {
			$errorLog[] = 'ZipArchive class not found';
			return false;
		}

		if(!is_writable($outputPath)) {
			$errorLog[] = 'Output path not writable';
			return false;
		}

		$zip = new ZipArchive();
		if($zip->open($zipFilePath) !== true) {
			$errorLog[] = 'Unable to open zip file';
			return false;
		}

		$outputPath = rtrim($outputPath, '/');
		$realOutput = realpath($outputPath);

		for($i = 0; $i < $zip->numFiles; $i++) {
			$entry = $zip->statIndex($i);
			$filename = $entry['name'];

			$folder = substr($filename, -1) === '/';
			if(!unzipEntryAllowed($filename, '')) {
				$skip($filename, "its name leads out of the plugin's folder ('..', an absolute name or a drive letter)");
				continue;
			}
			if($onlyUnder !== '' && strpos($filename, $onlyUnder) !== 0) {
				// the folders that lead to the plugin's folder are no entries of their own
				if($folder && strpos($onlyUnder, $filename) === 0) continue;
				$skip($filename, "it is not under {$onlyUnder}");
				continue;
			}

			// symbolic links are not extracted
			$opsys = $attr = 0;
			if($zip->getExternalAttributesIndex($i, $opsys, $attr) && $opsys == ZipArchive::OPSYS_UNIX && (($attr >> 16) & 0170000) == 0120000) {
				$skip($filename, 'it is a link');
				continue;
			}

			// a file that is there is kept when it holds what the archive holds, whatever its date
			$target = "{$outputPath}/{$filename}";
			$there = !$folder && is_file($target);
			if($there && @filesize($target) === $entry['size'] && hash_file('sha256', $target) === hash('sha256', (string) $zip->getFromIndex($i))) {
				$report['kept']++;
				continue;
			}

			$dir = $folder ? rtrim($target, '/') : dirname($target);
			if(!is_dir($dir)) @mkdir($dir, 0777, true);
			if(!is_dir($dir)) {
				$skip($filename, 'its folder could not be made');
				continue;
			}

			// a folder that leads elsewhere through a link on the server is not written into
			$realDir = realpath($dir);
			if($realOutput === false || $realDir === false || strpos($realDir . '/', $realOutput . '/') !== 0) {
				$skip($filename, "its folder leads out of the plugin's folder through a link on the server");
				continue;
			}
			if($folder) continue;

			if(!$zip->extractTo($outputPath, $filename)) {
				$skip($filename, 'it could not be written');
				continue;
			}
			$report['written']++;
			if($there) $report['replaced'][] = $filename;
		}

		$zip->close();
		return true;
	}
