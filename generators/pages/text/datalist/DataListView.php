<?php

/*
 The renderer of a table page: draws the page's form, the table view (its toolbar, headings, rows by
 the row templates, paging), the print preview, the frame of the detail view and the page state the
 form carries into HTML of its own, from what it is handed: the page's options and the request's
 state (with the records of the page). The page takes the HTML and what it shows when it is done.
*/
class DataListView {
	// the page's options that the renderer reads (DataListViewOptions), the request's state, and the
	// object that a filters page reads as $this
	private $options, $state, $filtersScope;
	// the page's HTML so far (the options' HTML, then what is drawn here), what it shows (its
	// ContentType), and the filter field number of each column that has one (column => number)
	private $html = '', $contentType = '', $ccffv = [];
	// whether the table and the detail view are written, and whether the list's container is open
	private $tvShown = false, $dvShown = false, $tvRowNeedsClosing = false;

	function __construct($options, $state, $filtersScope) {
		$this->options = $options;
		$this->state = $state;
		$this->filtersScope = $filtersScope;
		$this->html = $options->HTML;
	}

	// The page's HTML drawn so far.
	public function html() { return $this->html; }

	// What the page shows: tableview, detailview, tableview+detailview, print-tableview,
	// print-detailview, filters ('' before the page's form is opened).
	public function contentType() { return $this->contentType; }

	// The filter field number of each column that has one: column => number.
	public function columnFilters() { return $this->ccffv; }

	// Opens the page's one form; the page is a table view until a later step makes it more.
	public function openForm() {
		$this->tvShown = false;
		$this->dvShown = false;
		$this->tvRowNeedsClosing = false;

		$this->html .= HtmlTemplate::render('<div class="row<%%CALCULATED%%>"><div class="col-xs-12">', ['CALCULATED' => ($this->options->HasCalculatedFields ? ' has-calculated-fields' : '')]);
		$form = (datalist_image_uploads_exist ? '<form enctype="multipart/form-data" method="post" name="myform" action="<%%ACTION%%>">' : '<form method="post" name="myform" action="<%%ACTION%%>">');
		$this->html .= HtmlTemplate::render($form, ['ACTION' => $this->options->ScriptFileName]);
		if($this->state->embedded) $this->html .= '<input name="Embedded" value="1" type="hidden">';
		if($this->state->autoClose) $this->html .= '<input name="AutoClose" value="1" type="hidden">';
		$this->html .= csrf_token();
		// Enter in the quick search box runs the search
		$this->html .= HtmlTemplate::render(<<<'HTML'
<script>function enterAction() { if($j('input[name=SearchString]:focus').length) { $j('#Search').click(); } return false; }</script><input id="EnterAction" type="submit" style="visibility: hidden; position: fixed; left: 0px; top: -250px;" onclick="return enterAction();">
HTML, []);

		$this->contentType = 'tableview';
	}

	// The panel with the permalink of the filters in force and, for a signed-in member, the box that saves it.
	public function renderSaveFilterPanel() {
		// the permalink starts from this page's own address, whatever page the request came from
		$permalink = application_url($this->options->ScriptFileName) . '?SortField=' . urlencode($this->state->sortField) . '&SortDirection=' . urlencode($this->state->sortDirection) . '&';
		for($i = 1; $i <= FILTER_GROUPS * FILTERS_PER_GROUP; $i++) {
			if($this->state->validFilter($i)) {
				foreach(['FilterAnd', 'FilterField', 'FilterOperator', 'FilterValue'] as $filterArray)
					$permalink .= urlencode("{$filterArray}[{$i}]") . '=' . urlencode($this->state->{lcfirst($filterArray)}[$i]) . '&';
			} elseif($i % FILTERS_PER_GROUP == 1 && isset($this->state->filterAnd[$i]) && ($this->state->filterAnd[$i] === 'and' || $this->state->filterAnd[$i] === 'or')) {
				$permalink .= urlencode("FilterAnd[{$i}]") . '=' . urlencode($this->state->filterAnd[$i]) . '&';
			}
		}
		$permalink = substr($permalink, 0, -1);

		$this->html .= '<div id="save-filter-panel" class="row tspacer-lg"><div class="col-md-6 col-md-offset-3"><div class="panel panel-info"><div class="panel-body">';
		$this->html .= '<div>';
		$this->html .= '<a href="#" class="pull-right panel-close" onclick="$j(\'#save-filter-panel\').remove(); return false;">&times;</a>';
		$this->html .= HtmlTemplate::render(
			'<a href="<%%PERMALINK%%>" title="<%%SHARE%%>" class="text-bold" id="save-filter-link"><i class="glyphicon glyphicon-link"></i> <%%LINK%%></a>'
			. '<span class="text-muted hspacer-lg"><%%SHARE%%></span>',
			['PERMALINK' => $permalink, 'SHARE' => $this->text('bookmark or share'), 'LINK' => $this->text('permalink')]
		);
		$this->html .= '</div>';
		if(!Authentication::isGuest()) {
			$this->html .= '<div class="well vspacer-lg">';
			$this->html .= HtmlTemplate::render(
				'<input type="text" class="form-control" id="save-filter-title" placeholder="<%%TITLE%%>">'
				. '<button type="button" class="btn btn-info btn-block vspacer-lg" disabled id="save-filter-btn"><i class="glyphicon glyphicon-ok"></i> <%%SAVE%%></button>',
				['TITLE' => $this->text('provide link title'), 'SAVE' => $this->text('save filter link')]
			);
			$this->html .= '</div>';
		}
		$this->html .= '</div></div></div></div>';
	}

	// The filters page in place of the list; it ends the page's form.
	public function renderFiltersPage() {
		// sort rows of the filters page: one map of column number => direction per sort column
		$orderBy = [];
		if($this->state->sortField !== '') {
			foreach(explode(',', $this->state->sortField) as $entry) {
				$parts = preg_split('/\s+/', trim($entry), 2);
				$orderBy[] = [$parts[0] => (strtolower($parts[1] ?? '') == 'desc' ? 'desc' : 'asc')];
			}
			$last = count($orderBy) - 1;
			$orderBy[$last] = [key($orderBy[$last]) => (strtolower($this->state->sortDirection) == 'desc' ? 'desc' : 'asc')];
		}

		// the filters page (the default one or a hook's) is written as a part of the page: it reads the
		// page's options as $this (the DataList that the page gives, its members those of this request)
		$filtersPage = function($filterPage, $orderBy, $pageState) {
			// what the filters page reads (and compacts, the filters)
			$Translation = $this->translation;
			$FilterAnd = $pageState->filterAnd;
			$FilterField = $pageState->filterField;
			$FilterOperator = $pageState->filterOperator;
			$FilterValue = $pageState->filterValue;
			$DisplayRecords = $pageState->displayRecords;
			$SearchString = $pageState->searchString;
			$SortField = $pageState->sortField;
			$SortDirection = $pageState->sortDirection;
			$FirstRecord = $pageState->firstRecord;
			$SelectedID = $pageState->selectedID;
			$Embedded = $pageState->embedded;
			$AutoClose = $pageState->autoClose;
			$mi = $pageState->memberInfo;

			ob_start();
			@include($filterPage);
			return ob_get_clean();
		};
		$this->html .= Closure::bind($filtersPage, $this->filtersScope, get_class($this->filtersScope))($this->filterPageFile($this->state->memberInfo), $orderBy, $this->state);

		$this->html .= HtmlTemplate::render(
			'<input name="SortField" value="<%%SORT_FIELD%%>" type="hidden"><input name="SortDirection" type="hidden" value="<%%SORT_DIRECTION%%>">'
			. '<input name="FirstRecord" type="hidden" value="1"></form></div></div>',
			['SORT_FIELD' => $this->state->sortField, 'SORT_DIRECTION' => $this->state->sortDirection]
		);

		$this->contentType = 'filters';
	}

	// The title of a detail view on a page of its own.
	public function renderDVTitle() {
		if($this->state->currentView != 'DV' || $this->state->embedded) return;

		$this->html .= HtmlTemplate::render(<<<'HTML'
<div class="page-header"><h1><a class="table-title" href="<%%HREF%%>" onclick="if($j('#deselect').length) { $j('#deselect').click(); return false; }"><img src="<%%ICON%%>"> <%%TITLE%%></a><%%ADD_NEW%%></h1></div>
HTML,
			$this->titleSlots() + ['ADD_NEW' => $this->addNewButton(true)]
		);
	}

