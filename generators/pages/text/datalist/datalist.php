<?php

/*
 The engine of every table page: the page (<table>_view.php) sets its options on a DataList, the
 table's init hook may change them, and Render() draws the page into HTML. Three parts do the work,
 each in a class of its own, and share the request's state (DataListState):
   DataListCommands  reads the request and carries out its command (insert, update, delete, the
                     filters page, paging and the detail view's record steps);
   DataListQuery     builds the statements (the permissions, the filters, the quick search, the sort,
                     the count and the page of records) and reads them;
   DataListView      draws the table view, its print preview, the CSV file, the detail view's frame
                     and the page state.
 The options below, and the public methods, are what pages and hooks use: they keep their names.
*/
class DataList {
	// aggregates of the listed records that the page shows below them (a select list, such as
	// SUM(`t`.`a`), SUM(`t`.`b`)): read with the record count, their values left in SumRow
	var $QuerySums = '', $SumRow = false;
	var $QueryFieldsTV, $QueryFieldsCSV, $QueryFieldsFilters, $QueryFieldsQS, $QueryFrom, $QueryWhere, $QueryOrder, $filterers, $translation, $FilterAnd, $FilterField, $FilterOperator, $FilterValue, $QueryFieldsIndexed, $FilterPage, $QuerySearchableFields, $SortFields, $TableIcon, $QuickSearchText, $ccffv, $ColCaption, $ColNumber, $ColFieldName, $QueryFields, $ColWidth, $TableName, $AllowSelection, $AllowDelete, $AllowMassDelete, $AllowDeleteOfParents, $AllowInsert, $AllowUpdate, $SeparateDV, $Permissions, $AllowFilters, $AllowSavingFilters, $AllowSorting, $AllowNavigation, $AllowPrinting, $AllowPrintingDV, $HideTableView, $AllowCSV, $AllowAdminShowSQL, $CSVSeparator, $QuickSearch, $RecordsPerPage, $ScriptFileName, $RedirectAfterInsert, $TableTitle, $PrimaryKey, $DefaultSortField, $DefaultSortDirection, $Template, $SelectedTemplate, $TemplateDV, $TemplateDVP, $ShowTableHeader, $TVClasses, $DVClasses, $AllowDVNavigation, $AllowConsoleLog, $ContentType, $HasCalculatedFields, $RichTextFields = [], $FloatFields = []{{KIND_MEMBERS}}, $FileLinkFields = [], $HTML;

	// the request's state and the parts that work on it, made on first use
	private $state = null, $commands = null, $query = null, $view = null;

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
	// one step after another: the command handler, the query builder and the renderer share the
	// request's state.
	function Render() {
		$this->parts();
		$this->prepareMembers();
		$this->commands->readRequest();
		$this->query->applyPermissionsToQuery($this->state->displayRecords);
		$this->state->memberInfo = getMemberInfo();
		$this->commands->dropDisallowedCommands();
		$this->state->currentView = $this->commands->requestedView();

		$this->view->openForm();
		if(!$this->commands->runCommand()) return;

		$this->state->recordCount = 0;
		$this->state->pageRecords = [];
		if($this->Permissions['view']) {
			$this->query->narrowQuery();
			$this->query->orderQuery();
			if($this->state->csv) {
				$this->view->outputCSV();
				exit;
			}

			$this->query->readCount();
			$this->readPage();
			$this->commands->followDVNavigation();

			$this->view->renderDVTitle();
			$this->view->renderToolbar();
			$this->view->renderTable();
		}

		$this->view->renderPageState();
		$this->view->renderDetailView();
		$this->view->renderPrintableDetailViews();
		$this->view->closeForm();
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

	// The page of records where the count places it.
	private function readPage() {
		list($this->state->firstRecord, $this->RecordsPerPage) = $this->commands->placePage($this->state->recordCount);
		$this->state->pageRecords = $this->query->getTVRecords($this->state->firstRecord);
	}

	// The request's state and the three parts, made once and shared.
	private function parts() {
		if($this->state !== null) return;
		$this->state = new DataListState();
		$this->query = new DataListQuery($this, $this->state);
		$this->view = new DataListView($this, $this->state, $this->query);
		$this->commands = new DataListCommands($this, $this->state, $this->query, $this->view);
	}

	// ---- what pages and hooks may call, carried out by the parts ----------------------------------

	function applyPermissionsToQuery($DisplayRecords = 'all') { $this->parts(); return $this->query->applyPermissionsToQuery($DisplayRecords); }

	function validate_filters($req) { $this->parts(); return $this->commands->validate_filters($req); }

	function buildQuery($fieldsArray = false, $start = false, $length = false) { $this->parts(); return $this->query->buildQuery($fieldsArray, $start, $length); }

	function countQuery() { $this->parts(); return $this->query->countQuery(); }

	function totalOrder($order) { $this->parts(); return $this->query->totalOrder($order); }

	function countRecords() { $this->parts(); return $this->query->countRecords(); }

	function getTVQuery($first) { $this->parts(); return $this->query->getTVQuery($first); }

	function getTVRecords($first) { $this->parts(); return $this->query->getTVRecords($first); }

	function outputCSV() { $this->parts(); return $this->view->outputCSV(); }

	function tv_tools() { $this->parts(); return $this->view->tv_tools(); }

	function resetSelection() { $this->parts(); return $this->view->resetSelection(); }

	function getTVButtons($print = false, $xs = false) { $this->parts(); return $this->view->getTVButtons($print, $xs); }

	function addDVNavigation(&$dvCode, $id, $pks, $firstPage = false, $lastPage = false) { $this->parts(); return $this->view->addDVNavigation($dvCode, $id, $pks, $firstPage, $lastPage); }
}
