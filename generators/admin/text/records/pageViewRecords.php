<?php
	require(__DIR__ . '/incCommon.php');

	$GLOBALS['page_title'] = $Translation['data records'];
	include(__DIR__ . '/incHeader.php');

	// filters: owner member ("{none}" for rows without one), owner group, table
	$memberID = new Request('memberID', 'strtolower');
	$groupID = max(0, intval(Request::val('groupID')));
	$tableName = new Request('tableName');
	$page = max(1, intval(Request::val('page')));

	// sorting: by creation (the default, newest first) or by last change
	$sortDir = (Request::val('sortDir') === 'DESC' ? 'DESC' : '');
	$sort = makeSafe(Request::val('sort'));
	if($sort != 'dateAdded' && $sort != 'dateUpdated') {
		$sort = 'dateAdded';
		$sortDir = 'DESC';
	}
	$sortClause = "ORDER BY {$sort} {$sortDir}";

	$where = [];
	if($memberID->raw === '{none}')
		$where[] = 'NOT LENGTH(r.memberID)';
	elseif($memberID->raw !== '')
		$where[] = "r.memberID LIKE '" . makeSafeLike($memberID->raw, true) . "%' ESCAPE '!'";
	if($groupID)
		$where[] = "g.groupID='{$groupID}'";
	if($tableName->raw !== '')
		$where[] = "r.tableName='{$tableName->sql}'";
	$whereStr = count($where) ? 'WHERE ' . implode(' AND ', $where) : '';

	$perPage = max(1, intval($adminConfig['recordsPerPage']));
	$numRecords = intval(sqlValue("SELECT COUNT(1) FROM membership_userrecords r LEFT JOIN membership_groups g ON r.groupID=g.groupID {$whereStr}"));

	// the filter and order of this request, for the links that page through it
	$filterQuery = function($toPage) use ($groupID, $memberID, $tableName, $sort, $sortDir) {
		return "groupID={$groupID}&memberID={$memberID->url}&tableName={$tableName->url}&page={$toPage}&sort={$sort}&sortDir={$sortDir}";
	};

	if(!$numRecords) {
		echo '<div class="alert alert-warning">' . $Translation['no matching results found'] . '</div>';
		$page = 1;
	} else {
		$numPages = ceil($numRecords / $perPage);
		// a page past the end: the last page number, with no filter and the default order
		if($page > $numPages) redirect("admin/pageViewRecords.php?page={$numPages}");
	}

	$start = ($page - 1) * $perPage;
	$dateFormat = $adminConfig['PHPDateTimeFormat'];

	$tables = ['' => $Translation['all tables']];
	foreach(getTableList(true) as $tn => $tc) $tables[$tn] = $tc[0];
?>

<div class="page-header"><h1><?php echo $Translation['data records']; ?></h1></div>

<table class="table table-striped table-bordered table-hover">
	<thead>
		<tr>
			<th colspan="7">
				<form method="get" action="pageViewRecords.php" class="form-inline">
					<input type="hidden" name="page" value="1">

					<div class="form-group">
						<label for="groupID" class="control-label"><?php echo $Translation['group']; ?></label>
						<?php echo htmlSQLSelect('groupID', 'select groupID, name from membership_groups order by name', $groupID); ?>
					</div>

					<div class="form-group">
						<label for="memberID" class="control-label"><?php echo $Translation['member username']; ?></label>
						<input type="text" class="form-control" id="memberID" name="memberID" value="<?php echo $memberID->attr; ?>">
					</div>

					<div class="form-group">
						<label for="tableName" class="control-label"><?php echo $Translation['show records']; ?></label>
						<?php echo htmlSelect('tableName', array_keys($tables), array_values($tables), $tableName->raw); ?>
					</div>

					<div class="form-group">
						<label for="sort" class="control-label"><?php echo $Translation['sort records']; ?></label>
						<?php echo htmlSelect('sort', ['dateAdded', 'dateUpdated'], [$Translation['date created'], $Translation['date modified']], $sort); ?>
						<span class="hspacer-md"></span>
						<?php echo htmlSelect('sortDir', ['DESC', ''], [$Translation['newer first'], $Translation['older first']], $sortDir); ?>
					</div>

					<div class="form-group">
						<button type="submit" class="btn btn-primary"><i class="glyphicon glyphicon-search"></i> <?php echo $Translation['find']; ?></button>
						<button type="button" class="btn btn-default" id="reset-search"><i class="glyphicon glyphicon-remove"></i> <?php echo $Translation['reset']; ?></button>
					</div>
				</form>
			</th>
		</tr>
		<tr>
			<th>&nbsp;</th>
			<th><?php echo $Translation['username']; ?></th>
			<th><?php echo $Translation['group']; ?></th>
			<th><?php echo $Translation['table']; ?></th>
			<th><?php echo $Translation['created']; ?></th>
			<th><?php echo $Translation['modified']; ?></th>
			<th><?php echo $Translation['data']; ?></th>
		</tr>
	</thead>

	<tbody>