	// Add New beside the title of a selected record, where the member may add records and the detail
	// view has (or, $separate false, has not) a page of its own; nothing otherwise.
	private function addNewButton($separate) {
		if(!($this->state->selectedID && $this->state->permissions['insert'] && ($separate ? $this->options->SeparateDV : !$this->options->SeparateDV) && $this->options->AllowInsert))
			return SafeHtml::none();

		return SafeHtml::from(HtmlTemplate::render(
			' <button type="submit" id="addNew" name="addNew_x" value="1" class="btn btn-success"><i class="glyphicon glyphicon-plus-sign"></i> <%%ADD_NEW%%></button>',
			['ADD_NEW' => $this->text('Add New')]
		));
	}

	// Whether this is a page inside another page's modal window that adds or shows one record: it
	// shows its form alone, as a detail view of its own would, with no list above it.
	private function formAlone() {
		return ($this->state->embedded && $this->state->currentView == 'TVDV' && ($this->state->addNew || ($this->state->selectedID && !$this->state->deselect && !$this->state->delete)));
	}

	// Whether the page shows the list (its toolbar, and its table unless a step leaves that out).
	public function listShown() {
		return !$this->state->hideTableView && !$this->formAlone() && !($this->state->dvPrint && $this->state->allowSelection && $this->state->selectedID) && !$this->state->printDV;
	}

	// The title bar and buttons above the list, and the opening of the list's container.
	public function renderToolbar() {
		if(!$this->listShown()) return;

		list($menu, $menuBindings) = $this->selectionMenu($this->selectionActions());

		// a page in another page's modal window: its messages fit the window, and it has no title nor buttons
		$embeddedHeader = <<<'HTML'
<script>$j(function() { $j('[id^=notification-]').parent().css({ 'margin-top': '15px', 'margin-bottom': '0' }); })</script>
HTML;
		// a print preview: no room above the list, and no links in it
		$printPreview = <<<'HTML'
<style>body{ padding-top: 0 !important; }</style><script>$j(function() { $j('tbody a').removeAttr('href').removeAttr('rel'); })</script>
HTML;
		$this->html .= HtmlTemplate::render(
			'<%%HEADER%%><div class="row"><div data-table="<%%TABLE%%>" class="table-<%%TABLE%%> table_view col-xs-12 <%%CLASSES%%>"><%%PRINT_PREVIEW%%>',
			[
				'HEADER' => SafeHtml::from($this->state->embedded ? HtmlTemplate::render($embeddedHeader, []) : $this->titleBar() . $this->topButtons($menu)),
				'TABLE' => $this->options->TableName,
				'CLASSES' => $this->options->TVClasses,
				'PRINT_PREVIEW' => SafeHtml::from($this->state->print ? HtmlTemplate::render($printPreview, []) : ''),
			]
		);
		$this->tvRowNeedsClosing = true;

		// the focus in the quick search (or the save-filter title), and the actions of the "More" menu:
		// code of the page's own with the function names checked, the table's name in its slot
		$focus = <<<'JS'
 if(!screen_size('xs')) { if($j('#save-filter-title').length) $j('#save-filter-title').focus(); else $j('input[name=SearchString]').focus(); }
JS;
		$this->html .= HtmlTemplate::render(
			'<script>$j(function() {' . ($this->state->noQuickSearchFocus ? '' : $focus) . ' ' . $menuBindings . ' })</script>',
			['TABLE' => SafeHtml::json($this->options->TableName)]
		);
	}

	// The actions on the ticked records: the page's own, then those of the table's batch actions hook.
	private function selectionActions() {
		$actions = [];
		if($this->state->allowPrintingDV)
			$actions[] = ['function' => ($this->options->SeparateDV ? 'print_multiple_dv_sdv' : 'print_multiple_dv_tvdv'), 'title' => $this->options->translation['Print Preview Detail View'], 'icon' => 'print'];
		if($this->options->AllowMassDelete && $this->options->AllowDelete)
			$actions[] = ['function' => 'mass_delete', 'title' => $this->options->translation['Delete'], 'icon' => 'trash', 'class' => 'text-danger'];
		if(getLoggedAdmin() !== false) {
			$actions[] = ['function' => 'mass_change_owner', 'title' => $this->options->translation['Change owner'], 'icon' => 'user'];
			$actions[] = ['function' => 'add_more_actions_link', 'title' => $this->options->translation['Add more actions'] . ' <i class="glyphicon glyphicon-new-window"></i>', 'icon' => 'question-sign', 'class' => 'text-info'];
		}
		$batchActions = $this->options->TableName . '_batch_actions';
		if(function_exists($batchActions)) {
			$args = [];
			$hookActions = $batchActions($args);
			if(is_array($hookActions) && count($hookActions))
				foreach($hookActions as $action) $actions[] = $action;
		}

		return $actions;
	}

	// The "More" menu of the actions on the ticked records, and the script that binds its items, code
	// of the page's own whose slot TABLE takes the table's name: [menu, script].
	private function selectionMenu($actions) {
		$menu = '';
		$menuBindings = '';
		$menuItems = '';
		foreach($actions as $action) {
			if(!is_array($action) || empty($action['function']) || empty($action['title'])) continue;
			// the name is called from a script: only a plain (dotted) function name
			if(!is_string($action['function']) || !preg_match('/^[A-Za-z_$][A-Za-z0-9_$]*(\.[A-Za-z_$][A-Za-z0-9_$]*)*$/', $action['function'])) continue;

			$icon = (string) ($action['icon'] ?? '');
			$class = (string) ($action['class'] ?? '');
			// the title is the page's or the hook's own markup
			$menuItems .= HtmlTemplate::render(
				'<li><a href="#" id="selected_records_<%%FUNCTION%%>"><span class="<%%CLASS%%>"><%%ICON%%><%%TITLE%%></span></a></li>',
				[
					'FUNCTION' => $action['function'],
					'CLASS' => $class,
					'ICON' => ($icon !== '' ? SafeHtml::from(HtmlTemplate::render('<i class="glyphicon glyphicon-<%%ICON%%>"></i> ', ['ICON' => $icon])) : SafeHtml::none()),
					'TITLE' => SafeHtml::from($action['title']),
				]
			);
			$function = $action['function'];
			$menuBindings .= <<<JS
\$j('[id="selected_records_{$function}"]').click(function() { {$function}(<%%TABLE%%>, get_selected_records_ids()); return false; });
JS;
		}
		if($menuItems !== '') {
			$menu = HtmlTemplate::render(
				'<button type="button" class="btn btn-default dropdown-toggle" data-toggle="dropdown" id="selected_records_more"><i class="glyphicon glyphicon-check"></i> <%%MORE%%> <span class="caret"></span></button>'
				. '<ul class="dropdown-menu" role="menu"><%%ITEMS%%></ul>',
				['MORE' => $this->text('More'), 'ITEMS' => SafeHtml::from($menuItems)]
			);
		}

		return [$menu, $menuBindings];
	}

	// The list's title, with Add New beside it where the detail view shares the page, and the quick search.
	private function titleBar() {
		$quickSearch = SafeHtml::none();
		if($this->options->QuickSearch && !$this->state->print)
			$quickSearch = SafeHtml::from(HtmlTemplate::render('<div class="col-sm-4"><%%BOX%%></div>', [
				'BOX' => SafeHtml::from(quick_search_html($this->state->searchString, $this->options->QuickSearchText, $this->options->SeparateDV)),
			]));

		return HtmlTemplate::render(<<<'HTML'
<div class="page-header"><h1><div class="row"><div class="col-sm-8"><a class="table-title" href="<%%HREF%%>"><img src="<%%ICON%%>"> <%%TITLE%%></a><%%ADD_NEW%%></div><%%QUICK_SEARCH%%></div></h1></div>
HTML,
			$this->titleSlots() + ['ADD_NEW' => $this->addNewButton(false), 'QUICK_SEARCH' => $quickSearch]
		);
	}

	// The buttons above the list, for wide and narrow screens, with the menu of the actions on the ticked records.
	private function topButtons($menu) {
		return HtmlTemplate::render(<<<'HTML'
<div id="top_buttons" class="hidden-print"><%%BUTTONS%%><div class="btn-group btn-group-lg visible-sm visible-md visible-lg selected_records hidden pull-left hspacer-lg"><%%MENU%%></div><%%BUTTONS_XS%%><div class="btn-group-vertical btn-group-lg visible-xs selected_records hidden vspacer-lg"><%%MENU%%></div><%%TOOLS%%><p></p></div>
HTML,
			[
				'BUTTONS' => SafeHtml::from($this->getTVButtons($this->state->print)),
				'MENU' => SafeHtml::from($menu),
				'BUTTONS_XS' => SafeHtml::from($this->getTVButtons($this->state->print, true)),
				'TOOLS' => SafeHtml::from($this->tv_tools()),
			]
		);
	}

