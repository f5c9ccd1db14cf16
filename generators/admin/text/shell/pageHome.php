<?php
	require(__DIR__ . '/incCommon.php');
	$GLOBALS['page_title'] = $Translation['membership management homepage'];
	include(__DIR__ . '/incHeader.php');

	$eo = ['silentErrors' => true];

	if(!sqlValue("SELECT COUNT(1) FROM `membership_groups` WHERE `allowSignup`=1")) {
		?>
		<div class="alert alert-info">
			<i><?php echo $Translation['attention']; ?></i>
			<br><?php echo $Translation['visitor sign up']; ?>
		</div>
		<?php
	}

	$panelColClasses = 'col-md-4 same-height';

	// a record as its table view shows it (a lookup by its parent's caption, not by the bare key),
	// after its table's title; the raw values when the table view's query is not to be had
	// the table views' queries, from the members' area library
	include_once(__DIR__ . '/../incCommon.php');
	$recordText = function($tn, $pkValue) use ($eo) {
		$tables = getTableList(true);
		$title = isset($tables[$tn][0]) ? strip_tags((string) $tables[$tn][0]) : $tn;
		$fields = function_exists('get_sql_fields') ? get_sql_fields($tn) : false;
		$from = function_exists('get_sql_from') ? get_sql_from($tn, true) : false;
		$pk = getPKFieldName($tn);
		$row = false;
		if($fields && $from && $pk) {
			$res = sql("SELECT {$fields} FROM {$from} AND `{$tn}`.`{$pk}`='" . makeSafe($pkValue, false) . "' LIMIT 1", $eo);
			$row = $res ? db_fetch_assoc($res) : false;
		}
		if(!$row) return "{$title}: " . getCSVData($tn, $pkValue, false);

		// the values as text: a rich-text field's HTML gives its text, any other value is text already
		$schema = get_table_fields($tn);
		$values = [];
		foreach($row as $name => $value) {
			$value = (string) $value;
			if(!empty($schema[$name]['info']['rich'])) $value = html_entity_decode(strip_tags($value), ENT_QUOTES | ENT_HTML5, 'UTF-8');
			$value = trim($value);
			if($value !== '') $values[] = $value;
		}
		return "{$title}: " . implode(', ', $values);
	};
?>

<?php
	// get the count of records having no owners in each table
	$arrTables = getTableList();
	foreach($arrTables as $tn => $tc) {
		$countOwned = sqlValue("SELECT COUNT(1) FROM membership_userrecords WHERE tableName='" . makeSafe($tn) . "' AND NOT ISNULL(groupID)");
		$countAll = sqlValue("SELECT COUNT(1) FROM `" . str_replace('`', '``', $tn) . "`");
		if($countAll > $countOwned) {
			?>
			<div class="alert alert-info">
				<?php echo $Translation['table data without owner']; ?>
			</div>
			<?php
			break;
		}
	}
?>

<style>
	.same-height .panel {
		height: 25em !important;
	}
	.same-height .panel-heading {
		height: 4em !important;
		display: flex;
		align-items: center;
	}
</style>

<div class="page-header"><h1><?php echo $Translation['membership management homepage']; ?></h1></div>

<?php
	if(maintenance_mode()) {
		$off_classes = 'btn-default locked_inactive';
		$on_classes = 'btn-danger unlocked_active';
	} else {
		$off_classes = 'btn-success locked_active';
		$on_classes = 'btn-default unlocked_inactive';
	}
?>

<div class="row">
	<div class="col-md-12 text-right vspacer-lg">
		<label><?php echo $Translation['maintenance mode']; ?></label>
		<div class="btn-group" id="toggle_maintenance_mode">
			<button type="button" class="btn <?php echo $off_classes; ?>"><?php echo $Translation['OFF']; ?></button>
			<button type="button" class="btn <?php echo $on_classes; ?>"><?php echo $Translation['ON']; ?></button>
		</div>
	</div>
</div>

