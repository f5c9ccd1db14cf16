<?php

/*
 The query builder of a table page: from the page's options and the request's state, the statements
 that list, count and export its records (the member's permissions, the lookup filterer, the quick
 search, the filter groups, the sort), values put in as makeSafe() literals; and their reading, the
 CSV file among them. The statement's parts start as the page's options set them and grow here.
*/
class DataListQuery {
	// the most of a member's own records that the count's statement sorts for the page (countWithPage())
	const SORTED_WITH_COUNT = 20000;
	// column types (as dbColumns() gives them): whole numbers; texts; values that the server compares
	// as they stand (whole or exact numbers, times)
	const WHOLE_NUMBER = '/^(tinyint|smallint|mediumint|int|integer|bigint)\b/i';
	const TEXT = '/^(char|varchar|tinytext|text|mediumtext|longtext)\b/i';
	const COMPARED_AS_STORED = '/^(tinyint|smallint|mediumint|int|integer|bigint|decimal|dec|numeric|date|datetime|timestamp|time|year)\b/i';

	// the page's options that the statements read (DataListQueryOptions) and the request's state
	private $options, $state;
	// the statement as it grows: its fields where the member may see none, FROM, WHERE and ORDER BY,
	// the default sort, the quick search's fields, and the column sums that came with the count
	public $fields, $from, $where, $order, $defaultSortField, $searchableFields, $sumRow = false;
	// the quick search's conditions and their part of the WHERE, and that part as the count states it
	private $searchConditions = [], $searchClause = '', $countSearchClause = null, $searchText = '';
	// the statements of lookups' parents within the count's search conditions, each naming its parent's alias for itself
	private $parentSubqueries = [];
	// the join of the member's (or group's) ownership rows and its condition, as the permissions add them
	private $ownerJoin = '', $ownerWhere = '', $ownerRestriction = '';
	// the keys of all the listed records where the count of a quick search read them (few of them,
	// whole numbers): the page is read among these records alone; null where they weren't read
	private $listedKeys = null;
	// the most keys that the count reads
	const LISTED_KEYS = 1000;
	// the keys of a page read with the count (countWithPage()): the first record and the page size
	// it was read for, and its keys
	private $countedPage = null;

	function __construct($options, $state) {
		$this->options = $options;
		$this->state = $state;
		$this->fields = $options->QueryFields;
		$this->from = $options->QueryFrom;
		$this->where = $options->QueryWhere;
		$this->order = $options->QueryOrder;
		$this->defaultSortField = $options->DefaultSortField;
		$this->searchableFields = $options->QuerySearchableFields;
	}

	// Narrows the query to what the request asks for: the lookup filterer, the quick search, the filter groups.
	public function narrowQuery() {
		// lookup filterer: the first one that the request sets narrows the view
		$filterer = $this->state->filterer;
		if($filterer) $this->where .= " and `{$this->options->TableName}`.`{$filterer[0]}`='" . makeSafe($filterer[1]) . "' ";

		$this->applyQuickSearch();
		$this->applyFilterGroups();
	}

	// The quick search: records with the text in any searchable field.
	private function applyQuickSearch() {
		if($this->state->searchString === '') return;

		if(!is_array($this->searchableFields)) $this->searchableFields = [];
		foreach($this->options->QueryFieldsQS as $expression => $caption)
			if(stripos($expression, '<img') === false) $this->searchableFields[$expression] = $caption;

		if(!count($this->searchableFields)) return;

		// the text as typed: its %, _ and \ are characters to find, not patterns
		$like = self::containsPattern($this->state->searchString);
		$conditions = [];
		foreach($this->searchableFields as $expression => $caption) $conditions[] = "{$expression} LIKE {$like}";
		$this->searchConditions = $conditions;
		$this->searchText = $this->state->searchString;
		$this->searchClause = ' AND (' . implode(' OR ', $conditions) . ')';
		$this->where .= $this->searchClause;
	}

	// The filter groups: the conditions of a group joined by their own and/or, the groups by that of their first condition.
	private function applyFilterGroups() {
		$groups = '';
		$groupCount = 0;
		for($first = 1; $first <= FILTER_GROUPS * FILTERS_PER_GROUP; $first += FILTERS_PER_GROUP) {
			$filters = [];
			$groupJoin = 'and';
			for($j = $first; $j < $first + FILTERS_PER_GROUP; $j++) {
				if(!$this->state->validFilter($j)) continue;

				$condition = $this->filterOnParent($this->options->QueryFieldsIndexed[$this->state->filterField[$j]], $this->filterCondition($j));
				if(!count($filters)) {
					$groupJoin = self::joinWord($this->state->filterAnd[$first] ?? '');
					$filters[] = $condition;
				} else {
					$filters[] = self::joinWord($this->state->filterAnd[$j]) . ' ' . $condition;
				}
			}
			if(!count($filters)) continue;

			$groups .= ($groupCount ? " {$groupJoin} " : '') . '(' . implode(' ', $filters) . ')';
			$groupCount++;
		}
		if($groupCount) $this->where .= " AND ({$groups})";
	}

	// The sort order: an order set by a hook wins over the request's sort, which wins over the default sort.
	public function orderQuery() {
		if(stripos($this->order, 'order by ') === false && $this->state->sortField !== '' && $this->options->AllowSorting) {
			$columns = [];
			foreach(DataListCommands::sortPairs($this->state->sortField) as $pair) {
				list($number, $direction) = $pair;
				$columns[] = trim($this->options->SortFields[$number] . ' ' . $direction);
			}
			$last = count($columns) - 1;
			$columns[$last] = trim($columns[$last] . ' ' . $this->state->sortDirection);
			$this->order = 'ORDER BY ' . implode(', ', $columns);
		}
		if($this->defaultSortField && $this->order === '') {
			$this->order = 'ORDER BY ' . $this->defaultSortField . ' ' . $this->options->DefaultSortDirection;
		}
		$this->order = $this->totalOrder($this->order);
	}

	// The count of the listed records, with the column sums when the page shows any. It and the page
	// of records run on the page's own connection, so that they see what the page's session set.
	// A quick search reads the count together with the keys of the records it lists, where they are
	// few (listedKeys()), so that the page is read among them instead of by a second pass over all
	// the records the search tests; a member's own records sorted for the page are read once, for the
	// count and the page's keys together (countWithPage()).
	public function readCount() {
		$countRow = false;
		$keys = $this->listedKeysColumn();
		if($keys !== null) {
			// the keys joined with commas, held to the length of the most keys it takes
			$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
			$res = sql('SET STATEMENT group_concat_max_len=' . (self::LISTED_KEYS * 21) . ' FOR ' . $this->countQuery(", GROUP_CONCAT({$keys})"), $eo);
			$countRow = ($res && $res !== true ? db_fetch_row($res) : false);
			if($countRow) $this->listedKeys = self::listedKeys(array_pop($countRow), intval($countRow[0]));
		} else {
			$countRow = $this->countWithPage();
			if($countRow === null) $countRow = false;
		}
		if(!$countRow) $countRow = $this->countRecords();
		$this->state->recordCount = intval($countRow[0] ?? 0);
		if($this->options->QuerySums !== '') $this->sumRow = ($countRow ? array_slice($countRow, 1) : false);
	}

