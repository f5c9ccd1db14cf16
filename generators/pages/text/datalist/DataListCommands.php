<?php

/*
 The command handler of a table page: reads the request (once) and says what the page does not
 allow, carries out the one command the request carries (insert, update and delete of a record, the
 filters page, clearing the filters), and places the page and the detail view's record steps. It
 reads the page state (DataListState) and never writes it: each step returns the state's changes
 (member => value), which the page applies.
*/
class DataListCommands {
	// the page's options that the commands read (DataListCommandOptions), the request's state, and the
	// part that draws the page
	private $options, $state, $view;

	function __construct($options, $state, $view) {
		$this->options = $options;
		$this->state = $state;
		$this->view = $view;
	}

	// The request as the page reads it: each value as one text, the page size within its bounds, the
	// filters and the sort cleaned. Returns the state's values (member => value).
	public function readRequest() {
		$request = [];
		foreach(['embedded' => 'Embedded', 'autoClose' => 'AutoClose', 'firstRecord' => 'FirstRecord'] as $member => $name)
			$request[$member] = intval(DataListState::requestText($name));
		foreach(['previous' => 'Previous_x', 'next' => 'Next_x', 'filter' => 'Filter_x', 'saveFilter' => 'SaveFilter_x', 'noFilter' => 'NoFilter_x',
			'search' => 'Search_x', 'searchString' => 'SearchString', 'csv' => 'CSV_x', 'print' => 'Print_x', 'printTV' => 'PrintTV', 'printDV' => 'PrintDV',
			'selectedID' => 'SelectedID', 'insert' => 'insert_x', 'update' => 'update_x', 'delete' => 'delete_x', 'skipChecks' => 'confirmed',
			'deselect' => 'deselect_x', 'addNew' => 'addNew_x', 'dvPrint' => 'dvprint_x'] as $member => $name)
			$request[$member] = DataListState::requestText($name);
		$request['noQuickSearchFocus'] = (bool) DataListState::requestText('noQuickSearchFocus');
		$request['recordAdded'] = (bool) Request::val('record-added-ok');
		$request['windowQuery'] = WindowMessages::windowIdQuery();

		// page size: the request's choice when it is a positive number, capped at the size of a whole printout
		$pageSize = intval(DataListState::requestText('RecordsPerPage'));
		if($pageSize < 1) $pageSize = intval($this->options->RecordsPerPage);
		if($pageSize < 1) $pageSize = 10;
		if($pageSize > datalist_max_records_per_page) $pageSize = datalist_max_records_per_page;
		$request['recordsPerPage'] = $pageSize;
		$request['appliedPageSize'] = $pageSize;

		$displayRecords = DataListState::requestText('DisplayRecords');
		$request['displayRecords'] = ($displayRecords === 'user' || $displayRecords === 'group' ? $displayRecords : 'all');

		list($request['filterAnd'], $request['filterField'], $request['filterOperator'], $request['filterValue']) = $this->validate_filters($_REQUEST);

		// the lookup filterers that the request sets; the first of them narrows the list
		$filtererValues = [];
		foreach($this->options->filterers as $filterer => $caption) {
			$value = DataListState::requestText("filterer_{$filterer}");
			if($value !== '') $filtererValues[$filterer] = $value;
		}
		$request['filtererValues'] = $filtererValues;
		$request['filterer'] = (count($filtererValues) ? [array_key_first($filtererValues), reset($filtererValues)] : false);

		$recordSelector = Request::val('record_selector');
		$request['recordSelector'] = (is_array($recordSelector) ? array_values(array_map('strval', array_filter($recordSelector, 'is_scalar'))) : []);

		// record navigation of the detail view: at most one of the four
		$request['dvStep'] = '';
		if($request['selectedID'] && $this->options->AllowDVNavigation) {
			foreach(['setSelectedIDPreviousPage', 'setSelectedIDNextPage', 'previousRecordDV', 'nextRecordDV'] as $step) {
				if(!DataListState::requestText($step)) continue;
				$request['dvStep'] = $step;
				break;
			}
		}

		list($request['sortField'], $request['sortDirection']) = $this->cleanSort(DataListState::requestText('SortField'), DataListState::requestText('SortDirection'));

		return $request;
	}