	// The table of the page's records, with its record count and paging below it.
	public function renderTable() {
		if(!$this->listShown() || ($this->state->delete && $this->state->embedded)) {
			// an embedded page answering a delete: the table is left out, its container closed all the same
			if($this->tvRowNeedsClosing) $this->html .= '</div>';
			return;
		}

		$isPrint = ($this->state->print || $this->state->printTV);

		if(getLoggedAdmin() !== false && $this->options->AllowAdminShowSQL) {
			$this->html .= HtmlTemplate::render(
				'<button type="button" class="sql-query-copier btn btn-link btn-xs hidden"><%%COPY%%></button><pre class="sql-query-container hidden vspace-lg" title="<%%COPY%%>"><%%SQL%%></pre>',
				['COPY' => $this->text('click to copy'), 'SQL' => $this->state->pageQuery]
			);
		}

		list($rowTemplate, $selectedRowTemplate) = $this->rowTemplates();

		$this->html .= HtmlTemplate::render('<div class="table-responsive"><table data-tablename="<%%TABLE%%>" class="table table-striped table-bordered table-hover">', ['TABLE' => $this->options->TableName]);
		$this->renderTableHeader($isPrint, $rowTemplate !== '');

		$this->html .= "\n</tr></thead>\n<tbody><!-- tv data below -->\n";
		$lastRecord = $this->renderRows($isPrint, $rowTemplate, $selectedRowTemplate);

		// clean-up of empty links and unused placeholders
		$this->html = preg_replace("/<a href=\"(mailto:)?&nbsp;[^\n]*title=\"&nbsp;\"><\/a>/", '&nbsp;', $this->html);
		$this->html = preg_replace("/<a [^>]*>(&nbsp;)*<\/a>/", '&nbsp;', $this->html);
		$this->html = preg_replace("/<%%.*%%>/U", '&nbsp;', $this->html);

		$this->html .= "<!-- tv data above -->\n</tbody>";

		// record links post the page form with the chosen record
		$this->html .= HtmlTemplate::render(<<<'HTML'
<script>$j(function() { $j('.table_view').on('click', 'a.record-link[data-id]', function(e) { if(!$j(this).attr('href')) return; e.preventDefault(); var f = document.forms[0], cell = $j(this).closest('td'); if(f.SelectedField && cell.length) f.SelectedField.value = cell.prop('cellIndex'); f.SelectedID.value = $j(this).attr('data-id'); f.submit(); }); })</script>
HTML, []);

		// the export asks, as it starts, for the word on the records that an import of the file would refuse
		if(!$isPrint && $this->options->AllowCSV)
			$this->html .= HtmlTemplate::render(<<<'HTML'
<script>$j(function() { $j('button[name=CSV_x]').on('click', function() { var f = this.form; $j('.export-refusals').remove(); $j.ajax({ type: 'POST', url: $j(f).attr('action'), data: $j(f).serialize() + '&CSV_x=1&CSVCheck=1' }).done(function(note) { $j('.export-refusals').remove(); if($j.trim(note) !== '') $j($j.parseHTML($j.trim(note))).insertBefore($j('.table_view .table-responsive').first()); }); }); })</script>
HTML, []);

		$this->renderNoMatches($isPrint, $lastRecord);
		$this->tvShown = true;
		$this->html .= "</table></div>\n";

		$this->html .= $this->recordCountInfo($lastRecord);
		if(!$isPrint && $lastRecord) $this->html .= $this->pagination($lastRecord);

		if($this->state->searchString !== '' && $this->state->recordCount)
			$this->html .= HtmlTemplate::render(
				'<script>$j(function() { $j(".table_view .table-responsive td").mark(<%%SEARCH%%>, { className: "text-bold bg-warning", diacritics: false }); })</script>',
				['SEARCH' => SafeHtml::json($this->state->searchString)]
			);

		$this->html .= '</div>';
		$this->html .= $this->hideInaccessibleChildrenFromTV();
	}

	// The row template of the list and that of its selected record, both '' when the page has none: [row, selected row].
	private function rowTemplates() {
		$rowTemplate = '';
		$selectedRowTemplate = '';
		if($this->options->Template) {
			$rowTemplate = (string) @file_get_contents('./' . $this->options->Template);
			if($rowTemplate !== '' && $this->options->SelectedTemplate) $selectedRowTemplate = (string) @file_get_contents('./' . $this->options->SelectedTemplate);
		}

		return [parseTemplate($rowTemplate), parseTemplate($selectedRowTemplate)];
	}

	// The table's heading row: a heading for each column, or (rows drawn by a template that shows no
	// headings) the sort selector alone.
	private function renderTableHeader($isPrint, $hasRowTemplate) {
		$this->html .= '<thead><tr>';
		if(!$isPrint)
			$this->html .= HtmlTemplate::render('<th class="text-center" style="width: 18px;"><input class="hidden-print select_all_records" type="checkbox" title="<%%TITLE%%>" id="select_all_records"></th>', ['TITLE' => $this->text('Select all records')]);

		// column index => filter field number of the same caption
		$this->ccffv = [];
		foreach($this->options->ColCaption as $i => $caption) {
			$n = 1;
			foreach($this->options->QueryFieldsFilters as $filterCaption) {
				if($filterCaption == $caption) $this->ccffv[$i] = $n;
				$n++;
			}
		}

		if(!$hasRowTemplate || $this->options->ShowTableHeader) {
			foreach($this->options->ColCaption as $i => $caption) $this->html .= $this->columnHeading($i, $caption, $isPrint);
		} elseif($this->state->currentView != 'TVP') {
			$this->html .= $this->sortSelector();
		}
	}

	// The heading of column $i: a link that sorts by it, the filter marker of a filtered column, or
	// the refresh button of a column of child records.
	private function columnHeading($i, $caption, $isPrint) {
		$number = intval($this->options->ColNumber[$i] ?? -1);
		$classes = $this->options->TableName . '-' . ($this->options->ColFieldName[$i] ?? '');
		$childTable = null;
		$lookupField = '';
		$sortLink = '';
		$arrow = $filterMarker = $refresh = SafeHtml::none();

		if($number == -1) {
			$pieces = explode('.', trim((string) ($this->options->ColFieldName[$i] ?? ''), '%'));
			$childTable = $pieces[0];
			$lookupField = $pieces[1] ?? '';
			$classes = "child-{$childTable}-{$lookupField} child-records-info";
			$refresh = SafeHtml::from(HtmlTemplate::render(' <button type="button" class="btn-link update-children-count" title="<%%TITLE%%>"><i class="glyphicon glyphicon-refresh text-muted"></i></button>', ['TITLE' => $this->text('update')]));
		} else {
			if($this->options->AllowSorting == 1) {
				$direction = 'asc';
				if($this->state->sortField !== '' && $number == $this->state->sortField) {
					$direction = ($this->state->sortDirection === 'asc' ? 'desc' : 'asc');
					$arrow = SafeHtml::from(HtmlTemplate::render(' <i class="text-warning glyphicon glyphicon-sort-by-attributes<%%ALT%%>"></i>', ['ALT' => ($direction == 'asc' ? '-alt' : '')]));
				}
				if($this->state->currentView != 'TVP') $sortLink = $direction;
			}
			if($this->options->AllowFilters && isset($this->ccffv[$i]) && in_array($this->ccffv[$i], $this->state->filterField))
				$filterMarker = SafeHtml::from(HtmlTemplate::render(
					'&nbsp;<button type="submit" name="Filter_x" value="1" class="btn btn-default btn-xs<%%DISABLED%%>" title="<%%TITLE%%>"><i class="glyphicon glyphicon-filter"></i></button>',
					['DISABLED' => ($isPrint ? ' disabled' : ''), 'TITLE' => $this->text('filtered field')]
				));
		}

		// a column's caption is text; a sortable column's caption and arrow link to the sort (the link's
		// script is the page's own code)
		$label = HtmlTemplate::render('<%%CAPTION%%><%%ARROW%%>', ['CAPTION' => $caption, 'ARROW' => $arrow]);
		if($sortLink !== '')
			$label = HtmlTemplate::render(
				'<a href="<%%HREF%%>" class="TableHeader" onclick="' . $this->resetSelection() . ' document.forms[0].NoDV.value = 1; document.forms[0].SortDirection.value = \'<%%DIRECTION%%>\'; document.forms[0].SortField.value = <%%NUMBER%%>; document.forms[0].submit(); return false;"><%%LABEL%%></a>',
				['HREF' => $this->options->ScriptFileName . "?SortDirection={$sortLink}&SortField={$number}", 'DIRECTION' => $sortLink, 'NUMBER' => $number, 'LABEL' => SafeHtml::from($label)]
			);

		$slots = ['CLASSES' => $classes, 'LABEL' => SafeHtml::from($label), 'FILTER_MARKER' => $filterMarker, 'REFRESH' => $refresh];
		if($childTable === null)
			return HtmlTemplate::render("\t<th class=\"<%%CLASSES%%>\"><%%LABEL%%><%%FILTER_MARKER%%><%%REFRESH%%></th>\n", $slots);
		return HtmlTemplate::render(
			"\t<th class=\"<%%CLASSES%%>\" data-table=\"<%%TABLE%%>\" data-lookup-field=\"<%%FIELD%%>\"><%%LABEL%%><%%FILTER_MARKER%%><%%REFRESH%%></th>\n",
			$slots + ['TABLE' => $childTable, 'FIELD' => $lookupField]
		);
	}

