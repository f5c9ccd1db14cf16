<?php

class DataList {
	// The engine of every table page: request cleaning, record commands, the table view, the detail view, filters, sorting, paging, printing and CSV export.
	// aggregates of the listed records that the page shows below them (a select list, such as
	// SUM(`t`.`a`), SUM(`t`.`b`)): read with the record count, their values left in SumRow
	var $QuerySums = '', $SumRow = false;
	// the quick search's conditions and their part of QueryWhere, and that part as the count states it
	private $searchConditions = [], $searchClause = '', $countSearchClause = null, $searchText = '';
	// the request as the page reads it: each value one text, cleaned, cleared where the page does not
	// allow it; the command that the request carries may change the selected record, the first record
	// shown, the ownership choice and the search
	private $embedded = 0, $autoClose = 0, $selectedID = '', $sortField = '', $sortDirection = '', $firstRecord = 0, $displayRecords = 'all', $searchString = '', $recordSelector = [], $appliedPageSize = 0, $memberInfo = [];
	// the commands of the request, each the text of its parameter ('' when absent or not allowed):
	// insert_x, update_x, delete_x (with confirmed, the member's go-ahead to delete a record that has
	// child records), deselect_x, addNew_x, Print_x, PrintTV, PrintDV, dvprint_x, Filter_x,
	// SaveFilter_x, NoFilter_x, Search_x, CSV_x, Previous_x and Next_x
	private $insert = '', $update = '', $delete = '', $skipChecks = '', $deselect = '', $addNew = '', $print = '', $printTV = '', $printDV = '', $dvPrint = '', $filter = '', $saveFilter = '', $noFilter = '', $search = '', $csv = '', $previous = '', $next = '';
	// the detail view's button to the record before or after the selected one: setSelectedIDPreviousPage,
	// setSelectedIDNextPage, previousRecordDV, nextRecordDV or ''
	private $dvStep = '';
	// what the page shows: the view (TV, DV, TVDV, TVP, DVP or Filters), the count of the listed
	// records and the records of the page, whether the table and the detail view are written, and
	// whether the list's container is open
	private $currentView = '', $recordCount = 0, $pageRecords = [], $tvShown = false, $dvShown = false, $tvRowNeedsClosing = false;
	var $QueryFieldsTV, $QueryFieldsCSV, $QueryFieldsFilters, $QueryFieldsQS, $QueryFrom, $QueryWhere, $QueryOrder, $filterers, $translation, $FilterAnd, $FilterField, $FilterOperator, $FilterValue, $QueryFieldsIndexed, $FilterPage, $QuerySearchableFields, $SortFields, $TableIcon, $QuickSearchText, $ccffv, $ColCaption, $ColNumber, $ColFieldName, $QueryFields, $ColWidth, $TableName, $AllowSelection, $AllowDelete, $AllowMassDelete, $AllowDeleteOfParents, $AllowInsert, $AllowUpdate, $SeparateDV, $Permissions, $AllowFilters, $AllowSavingFilters, $AllowSorting, $AllowNavigation, $AllowPrinting, $AllowPrintingDV, $HideTableView, $AllowCSV, $AllowAdminShowSQL, $CSVSeparator, $QuickSearch, $RecordsPerPage, $ScriptFileName, $RedirectAfterInsert, $TableTitle, $PrimaryKey, $DefaultSortField, $DefaultSortDirection, $Template, $SelectedTemplate, $TemplateDV, $TemplateDVP, $ShowTableHeader, $TVClasses, $DVClasses, $AllowDVNavigation, $AllowConsoleLog, $ContentType, $HasCalculatedFields, $RichTextFields = [], $FloatFields = [], $CheckBoxFields = [], $FileLinkFields = [], $HTML;

	function __construct() {
		$this->DataList();
	}

	function DataList() {
		global $Translation;

		$this->translation = $Translation;

		$this->AllowSelection = 1;
		$this->AllowDelete = 1;
		$this->AllowInsert = 1;
		$this->AllowUpdate = 1;
		$this->AllowFilters = 1;
		$this->AllowNavigation = 1;
		$this->AllowPrinting = 1;
		$this->AllowPrintingDV = 1;
		$this->HideTableView = 0;
		$this->QuickSearch = 0;
		$this->AllowCSV = 0;
		$this->AllowAdminShowSQL = 0;
		$this->CSVSeparator = ',';
		$this->AllowDVNavigation = true;
		$this->AllowConsoleLog = false;
		$this->RecordsPerPage = 10;
		$this->Template = '';
		$this->HTML = '';
		$this->filterers = [];
	}

	function showTV() {
		if($this->SeparateDV) {
			$this->HideTableView = (empty($this->Permissions['view']) ? 1 : 0);
		}
	}

	function hideTV() {
		if($this->SeparateDV) {
			$this->HideTableView = 1;
		}
	}

	// Draws the page that the request asks for into HTML (or sends the browser on, or the CSV file),
	// one step after another; the steps share the page state declared above.
	function Render() {
		$this->prepareMembers();
		$this->readRequest();
		$this->applyPermissionsToQuery($this->displayRecords);
		$this->memberInfo = getMemberInfo();
		$this->dropDisallowedCommands();
		$this->currentView = $this->requestedView();

		$this->openForm();
		if(!$this->runCommand()) return;

		$this->recordCount = 0;
		$this->pageRecords = [];
		if($this->Permissions['view']) {
			$this->narrowQuery();
			$this->orderQuery();
			if($this->csv) {
				$this->outputCSV();
				exit;
			}

			$this->readCount();
			$this->readPage();
			$this->followDVNavigation();

			$this->renderDVTitle();
			$this->renderToolbar();
			$this->renderTable();
		}

		$this->renderPageState();
		$this->renderDetailView();
		$this->renderPrintableDetailViews();
		$this->closeForm();
	}

	// Members that the page set as it pleased, made what the later steps walk: lists, texts, and the
	// filterable fields by number.
	private function prepareMembers() {
		foreach(['QueryFieldsTV', 'QueryFieldsCSV', 'QueryFieldsFilters', 'QueryFieldsQS', 'SortFields', 'filterers', 'ColCaption', 'ColNumber', 'ColFieldName', 'ColWidth'] as $member)
			if(!is_array($this->{$member})) $this->{$member} = [];
		$this->QueryFrom = (string) $this->QueryFrom;
		$this->QueryWhere = (string) $this->QueryWhere;
		$this->QueryOrder = (string) $this->QueryOrder;
		$this->QuerySums = (string) $this->QuerySums;

		$this->QueryFieldsIndexed = reIndex($this->QueryFieldsFilters);
	}

	// Reads the request: each value as one text, the page size within its bounds, the filters and
	// the sort cleaned.
	private function readRequest() {
		$this->embedded = intval(self::requestText('Embedded'));
		$this->autoClose = intval(self::requestText('AutoClose'));
		$this->sortField = self::requestText('SortField');
		$this->sortDirection = self::requestText('SortDirection');
		$this->firstRecord = intval(self::requestText('FirstRecord'));
		$this->previous = self::requestText('Previous_x');
		$this->next = self::requestText('Next_x');
		$this->filter = self::requestText('Filter_x');
		$this->saveFilter = self::requestText('SaveFilter_x');
		$this->noFilter = self::requestText('NoFilter_x');
		$this->search = self::requestText('Search_x');
		$this->searchString = self::requestText('SearchString');
		$this->csv = self::requestText('CSV_x');
		$this->print = self::requestText('Print_x');
		$this->printTV = self::requestText('PrintTV');
		$this->printDV = self::requestText('PrintDV');
		$this->selectedID = self::requestText('SelectedID');
		$this->insert = self::requestText('insert_x');
		$this->update = self::requestText('update_x');
		$this->delete = self::requestText('delete_x');
		$this->skipChecks = self::requestText('confirmed');
		$this->deselect = self::requestText('deselect_x');
		$this->addNew = self::requestText('addNew_x');
		$this->dvPrint = self::requestText('dvprint_x');

		// page size: the request's choice when it is a positive number, capped at the size of a whole printout
		$requestedPageSize = intval(self::requestText('RecordsPerPage'));
		if($requestedPageSize > 0) $this->RecordsPerPage = $requestedPageSize;
		$this->RecordsPerPage = intval($this->RecordsPerPage);
		if($this->RecordsPerPage < 1) $this->RecordsPerPage = 10;
		if($this->RecordsPerPage > datalist_max_records_per_page) $this->RecordsPerPage = datalist_max_records_per_page;
		$this->appliedPageSize = $this->RecordsPerPage;

		$this->displayRecords = self::requestText('DisplayRecords');
		if($this->displayRecords !== 'user' && $this->displayRecords !== 'group') $this->displayRecords = 'all';

		list($this->FilterAnd, $this->FilterField, $this->FilterOperator, $this->FilterValue) = $this->validate_filters($_REQUEST);

		$recordSelector = Request::val('record_selector');
		$this->recordSelector = (is_array($recordSelector) ? array_values(array_map('strval', array_filter($recordSelector, 'is_scalar'))) : []);

		// record navigation of the detail view: at most one of the four
		$this->dvStep = '';
		if($this->selectedID && $this->AllowDVNavigation) {
			foreach(['setSelectedIDPreviousPage', 'setSelectedIDNextPage', 'previousRecordDV', 'nextRecordDV'] as $step) {
				if(!self::requestText($step)) continue;
				$this->dvStep = $step;
				break;
			}
		}

		list($this->sortField, $this->sortDirection) = $this->cleanSort($this->sortField, $this->sortDirection);
	}

	// Clears the commands that this page does not allow, and the selection where the member may not select.
	private function dropDisallowedCommands() {
		if(!$this->AllowDelete) $this->delete = '';
		if(!$this->AllowDeleteOfParents) $this->skipChecks = '';
		if(!$this->AllowInsert) { $this->insert = ''; $this->addNew = ''; }
		if(!$this->AllowUpdate) $this->update = '';
		if(!$this->AllowFilters) $this->filter = '';
		if(!$this->AllowPrinting) { $this->print = ''; $this->printTV = ''; }
		if(!$this->AllowPrintingDV) $this->printDV = '';
		if(!$this->QuickSearch) $this->searchString = '';
		if(!$this->AllowCSV) $this->csv = '';

		// who may select records
		$this->Permissions = self::tablePermissions($this->TableName);
		if($this->Permissions['edit'] || $this->Permissions['delete']) {
			$this->AllowSelection = 1;
		} elseif(!$this->AllowSelection) {
			$this->AllowPrintingDV = 0;
			$this->selectedID = '';
			$this->printDV = '';
		}
		if(!$this->AllowSelection || !$this->selectedID) $this->dvPrint = '';
	}

	// The view that the request asks for: TV, DV, TVDV, TVP, DVP or Filters.
	private function requestedView() {
		if($this->print || $this->printTV) return 'TVP';
		if($this->dvPrint || $this->printDV) return 'DVP';
		if($this->filter) return 'Filters';
		if(!$this->SeparateDV) return 'TVDV';
		if(($this->selectedID && !$this->deselect && !$this->delete) || $this->addNew) return 'DV';
		return 'TV';
	}

	// Opens the page's one form; the page is a table view until a later step makes it more.
	private function openForm() {
		$this->tvShown = false;
		$this->dvShown = false;
		$this->tvRowNeedsClosing = false;

		$this->HTML .= '<div class="row' . ($this->HasCalculatedFields ? ' has-calculated-fields' : '') . '"><div class="col-xs-12">';
		$this->HTML .= '<form ' . (datalist_image_uploads_exist ? 'enctype="multipart/form-data" ' : '') . 'method="post" name="myform" action="' . html_attr($this->ScriptFileName) . '">';
		if($this->embedded) $this->HTML .= '<input name="Embedded" value="1" type="hidden">';
		if($this->autoClose) $this->HTML .= '<input name="AutoClose" value="1" type="hidden">';
		$this->HTML .= csrf_token();
		$this->HTML .= '<script>function enterAction() { if($j(\'input[name=SearchString]:focus\').length) { $j(\'#Search\').click(); } return false; }</script>';
		$this->HTML .= '<input id="EnterAction" type="submit" style="visibility: hidden; position: fixed; left: 0px; top: -250px;" onclick="return enterAction();">';

		$this->ContentType = 'tableview';
	}