	// The commands that this page does not allow cleared, and the selection where the member may not
	// select, with the member's permissions on the table. Returns the state's changes (member => value).
	public function dropDisallowedCommands() {
		$changes = [];
		$disallowed = [
			'delete' => !$this->options->AllowDelete, 'skipChecks' => !$this->options->AllowDeleteOfParents,
			'insert' => !$this->options->AllowInsert, 'addNew' => !$this->options->AllowInsert, 'update' => !$this->options->AllowUpdate,
			'filter' => !$this->options->AllowFilters, 'print' => !$this->options->AllowPrinting, 'printTV' => !$this->options->AllowPrinting,
			'printDV' => !$this->options->AllowPrintingDV, 'searchString' => !$this->options->QuickSearch, 'csv' => !$this->options->AllowCSV,
		];
		foreach($disallowed as $member => $cleared) if($cleared) $changes[$member] = '';

		// who may select records
		$permissions = DataListState::tablePermissions($this->options->TableName);
		$changes['permissions'] = $permissions;
		$allowSelection = $this->state->allowSelection;
		$selectedID = $this->state->selectedID;
		if($permissions['edit'] || $permissions['delete']) {
			$allowSelection = 1;
		} elseif(!$allowSelection) {
			$selectedID = '';
			$changes['allowPrintingDV'] = 0;
			$changes['printDV'] = '';
		}
		$changes['allowSelection'] = $allowSelection;
		$changes['selectedID'] = $selectedID;
		if(!$allowSelection || !$selectedID) $changes['dvPrint'] = '';

		return $changes;
	}

	// The view that the request asks for: TV, DV, TVDV, TVP, DVP or Filters.
	public function requestedView() {
		if($this->state->print || $this->state->printTV) return 'TVP';
		if($this->state->dvPrint || $this->state->printDV) return 'DVP';
		if($this->state->filter) return 'Filters';
		if(!$this->options->SeparateDV) return 'TVDV';
		if(($this->state->selectedID && !$this->state->deselect && !$this->state->delete) || $this->state->addNew) return 'DV';
		return 'TV';
	}

	// Whether the request's command runs code of the page or of the table's hooks: the record functions
	// (insert, update, delete) or the filters page.
	public function runsPageCode() {
		$state = $this->state;
		if($state->deselect) return false;
		if($state->insert || $state->delete || $state->update) return true;
		if($state->addNew || $state->print || $state->printTV || ($state->saveFilter && $this->options->AllowSavingFilters)) return false;
		return (bool) $state->filter;
	}

	// Carries out the one command that a request may carry. Returns ['running' => whether the page
	// goes on (false when the browser is sent to another address, or the filters page is written),
	// 'changes' => the state's changes (member => value)].
	public function runCommand() {
		$state = $this->state;
		$changes = [];
		// a print of the table view is its print preview
		$print = $state->print;
		if($state->printTV) {
			$print = $changes['print'] = 1;
			$_REQUEST['Print_x'] = 1;
		}
		// the record functions draw the printable form of a record where the request asks for it
		if($state->printDV) $_REQUEST['dvprint_x'] = 1;

		if($state->deselect) {
			$changes = array_replace($changes, ['selectedID' => ''], $this->showTV());

		} elseif($state->insert) {
			return ['running' => false, 'changes' => array_replace($changes, $this->insertRecord())];

		} elseif($state->delete) {
			$changes = array_replace($changes, $this->deleteRecord());

		} elseif($state->update) {
			$this->updateRecord();
			return ['running' => false, 'changes' => $changes];

		} elseif($state->addNew) {
			$changes = array_replace($changes, ['selectedID' => ''], $this->hideTV());

		} elseif($print) {
			$changes = array_replace($changes, ['allowNavigation' => 0, 'allowSelection' => 0]);

		} elseif($state->saveFilter && $this->options->AllowSavingFilters) {
			$this->view->renderSaveFilterPanel();

		} elseif($state->filter) {
			$this->view->renderFiltersPage();
			return ['running' => false, 'changes' => $changes];

		} elseif($state->noFilter) {
			$changes = array_replace($changes, $this->clearFilters());

		} elseif($state->selectedID) {
			$changes = array_replace($changes, $this->hideTV());
		}

		// a new search starts at the first record
		if(($changes['searchString'] ?? $state->searchString) !== '' && $state->search) $changes['firstRecord'] = 1;

		return ['running' => true, 'changes' => $changes];
	}