	// The heading of a list drawn by a row template: a drop-down of the sort column and a button that reverses the order.
	private function sortSelector() {
		$sorting = SafeHtml::none();
		if($this->options->AllowSorting == 1) {
			$combo = new Combo;
			$combo->ListItem = [];
			$combo->ListData = [];
			foreach($this->options->ColCaption as $i => $caption) {
				if(intval($this->options->ColNumber[$i] ?? -1) == -1) continue;
				$combo->ListItem[] = $caption;
				$combo->ListData[] = intval($this->options->ColNumber[$i]);
			}
			$combo->SelectName = 'FieldsList';
			$combo->SelectedData = $this->state->sortField;
			$combo->Class = '';
			$combo->SelectedClass = '';
			$combo->Render();
			// the drop-down posts the page's form with the chosen sort column
			$select = HtmlTemplate::render(
				'<select onChange="document.forms[0].SortDirection.value = \'<%%DIRECTION%%>\'; document.forms[0].SortField.value = document.forms[0].FieldsList.value; document.forms[0].NoDV.value = 1; document.forms[0].submit();" ',
				['DIRECTION' => $this->state->sortDirection]
			);
			$dropDown = str_replace('<select ', $select, $combo->HTML);

			$reverse = SafeHtml::none();
			if($this->state->sortField !== '') {
				$direction = ($this->state->sortDirection === 'desc' ? 'asc' : 'desc');
				$reverse = SafeHtml::from(HtmlTemplate::render(
					'<a href="#" onclick="document.forms[0].NoDV.value = 1; document.forms[0].SortDirection.value = \'<%%DIRECTION%%>\'; document.forms[0].SortField.value = <%%SORT_FIELD%%>; document.forms[0].submit(); return false;" class="TableHeader"><i class="glyphicon glyphicon-sort-by-attributes<%%ALT%%>"></i></a>',
					['DIRECTION' => $direction, 'SORT_FIELD' => SafeHtml::json($this->state->sortField), 'ALT' => ($direction == 'asc' ? '-alt' : '')]
				));
			}
			$sorting = SafeHtml::from(HtmlTemplate::render(
				'<%%ORDER_BY%%><span class="hspacer-md"></span><%%DROP_DOWN%%><span class="hspacer-md"></span><%%REVERSE%%><span class="hspacer-md"></span>',
				['ORDER_BY' => $this->text('order by'), 'DROP_DOWN' => SafeHtml::from($dropDown), 'REVERSE' => $reverse]
			));
		}

		return HtmlTemplate::render(
			"\t<th class=\"hidden-print\" colspan=\"<%%COLUMNS%%>\">\t<div id=\"order-by-selector\" class=\"pull-right\"><%%SORTING%%></div><style>#s2id_FieldsList{ min-width: 12em; width: unset !important; }</style></th>",
			['COLUMNS' => count($this->options->ColCaption), 'SORTING' => $sorting]
		);
	}

	// The rows of the page's records (in a print, the ticked ones alone when any is ticked). Returns
	// the number of the last record shown, 0 when none is.
	private function renderRows($isPrint, $rowTemplate, $selectedRowTemplate) {
		if(!$this->state->recordCount) return 0;

		$keyIndex = count($this->options->QueryFieldsTV);
		$recordCounter = $this->state->firstRecord;
		foreach($this->state->pageRecords as $row) {
			if($recordCounter >= $this->state->firstRecord + $this->state->recordsPerPage) break;

			$id = (string) $row[$keyIndex];
			if($isPrint && count($this->state->recordSelector) && !in_array($id, $this->state->recordSelector, true)) continue;

			if($isPrint) {
				$this->html .= HtmlTemplate::render('<tr data-id="<%%ID%%>">', ['ID' => $id]);
			} else {
				$this->html .= HtmlTemplate::render(
					'<tr data-id="<%%ID%%>"' . ($this->state->selectedID === $id ? ' class="active"' : '') . '><td class="text-center"><input class="hidden-print record_selector" type="checkbox" id="record_selector_<%%ID%%>" name="record_selector[]" value="<%%ID%%>"<%%CHECKED%%>></td>',
					['ID' => $id, 'CHECKED' => (in_array($id, $this->state->recordSelector, true) ? ' checked' : '')]
				);
			}

			if($rowTemplate !== '') $this->html .= $this->templateRow($row, $id, $rowTemplate, $selectedRowTemplate, $isPrint);
			else $this->html .= $this->plainRow($row, $id);

			$this->html .= "</tr>\n";
			$recordCounter++;
		}

		return $recordCounter - 1;
	}

	// The cells of record $row drawn by the row template (the selected row's template for the selected
	// record). The templates are the owner's to edit: a slot that no field of the view fills stays as
	// its own text.
	private function templateRow($row, $id, $rowTemplate, $selectedRowTemplate, $isPrint = false) {
		$useSelected = ($this->state->allowSelection == 1 && $this->state->selectedID === $id && $selectedRowTemplate !== '');
		$rowText = ($useSelected ? $selectedRowTemplate : $rowTemplate);

		$slots = ['SELECT' => SafeHtml::none(), 'ENDSELECT' => SafeHtml::none()];
		if($this->state->allowSelection == 1 && $this->state->selectedID !== $id) {
			$slots['SELECT'] = SafeHtml::from(HtmlTemplate::render(
				'<a href="<%%HREF%%>" class="record-link" data-id="<%%ID%%>" style="display: block; padding:0px;">',
				['HREF' => $this->options->ScriptFileName . '?SelectedID=' . urlencode($id), 'ID' => $id]
			));
			$slots['ENDSELECT'] = SafeHtml::from('</a>');
		}

		$emptyValue = false;
		foreach(array_values($this->options->QueryFieldsTV) as $n => $name) {
			$raw = (string) $row[$n];
			$value = $this->shownValue($name, $raw);
			if($value === '') $emptyValue = true;

			// the cell's markup; where a template puts the value in an attribute, the stored text
			// (a rich text: its cleaned markup as text)
			$slots["FIELD_{$n}"] = $slots["VALUE({$name})"] = SafeHtml::from($value, $this->isRichText($name) ? Charset::decodeEntities($value) : $raw);
			$slots["HTML_ATTR({$name})"] = $raw;
			$slots["URLVALUE({$name})"] = rawurlencode($raw);
			if(strpos($rowText, "<%%YOUTUBETHUMB({$name})%%>") !== false)
				$slots["YOUTUBETHUMB({$name})"] = thisOr(get_embed('video', $raw, '', '', 'thumbnail_url'), 'blank.gif');
			if(strpos($rowText, "<%%GOOGLEMAPTHUMB({$name})%%>") !== false)
				$slots["GOOGLEMAPTHUMB({$name})"] = thisOr(get_embed('googlemap', $raw, '', '', 'thumbnail'), 'blank.gif');
			if(strpos($rowText, "<%%GOOGLEMAPTHUMBPINPOINT({$name})%%>") !== false)
				$slots["GOOGLEMAPTHUMBPINPOINT({$name})"] = thisOr(get_embed('googlemap', $raw, '', '', 'thumbnail-pinpoint'), 'blank.gif');
		}
		// one pass, each value escaped for where its slot stands: a value holding a slot is never expanded
		$rowText = HtmlTemplate::render($rowText, $slots, HtmlTemplate::KEEP_UNFILLED, (string) ($useSelected ? $this->options->SelectedTemplate : $this->options->Template));

		// a link around an empty value shows nothing: drop it
		if($emptyValue && preg_match('/<a href=".*?&nbsp;.*?<\/a>/i', $rowText, $match))
			$rowText = str_replace($match[0], '', $rowText);

		return $isPrint ? self::printedLinks($rowText) : $rowText;
	}

	// A printout shows values: a link drawn as an icon button (an e-mail address or a web address
	// shown by its icon, the value in its title) prints the value it stands for.
	private static function printedLinks($rowText) {
		return preg_replace(
			'/<a ([^>]*?)title="([^"]*)"([^>]*?) class="btn btn-default"><i class="glyphicon [^"]*"><\/i><\/a>/',
			'<a $1title="$2"$3>$2</a>',
			$rowText
		);
	}