	/*
	 The key column whose values the count of a quick search reads, on a server that bounds the
	 length of a statement's joined values (MariaDB): the table's key where it is one column of
	 whole numbers; null otherwise.
	*/
	private function listedKeysColumn() {
		if($this->searchClause === '' || !db_is_mariadb('10.1.2')) return null;
		return $this->wholeNumberKey();
	}

	// The table's key where it is one column of whole numbers; null otherwise.
	private function wholeNumberKey() {
		$key = trim((string) $this->options->PrimaryKey);
		if(!preg_match('/^`(\w+)`\.`(\w+)`$/', $key, $m) || strcasecmp($m[1], $this->options->TableName)) return null;
		return (preg_match(self::WHOLE_NUMBER, self::columnType($this->options->TableName, $m[2])) ? $key : null);
	}

	// The keys of the $count listed records from their values joined with commas, or null where
	// they are more than the count reads, or where the joined values were cut short.
	private static function listedKeys($joined, $count) {
		if($count > self::LISTED_KEYS) return null;
		$keys = ($count ? explode(',', (string) $joined) : []);
		if(count($keys) != $count) return null;
		foreach($keys as $key) if(!preg_match('/^-?[0-9]{1,20}$/', $key)) return null;
		return $keys;
	}

	// The type of the column $column of $table as dbColumns() gives it, in small letters; '' where it has none.
	private static function columnType($table, $column) {
		return strtolower((string) (self::dbColumns($table)['types'][strtolower($column)] ?? ''));
	}

	/*
	 A lookup's caption of one column of its parent, as the statement writes it (the column's text,
	 or empty where it has none; a comment may follow): [the column, the parent's alias, the
	 column's name]; null for any other expression.
	*/
	private static function captionColumn($expression) {
		$caption = '/^IF\(\s*CHAR_LENGTH\((`(\w+)`\.`(\w+)`)\)\s*,\s*CONCAT_WS\(\s*\'\'\s*,\s*\1\s*\)\s*,\s*\'\'\s*\)\s*(\/\*[^*]*\*\/)?\s*$/i';
		return (preg_match($caption, trim((string) $expression), $c) ? [$c[1], $c[2], $c[3]] : null);
	}

	// The statement of the export: the listed records' export columns, or what the table's csv hook gives.
	private function csvQuery() {
		$csvQuery = $this->buildQuery($this->options->QueryFieldsCSV);
		$hook = $this->options->TableName . '_csv';
		if(function_exists($hook)) {
			$args = [];
			$hookQuery = $hook($csvQuery, getMemberInfo(), $args);
			if($hookQuery) $csvQuery = $hookQuery;
		}
		return $csvQuery;
	}

	// How many of the records that the export writes an import of its file would refuse, and by which
	// rules (RecordRules::refusalCounts()); null where the table's csv hook gives another statement.
	public function exportRefusals() {
		if($this->csvQuery() !== $this->buildQuery($this->options->QueryFieldsCSV)) return null;
		return RecordRules::refusalCounts($this->options->TableName, $this->from, $this->where);
	}

	// Sends the listed records as a CSV file (the table's csv hook may give the statement).
	function outputCSV() {
		$bom = (datalist_db_encoding === 'UTF-8' ? "\xEF\xBB\xBF" : '');

		$ownQuery = $this->buildQuery($this->options->QueryFieldsCSV);
		$csvQuery = $this->csvQuery();

		// the page's own statement reads the key that each lookup field stores beside its parent's
		// caption (in columns after the file's own), so that a caption that would not import back
		// as that key is written as the key (LookupCell); a statement of the hook is written as it reads
		$exported = count($this->options->QueryFieldsCSV);
		$lookups = [];
		// (and the value that each auto-fill field stores beside the caption of the lookup it follows,
		// whose column it is written as: one stored empty is written empty, and imports back empty)
		$autoFills = [];
		if($csvQuery === $ownQuery) {
			$table = $this->options->TableName;
			$fields = $this->options->QueryFieldsCSV;
			foreach(LookupCell::exportedLookups($table, array_values($fields)) as $n => $field) {
				$lookups[$n] = [$field, $exported + count($lookups), LookupCell::sharedCaptionKeys($table, $field)];
				$fields[CSVImportUI::quoteName($table) . '.' . CSVImportUI::quoteName($field) . " /* key {$n} */"] = "key {$n}";
			}
			foreach(LookupCell::exportedAutoFills($table, array_values($this->options->QueryFieldsCSV)) as $n => $field) {
				$autoFills[$n] = [$field, $exported + count($lookups) + count($autoFills)];
				$fields[CSVImportUI::quoteName($table) . '.' . CSVImportUI::quoteName($field) . " /* key {$n} */"] = "key {$n}";
			}
			if($lookups || $autoFills) $csvQuery = $this->buildQuery($fields);
		}

		// rows are read one by one from the server into a temporary stream (which keeps a large export
		// on disk, not in memory), and the file is sent only once the last row is read: a statement
		// that fails, at once or part way through its rows, gives the member the error, never a file
		// that looks whole but holds fewer records
		// (a slow export is not written to the query log: the log's statement could not run on the
		// connection while its rows are still coming)
		$eo = ['silentErrors' => true, 'unbuffered' => true, 'noSlowQueryLog' => true];
		$res = sql($csvQuery, $eo);
		if(!$res) $this->exportFailed($eo['error'] ?? '');

		$names = [];
		$columns = intval(db_num_fields($res));
		if($lookups || $autoFills) $columns = min($columns, $exported);
		for($i = 0; $i < $columns; $i++) $names[] = '"' . str_replace('"', '""', (string) db_field_name($res, $i)) . '"';

		$file = fopen('php://temp/maxmemory:' . (2 << 20), 'w+b');
		$chunk = $bom . (count($names) ? implode($this->options->CSVSeparator, $names) : '""');

		$readings = ($csvQuery === $ownQuery || $lookups || $autoFills ? $this->columnReadings($this->options->QueryFieldsCSV, true) : []);
		// columns of bytes (BLOB, BINARY) are written in the form that the import reads back as the same bytes
		$bytes = [];
		for($i = 0; $i < $columns; $i++) if(CSVImportUI::holdsBytes(@mysqli_fetch_field_direct($res, $i))) $bytes[$i] = true;
		while($row = db_fetch_row($res)) {
			foreach($readings as $n => $reading) $row[$n] = $reading($row[$n]);
			if($lookups || $autoFills) {
				foreach($lookups as $n => list($field, $at, $shared)) $row[$n] = LookupCell::written($table, $field, $row[$at], $row[$n], $shared);
				// (one that stores a value where the caption is empty is written as its key, marked, which the
				// import passes over for the lookup it follows, as it passes over a caption)
				foreach($autoFills as $n => list($field, $at))
					$row[$n] = ($row[$at] === null || $row[$at] === '') ? $row[$at] : (trim((string) $row[$n]) === '' ? LookupCell::mark($table, $field, $row[$at]) : $row[$n]);
				$row = array_slice($row, 0, $exported);
			}
			foreach($row as $n => $value) $row[$n] = CSVImportUI::csvCell($value, isset($bytes[$n]));
			$chunk .= "\n" . implode($this->options->CSVSeparator, $row);
			if(strlen($chunk) >= 65536) {
				fwrite($file, $chunk);
				$chunk = '';
			}
		}
		fwrite($file, $chunk);

		// the rows of an unbuffered read end at the server's error as they end at the last row
		$error = (db_errno() ? (string) db_error() : '');
		@db_free_result($res);
		if($error !== '') {
			fclose($file);
			if(function_exists('logErrorQuery')) logErrorQuery($csvQuery, $error);
			$this->exportFailed(htmlspecialchars($error));
		}

		while(ob_get_level()) ob_end_clean();

		$now = date('D M j G:i:s T Y');
		@header('HTTP/1.1 200 OK');
		@header("Date: {$now}");
		@header("Last-Modified: {$now}");
		@header('Content-Type: application/force-download');
		@header('Content-Length: ' . ftell($file));
		@header('Content-Transfer-Encoding: Binary');
		@header('Content-Disposition: attachment; filename=' . $this->options->TableName . '-' . date('Ymd-His') . '.csv');

		rewind($file);
		fpassthru($file);
		fclose($file);
	}