	// The list shown again, where the detail view has a page of its own: to a member who may view records.
	private function showTV() {
		return ($this->options->SeparateDV ? ['hideTableView' => (empty($this->state->permissions['view']) ? 1 : 0)] : []);
	}

	// The list left out, where the detail view has a page of its own.
	private function hideTV() {
		return ($this->options->SeparateDV ? ['hideTableView' => 1] : []);
	}

	// The page state that insert and update carry into their redirect, with the record $selectedID.
	private function stateQuery($forInsert, $selectedID) {
		$state = $this->state;
		$query = '';
		foreach($state->filtererValues as $filterer => $value) $query .= '&filterer_' . urlencode($filterer) . '=' . urlencode($value);
		for($i = 1; $i <= FILTER_GROUPS * FILTERS_PER_GROUP; $i++) {
			if(!$state->validFilter($i)) continue;
			$query .= "&FilterAnd[{$i}]=" . urlencode($state->filterAnd[$i])
				. "&FilterField[{$i}]=" . urlencode($state->filterField[$i])
				. "&FilterOperator[{$i}]=" . urlencode($state->filterOperator[$i])
				. "&FilterValue[{$i}]=" . urlencode($state->filterValue[$i]);
		}
		if($forInsert) {
			if($state->embedded) $query .= '&Embedded=1&SelectedID=' . urlencode($selectedID);
			if($state->autoClose) $query .= '&AutoClose=1';
			$query .= '&SortField=' . urlencode($state->sortField) . '&SortDirection=' . urlencode($state->sortDirection) . '&FirstRecord=' . urlencode($state->firstRecord);
		} else {
			$query .= '&SortField=' . urlencode($state->sortField) . '&SortDirection=' . urlencode($state->sortDirection) . '&FirstRecord=' . urlencode($state->firstRecord) . '&Embedded=' . urlencode($state->embedded);
			if($state->autoClose) $query .= '&AutoClose=1';
		}
		$query .= '&DisplayRecords=' . urlencode($state->displayRecords) . '&SearchString=' . urlencode($state->searchString);

		return substr($query, 1);
	}

	// Adds the posted record, then sends the browser on: to the address the page names for after an
	// insert, else back to this page, with the new record selected where the member may view it.
	// Returns the state's changes: the new record selected.
	private function insertRecord() {
		$this->requireToken();

		$error_message = '';
		$field_errors = [];
		$insertRecord = $this->options->TableName . '_insert';
		// the same form sent again as it was (its answer lost, or the page gone back to): the record
		// it stored the first time is the answer, and none is added twice
		$selectedID = sent_form_record($this->options->TableName);
		if($selectedID === null) {
			$selectedID = (function_exists($insertRecord) ? $insertRecord($error_message, $field_errors) : false);
			if($selectedID) keep_sent_form_record($this->options->TableName, $selectedID);
		}

		$status = 'record-added-ok=' . rand();
		if(!$selectedID) {
			// back to the new record's form, holding what was typed
			$status = self::errorReference($error_message) . $this->typedFormReference('', $field_errors) . 'record-added-error=' . rand();
			$url = $this->options->ScriptFileName . '?' . $status . '&addNew_x=1&' . $this->stateQuery(true, '') . '&' . WindowMessages::windowIdQuery();
			$this->view->redirectTo($url);
			return ['selectedID' => ''];
		} elseif((string) $error_message !== '') {
			// saved, but with something left undone (children that could not be copied): the person is told
			$status = self::errorReference($error_message) . 'record-added-warning=' . rand();
		}
		$selectedID = (string) $selectedID;
		$state = $this->stateQuery(true, $selectedID);

		if($this->options->RedirectAfterInsert) {
			$url = $this->options->RedirectAfterInsert . (strpos($this->options->RedirectAfterInsert, '?') === false ? '?' : '&') . $status;
			if($this->options->ScriptFileName && strpos($url, $this->options->ScriptFileName) !== false) $url .= '&' . $state;
			$url = str_replace('#ID#', urlencode($selectedID), $url);
		} else {
			$url = $this->options->ScriptFileName . '?' . $status . '&' . $state;
			if($this->state->permissions['view']) $url .= '&SelectedID=' . urlencode($selectedID);
		}
		$url .= (strpos($url, '?') === false ? '?' : '&') . WindowMessages::windowIdQuery();

		$this->view->redirectTo($url);
		return ['selectedID' => $selectedID];
	}

