<?php
	if(!isset($Translation)) die('No direct access allowed.');

	$current_table = '{{TABLE}}';
	$firstRecord = null;

	// values that go into the panel's script are written as JSON, whatever they hold
	$jsonFlags = JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP;
	$recordsPerPage = max(1, intval($config['records-per-page']));
	$lastPage = ceil($totalMatches / $recordsPerPage);
	$recordsShown = is_array($records) ? count($records) : 0;
	$panelID = 'panel_' . $parameters['ChildTable'] . '-' . $parameters['ChildLookupField'];
	$msie = (stripos(isset($_SERVER['HTTP_USER_AGENT']) ? $_SERVER['HTTP_USER_AGENT'] : '', 'msie ') !== false);
?>
<script>
	$j(function() {
		$j(<?php echo json_utf8('.child-count-' . $parameters['ChildTable'] . '-' . $parameters['ChildLookupField'], $jsonFlags); ?>).text(<?php echo intval($totalMatches); ?>);
	});

	{{TABLE}}GetChildrenRecordsList = function(command) {
		var param = {
			ChildTable: <?php echo json_utf8((string) $parameters['ChildTable'], $jsonFlags); ?>,
			ChildLookupField: <?php echo json_utf8((string) $parameters['ChildLookupField'], $jsonFlags); ?>,
			SelectedID: <?php echo json_utf8((string) $parameters['SelectedID'], $jsonFlags); ?>,
			Page: <?php echo intval($parameters['Page']); ?>,
			SortBy: <?php echo ($parameters['SortBy'] === false ? '""' : intval($parameters['SortBy'])); ?>,
			AutoClose: <?php echo (!empty($config['auto-close']) ? 'true' : 'false'); ?>,
			SortDirection: <?php echo json_utf8((string) $parameters['SortDirection'], $jsonFlags); ?>
		};
		var panelID = <?php echo json_utf8($panelID, $jsonFlags); ?>;
		var lastPage = <?php echo intval($lastPage); ?>;

		var request = function(page, sortBy, sortDirection) {
			post('parent-children.php', {
				ChildTable: param.ChildTable,
				ChildLookupField: param.ChildLookupField,
				SelectedID: param.SelectedID,
				Page: page,
				SortBy: sortBy,
				SortDirection: sortDirection,
				Operation: '{{OPERATION}}'
			}, panelID, undefined, 'pc-loading', function() {
				if(Dravona.calculatedFields) Dravona.calculatedFields.init();
			});
		};

		switch(command.Verb) {
			case 'sort':
				request(param.Page, command.SortBy, command.SortDirection);
				break;
			case 'page':
				var page = param.Page, direction = String(command.Page).toLowerCase();
				if(direction == 'next') page++;
				else if(direction == 'previous') page--;
				if(page < 1 || page > lastPage) return;
				request(page, param.SortBy, param.SortDirection);
				break;
			case 'reload':
				request(param.Page, param.SortBy, param.SortDirection);
				break;
// {{SCREEN_VERBS}}
		}
	};
</script>

<div class="row">
	<div class="col-xs-12">
// {{PANEL_TOP}}
		<div class="table-responsive">
			<?php echo HtmlTemplate::render('<table class="table table-striped table-hover table-condensed table-bordered" data-tablename="<%%TABLE%%>">', ['TABLE' => $current_table]); ?>
				<thead>
					<tr>