	// Carries out the one command that a request may carry. False when the page is done with it:
	// the browser is sent to another address, or the filters page is written.
	private function runCommand() {
		// a print of the table view is its print preview
		if($this->printTV) {
			$this->print = 1;
			$_REQUEST['Print_x'] = 1;
		}

		if($this->deselect) {
			$this->selectedID = '';
			$this->showTV();

		} elseif($this->insert) {
			$this->insertRecord();
			return false;

		} elseif($this->delete) {
			$this->deleteRecord();

		} elseif($this->update) {
			$this->updateRecord();
			return false;

		} elseif($this->addNew) {
			$this->selectedID = '';
			$this->hideTV();

		} elseif($this->print) {
			$this->AllowNavigation = 0;
			$this->AllowSelection = 0;

		} elseif($this->saveFilter && $this->AllowSavingFilters) {
			$this->renderSaveFilterPanel();

		} elseif($this->filter) {
			$this->renderFiltersPage();
			return false;

		} elseif($this->noFilter) {
			$this->clearFilters();

		} elseif($this->selectedID) {
			$this->hideTV();
		}

		return true;
	}

	// The page state that insert and update carry into their redirect.
	private function stateQuery($forInsert) {
		$query = '';
		foreach($this->filterers as $filterer => $caption) {
			$value = self::requestText("filterer_{$filterer}");
			if($value !== '') $query .= '&filterer_' . urlencode($filterer) . '=' . urlencode($value);
		}
		for($i = 1; $i <= FILTER_GROUPS * FILTERS_PER_GROUP; $i++) {
			if(!$this->isValidFilter($i)) continue;
			$query .= "&FilterAnd[{$i}]=" . urlencode($this->FilterAnd[$i])
				. "&FilterField[{$i}]=" . urlencode($this->FilterField[$i])
				. "&FilterOperator[{$i}]=" . urlencode($this->FilterOperator[$i])
				. "&FilterValue[{$i}]=" . urlencode($this->FilterValue[$i]);
		}
		if($forInsert) {
			if($this->embedded) $query .= '&Embedded=1&SelectedID=' . urlencode($this->selectedID);
			if($this->autoClose) $query .= '&AutoClose=1';
			$query .= '&SortField=' . urlencode($this->sortField) . '&SortDirection=' . urlencode($this->sortDirection) . '&FirstRecord=' . urlencode($this->firstRecord);
		} else {
			$query .= '&SortField=' . urlencode($this->sortField) . '&SortDirection=' . urlencode($this->sortDirection) . '&FirstRecord=' . urlencode($this->firstRecord) . '&Embedded=' . urlencode($this->embedded);
			if($this->autoClose) $query .= '&AutoClose=1';
		}
		$query .= '&DisplayRecords=' . urlencode($this->displayRecords) . '&SearchString=' . urlencode($this->searchString);

		return substr($query, 1);
	}

	// Adds the posted record, then sends the browser on: to the address the page names for after an
	// insert, else back to this page, with the new record selected where the member may view it.
	private function insertRecord() {
		$this->requireToken();

		$error_message = '';
		$field_errors = [];
		$insertRecord = $this->TableName . '_insert';
		$this->selectedID = (function_exists($insertRecord) ? $insertRecord($error_message, $field_errors) : false);

		$status = 'record-added-ok=' . rand();
		if(!$this->selectedID) {
			// back to the new record's form, holding what was typed
			$this->selectedID = '';
			$status = self::errorReference($error_message) . $this->typedFormReference('', $field_errors) . 'record-added-error=' . rand();
			$url = $this->ScriptFileName . '?' . $status . '&addNew_x=1&' . $this->stateQuery(true) . '&' . WindowMessages::windowIdQuery();
			$this->redirectTo($url);
			return;
		} elseif((string) $error_message !== '') {
			// saved, but with something left undone (children that could not be copied): the person is told
			$status = self::errorReference($error_message) . 'record-added-warning=' . rand();
		}
		$this->selectedID = (string) $this->selectedID;
		$state = $this->stateQuery(true);

		if($this->RedirectAfterInsert) {
			$url = $this->RedirectAfterInsert . (strpos($this->RedirectAfterInsert, '?') === false ? '?' : '&') . $status;
			if($this->ScriptFileName && strpos($url, $this->ScriptFileName) !== false) $url .= '&' . $state;
			$url = str_replace('#ID#', urlencode($this->selectedID), $url);
		} else {
			$url = $this->ScriptFileName . '?' . $status . '&' . $state;
			if($this->Permissions['view']) $url .= '&SelectedID=' . urlencode($this->selectedID);
		}
		$url .= (strpos($url, '?') === false ? '?' : '&') . WindowMessages::windowIdQuery();

		$this->redirectTo($url);
	}

	// Deletes the selected record. A script's request gets the answer alone; a page shows why a
	// delete failed beside the record, or the list without it.
	private function deleteRecord() {
		$this->requireToken();

		$deleteRecord = $this->TableName . '_delete';
		$result = (function_exists($deleteRecord) ? $deleteRecord($this->selectedID, $this->AllowDeleteOfParents, $this->skipChecks) : $this->translation["Couldn't delete this record"]);

		if(is_ajax()) {
			while(ob_get_level()) ob_end_clean();
			echo ($result ? (string) $result : 'OK');
			exit;
		}

		if($result) {
			$this->HTML .= showNotifications($result, 'alert alert-danger', false);
			$this->hideTV();
			$this->currentView = ($this->SeparateDV ? 'DV' : 'TVDV');
		} else {
			$_REQUEST['record-deleted-ok'] = 1;
			$this->selectedID = '';
			$this->showTV();
			if($this->embedded) $this->HTML .= '<script>$j(function() { setTimeout(function() { Dravona.closeParentModal(); }, 2000); })</script>';
		}
	}

	// Saves the posted changes of the selected record, then sends the browser back to it.
	private function updateRecord() {
		$this->requireToken();

		$error_message = '';
		$field_errors = [];
		$updateRecord = $this->TableName . '_update';
		$updated = (function_exists($updateRecord) ? $updateRecord($this->selectedID, $error_message, $field_errors) : false);

		$status = 'record-updated-ok=' . rand();
		if($updated === false)
			$status = self::errorReference($error_message) . $this->typedFormReference((string) $this->selectedID, $field_errors) . 'record-updated-error=' . rand();

		$url = $this->ScriptFileName . '?SelectedID=' . urlencode($this->selectedID) . '&' . $this->stateQuery(false) . '&' . $status . '&' . WindowMessages::windowIdQuery();

		$this->redirectTo($url);
	}

	// The panel with the permalink of the filters in force and, for a signed-in member, the box that saves it.
	private function renderSaveFilterPanel() {
		// the permalink starts from this page's own address, whatever page the request came from
		$permalink = application_url($this->ScriptFileName) . '?SortField=' . urlencode($this->sortField) . '&SortDirection=' . urlencode($this->sortDirection) . '&';
		for($i = 1; $i <= FILTER_GROUPS * FILTERS_PER_GROUP; $i++) {
			if($this->isValidFilter($i)) {
				foreach(['FilterAnd', 'FilterField', 'FilterOperator', 'FilterValue'] as $filterArray)
					$permalink .= urlencode("{$filterArray}[{$i}]") . '=' . urlencode($this->{$filterArray}[$i]) . '&';
			} elseif($i % FILTERS_PER_GROUP == 1 && isset($this->FilterAnd[$i]) && ($this->FilterAnd[$i] === 'and' || $this->FilterAnd[$i] === 'or')) {
				$permalink .= urlencode("FilterAnd[{$i}]") . '=' . urlencode($this->FilterAnd[$i]) . '&';
			}
		}
		$permalink = substr($permalink, 0, -1);

		$this->HTML .= '<div id="save-filter-panel" class="row tspacer-lg"><div class="col-md-6 col-md-offset-3"><div class="panel panel-info"><div class="panel-body">';
		$this->HTML .= '<div>';
		$this->HTML .= '<a href="#" class="pull-right panel-close" onclick="$j(\'#save-filter-panel\').remove(); return false;">&times;</a>';
		$this->HTML .= '<a href="' . html_attr($permalink) . '" title="' . html_attr($this->translation['bookmark or share']) . '" class="text-bold" id="save-filter-link"><i class="glyphicon glyphicon-link"></i> ' . $this->translation['permalink'] . '</a>';
		$this->HTML .= '<span class="text-muted hspacer-lg">' . $this->translation['bookmark or share'] . '</span>';
		$this->HTML .= '</div>';
		if(!Authentication::isGuest()) {
			$this->HTML .= '<div class="well vspacer-lg">';
			$this->HTML .= '<input type="text" class="form-control" id="save-filter-title" placeholder="' . html_attr($this->translation['provide link title']) . '">';
			$this->HTML .= '<button type="button" class="btn btn-info btn-block vspacer-lg" disabled id="save-filter-btn"><i class="glyphicon glyphicon-ok"></i> ' . $this->translation['save filter link'] . '</button>';
			$this->HTML .= '</div>';
		}
		$this->HTML .= '</div></div></div></div>';
	}

	// The filters page in place of the list; it ends the page's form.
	private function renderFiltersPage() {
		// sort rows of the filters page: one map of column number => direction per sort column
		$orderBy = [];
		if($this->sortField !== '') {
			foreach(explode(',', $this->sortField) as $entry) {
				$parts = preg_split('/\s+/', trim($entry), 2);
				$orderBy[] = [$parts[0] => (strtolower($parts[1] ?? '') == 'desc' ? 'desc' : 'asc')];
			}
			$last = count($orderBy) - 1;
			$orderBy[$last] = [key($orderBy[$last]) => (strtolower($this->sortDirection) == 'desc' ? 'desc' : 'asc')];
		}

		$this->FilterPage = $this->filterPageFile($this->memberInfo);

		// what the filters page reads (and compacts, the filters)
		$Translation = &$this->translation;
		$FilterAnd = &$this->FilterAnd;
		$FilterField = &$this->FilterField;
		$FilterOperator = &$this->FilterOperator;
		$FilterValue = &$this->FilterValue;
		$DisplayRecords = $this->displayRecords;
		$SearchString = $this->searchString;
		$SortField = $this->sortField;
		$SortDirection = $this->sortDirection;
		$FirstRecord = $this->firstRecord;
		$SelectedID = $this->selectedID;
		$Embedded = $this->embedded;
		$AutoClose = $this->autoClose;
		$mi = $this->memberInfo;

		ob_start();
		@include($this->FilterPage);
		$this->HTML .= ob_get_clean();

		$this->HTML .= '<input name="SortField" value="' . html_attr($this->sortField) . '" type="hidden">';
		$this->HTML .= '<input name="SortDirection" type="hidden" value="' . html_attr($this->sortDirection) . '">';
		$this->HTML .= '<input name="FirstRecord" type="hidden" value="1">';
		$this->HTML .= '</form></div></div>';

		$this->ContentType = 'filters';
	}

	// Clears the filters, the search and the ownership choice, and goes back to the first record.
	private function clearFilters() {
		for($i = 1; $i <= FILTER_GROUPS * FILTERS_PER_GROUP; $i++) {
			$this->FilterField[$i] = '';
			$this->FilterOperator[$i] = '';
			$this->FilterValue[$i] = '';
		}
		$this->displayRecords = 'all';
		$this->searchString = '';
		$this->firstRecord = 1;
		foreach($this->filterers as $filterer => $caption) $_REQUEST["filterer_{$filterer}"] = '';
	}

	// The first lookup filterer that the request sets, as [field, value]; false when it sets none.
	private function requestedFilterer() {
		foreach($this->filterers as $filterer => $caption) {
			$value = self::requestText("filterer_{$filterer}");
			if($value !== '') return [$filterer, $value];
		}
		return false;
	}

	// Narrows the query to what the request asks for: the lookup filterer, the quick search, the filter groups.
	private function narrowQuery() {
		// lookup filterer: the first one that the request sets narrows the view
		$filterer = $this->requestedFilterer();
		if($filterer) $this->QueryWhere .= " and `{$this->TableName}`.`{$filterer[0]}`='" . makeSafe($filterer[1]) . "' ";

		$this->applyQuickSearch();
		$this->applyFilterGroups();
	}

	// The quick search: records with the text in any searchable field; a new search starts at the first record.
	private function applyQuickSearch() {
		if($this->searchString === '') return;
		if($this->search) $this->firstRecord = 1;

		if(!is_array($this->QuerySearchableFields)) $this->QuerySearchableFields = [];
		foreach($this->QueryFieldsQS as $expression => $caption)
			if(stripos($expression, '<img') === false) $this->QuerySearchableFields[$expression] = $caption;

		if(!count($this->QuerySearchableFields)) return;

		// the text as typed: its %, _ and \ are characters to find, not patterns
		$like = self::containsPattern($this->searchString);
		$conditions = [];
		foreach($this->QuerySearchableFields as $expression => $caption) $conditions[] = "{$expression} LIKE {$like}";
		$this->searchConditions = $conditions;
		$this->searchText = $this->searchString;
		$this->searchClause = ' AND (' . implode(' OR ', $conditions) . ')';
		$this->QueryWhere .= $this->searchClause;
	}

