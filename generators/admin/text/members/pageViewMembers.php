<?php
	require(__DIR__ . '/incCommon.php');

	$GLOBALS['page_title'] = $Translation['members'];
	include(__DIR__ . '/incHeader.php');

	$membersPerPage = max(1, intval($adminConfig['membersPerPage']));
	$adminUsername = strtolower((string) $adminConfig['adminUsername']);
	$viewerIsSuperAdmin = (Authentication::getSuperAdmin() !== false);
	$anonymousMember = strtolower((string) $adminConfig['anonymousMember']);

	// the listed columns; an index is at once the sort code and the position in a fetched row
	$columns = [
		0 => 'LCASE(m.memberID)',
		1 => 'g.name',
		2 => "DATE_FORMAT(m.signupDate, '" . makeSafe($adminConfig['MySQLDateFormat']) . "')",
		3 => 'm.email',
		4 => 'm.custom1',
		5 => 'm.custom2',
		6 => 'm.custom3',
		7 => 'm.custom4',
		8 => 'm.isBanned',
		9 => 'm.isApproved',
	];
	$titles = [
		$Translation['username'], $Translation['group'], $Translation['sign up date'], $Translation['email'],
		$adminConfig['custom1'], $adminConfig['custom2'], $adminConfig['custom3'], $adminConfig['custom4'],
		$Translation['Status'],
	];

	// sorting: by sign-up date, most recent first, unless the request asks otherwise
	$sort = 2;
	$sortDir = 'DESC';
	if(Request::has('sort')) {
		$sort = intval(Request::val('sort'));
		if(!isset($columns[$sort])) $sort = 2;
		$sortDir = strtoupper((new Request('sortDir'))->raw);
		if($sortDir != 'ASC' && $sortDir != 'DESC') $sortDir = 'DESC';
	}

	// searching: one column, or all of them
	$searchFields = [
		1 => 'm.memberID', 2 => 'g.name', 3 => 'm.email', 4 => 'm.custom1',
		5 => 'm.custom2', 6 => 'm.custom3', 7 => 'm.custom4', 8 => 'm.comments',
	];
	$where = '';
	$searchField = 0;
	$search = new Request('searchMembers');
	if($search->raw) {
		$searchSQL = makeSafeLike($search->raw, true);
		$searchField = intval(Request::val('searchField'));

		if(isset($searchFields[$searchField])) {
			$where = "where ({$searchFields[$searchField]} like '%{$searchSQL}%' ESCAPE '!')";
		} else {
			$tests = [];
			foreach($searchFields as $field) $tests[] = "{$field} like '%{$searchSQL}%' ESCAPE '!'";
			$where = 'where (' . implode(' or ', $tests) . ')';
		}
	}

	// the group filter
	$groupID = intval(Request::val('groupID'));
	if($groupID) $where .= ($where ? ' and ' : 'where ') . "(g.groupID='{$groupID}')";

	// the status filter
	$statusConditions = [
		1 => '(m.isApproved=0)',
		2 => '(m.isApproved=1 and m.isBanned=0)',
		3 => '(m.isApproved=1 and m.isBanned=1)',
	];
	$status = intval(Request::val('status'));
	if(isset($statusConditions[$status])) $where .= ($where ? ' and ' : 'where ') . $statusConditions[$status];

	// paging
	$numMembers = intval(sqlValue("select count(1) from membership_users m left join membership_groups g on m.groupID=g.groupID {$where}"));
	$numPages = max(1, ceil($numMembers / $membersPerPage));
	$page = 1;
	if(!$numMembers) {
		echo '<div class="alert alert-warning">' . $Translation['no matching results found'] . '</div>';
	} else {
		// a page past the end (members deleted meanwhile, a narrower search) shows the last one,
		// with the search, filters and sort that were asked for
		$page = min($numPages, max(1, intval(Request::val('page'))));
	}
	$offset = ($page - 1) * $membersPerPage;

	// the small forms of the rows' actions, printed after the search form
	$rowActionForms = [];

	$statusCaptions = [$Translation['any'], $Translation['waiting approval'], $Translation['active'], $Translation['Banned']];
	$searchCaptions = [
		$Translation['all fields'], $Translation['username'], $Translation['group'], $Translation['email'],
		$adminConfig['custom1'], $adminConfig['custom2'], $adminConfig['custom3'], $adminConfig['custom4'],
		$Translation['comments'],
	];
	$searchBox = HtmlTemplate::render('<input class="form-control" type="text" name="searchMembers" value="<%%SEARCH%%>">', ['SEARCH' => $search->raw]);
	$searchSelect = htmlSelect('searchField', [0, 1, 2, 3, 4, 5, 6, 7, 8], $searchCaptions, $searchField);

	// the column titles, each a link that sorts by it
	$titleTemplate = <<<'HTML'