// {{OPEN_HEAD}}
						<?php
							if(is_array($config['display-fields'])) foreach($config['display-fields'] as $fieldIndex => $fieldLabel) {
								$sortedHere = ($parameters['SortBy'] == $fieldIndex);
								$head = empty($config['sortable-fields'][$fieldIndex])
									? '<th class="<%%TABLE%%>-<%%FIELD%%>">'
									: '<th class="<%%TABLE%%>-<%%FIELD%%>" style="cursor: pointer;" tabindex="0" onclick="{{TABLE}}GetChildrenRecordsList({ Verb: \'sort\', SortBy: <%%INDEX%%>, SortDirection: \'<%%DIRECTION%%>\' });">';
								$sortIcon = '';
								if($sortedHere && $parameters['SortDirection'] == 'desc') $sortIcon = ' <i class="glyphicon glyphicon-sort-by-attributes-alt text-warning"></i>';
								elseif($sortedHere && $parameters['SortDirection'] == 'asc') $sortIcon = ' <i class="glyphicon glyphicon-sort-by-attributes text-warning"></i>';
								echo HtmlTemplate::render("{$head}\n\t\t\t\t\t\t\t\t<%%LABEL%%>{$sortIcon}\n\t\t\t\t\t\t\t</th>\n", [
									'TABLE' => $current_table,
									'FIELD' => $config['display-field-names'][$fieldIndex],
									'INDEX' => intval($fieldIndex),
									'DIRECTION' => ($sortedHere && $parameters['SortDirection'] == 'asc' ? 'desc' : 'asc'),
									'LABEL' => $captions[$fieldIndex] ?? $fieldLabel,
								]);
							}
						?>
					</tr>
				</thead>
				<tbody>
					<?php if(is_array($records)) foreach($records as $pkValue => $record) { ?>
					<?php echo HtmlTemplate::render('<tr data-id="<%%ID%%>">', ['ID' => $pkValue]); ?>
// {{OPEN_CELL}}
{{CELLS}}
					</tr>
					<?php } ?>
				</tbody>
				<tfoot>
					<tr>
						<?php
							$columns = (is_array($config['display-fields']) ? count($config['display-fields']) : 0){{OPEN_COLUMN}};
							if($totalMatches && !empty($config['show-page-progress'])) {
								$firstRecord = ($parameters['Page'] - 1) * $recordsPerPage + 1;
								// the language's text around the three numbers
								$progress = str_replace(
									['<FirstRecord>', '<LastRecord>', '<RecordCount>'],
									['<span class="first-record locale-int"><%%FIRST%%></span>', '<span class="last-record locale-int"><%%LAST%%></span>', '<span class="record-count locale-int"><%%COUNT%%></span>'],
									$Translation['records x to y of z']
								);
								echo HtmlTemplate::render('<td colspan="<%%COLUMNS%%>"><span style="margin: 10px;">' . $progress . '</span></td>', [
									'COLUMNS' => $columns,
									'FIRST' => $firstRecord,
									'LAST' => $firstRecord + $recordsShown - 1,
									'COUNT' => intval($totalMatches),
								]);
							} elseif(!$totalMatches) {
								echo HtmlTemplate::page('<td colspan="<%%COLUMNS%%>"><span class="text-danger" style="margin: 10px;"><%%TRANSLATION(No matches found!)%%></span></td>', ['COLUMNS' => $columns]);
							} else {
								echo HtmlTemplate::render('<td colspan="<%%COLUMNS%%>"></td>', ['COLUMNS' => $columns]);
							}
						?>
					</tr>
				</tfoot>
			</table>
		</div>
		<?php if($totalMatches > $recordsPerPage) { ?>
			<?php if($firstRecord === null) $firstRecord = ($parameters['Page'] - 1) * $recordsPerPage + 1; ?>
			<div class="row hidden-print">
				<div class="col-xs-12">
					<?php echo HtmlTemplate::render('<button type="button" class="btn btn-default btn-previous" <%%PREVIOUS%%>><i class="glyphicon glyphicon-chevron-left"></i></button>' . "\n\t\t\t\t\t" . '<button type="button" class="btn btn-default btn-next" <%%NEXT%%>><i class="glyphicon glyphicon-chevron-right"></i></button>', [
						'PREVIOUS' => ($parameters['Page'] <= 1 ? 'disabled' : ''),
						'NEXT' => ($firstRecord + $recordsShown - 1 == $totalMatches ? 'disabled' : ''),
					]); ?>
				</div>
			</div>
		<?php } ?>
	</div>
</div>

<script>
	$j(function() {
		var panel = $j(<?php echo json_utf8('#' . $panelID, $jsonFlags); ?>);

		// the thumbnail of an empty image field: only the picture goes, its cell stays in its column
		$j('img[src^="thumbnail.php?i=&"]').addClass('hidden');

		// the pager of this panel (other panels of the page have pagers of their own)
		panel.find('.btn-previous, .btn-next').click(function() {
			panel.find('.btn-previous, .btn-next').prop('disabled', true);
			$j(this).find('.glyphicon').removeClass('glyphicon-chevron-left glyphicon-chevron-right').addClass('glyphicon-refresh loop-rotate');
			{{TABLE}}GetChildrenRecordsList({
				Verb: 'page',
				Page: ($j(this).hasClass('btn-next') ? 'next' : 'previous')
			});
		});
	});
</script>