	// The cells of record $row without a row template: each value in a cell, a link that selects the record where records may be selected.
	private function plainRow($row, $id) {
		$cells = '';
		foreach(array_values($this->options->QueryFieldsTV) as $n => $name) {
			$value = $this->shownValue($name, (string) $row[$n]);
			if($this->state->allowSelection == 1)
				$value = HtmlTemplate::render(
					'<a href="<%%HREF%%>" class="record-link" data-id="<%%ID%%>" style="padding:0px;"><%%VALUE%%></a>',
					['HREF' => $this->options->ScriptFileName . '?SelectedID=' . urlencode($id), 'ID' => $id, 'VALUE' => SafeHtml::from($value)]
				);
			$cells .= HtmlTemplate::render('<td valign="top"><div>&nbsp;<%%VALUE%%>&nbsp;</div></td>', ['VALUE' => SafeHtml::from($value)]);
		}

		return $cells;
	}

	// The table's footer when no record is shown.
	private function renderNoMatches($isPrint, $lastRecord) {
		if(!$isPrint) $this->html .= "\n\t";
		if($lastRecord) return;

		$slots = ['COLUMNS' => count($this->options->ColCaption) + 1, 'NO_MATCHES' => $this->text('No matches found!')];
		if(!$isPrint)
			$this->html .= HtmlTemplate::render('<tfoot><tr><td colspan="<%%COLUMNS%%>"><div class="alert alert-warning"><i class="glyphicon glyphicon-warning-sign"></i> <%%NO_MATCHES%%></div></td></tr></tfoot><style> .record-count-info { display: none; } </style>', $slots);
		else
			$this->html .= HtmlTemplate::render("\n\t<tfoot><tr><td colspan=\"<%%COLUMNS%%>\"><%%NO_MATCHES%%></td></tr></tfoot>", $slots);
	}

	// "Records x to y of z" below the table, each number in an element of its own.
	private function recordCountInfo($lastRecord) {
		$number = function($class, $value) {
			return HtmlTemplate::render('<span class="<%%CLASS%%> locale-int"><%%NUMBER%%></span>', ['CLASS' => $class, 'NUMBER' => $value]);
		};
		// the application's text, with its places of the three numbers
		$text = str_replace(
			['<FirstRecord>', '<LastRecord>', '<RecordCount>'],
			[$number('first-record', $this->state->firstRecord), $number('last-record', $lastRecord), $number('record-count', $this->state->recordCount)],
			(string) ($this->options->translation['records x to y of z'] ?? '')
		);

		return HtmlTemplate::render('<div class="bspacer-lg record-count-info"><%%RECORDS%%></div>', ['RECORDS' => SafeHtml::from($text)]);
	}

	// Whether the detail view's code is the refusal of the table or of the record.
	private function accessDenied($dvCode) {
		$tr = $this->options->translation;
		return $dvCode == $tr['tableAccessDenied'] || (isset($tr['recordAccessDenied']) && $dvCode == $tr['recordAccessDenied']);
	}

	// The paging below the table: Previous, the page menu where there is more than one page, Next.
	private function pagination($lastRecord) {
		// the buttons' script: code of the page's own, no value in it
		$resetSelection = $this->resetSelection();

		$previous = SafeHtml::none();
		if($this->state->firstRecord > 1)
			$previous = SafeHtml::from(HtmlTemplate::render(<<<HTML
<button onclick="{$resetSelection} document.forms[0].NoDV.value = 1; return true;" type="submit" name="Previous_x" id="Previous" value="1" class="btn btn-default btn-block" style="max-width: 15em;"><i class="glyphicon glyphicon-chevron-left rtl-mirror"></i> <span class="hidden-xs"><%%PREVIOUS%%></span></button>
HTML,
				['PREVIOUS' => $this->text('Previous')]
			));

		$next = SafeHtml::none();
		if($lastRecord < $this->state->recordCount)
			$next = SafeHtml::from(HtmlTemplate::render(<<<HTML
<button onclick="{$resetSelection} document.forms[0].NoDV.value = 1; return true;" type="submit" name="Next_x" id="Next" value="1" class="btn btn-default btn-block" style="max-width: 15em; margin-left: auto;"><span class="hidden-xs"><%%NEXT%%></span> <i class="glyphicon glyphicon-chevron-right rtl-mirror"></i></button>
HTML,
				['NEXT' => $this->text('Next')]
			));

		$pagesMenu = SafeHtml::none();
		if($this->state->recordCount > $this->state->recordsPerPage) {
			$pagesMenuId = $this->options->TableName . '_pagesMenu';
			$pagesMenu = SafeHtml::from(HtmlTemplate::render(
				'<label class="hidden-xs" for="<%%ID%%>"><%%GO_TO_PAGE%%></label><select class="input-sm ltr form-control hspacer-md text-center" id="<%%ID%%>"></select>'
				. '<script>$j(() => { Dravona.preparePagesMenu(<%%PER_PAGE%%>, <%%ID_JSON%%>, <%%LAST_PAGE%%>, <%%PAGE%%>, <%%LUMP%%>); })</script>',
				[
					'ID' => $pagesMenuId,
					'GO_TO_PAGE' => $this->text('go to page'),
					'PER_PAGE' => $this->state->recordsPerPage,
					'ID_JSON' => SafeHtml::json($pagesMenuId),
					'LAST_PAGE' => ceil($this->state->recordCount / $this->state->recordsPerPage) - 1,
					'PAGE' => ($this->state->firstRecord - 1) / $this->state->recordsPerPage,
					'LUMP' => intval(datalist_max_page_lump),
				]
			));
		}

		return HtmlTemplate::render(
			'<div class="pagination-section"><div class=""><%%PREVIOUS%%></div><div class="form-inline"><%%PAGES_MENU%%></div><div><%%NEXT%%></div></div>',
			['PREVIOUS' => $previous, 'PAGES_MENU' => $pagesMenu, 'NEXT' => $next]
		);
	}

	// The hidden field of the lookup filterer in force; '' when the request sets none.
	private function filtererField() {
		$filterer = $this->state->filterer;
		if(!$filterer) return '';

		return HtmlTemplate::render('<input name="filterer_<%%FIELD%%>" value="<%%VALUE%%>" type="hidden">', ['FIELD' => $filterer[0], 'VALUE' => $filterer[1]]);
	}

	// The page state that the form carries from request to request, in hidden fields.
	public function renderPageState() {
		$this->html .= $this->filtererField();
		$this->html .= '<!-- possible values for current_view: TV, TVP, DV, DVP, Filters, TVDV -->';
		$this->html .= HtmlTemplate::render(
			'<input name="current_view" id="current_view" value="<%%VIEW%%>" type="hidden"><input name="SortField" value="<%%SORT_FIELD%%>" type="hidden">'
			. '<input name="SelectedID" value="<%%SELECTED_ID%%>" type="hidden"><input name="SelectedField" value="" type="hidden">'
			. '<input name="SortDirection" type="hidden" value="<%%SORT_DIRECTION%%>"><input name="FirstRecord" type="hidden" value="<%%FIRST_RECORD%%>">'
			. '<input name="NoDV" type="hidden" value=""><input name="PrintDV" type="hidden" value=""><input name="RecordsPerPage" type="hidden" value="<%%PAGE_SIZE%%>">',
			[
				'VIEW' => $this->state->currentView,
				'SORT_FIELD' => $this->state->sortField,
				'SELECTED_ID' => $this->state->selectedID,
				'SORT_DIRECTION' => $this->state->sortDirection,
				'FIRST_RECORD' => intval($this->state->firstRecord),
				'PAGE_SIZE' => intval($this->state->appliedPageSize),
			]
		);
		if(strpos($this->html, ' name="SearchString"') === false)
			$this->html .= HtmlTemplate::render('<input name="SearchString" type="hidden" value="<%%SEARCH%%>">', ['SEARCH' => $this->state->searchString]);

		$filterFields = '';
		$joinField = "<input name=\"FilterAnd[<%%I%%>]\" value=\"<%%JOIN%%>\" type=\"hidden\">\n";
		for($i = 1; $i <= FILTER_GROUPS * FILTERS_PER_GROUP; $i++) {
			if($i % FILTERS_PER_GROUP == 1 && $i != 1 && !empty($this->state->filterAnd[$i]))
				$filterFields .= HtmlTemplate::render($joinField, ['I' => $i, 'JOIN' => $this->state->filterAnd[$i]]);
			if(!$this->state->validFilter($i)) continue;
			if(strpos($filterFields, 'name="FilterAnd[' . $i . ']"') === false)
				$filterFields .= HtmlTemplate::render($joinField, ['I' => $i, 'JOIN' => $this->state->filterAnd[$i]]);
			$filterFields .= HtmlTemplate::render(
				"<input name=\"FilterField[<%%I%%>]\" value=\"<%%FIELD%%>\" type=\"hidden\">\n<input name=\"FilterOperator[<%%I%%>]\" value=\"<%%OPERATOR%%>\" type=\"hidden\">\n<input name=\"FilterValue[<%%I%%>]\" value=\"<%%VALUE%%>\" type=\"hidden\">\n",
				['I' => $i, 'FIELD' => intval($this->state->filterField[$i]), 'OPERATOR' => $this->state->filterOperator[$i], 'VALUE' => $this->state->filterValue[$i]]
			);
		}
		$this->html .= $filterFields;
		$this->html .= HtmlTemplate::render('<input name="DisplayRecords" value="<%%DISPLAY%%>" type="hidden">', ['DISPLAY' => $this->state->displayRecords]);
	}

