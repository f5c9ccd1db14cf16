<?php
	require(__DIR__ . '/incCommon.php');

	define('TIME_LIMIT', 1.0); // seconds of work per batch request
	define('BATCH_READ_SIZE', 500); // rows per read

	if($_SERVER['REQUEST_METHOD'] == 'GET') showAppPage();
	if(Request::val('tn')) batchProcess();
	exit;

	function showAppPage() {
		global $Translation, $adminConfig;

		$tables = getTableList();
		foreach($tables as $tn => $tc)
			if(!tableRecordOwner($tn)) unset($tables[$tn]);

		// a job always starts afresh once the page is loaded
		foreach($tables as $tn => $tc) cleanupSessionData($tn);

		$GLOBALS['page_title'] = $Translation['fix record owners'];
		include(__DIR__ . '/incHeader.php');

		$items = '';
		foreach($tables as $tn => $tc)
			$items .= HtmlTemplate::page(<<<'HTML'
						<li class="list-group-item">
							<label><img src="../<%%ICON%%>"> <%%CAPTION%%></label>
							<div class="progress">
								<div class="progress-bar progress-bar-striped progress-bar-table" style="width: 0%; min-width: 2em;" data-tn="<%%TABLE%%>">0%</div>
							</div>
							<div class="text-muted"><%%TRANSLATION(records updated:)%%><span class="total-records" id="total-records-<%%TABLE%%>">0</span></div>
						</li>

HTML
				, ['ICON' => $tc[2], 'CAPTION' => $tc[0], 'TABLE' => $tn]);

		$body = count($tables) ? HtmlTemplate::page(<<<'HTML'
			<%%CSRF%%>
			<div class="text-right bspacer-lg">
				<button type="button" id="start" class="btn btn-primary btn-lg"><i class="glyphicon glyphicon-play"></i> <%%TRANSLATION(start)%%></button>
			</div>

			<div class="panel panel-default">
				<div class="panel-body bg-info">
					<label class="text-info"><%%TRANSLATION(number of runs)%%></label>
					<div class="progress">
						<div class="progress-bar progress-bar-striped progress-bar-runs" style="width: 0%; min-width: 3em;">0 / <%%COUNT%%></div>
					</div>
				</div>

				<ul class="list-group">
<%%ITEMS%%>				</ul>
			</div>

			<%%SCRIPT%%>
HTML
			, ['CSRF' => SafeHtml::from(csrf_token()), 'COUNT' => count($tables), 'ITEMS' => SafeHtml::from($items), 'SCRIPT' => SafeHtml::from(batchRunnerJSCode())])
			: HtmlTemplate::page('<div class="alert alert-warning"><%%TRANSLATION(no tables to fix record owners)%%></div>');

		echo HtmlTemplate::page(<<<'HTML'
		<div class="page-header"><h1><i class="glyphicon glyphicon-user"></i> <%%TRANSLATION(fix record owners)%%></h1></div>
		<p class="lead"><%%TRANSLATION(fix record owners description)%%></p>

		<%%BODY%%>

		<style>
			#start { width: 100%; max-width: 20em; }
		</style>

HTML
			, ['BODY' => SafeHtml::from($body)]);
		include(__DIR__ . '/incFooter.php');
	}

	function batchRunnerJSCode() {
		global $Translation;

		return HtmlTemplate::render(<<<'HTML'
		<script>
			$j(function() {
				var tables = $j('.progress-bar-table').map(function() { return $j(this).data('tn'); }).get();
				var N = tables.length;

				var tableBar = function(tn) {
					return $j('.progress-bar-table').filter(function() { return $j(this).data('tn') == tn; });
				};
				var counter = function(tn) {
					return $j(document.getElementById('total-records-' + tn));
				};

				var batch = function(tn, run) {
					var bar = tableBar(tn);
					bar.addClass('active');
					$j.ajax({
						url: 'pageFixRecordOwners.php',
						type: 'POST',
						dataType: 'json',
						data: { tn: tn, run: run, csrf_token: $j('#csrf_token').val() },
						success: function(resp) {
							var data = resp.data;
							bar.css('width', data.progress + '%').text(data.progress + '%');
							var c = counter(tn);
							c.text(parseInt(c.text()) + parseInt(data.affectedRecords));
							if(data.progress == 100) {
								bar.removeClass('progress-bar-striped active').text(<%%DONE%%>);
								return;
							}
							batch(tn, run);
						},
						error: function(xhr) {
							var msg = xhr.responseText;
							try { msg = JSON.parse(xhr.responseText).message; } catch(e) {}
							bar.removeClass('progress-bar-striped').html(<%%ERROR%%> + ' ' + msg);
						}
					});
				};

				var nextRun = function(run) {
					run = run || 0;
					$j('.progress-bar-runs').addClass('active');
					for(var i = 0; i < N; i++) {
						tableBar(tables[i]).css('width', '0%').addClass('progress-bar-striped active').text('0%');
						counter(tables[i]).text(0);
						batch(tables[i], run);
					}

					var watcher = setInterval(function() {
						if($j('.progress-bar-table.progress-bar-striped').length) return;
						clearInterval(watcher);

						$j('.progress-bar-runs')
							.css('width', Math.round((run + 1) / N * 100) + '%')
							.text((run + 1) + ' / ' + N);

						if(run + 1 < N) return nextRun(run + 1);

						$j('.progress-bar-runs').removeClass('progress-bar-striped');
						$j('#start')
							.html('<i class="glyphicon glyphicon-ok"></i> ' + <%%DONE%%>)
							.removeClass('disabled btn-primary')
							.addClass('btn-success');
					}, 100);
				};

				$j('#start').on('click', function() {
					$j(this)
						.prop('disabled', true)
						.addClass('disabled')
						.html('<i class="glyphicon glyphicon-refresh loop-rotate"></i> ' + <%%FIXING%%>);
					nextRun(0);
				});
			});
		</script>
HTML
			, [
				'DONE' => SafeHtml::json($Translation['done']),
				'ERROR' => SafeHtml::json($Translation['error:']),
				'FIXING' => SafeHtml::json($Translation['fixing record owners']),
			]);
	}

	function withinTimeLimit() {
		static $start = null;
		static $spent = false;
		if($start === null) $start = microtime(true);
		if($spent) return false;
		if(round(microtime(true) - $start, 3) < TIME_LIMIT) return true;
		return !($spent = true);
	}

	// the table whose records give theirs their owners, as the record's rules name it
	function parentTable($tn, $lookupField) {
		$parent = RecordRules::ownerParent($tn);
		return ($parent && $parent[1] === $lookupField) ? $parent[0] : false;
	}

	function cleanupSessionData($tn) {
		unset($_SESSION['fixRecordOwners_' . $tn]);
	}

	function storeRecordsInfoToSession($tn, $lookupField) {
		$key = 'fixRecordOwners_' . $tn;
		if(!empty($_SESSION[$key]['lookupOwnersDone']) && !empty($_SESSION[$key]['recordsDone'])) return;

		$ptn = parentTable($tn, $lookupField);
		$_SESSION[$key] = array_merge([
			'lookupOwners' => [],
			'lookupGroups' => [],
			'records' => [],
			'lookupOwnersDone' => false,
			'recordsDone' => false,
			'totalRecords' => INF,
		], isset($_SESSION[$key]) && is_array($_SESSION[$key]) ? $_SESSION[$key] : []);
		$job = &$_SESSION[$key];

		$eo = ['silentErrors' => true];
		$sptn = makeSafe((string) $ptn, false);
		while(withinTimeLimit() && !$job['lookupOwnersDone']) {
			$start = count($job['lookupOwners']);
			$res = sql(
				"SELECT `pkValue` AS `lookupValue`, `memberID` AS `recordOwner`, `groupID` AS `ownerGroup`\n" .
				"FROM `membership_userrecords`\n" .
				"WHERE `tableName` = '{$sptn}'\n" .
				"ORDER BY `pkValue`\n" .
				"LIMIT {$start}, " . BATCH_READ_SIZE,
				$eo
			);
			if(!$res || !db_num_rows($res)) {
				$job['lookupOwnersDone'] = true;
				break;
			}
			while($row = db_fetch_assoc($res)) {
				$job['lookupOwners'][$row['lookupValue']] = $row['recordOwner'];
				$job['lookupGroups'][$row['lookupValue']] = $row['ownerGroup'];
			}
		}

		$pk = getPKFieldName($tn);
		while(withinTimeLimit() && !$job['recordsDone']) {
			$start = count($job['records']);
			$res = $pk ? sql(
				"SELECT `{$pk}` AS `id`, `{$lookupField}` AS `lookupValue`\n" .
				"FROM `{$tn}`\n" .
				"WHERE `{$lookupField}` IS NOT NULL\n" .
				"ORDER BY `{$lookupField}`\n" .
				"LIMIT {$start}, " . BATCH_READ_SIZE,
				$eo
			) : false;
			if(!$res || !db_num_rows($res)) {
				$job['recordsDone'] = true;
				$job['totalRecords'] = count($job['records']);
				break;
			}
			while($row = db_fetch_assoc($res)) $job['records'][$row['id']] = $row['lookupValue'];
		}
	}

	function updateRecordOwners($tn) {
		$key = 'fixRecordOwners_' . $tn;
		$affected = 0;
		// the work list is read whole before any of it is done, so the offsets of the reads stay right
		if(empty($_SESSION[$key]['recordsDone'])) return 0;
		$job = &$_SESSION[$key];

		$eo = ['silentErrors' => true];
		while(withinTimeLimit() && count($job['records'])) {
			reset($job['records']);
			$pkValue = key($job['records']);
			$lookupValue = current($job['records']);
			unset($job['records'][$pkValue]);

			// a child whose parent has no owner keeps the owner it has
			if(!isset($job['lookupOwners'][$lookupValue])) continue;
			$owner = $job['lookupOwners'][$lookupValue];
			// an owner who is no member any more (deleted meanwhile) has no group of his own: the
			// child takes the group that owns its parent, never none
			$groupID = get_group_id($owner);
			if($groupID === null) $groupID = $job['lookupGroups'][$lookupValue] ?? null;

			$insertSet = prepare_sql_set([
				'tableName' => $tn,
				'pkValue' => (string) $pkValue,
				'memberID' => $owner,
				'groupID' => $groupID,
				'dateAdded' => time(),
			]);
			$updateSet = prepare_sql_set(['memberID' => $owner, 'groupID' => $groupID]);

			// one record whose owner changed: the database counts an inserted row once, a changed
			// one twice and one left as it was not at all
			if(sql("INSERT INTO `membership_userrecords` SET {$insertSet} ON DUPLICATE KEY UPDATE {$updateSet}", $eo) && db_affected_rows() > 0)
				$affected++;
		}

		return $affected;
	}

	function batchProcess() {
		global $Translation;

		$tn = Request::text('tn');
		$run = intval(Request::val('run'));

		if(!csrf_token(true)) json_response($Translation['invalid security token'], true);

		$lookupField = tableRecordOwner($tn);
		if(!$lookupField) json_response($Translation['record owner not configured for this table'], true);

		// no batch runs beside a backup, a restore or another maintenance job
		$lock = maintenance_job_lock();
		if(!$lock) json_response(maintenance_job_busy_message(), true, 409);

		storeRecordsInfoToSession($tn, $lookupField);
		$affectedRecords = updateRecordOwners($tn);
		maintenance_job_unlock($lock);

		$job = $_SESSION['fixRecordOwners_' . $tn];
		$totalRecords = $job['totalRecords'];
		$remaining = count($job['records']);
		if(empty($job['recordsDone'])) {
			$progress = 0;
		} elseif(!$remaining) {
			$progress = 100;
			cleanupSessionData($tn);
		} else {
			$progress = min(99, intval(round((1 - $remaining / $totalRecords) * 100)));
		}

		json_response([
			'tn' => $tn,
			'progress' => $progress,
			'totalRecords' => is_infinite($totalRecords) ? null : $totalRecords,
			'affectedRecords' => intval($affectedRecords),
			'run' => $run,
		]);
	}
