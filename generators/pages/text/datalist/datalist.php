<?php

/*
 The engine of every table page: the page (<table>_view.php) sets its options on a DataList, the
 table's init hook may change them, and Render() draws the page into HTML. Render() reads the
 options once (DataListOptions), each part's few in a set of its own, and the request once
 (DataListState), and three parts do the work, each in a class of its own:
   DataListCommands  reads the request and carries out its command (insert, update, delete, the
                     filters page, paging and the detail view's record steps);
   DataListQuery     builds the statements (the permissions, the filters, the quick search, the
                     sort, the count and the page of records), reads them and writes the CSV file;
   DataListView      draws the table view, its print preview, the detail view's frame and the page
                     state from its options and the state it is handed.
 When the page is drawn, its members show what the request made of them (the page size, the filters,
 the permissions, the statement's parts), its HTML and what it shows (ContentType).
 The options below, and the public methods, are what pages and hooks use: they keep their names.
*/
class DataList {
	// aggregates of the listed records that the page shows below them (a select list, such as
	// SUM(`t`.`a`), SUM(`t`.`b`)): read with the record count, their values left in SumRow
	var $QuerySums = '', $SumRow = false;
	var $QueryFieldsTV, $QueryFieldsCSV, $QueryFieldsFilters, $QueryFieldsQS, $QueryFrom, $QueryWhere, $QueryOrder, $filterers, $translation, $FilterAnd, $FilterField, $FilterOperator, $FilterValue, $QueryFieldsIndexed, $FilterPage, $QuerySearchableFields, $SortFields, $TableIcon, $QuickSearchText, $ccffv, $ColCaption, $ColNumber, $ColFieldName, $QueryFields, $ColWidth, $TableName, $AllowSelection, $AllowDelete, $AllowMassDelete, $AllowDeleteOfParents, $AllowInsert, $AllowUpdate, $SeparateDV, $Permissions, $AllowFilters, $AllowSavingFilters, $AllowSorting, $AllowNavigation, $AllowPrinting, $AllowPrintingDV, $HideTableView, $AllowCSV, $AllowAdminShowSQL, $CSVSeparator, $QuickSearch, $RecordsPerPage, $ScriptFileName, $RedirectAfterInsert, $TableTitle, $PrimaryKey, $DefaultSortField, $DefaultSortDirection, $Template, $SelectedTemplate, $TemplateDV, $TemplateDVP, $ShowTableHeader, $TVClasses, $DVClasses, $AllowDVNavigation, $AllowConsoleLog, $ContentType, $HasCalculatedFields, $RichTextFields = [], $FloatFields = []{{KIND_MEMBERS}}, $FileLinkFields = [], $CSVFieldKinds = [], $HTML;

	// the options, the request's state and the parts of Render() (those of the last one when it is done)
	private $options = null, $state = null, $commands = null, $query = null, $view = null;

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
	// request's state, each with the options it reads; the page applies the state's changes that the
	// commands return.
	function Render() {
		$options = DataListOptions::from($this);
		$state = new DataListState($options->state);
		$this->makeParts($options, $state);
		$state->change($this->commands->readRequest());
		$this->query->applyPermissionsToQuery($state->displayRecords);
		$state->memberInfo = getMemberInfo();
		$state->change($this->commands->dropDisallowedCommands());
		$state->currentView = $this->commands->requestedView();

		$this->view->openForm();
		// the filters page and the record functions see what the request made of the options
		if($this->commands->runsPageCode()) $this->showRequest();
		$outcome = $this->commands->runCommand();
		$state->change($outcome['changes']);
		if(!$outcome['running']) {
			$this->showRequest();
			return;
		}

		$state->recordCount = 0;
		$state->pageRecords = [];
		if($state->permissions['view']) {
			$this->query->narrowQuery();
			$this->query->orderQuery();
			if($state->csv) {
				// asked by the page as the export starts: the word on the records that an import of the file would refuse
				if(DataListState::requestText('CSVCheck') !== '') {
					$this->view->sendExportRefusals($this->query->exportRefusals());
					exit;
				}
				$this->query->outputCSV();
				exit;
			}

			// a page that shows no list (the print of one record, a new record's form of its own) reads
			// no list: the records of the list serve only the detail view's steps to the next record
			if($this->view->listShown() || ($state->selectedID && $this->options->commands->AllowDVNavigation && !$state->dvPrint)) {
				$this->query->readCount();
				$this->readPage();
				$state->change($this->commands->followDVNavigation());
			}

			$this->view->renderDVTitle();
			$this->view->renderToolbar();
			$this->view->renderTable();
		}

		$this->view->renderPageState();
		$this->view->renderDetailView();
		$this->view->renderPrintableDetailViews();
		$this->view->closeForm();
		$this->showRequest();
	}