	// The detail view: the form of the selected record (or of a new one), with the buttons to the
	// records before and after it on the page.
	public function renderDetailView() {
		if(!($this->state->allowSelection || $this->options->AllowInsert || $this->options->AllowUpdate || $this->options->AllowDelete) || $this->state->print || $this->state->printDV || ($this->options->SeparateDV && !$this->state->hideTableView)) return;

		$form = $this->options->TableName . '_form';
		$dvCode = (function_exists($form) ? (string) $form($this->state->selectedID, $this->options->AllowUpdate, (($this->state->hideTableView && $this->state->selectedID) ? 0 : $this->options->AllowInsert), $this->options->AllowDelete, $this->options->SeparateDV, $this->options->TemplateDV, $this->options->TemplateDVP) : '');

		if($this->state->permissions['view'] && $this->options->AllowDVNavigation) {
			$pageKeys = [];
			$keyIndex = count($this->options->QueryFieldsTV);
			foreach($this->state->pageRecords as $row) $pageKeys[] = $row[$keyIndex];
			$this->addDVNavigation($dvCode, $this->state->selectedID, $pageKeys, $this->state->firstRecord == 1, ($this->state->firstRecord + $this->state->recordsPerPage > $this->state->recordCount));
		}

		if($dvCode !== '') {
			// the record's form is the record functions' markup
			$this->html .= HtmlTemplate::render(
				'<div data-table="<%%TABLE%%>" class="col-xs-12 table-<%%TABLE%%> detail_view <%%CLASSES%%>"><div class="<%%FRAME%%>"><%%FORM%%></div></div>',
				[
					'TABLE' => $this->options->TableName,
					'CLASSES' => $this->options->DVClasses,
					'FRAME' => ($this->accessDenied($dvCode) ? 'alert alert-danger' : 'panel panel-default'),
					'FORM' => SafeHtml::from($dvCode),
				]
			);
			$this->contentType = 'detailview';
			$this->dvShown = true;
		}

		if($this->options->SeparateDV)
			$this->html .= HtmlTemplate::render('<input name="SearchString" value="<%%SEARCH%%>" type="hidden">', ['SEARCH' => $this->state->searchString]);

		// a record added inside a modal window: tell the page that opened it
		if($this->state->recordAdded && $this->state->embedded && $this->state->selectedID)
			$this->html .= HtmlTemplate::render(
				"<script>\$j(function() { Dravona.localStorage.setItem(Dravona.currentTableName() + '_last_added_id', <%%ID%%>); })</script>",
				['ID' => SafeHtml::json($this->state->selectedID)]
			);

		// a member who may add but not view: back to an empty form
		if(!$this->state->permissions['view'] && ($dvCode === '' || $this->accessDenied($dvCode)) && $this->state->selectedID && $this->state->recordAdded)
			$this->html .= HtmlTemplate::render("<script>setTimeout(function() { window.location = Dravona.currentTableName() + '_view.php'; }, 4000);</script>", []);
	}

	// The printable detail views of the ticked records, as many as a printout may hold.
	public function renderPrintableDetailViews() {
		if(!$this->state->printDV) return;

		$this->html .= $this->filtererField();

		$selectedCount = count($this->state->recordSelector);
		foreach($this->state->recordSelector as $id)
			$this->html .= HtmlTemplate::render("<input type=\"hidden\" name=\"record_selector[]\" value=\"<%%ID%%>\">\n", ['ID' => $id]);

		if($selectedCount >= 1 && $selectedCount <= datalist_max_records_dv_print) {
			$form = $this->options->TableName . '_form';
			$printed = '';
			foreach($this->state->recordSelector as $id)
				$printed .= (function_exists($form) ? (string) $form($id, 0, 0, 0, 1, $this->options->TemplateDV, $this->options->TemplateDVP) : '');
			if($printed !== '') {
				$printed = preg_replace('/<input .*?type="?image"?.*?>/', '', $printed);
				$this->html .= $printed;
			}
		} else {
			$this->html .= error_message($this->options->translation['Maximum records allowed to enable this feature is'] . ' ' . datalist_max_records_dv_print);
			$this->html .= HtmlTemplate::render('<input class="print-button" type="submit" value="<%%PRINT%%>">', ['PRINT' => $this->text('Print Preview Table View')]);
		}
	}

	// Closes the page's form, names what the page shows in ContentType, and links the table's detail
	// view script where the page shows a detail view.
	public function closeForm() {
		if($this->tvRowNeedsClosing) $this->html .= '</div>';
		$this->html .= '</form></div></div>';

		if($this->dvShown && $this->tvShown) $this->contentType = 'tableview+detailview';
		if($this->state->dvPrint) $this->contentType = 'print-detailview';
		if($this->state->print) $this->contentType = 'print-tableview';
		if($this->state->printDV) $this->contentType = 'print-detailview';

		$dvHook = APP_DIR . "/hooks/{$this->options->TableName}-dv.js";
		if(is_file($dvHook) && ($this->contentType == 'detailview' || $this->contentType == 'tableview+detailview'))
			$this->html .= "\n" . HtmlTemplate::render('<script src="<%%SRC%%>"></script>', ['SRC' => "hooks/{$this->options->TableName}-dv.js?" . @filemtime($dvHook)]);
	}

	function tv_tools() {
		ob_start();
		?>
		<?php if($this->options->ShowTableHeader) { ?>
			<div class="pull-right flip btn-group vspacer-md tv-tools">
				<button title="<%%HIDE_SHOW%%>" type="button" class="btn btn-default tv-toggle" data-toggle="collapse" data-target="#toggle-columns-container"><i class="glyphicon glyphicon-align-justify rotate90"></i></button>
			</div>
		<?php } ?>
		<div class="pull-right flip btn-group vspacer-md hspacer-md tv-tools" style="display: none;">
			<button title="<%%PREVIOUS%%>" type="button" class="btn btn-default tv-scroll" onclick="Dravona.TVScroll().less()"><i class="glyphicon glyphicon-step-backward"></i></button>
			<button title="<%%NEXT%%>" type="button" class="btn btn-default tv-scroll" onclick="Dravona.TVScroll().more()"><i class="glyphicon glyphicon-step-forward"></i></button>
		</div>
		<div class="clearfix"></div>

		<?php if($this->options->ShowTableHeader) { ?>
			<div class="collapse" id="toggle-columns-container">
				<div class="well pull-right flip" style="width: 100%; max-width: 600px;">
					<div class="row" id="toggle-columns">
						<div class="col-md-12">
							<div class="btn-group" style="width: 100%;">
								<button type="button" class="btn btn-default" id="show-all-columns" style="width: 33.3%;"><i class="glyphicon glyphicon-check"></i> <%%SHOW_ALL%%></button>
								<button type="button" class="btn btn-default" id="hide-all-columns" style="width: 33.3%;"><i class="glyphicon glyphicon-unchecked"></i> <%%HIDE_ALL%%></button>
								<button type="button" class="btn btn-default" id="toggle-columns-checks" style="width: 33.4%;"><i class="glyphicon glyphicon-random"></i> <%%TOGGLE%%></button>
							</div>
						</div>
						<div class="col-md-12">
							<button type="button" class="btn btn-default btn-block" id="toggle-columns-collapser" data-toggle="collapse" data-target="#toggle-columns-container"><i class="glyphicon glyphicon-ok"></i> <%%OK%%></button>
						</div>
					</div>
				</div>
				<div class="clearfix"></div>
			</div>
		<?php } ?>

		<script>
			$j(function() {
				// stored per application (the storage prefix) and per page file
				var storageKey = 'columns-' + location.pathname.split('/').pop().split('.')[0];

				function col_cookie(col_class, val) {
					if(col_class === undefined || col_class === null || col_class === '') return true;
					if(val !== undefined && val !== true && val !== false) val = true;
					col_class = String(col_class).trim().split(/\s+/)[0];

					var cols = Dravona.localStorage.getItem(storageKey);
					if(!cols || typeof(cols) != 'object') cols = {};

					if(cols[col_class] === undefined) {
						cols[col_class] = (val === undefined ? true : val);
						Dravona.localStorage.setItem(storageKey, cols);
						return cols[col_class];
					}

					if(val !== undefined) {
						cols[col_class] = val;
						Dravona.localStorage.setItem(storageKey, cols);
						return val;
					}

					return cols[col_class];
				}

				function show_column(col_class, show) {
					if(col_class === undefined || col_class === null) return;
					if(show === undefined) show = true;

					var cells = $j(document.getElementsByClassName(col_class));
					if(show === false) cells.hide(); else cells.show();

					Dravona.TVScroll().reset();
					col_cookie(col_class, show);
				}

				Dravona.TVScroll().less();

				<?php if($this->options->ShowTableHeader) { ?>
					$j('#toggle-columns-container').on('click', 'input[type=checkbox]', function() {
						show_column($j(this).attr('data-col'), $j(this).prop('checked'));
					});

					$j('.table_view th').each(function() {
						var th = $j(this);
						if(th.find('#select_all_records').length || th.hasClass('sum')) return;

						var col_class = String(th.attr('class') || '').trim().split(/\s+/)[0];
						if(!col_class) return;

						var box = $j('<input type="checkbox" checked>').attr('data-col', col_class);
						var label = $j('<label></label>').append(box).append(document.createTextNode(' ' + th.text().trim()));
						$j('<div class="col-md-6"><div class="checkbox"></div></div>').find('.checkbox').append(label).end().insertBefore('#toggle-columns-collapser');

						if(col_cookie(col_class) === false) $j('#toggle-columns input[type=checkbox]').last().trigger('click');
					});

					$j('#show-all-columns').on('click', function() { $j('#toggle-columns input[type=checkbox]:not(:checked)').trigger('click'); });
					$j('#hide-all-columns').on('click', function() { $j('#toggle-columns input[type=checkbox]:checked').trigger('click'); });
					$j('#toggle-columns-checks').on('click', function() { $j('#toggle-columns input[type=checkbox]').trigger('click'); });
				<?php } ?>
			});
		</script>
		<?php
		$slots = [];
		foreach(['HIDE_SHOW' => 'hide/show columns', 'PREVIOUS' => 'previous column', 'NEXT' => 'next column', 'SHOW_ALL' => 'Reset Filters', 'HIDE_ALL' => 'hide all', 'TOGGLE' => 'toggle', 'OK' => 'ok'] as $slot => $name)
			$slots[$slot] = $this->text($name);
		return HtmlTemplate::render(ob_get_clean(), $slots);
	}

