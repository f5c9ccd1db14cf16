<?php
	require(__DIR__ . '/incCommon.php');

	$GLOBALS['page_title'] = $Translation['groups'];
	include(__DIR__ . '/incHeader.php');

	// search in names and descriptions
	$searchGroups = Request::text('searchGroups');
	$searchSQL = $searchURL = $where = '';
	if($searchGroups) {
		$searchSQL = makeSafeLike($searchGroups, true);
		$searchURL = urlencode($searchGroups);
		$where = "where name like '%{$searchSQL}%' ESCAPE '!' or description like '%{$searchSQL}%' ESCAPE '!'";
	}

	$numGroups = intval(sqlValue("select count(1) from membership_groups {$where}"));
	$groupsPerPage = max(1, intval($adminConfig['groupsPerPage']));

	if($searchGroups && !$numGroups) {
		echo HtmlTemplate::page('<div class="alert alert-danger"><%%TRANSLATION(no matching results found)%%></div>');
		$page = $lastPage = 1;
	} else {
		$page = intval(Request::val('page'));
		if($page < 1) $page = 1;

		// an empty list still has a first page
		$lastPage = max(1, ceil($numGroups / $groupsPerPage));
		if($page > $lastPage) redirect("admin/pageViewGroups.php?page={$lastPage}");
	}

	$start = ($page - 1) * $groupsPerPage;
	$csrf_token = csrf_token(false, true);

	// member counts of every group in one query
	$memberCounts = [];
	$res = sql("SELECT groupID, count(1) FROM membership_users GROUP BY groupID", $eo);
	while($row = db_fetch_row($res)) $memberCounts[$row[0]] = intval($row[1]);

	// the small forms of the rows' actions, printed after the table
	$rowActionForms = [];

	// an action of a row: its link, or its icon greyed where it does not apply
	$action = function($applies, $href, $title, $icon, $linkIcon) {
		if(!$applies) return SafeHtml::from("<i class=\"glyphicon {$icon} text-muted\"></i>");
		return SafeHtml::from(HtmlTemplate::page(
			"<a href=\"<%%HREF%%>\" title=\"<%%TRANSLATION({$title})%%>\"><i class=\"glyphicon {$linkIcon}\"></i></a>",
			['HREF' => $href]
		));
	};

	$rows = '';
	$numRows = 0;
	$res = sql("SELECT groupID, name, description FROM membership_groups {$where} ORDER BY groupID LIMIT {$start}, {$groupsPerPage}", $eo);
	while($row = db_fetch_row($res)) {
		$numRows++;
		$groupID = intval($row[0]);
		$members = (isset($memberCounts[$row[0]]) ? $memberCounts[$row[0]] : 0);
		$isAnonGroup = ($row[1] === $adminConfig['anonymousGroup']);

		$delete = SafeHtml::from('<i class="glyphicon glyphicon-trash text-muted"></i>');
		if(!$members)
			$delete = SafeHtml::from(HtmlTemplate::page('<span title="<%%TRANSLATION(delete group)%%>"><%%BUTTON%%></span>', [
				'BUTTON' => SafeHtml::from(admin_row_action($rowActionForms, 'pageDeleteGroup.php', ['groupID' => $groupID], '<i class="glyphicon glyphicon-trash text-danger"></i>', $Translation['confirm delete group'], 'delete-group')),
			]));

		$rows .= HtmlTemplate::page(<<<'HTML'
				<tr>
					<td><a href="pageEditGroup.php?groupID=<%%GROUPID%%>"><%%NAME%%></a></td>
					<td><%%DESCRIPTION%%></td>
					<td class="text-right"><%%MEMBERS%%></td>
					<td class="text-center h4">
						<a href="pageEditGroup.php?groupID=<%%GROUPID%%>" title="<%%TRANSLATION(Edit group)%%>"><i class="glyphicon glyphicon-pencil"></i></a>
						<span class="hspacer-sm"></span>
						<%%DELETE%%>
						<span class="hspacer-sm"></span>
						<%%ADD_MEMBER%%>
						<span class="hspacer-sm"></span>
						<a href="pageViewRecords.php?groupID=<%%GROUPID%%>" title="<%%TRANSLATION(view group records)%%>"><i class="glyphicon glyphicon-th"></i></a>
						<span class="hspacer-sm"></span>
						<%%VIEW_MEMBERS%%>
						<span class="hspacer-sm"></span>
						<%%MAIL%%>
					</td>
				</tr>

HTML
		, [
			'GROUPID' => $groupID,
			'NAME' => (string) $row[1],
			'DESCRIPTION' => trim((string) $row[2]),
			'MEMBERS' => $members,
			'DELETE' => $delete,
			'ADD_MEMBER' => $action(!$isAnonGroup, "pageEditMember.php?groupID={$groupID}", 'add new member', 'glyphicon-plus', 'glyphicon-plus text-success'),
			'VIEW_MEMBERS' => $action($members, "pageViewMembers.php?groupID={$groupID}", 'view group members', 'glyphicon-user', 'glyphicon-user'),
			'MAIL' => $action($members && !$isAnonGroup, "pageMail.php?groupID={$groupID}", 'send message to group', 'glyphicon-envelope', 'glyphicon-envelope'),
		]);
	}

	echo HtmlTemplate::page(<<<'HTML'

<div class="page-header">
	<h1>
		<%%TRANSLATION(groups)%%>
		<a href="pageEditGroup.php" class="btn btn-success btn-lg pull-right flip">
			<i class="glyphicon glyphicon-plus"></i>
			<%%TRANSLATION(add group)%%>
		</a>
		<div class="clearfix"></div>
	</h1>
</div>

<div class="form-group">
	<div class="checkbox">
		<label class="text-bold">
			<input type="checkbox" id="toggle-2fa-all">
			<%%TRANSLATION(Require 2FA for all groups)%%>
			<i class="glyphicon glyphicon-lock text-warning"></i>
		</label>
	</div>
</div>

<script>
	$j(function() {
		var box = $j('#toggle-2fa-all');
		if(<%%TFA_ALL%%>) box.prop('checked', true);

		box.on('change', function() {
			var enable = box.prop('checked');
			var formGroup = box.closest('.form-group');
			formGroup.removeClass('has-success has-error');
			box.prop('disabled', true);

			$j.ajax({
				url: 'ajax-toggle-2fa.php',
				type: 'POST',
				data: {
					enable: enable ? 1 : 0,
					csrf_token: <%%CSRF_TOKEN%%>
				},
				success: function() {
					formGroup.removeClass('has-error').addClass('has-success');
					box.prop('disabled', false);
					setTimeout(function() { formGroup.removeClass('has-success'); }, 2000);
				},
				error: function(xhr) {
					if(xhr.status == 409 && xhr.responseText) {
						formGroup.find('.help-block').remove();
						formGroup.append($j('<span class="help-block" id="toggle-2fa-error"></span>').text(xhr.responseText));
					}
					formGroup.removeClass('has-success').addClass('has-error');
					box.prop('checked', !enable).prop('disabled', false);
					setTimeout(function() { formGroup.removeClass('has-error'); }, 4000);
				}
			});
		});
	});
</script>

<table class="table table-striped table-bordered table-hover">
	<thead>
		<tr>
			<th colspan="4" class="text-center">
				<form class="form-inline" method="get" action="pageViewGroups.php">
					<input type="hidden" name="page" value="1">
					<div class="form-group">
						<label for="searchGroups"><%%TRANSLATION(search groups)%%></label>
						<input class="form-control" type="text" id="searchGroups" name="searchGroups" size="20" value="<%%SEARCH%%>">
					</div>
					<div class="form-group">
						<button type="submit" class="btn btn-primary"><i class="glyphicon glyphicon-search"></i> <%%TRANSLATION(find)%%></button>
						<button type="button" class="btn btn-warning" onclick="window.location = 'pageViewGroups.php';"><i class="glyphicon glyphicon-remove"></i> <%%TRANSLATION(reset)%%></button>
					</div>
				</form>
			</th>
		</tr>
		<tr>
			<th><%%TRANSLATION(group)%%></th>
			<th><%%TRANSLATION(description)%%></th>
			<th><%%TRANSLATION(members count)%%></th>
			<th></th>
		</tr>
	</thead>

<%%BODY%%>
</table>
<%%ROW_ACTION_FORMS%%>

<style>
	.form-inline .form-group { margin: .5em 1em !important; }
	td, th { vertical-align: middle !important; }
</style>

HTML
	, [
		'TFA_ALL' => SafeHtml::json(TFA::enabledForAllGroups()),
		'CSRF_TOKEN' => SafeHtml::json($csrf_token),
		'SEARCH' => $searchGroups,
		// the pages before and after this one keep this search; the key says what the icons do
		'BODY' => SafeHtml::from(admin_list_body($rows, admin_pager(4, $page, $lastPage, function($toPage) use ($searchURL) {
			return "pageViewGroups.php?searchGroups={$searchURL}&page={$toPage}";
		}, str_replace(
			['<GROUPNUM1>', '<GROUPNUM2>', '<GROUPS>'],
			[$start + 1, $start + $numRows, $numGroups],
			$Translation['displaying groups']
		)), admin_list_key(4, 'col-xs-6 col-sm-4 col-md-3', [
			'glyphicon-pencil text-info' => 'edit group details',
			'glyphicon-trash text-danger' => 'delete group',
			'glyphicon-plus text-success' => 'add member to group',
			'glyphicon-th text-info' => 'view data records',
			'glyphicon-user text-info' => 'list group members',
			'glyphicon-envelope text-info' => 'send email to all members',
		]))),
		'ROW_ACTION_FORMS' => SafeHtml::from(implode("\n", $rowActionForms)),
	]);

	include(__DIR__ . '/incFooter.php');