	// The filter groups: the conditions of a group joined by their own and/or, the groups by that of their first condition.
	private function applyFilterGroups() {
		$groups = '';
		$groupCount = 0;
		for($first = 1; $first <= FILTER_GROUPS * FILTERS_PER_GROUP; $first += FILTERS_PER_GROUP) {
			$filters = [];
			$groupJoin = 'and';
			for($j = $first; $j < $first + FILTERS_PER_GROUP; $j++) {
				if(!$this->isValidFilter($j)) continue;

				$condition = $this->filterCondition($j);
				if(!count($filters)) {
					$groupJoin = self::joinWord($this->FilterAnd[$first] ?? '');
					$filters[] = $condition;
				} else {
					$filters[] = self::joinWord($this->FilterAnd[$j]) . ' ' . $condition;
				}
			}
			if(!count($filters)) continue;

			$groups .= ($groupCount ? " {$groupJoin} " : '') . '(' . implode(' ', $filters) . ')';
			$groupCount++;
		}
		if($groupCount) $this->QueryWhere .= " AND ({$groups})";
	}

	// The sort order: an order set by a hook wins over the request's sort, which wins over the default sort.
	private function orderQuery() {
		if(stripos($this->QueryOrder, 'order by ') === false && $this->sortField !== '' && $this->AllowSorting) {
			$columns = [];
			foreach(self::sortPairs($this->sortField) as $pair) {
				list($number, $direction) = $pair;
				$columns[] = trim($this->SortFields[$number] . ' ' . $direction);
			}
			$last = count($columns) - 1;
			$columns[$last] = trim($columns[$last] . ' ' . $this->sortDirection);
			$this->QueryOrder = 'ORDER BY ' . implode(', ', $columns);
		}
		if($this->DefaultSortField && $this->QueryOrder === '') {
			$this->QueryOrder = 'ORDER BY ' . $this->DefaultSortField . ' ' . $this->DefaultSortDirection;
		}
		$this->QueryOrder = $this->totalOrder($this->QueryOrder);
	}

	// The count of the listed records, with the column sums when the page shows any. It and the page
	// of records run on the page's own connection, so that they see what the page's session set.
	private function readCount() {
		$countRow = $this->countRecords();
		$this->recordCount = intval($countRow[0] ?? 0);
		if($this->QuerySums !== '') $this->SumRow = ($countRow ? array_slice($countRow, 1) : false);
	}

	// The page of records where the count places it.
	private function readPage() {
		list($this->firstRecord, $this->RecordsPerPage) = $this->placePage($this->recordCount);
		$this->pageRecords = $this->getTVRecords($this->firstRecord);
	}

	// The page for a given record count: [first record, records per page].
	private function placePage($count) {
		$first = $this->firstRecord;
		$perPage = $this->RecordsPerPage;
		$rows = $perPage;
		if(!$count) {
			$first = 1;
		} elseif($this->AllowNavigation && $count > $perPage) {
			// past the end: step back by whole pages, keeping the place in the page grid
			if($first > $count) {
				$over = $first - $count;
				$first = $count - (($perPage - $over % $perPage) % $perPage);
			}
			if($first < 1) $first = 1;

			if($this->previous) {
				$first -= $perPage;
				if($first <= 0) $first = 1;
			} elseif($this->next) {
				$first += $perPage;
				if($first > $count) $first = $count - ($count % $perPage) + 1;
				if($first > $count) $first = $count - $perPage + 1;
				if($first <= 0) $first = 1;
			}
		} else {
			// everything on one page (or a print preview): at most a whole printout
			$first = 1;
			$rows = datalist_max_records_per_page;
		}

		// the detail view's previous and next record across page boundaries
		if($this->selectedID && $count && $this->AllowDVNavigation) {
			if($this->dvStep === 'setSelectedIDPreviousPage' && $first > $rows) $first -= $rows;
			elseif($this->dvStep === 'setSelectedIDNextPage' && $count >= $first + $rows) $first += $rows;
		}
		return [$first, $rows];
	}

	// The record that the detail view's previous or next button asks for, among the records of the page.
	private function followDVNavigation() {
		if(!$this->selectedID || !count($this->pageRecords)) return;

		$keyIndex = count($this->QueryFieldsTV);
		$index = false;
		if($this->dvStep === 'setSelectedIDPreviousPage') {
			$index = count($this->pageRecords) - 1;
		} elseif($this->dvStep === 'setSelectedIDNextPage') {
			$index = 0;
		} elseif($this->dvStep === 'previousRecordDV' || $this->dvStep === 'nextRecordDV') {
			foreach($this->pageRecords as $i => $row) {
				if($row[$keyIndex] != $this->selectedID) continue;
				$index = $i;
				if($this->dvStep === 'previousRecordDV' && $i > 0) $index = $i - 1;
				if($this->dvStep === 'nextRecordDV') $index = $i + 1;
				break;
			}
		}
		if($index !== false && isset($this->pageRecords[$index]) && $this->pageRecords[$index][$keyIndex]) $this->selectedID = (string) $this->pageRecords[$index][$keyIndex];
	}

	// The title of a detail view on a page of its own.
	private function renderDVTitle() {
		if($this->currentView != 'DV' || $this->embedded) return;

		$this->HTML .= '<div class="page-header"><h1>';
		$this->HTML .= '<a class="table-title" href="' . html_attr($this->TableName . '_view.php?' . WindowMessages::windowIdQuery()) . '" onclick="if($j(\'#deselect\').length) { $j(\'#deselect\').click(); return false; }">';
		$this->HTML .= '<img src="' . html_attr($this->TableIcon) . '"> ' . $this->TableTitle . '</a>';
		if($this->selectedID && $this->Permissions['insert'] && $this->SeparateDV && $this->AllowInsert)
			$this->HTML .= ' <button type="submit" id="addNew" name="addNew_x" value="1" class="btn btn-success"><i class="glyphicon glyphicon-plus-sign"></i> ' . $this->translation['Add New'] . '</button>';
		$this->HTML .= '</h1></div>';
	}

	// Whether this is a page inside another page's modal window that adds or shows one record: it
	// shows its form alone, as a detail view of its own would, with no list above it.
	private function formAlone() {
		return ($this->embedded && $this->currentView == 'TVDV' && ($this->addNew || ($this->selectedID && !$this->deselect && !$this->delete)));
	}

	// Whether the page shows the list (its toolbar, and its table unless a step leaves that out).
	private function listShown() {
		return !$this->HideTableView && !$this->formAlone() && !($this->dvPrint && $this->AllowSelection && $this->selectedID) && !$this->printDV;
	}

	// The title bar and buttons above the list, and the opening of the list's container.
	private function renderToolbar() {
		if(!$this->listShown()) return;

		list($menu, $menuScript) = $this->selectionMenu($this->selectionActions());

		if($this->embedded) {
			$this->HTML .= '<script>$j(function() { $j(\'[id^=notification-]\').parent().css({ \'margin-top\': \'15px\', \'margin-bottom\': \'0\' }); })</script>';
		} else {
			$this->renderTitleBar();
			$this->renderTopButtons($menu);
		}

		$this->HTML .= '<div class="row"><div data-table="' . html_attr($this->TableName) . '" class="table-' . html_attr($this->TableName) . ' table_view col-xs-12 ' . html_attr($this->TVClasses) . '">';
		$this->tvRowNeedsClosing = true;

		if($this->print) {
			$this->HTML .= '<style>body{ padding-top: 0 !important; }</style>';
			$this->HTML .= '<script>$j(function() { $j(\'tbody a\').removeAttr(\'href\').removeAttr(\'rel\'); })</script>';
		}

		$this->HTML .= '<script>$j(function() {';
		if(!self::requestText('noQuickSearchFocus'))
			$this->HTML .= ' if(!screen_size(\'xs\')) { if($j(\'#save-filter-title\').length) $j(\'#save-filter-title\').focus(); else $j(\'input[name=SearchString]\').focus(); }';
		$this->HTML .= ' ' . $menuScript . ' })</script>';
	}

	// The actions on the ticked records: the page's own, then those of the table's batch actions hook.
	private function selectionActions() {
		$actions = [];
		if($this->AllowPrintingDV)
			$actions[] = ['function' => ($this->SeparateDV ? 'print_multiple_dv_sdv' : 'print_multiple_dv_tvdv'), 'title' => $this->translation['Print Preview Detail View'], 'icon' => 'print'];
		if($this->AllowMassDelete && $this->AllowDelete)
			$actions[] = ['function' => 'mass_delete', 'title' => $this->translation['Delete'], 'icon' => 'trash', 'class' => 'text-danger'];
		if(getLoggedAdmin() !== false) {
			$actions[] = ['function' => 'mass_change_owner', 'title' => $this->translation['Change owner'], 'icon' => 'user'];
			$actions[] = ['function' => 'add_more_actions_link', 'title' => $this->translation['Add more actions'] . ' <i class="glyphicon glyphicon-new-window"></i>', 'icon' => 'question-sign', 'class' => 'text-info'];
		}
		$batchActions = $this->TableName . '_batch_actions';
		if(function_exists($batchActions)) {
			$args = [];
			$hookActions = $batchActions($args);
			if(is_array($hookActions) && count($hookActions))
				foreach($hookActions as $action) $actions[] = $action;
		}

		return $actions;
	}

	// The "More" menu of the actions on the ticked records, and the script that binds its items: [menu, script].
	private function selectionMenu($actions) {
		$menu = '';
		$menuScript = '';
		$menuItems = '';
		foreach($actions as $action) {
			if(!is_array($action) || empty($action['function']) || empty($action['title'])) continue;
			// the name is called from a script: only a plain (dotted) function name
			if(!is_string($action['function']) || !preg_match('/^[A-Za-z_$][A-Za-z0-9_$]*(\.[A-Za-z_$][A-Za-z0-9_$]*)*$/', $action['function'])) continue;

			$icon = (string) ($action['icon'] ?? '');
			$class = (string) ($action['class'] ?? '');
			$menuItems .= '<li><a href="#" id="selected_records_' . html_attr($action['function']) . '"><span class="' . html_attr($class) . '">'
				. ($icon !== '' ? '<i class="glyphicon glyphicon-' . html_attr($icon) . '"></i> ' : '')
				. $action['title'] . '</span></a></li>';
			$menuScript .= '$j(\'[id="selected_records_' . $action['function'] . '"]\').click(function() { ' . $action['function'] . '(' . self::js($this->TableName) . ', get_selected_records_ids()); return false; });';
		}
		if($menuItems !== '') {
			$menu = '<button type="button" class="btn btn-default dropdown-toggle" data-toggle="dropdown" id="selected_records_more"><i class="glyphicon glyphicon-check"></i> ' . $this->translation['More'] . ' <span class="caret"></span></button>'
				. '<ul class="dropdown-menu" role="menu">' . $menuItems . '</ul>';
		}

		return [$menu, $menuScript];
	}

	// The list's title, with Add New beside it where the detail view shares the page, and the quick search.
	private function renderTitleBar() {
		$this->HTML .= '<div class="page-header"><h1><div class="row"><div class="col-sm-8">';
		$this->HTML .= '<a class="table-title" href="' . html_attr($this->TableName . '_view.php?' . WindowMessages::windowIdQuery()) . '"><img src="' . html_attr($this->TableIcon) . '"> ' . $this->TableTitle . '</a>';
		if($this->selectedID && $this->Permissions['insert'] && !$this->SeparateDV && $this->AllowInsert)
			$this->HTML .= ' <button type="submit" id="addNew" name="addNew_x" value="1" class="btn btn-success"><i class="glyphicon glyphicon-plus-sign"></i> ' . $this->translation['Add New'] . '</button>';
		$this->HTML .= '</div>';
		if($this->QuickSearch && !$this->print)
			$this->HTML .= '<div class="col-sm-4">' . quick_search_html($this->searchString, $this->QuickSearchText, $this->SeparateDV) . '</div>';
		$this->HTML .= '</div></h1></div>';
	}

	// The buttons above the list, for wide and narrow screens, with the menu of the actions on the ticked records.
	private function renderTopButtons($menu) {
		$this->HTML .= '<div id="top_buttons" class="hidden-print">';
		$this->HTML .= $this->getTVButtons($this->print);
		$this->HTML .= '<div class="btn-group btn-group-lg visible-sm visible-md visible-lg selected_records hidden pull-left hspacer-lg">' . $menu . '</div>';
		$this->HTML .= $this->getTVButtons($this->print, true);
		$this->HTML .= '<div class="btn-group-vertical btn-group-lg visible-xs selected_records hidden vspacer-lg">' . $menu . '</div>';
		$this->HTML .= $this->tv_tools();
		$this->HTML .= '<p></p>';
		$this->HTML .= '</div>';
	}

