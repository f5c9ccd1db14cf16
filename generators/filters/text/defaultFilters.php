<?php if(!isset($Translation)) { @header('Location: index.php'); exit; } ?>

	<table id="css-query-table" class="table table-striped table-bordered hidden">
		<tr><td>odd</td></tr>
		<tr><td>even</td></tr>
	</table>

<?php
	// the join of the groups as sent, before the conditions in force are packed to the front
	$matchAllGroups = (($FilterAnd[1] ?? '') == 'or' ? '' : 'checked');
	compactFilters($FilterAnd, $FilterField, $FilterOperator, $FilterValue);

	$dataList = $this;

	// a drop-down of condition $i or sort level $i
	$combo = function($class, $name, $captions, $values, $selected, $id = '') {
		$combo = new Combo;
		$combo->ApplySelect2 = false;
		$combo->Class = $class;
		$combo->ListItem = $captions;
		$combo->ListData = $values;
		$combo->SelectName = $name;
		$combo->SelectID = $id;
		$combo->SelectedData = $selected;
		$combo->Render();
		return SafeHtml::from($combo->HTML);
	};

	// the operators, in the order the list shows them
	$operatorCaptions = [];
	foreach(['equal to', 'not equal to', 'greater than', 'greater than or equal to', 'less than', 'less than or equal to', 'like', 'not like', 'is empty', 'is not empty'] as $caption)
		$operatorCaptions[] = $Translation[$caption];

	// at most one filterer notice: the first filterer that the request sets; its caption is text
	$filtererNotice = SafeHtml::none();
	foreach($this->filterers as $filterer => $caption) {
		$filtererValue = Request::val("filterer_{$filterer}");
		if(is_array($filtererValue) || !strlen($filtererValue)) continue;

		$notice = sprintf($Translation['Only show records having filterer'],
			HtmlTemplate::render('<%%CAPTION%%>', ['CAPTION' => (string) $caption]),
			HtmlTemplate::render('<mark id="filterer_<%%FIELD%%>_display_value"></mark>', ['FIELD' => $filterer]));
		$filtererNotice = SafeHtml::from(HtmlTemplate::render(<<<'HTML'
			<div class="checkbox">
				<label class="h4" style="line-height: initial;">
					<input type="checkbox" id="filterer_<%%FIELD%%>" name="filterer_<%%FIELD%%>" value="<%%VALUE%%>" checked>
					<%%NOTICE%%>
				</label>
			</div>
			<script>
				$j(function() {
					$j.ajax({
						url: 'ajax_combo.php',
						dataType: 'json',
						data: <%%REQUEST%%>,
						success: function(resp) {
							if(resp && resp.results && resp.results.length)
								$j(<%%DISPLAY%%>).text(resp.results[0].text);
						}
					});
				});
			</script>
HTML, [
			'FIELD' => $filterer,
			'VALUE' => $filtererValue,
			'NOTICE' => SafeHtml::from($notice),
			'REQUEST' => SafeHtml::json(['id' => to_utf8($filtererValue), 't' => $this->TableName, 'f' => $filterer, 'o' => 0]),
			'DISPLAY' => SafeHtml::json("#filterer_{$filterer}_display_value"),
		]));
		break;
	}

	// the groups of conditions
	$groups = '';
	for($g = 1; $g <= FILTER_GROUPS; $g++) {
		$conditions = '';
		for($c = 1; $c <= FILTERS_PER_GROUP; $c++) {
			$i = ($g - 1) * FILTERS_PER_GROUP + $c;
			$conditions .= HtmlTemplate::page(<<<'HTML'
						<div class="row filter-condition hidden" data-group="<%%G%%>" data-condition="<%%C%%>" data-index="<%%I%%>">
							<div class="col-sm-4 vspacer-lg">
								<input type="hidden" class="filter-and" name="FilterAnd[<%%I%%>]" value="<%%AND%%>">
								<%%FIELDS%%>
							</div>
							<div class="col-sm-3 vspacer-lg">
								<%%OPERATORS%%>
							</div>
							<div class="col-sm-5 vspacer-lg">
								<div class="input-group">
									<input type="text" class="filter-value form-control" name="FilterValue[<%%I%%>]" value="<%%VALUE%%>" placeholder="<%%TRANSLATION(value)%%>">
									<span class="input-group-btn">
										<button type="button" class="btn btn-default add-filter" data-group="<%%G%%>" data-condition="<%%C%%>" data-index="<%%I%%>" title="<%%TRANSLATION(add another condition to this group)%%>"><span class="glyphicon glyphicon-plus text-primary"></span></button>
										<button type="button" class="btn btn-default delete-filter" data-group="<%%G%%>" data-condition="<%%C%%>" data-index="<%%I%%>" title="<%%TRANSLATION(remove this condition)%%>"><span class="glyphicon glyphicon-remove text-danger"></span></button>
									</span>
								</div>
							</div>
						</div>
HTML, [
				'G' => $g, 'C' => $c, 'I' => $i,
				'AND' => $FilterAnd[$i] ?? '',
				'FIELDS' => $combo('filter-field', "FilterField[{$i}]", array_values($dataList->QueryFieldsFilters), array_keys($dataList->QueryFieldsIndexed), $FilterField[$i] ?? ''),
				'OPERATORS' => $combo('filter-operator', "FilterOperator[{$i}]", $operatorCaptions, array_keys(FILTER_OPERATORS), $FilterOperator[$i] ?? ''),
				'VALUE' => $FilterValue[$i] ?? '',
			]);
		}
		$groups .= HtmlTemplate::page(<<<'HTML'
				<div class="panel panel-default filter-group hidden" data-group="<%%G%%>">
					<div class="panel-heading text-center">
						<h4 class="panel-title group-title-match-all hidden text-bold"><%%TRANSLATION(all of the following conditions)%%></h4>
						<h4 class="panel-title group-title-match-any hidden text-italic"><%%TRANSLATION(any of the following conditions)%%></h4>
					</div>
					<div class="panel-body"><%%CONDITIONS%%></div>
					<div class="panel-footer">
						<div class="row">
							<div class="col-sm-6">
								<div class="checkbox checkbox-match-all-conditions">
									<label>
										<input type="checkbox" class="match-all-conditions" data-group="<%%G%%>">
										<%%TRANSLATION(match all above conditions)%%>
									</label>
								</div>
							</div>
							<div class="col-sm-6 text-right">
								<button type="button" class="btn btn-default btn-lg add-group" data-group="<%%G%%>" title="<%%TRANSLATION(add another condition group)%%>"><span class="glyphicon glyphicon-plus"></span></button>
							</div>
						</div>
					</div>
				</div>
				<div class="group-and-or text-center hidden" data-group="<%%G%%>">
					<span class="group-and label label-warning"><%%TRANSLATION(and)%%></span>
					<span class="group-or label label-default"><%%TRANSLATION(or)%%></span>
				</div>

HTML, ['G' => $g, 'CONDITIONS' => SafeHtml::from($conditions)]);
	}

	// the sort levels: each its column list, its direction buttons and its direction
	$orderLevels = '';
	for($i = 0; $i < 4; $i++) {
		$inForce = (isset($orderBy[$i]) && is_array($orderBy[$i]) && count($orderBy[$i]));
		$column = $inForce ? key($orderBy[$i]) : '';
		$direction = $inForce ? current($orderBy[$i]) : 'asc';
		$ascActive = ($inForce && $direction == 'asc');
		$descActive = ($inForce && $direction == 'desc');
		if(!$ascActive && !$descActive) $direction = '';

		$orderLevels .= HtmlTemplate::page(<<<'HTML'
					<%%THEN_BY%%>
					<div class="filter-order-by-container" data-index="<%%I%%>" style="display: flex; align-items: center;">
						<%%COLUMNS%%>
						<div style="flex: 0 0 auto; margin-left: 10px;">
							<div class="btn-group order-by-buttons">
								<button type="button" class="btn btn-default btn-lg<%%ASC_ACTIVE%%>" id="OrderByAsc-<%%I%%>" title="<%%TRANSLATION(ascending)%%>"><span class="glyphicon glyphicon-sort-by-attributes"></span></button>
								<button type="button" class="btn btn-default btn-lg<%%DESC_ACTIVE%%>" id="OrderByDesc-<%%I%%>" title="<%%TRANSLATION(descending)%%>"><span class="glyphicon glyphicon-sort-by-attributes-alt"></span></button>
							</div>
							<input type="hidden" name="OrderDir<%%I%%>" value="<%%DIRECTION%%>">
						</div>
					</div>

HTML, [
			'I' => $i,
			'THEN_BY' => SafeHtml::from($i > 0 ? HtmlTemplate::page('<div class="filter-order-by-label"><%%TRANSLATION(then by)%%></div>') : ''),
			'COLUMNS' => $combo('filter-order-by', "OrderByField{$i}", $dataList->ColCaption, $dataList->ColNumber, $column, "OrderByField-{$i}"),
			'ASC_ACTIVE' => $ascActive ? ' active' : '',
			'DESC_ACTIVE' => $descActive ? ' active' : '',
			'DIRECTION' => $direction,
		]);
	}

	// whose records to show, as far as the member's view right reaches
	$mi = getMemberInfo();
	$adminConfig = config('adminConfig');
	$isAnonymous = (isset($mi['group']) ? $mi['group'] : '') == $adminConfig['anonymousGroup'];
	$tablePerm = getTablePermissions($this->TableName);
	$viewLevel = isset($tablePerm['view']) ? intval($tablePerm['view']) : 0;

	if($viewLevel == 3 && !in_array($DisplayRecords, ['all', 'group', 'user'])) $DisplayRecords = 'all';
	elseif($viewLevel == 2 && !in_array($DisplayRecords, ['group', 'user'])) $DisplayRecords = 'group';
	elseif($viewLevel == 1 && $DisplayRecords != 'user') $DisplayRecords = 'user';

	$ownershipChoices = [
		'user' => ['resources/images/user-solid.svg', 'Only your own records'],
		'group' => ['resources/images/users-solid.svg', 'All records owned by your group'],
	];
	if($viewLevel == 3) $ownershipChoices['all'] = ['resources/images/user-secret-solid.svg', 'All records'];

	$ownership = SafeHtml::none();
	if(!$isAnonymous && $viewLevel > 1) {
		$choices = '';
		foreach($ownershipChoices as $value => $choice) {
			$choices .= HtmlTemplate::render(<<<'HTML'
								<label class="text-center highlight-checked">
									<input type="radio" name="DisplayRecords" value="<%%VALUE%%>" <%%CHECKED%%>>
									<img src="<%%ICON%%>">
									<div><%%CAPTION%%></div>
								</label>

HTML, ['VALUE' => $value, 'CHECKED' => $DisplayRecords == $value ? 'checked' : '', 'ICON' => $choice[0], 'CAPTION' => SafeHtml::from($Translation[$choice[1]])]);
		}
		$ownership = SafeHtml::from(HtmlTemplate::page(<<<'HTML'
			<div class="panel panel-default">
				<div class="panel-heading">
					<h2 class="panel-title text-bold text-center"><span class="glyphicon glyphicon-eye-open"></span> <%%TRANSLATION(Records to display)%%></h2>
				</div>
				<div class="panel-body">
					<div class="block-flex">
<%%CHOICES%%>
					</div>
				</div>
			</div>
HTML, ['CHOICES' => SafeHtml::from($choices)]));
	}

	echo HtmlTemplate::page(<<<'HTML'
	<div class="row">
		<div id="filters-section" class="col-md-8">
			<div class="page-header">
				<h1>
					<span id="table-title-img"><img src="<%%TABLE_ICON%%>"></span>
					<%%TITLE%%>
					<small class="checkbox match-all-groups-checkbox hidden">
						<label>
							<input type="checkbox" id="match-all-groups" style="margin-top: 1px;" <%%MATCH_ALL_GROUPS%%>>
							<%%TRANSLATION(match all groups)%%>
						</label>
					</small>
				</h1>
			</div>

			<%%FILTERER_NOTICE%%>

<%%GROUPS%%>
		</div>

		<div id="sorting-ownership-section" class="col-md-4 side-panel">
			<hr class="visible-xs visible-sm">
			<div class="page-header hidden-sm hidden-xs" style="visibility: hidden;">
				<h1>
					&nbsp;
					<small class="checkbox match-all-groups-checkbox hidden">
						<label><input type="checkbox" style="margin-top: 1px;"> &nbsp;</label>
					</small>
				</h1>
			</div>

			<div class="panel panel-default">
				<div class="panel-heading">
					<h2 class="panel-title text-bold text-center"><span class="glyphicon glyphicon-sort-by-attributes"></span> <%%TRANSLATION(order by)%%></h2>
				</div>
				<div class="panel-body">
<%%ORDER_LEVELS%%>
				</div>
			</div>

			<%%OWNERSHIP%%>

			<input type="hidden" name="RecordsPerPage" value="<%%RECORDS_PER_PAGE%%>">
			<input type="hidden" name="SearchString" value="<%%SEARCH%%>">
			<input type="hidden" name="apply_sorting" value="1">
		</div>
	</div>

	<nav class="navbar navbar-default navbar-fixed-bottom" style="z-index: 2000;">
		<div class="container" style="margin-top: 10px; margin-bottom: 10px;">
			<div class="btn-group block-flex" style="max-width: 1000px;">
				<button type="submit" id="applyFilters" class="btn btn-success btn-lg auto-width"><i class="glyphicon glyphicon-ok"></i> <span class="hidden-xs"><%%TRANSLATION(apply filters)%%></span></button>
				<%%SAVE_BUTTON%%>
				<button onclick="$j('form')[0].reset();" type="submit" id="cancelFilters" class="btn btn-warning btn-lg"><i class="glyphicon glyphicon-remove"></i> <span class="hidden-xs"><%%TRANSLATION(Cancel)%%></span></button>
			</div>
		</div>
	</nav>

HTML, [
		'TABLE_ICON' => $this->TableIcon,
		// the table's title is HTML (the page made it of the caption)
		'TITLE' => SafeHtml::from(sprintf($Translation['find records that match'], '<b>' . $this->TableTitle . '</b>')),
		'MATCH_ALL_GROUPS' => $matchAllGroups,
		'FILTERER_NOTICE' => $filtererNotice,
		'GROUPS' => SafeHtml::from($groups),
		'ORDER_LEVELS' => SafeHtml::from($orderLevels),
		'OWNERSHIP' => $ownership,
		'RECORDS_PER_PAGE' => intval($this->RecordsPerPage),
		'SEARCH' => $SearchString,
		'SAVE_BUTTON' => SafeHtml::from($this->AllowSavingFilters ? HtmlTemplate::page('<button type="submit" id="SaveFilter" name="SaveFilter_x" value="1" class="btn btn-default btn-lg"><i class="glyphicon glyphicon-bookmark"></i> <span class="hidden-xs"><%%TRANSLATION(save filters)%%></span></button>') : ''),
	]);
