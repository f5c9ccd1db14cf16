<?php

/*
 The state of one table page request, as DataListCommands reads it from the request (once) and as
 the query and the view then use it: each value one text, cleaned, cleared where the page does not
 allow it. It starts from the page's own values (DataListStateOptions): what the request does not
 set is the page's own. The page changes it with what each step returns (change()).
*/
class DataListState {
	// the request as the page reads it; the command that the request carries may change the selected
	// record, the first record shown, the ownership choice and the search
	public $embedded = 0, $autoClose = 0, $selectedID = '', $sortField = '', $sortDirection = '', $firstRecord = 0, $displayRecords = 'all', $searchString = '', $recordSelector = [], $appliedPageSize = 0, $memberInfo = [];
	// the commands of the request, each the text of its parameter ('' when absent or not allowed):
	// insert_x, update_x, delete_x (with confirmed, the member's go-ahead to delete a record that has
	// child records), deselect_x, addNew_x, Print_x, PrintTV, PrintDV, dvprint_x, Filter_x,
	// SaveFilter_x, NoFilter_x, Search_x, CSV_x, Previous_x and Next_x
	public $insert = '', $update = '', $delete = '', $skipChecks = '', $deselect = '', $addNew = '', $print = '', $printTV = '', $printDV = '', $dvPrint = '', $filter = '', $saveFilter = '', $noFilter = '', $search = '', $csv = '', $previous = '', $next = '';
	// the detail view's button to the record before or after the selected one: setSelectedIDPreviousPage,
	// setSelectedIDNextPage, previousRecordDV, nextRecordDV or ''
	public $dvStep = '';
	// the filters in force, slot number => value (as the page's FilterAnd, FilterField, FilterOperator
	// and FilterValue), the lookup filterers that the request sets (field => value) and the one that
	// narrows the list: [field, value], or false
	public $filterAnd = [], $filterField = [], $filterOperator = [], $filterValue = [], $filtererValues = [], $filterer = false;
	// whether the quick search box is left without the focus (noQuickSearchFocus), and whether the
	// request comes from a record just added (record-added-ok); the browser window's id, as an address's
	// query ("window_id=...")
	public $noQuickSearchFocus = false, $recordAdded = false, $windowQuery = '';
	// the member's permissions on the table, and what the page allows for this request: the page's
	// options as the permissions and the command leave them
	public $permissions = [], $allowSelection = 0, $allowNavigation = 0, $allowPrintingDV = 0, $hideTableView = 0;
	// what the page shows: the view (TV, DV, TVDV, TVP, DVP or Filters), the records on a page, the
	// count of the listed records, the records of the page and the statement that read them
	public $currentView = '', $recordsPerPage = 10, $recordCount = 0, $pageRecords = [], $pageQuery = '';

	function __construct($options) {
		$this->recordsPerPage = intval($options->RecordsPerPage);
		$this->appliedPageSize = $this->recordsPerPage;
		foreach(['filterAnd' => 'FilterAnd', 'filterField' => 'FilterField', 'filterOperator' => 'FilterOperator', 'filterValue' => 'FilterValue'] as $member => $option)
			$this->{$member} = (is_array($options->{$option}) ? $options->{$option} : []);
		$this->permissions = (is_array($options->Permissions) ? $options->Permissions : []) + ['insert' => 0, 'view' => 0, 'edit' => 0, 'delete' => 0, 'access' => false];
		$this->allowSelection = $options->AllowSelection;
		$this->allowNavigation = $options->AllowNavigation;
		$this->allowPrintingDV = $options->AllowPrintingDV;
		$this->hideTableView = $options->HideTableView;
	}

	// The values $changes gives (member => value), as a step of the page returns them.
	public function change(array $changes) {
		foreach($changes as $member => $value) {
			if(!property_exists($this, $member)) throw new InvalidArgumentException("a table page's state has no value {$member}");
			$this->{$member} = $value;
		}
	}

	// Whether filter slot $index holds a filter in force.
	public function validFilter($index) {
		return (!empty($this->filterAnd[$index]) || $index == 1)
			&& !empty($this->filterField[$index])
			&& !empty($this->filterOperator[$index])
			&& (
				!empty($this->filterValue[$index])
				|| strpos($this->filterOperator[$index], 'empty') !== false
				|| (isset($this->filterValue[$index]) && $this->filterValue[$index] === '0')
			);
	}

	// A request value that is one text: a value sent as a list counts as empty.
	public static function requestText($name) {
		$value = Request::val($name);
		return (is_array($value) ? '' : (string) $value);
	}

	// The member's permissions on a table, level 0 for whatever the member has no entry for.
	public static function tablePermissions($table) {
		$permissions = getTablePermissions($table);
		if(!is_array($permissions)) $permissions = [];

		return $permissions + ['insert' => 0, 'view' => 0, 'edit' => 0, 'delete' => 0, 'access' => false];
	}
}