	// The table of the page's records, with its record count and paging below it.
	private function renderTable() {
		if(!$this->listShown() || ($this->delete && $this->embedded)) {
			// an embedded page answering a delete: the table is left out, its container closed all the same
			if($this->tvRowNeedsClosing) $this->HTML .= '</div>';
			return;
		}

		$isPrint = ($this->print || $this->printTV);

		if(getLoggedAdmin() !== false && $this->AllowAdminShowSQL) {
			$this->HTML .= '<button type="button" class="sql-query-copier btn btn-link btn-xs hidden">' . $this->translation['click to copy'] . '</button>';
			$this->HTML .= '<pre class="sql-query-container hidden vspace-lg" title="' . html_attr($this->translation['click to copy']) . '">' . htmlspecialchars($this->getTVQuery($this->firstRecord), ENT_QUOTES, datalist_db_encoding) . '</pre>';
		}

		list($rowTemplate, $selectedRowTemplate) = $this->rowTemplates();

		$this->HTML .= '<div class="table-responsive"><table data-tablename="' . html_attr($this->TableName) . '" class="table table-striped table-bordered table-hover">';
		$this->renderTableHeader($isPrint, $rowTemplate !== '');

		$this->HTML .= "\n</tr></thead>\n<tbody><!-- tv data below -->\n";
		$lastRecord = $this->renderRows($isPrint, $rowTemplate, $selectedRowTemplate);

		// clean-up of empty links and unused placeholders
		$this->HTML = preg_replace("/<a href=\"(mailto:)?&nbsp;[^\n]*title=\"&nbsp;\"><\/a>/", '&nbsp;', $this->HTML);
		$this->HTML = preg_replace("/<a [^>]*>(&nbsp;)*<\/a>/", '&nbsp;', $this->HTML);
		$this->HTML = preg_replace("/<%%.*%%>/U", '&nbsp;', $this->HTML);

		$this->HTML .= "<!-- tv data above -->\n</tbody>";

		// record links post the page form with the chosen record
		$this->HTML .= '<script>$j(function() { $j(\'.table_view\').on(\'click\', \'a.record-link[data-id]\', function(e) { if(!$j(this).attr(\'href\')) return; e.preventDefault(); var f = document.forms[0], cell = $j(this).closest(\'td\'); if(f.SelectedField && cell.length) f.SelectedField.value = cell.prop(\'cellIndex\'); f.SelectedID.value = $j(this).attr(\'data-id\'); f.submit(); }); })</script>';

		$this->renderNoMatches($isPrint, $lastRecord);
		$this->tvShown = true;
		$this->HTML .= "</table></div>\n";

		$this->HTML .= '<div class="bspacer-lg record-count-info">' . str_replace(
			['<FirstRecord>', '<LastRecord>', '<RecordCount>'],
			['<span class="first-record locale-int">' . $this->firstRecord . '</span>', '<span class="last-record locale-int">' . $lastRecord . '</span>', '<span class="record-count locale-int">' . $this->recordCount . '</span>'],
			$this->translation['records x to y of z']
		) . '</div>';

		if(!$isPrint && $lastRecord) $this->renderPagination($lastRecord);

		if($this->searchString !== '' && $this->recordCount)
			$this->HTML .= '<script>$j(function() { $j(".table_view .table-responsive td").mark(' . self::js($this->searchString) . ', { className: "text-bold bg-warning", diacritics: false }); })</script>';

		$this->HTML .= '</div>';
		$this->HTML .= $this->hideInaccessibleChildrenFromTV();
	}

	// The row template of the list and that of its selected record, both '' when the page has none: [row, selected row].
	private function rowTemplates() {
		$rowTemplate = '';
		$selectedRowTemplate = '';
		if($this->Template) {
			$rowTemplate = (string) @file_get_contents('./' . $this->Template);
			if($rowTemplate !== '' && $this->SelectedTemplate) $selectedRowTemplate = (string) @file_get_contents('./' . $this->SelectedTemplate);
		}

		return [parseTemplate($rowTemplate), parseTemplate($selectedRowTemplate)];
	}

	// The table's heading row: a heading for each column, or (rows drawn by a template that shows no
	// headings) the sort selector alone.
	private function renderTableHeader($isPrint, $hasRowTemplate) {
		$this->HTML .= '<thead><tr>';
		if(!$isPrint)
			$this->HTML .= '<th class="text-center" style="width: 18px;"><input class="hidden-print select_all_records" type="checkbox" title="' . html_attr($this->translation['Select all records']) . '" id="select_all_records"></th>';

		// column index => filter field number of the same caption
		$this->ccffv = [];
		foreach($this->ColCaption as $i => $caption) {
			$n = 1;
			foreach($this->QueryFieldsFilters as $filterCaption) {
				if($filterCaption == $caption) $this->ccffv[$i] = $n;
				$n++;
			}
		}

		if(!$hasRowTemplate || $this->ShowTableHeader) {
			foreach($this->ColCaption as $i => $caption) $this->HTML .= $this->columnHeading($i, $caption, $isPrint);
		} elseif($this->currentView != 'TVP') {
			$this->HTML .= $this->sortSelector();
		}
	}

	// The heading of column $i: a link that sorts by it, the filter marker of a filtered column, or
	// the refresh button of a column of child records.
	private function columnHeading($i, $caption, $isPrint) {
		$number = intval($this->ColNumber[$i] ?? -1);
		$classes = $this->TableName . '-' . ($this->ColFieldName[$i] ?? '');
		$attributes = '';
		$linkOpen = $linkClose = $arrow = $filterMarker = $refresh = '';

		if($number == -1) {
			$pieces = explode('.', trim((string) ($this->ColFieldName[$i] ?? ''), '%'));
			$childTable = $pieces[0];
			$lookupField = $pieces[1] ?? '';
			$classes = "child-{$childTable}-{$lookupField} child-records-info";
			$attributes = ' data-table="' . html_attr($childTable) . '" data-lookup-field="' . html_attr($lookupField) . '"';
			$refresh = ' <button type="button" class="btn-link update-children-count" title="' . html_attr($this->translation['update']) . '"><i class="glyphicon glyphicon-refresh text-muted"></i></button>';
		} else {
			if($this->AllowSorting == 1) {
				$direction = 'asc';
				if($this->sortField !== '' && $number == $this->sortField) {
					$direction = ($this->sortDirection === 'asc' ? 'desc' : 'asc');
					$arrow = ' <i class="text-warning glyphicon glyphicon-sort-by-attributes' . ($direction == 'asc' ? '-alt' : '') . '"></i>';
				}
				if($this->currentView != 'TVP') {
					$linkOpen = '<a href="' . html_attr($this->ScriptFileName . "?SortDirection={$direction}&SortField={$number}") . '" class="TableHeader" onclick="' . $this->resetSelection() . " document.forms[0].NoDV.value = 1; document.forms[0].SortDirection.value = '{$direction}'; document.forms[0].SortField.value = {$number}; document.forms[0].submit(); return false;" . '">';
					$linkClose = '</a>';
				}
			}
			if($this->AllowFilters && isset($this->ccffv[$i]) && in_array($this->ccffv[$i], $this->FilterField))
				$filterMarker = '&nbsp;<button type="submit" name="Filter_x" value="1" class="btn btn-default btn-xs' . ($isPrint ? ' disabled' : '') . '" title="' . html_attr($this->translation['filtered field']) . '"><i class="glyphicon glyphicon-filter"></i></button>';
		}

		$heading = "\t<th class=\"" . html_attr($classes) . "\"{$attributes}>";
		if($linkOpen !== '') $heading .= $linkOpen . $caption . $arrow . $linkClose;
		else $heading .= $caption . $arrow;

		return $heading . $filterMarker . $refresh . "</th>\n";
	}

	// The heading of a list drawn by a row template: a drop-down of the sort column and a button that reverses the order.
	private function sortSelector() {
		$html = "\t<th class=\"hidden-print\" colspan=\"" . count($this->ColCaption) . "\">\t<div id=\"order-by-selector\" class=\"pull-right\">";
		if($this->AllowSorting == 1) {
			$combo = new Combo;
			$combo->ListItem = [];
			$combo->ListData = [];
			foreach($this->ColCaption as $i => $caption) {
				if(intval($this->ColNumber[$i] ?? -1) == -1) continue;
				$combo->ListItem[] = $caption;
				$combo->ListData[] = intval($this->ColNumber[$i]);
			}
			$combo->SelectName = 'FieldsList';
			$combo->SelectedData = $this->sortField;
			$combo->Class = '';
			$combo->SelectedClass = '';
			$combo->Render();
			$dropDown = str_replace('<select ', '<select onChange="document.forms[0].SortDirection.value = \'' . $this->sortDirection . '\'; document.forms[0].SortField.value = document.forms[0].FieldsList.value; document.forms[0].NoDV.value = 1; document.forms[0].submit();" ', $combo->HTML);

			$reverse = '';
			if($this->sortField !== '') {
				$direction = ($this->sortDirection === 'desc' ? 'asc' : 'desc');
				$reverse = '<a href="#" onclick="document.forms[0].NoDV.value = 1; document.forms[0].SortDirection.value = \'' . $direction . '\'; document.forms[0].SortField.value = ' . html_attr(self::js($this->sortField)) . '; document.forms[0].submit(); return false;" class="TableHeader"><i class="glyphicon glyphicon-sort-by-attributes' . ($direction == 'asc' ? '-alt' : '') . '"></i></a>';
			}
			$html .= $this->translation['order by'] . '<span class="hspacer-md"></span>' . $dropDown . '<span class="hspacer-md"></span>' . $reverse . '<span class="hspacer-md"></span>';
		}

		return $html . '</div><style>#s2id_FieldsList{ min-width: 12em; width: unset !important; }</style></th>';
	}

	// The rows of the page's records (in a print, the ticked ones alone when any is ticked). Returns
	// the number of the last record shown, 0 when none is.
	private function renderRows($isPrint, $rowTemplate, $selectedRowTemplate) {
		if(!$this->recordCount) return 0;

		$keyIndex = count($this->QueryFieldsTV);
		$recordCounter = $this->firstRecord;
		foreach($this->pageRecords as $row) {
			if($recordCounter >= $this->firstRecord + $this->RecordsPerPage) break;

			$id = (string) $row[$keyIndex];
			if($isPrint && count($this->recordSelector) && !in_array($id, $this->recordSelector, true)) continue;

			$attrId = html_attr($id);
			if($isPrint) {
				$this->HTML .= '<tr data-id="' . $attrId . '">';
			} else {
				$this->HTML .= '<tr data-id="' . $attrId . '"' . ($this->selectedID === $id ? ' class="active"' : '') . '>';
				$this->HTML .= '<td class="text-center"><input class="hidden-print record_selector" type="checkbox" id="record_selector_' . $attrId . '" name="record_selector[]" value="' . $attrId . '"' . (in_array($id, $this->recordSelector, true) ? ' checked' : '') . '></td>';
			}

			if($rowTemplate !== '') $this->HTML .= $this->templateRow($row, $id, $rowTemplate, $selectedRowTemplate);
			else $this->HTML .= $this->plainRow($row, $id);

			$this->HTML .= "</tr>\n";
			$recordCounter++;
		}

		return $recordCounter - 1;
	}