	// Deletes the selected record. A script's request gets the answer alone; a page shows why a
	// delete failed beside the record, or the list without it. Returns the state's changes.
	private function deleteRecord() {
		$this->requireToken();

		$deleteRecord = $this->options->TableName . '_delete';
		// a script's request (the delete of the selected records) sends the key in UTF-8: it is read
		// in the application's own encoding, and a key with a character that this lacks names no record
		$selectedID = is_ajax() ? (string) Request::fromScript($this->state->selectedID) : $this->state->selectedID;
		$result = (function_exists($deleteRecord) ? $deleteRecord($selectedID, $this->options->AllowDeleteOfParents, $this->state->skipChecks) : $this->options->translation["Couldn't delete this record"]);

		if(is_ajax()) {
			while(ob_get_level()) ob_end_clean();
			echo ($result ? (string) $result : 'OK');
			exit;
		}

		if($result) {
			$this->view->renderDeleteRefused($result);
			return array_replace($this->hideTV(), ['currentView' => ($this->options->SeparateDV ? 'DV' : 'TVDV')]);
		}

		$_REQUEST['record-deleted-ok'] = 1;
		if($this->state->embedded) $this->view->renderCloseParentModal();
		return array_replace(['selectedID' => ''], $this->showTV());
	}

	// Saves the posted changes of the selected record, then sends the browser back to it.
	private function updateRecord() {
		$this->requireToken();

		$error_message = '';
		$field_errors = [];
		$updateRecord = $this->options->TableName . '_update';
		$updated = (function_exists($updateRecord) ? $updateRecord($this->state->selectedID, $error_message, $field_errors) : false);

		$status = 'record-updated-ok=' . rand();
		if($updated === false)
			$status = self::errorReference($error_message) . $this->typedFormReference((string) $this->state->selectedID, $field_errors) . 'record-updated-error=' . rand();

		$url = $this->options->ScriptFileName . '?SelectedID=' . urlencode($this->state->selectedID) . '&' . $this->stateQuery(false, $this->state->selectedID) . '&' . $status . '&' . WindowMessages::windowIdQuery();

		$this->view->redirectTo($url);
	}

	// The filters, the search and the ownership choice cleared, back at the first record: the state's changes.
	private function clearFilters() {
		$changes = ['filterField' => $this->state->filterField, 'filterOperator' => $this->state->filterOperator, 'filterValue' => $this->state->filterValue];
		for($i = 1; $i <= FILTER_GROUPS * FILTERS_PER_GROUP; $i++) {
			foreach(['filterField', 'filterOperator', 'filterValue'] as $member) $changes[$member][$i] = '';
		}
		// the record functions read the lookup filterers from the request
		foreach($this->options->filterers as $filterer => $caption) $_REQUEST["filterer_{$filterer}"] = '';

		return $changes + ['displayRecords' => 'all', 'searchString' => '', 'firstRecord' => 1, 'filterer' => false, 'filtererValues' => []];
	}