	// The page of records where the count places it.
	private function readPage() {
		list($first, $perPage) = $this->commands->placePage($this->state->recordCount);
		$this->state->change(['firstRecord' => $first, 'recordsPerPage' => $perPage]);
		$this->state->change(['pageQuery' => $this->query->getTVQuery($first), 'pageRecords' => $this->query->getTVRecords($first)]);
	}

	// The page's members as this request leaves them: the page size, the filters, the permissions and
	// what the member may do, the statement's parts, the HTML and what the page shows.
	private function showRequest() {
		$state = $this->state;
		$this->RecordsPerPage = $state->recordsPerPage;
		$this->FilterAnd = $state->filterAnd;
		$this->FilterField = $state->filterField;
		$this->FilterOperator = $state->filterOperator;
		$this->FilterValue = $state->filterValue;
		$this->Permissions = $state->permissions;
		$this->AllowSelection = $state->allowSelection;
		$this->AllowNavigation = $state->allowNavigation;
		$this->AllowPrintingDV = $state->allowPrintingDV;
		$this->HideTableView = $state->hideTableView;

		foreach($this->options->shown as $member => $value) $this->{$member} = $value;
		$this->QueryFields = $this->query->fields;
		$this->QueryFrom = $this->query->from;
		$this->QueryWhere = $this->query->where;
		$this->QueryOrder = $this->query->order;
		$this->DefaultSortField = $this->query->defaultSortField;
		$this->QuerySearchableFields = $this->query->searchableFields;
		if($this->options->shown['QuerySums'] !== '') $this->SumRow = $this->query->sumRow;

		$this->HTML = $this->view->html();
		if($this->view->contentType() !== '') $this->ContentType = $this->view->contentType();
		$this->ccffv = $this->view->columnFilters();
	}

	// The parts that work on $state, each with its own set of $options, for Render().
	private function makeParts($options, $state) {
		$this->options = $options;
		$this->state = $state;
		$this->query = new DataListQuery($options->query, $state);
		$this->view = new DataListView($options->view, $state, $this);
		$this->commands = new DataListCommands($options->commands, $state, $this->view);
	}

	// Parts of their own for a call of a page or a hook, on the options as they are now: with the
	// request's state of the last Render(), or before any, with the options' own page size and filters.
	private function detached() {
		$options = DataListOptions::from($this);
		$state = $this->state;
		if($state === null) {
			$state = new DataListState($options->state);
			$state->noFilter = DataListState::requestText('NoFilter_x');
		}
		$query = new DataListQuery($options->query, $state);
		$view = new DataListView($options->view, $state, $this);
		return (object) ['query' => $query, 'view' => $view, 'commands' => new DataListCommands($options->commands, $state, $view)];
	}

	// ---- what pages and hooks may call, carried out by the parts ----------------------------------

	function applyPermissionsToQuery($DisplayRecords = 'all') {
		$query = $this->detached()->query;
		$query->applyPermissionsToQuery($DisplayRecords);
		// the statement's parts as the permissions leave them
		$this->QueryFields = $query->fields;
		$this->QueryFrom = $query->from;
		$this->QueryWhere = $query->where;
		$this->DefaultSortField = $query->defaultSortField;
	}

	function validate_filters($req) { return $this->detached()->commands->validate_filters($req); }

	function buildQuery($fieldsArray = false, $start = false, $length = false) { return $this->detached()->query->buildQuery($fieldsArray, $start, $length); }

	function countQuery() { return $this->detached()->query->countQuery(); }

	function totalOrder($order) { return $this->detached()->query->totalOrder($order); }

	function countRecords() { return $this->detached()->query->countRecords(); }

	function getTVQuery($first) { return $this->detached()->query->getTVQuery($first); }

	function getTVRecords($first) { return $this->detached()->query->getTVRecords($first); }

	function outputCSV() { return $this->detached()->query->outputCSV(); }

	function tv_tools() { return $this->detached()->view->tv_tools(); }

	function resetSelection() { return $this->detached()->view->resetSelection(); }

	function getTVButtons($print = false, $xs = false) { return $this->detached()->view->getTVButtons($print, $xs); }

	function addDVNavigation(&$dvCode, $id, $pks, $firstPage = false, $lastPage = false) { return $this->detached()->view->addDVNavigation($dvCode, $id, $pks, $firstPage, $lastPage); }
}