	// The cells of record $row drawn by the row template (the selected row's template for the selected
	// record). The templates are the owner's to edit: a slot that no field of the view fills stays as
	// its own text.
	private function templateRow($row, $id, $rowTemplate, $selectedRowTemplate) {
		$useSelected = ($this->AllowSelection == 1 && $this->selectedID === $id && $selectedRowTemplate !== '');
		$rowText = ($useSelected ? $selectedRowTemplate : $rowTemplate);

		$slots = ['SELECT' => SafeHtml::none(), 'ENDSELECT' => SafeHtml::none()];
		if($this->AllowSelection == 1 && $this->selectedID !== $id) {
			$slots['SELECT'] = SafeHtml::from(HtmlTemplate::render(
				'<a href="<%%HREF%%>" class="record-link" data-id="<%%ID%%>" style="display: block; padding:0px;">',
				['HREF' => $this->ScriptFileName . '?SelectedID=' . urlencode($id), 'ID' => $id]
			));
			$slots['ENDSELECT'] = SafeHtml::from('</a>');
		}

		$emptyValue = false;
		foreach(array_values($this->QueryFieldsTV) as $n => $name) {
			$raw = (string) $row[$n];
			$value = $this->shownValue($name, $raw);
			if($value === '') $emptyValue = true;

			// the cell's markup; where a template puts the value in an attribute, the stored text
			// (a rich text: its cleaned markup as text)
			$slots["FIELD_{$n}"] = $slots["VALUE({$name})"] = SafeHtml::from($value, $this->isRichText($name) ? html_entity_decode($value, ENT_QUOTES | ENT_HTML5, datalist_db_encoding) : $raw);
			$slots["HTML_ATTR({$name})"] = $raw;
			$slots["URLVALUE({$name})"] = urlencode($raw);
			if(strpos($rowText, "<%%YOUTUBETHUMB({$name})%%>") !== false)
				$slots["YOUTUBETHUMB({$name})"] = thisOr(get_embed('video', $raw, '', '', 'thumbnail_url'), 'blank.gif');
			if(strpos($rowText, "<%%GOOGLEMAPTHUMB({$name})%%>") !== false)
				$slots["GOOGLEMAPTHUMB({$name})"] = thisOr(get_embed('googlemap', $raw, '', '', 'thumbnail'), 'blank.gif');
			if(strpos($rowText, "<%%GOOGLEMAPTHUMBPINPOINT({$name})%%>") !== false)
				$slots["GOOGLEMAPTHUMBPINPOINT({$name})"] = thisOr(get_embed('googlemap', $raw, '', '', 'thumbnail-pinpoint'), 'blank.gif');
		}
		// one pass, each value escaped for where its slot stands: a value holding a slot is never expanded
		$rowText = HtmlTemplate::render($rowText, $slots, HtmlTemplate::KEEP_UNFILLED);

		// a link around an empty value shows nothing: drop it
		if($emptyValue && preg_match('/<a href=".*?&nbsp;.*?<\/a>/i', $rowText, $match))
			$rowText = str_replace($match[0], '', $rowText);

		return $rowText;
	}

	// The cells of record $row without a row template: each value in a cell, a link that selects the record where records may be selected.
	private function plainRow($row, $id) {
		$cells = '';
		foreach(array_values($this->QueryFieldsTV) as $n => $name) {
			$value = $this->shownValue($name, (string) $row[$n]);
			if($this->AllowSelection == 1)
				$value = '<a href="' . html_attr($this->ScriptFileName . '?SelectedID=' . urlencode($id)) . '" class="record-link" data-id="' . html_attr($id) . '" style="padding:0px;">' . $value . '</a>';
			$cells .= '<td valign="top"><div>&nbsp;' . $value . '&nbsp;</div></td>';
		}

		return $cells;
	}

	// The table's footer when no record is shown.
	private function renderNoMatches($isPrint, $lastRecord) {
		if(!$isPrint) {
			$this->HTML .= "\n\t";
			if(!$lastRecord)
				$this->HTML .= '<tfoot><tr><td colspan="' . (count($this->ColCaption) + 1) . '"><div class="alert alert-warning"><i class="glyphicon glyphicon-warning-sign"></i> ' . $this->translation['No matches found!'] . '</div></td></tr></tfoot><style> .record-count-info { display: none; } </style>';
		} elseif(!$lastRecord) {
			$this->HTML .= "\n\t" . '<tfoot><tr><td colspan="' . (count($this->ColCaption) + 1) . '">' . $this->translation['No matches found!'] . '</td></tr></tfoot>';
		}
	}

	// The paging below the table: Previous, the page menu where there is more than one page, Next.
	private function renderPagination($lastRecord) {
		$resetSelection = $this->resetSelection();

		$pagesMenu = '';
		if($this->recordCount > $this->RecordsPerPage) {
			$pagesMenuId = $this->TableName . '_pagesMenu';
			$pagesMenu = '<label class="hidden-xs" for="' . html_attr($pagesMenuId) . '">' . $this->translation['go to page'] . '</label>'
				. '<select class="input-sm ltr form-control hspacer-md text-center" id="' . html_attr($pagesMenuId) . '"></select>'
				. '<script>$j(() => { Dravona.preparePagesMenu(' . $this->RecordsPerPage . ', ' . self::js($pagesMenuId) . ', ' . (ceil($this->recordCount / $this->RecordsPerPage) - 1) . ', ' . (($this->firstRecord - 1) / $this->RecordsPerPage) . ', ' . intval(datalist_max_page_lump) . '); })</script>';
		}

		$this->HTML .= '<div class="pagination-section"><div class="">';
		if($this->firstRecord > 1)
			$this->HTML .= '<button onclick="' . $resetSelection . ' document.forms[0].NoDV.value = 1; return true;" type="submit" name="Previous_x" id="Previous" value="1" class="btn btn-default btn-block" style="max-width: 15em;"><i class="glyphicon glyphicon-chevron-left rtl-mirror"></i> <span class="hidden-xs">' . $this->translation['Previous'] . '</span></button>';
		$this->HTML .= '</div><div class="form-inline">' . $pagesMenu . '</div><div>';
		if($lastRecord < $this->recordCount)
			$this->HTML .= '<button onclick="' . $resetSelection . ' document.forms[0].NoDV.value = 1; return true;" type="submit" name="Next_x" id="Next" value="1" class="btn btn-default btn-block" style="max-width: 15em; margin-left: auto;"><span class="hidden-xs">' . $this->translation['Next'] . '</span> <i class="glyphicon glyphicon-chevron-right rtl-mirror"></i></button>';
		$this->HTML .= '</div></div>';
	}

	// The hidden field of the lookup filterer in force; '' when the request sets none.
	private function filtererField() {
		$filterer = $this->requestedFilterer();
		if(!$filterer) return '';

		return '<input name="filterer_' . html_attr($filterer[0]) . '" value="' . html_attr($filterer[1]) . '" type="hidden">';
	}

	// The page state that the form carries from request to request, in hidden fields.
	private function renderPageState() {
		$this->HTML .= $this->filtererField();
		$this->HTML .= '<!-- possible values for current_view: TV, TVP, DV, DVP, Filters, TVDV -->';
		$this->HTML .= '<input name="current_view" id="current_view" value="' . html_attr($this->currentView) . '" type="hidden">';
		$this->HTML .= '<input name="SortField" value="' . html_attr($this->sortField) . '" type="hidden">';
		$this->HTML .= '<input name="SelectedID" value="' . html_attr($this->selectedID) . '" type="hidden">';
		$this->HTML .= '<input name="SelectedField" value="" type="hidden">';
		$this->HTML .= '<input name="SortDirection" type="hidden" value="' . html_attr($this->sortDirection) . '">';
		$this->HTML .= '<input name="FirstRecord" type="hidden" value="' . intval($this->firstRecord) . '">';
		$this->HTML .= '<input name="NoDV" type="hidden" value="">';
		$this->HTML .= '<input name="PrintDV" type="hidden" value="">';
		$this->HTML .= '<input name="RecordsPerPage" type="hidden" value="' . intval($this->appliedPageSize) . '">';
		if(strpos($this->HTML, ' name="SearchString"') === false)
			$this->HTML .= '<input name="SearchString" type="hidden" value="' . html_attr($this->searchString) . '">';

		$filterFields = '';
		for($i = 1; $i <= FILTER_GROUPS * FILTERS_PER_GROUP; $i++) {
			if($i % FILTERS_PER_GROUP == 1 && $i != 1 && !empty($this->FilterAnd[$i]))
				$filterFields .= '<input name="FilterAnd[' . $i . ']" value="' . html_attr($this->FilterAnd[$i]) . '" type="hidden">' . "\n";
			if(!$this->isValidFilter($i)) continue;
			if(strpos($filterFields, 'name="FilterAnd[' . $i . ']"') === false)
				$filterFields .= '<input name="FilterAnd[' . $i . ']" value="' . html_attr($this->FilterAnd[$i]) . '" type="hidden">' . "\n";
			$filterFields .= '<input name="FilterField[' . $i . ']" value="' . intval($this->FilterField[$i]) . '" type="hidden">' . "\n";
			$filterFields .= '<input name="FilterOperator[' . $i . ']" value="' . html_attr($this->FilterOperator[$i]) . '" type="hidden">' . "\n";
			$filterFields .= '<input name="FilterValue[' . $i . ']" value="' . html_attr($this->FilterValue[$i]) . '" type="hidden">' . "\n";
		}
		$this->HTML .= $filterFields;
		$this->HTML .= '<input name="DisplayRecords" value="' . html_attr($this->displayRecords) . '" type="hidden">';
	}

	// The detail view: the form of the selected record (or of a new one), with the buttons to the
	// records before and after it on the page.
	private function renderDetailView() {
		if(!($this->AllowSelection || $this->AllowInsert || $this->AllowUpdate || $this->AllowDelete) || $this->print || $this->printDV || ($this->SeparateDV && !$this->HideTableView)) return;

		$form = $this->TableName . '_form';
		$dvCode = (function_exists($form) ? (string) $form($this->selectedID, $this->AllowUpdate, (($this->HideTableView && $this->selectedID) ? 0 : $this->AllowInsert), $this->AllowDelete, $this->SeparateDV, $this->TemplateDV, $this->TemplateDVP) : '');

		if($this->Permissions['view'] && $this->AllowDVNavigation) {
			$pageKeys = [];
			$keyIndex = count($this->QueryFieldsTV);
			foreach($this->pageRecords as $row) $pageKeys[] = $row[$keyIndex];
			$this->addDVNavigation($dvCode, $this->selectedID, $pageKeys, $this->firstRecord == 1, ($this->firstRecord + $this->RecordsPerPage > $this->recordCount));
		}

		if($dvCode !== '') {
			$this->HTML .= '<div data-table="' . html_attr($this->TableName) . '" class="col-xs-12 table-' . html_attr($this->TableName) . ' detail_view ' . html_attr($this->DVClasses) . '">';
			$this->HTML .= '<div class="' . ($dvCode == $this->translation['tableAccessDenied'] ? 'alert alert-danger' : 'panel panel-default') . '">' . $dvCode . '</div>';
			$this->HTML .= '</div>';
			$this->ContentType = 'detailview';
			$this->dvShown = true;
		}

		if($this->SeparateDV)
			$this->HTML .= '<input name="SearchString" value="' . html_attr($this->searchString) . '" type="hidden">';

		// a record added inside a modal window: tell the page that opened it
		if(Request::val('record-added-ok') && $this->embedded && $this->selectedID)
			$this->HTML .= '<script>$j(function() { Dravona.localStorage.setItem(Dravona.currentTableName() + \'_last_added_id\', ' . self::js($this->selectedID) . '); })</script>';

		// a member who may add but not view: back to an empty form
		if(!$this->Permissions['view'] && ($dvCode === '' || $dvCode == $this->translation['tableAccessDenied']) && $this->selectedID && Request::val('record-added-ok'))
			$this->HTML .= '<script>setTimeout(function() { window.location = Dravona.currentTableName() + \'_view.php\'; }, 4000);</script>';
	}

	// The printable detail views of the ticked records, as many as a printout may hold.
	private function renderPrintableDetailViews() {
		if(!$this->printDV) return;

		$_REQUEST['dvprint_x'] = 1;

		$this->HTML .= $this->filtererField();

		$selectedCount = count($this->recordSelector);
		foreach($this->recordSelector as $id)
			$this->HTML .= '<input type="hidden" name="record_selector[]" value="' . html_attr($id) . '">' . "\n";

		if($selectedCount >= 1 && $selectedCount <= datalist_max_records_dv_print) {
			$form = $this->TableName . '_form';
			$printed = '';
			foreach($this->recordSelector as $id)
				$printed .= (function_exists($form) ? (string) $form($id, 0, 0, 0, 1, $this->TemplateDV, $this->TemplateDVP) : '');
			if($printed !== '') {
				$printed = preg_replace('/<input .*?type="?image"?.*?>/', '', $printed);
				$this->HTML .= $printed;
			}
		} else {
			$this->HTML .= error_message($this->translation['Maximum records allowed to enable this feature is'] . ' ' . datalist_max_records_dv_print);
			$this->HTML .= '<input class="print-button" type="submit" value="' . html_attr($this->translation['Print Preview Table View']) . '">';
		}
	}

	// Closes the page's form, names what the page shows in ContentType, and links the table's detail
	// view script where the page shows a detail view.
	private function closeForm() {
		if($this->tvRowNeedsClosing) $this->HTML .= '</div>';
		$this->HTML .= '</form></div></div>';

		if($this->dvShown && $this->tvShown) $this->ContentType = 'tableview+detailview';
		if($this->dvPrint) $this->ContentType = 'print-detailview';
		if($this->print) $this->ContentType = 'print-tableview';
		if($this->printDV) $this->ContentType = 'print-detailview';

		$dvHook = APP_DIR . "/hooks/{$this->TableName}-dv.js";
		if(is_file($dvHook) && ($this->ContentType == 'detailview' || $this->ContentType == 'tableview+detailview'))
			$this->HTML .= "\n" . '<script src="' . html_attr("hooks/{$this->TableName}-dv.js?" . @filemtime($dvHook)) . '"></script>';
	}