	// The page for a given record count: [first record, records per page].
	public function placePage($count) {
		$first = $this->state->firstRecord;
		$perPage = $this->state->recordsPerPage;
		$rows = $perPage;
		if(!$count) {
			$first = 1;
		} elseif($this->state->allowNavigation && $count > $perPage) {
			// past the end: step back by whole pages, keeping the place in the page grid
			if($first > $count) {
				$over = $first - $count;
				$first = $count - (($perPage - $over % $perPage) % $perPage);
			}
			if($first < 1) $first = 1;

			if($this->state->previous) {
				$first -= $perPage;
				if($first <= 0) $first = 1;
			} elseif($this->state->next) {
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
		if($this->state->selectedID && $count && $this->options->AllowDVNavigation) {
			if($this->state->dvStep === 'setSelectedIDPreviousPage' && $first > $rows) $first -= $rows;
			elseif($this->state->dvStep === 'setSelectedIDNextPage' && $count >= $first + $rows) $first += $rows;
		}
		return [$first, $rows];
	}

	// The record that the detail view's previous or next button asks for, among the records of the
	// page: the state's changes (the selected record, when it moves).
	public function followDVNavigation() {
		$state = $this->state;
		if(!$state->selectedID || !count($state->pageRecords)) return [];

		$keyIndex = count($this->options->QueryFieldsTV);
		$index = false;
		if($state->dvStep === 'setSelectedIDPreviousPage') {
			$index = count($state->pageRecords) - 1;
		} elseif($state->dvStep === 'setSelectedIDNextPage') {
			$index = 0;
		} elseif($state->dvStep === 'previousRecordDV' || $state->dvStep === 'nextRecordDV') {
			foreach($state->pageRecords as $i => $row) {
				if($row[$keyIndex] != $state->selectedID) continue;
				$index = $i;
				if($state->dvStep === 'previousRecordDV' && $i > 0) $index = $i - 1;
				if($state->dvStep === 'nextRecordDV') $index = $i + 1;
				break;
			}
		}
		if($index !== false && isset($state->pageRecords[$index]) && $state->pageRecords[$index][$keyIndex]) return ['selectedID' => (string) $state->pageRecords[$index][$keyIndex]];
		return [];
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
		$filterable = count((array) $this->options->QueryFieldsFilters);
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
			// an "is empty" filter sent without a value (a link written by hand) has an empty one
			$FilterValue[$i] = $value;
		}

		for($first = 1; $first <= $slots; $first += FILTERS_PER_GROUP) {
			$hasField = false;
			for($i = $first; $i < $first + FILTERS_PER_GROUP; $i++) if(!empty($FilterField[$i])) $hasField = true;

			if(!$hasField) $FilterAnd[$first] = '';
			elseif(($FilterAnd[$first] ?? '') === '') $FilterAnd[$first] = 'and';
		}

		return [$FilterAnd, $FilterField, $FilterOperator, $FilterValue];
	}

	// The request's sort as (column number, direction) pairs: malformed text sorts by nothing, numbers
	// that are no sort column are dropped, and the text is written anew. The last column's direction
	// travels in the sort direction.
	private function cleanSort($sortField, $sortDirection) {
		$sortDirection = strtolower(trim($sortDirection));
		if($sortDirection !== 'asc' && $sortDirection !== 'desc') $sortDirection = '';

		$pairs = [];
		foreach(self::sortPairs($sortField) as $pair) {
			if(array_key_exists($pair[0], $this->options->SortFields)) $pairs[] = $pair;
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
	public static function sortPairs($sortField) {
		$pairs = [];
		if(trim($sortField) === '') return $pairs;

		foreach(explode(',', $sortField) as $entry) {
			if(!preg_match('/^\s*([1-9][0-9]{0,8})\s*(asc|desc)?\s*$/i', $entry, $m)) return [];
			$pairs[] = [intval($m[1]), strtolower($m[2] ?? '')];
		}

		return $pairs;
	}

	// Ends the request unless it is a POST that carries the form's token or a valid bearer token: an
	// address alone never inserts, changes or deletes a record.
	private function requireToken() {
		if(is_post_request() && (csrf_token(true) || jwt_check_login())) return;

		while(ob_get_level()) ob_end_clean();
		echo $this->options->translation['csrf token expired or invalid'];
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
		foreach(['csrf_token', 'insert_x', 'update_x', 'SelectedID', 'Embedded', 'AutoClose', 'dv_instance'] as $key) unset($values[$key]);
		$files = [];
		foreach($_FILES as $name => $file)
			if(is_array($file) && isset($file['error']) && !is_array($file['error']) && $file['error'] != UPLOAD_ERR_NO_FILE) $files[] = (string) $name;

		$ref = bin2hex(random_bytes(8));
		$waiting = (isset($_SESSION['typed_forms']) && is_array($_SESSION['typed_forms']) ? $_SESSION['typed_forms'] : []);
		$waiting[$ref] = [
			'table' => $this->options->TableName,
			'id' => (string) $id,
			'values' => $values,
			'errors' => array_map('strval', (array) $fieldErrors),
			'files' => $files,
		];
		// the latest few only: a form that no page showed does not stay for ever
		$_SESSION['typed_forms'] = array_slice($waiting, -5, null, true);

		return 'typed_ref=' . $ref . '&';
	}
}
