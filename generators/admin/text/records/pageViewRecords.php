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
	// rows of the same time keep the order of their index: that of their record number
	$sortClause = "ORDER BY r.{$sort} {$sortDir}, r.recID {$sortDir}";

	// the records of the application's own tables: a table deleted from the application keeps its
	// rows in the database, but they are listed to nobody
	$applicationTables = application_tables_sql('r.tableName');
	$filters = [];
	if($memberID->raw === '{none}')
		$filters[] = "r.memberID='' AND NOT LENGTH(r.memberID)";
	elseif($memberID->raw !== '') {
		$memberLike = "r.memberID LIKE '" . makeSafeLike($memberID->raw, true) . "%' ESCAPE '!'";
		/*
		 A name typed is the start of a member's name, or a pattern; mostly it matches one member. Then
		 the rows are also asked by that name itself, which the indexes of member and time serve in the
		 list's order: a page reads its own rows, not all of that member's. The name as stored compares
		 equal to every name the pattern matches (one name in the collation), so the rows stay the same.
		*/
		$matched = [];
		$eo = [];
		$res = sql("SELECT DISTINCT r.memberID FROM membership_userrecords r WHERE {$memberLike} LIMIT 2", $eo);
		while($res && ($row = db_fetch_row($res))) $matched[] = $row[0];
		if(count($matched) == 1)
			$filters[] = "r.memberID='" . makeSafe($matched[0], false) . "'";
		$filters[] = $memberLike;
	}
	// a group's records: those of a group that is there
	if($groupID)
		$filters[] = "r.groupID='{$groupID}' AND EXISTS(SELECT 1 FROM membership_groups WHERE groupID='{$groupID}')";
	if($tableName->raw !== '')
		$filters[] = "r.tableName='{$tableName->sql}'";
	$whereStr = 'WHERE ' . implode(' AND ', array_merge([$applicationTables], $filters));

	/*
	 The count reads the ownership rows alone. Of every table's rows it counts those that the filters
	 keep, by the narrowest index that serves them, less those of tables that are not the
	 application's (rows without a table among them), which are few: the same number as the count of
	 the application's tables' rows, without reading each of them by its table's name.
	 Where no such rows are among them, a page of the list needs no test of its rows' tables either:
	 it reads its record numbers from an index of time alone (or of member, group and time) and
	 passes over the rows of the pages before it in that index.
	*/
	$perPage = max(1, intval($adminConfig['recordsPerPage']));
	$pageWhereStr = $whereStr;
	if($tableName->raw !== '' || $applicationTables === '0') {
		$numRecords = intval(sqlValue("SELECT COUNT(1) FROM membership_userrecords r {$whereStr}"));
	} else {
		$filtered = (count($filters) ? 'WHERE ' . implode(' AND ', $filters) : '');
		$others = 'WHERE ' . implode(' AND ', array_merge(["(NOT {$applicationTables} OR r.tableName IS NULL)"], $filters));
		// one statement: both counts read the same moment's rows
		$eo = [];
		$counts = db_fetch_row(sql("SELECT (SELECT COUNT(1) FROM membership_userrecords r {$filtered}), (SELECT COUNT(1) FROM membership_userrecords r {$others})", $eo));
		$numRecords = intval($counts[0]) - intval($counts[1]);
		if(!intval($counts[1])) $pageWhereStr = $filtered;
	}

	// the filter and order of this request, for the links that page through it
	$filterQuery = function($toPage) use ($groupID, $memberID, $tableName, $sort, $sortDir) {
		return "groupID={$groupID}&memberID={$memberID->url}&tableName={$tableName->url}&page={$toPage}&sort={$sort}&sortDir={$sortDir}";
	};

	$noResults = SafeHtml::none();
	if(!$numRecords) {
		$noResults = SafeHtml::from(HtmlTemplate::page('<div class="alert alert-warning"><%%TRANSLATION(no matching results found)%%></div>'));
		$page = $numPages = 1;
	} else {
		$numPages = ceil($numRecords / $perPage);
		// a page past the end: the last page number, with no filter and the default order
		if($page > $numPages) redirect("admin/pageViewRecords.php?page={$numPages}");
	}

	$start = ($page - 1) * $perPage;
	$dateFormat = $adminConfig['PHPDateTimeFormat'];

	$tables = ['' => $Translation['all tables']];
	foreach(getTableList(true) as $tn => $tc) $tables[$tn] = $tc[0];

	// one row per ownership row; the column the list is sorted by is marked
	$rowTemplate = <<<'HTML'
		<tr>
			<td class="text-center">
				<a href="pageEditOwnership.php?recID=<%%RECID%%>" title="<%%TRANSLATION(change record ownership)%%>"><i class="glyphicon glyphicon-user"></i></a>
				<span title="<%%TRANSLATION(delete record)%%>"><%%DELETE%%></span>
			</td>
			<td><%%MEMBER%%></td>
			<td><%%GROUP%%></td>
			<td><%%TABLE%%></td>
			<%%ADDED%%>
			<%%UPDATED%%>
			<td><a href="#" class="view-record" data-record_id="<%%RECID%%>"><i class="glyphicon glyphicon-search"></i></a> <%%SUMMARY%%> ... </td>
		</tr>