	function applyPermissionsToQuery($DisplayRecords = 'all') {
		$permissions = self::tablePermissions($this->TableName);

		if(!preg_match('/^\s*where\s+/i', (string) $this->QueryWhere)) $this->QueryWhere = 'WHERE 1=1';

		if(!$permissions['view']) {
			$this->QueryFields = ['Not enough permissions' => 'NEP'];
			$this->QueryFrom = "`{$this->TableName}`";
			$this->QueryWhere = 'WHERE 1=0';
			$this->DefaultSortField = '';
			return;
		}

		$noFilter = self::requestText('NoFilter_x');
		$ownRecords = "LCASE(`membership_userrecords`.`memberID`)='" . makeSafe(getLoggedMemberID()) . "'";
		$groupRecords = "`membership_userrecords`.`groupID`='" . intval(getLoggedGroupID()) . "'";

		$restriction = '';
		if($permissions['view'] == 1 || ($DisplayRecords == 'user' && !$noFilter)) $restriction = $ownRecords;
		elseif($permissions['view'] == 2 || ($permissions['view'] == 3 && $DisplayRecords == 'group' && !$noFilter)) $restriction = $groupRecords;

		if($restriction === '') return;

		$this->QueryFrom .= "LEFT JOIN `membership_userrecords` ON {$this->PrimaryKey}=`membership_userrecords`.`pkValue` AND `membership_userrecords`.`tableName`='" . makeSafe($this->TableName) . "' AND {$restriction}";
		$this->QueryWhere .= " AND {$restriction}";
	}

	function validate_filters($req) {
		$arrays = [];
		foreach(['FilterAnd', 'FilterField', 'FilterOperator', 'FilterValue'] as $name) {
			$values = (isset($req[$name]) && is_array($req[$name]) ? $req[$name] : []);
			// entries sent as lists count as empty
			foreach($values as $key => $value) $values[$key] = (is_scalar($value) ? (string) $value : '');
			$arrays[$name] = $values;
		}
		list($FilterAnd, $FilterField, $FilterOperator, $FilterValue) = array_values($arrays);

		foreach($FilterAnd as $i => $join) {
			$word = strtolower(trim($join));
			if($join !== '' && $word !== 'and' && $word !== 'or') $FilterAnd[$i] = 'and';
		}

		// a field number names one of the filterable fields, else none
		$filterable = count((array) $this->QueryFieldsFilters);
		foreach($FilterField as $i => $field) {
			$field = intval($field);
			$FilterField[$i] = ($field >= 1 && $field <= $filterable ? $field : 0);
		}

		$operators = array_keys(FILTER_OPERATORS);
		foreach($FilterOperator as $i => $operator) {
			$operator = trim($operator);
			$FilterOperator[$i] = (in_array($operator, $operators, true) ? $operator : '');
		}

		$slots = FILTER_GROUPS * FILTERS_PER_GROUP;
		for($i = 1; $i <= $slots; $i++) {
			if(!isset($FilterAnd[$i]) && !isset($FilterField[$i]) && !isset($FilterOperator[$i]) && !isset($FilterValue[$i])) continue;

			$field = $FilterField[$i] ?? 0;
			$operator = $FilterOperator[$i] ?? '';
			$value = $FilterValue[$i] ?? '';
			if(!$field || ($value === '' && $operator !== 'is-empty' && $operator !== 'is-not-empty')) {
				unset($FilterField[$i], $FilterOperator[$i], $FilterValue[$i]);
				if($i % FILTERS_PER_GROUP != 1) unset($FilterAnd[$i]);
				continue;
			}

			if(($FilterAnd[$i] ?? '') === '') $FilterAnd[$i] = 'and';
			if($operator === '') $FilterOperator[$i] = 'equal-to';
		}

		for($first = 1; $first <= $slots; $first += FILTERS_PER_GROUP) {
			$hasField = false;
			for($i = $first; $i < $first + FILTERS_PER_GROUP; $i++) if(!empty($FilterField[$i])) $hasField = true;

			if(!$hasField) $FilterAnd[$first] = '';
			elseif(($FilterAnd[$first] ?? '') === '') $FilterAnd[$first] = 'and';
		}

		return [$FilterAnd, $FilterField, $FilterOperator, $FilterValue];
	}