	// Ends an export whose statement failed with the page's error, as a failing statement of the
	// page shows it, and a status that says the download failed.
	private function exportFailed($error) {
		while(ob_get_level()) ob_end_clean();
		http_response_code(500);
		dieErrorPage($error);
	}

	function applyPermissionsToQuery($DisplayRecords = 'all') {
		$permissions = DataListState::tablePermissions($this->options->TableName);

		if(!preg_match('/^\s*where\s+/i', (string) $this->where)) $this->where = 'WHERE 1=1';

		if(!$permissions['view']) {
			$this->fields = ['Not enough permissions' => 'NEP'];
			$this->from = "`{$this->options->TableName}`";
			$this->where = 'WHERE 1=0';
			$this->defaultSortField = '';
			return;
		}

		$noFilter = $this->state->noFilter;
		// the collation of member names is case-insensitive: the plain comparison lets the index serve
		$ownRecords = "`membership_userrecords`.`memberID`='" . makeSafe(getLoggedMemberID()) . "'";
		$groupRecords = "`membership_userrecords`.`groupID`='" . intval(getLoggedGroupID()) . "'";

		$restriction = $owner = '';
		if($permissions['view'] == 1 || ($DisplayRecords == 'user' && !$noFilter)) list($restriction, $owner) = [$ownRecords, 'memberID'];
		elseif($permissions['view'] == 2 || ($permissions['view'] == 3 && $DisplayRecords == 'group' && !$noFilter)) list($restriction, $owner) = [$groupRecords, 'groupID'];

		if($restriction === '') return;

		// the ownership rows of the member (or group) by the index that holds the records' keys whole:
		// it lists her records, and tells whether a record is one of hers, without reading the rows
		$index = self::ownerIndex($owner);
		$hint = ($index === null ? '' : ' FORCE INDEX (`' . $index . '`)');
		$this->ownerJoin = "LEFT JOIN `membership_userrecords`{$hint} ON " . owner_row_matches($this->options->PrimaryKey, $this->options->TableName) . " AND {$restriction}";
		$this->ownerWhere = " AND {$restriction}";
		$this->ownerRestriction = $restriction;
		$this->from .= $this->ownerJoin;
		$this->where .= $this->ownerWhere;
	}

	/*
	 The name of the index of the ownership rows on their table's name, the owner's column ($column:
	 memberID or groupID) and the record's key, each whole, or null where the table has none.
	*/
	private static function ownerIndex($column) {
		foreach(self::dbColumns('membership_userrecords')['indexes'] as $name => $columns)
			if($columns === ['tablename', strtolower($column), 'pkvalue']) return $name;
		return null;
	}

	function buildQuery($fieldsArray = false, $start = false, $length = false) {
		if($fieldsArray === false) {
			$select = 'COUNT(1)';
			$order = '';
		} else {
			$columns = [];
			foreach($fieldsArray as $expression => $caption) $columns[] = "{$expression} AS '" . makeSafe($caption) . "'";
			$select = implode(', ', $columns);
			$order = $this->order;
		}

		$limit = '';
		if($length !== false) $limit = ($start !== false ? 'LIMIT ' . intval($start) . ', ' . intval($length) : 'LIMIT ' . intval($length));

		return implode(' ', ['SELECT', $select, 'FROM', $this->from, $this->where, $order, $limit]);
	}

	/*
	 The statement that counts the listed records and reads the values of QuerySums, in one row. It
	 joins only the lookups' parents that its conditions or sums name: a parent joined by a key that is
	 unique in the database adds no row and takes none away, so the count and the sums are those of the
	 whole statement, and with no condition on a parent the server counts the table's records by an
	 index. Column sums read each listed record all the same.
	*/
	function countQuery($also = '') {
		$where = $this->listedWhere();
		$sums = ($this->options->QuerySums !== '' ? ", {$this->options->QuerySums}" : '') . $also;

		return "SELECT COUNT(1){$sums} FROM " . $this->fromWithout($this->unnamedParents("{$sums} {$where}")) . " {$where}";
	}

	/*
	 The aliases of the lookups' parents that the text $used does not name, nor the join of another
	 table: a parent's own statement within a condition of the count (a search that asks which
	 parents meet it) names its alias for itself.
	*/
	private function unnamedParents($used) {
		$used = str_replace($this->parentSubqueries, '', $used);
		$unnamed = [];
		foreach(array_keys($this->lookupParents()) as $alias) {
			$named = '/(?<![\w$])`?' . preg_quote($alias, '/') . '`?\s*\./i';
			if(preg_match($named, $used)) continue;
			// the joins of the other tables, which may name this one
			$others = preg_replace('/LEFT JOIN `\w+` as ' . preg_quote($alias, '/') . ' ON `' . preg_quote($alias, '/') . '`\.`\w+`\s*=\s*`\w+`\.`\w+`/i', '', $this->from);
			if(preg_match($named, $others)) continue;
			$unnamed[] = $alias;
		}
		return $unnamed;
	}

	// the statement's FROM without the joins of the lookups' parents $aliases
	private function fromWithout($aliases) {
		$from = $this->from;
		foreach($aliases as $alias)
			$from = preg_replace('/\s*LEFT JOIN `\w+` as ' . preg_quote($alias, '/') . ' ON `' . preg_quote($alias, '/') . '`\.`\w+`\s*=\s*`' . preg_quote($this->options->TableName, '/') . '`\.`\w+`/i', ' ', $from, 1);
		return $from;
	}

	// The WHERE of the listed records with the quick search's conditions as the count states them:
	// the same records, for the statements that find them without reading their fields.
	private function listedWhere() {
		if($this->searchClause === '') return $this->where;
		if($this->countSearchClause === null) $this->countSearchClause = ' AND (' . implode(' OR ', $this->countSearchConditions($this->searchConditions)) . ')';
		return str_replace($this->searchClause, $this->countSearchClause, $this->where);
	}

