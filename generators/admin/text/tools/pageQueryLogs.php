<?php
	// the kinds of logged statements, in the order of their tabs
	$queryTypes = [
		'slow' => "COALESCE(`duration`, 0) > 0",
		'error' => "CHAR_LENGTH(COALESCE(`error`, '')) > 0",
	];

	$type = Request::oneOf('type', array_keys($queryTypes), 'slow');
	$clear = Request::oneOf('clear', array_keys($queryTypes), false);
	$page = intval(Request::val('page'));
	if($page < 1) $page = 1;

	$perPage = intval(config('adminConfig')['recordsPerPage'] ?? 10);
	if($perPage < 1) $perPage = 10;

	// clearing deletes records: only a posted form with the page's token may do it
	if($clear && (!is_post_request() || !csrf_token(true))) {
		while(ob_get_level()) ob_end_clean();
		http_response_code(403);
		exit;
	}

	if(!createQueryLogTable()) dieErrorPage($Translation['Query log table does not exist']);

	$eo = ['silentErrors' => true];

	if($clear) {
		sql("DELETE FROM `dravona_query_log` WHERE {$queryTypes[$clear]}", $eo);
		redirect("admin/pageQueryLogs.php?cleared=1&type={$clear}");
	}

	// logs older than two months go on every display
	sql("DELETE FROM `dravona_query_log` WHERE `datetime` < DATE_SUB(NOW(), INTERVAL 2 MONTH)", $eo);

	$counts = [];
	foreach($queryTypes as $qt => $condition)
		$counts[$qt] = sqlValue("SELECT COUNT(1) FROM `dravona_query_log` WHERE {$condition}");

	$lastPage = intval(ceil(intval($counts[$type]) / $perPage));
	$page = max(1, min($page, $lastPage));
	$firstRecord = ($page - 1) * $perPage;

	$appURI = (string) config('appURI');
	$rows = [];
	$res = sql("SELECT * FROM `dravona_query_log`
		WHERE {$queryTypes[$type]}
		ORDER BY `datetime` DESC
		LIMIT {$firstRecord}, {$perPage}", $eo);
	while($res && ($row = db_fetch_assoc($res))) {
		if($appURI !== '') $row['uri'] = ltrim(str_replace($appURI, '', (string) $row['uri']), '/');
		$rows[] = $row;
	}


	// one row per logged statement
	$rowTemplate = <<<'HTML'
<tr>
	<td><%%DATETIME%%></td>
	<td><%%MEMBER%%></td>
	<td><%%URI%%></td>
	<td>
		<pre><%%STATEMENT%%></pre>
		<div class="error text-danger text-bold"><%%ERROR%%></div>
		<div class="duration text-warning text-bold"><%%TRANSLATION(duration (sec))%%>: <%%DURATION%%></div>
	</td>
</tr>
HTML;
	$rowsHtml = '';
	foreach($rows as $row)
		$rowsHtml .= HtmlTemplate::page($rowTemplate, [
			'DATETIME' => app_datetime(Request::wallTimestamp($row['datetime']), 'dt'),
			'MEMBER' => $row['memberID'],
			'URI' => $row['uri'],
			'STATEMENT' => $row['statement'],
			'ERROR' => $row['error'],
			'DURATION' => number_format(floatval($row['duration']), 2, '.', ''),
		]) . "\n";

	echo HtmlTemplate::page(<<<'HTML'

<div class="alert alert-info alert-dismissible cleared-notification hidden">
	<button type="button" class="close" data-dismiss="alert">&times;</button>
	<%%CLEARED%%>
</div>

<div class="page-header"><h1><%%TRANSLATION(Query logs)%%></h1></div>

<p><%%TRANSLATION(query logs older than 2 month auto cleared)%%></p>

<ul class="nav nav-tabs" style="margin-bottom: 2em;">
	<li class="query-type slow">
		<a href="#" class="bg-warning">
			<span class="text-warning"><%%TRANSLATION(slow queries)%%></span>
			<span class="badge"><%%SLOW_COUNT%%></span>
		</a>
	</li>
	<li class="query-type error">
		<a href="#" class="bg-danger">
			<span class="text-danger"><%%TRANSLATION(error queries)%%></span>
			<span class="badge"><%%ERROR_COUNT%%></span>
		</a>
	</li>
</ul>

<div id="noMatches" class="alert alert-success hidden">
	<i class="glyphicon glyphicon-ok"></i>
	<%%TRANSLATION(no matching results found)%%>
</div>

<div class="text-center bspacer-lg">
	<a href="pageQueryLogs.php?clear=slow&type=slow" class="btn btn-default clear-logs clear-slow hidden" data-clear="slow">
		<span class="text-warning">
			<i class="glyphicon glyphicon-trash"></i>
			<%%TRANSLATION(clear slow queries)%%>
		</span>
	</a>
	<a href="pageQueryLogs.php?clear=error&type=error" class="btn btn-default clear-logs clear-error hidden" data-clear="error">
		<span class="text-danger">
			<i class="glyphicon glyphicon-trash"></i>
			<%%TRANSLATION(clear error queries)%%>
		</span>
	</a>
</div>

<form id="clear-logs-form" method="post" action="pageQueryLogs.php" class="hidden">
	<%%CSRF_TOKEN%%>
	<input type="hidden" name="clear" value="">
	<input type="hidden" name="type" value="">
</form>

<div class="table-responsive">
	<table id="queryLogs" class="table table-striped table-hover table-bordered">
		<thead>
			<tr>
				<th><%%TRANSLATION(date/time)%%> <i class="glyphicon glyphicon-sort-by-attributes-alt"></i></th>
				<th><%%TRANSLATION(username)%%></th>
				<th><%%TRANSLATION(page address)%%></th>
				<th style="min-width: 40vw;"><%%TRANSLATION(query)%%></th>
			</tr>
		</thead>

<%%BODY%%>
	</table>
</div>

<style>
	#queryLogs tr > td:first-child { min-width: 10em; }
	#queryLogs pre {
		white-space: pre-wrap;
		max-height: 8em;
		overflow-y: auto;
	}
</style>

<script>
	$j(function() {
		const type = <%%TYPE%%>,
			otherType = (type == 'slow' ? 'error' : 'slow');

		$j('.cleared-notification').toggleClass('hidden', location.search.indexOf('cleared=1') == -1);

		$j('.query-type.' + type).addClass('active text-bold');
		$j('.clear-logs.clear-' + type).removeClass('hidden');

		if(!$j('#queryLogs > tbody > tr').length) {
			$j('#queryLogs, .clear-logs.clear-' + type).addClass('hidden');
			$j('#noMatches').removeClass('hidden');
		} else {
			$j('#noMatches').addClass('hidden');
		}

		$j('#queryLogs .' + (type == 'error' ? 'duration' : 'error')).addClass('hidden');

		$j('.query-type:not(.active)').on('click', function(e) {
			e.preventDefault();
			location.href = 'pageQueryLogs.php?type=' + otherType;
		});

		// clearing is sent as a form with the page's token
		$j('.clear-logs').on('click', function(e) {
			e.preventDefault();
			if(!confirm(<%%CONFIRM_CLEAR%%>)) return;

			const form = $j('#clear-logs-form'), clear = $j(this).data('clear');
			form.find('[name="clear"]').val(clear);
			form.find('[name="type"]').val(clear);
			form.submit();
		});

		// the pager above the rows too
		$j('tr.records-pagination').clone().prependTo('#queryLogs thead');
	});
</script>
HTML
	, [
		'CLEARED' => SafeHtml::from(str_replace('<TYPE>', ucfirst($type), $Translation['query logs cleared'])),
		'SLOW_COUNT' => $counts['slow'],
		'ERROR_COUNT' => $counts['error'],
		'CSRF_TOKEN' => SafeHtml::from(csrf_token()),
		'BODY' => SafeHtml::from(admin_list_body($rowsHtml, admin_pager(4, $page, $lastPage, function($toPage) use ($type) {
			return "pageQueryLogs.php?type={$type}&page={$toPage}";
		}, str_replace('#', intval($counts[$type]), $Translation['total # queries']) . "\n" . str_replace(['<x>', '<y>'], [$page, $lastPage], $Translation['page x of y']), 'records-pagination'))),
		'TYPE' => SafeHtml::json($type),
		'CONFIRM_CLEAR' => SafeHtml::json($Translation['confirm clear logs']),
	]);