	function resetSelection() {
		if($this->options->SeparateDV) return "document.forms[0].SelectedID.value = '';";
		return "document.forms[0].setAttribute('novalidate', 'novalidate');";
	}

	function getTVButtons($print = false, $xs = false) {
		if($print && $xs) return '';

		if($print) {
			return $this->translated(
				'<div class="btn-group btn-group-lg visible-sm visible-md visible-lg all_records pull-left">' .
					'<button class="btn btn-primary" type="button" id="sendToPrinter" onclick="window.print();"><i class="glyphicon glyphicon-print"></i> <%%TRANSLATION(Print)%%></button>' .
					'<button class="btn btn-default cancel-print" type="submit"><i class="glyphicon glyphicon-remove-circle"></i> <%%TRANSLATION(Cancel Printing)%%></button>' .
				'</div>'
			);
		}

		// the buttons the page offers, each a template whose SIZE makes it large on a narrow screen; the
		// script of a button is the page's own code
		$resetAndSubmit = 'document.forms[0].NoDV.value = 1; ' . $this->resetSelection() . ' return true;';
		$offered = [
			[$this->state->permissions['insert'] && $this->options->SeparateDV && $this->options->AllowInsert,
				'<button type="submit" id="addNew" name="addNew_x" value="1" class="btn<%%SIZE%%> btn-success"><i class="glyphicon glyphicon-plus-sign"></i> <%%TRANSLATION(Add New)%%></button>'],
			[$this->options->AllowPrinting,
				'<button onclick="' . $resetAndSubmit . '" type="submit" id="Print" name="Print_x" value="1" class="btn<%%SIZE%%> btn-default"><i class="glyphicon glyphicon-print"></i> <%%TRANSLATION(Print Preview)%%></button>'],
			[$this->options->AllowCSV,
				'<button onclick="' . $resetAndSubmit . '" type="submit" id="CSV" name="CSV_x" value="1" class="btn<%%SIZE%%> btn-default"><i class="glyphicon glyphicon-download-alt"></i> <%%TRANSLATION(CSV)%%></button>'],
			[getLoggedAdmin() !== false && $this->options->AllowAdminShowSQL,
				'<button onclick="$j(\'.sql-query-container, .sql-query-copier\').toggleClass(\'hidden\'); $j(this).toggleClass(\'active\');" type="button" id="ShowSQL" class="btn<%%SIZE%%> btn-default"><i class="glyphicon glyphicon-eye-open"></i> <%%TRANSLATION(SQL)%%></button>'],
			[$this->options->AllowFilters,
				'<button onclick="' . $resetAndSubmit . '" type="submit" id="Filter" name="Filter_x" value="1" class="btn<%%SIZE%%> btn-default"><i class="glyphicon glyphicon-filter"></i> <%%TRANSLATION(filter)%%></button>'],
			[$this->options->AllowFilters,
				'<button onclick="' . $resetAndSubmit . '" type="submit" id="NoFilter" name="NoFilter_x" value="1" class="btn<%%SIZE%%> btn-default"><i class="glyphicon glyphicon-remove-circle"></i> <%%TRANSLATION(Reset Filters)%%></button>'],
		];
		$buttons = [];
		foreach($offered as list($shown, $template))
			if($shown) $buttons[] = $this->translated($template, ['SIZE' => ($xs ? ' btn-lg' : '')]);

		if(!$xs)
			return HtmlTemplate::render(
				'<div class="btn-group btn-group-lg visible-sm visible-md visible-lg all_records pull-left"><%%BUTTONS%%></div>',
				['BUTTONS' => SafeHtml::from(implode('', $buttons))]
			);

		// a narrow screen: the first button, and the others in its drop-down
		$first = array_shift($buttons);
		$items = '';
		foreach($buttons as $button) $items .= HtmlTemplate::render('<li><%%BUTTON%%></li>', ['BUTTON' => SafeHtml::from($button)]);
		return HtmlTemplate::render(<<<'HTML'
<div class="visible-xs all_records"><div class="btn-group btn-group-block"><%%FIRST%%><button type="button" class="btn btn-default btn-lg dropdown-toggle" data-toggle="dropdown"><span class="caret"></span></button><ul class="dropdown-menu" role="menu"><%%ITEMS%%></ul></div></div>
HTML,
			['FIRST' => SafeHtml::from((string) $first), 'ITEMS' => SafeHtml::from($items)]
		);
	}

	private function console(&$html, $arr, $ret) {
		if($this->options->AllowConsoleLog)
			$html .= HtmlTemplate::render('<script>console.log(JSON.stringify(<%%LOG%%>, true, 2));</script>', ['LOG' => SafeHtml::json($arr)]);

		return $ret;
	}

	function addDVNavigation(&$dvCode, $id, $pks, $firstPage = false, $lastPage = false) {
		$log = ['id' => $id, 'pks' => $pks, 'firstPage' => $firstPage, 'lastPage' => $lastPage];

		$index = false;
		foreach($pks as $i => $pk) {
			if($pk == $id && (string) $id !== '') { $index = $i; break; }
		}
		$log['index'] = $index;
		if(!count($pks) || $index === false) return $this->console($dvCode, $log, true);

		$lastIndex = count($pks) - 1;
		$btnPrev = !($index == 0 && $firstPage);
		$btnNext = !($index == $lastIndex && $lastPage);
		$log += ['lastIndex' => $lastIndex, 'btnPrev' => $btnPrev, 'btnNext' => $btnNext];
		if(!$btnPrev && !$btnNext) return $this->console($dvCode, $log, true);

		$actionPrev = ($index == 0 ? 'setSelectedIDPreviousPage' : 'previousRecordDV');
		$actionNext = ($index == $lastIndex ? 'setSelectedIDNextPage' : 'nextRecordDV');
		$log += ['actionPrev' => $actionPrev, 'actionNext' => $actionNext];

		$previous = $next = SafeHtml::none();
		if($btnPrev)
			$previous = SafeHtml::from(HtmlTemplate::render(
				'<button class="btn btn-default previous-record ltr" type="submit" name="<%%ACTION%%>" value="1" style="width: 100%;"><i class="glyphicon glyphicon-step-backward"></i> <%%PREVIOUS%%></button>',
				['ACTION' => $actionPrev, 'PREVIOUS' => $this->text('Previous')]
			));
		if($btnNext)
			$next = SafeHtml::from(HtmlTemplate::render(
				'<button class="btn btn-default next-record ltr" type="submit" name="<%%ACTION%%>" value="1" style="width: 100%;"><%%NEXT%%> <i class="glyphicon glyphicon-step-forward"></i></button>',
				['ACTION' => $actionNext, 'NEXT' => $this->text('Next')]
			));
		$dvCode .= HtmlTemplate::render(
			'<div class="hidden"><div class="btn-group-vertical btn-group-lg" id="dv-navigation-buttons" style="width: 100%; margin: 0; margin-top: 10px;"><%%PREVIOUS%%><%%NEXT%%></div></div>',
			['PREVIOUS' => $previous, 'NEXT' => $next]
		);

		// the buttons side by side where the detail view's toolbar is wide enough, else one above the other
		$dvCode .= HtmlTemplate::render(<<<'HTML'
<script>$j(function() {
			var group = $j('#dv-navigation-buttons');
			var fit = function() {
				var buttons = group.find('button');
				if(group.width() > 300) {
					group.removeClass('btn-group-vertical').addClass('btn-group');
					buttons.css({ width: (100 / buttons.length) + '%' });
				} else {
					group.removeClass('btn-group').addClass('btn-group-vertical');
					buttons.css({ width: '100%' });
				}
			};
			$j(window).resize(fit);
			fit();
			group.appendTo('#' + Dravona.currentTableName() + '_dv_action_buttons > .btn-toolbar');
		})</script>
HTML, []);

		return $this->console($dvCode, $log, true);
	}

