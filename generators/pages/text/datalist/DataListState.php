<?php

/*
 The state of one table page request, as DataListCommands reads it from the request and as the
 query and the view then use it: each value one text, cleaned, cleared where the page does not
 allow it.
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
	// what the page shows: the view (TV, DV, TVDV, TVP, DVP or Filters), the count of the listed
	// records and the records of the page
	public $currentView = '', $recordCount = 0, $pageRecords = [];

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
