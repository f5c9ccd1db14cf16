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
	$searchHTML = '';
	$search = new Request('searchMembers');
	if($search->raw) {
		$searchSQL = makeSafeLike($search->raw, true);
		$searchHTML = html_attr($search->raw);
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
		$page = max(1, intval(Request::val('page')));
		if($page > $numPages) redirect("admin/pageViewMembers.php?page={$numPages}");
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
	$searchBox = '<input class="form-control" type="text" name="searchMembers" value="' . $searchHTML . '">';
	$searchSelect = htmlSelect('searchField', [0, 1, 2, 3, 4, 5, 6, 7, 8], $searchCaptions, $searchField);
?>

<div class="page-header">
	<h1>
		<?php echo $Translation['members']; ?>
		<span class="pull-right">
			<a href="pageEditMember.php" class="btn btn-success btn-lg"><i class="glyphicon glyphicon-plus"></i> <?php echo $Translation['add new member']; ?></a>
		</span>
		<div class="clearfix"></div>
	</h1>
</div>

<form method="get" action="pageViewMembers.php" class="form-inline" id="search-form">
	<input type="hidden" name="sort" value="<?php echo $sort; ?>">
	<input type="hidden" name="sortDir" value="<?php echo html_attr($sortDir); ?>">

	<div class="table-responsive members-table">
	<table class="table table-striped table-bordered table-hover">
		<thead>
			<tr>
				<th colspan="10" class="text-center">
					<input type="hidden" name="page" value="1">
					<div class="form-group">
						<?php echo str_replace(['<SEARCH>', '<HTMLSELECT>'], [$searchBox, $searchSelect], $Translation['search members']); ?>
					</div>
					<div class="form-group">
						<label for="groupID"><?php echo $Translation['group']; ?></label>
						<?php echo htmlSQLSelect('groupID', 'select groupID, name from membership_groups order by name', $groupID); ?>
					</div>
					<div class="form-group">
						<label for="status"><?php echo $Translation['Status']; ?></label>
						<?php echo htmlSelect('status', [0, 1, 2, 3], $statusCaptions, $status); ?>
					</div>
					<div class="form-group">
						<button type="submit" class="btn btn-primary"><i class="glyphicon glyphicon-search"></i> <?php echo $Translation['find']; ?></button>
						<a href="pageViewMembers.php" class="btn btn-default"><i class="glyphicon glyphicon-remove"></i> <?php echo $Translation['reset']; ?></a>
					</div>
				</th>
			</tr>
			<tr>
				<?php foreach($titles as $i => $title) { ?>
					<?php
						$icon = '';
						$askDir = 'asc';
						if($i == $sort) {
							$icon = ' <i class="glyphicon hspacer-sm glyphicon-sort-by-attributes' . ($sortDir == 'ASC' ? '' : '-alt') . '"></i>';
							$askDir = ($sortDir == 'ASC' ? 'desc' : 'asc');
						}
					?>
					<th><span class="sort-link" data-sort="<?php echo $i; ?>" data-sortdir="<?php echo $askDir; ?>"><?php echo htmlspecialchars((string) $title); ?></span><?php echo $icon; ?></th>
				<?php } ?>
				<th>&nbsp;</th>
			</tr>
		</thead>

		<tbody>
			<?php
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
					$memberUrl = urlencode($username);

					$rowClass = '';
					if($isSuperAdmin) $rowClass = 'warning text-bold';
					if($isGuest) $rowClass = 'text-muted';

					if($row[8] && $row[9]) $statusText = $Translation['Banned'];
					elseif($row[9]) $statusText = $Translation['active'];
					else $statusText = $Translation['waiting approval'];

					$confirmDelete = str_replace('<USERNAME>', $username, $Translation['sure delete user']);
					?>
					<tr class="<?php echo $rowClass; ?>">
						<td>
							<?php if($isGuest || ($isSuperAdmin && !$viewerIsSuperAdmin)) { ?>
								<?php echo htmlspecialchars($username); ?>
							<?php } else { ?>
								<a href="pageEditMember.php?memberID=<?php echo $memberUrl; ?>"><?php echo htmlspecialchars($username); ?></a>
							<?php } ?>
						</td>
						<td><?php echo htmlspecialchars((string) $row[1]); ?></td>
						<td><?php echo htmlspecialchars((string) $row[2]); ?></td>
						<td>
							<?php if(!$isGuest) { ?>
								<a href="pageMail.php?memberID=<?php echo $memberUrl; ?>" title="<?php echo html_attr($Translation['send message to member']); ?>"><?php echo htmlspecialchars((string) $row[3]); ?></a>
							<?php } ?>
						</td>
						<td><?php echo htmlspecialchars((string) $row[4]); ?></td>
						<td><?php echo htmlspecialchars((string) $row[5]); ?></td>
						<td><?php echo htmlspecialchars((string) $row[6]); ?></td>
						<td><?php echo htmlspecialchars((string) $row[7]); ?></td>
						<td><?php echo $statusText; ?></td>
						<td class="text-center h4">
							<?php if($isGuest || ($isSuperAdmin && !$viewerIsSuperAdmin)) { ?>
								<i class="glyphicon glyphicon-pencil text-muted"></i>
							<?php } else { ?>
								<a href="pageEditMember.php?memberID=<?php echo $memberUrl; ?>"><i class="glyphicon glyphicon-pencil" title="<?php echo html_attr($Translation['Edit member']); ?>"></i></a>
							<?php } ?>
							<span class="hspacer-sm"></span>
							<?php if($isGuest || $isSuperAdmin) { ?>
								<i class="glyphicon glyphicon-trash text-muted"></i>
								<span class="hspacer-sm"></span>
								<i class="glyphicon glyphicon-ban-circle text-muted"></i>
							<?php } else { ?>
								<?php echo admin_row_action($rowActionForms, 'pageDeleteMember.php', ['memberID' => $username], '<i class="glyphicon glyphicon-trash text-danger" title="' . html_attr($Translation['delete member']) . '"></i>', $confirmDelete, 'delete-member'); ?>
								<span class="hspacer-sm"></span>
								<?php if(!$row[9]) { ?>
									<?php echo admin_row_action($rowActionForms, 'pageChangeMemberStatus.php', ['memberID' => $username, 'approve' => 1], '<i class="glyphicon glyphicon-ok text-success" title="' . html_attr($Translation['approve this member']) . '"></i>', '', 'approve-member'); ?>
								<?php } elseif($row[8]) { ?>
									<?php echo admin_row_action($rowActionForms, 'pageChangeMemberStatus.php', ['memberID' => $username, 'unban' => 1], '<i class="glyphicon glyphicon-ok text-success" title="' . html_attr($Translation['unban this member']) . '"></i>', '', 'unban-member'); ?>
								<?php } else { ?>
									<?php echo admin_row_action($rowActionForms, 'pageChangeMemberStatus.php', ['memberID' => $username, 'ban' => 1], '<i class="glyphicon glyphicon-ban-circle text-danger" title="' . html_attr($Translation['ban this member']) . '"></i>', '', 'ban-member'); ?>
								<?php } ?>
							<?php } ?>
							<span class="hspacer-sm"></span>
							<a href="pageViewRecords.php?memberID=<?php echo $memberUrl; ?>"><i class="glyphicon glyphicon-th" title="<?php echo html_attr($Translation['View member records']); ?>"></i></a>
						</td>
					</tr>
					<?php
				}
			?>
		</tbody>

		<tfoot>
			<tr>
				<td colspan="10">
					<table width="100%" cellspacing="0">
						<tr>
							<td class="text-left" width="33%">
								<?php if($page > 1) { ?>
									<button type="submit" name="page" value="<?php echo ($page - 1); ?>" class="btn btn-default"><i class="glyphicon glyphicon-chevron-left"></i> <?php echo $Translation['previous']; ?></button>
								<?php } ?>
							</td>
							<td class="text-center" width="33%">
								<?php echo str_replace(
									['<MEMBERNUM1>', '<MEMBERNUM2>', '<MEMBERS>'],
									[$offset + 1, $offset + $rowsShown, $numMembers],
									$Translation['displaying members']
								); ?>
							</td>
							<td class="text-right">
								<?php if($page < ceil($numMembers / $membersPerPage)) { ?>
									<button type="submit" name="page" value="<?php echo ($page + 1); ?>" class="btn btn-default"><?php echo $Translation['next']; ?> <i class="glyphicon glyphicon-chevron-right"></i></button>
								<?php } ?>
							</td>
						</tr>
					</table>
				</td>
			</tr>
			<tr>
				<td colspan="10">
					<b><?php echo $Translation['key']; ?></b>
					<div class="row">
						<div class="col-sm-4"><i class="glyphicon glyphicon-pencil text-info"></i> <?php echo $Translation['edit member details']; ?></div>
						<div class="col-sm-4"><i class="glyphicon glyphicon-trash text-danger"></i> <?php echo $Translation['delete member']; ?></div>
						<div class="col-sm-4"><i class="glyphicon glyphicon-ok text-success"></i> <?php echo $Translation['activate member']; ?></div>
						<div class="col-sm-4"><i class="glyphicon glyphicon-ban-circle text-danger"></i> <?php echo $Translation['ban member']; ?></div>
						<div class="col-sm-4"><i class="glyphicon glyphicon-th text-info"></i> <?php echo $Translation['view entered member records']; ?></div>
						<div class="col-sm-4"><i class="glyphicon glyphicon-envelope text-info"></i> <?php echo $Translation['send email to member']; ?></div>
					</div>
				</td>
			</tr>
		</tfoot>
	</table>
	</div>
</form>
<?php echo implode("\n", $rowActionForms); ?>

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

<?php
	include(__DIR__ . '/incFooter.php');