	/*
	 The quick search's conditions (one for each searchable expression) as the count states them.
	 A search with a letter in it leaves out the conditions on the table's numbers and dates (and
	 dates written in figures alone): their text holds no letter, so no record meets them. A
	 condition on an expression of one lookup's parent alone (a parent joined by a unique key of its
	 own) asks which parents meet it, instead of having the server join every record to its parent
	 and test the joined row: the record count is the same and the count reads the records alone.
	 The conditions on one parent are asked of its rows together, in one pass: the records of up to
	 1000 parents that meet them are those with one of these keys, of more the statement of the
	 parents is asked within the count. Conditions that no parent meets are left out; one that a
	 record without a parent would meet stays as it is.
	*/
	private function countSearchConditions($conditions) {
		$expressions = array_keys($this->searchableFields);
		if($this->searchHasLetter())
			foreach($expressions as $i => $expression)
				if($this->textHasNoLetters($expression)) unset($conditions[$i]);

		// the conditions on one parent alone
		$candidates = [];
		foreach($expressions as $i => $expression)
			if(isset($conditions[$i]) && ($alias = $this->soleParent($expression)) !== null) $candidates[$i] = $alias;

		// which of them a record without a parent meets (those stay as they are)
		if(!count($candidates)) return (count($conditions) ? $conditions : ['0']);
		$met = $this->metWithoutParent($conditions, $candidates);
		if($met === null) return $conditions;
		foreach($candidates as $i => $alias) if($met[$i]) unset($candidates[$i]);

		// the others, by parent: the records whose parents meet any of them, the parent's rows read
		// in one pass; where no parent does, no record does
		$parents = $this->lookupParents();
		foreach(array_unique($candidates) as $alias) {
			$own = array_keys($candidates, $alias, true);
			$either = implode(" OR ", array_map(function($i) use ($conditions, $expressions, $parents, $alias) { return '(' . self::onParentColumn($expressions[$i], $conditions[$i], $parents[$alias][0]) . ')'; }, $own));
			$records = $this->recordsOfParentsMeeting($alias, $either);
			if($records === null) continue;
			foreach($own as $i) unset($conditions[$i]);
			if($records !== '0') $conditions[$own[0]] = $records;
		}
		if(!count($conditions)) $conditions[] = '0';
		return $conditions;
	}

	/*
	 A filter's condition $condition on the expression $expression, as the statements test it: on a
	 caption of one lookup's parent alone, that a record without a parent does not meet, it is asked
	 of the parents' rows (recordsOfParentsMeeting()) instead of having the server join every record
	 to its parent and test the joined row. The same records meet it; conditions that the filters
	 join by and/or alone are met or not met alike, whether a record's condition is false or unknown.
	*/
	private function filterOnParent($expression, $condition) {
		$alias = $this->soleParent($expression);
		if($alias === null) return $condition;
		$met = $this->metWithoutParent([$condition], [$alias]);
		if($met === null || $met[0]) return $condition;
		$records = $this->recordsOfParentsMeeting($alias, '(' . self::onParentColumn($expression, $condition, $this->lookupParents()[$alias][0]) . ')');
		return ($records === null ? $condition : $records);
	}

	// the alias of the one lookup's parent (lookupParents()) that $expression names, and no other
	// table; null where it names none, more, or holds a statement of its own
	private function soleParent($expression) {
		if(preg_match('/\bselect\b/i', $expression)) return null;
		preg_match_all('/`(\w+)`\s*\./', $expression, $qualifiers);
		$aliases = array_values(array_unique($qualifiers[1]));
		return (count($aliases) == 1 && isset($this->lookupParents()[$aliases[0]]) ? $aliases[0] : null);
	}

	// whether a record without a parent meets each of $conditions (index => SQL), each on the parent
	// $aliases[index]: index => true or false; null where the server could not tell
	private function metWithoutParent($conditions, $aliases) {
		$parents = $this->lookupParents();
		$tests = $noParents = [];
		foreach($aliases as $i => $alias) $tests[] = "({$conditions[$i]}) IS TRUE";
		// (an empty row of each parent, which the server finds without reading the parent's rows)
		foreach(array_unique($aliases) as $alias) $noParents[] = "LEFT JOIN (SELECT * FROM `{$parents[$alias][0]}` LIMIT 0) AS {$alias} ON 1=1";
		$met = self::queryRows('SELECT ' . implode(', ', $tests) . ' FROM (SELECT 1) AS `no_parent` ' . implode(' ', $noParents));
		if(!$met) return null;
		$answers = [];
		$n = 0;
		foreach(array_keys($aliases) as $i) $answers[$i] = (bool) $met[0][$n++];
		return $answers;
	}

	/*
	 The condition on this table's records whose parent $alias meets $either (SQL on the parent's
	 row), read in one pass over the parent's rows: the records of up to 1000 parents that meet it
	 are those with one of these keys, of more the statement of the parents is asked within the
	 condition; '0' where no parent meets it, null where the parent's rows could not be read.
	*/
	private function recordsOfParentsMeeting($alias, $either) {
		list($table, $key, $foreign) = $this->lookupParents()[$alias];
		$keys = self::queryColumn("SELECT `{$alias}`.`{$key}` FROM `{$table}` AS {$alias} WHERE ({$either}) AND `{$alias}`.`{$key}` IS NOT NULL LIMIT 1001");
		if($keys === null) return null;
		if(!count($keys)) return '0';
		if(count($keys) <= 1000) {
			// the keys as the parent's column holds them: numbers as numbers, so that a foreign key
			// held as text compares with them as the join compares it
			$number = preg_match('/^(tinyint|smallint|mediumint|int|integer|bigint|decimal|dec|numeric)\b/', self::columnType($table, $key));
			$literal = function($k) use ($number) { return ($number && preg_match('/^-?[0-9]+(\.[0-9]+)?$/', (string) $k) ? (string) $k : "'" . makeSafe((string) $k) . "'"); };
			return "`{$this->options->TableName}`.`{$foreign}` IN (" . implode(', ', array_map($literal, $keys)) . ')';
		}
		$subquery = "(SELECT `{$alias}`.`{$key}` FROM `{$table}` AS {$alias} WHERE {$either})";
		$this->parentSubqueries[] = $subquery;
		return "`{$this->options->TableName}`.`{$foreign}` IN {$subquery}";
	}

	/*
	 The condition $condition on the caption $expression as the parent's own rows are tested for it:
	 a caption of one text column of the parent (its text, or empty where it has none) is tested as
	 the column itself, which the server compares without building the caption first. It meets the
	 same rows: the conditions tested on the parent's rows are those that an empty caption does not
	 meet, and the caption of a column that holds a text is that text.
	*/
	private static function onParentColumn($expression, $condition, $table) {
		if(strpos($condition, $expression) !== 0) return $condition;
		$c = self::captionColumn($expression);
		if($c === null || !preg_match(self::TEXT, self::columnType($table, $c[2]))) return $condition;
		return $c[0] . substr($condition, strlen($expression));
	}

	/*
	 The lookups' parents that the statement joins to this table's records: alias => [table, key,
	 foreign key of this table], for a parent joined by a key that is unique in the database itself (a
	 join to a key that is not would repeat records).
	*/
	private function lookupParents() {
		$parents = [];
		$base = preg_quote($this->options->TableName, '/');
		preg_match_all('/LEFT JOIN `(\w+)` as (\w+) ON `\2`\.`(\w+)`\s*=\s*`' . $base . '`\.`(\w+)`/i', $this->from, $joins, PREG_SET_ORDER);
		foreach($joins as $join) {
			list(, $table, $alias, $key, $foreign) = $join;
			if(isset(self::dbColumns($table)['unique'][strtolower($key)])) $parents[$alias] = [$table, $key, $foreign];
		}
		return $parents;
	}

	/*
	 Whether the search text holds an ASCII letter, read as the application's character set has it:
	 no collation equals a letter with a figure or with - . : or a space, which is all the text of a
	 number, a date or a time holds. In Shift_JIS, Big5 or GBK the second byte of a character may be
	 that of a letter, so the bytes alone don't tell. False where the text is none of that character set.
	*/
	private function searchHasLetter() {
		$text = (string) $this->searchText;
		if(!Charset::isUtf8()) $text = @iconv(Charset::converterName(), 'UTF-8', $text);
		return ($text !== false && preg_match('/[A-Za-z]/', $text) === 1);
	}

