<?php
	// tables with calculated fields, each with its primary-key field (false when it has none)
	$tables = [];
	foreach(calculated_fields() as $tn => $fields) {
		if(!is_array($fields) || !count($fields)) continue;
		$tables[$tn] = getPKFieldName($tn);
	}

	define('BATCH_SIZE', 50);

	// the page's script asks here for each table's record count and for its key values, batch by batch
	$action = Request::oneOf('action', ['count', 'keys'], false);
	if($action) {
		while(ob_get_level()) ob_end_clean();
		if(!is_post_request() || !csrf_token(true)) {
			http_response_code(403);
			exit;
		}

		header('Content-Type: application/json; charset=utf-8');
		$answer = function($data, $error = '') {
			echo json_utf8(['data' => $data, 'error' => $error], JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_INVALID_UTF8_SUBSTITUTE);
			exit;
		};

		$tn = Request::val('table');
		if(!is_string($tn) || !array_key_exists($tn, $tables)) $answer(null, 'No calculated fields in this table');
		$table = '`' . str_replace('`', '``', $tn) . '`';

		$eo = ['silentErrors' => true];
		if($action == 'count') {
			$res = sql("SELECT COUNT(1) FROM {$table}", $eo);
			if(!$res || !($row = db_fetch_row($res))) $answer(null, $eo['error'] ?? 'Count failed');
			$answer(intval($row[0]));
		}

		if($tables[$tn] === false) $answer(null, 'This table has no primary key');
		$pk = '`' . str_replace('`', '``', $tables[$tn]) . '`';
		$offset = max(0, intval(Request::val('offset')));
		$res = sql("SELECT {$pk} FROM {$table} ORDER BY {$pk} LIMIT {$offset}, " . BATCH_SIZE, $eo);
		if(!$res) $answer(null, $eo['error'] ?? 'Reading the keys failed');
		$keys = [];
		while($row = db_fetch_row($res)) $keys[] = $row[0];
		$answer($keys);
	}

	echo HtmlTemplate::page(<<<'HTML'

<script>
	$j(function() {
		const BATCH_SIZE = <%%BATCH_SIZE%%>,
			TABLES = <%%TABLES%%>,
			CSRF_TOKEN = <%%CSRF_TOKEN%%>,
			tableNames = Object.keys(TABLES),
			startButton = $j('#start-update');

		if(!tableNames.length) {
			$j('#no-tables-found').removeClass('hidden');
			return;
		}

		// the button waits for the record counts
		startButton.removeClass('hidden').prop('disabled', true).addClass('disabled');

		const updateState = {};
		let countsArrived = false, running = false;

		for(const tn of tableNames) {
			// failed: records whose calculation failed or gave a value refused; failures: field => the reason
			updateState[tn] = { total: 0, done: 0, failed: 0, failures: {}, status: 'pending' };

			const label = $j('<span class="label label-default"></span>')
				.append('<span class="done-records">0</span>')
				.append(' / ')
				.append('<span class="total-records">0</span>');
			$j('<div class="table-progress"></div>')
				.attr('data-tablename', tn)
				.append($j('<div class="table-name"></div>').append($j('<b></b>').text(tn), ' ', label))
				.append('<div class="progress"><div class="progress-bar" style="min-width: 2em; width: 0%;">0%</div></div>')
				.append('<div class="table-failures text-danger hidden"></div>')
				.appendTo('#progress-container');
		}

		const block = (tn) => $j('.table-progress').filter((i, e) => e.getAttribute('data-tablename') === tn);

		const post = (url, data) => new Promise((resolve, reject) => {
			$j.ajax({ url, method: 'POST', data: { ...data, csrf_token: CSRF_TOKEN }, dataType: 'json' })
				.done((res) => (res && !res.error) ? resolve(res) : reject(res ? res.error : 'empty answer'))
				.fail((xhr, status, error) => reject((xhr.responseText || '').trim() || error || status));
		});

		const updateProgress = () => {
			for(const tn of tableNames) {
				const state = updateState[tn], el = block(tn);
				const percent = state.total > 0 ? state.done / state.total * 100 : (state.status == 'success' ? 100 : 0);
				el.find('.progress-bar').css('width', percent + '%').text(Math.round(percent) + '%');
				el.find('.done-records').text(state.done);
				el.find('.total-records').text(state.total);
				el.find('.label')
					.removeClass('label-default label-info label-success label-danger')
					.addClass({ pending: 'label-default', started: 'label-info', success: 'label-success', error: 'label-danger' }[state.status]);

				// what failed, by field, with the reason
				const failures = el.find('.table-failures').empty().toggleClass('hidden', !state.failed && !state.error);
				if(state.failed) failures.append($j('<div class="failed-count"></div>').text(
					<%%FAILED_RECORDS%%>.replace('<N>', state.failed)));
				for(const [field, reason] of Object.entries(state.failures))
					failures.append($j('<div class="failed-field"></div>').append($j('<code></code>').text(field), ': ', document.createTextNode(reason)));
				if(state.error) failures.append($j('<div class="failed-request"></div>').text(state.error));
			}

			const allPending = tableNames.every((tn) => updateState[tn].status == 'pending'),
				usable = countsArrived && !running && allPending;
			startButton.prop('disabled', !usable).toggleClass('disabled', !usable);
			startButton.find('.glyphicon').toggleClass('loop-rotate', running);
		};

		const getRecordCounts = () => Promise.allSettled(tableNames.map((tn) =>
			post('pageUpdateCalculatedFields.php', { action: 'count', table: tn })
				.then((res) => { updateState[tn].total = Number(res.data); })
				.catch((error) => { console.error({ table: tn, error }); })
		));

		const nextTable = () =>
			tableNames.find((tn) => updateState[tn].status == 'started') ??
			tableNames.find((tn) => updateState[tn].status == 'pending');

		const getNextPKs = (tn) =>
			post('pageUpdateCalculatedFields.php', { action: 'keys', table: tn, offset: updateState[tn].done })
				.then((res) => res.data);

		const updateCalculatedFields = () => {
			const tn = nextTable();
			if(tn === undefined) {
				console.log('No more tables to update');
				running = false;
				updateProgress();
				return;
			}

			const state = updateState[tn];
			getNextPKs(tn)
				.then((ids) => ids.length
					? post('../ajax-update-calculated-fields.php', { table: tn, id: ids, job: 1 }).then((res) => {
						// a record counts as failed once, whichever of its fields failed
						const records = new Set();
						for(const f of (res.failed || [])) {
							if(f.table !== tn) continue;
							records.add(String(f.id));
							if(!(f.field in state.failures)) state.failures[f.field] = f.reason;
						}
						state.failed += records.size;
						return ids.length;
					})
					: 0)
				.then((sent) => {
					state.done += sent;
					// a short batch is the table's last one
					const last = sent < BATCH_SIZE || (state.total > 0 && state.done >= state.total);
					state.status = last ? (state.failed ? 'error' : 'success') : 'started';
				}, (error) => {
					console.error({ table: tn, error });
					state.error = String(error);
					state.status = 'error';
				})
				.then(() => {
					updateProgress();
					updateCalculatedFields();
				});
		};

		getRecordCounts().then(() => {
			countsArrived = true;
			updateProgress();
		});

		startButton.on('click', () => {
			if(running || startButton.prop('disabled')) return;
			running = true;
			updateProgress();
			updateCalculatedFields();
		});
	});
</script>

<h1 class="page-header"><%%TRANSLATION(update calculated fields)%%></h1>

<p><%%TRANSLATION(description for updating calculated fields)%%></p>

<p><%%TRANSLATION(cli tool for updating calculated fields)%%></p>
<pre>php <%%CLI_PATH%%> -h</pre>

<div id="no-tables-found" class="alert alert-danger hidden"><%%TRANSLATION(no tables with calculated fields)%%></div>

<button type="button" id="start-update" class="btn btn-primary btn-lg vspacer-lg hidden">
	<i class="glyphicon glyphicon-refresh"></i>
	<%%TRANSLATION(start updating)%%>
</button>

<div id="progress-container"></div>

<style>
	#start-update {
		width: 20em;
		margin: 2em auto;
		max-width: 100%;
		display: block;
	}
</style>
HTML
	, [
		'BATCH_SIZE' => BATCH_SIZE,
		// an empty list is an object too, as the script reads it
		'TABLES' => SafeHtml::json((object) $tables),
		'CSRF_TOKEN' => SafeHtml::json(csrf_token(false, true)),
		'FAILED_RECORDS' => SafeHtml::json('The calculation failed for <N> records; their stored values were kept:'),
		'CLI_PATH' => (string) realpath(__DIR__ . '/../cli-update-calculated-fields.php'),
	]);

