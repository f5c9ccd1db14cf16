<?php
	require(__DIR__ . '/incCommon.php');

	$GLOBALS['page_title'] = $Translation['groups'];
	include(__DIR__ . '/incHeader.php');

	// search in names and descriptions
	$searchGroups = Request::text('searchGroups');
	$searchSQL = $searchHTML = $searchURL = $where = '';
	if($searchGroups) {
		$searchSQL = makeSafeLike($searchGroups, true);
		$searchHTML = html_attr($searchGroups);
		$searchURL = urlencode($searchGroups);
		$where = "where name like '%{$searchSQL}%' ESCAPE '!' or description like '%{$searchSQL}%' ESCAPE '!'";
	}

	$numGroups = intval(sqlValue("select count(1) from membership_groups {$where}"));
	$groupsPerPage = max(1, intval($adminConfig['groupsPerPage']));

	if($searchGroups && !$numGroups) {
		echo '<div class="alert alert-danger">' . $Translation['no matching results found'] . '</div>';
		$page = 1;
	} else {
		$page = intval(Request::val('page'));
		if($page < 1) $page = 1;

		// an empty list still has a first page
		$lastPage = max(1, ceil($numGroups / $groupsPerPage));
		if($page > $lastPage) redirect("admin/pageViewGroups.php?page={$lastPage}");
	}

	$start = ($page - 1) * $groupsPerPage;
	$csrf_token = csrf_token(false, true);
?>

<div class="page-header">
	<h1>
		<?php echo $Translation['groups']; ?>
		<a href="pageEditGroup.php" class="btn btn-success btn-lg pull-right flip">
			<i class="glyphicon glyphicon-plus"></i>
			<?php echo $Translation['add group']; ?>
		</a>
		<div class="clearfix"></div>
	</h1>
</div>

<div class="form-group">
	<div class="checkbox">
		<label class="text-bold">
			<input type="checkbox" id="toggle-2fa-all">
			<?php echo $Translation['Require 2FA for all groups']; ?>
			<i class="glyphicon glyphicon-lock text-warning"></i>
		</label>
	</div>
</div>