	function tv_tools() {
		ob_start();
		?>
		<?php if($this->ShowTableHeader) { ?>
			<div class="pull-right flip btn-group vspacer-md tv-tools">
				<button title="<?php echo html_attr($this->translation['hide/show columns']); ?>" type="button" class="btn btn-default tv-toggle" data-toggle="collapse" data-target="#toggle-columns-container"><i class="glyphicon glyphicon-align-justify rotate90"></i></button>
			</div>
		<?php } ?>
		<div class="pull-right flip btn-group vspacer-md hspacer-md tv-tools" style="display: none;">
			<button title="<?php echo html_attr($this->translation['previous column']); ?>" type="button" class="btn btn-default tv-scroll" onclick="Dravona.TVScroll().less()"><i class="glyphicon glyphicon-step-backward"></i></button>
			<button title="<?php echo html_attr($this->translation['next column']); ?>" type="button" class="btn btn-default tv-scroll" onclick="Dravona.TVScroll().more()"><i class="glyphicon glyphicon-step-forward"></i></button>
		</div>
		<div class="clearfix"></div>

		<?php if($this->ShowTableHeader) { ?>
			<div class="collapse" id="toggle-columns-container">
				<div class="well pull-right flip" style="width: 100%; max-width: 600px;">
					<div class="row" id="toggle-columns">
						<div class="col-md-12">
							<div class="btn-group" style="width: 100%;">
								<button type="button" class="btn btn-default" id="show-all-columns" style="width: 33.3%;"><i class="glyphicon glyphicon-check"></i> <?php echo $this->translation['Reset Filters']; ?></button>
								<button type="button" class="btn btn-default" id="hide-all-columns" style="width: 33.3%;"><i class="glyphicon glyphicon-unchecked"></i> <?php echo $this->translation['hide all']; ?></button>
								<button type="button" class="btn btn-default" id="toggle-columns-checks" style="width: 33.4%;"><i class="glyphicon glyphicon-random"></i> <?php echo $this->translation['toggle']; ?></button>
							</div>
						</div>
						<div class="col-md-12">
							<button type="button" class="btn btn-default btn-block" id="toggle-columns-collapser" data-toggle="collapse" data-target="#toggle-columns-container"><i class="glyphicon glyphicon-ok"></i> <?php echo $this->translation['ok']; ?></button>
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

				<?php if($this->ShowTableHeader) { ?>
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
		return ob_get_clean();
	}

	function resetSelection() {
		if($this->SeparateDV) return "document.forms[0].SelectedID.value = '';";
		return "document.forms[0].setAttribute('novalidate', 'novalidate');";
	}

	function getTVButtons($print = false, $xs = false) {
		if($print && $xs) return '';

		if($print) {
			return parseTemplate(
				'<div class="btn-group btn-group-lg visible-sm visible-md visible-lg all_records pull-left">' .
					'<button class="btn btn-primary" type="button" id="sendToPrinter" onclick="window.print();"><i class="glyphicon glyphicon-print"></i> <%%TRANSLATION(Print)%%></button>' .
					'<button class="btn btn-default cancel-print" type="submit"><i class="glyphicon glyphicon-remove-circle"></i> <%%TRANSLATION(Cancel Printing)%%></button>' .
				'</div>'
			);
		}

		$resetAndSubmit = 'document.forms[0].NoDV.value = 1; <%%RESET_SELECTION%%> return true;';
		$buttons = [];
		if($this->Permissions['insert'] && $this->SeparateDV && $this->AllowInsert)
			$buttons['addNew'] = '<button type="submit" id="addNew" name="addNew_x" value="1" class="btn btn-success"><i class="glyphicon glyphicon-plus-sign"></i> <%%TRANSLATION(Add New)%%></button>';
		if($this->AllowPrinting)
			$buttons['Print'] = '<button onclick="' . $resetAndSubmit . '" type="submit" id="Print" name="Print_x" value="1" class="btn btn-default"><i class="glyphicon glyphicon-print"></i> <%%TRANSLATION(Print Preview)%%></button>';
		if($this->AllowCSV)
			$buttons['CSV'] = '<button onclick="' . $resetAndSubmit . '" type="submit" id="CSV" name="CSV_x" value="1" class="btn btn-default"><i class="glyphicon glyphicon-download-alt"></i> <%%TRANSLATION(CSV)%%></button>';
		if(getLoggedAdmin() !== false && $this->AllowAdminShowSQL)
			$buttons['ShowSQL'] = '<button onclick="$j(\'.sql-query-container, .sql-query-copier\').toggleClass(\'hidden\'); $j(this).toggleClass(\'active\');" type="button" id="ShowSQL" class="btn btn-default"><i class="glyphicon glyphicon-eye-open"></i> <%%TRANSLATION(SQL)%%></button>';
		if($this->AllowFilters) {
			$buttons['Filter'] = '<button onclick="' . $resetAndSubmit . '" type="submit" id="Filter" name="Filter_x" value="1" class="btn btn-default"><i class="glyphicon glyphicon-filter"></i> <%%TRANSLATION(filter)%%></button>';
			$buttons['NoFilter'] = '<button onclick="' . $resetAndSubmit . '" type="submit" id="NoFilter" name="NoFilter_x" value="1" class="btn btn-default"><i class="glyphicon glyphicon-remove-circle"></i> <%%TRANSLATION(Reset Filters)%%></button>';
		}

		if($xs) {
			$buttons = array_values(str_replace('btn ', 'btn btn-lg ', $buttons));
			$html = '<div class="visible-xs all_records"><div class="btn-group btn-group-block">';
			if(count($buttons)) $html .= array_shift($buttons);
			$html .= '<button type="button" class="btn btn-default btn-lg dropdown-toggle" data-toggle="dropdown"><span class="caret"></span></button>';
			$html .= '<ul class="dropdown-menu" role="menu">';
			foreach($buttons as $button) $html .= "<li>{$button}</li>";
			$html .= '</ul></div></div>';
		} else {
			$html = '<div class="btn-group btn-group-lg visible-sm visible-md visible-lg all_records pull-left">' . implode('', $buttons) . '</div>';
		}

		return str_replace('<%%RESET_SELECTION%%>', $this->resetSelection(), parseTemplate($html));
	}

	function buildQuery($fieldsArray = false, $start = false, $length = false) {
		if($fieldsArray === false) {
			$select = 'COUNT(1)';
			$order = '';
		} else {
			$columns = [];
			foreach($fieldsArray as $expression => $caption) $columns[] = "{$expression} AS '" . makeSafe($caption) . "'";
			$select = implode(', ', $columns);
			$order = $this->QueryOrder;
		}

		$limit = '';
		if($length !== false) $limit = ($start !== false ? 'LIMIT ' . intval($start) . ', ' . intval($length) : 'LIMIT ' . intval($length));

		return implode(' ', ['SELECT', $select, 'FROM', $this->QueryFrom, $this->QueryWhere, $order, $limit]);
	}

	// the statement that counts the listed records and reads the values of QuerySums, in one row
	function countQuery() {
		$where = $this->QueryWhere;
		if($this->searchClause !== '') {
			if($this->countSearchClause === null) $this->countSearchClause = ' AND (' . implode(' OR ', $this->countSearchConditions($this->searchConditions)) . ')';
			$where = str_replace($this->searchClause, $this->countSearchClause, $where);
		}

		return 'SELECT COUNT(1)' . ($this->QuerySums !== '' ? ", {$this->QuerySums}" : '') . " FROM {$this->QueryFrom} {$where}";
	}

	/*
	 The quick search's conditions (one for each searchable expression) as the count states them.
	 A search with a letter in it leaves out the conditions on the table's numbers and dates (and
	 dates written in figures alone): their text holds no letter, so no record meets them. A
	 condition on an expression of one lookup's parent alone (a parent joined by a unique key of its
	 own) asks which parents meet it, instead of having the server join every record to its parent
	 and test the joined row: the record count is the same and the count reads the records alone.
	 A condition that no parent meets is left out; one that a record without a parent would meet
	 stays as it is.
	*/
	private function countSearchConditions($conditions) {
		$expressions = array_keys($this->QuerySearchableFields);
		if(preg_match('/[A-Za-z]/', $this->searchText))
			foreach($expressions as $i => $expression)
				if($this->textHasNoLetters($expression)) unset($conditions[$i]);

		// the lookups' parents: alias => [table, key, foreign key of this table]
		$parents = [];
		$base = preg_quote($this->TableName, '/');
		preg_match_all('/LEFT JOIN `(\w+)` as (\w+) ON `\2`\.`(\w+)`\s*=\s*`' . $base . '`\.`(\w+)`/i', $this->QueryFrom, $joins, PREG_SET_ORDER);
		foreach($joins as $join) {
			list(, $table, $alias, $key, $foreign) = $join;
			// unique in the database itself: a join to a key that is not would repeat records
			if(isset(self::dbColumns($table)['unique'][strtolower($key)])) $parents[$alias] = [$table, $key, $foreign];
		}

		// the conditions on one parent alone
		$candidates = [];
		if(count($parents))
			foreach($expressions as $i => $expression) {
				if(!isset($conditions[$i])) continue;
				preg_match_all('/`(\w+)`\s*\./', $expression, $qualifiers);
				$aliases = array_values(array_unique($qualifiers[1]));
				if(count($aliases) == 1 && isset($parents[$aliases[0]]) && !preg_match('/\bselect\b/i', $expression)) $candidates[$i] = $aliases[0];
			}

		// which of them a record without a parent meets (those stay as they are), and which any parent
		// meets (the others no record meets)
		$met = false;
		if(count($candidates)) {
			$tests = $noParents = [];
			foreach($candidates as $i => $alias) {
				$tests[] = "({$conditions[$i]}) IS TRUE";
				$tests[] = "EXISTS(SELECT 1 FROM `{$parents[$alias][0]}` AS {$alias} WHERE {$conditions[$i]})";
			}
			foreach(array_unique($candidates) as $alias) $noParents[] = "LEFT JOIN `{$parents[$alias][0]}` AS {$alias} ON 1=0";
			$eo = ['silentErrors' => true];
			$res = sql('SELECT ' . implode(', ', $tests) . ' FROM (SELECT 1) AS `no_parent` ' . implode(' ', $noParents), $eo);
			$met = ($res && $res !== true ? db_fetch_row($res) : false);
		}

		if($met) foreach(array_keys($candidates) as $n => $i) {
			if($met[2 * $n]) continue;
			if(!$met[2 * $n + 1]) {
				unset($conditions[$i]);
				continue;
			}
			list($table, $key, $foreign) = $parents[$candidates[$i]];
			$alias = $candidates[$i];
			$conditions[$i] = "`{$this->TableName}`.`{$foreign}` IN (SELECT `{$alias}`.`{$key}` FROM `{$table}` AS {$alias} WHERE {$conditions[$i]})";
		}
		if(!count($conditions)) $conditions[] = '0';
		return $conditions;
	}

	/*
	 Whether the text of a searchable expression can hold no letter: a column of this table that
	 holds a whole or decimal number, a date or a time as it stands, or a date written with a
	 format of figures alone (as the table page shows dates). Any other expression may hold one.
	*/
	private function textHasNoLetters($expression) {
		$column = '`' . preg_quote($this->TableName, '/') . '`\.`(\w+)`';
		if(preg_match("/^{$column}\$/", $expression, $m)) {
			$field = $m[1];
			$format = '';
		} elseif(preg_match("/^if\({$column},date_format\({$column},'([^'\\\\]*)'\),''\)\$/i", $expression, $m) && $m[1] === $m[2]) {
			$field = $m[1];
			$format = $m[3];
		} else {
			return false;
		}

		// the column's type as the database holds it, which may differ from the project's
		$definition = (string) (self::dbColumns($this->TableName)['types'][strtolower($field)] ?? '');
		$dated = preg_match('/^\s*(DATE|DATETIME|TIMESTAMP|TIME|YEAR)\b/i', $definition);
		if($format !== '') return $dated && preg_match('/^([^A-Za-z%]|%[YymcdeHkIhlisSTfj%])*$/', $format);

		return $dated || preg_match('/^\s*(TINYINT|SMALLINT|MEDIUMINT|INT|INTEGER|BIGINT|DECIMAL|DEC|NUMERIC|FIXED)\b/i', $definition);
	}

	/*
	 The order with the table's key after its last column, in that column's direction, so that records
	 with equal values keep one place: every page, the detail view's previous and next record and the
	 CSV export then follow one order, and paging lists every record once. An order that already ends
	 with the key stays as it is; no order at all becomes the key's.
	*/
	function totalOrder($order) {
		$key = trim((string) $this->PrimaryKey);
		if($key === '') return $order;

		$order = trim((string) $order);
		if(!preg_match('/^order\s+by\s+(.*)$/is', $order, $m)) return ($order === '' ? "ORDER BY {$key}" : $order);

		$columns = rtrim($m[1], " \t\r\n,");
		$direction = (preg_match('/\s(asc|desc)$/i', $columns, $d) ? strtoupper($d[1]) : '');
		$comma = strrpos($columns, ',');
		$last = preg_replace('/\s(asc|desc)$/i', '', ($comma === false ? $columns : substr($columns, $comma + 1)));
		$bare = function($expression) { return strtolower(preg_replace('/[\s`]/', '', $expression)); };
		if($bare($last) === $bare($key)) return "ORDER BY {$columns}";

		return "ORDER BY {$columns}, {$key}" . ($direction !== '' ? " {$direction}" : '');
	}

	/*
	 The columns of a table as the database holds them: 'types' maps each column's name (in lower case)
	 to its type, 'unique' holds the names of the columns that a unique index of one column covers.
	 Read once per request; both empty when the table can't be read.
	*/
	private static function dbColumns($table) {
		static $tables = [];
		if(isset($tables[$table])) return $tables[$table];

		$columns = ['types' => [], 'unique' => []];
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		$name = str_replace('`', '``', (string) $table);
		$res = sql("SHOW COLUMNS FROM `{$name}`", $eo);
		while($res && $res !== true && ($row = db_fetch_assoc($res))) $columns['types'][strtolower($row['Field'])] = (string) $row['Type'];

		$indexes = [];
		$res = sql("SHOW INDEX FROM `{$name}`", $eo);
		while($res && $res !== true && ($row = db_fetch_assoc($res)))
			if(!intval($row['Non_unique'])) $indexes[$row['Key_name']][] = strtolower($row['Column_name']);
		foreach($indexes as $indexColumns)
			if(count($indexColumns) == 1) $columns['unique'][$indexColumns[0]] = true;

		return $tables[$table] = $columns;
	}

	// the row of countQuery(), or false when the statement failed
	function countRecords() {
		$eo = ['silentErrors' => true];
		$res = sql($this->countQuery(), $eo);
		return ($res && $res !== true ? db_fetch_row($res) : false);
	}

	function getTVQuery($first) {
		$fields = $this->QueryFieldsTV;
		if($this->PrimaryKey) $fields["COALESCE({$this->PrimaryKey})"] = str_replace('`', '', $this->PrimaryKey);

		return $this->buildQuery($fields, max(0, intval($first) - 1), $this->RecordsPerPage);
	}

	function getTVRecords($first) {
		$records = [];
		$res = sql($this->getTVQuery($first), $eo);
		$readings = $this->columnReadings($this->QueryFieldsTV);
		while($row = db_fetch_array($res)) {
			foreach($readings as $n => $reading) $row[$n] = $reading($row[$n]);
			$records[] = $row;
		}

		return $records;
	}

	function outputCSV() {
		$bom = (datalist_db_encoding === 'UTF-8' ? "\xEF\xBB\xBF" : '');

		$csvQuery = $this->buildQuery($this->QueryFieldsCSV);
		$hook = $this->TableName . '_csv';
		if(function_exists($hook)) {
			$args = [];
			$hookQuery = $hook($csvQuery, getMemberInfo(), $args);
			if($hookQuery) $csvQuery = $hookQuery;
		}

		// rows are read one by one from the server and sent as they come, so a large export needs no more memory than a small one
		$eo = ['silentErrors' => true];
		$res = false;
		$link = openDBConnection($eo);
		if($link && DATABASE == 'mysqli') {
			$res = @mysqli_query($link, $csvQuery, MYSQLI_USE_RESULT);
			if(!$res && function_exists('logErrorQuery')) logErrorQuery($csvQuery, db_error($link));
		} elseif($link) {
			$res = sql($csvQuery, $eo);
		}

		while(ob_get_level()) ob_end_clean();

		$now = date('D M j G:i:s T Y');
		@header('HTTP/1.1 200 OK');
		@header("Date: {$now}");
		@header("Last-Modified: {$now}");
		@header('Content-Type: application/force-download');
		@header('Content-Transfer-Encoding: Binary');
		@header('Content-Disposition: attachment; filename=' . $this->TableName . '-' . date('Ymd-His') . '.csv');

		$names = [];
		$columns = ($res ? intval(db_num_fields($res)) : 0);
		for($i = 0; $i < $columns; $i++) $names[] = '"' . str_replace('"', '""', (string) db_field_name($res, $i)) . '"';
		$chunk = $bom . (count($names) ? implode($this->CSVSeparator, $names) : '""');

		$readings = ($csvQuery === $this->buildQuery($this->QueryFieldsCSV) ? $this->columnReadings($this->QueryFieldsCSV) : []);
		while($res && ($row = db_fetch_row($res))) {
			foreach($readings as $n => $reading) $row[$n] = $reading($row[$n]);
			$chunk .= "\n" . implode($this->CSVSeparator, array_map([self::class, 'csvValue'], $row));
			if(strlen($chunk) >= 65536) {
				echo $chunk;
				flush();
				$chunk = '';
			}
		}
		echo $chunk;

		if($res && DATABASE == 'mysqli') @mysqli_free_result($res);
	}

	private function console(&$html, $arr, $ret) {
		if($this->AllowConsoleLog)
			$html .= '<script>console.log(JSON.stringify(' . self::js($arr) . ', true, 2));</script>';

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

		$dvCode .= '<div class="hidden"><div class="btn-group-vertical btn-group-lg" id="dv-navigation-buttons" style="width: 100%; margin: 0; margin-top: 10px;">';
		if($btnPrev)
			$dvCode .= '<button class="btn btn-default previous-record ltr" type="submit" name="' . $actionPrev . '" value="1" style="width: 100%;"><i class="glyphicon glyphicon-step-backward"></i> ' . $this->translation['Previous'] . '</button>';
		if($btnNext)
			$dvCode .= '<button class="btn btn-default next-record ltr" type="submit" name="' . $actionNext . '" value="1" style="width: 100%;">' . $this->translation['Next'] . ' <i class="glyphicon glyphicon-step-forward"></i></button>';
		$dvCode .= '</div></div>';

		$dvCode .= '<script>$j(function() {
			var group = $j(\'#dv-navigation-buttons\');
			var fit = function() {
				var buttons = group.find(\'button\');
				if(group.width() > 300) {
					group.removeClass(\'btn-group-vertical\').addClass(\'btn-group\');
					buttons.css({ width: (100 / buttons.length) + \'%\' });
				} else {
					group.removeClass(\'btn-group\').addClass(\'btn-group-vertical\');
					buttons.css({ width: \'100%\' });
				}
			};
			$j(window).resize(fit);
			fit();
			group.appendTo(\'#\' + Dravona.currentTableName() + \'_dv_action_buttons > .btn-toolbar\');
		})</script>';

		return $this->console($dvCode, $log, true);
	}

	private function fieldIsDateTime($fieldIndex) {
		static $answers = [];

		if(!isset($this->QueryFieldsIndexed[$fieldIndex])) return [false, false, false];

		$key = $this->TableName . '#' . $fieldIndex;
		if(isset($answers[$key])) return $answers[$key];

		$parts = explode('.', str_replace('`', '', $this->QueryFieldsIndexed[$fieldIndex]));
		$tn = makeSafe($parts[0]);
		$fn = makeSafe($parts[1] ?? '');

		$row = false;
		for($try = 0; $try < 3 && $tn !== ''; $try++) {
			$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
			// the column by its exact name: as a LIKE pattern, the _ of a_b would match axb too
			$res = sql("SHOW COLUMNS FROM `{$tn}` WHERE `Field` = '{$fn}'", $eo);
			if($res) { $row = db_fetch_assoc($res); break; }
			// a joined lookup table is named by an alias: its name with a number after it
			$tn = substr($tn, 0, -1);
		}

		$type = ($row ? strtolower(preg_replace('/\(.*$/', '', (string) $row['Type'])) : '');
		$answers[$key] = [in_array($type, ['date', 'datetime']), in_array($type, ['date', 'time', 'datetime']), $type == 'timestamp'];

		return $answers[$key];
	}

	private function isValidFilter($index) {
		return (!empty($this->FilterAnd[$index]) || $index == 1)
			&& !empty($this->FilterField[$index])
			&& !empty($this->FilterOperator[$index])
			&& (
				!empty($this->FilterValue[$index])
				|| strpos($this->FilterOperator[$index], 'empty') !== false
				|| (isset($this->FilterValue[$index]) && $this->FilterValue[$index] === '0')
			);
	}

	// The SQL condition of a valid filter slot.
	private function filterCondition($index) {
		list($isDate, $isDateOrTime, $isMoment) = array_pad($this->fieldIsDateTime($this->FilterField[$index]), 3, false);
		$field = $this->QueryFieldsIndexed[$this->FilterField[$index]];
		$operatorKey = $this->FilterOperator[$index];
		$value = (string) $this->FilterValue[$index];
		$safeValue = makeSafe($value);
		$operator = FILTER_OPERATORS[$operatorKey];
		$pattern = (strpos($value, '%') === false && strpos($value, '_') === false);

		if($operatorKey == 'is-empty' && !$isDateOrTime) return "({$field}='' OR {$field} IS NULL)";
		if($operatorKey == 'is-not-empty' && !$isDateOrTime) return "{$field}!=''";
		if($operatorKey == 'is-empty') return "({$field}=0 OR {$field} IS NULL)";
		if($operatorKey == 'is-not-empty') return "{$field}!=0";
		// a value without % or _ is text to find (its backslashes included); one with them is the user's own pattern
		if($operatorKey == 'like' && $pattern) return "{$field} LIKE " . self::containsPattern($value);
		if($operatorKey == 'not-like' && $pattern) return "{$field} NOT LIKE " . self::containsPattern($value);
		if($isDate) return "{$field} {$operator} '" . makeSafe(mysql_datetime($value)) . "'";
		// a TIMESTAMP is compared in UTC, as the connection reads it
		if($isMoment && ($utc = Request::utcTimestamp($value)) !== null) return "{$field} {$operator} '" . makeSafe($utc) . "'";
		if($operatorKey == 'like') return "{$field} LIKE " . self::memberPattern($value);
		if($operatorKey == 'not-like') return "{$field} NOT LIKE " . self::memberPattern($value);

		return "{$field} {$operator} '{$safeValue}'";
	}

	// The LIKE pattern, as an SQL string literal with its escape clause, of the texts that contain
	// $text as it stands: its %, _ and \ stand for themselves, under any sql_mode of the server.
	private static function containsPattern($text) {
		return "'%" . makeSafeLike((string) $text) . "%' ESCAPE '!'";
	}

	// The member's own LIKE pattern, as an SQL string literal with its escape clause: % and _ are
	// wildcards, every other character (a backslash too) stands for itself.
	private static function memberPattern($text) {
		return "'" . makeSafeLike((string) $text, true) . "' ESCAPE '!'";
	}

	// "and" or "or" as a join word of SQL conditions; anything else joins with "and".
	private static function joinWord($word) {
		$word = strtolower(trim((string) $word));
		return ($word === 'or' ? 'or' : 'and');
	}

	// A request value that is one text: a value sent as a list counts as empty.
	private static function requestText($name) {
		$value = Request::val($name);
		return (is_array($value) ? '' : (string) $value);
	}

	// The member's permissions on a table, level 0 for whatever the member has no entry for.
	private static function tablePermissions($table) {
		$permissions = getTablePermissions($table);
		if(!is_array($permissions)) $permissions = [];

		return $permissions + ['insert' => 0, 'view' => 0, 'edit' => 0, 'delete' => 0, 'access' => false];
	}

	// The request's sort as (column number, direction) pairs: malformed text sorts by nothing, numbers
	// that are no sort column are dropped, and the text is written anew. The last column's direction
	// travels in the sort direction.
	private function cleanSort($sortField, $sortDirection) {
		$sortDirection = strtolower(trim($sortDirection));
		if($sortDirection !== 'asc' && $sortDirection !== 'desc') $sortDirection = '';

		$pairs = [];
		foreach(self::sortPairs($sortField) as $pair) {
			if(array_key_exists($pair[0], $this->SortFields)) $pairs[] = $pair;
		}
		if(!count($pairs)) return ['', $sortDirection];

		$last = count($pairs) - 1;
		if($sortDirection === '') $sortDirection = $pairs[$last][1];
		$pairs[$last][1] = '';

		$entries = [];
		foreach($pairs as $pair) $entries[] = trim("{$pair[0]} {$pair[1]}");

		return [implode(',', $entries), $sortDirection];
	}

	// "3 desc,5" as [[3, 'desc'], [5, '']]; an empty list when any entry is not a column number
	// (from 1, no leading zero) with an optional direction.
	private static function sortPairs($sortField) {
		$pairs = [];
		if(trim($sortField) === '') return $pairs;

		foreach(explode(',', $sortField) as $entry) {
			if(!preg_match('/^\s*([1-9][0-9]{0,8})\s*(asc|desc)?\s*$/i', $entry, $m)) return [];
			$pairs[] = [intval($m[1]), strtolower($m[2] ?? '')];
		}

		return $pairs;
	}

	// The filters page to include: the one a hook named, the member's, the group's, the table's, or the default one.
	private function filterPageFile($memberInfo) {
		if($this->FilterPage && is_file($this->FilterPage)) return $this->FilterPage;

		$hooks = APP_DIR . '/hooks/';
		$candidates = [];
		foreach([$memberInfo['username'] ?? '', $memberInfo['group'] ?? ''] as $name) {
			$name = (string) $name;
			// names from outside never lead out of the hooks folder
			if($name === '' || strpbrk($name, "/\\\0") !== false || strpos($name, '..') !== false) continue;
			$candidates[] = "{$hooks}{$this->TableName}.filters.{$name}.php";
		}
		$candidates[] = "{$hooks}{$this->TableName}.filters.php";

		foreach($candidates as $file) if(is_file($file)) return $file;

		return APP_DIR . '/defaultFilters.php';
	}

	// Ends the request unless it is a POST that carries the form's token or a valid bearer token: an
	// address alone never inserts, changes or deletes a record.
	private function requireToken() {
		if(is_post_request() && (csrf_token(true) || jwt_check_login())) return;

		while(ob_get_level()) ob_end_clean();
		echo $this->translation['csrf token expired or invalid'];
		exit;
	}

	// The message of a failed save for the page the browser is sent to: it waits in the session under
	// a reference that the address carries, and the page shows no message but one stored here. A short
	// message of plain text also stands in the address, for the scripts that read it from there.
	private static function errorReference($message) {
		$message = (string) $message;
		if($message === '') return '';
		$plain = (strlen($message) <= 200 && strpbrk($message, "<>\r\n") === false ? 'error_message=' . urlencode($message) . '&' : '');
		if(session_status() != PHP_SESSION_ACTIVE) return $plain;

		$ref = bin2hex(random_bytes(8));
		$waiting = (isset($_SESSION['save_errors']) && is_array($_SESSION['save_errors']) ? $_SESSION['save_errors'] : []);
		$waiting[$ref] = $message;
		// the latest few only: a message that no page showed does not stay for ever
		$_SESSION['save_errors'] = array_slice($waiting, -10, null, true);

		return $plain . 'error_ref=' . $ref . '&';
	}

	// A refused save of the record $id ('' for a new one): what the form sent, the messages of its
	// refused fields ($fieldErrors, field => plain text) and the uploads whose files must be chosen
	// again wait in the session for the form (see typed_form_script()); the address carries only
	// their reference.
	private function typedFormReference($id, $fieldErrors) {
		if(session_status() != PHP_SESSION_ACTIVE) return '';

		$values = $_POST;
		foreach(['csrf_token', 'insert_x', 'update_x', 'SelectedID', 'Embedded', 'AutoClose'] as $key) unset($values[$key]);
		$files = [];
		foreach($_FILES as $name => $file)
			if(is_array($file) && isset($file['error']) && !is_array($file['error']) && $file['error'] != UPLOAD_ERR_NO_FILE) $files[] = (string) $name;

		$ref = bin2hex(random_bytes(8));
		$waiting = (isset($_SESSION['typed_forms']) && is_array($_SESSION['typed_forms']) ? $_SESSION['typed_forms'] : []);
		$waiting[$ref] = [
			'table' => $this->TableName,
			'id' => (string) $id,
			'values' => $values,
			'errors' => array_map('strval', (array) $fieldErrors),
			'files' => $files,
		];
		// the latest few only: a form that no page showed does not stay for ever
		$_SESSION['typed_forms'] = array_slice($waiting, -5, null, true);

		return 'typed_ref=' . $ref . '&';
	}

	private function redirectTo($url) {
		@header('Location: ' . $url);
		$this->HTML .= '<META HTTP-EQUIV="Refresh" CONTENT="0;url=' . html_attr($url) . '">';
	}

	// A value for an inline script: JSON that cannot close the script element or an attribute.
	private static function js($value) {
		return json_encode($value, JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP | JSON_PARTIAL_OUTPUT_ON_ERROR);
	}

	// Whether the column of field $name holds rich text (HTML), which the table view shows as HTML.
	// How the values of $fields (SQL expression => field name) are shown, by position: a TIMESTAMP,
	// which the connection reads in UTC, in the application's zone (also as a lookup's caption); a
	// FLOAT with the decimals that its number needs.
	private function columnReadings($fields) {
		$readings = [];
		if(!is_array($fields)) return $readings;
		$timestamps = timestamp_readings($this->TableName);
		foreach(array_values($fields) as $n => $name) {
			$name = (string) $name;
			if(isset($timestamps[$name])) {
				$table = $this->TableName;
				$readings[$n] = function($value) use ($table, $name) { return ($value === null ? null : wall_timestamps($table, [$name => $value], true)[$name]); };
			} elseif(is_array($this->FloatFields) && isset($this->FloatFields[$name])) {
				$decimals = (int) $this->FloatFields[$name];
				$readings[$n] = function($value) use ($decimals) { return ($value === null ? null : shown_float($value, $decimals)); };
			}
		}
		return $readings;
	}

	private function isRichText($name) {
		return is_array($this->RichTextFields) && in_array((string) $name, $this->RichTextFields, true);
	}

	// Whether the column of field $name is a check box, which the table view shows as its icon.
	private function isCheckBox($name) {
		return is_array($this->CheckBoxFields) && in_array((string) $name, $this->CheckBoxFields, true);
	}

	// Whether the column of field $name is a lookup whose caption names an uploaded file, which the
	// table view shows as a link to that file.
	private function isFileLink($name) {
		return is_array($this->FileLinkFields) && in_array((string) $name, $this->FileLinkFields, true);
	}

	// The cell content of a value of column $name.
	private function shownValue($name, $value) {
		if($this->isCheckBox($name))
			return '<i class="glyphicon glyphicon-' . (is_numeric($value) && $value != 0 ? 'check' : 'unchecked') . '"></i>';
		if($this->isFileLink($name))
			return ($value === '' ? '' : '<a href="' . html_attr(getUploadDir('') . rawurlencode($value)) . '" target="_nWindow">' . self::cellValue($value) . '</a>');
		return self::cellValue($value, $this->isRichText($name));
	}

	// A record's value as cell content: plain text as the text it is (line breaks kept), rich text
	// cleaned of scripts; never read as a template placeholder, and with the quotes of its text
	// encoded so that it stays one value also where a template puts it inside an attribute.
	private static function cellValue($value, $richText = false) {
		if(!$richText) return nl2br(html_value($value));

		$value = str_replace(['<%%', '%%>'], ['&lt;%%', '%%&gt;'], safe_html($value));
		$parts = preg_split('/(<[^>]*>)/', $value, -1, PREG_SPLIT_DELIM_CAPTURE);
		foreach($parts as $i => $part) {
			if($i % 2 == 0) $parts[$i] = str_replace(['"', "'"], ['&quot;', '&#039;'], $part);
		}

		return implode('', $parts);
	}

	// One CSV field: the stored value, quotes doubled; text that a spreadsheet would run as a formula
	// (beginning with =, +, -, @, a tab or a line break) is defused by a leading quote, a number is not.
	private static function csvValue($value) {
		$value = (string) $value;
		if($value !== '' && strpos("=+-@\t\r\n", $value[0]) !== false && !preg_match('/^[-+]?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?$/', $value))
			$value = "'" . $value;

		return '"' . str_replace('"', '""', $value) . '"';
	}

	private function hideInaccessibleChildrenFromTV() {
		$map = [];
		foreach(getChildTables($this->TableName) as $childTable => $lookupFields) {
			$permissions = self::tablePermissions($childTable);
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
				var permissions = <?php echo json_encode($map, JSON_PRETTY_PRINT | JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP); ?>,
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
		return ob_get_clean();
	}
}