?>

	<script>
		$j(function() {
			const FILTER_DEBUG = false;
			const filterConditionsPerGroup = <?php echo FILTERS_PER_GROUP; ?>;
			const filterGroups = <?php echo FILTER_GROUPS; ?>;

			const consoleLog = function() {
				if(FILTER_DEBUG) console.log.apply(console, arguments);
			};

			// the filters in force, by their stored keys, on the console (debug mode only)
			const _listFilters = function() {
				if(!FILTER_DEBUG) return;

				let text = '';
				for(let g = 1; g <= filterGroups; g++) {
					for(let c = 1; c <= filterConditionsPerGroup; c++) {
						const i = (g - 1) * filterConditionsPerGroup + c;
						const joinValue = $j('[name="FilterAnd[' + i + ']"]').val();
						const field = $j('[name="FilterField[' + i + ']"]').val();
						const operator = $j('[name="FilterOperator[' + i + ']"]').val();
						const value = $j('[name="FilterValue[' + i + ']"]').val();
						if(field === '' || operator === '') continue;

						const condition = field + ' ' + operator + ' ' + (value === '' ? 'NULL' : value);
						if(i == 1) text += 'Match records where:\n  ' + condition;
						else if(c == 1) text += '\n' + joinValue + ':\n  ' + condition;
						else text += '\n  ' + joinValue + ' ' + condition;
					}
				}
				consoleLog(text);
			};

			const applySelect2 = function() {
				if(Dravona._isSelect2Applied) return;
				Dravona._isSelect2Applied = true;

				$j('select.filter-field, select.filter-operator, select.filter-order-by').select2({
					minimumResultsForSearch: 3,
					width: '100%'
				});
			};

			// the condition rows follow the theme's table colours
			const applyFilterBorderAndBG = function() {
				if(Dravona._isFilterBorderAndBGApplied) return;
				Dravona._isFilterBorderAndBGApplied = true;

				const colors = {
					borderColor: $j('#css-query-table').css('border-top-color'),
					bgColor: $j('#css-query-table tr:nth-child(odd)').first().css('background-color')
				};
				consoleLog(colors);
				document.documentElement.style.setProperty('--table-border-color', colors.borderColor);
				document.documentElement.style.setProperty('--table-bg-color', colors.bgColor);
			};

			// by condition index: true for a condition without field or without operator
			const filterConditionIsEmpty = function() {
				const marks = [];
				$j('.filter-condition').each(function() {
					const row = $j(this);
					marks[row.data('index')] = (
						row.find('select.filter-field').select2('val') === '' ||
						row.find('select.filter-operator').select2('val') === ''
					);
				});
				consoleLog({ call: 'filterConditionIsEmpty()', results: marks.join(', ') });
				return marks;
			};

			// by group number: true for a group whose conditions are all empty; 0 stands for no group
			const filterGroupIsEmpty = function() {
				const marks = [];
				for(let g = 0; g <= filterGroups; g++) marks[g] = true;

				const conditionMarks = filterConditionIsEmpty();
				for(let g = 1; g <= filterGroups; g++) {
					for(let c = 1; c <= filterConditionsPerGroup; c++) {
						if(conditionMarks[(g - 1) * filterConditionsPerGroup + c] === false) {
							marks[g] = false;
							break;
						}
					}
				}
				consoleLog({ call: 'filterGroupIsEmpty()', results: marks.join(', ') });
				return marks;
			};

			const copyFilterCondition = function(sourceIndex, targetIndex) {
				const source = $j('.filter-condition[data-index="' + sourceIndex + '"]');
				const target = $j('.filter-condition[data-index="' + targetIndex + '"]');
				consoleLog({ call: 'copyFilterCondition(' + sourceIndex + ', ' + targetIndex + ')', source: source, target: target });

				target.find('.filter-and').val(source.find('.filter-and').val());
				target.find('select.filter-field').select2('val', source.find('select.filter-field').select2('val'));
				target.find('select.filter-operator').select2('val', source.find('select.filter-operator').select2('val'));
				target.find('.filter-value').val(source.find('.filter-value').val());
			};

			const copyFilterGroup = function(sourceIndex, targetIndex) {
				const source = $j('.filter-group[data-group="' + sourceIndex + '"]');
				const target = $j('.filter-group[data-group="' + targetIndex + '"]');
				consoleLog({ call: 'copyFilterGroup(' + sourceIndex + ', ' + targetIndex + ')', source: source, target: target });

				source.find('.filter-condition').each(function() {
					const row = $j(this);
					const targetRow = target.find('.filter-condition[data-condition="' + row.data('condition') + '"]');
					copyFilterCondition(row.data('index'), targetRow.data('index'));
				});
			};

			const emptyFilterGroup = function(filterGroupIndex) {
				consoleLog({ call: 'emptyFilterGroup(' + filterGroupIndex + ')' });
				if(filterGroupIsEmpty()[filterGroupIndex]) return;

				$j('.filter-group[data-group="' + filterGroupIndex + '"] .filter-condition').each(function() {
					const row = $j(this);
					if(row.data('condition') > 1) row.find('.filter-and').val('or');
					emptyFilterCondition(row.data('index'));
				});
			};

			const emptyFilterCondition = function(filterIndex) {
				consoleLog({ call: 'emptyFilterCondition(' + filterIndex + ')' });
				const row = $j('.filter-condition[data-index="' + filterIndex + '"]');
				row.find('select.filter-field').select2('val', '');
				row.find('select.filter-operator').select2('val', '');
				row.find('.filter-value').val('');
			};

			const handleAddGroup = function() {
				if(Dravona._isAddGroupHandled) return;
				Dravona._isAddGroupHandled = true;

				$j('.add-group').click(function() {
					const g = $j(this).data('group');
					const nextGroup = $j('.filter-group[data-group="' + (g + 1) + '"]');
					if(!nextGroup.length) return;

					updateFiltersUI(null, g + 1);
					nextGroup.find('.filter-condition').first().find('select.filter-field').select2('open');
				});
			};

			const handleFilterUpdates = function() {
				if(Dravona._isFilterUpdatesHandled) return;
				Dravona._isFilterUpdatesHandled = true;

				$j('select.filter-field, select.filter-operator').change(function() {
					const row = $j(this).closest('.filter-condition');
					updateFiltersUI(row.data('index'), row.data('group'));
				});
			};

			const handleAddFilterCondition = function() {
				if(Dravona._isAddFilterConditionHandled) return;
				Dravona._isAddFilterConditionHandled = true;

				$j('.add-filter').click(function() {
					const nextRow = $j(this).closest('.filter-condition').next('.filter-condition');
					if(!nextRow.length) return;

					updateFiltersUI(nextRow.data('index'), null);
					nextRow.find('select.filter-field').select2('open');
				});
			};

			// deletes a condition: the later conditions of its group move up one slot and, when its
			// group is left empty, the later groups move up one group
			const handleDeleteFilterCondition = function() {
				if(Dravona._isDeleteFilterConditionHandled) return;
				Dravona._isDeleteFilterConditionHandled = true;

				$j('.delete-filter').click(function() {
					const k = $j(this).data('index'), c = $j(this).data('condition'), g = $j(this).data('group');
					const P = filterConditionsPerGroup, G = filterGroups;
					const f = (g - 1) * P + 1;

					const conditionMarks = filterConditionIsEmpty();
					const groupMarks = filterGroupIsEmpty();
					consoleLog({ action: 'delete', filterIndex: k, filterConditionIndex: c, filterGroupIndex: g, filterConditionsPerGroup: P });

					if(c < P) {
						for(let j = k; j <= g * P - 1; j++) {
							if(conditionMarks[j + 1]) {
								emptyFilterCondition(j);
								conditionMarks[j] = true;
							} else {
								copyFilterCondition(j + 1, j);
								conditionMarks[j] = false;
							}
						}

						groupMarks[g] = true;
						for(let j = f; j <= g * P; j++) if(!conditionMarks[j]) groupMarks[g] = false;
					}

					emptyFilterCondition(g * P);
					conditionMarks[g * P] = true;

					if(g < G && groupMarks[g]) {
						for(let h = g; h <= G - 1; h++) {
							if(groupMarks[h + 1]) {
								emptyFilterGroup(h);
								groupMarks[h] = true;
							} else {
								copyFilterGroup(h + 1, h);
							}
						}
						emptyFilterGroup(G);
					}

					updateFiltersUI();
				});
			};

			// shows what is in use: the conditions and groups, their buttons, join labels and titles,
			// the match-all boxes and the sort directions; the condition showFilterIndex and the group
			// showGroupIndex are shown even while empty
			const updateFiltersUI = function(showFilterIndex = null, showGroupIndex = null) {
				consoleLog({ call: 'updateFiltersUI', showFilterIndex: showFilterIndex, showGroupIndex: showGroupIndex });

				applyFilterBorderAndBG();
				applySelect2();
				handleFilterUpdates();
				handleAddFilterCondition();
				handleDeleteFilterCondition();
				handleAddGroup();
				handleMatchAllConditions();
				handleMatchAllConditionGroups();
				handleOrderBy();
				handleFieldSelected();
				handleOperatorSelected();

				const conditionEmpty = filterConditionIsEmpty();
				const groupEmpty = filterGroupIsEmpty();
				const P = filterConditionsPerGroup, G = filterGroups;

				$j('.filter-condition').each(function() {
					const row = $j(this), i = row.data('index'), c = row.data('condition');

					row.toggleClass('hidden', conditionEmpty[i] && c > 1 && i !== showFilterIndex);
					row.find('.add-filter').toggleClass('hidden',
						conditionEmpty[i] ||
						c == P ||
						(c < P && !conditionEmpty[i + 1]) ||
						(c < P && i + 1 === showFilterIndex)
					);
					fixBtnBorders(row.find('.delete-filter'), true);
				});

				$j('.filter-group').each(function() {
					const panel = $j(this), g = panel.data('group');

					panel.toggleClass('hidden', groupEmpty[g] && g > 1 && g !== showGroupIndex);
					panel.find('.add-group').toggleClass('hidden',
						groupEmpty[g] ||
						g == G ||
						(g < G && !groupEmpty[g + 1]) ||
						(g < G && g + 1 === showGroupIndex)
					);
					panel.next('.group-and-or').toggleClass('hidden',
						groupEmpty[g] ||
						g == G ||
						(g < G && groupEmpty[g + 1] && g + 1 !== showGroupIndex)
					);

					const joinValue = String(panel.find('.filter-condition').eq(1).find('.filter-and').val() || '');
					const joinsByOr = (joinValue.toLowerCase() == 'or');
					const visibleConditions = panel.hasClass('hidden') ? 0 : panel.find('.filter-condition:not(.hidden)').length;

					panel.find('.match-all-conditions').prop('checked', !joinsByOr);
					panel.find('.group-title-match-all').toggleClass('hidden', !(!joinsByOr && visibleConditions > 1));
					panel.find('.group-title-match-any').toggleClass('hidden', !(joinsByOr && visibleConditions > 1));
					panel.find('.match-all-conditions').closest('.checkbox').toggleClass('hidden', visibleConditions <= 1);
				});

				const matchAllGroups = $j('#match-all-groups').prop('checked');
				$j('.group-and').toggleClass('hidden', !matchAllGroups);
				$j('.group-or').toggleClass('hidden', matchAllGroups);

				let filledGroups = 0;
				for(let g = 1; g <= G; g++) if(groupEmpty[g] === false) filledGroups++;
				$j('.match-all-groups-checkbox').toggleClass('hidden', filledGroups <= 1);

				$j('select.filter-order-by').each(function() {
					const r = $j(this).closest('.filter-order-by-container').data('index');
					const value = $j(this).select2('val');
					const direction = $j('[name="OrderDir' + r + '"]').val();
					const asc = $j('#OrderByAsc-' + r), desc = $j('#OrderByDesc-' + r);

					if(value === '') {
						asc.add(desc).removeClass('active').prop('disabled', true);
						return;
					}
					asc.add(desc).prop('disabled', false);
					asc.toggleClass('active', direction == 'asc');
					desc.toggleClass('active', direction == 'desc');
				});

				_listFilters();
			};

			const handleMatchAllConditions = function() {
				if(Dravona._isMatchAllConditionsHandled) return;
				Dravona._isMatchAllConditionsHandled = true;

				$j('.match-all-conditions').change(function() {
					const g = $j(this).data('group');
					const joinValue = $j(this).prop('checked') ? 'and' : 'or';
					$j('.filter-group[data-group="' + g + '"] .filter-and').slice(1).val(joinValue);
					updateFiltersUI(null, g);
				});
			};

			const handleMatchAllConditionGroups = function() {
				if(Dravona._isMatchAllConditionGroupsHandled) return;
				Dravona._isMatchAllConditionGroupsHandled = true;

				$j('#match-all-groups').change(function() {
					const joinValue = $j(this).prop('checked') ? 'and' : 'or';
					$j('.filter-group').each(function() {
						$j(this).find('.filter-condition').first().find('.filter-and').val(joinValue);
					});
					updateFiltersUI();
				});
			};

			const handleOrderBy = function() {
				if(Dravona._isOrderByHandled) return;
				Dravona._isOrderByHandled = true;

				const rowOf = function(element) {
					return $j(element).closest('.filter-order-by-container').data('index');
				};

				// a field chosen in an empty row sorts ascending; another field keeps the direction
				$j('select.filter-order-by').change(function() {
					const r = rowOf(this);
					if($j('#OrderByAsc-' + r).prop('disabled')) $j('[name="OrderDir' + r + '"]').val('asc');
					updateFiltersUI();
				});

				$j('.order-by-buttons button').click(function() {
					const r = rowOf(this);
					$j('[name="OrderDir' + r + '"]').val($j(this).attr('id') == 'OrderByAsc-' + r ? 'asc' : 'desc');
					updateFiltersUI();
				});
			};

			const handleFieldSelected = function() {
				if(Dravona._isFieldSelectedHandled) return;
				Dravona._isFieldSelectedHandled = true;

				$j('select.filter-field').change(function() {
					const row = $j(this).closest('.filter-condition');
					const i = row.data('index'), g = row.data('group');
					consoleLog({ action: 'field selected', filterIndex: i, filterGroupIndex: g, field: $j(this).select2('val'), row: row });

					const operator = row.find('select.filter-operator');
					if(operator.select2('val') === '') operator.select2('val', 'equal-to');
					updateFiltersUI(i, g);
				});
			};

			const handleOperatorSelected = function() {
				if(Dravona._isOperatorSelectedHandled) return;
				Dravona._isOperatorSelectedHandled = true;

				$j('select.filter-operator').change(function() {
					const row = $j(this).closest('.filter-condition');
					const i = row.data('index'), g = row.data('group');
					consoleLog({ action: 'operator selected', filterIndex: i, filterGroupIndex: g, field: row.find('select.filter-field').select2('val'), operator: $j(this).select2('val') });
					updateFiltersUI(i, g);
				});
			};

			// rounds the button's outer corners and squares those that meet a visible neighbour
			const fixBtnBorders = function(btn, skipFirstBtnCheck = false) {
				if(Dravona._btnBorderRadius === undefined) {
					const probe = $j('<div class="btn btn-default"></div>').css({ position: 'absolute', top: '-9999px', left: '-9999px' }).appendTo('body');
					Dravona._btnBorderRadius = parseInt(probe.css('border-top-left-radius'), 10) || 0;
					probe.remove();
				}

				const radius = Dravona._btnBorderRadius + 'px';
				const left = (!skipFirstBtnCheck && !btn.prevAll('.btn').filter(':visible').length) ? radius : 0;
				const right = !btn.nextAll('.btn').filter(':visible').length ? radius : 0;
				btn.css({
					'border-top-left-radius': left,
					'border-bottom-left-radius': left,
					'border-top-right-radius': right,
					'border-bottom-right-radius': right
				});
			};

			updateFiltersUI();
			if($j('#match-all-groups').is(':visible')) $j('#match-all-groups').focus();
			else $j('select.filter-field').first().select2('focus');
		});
	</script>

	<style>
		.filter-condition + .filter-condition {
			border-top: 1px dotted var(--table-border-color);
		}
		.filter-condition {
			padding-top: 10px;
			padding-bottom: 10px;
		}
		.filter-condition:nth-child(even) {
			background-color: var(--table-bg-color);
		}
		.filter-group > .panel-body {
			padding-top: 0;
			padding-bottom: 0;
		}
		.group-and-or {
			text-transform: uppercase;
			font-size: large;
			margin: -20px 0 0 0;
			padding: 20px 0;
			background: linear-gradient(to right, transparent calc(50% - 1px), #aaa 50%, transparent calc(50% + 1px));
		}
		.page-header small.checkbox {
			text-align: right;
		}
		@media (max-width: 767px) {
			.page-header small.checkbox {
				text-align: center;
			}
		}
		.filter-order-by-label {
			margin-top: 1em;
			font-weight: bold;
		}
	</style>