	// The filters page to include: the one a hook named, the member's, the group's, the table's, or the default one.
	private function filterPageFile($memberInfo) {
		if($this->options->FilterPage && is_file($this->options->FilterPage)) return $this->options->FilterPage;

		$hooks = APP_DIR . '/hooks/';
		$candidates = [];
		foreach([$memberInfo['username'] ?? '', $memberInfo['group'] ?? ''] as $name) {
			$name = (string) $name;
			// names from outside never lead out of the hooks folder
			if($name === '' || strpbrk($name, "/\\\0") !== false || strpos($name, '..') !== false) continue;
			$candidates[] = "{$hooks}{$this->options->TableName}.filters.{$name}.php";
		}
		$candidates[] = "{$hooks}{$this->options->TableName}.filters.php";

		foreach($candidates as $file) if(is_file($file)) return $file;

		return APP_DIR . '/defaultFilters.php';
	}

	// Why the record could not be deleted, above the page.
	public function renderDeleteRefused($message) {
		$this->html .= showNotifications($message, 'alert alert-danger', false);
	}

	// A page inside another page's modal window, its record deleted: the window closes after a moment.
	public function renderCloseParentModal() {
		$this->html .= HtmlTemplate::render('<script>$j(function() { setTimeout(function() { Dravona.closeParentModal(); }, 2000); })</script>', []);
	}

	// Sends the browser to $url (the page also says so, for a browser that ignores the header).
	public function redirectTo($url) {
		@header('Location: ' . $url);
		$this->html .= HtmlTemplate::render('<META HTTP-EQUIV="Refresh" CONTENT="0;url=<%%URL%%>">', ['URL' => $url]);
	}

	// Sends the page's note on the records of an export that an import of the file would refuse
	// ($counts: RecordRules::refusalCounts()): how many, and each rule they break with the field's
	// caption and how many break it; nothing where none does.
	public function sendExportRefusals($counts) {
		while(ob_get_level()) ob_end_clean();
		@header('Content-Type: text/html; charset=' . datalist_db_encoding);
		if(!is_array($counts) || empty($counts['records'])) return;

		$items = '';
		foreach($counts['rules'] as list($caption, $message, $count))
			$items .= HtmlTemplate::render('<li><%%CAPTION%%>: <%%MESSAGE%%> (<%%COUNT%%>)</li>', ['CAPTION' => $caption, 'MESSAGE' => SafeHtml::from($message), 'COUNT' => (string) $count]);
		echo HtmlTemplate::render(
			'<div class="alert alert-warning export-refusals"><i class="glyphicon glyphicon-warning-sign"></i> <%%TEXT%%><ul><%%ITEMS%%></ul></div>',
			['TEXT' => SafeHtml::from(str_replace('[x]', (string) intval($counts['records']), (string) ($this->options->translation['export records refused'] ?? ''))), 'ITEMS' => SafeHtml::from($items)]
		);
	}

	// The application's text $name, for a template: markup as it is written, and where the slot is an
	// attribute, the text it reads as.
	private function text($name) {
		$text = (string) ($this->options->translation[$name] ?? '');
		return SafeHtml::from($text, Charset::decodeEntities($text));
	}

	// Markup of the page's own with the application's texts in its TRANSLATION slots and the values
	// $slots gives in the others; a text the language file lacks shows as its slot.
	private function translated($html, $slots = []) {
		foreach(HtmlTemplate::slots($html) as $name)
			if(preg_match('/^TRANSLATION\((.+)\)$/s', $name, $m) && isset($this->options->translation[$m[1]])) $slots[$name] = $this->text($m[1]);
		return HtmlTemplate::render($html, $slots, HtmlTemplate::KEEP_UNFILLED);
	}

	// The slots of the table's title link: its address, icon and title (the page's own markup).
	private function titleSlots() {
		return [
			'HREF' => $this->options->TableName . '_view.php?' . $this->state->windowQuery,
			'ICON' => $this->options->TableIcon,
			'TITLE' => SafeHtml::from($this->options->TableTitle),
		];
	}

	// Whether the column of field $name holds rich text (HTML), which the table view shows as HTML.
	private function isRichText($name) {
		return is_array($this->options->RichTextFields) && in_array((string) $name, $this->options->RichTextFields, true);
	}

	// {{KIND_METHODS}}
	// Whether the column of field $name is a lookup whose caption names an uploaded file, which the
	// table view shows as a link to that file.
	private function isFileLink($name) {
		return is_array($this->options->FileLinkFields) && in_array((string) $name, $this->options->FileLinkFields, true);
	}

	// The cell content of a value of column $name.
	private function shownValue($name, $value) {
		// {{KIND_CELLS}}
		if($this->isFileLink($name))
			return ($value === '' ? '' : HtmlTemplate::render(
				'<a href="<%%HREF%%>" target="_nWindow"><%%NAME%%></a>',
				['HREF' => getUploadDir('') . rawurlencode($value), 'NAME' => SafeHtml::lines($value)]
			));
		return self::cellValue($value, $this->isRichText($name));
	}

	// A record's value as cell content: plain text as the text it is (line breaks kept), rich text
	// cleaned of scripts; never read as a template placeholder, and with the quotes of its text
	// encoded so that it stays one value also where a template puts it inside an attribute.
	private static function cellValue($value, $richText = false) {
		if(!$richText) return (string) SafeHtml::lines($value);

		$value = str_replace(['<%%', '%%>'], ['&lt;%%', '%%&gt;'], safe_html($value));
		$parts = preg_split('/(<[^>]*>)/', $value, -1, PREG_SPLIT_DELIM_CAPTURE);
		foreach($parts as $i => $part) {
			if($i % 2 == 0) $parts[$i] = str_replace(['"', "'"], ['&quot;', '&#039;'], $part);
		}

		return implode('', $parts);
	}

	// The script that leaves out the child-record cells of the tables the member may neither add to
	// nor view, and hides the links of either that the member may not use.
	private function hideInaccessibleChildrenFromTV() {
		$map = [];
		foreach(getChildTables($this->options->TableName) as $childTable => $lookupFields) {
			$permissions = DataListState::tablePermissions($childTable);
			foreach($lookupFields as $lookupField => $config) {
				$map[$childTable][$lookupField] = [
					'insert' => ($permissions['insert'] != 0),
					'view' => ($permissions['view'] != 0),
				];
			}
		}

		ob_start();
		?>
		<script>
			$j(function() {
				var permissions = <%%PERMISSIONS%%>,
					handled = [];

				$j('.child-records-info').each(function() {
					var table = $j(this).attr('data-table'), field = $j(this).attr('data-lookup-field');
					if(handled.indexOf(table + field) > -1) return;
					handled.push(table + field);

					var cells = $j('.child-records-info').filter(function() {
						return $j(this).attr('data-table') == table && $j(this).attr('data-lookup-field') == field;
					});

					var p = (permissions[table] !== undefined ? permissions[table][field] : undefined);
					if(p === undefined || (!p.insert && !p.view)) {
						cells.remove();
						return;
					}

					cells.find('.new-child').css({ visibility: p.insert ? 'visible' : 'hidden' });
					cells.find('.children-count-link').css({ visibility: p.view ? 'visible' : 'hidden' });
				});
			});
		</script>
		<?php
		return HtmlTemplate::render(ob_get_clean(), ['PERMISSIONS' => SafeHtml::json($map)]);
	}
}