<script>
	$j('#toggle_maintenance_mode button').click(function() {
		// while maintenance mode is off, either button asks to switch it on; while on, to switch it off
		var off = $j(this).hasClass('locked_active') || $j(this).hasClass('unlocked_inactive');
		var question = off ?
			<?php echo json_encode($Translation['enable maintenance mode?'], JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?> :
			<?php echo json_encode($Translation['disable maintenance mode?'], JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT); ?>;
		if(!confirm(question)) return;

		$j.ajax({
			url: 'ajax-maintenance-mode.php',
			type: 'POST',
			data: { status: off ? 'on' : 'off', csrf_token: '<?php echo csrf_token(false, true); ?>' },
			complete: function() {
				location.reload();
			}
		});
	});
</script>

<section class="admin-dashboard">
	<main class="page">
		<section class="row" id="panel-grid">
			<?php
				// the two newest-records panels: by time of update, by time of creation
				$newestPanels = [
					['Newest Updates', 'panel--1', 'newest updates', 'dateUpdated'],
					['Newest Entries', 'panel--2', 'newest entries', 'dateAdded'],
				];
				foreach($newestPanels as list($panelName, $panelClass, $titleKey, $timeField)) {
			?>
			<!-- <?php echo $panelName; ?> Panel -->
			<div class="<?= $panelColClasses ?>">
				<div class="panel panel-info <?php echo $panelClass; ?>">
					<div class="panel-heading">
						<h3 class="panel-title">
							<?php echo $Translation[$titleKey]; ?>
							<a class="btn btn-default btn-sm hspacer-md" href="pageViewRecords.php?sort=<?php echo $timeField; ?>&sortDir=DESC"><i class="glyphicon glyphicon-chevron-right text-info"></i></a>
						</h3>
					</div>
					<div class="panel-body">
						<table class="table table-striped table-hover">
							<?php
								$res = sql("SELECT tableName, pkValue, {$timeField}, recID FROM membership_userrecords ORDER BY {$timeField} DESC LIMIT 5", $eo);
								while($res && ($row = db_fetch_row($res))) {
									?>
									<tr>
										<th style="min-width: 13em;"><?php echo @date($adminConfig['PHPDateTimeFormat'], $row[2]); ?></th>
										<td class="remaining-width"><div class="clipped"><a href="pageEditOwnership.php?recID=<?php echo urlencode($row[3]); ?>"><img src="images/data_icon.gif" alt="<?php echo html_attr($Translation['view record details']); ?>" title="<?php echo html_attr($Translation['view record details']); ?>"></a> <?php echo html_value($recordText($row[0], $row[1])); ?></div></td>
									</tr>
									<?php
								}
							?>
						</table>
					</div>
				</div>
			</div>
			<?php } ?>

			<!-- Top Members Panel -->
			<div class="<?= $panelColClasses ?>">
				<div class="panel panel-info panel--3">
					<div class="panel-heading">
						<h3 class="panel-title"><?php echo $Translation['top members']; ?></h3>
					</div>
					<div class="panel-body">
						<table class="table table-striped table-hover">
							<?php
								$res = sql("SELECT LCASE(`memberID`), COUNT(1) FROM `membership_userrecords` GROUP BY `memberID` ORDER BY 2 DESC LIMIT 5", $eo);
								while($res && ($row = db_fetch_row($res))) {
									?>
									<tr>
										<th class="" style="max-width: 10em;">
											<?php if($row[0] != '') { ?>
												<a href="pageEditMember.php?memberID=<?php echo urlencode($row[0]); ?>" title="<?php echo html_attr($Translation['edit member details']); ?>"><i class="glyphicon glyphicon-pencil"></i> <?php echo html_attr($row[0]); ?></a>
											<?php } else { ?>
												<i class="glyphicon glyphicon-pencil text-muted"></i> <i><?php echo $Translation['none']; ?></i>
											<?php } ?>
										</th>
										<td class="remaining-width"><a href="pageViewRecords.php?memberID=<?php echo urlencode($row[0] != '' ? $row[0] : '{none}'); ?>"><img src="images/data_icon.gif" alt="<?php echo html_attr($Translation['view member records']); ?>" title="<?php echo html_attr($Translation['view member records']); ?>"></a> <?php echo intval($row[1]); ?> <?php echo $Translation['records']; ?></td>
									</tr>
									<?php
								}
							?>
						</table>
					</div>
				</div>
			</div>

			<!-- Members Stats Panel -->
			<div class="<?= $panelColClasses ?>">
				<div class="panel panel-info panel--4">
					<div class="panel-heading">
						<h3 class="panel-title"><?php echo $Translation['members stats']; ?></h3>
					</div>
					<div class="panel-body">
						<table class="table table-striped table-hover">
							<tr>
								<th><?php echo $Translation['total groups']; ?></th>
								<td><a href="pageViewGroups.php" title="<?php echo html_attr($Translation['view groups']); ?>"><i class="glyphicon glyphicon-search"></i> <?php echo sqlValue("select count(1) from membership_groups"); ?></a></td>
							</tr>
							<tr>
								<th><?php echo $Translation['active members']; ?></th>
								<td><a href="pageViewMembers.php?status=2" title="<?php echo html_attr($Translation['view active members']); ?>"><i class="glyphicon glyphicon-search"></i> <?php echo sqlValue("select count(1) from membership_users where isApproved=1 and isBanned=0"); ?></a></td>
							</tr>
							<?php $awaiting = intval(sqlValue("select count(1) from membership_users where isApproved=0")); ?>
							<tr>
								<th <?php echo ($awaiting ? 'class="danger"' : ''); ?>><?php echo html_attr($Translation['members awaiting approval']); ?></th>
								<td><a href="pageViewMembers.php?status=1" title="<?php echo html_attr($Translation['view members awaiting approval']); ?>"><i class="glyphicon glyphicon-search"></i> <?php echo $awaiting; ?></a></td>
							</tr>
							<tr>
								<th><?php echo $Translation['banned members']; ?></th>
								<td><a href="pageViewMembers.php?status=3" title="<?php echo html_attr($Translation['view banned members']); ?>"><i class="glyphicon glyphicon-search"></i> <?php echo sqlValue("select count(1) from membership_users where isApproved=1 and isBanned=1"); ?></a></td>
							</tr>
							<tr>
								<th><?php echo $Translation['total members']; ?></th>
								<td><a href="pageViewMembers.php" title="<?php echo html_attr($Translation['view all members']); ?>"><i class="glyphicon glyphicon-search"></i> <?php echo sqlValue("select count(1) from membership_users"); ?></a></td>
							</tr>
						</table>
					</div>
				</div>
			</div>

			<?php if(empty($adminConfig['hide_twitter_feed'])) { ?>
				<!-- Feeds Panel -->
				<div class="<?= $panelColClasses ?>">
					<div class="panel panel-info panel--tall panel--5">
						<div class="panel-heading">
							<h3 class="panel-title">
								<?php echo $Translation['Holvark tweets']; ?>
								<a class="btn btn-default btn-sm hspacer-md" href="https://twitter.com/holvark" target="_blank" rel="noopener"><i class="glyphicon glyphicon-new-window text-info"></i></a>
							</h3>
						</div>
						<div class="panel-body">
							<!-- the outside widget runs in a sandbox of its own, away from the admin session -->
							<iframe class="news-feed" sandbox="allow-scripts allow-popups" style="border: 0; width: 100%; height: 14em;" srcdoc="&lt;script async src=&quot;https://platform.twitter.com/widgets.js&quot; charset=&quot;utf-8&quot;&gt;&lt;/script&gt;"></iframe>
							<a href="pageSettings.php?search-settings=twitter"><span class="icon"><i class="glyphicon glyphicon-cog"></i></span> <span><?php echo $Translation['remove feed']; ?></span></a>
						</div>
					</div>
				</div>
			<?php } ?>
		</section>
	</main>
</section>

<script>
	$j(function() {
		$j(window).resize(function() {
			$j('.remaining-width').each(function() {
				var panel_width = $j(this).parents('.panel-body').width();
				var other_cell_width = $j(this).prev().width();
				$j(this).attr('style', 'max-width: ' + (panel_width * .9 - other_cell_width) + 'px !important;');
			});
		}).resize();
	});
</script>

<?php include(__DIR__ . '/incFooter.php');