HTML;
	$dateCell = function($column, $time) use ($sort, $dateFormat) {
		return SafeHtml::from(HtmlTemplate::render(
			$sort == $column ? '<td class="warning"><%%DATE%%></td>' : '<td><%%DATE%%></td>',
			['DATE' => @date($dateFormat, $time)]
		));
	};

	/*
	 The page's record numbers first, from the index of the filter and the order alone (by table,
	 member or group and time), then the columns of those rows only.
	*/
	$eo = [];
	$res = sql(
		"SELECT r.recID, r.memberID, g.name, r.tableName, r.dateAdded, r.dateUpdated, r.pkValue " .
		"FROM (SELECT r.recID FROM membership_userrecords r {$pageWhereStr} {$sortClause} LIMIT {$start}, {$perPage}) p " .
		"JOIN membership_userrecords r ON r.recID=p.recID LEFT JOIN membership_groups g ON r.groupID=g.groupID " .
		$sortClause,
		$eo
	);

	// the small forms of the rows' actions, printed after the table
	$rowActionForms = [];
	$rowsShown = 0;
	$rows = '';
	while($row = db_fetch_row($res)) {
		$rowsShown++;
		$recID = intval($row[0]);
		$rows .= HtmlTemplate::page($rowTemplate, [
			'RECID' => $recID,
			'DELETE' => SafeHtml::from(admin_row_action($rowActionForms, 'pageDeleteRecord.php', ['recID' => $recID], '<i class="glyphicon glyphicon-trash text-danger"></i>', $Translation['sure delete record'], 'delete-record')),
			'MEMBER' => $row[1],
			'GROUP' => $row[2],
			'TABLE' => $row[3],
			'ADDED' => $dateCell('dateAdded', $row[4]),
			'UPDATED' => $dateCell('dateUpdated', $row[5]),
			// the first 80 bytes (characters, in a character set that the multibyte functions lack)
			'SUMMARY' => (Charset::isUtf8() ? mb_strcut(getCSVData($row[3], $row[6], false), 0, 80, 'UTF-8') : Charset::cut(getCSVData($row[3], $row[6], false), 80)),
		]);
	}

	echo HtmlTemplate::page(<<<'HTML'
<%%NO_RESULTS%%>

<div class="page-header"><h1><%%TRANSLATION(data records)%%></h1></div>

<!-- on a narrow screen the table scrolls in its own box, and the page keeps the screen's width -->
<div class="table-responsive records-table">
<table class="table table-striped table-bordered table-hover">
	<thead>
		<tr>
			<th colspan="7">
				<form method="get" action="pageViewRecords.php" class="form-inline">
					<input type="hidden" name="page" value="1">

					<div class="form-group">
						<label for="groupID" class="control-label"><%%TRANSLATION(group)%%></label>
						<%%GROUP_SELECT%%>
					</div>

					<div class="form-group">
						<label for="memberID" class="control-label"><%%TRANSLATION(member username)%%></label>
						<input type="text" class="form-control" id="memberID" name="memberID" value="<%%MEMBER%%>">
					</div>

					<div class="form-group">
						<label for="tableName" class="control-label"><%%TRANSLATION(show records)%%></label>
						<%%TABLE_SELECT%%>
					</div>

					<div class="form-group">
						<label for="sort" class="control-label"><%%TRANSLATION(sort records)%%></label>
						<%%SORT_SELECT%%>
						<span class="hspacer-md"></span>
						<%%SORT_DIR_SELECT%%>
					</div>

					<div class="form-group">
						<button type="submit" class="btn btn-primary"><i class="glyphicon glyphicon-search"></i> <%%TRANSLATION(find)%%></button>
						<button type="button" class="btn btn-default" id="reset-search"><i class="glyphicon glyphicon-remove"></i> <%%TRANSLATION(reset)%%></button>
					</div>
				</form>
			</th>
		</tr>
		<tr>
			<th>&nbsp;</th>
			<th><%%TRANSLATION(username)%%></th>
			<th><%%TRANSLATION(group)%%></th>
			<th><%%TRANSLATION(table)%%></th>
			<th><%%TRANSLATION(created)%%></th>
			<th><%%TRANSLATION(modified)%%></th>
			<th><%%TRANSLATION(data)%%></th>
		</tr>
	</thead>

<%%BODY%%>
</table>
</div>
<%%ROW_ACTION_FORMS%%>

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

HTML
	, [
		'NO_RESULTS' => $noResults,
		'GROUP_SELECT' => SafeHtml::from(htmlSQLSelect('groupID', 'select groupID, name from membership_groups order by name', $groupID)),
		'MEMBER' => $memberID->raw,
		'TABLE_SELECT' => SafeHtml::from(htmlSelect('tableName', array_keys($tables), array_values($tables), $tableName->raw)),
		'SORT_SELECT' => SafeHtml::from(htmlSelect('sort', ['dateAdded', 'dateUpdated'], [$Translation['date created'], $Translation['date modified']], $sort)),
		'SORT_DIR_SELECT' => SafeHtml::from(htmlSelect('sortDir', ['DESC', ''], [$Translation['newer first'], $Translation['older first']], $sortDir)),
		// the pages before and after this one keep this filter and order
		'BODY' => SafeHtml::from(admin_list_body($rows, admin_pager(7, $page, $numPages, function($toPage) use ($filterQuery) {
			return 'pageViewRecords.php?' . $filterQuery($toPage);
		}, str_replace(
			['<RECORDNUM1>', '<RECORDNUM2>', '<RECORDS>'],
			[$start + 1, $start + $rowsShown, $numRecords],
			$Translation['displaying records']
		)))),
		'ROW_ACTION_FORMS' => SafeHtml::from(implode("\n", $rowActionForms)),
	]);

	include(__DIR__ . '/incFooter.php');
