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

?>

<div class="alert alert-info alert-dismissible cleared-notification hidden">
	<button type="button" class="close" data-dismiss="alert">&times;</button>
	<?php echo str_replace('<TYPE>', ucfirst($type), $Translation['query logs cleared']); ?>
</div>

<div class="page-header"><h1><?php echo $Translation['Query logs']; ?></h1></div>

<p><?php echo $Translation['query logs older than 2 month auto cleared']; ?></p>

<ul class="nav nav-tabs" style="margin-bottom: 2em;">
	<li class="query-type slow">
		<a href="#" class="bg-warning">
			<span class="text-warning"><?php echo $Translation['slow queries']; ?></span>
			<span class="badge"><?php echo html_attr((string) $counts['slow']); ?></span>
		</a>
	</li>
	<li class="query-type error">
		<a href="#" class="bg-danger">
			<span class="text-danger"><?php echo $Translation['error queries']; ?></span>
			<span class="badge"><?php echo html_attr((string) $counts['error']); ?></span>
		</a>
	</li>
</ul>

<div id="noMatches" class="alert alert-success hidden">
	<i class="glyphicon glyphicon-ok"></i>
	<?php echo $Translation['no matching results found']; ?>
</div>

<div class="text-center bspacer-lg">
	<a href="pageQueryLogs.php?clear=slow&type=slow" class="btn btn-default clear-logs clear-slow hidden" data-clear="slow">
		<span class="text-warning">
			<i class="glyphicon glyphicon-trash"></i>
			<?php echo $Translation['clear slow queries']; ?>
		</span>
	</a>
	<a href="pageQueryLogs.php?clear=error&type=error" class="btn btn-default clear-logs clear-error hidden" data-clear="error">
		<span class="text-danger">
			<i class="glyphicon glyphicon-trash"></i>
			<?php echo $Translation['clear error queries']; ?>
		</span>
	</a>
</div>

<form id="clear-logs-form" method="post" action="pageQueryLogs.php" class="hidden">
	<?php echo csrf_token(); ?>
	<input type="hidden" name="clear" value="">
	<input type="hidden" name="type" value="">
</form>

<div class="table-responsive">
	<table id="queryLogs" class="table table-striped table-hover table-bordered">
		<thead>
			<tr>
				<th><?php echo $Translation['date/time']; ?> <i class="glyphicon glyphicon-sort-by-attributes-alt"></i></th>
				<th><?php echo $Translation['username']; ?></th>
				<th><?php echo $Translation['page address']; ?></th>
				<th style="min-width: 40vw;"><?php echo $Translation['query']; ?></th>
			</tr>
		</thead>

		<tbody>
			<?php foreach($rows as $row) { ?>
				<tr>
					<td><?php echo app_datetime(Request::wallTimestamp($row['datetime']), 'dt'); ?></td>
					<td><?php echo htmlspecialchars((string) $row['memberID']); ?></td>
					<td><?php echo htmlspecialchars((string) $row['uri']); ?></td>
					<td>
						<pre><?php echo htmlspecialchars((string) $row['statement']); ?></pre>
						<div class="error text-danger text-bold"><?php echo htmlspecialchars((string) $row['error']); ?></div>
						<div class="duration text-warning text-bold"><?php echo $Translation['duration (sec)']; ?>: <?php echo number_format(floatval($row['duration']), 2, '.', ''); ?></div>
					</td>
				</tr>
			<?php } ?>
		</tbody>

		<tfoot>
			<tr class="records-pagination"><th colspan="4">
				<div class="row">
					<div class="col-xs-4 text-left flip">
						<button type="button" class="btn btn-default btn-previous"><i class="glyphicon glyphicon-chevron-left rtl-mirror"></i> <?php echo $Translation['previous']; ?></button>
					</div>
					<div class="col-xs-4 text-center">
						<?php echo str_replace('#', html_attr((string) $counts[$type]), $Translation['total # queries']); ?>
						<?php echo str_replace(['<x>', '<y>'], [$page, $lastPage], $Translation['page x of y']); ?>
					</div>
					<div class="col-xs-4 text-right flip">
						<button type="button" class="btn btn-default btn-next"><?php echo $Translation['next']; ?> <i class="glyphicon glyphicon-chevron-right rtl-mirror"></i></button>
					</div>
				</div>
			</th></tr>
		</tfoot>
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
		const type = <?php echo json_encode($type, JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?>,
			page = <?php echo intval($page); ?>,
			lastPage = <?php echo intval($lastPage); ?>,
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
			if(!confirm(<?php echo json_encode($Translation['confirm clear logs'], JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?>)) return;

			const form = $j('#clear-logs-form'), clear = $j(this).data('clear');
			form.find('[name="clear"]').val(clear);
			form.find('[name="type"]').val(clear);
			form.submit();
		});

		const prevPage = (page > 1 ? page - 1 : 1),
			nextPage = (page < lastPage ? page + 1 : lastPage);
		if(page == 1) $j('.btn-previous').addClass('hidden');
		if(page == lastPage) $j('.btn-next').addClass('hidden');

		$j('tr.records-pagination').clone().prependTo('#queryLogs thead');

		$j('.btn-previous').on('click', function() {
			location.href = 'pageQueryLogs.php?type=' + type + '&page=' + prevPage;
		});
		$j('.btn-next').on('click', function() {
			location.href = 'pageQueryLogs.php?type=' + type + '&page=' + nextPage;
		});
	});
</script>

<?php
