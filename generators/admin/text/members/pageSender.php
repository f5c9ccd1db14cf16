<?php
	require(__DIR__ . '/incCommon.php');

	$GLOBALS['page_title'] = $Translation['done!'];
	include(__DIR__ . '/incHeader.php');
	echo '<style>#sendmail-debug{ height: 20em; overflow: auto; }</style>';

	$mailsPerBatch = 5;
	$invalidQueue = HtmlTemplate::page('<div class="alert alert-danger"><%%TRANSLATION(invalid mail queue)%%></div>');
	$notSaved = HtmlTemplate::render('<div class="alert alert-danger"><%%MESSAGE%%></div>', [
		'MESSAGE' => SafeHtml::from(str_replace('<CURRDIR>', HtmlTemplate::render('<%%FOLDER%%>', ['FOLDER' => __DIR__]), $Translation['mail queue not saved'])),
	]);

	$queue = (new Request('queue'))->raw;
	$simulate = (bool) Request::val('simulate');

	if(!preg_match('/^[a-f0-9]{17,32}$/i', $queue)) {
		echo $invalidQueue;
		include(__DIR__ . '/incFooter.php');
	}

	$queueFile = __DIR__ . "/{$queue}.php";
	$logFile = __DIR__ . "/{$queue}.log";
	$debugKey = "debug_{$queue}";
	$debug = !empty($_SESSION[$debugKey]);

	if(!is_file($queueFile)) {
		echo $invalidQueue;
		include(__DIR__ . '/incFooter.php');
	}

	// the rest of the queue is written back after the batch: without a writable folder the batch
	// would stay in the queue and go out again, so nothing is sent
	if(!is_writable(__DIR__)) {
		echo $notSaved;
		include(__DIR__ . '/incFooter.php');
	}

	// one request at a time works on a queue: the send log, held open for the whole batch, is the lock
	$log = @fopen($logFile, 'a');
	if($log) @flock($log, LOCK_EX);

	// ends the request's hold on the send log; an empty log that this request made goes again
	$releaseLog = function() use (&$log, $logFile) {
		if(!$log) return;
		clearstatcache();
		if(@filesize($logFile) === 0) @unlink($logFile);
		@flock($log, LOCK_UN);
		@fclose($log);
		$log = null;
	};

	// a request that held the lock before may have finished the queue meanwhile
	clearstatcache();
	if(!is_file($queueFile)) {
		$releaseLog();
		echo $invalidQueue;
		include(__DIR__ . '/incFooter.php');
	}

	$to = $mailSubject = $mailMessage = null;
	include($queueFile);
	if(!$mailMessage || !$to || !is_array($to)) {
		$releaseLog();
		echo $invalidQueue;
		include(__DIR__ . '/incFooter.php');
	}
	$to = array_values($to);

	$subject = str_replace(["\n", "\r"], '', (string) $mailSubject);
	$message = strip_tags((string) $mailMessage);

	if($simulate) {
		echo HtmlTemplate::render('<pre><%%SUBJECT%%></pre><pre><%%MESSAGE%%></pre>', ['SUBJECT' => $subject, 'MESSAGE' => $message]);
	}

	// whatever the mailer prints (its debugging output) is kept out of sight
	echo '<pre id="sendmail-debug" style="display: none;">';
	$n = 0;
	$walked = 0; // entries of the queue dealt with, skipped ones included
	foreach($to as $address) {
		$walked++;
		if(!isEmail($address)) continue;
		$n++;

		if($simulate) {
			$sent = (rand(1, 10) % 3 != 0);
			$reason = '';
		} else {
			$result = sendmail([
				'to' => $address,
				'subject' => $subject,
				'message' => nl2br($message),
				'debug' => ($debug ? 2 : 0),
			]);
			$sent = ($result === true);
			$reason = ($sent ? '' : (string) $result);
		}

		$outcome = ($sent ? $Translation['sending message ok'] : $Translation['sending message failed'] . ' -- ' . $reason);
		if($log) @fwrite($log, date('d.m.Y H:i:s') . str_replace('<EMAIL>', $address, $outcome) . "\n");

		if($n >= $mailsPerBatch) break;
	}
	echo '</pre>';

	if($walked >= count($to)) {
		// the whole queue went out: show the log and clear up
		@unlink($queueFile);
		if($log) @fflush($log);
		$logText = (string) @file_get_contents($logFile);
		$stripped = $_SESSION["stripped_{$queue}"] ?? null;
		echo HtmlTemplate::page(<<<'HTML'
		<div class="page-header"><h1><%%TRANSLATION(done!)%%></h1></div>
		<%%TRANSLATION(close page)%%>
		<br><br>
		<pre style="text-align: left;"><b><%%TRANSLATION(mail log)%%></b>
<%%LOG%%></pre>
		<%%STRIPPED%%>
		<%%DEBUG%%>

HTML
		, [
			'LOG' => $logText,
			'STRIPPED' => (!empty($stripped) && is_array($stripped)) ? SafeHtml::from(HtmlTemplate::render(<<<'HTML'
<div class="alert alert-warning text-left" id="mail-markup-removed">The message went out as text: the markup of these lines was taken out (a script among it never reaches a recipient).
				<pre><%%LINES%%></pre>
			</div>
HTML
			, ['LINES' => implode("\n", $stripped)])) : SafeHtml::none(),
			'DEBUG' => $debug ? SafeHtml::from(<<<'HTML'
<div id="sendmail-debug-show"></div>
			<script>
				$j(function() {
					$j('#sendmail-debug').appendTo('#sendmail-debug-show').css('display', 'block');
				});
			</script>
HTML
			) : SafeHtml::none(),
		]);
		@unlink($logFile);
		unset($_SESSION[$debugKey], $_SESSION["stripped_{$queue}"]);
		if($log) {
			@flock($log, LOCK_UN);
			@fclose($log);
		}
		include(__DIR__ . '/incFooter.php');
	}

	// the rest of the queue, written in full under a temporary name and then put in place
	$lines = ['<?php'];
	foreach(array_slice($to, $walked) as $address) $lines[] = "\t\$to[] = '" . addcslashes((string) $address, "'\\") . "';";
	$lines[] = "\t\$mailSubject = \"" . addcslashes((string) $mailSubject, "\r\n\t\"\\\$") . "\";";
	$lines[] = "\t\$mailMessage = \"" . addcslashes((string) $mailMessage, "\r\n\t\"\\\$") . "\";";
	$content = implode("\n", $lines) . "\n?>";

	$tempFile = __DIR__ . "/{$queue}.tmp";
	$written = (@file_put_contents($tempFile, $content) === strlen($content));
	if(!$written || !@rename($tempFile, $queueFile)) {
		@unlink($tempFile);
		$releaseLog();
		echo $notSaved;
		include(__DIR__ . '/incFooter.php');
	}
	$releaseLog();

	if(!$simulate) redirect("admin/pageSender.php?queue={$queue}");

	echo HtmlTemplate::page('<a href="pageSender.php?queue=<%%QUEUE%%>&simulate=1" class="btn btn-primary"><%%TRANSLATION(next)%%></a>', ['QUEUE' => urlencode($queue)]);
	include(__DIR__ . '/incFooter.php');