<script>
	$j(function() {
		var box = $j('#toggle-2fa-all');
		<?php if(TFA::enabledForAllGroups()) { ?>
			box.prop('checked', true);
		<?php } ?>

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
					csrf_token: <?php echo json_encode($csrf_token, JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?>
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
						<label for="searchGroups"><?php echo $Translation['search groups']; ?></label>
						<input class="form-control" type="text" id="searchGroups" name="searchGroups" size="20" value="<?php echo $searchHTML; ?>">
					</div>
					<div class="form-group">
						<button type="submit" class="btn btn-primary"><i class="glyphicon glyphicon-search"></i> <?php echo $Translation['find']; ?></button>
						<button type="button" class="btn btn-warning" onclick="window.location = 'pageViewGroups.php';"><i class="glyphicon glyphicon-remove"></i> <?php echo $Translation['reset']; ?></button>
					</div>
				</form>
			</th>
		</tr>
		<tr>
			<th><?php echo $Translation['group']; ?></th>
			<th><?php echo $Translation['description']; ?></th>
			<th><?php echo $Translation['members count']; ?></th>
			<th></th>
		</tr>
	</thead>

	<tbody>
		<?php
			// member counts of every group in one query
			$memberCounts = [];
			$res = sql("SELECT groupID, count(1) FROM membership_users GROUP BY groupID", $eo);
			while($row = db_fetch_row($res)) $memberCounts[$row[0]] = intval($row[1]);

			// the small forms of the rows' actions, printed after the table
			$rowActionForms = [];

			$numRows = 0;
			$res = sql("SELECT groupID, name, description FROM membership_groups {$where} ORDER BY groupID LIMIT {$start}, {$groupsPerPage}", $eo);
			while($row = db_fetch_row($res)) {
				$numRows++;
				$groupID = intval($row[0]);
				$members = (isset($memberCounts[$row[0]]) ? $memberCounts[$row[0]] : 0);
				$isAnonGroup = ($row[1] === $adminConfig['anonymousGroup']);
				?>
				<tr>
					<td><a href="pageEditGroup.php?groupID=<?php echo $groupID; ?>"><?php echo htmlspecialchars((string) $row[1]); ?></a></td>
					<td><?php echo htmlspecialchars(trim((string) $row[2])); ?></td>
					<td class="text-right"><?php echo $members; ?></td>
					<td class="text-center h4">
						<a href="pageEditGroup.php?groupID=<?php echo $groupID; ?>" title="<?php echo html_attr($Translation['Edit group']); ?>"><i class="glyphicon glyphicon-pencil"></i></a>
						<span class="hspacer-sm"></span>
						<?php if(!$members) { ?>
							<span title="<?php echo html_attr($Translation['delete group']); ?>"><?php echo admin_row_action($rowActionForms, 'pageDeleteGroup.php', ['groupID' => $groupID], '<i class="glyphicon glyphicon-trash text-danger"></i>', $Translation['confirm delete group'], 'delete-group'); ?></span>
						<?php } else { ?>
							<i class="glyphicon glyphicon-trash text-muted"></i>
						<?php } ?>
						<span class="hspacer-sm"></span>
						<?php if(!$isAnonGroup) { ?>
							<a href="pageEditMember.php?groupID=<?php echo $groupID; ?>" title="<?php echo html_attr($Translation['add new member']); ?>"><i class="glyphicon glyphicon-plus text-success"></i></a>
						<?php } else { ?>
							<i class="glyphicon glyphicon-plus text-muted"></i>
						<?php } ?>
						<span class="hspacer-sm"></span>
						<a href="pageViewRecords.php?groupID=<?php echo $groupID; ?>" title="<?php echo html_attr($Translation['view group records']); ?>"><i class="glyphicon glyphicon-th"></i></a>
						<span class="hspacer-sm"></span>
						<?php if($members) { ?>
							<a href="pageViewMembers.php?groupID=<?php echo $groupID; ?>" title="<?php echo html_attr($Translation['view group members']); ?>"><i class="glyphicon glyphicon-user"></i></a>
						<?php } else { ?>
							<i class="glyphicon glyphicon-user text-muted"></i>
						<?php } ?>
						<span class="hspacer-sm"></span>
						<?php if($members && !$isAnonGroup) { ?>
							<a href="pageMail.php?groupID=<?php echo $groupID; ?>" title="<?php echo html_attr($Translation['send message to group']); ?>"><i class="glyphicon glyphicon-envelope"></i></a>
						<?php } else { ?>
							<i class="glyphicon glyphicon-envelope text-muted"></i>
						<?php } ?>
					</td>
				</tr>
				<?php
			}
		?>
	</tbody>

	<tfoot>
		<tr>
			<td colspan="4">
				<table width="100%" cellspacing="0">
					<tr>
						<td class="text-left" width="33%">
							<?php if($page > 1) { ?>
								<a class="btn btn-default" href="pageViewGroups.php?searchGroups=<?php echo html_attr($searchURL); ?>&page=<?php echo ($page - 1); ?>"><?php echo $Translation['previous']; ?></a>
							<?php } ?>
						</td>
						<td class="text-center" width="33%">
							<?php
								echo str_replace(
									['<GROUPNUM1>', '<GROUPNUM2>', '<GROUPS>'],
									[$start + 1, $start + $numRows, $numGroups],
									$Translation['displaying groups']
								);
							?>
						</td>
						<td class="text-right">
							<?php if($start + $numRows < $numGroups) { ?>
								<a class="btn btn-default" href="pageViewGroups.php?searchGroups=<?php echo html_attr($searchURL); ?>&page=<?php echo ($page + 1); ?>"><?php echo $Translation['next']; ?></a>
							<?php } ?>
						</td>
					</tr>
				</table>
			</td>
		</tr>
		<tr>
			<td colspan="4">
				<b><?php echo $Translation['key']; ?></b>
				<div class="row">
					<div class="col-xs-6 col-sm-4 col-md-3"><i class="glyphicon glyphicon-pencil text-info"></i> <?php echo $Translation['edit group details']; ?></div>
					<div class="col-xs-6 col-sm-4 col-md-3"><i class="glyphicon glyphicon-trash text-danger"></i> <?php echo $Translation['delete group']; ?></div>
					<div class="col-xs-6 col-sm-4 col-md-3"><i class="glyphicon glyphicon-plus text-success"></i> <?php echo $Translation['add member to group']; ?></div>
					<div class="col-xs-6 col-sm-4 col-md-3"><i class="glyphicon glyphicon-th text-info"></i> <?php echo $Translation['view data records']; ?></div>
					<div class="col-xs-6 col-sm-4 col-md-3"><i class="glyphicon glyphicon-user text-info"></i> <?php echo $Translation['list group members']; ?></div>
					<div class="col-xs-6 col-sm-4 col-md-3"><i class="glyphicon glyphicon-envelope text-info"></i> <?php echo $Translation['send email to all members']; ?></div>
				</div>
			</td>
		</tr>
	</tfoot>
</table>
<?php echo implode("\n", $rowActionForms); ?>

<style>
	.form-inline .form-group { margin: .5em 1em !important; }
	td, th { vertical-align: middle !important; }
</style>

<?php include(__DIR__ . '/incFooter.php');
