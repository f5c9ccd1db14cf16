<?php
	require(__DIR__ . '/incCommon.php');

	/*
		Sends a mass mail that pageMail.php queued. The page drives the sending: its script asks this
		page for one batch after another (action=batch, posted) and shows how many mails went out, how
		many are left and how many failed. The queue is a JSON file outside the web folder, read as
		data; each address is marked as being sent before its mail goes and as sent (or failed) after
		it, in the file, before the next one: a batch that breaks off, a second tab or a reload never
		sends anyone the mail twice. Once every address has had its turn the queue goes, with its
		folder when no other queue is left in it; a queue with addresses whose mail the server refused
		(or could not take) stays, and the page offers to send it to them again (action=retry) and says
		until when it stays: like every queue, it goes once it is left untouched for longer than
		admin_mail_queue_lifetime().
	*/

	$mailsPerBatch = 10;
	// the folder of the mail queues (pageMail.php writes them there)
	$folder = admin_mail_queue_folder();
	$queueFolder = $folder['path'];

	$queue = (string) Request::val('queue');
	$queueFile = "{$queueFolder}/{$queue}.json";
	$readQueue = function() use (&$queueFile) {
		clearstatcache();
		$text = @file_get_contents($queueFile);
		$data = ($text === false ? null : json_decode($text, true));
		if(!is_array($data) || !isset($data['recipients']) || !is_array($data['recipients']) || !isset($data['message'])) return null;
		// the queue holds its texts in UTF-8: here they are in the application's encoding again
		return from_utf8($data);
	};
	$data = ($folder['usable'] && preg_match('/^[a-f0-9]{32}$/', $queue)) ? $readQueue() : null;

	// the queue written in full under a temporary name, then put in place
	$writeQueue = function($data) use ($queueFile) {
		$temp = $queueFile . '.' . bin2hex(random_bytes(4));
		$text = json_utf8($data, JSON_INVALID_UTF8_SUBSTITUTE);
		if($text === false || @file_put_contents($temp, $text) !== strlen($text) || !@rename($temp, $queueFile)) {
			@unlink($temp);
			return false;
		}
		return true;
	};
	// an address whose mail failed may be sent again, unless its sending broke off midway (the mail
	// may have gone out then)
	$retryable = function($r) { return $r['state'] === 'failed' && ($r['retry'] ?? true) !== false; };
	$counts = function($data) use ($retryable) {
		$c = ['sent' => 0, 'failed' => 0, 'left' => 0, 'retryable' => 0, 'total' => count($data['recipients'])];
		foreach($data['recipients'] as $r) {
			if($r['state'] === 'sent') $c['sent']++;
			elseif($r['state'] === 'failed') $c['failed']++;
			else $c['left']++;
			if($retryable($r)) $c['retryable']++;
		}
		return $c;
	};
	// the queue's files go, and its folder with them when nothing else is left in it
	$removeQueue = function() use ($queueFile, $queueFolder, $queue) {
		@unlink($queueFile);
		@unlink("{$queueFolder}/{$queue}.lock");
		@rmdir($queueFolder);
	};
	$logLine = function($r) use ($Translation) {
		$line = date('d.m.Y H:i:s', (int) ($r['at'] ?? time())) . str_replace('<EMAIL>', $r['email'],
			$r['state'] === 'sent' ? $Translation['sending message ok'] : $Translation['sending message failed']);
		return $line . ($r['state'] === 'failed' && ($r['reason'] ?? '') !== '' ? ' -- ' . $r['reason'] : '');
	};
	$answer = function($status, $body) {
		while(ob_get_level()) ob_end_clean();
		http_response_code($status);
		header('Content-Type: application/json; charset=utf-8');
		echo json_utf8($body, JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_INVALID_UTF8_SUBSTITUTE);
		exit;
	};

	// ---- one batch, or a new try of the refused addresses, asked for by the page's script -----------
	if(is_post_request() && in_array(Request::val('action'), ['batch', 'retry'], true)) {
		if(!csrf_token(true)) $answer(403, ['error' => $Translation['csrf token expired or invalid']]);
		if(!$data) $answer(404, ['error' => $Translation['invalid mail queue']]);

		// one request at a time sends from a queue
		$lock = @fopen("{$queueFolder}/{$queue}.lock", 'c');
		if(!$lock || !@flock($lock, LOCK_EX | LOCK_NB))
			$answer(409, ['error' => $Translation['mail being sent elsewhere'], 'busy' => true]);
		// the queue as it is now that the lock is held
		$data = $readQueue();
		if(!$data) $answer(404, ['error' => $Translation['invalid mail queue']]);

		$notSaved = str_replace('<CURRDIR>', $queueFolder, $Translation['mail queue not saved']);

		if(Request::val('action') === 'retry') {
			// the addresses the server refused are due again; the batches that follow send to them
			$again = 0;
			foreach($data['recipients'] as $i => $r) {
				if(!$retryable($r)) continue;
				$data['recipients'][$i] = ['email' => $r['email'], 'state' => 'pending'];
				$again++;
			}
			if($again && !$writeQueue($data)) $answer(500, ['error' => $notSaved]);
			@flock($lock, LOCK_UN);
			@fclose($lock);
			$answer(200, $counts($data) + ['again' => $again]);
		}

		$log = [];
		// an address whose sending began in a request that broke off may have had its mail: not again
		foreach($data['recipients'] as $i => $r) {
			if($r['state'] !== 'sending') continue;
			$data['recipients'][$i] = ['state' => 'failed', 'retry' => false, 'at' => time(), 'reason' => $Translation['mail sending broke off']] + $r;
			$log[] = $logLine($data['recipients'][$i]);
		}

		$subject = str_replace(["\n", "\r"], '', (string) $data['subject']);
		// the message as typed: a mail in HTML whose text is the message, every "<" and "&" kept
		$body = nl2br(Charset::htmlOfTyped((string) $data['message']));

		ob_start();
		$n = 0;
		// a batch answers soon even when the server is slow: once it has taken half the time that
		// one mail may take (mail_time_limit()), as one mail to a stalled server does, it starts
		// no further mail, and the page shows where the sending stands before the next batch
		$batchStarted = microtime(true);
		foreach($data['recipients'] as $i => $r) {
			if($r['state'] !== 'pending') continue;
			if($n >= $mailsPerBatch || ($n > 0 && microtime(true) - $batchStarted >= mail_time_limit() / 2)) break;
			$n++;

			$data['recipients'][$i]['state'] = 'sending';
			if(!$writeQueue($data)) $answer(500, ['error' => $notSaved]);

			if(!empty($data['simulate'])) {
				$result = true;
			} else {
				$result = sendmail([
					'to' => $r['email'],
					'subject' => $subject,
					'message' => $body,
					'debug' => (!empty($data['debug']) ? 2 : 0),
				]);
			}
			$data['recipients'][$i]['state'] = ($result === true ? 'sent' : 'failed');
			$data['recipients'][$i]['reason'] = ($result === true ? '' : (string) $result);
			$data['recipients'][$i]['at'] = time();
			if(!$writeQueue($data)) $answer(500, ['error' => $notSaved]);
			$log[] = $logLine($data['recipients'][$i]);
		}
		// what the mailer printed (its conversation with the server, when asked for)
		$debug = (string) ob_get_clean();

		$c = $counts($data);
		$done = ($c['left'] == 0);
		// every address had its turn: the whole log goes with the last answer; the queue goes unless
		// it holds addresses whose mail was not sent and may be sent again
		if($done) $log = array_map($logLine, $data['recipients']);
		$kept = ($done && $c['retryable'] > 0);
		if($done && !$kept) $removeQueue();
		// a kept queue stays until a week after it was last written: the page says until when
		$keptUntil = ($kept ? app_datetime(date('Y-m-d H:i:s', admin_mail_queue_kept_until($queueFile)), 'dt') : '');
		@flock($lock, LOCK_UN);
		@fclose($lock);
		$answer(200, $c + ['done' => $done, 'kept' => $kept, 'keptUntil' => $keptUntil, 'log' => $log, 'debug' => (!empty($data['debug']) ? strip_tags($debug) : '')]);
	}

	// ---- the page -------------------------------------------------------------------------------------
	$GLOBALS['page_title'] = $Translation['send mail'];
	include(__DIR__ . '/incHeader.php');

	if(!$data) {
		echo HtmlTemplate::page('<div class="alert alert-danger"><%%TRANSLATION(invalid mail queue)%%></div>');
		include(__DIR__ . '/incFooter.php');
	}

	$c = $counts($data);
	echo HtmlTemplate::page(<<<'HTML'
	<div class="page-header"><h1 id="mail-title"><%%TRANSLATION(send mail)%%></h1></div>
	<%%SIMULATION%%>
	<p class="lead" id="mail-progress"><%%PROGRESS%%></p>
	<div class="progress"><div class="progress-bar progress-bar-striped active" id="mail-bar" role="progressbar" style="width: 0%;"></div></div>
	<p id="mail-state" class="text-muted"><%%TRANSLATION(mail sending keep page open)%%></p>
	<div class="alert alert-danger hidden" id="mail-error"></div>
	<div id="mail-kept" class="alert alert-warning hidden">
		<p id="mail-kept-text"></p>
		<p><button type="button" class="btn btn-warning" id="mail-retry"><i class="glyphicon glyphicon-repeat"></i> <%%TRANSLATION(mail send again)%%></button></p>
	</div>
	<div id="mail-done" class="hidden">
		<p><%%TRANSLATION(close page)%%></p>
	</div>
	<pre style="text-align: left;" id="mail-log-box"><b><%%TRANSLATION(mail log)%%></b>
<span id="mail-log"></span></pre>
	<pre id="sendmail-debug" class="<%%DEBUG_CLASS%%>" style="height: 20em; overflow: auto;"></pre>

	<script>
		(function() {
			var queue = <%%QUEUE%%>, token = <%%TOKEN%%>, doneTitle = <%%DONE_TITLE%%>;
			// the page's texts, in the application's language: each <NAME> in them stands for a value
			var texts = <%%TEXTS%%>;
			var fill = function(text, values) {
				return text.replace(/<([A-Z]+)>/g, function(all, name) { return name in values ? String(values[name]) : all; });
			};
			var $ = function(id) { return document.getElementById(id); };
			var log = $('mail-log'), debug = $('sendmail-debug');
			var stop = function(message) {
				$('mail-error').textContent = message;
				$('mail-error').className = 'alert alert-danger';
				$('mail-state').textContent = texts.stopped;
				$('mail-bar').className = 'progress-bar progress-bar-danger';
				document.body.setAttribute('data-mail-state', 'stopped');
			};
			var post = function(action) {
				var body = new URLSearchParams({ action: action, queue: queue, csrf_token: token });
				return fetch('pageSender.php', { method: 'POST', body: body, credentials: 'same-origin' })
					.then(function(r) { return r.json(); });
			};
			var next = function() {
				post('batch')
					.then(function(r) {
						if(r.error) { stop(r.error); return; }
						$('mail-sent').textContent = r.sent;
						$('mail-left').textContent = r.left;
						$('mail-failed').textContent = r.failed;
						$('mail-bar').style.width = (r.total ? Math.round(100 * (r.sent + r.failed) / r.total) : 100) + '%';
						if(r.done) log.textContent = '';
						r.log.forEach(function(line) { log.appendChild(document.createTextNode(line + '\n')); });
						if(r.debug) debug.appendChild(document.createTextNode(r.debug));
						if(!r.done) { next(); return; }
						$('mail-title').textContent = doneTitle;
						$('mail-state').textContent = fill(texts.goneOut, { SENT: r.sent, FAILED: r.failed });
						if(r.kept) {
							// the mail stays queued for the addresses it did not reach
							$('mail-kept-text').textContent = fill(texts.kept, { N: r.retryable, DATE: r.keptUntil });
							$('mail-kept').className = 'alert alert-warning';
							$('mail-retry').disabled = false;
						}
						$('mail-bar').className = 'progress-bar progress-bar-' + (r.failed ? (r.sent ? 'warning' : 'danger') : 'success');
						$('mail-done').className = '';
						document.body.setAttribute('data-mail-state', r.kept ? 'kept' : 'done');
					})
					.catch(function(e) { stop(fill(texts.stoppedBy, { ERROR: e })); });
			};
			$('mail-retry').addEventListener('click', function() {
				$('mail-retry').disabled = true;
				$('mail-kept').className = 'alert alert-warning hidden';
				$('mail-done').className = 'hidden';
				$('mail-bar').className = 'progress-bar progress-bar-striped active';
				$('mail-state').textContent = texts.sendingAgain;
				document.body.setAttribute('data-mail-state', 'sending');
				post('retry')
					.then(function(r) { if(r.error) { stop(r.error); return; } next(); })
					.catch(function(e) { stop(fill(texts.stoppedBy, { ERROR: e })); });
			});
			next();
		})();
	</script>
HTML
	, [
		'SIMULATION' => !empty($data['simulate']) ? SafeHtml::from(HtmlTemplate::page('<div class="alert alert-info" id="mail-simulation"><%%TRANSLATION(mail trial run)%%><pre><%%SUBJECT%%></pre><pre><%%MESSAGE%%></pre></div>', [
			'SUBJECT' => (string) $data['subject'], 'MESSAGE' => (string) $data['message'],
		])) : SafeHtml::none(),
		// the counts in their places in the text, each in its own element that the script updates
		'PROGRESS' => SafeHtml::from(str_replace(['<SENT>', '<LEFT>', '<FAILED>', '<TOTAL>'], [
			HtmlTemplate::render('<b id="mail-sent"><%%N%%></b>', ['N' => $c['sent']]),
			HtmlTemplate::render('<b id="mail-left"><%%N%%></b>', ['N' => $c['left']]),
			HtmlTemplate::render('<b id="mail-failed"><%%N%%></b>', ['N' => $c['failed']]),
			HtmlTemplate::render('<b id="mail-total"><%%N%%></b>', ['N' => $c['total']]),
		], $Translation['mail sending progress'])),
		'DEBUG_CLASS' => !empty($data['debug']) ? '' : 'hidden',
		'QUEUE' => SafeHtml::json($queue),
		'TOKEN' => SafeHtml::json(csrf_token(false, true)),
		'DONE_TITLE' => SafeHtml::json($Translation['done!']),
		'TEXTS' => SafeHtml::json([
			'stopped' => $Translation['mail sending stopped'],
			'stoppedBy' => $Translation['mail sending stopped by error'],
			'goneOut' => $Translation['mail gone out'],
			'kept' => $Translation['mail kept for retry'],
			'sendingAgain' => $Translation['mail sending again'],
		]),
	]);

	include(__DIR__ . '/incFooter.php');