<?php
	$eo = [];
	$res = sql(
		"SELECT r.recID, r.memberID, g.name, r.tableName, r.dateAdded, r.dateUpdated, r.pkValue " .
		"FROM membership_userrecords r LEFT JOIN membership_groups g ON r.groupID=g.groupID " .
		"{$whereStr} {$sortClause} LIMIT {$start}, {$perPage}",
		$eo
	);

	// the small forms of the rows' actions, printed after the table
	$rowActionForms = [];
	$rowsShown = 0;
	while($row = db_fetch_row($res)) {
		$rowsShown++;
		$recID = intval($row[0]);
		$summary = mb_strcut(getCSVData($row[3], $row[6], false), 0, 80, datalist_db_encoding);
		?>
		<tr>
			<td class="text-center">
				<a href="pageEditOwnership.php?recID=<?php echo $recID; ?>" title="<?php echo html_attr($Translation['change record ownership']); ?>"><i class="glyphicon glyphicon-user"></i></a>
				<span title="<?php echo html_attr($Translation['delete record']); ?>"><?php echo admin_row_action($rowActionForms, 'pageDeleteRecord.php', ['recID' => $recID], '<i class="glyphicon glyphicon-trash text-danger"></i>', $Translation['sure delete record'], 'delete-record'); ?></span>
			</td>
			<td><?php echo html_attr($row[1]); ?></td>
			<td><?php echo html_attr($row[2]); ?></td>
			<td><?php echo html_attr($row[3]); ?></td>
			<td<?php echo ($sort == 'dateAdded' ? ' class="warning"' : ''); ?>><?php echo html_attr(@date($dateFormat, $row[4])); ?></td>
			<td<?php echo ($sort == 'dateUpdated' ? ' class="warning"' : ''); ?>><?php echo html_attr(@date($dateFormat, $row[5])); ?></td>
			<td><a href="#" class="view-record" data-record_id="<?php echo $recID; ?>"><i class="glyphicon glyphicon-search"></i></a> <?php echo html_value($summary); ?> ... </td>
		</tr>
		<?php
	}
?>
	</tbody>

	<tfoot>
		<tr>
			<td colspan="7">
				<div class="row">
					<div class="col-xs-3 text-left">
						<?php if($start > 0) { ?>
							<a class="btn btn-default" id="previous-page" href="pageViewRecords.php?<?php echo html_attr($filterQuery($page - 1)); ?>"><?php echo $Translation['previous']; ?></a>
						<?php } ?>
					</div>
					<div class="col-xs-6 text-center">
						<?php
							echo str_replace(
								['<RECORDNUM1>', '<RECORDNUM2>', '<RECORDS>'],
								[$start + 1, $start + $rowsShown, $numRecords],
								$Translation['displaying records']
							);
						?>
					</div>
					<div class="col-xs-3 text-right">
						<?php if($start + $rowsShown < $numRecords) { ?>
							<a class="btn btn-default" id="next-page" href="pageViewRecords.php?<?php echo html_attr($filterQuery($page + 1)); ?>"><?php echo $Translation['next']; ?></a>
						<?php } ?>
					</div>
				</div>
			</td>
		</tr>
	</tfoot>
</table>
<?php echo implode("\n", $rowActionForms); ?>

<div class="modal fade" id="view-record-modal" tabindex="-1" role="dialog">
	<div class="modal-dialog modal-lg" role="document">
		<div class="modal-content">
			<div class="modal-header">
				<button type="button" class="close" data-dismiss="modal" aria-label="Close"><span aria-hidden="true">&times;</span></button>
			</div>
			<div class="modal-body" style="overflow-y: auto; -webkit-overflow-scrolling: touch;">
				<iframe id="view-record-iframe" width="100%" height="100%" style="border: none;" sandbox="allow-modals allow-forms allow-scripts allow-same-origin allow-popups allow-popups-to-escape-sandbox allow-downloads allow-top-navigation-by-user-activation"></iframe>
			</div>
		</div>
	</div>
</div>

<style>
	.form-inline .form-group { margin: 0.5em 1em; }
	td, th { vertical-align: middle !important; }
</style>

<script>
	$j(function() {
		$j('.view-record').on('click', function() {
			$j('#view-record-iframe').attr('src', 'pagePrintRecord.php?recID=' + encodeURIComponent($j(this).data('record_id')));
			$j('#view-record-modal').modal('show');
			$j('#view-record-modal .modal-body').height($j(window).height() * 0.7);
			return false;
		});

		$j('#reset-search').on('click', function() {
			window.location = 'pageViewRecords.php';
		});

		$j('#tableName, #groupID, #sort, #sortDir').addClass('form-control');
	});
</script>

<?php
	include(__DIR__ . '/incFooter.php');