	/*
	 Whether the text of a searchable expression can hold no letter: a column of this table that
	 holds a whole or decimal number, a date or a time as it stands, or a date written with a
	 format of figures alone (as the table page shows dates). Any other expression may hold one.
	*/
	private function textHasNoLetters($expression) {
		$column = '`' . preg_quote($this->options->TableName, '/') . '`\.`(\w+)`';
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
		$definition = (string) (self::dbColumns($this->options->TableName)['types'][strtolower($field)] ?? '');
		$dated = preg_match('/^\s*(DATE|DATETIME|TIMESTAMP|TIME|YEAR)\b/i', $definition);
		// a format of figures and ASCII signs alone: a character beyond ASCII (a superscript, a full-width
		// letter) may equal a letter in the collation that compares it
		if($format !== '') return $dated && preg_match('/^([\x20-\x24\x26-\x40\x5B-\x60\x7B-\x7E]|%[YymcdeHkIhlisSTfj%])*$/', $format);

		return $dated || preg_match('/^\s*(TINYINT|SMALLINT|MEDIUMINT|INT|INTEGER|BIGINT|DECIMAL|DEC|NUMERIC|FIXED)\b/i', $definition);
	}

	/*
	 The order with the table's key after its last column, in that column's direction, so that records
	 with equal values keep one place: every page, the detail view's previous and next record and the
	 CSV export then follow one order, and paging lists every record once. An order that already ends
	 with the key stays as it is; no order at all becomes the key's.
	*/
	function totalOrder($order) {
		$key = trim((string) $this->options->PrimaryKey);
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
	 to its type, 'unique' holds the names of the columns that a unique index of one column covers,
	 'indexes' maps each index's name to its columns (in lower case, in its order) where the index
	 holds each of them whole. Read once per request; all empty when the table can't be read.
	*/
	private static function dbColumns($table) {
		static $tables = [];
		if(isset($tables[$table])) return $tables[$table];

		$columns = ['types' => [], 'unique' => [], 'indexes' => []];
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		$name = str_replace('`', '``', (string) $table);
		$res = sql("SHOW COLUMNS FROM `{$name}`", $eo);
		while($res && $res !== true && ($row = db_fetch_assoc($res))) $columns['types'][strtolower($row['Field'])] = (string) $row['Type'];

		$indexes = $parts = [];
		$res = sql("SHOW INDEX FROM `{$name}`", $eo);
		while($res && $res !== true && ($row = db_fetch_assoc($res))) {
			if(!intval($row['Non_unique'])) $indexes[$row['Key_name']][] = strtolower($row['Column_name']);
			$parts[$row['Key_name']][intval($row['Seq_in_index'])] = ($row['Sub_part'] === null ? strtolower($row['Column_name']) : null);
		}
		foreach($indexes as $indexColumns)
			if(count($indexColumns) == 1) $columns['unique'][$indexColumns[0]] = true;
		foreach($parts as $index => $indexColumns) {
			ksort($indexColumns);
			if(!in_array(null, $indexColumns, true)) $columns['indexes'][$index] = array_values($indexColumns);
		}

		return $tables[$table] = $columns;
	}

	/*
	 The row of countQuery() with the keys of the page that the request asks for, in one statement,
	 where the page would be read by its sort of all the listed records (pageKeyQuery()) and these
	 are a member's (or group's) own records, no more than SORTED_WITH_COUNT: the server reads her
	 records once, for the count, the sums and the page's keys, instead of once for the count and
	 again for the sort. Her ownership rows bound the listed records (each listed record is joined to
	 one of them), so their number, read from their index alone, tells whether the page's walk
	 (seekPageKeys()) would decline them all. The keys are kept for countedKeys(), the row returned
	 without them. Null where this serves not (a key that is not a whole number, a server without
	 GROUP_CONCAT's LIMIT) or the statement failed: the caller counts as before.
	*/
	private function countWithPage() {
		$this->countedPage = null;
		if($this->ownerRestriction === '') return null;
		$items = $this->pageKeyOrder();
		if($items === null) return null;
		$first = max(1, intval($this->state->firstRecord));
		$perPage = intval($this->state->recordsPerPage);
		if($perPage < 1) return null;

		$key = $this->wholeNumberKey();
		if($key === null || !db_is_mariadb('10.3.3')) return null;

		// the walk would serve where a parent's value holds few records on average and the member's are many
		$walked = 20 * ($first - 1 + $perPage);
		$target = $this->seekTarget();
		$perValue = ($target === null ? null : self::recordsPerValue($this->options->TableName, $target[4][0]));
		if($perValue !== null && $perValue <= $walked) return null;
		$owned = self::queryColumn("SELECT COUNT(1) FROM `membership_userrecords` WHERE `membership_userrecords`.`tableName`='" . makeSafe($this->options->TableName) . "' AND {$this->ownerRestriction}");
		if($owned === null || intval($owned[0]) > self::SORTED_WITH_COUNT) return null;
		if($perValue !== null && $perValue <= intval($owned[0]) && intval($owned[0]) >= $walked) return null;

		$order = $this->concatOrder($items);
		if($order === null) return null;
		$where = $this->listedWhere();
		$sums = ($this->options->QuerySums !== '' ? ", {$this->options->QuerySums}" : '');
		$from = $this->fromWithout($this->unnamedParents("{$sums} {$where} {$order}"));
		$eo = ['silentErrors' => true, 'noErrorQueryLog' => true];
		$res = sql("SELECT COUNT(1){$sums}, GROUP_CONCAT({$key} ORDER BY {$order} SEPARATOR ',' LIMIT " . ($first - 1) . ", {$perPage}) FROM {$from} {$where}", $eo);
		if(!$res || $res === true || !($row = db_fetch_row($res))) return null;
		$keys = array_pop($row);
		// a list of keys that the server cut short (it warns so) is not the page's
		if(!@mysqli_warning_count(db_link()) && preg_match('/^(-?[0-9]+(,-?[0-9]+)*)?$/', (string) $keys))
			$this->countedPage = [$first, $perPage, ((string) $keys === '' ? [] : explode(',', $keys))];
		return $row;
	}

	/*
	 The order of pageKeyOrder()'s $items as GROUP_CONCAT() sorts them the same as ORDER BY: each item's
	 NULLs first where it ascends, last where it descends, as ORDER BY places them (GROUP_CONCAT()
	 compares a NULL as an empty value). Null where an item is not a column of this table or of a
	 lookup's parent (or a lookup's caption of one text column), or one whose values ORDER BY may
	 compare by a part of them only (a text longer than 255 characters).
	*/
	private function concatOrder($items) {
		$parents = $this->lookupParents();
		$texts = '/^(char|varchar)\((\d+)\)/';
		$order = [];
		foreach($items as $item) {
			if(!preg_match('/^(.*?)(?:\s+(asc|desc))?$/is', trim($item), $i)) return null;
			$expression = trim($i[1]);
			$desc = (strtolower($i[2] ?? '') === 'desc');
			if(preg_match('/^`(\w+)`\.`(\w+)`$/', $expression, $c)) $caption = false;
			elseif(($c = self::captionColumn($expression)) !== null) $caption = true;
			else return null;

			if($c[1] === $this->options->TableName) $table = $c[1];
			elseif(isset($parents[$c[1]])) $table = $parents[$c[1]][0];
			else return null;
			$type = self::columnType($table, $c[2]);
			if(preg_match($texts, $type, $t)) {
				if(intval($t[2]) > 255) return null;
			} elseif($caption || !preg_match(self::COMPARED_AS_STORED, $type)) return null;

			$order[] = "({$expression}) IS NULL " . ($desc ? 'ASC' : 'DESC') . ", {$expression} " . ($desc ? 'DESC' : 'ASC');
		}
		return implode(', ', $order);
	}

	// The keys of the page from $first that countWithPage() read, or null where it read no such page.
	private function countedKeys($first) {
		if($this->countedPage === null) return null;
		list($counted, $perPage, $keys) = $this->countedPage;
		if($counted !== intval($first) || $perPage !== intval($this->state->recordsPerPage)) return null;
		return $keys;
	}

	// the row of countQuery(), or false when the statement failed
	function countRecords() {
		$eo = ['silentErrors' => true];
		$res = sql($this->countQuery(), $eo);
		return ($res && $res !== true ? db_fetch_row($res) : false);
	}

	function getTVQuery($first) {
		$fields = $this->options->QueryFieldsTV;
		if($this->options->PrimaryKey) $fields["COALESCE({$this->options->PrimaryKey})"] = str_replace('`', '', $this->options->PrimaryKey);

		return $this->buildQuery($fields, max(0, intval($first) - 1), $this->state->recordsPerPage);
	}

	function getTVRecords($first) {
		$records = [];
		// a quick search's records as the count finds them: the same records, without the conditions
		// that no record meets and with those on lookups' parents tested on the parents
		$where = $this->where;
		$this->where = $this->listedWhere();
		$query = $this->getTVQuery($first);
		$this->where = $where;

		// the listed records known by their keys: the page among them, in the page's order
		if($this->listedKeys !== null) {
			if(!count($this->listedKeys)) return $records;
			$where = $this->where;
			$this->where .= " AND {$this->options->PrimaryKey} IN (" . implode(', ', $this->listedKeys) . ')';
			$query = $this->getTVQuery($first);
			$this->where = $where;
		}

		// an order by the columns of lookups' parents: the page's keys first, then their records
		$keys = ($this->listedKeys === null ? $this->countedKeys($first) : null);
		if($keys === null && $this->listedKeys === null) $keys = $this->seekPageKeys($first);
		$keyQuery = ($keys === null && $this->listedKeys === null ? $this->pageKeyQuery($first) : null);
		if($keys !== null || $keyQuery !== null) {
			if($keys === null) {
				$keys = [];
				$res = sql($keyQuery, $eo);
				while($res && $res !== true && ($row = db_fetch_row($res))) $keys[] = $row[0];
			}
			$keys = array_map(function($key) { return "'" . makeSafe((string) $key) . "'"; }, $keys);
			if(!count($keys)) return $records;

			$fields = $this->options->QueryFieldsTV;
			$fields["COALESCE({$this->options->PrimaryKey})"] = str_replace('`', '', $this->options->PrimaryKey);
			$where = $this->where;
			$this->where .= " AND {$this->options->PrimaryKey} IN (" . implode(', ', $keys) . ')';
			$query = $this->buildQuery($fields);
			$this->where = $where;
		}

		$res = sql($query, $eo);
		$readings = $this->columnReadings($this->options->QueryFieldsTV);
		while($row = db_fetch_array($res)) {
			foreach($readings as $n => $reading) $row[$n] = $reading($row[$n]);
			$records[] = $row;
		}

		return $records;
	}

	/*
	 The statement that reads the keys of the page's records alone, in the page's order, where that
	 order names a column of a lookup's parent (or a column of the list by its number that does): the
	 server sorts the listed records' keys with their sort values instead of whole rows with every
	 parent joined, and the page's records are then read by their keys. Null where the order is not
	 one of plain columns and column numbers, or names only columns of the table itself.
	*/
	private function pageKeyQuery($first) {
		$items = $this->pageKeyOrder();
		if($items === null) return null;

		return "SELECT {$this->options->PrimaryKey} FROM {$this->from} {$this->listedWhere()} ORDER BY " . implode(', ', $items)
			. ' LIMIT ' . max(0, intval($first) - 1) . ', ' . intval($this->state->recordsPerPage);
	}

	// The items of the order of pageKeyQuery(), each a column with its direction, or null where it serves not.
	private function pageKeyOrder() {
		$key = trim((string) $this->options->PrimaryKey);
		if($key === '' || !preg_match('/^order\s+by\s+(.*)$/is', trim((string) $this->order), $m)) return null;

		$fields = array_keys($this->options->QueryFieldsTV);
		$items = [];
		$parents = false;
		foreach(explode(',', $m[1]) as $item) {
			if(!preg_match('/^\s*([1-9][0-9]*|`\w+`\.`\w+`)(\s+(asc|desc))?\s*$/i', $item, $p)) return null;
			$expression = $p[1];
			if(ctype_digit($expression)) {
				if(intval($expression) > count($fields)) return null;
				$expression = $fields[intval($expression) - 1];
			}
			preg_match_all('/`(\w+)`\s*\./', $expression, $tables);
			foreach($tables[1] as $table) if($table !== $this->options->TableName) $parents = true;
			$items[] = $expression . (isset($p[3]) ? ' ' . $p[3] : '');
		}
		if(!$parents) return null;

		return $items;
	}

	/*
	 The keys of the page's records, where the page is sorted by one column of a lookup's parent (as
	 the column holds it, or as the lookup's caption shows it: empty where the record has no parent,
	 its parent is gone or holds no value) and then by the key: read by walking the parents in the
	 column's order, which an index on the column serves, each joined to its records through the
	 foreign key's index, so that the server reads about as many records as the page reaches instead
	 of sorting them all. The page's records are, in the page's order:
	   - in an ascending order, first those without a sort value, by their key (found by their
	     foreign key: none, one of the parents without the value, or one that names no parent);
	   - those whose value comes before V, the value at the page's last place;
	   - those of value V (the records of the parents holding V), by their key.
	 Null where the order is another, where the listed records are few among all (a narrow search:
	 the walk would pass many records for each it lists) or fewer than a parent's value holds on
	 average (the walk would pass them all within a value or two), where the walk passes more records than
	 reading all the listed ones would (a member's own records that the parents' order reaches late),
	 where the records without a value can't be told apart by their foreign key cheaply, or where a
	 descending page reaches them: the caller reads the page by its sort as before. Every statement
	 holds the page's own conditions.
	*/
	private function seekPageKeys($first) {
		$key = trim((string) $this->options->PrimaryKey);
		$count = intval($this->state->recordsPerPage);
		if($count < 1) return null;
		// the walk reads records in the parent's order until the page is full: where the listed
		// records are few among all (a narrow search), reading them all and sorting them costs less
		$offset = max(0, intval($first) - 1);
		if(intval($this->state->recordCount) < 20 * ($offset + $count)) return null;

		$target = $this->seekTarget();
		if($target === null) return null;
		list($alias, $name, $shown, $direction, list($parentTable, $parentKey, $foreign)) = $target;
		$parents = $this->lookupParents();
		// the walk passes all the records of a parent's value before the next: where a value holds
		// more records on average than are listed (a member's own records, each value a share of
		// the whole table), walking one value reads more than reading all the listed ones
		if(self::recordsPerValue($this->options->TableName, $parentTable) > intval($this->state->recordCount)) return null;

		$column = "`{$alias}`.`{$name}`";
		$desc = ($direction === 'desc');
		$dir = ($desc ? 'DESC' : 'ASC');
		$valued = ($shown ? "{$column} > ''" : "{$column} IS NOT NULL");
		$statement = "FROM {$this->from} {$this->listedWhere()}";
		$keys = [];

		// ascending: the records without a sort value come first
		if(!$desc) {
			$valueless = $this->valuelessRecords($parents[$alias], $alias, $column, $shown);
			if($valueless === null) return null;
			$none = self::queryColumn("SELECT COUNT(1) {$statement} AND {$valueless}");
			if($none === null) return null;
			$none = intval($none[0]);
			if($none > $offset) {
				$keys = self::queryColumn("SELECT {$key} {$statement} AND {$valueless} ORDER BY {$key} LIMIT {$offset}, {$count}");
				if($keys === null) return null;
				if(count($keys) >= $count) return $keys;
				$count -= count($keys);
			}
			$offset = max(0, $offset - $none);
		}

		// the walk: the first records with a value, as many as the page reaches, in the value's order
		// alone (the key's order among equal values is the next step's), read within a bound of
		// the rows it may pass: about what reading all the listed records costs
		$walked = $this->boundedRows("SELECT {$column}, {$key} " . $this->walkStatement("{$column} {$key}") . " AND {$valued} ORDER BY {$column} {$dir} LIMIT " . ($offset + $count),
			2 * intval($this->state->recordCount) + 1000);
		if($walked === null) return null;
		// fewer records with a value than the page reaches: read as before
		if(count($walked) < $offset + $count) return null;
		// the value at the page's last place among the records with one
		$value = "'" . makeSafe((string) $walked[count($walked) - 1][0]) . "'";

		// the records whose value comes before it, fewer than the page reaches: all among those walked
		$before = "{$valued} AND {$column} " . ($desc ? '>' : '<') . " {$value}";
		$walked = implode(', ', array_map(function($row) { return "'" . makeSafe((string) $row[1]) . "'"; }, $walked));
		$ahead = self::queryColumn("SELECT {$key} {$statement} AND {$before} AND {$key} IN ({$walked}) ORDER BY {$column} {$dir}, {$key} {$dir} LIMIT " . ($offset + $count));
		if($ahead === null) return null;
		$part = array_slice($ahead, $offset, $count);
		$ahead = count($ahead);
		$keys = array_merge($keys, $part);
		$count -= count($part);

		// those of that value, by their parents' keys where they are few
		if($count > 0) {
			$holders = self::queryColumn("SELECT `{$parentKey}` FROM `{$parentTable}` AS {$alias} WHERE {$column} = {$value} LIMIT 1001");
			if($holders === null) return null;
			$tie = (count($holders) && count($holders) <= 1000
				? "`{$this->options->TableName}`.`{$foreign}` IN (" . implode(', ', array_map(function($k) { return "'" . makeSafe((string) $k) . "'"; }, $holders)) . ')'
				: "{$column} = {$value}");
			$part = self::queryColumn("SELECT {$key} {$statement} AND {$tie} ORDER BY {$key} {$dir} LIMIT " . max(0, $offset - $ahead) . ", {$count}");
			if($part === null) return null;
			$keys = array_merge($keys, $part);
		}
		return $keys;
	}

	/*
	 What seekPageKeys() walks: [the parent's alias, its column, whether the order is by the lookup's
	 caption of that column, the order's direction, the parent as lookupParents() gives it], or null
	 where the page's order is not one that it walks.
	*/
	private function seekTarget() {
		$key = trim((string) $this->options->PrimaryKey);
		if($key === '' || !preg_match('/^order\\s+by\\s+(.*)$/is', trim((string) $this->order), $m)) return null;

		// the order: a column (or a column of the list by its number), then the key the same way
		$items = [];
		foreach(explode(',', $m[1]) as $item) {
			if(!preg_match('/^\s*([1-9][0-9]*|`\w+`\.`\w+`)(?:\s+(asc|desc))?\s*$/i', $item, $p)) return null;
			$items[] = [$p[1], strtolower($p[2] ?? 'asc')];
		}
		if(count($items) != 2) return null;
		list(list($sort, $direction), list($last, $lastDirection)) = $items;
		if(strtolower(str_replace('`', '', $last)) !== strtolower(str_replace('`', '', $key)) || $lastDirection !== $direction) return null;
		if(ctype_digit($sort)) {
			$fields = array_keys($this->options->QueryFieldsTV);
			if(intval($sort) > count($fields)) return null;
			$sort = trim($fields[intval($sort) - 1]);
		}

		// the parent's column, as it stands or as a caption of that one column shows it
		if(preg_match('/^`(\w+)`\.`(\w+)`$/', $sort, $c)) $shown = false;
		elseif(($c = self::captionColumn($sort)) !== null) $shown = true;
		else return null;
		list(, $alias, $name) = $c;
		$parents = $this->lookupParents();
		if(!isset($parents[$alias])) return null;
		$parentTable = $parents[$alias][0];

		// a column whose values the server compares as it sorts them: texts (a caption compares as
		// text), or whole or exact numbers and times as they stand
		$type = self::columnType($parentTable, $name);
		if(!preg_match(self::TEXT, $type) && ($shown || !preg_match(self::COMPARED_AS_STORED, $type))) return null;

		return [$alias, $name, $shown, $direction, $parents[$alias]];
	}

	/*
	 About how many records of $table each record of $parentTable has, by the server's estimates of
	 the tables' sizes (which it keeps without reading them); 0 where it has none.
	*/
	private static function recordsPerValue($table, $parentTable) {
		static $answers = [];
		$asked = strtolower("{$table}.{$parentTable}");
		if(!isset($answers[$asked])) $answers[$asked] = self::estimatedRecordsPerValue($table, $parentTable);
		return $answers[$asked];
	}

	private static function estimatedRecordsPerValue($table, $parentTable) {
		$names = implode(', ', array_map(function($t) { return "'" . makeSafe((string) $t) . "'"; }, [$table, $parentTable]));
		$rows = self::queryRows("SELECT LCASE(`TABLE_NAME`), `TABLE_ROWS` FROM `information_schema`.`TABLES` WHERE `TABLE_SCHEMA`=DATABASE() AND `TABLE_NAME` IN ({$names})");
		$sizes = [];
		foreach((array) $rows as $row) if($row[1] !== null) $sizes[$row[0]] = intval($row[1]);
		$records = $sizes[strtolower($table)] ?? null;
		$parents = $sizes[strtolower($parentTable)] ?? null;
		if($records === null || $parents === null) return 0;
		return $records / max(1, $parents);
	}

	/*
	 The FROM and WHERE of the statement that walks the parents in a column's order and takes their
	 records through the foreign key's index: the page's own, less the joins of lookups' parents that
	 no part of the statement names ($named: what it names besides the FROM and WHERE), which add no
	 records (each joins a unique key) and would have the server read each walked record's row for
	 their keys; and with the member's (or group's) ownership row as the walk's last step: the join
	 stays an outer one, the condition that her row was found written so that it doesn't make it an
	 inner one, so that the server finds each walked record's row by its key instead of starting from
	 all of her rows and sorting them.
	*/
	private function walkStatement($named) {
		$where = $this->listedWhere();
		if($this->ownerWhere !== '' && substr_count($this->from, $this->ownerJoin) == 1 && substr_count($where, $this->ownerWhere) == 1)
			$where = str_replace($this->ownerWhere, ' AND IFNULL(`membership_userrecords`.`recID`, 0) > 0', $where);

		$from = $this->fromWithout($this->unnamedParents("{$where} {$named}"));

		return "FROM {$from} {$where}";
	}

	/*
	 The rows of $query, a statement that ends with its LIMIT, where the server gets them passing no
	 more than $budget rows (on a server that can bound a statement so): null where it stopped there
	 or warned of anything else, or where the statement failed.
	*/
	private function boundedRows($query, $budget) {
		$bounded = db_is_mariadb('5.5.21');
		if($bounded) $query .= ' ROWS EXAMINED ' . max(1, intval($budget));
		$rows = self::queryRows($query);
		if($rows === null || ($bounded && @mysqli_warning_count(db_link()))) return null;
		return $rows;
	}

	/* The rows of $query (each a list of its values), or null where the statement failed. */
	private static function queryRows($query) {
		$eo = ['silentErrors' => true];
		$res = sql($query, $eo);
		if(!$res || $res === true) return null;
		$rows = [];
		while($row = db_fetch_row($res)) $rows[] = $row;
		return $rows;
	}

	/* The first value of each row of $query, or null where the statement failed. */
	private static function queryColumn($query) {
		$rows = self::queryRows($query);
		return $rows === null ? null : array_column($rows, 0);
	}

	/*
	 The condition on this table's foreign key that holds for the records whose parent gives them no
	 sort value: no parent named, a parent without the value (few of them), or a key that names no
	 parent, where that is cheap to know: a parent table of few records (its keys that records name
	 and it lacks), or one whose whole-number keys run without a gap (a key outside them). Null when
	 none of these serves.
	*/
	private function valuelessRecords($parent, $alias, $column, $shown) {
		list($parentTable, $parentKey, $foreign) = $parent;
		$table = $this->options->TableName;
		$fk = "`{$table}`.`{$foreign}`";

		$names = [];
		$without = self::queryRows("SELECT `{$parentKey}` FROM `{$parentTable}` AS {$alias} WHERE {$column} IS NULL" . ($shown ? " OR {$column} = ''" : '') . ' LIMIT 1001');
		if($without === null || count($without) > 1000) return null;
		foreach($without as $row) $names[] = $row[0];

		$range = '';
		$few = self::queryRows("SELECT COUNT(1) FROM (SELECT 1 FROM `{$parentTable}` LIMIT 1001) AS `parents`");
		if($few === null) return null;
		if(intval($few[0][0]) <= 1000) {
			$gone = self::queryRows("SELECT {$fk} FROM `{$table}` WHERE {$fk} IS NOT NULL AND {$fk} NOT IN (SELECT `{$parentKey}` FROM `{$parentTable}`) GROUP BY {$fk} LIMIT 1001");
			if($gone === null || count($gone) > 1000) return null;
			foreach($gone as $row) $names[] = $row[0];
		} else {
			if(!preg_match(self::WHOLE_NUMBER, self::columnType($parentTable, $parentKey))
				|| !preg_match(self::WHOLE_NUMBER, self::columnType($table, $foreign))) return null;
			$keys = self::queryRows("SELECT COUNT(1), MIN(`{$parentKey}`), MAX(`{$parentKey}`) FROM `{$parentTable}`");
			if($keys === null) return null;
			list($number, $lowest, $highest) = $keys[0];
			if(!preg_match('/^-?[0-9]{1,15}$/', (string) $lowest) || !preg_match('/^-?[0-9]{1,15}$/', (string) $highest)) return null;
			if(intval($highest) - intval($lowest) + 1 != intval($number)) return null;
			$range = " OR {$fk} < {$lowest} OR {$fk} > {$highest}";
		}

		$listed = (count($names) ? " OR {$fk} IN (" . implode(', ', array_map(function($k) { return "'" . makeSafe((string) $k) . "'"; }, $names)) . ')' : '');
		return "({$fk} IS NULL{$listed}{$range})";
	}

	private function fieldIsDateTime($fieldIndex) {
		static $answers = [];

		if(!isset($this->options->QueryFieldsIndexed[$fieldIndex])) return [false, false, false];

		$key = $this->options->TableName . '#' . $fieldIndex;
		if(isset($answers[$key])) return $answers[$key];

		$parts = explode('.', str_replace('`', '', $this->options->QueryFieldsIndexed[$fieldIndex]));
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

	// The SQL condition of a valid filter slot.
	private function filterCondition($index) {
		list($isDate, $isDateOrTime, $isMoment) = array_pad($this->fieldIsDateTime($this->state->filterField[$index]), 3, false);
		$field = $this->options->QueryFieldsIndexed[$this->state->filterField[$index]];
		$operatorKey = $this->state->filterOperator[$index];
		$value = (string) $this->state->filterValue[$index];
		$safeValue = makeSafe($value);
		$operator = FILTER_OPERATORS[$operatorKey];
		// a % or _ of its own: the second byte of a character of the character set is none
		$pattern = !Charset::holds($value, '%_');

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

	// How the values of $fields (SQL expression => field name) are shown, by position: a TIMESTAMP,
	// which the connection reads in UTC, in the application's zone (also as a lookup's caption; in
	// an export, as the timestamp's kind writes it, so that the import reads back the moment it was);
	// a FLOAT with the decimals that its number needs. In an export, the cells of the fields whose
	// kinds have a rule of their own (CSVFieldKinds: a check box, a date, a time of day) are written
	// by that rule, which the import's reading of the kind reads back.
	public function columnReadings($fields, $export = false) {
		$readings = [];
		if(!is_array($fields)) return $readings;
		$timestamps = timestamp_readings($this->options->TableName);
		$kinds = ($export && is_array($this->options->CSVFieldKinds) ? $this->options->CSVFieldKinds : []);
		foreach(array_values($fields) as $n => $name) {
			$name = (string) $name;
			if(isset($timestamps[$name])) {
				$table = $this->options->TableName;
				$readings[$n] = ($export && timestamp_readings($table)[$name] === true)
					? function($value) { return DateTimeValue::exported($value, 'timestamp'); }
					: function($value) use ($table, $name) { return ($value === null ? null : wall_timestamps($table, [$name => $value], true)[$name]); };
			} elseif(is_array($this->options->FloatFields) && isset($this->options->FloatFields[$name])) {
				// the column's decimals, or its decimals and digits
				$column = (array) $this->options->FloatFields[$name];
				$decimals = (int) $column[0];
				$digits = isset($column[1]) ? (int) $column[1] : null;
				$readings[$n] = function($value) use ($decimals, $digits) { return ($value === null ? null : shown_float($value, $decimals, $digits)); };
			} elseif(($kind = $kinds[$name] ?? null) === 'checkbox') {
				$readings[$n] = function($value) { return CheckBoxValue::exported($value); };
			} elseif(in_array($kind, ['date', 'datetime', 'time', 'timestamp'], true)) {
				$readings[$n] = function($value) use ($kind) { return DateTimeValue::exported($value, $kind); };
			}
		}
		return $readings;
	}

}