<th><span class="sort-link" data-sort="<%%SORT%%>" data-sortdir="<%%SORT_DIR%%>"><%%TITLE%%></span><%%ICON%%></th>
HTML;
	$titleCells = '';
	foreach($titles as $i => $title) {
		$icon = SafeHtml::none();
		$askDir = 'asc';
		if($i == $sort) {
			$icon = SafeHtml::from(' <i class="glyphicon hspacer-sm glyphicon-sort-by-attributes' . ($sortDir == 'ASC' ? '' : '-alt') . '"></i>');
			$askDir = ($sortDir == 'ASC' ? 'desc' : 'asc');
		}
		$titleCells .= HtmlTemplate::render($titleTemplate, ['SORT' => $i, 'SORT_DIR' => $askDir, 'TITLE' => $title, 'ICON' => $icon]) . "\n";
	}

	// one row per member; its name and e-mail link where the viewer may act on him
	$rowTemplate = <<<'HTML'
<tr class="<%%ROW_CLASS%%>">
	<td><%%USERNAME%%></td>
	<td><%%GROUP%%></td>
	<td><%%SIGNUP_DATE%%></td>
	<td><%%EMAIL%%></td>
	<td><%%CUSTOM1%%></td>
	<td><%%CUSTOM2%%></td>
	<td><%%CUSTOM3%%></td>
	<td><%%CUSTOM4%%></td>
	<td><%%STATUS%%></td>
	<td class="text-center h4">
		<%%EDIT%%>
		<span class="hspacer-sm"></span>
		<%%ACTIONS%%>
		<span class="hspacer-sm"></span>
		<a href="pageViewRecords.php?memberID=<%%MEMBER_URL%%>"><i class="glyphicon glyphicon-th" title="<%%TRANSLATION(View member records)%%>"></i></a>
	</td>
