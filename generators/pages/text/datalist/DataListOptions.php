<?php

/*
 The fixed options of a table page, as the page (<table>_view.php) and the table's init hook left
 them on the DataList when the page starts to render: read once, in the shape the parts walk (lists
 as lists, texts as texts, the filterable fields by number), and not changed afterwards. Each part
 gets the few of them it reads, in a set of its own: the query builder (with the CSV export) its
 DataListQueryOptions, the command handler its DataListCommandOptions, the renderer its
 DataListViewOptions, and the request's state the values it starts from (DataListStateOptions).
 What one request makes of them (the page size, the filters, the permissions) is its state
 (DataListState).
*/
class DataListOptions {
	// the options that are lists and those that are texts, whatever the page or a hook left in them
	const LISTS = ['QueryFieldsTV', 'QueryFieldsCSV', 'QueryFieldsFilters', 'QueryFieldsQS', 'SortFields', 'filterers', 'ColCaption', 'ColNumber', 'ColFieldName', 'ColWidth', 'translation'];
	const TEXTS = ['QueryFrom', 'QueryWhere', 'QueryOrder', 'QuerySums', 'HTML'];
	// the options that the page holds, after it is drawn, as they were read
	const SHOWN = ['QueryFieldsTV', 'QueryFieldsCSV', 'QueryFieldsFilters', 'QueryFieldsQS', 'SortFields', 'filterers', 'ColCaption', 'ColNumber', 'ColFieldName', 'ColWidth', 'QueryFieldsIndexed', 'QuerySums'];
	// the set of each part: option class by part
	const PARTS = ['query' => DataListQueryOptions::class, 'commands' => DataListCommandOptions::class, 'view' => DataListViewOptions::class, 'state' => DataListStateOptions::class];

	// the options of the query builder, the command handler, the renderer and the request's state
	public $query, $commands, $view, $state;
	// the options of SHOWN as read: option => value
	public $shown = [];

	// The options as the DataList $list holds them now.
	public static function from($list) {
		// each option once, with the default of the set that declares it where the page has no such member
		$page = [];
		foreach(self::PARTS as $class)
			foreach(get_class_vars($class) as $name => $default)
				if(!array_key_exists($name, $page)) $page[$name] = (property_exists($list, $name) ? $list->{$name} : $default);
		foreach(self::SHOWN as $name)
			if(!array_key_exists($name, $page)) $page[$name] = (property_exists($list, $name) ? $list->{$name} : null);

		foreach(self::LISTS as $name)
			if(!is_array($page[$name])) $page[$name] = [];
		foreach(self::TEXTS as $name)
			$page[$name] = (string) $page[$name];
		$page['QueryFieldsIndexed'] = reIndex($page['QueryFieldsFilters']);

		$options = new self();
		foreach(self::PARTS as $part => $class) $options->{$part} = new $class($page);
		foreach(self::SHOWN as $name) $options->shown[$name] = $page[$name];

		return $options;
	}
}

/*
 The options of one part, by their names on the page: each part's set declares those it reads. An
 option that its set does not declare is a slip of the part's code, never a silent null.
*/
abstract class DataListPartOptions {
	// The values of the set's options in $page (option => value, as DataListOptions read them).
	function __construct(array $page) {
		foreach(array_keys(get_object_vars($this)) as $name)
			if(array_key_exists($name, $page)) $this->{$name} = $page[$name];
	}

	function __get($name) {
		throw new LogicException(static::class . " holds no option {$name}");
	}
}

// What the query builder reads: the statement's parts, the sort, the columns and how their values
// are read, and the CSV export's columns, separator and the kinds whose rules write their cells.
class DataListQueryOptions extends DataListPartOptions {
	public $TableName, $PrimaryKey, $QueryFields, $QueryFrom = '', $QueryWhere = '', $QueryOrder = '', $QuerySums = '', $QuerySearchableFields, $QueryFieldsQS = [], $QueryFieldsTV = [], $QueryFieldsIndexed = [], $SortFields = [], $AllowSorting, $DefaultSortField, $DefaultSortDirection, $FloatFields = [], $QueryFieldsCSV = [], $CSVSeparator, $CSVFieldKinds = [];
}

// What the command handler reads: the commands the page allows, the page's address and where an
// insert leads, and what the request's values are checked against.
class DataListCommandOptions extends DataListPartOptions {
	public $TableName, $ScriptFileName, $RedirectAfterInsert, $SeparateDV, $RecordsPerPage, $AllowInsert, $AllowUpdate, $AllowDelete, $AllowDeleteOfParents, $AllowFilters, $AllowSavingFilters, $AllowPrinting, $AllowPrintingDV, $AllowCSV, $QuickSearch, $AllowDVNavigation, $filterers = [], $SortFields = [], $QueryFieldsTV = [], $QueryFieldsFilters = [], $translation = [];
}

// What the renderer reads: the page's title, address and classes, the columns and how their cells
// are drawn, the templates, and the buttons and tools the page offers.
class DataListViewOptions extends DataListPartOptions {
	public $TableName, $TableTitle, $TableIcon, $ScriptFileName, $HTML = '', $HasCalculatedFields, $TVClasses, $DVClasses, $SeparateDV, $AllowInsert, $AllowUpdate, $AllowDelete, $AllowMassDelete, $AllowFilters, $AllowSorting, $AllowPrinting, $AllowCSV, $AllowAdminShowSQL, $AllowConsoleLog, $AllowDVNavigation, $QuickSearch, $QuickSearchText, $FilterPage, $Template, $SelectedTemplate, $TemplateDV, $TemplateDVP, $ShowTableHeader, $ColCaption = [], $ColNumber = [], $ColFieldName = [], $QueryFieldsTV = [], $QueryFieldsFilters = [], $RichTextFields = []{{KIND_MEMBERS}}, $FileLinkFields = [], $translation = [];
}

// The page's own values that the request's state starts from.
class DataListStateOptions extends DataListPartOptions {
	public $RecordsPerPage, $FilterAnd = [], $FilterField = [], $FilterOperator = [], $FilterValue = [], $Permissions, $AllowSelection, $AllowNavigation, $AllowPrintingDV, $HideTableView;
}