</tr>
HTML;
	$memberLinkTemplate = '<a href="pageEditMember.php?memberID=<%%MEMBER_URL%%>"><%%USERNAME%%></a>';
	$mailLinkTemplate = '<a href="pageMail.php?memberID=<%%MEMBER_URL%%>" title="<%%TRANSLATION(send message to member)%%>"><%%EMAIL%%></a>';
	$editLinkTemplate = '<a href="pageEditMember.php?memberID=<%%MEMBER_URL%%>"><i class="glyphicon glyphicon-pencil" title="<%%TRANSLATION(Edit member)%%>"></i></a>';
	$actionIconTemplate = '<i class="glyphicon <%%ICON%%>" title="<%%TITLE%%>"></i>';
	$lockedActions = SafeHtml::from('<i class="glyphicon glyphicon-trash text-muted"></i>' . "\n\t\t" . '<span class="hspacer-sm"></span>' . "\n\t\t" . '<i class="glyphicon glyphicon-ban-circle text-muted"></i>');

	$rows = '';
	$eo = [];
	$orderBy = ($sort == 2 ? 'm.signupDate' : ($sort + 1));
	$res = sql(
		"SELECT " . implode(', ', $columns) . "\n" .
		"FROM\n" .
		"membership_users m LEFT JOIN\n" .
		"membership_groups g ON m.groupID=g.groupID\n" .
		"{$where}\n" .
		"ORDER BY {$orderBy} {$sortDir}\n" .
		"LIMIT {$offset}, {$membersPerPage}",
		$eo
	);

	$rowsShown = 0;
	while($row = db_fetch_row($res)) {
		$rowsShown++;
		$username = (string) $row[0];
		$isGuest = ($username === $anonymousMember);
		$isSuperAdmin = ($username === $adminUsername);
		$editable = !($isGuest || ($isSuperAdmin && !$viewerIsSuperAdmin));
		$memberUrl = urlencode($username);

		$rowClass = '';
		if($isSuperAdmin) $rowClass = 'warning text-bold';
		if($isGuest) $rowClass = 'text-muted';

		if($row[8] && $row[9]) $statusText = $Translation['Banned'];
		elseif($row[9]) $statusText = $Translation['active'];
		else $statusText = $Translation['waiting approval'];

		if($isGuest || $isSuperAdmin) {
			$actions = $lockedActions;
		} else {
			$icon = function($icon, $title) use ($actionIconTemplate, $Translation) {
				return HtmlTemplate::render($actionIconTemplate, ['ICON' => $icon, 'TITLE' => $Translation[$title]]);
			};
			$actions = admin_row_action($rowActionForms, 'pageDeleteMember.php', ['memberID' => $username], $icon('glyphicon-trash text-danger', 'delete member'), str_replace('<USERNAME>', $username, $Translation['sure delete user']) . ' ' . $Translation['member records stay without owner'], 'delete-member') . "\n\t\t<span class=\"hspacer-sm\"></span>\n\t\t";
			if(!$row[9])
				$actions .= admin_row_action($rowActionForms, 'pageChangeMemberStatus.php', ['memberID' => $username, 'approve' => 1], $icon('glyphicon-ok text-success', 'approve this member'), '', 'approve-member');
			elseif($row[8])
				$actions .= admin_row_action($rowActionForms, 'pageChangeMemberStatus.php', ['memberID' => $username, 'unban' => 1], $icon('glyphicon-ok text-success', 'unban this member'), '', 'unban-member');
			else
				$actions .= admin_row_action($rowActionForms, 'pageChangeMemberStatus.php', ['memberID' => $username, 'ban' => 1], $icon('glyphicon-ban-circle text-danger', 'ban this member'), '', 'ban-member');
			$actions = SafeHtml::from($actions);
		}

		$rows .= HtmlTemplate::page($rowTemplate, [
			'ROW_CLASS' => $rowClass,
			'USERNAME' => $editable ? SafeHtml::from(HtmlTemplate::render($memberLinkTemplate, ['MEMBER_URL' => $memberUrl, 'USERNAME' => $username])) : $username,
			'GROUP' => $row[1],
			'SIGNUP_DATE' => $row[2],
			'EMAIL' => $isGuest ? SafeHtml::none() : SafeHtml::from(HtmlTemplate::page($mailLinkTemplate, ['MEMBER_URL' => $memberUrl, 'EMAIL' => $row[3]])),
			'CUSTOM1' => $row[4],
			'CUSTOM2' => $row[5],
			'CUSTOM3' => $row[6],
			'CUSTOM4' => $row[7],
			'STATUS' => SafeHtml::from($statusText),
			'EDIT' => $editable ? SafeHtml::from(HtmlTemplate::page($editLinkTemplate, ['MEMBER_URL' => $memberUrl])) : SafeHtml::from('<i class="glyphicon glyphicon-pencil text-muted"></i>'),
			'ACTIONS' => $actions,
			'MEMBER_URL' => $memberUrl,
		]) . "\n";
	}

	echo HtmlTemplate::page(<<<'HTML'

<div class="page-header">
	<h1>
		<%%TRANSLATION(members)%%>
		<span class="pull-right">
			<a href="pageEditMember.php" class="btn btn-success btn-lg"><i class="glyphicon glyphicon-plus"></i> <%%TRANSLATION(add new member)%%></a>
		</span>
		<div class="clearfix"></div>
	</h1>
</div>

<form method="get" action="pageViewMembers.php" class="form-inline" id="search-form">
	<input type="hidden" name="sort" value="<%%SORT%%>">
	<input type="hidden" name="sortDir" value="<%%SORT_DIR%%>">

	<div class="table-responsive members-table">
	<table class="table table-striped table-bordered table-hover">
		<thead>
			<tr>
				<th colspan="10" class="text-center">
					<input type="hidden" name="page" value="1">
					<div class="form-group">
						<%%SEARCH%%>
					</div>
					<div class="form-group">
						<label for="groupID"><%%TRANSLATION(group)%%></label>
						<%%GROUP_SELECT%%>
					</div>
					<div class="form-group">
						<label for="status"><%%TRANSLATION(Status)%%></label>
						<%%STATUS_SELECT%%>
					</div>
					<div class="form-group">
						<button type="submit" class="btn btn-primary"><i class="glyphicon glyphicon-search"></i> <%%TRANSLATION(find)%%></button>
						<a href="pageViewMembers.php" class="btn btn-default"><i class="glyphicon glyphicon-remove"></i> <%%TRANSLATION(reset)%%></a>
					</div>
				</th>
			</tr>
			<tr>
				<%%TITLES%%>
				<th>&nbsp;</th>
			</tr>
		</thead>

<%%BODY%%>
	</table>
	</div>
</form>
<%%ROW_ACTION_FORMS%%>

<style>
	#search-form thead th .form-group { margin: .5em 1em; }
	#search-form td, #search-form th { vertical-align: middle !important; }
	.sort-link { cursor: pointer; }
	/* a phone: the page keeps the screen's width; the table scrolls sideways on its own, its search
	   fields staying in view at its left edge */
	@media (max-width: 767px) {
		#search-form thead th[colspan] { text-align: left; }
		#search-form thead th[colspan] .form-group { position: sticky; left: 0; max-width: calc(100vw - 60px); }
	}
</style>

<script>
	$j(function() {
		$j('.form-inline select').addClass('form-control');

		$j('.sort-link').click(function() {
			var link = $j(this);
			$j('#search-form input[name=sort]').val(link.data('sort'));
			$j('#search-form input[name=sortDir]').val(link.data('sortdir'));
			$j('#search-form').submit();
		});
	});
</script>

HTML
	, [
		'SORT' => $sort,
		'SORT_DIR' => $sortDir,
		// the application's sentence with its search box and field list in it
		'SEARCH' => SafeHtml::from(str_replace(['<SEARCH>', '<HTMLSELECT>'], [$searchBox, $searchSelect], $Translation['search members'])),
		'GROUP_SELECT' => SafeHtml::from(htmlSQLSelect('groupID', 'select groupID, name from membership_groups order by name', $groupID)),
		'STATUS_SELECT' => SafeHtml::from(htmlSelect('status', [0, 1, 2, 3], $statusCaptions, $status)),
		'TITLES' => SafeHtml::from($titleCells),
		// the list stands in its search form: the pages before and after this one are the form's
		// buttons, with its search, filters and order; the key says what the icons do
		'BODY' => SafeHtml::from(admin_list_body($rows, admin_pager(10, $page, $numPages, null, str_replace(
			['<MEMBERNUM1>', '<MEMBERNUM2>', '<MEMBERS>'],
			[$offset + 1, $offset + $rowsShown, $numMembers],
			$Translation['displaying members']
		)), admin_list_key(10, 'col-sm-4', [
			'glyphicon-pencil text-info' => 'edit member details',
			'glyphicon-trash text-danger' => 'delete member',
			'glyphicon-ok text-success' => 'activate member',
			'glyphicon-ban-circle text-danger' => 'ban member',
			'glyphicon-th text-info' => 'view entered member records',
			'glyphicon-envelope text-info' => 'send email to member',
		]))),
		'ROW_ACTION_FORMS' => SafeHtml::from(implode("\n", $rowActionForms)),
	]);

	include(__DIR__ . '/incFooter.php');
